// Tree nodes: linking and depths, the walks (orders, filters, early stop,
// trees edited by the callback during the walk), erasing subtrees, undo of
// structure changes, the stored form, and the signaler.
#include "kernel/syskernel/xobject/XTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/system/XStr.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"

// A named, logged node that can be stored.
class XTstTreeNode : public XNode {
  XCLASS_DECLARE(XTstTreeNode, XNode)
 public:
  explicit XTstTreeNode(const char* pcName, XNode* pParent = nullptr, XClass* pCls = ClassObj())
      : Loggable(LOG_ON), XNode(pParent, pCls), _sName(pcName) {}
  XTstTreeNode(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XNode(rStream, w2Version, pCls) {
    rStream >> _sName;
  }
  XTstTreeNode(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XNode(rStream, w2Version, pCls) {
    rStream >> _sName;
  }
  void StoreObjData(XBStream& rStream) override {
    XNode::StoreObjData(rStream);
    rStream << _sName;
  }
  void StoreObjData(XAStream& rStream) override {
    XNode::StoreObjData(rStream);
    rStream << _sName << NewLine;
  }
  uint32_t w4ImageOwnedSize() const override { return LogImageWriter::w4StrgSize(_sName); }
  void ImageOwnedSave(LogImageWriter& rWriter) const override { rWriter.WriteStrg(_sName); }
  void ImageOwnedRelease() override { _sName.Release(); }
  void ImageOwnedRestore(LogImageReader& rReader) override { rReader.ReadStrgInto(_sName); }
  Strg _sName;
};
XCLASS_DEFINE_STORED(XTstTreeNode, "XTstTreeNode", XNode, 1);

// A second node class for the class filters.
class XTstOtherNode : public XTstTreeNode {
  XCLASS_DECLARE(XTstOtherNode, XTstTreeNode)
 public:
  explicit XTstOtherNode(const char* pcName, XNode* pParent = nullptr)
      : Loggable(LOG_ON), XTstTreeNode(pcName, pParent, ClassObj()) {}
  XTstOtherNode(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XTstTreeNode(rStream, w2Version, pCls) {}
  XTstOtherNode(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XTstTreeNode(rStream, w2Version, pCls) {}
};
XCLASS_DEFINE_STORED(XTstOtherNode, "XTstOtherNode", XTstTreeNode, 1);

namespace {

using kalvtest::KalvTest;
using xcolltest::ReportsWith;
using xcolltest::UndoRecorder;

// The tree
//   r
//   +- a
//   |  +- a1
//   |  +- a2 (other class)
//   |     +- a21
//   +- b
//      +- b1
class XTreeTest : public KalvTest {
 public:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    BuildTree();
  }
  void TearDown() override {
    DropTree();
    KalvTest::TearDown();
  }
  void BuildTree() {
    map.clear();
    r = Node("r", nullptr);
    a = Node("a", r);
    a1 = Node("a1", a);
    a2 = new XTstOtherNode("a2", a);
    map[std::string("a2")] = a2;
    a21 = Node("a21", a2);
    b = Node("b", r);
    b1 = Node("b1", b);
    x = Node("x", nullptr);
  }
  void DropTree() {
    if (r && r->Erase()) delete r;
    r = nullptr;
    if (x && x->Erase()) delete x;
    x = nullptr;
  }
  // Builds the tree anew under the recorder; ForgetTree before it ends.
  void RebuildUnder(UndoRecorder& rUndo) {
    DropTree();
    BuildTree();
    rUndo.iUnknownChanges = 0;  // the old tree was made without bulletins
  }
  void ForgetTree(UndoRecorder& rUndo) {
    for (auto& [sName, p] : map) rUndo.Forget(p);
    DropTree();
  }
  XTstTreeNode* Node(const char* pcName, XNode* pParent) {
    auto* p = new XTstTreeNode(pcName, pParent);
    map[pcName] = p;
    return p;
  }
  XTstTreeNode *r = nullptr, *a = nullptr, *a1 = nullptr, *a2 = nullptr, *a21 = nullptr, *b = nullptr, *b1 = nullptr;
  XTstTreeNode* x = nullptr;  // a second root
  std::map<std::string, XTstTreeNode*> map;
};

std::string Name(XNode* p) { return static_cast<XTstTreeNode*>(p)->_sName.pcStr(); }

// A callback that records the names; a limit stops the walk with 0.
struct Recorder {
  std::vector<std::string> v;
  size_t wStopAfter = 1000;
  std::function<void(XNode*)> fnEdit;
  static int Call(XNode* pNode, void* pData) {
    auto* p = static_cast<Recorder*>(pData);
    p->v.push_back(Name(pNode));
    if (p->fnEdit) p->fnEdit(pNode);
    return p->v.size() >= p->wStopAfter ? 0 : 2;
  }
};

std::vector<std::string> Children(XNode* p) {
  Recorder rec;
  p->ForAllChildren(&Recorder::Call, &rec);
  return rec.v;
}

// ---------------------------------------------------------------- linking and depths

TEST_F(XTreeTest, DepthsFollowTheParents) {
  EXPECT_EQ(r->iDepth(), 0);
  EXPECT_EQ(a2->iDepth(), 2);
  EXPECT_EQ(a21->iDepth(), 3);
  EXPECT_EQ(r->iSubtreeDepth(), 3);
  EXPECT_EQ(b->iSubtreeDepth(), 1);
  EXPECT_EQ(r->pOpParent(), XNILLINK);
  EXPECT_TRUE(r->bIsRoot());
  EXPECT_EQ(a21->pParent(), a2);
  EXPECT_EQ(a->pNextSibling(), b);
  EXPECT_EQ(b->pNextSibling(), nullptr);
  EXPECT_EQ(r->pFirstChild(), a);
  // Moving a subtree renumbers it.
  a2->SetParent(b1);
  EXPECT_EQ(a2->iDepth(), 3);
  EXPECT_EQ(a21->iDepth(), 4);
  EXPECT_EQ(Children(a), (std::vector<std::string>{"a1"}));
  EXPECT_EQ(Children(b1), (std::vector<std::string>{"a2"}));
}

TEST_F(XTreeTest, DumpNamesTheParentOrNilNode) {
  XNode root;
  EXPECT_NE(kalvtest::DebugPrintCapture([&] { root.Print(); }).find("pOpParent : NILNODE\n"), std::string::npos);
  root.SetParent(b);
  const std::string sLine = std::string("pOpParent : ") + XPtrFormat(b).pc() + "\n";
  EXPECT_NE(kalvtest::DebugPrintCapture([&] { root.Print(); }).find(sLine), std::string::npos);
  EXPECT_EQ(root.iDepth(), 2);
  root.Detach();
  EXPECT_EQ(root.iDepth(), 0);
}

TEST_F(XTreeTest, InsertChildAfterPlacesTheChild) {
  XTstTreeNode* c = Node("c", nullptr);
  r->InsertChildAfter(c, a);
  EXPECT_EQ(Children(r), (std::vector<std::string>{"a", "c", "b"}));
  XTstTreeNode* d = Node("d", nullptr);
  r->InsertChildAfter(d, a1);  // not a child of r: appended
  EXPECT_EQ(Children(r), (std::vector<std::string>{"a", "c", "b", "d"}));
  EXPECT_EQ(d->iDepth(), 1);
}

TEST_F(XTreeTest, ANodeCannotMoveIntoItsOwnSubtree) {
  a->SetParent(a21);
  EXPECT_EQ(ReportsWith("XNode::SetParent").size(), 1u);
  EXPECT_EQ(a->pParent(), r);
  a->SetParent(a);
  EXPECT_EQ(ReportsWith("XNode::SetParent").size(), 2u);
  EXPECT_EQ(Children(r), (std::vector<std::string>{"a", "b"}));
}

// ---------------------------------------------------------------- walks

TEST_F(XTreeTest, SubtreeWalksVisitInTheirOrder) {
  struct Case {
    int iWalkType;
    int bIncludeStart;
    std::vector<std::string> vExpected;
  };
  for (const Case& c : {Case{WALK_PRE_ORDER, 1, {"r", "a", "a1", "a2", "a21", "b", "b1"}},
                        Case{WALK_POST_ORDER, 1, {"a1", "a21", "a2", "a", "b1", "b", "r"}},
                        Case{WALK_BREADTH_FIRST, 1, {"r", "a", "b", "a1", "a2", "b1", "a21"}},
                        Case{WALK_PRE_ORDER, 0, {"a", "a1", "a2", "a21", "b", "b1"}},
                        Case{WALK_POST_ORDER, 0, {"a1", "a21", "a2", "a", "b1", "b"}}, Case{4, 1, {}}}) {
    Recorder rec;
    const int iResult = r->ForSubtreeOfClass(nullptr, &Recorder::Call, &rec, c.bIncludeStart, c.iWalkType);
    EXPECT_EQ(rec.v, c.vExpected) << c.iWalkType << "/" << c.bIncludeStart;
    EXPECT_EQ(iResult, c.vExpected.empty() ? 1 : 2);
  }
  EXPECT_EQ(r->ForSubtreeOfClass(nullptr, nullptr, nullptr, 1, WALK_PRE_ORDER), 1);
}

TEST_F(XTreeTest, WalksStartedInsideTheTreeStayInTheSubtree) {
  for (int iWalkType : {WALK_PRE_ORDER, WALK_POST_ORDER, WALK_BREADTH_FIRST}) {
    Recorder rec;
    a->ForSubtree(&Recorder::Call, &rec, 1, iWalkType);
    std::sort(rec.v.begin(), rec.v.end());
    EXPECT_EQ(rec.v, (std::vector<std::string>{"a", "a1", "a2", "a21"})) << iWalkType;
  }
}

TEST_F(XTreeTest, ACallbackAnsweringOtherThanTwoStopsTheWalk) {
  Recorder rec;
  rec.wStopAfter = 3;
  EXPECT_EQ(r->ForSubtreeOfClass(nullptr, &Recorder::Call, &rec, 1, WALK_PRE_ORDER), 0);
  EXPECT_EQ(rec.v, (std::vector<std::string>{"r", "a", "a1"}));
  Recorder rec2;
  rec2.wStopAfter = 1;
  EXPECT_EQ(a21->ForAncestorsOfClass(nullptr, &Recorder::Call, &rec2), 0);
  EXPECT_EQ(rec2.v, (std::vector<std::string>{"a2"}));
  Recorder rec3;
  rec3.wStopAfter = 1;
  r->ForSubtree(&Recorder::Call, &rec3, 1, WALK_PRE_ORDER);  // no early stop
  EXPECT_EQ(rec3.v.size(), 7u);
}

TEST_F(XTreeTest, ClassFiltersSkipOtherNodes) {
  Recorder rec;
  r->ForSubtreeOfClass(XTstOtherNode::ClassObj(), &Recorder::Call, &rec, 1, WALK_PRE_ORDER);
  EXPECT_EQ(rec.v, (std::vector<std::string>{"a2"}));
  Recorder rec2;
  EXPECT_EQ(a->ForChildrenOfClass(XTstOtherNode::ClassObj(), &Recorder::Call, &rec2), 2);
  EXPECT_EQ(rec2.v, (std::vector<std::string>{"a2"}));
  Recorder rec3;
  EXPECT_EQ(b->ForChildrenOfClass(XTstOtherNode::ClassObj(), &Recorder::Call, &rec3), 1);  // visits nothing
  Recorder rec4;
  a21->ForAncestors(&Recorder::Call, &rec4);
  EXPECT_EQ(rec4.v, (std::vector<std::string>{"a2", "a", "r"}));
}

// The callback may remove the child it is given: the next child was fetched before.
TEST_F(XTreeTest, ChildWalkToleratesRemovingTheCurrentChild) {
  Recorder rec;
  std::vector<XNode*> vDetached;
  rec.fnEdit = [&](XNode* p) {
    p->Detach();
    vDetached.push_back(p);
  };
  EXPECT_EQ(r->ForChildrenOfClass(nullptr, &Recorder::Call, &rec), 2);
  EXPECT_EQ(rec.v, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r->iChildCount(), 0);
  for (XNode* p : vDetached) {
    if (p->Erase()) delete p;
  }
  map.clear();
}

// A post-order walk visits the children before the parent, so it can erase
// the tree node by node as it goes.
TEST_F(XTreeTest, PostOrderWalkCanEraseEveryNodeItVisits) {
  const int32_t iLive = XNode::iLiveNodes();
  const int32_t iInstances = XTstTreeNode::ClassObj()->i4Instances();
  Recorder rec;
  rec.fnEdit = [](XNode* p) {
    if (p->Erase()) delete p;
  };
  XTstTreeNode* pStart = a;
  pStart->ForSubtree(&Recorder::Call, &rec, 1, WALK_POST_ORDER);
  EXPECT_EQ(rec.v, (std::vector<std::string>{"a1", "a21", "a2", "a"}));
  EXPECT_EQ(XNode::iLiveNodes(), iLive - 4);
  EXPECT_EQ(XTstTreeNode::ClassObj()->i4Instances(), iInstances - 3);  // a2 is of the other class
  EXPECT_EQ(Children(r), (std::vector<std::string>{"b"}));
}

// A breadth-first walk has queued a node's children when it is visited, so
// detaching the visited node does not lose its children.
TEST_F(XTreeTest, BreadthFirstWalkToleratesDetachingTheVisitedNode) {
  Recorder rec;
  std::vector<XNode*> vDetached;
  rec.fnEdit = [&](XNode* p) {
    if (p == a || p == b) {
      p->Detach();
      vDetached.push_back(p);
    }
  };
  r->ForSubtree(&Recorder::Call, &rec, 0, WALK_BREADTH_FIRST);
  EXPECT_EQ(rec.v, (std::vector<std::string>{"a", "b", "a1", "a2", "b1", "a21"}));
  for (XNode* p : vDetached) {
    if (p->Erase()) delete p;
  }
}

TEST_F(XTreeTest, ErasingANodeErasesItsSubtree) {
  const int32_t iLive = XNode::iLiveNodes();
  if (a->Erase()) delete a;
  EXPECT_EQ(XNode::iLiveNodes(), iLive - 4);
  EXPECT_EQ(Children(r), (std::vector<std::string>{"b"}));
  if (r->Erase()) delete r;
  r = nullptr;
  EXPECT_EQ(XNode::iLiveNodes(), iLive - 7);
}

// Erasing under undo: every node that changes announces it, the erased
// nodes are kept by the undo system, and the tree can be restored.
TEST_F(XTreeTest, UndoRestoresStructureAndDepths) {
  struct Case {
    const char* pcName;
    std::function<void(XTreeTest&)> fn;
  };
  const std::vector<Case> vCases = {
      {"SetParent", [](XTreeTest& t) { t.a2->SetParent(t.b1); }},
      {"Detach", [](XTreeTest& t) { t.a->Detach(); }},
      {"InsertChildAfter", [](XTreeTest& t) { t.r->InsertChildAfter(t.a21, t.a); }},
      {"SetParent of a root", [](XTreeTest& t) { t.x->SetParent(t.a1); }},
      {"AddChild of a root", [](XTreeTest& t) {
         t.b->Detach();
         t.a21->AddChild(t.b);
       }},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.pcName);
    UndoRecorder undo;
    RebuildUnder(undo);
    undo.Step();
    auto fnShape = [this] {
      Recorder rec;
      r->ForSubtree(&Recorder::Call, &rec, 1, WALK_PRE_ORDER);
      x->ForSubtree(&Recorder::Call, &rec, 1, WALK_PRE_ORDER);
      std::string s;
      for (const std::string& sName : rec.v) s += sName + ":" + std::to_string(map[sName]->iDepth()) + " ";
      return s;
    };
    const std::string sBefore = fnShape();
    c.fn(*this);
    EXPECT_NE(fnShape(), sBefore);
    undo.Undo();
    EXPECT_EQ(fnShape(), sBefore);
    EXPECT_EQ(undo.iUnknownChanges, 0);
    ForgetTree(undo);
  }
}

TEST_F(XTreeTest, SetParentToTheCurrentParentLogsNothing) {
  UndoRecorder undo;
  RebuildUnder(undo);
  undo.Step();
  a1->SetParent(a);
  a->AddChild(a1);
  EXPECT_EQ(undo.iChangesOf(a1), 0);
  EXPECT_EQ(undo.iChangesOf(a), 0);
  EXPECT_EQ(Children(a), (std::vector<std::string>{"a1", "a2"}));
  a1->SetParent(b);
  EXPECT_GT(undo.iChangesOf(a1), 0);
  EXPECT_GT(undo.iChangesOf(a), 0);
  EXPECT_GT(undo.iChangesOf(b), 0);
  ForgetTree(undo);
}

TEST_F(XTreeTest, CompareChildrenSplitsIntoSortedSets) {
  struct Log {
    std::vector<std::string> v;
  } log;
  XNodeCompareRecord rec;
  rec.pOther = b;
  rec.pData = &log;
  rec.pfnOrder = [](XNode* p, XNode* q, void*) { return XStrCmp(Name(p).c_str(), Name(q).c_str()) < 0; };
  rec.pfnOnlyHere = [](XNode* p, void* pData) { static_cast<Log*>(pData)->v.push_back("here:" + Name(p)); };
  rec.pfnOnlyThere = [](XNode* p, void* pData) { static_cast<Log*>(pData)->v.push_back("there:" + Name(p)); };
  rec.pfnBoth = [](XNode* p, void* pData) { static_cast<Log*>(pData)->v.push_back("both:" + Name(p)); };
  a1->SetParent(b);  // b: b1, a1
  a->CompareChildren(rec);  // a: a2
  EXPECT_EQ(log.v, (std::vector<std::string>{"here:a2", "there:a1", "there:b1"}));
  log.v.clear();
  b->CompareChildren(XNodeCompareRecord{b, rec.pfnOrder, rec.pfnOnlyHere, rec.pfnOnlyThere, rec.pfnBoth, &log});
  EXPECT_EQ(log.v, (std::vector<std::string>{"both:a1", "both:b1"}));
  log.v.clear();
  a21->CompareChildren(XNodeCompareRecord{b1, rec.pfnOrder, rec.pfnOnlyHere, rec.pfnOnlyThere, rec.pfnBoth, &log});
  EXPECT_TRUE(log.v.empty());
}

// ---------------------------------------------------------------- stored form

TEST_F(XTreeTest, TreesAreWrittenAndReadBackWithParentsAndDepths) {
  for (bool bText : {false, true}) {
    SCOPED_TRACE(bText ? "text" : "binary");
    XTstTreeNode* pRead = nullptr;
    if (bText) {
      const std::string sFile = sPath("tree.txt");
      {
        XAFStream out(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
        out.StoreObject(r);
      }
      XAFStream in(sFile.c_str(), FStream::FS_READ);
      pRead = dynamic_cast<XTstTreeNode*>(in.ReadObj(XNode::ClassObj()));
    } else {
      XBMStream out;
      out.StoreObject(r);
      XBMStream in;
      in.SetData(out.pbData(), out.w4Size());
      pRead = dynamic_cast<XTstTreeNode*>(in.ReadObj(XNode::ClassObj()));
    }
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->eLog(), Loggable::LOG_ON);
    EXPECT_TRUE(pRead->bIsRoot());
    Recorder rec;
    std::vector<std::string> vShape;
    pRead->ForSubtree(
        [](XNode* p, void* pData) {
          auto* pv = static_cast<std::vector<std::string>*>(pData);
          std::string s = Name(p) + ":" + std::to_string(p->iDepth()) + ":" + p->pcClassName();
          if (XNode* pParent = p->pParent()) s += "<" + Name(pParent);
          pv->push_back(s);
          return 2;
        },
        &vShape, 1, WALK_PRE_ORDER);
    EXPECT_EQ(vShape, (std::vector<std::string>{"r:0:XTstTreeNode", "a:1:XTstTreeNode<r", "a1:2:XTstTreeNode<a",
                                                "a2:2:XTstOtherNode<a", "a21:3:XTstTreeNode<a2", "b:1:XTstTreeNode<r",
                                                "b1:2:XTstTreeNode<b"}));
    if (pRead->Erase()) delete pRead;
  }
}

// ---------------------------------------------------------------- the signaler

TEST_F(XTreeTest, SignalerNotifiesItsDependents) {
  struct Observer : XObject {
    Observer() : XObject(XObject::ClassObj()) {}
    void Update(XObject* pSender, XUpdatePara*) override { vSenders.push_back(pSender); }
    std::vector<XObject*> vSenders;
  } observer;
  XSignaler signaler;
  signaler.AddDependent(&observer);
  signaler.NotifyDependents(nullptr);
  EXPECT_EQ(observer.vSenders, (std::vector<XObject*>{&signaler}));
  signaler.RemoveDependent(&observer);
  EXPECT_NE(kalvtest::DebugPrintCapture([&] { signaler.Print(); }).find("# XSignaler\n"), std::string::npos);
}

}  // namespace
