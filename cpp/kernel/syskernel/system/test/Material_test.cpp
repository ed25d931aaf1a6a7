// Tests of the material record, its stored forms and the material table.
#include "kernel/syskernel/system/Material.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TestApplic.h"

namespace {

std::tuple<int, int, int> Rgb(const Color& c) { return {c.w1Red(), c.w1Green(), c.w1Blue()}; }

using kalvtest::Bytes;
using kalvtest::ReadBinary;

// A material with every field set to something no reader sets.
SolidMaterial Marked() {
  SolidMaterial m;
  m.sName = "before";
  for (int32_t i = 0; i < SolidMaterial::I_COLORS; ++i) m.rColor(i) = Color(1, 2, static_cast<uint8_t>(3 + i));
  m.fShininess = 7.0f;
  m.fAux1 = 11.0f;
  m.fAux2 = 12.0f;
  m.fAux3 = 13.0f;
  m.fAux4 = 14.0f;
  m.fTransparency = 0.25f;
  m.bBaseColorOnly = false;
  m.iAux = 99;
  return m;
}

class MaterialTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    _programFile = Applic::rProgramFile();
    std::filesystem::create_directories(sPath("prog"));
    Applic::rProgramFile().Set((sPath("prog") + "/kalvantor").c_str());
  }
  void TearDown() override {
    Applic::rProgramFile() = _programFile;
    KalvTest::TearDown();
  }
  std::string sSystemFile() const { return sPath("prog/Material.dat"); }
  std::string sUserFile() const { return sPath("Material.dat"); }

 private:
  FileName _programFile;
};

// ---------------------------------------------------------------- the record

TEST_F(MaterialTest, ConstructorValuesAndComparisons) {
  SolidMaterial m;
  EXPECT_TRUE(m.sName == "");
  for (int32_t i = 0; i < SolidMaterial::I_COLORS; ++i) EXPECT_EQ(Rgb(m.rColor(i)), std::make_tuple(0, 0, 0));
  EXPECT_EQ(m.fShininess, 0.0f);
  EXPECT_FALSE(m.bBaseColorOnly);
  EXPECT_EQ(m.iAux, 0);

  SolidMaterial a = Marked();
  SolidMaterial b = a;
  EXPECT_TRUE(a == b);
  b.sName = "BEFORE";
  EXPECT_FALSE(a == b);  // names compare case-sensitively
  EXPECT_TRUE(a.bSameAppearance(b));
  b.cBase = Color(200, 0, 0);
  EXPECT_TRUE(a.bSameAppearance(b));  // cBase does not count without bBaseColorOnly
  a.bBaseColorOnly = b.bBaseColorOnly = true;
  EXPECT_FALSE(a.bSameAppearance(b));  // now only cBase counts
  b.cBase = a.cBase;
  b.cDiffuse = Color(9, 9, 9);
  EXPECT_TRUE(a.bSameAppearance(b));
  b.fAux3 = 0.5f;
  EXPECT_FALSE(a.bSameAppearance(b));

  SolidMaterial c;
  c.sName = "keep";
  c.CopyAppearance(a);
  EXPECT_TRUE(c.sName == "keep");
  EXPECT_TRUE(c.bSameAppearance(a));
  c = c;  // self-assignment changes nothing
  EXPECT_TRUE(c.sName == "keep");
  c.ClearColors();
  for (int32_t i = 0; i < SolidMaterial::I_COLORS; ++i) EXPECT_EQ(Rgb(c.rColor(i)), std::make_tuple(0, 0, 0));

  SolidMaterial n = Marked();
  n.fAux1 = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(n == n);  // a NaN is never equal
}

TEST_F(MaterialTest, SetFromBaseColorDerivesADarkerAmbient) {
  SolidMaterial m = Marked();
  m.cBase = Color(0, 179, 0);
  m.SetFromBaseColor();
  EXPECT_EQ(Rgb(m.cDiffuse), std::make_tuple(0, 179, 0));
  EXPECT_EQ(Rgb(m.cAmbient), std::make_tuple(0, 59, 0));  // value 70 / 3 = 23
  EXPECT_EQ(Rgb(m.cEmissive), std::make_tuple(0, 0, 0));
  EXPECT_EQ(Rgb(m.cSpecular), std::make_tuple(0, 0, 0));
}

