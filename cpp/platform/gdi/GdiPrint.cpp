// Printer contexts and print jobs: a page of pixels per page, put into a
// cairo PDF document at EndPage.
#include <cairo-pdf.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/GdiPrintCairo.h"
#include "platform/gdi/GdiPrintInternal.h"
#include "platform/os/FileIo.h"
#include "platform/os/Path.h"

namespace platform::gdi {
namespace detail {

namespace {

// A page stays below this many pixels: larger sheets print at half the
// resolution.
constexpr double kPagePixelBudget = 40e6;
constexpr int kDpi = 300;

void (*&PumpHook())() {
  static void (*pump)() = nullptr;
  return pump;
}

// One job at a time in the process.
bool& JobRunning() {
  static bool running = false;
  return running;
}

int NextJobId() {
  static int id = 0;
  return ++id;
}

int Px(double tenthsMm, int dpi) { return int(std::lround(tenthsMm / 254.0 * dpi)); }

// The sheet, margins and resolution of the device mode.
void Layout(PrinterDc& p) {
  const DEVMODEA& dm = p.dm;
  double w = 2100, l = 2970;
  if ((dm.dmFields & DM_PAPERLENGTH) && (dm.dmFields & DM_PAPERWIDTH) && dm.dmPaperWidth > 0 && dm.dmPaperLength > 0) {
    w = dm.dmPaperWidth;
    l = dm.dmPaperLength;
  } else if (const PaperForm* f = PaperByNumber(dm.dmPaperSize)) {
    w = f->width;
    l = f->length;
  }
  DestPaper margins;
  if (p.dest.cups)
    for (const DestPaper& d : DestPapers(p.dest, nullptr))
      if (d.form->number == dm.dmPaperSize) margins = d;
  double ml = margins.left, mt = margins.top, mr = margins.right, mb = margins.bottom;
  if (dm.dmOrientation == DMORIENT_LANDSCAPE) {
    std::swap(w, l);
    // The sheet turns counterclockwise: its left edge was the bottom edge.
    double ol = ml, ot = mt, orr = mr, ob = mb;
    ml = ob;
    mt = ol;
    mr = ot;
    mb = orr;
  }
  p.sheetPtW = w / 254.0 * 72.0;
  p.sheetPtH = l / 254.0 * 72.0;
  p.dpi = (w / 254.0 * kDpi) * (l / 254.0 * kDpi) > kPagePixelBudget ? kDpi / 2 : kDpi;
  p.sheetW = std::max(1, Px(w, p.dpi));
  p.sheetH = std::max(1, Px(l, p.dpi));
  p.offX = std::min(Px(ml, p.dpi), p.sheetW - 1);
  p.offY = std::min(Px(mt, p.dpi), p.sheetH - 1);
  p.printW = std::max(1, p.sheetW - p.offX - Px(mr, p.dpi));
  p.printH = std::max(1, p.sheetH - p.offY - Px(mb, p.dpi));
}

double Points(int px, int dpi) { return px * 72.0 / dpi; }

cairo_status_t WriteFile(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                              : CAIRO_STATUS_WRITE_ERROR;
}

void ReleasePage(DcObj* dc) {
  dc->target = nullptr;
  dc->printer->page.reset();
}

// Ends the job without a file: the PDF and its temporary file go.
void DropJob(DcObj* dc) {
  PrinterDc& p = *dc->printer;
  if (p.job == PrinterDc::Job::None) return;
  if (p.pdf) {
    cairo_surface_destroy(p.pdf);
    p.pdf = nullptr;
  }
  if (p.file) {
    std::fclose(p.file);
    p.file = nullptr;
  }
  if (!p.temp.empty()) ::unlink(p.temp.c_str());
  p.temp.clear();
  p.job = PrinterDc::Job::None;
  JobRunning() = false;
  ReleasePage(dc);
}

// The printer context of a handle with a job in the given state.
DcObj* JobDc(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  if (!dc || dc->kind != DcKind::Printer || !dc->printer) {
    PrintErrorSet(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc;
}

// Lets the window system's input in and asks the abort procedure; false when
// the job is to stop (the context may be gone then).
bool Continue(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !dc->printer) return false;
  ABORTPROC proc = dc->printer->abortProc;
  if (!proc) return true;
  if (void (*pump)() = PumpHook()) pump();
  BOOL go = proc(hdc, 0);
  dc = FindDc(hdc);
  if (!dc || !dc->printer || dc->printer->job == PrinterDc::Job::None) return false;
  if (!go) {
    DropJob(dc);
    PrintErrorSet(ERROR_PRINT_CANCELLED);
    return false;
  }
  return true;
}

// A file name of its own: the document name's last part without characters
// that cannot stand in a file name.
std::string DocFileName(const char* doc) {
  std::string s = doc ? doc : "";
  size_t slash = s.find_last_of("/\\");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == ':') c = '_';
  while (!s.empty() && (s[0] == '.' || s[0] == ' ')) s.erase(0, 1);
  if (s.empty()) s = "Document";
  return s + ".pdf";
}

bool IsDir(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The user's documents directory (file-system form, ending with '/').
std::string DocumentsDir() {
  for (const char* var : {"XDG_DOCUMENTS_DIR", "HOME"}) {
    const char* v = ::getenv(var);
    if (v && IsDir(v)) {
      std::string s = v;
      if (s.back() != '/') s += '/';
      return s;
    }
  }
  return {};
}

// Opens a temporary file beside the path (or in the temporary directory).
FILE* OpenTemp(const std::string& dir, const std::string& base, std::string& temp) {
  std::string pattern = dir + "." + base + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  int fd = ::mkstemp(buf.data());
  if (fd < 0) return nullptr;
  // A finished file gets the permissions of any new file of the user.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  temp = buf.data();
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    ::unlink(temp.c_str());
    temp.clear();
  }
  return f;
}

}  // namespace

PrinterDc::~PrinterDc() {
  if (pdf) cairo_surface_destroy(pdf);
  if (file) std::fclose(file);
  if (!temp.empty()) ::unlink(temp.c_str());
}

DcObj* PrinterDcCreate(const char* device, const char* port, const void* pdm, bool info) {
  auto p = std::make_shared<PrinterDc>();
  if (!FindDestination(device, p->dest)) {
    PrintErrorSet(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  p->dm = DevModeOf(p->dest);
  if (pdm) {
    DEVMODEA in{};
    if (!DevModeFrom(pdm, in)) {
      PrintErrorSet(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    DevModeMerge(p->dest, in, p->dm);
  }
  Layout(*p);
  p->info = info;
  if (!p->dest.cups && port && *port && strcasecmp(port, kPdfPortName) != 0) p->port = port;
  DcObj* dc = NewDc(info ? DcKind::Info : DcKind::Printer);
  dc->printer = std::move(p);
  dc->area = {0, 0, dc->printer->printW, dc->printer->printH};
  return dc;
}

int PrinterCaps(const DcObj* dc, int index) {
  const PrinterDc& p = *dc->printer;
  auto mm = [&](int px) { return std::max(1, int(std::lround(px * 25.4 / p.dpi))); };
  switch (index) {
    case TECHNOLOGY:
      return DT_RASPRINTER;
    case HORZSIZE:
      return mm(p.printW);
    case VERTSIZE:
      return mm(p.printH);
    case HORZRES:
    case DESKTOPHORZRES:
      return p.printW;
    case VERTRES:
    case DESKTOPVERTRES:
      return p.printH;
    case LOGPIXELSX:
    case LOGPIXELSY:
    case ASPECTX:
    case ASPECTY:
      return p.dpi;
    case ASPECTXY:
      return int(std::lround(p.dpi * std::sqrt(2.0)));
    case PHYSICALWIDTH:
      return p.sheetW;
    case PHYSICALHEIGHT:
      return p.sheetH;
    case PHYSICALOFFSETX:
      return p.offX;
    case PHYSICALOFFSETY:
      return p.offY;
    default:
      return CommonDeviceCaps(index);
  }
}

void PrinterDcGone(DcObj* dc) {
  DropJob(dc);
  ReleasePage(dc);
}

}  // namespace detail

using namespace detail;

void PrintPumpHookSet(void (*pump)()) { PumpHook() = pump; }

HDC CreateICA(const char* pszDriver, const char* pszDevice, const char* pszPort, const void* pdm) {
  auto isDisplay = [](const char* s) { return s && strcasecmp(s, "DISPLAY") == 0; };
  if (isDisplay(pszDriver) || (!pszDriver && isDisplay(pszDevice))) return CreateDCA(pszDriver, pszDevice, pszPort, pdm);
  return HandleOf<HDC>(PrinterDcCreate(pszDevice, pszPort, pdm, true));
}

HDC ResetDCA(HDC hdc, const DEVMODEA* lpdm) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !dc->printer || !lpdm || dc->printer->job == PrinterDc::Job::Page) return nullptr;
  DEVMODEA in{};
  if (!DevModeFrom(lpdm, in)) return nullptr;
  PrinterDc& p = *dc->printer;
  DevModeMerge(p.dest, in, p.dm);
  Layout(p);
  ReleasePage(dc);
  dc->area = {0, 0, p.printW, p.printH};
  return hdc;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  DcObj* dc = JobDc(hdc);
  if (!dc) return SP_ERROR;
  dc->printer->abortProc = proc;
  return 1;
}

int StartDocA(HDC hdc, const DOCINFOA* lpdi) {
  DcObj* dc = JobDc(hdc);
  if (!dc) return SP_ERROR;
  PrinterDc& p = *dc->printer;
  if (p.job != PrinterDc::Job::None || JobRunning()) {
    PrintErrorSet(ERROR_ACCESS_DENIED);
    return SP_ERROR;
  }
  const char* doc = lpdi && lpdi->lpszDocName && *lpdi->lpszDocName ? lpdi->lpszDocName : "Document";
  const char* out = lpdi ? lpdi->lpszOutput : nullptr;
  if (out && (!*out || strcasecmp(out, kPdfPortName) == 0)) out = nullptr;
  if (!out && !p.port.empty()) out = p.port.c_str();

  std::string dir, base;
  p.toQueue = false;
  if (out) {
    // Where the caller asked: its directory resolved like every program path,
    // the file created under the name as given.
    std::string path = os::SystemPath(out);
    size_t slash = path.find_last_of('/');
    dir = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) {
      PrintErrorSet(ERROR_INVALID_PARAMETER);
      return SP_ERROR;
    }
    p.output = dir + base;
  } else if (!p.dest.cups) {
    dir = DocumentsDir();
    base = os::Cp1252ToUtf8(DocFileName(doc));
    if (dir.empty()) {
      PrintErrorSet(ERROR_FILE_NOT_FOUND);
      return SP_ERROR;
    }
    p.output = dir + base;
  } else {
    dir = os::SystemPath(os::TempDirectory());
    base = "print";
    p.toQueue = true;
    p.output.clear();
  }
  p.file = OpenTemp(dir, base, p.temp);
  if (!p.file) {
    PrintErrorSet(ERROR_ACCESS_DENIED);
    return SP_ERROR;
  }
  p.pdf = cairo_pdf_surface_create_for_stream(WriteFile, p.file, p.sheetPtW, p.sheetPtH);
  if (cairo_surface_status(p.pdf) != CAIRO_STATUS_SUCCESS) {
    p.job = PrinterDc::Job::Doc;
    DropJob(dc);
    PrintErrorSet(ERROR_ACCESS_DENIED);
    return SP_ERROR;
  }
  // Page dictionaries stay plain text in 1.4 documents.
  cairo_pdf_surface_restrict_to_version(p.pdf, CAIRO_PDF_VERSION_1_4);
  p.title = os::Cp1252ToUtf8(doc);
  cairo_pdf_surface_set_metadata(p.pdf, CAIRO_PDF_METADATA_TITLE, p.title.c_str());
  cairo_pdf_surface_set_metadata(p.pdf, CAIRO_PDF_METADATA_CREATOR, "Kalvantor");
  p.pages = 0;
  p.job = PrinterDc::Job::Doc;
  JobRunning() = true;
  return NextJobId();
}

int StartDoc(HDC hdc, const DOCINFOA* lpdi) { return StartDocA(hdc, lpdi); }

int StartPage(HDC hdc) {
  DcObj* dc = JobDc(hdc);
  if (!dc) return SP_ERROR;
  if (dc->printer->job != PrinterDc::Job::Doc) {
    PrintErrorSet(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  std::shared_ptr<PrinterDc> keep = dc->printer;
  if (!Continue(hdc)) return SP_APPABORT;
  dc = FindDc(hdc);
  PrinterDc& p = *dc->printer;
  if (!p.page) {
    p.page = NewBitmap(p.printW, p.printH, 32, true, false);
    if (!p.page) {
      DropJob(dc);
      PrintErrorSet(ERROR_ACCESS_DENIED);
      return SP_ERROR;
    }
  }
  PixelBuf b = p.page->Buf();
  for (int y = 0; y < b.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(b.Row(y));
    std::fill(row, row + b.w, kWhite);
  }
  p.page->Dirty();
  dc->target = p.page.get();
  dc->area = {0, 0, p.printW, p.printH};
  cairo_pdf_surface_set_size(p.pdf, p.sheetPtW, p.sheetPtH);
  p.job = PrinterDc::Job::Page;
  return 1;
}

int EndPage(HDC hdc) {
  DcObj* dc = JobDc(hdc);
  if (!dc) return SP_ERROR;
  std::shared_ptr<PrinterDc> keep = dc->printer;
  PrinterDc& p = *keep;
  if (p.job != PrinterDc::Job::Page) {
    PrintErrorSet(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  // The document keeps its own copy of the pixels until it has written
  // them; the page is drawn anew for the next page.
  PixelBuf b = p.page->Buf();
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.w, b.h);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    DropJob(dc);
    PrintErrorSet(ERROR_ACCESS_DENIED);
    return SP_ERROR;
  }
  cairo_surface_flush(img);
  unsigned char* dst = cairo_image_surface_get_data(img);
  const int dstStride = cairo_image_surface_get_stride(img);
  for (int y = 0; y < b.h; ++y) std::memcpy(dst + size_t(y) * size_t(dstStride), b.Row(y), size_t(b.w) * 4);
  cairo_surface_mark_dirty(img);
  // Copies made by the destination repeat the same image: the document
  // holds it once.
  auto* id = new std::string("kalv-page-" + std::to_string(p.pages));
  cairo_surface_set_mime_data(img, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<const unsigned char*>(id->data()),
                              id->size(), [](void* s) { delete static_cast<std::string*>(s); }, id);
  const int copies = !p.dest.cups && (p.dm.dmFields & DM_COPIES) && p.dm.dmCopies > 1 ? p.dm.dmCopies : 1;
  cairo_t* cr = cairo_create(p.pdf);
  for (int i = 0; i < copies; ++i) {
    cairo_save(cr);
    cairo_translate(cr, Points(p.offX, p.dpi), Points(p.offY, p.dpi));
    cairo_scale(cr, 72.0 / p.dpi, 72.0 / p.dpi);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(img);
  p.pages += copies;
  p.job = PrinterDc::Job::Doc;
  if (cairo_surface_status(p.pdf) != CAIRO_STATUS_SUCCESS) {
    DropJob(dc);
    PrintErrorSet(ERROR_ACCESS_DENIED);
    return SP_OUTOFDISK;
  }
  if (!Continue(hdc)) return SP_APPABORT;
  return 1;
}

int EndDoc(HDC hdc) {
  DcObj* dc = JobDc(hdc);
  if (!dc) return SP_ERROR;
  std::shared_ptr<PrinterDc> keep = dc->printer;
  if (keep->job == PrinterDc::Job::Page) {
    int r = EndPage(hdc);
    if (r <= 0) return r;
  }
  dc = FindDc(hdc);
  if (!dc || keep->job != PrinterDc::Job::Doc) {
    PrintErrorSet(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  if (keep->toQueue && !Continue(hdc)) return SP_APPABORT;
  dc = FindDc(hdc);
  PrinterDc& p = *keep;
  cairo_surface_finish(p.pdf);
  bool ok = cairo_surface_status(p.pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(p.pdf);
  p.pdf = nullptr;
  ok = std::fclose(p.file) == 0 && ok;
  p.file = nullptr;
  if (ok && p.toQueue) {
    std::string err;
    ok = CupsSubmit(p.dest.name, p.temp, p.title, p.dm, err) > 0;
    ::unlink(p.temp.c_str());
  } else if (ok) {
    ok = ::rename(p.temp.c_str(), p.output.c_str()) == 0;
    if (!ok) ::unlink(p.temp.c_str());
  } else {
    ::unlink(p.temp.c_str());
  }
  p.temp.clear();
  p.job = PrinterDc::Job::None;
  JobRunning() = false;
  ReleasePage(dc);
  if (!ok) {
    PrintErrorSet(ERROR_ACCESS_DENIED);
    return SP_ERROR;
  }
  return 1;
}

int AbortDoc(HDC hdc) {
  DcObj* dc = JobDc(hdc);
  if (!dc) return SP_ERROR;
  if (dc->printer->job == PrinterDc::Job::None) {
    PrintErrorSet(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  DropJob(dc);
  return 1;
}

cairo_surface_t* DcCairoTarget(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return nullptr;
  switch (dc->kind) {
    case DcKind::Memory:
      return dc->st.bitmap ? BitmapCairoSurface(HandleOf<HBITMAP>(dc->st.bitmap)) : nullptr;
    case DcKind::Surface:
      return dc->target ? BitmapCairoSurface(HandleOf<HBITMAP>(dc->target)) : nullptr;
    case DcKind::Printer:
      return dc->printer ? dc->printer->pdf : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace platform::gdi
