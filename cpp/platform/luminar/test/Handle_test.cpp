// Handles: null, copies, order and the text form that model files store.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "platform/luminar/Handle.h"

using Luminar::Handle;

TEST(LuminarHandle, NullUntilMadeAndAfterInvalidate) {
  Handle h;
  EXPECT_TRUE(h.is_null());
  EXPECT_TRUE(Handle(0).is_null());
  EXPECT_EQ(h, Handle(0));
  Handle made = Handle::Next();
  EXPECT_FALSE(made.is_null());
  Handle copy = made;
  EXPECT_EQ(copy, made);
  copy.invalidate();
  EXPECT_TRUE(copy.is_null());
  EXPECT_FALSE(made.is_null()) << "invalidating a copy leaves the original";
  EXPECT_THROW(Handle(7), std::invalid_argument);
}

TEST(LuminarHandle, OrderFollowsCreationAndKeysMaps) {
  Handle a = Handle::Next(), b = Handle::Next(), c = Handle::Next();
  EXPECT_LT(Handle(), a);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_FALSE(b < a);
  EXPECT_FALSE(a < a);
  std::map<Handle, int> m{{c, 3}, {a, 1}, {b, 2}};
  int expected = 1;
  for (auto& [h, v] : m) EXPECT_EQ(v, expected++);
}

TEST(LuminarHandle, TextFormRoundTrips) {
  Handle a = Handle::Next();
  const std::string text = a.to_string();
  EXPECT_EQ(Handle(text), a);
  EXPECT_EQ(Handle(text).to_string(), text);
  EXPECT_EQ(Handle().to_string(), "0");
  EXPECT_TRUE(Handle("0").is_null());
  EXPECT_EQ(Handle("18446744073709551615").to_string(), "18446744073709551615");
}

TEST(LuminarHandle, MalformedTextsAreRefused) {
  for (const char* bad : {"", " 1", "1 ", "+1", "-1", "01", "00", "1a", "0x10", "18446744073709551616",
                          "99999999999999999999999"})
    EXPECT_THROW(Handle{std::string(bad)}, std::invalid_argument) << '"' << bad << '"';
  EXPECT_THROW(Handle(static_cast<const char*>(nullptr)), std::invalid_argument);
}

TEST(LuminarHandle, NewHandlesNeverTakeANumberReadFromText) {
  // A stored handle read back before new entities are made: the numbering
  // continues above it.
  const uint64_t stored = Handle::Next().Id() + 1000;
  Handle read(std::to_string(stored));
  Handle fresh = Handle::Next();
  EXPECT_GT(fresh.Id(), stored);
  // A number from the top half does not use up the numbering.
  Handle huge("18446744073709551615");
  EXPECT_LT(Handle::Next().Id(), huge.Id());
}
