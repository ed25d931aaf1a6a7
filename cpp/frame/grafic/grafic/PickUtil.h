// Pick results and selection names. A single result names one display object
// and follows it: when the object is destroyed the result becomes empty at
// once. Multiple results collect the hits of one pick walk. Selection names
// are the OpenGL names under which 3D display objects are picked.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/syskernel/system/LinkList.h"

class XGrf;
class GcGrafic;

namespace PickUtil {

class PickResult {
 public:
  virtual ~PickResult() = default;
  virtual void Reset() = 0;
};

class PickSingleResult : public PickResult {
 public:
  PickSingleResult(XGrf* pObject = nullptr, void* pElement = nullptr);
  PickSingleResult(const PickSingleResult& r);
  PickSingleResult& operator=(const PickSingleResult& r);
  ~PickSingleResult() override;

  void Set(XGrf* pObject, void* pElement);
  void SetAll(XGrf* pObject, void* pElement, const std::string& sText);
  // Empties the result without touching the registry.
  void Reset() override;

  XGrf* pObject() const { return _pObject; }
  void* pElement() const { return _pElement; }
  const std::string& sText() const { return _sText; }

 private:
  XGrf* _pObject = nullptr;
  void* _pElement = nullptr;
  std::string _sText;
};

// One hit of a multiple result in its list.
class PickHitLink : public Link {
 public:
  explicit PickHitLink(XGrf* pObject) : _pObject(pObject) {}
  XGrf* pObject() const { return _pObject; }

 private:
  XGrf* _pObject;
};

class PickMultipleResult : public PickResult {
 public:
  using Filter = int (*)(XGrf* pObject, void* pData);
  PickMultipleResult(GcGrafic* pContext, LinkList* pList, Filter pFilter, void* pFilterData, LinkList* pList2);
  void Reset() override {}
  // Appends a hit to the list (nothing without a list).
  void Add(XGrf* pObject);

  GcGrafic* pContext() const { return _pContext; }
  LinkList* pList() const { return _pList; }
  LinkList* pList2() const { return _pList2; }
  uint16_t w2Count() const { return _w2Count; }
  bool bFiltered(XGrf* pObject) const { return _pFilter && _pFilter(pObject, _pFilterData) != 0; }

 private:
  GcGrafic* _pContext;
  LinkList* _pList;
  uint16_t _w2Count = 0;
  Filter _pFilter;
  void* _pFilterData;
  LinkList* _pList2;
};

}  // namespace PickUtil

// Empties every single result naming the object (called when it dies).
void PickRegistryForget(XGrf* pObject);
// The number of single results registered under an object (tests).
size_t PickRegistryCount(XGrf* pObject);

// The selection name of a 3D display object (the first name is 1); names
// are never handed out twice. 0 for a null object.
uint32_t iSelectionName(XGrf* pObject);
// The object of a name, or null.
XGrf* pSelectionObject(uint32_t iName);
// Drops the object's name (called when it dies), so that a name never leads
// to a destroyed object.
void SelectionNameForget(XGrf* pObject);
