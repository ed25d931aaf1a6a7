// What every fuzz target of the readers shares.
//
// A target is one source file in fuzz/targets that defines
//   - the libFuzzer entry LLVMFuzzerTestOneInput, which feeds the bytes to
//     one reader of a stored form and must survive any bytes, and
//   - KALV_FUZZ_SEEDS(rSeeds), which writes the seed corpus of the target
//     with the project's own writers (rSeeds.Add(name, bytes)).
// fuzz/CMakeLists.txt builds each target twice: as a libFuzzer program (clang,
// tools/fuzz.sh) and as a replay program for CTest that writes the seeds and
// runs the entry on every seed and every stored reproducer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kalvfuzz {

// The seed corpus of a target being written.
class Seeds {
 public:
  explicit Seeds(std::string sDir) : _sDir(std::move(sDir)) {}
  // Writes one seed file; the name is unique within the target.
  void Add(const std::string& sName, const std::string& sBytes);
  void Add(const std::string& sName, const void* pData, size_t n) {
    Add(sName, std::string(static_cast<const char*>(pData), n));
  }
  int iCount() const { return _iCount; }

 private:
  std::string _sDir;
  int _iCount = 0;
};

// Runs a reader: program exceptions (Exception*) are the reader's report of
// damaged input and end the run quietly; the message stack is emptied after
// it. Anything else (a crash, a sanitizer report, a foreign exception, an
// unbounded allocation) is a finding.
void Run(const std::function<void()>& fnRead);

// Runs a seed writer; a program exception is printed with the message stack
// to standard error (the seed is then missing) and gives false.
bool SeedTry(const std::string& sWhat, const std::function<void()>& fnWrite);

// A file of this process in a private temporary directory, named by the
// suffix; its contents are replaced by the bytes (or left when null).
std::string TempFile(const char* pcSuffix, const uint8_t* pbData = nullptr, size_t n = 0);
// The file's contents ("" when it cannot be read).
std::string FileBytes(const std::string& sPath);

// While it lives, allocations of this thread are not reported as leaks:
// readers of object graphs keep what they read also after an error, by
// design, and the target cannot tell what it owns.
class LeaksIgnored {
 public:
  LeaksIgnored();
  ~LeaksIgnored();
  LeaksIgnored(const LeaksIgnored&) = delete;
  LeaksIgnored& operator=(const LeaksIgnored&) = delete;
};

// Splits an input into a script of operation codes and the data the
// operations read: byte 0 is the script length k (at most 64), bytes 1..k the
// script, the rest the data.
struct Script {
  const uint8_t* pbOps = nullptr;
  size_t nOps = 0;
  const uint8_t* pbData = nullptr;
  size_t nData = 0;
};
Script ScriptSplit(const uint8_t* pb, size_t n);
// The bytes of a script input built from operation codes and data.
std::string ScriptJoin(const std::string& sOps, const std::string& sData);

}  // namespace kalvfuzz

// Defines the seed writer of a target.
#define KALV_FUZZ_SEEDS(rSeeds) void KalvFuzzSeeds(kalvfuzz::Seeds& rSeeds)
void KalvFuzzSeeds(kalvfuzz::Seeds& rSeeds);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n);
