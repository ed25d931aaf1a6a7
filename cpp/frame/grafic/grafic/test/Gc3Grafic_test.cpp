#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frame/grafic/grafic/Gc3Grafic.h"
#include "frame/grafic/grafic/Gc3SystemData.h"
#include "frame/grafic/grafic/GcSettings.h"
#include "frame/grafic/grafic/GcTarget.h"
#include "frame/grafic/grafic/ImageIo.h"
#include "frame/grafic/grafic/TextureRegistry.h"
#include "frame/grafic/grafic/PickUtil.h"
#include "frame/grafic/grafic/XGrf.h"
#include "frame/grafic/grafic/XGrfPoint.h"
#include "kernel/syskernel/arithmetic/Plane3.h"
#include "frame/grafic/grafic/test/ImageTarget.h"
#include "platform/gdi/Gdi.h"
#include "platform/gl/Wgl.h"
#include "platform/luminar/OpenGL.h"
#include "platform/luminar/Scene.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/Logger.h"
#include "tests/support/TestApplic.h"

using namespace platform::gdi;

namespace {

constexpr int W = 64, H = 64;

// A memory target of W by H pixels.
class GlImageTarget : public ImageTarget {
 public:
  GlImageTarget() : ImageTarget(W, H) {}
};

XGrf* Obj(int i) {
  static char ac[4];
  return reinterpret_cast<XGrf*>(&ac[i]);
}

class Gc3GraficTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GcProcessStateReset();
    if (!Luminar::OpenGL::bAvailable()) GTEST_SKIP() << "no OpenGL: " << Luminar::OpenGL::sDisplayInfo();
    g = std::make_unique<Gc3Grafic>(scene, &t);
    ASSERT_NE(g->pSys()->hGLRC(), nullptr);
    g->ViewPortSet(0, 0, W, H);
  }
  void TearDown() override {
    g.reset();
    platform::gl::wglMakeCurrent(nullptr, nullptr);
    GcProcessStateReset();
  }
  // Clears to black and draws a red line on row 10 inside a list of the key.
  int DrawKeyed(uint64_t iKey) {
    g->GcClear(&black);
    g->ColorSet(Color(255, 0, 0));
    const int r = g->GcListObjectBegin(iKey, Obj(0), 3, nullptr);
    if (r == 0) {
      g->GcLine(5, 10, 50, 10);
      g->GcListEnd();
    }
    g->GcFlush();
    return r;
  }

  Luminar::Scene scene;
  GlImageTarget t;
  std::unique_ptr<Gc3Grafic> g;
  const Color black{0, 0, 0};
};

}  // namespace

TEST_F(Gc3GraficTest, SecondListBeginWithTheSameKeyCallsTheList) {
  EXPECT_EQ(DrawKeyed(42), 0);  // recorded and shown at once
  EXPECT_EQ(GetRValue(t.At(20, 10)), 255);
  EXPECT_EQ(g->iListCount(), 1u);
  EXPECT_EQ(DrawKeyed(42), 1);  // the list is called
  EXPECT_EQ(GetRValue(t.At(20, 10)), 255);
  EXPECT_EQ(GetRValue(t.At(20, 30)), 0);
  g->GcListDelete(42);
  EXPECT_EQ(g->iListCount(), 0u);
  EXPECT_EQ(DrawKeyed(42), 0);
  // Key 0 records nothing.
  EXPECT_EQ(DrawKeyed(0), 0);
  EXPECT_EQ(g->iListCount(), 1u);
}

TEST_F(Gc3GraficTest, ListsOfADyingDisplayObjectAreDeleted) {
  {
    XGrf3 obj(Color(0, 0, 0));
    EXPECT_EQ(g->GcListBegin(&obj, 3, nullptr), 0);
    g->GcLine(5, 10, 50, 10);
    g->GcListEnd();
    EXPECT_EQ(g->iListCount(), 1u);
    EXPECT_EQ(g->GcListBegin(&obj, 3, nullptr), 1);
  }
  EXPECT_EQ(g->iListCount(), 0u);
  // A new object never meets the list of a dead one, even at the same address.
  XGrf3 other(Color(0, 0, 0));
  EXPECT_EQ(g->GcListBegin(&other, 3, nullptr), 0);
  g->GcListEnd();
}

