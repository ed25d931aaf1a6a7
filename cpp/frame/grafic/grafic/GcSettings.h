// What the graphic contexts read of the program's settings, through one
// provider that the parameter objects fill at start-up, and the process-wide
// state of the contexts with its one reset.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/luminar/Records.h"

// Plain values with the defaults the contexts use without a provider.
struct GcSettings {
  bool bPolygonOffset = false;  // "UI_POLYGONOFFSET" of the graphic display parameters
  bool bWriteDriverInfo = true;  // the first rendering context of a run writes the driver information
  // The background of 3D windows: the switch of the display parameters, the
  // selector of their background policy (1: the policy below) and the policy.
  bool bBackground = true;
  int32_t iBackgroundSelector = 0;
  Luminar::BackGroundEffectPolicy sBackgroundPolicy;
  // The light model of the display parameters and the lights of the light
  // manager, loaded with the 3D projection.
  Luminar::LightModel sLightModel;
  std::vector<Luminar::OpenGLLight> vecLights;
};

using GcSettingsProvider = GcSettings (*)();
// Installs the provider (null: the defaults above).
void GcSettingsProviderSet(GcSettingsProvider pProvider);
GcSettings GcSettingsGet();

// Process-wide state shared by all graphic contexts.
struct GcProcessState {
  // Fine plot output and the plot device context that replaces a window's
  // device context while plotting (none: draw into the window).
  bool bFinePlot = false;
  bool bPlotting = false;
  platform::gdi::HDC hPlotDC = nullptr;
  // The six clip-plane slots of the 3D contexts: owner (null: free) and
  // plane equation a, b, c, d.
  struct ClipPlaneSlot {
    const void* pOwner = nullptr;
    double adPlane[4] = {0, 0, 0, 0};
  };
  ClipPlaneSlot aClipPlanes[6];
  // The device and rendering context made current last by a 3D context.
  void* pCurrentDC = nullptr;
  void* pCurrentRC = nullptr;
  // The token of the started raster-drawing service (0: not started).
  uintptr_t iGdiPlusToken = 0;
  // The first rendering context of a run writes the driver information.
  bool bDriverInfoPending = true;
  // The view rectangle and device context of the last pixel projection.
  int32_t aiViewPort[4] = {0, 0, 0, 0};
  void* pViewPortDC = nullptr;
  // The colour and device context of the last OpenGL colour call.
  uint32_t iLastGlColor = 0xFFFFFFFFu;
  void* pLastGlColorDC = nullptr;
};

GcProcessState& rGcProcessState();
// Back to the start-up state (tests).
void GcProcessStateReset();
