#include "kernel/syskernel/system/XmlReader.h"

#include <libxml/entities.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "platform/os/Path.h"

namespace {

const xmlChar* X(const char* pc) { return reinterpret_cast<const xmlChar*>(pc); }
const char* C(const xmlChar* pc) { return reinterpret_cast<const char*>(pc); }

// The object of the parse a callback belongs to: the private pointer of the
// parser context it is given (entity contents are parsed in contexts of
// their own that carry the same private pointer).
XMLSaxParser* pParserOf(void* pCtx) {
  auto* pContext = static_cast<xmlParserCtxtPtr>(pCtx);
  return pContext ? static_cast<XMLSaxParser*>(pContext->_private) : nullptr;
}

// Runs an event operation; an exception it throws is kept for the end of
// the parse and stops the parser.
template <class F>
void Guarded(void* pCtx, F fn) {
  XMLSaxParser* pParser = pParserOf(pCtx);
  if (!pParser) return;
  try {
    fn(pParser);
  } catch (...) {
    pParser->ExceptionKeep(std::current_exception());
    xmlStopParser(static_cast<xmlParserCtxtPtr>(pCtx));
  }
}

// Formats a printf-style message of libxml2 into at most 2047 characters.
std::string MessageFormat(const char* pcFormat, va_list args) {
  char ac[2048];
  std::vsnprintf(ac, sizeof ac, pcFormat ? pcFormat : "", args);
  return ac;
}

void OnInternalSubset(void* pCtx, const xmlChar* pName, const xmlChar* pExternalId, const xmlChar* pSystemId) {
  Guarded(pCtx, [&](XMLSaxParser* p) { p->InternalSubset(C(pName), C(pExternalId), C(pSystemId)); });
}

xmlEntityPtr OnGetEntity(void* pCtx, const xmlChar* pName) {
  xmlEntityPtr pEntity = nullptr;
  Guarded(pCtx, [&](XMLSaxParser* p) { pEntity = p->GetEntity(C(pName)); });
  return pEntity;
}

void OnEntityDecl(void* pCtx, const xmlChar* pName, int iType, const xmlChar* pPublicId, const xmlChar* pSystemId,
                  xmlChar* pContent) {
  Guarded(pCtx, [&](XMLSaxParser* p) { p->EntityDecl(C(pName), iType, C(pPublicId), C(pSystemId), C(pContent)); });
}

void OnStartDocument(void* pCtx) {
  Guarded(pCtx, [](XMLSaxParser* p) { p->StartDocument(); });
}

void OnEndDocument(void* pCtx) {
  Guarded(pCtx, [](XMLSaxParser* p) { p->EndDocument(); });
}

void OnStartElement(void* pCtx, const xmlChar* pName, const xmlChar** ppAttributes) {
  Guarded(pCtx, [&](XMLSaxParser* p) {
    p->StartElement(C(pName), reinterpret_cast<const char**>(ppAttributes));
  });
}

void OnEndElement(void* pCtx, const xmlChar* pName) {
  Guarded(pCtx, [&](XMLSaxParser* p) { p->EndElement(C(pName)); });
}

void OnCharacters(void* pCtx, const xmlChar* pText, int iLength) {
  Guarded(pCtx, [&](XMLSaxParser* p) { p->Characters(C(pText), iLength); });
}

void OnComment(void* pCtx, const xmlChar* pText) {
  Guarded(pCtx, [&](XMLSaxParser* p) { p->Comment(C(pText)); });
}

void OnCDataBlock(void* pCtx, const xmlChar* pText, int iLength) {
  Guarded(pCtx, [&](XMLSaxParser* p) { p->CDataBlock(C(pText), iLength); });
}

void OnWarning(void* pCtx, const char* pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  const std::string s = MessageFormat(pcFormat, args);
  va_end(args);
  Guarded(pCtx, [&](XMLSaxParser* p) { p->AddMessage1(s.c_str()); });
}

void OnError(void* pCtx, const char* pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  const std::string s = MessageFormat(pcFormat, args);
  va_end(args);
  Guarded(pCtx, [&](XMLSaxParser* p) { p->AddMessage2(s.c_str()); });
}

void OnFatalError(void* pCtx, const char* pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  const std::string s = MessageFormat(pcFormat, args);
  va_end(args);
  Guarded(pCtx, [&](XMLSaxParser* p) { p->AddMessage3(s.c_str()); });
}

void OnValidityError(void* pCtx, const char* pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  const std::string s = MessageFormat(pcFormat, args);
  va_end(args);
  Guarded(pCtx, [&](XMLSaxParser* p) { p->AddMessage4(s.c_str()); });
}

void OnValidityWarning(void* pCtx, const char* pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  const std::string s = MessageFormat(pcFormat, args);
  va_end(args);
  Guarded(pCtx, [&](XMLSaxParser* p) { p->AddMessage5(s.c_str()); });
}

// External entities and DTDs are never loaded while one of our parses runs
// on this thread: the loader refuses them (libxml2 reports the failure into
// the logs). Other parses keep the loader that was installed before.
thread_local int t_iParseDepth = 0;
xmlExternalEntityLoader g_pfnLoaderSaved = nullptr;

xmlParserInputPtr RefusingLoader(const char* pcUrl, const char* pcId, xmlParserCtxtPtr pContext) {
  if (t_iParseDepth > 0) return nullptr;
  return g_pfnLoaderSaved ? g_pfnLoaderSaved(pcUrl, pcId, pContext) : nullptr;
}

// Keeps the process-wide settings of libxml2 that a parse changes and puts
// them back at its end.
class ParseSettings {
 public:
  ParseSettings() : _iIndentSaved(xmlIndentTreeOutput), _iBlanksSaved(xmlKeepBlanksDefault(1)) {}
  ~ParseSettings() {
    xmlKeepBlanksDefault(_iBlanksSaved);
    xmlIndentTreeOutput = _iIndentSaved;
  }
  ParseSettings(const ParseSettings&) = delete;
  ParseSettings& operator=(const ParseSettings&) = delete;

