// Support objects: the parts of a window's frame. Added to a window they
// stand in its support list, carry fixed string and numeric ids and give
// the native window its frame: a sizing border, a caption with the title
// text, the system menu, the minimize and maximize boxes, window scroll
// bars.
#pragma once

#include "platform/gui/zaf/ZafWindowObject.h"

// Numeric ids of the support objects.
constexpr ZafNumberID ZAF_NUMID_BORDER = 0xFFF0;
constexpr ZafNumberID ZAF_NUMID_TITLE = 0xFFF1;
constexpr ZafNumberID ZAF_NUMID_SYSTEM = 0xFFF2;
constexpr ZafNumberID ZAF_NUMID_MINIMIZE = 0xFFF3;
constexpr ZafNumberID ZAF_NUMID_MAXIMIZE = 0xFFF4;
constexpr ZafNumberID ZAF_NUMID_VT_SCROLL = 0xFFF5;
constexpr ZafNumberID ZAF_NUMID_HZ_SCROLL = 0xFFF6;
constexpr ZafNumberID ZAF_NUMID_GEOMETRY = 0xFFF7;

class ZafBorder : public ZafWindowObject {
  ZAF_CLASS_IDENTITY(ZafBorder, ZafWindowObject, ZafClassId::Border)
 public:
  ZafBorder();
  platform::gui::DWORD StyleAdjust(platform::gui::DWORD style) const override;
};

// The title bar; its text is the window's title.
class ZafTitle : public ZafWindowObject {
  ZAF_CLASS_IDENTITY(ZafTitle, ZafWindowObject, ZafClassId::Title)
 public:
  explicit ZafTitle(const char* text = "");
  void SetText(const char* text) override;
  platform::gui::DWORD StyleAdjust(platform::gui::DWORD style) const override;
};

class ZafSystemButton : public ZafWindowObject {
  ZAF_CLASS_IDENTITY(ZafSystemButton, ZafWindowObject, ZafClassId::SystemButton)
 public:
  ZafSystemButton();
  platform::gui::DWORD StyleAdjust(platform::gui::DWORD style) const override;
};

class ZafMinimizeButton : public ZafWindowObject {
  ZAF_CLASS_IDENTITY(ZafMinimizeButton, ZafWindowObject, ZafClassId::MinimizeButton)
 public:
  ZafMinimizeButton();
  platform::gui::DWORD StyleAdjust(platform::gui::DWORD style) const override;
};

class ZafMaximizeButton : public ZafWindowObject {
  ZAF_CLASS_IDENTITY(ZafMaximizeButton, ZafWindowObject, ZafClassId::MaximizeButton)
 public:
  ZafMaximizeButton();
  platform::gui::DWORD StyleAdjust(platform::gui::DWORD style) const override;
};

// Kinds of scroll bars: the window's vertical and horizontal scroll bars.
constexpr int ZAF_SCROLL_VERTICAL = 1;
constexpr int ZAF_SCROLL_HORIZONTAL = 2;

// A scroll bar of its window's frame. Range, position, step and page go to
// the native window's scroll bar of that kind once it exists.
class ZafScrollBar : public ZafWindowObject {
  ZAF_CLASS_IDENTITY(ZafScrollBar, ZafWindowObject, ZafClassId::ScrollBar)
 public:
  explicit ZafScrollBar(int kind);
  int Kind() const { return kind_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int Position() const { return position_; }
  int Step() const { return step_; }
  int Page() const { return page_; }
  // The position is kept inside the range (and the page inside it).
  void SetScroll(int minimum, int maximum, int position, int step, int page);
  void SetPosition(int position);
  platform::gui::DWORD StyleAdjust(platform::gui::DWORD style) const override;
  void WindowCreate() override;

 private:
  void NativeApply();
  int kind_;
  int minimum_ = 0;
  int maximum_ = 0;
  int position_ = 0;
  int step_ = 1;
  int page_ = 0;
};
