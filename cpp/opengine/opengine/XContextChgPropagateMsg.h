// Context-change propagation: before model objects change, every object that
// depends on them is found and put into its dynamic (rubber-band) or instant
// change phase; the caller closes the message afterwards by exit (keep) or
// abort (restore).
//
// The message asks each object's attribute owner (AttrOwner::ChangeContext)
// which further objects are affected; attributes and containers answer with
// AddOwner. It repeats this until no new object turns up and lists the
// affected objects so that every object comes after the objects it depends
// on. Objects are ordered by their number in the kernel's object numbering
// (ObjectNumbering), not by address, so the order among independent objects
// is the same from run to run.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "kernel/cadkernel/attribute/XAttrEvent.h"

class AttrOwner;
class XLinkList;
class XOpSelectionList;

// The 3D display settings while objects change dynamically.
struct ContextChgDynData {
  int32_t iOperationType = 1;
  int32_t iDyn3DLines = 0;
  int32_t iTransparency = 0;
  // The operation type and the current values.
  static ContextChgDynData Init(int32_t iOperationType);
  // Copies the current values into the record.
  void Save();
  // Sets both values in the current display settings.
  void Apply() const;
};

class XContextChgPropagateMsg : public XContextChg {
  XCLASS_DECLARE(XContextChgPropagateMsg, XContextChg)
 public:
  XContextChgPropagateMsg(const std::vector<XObject*>& vObjects, int32_t bDynamic, int32_t iOperationType,
                          XClass* pCls = ClassObj());
  ~XContextChgPropagateMsg() override;

  // Called by the attributes of the object being asked: value 0, the object
  // depends on the asked one and comes after it; any other value, it is
  // affected in no particular order. Null is ignored.
  void AddOwner(XObject* pObject, int32_t iValue);
  bool bReached(XObject* pObject) const;

  // Finds the affected objects and fills the owner list.
  void Propagate();

  XOpSelectionList* pOwnerList() const { return _pOwners; }
  int32_t bDynamic() const { return _bDynamic; }
  int32_t iOperationType() const { return _iOperationType; }

  void Print(const char* pcHeading = nullptr) const override;
  int Erase() override;

 private:
  struct Entry {
    XObject* pObject;
    int32_t iValue;
  };
  static int32_t iKeyOf(const XObject* p);

  int32_t _bDynamic;
  int32_t _iOperationType;
  XOpSelectionList* _pOwners;
  std::map<int32_t, Entry> _mCollected;
  std::map<int32_t, XObject*> _mPending;
  std::map<int32_t, XObject*> _mReached;
};

// The nesting count of dynamic messages.
int32_t& rContextChgDynLevel();
// The display settings saved at the outermost dynamic opening.
ContextChgDynData& rContextChgDynSaved();

// Opening (the messages live on the heap until a closing function).
XContextChgPropagateMsg* ContextChangePropagateEx(const std::vector<XObject*>& vObjects,
                                                  const ContextChgDynData& rData);
XContextChgPropagateMsg* ContextChangePropagateEx(const XLinkList& rObjects, const ContextChgDynData& rData);
XContextChgPropagateMsg* ContextChangePropagate(const std::vector<XObject*>& vObjects, int32_t iOperationType);
XContextChgPropagateMsg* ContextChangePropagate(const XLinkList& rObjects, int32_t iOperationType);
XContextChgPropagateMsg* ContextChangePropagateOne(XObject* pObject, int32_t iOperationType);
XContextChgPropagateMsg* ContextChangeMsgCreate(const std::vector<XObject*>& vObjects);
XContextChgPropagateMsg* ContextChangeMsgCreate(const XLinkList& rObjects);
XContextChgPropagateMsg* ContextChangeMsgCreateOne(XObject* pObject);

// Closing: finish, delete the message and set the pointer to null; a null
// message does nothing.
void ContextChangeMsgAbortDynamic(XContextChgPropagateMsg** ppMsg);
void ContextChangeMsgExitDynamic(XContextChgPropagateMsg** ppMsg);
void ContextChangeMsgExitInstant(XContextChgPropagateMsg** ppMsg);
