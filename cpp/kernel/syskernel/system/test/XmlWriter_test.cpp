#include "kernel/syskernel/system/XmlWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/TestApplic.h"

using namespace kalvtest;

namespace {

class XmlWriterTest : public KalvTest {};

TEST_F(XmlWriterTest, WritesNestedDocument) {
  const std::string sFile = sPath("out.svg");
  {
    auto pWriter = XMLTextWriterFilenameCreate(sFile.c_str(), false);
    pWriter->IndentSet(2);
    XMLDocumentScope doc(pWriter, "1.0", "UTF-8", "no");
    pWriter->WriteDTD("svg", "-//W3C//DTD SVG 1.1//EN", "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd");
    XMLElementScope svg(pWriter, "svg");
    pWriter->WriteAttribute("title", "a<b & \"c\"");
    pWriter->WriteFormatAttribute("width", "%dmm", 210);
    {
      XMLElementScope g(pWriter, "g");
      pWriter->WriteComment("layer 1");
      pWriter->WriteElement("desc", "x > y");
      pWriter->WriteFormatElement("n", "%.2f", 1.5);
      XMLElementScope empty(pWriter, "empty");
    }
    {
      XMLElementScope full(pWriter, "full");
      full.FullEndSet(true);
    }
    XMLElementScope text(pWriter, "text");
    pWriter->WriteString("caf\xC3\xA9 & more");
  }
  const std::string sExpected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<!DOCTYPE svg\nPUBLIC \"-//W3C//DTD SVG 1.1//EN\"\n       \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
      "<svg title=\"a&lt;b &amp; &quot;c&quot;\" width=\"210mm\">\n"
      "  <g>\n"
      "    <!--layer 1-->\n"
      "    <desc>x &gt; y</desc>\n"
      "    <n>1.50</n>\n"
      "    <empty/>\n"
      "  </g>\n"
      "  <full></full>\n"
      "  <text>caf\xC3\xA9 &amp; more</text>\n"
      "</svg>\n";
  EXPECT_EQ(FileRead(sFile), sExpected);
}

TEST_F(XmlWriterTest, FileNamesAreTakenAsTheyStand) {
  // libxml2 would unescape "%20" in a name it opens itself.
  const std::string sFile = sPath("a%20b.xml");
  {
    auto pWriter = XMLTextWriterFilenameCreate(sFile.c_str(), false);
    XMLDocumentScope doc(pWriter, nullptr, nullptr, nullptr);
    XMLElementScope e(pWriter, "e");
  }
  EXPECT_EQ(FileRead(sFile), "<?xml version=\"1.0\"?>\n<e/>\n");
}

TEST_F(XmlWriterTest, CompressedOutputIsGzip) {
  const std::string sFile = sPath("out.svgz");
  {
    auto pWriter = XMLTextWriterFilenameCreate(sFile.c_str(), true);
    XMLDocumentScope doc(pWriter, "1.0", nullptr, nullptr);
    XMLElementScope e(pWriter, "e");
    for (int i = 0; i < 100; ++i) pWriter->WriteElement("item", "the same text again and again");
  }
  const std::string sData = FileRead(sFile);
  ASSERT_GE(sData.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(sData[0]), 0x1F);
  EXPECT_EQ(static_cast<unsigned char>(sData[1]), 0x8B);
  EXPECT_LT(sData.size(), 1000u);
}

TEST_F(XmlWriterTest, FailuresThrowWithTheirTexts) {
  auto expectFailure = [](const std::function<void()>& fn, const char* pcText) {
    try {
      fn();
      ADD_FAILURE() << "no exception, expected " << pcText;
    } catch (const xml_write_error& e) {
      EXPECT_STREQ(e.what(), pcText);
    }
  };
  expectFailure([&] { XMLTextWriterFilenameCreate(sPath("no/such/dir/x.xml").c_str(), false); },
                "construction failure");
  expectFailure([&] { XMLTextWriterFilenameCreate(nullptr, false); }, "construction failure");

  auto pWriter = XMLTextWriterFilenameCreate(sPath("f.xml").c_str(), false);
  expectFailure([&] { pWriter->WriteAttribute("a", "b"); }, "write attribute operation failed");
  expectFailure(
      [&] {
        XMLDocumentScope doc(pWriter, "1.0", nullptr, nullptr);
        XMLElementScope e(pWriter, "e");
        XMLDocumentScope again(pWriter, "1.0", nullptr, nullptr);
      },
      "start document failed");

  // Writes that reach a full device fail when the document ends.
  auto pFull = XMLTextWriterFilenameCreate("/dev/full", false);
  expectFailure(
      [&] {
        XMLDocumentScope doc(pFull, "1.0", nullptr, nullptr);
        XMLElementScope e(pFull, "e");
        for (int i = 0; i < 2000; ++i) pFull->WriteElement("item", "data that cannot be stored");
      },
      "write element operation failed");
}

TEST_F(XmlWriterTest, ScopeEndFailureThrowsOnlyWhenNothingElseIsInFlight) {
  auto pWriter = XMLTextWriterFilenameCreate(sPath("f.xml").c_str(), false);
  auto* pDoc = new XMLDocumentScope(pWriter, "1.0", nullptr, nullptr);
  auto* pElement = new XMLElementScope(pWriter, "e");
  delete pDoc;  // ends the document and the open element with it
  try {
    delete pElement;
    ADD_FAILURE() << "no exception";
  } catch (const xml_write_error& e) {
    EXPECT_STREQ(e.what(), "end element failed");
  }

  // The same failure while another exception unwinds: that exception arrives
  // (a second one would end the program).
  auto pWriter2 = XMLTextWriterFilenameCreate(sPath("g.xml").c_str(), false);
  try {
    auto* pDoc = new XMLDocumentScope(pWriter2, "1.0", nullptr, nullptr);
    XMLElementScope e(pWriter2, "e");
    delete pDoc;
    throw std::runtime_error("content failed");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "content failed");
  }
}

}  // namespace
