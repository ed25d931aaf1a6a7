// ZafObjectPersistence: reads toolkit objects from a resource file
// (ZafStorage). It carries three tables:
// - the class table: class id, class name and read constructor of every
//   class a file may name (the toolkit's own classes are entered when the
//   object is made; programs add theirs);
// - the user-function table: functions by the names files give them (names
//   not in it are looked up among the registered user functions);
// - the user-object table: program objects by name.
//
// ReadWindow builds a window by its entry name in the "ZafWindow"
// directory, with its children, support objects and layout constraints.
// When the entry is missing or any part of it cannot be read, the answer is
// an empty window with status ZAF_WINDOW_STATUS_READ_ERROR (16), and
// Error() says what went wrong and on which line.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/zaf/ZafWindow.h"

class ZafStorage;
struct ZafStorageNode;
class ZafObjectPersistence;

// A read constructor: makes an object of its class from a stored element.
// `window` is the window whose children are being read (null for the
// window of the entry itself). Answers null after reporting the fault
// through persistence.Fail.
using ZafReadConstructor = ZafElement* (*)(ZafObjectPersistence& persistence,
                                           const ZafStorageNode& node, ZafWindow* window);

class ZafObjectPersistence {
 public:
  struct ClassEntry {
    int classID;
    std::string className;
    ZafReadConstructor read;
  };
  struct UserFunctionEntry {
    std::string name;
    ZafUserFunction function;
  };
  struct UserObjectEntry {
    std::string name;
    void* object;
  };

  // With the toolkit's own classes in the class table.
  ZafObjectPersistence();

  // Enters a class (an entry of the same name is replaced).
  void ClassAdd(int classID, const char* className, ZafReadConstructor read);
  const ClassEntry* ClassFind(const char* className) const;
  const ClassEntry* ClassFind(int classID) const;
  const std::vector<ClassEntry>& ClassTable() const { return classes_; }

  void UserFunctionAdd(const char* name, ZafUserFunction function);
  // From the table, else from the registered user functions; null if none.
  ZafUserFunction UserFunctionFind(const char* name) const;
  void UserObjectAdd(const char* name, void* object);
  void* UserObjectFind(const char* name) const;

  // Reads a window by name. Never null; the caller owns the window. On
  // failure the window is empty and has status 16.
  ZafWindow* ReadWindow(const ZafStorage& storage, const char* name);
  // Whether the last read failed, and why ("" when it did not).
  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }
  // Notices that come short of a failure (user functions not found).
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // ---- for read constructors
  // Reads an element through the class table by its "class" attribute.
  ZafElement* ReadObject(const ZafStorageNode& node, ZafWindow* window);
  // Reads the attributes every window object has (ids, region, texts,
  // state, colours, user function and object) into `object`.
  bool ReadObjectRecord(ZafWindowObject& object, const ZafStorageNode& node);
  // Reads an integer attribute; absent leaves `value` as it is. A value
  // that is not a whole number fails.
  bool IntAttribute(const ZafStorageNode& node, const char* name, int& value);
  bool BoolAttribute(const ZafStorageNode& node, const char* name, bool& value);
  // Records a failure at the element's line; answers null for convenience.
  std::nullptr_t Fail(const ZafStorageNode& node, const std::string& message);
  void Warn(const ZafStorageNode& node, const std::string& message);

 private:
  std::vector<ClassEntry> classes_;
  std::vector<UserFunctionEntry> functions_;
  std::vector<UserObjectEntry> objects_;
  bool failed_ = false;
  std::string error_;
  std::vector<std::string> warnings_;
};
