#include "platform/gui/zaf/ZafStorage.h"

#include <QFile>
#include <QXmlStreamReader>

#include <charconv>
#include <cstring>
#include <unordered_set>

const char* ZafStorageNode::Attribute(const char* name) const {
  if (!name) return nullptr;
  for (const auto& [key, value] : attributes)
    if (key == name) return value.c_str();
  return nullptr;
}

bool ZafStorage::Fail(const std::string& message, int line, int column) {
  open_ = false;
  directories_.clear();
  version_ = 0;
  error_ = path_.empty() ? message : path_ + ": " + message;
  errorLine_ = line;
  errorColumn_ = column;
  if (line > 0)
    error_ += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
  return false;
}

bool ZafStorage::Open(const char* path) {
  path_ = path ? path : "";
  QFile file(QString::fromUtf8(path_.c_str()));
  if (path_.empty() || !file.open(QIODevice::ReadOnly)) return Fail("cannot open the file", 0, 0);
  if (file.size() > kMaxFileSize) return Fail("the file is too large", 0, 0);
  QByteArray bytes = file.read(kMaxFileSize + 1);
  if (bytes.size() > kMaxFileSize) return Fail("the file is too large", 0, 0);
  std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
  std::string keep = path_;
  return OpenText(text, keep.c_str());
}

bool ZafStorage::OpenText(const std::string& text, const char* name) {
  path_ = name ? name : "";
  open_ = false;
  directories_.clear();
  error_.clear();
  errorLine_ = errorColumn_ = 0;
  version_ = 0;
  if (static_cast<long long>(text.size()) > kMaxFileSize) return Fail("the file is too large", 0, 0);

  QXmlStreamReader reader(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
  // Entities are never expanded: a document type declaration is refused
  // below, and only the five predefined entities remain.
  reader.setEntityExpansionLimit(0);
  std::vector<ZafStorageNode> stack;
  ZafStorageNode root;
  bool haveRoot = false;
  auto here = [&](const std::string& message) {
    return Fail(message, static_cast<int>(reader.lineNumber()), static_cast<int>(reader.columnNumber()) + 1);
  };
  while (!reader.atEnd()) {
    QXmlStreamReader::TokenType token = reader.readNext();
    switch (token) {
      case QXmlStreamReader::DTD:
        return here("document type declarations are not allowed");
      case QXmlStreamReader::EntityReference:
        return here("entity references are not allowed");
      case QXmlStreamReader::StartElement: {
        if (haveRoot && stack.empty()) return here("more than one root element");
        if (static_cast<int>(stack.size()) >= kMaxDepth) return here("elements nested too deeply");
        ZafStorageNode node;
        node.tag = reader.name().toString().toStdString();
        node.line = static_cast<int>(reader.lineNumber());
        for (const QXmlStreamAttribute& a : reader.attributes())
          node.attributes.emplace_back(a.qualifiedName().toString().toStdString(),
                                       a.value().toString().toStdString());
        stack.push_back(std::move(node));
        break;
      }
      case QXmlStreamReader::EndElement: {
        ZafStorageNode node = std::move(stack.back());
        stack.pop_back();
        if (stack.empty()) {
          root = std::move(node);
          haveRoot = true;
        } else {
          stack.back().children.push_back(std::move(node));
        }
        break;
      }
      default:
        break;
    }
  }
  if (reader.hasError()) return here(reader.errorString().toStdString());
  if (!haveRoot) return Fail("the file holds no element", 0, 0);
  return Build(std::move(root));
}

bool ZafStorage::Build(ZafStorageNode&& root) {
  if (root.tag != "znc") return Fail("the root element is not <znc>", root.line, 1);
  if (const char* v = root.Attribute("storageVersion")) {
    const char* end = v + std::strlen(v);
    auto [ptr, ec] = std::from_chars(v, end, version_);
    if (ec != std::errc() || ptr != end || version_ < 0)
      return Fail("bad storageVersion \"" + std::string(v) + "\"", root.line, 1);
  }
  for (ZafStorageNode& dir : root.children) {
    if (dir.tag != "directory") return Fail("unexpected element <" + dir.tag + ">", dir.line, 1);
    const char* dirName = dir.Attribute("name");
    if (!dirName || !*dirName) return Fail("a directory without a name", dir.line, 1);
    for (const auto& [name, entries] : directories_)
      if (name == dirName) return Fail("directory \"" + name + "\" given twice", dir.line, 1);
    std::unordered_set<std::string> seen;
    for (const ZafStorageNode& child : dir.children) {
      const char* entry = child.Attribute("name");
      if (!entry || !*entry) return Fail("an entry without a name", child.line, 1);
      if (!seen.insert(entry).second)
        return Fail("entry \"" + std::string(entry) + "\" given twice", child.line, 1);
    }
    directories_.emplace_back(dirName, std::move(dir.children));
  }
  open_ = true;
  return true;
}

std::vector<std::string> ZafStorage::Entries(const char* directory) const {
  std::vector<std::string> names;
  if (!directory) return names;
  for (const auto& [name, entries] : directories_)
    if (name == directory)
      for (const ZafStorageNode& e : entries) names.emplace_back(e.Attribute("name"));
  return names;
}

const ZafStorageNode* ZafStorage::Find(const char* directory, const char* name) const {
  if (!directory || !name) return nullptr;
  for (const auto& [dirName, entries] : directories_)
    if (dirName == directory)
      for (const ZafStorageNode& e : entries)
        if (std::strcmp(e.Attribute("name"), name) == 0) return &e;
  return nullptr;
}
