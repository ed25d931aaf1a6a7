// Commands and command pools: lookup by dotted name, direct execution of a
// command line with typed arguments, flag and state notifications, display
// texts, the directory listing and the recently used commands.
#include "kernel/syskernel/xobject/XCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "tests/support/TestApplic.h"

using kalvtest::KalvTest;
using kalvtest::ShownMessage;

namespace {

// Display texts: a "Cmd" key in the pool "Global" and the fallback by full
// name in the pool named after the first path segment.
MsgConst g_msgAbort("Cmdtsysabort", "Abort the action");
MSG_POOL(g_poolTop, "top");
MsgConst g_msgNewList(g_poolTop, ".top.sel.newlist", "New selection list");
MsgConst g_msgPoolSys("CmdPooltsys", "System commands");

// What the callbacks saw.
struct Call {
  std::string sCommand;
  XCommandArg::Kind eKind;
  std::vector<std::string> vWords;
  CadAction* pAction;
};
std::vector<Call> g_vCalls;

int RecordCallback(XCommand* pCommand, XCommandArg& rArg) {
  Call call{pCommand->sFullName().pcStr(), rArg.eKind(), {}, rArg.pAction()};
  for (uint32_t i = 0; i < rArg.w4WordCount(); ++i) call.vWords.emplace_back(rArg.pcWord(i));
  g_vCalls.push_back(call);
  return 0;
}
int OtherCallback(XCommand* pCommand, XCommandArg& rArg) { return RecordCallback(pCommand, rArg); }
int UnusedCallback(XCommand*, XCommandArg&) { return 0; }

// A dependent that records the hints it receives.
class HintRecorder : public XObject {
 public:
  HintRecorder() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara* pHint) override {
    vHints.push_back(pHint);
    auto* pCmd = dynamic_cast<XUpdateCmdPara*>(pHint);
    vCodes.push_back(pCmd ? pCmd->iCode() : -1);
  }
  std::vector<XUpdatePara*> vHints;
  std::vector<int> vCodes;
};

}  // namespace

// The tree of the tests, below the root (names unique to these tests):
//   .tsys: abort, exit, Dup (first), dup (second), Ctx2d
//   .top: (pool) sel: newlist
//   .top: (a second pool "TOP", found never)
//   root: rootcmd
class XCommandTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    g_vCalls.clear();
    XCommandPool::bCurrentSet(".");
    pSys = std::make_unique<XCommandPool>("tsys", nullptr);
    pTop = std::make_unique<XCommandPool>("top", nullptr);
    pSel = std::make_unique<XCommandPool>("sel", pTop.get());
    pTopDup = std::make_unique<XCommandPool>("TOP", nullptr);
    vCommands.push_back(std::make_unique<XCommand>(pSys.get(), 0, RecordCallback, "abort"));
    vCommands.push_back(std::make_unique<XCommand>(pSys.get(), XCommand::BREAK, RecordCallback, "exit"));
    vCommands.push_back(std::make_unique<XCommand>(pSys.get(), 0, RecordCallback, "Dup"));
    vCommands.push_back(std::make_unique<XCommand>(pSys.get(), 0, OtherCallback, "dup"));
    vCommands.push_back(std::make_unique<XCommand>(pSel.get(), 0, RecordCallback, "newlist"));
    vCommands.push_back(std::make_unique<XCommand>(pTopDup.get(), 0, RecordCallback, "hidden"));
    vCommands.push_back(std::make_unique<XCommand>(nullptr, 0, RecordCallback, "rootcmd"));
  }
  void TearDown() override {
    vCommands.clear();
    pTopDup.reset();
    pSel.reset();
    pTop.reset();
    pSys.reset();
    XCommandPool::bCurrentSet(".");
    KalvTest::TearDown();
  }
  XCommand* pCmd(size_t i) { return vCommands[i].get(); }

  std::unique_ptr<XCommandPool> pSys, pTop, pSel, pTopDup;
  std::vector<std::unique_ptr<XCommand>> vCommands;
};

