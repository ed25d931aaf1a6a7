#include "platform/ipc/IpcService.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace platform::ipc;
namespace fs = std::filesystem;

namespace {

// Records what the server reports and accepts the topic "Command".
class RecordingHandler : public ServiceHandler {
 public:
  bool bConnect(std::string_view sService, std::string_view sTopic) override {
    vConnects.push_back(std::string(sService) + "/" + std::string(sTopic));
    return sTopic == "Command";
  }
  void ConnectConfirm(ConversationId id) override { vConfirmed.push_back(id); }
  uint32_t Execute(ConversationId, const void* pData, size_t wSize) override {
    vExecuted.emplace_back(static_cast<const char*>(pData), wSize);
    return 0x8000;
  }
  void Disconnect(ConversationId id) override { vDisconnected.push_back(id); }

  std::vector<std::string> vConnects;
  std::vector<ConversationId> vConfirmed;
  std::vector<std::string> vExecuted;
  std::vector<ConversationId> vDisconnected;
};

class IpcServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pcBase = std::getenv("TMPDIR");
    std::string sTemplate = std::string(pcBase && *pcBase ? pcBase : "/tmp") + "/kalv_ipc_XXXXXX";
    ASSERT_NE(::mkdtemp(sTemplate.data()), nullptr);
    _sDir = sTemplate;
    const char* pcOld = std::getenv("XDG_RUNTIME_DIR");
    _bHadRuntime = pcOld != nullptr;
    if (pcOld) _sOldRuntime = pcOld;
    ::setenv("XDG_RUNTIME_DIR", _sDir.c_str(), 1);
  }
  void TearDown() override {
    if (_bHadRuntime) {
      ::setenv("XDG_RUNTIME_DIR", _sOldRuntime.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ec;
    fs::remove_all(_sDir, ec);
  }

  // Runs fn in a child process while the server is dispatched; returns the
  // child's exit status (fn's result), or -1 when it did not end normally.
  int RunClient(Server& rServer, const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) std::_Exit(fn());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int iStatus = 0;
    while (::waitpid(pid, &iStatus, WNOHANG) == 0) {
      rServer.Dispatch(20);
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &iStatus, 0);
        return -1;
      }
    }
    for (int i = 0; i < 5; ++i) rServer.Dispatch(10);  // what the child left behind
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
  }

  std::string _sDir;

 private:
  std::string _sOldRuntime;
  bool _bHadRuntime = false;
};

