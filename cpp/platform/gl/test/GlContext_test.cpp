// Rendering contexts: creation, profiles, making current, deletion (with the
// sequences the toolkit's OpenGL service runs), sharing and handles.
#include <vector>
#include <cstdio>
#include <cstring>
#include <string>

#include "GlTestSupport.h"

using namespace gltest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class GlContext : public GlTest {};

// The toolkit's deletion of a window's context: remember the current pair,
// make none current, delete, and make the remembered pair current again
// unless it was on the same device context or was the deleted context.
void DeleteContext(HDC hdc, HGLRC hglrc) {
  HDC prevDc = wglGetCurrentDC();
  HGLRC prevRc = wglGetCurrentContext();
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(hglrc);
  if (prevDc != hdc && prevRc != hglrc) wglMakeCurrent(prevDc, prevRc);
}

// The toolkit's throw-away context on a probe window: the legacy descriptor
// (window, OpenGL, 24 colour bits, nothing else), made current, deleted
// again; the pair that was current before comes back.
void Probe() {
  HDC prevDc = wglGetCurrentDC();
  HGLRC prevRc = wglGetCurrentContext();
  Image probe(1, 1);
  PIXELFORMATDESCRIPTOR pfd = Pfd(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
  ASSERT_EQ(pfd.dwFlags, 0x24u);
  ASSERT_TRUE(SetPixelFormat(probe.dc(), ChoosePixelFormat(probe.dc(), &pfd), &pfd));
  HGLRC rc = wglCreateContext(probe.dc());
  ASSERT_NE(rc, nullptr);
  ASSERT_TRUE(wglMakeCurrent(probe.dc(), rc));
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
  DeleteContext(probe.dc(), rc);
  if (prevDc && prevRc) wglMakeCurrent(prevDc, prevRc);
}

// ---- creation ----

TEST_F(GlContext, ContextsAreCompatibilityProfileOpenGL) {
  GlImage win(4, 4);
  ASSERT_TRUE(win.MakeCurrent()) << DisplayInfo();
  EXPECT_NE(std::string(DisplayInfo()).find("EGL"), std::string::npos) << DisplayInfo();
  int major = 0, minor = 0;
  ASSERT_EQ(std::sscanf(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "%d.%d", &major, &minor), 2);
  EXPECT_GE(major * 10 + minor, 33) << glGetString(GL_VERSION);
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_TRUE(mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) << glGetString(GL_VERSION);
  glBegin(GL_POINTS);
  glVertex2f(0, 0);
  glEnd();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "fixed-function drawing works";
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlContext, ContextsNeedADeviceContextWithAPixelFormat) {
  Image plain(4, 4);
  EXPECT_EQ(wglCreateContext(plain.dc()), nullptr);
  EXPECT_EQ(wglCreateContext(nullptr), nullptr);
  const int attribs[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, 0};
  EXPECT_EQ(wglCreateContextAttribsARB(plain.dc(), nullptr, attribs), nullptr);
}

TEST_F(GlContext, AttributeListsAreChecked) {
  Image img(4, 4);
  SetFormat(img.dc(), kWindowDouble);
  const int unknown[] = {0x1234, 1, 0};
  EXPECT_EQ(wglCreateContextAttribsARB(img.dc(), nullptr, unknown), nullptr);
  const int badProfile[] = {WGL_CONTEXT_PROFILE_MASK_ARB, 7, 0};
  EXPECT_EQ(wglCreateContextAttribsARB(img.dc(), nullptr, badProfile), nullptr);
  const int badFlags[] = {WGL_CONTEXT_FLAGS_ARB, 0x100, 0};
  EXPECT_EQ(wglCreateContextAttribsARB(img.dc(), nullptr, badFlags), nullptr);
  EXPECT_EQ(wglCreateContextAttribsARB(img.dc(), reinterpret_cast<HGLRC>(uintptr_t(999999)), nullptr), nullptr)
      << "an unknown context to share with";
  const int compat[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3,
                        WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB, 0};
  HGLRC rc = wglCreateContextAttribsARB(img.dc(), nullptr, compat);
  ASSERT_NE(rc, nullptr);
  ASSERT_TRUE(wglMakeCurrent(img.dc(), rc));
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_TRUE(mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(rc);
}

TEST_F(GlContext, HandlesAreNeverReused) {
  Image img(4, 4);
  SetFormat(img.dc(), kWindowDouble);
  HGLRC a = wglCreateContext(img.dc());
  ASSERT_TRUE(wglDeleteContext(a));
  HGLRC b = wglCreateContext(img.dc());
  EXPECT_NE(a, b);
  EXPECT_FALSE(wglDeleteContext(a)) << "a deleted handle stays invalid";
  EXPECT_FALSE(wglMakeCurrent(img.dc(), a));
  EXPECT_TRUE(wglDeleteContext(b));
  EXPECT_FALSE(wglDeleteContext(nullptr));
}

// ---- making current ----

TEST_F(GlContext, MakeCurrentRecordsThePairAndNoneReleasesIt) {
  GlImage a(4, 4), b(4, 4);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(wglGetCurrentDC(), nullptr);
  ASSERT_TRUE(a.MakeCurrent());
  EXPECT_EQ(wglGetCurrentContext(), a.rc);
  EXPECT_EQ(wglGetCurrentDC(), a.img.dc());
  ASSERT_TRUE(b.MakeCurrent());
  EXPECT_EQ(wglGetCurrentContext(), b.rc);
  EXPECT_EQ(wglGetCurrentDC(), b.img.dc());
  ASSERT_TRUE(b.MakeCurrent()) << "again with the same pair";
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(wglGetCurrentDC(), nullptr);
  EXPECT_TRUE(wglMakeCurrent(b.img.dc(), nullptr)) << "a null context releases whatever the device context";
}

TEST_F(GlContext, AFailedMakeCurrentLeavesNoContextCurrent) {
  GlImage a(4, 4);
  GlImage single(4, 4, kBitmapSingle);
  Image plain(4, 4);
  struct {
    const char* what;
    HDC hdc;
    HGLRC rc;
  } cases[] = {
      {"device context without a pixel format", plain.dc(), a.rc},
      {"device context of another pixel format", single.img.dc(), a.rc},
      {"no device context", nullptr, a.rc},
      {"unknown context", a.img.dc(), reinterpret_cast<HGLRC>(uintptr_t(999999))},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(a.MakeCurrent());
    EXPECT_FALSE(wglMakeCurrent(c.hdc, c.rc)) << c.what;
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << c.what;
    EXPECT_EQ(wglGetCurrentDC(), nullptr) << c.what;
  }
}

TEST_F(GlContext, AContextServesEveryDeviceContextOfItsPixelFormat) {
  GlImage a(6, 6);
  Image b(6, 6);
  SetFormat(b.dc(), kWindowDouble);
  ASSERT_TRUE(wglMakeCurrent(b.dc(), a.rc));
  ClearTo(kBlue);
  SwapBuffers(b.dc());
  EXPECT_EQ(b.Count(kBlue), 36);
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlContext, DeletedDeviceContextsLoseTheirPixelFormat) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetFormat(dc, kWindowDouble);
  EXPECT_NE(GetPixelFormat(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(GetPixelFormat(dc), 0);
  EXPECT_FALSE(SetPixelFormat(dc, 1, nullptr));
}

// ---- deletion ----

TEST_F(GlContext, DeletingTheCurrentContextLeavesNoneCurrent) {
  Image img(4, 4);
  SetFormat(img.dc(), kWindowDouble);
  HGLRC rc = wglCreateContext(img.dc());
  ASSERT_TRUE(wglMakeCurrent(img.dc(), rc));
  EXPECT_TRUE(wglDeleteContext(rc)) << "the layer itself lets go of a current context first";
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(wglGetCurrentDC(), nullptr);

  rc = wglCreateContext(img.dc());
  ASSERT_TRUE(wglMakeCurrent(img.dc(), rc));
  DeleteContext(img.dc(), rc);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(GlContext, DeletingAnotherWindowsContextKeepsTheCurrentOne) {
  GlImage second(8, 8), third(8, 8);
  ASSERT_TRUE(second.MakeCurrent());
  ClearTo(kRed);  // the second context has buffers to give back
  ASSERT_TRUE(third.MakeCurrent());
  ClearTo(kBlue);
  for (bool direct : {true, false}) {
    GlImage other(8, 8);
    ASSERT_TRUE(other.MakeCurrent());
    ClearTo(kRed);
    ASSERT_TRUE(third.MakeCurrent());
    if (direct)
      EXPECT_TRUE(wglDeleteContext(other.rc));
    else
      DeleteContext(other.img.dc(), other.rc);
    other.rc = nullptr;
    EXPECT_EQ(wglGetCurrentContext(), third.rc) << direct;
    EXPECT_EQ(wglGetCurrentDC(), third.img.dc()) << direct;
    // It still draws, with its picture intact.
    ReadBuffer(GL_BACK);
    EXPECT_EQ(ReadAt(3, 3, 8), kBlue);
    EXPECT_TRUE(SwapBuffers(third.img.dc()));
    EXPECT_EQ(third.img.Count(kBlue), 64);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  DeleteContext(second.img.dc(), second.rc);
  second.rc = nullptr;
  EXPECT_EQ(wglGetCurrentContext(), third.rc);
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlContext, DeletingAContextOnTheCurrentDeviceContextLeavesNoneCurrent) {
  // Two contexts on one device context; the other one is current there.
  Image img(4, 4);
  SetFormat(img.dc(), kWindowDouble);
  HGLRC a = wglCreateContext(img.dc());
  HGLRC b = wglCreateContext(img.dc());
  ASSERT_TRUE(wglMakeCurrent(img.dc(), b));
  DeleteContext(img.dc(), a);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(wglGetCurrentDC(), nullptr);
  EXPECT_TRUE(wglDeleteContext(b));
}

TEST_F(GlContext, TheProbeKeepsWhateverWasCurrentBefore) {
  Probe();
  EXPECT_EQ(wglGetCurrentContext(), nullptr) << "none before, none after";
  GlImage win(4, 4);
  ASSERT_TRUE(win.MakeCurrent());
  Probe();
  EXPECT_EQ(wglGetCurrentContext(), win.rc);
  EXPECT_EQ(wglGetCurrentDC(), win.img.dc());
  wglMakeCurrent(nullptr, nullptr);
}

// ---- sharing ----

TEST_F(GlContext, SharedContextsSeeEachOthersListsAndOthersDoNot) {
  GlImage a(4, 4), b(4, 4), c(4, 4);
  EXPECT_TRUE(wglShareLists(a.rc, b.rc));
  ASSERT_TRUE(a.MakeCurrent());
  GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glEnd();
  glEndList();
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  ASSERT_TRUE(b.MakeCurrent());
  EXPECT_TRUE(glIsList(list));
  EXPECT_TRUE(glIsTexture(tex));
  ASSERT_TRUE(c.MakeCurrent());
  EXPECT_FALSE(glIsList(list));
  // Deleting the context that made the list leaves it to the one sharing it.
  ASSERT_TRUE(b.MakeCurrent());
  EXPECT_TRUE(wglDeleteContext(a.rc));
  a.rc = nullptr;
  EXPECT_EQ(wglGetCurrentContext(), b.rc);
  EXPECT_TRUE(glIsList(list));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlContext, OnlyAnUnusedContextCanJoinAnother) {
  GlImage a(4, 4), used(4, 4), fresh(4, 4), joined(4, 4);
  ASSERT_TRUE(used.MakeCurrent());
  wglMakeCurrent(nullptr, nullptr);
  EXPECT_FALSE(wglShareLists(a.rc, used.rc)) << "it may have lists of its own";
  EXPECT_TRUE(wglShareLists(fresh.rc, joined.rc));
  EXPECT_FALSE(wglShareLists(a.rc, fresh.rc)) << "another context shares its lists already";
  EXPECT_TRUE(wglShareLists(fresh.rc, joined.rc)) << "already sharing";
  EXPECT_TRUE(wglShareLists(joined.rc, fresh.rc));
  EXPECT_FALSE(wglShareLists(a.rc, a.rc));
  EXPECT_FALSE(wglShareLists(a.rc, nullptr));
}

TEST_F(GlContext, ContextsMadeToShareSeeTheListsOfTheOther) {
  GlImage a(4, 4);
  Image img(4, 4);
  SetFormat(img.dc(), kWindowDouble);
  ASSERT_TRUE(a.MakeCurrent());
  GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glEndList();
  wglMakeCurrent(nullptr, nullptr);
  HGLRC b = wglCreateContextAttribsARB(img.dc(), a.rc, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(wglMakeCurrent(img.dc(), b));
  EXPECT_TRUE(glIsList(list));
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(b);
}

}  // namespace

namespace {
std::vector<HGLRC>& DeletedContexts() {
  static std::vector<HGLRC> v;
  return v;
}
}  // namespace

TEST_F(GlContext, DeletionIsToldToTheHooks) {
  static bool bAdded = false;
  if (!bAdded) {
    ContextDeletedHookAdd([](HGLRC h) { DeletedContexts().push_back(h); });
    bAdded = true;
  }
  DeletedContexts().clear();
  Image img(4, 4);
  SetFormat(img.dc(), kBitmapSingle);
  HGLRC rc = wglCreateContext(img.dc());
  ASSERT_NE(rc, nullptr);
  EXPECT_TRUE(DeletedContexts().empty());
  ASSERT_TRUE(wglDeleteContext(rc));
  EXPECT_EQ(DeletedContexts(), std::vector<HGLRC>{rc});
  EXPECT_FALSE(wglDeleteContext(rc));  // an unknown handle tells nobody
  EXPECT_EQ(DeletedContexts().size(), 1u);
}
