// The graphic context of 3D windows: immediate-mode OpenGL for everything
// that is not part of the render scene (wires, markers, texts, rubber bands,
// the cursor, frames), display lists of display objects, selection picking
// and the clip planes; the render scene through a canvas of the render
// library.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "frame/grafic/grafic/GcGrafic.h"

namespace Luminar {
class Canvas;
class Scene;
struct BackGroundEffectPolicy;
}  // namespace Luminar

class Gc3SystemData;

class Gc3Grafic : public GcGrafic {
 public:
  Gc3Grafic(const Luminar::Scene& rScene, GcTarget* pTarget);
  ~Gc3Grafic() override;

  int GcAttach(GcTarget* pTarget) override;
  int GcMakeCurrent() override;
  int GcPixelProjectionSet() override;
  int GcCursorDraw() override;
  void GcFlush() override;
  int GcSwapBuffers() override;
  int GcDrawBufferSet(int eBuffer) override;
  int GcEndPaint() override;
  int GcClear(const Color* pColor) override;
  int GcPixel(int32_t x, int32_t y) override;
  int GcLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  int GcTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) override;
  int GcMarker(int32_t x, int32_t y, int32_t iIndex, int32_t n) override;
  int GcChar(int32_t x, int32_t y, char c) override;
  int GcListObjectBegin(uint64_t iKey, XGrf* pObject, uint32_t wFlags, const Matrix3* pMatrix) override;
  int GcListEnd() override;
  void GcListDelete(uint64_t iKey) override;
  void GcPickBegin(uint32_t* pBuffer, int32_t iSize) override;
  int GcPickEnd() override;
  void GcObjectBegin(XGrf* pObject, uint32_t wKind, uint32_t wCulling) override;
  void GcPrimitiveEnd() override;
  void GcVertex3(double nx, double ny, double nz, double x, double y, double z) override;
  int GcSegment3Raw(double x1, double y1, double z1, double x2, double y2, double z2) override;
  int GcPoint3Raw(double x, double y, double z) override;
  int GcPoint3(const Position3& p) override;
  void GcProjectionLoad() override;
  void GcPixelModeRestore() override;
  int GcLineTo3(const Position3& p) override;
  int GcSegment3(const Position3& p, const Position3& q) override;
  int GcArc3(const Plane3& rPlane, double dRadius, double dStart, double dSweep) override;
  int GcEllipse3(const Plane3& rPlane, double dA, double dB, double dRotation, double dStart, double dSweep) override;
  int GcTriangle3(const Position3& p1, const Position3& p2, const Position3& p3) override;
  int GcFacet3(const Position3* pPoints, const Vector3* pNormals, int32_t iCount, XGrf* pObject) override;
  int GcMaterialSet(const SolidMaterial& rMaterial, double dAlpha) override;
  void GcFrameDraw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t iWidth, uint32_t iColor, int32_t) override;
  int eGcBoxVisible(double x1, double y1, double z1, double x2, double y2, double z2) override;

  // The update rectangle: the box of the two corners clamped into the clip
  // rectangle (the aperture of selection picking).
  int UpdRectSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The window's own background policy for the clears.
  void BgndPolicySet(const Luminar::BackGroundEffectPolicy& rPolicy);
  int GcMarker3(const Position3& p, int32_t iIndex, int32_t n) override;
  int GcMarker3Raster(double x, double y, double z, int32_t iIndex, int32_t n) override;
  int GcChar3(const Position3& p, char c) override;
  int GcChar3Raster(const Position3& p, char c) override;

  // Renders the scene through the canvas (the clip planes passed on).
  bool Render(bool bMakeCurrent);
  // Keeps the canvas when it renders an equal scene, else makes a new one.
  void SceneSet(const Luminar::Scene& rScene);

  // The six process-wide clip-plane slots: 1 registered, 0 when all six are taken.
  static int ClipPlaneRegister(const void* pOwner, const double (&adPlane)[4]);
  static void ClipPlaneUpdate(const void* pOwner, const double (&adPlane)[4]);
  static void ClipPlaneRemove(const void* pOwner);
  static void ClipPlanesReset();
  static bool bAnyClipPlane();

  // The context's own clip planes: a x + b y + c z + d >= 0 is kept while the
  // plane's active flag (none: always) is set. When there are any, they
  // replace the process-wide slots for this context.
  struct ClipPlaneRec {
    double a = 0, b = 0, c = 0, d = 0;
    const uint8_t* pActive = nullptr;
  };
  void ClipPlanesSet(const std::vector<ClipPlaneRec>& vecPlanes) { _vecClipPlanes = vecPlanes; }
  // Whether any clip plane applies to this context.
  bool bClipPlanesInEffect() const { return !_vecClipPlanes.empty() || bAnyClipPlane(); }
  // The equations of the planes in effect.
  std::vector<std::array<double, 4>> vecClipPlanesInEffect() const;

  // The image of a texture source as a textured quadrilateral.
  int GcImage3(const char* pcSource, const Position3& p1, const Position3& p2, const Position3& p3,
               const Position3& p4);
  // A vertex with its texture coordinate (scaled by the texture factors).
  int GcVertex3Tex(double nx, double ny, double nz, double x, double y, double z, double u, double v) override;
  // The OpenGL line stipple of 3D segments (pattern 0: none; software
  // dashing is not applied while one is set).
  void StippleSet(uint16_t w2Pattern, int32_t iFactor) { _w2StipplePattern = w2Pattern, _i4StippleFactor = iFactor; }
  void Dump(const char* pcTitle) const override;
  void TexScaleSet(double dU, double dV) { _dTexScaleU = dU, _dTexScaleV = dV; }

  // Deletes the display lists of an object in every 3D context (called when
  // the display object dies).
  static void ObjectListsForget(uint64_t iKey);

  size_t iListCount() const { return _mapLists.size(); }
  Gc3SystemData* pSys() const;

 private:
  void XorBegin();
  void XorEnd();
  void PrimitiveSwitch(uint32_t wKind);
  void ClipPlanesDisable();
  void ClipPlanesEnable();
  void ListStateReset();
  // Loads the 3D projection when the view changed or pixels are loaded.
  void ProjectionEnsure();
  // The background of a clear: a policy, else the plain colour.
  void BackgroundClear(const Color& rColor);

  int32_t _iXorNesting = 0;
  std::unique_ptr<Luminar::Canvas> _pCanvas;
  std::unordered_map<uint64_t, uint32_t> _mapLists;
  bool _bListRecording = false;
  bool _bNamePushed = false;
  XGrf* _pNamedObject = nullptr;
  int32_t _iCulling = -1;
  double _dTexScaleV = 0, _dTexScaleU = 0;
  std::vector<ClipPlaneRec> _vecClipPlanes;
  uint16_t _w2StipplePattern = 0;
  int32_t _i4StippleFactor = 1;
};
