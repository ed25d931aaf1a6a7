// Tests of the instance registry, the object numbering and new identifiers.
#include "kernel/syskernel/system/InstanceRegistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "tests/support/TestApplic.h"

namespace {

class InstanceRegistryTest : public kalvtest::KalvTest {};

TEST_F(InstanceRegistryTest, RegisterAndUnregisterOncePerName) {
  InstanceRegistry r;
  int a = 0;
  EXPECT_TRUE(r.Register("XUIBase", &a));
  EXPECT_FALSE(r.Register("XUIBase", &a));
  EXPECT_TRUE(r.bContains("XUIBase", &a));
  EXPECT_TRUE(r.Unregister("XUIBase", &a));
  EXPECT_FALSE(r.Unregister("XUIBase", &a));
  EXPECT_FALSE(r.bContains("XUIBase", &a));
  EXPECT_FALSE(r.Unregister("NeverSeen", &a));
}

TEST_F(InstanceRegistryTest, MarkUnmarkAndQueryMasks) {
  InstanceRegistry r;
  int a = 0, never = 0;
  EXPECT_TRUE(r.bQuery("XBodyManager", &never, InstanceRegistry::NOT_REGISTERED));
  EXPECT_FALSE(r.bQuery("XBodyManager", &never, 1));
  EXPECT_FALSE(r.Mark("XBodyManager", &never));

  r.Register("XBodyManager", &a);
  EXPECT_FALSE(r.Unmark("XBodyManager", &a));  // not marked
  EXPECT_TRUE(r.bQuery("XBodyManager", &a, 1));
  EXPECT_FALSE(r.bQuery("XBodyManager", &a, 2));
  EXPECT_FALSE(r.bQuery("XBodyManager", &a, 4));
  EXPECT_TRUE(r.Mark("XBodyManager", &a));
  EXPECT_FALSE(r.Mark("XBodyManager", &a));  // already marked
  EXPECT_FALSE(r.bQuery("XBodyManager", &a, 1));
  EXPECT_TRUE(r.bQuery("XBodyManager", &a, 2));
  EXPECT_TRUE(r.bQuery("XBodyManager", &a, 3));
  EXPECT_TRUE(r.bContains("XBodyManager", &a));
  EXPECT_TRUE(r.Unmark("XBodyManager", &a));
  EXPECT_TRUE(r.bQuery("XBodyManager", &a, 1));
}

TEST_F(InstanceRegistryTest, TwoNamesKeepIndependentStates) {
  InstanceRegistry r;
  int a = 0;
  r.Register("XUIBase", &a);
  r.Register("XUIObject", &a);
  r.Mark("XUIObject", &a);
  EXPECT_TRUE(r.bQuery("XUIBase", &a, 1));
  EXPECT_TRUE(r.bQuery("XUIObject", &a, 2));
  r.Unregister("XUIBase", &a);
  EXPECT_TRUE(r.bContains("XUIObject", &a));
}

// What one use of the process-wide tables enters, the next use finds.
TEST_F(InstanceRegistryTest, AccessorsGiveOneTablePerProcess) {
  static int s_iObject = 0;
  ASSERT_TRUE(rInstanceRegistry().Register("XUIProcessWide", &s_iObject));
  EXPECT_TRUE(rInstanceRegistry().Mark("XUIProcessWide", &s_iObject));
  EXPECT_TRUE(rInstanceRegistry().bQuery("XUIProcessWide", &s_iObject, InstanceRegistry::MARKED));
  EXPECT_TRUE(rInstanceRegistry().Unregister("XUIProcessWide", &s_iObject));
  EXPECT_FALSE(rInstanceRegistry().bContains("XUIProcessWide", &s_iObject));

  const int32_t iNumber = rObjectNumbering().iNumber(&s_iObject);
  EXPECT_GT(iNumber, 0);
  EXPECT_EQ(rObjectNumbering().pObject(iNumber), &s_iObject);
  EXPECT_EQ(rObjectNumbering().iNumber(&s_iObject), iNumber);
}

TEST_F(InstanceRegistryTest, NumbersStartAtOneAndAreStable) {
  ObjectNumbering n;
  int a = 0, b = 0, c = 0;
  EXPECT_EQ(n.iNumber(&a), 1);
  EXPECT_EQ(n.iNumber(&b), 2);
  EXPECT_EQ(n.iNumber(&c), 3);
  EXPECT_EQ(n.iNumber(&a), 1);
  EXPECT_EQ(n.pObject(2), &b);
  EXPECT_EQ(n.pObject(4), nullptr);
  EXPECT_EQ(n.pObject(0), nullptr);
}

TEST_F(InstanceRegistryTest, NewGuidsHaveTheRegistryForm) {
  const Strg sBraced = sNewGuid(true);
  const Strg sPlain = sNewGuid(false);
  ASSERT_EQ(sBraced.wLength(), 38u);
  ASSERT_EQ(sPlain.wLength(), 36u);
  EXPECT_EQ(sBraced[0], '{');
  EXPECT_EQ(sBraced[37], '}');
  const std::string s(sPlain.pcStr());
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(s[i], '-');
    } else {
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] >= 'A' && s[i] <= 'F')) << s;
    }
  }
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(seen.insert(sNewGuid(false).pcStr()).second);
}

}  // namespace
