// Program options: a reusable option set over Boost.Program_options.
//
// A caller describes its options, the set reads them from a command line and,
// when asked for, from a configuration file, and the caller then reads the
// values. Three forms:
// - form A, by names: the command line is taken from the program's own
//   arguments (the global argument list after the kernel's switches), keeping
//   only the options whose IDs stand in the caller's list; the list itself is
//   left as it is; a configuration file is searched;
// - form B, command text with file: the command line is a command text (the
//   command's name, then its arguments); a configuration file is searched;
// - form C, command text only: as form B without a configuration file.
//
// Calling order: construct; add options to cmdLineOptions, configOptions or
// hiddenOptions and, where needed, names to positionalOptions; Parse; when it
// returns true, read variables; destroy.
//
// Every set knows "help" (-h, -?): asking for it shows the help text through
// the application's message display and makes Parse return false. Forms A and
// B know "config-file" (-c), whose default is the configuration file found at
// construction: the name itself, else the name in the home directory, else
// the name in the program directory.
//
// Configuration files hold one "name = value" per line, '#' comments, and
// "[section]" lines that qualify the following names ("section.name"). A
// value given on the command line wins over the file.
#pragma once

#include <boost/program_options.hpp>

#include <cstdint>
#include <string>
#include <vector>

class MsgConst;
class MsgConstPool;

// The message pool "UI".
extern MsgConstPool MsgConstPoolUI;
extern MsgConst MsgCmdLineOptions;
extern MsgConst MsgConfigOptions;
extern MsgConst MsgHiddenOptions;
extern MsgConst MsgOptionsHelp;
extern MsgConst MsgConfigFile;

class ProgramOptions {
 public:
  // Form A: the IDs of the program's options to take (exact, case-sensitive).
  // A single ID is passed as std::vector<std::string>{"ID"}: a braced {"ID"}
  // alone would choose form B.
  ProgramOptions(const std::vector<std::string>& vOptionIds, const char* pcConfigFile, const char* pcCaption,
                 int iLineLength);
  // Form B.
  ProgramOptions(const char* pcCommand, const char* pcConfigFile, const char* pcCaption, int iLineLength);
  // Form C.
  ProgramOptions(const char* pcCommand, const char* pcCaption, int iLineLength);
  ProgramOptions(const ProgramOptions&) = delete;
  ProgramOptions& operator=(const ProgramOptions&) = delete;
  ~ProgramOptions() = default;

  // Parses the command line and, in forms A and B, the configuration file.
  // True when the values may be used; false on any error (nothing is
  // reported), after the help was shown, and on every call after a
  // successful one.
  bool Parse();

  std::vector<std::string> args;  // the command-line tokens to parse
  std::string configFileName;     // the configuration file found; empty: none
  int32_t style = 0;              // command-line style flags; 0: the library's default
  boost::program_options::variables_map variables;
  boost::program_options::options_description cmdLineOptions;  // command line only
  boost::program_options::options_description configOptions;   // command line and file
  boost::program_options::options_description hiddenOptions;    // the same, never in the help
  boost::program_options::positional_options_description positionalOptions;

 private:
  ProgramOptions(const char* pcCaption, int iLineLength, bool bUnknownInFile);
  void ConfigFileSearch(const char* pcName);
  void StandardOptionsAdd(bool bWithConfigFile);
  void ProgramArgumentsCollect(const std::vector<std::string>& vOptionIds);
  void CommandTextSplit(const char* pcCommand);

  std::string _sCaption;  // of the help
  unsigned _uLineLength;
  // The entry "-?" of the help: shown in the help; on the command line it is
  // read as "help" by a parser of its own, since the options library stores
  // no two entries of one long name.
  boost::shared_ptr<boost::program_options::option_description> _pHelpAlias;
  bool _bUnknownInFile = false;
  bool parsed = false;
};

// Splits a text into argument tokens: blanks, tabs and newlines separate;
// a token that begins with '"', '\'' or '<' runs to the matching '"', '\''
// or '>' (without them). There are no escape characters; the character after
// a closing quote starts the next token; an unterminated quoted token runs
// to the end.
class CmdLineScanner {
 public:
  explicit CmdLineScanner(const char* pcText);
  virtual ~CmdLineScanner();
  CmdLineScanner(const CmdLineScanner&) = delete;
  CmdLineScanner& operator=(const CmdLineScanner&) = delete;

  int nArgs() const { return static_cast<int>(_vpcArgs.size()); }
  // The token, or null when the index is not below nArgs.
  const char* pcArg(int iIndex) const;

 private:
  char* _pcCopy = nullptr;         // the tokens, cut in place
  std::vector<const char*> _vpcArgs;
};

// Starts the program with the one argument (an argument vector, no shell);
// does not wait for it. 0 when it was started, 1 otherwise.
int StartProgram(const char* pcProgram, const char* pcArgument);

// The value with the count of significant digits, without trailing zeros and
// without a trailing point.
std::string FormatSignificant(double dValue, int iDigits);
