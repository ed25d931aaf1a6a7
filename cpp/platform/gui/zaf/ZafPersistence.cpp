#include "platform/gui/zaf/ZafPersistence.h"

#include <charconv>
#include <cstring>
#include <memory>

#include "platform/gui/zaf/ZafGeometryManager.h"
#include "platform/gui/zaf/ZafStorage.h"
#include "platform/gui/zaf/ZafSupport.h"

namespace {

bool ParseInt(const char* text, int& value) {
  const char* end = text + std::strlen(text);
  int v = 0;
  auto [ptr, ec] = std::from_chars(text, end, v);
  if (ec != std::errc() || ptr != end || ptr == text) return false;
  value = v;
  return true;
}

// A unit by name; an absent name leaves `type` as it is.
bool CoordParse(const char* coord, ZafCoordinateType& type) {
  if (!coord) return true;
  if (std::strcmp(coord, "cell") == 0) type = ZAF_CELL;
  else if (std::strcmp(coord, "minicell") == 0) type = ZAF_MINICELL;
  else if (std::strcmp(coord, "pixel") == 0) type = ZAF_PIXEL;
  else return false;
  return true;
}

// The children of a window: every <object> but the geometry managers, then
// the geometry managers, whose constraints name the other children.
bool ReadChildren(ZafObjectPersistence& p, const ZafStorageNode& node, ZafWindow& window) {
  for (int pass = 0; pass < 2; ++pass)
    for (const ZafStorageNode& child : node.children) {
      if (child.tag != "object") {
        p.Fail(child, "unexpected element <" + child.tag + "> in a window");
        return false;
      }
      const char* cls = child.Attribute("class");
      bool manager = cls && std::strcmp(cls, ZafGeometryManager::className) == 0;
      if (manager != (pass == 1)) continue;
      ZafCoordinateType unit = ZAF_CELL;
      if (manager && !CoordParse(child.Attribute("coord"), unit)) {
        p.Fail(child, "\"coord\" is not cell, minicell or pixel");
        return false;
      }
      std::unique_ptr<ZafElement> element(p.ReadObject(child, &window));
      if (!element) return false;
      if (!element->bIsOfClassId(ZafClassId::WindowObject)) {
        p.Fail(child, std::string("a ") + element->pcClassName() + " cannot stand in a window");
        return false;
      }
      auto* object = static_cast<ZafWindowObject*>(element.release());
      window.Add(object);
      // A geometry manager takes its window's unit when added; a unit of
      // its own in the file wins.
      if (manager && child.Attribute("coord")) object->RegionTypeSet(unit);
    }
  return true;
}

ZafElement* WindowRead(ZafObjectPersistence& p, const ZafStorageNode& node, ZafWindow* parent) {
  auto window = std::make_unique<ZafWindow>();
  if (!parent)
    if (const char* name = node.Attribute("name")) window->SetStringID(name);
  // The record first: children and the geometry manager go into a window
  // of the right unit. The text once more after the children, so that it
  // reaches the title.
  if (!p.ReadObjectRecord(*window, node) || !ReadChildren(p, node, *window)) return nullptr;
  if (const char* text = node.Attribute("text")) window->SetText(text);
  bool modal = false, temporary = false, toolWindow = false;
  if (!p.BoolAttribute(node, "modal", modal) || !p.BoolAttribute(node, "temporary", temporary) ||
      !p.BoolAttribute(node, "toolWindow", toolWindow))
    return nullptr;
  window->SetModal(modal);
  window->SetTemporary(temporary);
  window->SetToolWindow(toolWindow);
  return window.release();
}

bool NoChildren(ZafObjectPersistence& p, const ZafStorageNode& node) {
  if (node.children.empty()) return true;
  p.Fail(node.children.front(), "a " + std::string(node.Attribute("class")) + " holds no elements");
  return false;
}

template <class T>
ZafElement* PlainRead(ZafObjectPersistence& p, const ZafStorageNode& node, ZafWindow*) {
  auto object = std::make_unique<T>();
  if (!NoChildren(p, node) || !p.ReadObjectRecord(*object, node)) return nullptr;
  return object.release();
}

ZafElement* ScrollBarRead(ZafObjectPersistence& p, const ZafStorageNode& node, ZafWindow*) {
  const char* kind = node.Attribute("kind");
  int k = 0;
  if (kind && std::strcmp(kind, "vertical") == 0) k = ZAF_SCROLL_VERTICAL;
  if (kind && std::strcmp(kind, "horizontal") == 0) k = ZAF_SCROLL_HORIZONTAL;
  if (!k) return p.Fail(node, "a scroll bar needs kind=\"vertical\" or \"horizontal\"");
  auto bar = std::make_unique<ZafScrollBar>(k);
  if (!NoChildren(p, node) || !p.ReadObjectRecord(*bar, node)) return nullptr;
  return bar.release();
}

ZafElement* GeometryManagerRead(ZafObjectPersistence& p, const ZafStorageNode& node,
                                ZafWindow* window) {
  auto manager = std::make_unique<ZafGeometryManager>();
  if (!p.ReadObjectRecord(*manager, node)) return nullptr;
  for (const ZafStorageNode& child : node.children) {
    if (child.tag != "object") return p.Fail(child, "unexpected element <" + child.tag + ">");
    std::unique_ptr<ZafElement> element(p.ReadObject(child, window));
    if (!element) return nullptr;
    if (!element->bIsOfClassId(ZafClassId::Constraint))
      return p.Fail(child, "a geometry manager holds only constraints");
    manager->Add(static_cast<ZafConstraint*>(element.release()));
  }
  return manager.release();
}

// What every constraint has: the object (by string id), the edge, stretch.
bool ConstraintBase(ZafObjectPersistence& p, const ZafStorageNode& node, ZafWindow* window,
                    ZafWindowObject*& object, ZafConstraintEdge& edge, bool& stretch) {
  if (!NoChildren(p, node)) return false;
  const char* id = node.Attribute("object");
  object = (window && id && *id) ? window->GetObject(id) : nullptr;
  if (!object || object == window) {
    p.Fail(node, "a constraint needs the string id of a child of its window in \"object\"");
    return false;
  }
  static constexpr const char* kEdges[] = {"left", "top", "right", "bottom"};
  const char* e = node.Attribute("edge");
  int found = -1;
  for (int i = 0; i < 4; ++i)
    if (e && std::strcmp(e, kEdges[i]) == 0) found = i;
  if (found < 0) {
    p.Fail(node, "a constraint needs edge=\"left\", \"top\", \"right\" or \"bottom\"");
    return false;
  }
  edge = static_cast<ZafConstraintEdge>(found);
  stretch = false;
  return p.BoolAttribute(node, "stretch", stretch);
}

ZafElement* AttachmentRead(ZafObjectPersistence& p, const ZafStorageNode& node, ZafWindow* window) {
  ZafWindowObject* object = nullptr;
  ZafConstraintEdge edge = ZAF_EDGE_LEFT;
  bool stretch = false, opposite = false;
  int offset = 0;
  if (!ConstraintBase(p, node, window, object, edge, stretch)) return nullptr;
  if (!p.BoolAttribute(node, "opposite", opposite) || !p.IntAttribute(node, "offset", offset))
    return nullptr;
  ZafWindowObject* reference = nullptr;
  const char* to = node.Attribute("to");
  if (to && *to && std::strcmp(to, "parent") != 0) {
    reference = window->GetObject(to);
    if (!reference || reference == window || reference == object)
      return p.Fail(node, "an attachment to \"" + std::string(to) + "\", which is no other child");
  }
  auto attachment =
      std::make_unique<ZafAttachment>(object, edge, reference, opposite, offset, stretch);
  if (const char* id = node.Attribute("stringID")) attachment->SetStringID(id);
  return attachment.release();
}

ZafElement* RelativeRead(ZafObjectPersistence& p, const ZafStorageNode& node, ZafWindow* window) {
  ZafWindowObject* object = nullptr;
  ZafConstraintEdge edge = ZAF_EDGE_LEFT;
  bool stretch = false;
  int numerator = 0, denominator = 100, offset = 0;
  if (!ConstraintBase(p, node, window, object, edge, stretch)) return nullptr;
  if (!p.IntAttribute(node, "numerator", numerator) ||
      !p.IntAttribute(node, "denominator", denominator) || !p.IntAttribute(node, "offset", offset))
    return nullptr;
  if (denominator <= 0) return p.Fail(node, "a relative constraint needs a denominator above 0");
  auto constraint = std::make_unique<ZafRelativeConstraint>(object, edge, numerator, stretch,
                                                            denominator, offset);
  if (const char* id = node.Attribute("stringID")) constraint->SetStringID(id);
  return constraint.release();
}

}  // namespace

