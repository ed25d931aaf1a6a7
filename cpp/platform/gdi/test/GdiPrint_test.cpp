// Printers: paper table, device modes from outside bytes, destinations and
// the default printer, printer contexts and PDF jobs.
#include <dirent.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPrintCairo.h"
#include "platform/gdi/GdiPrintInternal.h"

extern char** environ;

using namespace platform::gdi;

namespace {

// No print server answers in the tests: the server is a socket that does
// not exist, so the destination list is "PDF file" plus any fake queues.
const bool kNoServer = [] {
  setenv("CUPS_SERVER", "/nonexistent/kalvantor-test-cups.sock", 1);
  return true;
}();

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

// The page count and the media boxes of a PDF file of version 1.4 (plain
// page dictionaries).
struct PdfPages {
  int count = 0;
  std::vector<std::pair<double, double>> sizes;
};
// The PDF's tokens, split at white space and at the delimiters the scans
// below need ("/", "[", "]").
std::vector<std::string> PdfTokens(const std::string& pdf) {
  std::vector<std::string> v;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) v.push_back(cur);
    cur.clear();
  };
  for (char c : pdf) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      flush();
    } else if (c == '/' || c == '[' || c == ']' || c == '<' || c == '>') {
      flush();
      cur = c;
      if (c != '/') flush();
    } else {
      cur += c;
    }
  }
  flush();
  return v;
}

// How often a name follows another one ("/Type /Page", "/Subtype /Image").
int PdfNamePairs(const std::vector<std::string>& t, const char* pcKey, const char* pcValue) {
  int n = 0;
  for (size_t i = 0; i + 1 < t.size(); ++i) n += t[i] == pcKey && t[i + 1] == pcValue;
  return n;
}

PdfPages ParsePdf(const std::string& pdf) {
  PdfPages out;
  const std::vector<std::string> t = PdfTokens(pdf);
  out.count = PdfNamePairs(t, "/Type", "/Page");
  for (size_t i = 0; i + 6 < t.size(); ++i)
    if (t[i] == "/MediaBox" && t[i + 1] == "[" && t[i + 2] == "0" && t[i + 3] == "0" && t[i + 6] == "]")
      out.sizes.emplace_back(std::stod(t[i + 4]), std::stod(t[i + 5]));
  return out;
}

DEVMODEA Mode(int16_t paper, int16_t copies = 1, int16_t orient = DMORIENT_PORTRAIT) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmFields = DM_PAPERSIZE | DM_COPIES | DM_ORIENTATION;
  dm.dmPaperSize = paper;
  dm.dmCopies = copies;
  dm.dmOrientation = orient;
  return dm;
}

class GdiPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)kNoServer;
    const char* t = getenv("TMPDIR");
    std::string pattern = std::string(t && *t ? t : "/tmp") + "/kalv-print-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    _dir = buf.data();
    detail::CupsFakeSet(nullptr);
    SetDefaultPrinterA(nullptr);
  }
  void TearDown() override {
    detail::CupsFakeSet(nullptr);
    SetDefaultPrinterA(nullptr);
    for (const std::string& f : Files(_dir)) unlink((_dir + "/" + f).c_str());
    rmdir(_dir.c_str());
  }

  std::string _dir;
};

// ---- records ---------------------------------------------------------------

TEST(GdiPrintRecords, PaperTableMapsNumbersToPwgMedia) {
  struct Row {
    int16_t number;
    const char* pwg;
    int w, l;
  } rows[] = {
      {DMPAPER_A4, "iso_a4_210x297mm", 2100, 2970},   {DMPAPER_LETTER, "na_letter_8.5x11in", 2159, 2794},
      {DMPAPER_A3, "iso_a3_297x420mm", 2970, 4200},   {DMPAPER_A2, "iso_a2_420x594mm", 4200, 5940},
      {DMPAPER_KALV_A0, "iso_a0_841x1189mm", 8410, 11890},
  };
  for (const Row& r : rows) {
    const PaperForm* p = PaperByNumber(r.number);
    ASSERT_NE(p, nullptr) << r.number;
    EXPECT_STREQ(p->pwg, r.pwg);
    EXPECT_EQ(p->width, r.w);
    EXPECT_EQ(p->length, r.l);
  }
  // Every PWG name leads back to a paper of the same size.
  size_t n = 0;
  const PaperForm* all = PaperForms(&n);
  ASSERT_GT(n, 20u);
  for (size_t i = 0; i < n; ++i) {
    const PaperForm* back = PaperByPwg(all[i].pwg);
    ASSERT_NE(back, nullptr) << all[i].pwg;
    EXPECT_EQ(back->width * back->length, all[i].width * all[i].length) << all[i].name;
    EXPECT_LT(std::strlen(all[i].name), 64u);
  }
  EXPECT_EQ(PaperByNumber(0), nullptr);
  EXPECT_EQ(PaperByPwg("iso_a99_1x1mm"), nullptr);
}

