// The binary stream operators on the memory stream (BMStream).
#include "fuzz/support/Fuzz.h"
#include "fuzz/support/StreamOps.h"
#include "kernel/syskernel/system/MStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const kalvfuzz::Script sc = kalvfuzz::ScriptSplit(pbData, n);
  kalvfuzz::Run([&] {
    BMStream s(sc.pbData, static_cast<uint32_t>(sc.nData));
    kalvfuzz::BinaryOpsRead(s, sc);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  BMStream s;
  const std::string sOps = kalvfuzz::BinaryOpsWrite(s);
  const std::string sData(reinterpret_cast<const char*>(s.pbData()), s.w4Size());
  rSeeds.Add("all-operators", kalvfuzz::ScriptJoin(sOps, sData));
  // Each operator alone on the same bytes, and a string whose length is far
  // beyond the data.
  for (int i = 0; i < kalvfuzz::I_BINARY_OPS; ++i) {
    rSeeds.Add("operator-" + std::to_string(i), kalvfuzz::ScriptJoin(std::string(1, static_cast<char>(i)), sData));
  }
  rSeeds.Add("long-string", kalvfuzz::ScriptJoin(std::string(1, 9), std::string("\x7f\xff\xff\xf0" "abc", 7)));
}
