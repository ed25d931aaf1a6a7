#include "kernel/syskernel/system/IPCServer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "platform/ipc/IpcService.h"
#include "tests/support/TestApplic.h"

using namespace kalvtest;

namespace {

std::vector<std::string> g_vReceived;

int CommandReceived(char* pcText) {
  g_vReceived.emplace_back(pcText);
  return 1;
}

// Each test has its own socket directory (XDG_RUNTIME_DIR in the test's
// temporary directory).
class IPCServerTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    g_vReceived.clear();
    const char* pcOld = std::getenv("XDG_RUNTIME_DIR");
    _bHadRuntime = pcOld != nullptr;
    if (pcOld) _sOldRuntime = pcOld;
    ::setenv("XDG_RUNTIME_DIR", sTempDir().c_str(), 1);
  }
  void TearDown() override {
    if (_bHadRuntime) {
      ::setenv("XDG_RUNTIME_DIR", _sOldRuntime.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    KalvTest::TearDown();
  }

  // Runs fn in a child process while the main loop serves the clients;
  // returns fn's result (-1 when the child did not end normally).
  static int RunClient(const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) std::_Exit(fn());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int iStatus = 0;
    while (::waitpid(pid, &iStatus, WNOHANG) == 0) {
      IPCDispatch(20);
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &iStatus, 0);
        return -1;
      }
    }
    for (int i = 0; i < 5; ++i) IPCDispatch(10);
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
  }

 private:
  std::string _sOldRuntime;
  bool _bHadRuntime = false;
};

TEST_F(IPCServerTest, CommandFromAClientProcessReachesTheHandler) {
  IPCServer server(CommandReceived, "Kalvantor");
  const int iResult = RunClient([] {
    platform::ipc::Client client;
    if (!client.Connect("Vexel++", "Command")) return 1;
    uint32_t w4Status = 0;
    if (!client.ExecuteCommand(".op.io.open </home/u/part 1.mod>", &w4Status) || w4Status != DDE_FACK) return 2;
    // Text up to the first zero byte, never beyond the data.
    if (!client.Execute("abc\0def", 7, &w4Status)) return 3;
    if (!client.Execute("no terminator", 13, &w4Status)) return 4;
    client.Close();
    // The second service under the application name.
    platform::ipc::Client other;
    if (!other.Connect("Kalvantor", "COMMAND") || !other.ExecuteCommand("second")) return 5;
    return 0;
  });
  EXPECT_EQ(iResult, 0);
  EXPECT_EQ(g_vReceived,
            (std::vector<std::string>{".op.io.open </home/u/part 1.mod>", "abc", "no terminator", "second"}));
}

TEST_F(IPCServerTest, OnlyTheTopicCommandIsAccepted) {
  IPCServer server(CommandReceived, "Vexel++");
  const int iResult = RunClient([] {
    const std::pair<std::string, bool> aTopics[] = {
        {"Command", true},  {"command", true},         {"cOMMAND", true},
        {"Commands", false}, {"", false},              {std::string(201, 'C'), false},
        {"Other", false},   {std::string("Command\0x", 9), false},
    };
    int iFailures = 0;
    for (const auto& [sTopic, bAccepted] : aTopics) {
      platform::ipc::Client client;
      if (client.Connect("Vexel++", sTopic) != bAccepted) ++iFailures;
    }
    return iFailures;
  });
  EXPECT_EQ(iResult, 0);
}

TEST_F(IPCServerTest, OnlyTheLastConfirmedConversationIsServed) {
  IPCServer server(CommandReceived, "Vexel++");
  const int iResult = RunClient([] {
    platform::ipc::Client a;
    platform::ipc::Client b;
    if (!a.Connect("Vexel++", "Command") || !b.Connect("Vexel++", "Command")) return 1;
    uint32_t w4Status = 0;
    // Executes of an earlier conversation are acknowledged and dropped.
    if (!a.ExecuteCommand("from a", &w4Status) || w4Status != DDE_FACK) return 2;
    if (!b.ExecuteCommand("from b")) return 3;
    b.Close();
    // After the current conversation has ended, the others stay unserved.
    if (!a.ExecuteCommand("a again", &w4Status) || w4Status != DDE_FACK) return 4;
    platform::ipc::Client c;
    if (!c.Connect("Vexel++", "Command") || !c.ExecuteCommand("from c")) return 5;
    return 0;
  });
  EXPECT_EQ(iResult, 0);
  EXPECT_EQ(g_vReceived, (std::vector<std::string>{"from b", "from c"}));
}

