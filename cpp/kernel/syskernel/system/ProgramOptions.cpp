#include "kernel/syskernel/system/ProgramOptions.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "platform/os/FileIo.h"
#include "platform/os/Path.h"
#include "platform/os/ProcessStart.h"

namespace po = boost::program_options;

MSG_POOL(MsgConstPoolUI, "UI");
MSG_CONST_POOL(MsgConstPoolUI, MsgCmdLineOptions, "options applicable on command line only");
MSG_CONST_POOL(MsgConstPoolUI, MsgConfigOptions, "options applicable on command line and from configuration file");
MSG_CONST_POOL(MsgConstPoolUI, MsgHiddenOptions,
               "options applicable on command line and from configuration file but not shown to the user");
MSG_CONST_POOL(MsgConstPoolUI, MsgOptionsHelp, "produce this help message.");
MSG_CONST_POOL(MsgConstPoolUI, MsgConfigFile, "configuration file to be used.");

namespace {

constexpr unsigned U_MIN_DESCRIPTION_WIDTH = 40;
// Form A: the library's Unix style plus long options written with one dash.
constexpr int32_t I_STYLE_PROGRAM_ARGUMENTS = 5111;

unsigned LineLengthOf(int iLineLength) {
  // The library needs room for the description column.
  return iLineLength > static_cast<int>(U_MIN_DESCRIPTION_WIDTH) ? static_cast<unsigned>(iLineLength)
                                                                   : U_MIN_DESCRIPTION_WIDTH + 1;
}

bool bIsRegularFile(const std::string& sPath) {
  platform::os::FileStatus status;
  return !sPath.empty() && platform::os::FileStat(sPath.c_str(), status) == 0 && status.bIsRegular;
}

// "-?" on the command line: the help.
std::pair<std::string, std::string> HelpAliasParse(const std::string& sToken) {
  if (sToken == "-?") return {"help", std::string()};
  return {};
}

bool bHasSeparator(const char* pc) { return std::strpbrk(pc, " \t\n") != nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// ProgramOptions

ProgramOptions::ProgramOptions(const char* pcCaption, int iLineLength, bool bUnknownInFile)
    : cmdLineOptions(MsgCmdLineOptions.pcMsg(), LineLengthOf(iLineLength), U_MIN_DESCRIPTION_WIDTH),
      configOptions(MsgConfigOptions.pcMsg(), LineLengthOf(iLineLength), U_MIN_DESCRIPTION_WIDTH),
      hiddenOptions(MsgHiddenOptions.pcMsg(), LineLengthOf(iLineLength), U_MIN_DESCRIPTION_WIDTH),
      _sCaption(pcCaption ? pcCaption : ""),
      _uLineLength(LineLengthOf(iLineLength)),
      _bUnknownInFile(bUnknownInFile) {}

ProgramOptions::ProgramOptions(const std::vector<std::string>& vOptionIds, const char* pcConfigFile,
                               const char* pcCaption, int iLineLength)
    : ProgramOptions(pcCaption, iLineLength, true) {
  ConfigFileSearch(pcConfigFile);
  StandardOptionsAdd(true);
  ProgramArgumentsCollect(vOptionIds);
  style = I_STYLE_PROGRAM_ARGUMENTS;
}

ProgramOptions::ProgramOptions(const char* pcCommand, const char* pcConfigFile, const char* pcCaption,
                               int iLineLength)
    : ProgramOptions(pcCaption, iLineLength, false) {
  ConfigFileSearch(pcConfigFile);
  StandardOptionsAdd(true);
  CommandTextSplit(pcCommand);
}

ProgramOptions::ProgramOptions(const char* pcCommand, const char* pcCaption, int iLineLength)
    : ProgramOptions(pcCaption, iLineLength, false) {
  StandardOptionsAdd(false);
  CommandTextSplit(pcCommand);
}

// The first existing regular file of: the name itself, the name in the home
// directory, the name in the program directory.
void ProgramOptions::ConfigFileSearch(const char* pcName) {
  configFileName.clear();
  if (!pcName || !*pcName) return;
  const std::string sName = pcName;
  if (bIsRegularFile(sName)) {
    configFileName = sName;
    return;
  }
  if (sName[0] == '/' || sName[0] == '\\') return;
  for (const FileName* pDir : {&Applic::rDirHome(), &Applic::rProgramFile()}) {
    const std::string sDir = pDir->pcDirPath(true);
    if (sDir.empty()) continue;
    const std::string sPath = sDir + sName;
    if (bIsRegularFile(sPath)) {
      configFileName = sPath;
      return;
    }
  }
}

void ProgramOptions::StandardOptionsAdd(bool bWithConfigFile) {
  const std::string sHelp = MsgOptionsHelp.pcMsg();
  cmdLineOptions.add_options()("help,h", sHelp.c_str());
  cmdLineOptions.add_options()("help,?", sHelp.c_str());
  _pHelpAlias = cmdLineOptions.options().back();
  if (bWithConfigFile) {
    cmdLineOptions.add_options()("config-file,c", po::value<std::string>()->default_value(configFileName),
                                 MsgConfigFile.pcMsg());
  }
}

// The selected options of the program's arguments, each with the plain
// argument that follows it, as one text split into tokens.
void ProgramOptions::ProgramArgumentsCollect(const std::vector<std::string>& vOptionIds) {
  std::string sText;
  if (Applic::Args* pArgs = Applic::pArgs()) {
    const char** ppcItems = pArgs->ppcItems();
    pArgs->SetIndex(1);
    pArgs->SetEndOfOptions(false);
    while (pArgs->iIndex() < pArgs->iCount() && !pArgs->bEndOfOptions()) {
      Applic::Option* pOption = pArgs->pOptionCurrent();
      if (!pOption) {
        // A plain argument is passed over; the end marker (which has set the
        // end flag) ends the selection.
        if (pArgs->bEndOfOptions()) break;
        pArgs->Skip();
        continue;
      }
      bool bSelected = false;
      for (const std::string& sId : vOptionIds) bSelected = bSelected || (pOption->_pID && sId == pOption->_pID);
      pArgs->Skip();
      if (!bSelected) continue;
      if (!sText.empty()) sText += ' ';
      sText += pOption->_cSign;
      sText += pOption->_pID;
      // The plain argument right behind the option is its value.
      if (pArgs->iIndex() >= pArgs->iCount()) break;
      const char* pcNext = ppcItems[pArgs->iIndex()];
      if (Applic::Args::bIsOption(pcNext)) continue;
      if (Applic::Args::bIsEndMarker(pcNext)) {
        pArgs->SetEndOfOptions(true);
        pArgs->Skip();
        break;
      }
      sText += ' ';
      if (bHasSeparator(pcNext)) {
        sText += '"';
        sText += pcNext;
        sText += '"';
      } else {
        sText += pcNext;
      }
      pArgs->Skip();
    }
  }
  CmdLineScanner scanner(sText.c_str());
  for (int i = 0; i < scanner.nArgs(); ++i) args.emplace_back(scanner.pcArg(i));
}

void ProgramOptions::CommandTextSplit(const char* pcCommand) {
  CmdLineScanner scanner(pcCommand);
  for (int i = 1; i < scanner.nArgs(); ++i) args.emplace_back(scanner.pcArg(i));
}

bool ProgramOptions::Parse() {
  if (parsed) return false;
  po::options_description visibleOptions(_sCaption, _uLineLength, U_MIN_DESCRIPTION_WIDTH);
  try {
    variables.clear();
    const bool bWithConfigFile = cmdLineOptions.find_nothrow("config-file", false) != nullptr;
    po::options_description allCmdLineOptions("", _uLineLength, U_MIN_DESCRIPTION_WIDTH);
    po::options_description allConfigOptions("", _uLineLength, U_MIN_DESCRIPTION_WIDTH);
    for (const auto& pOption : cmdLineOptions.options()) {
      if (pOption != _pHelpAlias) allCmdLineOptions.add(pOption);
    }
    if (bWithConfigFile) {
      allCmdLineOptions.add(configOptions);
      allConfigOptions.add(configOptions).add(hiddenOptions);
      visibleOptions.add(cmdLineOptions).add(configOptions);
    } else {
      visibleOptions.add(cmdLineOptions);
    }
    allCmdLineOptions.add(hiddenOptions);

    po::command_line_parser parser(args);
    parser.options(allCmdLineOptions).positional(positionalOptions).extra_parser(&HelpAliasParse);
    if (style != 0) parser.style(style);
    po::store(parser.run(), variables);

    if (bWithConfigFile && variables.count("config-file")) {
      const std::string sFile = variables["config-file"].as<std::string>();
      if (bIsRegularFile(sFile)) {
        std::ifstream in(platform::os::SystemPath(sFile));
        if (!in) throw std::runtime_error("configuration file cannot be opened");
        po::store(po::parse_config_file(in, allConfigOptions, _bUnknownInFile), variables);
      }
    }
    po::notify(variables);
  } catch (const std::exception&) {
    return false;
  }

  if (variables.count("help")) {
    std::ostringstream os;
    os << visibleOptions;
    // The text is shown as it is: '#' in it is no placeholder.
    MessageShowKind(4, 0, "#s#", os.str());
    return false;
  }
  parsed = true;
  return true;
}

// ---------------------------------------------------------------------------
// CmdLineScanner

CmdLineScanner::CmdLineScanner(const char* pcText) {
  if (!pcText) return;
  const size_t n = std::strlen(pcText);
  _pcCopy = new char[n + 1];
  std::memcpy(_pcCopy, pcText, n + 1);
  const auto bBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  char* pc = _pcCopy;
  char* const pcEnd = _pcCopy + n;
  for (;;) {
    while (pc < pcEnd && bBlank(*pc)) *pc++ = '\0';
    if (pc >= pcEnd) break;
    char cTerminator = ' ';
    if (*pc == '"' || *pc == '\'') {
      cTerminator = *pc;
    } else if (*pc == '<') {
      cTerminator = '>';
    }
    if (cTerminator != ' ') *pc++ = '\0';
    _vpcArgs.push_back(pc);
    while (pc < pcEnd && !(cTerminator == ' ' ? bBlank(*pc) : *pc == cTerminator)) ++pc;
    if (pc >= pcEnd) break;
    *pc++ = '\0';
  }
}

CmdLineScanner::~CmdLineScanner() { delete[] _pcCopy; }

const char* CmdLineScanner::pcArg(int iIndex) const {
  if (iIndex < 0 || iIndex >= nArgs()) return nullptr;
  return _vpcArgs[static_cast<size_t>(iIndex)];
}

// ---------------------------------------------------------------------------

int StartProgram(const char* pcProgram, const char* pcArgument) {
  if (!pcProgram) return 1;
  return platform::os::ProcessStart({pcProgram, pcArgument ? pcArgument : ""}) ? 0 : 1;
}

std::string FormatSignificant(double dValue, int iDigits) {
  ASStream stream;
  if (dValue != 0.0) {
    int iDecimals = iDigits - static_cast<int>(std::trunc(std::log10(std::fabs(dValue))));
    if (iDecimals > iDigits) iDecimals = iDigits;
    if (iDecimals < 0) iDecimals = 0;
    stream.SetPrecision(iDecimals);
  }
  stream << dValue;
  std::string s = stream.pcText();
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}
