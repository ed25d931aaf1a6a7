#include "platform/os/ProcessStart.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/os/Path.h"

extern char** environ;

namespace platform::os {

bool ProcessStart(const std::vector<std::string>& vArgs) {
  if (vArgs.empty() || vArgs[0].empty()) return false;
  // A program given with a directory is a path of the program; a bare name
  // is looked up in PATH. The arguments go over as UTF-8.
  std::vector<std::string> vSystem;
  vSystem.reserve(vArgs.size());
  const bool bPath = vArgs[0].find_first_of("/\\") != std::string::npos;
  vSystem.push_back(bPath ? SystemPath(vArgs[0]) : Cp1252ToUtf8(vArgs[0]));
  for (size_t i = 1; i < vArgs.size(); ++i) vSystem.push_back(Cp1252ToUtf8(vArgs[i]));
  std::vector<char*> vArgv;
  for (std::string& s : vSystem) vArgv.push_back(s.data());
  vArgv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int iError = posix_spawnp(&pid, vArgv[0], &actions, nullptr, vArgv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (iError != 0) return false;

  // Nobody waits for the program: a thread of its own collects it when it
  // ends, so that it leaves no zombie behind.
  try {
    std::thread([pid] {
      int iStatus = 0;
      while (::waitpid(pid, &iStatus, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // No thread: the ended process stays a zombie until the program ends.
  }
  return true;
}

bool CurrentDirectorySet(const char* pcDir) {
  if (!pcDir || !*pcDir) return false;
  return ::chdir(SystemPath(pcDir).c_str()) == 0;
}

}  // namespace platform::os
