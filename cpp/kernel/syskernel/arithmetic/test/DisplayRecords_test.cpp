// Tests of the display, light and background records and their stored forms.
#include "kernel/syskernel/arithmetic/DisplayRecords.h"

#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>
#include <cstring>
#include <string>
#include <tuple>

#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TestApplic.h"

namespace {

std::tuple<int, int, int> Rgb(const Color& c) { return {c.w1Red(), c.w1Green(), c.w1Blue()}; }

using kalvtest::ReadBinary;
using kalvtest::Written;

// The bytes of the binary stream format, with a unit matrix.
class Bytes : public kalvtest::BasicBytes<Bytes> {
 public:
  Bytes& UnitMatrix() {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) F64(r == c ? 1.0 : 0.0);
    return *this;
  }
};

class DisplayRecordsTest : public kalvtest::KalvTest {};

// ---------------------------------------------------------------- DisplayModes

TEST_F(DisplayRecordsTest, DisplayModesBinaryForm) {
  BMStream w;
  w << DisplayModes();
  EXPECT_EQ(Written(w), Bytes().Rgb(0, 0, 0).F32(0.0f).I32(0).I32(0).I32(1).I32(1).s());

  // An 8-bit value of 200 is written sign-extended and reads back as 200.
  DisplayModes d(Color(1, 2, 3), 200, 0.5f, 1, 0, 7);
  BMStream w2;
  w2 << d;
  const Bytes expected = Bytes().Rgb(1, 2, 3).F32(0.5f).U32(0xFFFFFFC8u).I32(7).I32(1).I32(0);
  EXPECT_EQ(Written(w2), expected.s());
  const DisplayModes back = ReadBinary(expected, DisplayModes());
  EXPECT_EQ(back._w1Style, 200);
  EXPECT_TRUE(back == d);
}

TEST_F(DisplayRecordsTest, DisplayModesTextForm) {
  DisplayModes d(Color(255, 0, 10), 200, 0.25f, 1, 0, 3);
  ASStream w;
  w << d;
  EXPECT_STREQ(w.pcText(), "255,  0, 10\n0.250000\n-56\n3\n1\n0\n");
  ASStream r(w.pcText());
  DisplayModes back;
  r >> back;
  EXPECT_TRUE(back == d);
}

TEST_F(DisplayRecordsTest, DisplayModesEqualityAndAssignment) {
  DisplayModes a;
  EXPECT_EQ(Rgb(a._cColor), std::make_tuple(0, 0, 0));
  EXPECT_EQ(a._w1Visible, 1);
  EXPECT_EQ(a._w1Pickable, 1);
  DisplayModes b(Color(1, 1, 1), 0, 0.0f, 1, 1, 0);
  EXPECT_FALSE(a == b);
  b = a;
  EXPECT_TRUE(a == b);
  b._w1Rank = 2;
  EXPECT_TRUE(a != b);
}

// ---------------------------------------------------------------- DisplaySwitch

TEST_F(DisplayRecordsTest, DisplaySwitchBitsAndMerge) {
  EXPECT_EQ(DisplaySwitch(true, false, false, false, false, false)._w4Mask, 1u);
  EXPECT_EQ(DisplaySwitch(true, true, true, true, true, true)._w4Mask, 95u);  // bit 32 never set
  EXPECT_EQ(DisplaySwitch(false, false, false, false, false, true)._w4Mask, 64u);

  const DisplayModes own(Color(255, 0, 0), 1, 2.0f, 7, 0, 5);
  const DisplayModes layer(Color(0, 0, 255), 9, 0.5f, 0, 3, 6);
  DisplaySwitch onlyColor;
  onlyColor._w4Mask = DisplaySwitch::COLOR;
  const DisplayModes m = onlyColor.Merge(own, layer);
  EXPECT_EQ(Rgb(m._cColor), std::make_tuple(255, 0, 0));
  EXPECT_EQ(m._w1Style, 9);
  EXPECT_EQ(m._fWidth, 0.5f);
  EXPECT_EQ(m._w1Visible, 0);
  EXPECT_EQ(m._w1Pickable, 1);  // 3 becomes 1
  EXPECT_EQ(m._w1Rank, 6);
  const DisplayModes all = DisplaySwitch(true, true, true, true, true, true).Merge(own, layer);
  EXPECT_EQ(all._w1Visible, 1);  // 7 becomes 1
  EXPECT_EQ(all._w1Rank, 5);
  EXPECT_EQ(all._fWidth, 2.0f);
}

