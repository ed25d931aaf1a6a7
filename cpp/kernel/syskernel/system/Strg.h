// The program's string: 8-bit text (code page 1252) in a buffer of the
// program heap with an explicit length and buffer size, value semantics.
// SubStrg is a view of a range of a Strg that can be read, compared,
// concatenated and assigned through.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

#include "kernel/syskernel/system/XTypes.h"

class SubStrg;

// Hash of a text of the given length (the hash of Strg::wHash).
uint32_t StrgHash(const char* pcText, uint32_t wLen);
// Hash of a zero-terminated text; null hashes as the empty text.
uint32_t StrgHash(const char* pcText);

class Strg {
 public:
  Strg();                                    // empty, 16-byte buffer
  Strg(const char* pcText);                  // n + 16; null gives the empty text
  Strg(const char* pcText, uint32_t wExtra); // n + wExtra + 1
  Strg(const Strg& rOther);                  // n + 16
  Strg(const SubStrg& rSub);                 // n + 16
  Strg(const std::string& rText);            // n + 16 (the text up to a first zero byte)
  explicit Strg(uint32_t wCapacity);         // empty text, wCapacity + 1
  Strg(char cChar, uint32_t wCount, uint32_t wExtra);  // wCount copies, wCount + wExtra + 1
  ~Strg();

  Strg& operator=(const Strg& rOther);
  Strg& operator=(const char* pcText);
  Strg& operator=(const SubStrg& rSub);

  // The six virtual operations.
  virtual uint32_t wHash() const;
  virtual void ToAscii7();
  virtual void ToLower();
  virtual void ToUpper();
  virtual uint32_t wCapacity() const;
  virtual uint32_t wLength() const;

  // Read access to the text (always zero-terminated).
  const char* pcStr() const { return pStr; }
  operator const char*() const { return pStr; }

  Strg& operator+=(const Strg& rAdd);
  Strg& operator+=(const char* pcAdd);
  Strg& operator+=(char cAdd);
  Strg& operator+=(const SubStrg& rAdd);

  // The text before the first occurrence of the pattern (all of it when
  // the pattern does not occur).
  Strg operator-(const char* pcPattern) const;
  Strg& operator-=(const Strg& rPattern);
  Strg& operator-=(const char* pcPattern);

  bool operator==(const Strg& rOther) const;
  bool operator==(const char* pcText) const;

  // The character at an index; the index equal to the length gives the
  // terminator; beyond it the index is reported and 0 is given.
  template <std::integral I>
  char operator[](I iIndex) const {
    return *pcAt(ToIndex(iIndex));
  }
  template <std::integral I>
  char& operator[](I iIndex) {
    return *pcAt(ToIndex(iIndex));
  }

  // The substring of wLen characters from wStart (range checked).
  SubStrg operator()(uint32_t wStart, uint32_t wLen);

  uint32_t SetCapacity(uint32_t wSize);
  void CopyTo(char* pcDest) const;
  // Restore helpers for a string whose record was overwritten byte for byte
  // (after Release): neither reads nor frees the previous buffer.
  void SetBuffer(const char* pcSource, uint32_t wSize);
  void AllocCopy(const char* pcText);
  uint32_t wSize() const { return wStrLen + 1; }
  // Frees the buffer; the string is unusable until it is assigned.
  void Release();
  bool ReplaceChar(char cOld, char cNew);
  bool RemoveChar(char cChar);
  void Dump(const char* pcTitle = nullptr) const;

 protected:
  char* pStr;          // the text, zero-terminated
  uint32_t wStrLen;    // length without the terminator
  uint32_t wStrAlloc;  // buffer size, terminator included

 private:
  friend class SubStrg;
  friend Strg operator+(const Strg&, const Strg&);
  friend Strg operator+(const Strg&, const SubStrg&);
  friend Strg operator+(const Strg&, char);
  friend Strg operator+(const Strg&, const char*);
  friend Strg operator+(const char*, const Strg&);
  friend Strg operator+(const SubStrg&, const Strg&);
  friend Strg operator+(const SubStrg&, const char*);

  template <std::integral I>
  static uint64_t ToIndex(I iIndex) {
    if constexpr (std::is_signed_v<I>) {
      if (iIndex < 0) return UINT64_MAX;
    }
    return static_cast<uint64_t>(iIndex);
  }
  char* pcAt(uint64_t wIndex) const;
  // Makes a string of wLen1 + wLen2 characters in a buffer of wAlloc bytes.
  static Strg Joined(const char* pc1, uint32_t wLen1, const char* pc2, uint32_t wLen2, uint32_t wAlloc);
  struct NoBuffer {};
  explicit Strg(NoBuffer) : pStr(nullptr), wStrLen(0), wStrAlloc(0) {}
  // The constant empty string over a static buffer (see StrgEmpty).
  struct StaticBuffer {};
  constexpr Strg(StaticBuffer, char* pcBuffer, uint32_t wSize) : pStr(pcBuffer), wStrLen(0), wStrAlloc(wSize) {}
  friend union StrgEmptyHolder;
  void Allocate(uint32_t wAlloc);            // new buffer, old one not freed
  void Resize(uint32_t wAlloc);              // keeps the text
  void Append(const char* pcAdd, uint32_t wAddLen);
  void CutAt(const char* pcPattern);
};

Strg operator+(const Strg& r1, const Strg& r2);
Strg operator+(const Strg& r1, const SubStrg& r2);
Strg operator+(const Strg& r1, char c2);
Strg operator+(const Strg& r1, const char* pc2);
Strg operator+(const char* pc1, const Strg& r2);
Strg operator+(const SubStrg& r1, const Strg& r2);
Strg operator+(const SubStrg& r1, const char* pc2);

// The process-wide constant empty string: usable from the start of static
// initialisation to the end of the process (never destroyed).
extern const Strg& StrgEmpty;

class SubStrg {
 public:
  // The range must end inside the owner's text; an empty range may start
  // at the owner's end. A violation is reported with the place text.
  SubStrg(Strg& rOwner, uint32_t wStart, uint32_t wLen, const char* pcPlace = "SubStrg::SubStrg");

  const char* pcStart() const;
  uint32_t wLength() const;
  Strg& rOwner() const { return *_pOwner; }

  // -1, 0 or 1.
  int Compare(const SubStrg& rOther) const;
  int Compare(const Strg& rOther) const;
  int Compare(const char* pcOther) const;
  bool operator==(const SubStrg& rOther) const { return Compare(rOther) == 0; }
  bool operator==(const Strg& rOther) const { return Compare(rOther) == 0; }
  bool operator==(const char* pcOther) const { return Compare(pcOther) == 0; }
  bool operator<(const SubStrg& rOther) const { return Compare(rOther) < 0; }

  // Assigning through replaces the range in the owner's text.
  SubStrg& operator=(const Strg& rText);
  SubStrg& operator=(const char* pcText);
  SubStrg& operator=(const SubStrg& rOther);

 private:
  void Replace(const char* pcText, uint32_t wLen);

  uint32_t _wStart;  // offset in the owner's text
  uint32_t _wLen;
  Strg* _pOwner;
};
