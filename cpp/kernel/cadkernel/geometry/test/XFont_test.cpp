// Fonts: stroke and system fonts, per-character values and stroking, shared
// representations under assignment and undo, the stored forms and ".FNT"
// files, and damaged records.
#include "kernel/cadkernel/geometry/XFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;

// A small stroke font: "A" (given twice: the second one counts), ".", a
// space without strokes and code 200.
std::vector<XFontGlyph> MiniGlyphs() {
  using S = XFontStroke;
  return {
      {'A', 9.0, 99.0, {{S::DOT, 0, 0}}},
      {'A', 1.0, 8.0, {{S::MOVE, 1, 2}, {S::DRAW, 4, 12}, {S::DRAW, 7, 2}, {S::MOVE, 2.5, 7}, {S::DRAW, 5.5, 7}}},
      {'.', 0.5, 3.0, {{S::DOT, 1, 2}}},
      {' ', 0.0, 6.0, {}},
      {200, -0.25, 8.0, {{S::MOVE, 0, 0}, {S::DRAW, 1e-3, 1.0 / 3.0}}},
  };
}

XFontMetrics MiniMetrics() {
  XFontMetrics m;
  m.dCapHeight = 10.0;
  m.dCharWidth = 8.0;
  m.dDescent = 2.0;
  m.dCellHeight = 14.0;
  m.dSpaceWidth = 6.0;
  return m;
}

XFont* pMini(const char* pcName = "Mini", int32_t iKind = XFont::KIND_VECTOR) {
  const std::vector<XFontGlyph> v = MiniGlyphs();
  return new XFont(pcName, iKind, MiniMetrics(), &v);
}

// Every value and stroke of two fonts agree exactly.
void ExpectSameFont(const XFont& a, const XFont& b) {
  EXPECT_STREQ(a.sName().pcStr(), b.sName().pcStr());
  EXPECT_EQ(a.iKind(), b.iKind());
  EXPECT_EQ(a.dCapHeight(), b.dCapHeight());
  EXPECT_EQ(a.dCharWidth(), b.dCharWidth());
  EXPECT_EQ(a.dDescent(), b.dDescent());
  EXPECT_EQ(a.dCellHeight(), b.dCellHeight());
  EXPECT_EQ(a.dSpaceWidth(), b.dSpaceWidth());
  const XFontRep& ra = a.rRep();
  const XFontRep& rb = b.rRep();
  ASSERT_EQ(ra.bHasTable(), rb.bHasTable());
  for (uint32_t w = 0; w < 256 && ra.bHasTable(); ++w) {
    const XFontRep::CharEntry* pa = ra.pEntry(w);
    const XFontRep::CharEntry* pb = rb.pEntry(w);
    ASSERT_EQ(pa->w4Present, pb->w4Present) << w;
    EXPECT_EQ(pa->dLeft, pb->dLeft) << w;
    EXPECT_EQ(pa->dAdvance, pb->dAdvance) << w;
    ASSERT_EQ(pa->w4Count, pb->w4Count) << w;
    for (uint32_t i = 0; i < pa->w4Count; ++i) {
      const XFontStroke& sa = ra.pStrokes()[pa->w4First + i];
      const XFontStroke& sb = rb.pStrokes()[pb->w4First + i];
      EXPECT_EQ(sa.iKind, sb.iKind) << w << "/" << i;
      EXPECT_EQ(sa.dX, sb.dX) << w << "/" << i;
      EXPECT_EQ(sa.dY, sb.dY) << w << "/" << i;
    }
  }
}

// ---------------------------------------------------------------- kinds and metrics

