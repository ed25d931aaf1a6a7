// XClass: class objects, meta-classes and the class registry.
//
// Every class of the object model has exactly one class object: its name,
// persistent version, instance size, base class, direct subclasses, stream
// readers, storage-node flag, live-instance count, friendly-name message and
// two automation property tables. Each class object is itself an XObject
// whose class is the meta-class "*<name>" (base "XClass"), made with it.
//
// Declaring a persistent class: one macro in the class body, one in its
// source file.
//
//     // XFoo.h
//     class XFoo : public XObject {
//       XCLASS_DECLARE(XFoo, XObject)
//      public:
//       explicit XFoo(XClass* pCls = ClassObj());
//       XFoo(XAStream& rStream, uint16_t w2Version, XClass* pCls);  // stored classes
//       XFoo(XBStream& rStream, uint16_t w2Version, XClass* pCls);
//       void Print(const char* pcHeading = nullptr) const override;
//       ...
//     };
//
//     // XFoo.cpp
//     XCLASS_DEFINE_STORED(XFoo, "XFoo", XObject, 1);   // text and binary readers
//     XCLASS_DEFINE(XBar, "XBar", XFoo, 1);             // no readers (never stored)
//     XCLASS_DEFINE_FULL(XModel, "XModel", XFoo, 3, XCLASS_READERS(XModel), 1);  // own storage node
//
// XCLASS_DECLARE gives the class: ClassObj() (its class object, made on first
// use and registered at program load), CastDown (the checked casts), the
// image size for undo images (sizeof the class), XBase (the base class) and
// PrintHead/PrintTail, the frame of a dump:
//
//     void XFoo::Print(const char* pcHeading) const {
//       PrintHead(pcHeading);                 // heading, base part, "# XFoo"
//       DebugPrintf("_iValue=%d", _iValue);
//       PrintTail(pcHeading);
//     }
//
// The readers of a stored class create the object with `new C(stream, 0xFFFF,
// C::ClassObj())`. Class objects are never destroyed.
//
// Persistence contract of a stored class:
// - StoreObjData writes the base part first (XBase::StoreObjData), then the
//   class's own fields in fixed widths (never long, size_t or a pointer);
//   objects it refers to go through the stream's StoreObject, never null
//   (the nil object stands for none).
// - The stream constructors build the base part from the stream first, ask
//   rStream.w2VersionOf(ClassObj()) and read a field added in version k only
//   when the stored version is at least k. A class whose objects are read as
//   logged ones names Loggable(LOG_STREAM) there (the stream switches it to
//   LOG_ON once the object is read).
// - Logged classes call LogChange before every write of a stored field and
//   carry owned heap memory through the owned-content image hooks (Loggable.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XObject.h"

class MsgConst;
class XCollection;
class XLinkList;

using XAReader = XObject* (*)(XAStream& rStream);
using XBReader = XObject* (*)(XBStream& rStream);

// One member that the automation layer reads and writes by name.
struct XPropertyRecord {
  int32_t iType = 0;      // value type code of the automation value conversions
  intptr_t iPlace = 0;    // instance table: byte offset from the object's XObject part; class table: address
  int32_t iWord1 = 0;     // first further word
  int32_t iWord2 = 0;     // second further word
  Strg sDescription;
};

// One row of a property list handed to the automation layer.
struct XPropertyListEntry {
  Strg sName;
  int32_t iType = 0;
  int32_t iWord2 = 0;
  Strg sDescription;
};

// A counted snapshot of one property table of a class (its own entries, in
// name order), taken for the automation layer.
struct XPropertySnapshot {
  struct Entry {
    Strg sName;
    int32_t iType = 0;    // value type code
    intptr_t iPlace = 0;  // byte offset into an object, or the address of a class value
    Strg sDescription;
  };
  std::vector<Entry> vEntries;
  uint32_t w4Count() const { return static_cast<uint32_t>(vEntries.size()); }
};

class XClass : public XObject {
 public:
  // The class object of "XClass" (version 2, base "XObject").
  static XClass* ClassObj();
  static XClass* CastDown(XObject* p);
  static const XClass* CastDown(const XObject* p);
  uint32_t w4ImageSize() const override { return sizeof(XClass); }

