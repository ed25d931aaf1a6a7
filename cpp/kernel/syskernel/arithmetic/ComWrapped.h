// The automation-wrapper hook of kernel objects.
#pragma once

#include <cstdint>

// Kernel objects that hand out an automation object: get it (created on
// demand), get it only when it exists, release it. The interface identifier
// and the out-pointer are untyped; the results are COM result codes.
class IVexelCOMWrapped {
 public:
  virtual int32_t AutomationObjectGet(const void* pIid, void** ppOut) = 0;
  virtual int32_t AutomationObjectQuery(const void* pIid, void** ppOut) = 0;
  virtual void AutomationObjectRelease() = 0;

 protected:
  virtual ~IVexelCOMWrapped() = default;
};
