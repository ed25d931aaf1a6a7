#include "kernel/syskernel/system/Exception.h"

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"

MSG_CONST(ErrExceptionUnknown, "Exeption Handler: Unknown Error");
MSG_CONST(ErrExceptionInternal, "Exeption Handler: Internal Error");
MSG_CONST(ErrExceptionMemory, "Exeption Handler: Memory Error");
MSG_CONST(ErrExceptionFile, "Exeption Handler: File IO Error");
MSG_CONST(ErrExceptionTopology, "Exeption Handler: Topology Error");
MSG_CONST(ErrExceptionOpEngine, "Exeption Handler: Operative Engine Error");

namespace {

// The six kind records; the internal record's detail starts as 1, the file
// record's as 0.
constinit Exception g_excUnknown{EXC_UNKNOWN, 0};
constinit Exception g_excInternal{EXC_INTERNAL, INTERNAL_ERR_ERROR};
constinit Exception g_excMemory{EXC_MEMORY, 0};
constinit Exception g_excFile{EXC_FILE, FILE_ERR_SEEK};
constinit Exception g_excTopology{EXC_TOPOLOGY, 0};
constinit Exception g_excOpEngine{EXC_OPENGINE, 0};

constinit Exception* g_pCurrent = nullptr;

void GenericMessagePush(const Exception& rExc) {
  MsgStack& rStack = rMsgStack();
  // The first, most specific entry stays the first.
  if (rStack.bIsEmpty()) rStack.Push("Exception", 116, "#s#", rExc.rGenericMsg().pcMsg());
}

[[noreturn]] void Raise(Exception& rExc) {
  g_pCurrent = &rExc;
  GenericMessagePush(rExc);
  throw &rExc;
}

}  // namespace

const MsgConst& Exception::rGenericMsg() const {
  switch (_iKind) {
    case EXC_INTERNAL: return ErrExceptionInternal;
    case EXC_MEMORY: return ErrExceptionMemory;
    case EXC_FILE: return ErrExceptionFile;
    case EXC_TOPOLOGY: return ErrExceptionTopology;
    case EXC_OPENGINE: return ErrExceptionOpEngine;
    default: return ErrExceptionUnknown;
  }
}

Exception* pExceptionCurrent() { return g_pCurrent; }

void RaiseException(int iKindNumber) {
  switch (iKindNumber) {
    case RAISE_INTERNAL: Raise(g_excInternal);
    case RAISE_MEMORY: Raise(g_excMemory);
    case RAISE_FILE: Raise(g_excFile);
    case RAISE_TOPOLOGY: Raise(g_excTopology);
    case RAISE_OPENGINE: Raise(g_excOpEngine);
    default: Raise(g_excUnknown);
  }
}

void RaiseFileException(int iDetail) {
  g_excFile.SetDetail(iDetail);
  Raise(g_excFile);
}

void RaiseInternalException(int iDetail) {
  g_excInternal.SetDetail(iDetail);
  Raise(g_excInternal);
}

void RethrowCurrent() {
  if (!g_pCurrent) Raise(g_excUnknown);
  Raise(*g_pCurrent);
}