TEST_F(XCommandTest, PathsAndNames) {
  EXPECT_EQ(pSel->sPath(), ".top.sel");
  EXPECT_EQ(XCommandPool::pRoot()->sPath(), "");
  EXPECT_EQ(pCmd(4)->sFullName(), ".top.sel.newlist");
  EXPECT_EQ(pCmd(6)->sFullName(), ".rootcmd");
  EXPECT_EQ(pSel->pParent(), pTop.get());
  EXPECT_EQ(pSys->pParent(), XCommandPool::pRoot());
}

// Lookup of commands by dotted path: case, root, current pool, duplicates,
// unknown pools and unknown commands.
TEST_F(XCommandTest, CommandLookupTable) {
  struct Case {
    const char* pcCurrent;  // pool path made current first
    const char* pcPath;
    int iExpected;          // index into vCommands, -1 for not found
  };
  const Case aCases[] = {
      {".", ".tsys.abort", 0},
      {".", "tsys.abort", 0},
      {".", "abort", -1},            // no search towards the root
      {".tsys", "abort", 0},
      {".tsys", ".tsys.abort", 0},
      {".tsys", "tsys.abort", -1},   // relative to tsys
      {".tsys", ".rootcmd", 6},
      {".tsys", "rootcmd", -1},
      {".", ".TOP.SEL.NEWLIST", 4},  // case is ignored
      {".", ".Top.Sel.NewList", 4},
      {".", ".top.sel.hidden", -1},  // "TOP" is a second pool of an equal name: never found
      {".", ".tsys.dup", 2},         // the first of two equal names wins
      {".", ".tsys.DUP", 2},
      {".", ".nopool.abort", -1},    // unknown pool
      {".", ".tsys.nosuch", -1},     // unknown command
      {".", ".tsys..abort", -1},     // empty segment
      {".", ".tsys.", -1},
      {".", "", -1},
      {".", ".", -1},
  };
  for (const Case& c : aCases) {
    ASSERT_EQ(XCommandPool::bCurrentSet(c.pcCurrent), 1) << c.pcCurrent;
    XCommand* pFound = XCommandPool::pCommandFind(c.pcPath);
    XCommand* pExpected = c.iExpected < 0 ? nullptr : pCmd(static_cast<size_t>(c.iExpected));
    EXPECT_EQ(pFound, pExpected) << "current " << c.pcCurrent << ", path '" << c.pcPath << "'";
  }
}

TEST_F(XCommandTest, CaseFoldingFollowsCodePage1252) {
  // A-grave (0xC0) and a-grave (0xE0), S-caron (0x8A) and s-caron (0x9A).
  XCommand cmd(pSys.get(), 0, RecordCallback, "\xE0\x9A");
  EXPECT_EQ(XCommandPool::pCommandFind(".tsys.\xC0\x8A"), &cmd);
  EXPECT_EQ(XCommandPool::pCommandFind(".TSYS.\xE0\x8A"), &cmd);
}

TEST_F(XCommandTest, PoolLookupAndCurrentPool) {
  EXPECT_EQ(XCommandPool::pPoolFind(".top.sel"), pSel.get());
  EXPECT_EQ(XCommandPool::pPoolFind(".TOP"), pTop.get());  // the first of "top" and "TOP"
  EXPECT_EQ(XCommandPool::pPoolFind("."), XCommandPool::pRoot());
  EXPECT_EQ(XCommandPool::pPoolFind(".nopool"), nullptr);

  ASSERT_EQ(XCommandPool::bCurrentSet(".top"), 1);
  EXPECT_EQ(XCommandPool::pCurrent(), pTop.get());
  EXPECT_EQ(XCommandPool::pPoolFind("sel"), pSel.get());
  EXPECT_EQ(XCommandPool::pCommandFind("sel.newlist"), pCmd(4));
  // An unknown pool leaves the current pool as it is.
  EXPECT_EQ(XCommandPool::bCurrentSet(".nopool"), 0);
  EXPECT_EQ(XCommandPool::pCurrent(), pTop.get());
}

