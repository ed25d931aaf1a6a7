// Pixel formats: the table, their description and their choice.
#include <algorithm>
#include <cstring>

#include "platform/gl/WglInternal.h"

namespace platform::gl {
namespace detail {

const std::vector<Format>& Formats() {
  // The formats ChoosePixelFormat picks from come first; the multisampled
  // ones are reached through the attribute list.
  static const std::vector<Format> kFormats = {
      {true, 24, 8, 0},  {true, 0, 0, 0},  {false, 24, 8, 0},
      {false, 0, 0, 0},  {true, 24, 8, 4}, {false, 24, 8, 4},
  };
  return kFormats;
}

const Format* FormatAt(int index) {
  const auto& f = Formats();
  return index >= 1 && index <= int(f.size()) ? &f[size_t(index - 1)] : nullptr;
}

bool IsDc(HDC hdc) {
  if (!hdc) return false;
  DWORD t = gdi::GetObjectType(hdc);
  return t == gdi::OBJ_DC || t == gdi::OBJ_MEMDC;
}

int FormatOf(HDC hdc) {
  if (!IsDc(hdc)) return 0;
  auto& m = TheState().formats;
  auto it = m.find(hdc);
  return it == m.end() ? 0 : it->second;
}

namespace {

DWORD FlagsOf(const Format& f) {
  DWORD fl = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
  fl |= f.doubleBuffer ? (PFD_DOUBLEBUFFER | PFD_SWAP_COPY) : PFD_SUPPORT_GDI;
  return fl;
}

void Describe(const Format& f, PIXELFORMATDESCRIPTOR& d) {
  std::memset(&d, 0, sizeof d);
  d.nSize = sizeof d;
  d.nVersion = 1;
  d.dwFlags = FlagsOf(f);
  d.iPixelType = PFD_TYPE_RGBA;
  d.cColorBits = 32;
  d.cRedBits = 8;
  d.cRedShift = 16;
  d.cGreenBits = 8;
  d.cGreenShift = 8;
  d.cBlueBits = 8;
  d.cBlueShift = 0;
  d.cAlphaBits = 8;
  d.cAlphaShift = 24;
  d.cDepthBits = BYTE(f.depth);
  d.cStencilBits = BYTE(f.stencil);
  d.iLayerType = PFD_MAIN_PLANE;
}

// The value of an attribute of the attribute-list calls; false for unknown
// attributes.
bool AttribOf(const Format& f, int attr, int& v) {
  const DWORD fl = FlagsOf(f);
  switch (attr) {
    case WGL_NUMBER_PIXEL_FORMATS_ARB: v = int(Formats().size()); return true;
    case WGL_DRAW_TO_WINDOW_ARB: v = (fl & PFD_DRAW_TO_WINDOW) != 0; return true;
    case WGL_DRAW_TO_BITMAP_ARB: v = (fl & PFD_DRAW_TO_BITMAP) != 0; return true;
    case WGL_ACCELERATION_ARB: v = WGL_FULL_ACCELERATION_ARB; return true;
    case WGL_SWAP_METHOD_ARB: v = WGL_SWAP_COPY_ARB; return true;
    case WGL_SUPPORT_GDI_ARB: v = (fl & PFD_SUPPORT_GDI) != 0; return true;
    case WGL_SUPPORT_OPENGL_ARB: v = 1; return true;
    case WGL_DOUBLE_BUFFER_ARB: v = f.doubleBuffer; return true;
    case WGL_STEREO_ARB: v = 0; return true;
    case WGL_PIXEL_TYPE_ARB: v = WGL_TYPE_RGBA_ARB; return true;
    case WGL_COLOR_BITS_ARB: v = 32; return true;
    case WGL_RED_BITS_ARB:
    case WGL_GREEN_BITS_ARB:
    case WGL_BLUE_BITS_ARB:
    case WGL_ALPHA_BITS_ARB: v = 8; return true;
    case WGL_ACCUM_BITS_ARB: v = 0; return true;
    case WGL_DEPTH_BITS_ARB: v = f.depth; return true;
    case WGL_STENCIL_BITS_ARB: v = f.stencil; return true;
    case WGL_AUX_BUFFERS_ARB: v = 0; return true;
    case WGL_SAMPLE_BUFFERS_ARB: v = f.samples > 0; return true;
    case WGL_SAMPLES_ARB: v = f.samples; return true;
    default: return false;
  }
}

bool IsMinimumAttrib(int attr) {
  switch (attr) {
    case WGL_COLOR_BITS_ARB:
    case WGL_RED_BITS_ARB:
    case WGL_GREEN_BITS_ARB:
    case WGL_BLUE_BITS_ARB:
    case WGL_ALPHA_BITS_ARB:
    case WGL_ACCUM_BITS_ARB:
    case WGL_DEPTH_BITS_ARB:
    case WGL_STENCIL_BITS_ARB:
    case WGL_AUX_BUFFERS_ARB:
    case WGL_SAMPLE_BUFFERS_ARB:
    case WGL_SAMPLES_ARB:
      return true;
    default:
      return false;
  }
}

// Drops the formats of device contexts that are gone.
void SweepFormats() {
  auto& m = TheState().formats;
  for (auto it = m.begin(); it != m.end();) it = IsDc(it->first) ? std::next(it) : m.erase(it);
}

}  // namespace
}  // namespace detail

using namespace detail;

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  if (!IsDc(hdc) || !ppfd || ppfd->iPixelType != PFD_TYPE_RGBA) return 0;
  const DWORD want = ppfd->dwFlags;
  int best = 0;
  long bestCost = 0;
  const auto& fs = Formats();
  for (size_t i = 0; i < fs.size(); ++i) {
    const Format& f = fs[i];
    if (f.samples) continue;
    const DWORD fl = FlagsOf(f);
    long cost = 0;
    if (!(want & PFD_DOUBLEBUFFER_DONTCARE) && bool(want & PFD_DOUBLEBUFFER) != f.doubleBuffer) cost += 1000;
    if ((want & PFD_SUPPORT_GDI) && !(fl & PFD_SUPPORT_GDI)) cost += 100;
    if (!(want & PFD_DEPTH_DONTCARE)) {
      if (ppfd->cDepthBits > 0 && f.depth == 0) cost += 500;
      if (ppfd->cDepthBits == 0 && f.depth > 0) cost += 10;
    }
    if (ppfd->cStencilBits > f.stencil) cost += 200;
    if (!best || cost < bestCost) {
      best = int(i) + 1;
      bestCost = cost;
    }
  }
  return best;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd) {
  (void)ppfd;
  if (!IsDc(hdc) || !FormatAt(format)) return 0;
  auto& m = TheState().formats;
  auto it = m.find(hdc);
  if (it != m.end()) return it->second == format;
  SweepFormats();
  m[hdc] = format;
  return 1;
}

