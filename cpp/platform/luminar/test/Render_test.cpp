// Rendering scenes into drawables of the OpenGL layer, read back by pixels:
// coloured triangles with depth, the shown set, clip planes, transparency,
// lighting and the state that Render leaves behind.
#include "LuminarTestSupport.h"

using namespace lumtest;
using Luminar::Canvas;
using Luminar::Color;
using Luminar::Handle;
using Luminar::Scene;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr Color kRed{220, 20, 20};
constexpr Color kGreen{20, 200, 40};
constexpr Color kBlue{30, 40, 210};

class LuminarRender : public LuminarGlTest {
 protected:
  Handle Show(const Luminar::MeshData& m) {
    Handle h = scene.CreateMeshEntity(m);
    EXPECT_TRUE(scene.Add(h));
    return h;
  }
  // Clears to white, renders the scene and presents the frame.
  void Frame() {
    ClearTo(kWhite);
    ASSERT_TRUE(canvas.Render());
    Present();
  }
  Scene scene;
  Canvas canvas{scene};
};

// Three triangles: red by vertex colours on the left; green by its material
// on the right; blue overlapping the green one, nearer, then farther.
TEST_F(LuminarRender, ColouredTrianglesLandOnTheirPixels) {
  Show(Triangle(2, 2, 28, 2, 2, 40, 0, kRed, true));
  Show(Triangle(34, 2, 62, 2, 62, 40, 0, kGreen, false));
  Handle blue = Show(Rect(48, 20, 60, 30, 1, kBlue));
  Frame();
  EXPECT_EQ(img->At(8, 8), Ref(kRed)) << Str(img->At(8, 8));
  EXPECT_EQ(img->At(40, 4), Ref(kGreen)) << Str(img->At(40, 4));
  EXPECT_EQ(img->At(54, 25), Ref(kBlue)) << "the nearer rectangle covers the triangle";
  EXPECT_EQ(img->At(30, 45), kWhite) << "nothing drawn below the triangles";
  EXPECT_EQ(img->At(20, 30), kWhite) << "outside the red triangle's hypotenuse";

  // Farther than the green triangle: hidden by it where they overlap.
  scene.Destroy(blue);
  Show(Rect(48, 20, 60, 30, -1, kBlue));
  Frame();
  EXPECT_EQ(img->At(54, 25), Ref(kGreen)) << img->Text(Ref(kGreen));
  EXPECT_EQ(img->At(50, 28), Ref(kBlue)) << "below the triangle's diagonal the rectangle shows";
}

TEST_F(LuminarRender, OnlyShownEntitiesAreDrawn) {
  Handle a = Show(Rect(0, 0, 32, 48, 0, kRed));
  Handle b = Show(Rect(32, 0, 64, 48, 0, kBlue));
  Handle c = scene.CreateMeshEntity(Rect(0, 0, 64, 10, 2, kGreen));  // never added
  ASSERT_FALSE(c.is_null());
  scene.Remove(a);
  Frame();
  EXPECT_EQ(img->Count(Ref(kRed)), 0);
  EXPECT_EQ(img->Count(Ref(kGreen)), 0);
  EXPECT_EQ(img->Count(Ref(kBlue)), 32 * 48);
  scene.Add(a);
  scene.Destroy(b);
  Frame();
  EXPECT_EQ(img->Count(Ref(kRed)), 32 * 48);
  EXPECT_EQ(img->Count(Ref(kBlue)), 0);
  // A change made through another copy of the scene reaches the canvas.
  Scene copy = scene;
  copy.Clear();
  Frame();
  EXPECT_EQ(img->Count(kWhite), W * H);
}

