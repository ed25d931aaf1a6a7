#include "kernel/syskernel/system/IPCServer.h"

#include <cstring>
#include <new>
#include <string>

#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/IniFile.h"
#include "kernel/syskernel/system/XError.h"
#include "platform/ipc/IpcService.h"

namespace {

// The object the service's callbacks go to.
IPCImpl* g_pCurrentInstance = nullptr;

// Topics longer than this are refused without being looked at.
constexpr size_t kTopicMax = 200;

bool bEqualNoCase(const char* pc1, const char* pc2) {
  for (; *pc1 && *pc2; ++pc1, ++pc2) {
    if (Cp1252ToUpper(*pc1) != Cp1252ToUpper(*pc2)) return false;
  }
  return *pc1 == *pc2;
}

// Forwards every call of the service to DdeCallback of the current
// instance; without one, connects are refused and executes answered with 0.
uintptr_t IPCDispatchCallback(uint32_t w4Type, uint32_t w4Format, IPCConversation hConv, const char* pcString1,
                              const char* pcString2, const void* pData, uint32_t w4DataSize) {
  if (!g_pCurrentInstance) return 0;
  return g_pCurrentInstance->DdeCallback(w4Type, w4Format, hConv, pcString1, pcString2, pData, w4DataSize);
}

}  // namespace

// The socket service's handler: turns its calls into transactions.
class IPCImpl::Adapter : public platform::ipc::ServiceHandler {
 public:
  bool bConnect(std::string_view sService, std::string_view sTopic) override {
    // Names are zero-terminated texts: one with a zero byte inside is refused.
    if (sTopic.find('\0') != std::string_view::npos) return false;
    const std::string sTopicText(sTopic);
    const std::string sServiceText(sService);
    return IPCDispatchCallback(XTYP_CONNECT, 0, 0, sTopicText.c_str(), sServiceText.c_str(), nullptr, 0) != 0;
  }
  void ConnectConfirm(platform::ipc::ConversationId id) override {
    IPCDispatchCallback(XTYP_CONNECT_CONFIRM, 0, id, nullptr, nullptr, nullptr, 0);
  }
  uint32_t Execute(platform::ipc::ConversationId id, const void* pData, size_t wSize) override {
    return static_cast<uint32_t>(
        IPCDispatchCallback(XTYP_EXECUTE, CF_TEXT, id, nullptr, nullptr, pData, static_cast<uint32_t>(wSize)));
  }
  void Disconnect(platform::ipc::ConversationId id) override {
    IPCDispatchCallback(XTYP_DISCONNECT, 0, id, nullptr, nullptr, nullptr, 0);
  }
};

// --- IPCImpl ------------------------------------------------------------

IPCImpl::IPCImpl(uint32_t w4Flags, const char* pcName) {
  if (g_pCurrentInstance) {
    // When the reporter returns, the newer object takes over the callbacks.
    XERROR("IPComm", 157, ErrInternalPreCondition, "Attempt to create second instance of IPCServerImpl");
  }
  const size_t wLen = pcName ? std::strlen(pcName) : 0;
  _pcName = new char[wLen + 1];
  if (wLen) std::memcpy(_pcName, pcName, wLen);
  _pcName[wLen] = '\0';
  g_pCurrentInstance = this;
  _pAdapter = new (std::nothrow) Adapter;
  if (_pAdapter) {
    _pServer = new (std::nothrow) platform::ipc::Server(*_pAdapter, (w4Flags & CBF_FAIL_SELFCONNECTIONS) != 0);
  }
}

IPCImpl::~IPCImpl() {
  // Ends every conversation and removes the sockets; the own callback is not
  // asked, as the object is going away.
  delete _pServer;
  _pServer = nullptr;
  _hConv = 0;
  delete _pAdapter;
  delete[] _pcName;
  g_pCurrentInstance = nullptr;
}

int IPCImpl::Dispatch(int iTimeoutMs) { return _pServer ? _pServer->Dispatch(iTimeoutMs) : 0; }

// --- IPCServerImpl ------------------------------------------------------

IPCServerImpl::IPCServerImpl(IPCHandler pfnHandler, const char* pcName)
    : IPCImpl(APPCLASS_STANDARD | CBF_FAIL_SELFCONNECTIONS | CBF_FAIL_ADVISES | CBF_FAIL_POKES | CBF_FAIL_REQUESTS,
              pcName),
      _pfnHandler(pfnHandler) {
  if (!_pServer) return;
  _bServiceRegistered = _pServer->Register(IPC_SERVICE_NAME);
  if (std::strcmp(_pcName, IPC_SERVICE_NAME) != 0) _bSecondServiceRegistered = _pServer->Register(_pcName);
}

IPCServerImpl::~IPCServerImpl() {
  if (!_pServer) return;
  if (_bServiceRegistered) _pServer->Unregister(IPC_SERVICE_NAME);
  if (_bSecondServiceRegistered) _pServer->Unregister(_pcName);
  _bServiceRegistered = _bSecondServiceRegistered = false;
}

uintptr_t IPCServerImpl::DdeCallback(uint32_t w4Type, uint32_t, IPCConversation hConv, const char* pcString1,
                                     const char*, const void* pData, uint32_t w4DataSize) {
  switch (w4Type) {
    case XTYP_CONNECT:
      // The topic decides; the service is not looked at.
      if (!pcString1 || std::strlen(pcString1) > kTopicMax) return 0;
      return bEqualNoCase(pcString1, IPC_TOPIC_NAME) ? 1 : 0;
    case XTYP_CONNECT_CONFIRM:
      // A later client replaces an earlier one.
      _hConv = hConv;
      return 0;
    case XTYP_EXECUTE:
      // Only the current conversation is served; the others are
      // acknowledged and dropped.
      if (hConv != 0 && hConv == _hConv && _pfnHandler) {
        const char* pc = static_cast<const char*>(pData);
        const size_t wLen = pc ? strnlen(pc, w4DataSize) : 0;
        std::string sText(pc ? pc : "", wLen);
        _pfnHandler(sText.data());
      }
      return DDE_FACK;
    case XTYP_DISCONNECT:
      if (hConv == _hConv) _hConv = 0;
      return 0;
    default:
      return 0;
  }
}

// --- IPCServer ----------------------------------------------------------

IPCServer::IPCServer(IPCHandler pfnHandler, const char* pcName)
    : _pImpl(new (std::nothrow) IPCServerImpl(pfnHandler, pcName)) {}

IPCServer::~IPCServer() { delete _pImpl; }

int IPCServer::Dispatch(int iTimeoutMs) { return _pImpl ? _pImpl->Dispatch(iTimeoutMs) : 0; }

IPCImpl* pIPCCurrentInstance() { return g_pCurrentInstance; }

int IPCDispatch(int iTimeoutMs) { return g_pCurrentInstance ? g_pCurrentInstance->Dispatch(iTimeoutMs) : 0; }

Strg ShellKeyPrefix() {
  static const char* const kDefault = "Vexel++ Maschinenbau";
  try {
    return VexelSystemFileManager::Instance().sStringGet("Product information", "AppShellKey", kDefault);
  } catch (...) {
    return Strg(kDefault);
  }
}
