// The graphic context through which display objects draw and drawing windows
// pick: coordinate spaces and their transforms, device rectangles, the 2D
// world window, pens and modes, clipping, curve approximation, software
// dashing, polygon filling, the crosshair cursor, pick mode and paint scope.
// The virtual operations are the device primitives; the base implements them
// as empty operations and the 2D and 3D contexts override what their device
// can do.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/grafic/grafic/Palette.h"
#include "kernel/cadkernel/geometry/CamBase.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/Color.h"
#include "kernel/syskernel/system/Strg.h"

class GcSystemData;
class GcTarget;
class LineStyleData;
class Plane3;
class SolidMaterial;
class XGrf;

struct GcPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct GcSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

class GcGrafic {
 public:
  // Draw modes.
  static constexpr uint32_t E_MODE_COPY = 0;
  static constexpr uint32_t E_MODE_MERGE = 1;
  static constexpr uint32_t E_MODE_XOR = 2;
  static constexpr uint32_t E_MODE_NORMAL = 3;

  // iDimension: 0 for the 2D context, 1 for the 3D context.
  explicit GcGrafic(int32_t iDimension);
  GcGrafic(const GcGrafic&) = delete;
  GcGrafic& operator=(const GcGrafic&) = delete;
  virtual ~GcGrafic();