TEST_F(Gc3GraficTest, SelectionHitMapsBackToItsDisplayObject) {
  g->ClipRectSet(20, 20, 30, 30);  // the pick aperture
  g->PickModeSet(1);
  GLuint buffer[64] = {};
  g->GcPickBegin(buffer, 64);
  g->GcObjectBegin(Obj(1), GL_TRIANGLES, 16);
  g->GcVertex3(0, 0, 1, 0, 0, 0);
  g->GcVertex3(0, 0, 1, 60, 0, 0);
  g->GcVertex3(0, 0, 1, 0, 60, 0);
  g->GcObjectBegin(Obj(2), GL_TRIANGLES, 16);  // outside the aperture
  g->GcVertex3(0, 0, 1, 50, 50, 0);
  g->GcVertex3(0, 0, 1, 60, 50, 0);
  g->GcVertex3(0, 0, 1, 50, 60, 0);
  g->GcPrimitiveEnd();
  const int hits = g->GcPickEnd();
  ASSERT_EQ(hits, 1);
  ASSERT_EQ(buffer[0], 1u);  // one name
  EXPECT_EQ(pSelectionObject(buffer[3]), Obj(1));
  SelectionNameForget(Obj(1));
  SelectionNameForget(Obj(2));
  EXPECT_EQ(pSelectionObject(buffer[3]), nullptr);
}

TEST_F(Gc3GraficTest, DrawBufferTwoChangesNothing) {
  g->GcDrawBufferSet(1);
  const unsigned before = platform::gl::DrawBufferGet();
  g->GcDrawBufferSet(2);
  EXPECT_EQ(platform::gl::DrawBufferGet(), before);
  g->GcDrawBufferSet(0);
  EXPECT_EQ(platform::gl::DrawBufferGet(), unsigned(GL_FRONT));
}

TEST_F(Gc3GraficTest, XorLineDrawnTwiceRestoresThePixels) {
  g->GcClear(&black);
  g->ColorSet(Color(0, 200, 0));
  g->DrawModeSet(GcGrafic::E_MODE_XOR);
  g->DevLine(5, 20, 50, 20);
  g->GcFlush();
  EXPECT_NE(t.At(20, 20), RGB(0, 0, 0));
  g->DevLine(5, 20, 50, 20);
  g->GcFlush();
  EXPECT_EQ(t.At(20, 20), RGB(0, 0, 0));
}

TEST(Gc3ClipPlaneTest, SeventhClipPlaneIsRefused) {
  GcProcessStateReset();
  const double plane[4] = {0, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Gc3Grafic::ClipPlaneRegister(Obj(i % 4), plane), 1);
  EXPECT_EQ(Gc3Grafic::ClipPlaneRegister(Obj(3), plane), 0);
  EXPECT_TRUE(Gc3Grafic::bAnyClipPlane());
  Gc3Grafic::ClipPlaneRemove(Obj(0));  // frees its two slots
  EXPECT_EQ(Gc3Grafic::ClipPlaneRegister(Obj(3), plane), 1);
  EXPECT_EQ(Gc3Grafic::ClipPlaneRegister(Obj(3), plane), 1);
  EXPECT_EQ(Gc3Grafic::ClipPlaneRegister(Obj(3), plane), 0);
  Gc3Grafic::ClipPlanesReset();
  EXPECT_FALSE(Gc3Grafic::bAnyClipPlane());
}