TEST_F(XCommandTest, NameNormalize) {
  Strg s("TOP.Sel.NEWLIST");
  XCommand::NameNormalize(s);
  EXPECT_EQ(s, ".top.sel.newlist");
  Strg s2(".TSys.Abort");
  XCommand::NameNormalize(s2);
  EXPECT_EQ(s2, ".tsys.abort");
  EXPECT_EQ(XCommandPool::pCommandFind(s.pcStr()), pCmd(4));
}

TEST_F(XCommandTest, CommandOfCallbackSearchesDepthFirstFromTheRoot) {
  EXPECT_EQ(XCommandPool::pCommandOfCallback(OtherCallback), pCmd(3));
  EXPECT_EQ(XCommandPool::pCommandOfCallback(UnusedCallback), nullptr);
}

// A command line runs with its words as typed arguments.
TEST_F(XCommandTest, ExecuteRunsTheCallbackWithTypedWords) {
  EXPECT_EQ(XCommandPool::iExecute("  \t.tsys.exit  one\ttwo   three "), 0);
  ASSERT_EQ(g_vCalls.size(), 1u);
  EXPECT_EQ(g_vCalls[0].sCommand, ".tsys.exit");
  EXPECT_EQ(g_vCalls[0].eKind, XCommandArg::KIND_WORDS);
  EXPECT_EQ(g_vCalls[0].pAction, nullptr);
  EXPECT_EQ(g_vCalls[0].vWords, (std::vector<std::string>{"one", "two", "three"}));

  // Relative to the current pool; no arguments; many arguments past the first growth step.
  ASSERT_EQ(XCommandPool::bCurrentSet(".tsys"), 1);
  std::string sLine = "ABORT";
  for (int i = 0; i < 40; ++i) sLine += " w" + std::to_string(i);
  EXPECT_EQ(XCommandPool::iExecute(sLine.c_str()), 0);
  ASSERT_EQ(g_vCalls.size(), 2u);
  EXPECT_EQ(g_vCalls[1].sCommand, ".tsys.abort");
  ASSERT_EQ(g_vCalls[1].vWords.size(), 40u);
  EXPECT_EQ(g_vCalls[1].vWords[39], "w39");
  EXPECT_TRUE(rApp().Texts(ShownMessage::ERROR).empty());
}

TEST_F(XCommandTest, ExecuteReportsUnknownCommandsAndRefusesEmptyLines) {
  EXPECT_EQ(XCommandPool::iExecute(".tsys.nosuch arg"), 1);
  EXPECT_EQ(rApp().Texts(ShownMessage::ERROR), (std::vector<std::string>{"Unknown command: .tsys.nosuch"}));
  EXPECT_EQ(XCommandPool::iExecute("abort"), 1);  // not in the root pool
  EXPECT_EQ(rApp().Texts(ShownMessage::ERROR).size(), 2u);
  EXPECT_EQ(XCommandPool::iExecute(""), 1);
  EXPECT_EQ(XCommandPool::iExecute(" \t "), 1);
  EXPECT_EQ(XCommandPool::iExecute(nullptr), 1);
  EXPECT_EQ(rApp().Texts(ShownMessage::ERROR).size(), 2u);
  EXPECT_TRUE(g_vCalls.empty());
}

TEST_F(XCommandTest, ActionArgumentCarriesTheActionAndNoWords) {
  auto* pAction = reinterpret_cast<CadAction*>(this);  // only compared, never used
  XCommandArg arg(pAction);
  arg.WordAdd("ignored");
  pCmd(1)->iCall(arg);
  ASSERT_EQ(g_vCalls.size(), 1u);
  EXPECT_EQ(g_vCalls[0].eKind, XCommandArg::KIND_ACTION);
  EXPECT_EQ(g_vCalls[0].pAction, pAction);
  EXPECT_TRUE(g_vCalls[0].vWords.empty());
  EXPECT_EQ(arg.pcWord(0), nullptr);
}

