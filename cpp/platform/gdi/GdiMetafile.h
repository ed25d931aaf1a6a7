// Metafiles: pictures kept as the records of the drawing calls that made
// them, in the two public layouts, the old 16-bit one (WMF) and the enhanced
// 32-bit one (EMF), and device-independent bitmap helpers.
//
// A metafile context (CreateMetaFileA, CreateEnhMetaFileA) has no pixels:
// every supported drawing call on it writes its records, and the state calls
// (colours, modes, mapping, objects, SaveDC/RestoreDC, clip rectangles and,
// in the enhanced layout, clip regions) are written too and kept in the
// context, so that measuring text and mapping points work as on the screen.
// AlphaBlend, TransparentBlt, SetDIBitsToDevice and DrawFocusRect fail on
// a metafile context. Closing the context gives the metafile
// (memory) or writes the file (a file name was given) and gives its handle.
//
// Coordinates of the old layout are 16-bit: the recorder clamps them to
// -32767..32767, never wraps them.
//
// Every reader of metafile or DIB bytes (SetMetaFileBitsEx,
// SetEnhMetaFileBits, GetEnhMetaFileA, GetMetaFileA, the players) bounds
// counts, sizes and offsets by the block it was given and refuses damaged
// bytes; GdiDamageText tells why the last refusal happened.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

struct HMETAFILE__;
using HMETAFILE = HMETAFILE__*;
struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;

inline constexpr DWORD OBJ_METADC = 4;
inline constexpr DWORD OBJ_METAFILE = 9;
inline constexpr DWORD OBJ_ENHMETADC = 12;
inline constexpr DWORD OBJ_ENHMETAFILE = 13;

// The header of an old-style metafile (18 bytes on disk).
#pragma pack(push, 2)
struct METAHEADER {
  WORD mtType;          // 1 memory, 2 disk
  WORD mtHeaderSize;    // in 16-bit words: 9
  WORD mtVersion;       // 0x0300
  DWORD mtSize;         // the whole metafile, in 16-bit words
  WORD mtNoObjects;     // the largest number of objects alive at once
  DWORD mtMaxRecord;    // the largest record, in 16-bit words
  WORD mtNoParameters;  // 0
};
#pragma pack(pop)
static_assert(sizeof(METAHEADER) == 18);

struct ENHMETARECORD {
  DWORD iType;
  DWORD nSize;
  DWORD dParm[1];
};

struct SIZEL {
  LONG cx;
  LONG cy;
};
struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct ENHMETAHEADER {
  DWORD iType;  // EMR_HEADER
  DWORD nSize;
  RECTL rclBounds;  // device pixels, inclusive
  RECTL rclFrame;   // 0.01 mm, inclusive
  DWORD dSignature;
  DWORD nVersion;
  DWORD nBytes;
  DWORD nRecords;
  WORD nHandles;
  WORD sReserved;
  DWORD nDescription;
  DWORD offDescription;
  DWORD nPalEntries;
  SIZEL szlDevice;
  SIZEL szlMillimeters;
  DWORD cbPixelFormat;
  DWORD offPixelFormat;
  DWORD bOpenGL;
  SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);

// The object handles of a player, one per slot of the metafile.
struct HANDLETABLE {
  HGDIOBJ objectHandle[1];
};

// The record is the metafile's own: a callback may change it (type and
// parameters, not its size), and the metafile keeps the change.
using ENHMFENUMPROC = int (*)(HDC hdc, HANDLETABLE* lpht, ENHMETARECORD* lpmr, int nHandles,
                              LPARAM data);

inline constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;

// Record types of the enhanced layout that the layer writes or plays.
inline constexpr DWORD EMR_HEADER = 1;
inline constexpr DWORD EMR_POLYGON = 3;
inline constexpr DWORD EMR_POLYLINE = 4;
inline constexpr DWORD EMR_SETWINDOWEXTEX = 9;
inline constexpr DWORD EMR_SETWINDOWORGEX = 10;
inline constexpr DWORD EMR_SETVIEWPORTEXTEX = 11;
inline constexpr DWORD EMR_SETVIEWPORTORGEX = 12;
inline constexpr DWORD EMR_SETBRUSHORGEX = 13;
inline constexpr DWORD EMR_EOF = 14;
inline constexpr DWORD EMR_SETPIXELV = 15;
inline constexpr DWORD EMR_SETMAPMODE = 17;
inline constexpr DWORD EMR_SETBKMODE = 18;
inline constexpr DWORD EMR_SETPOLYFILLMODE = 19;
inline constexpr DWORD EMR_SETROP2 = 20;
inline constexpr DWORD EMR_SETSTRETCHBLTMODE = 21;
inline constexpr DWORD EMR_SETTEXTALIGN = 22;
inline constexpr DWORD EMR_SETTEXTCOLOR = 24;
inline constexpr DWORD EMR_SETBKCOLOR = 25;
inline constexpr DWORD EMR_MOVETOEX = 27;
inline constexpr DWORD EMR_EXCLUDECLIPRECT = 29;
inline constexpr DWORD EMR_INTERSECTCLIPRECT = 30;
inline constexpr DWORD EMR_SCALEVIEWPORTEXTEX = 31;
inline constexpr DWORD EMR_SCALEWINDOWEXTEX = 32;
inline constexpr DWORD EMR_SAVEDC = 33;
inline constexpr DWORD EMR_RESTOREDC = 34;
inline constexpr DWORD EMR_SELECTOBJECT = 37;
inline constexpr DWORD EMR_CREATEPEN = 38;
inline constexpr DWORD EMR_CREATEBRUSHINDIRECT = 39;
inline constexpr DWORD EMR_DELETEOBJECT = 40;
inline constexpr DWORD EMR_ELLIPSE = 42;
inline constexpr DWORD EMR_RECTANGLE = 43;
inline constexpr DWORD EMR_ARC = 45;
inline constexpr DWORD EMR_CHORD = 46;
inline constexpr DWORD EMR_LINETO = 54;
inline constexpr DWORD EMR_EXTSELECTCLIPRGN = 75;
inline constexpr DWORD EMR_BITBLT = 76;
inline constexpr DWORD EMR_STRETCHBLT = 77;
inline constexpr DWORD EMR_STRETCHDIBITS = 81;
inline constexpr DWORD EMR_EXTCREATEFONTINDIRECTW = 82;
inline constexpr DWORD EMR_EXTTEXTOUTW = 84;
inline constexpr DWORD EMR_CREATEDIBPATTERNBRUSHPT = 94;
inline constexpr DWORD EMR_EXTCREATEPEN = 95;

