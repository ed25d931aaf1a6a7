// Angle value objects: the reduction rules, setting with the undefined flag
// and notices, logging on the owner for a value that is part of it, text
// values and the stored forms.
#include "kernel/cadkernel/geometry/XAngle.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"

namespace {

class XAngleTest : public GeoTest {};

TEST_F(XAngleTest, ValuesFollowTheirReductionRules) {
  struct Case {
    double dIn, dAbsolute, dRelative;
  };
  const Case aCases[] = {
      {0, 0, 0}, {90, 90, 90}, {370, 10, 10}, {-90, 270, -90}, {360, 0, 360}, {-720, 0, -360}, {725.5, 5.5, 5.5},
  };
  for (const Case& c : aCases) {
    XAngle a(c.dIn, nullptr, true);
    XAngleRel r(c.dIn, nullptr, true);
    EXPECT_DOUBLE_EQ(a.dValue(), c.dAbsolute) << c.dIn;
    EXPECT_DOUBLE_EQ(r.dValue(), AngleRel::dReduce(c.dIn)) << c.dIn;
    EXPECT_DOUBLE_EQ(r.dValue(), c.dRelative) << c.dIn;
    a.ValueSet(0.0);
    a.ValueSet(c.dIn);
    EXPECT_DOUBLE_EQ(a.dValue(), c.dAbsolute);
  }
}

TEST_F(XAngleTest, SetClearsUndefinedAndNotifiesOnChangesOnly) {
  XAngle a;
  EXPECT_TRUE(a.bUndefined());
  EXPECT_EQ(a.dValue(), 0.0);
  GeoNoticeCounter w;
  a.AddDependent(&w);
  a.ValueSet(0.0);  // the first set stores even an equal value
  EXPECT_TRUE(a.bDefined());
  EXPECT_EQ(w.iUpdates, 1);
  a.ValueSet(360.0);  // equal after reduction
  EXPECT_EQ(w.iUpdates, 1);
  a.ValueSet(45.0);
  EXPECT_EQ(w.iUpdates, 2);
  a.RemoveDependent(&w);
  XAngleRel r;
  EXPECT_TRUE(r.bUndefined());
  r.ValueSet(-30.0);
  EXPECT_EQ(r.dValue(), -30.0);
}

TEST_F(XAngleTest, TextValues) {
  XAngle a;
  EXPECT_EQ(a.bValidText(" 12.5 "), 1);
  EXPECT_EQ(a.bValidText("12,5"), 0);
  EXPECT_EQ(a.bValidText("abc"), 0);
  EXPECT_EQ(a.bValidText(""), 0);
  a.ValueTextSet("400");
  EXPECT_EQ(a.dValue(), 40.0);
  EXPECT_EQ(std::string(a.sValueText().pcStr()), "40");
  a.ValueTextSet("nonsense");  // ignored
  EXPECT_EQ(a.dValue(), 40.0);
}

TEST_F(XAngleTest, AValueThatIsPartOfItsOwnerLogsTheOwner) {
  GeoUndoRecorder rec;
  XAngle* pOwner = new XAngle(1.0, nullptr, true);  // any logged object
  XAngle part(5.0, pOwner, false);
  XAngle alone(5.0, nullptr, true);
  rec.Mark();
  part.ValueSet(6.0);
  EXPECT_EQ(rec.iChanges, 1);  // recorded on the owner
  EXPECT_FALSE(part.bLogged());
  alone.ValueSet(7.0);
  EXPECT_EQ(rec.iChanges, 2);
  rec.Restore();
  EXPECT_EQ(alone.dValue(), 5.0);
  rec.Forget(&alone);
  rec.Finish();
  delete pOwner;
}

class XAngleStreamTest : public XAngleTest, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(XAngleStreamTest, RecordsRoundTrip) {
  XAngle a(100.0 / 3.0, nullptr, true);
  XAngleRel r(-360.0, nullptr, true);
  XAngle undefined;
  const std::vector<XObject*> v = RoundTrip(GetParam(), sPath("angles.txt"), {&a, &r, &undefined});
  EXPECT_EQ(v[0]->IsEqual(&a), 1) << pcFormName(GetParam());
  EXPECT_EQ(XAngle::CastDown(v[0])->dValue(), a.dValue());
  EXPECT_EQ(XAngleRel::CastDown(v[1])->dValue(), -360.0);
  EXPECT_TRUE(XAngle::CastDown(v[2])->bUndefined());
  for (XObject* p : v) DeleteIfAllowed(p);
}

INSTANTIATE_TEST_SUITE_P(Forms, XAngleStreamTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

}  // namespace
