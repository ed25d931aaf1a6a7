// Start-up and shut-down of the geometry module: the order, the shared
// objects between them, repeated calls and added hooks.
#include "kernel/cadkernel/geometry/GeometryInit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/cadkernel/geometry/XTransform3.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;

std::vector<std::string> s_vCalls;

void HookInit() {
  // The built-in shared objects exist when a hook starts.
  s_vCalls.push_back(XPlane::PlaneXYDefault() && XTransform3::pIdentity() ? "init" : "init-early");
}
void HookExit() { s_vCalls.push_back(XPlane::PlaneXYDefault() ? "exit-early" : "exit"); }

class GeometryInitTest : public KalvTest {};

TEST_F(GeometryInitTest, StartsAndEndsTheSharedObjects) {
  GeometryInitHookAdd(&HookInit, &HookExit);
  ASSERT_FALSE(bGeometryStarted());
  EXPECT_EQ(GeometryInit(), 0);
  EXPECT_TRUE(bGeometryStarted());
  EXPECT_NE(XPlane::pStandard(XPlane::PLANE_ZX), nullptr);
  EXPECT_NE(Transform2::pGetDefault(), nullptr);
  EXPECT_NE(Transform3::pGetDefault(), nullptr);
  EXPECT_NE(XTransform2::pIdentity(), nullptr);
  EXPECT_NE(XTransform3::pIdentity(), nullptr);
  EXPECT_EQ(GeometryInit(), 1);  // already started: nothing
  EXPECT_EQ(GeometryExit(), 0);
  EXPECT_EQ(XPlane::pStandard(XPlane::PLANE_XY), nullptr);
  EXPECT_EQ(Transform2::pGetDefault(), nullptr);
  EXPECT_EQ(Transform3::pGetDefault(), nullptr);
  EXPECT_EQ(XTransform2::pIdentity(), nullptr);
  EXPECT_EQ(XTransform3::pIdentity(), nullptr);
  EXPECT_EQ(GeometryExit(), 1);  // not started: nothing
  EXPECT_EQ(s_vCalls, (std::vector<std::string>{"init", "exit"}));
  // A second start-up works as the first.
  EXPECT_EQ(GeometryInit(), 0);
  EXPECT_EQ(GeometryExit(), 0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// What each step of the start-up and the exit finds when it begins: the
// state of every shared object of the module, so that the order shows
// whatever the steps are called.
std::vector<std::string> s_vSteps;

std::string StateNow() {
  std::string s;
  s += XPlane::pStandard(XPlane::PLANE_XY) ? 'P' : '-';
  s += Transform2::pGetDefault() ? '2' : '-';
  s += Transform3::pGetDefault() ? '3' : '-';
  s += XTransform2::pIdentity() ? 'x' : '-';
  s += XTransform3::pIdentity() ? 'y' : '-';
  return s;
}

void ObserveStep(const char* pcStep, int bInit) {
  s_vSteps.push_back(std::string(bInit ? "init " : "exit ") + pcStep + " " + StateNow());
}

// The start-up builds planes, the Transform2 and Transform3 defaults, then
// the identity transformation objects, then the added functions; the exits
// run in the same order, each finding exactly the objects of the steps after
// it still in place.
TEST_F(GeometryInitTest, StepsRunInTheirOrderBothWays) {
  static const bool s_bHookAdded = (GeometryInitHookAdd(&HookInit, &HookExit), true);
  ASSERT_TRUE(s_bHookAdded);
  ASSERT_FALSE(bGeometryStarted());
  s_vSteps.clear();
  s_vCalls.clear();
  GeometryStepObserverSet(&ObserveStep);
  EXPECT_EQ(GeometryInit(), 0);
  EXPECT_EQ(GeometryExit(), 0);
  GeometryStepObserverSet(nullptr);
  std::vector<std::string> vExpected = {
      "init XPlane -----",     "init Transform2 P----", "init Transform3 P2---", "init XTransform P23--",
      "exit XPlane P23xy",     "exit Transform2 -23xy", "exit Transform3 --3xy", "exit XTransform ---xy",
  };
  // Added functions (those of the other tests too) run after the built-in
  // steps, on both ways.
  std::vector<std::string> vHooks;
  for (const std::string& s : s_vSteps)
    if (s.find(" hook ") != std::string::npos) vHooks.push_back(s);
  ASSERT_FALSE(vHooks.empty());
  std::vector<std::string> vBuiltIn;
  for (const std::string& s : s_vSteps)
    if (s.find(" hook ") == std::string::npos) vBuiltIn.push_back(s);
  EXPECT_EQ(vBuiltIn, vExpected);
  const size_t iHalf = vHooks.size() / 2;
  ASSERT_EQ(s_vSteps.size(), vExpected.size() + vHooks.size());
  for (size_t i = 0; i < iHalf; ++i) {
    EXPECT_EQ(s_vSteps[4 + i], "init hook P23xy");
    EXPECT_EQ(s_vSteps[8 + iHalf + i], "exit hook -----");
  }
}

}  // namespace
