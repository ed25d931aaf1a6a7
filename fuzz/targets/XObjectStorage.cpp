// Binary object streams on a stream of a compound storage (XBStgStream),
// records of every registered class. The bytes are the stream's contents;
// the storage around them is written by this program, so that the fuzzer
// works on the object records (the storage opener has a target of its own).
#include <cstdio>

#include "fuzz/support/ObjectStreams.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Storage.h"

namespace {
FileType g_StorageType(".KSO", 0, "Fuzz Storage", "1.0", nullptr);
constexpr uint32_t W4_OPEN_R = 16;       // exclusive, read
constexpr uint32_t W4_CREATE_RW = 4114;  // create, exclusive, read-write
constexpr uint32_t W4_CREATE_W = 4113;   // create, exclusive, write
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const std::string sPath = kalvfuzz::TempFile("objects.kso");
  std::remove(sPath.c_str());
  kalvfuzz::Run([&] {
    {
      Storage root(sPath.c_str(), W4_CREATE_RW, 1);
      StgStream s(root, "Data", W4_CREATE_W, 1);
      s.Write(pbData, static_cast<uint32_t>(n));
    }
    Storage root(sPath.c_str(), W4_OPEN_R, 0);
    XBStgStream s(root, "Data", W4_OPEN_R, 0);
    kalvfuzz::ObjectsRead(s);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.kso");
  kalvfuzz::ObjectSeeds<XBStream>(
      [&](const std::string& sName, const std::function<void(XBStream&)>& fnWrite) {
        std::remove(sPath.c_str());
        {
          Storage root(sPath.c_str(), W4_CREATE_RW, 1);
          XBStgStream s(root, "Data", W4_CREATE_W, 1);
          fnWrite(s);
          s.Flush();
        }
        // The seed is the stream's contents.
        Storage root(sPath.c_str(), W4_OPEN_R, 0);
        StgStream s(root, "Data", W4_OPEN_R, 0);
        std::string sBytes;
        char ac[1];
        for (;;) {
          try {
            s.Read(ac, 1);
          } catch (Exception*) {
            rMsgStack().Clear();
            break;
          }
          sBytes += ac[0];
        }
        rSeeds.Add(sName, sBytes);
      },
      &kalvfuzz::BinaryFields);
}