ZafObjectPersistence::ZafObjectPersistence() {
  ClassAdd(ZafWindowObject::classID, ZafWindowObject::className, PlainRead<ZafWindowObject>);
  ClassAdd(ZafWindow::classID, ZafWindow::className, WindowRead);
  ClassAdd(ZafBorder::classID, ZafBorder::className, PlainRead<ZafBorder>);
  ClassAdd(ZafTitle::classID, ZafTitle::className, PlainRead<ZafTitle>);
  ClassAdd(ZafSystemButton::classID, ZafSystemButton::className, PlainRead<ZafSystemButton>);
  ClassAdd(ZafMinimizeButton::classID, ZafMinimizeButton::className,
           PlainRead<ZafMinimizeButton>);
  ClassAdd(ZafMaximizeButton::classID, ZafMaximizeButton::className,
           PlainRead<ZafMaximizeButton>);
  ClassAdd(ZafScrollBar::classID, ZafScrollBar::className, ScrollBarRead);
  ClassAdd(ZafGeometryManager::classID, ZafGeometryManager::className, GeometryManagerRead);
  ClassAdd(ZafAttachment::classID, ZafAttachment::className, AttachmentRead);
  ClassAdd(ZafRelativeConstraint::classID, ZafRelativeConstraint::className, RelativeRead);
}

