// Code-page tables and text conversions:
// - the ISO/IBM character tables (ISO 8859-1 <-> code page 850) with their
//   table file "ISO_IBM.CTB" in the program directory;
// - conversions between a code page and wide (UTF-16) text, and between
//   wide text and UTF-8;
// - character references (&name; &#n; &#xh;) between narrow and wide text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Strg;

// Code pages, numbered as the program's files and callers number them.
using CodePageId = uint32_t;
inline constexpr CodePageId CP_ACP = 0;        // the program's narrow text (1252)
inline constexpr CodePageId CP_OEMCP = 1;      // the console code page (850)
inline constexpr CodePageId CP_WINANSI = 1004; // the same as CP_ACP
inline constexpr CodePageId CP_IBM850 = 850;
inline constexpr CodePageId CP_WIN1252 = 1252;
inline constexpr CodePageId CP_UTF8 = 65001;

// --- ISO/IBM character tables -------------------------------------------

// Replaces both tables from "ISO_IBM.CTB" in the program directory.
// True on failure (file missing or unreadable; a damaged file shows a warning).
bool CharacterTableLoad();
// Writes both tables in force to "ISO_IBM.CTB" in the program directory.
// True on failure.
bool CharacterTableWrite();

// The code page 850 byte of an ISO 8859-1 byte.
unsigned char CharToIBM(int iChar);
// Every byte of the text through the ISO->IBM table, in place (null allowed).
void StringToIBM(char* pcText);
// Every byte of the string through the IBM->ISO table, in place; its text.
const char* TranslateChars(Strg& rText);
// Every byte of the text through the IBM->ISO table, in place (null allowed);
// the same pointer.
char* StringToISO(char* pcText);

// --- conversions --------------------------------------------------------

// rOut becomes iLen bytes of pcText in the code page, as wide text
// (iLen < 0: up to the terminating zero byte).
void MultiByteToWideString(std::u16string& rOut, const char* pcText, int iLen, CodePageId wCodePage);
std::u16string WideStringFromUtf8(const std::string& rUtf8);
std::u16string WideStringFromText(const char* pcText, CodePageId wCodePage);
std::u16string WideStringFromUtf8Bytes(const void* pBytes, size_t wLength);
std::u16string WideStringCopy(const char16_t* pwText);
// rOut becomes the UTF-8 form of iCount units of pwText (iCount < 0: up to
// the terminating zero unit).
void Utf8StringFromWide(std::string& rOut, const char16_t* pwText, int iCount);
// The low 16 bits are one UTF-16 unit; when it is a high surrogate the high
// 16 bits are its low surrogate.
std::string Utf8StringFromCodeUnits(const uint32_t* pw4Units);
std::string Utf8StringFromText(const char* pcText, CodePageId wCodePage);
std::string Utf8StringFromWideText(const char16_t* pwText);
// rOut becomes the UTF-8 text in the code page; characters the code page
// lacks become "?" (for CP_UTF8 nothing is replaced).
void TextFromUtf8String(const std::string& rUtf8, std::string& rOut, CodePageId wCodePage);
// Number of characters of a UTF-8 text (up to its first zero byte).
int Utf8CharacterCount(const char* pcUtf8);
// Narrow text for file paths (the program's code page). Throws
// std::system_error when a character cannot be represented.
std::string WideToNarrow(const std::u16string& rWide);

// --- character references -----------------------------------------------

// Narrow text with character references to wide text. 1 when at least one
// reference became a character. Text that is no reference stays as it is.
int CharRefsDecode(const char* pcText, CodePageId wCodePage, std::u16string& rOut);
// Wide text to narrow text in the code page, with numeric references for
// what the code page lacks (and for "&", so that decoding gives the text
// back). 1 when at least one reference was written.
int CharRefsEncode(const char16_t* pwText, CodePageId wCodePage, Strg& rOut);