 private:
  int _iIndentSaved;
  int _iBlanksSaved;
};

}  // namespace

// --- XMLSaxParser -------------------------------------------------------

XMLSaxParser::XMLSaxParser(bool bValidate, bool bReplaceEntities)
    : _bValidate(bValidate), _bReplaceEntities(bReplaceEntities) {
  xmlInitParser();
  _pHandler = static_cast<xmlSAXHandler*>(std::calloc(1, sizeof(xmlSAXHandler)));
  if (_pHandler) {
    _pHandler->internalSubset = OnInternalSubset;
    _pHandler->getEntity = OnGetEntity;
    _pHandler->entityDecl = OnEntityDecl;
    _pHandler->startDocument = OnStartDocument;
    _pHandler->endDocument = OnEndDocument;
    _pHandler->startElement = OnStartElement;
    _pHandler->endElement = OnEndElement;
    _pHandler->characters = OnCharacters;
    _pHandler->comment = OnComment;
    _pHandler->cdataBlock = OnCDataBlock;
    _pHandler->warning = OnWarning;
    _pHandler->error = OnError;
    _pHandler->fatalError = OnFatalError;
  }
  _pEntityDoc = xmlNewDoc(X("1.0"));
}

XMLSaxParser::~XMLSaxParser() {
  if (_pContext) {
    _pContext->_private = nullptr;
    if (_pContext->myDoc) xmlFreeDoc(_pContext->myDoc);
    _pContext->myDoc = nullptr;
    xmlFreeParserCtxt(_pContext);
    _pContext = nullptr;
  }
  std::free(_pHandler);
  if (_pEntityDoc) xmlFreeDoc(_pEntityDoc);
}

void XMLSaxParser::ExceptionKeep(std::exception_ptr p) {
  if (!_pException) _pException = p;
}

template <class F>
void XMLSaxParser::ParseWith(F fnCreate) {
  if (_pContext) return;
  {
    ParseSettings settings;
    _pContext = fnCreate();
    Parse();
  }
  if (_pException) {
    std::exception_ptr p = _pException;
    _pException = nullptr;
    std::rethrow_exception(p);
  }
}

