// The logger tree: creation, effective levels and the way records travel.
#include "kernel/syskernel/system/Logger.h"

#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "tests/support/TestApplic.h"

using kalvtest::CaptureLogHandler;

namespace {

class LoggerTest : public kalvtest::KalvTest {
 protected:
  void TearDown() override {
    // Handlers of the test go before the reset detaches what is left.
    for (CaptureLogHandler* p : {&root, &a, &ab, &abc})
      if (p->pLogger()) p->pLogger()->RemoveHandler(p);
    KalvTest::TearDown();
  }
  CaptureLogHandler root, a, ab, abc;
};

TEST_F(LoggerTest, EmptyOrMissingNameGivesTheRoot) {
  Logger& rRoot = Logger::rGetLogger(nullptr);
  EXPECT_EQ(&Logger::rGetLogger(""), &rRoot);
  EXPECT_EQ(rRoot.pParent(), nullptr);
  EXPECT_STREQ(rRoot.pcName(), "");
  EXPECT_EQ(rRoot.eGetOwnLevel(), LOG_INFO);
}

TEST_F(LoggerTest, MissingAncestorsAreCreatedNearestToTheRootFirst) {
  Logger& rRoot = Logger::rRoot();
  rRoot.eSetLevel(LOG_FINER);
  rRoot.AddHandler(&root);

  Logger& rC = Logger::rGetLogger("Creation.B.C");

  EXPECT_EQ(root.Lines(),
            (std::vector<std::string>{
                "Logger::rGetLogger: new Logger created and added to map: 'Creation' (parent: '')",
                "Logger::rGetLogger: new Logger created and added to map: 'Creation.B' (parent: 'Creation')",
                "Logger::rGetLogger: new Logger created and added to map: 'Creation.B.C' (parent: 'Creation.B')"}));
  for (const auto& r : root.vRecords) EXPECT_EQ(r.eLevel, LOG_FINER);
  Logger& rB = Logger::rGetLogger("Creation.B");
  EXPECT_EQ(rC.pParent(), &rB);
  EXPECT_EQ(rB.pParent(), &Logger::rGetLogger("Creation"));
  EXPECT_EQ(rC.eGetOwnLevel(), LOG_PARENT);
  EXPECT_EQ(rB.eGetOwnLevel(), LOG_PARENT);
  // A second request creates nothing.
  root.vRecords.clear();
  EXPECT_EQ(&Logger::rGetLogger("Creation.B.C"), &rC);
  EXPECT_TRUE(root.vRecords.empty());
}

TEST_F(LoggerTest, ParentNamesSkipEmptyParts) {
  struct Case {
    const char* pcName;
    const char* pcParent;
  };
  const Case aCases[] = {
      {"Pn.x.y", "Pn.x"}, {"Pn..z", "Pn"}, {"Pn.w.", "Pn.w"}, {"PnAlone", ""}, {".PnLead", ""},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    Logger& r = Logger::rGetLogger(c.pcName);
    ASSERT_NE(r.pParent(), nullptr);
    EXPECT_STREQ(r.pParent()->pcName(), c.pcParent);
    EXPECT_STREQ(r.pcName(), c.pcName);  // the full name as requested
  }
}

TEST_F(LoggerTest, EffectiveLevelIsTheNearestSetLevel) {
  Logger& rRoot = Logger::rRoot();
  Logger& rA = Logger::rGetLogger("Eff");
  Logger& rABC = Logger::rGetLogger("Eff.B.C");
  EXPECT_EQ(rABC.eGetLevel(), LOG_INFO);
  rRoot.eSetLevel(LOG_SEVERE);
  EXPECT_EQ(rABC.eGetLevel(), LOG_SEVERE);
  EXPECT_EQ(rA.eSetLevel(LOG_FINE), LOG_PARENT);
  EXPECT_EQ(rABC.eGetLevel(), LOG_FINE);
  EXPECT_TRUE(rABC.bIsLoggable(LOG_FINE));
  EXPECT_FALSE(rABC.bIsLoggable(LOG_FINER));
  EXPECT_EQ(Logger::eGetLevelOf(nullptr), LOG_SEVERE);  // a missing logger: the root's own level
}

TEST_F(LoggerTest, LevelTestUsesTheLoggerLoggedTo) {
  Logger& rA = Logger::rGetLogger("Gate");
  Logger& rAB = Logger::rGetLogger("Gate.B");
  rA.AddHandler(&a);
  rA.eSetLevel(LOG_SEVERE);
  // An ancestor's handler with level ALL does not see a message below the logger's own level.
  rAB.Warning("w #i#", 1);
  EXPECT_TRUE(a.vRecords.empty());
  rAB.Severe("s #i#", 2);
  EXPECT_EQ(a.Lines(), (std::vector<std::string>{"s 2"}));
}

TEST_F(LoggerTest, UseParentHandlersFalseStopsTheWayUp) {
  Logger& rRoot = Logger::rRoot();
  Logger& rA = Logger::rGetLogger("Up");
  Logger& rAB = Logger::rGetLogger("Up.B");
  Logger& rABC = Logger::rGetLogger("Up.B.C");
  rRoot.AddHandler(&root);
  rA.AddHandler(&a);
  rAB.AddHandler(&ab);
  rABC.AddHandler(&abc);
  EXPECT_TRUE(rAB.bSetUseParentHandlers(false));
  rABC.Info("rec");
  EXPECT_EQ(abc.vRecords.size(), 1u);
  EXPECT_EQ(ab.vRecords.size(), 1u);
  EXPECT_TRUE(a.vRecords.empty());
  EXPECT_TRUE(root.vRecords.empty());
}

TEST_F(LoggerTest, ParentLevelsGateTheirHandlers) {
  Logger& rRoot = Logger::rRoot();
  Logger& rA = Logger::rGetLogger("ParentGate");
  rRoot.eSetLevel(LOG_SEVERE);
  rA.eSetLevel(LOG_FINE);
  rRoot.AddHandler(&root);
  rA.AddHandler(&a);
  rA.Fine("fine");
  rA.Severe("severe");
  EXPECT_EQ(a.Lines(), (std::vector<std::string>{"fine", "severe"}));
  EXPECT_EQ(root.Lines(), (std::vector<std::string>{"severe"}));
}

TEST_F(LoggerTest, HandlersApplyTheirOwnLevel) {
  Logger& rA = Logger::rGetLogger("HandlerLevel");
  rA.eSetLevel(LOG_ALL);
  rA.AddHandler(&a);
  EXPECT_EQ(a.eSetLevel(LOG_WARNING), LOG_ALL);
  rA.Info("info");
  rA.Warning("warning");
  EXPECT_EQ(a.Lines(), (std::vector<std::string>{"warning"}));
}

TEST_F(LoggerTest, BeforeStartOnlyTheRootPublishes) {
  Logger& rRoot = Logger::rRoot();
  Logger& rA = Logger::rGetLogger("Early");
  rRoot.AddHandler(&root);
  rA.AddHandler(&a);
  ApplicRunStateSet(NotStarted);
  rA.Severe("dropped");
  rRoot.Severe("kept");
  ApplicRunStateSet(Starting);
  EXPECT_TRUE(a.vRecords.empty());
  EXPECT_EQ(root.Lines(), (std::vector<std::string>{"kept"}));
}

TEST_F(LoggerTest, AddAndRemoveHandlerFailures) {
  Logger& rRoot = Logger::rRoot();
  Logger& rA = Logger::rGetLogger("Attach");
  Logger& rB = Logger::rGetLogger("Attach.B");
  rRoot.AddHandler(&root);
  rA.AddHandler(&a);
  EXPECT_EQ(a.pLogger(), &rA);

  rB.AddHandler(&a);  // already attached elsewhere
  EXPECT_EQ(a.pLogger(), &rA);
  EXPECT_EQ(rB.nHandlers(), 0u);

  rA.RemoveHandler(&a);
  EXPECT_EQ(a.pLogger(), nullptr);
  rA.RemoveHandler(&a);  // the second removal only warns

  ASSERT_EQ(root.vRecords.size(), 2u);
  EXPECT_EQ(root.vRecords[0].eLevel, LOG_SEVERE);
  EXPECT_EQ(root.vRecords[0].sText, "Logger::AddHandler - handler already connected to a logger");
  EXPECT_EQ(root.vRecords[1].eLevel, LOG_WARNING);
  EXPECT_EQ(root.vRecords[1].sText, "Logger::RemoveHandler - handler not found");
}

TEST_F(LoggerTest, RemovalKeepsTheOrderAndDestructionDetaches) {
  Logger& rA = Logger::rGetLogger("Order");
  std::vector<std::string> vSeen;
  struct Named : LogHandler {
    Named(std::vector<std::string>& rv, const char* pc) : rvSeen(rv), pcName(pc) {}
    void Publish(const LogRecord&) override { rvSeen.push_back(pcName); }
    void Close() override {}
    void Flush() override {}
    std::vector<std::string>& rvSeen;
    const char* pcName;
  };
  Named h1(vSeen, "1"), h3(vSeen, "3");
  {
    Named h2(vSeen, "2");
    rA.AddHandler(&h1);
    rA.AddHandler(&h2);
    rA.AddHandler(&h3);
    rA.Info("x");
  }  // h2 detaches itself
  rA.Info("y");
  EXPECT_EQ(vSeen, (std::vector<std::string>{"1", "2", "3", "1", "3"}));
  rA.RemoveHandler(&h1);
  rA.RemoveHandler(&h3);
}

TEST_F(LoggerTest, LogToMissingLoggerActsOnTheRoot) {
  Logger::rRoot().AddHandler(&root);
  Logger::LogTo(nullptr, LOG_WARNING, "#s#-#i#", "root", 5);
  Logger::PublishTo(nullptr, LOG_SEVERE, "#s# literal");
  EXPECT_EQ(root.Lines(), (std::vector<std::string>{"root-5", "#s# literal"}));
}

TEST(LogLevelNames, NamesAndParsing) {
  struct Case {
    LogLevel e;
    const char* pc;
  };
  const Case aCases[] = {{LOG_OFF, "OFF"},       {LOG_SEVERE, "SEVERE"}, {LOG_WARNING, "WARNING"},
                         {LOG_INFO, "INFO"},     {LOG_CONFIG, "CONFIG"}, {LOG_FINE, "FINE"},
                         {LOG_FINER, "FINER"},   {LOG_FINEST, "FINEST"}, {LOG_ALL, "ALL"}};
  for (const Case& c : aCases) {
    EXPECT_STREQ(pcLogLevelName(c.e), c.pc);
    EXPECT_EQ(eLogLevelFromName(c.pc), c.e);
  }
  EXPECT_STREQ(pcLogLevelName(LOG_PARENT), "_PARENT");
  EXPECT_STREQ(pcLogLevelName(static_cast<LogLevel>(123)), "<unknown>");
  EXPECT_EQ(eLogLevelFromName("fine"), LOG_INFO);  // names are case-sensitive
  EXPECT_EQ(eLogLevelFromName("_PARENT"), LOG_INFO);
  EXPECT_EQ(eLogLevelFromName(nullptr), LOG_INFO);
}

TEST_F(LoggerTest, PrintAllListsEveryLogger) {
  Logger& rA = Logger::rGetLogger("Printed.Child");
  rA.eSetLevel(LOG_FINE);
  rA.AddHandler(&a);
  const std::string s = kalvtest::DebugPrintCapture([] { Logger::PrintAll(); });
  EXPECT_NE(s.find("List of all Logger Objects:"), std::string::npos) << s;
  EXPECT_NE(s.find("_sName              = 'Printed.Child'\n"
                   "\t_eLevel             = FINE\n"
                   "\t_eUseParentHandlers = true\n"
                   "\t# of Handlers       = 1\n"
                   "\t_pParentLogger      = 'Printed'\n"),
            std::string::npos)
      << s;
}

}  // namespace