TEST(GdiPrintRecords, HostileDeviceModeBytesAreRefused) {
  struct Row {
    const char* what;
    size_t block;
    int dmSize;
    int extra;
    bool ok;
  } rows[] = {
      {"standard record", 156, 156, 0, true},
      {"with driver bytes inside the block", 200, 156, 44, true},
      {"short older record", 100, 100, 0, true},
      {"block shorter than the header", 40, 156, 0, false},
      {"size below the header", 156, 20, 0, false},
      {"size beyond the standard record", 400, 400, 0, false},
      {"size beyond the block", 120, 156, 0, false},
      {"driver bytes beyond the block", 200, 156, 45, false},
      {"driver bytes at the limit", 156, 156, 0xFFFF, false},
  };
  for (const Row& r : rows) {
    std::vector<uint8_t> block(std::max<size_t>(r.block, sizeof(DEVMODEA)) + 64, 0xEE);
    DEVMODEA dm = Mode(DMPAPER_A3);
    dm.dmSize = WORD(r.dmSize);
    dm.dmDriverExtra = WORD(r.extra);
    std::memcpy(block.data(), &dm, sizeof dm);
    DEVMODEA out{};
    out.dmCopies = 77;
    EXPECT_EQ(DevModeRead(block.data(), r.block, &out), r.ok) << r.what;
    if (r.ok) {
      EXPECT_EQ(out.dmPaperSize, DMPAPER_A3) << r.what;
      if (r.dmSize < int(offsetof(DEVMODEA, dmFormName))) {
        EXPECT_EQ(out.dmLogPixels, 0) << r.what;
      }
    } else {
      EXPECT_EQ(out.dmCopies, 77) << r.what << ": nothing written";
    }
  }
  // A context is refused a damaged record too.
  DEVMODEA bad = Mode(DMPAPER_A4);
  bad.dmSize = 400;
  EXPECT_EQ(CreateDCA(nullptr, kPdfPrinterName, nullptr, &bad), nullptr);
  EXPECT_EQ(DocumentPropertiesA(nullptr, nullptr, kPdfPrinterName, &bad, &bad, DM_IN_BUFFER | DM_OUT_BUFFER), -1);
}

