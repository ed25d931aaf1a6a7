// Property bags: typed named values, their order, merging and stored form.
#include "kernel/syskernel/xobject/XPropertyBag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XStreamTestSupport.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;
using kalvtest::StackEntry;

class XPropertyBagTest : public KalvTest {};

std::string Content(const XBMStream& r) { return std::string(reinterpret_cast<const char*>(r.pbData()), r.w4Size()); }

std::vector<std::string> Texts(const std::vector<Strg>& v) {
  std::vector<std::string> r;
  for (const Strg& s : v) r.push_back(s.pcStr());
  return r;
}

TEST_F(XPropertyBagTest, SettingANameReplacesValueAndType) {
  XPropertyBag bag;
  bag.i_set("x", 1);
  bag.d_set("x", 2.5);
  EXPECT_EQ(bag.rValues().size(), 1u);
  EXPECT_FALSE(bag.bHasInt("x"));
  EXPECT_TRUE(bag.bHasDouble("x"));
  EXPECT_DOUBLE_EQ(bag.d_get("x"), 2.5);
  bag.s_set("x", "t");
  bag.e_set("y", TRUE);
  EXPECT_EQ(bag.s_get("x"), "t");
  EXPECT_EQ(bag.e_get("y"), TRUE);
  bag.Remove("x");
  EXPECT_FALSE(bag.bHas("x"));
  bag.Clear();
  EXPECT_TRUE(bag.rValues().empty());
}

// A get of the wrong type is reported and throws; a get of an absent name
// leaves an empty entry that has no type and is never stored.
TEST_F(XPropertyBagTest, WrongTypeGetReportsAndThrows) {
  rApp().bErrorContinue = true;
  XPropertyBag bag;
  bag.d_set("d", 1.5);
  try {
    bag.i_get("d");
    ADD_FAILURE() << "no exception";
  } catch (const std::bad_cast& e) {
    EXPECT_STREQ(e.what(), "bad cast");
  }
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("PropertyBagInternal: i_get() function call with wrong type!"),
            std::string::npos);
  EXPECT_EQ(rApp().vErrors[0].iLine, 408);
  EXPECT_FALSE(bag.bHasInt("d"));
  EXPECT_TRUE(bag.bHasDouble("d"));

  EXPECT_THROW(bag.s_get("absent"), XPropertyBadCast);
  EXPECT_EQ(rApp().vErrors.back().iLine, 435);
  EXPECT_TRUE(bag.bHas("absent"));
  EXPECT_FALSE(bag.bHasString("absent") || bag.bHasInt("absent") || bag.bHasDouble("absent") ||
               bag.bHasBool("absent"));
  XBMStream s;
  bag.StoreObjData(s);
  EXPECT_EQ(Content(s), Bytes().W(0).W(1).Name("d").Raw(std::string("\x3f\xf8\0\0\0\0\0\0", 8)).W(0).W(0).s);
  rMsgStack().Clear();
}

TEST_F(XPropertyBagTest, NamesAreOrderedBytewise) {
  XPropertyBag bag;
  bag.i_set("a", 1);
  bag.i_set("B", 2);
  bag.s_set("c", "x");
  bag.e_set("A", FALSE);
  std::vector<Strg> v = {Strg("old")};
  bag.Names(v);
  EXPECT_EQ(Texts(v), (std::vector<std::string>{"A", "B", "a", "c"}));
  std::vector<Strg> vInt;
  bag.IntNames(vInt);
  EXPECT_EQ(Texts(vInt), (std::vector<std::string>{"B", "a"}));
  std::vector<Strg> vStr, vBool, vDouble;
  bag.StringNames(vStr);
  bag.BoolNames(vBool);
  bag.DoubleNames(vDouble);
  EXPECT_EQ(Texts(vStr), (std::vector<std::string>{"c"}));
  EXPECT_EQ(Texts(vBool), (std::vector<std::string>{"A"}));
  EXPECT_TRUE(vDouble.empty());
}

TEST_F(XPropertyBagTest, MergeWithRemoveKeepsStoredValues) {
  XPropertyBag bag, defaults;
  bag.i_set("a", 1);
  bag.s_set("z", "obsolete");
  defaults.i_set("a", 5);
  defaults.i_set("b", 7);
  bag.Merge(defaults, false, true);
  EXPECT_EQ(bag.i_get("a"), 1);
  EXPECT_EQ(bag.i_get("b"), 7);
  EXPECT_FALSE(bag.bHas("z"));
}

TEST_F(XPropertyBagTest, MergeWithOverwriteReplacesAcrossTypes) {
  XPropertyBag bag, fixed;
  bag.s_set("a", "text");
  bag.i_set("keep", 3);
  fixed.i_set("a", 5);
  bag.Merge(fixed, true, false);
  EXPECT_TRUE(bag.bHasInt("a"));
  EXPECT_EQ(bag.i_get("a"), 5);
  EXPECT_EQ(bag.i_get("keep"), 3);
}

