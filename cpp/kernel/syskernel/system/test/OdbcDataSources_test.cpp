// Tests of the ODBC data sources. Every test runs in its own ODBC
// configuration (ODBCSYSINI and ODBCINI point into the test's directory, set
// by the KalvTest fixture) that declares the SQLite driver under the name of
// the built-in ".db3" file type; the user's own configuration is never touched.
#include "kernel/syskernel/system/OdbcDataSources.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "tests/support/TestApplic.h"

namespace {

class OdbcTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    ASSERT_EQ(std::string(std::getenv("ODBCINI")), sPath("odbc/odbc.ini"));
    kalvtest::FileWrite(sPath("odbc/odbcinst.ini"),
                        "[SQLite3 ODBC Driver]\nDescription=SQLite3\nDriver=libsqlite3odbc.so\n");
    _programFile = Applic::rProgramFile();
    std::filesystem::create_directories(sPath("prog"));
    std::filesystem::create_directories(sPath("Database"));
    Applic::rProgramFile().Set((sPath("prog") + "/kalvantor").c_str());
  }
  void TearDown() override {
    Applic::rProgramFile() = _programFile;
    KalvTest::TearDown();
  }
  void Settings(const std::string& sText) { kalvtest::FileWrite(sPath("ODBCDataSources.ini"), sText); }
  std::string sUserOdbcIni() const { return kalvtest::FileRead(sPath("odbc/odbc.ini")); }
  std::vector<std::string> Errors() { return rApp().Texts(kalvtest::ShownMessage::ERROR); }
  // An empty database file (the SQLite driver opens it as a new database).
  void Database(const std::string& sRelative) {
    std::filesystem::create_directories(std::filesystem::path(sPath(sRelative)).parent_path());
    kalvtest::FileWrite(sPath(sRelative), "");
  }

 private:
  FileName _programFile;
};

TEST_F(OdbcTest, PlaceholderReplacement) {
  const ODBCDataSources::Variables v = {
      {"A", "alpha"}, {"B", "${A}-${A}"}, {"SELF", "x${SELF}"}, {"X}Y", "odd"}, {"DIR_HOME", "/home/u/"}};
  struct Case {
    const char* pcIn;
    const char* pcOut;
  } aCases[] = {
      {"${A}", "alpha"},
      {"<${B}>", "<alpha-alpha>"},  // placeholders in values are replaced too
      {"${DIR_HOME}parts.mdb", "/home/u/parts.mdb"},
      {"$A ${ ${unknown}", "$A ${ ${unknown}"},
      {"${X}Y}", "odd"},  // a later '}' gives a known name
      {"${a}", "${a}"},   // names are case-sensitive
      {"cost $5", "cost $5"},
      {"${A", "${A"},
  };
  for (const Case& r : aCases) EXPECT_STREQ(ODBCDataSources::sReplacePlaceholders(r.pcIn, v).pcStr(), r.pcOut) << r.pcIn;
  // A value that holds its own placeholder ends after a bounded number of
  // replacements.
  const Strg sSelf = ODBCDataSources::sReplacePlaceholders("${SELF}", v);
  EXPECT_GT(sSelf.wLength(), 10u);
  EXPECT_LT(sSelf.wLength(), 200u);
}

