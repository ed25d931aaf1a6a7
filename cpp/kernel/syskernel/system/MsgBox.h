// Message boxes: format a message text with its arguments (#-placeholders)
// and hand it to the application's message operations. Without an application
// object they do nothing (those with an answer return 0).
#pragma once

#include <cstddef>

#include "kernel/syskernel/system/MsgForm.h"

class MsgStack;

// Cores over packed arguments.
void ErrorMessageA(const char* pcFormat, const MsgArg* pArgs, size_t nArgs);
void WarningMessageA(const char* pcFormat, const MsgArg* pArgs, size_t nArgs);
void InfoMessageA(const char* pcFormat, const MsgArg* pArgs, size_t nArgs);
int InfoMessageDataA(void* pData, const char* pcFormat, const MsgArg* pArgs, size_t nArgs);
int AskMessageA(int iWithCancel, const char* pcFormat, const MsgArg* pArgs, size_t nArgs);
int AskMessageExA(int iWithCancel, int iOption, const char* pcFormat, const MsgArg* pArgs,
                  size_t nArgs);
int QuestionMessageA(const char* pcButton1, const char* pcButton2, const char* pcButton3,
                     const char* pcButton4, const char* pcButton5, int iOption1, int iOption2,
                     const char* pcFormat, const MsgArg* pArgs, size_t nArgs);
int MessageShowKindA(int iDisplayOption, int iKind, const char* pcFormat, const MsgArg* pArgs,
                     size_t nArgs);

// Error box (Applic::ErrorShow).
template <class... A>
void ErrorMessage(const char* pcFormat, const A&... args) {
  const auto a = MsgArgsMake(args...);
  ErrorMessageA(pcFormat, a.data(), a.size());
}
// Warning box (Applic::WarningShow).
template <class... A>
void WarningMessage(const char* pcFormat, const A&... args) {
  const auto a = MsgArgsMake(args...);
  WarningMessageA(pcFormat, a.data(), a.size());
}
// Information box (Applic::InfoShow with flag 0).
template <class... A>
void InfoMessage(const char* pcFormat, const A&... args) {
  const auto a = MsgArgsMake(args...);
  InfoMessageA(pcFormat, a.data(), a.size());
}
// Information box with data (Applic::InfoShow with flag 1); returns the answer.
template <class... A>
int InfoMessageData(void* pData, const char* pcFormat, const A&... args) {
  const auto a = MsgArgsMake(args...);
  return InfoMessageDataA(pData, pcFormat, a.data(), a.size());
}
// Question with yes/no (and cancel); returns 0 yes, 1 no, 2 cancel.
template <class... A>
int AskMessage(int iWithCancel, const char* pcFormat, const A&... args) {
  const auto a = MsgArgsMake(args...);
  return AskMessageA(iWithCancel, pcFormat, a.data(), a.size());
}
template <class... A>
int AskMessageEx(int iWithCancel, int iOption, const char* pcFormat, const A&... args) {
  const auto a = MsgArgsMake(args...);
  return AskMessageExA(iWithCancel, iOption, pcFormat, a.data(), a.size());
}
// Question with up to five buttons (null where fewer are wanted); returns the
// number of the button chosen (0 to 5).
template <class... A>
int QuestionMessage(const char* pcButton1, const char* pcButton2, const char* pcButton3,
                    const char* pcButton4, const char* pcButton5, int iOption1, int iOption2,
                    const char* pcFormat, const A&... args) {
  const auto a = MsgArgsMake(args...);
  return QuestionMessageA(pcButton1, pcButton2, pcButton3, pcButton4, pcButton5, iOption1,
                          iOption2, pcFormat, a.data(), a.size());
}
// Message of a kind (0 information, 1 warning, 2 error) with a display option.
template <class... A>
int MessageShowKind(int iDisplayOption, int iKind, const char* pcFormat, const A&... args) {
  const auto a = MsgArgsMake(args...);
  return MessageShowKindA(iDisplayOption, iKind, pcFormat, a.data(), a.size());
}

// Shows a message list (null: the global message stack) in the exception dialog.
int MsgStackShowList(MsgStack* pList);
