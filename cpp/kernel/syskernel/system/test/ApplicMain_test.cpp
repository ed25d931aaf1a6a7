// The main entry: the argument list, the kernel's switches, the directory
// set-up and the exit codes of Applic::_main.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/IniFile.h"
#include "kernel/syskernel/system/MemoryReserve.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "tests/support/TestApplic.h"

using kalvtest::CaptureLogHandler;
using kalvtest::ProcessEndCalled;
using kalvtest::ProcessEndExpected;

namespace {

std::vector<std::string> Items(const Applic::Args& r) {
  std::vector<std::string> v;
  for (int32_t i = 0; i < r.iCount(); ++i) v.emplace_back(r.ppcItems()[i]);
  return v;
}

// Makes the global argument list from texts.
void ArgsSet(const std::vector<std::string>& v) {
  std::vector<const char*> vpc;
  for (const std::string& s : v) vpc.push_back(s.c_str());
  vpc.push_back(nullptr);
  delete ApplicArgsExchange(new Applic::Args(static_cast<int>(v.size()), vpc.data()));
}

class ApplicMainTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    kalvtest::KalvTest::SetUp();
    _programFile = Applic::rProgramFile();
    _dirData = Applic::rDirData();
    Logger& rLogger = Logger::rGetLogger("XVexel.Kernel.SysKernel.System");
    rLogger.eSetLevel(LOG_FINE);
    rLogger.AddHandler(&_capture);
  }
  void TearDown() override {
    Logger::rGetLogger("XVexel.Kernel.SysKernel.System").RemoveHandler(&_capture);
    delete ApplicArgsExchange(nullptr);
    ApplicationIniFileNameSet(nullptr);
    Applic::rProgramFile() = _programFile;
    Applic::rDirData() = _dirData;
    kalvtest::KalvTest::TearDown();
  }
  bool bTraced(const std::string& sLine) const {
    for (const std::string& s : _capture.Lines()) {
      if (s == sLine) return true;
    }
    return false;
  }
  // The program path of a directory of the test, with the trailing '/'.
  std::string Dir(const std::string& sName) const {
    return platform::os::ProgramPathText(sName.empty() ? sTempDir() : sPath(sName)) + "/";
  }
  void AppIni(const std::string& sText) {
    kalvtest::FileWrite(sPath("app.ini"), sText);
    ApplicationIniFileNameSet(platform::os::ProgramPathText(sPath("app.ini")).c_str());
  }

  CaptureLogHandler _capture;
  FileName _programFile;
  FileName _dirData;
};

// ---------------------------------------------------------------------------
// The argument list

TEST_F(ApplicMainTest, QuotesAreStrippedFromCopies) {
  const char* const apc[] = {"prog", "\"a b\"", "'x'", "'", "\"", "'mixed\"",
                             "-HOME:'sub dir'", "-X:\"n\"='v'", "-Y:n='v\"", "-Z", "-W:'n'x", "'-Q:x'",
                             "-V='x'", nullptr};
  const Applic::Args args(13, apc);
  EXPECT_EQ(Items(args), (std::vector<std::string>{"prog", "a b", "x", "'", "\"", "'mixed\"", "-HOME:sub dir",
                                                   "-X:n=v", "-Y:n='v\"", "-Z", "-W:'n'x", "-Q:x", "-V='x'"}));
  EXPECT_STREQ(apc[1], "\"a b\"");  // the program's own texts stay
  EXPECT_EQ(args.ppcItems()[13], nullptr);
}

