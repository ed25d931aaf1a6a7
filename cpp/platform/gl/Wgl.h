// The OpenGL layer: rendering contexts and drawables with the calls, names
// and argument orders of the classic window-system binding of OpenGL that the
// program's 3D code was written against. OpenGL and GLU themselves are the
// real ones (Mesa, compatibility profile); callers include <GL/gl.h> and call
// them directly, except for the few calls below that touch the window's
// buffers (DrawBuffer, ReadBuffer, Flush, Finish).
//
// How it works, and what callers rely on:
// - A device context of the drawing layer (platform/gdi) becomes a drawable
//   when it has a pixel format (SetPixelFormat). Its pixels are the
//   context's pixels: the window's backing image for a window context, the
//   selected bitmap (a DIB section, 24 or 32 bits) for a memory context.
// - Rendering contexts are made without any window system (EGL, Mesa). In a
//   context, each drawable it has been current on gets a framebuffer of its
//   own with a front and, for double-buffered formats, a back colour buffer,
//   sharing one depth and stencil buffer; multisampled formats have
//   multisampled buffers. The buffers follow the device context's size:
//   making current, SwapBuffers and the buffer calls below (not Flush and
//   Finish) resize them when it changed. Resized buffers start over; the
//   viewport stays as it was.
// - What the context draws reaches the device context's pixels when the
//   front buffer is presented: at SwapBuffers (which copies the back buffer to
//   the front first), at Flush and Finish while the front buffer is drawn to,
//   and when the context stops being current on the device context. The
//   front buffer of a new (or resized) single-sampled drawable starts with
//   the device context's pixels, so that OpenGL draws over what the bitmap
//   holds. Presented pixels are opaque. Nothing is presented into a device
//   context whose size changed since the buffers were made, nor into a
//   memory context that holds no bitmap of 24 or 32 bits.
// - Two contexts drawing to one device context each have buffers of their
//   own, shared objects or not; the one that presents last is shown.
// - Framebuffer 0 does not exist: code that binds framebuffers of its own
//   returns to the window's buffers with DrawableFramebuffer().
// - Context handles are never reused, so caches keyed by a context (textures
//   per context) never mistake a new context for a deleted one.
//
// Everything runs on the GUI thread; nothing is locked.
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace platform::gl {

using platform::gdi::BOOL;
using platform::gdi::BYTE;
using platform::gdi::DWORD;
using platform::gdi::HDC;
using platform::gdi::UINT;
using platform::gdi::WORD;

struct HGLRC__;
using HGLRC = HGLRC__*;

// ---- pixel formats -------------------------------------------------------

struct PIXELFORMATDESCRIPTOR {
  WORD nSize;
  WORD nVersion;
  DWORD dwFlags;
  BYTE iPixelType;
  BYTE cColorBits;
  BYTE cRedBits;
  BYTE cRedShift;
  BYTE cGreenBits;
  BYTE cGreenShift;
  BYTE cBlueBits;
  BYTE cBlueShift;
  BYTE cAlphaBits;
  BYTE cAlphaShift;
  BYTE cAccumBits;
  BYTE cAccumRedBits;
  BYTE cAccumGreenBits;
  BYTE cAccumBlueBits;
  BYTE cAccumAlphaBits;
  BYTE cDepthBits;
  BYTE cStencilBits;
  BYTE cAuxBuffers;
  BYTE iLayerType;
  BYTE bReserved;
  DWORD dwLayerMask;
  DWORD dwVisibleMask;
  DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

inline constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr DWORD PFD_STEREO = 0x00000002;
inline constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr DWORD PFD_DRAW_TO_BITMAP = 0x00000008;
inline constexpr DWORD PFD_SUPPORT_GDI = 0x00000010;
inline constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr DWORD PFD_GENERIC_FORMAT = 0x00000040;
inline constexpr DWORD PFD_NEED_PALETTE = 0x00000080;
inline constexpr DWORD PFD_SWAP_EXCHANGE = 0x00000200;
inline constexpr DWORD PFD_SWAP_COPY = 0x00000400;
inline constexpr DWORD PFD_GENERIC_ACCELERATED = 0x00001000;
inline constexpr DWORD PFD_DEPTH_DONTCARE = 0x20000000;
inline constexpr DWORD PFD_DOUBLEBUFFER_DONTCARE = 0x40000000;
inline constexpr DWORD PFD_STEREO_DONTCARE = 0x80000000;
inline constexpr BYTE PFD_TYPE_RGBA = 0;
inline constexpr BYTE PFD_TYPE_COLORINDEX = 1;
inline constexpr BYTE PFD_MAIN_PLANE = 0;

// Every format has 8 bits of red, green, blue and alpha (32 colour bits) and
// draws to windows and bitmaps. Double-buffered formats swap by copying;
// single-buffered ones support drawing-layer calls too. ChoosePixelFormat
// answers the closest format without multisampling (0 only for bad
// arguments or colour-index requests).
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd);
// A device context's pixel format is set once; setting the same format again
// succeeds, another one fails.
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd);
int GetPixelFormat(HDC hdc);
// Answers the number of formats (0 for a bad context or format); fills up
// to nBytes of the descriptor when one is given.
int DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, PIXELFORMATDESCRIPTOR* ppfd);

