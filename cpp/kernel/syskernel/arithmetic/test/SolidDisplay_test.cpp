// Tests of the solid display attributes and their stored forms.
#include "kernel/syskernel/arithmetic/SolidDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TestApplic.h"

namespace {

std::tuple<int, int, int> Rgb(const Color& c) { return {c.w1Red(), c.w1Green(), c.w1Blue()}; }

using kalvtest::ReadInto;
using kalvtest::Written;

// The bytes of the binary stream format, with a material and a texture.
class Bytes : public kalvtest::BasicBytes<Bytes> {
 public:
  // A material of version 3 (four colours, shininess, transparency).
  Bytes& MaterialV3(const std::string& sName) {
    return U32(3).Str(sName).Rgb(1, 1, 1).Rgb(2, 2, 2).Rgb(3, 3, 3).Rgb(4, 4, 4).F32(10.0f).F32(0.0f);
  }
  Bytes& Texture(const std::string& sImage) {
    return U32(1).Str(sImage).I32(1).I32(0).I32(1).F64(2.0).F64(3.0).F64(90.0).F64(0.5).F64(-0.5);
  }
};

// A display record whose every field differs from what a reader sets.
SolidDisplayModes Marked() {
  SolidDisplayModes d;
  d.iRenderVariant = 77;
  d.ulReserved1 = 5;
  d.ulReserved2 = 6;
  for (int i = 0; i < SolidDisplayModes::LINE_GROUPS; ++i) d.rWidth(i) = 2.5f;
  d.Material.fAux1 = 42.0f;
  d.Texture.sImage = "keep.png";
  return d;
}

class SolidDisplayTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
};

TEST_F(SolidDisplayTest, Defaults) {
  const SolidDisplayModes d;
  EXPECT_EQ(d.eSolidRenderMode, 3);
  EXPECT_EQ(d.eShowEdges, TRUE);
  EXPECT_EQ(Rgb(d.EdgeColor), std::make_tuple(0, 0, 0));
  EXPECT_EQ(d.eEdgeStyle, 0);
  EXPECT_EQ(d.eShowSilhouettes, FALSE);
  EXPECT_EQ(d.eShowHiddenEdges, FALSE);
  EXPECT_EQ(Rgb(d.HiddenEdgeColor), std::make_tuple(0, 180, 0));
  EXPECT_EQ(d.eHiddenEdgeStyle, 3);
  EXPECT_EQ(Rgb(d.HiddenSilhouetteColor), std::make_tuple(0, 180, 0));
  EXPECT_EQ(d.eHiddenSilhouetteStyle, 3);
  for (int i = 0; i < SolidDisplayModes::LINE_GROUPS; ++i) EXPECT_EQ(d.fWidth(i), 1.0f);
  EXPECT_TRUE(d.Material.sName == "Default");
  EXPECT_TRUE(d.Texture == SolidTexture());
  EXPECT_EQ(d.Texture.eMirrorX, TRUE);
  EXPECT_EQ(d.Texture.dScaleY, 1.0);
}

TEST_F(SolidDisplayTest, FullConstructorAppliesTheInvariant) {
  using S = DisplayModes::StyleType;
  SolidMaterial m;
  m.sName = "Copper";
  const SolidDisplayModes d(static_cast<SolidDisplayModes::Shaded_Ren>(1), FALSE, Color(1, 1, 1), S(1), FALSE,
                            Color(2, 2, 2), S(2), TRUE, Color(3, 3, 3), S(3), TRUE, Color(4, 4, 4), S(4), m);
  EXPECT_EQ(d.eShowEdges, TRUE);
  EXPECT_EQ(d.eShowSilhouettes, TRUE);
  EXPECT_EQ(d.eSilhouetteStyle, 2);
  EXPECT_EQ(Rgb(d.HiddenSilhouetteColor), std::make_tuple(4, 4, 4));
  EXPECT_EQ(d.iRenderVariant, 0);
  EXPECT_EQ(d.fHiddenEdgeWidth, 1.0f);
  EXPECT_TRUE(d.Material.sName == "Copper");
}