TEST_F(ApplicMainTest, OptionScan) {
  struct Case {
    const char* pc;
    bool bOption;
    char cSign, cId;
    const char *pcId, *pcName, *pcValue;  // null: absent
  };
  const Case aCases[] = {
      {"-HOME:D:\\work", true, '-', 0, "HOME", "D:\\work", nullptr},
      {"-D:trace=3", true, '-', 'D', "D", "trace", "3"},
      {"+a:b=c=d", true, '+', 'a', "a", "b", "c=d"},
      {"-X:=5", true, '-', 'X', "X", nullptr, nullptr},  // no name, so no value
      {"-N:n=", true, '-', 'N', "N", "n", nullptr},
      {"-ab", true, '-', 0, "ab", nullptr, nullptr},
      {"+", true, '+', 0, nullptr, nullptr, nullptr},
      {"-:n=v", true, '-', 0, nullptr, nullptr, nullptr},  // empty ID: the sign only
      {"file", false, 0, 0, nullptr, nullptr, nullptr},
      {"", false, 0, 0, nullptr, nullptr, nullptr},
  };
  const auto Text = [](const char* pc) { return pc ? std::string(pc) : std::string("<null>"); };
  Applic::Option option;
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pc);
    Applic::Option* p = option.Scan(c.pc);
    EXPECT_EQ(p != nullptr, c.bOption);
    EXPECT_EQ(option._cSign, c.cSign);
    EXPECT_EQ(option._cId, c.cId);
    EXPECT_EQ(Text(option._pID), Text(c.pcId));
    EXPECT_EQ(Text(option._pName), Text(c.pcName));
    EXPECT_EQ(Text(option._pValue), Text(c.pcValue));
  }
  EXPECT_TRUE(bTraced("Applic::Option::Scan : pc = '-D:trace=3'"));
}

TEST_F(ApplicMainTest, OptionCopiesOwnTheirTexts) {
  Applic::Option* pOriginal = new Applic::Option;
  pOriginal->Scan("-D:name=value");
  const Applic::Option copy(*pOriginal);
  delete pOriginal;
  EXPECT_STREQ(copy._pID, "D");
  EXPECT_STREQ(copy._pName, "name");
  EXPECT_STREQ(copy._pValue, "value");
  Applic::Option assigned;
  assigned = copy;
  EXPECT_NE(assigned._pName, copy._pName);
  EXPECT_STREQ(assigned._pName, "name");
}

TEST_F(ApplicMainTest, WalkingOptionsAndArguments) {
  const char* const apc[] = {"prog", "a", "-o1", "b", "--", "-o2", "c"};
  Applic::Args args(7, apc);
  args.OptionFirst();
  ASSERT_NE(args.pOptionCurrent(), nullptr);
  EXPECT_STREQ(args.rOption()._pID, "o1");
  args.OptionNext();  // past b and the end marker: no option is left
  EXPECT_TRUE(args.bEndOfOptions());
  EXPECT_EQ(args.pOptionCurrent(), nullptr);
  EXPECT_EQ(args.iIndex(), 7);

  std::vector<std::string> vPlain;
  for (args.ArgFirst(); const char* pc = args.pcArgCurrent(); args.ArgNext()) vPlain.emplace_back(pc);
  EXPECT_EQ(vPlain, (std::vector<std::string>{"a", "b", "-o2", "c"}));  // after the marker all is plain

  // An end marker first: no options; the first plain argument is behind it.
  const char* const apcMarker[] = {"prog", "--x", "-o", "y"};
  Applic::Args marker(4, apcMarker);
  marker.OptionFirst();
  EXPECT_EQ(marker.pOptionCurrent(), nullptr);
  marker.ArgFirst();
  EXPECT_STREQ(marker.pcArgCurrent(), "-o");
  // pcArgCurrent on the marker itself gives the entry behind it.
  marker.SetIndex(1);
  marker.SetEndOfOptions(false);
  EXPECT_STREQ(marker.pcArgCurrent(), "-o");
  EXPECT_TRUE(marker.bEndOfOptions());
  const char* const apcLast[] = {"prog", "--"};
  Applic::Args last(2, apcLast);
  last.SetIndex(1);
  EXPECT_EQ(last.pcArgCurrent(), nullptr);
  // pOptionCurrent on the marker sets the flag and moves past it.
  marker.SetIndex(1);
  marker.SetEndOfOptions(false);
  EXPECT_EQ(marker.pOptionCurrent(), nullptr);
  EXPECT_EQ(marker.iIndex(), 2);
  EXPECT_TRUE(marker.bEndOfOptions());
}

