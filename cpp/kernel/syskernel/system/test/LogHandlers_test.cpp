// Log handlers: file handlers with their patterns and headers, message-box
// and debugger-output handlers, the shared handlers.
#include "kernel/syskernel/system/LogHandlers.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "kernel/syskernel/system/FileSys.h"
#include "kernel/syskernel/system/LogConfig.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "tests/support/TestApplic.h"

using kalvtest::CaptureLogHandler;
using kalvtest::ShownMessage;
using Lines = std::vector<std::string>;

namespace {

Lines FileLines(const std::string& sPath) {
  Lines v;
  std::ifstream is(sPath, std::ios::binary);
  for (std::string s; std::getline(is, s);) v.push_back(s);
  return v;
}

const std::regex& rFirstHeaderLine() {
  static const std::regex re(R"(Logging started \d\d\.\d\d\.\d{4} \d\d:\d\d\.\d\d)");
  return re;
}

class LogHandlersTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    LogConfig::Clear();
    Logger::rRoot().AddHandler(&root);
  }
  void TearDown() override {
    if (root.pLogger()) root.pLogger()->RemoveHandler(&root);
    LogConfig::Clear();
    KalvTest::TearDown();
  }
  Lines Messages(LogLevel eLevel) const {
    Lines v;
    for (const auto& r : root.vRecords)
      if (r.eLevel == eLevel) v.push_back(r.sText);
    return v;
  }
  // The home directory as the handlers see it (program form, trailing '/').
  static std::string Home() { return Applic::rDirHome().pcDirPath(true); }
  std::string HomeFile(const char* pcName) const { return sPath(pcName); }

  CaptureLogHandler root;
};

TEST_F(LogHandlersTest, PatternsExpandTheirSpecialCharacters) {
  const std::string sProgram = platform::os::ProgramPathText(platform::os::ProgramPath());
  const std::string sProgramDir = sProgram.substr(0, sProgram.find_last_of('/') + 1);
  struct Case {
    const char* pcPattern;
    std::string sExpanded;
    const char* pcSevere;
  };
  const Case aCases[] = {
      {"%h/journal", Home() + "/journal", nullptr},
      {"%pname", sProgramDir + "name", nullptr},
      {"%tx", std::string(rSystemInfo().rTempDir.pcDirPath(true)) + "x", nullptr},
      {"100%%", "100%", nullptr},
      {"a%xb", "a%xb", "LogHandler::sReplaceSpecialCharacter: illegal case character x"},
      {"ab%", "ab%", "LogHandler::sReplaceSpecialCharacter: illegal case character "},
      {"dir\\name", "dir\\name", nullptr},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcPattern);
    root.vRecords.clear();
    EXPECT_EQ(std::string(LogHandler::sReplaceSpecialCharacter(c.pcPattern).pcStr()), c.sExpanded);
    EXPECT_EQ(Messages(LOG_SEVERE), c.pcSevere ? Lines{c.pcSevere} : Lines{});
  }
}

TEST_F(LogHandlersTest, HomeBeforeTheStartIsTheDefaultUserDirectory) {
  ApplicRunStateSet(NotStarted);
  const Strg s = LogHandler::sReplaceSpecialCharacter("%hx");
  ApplicRunStateSet(Starting);
  // The test program has no application ini file: the value is empty.
  EXPECT_STREQ(s.pcStr(), "x");
  EXPECT_EQ(Messages(LOG_WARNING), (Lines{"LogHandler::sReplaceSpecialCharacter: using default user dir "}));
}

TEST_F(LogHandlersTest, HeaderNamesTheApplicationOnceItHasStarted) {
  const std::string sStarted(LogHandler::sLogHeader().pcStr());
  const size_t wEnd = sStarted.find('\n');
  ASSERT_NE(wEnd, std::string::npos);
  EXPECT_TRUE(std::regex_match(sStarted.substr(0, wEnd), rFirstHeaderLine())) << sStarted;
  EXPECT_EQ(sStarted.substr(wEnd + 1), "KALVTEST 1.0 (7830.205)\n");

  ApplicRunStateSet(NotStarted);
  const std::string sEarly(LogHandler::sLogHeader().pcStr());
  ApplicRunStateSet(Starting);
  EXPECT_EQ(sEarly.find('\n'), sEarly.size() - 1) << sEarly;
}