TEST_F(SolidDisplayTest, EqualityAndSameDisplay) {
  SolidDisplayModes a, b;
  EXPECT_TRUE(a == b);
  b.Material.sName = "other name";
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a.bSameDisplay(b));
  b.Texture.dShiftX = 1.0;
  EXPECT_FALSE(a.bSameDisplay(b));
  b = a;
  EXPECT_TRUE(a == b);
  b.fSilhouetteWidth = 3.0f;
  EXPECT_FALSE(a == b);
}

TEST_F(SolidDisplayTest, Version9RoundTripsInBothForms) {
  SolidDisplayModes d = Marked();
  d.eShowHiddenEdges = TRUE;
  d.eShowEdges = TRUE;
  d.Texture.sImage = "wood.png";
  BMStream w;
  w << d;
  BMStream r(w.pbData(), w.w4Size());
  SolidDisplayModes back;
  r >> back;
  EXPECT_TRUE(back == d);
  EXPECT_EQ(r.w4Position(), w.w4Size());

  ASStream t;
  t << d;
  const std::string sText = t.pcText();
  EXPECT_EQ(sText.substr(0, 16), "9\n3\n77\n5\n6\n1\n  0");
  // The material and the texture are followed by one more line end each.
  EXPECT_NE(sText.find("\n\n1\n\"wood.png\"\n"), std::string::npos);
  EXPECT_EQ(sText.substr(sText.size() - 2), "\n\n");
  ASStream rt(sText.c_str());
  SolidDisplayModes backText;
  rt >> backText;
  EXPECT_TRUE(backText == d);
}

TEST_F(SolidDisplayTest, BinaryStartsWithTheFixedItems) {
  SolidDisplayModes d;
  d.Material = SolidMaterial();
  BMStream w;
  w << d;
  Bytes b;
  b.U32(9).I32(3).I32(0).U32(0).U32(0);
  b.I32(1).Rgb(0, 0, 0).I32(0).F32(1.0f);
  b.I32(0).Rgb(0, 0, 0).I32(0).F32(1.0f);
  b.I32(0).Rgb(0, 180, 0).I32(3).F32(1.0f);
  b.I32(0).Rgb(0, 180, 0).I32(3).F32(1.0f);
  EXPECT_EQ(Written(w).substr(0, b.s().size()), b.s());
}

