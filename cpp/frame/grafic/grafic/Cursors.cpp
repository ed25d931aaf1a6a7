#include "frame/grafic/grafic/Cursors.h"

#include <algorithm>

#include "kernel/syskernel/system/DebugPrint.h"

namespace {

Color IndexColor(int32_t i) {
  Color c;
  c.SetIndex(i);
  return c;
}

void TitleBegin(const char* pcTitle) {
  if (!pcTitle) return;
  DebugPrintf("%s", pcTitle);
  DebugPrintIndent();
}

void TitleEnd(const char* pcTitle) {
  if (!pcTitle) return;
  DebugPrintUnindent();
  DebugPrintf("%s", "");
}

template <typename T>
int SetIfChanged(T& rField, const T& v) {
  if (rField == v) return 1;
  rField = v;
  return 0;
}

}  // namespace

// ---- CursBase ----

int CursBase::eTypeSet(int32_t e) {
  if (e < 1 || e > 3) return 1;
  return SetIfChanged(eType, e);
}
int CursBase::eVisibleSet(int32_t e) { return SetIfChanged(eVisible, e); }
int CursBase::ColorSet(const Color& c) {
  sColor = c;
  return 0;
}
int CursBase::SizeSet(uint32_t w) { return SizeSet2(w, w); }
int CursBase::SizeSet2(uint32_t w, uint32_t h) {
  aw2Size[0] = uint16_t(w & 0xFFFF);
  aw2Size[1] = uint16_t(h & 0xFFFF);
  return 0;
}
int CursBase::WidthSet(uint32_t w) {
  aw2Size[0] = uint16_t(w & 0xFFFF);
  return 0;
}
int CursBase::HeightSet(uint32_t h) {
  aw2Size[1] = uint16_t(h & 0xFFFF);
  return 0;
}
int CursBase::PositionSet(const Position2& p) {
  sPosition = FloatPos{float(p.x), float(p.y)};
  return 0;
}
int CursBase::hIdSet(int32_t h) {
  hId = h;
  return 0;
}

void CursBase::DumpLines() const {
  DebugPrintf(" hId      = %d", hId);
  DebugPrintf(" eVisible = %d", eVisible);
  DebugPrintf(" eType    = %d", eType);
  sColor.Dump("Color");
  DebugPrintf(" Position = (%6.4f,%6.4f)", double(sPosition.x), double(sPosition.y));
  DebugPrintf(" Size     = (%6u,%6u)", unsigned(aw2Size[0]), unsigned(aw2Size[1]));
}

void CursBase::Dump(const char* pcTitle) const {
  TitleBegin(pcTitle);
  DebugPrintf("# CursBase");
  DumpLines();
  TitleEnd(pcTitle);
}

// ---- CursPick ----

void CursPick::Dump(const char* pcTitle) const {
  TitleBegin(pcTitle);
  DebugPrintf("# CursPick");
  DumpLines();
  DebugPrintf("Size  : (%6u,%6u)", unsigned(aw2PickSize[0]), unsigned(aw2PickSize[1]));
  TitleEnd(pcTitle);
}
int CursPick::PickSizeSet(uint32_t w) { return PickSizeSet2(w, w); }
int CursPick::PickSizeSet2(uint32_t w, uint32_t h) {
  aw2PickSize[0] = uint16_t(w & 0xFFFF);
  aw2PickSize[1] = uint16_t(h & 0xFFFF);
  return 0;
}
int CursPick::PickWidthSet(uint32_t w) {
  aw2PickSize[0] = uint16_t(w & 0xFFFF);
  return 0;
}
int CursPick::PickHeightSet(uint32_t h) {
  aw2PickSize[1] = uint16_t(h & 0xFFFF);
  return 0;
}
int CursPick::hId2Set(int32_t h) {
  hId2 = h;
  return 0;
}
int CursPick::Color2Set(const Color& c) {
  sColor2 = c;
  return 0;
}

// ---- mark options ----

