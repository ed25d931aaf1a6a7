// Thin character-string functions over zero-terminated texts. Case work
// uses the program's code page 1252 tables, number conversions the "C"
// numeric conventions whatever the process locale.
#pragma once

#include <cstddef>
#include <cstdint>

double XAtoF(const char* pcText);
int XAtoI(const char* pcText);
size_t XStrCSpn(const char* pcText, const char* pcReject);
// Appends pcAdd (with its terminator) to pcText; returns pcText.
char* XStrCat(char* pcText, const char* pcAdd);
char* XStrChr(char* pcText, int iChar);
const char* XStrChr(const char* pcText, int iChar);
// Byte comparison as unsigned characters: -1, 0 or 1.
int XStrCmp(const char* pc1, const char* pc2);
// Natural comparison: digit runs facing digit runs compare by value;
// -1, 0 or 1; a null text gives 0.
int XStrNumCmp(const char* pc1, const char* pc2, bool bIgnoreCase = false);
// Copies pcSrc with its terminator byte by byte from the front: the
// destination may overlap the source when it lies before it.
char* XStrCpy(char* pcDest, const char* pcSrc);
// New copy on the program heap (MemMalloc); null when out of memory or for null.
char* XStrDup(const char* pcText);
char* XSkipBlanks(char* pcText);
const char* XSkipBlanks(const char* pcText);
// Case-insensitive comparison (code page 1252): -1, 0 or 1.
int XStrICmp(const char* pc1, const char* pc2);
size_t XStrLen(const char* pcText);
char* XStrLwr(char* pcText);
char* XStrNCat(char* pcText, const char* pcAdd, size_t wCount);
int XStrNCmp(const char* pc1, const char* pc2, size_t wCount);
char* XStrNCpy(char* pcDest, const char* pcSrc, size_t wCount);
int XStrNICmp(const char* pc1, const char* pc2, size_t wCount);
char* XStrPBrk(char* pcText, const char* pcAccept);
const char* XStrPBrk(const char* pcText, const char* pcAccept);
char* XStrRChr(char* pcText, int iChar);
const char* XStrRChr(const char* pcText, int iChar);
char* XStrStr(char* pcText, const char* pcPattern);
const char* XStrStr(const char* pcText, const char* pcPattern);
// Replaces the first occurrence of pcPattern by pcReplace in place; 1 when
// replaced, 0 when the pattern does not occur. The buffer must be large enough.
int XStrReplace(char* pcText, const char* pcPattern, const char* pcReplace);
double XStrToD(const char* pcText, char** ppcEnd);
long XStrToL(const char* pcText, char** ppcEnd, int iBase);
char* XStrTok(char* pcText, const char* pcDelim);
// Like XStrTok on pcText (no hidden state); *ppcRest gets the place behind
// the token: the character after its delimiter, or the end of the text.
char* XStrTokRest(char* pcText, const char* pcDelim, char** ppcRest);
char* XStrUpr(char* pcText);

// The program's one text form of a pointer in dumps and text files:
// "0x" and 16 upper-case hexadecimal digits.
struct XPtrText {
  char ac[19];
  const char* pc() const { return ac; }
  operator const char*() const { return ac; }
};
XPtrText XPtrFormat(const void* p);
// Reads the pointer form above (also lower-case digits, with or without
// "0x", 1 to 16 digits). Returns false when no digit is found.
// *ppcEnd (when given) gets the place behind the digits.
bool XPtrParse(const char* pcText, const void** pp, const char** ppcEnd = nullptr);
