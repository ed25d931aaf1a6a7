// Destinations and printer records: the destination list, the process-local
// default printer, printer enumeration, printer handles, device modes and
// device capabilities.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/GdiPrintInternal.h"

namespace platform::gdi {
namespace detail {

namespace {

thread_local DWORD tLastError = 0;

Destination PdfDestination() {
  Destination d;
  d.name = kPdfPrinterName;
  d.info = "Writes the pages into a PDF file";
  return d;
}

// The program's own choice of default printer; empty when it made none.
std::string& ProcessDefault() {
  static std::string s;
  return s;
}

void CopyName(BYTE* dst, size_t cap, const std::string& s) {
  size_t n = std::min(s.size(), cap - 1);
  std::memcpy(dst, s.data(), n);
  std::memset(dst + n, 0, cap - n);
}

struct PrinterHandle {
  Destination dest;
};

std::set<PrinterHandle*>& Handles() {
  static std::set<PrinterHandle*> s;
  return s;
}

PrinterHandle* FindHandle(HANDLE h) {
  auto* p = static_cast<PrinterHandle*>(h);
  return Handles().count(p) ? p : nullptr;
}

}  // namespace

void PrintErrorSet(DWORD e) { tLastError = e; }

std::vector<Destination> Destinations() {
  std::vector<Destination> out{PdfDestination()};
  std::vector<Destination> cups = CupsDestinations();
  std::sort(cups.begin(), cups.end(),
            [](const Destination& a, const Destination& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
  out.insert(out.end(), cups.begin(), cups.end());
  return out;
}

bool FindDestination(const char* name, Destination& out) {
  if (!name || !*name) return false;
  if (strcasecmp(name, kPdfPrinterName) == 0) {
    out = PdfDestination();
    return true;
  }
  for (Destination& d : CupsDestinations())
    if (strcasecmp(d.name.c_str(), name) == 0) {
      out = std::move(d);
      return true;
    }
  return false;
}

std::vector<DestPaper> DestPapers(const Destination& d, int16_t* pDefault) {
  int16_t def = DMPAPER_A4;
  std::vector<DestPaper> out;
  if (d.cups) out = CupsPapers(d.name, &def);
  if (out.empty()) {
    // The built-in destination, and queues that tell nothing: every paper of
    // the table, without margins.
    size_t n = 0;
    const PaperForm* forms = PaperForms(&n);
    for (size_t i = 0; i < n; ++i) out.push_back(DestPaper{&forms[i], 0, 0, 0, 0});
  }
  if (std::none_of(out.begin(), out.end(), [&](const DestPaper& p) { return p.form->number == def; }))
    def = out.front().form->number;
  if (pDefault) *pDefault = def;
  return out;
}

std::string DefaultPrinterName() {
  std::vector<Destination> all = Destinations();
  const std::string& own = ProcessDefault();
  if (!own.empty())
    for (const Destination& d : all)
      if (strcasecmp(d.name.c_str(), own.c_str()) == 0) return d.name;
  for (const Destination& d : all)
    if (d.isDefault) return d.name;
  return kPdfPrinterName;
}

DEVMODEA DevModeOf(const Destination& d) {
  DEVMODEA dm{};
  CopyName(dm.dmDeviceName, CCHDEVICENAME, d.name);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 1;
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmDriverExtra = 0;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLOR | DM_COLLATE | DM_PRINTQUALITY |
                DM_YRESOLUTION | DM_DUPLEX | DM_FORMNAME;
  int16_t def = DMPAPER_A4;
  DestPapers(d, &def);
  const PaperForm* p = PaperByNumber(def);
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = def;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmPrintQuality = 300;
  dm.dmYResolution = 300;
  dm.dmColor = DMCOLOR_COLOR;
  dm.dmDuplex = DMDUPLEX_SIMPLEX;
  dm.dmCollate = DMCOLLATE_FALSE;
  CopyName(dm.dmFormName, CCHFORMNAME, p ? p->name : "");
  return dm;
}

void DevModeMerge(const Destination& d, const DEVMODEA& in, DEVMODEA& dm) {
  const DWORD f = in.dmFields;
  if ((f & DM_ORIENTATION) && (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
    dm.dmOrientation = in.dmOrientation;
  if (f & DM_PAPERSIZE) {
    std::vector<DestPaper> papers = DestPapers(d, nullptr);
    auto it = std::find_if(papers.begin(), papers.end(),
                           [&](const DestPaper& p) { return p.form->number == in.dmPaperSize; });
    if (it != papers.end()) {
      dm.dmPaperSize = in.dmPaperSize;
      CopyName(dm.dmFormName, CCHFORMNAME, it->form->name);
    }
  }
  // A size of its own: both lengths, between 1 cm and 32767 tenths.
  if ((f & DM_PAPERLENGTH) && (f & DM_PAPERWIDTH) && in.dmPaperLength >= 100 && in.dmPaperWidth >= 100) {
    dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    dm.dmPaperLength = in.dmPaperLength;
    dm.dmPaperWidth = in.dmPaperWidth;
  }
  if ((f & DM_COPIES) && in.dmCopies >= 1) dm.dmCopies = std::min<int16_t>(in.dmCopies, 999);
  if ((f & DM_COLLATE) && (in.dmCollate == DMCOLLATE_FALSE || in.dmCollate == DMCOLLATE_TRUE))
    dm.dmCollate = in.dmCollate;
  if ((f & DM_COLOR) && (in.dmColor == DMCOLOR_MONOCHROME || in.dmColor == DMCOLOR_COLOR)) dm.dmColor = in.dmColor;
  if ((f & DM_DUPLEX) && in.dmDuplex >= DMDUPLEX_SIMPLEX && in.dmDuplex <= DMDUPLEX_HORIZONTAL)
    dm.dmDuplex = in.dmDuplex;
  if ((f & DM_SCALE) && in.dmScale >= 1) {
    dm.dmFields |= DM_SCALE;
    dm.dmScale = in.dmScale;
  }
}

bool DevModeFrom(const void* p, DEVMODEA& out) {
  // Only the record's own header says how long it is.
  DEVMODEA head{};
  std::memcpy(&head, p, offsetof(DEVMODEA, dmFields) + sizeof(DWORD));
  return DevModeRead(p, size_t(head.dmSize) + head.dmDriverExtra, &out);
}

}  // namespace detail

using namespace detail;

DWORD PrintLastError() { return tLastError; }

bool DevModeDefault(const char* pszDevice, DEVMODEA* pOut) {
  Destination d;
  if (!pOut || !FindDestination(pszDevice, d)) return false;
  *pOut = DevModeOf(d);
  return true;
}

BOOL GetDefaultPrinterA(char* pszBuffer, DWORD* pcchBuffer) {
  if (!pcchBuffer) {
    PrintErrorSet(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name = DefaultPrinterName();
  DWORD need = DWORD(name.size() + 1);
  if (!pszBuffer || *pcchBuffer < need) {
    *pcchBuffer = need;
    PrintErrorSet(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(pszBuffer, name.c_str(), need);
  *pcchBuffer = need;
  return 1;
}

BOOL SetDefaultPrinterA(const char* pszPrinter) {
  if (!pszPrinter || !*pszPrinter) {
    ProcessDefault().clear();
    return 1;
  }
  Destination d;
  if (!FindDestination(pszPrinter, d)) {
    PrintErrorSet(ERROR_INVALID_PRINTER_NAME);
    return 0;
  }
  ProcessDefault() = d.name;
  return 1;
}

namespace {

// Lays out records, device modes and texts in one caller's buffer.
class Packer {
 public:
  Packer(BYTE* buf, DWORD cb, size_t recordBytes, size_t devModes)
      : _buf(buf), _cb(cb), _dm(recordBytes), _text(recordBytes + devModes * sizeof(DEVMODEA)) {
    _need = _text;
  }
  char* Text(const std::string& s) {
    size_t at = _need;
    _need += s.size() + 1;
    if (!Fits()) return nullptr;
    std::memcpy(_buf + at, s.c_str(), s.size() + 1);
    return reinterpret_cast<char*>(_buf + at);
  }
  DEVMODEA* DevMode(const DEVMODEA& dm) {
    size_t at = _dm;
    _dm += sizeof(DEVMODEA);
    if (!Fits()) return nullptr;
    std::memcpy(_buf + at, &dm, sizeof dm);
    return reinterpret_cast<DEVMODEA*>(_buf + at);
  }
  bool Fits() const { return _buf && _need <= _cb; }
  size_t Need() const { return _need; }

 private:
  BYTE* _buf;
  DWORD _cb;
  size_t _dm;
  size_t _text;
  size_t _need;
};

size_t RecordSize(DWORD level) {
  switch (level) {
    case 1:
      return sizeof(PRINTER_INFO_1A);
    case 2:
      return sizeof(PRINTER_INFO_2A);
    case 4:
      return sizeof(PRINTER_INFO_4A);
    default:
      return 0;
  }
}

// Fills record i of the level (when the buffer holds everything).
void Fill(Packer& pk, BYTE* rec, DWORD level, const Destination& d, bool isDefault) {
  const DWORD attrs = PRINTER_ATTRIBUTE_LOCAL | (isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
  const std::string driver = d.cups ? kCupsDriverName : kPdfDriverName;
  const std::string port = d.cups ? d.name : kPdfPortName;
  if (level == 1) {
    PRINTER_INFO_1A r{};
    r.Flags = PRINTER_ENUM_ICON8;
    r.pDescription = pk.Text(d.name + "," + driver + "," + d.location);
    r.pName = pk.Text(d.name);
    r.pComment = pk.Text(d.info);
    if (pk.Fits()) std::memcpy(rec, &r, sizeof r);
  } else if (level == 2) {
    PRINTER_INFO_2A r{};
    r.pDevMode = pk.DevMode(DevModeOf(d));
    r.pPrinterName = pk.Text(d.name);
    r.pShareName = pk.Text("");
    r.pPortName = pk.Text(port);
    r.pDriverName = pk.Text(driver);
    r.pComment = pk.Text(d.info);
    r.pLocation = pk.Text(d.location);
    r.pSepFile = pk.Text("");
    r.pPrintProcessor = pk.Text("");
    r.pDatatype = pk.Text("RAW");
    r.pParameters = pk.Text("");
    r.Attributes = attrs;
    r.Priority = 1;
    r.DefaultPriority = 1;
    if (pk.Fits()) std::memcpy(rec, &r, sizeof r);
  } else {
    PRINTER_INFO_4A r{};
    r.pPrinterName = pk.Text(d.name);
    r.Attributes = attrs;
    if (pk.Fits()) std::memcpy(rec, &r, sizeof r);
  }
}

BOOL Pack(const std::vector<Destination>& list, const std::string& def, DWORD Level, BYTE* buf, DWORD cbBuf,
          DWORD* pcbNeeded, DWORD* pcReturned) {
  const size_t rs = RecordSize(Level);
  // Two passes: the first measures, the second writes when everything fits.
  Packer measure(nullptr, 0, rs * list.size(), Level == 2 ? list.size() : 0);
  for (const Destination& d : list) Fill(measure, nullptr, Level, d, false);
  const size_t need = measure.Need();
  if (pcbNeeded) *pcbNeeded = DWORD(need);
  if (!buf || cbBuf < need) {
    if (pcReturned) *pcReturned = 0;
    PrintErrorSet(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  Packer pk(buf, cbBuf, rs * list.size(), Level == 2 ? list.size() : 0);
  for (size_t i = 0; i < list.size(); ++i)
    Fill(pk, buf + i * rs, Level, list[i], strcasecmp(list[i].name.c_str(), def.c_str()) == 0);
  if (pcReturned) *pcReturned = DWORD(list.size());
  return 1;
}

}  // namespace

BOOL EnumPrintersA(DWORD Flags, const char* Name, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, DWORD* pcbNeeded,
                   DWORD* pcReturned) {
  (void)Name;  // the local machine only
  if (!pcbNeeded || !pcReturned) {
    PrintErrorSet(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (RecordSize(Level) == 0) {
    PrintErrorSet(ERROR_INVALID_LEVEL);
    return 0;
  }
  std::vector<Destination> list = Destinations();
  const std::string def = DefaultPrinterName();
  if (Flags & PRINTER_ENUM_DEFAULT)
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Destination& d) { return strcasecmp(d.name.c_str(), def.c_str()) != 0; }),
               list.end());
  return Pack(list, def, Level, pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
}

BOOL OpenPrinterA(const char* pPrinterName, HANDLE* phPrinter, const void* pDefault) {
  (void)pDefault;
  if (!phPrinter) {
    PrintErrorSet(ERROR_INVALID_PARAMETER);
    return 0;
  }
  *phPrinter = nullptr;
  Destination d;
  if (!FindDestination(pPrinterName, d)) {
    PrintErrorSet(ERROR_INVALID_PRINTER_NAME);
    return 0;
  }
  auto* h = new PrinterHandle{std::move(d)};
  Handles().insert(h);
  *phPrinter = h;
  return 1;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  PrinterHandle* h = FindHandle(hPrinter);
  if (!h) {
    PrintErrorSet(ERROR_INVALID_HANDLE);
    return 0;
  }
  Handles().erase(h);
  delete h;
  return 1;
}

BOOL GetPrinterA(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD cbBuf, DWORD* pcbNeeded) {
  PrinterHandle* h = FindHandle(hPrinter);
  if (!h || !pcbNeeded) {
    PrintErrorSet(h ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  if (Level != 2) {
    PrintErrorSet(ERROR_INVALID_LEVEL);
    return 0;
  }
  DWORD n = 0;
  return Pack({h->dest}, DefaultPrinterName(), Level, pPrinter, cbBuf, pcbNeeded, &n);
}

LONG DocumentPropertiesA(void* hWnd, HANDLE hPrinter, const char* pDeviceName, DEVMODEA* pDevModeOutput,
                         const DEVMODEA* pDevModeInput, DWORD fMode) {
  (void)hWnd;
  Destination d;
  if (PrinterHandle* h = FindHandle(hPrinter)) {
    d = h->dest;
  } else if (!FindDestination(pDeviceName, d)) {
    PrintErrorSet(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  if (fMode == 0) return LONG(sizeof(DEVMODEA));
  DEVMODEA dm = DevModeOf(d);
  if ((fMode & DM_IN_BUFFER) && pDevModeInput) {
    DEVMODEA in{};
    if (!DevModeFrom(pDevModeInput, in)) {
      PrintErrorSet(ERROR_INVALID_PARAMETER);
      return -1;
    }
    DevModeMerge(d, in, dm);
  }
  if ((fMode & DM_OUT_BUFFER) && pDevModeOutput) std::memcpy(pDevModeOutput, &dm, sizeof dm);
  return IDOK_PRINT;
}

int DeviceCapabilitiesA(const char* pDevice, const char* pPort, WORD fwCapability, char* pOutput,
                        const DEVMODEA* pDevMode) {
  (void)pPort;
  (void)pDevMode;
  Destination d;
  if (!FindDestination(pDevice, d)) {
    PrintErrorSet(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  auto papers = [&] { return DestPapers(d, nullptr); };
  switch (fwCapability) {
    case DC_FIELDS:
      return int(DevModeOf(d).dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE);
    case DC_PAPERS: {
      std::vector<DestPaper> p = papers();
      if (pOutput)
        for (size_t i = 0; i < p.size(); ++i) {
          WORD w = WORD(p[i].form->number);
          std::memcpy(pOutput + i * sizeof(WORD), &w, sizeof w);
        }
      return int(p.size());
    }
    case DC_PAPERNAMES: {
      std::vector<DestPaper> p = papers();
      if (pOutput)
        for (size_t i = 0; i < p.size(); ++i) {
          char* at = pOutput + i * 64;
          std::memset(at, 0, 64);
          std::strncpy(at, p[i].form->name, 63);
        }
      return int(p.size());
    }
    case DC_PAPERSIZE: {
      std::vector<DestPaper> p = papers();
      if (pOutput)
        for (size_t i = 0; i < p.size(); ++i) {
          POINT pt{p[i].form->width, p[i].form->length};
          std::memcpy(pOutput + i * sizeof(POINT), &pt, sizeof pt);
        }
      return int(p.size());
    }
    case DC_MINEXTENT:
      return 100 | (100 << 16);
    case DC_MAXEXTENT:
      return 32767 | (32767 << 16);
    case DC_SIZE:
      return int(sizeof(DEVMODEA));
    case DC_EXTRA:
      return 0;
    case DC_VERSION:
      return DM_SPECVERSION;
    case DC_DRIVER:
      return 1;
    case DC_ORIENTATION:
      return 90;
    case DC_COPIES:
      return 999;
    case DC_COLLATE:
      return 1;
    case DC_DUPLEX:
      return d.cups ? 1 : 0;
    case DC_COLORDEVICE:
      return 1;
    case DC_ENUMRESOLUTIONS:
      if (pOutput) {
        LONG r[2] = {300, 300};
        std::memcpy(pOutput, r, sizeof r);
      }
      return 1;
    default:
      PrintErrorSet(ERROR_INVALID_PARAMETER);
      return -1;
  }
}

}  // namespace platform::gdi
