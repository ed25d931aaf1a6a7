#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/zaf/ZafGeometryManager.h"
#include "platform/gui/zaf/ZafPersistence.h"
#include "platform/gui/zaf/ZafStorage.h"
#include "platform/gui/zaf/ZafSupport.h"
#include "platform/gui/zaf/ZafWindowManager.h"
#include "platform/gui/zaf/test/ZafTestSupport.h"

namespace {

ZafEventType UFOk(ZafWindowObject*, ZafEventStruct&, ZafEventType) { return 1; }
ZafEventType UFRegistered(ZafWindowObject*, ZafEventStruct&, ZafEventType) { return 2; }

// Two windows and two bitmaps; the second window carries every kind of
// object the toolkit reads.
const char* const kFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<znc storageVersion="1282">
  <directory name="ZafWindow">
    <object class="ZafWindow" name="DLG_FIRST" region="1 1 20 10"/>
    <object class="ZafWindow" name="DLG-SECOND" coord="pixel" region="10 20 300 200"
            text="Weld &amp; seam" modal="1" toolWindow="1" helpContext="weld">
      <object class="ZafBorder"/>
      <object class="ZafTitle"/>
      <object class="ZafSystemButton"/>
      <object class="ZafScrollBar" kind="vertical"/>
      <object class="ZafWindowObject" stringID="PRM_SIZE" numberID="7" region="1 2 18 1"
              text="Size" quickTip="Main size" userFunction="UFOk" userObject="model"/>
      <object class="ZafWindowObject" stringID="BUTTON_OK" coord="pixel" region="100 150 80 24"
              userFunction="UFRegistered" disabled="1"/>
      <object class="ZafWindowObject" stringID="BUTTON_HELP" userFunction="UFMissing"/>
      <object class="ZafGeometryManager" coord="pixel">
        <object class="ZafAttachment" object="BUTTON_OK" edge="right" to="parent" offset="10"/>
        <object class="ZafRelativeConstraint" stringID="HALF" object="BUTTON_HELP" edge="left"
                numerator="50" stretch="1"/>
      </object>
      <object class="ZafWindow" stringID="GROUP" region="1 4 20 5">
        <object class="ZafWindowObject" stringID="INNER" visible="0"/>
      </object>
    </object>
  </directory>
  <directory name="ZafBitmapData">
    <bitmap name="Portrait" file="portrait.png"/>
    <bitmap name="Landscape" file="landscape.png"/>
  </directory>
</znc>
)";

class ZafPersistenceTest : public zaftest::ZafTest {
 protected:
  void SetUp() override {
    ZafTest::SetUp();
    ASSERT_TRUE(storage.OpenText(kFile, "test.znc")) << storage.Error();
  }
  ZafStorage storage;
  ZafObjectPersistence persistence;
};

