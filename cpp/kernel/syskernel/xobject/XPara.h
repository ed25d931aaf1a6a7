// Typed parameters (settings sets) and update hints.
//
// XPara is a named set of settings of one kind. Every settings domain derives
// its own class from XPara and keeps its values there. XParaType exists once
// per settings class: it holds the sets of that class in order (the first set
// added is the default set, empty name), one of which is current, and passes
// every change of a set on to its own dependents.
//
// Name kinds: empty = the default set; "@..." = internal set; "#..." =
// transient set (never stored); anything else = user set.
//
// Checklist of a settings class XParaFoo (at program load, in this order):
// its class object (XCLASS_DEFINE_STORED), its type
// (`static XParaType s_Type(XParaFoo::ClassObj())`, or one reached through an
// accessor), then its default set (a static object with the empty name, made
// current). The class implements Assign (copy the values, then
// NotifyChange), bValuesEqual (XPara::bValuesEqual && equal values),
// StoreObjData and the stream constructors (base part first) and, when it
// owns heap content, the owned-content image hooks of Loggable.
//
// Update hints (XUpdatePara and subclasses) are the objects passed as the
// second argument of Update; a hint is always an object, never an integer.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XLink.h"

class AStream;
class BStream;
class MsgConst;

// "Illegal parameter type #s# in file #s#" (pool "Global").
extern MsgConst ErrParaReadType;
class XParaType;
class XStream;

// ---------------------------------------------------------------- update hints

class XUpdatePara : public XObject {
  XCLASS_DECLARE(XUpdatePara, XObject)
 public:
  // Kind 1.
  explicit XUpdatePara(XClass* pCls = ClassObj());
  XUpdatePara(int iKind, XClass* pCls = ClassObj());
  ~XUpdatePara() override;

  void Print(const char* pcHeading = nullptr) const override;

  int32_t iKind() const { return _iKind; }

  // The three hints shared by the whole program (kinds 0, 1 and 2), made at
  // program load and never destroyed. Kind 0 announces that sets were
  // removed. Any other kind gives null.
  static XUpdatePara* pShared(int iKind);

 protected:
  int32_t _iKind;
};

class XUpdateCmdPara : public XUpdatePara {
  XCLASS_DECLARE(XUpdateCmdPara, XUpdatePara)
 public:
  // Kind 1, code 0.
  explicit XUpdateCmdPara(XClass* pCls = ClassObj());
  ~XUpdateCmdPara() override;

  void Print(const char* pcHeading = nullptr) const override;

  int32_t iCode() const { return _iCode; }
  void CodeSet(int32_t iCode) { _iCode = iCode; }

  // The one shared instance (kind 1, code 0 at load): a command stores code
  // 2 (its disabled flag changed) or 5 (its state changed) into it and
  // notifies its dependents with it.
  static XUpdateCmdPara* pShared();

 protected:
  int32_t _iCode;
};

// What an XUpdateParaGeneric may carry: an object it owns, copied by clone.
class XUpdateParaObject {
 public:
  virtual ~XUpdateParaObject() = default;
  virtual XUpdateParaObject* pClone() const = 0;
};

class XUpdateParaGeneric : public XUpdatePara {
  XCLASS_DECLARE(XUpdateParaGeneric, XUpdatePara)
 public:
  // Code 0, value 0, no object.
  explicit XUpdateParaGeneric(XClass* pCls = ClassObj());
  XUpdateParaGeneric(const XUpdateParaGeneric&) = delete;
  XUpdateParaGeneric& operator=(const XUpdateParaGeneric&) = delete;
  // Deletes the carried object.
  ~XUpdateParaGeneric() override;

  void Print(const char* pcHeading = nullptr) const override;

  // Sets code and value; returns the hint itself.
  XUpdateParaGeneric* Set(int iCode, unsigned uValue);
  // Also replaces the carried object by a clone of pObject (null: none),
  // deleting the previous one.
  XUpdateParaGeneric* Set(int iCode, unsigned uValue, const XUpdateParaObject* pObject);

