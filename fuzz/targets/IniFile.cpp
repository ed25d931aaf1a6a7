// Ini files: every section, every key and every value conversion.
#include <vector>

#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/system/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  const std::string sPath = kalvfuzz::TempFile("fuzz.ini", pbData, n);
  kalvfuzz::Run([&] {
    IniFile ini(sPath.c_str());
    std::vector<Strg> vSections;
    ini.SectionNamesGet(vSections);
    for (const Strg& sSection : vSections) {
      std::vector<Strg> vKeys;
      ini.SectionKeysGet(sSection.pcStr(), vKeys);
      for (const Strg& sKey : vKeys) {
        const Strg sValue = ini.sStringGet(sSection.pcStr(), sKey.pcStr(), "");
        ini.iIntegerGet(sSection.pcStr(), sKey.pcStr(), 0);
        ini.dRealGet(sSection.pcStr(), sKey.pcStr(), 0.0);
        int i;
        double d;
        IniFile::bIntegerParse(sValue.pcStr(), i);
        IniFile::bRealParse(sValue.pcStr(), d);
      }
    }
    ini.sStringGet("Missing", "Key", "default");
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.ini");
  {
    IniFile ini(sPath.c_str());
    ini.StringSet("General", "Name", "Kalvantor");
    ini.StringSet("General", "Count", "-42");
    ini.StringSet("General", "Scale", "1.5e-3");
    ini.StringSet("Paths", "Data", "\"C:\\data dir\\\"");
    ini.StringSet("Paths", "Empty", "");
    ini.StringSet("Numbers", "NaN", "nan(0x1)");
    ini.StringSet("Numbers", "Inf", "-Infinity");
  }
  rSeeds.Add("written", kalvfuzz::FileBytes(sPath));
  rSeeds.Add("comments", "; comment\n[A]\r\nk = v \r\n[a]\nK=dup\n=novalue\nnokey\n[ B ]\n x = \"quoted\" \n");
}
