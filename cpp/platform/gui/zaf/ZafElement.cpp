#include "platform/gui/zaf/ZafElement.h"

#include <vector>

ZafElement::~ZafElement() {
  if (list_) list_->Subtract(this);
}

int ZafElement::ListIndex() const { return list_ ? list_->Index(this) : -1; }

ZafList::~ZafList() {
  while (first_) Subtract(first_);
}

void ZafList::SetCurrent(ZafElement* element) {
  current_ = (element && element->list_ == this) ? element : nullptr;
}

void ZafList::Link(ZafElement* element, ZafElement* before) {
  element->list_ = this;
  element->next_ = before;
  element->previous_ = before ? before->previous_ : last_;
  if (element->previous_)
    element->previous_->next_ = element;
  else
    first_ = element;
  if (before)
    before->previous_ = element;
  else
    last_ = element;
  ++count_;
}

ZafElement* ZafList::Add(ZafElement* element) {
  if (!element) return nullptr;
  if (element->list_) element->list_->Subtract(element);
  ZafElement* before = nullptr;
  if (compare_)
    for (ZafElement* e = first_; e; e = e->next_)
      if (compare_(element, e) < 0) {
        before = e;
        break;
      }
  Link(element, before);
  return element;
}

ZafElement* ZafList::Add(ZafElement* element, ZafElement* position) {
  if (!element) return nullptr;
  if (element == position) return element;
  if (element->list_) element->list_->Subtract(element);
  Link(element, (position && position->list_ == this) ? position : nullptr);
  return element;
}

ZafElement* ZafList::Subtract(ZafElement* element) {
  if (!element || element->list_ != this) return nullptr;
  if (current_ == element) current_ = element->next_ ? element->next_ : element->previous_;
  if (element->previous_)
    element->previous_->next_ = element->next_;
  else
    first_ = element->next_;
  if (element->next_)
    element->next_->previous_ = element->previous_;
  else
    last_ = element->previous_;
  element->next_ = element->previous_ = nullptr;
  element->list_ = nullptr;
  --count_;
  return element;
}

void ZafList::Destroy() {
  while (first_) {
    ZafElement* e = first_;
    Subtract(e);
    delete e;
  }
  current_ = nullptr;
}

ZafElement* ZafList::Get(int index) const {
  if (index < 0) return nullptr;
  ZafElement* e = first_;
  while (e && index-- > 0) e = e->next_;
  return e;
}

ZafElement* ZafList::Get(const char* stringID) const {
  if (!stringID) return nullptr;
  for (ZafElement* e = first_; e; e = e->next_)
    if (std::strcmp(e->StringID(), stringID) == 0) return e;
  return nullptr;
}

ZafElement* ZafList::GetByNumberID(ZafNumberID numberID) const {
  for (ZafElement* e = first_; e; e = e->next_)
    if (e->NumberID() == numberID) return e;
  return nullptr;
}

int ZafList::Index(const ZafElement* element) const {
  if (!element || element->list_ != this) return -1;
  int i = 0;
  for (ZafElement* e = first_; e; e = e->next_, ++i)
    if (e == element) return i;
  return -1;
}

void ZafList::Sort() {
  if (!compare_ || count_ < 2) return;
  std::vector<ZafElement*> all;
  for (ZafElement* e = first_; e; e = e->next_) all.push_back(e);
  ZafElement* current = current_;
  // Insertion into a fresh chain keeps equal elements in their order.
  first_ = last_ = nullptr;
  count_ = 0;
  for (ZafElement* e : all) {
    e->next_ = e->previous_ = nullptr;
    e->list_ = nullptr;
    Add(e);
  }
  current_ = current;
}