int GetPixelFormat(HDC hdc) { return FormatOf(hdc); }

int DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, PIXELFORMATDESCRIPTOR* ppfd) {
  if (!IsDc(hdc)) return 0;
  const int n = int(Formats().size());
  if (!ppfd) return n;
  const Format* f = FormatAt(iPixelFormat);
  if (!f) return 0;
  PIXELFORMATDESCRIPTOR d;
  Describe(*f, d);
  std::memcpy(ppfd, &d, std::min<size_t>(nBytes, sizeof d));
  return n;
}

BOOL wglChoosePixelFormatARB(HDC hdc, const int* piAttribIList, const float* pfAttribFList, UINT nMaxFormats,
                             int* piFormats, UINT* nNumFormats) {
  (void)pfAttribFList;
  if (!IsDc(hdc) || !nNumFormats || (nMaxFormats > 0 && !piFormats)) return 0;
  std::vector<int> found;
  const auto& fs = Formats();
  for (size_t i = 0; i < fs.size(); ++i) {
    bool ok = true;
    for (const int* a = piAttribIList; a && a[0] != 0 && ok; a += 2) {
      int v = 0;
      if (!AttribOf(fs[i], a[0], v)) return 0;
      ok = IsMinimumAttrib(a[0]) ? v >= a[1] : v == a[1];
    }
    if (ok) found.push_back(int(i) + 1);
  }
  std::stable_sort(found.begin(), found.end(), [&](int a, int b) {
    const Format& fa = fs[size_t(a - 1)];
    const Format& fb = fs[size_t(b - 1)];
    if (fa.samples != fb.samples) return fa.samples < fb.samples;
    return fa.depth + fa.stencil < fb.depth + fb.stencil;
  });
  const UINT n = std::min<UINT>(nMaxFormats, UINT(found.size()));
  for (UINT i = 0; i < n; ++i) piFormats[i] = found[i];
  *nNumFormats = n;
  return 1;
}

BOOL wglGetPixelFormatAttribivARB(HDC hdc, int iPixelFormat, int iLayerPlane, UINT nAttributes,
                                  const int* piAttributes, int* piValues) {
  if (!IsDc(hdc) || iLayerPlane != 0 || (nAttributes > 0 && (!piAttributes || !piValues))) return 0;
  const Format* f = FormatAt(iPixelFormat);
  for (UINT i = 0; i < nAttributes; ++i) {
    if (piAttributes[i] == WGL_NUMBER_PIXEL_FORMATS_ARB) {
      piValues[i] = int(Formats().size());
      continue;
    }
    if (!f || !AttribOf(*f, piAttributes[i], piValues[i])) return 0;
  }
  return 1;
}

}  // namespace platform::gl
