// Window-system input for the tests: Qt events with chosen positions,
// buttons, modifiers and times, delivered to the widget of a window the way
// the window system delivers them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/gui/GuiInternal.h"

namespace platform::gui::test {

inline QWidget* WidgetOf(HWND h) {
  detail::Window* w = detail::Find(h);
  return w ? w->widget : nullptr;
}

struct QtInput {
  uint64_t time = 100000;
  Qt::MouseButtons held;

  void Mouse(HWND h, QEvent::Type type, int x, int y, Qt::MouseButton b = Qt::NoButton,
             Qt::KeyboardModifiers mods = Qt::NoModifier, uint64_t advance = 10) {
    QWidget* w = WidgetOf(h);
    ASSERT_NE(w, nullptr);
    if (type == QEvent::MouseButtonPress) held |= b;
    if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(b);
    QPointF local(x, y);
    QPointF global = w->mapToGlobal(QPoint(x, y));
    QMouseEvent e(type, local, local, global, b, held, mods);
    time += advance;
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
  }
  void Press(HWND h, int x, int y, Qt::MouseButton b = Qt::LeftButton,
             Qt::KeyboardModifiers m = Qt::NoModifier, uint64_t advance = 10) {
    Mouse(h, QEvent::MouseButtonPress, x, y, b, m, advance);
  }
  void Release(HWND h, int x, int y, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers m = Qt::NoModifier) {
    Mouse(h, QEvent::MouseButtonRelease, x, y, b, m);
  }
  void Move(HWND h, int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Mouse(h, QEvent::MouseMove, x, y, Qt::NoButton, m);
  }
  void Wheel(HWND h, int x, int y, QPoint angle, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = WidgetOf(h);
    ASSERT_NE(w, nullptr);
    QPointF local(x, y);
    QPointF global = w->mapToGlobal(QPoint(x, y));
    QWheelEvent e(local, global, QPoint(), angle, held, m, Qt::NoScrollPhase, false);
    time += 10;
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
  }
  void Key(HWND h, QEvent::Type type, int key, Qt::KeyboardModifiers m, const QString& text = {},
           bool autoRepeat = false) {
    QWidget* w = WidgetOf(h);
    ASSERT_NE(w, nullptr);
    QKeyEvent e(type, key, m, text, autoRepeat);
    time += 10;
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
  }
  void Leave(HWND h) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(WidgetOf(h), &e);
  }
};

}  // namespace platform::gui::test