TEST(XFontKinds, AStrokeFontByNameHasTheDefaultMetricsAndNoCharacters) {
  XFont f("Norm", XFont::KIND_VECTOR);
  EXPECT_STREQ(f.sName().pcStr(), "Norm");
  EXPECT_EQ(f.iKind(), 1);
  EXPECT_FALSE(f.bSystemFont());
  EXPECT_EQ(f.dCapHeight(), 140.0);
  EXPECT_EQ(f.dDescent(), 60.0);
  EXPECT_EQ(f.dCellHeight(), 180.0);
  EXPECT_EQ(f.dCharWidth(), 140.0);
  EXPECT_EQ(f.dSize(), 180.0);
  EXPECT_EQ(f.dTopHeight(), 180.0);
  EXPECT_EQ(f.dBaseLine(), 60.0);
  EXPECT_EQ(f.dBaseHeight(), 60.0);
  EXPECT_FALSE(f.bHasChar('A'));
  EXPECT_EQ(f.iStrokeChar('A'), 1);
  // Without a table only the space has an advance, the stored space width.
  EXPECT_EQ(f.dCharValueA('A'), 0.0);
  EXPECT_EQ(f.dCharValueB(' '), 140.0);
  EXPECT_EQ(f.dCharValueB('A'), 0.0);
  EXPECT_EQ(f.dCharValueB(256 + ' '), 0.0);
  EXPECT_EQ(f.dCharValueB(65536 + ' '), 140.0) << "codes are taken modulo 65536";

  EXPECT_EQ(XFont("TS", true).iKind(), XFont::KIND_DEFAULT);
  EXPECT_EQ(XFont("Norm", false).iKind(), XFont::KIND_VECTOR);
  EXPECT_EQ(XFont("Other", 7).iKind(), 7);
}

struct SystemCase {
  const char* pcName;
  int32_t iKind;
};

void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.pcName << " kind " << c.iKind; }

class XFontSystem : public ::testing::TestWithParam<SystemCase> {};

TEST_P(XFontSystem, MetricsInUnitsOfTheAscent) {
  const SystemCase& c = GetParam();
  XFont f(c.pcName, c.iKind);
  EXPECT_STREQ(f.sName().pcStr(), c.pcName) << "the face name asked for is kept";
  EXPECT_TRUE(f.bSystemFont());
  EXPECT_EQ(f.dCapHeight(), 1.0);
  EXPECT_GT(f.dCellHeight(), 1.0);
  EXPECT_LT(f.dCellHeight(), 2.0);
  EXPECT_GT(f.dDescent(), 0.05);
  EXPECT_LT(f.dDescent(), 0.6);
  EXPECT_GE(f.dCellHeight(), 1.0 + f.dDescent() - 0.2) << "the cell holds ascent and descent";
  // Made as wide as high: the average width is near the cell height.
  EXPECT_NEAR(f.dCharWidth(), f.dCellHeight(), 0.1 * f.dCellHeight());
  EXPECT_GT(f.dSpaceWidth(), 0.0);
  EXPECT_LE(f.dSpaceWidth(), f.dCharWidth() * 1.01);
  // Per-character values of system fonts.
  EXPECT_EQ(f.dCharValueA('W'), 0.0);
  EXPECT_EQ(f.dCharValueB('W'), f.dCharWidth());
  EXPECT_EQ(f.dCharValueB(1000), f.dCharWidth());
  EXPECT_EQ(f.iStrokeChar('W'), 1);
}

INSTANTIATE_TEST_SUITE_P(Faces, XFontSystem,
                         ::testing::Values(SystemCase{"Arial", XFont::KIND_TRUETYPE},
                                           SystemCase{"Courier New", XFont::KIND_TRUETYPE},
                                           SystemCase{"Times New Roman", XFont::KIND_SYSTEM},
                                           SystemCase{"No Such Face", XFont::KIND_TRUETYPE}));

// The widths come from the face asked for: in a fixed-pitch face the space
// is as wide as the average character, in a proportional one much narrower.
TEST(XFontSystem, FacesDiffer) {
  const XFont a("Arial", XFont::KIND_TRUETYPE);
  const XFont c("Courier New", XFont::KIND_TRUETYPE);
  EXPECT_NEAR(c.dSpaceWidth(), c.dCharWidth(), 0.02 * c.dCharWidth()) << "fixed pitch";
  EXPECT_LT(a.dSpaceWidth(), 0.75 * a.dCharWidth()) << "proportional";
  EXPECT_GT(c.dSpaceWidth(), 1.2 * a.dSpaceWidth());
}

// ---------------------------------------------------------------- characters

