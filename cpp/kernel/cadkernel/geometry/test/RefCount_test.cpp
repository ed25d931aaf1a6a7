// The logged reference count: pooled storage, counting, the report of a
// count that would go below 0, and undo of count changes.
#include "kernel/cadkernel/geometry/RefCount.h"

#include <gtest/gtest.h>

#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/system/SmallBlockPool.h"
#include "kernel/syskernel/xobject/XObject.h"

namespace {

class RefCountTest : public GeoTest {};

TEST_F(RefCountTest, CountsInAPoolBlock) {
  const uint32_t w4Before = SmallBlockPoolStateGet().w4BlocksInUse;
  RefCount* p = new RefCount();
  EXPECT_EQ(SmallBlockPoolStateGet().w4BlocksInUse, w4Before + 1);
  EXPECT_EQ(p->i4Count(), 0);
  EXPECT_EQ(p->eLog(), Loggable::LOG_OFF);
  p->Increment();
  p->Increment();
  EXPECT_EQ(p->i4Decrement(), 1);
  EXPECT_EQ(p->i4Decrement(), 0);
  EXPECT_TRUE(rApp().vErrors.empty());
  // Below 0 is refused and reported.
  EXPECT_EQ(p->i4Decrement(), 0);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("RefCount::i4Decrement"), std::string::npos);
  DeleteIfAllowed(p);
  EXPECT_EQ(SmallBlockPoolStateGet().w4BlocksInUse, w4Before);
}

TEST_F(RefCountTest, LoggedCountsAreUndone) {
  GeoUndoRecorder rec;
  RefCount* p = new RefCount(Loggable::LOG_ON);
  p->Increment();
  rec.Mark();
  p->Increment();
  p->CountSet(7);
  EXPECT_EQ(rec.iChanges, 2);
  rec.Restore();
  EXPECT_EQ(p->i4Count(), 1);
  rec.Finish();
  DeleteIfAllowed(p);
}

}  // namespace
