// The message stack: the pending error messages of the running operation,
// newest first. There is one stack, reached through rMsgStack().
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "kernel/syskernel/system/LinkList.h"
#include "kernel/syskernel/system/MsgForm.h"
#include "kernel/syskernel/system/Strg.h"

class Message : public Link {
 public:
  // The module pointer is kept, not copied (pushers pass string literals).
  Message(const char* pcModule, uint16_t w2Line, const Strg& rText);
  ~Message() override;

  const char* pcModule() const { return _pcModul; }
  uint16_t w2Line() const { return _w2Line; }
  const Strg& rText() const { return _sMsg; }

 private:
  uint16_t _w2Line;
  const char* _pcModul;
  Strg _sMsg;
};

class MsgStack : public LinkList {
 public:
  MsgStack() = default;
  MsgStack(const MsgStack&) = delete;
  MsgStack& operator=(const MsgStack&) = delete;
  ~MsgStack() override;  // deletes every message

  // Formats the text (placeholders of MsgForm) and pushes it on top. The
  // line is kept modulo 65536.
  template <class... A>
  void Push(const char* pcModule, int iLine, const char* pcFormat, const A&... args) {
    const std::array<MsgArg, sizeof...(A)> aArgs = MsgArgsMake(args...);
    PushA(pcModule, iLine, pcFormat, aArgs.data(), aArgs.size());
  }
  void PushA(const char* pcModule, int iLine, const char* pcFormat, const MsgArg* pArgs, size_t wArgCount);
  void PushV(const char* pcModule, int iLine, const char* pcFormat, va_list args);

  // Reading walk, newest first: 1 with the outputs set, 0 when there is no
  // (further) message.
  int First(const char*& pcModule, uint16_t& w2Line, const char*& pcText);
  int Next(const char*& pcModule, uint16_t& w2Line, const char*& pcText);
  // Deletes every message; 0 when the stack was already empty, else 1.
  int Clear();
  void Dump(const char* pcTitle = nullptr) const;

 private:
  void PushText(const char* pcModule, int iLine, const Strg& rText);

  Message* _pMsgCursor = nullptr;
};

// The one message stack of the program (never destroyed).
MsgStack& rMsgStack();
