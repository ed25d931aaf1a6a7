// The rule by which the destructor of a geometry object (a surface or font
// handle, a point) decides whether it lets go of what it owns: its
// representation, reference count or plane.
#pragma once

#include "kernel/syskernel/xobject/Loggable.h"

// True when the destructor releases what the object owns. An object under
// the undo system's control released it in its Erase; when the undo system
// frees it later its references were let go already, or belong to a version
// that was undone (the counts were restored without it). An object the undo
// history frees (marked dead first) lets go of nothing either: the history
// frees what it kept with it on its own, in any order. Objects outside that
// control release.
inline bool bReleaseOnDestroy(const Loggable& r) {
  if (r.eLog() == Loggable::LOG_UNDEFINED) return false;
  return !(r.bLogged() && pLogStateHandler());
}
