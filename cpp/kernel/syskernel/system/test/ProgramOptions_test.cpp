// Program options: the three forms, the help, configuration files, the
// token scanner, program start and significant-digit formatting.
#include "kernel/syskernel/system/ProgramOptions.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "platform/os/Path.h"
#include "tests/support/TestApplic.h"

namespace po = boost::program_options;
using kalvtest::ShownMessage;

namespace {

void ArgsSet(const std::vector<std::string>& v) {
  std::vector<const char*> vpc;
  for (const std::string& s : v) vpc.push_back(s.c_str());
  vpc.push_back(nullptr);
  delete ApplicArgsExchange(new Applic::Args(static_cast<int>(v.size()), vpc.data()));
}

class ProgramOptionsTest : public kalvtest::KalvTest {
 protected:
  void TearDown() override {
    delete ApplicArgsExchange(nullptr);
    kalvtest::KalvTest::TearDown();
  }
  // The options of a typical caller.
  static void OptionsAdd(ProgramOptions& r) {
    r.configOptions.add_options()("Name", po::value<std::string>()->default_value("none"), "a name")(
        "count", po::value<int>()->default_value(1), "a count")("flag", po::value<bool>()->default_value(false),
                                                                "a switch")("group.width", po::value<int>(), "");
    r.hiddenOptions.add_options()("secret", po::value<int>(), "never shown");
  }
  std::vector<std::string> Messages() const { return rTestApplic().Texts(ShownMessage::MESSAGE); }
  static kalvtest::TestApplic& rTestApplic() { return kalvtest::rTestApplic(); }
};

// ---------------------------------------------------------------------------
// CmdLineScanner

TEST(CmdLineScannerTest, Tokens) {
  const struct {
    const char* pcText;
    std::vector<std::string> vTokens;
  } aCases[] = {
      {"a 'b c' <d e>f", {"a", "b c", "d e", "f"}},
      {"\"a b\"c", {"a b", "c"}},
      {"  x\t\ny  ", {"x", "y"}},
      {"x\"y z", {"x\"y", "z"}},       // a quote inside a token is an ordinary character
      {"'open quote", {"open quote"}}, // runs to the end
      {"\"\" ''", {"", ""}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : aCases) {
    CmdLineScanner scanner(c.pcText);
    std::vector<std::string> v;
    for (int i = 0; i < scanner.nArgs(); ++i) v.emplace_back(scanner.pcArg(i));
    EXPECT_EQ(v, c.vTokens) << c.pcText;
    EXPECT_EQ(scanner.pcArg(scanner.nArgs()), nullptr);
    EXPECT_EQ(scanner.pcArg(-1), nullptr);
  }
  CmdLineScanner none(nullptr);
  EXPECT_EQ(none.nArgs(), 0);
  EXPECT_EQ(none.pcArg(0), nullptr);
}

TEST(FormatSignificantTest, Digits) {
  const struct {
    double d;
    int iDigits;
    const char* pcExpected;
  } aCases[] = {
      {123.456, 4, "123.46"}, {0.5, 4, "0.5"},     {0.000123, 4, "0.0001"}, {1000000, 4, "1000000"},
      {0, 4, "0"},            {-2.25, 2, "-2.25"}, {2.5, 0, "2"},           {99.96, 0, "100"},
      {10.0, 3, "10"},        {1.0 / 3, 3, "0.333"},
  };
  for (const auto& c : aCases) EXPECT_EQ(FormatSignificant(c.d, c.iDigits), c.pcExpected) << c.d;
}

// ---------------------------------------------------------------------------
// Forms B and C

TEST_F(ProgramOptionsTest, CommandTextValues) {
  kalvtest::FileWrite(sPath("cmd.cfg"), "# settings\ncount = 7  # seven\nflag=yes\nName = from file\n\n[group]\nwidth=3\n");
  ProgramOptions options("convertDocument -Name \"two words\" --secret 5", "cmd.cfg", "Caption", 80);
  OptionsAdd(options);
  EXPECT_EQ(options.args, (std::vector<std::string>{"-Name", "two words", "--secret", "5"}));
  EXPECT_EQ(options.style, 0);
  EXPECT_EQ(options.configFileName, "cmd.cfg");
  EXPECT_FALSE(options.Parse());  // the library's default style knows no long option with one dash

  ProgramOptions good("convertDocument --Name \"two words\" --secret 5", "cmd.cfg", "Caption", 80);
  OptionsAdd(good);
  ASSERT_TRUE(good.Parse());
  EXPECT_EQ(good.variables["Name"].as<std::string>(), "two words");  // the command line wins
  EXPECT_EQ(good.variables["count"].as<int>(), 7);
  EXPECT_TRUE(good.variables["flag"].as<bool>());
  EXPECT_EQ(good.variables["group.width"].as<int>(), 3);
  EXPECT_EQ(good.variables["secret"].as<int>(), 5);
  // A second Parse changes nothing.
  EXPECT_FALSE(good.Parse());
  EXPECT_EQ(good.variables["count"].as<int>(), 7);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ProgramOptionsTest, FailuresReportNothing) {
  const struct {
    const char* pcCommand;
    const char* pcFile;  // content of the configuration file, null: none
  } aCases[] = {
      {"cmd --unknown 1", nullptr},
      {"cmd --count x", nullptr},
      {"cmd --count", nullptr},
      {"cmd positional", nullptr},
      {"cmd", "count = 7\nnot a setting\n"},
      {"cmd", "unknown = 1\n"},  // forms B and C know no unknown names
      {"cmd", "flag = perhaps\n"},
  };
  for (const auto& c : aCases) {
    SCOPED_TRACE(c.pcCommand);
    std::filesystem::remove(sPath("f.cfg"));
    if (c.pcFile) kalvtest::FileWrite(sPath("f.cfg"), c.pcFile);
    ProgramOptions options(c.pcCommand, "f.cfg", "Caption", 80);
    OptionsAdd(options);
    EXPECT_FALSE(options.Parse());
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ProgramOptionsTest, HelpIsShownAndParseFails) {
  for (const char* pcCommand : {"cmd -h", "cmd --count 2 -?", "cmd --help"}) {
    SCOPED_TRACE(pcCommand);
    rApp().vShown.clear();
    ProgramOptions options(pcCommand, "", "Caption of #s# with #i#", 80);
    OptionsAdd(options);
    options.configOptions.add_options()("hash", "uses # and #s# freely");
    EXPECT_FALSE(options.Parse());
    ASSERT_EQ(rApp().vShown.size(), 1u);
    const ShownMessage& r = rApp().vShown[0];
    EXPECT_EQ(r.eKind, ShownMessage::MESSAGE);
    EXPECT_EQ(r.iOption, 4);
    EXPECT_EQ(r.iFlag, 0);
    // The text is shown as written: '#' is no placeholder.
    EXPECT_NE(r.sText.find("Caption of #s# with #i#:"), std::string::npos) << r.sText;
    EXPECT_NE(r.sText.find("uses # and #s# freely"), std::string::npos);
    EXPECT_NE(r.sText.find("-h [ --help ]"), std::string::npos);
    EXPECT_NE(r.sText.find("-? [ --help ]"), std::string::npos);
    EXPECT_NE(r.sText.find("-c [ --config-file ]"), std::string::npos);
    EXPECT_NE(r.sText.find(MsgConfigOptions.pcMsg()), std::string::npos);
    EXPECT_EQ(r.sText.find("secret"), std::string::npos);  // hidden
  }
}

TEST_F(ProgramOptionsTest, FormCHasNoConfigurationFile) {
  ProgramOptions options("cmd -?", "Caption", 110);
  OptionsAdd(options);
  EXPECT_FALSE(options.Parse());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find(MsgCmdLineOptions.pcMsg()), std::string::npos);
  EXPECT_EQ(Messages()[0].find(MsgConfigOptions.pcMsg()), std::string::npos);
  EXPECT_EQ(Messages()[0].find("config-file"), std::string::npos);

  // Options of the configuration group are accepted nowhere; hidden ones are.
  ProgramOptions count("cmd --count 2", "Caption", 80);
  OptionsAdd(count);
  EXPECT_FALSE(count.Parse());
  ProgramOptions secret("cmd --secret 2", "Caption", 80);
  OptionsAdd(secret);
  ASSERT_TRUE(secret.Parse());
  EXPECT_EQ(secret.variables["secret"].as<int>(), 2);
}

TEST_F(ProgramOptionsTest, ConfigurationFileSearch) {
  std::filesystem::create_directories(sPath("home"));
  const std::string sHome = platform::os::ProgramPathText(sPath("home")) + "/";
  Applic::rDirHome().Set(sHome.c_str(), nullptr, true);

  // Neither here nor at home nor beside the program: no file.
  ProgramOptions none("cmd", "kalv-options-test.cfg", "C", 80);
  EXPECT_EQ(none.configFileName, "");
  ProgramOptions empty("cmd", "", "C", 80);
  EXPECT_EQ(empty.configFileName, "");

  // At home.
  kalvtest::FileWrite(sPath("home/kalv-options-test.cfg"), "count=3\n");
  ProgramOptions home("cmd", "kalv-options-test.cfg", "C", 80);
  EXPECT_EQ(home.configFileName, sHome + "kalv-options-test.cfg");
  OptionsAdd(home);
  ASSERT_TRUE(home.Parse());
  EXPECT_EQ(home.variables["count"].as<int>(), 3);
  EXPECT_EQ(home.variables["config-file"].as<std::string>(), home.configFileName);

  // The name itself comes first.
  kalvtest::FileWrite(sPath("kalv-options-test.cfg"), "count=4\n");
  ProgramOptions here("cmd", "kalv-options-test.cfg", "C", 80);
  EXPECT_EQ(here.configFileName, "kalv-options-test.cfg");

  // A file named on the command line replaces it; a missing one is no error.
  kalvtest::FileWrite(sPath("other.cfg"), "count=5\n");
  ProgramOptions other("cmd -c other.cfg", "kalv-options-test.cfg", "C", 80);
  OptionsAdd(other);
  ASSERT_TRUE(other.Parse());
  EXPECT_EQ(other.variables["count"].as<int>(), 5);
  ProgramOptions missing("cmd --config-file missing.cfg", "kalv-options-test.cfg", "C", 80);
  OptionsAdd(missing);
  ASSERT_TRUE(missing.Parse());
  EXPECT_EQ(missing.variables["count"].as<int>(), 1);  // the default
}

// ---------------------------------------------------------------------------
// Form A

TEST_F(ProgramOptionsTest, ProgramArgumentsBySelection) {
  ArgsSet({"prog", "file.mod", "-Name", "two words", "-other", "x", "-count:ignored=9", "7", "-flag", "-X",
           "--", "-Name", "late"});
  ProgramOptions options({"Name", "count", "flag"}, "", "C", 80);
  EXPECT_EQ(options.style, 5111);
  EXPECT_EQ(options.args, (std::vector<std::string>{"-Name", "two words", "-count", "7", "-flag"}));
  // The global list is left as it is.
  EXPECT_EQ(Applic::pArgs()->iCount(), 13);

  ProgramOptions parse({"Name", "count"}, "", "C", 80);
  OptionsAdd(parse);
  ASSERT_TRUE(parse.Parse());
  EXPECT_EQ(parse.variables["Name"].as<std::string>(), "two words");
  EXPECT_EQ(parse.variables["count"].as<int>(), 7);
}

TEST_F(ProgramOptionsTest, ProgramArgumentsEdgeCases) {
  // Nothing selected: an empty command line; the values come from the file.
  kalvtest::FileWrite(sPath("a.cfg"), "count=8\nunknown.name=1\n");  // form A allows unknown names
  ArgsSet({"prog", "-other", "file"});
  ProgramOptions fromFile(std::vector<std::string>{"count"}, "a.cfg", "C", 80);
  EXPECT_TRUE(fromFile.args.empty());
  OptionsAdd(fromFile);
  ASSERT_TRUE(fromFile.Parse());
  EXPECT_EQ(fromFile.variables["count"].as<int>(), 8);

  // An option with '+' reaches the parser as a positional token.
  ArgsSet({"prog", "+count", "3"});
  ProgramOptions plus(std::vector<std::string>{"count"}, "", "C", 80);
  EXPECT_EQ(plus.args, (std::vector<std::string>{"+count", "3"}));
  OptionsAdd(plus);
  EXPECT_FALSE(plus.Parse());

  // The help switches count only when the caller selects them.
  ArgsSet({"prog", "-?"});
  ProgramOptions quiet(std::vector<std::string>{"count"}, "", "C", 80);
  OptionsAdd(quiet);
  EXPECT_TRUE(quiet.Parse());
  ProgramOptions help({"h", "?"}, "", "C", 80);
  OptionsAdd(help);
  EXPECT_FALSE(help.Parse());
  EXPECT_EQ(Messages().size(), 1u);

  // Without a global list there is nothing to select.
  delete ApplicArgsExchange(nullptr);
  ProgramOptions noList(std::vector<std::string>{"count"}, "", "C", 80);
  EXPECT_TRUE(noList.args.empty());
}

// ---------------------------------------------------------------------------

TEST_F(ProgramOptionsTest, StartProgramWithOneArgument) {
  const std::string sFile = sPath("started file; $(x)");
  EXPECT_EQ(StartProgram("touch", platform::os::ProgramPathText(sFile).c_str()), 0);
  bool bExists = false;
  for (int i = 0; i < 500 && !bExists; ++i) {
    bExists = std::filesystem::exists(sFile);
    if (!bExists) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(bExists);
  EXPECT_EQ(StartProgram("kalvantor-no-such-program", "x"), 1);
  EXPECT_EQ(StartProgram(nullptr, "x"), 1);
}

}  // namespace