TEST(XFontChars, ValuesOfTheCharacterTable) {
  XFont* p = pMini();
  struct Case {
    uint32_t w4Code;
    double dA, dB;
    bool bHas;
  };
  for (const Case& c : {Case{'A', 1.0, 8.0, true}, Case{'.', 0.5, 3.0, true}, Case{' ', 0.0, 6.0, true},
                        Case{200, -0.25, 8.0, true}, Case{'B', 0.0, 0.0, false}, Case{256 + 'A', 0.0, 0.0, false},
                        Case{65536 + 'A', 1.0, 8.0, false}}) {
    EXPECT_EQ(p->dCharValueA(c.w4Code), c.dA) << c.w4Code;
    EXPECT_EQ(p->dCharValueB(c.w4Code), c.dB) << c.w4Code;
    if (c.w4Code < 256) {
      EXPECT_EQ(p->bHasChar(c.w4Code), c.bHas) << c.w4Code;
    }
  }
  delete p;
}

struct Step {
  char cKind;  // 'm', 'd', '.'
  double dX, dY;
  bool operator==(const Step& r) const { return cKind == r.cKind && dX == r.dX && dY == r.dY; }
};

struct Recorder {
  std::vector<Step> v;
  double dHitX = -1.0;  // a point that counts as a hit
  static int Move(void* p, double x, double y) { return static_cast<Recorder*>(p)->Add('m', x, y); }
  static int Draw(void* p, double x, double y) { return static_cast<Recorder*>(p)->Add('d', x, y); }
  static int Dot(void* p, double x, double y) { return static_cast<Recorder*>(p)->Add('.', x, y); }
  int Add(char c, double x, double y) {
    v.push_back({c, x, y});
    return x == dHitX ? 1 : 0;
  }
};

TEST(XFontChars, StrokesGoToTheCallbacksInOrder) {
  XFont* p = pMini();
  XFont other(*p);
  Recorder rec;
  p->StrokeCallbacksSet(&Recorder::Move, &Recorder::Draw, &Recorder::Dot, &rec);
  bool bHit = false;
  EXPECT_EQ(other.iStrokeChar('A', bHit), 0) << "the callbacks belong to the shared representation";
  EXPECT_FALSE(bHit);
  EXPECT_EQ(rec.v, (std::vector<Step>{{'m', 1, 2}, {'d', 4, 12}, {'d', 7, 2}, {'m', 2.5, 7}, {'d', 5.5, 7}}));
  rec.v.clear();
  EXPECT_EQ(p->iStrokeChar('.'), 0);
  EXPECT_EQ(p->iStrokeChar(' '), 0);
  EXPECT_EQ(p->iStrokeChar('B'), 1);
  EXPECT_EQ(p->iStrokeChar(256 + 'A'), 1);
  EXPECT_EQ(rec.v, (std::vector<Step>{{'.', 1, 2}}));
  // A hit is reported, and stroking goes on.
  rec.v.clear();
  rec.dHitX = 4.0;
  EXPECT_EQ(p->iStrokeChar('A', bHit), 0);
  EXPECT_TRUE(bHit);
  EXPECT_EQ(rec.v.size(), 5u);
  // Missing callbacks skip their steps; removed callbacks get nothing.
  rec.v.clear();
  p->StrokeCallbacksSet(&Recorder::Move, nullptr, nullptr, &rec);
  EXPECT_EQ(p->iStrokeChar('A'), 0);
  EXPECT_EQ(rec.v, (std::vector<Step>{{'m', 1, 2}, {'m', 2.5, 7}}));
  rec.v.clear();
  other.StrokeCallbacksRemove();
  EXPECT_EQ(p->iStrokeChar('A'), 0);
  EXPECT_TRUE(rec.v.empty());
  delete p;
}

TEST(XFontChars, TheSwitchCharacterIsAProcessSetting) {
  EXPECT_EQ(StrokeSwitchChar(), 0);
  StrokeSwitchCharSet('\x7f');
  EXPECT_EQ(StrokeSwitchChar(), '\x7f');
  StrokeSwitchCharSet(0);
}

// ---------------------------------------------------------------- sharing

class XFontSharing : public KalvTest {};

