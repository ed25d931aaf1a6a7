// Printers: destinations, printer records, printer contexts and print jobs.
//
// Destinations are the built-in "PDF file" destination, always listed, and
// the print queues of the CUPS server when one answers (asked each time the
// list is needed, with a short connection timeout; nothing is listed from a
// server that does not answer). The default printer is the one the program
// set for itself (SetDefaultPrinterA), else the server's default, else
// "PDF file"; the program's choice stays inside the process.
//
// A printer context draws into a page of pixels at a fixed resolution (300
// dots per inch; 150 for sheets larger than A2, so that a page stays below
// 40 million pixels) with the device origin at the top-left corner of the
// printable area. Each EndPage puts the page into a PDF document (one PDF page
// per page, the size of the sheet, the pixels at the physical offset). A job
// prints into the file DOCINFOA::lpszOutput names when it is given; otherwise
// the "PDF file" destination writes into the file its port names (see
// CreateDCA), else "<document name>.pdf" into the user's documents directory and a CUPS queue gets the PDF as a job at EndDoc. The
// file is written under a temporary name beside its place and renamed at
// EndDoc, so an aborted or failed job leaves no file behind.
//
// Copies: the "PDF file" destination makes the device copies itself (each
// page repeated dmCopies times); a CUPS queue gets the copy count as a job
// option.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

// ---- device modes and device names ---------------------------------------

inline constexpr int CCHDEVICENAME = 32;
inline constexpr int CCHFORMNAME = 32;
inline constexpr WORD DM_SPECVERSION = 0x0401;

// The device mode of a printer (156 bytes), followed by dmDriverExtra bytes
// that belong to the driver. Paper sizes are in tenths of a millimetre.
struct DEVMODEA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  int16_t dmOrientation;
  int16_t dmPaperSize;
  int16_t dmPaperLength;
  int16_t dmPaperWidth;
  int16_t dmScale;
  int16_t dmCopies;
  int16_t dmDefaultSource;
  int16_t dmPrintQuality;
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
  int16_t dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEA) == 156);
using DEVMODE = DEVMODEA;

// dmFields: which fields the record carries.
inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_SCALE = 0x00000010;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLOR = 0x00000800;
inline constexpr DWORD DM_DUPLEX = 0x00001000;
inline constexpr DWORD DM_YRESOLUTION = 0x00002000;
inline constexpr DWORD DM_TTOPTION = 0x00004000;
inline constexpr DWORD DM_COLLATE = 0x00008000;
inline constexpr DWORD DM_FORMNAME = 0x00010000;

inline constexpr int16_t DMORIENT_PORTRAIT = 1;
inline constexpr int16_t DMORIENT_LANDSCAPE = 2;
inline constexpr int16_t DMCOLOR_MONOCHROME = 1;
inline constexpr int16_t DMCOLOR_COLOR = 2;
inline constexpr int16_t DMDUPLEX_SIMPLEX = 1;
inline constexpr int16_t DMDUPLEX_VERTICAL = 2;
inline constexpr int16_t DMDUPLEX_HORIZONTAL = 3;
inline constexpr int16_t DMCOLLATE_FALSE = 0;
inline constexpr int16_t DMCOLLATE_TRUE = 1;

// Paper numbers.
inline constexpr int16_t DMPAPER_LETTER = 1;
inline constexpr int16_t DMPAPER_TABLOID = 3;
inline constexpr int16_t DMPAPER_LEDGER = 4;
inline constexpr int16_t DMPAPER_LEGAL = 5;
inline constexpr int16_t DMPAPER_STATEMENT = 6;
inline constexpr int16_t DMPAPER_EXECUTIVE = 7;
inline constexpr int16_t DMPAPER_A3 = 8;
inline constexpr int16_t DMPAPER_A4 = 9;
inline constexpr int16_t DMPAPER_A5 = 11;
inline constexpr int16_t DMPAPER_B4 = 12;
inline constexpr int16_t DMPAPER_B5 = 13;
inline constexpr int16_t DMPAPER_ENV_10 = 20;
inline constexpr int16_t DMPAPER_CSHEET = 24;
inline constexpr int16_t DMPAPER_DSHEET = 25;
inline constexpr int16_t DMPAPER_ESHEET = 26;
inline constexpr int16_t DMPAPER_ENV_DL = 27;
inline constexpr int16_t DMPAPER_ENV_C5 = 28;
inline constexpr int16_t DMPAPER_ENV_C4 = 30;
inline constexpr int16_t DMPAPER_ENV_C6 = 31;
inline constexpr int16_t DMPAPER_A2 = 66;
inline constexpr int16_t DMPAPER_A6 = 70;
inline constexpr int16_t DMPAPER_USER = 256;
// The drawing sizes A1 and A0 have no common number: our destinations list
// them under numbers of their own above DMPAPER_USER.
inline constexpr int16_t DMPAPER_KALV_A1 = DMPAPER_USER + 1;
inline constexpr int16_t DMPAPER_KALV_A0 = DMPAPER_USER + 2;