TEST_F(ApplicMainTest, RemoveAndCopy) {
  ArgsSet({"prog", "-a", "b", "-c"});
  Applic::Args* pCopy = Applic::pArgsCopy();
  ASSERT_NE(pCopy, nullptr);
  pCopy->OptionFirst();
  pCopy->Remove();
  EXPECT_EQ(Items(*pCopy), (std::vector<std::string>{"prog", "b", "-c"}));
  EXPECT_EQ(pCopy->ppcItems()[3], nullptr);
  EXPECT_EQ(pCopy->pOptionCurrent(), nullptr);  // the plain b took its place
  // The global list keeps its entries.
  EXPECT_EQ(Items(*Applic::pArgs()), (std::vector<std::string>{"prog", "-a", "b", "-c"}));
  EXPECT_EQ(pCopy->ppcItems()[1], Applic::pArgs()->ppcItems()[2]);  // the texts are shared
  delete pCopy;
  EXPECT_STREQ(Applic::pArgs()->ppcItems()[2], "b");
  pCopy = nullptr;
  delete ApplicArgsExchange(nullptr);
  EXPECT_EQ(Applic::pArgsCopy(), nullptr);
}

// ---------------------------------------------------------------------------
// The kernel's switches

TEST_F(ApplicMainTest, KernelSwitches) {
  struct Case {
    std::vector<std::string> vArgs;
    bool bEnd;
    std::vector<std::string> vLeft;
  };
  const Case aCases[] = {
      {{"prog", "-D"}, true, {"prog"}},
      {{"prog", "-D:x"}, false, {"prog"}},
      {{"prog", "-D:y=5", "-D:z=abc"}, false, {"prog"}},
      {{"prog", "-d"}, false, {"prog", "-d"}},      // exactly 'D'
      {{"prog", "-DD"}, false, {"prog", "-DD"}},
      {{"prog", "-msg", "-ctb"}, false, {"prog", "-msg", "-ctb"}},  // case-sensitive
      {{"prog", "file.mod", "-D"}, false, {"prog", "file.mod", "-D"}},  // behind a plain argument
      {{"prog", "-X", "-D", "y"}, true, {"prog", "-X", "y"}},
      {{"prog", "--", "-D"}, false, {"prog", "--", "-D"}},
      {{"prog", "-", "+D"}, true, {"prog", "-"}},  // a lone sign stays; '+' is a sign too
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.vArgs.back());
    ArgsSet(c.vArgs);
    EXPECT_EQ(Applic::ScanArgList(), c.bEnd);
    EXPECT_EQ(Items(*Applic::pArgs()), c.vLeft);
  }
  EXPECT_TRUE(bTraced("Debug Flag 'x' set to 32767"));
  EXPECT_TRUE(bTraced("Debug Flag 'y' set to 5"));
  EXPECT_TRUE(bTraced("Debug Flag 'z' set to 0"));
  EXPECT_TRUE(bTraced("Method 'Applic::ScanArgList()' called"));
  EXPECT_TRUE(bTraced("returning from Method 'Applic::ScanArgList()'"));
}

TEST_F(ApplicMainTest, MessageAndCharacterTableSwitchesWriteTheirFiles) {
  ArgsSet({"prog", "-Msg"});
  EXPECT_TRUE(Applic::ScanArgList());
  EXPECT_TRUE(std::filesystem::exists(sPath("Global.ori")));  // into the current directory
  EXPECT_TRUE(std::filesystem::exists(sPath("UI.ori")));
  EXPECT_TRUE(bTraced("Message Write"));

  // The character tables are written beside the program.
  Applic::rProgramFile().Set((Dir("") + "prog").c_str());
  ArgsSet({"prog", "-CTB"});
  EXPECT_TRUE(Applic::ScanArgList());
  EXPECT_TRUE(std::filesystem::exists(sPath("ISO_IBM.CTB")));
  EXPECT_TRUE(bTraced("Write Character Table"));
  EXPECT_EQ(Items(*Applic::pArgs()), (std::vector<std::string>{"prog"}));
}