void XMLSaxParser::ParseFile(const char* pcFileName) {
  if (!pcFileName) return;
  const std::string sPath = platform::os::SystemPath(pcFileName);
  // Opened with the network switched off: a name is never taken as a URL
  // to fetch.
  ParseWith([&] { return xmlCreateURLParserCtxt(sPath.c_str(), XML_PARSE_NONET); });
}

void XMLSaxParser::ParseMemory(const char* pcBuffer, int iSize) {
  if (!pcBuffer || iSize < 0) return;
  ParseWith([&] { return xmlCreateMemoryParserCtxt(pcBuffer, iSize); });
}

void XMLSaxParser::ParseString(const char* pcText) {
  if (!pcText) return;
  const size_t wLen = std::strlen(pcText);
  if (wLen > static_cast<size_t>(INT32_MAX)) return;
  ParseMemory(pcText, static_cast<int>(wLen));
}

void XMLSaxParser::Parse() {
  if (!_pContext || !_pHandler) {
    FreeContext();
    return;
  }
  xmlSAXHandler* pOwnHandler = _pContext->sax;
  _pContext->sax = _pHandler;
  _pContext->sax2 = 0;  // the handler table has the elements' SAX1 entries
  SetupHandlers();
  if (t_iParseDepth++ == 0) {
    g_pfnLoaderSaved = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(RefusingLoader);
  }
  xmlParseDocument(_pContext);
  if (--t_iParseDepth == 0) xmlSetExternalEntityLoader(g_pfnLoaderSaved);
  _pContext->sax = pOwnHandler;
  FreeContext();
}

void XMLSaxParser::SetupHandlers() {
  if (!_pContext) return;
  _pContext->linenumbers = 1;
  _pContext->validate = _bValidate ? 1 : 0;
  _pContext->replaceEntities = _bReplaceEntities ? 1 : 0;
  // No network; libxml2's limits on entity expansion stay on (no
  // XML_PARSE_HUGE).
  _pContext->options |= XML_PARSE_NONET;
  if (_bReplaceEntities) _pContext->options |= XML_PARSE_NOENT;
  if (_bValidate) _pContext->options |= XML_PARSE_DTDVALID;
  _pContext->options &= ~XML_PARSE_HUGE;
  _pContext->vctxt.error = OnValidityError;
  _pContext->vctxt.warning = OnValidityWarning;
  _pContext->vctxt.userData = _pContext;
  _pContext->_private = this;
  _sWarnings.clear();
  _sErrors.clear();
  _sFatalErrors.clear();
  _sValidityErrors.clear();
  _sValidityWarnings.clear();
}

void XMLSaxParser::FreeContext() {
  if (!_pContext) return;
  _pContext->_private = nullptr;
  if (_pContext->myDoc) xmlFreeDoc(_pContext->myDoc);
  _pContext->myDoc = nullptr;
  xmlFreeParserCtxt(_pContext);
  _pContext = nullptr;
}

void XMLSaxParser::InternalSubset(const char* pcName, const char* pcExternalId, const char* pcSystemId) {
  if (_pEntityDoc) xmlCreateIntSubset(_pEntityDoc, X(pcName), X(pcExternalId), X(pcSystemId));
}

_xmlEntity* XMLSaxParser::GetEntity(const char* pcName) {
  return _pEntityDoc ? xmlGetDocEntity(_pEntityDoc, X(pcName)) : nullptr;
}

void XMLSaxParser::EntityDecl(const char* pcName, int iType, const char* pcPublicId, const char* pcSystemId,
                              const char* pcContent) {
  if (_pEntityDoc) xmlAddDocEntity(_pEntityDoc, X(pcName), iType, X(pcPublicId), X(pcSystemId), X(pcContent));
}

void XMLSaxParser::StartDocument() {}
void XMLSaxParser::EndDocument() {}
void XMLSaxParser::StartElement(const char*, const char**) {}
void XMLSaxParser::EndElement(const char*) {}
void XMLSaxParser::Characters(const char*, int) {}
void XMLSaxParser::Comment(const char*) {}
void XMLSaxParser::CDataBlock(const char*, int) {}

