// ODBC data sources by logical name.
//
// Modules that work on databases ask for a data source by a logical name and
// get back the ODBC data-source name (DSN) to connect to. When no DSN of that
// name connects, a private user DSN "<name>_Intern" is registered for the
// database file that the settings name or that a search finds, and removed
// again at its last release or at program exit. The settings are the ini
// file "ODBCDataSources.ini" (home directory first, then program directory);
// the file types of the database files (".mdb", ".db3" and those the
// settings add) give the ODBC driver, the connection-string template and the
// description.
//
// Registration writes the DSN with the ODBC installer's profile calls, one
// key at a time. Text that comes from a caller or a search (the database
// file, the logical name) and the description may not contain ';', '{', '}'
// or line breaks: such a registration is refused, so that no value can add
// attributes to the DSN. The keys DSN and Driver of a connection string are
// not written (the DSN and its driver are set by the registration itself).
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/system/IniFile.h"
#include "kernel/syskernel/system/Strg.h"

class FileName;
class MsgConst;

extern MsgConst ODBCDescription;
extern MsgConst ODBCErrFileNotFound;
extern MsgConst ODBCErrConnect;
extern MsgConst ODBCErrDisconnect;

// What callers hold: the DSN to connect to and the logical name.
class ODBCDataSource {
 public:
  virtual const char* pcDsn() const = 0;
  virtual const char* pcName() const = 0;

 protected:
  ~ODBCDataSource() = default;
};

class ODBCDataSourceImpl : public ODBCDataSource {
 public:
  ODBCDataSourceImpl(const Strg& sDsnName, const Strg& sLogicalName, const Strg& sDatabaseFile,
                     const Strg& sDatabaseFileAsked, const Strg& sDriverName, int32_t iOwn);
  virtual ~ODBCDataSourceImpl();
  const char* pcDsn() const override { return sDsn.pcStr(); }
  const char* pcName() const override { return sName.pcStr(); }

  int32_t iRefCount;   // users; 1 at creation
  Strg sDsn;           // the DSN
  Strg sName;          // the logical name
  Strg sDbFile;        // the database file (the full path found when registered here)
  Strg sDbFileAsked;   // the file name the caller passed
  Strg sDriver;        // the driver of a DSN registered here
  int32_t iOwnDsn;     // 1: registered here, removed at the last release
};

struct ODBCFileType {
  Strg sExtension;  // lower case with the leading dot
  Strg sDefaultDescription;
  Strg sDefaultConnectionString;
  Strg sDriver;
};

class ODBCDataSources {
 public:
  // Chooses and reads the settings file.
  ODBCDataSources();
  ODBCDataSources(const ODBCDataSources&) = delete;
  ODBCDataSources& operator=(const ODBCDataSources&) = delete;
  // Releases every data source (removing own DSNs).
  ~ODBCDataSources();

  // Builds the file types and opens the data sources marked for start-up.
  void Init();
  // The data source of the name: a name containing "_Intern" is compared
  // with the DSNs, any other with the logical names (letter case ignored).
  ODBCDataSource* Find(const char* pcName) const;
  // Opens a new data source and appends it; null on failure (reported).
  ODBCDataSource* Open(const char* pcDbFileName, const char* pcName, bool bForceSearch);
  // One user less; at the last the data source leaves the list (an own DSN
  // is removed) and is destroyed.
  void Release(ODBCDataSource* pSource);
  // The data source of the name with one user more, or a new one.
  ODBCDataSource* pAcquire(const char* pcDbFileName, const char* pcName);

  const IniFile& rSettings() const { return _settings; }
  const std::vector<ODBCFileType>& rFileTypes() const { return _vFileTypes; }
  const std::vector<ODBCDataSource*>& rDataSources() const { return _vDataSources; }

  // True when a connection to the DSN succeeds (no user, no password).
  static bool bDsnConnects(const char* pcDsn);
  // Replaces the ${NAME} placeholders of the text by the values of the
  // table (names case-sensitive); placeholders in inserted values are
  // replaced too, up to a bounded number of replacements.
  using Variables = std::vector<std::pair<Strg, Strg>>;
  static Strg sReplacePlaceholders(const Strg& sText, const Variables& rVariables);
  // Looks for the database file: with a directory, whether it exists; else
  // in the "Database" folder beside the program directory and in the program
  // directory, then in both with their subfolders (symbolic links to folders
  // are not followed). Sets the directory of the record where it is found.
  static bool bFindDatabaseFile(FileName& rFile);
  // Tries each extension of the ";"-separated list in turn.
  static bool bSearchWithExtensions(FileName& rFile, const Strg& sExtensions);

 private:
  IniFile _settings;
  bool _bConnectOnStartup;
  bool _bIgnoreExtension;
  Strg _sAutoSearch;
  std::vector<ODBCDataSource*> _vDataSources;
  std::vector<ODBCFileType> _vFileTypes;

  const ODBCFileType* pFileType(const char* pcExtension) const;
  ODBCDataSourceImpl* pAppend(ODBCDataSourceImpl* p);
};

// The single manager, created (and initialised) on first use and destroyed
// at program exit.
ODBCDataSources& rODBCDataSources();

// Exported by name for modules in other files.
extern "C" {
__attribute__((visibility("default"))) ODBCDataSource* ODBCDataSourcesCreate(const char* pcDbFileName,
                                                                            const char* pcName);
__attribute__((visibility("default"))) int ODBCDataSourcesRemove(ODBCDataSource* pSource);
}