TEST_F(DisplayRecordsTest, DisplaySwitchStoredForms) {
  DisplaySwitch d(true, false, true, false, false, true);
  BMStream w;
  w << d;
  EXPECT_EQ(Written(w), Bytes().U32(69).s());
  ASStream t;
  t << d;
  EXPECT_STREQ(t.pcText(), "69\n");
  ASStream r(t.pcText());
  DisplaySwitch back;
  r >> back;
  EXPECT_TRUE(back == d);
}

// ---------------------------------------------------------------- LightData

// The items of a light from active up to the direction, as stored.
Bytes LightHead(uint32_t wVersion) {
  Bytes b;
  b.U32(wVersion).I32(1).I32(0).I32(1).UnitMatrix().F32(2.5f).F64(30.0);
  b.Rgb(10, 20, 30).Rgb(40, 50, 60).Rgb(70, 80, 90);
  b.F32(1.0f).F32(0.5f).F32(0.25f);
  b.F32(1.0f).F32(2.0f).F32(3.0f).F32(1.0f);
  b.F32(0.0f).F32(-1.0f).F32(0.0f);
  return b;
}

TEST_F(DisplayRecordsTest, LightDefaultsAndFactories) {
  const LightData l;
  EXPECT_EQ(l._bActive, 0);
  EXPECT_EQ(Rgb(l._cDiffuse), std::make_tuple(255, 255, 255));
  EXPECT_EQ(l._afAttenuation[0], 1.0f);
  EXPECT_TRUE(l._mPlacement == Matrix3());
  EXPECT_EQ(l._afPosition[2], 1.0f);
  EXPECT_EQ(l._afPosition[3], 0.0f);
  EXPECT_EQ(l._afDirection[2], -1.0f);
  EXPECT_EQ(l._aCutOff.dGet(), 180.0);
  EXPECT_EQ(l._fIntensity, 1.0f);

  const LightData dir = LightData::Directional();
  EXPECT_EQ(dir._afPosition[2], 1.0f);
  EXPECT_EQ(dir._afPosition[3], 0.0f);
  const LightData pos = LightData::Positional();
  EXPECT_EQ(pos._afPosition[2], 0.0f);
  EXPECT_EQ(pos._afPosition[3], 1.0f);
  EXPECT_EQ(pos._aCutOff.dGet(), 180.0);
  const LightData spot = LightData::Spot();
  EXPECT_EQ(spot._afPosition[3], 1.0f);
  EXPECT_EQ(spot._afDirection[2], -1.0f);
  EXPECT_EQ(spot._aCutOff.dGet(), 45.0);
}

TEST_F(DisplayRecordsTest, LightSettersRefuseValuesBeyondTheFloatRange) {
  LightData l;
  l.SetPositionPoint(Position3(1.0, 2.0, 3.0));
  EXPECT_THROW(l.SetPositionDirection(Vector3(0.0, 1e300, 0.0)), boost::numeric::positive_overflow);
  EXPECT_THROW(l.SetSpotDirection(Vector3(-1e300, 0.0, 0.0)), boost::numeric::negative_overflow);
  EXPECT_EQ(l._afPosition[0], 1.0f);
  EXPECT_EQ(l._afPosition[3], 1.0f);
  EXPECT_EQ(l._afDirection[0], 0.0f);
}

