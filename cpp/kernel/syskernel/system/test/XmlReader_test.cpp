#include "kernel/syskernel/system/XmlReader.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "tests/support/TestApplic.h"

using namespace kalvtest;

namespace {

// Records the events as lines.
class RecordingParser : public XMLSaxParser {
 public:
  explicit RecordingParser(bool bValidate = false, bool bReplaceEntities = true)
      : XMLSaxParser(bValidate, bReplaceEntities) {}

  void StartDocument() override { vEvents.push_back("start-document"); }
  void EndDocument() override { vEvents.push_back("end-document"); }
  void StartElement(const char* pcName, const char** ppcAttributes) override {
    std::string s = std::string("<") + pcName;
    for (const char** pp = ppcAttributes; pp && pp[0]; pp += 2) s += std::string(" ") + pp[0] + "=" + pp[1];
    vEvents.push_back(s + ">");
    if (fnOnStart) fnOnStart(pcName);
  }
  void EndElement(const char* pcName) override { vEvents.push_back(std::string("</") + pcName + ">"); }
  // Consecutive character events are joined into one.
  void Characters(const char* pcText, int iLength) override {
    const std::string s(pcText, static_cast<size_t>(iLength));
    sText += s;
    if (!vEvents.empty() && vEvents.back().rfind("text:", 0) == 0) {
      vEvents.back() += s;
    } else {
      vEvents.push_back("text:" + s);
    }
  }
  void Comment(const char* pcText) override { vEvents.push_back(std::string("comment:") + pcText); }
  void CDataBlock(const char* pcText, int iLength) override {
    vEvents.push_back("cdata:" + std::string(pcText, static_cast<size_t>(iLength)));
  }
  _xmlEntity* GetEntity(const char* pcName) override {
    vEntityLookups.push_back(pcName);
    return XMLSaxParser::GetEntity(pcName);
  }

  std::string sAllLogs() const {
    return rWarnings() + rErrors() + rFatalErrors() + rValidityErrors() + rValidityWarnings();
  }