TEST_F(GdiPrint, DocumentPropertiesKeepsWhatThePrinterCannotDo) {
  EXPECT_EQ(DocumentPropertiesA(nullptr, nullptr, kPdfPrinterName, nullptr, nullptr, 0), LONG(sizeof(DEVMODEA)));
  struct Row {
    int16_t paper, copies, orient;
    int16_t wantPaper, wantCopies, wantOrient;
  } rows[] = {
      {DMPAPER_A3, 2, DMORIENT_LANDSCAPE, DMPAPER_A3, 2, DMORIENT_LANDSCAPE},
      {999, 0, 7, DMPAPER_A4, 1, DMORIENT_PORTRAIT},
      {DMPAPER_LETTER, 5000, DMORIENT_PORTRAIT, DMPAPER_LETTER, 999, DMORIENT_PORTRAIT},
  };
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterA(kPdfPrinterName, &h, nullptr));
  for (const Row& r : rows) {
    DEVMODEA dm = Mode(r.paper, r.copies, r.orient);
    ASSERT_EQ(DocumentPropertiesA(nullptr, h, nullptr, &dm, &dm, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK_PRINT);
    EXPECT_EQ(dm.dmPaperSize, r.wantPaper);
    EXPECT_EQ(dm.dmCopies, r.wantCopies);
    EXPECT_EQ(dm.dmOrientation, r.wantOrient);
    EXPECT_STREQ(reinterpret_cast<const char*>(dm.dmDeviceName), kPdfPrinterName);
  }
  // The printer's record with its device mode, asked for its size first.
  DWORD need = 0;
  EXPECT_FALSE(GetPrinterA(h, 2, nullptr, 0, &need));
  EXPECT_EQ(PrintLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(need);
  ASSERT_TRUE(GetPrinterA(h, 2, buf.data(), need, &need));
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buf.data());
  EXPECT_STREQ(info->pPrinterName, kPdfPrinterName);
  EXPECT_STREQ(info->pPortName, kPdfPortName);
  ASSERT_NE(info->pDevMode, nullptr);
  EXPECT_EQ(info->pDevMode->dmSize, sizeof(DEVMODEA));
  EXPECT_EQ(info->pDevMode->dmPaperSize, DMPAPER_A4);
  EXPECT_TRUE(ClosePrinter(h));
  EXPECT_FALSE(ClosePrinter(h));
  EXPECT_FALSE(GetPrinterA(h, 2, buf.data(), need, &need)) << "a closed handle";
  EXPECT_FALSE(OpenPrinterA("No such printer", &h, nullptr));
  EXPECT_EQ(PrintLastError(), ERROR_INVALID_PRINTER_NAME);
}

// ---- destinations -------------------------------------------------------------

TEST_F(GdiPrint, EnumPrintersListsThePdfDestinationFirstThenQueuesByName) {
  std::vector<detail::Destination> queues(2);
  queues[0].name = "plotter-b";
  queues[0].cups = true;
  queues[1].name = "Alpha";
  queues[1].cups = true;
  queues[1].isDefault = true;
  detail::CupsFakeSet(&queues);

  for (DWORD level : {1u, 2u, 4u}) {
    DWORD need = 0, n = 0;
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, level, nullptr, 0, &need, &n));
    EXPECT_EQ(PrintLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_GT(need, 0u);
    std::vector<BYTE> small(need - 1);
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, level, small.data(), need - 1, &need, &n));
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, level, buf.data(), need, &need, &n)) << level;
    ASSERT_EQ(n, 3u);
    std::vector<std::string> names;
    for (DWORD i = 0; i < n; ++i) {
      if (level == 1) names.push_back(reinterpret_cast<PRINTER_INFO_1A*>(buf.data())[i].pName);
      if (level == 4) names.push_back(reinterpret_cast<PRINTER_INFO_4A*>(buf.data())[i].pPrinterName);
      if (level == 2) {
        const PRINTER_INFO_2A& r = reinterpret_cast<PRINTER_INFO_2A*>(buf.data())[i];
        names.push_back(r.pPrinterName);
        ASSERT_NE(r.pDevMode, nullptr);
        EXPECT_EQ(r.pDevMode->dmPaperSize, DMPAPER_A4);
        EXPECT_STREQ(r.pDriverName, i == 0 ? kPdfDriverName : kCupsDriverName);
        EXPECT_EQ((r.Attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0, i == 1) << r.pPrinterName;
      }
    }
    EXPECT_EQ(names, (std::vector<std::string>{kPdfPrinterName, "Alpha", "plotter-b"})) << level;
  }
  DWORD need = 0, n = 0;
  EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 3, nullptr, 0, &need, &n));
  EXPECT_EQ(PrintLastError(), ERROR_INVALID_LEVEL);
  // Only the default: the server's default queue.
  std::vector<BYTE> buf(4096);
  ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_DEFAULT, nullptr, 4, buf.data(), DWORD(buf.size()), &need, &n));
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(reinterpret_cast<PRINTER_INFO_4A*>(buf.data())->pPrinterName, "Alpha");
}

TEST_F(GdiPrint, WithoutAServerOnlyThePdfDestinationIsListedAndIsTheDefault) {
  DWORD need = 0, n = 0;
  std::vector<BYTE> buf(4096);
  ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), DWORD(buf.size()), &need, &n));
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(reinterpret_cast<PRINTER_INFO_4A*>(buf.data())->pPrinterName, kPdfPrinterName);
  char name[64];
  DWORD cch = 3;
  EXPECT_FALSE(GetDefaultPrinterA(name, &cch));
  EXPECT_EQ(cch, DWORD(sizeof kPdfPrinterName));
  cch = sizeof name;
  ASSERT_TRUE(GetDefaultPrinterA(name, &cch));
  EXPECT_STREQ(name, kPdfPrinterName);
}