TEST_F(LogHandlersTest, ConfiguredJournalGoesToItsPatternFileAfterTheHeader) {
  // The journal of the configuration example: the event journal into
  // journal.log of the home directory.
  const std::string sConfig = sPath("Logger.config");
  std::ofstream(sConfig) << "LogStreams.Event.level = FINE\n"
                            "LogStreams.Event.handler = FileHandler\n"
                            "LogStreams.Event.FileHandler.pattern = %h/journal\n"
                            "LogStreams.Event.FileHandler.level = FINE\n"
                            "LogStreams.Event.Command.handler = FileHandler\n";
  ASSERT_TRUE(LogConfigReadFile(platform::os::ProgramPathText(sConfig).c_str()));

  LogStreams::pInstance();
  LogStreams::Write(JOURNAL_EVENT, "one");

  const Lines v = FileLines(HomeFile("journal.log"));
  ASSERT_EQ(v.size(), 4u);
  EXPECT_TRUE(std::regex_match(v[0], rFirstHeaderLine())) << v[0];
  EXPECT_EQ(v[1], "KALVTEST 1.0 (7830.205)");
  EXPECT_EQ(v[2], "(0) E: SYNCH Initial Log Message");
  EXPECT_EQ(v[3], "(1) E: one");

  // A child of the journal does not see the pattern: it uses its own name.
  LogStreams::Write(JOURNAL_COMMAND, "cmd");
  EXPECT_EQ(Messages(LOG_WARNING),
            (Lines{"LogFileHandler::Open - no file name pattern set, using Logger Name 'LogStreamsEventCommand'"}));
  // It opened at the line although its level (INFO) keeps the line out; the
  // parent's handler wrote it.
  EXPECT_EQ(FileLines(HomeFile("LogStreamsEventCommand.log")).size(), 2u);
  EXPECT_EQ(FileLines(HomeFile("journal.log")).back(), "(2) C: cmd");
}

TEST_F(LogHandlersTest, FileHandlerOpensAtItsFirstRecordEvenBelowItsLevel) {
  Logger& rLogger = Logger::rGetLogger("HdlLvl.Sub");
  LogConfig::Set("HdlLvl.Sub", "FileHandler.pattern", "lvl.txt");
  LogConfig::Set("HdlLvl.Sub", "FileHandler.level", "WARNING");
  LogConfig::Set("HdlLvl.Sub", "FileHandler.autoFlush", "true");
  LogFileHandler handler;
  rLogger.AddHandler(&handler);
  rLogger.Info("below");
  EXPECT_TRUE(handler.bIsOpen());
  EXPECT_EQ(handler.eGetLevel(), LOG_WARNING);
  rLogger.Severe("above");
  const Lines v = FileLines(HomeFile("lvl.txt"));  // an extension of its own is kept
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[2], "above");
  rLogger.RemoveHandler(&handler);
}

TEST_F(LogHandlersTest, AppendKeepsWhatTheFileHeld) {
  for (const bool bAppend : {false, true}) {
    SCOPED_TRACE(bAppend);
    std::ofstream(HomeFile("app.log")) << "old\n";
    Logger& rLogger = Logger::rGetLogger(bAppend ? "HdlApp.Yes" : "HdlApp.No");
    LogConfig::Set(rLogger.pcName(), "FileHandler.pattern", "app");
    LogConfig::Set(rLogger.pcName(), "FileHandler.append", bAppend ? "TRUE" : "false");
    {
      LogFileHandler handler;
      rLogger.AddHandler(&handler);
      rLogger.Warning("new");
      EXPECT_EQ(std::string(handler.rFullPath().pcStr()), Home() + "app.log");
    }  // detaches itself and closes
    const Lines v = FileLines(HomeFile("app.log"));
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v.front() == "old", bAppend);
    EXPECT_EQ(v.back(), "new");
  }
}

TEST_F(LogHandlersTest, HandlerMadeWithANameOpensAtOnce) {
  {
    LogFileHandler handler("named", false);
    EXPECT_TRUE(handler.bIsOpen());
    EXPECT_EQ(std::string(handler.rFullPath().pcStr()), Home() + "named.log");
    LogRecord record{LOG_INFO, Strg("unattached")};
    handler.Publish(record);  // a handler need not be attached to write
    handler.Close();
    handler.Publish(record);  // closed for good
  }
  const Lines v = FileLines(HomeFile("named.log"));
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[2], "unattached");
}

TEST_F(LogHandlersTest, PatternWithAnIllegalSequenceKeepsItInTheName) {
  {
    LogFileHandler handler("a%xb", false);
    EXPECT_TRUE(handler.bIsOpen());
  }
  EXPECT_TRUE(std::filesystem::exists(HomeFile("a%xb.log")));
  EXPECT_EQ(Messages(LOG_SEVERE), (Lines{"LogHandler::sReplaceSpecialCharacter: illegal case character x"}));
}

TEST_F(LogHandlersTest, FileThatCannotBeOpenedIsReportedOnce) {
  Logger& rLogger = Logger::rGetLogger("HdlFail");
  LogConfig::Set("HdlFail", "FileHandler.pattern", "%hmissing/x");
  LogFileHandler handler;
  rLogger.AddHandler(&handler);
  rLogger.Warning("one");
  rLogger.Warning("two");
  EXPECT_FALSE(handler.bIsOpen());
  EXPECT_EQ(Messages(LOG_SEVERE),
            (Lines{"LogFileHandler::Open - cannot open file " + Home() + "missing/x.log (open error)"}));
  rLogger.RemoveHandler(&handler);
}

