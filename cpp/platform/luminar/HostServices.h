// The host interface: what the render library asks of the program that uses
// it (messages, directories, display and lighting settings, faceting
// settings, the kernel body behind a scene handle, change notification and
// texts in the user's language), and the library's application object that
// binds a host to the library for its lifetime.
#pragma once

#include <cstdarg>
#include <vector>

#include "platform/luminar/Handle.h"
#include "platform/luminar/Records.h"

namespace Luminar {

class HostServices {
 public:
  // A message of the library for the user or the log: a printf-style format
  // with its arguments. The library formats nothing itself, so a text from
  // outside (a file name) only ever reaches the host as an argument.
  virtual void ReportMessage(const char* pcFormat, va_list args) = 0;
  // The directory of the program file and the user's home directory, with a
  // trailing "/".
  virtual const char* pcDirGet() = 0;
  virtual const char* pcDirHome() = 0;
  // The multisampling setting of the 3D display.
  virtual bool eUseMultiSample() = 0;
  virtual int iMultiSampleDegree() = 0;
  virtual bool eHostAvailable() = 0;
  // The light model of the program: ambient colour, light list, head-light
  // flag, position and direction.
  virtual Color sLightModelColor() = 0;
  virtual const std::vector<OpenGLLight>* pLightModelList() = 0;
  virtual bool eLightModelFlag() = 0;
  // Model units per library unit.
  virtual double dUnitScale() = 0;
  virtual Vec3 sLightModelPosition() = 0;
  virtual Vec3 sLightModelDirection() = 0;
  // Sets up a faceting refinement of the modelling kernel (opaque here).
  virtual void RefinementSetup(void* pRefinement) = 0;
  // The kernel body of the solid behind a scene handle (null when none), and
  // the change notification for that solid.
  virtual void* pBodyOfHandle(const Handle& h) = 0;
  virtual void SolidChangedOfHandle(const Handle& h) = 0;
  // The text of a key in the user's language; the key itself when unknown.
  virtual const char* pcTranslate(const char* pcKey) = 0;
  // Notifications a host may take up; empty here.
  virtual void HostNotify(int iCode) { (void)iCode; }
  virtual void HostNotify(int iCode, void* pData) {
    (void)iCode;
    (void)pData;
  }
  virtual ~HostServices() = default;
};

// Binds a host to the library from construction to destruction; the library
// keeps the pointer and calls the host, which must outlive the application
// object. Applications nest: the one made last serves until it goes, then
// the one before it serves again.
class Application {
 public:
  explicit Application(HostServices* pHost);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The host of the application made last that still exists; null without.
  static HostServices* Host();

 private:
  HostServices* _pHost;
};

// Reports a message of the library through the current host; without a host
// the message goes to the standard error stream.
void ReportMessage(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Luminar
