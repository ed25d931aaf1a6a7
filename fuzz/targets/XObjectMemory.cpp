// Object streams in memory (XBMStream), records of every registered class.
#include "fuzz/support/ObjectStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  kalvfuzz::Run([&] {
    XBMStream s;
    s.SetData(pbData, static_cast<uint32_t>(n));
    kalvfuzz::ObjectsRead(s);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  kalvfuzz::ObjectSeeds<XBStream>(
      [&](const std::string& sName, const std::function<void(XBStream&)>& fnWrite) {
        XBMStream s;
        fnWrite(s);
        rSeeds.Add(sName, s.pbData(), s.w4Size());
      },
      &kalvfuzz::BinaryFields);
}