TEST_F(MaterialTest, ConstructorWithANameCopiesTheKnownMaterial) {
  SolidMaterial known = Marked();
  known.sName = "Brass";
  known.bBaseColorOnly = true;
  rMaterialManager().rUserTable()[Strg("brass")] = known;
  SolidMaterial m(Strg("BRASS"));
  rMaterialManager().rUserTable().erase(Strg("brass"));
  EXPECT_TRUE(m.sName == "BRASS");
  EXPECT_EQ(Rgb(m.cReflectance), Rgb(known.cReflectance));
  EXPECT_EQ(m.fAux4, 14.0f);
  EXPECT_EQ(m.fTransparency, 0.25f);
  EXPECT_FALSE(m.bBaseColorOnly);  // not copied
  EXPECT_EQ(m.iAux, 0);            // not copied
  SolidMaterial unknown(Strg("Unobtainium"));
  EXPECT_EQ(unknown.fShininess, 0.0f);
}

// ---------------------------------------------------------------- stored forms

TEST_F(MaterialTest, BinaryVersion7IsTheWritingOrder) {
  SolidMaterial m = Marked();
  m.sName = "Steel";
  m.bBaseColorOnly = true;
  BMStream w;
  w << m;
  Bytes b;
  b.U32(7).Str("Steel");
  for (int i = 0; i < 5; ++i) b.Rgb(1, 2, 3 + i);
  b.F32(7.0f).F32(0.25f).I32(1).Rgb(1, 2, 8).F32(11.0f).F32(12.0f).F32(13.0f).F32(14.0f).I32(99);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.pbData()), w.w4Size()), b.s());
  EXPECT_TRUE(ReadBinary(b, SolidMaterial()) == m);
  // A newer version is read as version 7.
  std::string s8 = b.s();
  s8[3] = 8;
  BMStream r(s8.data(), static_cast<uint32_t>(s8.size()));
  SolidMaterial m8;
  r >> m8;
  EXPECT_TRUE(m8 == m);
}

