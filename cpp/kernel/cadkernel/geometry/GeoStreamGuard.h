// What the stream constructors of the geometry share.
//
// GeoStreamRead runs the reading part of a stream constructor. When it gives
// up, the undo step frees what it read so far (the constructor's destructor
// does not run for an object that was never made), and an exception of the
// standard library becomes the program's own: no memory raises the memory
// kind, any other the damaged-stream error. Program exceptions go on as they
// are.
//
// GeoReadOwned reads the record of an object the reader becomes the only
// owner of: a reference back to an object read before (which someone else
// owns already, or the object under construction itself) is a damaged stream.
#pragma once

#include <exception>
#include <new>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XObject.h"
#include "kernel/syskernel/xobject/XStream.h"

template <class FnRead, class FnUndo>
void GeoStreamRead(const char* pcWhat, FnRead&& fnRead, FnUndo&& fnUndo) {
  bool bNoMemory = false;
  Strg sDetail;
  try {
    fnRead();
    return;
  } catch (const std::bad_alloc&) {
    fnUndo();
    bNoMemory = true;
  } catch (const std::exception& e) {
    fnUndo();
    sDetail = Strg(pcWhat) + ": " + e.what();
  } catch (...) {
    fnUndo();
    throw;
  }
  if (bNoMemory) RaiseException(RAISE_MEMORY);
  XStream::FatalError(sDetail);
}

inline XObject* GeoReadOwned(XStream& rStream, const XClass* pExpected, const char* pcWhat) {
  const int32_t iBefore = rStream.iReadObjectCount();
  XObject* p = rStream.ReadObj(pExpected);
  if (p && !p->bIsNil() && rStream.iReadObjectCount() == iBefore) {
    XStream::FatalError(Strg(pcWhat) + ": an object of its own is stored as a reference to another");
  }
  return p;
}
