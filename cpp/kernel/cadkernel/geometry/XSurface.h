// XSurface: the base of the surfaces on which 2D geometry lives.
//
// A surface maps its own 2D coordinates (u, v) to 3D positions and back. The
// surfaces are handles: the geometry lives in a representation object (a
// surface of the same family, e.g. XPlaneRep for XPlane) that several handles
// may share. A handle keeps a counted reference to its representation; copying
// a handle shares the representation, and Unshare gives a handle a private
// copy before it is changed on its own. A representation answers the queries
// itself and has no representation of its own.
//
// The reference count of a representation is a separate logged RefCount
// object, so sharing and releasing are undone exactly. A representation is
// freed (through DeleteIfAllowed) when its last handle lets it go.
//
// Stored form: the base part is the representation as an object reference
// (the nil object for none), so a representation shared by several handles is
// written once; see docs/stored-forms/geometry-base.md.
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/xobject/XClass.h"

class RefCount;
class XTransform3;

class XSurface : public XObject {
  XCLASS_DECLARE(XSurface, XObject)
 public:
  // An empty surface (no representation). Logging as the most derived class
  // names it.
  explicit XSurface(XClass* pCls = ClassObj());
  // Shares the source's representation (or, when the source is itself a
  // representation, the source).
  XSurface(const XSurface& r);
  // Shares the given representation (null: empty).
  XSurface(XSurface* pRep, XClass* pCls);
  // Stream constructors: read the representation reference; it must be a
  // representation of the class given (else the fatal object-stream error).
  XSurface(XAStream& rStream, uint16_t w2Version, XClass* pCls, const XClass* pRepClass = nullptr);
  XSurface(XBStream& rStream, uint16_t w2Version, XClass* pCls, const XClass* pRepClass = nullptr);
  // Frees what Erase would release when the object is not under the undo
  // system's control (not logged, or no state handler); an object the undo
  // system frees was released by its Erase already.
  ~XSurface() override;
  // The deletion protocol: a handle lets its representation go, a
  // representation erases its count object (both logged); then as any object.
  int Erase() override;
  // Takes the other's representation (logged); the old one is let go.
  XSurface& operator=(const XSurface& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- the surface mapping (answered by the representation)
  // 3D position of surface coordinates.
  virtual Position3 sPos3(const Position2& sPos2) const;
  // Surface coordinates of a 3D position (its projection onto the surface).
  virtual Position2 sPos2(const Position3& sPos3) const;
  // Unit normal of the surface at surface coordinates.
  virtual UnitVec3 uNormalAt(const Position2& sPos2) const;

  // ---- sharing
  // The representation (null for an empty surface or a representation).
  XSurface* pRep() const { return _pRep; }
  // True for a representation object (it answers the queries itself).
  virtual bool bIsRep() const { return false; }
  // Number of handles sharing this representation (0 for a handle).
  uint32_t w4RefCount() const;
  // True when the handle's representation is also used by another handle.
  bool bShared() const;
  // Gives the handle a private copy of a shared representation (logged); the
  // shared one loses a reference. Nothing for an unshared one.
  virtual void Unshare();
  void SetUnshared() { Unshare(); }
  // A new copy of the representation (count 0), for Unshare; null here.
  virtual XSurface* pRepCopy() const { return nullptr; }

 protected:
  // Makes pRep the handle's representation (logged): the new one gains a
  // reference first, then the old one is let go.
  void RepSet(XSurface* pRep);
  // For constructors: takes the first representation (no logging: the
  // object is new); the handle must have none yet.
  void RepInit(XSurface* pRep);
  // Adds or drops one reference of a representation (logged on its count);
  // dropping the last one frees it.
  static void RepAddRef(XSurface* pRep);
  static void RepRelease(XSurface* pRep);
  // Makes the count object of a representation (its constructors call it),
  // logged like the representation.
  void RefCountMake();
  // The count object of a representation (null for a handle).
  RefCount* _pRefCount = nullptr;

 private:
  XSurface* _pRep = nullptr;
};