  // ---- device primitives (base: nothing, result 0) ----
  // Adopts a view: the projection is reloaded and the clip-space matrices
  // recomputed before the next 3D operation.
  virtual int GcViewSet(const CamBase& rView);
  virtual void GcProjectionLoad() {}
  virtual void GcPixelModeRestore() {}
  virtual int GcLineTo3(const Position3&) { return 0; }
  virtual int GcSegment3(const Position3&, const Position3&) { return 0; }
  virtual int GcArc3(const Plane3&, double /*radius*/, double /*start*/, double /*sweep*/) { return 0; }
  virtual int GcEllipse3(const Plane3&, double /*a*/, double /*b*/, double /*rotation*/, double /*start*/,
                         double /*sweep*/) {
    return 0;
  }
  virtual int GcTriangle3(const Position3&, const Position3&, const Position3&) { return 0; }
  virtual int GcFacet3(const Position3* /*points*/, const Vector3* /*normals*/, int32_t /*count*/, XGrf* /*object*/) {
    return 0;
  }
  virtual int GcMaterialSet(const SolidMaterial&, double /*alpha*/) { return 0; }
  // Outcode of a clip-space point: 1 x low, 2 x high, 4 y low, 8 y high,
  // 0x10 z near, 0x20 z far.
  virtual uint8_t eGcOutcode3(const Position3& c) const;
  virtual int eGcBoxVisible(double, double, double, double, double, double) { return 0; }
  virtual int GcCursorDraw() { return 0; }
  virtual void GcFlush() {}
  virtual void GcFrameDraw(int32_t, int32_t, int32_t, int32_t, int32_t /*width*/, uint32_t /*colour*/, int32_t) {}
  virtual int GcClipModeChanged(int /*eClipOn*/) { return 0; }
  virtual int GcClipRectChanged() { return 0; }
  virtual int GcDrawBufferSet(int /*eBuffer*/) { return 0; }
  virtual int GcText(int32_t, int32_t, const char*, uint32_t /*output flags*/, uint32_t /*alignment*/) { return 0; }
  virtual int GcTextSpaced(int32_t, int32_t, const char*, uint32_t, uint32_t, const int32_t* /*advances*/,
                           int32_t /*advance count*/) {
    return 0;
  }
  virtual int GcTextExtent(const char*, GcSize&) { return 0; }
  // Texts of UTF-8 characters, written as wide characters.
  virtual int GcTextWide(int32_t, int32_t, const char*, uint32_t, uint32_t, const int32_t* /*advances*/,
                         int32_t /*advance count*/) {
    return 0;
  }
  virtual int GcTextExtentWide(const char*, GcSize&) { return 0; }
  virtual int GcChar(int32_t, int32_t, char) { return 0; }
  virtual int GcMarker(int32_t, int32_t, int32_t /*index*/, int32_t /*magnification*/) { return 0; }
  virtual int GcSwapBuffers() { return 0; }
  virtual int GcPaletteSet(const Palette&) { return 0; }
  virtual int GcFontSelect(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
  virtual int GcAttach(GcTarget*) { return 0; }
  virtual int GcPixelProjectionSet() { return 0; }
  virtual int GcEndPaint() { return 0; }
  virtual int GcClear(const Color*) { return 0; }
  virtual int GcPixel(int32_t, int32_t) { return 0; }
  virtual int GcLine(int32_t, int32_t, int32_t, int32_t) { return 0; }
  virtual int GcTriangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
  virtual int GcCircleArc(int32_t, int32_t, int32_t, double, double, int /*filled*/) { return 0; }
  virtual int GcEllipseArc(int32_t, int32_t, int32_t, int32_t, double, double, int /*filled*/) { return 0; }
  virtual int GcPolyline(const GcPoint*, int32_t) { return 0; }
  virtual int GcPolygon(const GcPoint*, int32_t) { return 0; }
  virtual void* GcFillPatternSelect(int32_t) { return nullptr; }
  virtual void GcFillPatternRestore(void*) {}
  virtual void Dump(const char* pcTitle) const;
  virtual void DumpSystemData() const;
  // 3D: display lists keyed by a 64-bit object serial (never an address);
  // 1 when the recorded list was called, 0 when the caller draws.
  virtual int GcListObjectBegin(uint64_t /*key*/, XGrf* /*object*/, uint32_t /*flags*/, const Matrix3* /*matrix*/) {
    return 0;
  }
  virtual int GcListEnd() { return 0; }
  // The display list of a display object, keyed by its serial.
  int GcListBegin(XGrf* pObject, uint32_t wFlags, const Matrix3* pMatrix);
  virtual void GcListDelete(uint64_t /*key*/) {}
  virtual int GcMakeCurrent() { return 0; }
  virtual void GcPickBegin(uint32_t* /*buffer*/, int32_t /*size*/) {}
  virtual int GcPickEnd() { return 0; }
  virtual void GcObjectBegin(XGrf* /*object*/, uint32_t /*primitive kind*/, uint32_t /*culling*/) {}
  virtual void GcPrimitiveEnd() {}
  virtual void GcVertex3(double, double, double, double, double, double) {}
  virtual int GcVertex3Tex(double, double, double, double, double, double, double /*u*/, double /*v*/) { return 0; }
  virtual int GcSegment3Raw(double, double, double, double, double, double) { return 0; }
  virtual int GcPoint3Raw(double, double, double) { return 0; }
  // 3D: one point (the 3D contexts draw it in the current transformation).
  virtual int GcPoint3(const Position3&) { return 0; }
  // 3D: a point marker of fixed screen size at a projected position.
  virtual int GcMarker3(const Position3&, int32_t /*index*/, int32_t /*magnification*/) { return 0; }
  virtual int GcMarker3Raster(double, double, double, int32_t /*index*/, int32_t /*magnification*/) { return 0; }
  virtual int GcChar3(const Position3&, char) { return 0; }
  virtual int GcChar3Raster(const Position3&, char) { return 0; }

  // ---- rectangles and windows ----
  int ViewPortSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  int DrawRectSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  int ClipRectSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  int Window2Set(double x1, double y1, double x2, double y2);
  int Window3Set(double x1, double y1, double x2, double y2);

  // ---- modes and pens (0 done or unchanged, 1 refused) ----
  int DrawModeSet(uint32_t eMode);
  int LineStyleSet(uint16_t w2Index);
  int LineStyleDataSet(LineStyleData* pData);
  int LineWidthSet(uint16_t w2Index);
  int FillPatternSet(int32_t iIndex);
  int ColorSet(const Color& c);
  int ColorModeSet(int32_t eMode);
  int FontSet(const char* pcFace, int32_t iHeight, int32_t iWidth, int32_t iWeight, int32_t iAngle, int32_t iFlags);
  int PickModeSet(int eOn);
  int NoClipSet(int eOn);
  int NoClip3Set(int eOn);
  int SpareFlagSet(int eOn);
  int BackBufferBegin();
  int BackBufferEnd();
  int BgColorSet(const Color& c);
  int CursorColorSet(const Color& c);
  int CursorCrossColorSet(const Color& c);
  int CursorBoxColorSet(const Color& c);

  // ---- services ----
  int ClearWindow();
  // The raster-drawing service of the images: started once for the process
  // (its token kept) and stopped when it was started. Our drawing layer needs
  // no start-up of its own, so the token only records the state.
  static void GdiPlusStart();
  static void GdiPlusStop();
  static bool bGdiPlusStarted();
  // Erases the four strips of a frame drawn by GcFrameDraw (top, left, bottom,
  // right): invalidated with erase and repainted at once.
  void FrameErase(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t iWidth);
  // Forwarders of the vertex-stream operations (result 0).
  int ObjectBeginOf(XGrf* pObject, uint32_t wKind, uint32_t wCulling);
  int PrimitiveEndOf();
  int Vertex3Of(double nx, double ny, double nz, double x, double y, double z);
  int Vertex3TexOf(double nx, double ny, double nz, double x, double y, double z, double u, double v);
  void FillPatternRestoreOf(void* pPrevious) { GcFillPatternRestore(pPrevious); }
  int SwapIfDoubleBuffered();
  int Text2Plain(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign);
  int TextExtentOf(const char* pcText, GcSize& rSize);
  int TextExtentWideOf(const char* pcText, GcSize& rSize);
  int Text2Wide(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign, const int32_t* piAdvances,
                int32_t iAdvanceCount);

  // ---- cursor ----
  int CursorMove(int32_t x, int32_t y);
  int CursorHide();
  int CursorShapeSet(int32_t eShape);

  // ---- paint scope ----
  void PaintBegin();
  class PaintScope {
   public:
    explicit PaintScope(GcGrafic& g) : _g(g) { _g.PaintBegin(); }
    ~PaintScope() { _g.GcEndPaint(); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

   private:
    GcGrafic& _g;
  };

  // ---- device primitives, clipped (1: drawn, or a hit in pick mode) ----
  int DevMoveTo(int32_t x, int32_t y);
  int DevLineTo(int32_t x, int32_t y);
  int DevLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  int DevPixel(int32_t x, int32_t y);
  int DevMarker(int32_t x, int32_t y, int32_t iIndex, int32_t n);
  int CharClipped(int32_t x, int32_t y, char c);
  int DevTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int eFilled);
  int DevRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int eFilled);
  // The outline of a ring is closed inside; the caller passes count points.
  int DevPolygon(const GcPoint* pPoints, int32_t iCount, int eFilled);
  int EllipseClipped(int32_t x, int32_t y, int32_t rx, int32_t ry, double dStart, double dEnd, int eFilled);