TEST_F(Gc3GraficTest, ImageGivesOneTexturePerContext) {
  const std::string sDir = ::testing::TempDir() + "grafic_tex_" + std::to_string(::getpid());
  std::filesystem::create_directories(sDir + "/tmp");
  const std::string sPath = sDir + "/wood.png";
  ImageData img;
  img.iWidth = 100, img.iHeight = 60, img.bColor = true;
  img.aPixels.assign(100 * 60 * 3, 200);
  ASSERT_TRUE(ImageWrite(sPath, img));

  TextureRegistry& reg = TextureRegistryGet();
  uint32_t tex = 0;
  double dH = 0, dW = 0;
  ASSERT_TRUE(g->GcMakeCurrent());
  ASSERT_EQ(reg.TextureGet(sPath, tex, dH, dW), 1);
  EXPECT_EQ(dW, 0.78125);
  EXPECT_EQ(dH, 0.9375);
  GLint w = 0, h = 0;
  glBindTexture(GL_TEXTURE_2D, tex);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(reg.iTextureCount(sPath), 1u);
  {
    GlImageTarget t2;
    Gc3Grafic g2(scene, &t2);
    ASSERT_TRUE(g2.GcMakeCurrent());
    uint32_t tex2 = 0;
    ASSERT_EQ(reg.TextureGet(sPath, tex2, dH, dW), 1);
    EXPECT_EQ(reg.iTextureCount(sPath), 2u);
  }
  // The second context is deleted: its texture is dropped with it.
  EXPECT_EQ(reg.iTextureCount(sPath), 1u);
  EXPECT_EQ(reg.TextureGet(sDir + "/missing.png", tex, dH, dW), 0);

  // Registration copies into the temporary directory; names cannot leave it.
  reg.TempDirSet(sDir + "/tmp");
  EXPECT_EQ(reg.ImageRegister(sPath, &scene), 1);
  EXPECT_TRUE(std::filesystem::exists(sDir + "/tmp/wood.png"));
  EXPECT_EQ(reg.ImageRegister(sPath, &scene), 3);
  EXPECT_TRUE(reg.bImageRegistered("wood.png"));
  EXPECT_EQ(reg.ImageRegister(sDir + "/..", &scene), 0);
  reg.ImagesClear(&scene);
  EXPECT_FALSE(reg.bImageRegistered("wood.png"));
  EXPECT_EQ(reg.iTextureCount(sPath), 1u);
  reg.TempDirSet("");
  std::filesystem::remove_all(sDir);
}

TEST_F(Gc3GraficTest, PositionMarkerDrawsItsGlyphAtTheProjectedPoint) {
  g->GcClear(&black);
  g->ColorSet(Color(255, 255, 255));
  XGrfMark mark(Position3(20, 30, 0), Color(255, 255, 255), 5, 1);  // plus
  EXPECT_TRUE(mark.eIsKindOf("XGrfPoint"));
  EXPECT_TRUE(mark.eIsA("XGrfMark"));
  EXPECT_EQ(mark.DrawGc3(*g), 1);
  g->GcFlush();
  EXPECT_NE(t.At(20, 30), RGB(0, 0, 0));
  EXPECT_NE(t.At(23, 30), RGB(0, 0, 0));
  EXPECT_NE(t.At(20, 27), RGB(0, 0, 0));
  EXPECT_EQ(t.At(23, 33), RGB(0, 0, 0));
  XGrfMark none(Position3(40, 40, 0), Color(255, 255, 255), 5, 0);  // magnification 0: nothing
  EXPECT_EQ(none.DrawGc3(*g), 0);
}

namespace {

// A view of 64 x 64 units onto the 64 x 64 pixels, seen from 100 above.
void ViewOf(Gc3Grafic& g, int32_t eMode) {
  CamBase v;
  v.FieldSizeSet(W, H);
  v.ModeSet(eMode);
  g.GcViewSet(v);
}

// Whether a pixel of about the colour (lighting may shade it a little) lies
// within two pixels of (x, y): OpenGL rasterises a point a row or two away
// from the rounding of the device conversion.
bool bNear(ImageTarget& t, int32_t x, int32_t y, COLORREF c) {
  auto close = [](int a, int b) { return std::abs(a - b) < 64; };
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      if (x + dx < 0 || x + dx >= W || y + dy < 0 || y + dy >= H) continue;
      const COLORREF p = t.At(x + dx, y + dy);
      if (close(GetRValue(p), GetRValue(c)) && close(GetGValue(p), GetGValue(c)) && close(GetBValue(p), GetBValue(c)))
        return true;
    }
  return false;
}

}  // namespace

