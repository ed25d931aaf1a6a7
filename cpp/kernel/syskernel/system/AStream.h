// AStream: formatted text streams. Writes numbers, characters, texts and
// Booleans in a configurable form and reads them back; malformed input
// pushes a message-stack entry and raises the file exception (detail 5).
// The medium supplies Flush, PutChar, Write and GetChar (26 = end of data).
// ASStream is the string medium.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/syskernel/system/XTypes.h"

class Strg;
class MsgConst;

extern MsgConst ErrFileReadDelim;
extern MsgConst ErrFileReadIntRange;
extern MsgConst ErrFileReadInteger;
extern MsgConst ErrFileReadCStr;
extern MsgConst ErrFileReadStr;
extern MsgConst ErrFileReadFloat;
extern MsgConst ErrFileReadBool;
extern MsgConst ErrStringWrite;
extern MsgConst ErrStringRead;
extern MsgConst ErrStringReadEof;

class AStream {
 public:
  // Alignment flags.
  enum { ALIGN_LEFT = 0x10, ALIGN_RIGHT = 0x20, ALIGN_CENTER = 0x40 };
  // Character flags.
  enum { CHAR_LOWER = 1, CHAR_UPPER = 2, CHAR_ESCAPE = 4 };
  // Integer bases.
  enum { BASE_DEC = 256, BASE_HEX = 512, BASE_OCT = 768, BASE_BIN = 1024 };
  // Float modes (any other value writes the exponent form).
  enum { FLOAT_FIXED = 0x1000, FLOAT_GENERAL = 0x3000 };
  // The end-of-data character of GetChar.
  static constexpr char C_EOF = 26;

  AStream();
  virtual ~AStream();
  AStream(const AStream&) = delete;
  AStream& operator=(const AStream&) = delete;

  // The medium.
  virtual void Flush() = 0;
  virtual void PutChar(char c) = 0;
  virtual void Write(const void* pData, uint32_t w4Count) = 0;
  virtual char GetChar() = 0;
  // Characters the medium can still deliver by GetChar (the end-of-data
  // character not counted), or W8_UNKNOWN when it cannot tell.
  virtual uint64_t w8MediumRemaining() { return W8_UNKNOWN; }

  static constexpr uint64_t W8_UNKNOWN = UINT64_MAX;
  // Characters still to be read (one read ahead included), or W8_UNKNOWN:
  // a stored count of items that each take at least w8CharsEach characters
  // is bounded by it (bMayHold).
  uint64_t w8Remaining();
  bool bMayHold(uint64_t w8Count, uint64_t w8CharsEach);

  // Settings: each stores its argument and returns the previous value.
  char SetSeparator(char c);
  char SetFill(char c);
  int32_t SetFloatMode(int32_t i);
  int32_t SetAlignFlags(int32_t i);
  int32_t SetMaxWidth(int32_t i);
  int32_t SetPrecision(int32_t i);
  const char* SetSkipSet(const char* pc);
  int32_t SetSkipWhite(int32_t i);
  int32_t SetWidth(int32_t i);
  int32_t SetShowSign(int32_t i);
  // Every format field back to the value of a new stream.
  void ResetFormat();

  // Writing: each a complete item.
  AStream& operator<<(char c);
  AStream& operator<<(uint8_t w);
  AStream& operator<<(uint16_t w);
  AStream& operator<<(uint32_t w);
  AStream& operator<<(uint64_t w);
  AStream& operator<<(unsigned long long w);
  AStream& operator<<(int16_t i);
  AStream& operator<<(int32_t i);
  AStream& operator<<(float f);
  AStream& operator<<(double d);
  AStream& operator<<(const char* pc);
  AStream& operator<<(const std::string& s);
  AStream& operator<<(const Strg& r);
  AStream& operator<<(XBOOL b);
  AStream& operator<<(const void* p);
  AStream& operator<<(AStream& (*pfManip)(AStream&)) { return pfManip(*this); }
  AStream& Write(const uint8_t* pw, uint32_t w4Count);
  AStream& Write(const int16_t* pi, uint32_t w4Count);
  AStream& WriteQuoted(const char* pc);

