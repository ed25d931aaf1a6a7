// The text stream operators on the string stream (ASStream).
#include "fuzz/support/Fuzz.h"
#include "fuzz/support/StreamOps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const kalvfuzz::Script sc = kalvfuzz::ScriptSplit(pbData, n);
  // The string stream reads a zero-terminated text.
  const std::string sText(reinterpret_cast<const char*>(sc.pbData), sc.nData);
  kalvfuzz::Run([&] {
    ASStream s(sText.c_str());
    kalvfuzz::TextOpsRead(s, sc);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  ASStream s;
  const std::string sOps = kalvfuzz::TextOpsWrite(s);
  const std::string sData(s.pcText(), s.w4Length());
  rSeeds.Add("all-operators", kalvfuzz::ScriptJoin(sOps, sData));
  for (int i = 0; i < kalvfuzz::I_TEXT_OPS; ++i) {
    rSeeds.Add("operator-" + std::to_string(i), kalvfuzz::ScriptJoin(std::string(1, static_cast<char>(i)), sData));
  }
  rSeeds.Add("hex", kalvfuzz::ScriptJoin(std::string("\x13\x04\x05\x06", 4), "ff 0x10 -7\n"));
}
