// Text message files (key:"text" lines), read into a pool of this program
// (the replacing form, see MsgFileBinary.cpp).
#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/system/MsgConst.h"

namespace {
MSG_POOL(FuzzMsgPool, "FuzzMsg");
MSG_CONST_POOL(FuzzMsgPool, MsgFuzzFirst, "first text");
MSG_CONST_POOL(FuzzMsgPool, MsgFuzzSecond, "second \"text\"\twith #s# and #i#\n");
MSG_CONST_POOL(FuzzMsgPool, MsgFuzzEmpty, "");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const std::string sPath = kalvfuzz::TempFile("fuzz.msg", pbData, n);
  kalvfuzz::Run([&] { FuzzMsgPool.ReplFromAscii(sPath.c_str()); });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.msg");
  WriteAscii(&FuzzMsgPool, sPath.c_str());
  rSeeds.Add("pool", kalvfuzz::FileBytes(sPath));
  if (MsgConstPool* pPool = pMsgConstPoolFind("Global", false)) {
    WriteAscii(pPool, sPath.c_str());
    rSeeds.Add("global", kalvfuzz::FileBytes(sPath));
  }
  rSeeds.Add("crlf", "MsgFuzzFirst:\"one\"\r\nMsgFuzzSecond:\"two \\\"q\\\" \\t\"\r\n\r\n");
}
