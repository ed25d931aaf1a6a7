// The single-instance command service: a Unix-domain socket per service name
// in a directory of the user's own, carrying conversations on a topic and
// the command strings executed in them.
//
// Each message is a frame: a 32-bit type, a 32-bit payload length (both in
// the byte order of the machine) and the payload. A client opens a
// conversation with a CONNECT frame whose payload is the topic, then sends
// EXECUTE frames; the server answers every frame with a REPLY frame whose
// payload is a 32-bit status. A conversation ends when either side closes
// the connection.
//
// The server accepts connections of processes of its own user only
// (SO_PEERCRED), and payloads of at most MESSAGE_MAX bytes: a longer frame is
// answered with STATUS_TOO_LARGE and the connection is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ipc {

inline constexpr uint32_t FRAME_CONNECT = 1;
inline constexpr uint32_t FRAME_EXECUTE = 2;
inline constexpr uint32_t FRAME_REPLY = 3;

inline constexpr uint32_t MESSAGE_MAX = 64 * 1024;

// Status of a refused or failed request; what a server's handler returns
// otherwise is passed on unchanged.
inline constexpr uint32_t STATUS_FAILED = 0;
inline constexpr uint32_t STATUS_ACCEPTED = 1;  // a CONNECT that was accepted
inline constexpr uint32_t STATUS_TOO_LARGE = 0xFFFFFFFFu;

// The directory of the service sockets: "$XDG_RUNTIME_DIR/kalvantor" when
// XDG_RUNTIME_DIR is set, else "kalvantor-<uid>" in the temporary directory.
// Created with mode 0700 when missing; it must be a directory (not a link)
// owned by the user, and loses any access of group and others. Empty when it
// cannot be made so.
std::string SocketDirectory();

// The socket path of a service in a directory: the name with ASCII letters
// in lower case (service names compare without regard to case) and ".sock".
// Empty when the name cannot be a socket name (empty, '/', control
// characters, "." or "..") or the path is too long for a socket address.
std::string SocketPath(const std::string& sDirectory, std::string_view sService);

using ConversationId = uint64_t;

// What the server reports to its owner. Every call runs inside
// Server::Dispatch, on the thread that calls it.
class ServiceHandler {
 public:
  virtual ~ServiceHandler() = default;
  // A client asks for a conversation on the topic with the service.
  virtual bool bConnect(std::string_view sService, std::string_view sTopic) = 0;
  // The conversation accepted by bConnect has started.
  virtual void ConnectConfirm(ConversationId id) = 0;
  // Bytes executed in a conversation; the result is the reply's status.
  virtual uint32_t Execute(ConversationId id, const void* pData, size_t wSize) = 0;
  // A started conversation has ended.
  virtual void Disconnect(ConversationId id) = 0;
};

class Server {
 public:
  // With bFailSelfConnections, connections of the own process are closed at
  // once.
  explicit Server(ServiceHandler& rHandler, bool bFailSelfConnections = true);
  // Ends every conversation (without calling the handler) and removes the
  // socket files.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens for the service at its socket in the directory (empty:
  // SocketDirectory()). A stale socket file is replaced; false when the name
  // is no socket name, another server holds it, or the socket cannot be made.
  bool Register(std::string_view sService, const std::string& sDirectory = {});
  // Stops listening for the service and removes its socket file.
  void Unregister(std::string_view sService);
  // The socket paths listened at.
  std::vector<std::string> SocketPaths() const;

  // Waits up to iTimeoutMs milliseconds (0: not at all, negative: without
  // limit) for clients and handles everything that is ready. Returns the
  // number of frames and connection events handled. A call from inside a
  // handler returns 0 at once.
  int Dispatch(int iTimeoutMs);
  // Descriptors to watch for reading (listening sockets and conversations),
  // for an event loop that calls Dispatch(0) when one becomes ready.
  std::vector<int> Descriptors() const;

  // Ends a conversation; the handler's Disconnect is called.
  void Disconnect(ConversationId id);

 private:
  struct Impl;
  std::unique_ptr<Impl> _pImpl;
};

// A client of a service: opens one conversation and executes in it.
class Client {
 public:
  Client() = default;
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Connects to the service's socket in the directory (empty:
  // SocketDirectory()) and asks for a conversation on the topic. False when
  // no server listens, the server refused, or no answer came within the time.
  bool Connect(std::string_view sService, std::string_view sTopic, const std::string& sDirectory = {},
               int iTimeoutMs = 5000);
  // Sends the bytes as an EXECUTE frame and waits for the reply. False when
  // the conversation is gone or the reply did not come; *pw4Status gets the
  // reply's status.
  bool Execute(const void* pData, size_t wSize, uint32_t* pw4Status = nullptr, int iTimeoutMs = 5000);
  // Sends a command string with its terminating zero byte.
  bool ExecuteCommand(std::string_view sCommand, uint32_t* pw4Status = nullptr, int iTimeoutMs = 5000);
  // Sends one frame of any type and waits for the reply.
  bool Request(uint32_t w4Type, const void* pData, size_t wSize, uint32_t* pw4Status, int iTimeoutMs);
  void Close();
  bool bConnected() const { return _iFd >= 0; }

 private:
  int _iFd = -1;
};

}  // namespace platform::ipc
