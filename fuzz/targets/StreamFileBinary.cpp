// The binary stream operators on a file (BFStream).
#include "fuzz/support/Fuzz.h"
#include "fuzz/support/StreamOps.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/MStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const kalvfuzz::Script sc = kalvfuzz::ScriptSplit(pbData, n);
  const std::string sPath = kalvfuzz::TempFile("stream.bin", sc.pbData, sc.nData);
  kalvfuzz::Run([&] {
    BFStream s(sPath.c_str(), FStream::FS_READ);
    kalvfuzz::BinaryOpsRead(s, sc);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.bin");
  std::string sOps;
  {
    BFStream s(sPath.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    sOps = kalvfuzz::BinaryOpsWrite(s);
    s.Flush();
  }
  const std::string sData = kalvfuzz::FileBytes(sPath);
  rSeeds.Add("all-operators", kalvfuzz::ScriptJoin(sOps, sData));
  for (int i = 0; i < kalvfuzz::I_BINARY_OPS; i += 3) {
    rSeeds.Add("operator-" + std::to_string(i), kalvfuzz::ScriptJoin(std::string(1, static_cast<char>(i)), sData));
  }
}
