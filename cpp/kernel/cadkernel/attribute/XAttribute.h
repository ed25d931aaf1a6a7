// XAttribute: the base of every attribute.
//
// An attribute hangs on an owner (AttrOwner) and reacts to what happens to
// it: copy, split, merge, transformation, deletion, modification brackets,
// context changes, hooking into and out of the model tree, and events of any
// kind. The defaults below ignore the events, except that a copied or split
// owner gets a copy of the attribute and a deleted owner lets its attributes
// go. Attribute classes override pCopy (the default reports that it must be
// overridden), and an override of DeleteOwner must leave the owner's chain
// without the attribute. A hook may remove or replace only the attribute it
// is called for.
//
// The chain's end marker is the nil attribute (pNilAtt): never in a chain,
// never deleted. An attribute is in at most one chain; _pNext is null while
// it is in none.
//
// XAttribute is abstract in the class registry: it has no readers. An
// attribute class that is stored has readers (XCLASS_DEFINE_STORED); owners
// store only attributes whose classes have them.
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/XClass.h"

class AttrOwner;
class Transform3;
class XAttrEvent;
class XContextChg;

class XAttribute : public XObject {
  XCLASS_DECLARE(XAttribute, XObject)
 public:
  // A copy has no owner and is in no chain.
  XAttribute(const XAttribute& r);
  // Records the owner without linking the attribute into its chain.
  XAttribute(AttrOwner* pOwner, XClass* pCls);
  // Stream constructors: no data of their own; no owner.
  XAttribute(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XAttribute(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XAttribute& operator=(const XAttribute&) = delete;
  // An attribute still in its owner's chain leaves it (without logging when
  // it is being read).
  ~XAttribute() override;

  // The end marker of every chain.
  static XAttribute* pNilAtt();
  bool bIsNilAtt() const { return this == pNilAtt(); }

  // ---- hooks
  // A new copy without owner. Default: reported, then a plain XAttribute.
  virtual XAttribute* pCopy() const;
  // Default: unless the new owner is the present one, a copy is appended to
  // the new owner's chain.
  virtual void SplitOwner(AttrOwner* pNewOwner);
  virtual void MergeOwner(AttrOwner* pOtherOwner, int32_t iMode);
  // Default: a copy is appended to the new owner's chain.
  virtual void CopyOwner(AttrOwner* pNewOwner);
  // The owner's geometry changed by the transformation (null: rebuilt
  // without one).
  virtual void ModifyOwner(const Transform3* pTransform);
  virtual void UpdateOwner();
  virtual void AddDependents(XContextChg* pEvent);
  // Mode 0: hooked in, mode 1: unhooked.
  virtual void ChildChangeOwner(int32_t iMode, AttrOwner* pChild);
  virtual void ParentChangeOwner(int32_t iMode, AttrOwner* pParent);
  // Default: detaches the attribute from its owner (logged).
  virtual void DeleteOwner();
  // A second group of modification hooks, not called by the owner's passes;
  // classes that override the group below override these with them.
  virtual void InitInstantOwnerEx();
  virtual void ExitInstantOwnerEx();
  virtual void InitDynamicOwnerEx();
  virtual void ExitDynamicOwnerEx();
  virtual void AbortDynamicOwnerEx();
  // The modification brackets of the owner.
  virtual void InitInstantOwner();
  virtual void ExitInstantOwner();
  virtual void InitDynamicOwner();
  virtual void ExitDynamicOwner();
  virtual void AbortDynamicOwner();
  virtual void OwnerNotify(XAttrEvent* pEvent);

  // ---- owner
  // Sets the owner once (logged); an attribute that has one keeps it and the
  // attempt is reported.
  void OwnerSet(AttrOwner* pOwner);
  // Moves the attribute to another owner's chain (null: only detaches it).
  void OwnerChange(AttrOwner* pNewOwner);
  // The owner; while an owner reads its attributes, an attribute without
  // owner gets the owner being read (and is remembered as the asker).
  AttrOwner* pOwner() const;
  XAttribute* pNext() const { return _pNext; }
  // The attribute that asked pOwner during the innermost read, or null.
  static XAttribute* pAttAsking();

  // ---- XObject
  // A deep copy of an attribute is its pCopy.
  XObject* ShallowCopy() const override;
  // Only an attribute without owner may be erased; one with an owner is
  // reported and detached from it first.
  int Erase() override;
  void Print(const char* pcHeading = nullptr) const override;

  static constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\attribute\\src\\XAttribute";

 private:
  friend class AttrOwner;
  struct NilTag {};
  explicit XAttribute(NilTag);

  AttrOwner* _pOwner;
  XAttribute* _pNext;
};
