// The graphic context of 3D windows: immediate-mode OpenGL for everything
// that is not part of the render scene (wires, markers, texts, rubber bands,
// the cursor, frames), display lists of display objects, selection picking
// and the clip planes; the render scene through a canvas of the render
// library.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "frame/grafic/grafic/GcGrafic.h"

namespace Luminar {
class Canvas;
class Scene;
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
  int GcPoint3(const Position3& p) override { return GcPoint3Raw(p.x, p.y, p.z); }
  int GcMarker3(const Position3& p, int32_t iIndex, int32_t n) override;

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

  int32_t _iXorNesting = 0;
  std::unique_ptr<Luminar::Canvas> _pCanvas;
  std::unordered_map<uint64_t, uint32_t> _mapLists;
  bool _bListRecording = false;
  bool _bNamePushed = false;
  XGrf* _pNamedObject = nullptr;
  int32_t _iCulling = -1;
};
