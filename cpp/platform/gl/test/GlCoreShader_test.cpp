// A 3.3 core-profile context running a small shader program, with the
// extension entry points loaded through GLEW as the program does.
#include <GL/glew.h>

#include <string>

#include "GlTestSupport.h"

using namespace gltest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(51, 51, 51);

const char* const kVertex = R"(//
#version 330 core
#extension GL_ARB_separate_shader_objects: enable
layout(location = 0) in vec3 vPosition;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(vPosition, 1.0); }
)";

const char* const kFragment = R"(//
#version 330 core
#extension GL_ARB_separate_shader_objects: enable
layout(location = 0) out vec4 vFragColor;
void main() { vFragColor = vec4(1.0, 1.0, 1.0, 1.0); }
)";

GLuint Compile(GLenum type, const char* source, std::string& log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0, len = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  log.assign(size_t(len > 0 ? len : 0), '\0');
  if (len > 0) glGetShaderInfoLog(s, len, nullptr, log.data());
  if (!ok) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

class GlCore : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    img = std::make_unique<Image>(32, 32);
    SetFormat(img->dc(), kWindowDouble);
    const int attribs[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3,
                           WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0};
    rc = wglCreateContextAttribsARB(img->dc(), nullptr, attribs);
    ASSERT_NE(rc, nullptr) << DisplayInfo();
    ASSERT_TRUE(wglMakeCurrent(img->dc(), rc));
    glewInit();  // its outcome is not kept: without a GLX display it still loads the entry points
    glGetError();
  }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (rc) wglDeleteContext(rc);
    img.reset();
    GlTest::TearDown();
  }
  std::unique_ptr<Image> img;
  HGLRC rc = nullptr;
};

TEST_F(GlCore, TheContextIsACoreProfileOfVersion33OrLater) {
  GLint major = 0, minor = 0, mask = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_GE(major * 10 + minor, 33);
  EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_TRUE(GLEW_ARB_separate_shader_objects) << "the extension the shader programs check for";
  EXPECT_FALSE(wglUseFontBitmaps(img->dc(), 32, 96, 1)) << "bitmap lists need the fixed-function pipeline";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlCore, AShaderProgramDrawsIntoTheDrawable) {
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex, log);
  ASSERT_NE(vs, 0u) << log;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment, log);
  ASSERT_NE(fs, 0u) << log;
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  glDetachShader(prog, vs);
  glDetachShader(prog, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &linked);
  ASSERT_TRUE(linked);
  EXPECT_EQ(glGetAttribLocation(prog, "vPosition"), 0);
  const GLint mvp = glGetUniformLocation(prog, "uMVP");
  ASSERT_GE(mvp, 0);

  // A triangle over the lower-left half of the window.
  const GLfloat vertices[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);

  glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(prog);
  const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(mvp, 1, GL_FALSE, identity);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ASSERT_TRUE(SwapBuffers(img->dc()));
  EXPECT_EQ(img->At(3, 28), kWhite) << "near the lower-left corner";
  EXPECT_EQ(img->At(28, 3), kGrey) << "near the upper-right corner";
  EXPECT_EQ(img->Count(kWhite) + img->Count(kGrey), 32 * 32);
  EXPECT_NEAR(img->Count(kWhite), 32 * 32 / 2, 40);

  glDeleteProgram(prog);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlCore, ShaderErrorsComeWithALog) {
  std::string log;
  EXPECT_EQ(Compile(GL_FRAGMENT_SHADER, "#version 330 core\nvoid main() { undefined(); }\n", log), 0u);
  EXPECT_FALSE(log.empty());
}

}  // namespace
