// File types and document files.
//
// A FileType describes one kind of file (extension, display name, version
// text, directory setting, handler); the modules that own a format register
// their type as a static object. A File binds a file name to its type and
// writes and reads the document file header: one binary-stream string
//   name LF version LF "description" LF application-name LF 26
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/LinkList.h"
#include "kernel/syskernel/system/Strg.h"

class BStream;
class File;
class MsgConst;
class ApplicVersion;

extern MsgConst ErrFileReadHeader;

class FileType {
 public:
  // The type's answer to requests dispatched by path: (request kind, file
  // path, data, two integers) -> integer.
  using Handler = int (*)(int iKind, const char* pcPath, void* pData, int iA, int iB);

  FileType(const char* pcExt, int32_t iFlag, const char* pcName, const char* pcVersion, FileName* pDirSetting,
           Handler pfHandler = nullptr);
  ~FileType();
  FileType(const FileType&) = delete;
  FileType& operator=(const FileType&) = delete;

  // The first registered type whose extension equals pcExt ignoring case;
  // null when none (reported when bReport is set).
  static FileType* pFind(const char* pcExt, bool bReport = true);
  // The type's directory setting as drive and directory, upper-cased; the
  // empty text (with a report) for an unknown extension.
  static const char* pcDirUpper(const char* pcExt);
  // The type's own directory as full path, upper-cased; empty when unknown.
  static const char* pcOwnDirUpper(const char* pcExt);
  // Dispatches a request to the type of the path's extension: 0 for no type,
  // 1 for kind 0, else the handler's answer (0 without handler).
  static int iDispatch(int iKind, const char* pcPath, void* pData, int iA, int iB);

  int SetOwnDir(const char* pcPath);
  void AddFile(File* pFile);
  void RemoveFile(File* pFile);

  const Strg& rExt() const { return _sExt; }
  int32_t iFlag() const { return _iFlag; }
  const Strg& rName() const { return _sName; }
  const Strg& rVersion() const { return _sVersion; }
  FileName* pDirSetting() const { return _pDirSetting; }
  const FileName& rOwnDir() const { return _OwnDir; }
  LinkList& rFiles() { return _Files; }
  FileType* pNext() const { return _pNext; }
  Handler pfHandler() const { return _pfHandler; }

 private:
  Strg _sExt;
  int32_t _iFlag;
  Strg _sName;
  Strg _sVersion;
  FileName* _pDirSetting;
  LinkList _Files;
  LinkList _Second;
  FileName _OwnDir;
  FileType* _pNext;
  Handler _pfHandler;
};

class File : public Link {
 public:
  explicit File(const FileName& rName, FileType* pType = nullptr);
  explicit File(const char* pcPath, FileType* pType = nullptr);
  ~File() override;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const FileName& rFileName() const { return _FileName; }
  FileName& rFileName() { return _FileName; }
  const Strg& rDescription() const { return _sDescription; }
  void SetDescription(const char* pc);
  FileType* pType() const { return _pType; }
  const Strg& rVersionText() const { return _sVersion; }
  // The version text parsed into an application version.
  ApplicVersion Version() const;

  friend BStream& operator<<(BStream& rStream, File& rFile);
  friend BStream& operator>>(BStream& rStream, File& rFile);

 private:
  FileName _FileName;
  Strg _sDescription;
  FileType* _pType;
  Strg _sVersion;

  void BindType(FileType* pType, int iLine);
  friend class FileType;
};

BStream& operator<<(BStream& rStream, File& rFile);
BStream& operator>>(BStream& rStream, File& rFile);