// ---------------------------------------------------------------------------
// PathInit

TEST_F(ApplicMainTest, PathInitWithoutSwitches) {
  FileName program, data, home;
  EXPECT_EQ(rApp().Applic::PathInit(program, data, home), 0);
  EXPECT_EQ(std::string(program.pcFullPath()), platform::os::ProgramPathText(platform::os::ProgramPath()));
  EXPECT_STREQ(data.pcDirPath(true), program.pcDirPath(true));
  EXPECT_EQ(std::string(home.pcDirPath(true)), Dir(""));
  EXPECT_TRUE(bTraced("  rDirHome : " + Dir("") + " <OK>"));
  EXPECT_TRUE(bTraced("  sDirCwd  : " + Dir("") + "\n"));
}

TEST_F(ApplicMainTest, HomeAndDataSwitches) {
  std::filesystem::create_directories(sPath("sub/deeper"));
  std::filesystem::create_directories(sPath("abs"));
  struct Case {
    std::vector<std::string> vArgs;
    int iResult;
    std::string sHome;  // empty: the current directory
    std::vector<std::string> vLeft;
  };
  const Case aCases[] = {
      {{"prog", "-HOME:sub"}, 0, Dir("sub"), {"prog"}},
      {{"prog", "-HOME:sub", "-HOME:deeper"}, 0, Dir("sub/deeper"), {"prog"}},  // relative to the former home
      {{"prog", "-home:'sub'"}, 0, Dir("sub"), {"prog"}},  // the ID in any case; quotes gone
      {{"prog", "-HOME:" + Dir("abs")}, 0, Dir("abs"), {"prog"}},
      {{"prog", "-HOME:missing"}, 1, "", {"prog"}},
      {{"prog", "-HOME"}, 1, "", {"prog"}},
      {{"prog", "-HOME:sub", "file.mod", "-DATA:" + Dir("abs")}, 0, Dir("sub"),
       {"prog", "file.mod", "-DATA:" + Dir("abs")}},  // the walk stops at the plain argument
      {{"prog", "-X", "-HOME:sub", "--", "-DATA:none"}, 0, Dir("sub"), {"prog", "-X", "--", "-DATA:none"}},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.vArgs[1]);
    ArgsSet(c.vArgs);
    FileName program, data, home;
    EXPECT_EQ(rApp().Applic::PathInit(program, data, home), c.iResult);
    if (c.iResult == 0) {
      EXPECT_EQ(std::string(home.pcDirPath(true)), c.sHome.empty() ? Dir("") : c.sHome);
    }
    EXPECT_EQ(Items(*Applic::pArgs()), c.vLeft);
  }
  EXPECT_TRUE(bTraced("  _pID    : HOME"));
  EXPECT_TRUE(bTraced("  _pValue : <NULL>"));
  EXPECT_TRUE(bTraced("  _cId    :  "));

  // Both switches before a plain argument; a relative data directory is taken
  // relative to the program's directory.
  ArgsSet({"prog", "-HOME:" + Dir("abs"), "-DATA:..", "file.mod"});
  FileName program, data, home;
  EXPECT_EQ(rApp().Applic::PathInit(program, data, home), 0);
  EXPECT_EQ(std::string(home.pcDirPath(true)), Dir("abs"));
  FileName parent;
  parent.Set("..", &program, true);
  EXPECT_STREQ(data.pcDirPath(true), parent.pcDirPath(true));
  EXPECT_EQ(Items(*Applic::pArgs()), (std::vector<std::string>{"prog", "file.mod"}));
}

