// The program's application object and its entry point.
//
// The program has no windows yet: messages go to the standard error stream,
// questions are answered "cancel", and the run ends after the kernel has set
// up its directories and message texts.
#include <cstdio>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"

namespace {

class KalvApplic : public Applic {
 public:
  // The application-class flag is set right before the base is constructed.
  KalvApplic() : Applic((ApplicClassFlagSet(1), "KALVANTOR"), ApplicVersion(0, 1)) {}

  void Start() override { ApplicRunStateSet(Running); }
  void CleanUp(XINT2) override {}

  int MessageShow(int, int, const char* pcText, int, int) override { return Show("", pcText); }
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

int main(int, char**) {
  ApplicRunStateSet(Starting);
  if (theApplic.PathInit(Applic::rProgramFile(), Applic::rDirData(), Applic::rDirHome()) != 0) return 17;
  try {
    LoadAllMsg();
    theApplic.Start();
    std::printf("%s %s: no user interface yet.\n", theApplic.pcApplicName(),
                theApplic.rVersion().sText().pcStr());
  } catch (Exception*) {
    theApplic.MsgStackShow(nullptr);
    return 1;
  }
  theApplic.Exit(0);
  return 1;
}
