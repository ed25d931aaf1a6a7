// Binary object streams in a packed file (XBZFStream), records of every
// registered class.
#include <cstdio>

#include "fuzz/support/ObjectStreams.h"
#include "kernel/syskernel/xobject/ZFStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const std::string sPath = kalvfuzz::TempFile("objects.pak", pbData, n);
  kalvfuzz::Run([&] {
    XBZFStream s(sPath.c_str(), ZFStream::ZF_READ);
    kalvfuzz::ObjectsRead(s);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.pak");
  kalvfuzz::ObjectSeeds<XBStream>(
      [&](const std::string& sName, const std::function<void(XBStream&)>& fnWrite) {
        std::remove(sPath.c_str());
        {
          XBZFStream s(sPath.c_str(), ZFStream::ZF_WRITE);
          fnWrite(s);
          s.Flush();
        }
        rSeeds.Add(sName, kalvfuzz::FileBytes(sPath));
      },
      &kalvfuzz::BinaryFields);
}
