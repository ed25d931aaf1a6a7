#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/zaf/ZafConstraint.h"
#include "platform/gui/zaf/ZafElement.h"

namespace {

class Named : public ZafElement {
 public:
  explicit Named(const char* id, int* deaths = nullptr) : deaths_(deaths) { SetStringID(id); }
  ~Named() override {
    if (deaths_) ++*deaths_;
  }

 private:
  int* deaths_;
};

std::string Ids(const ZafList& list) {
  std::string s;
  for (ZafElement* e = list.First(); e; e = e->Next()) s += e->StringID();
  return s;
}

std::string IdsBackward(const ZafList& list) {
  std::string s;
  for (ZafElement* e = list.Last(); e; e = e->Previous()) s += e->StringID();
  return s;
}

TEST(ZafList, AddInsertSubtractKeepLinksAndCurrent) {
  ZafList list;
  Named a("a"), b("b"), c("c"), d("d");
  list.Add(&a);
  list.Add(&c);
  list.Add(&b, &c);          // before c
  list.Add(&d, &d);          // an element before itself: nothing happens
  EXPECT_EQ(Ids(list), "abc");
  EXPECT_EQ(IdsBackward(list), "cba");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(b.ListIndex(), 1);
  EXPECT_EQ(d.ListIndex(), -1);
  EXPECT_EQ(list.Get(2), &c);
  EXPECT_EQ(list.Get(3), nullptr);
  EXPECT_EQ(list.Get(-1), nullptr);
  EXPECT_EQ(list.Get("b"), &b);
  EXPECT_EQ(list.Get("B"), nullptr);  // string ids compare exactly

  list.SetCurrent(&c);
  EXPECT_EQ(list.Subtract(&c), &c);  // current at the end falls back
  EXPECT_EQ(list.Current(), &b);
  EXPECT_EQ(list.Subtract(&c), nullptr);  // not in the list any more
  EXPECT_EQ(list.Subtract(nullptr), nullptr);
  list.SetCurrent(&d);  // a foreign element is never current
  EXPECT_EQ(list.Current(), nullptr);
  EXPECT_EQ(Ids(list), "ab");
  EXPECT_EQ(c.ListOwner(), nullptr);
  EXPECT_EQ(c.Next(), nullptr);
}

TEST(ZafList, ElementMovesBetweenListsAndLeavesOnDeath) {
  ZafList one, two;
  Named a("a"), b("b");
  one.Add(&a);
  one.Add(&b);
  two.Add(&a);  // taken out of the first list
  EXPECT_EQ(Ids(one), "b");
  EXPECT_EQ(Ids(two), "a");
  EXPECT_EQ(a.ListOwner(), &two);
  {
    Named temp("t");
    two.Add(&temp);
    EXPECT_EQ(two.Count(), 2);
  }
  EXPECT_EQ(Ids(two), "a");
  EXPECT_EQ(two.Count(), 1);
}

TEST(ZafList, DestroyDeletesAndDestructorOnlyUnlinks) {
  int deaths = 0;
  Named keep("k", &deaths);
  {
    ZafList list;
    list.Add(new Named("x", &deaths));
    list.Add(new Named("y", &deaths));
    list.Destroy();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.First(), nullptr);
    list.Add(&keep);
  }
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(keep.ListOwner(), nullptr);
}

TEST(ZafList, CompareFunctionOrdersStably) {
  ZafList list;
  list.SetCompareFunction([](const ZafElement* a, const ZafElement* b) {
    return static_cast<int>(a->NumberID()) - static_cast<int>(b->NumberID());
  });
  struct Case {
    const char* id;
    ZafNumberID number;
  };
  const Case cases[] = {{"c", 3}, {"a", 1}, {"d", 3}, {"b", 2}, {"e", 1}};
  std::vector<std::unique_ptr<Named>> items;
  for (const Case& c : cases) {
    items.push_back(std::make_unique<Named>(c.id));
    items.back()->SetNumberID(c.number);
    list.Add(items.back().get());
  }
  EXPECT_EQ(Ids(list), "aebcd");
  EXPECT_EQ(list.GetByNumberID(2), items[3].get());
  // Sorting a list filled without the function.
  ZafList plain;
  for (auto& i : items) plain.Add(i.get());
  plain.SetCompareFunction([](const ZafElement* a, const ZafElement* b) {
    return -std::strcmp(a->StringID(), b->StringID());
  });
  plain.SetCurrent(items[0].get());
  plain.Sort();
  EXPECT_EQ(Ids(plain), "edcba");
  EXPECT_EQ(plain.Current(), items[0].get());
}

// A class chain as derived toolkit classes declare it.
class Base : public ZafElement {
  ZAF_CLASS_IDENTITY(Base, ZafElement, 4001)
};
class Derived : public Base {
  ZAF_CLASS_IDENTITY(Derived, Base, 4002)
};