TEST_F(Gc3GraficTest, SegmentsLandWhereTheViewMapsThem) {
  for (int32_t eMode : {CamBase::MODE_PARALLEL, CamBase::MODE_PERSPECTIVE}) {
    ViewOf(*g, eMode);
    g->GcClear(&black);
    g->ColorSet(Color(255, 0, 0));
    EXPECT_EQ(g->Line3(Position3(-16, 8, 0), Position3(16, 8, 20)), 1);
    EXPECT_EQ(g->Line3(Position3(-100, -8, 0), Position3(100, -8, 0)), 1);  // clipped to the window
    g->GcFlush();
    for (const Position3& p : {Position3(-16, 8, 0), Position3(0, 8, 10), Position3(0, -8, 0), Position3(-31, -8, 0)}) {
      const GcPoint d = g->sWorldToDevice3(p);
      EXPECT_TRUE(bNear(t, d.x, d.y, RGB(255, 0, 0))) << eMode << ": " << p.x << "," << p.y << " at " << d.x << ","
                                                      << d.y;
    }
    EXPECT_EQ(t.At(32, 50), RGB(0, 0, 0));
    // Behind the eye nothing is drawn.
    EXPECT_EQ(g->Line3(Position3(-16, 20, 150), Position3(16, 20, 150)), 0);
    g->GcPixelModeRestore();
  }
}

TEST_F(Gc3GraficTest, TrianglesAreFilledAtTheirDepth) {
  ViewOf(*g, CamBase::MODE_PARALLEL);
  const Position3 near[] = {{-20, -20, 10}, {20, -20, 10}, {0, 20, 10}};
  const Position3 far[] = {{-20, -20, -10}, {20, -20, -10}, {0, 20, -10}};
  for (bool bNearFirst : {false, true}) {
    g->GcClear(&black);
    for (int k = 0; k < 2; ++k) {
      const bool bNearNow = (k == 0) == bNearFirst;
      const Position3* p = bNearNow ? near : far;
      g->ColorSet(bNearNow ? Color(255, 0, 0) : Color(0, 255, 0));
      EXPECT_EQ(g->GcTriangle3(p[0], p[1], p[2]), 1);
    }
    g->GcFlush();
    EXPECT_TRUE(bNear(t, 32, 33, RGB(255, 0, 0))) << bNearFirst;
    EXPECT_FALSE(bNear(t, 32, 33, RGB(0, 255, 0))) << bNearFirst;
    EXPECT_EQ(t.At(2, 2), RGB(0, 0, 0));
  }
  // A triangle beside the window is clipped away.
  EXPECT_EQ(g->GcTriangle3(Position3(40, 40, 0), Position3(50, 40, 0), Position3(45, 50, 0)), 0);
}

TEST_F(Gc3GraficTest, ArcsWalkTheirPlane) {
  ViewOf(*g, CamBase::MODE_PARALLEL);
  g->GcClear(&black);
  g->ColorSet(Color(255, 255, 255));
  const Plane3 xy(Position3(0, 0, 0), UnitVec3(0, 0, 1), UnitVec3(1, 0, 0));
  EXPECT_EQ(g->GcArc3(xy, 20, 0, 360), 1);
  EXPECT_EQ(g->GcEllipse3(xy, 10, 5, 0, 0, 180), 1);
  g->GcFlush();
  for (const Position3& p : {Position3(20, 0, 0), Position3(0, 20, 0), Position3(-20, 0, 0), Position3(0, -20, 0),
                             Position3(10, 0, 0), Position3(0, 5, 0), Position3(-10, 0, 0)}) {
    const GcPoint d = g->sWorldToDevice3(p);
    EXPECT_TRUE(bNear(t, d.x, d.y, RGB(255, 255, 255))) << p.x << "," << p.y;
  }
  const GcPoint c = g->sWorldToDevice3(Position3(0, -3, 0));
  EXPECT_EQ(t.At(c.x, c.y), RGB(0, 0, 0));  // the lower half of the ellipse is not swept
}

