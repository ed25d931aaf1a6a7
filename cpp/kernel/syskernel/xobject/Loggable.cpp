#include "kernel/syskernel/xobject/Loggable.h"

#include <cstring>
#include <exception>

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\Loggable";

LogStateHandler*& rActiveHandler() {
  static LogStateHandler* s_pHandler = nullptr;
  return s_pHandler;
}

}  // namespace

LogStateHandler* pLogStateHandler() { return rActiveHandler(); }

LogStateHandler* LogStateHandlerSet(LogStateHandler* pHandler) {
  LogStateHandler* pOld = rActiveHandler();
  rActiveHandler() = pHandler;
  return pOld;
}

Loggable::Loggable(int32_t eLog) : _pBulletin(nullptr), _eLog(eLog) {
  if (_eLog != LOG_OFF) {
    LogStateHandler* pHandler = pLogStateHandler();
    if (pHandler) pHandler->RecordCreation(this);
  }
}

Loggable::Loggable(const Loggable& r) : Loggable(r._eLog == LOG_ON || r._eLog == LOG_STREAM ? LOG_ON : LOG_OFF) {}

Loggable::~Loggable() {
  if (_pBulletin != nullptr && _pBulletin != LOGGABLE_DEAD_BULLETIN) {
    // The versions the history holds must not outlive the object: one of
    // them would free it a second time when the history is discarded.
    LogStateHandler* pHandler = pLogStateHandler();
    const bool bForgotten = pHandler && pHandler->bForgetDestroyed(this, _pBulletin);
    // A constructor that throws destroys its object while the exception is
    // on its way (a reader that gives up on damaged data): no fault of the
    // program once the history has forgotten the object.
    if (!bForgotten || std::uncaught_exceptions() == 0)
      XERROR(PC_MODULE, 97, ErrInternalInconsistent, ">>> Loggable::~Loggable: \tERROR - carrying non-Null Bulletin\n");
  }
  // Volatile stores: the marker must survive the end of the object's life,
  // so that a later use of the dead object is recognisable.
  *static_cast<Bulletin* volatile*>(&_pBulletin) = LOGGABLE_DEAD_BULLETIN;
  *static_cast<volatile int32_t*>(&_eLog) = LOG_UNDEFINED;
}

int Loggable::Erase() {
  if (_pBulletin == nullptr) return 1;
  LogStateHandler* pHandler = pLogStateHandler();
  if (pHandler) {
    pHandler->RecordDeletion(_pBulletin);
    return 0;
  }
  // A bulletin without a state handler cannot occur (the handler clears the
  // bulletins of its history when it goes); the object is left alone.
  return 0;
}

LogMemHandle& Loggable::SaveImage(LogMemHandle& rHandle) {
  ImageSaveBegin();
  rHandle = LogMemHandle(static_cast<uint32_t>(sizeof(Loggable)));
  std::memcpy(rHandle.pAddress(), static_cast<const void*>(this), sizeof(Loggable));
  ImageSaveEnd();
  return rHandle;
}

void Loggable::RestoreImage(const LogMemHandle& rHandle) {
  ImageRestoreBegin();
  const void* pImage = rHandle.pAddress();
  if (pImage) std::memcpy(static_cast<void*>(this), pImage, sizeof(Loggable));
  ImageRestoreEnd();
}

void Loggable::_FinishInput() {
  switch (_eLog) {
    case LOG_STREAM:
      _eLog = LOG_ON;
      break;
    case LOG_ON:
      XERROR(PC_MODULE, 172, ErrInternalInconsistent,
             "Loggable::_FinishInput:: \tERROR - use LOG_STREAM in stream constructors\n");
      break;
    case LOG_UNDEFINED:
      XERRORFATAL(PC_MODULE, 176, ErrInternalInconsistent, "Loggable::_FinishInput:: \tFATAL - _eLog undefined\n");
      break;
    default:
      break;
  }
}
