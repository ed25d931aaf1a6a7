// Element names of compound files compare without regard to letter case by
// the format's own rule: shorter names first, then code unit by code unit
// after upper-casing each UTF-16 unit with the simple Unicode mapping.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::storage {

// The upper case of one UTF-16 code unit of an element name.
char16_t NameUnitUpper(char16_t c);
// Order of two element names: negative, 0 (the same element) or positive.
int NameCompare(std::u16string_view a, std::u16string_view b);

}  // namespace platform::storage
