// The drawing layer: device contexts and drawing objects with the calls,
// names and argument orders of the classic drawing interface the program's
// display code was written against, drawn into 32-bit premultiplied ARGB
// pixel buffers (the same layout as a cairo image surface).
//
// Objects and contexts are ids in one table. The rules callers rely on:
// - SelectObject returns the object it replaces; selecting a bitmap that is
//   selected into another context fails.
// - Stock objects are never deleted; DeleteObject of one succeeds and does
//   nothing.
// - Deleting a pen, brush, font or palette that is still selected somewhere
//   succeeds; the object goes when the last context lets go of it (a
//   deselection, RestoreDC, DeleteDC). Until then it keeps drawing there, but
//   it can no longer be selected anywhere else. Deleting a bitmap that is
//   selected into a context fails.
// - A context's saved states (SaveDC) hold their objects like a selection.
//
// Pixels are exact where drawing code relies on them: one-pixel cosmetic
// lines leave out their last pixel; every raster operation of SetROP2 acts on
// every line, curve, shape and text (and on SetPixelV), bitwise on the colour
// bits, so XOR drawing twice restores every pixel; fills have no border.
// Nothing is antialiased. Blits, pattern fills and FillRect use the ternary
// raster operations and ignore SetROP2.
//
// Everything runs on the GUI thread; nothing is locked.
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

// ---- objects -------------------------------------------------------------

HGDIOBJ GetStockObject(int iObject);
BOOL DeleteObject(HGDIOBJ hObject);
// OBJ_PEN, OBJ_BRUSH, OBJ_DC, OBJ_MEMDC, ... ; 0 for a handle that is not
// (or no longer) in the table.
DWORD GetObjectType(HGDIOBJ h);
// BITMAP or DIBSECTION (for a DIB section, when the buffer holds one), LOGPEN,
// LOGBRUSH, LOGFONTA, WORD (palette entry count). With a null buffer: the size
// needed.
int GetObject(HGDIOBJ h, int cbBuffer, void* pv);
int GetObjectA(HGDIOBJ h, int cbBuffer, void* pv);
// The object of a kind (OBJ_PEN, OBJ_BRUSH, OBJ_BITMAP, OBJ_PAL, OBJ_FONT)
// selected into the context.
HGDIOBJ GetCurrentObject(HDC hdc, UINT uType);

HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
// Cosmetic pens (width 1) with any style, user styles among them (lengths in
// pixels, dash first), and geometric pens with end caps and joins (drawn
// solid when wider than a pixel).
HPEN ExtCreatePen(DWORD dwPenStyle, DWORD cWidth, const LOGBRUSH* plb, DWORD cStyle,
                  const DWORD* pstyle);

HBRUSH CreateSolidBrush(COLORREF color);
// Hatch lines in the brush colour; between them the background colour, or
// nothing in the transparent background mode.
HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
// A copy of the bitmap's pixels. A monochrome bitmap draws its 0 bits in the
// text colour and its 1 bits in the background colour of the context it is
// used in, whatever the background mode.
HBRUSH CreatePatternBrush(HBITMAP hbm);

// ---- bitmaps -------------------------------------------------------------

// Device-dependent bitmaps of 1 bit (rows padded to 16 bits) or 32 bits per
// pixel; lpBits (may be null) holds the rows top-down.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
// The format of the context: a memory context's selected bitmap decides
// (a new memory context holds a one-pixel monochrome bitmap), other contexts
// give 32 bits. A zero width or height gives a 1x1 monochrome bitmap.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// 24- and 32-bit sections, bottom-up (positive height) or top-down; the
// pixels at *ppvBits stay valid until the section is deleted. A 32-bit
// section is also a cairo image surface (GdiCairo.h).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                       const BITMAPINFO* pbmi, UINT iUsage);
// Rows of a bitmap as a DIB of 1, 24 or 32 bits. With null bits, fills the
// header (the bitmap's own format when biBitCount is 0) and answers its height.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, void* lpvBits, BITMAPINFO* lpbmi,
              UINT usage);

// ---- palettes ------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* plpal);
HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
// No surface here works through a palette: nothing is mapped, the result is 0.
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);

