// Tests of file types and of the document file header.
#include "kernel/syskernel/system/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::ExpectFileError;

FileName g_ModelDir;
int g_iHandlerCalls = 0;

int ModelHandler(int iKind, const char* pcPath, void*, int iA, int iB) {
  ++g_iHandlerCalls;
  return iKind * 100 + iA + iB + (pcPath ? 0 : 1000);
}

FileType g_ModelType(".MOD", 1, "Vexel ++ Model", "25.0", &g_ModelDir, &ModelHandler);
FileType g_BitmapType(".BMP", 0, "Bitmap (*.BMP)", "", nullptr);
FileType g_NamelessType(".NNL", 0, "", "3.1", nullptr);

using Bytes = std::vector<uint8_t>;

Bytes BigEndian(uint32_t w) {
  return {static_cast<uint8_t>(w >> 24), static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8),
          static_cast<uint8_t>(w)};
}

// A stored header: the length, the text, zero padding.
Bytes Header(const std::string& sText) {
  Bytes ab = BigEndian(static_cast<uint32_t>(sText.size()));
  ab.insert(ab.end(), sText.begin(), sText.end());
  while (ab.size() % 4) ab.push_back(0);
  return ab;
}

class FileTest : public kalvtest::KalvTest {};

}  // namespace

TEST_F(FileTest, TypesAreFoundIgnoringCase) {
  EXPECT_EQ(FileType::pFind(".mod"), &g_ModelType);
  EXPECT_EQ(FileType::pFind(".Bmp"), &g_BitmapType);
  EXPECT_EQ(FileType::pFind(".xyz", false), nullptr);
  EXPECT_TRUE(rApp().vErrors.empty());
  EXPECT_STREQ(FileType::pcOwnDirUpper(".none"), "");
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(FileTest, UnknownExtensionIsReported) {
  EXPECT_THROW(FileType::pFind(".xyz", true), Exception*);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "FileType");
  EXPECT_EQ(rApp().vErrors[0].iLine, 171);
  EXPECT_EQ(rApp().vErrors[0].sText, "bad precondition : illegal extension used");
}

TEST_F(FileTest, DirectoriesOfTheType) {
  g_ModelDir.SetDirPath("/Data/Models");
  EXPECT_STREQ(FileType::pcDirUpper(".mod"), "/DATA/MODELS");
  EXPECT_EQ(g_ModelType.SetOwnDir("/Own/Models/"), 0);
  EXPECT_STREQ(FileType::pcOwnDirUpper(".MOD"), "/OWN/MODELS");
  EXPECT_EQ(g_ModelType.SetOwnDir("/dir/bad*name"), FileName::FILENAME_ILLEGAL);
  g_ModelDir.Clear();
}

TEST_F(FileTest, DispatchByExtension) {
  g_iHandlerCalls = 0;
  EXPECT_EQ(FileType::iDispatch(0, "/x/a.bmp", nullptr, 0, 0), 1);  // exists, no handler needed
  EXPECT_EQ(FileType::iDispatch(3, "/x/a.bmp", nullptr, 0, 0), 0);  // no handler
  EXPECT_EQ(FileType::iDispatch(3, "/x.y/a.MOD", nullptr, 4, 5), 309);
  EXPECT_EQ(FileType::iDispatch(3, "/x/a.unknown", nullptr, 4, 5), 0);
  EXPECT_EQ(FileType::iDispatch(3, "/x.mod/noext", nullptr, 4, 5), 0);
  EXPECT_EQ(g_iHandlerCalls, 1);
}

