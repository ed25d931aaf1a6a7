#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/grafic/grafic/XDplList.h"

namespace {

// A display object with a box extent, or none.
class BoxGrf : public XGrf3 {
 public:
  BoxGrf(double x0, double y0, double x1, double y1) : XGrf3(Color(0, 0, 0)), _a(x0, y0, 0), _b(x1, y1, 0) {}
  BoxGrf() : XGrf3(Color(0, 0, 0)), _bNone(true) {}
  int eExtentGet(Position3& a, Position3& b) const override {
    if (_bNone) return 1;
    a = _a, b = _b;
    return 0;
  }

 private:
  Position3 _a, _b;
  bool _bNone = false;
};

std::vector<XGrf*> Found(const XDplList& l, double x0, double y0, double x1, double y1) {
  std::vector<XGrf*> v;
  l.ForEachInBox([](XGrf* p, void* d) { static_cast<std::vector<XGrf*>*>(d)->push_back(p); }, &v,
                 Position2(x0, y0), Position2(x1, y1));
  return v;
}

struct Fixture {
  XDplList list{nullptr, Position2(0, 0), Position2(100, 100), false};
  std::vector<std::unique_ptr<BoxGrf>> objects;
  std::mt19937 rnd{20261218};  // a fixed seed: the same boxes every run
  BoxGrf* Add(std::unique_ptr<BoxGrf> p) {
    objects.push_back(std::move(p));
    list.rStructured().Insert(objects.back().get());
    return objects.back().get();
  }
  BoxGrf* AddRandom() {
    std::uniform_real_distribution<double> d(0, 95);
    const double x = d(rnd), y = d(rnd);
    return Add(std::make_unique<BoxGrf>(x, y, x + 5, y + 5));
  }
};

}  // namespace

