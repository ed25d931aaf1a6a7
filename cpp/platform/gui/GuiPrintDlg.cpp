// The print dialog over QPrintDialog, the device mode and device names
// blocks, and the print pump of the drawing layer.
#include "platform/gui/GuiPrintDlg.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <strings.h>

#include <cmath>
#include <cstring>

#include "platform/gui/Gui.h"
#include "platform/gui/GuiInternal.h"
#include "platform/os/Path.h"

namespace platform::gui {

namespace {

DWORD& LastError() {
  static DWORD e = 0;
  return e;
}

PrintDlgAnswerer& Answerer() {
  static PrintDlgAnswerer a;
  return a;
}

BOOL Fail(DWORD e) {
  LastError() = e;
  return FALSE;
}

// While a job runs the drawing layer lets the window system's input reach
// the queue; the program's abort procedure dispatches it.
void PrintPump() {
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
}
[[maybe_unused]] const bool kPumpSet = [] {
  gdi::PrintPumpHookSet(&PrintPump);
  return true;
}();

std::vector<std::string> PrinterNames() {
  std::vector<std::string> out;
  DWORD need = 0, n = 0;
  gdi::EnumPrintersA(gdi::PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &need, &n);
  std::vector<BYTE> buf(need);
  if (need && gdi::EnumPrintersA(gdi::PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), need, &need, &n))
    for (DWORD i = 0; i < n; ++i) out.emplace_back(reinterpret_cast<gdi::PRINTER_INFO_4A*>(buf.data())[i].pPrinterName);
  return out;
}

std::string DefaultName() {
  char name[256];
  DWORD cch = sizeof name;
  return gdi::GetDefaultPrinterA(name, &cch) ? std::string(name) : std::string();
}

// The listed name matching without regard to case; empty when none does.
std::string Listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n.size() == name.size() && strncasecmp(n.c_str(), name.c_str(), n.size()) == 0) return n;
  return {};
}

bool ReadDevNames(HGLOBAL h, std::string& device, std::string& port) {
  size_t n = GlobalSize(h);
  if (n < sizeof(DEVNAMES)) return false;
  const auto* p = static_cast<const char*>(GlobalLock(h));
  DEVNAMES dn;
  std::memcpy(&dn, p, sizeof dn);
  bool ok = true;
  for (WORD off : {dn.wDriverOffset, dn.wDeviceOffset, dn.wOutputOffset})
    if (off < sizeof(DEVNAMES) || off >= n || !std::memchr(p + off, 0, n - off)) ok = false;
  if (ok) {
    device = p + dn.wDeviceOffset;
    port = p + dn.wOutputOffset;
  }
  GlobalUnlock(h);
  return ok;
}

HGLOBAL DevModeBlock(const DEVMODEA& dm) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof dm);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), &dm, sizeof dm);
  GlobalUnlock(h);
  return h;
}

// The printer's settings with the fields of a device mode taken over where
// the printer can do them.
bool Settings(const std::string& printer, const DEVMODEA* in, DEVMODEA& out) {
  DWORD mode = gdi::DM_OUT_BUFFER | (in ? gdi::DM_IN_BUFFER : 0);
  return gdi::DocumentPropertiesA(nullptr, nullptr, printer.c_str(), &out, in, mode) == gdi::IDOK_PRINT;
}