TEST_F(MaterialTest, BinaryOlderVersionsFillWhatTheyLack) {
  const SolidMaterial start = Marked();

  // Versions 0 and 1: the name only.
  for (uint32_t v : {0u, 1u}) {
    SolidMaterial m = ReadBinary(Bytes().U32(v).Str("Old"), start);
    EXPECT_TRUE(m.sName == "Old");
    EXPECT_EQ(Rgb(m.cAmbient), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(m.cDiffuse), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(m.cEmissive), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(m.cSpecular), std::make_tuple(51, 51, 51));
    EXPECT_EQ(Rgb(m.cBase), std::make_tuple(51, 51, 51));
    EXPECT_EQ(Rgb(m.cReflectance), std::make_tuple(13, 13, 13));
    EXPECT_EQ(m.fShininess, 20.0f);
    EXPECT_EQ(m.fTransparency, 0.0f);
    EXPECT_TRUE(m.bBaseColorOnly);
    EXPECT_EQ(m.fAux1, 11.0f);
    EXPECT_EQ(m.iAux, 99);
  }

  // Version 2: four floats A, the shininess, four floats B.
  {
    Bytes b;
    b.U32(2).Str("V2").F32(1.0f).F32(0.0f).F32(0.2f).F32(0.9f).F32(64.0f).F32(0.0f).F32(0.5f).F32(1.0f).F32(0.3f);
    SolidMaterial m = ReadBinary(b, start);
    EXPECT_EQ(Rgb(m.cSpecular), std::make_tuple(255, 0, 51));
    EXPECT_EQ(Rgb(m.cEmissive), std::make_tuple(0, 128, 255));
    EXPECT_EQ(m.fShininess, 64.0f);
    EXPECT_EQ(Rgb(m.cAmbient), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(m.cDiffuse), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(m.cBase), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(m.cReflectance), std::make_tuple(13, 13, 13));
    EXPECT_EQ(m.fTransparency, 0.0f);
    EXPECT_TRUE(m.bBaseColorOnly);
    EXPECT_EQ(m.fAux2, 12.0f);
  }

  // Version 3: four colours, shininess, transparency.
  {
    Bytes b;
    b.U32(3).Str("V3").Rgb(10, 0, 0).Rgb(20, 0, 0).Rgb(30, 0, 0).Rgb(40, 0, 0).F32(5.0f).F32(0.5f);
    SolidMaterial m = ReadBinary(b, start);
    EXPECT_EQ(Rgb(m.cAmbient), std::make_tuple(10, 0, 0));
    EXPECT_EQ(Rgb(m.cSpecular), std::make_tuple(40, 0, 0));
    EXPECT_EQ(Rgb(m.cBase), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(m.cReflectance), std::make_tuple(13, 13, 13));
    EXPECT_TRUE(m.bBaseColorOnly);
    EXPECT_EQ(m.fTransparency, 0.5f);
  }

  // Version 4: five colours, shininess, transparency, flag; the further
  // values stay as they were.
  {
    Bytes b;
    b.U32(4).Str("V4");
    for (int i = 0; i < 5; ++i) b.Rgb(100 + i, 0, 0);
    b.F32(5.0f).F32(0.5f).I32(0);
    SolidMaterial m = ReadBinary(b, start);
    EXPECT_EQ(Rgb(m.cBase), std::make_tuple(104, 0, 0));
    EXPECT_EQ(Rgb(m.cReflectance), std::make_tuple(13, 13, 13));
    EXPECT_FALSE(m.bBaseColorOnly);
    EXPECT_EQ(std::make_tuple(m.fAux1, m.fAux2, m.fAux3, m.fAux4), std::make_tuple(11.0f, 12.0f, 13.0f, 14.0f));
    EXPECT_EQ(m.iAux, 99);
  }

  // Versions 5 and 6: six colours, shininess, (6: four further values),
  // transparency, flag.
  for (uint32_t v : {5u, 6u}) {
    Bytes b;
    b.U32(v).Str("V56");
    for (int i = 0; i < 6; ++i) b.Rgb(0, 100 + i, 0);
    b.F32(5.0f);
    if (v == 6) b.F32(21.0f).F32(22.0f).F32(23.0f).F32(24.0f);
    b.F32(0.75f).I32(5);
    SolidMaterial m = ReadBinary(b, start);
    EXPECT_EQ(Rgb(m.cReflectance), std::make_tuple(0, 105, 0));
    EXPECT_EQ(Rgb(m.cBase), std::make_tuple(0, 104, 0));
    EXPECT_EQ(m.fTransparency, 0.75f);
    EXPECT_TRUE(m.bBaseColorOnly);  // non-zero is true
    EXPECT_EQ(m.fAux1, v == 6 ? 21.0f : 11.0f);
    EXPECT_EQ(m.iAux, 99);
  }
}

TEST_F(MaterialTest, DamagedFractionsAreReportedAndLeaveTheMaterialAsItWas) {
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  const SolidMaterial start = Marked();
  auto V2 = [](float fColor, float fShininess) {
    Bytes b;
    b.U32(2).Str("V2").F32(0.5f).F32(fColor).F32(0.5f).F32(0.0f).F32(fShininess);
    b.F32(0.0f).F32(0.5f).F32(1.0f).F32(0.3f);
    return b;
  };
  auto V7 = [](float fShininess, float fTransparency) {
    Bytes b;
    b.U32(7).Str("V7");
    for (int i = 0; i < 5; ++i) b.Rgb(1, 2, 3);
    b.F32(fShininess).F32(fTransparency).I32(0).Rgb(4, 5, 6).F32(0).F32(0).F32(0).F32(0).I32(0);
    return b;
  };
  struct Case {
    const char* pcWhat;
    Bytes b;
  } aCases[] = {
      {"v2 NaN colour fraction", V2(fNaN, 10.0f)},
      {"v2 colour fraction above 1", V2(1.5f, 10.0f)},
      {"v2 negative colour fraction", V2(-0.25f, 10.0f)},
      {"v2 huge colour fraction", V2(1e30f, 10.0f)},
      {"v2 NaN shininess", V2(0.5f, fNaN)},
      {"v7 NaN transparency", V7(10.0f, fNaN)},
      {"v7 transparency above 1", V7(10.0f, 1.25f)},
      {"v7 shininess above 128", V7(200.0f, 0.5f)},
      {"v3 negative transparency",
       Bytes().U32(3).Str("V3").Rgb(1, 0, 0).Rgb(2, 0, 0).Rgb(3, 0, 0).Rgb(4, 0, 0).F32(5.0f).F32(-0.5f)},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcWhat);
    const std::string sBytes = c.b.s();
    BMStream in(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
    SolidMaterial m = start;
    const kalvtest::StackEntry e = kalvtest::ExpectFileError([&] { in >> m; }, FILE_ERR_READ);
    EXPECT_EQ(e.sModule, "Material");
    EXPECT_EQ(e.sText, "file read error: material value out of range");
    EXPECT_TRUE(m == start);
    rMsgStack().Clear();
  }
  // The text form is checked alike.
  SolidMaterial bad = Marked();
  bad.fTransparency = 2.0f;
  ASStream out;
  out << bad;
  ASStream in(out.pcText());
  SolidMaterial m = start;
  kalvtest::ExpectFileError([&] { in >> m; }, FILE_ERR_READ);
  EXPECT_TRUE(m == start);
  rMsgStack().Clear();
}

