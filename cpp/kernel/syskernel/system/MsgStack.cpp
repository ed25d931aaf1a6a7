// The message stack.
#include "kernel/syskernel/system/MsgStack.h"

#include <new>

#include "kernel/syskernel/system/DebugPrint.h"

namespace {
// Room the text of a pushed message starts with.
constexpr uint32_t kTextRoom = 256;
}  // namespace

Message::Message(const char* pcModule, uint16_t w2Line, const Strg& rText)
    : _w2Line(w2Line), _pcModul(pcModule), _sMsg(rText) {}

Message::~Message() = default;

MsgStack::~MsgStack() { Clear(); }

void MsgStack::PushText(const char* pcModule, int iLine, const Strg& rText) {
  AddFirst(new Message(pcModule, static_cast<uint16_t>(iLine), rText));
}

void MsgStack::PushA(const char* pcModule, int iLine, const char* pcFormat, const MsgArg* pArgs, size_t wArgCount) {
  Strg sText(kTextRoom);
  MsgFormA(sText, pcFormat, pArgs, wArgCount);
  PushText(pcModule, iLine, sText);
}

void MsgStack::PushV(const char* pcModule, int iLine, const char* pcFormat, va_list args) {
  Strg sText(kTextRoom);
  MsgFormV(sText, pcFormat, args);
  PushText(pcModule, iLine, sText);
}

namespace {
int Output(const Message* pMsg, const char*& pcModule, uint16_t& w2Line, const char*& pcText) {
  if (!pMsg) return 0;
  pcModule = pMsg->pcModule();
  w2Line = pMsg->w2Line();
  pcText = pMsg->rText().pcStr();
  return 1;
}
}  // namespace

int MsgStack::First(const char*& pcModule, uint16_t& w2Line, const char*& pcText) {
  _pMsgCursor = static_cast<Message*>(pFirst());
  return Output(_pMsgCursor, pcModule, w2Line, pcText);
}

int MsgStack::Next(const char*& pcModule, uint16_t& w2Line, const char*& pcText) {
  if (!_pMsgCursor) return 0;
  _pMsgCursor = static_cast<Message*>(_pMsgCursor->pNext());
  return Output(_pMsgCursor, pcModule, w2Line, pcText);
}

int MsgStack::Clear() {
  _pMsgCursor = nullptr;  // the walk ends with the messages it stood on
  if (bIsEmpty()) return 0;
  DeleteAll();
  return 1;
}

void MsgStack::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# MsgStack");
  for (const Link* pLink = pFirst(); pLink; pLink = pLink->pNext()) {
    const Message* pMsg = static_cast<const Message*>(pLink);
    DebugPrintf("# Message");
    DebugPrintf("_pcModul :%s", pMsg->pcModule() ? pMsg->pcModule() : "");
    DebugPrintf("_w2Line :%d", pMsg->w2Line());
    DebugPrintf("_sMsg   :\"%s\"", pMsg->rText().pcStr());
  }
  DebugDumpEnd(pcTitle);
}

MsgStack& rMsgStack() {
  // Never destroyed: messages may still be pushed and read while the
  // process ends.
  static MsgStack* const s_pStack = new MsgStack;
  return *s_pStack;
}
