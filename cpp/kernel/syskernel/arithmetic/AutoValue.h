// Automation values of kernel members.
//
// Automation clients read and write members of kernel objects by name; the
// object model finds the member, its address and its value type code, and
// the conversions here turn the member's kernel value into the VARIANT the
// client sees and back. Numbers become variant numbers, texts BSTR texts,
// and geometric and attribute values travel as the program's automation
// value objects, created by class id when a value goes out and asked
// through their interfaces when a value comes in.
//
// The interfaces below are the leading operations (in slot order) of the
// automation value classes' own interfaces; the automation layer's
// interfaces derive from them and continue after the last slot given here.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "platform/com/Com.h"
#include "platform/com/Variant.h"

class IVexelCOMWrapped;

// ------------------------------------------------------------ type codes

using PropValueType = uint32_t;

// Bit 28 marks an array of the base type (arrays are not converted).
inline constexpr PropValueType PROP_ARRAY = 0x10000000u;

enum : PropValueType {
  PROP_INT = 1,          // signed 32-bit int
  PROP_UINT = 2,         // unsigned 32-bit int
  PROP_CHAR = 3,         // signed 8-bit
  PROP_SCHAR = 4,        // signed 8-bit
  PROP_UCHAR = 5,        // unsigned 8-bit
  PROP_BYTE = 6,         // unsigned 8-bit
  PROP_SHORT = 7,        // signed 16-bit
  PROP_USHORT = 8,       // unsigned 16-bit
  PROP_LONG = 9,         // signed 32-bit long
  PROP_ULONG = 10,       // unsigned 32-bit long
  PROP_FLOAT = 11,
  PROP_DOUBLE = 12,
  PROP_BOOL = 13,        // 32-bit, 0 or 1
  PROP_STRG = 20,        // Strg
  PROP_FILENAME = 21,    // FileName
  PROP_COLOR = 22,       // Color
  PROP_ANGLE = 30,       // Angle
  PROP_ANGLEREL = 31,    // AngleRel
  PROP_POSITION2 = 40,   // Position2
  PROP_VECTOR2 = 41,     // Vector2
  PROP_UNITVEC2 = 42,    // UnitVec2
  PROP_TRANSFORM2 = 43,  // Transform2
  PROP_POSITION3 = 50,   // Position3
  PROP_VECTOR3 = 51,     // Vector3
  PROP_UNITVEC3 = 52,    // UnitVec3
  PROP_TRANSFORM3 = 53,  // Transform3
  PROP_BOX1 = 60,        // Box1 (interval)
  PROP_BOX2 = 61,        // Box2
  PROP_BOX3 = 62,        // Box3
  PROP_RESOLUTION = 63,  // Resolution
  PROP_DISPLAYMODES = 64,   // DisplayModes
  PROP_DISPLAYSWITCH = 65,  // DisplaySwitch
  PROP_OBJECT = 4096,    // pointer to a kernel object
  PROP_INTERFACE = 8192, // automation interface pointer (IDispatch*)
};

// The variant type of a code: that of its base code, with VT_ARRAY added
// when bit 28 is set; VT_EMPTY for a code without a kernel value.
platform::com::VARTYPE PropValueVarType(PropValueType code);

// The kernel value at pValue into the variant (an out parameter: what it
// held before is not given back). 0 on success; 1 when nothing was
// converted (array codes, which leave the variant VT_EMPTY, and unknown
// codes); a failure code otherwise. A call on a created value object that
// fails raises AutomationError; an object that cannot be created raises it
// with E_POINTER.
platform::com::HRESULT ValueToVariant(platform::com::VARIANT* pVariant, const void* pValue, PropValueType code);

// The variant (the caller keeps what it owns) into the kernel value at
// pValue. 0 on success; 1 when nothing was converted, and for codes 4096
// and 8192; E_INVALIDARG for a variant the code does not take (numbers: the
// member becomes 0 when the type or the range does not fit); the code of a
// refused interface query or a failed element read of a transform object.
// Other failed reads of value objects raise AutomationError.
// Object codes take VT_DISPATCH and VT_UNKNOWN variants only; the text code
// takes VT_BSTR and VT_NULL (an absent text).
platform::com::HRESULT VariantToValue(const platform::com::VARIANT& rVariant, void* pValue, PropValueType code);

