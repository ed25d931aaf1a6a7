// Tests of the name dictionary, with a check of the red-black invariants.
#include "kernel/syskernel/system/NameDict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/TestApplic.h"

namespace {

using Node = NameDictionaryNode;

class NameDictTest : public kalvtest::KalvTest {
 protected:
  static std::vector<std::string> Keys(const NameDictionary& d) {
    std::vector<std::string> v;
    d.ForEach([](Node* p, void* pUser) { static_cast<std::vector<std::string>*>(pUser)->push_back(p->sKey.pcStr()); },
              &v);
    return v;
  }

  // Black height of the subtree; fails the test on a broken invariant.
  static int BlackHeight(const Node* p, const Node* pParent, int& riNodes) {
    const Node* pNil = NameDictionary::pSentinel();
    if (p == pNil) return 1;
    ++riNodes;
    EXPECT_EQ(p->pParent, pParent) << p->sKey.pcStr();
    if (p->iColor == Node::RED) {
      EXPECT_EQ(p->pLeft->iColor, Node::BLACK) << "red node with red child: " << p->sKey.pcStr();
      EXPECT_EQ(p->pRight->iColor, Node::BLACK) << "red node with red child: " << p->sKey.pcStr();
    }
    if (p->pLeft != pNil) {
      EXPECT_LT(std::string(p->pLeft->sKey.pcStr()), std::string(p->sKey.pcStr()));
    }
    if (p->pRight != pNil) {
      EXPECT_GT(std::string(p->pRight->sKey.pcStr()), std::string(p->sKey.pcStr()));
    }
    const int iLeft = BlackHeight(p->pLeft, p, riNodes);
    const int iRight = BlackHeight(p->pRight, p, riNodes);
    EXPECT_EQ(iLeft, iRight) << "black heights differ below " << p->sKey.pcStr();
    return iLeft + (p->iColor == Node::BLACK ? 1 : 0);
  }