// The window system's print dialog.
bool RunDialog(HWND owner, const PrintDlgQuestion& q, PrintDlgAnswer& a) {
  ApplicationEnsure();
  QPrinter printer(QPrinter::HighResolution);
  if (q.printer == gdi::kPdfPrinterName) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (!q.outputFile.empty()) printer.setOutputFileName(QString::fromStdString(os::SystemPath(q.outputFile)));
  } else {
    printer.setPrinterName(QString::fromStdString(q.printer));
  }
  if (const gdi::PaperForm* f = gdi::PaperByNumber(q.devMode.dmPaperSize))
    printer.setPageSize(QPageSize(QSizeF(f->width / 10.0, f->length / 10.0), QPageSize::Millimeter,
                                  QString::fromUtf8(f->name), QPageSize::FuzzyMatch));
  printer.setPageOrientation(q.devMode.dmOrientation == gdi::DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
  printer.setCopyCount(std::max<int>(1, q.copies));
  detail::Window* w = detail::Find(owner);
  QPrintDialog dlg(&printer, w && w->widget ? w->widget->window() : nullptr);
  QAbstractPrintDialog::PrintDialogOptions opts = QAbstractPrintDialog::PrintShowPageSize;
  if (!q.setup) {
    opts |= QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies;
    if (q.pageRange) {
      opts |= QAbstractPrintDialog::PrintPageRange;
      dlg.setMinMax(1, std::max<int>(1, q.toPage));
      printer.setFromTo(q.fromPage, q.toPage);
    }
  }
  dlg.setOptions(opts);
  if (dlg.exec() != QDialog::Accepted) return false;
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    a.printer = gdi::kPdfPrinterName;
    a.outputFile = os::ProgramPathText(printer.outputFileName().toStdString());
  } else {
    a.printer = printer.printerName().toStdString();
    a.outputFile.clear();
  }
  QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
  size_t n = 0;
  const gdi::PaperForm* forms = gdi::PaperForms(&n);
  for (size_t i = 0; i < n && !a.paper; ++i) {
    double w = forms[i].width / 10.0, l = forms[i].length / 10.0;
    if ((std::abs(mm.width() - w) < 1.5 && std::abs(mm.height() - l) < 1.5) ||
        (std::abs(mm.width() - l) < 1.5 && std::abs(mm.height() - w) < 1.5))
      a.paper = forms[i].number;
  }
  a.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? gdi::DMORIENT_LANDSCAPE
                                                                                 : gdi::DMORIENT_PORTRAIT;
  a.copies = WORD(std::max(1, printer.copyCount()));
  a.collate = printer.collateCopies();
  a.pageRange = printer.printRange() == QPrinter::PageRange;
  a.fromPage = WORD(printer.fromPage());
  a.toPage = WORD(printer.toPage());
  return true;
}

}  // namespace

void PrintDlgAnswererSet(PrintDlgAnswerer answerer) { Answerer() = std::move(answerer); }

DWORD CommDlgExtendedError() { return LastError(); }

HGLOBAL DevNamesBlock(const std::string& printer, bool isDefault, const std::string& portAsked) {
  const bool pdf = printer == gdi::kPdfPrinterName;
  const std::string driver = pdf ? gdi::kPdfDriverName : gdi::kCupsDriverName;
  const std::string port = !portAsked.empty() ? portAsked : pdf ? std::string(gdi::kPdfPortName) : printer;
  const size_t size = sizeof(DEVNAMES) + driver.size() + printer.size() + port.size() + 3;
  if (size > 0xFFFF) return nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!h) return nullptr;
  auto* p = static_cast<char*>(GlobalLock(h));
  DEVNAMES dn{};
  size_t at = sizeof(DEVNAMES);
  auto put = [&](const std::string& s, WORD& off) {
    off = WORD(at);
    std::memcpy(p + at, s.c_str(), s.size() + 1);
    at += s.size() + 1;
  };
  put(driver, dn.wDriverOffset);
  put(printer, dn.wDeviceOffset);
  put(port, dn.wOutputOffset);
  dn.wDefault = isDefault ? gdi::DN_DEFAULTPRN : 0;
  std::memcpy(p, &dn, sizeof dn);
  GlobalUnlock(h);
  return h;
}