// The automation error: a failed call on an automation object.
class AutomationError : public std::runtime_error {
 public:
  explicit AutomationError(platform::com::HRESULT hr, const platform::com::IID& rIid = platform::com::GUID_NULL);
  platform::com::HRESULT hr() const { return _hr; }
  const platform::com::IID& rIid() const { return _iid; }

 private:
  platform::com::HRESULT _hr;
  platform::com::IID _iid;
};

// Kernel object references (code 4096) hold a pointer to a kernel object.
// The object model tells how such an object reaches its automation-wrapper
// hook; without a hook a non-null reference cannot go out (E_NOTIMPL).
using AutoKernelObjectHook = IVexelCOMWrapped* (*)(void* pKernelObject);
// Sets the hook; returns the previous one.
AutoKernelObjectHook AutoKernelObjectHookSet(AutoKernelObjectHook pHook);

// -------------------------------------------------------- identifiers

inline constexpr platform::com::CLSID CLSID_VexelFileName = platform::com::Guid("{B10111C8-2BF2-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::IID IID_IVexelFileName = platform::com::Guid("{B10110E9-2BF2-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::CLSID CLSID_VexelColor = platform::com::Guid("{E66EC994-AA46-11D4-AD29-00105A4925FC}");
inline constexpr platform::com::IID IID_IVexelColor = platform::com::Guid("{E66EC993-AA46-11D4-AD29-00105A4925FC}");
inline constexpr platform::com::CLSID CLSID_VexelAngle = platform::com::Guid("{B1011153-2BF2-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::IID IID_IVexelAngle = platform::com::Guid("{B101105A-2BF2-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::CLSID CLSID_VexelAngleRel = platform::com::Guid("{B456A35C-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexelAngleRel = platform::com::Guid("{B456A35B-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::CLSID CLSID_Vexel2DPosition = platform::com::Guid("{B456A371-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexel2DPosition = platform::com::Guid("{B456A370-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::CLSID CLSID_Vexel2DVector = platform::com::Guid("{B456A345-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexel2DVector = platform::com::Guid("{B456A344-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::CLSID CLSID_Vexel2DUnitVector = platform::com::Guid("{B456A348-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexel2DUnitVector = platform::com::Guid("{B456A347-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::CLSID CLSID_Vexel2DTransform = platform::com::Guid("{B456A342-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexel2DTransform = platform::com::Guid("{B10110F4-2BF2-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::CLSID CLSID_Vexel3DPosition = platform::com::Guid("{B456A34E-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexel3DPosition = platform::com::Guid("{B456A34D-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::CLSID CLSID_Vexel3DVector = platform::com::Guid("{B456A351-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexel3DVector = platform::com::Guid("{B456A350-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::CLSID CLSID_Vexel3DUnitVector = platform::com::Guid("{B456A356-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexel3DUnitVector = platform::com::Guid("{B456A355-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::CLSID CLSID_Vexel3DTransform = platform::com::Guid("{B456A34B-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexel3DTransform = platform::com::Guid("{B456A34A-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexelInterval = platform::com::Guid("{B10110FF-2BF2-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::IID IID_IVexel2DBox = platform::com::Guid("{B456A364-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexel3DBox = platform::com::Guid("{B456A361-93A0-11D4-98AC-00105A4926DF}");
inline constexpr platform::com::IID IID_IVexelResolution = platform::com::Guid("{B1011039-2BF2-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::CLSID CLSID_VexelDataTypesManager = platform::com::Guid("{B101112F-2BF2-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::IID IID_IVexelDataTypesManager = platform::com::Guid("{B101102E-2BF2-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::CLSID CLSID_VexelOpDisplayMode = platform::com::Guid("{54D2FB46-2BE6-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::IID IID_IVexelOpDisplayMode = platform::com::Guid("{54D2FD96-2BE6-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::CLSID CLSID_VexelOpDisplaySwitch = platform::com::Guid("{A4D2FB46-2BE6-11D4-AC8F-00105A4925FC}");
inline constexpr platform::com::IID IID_IVexelOpDisplaySwitch = platform::com::Guid("{A4D2FD96-2BE6-11D4-AC8F-00105A4925FC}");
// The automation object of a kernel object, asked through its wrapper hook.
inline constexpr platform::com::IID IID_IVexelObject = platform::com::Guid("{54D2FC20-2BE6-11D4-AC8F-00105A4925FC}");
// The kernel object behind an automation object.
inline constexpr platform::com::IID IID_IVexelComponent = platform::com::Guid("{E4F91BD3-1A8F-11D4-AC7B-00105A4925FC}");

// Class context of value-object creation (in-process server and handler,
// local and remote server; only in-process classes exist here).
inline constexpr uint32_t AUTO_VALUE_CLSCTX = 0x17;

// ------------------------------------------------------------ interfaces

class IVexelAngle;
class IVexelAngleRel;
class IVexel2DPosition;
class IVexel2DVector;
class IVexel2DUnitVector;
class IVexel2DTransform;
class IVexel3DPosition;
class IVexel3DVector;
class IVexel3DUnitVector;
class IVexel3DTransform;
class IVexelInterval;
class IVexel2DBox;
class IVexel3DBox;
class IVexelResolution;
class IVexelFileName;
class IVexelColor;

#define KALV_AUTO_INTERFACE_END(Name) \
 protected:                           \
  ~Name() = default;

// The kernel object behind an automation object; the address is meaningful
// in this process only.
class IVexelComponent : public platform::com::IUnknown {
 public:
  virtual platform::com::HRESULT GetKernelObject(void** ppKernelObject) = 0;
  KALV_AUTO_INTERFACE_END(IVexelComponent)
};

class IVexelFileName : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_Drive(platform::com::BSTR* pb) = 0;
  virtual platform::com::HRESULT put_Drive(platform::com::BSTR b) = 0;
  virtual platform::com::HRESULT get_DirPath(platform::com::BSTR* pb) = 0;
  virtual platform::com::HRESULT put_DirPath(platform::com::BSTR b) = 0;
  virtual platform::com::HRESULT get_Name(platform::com::BSTR* pb) = 0;
  virtual platform::com::HRESULT put_Name(platform::com::BSTR b) = 0;
  virtual platform::com::HRESULT get_Extension(platform::com::BSTR* pb) = 0;
  virtual platform::com::HRESULT put_Extension(platform::com::BSTR b) = 0;
  virtual platform::com::HRESULT get_FullPath(platform::com::BSTR* pb) = 0;
  virtual platform::com::HRESULT put_FullPath(platform::com::BSTR b) = 0;
  KALV_AUTO_INTERFACE_END(IVexelFileName)
};

class IVexelColor : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_Red(int16_t* p) = 0;
  virtual platform::com::HRESULT put_Red(int16_t i) = 0;
  virtual platform::com::HRESULT get_Blue(int16_t* p) = 0;
  virtual platform::com::HRESULT put_Blue(int16_t i) = 0;
  virtual platform::com::HRESULT get_Green(int16_t* p) = 0;
  virtual platform::com::HRESULT put_Green(int16_t i) = 0;
  KALV_AUTO_INTERFACE_END(IVexelColor)
};

class IVexelAngle : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_Value(double* pdDegrees) = 0;
  virtual platform::com::HRESULT put_Value(double dDegrees) = 0;
  KALV_AUTO_INTERFACE_END(IVexelAngle)
};

class IVexelAngleRel : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_Value(double* pdDegrees) = 0;
  virtual platform::com::HRESULT put_Value(double dDegrees) = 0;
  KALV_AUTO_INTERFACE_END(IVexelAngleRel)
};

class IVexel2DPosition : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_X(double* p) = 0;
  virtual platform::com::HRESULT put_X(double d) = 0;
  virtual platform::com::HRESULT get_Y(double* p) = 0;
  virtual platform::com::HRESULT put_Y(double d) = 0;
  virtual platform::com::HRESULT get_Angle(IVexelAngle** pp) = 0;
  virtual platform::com::HRESULT put_Angle(IVexelAngle* p) = 0;
  virtual platform::com::HRESULT get_Distance(double* p) = 0;
  virtual platform::com::HRESULT SetXY(double x, double y) = 0;
  KALV_AUTO_INTERFACE_END(IVexel2DPosition)
};

class IVexel2DVector : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_X(double* p) = 0;
  virtual platform::com::HRESULT put_X(double d) = 0;
  virtual platform::com::HRESULT get_Y(double* p) = 0;
  virtual platform::com::HRESULT put_Y(double d) = 0;
  virtual platform::com::HRESULT get_Angle(IVexelAngle** pp) = 0;
  virtual platform::com::HRESULT put_Angle(IVexelAngle* p) = 0;
  virtual platform::com::HRESULT get_Length(double* p) = 0;
  virtual platform::com::HRESULT SetXY(double x, double y) = 0;
  KALV_AUTO_INTERFACE_END(IVexel2DVector)
};

class IVexel2DUnitVector : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_X(double* p) = 0;
  virtual platform::com::HRESULT put_X(double d) = 0;
  virtual platform::com::HRESULT get_Y(double* p) = 0;
  virtual platform::com::HRESULT put_Y(double d) = 0;
  virtual platform::com::HRESULT SetXY(double x, double y) = 0;
  KALV_AUTO_INTERFACE_END(IVexel2DUnitVector)
};

class IVexel3DPosition : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_X(double* p) = 0;
  virtual platform::com::HRESULT put_X(double d) = 0;
  virtual platform::com::HRESULT get_Y(double* p) = 0;
  virtual platform::com::HRESULT put_Y(double d) = 0;
  virtual platform::com::HRESULT get_Z(double* p) = 0;
  virtual platform::com::HRESULT put_Z(double d) = 0;
  virtual platform::com::HRESULT get_Distance(double* p) = 0;
  virtual platform::com::HRESULT SetXYZ(double x, double y, double z) = 0;
  KALV_AUTO_INTERFACE_END(IVexel3DPosition)
};

class IVexel3DVector : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_X(double* p) = 0;
  virtual platform::com::HRESULT put_X(double d) = 0;
  virtual platform::com::HRESULT get_Y(double* p) = 0;
  virtual platform::com::HRESULT put_Y(double d) = 0;
  virtual platform::com::HRESULT get_Z(double* p) = 0;
  virtual platform::com::HRESULT put_Z(double d) = 0;
  virtual platform::com::HRESULT get_Length(double* p) = 0;
  virtual platform::com::HRESULT SetXYZ(double x, double y, double z) = 0;
  KALV_AUTO_INTERFACE_END(IVexel3DVector)
};

class IVexel3DUnitVector : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_X(double* p) = 0;
  virtual platform::com::HRESULT put_X(double d) = 0;
  virtual platform::com::HRESULT get_Y(double* p) = 0;
  virtual platform::com::HRESULT put_Y(double d) = 0;
  virtual platform::com::HRESULT get_Z(double* p) = 0;
  virtual platform::com::HRESULT put_Z(double d) = 0;
  virtual platform::com::HRESULT SetXYZ(double x, double y, double z) = 0;
  KALV_AUTO_INTERFACE_END(IVexel3DUnitVector)
};

class IVexel2DTransform : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT SetIdentity() = 0;
  virtual platform::com::HRESULT Invert() = 0;
  virtual platform::com::HRESULT Multiply(IVexel2DTransform* pOther) = 0;
  virtual platform::com::HRESULT Translate(IVexel2DVector* pVector) = 0;
  virtual platform::com::HRESULT Rotate(platform::com::IDispatch* pAngle) = 0;
  virtual platform::com::HRESULT Scale(double dFactor) = 0;
  virtual platform::com::HRESULT ScaleX(double dFactor) = 0;
  virtual platform::com::HRESULT ScaleY(double dFactor) = 0;
  virtual platform::com::HRESULT ScaleAlong(IVexel2DPosition* pOrigin, IVexel2DVector* pDirection, double dFactor) = 0;
  virtual platform::com::HRESULT MirrorX() = 0;
  virtual platform::com::HRESULT MirrorY() = 0;
  virtual platform::com::HRESULT MirrorAtPoint(IVexel2DPosition* pPoint) = 0;
  virtual platform::com::HRESULT IsEqual(IVexel2DTransform* pOther, IVexelResolution* pResolution, int32_t* pl) = 0;
  virtual platform::com::HRESULT Assign(IVexel2DTransform* pOther) = 0;
  virtual platform::com::HRESULT IsIdentity(IVexelResolution* pResolution, int32_t* pl) = 0;
  virtual platform::com::HRESULT IsIsometric(IVexelResolution* pUnread, int32_t* pl) = 0;
  virtual platform::com::HRESULT get_IsSimilar(IVexelResolution* pUnread, int32_t* pl) = 0;
  virtual platform::com::HRESULT get_PreservesOrientation(IVexelResolution* pUnread, int32_t* pl) = 0;
  virtual platform::com::HRESULT get_Coefficient(int16_t iRow, int16_t iColumn, double* pd) = 0;
  virtual platform::com::HRESULT AppendMatrix(double m00, double m01, double m02, double m10, double m11, double m12,
                                              double m20, double m21, double m22) = 0;
  KALV_AUTO_INTERFACE_END(IVexel2DTransform)
};

class IVexel3DTransform : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT SetIdentity() = 0;
  virtual platform::com::HRESULT Invert() = 0;
  virtual platform::com::HRESULT Multiply(IVexel3DTransform* pOther) = 0;
  virtual platform::com::HRESULT Translate(IVexel3DVector* pVector) = 0;
  virtual platform::com::HRESULT RotateAroundAxis(IVexel3DPosition* pPoint, IVexel3DVector* pAxis,
                                                  platform::com::IDispatch* pAngle) = 0;
  virtual platform::com::HRESULT RotateX(platform::com::IDispatch* pAngle) = 0;
  virtual platform::com::HRESULT RotateY(platform::com::IDispatch* pAngle) = 0;
  virtual platform::com::HRESULT RotateZ(platform::com::IDispatch* pAngle) = 0;
  virtual platform::com::HRESULT Scale(double dFactor) = 0;
  virtual platform::com::HRESULT ScaleX(double dFactor) = 0;
  virtual platform::com::HRESULT ScaleY(double dFactor) = 0;
  virtual platform::com::HRESULT ScaleZ(double dFactor) = 0;
  virtual platform::com::HRESULT ScaleAlong(IVexel3DPosition* pOrigin, IVexel3DVector* pDirection, double dFactor) = 0;
  virtual platform::com::HRESULT MirrorXY() = 0;
  virtual platform::com::HRESULT MirrorYZ() = 0;
  virtual platform::com::HRESULT MirrorXZ() = 0;
  virtual platform::com::HRESULT MirrorAtPoint(IVexel3DPosition* pPoint) = 0;
  virtual platform::com::HRESULT IsEqual(IVexel3DTransform* pOther, IVexelResolution* pResolution, int32_t* pl) = 0;
  virtual platform::com::HRESULT Assign(IVexel3DTransform* pOther) = 0;
  virtual platform::com::HRESULT IsIdentity(IVexelResolution* pResolution, int32_t* pl) = 0;
  virtual platform::com::HRESULT IsIsometric(IVexelResolution* pUnread, int32_t* pl) = 0;
  virtual platform::com::HRESULT get_IsSimilar(IVexelResolution* pUnread, int32_t* pl) = 0;
  virtual platform::com::HRESULT get_PreservesOrientation(IVexelResolution* pUnread, int32_t* pl) = 0;
  virtual platform::com::HRESULT get_Coefficient(int16_t iRow, int16_t iColumn, double* pd) = 0;
  virtual platform::com::HRESULT AppendMatrix(double m00, double m01, double m02, double m03, double m10, double m11,
                                              double m12, double m13, double m20, double m21, double m22, double m23,
                                              double m30, double m31, double m32, double m33) = 0;
  KALV_AUTO_INTERFACE_END(IVexel3DTransform)
};

class IVexelInterval : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_Low(double* p) = 0;
  virtual platform::com::HRESULT put_Low(double d) = 0;
  virtual platform::com::HRESULT get_High(double* p) = 0;
  virtual platform::com::HRESULT put_High(double d) = 0;
  virtual platform::com::HRESULT Intersect(IVexelInterval* pOther, IVexelInterval** ppResult) = 0;
  virtual platform::com::HRESULT Union(IVexelInterval* pOther, IVexelInterval** ppResult) = 0;
  virtual platform::com::HRESULT Contains(double dValue, int32_t* pl) = 0;
  virtual platform::com::HRESULT get_IsEmpty(int32_t* pl) = 0;
  virtual platform::com::HRESULT get_IsUnbounded(int32_t* pl) = 0;
  KALV_AUTO_INTERFACE_END(IVexelInterval)
};

class IVexel2DBox : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_MinX(double* p) = 0;
  virtual platform::com::HRESULT put_MinX(double d) = 0;
  virtual platform::com::HRESULT get_MaxX(double* p) = 0;
  virtual platform::com::HRESULT put_MaxX(double d) = 0;
  virtual platform::com::HRESULT get_MinY(double* p) = 0;
  virtual platform::com::HRESULT put_MinY(double d) = 0;
  virtual platform::com::HRESULT get_MaxY(double* p) = 0;
  virtual platform::com::HRESULT put_MaxY(double d) = 0;
  virtual platform::com::HRESULT get_IntervalX(IVexelInterval** pp) = 0;
  virtual platform::com::HRESULT get_IntervalY(IVexelInterval** pp) = 0;
  virtual platform::com::HRESULT Intersect(IVexel2DBox* pOther, IVexel2DBox** ppResult) = 0;
  virtual platform::com::HRESULT Union(IVexel2DBox* pOther, IVexel2DBox** ppResult) = 0;
  virtual platform::com::HRESULT Contains(IVexel2DPosition* pPosition, int32_t* pl) = 0;
  virtual platform::com::HRESULT get_IsEmpty(int32_t* pl) = 0;
  virtual platform::com::HRESULT get_IsUnbounded(int32_t* pl) = 0;
  KALV_AUTO_INTERFACE_END(IVexel2DBox)
};

class IVexel3DBox : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_MinX(double* p) = 0;
  virtual platform::com::HRESULT put_MinX(double d) = 0;
  virtual platform::com::HRESULT get_MaxX(double* p) = 0;
  virtual platform::com::HRESULT put_MaxX(double d) = 0;
  virtual platform::com::HRESULT get_MinY(double* p) = 0;
  virtual platform::com::HRESULT put_MinY(double d) = 0;
  virtual platform::com::HRESULT get_MaxY(double* p) = 0;
  virtual platform::com::HRESULT put_MaxY(double d) = 0;
  virtual platform::com::HRESULT get_MinZ(double* p) = 0;
  virtual platform::com::HRESULT put_MinZ(double d) = 0;
  virtual platform::com::HRESULT get_MaxZ(double* p) = 0;
  virtual platform::com::HRESULT put_MaxZ(double d) = 0;
  virtual platform::com::HRESULT get_IntervalX(IVexelInterval** pp) = 0;
  virtual platform::com::HRESULT get_IntervalY(IVexelInterval** pp) = 0;
  virtual platform::com::HRESULT get_IntervalZ(IVexelInterval** pp) = 0;
  virtual platform::com::HRESULT Intersect(IVexel3DBox* pOther, IVexel3DBox** ppResult) = 0;
  virtual platform::com::HRESULT Union(IVexel3DBox* pOther, IVexel3DBox** ppResult) = 0;
  virtual platform::com::HRESULT Contains(IVexel3DPosition* pPosition, int32_t* pl) = 0;
  virtual platform::com::HRESULT get_IsEmpty(int32_t* pl) = 0;
  virtual platform::com::HRESULT get_IsUnbounded(int32_t* pl) = 0;
  KALV_AUTO_INTERFACE_END(IVexel3DBox)
};

class IVexelResolution : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_MinDistance(double* p) = 0;
  virtual platform::com::HRESULT get_MinAngle(double* p) = 0;
  virtual platform::com::HRESULT get_Range(double* p) = 0;
  KALV_AUTO_INTERFACE_END(IVexelResolution)
};

class IVexelDataTypesManager : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT CreateAngle(double dDegrees, IVexelAngle** pp) = 0;
  virtual platform::com::HRESULT CreateAngleRel(double dDegrees, IVexelAngleRel** pp) = 0;
  virtual platform::com::HRESULT Create2DTransform(IVexel2DTransform** pp) = 0;
  virtual platform::com::HRESULT Create2DPosition(double x, double y, IVexel2DPosition** pp) = 0;
  virtual platform::com::HRESULT Create2DVector(double x, double y, IVexel2DVector** pp) = 0;
  virtual platform::com::HRESULT Create2DUnitVector(int32_t iAxis, IVexel2DUnitVector** pp) = 0;
  virtual platform::com::HRESULT Create3DTransform(IVexel3DTransform** pp) = 0;
  virtual platform::com::HRESULT Create3DPosition(double x, double y, double z, IVexel3DPosition** pp) = 0;
  virtual platform::com::HRESULT Create3DVector(double x, double y, double z, IVexel3DVector** pp) = 0;
  virtual platform::com::HRESULT Create3DUnitVector(int32_t iAxis, IVexel3DUnitVector** pp) = 0;
  virtual platform::com::HRESULT CreateInterval(double a, double b, IVexelInterval** pp) = 0;
  virtual platform::com::HRESULT Create2DBox(double x1, double x2, double y1, double y2, IVexel2DBox** pp) = 0;
  virtual platform::com::HRESULT Create3DBox(double x1, double x2, double y1, double y2, double z1, double z2,
                                             IVexel3DBox** pp) = 0;
  virtual platform::com::HRESULT CreateColor(int16_t iRed, int16_t iGreen, int16_t iBlue, IVexelColor** pp) = 0;
  virtual platform::com::HRESULT CreateFileName(platform::com::BSTR bDrive, platform::com::BSTR bDirPath,
                                                platform::com::BSTR bName, platform::com::BSTR bExtension,
                                                IVexelFileName** pp) = 0;
  virtual platform::com::HRESULT CreateEmptyInterval(IVexelInterval** pp) = 0;
  virtual platform::com::HRESULT CreateEmpty2DBox(IVexel2DBox** pp) = 0;
  virtual platform::com::HRESULT CreateEmpty3DBox(IVexel3DBox** pp) = 0;
  virtual platform::com::HRESULT CreateUnboundedInterval(IVexelInterval** pp) = 0;
  virtual platform::com::HRESULT CreateUnbounded2DBox(IVexel2DBox** pp) = 0;
  virtual platform::com::HRESULT CreateUnbounded3DBox(IVexel3DBox** pp) = 0;
  virtual platform::com::HRESULT CreateResolution(double dMinDistance, double dRange, IVexelResolution** pp) = 0;
  KALV_AUTO_INTERFACE_END(IVexelDataTypesManager)
};

// Display attributes of an element (truth values as 1 or 0).
class IVexelOpDisplayMode : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_Color(IVexelColor** pp) = 0;
  virtual platform::com::HRESULT put_Color(IVexelColor* p) = 0;
  virtual platform::com::HRESULT get_Style(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_Style(int32_t l) = 0;
  virtual platform::com::HRESULT get_Width(double* pd) = 0;
  virtual platform::com::HRESULT put_Width(double d) = 0;
  virtual platform::com::HRESULT get_Visible(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_Visible(int32_t l) = 0;
  virtual platform::com::HRESULT get_Pickable(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_Pickable(int32_t l) = 0;
  virtual platform::com::HRESULT get_Rank(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_Rank(int32_t l) = 0;
  KALV_AUTO_INTERFACE_END(IVexelOpDisplayMode)
};

// Which display attributes an element takes from itself (1) or its layer (0).
class IVexelOpDisplaySwitch : public platform::com::IDispatch {
 public:
  virtual platform::com::HRESULT get_ColorSet(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_ColorSet(int32_t l) = 0;
  virtual platform::com::HRESULT get_StyleSet(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_StyleSet(int32_t l) = 0;
  virtual platform::com::HRESULT get_WidthSet(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_WidthSet(int32_t l) = 0;
  virtual platform::com::HRESULT get_VisibleSet(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_VisibleSet(int32_t l) = 0;
  virtual platform::com::HRESULT get_PickableSet(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_PickableSet(int32_t l) = 0;
  virtual platform::com::HRESULT get_RankSet(int32_t* pl) = 0;
  virtual platform::com::HRESULT put_RankSet(int32_t l) = 0;
  KALV_AUTO_INTERFACE_END(IVexelOpDisplaySwitch)
};

#undef KALV_AUTO_INTERFACE_END