TEST_F(XFontSharing, CopiesShareAndAssignmentRepoints) {
  const int32_t iRepsBefore = XFontRep::ClassObj()->i4Instances();
  XFont* pA = new XFont("Norm", XFont::KIND_VECTOR);
  XFont* pB = new XFont(*pA);
  XFont* pC = new XFont("Norm", XFont::KIND_VECTOR);
  EXPECT_TRUE(*pA == *pB);
  EXPECT_TRUE(pA->IsEqual(pB));
  EXPECT_FALSE(*pA == *pC) << "the same name in another representation";
  EXPECT_TRUE(pA->bRepDiffers(*pC));
  EXPECT_EQ(pA->rRep().w4RefCount(), 2u);
  EXPECT_EQ(XFontRep::ClassObj()->i4Instances(), iRepsBefore + 2);

  *pC = *pB;  // C's own representation goes
  EXPECT_TRUE(*pC == *pA);
  EXPECT_EQ(pA->rRep().w4RefCount(), 3u);
  EXPECT_EQ(XFontRep::ClassObj()->i4Instances(), iRepsBefore + 1);
  *pC = *pC;
  EXPECT_EQ(pA->rRep().w4RefCount(), 3u);

  XObject* pCopy = pA->ShallowCopy();
  EXPECT_EQ(pCopy->pClassOf(), XFont::ClassObj());
  EXPECT_EQ(pA->rRep().w4RefCount(), 4u);
  // A handle copied from the representation itself is a handle.
  XFont fromRep(pA->rRep());
  EXPECT_EQ(fromRep.pClassOf(), XFont::ClassObj());
  EXPECT_FALSE(fromRep.bIsRep());
  EXPECT_EQ(pA->rRep().w4RefCount(), 5u);

  for (XObject* p : {static_cast<XObject*>(pA), static_cast<XObject*>(pB), pCopy}) DeleteIfAllowed(p);
  EXPECT_EQ(fromRep.rRep().w4RefCount(), 2u);
  DeleteIfAllowed(pC);
  EXPECT_EQ(fromRep.rRep().w4RefCount(), 1u);
  EXPECT_EQ(XFontRep::ClassObj()->i4Instances(), iRepsBefore + 1);
}

TEST_F(XFontSharing, UndoRestoresTheRepresentationAndItsCounts) {
  GeoUndoRecorder rec;
  XFont* pA = pMini("A");
  XFont* pB = new XFont("B", XFont::KIND_VECTOR);
  const XFontRep* pRepB = &pB->rRep();
  rec.Mark();
  *pB = *pA;
  EXPECT_STREQ(pB->sName().pcStr(), "A");
  EXPECT_TRUE(rec.bErased(pRepB)) << "B's representation lost its last handle";
  EXPECT_EQ(pA->rRep().w4RefCount(), 2u);
  rec.Restore();
  EXPECT_EQ(&pB->rRep(), pRepB);
  EXPECT_STREQ(pB->sName().pcStr(), "B");
  EXPECT_EQ(pRepB->w4RefCount(), 1u);
  EXPECT_EQ(pA->rRep().w4RefCount(), 1u);
  // Erasing a handle lets its representation go; undo brings both back.
  rec.Mark();
  EXPECT_EQ(pA->Erase(), 0);
  EXPECT_EQ(pA->rRep().w4RefCount(), 0u) << "an erased handle answers the empty font";
  rec.Restore();
  EXPECT_STREQ(pA->sName().pcStr(), "A");
  EXPECT_EQ(pA->rRep().w4RefCount(), 1u);
  EXPECT_TRUE(pA->bHasChar('A'));
  rec.Finish();
  delete pA;
  delete pB;
}

TEST_F(XFontSharing, ImagesCarryTheOwnedContent) {
  XFont* p = pMini();
  XFontRep& r = const_cast<XFontRep&>(p->rRep());
  LogMemHandle h;
  r.SaveImage(h);
  // The name, a character's values and a stroke change in place: only what
  // the image carries can bring them back.
  const_cast<char*>(r.sName().pcStr())[0] = 'X';
  const_cast<XFontRep::CharEntry*>(r.pEntry('A'))->dAdvance = 77.0;
  const_cast<XFontStroke*>(r.pStrokes())[1] = {XFontStroke::DRAW, -5.0, -6.0};
  ASSERT_STREQ(p->sName().pcStr(), "Xini");
  r.RestoreImage(h);
  h.Free();
  XFont* pFresh = pMini();
  ExpectSameFont(*p, *pFresh);
  delete p;
  delete pFresh;
}