BOOL PrintDlgA(PRINTDLGA* ppd) {
  if (!ppd || ppd->lStructSize != sizeof(PRINTDLGA)) return Fail(CDERR_STRUCTSIZE);
  LastError() = 0;
  const std::vector<std::string> names = PrinterNames();
  const std::string def = DefaultName();
  if (names.empty() || def.empty()) return Fail(PDERR_NODEFAULTPRN);

  std::string printer = def;
  DEVMODEA dm{};
  PrintDlgAnswer a;
  a.copies = std::max<WORD>(1, ppd->nCopies);
  if (ppd->Flags & PD_RETURNDEFAULT) {
    if (ppd->hDevMode || ppd->hDevNames) return Fail(PDERR_RETDEFFAILURE);
    if (!Settings(printer, nullptr, dm)) return Fail(PDERR_INITFAILURE);
  } else {
    // The printer and settings the caller brings.
    DEVMODEA in{};
    bool haveIn = false;
    if (ppd->hDevMode) {
      const void* p = GlobalLock(ppd->hDevMode);
      haveIn = p && gdi::DevModeRead(p, GlobalSize(ppd->hDevMode), &in);
      GlobalUnlock(ppd->hDevMode);
      if (!haveIn) return Fail(PDERR_INITFAILURE);
    }
    std::string asked, port;
    if (ppd->hDevNames && !ReadDevNames(ppd->hDevNames, asked, port)) return Fail(PDERR_INITFAILURE);
    if (asked.empty() && haveIn) asked = reinterpret_cast<const char*>(in.dmDeviceName);
    // A printer that is no longer there gives way to the default one.
    if (std::string l = Listed(names, asked); !l.empty()) printer = l;
    if (!Settings(printer, haveIn ? &in : nullptr, dm)) return Fail(PDERR_INITFAILURE);

    PrintDlgQuestion q;
    q.setup = (ppd->Flags & PD_PRINTSETUP) != 0;
    q.printers = names;
    q.printer = printer;
    q.devMode = dm;
    q.copies = (ppd->Flags & PD_USEDEVMODECOPIES) && (dm.dmFields & gdi::DM_COPIES) ? WORD(dm.dmCopies) : a.copies;
    q.pageRange = !(ppd->Flags & PD_NOPAGENUMS);
    q.fromPage = ppd->nFromPage;
    q.toPage = ppd->nToPage;
    // The file chosen before, kept as the port of the PDF destination.
    if (printer == gdi::kPdfPrinterName && strcasecmp(asked.c_str(), gdi::kPdfPrinterName) == 0 && !port.empty() &&
        strcasecmp(port.c_str(), gdi::kPdfPortName) != 0)
      q.outputFile = port;
    a.printer = printer;
    a.outputFile = q.outputFile;
    a.copies = q.copies;
    const bool ok = Answerer() ? Answerer()(q, a) : RunDialog(ppd->hwndOwner, q, a);
    if (!ok) return FALSE;  // Cancel: no error
    std::string chosen = Listed(names, a.printer);
    if (chosen.empty()) return Fail(PDERR_PRINTERNOTFOUND);
    DEVMODEA ask{};
    if (chosen == printer) ask = dm;
    ask.dmSize = sizeof ask;
    ask.dmFields |= gdi::DM_COPIES | gdi::DM_COLLATE;
    ask.dmCopies = int16_t(std::max<WORD>(1, a.copies));
    ask.dmCollate = a.collate ? gdi::DMCOLLATE_TRUE : gdi::DMCOLLATE_FALSE;
    if (a.paper) {
      ask.dmFields |= gdi::DM_PAPERSIZE;
      ask.dmFields &= ~(gdi::DM_PAPERLENGTH | gdi::DM_PAPERWIDTH);
      ask.dmPaperSize = a.paper;
    }
    if (a.orientation) {
      ask.dmFields |= gdi::DM_ORIENTATION;
      ask.dmOrientation = a.orientation;
    }
    printer = chosen;
    if (!Settings(printer, &ask, dm)) return Fail(PDERR_INITFAILURE);
  }

  // Copies in the device mode or in the record.
  WORD copies = std::max<WORD>(1, a.copies);
  if (ppd->Flags & PD_USEDEVMODECOPIES) {
    dm.dmCopies = int16_t(copies);
    ppd->nCopies = 1;
  } else {
    dm.dmCopies = 1;
    ppd->nCopies = copies;
  }
  ppd->Flags &= ~(PD_PRINTTOFILE | PD_COLLATE | PD_PAGENUMS);
  if (a.printToFile) ppd->Flags |= PD_PRINTTOFILE;
  if (a.collate) ppd->Flags |= PD_COLLATE;
  if (a.pageRange && !(ppd->Flags & PD_NOPAGENUMS)) {
    ppd->Flags |= PD_PAGENUMS;
    ppd->nFromPage = a.fromPage;
    ppd->nToPage = a.toPage;
  }

  const std::string port = printer == gdi::kPdfPrinterName ? a.outputFile : std::string();
  HDC hdc = nullptr;
  if (ppd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    const char* p = port.empty() ? nullptr : port.c_str();
    hdc = (ppd->Flags & PD_RETURNDC) ? gdi::CreateDCA(nullptr, printer.c_str(), p, &dm)
                                     : gdi::CreateICA(nullptr, printer.c_str(), p, &dm);
    if (!hdc) return Fail(PDERR_CREATEICFAILURE);
  }
  HGLOBAL hdm = DevModeBlock(dm);
  HGLOBAL hdn = DevNamesBlock(printer, printer == def, port);
  if (!hdm || !hdn) {
    GlobalFree(hdm);
    GlobalFree(hdn);
    if (hdc) gdi::DeleteDC(hdc);
    return Fail(CDERR_MEMALLOCFAILURE);
  }
  if (ppd->hDevMode) GlobalFree(ppd->hDevMode);
  if (ppd->hDevNames) GlobalFree(ppd->hDevNames);
  ppd->hDevMode = hdm;
  ppd->hDevNames = hdn;
  if (hdc) ppd->hDC = hdc;
  return TRUE;
}

BOOL PrintDlg(PRINTDLGA* ppd) { return PrintDlgA(ppd); }

}  // namespace platform::gui