TEST_F(MaterialTest, TextFormRoundTripAndOldVersions) {
  SolidMaterial m = Marked();
  m.sName = "Chrome \"polished\"";
  ASStream w;
  w << m;
  const std::string sText = w.pcText();
  EXPECT_EQ(sText.substr(0, 2), "7\n");
  EXPECT_NE(sText.find("\"Chrome \\\"polished\\\"\"\n"), std::string::npos);
  EXPECT_NE(sText.find("  1,  2,  3\n"), std::string::npos);
  ASStream r(sText.c_str());
  SolidMaterial back;
  r >> back;
  EXPECT_TRUE(back == m);

  ASStream r3("3\n\"Old\"\n10,0,0\n20,0,0\n30,0,0\n40,0,0\n5.5\n0.25\n");
  SolidMaterial m3 = Marked();
  r3 >> m3;
  EXPECT_TRUE(m3.sName == "Old");
  EXPECT_EQ(Rgb(m3.cEmissive), std::make_tuple(30, 0, 0));
  EXPECT_EQ(m3.fShininess, 5.5f);
  EXPECT_TRUE(m3.bBaseColorOnly);
  EXPECT_EQ(Rgb(m3.cBase), std::make_tuple(0, 0, 0));

  ASStream r0("0\n\"Zero\"\n");
  SolidMaterial m0 = Marked();
  r0 >> m0;
  EXPECT_EQ(Rgb(m0.cSpecular), std::make_tuple(51, 51, 51));
}

// ---------------------------------------------------------------- Material.dat

TEST_F(MaterialTest, LoadWithoutFilesMakesTheDefaultAndSaveWritesTheExample) {
  MaterialManager mm;
  mm.Load();
  ASSERT_EQ(mm.rUserTable().size(), 1u);
  EXPECT_TRUE(mm.rSystemTable().empty());
  const SolidMaterial* p = mm.Find("DEFAULT");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->sName == "default");
  EXPECT_EQ(Rgb(p->cAmbient), std::make_tuple(0, 179, 0));
  EXPECT_EQ(Rgb(p->cDiffuse), std::make_tuple(0, 179, 0));
  EXPECT_EQ(Rgb(p->cEmissive), std::make_tuple(0, 0, 0));
  EXPECT_EQ(Rgb(p->cSpecular), std::make_tuple(0, 0, 0));
  EXPECT_EQ(Rgb(p->cReflectance), std::make_tuple(13, 13, 13));
  EXPECT_EQ(Rgb(p->cBase), std::make_tuple(0, 0, 0));
  EXPECT_EQ(p->fShininess, 51.2f);
  EXPECT_EQ(p->fTransparency, 0.0f);
  EXPECT_FALSE(p->bBaseColorOnly);

  ASSERT_TRUE(mm.Save());
  const std::string sExpected =
      "# Name | % |       Emissive        |        Ambient        |        Diffuse        |       Specular        |"
      " Shininess | Opacity |      Reflectance      |\n"
      "#-----" + std::string(148, '-') + "\n"
      "default  %  0.00000 0.00000 0.00000 0.00000 0.70196 0.00000 0.00000 0.70196 0.00000"
      " 0.00000 0.00000 0.00000   0.40000    1.00000  0.05098 0.05098 0.05098\n";
  EXPECT_EQ(kalvtest::FileRead(sUserFile()), sExpected);
  EXPECT_FALSE(std::filesystem::exists(sUserFile() + "~"));  // there was nothing to keep
  EXPECT_FALSE(std::filesystem::exists(sUserFile() + ".new"));

  // The saved file reads back to the same table.
  MaterialManager again;
  again.ReadFile(sUserFile().c_str(), again.rUserTable());
  ASSERT_EQ(again.rUserTable().size(), 1u);
  EXPECT_TRUE(again.rUserTable().begin()->second.bSameAppearance(*p));
}