TEST_F(GdiPrint, DeviceCapabilitiesListsPapersAlike) {
  int n = DeviceCapabilitiesA(kPdfPrinterName, nullptr, DC_PAPERS, nullptr, nullptr);
  ASSERT_GT(n, 20);
  EXPECT_EQ(DeviceCapabilitiesA(kPdfPrinterName, nullptr, DC_PAPERNAMES, nullptr, nullptr), n);
  EXPECT_EQ(DeviceCapabilitiesA(kPdfPrinterName, nullptr, DC_PAPERSIZE, nullptr, nullptr), n);
  std::vector<WORD> numbers(static_cast<size_t>(n));
  std::vector<char> names(size_t(n) * 64);
  std::vector<POINT> sizes(static_cast<size_t>(n));
  DeviceCapabilitiesA(kPdfPrinterName, nullptr, DC_PAPERS, reinterpret_cast<char*>(numbers.data()), nullptr);
  DeviceCapabilitiesA(kPdfPrinterName, nullptr, DC_PAPERNAMES, names.data(), nullptr);
  DeviceCapabilitiesA(kPdfPrinterName, nullptr, DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data()), nullptr);
  bool a4 = false;
  for (int i = 0; i < n; ++i) {
    if (numbers[size_t(i)] == DMPAPER_A4) {
      a4 = true;
      EXPECT_STREQ(&names[size_t(i) * 64], "A4");
      EXPECT_EQ(sizes[size_t(i)].x, 2100);
      EXPECT_EQ(sizes[size_t(i)].y, 2970);
    }
  }
  EXPECT_TRUE(a4);
  EXPECT_EQ(DeviceCapabilitiesA(kPdfPrinterName, nullptr, DC_SIZE, nullptr, nullptr), 156);
  EXPECT_GT(DeviceCapabilitiesA(kPdfPrinterName, nullptr, DC_COPIES, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilitiesA("No such printer", nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

// The default printer the program sets stays in the process: a new process
// with the same destinations still sees the old default, and no settings
// file of the print system is written.
TEST_F(GdiPrint, DefaultPrinterStaysInTheProcess) {
  std::vector<detail::Destination> queues(1);
  queues[0].name = "Plotter";
  queues[0].cups = true;
  detail::CupsFakeSet(&queues);
  std::string home = _dir + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  setenv("HOME", home.c_str(), 1);

  EXPECT_FALSE(SetDefaultPrinterA("No such printer"));
  ASSERT_TRUE(SetDefaultPrinterA("plotter"));
  char name[64];
  DWORD cch = sizeof name;
  ASSERT_TRUE(GetDefaultPrinterA(name, &cch));
  EXPECT_STREQ(name, "Plotter");

  std::string out = _dir + "/child.txt";
  std::string filter = "--gtest_filter=GdiPrintChild.ReportsTheDefaultPrinter";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("KALV_PRINT_CHILD_OUT=" + out);
  std::vector<char*> envp, argv;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  argv = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadAll(out), kPdfPrinterName);
  EXPECT_EQ(Files(home), std::vector<std::string>{}) << "nothing written under the home directory";
  unlink(out.c_str());
  rmdir(home.c_str());
}

// Runs in the child process of the test above.
TEST(GdiPrintChild, ReportsTheDefaultPrinter) {
  const char* out = getenv("KALV_PRINT_CHILD_OUT");
  if (!out) return;  // only as the child of DefaultPrinterStaysInTheProcess
  std::vector<detail::Destination> queues(1);
  queues[0].name = "Plotter";
  queues[0].cups = true;
  detail::CupsFakeSet(&queues);
  char name[64];
  DWORD cch = sizeof name;
  ASSERT_TRUE(GetDefaultPrinterA(name, &cch));
  std::ofstream(out) << name;
}

// ---- printer contexts and jobs ------------------------------------------------

TEST_F(GdiPrint, DeviceMetricsOfPrinterContextsAreNeverZero) {
  struct Row {
    int16_t paper;
    int16_t orient;
    int dpi, horzres, vertres, horzsize, vertsize;
  } rows[] = {
      {DMPAPER_A4, DMORIENT_PORTRAIT, 300, 2480, 3508, 210, 297},
      {DMPAPER_A4, DMORIENT_LANDSCAPE, 300, 3508, 2480, 297, 210},
      {DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, 2550, 3300, 216, 279},
      {DMPAPER_KALV_A0, DMORIENT_PORTRAIT, 150, 4967, 7022, 841, 1189},
  };
  for (const Row& r : rows) {
    DEVMODEA dm = Mode(r.paper, 1, r.orient);
    HDC ic = CreateICA(nullptr, kPdfPrinterName, nullptr, &dm);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), r.dpi);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), r.dpi);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), r.horzres);
    EXPECT_EQ(GetDeviceCaps(ic, VERTRES), r.vertres);
    EXPECT_EQ(GetDeviceCaps(ic, HORZSIZE), r.horzsize);
    EXPECT_EQ(GetDeviceCaps(ic, VERTSIZE), r.vertsize);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), r.horzres);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALHEIGHT), r.vertres);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 0);
    for (int i : {HORZSIZE, VERTSIZE, HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY, PHYSICALWIDTH, PHYSICALHEIGHT,
                  ASPECTX, ASPECTY, ASPECTXY, BITSPIXEL, PLANES})
      EXPECT_NE(GetDeviceCaps(ic, i), 0) << i;
    // An information context prints nothing.
    EXPECT_EQ(StartDocA(ic, nullptr), SP_ERROR);
    EXPECT_TRUE(DeleteDC(ic));
  }
  // The metric modes measure at the printer's resolution.
  DEVMODEA dm = Mode(DMPAPER_A4);
  HDC dc = CreateDCA(nullptr, kPdfPrinterName, nullptr, &dm);
  SetMapMode(dc, MM_LOMETRIC);
  POINT pt{254, -254};
  LPtoDP(dc, &pt, 1);
  EXPECT_EQ(pt.x, 300);
  EXPECT_EQ(pt.y, 300);
  // A new device mode between pages turns the sheet; not within a page.
  DEVMODEA turned = Mode(DMPAPER_A4, 1, DMORIENT_LANDSCAPE);
  EXPECT_EQ(ResetDCA(dc, &turned), dc);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508);
  std::string out = _dir + "/reset.pdf";
  DOCINFOA di{sizeof(DOCINFOA), "Reset", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(ResetDCA(dc, &dm), nullptr);
  EXPECT_GT(AbortDoc(dc), 0);
  DeleteDC(dc);
}

