#include "kernel/syskernel/system/OdbcDataSources.h"

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XStr.h"
#include "platform/os/FileIo.h"
#include "platform/os/Path.h"

MSG_CONST(ODBCDescription, "Vexel++ internal database connection");
MSG_CONST(ODBCErrFileNotFound, "Can't find database file!\n'#s#'");
MSG_CONST(ODBCErrConnect, "Can't create ODBC-connection with\n#s#");
MSG_CONST(ODBCErrDisconnect, "Can't disconnect database from ODBC !\n#s#");

namespace {

constexpr const char* PC_SETTINGS_NAME = "ODBCDataSources";
constexpr const char* PC_SETTINGS_EXT = ".ini";
constexpr const char* PC_MAIN_SECTION = "ODBCDataSources";
constexpr const char* PC_INTERN = "_Intern";
// Most replacements of one placeholder expansion: a value that holds its own
// placeholder (directly or through others) ends there.
constexpr int I_MAX_REPLACEMENTS = 64;

// "<name><ext>" in a directory.
FileName fileIn(const FileName& rDir, const char* pcName, const char* pcExt) {
  FileName f;
  f.SetDirPath(rDir.pcDirPath());
  f.SetName(pcName);
  f.SetExt(pcExt);
  return f;
}

bool bPathExists(const char* pcPath) {
  platform::os::FileStatus status;
  return pcPath && *pcPath && platform::os::FileStat(pcPath, status) == 0;
}

// A settings candidate counts when its name part is set and the file exists.
bool bCandidatePresent(const FileName& f) { return *f.pcName() && bPathExists(f.pcFullPath()); }

// Text that goes into a DSN's attributes may not add attributes or lines.
bool bSafeAttributeText(const Strg& s) {
  for (const char* pc = s.pcStr(); *pc; ++pc) {
    if (*pc == ';' || *pc == '{' || *pc == '}' || *pc == '\r' || *pc == '\n') return false;
  }
  return true;
}

// A DSN or driver name: no brackets or line breaks either (they would break
// the configuration file).
bool bSafeName(const Strg& s) {
  if (!bSafeAttributeText(s)) return false;
  for (const char* pc = s.pcStr(); *pc; ++pc) {
    if (*pc == '[' || *pc == ']' || *pc == '=') return false;
  }
  return true;
}

std::string sTrimmed(const std::string& s) {
  size_t wBegin = 0, wEnd = s.size();
  while (wBegin < wEnd && Cp1252IsSpace(s[wBegin])) ++wBegin;
  while (wEnd > wBegin && Cp1252IsSpace(s[wEnd - 1])) --wEnd;
  return s.substr(wBegin, wEnd - wBegin);
}

// The installer's profile calls on the user's ODBC configuration.
class UserConfigMode {
 public:
  UserConfigMode() { SQLSetConfigMode(ODBC_USER_DSN); }
  ~UserConfigMode() { SQLSetConfigMode(ODBC_BOTH_DSN); }
  UserConfigMode(const UserConfigMode&) = delete;
  UserConfigMode& operator=(const UserConfigMode&) = delete;
};

bool bRemoveDsn(const Strg& sDsn) {
  UserConfigMode mode;
  return SQLRemoveDSNFromIni(platform::os::Cp1252ToUtf8(sDsn.pcStr()).c_str()) != 0;
}

// Registers a user DSN with the driver and the attributes of the connection
// string ("key=value;..."), one key at a time. The keys DSN and Driver are
// set by the registration itself and not taken from the string.
bool bAddDsn(const Strg& sDsn, const Strg& sDriver, const Strg& sAttributes) {
  if (!bSafeName(sDsn) || !bSafeName(sDriver) || sDriver.wLength() == 0) return false;
  const std::string sDsnUtf8 = platform::os::Cp1252ToUtf8(sDsn.pcStr());
  std::vector<std::pair<std::string, std::string>> vPairs;
  const std::string sAll(sAttributes.pcStr());
  size_t wStart = 0;
  while (wStart <= sAll.size()) {
    size_t wEnd = sAll.find(';', wStart);
    if (wEnd == std::string::npos) wEnd = sAll.size();
    const std::string sItem = sAll.substr(wStart, wEnd - wStart);
    wStart = wEnd + 1;
    const size_t wEq = sItem.find('=');
    if (wEq == std::string::npos) {
      if (!sTrimmed(sItem).empty()) return false;  // neither empty nor key=value
      continue;
    }
    const std::string sKey = sTrimmed(sItem.substr(0, wEq));
    const std::string sValue = sTrimmed(sItem.substr(wEq + 1));
    if (sKey.empty() || !bSafeName(sKey.c_str()) || !bSafeAttributeText(sValue.c_str())) return false;
    if (XStrICmp(sKey.c_str(), "DSN") == 0 || XStrICmp(sKey.c_str(), "DRIVER") == 0) continue;
    vPairs.emplace_back(platform::os::Cp1252ToUtf8(sKey), platform::os::Cp1252ToUtf8(sValue));
  }
  UserConfigMode mode;
  if (!SQLWriteDSNToIni(sDsnUtf8.c_str(), platform::os::Cp1252ToUtf8(sDriver.pcStr()).c_str())) return false;
  for (const auto& [sKey, sValue] : vPairs) {
    if (!SQLWritePrivateProfileString(sDsnUtf8.c_str(), sKey.c_str(), sValue.c_str(), "odbc.ini")) {
      SQLRemoveDSNFromIni(sDsnUtf8.c_str());
      return false;
    }
  }
  return true;
}

// Looks for the file (name and extension compared upper-cased) in the
// folder, and with bSubfolders depth first in its subfolders in listing
// order. Sets the record's directory where it is found.
bool bLookInFolder(FileName& rFile, const std::string& sFolder, bool bSubfolders) {
  std::error_code ec;
  std::filesystem::directory_iterator it(platform::os::SystemPath(sFolder), ec);
  if (ec) return false;
  const std::string sWanted = rFile.pcNameExtUpper();
  for (const std::filesystem::directory_entry& entry : it) {
    const std::string sEntryName = platform::os::ProgramPathText(entry.path().filename().string());
    std::error_code ecType;
    const bool bLink = entry.is_symlink(ecType);
    if (entry.is_directory(ecType)) {
      // Linked folders are not followed: they can lead back up the tree.
      if (!bSubfolders || bLink || sEntryName == "." || sEntryName == "..") continue;
      std::string sSub = sFolder;
      if (sSub.empty() || sSub.back() != '/') sSub += '/';
      if (bLookInFolder(rFile, sSub + sEntryName, true)) return true;
      continue;
    }
    if (platform::os::bPathNamesEqualNoCase(sEntryName, sWanted)) {
      rFile.SetDirPath(sFolder.c_str());
      return true;
    }
  }
  return false;
}

// The "Database" folder beside the program directory and the program
// directory.
void SearchFolders(std::string& rsDatabase, std::string& rsProgram) {
  FileName program;
  program.SetDirPath(Applic::rProgramFile().pcDirPath());
  rsProgram = program.pcDirPath();
  FileName database(program);
  database.SetDir("../Database");
  rsDatabase = database.pcDirPath();
}

// Step 2 of the file search: the record has no directory.
bool bSearchFolders(FileName& rFile) {
  std::string sDatabase, sProgram;
  SearchFolders(sDatabase, sProgram);
  rFile.SetDirPath(sDatabase.c_str());
  for (bool bSubfolders : {false, true}) {
    if (bLookInFolder(rFile, sDatabase, bSubfolders)) return true;
    if (bLookInFolder(rFile, sProgram, bSubfolders)) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- data source

ODBCDataSourceImpl::ODBCDataSourceImpl(const Strg& sDsnName, const Strg& sLogicalName, const Strg& sDatabaseFile,
                                       const Strg& sDatabaseFileAsked, const Strg& sDriverName, int32_t iOwn)
    : iRefCount(1),
      sDsn(sDsnName),
      sName(sLogicalName),
      sDbFile(sDatabaseFile),
      sDbFileAsked(sDatabaseFileAsked),
      sDriver(sDriverName),
      iOwnDsn(iOwn) {}

ODBCDataSourceImpl::~ODBCDataSourceImpl() = default;

// ---------------------------------------------------------------- manager

ODBCDataSources::ODBCDataSources() : _bConnectOnStartup(false), _bIgnoreExtension(false) {
  const FileName home = fileIn(Applic::rDirHome(), PC_SETTINGS_NAME, PC_SETTINGS_EXT);
  FileName programDir;
  programDir.SetDirPath(Applic::rProgramFile().pcDirPath());
  const FileName program = fileIn(programDir, PC_SETTINGS_NAME, PC_SETTINGS_EXT);
  const FileName& rChosen = bCandidatePresent(home) ? home : (bCandidatePresent(program) ? program : home);
  _settings.FileNameSet(rChosen.pcFullPath());
  _bConnectOnStartup = _settings.iIntegerGet(PC_MAIN_SECTION, "ConnectOnStartup", 0) != 0;
  _bIgnoreExtension = _settings.iIntegerGet(PC_MAIN_SECTION, "IgnoreExtension", 0) != 0;
  _sAutoSearch = _settings.sStringGet(PC_MAIN_SECTION, "AutoSearch", ".mdb;.db3");
}

ODBCDataSources::~ODBCDataSources() {
  while (!_vDataSources.empty()) {
    ODBCDataSource* p = _vDataSources.front();
    while (!_vDataSources.empty() && _vDataSources.front() == p) Release(p);
  }
  _vFileTypes.clear();
}

void ODBCDataSources::Init() {
  const ODBCFileType aBuiltIn[] = {
      {".mdb", ODBCDescription.pcMsg(),
       "DSN=${DSN};Description=${Description};DBQ=${DBFileName};DRIVERID=25;FIL=MS Access;EXCLUSIVE=TRUE;",
       "Microsoft Access Driver (*.mdb)"},
      {".db3", ODBCDescription.pcMsg(),
       "DSN=${DSN};Description=${Description};DataBase=${DBFileName};Timeout=1000;NoTXN=0;SyncPragma=NORMAL;StepAPI=0;",
       "SQLite3 ODBC Driver"},
  };
  std::vector<Strg> vSections;
  _settings.SectionNamesGet(vSections);
  if (vSections.empty()) {
    _vFileTypes.assign(std::begin(aBuiltIn), std::end(aBuiltIn));
    return;
  }
  for (const Strg& sSection : vSections) {
    if (XStrNICmp(sSection.pcStr(), "FileType", 8) == 0) {
      Strg sExtension = _settings.sStringGet(sSection, "Extension", "");
      if (sExtension.wLength() == 0) continue;
      sExtension.ToLower();
      const ODBCFileType* pDefault = nullptr;
      for (const ODBCFileType& r : aBuiltIn) {
        if (XStrICmp(r.sExtension.pcStr(), sExtension.pcStr()) == 0) pDefault = &r;
      }
      ODBCFileType type;
      type.sExtension = sExtension;
      type.sDefaultDescription =
          _settings.sStringGet(sSection, "DefaultDescription", pDefault ? pDefault->sDefaultDescription.pcStr() : "");
      type.sDefaultConnectionString = _settings.sStringGet(
          sSection, "DefaultConnectionString", pDefault ? pDefault->sDefaultConnectionString.pcStr() : "");
      type.sDriver = _settings.sStringGet(sSection, "Driver32", pDefault ? pDefault->sDriver.pcStr() : "");
      _vFileTypes.push_back(type);
    } else if (XStrICmp(sSection.pcStr(), PC_MAIN_SECTION) != 0) {
      const bool bConnect = _settings.iIntegerGet(sSection, "ConnectOnStartup", _bConnectOnStartup ? 1 : 0) != 0;
      const bool bIgnore = _settings.iIntegerGet(sSection, "IgnoreExtension", _bIgnoreExtension ? 1 : 0) != 0;
      if (bConnect) Open(nullptr, sSection, bIgnore);
    }
  }
}

ODBCDataSource* ODBCDataSources::Find(const char* pcName) const {
  if (!pcName) return nullptr;
  const bool bByDsn = XStrStr(pcName, PC_INTERN) != nullptr;
  for (ODBCDataSource* p : _vDataSources) {
    if (XStrICmp(bByDsn ? p->pcDsn() : p->pcName(), pcName) == 0) return p;
  }
  return nullptr;
}

const ODBCFileType* ODBCDataSources::pFileType(const char* pcExtension) const {
  for (const ODBCFileType& r : _vFileTypes) {
    if (XStrICmp(r.sExtension.pcStr(), pcExtension) == 0) return &r;
  }
  return nullptr;
}

ODBCDataSourceImpl* ODBCDataSources::pAppend(ODBCDataSourceImpl* p) {
  _vDataSources.push_back(p);
  return p;
}

ODBCDataSource* ODBCDataSources::Open(const char* pcDbFileName, const char* pcName, bool bForceSearch) {
  const Strg f(pcDbFileName ? pcDbFileName : "");
  const Strg n(pcName ? pcName : "");

  // 1. A DSN of the logical name exists.
  if (n.wLength() > 0 && bDsnConnects(n)) return pAppend(new ODBCDataSourceImpl(n, n, f, f, Strg(), 0));

  // 2. The DWG service shares the private DSN of the main program.
  const Strg m = n + PC_INTERN;
  const Applic* pApp = pApplic();
  if (pApp && pApp->pcApplicName() && XStrICmp(pApp->pcApplicName(), "Vexel++ DWG") == 0 && bDsnConnects(m)) {
    return pAppend(new ODBCDataSourceImpl(m, n, f, f, Strg(), 0));
  }

  // 3. A private DSN.
  Variables vVariables;
  vVariables.emplace_back("DIR_EXE", Strg(Applic::rProgramFile().pcFullPath()));
  vVariables.emplace_back("DIR_HOME", Strg(Applic::rDirHome().pcDirPath(true)));
  Strg d = sReplacePlaceholders(_settings.sStringGet(n, "DBFileName", f), vVariables);

  const ODBCFileType* pType = nullptr;
  if (d.wLength() > 0) {
    FileName s;
    s.Set(d);
    if (*s.pcExt() == '\0' || bForceSearch || !bFindDatabaseFile(s)) {
      const Strg sExtensions = _settings.sStringGet(n, "AutoSearch", _sAutoSearch);
      if (!bSearchWithExtensions(s, sExtensions)) {
        ErrorMessage(ODBCErrFileNotFound.pcMsg(), d);
        return nullptr;
      }
    }
    pType = pFileType(s.pcExt());
    // The path as the file system has it (letter case of each component).
    d = platform::os::ProgramPathText(platform::os::SystemPath(s.pcFullPath())).c_str();
  }
  const Strg sConnection = _settings.sStringGet(n, "ConnectionString", pType ? pType->sDefaultConnectionString : "");
  const Strg sDescription = _settings.sStringGet(n, "Description", pType ? pType->sDefaultDescription : "");
  const Strg sDriverName = _settings.sStringGet(n, "Driver32", pType ? pType->sDriver : "");

  vVariables.emplace_back("DefaultConnectionString", pType ? pType->sDefaultConnectionString : Strg());
  vVariables.emplace_back("DefaultDescription", pType ? pType->sDefaultDescription : Strg());
  vVariables.emplace_back("DSN", m);
  vVariables.emplace_back("Description", sDescription);
  vVariables.emplace_back("DBFileName", d);
  const Strg sAttributes = sReplacePlaceholders(sConnection, vVariables);

  // The values that come from callers, searches and descriptions may not
  // add attributes to the DSN.
  const bool bSafe = bSafeName(m) && bSafeAttributeText(d) && bSafeAttributeText(sDescription);
  if (bSafe && bAddDsn(m, sDriverName, sAttributes)) {
    if (bDsnConnects(m)) return pAppend(new ODBCDataSourceImpl(m, n, d, f, sDriverName, 1));
    // Registered but not usable: taken out again, so that no stale private
    // DSN stays in the user's configuration.
    bRemoveDsn(m);
  }
  ErrorMessage(ODBCErrConnect.pcMsg(), m);
  return nullptr;
}

void ODBCDataSources::Release(ODBCDataSource* pSource) {
  if (!pSource) return;
  auto it = std::find(_vDataSources.begin(), _vDataSources.end(), pSource);
  if (it == _vDataSources.end()) return;  // not one of ours
  ODBCDataSourceImpl* p = static_cast<ODBCDataSourceImpl*>(pSource);
  if (p->iRefCount > 0) {
    --p->iRefCount;
    if (p->iRefCount == 0 && p->iOwnDsn == 1 && !bRemoveDsn(p->sDsn)) {
      ErrorMessage(ODBCErrDisconnect.pcMsg(), p->sDsn);
    }
    if (p->iRefCount > 0) return;
  }
  _vDataSources.erase(it);
  delete p;
}

ODBCDataSource* ODBCDataSources::pAcquire(const char* pcDbFileName, const char* pcName) {
  if (ODBCDataSource* p = Find(pcName)) {
    ++static_cast<ODBCDataSourceImpl*>(p)->iRefCount;
    return p;
  }
  const bool bIgnore =
      pcName && _settings.iIntegerGet(pcName, "IgnoreExtension", _bIgnoreExtension ? 1 : 0) != 0;
  return Open(pcDbFileName, pcName, bIgnore);
}

bool ODBCDataSources::bDsnConnects(const char* pcDsn) {
  if (!pcDsn || !*pcDsn) return false;
  const std::string sDsn = platform::os::Cp1252ToUtf8(pcDsn);
  SQLHENV hEnv = SQL_NULL_HENV;
  if (SQLAllocEnv(&hEnv) != SQL_SUCCESS) return false;
  SQLHDBC hDbc = SQL_NULL_HDBC;
  bool bConnects = false;
  if (SQLAllocConnect(hEnv, &hDbc) == SQL_SUCCESS) {
    SQLCHAR* pcServer = reinterpret_cast<SQLCHAR*>(const_cast<char*>(sDsn.c_str()));
    const SQLRETURN r = SQLConnect(hDbc, pcServer, SQL_NTS, nullptr, 0, nullptr, 0);
    if (r == SQL_SUCCESS) bConnects = true;
    if (SQL_SUCCEEDED(r)) SQLDisconnect(hDbc);
    SQLFreeConnect(hDbc);
  }
  SQLFreeEnv(hEnv);
  return bConnects;
}

Strg ODBCDataSources::sReplacePlaceholders(const Strg& sText, const Variables& rVariables) {
  std::string s(sText.pcStr());
  int iReplacements = 0;
  size_t wPos = 0;
  while (wPos < s.size()) {
    if (s[wPos] != '$' || wPos + 1 >= s.size() || s[wPos + 1] != '{') {
      ++wPos;
      continue;
    }
    // Try each later '}' as the end of the name.
    bool bReplaced = false;
    for (size_t wClose = s.find('}', wPos + 2); wClose != std::string::npos; wClose = s.find('}', wClose + 1)) {
      const std::string sName = s.substr(wPos + 2, wClose - wPos - 2);
      auto itVar = std::find_if(rVariables.begin(), rVariables.end(),
                                [&](const std::pair<Strg, Strg>& r) { return sName == r.first.pcStr(); });
      if (itVar == rVariables.end()) continue;
      if (iReplacements >= I_MAX_REPLACEMENTS) break;
      s.replace(wPos, wClose - wPos + 1, itVar->second.pcStr());
      ++iReplacements;
      bReplaced = true;
      break;  // continue at the first character of the inserted value
    }
    if (!bReplaced) ++wPos;  // not replaced: go on behind the '$'
  }
  return Strg(s.c_str());
}

bool ODBCDataSources::bFindDatabaseFile(FileName& rFile) {
  if (*rFile.pcDir()) return bPathExists(rFile.pcFullPath());
  return bSearchFolders(rFile);
}

bool ODBCDataSources::bSearchWithExtensions(FileName& rFile, const Strg& sExtensions) {
  const std::string sList = std::string(sExtensions.pcStr()) + ";";
  size_t wStart = 0;
  for (;;) {
    const size_t wEnd = sList.find(';', wStart);
    if (wEnd == std::string::npos || wEnd == wStart) return false;  // an empty entry ends the list
    const std::string sExt = sList.substr(wStart, wEnd - wStart);
    wStart = wEnd + 1;
    if (rFile.SetExt(sExt.c_str()) != FileName::FILENAME_OK) continue;
    if (*rFile.pcDir()) {
      if (bPathExists(rFile.pcFullPath())) return true;
    } else if (bSearchFolders(rFile)) {
      return true;
    }
  }
}

ODBCDataSources& rODBCDataSources() {
  static ODBCDataSources* const pManager = [] {
    static ODBCDataSources manager;
    manager.Init();
    return &manager;
  }();
  return *pManager;
}

extern "C" ODBCDataSource* ODBCDataSourcesCreate(const char* pcDbFileName, const char* pcName) {
  return rODBCDataSources().pAcquire(pcDbFileName, pcName);
}

extern "C" int ODBCDataSourcesRemove(ODBCDataSource* pSource) {
  rODBCDataSources().Release(pSource);
  return 0;
}