// ---- device contexts -----------------------------------------------------

// A memory context (compatible with the screen for a null context). It holds
// a one-pixel monochrome bitmap until a bitmap is selected.
HDC CreateCompatibleDC(HDC hdc);
// "DISPLAY" gives an information context of the screen: it answers
// GetDeviceCaps and builds compatible objects, but has no pixels.
HDC CreateDCA(const char* pszDriver, const char* pszDevice, const char* pszPort, const void* pdm);
BOOL DeleteDC(HDC hdc);
// A context that draws into the pixels of a bitmap within an area (null: the
// whole bitmap), with its device origin at the area's top-left corner and its
// drawing clipped to the area. The bitmap cannot be deleted while such a
// context exists. For window contexts over backing images.
HDC SurfaceDcCreate(HBITMAP hbmTarget, const RECT* prcArea);
// The screen size that information contexts and displays report
// (HORZRES/VERTRES); 1920 x 1080 until the window layer sets it.
void ScreenSizeSet(int cx, int cy);

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);
int GetDeviceCaps(HDC hdc, int index);
BOOL GdiFlush();

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
// The brush origin in device pixels.
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* lppt);
BOOL GetBrushOrgEx(HDC hdc, POINT* lppt);

// ---- coordinates ---------------------------------------------------------

// device = (logical − window origin) · viewport extent / window extent
//          + viewport origin, rounded to the nearest pixel.
// The metric and English modes measure at the device's pixels per inch (96
// on the screen, the printing resolution on a printer) with y upwards.
int SetMapMode(HDC hdc, int iMode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* lppt);
BOOL GetWindowOrgEx(HDC hdc, POINT* lppoint);
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, POINT* lppt);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* lppt);
BOOL GetViewportOrgEx(HDC hdc, POINT* lppoint);
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, POINT* lppt);
// Extents change only in MM_ISOTROPIC and MM_ANISOTROPIC; MM_ISOTROPIC keeps
// logical units square by shrinking the viewport extent.
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* lpsz);
BOOL GetWindowExtEx(HDC hdc, SIZE* lpsize);
BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* lpsz);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* lpsz);
BOOL GetViewportExtEx(HDC hdc, SIZE* lpsize);
BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* lpsz);
BOOL LPtoDP(HDC hdc, POINT* lppt, int c);
BOOL DPtoLP(HDC hdc, POINT* lppt, int c);

// ---- regions and clipping ------------------------------------------------

// Regions are sets of pixels in device coordinates; right and bottom are
// exclusive.
HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN CreateRectRgnIndirect(const RECT* lprect);
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int OffsetRgn(HRGN hrgn, int x, int y);
int GetRgnBox(HRGN hrgn, RECT* lprc);
BOOL PtInRegion(HRGN hrgn, int x, int y);
BOOL RectInRegion(HRGN hrgn, const RECT* lprect);
BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);

// The clip region is kept in device coordinates (a copy of the region).
// A null region removes clipping.
int SelectClipRgn(HDC hdc, HRGN hrgn);
int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
// 1 and the region's copy in hrgn when the context clips, 0 when it does not.
int GetClipRgn(HDC hdc, HRGN hrgn);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int x, int y);
// The smallest rectangle around what can be drawn, in logical coordinates.
int GetClipBox(HDC hdc, RECT* lprect);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* lprect);

// ---- lines, curves and shapes (SetROP2 applies) --------------------------

BOOL MoveToEx(HDC hdc, int x, int y, POINT* lppt);
BOOL GetCurrentPositionEx(HDC hdc, POINT* lppt);
// To (x, y), leaving out the last pixel of a one-pixel line; the current
// position moves there.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* apt, int cpt);
// Filled with the brush (without border), then outlined with the pen.
BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
// Without pen a rectangle, ellipse or chord is filled one pixel smaller on
// the right and at the bottom; an ellipse then covers the pixels whose
// centres lie in the ellipse inscribed in that smaller box, each row one run.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Arcs run counterclockwise on the screen from the first radial point to
// the second; equal points give the whole ellipse.
BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the clip region or the surface.
COLORREF GetPixel(HDC hdc, int x, int y);