// ---- old-style metafiles -------------------------------------------------

// A null file name records into memory.
HDC CreateMetaFileA(const char* pszFile);
HMETAFILE CloseMetaFile(HDC hdc);
BOOL DeleteMetaFile(HMETAFILE hmf);
// Reads a metafile file (without placeable header); null when the file
// cannot be read or its bytes are damaged.
HMETAFILE GetMetaFileA(const char* pszFile);
// The bytes of the metafile (header and records); with a null buffer the size
// needed. 0 on failure.
UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT cbBuffer, void* lpData);
// A metafile from its bytes; null when they are damaged.
HMETAFILE SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData);
// Plays the records onto the context in its current mapping. The context's
// state is restored afterwards; objects the records made are deleted.
// False when the records are damaged (those before the damage are drawn).
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);

// ---- enhanced metafiles --------------------------------------------------

// How an old-style picture is to be shown: its mapping mode and, in the
// isotropic and anisotropic modes, its size in 0.01 mm.
struct METAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  HMETAFILE hMF;
};

// hdcRef (may be null: the screen) is the reference device; lprc (may be
// null: the bounds of what is drawn) is the picture frame in 0.01 mm;
// lpDesc (may be null) is the description, two texts each ended by a null
// and a second null after the pair.
HDC CreateEnhMetaFileA(HDC hdcRef, const char* lpFilename, const RECT* lprc, const char* lpDesc);
HENHMETAFILE CloseEnhMetaFile(HDC hdc);
BOOL DeleteEnhMetaFile(HENHMETAFILE hmf);
HENHMETAFILE GetEnhMetaFileA(const char* lpName);
UINT GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, BYTE* lpData);
HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* pb);
UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, ENHMETAHEADER* lpEnhMetaHeader);
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE hEnh, const char* lpFileName);
// Plays the picture so that its frame fills lprect (logical coordinates of
// the context). The context's state is restored afterwards.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect);
// Calls the procedure for every record in order (the header first, the end
// record last), until it answers 0. With a context the records are played
// by PlayEnhMetaFileRecord from the procedure, onto lpRect as above; with a
// null context lpRect is not used and nothing is drawn.
BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE hmf, ENHMFENUMPROC proc, LPARAM param, const RECT* lpRect);
BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* pht, const ENHMETARECORD* pmr, UINT cht);
// An enhanced metafile of old-style bits (the form GetMetaFileBitsEx gives):
// the records played into an enhanced recorder on hdcRef (null: the
// screen). With an isotropic or anisotropic lpmfp of positive size, the
// picture's window is fitted into a frame of that size; otherwise the
// records keep their own mapping. Null when the bits are damaged.
HENHMETAFILE SetWinMetaFileBits(UINT nSize, const BYTE* lpMeta16Data, HDC hdcRef, const METAFILEPICT* lpMFP);

// Why the last metafile or DIB reader refused its bytes ("" when it did
// not).
std::string GdiDamageText();

// ---- device-independent bitmaps ------------------------------------------

// The bytes of a packed DIB (info header, colour table, bits) as far as its
// header goes: header plus colour table, and the bits that follow. False,
// with the reason in GdiDamageText, when the header, the colour count (at
// most 256) or the bits do not fit the cb bytes of the block.
bool DibPackedCheck(const void* pDib, size_t cb, UINT usage, size_t* pcbInfo, size_t* pcbBits);

// Run-length coding of DIB rows (BI_RLE8, BI_RLE4): rows of indices, bottom
// row first as in the bitmap, each row (w·bpp+31)/32·4 bytes. Encode answers
// the coded bytes, ending with the end-of-bitmap mark; decode answers false
// when the codes are damaged or leave the bitmap.
bool DibRleEncode(int bpp, int w, int h, const BYTE* pRows, std::vector<BYTE>& out);
bool DibRleDecode(int bpp, int w, int h, const BYTE* pCode, size_t cb, BYTE* pRows);

}  // namespace platform::gdi