TEST_F(ApplicMainTest, DirectoriesFromTheApplicationIniFile) {
  std::filesystem::create_directories(sPath("data"));
  std::filesystem::create_directories(sPath("user"));
  AppIni("[Program]\nDefaultDataDir=" + Dir("data") + "\nDefaultUserDir=" + Dir("user") + "\n");
  FileName program, data, home;
  EXPECT_EQ(rApp().Applic::PathInit(program, data, home), 0);
  EXPECT_EQ(std::string(data.pcDirPath(true)), Dir("data"));
  EXPECT_EQ(std::string(home.pcDirPath(true)), Dir(""));  // started elsewhere than the root

  // Started in the root directory: the default user directory becomes the
  // current and the home directory.
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(rApp().Applic::PathInit(program, data, home), 0);
  EXPECT_EQ(std::string(home.pcDirPath(true)), Dir("user"));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(sPath("user")));

  // A default that names no directory changes nothing.
  AppIni("[Program]\nDefaultDataDir=" + Dir("none") + "\n");
  EXPECT_EQ(rApp().Applic::PathInit(program, data, home), 0);
  EXPECT_STREQ(data.pcDirPath(true), program.pcDirPath(true));
}

// ---------------------------------------------------------------------------
// Applic::_main

// An application whose Main does what the test asks.
class MainApplic : public Applic {
 public:
  enum Action { NOTHING, RUNNING, THROW_PROGRAM, THROW_STD, THROW_BAD_ALLOC, THROW_TEXT };

  MainApplic() : Applic((ApplicClassFlagSet(1), nullptr), ApplicVersion(1, 0)) {}
  // Made without a name, so a name it has is the one the main entry made for
  // the run (which a program keeps to its end).
  ~MainApplic() override { delete[] pcApplicName(); }

  void Main(XINT2 argc, const XCHAR** argv) override {
    for (int i = 0; i < argc; ++i) vMainArgs.emplace_back(argv[i]);
    eStateInMain = eApplicRunState();
    MemoryReserveSizes(nReserveInMain, nLastInMain);
    switch (eAction) {
      case NOTHING: break;
      case RUNNING: ApplicRunStateSet(Running); break;
      case THROW_PROGRAM: RaiseFileException(FILE_ERR_OPEN);
      case THROW_STD: throw std::runtime_error("thrown by Main");
      case THROW_BAD_ALLOC: throw std::bad_alloc();
      case THROW_TEXT: throw "text thrown by Main";
    }
  }
  void Start() override {}
  void CleanUp(XINT2 iStatus) override { vCleanUps.push_back(iStatus); }
  bool bCanExit() override { return bCanExitAnswer; }
  int MessageShow(int, int, const char*, int, int) override { return 0; }
  int InfoShow(const char*, int, void*) override { return 0; }
  int WarningShow(const char*, int, void*) override { return 0; }
  int ErrorShow(const char*, int, void*) override { return 0; }
  int QuestionShow(const char*, const char*, const char*, const char*, const char*, int, int,
                   const char*) override {
    return 0;
  }
  int AskShow(int, int, const char*) override { return 0; }
  int MsgStackShow(MsgStack* pList) override {
    vShownStacks.push_back(kalvtest::StackEntries(pList));
    return 0;
  }
  int CommandExecute(const char*, int) override { return 0; }
  void Reserved3(void**) override {}

  Action eAction = NOTHING;
  bool bCanExitAnswer = true;
  std::vector<std::string> vMainArgs;
  ApplicRunState eStateInMain = NotStarted;
  size_t nReserveInMain = 0, nLastInMain = 0;
  std::vector<int> vCleanUps;
  std::vector<std::vector<kalvtest::StackEntry>> vShownStacks;
};

// Runs _main with a MainApplic as the global application.
struct MainRun {
  int iResult = -1;
  bool bEnded = false;  // the process end was called
  int iEndStatus = -1;
};

