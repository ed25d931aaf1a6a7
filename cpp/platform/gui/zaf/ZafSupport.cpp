#include "platform/gui/zaf/ZafSupport.h"

#include <algorithm>

#include "platform/gui/Gui.h"

namespace gui = platform::gui;

namespace {

void SupportInit(ZafWindowObject& object, const char* stringID, ZafNumberID numberID) {
  object.SetSupportObject(true);
  object.SetStringID(stringID);
  object.SetNumberID(numberID);
}

}  // namespace

ZafBorder::ZafBorder() { SupportInit(*this, "ZAF_NUMID_BORDER", ZAF_NUMID_BORDER); }

gui::DWORD ZafBorder::StyleAdjust(gui::DWORD style) const { return style | gui::WS_THICKFRAME; }

ZafTitle::ZafTitle(const char* text) {
  SupportInit(*this, "ZAF_NUMID_TITLE", ZAF_NUMID_TITLE);
  ZafWindowObject::SetText(text);
}

void ZafTitle::SetText(const char* text) {
  ZafWindowObject::SetText(text);
  // The title's text is the caption of its window.
  if (ZafWindowObject* window = Parent())
    if (gui::HWND hwnd = window->WindowHandleGet()) gui::SetWindowTextA(hwnd, Text());
}

gui::DWORD ZafTitle::StyleAdjust(gui::DWORD style) const { return style | gui::WS_CAPTION; }

ZafSystemButton::ZafSystemButton() { SupportInit(*this, "ZAF_NUMID_SYSTEM", ZAF_NUMID_SYSTEM); }

gui::DWORD ZafSystemButton::StyleAdjust(gui::DWORD style) const {
  return style | gui::WS_SYSMENU;
}

ZafMinimizeButton::ZafMinimizeButton() {
  SupportInit(*this, "ZAF_NUMID_MINIMIZE", ZAF_NUMID_MINIMIZE);
}

gui::DWORD ZafMinimizeButton::StyleAdjust(gui::DWORD style) const {
  return style | gui::WS_MINIMIZEBOX | gui::WS_SYSMENU;
}

ZafMaximizeButton::ZafMaximizeButton() {
  SupportInit(*this, "ZAF_NUMID_MAXIMIZE", ZAF_NUMID_MAXIMIZE);
}

gui::DWORD ZafMaximizeButton::StyleAdjust(gui::DWORD style) const {
  return style | gui::WS_MAXIMIZEBOX | gui::WS_SYSMENU;
}

ZafScrollBar::ZafScrollBar(int kind) : kind_(kind) {
  if (kind == ZAF_SCROLL_VERTICAL)
    SupportInit(*this, "ZAF_NUMID_VT_SCROLL", ZAF_NUMID_VT_SCROLL);
  else if (kind == ZAF_SCROLL_HORIZONTAL)
    SupportInit(*this, "ZAF_NUMID_HZ_SCROLL", ZAF_NUMID_HZ_SCROLL);
}

void ZafScrollBar::SetScroll(int minimum, int maximum, int position, int step, int page) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  step_ = std::max(1, step);
  page_ = std::clamp(page, 0, maximum_ - minimum_ + 1);
  position_ = std::clamp(position, minimum_, maximum_);
  NativeApply();
}

void ZafScrollBar::SetPosition(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
  NativeApply();
}

gui::DWORD ZafScrollBar::StyleAdjust(gui::DWORD style) const {
  if (kind_ == ZAF_SCROLL_VERTICAL) return style | gui::WS_VSCROLL;
  if (kind_ == ZAF_SCROLL_HORIZONTAL) return style | gui::WS_HSCROLL;
  return style;
}

void ZafScrollBar::WindowCreate() {
  if (SupportObject()) {
    NativeApply();
    return;
  }
  ZafWindowObject::WindowCreate();
}

void ZafScrollBar::NativeApply() {
  if (!SupportObject() || !Parent()) return;
  gui::HWND hwnd = Parent()->WindowHandleGet();
  if (!hwnd) return;
  gui::SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = gui::SIF_RANGE | gui::SIF_PAGE | gui::SIF_POS;
  si.nMin = minimum_;
  si.nMax = maximum_;
  si.nPage = static_cast<gui::UINT>(page_);
  si.nPos = position_;
  gui::SetScrollInfo(hwnd, kind_ == ZAF_SCROLL_VERTICAL ? gui::SB_VERT : gui::SB_HORZ, &si,
                     gui::TRUE);
}
