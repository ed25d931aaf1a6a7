// XOpParent: the container of the model tree.
//
// The base of every model-tree object that holds others (model, drafts,
// spaces, sketchboards, groups). It adds the display modes of the container;
// of these only the visible and pickable flags act on the subtree.
#pragma once

#include "kernel/syskernel/arithmetic/DisplayRecords.h"
#include "opengine/opengine/XOpObject.h"

class XOpSketchBoard;

class XOpParent : public XOpObject {
  XCLASS_DECLARE(XOpParent, XOpObject)
 public:
  struct ParentState {
    DisplayModes dm;
    void Image(OpImageIo& rIo) {
      rIo(dm._w1Style);
      rIo(dm._w1Rank);
      rIo(dm._w1Visible);
      rIo(dm._w1Pickable);
      rIo(dm._fWidth);
      rIo(dm._cColor);
    }
  };

  explicit XOpParent(XClass* pCls);
  XOpParent(const XOpParent& rOther);
  XOpParent(const XOpParent& rOther, ShallowTag);
  XOpParent(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpParent(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void ImageState(OpImageIo& rIo) override {
    XOpObject::ImageState(rIo);
    _stPar.Image(rIo);
  }

  const DisplayModes& rDisplayModes() const { return _stPar.dm; }

  // A context-change propagation message gets every element of the subtree
  // as a dependant (value 0: after the container); then the attributes hear
  // of the change as with every owner.
  void ChangeContext(XContextChg* pEvent) override;

  // The sketchboard the container belongs to; reported and null here.
  virtual XOpSketchBoard* rSkBGet();
  virtual void eVisibleSet(int bVisible, int bNotify);
  virtual void ePickableSet(int bPickable, int bNotify);
  virtual void sDisplayModesSet(const DisplayModes& rModes, int bNotify);

  // Moves every child of the other container to the end of this one.
  void ChildrenMoveFrom(XOpParent* pOther);
  // Every graphic attribute of the elements of the subtree recomputes and
  // applies its display modes.
  void SubtreeRefresh();

 private:
  ParentState _stPar;
};
