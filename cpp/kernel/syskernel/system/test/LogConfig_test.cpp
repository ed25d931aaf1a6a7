// The logging configuration file and the parameter store.
#include "kernel/syskernel/system/LogConfig.h"

#include <fstream>
#include <string>
#include <vector>

#include "kernel/syskernel/system/LogHandlers.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "tests/support/TestApplic.h"

using kalvtest::CaptureLogHandler;
using Lines = std::vector<std::string>;

namespace {

class LogConfigTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    LogConfig::Clear();
    Logger::rRoot().eSetLevel(LOG_ALL);
    Logger::rRoot().AddHandler(&root);
  }
  void TearDown() override {
    if (root.pLogger()) root.pLogger()->RemoveHandler(&root);
    LogConfig::Clear();
    KalvTest::TearDown();
  }

  // Writes the configuration into the test's directory and reads it.
  std::string Read(const std::string& sText) {
    const std::string sFile = sPath("Logger.config");
    std::ofstream(sFile, std::ios::binary) << sText;
    EXPECT_TRUE(LogConfigReadFile(platform::os::ProgramPathText(sFile).c_str()));
    return sFile;
  }

  // The root's messages at a level.
  Lines Messages(LogLevel eLevel) const {
    Lines v;
    for (const auto& r : root.vRecords)
      if (r.eLevel == eLevel) v.push_back(r.sText);
    return v;
  }

  CaptureLogHandler root;
};

TEST_F(LogConfigTest, KeysAreSplitIntoLoggerAndParameter) {
  Read(
      "# comment = not read\n"
      "\n"
      "level = FINE\n"
      "CfgKey.Event.FileHandler.pattern = %h/journal\n"
      "CfgKey.A.B.DefaultFileHandler.pattern = x\n"
      "CfgKey..C.level =   SEVERE  \r\n"
      "no equals sign here\n"
      " = empty key\n"
      "CfgKey.X.colour = red\n"
      "CfgKey.A.MsgBoxHandler.level = FINE\n");

  EXPECT_EQ(Logger::rRoot().eGetOwnLevel(), LOG_FINE);
  EXPECT_STREQ(LogConfig::pcGet("", "level"), "FINE");
  EXPECT_STREQ(LogConfig::pcGet("CfgKey.Event", "FileHandler.pattern"), "%h/journal");
  EXPECT_EQ(LogConfig::pcGet("CfgKey.Event.Command", "FileHandler.pattern"), nullptr);  // not inherited
  EXPECT_EQ(Logger::rGetLogger("CfgKey..C").eGetOwnLevel(), LOG_SEVERE);
  EXPECT_STREQ(LogConfig::pcGet("CfgKey..C", "level"), "SEVERE");
  EXPECT_EQ(Messages(LOG_SEVERE),
            (Lines{"Logger::ReadConfigFile - unknown parameter in line 5 : [CfgKey.A.B] DefaultFileHandler.pattern = x",
                   "Logger::ReadConfigFile - unknown parameter in line 9 : [CfgKey.X] colour = red",
                   "Logger::ReadConfigFile - unknown parameter in line 10 : [CfgKey.A] MsgBoxHandler.level = FINE"}));
  EXPECT_EQ(Messages(LOG_CONFIG),
            (Lines{"Logger::SetConfigParameter:  - level = 'FINE'",
                   "Logger::SetConfigParameter: CfgKey.Event - FileHandler.pattern = '%h/journal'",
                   "Logger::SetConfigParameter: CfgKey..C - level = 'SEVERE'"}));
}

TEST_F(LogConfigTest, LongLinesAreReadInPiecesThatCountAsLines) {
  // 1023 characters per piece: the line is two lines, the second a piece
  // without '=', so the unknown parameter after it stands in line 3.
  Read("CfgLong.level = FINE" + std::string(1100, ' ') + "x\nCfgLong.bogus = 1\n");
  EXPECT_EQ(Logger::rGetLogger("CfgLong").eGetOwnLevel(), LOG_FINE);
  EXPECT_EQ(Messages(LOG_SEVERE), (Lines{"Logger::ReadConfigFile - unknown parameter in line 3 : [CfgLong] bogus = 1"}));
}

TEST_F(LogConfigTest, MissingFileChangesNothing) {
  EXPECT_FALSE(LogConfigReadFile(platform::os::ProgramPathText(sPath("none.config")).c_str()));
  EXPECT_TRUE(root.vRecords.empty());
}

TEST_F(LogConfigTest, LevelsAndBooleansFollowTheirRules) {
  struct Case {
    const char* pcLogger;
    const char* pcLine;    // after the logger name
    bool bUseParentBefore;
    LogLevel eLevel;       // own level afterwards
    bool bUseParent;       // flag afterwards
    const char* pcSevere;  // report, or null
  };
  const Case aCases[] = {
      {"CfgBool.a", ".level = FINEST", true, LOG_FINEST, true, nullptr},
      {"CfgBool.b", ".level = fine", true, LOG_INFO, true, nullptr},  // names are case-sensitive
      {"CfgBool.c", ".level = OFF", true, LOG_OFF, true, nullptr},
      {"CfgBool.d", ".useParentHandler = FALSE", true, LOG_PARENT, false, nullptr},
      {"CfgBool.e", ".useParentHandler = TRUE", false, LOG_PARENT, true, nullptr},
      {"CfgBool.f", ".useParentHandler = yes", false, LOG_PARENT, false,
       "Logger::SetConfigParameter - illegal boolean value yes ignored"},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcLine);
    root.vRecords.clear();
    Logger& rLogger = Logger::rGetLogger(c.pcLogger);
    rLogger.bSetUseParentHandlers(c.bUseParentBefore);
    Read(std::string(c.pcLogger) + c.pcLine + "\n");
    EXPECT_EQ(rLogger.eGetOwnLevel(), c.eLevel);
    EXPECT_EQ(rLogger.bUseParentHandlers(), c.bUseParent);
    EXPECT_EQ(Messages(LOG_SEVERE), c.pcSevere ? Lines{c.pcSevere} : Lines{});
  }
  // Stored whatever happened.
  EXPECT_STREQ(LogConfig::pcGet("CfgBool.f", "useParentHandler"), "yes");
}

