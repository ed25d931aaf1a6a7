// XOpElement2: the protocol of 2D elements.
//
// Every element that lives on a 2D sketchboard (points, segments, arcs,
// splines, texts, faces, hatches, components, polylines, ...) is an
// XOpElement2. The class adds no stored data; it defines how actions,
// filters, the selection and the automation layer copy, move, measure and
// box any 2D element without knowing its class, takes part in the dynamic
// (rubber-band) phases of the attribute owner, and walks from an element up
// to its sketchboard and to the components that hold it.
//
// The rules every concrete class follows:
// 1. Dynamic phase with backup: the outermost SingleInitDynamic logs the
//    element and keeps backup = pCopy(); the outermost exit logs and drops
//    it; the outermost abort logs, assigns the backup back, drops it and then
//    runs XOpElement2::SingleAbortDynamic (which puts the element back onto
//    its sketchboard's plane). BackupInit/BackupExit/BackupAbort below do
//    the bookkeeping with the class's own report texts.
// 2. DynamicModify outside a phase reports "is not dynamic" and still
//    applies the change.
// 3. Distances compare the planes first (reported, computed all the same);
//    results below 1e-6 are exactly 0 (dDistanceResult).
// 4. pOpCopy builds the copy on the target's plane with the layer defaults of
//    a new element, appends it to the target and its target group, and lets
//    the attributes follow (AttCopyOwner).
// 5. After its base part (and a curve's geometry) each concrete class stores
//    the attribute block (AttrOwner::AttStore / AttRead).
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Box.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "opengine/opengine/XOpElement.h"

class XOpCurveSeg2;
class XOpSkB2;
class XOpSketchBoard;
class XPlane;
class XTransform2;

class XOpElement2 : public XOpElement {
  XCLASS_DECLARE(XOpElement2, XOpElement)
 public:
  // The class-wide automation hooks: the wrapper getter (object, caller
  // argument, flag, second caller argument) and the wrapper release.
  using WrapperGetFn = int32_t (*)(XObject* pObject, const void* pIid, int32_t iFlag, void** ppOut);
  using WrapperReleaseFn = void (*)(XObject* pObject);
  struct AutomationHooks {
    WrapperGetFn pfnGet = nullptr;
    WrapperReleaseFn pfnRelease = nullptr;
  };

  // Distances below this are reported as exactly 0.
  static constexpr double D_DIST_ZERO = 1e-6;

