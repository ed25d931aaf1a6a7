#include "kernel/syskernel/xobject/XPattern.h"

#include <cstring>

#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/Regex.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XRing.h"
#include "kernel/syskernel/xobject/XValue.h"

MSG_CONST(StrgScanValidName, "^^([A-Z]|[a-z]|[0-9|^a|^A|^o|^O|^u|^U|^s|_|[$]|[.]|,|-|<|>|~)+$");
MSG_CONST(StrgScanValidPath, "^^((/([A-Z]|[a-z]|[0-9]|^a|^A|^o|^O|^u|^U|^s|_|-|<|>|~|[$]|[.]|,)+)+/|/)$");
MSG_CONST(StrgScanValidPattern, "^^(/([A-Z]|[a-z]|[0-9]|^a|^A|^o|^O|^u|^U|^s|_|-|<|>|~|,|[$]|[.]|[?]|[*])+)+$");
MSG_CONST(StrgScanValidSymName, "^^(/([A-Z]|[a-z]|[0-9]|^a|^A|^o|^O|^u|^U|^s|^D|_|-|<|>|~|[$]|[.]|,)+)+$");

namespace {

// A compiled pattern, freed when the scope ends.
class CompiledPattern {
 public:
  explicit CompiledPattern(const char* pcPattern) : _pProgram(RegexCompile(pcPattern)) {}
  ~CompiledPattern() { MemFree(_pProgram); }
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;
  RegexProgram* p() const { return _pProgram; }

 private:
  RegexProgram* _pProgram;
};

bool bIsEmptyText(const char* pc) { return !pc || *pc == '\0'; }

}  // namespace

void ClearStringList(GenericList& rList) {
  while (!rList.bIsEmpty()) {
    Strg* pText = static_cast<Strg*>(rList.pRemoveLast());
    // The group strings are plain Strg objects (made by the match below):
    // deleting them as Strg is exact.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete pText;
#pragma GCC diagnostic pop
  }
}

Strg sPathBaseName(const char* pcPath) {
  if (!pcPath) return Strg();
  const char* pcSlash = std::strrchr(pcPath, '/');
  return Strg(pcSlash ? pcSlash + 1 : pcPath);
}

Strg sPathDirName(const char* pcPath) {
  if (!pcPath) return Strg();
  const char* pcSlash = std::strrchr(pcPath, '/');
  if (!pcSlash) return Strg(pcPath);
  if (pcSlash == pcPath) return Strg("/");
  const std::string sDir(pcPath, static_cast<size_t>(pcSlash - pcPath));
  return Strg(sDir);
}

XLinkList& FilterByWildcard(const char* pcPattern, XLinkList& rList, int bFileNameOnly) {
  if (bIsEmptyText(pcPattern)) return rList;
  Strg sExpression("^");
  for (const char* pc = pcPattern; *pc; ++pc) {
    if (*pc == '?') sExpression += ".";
    else if (*pc == '*') sExpression += ".*";
    else sExpression += *pc;
  }
  sExpression += "$";
  const CompiledPattern program(sExpression.pcStr());
  // A pattern that cannot be compiled filters nothing away.
  if (!program.p()) return rList;
  XIterator iter(rList);
  XObject* pEntry = iter.pNext();
  while (pEntry) {
    // The next entry is fetched before the current one may leave the list.
    XObject* pNext = iter.pNext();
    auto* pLink = static_cast<XLink*>(pEntry);
    XObject* pValue = XLinkList::pElementOf(pLink);
    if (auto* pString = dynamic_cast<XString*>(pValue)) {
      const Strg sText = bFileNameOnly ? sPathBaseName(pString->pcStr()) : Strg(pString->rText());
      if (!RegexMatch(program.p(), sText.pcStr())) {
        rList.RemoveLink(pLink);
        DeleteIfAllowed(pString);
        DeleteIfAllowed(pLink);
      }
    }
    pEntry = pNext;
  }
  return rList;
}

