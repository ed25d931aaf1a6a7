// The consistency-check manager: configuration, connecting and running
// checks, the inconsistency handlers and the report. The check of the solid
// body manager is stood in for by a fake check of the same name and category.
#include "kernel/syskernel/system/ConsistencyCheck.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "tests/support/TestApplic.h"

namespace {

using CCM = ConsistencyCheckManager;

constexpr const char* PC_BODY_CHECK = "BodySharing::Bru::9109845";

std::string FileText(const std::string& sPath) {
  std::ifstream is(sPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
}

// The report with the given variable parts (each a list of lines without
// the leading tab).
std::string Report(const std::vector<std::string>& vAvailable, const std::vector<std::string>& vActive,
                   const std::vector<std::string>& vTried, const std::vector<std::string>& vConnected) {
  std::string s =
      "Supported test categories:\n"
      "==========================\n"
      "\tThat are all consistency check categories, that the application does define.\n"
      "\tOnly the categories in the subset 'Connecting test categories' are actually\n"
      "\tusable in the configuration variable 'CategoriesConsistencyChecker'\n"
      "\n"
      "\tSWITCH_STATE\n\tUNDO_BEGIN\n\tUNDO_END\n\tREDO_BEGIN\n\tREDO_END\n\tOPLOAD_BEGIN\n\tOPLOAD_END\n"
      "\tOPSAVE_BEGIN\n\tOPSAVE_END\n\tMODEL_OPEN\n\tMODEL_SAVE\n\tEXECUTE_ON_CMD\n"
      "\n"
      "Available test categories:\n"
      "==========================\n"
      "\tThat are the consistency check categories that are actually available. You\n"
      "\tcan assign a comma separated list of them to the configuration variable\n"
      "\t'CategoriesConsistencyChecker'.\n"
      "\n";
  for (const std::string& r : vAvailable) s += "\t" + r + "\n";
  s +=
      "\n"
      "Active test categories:\n"
      "=======================\n"
      "\tThat are all the consistency check categories that are actually assigned to\n"
      "\tthe configuration variable 'CategoriesConsistencyChecker', provided that the\n"
      "\tconsistency checker framework is enabled in the configuration settings. All\n"
      "\ttest cases that are associated with these categories will be executed.\n"
      "\n";
  for (const std::string& r : vActive) s += "\t" + r + "\n";
  s +=
      "\n"
      "Available test cases:\n"
      "=====================\n"
      "\tThat are all consistency test cases that has tried to connect to the framework.\n"
      "\tYou can assign a comma separated list of these to the configuration variable\n"
      "\t'CasesConsistencyChecker'.\n"
      "\n";
  for (const std::string& r : vTried) s += "\t" + r + "\n";
  s +=
      "\n"
      "Active test cases:\n"
      "==================\n"
      "\tFinally, that are the consistency check tests that are actually executed at\n"
      "\truntime.\n"
      "\n";
  for (const std::string& r : vConnected) s += "\t" + r + "\n";
  return s;
}

class ConsistencyCheckTest : public kalvtest::KalvTest {
 protected:
  // Writes the configuration file into the home directory.
  void Config(const std::string& sText) const { std::ofstream(sPath("ConsistencyCheckerConfig.cfg")) << sText; }
  std::string ReportText() const { return FileText(sPath("ConsistencyChecker.log")); }
};

TEST_F(ConsistencyCheckTest, WithoutConfigurationEverythingIsOff) {
  CCM manager;
  EXPECT_FALSE(manager.bEnabled());
  EXPECT_EQ(manager.w4ActiveCategories(), static_cast<uint32_t>(CCM::EXECUTE_ON_CMD));
  int iRuns = 0;
  boost::signals2::connection c = manager.ConnectCheck(CCM::SWITCH_STATE, PC_BODY_CHECK, [&iRuns] { ++iRuns; });
  EXPECT_FALSE(c.connected());
  manager.ConnectCheck(CCM::UNDO_END, "Other::Check", [&iRuns] { ++iRuns; });
  manager.RunChecks(CCM::SWITCH_STATE);
  EXPECT_EQ(iRuns, 0);
  EXPECT_FALSE(manager.bIsCaseActive(CCM::SWITCH_STATE, PC_BODY_CHECK));
  manager.HandleInconsistency();
  EXPECT_TRUE(rApp().vErrors.empty());

  manager.WriteCheckerLog();
  EXPECT_EQ(ReportText(), Report({"SWITCH_STATE", "UNDO_END"}, {},
                                 {"SWITCH_STATE:\tBodySharing::Bru::9109845", "UNDO_END:\tOther::Check"}, {}));
}

TEST_F(ConsistencyCheckTest, SelectedCheckRunsInItsCategory) {
  Config(
      "# switched on for the body sharing check\n"
      "EnableConsistencyChecker = true\n"
      "CategoriesConsistencyChecker = switch_state, MODEL_SAVE,bogus\n"
      "CasesConsistencyChecker = BodySharing::Bru::9109845 Other::Check\n"
      "SomethingElse = ignored\n");
  CCM manager;
  ASSERT_TRUE(manager.bEnabled());
  EXPECT_EQ(manager.w4ActiveCategories(),
            static_cast<uint32_t>(CCM::SWITCH_STATE | CCM::MODEL_SAVE | CCM::EXECUTE_ON_CMD));
  EXPECT_TRUE(manager.bIsCaseActive(CCM::SWITCH_STATE, PC_BODY_CHECK));
  EXPECT_FALSE(manager.bIsCaseActive(CCM::SWITCH_STATE, "bodysharing::bru::9109845"));  // case-sensitive
  EXPECT_FALSE(manager.bIsCaseActive(CCM::UNDO_BEGIN, PC_BODY_CHECK));

  std::vector<int> vRuns;
  boost::signals2::connection c1 = manager.ConnectCheck(CCM::SWITCH_STATE, PC_BODY_CHECK, [&vRuns] { vRuns.push_back(1); });
  boost::signals2::connection c2 = manager.ConnectCheck(CCM::SWITCH_STATE, PC_BODY_CHECK, [&vRuns] { vRuns.push_back(2); });
  manager.ConnectCheck(CCM::UNDO_BEGIN, "Other::Check", [&vRuns] { vRuns.push_back(3); });  // inactive category
  manager.ConnectCheck(CCM::MODEL_SAVE, "Not::Selected", [&vRuns] { vRuns.push_back(4); });
  EXPECT_TRUE(c1.connected());
  EXPECT_TRUE(c2.connected());

  manager.RunChecks(CCM::SWITCH_STATE);
  EXPECT_EQ(vRuns, (std::vector<int>{1, 2}));  // in connection order, twice when connected twice
  manager.RunChecks(CCM::UNDO_BEGIN);
  manager.RunChecks(CCM::SWITCH_STATE | CCM::UNDO_BEGIN);  // exactly one category value
  EXPECT_EQ(vRuns.size(), 2u);
  c1.disconnect();
  manager.RunChecks(CCM::SWITCH_STATE);
  EXPECT_EQ(vRuns, (std::vector<int>{1, 2, 2}));

  manager.WriteCheckerLog();
  EXPECT_EQ(ReportText(),
            Report({"SWITCH_STATE", "UNDO_BEGIN", "MODEL_SAVE"}, {"SWITCH_STATE"},
                   {"MODEL_SAVE:\tNot::Selected", "SWITCH_STATE:\tBodySharing::Bru::9109845", "UNDO_BEGIN:\tOther::Check"},
                   {"SWITCH_STATE:\tBodySharing::Bru::9109845"}));
}

TEST_F(ConsistencyCheckTest, ConfigurationTable) {
  struct Case {
    const char* pcConfig;
    bool bEnabled;
    uint32_t w4Active;
    int32_t eHandler;
  };
  const uint32_t CMD = CCM::EXECUTE_ON_CMD;
  const Case aCases[] = {
      // Lower-case names separated by a comma and a blank.
      {"EnableConsistencyChecker=1\nCategoriesConsistencyChecker=undo_begin, redo_end\n", true,
       CMD | CCM::UNDO_BEGIN | CCM::REDO_END, CCM::CRASH_APPLICATION},
      {"EnableConsistencyChecker=yes\nInconsistencyHandlerConsistencyChecker=log_callstack\n", true, CMD,
       CCM::LOG_CALLSTACK},
      {"EnableConsistencyChecker=on\nInconsistencyHandlerConsistencyChecker=whatever\n", true, CMD,
       CCM::CRASH_APPLICATION},
      {"EnableConsistencyChecker=\n", true, CMD, CCM::CRASH_APPLICATION},  // an empty value is true
      // Switched off: the other keys are not looked at.
      {"EnableConsistencyChecker=false\nCategoriesConsistencyChecker=UNDO_END\n", false, CMD, CCM::CRASH_APPLICATION},
      // Not readable: the framework stays off.
      {"EnableConsistencyChecker=maybe\n", false, CMD, CCM::CRASH_APPLICATION},
      {"EnableConsistencyChecker=true\nthis line is not a setting\n", false, CMD, CCM::CRASH_APPLICATION},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcConfig);
    Config(c.pcConfig);
    CCM manager;
    EXPECT_EQ(manager.bEnabled(), c.bEnabled);
    EXPECT_EQ(manager.w4ActiveCategories(), c.w4Active);
    EXPECT_EQ(manager.eHandler(), c.eHandler);
  }
}

TEST_F(ConsistencyCheckTest, ProgramCommandLineWinsOverTheFile) {
  Config("EnableConsistencyChecker = false\nCategoriesConsistencyChecker = UNDO_END\n");
  const char* apcArgs[] = {"kalvantor", "-EnableConsistencyChecker", "-Other", "-CategoriesConsistencyChecker",
                           "redo_begin,MODEL_OPEN", "model.mod"};
  Applic::Args* pOld = ApplicArgsExchange(new Applic::Args(6, apcArgs));
  CCM manager;
  delete ApplicArgsExchange(pOld);
  EXPECT_TRUE(manager.bEnabled());
  EXPECT_EQ(manager.w4ActiveCategories(), static_cast<uint32_t>(CCM::EXECUTE_ON_CMD | CCM::REDO_BEGIN | CCM::MODEL_OPEN));
}

TEST_F(ConsistencyCheckTest, CrashHandlerReportsThroughTheErrorReporter) {
  Config("EnableConsistencyChecker = true\nCasesConsistencyChecker = " + std::string(PC_BODY_CHECK) + "\n");
  CCM manager;
  manager.ConnectCheck(CCM::EXECUTE_ON_CMD, PC_BODY_CHECK, [&manager] { manager.HandleInconsistency(); });
  rApp().bErrorContinue = true;
  manager.RunChecks(CCM::EXECUTE_ON_CMD);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "ConsistencyCheckManager");
  EXPECT_EQ(rApp().vErrors[0].iLine, 235);
  EXPECT_EQ(rApp().vErrors[0].sText, "inconsistent data : ConsistencyCheckManager handles inconsistency");
}

