// Menus: the menu file (written by our own writer, then read), lookups,
// mnemonics, check items and their observers, and the deep and breadth-wise
// traversal of panes.
#include "kernel/syskernel/xobject/XMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "platform/heap/HeapKeeper.h"
#include "tests/support/TestApplic.h"

using kalvtest::KalvTest;

namespace {

// Records every visit as a line; answers chosen visits with a result.
class Recorder : public MenTraverse {
 public:
  explicit Recorder(XMenu* pMenu) : MenTraverse(pMenu) {}

  std::vector<std::string> vLines;
  std::string sStopAt;  // label of a command item answered with iStopWith
  int iStopWith = 0;

  int iLink(XMenPane* pPane, XMenPane* pLinked, XMenLink* pLink, void**, void*) override {
    vLines.push_back("link " + std::string(pPane->rName().pcStr()) + "->" +
                     (pLinked ? pLinked->rName().pcStr() : "(none)") + " " + pLink->rPaneName().pcStr());
    return 0;
  }
  int iPaneBegin(XMenPane* pPane, void*, void**) override {
    vLines.push_back("begin " + std::string(pPane->rName().pcStr()) + " " + std::to_string(iDepth()));
    return 0;
  }
  int iPaneEnd(XMenPane* pPane, void*, void*) override {
    vLines.push_back("end " + std::string(pPane->rName().pcStr()));
    return 0;
  }
  int iPaneItemsDone(XMenPane* pPane, void*, void*) override {
    vLines.push_back("done " + std::string(pPane->rName().pcStr()));
    return 0;
  }
  int iSeparator(XMenPane*, XMenSeparator*, void*, void*) override {
    vLines.push_back("sep");
    return 0;
  }
  int iLabel(XMenPane*, XMenLabel* pItem, void*, void*) override {
    vLines.push_back("label " + std::string(pItem->rLabel().pcStr()));
    return 0;
  }
  int iCommand(XMenPane*, XMenCommand* pItem, void*, void*) override {
    vLines.push_back("cmd " + std::string(pItem->rLabel().pcStr()));
    return sStopAt == pItem->rLabel().pcStr() ? iStopWith : 0;
  }
  int iCheck(XMenPane*, XMenCheck* pItem, void*, void*) override {
    vLines.push_back("check " + std::string(pItem->rLabel().pcStr()));
    return 0;
  }
};

// A dependent that records the hints it receives.
class HintRecorder : public XObject {
 public:
  HintRecorder() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara* pHint) override { vHints.push_back(pHint); }
  std::vector<XUpdatePara*> vHints;
};

// The menu of the tests:
//   top: separator, label "L", link -> sub, command "C"
//   sub: command "S1", link -> missing, check "K"
XMenu* pMenuBuild(const char* pcName) {
  auto* pMenu = new XMenu(pcName);
  auto* pTop = new XMenPane("top", new XMenLabel("Main"));
  pTop->ItemAdd(new XMenSeparator(7));
  pTop->ItemAdd(new XMenLabel("L"));
  pTop->ItemAdd(new XMenLink("~Sub", "sub"));
  pTop->ItemAdd(new XMenCommand("C", ".op.io.open \"a b\"", true, 'C'));
  auto* pSub = new XMenPane("sub", new XMenLabel("Sub"));
  pSub->ItemAdd(new XMenCommand("S1", ".sys.exit", false, 0));
  pSub->ItemAdd(new XMenLink("Gone", "missing"));
  pSub->ItemAdd(new XMenCheck("K", ".view.grid", true, 'K', 1));
  EXPECT_TRUE(pMenu->PaneAdd(pTop));
  EXPECT_TRUE(pMenu->PaneAdd(pSub));
  return pMenu;
}

XMenPane* pPaneOf(XMenu* pMenu, const char* pcName) {
  XObject* p = pMenu->pPane(pcName);
  return p->bIsNil() ? nullptr : static_cast<XMenPane*>(p);
}

const std::vector<std::string> kDeep = {
    "begin top 0", "sep", "label L", "link top->sub sub", "begin sub 1", "cmd S1", "link sub->(none) missing",
    "check K", "end sub", "cmd C", "end top"};
const std::vector<std::string> kBreadth = {
    "begin top 0", "sep", "label L", "link top->sub sub", "cmd C", "done top", "begin sub 1", "cmd S1",
    "link sub->(none) missing", "check K", "done sub", "end sub", "end top"};

}  // namespace