  explicit XOpElement2(XClass* pCls);
  // With a layer or null (the defaults of a new element).
  XOpElement2(XLayer* pLayer, XClass* pCls);
  XOpElement2(const XOpElement2& rOther);
  XOpElement2(const XOpElement2& rOther, ShallowTag);
  XOpElement2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpElement2(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  // The automation wrapper goes through the class's hook pair.
  int32_t AutomationObjectGet(const void* pIid, void** ppOut) override;
  int32_t AutomationObjectQuery(const void* pIid, void** ppOut) override;
  void AutomationObjectRelease() override;

  // ---- the 2D element protocol
  // A copy inside the target (rule 4); null here.
  virtual XOpElement2* pOpCopy(XOpSkB2* pTarget);
  // A free copy of the element's own class (no parent, no links); the backup
  // of a dynamic phase. Null here.
  virtual XOpElement2* pCopy() const;
  // The element's plane takes the values of the given plane; the plane
  // coordinates stay.
  virtual void PlaneSet(const XPlane& rPlane) = 0;
  // Logged change by the transformation; the attributes are told
  // (iAttTransform with the transformation).
  virtual void Modify(const XTransform2& rTransform) = 0;
  // The same during a dynamic phase (rule 2).
  virtual void DynamicModify(const XTransform2& rTransform) = 0;
  // The drawing scale changed; nothing here.
  virtual void ModifyScale();
  // The plane of the geometry (owned by it), or null.
  virtual XPlane* pPlaneGet() const;
  // Shortest distances to a curve element and to a point element (an
  // element that answers bPointPositionGet); reported and 0 here.
  virtual double dDistanceCurve(const XOpCurveSeg2* pCurve) const;
  virtual double dDistancePoint(const XOpElement2* pPoint) const;
  // The box in plane coordinates (may be stored); reported and empty here.
  virtual Box2 sBox2() const;
  // The box computed afresh; sBox2 here.
  virtual Box2 sBox2Get() const;
  // The position of an element that is one point (the point element
  // answers it); false here.
  virtual bool bPointPositionGet(Position2& rOut) const;

  // ---- dynamic phases (attribute owner)
  void InitDynamic(int32_t iOperationType) override;
  void ExitDynamic() override;
  void AbortDynamic() override;
  // The per-class phase operations. Here: the attribute owner's init and
  // exit; the abort puts the element back onto its sketchboard's plane on
  // the outermost abort, then the attribute owner's abort. The init answers
  // the new backup after the outermost init, null otherwise.
  virtual XOpElement2* SingleInitDynamic(int32_t iOperationType);
  virtual void SingleExitDynamic();
  virtual void SingleAbortDynamic();

  // ---- walks
  // The sketchboard holding the element (through groups and the components
  // that own them), or null.
  XOpSketchBoard* pSkBFind() const;
  // The innermost component holding the element through a group, or null.
  XOpObject* pComponentFind() const;
  // The outermost such component below the sketchboard, or null.
  XOpObject* pTopComponentFind() const;

  // ---- automation hooks of this class
  static AutomationHooks& rAutomationHooks();
  // The pair of the object's class (this class's by default).
  virtual AutomationHooks& rClassAutomationHooks() const { return rAutomationHooks(); }

  // Module text of the reports.
  static constexpr const char* PC_MODULE_EL2 = "cpp\\opengine\\opengine\\src\\XOpElement2";

 protected:
  // Rule 3: reports "different planes" (ErrInternalPreCondition with the
  // detail) when the two planes differ; true when they are equal.
  bool bPlanesCheck(const XOpElement2* pOther, const char* pcModule, int iLine, const char* pcDetail) const;
  // Rule 3: a distance below 1e-6 in absolute value becomes 0.
  static double dDistanceResult(double d);
  // Rule 2: reports the detail when no dynamic phase runs; true when one runs.
  bool bDynamicCheck(const char* pcModule, int iLine, const char* pcDetail) const;

  // Rule 1 bookkeeping for a class's backup field (call from the class's
  // SingleInitDynamic / SingleExitDynamic / SingleAbortDynamic).
  // After XOpElement2::SingleInitDynamic: on the outermost init reports an
  // existing backup (which gives way), logs and takes pCopy(); answers the
  // backup (null when not outermost).
  template <class T>
  T* BackupInit(T*& rpBackup, const char* pcModule, int iLine, const char* pcExists) {
    if (!bOutermostDynamic()) return nullptr;
    if (rpBackup) {
      BackupReport(pcModule, iLine, pcExists);
      BackupDrop(rpBackup);
    }
    LogChange();
    rpBackup = dynamic_cast<T*>(pCopy());
    return rpBackup;
  }
  // Before XOpElement2::SingleExitDynamic: on the outermost exit reports a
  // missing backup, logs and drops it.
  template <class T>
  void BackupExit(T*& rpBackup, const char* pcModule, int iLine, const char* pcMissing) {
    if (!bOutermostDynamic()) return;
    if (!rpBackup) {
      BackupReport(pcModule, iLine, pcMissing);
      return;
    }
    LogChange();
    BackupDrop(rpBackup);
  }
  // Before XOpElement2::SingleAbortDynamic: on the outermost abort reports a
  // missing backup, logs, calls fnAssign(backup) and drops it.
  template <class T, class Fn>
  void BackupAbort(T*& rpBackup, const char* pcModule, int iLine, const char* pcMissing, Fn&& fnAssign) {
    if (!bOutermostDynamic()) return;
    if (!rpBackup) {
      BackupReport(pcModule, iLine, pcMissing);
      return;
    }
    LogChange();
    fnAssign(rpBackup);
    BackupDrop(rpBackup);
  }
  // True inside the outermost init or the outermost exit/abort (nesting 1).
  bool bOutermostDynamic() const { return i4DynamicCount() == 1; }
  // Clears the field, then frees the backup where its erase allows.
  template <class T>
  static void BackupDrop(T*& rpBackup) {
    T* p = rpBackup;
    rpBackup = nullptr;
    DeleteIfAllowed(p);
  }
  // ErrInternalInconsistent with the detail.
  static void BackupReport(const char* pcModule, int iLine, const char* pcDetail);
  static void BackupMissingReport(const char* pcModule, int iLine, const char* pcMissing);

 private:
  // The walk of pSkBFind and the component walks: iMode 0 the sketchboard,
  // 1 the first component, 2 the last component.
  XOpObject* pWalkUp(int iMode) const;
};