TEST_F(MaterialTest, SystemDefaultSuppressesTheUserDefault) {
  kalvtest::FileWrite(sSystemFile(), "Default % 0 0 0 0 0 0 0 0 0 0 0 0 0.5 1\n");
  MaterialManager mm;
  mm.Load();
  EXPECT_TRUE(mm.rUserTable().empty());
  ASSERT_EQ(mm.rSystemTable().size(), 1u);
  EXPECT_TRUE(mm.Find("default")->sName == "Default");
}

TEST_F(MaterialTest, SameProgramAndHomeDirectoryIsReadOnce) {
  Applic::rProgramFile().Set((sTempDir() + "/kalvantor").c_str());
  kalvtest::FileWrite(sUserFile(), "Gold % 0 0 0 0 0 0 0 0 0 0 0 0 0.5 1\n");
  MaterialManager mm;
  mm.Load();
  EXPECT_EQ(mm.rSystemTable().size(), 1u);
  EXPECT_EQ(mm.rUserTable().size(), 1u);  // the default only
  EXPECT_NE(mm.rUserTable().find(Strg("default")), mm.rUserTable().end());
}

TEST_F(MaterialTest, LineForms) {
  const std::string s12 = " 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 1 1";
  kalvtest::FileWrite(sPath("lines.dat"),
                      "# Name | % | header line\r\n"
                      "#------\n"
                      "Fourteen %" + s12 + " 0.5 0.75\r\n"
                      "Fifteen %" + s12 + " 0.5 0.75 0.2\n"
                      "Sixteen %" + s12 + " 0.5 0.75 0.2 0.2\n"
                      "Seventeen %" + s12 + " 0.5 0.75 0.2 0.4 0.6\n"
                      "Eighteen %" + s12 + " 0.5 0.75 0.2 0.4 0.6 0.8 trailing text\n"
                      "  Steel % " + s12 + " 1 1\n"
                      "STEEL %" + s12 + " 0.25 0.5\n"
                      "No percent" + s12 + " 0.5 0.75\n"
                      "Thirteen %" + s12 + " 0.5\n"
                      "   %" + s12 + " 0.5 0.75\n"
                      "Bright %" + s12 + " 0.5 0.75 1.01 0 0\n"
                      "Negative %" + s12 + " 0.5 0.75 -1.5 0 0\n"
                      "Huge %" + s12 + " 0.5 1e39\n"
                      "Exp % 1e-1 .2 +0.3E0" + s12.substr(12) + " 0.5 0.75\n"
                      "Last %" + s12 + " 0.5 0.75");
  MaterialManager mm;
  kalvtest::CaptureLogHandler log;
  Logger& rLogger = Logger::rGetLogger("XVexel.Kernel.SysKernel.System");
  rLogger.AddHandler(&log);
  mm.ReadFile(sPath("lines.dat").c_str(), mm.rUserTable());
  rLogger.RemoveHandler(&log);
  MaterialMap& t = mm.rUserTable();
  std::set<std::string> keys;
  for (const auto& [k, m] : t) keys.insert(k.pcStr());
  EXPECT_EQ(keys, (std::set<std::string>{"fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "steel", "exp",
                                         "last"}));
  // Fractions outside 0..1 make a line damaged: reported and skipped.
  std::vector<std::string> vExpected;
  for (int iLine : {13, 14, 15})
    vExpected.push_back("Material - ReadFile: line " + std::to_string(iLine) + " of '" + sPath("lines.dat") +
                        "' is damaged (a value outside 0..1) and skipped");
  EXPECT_EQ(log.Lines(), vExpected);

  const SolidMaterial& m14 = t[Strg("fourteen")];
  EXPECT_EQ(Rgb(m14.cEmissive), std::make_tuple(26, 51, 77));
  EXPECT_EQ(Rgb(m14.cAmbient), std::make_tuple(102, 128, 153));
  EXPECT_EQ(Rgb(m14.cDiffuse), std::make_tuple(179, 204, 230));
  EXPECT_EQ(Rgb(m14.cSpecular), std::make_tuple(255, 255, 255));
  EXPECT_EQ(m14.fShininess, 64.0f);
  EXPECT_EQ(m14.fTransparency, 0.25f);
  EXPECT_EQ(Rgb(m14.cReflectance), std::make_tuple(13, 13, 13));
  EXPECT_EQ(Rgb(t[Strg("fifteen")].cReflectance), std::make_tuple(13, 13, 13));
  EXPECT_EQ(Rgb(t[Strg("sixteen")].cReflectance), std::make_tuple(13, 13, 13));
  EXPECT_EQ(Rgb(t[Strg("seventeen")].cReflectance), std::make_tuple(51, 102, 153));
  EXPECT_EQ(Rgb(t[Strg("eighteen")].cReflectance), std::make_tuple(51, 102, 153));
  // Two spellings of one name: one entry with the later line's values and name.
  EXPECT_TRUE(t[Strg("steel")].sName == "STEEL");
  EXPECT_EQ(t[Strg("steel")].fShininess, 32.0f);
  EXPECT_EQ(Rgb(t[Strg("exp")].cEmissive), std::make_tuple(26, 51, 77));
  EXPECT_TRUE(t[Strg("last")].sName == "Last");
}

