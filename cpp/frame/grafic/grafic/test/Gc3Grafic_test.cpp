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
#include "frame/grafic/grafic/test/ImageTarget.h"
#include "platform/gdi/Gdi.h"
#include "platform/gl/Wgl.h"
#include "platform/luminar/OpenGL.h"
#include "platform/luminar/Scene.h"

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