// Attribute-list selection, the way to multisampled formats. Exact
// attributes: draw to window or bitmap, acceleration, drawing-layer support,
// OpenGL support, double buffer, stereo, pixel type, swap method; minimum
// attributes: colour, channel, depth, stencil, accumulation bits, auxiliary
// buffers, sample buffers and samples (fewest samples, then fewest depth and
// stencil bits first). Answers false for an unknown attribute.
inline constexpr int WGL_NUMBER_PIXEL_FORMATS_ARB = 0x2000;
inline constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
inline constexpr int WGL_DRAW_TO_BITMAP_ARB = 0x2002;
inline constexpr int WGL_ACCELERATION_ARB = 0x2003;
inline constexpr int WGL_SWAP_METHOD_ARB = 0x2007;
inline constexpr int WGL_SUPPORT_GDI_ARB = 0x200F;
inline constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
inline constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
inline constexpr int WGL_STEREO_ARB = 0x2012;
inline constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
inline constexpr int WGL_COLOR_BITS_ARB = 0x2014;
inline constexpr int WGL_RED_BITS_ARB = 0x2015;
inline constexpr int WGL_GREEN_BITS_ARB = 0x2017;
inline constexpr int WGL_BLUE_BITS_ARB = 0x2019;
inline constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
inline constexpr int WGL_ACCUM_BITS_ARB = 0x201D;
inline constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
inline constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
inline constexpr int WGL_AUX_BUFFERS_ARB = 0x2024;
inline constexpr int WGL_FULL_ACCELERATION_ARB = 0x2027;
inline constexpr int WGL_SWAP_COPY_ARB = 0x2029;
inline constexpr int WGL_TYPE_RGBA_ARB = 0x202B;
inline constexpr int WGL_SAMPLE_BUFFERS_ARB = 0x2041;
inline constexpr int WGL_SAMPLES_ARB = 0x2042;

BOOL wglChoosePixelFormatARB(HDC hdc, const int* piAttribIList, const float* pfAttribFList, UINT nMaxFormats,
                             int* piFormats, UINT* nNumFormats);
BOOL wglGetPixelFormatAttribivARB(HDC hdc, int iPixelFormat, int iLayerPlane, UINT nAttributes,
                                  const int* piAttributes, int* piValues);

// ---- rendering contexts --------------------------------------------------

// A compatibility-profile context for device contexts of the pixel format of
// hdc (null when hdc has none or OpenGL is not available).
HGLRC wglCreateContext(HDC hdc);

