// The compound storage opener: the bytes as a document file, opened, every
// element walked (sub-storages opened, streams read through).
#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/Storage.h"

namespace {

// A plain storage type and a model-like type (whose user type carries the
// file's version).
FileType g_PlainType(".KSO", 0, "Fuzz Storage", "1.0", nullptr);
FileType g_ModelType(".KSM", 1, "Vexel ++ Model", "25.0", nullptr);

constexpr uint32_t W4_OPEN_R = 16;       // exclusive, read
constexpr uint32_t W4_CREATE_RW = 4114;  // create, exclusive, read-write
constexpr uint32_t W4_CREATE_W = 4113;   // create, exclusive, write

void Walk(Storage& rStorage, int iDepth, int& riBudget) {
  for (StorageIterator it(rStorage); !it.bAtEnd() && riBudget > 0; it.Next(), --riBudget) {
    kalvfuzz::Run([&] {
      if (it.eKind() == StorageIterator::KIND_STREAM) {
        StgStream s(rStorage, it.rName().pcStr(), W4_OPEN_R, 0);
        char ac[512];
        for (int i = 0; i < 16; ++i) s.Read(ac, sizeof ac);
      } else if (it.eKind() == StorageIterator::KIND_STORAGE && iDepth < 4) {
        (void)it.sElementTypeName();
        Storage sub(rStorage, it.rName().pcStr(), W4_OPEN_R, 0, nullptr, nullptr);
        Walk(sub, iDepth + 1, riBudget);
      }
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  for (const char* pcName : {"fuzz.kso", "fuzz.ksm"}) {
    const std::string sPath = kalvfuzz::TempFile(pcName, pbData, n);
    kalvfuzz::Run([&] {
      Storage root(sPath.c_str(), W4_OPEN_R, 0);
      int iBudget = 64;
      Walk(root, 0, iBudget);
    });
  }
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.ksm");
  std::remove(sPath.c_str());
  {
    Storage root(sPath.c_str(), W4_CREATE_RW, 1);
    {
      StgStream s(root, "Data", W4_CREATE_W, 1);
      s.Write("object data", 11);
    }
    Storage sub(root, "Sub_1", W4_CREATE_RW, 1, "Sub Type", nullptr);
    StgStream big(sub, "Big", W4_CREATE_W, 1);
    std::string sBig(5000, 'x');
    big.Write(sBig.data(), static_cast<uint32_t>(sBig.size()));
    Storage subsub(sub, "Deep", W4_CREATE_RW, 1, "Deep Type", nullptr);
  }
  rSeeds.Add("tree", kalvfuzz::FileBytes(sPath));
  std::remove(sPath.c_str());
  { Storage root(sPath.c_str(), W4_CREATE_RW, 1); }
  rSeeds.Add("empty", kalvfuzz::FileBytes(sPath));
}
