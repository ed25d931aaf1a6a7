// Tests of the message stack.
#include "kernel/syskernel/system/MsgStack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kernel/syskernel/system/DebugPrint.h"
#include "tests/support/TestApplic.h"

namespace {

class MsgStackTest : public kalvtest::KalvTest {
 protected:
  struct Entry {
    std::string sModule;
    uint16_t w2Line;
    std::string sText;
    bool operator==(const Entry&) const = default;
  };
  // The whole walk, newest first.
  static std::vector<Entry> Walk(MsgStack& r) {
    std::vector<Entry> v;
    const char* pcModule = nullptr;
    const char* pcText = nullptr;
    uint16_t w2Line = 0;
    for (int i = r.First(pcModule, w2Line, pcText); i; i = r.Next(pcModule, w2Line, pcText))
      v.push_back({pcModule, w2Line, pcText});
    return v;
  }
};

TEST_F(MsgStackTest, NewestFirstAndWalkEnds) {
  MsgStack s;
  s.Push("ModA", 10, "x");
  s.Push("ModB", 20, "y");
  const char* pcModule = nullptr;
  const char* pcText = nullptr;
  uint16_t w2Line = 0;
  ASSERT_EQ(s.First(pcModule, w2Line, pcText), 1);
  EXPECT_STREQ(pcText, "y");
  EXPECT_STREQ(pcModule, "ModB");
  EXPECT_EQ(w2Line, 20);
  ASSERT_EQ(s.Next(pcModule, w2Line, pcText), 1);
  EXPECT_STREQ(pcText, "x");
  EXPECT_EQ(s.Next(pcModule, w2Line, pcText), 0);
  EXPECT_EQ(s.Next(pcModule, w2Line, pcText), 0);
  EXPECT_EQ(s.First(pcModule, w2Line, pcText), 1);
  EXPECT_STREQ(pcText, "y");
}

TEST_F(MsgStackTest, PushFormatsAndKeepsSixteenBitLines) {
  MsgStack s;
  s.Push("Mod", 65536 + 7, "can't open file '#s#' (#i#)", "a.txt", 2);
  s.Push("Mod", 65535, "##");
  EXPECT_EQ(Walk(s), (std::vector<Entry>{{"Mod", 65535, "#"}, {"Mod", 7, "can't open file 'a.txt' (2)"}}));
}

TEST_F(MsgStackTest, ClearDeletesEverything) {
  MsgStack s;
  EXPECT_EQ(s.Clear(), 0);
  EXPECT_TRUE(s.bIsEmpty());
  for (int i = 0; i < 3; ++i) s.Push("M", i, "m#i#", i);
  const char* pcModule = nullptr;
  const char* pcText = nullptr;
  uint16_t w2Line = 0;
  ASSERT_EQ(s.First(pcModule, w2Line, pcText), 1);
  EXPECT_EQ(s.Clear(), 1);
  EXPECT_TRUE(s.bIsEmpty());
  EXPECT_EQ(s.Next(pcModule, w2Line, pcText), 0);  // the walk ended with its messages
  EXPECT_EQ(s.First(pcModule, w2Line, pcText), 0);
}

TEST_F(MsgStackTest, TheOneStack) {
  EXPECT_EQ(&rMsgStack(), &rMsgStack());
  rMsgStack().Push("G", 1, "global #w#", uint32_t{5});
  EXPECT_EQ(Walk(rMsgStack()), (std::vector<Entry>{{"G", 1, "global 5"}}));
  rMsgStack().Clear();
}

TEST_F(MsgStackTest, VariableArgumentListCore) {
  MsgStack s;
  auto push = [&s](const char* pcFormat, ...) {
    va_list args;
    va_start(args, pcFormat);
    s.PushV("V", 3, pcFormat, args);
    va_end(args);
  };
  push("#s#:#i#", "n", 4);
  EXPECT_EQ(Walk(s), (std::vector<Entry>{{"V", 3, "n:4"}}));
}

TEST_F(MsgStackTest, Dump) {
  MsgStack s;
  s.Push("ModA", 1, "first");
  s.Push("ModB", 2, "second");
  const std::string sFile = sPath("print.txt");
  setenv("PRINT", sFile.c_str(), 1);
  DebugPrintReset();
  s.Dump("Stack");
  DebugPrintReset();
  unsetenv("PRINT");
  std::ifstream in(sFile);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "Stack\n\t# MsgStack\n"
            "\t# Message\n\t_pcModul :ModB\n\t_w2Line :2\n\t_sMsg   :\"second\"\n"
            "\t# Message\n\t_pcModul :ModA\n\t_w2Line :1\n\t_sMsg   :\"first\"\n\n");
}

}  // namespace
