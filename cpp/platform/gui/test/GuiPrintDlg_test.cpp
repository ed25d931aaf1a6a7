// The print dialog: default printer without a dialog, answers taken into the
// device mode and names blocks, damaged blocks refused.
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstring>
#include <string>

#include "GuiTestSupport.h"
#include "platform/gui/GuiPrintDlg.h"

namespace platform::gui::test {
namespace {

// No print server answers in the tests: only "PDF file" is listed.
const bool kNoServer = [] {
  setenv("CUPS_SERVER", "/nonexistent/kalvantor-test-cups.sock", 1);
  return true;
}();

class GuiPrintDlg : public GuiTest {
 protected:
  void SetUp() override {
    (void)kNoServer;
    GuiTest::SetUp();
    std::memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
  }
  void TearDown() override {
    PrintDlgAnswererSet(nullptr);
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    if (pd.hDC) gdi::DeleteDC(pd.hDC);
    GuiTest::TearDown();
  }
  DEVMODEA Mode() {
    DEVMODEA dm{};
    std::memcpy(&dm, GlobalLock(pd.hDevMode), sizeof dm);
    GlobalUnlock(pd.hDevMode);
    return dm;
  }
  std::string Name(int which) {
    const auto* p = static_cast<const char*>(GlobalLock(pd.hDevNames));
    DEVNAMES dn;
    std::memcpy(&dn, p, sizeof dn);
    WORD off = which == 0 ? dn.wDriverOffset : which == 1 ? dn.wDeviceOffset : dn.wOutputOffset;
    std::string s = p + off;
    GlobalUnlock(pd.hDevNames);
    return s;
  }
  PRINTDLGA pd;
};

TEST_F(GuiPrintDlg, ReturnDefaultGivesThePdfDestinationWithoutAsking) {
  bool asked = false;
  PrintDlgAnswererSet([&](const PrintDlgQuestion&, PrintDlgAnswer&) { return asked = true; });
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNIC | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_NOPAGENUMS;
  pd.nCopies = 2;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_FALSE(asked);
  EXPECT_EQ(Name(0), gdi::kPdfDriverName);
  EXPECT_EQ(Name(1), gdi::kPdfPrinterName);
  EXPECT_EQ(Name(2), gdi::kPdfPortName);
  DEVMODEA dm = Mode();
  EXPECT_EQ(dm.dmPaperSize, gdi::DMPAPER_A4);
  EXPECT_EQ(dm.dmCopies, 2) << "the caller's copies go into the device mode";
  EXPECT_EQ(pd.nCopies, 1);
  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(gdi::GetDeviceCaps(pd.hDC, gdi::LOGPIXELSX), 300);

  // Blocks brought along are an error with PD_RETURNDEFAULT.
  PRINTDLGA again = pd;
  again.hDC = nullptr;
  EXPECT_FALSE(PrintDlgA(&again));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
  pd.lStructSize = 12;
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  pd.lStructSize = sizeof pd;
}

TEST_F(GuiPrintDlg, TheAnswerIsTakenIntoNewBlocks) {
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgA(&pd));
  PrintDlgQuestion seen;
  PrintDlgAnswererSet([&](const PrintDlgQuestion& q, PrintDlgAnswer& a) {
    seen = q;
    a.paper = gdi::DMPAPER_A3;
    a.orientation = gdi::DMORIENT_LANDSCAPE;
    a.copies = 3;
    a.collate = true;
    return true;
  });
  pd.Flags = PD_PRINTSETUP | PD_USEDEVMODECOPIES | PD_RETURNDC;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_TRUE(seen.setup);
  EXPECT_EQ(seen.printer, gdi::kPdfPrinterName);
  ASSERT_FALSE(seen.printers.empty());
  EXPECT_EQ(seen.printers.front(), gdi::kPdfPrinterName);
  DEVMODEA dm = Mode();
  EXPECT_EQ(dm.dmPaperSize, gdi::DMPAPER_A3);
  EXPECT_EQ(dm.dmOrientation, gdi::DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm.dmCopies, 3);
  EXPECT_EQ(dm.dmCollate, gdi::DMCOLLATE_TRUE);
  EXPECT_TRUE(pd.Flags & PD_COLLATE);
  ASSERT_NE(pd.hDC, nullptr);
  // A3 landscape at 300 dots per inch.
  EXPECT_EQ(gdi::GetDeviceCaps(pd.hDC, gdi::HORZRES), 4961);
  EXPECT_EQ(gdi::GetDeviceCaps(pd.hDC, gdi::VERTRES), 3508);

