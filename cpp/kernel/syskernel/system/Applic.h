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

#include "kernel/syskernel/system/XTypes.h"

class FileName;
class MsgStack;
class Strg;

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
  // Ends the process with 11 when an application exists already, with 12 when
  // the application-class flag is not set.
  Applic(const char* pcName, const ApplicVersion& rVersion);
  Applic(const Applic&) = delete;
  Applic& operator=(const Applic&) = delete;
  virtual ~Applic();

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

  // Cursor stack of at most 64 types; -1 pops.
  static void PushPopCursor(int iType);
  // False without an application, else the application's bOtherInstance.
  static bool bOtherInstanceCheck(const char* pcInstanceName, const char* pcData);

 private:
  const char* _pcName;
  ApplicVersion _version;
  int32_t _iReserved = 0;
};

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