TEST_F(GdiPrint, CopiesAndPagesGiveSheetsOfTheAskedPaper) {
  struct Row {
    const char* what;
    int16_t paper, orient, copies;
    int pagesDrawn;
    double w, h;
  } rows[] = {
      {"three device copies of A4", DMPAPER_A4, DMORIENT_PORTRAIT, 3, 1, 595.28, 841.89},
      {"three A4 pages", DMPAPER_A4, DMORIENT_PORTRAIT, 1, 3, 595.28, 841.89},
      {"two copies of two landscape Letter pages", DMPAPER_LETTER, DMORIENT_LANDSCAPE, 2, 2, 792, 612},
  };
  for (const Row& r : rows) {
    DEVMODEA dm = Mode(r.paper, r.copies, r.orient);
    HDC dc = CreateDCA(kPdfDriverName, kPdfPrinterName, kPdfPortName, &dm);
    ASSERT_NE(dc, nullptr) << r.what;
    std::string out = _dir + "/job.pdf";
    DOCINFOA di{sizeof(DOCINFOA), "Drawing 1", out.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0) << r.what;
    for (int i = 0; i < r.pagesDrawn; ++i) {
      ASSERT_GT(StartPage(dc), 0);
      Rectangle(dc, 100, 100, 400, 300);
      ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0) << r.what;
    EXPECT_TRUE(DeleteDC(dc));
    std::string pdf = ReadAll(out);
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0) << r.what;
    PdfPages pages = ParsePdf(pdf);
    EXPECT_EQ(pages.count, r.copies * r.pagesDrawn) << r.what;
    // Each page drawn is one image in the document, however many copies.
    EXPECT_EQ(PdfNamePairs(PdfTokens(pdf), "/Subtype", "/Image"), r.pagesDrawn) << r.what;
    ASSERT_FALSE(pages.sizes.empty()) << r.what;
    for (auto [w, h] : pages.sizes) {
      EXPECT_NEAR(w, r.w, 0.01) << r.what;
      EXPECT_NEAR(h, r.h, 0.01) << r.what;
    }
    unlink(out.c_str());
  }
}