MainRun RunMain(MainApplic& rApp, std::vector<std::string> vArgs) {
  (void)rApp;
  std::vector<const char*> vpc;
  for (const std::string& s : vArgs) vpc.push_back(s.c_str());
  vpc.push_back(nullptr);
  MainRun run;
  ProcessEndExpected expected;
  try {
    run.iResult = Applic::_main(static_cast<XINT2>(vArgs.size()), vpc.data());
  } catch (const ProcessEndCalled& r) {
    run.bEnded = true;
    run.iEndStatus = r.iStatus;
  }
  return run;
}

class ApplicMainEntryTest : public ApplicMainTest {
 protected:
  void SetUp() override {
    ApplicMainTest::SetUp();
    ApplicInstanceExchange(nullptr);
    _pApp = new MainApplic;
  }
  void TearDown() override {
    delete _pApp;
    ApplicMainTest::TearDown();
  }
  MainApplic& rMain() { return *_pApp; }

  MainApplic* _pApp = nullptr;
};

TEST_F(ApplicMainEntryTest, StartUpInOrder) {
  std::filesystem::create_directories(sPath("sub"));
  AppIni("[MemoryManager]\nMemory=1\n");
  const MainRun run = RunMain(rMain(), {"prog", "-D:x", "-HOME:sub", "file.mod", "-DATA:y"});
  // Main returned before the application reached Running: Exit ends at once.
  EXPECT_TRUE(run.bEnded);
  EXPECT_EQ(run.iEndStatus, 0);
  EXPECT_TRUE(rMain().vCleanUps.empty());
  // Main sees what nobody handled, with the reserve installed.
  EXPECT_EQ(rMain().vMainArgs, (std::vector<std::string>{"prog", "file.mod", "-DATA:y"}));
  EXPECT_EQ(rMain().eStateInMain, Starting);
  EXPECT_EQ(rMain().nReserveInMain, 1024000u);
  EXPECT_EQ(rMain().nLastInMain, 2048000u);
  size_t nLarge = 1, nLast = 1;
  MemoryReserveSizes(nLarge, nLast);
  EXPECT_EQ(nLarge + nLast, 0u);
  // The directories and the application's name.
  EXPECT_EQ(std::string(Applic::rDirHome().pcDirPath(true)), Dir("sub"));
  ASSERT_NE(rMain().pcApplicName(), nullptr);
  EXPECT_STREQ(rMain().pcApplicName(), Applic::rProgramFile().pcNameUpper());
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  EXPECT_TRUE(bTraced("Method 'Applic::_main(XINT2,const XCHAR**)' called"));
}

TEST_F(ApplicMainEntryTest, ExitCodes) {
  struct Case {
    const char* pcName;
    std::vector<std::string> vArgs;
    MainApplic::Action eAction;
    bool bCanExit;
    int iResult;      // -1: the process end was called
    int iEndStatus;   // with iResult -1
    bool bMainCalled;
    size_t nShown;    // message lists shown
  };
  const Case aCases[] = {
      {"D ends the run", {"prog", "-D"}, MainApplic::RUNNING, true, 0, 0, false, 0},
      {"Msg ends the run", {"prog", "-Msg"}, MainApplic::RUNNING, true, 0, 0, false, 0},
      {"unusable home", {"prog", "-HOME:missing"}, MainApplic::RUNNING, true, 17, 0, false, 0},
      {"exit refused", {"prog"}, MainApplic::RUNNING, false, 1, 0, true, 0},
      {"orderly exit", {"prog"}, MainApplic::RUNNING, true, -1, 0, true, 0},
      {"program exception", {"prog"}, MainApplic::THROW_PROGRAM, true, 1, 0, true, 1},
      {"standard exception", {"prog"}, MainApplic::THROW_STD, true, 1, 0, true, 1},
      {"no memory", {"prog"}, MainApplic::THROW_BAD_ALLOC, true, 1, 0, true, 1},
      {"thrown text", {"prog"}, MainApplic::THROW_TEXT, true, 1, 0, true, 1},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    rMain().vMainArgs.clear();
    rMain().vCleanUps.clear();
    rMain().vShownStacks.clear();
    rMsgStack().Clear();
    rMain().eAction = c.eAction;
    rMain().bCanExitAnswer = c.bCanExit;
    const MainRun run = RunMain(rMain(), c.vArgs);
    if (c.iResult >= 0) {
      EXPECT_FALSE(run.bEnded);
      EXPECT_EQ(run.iResult, c.iResult);
    } else {
      EXPECT_TRUE(run.bEnded);
      EXPECT_EQ(run.iEndStatus, c.iEndStatus);
      EXPECT_EQ(rMain().vCleanUps, (std::vector<int>{c.iEndStatus}));
    }
    EXPECT_EQ(!rMain().vMainArgs.empty(), c.bMainCalled);
    EXPECT_EQ(rMain().vShownStacks.size(), c.nShown);
    if (!c.bCanExit) {
      EXPECT_TRUE(rMain().vCleanUps.empty());
    }
  }
}