Strg sRegExpExpandClasses(const char* pcPattern) {
  Strg sResult;
  if (!pcPattern) return sResult;
  static const char ac_s[] = {'[', ' ', '\t', '\n', '\r', '\f', '\a', ']', '\0'};
  static const char ac_S[] = {'[', '^', ' ', '\t', '\n', '\r', '\f', '\a', ']', '\0'};
  int iBackslashes = 0;
  for (const char* pc = pcPattern; *pc; ++pc) {
    if (*pc != '\\') {
      iBackslashes = 0;
      sResult += *pc;
      continue;
    }
    ++iBackslashes;
    const char* pcReplacement = nullptr;
    if (iBackslashes % 2 == 1) {
      switch (pc[1]) {
        case 'd': pcReplacement = "[0-9]"; break;
        case 'D': pcReplacement = "[^0-9]"; break;
        case 'w': pcReplacement = "[A-Za-z0-9_]"; break;
        case 'W': pcReplacement = "[^A-Za-z0-9_]"; break;
        case 's': pcReplacement = ac_s; break;
        case 'S': pcReplacement = ac_S; break;
        default: break;
      }
    }
    if (pcReplacement) {
      sResult += pcReplacement;
      ++pc;
      iBackslashes = 0;
    } else {
      sResult += '\\';
    }
  }
  return sResult;
}

namespace {

// Steps 2 to 4 of the matching: with a group list the ten groups are added.
int MatchGroups(const char* pcText, const char* pcPattern, GenericList* pGroups, int bCaseSensitive, int iMode) {
  if (bIsEmptyText(pcText) || !pcPattern) return 0;
  Strg sPattern = iMode == REGEXP_MODE_EXPAND ? sRegExpExpandClasses(pcPattern) : Strg(pcPattern);
  Strg sText(pcText);
  if (!bCaseSensitive) {
    sPattern.ToLower();
    sText.ToLower();
  }
  const CompiledPattern program(sPattern.pcStr());
  if (!program.p() || !RegexMatch(program.p(), sText.pcStr())) return 0;
  if (pGroups) {
    for (int i = 0; i < I_REGEX_GROUPS; ++i) {
      const char* pcStart = program.p()->apcStart[i];
      const char* pcEnd = program.p()->apcEnd[i];
      if (pcStart && pcEnd && pcEnd >= pcStart) {
        pGroups->Add(new Strg(std::string(pcStart, static_cast<size_t>(pcEnd - pcStart))));
      } else {
        pGroups->Add(new Strg());
      }
    }
  }
  return 1;
}

}  // namespace

int bRegExpMatchGroups(const char* pcText, const char* pcPattern, GenericList& rGroups, int bCaseSensitive,
                       int iMode) {
  if (!rGroups.bIsEmpty()) ClearStringList(rGroups);
  return MatchGroups(pcText, pcPattern, &rGroups, bCaseSensitive, iMode);
}

int bRegExpMatch(const char* pcText, const char* pcPattern, int bCaseSensitive, int iMode) {
  return MatchGroups(pcText, pcPattern, nullptr, bCaseSensitive, iMode);
}

int bRegExpMatchMsg(const char* pcText, const char* pcPattern) {
  return MatchGroups(pcText, pcPattern, nullptr, 1, REGEXP_MODE_PLAIN);
}

int bScanValidName(const char* pcText) { return bRegExpMatchMsg(pcText, StrgScanValidName.pcMsg()); }
int bScanValidPath(const char* pcText) { return bRegExpMatchMsg(pcText, StrgScanValidPath.pcMsg()); }
int bScanValidPattern(const char* pcText) { return bRegExpMatchMsg(pcText, StrgScanValidPattern.pcMsg()); }
int bScanValidSymName(const char* pcText) { return bRegExpMatchMsg(pcText, StrgScanValidSymName.pcMsg()); }
