// The error reporter for broken internal conditions.
//
// XERROR journals the report (a SYNCH entry of the event, read and write
// journals), pushes it with a marker entry onto the message stack and asks the
// application whether the program goes on (Applic::ErrorContinue). When it
// does not, the internal program exception is raised. XERROR may return:
// callers then continue with a safe value and stop the operation.
//
// The module texts and line numbers are the literals each report names, not
// __FILE__/__LINE__: users and the crash report see them.
#pragma once

class MsgConst;
class Strg;

void XERROR(const char* pcModule, int iLine, const MsgConst& rMsg, const char* pcDetail);
void XERROR(const char* pcModule, int iLine, const MsgConst& rMsg, const Strg& sDetail);
// The same for fatal conditions: no journal lines, the fatal marker, internal detail 2.
void XERRORFATAL(const char* pcModule, int iLine, const MsgConst& rMsg, const char* pcDetail);
void XERRORFATAL(const char* pcModule, int iLine, const MsgConst& rMsg, const Strg& sDetail);

// Internal message constants (pool "Global"), the message argument of XERROR.
extern MsgConst ErrInternalError;               // "*** internal error ***" (marker)
extern MsgConst ErrInternalFatal;               // "*** internal fatal error ***" (marker)
extern MsgConst ErrInternalWarning;             // "*** internal warning ***" (marker)
extern MsgConst ErrInternalIllegal;             // "should never occur"
extern MsgConst ErrInternalInconsistent;        // "inconsistent data"
extern MsgConst ErrInternalPreCondition;        // "bad precondition"
extern MsgConst ErrInternalUnsupportedOnWin64;  // "unsupported on win64 platform"

// True when the text is one of the marker texts (the current texts of
// ErrInternalWarning, ErrInternalError and ErrInternalFatal) that end a report
// on the message stack.
bool bIsErrorMarkerText(const char* pcText);
