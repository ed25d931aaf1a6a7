// Conversions between code pages and UTF-16.
//
// Code pages carry the numbers their callers know them by: 0 (the program's
// ANSI code page) and 1004 are 1252, 1 (the OEM code page) is 850, 65001 is
// UTF-8, 1200 UTF-16LE, 20127 US-ASCII, 28591 to 28606 ISO 8859-1 to -16,
// any other number N the code page "CP<N>" of iconv.
//
// Single-byte code pages convert through a table built once per code page;
// a byte that the code page leaves undefined stands for the character of the
// same number, so that every byte survives a round trip. UTF-8 and UTF-16 are
// converted here; other multi-byte code pages go through iconv.
#pragma once

#include <string>
#include <string_view>

namespace platform::os {

inline constexpr unsigned CODEPAGE_ANSI = 0;
inline constexpr unsigned CODEPAGE_OEM = 1;
inline constexpr unsigned CODEPAGE_UTF8 = 65001;

// True when the code page can be converted.
bool bCodePageKnown(unsigned uCodePage);

// Bytes in the code page to UTF-16. A byte sequence that is no character
// gives U+FFFD. False (and an empty result) for an unknown code page.
bool CodePageToUtf16(unsigned uCodePage, std::string_view sBytes, std::u16string& rOut);

// UTF-16 to the code page. Characters that the code page lacks, and lone
// surrogates, become sReplacement (UTF-8: a lone surrogate becomes U+FFFD and
// sReplacement is not used); *pbReplaced (when given) tells whether that
// happened. There is no best-fit mapping: only exact equivalents are used.
// False (and an empty result) for an unknown code page.
bool Utf16ToCodePage(unsigned uCodePage, std::u16string_view sText, std::string& rOut,
                     std::string_view sReplacement, bool* pbReplaced = nullptr);

}  // namespace platform::os
