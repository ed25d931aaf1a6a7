// The in-process table of class objects: classes are registered by their
// class id and created through it. Only in-process classes exist: a
// creation that asks for local or remote servers alone finds nothing.
#pragma once

#include <cstdint>

#include "platform/com/Com.h"

namespace platform::com {

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) = 0;
  virtual HRESULT LockServer(int32_t bLock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Class contexts.
inline constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
inline constexpr uint32_t CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr uint32_t CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr uint32_t CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr uint32_t CLSCTX_ALL = 0x17;
// Registration flags (kept for the callers' sake; every class object serves
// any number of creations).
inline constexpr uint32_t REGCLS_SINGLEUSE = 0;
inline constexpr uint32_t REGCLS_MULTIPLEUSE = 1;

// Registers a class object under its class id and keeps one reference to
// it; a later registration of the same id hides the earlier one until it is
// revoked. The cookie names the registration.
HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pClassObject, uint32_t dwClsContext, uint32_t dwFlags,
                              uint32_t* pdwCookie);
// Removes a registration and releases its class object.
HRESULT CoRevokeClassObject(uint32_t dwCookie);
// The class object of a class id for the interface (REGDB_E_CLASSNOTREG
// when none is registered, or when the context holds no in-process kind).
HRESULT CoGetClassObject(REFCLSID rclsid, uint32_t dwClsContext, void* pServerInfo, REFIID riid, void** ppv);
// A new object of the class through its class object's IClassFactory.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pOuter, uint32_t dwClsContext, REFIID riid, void** ppv);

// Registers a class whose objects a function makes (wrapped in a class
// object of this layer).
using ClassCreateFunction = HRESULT (*)(IUnknown* pOuter, REFIID riid, void** ppv);
HRESULT CoRegisterClassFunction(REFCLSID rclsid, ClassCreateFunction pfCreate, uint32_t* pdwCookie);

}  // namespace platform::com