// Driver, device and output names of a printer: offsets (in characters from
// the start of the block) of three zero-terminated names that follow the
// header.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
static_assert(sizeof(DEVNAMES) == 8);
inline constexpr WORD DN_DEFAULTPRN = 0x0001;

// A paper of the table: number, name (at most 63 characters), PWG media name,
// width and length in tenths of a millimetre (portrait).
struct PaperForm {
  int16_t number;
  const char* name;
  const char* pwg;
  int width;
  int length;
};
// The papers every destination knows, in the order of their numbers.
const PaperForm* PaperForms(size_t* pcForms);
const PaperForm* PaperByNumber(int16_t number);
// By PWG media name; null for a name the table does not hold.
const PaperForm* PaperByPwg(const char* pwg);

// Copies a device mode from a block of cbBlock bytes: false (and nothing
// written) when the block is shorter than its header, when dmSize is not
// between the size of the fields up to dmFields and the standard size, or
// when dmSize plus dmDriverExtra runs beyond the block. Fields beyond dmSize
// are zero in the copy; driver extra bytes are not copied.
bool DevModeRead(const void* pBlock, size_t cbBlock, DEVMODEA* pOut);

// The device mode a destination starts with: A4 or the queue's default
// paper, portrait, one copy, colour.
bool DevModeDefault(const char* pszDevice, DEVMODEA* pOut);

// ---- destinations ----------------------------------------------------------

// The name of the built-in destination, and its driver and port names.
inline constexpr char kPdfPrinterName[] = "PDF file";
inline constexpr char kPdfDriverName[] = "PDF";
inline constexpr char kPdfPortName[] = "FILE:";
// The driver name of CUPS queues (their port is the queue name).
inline constexpr char kCupsDriverName[] = "CUPS";