TEST_F(Gc3GraficTest, FrameIsDrawnInsideTheRectangle) {
  g->GcClear(&black);
  g->GcFrameDraw(0, 0, W, H, 3, RGB(0, 0, 255), 0);
  g->GcFlush();
  // The colour bytes go to OpenGL divided by 256.
  EXPECT_GE(GetBValue(t.At(1, 1)), 254);
  EXPECT_GE(GetBValue(t.At(W - 2, H / 2)), 254);
  EXPECT_GE(GetBValue(t.At(W / 2, H - 2)), 254);
  EXPECT_EQ(t.At(W / 2, H / 2), RGB(0, 0, 0));
  EXPECT_EQ(t.At(4, 4), RGB(0, 0, 0));
}

TEST_F(Gc3GraficTest, ClearAppliesTheBackgroundPolicy) {
  static const auto provider = []() {
    GcSettings s;
    s.iBackgroundSelector = 1;
    s.sBackgroundPolicy.useGradient = true;
    s.sBackgroundPolicy.direction = Luminar::BackGroundEffectPolicy::VerticalDown;
    s.sBackgroundPolicy.first = Luminar::Color{255, 255, 255};
    s.sBackgroundPolicy.second = Luminar::Color{0, 0, 255};
    return s;
  };
  GcSettingsProviderSet(+provider);
  g->GcClear(&black);
  g->GcFlush();
  const COLORREF top = t.At(W / 2, 1), bottom = t.At(W / 2, H - 2);
  EXPECT_NE(top, bottom);
  EXPECT_NE(top, RGB(0, 0, 0));
  // Without the policy of the settings the window's own one applies, and
  // without either the plain colour.
  GcSettingsProviderSet(nullptr);
  Luminar::BackGroundEffectPolicy own;
  own.first = Luminar::Color{0, 128, 0};
  g->BgndPolicySet(own);
  g->GcClear(&black);
  g->GcFlush();
  EXPECT_EQ(GetGValue(t.At(W / 2, H / 2)), 128);
}

TEST_F(Gc3GraficTest, OwnClipPlanesCutDrawingAndReachTheScene) {
  ViewOf(*g, CamBase::MODE_PARALLEL);
  uint8_t bActive = 1;
  g->ClipPlanesSet({{1, 0, 0, 0, &bActive}});  // keeps x >= 0
  EXPECT_TRUE(g->bClipPlanesInEffect());
  g->GcClear(&black);
  g->ColorSet(Color(255, 0, 0));
  g->Line3(Position3(-20, 0, 0), Position3(20, 0, 0));
  g->GcFlush();
  const GcPoint l = g->sWorldToDevice3(Position3(-10, 0, 0)), r = g->sWorldToDevice3(Position3(10, 0, 0));
  EXPECT_FALSE(bNear(t, l.x, l.y, RGB(255, 0, 0)));
  EXPECT_TRUE(bNear(t, r.x, r.y, RGB(255, 0, 0)));
  // The render scene gets the plane with its constant lowered.
  EXPECT_TRUE(g->Render(true));
  ASSERT_EQ(scene.ClipPlanes().size(), 1u);
  EXPECT_EQ(scene.ClipPlanes()[0].a, 1.0);
  EXPECT_NEAR(scene.ClipPlanes()[0].d, -0.01, 1e-12);
  // An inactive plane cuts nothing.
  bActive = 0;
  g->GcViewSet(g->sViewBase());
  g->GcClear(&black);
  g->Line3(Position3(-20, 0, 0), Position3(20, 0, 0));
  g->GcFlush();
  EXPECT_TRUE(bNear(t, l.x, l.y, RGB(255, 0, 0)));
  g->ClipPlanesSet({});
  EXPECT_FALSE(g->bClipPlanesInEffect());
}

