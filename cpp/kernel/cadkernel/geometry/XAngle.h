// XAngle and XAngleRel: value objects of an absolute angle (degrees, kept in
// [0, 360)) and of a signed relative angle (degrees, a full turn kept as +360
// or -360), on the undefined state of XSimpleValue.
//
// An angle value may be a part of an owning object (built without its own
// logging, "with bases" clear): its changes are then logged on the owner,
// whose image holds it. A value built with its bases logs itself.
//
// Stored forms: classes "XAngle" and "XAngleRel", version 1: the
// XSimpleValue part (flags), then the angle in degrees.
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/xobject/XValue.h"

class XAngle : public XSimpleValue {
  XCLASS_DECLARE(XAngle, XSimpleValue)
 public:
  // Undefined, angle 0 (the program-load form).
  explicit XAngle(XClass* pCls = ClassObj());
  // Defined, the angle reduced to [0, 360), owned by pOwner (may be null).
  // With bWithBases the value logs itself (logging on); without, it is a
  // part of its owner and its changes are logged on the owner.
  XAngle(double dDegrees, XObject* pOwner, bool bWithBases, XClass* pCls = ClassObj());
  XAngle(const XAngle& r);
  XAngle(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XAngle(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XAngle& operator=(const XAngle& r);

  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  int Compare(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  Strg sValueText() const override;
  int bValidText(const char* pcText) const override;
  void ValueTextSet(const char* pcText) override;
  void ValueAssign(const XSimpleValue& rOther) override;

  const Angle& aValue() const { return _aValue; }
  double dValue() const { return _aValue.dGet(); }
  // Sets the angle reduced to [0, 360) (logged), clears the undefined flag
  // and notifies the dependents; an equal defined value changes nothing.
  void ValueSet(double dDegrees);
  void ValueSet(const Angle& a);
  XObject* pOwner() const { return _pOwner; }

 private:
  void LogValueChange();
  Angle _aValue;
  XObject* _pOwner = nullptr;
};

class XAngleRel : public XSimpleValue {
  XCLASS_DECLARE(XAngleRel, XSimpleValue)
 public:
  explicit XAngleRel(XClass* pCls = ClassObj());
  XAngleRel(double dDegrees, XObject* pOwner, bool bWithBases, XClass* pCls = ClassObj());
  XAngleRel(const XAngleRel& r);
  XAngleRel(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XAngleRel(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XAngleRel& operator=(const XAngleRel& r);

  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  int Compare(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  Strg sValueText() const override;
  int bValidText(const char* pcText) const override;
  void ValueTextSet(const char* pcText) override;
  void ValueAssign(const XSimpleValue& rOther) override;

  const AngleRel& aValue() const { return _aValue; }
  double dValue() const { return _aValue.dGet(); }
  // Sets the angle by the signed rule (logged), clears the undefined flag
  // and notifies the dependents; an equal defined value changes nothing.
  void ValueSet(double dDegrees);
  void ValueSet(const AngleRel& a);
  XObject* pOwner() const { return _pOwner; }

 private:
  void LogValueChange();
  AngleRel _aValue;
  XObject* _pOwner = nullptr;
};