  int32_t iCode() const { return _iCode; }
  uint32_t w4Value() const { return _w4Value; }
  XUpdateParaObject* pObject() const { return _pObject; }

 protected:
  int32_t _iCode = 0;
  uint32_t _w4Value = 0;
  XUpdateParaObject* _pObject = nullptr;
};

// ---------------------------------------------------------------- parameters

// Automation hooks for parameters and parameter types (same form as those of
// XObject, XObject.h). Each setter returns the previous hook.
XObjectAutomationHook XParaAutomationHookSet(XObjectAutomationHook pHook);
XObjectReleaseHook XParaReleaseHookSet(XObjectReleaseHook pHook);
XObjectAutomationHook XParaTypeAutomationHookSet(XObjectAutomationHook pHook);
XObjectReleaseHook XParaTypeReleaseHookSet(XObjectReleaseHook pHook);

class XPara : public XLink {
  XCLASS_DECLARE(XPara, XLink)
 public:
  // Takes the type's unique form of pcName as its name and adds itself to
  // the type (becoming its current set with bMakeCurrent).
  XPara(const char* pcName, XParaType* pType, XClass* pCls = ClassObj(), bool bMakeCurrent = false);
  // A new set with the other's name (made unique) and type; notifies nobody
  // while it is built.
  XPara(const XPara& rOther, bool bMakeCurrent = false);
  // Stream constructors: the XLink part, the name, the type's name; the set
  // joins the type of that name without becoming current and keeps its name
  // as read. A set whose type is unknown (reported) joins no type.
  XPara(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XPara(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XPara& operator=(const XPara&) = delete;
  // Leaves its type.
  ~XPara() override;

  // ---- operations of the settings classes
  // Copies the values of rOther (same type only; else reported). The base
  // copies nothing; subclasses copy their values, then call NotifyChange.
  // The name is never copied. Returns rOther.
  virtual XPara& Assign(const XPara& rOther);
  // The name of the set's class.
  virtual const char* pcClassNameGet() const;
  // Same type and equal names; subclasses also compare their values.
  virtual bool bValuesEqual(const XPara& rOther) const;
  // Empty name or first character "@".
  virtual bool bIsInternal() const;
  // The descriptor text of the set: the name of its class.
  const char* pcDescriptor() const { return pcClassNameGet(); }
  static XPara* pDefaultOfType(const char* pcTypeName);
  static XPara* pParaOfType(const char* pcTypeName, const char* pcParaName);

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int32_t AutomationObjectGet(const void* pIid, void** ppOut) override;
  int32_t AutomationObjectQuery(const void* pIid, void** ppOut) override;
  void AutomationObjectRelease() override;

  // ---- Loggable: the name travels in the undo image as characters
  uint32_t w4ImageOwnedSize() const override;
  void ImageOwnedSave(LogImageWriter& rWriter) const override;
  void ImageOwnedRelease() override;
  void ImageOwnedRestore(LogImageReader& rReader) override;

  // ---- name and type
  const Strg& sName() const { return _sName; }
  const char* pcName() const;
  XParaType* pType() const { return _pType; }
  // First character "#": never stored.
  bool bIsTransient() const;

  // Notifies the dependents with the hint unless a copy is being built.
  void NotifyChange(XUpdatePara* pHint = nullptr);
  // Renames to the type's unique form of pcName (nothing when pcName is the
  // current name) and notifies without hint when the name changed.
  void NameSet(const char* pcName);
  // Renames to the unique form of the current name when that differs.
  void NameMakeUnique();

  // Module text of the reports of parameters.
  static constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XPara";

 private:
  friend class XParaType;
  void NameTake(const Strg& sName);
  template <class S>
  void ReadBody(S& rStream);

  Strg _sName;
  XParaType* _pType = nullptr;
};

class XParaType : public XObject {
  XCLASS_DECLARE(XParaType, XObject)
 public:
  // A type for the settings class: named after it, no sets yet; enters
  // itself in the type map.
  explicit XParaType(XClass* pParaClass, XClass* pCls = ClassObj());
  XParaType(const XParaType&) = delete;
  XParaType& operator=(const XParaType&) = delete;
  // Leaves the type map; deletes its sets except the default set.
  ~XParaType() override;

  // ---- lookups
  // The type of that name (exact); null when absent, reported when bRequired.
  static XParaType* pFind(const char* pcName, bool bRequired);
  static XParaType* pTypeOfClass(const XClass* pParaClass);
  static XPara* pCurrentOfClass(const XClass* pParaClass);
  static XPara* pDefaultOf(const char* pcTypeName);
  static XPara* pParaOf(const char* pcTypeName, const char* pcParaName, bool bRequired);
  // A new list wrapping every type; the caller owns the list, not the types.
  static XLinkList* pTypeList();
  static XLinkList* pAllTypes() { return pTypeList(); }
  static XPara* CurrentOfClass(const XClass* pParaClass) { return pCurrentOfClass(pParaClass); }
  // Makes the set of that name current in the type of that name; null when
  // either is missing (the type is reported).
  static XPara* CurrentSet(const char* pcTypeName, const char* pcParaName);
  // The first set of that name (exact); null when absent, reported when bRequired.
  XPara* pParaFind(const char* pcName, bool bRequired) const;
  // pcName when no set carries it, else base + "." + n for the smallest free n
  // (base: pcName without its trailing digits and then one ".").
  Strg sUniqueName(const char* pcName) const;
  Strg sUniqueParaName(const char* pcName) const { return sUniqueName(pcName); }

  // ---- the sets
  // Appends the set (the first one becomes the default set) and observes
  // it; with bMakeCurrent it becomes current. No notification.
  void ParaAdd(XPara* pPara, bool bMakeCurrent);
  void AddPara(XPara* pPara, bool bMakeCurrent) { ParaAdd(pPara, bMakeCurrent); }
  // Takes the set out of the type. The default set is refused while other
  // sets exist (the type would be left without default and current set).
  void ParaRemove(XPara* pPara);
  // Makes a set of this type current; null (and no change) for a set that
  // is not in the type.
  XPara* ParaCurrentSet(const XPara* pPara);
  XPara* ParaCurrentSetByName(const char* pcName);
  XPara* pParaCurrentSetByName(const char* pcName) { return ParaCurrentSetByName(pcName); }
  XPara* pParaSelect(const char* pcName) { return ParaCurrentSetByName(pcName); }
  // Deletes every set that is not internal.
  void UserParasDelete();
  static void AllUserParasDelete();
  void ExternalDelete() { UserParasDelete(); }
  static void DeleteNonInternal() { AllUserParasDelete(); }
  static void DropUserSetsAll() { AllUserParasDelete(); }

  const Strg& sName() const { return _sName; }
  XPara* pCurrent() const { return _pCurrent; }
  XPara* pDefault() const { return _pDefault; }
  const XLinkList& rParas() const { return _lstParas; }
  int32_t iParaCount() const { return _lstParas.Size(); }

  // ---- streams
  void ParasStore(XAStream& rStream);
  void ParasStore(XBStream& rStream);
  void ParasRead(XAStream& rStream);
  void ParasRead(XBStream& rStream);
  // The binary block of this type: a 4-byte count; when its top bit is set,
  // a 4-byte flag (1: a current set is named), the current set's name and
  // the real count follow; then that many set records, which are merged
  // into the type's sets; the named set becomes current. A count beyond
  // what the stream holds and every read error raise the file exception.
  void ReadSets(XBStream& rStream) { ParasRead(rStream); }
  // Merges the sets read from the stream (at the end of the list) into the
  // sets that existed before.
  void ParasMerge(XStream& rStream);
  static void AllParasStore(XAStream& rStream);
  // pcFileName names the file in the message about an unknown type. False
  // when reading stopped at an unknown type (the types read before stay
  // merged). Stream errors raise the file exception.
  static bool AllParasRead(XAStream& rStream, const char* pcFileName = "");
  // Parameter files (".PAR"): a text object stream of all types. FileStore
  // writes beside the file and renames, so a failed write leaves the old
  // file whole (false when the rename failed; stream errors raise the file
  // exception). FileRead: as AllParasRead.
  static bool FileStore(const char* pcPath);
  static bool FileRead(const char* pcPath);

  // ---- notification
  // While deferring: marks a notification as pending; else notifies the
  // dependents with the hint.
  void NotifyDeferred(XUpdatePara* pHint);
  // A change of a set reaches the type's dependents with the set's hint.
  void Update(XObject* pSender, XUpdatePara* pHint) override;

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int32_t AutomationObjectGet(const void* pIid, void** ppOut) override;
  int32_t AutomationObjectQuery(const void* pIid, void** ppOut) override;
  void AutomationObjectRelease() override;

  // The program-wide copy counter: while above 0 parameters do not notify.
  static int32_t iCopyCount();

  // Module text of the reports of parameter types.
  static constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XParaType";

 private:
  friend class XPara;
  template <class S>
  void ReadSetRecords(S& rStream, int32_t iCount);
  // Takes the set out of the list; the set no longer names this type.
  void ParaUnlink(XPara* pPara);
  void ParaTakeOut(XPara* pPara);
  void NotifyPendingFlush(XUpdatePara* pHint);

  Strg _sName;
  XLinkList _lstParas;
  XPara* _pCurrent = nullptr;
  XPara* _pDefault = nullptr;
};

// Takes an observer off a parameter type for its lifetime (when it was one
// of the type's dependents) and, at its end, puts it back and, with
// bNotifyAtEnd, notifies the type's dependents with the hint (deferred).
class XParaTypeObserverGuard {
 public:
  XParaTypeObserverGuard(XClass* pParaClass, XObject* pObserver, bool bNotifyAtEnd, XUpdatePara* pHint);
  ~XParaTypeObserverGuard();
  XParaTypeObserverGuard(const XParaTypeObserverGuard&) = delete;
  XParaTypeObserverGuard& operator=(const XParaTypeObserverGuard&) = delete;

 private:
  XParaType* _pType;
  XObject* _pObserver;
  bool _bRemoved = false;
  bool _bNotifyAtEnd;
  XUpdatePara* _pHint;
};

// ---------------------------------------------------------------- projection settings

// The projection-settings record shared by the drawing-view parameters and
// the model views: a plain record (no class object). The meaning of the
// fields belongs to the settings that hold it.
struct ProjectionSettings {
  static constexpr int32_t I4_VERSION = 5;

  int32_t i4Mode;           // 1
  int32_t i4Second;         // 0
  int32_t ai4Flags[11];     // 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1
  double adValues[3];       // 0, 0, 0.04
  int32_t ai4GroupA[4];     // 0
  int32_t ai4GroupB[4];     // 0
  double dLast;             // 25.0

  ProjectionSettings() { DefaultsSet(); }
  ProjectionSettings(const ProjectionSettings& r) = default;
  ProjectionSettings& operator=(const ProjectionSettings& r) = default;

  void DefaultsSet();
  bool operator==(const ProjectionSettings& r) const;
  bool operator!=(const ProjectionSettings& r) const { return !(*this == r); }
  // True when the first or second integer of group A or of group B is nonzero.
  bool bGroupsSet() const;

  // Stream form (text and binary alike), version 5; reading an older version
  // fills the fields it lacks with their defaults. A version newer than 5 is
  // the fatal object-stream error.
  void Store(AStream& rStream) const;
  void Store(BStream& rStream) const;
  void Read(AStream& rStream);
  void Read(BStream& rStream);

 private:
  template <class S>
  void StoreAny(S& rStream) const;
  template <class S>
  void ReadAny(S& rStream);
};
