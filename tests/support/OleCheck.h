// Running the independent reader of compound files in tests: a Python
// interpreter with the olefile module, fed a script and the file's path.
// Header-only, so that tests that do not link kalv_test_support can use it.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace kalvtest {

// Runs a program with arguments; its standard output (when psOut is given)
// and its exit status, -1 when it could not be started or did not exit.
inline int RunProgram(const std::vector<std::string>& aArgs, std::string* psOut) {
  int aPipe[2];
  if (pipe(aPipe) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, aPipe[1], 1);
  posix_spawn_file_actions_addclose(&fa, aPipe[0]);
  std::vector<char*> argv;
  for (const std::string& s : aArgs) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(aPipe[1]);
  std::string sOut;
  char ac[4096];
  ssize_t k;
  while ((k = read(aPipe[0], ac, sizeof ac)) > 0) sOut.append(ac, static_cast<size_t>(k));
  close(aPipe[0]);
  if (rc != 0) return -1;
  int iStatus = 0;
  waitpid(pid, &iStatus, 0);
  if (psOut) *psOut = sOut;
  return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

// A Python interpreter with the olefile module (the independent reader);
// empty when there is none.
inline std::string OleReader() {
  for (const char* pc : {"/usr/bin/python3", "python3"}) {
    if (RunProgram({pc, "-c", "import olefile"}, nullptr) == 0) return pc;
  }
  return {};
}

}  // namespace kalvtest
