// Case mapping and character classes of code page 1252, the program's
// narrow text. The tables are the program's own and never depend on the
// C locale.
#pragma once

#include <array>
#include <cstdint>

namespace cp1252_detail {

enum : uint8_t { kAlpha = 1, kDigit = 2, kSpace = 4 };

constexpr bool IsUpperLetter(unsigned c) {
  return (c >= 'A' && c <= 'Z') || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F ||
         (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

constexpr bool IsLowerLetter(unsigned c) {
  return (c >= 'a' && c <= 'z') || c == 0x9A || c == 0x9C || c == 0x9E || c == 0xFF ||
         (c >= 0xDF && c <= 0xFE && c != 0xF7);
}

constexpr unsigned char LowerOf(unsigned c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 0x20);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 0x10);
  if (c == 0x9F) return 0xFF;
  return static_cast<unsigned char>(c);
}

constexpr unsigned char UpperOf(unsigned c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<unsigned char>(c - 0x20);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
  if (c == 0xFF) return 0x9F;
  return static_cast<unsigned char>(c);  // 0xDF (sharp s) and 0xB5 (micro) have no capital here
}

constexpr std::array<unsigned char, 256> MakeMap(bool bUpper) {
  std::array<unsigned char, 256> a{};
  for (unsigned c = 0; c < 256; ++c) a[c] = bUpper ? UpperOf(c) : LowerOf(c);
  return a;
}

constexpr std::array<uint8_t, 256> MakeClass() {
  std::array<uint8_t, 256> a{};
  for (unsigned c = 0; c < 256; ++c) {
    uint8_t k = 0;
    if (IsUpperLetter(c) || IsLowerLetter(c) || c == 0x83 || c == 0xAA || c == 0xB5 || c == 0xBA) k |= kAlpha;
    if (c >= '0' && c <= '9') k |= kDigit;
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) k |= kSpace;
    a[c] = k;
  }
  return a;
}

inline constexpr std::array<unsigned char, 256> kUpper = MakeMap(true);
inline constexpr std::array<unsigned char, 256> kLower = MakeMap(false);
inline constexpr std::array<uint8_t, 256> kClass = MakeClass();

}  // namespace cp1252_detail

constexpr char Cp1252ToUpper(char c) {
  return static_cast<char>(cp1252_detail::kUpper[static_cast<unsigned char>(c)]);
}
constexpr char Cp1252ToLower(char c) {
  return static_cast<char>(cp1252_detail::kLower[static_cast<unsigned char>(c)]);
}
constexpr bool Cp1252IsAlpha(char c) {
  return (cp1252_detail::kClass[static_cast<unsigned char>(c)] & cp1252_detail::kAlpha) != 0;
}
constexpr bool Cp1252IsDigit(char c) {
  return (cp1252_detail::kClass[static_cast<unsigned char>(c)] & cp1252_detail::kDigit) != 0;
}
constexpr bool Cp1252IsAlnum(char c) {
  return (cp1252_detail::kClass[static_cast<unsigned char>(c)] & (cp1252_detail::kAlpha | cp1252_detail::kDigit)) != 0;
}
constexpr bool Cp1252IsSpace(char c) {
  return (cp1252_detail::kClass[static_cast<unsigned char>(c)] & cp1252_detail::kSpace) != 0;
}