TEST_F(ConsistencyCheckTest, CallStackHandlerAppendsTheStackBelowTheHandler) {
  Config(
      "EnableConsistencyChecker = true\n"
      "CategoriesConsistencyChecker = SWITCH_STATE\n"
      "CasesConsistencyChecker = BodySharing::Bru::9109845\n"
      "InconsistencyHandlerConsistencyChecker = LOG_CALLSTACK\n");
  CCM manager;
  manager.ConnectCheck(CCM::SWITCH_STATE, PC_BODY_CHECK, [&manager] { manager.HandleInconsistency(); });
  manager.RunChecks(CCM::SWITCH_STATE);
  manager.RunChecks(CCM::SWITCH_STATE);
  EXPECT_TRUE(rApp().vErrors.empty());

  const std::string sText = FileText(sPath("ConsistencyCheckCallstack.log"));
  const std::string sHeading = "\nStack Trace:\n\n";
  const std::string sFooter = "\n" + std::string(152, '=') + "\n";
  ASSERT_EQ(sText.compare(0, sHeading.size(), sHeading), 0) << sText;
  // Appended: two traces.
  EXPECT_NE(sText.find(sHeading, sHeading.size()), std::string::npos) << sText;
  EXPECT_EQ(sText.compare(sText.size() - sFooter.size(), sFooter.size(), sFooter), 0) << sText;
  // Frames start below the handler: the check and this test; no signal
  // machinery, no tracer, not the handler itself.
  EXPECT_EQ(sText.find("HandleInconsistency"), std::string::npos) << sText;
  EXPECT_EQ(sText.find("boost::"), std::string::npos) << sText;
  EXPECT_EQ(sText.find("CallStack::"), std::string::npos) << sText;
  EXPECT_NE(sText.find("ConsistencyCheck_test.cpp ("), std::string::npos) << sText;
  EXPECT_NE(sText.find("CallStackHandlerAppendsTheStackBelowTheHandler"), std::string::npos) << sText;
}

