#include "kernel/syskernel/system/InstanceRegistry.h"

#include <uuid/uuid.h>

#include <memory>
#include <stdexcept>

int32_t* InstanceRegistry::piState(const char* pcClassName, const void* pObject) {
  auto itClass = _mClasses.find(pcClassName ? pcClassName : "");
  if (itClass == _mClasses.end()) return nullptr;
  auto itObject = itClass->second.find(pObject);
  return itObject == itClass->second.end() ? nullptr : &itObject->second;
}

const int32_t* InstanceRegistry::piState(const char* pcClassName, const void* pObject) const {
  return const_cast<InstanceRegistry*>(this)->piState(pcClassName, pObject);
}

bool InstanceRegistry::Register(const char* pcClassName, const void* pObject) {
  return _mClasses[pcClassName ? pcClassName : ""].emplace(pObject, REGISTERED).second;
}

bool InstanceRegistry::Unregister(const char* pcClassName, const void* pObject) {
  auto itClass = _mClasses.find(pcClassName ? pcClassName : "");
  if (itClass == _mClasses.end()) return false;
  return itClass->second.erase(pObject) != 0;
}

bool InstanceRegistry::Mark(const char* pcClassName, const void* pObject) {
  int32_t* piCurrent = piState(pcClassName, pObject);
  if (!piCurrent || *piCurrent != REGISTERED) return false;
  *piCurrent = MARKED;
  return true;
}

bool InstanceRegistry::Unmark(const char* pcClassName, const void* pObject) {
  int32_t* piCurrent = piState(pcClassName, pObject);
  if (!piCurrent || *piCurrent != MARKED) return false;
  *piCurrent = REGISTERED;
  return true;
}

bool InstanceRegistry::bContains(const char* pcClassName, const void* pObject) const {
  return piState(pcClassName, pObject) != nullptr;
}

bool InstanceRegistry::bQuery(const char* pcClassName, const void* pObject, int32_t iMask) const {
  const int32_t* piCurrent = piState(pcClassName, pObject);
  if (iMask == NOT_REGISTERED) return piCurrent == nullptr;
  return piCurrent && (*piCurrent & iMask) != 0;
}

InstanceRegistry& rInstanceRegistry() {
  static InstanceRegistry registry;
  return registry;
}

int32_t ObjectNumbering::iNumber(const void* pObject) {
  auto it = _mByObject.find(pObject);
  if (it != _mByObject.end()) return it->second;
  const int32_t iNew = ++_iCounter;
  _mByObject.emplace(pObject, iNew);
  _mByNumber.emplace(iNew, pObject);
  return iNew;
}

void* ObjectNumbering::pObject(int32_t iNumber) const {
  auto it = _mByNumber.find(iNumber);
  return it == _mByNumber.end() ? nullptr : const_cast<void*>(it->second);
}

ObjectNumbering& rObjectNumbering() {
  static const std::unique_ptr<ObjectNumbering> pTable = std::make_unique<ObjectNumbering>();
  return *pTable;
}

Strg sNewGuid(bool bBraces) {
  uuid_t aId;
  uuid_generate(aId);
  if (uuid_is_null(aId)) throw std::runtime_error("Couldn't create guid!");
  char acText[37];
  uuid_unparse_upper(aId, acText);
  if (!bBraces) return Strg(acText);
  Strg sResult("{");
  sResult += acText;
  sResult += '}';
  return sResult;
}
