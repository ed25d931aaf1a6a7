// The system register: the registry keys the program registers for the time
// it runs, each under a name of its own, so that they can be tested, written
// and, when the program created them, deleted when they are unregistered.
// The keys live in the program's registry (platform/os/Registry.h).
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XObject.h"
#include "platform/os/Registry.h"

// One registration: its name (the key of the register), the key's path below
// its root key, the root key, and whether the key goes when the registration
// is removed.
class XRegister : public XObject {
  XCLASS_DECLARE(XRegister, XObject)
 public:
  XRegister(const char* pcName, platform::os::RegRoot eRoot, const char* pcSubKey, int bDeleteKey,
            XClass* pCls = ClassObj());

  const Strg& sName() const { return _sName; }
  const Strg& sSubKey() const { return _sSubKey; }
  platform::os::RegRoot eRoot() const { return _eRoot; }
  int bDeleteKey() const { return _bDeleteKey; }

  // Hash of the name.
  uint32_t Hash() const override;
  // Names equal; another class is reported and compares as unequal.
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;

 private:
  Strg _sName;
  Strg _sSubKey;
  platform::os::RegRoot _eRoot;
  int _bDeleteKey;
};

class RegistrySystem {
 public:
  // 1 when a registration of that name exists.
  static int bIsRegistered(const char* pcName);
  // Registers the key under the name. 0 when the name is registered already
  // (the first registration stays), when the subkey path is empty (a root key
  // is never taken over, so never deleted) or when the key is missing and
  // cannot be created. A key created here is deleted at Unregister whatever
  // bDeleteKey says.
  static int Register(const char* pcName, platform::os::RegRoot eRoot, const char* pcSubKey,
                      int bDeleteKey);
  // 1 and the registration's data when registered, else 0.
  static int Lookup(const char* pcName, platform::os::RegRoot& rRoot, Strg& rSubKey,
                    int& rDeleteKey);
  // Registered, and its key exists.
  static int bKeyExists(const char* pcName);
  // Writes a text value of the registered key (empty value name: the key's
  // default value). 1 on success.
  static int SetValue(const char* pcName, const char* pcValueName, const char* pcText);
  // Removes the registration (0 when there is none) and, when it is to go,
  // its key: then the result is the success of the deletion, else 1.
  static int Unregister(const char* pcName);
};

// The undo system of the program, started by the application's start-up and
// stopped by its clean-up. Kinds: 1 undo and redo through the undo provider
// ("IfcUndoRedo"), 2 the state handler alone; both keep 15 steps. Start it
// before any logged object is made: an object made before has no version and
// its changes cannot be recorded.
constexpr int UNDO_SYSTEM_NONE = 0;
constexpr int UNDO_SYSTEM_PROVIDER = 1;
constexpr int UNDO_SYSTEM_ROLLBACK = 2;
constexpr int UNDO_SYSTEM_HEIGHT_LIMIT = 15;
// Installs the undo system of the kind and remembers the kind; the start
// notice is made when a provider is installed. Another kind is ignored.
void UndoSystemStart(int iKind);
// Removes the undo system of the remembered kind, sends the shut-down notice
// and forgets the kind.
void UndoSystemStop();
// The remembered kind (0 while none is started).
int iUndoSystemKind();
