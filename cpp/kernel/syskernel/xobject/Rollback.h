// Rollback: makes and destroys the one state handler of the undo system and
// reaches it where it may be missing. A missing handler is reported and the
// call does nothing.
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/UndoState.h"

class ArrayI4;

class Rollback {
 public:
  // Makes the state handler with the height limit, makes it the active one
  // and enters its first state with an empty name. Returns the first state's
  // id (1). An active handler is reported; the new one becomes active.
  static StateId EstablishStateHandler(int iHeightLimit);
  // Leaves the open state (no flip), destroys the handler with the whole
  // history and clears the active pointer.
  static void KillStateHandler();
  static void HeightLimitSet(int iLimit);
  // 0 without handler.
  static int HeightLimitGet();
  // StateHandler::Clear; 0 without handler.
  static StateId Clear(ArrayI4& rDeletedIds, int& rCount);
  // StateHandler::ChangeState, dropping the deleted ids; 0 without handler.
  static StateId ChangeState(StateId sId, const char* pcName);
  // The active state handler, null when there is none.
  static StateHandler* pStateHandler();
};
