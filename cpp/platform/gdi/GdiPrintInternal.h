// Inside of the printer contexts: destinations, the CUPS client and the state
// of a printer context. Only the layer's own sources include this header.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiPrint.h"

namespace platform::gdi::detail {

// A place to print to.
struct Destination {
  std::string name;
  bool cups = false;
  std::string info;      // description
  std::string location;
  bool isDefault = false;  // the server's default queue
};

// A paper a destination offers, with its unprintable margins (tenths of a
// millimetre).
struct DestPaper {
  const PaperForm* form = nullptr;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// "PDF file" first, then the CUPS queues sorted by name without regard to
// case (none when no server answers).
std::vector<Destination> Destinations();
// The destination of a name (compared without regard to case).
bool FindDestination(const char* name, Destination& out);
// The papers of a destination (at least one) and its default paper number.
std::vector<DestPaper> DestPapers(const Destination& d, int16_t* pDefault);

// The CUPS client: queues, papers of a queue, and sending a PDF file.
std::vector<Destination> CupsDestinations();
std::vector<DestPaper> CupsPapers(const std::string& queue, int16_t* pDefault);
// The job id, or 0 with the server's message in err.
int CupsSubmit(const std::string& queue, const std::string& file, const std::string& title,
               const DEVMODEA& dm, std::string& err);

void PrintErrorSet(DWORD e);

// For tests: a fixed list of queues in place of the server's (null: ask the
// server again). Jobs sent to them are kept with the file's bytes.
struct CupsSubmission {
  std::string queue;
  std::string title;
  DEVMODEA dm;
  std::string pdf;
};
void CupsFakeSet(const std::vector<Destination>* queues);
const std::vector<CupsSubmission>& CupsFakeSent();

// The state of a printer context (and of a printer information context).
struct PrinterDc {
  Destination dest;
  std::string port;  // "PDF file": the file a job without an output name writes
  DEVMODEA dm{};
  int dpi = 300;
  // The sheet and the printable area in device pixels (orientation applied).
  int sheetW = 0;
  int sheetH = 0;
  int offX = 0;
  int offY = 0;
  int printW = 0;
  int printH = 0;
  double sheetPtW = 0;  // the sheet in points
  double sheetPtH = 0;
  bool info = false;

  // The job.
  enum class Job { None, Doc, Page } job = Job::None;
  std::string output;  // the file written
  std::string temp;    // written under this name until EndDoc
  bool toQueue = false;  // send to the CUPS queue at EndDoc
  std::string title;
  FILE* file = nullptr;
  cairo_surface_t* pdf = nullptr;
  int pages = 0;
  ABORTPROC abortProc = nullptr;
  std::unique_ptr<BitmapObj> page;

  ~PrinterDc();
};

// A printer context (or information context) for a destination; null for an
// unknown destination or a damaged device mode.
DcObj* PrinterDcCreate(const char* device, const char* port, const void* pdm, bool info);
int PrinterCaps(const DcObj* dc, int index);
// Called when a printer context is deleted: drops a running job.
void PrinterDcGone(DcObj* dc);

}  // namespace platform::gdi::detail

namespace platform::gdi::detail {
// The default printer: the program's own choice, else the server's default,
// else "PDF file".
std::string DefaultPrinterName();
// A destination's default device mode, and a device mode merged into one
// (fields the destination cannot do are left as they were).
DEVMODEA DevModeOf(const Destination& d);
void DevModeMerge(const Destination& d, const DEVMODEA& in, DEVMODEA& dm);
// A device mode read through the record's own sizes.
bool DevModeFrom(const void* p, DEVMODEA& out);
}  // namespace platform::gdi::detail