TEST_F(LogHandlersTest, RootHandlerWithoutPatternReportsEveryRecordAndNeverOpens) {
  LogFileHandler handler;
  Logger::rRoot().AddHandler(&handler);
  Logger::rRoot().Info("first");
  Logger::rRoot().Info("second");
  EXPECT_FALSE(handler.bIsOpen());
  EXPECT_EQ(Messages(LOG_SEVERE), (Lines{"LogFileHandler::Open - cannot open file (no file name pattern set)",
                                         "LogFileHandler::Open - cannot open file (no file name pattern set)"}));
  Logger::rRoot().RemoveHandler(&handler);
}

TEST_F(LogHandlersTest, UnattachedHandlerWithoutNameStaysUnopened) {
  LogFileHandler handler;
  handler.Publish(LogRecord{LOG_SEVERE, Strg("x")});
  Logger& rLogger = Logger::rGetLogger("HdlLate");
  rLogger.AddHandler(&handler);
  rLogger.Severe("y");
  EXPECT_FALSE(handler.bIsOpen());
  EXPECT_TRUE(root.vRecords.size() == 1u);  // the record itself, no report
  rLogger.RemoveHandler(&handler);
}

TEST_F(LogHandlersTest, MessageBoxHandlerChoosesTheBoxByLevel) {
  struct Case {
    LogLevel eLevel;
    bool bShown;
    ShownMessage::Kind eKind;
  };
  const Case aCases[] = {
      {LOG_FINEST, true, ShownMessage::INFO},     {LOG_FINER, true, ShownMessage::INFO},
      {LOG_FINE, true, ShownMessage::INFO},       {LOG_CONFIG, true, ShownMessage::INFO},
      {LOG_INFO, true, ShownMessage::INFO},       {LOG_WARNING, true, ShownMessage::WARNING},
      {LOG_SEVERE, true, ShownMessage::ERROR},    {LOG_OFF, false, ShownMessage::INFO},
      {static_cast<LogLevel>(850), false, ShownMessage::INFO},
  };
  LogMsgBoxHandler handler;
  handler.eSetLevel(LOG_ALL);
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.eLevel);
    rApp().vShown.clear();
    handler.Publish(LogRecord{c.eLevel, Strg("50% #s# done")});
    if (!c.bShown) {
      EXPECT_TRUE(rApp().vShown.empty());
      continue;
    }
    ASSERT_EQ(rApp().vShown.size(), 1u);
    EXPECT_EQ(rApp().vShown[0].eKind, c.eKind);
    EXPECT_EQ(rApp().vShown[0].sText, "50% #s# done");  // the text is not a format
  }
  // Below the handler's level nothing is shown.
  rApp().vShown.clear();
  handler.eSetLevel(LOG_WARNING);
  handler.Publish(LogRecord{LOG_INFO, Strg("x")});
  EXPECT_TRUE(rApp().vShown.empty());
}

TEST_F(LogHandlersTest, DebugOutputHandlerWritesHeaderAndLevelledLines) {
  testing::internal::CaptureStderr();
  {
    LogOutputDebugHandler handler;
    handler.Publish(LogRecord{LOG_WARNING, Strg("careful")});
    handler.Publish(LogRecord{LOG_FINE, Strg("hidden")});  // below INFO
    handler.eSetLevel(LOG_ALL);
    handler.Publish(LogRecord{static_cast<LogLevel>(1), Strg("odd")});
  }
  const std::string sOut = testing::internal::GetCapturedStderr();
  const size_t wEnd = sOut.find('\n');
  ASSERT_NE(wEnd, std::string::npos);
  EXPECT_TRUE(std::regex_match(sOut.substr(0, wEnd), rFirstHeaderLine())) << sOut;
  EXPECT_EQ(sOut.substr(wEnd + 1), "KALVTEST 1.0 (7830.205)\n[WARNING] careful\n[<unknown>] odd\n");
}

TEST_F(LogHandlersTest, SharedHandlersAreMadeOnceWithLevelAll) {
  testing::internal::CaptureStderr();
  LogHandler* pDebug = LogHandler::pDefaultOutputDebugHandler();
  testing::internal::GetCapturedStderr();
  for (LogHandler* p : {LogHandler::pDefaultFileHandler(), LogHandler::pDefaultMsgBoxHandler(), pDebug}) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->eGetLevel(), LOG_ALL);
  }
  EXPECT_EQ(LogHandler::pDefaultMsgBoxHandler(), LogHandler::pDefaultMsgBoxHandler());
  EXPECT_EQ(LogHandler::pDefaultOutputDebugHandler(), pDebug);
  auto* pFile = dynamic_cast<LogFileHandler*>(LogHandler::pDefaultFileHandler());
  ASSERT_NE(pFile, nullptr);
  EXPECT_EQ(LogHandler::pDefaultFileHandler(), pFile);
  // The program's path with ".log" (the test program has no extension).
  const std::string sProgram = platform::os::ProgramPathText(platform::os::ProgramPath());
  EXPECT_EQ(std::string(pFile->rFullPath().pcStr()), sProgram + ".log");
  EXPECT_TRUE(pFile->bIsOpen());
}

}  // namespace
