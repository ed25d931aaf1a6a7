// The device side of a 3D graphic context: its OpenGL rendering context, the
// OpenGL state set up once, the window font's character lists and pens as
// OpenGL state.
#pragma once

#include "platform/luminar/Records.h"

#include "frame/grafic/grafic/GcSystemData.h"

class Gc3SystemData : public GcSystemData {
 public:
  // bCreate: make a rendering context for the target's device context.
  Gc3SystemData(GcTarget* pTarget, const Color& c1, const Color& c2, bool bCreate);
  ~Gc3SystemData() override;

  void PenApply() override;
  // Projects the collected 3D region into the dirty rectangle and repaints
  // that area of the window at once.
  void RegionInvalidate() override;
  void DumpSystemData() const override;

  // Makes this window's pair current (nothing when it is already); false
  // when that fails even after a retry.
  bool MakeCurrent();
  // The driver's extension string holds the name as a whole word.
  bool bExtensionSupported(const char* pcName) const;

  void* hGLRC() const { return _hGLRC; }
  uint32_t iFontListBase() const { return _iFontListBase; }
  int32_t iGLMajor() const { return _iGLMajor; }
  int32_t iGLMinor() const { return _iGLMinor; }
  bool bBorrowed() const { return _eBorrowed != 0; }

  uint32_t _w4Primitive = 0xFFFF;  // the open OpenGL primitive (0xFFFF: none)
  // The window's own background policy, applied by a clear when active and
  // the display parameters' policy does not apply.
  Luminar::BackGroundEffectPolicy _sBgndPolicy;
  bool _bBgndPolicyActive = false;

 private:
  void* _hGLRC = nullptr;
  uint32_t _iFontListBase = 0;
  int32_t _iGLMajor = 0, _iGLMinor = 0;
  int32_t _eBorderClamp = 0;
  int32_t _eBorrowed = 0;
};