// Clip planes in world coordinates: x ≥ 24 keeps the right part, y ≤ 20
// (−y + 20 ≥ 0) the upper part; an inactive plane cuts nothing.
TEST_F(LuminarRender, ClipPlanesCutWhatTheyShould) {
  Show(Rect(0, 0, 64, 48, 0, kBlue));
  struct Case {
    const char* what;
    std::vector<Luminar::ClipPlane> planes;
    int expectedBlue;
    int blueLeftOf;  // first column kept (0: all)
    int blueBelow;   // last row kept + 1 (H: all)
  } cases[] = {
      {"no plane", {}, W * H, 0, H},
      {"x >= 24", {{1, 0, 0, -24, true}}, (W - 24) * H, 24, H},
      {"inactive", {{1, 0, 0, -24, false}}, W * H, 0, H},
      {"x >= 24 and y <= 20", {{1, 0, 0, -24, true}, {0, -1, 0, 20, true}}, (W - 24) * 20, 24, 20},
      {"second of two only", {{1, 0, 0, -24, false}, {0, -1, 0, 20, true}}, W * 20, 0, 20},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(scene.UpdateClipPlanes(c.planes, {}));
    Frame();
    EXPECT_EQ(img->Count(Ref(kBlue)), c.expectedBlue) << c.what << "\n" << img->Text(kWhite);
    if (c.blueLeftOf > 0) {
      EXPECT_EQ(img->At(c.blueLeftOf - 1, 5), kWhite) << c.what;
    }
    EXPECT_EQ(img->At(c.blueLeftOf, 5), Ref(kBlue)) << c.what;
    if (c.blueBelow < H) {
      EXPECT_EQ(img->At(40, c.blueBelow), kWhite) << c.what;
    }
  }
}

TEST_F(LuminarRender, ClipPlanesFollowTheModelViewMatrix) {
  Show(Rect(0, 0, 64, 48, 0, kBlue));
  ASSERT_TRUE(scene.UpdateClipPlanes({{1, 0, 0, -24, true}}, {}));
  // The world moved 16 pixels to the right: the cut moves with it.
  glTranslated(16, 0, 0);
  Frame();
  EXPECT_EQ(img->At(39, 5), kWhite);
  EXPECT_EQ(img->At(40, 5), Ref(kBlue));
}

TEST_F(LuminarRender, TransparentEntitiesBlendOverOpaqueOnes) {
  Luminar::MeshData glass = Rect(0, 0, 32, 48, 1, {0, 0, 255});
  glass.material.transparency = 0.5f;
  Show(glass);  // nearer, and made before the opaque one
  Show(Rect(0, 0, 64, 48, 0, {255, 0, 0}));
  Frame();
  const COLORREF mixed = img->At(10, 10);
  EXPECT_TRUE(Near(mixed, RGB(128, 0, 128), 2)) << Str(mixed);
  EXPECT_EQ(img->At(50, 10), RGB(255, 0, 0));
}

// The head light of the light model shines along the eye's view: a face
// turned to it is lit by its diffuse colour, one turned away only by the
// ambient light; without any light the material colour shows unlit.
TEST_F(LuminarRender, TheHeadLightLightsFacesTurnedToIt) {
  auto face = [](float x1, float x2, float nz) {
    Luminar::MeshData m = Rect(x1, 0, x2, 48, 0, {200, 0, 0});
    m.normals = {0, 0, nz, 0, 0, nz, 0, 0, nz, 0, 0, nz};
    return m;
  };
  Show(face(0, 32, 1));
  Show(face(32, 64, -1));
  Luminar::LightModel model;  // ambient (30, 30, 30), head light on, from (0, 0, 1)
  Luminar::OpenGL::SetLightModel(model);
  Luminar::OpenGL::SetLights({}, 1);
  Luminar::OpenGL::SetLights({}, 2);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "lighting stays the caller's";
  Frame();
  // 200 · (1 + 30/255) for the lit face, 200 · 30/255 for the other.
  EXPECT_TRUE(Near(img->At(10, 10), RGB(224, 0, 0), 3)) << Str(img->At(10, 10));
  EXPECT_TRUE(Near(img->At(50, 10), RGB(24, 0, 0), 3)) << Str(img->At(50, 10));

  // Vertex colours take the place of the material's colour under the light.
  Luminar::MeshData coloured = face(0, 16, 1);
  for (int i = 0; i < 4; ++i) coloured.colors.insert(coloured.colors.end(), {0, 0, 200, 255});
  for (size_t i = 2; i < coloured.positions.size(); i += 3) coloured.positions[i] = 1;  // before the red face
  Show(coloured);
  Frame();
  EXPECT_TRUE(Near(img->At(5, 10), RGB(0, 0, 224), 3)) << Str(img->At(5, 10));

  model.headLight = false;
  Luminar::OpenGL::SetLightModel(model);
  Luminar::OpenGL::SetLights({}, 1);
  Frame();
  EXPECT_EQ(img->At(5, 10), RGB(0, 0, 200));
  EXPECT_EQ(img->At(20, 10), RGB(200, 0, 0));
  EXPECT_EQ(img->At(50, 10), RGB(200, 0, 0));
}