TEST_F(ZafPersistenceTest, ReadsAWindowByNameWithItsObjects) {
  int model = 0;
  persistence.UserFunctionAdd("UFOk", UFOk);
  persistence.UserObjectAdd("model", &model);
  ZafUserFunctionRegister("UFRegistered", UFRegistered);

  std::unique_ptr<ZafWindow> w(persistence.ReadWindow(storage, "DLG-SECOND"));
  ASSERT_FALSE(persistence.Failed()) << persistence.Error();
  EXPECT_EQ(w->Status() & ZAF_WINDOW_STATUS_READ_ERROR, 0u);
  EXPECT_STREQ(w->StringID(), "DLG-SECOND");
  EXPECT_EQ(w->Region(), ZafRegion(10, 20, 309, 219, ZAF_PIXEL));
  EXPECT_TRUE(w->Modal());
  EXPECT_TRUE(w->ToolWindow());
  EXPECT_STREQ(w->HelpContext(), "weld");
  // The text went to the title, with the entity resolved.
  ASSERT_NE(w->GetObject(ZAF_NUMID_TITLE), nullptr);
  EXPECT_STREQ(w->GetObject(ZAF_NUMID_TITLE)->Text(), "Weld & seam");
  EXPECT_STREQ(w->Text(), "Weld & seam");

  // Support objects in the support list, the rest as children in file order.
  std::vector<std::string> support, children;
  for (ZafElement* e = w->SupportList().First(); e; e = e->Next()) support.push_back(e->pcClassName());
  for (ZafWindowObject* o = w->First(); o; o = static_cast<ZafWindowObject*>(o->Next()))
    children.push_back(o->StringID());
  EXPECT_EQ(support, (std::vector<std::string>{"ZafBorder", "ZafTitle", "ZafSystemButton",
                                               "ZafScrollBar", "ZafGeometryManager"}));
  EXPECT_EQ(children, (std::vector<std::string>{"PRM_SIZE", "BUTTON_OK", "BUTTON_HELP", "GROUP"}));

  ZafWindowObject* size = w->GetObject("PRM_SIZE");
  EXPECT_EQ(size->NumberID(), 7);
  EXPECT_EQ(size->Region(), ZafRegion(1, 2, 18, 2, ZAF_CELL));
  EXPECT_STREQ(size->Text(), "Size");
  EXPECT_STREQ(size->QuickTip(), "Main size");
  EXPECT_EQ(size->UserFunction(), &UFOk);
  EXPECT_EQ(size->UserObject(), &model);
  ZafWindowObject* ok = w->GetObject("BUTTON_OK");
  EXPECT_EQ(ok->UserFunction(), &UFRegistered);  // from the registered functions
  EXPECT_TRUE(ok->Disabled());
  // An unknown function leaves none and is noted, with its line.
  EXPECT_EQ(w->GetObject("BUTTON_HELP")->UserFunction(), nullptr);
  ASSERT_EQ(persistence.Warnings().size(), 1u);
  EXPECT_NE(persistence.Warnings()[0].find("\"UFMissing\" (line 15)"), std::string::npos)
      << persistence.Warnings()[0];

  // A nested window and its own child.
  ZafWindowObject* inner = w->GetObject("INNER");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Parent(), w->GetObject("GROUP"));
  EXPECT_FALSE(inner->Visible());

  // The constraints name the objects read before them.
  ZafGeometryManager* gm = w->GeometryManager();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->Count(), 2);
  auto* attach = dynamic_cast<ZafAttachment*>(gm->First());
  ASSERT_NE(attach, nullptr);
  EXPECT_EQ(attach->Object(), ok);
  EXPECT_EQ(attach->Edge(), ZAF_EDGE_RIGHT);
  EXPECT_EQ(attach->Reference(), nullptr);
  EXPECT_EQ(attach->Offset(), 10);
  auto* half = dynamic_cast<ZafRelativeConstraint*>(gm->Constraint("HALF"));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->Object(), w->GetObject("BUTTON_HELP"));
  EXPECT_EQ(half->Numerator(), 50);
  EXPECT_EQ(half->Denominator(), 100);
  EXPECT_TRUE(half->Stretch());
}

