// XOpLayerHandle: the layer table of a model. It owns the model's tree of
// layers (through its root) and names, for each kind of drawing content,
// the layer that new elements of that kind go to.
#pragma once

#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XOpObject.h"

// One row of the layer-type table.
struct XOpLayerTypeInfo {
  int32_t iType;
  const char* pcIcon;
  const char* pcIconInactive;
  MsgConst* pMsgName;
  int32_t iListPos;  // place among the ten settable default layers, -1 when not settable
};

class XOpElement;
class XOpModel;

// Moves the element to the layer (an element on it already stays) and lets
// its graphics take the new layer's display modes.
void ElementLayerChange(XLayer* pLayer, XOpElement* pElement);

class XOpLayerHandle : public XOpObject {
  XCLASS_DECLARE(XOpLayerHandle, XOpObject)
 public:
  enum Slot : int32_t {
    SLOT_GEOMETRY, SLOT_TEXT, SLOT_HATCH, SLOT_DIMENSION, SLOT_HELP, SLOT_CENTRE, SLOT_WINDING, SLOT_HIDDEN,
    SLOT_GRF2HIDDEN, SLOT_TANGENT, SLOT_ROOT, SLOT_COUNT
  };
  enum Type : uint32_t {
    TYPE_GEOMETRY = 0, TYPE_TEXT = 1, TYPE_HATCH = 2, TYPE_DIMENSION = 3, TYPE_ROOT = 4, TYPE_DIM_TEXT = 5,
    TYPE_DIM_BOUND = 6, TYPE_DIM_LINE = 7, TYPE_HELP = 8, TYPE_CENTRE = 9, TYPE_WINDING = 10, TYPE_HIDDEN = 11,
    TYPE_GRF2HIDDEN = 12, TYPE_DIM_TOLERANCE = 13, TYPE_TANGENT = 14
  };

  struct HandleState {
    XLayer* apSlots[SLOT_COUNT] = {};
    void Image(OpImageIo& rIo) {
      for (XLayer*& p : apSlots) rIo(p);
    }
  };

  // A new handle with the full default tree.
  XOpLayerHandle(const char* pcRootName, const DisplayModes& rRootModes);
  XOpLayerHandle(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpLayerHandle(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XOpLayerHandle() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int Erase() override;
  void ImageState(OpImageIo& rIo) override {
    XOpObject::ImageState(rIo);
    _st.Image(rIo);
  }

  // The row of a type 0-14; null for another number.
  static const XOpLayerTypeInfo* pLayerTypeInfo(uint32_t iType);

  XLayer* pSlot(Slot e) const { return _st.apSlots[e]; }
  void SlotSet(Slot e, XLayer* p) {
    LogChange();
    _st.apSlots[e] = p;
  }
  XLayer* pRoot() const { return _st.apSlots[SLOT_ROOT]; }

  // Lookups (nothing is logged).
  XLayer* pLayerForType(uint32_t iType) const;
  XLayer* pLayerByName(const char* pcName) const;
  XLayer* pLayerByKey(const char* pcKey) const;
  int bNameUsed(const char* pcName) const { return pLayerByName(pcName) != nullptr; }
  int bKeyUsed(const char* pcKey) const { return pLayerByKey(pcKey) != nullptr; }
  const Strg& rLayerNameForType(uint32_t iType) const;
  int bDisplayRecordGet(const char* pcName, DisplayModes& rOut) const;
  int iDimRoleByName(const char* pcName) const { return iDimRole(pLayerByName(pcName)); }
  static int iDimRole(const XLayer* pLayer);
  int bDimSubLayerFind(const char* pcParentName, int iRole, XLayer*& rpOut) const;
  // The layer of a name stored by an element of an older file: through the
  // index built while the handle was read (the geometry layer without one;
  // the root for an empty name).
  XLayer* pLayerOfStoredName(const char* pcName) const;

  // ---- editing the tree (each logs the handle first; all but adding and
  // inserting notify the op manager's layer-handle target; an added or
  // inserted layer tells the dependents of its parent layer). 1 done, 0
  // refused (a name in use, a missing layer, a type that cannot be set).
  int bLayerAdd(const char* pcName, const DisplayModes& rModes);
  int bLayerAddUnder(const char* pcParentName, const char* pcName, const DisplayModes& rModes);
  // Before the sibling when it is a direct child of the parent, else last.
  int bLayerInsert(const char* pcParentName, const char* pcSiblingName, const char* pcName,
                   const DisplayModes& rModes);
  int bLayerRename(const char* pcOldName, const char* pcNewName);
  // The defaults and the elements of the deleted subtree go to the deleted
  // layer's parent; the root is never deleted.
  int bLayerDelete(const char* pcName);
  int bDisplayRecordSet(const char* pcName, const DisplayModes& rModes);
  // Types 0, 1, 2, 3, 8, 9, 10, 11, 12, 14; an empty name clears the slot
  // (the geometry slot looks the empty name up like any other).
  int bDefaultLayerSet(const char* pcName, uint32_t iType);
  int bDefaultLayerUp(uint32_t iType);
  // Key "DIMENSION" and the four dimension sub-layers under the layer.
  int bDimSubLayersCreate(const char* pcName);
  // Every element of the current model on the layer refreshes its graphics;
  // 0 for none or the nil object, else 1.
  int bElementsRefresh(XObject* pLayer);
  // The model's elements (groups entered) move to the layers of the new
  // handle with the same names, else to its geometry layer.
  static void RebindElements(XOpModel* pModel, XOpLayerHandle* pNew);
  // The slot a settable type names (-1 for another type).
  static int iSettableSlot(uint32_t iType);

  // Forgets the layer-name index (the end of the model engine).
  static void NameIndexClear();
  // The dimension keys by role 0-4.
  static const char* pcDimKey(int iRole);

  static constexpr const char* PC_MODULE_LH = "cpp\\opengine\\opengine\\src\\XOpLayerHandle";

 private:
  // bDefaultLayerSet without the notification; rbChanged tells whether the
  // slot changed.
  int iDefaultSlotSet(const char* pcName, uint32_t iType, bool& rbChanged);
  template <class Stream>
  void ReadHandle(Stream& rStream);
  XLayer* pNewLayer(XLayer* pParent, const MsgConst& rName, const DisplayModes& rModes, const char* pcKey = "");
  void DimKeysAssign();
  void NameIndexBuild();
  XLayer* pFindLayer(bool bByKey, const char* pcText) const;

  HandleState _st;
};
