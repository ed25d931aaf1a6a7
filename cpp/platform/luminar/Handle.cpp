// Handles: numbering of entities and the decimal text form.
#include "platform/luminar/Handle.h"

#include <atomic>
#include <charconv>
#include <stdexcept>

namespace Luminar {

namespace {

// The last entity number given out or read from a text form.
std::atomic<uint64_t>& LastId() {
  static std::atomic<uint64_t> id{0};
  return id;
}

// Keeps the numbering above a number read from a text form, so that a new
// entity never takes the number of one stored in a file. Numbers from 2^63 on
// are not reserved: the numbering never gets there, and a file naming such a
// number cannot use up the numbers of the session.
void Reserve(uint64_t id) {
  if (id >= (uint64_t(1) << 63)) return;
  uint64_t last = LastId().load();
  while (last < id && !LastId().compare_exchange_weak(last, id)) {
  }
}

}  // namespace

Handle::Handle(int iZero) {
  if (iZero != 0) throw std::invalid_argument("Luminar::Handle: only 0 makes a handle from an integer");
}

Handle::Handle(std::string_view sText) {
  const bool digits = !sText.empty() && sText.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits || (sText.size() > 1 && sText[0] == '0'))
    throw std::invalid_argument("Luminar::Handle: \"" + std::string(sText) + "\" is not a handle");
  uint64_t id = 0;
  auto [end, ec] = std::from_chars(sText.data(), sText.data() + sText.size(), id);
  if (ec != std::errc() || end != sText.data() + sText.size())
    throw std::invalid_argument("Luminar::Handle: \"" + std::string(sText) + "\" is out of range");
  _id = id;
  Reserve(id);
}

std::string Handle::to_string() const { return std::to_string(_id); }

Handle Handle::Next() {
  Handle h;
  h._id = ++LastId();
  return h;
}

}  // namespace Luminar