TEST_F(Gc3GraficTest, ImageDrawnAsATexturedQuadrilateral) {
  const std::string sDir = ::testing::TempDir() + "grafic_quad_" + std::to_string(::getpid());
  std::filesystem::create_directories(sDir);
  const std::string sPath = sDir + "/green.png";
  ImageData img;
  img.iWidth = 16, img.iHeight = 16, img.bColor = true;
  for (int i = 0; i < 16 * 16; ++i) img.aPixels.insert(img.aPixels.end(), {0, 200, 0});
  ASSERT_TRUE(ImageWrite(sPath, img));
  ViewOf(*g, CamBase::MODE_PARALLEL);
  g->GcClear(&black);
  const Position3 a(-20, -20, 0), b(-20, 20, 0), c(20, 20, 0), d(20, -20, 0);
  EXPECT_EQ(g->GcImage3(sPath.c_str(), a, b, c, d), 1);
  g->GcFlush();
  EXPECT_EQ(t.At(32, 32), RGB(0, 200, 0));
  EXPECT_EQ(t.At(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(g->GcImage3((sDir + "/missing.png").c_str(), a, b, c, d), 0);
  // In pick mode the quadrilateral decides the hit.
  g->ClipRectSet(30, 30, 34, 34);
  g->PickModeSet(1);
  EXPECT_EQ(g->GcImage3(sPath.c_str(), a, b, c, d), 1);
  g->ClipRectSet(0, 0, 3, 3);
  EXPECT_EQ(g->GcImage3(sPath.c_str(), a, b, c, d), 0);
  g->PickModeSet(0);
  std::filesystem::remove_all(sDir);
}

TEST_F(Gc3GraficTest, PickedCharactersAndMarkersGoByTheirDevicePoint) {
  ViewOf(*g, CamBase::MODE_PARALLEL);
  const Position3 p(0, 0, 0);
  const GcPoint d = g->sWorldToDevice3(p);
  const auto blank = t.Pixels();
  g->PickModeSet(1);
  g->ClipRectSet(d.x - 20, d.y - 20, d.x + 20, d.y + 20);
  EXPECT_EQ(g->GcChar3(p, 'A'), 1);
  EXPECT_EQ(g->GcMarker3(p, 0, 1), 1);
  g->ClipRectSet(0, 0, 5, 5);
  EXPECT_EQ(g->GcChar3(p, 'A'), 0);
  EXPECT_EQ(g->GcMarker3(p, 0, 1), 0);
  g->PickModeSet(0);
  g->GcFlush();
  EXPECT_EQ(t.Pixels(), blank);  // picking drew nothing
}

TEST_F(Gc3GraficTest, GridNodesLieInItsPlane) {
  ViewOf(*g, CamBase::MODE_PARALLEL);
  g->GcClear(&black);
  GrfAttrRec rec;
  rec._cColor = Color(255, 255, 255);
  const Plane3 xy(Position3(0, 0, 0), UnitVec3(0, 0, 1), UnitVec3(1, 0, 0));
  XGrf2Grid grid(Position2(0, 0), Vector2(8, 8), 0, Position2(-16, -16), Position2(16, 16), 0, 0, 0, 0, &xy, rec);
  g->ColorSet(Color(255, 255, 255));
  EXPECT_EQ(grid.DrawGc3(*g), 1);
  g->GcFlush();
  for (const Position2& p : {Position2(8, 8), Position2(-16, 0), Position2(16, -8)}) {
    const GcPoint d = g->sWorldToDevice3(Position3(p.x, p.y, 0));
    EXPECT_TRUE(bNear(t, d.x, d.y, RGB(255, 255, 255))) << p.x << "," << p.y;
  }
  const GcPoint off = g->sWorldToDevice3(Position3(4, 4, 0));
  EXPECT_EQ(t.At(off.x, off.y), RGB(0, 0, 0));
  // Nodes 2 pixels apart are too dense: nothing unless coarse grids show.
  XGrf2Grid fine(Position2(0, 0), Vector2(2, 2), 0, Position2(-16, -16), Position2(16, 16), 0, 0, 0, 0, &xy, rec);
  EXPECT_EQ(fine.DrawGc3(*g), 0);
}

class Gc3DriverInfoTest : public kalvtest::KalvTest {};

TEST_F(Gc3DriverInfoTest, OnlyTheFirstContextOfARunWritesIt) {
  GcProcessStateReset();
  if (!Luminar::OpenGL::bAvailable()) GTEST_SKIP() << "no OpenGL";
  Logger::rGetLogger("LogStreams.Event").eSetLevel(LOG_FINE);
  kalvtest::JournalCapture journal;
  LogStreams::pInstance();
  {
    Luminar::Scene scene;
    GlImageTarget t1, t2;
    Gc3Grafic g1(scene, &t1);
    Gc3Grafic g2(scene, &t2);
  }
  platform::gl::wglMakeCurrent(nullptr, nullptr);
  int iVendor = 0, iFrame = 0;
  for (const std::string& s : journal.Lines()) {
    iVendor += s.find("E: VENDOR        :") != std::string::npos;
    iFrame += s.find("GL-Information") != std::string::npos;
  }
  EXPECT_EQ(iVendor, 1);
  EXPECT_EQ(iFrame, 1);
  GcProcessStateReset();
}

TEST_F(Gc3GraficTest, DumpShowsTheViewThenTheBase) {
  ViewOf(*g, CamBase::MODE_PERSPECTIVE);
  const std::string s = kalvtest::DebugPrintCapture([&] { g->Dump("ctx"); });
  const size_t a = s.find("# Gc3Grafic"), b = s.find("_sViewBase.dFieldWidth = '64.000000'"),
               c = s.find("# GcGrafic");
  ASSERT_NE(a, std::string::npos) << s;
  ASSERT_NE(b, std::string::npos) << s;
  ASSERT_NE(c, std::string::npos) << s;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(s.find("ctx"), 0u);
}

namespace {

class RecordingGlTarget : public GlImageTarget {
 public:
  void Invalidate(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool, bool) override {
    vRects.push_back({x1, y1, x2, y2});
  }
  std::vector<std::vector<int32_t>> vRects;
};

}  // namespace

TEST(Gc3RegionTest, CollectedRegionIsRepaintedWhereItShows) {
  GcProcessStateReset();
  if (!Luminar::OpenGL::bAvailable()) GTEST_SKIP() << "no OpenGL";
  Luminar::Scene scene;
  RecordingGlTarget t;
  {
    Gc3Grafic g(scene, &t);
    g.ViewPortSet(0, 0, W, H);
    ViewOf(g, CamBase::MODE_PARALLEL);
    g.GcProjectionLoad();
    // Copy mode draws nothing and only collects what would change.
    g.DrawModeSet(GcGrafic::E_MODE_COPY);
    g.pSys()->_eRegionEmpty = 1;
    g.pSys()->_eRectEmpty = 1;
    g.GcSegment3Raw(-16, -8, 0, 16, 8, 0);
    g.pSys()->RegionInvalidate();
    ASSERT_EQ(t.vRects.size(), 1u);
    const GcPoint a = g.sWorldToDevice3(Position3(-16, 8, 0)), b = g.sWorldToDevice3(Position3(16, -8, 0));
    EXPECT_NEAR(t.vRects[0][0], a.x, 2);
    EXPECT_NEAR(t.vRects[0][1], a.y, 2);
    EXPECT_NEAR(t.vRects[0][2], b.x, 2);
    EXPECT_NEAR(t.vRects[0][3], b.y, 2);
  }
  platform::gl::wglMakeCurrent(nullptr, nullptr);
  GcProcessStateReset();
}
