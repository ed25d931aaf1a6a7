// Message formatting: a text with #-placeholders and a list of arguments
// appended to a Strg.
//   #s# text   #i# int32_t   #w# uint32_t   #c# char   #p# pointer
//   #d# / #.2d# double (and float)   #f# like #d#   ## one '#'
// The template front end takes only argument types that a placeholder can
// show and checks at run time that each placeholder's letter matches its
// argument; a mismatch appends nothing for that placeholder.
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "kernel/syskernel/system/Strg.h"

// One argument of a message, tagged with its kind.
struct MsgArg {
  enum Kind : uint8_t { Text, Int, UInt, Char, Ptr, Double };
  Kind eKind;
  union {
    const char* pc;
    int32_t i;
    uint32_t w;
    char c;
    const void* p;
    double d;
  };

  static constexpr MsgArg MakeText(const char* pc) { MsgArg a{Text}; a.pc = pc; return a; }
  static constexpr MsgArg MakeInt(int32_t i) { MsgArg a{Int}; a.i = i; return a; }
  static constexpr MsgArg MakeUInt(uint32_t w) { MsgArg a{UInt}; a.w = w; return a; }
  static constexpr MsgArg MakeChar(char c) { MsgArg a{Char}; a.c = c; return a; }
  static constexpr MsgArg MakePtr(const void* p) { MsgArg a{Ptr}; a.p = p; return a; }
  static constexpr MsgArg MakeDouble(double d) { MsgArg a{Double}; a.d = d; return a; }

 private:
  constexpr explicit MsgArg(Kind e) : eKind(e), d(0.0) {}
};

namespace msgarg_detail {
template <class T>
inline constexpr bool kNoPlaceholder = false;
}

// The tagged value of one argument. Types without a placeholder are refused
// at compile time (convert long, size_t, int64_t explicitly to int32_t or
// uint32_t).
template <class T>
constexpr MsgArg MsgArgOf(const T& v) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_base_of_v<Strg, U>) {
    return MsgArg::MakeText(v.pcStr());
  } else if constexpr (std::is_same_v<U, std::string>) {
    return MsgArg::MakeText(v.c_str());
  } else if constexpr (std::is_array_v<U>) {
    static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>,
                  "MsgForm: only char arrays can be shown as #s#");
    return MsgArg::MakeText(v);
  } else if constexpr (std::is_same_v<U, char*> || std::is_same_v<U, const char*>) {
    return MsgArg::MakeText(v);
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return MsgArg::MakePtr(nullptr);
  } else if constexpr (std::is_same_v<U, bool>) {
    static_assert(msgarg_detail::kNoPlaceholder<T>, "MsgForm: pass a bool as int32_t");
    return MsgArg::MakeInt(0);
  } else if constexpr (std::is_same_v<U, char>) {
    return MsgArg::MakeChar(v);
  } else if constexpr (std::is_enum_v<U>) {
    static_assert(sizeof(U) <= 4, "MsgForm: enumeration wider than 32 bits");
    return MsgArg::MakeInt(static_cast<int32_t>(v));
  } else if constexpr (std::is_integral_v<U>) {
    static_assert(sizeof(U) <= 4,
                  "MsgForm: convert 64-bit integers (long, size_t, int64_t) to int32_t or uint32_t");
    if constexpr (std::is_unsigned_v<U> && sizeof(U) == 4) {
      return MsgArg::MakeUInt(v);
    } else {
      return MsgArg::MakeInt(static_cast<int32_t>(v));
    }
  } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
    return MsgArg::MakeDouble(static_cast<double>(v));
  } else if constexpr (std::is_pointer_v<U>) {
    return MsgArg::MakePtr(static_cast<const void*>(v));
  } else if constexpr (std::is_class_v<U> && std::is_convertible_v<const U&, const char*>) {
    return MsgArg::MakeText(static_cast<const char*>(v));  // a message constant and the like
  } else {
    static_assert(msgarg_detail::kNoPlaceholder<T>, "MsgForm: argument type has no placeholder");
    return MsgArg::MakeInt(0);
  }
}

template <class... A>
constexpr std::array<MsgArg, sizeof...(A)> MsgArgsMake(const A&... args) {
  return {MsgArgOf(args)...};
}

// The core: appends pcFormat with its placeholders filled from the
// arguments in order. A null format appends nothing.
void MsgFormA(Strg& rTarget, const char* pcFormat, const MsgArg* pArgs, size_t wArgCount);

// The same with a started variable argument list, read by the placeholder
// letters (#s# const char*, #i# int, #w# unsigned, #c# int, #p# void*,
// #d#/#f# double).
void MsgFormV(Strg& rTarget, const char* pcFormat, va_list args);

// Appends the formatted text to rTarget (the target is not cleared).
template <class... A>
void MsgForm(Strg& rTarget, const char* pcFormat, const A&... args) {
  const std::array<MsgArg, sizeof...(A)> aArgs = MsgArgsMake(args...);
  MsgFormA(rTarget, pcFormat, aArgs.data(), aArgs.size());
}
