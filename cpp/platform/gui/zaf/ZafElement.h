// The toolkit's base object and list: ZafElement (an element that can stand
// in one ZafList, with a string id and a numeric id) and ZafList (a doubly
// linked list of elements with a current element). Class identity: every
// toolkit class answers its class id and class name, and the two tests
// answer true for its own id or name and otherwise ask its base class.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Class ids of the toolkit. Values that program code tests are fixed; the
// others only have to be distinct.
namespace ZafClassId {
inline constexpr int Element = 0;
inline constexpr int WindowObject = 1;
inline constexpr int Button = 2;
inline constexpr int Border = 3;
inline constexpr int Integer = 6;
inline constexpr int MaximizeButton = 8;
inline constexpr int MinimizeButton = 9;
inline constexpr int Prompt = 11;
inline constexpr int Real = 12;
inline constexpr int String = 13;
inline constexpr int SystemButton = 14;
inline constexpr int Title = 16;
inline constexpr int ScrollBar = 17;
inline constexpr int PopUpItem = 19;
inline constexpr int Group = 23;
inline constexpr int TreeItem = 27;
inline constexpr int Bitmap = 32;
inline constexpr int GeometryManager = 40;
inline constexpr int Constraint = 41;
inline constexpr int Attachment = 42;
inline constexpr int RelativeConstraint = 43;
inline constexpr int Window = 1007;
inline constexpr int ComboBox = 1008;
inline constexpr int ToolBar = 1009;
inline constexpr int VtList = 1010;
inline constexpr int WindowManager = 1011;
inline constexpr int SpinControl = 1017;
inline constexpr int MDIWindow = 2011;
}  // namespace ZafClassId

using ZafNumberID = uint16_t;

class ZafList;

// Declares the class identity of a toolkit class inside its class body:
// the class id and name, and the two tests that answer true for them and
// otherwise ask the base class. Name tests compare exactly (case matters).
#define ZAF_CLASS_IDENTITY(Class, Base, id)                                      \
 public:                                                                         \
  static constexpr int classID = (id);                                           \
  static constexpr const char* className = #Class;                               \
  int iClassId() const override { return (id); }                                 \
  const char* pcClassName() const override { return #Class; }                    \
  bool bIsOfClassId(int classId) const override {                                \
    return classId == (id) || Base::bIsOfClassId(classId);                       \
  }                                                                              \
  bool bIsOfClassName(const char* name) const override {                         \
    return (name && std::strcmp(name, #Class) == 0) || Base::bIsOfClassName(name); \
  }

class ZafElement {
 public:
  static constexpr int classID = ZafClassId::Element;
  static constexpr const char* className = "ZafElement";

  ZafElement() = default;
  ZafElement(const ZafElement&) = delete;
  ZafElement& operator=(const ZafElement&) = delete;
  // An element still in a list takes itself out of it.
  virtual ~ZafElement();

  // ---- class identity ----
  virtual int iClassId() const { return classID; }
  virtual const char* pcClassName() const { return className; }
  virtual bool bIsOfClassId(int classId) const { return classId == classID; }
  virtual bool bIsOfClassName(const char* name) const {
    return name && std::strcmp(name, className) == 0;
  }

  // ---- ids ----
  // The string id (empty when none) in the program's code page.
  const char* StringID() const { return stringID_.c_str(); }
  virtual void SetStringID(const char* stringID) { stringID_ = stringID ? stringID : ""; }
  ZafNumberID NumberID() const { return numberID_; }
  virtual void SetNumberID(ZafNumberID numberID) { numberID_ = numberID; }

  // ---- list membership ----
  ZafElement* Next() const { return next_; }
  ZafElement* Previous() const { return previous_; }
  // The list that holds the element, null when none.
  ZafList* ListOwner() const { return list_; }
  // Position in its list from 0; -1 when in no list.
  int ListIndex() const;

 private:
  friend class ZafList;
  ZafElement* next_ = nullptr;
  ZafElement* previous_ = nullptr;
  ZafList* list_ = nullptr;
  std::string stringID_;
  ZafNumberID numberID_ = 0;
};

// A list of elements. An element stands in at most one list. The list owns
// its elements only through Destroy (and the owner classes that call it).
class ZafList {
 public:
  using CompareFunction = int (*)(const ZafElement* a, const ZafElement* b);

  ZafList() = default;
  ZafList(const ZafList&) = delete;
  ZafList& operator=(const ZafList&) = delete;
  // Unlinks the elements left in the list without deleting them.
  virtual ~ZafList();

  ZafElement* First() const { return first_; }
  ZafElement* Last() const { return last_; }
  ZafElement* Current() const { return current_; }
  // Makes an element of this list current; null (or an element of another
  // list) clears the current element.
  void SetCurrent(ZafElement* element);
  int Count() const { return count_; }

  // Appends the element (taken out of any other list first). With a compare
  // function the element goes before the first element that compares
  // greater. Returns the element; null for null.
  ZafElement* Add(ZafElement* element);
  // Inserts before the given element of this list; a null or foreign
  // position appends.
  ZafElement* Add(ZafElement* element, ZafElement* position);
  // Takes the element out of the list; null when it is not in this list.
  // The current element moves to the next one (the previous one at the end).
  ZafElement* Subtract(ZafElement* element);
  // Takes out and deletes every element.
  void Destroy();

  // The element at an index from 0, null out of range.
  ZafElement* Get(int index) const;
  // The first element with that string id (exact comparison), null when none.
  ZafElement* Get(const char* stringID) const;
  ZafElement* GetByNumberID(ZafNumberID numberID) const;
  // Index of an element of this list; -1 for others.
  int Index(const ZafElement* element) const;

  void SetCompareFunction(CompareFunction compare) { compare_ = compare; }
  // Stable sort by the compare function (nothing without one).
  void Sort();

 private:
  void Link(ZafElement* element, ZafElement* before);
  ZafElement* first_ = nullptr;
  ZafElement* last_ = nullptr;
  ZafElement* current_ = nullptr;
  int count_ = 0;
  CompareFunction compare_ = nullptr;
};