int CursMarkOptions::LinesShowSet(int32_t e) { return SetIfChanged(_eLinesShow, e); }
int CursMarkOptions::MarkKindSet(int32_t e) { return SetIfChanged(_eMarkKind, e); }
int CursMarkOptions::ColorSquareSet(const Color& c) { return SetIfChanged(_sColorSquare, c); }
int CursMarkOptions::MarkSizeSet(uint16_t w) { return SetIfChanged(_w2MarkSize, w); }
int CursMarkOptions::ColorPlaneSquareSet(const Color& c) { return SetIfChanged(_sColorPlaneSquare, c); }
int CursMarkOptions::PlaneSquareSizeSet(double d) {
  if (d < 0) return 1;
  return SetIfChanged(_dPlaneSquareSize, d);
}
int CursMarkOptions::ColorDiamondSet(const Color& c) { return SetIfChanged(_sColorDiamond, c); }
int CursMarkOptions::Size2Set(uint16_t w) { return SetIfChanged(_w2Size2, w); }

// ---- Curs2, Curs3 ----

Curs2::Curs2() {
  _sColorSquare = IndexColor(14);
  _sColorPlaneSquare = IndexColor(9);
  _sColorDiamond = IndexColor(1);
}

Position3 Curs2::sPos3Get() const {
  return Position3(_sPos3Ref.x + _sPos2.x * _sUVec3Hori.x + _sPos2.y * _UVec3Vert.x,
                   _sPos3Ref.y + _sPos2.x * _sUVec3Hori.y + _sPos2.y * _UVec3Vert.y,
                   _sPos3Ref.z + _sPos2.x * _sUVec3Hori.z + _sPos2.y * _UVec3Vert.z);
}

void Curs2::Dump(const char* pcTitle) const {
  TitleBegin(pcTitle);
  DebugPrintf("# Curs2");
  DumpLines();
  _sPos2.Dump("_sPos2");
  _sPos3Ref.Dump("_sPos3Ref");
  TitleEnd(pcTitle);
}

Curs3::Curs3() {
  _sColorSquare = IndexColor(14);
  _sColorPlaneSquare = IndexColor(9);
  _sColorDiamond = IndexColor(12);
}

void Curs3::Dump(const char* pcTitle) const {
  TitleBegin(pcTitle);
  DebugPrintf("# Curs3");
  DumpLines();
  _sPos3.Dump("_sPos3");
  _sPos3Ray.Dump("_sPos3Ray");
  TitleEnd(pcTitle);
}

// ---- BoxBase ----

int BoxBase::iLineTypeSet(int32_t i) {
  iLineType = i;
  return 0;
}
int BoxBase::eVisibleSet(int32_t e) { return SetIfChanged(eVisible, e); }
int BoxBase::ColorSet(const Color& c) {
  sColor = c;
  return 0;
}
int BoxBase::CornersSet(const Position2& a, const Position2& b) {
  sLeft = FloatPos{float(std::min(a.x, b.x)), float(std::min(a.y, b.y))};
  sRight = FloatPos{float(std::max(a.x, b.x)), float(std::max(a.y, b.y))};
  return 0;
}
int BoxBase::hIdSet(int32_t h) {
  hId = h;
  return 0;
}
void BoxBase::Dump(const char* pcTitle) const {
  TitleBegin(pcTitle);
  DebugPrintf("# BoxBase");
  DebugPrintf(" hId       = %d", hId);
  DebugPrintf(" eVisible  = %d", eVisible);
  DebugPrintf(" iLineType = %d", iLineType);
  sColor.Dump("Color");
  DebugPrintf(" Position Left  = (%6.4f,%6.4f)", double(sLeft.x), double(sLeft.y));
  DebugPrintf(" Position Right = (%6.4f,%6.4f)", double(sRight.x), double(sRight.y));
  TitleEnd(pcTitle);
}

// ---- AxisBase ----

AxisBase::AxisBase() : asColors{IndexColor(0), IndexColor(9), IndexColor(12), IndexColor(9)} {}
int AxisBase::Option2Set(int32_t i) {
  iOption2 = i;
  return 0;
}
int AxisBase::Option1Set(int32_t i) {
  iOption1 = i;
  return 0;
}
int AxisBase::hIdSet(int32_t h) {
  hId = h;
  return 0;
}
int AxisBase::LabelsSet(char x, char y, char z) {
  acLabels[0] = x, acLabels[1] = y, acLabels[2] = z;
  return 0;
}
int AxisBase::SizeSet(int32_t w, int32_t h) {
  aiSize[0] = w < 0 ? 0 : w;
  aiSize[1] = h < 0 ? 0 : h;
  return 0;
}
