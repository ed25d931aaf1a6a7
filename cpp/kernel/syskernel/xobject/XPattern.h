// String patterns and path names: free functions that test names and paths,
// filter lists of names with wildcards and take regular-expression matches
// apart. They build on the kernel's regular expressions (ten match groups:
// the whole match and groups 1 to 9). Paths use "/" as the separator.
//
// The scan functions test a text with a pattern that is the text of a
// message constant, so that the accepted names and paths can be changed
// through the message file of the default pool without changing the program.
#pragma once

#include "kernel/syskernel/system/Strg.h"

class GenericList;
class MsgConst;
class XLinkList;

// Patterns of the scan functions (pool "Global").
extern MsgConst StrgScanValidName;
extern MsgConst StrgScanValidPath;
extern MsgConst StrgScanValidPattern;
extern MsgConst StrgScanValidSymName;

// Pattern modes: MODE_EXPAND expands the class escapes (\d \D \w \W \s \S)
// before compiling; any other value leaves the pattern as it is.
inline constexpr int REGEXP_MODE_PLAIN = 0;
inline constexpr int REGEXP_MODE_EXPAND = 1;

// Removes every node of a group list and frees its string (payloads are Strg
// objects made with new).
void ClearStringList(GenericList& rList);

// Removes from a list of XLinkObj wrappers around XString values every entry
// whose text does not match the wildcard pattern ("?" one character, "*" any
// run; every other character is a regular-expression character as it
// stands). With bFileNameOnly the text after the last "/" is matched. A
// removed entry's value and the entry itself are erased and freed when
// allowed. An empty pattern, or one that cannot be compiled, removes nothing.
XLinkList& FilterByWildcard(const char* pcPattern, XLinkList& rList, int bFileNameOnly);

// The pattern with the class escapes replaced by their sets.
Strg sRegExpExpandClasses(const char* pcPattern);

// 1 when the text matches the pattern; the group list then holds ten new
// strings (group 0 the whole match; an empty string for a group that took
// no part). The list is cleared first. Without bCaseSensitive pattern and
// text are compared in lower case.
int bRegExpMatchGroups(const char* pcText, const char* pcPattern, GenericList& rGroups, int bCaseSensitive,
                       int iMode);
int bRegExpMatch(const char* pcText, const char* pcPattern, int bCaseSensitive, int iMode);
// 1 when the text is not empty and matches the pattern as it stands.
int bRegExpMatchMsg(const char* pcText, const char* pcPattern);

int bScanValidName(const char* pcText);
int bScanValidPath(const char* pcText);
int bScanValidPattern(const char* pcText);
int bScanValidSymName(const char* pcText);

// The text after the last "/" (the whole path without "/").
Strg sPathBaseName(const char* pcPath);
// The text before the last "/"; "/" when the only "/" is the first
// character; the whole path without "/".
Strg sPathDirName(const char* pcPath);