  static void ExpectValid(const NameDictionary& d) {
    const Node* pNil = NameDictionary::pSentinel();
    EXPECT_EQ(pNil->iColor, Node::BLACK);
    EXPECT_TRUE(pNil->sKey == "");
    EXPECT_EQ(pNil->pData, nullptr);
    EXPECT_EQ(d.pRoot()->iColor, Node::BLACK);
    int iNodes = 0;
    BlackHeight(d.pRoot(), pNil, iNodes);
    EXPECT_EQ(static_cast<uint32_t>(iNodes), d.w4Count());
  }
};

TEST_F(NameDictTest, InsertLookupAndOrderedWalk) {
  NameDictionary d;
  int a = 1, b = 2, c = 3;
  EXPECT_EQ(d.Insert("B", &b, 20), 1);
  EXPECT_EQ(d.Insert("A", &a, 10), 1);
  EXPECT_EQ(d.Insert("C", &c, 30), 1);
  EXPECT_EQ(Keys(d), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(d.pData("A"), &a);
  EXPECT_EQ(d.iValue("C"), 30);
  EXPECT_TRUE(d.bContains("B"));
  // A present key is refused and keeps its data and value.
  EXPECT_EQ(d.Insert("B", &c, 99), 0);
  EXPECT_EQ(d.pData("B"), &b);
  EXPECT_EQ(d.iValue("B"), 20);
  EXPECT_EQ(d.w4Count(), 3u);
  // Absent keys; "a" and "A" are different keys.
  EXPECT_EQ(d.iValue("a"), -1);
  EXPECT_EQ(d.pData("a"), nullptr);
  EXPECT_FALSE(d.bContains("a"));
  EXPECT_EQ(d.Insert("a", &a, 5), 1);
  EXPECT_EQ(Keys(d), (std::vector<std::string>{"A", "B", "C", "a"}));
  ExpectValid(d);
  d.ForEach(nullptr, nullptr);  // nothing happens
}

TEST_F(NameDictTest, SetDataSetValueAndRemove) {
  NameDictionary d;
  int x = 0;
  EXPECT_FALSE(d.SetData("K", &x));
  EXPECT_FALSE(d.SetValue("K", 1));
  EXPECT_FALSE(d.Remove("K"));
  d.Insert("K", nullptr, 0);
  EXPECT_TRUE(d.SetData("K", &x));
  EXPECT_TRUE(d.SetValue("K", 7));
  EXPECT_EQ(d.pData("K"), &x);
  EXPECT_EQ(d.iValue("K"), 7);
  EXPECT_TRUE(d.Remove("K"));
  EXPECT_EQ(d.w4Count(), 0u);
  EXPECT_EQ(d.pRoot(), NameDictionary::pSentinel());
}

TEST_F(NameDictTest, Rename) {
  NameDictionary d;
  int x = 0, y = 0;
  d.Insert("Old", &x, 42);
  d.Insert("Null", nullptr, 3);
  d.Insert("Taken", &y, 4);
  EXPECT_EQ(d.Rename("Missing", "New"), 0);
  EXPECT_EQ(d.Rename("Null", "New"), 0);  // null data: refused, entry kept
  EXPECT_TRUE(d.bContains("Null"));
  EXPECT_EQ(d.Rename("Old", "Taken"), 0);
  EXPECT_EQ(d.pData("Old"), &x);
  EXPECT_EQ(d.Rename("Old", "New"), 1);
  EXPECT_FALSE(d.bContains("Old"));
  EXPECT_EQ(d.pData("New"), &x);
  EXPECT_EQ(d.iValue("New"), 0);  // the value starts again at 0
  ExpectValid(d);
}

TEST_F(NameDictTest, InvariantsHoldUnderRandomInsertsAndRemoves) {
  std::mt19937 rng(12345);
  NameDictionary d;
  std::map<std::string, int> mModel;
  std::uniform_int_distribution<int> keyDist(0, 299);
  for (int iStep = 0; iStep < 4000; ++iStep) {
    const std::string sKey = "key" + std::to_string(keyDist(rng));
    if (rng() % 3 != 0) {
      const int iValue = static_cast<int>(rng() % 1000);
      const bool bNew = mModel.emplace(sKey, iValue).second;
      EXPECT_EQ(d.Insert(sKey.c_str(), nullptr, iValue), bNew ? 1 : 0);
    } else {
      EXPECT_EQ(d.Remove(sKey.c_str()), mModel.erase(sKey) == 1);
    }
    if (iStep % 200 == 0) ExpectValid(d);
  }
  ExpectValid(d);
  std::vector<std::string> vExpected;
  for (const auto& [sKey, iValue] : mModel) {
    vExpected.push_back(sKey);
    EXPECT_EQ(d.iValue(sKey.c_str()), iValue);
  }
  EXPECT_EQ(Keys(d), vExpected);

  // Removing every key one by one in a random order leaves a valid empty
  // dictionary whose root is the sentinel.
  std::shuffle(vExpected.begin(), vExpected.end(), rng);
  for (const std::string& sKey : vExpected) {
    EXPECT_TRUE(d.Remove(sKey.c_str()));
    ExpectValid(d);
  }
  EXPECT_EQ(d.w4Count(), 0u);
  EXPECT_EQ(d.pRoot(), NameDictionary::pSentinel());
}

TEST_F(NameDictTest, KeysOrderByBytesAsUnsignedCharacters) {
  NameDictionary d;
  d.Insert("\xE4pfel", nullptr, 1);  // a-umlaut (code page 1252) sorts after z
  d.Insert("zebra", nullptr, 2);
  d.Insert("Zebra", nullptr, 3);
  d.Insert("", nullptr, 4);
  EXPECT_EQ(Keys(d), (std::vector<std::string>{"", "Zebra", "zebra", "\xE4pfel"}));
  EXPECT_EQ(d.iValue(""), 4);
  ExpectValid(d);
}

}  // namespace
