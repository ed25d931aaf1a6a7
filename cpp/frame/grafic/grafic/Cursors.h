// The marks a drawing view draws over its drawing: cursors, a rubber box and
// an axis cross. These only hold and check their state; the view draws them
// through its graphic context. Setters return 0 when they stored the value
// and 1 when it was unchanged or refused, unless said otherwise.
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/Color.h"

struct FloatPos {
  float x = 0, y = 0;
};

class CursBase {
 public:
  CursBase() = default;
  virtual ~CursBase() = default;
  // 1 to 3; anything else is refused.
  virtual int eTypeSet(int32_t e);
  virtual int eVisibleSet(int32_t e);
  virtual int ColorSet(const Color& c);
  virtual int SizeSet(uint32_t w);
  virtual int SizeSet2(uint32_t w, uint32_t h);
  // The low 16 bits are kept.
  virtual int WidthSet(uint32_t w);
  virtual int HeightSet(uint32_t h);
  virtual int PositionSet(const Position2& p);
  virtual int hIdSet(int32_t h);
  virtual void Dump(const char* pcTitle) const;

  int32_t eVisible = 0;
  int32_t eType = 1;
  Color sColor{0, 0, 0};
  FloatPos sPosition;
  uint16_t aw2Size[2] = {20, 20};
  int32_t hId = -1;

 protected:
  void DumpLines() const;
};

class CursPick : public CursBase {
 public:
  CursPick() { eType = 2; }
  int eTypeSet(int32_t) override { return 1; }
  void Dump(const char* pcTitle) const override;
  int PickSizeSet(uint32_t w);
  int PickSizeSet2(uint32_t w, uint32_t h);
  int PickWidthSet(uint32_t w);
  int PickHeightSet(uint32_t h);
  int hId2Set(int32_t h);
  int Color2Set(const Color& c);

  uint16_t aw2PickSize[2] = {10, 10};
  Color sColor2{255, 255, 255};
  int32_t hId2 = -1;
};

// The mark options of the 2D and 3D cursors.
struct CursMarkOptions {
  int32_t _eLinesShow = 1;
  int32_t _eMarkKind = 1;
  Color _sColorSquare;
  uint16_t _w2MarkSize = 20;
  Color _sColorPlaneSquare;
  double _dPlaneSquareSize = 0.1;
  Color _sColorDiamond;
  uint16_t _w2Size2 = 10;

  int LinesShowSet(int32_t e);
  int MarkKindSet(int32_t e);
  int ColorSquareSet(const Color& c);
  int MarkSizeSet(uint16_t w);
  int ColorPlaneSquareSet(const Color& c);
  // Negative sizes are refused.
  int PlaneSquareSizeSet(double d);
  int ColorDiamondSet(const Color& c);
  int Size2Set(uint16_t w);
};

class Curs2 : public CursBase, public CursMarkOptions {
 public:
  Curs2();
  void Dump(const char* pcTitle) const override;
  Position3 sPos3Get() const;

  Position2 _sPos2;
  Position3 _sPos3Ref;
  UnitVec3 _sUVec3Hori{1, 0, 0};
  UnitVec3 _UVec3Vert{0, 1, 0};
};

class Curs3 : public CursBase, public CursMarkOptions {
 public:
  Curs3();
  void Dump(const char* pcTitle) const override;
  Position3 sPos3Get() const { return _sPos3; }

  Position3 _sPos3;
  Position3 _sPos3Ray;
  UnitVec3 _sUVec3Hori{1, 0, 0};
  UnitVec3 _UVec3Vert{0, 1, 0};
  UnitVec3 _UVec3Norm{0, 0, 1};
};

class BoxBase {
 public:
  virtual ~BoxBase() = default;
  virtual int iLineTypeSet(int32_t i);
  virtual int eVisibleSet(int32_t e);
  virtual int ColorSet(const Color& c);
  // The corners are ordered: Left gets the minima, Right the maxima.
  virtual int CornersSet(const Position2& a, const Position2& b);
  virtual int hIdSet(int32_t h);
  virtual void Dump(const char* pcTitle) const;

  int32_t eVisible = 0;
  int32_t iLineType = 0;
  Color sColor{0, 0, 0};
  FloatPos sLeft{-1, -1};
  FloatPos sRight{1, 1};
  int32_t hId = -1;
};

class AxisBase {
 public:
  AxisBase();
  virtual ~AxisBase() = default;
  virtual int Option2Set(int32_t i);
  virtual int Option1Set(int32_t i);
  virtual int hIdSet(int32_t h);
  virtual int LabelsSet(char x, char y, char z);
  // Negative values are stored as 0.
  virtual int SizeSet(int32_t w, int32_t h);

  int32_t iOption1 = 0;
  int32_t iOption2 = 1;
  Color asColors[4];
  char acLabels[3] = {'x', 'y', 'z'};
  int32_t aiSize[2] = {0, 0};
  double adValues[2] = {-1.0, -1.0};
  int32_t hId = -1;
};
