// XOpGroup: a named container inside a sketchboard (and the contents of
// components and symbols).
#pragma once

#include "opengine/opengine/XOpParent.h"

class XOpSketchBoard;

class XOpGroup : public XOpParent {
  XCLASS_DECLARE(XOpGroup, XOpParent)
 public:
  // Kind flags.
  enum : int32_t { KIND_2D = 1, KIND_3D = 2, KIND_PART = 4, KIND_ASSEMBLY = 8, KIND_FEATURE = 21 };

  struct GroupState {
    XOpObject* pOwner = nullptr;  // the component or symbol holding the group; not stored
    Strg sName;
    int32_t iTimestamp = 0;
    int32_t iKind = 0;
    int32_t bConstraintState = 0;
    void Image(OpImageIo& rIo) {
      rIo(pOwner);
      rIo(sName);
      rIo(iTimestamp);
      rIo(iKind);
      rIo(bConstraintState);
    }
  };

  explicit XOpGroup(const char* pcName = "", XClass* pCls = ClassObj());
  // Copy without contents: name, time stamp, kind and state copied.
  XOpGroup(const XOpGroup& rOther);
  XOpGroup(const XOpGroup& rOther, ShallowTag);
  XOpGroup(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpGroup(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjInfo(XBStream& rStream) override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  const Strg& sStgName() const override { return _stGrp.sName; }
  void StgNameSet(const char* pcName) override { NameSet(pcName); }
  int AddChild(XOpObject* pChild) override;
  void UnhookNode(XOpObject* pNewParent, intptr_t& riHookData) override;
  XOpSketchBoard* rSkBGet() override;
  Strg sDescName() const override { return _stGrp.sName; }
  int eDescNameSet(const char* pcText) override { return bNameChange(pcText); }
  int bDescNameEditable() const override { return 1; }
  XOpObject* pOwnerUp() const override;
  void ImageState(OpImageIo& rIo) override {
    XOpParent::ImageState(rIo);
    _stGrp.Image(rIo);
  }

  // Removes a group or element (with hooks); 1 for another class or a
  // stranger.
  virtual int RemoveChild(XOpObject* pChild);

  // Nonzero and nothing changed when the name is the current one.
  int NameSet(const char* pcName);
  // 1 changed, 0 equal.
  int bNameChange(const char* pcName);
  void TimestampSet(int32_t iValue);
  void KindSet(int32_t iValue);
  void KindSet32(int32_t iValue);
  void ConstraintStateSet(int32_t iValue, int bNotify);
  int32_t iDimGet() const { return _stGrp.iKind & 3; }
  int32_t iKindCompute();
  Strg sIconName() const;

  const Strg& sName() const { return _stGrp.sName; }
  int32_t iTimestamp() const { return _stGrp.iTimestamp; }
  int32_t iKind() const { return _stGrp.iKind; }
  int32_t bConstraintState() const { return _stGrp.bConstraintState; }
  XOpObject* pOwner() const { return _stGrp.pOwner; }
  // Set by the component or symbol that takes the group as its contents.
  void OwnerSet(XOpObject* pOwner);

 protected:
  bool bStgNodeFormRead(XBStream& rStream) override;

 private:
  template <class Stream>
  void ReadGroup(Stream& rStream);

  GroupState _stGrp;
};