TEST_F(ConsistencyCheckTest, CategoryNames) {
  const char* apcNames[] = {"SWITCH_STATE", "UNDO_BEGIN", "UNDO_END",   "REDO_BEGIN", "REDO_END",   "OPLOAD_BEGIN",
                            "OPLOAD_END",   "OPSAVE_BEGIN", "OPSAVE_END", "MODEL_OPEN", "MODEL_SAVE", "EXECUTE_ON_CMD"};
  for (uint32_t i = 0; i < 12; ++i) EXPECT_STREQ(CCM::sCategoryName(1u << i).pcStr(), apcNames[i]);
  EXPECT_STREQ(CCM::sCategoryName(0).pcStr(), "");
  EXPECT_STREQ(CCM::sCategoryName(3).pcStr(), "");
  EXPECT_STREQ(CCM::sCategoryName(4096).pcStr(), "");
}

void ManagerAfterItsDestruction() {
  try {
    CCM::Instance();
  } catch (const std::logic_error& r) {
    std::_Exit(std::string(r.what()) == "Dead Reference Detected" ? 42 : 43);
  }
  std::_Exit(44);
}

using ConsistencyCheckDeathTest = ConsistencyCheckTest;

// The program's one manager is destroyed at exit; a use after that is
// refused, not handed a destroyed manager.
TEST_F(ConsistencyCheckDeathTest, TheProgramsManagerIsRefusedAfterItsDestruction) {
  EXPECT_EXIT(
      {
        // Exit functions run in reverse order: the check runs after the
        // manager's destruction.
        std::atexit(&ManagerAfterItsDestruction);
        CCM::Instance();
        std::exit(0);
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