// ---- rectangles and blits (ternary raster operations) --------------------

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL InvertRect(HDC hDC, const RECT* lprc);
// The dotted frame of a focused item, drawn in XOR: drawing it twice erases it.
BOOL DrawFocusRect(HDC hDC, const RECT* lprc);
// Colour to monochrome: the source's background colour becomes white, every
// other colour black. Monochrome to colour: 0 bits take the destination's text
// colour, 1 bits its background colour.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);
// AC_SRC_OVER with a constant alpha and, with AC_SRC_ALPHA, the source's
// premultiplied per-pixel alpha. False when the source rectangle leaves the
// source bitmap.
BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);
// Copies every source pixel whose colour differs from crTransparent.
BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                    HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                    UINT crTransparent);
// DIBs of 1, 4, 8, 16, 24 or 32 bits, uncompressed or with bit fields. For a
// bottom-up DIB ySrc counts from the bottom row. Answers the number of scan
// lines drawn (0 on failure).
int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse);

// ---- fonts ---------------------------------------------------------------

// Logical fonts are matched to the installed outline fonts: the face names
// the program asks for (Arial, Times New Roman, Courier New, MS Sans Serif,
// MS Shell Dlg, ...) through a table of equivalents (Liberation, then DejaVu),
// other names when a family of that name is installed; anything else, and an
// empty name, gets the default face of the font's pitch and family (sans
// serif unless fixed pitch, FF_MODERN or FF_ROMAN ask otherwise). Weight and
// italic select the face of the family, or are synthesised. The face name is
// kept cut to 31 characters. Glyphs turn by the escapement; the orientation
// is not used. Nothing is antialiased.
HFONT CreateFontIndirectA(const LOGFONTA* lplf);
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  const char* pszFaceName);
// The narrow form under the name without suffix.
HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                 DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                 DWORD iQuality, DWORD iPitchAndFamily, const char* pszFaceName);
// The family name of the installed font the context's font maps to; with a
// null buffer the length needed (with the terminating null). Answers the
// number of characters copied with the null.
int GetTextFaceA(HDC hdc, int c, char* lpName);
// The file name (without its directory) of that installed font: the
// counterpart of the system's list of font files. Same results as
// GetTextFaceA.
int GetFontFileA(HDC hdc, int c, char* lpName);
// Metrics of the selected font in logical units.
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* lptm);
BOOL GetTextMetrics(HDC hdc, TEXTMETRICA* lptm);
// The record followed by its four names. With a null buffer the size
// needed; otherwise the first cjCopy bytes of both are copied and their
// number answered. 0 on failure.
UINT GetOutlineTextMetricsA(HDC hdc, UINT cjCopy, OUTLINETEXTMETRICA* potm);
// GGO_METRICS or GGO_NATIVE (outline records in device units, y upwards,
// origin on the baseline, transformed by lpmat2) of one character. With a
// null buffer the size needed; a character without outline needs 0 bytes.
// GDI_ERROR on failure.
DWORD GetGlyphOutlineW(HDC hdc, UINT uChar, UINT fuFormat, GLYPHMETRICS* lpgm, DWORD cjBuffer,
                       void* pvBuffer, const MAT2* lpmat2);
DWORD GetGlyphOutlineA(HDC hdc, UINT uChar, UINT fuFormat, GLYPHMETRICS* lpgm, DWORD cjBuffer,
                       void* pvBuffer, const MAT2* lpmat2);
// The installed outline fonts and the equivalents of the face table, in
// alphabetical order: with an empty face name one call per family, with a
// face name one call per style of that family. Only the default and ANSI
// character sets are listed. Answers the last callback result.
int EnumFontFamiliesExA(HDC hdc, LOGFONTA* lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam,
                        DWORD dwFlags);

// ---- text ----------------------------------------------------------------