  // Reading: each reads one item.
  AStream& operator>>(char& c);
  AStream& operator>>(uint8_t& w);
  AStream& operator>>(int16_t& i);
  AStream& operator>>(uint16_t& w);
  AStream& operator>>(int32_t& i);
  AStream& operator>>(uint32_t& w);
  AStream& operator>>(uint64_t& w);
  AStream& operator>>(unsigned long long& w);
  AStream& operator>>(float& f);
  AStream& operator>>(double& d);
  AStream& operator>>(Strg& r);
  AStream& operator>>(std::string& s);
  AStream& operator>>(XBOOL& b);
  AStream& operator>>(void*& p);
  // A token into a character buffer of w4Size bytes; a token that does not
  // fit is the error ErrFileReadStr.
  AStream& ReadToken(char* pcBuffer, uint32_t w4Size);
  template <size_t N>
  AStream& operator>>(char (&ac)[N]) {
    return ReadToken(ac, static_cast<uint32_t>(N));
  }
  AStream& Read(uint8_t* pw, uint32_t w4Count);
  AStream& Read(int16_t* pi, uint32_t w4Count);
  AStream& ReadQuoted(Strg& r);
  AStream& ReadQuoted(char* pcBuffer, uint32_t w4Size);
  // Skips what the skip settings say before an item.
  void SkipSeparators();

  // Format fields without a setter: callers assign them directly.
  int32_t _iBase;
  int32_t _iCharFlags;
  int32_t _iShowBase;
  char _cOverflow;

 protected:
  // Reports a read error: message-stack entry (module "AStream") and the file
  // exception with detail 5.
  [[noreturn]] void ReadError(const MsgConst& rMsg, int iLine);

 private:
  std::string _sBuffer;  // the item being written
  char _cPushBack;       // character read ahead
  bool _bPushed;         // a character is read ahead (it may be 0)
  int32_t _iWriteDepth;
  int32_t _iAlignFlags;
  int32_t _iFloatMode;
  int32_t _iWidth;
  int32_t _iMaxWidth;
  char _cFill;
  char _cSeparator;
  int32_t _iSkipWhite;
  const char* _pcSkipSet;
  int32_t _iShowSign;
  int32_t _iPrecision;

  void ItemBegin() { ++_iWriteDepth; }
  void ItemEnd();
  void FilterChar(char c);
  void FlushBuffer();
  void FormatInteger(uint64_t wBits, int64_t lSigned, bool bSigned);
  void FormatDouble(double d);
  void WriteText(const char* pc);
  char PeekChar();
  char TakeChar();
  void ConsumeSeparator();
  void Token(std::string& rToken);
  uint64_t ReadNumber(bool bSigned, bool& rbNegative);
  int64_t ReadSignedInRange(int64_t lMin, int64_t lMax);
  uint64_t ReadUnsignedInRange(uint64_t wMax);
  double ReadDouble();
  // Reads a quoted text; with w4Limit > 0 a text of w4Limit or more
  // characters is an error.
  void ReadQuotedText(std::string& rText, uint32_t w4Limit);
  void AppendLimited(std::string& rText, char c, uint32_t w4Limit);
};

// Manipulators.
AStream& NewLine(AStream& r);
AStream& Flush(AStream& r);
AStream& Hex(AStream& r);

// The string stream: a reading stream over a text, or a writing stream that
// collects everything written.
class ASStream : public AStream {
 public:
  ASStream();                        // writing stream
  explicit ASStream(const char* pc);  // reading stream over a copy of the text
  ~ASStream() override;

  void Flush() override;
  void PutChar(char c) override;
  void Write(const void* pData, uint32_t w4Count) override;
  char GetChar() override;
  uint64_t w8MediumRemaining() override;
  using AStream::Write;

  const char* pcText() const { return _sText.c_str(); }
  uint32_t w4Length() const { return _w4End; }

 private:
  std::string _sText;
  uint32_t _w4Pos;
  uint32_t _w4End;
  int32_t _iReadMode;
};