// A world light is loaded in the second pass, after the view matrix, and
// stays fixed to the world when the view turns; a camera light, loaded in
// the first pass, turns with the eye.
TEST_F(LuminarRender, WorldLightsTurnWithTheWorldCameraLightsWithTheEye) {
  Luminar::MeshData m = Rect(0, 0, 64, 48, 0, {0, 200, 0});
  m.normals.assign(12, 0.0f);
  for (int i = 0; i < 4; ++i) m.normals[size_t(3 * i + 2)] = 1;
  Show(m);
  Luminar::LightModel model;
  model.ambient = {0, 0, 0};
  model.headLight = false;
  Luminar::OpenGL::SetLightModel(model);
  Luminar::OpenGLLight light;  // from +z, onto the face's side
  light.active = true;
  light.specular = {0, 0, 0};
  auto frame = [&](bool camera, bool turned) {
    light.cameraLight = camera;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Luminar::OpenGL::SetLights({light}, 1);
    if (turned) {
      // The world half a turn about the vertical through the middle: the
      // face now looks away from the eye.
      glTranslated(32, 0, 0);
      glRotated(180, 0, 1, 0);
      glTranslated(-32, 0, 0);
    }
    Luminar::OpenGL::SetLights({light}, 2);
    Frame();
    return img->At(20, 20);
  };
  const COLORREF lit = RGB(0, 200, 0), dark = RGB(0, 0, 0);
  EXPECT_TRUE(Near(frame(false, false), lit, 3)) << Str(img->At(20, 20));
  EXPECT_TRUE(Near(frame(false, true), lit, 3)) << Str(img->At(20, 20));
  EXPECT_TRUE(Near(frame(true, false), lit, 3)) << Str(img->At(20, 20));
  EXPECT_TRUE(Near(frame(true, true), dark, 3)) << Str(img->At(20, 20));
}

// Render changes nothing of the caller's state.
TEST_F(LuminarRender, StateIsRestored) {
  Luminar::MeshData lit = Rect(0, 0, 64, 48, 0, kRed);
  lit.normals.assign(12, 0.0f);
  Show(lit);
  Luminar::MeshData glass = Rect(0, 0, 10, 10, 1, kBlue);
  glass.material.transparency = 0.3f;
  Show(glass);
  Show(Triangle(0, 0, 10, 0, 0, 10, 2, kGreen, true));
  ASSERT_TRUE(scene.UpdateClipPlanes({{1, 0, 0, -4, true}}, {}));
  Luminar::OpenGL::SetLightModel({});
  Luminar::OpenGL::SetLights({}, 1);

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
  GLuint mine = 0;
  glGenBuffers(1, &mine);
  glBindBuffer(GL_ARRAY_BUFFER, mine);
  glEnable(GL_CLIP_PLANE3);
  const GLdouble eq3[4] = {0, 0, 1, 5};
  glClipPlane(GL_CLIP_PLANE3, eq3);

  auto snapshot = [] {
    std::vector<double> s;
    for (GLenum cap : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_BLEND, GL_COLOR_MATERIAL, GL_CLIP_PLANE0,
                       GL_CLIP_PLANE3, GL_NORMALIZE, GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY})
      s.push_back(glIsEnabled(cap));
    GLint i[6];
    glGetIntegerv(GL_POLYGON_MODE, i);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, i + 2);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, i + 3);
    glGetIntegerv(GL_DEPTH_WRITEMASK, i + 4);
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, i + 5);
    s.insert(s.end(), i, i + 6);
    GLfloat f[4];
    glGetFloatv(GL_CURRENT_COLOR, f);
    s.insert(s.end(), f, f + 4);
    GLdouble m[16], eq[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    s.insert(s.end(), m, m + 16);
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    s.insert(s.end(), m, m + 16);
    glGetClipPlane(GL_CLIP_PLANE3, eq);
    s.insert(s.end(), eq, eq + 4);
    return s;
  };
  const std::vector<double> before = snapshot();
  ASSERT_TRUE(canvas.Render());
  EXPECT_EQ(snapshot(), before);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &mine);
  glDisable(GL_CLIP_PLANE3);
}

