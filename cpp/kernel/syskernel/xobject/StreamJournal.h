// The journal lines of the object streams (private to this folder).
#pragma once

#include "kernel/syskernel/system/LogStreams.h"

namespace xobject_detail {

// One journal line; the text is built only when the journal writes it, the
// running number advances either way.
template <class F>
void Journal(LogJournal eJournal, F fnText) {
  if (LogStreams::bIsOn(eJournal)) {
    LogStreams::Write(eJournal, fnText().c_str());
  } else {
    LogStreams::Write(eJournal, "");
  }
}

}  // namespace xobject_detail
