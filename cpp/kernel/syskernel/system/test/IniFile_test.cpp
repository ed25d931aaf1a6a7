// Ini files: profile semantics, number conversions, lists, writing, the
// system ini file and the application ini file.
#include "kernel/syskernel/system/IniFile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "platform/os/Process.h"
#include "platform/os/Path.h"
#include "tests/support/TestApplic.h"

namespace {

class IniFileTest : public kalvtest::KalvTest {
 protected:
  void TearDown() override {
    ApplicationIniFileNameSet(nullptr);
    kalvtest::KalvTest::TearDown();
  }
  // Writes the file and returns its program path.
  std::string Ini(const std::string& sName, const std::string& sText) {
    kalvtest::FileWrite(sPath(sName), sText);
    return platform::os::ProgramPathText(sPath(sName));
  }
  static std::vector<std::string> Texts(const std::vector<Strg>& v) {
    std::vector<std::string> vs;
    for (const Strg& s : v) vs.emplace_back(s.pcStr());
    return vs;
  }
};

const char* const kProfile =
    "; comment line\r\n"
    "[Main]\r\n"
    "Name = First  \r\n"
    "NAME=Second\r\n"
    "Quoted=\"  inner  \"\r\n"
    "Single='x'\r\n"
    "Mixed='x\"\r\n"
    ";Hidden=1\r\n"
    "Empty=\r\n"
    "Bare\r\n"
    "Int=-7\r\n"
    "Plus=+7\r\n"
    "[main]\r\n"
    "Later=ignored\r\n"
    "[Second]\r\n"
    "x=1\r\n"
    "y\r\n"
    "  z = 3 \r\n";

TEST_F(IniFileTest, ProfileSemantics) {
  const IniFile ini(Ini("a.ini", kProfile).c_str());
  struct Case {
    const char* pcSection;
    const char* pcKey;
    const char* pcExpected;
  };
  const Case aCases[] = {
      {"Main", "Name", "First"},        // trimmed; the first of two keys wins
      {"MAIN", "name", "First"},        // names compare without case
      {"Main", "Quoted", "  inner  "},  // one pair of quotes goes, the inside stays
      {"Main", "Single", "x"},
      {"Main", "Mixed", "'x\""},        // no matching pair
      {"Main", "Hidden", "dflt"},       // comment
      {";Hidden", "x", "dflt"},
      {"Main", "Empty", ""},
      {"Main", "Bare", "dflt"},         // a line without '=' has no value
      {"Main", "Later", "dflt"},        // only the first section of a name is searched
      {"Main", "Missing", "dflt"},
      {"Missing", "Name", "dflt"},
      {"Second", "z", "3"},
  };
  for (const Case& c : aCases) {
    EXPECT_STREQ(ini.sStringGet(c.pcSection, c.pcKey, "dflt").pcStr(), c.pcExpected)
        << c.pcSection << "/" << c.pcKey;
  }
  EXPECT_STREQ(ini.sStringGetChecked("Main", "Missing").pcStr(), "");
  EXPECT_STREQ(ini.sStringGetChecked("main", "single").pcStr(), "x");
}

TEST_F(IniFileTest, UnreadableFileGivesDefaults) {
  for (const char* pcPath : {"", "missing.ini", "."}) {
    SCOPED_TRACE(pcPath);
    const IniFile ini(pcPath);
    EXPECT_STREQ(ini.sStringGet("Main", "Name", "d").pcStr(), "d");
    EXPECT_EQ(ini.iIntegerGet("Main", "Int", 5), 5);
    EXPECT_EQ(ini.dRealGet("Main", "Int", 2.5), 2.5);
    std::vector<Strg> v{Strg("stale")};
    ini.SectionKeysGet("Main", v);
    EXPECT_TRUE(v.empty());
    v.emplace_back("stale");
    ini.SectionNamesGet(v);
    EXPECT_TRUE(v.empty());
    try {
      ini.sStringGetChecked("Main", "Name");
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& r) {
      EXPECT_STREQ(r.what(), "entry not available");
    }
  }
}

TEST_F(IniFileTest, IntegerValues) {
  const struct {
    const char* pcValue;
    int iExpected;
  } aCases[] = {
      {"-7", -7},          {"+7", 7},          {"0", 0},           {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},        {"2147483648", 99}, {"99999999999", 99},
      {"12abc", 99},       {"1e3", 99},        {"", 99},           {"-", 99},
      {"+-1", 99},         {"1 2", 99},        {"0x10", 99},       {"\"42\"", 42},
  };
  for (const auto& c : aCases) {
    const IniFile ini(Ini("i.ini", std::string("[S]\nk=") + c.pcValue + "\n").c_str());
    EXPECT_EQ(ini.iIntegerGet("S", "k", 99), c.iExpected) << "'" << c.pcValue << "'";
  }
}

TEST_F(IniFileTest, RealValues) {
  const struct {
    const char* pcValue;
    double dExpected;  // NaN: a NaN expected
  } aCases[] = {
      {"1.5", 1.5},         {"-2.5e2", -250.0},   {"+.5", 0.5},        {"3.", 3.0},
      {"1E-2", 0.01},       {"-Infinity", -INFINITY}, {"inf", INFINITY}, {"+INF", INFINITY},
      {"NaN", NAN},         {"nan(0x1 any)", NAN},  {"1e", 7.0},       {"1e+", 7.0},
      {"2-", 7.0},          {"", 7.0},            {"1,5", 7.0},        {"0x1p3", 7.0},
      {"abc", 7.0},         {"infinit", 7.0},     {"nan(", 7.0},       {"--1", 7.0},
  };
  for (const auto& c : aCases) {
    const IniFile ini(Ini("r.ini", std::string("[S]\nk=") + c.pcValue + "\n").c_str());
    const double d = ini.dRealGet("S", "k", 7.0);
    if (std::isnan(c.dExpected)) {
      EXPECT_TRUE(std::isnan(d)) << "'" << c.pcValue << "'";
    } else {
      EXPECT_EQ(d, c.dExpected) << "'" << c.pcValue << "'";
    }
  }
}

TEST_F(IniFileTest, LongValuesAreReadWhole) {
  for (size_t n : {2046u, 2047u, 2048u, 10000u}) {
    const std::string sValue(n, 'v');
    const IniFile ini(Ini("l.ini", "[S]\nk=" + sValue + "\n").c_str());
    EXPECT_EQ(ini.sStringGet("S", "k", "").wLength(), n);
  }
}

TEST_F(IniFileTest, SectionKeysAndNames) {
  const IniFile ini(Ini("k.ini", kProfile).c_str());
  std::vector<Strg> v;
  ini.SectionKeysGet("second", v);
  EXPECT_EQ(Texts(v), (std::vector<std::string>{"x", "y", "z"}));
  ini.SectionKeysGet("Main", v);
  EXPECT_EQ(Texts(v), (std::vector<std::string>{"Name", "NAME", "Quoted", "Single", "Mixed", "Empty", "Bare",
                                                "Int", "Plus"}));
  ini.SectionNamesGet(v);
  EXPECT_EQ(Texts(v), (std::vector<std::string>{"Main", "Second"}));
}

TEST_F(IniFileTest, StringSetWritesAndReportsFailure) {
  IniFile ini;
  ini.FileNameSet(platform::os::ProgramPathText(sPath("new.ini")).c_str());
  ini.StringSet("Program", "DefaultDataDir", "/data");
  ini.StringSet("program", "defaultdatadir", "/other");
  ini.StringSet("Program", "DefaultUserDir", "/home/u");
  EXPECT_EQ(kalvtest::FileRead(sPath("new.ini")), "[Program]\nDefaultDataDir=/other\nDefaultUserDir=/home/u\n");
  EXPECT_STREQ(ini.sStringGet("PROGRAM", "DefaultDataDir", "").pcStr(), "/other");

  for (const char* pcValue : {"line\nbreak", "ok"}) {
    IniFile bad(pcValue[0] == 'o' ? platform::os::ProgramPathText(sPath("no/such/dir.ini")).c_str()
                                  : ini.rFileName().pcStr());
    try {
      bad.StringSet("Program", "Key", pcValue);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& r) {
      EXPECT_STREQ(r.what(), "entry could not be set");
    }
  }
  EXPECT_EQ(kalvtest::FileRead(sPath("new.ini")), "[Program]\nDefaultDataDir=/other\nDefaultUserDir=/home/u\n");
  IniFile empty;
  EXPECT_THROW(empty.StringSet("S", "k", "v"), std::runtime_error);
}

TEST_F(IniFileTest, ApplicationIniFile) {
  // The test program has no extension: its ini file is its name with ".ini".
  ApplicationIniFileNameSet(nullptr);
  const std::string sProgram = platform::os::ProgramPathText(platform::os::ProgramPath());
  ASSERT_NE(ApplicationIniFileName(), nullptr);
  EXPECT_EQ(std::string(ApplicationIniFileName()), sProgram + ".ini");

  ApplicationIniFileNameSet(Ini("app.ini", "[MemoryManager]\nMemory=12\nBad=12abc\nEmpty=\n[Program]\nDir=/x\n").c_str());
  EXPECT_EQ(ApplicationIniIntegerGet("memorymanager", "MEMORY", 0), 12);
  EXPECT_EQ(ApplicationIniIntegerGet("MemoryManager", "Bad", 4), 4);
  EXPECT_EQ(ApplicationIniIntegerGet("MemoryManager", "Empty", 4), 4);
  EXPECT_EQ(ApplicationIniIntegerGet("MemoryManager", "Missing", -4), -4);
  EXPECT_STREQ(ApplicationIniStringGet("Program", "Dir", "d").pcStr(), "/x");
  EXPECT_STREQ(ApplicationIniStringGet("Program", "Missing", "d").pcStr(), "d");

  ApplicationIniFileNameSet(platform::os::ProgramPathText(sPath("none.ini")).c_str());
  EXPECT_EQ(ApplicationIniIntegerGet("MemoryManager", "Memory", 3), 3);
  EXPECT_STREQ(ApplicationIniStringGet("Program", "Dir", "d").pcStr(), "d");
}

TEST_F(IniFileTest, SystemIniFileBesideTheProgram) {
  FileName expected;
  expected.Set("VexelSystem.ini", &Applic::rProgramFile());
  EXPECT_STREQ(VexelSystemFileManager::Instance().rIniFile().rFileName().pcStr(), expected.pcFullPath());
  EXPECT_EQ(&VexelSystemFileManager::Instance(), &VexelSystemFileManager::Instance());
  // Without the file the default comes back.
  if (!std::ifstream(platform::os::SystemPath(expected.pcFullPath()))) {
    EXPECT_STREQ(VexelSystemFileManager::Instance()
                     .sStringGet("Product information", "AppShellKey", "Vexel++ Maschinenbau")
                     .pcStr(),
                 "Vexel++ Maschinenbau");
  }
}

void DeadReferenceCheck() {
  try {
    VexelSystemFileManager::Instance();
  } catch (const std::logic_error& r) {
    std::_Exit(std::string(r.what()) == "Dead Reference Detected" ? 42 : 43);
  }
  std::_Exit(44);
}

using IniFileDeathTest = IniFileTest;

TEST_F(IniFileDeathTest, SystemIniFileAfterItsDestruction) {
  EXPECT_EXIT(
      {
        // Exit functions run in reverse order: the check runs after the
        // manager's destruction.
        std::atexit(&DeadReferenceCheck);
        VexelSystemFileManager::Instance();
        std::exit(0);
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