TEST_F(LuminarRender, NothingToRenderIsReported) {
  Canvas none{Scene(0)};
  EXPECT_FALSE(none.Render());
  EXPECT_TRUE(host.Saw("Render: the scene is null"));
  platform::gl::wglMakeCurrent(nullptr, nullptr);
  host.messages.clear();
  EXPECT_FALSE(canvas.Render());
  EXPECT_TRUE(host.Saw("Render: no current rendering context"));
  ASSERT_TRUE(platform::gl::wglMakeCurrent(img->dc(), rc));
}

// The library draws with fixed-function calls: a core-profile context is
// refused, reported, and left without errors.
TEST_F(LuminarRender, CoreProfileContextsAreRefused) {
  Show(Rect(0, 0, 64, 48, 0, kRed));
  Image core(W, H);
  gltest::SetFormat(core.dc(), gltest::kWindowDouble);
  const int attribs[] = {platform::gl::WGL_CONTEXT_MAJOR_VERSION_ARB, 3, platform::gl::WGL_CONTEXT_MINOR_VERSION_ARB,
                         3, platform::gl::WGL_CONTEXT_PROFILE_MASK_ARB,
                         platform::gl::WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0};
  platform::gl::HGLRC rc3 = platform::gl::wglCreateContextAttribsARB(core.dc(), nullptr, attribs);
  if (!rc3) GTEST_SKIP() << "no core-profile context: " << Luminar::OpenGL::sDisplayInfo();
  ASSERT_TRUE(platform::gl::wglMakeCurrent(core.dc(), rc3));
  glGetError();  // the first making current of a core context may leave one
  EXPECT_FALSE(canvas.Render());
  EXPECT_FALSE(Luminar::OpenGL::ApplyBgndPolicy({}));
  Luminar::OpenGL::SetLights({}, 1);
  EXPECT_TRUE(host.Saw("Canvas::Render: the current context is a core-profile context"));
  EXPECT_TRUE(host.Saw("OpenGL::ApplyBgndPolicy: the current context is a core-profile context"));
  EXPECT_TRUE(host.Saw("OpenGL::SetLights: the current context is a core-profile context"));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  platform::gl::wglMakeCurrent(nullptr, nullptr);
  Luminar::OpenGL::DestroyContext(rc3);
  ASSERT_TRUE(platform::gl::wglMakeCurrent(img->dc(), rc));
}

// An entity drawn in two contexts has buffers in each; destroying it and
// the contexts leaves nothing behind that a later frame would trip over.
TEST_F(LuminarRender, EntitiesDrawInSeveralContexts) {
  Handle h = Show(Rect(0, 0, 64, 48, 0, kRed));
  Frame();
  EXPECT_EQ(img->Count(Ref(kRed)), W * H);
  Image second(W, H);
  platform::gl::HGLRC rc2 = Luminar::OpenGL::hCreateContext(second.dc(), Luminar::OpenGL::eStandardBitmapMode);
  ASSERT_NE(rc2, nullptr);
  ASSERT_TRUE(platform::gl::wglMakeCurrent(second.dc(), rc2));
  PixelView();
  ClearTo(kWhite);
  ASSERT_TRUE(canvas.Render());
  platform::gl::Finish();
  EXPECT_EQ(second.Count(Ref(kRed)), W * H);
  scene.Destroy(h);
  platform::gl::wglMakeCurrent(nullptr, nullptr);
  EXPECT_TRUE(Luminar::OpenGL::DestroyContext(rc2));
  ASSERT_TRUE(platform::gl::wglMakeCurrent(img->dc(), rc));
  Show(Rect(0, 0, 64, 48, 0, kGreen));
  Frame();
  EXPECT_EQ(img->Count(Ref(kGreen)), W * H);
}

}  // namespace
