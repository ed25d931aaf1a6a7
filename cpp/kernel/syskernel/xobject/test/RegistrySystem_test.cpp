// Registering registry keys for the run.
#include "kernel/syskernel/xobject/RegistrySystem.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/Registry.h"
#include "tests/support/TestApplic.h"

using platform::os::RegRoot;

namespace {

class RegistrySystemTest : public kalvtest::KalvTest {};

TEST_F(RegistrySystemTest, AKeyCreatedByRegisterGoesAtUnregister) {
  ASSERT_FALSE(platform::os::RegKeyExists(RegRoot::CURRENT_USER, "Software\\Kalv\\Dms"));
  ASSERT_EQ(RegistrySystem::Register("dms", RegRoot::CURRENT_USER, "Software\\Kalv\\Dms", 0), 1);
  EXPECT_EQ(RegistrySystem::bIsRegistered("dms"), 1);
  EXPECT_EQ(RegistrySystem::bKeyExists("dms"), 1);
  RegRoot eRoot = RegRoot::USERS;
  Strg sSubKey;
  int bDelete = 0;
  ASSERT_EQ(RegistrySystem::Lookup("dms", eRoot, sSubKey, bDelete), 1);
  EXPECT_EQ(eRoot, RegRoot::CURRENT_USER);
  EXPECT_TRUE(sSubKey == "Software\\Kalv\\Dms");
  EXPECT_EQ(bDelete, 1);  // created here, so deleted at the end

  // A second registration of the name keeps the first.
  EXPECT_EQ(RegistrySystem::Register("dms", RegRoot::USERS, "Other", 0), 0);
  ASSERT_EQ(RegistrySystem::Lookup("dms", eRoot, sSubKey, bDelete), 1);
  EXPECT_EQ(eRoot, RegRoot::CURRENT_USER);

  EXPECT_EQ(RegistrySystem::SetValue("dms", "", "default"), 1);
  EXPECT_EQ(RegistrySystem::SetValue("dms", "Provider", "kalv"), 1);
  std::string s;
  ASSERT_TRUE(platform::os::RegValueGet(RegRoot::CURRENT_USER, "Software\\Kalv\\Dms", "", s));
  EXPECT_EQ(s, "default");
  ASSERT_TRUE(platform::os::RegValueGet(RegRoot::CURRENT_USER, "Software\\Kalv\\Dms", "Provider", s));
  EXPECT_EQ(s, "kalv");

  EXPECT_EQ(RegistrySystem::Unregister("dms"), 1);
  EXPECT_EQ(RegistrySystem::bIsRegistered("dms"), 0);
  EXPECT_FALSE(platform::os::RegKeyExists(RegRoot::CURRENT_USER, "Software\\Kalv\\Dms"));
  EXPECT_EQ(RegistrySystem::Unregister("dms"), 0);
  EXPECT_EQ(RegistrySystem::SetValue("dms", "x", "y"), 0);
}

TEST_F(RegistrySystemTest, AnExistingKeyStaysUnlessDeletionWasAsked) {
  ASSERT_TRUE(platform::os::RegKeyCreate(RegRoot::CURRENT_USER, "Software\\Keep"));
  ASSERT_TRUE(platform::os::RegKeyCreate(RegRoot::CURRENT_USER, "Software\\Drop"));
  ASSERT_EQ(RegistrySystem::Register("keep", RegRoot::CURRENT_USER, "Software\\Keep", 0), 1);
  ASSERT_EQ(RegistrySystem::Register("drop", RegRoot::CURRENT_USER, "Software\\Drop", 1), 1);
  EXPECT_EQ(RegistrySystem::Unregister("keep"), 1);
  EXPECT_EQ(RegistrySystem::Unregister("drop"), 1);
  EXPECT_TRUE(platform::os::RegKeyExists(RegRoot::CURRENT_USER, "Software\\Keep"));
  EXPECT_FALSE(platform::os::RegKeyExists(RegRoot::CURRENT_USER, "Software\\Drop"));
}

TEST_F(RegistrySystemTest, RootKeysAreNeverRegisteredNorDeleted) {
  EXPECT_EQ(RegistrySystem::Register("root", RegRoot::CURRENT_USER, "", 1), 0);
  EXPECT_EQ(RegistrySystem::bIsRegistered("root"), 0);
  EXPECT_EQ(RegistrySystem::Unregister("root"), 0);
  EXPECT_TRUE(platform::os::RegKeyExists(RegRoot::CURRENT_USER, ""));
}

}  // namespace
