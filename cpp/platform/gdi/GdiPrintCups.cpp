// The CUPS client of the printer contexts: the server's queues, the papers of
// a queue and sending a finished PDF file to a queue. Every call connects with
// a short timeout, so a server that does not answer costs at most that long
// and lists nothing.
#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/GdiPrintInternal.h"

namespace platform::gdi::detail {

namespace {

constexpr int kConnectMsec = 2000;
// What the server answered is reused for a few seconds: one printing step
// asks for the same list several times, and a server that does not answer
// should cost its timeout once, not at every question.
constexpr auto kKeep = std::chrono::seconds(3);

template <class T>
struct Kept {
  std::chrono::steady_clock::time_point at{};
  bool valid = false;
  T value{};
  bool Fresh() const { return valid && std::chrono::steady_clock::now() - at < kKeep; }
  void Set(T v) {
    value = std::move(v);
    at = std::chrono::steady_clock::now();
    valid = true;
  }
};

Kept<std::vector<Destination>>& KeptQueues() {
  static Kept<std::vector<Destination>> k;
  return k;
}

struct PaperList {
  std::vector<DestPaper> papers;
  int16_t def = 0;
};
std::map<std::string, Kept<PaperList>>& KeptPapers() {
  static std::map<std::string, Kept<PaperList>> k;
  return k;
}

struct Fake {
  bool on = false;
  std::vector<Destination> queues;
  std::vector<CupsSubmission> sent;
};
Fake& TheFake() {
  static Fake f;
  return f;
}

// A connection to the configured server; null when it does not answer.
struct Connection {
  http_t* http = nullptr;
  Connection() {
    http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMsec, nullptr);
  }
  ~Connection() {
    if (http) httpClose(http);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
};

struct Dests {
  cups_dest_t* dests = nullptr;
  int n = 0;
  explicit Dests(http_t* http) { n = cupsGetDests2(http, &dests); }
  ~Dests() { cupsFreeDests(n, dests); }
  Dests(const Dests&) = delete;
  Dests& operator=(const Dests&) = delete;
};

std::string Option(const cups_dest_t& d, const char* name) {
  const char* v = cupsGetOption(name, d.num_options, d.options);
  return v ? v : "";
}

// Margins of CUPS media are in hundredths of a millimetre.
DestPaper PaperOf(const cups_size_t& sz) {
  DestPaper p;
  p.form = PaperByPwg(sz.media);
  p.left = sz.left / 10;
  p.top = sz.top / 10;
  p.right = sz.right / 10;
  p.bottom = sz.bottom / 10;
  return p;
}

}  // namespace

static std::vector<DestPaper> AskPapers(const std::string& queue, int16_t* pDefault);

void CupsFakeSet(const std::vector<Destination>* queues) {
  TheFake().on = queues != nullptr;
  TheFake().queues = queues ? *queues : std::vector<Destination>{};
  TheFake().sent.clear();
}

const std::vector<CupsSubmission>& CupsFakeSent() { return TheFake().sent; }

std::vector<Destination> CupsDestinations() {
  if (TheFake().on) return TheFake().queues;
  if (KeptQueues().Fresh()) return KeptQueues().value;
  std::vector<Destination> out;
  Connection c;
  if (!c.http) {
    KeptQueues().Set(out);
    return out;
  }
  Dests d(c.http);
  for (int i = 0; i < d.n; ++i) {
    const cups_dest_t& x = d.dests[i];
    if (x.instance || !x.name) continue;  // instances are option sets of a queue
    Destination dest;
    dest.name = x.name;
    dest.cups = true;
    dest.info = Option(x, "printer-info");
    dest.location = Option(x, "printer-location");
    dest.isDefault = x.is_default != 0;
    out.push_back(std::move(dest));
  }
  KeptQueues().Set(out);
  return out;
}

std::vector<DestPaper> CupsPapers(const std::string& queue, int16_t* pDefault) {
  if (TheFake().on) return {};
  Kept<PaperList>& kept = KeptPapers()[queue];
  if (!kept.Fresh()) {
    PaperList l;
    l.papers = AskPapers(queue, &l.def);
    kept.Set(std::move(l));
  }
  if (pDefault && kept.value.def) *pDefault = kept.value.def;
  return kept.value.papers;
}

static std::vector<DestPaper> AskPapers(const std::string& queue, int16_t* pDefault) {
  std::vector<DestPaper> out;
  Connection c;
  if (!c.http) return out;
  Dests d(c.http);
  cups_dest_t* dest = cupsGetDest(queue.c_str(), nullptr, d.n, d.dests);
  if (!dest) return out;
  cups_dinfo_t* info = cupsCopyDestInfo(c.http, dest);
  if (!info) return out;
  int n = cupsGetDestMediaCount(c.http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < n; ++i) {
    cups_size_t sz{};
    if (!cupsGetDestMediaByIndex(c.http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &sz)) continue;
    DestPaper p = PaperOf(sz);
    if (!p.form) continue;  // papers without a number of ours are not offered
    bool seen = std::any_of(out.begin(), out.end(), [&](const DestPaper& q) { return q.form == p.form; });
    if (!seen) out.push_back(p);
  }
  cups_size_t def{};
  if (pDefault && cupsGetDestMediaDefault(c.http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &def)) {
    DestPaper p = PaperOf(def);
    if (p.form) *pDefault = p.form->number;
  }
  cupsFreeDestInfo(info);
  return out;
}

int CupsSubmit(const std::string& queue, const std::string& file, const std::string& title,
               const DEVMODEA& dm, std::string& err) {
  if (TheFake().on) {
    FILE* f = std::fopen(file.c_str(), "rb");
    std::string bytes;
    if (f) {
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
      std::fclose(f);
    }
    TheFake().sent.push_back({queue, title, dm, std::move(bytes)});
    return int(TheFake().sent.size());
  }
  Connection c;
  if (!c.http) {
    err = "the print server does not answer";
    return 0;
  }
  int nOpt = 0;
  cups_option_t* opts = nullptr;
  if (dm.dmFields & DM_PAPERSIZE)
    if (const PaperForm* p = PaperByNumber(dm.dmPaperSize)) nOpt = cupsAddOption("media", p->pwg, nOpt, &opts);
  // The pages already have the sheet's orientation: the queue gets them as
  // they are.
  if ((dm.dmFields & DM_COPIES) && dm.dmCopies > 1) {
    nOpt = cupsAddIntegerOption("copies", dm.dmCopies, nOpt, &opts);
    if (dm.dmFields & DM_COLLATE)
      nOpt = cupsAddOption("collate", dm.dmCollate == DMCOLLATE_TRUE ? "true" : "false", nOpt, &opts);
  }
  if (dm.dmFields & DM_DUPLEX) {
    const char* sides = dm.dmDuplex == DMDUPLEX_VERTICAL     ? "two-sided-long-edge"
                        : dm.dmDuplex == DMDUPLEX_HORIZONTAL ? "two-sided-short-edge"
                                                             : "one-sided";
    nOpt = cupsAddOption("sides", sides, nOpt, &opts);
  }
  if ((dm.dmFields & DM_COLOR) && dm.dmColor == DMCOLOR_MONOCHROME)
    nOpt = cupsAddOption("print-color-mode", "monochrome", nOpt, &opts);
  int job = cupsPrintFile2(c.http, queue.c_str(), file.c_str(), title.c_str(), nOpt, opts);
  cupsFreeOptions(nOpt, opts);
  if (job <= 0) {
    const char* m = cupsLastErrorString();
    err = m ? m : "the print server refused the job";
    return 0;
  }
  return job;
}

}  // namespace platform::gdi::detail
