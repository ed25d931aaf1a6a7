// The consistency-check manager: a switchable framework for internal
// self-tests.
//
// Modules connect named checks under a category; the places where the model
// is expected to be consistent fire the category (RunChecks); a check that
// finds a problem calls HandleInconsistency, which reports through the error
// reporter or appends the call stack to "ConsistencyCheckCallstack.log".
// Everything is off unless the configuration enables it: the options
// EnableConsistencyChecker, CategoriesConsistencyChecker,
// CasesConsistencyChecker and InconsistencyHandlerConsistencyChecker, given
// on the program's command line (with a single dash) or in the file
// "ConsistencyCheckerConfig.cfg" (name = value lines), read once when the
// manager is first used. A check is connected only when the framework is
// enabled, its category is active and its name is one of the selected cases.
#pragma once

#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "kernel/syskernel/system/Strg.h"

class ConsistencyCheckManager {
 public:
  // Check categories: one bit each.
  enum Category : uint32_t {
    SWITCH_STATE = 1,       // the undo state is switched
    UNDO_BEGIN = 2,         // before one undo step
    UNDO_END = 4,           // after one undo step
    REDO_BEGIN = 8,         // before one redo step
    REDO_END = 16,          // after one redo step
    OPLOAD_BEGIN = 32,      // before a model file is read
    OPLOAD_END = 64,        // after it was read
    OPSAVE_BEGIN = 128,     // before a model is written to its file
    OPSAVE_END = 256,       // after it was written
    MODEL_OPEN = 512,       // at the end of opening a model
    MODEL_SAVE = 1024,      // defined; no place fires it
    EXECUTE_ON_CMD = 2048,  // the command "executeConsistencyCheck"
  };
  // What HandleInconsistency does.
  enum Handler : int32_t {
    CRASH_APPLICATION = 0,  // report through the error reporter
    LOG_CALLSTACK = 1,      // append the call stack to "ConsistencyCheckCallstack.log"
  };

  using Check = std::function<void()>;

  // The one manager of the program, created and configured on first use and
  // destroyed at program exit; a use after that throws std::logic_error
  // ("Dead Reference Detected").
  static ConsistencyCheckManager& Instance();

  // Builds and configures a manager (the program uses Instance; tests build
  // their own after writing a configuration).
  ConsistencyCheckManager();
  ~ConsistencyCheckManager();
  ConsistencyCheckManager(const ConsistencyCheckManager&) = delete;
  ConsistencyCheckManager& operator=(const ConsistencyCheckManager&) = delete;

  // Registers a check; returns its connection, empty when it was not
  // connected. The attempt is recorded for the report either way.
  boost::signals2::connection ConnectCheck(uint32_t w4Category, const char* pcName, Check fnCheck);
  // Runs the connected checks of the category in connection order.
  void RunChecks(uint32_t w4Category);
  // True when checks of this category and name are to run.
  bool bIsCaseActive(uint32_t w4Category, const char* pcName) const;
  // Called by a check that found a problem.
  void HandleInconsistency();
  // Writes the report "ConsistencyChecker.log" into the home directory.
  void WriteCheckerLog() const;
  // The name of one category bit; empty for any other value.
  static Strg sCategoryName(uint32_t w4Category);

  bool bEnabled() const { return _bEnabled; }
  uint32_t w4ActiveCategories() const { return _w4ActiveCategories; }
  uint32_t w4AvailableCategories() const { return _w4AvailableCategories; }
  int32_t eHandler() const { return _eHandler; }

 private:
  struct Signal;
  void Configure();

  bool _bEnabled = false;
  uint32_t _w4ActiveCategories = EXECUTE_ON_CMD;
  uint32_t _w4AvailableCategories = 0;
  std::set<std::string> _setCases;
  std::set<std::string> _setTriedChecks;
  std::set<std::string> _setConnectedChecks;
  std::map<uint32_t, std::unique_ptr<Signal>> _mapSignals;
  int32_t _eHandler = CRASH_APPLICATION;
};
