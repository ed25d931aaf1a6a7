#include "kernel/syskernel/system/ConsistencyCheck.h"

#include <boost/signals2/signal.hpp>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/CallStack.h"
#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/ProgramOptions.h"
#include "kernel/syskernel/system/XError.h"
#include "platform/os/Path.h"

struct ConsistencyCheckManager::Signal {
  boost::signals2::signal<void()> signal;
};

namespace {

constexpr const char* PC_CONFIG_FILE = "ConsistencyCheckerConfig.cfg";
constexpr const char* PC_REPORT_FILE = "ConsistencyChecker.log";
constexpr const char* PC_CALLSTACK_FILE = "ConsistencyCheckCallstack.log";

struct CategoryName {
  uint32_t w4Bit;
  const char* pcName;
};
constexpr CategoryName A_CATEGORIES[] = {
    {ConsistencyCheckManager::SWITCH_STATE, "SWITCH_STATE"},
    {ConsistencyCheckManager::UNDO_BEGIN, "UNDO_BEGIN"},
    {ConsistencyCheckManager::UNDO_END, "UNDO_END"},
    {ConsistencyCheckManager::REDO_BEGIN, "REDO_BEGIN"},
    {ConsistencyCheckManager::REDO_END, "REDO_END"},
    {ConsistencyCheckManager::OPLOAD_BEGIN, "OPLOAD_BEGIN"},
    {ConsistencyCheckManager::OPLOAD_END, "OPLOAD_END"},
    {ConsistencyCheckManager::OPSAVE_BEGIN, "OPSAVE_BEGIN"},
    {ConsistencyCheckManager::OPSAVE_END, "OPSAVE_END"},
    {ConsistencyCheckManager::MODEL_OPEN, "MODEL_OPEN"},
    {ConsistencyCheckManager::MODEL_SAVE, "MODEL_SAVE"},
    {ConsistencyCheckManager::EXECUTE_ON_CMD, "EXECUTE_ON_CMD"},
};

// Pieces of a list separated by ',' and ' ' (each separates; empty pieces
// result where two separators meet).
std::vector<std::string> ListPieces(const std::string& sList) {
  std::vector<std::string> v;
  std::string sPiece;
  for (char c : sList) {
    if (c == ',' || c == ' ') {
      v.push_back(sPiece);
      sPiece.clear();
    } else {
      sPiece += c;
    }
  }
  v.push_back(sPiece);
  return v;
}

std::string Upper(std::string s) {
  for (char& c : s) c = Cp1252ToUpper(c);
  return s;
}

// The directory of a directory record, upper-cased as the settings lookups
// of the program use it, with a trailing separator.
std::string DirUpper(const FileName& rDir) {
  std::string s = rDir.pcDirPathUpper(true);
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

enum class InstanceState { Unborn, Alive, Dead };
constinit InstanceState g_eInstanceState = InstanceState::Unborn;

}  // namespace

// ---------------------------------------------------------------------------
// Construction and configuration

ConsistencyCheckManager& ConsistencyCheckManager::Instance() {
  if (g_eInstanceState == InstanceState::Dead) throw std::logic_error("Dead Reference Detected");
  struct Holder {
    ConsistencyCheckManager manager;
    Holder() { g_eInstanceState = InstanceState::Alive; }
    ~Holder() { g_eInstanceState = InstanceState::Dead; }
  };
  static Holder holder;
  return holder.manager;
}

ConsistencyCheckManager::ConsistencyCheckManager() { Configure(); }

ConsistencyCheckManager::~ConsistencyCheckManager() = default;

void ConsistencyCheckManager::Configure() {
  namespace po = boost::program_options;
  ProgramOptions options({"EnableConsistencyChecker", "CategoriesConsistencyChecker", "CasesConsistencyChecker",
                          "InconsistencyHandlerConsistencyChecker"},
                         PC_CONFIG_FILE, "", 80);
  options.configOptions.add_options()                                            //
      ("EnableConsistencyChecker", po::bool_switch()->default_value(false), "")  //
      ("CategoriesConsistencyChecker", po::value<std::string>(), "")             //
      ("CasesConsistencyChecker", po::value<std::string>(), "")                  //
      ("InconsistencyHandlerConsistencyChecker", po::value<std::string>(), "");
  if (!options.Parse()) return;  // a configuration that cannot be read leaves the framework off
  const po::variables_map& variables = options.variables;

  _bEnabled = variables.count("EnableConsistencyChecker") && variables["EnableConsistencyChecker"].as<bool>();
  if (!_bEnabled) return;
  auto text = [&variables](const char* pcKey) {
    return variables.count(pcKey) ? variables[pcKey].as<std::string>() : std::string();
  };

  for (const std::string& sPiece : ListPieces(text("CategoriesConsistencyChecker"))) {
    const std::string sUpper = Upper(sPiece);
    for (const CategoryName& r : A_CATEGORIES) {
      if (sUpper == r.pcName) _w4ActiveCategories |= r.w4Bit;
    }
  }
  for (const std::string& sPiece : ListPieces(text("CasesConsistencyChecker"))) {
    if (!sPiece.empty()) _setCases.insert(sPiece);
  }
  const std::string sHandler = Upper(text("InconsistencyHandlerConsistencyChecker"));
  if (sHandler == "CRASH_APPLICATION") {
    _eHandler = CRASH_APPLICATION;
  } else if (sHandler == "LOG_CALLSTACK") {
    _eHandler = LOG_CALLSTACK;
  }
}

// ---------------------------------------------------------------------------
// Checks

Strg ConsistencyCheckManager::sCategoryName(uint32_t w4Category) {
  for (const CategoryName& r : A_CATEGORIES) {
    if (r.w4Bit == w4Category) return Strg(r.pcName);
  }
  return Strg();
}

boost::signals2::connection ConsistencyCheckManager::ConnectCheck(uint32_t w4Category, const char* pcName,
                                                                   Check fnCheck) {
  const std::string sName(pcName ? pcName : "");
  _w4AvailableCategories |= w4Category;
  const std::string sEntry = std::string(sCategoryName(w4Category).pcStr()) + ":\t" + sName;
  _setTriedChecks.insert(sEntry);
  if (!_bEnabled || (_w4ActiveCategories & w4Category) == 0 || _setCases.count(sName) == 0) {
    return boost::signals2::connection();
  }
  std::unique_ptr<Signal>& rpSignal = _mapSignals[w4Category];
  if (!rpSignal) rpSignal = std::make_unique<Signal>();
  _setConnectedChecks.insert(sEntry);
  return rpSignal->signal.connect(std::move(fnCheck));
}

void ConsistencyCheckManager::RunChecks(uint32_t w4Category) {
  if (!_bEnabled) return;
  auto it = _mapSignals.find(w4Category);
  if (it == _mapSignals.end()) return;
  it->second->signal();
}

bool ConsistencyCheckManager::bIsCaseActive(uint32_t w4Category, const char* pcName) const {
  if ((_w4ActiveCategories & w4Category) == 0) return false;
  return _setCases.count(pcName ? pcName : "") != 0;
}

__attribute__((noinline)) void ConsistencyCheckManager::HandleInconsistency() {
  if (!_bEnabled) return;
  switch (_eHandler) {
    case CRASH_APPLICATION:
      XERROR("ConsistencyCheckManager", 235, ErrInternalInconsistent, "ConsistencyCheckManager handles inconsistency");
      break;
    case LOG_CALLSTACK: {
      const std::string sPath = DirUpper(Applic::rDirHome()) + PC_CALLSTACK_FILE;
      SafeCallStack stack(sPath.c_str(), false);
      stack.SetBeginAfter("ConsistencyCheckManager::HandleInconsistency");
      stack.AddSkipPattern("boost::");
      stack.AddSkipPattern("CRTStartup");
      stack.Trace(UINT32_MAX);
      stack.Print();
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// The report

void ConsistencyCheckManager::WriteCheckerLog() const {
  const std::string sPath = platform::os::SystemPath(DirUpper(Applic::rDirHome()) + PC_REPORT_FILE);
  std::FILE* pFile = sPath.empty() ? nullptr : std::fopen(sPath.c_str(), "w");
  if (!pFile) return;
  auto line = [pFile](const char* pcText) {
    std::fputs(pcText, pFile);
    std::fputc('\n', pFile);
  };
  auto tabbed = [pFile](const char* pcText) {
    std::fputc('\t', pFile);
    std::fputs(pcText, pFile);
    std::fputc('\n', pFile);
  };

  line("Supported test categories:");
  line("==========================");
  tabbed("That are all consistency check categories, that the application does define.");
  tabbed("Only the categories in the subset 'Connecting test categories' are actually");
  tabbed("usable in the configuration variable 'CategoriesConsistencyChecker'");
  line("");
  for (const CategoryName& r : A_CATEGORIES) tabbed(r.pcName);
  line("");
  line("Available test categories:");
  line("==========================");
  tabbed("That are the consistency check categories that are actually available. You");
  tabbed("can assign a comma separated list of them to the configuration variable");
  tabbed("'CategoriesConsistencyChecker'.");
  line("");
  for (const CategoryName& r : A_CATEGORIES) {
    if (_w4AvailableCategories & r.w4Bit) tabbed(r.pcName);
  }
  line("");
  line("Active test categories:");
  line("=======================");
  tabbed("That are all the consistency check categories that are actually assigned to");
  tabbed("the configuration variable 'CategoriesConsistencyChecker', provided that the");
  tabbed("consistency checker framework is enabled in the configuration settings. All");
  tabbed("test cases that are associated with these categories will be executed.");
  line("");
  if (_bEnabled) {
    for (const auto& [w4Category, pSignal] : _mapSignals) tabbed(sCategoryName(w4Category));
  }
  line("");
  line("Available test cases:");
  line("=====================");
  tabbed("That are all consistency test cases that has tried to connect to the framework.");
  tabbed("You can assign a comma separated list of these to the configuration variable");
  tabbed("'CasesConsistencyChecker'.");
  line("");
  for (const std::string& s : _setTriedChecks) tabbed(s.c_str());
  line("");
  line("Active test cases:");
  line("==================");
  tabbed("Finally, that are the consistency check tests that are actually executed at");
  tabbed("runtime.");
  line("");
  for (const std::string& s : _setConnectedChecks) tabbed(s.c_str());
  std::fclose(pFile);
}
