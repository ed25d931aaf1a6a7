#include "platform/ipc/IpcService.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/os/FileIo.h"
#include "platform/os/Path.h"

namespace platform::ipc {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kMaxServiceName = 64;

struct FrameHeader {
  uint32_t w4Type;
  uint32_t w4Length;
};

FrameHeader HeaderRead(const char* p) {
  FrameHeader h;
  std::memcpy(&h.w4Type, p, 4);
  std::memcpy(&h.w4Length, p + 4, 4);
  return h;
}

std::string FrameMake(uint32_t w4Type, const void* pData, size_t wSize) {
  std::string s(kHeaderSize, '\0');
  const uint32_t w4Length = static_cast<uint32_t>(wSize);
  std::memcpy(s.data(), &w4Type, 4);
  std::memcpy(s.data() + 4, &w4Length, 4);
  if (wSize) s.append(static_cast<const char*>(pData), wSize);
  return s;
}

// Makes sure the directory exists, is a directory of our own (not a link)
// and is closed to everybody else.
bool bDirectorySafe(const std::string& sDir) {
  if (::mkdir(sDir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(sDir.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0) {
    if (::chmod(sDir.c_str(), 0700) != 0) return false;
  }
  return true;
}

bool bAddressMake(const std::string& sPath, sockaddr_un& rAddr) {
  std::memset(&rAddr, 0, sizeof rAddr);
  rAddr.sun_family = AF_UNIX;
  if (sPath.empty() || sPath.size() >= sizeof rAddr.sun_path) return false;
  std::memcpy(rAddr.sun_path, sPath.data(), sPath.size());
  return true;
}

int SocketMake() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

// Milliseconds left until the deadline (negative timeout: no limit).
class Deadline {
 public:
  explicit Deadline(int iTimeoutMs)
      : _bUnlimited(iTimeoutMs < 0), _end(std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs)) {}
  int iLeftMs() const {
    if (_bUnlimited) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_end - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  }

 private:
  bool _bUnlimited;
  std::chrono::steady_clock::time_point _end;
};

// Sends everything, waiting for the socket within the deadline.
bool bSendAll(int iFd, const std::string& s, const Deadline& deadline) {
  size_t wDone = 0;
  while (wDone < s.size()) {
    const ssize_t n = ::send(iFd, s.data() + wDone, s.size() - wDone, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      wDone += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{iFd, POLLOUT, 0};
      const int iLeft = deadline.iLeftMs();
      if (iLeft == 0 || ::poll(&p, 1, iLeft) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Receives exactly n bytes within the deadline.
bool bRecvAll(int iFd, char* p, size_t n, const Deadline& deadline) {
  size_t wDone = 0;
  while (wDone < n) {
    pollfd pf{iFd, POLLIN, 0};
    const int iReady = ::poll(&pf, 1, deadline.iLeftMs());
    if (iReady < 0 && errno == EINTR) continue;
    if (iReady <= 0) return false;
    const ssize_t r = ::recv(iFd, p + wDone, n - wDone, MSG_DONTWAIT);
    if (r > 0) {
      wDone += static_cast<size_t>(r);
    } else if (r == 0) {
      return false;
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string SocketDirectory() {
  std::string sDir;
  const char* pcRuntime = std::getenv("XDG_RUNTIME_DIR");
  if (pcRuntime && pcRuntime[0] == '/') {
    sDir = std::string(pcRuntime) + "/kalvantor";
  } else {
    std::string sTemp = platform::os::SystemPath(platform::os::TempDirectory());
    while (sTemp.size() > 1 && sTemp.back() == '/') sTemp.pop_back();
    sDir = sTemp + "/kalvantor-" + std::to_string(::geteuid());
  }
  return bDirectorySafe(sDir) ? sDir : std::string();
}

std::string SocketPath(const std::string& sDirectory, std::string_view sService) {
  if (sDirectory.empty() || sService.empty() || sService.size() > kMaxServiceName) return {};
  if (sService == "." || sService == "..") return {};
  std::string sName;
  for (char c : sService) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '/') return {};
    sName += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string sPath = sDirectory + "/" + platform::os::Cp1252ToUtf8(sName) + ".sock";
  sockaddr_un addr;
  return bAddressMake(sPath, addr) ? sPath : std::string();
}

// --- server -------------------------------------------------------------

struct Server::Impl {
  struct Listener {
    std::string sService;  // as registered
    std::string sPath;
    int iFd = -1;
    ino_t ino = 0;
  };
  struct Connection {
    int iFd = -1;
    std::string sService;   // the service the client connected to
    std::string sBuffer;    // bytes received, not yet handled
    bool bConversation = false;  // CONNECT accepted and confirmed
  };

  ServiceHandler& rHandler;
  bool bFailSelf;
  std::vector<Listener> vListeners;
  std::map<ConversationId, Connection> mConnections;
  ConversationId idNext = 1;
  bool bDispatching = false;

  Impl(ServiceHandler& r, bool b) : rHandler(r), bFailSelf(b) {}

  void ListenerClose(Listener& l) {
    if (l.iFd >= 0) ::close(l.iFd);
    l.iFd = -1;
    // Removes the socket file only when it is still the one we made.
    struct stat st {};
    if (::lstat(l.sPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == l.ino) ::unlink(l.sPath.c_str());
  }

  void Accept(Listener& l) {
    for (;;) {
      const int iFd = ::accept4(l.iFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (iFd < 0) return;
      ucred cred{};
      socklen_t len = sizeof cred;
      const bool bKnown = ::getsockopt(iFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred;
      // Only processes of the own user may talk to the program.
      if (!bKnown || cred.uid != ::geteuid() || (bFailSelf && cred.pid == ::getpid())) {
        ::close(iFd);
        continue;
      }
      Connection c;
      c.iFd = iFd;
      c.sService = l.sService;
      mConnections.emplace(idNext++, std::move(c));
    }
  }

  // Closes a connection; a started conversation is reported as ended.
  void Close(ConversationId id, bool bReport) {
    auto it = mConnections.find(id);
    if (it == mConnections.end()) return;
    const bool bConversation = it->second.bConversation;
    ::close(it->second.iFd);
    mConnections.erase(it);
    if (bReport && bConversation) rHandler.Disconnect(id);
  }

  bool bReply(Connection& c, uint32_t w4Status) {
    return bSendAll(c.iFd, FrameMake(FRAME_REPLY, &w4Status, sizeof w4Status), Deadline(1000));
  }

  // Reads what is there and handles complete frames. Returns the number of
  // events handled; the connection may be gone afterwards.
  int Receive(ConversationId id) {
    int iHandled = 0;
    auto it = mConnections.find(id);
    if (it == mConnections.end()) return 0;
    char ac[16384];
    const ssize_t n = ::recv(it->second.iFd, ac, sizeof ac, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      Close(id, true);
      return 1;
    }
    if (n < 0) return 0;
    it->second.sBuffer.append(ac, static_cast<size_t>(n));
    for (;;) {
      it = mConnections.find(id);
      if (it == mConnections.end()) return iHandled;
      Connection& c = it->second;
      if (c.sBuffer.size() < kHeaderSize) return iHandled;
      const FrameHeader h = HeaderRead(c.sBuffer.data());
      if (h.w4Length > MESSAGE_MAX) {
        bReply(c, STATUS_TOO_LARGE);
        Close(id, true);
        return iHandled + 1;
      }
      if (c.sBuffer.size() < kHeaderSize + h.w4Length) return iHandled;
      const std::string sPayload = c.sBuffer.substr(kHeaderSize, h.w4Length);
      c.sBuffer.erase(0, kHeaderSize + h.w4Length);
      ++iHandled;
      if (!bFrame(id, h.w4Type, sPayload)) {
        Close(id, true);
        return iHandled;
      }
    }
  }

  // Handles one frame; false when the connection is to be closed.
  bool bFrame(ConversationId id, uint32_t w4Type, const std::string& sPayload) {
    Connection* pc = &mConnections.at(id);
    if (w4Type == FRAME_CONNECT) {
      if (pc->bConversation) return bReply(*pc, STATUS_FAILED);  // one conversation per connection
      const bool bAccept = rHandler.bConnect(pc->sService, sPayload);
      auto it = mConnections.find(id);
      if (it == mConnections.end()) return false;
      if (!bAccept) {
        bReply(it->second, STATUS_FAILED);
        return false;
      }
      if (!bReply(it->second, STATUS_ACCEPTED)) return false;
      it->second.bConversation = true;
      rHandler.ConnectConfirm(id);
      return mConnections.count(id) != 0;
    }
    if (w4Type == FRAME_EXECUTE && pc->bConversation) {
      const uint32_t w4Status = rHandler.Execute(id, sPayload.data(), sPayload.size());
      auto it = mConnections.find(id);
      if (it == mConnections.end()) return false;
      return bReply(it->second, w4Status);
    }
    // Executes outside a conversation and frames of other types fail.
    return bReply(*pc, STATUS_FAILED);
  }
};

Server::Server(ServiceHandler& rHandler, bool bFailSelfConnections)
    : _pImpl(std::make_unique<Impl>(rHandler, bFailSelfConnections)) {}

Server::~Server() {
  for (auto& [id, c] : _pImpl->mConnections) ::close(c.iFd);
  _pImpl->mConnections.clear();
  for (auto& l : _pImpl->vListeners) _pImpl->ListenerClose(l);
}

bool Server::Register(std::string_view sService, const std::string& sDirectory) {
  const std::string sDir = sDirectory.empty() ? SocketDirectory() : sDirectory;
  const std::string sPath = SocketPath(sDir, sService);
  sockaddr_un addr;
  if (sPath.empty() || !bAddressMake(sPath, addr)) return false;
  for (const auto& l : _pImpl->vListeners) {
    if (l.sPath == sPath) return false;
  }
  const int iFd = SocketMake();
  if (iFd < 0) return false;
  bool bBound = ::bind(iFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (!bBound && errno == EADDRINUSE) {
    // A socket file is there: when a server answers on it the name is taken,
    // else it is left over from a program that ended and is replaced.
    const int iProbe = SocketMake();
    const bool bAlive = iProbe >= 0 && ::connect(iProbe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (iProbe >= 0) ::close(iProbe);
    struct stat st {};
    if (!bAlive && ::lstat(sPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
      ::unlink(sPath.c_str());
      bBound = ::bind(iFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
  }
  struct stat st {};
  if (!bBound || ::chmod(sPath.c_str(), 0600) != 0 || ::lstat(sPath.c_str(), &st) != 0 ||
      ::listen(iFd, 16) != 0 || ::fcntl(iFd, F_SETFL, O_NONBLOCK) != 0) {
    if (bBound) ::unlink(sPath.c_str());
    ::close(iFd);
    return false;
  }
  Impl::Listener l;
  l.sService = std::string(sService);
  l.sPath = sPath;
  l.iFd = iFd;
  l.ino = st.st_ino;
  _pImpl->vListeners.push_back(std::move(l));
  return true;
}

void Server::Unregister(std::string_view sService) {
  auto& v = _pImpl->vListeners;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->sService == sService) {
      _pImpl->ListenerClose(*it);
      v.erase(it);
      return;
    }
  }
}

std::vector<std::string> Server::SocketPaths() const {
  std::vector<std::string> v;
  for (const auto& l : _pImpl->vListeners) v.push_back(l.sPath);
  return v;
}

std::vector<int> Server::Descriptors() const {
  std::vector<int> v;
  for (const auto& l : _pImpl->vListeners) v.push_back(l.iFd);
  for (const auto& [id, c] : _pImpl->mConnections) v.push_back(c.iFd);
  return v;
}

int Server::Dispatch(int iTimeoutMs) {
  Impl& r = *_pImpl;
  if (r.bDispatching) return 0;
  r.bDispatching = true;
  std::vector<pollfd> vPoll;
  std::vector<ConversationId> vIds;  // 0 for listeners
  for (const auto& l : r.vListeners) {
    vPoll.push_back({l.iFd, POLLIN, 0});
    vIds.push_back(0);
  }
  for (const auto& [id, c] : r.mConnections) {
    vPoll.push_back({c.iFd, POLLIN, 0});
    vIds.push_back(id);
  }
  int iHandled = 0;
  const int iReady = vPoll.empty() ? 0 : ::poll(vPoll.data(), vPoll.size(), iTimeoutMs);
  if (iReady > 0) {
    const size_t wListeners = r.vListeners.size();
    for (size_t i = 0; i < vPoll.size(); ++i) {
      if (vPoll[i].revents == 0) continue;
      if (i < wListeners) {
        const size_t wBefore = r.mConnections.size();
        if (i < r.vListeners.size() && r.vListeners[i].iFd == vPoll[i].fd) r.Accept(r.vListeners[i]);
        iHandled += static_cast<int>(r.mConnections.size() - wBefore);
      } else {
        iHandled += r.Receive(vIds[i]);
      }
    }
  }
  r.bDispatching = false;
  return iHandled;
}

void Server::Disconnect(ConversationId id) { _pImpl->Close(id, true); }

// --- client -------------------------------------------------------------

Client::~Client() { Close(); }

void Client::Close() {
  if (_iFd >= 0) ::close(_iFd);
  _iFd = -1;
}

bool Client::Connect(std::string_view sService, std::string_view sTopic, const std::string& sDirectory,
                     int iTimeoutMs) {
  Close();
  const std::string sDir = sDirectory.empty() ? SocketDirectory() : sDirectory;
  const std::string sPath = SocketPath(sDir, sService);
  sockaddr_un addr;
  if (sPath.empty() || !bAddressMake(sPath, addr)) return false;
  const int iFd = SocketMake();
  if (iFd < 0) return false;
  if (::connect(iFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(iFd);
    return false;
  }
  _iFd = iFd;
  uint32_t w4Status = STATUS_FAILED;
  if (!Request(FRAME_CONNECT, sTopic.data(), sTopic.size(), &w4Status, iTimeoutMs) || w4Status != STATUS_ACCEPTED) {
    Close();
    return false;
  }
  return true;
}

bool Client::Request(uint32_t w4Type, const void* pData, size_t wSize, uint32_t* pw4Status, int iTimeoutMs) {
  if (_iFd < 0 || wSize > UINT32_MAX) return false;
  const Deadline deadline(iTimeoutMs);
  // A refused frame may be answered before all of it is sent: the reply is
  // read even when sending broke off.
  bSendAll(_iFd, FrameMake(w4Type, pData, wSize), deadline);
  char acHeader[kHeaderSize];
  if (!bRecvAll(_iFd, acHeader, kHeaderSize, deadline)) {
    Close();
    return false;
  }
  const FrameHeader h = HeaderRead(acHeader);
  uint32_t w4Status = 0;
  if (h.w4Type != FRAME_REPLY || h.w4Length != sizeof w4Status ||
      !bRecvAll(_iFd, reinterpret_cast<char*>(&w4Status), sizeof w4Status, deadline)) {
    Close();
    return false;
  }
  if (pw4Status) *pw4Status = w4Status;
  return true;
}

bool Client::Execute(const void* pData, size_t wSize, uint32_t* pw4Status, int iTimeoutMs) {
  return Request(FRAME_EXECUTE, pData, wSize, pw4Status, iTimeoutMs);
}

bool Client::ExecuteCommand(std::string_view sCommand, uint32_t* pw4Status, int iTimeoutMs) {
  std::string s(sCommand);
  s += '\0';
  return Execute(s.data(), s.size(), pw4Status, iTimeoutMs);
}

}  // namespace platform::ipc