// A window read from a file opens like one built in code: shown by the
// window manager, its children get native windows and its constraints lay
// them out.
TEST_F(ZafPersistenceTest, AReadWindowOpensAndLaysOut) {
  ZafStorage s;
  ASSERT_TRUE(s.OpenText(R"(<znc><directory name="ZafWindow">
    <object class="ZafWindow" name="DLG" coord="pixel" region="100 100 400 300">
      <object class="ZafWindowObject" stringID="LIST" coord="pixel" region="10 10 100 50"/>
      <object class="ZafWindowObject" stringID="OK" coord="pixel" region="0 0 80 24"/>
      <object class="ZafWindowObject" stringID="NAME" coord="pixel" region="10 0 50 10"/>
      <object class="ZafGeometryManager" coord="pixel">
        <object class="ZafAttachment" object="LIST" edge="right" offset="10" stretch="1"/>
        <object class="ZafAttachment" object="LIST" edge="bottom" offset="40" stretch="1"/>
        <object class="ZafAttachment" object="OK" edge="top" to="LIST" opposite="1" offset="8"/>
        <object class="ZafAttachment" object="OK" edge="right" to="parent" offset="10"/>
        <object class="ZafRelativeConstraint" object="NAME" edge="right" numerator="75" stretch="1"/>
      </object>
    </object></directory></znc>)")) << s.Error();
  ZafWindowManager windows{nullptr, manager.get()};
  ZafWindowManager::SetCurrent(&windows);
  ZafWindow* w = persistence.ReadWindow(s, "DLG");
  ASSERT_FALSE(persistence.Failed()) << persistence.Error();
  windows.Add(w);
  ASSERT_NE(w->WindowHandleGet(), nullptr);
  EXPECT_EQ(w->ClientRegion(), ZafRegion(0, 0, 399, 299));
  struct Case {
    const char* id;
    ZafRegionStruct region;
  };
  const Case cases[] = {{"LIST", ZafRegion(10, 10, 389, 259)},
                        {"OK", ZafRegion(310, 267, 389, 290)},
                        {"NAME", ZafRegion(10, 0, 99, 9)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ZafWindowObject* o = w->GetObject(c.id);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->WindowHandleGet(), nullptr);
    EXPECT_EQ(o->Region(), c.region);
  }
  delete windows.Subtract(w);
  ZafWindowManager::SetCurrent(nullptr);
}

TEST_F(ZafPersistenceTest, EnumeratesDirectoriesInFileOrder) {
  EXPECT_EQ(storage.StorageVersion(), 1282);
  EXPECT_EQ(storage.Entries(ZAF_DIRECTORY_WINDOW),
            (std::vector<std::string>{"DLG_FIRST", "DLG-SECOND"}));
  EXPECT_EQ(storage.Entries(ZAF_DIRECTORY_BITMAP),
            (std::vector<std::string>{"Portrait", "Landscape"}));
  EXPECT_TRUE(storage.Entries("ZafMenu").empty());
  ASSERT_TRUE(storage.Exists(ZAF_DIRECTORY_BITMAP, "Portrait"));
  EXPECT_STREQ(storage.Find(ZAF_DIRECTORY_BITMAP, "Portrait")->Attribute("file"), "portrait.png");
  // Names are exact.
  EXPECT_FALSE(storage.Exists(ZAF_DIRECTORY_BITMAP, "portrait"));
  EXPECT_FALSE(storage.Exists(ZAF_DIRECTORY_WINDOW, "Portrait"));
}

TEST_F(ZafPersistenceTest, ProgramClassesReadThroughTheClassTable) {
  ZafStorage s;
  ASSERT_TRUE(s.OpenText(R"(<znc><directory name="ZafWindow">
      <object class="ZafWindow" name="W"><object class="MyField" stringID="F" limit="12"/></object>
    </directory></znc>)"));
  // Unknown until the program enters its class.
  std::unique_ptr<ZafWindow> before(persistence.ReadWindow(s, "W"));
  EXPECT_NE(before->Status() & ZAF_WINDOW_STATUS_READ_ERROR, 0u);
  EXPECT_NE(persistence.Error().find("unknown class \"MyField\" (line 2)"), std::string::npos)
      << persistence.Error();

  persistence.ClassAdd(5000, "MyField",
                       [](ZafObjectPersistence& p, const ZafStorageNode& node, ZafWindow*) -> ZafElement* {
                         auto o = std::make_unique<ZafWindowObject>();
                         int limit = 0;
                         if (!p.ReadObjectRecord(*o, node) || !p.IntAttribute(node, "limit", limit))
                           return nullptr;
                         o->SetText(std::to_string(limit).c_str());
                         return o.release();
                       });
  ASSERT_NE(persistence.ClassFind(5000), nullptr);
  EXPECT_EQ(persistence.ClassFind("MyField")->classID, 5000);
  EXPECT_EQ(persistence.ClassFind(ZafClassId::Window)->className, "ZafWindow");
  std::unique_ptr<ZafWindow> after(persistence.ReadWindow(s, "W"));
  ASSERT_FALSE(persistence.Failed()) << persistence.Error();
  EXPECT_STREQ(after->GetObject("F")->Text(), "12");
}

// Each entry is wrong in one way; each read gives an empty window with
// status 16 and an error that names the fault and its line.
TEST_F(ZafPersistenceTest, AWindowThatCannotBeReadHasStatus16) {
  struct Case {
    const char* name;
    const char* error;
  };
  const std::string bad = R"(<znc><directory name="ZafWindow">
<object class="ZafWindow" name="UNKNOWN_CLASS"><object class="ZafButton"/></object>
<object class="ZafWindow" name="BAD_REGION"><object class="ZafWindowObject" region="1 2 x 4"/></object>
<object class="ZafWindow" name="SHORT_REGION" region="1 2 3"/>
<object class="ZafWindow" name="BAD_FLAG" modal="yes"/>
<object class="ZafWindow" name="BAD_COORD" coord="inch"/>
<object class="ZafWindow" name="LOOSE_REFERENCE"><object class="ZafWindowObject" stringID="A"/>
  <object class="ZafGeometryManager"><object class="ZafAttachment" object="A" edge="left" to="B"/></object></object>
<object class="ZafWindow" name="BAD_EDGE"><object class="ZafWindowObject" stringID="A"/>
  <object class="ZafGeometryManager"><object class="ZafRelativeConstraint" object="A" edge="middle"/></object></object>
<object class="ZafWindowObject" name="NOT_A_WINDOW"/>
<object class="ZafWindow" name="CONSTRAINT_IN_WINDOW"><object class="ZafWindowObject" stringID="X"/><object class="ZafAttachment" object="X" edge="left"/></object>
<object class="ZafWindow" name="NO_CLASS"><object stringID="A"/></object>
<object class="ZafWindow" name="HUGE_REGION" region="2147483647 0 2147483647 1"/>
</directory></znc>)";
  ZafStorage s;
  ASSERT_TRUE(s.OpenText(bad)) << s.Error();
  const Case cases[] = {
      {"UNKNOWN_CLASS", "unknown class \"ZafButton\" (line 2)"},
      {"BAD_REGION", "\"region\" is not \"left top width height\": \"1 2 x 4\" (line 3)"},
      {"SHORT_REGION", "(line 4)"},
      {"BAD_FLAG", "\"modal\" is not 0 or 1: \"yes\" (line 5)"},
      {"BAD_COORD", "(line 6)"},
      {"LOOSE_REFERENCE", "an attachment to \"B\", which is no other child (line 8)"},
      {"BAD_EDGE", "(line 10)"},
      {"NOT_A_WINDOW", "is not a window (line 11)"},
      {"CONSTRAINT_IN_WINDOW", "cannot stand in a window (line 12)"},
      {"NO_CLASS", "an object without a class (line 13)"},
      {"HUGE_REGION", "\"left top width height\": \"2147483647 0 2147483647 1\" (line 14)"},
      {"MISSING", "no window \"MISSING\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ZafWindow> w(persistence.ReadWindow(s, c.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Status(), ZAF_WINDOW_STATUS_READ_ERROR);
    EXPECT_STREQ(w->StringID(), c.name);
    EXPECT_EQ(w->First(), nullptr);
    EXPECT_EQ(w->SupportFirst(), nullptr);
    EXPECT_TRUE(persistence.Failed());
    EXPECT_NE(persistence.Error().find(c.error), std::string::npos) << persistence.Error();
  }
  // A closed storage reads nothing either.
  ZafStorage closed;
  std::unique_ptr<ZafWindow> w(persistence.ReadWindow(closed, "DLG_FIRST"));
  EXPECT_EQ(w->Status(), ZAF_WINDOW_STATUS_READ_ERROR);
  // A good read afterwards clears the failure.
  std::unique_ptr<ZafWindow> good(persistence.ReadWindow(storage, "DLG_FIRST"));
  EXPECT_FALSE(persistence.Failed());
  EXPECT_EQ(good->Status(), 0u);
}

TEST(ZafStorageTest, MalformedFilesAreReportedWithTheirPosition) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* error;
  };
  const Case cases[] = {
      {"unclosed element", "<znc>\n<directory name=\"ZafWindow\">\n<object name=\"A\">\n</directory>\n</znc>", 4, ""},
      {"bad attribute", "<znc>\n\n<directory name=ZafWindow/></znc>", 3, ""},
      {"text after the root", "<znc/>\n<znc/>", 2, ""},
      {"entity definitions",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE znc [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>\n"
       "<znc><directory name=\"ZafWindow\"><object name=\"&b;\"/></directory></znc>",
       2, "document type declarations are not allowed"},
      {"undeclared entity", "<znc>\n<directory name=\"&x;\"/></znc>", 2, ""},
      {"wrong root", "<resources/>", 1, "the root element is not <znc>"},
      {"stray element", "<znc>\n<window name=\"A\"/></znc>", 2, "unexpected element <window>"},
      {"entry without name", "<znc><directory name=\"ZafWindow\">\n\n<object/></directory></znc>", 3,
       "an entry without a name"},
      {"entry twice",
       "<znc><directory name=\"ZafWindow\">\n<object name=\"A\"/>\n<object name=\"A\"/></directory></znc>",
       3, "entry \"A\" given twice"},
      {"bad version", "<znc storageVersion=\"12a\"/>", 1, "bad storageVersion"},
      {"empty", "", 1, "Premature end of document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZafStorage s;
    EXPECT_FALSE(s.OpenText(c.text, "bad.znc"));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.ErrorLine(), c.line) << s.Error();
    EXPECT_NE(s.Error().find(c.error), std::string::npos) << s.Error();
    EXPECT_EQ(s.Error().rfind("bad.znc: ", 0), 0u) << s.Error();
    EXPECT_NE(s.Error().find("(line " + std::to_string(c.line) + ", column "), std::string::npos)
        << s.Error();
    EXPECT_GE(s.ErrorColumn(), 1);
    EXPECT_TRUE(s.Entries(ZAF_DIRECTORY_WINDOW).empty());
  }
  // Too deep a nesting is refused before it costs anything.
  std::string deep = "<znc><directory name=\"ZafWindow\"><object name=\"A\">";
  for (int i = 0; i < 200; ++i) deep += "<object>";
  ZafStorage s;
  EXPECT_FALSE(s.OpenText(deep));
  EXPECT_NE(s.Error().find("nested too deeply"), std::string::npos) << s.Error();
}

TEST(ZafStorageTest, OpensFilesFromDisk) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string good = dir.filePath("DLGATT.znc").toStdString();
  const std::string bad = dir.filePath("BROKEN.znc").toStdString();
  {
    QFile f(QString::fromStdString(good));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kFile);
    QFile g(QString::fromStdString(bad));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("<znc>\n<directory name=\"ZafWindow\">\n</znc>\n");
  }
  ZafStorage s(good.c_str());
  ASSERT_TRUE(s.IsOpen()) << s.Error();
  EXPECT_EQ(s.Path(), good);
  EXPECT_EQ(s.Entries(ZAF_DIRECTORY_WINDOW).size(), 2u);

  EXPECT_FALSE(s.Open(bad.c_str()));
  EXPECT_EQ(s.ErrorLine(), 3);
  EXPECT_EQ(s.Error().rfind(bad + ": ", 0), 0u) << s.Error();
  // A failed open leaves nothing of the file read before.
  EXPECT_TRUE(s.Entries(ZAF_DIRECTORY_WINDOW).empty());

  EXPECT_FALSE(s.Open(dir.filePath("MISSING.znc").toStdString().c_str()));
  EXPECT_EQ(s.ErrorLine(), 0);
  EXPECT_NE(s.Error().find("cannot open the file"), std::string::npos);
}

}  // namespace