TEST_F(FileTest, FilesBindToTheirType) {
  {
    File f("/work/a.txt", &g_ModelType);
    EXPECT_STREQ(f.rFileName().pcFullPath(), "/work/a.MOD");
    EXPECT_EQ(f.pType(), &g_ModelType);
    EXPECT_EQ(g_ModelType.rFiles().Size(), 1u);
    FileName name;
    name.Set("/work/b.bmp");
    File g(name);
    EXPECT_EQ(g.pType(), &g_BitmapType);
    EXPECT_EQ(g_BitmapType.rFiles().Size(), 1u);
  }
  EXPECT_EQ(g_ModelType.rFiles().Size(), 0u);
  EXPECT_EQ(g_BitmapType.rFiles().Size(), 0u);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(FileTest, BadNamesAreReported) {
  rApp().bErrorContinue = true;
  {
    File f("/work/bad*name.mod");
    ASSERT_GE(rApp().vErrors.size(), 1u);
    EXPECT_EQ(rApp().vErrors[0].sModule, "File");
    EXPECT_EQ(rApp().vErrors[0].iLine, 93);
    EXPECT_EQ(rApp().vErrors[0].sText, "bad precondition : illegal filename");
  }
  rApp().vErrors.clear();
  {
    // An unknown extension: reported, and the file has no type.
    File f("/work/a.unknown");
    EXPECT_EQ(f.pType(), nullptr);
    ASSERT_EQ(rApp().vErrors.size(), 1u);
    EXPECT_EQ(rApp().vErrors[0].iLine, 171);
  }
  rMsgStack().Clear();
}

TEST_F(FileTest, HeaderIsWrittenByteForByte) {
  File f("/work/part.mod");
  f.SetDescription("Bracket \"left\"");
  BMStream s(0);
  s << f;
  const std::string sText =
      std::string("Vexel ++ Model\n25.0\n\"Bracket \\\"left\\\"\"\n") + pApplic()->pcApplicName() + "\n\x1A";
  EXPECT_EQ(Bytes(s.pbData(), s.pbData() + s.w4Size()), Header(sText));
}

TEST_F(FileTest, HeaderReadsBack) {
  File out("/work/part.mod");
  out.SetDescription("two\tparts \"quoted\"");
  BMStream s(0);
  s << out << int32_t{77};
  const Bytes ab(s.pbData(), s.pbData() + s.w4Size());

  BMStream in(ab.data(), static_cast<uint32_t>(ab.size()));
  File back("/work/other.mod");
  in >> back;
  EXPECT_STREQ(back.rVersionText().pcStr(), "25.0");
  EXPECT_STREQ(back.rDescription().pcStr(), "two\tparts \"quoted\"");
  EXPECT_EQ(back.Version().w2Major(), 25);
  int32_t i = 0;
  in >> i;
  EXPECT_EQ(i, 77);  // the header and its padding were consumed exactly
}

TEST_F(FileTest, HeaderWithTheEndOfDataCharacterInItsDescriptionReadsBack) {
  File out("/work/part.mod");
  out.SetDescription("before\x1A" "after");
  BMStream s(0);
  s << out << int32_t{78};
  const Bytes ab(s.pbData(), s.pbData() + s.w4Size());
  BMStream in(ab.data(), static_cast<uint32_t>(ab.size()));
  File back("/work/other.mod");
  in >> back;
  EXPECT_STREQ(back.rDescription().pcStr(), "before\x1A" "after");
  EXPECT_STREQ(back.rVersionText().pcStr(), "25.0");
  int32_t i = 0;
  in >> i;
  EXPECT_EQ(i, 78);
}

TEST_F(FileTest, HeaderVersionLineMayHaveLeadingBlanks) {
  const Bytes ab = Header("Name\n   2.5\n\"d\"\napp\n\x1A");
  BMStream in(ab.data(), static_cast<uint32_t>(ab.size()));
  File f("/work/x.mod");
  in >> f;
  EXPECT_STREQ(f.rVersionText().pcStr(), "2.5");
  EXPECT_STREQ(f.rDescription().pcStr(), "d");
}

TEST_F(FileTest, HeaderWithAnEmptyLineDoesNotReadBack) {
  File out("/work/x.nnl");  // a type with an empty name
  BMStream s(0);
  s << out;
  BMStream in(s.pbData(), s.w4Size());
  File back("/work/y.nnl");
  auto e = ExpectFileError([&] { in >> back; }, FILE_ERR_FORMAT);
  EXPECT_EQ(e.sModule, "AStream");
}

TEST_F(FileTest, HeaderLengthIsBounded) {
  // Exactly 1 MiB is accepted.
  std::string sText = "N\n1.0\n\"d\"\napp\n";
  sText += std::string(1048576 - sText.size() - 1, ' ');
  sText += '\x1A';
  ASSERT_EQ(sText.size(), 1048576u);
  const Bytes abMax = Header(sText);
  BMStream inMax(abMax.data(), static_cast<uint32_t>(abMax.size()));
  File f("/work/x.mod");
  inMax >> f;
  EXPECT_STREQ(f.rVersionText().pcStr(), "1.0");

  for (uint32_t w4 : {1048577u, 0xFFFFFFFFu}) {
    Bytes ab = BigEndian(w4);
    ab.resize(64, 'x');
    BMStream in(ab.data(), static_cast<uint32_t>(ab.size()));
    auto e = ExpectFileError([&] { in >> f; }, FILE_ERR_READ);
    EXPECT_EQ(e.sModule, "File");
    EXPECT_EQ(e.iLine, 229);
    EXPECT_EQ(e.sText, "error in file header - file may be corrupt or incompatible");
  }
}

TEST_F(FileTest, TruncatedHeaderIsAnError) {
  Bytes ab = Header("Name\n1.0\n\"d\"\napp\n\x1A");
  ab.resize(ab.size() - 6);
  BMStream in(ab.data(), static_cast<uint32_t>(ab.size()));
  File f("/work/x.mod");
  EXPECT_THROW(in >> f, Exception*);
  rMsgStack().Clear();
}
