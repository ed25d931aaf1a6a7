// What the model-engine tests share: a stored leaf and a stored box (the
// stand-ins for elements and plain containers), recording hooks, a recording
// graphic attribute, the undo fixture and tree pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/XOpParent.h"
#include "tests/support/TestApplic.h"

// A leaf with a name and a value (version 2: the value came in version 2).
class OpTstLeaf : public XOpObject {
  XCLASS_DECLARE(OpTstLeaf, XOpObject)
 public:
  struct LeafState {
    Strg sName;
    int32_t iValue = 0;
    void Image(OpImageIo& rIo) {
      rIo(sName);
      rIo(iValue);
    }
  };
  explicit OpTstLeaf(const char* pcName = "", int32_t iValue = 0);
  OpTstLeaf(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  OpTstLeaf(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void ImageState(OpImageIo& rIo) override {
    XOpObject::ImageState(rIo);
    _st.Image(rIo);
  }
  void NameSet(const char* pc) {
    LogChange();
    _st.sName = pc;
  }
  void ValueSet(int32_t i) {
    LogChange();
    _st.iValue = i;
  }
  const Strg& sName() const { return _st.sName; }
  int32_t iValue() const { return _st.iValue; }

 private:
  LeafState _st;
};

// A container with a name.
class OpTstBox : public XOpParent {
  XCLASS_DECLARE(OpTstBox, XOpParent)
 public:
  struct BoxState {
    Strg sName;
    void Image(OpImageIo& rIo) { rIo(sName); }
  };
  explicit OpTstBox(const char* pcName = "", XClass* pCls = ClassObj());
  OpTstBox(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  OpTstBox(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void ImageState(OpImageIo& rIo) override {
    XOpParent::ImageState(rIo);
    _st.Image(rIo);
  }
  void NameSet(const char* pc) {
    LogChange();
    _st.sName = pc;
  }
  const Strg& sName() const { return _st.sName; }

 private:
  BoxState _st;
};

// A box class whose objects are storage nodes of their own.
class OpTstNodeBox : public OpTstBox {
  XCLASS_DECLARE(OpTstNodeBox, OpTstBox)
 public:
  explicit OpTstNodeBox(const char* pcName = "") : Loggable(LOG_ON), OpTstBox(pcName, ClassObj()) {}
  OpTstNodeBox(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), OpTstBox(rStream, w2Version, pCls) {}
  OpTstNodeBox(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), OpTstBox(rStream, w2Version, pCls) {}
};

// A graphic attribute that records its calls.
class OpTstGrf : public XAttribute {
  XCLASS_DECLARE(OpTstGrf, XAttribute)
 public:
  explicit OpTstGrf(const char* pcTag) : Loggable(LOG_ON), XAttribute(nullptr, ClassObj()), sTag(pcTag) {}
  XAttribute* pCopy() const override { return new OpTstGrf(sTag.c_str()); }
  std::string sTag;
};

// Hooks that record what the engine asked of the layers above.
class RecordingHooks : public OpHooks {
 public:
  std::vector<std::string> vCalls;
  const XClass* pGrfAttClass() override { return OpTstGrf::ClassObj(); }
  void GrfRemove(XAttribute* p) override { vCalls.push_back("remove " + static_cast<OpTstGrf*>(p)->sTag); }
  void GrfDisplayModesUpdate(XAttribute* p, int b) override {
    vCalls.push_back("update " + static_cast<OpTstGrf*>(p)->sTag + " " + std::to_string(b));
  }
  void GridShow(XOpObject* p, int iMode) override { Rec("grid on " + Name(p) + " " + std::to_string(iMode)); }
  void GridRemove(XOpObject* p) override { Rec("grid off " + Name(p)); }
  void GridRedraw(XOpObject* p) override { Rec("grid redraw " + Name(p)); }
  void SkBChangeEventPost(XOpObject* pOld, XOpObject* pNew, XOpModel*) override {
    Rec("event " + (pOld ? Name(pOld) : std::string("-")) + " > " + Name(pNew));
  }
  void GrfUpdateBegin() override { Rec("grf begin"); }
  void GrfUpdateEnd() override { Rec("grf end"); }
  void SkB2DisplayActivate(XOpObject* p, int i) override { Rec("show active " + Name(p) + " " + std::to_string(i)); }
  void SkB2DisplayDeactivate(XOpObject* p) override { Rec("show inactive " + Name(p)); }
  void PickModeSet(XOpObject* p, int i) override { Rec("pick " + Name(p) + " " + std::to_string(i)); }
  void ModelHook(XOpModel* pModel) override;
  void EngineStart(XObject*) override { Rec("engine start"); }
  void EngineEnd(XObject*) override { Rec("engine end"); }
  bool bRecordBoards = false;
  int iModelHooks = 0;

 private:
  void Rec(const std::string& s) {
    if (bRecordBoards) vCalls.push_back(s);
  }
  static std::string Name(XOpObject* p);
};

namespace optest {

// Attaches a recording graphic attribute to the object.
OpTstGrf* Grf(XOpObject* p, const char* pcTag);

// The tree below p as "name(child child ...)", checking the parent links,
// depths and counts on the way.
std::string Tree(XOpObject* p);
// The name of a leaf or box.
std::string NameOf(XOpObject* p);

// The whole text written by the text object stream for the object.
std::string TextOf(XObject* p);
XObject* FromText(const std::string& s);
std::string BinaryOf(XObject* p);
XObject* FromBinary(const std::string& s);

}  // namespace optest

class XOpModel;

namespace optest {
// The application's default contents of a new model: a drawing
// "WORKING_DRAFT" with the boards "DRAFT_PLANE" (kind 1) and "STANDARD_SHEET"
// (kind 0), a space "WORKING_SPACE" with the construction planes
// "WORKINGPLANE", "WORKINGPLANE_YZ", "WORKINGPLANE_ZX" and the solids board
// "WORKSPACE".
void ModelDefaultsCreate(XOpModel* pModel);
}  // namespace optest

// Reports do not end the test; the hooks are the recording ones.
class OpTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  RecordingHooks hooks;
  std::vector<std::string> Reports();
};

// With the state handler of the undo system: steps are closed with Next and
// revisited with Change.
class OpUndoTest : public OpTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  StateId Next();
  StateId Change(StateId sId);
  // Undoes step by step to the first, then redoes step by step to the last,
  // comparing the picture with the one taken when each step closed.
  void UndoRedoCompare(const std::vector<StateId>& vStates, const std::vector<std::string>& vPictures,
                       const std::function<std::string()>& fnPicture);
  ArrayI4 aIds{0};
  int iCount = 0;
};