TEST_F(LogConfigTest, HandlerListsAttachHandlers) {
  Read(
      "CfgHnd.A.handler = FileHandler, FileHandler\n"
      "CfgHnd.B.handler = DefaultMsgBoxHandler\n"
      "CfgHnd.C.handler = DefaultMsgBoxHandler\n"
      "CfgHnd.D.handler = Bogus,\n");

  Logger& rA = Logger::rGetLogger("CfgHnd.A");
  ASSERT_EQ(rA.nHandlers(), 2u);
  EXPECT_NE(rA.pHandler(0), rA.pHandler(1));
  for (size_t i = 0; i < 2; ++i) {
    auto* p = dynamic_cast<LogFileHandler*>(rA.pHandler(i));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->bIsOpen());  // opens at its first record
  }
  Logger& rB = Logger::rGetLogger("CfgHnd.B");
  ASSERT_EQ(rB.nHandlers(), 1u);
  EXPECT_EQ(rB.pHandler(0), LogHandler::pDefaultMsgBoxHandler());
  EXPECT_EQ(Logger::rGetLogger("CfgHnd.C").nHandlers(), 0u);
  EXPECT_EQ(Logger::rGetLogger("CfgHnd.D").nHandlers(), 0u);
  EXPECT_EQ(Messages(LOG_SEVERE), (Lines{"Logger::AddHandler - handler already connected to a logger",
                                         "Logger::SetConfigParameter - unknown Handler Type Bogus ignored",
                                         "Logger::SetConfigParameter - unknown Handler Type  ignored"}));
  EXPECT_STREQ(LogConfig::pcGet("CfgHnd.D", "handler"), "Bogus,");
}

TEST_F(LogConfigTest, StoreLookups) {
  LogConfig::Set("S.x", "FileHandler.level", "FINER");
  LogConfig::Set("S.x", "FileHandler.level", "WARNING");  // the last one wins
  LogConfig::Set("S.x", "FileHandler.pattern", "p");
  EXPECT_EQ(LogConfig::eGetLevel("S.x", "FileHandler.level", LOG_INFO), LOG_WARNING);
  EXPECT_EQ(LogConfig::eGetLevel("S.y", "FileHandler.level", LOG_FINE), LOG_FINE);
  EXPECT_STREQ(LogConfig::pcGetString("S.x", "FileHandler.pattern", "d"), "p");
  EXPECT_STREQ(LogConfig::pcGetString("S", "FileHandler.pattern", "d"), "d");

  struct Case {
    const char* pcValue;  // null: not stored
    bool bDefault;
    bool bResult;
    bool bWarning;
  };
  const Case aCases[] = {
      {nullptr, true, true, false}, {"TRUE", false, true, false},  {"False", true, false, false},
      {"yes", true, true, true},    {"", false, false, true},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcValue ? c.pcValue : "(none)");
    root.vRecords.clear();
    LogConfig::Clear();
    if (c.pcValue) LogConfig::Set("S.b", "FileHandler.append", c.pcValue);
    EXPECT_EQ(LogConfig::pcGetBool("S.b", "FileHandler.append", c.bDefault), c.bResult);
    EXPECT_EQ(Messages(LOG_WARNING),
              c.bWarning ? Lines{"LogConfig::pcGetBool : " + std::string(c.pcValue) +
                                 " not a boolean value, returning default"}
                         : Lines{});
  }
}

TEST_F(LogConfigTest, PrintAllListsTheStoreInKeyOrder) {
  EXPECT_EQ(kalvtest::DebugPrintCapture([] { LogConfig::PrintAll(); }), "LogConfig Parameter:\n");
  LogConfig::Set("B", "level", "FINE");
  LogConfig::Set("", "level", "SEVERE");
  LogConfig::Set("A.b", "FileHandler.pattern", "%h/x");
  EXPECT_EQ(kalvtest::DebugPrintCapture([] { LogConfig::PrintAll(); }),
            "LogConfig Parameter:\n\t.level = SEVERE\n\tA.b.FileHandler.pattern = %h/x\n\tB.level = FINE\n");
}

TEST_F(LogConfigTest, ConfigurationFileLiesBesideTheProgram) {
  const std::string sProgram = platform::os::ProgramPathText(platform::os::ProgramPath());
  const std::string sExpected = sProgram.substr(0, sProgram.find_last_of('/') + 1) + "Logger.config";
  EXPECT_EQ(std::string(sLogConfigFileName().pcStr()), sExpected);
}

}  // namespace
