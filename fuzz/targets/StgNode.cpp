// Storage nodes: the bytes as a document file of a storage-node tree, opened
// through the proxy and loaded whole.
#include <cstdio>

#include "fuzz/support/ObjectStreams.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/xobject/StgNode.h"

namespace {
FileType g_StgNodeType(".KSN", 0, "Fuzz Storage Nodes", "1.0", nullptr);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const std::string sPath = kalvfuzz::TempFile("model.ksn", pbData, n);
  kalvfuzz::LeaksIgnored leaks;
  XStgProxy* pProxy = nullptr;
  kalvfuzz::Run([&] {
    pProxy = new XStgProxy(sPath.c_str(), "Info", "Data", "Extra", "Root");
    pProxy->pLoadAll();
    if (XStgNodeRoot* pRoot = pProxy->pRoot()) {
      pRoot->pReadRootExtra();
      pRoot->pReadExtra();
    }
  });
  kalvfuzz::Run([&] {
    if (pProxy && pProxy->Erase()) delete pProxy;
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.ksn");
  for (int iPack = 0; iPack < 2; ++iPack) {
    std::remove(sPath.c_str());
    XStgNode::PackSwitchSet(iPack);
    {
      XStgProxy proxy(kalvfuzz::pValueGraph(), sPath.c_str(), "Info", "Data", "Extra", "Root");
      proxy.Store();
      XString rootExtra("root extra");
      XInteger extra(5);
      if (XStgNodeRoot* pRoot = proxy.pRoot()) {
        pRoot->StoreRootExtra(&rootExtra, 1);
        pRoot->StoreExtra(&extra, 1);
      }
      proxy.Erase();
    }
    rSeeds.Add("values-pack" + std::to_string(iPack), kalvfuzz::FileBytes(sPath));
  }
  XStgNode::PackSwitchSet(0);
}
