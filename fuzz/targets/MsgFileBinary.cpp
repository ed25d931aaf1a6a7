// Binary message files, read into a pool of this program (the replacing form:
// the merging form differs only in creating constants for unknown keys, which
// would grow the pool from run to run).
#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/system/MsgConst.h"

namespace {
MSG_POOL(FuzzMsgPool, "FuzzMsg");
MSG_CONST_POOL(FuzzMsgPool, MsgFuzzFirst, "first text");
MSG_CONST_POOL(FuzzMsgPool, MsgFuzzSecond, "second text with #s# and #i#");
MSG_CONST_POOL(FuzzMsgPool, MsgFuzzEmpty, "");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const std::string sPath = kalvfuzz::TempFile("fuzz.msb", pbData, n);
  kalvfuzz::Run([&] { ReplFromBinary(&FuzzMsgPool, sPath.c_str()); });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.msb");
  WriteBinary(&FuzzMsgPool, sPath.c_str());
  rSeeds.Add("pool", kalvfuzz::FileBytes(sPath));
  // A pool of the kernel with many constants.
  if (MsgConstPool* pPool = pMsgConstPoolFind("Global", false)) {
    WriteBinary(pPool, sPath.c_str());
    rSeeds.Add("global", kalvfuzz::FileBytes(sPath));
  }
}
