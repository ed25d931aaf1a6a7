// ZafStorage: a resource file of the toolkit (".znc"), read whole into a
// tree of directories and entries. The file is XML of our own:
//
//   <znc storageVersion="1282">
//     <directory name="ZafWindow">
//       <object class="ZafWindow" name="DLG_MAIN" ...> ... </object>
//     </directory>
//     <directory name="ZafBitmapData">
//       <bitmap name="Portrait" file="portrait.png"/>
//     </directory>
//   </znc>
//
// Every element of a directory with a "name" attribute is one entry of it,
// kept in file order. The storage is read-only; docs/resources.md describes
// the format. A file that cannot be read or is not well-formed leaves the
// storage closed, with the error text and its line and column.
#pragma once

#include <string>
#include <utility>
#include <vector>

// One element of the file: its tag, attributes in file order, children and
// the line it starts on.
struct ZafStorageNode {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<ZafStorageNode> children;
  int line = 0;

  // The value of an attribute; null when the element has none of that name.
  const char* Attribute(const char* name) const;
};

// Names of the directories the toolkit reads.
inline constexpr const char* ZAF_DIRECTORY_WINDOW = "ZafWindow";
inline constexpr const char* ZAF_DIRECTORY_BITMAP = "ZafBitmapData";

class ZafStorage {
 public:
  // Files larger than this are refused before parsing.
  static constexpr long long kMaxFileSize = 64LL * 1024 * 1024;
  // Elements nested deeper than this make the file malformed.
  static constexpr int kMaxDepth = 64;

  ZafStorage() = default;
  explicit ZafStorage(const char* path) { Open(path); }

  // Reads the file; false (and the storage closed) on any error.
  bool Open(const char* path);
  // Reads the text of a file held in memory; `name` names it in errors.
  bool OpenText(const std::string& text, const char* name = "");
  bool IsOpen() const { return open_; }
  const std::string& Path() const { return path_; }

  // The last error ("" when none), and its position in the file (1-based;
  // 0 when the error has no position, as for a missing file).
  const std::string& Error() const { return error_; }
  int ErrorLine() const { return errorLine_; }
  int ErrorColumn() const { return errorColumn_; }

  // The storage version of the file (the root's "storageVersion"; 0 when
  // not given).
  int StorageVersion() const { return version_; }

  // The names of a directory's entries in file order; empty for a
  // directory the file does not have.
  std::vector<std::string> Entries(const char* directory) const;
  // An entry by exact name; null when the directory or entry is missing.
  const ZafStorageNode* Find(const char* directory, const char* name) const;
  bool Exists(const char* directory, const char* name) const {
    return Find(directory, name) != nullptr;
  }

 private:
  bool Fail(const std::string& message, int line, int column);
  bool Build(ZafStorageNode&& root);
  bool open_ = false;
  std::string path_;
  std::string error_;
  int errorLine_ = 0;
  int errorColumn_ = 0;
  int version_ = 0;
  // Directory name and its entries (the directory elements of the file).
  std::vector<std::pair<std::string, std::vector<ZafStorageNode>>> directories_;
};
