// Toolkit resource files: the XML read into a storage, then every window
// entry read through the toolkit's class table.
#include <string>

#include "fuzz/support/Fuzz.h"
#include "platform/gui/zaf/ZafPersistence.h"
#include "platform/gui/zaf/ZafStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  kalvfuzz::Run([&] {
    // A fixed cell, so that unit conversions do not ask a display.
    ZafCellSizeSet(ZafCellSize{8, 24});
    ZafStorage storage;
    if (!storage.OpenText(std::string(reinterpret_cast<const char*>(pbData), n), "fuzz.znc")) return;
    ZafObjectPersistence persistence;
    for (const std::string& name : storage.Entries(ZAF_DIRECTORY_WINDOW))
      delete persistence.ReadWindow(storage, name.c_str());
    (void)storage.Entries(ZAF_DIRECTORY_BITMAP);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  rSeeds.Add("windows", R"(<?xml version="1.0" encoding="UTF-8"?>
<znc storageVersion="1282">
  <directory name="ZafWindow">
    <object class="ZafWindow" name="DLG_A" coord="pixel" region="10 20 300 200" text="A &amp; B" modal="1">
      <object class="ZafBorder"/><object class="ZafTitle"/><object class="ZafSystemButton"/>
      <object class="ZafMinimizeButton"/><object class="ZafMaximizeButton"/>
      <object class="ZafScrollBar" kind="horizontal"/>
      <object class="ZafWindowObject" stringID="OK" numberID="3" region="1 2 10 1" userFunction="UFDefault"/>
      <object class="ZafWindowObject" stringID="HELP" coord="minicell" region="1 30 80 8" disabled="1"/>
      <object class="ZafWindow" stringID="GROUP" region="1 4 20 5"><object class="ZafWindowObject" stringID="IN"/></object>
      <object class="ZafGeometryManager" coord="pixel">
        <object class="ZafAttachment" object="OK" edge="right" to="HELP" opposite="1" offset="4" stretch="1"/>
        <object class="ZafRelativeConstraint" object="HELP" edge="bottom" numerator="1" denominator="3"/>
      </object>
    </object>
    <object class="ZafWindow" name="DLG_B"/>
  </directory>
  <directory name="ZafBitmapData"><bitmap name="Portrait" file="portrait.png"/></directory>
</znc>
)");
  rSeeds.Add("malformed", "<znc>\n<directory name=\"ZafWindow\">\n<object name=\"A\">\n</znc>");
}