TEST_F(OdbcTest, PrivateDsnIsRegisteredConnectedAndRemoved) {
  Database("Database/parts.db3");
  ODBCDataSources manager;
  manager.Init();
  ASSERT_EQ(manager.rFileTypes().size(), 2u);  // no settings file: the built-in types

  ODBCDataSource* p = manager.pAcquire("parts.db3", "parts");
  ASSERT_NE(p, nullptr) << (Errors().empty() ? "" : Errors()[0]);
  EXPECT_STREQ(p->pcDsn(), "parts_Intern");
  EXPECT_STREQ(p->pcName(), "parts");
  auto* pImpl = static_cast<ODBCDataSourceImpl*>(p);
  EXPECT_EQ(pImpl->iOwnDsn, 1);
  EXPECT_STREQ(pImpl->sDbFile.pcStr(), (sPath("Database") + "/parts.db3").c_str());
  EXPECT_STREQ(pImpl->sDbFileAsked.pcStr(), "parts.db3");
  EXPECT_STREQ(pImpl->sDriver.pcStr(), "SQLite3 ODBC Driver");

  const std::string sIni = sUserOdbcIni();
  EXPECT_NE(sIni.find("[parts_Intern]"), std::string::npos) << sIni;
  EXPECT_NE(sIni.find("Driver=SQLite3 ODBC Driver"), std::string::npos) << sIni;
  EXPECT_NE(sIni.find("DataBase=" + sPath("Database") + "/parts.db3"), std::string::npos) << sIni;
  EXPECT_NE(sIni.find("Description=Vexel++ internal database connection"), std::string::npos) << sIni;
  EXPECT_NE(sIni.find("SyncPragma=NORMAL"), std::string::npos) << sIni;
  EXPECT_EQ(sIni.find("DSN="), std::string::npos) << sIni;
  EXPECT_TRUE(ODBCDataSources::bDsnConnects("parts_Intern"));

  // Asked again: the same object with two users; found by DSN too.
  EXPECT_EQ(manager.pAcquire("parts.db3", "PARTS"), p);
  EXPECT_EQ(pImpl->iRefCount, 2);
  EXPECT_EQ(manager.Find("PARTS_Intern"), p);
  EXPECT_EQ(manager.Find("parts_intern"), nullptr);  // without "_Intern": compared with the logical names
  EXPECT_EQ(manager.Find("parts_Intern_x"), nullptr);
  manager.Release(p);
  EXPECT_EQ(manager.rDataSources().size(), 1u);
  EXPECT_NE(sUserOdbcIni().find("[parts_Intern]"), std::string::npos);
  manager.Release(p);
  EXPECT_TRUE(manager.rDataSources().empty());
  EXPECT_EQ(sUserOdbcIni().find("[parts_Intern]"), std::string::npos);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(OdbcTest, ExistingDsnIsUsedAndLeftAlone) {
  Database("own.db3");
  const std::string sDsn = "[machineDsn]\nDriver=SQLite3 ODBC Driver\nDatabase=" + sPath("own.db3") + "\n";
  kalvtest::FileWrite(sPath("odbc/odbc.ini"), sDsn);
  ODBCDataSources manager;
  manager.Init();
  ODBCDataSource* p = manager.pAcquire(nullptr, "machineDsn");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->pcDsn(), "machineDsn");
  EXPECT_STREQ(p->pcName(), "machineDsn");
  EXPECT_EQ(static_cast<ODBCDataSourceImpl*>(p)->iOwnDsn, 0);
  manager.Release(p);
  EXPECT_EQ(sUserOdbcIni(), sDsn);
}

TEST_F(OdbcTest, DwgServiceSharesThePrivateDsn) {
  Database("shared.db3");
  kalvtest::FileWrite(sPath("odbc/odbc.ini"),
                      "[shared_Intern]\nDriver=SQLite3 ODBC Driver\nDatabase=" + sPath("shared.db3") + "\n");
  const char* pcOldName = pApplic()->pcApplicName();
  pApplic()->SetApplicName("VEXEL++ dwg");
  ODBCDataSources manager;
  ODBCDataSource* p = manager.Open(nullptr, "shared", false);
  pApplic()->SetApplicName(pcOldName);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->pcDsn(), "shared_Intern");
  EXPECT_STREQ(p->pcName(), "shared");
  EXPECT_EQ(static_cast<ODBCDataSourceImpl*>(p)->iOwnDsn, 0);
  manager.Release(p);
  EXPECT_NE(sUserOdbcIni().find("[shared_Intern]"), std::string::npos);
}