TEST_F(GdiPrint, PrintIntoFileWritesThePdfUnderTheGivenNameOnlyAtTheEnd) {
  DEVMODEA dm = Mode(DMPAPER_A5);
  HDC dc = CreateDCA(nullptr, kPdfPrinterName, nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(StartPage(dc), SP_ERROR) << "no page before the document";
  std::string out = _dir + "/Plot 1.prn";
  DOCINFOA di{sizeof(DOCINFOA), "Plot 1", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  EXPECT_EQ(StartDocA(dc, &di), SP_ERROR) << "one job at a time";
  HDC other = CreateDCA(nullptr, kPdfPrinterName, nullptr, nullptr);
  EXPECT_EQ(StartDocA(other, &di), SP_ERROR) << "one job at a time in the process";
  DeleteDC(other);

  ASSERT_GT(StartPage(dc), 0);
  cairo_surface_t* target = DcCairoTarget(dc);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(cairo_surface_get_type(target), CAIRO_SURFACE_TYPE_PDF);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255)) << "a page starts white";
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, 0, 0, 50, 50);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 0));
  ASSERT_GT(EndPage(dc), 0);
  std::vector<std::string> during = Files(_dir);
  ASSERT_EQ(during.size(), 1u);
  EXPECT_NE(during[0], "Plot 1.prn") << "written under a temporary name until the end";
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(Files(_dir), std::vector<std::string>{"Plot 1.prn"});
  PdfPages pages = ParsePdf(ReadAll(out));
  EXPECT_EQ(pages.count, 1);
  unlink(out.c_str());

  // An upper-cased path finds its directory; the file keeps its name.
  std::string upper = _dir;
  for (size_t i = upper.find_last_of('/') + 1; i < upper.size(); ++i) upper[i] = char(toupper(upper[i]));
  upper += "/PLOT 1.PRN";
  DOCINFOA du{sizeof(DOCINFOA), "Plot 1", upper.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &du), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(Files(_dir), std::vector<std::string>{"PLOT 1.PRN"});
  EXPECT_EQ(DcCairoTarget(dc), nullptr) << "no document outside a job";
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  DeleteDC(dc);

  // A memory context's target is its bitmap's image surface.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  SelectObject(mem, bm);
  ASSERT_NE(DcCairoTarget(mem), nullptr);
  EXPECT_EQ(cairo_surface_get_type(DcCairoTarget(mem)), CAIRO_SURFACE_TYPE_IMAGE);
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST_F(GdiPrint, AbortedOrDeletedJobsLeaveNoFile) {
  std::string out = _dir + "/gone.pdf";
  DOCINFOA di{sizeof(DOCINFOA), "Gone", out.c_str(), nullptr, 0};
  for (int how = 0; how < 2; ++how) {
    HDC dc = CreateDCA(nullptr, kPdfPrinterName, nullptr, nullptr);
    ASSERT_GT(StartDocA(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    if (how == 0) {
      EXPECT_GT(AbortDoc(dc), 0);
    }
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(Files(_dir), std::vector<std::string>{}) << how;
  }
  // The next job may start.
  HDC dc = CreateDCA(nullptr, kPdfPrinterName, nullptr, nullptr);
  EXPECT_GT(StartDocA(dc, &di), 0);
  EXPECT_GT(AbortDoc(dc), 0);
  DeleteDC(dc);
}

struct AbortLog {
  static inline int pumps = 0;
  static inline int calls = 0;
  static inline int stopAt = 0;  // the call that answers FALSE (0: never)
  static void Pump() { ++pumps; }
  static BOOL Proc(HDC, int) {
    EXPECT_EQ(pumps, calls + 1) << "the queue is pumped before each call";
    ++calls;
    return calls == stopAt ? 0 : 1;
  }
};

TEST_F(GdiPrint, AbortProcedureRunsAtEveryPageBoundaryAndCanStopTheJob) {
  PrintPumpHookSet(&AbortLog::Pump);
  std::string out = _dir + "/abort.pdf";
  DOCINFOA di{sizeof(DOCINFOA), "Abort", out.c_str(), nullptr, 0};
  for (int stopAt : {0, 3}) {
    AbortLog::pumps = AbortLog::calls = 0;
    AbortLog::stopAt = stopAt;
    HDC dc = CreateDCA(nullptr, kPdfPrinterName, nullptr, nullptr);
    ASSERT_GT(StartDocA(dc, &di), 0);
    ASSERT_GT(SetAbortProc(dc, &AbortLog::Proc), 0);
    int result = 1;
    for (int page = 0; page < 2 && result > 0; ++page) {
      result = StartPage(dc);
      if (result > 0) result = EndPage(dc);
    }
    if (stopAt == 0) {
      EXPECT_GT(result, 0);
      EXPECT_EQ(AbortLog::calls, 4) << "StartPage and EndPage of two pages";
      EXPECT_GT(EndDoc(dc), 0);
      EXPECT_EQ(Files(_dir), std::vector<std::string>{"abort.pdf"});
      unlink(out.c_str());
    } else {
      EXPECT_EQ(result, SP_APPABORT);
      EXPECT_EQ(AbortLog::calls, 3);
      EXPECT_EQ(EndDoc(dc), SP_ERROR) << "the job is gone";
      EXPECT_EQ(Files(_dir), std::vector<std::string>{});
    }
    DeleteDC(dc);
  }
  PrintPumpHookSet(nullptr);
}

TEST_F(GdiPrint, QueueJobsGoToTheServerWithTheirOptions) {
  std::vector<detail::Destination> queues(1);
  queues[0].name = "Plotter";
  queues[0].cups = true;
  detail::CupsFakeSet(&queues);
  DEVMODEA dm = Mode(DMPAPER_A3, 3);
  HDC dc = CreateDCA(kCupsDriverName, "Plotter", "Plotter", &dm);
  ASSERT_NE(dc, nullptr);
  DOCINFOA di{sizeof(DOCINFOA), "Part 7", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0) << "ends the open page too";
  DeleteDC(dc);
  ASSERT_EQ(detail::CupsFakeSent().size(), 1u);
  const detail::CupsSubmission& s = detail::CupsFakeSent()[0];
  EXPECT_EQ(s.queue, "Plotter");
  EXPECT_EQ(s.title, "Part 7");
  EXPECT_EQ(s.dm.dmCopies, 3) << "the queue makes the copies";
  EXPECT_EQ(s.dm.dmPaperSize, DMPAPER_A3);
  PdfPages pages = ParsePdf(s.pdf);
  EXPECT_EQ(pages.count, 1);
  ASSERT_EQ(pages.sizes.size(), 1u);
  EXPECT_NEAR(pages.sizes[0].first, 841.89, 0.01);
}

TEST_F(GdiPrint, PdfDestinationWithoutOutputWritesIntoTheDocumentsDirectory) {
  setenv("XDG_DOCUMENTS_DIR", _dir.c_str(), 1);
  HDC dc = CreateDCA(nullptr, kPdfPrinterName, nullptr, nullptr);
  DOCINFOA di{sizeof(DOCINFOA), "../models/Bracket", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(Files(_dir), std::vector<std::string>{"Bracket.pdf"}) << "only the name part of the document";
  unsetenv("XDG_DOCUMENTS_DIR");
  unlink((_dir + "/Bracket.pdf").c_str());

  // A port naming a file (the file chosen in the print dialog) is written.
  std::string chosen = _dir + "/Chosen.pdf";
  dc = CreateDCA(kPdfDriverName, kPdfPrinterName, chosen.c_str(), nullptr);
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(Files(_dir), std::vector<std::string>{"Chosen.pdf"});
}

}  // namespace