TEST_F(IPCServerTest, ServiceNamesAndLifetime) {
  const std::string sDir = platform::ipc::SocketDirectory();
  const std::string sFixed = platform::ipc::SocketPath(sDir, "Vexel++");
  const std::string sApp = platform::ipc::SocketPath(sDir, "Kalvantor");
  auto bExists = [](const std::string& s) {
    struct stat st {};
    return ::lstat(s.c_str(), &st) == 0;
  };
  {
    IPCServer server(CommandReceived, "Vexel++");
    ASSERT_NE(server.pImpl(), nullptr);
    EXPECT_EQ(pIPCCurrentInstance(), server.pImpl());
    EXPECT_TRUE(server.pImpl()->bServiceRegistered());
    EXPECT_FALSE(server.pImpl()->bSecondServiceRegistered());
    EXPECT_TRUE(bExists(sFixed));
    EXPECT_FALSE(bExists(sApp));
  }
  EXPECT_EQ(pIPCCurrentInstance(), nullptr);
  EXPECT_FALSE(bExists(sFixed));
  {
    IPCServer server(CommandReceived, "Kalvantor");
    EXPECT_TRUE(server.pImpl()->bSecondServiceRegistered());
    EXPECT_TRUE(bExists(sFixed));
    EXPECT_TRUE(bExists(sApp));
  }
  EXPECT_FALSE(bExists(sFixed));
  EXPECT_FALSE(bExists(sApp));
  EXPECT_EQ(IPCDispatch(0), 0);
}

TEST_F(IPCServerTest, SecondInstanceIsReportedAndTakesOver) {
  rApp().bErrorContinue = true;
  IPCServer first(CommandReceived, "Vexel++");
  {
    IPCServer second(CommandReceived, "Vexel++");
    ASSERT_EQ(rApp().vErrors.size(), 1u);
    EXPECT_EQ(rApp().vErrors[0].sModule, "IPComm");
    EXPECT_EQ(rApp().vErrors[0].iLine, 157);
    EXPECT_NE(rApp().vErrors[0].sText.find("Attempt to create second instance of IPCServerImpl"), std::string::npos);
    EXPECT_EQ(pIPCCurrentInstance(), second.pImpl());
    EXPECT_FALSE(second.pImpl()->bServiceRegistered());  // the first holds the name
  }
  EXPECT_EQ(pIPCCurrentInstance(), nullptr);
  rApp().bErrorContinue = false;
}

TEST_F(IPCServerTest, ClientsOfAnotherUserAndOversizedMessagesAreRefused) {
  IPCServer server(CommandReceived, "Vexel++");
  if (::geteuid() == 0) {
    const int iOther = RunClient([] {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 10;
      platform::ipc::Client client;
      if (client.Connect("Vexel++", "Command", {}, 2000)) {
        client.ExecuteCommand("intruder");
        return 1;
      }
      return 0;
    });
    EXPECT_EQ(iOther, 0);
  }
  const int iLarge = RunClient([] {
    platform::ipc::Client client;
    if (!client.Connect("Vexel++", "Command")) return 1;
    const std::string sHuge(platform::ipc::MESSAGE_MAX + 100, 'x');
    uint32_t w4Status = 0;
    if (client.ExecuteCommand(sHuge, &w4Status) && w4Status != platform::ipc::STATUS_TOO_LARGE) return 2;
    return 0;
  });
  EXPECT_EQ(iLarge, 0);
  EXPECT_TRUE(g_vReceived.empty());
}

// The system ini file manager is made once per process: each case runs in
// a fresh process.
TEST_F(IPCServerTest, ShellKeyPrefixFromTheSystemIniFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::mkdir(sPath("with").c_str(), 0755);
  FileWrite(sPath("with/VexelSystem.ini"), "[Product information]\nAppShellKey=Kalvantor Werkstatt\n");
  const std::string sWith = sPath("with/kalvantor");
  EXPECT_EXIT(
      {
        Applic::rProgramFile().Set(sWith.c_str());
        std::_Exit(ShellKeyPrefix() == "Kalvantor Werkstatt" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string sWithout = sPath("without/kalvantor");
  EXPECT_EXIT(
      {
        Applic::rProgramFile().Set(sWithout.c_str());
        std::_Exit(ShellKeyPrefix() == "Vexel++ Maschinenbau" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