TEST_F(IpcServiceTest, SocketDirectoryIsPrivateToTheUser) {
  const std::string sExpected = _sDir + "/kalvantor";
  EXPECT_EQ(SocketDirectory(), sExpected);
  struct stat st {};
  ASSERT_EQ(::lstat(sExpected.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Access of others is taken away again.
  ::chmod(sExpected.c_str(), 0755);
  EXPECT_EQ(SocketDirectory(), sExpected);
  ::lstat(sExpected.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A link in its place is not used.
  ::rmdir(sExpected.c_str());
  fs::create_directory(_sDir + "/elsewhere");
  ASSERT_EQ(::symlink((_sDir + "/elsewhere").c_str(), sExpected.c_str()), 0);
  EXPECT_EQ(SocketDirectory(), "");

  // Without XDG_RUNTIME_DIR: a directory of the user in the temporary directory.
  ::unsetenv("XDG_RUNTIME_DIR");
  const char* pcOldTmp = std::getenv("TMPDIR");
  const std::string sOldTmp = pcOldTmp ? pcOldTmp : "";
  ::setenv("TMPDIR", _sDir.c_str(), 1);
  EXPECT_EQ(SocketDirectory(), _sDir + "/kalvantor-" + std::to_string(::geteuid()));
  if (pcOldTmp) {
    ::setenv("TMPDIR", sOldTmp.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

TEST_F(IpcServiceTest, SocketPaths) {
  EXPECT_EQ(SocketPath("/run/x", "Vexel++"), "/run/x/vexel++.sock");
  EXPECT_EQ(SocketPath("/run/x", "Kalvantor"), "/run/x/kalvantor.sock");
  for (const char* pcBad : {"", ".", "..", "a/b", "tab\there"}) EXPECT_EQ(SocketPath("/run/x", pcBad), "") << pcBad;
  EXPECT_EQ(SocketPath("", "Vexel++"), "");
  EXPECT_EQ(SocketPath("/" + std::string(120, 'd'), "Vexel++"), "");  // too long for a socket address
}

TEST_F(IpcServiceTest, ConversationCarriesCommands) {
  RecordingHandler handler;
  Server server(handler);
  ASSERT_TRUE(server.Register("Vexel++"));
  const int iResult = RunClient(server, [] {
    Client client;
    if (!client.Connect("VEXEL++", "Command")) return 1;
    uint32_t w4Status = 0;
    if (!client.ExecuteCommand(".op.io.open </tmp/a b.mod>", &w4Status) || w4Status != 0x8000) return 2;
    if (!client.Execute("raw", 3, &w4Status)) return 3;
    Client refused;
    if (refused.Connect("Vexel++", "Other")) return 4;
    return 0;
  });
  EXPECT_EQ(iResult, 0);
  EXPECT_EQ(handler.vConnects, (std::vector<std::string>{"Vexel++/Command", "Vexel++/Other"}));
  EXPECT_EQ(handler.vExecuted, (std::vector<std::string>{std::string(".op.io.open </tmp/a b.mod>\0", 27), "raw"}));
  ASSERT_EQ(handler.vConfirmed.size(), 1u);
  EXPECT_EQ(handler.vDisconnected, handler.vConfirmed);
}

TEST_F(IpcServiceTest, FramesMayArriveInPieces) {
  RecordingHandler handler;
  Server server(handler);
  ASSERT_TRUE(server.Register("Vexel++"));
  const std::string sPath = server.SocketPaths().at(0);
  const int iResult = RunClient(server, [&] {
    const int iFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, sPath.c_str());
    if (::connect(iFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 1;
    std::string sFrames;
    auto add = [&](uint32_t w4Type, const std::string& s) {
      const uint32_t w4Len = static_cast<uint32_t>(s.size());
      sFrames.append(reinterpret_cast<const char*>(&w4Type), 4);
      sFrames.append(reinterpret_cast<const char*>(&w4Len), 4);
      sFrames += s;
    };
    add(FRAME_CONNECT, "Command");
    add(FRAME_EXECUTE, "piece by piece");
    for (char c : sFrames) {
      if (::write(iFd, &c, 1) != 1) return 2;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    char ac[24];
    size_t wGot = 0;
    while (wGot < sizeof ac) {
      const ssize_t n = ::read(iFd, ac + wGot, sizeof ac - wGot);
      if (n <= 0) return 3;
      wGot += static_cast<size_t>(n);
    }
    ::close(iFd);
    return 0;
  });
  EXPECT_EQ(iResult, 0);
  EXPECT_EQ(handler.vExecuted, std::vector<std::string>{"piece by piece"});
}

TEST_F(IpcServiceTest, OversizedMessagesAreRefused) {
  RecordingHandler handler;
  Server server(handler);
  ASSERT_TRUE(server.Register("Vexel++"));
  const int iResult = RunClient(server, [] {
    Client client;
    if (!client.Connect("Vexel++", "Command")) return 1;
    const std::string sLargest(MESSAGE_MAX, 'a');
    uint32_t w4Status = 0;
    if (!client.Execute(sLargest.data(), sLargest.size(), &w4Status) || w4Status != 0x8000) return 2;
    const std::string sTooLarge(MESSAGE_MAX + 1, 'b');
    w4Status = 0;
    const bool bAnswered = client.Execute(sTooLarge.data(), sTooLarge.size(), &w4Status);
    if (bAnswered && w4Status != STATUS_TOO_LARGE) return 3;
    // The connection is closed after the refusal.
    if (client.Execute("x", 1, &w4Status)) return 4;
    return 0;
  });
  EXPECT_EQ(iResult, 0);
  ASSERT_EQ(handler.vExecuted.size(), 1u);
  EXPECT_EQ(handler.vExecuted[0].size(), MESSAGE_MAX);
}

TEST_F(IpcServiceTest, PeersOfAnotherUserAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch a child to another user";
  // A directory and socket others may reach, so that only the peer check
  // stands in the way.
  ::chmod(_sDir.c_str(), 0755);
  RecordingHandler handler;
  Server server(handler);
  ASSERT_TRUE(server.Register("Vexel++", _sDir));
  ASSERT_EQ(::chmod(server.SocketPaths().at(0).c_str(), 0666), 0);
  const std::string sDir = _sDir;
  const int iResult = RunClient(server, [&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 10;
    Client client;
    return client.Connect("Vexel++", "Command", sDir, 2000) ? 1 : 0;
  });
  EXPECT_EQ(iResult, 0);
  EXPECT_TRUE(handler.vConnects.empty());

  // The same client as our own user is served.
  EXPECT_EQ(RunClient(server, [&] { return Client().Connect("Vexel++", "Command", sDir) ? 0 : 1; }), 0);
}

TEST_F(IpcServiceTest, OwnProcessIsRefused) {
  RecordingHandler handler;
  Server server(handler, true);
  ASSERT_TRUE(server.Register("Vexel++"));
  bool bConnected = true;
  std::thread client([&] { bConnected = Client().Connect("Vexel++", "Command", {}, 2000); });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) server.Dispatch(20);
  client.join();
  EXPECT_FALSE(bConnected);
  EXPECT_TRUE(handler.vConnects.empty());
}

TEST_F(IpcServiceTest, NamesAreHeldByOneServerAndStaleSocketsReplaced) {
  RecordingHandler handler;
  const std::string sDir = SocketDirectory();
  const std::string sPath = SocketPath(sDir, "Vexel++");
  // A socket file left over by a program that ended.
  {
    const int iFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, sPath.c_str());
    ASSERT_EQ(::bind(iFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(iFd);
  }
  {
    Server first(handler);
    EXPECT_TRUE(first.Register("Vexel++"));
    EXPECT_FALSE(first.Register("vexel++"));  // the same name
    Server second(handler);
    EXPECT_FALSE(second.Register("Vexel++"));
    EXPECT_TRUE(fs::exists(sPath));
    struct stat st {};
    ::stat(sPath.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_FALSE(fs::exists(sPath));  // removed with its server
}

}  // namespace
