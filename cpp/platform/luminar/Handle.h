// The handle of a scene entity: a value naming one entity of one scene of the
// render library. A handle is null until its entity exists; copies name the
// same entity; handles are ordered (by the order in which their entities were
// made) so that they can key ordered maps.
//
// The text form is the entity's number in decimal ("0" for the null handle).
// It is stored in model files, so it is canonical: a handle made from a text
// gives that text back byte for byte, and every other text (signs, blanks,
// leading zeros, numbers beyond 64 bits) is refused.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace Luminar {

class Handle {
 public:
  // The null handle.
  constexpr Handle() = default;
  // From an integer: 0 gives the null handle; any other value is refused
  // (std::invalid_argument), since entities are named only by the library.
  explicit Handle(int iZero);
  // From a text form (to_string). Throws std::invalid_argument for a text that
  // is not one.
  explicit Handle(std::string_view sText);
  explicit Handle(const char* pcText) : Handle(std::string_view(pcText ? pcText : "")) {}
  explicit Handle(const std::string& sText) : Handle(std::string_view(sText)) {}

  constexpr bool is_null() const { return _id == 0; }
  // The handle becomes null.
  constexpr void invalidate() { _id = 0; }
  std::string to_string() const;

  constexpr bool operator==(const Handle&) const = default;
  constexpr std::strong_ordering operator<=>(const Handle&) const = default;

  // The entity number (0: null). For the library itself and for diagnostics.
  constexpr uint64_t Id() const { return _id; }
  // The handle of a newly made entity: a number never given out before in
  // this process (also above every number read from a text form).
  static Handle Next();

 private:
  uint64_t _id = 0;
};

}  // namespace Luminar