  // ---- 2D world primitives ----
  int MoveTo2(const Position2& p);
  int LineTo2(const Position2& p);
  int Line2(const Position2& p1, const Position2& p2);
  int Pixel2(const Position2& p);
  int Marker2(const Position2& p, int32_t iIndex, int32_t n);
  int Arc2(const Position2& c, double dRadius, double dStart, double dSweep);
  int Ellipse2(const Position2& c, double dA, double dB, double dRotation, double dStart, double dSweep);
  // 0 and the two visible end points, 1 when nothing of the line is visible.
  int Straight2Clip(const Position2& p1, const Position2& p2, Position2& rOut1, Position2& rOut2) const;
  int Triangle2(const Position2& p1, const Position2& p2, const Position2& p3);
  int Polygon2(const Position2* pPoints, int32_t iCount, int32_t iFlags);
  int Text2(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign, const int32_t* piAdvances,
            int32_t iAdvanceCount);

  // ---- conversions ----
  // 3D world primitives.
  int MoveTo3(const Position3& p);
  int Line3(const Position3& p1, const Position3& p2);
  int Segment3Clipped(const Position3& p1, const Position3& p2);
  int Polygon3(const Position3* pPoints, int32_t iCount, int32_t iFlags, const Vector3* pNormal);
  int eBoxVisible3(const Position3& p1, const Position3& p2);
  const Position3& sPos3CurGet() const { return _sPos3Cur; }
  const CamBase& sViewBase() const { return _sViewBase; }
  int ViewFieldSizeSet(double dWidth, double dHeight);

