// The program's registry: a tree of keys with named text values, kept for the
// user in one file, $XDG_CONFIG_HOME/kalvantor/registry ($HOME/.config when
// XDG_CONFIG_HOME is not set). Key paths are separated by '\' and compare
// without regard to case; a key lies below one of the root keys. A key's
// default value has the empty name.
//
// Every change reads the file, changes the tree and writes it whole into a
// temporary file beside it, which is then renamed over the old one: a failed
// write leaves the old file whole, and two running programs never see half a
// file (the last writer wins).
#pragma once

#include <string>
#include <string_view>

namespace platform::os {

enum class RegRoot { CLASSES_ROOT, CURRENT_USER, LOCAL_MACHINE, USERS };

// Path of the registry file.
std::string RegistryFilePath();

// True when the key exists. The root keys (empty subkey) always exist.
bool RegKeyExists(RegRoot eRoot, std::string_view sSubKey);
// Creates the key and its missing parents; true when it exists afterwards.
// False for an empty subkey (a root key is not created) or a path with an
// empty component, or when the file cannot be written.
bool RegKeyCreate(RegRoot eRoot, std::string_view sSubKey);
// Deletes the key with its values. Refused (false) for a root key (empty
// subkey), for a key that does not exist and for a key with subkeys.
bool RegKeyDelete(RegRoot eRoot, std::string_view sSubKey);
// Sets a text value of an existing key (empty name: its default value).
bool RegValueSet(RegRoot eRoot, std::string_view sSubKey, std::string_view sName,
                 std::string_view sValue);
// Reads a text value; false when the key or the value does not exist.
bool RegValueGet(RegRoot eRoot, std::string_view sSubKey, std::string_view sName,
                 std::string& rValue);

}  // namespace platform::os
