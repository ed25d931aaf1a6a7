// How OpenGL is reached: EGL without a display server, surfaceless first;
// KALV_GL_EGL_PLATFORM puts another way first. Each case runs in a process
// of its own, since the display is opened once per process.
#include <cstdlib>
#include <string>

#include "GlTestSupport.h"
#include "platform/os/Process.h"

using namespace gltest;

namespace {

// Draws through a new context and ends the process with 0 when the display
// was reached the expected way and the pixels arrived.
[[noreturn]] void DrawThrough(const char* first, const char* expected) {
  if (first)
    setenv("KALV_GL_EGL_PLATFORM", first, 1);
  else
    unsetenv("KALV_GL_EGL_PLATFORM");
  bool ok = false;
  {
    GlImage win(4, 4, kBitmapSingle);
    if (win.MakeCurrent()) {
      ClearTo(RGB(0, 128, 255));
      Finish();
      ok = win.img.Count(RGB(0, 128, 255)) == 16 &&
           std::string(DisplayInfo()).find(expected) != std::string::npos;
      wglMakeCurrent(nullptr, nullptr);
    }
  }
  platform::os::ProcessEnd(ok ? 0 : 1);
}

TEST(GlPlatform, DisplaysAreReachedTheWayAskedFor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct {
    const char* first;
    const char* expected;
  } cases[] = {
      {nullptr, "surfaceless"},
      {"device", "device"},
      {"surfaceless", "surfaceless"},
      {"no such way", "surfaceless"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(DrawThrough(c.first, c.expected), ::testing::ExitedWithCode(0), "")
        << (c.first ? c.first : "(unset)");
}

}  // namespace
