// Text object streams on a file (XAFStream), records of every registered
// class.
#include "fuzz/support/ObjectStreams.h"
#include "kernel/syskernel/system/FStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const std::string sPath = kalvfuzz::TempFile("objects.txt", pbData, n);
  kalvfuzz::Run([&] {
    XAFStream s(sPath.c_str(), FStream::FS_READ);
    kalvfuzz::ObjectsRead(s);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.txt");
  kalvfuzz::ObjectSeeds<XAStream>(
      [&](const std::string& sName, const std::function<void(XAStream&)>& fnWrite) {
        {
          XAFStream s(sPath.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
          fnWrite(s);
          s.Flush();
        }
        rSeeds.Add(sName, kalvfuzz::FileBytes(sPath));
      },
      &kalvfuzz::TextFields);
}
