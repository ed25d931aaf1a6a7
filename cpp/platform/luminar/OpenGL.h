// The render library's OpenGL service: rendering contexts for windows and
// bitmaps (through the OpenGL layer), capability and extension queries, the
// background policy, the light model and lights, and the clip-plane
// materials. The service carries no data of its own: every operation is
// static, and its settings are process-wide.
//
// Operations that issue OpenGL calls act on the current context and do
// nothing (false, 0 or empty) without one; those that draw or light also
// refuse (and report) a core-profile context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/Wgl.h"
#include "platform/luminar/Records.h"

namespace Luminar {

class OpenGL {
 public:
  // Pixel formats of contexts: a window (double-buffered, depth and stencil,
  // multisampled while that capability is in use) or a bitmap (single
  // buffered, depth, drawing-layer calls allowed).
  enum WindowMode : int32_t { eStandardWindowMode = 0, eStandardBitmapMode = 1 };

  // Capability bits. A capability is in use when it is requested and the
  // graphics device has it.
  enum Capability : uint32_t {
    eCapShaderSilhouettes = 0x1,
    eCapShadows = 0x2,
    eCapShaderMaterials = 0x4,
    eCapMultiSample = 0x10000,
  };

  // ---- contexts ----
  // A rendering context for the device context. When the device context has
  // no pixel format yet, the mode's format is set on it first. Null when
  // OpenGL is not available or the device context cannot take the format.
  static platform::gl::HGLRC hCreateContext(platform::gl::HDC hdc, WindowMode eMode);
  // Deletes a context and forgets the library's buffers in it.
  static bool DestroyContext(platform::gl::HGLRC hglrc);
  // Whether rendering contexts can be made at all, and how OpenGL is reached
  // (or why not).
  static bool bAvailable();
  static std::string sDisplayInfo();

  // ---- capabilities ----
  static void RequestCapabilities(uint32_t bits);
  static void NeglectCapabilities(uint32_t bits);
  // True when the graphics device lacks any of the capabilities.
  static bool bDisabledCapabilities(uint32_t bits);
  // True when all of them are requested and none is lacking.
  static bool bUseCapabilities(uint32_t bits);
  // Multisampling: the degree used for new window contexts (0: none) and the
  // degrees the device offers, in ascending order.
  static int iMultiSampleDegree();
  static void SetMultiSampleDegree(int iDegree);
  static std::vector<int> vecSupportedMultiSampleDegrees();

  // ---- queries of the current context ----
  // Whether the driver offers the extension (a whole name of its list).
  static bool bIsExtSupported(const char* pcName);
  static bool bGetVersion(int& iMajor, int& iMinor);
  static bool bGetShaderVersion(int& iMajor, int& iMinor);
  static std::string sVendor();
  static std::string sRenderer();
  static int iNumOfSupportedClipPlanes();

  // ---- drawing state of the current context ----
  // Clears colour and depth buffer to the background of the policy: the
  // gradient over the viewport (the first colour where the gradient starts:
  // at the top going down, at the bottom going up, at the left going right,
  // at the right going left), or the plain first colour.
  static bool ApplyBgndPolicy(const BackGroundEffectPolicy& policy);
  // The global ambient colour and the head light of the light model; the
  // model serves the following SetLights calls.
  static void SetLightModel(const LightModel& model);
  // Loads the lights in two passes: pass 1 with the model-view matrix of the
  // eye (camera lights and the head light), pass 2 after the view matrix has
  // been applied (the other lights). Switched-on lights take the OpenGL
  // lights in list order; pass 1 switches the others off. Lighting itself
  // stays as it is: the canvas lights the entities that have normals while
  // any light is loaded, and the caller's own drawing chooses for itself.
  static void SetLights(const std::vector<OpenGLLight>& lights, int iPass);

  // ---- clip-plane materials ----
  static void SetClipPlaneMaterials(const std::vector<Material>& materials);
  static std::vector<Material> ClipPlaneMaterials();
};

}  // namespace Luminar