TEST_F(DisplayRecordsTest, LightVersion3IsWrittenAndReadBack) {
  LightData l = LightData::Spot();
  l._bActive = 1;
  l._bShadowCaster = 1;
  l._fIntensity = 0.5f;
  l._cAmbient = Color(1, 2, 3);
  BMStream w;
  w << l;
  Bytes b;
  b.U32(3).I32(1).I32(0).I32(0).UnitMatrix().F32(0.0f).F64(45.0);
  b.Rgb(1, 2, 3).Rgb(255, 255, 255).Rgb(255, 255, 255);
  b.F32(1.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f).F32(0.0f).F32(0.0f).F32(-1.0f);
  b.I32(1).F32(0.5f);
  EXPECT_EQ(Written(w), b.s());
  EXPECT_TRUE(ReadBinary(b, LightData()) == l);

  ASStream t;
  t << l;
  ASStream r(t.pcText());
  LightData back;
  r >> back;
  EXPECT_TRUE(back == l);
  EXPECT_EQ(std::string(t.pcText()).substr(0, 12), "3\nTRUE\nFALSE");
}

TEST_F(DisplayRecordsTest, LightOlderVersions) {
  LightData start;
  start._bShadowCaster = 1;
  start._fIntensity = 0.75f;

  // Version 1 stops after the direction: shadow caster and intensity stay.
  const LightData v1 = ReadBinary(LightHead(1), start);
  EXPECT_EQ(v1._bActive, 1);
  EXPECT_EQ(v1._bVisible, 1);
  EXPECT_EQ(v1._fExponent, 2.5f);
  EXPECT_EQ(v1._aCutOff.dGet(), 30.0);
  EXPECT_EQ(Rgb(v1._cSpecular), std::make_tuple(70, 80, 90));
  EXPECT_EQ(v1._afAttenuation[2], 0.25f);
  EXPECT_EQ(v1._afPosition[3], 1.0f);
  EXPECT_EQ(v1._afDirection[1], -1.0f);
  EXPECT_EQ(v1._bShadowCaster, 1);
  EXPECT_EQ(v1._fIntensity, 0.75f);

  // Version 2 reads them, then the intensity is 1 whatever was stored.
  Bytes b2 = LightHead(2);
  b2.I32(0).F32(0.3f);
  const LightData v2 = ReadBinary(b2, start);
  EXPECT_EQ(v2._bShadowCaster, 0);
  EXPECT_EQ(v2._fIntensity, 1.0f);

  Bytes b3 = LightHead(3);
  b3.I32(0).F32(0.3f);
  EXPECT_EQ(ReadBinary(b3, start)._fIntensity, 0.3f);
}

// ---------------------------------------------------------------- SceneBackground

TEST_F(DisplayRecordsTest, BackgroundDefaultsAndSteps) {
  SceneBackground b;
  EXPECT_EQ(Rgb(b._cFirst), std::make_tuple(255, 255, 255));
  EXPECT_EQ(Rgb(b._cSecond), std::make_tuple(159, 159, 255));
  EXPECT_EQ(b._fFactor, 1.0f);
  EXPECT_EQ(b._iSteps, 10);
  EXPECT_EQ(b._iMode, 3);
  EXPECT_EQ(b._iUse, 0);
  EXPECT_EQ(b._iStale, 1);
  b._iStale = 0;
  b.SetSteps(1);
  EXPECT_EQ(b._iSteps, 10);
  EXPECT_EQ(b._iStale, 0);
  b.SetSteps(4);
  EXPECT_EQ(b._iSteps, 4);
  EXPECT_EQ(b._iStale, 1);

  SceneBackground c;
  c._vColorTable.push_back(Color(1, 2, 3));
  b = c;
  EXPECT_EQ(b._vColorTable.size(), 1u);
}