// A context of a given version and profile, sharing display lists and
// objects with hShareContext when given. Attributes (pairs, 0-terminated):
// major and minor version, flags (debug, forward compatible) and profile
// mask (core or compatibility). As with the extension this call comes from,
// the profile is core when not given; it matters from version 3.2 on, and
// without a version the context is a compatibility one. Null for unknown
// attributes or values.
inline constexpr int WGL_CONTEXT_MAJOR_VERSION_ARB = 0x2091;
inline constexpr int WGL_CONTEXT_MINOR_VERSION_ARB = 0x2092;
inline constexpr int WGL_CONTEXT_FLAGS_ARB = 0x2094;
inline constexpr int WGL_CONTEXT_PROFILE_MASK_ARB = 0x9126;
inline constexpr int WGL_CONTEXT_DEBUG_BIT_ARB = 0x0001;
inline constexpr int WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB = 0x0002;
inline constexpr int WGL_CONTEXT_CORE_PROFILE_BIT_ARB = 0x00000001;
inline constexpr int WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB = 0x00000002;
HGLRC wglCreateContextAttribsARB(HDC hdc, HGLRC hShareContext, const int* attribList);

// Deleting the current context first makes it not current (its front buffer
// is presented); deleting any other context leaves the current one current.
BOOL wglDeleteContext(HGLRC hglrc);
// Functions told after a context was deleted (its handle is never handed out
// again), in the order added; caches keyed by a context drop its entries.
using ContextDeletedHook = void (*)(HGLRC hglrc);
void ContextDeletedHookAdd(ContextDeletedHook pHook);

// Makes the context current on the device context, at any time (also
// outside painting). A null context makes the current one not current. The
// device context must have the pixel format the context was made for. On
// failure no context is current afterwards.
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();

// hglrc2 shares the display lists and objects of hglrc1. Only a context that
// has never been current can join another one (it has no lists of its own).
BOOL wglShareLists(HGLRC hglrc1, HGLRC hglrc2);

// Copies the back buffer to the front buffer of the drawable and presents it.
// A single-buffered drawable is presented. False when hdc has no pixel format.
BOOL SwapBuffers(HDC hdc);

// Display lists listBase .. listBase + count − 1 with the bitmaps of the
// characters first .. first + count − 1 (code page 1252) in the font selected
// into hdc, for the current (compatibility) context. The drawing layer
// rasterises them: each list sets the pixels TextOutA sets for the character
// with its reference point on the base line at the raster position, then
// moves the raster position on by the character's advance
// (GetTextExtentPoint32A). False without a current compatibility context,
// while a list is being recorded, beyond character 255, or when the font
// cannot be rasterised.
BOOL wglUseFontBitmapsA(HDC hdc, DWORD first, DWORD count, DWORD listBase);
inline BOOL wglUseFontBitmaps(HDC hdc, DWORD first, DWORD count, DWORD listBase) {
  return wglUseFontBitmapsA(hdc, first, count, listBase);
}

// ---- the window's buffers ------------------------------------------------

// glDrawBuffer and glReadBuffer for the window's buffers of the current
// context: GL_FRONT, GL_BACK, GL_FRONT_AND_BACK, GL_LEFT, GL_FRONT_LEFT,
// GL_BACK_LEFT and GL_NONE (GLenum values). Other values, and GL_BACK on a
// single-buffered format, raise the OpenGL error glDrawBuffer would and
// change nothing. Nothing happens without a current context.
void DrawBuffer(unsigned int mode);
void ReadBuffer(unsigned int mode);
// The buffer set last (initially GL_BACK for double-buffered formats, else
// GL_FRONT); GL_NONE without a current context.
unsigned int DrawBufferGet();
unsigned int ReadBufferGet();

// glFlush and glFinish, presenting the front buffer when it is drawn to.
void Flush();
void Finish();

// The framebuffer of the current context's drawable (0 without one).
unsigned int DrawableFramebuffer();

// How OpenGL was reached ("EGL 1.5 surfaceless, Mesa Project"), or why not.
const char* DisplayInfo();

}  // namespace platform::gl