TEST_F(MaterialTest, NameIsTrimmed) {
  kalvtest::FileWrite(sPath("trim.dat"), "  Steel \t% 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n");
  MaterialManager mm;
  mm.ReadFile(sPath("trim.dat").c_str(), mm.rUserTable());
  ASSERT_EQ(mm.rUserTable().size(), 1u);
  EXPECT_TRUE(mm.rUserTable().begin()->second.sName == "Steel");
  // A missing file adds nothing.
  mm.ReadFile(sPath("missing.dat").c_str(), mm.rUserTable());
  EXPECT_EQ(mm.rUserTable().size(), 1u);
}

TEST_F(MaterialTest, UserMaterialsComeFirst) {
  kalvtest::FileWrite(sSystemFile(), "Gold % 0 0 0 0 0 0 0 0 0 0 0 0 0.5 1\nTin % 0 0 0 0 0 0 0 0 0 0 0 0 0.1 1\n");
  kalvtest::FileWrite(sUserFile(), "GOLD % 0 0 0 0 0 0 0 0 0 0 0 0 0.25 1\n");
  MaterialManager mm;
  mm.Load();
  EXPECT_EQ(mm.Find("gold")->fShininess, 32.0f);
  EXPECT_TRUE(mm.Find("gold")->sName == "GOLD");
  EXPECT_EQ(mm.Find("tin")->fShininess, 12.8f);
  EXPECT_EQ(mm.Find("iron"), nullptr);
  const MaterialMap all = mm.AllMaterials();
  EXPECT_EQ(all.size(), 3u);  // gold, tin, default
  EXPECT_TRUE(all.at(Strg("gold")).sName == "GOLD");
}

TEST_F(MaterialTest, SaveSkipsEmptyNamesPadsToTheLongestAndKeepsABackup) {
  kalvtest::FileWrite(sUserFile(), "old content\n");
  MaterialManager mm;
  SolidMaterial a;
  a.sName = "Ab";
  mm.rUserTable()[Strg("ab")] = a;
  SolidMaterial empty;
  mm.rUserTable()[Strg("")] = empty;
  ASSERT_TRUE(mm.Save());
  const std::string sText = kalvtest::FileRead(sUserFile());
  EXPECT_EQ(sText.substr(0, 12), "# Name| % | ");  // no spaces for names below 6 characters
  EXPECT_NE(sText.find("\n#-----" + std::string(143, '-') + "\n"), std::string::npos);
  EXPECT_NE(sText.find("\nAb  %  0.00000"), std::string::npos);
  EXPECT_EQ(std::count(sText.begin(), sText.end(), '\n'), 3);
  EXPECT_EQ(kalvtest::FileRead(sUserFile() + "~"), "old content\n");
}