void ZafObjectPersistence::ClassAdd(int classID, const char* className, ZafReadConstructor read) {
  if (!className) return;
  for (ClassEntry& e : classes_)
    if (e.className == className) {
      e = ClassEntry{classID, className, read};
      return;
    }
  classes_.push_back(ClassEntry{classID, className, read});
}

const ZafObjectPersistence::ClassEntry* ZafObjectPersistence::ClassFind(const char* className) const {
  if (!className) return nullptr;
  for (const ClassEntry& e : classes_)
    if (e.className == className) return &e;
  return nullptr;
}

const ZafObjectPersistence::ClassEntry* ZafObjectPersistence::ClassFind(int classID) const {
  for (const ClassEntry& e : classes_)
    if (e.classID == classID) return &e;
  return nullptr;
}

void ZafObjectPersistence::UserFunctionAdd(const char* name, ZafUserFunction function) {
  if (!name) return;
  for (UserFunctionEntry& e : functions_)
    if (e.name == name) {
      e.function = function;
      return;
    }
  functions_.push_back(UserFunctionEntry{name, function});
}

ZafUserFunction ZafObjectPersistence::UserFunctionFind(const char* name) const {
  if (!name || !*name) return nullptr;
  for (const UserFunctionEntry& e : functions_)
    if (e.name == name) return e.function;
  return ZafUserFunctionFind(name);
}

void ZafObjectPersistence::UserObjectAdd(const char* name, void* object) {
  if (!name) return;
  for (UserObjectEntry& e : objects_)
    if (e.name == name) {
      e.object = object;
      return;
    }
  objects_.push_back(UserObjectEntry{name, object});
}

void* ZafObjectPersistence::UserObjectFind(const char* name) const {
  if (!name) return nullptr;
  for (const UserObjectEntry& e : objects_)
    if (e.name == name) return e.object;
  return nullptr;
}

std::nullptr_t ZafObjectPersistence::Fail(const ZafStorageNode& node, const std::string& message) {
  if (!failed_) {  // the first fault is the one that counts
    failed_ = true;
    error_ = message + " (line " + std::to_string(node.line) + ")";
  }
  return nullptr;
}

void ZafObjectPersistence::Warn(const ZafStorageNode& node, const std::string& message) {
  warnings_.push_back(message + " (line " + std::to_string(node.line) + ")");
}

ZafWindow* ZafObjectPersistence::ReadWindow(const ZafStorage& storage, const char* name) {
  failed_ = false;
  error_.clear();
  warnings_.clear();
  std::unique_ptr<ZafElement> element;
  const ZafStorageNode* node = storage.Find(ZAF_DIRECTORY_WINDOW, name);
  if (!storage.IsOpen()) {
    failed_ = true;
    error_ = "the resource file is not open";
  } else if (!node) {
    failed_ = true;
    error_ = "no window \"" + std::string(name ? name : "") + "\" in the resource file";
  } else {
    element.reset(ReadObject(*node, nullptr));
    if (element && !element->bIsOfClassId(ZafClassId::Window)) {
      element.reset();
      Fail(*node, "entry \"" + std::string(name) + "\" is not a window");
    }
  }
  if (!element || failed_) {
    element.reset();
    auto* empty = new ZafWindow();
    if (name) empty->SetStringID(name);
    empty->StatusAdd(ZAF_WINDOW_STATUS_READ_ERROR);
    return empty;
  }
  return static_cast<ZafWindow*>(element.release());
}

ZafElement* ZafObjectPersistence::ReadObject(const ZafStorageNode& node, ZafWindow* window) {
  const char* cls = node.Attribute("class");
  if (!cls || !*cls) return Fail(node, "an object without a class");
  const ClassEntry* entry = ClassFind(cls);
  if (!entry || !entry->read) return Fail(node, "unknown class \"" + std::string(cls) + "\"");
  ZafElement* element = entry->read(*this, node, window);
  if (!element) Fail(node, "a " + std::string(cls) + " could not be read");
  return element;
}

