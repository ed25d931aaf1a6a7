// Holding back window-system input for widgets inside toolkit windows, and
// replaying it. Used by the toolkit's sources and tests; the type of the
// widgets stays opaque here, so no Qt header is needed.
#pragma once

#include <memory>

#include "platform/gui/zaf/ZafEvent.h"

class QWidget;

class ZafInputHold {
 public:
  // Puts the Qt event filter in place (once).
  static void Install();
  // Holds the input of a widget and of everything inside it (a widget
  // hosted by the toolkit outside a native window); the mark goes with
  // the widget.
  static void HoldWidget(QWidget* widget, bool hold);
  // Whether input for the widget is held back.
  static bool IsHeld(QWidget* widget);
  // Replays held input into its widget; false when the widget is gone.
  static bool Replay(const ZafHeldInput& input);
  static bool Replaying();
  // The widget the held input is meant for (null when gone).
  static QWidget* Receiver(const ZafHeldInput& input);

  // Input passes the filter only while a replayed event is delivered, not
  // in a loop that runs inside it (a modal loop opened by a replayed
  // click): the event manager's Get suspends the replay state while it runs.
  class Suspend {
   public:
    Suspend();
    ~Suspend();
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;

   private:
    int saved_;
  };
};
