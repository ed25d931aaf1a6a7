// XOpSketchBoard: the named working container of a drawing or a space.
//
// It adds to the container a name and the target group (the group into which
// new objects go), looks groups up by name, stores a single group into a
// stream and keeps the target group consistent while it is stored and read.
#pragma once

#include "opengine/opengine/XOpParent.h"

class XAStream;
class XBStream;
class XOpGroup;
class XOpModel;

class XOpSketchBoard : public XOpParent {
  XCLASS_DECLARE(XOpSketchBoard, XOpParent)
 public:
  struct SketchBoardState {
    Strg sName;
    XOpGroup* pGroupAct = nullptr;
    void Image(OpImageIo& rIo) {
      rIo(sName);
      rIo(pGroupAct);
    }
  };

  XOpSketchBoard(const char* pcName, XClass* pCls);
  // Copy without contents: empty name, no target group.
  XOpSketchBoard(const XOpSketchBoard& rOther);
  XOpSketchBoard(const XOpSketchBoard& rOther, ShallowTag);
  XOpSketchBoard(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpSketchBoard(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  const Strg& sStgName() const override { return _stSkB.sName; }
  void StgNameSet(const char* pcName) override { NameSet(pcName); }
  XObject* pAddStgChildAfter(XObject* pChild, XObject* pAfter) override;
  int AddChild(XOpObject* pChild) override;
  XOpSketchBoard* rSkBGet() override { return this; }
  Strg sDescName() const override { return _stSkB.sName; }
  void ImageState(OpImageIo& rIo) override {
    XOpParent::ImageState(rIo);
    _stSkB.Image(rIo);
  }

  // Each concrete class provides its own; reported here, nothing copied.
  virtual XOpSketchBoard& operator=(const XOpSketchBoard& rOther);
  // Grid hooks (the 2D sketchboards show a grid).
  virtual void GridOn(int iMode) { (void)iMode; }
  virtual void GridOff() {}
  virtual void GridUpdate() {}
  // Logged; the attributes are told. 0.
  virtual int NameSet(const char* pcName);
  // Stores the named group into the stream; 1 when no group has that name.
  virtual int GroupByNameApply(XAStream& rStream, const char* pcName);
  virtual int GroupByNameApply2(XBStream& rStream, const char* pcName);
  // The first group of the subtree, post-order, with exactly that name.
  virtual XOpGroup* pGroupByName(const char* pcName);
  // Adds the object to the target group (nothing without one). 0.
  virtual int AddToGroupAct(XOpObject* pObject);

  const Strg& sName() const { return _stSkB.sName; }
  XOpGroup* pGroupAct() const { return _stSkB.pGroupAct; }
  // Sets the target group (null clears it); returns the previous one. A
  // group of another sketchboard is refused with a message.
  XOpGroup* pGroupActSet(XOpGroup* pGroup);
  // The model the board belongs to: its parent's parent when that is a
  // model, else null.
  XOpModel* pModel() const;

 protected:
  // The attribute list some boards store behind their base part.
  template <class Stream>
  void AttributesRead(Stream& rStream);
  // Sets the target group without checks (not logged; reading).
  void GroupActSetRaw(XOpGroup* pGroup) { _stSkB.pGroupAct = pGroup; }

 private:
  template <class Stream>
  int GroupByNameStore(Stream& rStream, const char* pcName);

  SketchBoardState _stSkB;
};
