// A test helper: while it lives, the address space of the process is capped
// a little above what it uses now, so that a huge block is refused on any
// machine.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

class AddressSpaceCap {
 public:
  AddressSpaceCap() {
    getrlimit(RLIMIT_AS, &_old);
    std::ifstream statm("/proc/self/statm");
    unsigned long long w8Pages = 0;
    statm >> w8Pages;
    rlimit cap = _old;
    cap.rlim_cur = static_cast<rlim_t>(w8Pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + (512ull << 20));
    if (_old.rlim_max != RLIM_INFINITY && cap.rlim_cur > _old.rlim_max) cap.rlim_cur = _old.rlim_max;
    setrlimit(RLIMIT_AS, &cap);
  }
  ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &_old); }
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

 private:
  rlimit _old{};
};

