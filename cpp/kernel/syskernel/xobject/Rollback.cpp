#include "kernel/syskernel/xobject/Rollback.h"

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\Rollback";

StateHandler*& rActive() {
  static StateHandler* s_pHandler = nullptr;
  return s_pHandler;
}

StateHandler* pChecked(const char* pcDetail, int iLine) {
  StateHandler* p = rActive();
  if (!p) XERROR(PC_MODULE, iLine, ErrInternalInconsistent, pcDetail);
  return p;
}

}  // namespace

StateHandler* Rollback::pStateHandler() { return rActive(); }

StateId Rollback::EstablishStateHandler(int iHeightLimit) {
  if (rActive())
    XERROR(PC_MODULE, 38, ErrInternalInconsistent, ">>> Rollback::EstablishStateHandler: \tERROR - a StateHandler is active\n");
  StateHandler* p = new StateHandler(iHeightLimit);
  rActive() = p;
  LogStateHandlerSet(p);
  return p->_EnterState("", nullptr);
}

void Rollback::KillStateHandler() {
  StateHandler* p = pChecked(">>> Rollback::KillStateHandler: \tERROR - no StateHandler is active\n", 57);
  if (!p) return;
  if (p->bOpen()) p->_LeaveState(0);
  // Logging stops before the history goes: objects freed with it may touch
  // other logged objects from their destructors.
  LogStateHandlerSet(nullptr);
  rActive() = nullptr;
  delete p;
}

void Rollback::HeightLimitSet(int iLimit) {
  if (StateHandler* p = pChecked(">>> Rollback::HeightLimitSet: \tERROR - no StateHandler is active\n", 75))
    p->HeightLimitSet(iLimit);
}

int Rollback::HeightLimitGet() {
  StateHandler* p = pChecked(">>> Rollback::HeightLimitGet: \tERROR - no StateHandler is active\n", 86);
  return p ? p->HeightLimitGet() : 0;
}

StateId Rollback::Clear(ArrayI4& rDeletedIds, int& rCount) {
  StateHandler* p = pChecked(">>> Rollback::Clear: \tERROR - no StateHandler is active\n", 97);
  return p ? p->Clear(rDeletedIds, rCount) : 0;
}

StateId Rollback::ChangeState(StateId sId, const char* pcName) {
  StateHandler* p = pChecked(">>> Rollback::ChangeState: \tERROR - no StateHandler is active\n", 108);
  if (!p) return 0;
  ArrayI4 aIds(0);
  int iCount = 0;
  return p->ChangeState(sId, aIds, iCount, pcName);
}
