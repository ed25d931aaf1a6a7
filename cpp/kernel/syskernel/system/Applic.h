// The application base.
//
// Applic is the base class of the one application object of a program. What
// needs a user interface (message boxes, questions, the cursor, the command
// interpreter, the exception dialog, the decision whether to go on after an
// internal error) is a virtual operation that the application class supplies;
// the kernel only calls it.
//
// The application class sets the application-class flag (ApplicClassFlagSet(1))
// immediately before the Applic constructor runs, and the program defines
// exactly one global instance of it, constructed during static initialisation.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XTypes.h"

class FileName;
class MsgStack;

// Run state of the application.
enum ApplicRunState : int32_t {
  NotStarted = 0,  // static initialisation
  Starting = 1,    // from the start of the main entry
  Running = 2,     // the application has finished its start-up
  CleaningUp = 3,  // while CleanUp runs
  Exiting = 4,     // while _Exit runs
};
ApplicRunState eApplicRunState();
void ApplicRunStateSet(ApplicRunState eState);

// The application-class flag (set to 1 by the application class right before
// the Applic constructor runs).
int32_t iApplicClassFlag();
void ApplicClassFlagSet(int32_t iFlag);

// Version of the program: major.minor, or invalid when not set.
class ApplicVersion {
 public:
  ApplicVersion() = default;
  ApplicVersion(uint16_t w2Major, uint16_t w2Minor) : _w2Major(w2Major), _w2Minor(w2Minor), _iInvalid(0) {}
  explicit ApplicVersion(const char* pcText) { Set(pcText); }
  ApplicVersion(const ApplicVersion&) = default;
  ApplicVersion& operator=(const ApplicVersion&) = default;

  // Clears to 0.0 invalid, then reads "%i.%i" (each number an integer literal:
  // optional sign, decimal, hexadecimal after "0x", octal after a leading "0");
  // only when both numbers are read are they stored (16 bits) and the version valid.
  void Set(const char* pcText);
  bool bNewerThan(const ApplicVersion& rOther) const;
  // "major.minor" as unsigned decimal numbers.
  Strg sText() const;
  uint16_t w2Major() const { return _w2Major; }
  uint16_t w2Minor() const { return _w2Minor; }
  bool bIsInvalid() const { return _iInvalid != 0; }

 private:
  uint16_t _w2Major = 0;
  uint16_t _w2Minor = 0;
  int32_t _iInvalid = 1;
};

class Applic {
 public:
  class Option;
  class Args;

  // Ends the process with 11 when an application exists already, with 12 when
  // the application-class flag is not set.
  Applic(const char* pcName, const ApplicVersion& rVersion);
  Applic(const Applic&) = delete;
  Applic& operator=(const Applic&) = delete;
  virtual ~Applic();

  // The program body, called by the program's entry with its arguments; the
  // result is the process exit code. In this order: the memory reserve, run
  // state Starting, the global argument list, the kernel's own switches
  // (ScanArgList: D without a name, Msg and CTB end the run with 0), PathInit
  // (non-zero: 17), the application name, the character tables, then under
  // the exception handler the message files, the locale, Main, the release of
  // the memory reserve and Exit(0). 13 without an application object; 1 when
  // Exit(0) returns or an exception reaches this handler.
  static int _main(XINT2 argc, const XCHAR** argv);

  // The kernel's own switches (D, Msg, CTB) of the global argument list: each
  // one handled is removed. True when the run is to end at once.
  static bool ScanArgList();

  // Virtual operations in slot order.
  virtual void Main(XINT2 argc, const XCHAR** argv);
  virtual void Reserved1(void* p1, void* p2, void* p3);
  virtual void Start() = 0;
  virtual void CleanUp(XINT2 iStatus) = 0;
  virtual bool bCanExit();
  // Sets the program file, data and home directory records; non-zero on error.
  virtual int PathInit(FileName& rProgramFile, FileName& rDirData, FileName& rDirHome);
  virtual void ServerRegistration();
  virtual void* pActionStackCreate();
  // Does not return: ends the process with the status.
  virtual void _Exit(XINT2 iStatus);
  // Kind: 0 information, 1 warning, 2 error.
  virtual int MessageShow(int iDisplayOption, int iKind, const char* pcText, int iArg1, int iArg2) = 0;
  virtual int InfoShow(const char* pcText, int iFlag, void* pData) = 0;
  virtual int WarningShow(const char* pcText, int iFlag, void* pData) = 0;
  virtual int ErrorShow(const char* pcText, int iFlag, void* pData) = 0;
  // Up to five button texts (null where fewer), two options, the text; answer 0 to 5.
  virtual int QuestionShow(const char* pcButton1, const char* pcButton2, const char* pcButton3,
                           const char* pcButton4, const char* pcButton5, int iOption1, int iOption2,
                           const char* pcText) = 0;
  // Answer 0 yes, 1 no, 2 cancel.
  virtual int AskShow(int iWithCancel, int iOption, const char* pcText) = 0;
  // Shows a message list (null: the global message stack).
  virtual int MsgStackShow(MsgStack* pList) = 0;
  virtual void StatusTextSet(const char* pcText1, const char* pcText2);
  virtual void StatusTextSet3(const char* pcText1, const char* pcText2, const char* pcText3);
  virtual void SetCursor(int iType);
  virtual int CommandExecute(const char* pcCommand, int iJournal) = 0;
  virtual bool bOtherInstance(const char* pcInstanceName, const char* pcData);
  virtual int CommandExecuteQuiet(const char* pcCommand);
  virtual void Reserved2();
  virtual void Reserved3(void** ppOut) = 0;
  // True when the program goes on after an internal error.
  virtual bool ErrorContinue();
  virtual void CrashReportInstall();
  virtual void CrashReportUninstall();

