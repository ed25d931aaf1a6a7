#include <uuid/uuid.h>

#include <cstdio>

#include "platform/com/Com.h"

namespace platform::com {

bool GuidFromText(std::string_view s, GUID& rGuid) {
  GUID g;
  if (!detail::ParseGuid(s, g)) return false;
  rGuid = g;
  return true;
}

std::string GuidToText(const GUID& g) {
  char ac[40];
  std::snprintf(ac, sizeof ac, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1),
                static_cast<unsigned>(g.Data2), static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return ac;
}

GUID GuidNew() {
  uuid_t ab;
  uuid_generate_random(ab);
  // The bytes of a generated id are in the order of its text form.
  GUID g;
  g.Data1 = static_cast<uint32_t>(ab[0]) << 24 | static_cast<uint32_t>(ab[1]) << 16 |
            static_cast<uint32_t>(ab[2]) << 8 | ab[3];
  g.Data2 = static_cast<uint16_t>(ab[4] << 8 | ab[5]);
  g.Data3 = static_cast<uint16_t>(ab[6] << 8 | ab[7]);
  for (int i = 0; i < 8; ++i) g.Data4[i] = ab[8 + i];
  return g;
}

}  // namespace platform::com
