// Binary object streams on a file (XBFStream), records of every registered
// class.
#include "fuzz/support/ObjectStreams.h"
#include "kernel/syskernel/system/FStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const std::string sPath = kalvfuzz::TempFile("objects.bin", pbData, n);
  kalvfuzz::Run([&] {
    XBFStream s(sPath.c_str(), FStream::FS_READ);
    kalvfuzz::ObjectsRead(s);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.bin");
  kalvfuzz::ObjectSeeds<XBStream>(
      [&](const std::string& sName, const std::function<void(XBStream&)>& fnWrite) {
        {
          XBFStream s(sPath.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
          fnWrite(s);
          s.Flush();
        }
        rSeeds.Add(sName, kalvfuzz::FileBytes(sPath));
      },
      &kalvfuzz::BinaryFields);
}
