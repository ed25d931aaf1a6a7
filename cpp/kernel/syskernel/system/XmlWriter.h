// Writing XML files through libxml2's text writer.
//
// XMLTextWriter owns the libxml2 writer; every failed libxml2 call raises
// xml_write_error with a fixed text. XMLDocumentScope and XMLElementScope
// open the document and an element when they are made and close them when
// they go, so that the nesting of the written XML follows the nesting of the
// writing code. Writers are handed around as shared pointers; the last owner
// releases the writer, which flushes and closes its output.
//
// Texts are passed to libxml2 unchanged: UTF-8, or the encoding named at the
// start of the document. libxml2 escapes the characters XML reserves.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

struct _xmlTextWriter;

class xml_write_error : public std::runtime_error {
 public:
  explicit xml_write_error(const char* pcWhat) : std::runtime_error(pcWhat) {}
};

class XMLTextWriter {
 public:
  // Takes over the libxml2 writer (may be null).
  explicit XMLTextWriter(_xmlTextWriter* pWriter);
  virtual ~XMLTextWriter();
  XMLTextWriter(const XMLTextWriter&) = delete;
  XMLTextWriter& operator=(const XMLTextWriter&) = delete;

  // Each returns the number of bytes written.
  int WriteAttribute(const char* pcName, const char* pcValue);
  int WriteFormatAttribute(const char* pcName, const char* pcFormat, ...) __attribute__((format(printf, 3, 4)));
  int WriteElement(const char* pcName, const char* pcContent);
  int WriteFormatElement(const char* pcName, const char* pcFormat, ...) __attribute__((format(printf, 3, 4)));
  int WriteComment(const char* pcText);
  int WriteFormatComment(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
  int WriteString(const char* pcText);
  // A DOCTYPE declaration without internal subset.
  void WriteDTD(const char* pcName, const char* pcPublicId, const char* pcSystemId);
  // Indents each nesting level by n blanks.
  void IndentSet(unsigned uBlanks);
  // libxml2's result.
  int Flush();

  _xmlTextWriter* pWriter() const { return _pWriter; }

 private:
  _xmlTextWriter* _pWriter;
};

// A writer whose output is a file.
class XMLTextWriterFilename : public XMLTextWriter {
 public:
  using XMLTextWriter::XMLTextWriter;
};

// A writer for the file (a program path), compressed (gzip, level 1) when
// asked. Throws xml_write_error "construction failure" when the file cannot
// be made.
std::shared_ptr<XMLTextWriter> XMLTextWriterFilenameCreate(const char* pcFileName, bool bCompression);

// Starts the document on construction and ends it on destruction. Texts may
// be null where libxml2 allows it.
class XMLDocumentScope {
 public:
  XMLDocumentScope(std::shared_ptr<XMLTextWriter> pWriter, const char* pcVersion, const char* pcEncoding,
                   const char* pcStandalone);
  // Throws xml_write_error "end document failed" when ending fails, unless
  // another exception is already on its way.
  ~XMLDocumentScope() noexcept(false);
  XMLDocumentScope(const XMLDocumentScope&) = delete;
  XMLDocumentScope& operator=(const XMLDocumentScope&) = delete;

 private:
  std::shared_ptr<XMLTextWriter> _pWriter;
  int _iUncaught;  // exceptions in flight when the scope was made
};

// Starts an element on construction and ends it on destruction.
class XMLElementScope {
 public:
  XMLElementScope(std::shared_ptr<XMLTextWriter> pWriter, const char* pcName);
  // Throws xml_write_error "end element failed" when ending fails, unless
  // another exception is already on its way.
  ~XMLElementScope() noexcept(false);
  XMLElementScope(const XMLElementScope&) = delete;
  XMLElementScope& operator=(const XMLElementScope&) = delete;

  // With the full-end flag the element always gets a separate end tag.
  void FullEndSet(bool bFullEnd) { _bFullEnd = bFullEnd; }

 private:
  std::shared_ptr<XMLTextWriter> _pWriter;
  std::string _sName;
  bool _bFullEnd = false;
  int _iUncaught;
};