  // Registers the class: base link, friendly-name message, meta-class.
  // iReserved is always 0. A meta-class (bIsMeta) gets neither meta-class nor
  // friendly name; its own class is "XClass".
  XClass(const char* pcName, XClass* pBase, uint16_t w2Version, uint32_t w4Size, XAReader pfnAReader,
         XBReader pfnBReader, int bOwnStorage = 0, int iReserved = 0, int bIsMeta = 0);
  // A temporary class description read from a class record (name and version;
  // no base, no subclasses, no meta-class; its class is "XClass").
  explicit XClass(XAStream& rStream);
  explicit XClass(XBStream& rStream);
  XClass(const XClass&) = delete;
  XClass& operator=(const XClass&) = delete;
  ~XClass() override;

  // ---- the class's data
  const char* pcName() const { return _pcName; }
  uint16_t w2Version() const { return _w2Version; }
  XClass* pBase() const { return _pClsBase; }
  XAReader AReader() const { return _pfnAReader; }
  XBReader BReader() const { return _pfnBReader; }
  int bOwnStorageFlag() const { return _bOwnStorage; }
  int32_t i4Instances() const { return _i4Instances; }
  uint32_t w4Size() const { return _w4Size; }
  bool bIsMeta() const { return _bIsMeta != 0; }
  // The direct subclasses in order of registration.
  const std::vector<XClass*>& rSubClasses() const { return _vSubs; }
  MsgConst* pMsgFriendly() const { return _psMsgFriendly; }
  // Instance counting (XObject constructors and destructor).
  void InstanceAdd() { ++_i4Instances; }
  void InstanceRemove() { --_i4Instances; }
  // True when this class is cls or derived from it (the walk of the class
  // test, without the version-0 rule).
  bool bDerivesFrom(const XClass* pCls) const;

  // ---- XObject operations
  const char* pcFriendlyName() const override;
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  int Compare(const XObject* pOther) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- registry
  // The class of that name, or the nil object.
  static XObject* pClassByName(const char* pcName);
  static XObject* pFindByName(const char* pcName) { return pClassByName(pcName); }
  // A new list of the base class and, unless bDirectOnly, all further
  // ancestors, nearest first. The caller owns it.
  XLinkList* pBaseClasses(bool bDirectOnly) const;
  // A new XArray of the direct subclasses, or a new empty XLinkList when
  // there are none. The caller owns it.
  XCollection* pSubClasses() const;
  // Appends the direct subclasses (with bRecursive each one's subclasses right
  // behind it, depth first).
  void CollectSubClasses(std::vector<XClass*>& rv, bool bRecursive) const;

  // ---- dumps
  static constexpr const char* PC_CLASS_TREE_HEADING = "XObject Class Tree     []=sizeof     ()=number of instances";
  static void PrintClassTree(const char* pcHeading = PC_CLASS_TREE_HEADING);
  static void PrintInstances(const char* pcHeading = nullptr);
  static void TreePrint(const char* pcHeading = PC_CLASS_TREE_HEADING) { PrintClassTree(pcHeading); }
  static void InstCountPrint(const char* pcHeading = nullptr) { PrintInstances(pcHeading); }

  // ---- automation properties
  using XObject::PropertyGet;
  using XObject::PropertySet;
  // Adds or replaces the record of that name in the instance table (place:
  // byte offset from the object's XObject part) or the class table (place: address).
  void PropertyAdd(const char* pcName, const XPropertyRecord& rRecord);
  void ClassPropertyAdd(const char* pcName, const XPropertyRecord& rRecord);
  platform::com::HRESULT PropertyFind(const char* pcName, XPropertyRecord& rRecord) const;
  platform::com::HRESULT PropertyGet(const XObject* pObject, const char* pcName, platform::com::VARIANT* pOut) const;
  platform::com::HRESULT PropertySet(XObject* pObject, const char* pcName, const platform::com::VARIANT& rValue) const;
  platform::com::HRESULT ClassPropertyFind(const char* pcName, XPropertyRecord& rRecord) const;
  platform::com::HRESULT ClassPropertyGet(const char* pcName, platform::com::VARIANT* pOut) const;
  platform::com::HRESULT ClassPropertySet(const char* pcName, const platform::com::VARIANT& rValue) const;
  // Null when the table is empty, else a new array (delete[]) with one entry
  // per record in name order; rw4Count receives the count.
  XPropertyListEntry* pPropertyList(uint32_t& rw4Count) const;
  XPropertyListEntry* pClassPropertyList(uint32_t& rw4Count) const;
  // Snapshots of this class's own member-property and class-property
  // tables; null when the table is empty.
  std::unique_ptr<XPropertySnapshot> MemberPropertiesGet() const;
  std::unique_ptr<XPropertySnapshot> ClassPropertiesGet() const;

  // Byte offset of a member from the object's XObject part (for PropertyAdd).
  static intptr_t iMemberPlace(const XObject* pObject, const void* pMember) {
    return static_cast<const char*>(pMember) - reinterpret_cast<const char*>(pObject);
  }