bool ZafObjectPersistence::IntAttribute(const ZafStorageNode& node, const char* name, int& value) {
  const char* text = node.Attribute(name);
  if (!text) return true;
  if (ParseInt(text, value)) return true;
  Fail(node, std::string("\"") + name + "\" is not a whole number: \"" + text + "\"");
  return false;
}

bool ZafObjectPersistence::BoolAttribute(const ZafStorageNode& node, const char* name, bool& value) {
  const char* text = node.Attribute(name);
  if (!text) return true;
  if (std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0) {
    value = true;
    return true;
  }
  if (std::strcmp(text, "0") == 0 || std::strcmp(text, "false") == 0) {
    value = false;
    return true;
  }
  Fail(node, std::string("\"") + name + "\" is not 0 or 1: \"" + text + "\"");
  return false;
}

bool ZafObjectPersistence::ReadObjectRecord(ZafWindowObject& object, const ZafStorageNode& node) {
  if (const char* id = node.Attribute("stringID")) object.SetStringID(id);
  int number = object.NumberID();
  if (!IntAttribute(node, "numberID", number)) return false;
  if (number < 0 || number > 0xFFFF) {
    Fail(node, "\"numberID\" out of range");
    return false;
  }
  object.SetNumberID(static_cast<ZafNumberID>(number));

  ZafCoordinateType type = ZAF_CELL;
  if (!CoordParse(node.Attribute("coord"), type)) {
    Fail(node, "\"coord\" is not cell, minicell or pixel: \"" + std::string(node.Attribute("coord")) + "\"");
    return false;
  }
  if (const char* region = node.Attribute("region")) {
    int v[4] = {0, 0, 0, 0};
    std::string text(region);
    size_t pos = 0;
    int count = 0;
    bool ok = true;
    while (ok && pos < text.size()) {
      size_t start = text.find_first_not_of(' ', pos);
      if (start == std::string::npos) break;
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      ok = count < 4 && ParseInt(text.substr(start, end - start).c_str(), v[count]);
      ++count;
      pos = end;
    }
    // Bounded so that edges and unit conversions stay far from overflow.
    constexpr int kLimit = 1000000;
    for (int i = 0; ok && i < 4; ++i) ok = v[i] >= (i < 2 ? -kLimit : 0) && v[i] <= kLimit;
    if (!ok || count != 4) {
      Fail(node, "\"region\" is not \"left top width height\": \"" + text + "\"");
      return false;
    }
    object.SetRegion(ZafRegion(v[0], v[1], v[0] + v[2] - 1, v[1] + v[3] - 1, type));
  } else if (node.Attribute("coord")) {
    object.RegionTypeSet(type);
  }

  if (const char* text = node.Attribute("text")) object.SetText(text);
  if (const char* tip = node.Attribute("quickTip")) object.SetQuickTip(tip);
  if (const char* help = node.Attribute("helpContext")) object.SetHelpContext(help);

  bool disabled = object.Disabled(), visible = object.Visible(),
       noncurrent = object.Noncurrent(), destroyable = object.Destroyable();
  int textColor = object.TextColor(), backgroundColor = object.BackgroundColor();
  if (!BoolAttribute(node, "disabled", disabled) || !BoolAttribute(node, "visible", visible) ||
      !BoolAttribute(node, "noncurrent", noncurrent) ||
      !BoolAttribute(node, "destroyable", destroyable) ||
      !IntAttribute(node, "textColor", textColor) ||
      !IntAttribute(node, "backgroundColor", backgroundColor))
    return false;
  if (disabled != object.Disabled()) object.SetDisabled(disabled);
  if (visible != object.Visible()) object.SetVisible(visible);
  object.SetNoncurrent(noncurrent);
  object.SetDestroyable(destroyable);
  if (textColor != object.TextColor()) object.SetTextColor(textColor);
  if (backgroundColor != object.BackgroundColor()) object.SetBackgroundColor(backgroundColor);

  // A name the program does not know leaves the object without a function
  // (or object): the dialog still opens, and the notice says which.
  if (const char* fn = node.Attribute("userFunction"); fn && *fn) {
    if (ZafUserFunction function = UserFunctionFind(fn))
      object.SetUserFunction(function);
    else
      Warn(node, "unknown user function \"" + std::string(fn) + "\"");
  }
  if (const char* uo = node.Attribute("userObject"); uo && *uo) {
    if (void* user = UserObjectFind(uo))
      object.SetUserObject(user);
    else
      Warn(node, "unknown user object \"" + std::string(uo) + "\"");
  }
  return true;
}