// ---------------------------------------------------------------- stored forms

class XFontStored : public KalvTest, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(XFontStored, HandlesSharingARepresentationWriteItOnce) {
  XFont* pMiniFont = pMini();
  XFont* pShared = new XFont(*pMiniFont);
  XFont* pPlain = new XFont("TS", true);
  XFont* pSystem = new XFont("Arial", XFont::KIND_TRUETYPE);
  const std::vector<XObject*> vRead =
      RoundTrip(GetParam(), sPath("fonts.txt"), {pMiniFont, pShared, pPlain, pSystem}, XFont::ClassObj());
  ASSERT_EQ(vRead.size(), 4u);
  std::vector<XFont*> v;
  for (XObject* p : vRead) {
    ASSERT_EQ(p->pClassOf(), XFont::ClassObj());
    v.push_back(static_cast<XFont*>(p));
  }
  EXPECT_TRUE(*v[0] == *v[1]);
  EXPECT_EQ(v[0]->rRep().w4RefCount(), 2u);
  EXPECT_FALSE(*v[0] == *v[2]);
  ExpectSameFont(*v[0], *pMiniFont);
  ExpectSameFont(*v[2], *pPlain);
  ExpectSameFont(*v[3], *pSystem);
  EXPECT_TRUE(v[0]->bHasChar(200));
  for (XFont* p : v) delete p;
  for (XFont* p : {pMiniFont, pShared, pPlain, pSystem}) delete p;
}

INSTANTIATE_TEST_SUITE_P(Forms, XFontStored, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const ::testing::TestParamInfo<StreamForm>& i) {
                           return std::string(pcFormName(i.param));
                         });

