// System metrics and colours, global memory blocks and the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/gdi/Gdi.h"
#include "platform/gui/GuiClipFormatsInternal.h"
#include "platform/gui/GuiInternal.h"
#include "platform/os/CodePageConv.h"

namespace platform::gui {

using namespace detail;

// ---- metrics and colours -----------------------------------------------------

int GetSystemMetrics(int i) {
  QRect screen(0, 0, 1920, 1080);
  QRect avail = screen;
  if (QGuiApplication::instance())
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      screen = s->geometry();
      avail = s->availableGeometry();
    }
  switch (i) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return screen.width();
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.height();
    case SM_XVIRTUALSCREEN: return screen.x();
    case SM_YVIRTUALSCREEN: return screen.y();
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return avail.width();
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED: return avail.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 17;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE:
    case SM_CYSIZE: return 22;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 5;
    case SM_SWAPBUTTON:
    case SM_REMOTESESSION: return 0;
  }
  return 0;
}

namespace {

// The classic colour scheme.
std::array<COLORREF, 31>& SysColors() {
  static std::array<COLORREF, 31> c = {
      gdi::RGB(200, 200, 200), gdi::RGB(0, 0, 0),       gdi::RGB(153, 180, 209),
      gdi::RGB(191, 205, 219), gdi::RGB(240, 240, 240), gdi::RGB(255, 255, 255),
      gdi::RGB(100, 100, 100), gdi::RGB(0, 0, 0),       gdi::RGB(0, 0, 0),
      gdi::RGB(0, 0, 0),       gdi::RGB(180, 180, 180), gdi::RGB(244, 247, 252),
      gdi::RGB(171, 171, 171), gdi::RGB(0, 120, 215),   gdi::RGB(255, 255, 255),
      gdi::RGB(240, 240, 240), gdi::RGB(160, 160, 160), gdi::RGB(109, 109, 109),
      gdi::RGB(0, 0, 0),       gdi::RGB(0, 0, 0),       gdi::RGB(255, 255, 255),
      gdi::RGB(105, 105, 105), gdi::RGB(227, 227, 227), gdi::RGB(0, 0, 0),
      gdi::RGB(255, 255, 225), gdi::RGB(181, 181, 181), gdi::RGB(0, 102, 204),
      gdi::RGB(185, 209, 234), gdi::RGB(215, 228, 242), gdi::RGB(0, 120, 215),
      gdi::RGB(240, 240, 240)};
  return c;
}

std::array<HBRUSH, 31>& SysBrushes() {
  static std::array<HBRUSH, 31> b{};
  return b;
}

}  // namespace

COLORREF GetSysColor(int i) {
  if (i < 0 || i >= static_cast<int>(SysColors().size())) return 0;
  return SysColors()[static_cast<size_t>(i)];
}

HBRUSH GetSysColorBrush(int i) {
  if (i < 0 || i >= static_cast<int>(SysColors().size())) return nullptr;
  HBRUSH& b = SysBrushes()[static_cast<size_t>(i)];
  if (!b) b = gdi::CreateSolidBrush(SysColors()[static_cast<size_t>(i)]);
  return b;
}

BOOL SetSysColors(int n, const int* idx, const COLORREF* rgb) {
  if (n < 0 || (n && (!idx || !rgb))) return FALSE;
  for (int k = 0; k < n; ++k) {
    if (idx[k] < 0 || idx[k] >= static_cast<int>(SysColors().size())) continue;
    size_t i = static_cast<size_t>(idx[k]);
    SysColors()[i] = rgb[k];
    // Brushes handed out keep their colour; new requests get the new one.
    SysBrushes()[i] = nullptr;
  }
  for (HWND t : std::vector<HWND>(TopLevels())) SendMessageA(t, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

// ---- global memory -----------------------------------------------------------

namespace {

struct Block {
  std::vector<unsigned char> bytes;
  int locks = 0;
};

std::mutex& BlockLock() {
  static std::mutex m;
  return m;
}

std::set<Block*>& Blocks() {
  static std::set<Block*> s;
  return s;
}

Block* FindBlock(HGLOBAL h) {
  auto* b = static_cast<Block*>(h);
  return Blocks().count(b) ? b : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t n) {
  auto* b = new (std::nothrow) Block();
  if (!b) return nullptr;
  try {
    b->bytes.assign(n ? n : 1, 0);
  } catch (const std::bad_alloc&) {
    delete b;
    return nullptr;
  }
  std::lock_guard<std::mutex> g(BlockLock());
  Blocks().insert(b);
  return b;
}

void* GlobalLock(HGLOBAL h) {
  std::lock_guard<std::mutex> g(BlockLock());
  Block* b = FindBlock(h);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
  std::lock_guard<std::mutex> g(BlockLock());
  Block* b = FindBlock(h);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL h) {
  std::lock_guard<std::mutex> g(BlockLock());
  Block* b = FindBlock(h);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> g(BlockLock());
  Block* b = FindBlock(h);
  if (!b) return h;
  Blocks().erase(b);
  delete b;
  return nullptr;
}

// ---- the clipboard -----------------------------------------------------------

namespace {

struct ClipState {
  // The block registry must outlive the clipboard, whose blocks are freed
  // when the program ends: making it first puts its destruction after ours.
  ClipState() {
    BlockLock();
    Blocks();
  }
  ~ClipState() {
    for (auto& [f, h] : data) ClipFree(f, h);
    for (auto& [f, h] : fetched) ClipFree(f, h);
  }
  ClipState(const ClipState&) = delete;
  ClipState& operator=(const ClipState&) = delete;

  bool open = false;
  HWND openedBy = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HGLOBAL> data;  // formats put by the program since it last emptied
  bool ours = false;             // the system clipboard still holds what we put
  std::map<std::string, UINT> names;
  std::map<UINT, HGLOBAL> fetched;  // blocks handed out for the system's data
  uint64_t serial = 0;              // marks what we put on the system clipboard
};

ClipState& Clip() {
  static ClipState c;
  return c;
}

void DropFetched() {
  for (auto& [f, h] : Clip().fetched) ClipFree(f, h);
  Clip().fetched.clear();
}

const QMimeData* SystemData() {
  if (!QGuiApplication::instance()) return nullptr;
  return QGuiApplication::clipboard()->mimeData();
}

// The system clipboard still holds what the program put there last.
bool StillOurs() {
  const ClipState& c = Clip();
  const QMimeData* md = SystemData();
  return c.ours && md && md->data(kClipMarker) == QByteArray::number(qulonglong(c.serial));
}

// Puts every format the program holds on the system clipboard in its forms.
void Publish() {
  ClipState& c = Clip();
  auto* md = new QMimeData();
  for (auto& [f, h] : c.data) ClipExport(f, h, md);
  md->setData(kClipMarker, QByteArray::number(qulonglong(++c.serial)));
  QGuiApplication::clipboard()->setMimeData(md);
  c.ours = true;
}

HGLOBAL BlockOf(const void* p, size_t n) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), p, n);
  GlobalUnlock(h);
  return h;
}

QString SystemText() {
  if (!QGuiApplication::instance()) return {};
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  if (!md || !md->hasText()) return {};
  return md->text();
}

}  // namespace