  // Longest class name.
  static constexpr uint32_t W4_NAME_MAX = 1022;

 private:
  struct RootTag {};
  // The root classes "XObject" and "XClass", built together without meta-classes.
  XClass(RootTag, const char* pcName, XClass* pBase, uint16_t w2Version, uint32_t w4Size);
  friend struct XClassRoots;
  void Register(XClass* pClsClass);
  void MetaCreate(XClass* pClsClass);
  void PrintTree(int iDepth) const;
  void PrintInstanceLines() const;
  struct PropertyTable;

  uint16_t _w2Version = 0;
  XClass* _pClsBase = nullptr;
  std::vector<XClass*> _vSubs;
  XAReader _pfnAReader = nullptr;
  XBReader _pfnBReader = nullptr;
  int32_t _bOwnStorage = 0;
  int32_t _i4Instances = 0;
  uint32_t _w4Size = 0;
  char* _pcName = nullptr;
  MsgConst* _psMsgFriendly = nullptr;
  PropertyTable* _pProperties = nullptr;
  PropertyTable* _pClassProperties = nullptr;
  int32_t _bIsMeta = 0;
};

// Makes a class object at program load (one per class, in its source file).
struct XClassRegistrar {
  explicit XClassRegistrar(XClass* (*pfnClassObj)()) { pfnClassObj(); }
};

// The stream readers of a stored class.
template <class C>
XObject* XClassReaderA(XAStream& rStream) {
  return new C(rStream, 0xFFFF, C::ClassObj());
}
template <class C>
XObject* XClassReaderB(XBStream& rStream) {
  return new C(rStream, 0xFFFF, C::ClassObj());
}

// ---------------------------------------------------------------- macros

#define XCLASS_DECLARE(Class, Base)                                                       \
 public:                                                                                  \
  using XBase = Base;                                                                     \
  static XClass* ClassObj();                                                              \
  static Class* CastDown(XObject* p) {                                                    \
    if (p && !p->bIsKindOf(ClassObj())) XObject::CastDownError(XClassNameOf(ClassObj()), p); \
    return static_cast<Class*>(p);                                                        \
  }                                                                                       \
  static const Class* CastDown(const XObject* p) {                                        \
    if (p && !p->bIsKindOf(ClassObj())) XObject::CastDownError(XClassNameOf(ClassObj()), p); \
    return static_cast<const Class*>(p);                                                  \
  }                                                                                       \
  uint32_t w4ImageSize() const override { return sizeof(Class); }                         \
                                                                                          \
 protected:                                                                               \
  void PrintHead(const char* pcHeading) const {                                           \
    XObjectDumpBegin(pcHeading);                                                          \
    XBase::Print(nullptr);                                                                \
    XObject::PrintClassLine(ClassObj());                                                  \
  }                                                                                       \
  static void PrintTail(const char* pcHeading) { XObjectDumpEnd(pcHeading); }             \
                                                                                          \
 public:

// Readers argument of XCLASS_DEFINE_FULL.
#define XCLASS_READERS(Class) &XClassReaderA<Class>, &XClassReaderB<Class>
#define XCLASS_NO_READERS nullptr, nullptr

#define XCLASS_CONCAT_INNER(a, b) a##b
#define XCLASS_CONCAT(a, b) XCLASS_CONCAT_INNER(a, b)

#define XCLASS_DEFINE_FULL(Class, Name, Base, Version, Readers, OwnStorage)                    \
  XClass* Class::ClassObj() {                                                                  \
    static XClass* const s_pCls =                                                              \
        new XClass(Name, Base::ClassObj(), Version, sizeof(Class), Readers, OwnStorage);       \
    return s_pCls;                                                                             \
  }                                                                                            \
  static const XClassRegistrar XCLASS_CONCAT(s_XClassRegistrar_, __COUNTER__) { &Class::ClassObj }

#define XCLASS_DEFINE(Class, Name, Base, Version) \
  XCLASS_DEFINE_FULL(Class, Name, Base, Version, XCLASS_NO_READERS, 0)
#define XCLASS_DEFINE_STORED(Class, Name, Base, Version) \
  XCLASS_DEFINE_FULL(Class, Name, Base, Version, XCLASS_READERS(Class), 0)

// Helpers of the macros.
inline const char* XClassNameOf(const XClass* pCls) { return pCls ? pCls->pcName() : ""; }
void XObjectDumpBegin(const char* pcHeading);
void XObjectDumpEnd(const char* pcHeading);