  // A file chosen for the PDF destination becomes its port, is offered
  // again next time, and is where the context prints.
  PrintDlgAnswererSet([&](const PrintDlgQuestion& q, PrintDlgAnswer& a) {
    seen = q;
    a.outputFile = "/tmp/kalv-chosen.pdf";
    return true;
  });
  gdi::DeleteDC(pd.hDC);
  pd.hDC = nullptr;
  pd.Flags = PD_RETURNIC;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(seen.outputFile, "");
  EXPECT_EQ(Name(2), "/tmp/kalv-chosen.pdf");
  EXPECT_EQ(Mode().dmPaperSize, gdi::DMPAPER_A3) << "the settings brought along stay";
  gdi::DeleteDC(pd.hDC);
  pd.hDC = nullptr;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(seen.outputFile, "/tmp/kalv-chosen.pdf");

  // Cancel leaves the blocks alone and is no error.
  HGLOBAL before = pd.hDevMode;
  PrintDlgAnswererSet([](const PrintDlgQuestion&, PrintDlgAnswer&) { return false; });
  pd.Flags = PD_PRINTSETUP;
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDevMode, before);
  // A printer that is not there.
  PrintDlgAnswererSet([](const PrintDlgQuestion&, PrintDlgAnswer& a) {
    a.printer = "Gone";
    return true;
  });
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_PRINTERNOTFOUND);
}

TEST_F(GuiPrintDlg, DamagedBlocksAreRefused) {
  PrintDlgAnswererSet([](const PrintDlgQuestion&, PrintDlgAnswer&) { return true; });
  struct Row {
    const char* what;
    bool devMode;
    WORD size;     // dmSize, or the device name offset
    size_t block;  // bytes of the block
  } rows[] = {
      {"device mode larger than its block", true, 156, 100},
      {"device mode size beyond the standard", true, 300, 400},
      {"names block shorter than its header", false, 8, 6},
      {"device name beyond the names block", false, 200, 32},
  };
  for (const Row& r : rows) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, r.block);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    if (r.devMode) {
      std::memcpy(p + offsetof(DEVMODEA, dmSize), &r.size, sizeof r.size);
    } else if (r.block >= sizeof(DEVNAMES)) {
      DEVNAMES dn{8, r.size, 8, 0};
      std::memcpy(p, &dn, sizeof dn);
    }
    GlobalUnlock(h);
    PRINTDLGA x{};
    x.lStructSize = sizeof x;
    (r.devMode ? x.hDevMode : x.hDevNames) = h;
    EXPECT_FALSE(PrintDlgA(&x)) << r.what;
    EXPECT_EQ(CommDlgExtendedError(), PDERR_INITFAILURE) << r.what;
    EXPECT_EQ((r.devMode ? x.hDevMode : x.hDevNames), h) << r.what << ": the caller's block stays";
    GlobalFree(h);
  }
}

// Without an answerer the window system's dialog is shown; the user cancels.
TEST_F(GuiPrintDlg, TheWindowSystemsDialogCanBeCancelled) {
  ApplicationEnsure();
  HWND owner = Top(0, 0, 100, 100);
  bool shown = false;
  std::function<void()> closer = [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      d->reject();
    } else {
      QTimer::singleShot(20, closer);
    }
  };
  QTimer::singleShot(20, closer);
  pd.hwndOwner = owner;
  pd.Flags = PD_NOSELECTION;
  pd.nFromPage = pd.nToPage = 1;
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_TRUE(shown);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDevMode, nullptr);
}

// While a job runs, the window system's events are let in before each call of
// the abort procedure, so the procedure sees what the user did meanwhile.
bool gTimerRan = false;
int gProcCalls = 0;
BOOL SeesTheTimer(HDC, int) {
  ++gProcCalls;
  EXPECT_TRUE(gTimerRan);
  return 1;
}

TEST_F(GuiPrintDlg, PrintJobsLetTheWindowSystemsEventsIn) {
  ApplicationEnsure();
  HDC dc = gdi::CreateDCA(nullptr, gdi::kPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  const char* t = getenv("TMPDIR");
  std::string out = std::string(t && *t ? t : "/tmp") + "/kalv-pump-test.pdf";
  gdi::DOCINFOA di{sizeof(gdi::DOCINFOA), "Pump", out.c_str(), nullptr, 0};
  ASSERT_GT(gdi::StartDocA(dc, &di), 0);
  ASSERT_GT(gdi::SetAbortProc(dc, &SeesTheTimer), 0);
  gTimerRan = false;
  gProcCalls = 0;
  QTimer::singleShot(0, [] { gTimerRan = true; });
  EXPECT_GT(gdi::StartPage(dc), 0);
  EXPECT_EQ(gProcCalls, 1);
  EXPECT_GT(gdi::AbortDoc(dc), 0);
  gdi::DeleteDC(dc);
}

}  // namespace
}  // namespace platform::gui::test