  // 3D conversions; the clip-space matrices are recomputed when stale.
  void MatricesUpdate();
  const Matrix3& sMat3World2Clip() { MatricesUpdate(); return _sMat3World2Clip; }
  const Matrix3& sMat3Clip2World() { MatricesUpdate(); return _sMat3Clip2World; }
  int eParallel() { MatricesUpdate(); return _eParallel; }
  // The clip-space image of a world point.
  Position3 sToClip(const Position3& p);
  Position2 sWorldToWindow3(const Position3& p) const;
  GcPoint sWindowToDevice3(const Position2& p) const;
  GcPoint sWorldToDevice3(const Position3& p) const { return sWindowToDevice3(sWorldToWindow3(p)); }
  Position3 sDeviceToWorld3(int32_t x, int32_t y) const;
  int32_t iWorldToPixels3(double dLength) const;
  double dPixelsToWorld3(double dPixels) const;

  GcPoint sWorldToDevice2(const Position2& p) const;
  Position2 sDeviceToWorld2(int32_t x, int32_t y) const;
  int32_t iWorldToPixels2(double dLength) const;
  double dPixelsToWorld2(double dPixels) const;

  // ---- accessors ----
  GcSystemData* pSystemData() const { return _pSystemData; }
  uint32_t eDrawMode() const { return _eDrawMode; }
  int ePickMode() const { return _ePickMode; }
  const Color& sColor() const { return _sColor; }
  const Color& sColorBg() const { return _sColorBg; }
  uint16_t w2LineStyle() const { return _w2LineStyle; }
  uint16_t w2LineStyleCount() const { return _w2LineStyleCount; }
  uint16_t w2LineWidth() const { return _w2LineWidth; }
  int32_t iFillPattern() const { return _iFillPattern; }
  LineStyleData* pLineStyleData() const { return _pLineStyleData; }
  Palette& rPalette() { return _sPalette; }
  const Position2& sPos2Cur() const { return _sPos2Cur; }
  GcPoint sDevCur() const { return {_i4XCur, _i4YCur}; }
  void ClipRectGet(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    x1 = _i4XClipMin, y1 = _i4YClipMin, x2 = _i4XClipMax, y2 = _i4YClipMax;
  }
  void DrawRectGet(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    x1 = _i4XDrawMin, y1 = _i4YDrawMin, x2 = _i4XDrawMax, y2 = _i4YDrawMax;
  }
  void Window3Get(double& x1, double& y1, double& x2, double& y2) const {
    x1 = _dXWin3Min, y1 = _dYWin3Min, x2 = _dXWin3Max, y2 = _dYWin3Max;
  }
  void Clip2Get(double& x1, double& y1, double& x2, double& y2) const {
    x1 = _dXClip2Min, y1 = _dYClip2Min, x2 = _dXClip2Max, y2 = _dYClip2Max;
  }
  int eOutlineOnly() const { return _eOutlineOnly; }
  void OutlineOnlySet(int eOn) { _eOutlineOnly = eOn; }
  int eBackBuffer() const { return _eBackBuffer; }
  int32_t eCursorVisible() const { return _eCursorVisible; }
  int32_t eColorMode() const { return _eColorMode; }

  // The marker glyphs: nine 8 x 8 one-bit glyphs, bit 0 the leftmost pixel.
  static const uint8_t A_MARKER_GLYPHS[9][8];

 protected:
  // The crosshair of both contexts, drawn in XOR (drawing it twice erases it).
  void CrosshairDraw();
  // Applies the colour through the colour mode and hands it to the system data.
  void ColorApply();
  // The pen mode to apply: 3 while drawing into the back buffer.
  uint32_t eAppliedMode() const { return _eBackBuffer ? E_MODE_NORMAL : _eDrawMode; }
  bool bFinePlot() const;

  // Dashed or solid world segment between two clipped points.
  int WorldSegmentDraw(const Position2& p1, const Position2& p2);
  // Advances the dash pattern over a length that is not drawn.
  void PatternSkip(double dLength);
  int ArcPolyline(const Position2& c, double dRadius, double dStart, double dEnd, int32_t iSegments, bool bMove);

