// The program's application object and its entry point.
//
// The program has no windows yet: information goes to the standard output,
// other messages to the standard error stream, questions are answered
// "cancel", and the run ends after the kernel has set up its directories and
// message texts and the program's options are read.
#include <cstdio>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgForm.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/ProgramOptions.h"

MSG_CONST(MsgKalvantorUsage, "Usage: kalvantor [options] [files]");
MSG_CONST(MsgKalvantorNoUserInterface, "#s# #s#: no user interface yet.");

namespace {

class KalvApplic : public Applic {
 public:
  // The application-class flag is set right before the base is constructed.
  KalvApplic() : Applic((ApplicClassFlagSet(1), "KALVANTOR"), ApplicVersion(0, 1)) {}

  // The program: start-up, the options, and (until there is a main loop)
  // the end of the run.
  void Main(XINT2, const XCHAR**) override {
    Start();
    ProgramOptions options({"h", "?", "help"}, "", MsgKalvantorUsage.pcMsg(), 80);
    // A file name written after a switch is no error.
    options.hiddenOptions.add_options()("files", boost::program_options::value<std::vector<std::string>>(), "");
    options.positionalOptions.add("files", -1);
    if (!options.Parse()) return;  // the help was shown
    Strg sText;
    MsgForm(sText, MsgKalvantorNoUserInterface, pcApplicName(), rVersion().sText());
    std::printf("%s\n", sText.pcStr());
  }

  void Start() override { ApplicRunStateSet(Running); }
  void CleanUp(XINT2) override {}

  int MessageShow(int, int iKind, const char* pcText, int, int) override {
    if (iKind != 0) return Show("", pcText);
    std::printf("%s\n", pcText ? pcText : "");
    return 0;
  }
  int InfoShow(const char* pcText, int, void*) override { return Show("Info", pcText); }
  int WarningShow(const char* pcText, int, void*) override { return Show("Warning", pcText); }
  int ErrorShow(const char* pcText, int, void*) override { return Show("Error", pcText); }
  int QuestionShow(const char*, const char*, const char*, const char*, const char*, int, int,
                   const char* pcText) override {
    Show("Question", pcText);
    return 0;
  }
  int AskShow(int, int, const char* pcText) override {
    Show("Question", pcText);
    return 2;
  }
  int MsgStackShow(MsgStack* pList) override {
    MsgStack& rStack = pList ? *pList : rMsgStack();
    const char* pcModule = nullptr;
    uint16_t w2Line = 0;
    const char* pcText = nullptr;
    for (int i = rStack.First(pcModule, w2Line, pcText); i; i = rStack.Next(pcModule, w2Line, pcText))
      std::fprintf(stderr, "%s (%s, %u)\n", pcText, pcModule ? pcModule : "", unsigned(w2Line));
    return 0;
  }
  int CommandExecute(const char* pcCommand, int) override {
    Show("Error", pcCommand);
    return 0;
  }
  void Reserved3(void** ppOut) override {
    if (ppOut) *ppOut = nullptr;
  }

 private:
  static int Show(const char* pcCaption, const char* pcText) {
    std::fprintf(stderr, "%s%s%s\n", pcCaption, *pcCaption ? ": " : "", pcText ? pcText : "");
    return 0;
  }
};

KalvApplic theApplic;

}  // namespace

int main(int argc, char** argv) {
  const int iCount = argc < 32767 ? argc : 32767;
  return Applic::_main(static_cast<XINT2>(iCount), const_cast<const XCHAR**>(argv));
}
