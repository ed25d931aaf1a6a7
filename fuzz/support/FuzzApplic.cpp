// The application object of the fuzz and replay programs, and the helpers
// of support/Fuzz.h.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MsgStack.h"

#if defined(__SANITIZE_ADDRESS__)
#define KALV_FUZZ_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALV_FUZZ_LSAN 1
#endif
#endif
#ifdef KALV_FUZZ_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Made on first use and removed at exit with everything in it; the text
// itself lives to the very end, as the exit handler needs it.
const std::string& rTempDir() {
  static const std::string* const ps = [] {
    const char* pcBase = std::getenv("TMPDIR");
    std::string* p = new std::string(std::string(pcBase && *pcBase ? pcBase : "/tmp") + "/kalvfuzz-XXXXXX");
    if (!::mkdtemp(p->data())) std::abort();
    return p;
  }();
  static const bool bCleanup = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*ps, ec);
    });
    return true;
  }();
  (void)bCleanup;
  return *ps;
}

// Answers every question with its default, shows nothing, and lets error
// reports continue as program exceptions.
class FuzzApplic : public Applic {
 public:
  FuzzApplic() : Applic((ApplicClassFlagSet(1), "KALVFUZZ"), ApplicVersion(1, 0)) {
    ApplicRunStateSet(Starting);
    PathInit(rProgramFile(), rDirData(), rDirHome());
    // The home directory (the current one by default) is the private
    // temporary directory: what readers and writers keep there, such as the
    // user's material file, never touches the user's own files.
    rDirHome().Set((rTempDir() + "/").c_str(), nullptr, true);
  }
  void Start() override {}
  void CleanUp(XINT2) override {}
  int MessageShow(int, int, const char*, int, int) override { return 0; }
  int InfoShow(const char*, int, void*) override { return 0; }
  int WarningShow(const char*, int, void*) override { return 0; }
  int ErrorShow(const char*, int, void*) override { return 0; }
  int QuestionShow(const char*, const char*, const char*, const char*, const char*, int, int,
                   const char*) override {
    return 0;
  }
  int AskShow(int, int, const char*) override { return 0; }
  int MsgStackShow(MsgStack*) override { return 0; }
  int CommandExecute(const char*, int) override { return 0; }
  void Reserved3(void** ppOut) override {
    if (ppOut) *ppOut = nullptr;
  }
};

FuzzApplic& rApp() {
  static FuzzApplic* const p = new FuzzApplic;
  return *p;
}
const bool g_bApplicMade = (rApp(), true);

}  // namespace

namespace kalvfuzz {

void Seeds::Add(const std::string& sName, const std::string& sBytes) {
  std::ofstream(_sDir + "/" + sName, std::ios::binary | std::ios::trunc) << sBytes;
  ++_iCount;
}

void Run(const std::function<void()>& fnRead) {
  try {
    fnRead();
  } catch (Exception*) {
  }
  rMsgStack().Clear();
}

bool SeedTry(const std::string& sWhat, const std::function<void()>& fnWrite) {
  try {
    fnWrite();
    return true;
  } catch (Exception* p) {
    std::fprintf(stderr, "seed %s not written: exception kind %d detail %d\n", sWhat.c_str(), p->iKind(),
                 p->iDetail());
    const char* pcModule = nullptr;
    uint16_t w2Line = 0;
    const char* pcText = nullptr;
    MsgStack& rStack = rMsgStack();
    for (int i = rStack.First(pcModule, w2Line, pcText); i; i = rStack.Next(pcModule, w2Line, pcText)) {
      std::fprintf(stderr, "  %s:%u: %s\n", pcModule ? pcModule : "", w2Line, pcText ? pcText : "");
    }
    rStack.Clear();
    return false;
  }
}

std::string TempFile(const char* pcSuffix, const uint8_t* pbData, size_t n) {
  const std::string sPath = rTempDir() + "/" + pcSuffix;
  if (pbData) {
    std::ofstream(sPath, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(pbData),
                                                                    static_cast<std::streamsize>(n));
  }
  return sPath;
}

std::string FileBytes(const std::string& sPath) {
  std::ifstream f(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

LeaksIgnored::LeaksIgnored() {
#ifdef KALV_FUZZ_LSAN
  __lsan_disable();
#endif
}

LeaksIgnored::~LeaksIgnored() {
#ifdef KALV_FUZZ_LSAN
  __lsan_enable();
#endif
}

Script ScriptSplit(const uint8_t* pb, size_t n) {
  Script s;
  if (n == 0) return s;
  const size_t k = std::min<size_t>(pb[0] % 65, n - 1);
  s.pbOps = pb + 1;
  s.nOps = k;
  s.pbData = pb + 1 + k;
  s.nData = n - 1 - k;
  return s;
}

std::string ScriptJoin(const std::string& sOps, const std::string& sData) {
  std::string s(1, static_cast<char>(sOps.size()));
  return s + sOps + sData;
}

}  // namespace kalvfuzz
