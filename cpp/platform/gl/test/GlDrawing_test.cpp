// The fixed-function drawing the 3D context relies on, in the layer's
// contexts and drawables: selection picking with display lists, XOR drawing
// and the character lists of wglUseFontBitmaps.
#include <GL/glu.h>

#include <cstring>
#include <string>
#include <vector>

#include "GlTestSupport.h"

using namespace gltest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class GlDrawing : public GlTest {};

// ---- selection picking ----

// Two squares recorded in display lists: A (name 7) at x 10..30 near the
// eye, B (name 9) at x 20..40 behind it; both at y 10..30 of a 50 by 40
// window.
class GlPicking : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    win = std::make_unique<GlImage>(50, 40);
    ASSERT_TRUE(win->MakeCurrent());
    glViewport(0, 0, 50, 40);
    Projection();
    listA = glGenLists(2);
    listB = listA + 1;
    // Recorded and shown at once, as display objects are on first drawing.
    glNewList(listA, GL_COMPILE_AND_EXECUTE);
    Square(10, 30, -0.5);
    glEndList();
    glNewList(listB, GL_COMPILE_AND_EXECUTE);
    Square(20, 40, 0.5);
    glEndList();
  }
  void TearDown() override {
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    win.reset();
    GlTest::TearDown();
  }
  // Pixels from the top-left corner; z −1 near, 1 far.
  static void Projection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 50, 40, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  static void Square(double x1, double x2, double z) {
    glBegin(GL_QUADS);
    glVertex3d(x1, 10, z);
    glVertex3d(x2, 10, z);
    glVertex3d(x2, 30, z);
    glVertex3d(x1, 30, z);
    glEnd();
  }
  // Picks around the window pixel (x, y from the top) with an aperture of
  // 3 by 3 pixels; answers the hit count and the records.
  GLint Pick(int x, int y, std::vector<GLuint>& buf) {
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    glSelectBuffer(GLsizei(buf.size()), buf.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(GLuint(-1));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPickMatrix(x, vp[3] - y, 3, 3, vp);
    glOrtho(0, 50, 40, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadName(7);
    glCallList(listA);
    glLoadName(9);
    glCallList(listB);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return glRenderMode(GL_RENDER);
  }

  std::unique_ptr<GlImage> win;
  GLuint listA = 0, listB = 0;
};

TEST_F(GlPicking, HitsNameTheObjectsUnderTheAperture) {
  struct {
    int x, y;
    std::vector<GLuint> names;
  } cases[] = {
      {12, 20, {7}},
      {35, 20, {9}},
      {25, 20, {7, 9}},
      {5, 5, {}},
      {45, 35, {}},
  };
  for (const auto& c : cases) {
    std::vector<GLuint> buf(64, 0);
    const GLint hits = Pick(c.x, c.y, buf);
    ASSERT_EQ(hits, GLint(c.names.size())) << c.x << "," << c.y;
    // Records: name count, minimum and maximum depth, names.
    size_t at = 0;
    std::vector<GLuint> depth;
    for (GLint i = 0; i < hits; ++i) {
      ASSERT_EQ(buf[at], 1u);
      EXPECT_EQ(buf[at + 3], c.names[size_t(i)]);
      depth.push_back(buf[at + 1]);
      at += 4;
    }
    if (hits == 2) {
      EXPECT_LT(depth[0], depth[1]) << "the nearer square has the smaller depth";
    }
  }
}

TEST_F(GlPicking, AFullBufferGivesANegativeCount) {
  std::vector<GLuint> small(5, 0);
  EXPECT_LT(Pick(25, 20, small), 0);
  std::vector<GLuint> enough(8, 0);
  EXPECT_EQ(Pick(25, 20, enough), 2) << "a larger buffer takes both records";
}

TEST_F(GlPicking, ListsRecordedWhileDrawingShowTheirPixels) {
  SwapBuffers(win->img.dc());
  EXPECT_NE(win->img.At(15, 20), kBlack);
  EXPECT_EQ(win->img.At(5, 5), kBlack);
  wglMakeCurrent(nullptr, nullptr);
}

// ---- XOR drawing ----

TEST_F(GlDrawing, XorDrawnTwiceRestoresThePixels) {
  GlImage win(24, 16);
  ASSERT_TRUE(win.MakeCurrent());
  DrawBuffer(GL_FRONT);
  PixelProjection(24, 16);
  ClearTo(RGB(10, 20, 30));
  Rect(0, 0, 12, 16, RGB(200, 100, 50));
  Rect(6, 4, 18, 12, RGB(0, 255, 128));
  Flush();
  Image before(24, 16);
  BitBlt(before.dc(), 0, 0, 24, 16, win.img.dc(), 0, 0, SRCCOPY);

  const COLORREF pen = RGB(0x5A, 0xC3, 0x0F);
  auto rubberBand = [&] {
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor3ub(GetRValue(pen), GetGValue(pen), GetBValue(pen));
    glBegin(GL_LINE_LOOP);
    glVertex2f(2.5f, 2.5f);
    glVertex2f(20.5f, 2.5f);
    glVertex2f(20.5f, 13.5f);
    glVertex2f(2.5f, 13.5f);
    glEnd();
    Rect(8, 6, 14, 10, pen);
    glPopAttrib();
    Flush();
  };
  rubberBand();
  int changed = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) changed += win.img.At(x, y) != before.At(x, y);
  EXPECT_GT(changed, 40);
  EXPECT_EQ(win.img.At(10, 8), before.At(10, 8) ^ pen) << "XOR of the pen and the pixel";
  rubberBand();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(win.img.At(x, y), before.At(x, y)) << x << "," << y;
  EXPECT_FALSE(glIsEnabled(GL_COLOR_LOGIC_OP));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

// ---- character lists ----

TEST_F(GlDrawing, FontListsDrawCharactersAndAdvanceTheRasterPosition) {
  GlImage win(64, 20);
  ASSERT_TRUE(win.MakeCurrent());
  const GLuint base = glGenLists(96);
  ASSERT_NE(base, 0u);
  ASSERT_TRUE(wglUseFontBitmaps(win.img.dc(), 32, 96, base));
  for (GLuint i = 0; i < 96; ++i) EXPECT_TRUE(glIsList(base + i)) << i;

  DrawBuffer(GL_FRONT);
  PixelProjection(64, 20);
  ClearTo(kWhite);
  glColor3ub(0, 0, 0);
  // As the 3D context writes a character: raster position, list base
  // moved so that the character code picks its list.
  auto advanceOf = [&](const char* text) {
    glRasterPos2i(4, 15);
    glPushAttrib(GL_LIST_BIT);
    glListBase(base - 32);
    glCallLists(GLsizei(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
    GLfloat pos[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    return pos[0] - 4;
  };
  const float one = advanceOf("H");
  EXPECT_GT(one, 0);
  ClearTo(kWhite);
  const float two = advanceOf("HH");
  EXPECT_FLOAT_EQ(two, 2 * one);
  EXPECT_GT(advanceOf(" "), 0) << "a blank moves on too";
  ClearTo(kWhite);
  advanceOf("HH");
  Flush();
  const int inked = 64 * 20 - win.img.Count(kWhite);
  EXPECT_GT(inked, 0) << win.img.Text(kWhite);
  // The characters stand on the base line (window row 15 from the top).
  for (int x = 0; x < 64; ++x)
    for (int y = 16; y < 20; ++y) EXPECT_EQ(win.img.At(x, y), kWhite) << x << "," << y << "\n" << win.img.Text(kWhite);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawing, FontListsCarryTheGlyphsOfTheSelectedFont) {
  GlImage win(48, 28);
  LOGFONTA lf{};
  lf.lfHeight = -16;
  lf.lfWeight = 400;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirectA(&lf);
  ASSERT_NE(font, nullptr);
  HGDIOBJ oldFont = SelectObject(win.img.dc(), font);
  ASSERT_TRUE(win.MakeCurrent());
  const GLuint base = glGenLists(96);
  ASSERT_TRUE(wglUseFontBitmaps(win.img.dc(), 32, 96, base));
  DrawBuffer(GL_FRONT);
  PixelProjection(48, 28);
  for (char c : std::string("gW|Q@j")) {
    SCOPED_TRACE(c);
    ClearTo(kWhite);
    glColor3ub(0, 0, 0);
    glRasterPos2i(10, 18);
    glCallList(base + GLuint(c) - 32);
    Flush();
    // The drawing layer writes the same character at the same base line.
    Image ref(48, 28);
    ref.Fill(kWhite);
    HGDIOBJ refOld = SelectObject(ref.dc(), font);
    SetBkMode(ref.dc(), TRANSPARENT);
    SetTextAlign(ref.dc(), TA_BASELINE | TA_LEFT);
    TextOutA(ref.dc(), 10, 18, &c, 1);
    SelectObject(ref.dc(), refOld);
    ASSERT_GT(ref.Count(kBlack), 0);
    EXPECT_EQ(win.img.Text(kWhite), ref.Text(kWhite));
    // The raster position moves on by the character's advance.
    SIZE sz{0, 0};
    GetTextExtentPoint32A(win.img.dc(), &c, 1, &sz);
    GLfloat pos[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    EXPECT_EQ(pos[0], 10.0f + float(sz.cx));
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
  SelectObject(win.img.dc(), oldFont);
  DeleteObject(font);
}

TEST_F(GlDrawing, FontListsNeedACompatibilityContextAndNoOpenList) {
  GlImage win(8, 8);
  EXPECT_FALSE(wglUseFontBitmaps(win.img.dc(), 32, 96, 1)) << "no current context";
  ASSERT_TRUE(win.MakeCurrent());
  EXPECT_FALSE(wglUseFontBitmaps(win.img.dc(), 200, 96, 1)) << "beyond the 256 characters";
  EXPECT_FALSE(wglUseFontBitmaps(nullptr, 32, 96, 1));
  EXPECT_TRUE(wglUseFontBitmaps(win.img.dc(), 32, 0, 1));
  const GLuint outer = glGenLists(1);
  glNewList(outer, GL_COMPILE);
  EXPECT_FALSE(wglUseFontBitmaps(win.img.dc(), 32, 1, outer + 1)) << "lists do not nest";
  glEndList();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

}  // namespace