TEST(XDplListTest, StructuredListCases) {
  struct Case {
    std::string sName;
    std::function<void(Fixture&)> fn;
  };
  const Case cases[] = {
      {"257 objects give two blocks, the second with last row 0",
       [](Fixture& f) {
         for (int i = 0; i < 257; ++i) f.AddRandom();
         const auto& blocks = f.list.rStructured().rBlocks();
         ASSERT_EQ(blocks.size(), 2u);
         EXPECT_EQ(blocks[0].w2LastRow, 255);
         EXPECT_EQ(blocks[1].w2LastRow, 0);
         EXPECT_EQ(f.objects[256]->iListRow(), 1);
         EXPECT_EQ(f.objects[256]->iListSlot(), 0);
       }},
      {"a freed row is reused and the block's union keeps the removed bits",
       [](Fixture& f) {
         BoxGrf* a = f.Add(std::make_unique<BoxGrf>(0, 0, 1, 1));
         f.AddRandom();
         const GrfMaskPair mA = f.list.rStructured().sMasksOf(a);
         f.list.rStructured().Remove(a);
         EXPECT_EQ(a->pOwnerList(), nullptr);
         EXPECT_EQ(a->iListRow(), -1);
         BoxGrf* b = f.Add(std::make_unique<BoxGrf>(90, 90, 91, 91));
         EXPECT_EQ(b->iListRow(), 0);
         EXPECT_EQ(b->iListSlot(), 0);
         EXPECT_TRUE(f.list.rStructured().rBlocks()[0].sUnion.bMeets(mA));
         EXPECT_EQ(f.list.rStructured().iCount(), 2);
       }},
      {"an object without extent meets every query",
       [](Fixture& f) {
         BoxGrf* inf = f.Add(std::make_unique<BoxGrf>());
         EXPECT_EQ(f.list.rStructured().sMasksOf(inf), GrfMaskPair::All());
         EXPECT_EQ(Found(f.list, 10, 10, 11, 11), std::vector<XGrf*>{inf});
         EXPECT_EQ(Found(f.list, 1000, 1000, 1001, 1001), std::vector<XGrf*>{inf});
       }},
      {"an object wholly outside carries bits 126 and 127",
       [](Fixture& f) {
         BoxGrf* out = f.Add(std::make_unique<BoxGrf>(1000, 1000, 1010, 1010));
         const GrfMaskPair m = f.list.rStructured().sMasksOf(out);
         EXPECT_TRUE(m.x.bTest(126) && m.x.bTest(127) && m.y.bTest(126) && m.y.bTest(127));
         EXPECT_TRUE(Found(f.list, 10, 10, 20, 20).empty());
         EXPECT_EQ(Found(f.list, 2000, 2000, 2001, 2001), std::vector<XGrf*>{out});
       }},
      {"inserting twice does nothing; an object of list 1 moves and leaves a null entry",
       [](Fixture& f) {
         BoxGrf* a = f.AddRandom();
         f.list.rStructured().Insert(a);
         EXPECT_EQ(f.list.rStructured().iCount(), 1);
         auto b = std::make_unique<BoxGrf>(5, 5, 6, 6);
         f.list.rSimple(1).Add(b.get());
         f.list.rStructured().Insert(b.get());
         EXPECT_EQ(b->pOwnerList(), &f.list.rStructured());
         ASSERT_EQ(f.list.rSimple(1).rEntries().size(), 1u);
         EXPECT_EQ(f.list.rSimple(1).rEntries()[0], nullptr);
         f.objects.push_back(std::move(b));
       }},
      {"a rebuild groups equal masks and forgets free rows",
       [](Fixture& f) {
         for (int i = 0; i < 300; ++i) f.Add(std::make_unique<BoxGrf>((i % 2) * 80.0, 0, (i % 2) * 80.0 + 1, 1));
         f.list.rStructured().Remove(f.objects[3].get());
         f.list.Rebuild();
         const auto& blocks = f.list.rStructured().rBlocks();
         ASSERT_EQ(blocks.size(), 2u);
         EXPECT_EQ(f.list.rStructured().iFreeRowCount(), 0u);
         // 150 objects at x 0 come first (149 after the removal), then those at x 80.
         EXPECT_FALSE(blocks[0].aRows[0].sMasks.x.bTest(100));
         EXPECT_EQ(blocks[1].w2LastRow, 298 - 256);
         for (const auto& o : f.objects) {
           if (o.get() == f.objects[3].get()) continue;
           const auto& row = blocks[size_t(o->iListRow())].aRows[size_t(o->iListSlot())];
           EXPECT_EQ(row.pObject, o.get());
         }
       }},
      {"extent and inner extent",
       [](Fixture& f) {
         f.list.ExtentSet(Position2(0, 0), Position2(100, 50));
         Position2 a, b;
         f.list.ExtentGet(a, b, false);
         EXPECT_EQ(a, Position2(-50, -25));
         EXPECT_EQ(b, Position2(150, 75));
         f.list.ExtentGet(a, b, true);
         EXPECT_EQ(a, Position2(0, 0));
         EXPECT_EQ(b, Position2(100, 50));
       }},
      {"walks while the function answers 2",
       [](Fixture& f) {
         EXPECT_EQ(f.list.eForEachWhile([](XGrf*, void*) { return 2; }, nullptr), 1);
         for (int i = 0; i < 3; ++i) f.AddRandom();
         EXPECT_EQ(f.list.eForEachWhile([](XGrf*, void*) { return 2; }, nullptr), 2);
         int n = 0;
         EXPECT_EQ(f.list.eForEachWhile(
                       [](XGrf*, void* d) {
                         ++*static_cast<int*>(d);
                         return 0;
                       },
                       &n),
                   0);
         EXPECT_EQ(n, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    Fixture f;
    c.fn(f);
  }
}

TEST(XDplListTest, SetModeAndCommit) {
  XDplList list(nullptr, Position2(0, 0), Position2(100, 100), true);
  BoxGrf a(1, 1, 2, 2), b;
  list.rStructured().Insert(&a);
  list.rStructured().Insert(&b);
  EXPECT_EQ(list.rStructured().iCount(), 2);
  list.rStructured().RemoveAll();
  EXPECT_EQ(a.pOwnerList(), nullptr);
  EXPECT_EQ(a.iListRow(), -1);
  list.rStructured().Insert(&a);
  EXPECT_EQ(list.rStructured().iCount(), 1);

  XDplList l2(nullptr, Position2(0, 0), Position2(100, 100), false);
  BoxGrf c(1, 1, 2, 2), d(3, 3, 4, 4), e(5, 5, 6, 6);
  l2.rSimple(1).Add(&c);
  l2.rSimple(2).Add(&d);
  l2.rSimple(4).Add(&e);
  l2.Commit();
  EXPECT_EQ(c.pOwnerList(), &l2.rStructured());
  EXPECT_EQ(d.pOwnerList(), nullptr);
  EXPECT_EQ(e.pOwnerList(), &l2.rSimple(3));
  EXPECT_TRUE(l2.rSimple(1).rEntries().empty());
  EXPECT_TRUE(l2.rSimple(4).rEntries().empty());
}

// A display object freed while it sits in a list leaves that list: no walk,
// removal or destruction of the list afterwards touches the dead object.
TEST(XDplListTest, ObjectDyingInAListLeavesIt) {
  for (const bool bSetMode : {true, false}) {
    SCOPED_TRACE(bSetMode ? "set mode" : "structured mode");
    XDplList list(nullptr, Position2(0, 0), Position2(100, 100), bSetMode);
    BoxGrf kept(1, 1, 2, 2);
    auto pDying = std::make_unique<BoxGrf>(3, 3, 4, 4);
    list.rStructured().Insert(&kept);
    list.rStructured().Insert(pDying.get());
    ASSERT_EQ(list.rStructured().iCount(), 2);
    pDying.reset();
    EXPECT_EQ(list.rStructured().iCount(), 1);
    std::vector<XGrf*> seen;
    list.ForEach([](XGrf* p, void* d) { static_cast<std::vector<XGrf*>*>(d)->push_back(p); }, &seen);
    EXPECT_EQ(seen, std::vector<XGrf*>{&kept});
    list.rStructured().RemoveAll();
    EXPECT_EQ(kept.pOwnerList(), nullptr);
  }
  // The same for a simple list: the dead object's entry becomes null.
  XDplList list(nullptr, Position2(0, 0), Position2(100, 100), false);
  auto pDying = std::make_unique<BoxGrf>(3, 3, 4, 4);
  list.rSimple(1).Add(pDying.get());
  pDying.reset();
  ASSERT_EQ(list.rSimple(1).rEntries().size(), 1u);
  EXPECT_EQ(list.rSimple(1).rEntries()[0], nullptr);
  list.Commit();
  EXPECT_EQ(list.rStructured().iCount(), 0);
}

TEST(XDplListTest, RandomWordIsOnePerRun) {
  GrfRandomSeedSet(7);
  const uint32_t w = GrfRandomWord();
  EXPECT_EQ(GrfRandomWord(), w);
}