  std::vector<std::string> vEvents;
  std::vector<std::string> vEntityLookups;
  std::string sText;
  std::function<void(const char*)> fnOnStart;
};

class XmlReaderTest : public KalvTest {};

TEST_F(XmlReaderTest, EventsOfASmallDocument) {
  RecordingParser parser;
  parser.ParseString("<?xml version=\"1.0\"?>\n<r a=\"1\" b=\"x&amp;y\"> <e/><!--note--><![CDATA[<raw>]]>t\xC3\xA9</r>");
  const std::vector<std::string> vExpected = {
      "start-document", "<r a=1 b=x&y>", "text: ", "<e>", "</e>", "comment:note", "cdata:<raw>",
      "text:t\xC3\xA9",  "</r>",          "end-document",
  };
  EXPECT_EQ(parser.vEvents, vExpected);
  EXPECT_EQ(parser.sAllLogs(), "");
}

TEST_F(XmlReaderTest, MalformedXmlIsLoggedAndTheObjectCanParseAgain) {
  RecordingParser parser;
  parser.ParseString("<r><a></b></r>");
  EXPECT_NE(parser.rErrors() + parser.rFatalErrors(), "");
  EXPECT_NE(parser.rErrors().find("mismatch"), std::string::npos) << parser.rErrors();
  EXPECT_EQ(parser.rErrors().back(), '\n');

  parser.vEvents.clear();
  parser.ParseString("<ok/>");
  EXPECT_EQ(parser.sAllLogs(), "");  // emptied when the parse starts
  EXPECT_EQ(parser.vEvents, (std::vector<std::string>{"start-document", "<ok>", "</ok>", "end-document"}));
}

TEST_F(XmlReaderTest, FilesAreParsedAndAMissingFileChangesNothing) {
  FileWrite(sPath("doc.xml"), "<r><x>1</x></r>");
  RecordingParser parser;
  parser.ParseFile(sPath("doc.xml").c_str());
  EXPECT_EQ(parser.sText, "1");

  parser.ParseString("<broken>");
  const std::string sErrors = parser.rErrors();
  ASSERT_NE(sErrors, "");
  parser.vEvents.clear();
  parser.ParseFile(sPath("missing.xml").c_str());
  EXPECT_TRUE(parser.vEvents.empty());
  EXPECT_EQ(parser.rErrors(), sErrors);
}

TEST_F(XmlReaderTest, InternalEntitiesResolveAlsoInLaterDocuments) {
  RecordingParser parser;
  parser.ParseString("<!DOCTYPE r [<!ENTITY who \"World\">]><r>Hello &who;</r>");
  EXPECT_EQ(parser.sText, "Hello World");
  ASSERT_FALSE(parser.vEntityLookups.empty());
  EXPECT_EQ(parser.vEntityLookups[0], "who");
  EXPECT_EQ(parser.sAllLogs(), "");

  parser.sText.clear();
  parser.ParseString("<r>again &who;</r>");
  EXPECT_EQ(parser.sText, "again World");
  EXPECT_EQ(parser.sAllLogs(), "");
}

TEST_F(XmlReaderTest, ExternalEntitiesAndDtdsAreNeverLoaded) {
  FileWrite(sPath("secret.txt"), "SECRET");
  FileWrite(sPath("ext.dtd"), "<!ENTITY fromdtd \"SECRET\">");

  // A local listener: a fetch over the network would connect to it.
  const int iListen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(iListen, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(iListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(iListen, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(iListen, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string sUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";

  const std::string aDocs[] = {
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + sPath("secret.txt") + "\">]><r>&x;</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"secret.txt\">]><r>&x;</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + sUrl + "\">]><r>&x;</r>",
      "<!DOCTYPE r SYSTEM \"" + sPath("ext.dtd") + "\"><r>&fromdtd;</r>",
      "<!DOCTYPE r SYSTEM \"" + sUrl + "\"><r/>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + sPath("ext.dtd") + "\"> %p;]><r>&fromdtd;</r>",
  };
  FileWrite(sPath("doc.xml"), aDocs[1]);
  for (bool bValidate : {false, true}) {
    for (const std::string& sDoc : aDocs) {
      RecordingParser parser(bValidate, true);
      parser.ParseString(sDoc.c_str());
      EXPECT_EQ(parser.sText.find("SECRET"), std::string::npos) << sDoc;
    }
    RecordingParser parser(bValidate, true);
    parser.ParseFile(sPath("doc.xml").c_str());
    EXPECT_EQ(parser.sText.find("SECRET"), std::string::npos);
  }
  EXPECT_LT(::accept(iListen, nullptr, nullptr), 0);  // nobody connected
  ::close(iListen);
}

TEST_F(XmlReaderTest, EntityExpansionIsLimited) {
  std::string sDoc = "<!DOCTYPE r [<!ENTITY e0 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">";
  for (int i = 1; i <= 12; ++i) {
    sDoc += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) sDoc += "&e" + std::to_string(i - 1) + ";";
    sDoc += "\">";
  }
  sDoc += "]><r>&e12;</r>";
  RecordingParser parser;
  parser.ParseString(sDoc.c_str());
  EXPECT_LT(parser.sText.size(), 100u * 1000 * 1000);
  EXPECT_NE(parser.rErrors() + parser.rFatalErrors(), "");
}

TEST_F(XmlReaderTest, AnExceptionOfAnEventStopsTheParseAndLeavesIt) {
  RecordingParser parser;
  parser.fnOnStart = [](const char* pcName) {
    if (std::string(pcName) == "bad") throw std::runtime_error("stop here");
  };
  try {
    parser.ParseString("<r><bad/><after/></r>");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "stop here");
  }
  EXPECT_EQ(std::find(parser.vEvents.begin(), parser.vEvents.end(), "<after>"), parser.vEvents.end());

  // Idle again: another parse runs.
  parser.fnOnStart = nullptr;
  parser.sText.clear();
  parser.ParseString("<r>fine</r>");
  EXPECT_EQ(parser.sText, "fine");
}

TEST_F(XmlReaderTest, AParseStartedFromAnEventIsIgnored) {
  RecordingParser parser;
  parser.fnOnStart = [&](const char*) { parser.ParseString("<inner/>"); };
  parser.ParseString("<outer/>");
  EXPECT_EQ(parser.vEvents, (std::vector<std::string>{"start-document", "<outer>", "</outer>", "end-document"}));
}

TEST_F(XmlReaderTest, EntityFileRecords) {
  FileWrite(sPath("entities.txt"),
            "# comment line\r\n"
            "Euro sign\r\n"
            "euro\r\n"
            "8364\r\n"
            "\n"
            "high surrogate\nsurr\n55357\n"
            "not a number\nbad\nabc\n"
            "second euro\neuro\n  +8365 tail\n"
            "wraps\nbig\n65601\n"
            "incomplete\nrest\n");
  DefaultEntityMap map;
  ASSERT_TRUE(DefaultEntityTableLoad(map, sPath("entities.txt").c_str()));
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map["euro"].w2Code, 8365);  // a later record replaces an earlier one
  EXPECT_EQ(map["euro"].sDescription, "second euro");
  EXPECT_EQ(map["surr"].w2Code, 55357);
  EXPECT_EQ(map["bad"].w2Code, 0);
  EXPECT_EQ(map["big"].w2Code, 65);  // low 16 bits
  EXPECT_EQ(map.count("rest"), 0u);

  DefaultEntityMap none;
  EXPECT_FALSE(DefaultEntityTableLoad(none, sPath("missing.txt").c_str()));
}

TEST_F(XmlReaderTest, BuiltInListHoldsTheHtmlEntities) {
  DefaultEntityMap map;
  DefaultEntityTableFill(map);
  EXPECT_EQ(map.size(), 216u);
  const std::pair<const char*, int> aCodes[] = {
      {"quot", 34},   {"amp", 38},     {"lt", 60},       {"gt", 62},      {"nbsp", 160},  {"yuml", 255},
      {"Alpha", 913}, {"sigmaf", 962}, {"thetasym", 977}, {"image", 8465}, {"crarr", 8629}, {"sdot", 8901},
      {"loz", 9674},  {"diams", 9830}, {"euro", 8364},   {"szlig", 223},
  };
  for (const auto& [pcName, iCode] : aCodes) EXPECT_EQ(map[pcName].w2Code, iCode) << pcName;
  for (const char* pcLeftOut : {"OElig", "fnof", "mdash", "hellip", "Prime", "lang", "rang", "Dagger", "apos"}) {
    EXPECT_EQ(map.count(pcLeftOut), 0u) << pcLeftOut;
  }
  for (const auto& [sName, entity] : map) EXPECT_FALSE(entity.sDescription.empty()) << sName;
}

// The table is built once per process: each case runs in a fresh process.
TEST_F(XmlReaderTest, DefaultEntityCodeFromTheProgramDirectory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FileWrite(sPath("XMLDefaultEntities.txt"), "# entities\nEuro sign\neuro\n8364\nsmile\nhs\n55357\n");
  const std::string sProgram = sPath("kalvantor");
  EXPECT_EXIT(
      {
        Applic::rProgramFile().Set(sProgram.c_str());
        const bool bOk = DefaultEntityCode("euro") == 8364 && DefaultEntityCode("amp") == 0 &&
                         DefaultEntityCode("hs") == 0 && DefaultEntityCode(nullptr) == 0;
        std::_Exit(bOk ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string sEmptyDir = sPath("empty/kalvantor");
  EXPECT_EXIT(
      {
        Applic::rProgramFile().Set(sEmptyDir.c_str());
        const bool bOk = DefaultEntityCode("euro") == 8364 && DefaultEntityCode("mdash") == 0 &&
                         DefaultEntityCode("amp") == 38;
        std::_Exit(bOk ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "not found. Using default values");
}

}  // namespace