void XMLSaxParser::AddMessage1(const char* pcText) { (_sWarnings += pcText ? pcText : "") += "\n"; }
void XMLSaxParser::AddMessage2(const char* pcText) { (_sErrors += pcText ? pcText : "") += "\n"; }
void XMLSaxParser::AddMessage3(const char* pcText) { (_sFatalErrors += pcText ? pcText : "") += "\n"; }
void XMLSaxParser::AddMessage4(const char* pcText) { (_sValidityErrors += pcText ? pcText : "") += "\n"; }
void XMLSaxParser::AddMessage5(const char* pcText) { (_sValidityWarnings += pcText ? pcText : "") += "\n"; }

// --- default entity table -----------------------------------------------

namespace {

struct BuiltInEntity {
  const char* pcDescription;
  const char* pcName;
  uint16_t w2Code;
};

// The character entity references of HTML 4.01 with the names and code
// points that standard gives them, without the 36 the program leaves out
// (OElig, oelig, Scaron, scaron, Yuml, fnof, circ, tilde, ensp, emsp, thinsp,
// zwnj, zwj, lrm, rlm, ndash, mdash, lsquo, rsquo, sbquo, ldquo, rdquo, bdquo,
// dagger, Dagger, hellip, permil, Prime, lsaquo, rsaquo, lceil, rceil,
// lfloor, rfloor, lang, rang).
constexpr BuiltInEntity kBuiltInEntities[] = {
    {"geschuetztes Leerzeichen", "nbsp", 160},
    {"umgekehrtes Ausrufezeichen", "iexcl", 161},
    {"Cent-Zeichen", "cent", 162},
    {"Pfund-Zeichen", "pound", 163},
    {"allgemeines Waehrungszeichen", "curren", 164},
    {"Yen-Zeichen", "yen", 165},
    {"durchbrochener senkrechter Strich", "brvbar", 166},
    {"Paragraphzeichen", "sect", 167},
    {"Trema", "uml", 168},
    {"Copyright-Zeichen", "copy", 169},
    {"weibliches Ordinalzeichen", "ordf", 170},
    {"linkes Guillemet", "laquo", 171},
    {"Negationszeichen", "not", 172},
    {"bedingter Trennstrich", "shy", 173},
    {"Zeichen fuer eingetragene Marke", "reg", 174},
    {"Makron", "macr", 175},
    {"Gradzeichen", "deg", 176},
    {"Plus-Minus-Zeichen", "plusmn", 177},
    {"hochgestellte Zwei", "sup2", 178},
    {"hochgestellte Drei", "sup3", 179},
    {"Akut", "acute", 180},
    {"Mikro-Zeichen", "micro", 181},
    {"Absatzzeichen", "para", 182},
    {"Mittelpunkt", "middot", 183},
    {"Cedille", "cedil", 184},
    {"hochgestellte Eins", "sup1", 185},
    {"maennliches Ordinalzeichen", "ordm", 186},
    {"rechtes Guillemet", "raquo", 187},
    {"Bruch ein Viertel", "frac14", 188},
    {"Bruch ein Halb", "frac12", 189},
    {"Bruch drei Viertel", "frac34", 190},
    {"umgekehrtes Fragezeichen", "iquest", 191},
    {"grosses A mit Gravis", "Agrave", 192},
    {"grosses A mit Akut", "Aacute", 193},
    {"grosses A mit Zirkumflex", "Acirc", 194},
    {"grosses A mit Tilde", "Atilde", 195},
    {"grosses A mit Trema", "Auml", 196},
    {"grosses A mit Ring", "Aring", 197},
    {"grosse AE-Ligatur", "AElig", 198},
    {"grosses C mit Cedille", "Ccedil", 199},
    {"grosses E mit Gravis", "Egrave", 200},
    {"grosses E mit Akut", "Eacute", 201},
    {"grosses E mit Zirkumflex", "Ecirc", 202},
    {"grosses E mit Trema", "Euml", 203},
    {"grosses I mit Gravis", "Igrave", 204},
    {"grosses I mit Akut", "Iacute", 205},
    {"grosses I mit Zirkumflex", "Icirc", 206},
    {"grosses I mit Trema", "Iuml", 207},
    {"grosses Eth", "ETH", 208},
    {"grosses N mit Tilde", "Ntilde", 209},
    {"grosses O mit Gravis", "Ograve", 210},
    {"grosses O mit Akut", "Oacute", 211},
    {"grosses O mit Zirkumflex", "Ocirc", 212},
    {"grosses O mit Tilde", "Otilde", 213},
    {"grosses O mit Trema", "Ouml", 214},
    {"Malzeichen", "times", 215},
    {"grosses O mit Schraegstrich", "Oslash", 216},
    {"grosses U mit Gravis", "Ugrave", 217},
    {"grosses U mit Akut", "Uacute", 218},
    {"grosses U mit Zirkumflex", "Ucirc", 219},
    {"grosses U mit Trema", "Uuml", 220},
    {"grosses Y mit Akut", "Yacute", 221},
    {"grosses Thorn", "THORN", 222},
    {"scharfes s", "szlig", 223},
    {"kleines a mit Gravis", "agrave", 224},
    {"kleines a mit Akut", "aacute", 225},
    {"kleines a mit Zirkumflex", "acirc", 226},
    {"kleines a mit Tilde", "atilde", 227},
    {"kleines a mit Trema", "auml", 228},
    {"kleines a mit Ring", "aring", 229},
    {"kleine ae-Ligatur", "aelig", 230},
    {"kleines c mit Cedille", "ccedil", 231},
    {"kleines e mit Gravis", "egrave", 232},
    {"kleines e mit Akut", "eacute", 233},
    {"kleines e mit Zirkumflex", "ecirc", 234},
    {"kleines e mit Trema", "euml", 235},
    {"kleines i mit Gravis", "igrave", 236},
    {"kleines i mit Akut", "iacute", 237},
    {"kleines i mit Zirkumflex", "icirc", 238},
    {"kleines i mit Trema", "iuml", 239},
    {"kleines Eth", "eth", 240},
    {"kleines n mit Tilde", "ntilde", 241},
    {"kleines o mit Gravis", "ograve", 242},
    {"kleines o mit Akut", "oacute", 243},
    {"kleines o mit Zirkumflex", "ocirc", 244},
    {"kleines o mit Tilde", "otilde", 245},
    {"kleines o mit Trema", "ouml", 246},
    {"Divisionszeichen", "divide", 247},
    {"kleines o mit Schraegstrich", "oslash", 248},
    {"kleines u mit Gravis", "ugrave", 249},
    {"kleines u mit Akut", "uacute", 250},
    {"kleines u mit Zirkumflex", "ucirc", 251},
    {"kleines u mit Trema", "uuml", 252},
    {"kleines y mit Akut", "yacute", 253},
    {"kleines Thorn", "thorn", 254},
    {"kleines y mit Trema", "yuml", 255},
    {"griechisches grosses Alpha", "Alpha", 913},
    {"griechisches grosses Beta", "Beta", 914},
    {"griechisches grosses Gamma", "Gamma", 915},
    {"griechisches grosses Delta", "Delta", 916},
    {"griechisches grosses Epsilon", "Epsilon", 917},
    {"griechisches grosses Zeta", "Zeta", 918},
    {"griechisches grosses Eta", "Eta", 919},
    {"griechisches grosses Theta", "Theta", 920},
    {"griechisches grosses Iota", "Iota", 921},
    {"griechisches grosses Kappa", "Kappa", 922},
    {"griechisches grosses Lambda", "Lambda", 923},
    {"griechisches grosses Mu", "Mu", 924},
    {"griechisches grosses Nu", "Nu", 925},
    {"griechisches grosses Xi", "Xi", 926},
    {"griechisches grosses Omicron", "Omicron", 927},
    {"griechisches grosses Pi", "Pi", 928},
    {"griechisches grosses Rho", "Rho", 929},
    {"griechisches grosses Sigma", "Sigma", 931},
    {"griechisches grosses Tau", "Tau", 932},
    {"griechisches grosses Upsilon", "Upsilon", 933},
    {"griechisches grosses Phi", "Phi", 934},
    {"griechisches grosses Chi", "Chi", 935},
    {"griechisches grosses Psi", "Psi", 936},
    {"griechisches grosses Omega", "Omega", 937},
    {"griechisches kleines alpha", "alpha", 945},
    {"griechisches kleines beta", "beta", 946},
    {"griechisches kleines gamma", "gamma", 947},
    {"griechisches kleines delta", "delta", 948},
    {"griechisches kleines epsilon", "epsilon", 949},
    {"griechisches kleines zeta", "zeta", 950},
    {"griechisches kleines eta", "eta", 951},
    {"griechisches kleines theta", "theta", 952},
    {"griechisches kleines iota", "iota", 953},
    {"griechisches kleines kappa", "kappa", 954},
    {"griechisches kleines lambda", "lambda", 955},
    {"griechisches kleines mu", "mu", 956},
    {"griechisches kleines nu", "nu", 957},
    {"griechisches kleines xi", "xi", 958},
    {"griechisches kleines omicron", "omicron", 959},
    {"griechisches kleines pi", "pi", 960},
    {"griechisches kleines rho", "rho", 961},
    {"griechisches kleines Schluss-Sigma", "sigmaf", 962},
    {"griechisches kleines sigma", "sigma", 963},
    {"griechisches kleines tau", "tau", 964},
    {"griechisches kleines upsilon", "upsilon", 965},
    {"griechisches kleines phi", "phi", 966},
    {"griechisches kleines chi", "chi", 967},
    {"griechisches kleines psi", "psi", 968},
    {"griechisches kleines omega", "omega", 969},
    {"griechisches Theta-Symbol", "thetasym", 977},
    {"griechisches Ypsilon mit Haken", "upsih", 978},
    {"griechisches Pi-Symbol", "piv", 982},
    {"Aufzaehlungspunkt", "bull", 8226},
    {"Minutenzeichen", "prime", 8242},
    {"Ueberstrich", "oline", 8254},
    {"Bruchstrich", "frasl", 8260},
    {"Weierstrass-p", "weierp", 8472},
    {"Imaginaerteil", "image", 8465},
    {"Realteil", "real", 8476},
    {"Markenzeichen", "trade", 8482},
    {"Alef-Symbol", "alefsym", 8501},
    {"Pfeil nach links", "larr", 8592},
    {"Pfeil nach oben", "uarr", 8593},
    {"Pfeil nach rechts", "rarr", 8594},
    {"Pfeil nach unten", "darr", 8595},
    {"Pfeil nach links und rechts", "harr", 8596},
    {"Pfeil nach unten mit Ecke nach links", "crarr", 8629},
    {"Doppelpfeil nach links", "lArr", 8656},
    {"Doppelpfeil nach oben", "uArr", 8657},
    {"Doppelpfeil nach rechts", "rArr", 8658},
    {"Doppelpfeil nach unten", "dArr", 8659},
    {"Doppelpfeil nach links und rechts", "hArr", 8660},
    {"fuer alle", "forall", 8704},
    {"partielle Ableitung", "part", 8706},
    {"es existiert", "exist", 8707},
    {"leere Menge", "empty", 8709},
    {"Nabla", "nabla", 8711},
    {"Element von", "isin", 8712},
    {"kein Element von", "notin", 8713},
    {"enthaelt als Element", "ni", 8715},
    {"Produkt", "prod", 8719},
    {"Summe", "sum", 8721},
    {"Minuszeichen", "minus", 8722},
    {"Sternoperator", "lowast", 8727},
    {"Quadratwurzel", "radic", 8730},
    {"proportional zu", "prop", 8733},
    {"unendlich", "infin", 8734},
    {"Winkel", "ang", 8736},
    {"logisches Und", "and", 8743},
    {"logisches Oder", "or", 8744},
    {"Schnittmenge", "cap", 8745},
    {"Vereinigungsmenge", "cup", 8746},
    {"Integral", "int", 8747},
    {"folglich", "there4", 8756},
    {"Tilde-Operator", "sim", 8764},
    {"ungefaehr gleich", "cong", 8773},
    {"fast gleich", "asymp", 8776},
    {"ungleich", "ne", 8800},
    {"identisch", "equiv", 8801},
    {"kleiner oder gleich", "le", 8804},
    {"groesser oder gleich", "ge", 8805},
    {"Teilmenge von", "sub", 8834},
    {"Obermenge von", "sup", 8835},
    {"keine Teilmenge von", "nsub", 8836},
    {"Teilmenge oder gleich", "sube", 8838},
    {"Obermenge oder gleich", "supe", 8839},
    {"eingekreistes Plus", "oplus", 8853},
    {"eingekreistes Mal", "otimes", 8855},
    {"senkrecht auf", "perp", 8869},
    {"Punktoperator", "sdot", 8901},
    {"Raute", "loz", 9674},
    {"Pik", "spades", 9824},
    {"Kreuz", "clubs", 9827},
    {"Herz", "hearts", 9829},
    {"Karo", "diams", 9830},
    {"Anfuehrungszeichen", "quot", 34},
    {"kaufmaennisches Und", "amp", 38},
    {"kleiner als", "lt", 60},
    {"groesser als", "gt", 62},
    {"Euro-Zeichen", "euro", 8364},
};

static_assert(sizeof kBuiltInEntities / sizeof kBuiltInEntities[0] == 216);

constexpr size_t kMaxLinePiece = 1022;

DefaultEntityMap& rDefaultEntityTable() {
  // Built on first use and kept to the end of the process.
  static DefaultEntityMap* pTable = [] {
    auto* p = new DefaultEntityMap;
    FileName file;
    file = Applic::rProgramFile();
    file.SetName("XMLDefaultEntities");
    file.SetExt(".txt");
    if (!DefaultEntityTableLoad(*p, file.pcFullPath())) {
      std::cerr << "file 'XMLDefaultEntities.txt' not found. Using default values\n";
      DefaultEntityTableFill(*p);
    }
    return p;
  }();
  return *pTable;
}

// The low 16 bits of the number at the start of the line, read like atoi
// (leading white space, an optional sign, decimal digits; 0 without a
// number). Long digit runs wrap instead of overflowing.
uint16_t CodeParse(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool bNegative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) bNegative = s[i++] == '-';
  uint32_t w4Value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) w4Value = w4Value * 10u + static_cast<uint32_t>(s[i] - '0');
  if (bNegative) w4Value = 0u - w4Value;
  return static_cast<uint16_t>(w4Value & 0xFFFF);
}

}  // namespace