TEST(ZafClassIdentity, OwnIdOrNameElseTheBaseAnswers) {
  Derived d;
  const ZafElement& e = d;
  EXPECT_EQ(e.iClassId(), 4002);
  EXPECT_STREQ(e.pcClassName(), "Derived");
  struct Case {
    int id;
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {4002, "Derived", true},
      {4001, "Base", true},
      {ZafClassId::Element, "ZafElement", true},
      {4003, "derived", false},  // names compare exactly
      {ZafClassId::Window, "ZafWindow", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(e.bIsOfClassId(c.id), c.expected) << c.id;
    EXPECT_EQ(e.bIsOfClassName(c.name), c.expected) << c.name;
  }
  EXPECT_FALSE(e.bIsOfClassName(nullptr));
  Base b;
  EXPECT_FALSE(b.bIsOfClassId(4002));
  EXPECT_EQ(Derived::classID, 4002);
}

TEST(ZafRegion, ConversionBetweenUnits) {
  ZafCellSizeSet({8, 24});
  struct Case {
    ZafRegionStruct from;
    ZafCoordinateType to;
    ZafRegionStruct expected;
  };
  const Case cases[] = {
      {ZafRegion(1, 1, 10, 2, ZAF_CELL), ZAF_PIXEL, ZafRegion(8, 24, 87, 71, ZAF_PIXEL)},
      {ZafRegion(8, 24, 87, 71, ZAF_PIXEL), ZAF_CELL, ZafRegion(1, 1, 10, 2, ZAF_CELL)},
      // A 120 x 8 mini-cell button is 120 x 24 pixels.
      {ZafRegion(0, 0, 119, 7, ZAF_MINICELL), ZAF_PIXEL, ZafRegion(0, 0, 119, 23, ZAF_PIXEL)},
      {ZafRegion(0, 8, 7, 15, ZAF_MINICELL), ZAF_CELL, ZafRegion(0, 1, 0, 1, ZAF_CELL)},
      {ZafRegion(-2, 0, -1, 0, ZAF_CELL), ZAF_PIXEL, ZafRegion(-16, 0, -1, 23, ZAF_PIXEL)},
  };
  for (const Case& c : cases) {
    const ZafRegionStruct r = ZafRegionConvert(c.from, c.to);
    EXPECT_EQ(r, c.expected) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  }
  EXPECT_EQ(ZafLengthConvert(3, ZAF_CELL, ZAF_PIXEL, true), 72);
  EXPECT_EQ(ZafLengthConvert(1, ZAF_PIXEL, ZAF_CELL, false), 1);  // never to nothing
  EXPECT_EQ(ZafLengthConvert(0, ZAF_PIXEL, ZAF_CELL, false), 0);
}

TEST(ZafConstraint, EdgesFollowParentSiblingAndFraction) {
  const ZafRegionStruct client = ZafRegion(0, 0, 199, 99);
  const ZafRegionStruct sibling = ZafRegion(10, 10, 59, 29);
  const ZafRegionStruct object = ZafRegion(20, 40, 69, 49);  // 50 x 10
  struct Case {
    const char* what;
    ZafConstraintEdge edge;
    bool relative;
    bool toSibling;
    bool opposite;
    int amount;
    bool stretch;
    ZafRegionStruct expected;
  };
  const Case cases[] = {
      {"right to parent, stretch", ZAF_EDGE_RIGHT, false, false, false, 15, true,
       ZafRegion(20, 40, 184, 49)},
      {"right to parent, move", ZAF_EDGE_RIGHT, false, false, false, 15, false,
       ZafRegion(135, 40, 184, 49)},
      {"left to parent", ZAF_EDGE_LEFT, false, false, false, 5, false, ZafRegion(5, 40, 54, 49)},
      {"bottom to parent", ZAF_EDGE_BOTTOM, false, false, false, 0, true,
       ZafRegion(20, 40, 69, 99)},
      {"left to sibling's right", ZAF_EDGE_LEFT, false, true, true, 10, false,
       ZafRegion(69, 40, 118, 49)},
      {"top to sibling's top", ZAF_EDGE_TOP, false, true, false, 0, false,
       ZafRegion(20, 10, 69, 19)},
      {"right to sibling's left", ZAF_EDGE_RIGHT, false, true, true, 2, false,
       ZafRegion(-41, 40, 8, 49)},
      {"left at 55 %, stretch", ZAF_EDGE_LEFT, true, false, false, 55, true,
       ZafRegion(70, 40, 69, 49)},  // crossing the right edge ends at zero width
      {"left at 25 %, move", ZAF_EDGE_LEFT, true, false, false, 25, false,
       ZafRegion(50, 40, 99, 49)},
      {"right at 25 % (75 from the right)", ZAF_EDGE_RIGHT, true, false, false, 75, true,
       ZafRegion(20, 40, 49, 49)},
      {"bottom at half", ZAF_EDGE_BOTTOM, true, false, false, 50, false,
       ZafRegion(20, 40, 69, 49)},
  };
  for (const Case& c : cases) {
    ZafRegionStruct r = object;
    if (c.relative) {
      ZafRelativeConstraint rc(nullptr, c.edge, c.amount, c.stretch);
      rc.Apply(r, client, nullptr, ZAF_PIXEL);
    } else {
      ZafAttachment at(nullptr, c.edge, nullptr, c.opposite, c.amount, c.stretch);
      at.Apply(r, client, c.toSibling ? &sibling : nullptr, ZAF_PIXEL);
    }
    EXPECT_EQ(r, c.expected) << c.what << ": " << r.left << " " << r.top << " " << r.right
                             << " " << r.bottom;
  }
}

TEST(ZafConstraint, DistancesInCellsBecomePixels) {
  ZafCellSizeSet({8, 24});
  ZafRegionStruct r = ZafRegion(0, 0, 9, 9);
  ZafAttachment at(nullptr, ZAF_EDGE_TOP, nullptr, false, 2, false);
  at.Apply(r, ZafRegion(0, 0, 99, 99), nullptr, ZAF_CELL);
  EXPECT_EQ(r, ZafRegion(0, 48, 9, 57));
}

}  // namespace