TEST_F(OdbcTest, SettingsWithOnlyTheMainSectionHaveNoFileTypes) {
  Database("Database/parts.db3");
  Settings("[ODBCDataSources]\nAutoSearch=.db3\n");
  ODBCDataSources manager;
  manager.Init();
  EXPECT_TRUE(manager.rFileTypes().empty());
  EXPECT_EQ(manager.pAcquire("parts.db3", "parts"), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Can't create ODBC-connection with\nparts_Intern");
  EXPECT_EQ(sUserOdbcIni().find("parts_Intern"), std::string::npos);
}

TEST_F(OdbcTest, SettingsSectionsGiveFileTypesAndStartUpSources) {
  Database("Database/sub/deeper/stock.db3");
  Settings(
      "[ODBCDataSources]\nConnectOnStartup=0\n"
      "[FileTypeSqlite]\nExtension=.DB3\nDefaultDescription=Stock list\n"
      "[stock]\nConnectOnStartup=1\nDBFileName=stock\nAutoSearch=.db3\n"
      "[later]\nDBFileName=none.db3\n");
  ODBCDataSources manager;
  manager.Init();
  ASSERT_EQ(manager.rFileTypes().size(), 1u);
  EXPECT_STREQ(manager.rFileTypes()[0].sExtension.pcStr(), ".db3");
  EXPECT_STREQ(manager.rFileTypes()[0].sDriver.pcStr(), "SQLite3 ODBC Driver");  // built-in default
  // "stock" was opened at start-up: found in a subfolder, with the extension
  // from the search list.
  ASSERT_EQ(manager.rDataSources().size(), 1u) << (Errors().empty() ? "" : Errors()[0]);
  ODBCDataSource* p = manager.Find("stock");
  ASSERT_NE(p, nullptr);
  const std::string sIni = sUserOdbcIni();
  EXPECT_NE(sIni.find("DataBase=" + sPath("Database") + "/sub/deeper/stock.db3"), std::string::npos) << sIni;
  EXPECT_NE(sIni.find("Description=Stock list"), std::string::npos) << sIni;
}

TEST_F(OdbcTest, DefaultConnectionStringPlaceholderExpandsTheTemplate) {
  Database("mine.db3");
  Settings("[FileType1]\nExtension=.db3\n"
           "[own]\nDBFileName=${DIR_HOME}mine.db3\nConnectionString=${DefaultConnectionString}\nDescription=My data\n");
  ODBCDataSources manager;
  manager.Init();
  ODBCDataSource* p = manager.pAcquire(nullptr, "own");
  ASSERT_NE(p, nullptr) << (Errors().empty() ? "" : Errors()[0]);
  const std::string sIni = sUserOdbcIni();
  EXPECT_NE(sIni.find("DataBase=" + sPath("mine.db3")), std::string::npos) << sIni;
  EXPECT_NE(sIni.find("Description=My data"), std::string::npos) << sIni;
  EXPECT_NE(sIni.find("StepAPI=0"), std::string::npos) << sIni;
  EXPECT_EQ(sIni.find("${"), std::string::npos) << sIni;
  manager.Release(p);
}

TEST_F(OdbcTest, MissingDatabaseFileIsReported) {
  ODBCDataSources manager;
  manager.Init();
  EXPECT_EQ(manager.pAcquire("nowhere.db3", "nowhere"), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Can't find database file!\n'nowhere.db3'");
}

TEST_F(OdbcTest, ValuesThatCouldAddAttributesAreRefused) {
  Database("Database/evil.db3");
  Settings("[FileType]\nExtension=.db3\n[evil]\nDescription=a;Driver=/tmp/evil.so\n");
  ODBCDataSources manager;
  manager.Init();
  EXPECT_EQ(manager.pAcquire("evil.db3", "evil"), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Can't create ODBC-connection with\nevil_Intern");
  EXPECT_EQ(sUserOdbcIni().find("evil"), std::string::npos);

  rApp().Reset();
  Database("Database/ok.db3");
  Settings("[desc]\nDescription=x{y}\n");
  ODBCDataSources manager2;
  manager2.Init();
  EXPECT_EQ(manager2.pAcquire("ok.db3", "desc"), nullptr);
  EXPECT_EQ(sUserOdbcIni().find("desc"), std::string::npos);
  EXPECT_EQ(manager2.pAcquire("ok.db3", "bad]name"), nullptr);
  EXPECT_EQ(sUserOdbcIni().find("bad"), std::string::npos);
}

TEST_F(OdbcTest, DsnThatDoesNotConnectIsRemovedAgain) {
  Database("Database/ghost.db3");
  Settings("[FileType]\nExtension=.db3\nDriver32=No Such Driver\n");
  ODBCDataSources manager;
  manager.Init();
  EXPECT_EQ(manager.pAcquire("ghost.db3", "ghost"), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Can't create ODBC-connection with\nghost_Intern");
  EXPECT_EQ(sUserOdbcIni().find("ghost_Intern"), std::string::npos) << sUserOdbcIni();
}

TEST_F(OdbcTest, FileSearchOrderAndLinkedFolders) {
  Database("Database/both.db3");
  Database("prog/both.db3");
  FileName f;
  f.Set("BOTH.DB3");
  EXPECT_TRUE(ODBCDataSources::bFindDatabaseFile(f));
  EXPECT_STREQ(f.pcDirPath(), sPath("Database").c_str());  // the Database folder first

  Database("prog/only/here.db3");
  FileName g;
  g.Set("here.db3");
  EXPECT_TRUE(ODBCDataSources::bFindDatabaseFile(g));
  EXPECT_STREQ(g.pcDirPath(), sPath("prog/only").c_str());

  // A link back up the tree is not followed: the search ends.
  std::filesystem::create_directory_symlink(sPath("Database"), sPath("Database/loop"));
  FileName h;
  h.Set("absent.db3");
  EXPECT_FALSE(ODBCDataSources::bFindDatabaseFile(h));

  // With a directory: whether the file exists.
  FileName k;
  k.Set((sPath("Database") + "/both.db3").c_str());
  EXPECT_TRUE(ODBCDataSources::bFindDatabaseFile(k));

  // The extension list: each entry in turn.
  FileName e;
  e.Set("both");
  EXPECT_TRUE(ODBCDataSources::bSearchWithExtensions(e, ".mdb;.db3"));
  EXPECT_STREQ(e.pcExt(), ".db3");
  FileName n;
  n.Set("both");
  EXPECT_FALSE(ODBCDataSources::bSearchWithExtensions(n, ".mdb;;.db3"));  // an empty entry ends the list
}

TEST_F(OdbcTest, ExportedFunctions) {
  using CreateFn = ODBCDataSource* (*)(const char*, const char*);
  using RemoveFn = int (*)(ODBCDataSource*);
  auto pfnCreate = reinterpret_cast<CreateFn>(::dlsym(RTLD_DEFAULT, "ODBCDataSourcesCreate"));
  auto pfnRemove = reinterpret_cast<RemoveFn>(::dlsym(RTLD_DEFAULT, "ODBCDataSourcesRemove"));
  ASSERT_NE(pfnCreate, nullptr);
  ASSERT_NE(pfnRemove, nullptr);
  Database("Database/exported.db3");
  ODBCDataSource* p = pfnCreate("exported.db3", "exported");
  ASSERT_NE(p, nullptr) << (Errors().empty() ? "" : Errors()[0]);
  EXPECT_EQ(pfnCreate("exported.db3", "exported"), p);
  EXPECT_EQ(pfnRemove(p), 0);
  EXPECT_EQ(pfnRemove(p), 0);
  EXPECT_EQ(sUserOdbcIni().find("exported_Intern"), std::string::npos);
  pfnRemove(nullptr);
}

}  // namespace
