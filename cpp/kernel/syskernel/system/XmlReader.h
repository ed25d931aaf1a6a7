// XMLSaxParser: the program's event-driven XML reader over libxml2's SAX
// parser. It parses a file, a memory buffer or a string and turns the
// parser's events into calls of its virtual operations, which derived readers
// override (the base does nothing with elements and text). Entity
// declarations of the parsed documents are kept in a document of the object,
// so that references to entities of a document's internal DTD resolve, also
// in later documents parsed with the same object. Warnings and errors are
// collected in five logs.
//
// Parsing never touches the network and never loads an external entity or
// DTD; libxml2's limits on entity expansion stay on.
//
// The default entity table maps entity names to character codes; it is read
// from "XMLDefaultEntities.txt" in the program directory or, without that
// file, filled with the HTML 4.01 character entities.
//
// All texts are UTF-8, as libxml2 delivers them.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>

struct _xmlParserCtxt;
struct _xmlSAXHandler;
struct _xmlDoc;
struct _xmlEntity;

class XMLSaxParser {
 public:
  XMLSaxParser(bool bValidate, bool bReplaceEntities);
  virtual ~XMLSaxParser();
  XMLSaxParser(const XMLSaxParser&) = delete;
  XMLSaxParser& operator=(const XMLSaxParser&) = delete;

  // Parse operations. A parse started while one of this object runs is
  // ignored. An exception thrown by an event operation stops the parse and
  // leaves the parse operation after the parser has been cleaned up.
  virtual void ParseFile(const char* pcFileName);  // a program path
  virtual void ParseMemory(const char* pcBuffer, int iSize);
  virtual void ParseString(const char* pcText);

  // Event operations.
  virtual void InternalSubset(const char* pcName, const char* pcExternalId, const char* pcSystemId);
  virtual _xmlEntity* GetEntity(const char* pcName);
  virtual void EntityDecl(const char* pcName, int iType, const char* pcPublicId, const char* pcSystemId,
                          const char* pcContent);
  virtual void StartDocument();
  virtual void EndDocument();
  // Attributes: name/value pairs, ended by a null name (the list may be null).
  virtual void StartElement(const char* pcName, const char** ppcAttributes);
  virtual void EndElement(const char* pcName);
  virtual void Characters(const char* pcText, int iLength);
  virtual void Comment(const char* pcText);
  virtual void AddMessage1(const char* pcText);  // warning
  virtual void AddMessage2(const char* pcText);  // error
  virtual void AddMessage3(const char* pcText);  // fatal error
  virtual void CDataBlock(const char* pcText, int iLength);
  virtual void AddMessage4(const char* pcText);  // validity error
  virtual void AddMessage5(const char* pcText);  // validity warning

  // Runs the prepared context.
  virtual void Parse();
  // Sets the context's options and empties the logs.
  virtual void SetupHandlers();
  // Releases the context.
  virtual void FreeContext();

  // The logs of the last parse, one message per line.
  const std::string& rWarnings() const { return _sWarnings; }
  const std::string& rErrors() const { return _sErrors; }
  const std::string& rFatalErrors() const { return _sFatalErrors; }
  const std::string& rValidityErrors() const { return _sValidityErrors; }
  const std::string& rValidityWarnings() const { return _sValidityWarnings; }

  // Used by the parser's callbacks: an exception of an event operation is
  // kept here until the parse has ended.
  void ExceptionKeep(std::exception_ptr p);

 protected:
  _xmlParserCtxt* _pContext = nullptr;
  _xmlSAXHandler* _pHandler = nullptr;
  _xmlDoc* _pEntityDoc = nullptr;
  bool _bValidate;
  bool _bReplaceEntities;
  std::string _sWarnings;
  std::string _sErrors;
  std::string _sFatalErrors;
  std::string _sValidityErrors;
  std::string _sValidityWarnings;

 private:
  // Creates the context with fnCreate and parses, with libxml2's blanks and
  // indentation defaults set for the time of the parse.
  template <class F>
  void ParseWith(F fnCreate);
  std::exception_ptr _pException;
};

// The default entity table.
struct DefaultEntity {
  std::string sDescription;
  std::string sName;
  uint16_t w2Code = 0;
};
using DefaultEntityMap = std::map<std::string, DefaultEntity>;

// Reads the records of an entity file (a program path) into the map; false
// when the file cannot be opened.
bool DefaultEntityTableLoad(DefaultEntityMap& rMap, const char* pcPath);
// Fills the map with the built-in list.
void DefaultEntityTableFill(DefaultEntityMap& rMap);
// The code of the entity name in the default entity table (built on first
// use); 0 when the name is absent or its code is a high surrogate.
uint16_t DefaultEntityCode(const char* pcName);