class XFontFile : public KalvTest {
 protected:
  // Writes the font as a text object stream (the ".FNT" form).
  std::string FontFileWrite(XFont& rFont, const std::string& sName) {
    const std::string sFile = sPath(sName);
    XAFStream s(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    s.StoreObject(&rFont);
    return sFile;
  }
  static FileName Name(const std::string& s) {
    FileName f;
    f.Set(s.c_str());
    return f;
  }
};

TEST_F(XFontFile, TheTextForm) {
  XFont f("TS", true);
  f.StrokeCallbacksSet(&Recorder::Move, nullptr, nullptr, nullptr);  // not stored
  EXPECT_EQ(kalvtest::FileRead(FontFileWrite(f, "TS.FNT")),
            "OBJ_CLASS 2\nXObject 1\nXFont 1\n0\n"
            "OBJ_CLASS 1\nXFontRep 1\n1\n\"TS\"\n2\n140 140 60 180 140\n0\n");
  XFont* p = pMini();
  const std::string sText = kalvtest::FileRead(FontFileWrite(*p, "MINI.FNT"));
  EXPECT_NE(sText.find("\"Mini\"\n1\n10 8 2 14 6\n1\n4\n32 0 6 0\n46 0.5 3 1\n3 1 2\n65 1 8 5\n1 1 2\n2 4 12\n"),
            std::string::npos)
      << sText;
  EXPECT_NE(sText.find("\n200 -0.25 8 2\n1 0 0\n2 0.001 0.3333333333333333\n"), std::string::npos) << sText;
  delete p;
}

TEST_F(XFontFile, AFontFileIsReadByTheFileConstructor) {
  XFont* pMiniFont = pMini("Mini", XFont::KIND_DEFAULT);
  const std::string sFile = FontFileWrite(*pMiniFont, "MINI.FNT");
  XFont f(Name(sFile), XFont::KIND_VECTOR);
  EXPECT_TRUE(f.bFileRead());
  ExpectSameFont(f, *pMiniFont);
  EXPECT_EQ(f.iKind(), XFont::KIND_DEFAULT) << "the kind stored in the file";
  EXPECT_EQ(f.rRep().w4RefCount(), 1u) << "the handle read from the file let go";
  EXPECT_EQ(rMsgStack().Clear(), 0);
  delete pMiniFont;
}

TEST_F(XFontFile, AMissingFileGivesAStrokeFontOfItsName) {
  XFont f(Name(sPath("GONE.FNT")), XFont::KIND_DEFAULT);
  EXPECT_FALSE(f.bFileRead());
  EXPECT_STREQ(f.sName().pcStr(), "GONE");
  EXPECT_EQ(f.iKind(), XFont::KIND_DEFAULT);
  EXPECT_EQ(f.dCapHeight(), 140.0);
  EXPECT_GT(rMsgStack().Clear(), 0) << "the open failure stays on the message stack";
  // A system kind takes the face of the file's name; no file is read.
  XFont t(Name(sPath("Arial.ttf")), XFont::KIND_TRUETYPE);
  EXPECT_STREQ(t.sName().pcStr(), "Arial");
  EXPECT_EQ(t.dCapHeight(), 1.0);
}

struct DamageCase {
  const char* pcName;
  const char* pcFrom;
  const char* pcTo;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.pcName; }

class XFontDamaged : public XFontFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(XFontDamaged, IsAStreamErrorAndTheFileConstructorFallsBack) {
  const DamageCase& c = GetParam();
  XFont* p = pMini();
  std::string sText = kalvtest::FileRead(FontFileWrite(*p, "MINI.FNT"));
  delete p;
  const size_t w = sText.find(c.pcFrom);
  ASSERT_NE(w, std::string::npos) << sText;
  sText.replace(w, std::strlen(c.pcFrom), c.pcTo);
  const std::string sFile = sPath("BAD.FNT");
  kalvtest::FileWrite(sFile, sText);
  const kalvtest::StackEntry e = kalvtest::ExpectFileError(
      [&] {
        XAFStream s(sFile.c_str(), FStream::FS_READ);
        s.ReadObj(XFont::ClassObj());
      },
      FILE_ERR_READ);
  EXPECT_NE(e.sText.find("object stream"), std::string::npos) << e.sText;
  XFont f(Name(sFile), XFont::KIND_VECTOR);
  EXPECT_FALSE(f.bFileRead());
  EXPECT_STREQ(f.sName().pcStr(), "BAD");
  EXPECT_FALSE(f.bHasChar('A'));
  rMsgStack().Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XFontDamaged,
    ::testing::Values(
        DamageCase{"HandleClaimsToBeARepresentation", "XFont 1\n0\n", "XFont 1\n1\n"},
        DamageCase{"RepresentationClaimsToBeAHandle", "XFontRep 1\n1\n", "XFontRep 1\n0\n"},
        DamageCase{"HandleNamesItself", "OBJ_CLASS 1\nXFontRep 1\n", "OBJ_REF 1\n"},
        DamageCase{"HandleNamesNothing", "OBJ_CLASS 1\nXFontRep 1\n", "OBJ_REF 0\n"},
        DamageCase{"CapHeightZero", "\n10 8 2 14 6\n", "\n0 8 2 14 6\n"},
        DamageCase{"DescentNotANumber", "\n10 8 2 14 6\n", "\n10 8 nan 14 6\n"},
        DamageCase{"TableFlag", "14 6\n1\n4\n", "14 6\n2\n4\n"},
        DamageCase{"TooManyCharacters", "14 6\n1\n4\n", "14 6\n1\n257\n"},
        DamageCase{"MoreCharactersThanTheFileHolds", "14 6\n1\n4\n", "14 6\n1\n200\n"},
        DamageCase{"CodesOutOfOrder", "46 0.5 3 1\n", "20 0.5 3 1\n"},
        DamageCase{"CodeTooLarge", "\n200 -0.25", "\n256 -0.25"},
        DamageCase{"StrokeKind", "\n3 1 2\n", "\n4 1 2\n"},
        DamageCase{"StrokeCountBeyondTheLimit", "65 1 8 5\n", "65 1 8 4000000000\n"},
        DamageCase{"StrokeCountBeyondTheFile", "65 1 8 5\n", "65 1 8 90000\n"}),
    [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.pcName); });

}  // namespace
