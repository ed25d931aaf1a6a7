// The text stream operators on a file (AFStream).
#include "fuzz/support/Fuzz.h"
#include "fuzz/support/StreamOps.h"
#include "kernel/syskernel/system/FStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const kalvfuzz::Script sc = kalvfuzz::ScriptSplit(pbData, n);
  const std::string sPath = kalvfuzz::TempFile("stream.txt", sc.pbData, sc.nData);
  kalvfuzz::Run([&] {
    AFStream s(sPath.c_str(), FStream::FS_READ);
    kalvfuzz::TextOpsRead(s, sc);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.txt");
  std::string sOps;
  {
    AFStream s(sPath.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    sOps = kalvfuzz::TextOpsWrite(s);
    s.Flush();
  }
  const std::string sData = kalvfuzz::FileBytes(sPath);
  rSeeds.Add("all-operators", kalvfuzz::ScriptJoin(sOps, sData));
  for (int i = 0; i < kalvfuzz::I_TEXT_OPS; i += 2) {
    rSeeds.Add("operator-" + std::to_string(i), kalvfuzz::ScriptJoin(std::string(1, static_cast<char>(i)), sData));
  }
}
