#include "kernel/syskernel/system/MsgBox.h"

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Strg.h"

namespace {

Strg Formatted(const char* pcFormat, const MsgArg* pArgs, size_t nArgs) {
  Strg sText;
  MsgFormA(sText, pcFormat, pArgs, nArgs);
  return sText;
}

}  // namespace

void ErrorMessageA(const char* pcFormat, const MsgArg* pArgs, size_t nArgs) {
  Applic* pApp = pApplic();
  if (!pApp) return;
  pApp->ErrorShow(Formatted(pcFormat, pArgs, nArgs), 0, nullptr);
}

void WarningMessageA(const char* pcFormat, const MsgArg* pArgs, size_t nArgs) {
  Applic* pApp = pApplic();
  if (!pApp) return;
  pApp->WarningShow(Formatted(pcFormat, pArgs, nArgs), 0, nullptr);
}

void InfoMessageA(const char* pcFormat, const MsgArg* pArgs, size_t nArgs) {
  Applic* pApp = pApplic();
  if (!pApp) return;
  pApp->InfoShow(Formatted(pcFormat, pArgs, nArgs), 0, nullptr);
}

int InfoMessageDataA(void* pData, const char* pcFormat, const MsgArg* pArgs, size_t nArgs) {
  Applic* pApp = pApplic();
  if (!pApp) return 0;
  return pApp->InfoShow(Formatted(pcFormat, pArgs, nArgs), 1, pData);
}

int AskMessageA(int iWithCancel, const char* pcFormat, const MsgArg* pArgs, size_t nArgs) {
  Applic* pApp = pApplic();
  if (!pApp) return 0;
  return pApp->AskShow(iWithCancel, 0, Formatted(pcFormat, pArgs, nArgs));
}

int AskMessageExA(int iWithCancel, int iOption, const char* pcFormat, const MsgArg* pArgs, size_t nArgs) {
  Applic* pApp = pApplic();
  if (!pApp) return 0;
  return pApp->AskShow(iWithCancel, iOption, Formatted(pcFormat, pArgs, nArgs));
}

int QuestionMessageA(const char* pcButton1, const char* pcButton2, const char* pcButton3,
                     const char* pcButton4, const char* pcButton5, int iOption1, int iOption2,
                     const char* pcFormat, const MsgArg* pArgs, size_t nArgs) {
  Applic* pApp = pApplic();
  if (!pApp) return 0;
  return pApp->QuestionShow(pcButton1, pcButton2, pcButton3, pcButton4, pcButton5, iOption1, iOption2,
                            Formatted(pcFormat, pArgs, nArgs));
}

int MessageShowKindA(int iDisplayOption, int iKind, const char* pcFormat, const MsgArg* pArgs,
                     size_t nArgs) {
  Applic* pApp = pApplic();
  if (!pApp) return 0;
  return pApp->MessageShow(iDisplayOption, iKind, Formatted(pcFormat, pArgs, nArgs), 0, 0);
}

int MsgStackShowList(MsgStack* pList) {
  Applic* pApp = pApplic();
  if (!pApp) return 0;
  return pApp->MsgStackShow(pList);
}