class XMenuTest : public KalvTest {
 protected:
  void TearDown() override {
    for (XMenu* p : vMenus) delete p;
    vMenus.clear();
    KalvTest::TearDown();
  }
  // Writes the menu file: a count and the menus.
  void MenuFileWrite(const std::string& sPath, const std::vector<XMenu*>& vWrite, uint32_t w4Count) {
    XBFStream stream(sPath.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    stream << w4Count;
    for (XMenu* p : vWrite) stream.StoreObject(p);
    stream.Flush();
  }
  void MenuFileRead(const std::string& sPath) {
    FileName file;
    file.Set(sPath.c_str());
    const int32_t iBefore = XMenu::rMenuList().Size();
    XMenu::FileRead(file);
    for (int32_t i = 0; i < XMenu::rMenuList().Size() - iBefore; ++i) {
      vMenus.push_back(static_cast<XMenu*>(XMenu::rMenuList().ObjAt(i)));
    }
  }
  std::vector<XMenu*> vMenus;  // menus read by the test, deleted at its end
};

TEST_F(XMenuTest, MenuFileRoundTrip) {
  XMenu* pWritten = pMenuBuild("main");
  MenuFileWrite(sPath("menu.mc"), {pWritten}, 1);
  delete pWritten;

  MenuFileRead(sPath("menu.mc"));
  ASSERT_EQ(vMenus.size(), 1u);
  XObject* pFound = XMenu::pFind("main");
  ASSERT_FALSE(pFound->bIsNil());
  auto* pMenu = static_cast<XMenu*>(pFound);
  EXPECT_EQ(pMenu, vMenus[0]);
  EXPECT_TRUE(XMenu::pFind("MAIN")->bIsNil());  // exact names

  XMenPane* pTop = pPaneOf(pMenu, "top");
  ASSERT_NE(pTop, nullptr);
  EXPECT_EQ(XMenu::pPaneFind("main", "top"), pTop);
  EXPECT_TRUE(XMenu::pPaneFind("main", "nope")->bIsNil());
  EXPECT_TRUE(XMenu::pPaneFind("nomenu", "top")->bIsNil());
  EXPECT_TRUE(XMenu::pPaneOf(pXNil(), "top")->bIsNil());
  ASSERT_NE(pTop->pTitle(), nullptr);
  EXPECT_STREQ(pTop->pTitle()->rLabel().pcStr(), "Main");
  ASSERT_EQ(pTop->rItems().Size(), 4);

  auto* pSep = dynamic_cast<XMenSeparator*>(pTop->rItems().ObjAt(0));
  ASSERT_NE(pSep, nullptr);
  EXPECT_EQ(pSep->iValue(), 7);
  EXPECT_EQ(pSep->pPane(), pTop);
  auto* pCmd = dynamic_cast<XMenCommand*>(pTop->rItems().ObjAt(3));
  ASSERT_NE(pCmd, nullptr);
  EXPECT_STREQ(pCmd->rCommand().pcStr(), ".op.io.open \"a b\"");
  EXPECT_EQ(pCmd->cMnemonic(), 'C');
  EXPECT_TRUE(pCmd->bEnabled());
  EXPECT_EQ(pCmd->pPane(), pTop);

  XMenPane* pSub = pPaneOf(pMenu, "sub");
  ASSERT_NE(pSub, nullptr);
  auto* pS1 = dynamic_cast<XMenCommand*>(pSub->rItems().ObjAt(0));
  ASSERT_NE(pS1, nullptr);
  EXPECT_FALSE(pS1->bEnabled());
  auto* pCheck = dynamic_cast<XMenCheck*>(pSub->rItems().ObjAt(2));
  ASSERT_NE(pCheck, nullptr);
  EXPECT_EQ(pCheck->iCheckGet(), 1);
  auto* pLink = dynamic_cast<XMenLink*>(pTop->rItems().ObjAt(2));
  ASSERT_NE(pLink, nullptr);
  EXPECT_STREQ(pLink->rPaneName().pcStr(), "sub");

  // The menu read traverses like the one built.
  Recorder rec(pMenu);
  EXPECT_EQ(rec.iTraverseByName("top", nullptr, true), 0);
  EXPECT_EQ(rec.vLines, kDeep);
}

TEST_F(XMenuTest, LaterMenusOfTheSameNameWin) {
  XMenu* pA = pMenuBuild("dup");
  XMenu* pB = new XMenu("dup");
  MenuFileWrite(sPath("two.mc"), {pA, pB}, 2);
  delete pA;
  delete pB;
  MenuFileRead(sPath("two.mc"));
  ASSERT_EQ(vMenus.size(), 2u);
  // Newest first: the second menu of the file is found, and it has no panes.
  auto* pFound = static_cast<XMenu*>(XMenu::pFind("dup"));
  EXPECT_EQ(pFound, vMenus[0]);
  EXPECT_TRUE(pFound->pPane("top")->bIsNil());
  // A menu leaves the list when it is destroyed.
  delete vMenus[0];
  vMenus.erase(vMenus.begin());
  EXPECT_EQ(XMenu::pFind("dup"), vMenus[0]);
}

TEST_F(XMenuTest, EmptyAndDamagedMenuFiles) {
  MenuFileWrite(sPath("empty.mc"), {}, 0);
  const int32_t iBefore = XMenu::rMenuList().Size();
  MenuFileRead(sPath("empty.mc"));
  EXPECT_EQ(XMenu::rMenuList().Size(), iBefore);

  // A count the file cannot hold is refused before anything is read.
  MenuFileWrite(sPath("huge.mc"), {}, 0x7FFFFFFF);
  FileName file;
  file.Set(sPath("huge.mc").c_str());
  kalvtest::ExpectProgramException([&] { XMenu::FileRead(file); }, EXC_FILE);
  EXPECT_EQ(XMenu::rMenuList().Size(), iBefore);
}

// A pane owns its title: a stored title that names another pane's title is
// refused, and what the read made is freed.
TEST_F(XMenuTest, PaneTitleSharedWithAnotherPaneIsRefused) {
  const int32_t iLabels = XMenLabel::ClassObj()->i4Instances();
  const int32_t iPanes = XMenPane::ClassObj()->i4Instances();
  std::string s;
  {
    XArray arr(2);
    XMenPane p1("one", new XMenLabel("title"));
    XMenPane p2("two", nullptr);
    arr.AtPutRaw(0, &p1);
    arr.AtPutRaw(1, &p2);
    XBMStream out;
    out.StoreObject(&arr);
    s.assign(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  }
  // The second pane's title (the last record, nil) becomes a reference to
  // the first pane's title: object 3 (array 1, pane 2, title 3).
  const std::string sNilRef("\0\0\0\3\0\0\0\0", 8);
  ASSERT_EQ(s.substr(s.size() - 8), sNilRef);
  s.replace(s.size() - 4, 4, std::string("\0\0\0\3", 4));
  XBMStream in;
  in.SetData(s.data(), static_cast<uint32_t>(s.size()));
  const kalvtest::StackEntry e = kalvtest::ExpectFileError([&] { in.ReadObj(XArray::ClassObj()); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("is shared where the reader owns its object"), std::string::npos) << e.sText;
  EXPECT_EQ(XMenLabel::ClassObj()->i4Instances(), iLabels);
  EXPECT_EQ(XMenPane::ClassObj()->i4Instances(), iPanes);
}

TEST_F(XMenuTest, TraversalOrders) {
  XMenu* pMenu = pMenuBuild("order");
  vMenus.push_back(pMenu);
  Recorder deep(pMenu);
  EXPECT_EQ(deep.iTraverse(pPaneOf(pMenu, "top"), nullptr, true), 0);
  EXPECT_EQ(deep.vLines, kDeep);
  EXPECT_EQ(deep.iDepth(), -1);

  Recorder breadth(pMenu);
  EXPECT_EQ(breadth.iTraverseByName("top", nullptr, false), 0);
  EXPECT_EQ(breadth.vLines, kBreadth);
  EXPECT_EQ(breadth.iDepth(), -1);

  Recorder none(pMenu);
  EXPECT_EQ(none.iTraverseByName("nope", nullptr, true), 2);
  EXPECT_TRUE(none.vLines.empty());
  Recorder noMenu(nullptr);
  EXPECT_EQ(noMenu.iTraverseByName("top", nullptr, true), 2);
}

TEST_F(XMenuTest, VisitorResultsStopAPaneOrEverything) {
  XMenu* pMenu = pMenuBuild("stop");
  vMenus.push_back(pMenu);

  // 1 from a command of the linked pane: the rest of that pane and its end
  // are skipped; the parent goes on.
  Recorder one(pMenu);
  one.sStopAt = "S1";
  one.iStopWith = 1;
  EXPECT_EQ(one.iTraverseByName("top", nullptr, true), 0);
  EXPECT_EQ(one.vLines, (std::vector<std::string>{"begin top 0", "sep", "label L", "link top->sub sub",
                                                   "begin sub 1", "cmd S1", "cmd C", "end top"}));
  EXPECT_EQ(one.iDepth(), -1);

  // 2 ends the whole traversal, and the depth is back at -1.
  Recorder two(pMenu);
  two.sStopAt = "S1";
  two.iStopWith = 2;
  EXPECT_EQ(two.iTraverseByName("top", nullptr, true), 2);
  EXPECT_EQ(two.vLines.back(), "cmd S1");
  EXPECT_EQ(two.iDepth(), -1);

  // 1 in the top pane itself: the pane ends without its iPaneEnd.
  Recorder top(pMenu);
  top.sStopAt = "C";
  top.iStopWith = 1;
  EXPECT_EQ(top.iTraverseByName("top", nullptr, false), 1);
  EXPECT_EQ(top.vLines.back(), "cmd C");
}

TEST_F(XMenuTest, LinksBackToAVisitedPaneAreNotFollowed) {
  XMenu* pMenu = new XMenu("loop");
  vMenus.push_back(pMenu);
  auto* pA = new XMenPane("a", nullptr);
  pA->ItemAdd(new XMenLink("self", "a"));
  pA->ItemAdd(new XMenCommand("X", ".x", true, 0));
  ASSERT_TRUE(pMenu->PaneAdd(pA));
  for (bool bDeep : {true, false}) {
    Recorder rec(pMenu);
    EXPECT_EQ(rec.iTraverseByName("a", nullptr, bDeep), 0);
    EXPECT_EQ(rec.vLines.front(), "begin a 0");
    EXPECT_EQ(rec.vLines.back(), "end a");
  }
}

TEST_F(XMenuTest, Mnemonics) {
  struct Case {
    const char* pcLabel;
    int iIndex;
    const char* pcPlain;
  };
  const Case aCases[] = {{"Fi~le", 2, "File"}, {"~Open", 0, "Open"}, {"a~b~c", 1, "ab~c"}, {"Plain", -1, "Plain"},
                         {"End~", 3, "End"}, {"", -1, ""}};
  for (const Case& c : aCases) {
    XMenLabel label(c.pcLabel);
    EXPECT_EQ(label.iMnemonicIndex(), c.iIndex) << c.pcLabel;
    char* pcPlain = label.pcLabelPlain();
    ASSERT_NE(pcPlain, nullptr);
    EXPECT_STREQ(pcPlain, c.pcPlain);
    MemFree(pcPlain);
  }
}

TEST_F(XMenuTest, CheckStateAndObservers) {
  XMenCommand cmd("C", ".c", true, 0);
  cmd.CheckSet(1);
  EXPECT_EQ(cmd.iCheckGet(), -1);

  XMenCheck check("K", ".k", true, 0);
  HintRecorder rec;
  check.AddDependent(&rec);
  check.CheckSet(1);
  check.CheckSet(1);
  EXPECT_EQ(check.iCheckGet(), 1);
  ASSERT_EQ(rec.vHints.size(), 1u);
  // The hint is a real object (the shared hint of kind 1), never an integer.
  ASSERT_NE(rec.vHints[0], nullptr);
  EXPECT_EQ(rec.vHints[0], XUpdatePara::pShared(1));
  EXPECT_EQ(rec.vHints[0]->iKind(), 1);
  check.RemoveDependent(&rec);

  {
    XMenuDep dep(&check);
    EXPECT_TRUE(dep.bIsDependentOf(&check));
    EXPECT_EQ(dep.pItem(), &check);
  }
  EXPECT_EQ(check.w4DependentCount(), 0u);

  // An item destroyed before its observer is forgotten by it.
  auto* pItem = new XMenCheck("T", ".t", true, 0);
  XMenuDep dep(pItem);
  delete pItem;
  EXPECT_EQ(dep.pItem(), nullptr);
}
