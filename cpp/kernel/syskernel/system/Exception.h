// The program exception.
//
// One exception type, thrown by pointer to one of six static kind records and
// caught as `Exception*`. The kind tells the catcher what went wrong; the
// detail (internal and file kinds) refines it. The message stack carries the
// texts that go with it.
#pragma once

#include <cstdint>

class MsgConst;

// Kind values (bits).
enum ExceptionKind : int32_t {
  EXC_UNKNOWN = 1,
  EXC_INTERNAL = 2,
  EXC_MEMORY = 4,
  EXC_FILE = 8,
  EXC_TOPOLOGY = 16,
  EXC_OPENGINE = 32,
};

// Kind numbers taken by RaiseException (anything else raises the unknown kind).
enum ExceptionRaiseNumber : int {
  RAISE_INTERNAL = 1,
  RAISE_MEMORY = 2,
  RAISE_FILE = 3,
  RAISE_TOPOLOGY = 4,
  RAISE_OPENGINE = 5,
};

// Details of the file kind, set by the streams and storages.
enum ExceptionFileDetail : int32_t {
  FILE_ERR_SEEK = 0,    // seek or tell of a storage stream failed
  FILE_ERR_OPEN = 1,    // a file or storage could not be opened
  FILE_ERR_CLOSE = 2,   // a file could not be closed
  FILE_ERR_READ = 3,    // read error or read past the end
  FILE_ERR_WRITE = 4,   // write error
  FILE_ERR_FORMAT = 5,  // text-format error of a text stream
};

// Details of the internal kind.
enum ExceptionInternalDetail : int32_t {
  INTERNAL_ERR_ERROR = 1,  // raised by XERROR
  INTERNAL_ERR_FATAL = 2,  // raised by XERRORFATAL
};

class Exception {
 public:
  constexpr Exception(int32_t iKind, int32_t iDetail) noexcept : _iKind(iKind), _iDetail(iDetail) {}
  Exception(const Exception&) = delete;
  Exception& operator=(const Exception&) = delete;

  int32_t iKind() const { return _iKind; }
  int32_t iDetail() const { return _iDetail; }
  bool bIsKind(int32_t iKindBits) const { return (_iKind & iKindBits) != 0; }
  void SetDetail(int32_t iDetail) { _iDetail = iDetail; }

  // The kind's generic message constant ("Exeption Handler: ...").
  const MsgConst& rGenericMsg() const;

 private:
  int32_t _iKind;
  int32_t _iDetail;
};

// The record last raised (null before the first raise).
Exception* pExceptionCurrent();

// Each raise sets the current-exception pointer, pushes the kind's generic
// message when the message stack is empty, then throws the record's pointer.
[[noreturn]] void RaiseException(int iKindNumber);
[[noreturn]] void RaiseFileException(int iDetail);
[[noreturn]] void RaiseInternalException(int iDetail);
// Throws the current record once more (the generic message is added first when
// the message stack is empty). Without a current record the unknown kind is raised.
[[noreturn]] void RethrowCurrent();

// Generic messages of the six kinds.
extern MsgConst ErrExceptionUnknown;
extern MsgConst ErrExceptionInternal;
extern MsgConst ErrExceptionMemory;
extern MsgConst ErrExceptionFile;
extern MsgConst ErrExceptionTopology;
extern MsgConst ErrExceptionOpEngine;