BOOL OpenClipboard(HWND h) {
  ApplicationEnsure();
  ClipState& c = Clip();
  if (c.open) return FALSE;
  c.open = true;
  c.openedBy = h;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipState& c = Clip();
  if (!c.open) return FALSE;
  c.open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipState& c = Clip();
  if (!c.open) return FALSE;
  for (auto& [f, h] : c.data) ClipFree(f, h);
  c.data.clear();
  DropFetched();
  c.owner = c.openedBy;
  c.ours = true;
  QGuiApplication::clipboard()->clear();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  ClipState& c = Clip();
  if (!c.open || !ClipDataValid(format, mem)) return nullptr;
  if (auto it = c.data.find(format); it != c.data.end() && it->second != mem) ClipFree(format, it->second);
  c.data[format] = mem;
  Publish();
  return mem;
}

HANDLE GetClipboardData(UINT format) {
  ClipState& c = Clip();
  if (!c.open) return nullptr;
  if (format == CF_TEXT || format == CF_UNICODETEXT) {
    // The system clipboard is the truth for text: another program may have
    // put text there since.
    QString t = SystemText();
    if (t.isNull() || t.isEmpty()) {
      auto it = c.data.find(format);
      return it == c.data.end() ? nullptr : it->second;
    }
    if (auto it = c.fetched.find(format); it != c.fetched.end()) GlobalFree(it->second);
    std::u16string u = t.toStdU16String();
    // Line ends as the classic clipboard has them.
    std::u16string crlf;
    for (char16_t ch : u) {
      if (ch == u'\n' && (crlf.empty() || crlf.back() != u'\r')) crlf.push_back(u'\r');
      crlf.push_back(ch);
    }
    HGLOBAL h;
    if (format == CF_UNICODETEXT) {
      h = BlockOf(crlf.c_str(), (crlf.size() + 1) * sizeof(char16_t));
    } else {
      std::string s;
      os::Utf16ToCodePage(1252, crlf, s, "?");
      h = BlockOf(s.c_str(), s.size() + 1);
    }
    c.fetched[format] = h;
    return h;
  }
  if (StillOurs())
    if (auto it = c.data.find(format); it != c.data.end()) return it->second;
  // What the system clipboard holds, in the program's form.
  if (auto it = c.fetched.find(format); it != c.fetched.end()) {
    ClipFree(format, it->second);
    c.fetched.erase(it);
  }
  HANDLE h = ClipImport(format, SystemData());
  if (h) c.fetched[format] = h;
  if (!h && !SystemData())
    if (auto it = c.data.find(format); it != c.data.end()) return it->second;
  return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ApplicationEnsure();
  if (format == CF_TEXT || format == CF_UNICODETEXT) return SystemText().isEmpty() ? FALSE : TRUE;
  if (StillOurs() && Clip().data.count(format)) return TRUE;
  return ClipAvailable(format, SystemData()) ? TRUE : FALSE;
}

UINT RegisterClipboardFormatA(const char* name) {
  if (!name || !*name) return 0;
  auto& n = Clip().names;
  auto it = n.find(name);
  if (it != n.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(n.size());
  n[name] = id;
  return id;
}

HWND GetClipboardOwner() { return Find(Clip().owner) ? Clip().owner : nullptr; }

}  // namespace platform::gui
