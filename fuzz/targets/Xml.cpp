// The XML reader: the SAX parser over a memory text (byte 0 chooses
// validation and entity replacement) and the default-entity file reader.
#include <memory>

#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/system/XmlReader.h"
#include "kernel/syskernel/system/XmlWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  if (n == 0) return 0;
  const uint8_t bMode = pbData[0];
  const char* pcText = reinterpret_cast<const char*>(pbData + 1);
  const int iSize = static_cast<int>(n - 1);
  kalvfuzz::Run([&] {
    if (bMode & 4) {
      const std::string sPath = kalvfuzz::TempFile("entities.txt", pbData + 1, n - 1);
      DefaultEntityMap map;
      DefaultEntityTableLoad(map, sPath.c_str());
      return;
    }
    XMLSaxParser parser((bMode & 1) != 0, (bMode & 2) != 0);
    parser.ParseMemory(pcText, iSize);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  const std::string sPath = kalvfuzz::TempFile("seed.xml");
  {
    std::shared_ptr<XMLTextWriter> pWriter = XMLTextWriterFilenameCreate(sPath.c_str(), false);
    pWriter->WriteDTD("model", nullptr, "model.dtd");
    XMLDocumentScope doc(pWriter, "1.0", "UTF-8", nullptr);
    XMLElementScope model(pWriter, "model");
    pWriter->WriteAttribute("name", "bracket <a&b> \"x\"");
    pWriter->WriteComment("parts");
    {
      XMLElementScope part(pWriter, "part");
      pWriter->WriteFormatAttribute("id", "%d", 17);
      pWriter->WriteElement("length", "12.5");
      pWriter->WriteString("text \xc3\xa9");
    }
  }
  const std::string sXml = kalvfuzz::FileBytes(sPath);
  for (int iMode = 0; iMode < 4; ++iMode) rSeeds.Add("written-" + std::to_string(iMode), char(iMode) + sXml);
  rSeeds.Add("entities", std::string(1, '\3') +
                             "<!DOCTYPE d [<!ENTITY e \"&#38;#60;x&auml;\"> <!ELEMENT d (#PCDATA)>]>"
                             "<d>&e;&uuml;<![CDATA[c]]></d>");
  rSeeds.Add("entity-file", std::string(1, '\4') + "# table\nLatin small a umlaut\nauml\n228\nEuro\neuro\n0x20AC\n");
}