TEST_F(DisplayRecordsTest, BackgroundVersions) {
  SceneBackground b;
  b._fFactor = 0.5f;
  b._iUse = 1;
  b._iMode = 2;
  BMStream w;
  w << b;
  const Bytes v3 = Bytes().U32(3).Rgb(255, 255, 255).Rgb(159, 159, 255).F32(0.5f).I32(10).I32(1).I32(2);
  EXPECT_EQ(Written(w), v3.s());

  SceneBackground start;
  start._vColorTable.push_back(Color(1, 1, 1));
  start._iStale = 0;
  const SceneBackground r3 = ReadBinary(v3, start);
  EXPECT_EQ(r3._fFactor, 0.5f);
  EXPECT_EQ(r3._iUse, 1);
  EXPECT_EQ(r3._iMode, 2);
  EXPECT_TRUE(r3._vColorTable.empty());
  EXPECT_EQ(r3._iStale, 1);

  // Version 2: no factor (1.0); the use flag as an integer.
  start._fFactor = 0.25f;
  const SceneBackground r2 = ReadBinary(Bytes().U32(2).Rgb(1, 2, 3).Rgb(4, 5, 6).I32(7).I32(5).I32(1), start);
  EXPECT_EQ(r2._fFactor, 1.0f);
  EXPECT_EQ(r2._iSteps, 7);
  EXPECT_EQ(r2._iUse, 5);
  EXPECT_EQ(r2._iMode, 1);

  // Version 1: the use flag as a Boolean; one step becomes five.
  const SceneBackground r1 = ReadBinary(Bytes().U32(1).Rgb(1, 2, 3).Rgb(4, 5, 6).I32(1).I32(1).I32(0), start);
  EXPECT_EQ(r1._iSteps, 5);
  EXPECT_EQ(r1._iUse, 1);
  EXPECT_EQ(r1._iMode, 0);

  // The text form of version 1 writes the flag as TRUE/FALSE.
  ASStream t1("1\n1,2,3\n4,5,6\n3\nTRUE\n4\n");
  SceneBackground rt;
  t1 >> rt;
  EXPECT_EQ(rt._iUse, 1);
  EXPECT_EQ(rt._iSteps, 3);
  EXPECT_EQ(rt._iMode, 4);

  ASStream t;
  t << b;
  EXPECT_STREQ(t.pcText(), "3\n255,255,255\n159,159,255\n0.500000\n10\n1\n2\n");
  ASStream r(t.pcText());
  SceneBackground back;
  r >> back;
  EXPECT_EQ(back._fFactor, 0.5f);
  EXPECT_EQ(back._iMode, 2);
}

}  // namespace

namespace {

// Reads a record from a text and expects a damaged-file report that leaves
// the record as it was.
template <class T>
void ExpectDamagedText(const std::string& sText, const T& rStart, int iDetail) {
  ASStream r(sText.c_str());
  T t(rStart);
  kalvtest::ExpectFileError([&] { r >> t; }, iDetail);
  EXPECT_TRUE(t == rStart);
  rMsgStack().Clear();
}

}  // namespace

TEST_F(DisplayRecordsTest, DamagedRecordsAreReportedAndLeaveTheRecordAsItWas) {
  // A light whose diffuse colour is out of range.
  LightData l = LightData::Spot();
  ASStream t;
  t << l;
  std::string sLight = t.pcText();
  const size_t i = sLight.find("255,255,255\n");
  ASSERT_NE(i, std::string::npos);
  sLight.replace(i, 3, "300");
  LightData start = LightData::Directional();
  start._fIntensity = 0.25f;
  ExpectDamagedText(sLight, start, FILE_ERR_FORMAT);

  // Display modes with a colour out of range, and cut short in binary.
  DisplayModes d(Color(1, 2, 3), 4, 0.5f, 1, 0, 7);
  ExpectDamagedText(std::string("12,999,1\n1.5\n1\n2\n1\n1\n"), d, FILE_ERR_FORMAT);
  const std::string sShort = Bytes().Rgb(9, 9, 9).F32(2.0f).I32(5).s();
  BMStream in(sShort.data(), static_cast<uint32_t>(sShort.size()));
  DisplayModes back(d);
  kalvtest::ExpectMemoryError([&] { in >> back; });
  EXPECT_TRUE(back == d);
  rMsgStack().Clear();
}
