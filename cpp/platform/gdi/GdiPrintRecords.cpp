// Printer records: the paper table and device modes read from outside blocks.
#include <strings.h>

#include <cstddef>
#include <cstring>
#include <iterator>

#include "platform/gdi/GdiPrint.h"

namespace platform::gdi {

namespace {

// Sizes in tenths of a millimetre, portrait; inch sizes rounded.
constexpr PaperForm kPapers[] = {
    {DMPAPER_LETTER, "Letter", "na_letter_8.5x11in", 2159, 2794},
    {DMPAPER_TABLOID, "Tabloid", "na_ledger_11x17in", 2794, 4318},
    {DMPAPER_LEDGER, "Ledger", "na_ledger_11x17in", 4318, 2794},
    {DMPAPER_LEGAL, "Legal", "na_legal_8.5x14in", 2159, 3556},
    {DMPAPER_STATEMENT, "Statement", "na_invoice_5.5x8.5in", 1397, 2159},
    {DMPAPER_EXECUTIVE, "Executive", "na_executive_7.25x10.5in", 1842, 2667},
    {DMPAPER_A3, "A3", "iso_a3_297x420mm", 2970, 4200},
    {DMPAPER_A4, "A4", "iso_a4_210x297mm", 2100, 2970},
    {DMPAPER_A5, "A5", "iso_a5_148x210mm", 1480, 2100},
    {DMPAPER_B4, "B4 (JIS)", "jis_b4_257x364mm", 2570, 3640},
    {DMPAPER_B5, "B5 (JIS)", "jis_b5_182x257mm", 1820, 2570},
    {DMPAPER_ENV_10, "Envelope #10", "na_number-10_4.125x9.5in", 1048, 2413},
    {DMPAPER_CSHEET, "C size sheet", "na_c_17x22in", 4318, 5588},
    {DMPAPER_DSHEET, "D size sheet", "na_d_22x34in", 5588, 8636},
    {DMPAPER_ESHEET, "E size sheet", "na_e_34x44in", 8636, 11176},
    {DMPAPER_ENV_DL, "Envelope DL", "iso_dl_110x220mm", 1100, 2200},
    {DMPAPER_ENV_C5, "Envelope C5", "iso_c5_162x229mm", 1620, 2290},
    {DMPAPER_ENV_C4, "Envelope C4", "iso_c4_229x324mm", 2290, 3240},
    {DMPAPER_ENV_C6, "Envelope C6", "iso_c6_114x162mm", 1140, 1620},
    {DMPAPER_A2, "A2", "iso_a2_420x594mm", 4200, 5940},
    {DMPAPER_A6, "A6", "iso_a6_105x148mm", 1050, 1480},
    {DMPAPER_KALV_A1, "A1", "iso_a1_594x841mm", 5940, 8410},
    {DMPAPER_KALV_A0, "A0", "iso_a0_841x1189mm", 8410, 11890},
};

// The fields up to and with dmFields.
constexpr size_t kDevModeHeader = offsetof(DEVMODEA, dmFields) + sizeof(DWORD);

}  // namespace

const PaperForm* PaperForms(size_t* pcForms) {
  if (pcForms) *pcForms = std::size(kPapers);
  return kPapers;
}

const PaperForm* PaperByNumber(int16_t number) {
  for (const PaperForm& p : kPapers)
    if (p.number == number) return &p;
  return nullptr;
}

const PaperForm* PaperByPwg(const char* pwg) {
  if (!pwg) return nullptr;
  for (const PaperForm& p : kPapers)
    if (strcasecmp(p.pwg, pwg) == 0) return &p;
  return nullptr;
}

bool DevModeRead(const void* pBlock, size_t cbBlock, DEVMODEA* pOut) {
  if (!pBlock || !pOut || cbBlock < kDevModeHeader) return false;
  DEVMODEA head{};
  std::memcpy(&head, pBlock, kDevModeHeader);
  if (head.dmSize < kDevModeHeader || head.dmSize > sizeof(DEVMODEA)) return false;
  if (size_t(head.dmSize) + size_t(head.dmDriverExtra) > cbBlock) return false;
  DEVMODEA dm{};
  std::memcpy(&dm, pBlock, head.dmSize);
  dm.dmDeviceName[CCHDEVICENAME - 1] = 0;
  if (head.dmSize >= offsetof(DEVMODEA, dmFormName) + CCHFORMNAME) dm.dmFormName[CCHFORMNAME - 1] = 0;
  *pOut = dm;
  return true;
}

}  // namespace platform::gdi