TEST_F(SolidDisplayTest, OlderVersions) {
  // Version 1: no variant, no reserved values, a base colour, line groups
  // without widths, no material and no texture.
  {
    SolidDisplayModes d = Marked();
    Bytes b;
    b.U32(1).I32(2).Rgb(9, 8, 7);
    b.I32(0).Rgb(1, 0, 0).I32(1).I32(0).Rgb(2, 0, 0).I32(2).I32(1).Rgb(3, 0, 0).I32(3).I32(0).Rgb(4, 0, 0).I32(4);
    ReadInto(b, d);
    EXPECT_EQ(d.eSolidRenderMode, 2);
    EXPECT_EQ(d.iRenderVariant, 77);
    EXPECT_EQ(d.ulReserved1, 5u);
    EXPECT_EQ(d.fEdgeWidth, 2.5f);
    EXPECT_EQ(d.eShowEdges, TRUE);  // hidden edges shown: edges shown
    EXPECT_EQ(d.eHiddenEdgeStyle, 3);
    EXPECT_TRUE(d.Material.bBaseColorOnly);
    EXPECT_EQ(Rgb(d.Material.cBase), std::make_tuple(9, 8, 7));
    EXPECT_EQ(d.Material.fAux1, 42.0f);
    EXPECT_TRUE(d.Texture.sImage == "keep.png");
  }
  // Version 3: the material, then its transparency as a double.
  {
    SolidDisplayModes d = Marked();
    Bytes b;
    b.U32(3).I32(1).Rgb(5, 5, 5);
    for (int i = 0; i < 4; ++i) b.I32(0).Rgb(i, i, i).I32(i);
    b.MaterialV3("Brass").F64(0.375);
    ReadInto(b, d);
    EXPECT_TRUE(d.Material.sName == "Brass");
    EXPECT_EQ(d.Material.fTransparency, 0.375f);
    EXPECT_TRUE(d.Material.bBaseColorOnly);
    EXPECT_EQ(Rgb(d.Material.cBase), std::make_tuple(5, 5, 5));
    EXPECT_EQ(d.iRenderVariant, 77);
    EXPECT_EQ(d.fSilhouetteWidth, 2.5f);
    EXPECT_TRUE(d.Texture.sImage == "keep.png");
  }
  // Version 5: a dropped integer, no variant; material and texture.
  {
    SolidDisplayModes d = Marked();
    Bytes b;
    b.U32(5).I32(4).I32(12345);
    for (int i = 0; i < 4; ++i) b.I32(1).Rgb(i, i, i).I32(i);
    b.MaterialV3("Tin").Texture("stone.png");
    ReadInto(b, d);
    EXPECT_EQ(d.eSolidRenderMode, 4);
    EXPECT_EQ(d.iRenderVariant, 77);
    EXPECT_TRUE(d.Texture.sImage == "stone.png");
    EXPECT_EQ(d.Texture.eMirrorY, FALSE);
    EXPECT_EQ(d.Texture.aRotation.dGet(), 90.0);
    EXPECT_EQ(d.Texture.dShiftY, -0.5);
    EXPECT_TRUE(d.Material.bBaseColorOnly);  // from the version 3 material itself
    EXPECT_EQ(Rgb(d.Material.cBase), std::make_tuple(0, 0, 0));
  }
  // Version 6: the dropped integer and the variant; version 8: the reserved values.
  {
    SolidDisplayModes d = Marked();
    Bytes b;
    b.U32(6).I32(4).I32(12345).I32(8);
    for (int i = 0; i < 4; ++i) b.I32(0).Rgb(i, i, i).I32(i);
    b.MaterialV3("Tin").Texture("");
    ReadInto(b, d);
    EXPECT_EQ(d.iRenderVariant, 8);
    EXPECT_EQ(d.ulReserved2, 6u);
  }
  {
    SolidDisplayModes d = Marked();
    Bytes b;
    b.U32(8).I32(4).I32(8).U32(1).U32(2);
    for (int i = 0; i < 4; ++i) b.I32(0).Rgb(i, i, i).I32(i);
    b.MaterialV3("Tin").Texture("");
    ReadInto(b, d);
    EXPECT_EQ(d.ulReserved1, 1u);
    EXPECT_EQ(d.ulReserved2, 2u);
    EXPECT_EQ(d.fEdgeWidth, 2.5f);  // widths come with version 9
  }
  // A newer version is read as 9.
  {
    SolidDisplayModes d;
    BMStream w;
    w << d;
    std::string s = Written(w);
    s[3] = 10;
    BMStream r(s.data(), static_cast<uint32_t>(s.size()));
    SolidDisplayModes back;
    r >> back;
    EXPECT_TRUE(back == d);
  }
}

TEST_F(SolidDisplayTest, ShownHiddenEdgesReadBackWithEdgesShown) {
  SolidDisplayModes d;
  d.eShowEdges = FALSE;
  d.eShowHiddenEdges = TRUE;  // written as it is
  BMStream w;
  w << d;
  BMStream r(w.pbData(), w.w4Size());
  SolidDisplayModes back;
  back.eShowEdges = FALSE;
  r >> back;
  EXPECT_EQ(back.eShowEdges, TRUE);
}