TEST_F(MaterialTest, FailedSaveLeavesTheFileAndIsReported) {
  if (::geteuid() == 0) {
    // Root writes through permissions: make the target a directory instead.
    std::filesystem::create_directories(sUserFile() + ".new/x");
  } else {
    kalvtest::FileWrite(sUserFile(), "kept\n");
    ::chmod(sUserFile().c_str(), 0444);
  }
  MaterialManager mm;
  mm.Load();
  EXPECT_FALSE(mm.Save());
  ASSERT_EQ(rApp().Texts(kalvtest::ShownMessage::ERROR).size(), 1u);
  EXPECT_NE(rApp().Texts(kalvtest::ShownMessage::ERROR)[0].find("Material.dat"), std::string::npos);
  if (::geteuid() != 0) {
    EXPECT_EQ(kalvtest::FileRead(sUserFile()), "kept\n");
    ::chmod(sUserFile().c_str(), 0644);
  } else {
    EXPECT_FALSE(std::filesystem::exists(sUserFile()));
  }
}

// ---------------------------------------------------------------- names

TEST_F(MaterialTest, TranslatedNamesAndMessageKeys) {
  EXPECT_STREQ(sMaterialMessageKey("1000 Green Beige").pcStr(), "MsgMaterial1000GreenBeige");
  EXPECT_STREQ(sMaterialMessageKey("1000 green beige").pcStr(), "MsgMaterial1000GreenBeige");
  EXPECT_STREQ(sMaterialMessageKey("Bronze-Polished").pcStr(), "MsgMaterialBronzePolished");
  EXPECT_STREQ(sMaterialMessageKey("a--b..c").pcStr(), "MsgMaterialABC");

  MaterialManager mm;
  EXPECT_STREQ(mm.sTranslatedName("Gold").pcStr(), "gold");
  EXPECT_STREQ(mm.sTranslatedName("Granite 7").pcStr(), "Granite 7");
  EXPECT_STREQ(mm.sTranslatedName("1000 GREEN beige").pcStr(), "1000 green beige");
  // A language file replaces the text.
  MsgConst* pGold = pMsgConstFind(&MaterialMsgPool, "MsgMaterialGold");
  ASSERT_NE(pGold, nullptr);
  pGold->SetMsg("Gold (de)");
  EXPECT_STREQ(sMaterialDisplayName("gold").pcStr(), "Gold (de)");
  pGold->SetMsg("gold");
}

TEST_F(MaterialTest, MaterialPoolHoldsTheBuiltInNames) {
  EXPECT_EQ(pMsgConstPoolFind("Material", false), &MaterialMsgPool);
  EXPECT_EQ(MaterialMsgPool.w4Count(), 217u);
  EXPECT_STREQ(MaterialMsgPool.pFirst()->pcKey(), "MsgMaterial1000GreenBeige");
  EXPECT_STREQ(MaterialMsgPool.pLast()->pcKey(), "MsgMaterialYellowRubber");
  int iRal = 0;
  for (MsgConst* p = MaterialMsgPool.pFirst(); p; p = p->pNextInPool()) {
    EXPECT_STREQ(sMaterialMessageKey(p->pcMsg()).pcStr(), p->pcKey());
    if (bIsRalColorName(p->pcMsg())) ++iRal;
  }
  EXPECT_EQ(iRal, 187);
  EXPECT_NE(pMsgConstFind(&MaterialMsgPool, "MsgMaterialDefault"), nullptr);
}

TEST_F(MaterialTest, RalColourNames) {
  EXPECT_TRUE(bIsRalColorName("1000 green beige"));
  EXPECT_TRUE(bIsRalColorName("9005\tjet black"));
  EXPECT_FALSE(bIsRalColorName("100 beige"));
  EXPECT_FALSE(bIsRalColorName("1000green"));
  EXPECT_FALSE(bIsRalColorName("gold"));
  EXPECT_FALSE(bIsRalColorName("x1000 green"));
}

void MaterialTableAfterItsDestruction() {
  try {
    rMaterialManager();
  } catch (const std::logic_error& r) {
    std::_Exit(std::string(r.what()) == "Dead Reference Detected" ? 42 : 43);
  }
  std::_Exit(44);
}

using MaterialDeathTest = MaterialTest;

// The one table is destroyed at exit; a use after that is refused, not
// handed a destroyed table.
TEST_F(MaterialDeathTest, SingleInstanceIsRefusedAfterItsDestruction) {
  EXPECT_EXIT(
      {
        // Exit functions run in reverse order: the check runs after the
        // table's destruction.
        std::atexit(&MaterialTableAfterItsDestruction);
        rMaterialManager();
        std::exit(0);
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
