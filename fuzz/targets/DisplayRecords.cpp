// The display records (display modes, display switch, light, scene
// background) in their binary and text stored forms: byte 0 chooses the
// record (bits 0-1) and the form (bit 2: text).
#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/arithmetic/DisplayRecords.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MStream.h"

namespace {

template <class S>
void ReadRecord(S& s, int iRecord) {
  switch (iRecord) {
    case 0: { DisplayModes d; s >> d; break; }
    case 1: { DisplaySwitch d; s >> d; break; }
    case 2: { LightData l; s >> l; break; }
    default: { SceneBackground b; s >> b; break; }
  }
}

template <class S>
void WriteRecord(S& s, int iRecord) {
  switch (iRecord) {
    case 0: s << DisplayModes(Color(10, 20, 30), 2, 1.5f, 1, 0, 3); break;
    case 1: s << DisplaySwitch(); break;
    case 2: s << LightData::Spot(); break;
    default: s << SceneBackground(); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  if (n == 0) return 0;
  const int iRecord = pbData[0] & 3;
  const bool bText = (pbData[0] & 4) != 0;
  kalvfuzz::Run([&] {
    if (bText) {
      const std::string sText(reinterpret_cast<const char*>(pbData + 1), n - 1);
      ASStream s(sText.c_str());
      ReadRecord(s, iRecord);
    } else {
      BMStream s(pbData + 1, static_cast<uint32_t>(n - 1));
      ReadRecord(s, iRecord);
    }
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  for (int iRecord = 0; iRecord < 4; ++iRecord) {
    BMStream b;
    WriteRecord(b, iRecord);
    rSeeds.Add("binary-" + std::to_string(iRecord),
               std::string(1, static_cast<char>(iRecord)) +
                   std::string(reinterpret_cast<const char*>(b.pbData()), b.w4Size()));
    ASStream a;
    WriteRecord(a, iRecord);
    rSeeds.Add("text-" + std::to_string(iRecord),
               std::string(1, static_cast<char>(iRecord | 4)) + std::string(a.pcText(), a.w4Length()));
  }
  LightData l = LightData::Directional();
  BMStream b;
  b << l;
  rSeeds.Add("binary-directional", std::string(1, '\2') + std::string(reinterpret_cast<const char*>(b.pbData()), b.w4Size()));
}
