// The material table: a material file read by the material manager, and
// the binary and text stored forms of a material (byte 0 chooses).
#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  if (n == 0) return 0;
  const uint8_t bMode = pbData[0] % 3;
  kalvfuzz::Run([&] {
    if (bMode == 0) {
      const std::string sPath = kalvfuzz::TempFile("Material.dat", pbData + 1, n - 1);
      MaterialMap table;
      rMaterialManager().ReadFile(Strg(sPath.c_str()), table);
      for (auto& r : table) (void)sMaterialDisplayName(r.first);
    } else if (bMode == 1) {
      BMStream s(pbData + 1, static_cast<uint32_t>(n - 1));
      SolidMaterial m;
      s >> m;
    } else {
      const std::string sText(reinterpret_cast<const char*>(pbData + 1), n - 1);
      ASStream s(sText.c_str());
      SolidMaterial m;
      s >> m;
    }
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  SolidMaterial m(Strg("steel"));
  m.cBase = Color(120, 130, 140);
  m.SetFromBaseColor();
  m.fShininess = 64.0f;
  m.fTransparency = 0.25f;
  {
    BMStream s;
    s << m;
    rSeeds.Add("binary", std::string(1, '\1') + std::string(reinterpret_cast<const char*>(s.pbData()), s.w4Size()));
  }
  {
    ASStream s;
    s << m;
    rSeeds.Add("text", std::string(1, '\2') + std::string(s.pcText(), s.w4Length()));
  }
  // The material file of the home directory (the program's temporary
  // directory here), as the manager saves it.
  rMaterialManager().rUserTable()[MaterialManager::sKey(m.sName)] = m;
  SolidMaterial glass(Strg("Glass blue"));
  glass.fTransparency = 0.8f;
  rMaterialManager().rUserTable()[MaterialManager::sKey(glass.sName)] = glass;
  if (rMaterialManager().Save()) {
    const std::string sFile = kalvfuzz::FileBytes(std::string(Applic::rDirHome().pcDirPath(true)) + "Material.dat");
    if (!sFile.empty()) rSeeds.Add("file", std::string(1, '\0') + sFile);
  }
  rSeeds.Add("file-lines", std::string(1, '\0') + "steel % 0.1 0.2 0.3 0.4 0.5 0.6 0 0 0 0.9 0.9 0.9 0.5 0.5 0.5 32 0\n1015 Light ivory%1 1 1\n");
}