  // Clip-space clipping of world points: a segment by Cohen-Sutherland with
  // the outcodes of eGcOutcode3 or by Liang-Barsky against the slabs (both
  // give the visible part back in world coordinates, false when nothing is
  // visible); a triangle by Sutherland-Hodgman against the six planes into
  // at most 16 vertices.
  bool Clip3CohenSutherland(Position3& p1, Position3& p2);
  bool Clip3LiangBarsky(Position3& p1, Position3& p2);
  bool Clip3Triangle(const Position3& p1, const Position3& p2, const Position3& p3, std::vector<Position3>& rOut);

  GcSystemData* _pSystemData = nullptr;
  int _eViewUpdate = 1;
  int _eMatricesDirty = 1;
  int _ePixelModeLost = 0;
  uint32_t _eDrawMode = E_MODE_NORMAL;
  int32_t _i4XScreenMin = 0, _i4YScreenMin = 0, _i4XScreenMax = 0, _i4YScreenMax = 0;
  int32_t _i4XViewMin = 1, _i4YViewMin = 1, _i4XViewMax = 0, _i4YViewMax = 0;
  int32_t _i4XDrawMin = 0, _i4YDrawMin = 0, _i4XDrawMax = 1, _i4YDrawMax = 1;
  int32_t _i4XClipMin = 0, _i4YClipMin = 0, _i4XClipMax = 1, _i4YClipMax = 1;
  int32_t _i4XUpdMin = 0, _i4YUpdMin = 0, _i4XUpdMax = 1, _i4YUpdMax = 1;
  int32_t _i4XCur = 0, _i4YCur = 0;
  int32_t _i4CharAdvance = 0, _i4CharAdvanceY = 0;
  int32_t _i4CharWidth = 8, _i4CharHeight = 8;
  int _ePickMode = 0;
  int _eNoClip = 0;
  int _eOutlineOnly = 0;
  uint16_t _w2LineWidth = 0, _w2LineWidthCount = 255;
  uint16_t _w2LineStyle = 0, _w2LineStyleCount = 5;
  int32_t _iFillPattern = 0, _iFillPatternCount = 16;
  Color _sColorBg{0, 0, 0}, _sColorBgNew{0, 0, 0}, _sColor{255, 255, 255};
  int32_t _eColorMode = 0;
  int _eBackBuffer = 0;
  int _eDoubleBuffered = 0;
  int32_t _i4CursorX = 0, _i4CursorY = 0;
  Color _sColorCursor, _sColorCursorCross, _sColorCursorBox, _sColorCursorTicks;
  uint16_t _w2CursorCross = 40, _w2CursorBox = 20, _w2CursorTickLength = 20, _w2CursorTickGap = 10;
  int32_t _eCursorShape = 0, _eCursorVisible = 0;
  Palette _sPalette;
  Strg _sFontName;
  int32_t _i4FontHeight = 0, _i4FontWidth = 0, _i4FontWeight = 0, _i4FontAngle = 0, _i4FontFlags = 0;
  double _dXWin2Min = 0, _dYWin2Min = 0, _dXWin2Max = 0, _dYWin2Max = 0, _dXWin2Size = 0, _dYWin2Size = 0;
  double _dXClip2Min = 0, _dYClip2Min = 0, _dXClip2Max = 0, _dYClip2Max = 0;
  Position2 _sPos2Cur;
  int _eNoClip2 = 0;
  LineStyleData* _pLineStyleData = nullptr;
  int32_t _iDimension = 0;
  CamBase _sViewBase;
  Position3 _sPos3Cur;
  Matrix3 _sMat3World2Clip, _sMat3Clip2World;
  int _eSpareFlag = 0, _eNoClip3 = 0;
  int _eParallel = 1;
  double _dClip3ZMin = 0.0, _dClip3ZMax = 1.0;
  double _dXWin3Min = -1.0, _dYWin3Min = -1.0, _dXWin3Max = 1.0, _dYWin3Max = 1.0, _dXWin3Size = 2.0,
         _dYWin3Size = 2.0;
};
