// The single-instance command server: a running program is reachable for
// other processes of the same user under the service "Vexel++" (and under the
// application name when that differs) with the topic "Command". Every string
// a client executes in a conversation on that topic is handed to the
// application's handler (DdeCommandReceived), which turns it into a command.
//
// The conversations run over the Unix-domain socket service of platform/ipc.
// The main loop calls IPCDispatch (or IPCServer::Dispatch), which serves the
// clients on the calling thread, so the handler runs between other events.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"

namespace platform::ipc {
class Server;
}

// The application's command handler: takes the executed text as a writable
// zero-terminated string; the result is not used.
using IPCHandler = int (*)(char* pcText);

// Transaction types of the callback.
enum IPCTransaction : uint32_t {
  XTYP_CONNECT = 0x1062,
  XTYP_CONNECT_CONFIRM = 0x8072,
  XTYP_EXECUTE = 0x4050,
  XTYP_DISCONNECT = 0x80C2,
  XTYP_WILDCONNECT = 0x20E2,
};
// Initialisation flags.
enum : uint32_t {
  APPCLASS_STANDARD = 0,
  CBF_FAIL_SELFCONNECTIONS = 0x1000,
  CBF_FAIL_ADVISES = 0x4000,
  CBF_FAIL_POKES = 0x10000,
  CBF_FAIL_REQUESTS = 0x20000,
};
// Acknowledgement of an execute.
inline constexpr uintptr_t DDE_FACK = 0x8000;
// Clipboard format of executed text.
inline constexpr uint32_t CF_TEXT = 1;

// A conversation (0: none).
using IPCConversation = uint64_t;

// The fixed service name.
inline constexpr const char* IPC_SERVICE_NAME = "Vexel++";
// The one topic.
inline constexpr const char* IPC_TOPIC_NAME = "Command";

// The service side: the socket service, the current conversation and the
// service names registered.
class IPCImpl {
 public:
  IPCImpl(uint32_t w4Flags, const char* pcName);
  virtual ~IPCImpl();
  IPCImpl(const IPCImpl&) = delete;
  IPCImpl& operator=(const IPCImpl&) = delete;

  // One transaction: type, format, conversation, string 1 (the topic of a
  // connect), string 2 (the service of a connect), the data and its size.
  virtual uintptr_t DdeCallback(uint32_t w4Type, uint32_t w4Format, IPCConversation hConv, const char* pcString1,
                                const char* pcString2, const void* pData, uint32_t w4DataSize) = 0;

  // Serves waiting clients for up to iTimeoutMs milliseconds (0: only what
  // is ready). Returns the number of events handled.
  int Dispatch(int iTimeoutMs);

  // The service (null when it could not be set up).
  platform::ipc::Server* pServer() const { return _pServer; }
  IPCConversation hConversation() const { return _hConv; }
  bool bServiceRegistered() const { return _bServiceRegistered; }
  bool bSecondServiceRegistered() const { return _bSecondServiceRegistered; }

 protected:
  platform::ipc::Server* _pServer = nullptr;
  IPCConversation _hConv = 0;
  bool _bServiceRegistered = false;
  bool _bSecondServiceRegistered = false;
  char* _pcName = nullptr;

 private:
  class Adapter;
  Adapter* _pAdapter = nullptr;
};

class IPCServerImpl : public IPCImpl {
 public:
  IPCServerImpl(IPCHandler pfnHandler, const char* pcName);
  ~IPCServerImpl() override;

  uintptr_t DdeCallback(uint32_t w4Type, uint32_t w4Format, IPCConversation hConv, const char* pcString1,
                        const char* pcString2, const void* pData, uint32_t w4DataSize) override;

 private:
  IPCHandler _pfnHandler;
};

// The object the application creates at start-up and owns until it ends.
class IPCServer {
 public:
  IPCServer(IPCHandler pfnHandler, const char* pcName);
  ~IPCServer();
  IPCServer(const IPCServer&) = delete;
  IPCServer& operator=(const IPCServer&) = delete;

  // Serves waiting clients (see IPCImpl::Dispatch); 0 without a server.
  int Dispatch(int iTimeoutMs);
  IPCServerImpl* pImpl() const { return _pImpl; }

 private:
  IPCServerImpl* _pImpl;
};

// The service object the callbacks currently serve (null when none).
IPCImpl* pIPCCurrentInstance();
// Dispatch of the current instance; 0 when there is none.
int IPCDispatch(int iTimeoutMs);

// The document types of the program's shell registration.
inline constexpr const char* ShellDocumentTypes[] = {"MOD", "PRT", "PIC", "TPL", "TST"};
// The prefix of the program's shell keys: key "AppShellKey" of section
// "Product information" of the system ini file; "Vexel++ Maschinenbau" when
// it is missing or cannot be read.
Strg ShellKeyPrefix();
