#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <string>

#include "platform/gui/zaf/ZafBitmapData.h"
#include "platform/gui/zaf/ZafStorage.h"

namespace {

const char* const kResources = R"(<?xml version="1.0" encoding="UTF-8"?>
<znc storageVersion="1282">
  <directory name="ZafBitmapData">
    <bitmap name="Raster" file="pictures/raster.png"/>
    <bitmap name="Vector" file="vector.SVG"/>
    <bitmap name="Absolute" file="/etc/hostname"/>
    <bitmap name="Parent" file="pictures/../../outside.png"/>
    <bitmap name="ParentBackslash" file="..\outside.png"/>
    <bitmap name="Drive" file="C:/outside.png"/>
    <bitmap name="NoFile"/>
    <bitmap name="Missing" file="absent.png"/>
    <bitmap name="Damaged" file="damaged.png"/>
    <bitmap name="DamagedSvg" file="damaged.svg"/>
    <bitmap name="TooWide" file="wide.png"/>
    <bitmap name="TooLargeSvg" file="large.svg"/>
    <bitmap name="Outside" file="outside.png"/>
  </directory>
</znc>
)";

// Fixtures in a folder of their own beside a resource file; "outside.png"
// sits one folder above the resource file.
class ZafBitmapDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir root(dir_.path());
    ASSERT_TRUE(root.mkpath("res/pictures"));
    folder_ = dir_.path() + "/res";

    QImage raster(3, 2, QImage::Format_ARGB32);
    raster.setPixel(0, 0, 0xffff0000u);
    raster.setPixel(1, 0, 0xff00ff00u);
    raster.setPixel(2, 0, 0xff0000ffu);
    raster.setPixel(0, 1, 0x00000000u);
    raster.setPixel(1, 1, 0x80ffffffu);
    raster.setPixel(2, 1, 0xff123456u);
    ASSERT_TRUE(raster.save(folder_ + "/pictures/raster.png", "PNG"));
    ASSERT_TRUE(raster.save(dir_.path() + "/outside.png", "PNG"));
    QImage wide(ZafBitmapData::kMaxSide + 1, 1, QImage::Format_ARGB32);
    wide.fill(0xff000000u);
    ASSERT_TRUE(wide.save(folder_ + "/wide.png", "PNG"));

    Write("vector.SVG",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">)"
          R"(<rect x="0" y="0" width="2" height="2" fill="#ff0000"/>)"
          R"(<rect x="2" y="0" width="2" height="2" fill="#0000ff"/></svg>)");
    Write("large.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="5000" height="10"/>)");
    Write("damaged.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"><rect");
    // A PNG signature followed by garbage.
    Write("damaged.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture at all");
    Write("resources.znc", kResources);
    ASSERT_TRUE(storage_.Open((folder_ + "/resources.znc").toUtf8().constData())) << storage_.Error();
  }

  void Write(const char* name, const std::string& text) {
    QFile file(folder_ + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }

  QTemporaryDir dir_;
  QString folder_;
  ZafStorage storage_;
};

TEST_F(ZafBitmapDataTest, ReadsPngPixelsByName) {
  ZafBitmapData bitmap(storage_, "Raster");
  ASSERT_TRUE(bitmap.IsValid()) << bitmap.Error();
  EXPECT_EQ(bitmap.Error(), "");
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 2);
  ASSERT_EQ(bitmap.Pixels().size(), 6u);
  const std::uint32_t expected[] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu,
                                    0x00000000u, 0x80ffffffu, 0xff123456u};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(bitmap.Pixels()[static_cast<size_t>(i)], expected[i]) << "pixel " << i;
    EXPECT_EQ(bitmap.Pixel(i % 3, i / 3), expected[i]) << "pixel " << i;
  }
  EXPECT_EQ(bitmap.Pixel(3, 0), 0u);
  EXPECT_EQ(bitmap.Pixel(0, -1), 0u);
}

TEST_F(ZafBitmapDataTest, RendersSvgAtItsOwnSize) {
  ZafBitmapData bitmap(storage_, "Vector");
  ASSERT_TRUE(bitmap.IsValid()) << bitmap.Error();
  ASSERT_EQ(bitmap.Width(), 4);
  ASSERT_EQ(bitmap.Height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(bitmap.Pixel(x, y), x < 2 ? 0xffff0000u : 0xff0000ffu) << x << "," << y;
    }
  }
}

// Every failure leaves no pixels and an error naming the bitmap and cause,
// also when the same object held a good bitmap before.
TEST_F(ZafBitmapDataTest, FailuresGiveAClearErrorAndNoPixels) {
  struct Case {
    const char* name;
    const char* cause;
  };
  const Case cases[] = {
      {"NotThere", "not in the resource file"},
      {"NoFile", "no picture file given"},
      {"Absolute", "is not a path inside the resource folder"},
      {"Parent", "is not a path inside the resource folder"},
      {"ParentBackslash", "is not a path inside the resource folder"},
      {"Drive", "is not a path inside the resource folder"},
      {"Missing", "cannot open picture file \"absent.png\""},
      {"Damaged", "cannot be read"},
      {"DamagedSvg", "is not a readable SVG"},
      {"TooWide", "has a size outside 1 to 4096 pixels a side"},
      {"TooLargeSvg", "has a size outside 1 to 4096 pixels a side"},
  };
  for (const Case& c : cases) {
    ZafBitmapData bitmap(storage_, "Raster");
    ASSERT_TRUE(bitmap.IsValid());
    EXPECT_FALSE(bitmap.Load(storage_, c.name)) << c.name;
    EXPECT_FALSE(bitmap.IsValid()) << c.name;
    EXPECT_EQ(bitmap.Width(), 0) << c.name;
    EXPECT_TRUE(bitmap.Pixels().empty()) << c.name;
    EXPECT_NE(bitmap.Error().find(std::string("bitmap \"") + c.name + "\""), std::string::npos)
        << bitmap.Error();
    EXPECT_NE(bitmap.Error().find(c.cause), std::string::npos) << c.name << ": " << bitmap.Error();
  }
}

// A picture beside the resource file is found; the same picture one folder
// up is not, even though it exists.
TEST_F(ZafBitmapDataTest, LooksOnlyInTheResourceFolder) {
  ZafBitmapData bitmap(storage_, "Outside");
  EXPECT_FALSE(bitmap.IsValid());
  EXPECT_NE(bitmap.Error().find("cannot open"), std::string::npos) << bitmap.Error();

  ZafStorage closed;
  EXPECT_FALSE(bitmap.Load(closed, "Raster"));
  EXPECT_NE(bitmap.Error().find("not open"), std::string::npos) << bitmap.Error();
}

}  // namespace
