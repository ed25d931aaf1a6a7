// The print dialog (PrintDlgA) over the window system's print dialog, with
// the device mode and device names of the chosen printer in movable global
// memory blocks, and the pump that keeps the window system's input flowing
// while a print job runs.
//
// Tests and scripted runs answer the dialog through an answerer instead of
// showing it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gui/GuiTypes.h"

namespace platform::gui {

using gdi::DEVMODEA;
using gdi::DEVNAMES;

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  const char* lpPrintTemplateName;
  const char* lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using PRINTDLG = PRINTDLGA;

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_NOWARNING = 0x00000080;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNIC = 0x00000200;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_SHOWHELP = 0x00000800;
inline constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
inline constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = PD_USEDEVMODECOPIES;

// CommDlgExtendedError codes of the print dialog.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
inline constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
inline constexpr DWORD PDERR_INITFAILURE = 0x1006;
inline constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
inline constexpr DWORD PDERR_RETDEFFAILURE = 0x1009;
inline constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;

// What the dialog shows, and what the user chose.
struct PrintDlgQuestion {
  bool setup = false;  // the printer-setup form (no pages, no copies)
  std::vector<std::string> printers;
  std::string printer;  // preselected
  DEVMODEA devMode{};   // of the preselected printer
  WORD copies = 1;
  WORD fromPage = 0;
  WORD toPage = 0;
  bool pageRange = false;
  std::string outputFile;  // "PDF file": the file chosen before (from the names block)
};
struct PrintDlgAnswer {
  std::string printer;
  int16_t paper = 0;        // a paper number; 0 keeps the device mode's
  int16_t orientation = 0;  // DMORIENT_*; 0 keeps the device mode's
  WORD copies = 1;
  bool collate = false;
  bool printToFile = false;
  bool pageRange = false;
  WORD fromPage = 0;
  WORD toPage = 0;
  // "PDF file": the file to write (a program path), kept as the port name of
  // the names block; empty leaves the destination's own port.
  std::string outputFile;
};
// Answers in place of the dialog: false is Cancel. Null shows the dialog.
using PrintDlgAnswerer = std::function<bool(const PrintDlgQuestion&, PrintDlgAnswer&)>;
void PrintDlgAnswererSet(PrintDlgAnswerer answerer);

// The print and print-setup dialog. hDevMode and hDevNames (may be null)
// choose the printer and its settings on entry (a damaged device mode or
// names block fails with PDERR_INITFAILURE); on OK they are replaced by new
// blocks for the chosen printer (the old ones are freed). With
// PD_RETURNDEFAULT nothing is shown and both must be null on entry. With
// PD_USEDEVMODECOPIES the copies go into the device mode and nCopies is 1.
// PD_RETURNDC or PD_RETURNIC give a printer context or information context
// in hDC. Hook procedures are not called: the window system's dialog has no
// controls of ours.
BOOL PrintDlgA(PRINTDLGA* ppd);
BOOL PrintDlg(PRINTDLGA* ppd);
// The error of the last common dialog that failed, 0 after Cancel.
DWORD CommDlgExtendedError();

// Device names block for a printer (driver, device and port names), movable.
// A non-empty port replaces the destination's own ("PDF file": the file to
// write).
HGLOBAL DevNamesBlock(const std::string& printer, bool isDefault, const std::string& port = {});

}  // namespace platform::gui