TEST_F(XCommandTest, DisabledAndStateNotifyOnlyOnChange) {
  XCommand cmd(pSys.get(), 0, RecordCallback, "multi", nullptr, 3);
  HintRecorder rec;
  cmd.AddDependent(&rec);
  cmd.DisabledSet(true);
  cmd.DisabledSet(true);
  EXPECT_TRUE(cmd.bDisabled());
  cmd.StateSet(2);
  cmd.StateSet(2);
  cmd.StateSet(3);  // beyond the state count
  EXPECT_EQ(cmd.w4State(), 2u);
  cmd.DisabledSet(false);
  EXPECT_EQ(rec.vCodes, (std::vector<int>{2, 5, 2}));
  for (XUpdatePara* p : rec.vHints) EXPECT_EQ(p, XUpdateCmdPara::pShared());
  cmd.RemoveDependent(&rec);

  XCommand plain(pSys.get(), 0, RecordCallback, "plain");
  plain.AddDependent(&rec);
  plain.StateSet(1);  // no states
  EXPECT_EQ(plain.w4State(), 0u);
  EXPECT_EQ(rec.vCodes.size(), 3u);
  plain.RemoveDependent(&rec);
}

TEST_F(XCommandTest, FlagsAboveTheKnownBitsAreReportedButKept) {
  rApp().bErrorContinue = true;
  XCommand cmd(pSys.get(), 0x80 | XCommand::PUSH, RecordCallback, "odd");
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("unexpected flag for command 'odd'"), std::string::npos);
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XCommand");
  EXPECT_EQ(cmd.w4Flags(), 0x82u);
  EXPECT_EQ(XCommandPool::pCommandFind(".tsys.odd"), &cmd);
}

TEST_F(XCommandTest, ContextDecidesUIAndCallbackAvailability) {
  XCommand c2d(pSys.get(), XCommand::CONTEXT_2D_ONLY, RecordCallback, "c2d");
  XCommand c3d(pSys.get(), XCommand::CONTEXT_3D_ONLY, RecordCallback, "c3d");
  XCommand inactive(pSys.get(), XCommand::INACTIVE, RecordCallback, "inactive");
  XCommand::ContextSet(XCommand::CONTEXT_2D);
  EXPECT_TRUE(XCommand::bContextIs(XCommand::CONTEXT_2D));
  EXPECT_TRUE(c2d.bUIEnabled());
  EXPECT_TRUE(c2d.bContextAllows());
  EXPECT_FALSE(c3d.bUIEnabled());
  EXPECT_FALSE(c3d.bContextAllows());
  EXPECT_FALSE(inactive.bUIEnabled());
  XCommand::ContextSet(XCommand::CONTEXT_NONE);
  // Without a graphic window both marked commands stay enabled in the UI,
  // but their callbacks do nothing.
  EXPECT_TRUE(c2d.bUIEnabled());
  EXPECT_FALSE(c2d.bContextAllows());
}

TEST_F(XCommandTest, DisplayTexts) {
  EXPECT_STREQ(pCmd(0)->pcMessage(), "Abort the action");        // "Cmd" + pool + name in Global
  EXPECT_STREQ(pCmd(4)->pcMessage(), "New selection list");      // full name in the pool "top"
  EXPECT_STREQ(pCmd(1)->pcMessage(), "");                        // none: empty, never null
  EXPECT_STREQ(pSys->pcMessage(), "System commands");
  EXPECT_STREQ(pSel->pcMessage(), "");
}

