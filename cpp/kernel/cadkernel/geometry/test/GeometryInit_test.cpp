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

}  // namespace
