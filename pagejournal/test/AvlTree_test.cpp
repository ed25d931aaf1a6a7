// The intrusive AVL tree: against an ordered set, with its balance words
// checked after every change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "pagejournal/AvlTree.h"

using transaction::AvlTree;

namespace {

// Nodes of 16 bytes in a buffer: left, right, balance.
struct Buffer {
  std::vector<uint32_t> aWords = std::vector<uint32_t>(4 * 4096);
  uint32_t nRoot = 0;
};

struct Links {
  Buffer* p;
  uint32_t& Child(uint32_t n, int iDir) const { return p->aWords[n / 4 + (iDir ? 1 : 0)]; }
  int32_t& Balance(uint32_t n) const { return reinterpret_cast<int32_t&>(p->aWords[n / 4 + 2]); }
};

// Height of the subtree; checks order and every balance word on the way.
int Check(const Links& l, uint32_t n, uint32_t nLow, uint32_t nHigh, std::vector<uint32_t>* pOrder) {
  if (!n) return 0;
  EXPECT_GT(n, nLow);
  EXPECT_LT(n, nHigh);
  const int iLeft = Check(l, l.Child(n, 0), nLow, n, pOrder);
  pOrder->push_back(n);
  const int iRight = Check(l, l.Child(n, 1), n, nHigh, pOrder);
  EXPECT_EQ(l.Balance(n), iRight - iLeft) << "node " << n;
  EXPECT_LE(std::abs(iRight - iLeft), 1);
  return 1 + std::max(iLeft, iRight);
}

TEST(AvlTree, StaysOrderedAndBalancedUnderRandomChanges) {
  Buffer b;
  Links l{&b};
  std::set<uint32_t> ref;
  std::mt19937 rng(11);
  for (int nStep = 0; nStep < 20000; ++nStep) {
    const uint32_t n = 16 * (1 + rng() % 4000);
    AvlTree<Links> tree(l, b.nRoot);
    if (rng() % 3) {
      tree.Insert(n);
      ref.insert(n);
    } else {
      tree.Remove(n);
      ref.erase(n);
    }
    const uint32_t nKey = 16 * (rng() % 4002) + rng() % 2 * 8;
    auto it = ref.lower_bound(nKey);
    const uint32_t nLess = it == ref.begin() ? 0 : *std::prev(it);
    EXPECT_EQ(tree.FindLess(nKey), nLess);
    auto itUp = ref.upper_bound(nKey);
    const uint32_t nLessEq = itUp == ref.begin() ? 0 : *std::prev(itUp);
    EXPECT_EQ(tree.FindLessOrEqual(nKey), nLessEq);
    if (nStep % 500 == 0 || nStep > 19900) {
      std::vector<uint32_t> order;
      const int iHeight = Check(l, b.nRoot, 0, UINT32_MAX, &order);
      ASSERT_EQ(order, std::vector<uint32_t>(ref.begin(), ref.end()));
      ASSERT_LE(iHeight, 2 * 13);
    }
  }
}

TEST(AvlTree, AscendingInsertionsAndRemovalsKeepTheTreeLow) {
  // Address order is the usual order of free blocks: the worst case of a
  // plain search tree.
  Buffer b;
  Links l{&b};
  AvlTree<Links> tree(l, b.nRoot);
  for (uint32_t n = 16; n <= 16 * 4000; n += 16) tree.Insert(n);
  std::vector<uint32_t> order;
  EXPECT_LE(Check(l, b.nRoot, 0, UINT32_MAX, &order), 14);
  for (uint32_t n = 16; n <= 16 * 4000; n += 32) tree.Remove(n);
  order.clear();
  EXPECT_LE(Check(l, b.nRoot, 0, UINT32_MAX, &order), 13);
  EXPECT_EQ(order.size(), 2000u);
  tree.Remove(16);  // not in the tree: nothing happens
  tree.Insert(32);  // in the tree already: stays
  order.clear();
  Check(l, b.nRoot, 0, UINT32_MAX, &order);
  EXPECT_EQ(order.size(), 2000u);
}

}  // namespace