TEST_F(ApplicMainEntryTest, ForeignExceptionsReachTheMessageStack) {
  const struct {
    MainApplic::Action eAction;
    std::string sText;
  } aCases[] = {
      {MainApplic::THROW_STD, "thrown by Main"},
      {MainApplic::THROW_TEXT, "text thrown by Main"},
      {MainApplic::THROW_BAD_ALLOC, ErrExceptionMemory.pcMsg()},
      {MainApplic::THROW_PROGRAM, ErrExceptionFile.pcMsg()},
  };
  for (const auto& c : aCases) {
    rMain().vShownStacks.clear();
    rMsgStack().Clear();
    rMain().eAction = c.eAction;
    EXPECT_EQ(RunMain(rMain(), {"prog"}).iResult, 1);
    ASSERT_EQ(rMain().vShownStacks.size(), 1u);
    ASSERT_FALSE(rMain().vShownStacks[0].empty());
    EXPECT_EQ(rMain().vShownStacks[0].back().sText, c.sText);
  }
}

TEST_F(ApplicMainEntryTest, WithoutApplicationEndsWith13) {
  MainApplic* pApp = _pApp;
  ApplicInstanceExchange(nullptr);
  EXPECT_EQ(RunMain(*pApp, {"prog"}).iResult, 13);
  EXPECT_TRUE(pApp->vMainArgs.empty());
  ApplicInstanceExchange(pApp);
}

using ApplicMainEntryDeathTest = ApplicMainEntryTest;

// The results of _main as exit codes of a real process.
TEST_F(ApplicMainEntryDeathTest, ProcessExitCodes) {
  const auto Run = [this](std::vector<std::string> vArgs, MainApplic::Action eAction, bool bCanExit) {
    rMain().eAction = eAction;
    rMain().bCanExitAnswer = bCanExit;
    std::vector<const char*> vpc;
    for (const std::string& s : vArgs) vpc.push_back(s.c_str());
    vpc.push_back(nullptr);
    std::exit(Applic::_main(static_cast<XINT2>(vArgs.size()), vpc.data()));
  };
  EXPECT_EXIT(Run({"prog", "-D"}, MainApplic::RUNNING, true), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(Run({"prog", "-HOME:missing"}, MainApplic::RUNNING, true), ::testing::ExitedWithCode(17), "");
  EXPECT_EXIT(Run({"prog"}, MainApplic::RUNNING, false), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(Run({"prog"}, MainApplic::THROW_PROGRAM, true), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(Run({"prog"}, MainApplic::RUNNING, true), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        ApplicInstanceExchange(nullptr);
        Run({"prog"}, MainApplic::RUNNING, true);
      },
      ::testing::ExitedWithCode(13), "global instance of class 'Applic' missing");
}

}  // namespace
