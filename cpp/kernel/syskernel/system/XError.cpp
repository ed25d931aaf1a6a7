#include "kernel/syskernel/system/XError.h"

#include <cstring>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgForm.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"

MSG_CONST(ErrInternalError, "*** internal error ***");
MSG_CONST(ErrInternalFatal, "*** internal fatal error ***");
MSG_CONST(ErrInternalWarning, "*** internal warning ***");
MSG_CONST(ErrInternalIllegal, "should never occur");
MSG_CONST(ErrInternalInconsistent, "inconsistent data");
MSG_CONST(ErrInternalPreCondition, "bad precondition");
MSG_CONST(ErrInternalUnsupportedOnWin64, "unsupported on win64 platform");

namespace {

void Report(const char* pcModule, int iLine, const MsgConst& rMsg, const char* pcDetail, bool bFatal) {
  Strg sReport;
  MsgForm(sReport, "#s# : #s#", rMsg.pcMsg(), pcDetail ? pcDetail : "");

  if (!bFatal) {
    // A SYNCH entry of the event, read and write journals; consumes one
    // number even when no journal admits it.
    Strg sSynch;
    MsgForm(sSynch, "\tXERROR (#s#)", sReport);
    LogStreams::Synch(sSynch);
  }

  // The report itself (taken literally), then the marker that ends it.
  MsgStack& rStack = rMsgStack();
  rStack.Push(pcModule, iLine, "#s#", sReport);
  if (bFatal) {
    rStack.Push("Applic", 1758, "#s#", ErrInternalFatal.pcMsg());
  } else {
    rStack.Push("Applic", 1797, "#s#", ErrInternalError.pcMsg());
  }

  Applic* pApp = pApplic();
  if (pApp && pApp->ErrorContinue()) return;
  RaiseInternalException(bFatal ? INTERNAL_ERR_FATAL : INTERNAL_ERR_ERROR);
}

}  // namespace

void XERROR(const char* pcModule, int iLine, const MsgConst& rMsg, const char* pcDetail) {
  Report(pcModule, iLine, rMsg, pcDetail, false);
}

void XERROR(const char* pcModule, int iLine, const MsgConst& rMsg, const Strg& sDetail) {
  Report(pcModule, iLine, rMsg, sDetail.pcStr(), false);
}

void XERRORFATAL(const char* pcModule, int iLine, const MsgConst& rMsg, const char* pcDetail) {
  Report(pcModule, iLine, rMsg, pcDetail, true);
}

void XERRORFATAL(const char* pcModule, int iLine, const MsgConst& rMsg, const Strg& sDetail) {
  Report(pcModule, iLine, rMsg, sDetail.pcStr(), true);
}

bool bIsErrorMarkerText(const char* pcText) {
  if (!pcText) return false;
  return std::strcmp(pcText, ErrInternalWarning.pcMsg()) == 0 ||
         std::strcmp(pcText, ErrInternalError.pcMsg()) == 0 ||
         std::strcmp(pcText, ErrInternalFatal.pcMsg()) == 0;
}
