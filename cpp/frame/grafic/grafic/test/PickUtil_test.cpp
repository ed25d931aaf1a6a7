#include <gtest/gtest.h>

#include "frame/grafic/grafic/PickUtil.h"

using PickUtil::PickMultipleResult;
using PickUtil::PickSingleResult;

namespace {

// Stand-ins for display objects: only their addresses are used.
XGrf* Obj(int i) {
  static char ac[8];
  return reinterpret_cast<XGrf*>(&ac[i]);
}

}  // namespace

TEST(PickUtilTest, SingleResultsFollowTheirObject) {
  XGrf* a = Obj(0);
  int element = 0;
  {
    PickSingleResult r1(a, &element);
    PickSingleResult r2(a, nullptr);
    EXPECT_EQ(PickRegistryCount(a), 2u);
    r1.SetAll(a, &element, "edge");
    r1.Set(a, nullptr);  // same object: registration kept, element replaced, text emptied
    EXPECT_EQ(PickRegistryCount(a), 2u);
    EXPECT_EQ(r1.pElement(), nullptr);
    EXPECT_TRUE(r1.sText().empty());
    r2.SetAll(a, nullptr, "x");
    r2 = r2;
    EXPECT_EQ(r2.sText(), "x");
    PickRegistryForget(a);  // the object dies
    EXPECT_EQ(r1.pObject(), nullptr);
    EXPECT_EQ(r2.pObject(), nullptr);
    EXPECT_EQ(PickRegistryCount(a), 0u);
    r1.Set(Obj(1), nullptr);
    EXPECT_EQ(PickRegistryCount(Obj(1)), 1u);
  }
  EXPECT_EQ(PickRegistryCount(Obj(1)), 0u);
}

TEST(PickUtilTest, SelectionNamesAreStableAndDroppedWithTheirObject) {
  XGrf* a = Obj(2);
  XGrf* b = Obj(3);
  const uint32_t na = iSelectionName(a);
  EXPECT_GT(na, 0u);
  EXPECT_EQ(iSelectionName(a), na);
  const uint32_t nb = iSelectionName(b);
  EXPECT_EQ(nb, na + 1);
  EXPECT_EQ(pSelectionObject(na), a);
  EXPECT_EQ(pSelectionObject(0), nullptr);
  EXPECT_EQ(pSelectionObject(nb + 100), nullptr);
  SelectionNameForget(a);
  EXPECT_EQ(pSelectionObject(na), nullptr);
  // A new object at the same address gets a new name, never the old one.
  EXPECT_GT(iSelectionName(a), nb);
  SelectionNameForget(a);
  SelectionNameForget(b);
}

TEST(PickUtilTest, MultipleResultsCountOnlyWithAList) {
  PickMultipleResult none(nullptr, nullptr, nullptr, nullptr, nullptr);
  none.Add(Obj(4));
  EXPECT_EQ(none.w2Count(), 0);
  LinkList list;
  PickMultipleResult r(nullptr, &list, [](XGrf* p, void*) { return p == Obj(5) ? 1 : 0; }, nullptr, nullptr);
  r.Add(Obj(4));
  EXPECT_EQ(r.w2Count(), 1);
  EXPECT_EQ(static_cast<PickUtil::PickHitLink*>(list.pFirst())->pObject(), Obj(4));
  EXPECT_TRUE(r.bFiltered(Obj(5)));
  EXPECT_FALSE(r.bFiltered(Obj(4)));
  list.DeleteAll();
}
