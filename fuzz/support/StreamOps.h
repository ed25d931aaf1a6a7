// Operation scripts over the binary and the text stream operators: a fuzz
// input names which reading operators run in which order (kalvfuzz::Script),
// and the seeds write one value for each operator with the matching writer.
#pragma once

#include <cstdint>
#include <string>

#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/Strg.h"

namespace kalvfuzz {

constexpr int I_BINARY_OPS = 21;
constexpr int I_TEXT_OPS = 24;

// Runs the reading operators the script names on the binary stream.
inline void BinaryOpsRead(BStream& s, const Script& sc) {
  for (size_t i = 0; i < sc.nOps; ++i) {
    switch (sc.pbOps[i] % I_BINARY_OPS) {
      case 0: { double d; s >> d; break; }
      case 1: { float f; s >> f; break; }
      case 2: { uint32_t w; s >> w; break; }
      case 3: { int32_t v; s >> v; break; }
      case 4: { uint16_t w; s >> w; break; }
      case 5: { int16_t v; s >> v; break; }
      case 6: { uint8_t w; s >> w; break; }
      case 7: { XBOOL b; s >> b; break; }
      case 8: { char c; s >> c; break; }
      case 9: { Strg r; s >> r; break; }
      case 10: { std::string r; s >> r; break; }
      case 11: { bool b; s >> b; break; }
      case 12: { double a[3]; s.Read(a, 3); break; }
      case 13: { uint16_t a[3]; s.Read(a, 3); break; }
      case 14: { uint8_t a[5]; s.Read(a, 5); break; }
      case 15: { int64_t l; s >> l; break; }
      case 16: { uint64_t w; s >> w; break; }
      case 17: { char ac[16]; s >> ac; break; }
      case 18: { std::byte b; s >> b; break; }
      case 19: { float a[2]; s.Read(a, 2); break; }
      case 20: { int32_t a[2]; s.Read(a, 2); break; }
    }
  }
}

// Writes one value for every binary operator, in operator order; returns the
// script that reads them back.
inline std::string BinaryOpsWrite(BStream& s) {
  const double ad[3] = {1.5, -2.25, 1e300};
  const uint16_t aw[3] = {1, 65535, 7};
  const uint8_t ab[5] = {1, 2, 3, 254, 255};
  const float af[2] = {0.5f, -3.0f};
  const int32_t ai[2] = {-1, 123456};
  s << 3.25 << 1.5f << uint32_t{0xDEADBEEF} << int32_t{-42} << uint16_t{513} << int16_t{-7} << uint8_t{200}
    << XBOOL(1) << 'k' << Strg("strg text") << std::string("std text") << true;
  s.Write(ad, 3);
  s.Write(aw, 3);
  s.Write(ab, 5);
  s << int64_t{-1234567890123LL} << uint64_t{1234567890123ULL} << "bounded";
  s << uint8_t{9};
  s.Write(af, 2);
  s.Write(ai, 2);
  std::string sOps;
  for (int i = 0; i < I_BINARY_OPS; ++i) sOps += static_cast<char>(i);
  return sOps;
}

// Runs the reading operators the script names on the text stream (some
// codes change the format settings instead).
inline void TextOpsRead(AStream& s, const Script& sc) {
  for (size_t i = 0; i < sc.nOps; ++i) {
    switch (sc.pbOps[i] % I_TEXT_OPS) {
      case 0: { char c; s >> c; break; }
      case 1: { uint8_t w; s >> w; break; }
      case 2: { int16_t v; s >> v; break; }
      case 3: { uint16_t w; s >> w; break; }
      case 4: { int32_t v; s >> v; break; }
      case 5: { uint32_t w; s >> w; break; }
      case 6: { uint64_t w; s >> w; break; }
      case 7: { float f; s >> f; break; }
      case 8: { double d; s >> d; break; }
      case 9: { Strg r; s >> r; break; }
      case 10: { std::string r; s >> r; break; }
      case 11: { XBOOL b; s >> b; break; }
      case 12: { void* p; s >> p; break; }
      case 13: { char ac[16]; s >> ac; break; }
      case 14: { uint8_t a[4]; s.Read(a, 4); break; }
      case 15: { int16_t a[3]; s.Read(a, 3); break; }
      case 16: { Strg r; s.ReadQuoted(r); break; }
      case 17: { char ac[16]; s.ReadQuoted(ac, sizeof ac); break; }
      case 18: s.SkipSeparators(); break;
      case 19: s._iBase = s._iBase == AStream::BASE_HEX ? AStream::BASE_DEC : AStream::BASE_HEX; break;
      case 20: s.SetSkipWhite(s.SetSkipWhite(0) ? 0 : 1); break;
      case 21: s.SetSeparator(','); break;
      case 22: s.SetSkipSet(" \t\r\n;"); break;
      case 23: s.ResetFormat(); break;
    }
  }
}

// Writes one value for the reading operators 0..17, each followed by a line
// end; returns the script that reads them back.
inline std::string TextOpsWrite(AStream& s) {
  const uint8_t ab[4] = {1, 2, 250, 255};
  const int16_t ai[3] = {-5, 0, 32000};
  s << 'q' << NewLine << uint8_t{17} << NewLine << int16_t{-300} << NewLine << uint16_t{60000} << NewLine
    << int32_t{-123456} << NewLine << uint32_t{4000000000u} << NewLine << uint64_t{123456789012345ULL}
    << NewLine << 2.5f << NewLine << -1.25e-7 << NewLine << Strg("word") << NewLine << std::string("text")
    << NewLine << XBOOL(1) << NewLine << static_cast<const void*>(nullptr) << NewLine << "token" << NewLine;
  s.Write(ab, 4);
  s << NewLine;
  s.Write(ai, 3);
  s << NewLine;
  s.WriteQuoted("quoted \"text\"");
  s << NewLine;
  s.WriteQuoted("short");
  s << NewLine;
  std::string sOps;
  for (int i = 0; i <= 17; ++i) sOps += static_cast<char>(i);
  return sOps;
}

}  // namespace kalvfuzz