struct PRINTER_INFO_1A {
  DWORD Flags;
  char* pDescription;
  char* pName;
  char* pComment;
};
struct PRINTER_INFO_2A {
  char* pServerName;
  char* pPrinterName;
  char* pShareName;
  char* pPortName;
  char* pDriverName;
  char* pComment;
  char* pLocation;
  DEVMODEA* pDevMode;
  char* pSepFile;
  char* pPrintProcessor;
  char* pDatatype;
  char* pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
struct PRINTER_INFO_4A {
  char* pPrinterName;
  char* pServerName;
  DWORD Attributes;
};

inline constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
inline constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
inline constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
inline constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;
inline constexpr DWORD PRINTER_ENUM_ICON8 = 0x00800000;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

// Error codes of the printer calls (PrintLastError).
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_LEVEL = 124;
inline constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
inline constexpr DWORD ERROR_PRINT_CANCELLED = 63;
// The error of the last printer call that failed on this thread.
DWORD PrintLastError();

// Levels 1, 2 and 4; the records come first in the buffer, their texts (and
// the device modes of level 2) after them. With PRINTER_ENUM_DEFAULT only the
// default printer is listed. Answers FALSE with ERROR_INSUFFICIENT_BUFFER and
// the size needed in *pcbNeeded when the buffer is too small.
BOOL EnumPrintersA(DWORD Flags, const char* Name, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf,
                   DWORD* pcbNeeded, DWORD* pcReturned);
// The default printer's name; with a buffer too small (or none) FALSE with
// ERROR_INSUFFICIENT_BUFFER and the characters needed (with the null).
BOOL GetDefaultPrinterA(char* pszBuffer, DWORD* pcchBuffer);
// Makes a listed destination the default printer of this process (null or
// empty: forget the choice). Nothing outside the process changes.
BOOL SetDefaultPrinterA(const char* pszPrinter);

BOOL OpenPrinterA(const char* pPrinterName, HANDLE* phPrinter, const void* pDefault);
BOOL ClosePrinter(HANDLE hPrinter);
// Level 2 only (the printer's record with its default device mode).
BOOL GetPrinterA(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD cbBuf, DWORD* pcbNeeded);

inline constexpr DWORD DM_UPDATE = 1;
inline constexpr DWORD DM_COPY = 2;
inline constexpr DWORD DM_PROMPT = 4;
inline constexpr DWORD DM_MODIFY = 8;
inline constexpr DWORD DM_OUT_BUFFER = DM_COPY;
inline constexpr DWORD DM_IN_PROMPT = DM_PROMPT;
inline constexpr DWORD DM_IN_BUFFER = DM_MODIFY;
inline constexpr LONG IDOK_PRINT = 1;
// fMode 0: the size of the printer's device mode. DM_OUT_BUFFER: the
// printer's default device mode, merged with the fields pDevModeInput carries
// when DM_IN_BUFFER is given, checked against what the printer can do
// (unknown papers, orientations and copy counts are replaced by the
// defaults), written to pDevModeOutput (which may be pDevModeInput). Answers
// 1 (IDOK), or a negative number on failure (unknown printer, a damaged
// input record). hWnd is not used; DM_IN_PROMPT shows nothing.
LONG DocumentPropertiesA(void* hWnd, HANDLE hPrinter, const char* pDeviceName, DEVMODEA* pDevModeOutput,
                         const DEVMODEA* pDevModeInput, DWORD fMode);

// DeviceCapabilitiesA capabilities.
inline constexpr WORD DC_FIELDS = 1;
inline constexpr WORD DC_PAPERS = 2;
inline constexpr WORD DC_PAPERSIZE = 3;
inline constexpr WORD DC_MINEXTENT = 4;
inline constexpr WORD DC_MAXEXTENT = 5;
inline constexpr WORD DC_SIZE = 8;
inline constexpr WORD DC_EXTRA = 9;
inline constexpr WORD DC_VERSION = 10;
inline constexpr WORD DC_DRIVER = 11;
inline constexpr WORD DC_PAPERNAMES = 16;
inline constexpr WORD DC_ORIENTATION = 17;
inline constexpr WORD DC_COPIES = 18;
inline constexpr WORD DC_COLLATE = 22;
inline constexpr WORD DC_ENUMRESOLUTIONS = 13;
inline constexpr WORD DC_DUPLEX = 7;
inline constexpr WORD DC_COLORDEVICE = 32;
// DC_PAPERS: WORD paper numbers; DC_PAPERNAMES: 64-character names;
// DC_PAPERSIZE: POINTs in tenths of a millimetre; DC_ENUMRESOLUTIONS: pairs
// of LONGs. With a null output the count. -1 for an unknown device or
// capability.
int DeviceCapabilitiesA(const char* pDevice, const char* pPort, WORD fwCapability, char* pOutput,
                        const DEVMODEA* pDevMode);

// ---- printer contexts and jobs ---------------------------------------------

// CreateDCA and CreateICA take a destination by its device name (the driver
// name is not needed). For "PDF file" a port other than "FILE:" names the
// file that jobs without an output name write (the print dialog puts the file
// the user chose there); pdm (may be null) is the device mode,
// read up to its dmSize (a record whose dmSize is smaller than the fields up
// to dmFields, or larger than the standard size, refuses the context).
// GetDeviceCaps of a printer context answers the sheet and the printable
// area, never 0 for a size or resolution.
HDC CreateICA(const char* pszDriver, const char* pszDevice, const char* pszPort, const void* pdm);
// Applies a new device mode to a printer context between pages.
HDC ResetDCA(HDC hdc, const DEVMODEA* lpdm);

struct DOCINFOA {
  int cbSize;
  const char* lpszDocName;
  const char* lpszOutput;
  const char* lpszDatatype;
  DWORD fwType;
};
using DOCINFO = DOCINFOA;

inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
inline constexpr int SP_USERABORT = -3;
inline constexpr int SP_OUTOFDISK = -4;

using ABORTPROC = BOOL (*)(HDC hdc, int iError);

// The job id (> 0), or SP_ERROR: not a printer context, a job running in
// this context or another one (one job at a time), an output file that
// cannot be written.
int StartDocA(HDC hdc, const DOCINFOA* lpdi);
int StartDoc(HDC hdc, const DOCINFOA* lpdi);
// Ends the last page if it is open, completes the file and, for a CUPS queue
// without an output file, sends it. > 0 on success.
int EndDoc(HDC hdc);
// A page starts white. > 0 on success.
int StartPage(HDC hdc);
int EndPage(HDC hdc);
// Drops the job and its file.
int AbortDoc(HDC hdc);
// The procedure is called at every StartPage and EndPage and before the job
// is sent, after the print pump hook; when it answers FALSE the job is
// aborted and the call answers SP_APPABORT.
int SetAbortProc(HDC hdc, ABORTPROC proc);
// What lets the window system's input reach the program's queue while a job
// runs (filled by the window layer; nothing until then).
void PrintPumpHookSet(void (*pump)());

}  // namespace platform::gdi