  // Orderly exit: before run state Running the process ends at once; else
  // bCanExit is asked (false: returns), then CleanUp and _Exit.
  void Exit(XINT2 iStatus);
  // Dumps and clears a non-empty message stack, then aborts the process.
  [[noreturn]] static void Abort();

  const char* pcApplicName() const { return _pcName; }
  const ApplicVersion& rVersion() const { return _version; }
  void SetApplicName(const char* pcName) { _pcName = pcName; }

  // The three directory records of the run.
  static FileName& rProgramFile();
  static FileName& rDirData();
  static FileName& rDirHome();

  // The global argument list (null before _main has built it).
  static Args* pArgs();
  // A new heap copy of the global argument list (its own entry array over the
  // same texts); null when there is none.
  static Args* pArgsCopy();

  // Cursor stack of at most 64 types; -1 pops.
  static void PushPopCursor(int iType);
  // False without an application, else the application's bOtherInstance.
  static bool bOtherInstanceCheck(const char* pcInstanceName, const char* pcData);

 private:
  const char* _pcName;
  ApplicVersion _version;
  int32_t _iReserved = 0;
};

// One option of the command line: sign, ID, optionally ':' and a name,
// optionally '=' and a value (a value is read only after a name).
class Applic::Option {
 public:
  Option() = default;
  Option(const Option& r);
  Option& operator=(const Option& r);

  // Parses an option text into the record; null when the text does not
  // begin with '-' or '+'. An empty ID leaves only the sign set.
  Option* Scan(const char* pc);

  char _cSign = 0;              // '-' or '+'
  char _cId = 0;                // the ID when it is one character long, else 0
  const char* _pID = nullptr;   // the ID, null when absent
  const char* _pName = nullptr;
  const char* _pValue = nullptr;

 private:
  Strg _sID;
  Strg _sName;
  Strg _sValue;
};

// The argument list: entry 0 is the program; an entry that begins with '-' or
// '+' is an option until the end marker, the first entry whose first two
// characters are dashes; every entry after the marker is plain. The list
// walks with a current index and an end-of-options flag.
class Applic::Args {
 public:
  // Copies the texts; one pair of matching quotes is stripped from each copy
  // (from the name and the value of an option with ':').
  Args(int argc, const char* const* argv);
  // Its own entry array over the same texts; the option record is copied.
  Args(const Args& r);
  Args& operator=(const Args&) = delete;
  virtual ~Args();

  void OptionFirst();
  void OptionNext();
  Option* pOptionCurrent();
  void ArgFirst();
  void ArgNext();
  const char* pcArgCurrent();
  void Skip() { ++_iIndex; }
  // Removes the current entry: the entries behind it move one place forward.
  void Remove();

  int32_t iCount() const { return _iCount; }
  // The entries (null after the last).
  const char** ppcItems() const { return _ppcItems; }
  int32_t iIndex() const { return _iIndex; }
  void SetIndex(int32_t iIndex) { _iIndex = iIndex; }
  bool bEndOfOptions() const { return _iEndFlag != 0; }
  void SetEndOfOptions(bool bEnd) { _iEndFlag = bEnd ? 1 : 0; }
  Option& rOption() { return _option; }

  // Classes of an entry text.
  static bool bIsEndMarker(const char* pc) { return pc && pc[0] == '-' && pc[1] == '-'; }
  static bool bIsOption(const char* pc) { return pc && (pc[0] == '-' || pc[0] == '+') && !bIsEndMarker(pc); }

 private:
  void AdvanceToOption();
  void AdvanceToArg();

  Option _option;
  int32_t _iCount = 0;
  const char** _ppcItems = nullptr;
  int32_t _iIndex = 0;
  int32_t _iEndFlag = 0;
  struct Texts;
  Texts* _pTexts = nullptr;  // the texts, shared by the copies of a list
};

// Replaces the global argument list and returns the previous one (tests).
Applic::Args* ApplicArgsExchange(Applic::Args* pNew);

// The global application instance (null before its constructor has run).
Applic* pApplic();
// Replaces the global application instance and returns the previous one
// (the test support's way to run code without an application).
Applic* ApplicInstanceExchange(Applic* pNew);

// Saves the floating-point control state and masks all floating-point
// exceptions; the destructor restores the saved state.
class FloatControlGuard {
 public:
  FloatControlGuard();
  ~FloatControlGuard();
  FloatControlGuard(const FloatControlGuard&) = delete;
  FloatControlGuard& operator=(const FloatControlGuard&) = delete;

 private:
  unsigned int _uSavedExcepts;
};