// Narrow text is code page 1252, wide text UTF-16; the names without suffix
// are the narrow forms. Text is drawn in the text
// colour; in the OPAQUE background mode its cell (advance by ascent plus
// descent) is first filled with the background colour. Glyphs and cells are
// combined with the destination by SetROP2's raster operation like every
// other primitive. The reference point follows SetTextAlign: TA_LEFT,
// TA_CENTER or TA_RIGHT of the advance; TA_TOP, TA_BASELINE or TA_BOTTOM of
// the cell; with TA_UPDATECP the current position is the reference point
// and moves on by the advance (TA_LEFT: to the end, TA_RIGHT: to the start).
BOOL TextOutA(HDC hdc, int x, int y, const char* lpString, int c);
BOOL TextOut(HDC hdc, int x, int y, const char* lpString, int c);
// lpDx (may be null) gives the distance from each character's origin to the
// next one's, in logical units. ETO_OPAQUE fills lprect with the background
// colour (always by copying) before the text; ETO_CLIPPED keeps the text
// inside lprect.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, const char* lpString,
                 UINT c, const INT* lpDx);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, const char16_t* lpString,
                 UINT c, const INT* lpDx);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, const char* lpString, UINT c,
                const INT* lpDx);
// Tabs move to the next tab stop: every lpnTabStopPositions[0] logical units
// with one position, at the positions given with several (then on at
// multiples of eight average character widths), at multiples of eight
// average character widths with none; stops count from nTabOrigin. The
// result holds the width in its low 16 bits and the height in its high 16
// bits (0 on failure).
LONG TabbedTextOutA(HDC hdc, int x, int y, const char* lpString, int chCount, int nTabPositions,
                    const INT* lpnTabStopPositions, int nTabOrigin);
LONG TabbedTextOut(HDC hdc, int x, int y, const char* lpString, int chCount, int nTabPositions,
                   const INT* lpnTabStopPositions, int nTabOrigin);
DWORD GetTabbedTextExtentA(HDC hdc, const char* lpString, int chCount, int nTabPositions,
                           const INT* lpnTabStopPositions);
// Text formatted in a rectangle (cchText -1: up to the terminating null).
// Lines break at CR, LF and CR LF (not with DT_SINGLELINE) and, with
// DT_WORDBREAK, between words; DT_VCENTER and DT_BOTTOM place a single line.
// "&" underlines the next character ("&&" is one "&") unless DT_NOPREFIX;
// DT_HIDEPREFIX drops the underline. DT_END_ELLIPSIS ends a line that is too
// wide with "...". DT_EXPANDTABS expands tabs to every eight average
// character widths, or with DT_TABSTOP to the number of characters in bits 8
// to 15 (which then carry no other flags). Lines are the cell height apart
// (DT_EXTERNALLEADING adds the font's external leading). The context's text
// alignment is not used. Drawn clipped to the rectangle unless DT_NOCLIP. With
// DT_CALCRECT nothing is drawn: right and bottom of the rectangle become
// those of the text. Answers the height of the text (with DT_VCENTER or
// DT_BOTTOM: the offset of its bottom from the rectangle's top), 0 on failure.
int DrawTextA(HDC hdc, const char* lpchText, int cchText, RECT* lprc, UINT format);
int DrawText(HDC hdc, const char* lpchText, int cchText, RECT* lprc, UINT format);
// The advance of the text and the cell height, in logical units.
BOOL GetTextExtentPoint32A(HDC hdc, const char* lpString, int c, SIZE* psizl);
BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* lpString, int c, SIZE* psizl);
BOOL GetTextExtentPoint32(HDC hdc, const char* lpString, int c, SIZE* psizl);

// ---- rectangle arithmetic ------------------------------------------------

BOOL SetRect(RECT* lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL SetRectEmpty(RECT* lprc);
BOOL CopyRect(RECT* lprcDst, const RECT* lprcSrc);
BOOL IsRectEmpty(const RECT* lprc);
BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);
BOOL PtInRect(const RECT* lprc, POINT pt);
BOOL OffsetRect(RECT* lprc, int dx, int dy);
BOOL InflateRect(RECT* lprc, int dx, int dy);
BOOL IntersectRect(RECT* lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL UnionRect(RECT* lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
// a · b / c rounded to the nearest integer; -1 when c is 0 or the result
// does not fit.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

}  // namespace platform::gdi
#include "platform/gdi/GdiPrint.h"
#include "platform/gdi/GdiMetafile.h"