TEST_F(XPropertyBagTest, CopyAndAssignmentCopyValues) {
  XPropertyBag a;
  a.s_set("s", "v");
  XPropertyBag b(a);
  a.s_set("s", "changed");
  EXPECT_EQ(b.s_get("s"), "v");
  b = a;
  EXPECT_EQ(b.s_get("s"), "changed");
  b = b;
  EXPECT_EQ(b.rValues().size(), 1u);
}

// The stored form of a bag with an integer b and a text a.
TEST_F(XPropertyBagTest, StoredSectionsBinaryAndText) {
  XPropertyBag bag;
  bag.i_set("b", -2);
  bag.s_set("a", "hi");
  XBMStream s;
  bag.StoreObjData(s);
  EXPECT_EQ(Hex(Content(s)), Hex(Bytes().W(1).Name("b").W(0xFFFFFFFE).W(0).W(0).W(1).Name("a").Name("hi").s));

  const std::string sFile = sPath("bag.txt");
  {
    XAFStream t(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    bag.d_set("c", 0.5);
    bag.e_set("d", TRUE);
    bag.StoreObjData(t);
  }
  const std::string sText = kalvtest::FileRead(sFile);
  EXPECT_EQ(sText.substr(0, 12), "1\n\"b\"\n-2\n1\n\"");
  EXPECT_NE(sText.find("1\n\"d\"\nTRUE\n1\n\"a\"\n\"hi\"\n"), std::string::npos) << sText;
}

TEST_F(XPropertyBagTest, BinaryBooleanWordReadsAsOne) {
  XBMStream s;
  const std::string sRecord = Bytes()
                                  .W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XPropertyBag", 1)
                                  .W(0).W(0).W(1).Name("f").W(5).W(0)
                                  .s;
  s.SetData(sRecord.data(), static_cast<uint32_t>(sRecord.size()));
  XPropertyBag* p = XPropertyBag::CastDown(s.ReadObj(XPropertyBag::ClassObj()));
  EXPECT_EQ(static_cast<int32_t>(p->e_get("f")), 1);
  delete p;
}

// A later entry with an earlier name replaces it when reading.
TEST_F(XPropertyBagTest, LaterEntryReplacesEarlierWhenReading) {
  XBMStream s;
  const std::string sRecord = Bytes()
                                  .W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XPropertyBag", 1)
                                  .W(1).Name("n").W(4).W(0).W(0).W(1).Name("n").Name("text")
                                  .s;
  s.SetData(sRecord.data(), static_cast<uint32_t>(sRecord.size()));
  XPropertyBag* p = XPropertyBag::CastDown(s.ReadObj(XPropertyBag::ClassObj()));
  EXPECT_EQ(p->rValues().size(), 1u);
  EXPECT_EQ(p->s_get("n"), "text");
  delete p;
}

TEST_F(XPropertyBagTest, DamagedCountsAreReported) {
  for (uint32_t w4Count : {0xFFFFFFFFu, 0x10000000u}) {
    XBMStream s;
    const std::string sRecord =
        Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XPropertyBag", 1).W(w4Count).Name("n").W(4).s;
    s.SetData(sRecord.data(), static_cast<uint32_t>(sRecord.size()));
    const StackEntry e = kalvtest::ExpectFileError([&] { s.ReadObj(XPropertyBag::ClassObj()); }, FILE_ERR_READ);
    EXPECT_NE(e.sText.find("integer properties"), std::string::npos) << e.sText;
  }
}

TEST_F(XPropertyBagTest, BagsRoundTripAndDuplicateNameKeepsTheFirst) {
  XPropertyBags bags;
  XPropertyBag* a = new XPropertyBag();
  a->i_set("v", 1);
  bags._mapBags.emplace("x", a);
  XBMStream w;
  w.StoreObject(&bags);
  // The writer's record with a second bag under the same name appended by
  // hand, then a reference to that second bag.
  const std::string sBag2 = Bytes().W(OBJ_CLASS_REF).W(3).W(1).Name("v").W(2).W(0).W(0).W(0).s;
  std::string sRecord = Content(w);
  // The count follows the class part: 1 becomes 2.
  const std::string sClassPart = Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XPropertyBags", 1).s;
  ASSERT_EQ(sRecord.substr(0, sClassPart.size()), sClassPart);
  sRecord.replace(sClassPart.size(), 4, Bytes().W(2).s);
  sRecord += Bytes().Name("x").s + sBag2 + Bytes().W(OBJ_REF).W(3).s;

  XBMStream r;
  r.SetData(sRecord.data(), static_cast<uint32_t>(sRecord.size()));
  XPropertyBags* p = XPropertyBags::CastDown(r.ReadObj(XPropertyBags::ClassObj()));
  ASSERT_EQ(p->_mapBags.size(), 1u);
  EXPECT_EQ(p->_mapBags.begin()->second->i_get("v"), 1);
  EXPECT_EQ(r.ReadObj(XObject::ClassObj()), pXNil());  // the dropped bag
  delete p;
}

}  // namespace