TEST_F(XCommandTest, HashEqualityAndOrder) {
  XCommand a(pSys.get(), 0, RecordCallback, "Alpha");
  XCommand b(pSys.get(), 0, RecordCallback, "alpha");
  EXPECT_EQ(a.IsEqual(&b), 1);  // any two commands
  EXPECT_EQ(a.IsEqual(pSys.get()), 0);
  EXPECT_EQ(a.Compare(&b), -1);  // byte-wise: 'A' < 'a'
  EXPECT_EQ(b.Compare(&a), 1);
  EXPECT_EQ(a.Compare(&a), 0);
  EXPECT_EQ(a.Hash(), StrgHash("Alpha"));
  EXPECT_EQ(pSys->Compare(pTop.get()), 1);
}

TEST_F(XCommandTest, DestroyedPoolLeavesNoDanglingMembers) {
  auto pPool = std::make_unique<XCommandPool>("gone", nullptr);
  auto pInner = std::make_unique<XCommandPool>("inner", pPool.get());
  auto pCommand = std::make_unique<XCommand>(pPool.get(), 0, RecordCallback, "cmd");
  EXPECT_EQ(XCommandPool::pCommandFind(".gone.cmd"), pCommand.get());
  pPool.reset();
  EXPECT_EQ(XCommandPool::pPoolFind(".gone"), nullptr);
  EXPECT_EQ(pCommand->pPool(), nullptr);
  EXPECT_EQ(pInner->pParent(), nullptr);
  pCommand.reset();
  pInner.reset();
}

TEST_F(XCommandTest, RecentCommands) {
  XCommand::XRecentCommands* pRecent = XCommand::pRecentCommands();
  ASSERT_NE(pRecent, nullptr);
  EXPECT_STREQ(pRecent->pcClassName(), "XRecentCommands");
  pRecent->SizeMaxSet(0);
  pRecent->SizeMaxSet(40);
  EXPECT_EQ(pRecent->iCount(), 0);
  EXPECT_EQ(pRecent->iSizeMax(), 40);

  HintRecorder rec;
  pRecent->AddDependent(&rec);
  pRecent->Add(pCmd(0), ".tsys.abort");
  pRecent->Add(pCmd(1), ".tsys.exit  a b");
  pRecent->Add(pCmd(4), ".top.sel.newlist");
  EXPECT_EQ(rec.vHints, (std::vector<XUpdatePara*>{nullptr, nullptr, nullptr}));
  pRecent->RemoveDependent(&rec);

  EXPECT_EQ(pRecent->sLine(0), ".top.sel.newlist");
  EXPECT_EQ(pRecent->sLine(1), ".tsys.exit  a b");
  EXPECT_EQ(pRecent->sLine(5), "");
  EXPECT_EQ(pRecent->sArguments(1), "a b");
  EXPECT_EQ(pRecent->sArguments(0), "");
  EXPECT_EQ(pRecent->sArguments(9), "");
  EXPECT_EQ(pRecent->pCommand(2), pCmd(0));
  EXPECT_EQ(pRecent->pCommand(3), nullptr);

  // A command that no longer exists gives null.
  {
    XCommand temp(pSys.get(), 0, RecordCallback, "temp");
    pRecent->Add(&temp, ".tsys.temp x");
    EXPECT_EQ(pRecent->pCommand(0), &temp);
  }
  EXPECT_EQ(pRecent->pCommand(0), nullptr);

  // The limit drops the oldest entries.
  for (int i = 0; i < 40; ++i) pRecent->Add(pCmd(0), ("line " + std::to_string(i)).c_str());
  EXPECT_EQ(pRecent->iCount(), 40);
  EXPECT_EQ(pRecent->sLine(0), "line 39");
  EXPECT_EQ(pRecent->sLine(39), "line 0");
  pRecent->SizeMaxSet(2);
  EXPECT_EQ(pRecent->iCount(), 2);
  EXPECT_EQ(pRecent->sLine(1), "line 38");
  pRecent->SizeMaxSet(0);
  pRecent->SizeMaxSet(40);
}