TEST_F(SolidDisplayTest, TextureNamesAreCollectedFromBinaryWrites) {
  SolidTexture t;
  t.sImage = "Marble.PNG";
  BMStream w;
  w << t;
  EXPECT_EQ(rTextureImageNames().count(Strg("MARBLE.PNG")), 1u);
  ASStream a;
  SolidTexture t2;
  t2.sImage = "text-only.png";
  a << t2;
  EXPECT_EQ(rTextureImageNames().count(Strg("TEXT-ONLY.PNG")), 0u);
  const size_t wBefore = rTextureImageNames().size();
  BMStream w2;
  w2 << SolidTexture();  // no image
  w2 << t;                // again: no duplicate
  EXPECT_EQ(rTextureImageNames().size(), wBefore);

  ASStream r(a.pcText());
  SolidTexture back;
  r >> back;
  EXPECT_TRUE(back == t2);
}

// ---------------------------------------------------------------- facet modes

TEST_F(SolidDisplayTest, FacetPresets) {
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(SolidFacetModes(i).iFacetMode(), i);
  const SolidFacetModes p1(1);
  EXPECT_EQ(p1.abSplineUse[0], TRUE);
  EXPECT_EQ(p1.adSpline[0], 3.5);
  EXPECT_EQ(p1.adSpline[1], 2.0);
  EXPECT_EQ(p1.adStandard[0], 5.0);
  EXPECT_EQ(p1.abStandardUse[2], FALSE);
  const SolidFacetModes p3(3);
  EXPECT_EQ(p3.abSplineUse[1], FALSE);
  EXPECT_EQ(p3.adStandard[0], 15.0);

  // A value of a parameter that is off still counts.
  SolidFacetModes changed(3);
  changed.adSpline[SolidFacetModes::SURFACE_TOLERANCE] = 0.1;
  EXPECT_EQ(changed.iFacetMode(), 0);
  EXPECT_EQ(SolidFacetModes(0).iFacetMode(), 0);

  changed.Init(0);  // leaves the values
  EXPECT_EQ(changed.adSpline[SolidFacetModes::SURFACE_TOLERANCE], 0.1);
  changed.Init(2);
  EXPECT_EQ(changed.iFacetMode(), 2);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SolidDisplayTest, UnknownFacetPresetIsReported) {
  SolidFacetModes f(2);
  f.Init(5);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalPreCondition.pcMsg()) + " : Facet mode not treated.");
  EXPECT_EQ(f.iFacetMode(), 2);
}

TEST_F(SolidDisplayTest, FacetStoredForms) {
  SolidFacetModes f(1);
  f.adStandard[3] = 0.25;
  BMStream w;
  w << f;
  Bytes b;
  b.I32(1);
  b.I32(1).F64(3.5).I32(1).F64(5.0);
  b.I32(1).F64(2.0).I32(1).F64(2.0);
  b.I32(0).F64(0.0).I32(0).F64(0.0);
  b.I32(0).F64(0.0).I32(0).F64(0.25);
  EXPECT_EQ(Written(w), b.s());
  SolidFacetModes back(0);
  ReadInto(b, back);
  EXPECT_TRUE(back == f);

  ASStream t;
  t << f;
  ASStream r(t.pcText());
  SolidFacetModes backText(4);
  r >> backText;
  EXPECT_TRUE(backText == f);

  // Flags are non-zero for true.
  std::string s = b.s();
  s[7] = 7;
  BMStream r7(s.data(), static_cast<uint32_t>(s.size()));
  SolidFacetModes f7(0);
  r7 >> f7;
  EXPECT_EQ(f7.abSplineUse[0], TRUE);
}

TEST_F(SolidDisplayTest, FacetFilingVersion2IsReportedAndLeavesTheObject) {
  SolidFacetModes f(3);
  Bytes b;
  b.I32(2).I32(1).F64(99.0);
  BMStream r(b.s().data(), static_cast<uint32_t>(b.s().size()));
  r >> f;
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalPreCondition.pcMsg()) + " : FilingVersion not treated.");
  EXPECT_EQ(f.iFacetMode(), 3);
  EXPECT_EQ(r.w4Position(), 4u);
}

}  // namespace