bool DefaultEntityTableLoad(DefaultEntityMap& rMap, const char* pcPath) {
  if (!pcPath) return false;
  std::ifstream file(platform::os::SystemPath(pcPath), std::ios::binary);
  if (!file) return false;
  std::string asRecord[3];
  int iField = 0;
  std::string sLine;
  while (std::getline(file, sLine)) {
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    // A long line is read as several lines of at most 1022 characters.
    for (size_t wPos = 0; wPos == 0 || wPos < sLine.size(); wPos += kMaxLinePiece) {
      const std::string sPiece = sLine.substr(wPos, kMaxLinePiece);
      if (sPiece.empty() || sPiece[0] == '#') {
        if (sLine.empty()) break;
        continue;
      }
      asRecord[iField++] = sPiece;
      if (iField == 3) {
        iField = 0;
        DefaultEntity entity;
        entity.sDescription = asRecord[0];
        entity.sName = asRecord[1];
        entity.w2Code = CodeParse(asRecord[2]);
        rMap[entity.sName] = entity;
      }
    }
  }
  return true;
}

void DefaultEntityTableFill(DefaultEntityMap& rMap) {
  for (const BuiltInEntity& r : kBuiltInEntities) {
    DefaultEntity entity;
    entity.sDescription = r.pcDescription;
    entity.sName = r.pcName;
    entity.w2Code = r.w2Code;
    rMap[entity.sName] = entity;
  }
}

uint16_t DefaultEntityCode(const char* pcName) {
  if (!pcName) return 0;
  const DefaultEntityMap& rMap = rDefaultEntityTable();
  const auto it = rMap.find(pcName);
  if (it == rMap.end()) return 0;
  const uint16_t w2Code = it->second.w2Code;
  return (w2Code >= 0xD800 && w2Code <= 0xDBFF) ? 0 : w2Code;
}
