// The TGA reader: its checks and failure texts, the 16-bit pixel stage with
// orientation, run-length packets and row padding, and files that lie about
// their sizes.
#include "TargaImage.h"
#include "kvnTgaTestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <stdexcept>
#include <string>

namespace
{
// The directory belongs to one test's fixture object and goes with it, so tests do not share files
// and may reuse names.
class TargaImageTest : public ::testing::Test
{
protected:
  QString path(const QString& name) const { return m_dir.filePath(name); }
  // The default name is reused, so a second write in one test replaces the first file; give a name
  // when two files must exist at once.
  QString write(const kvnTgaFile& tga, const QString& name = QStringLiteral("t.tga"))
  {
    EXPECT_TRUE(tga.write(path(name)));
    return path(name);
  }
  // The message the reader throws; empty when it reads the file.
  static std::string failure(const QString& file)
  {
    try
    {
      TargaImage image(file);
      return std::string();
    }
    catch (const std::runtime_error& e)
    {
      return e.what();
    }
  }
  // Depth 16 and image type 2 come from the struct's defaults. The number of values is not tied to
  // width times height, so files can be made too short.
  static kvnTgaFile rows16(quint16 width, quint16 height, const std::vector<quint16>& values, quint8 descriptor = 0)
  {
    kvnTgaFile tga;
    tga.width = width;
    tga.height = height;
    tga.descriptor = descriptor;
    tga.pixels = kvnTgaFile::pixels16(values);
    return tga;
  }
  // Reads the stored 16 bits directly, where QImage::pixel would convert them to 8 bits a channel.
  // The image must have 16-bit pixels.
  static quint16 at(const QImage& image, int x, int y)
  {
    return reinterpret_cast<const quint16*>(image.constScanLine(y))[x];
  }

  QTemporaryDir m_dir;
};

const char* const kSuffix = "Error loading file, file must have an extension of '.tga'.";
const char* const kMissing = "Error loading file, could not find file on disk.";
const char* const kRead = "Error loading file, could not read file from disk.";
const char* const kDepth = "Targa Vornex only supports 8, 16, 24, or 32 bit pixel depths.";
} // namespace

TEST_F(TargaImageTest, TheFileNameAndTheFileAreCheckedFirst)
{
  const kvnTgaFile tga = rows16(1, 1, {0x7c00});
  // Both files with a bad suffix are made, so a missing file cannot be the cause. The upper-case
  // name shows that the suffix check minds case, and two.tar.tga that an earlier dot does no harm.
  struct Case
  {
    const char* name;
    bool make;
    const char* message;
  } cases[] = {{"upper.TGA", true, kSuffix},  {"nosuffix", true, kSuffix}, {"two.tar.tga", true, ""},
               {"missing.tga", false, kMissing}};
  for (const Case& c : cases)
  {
    const QString file = path(QLatin1String(c.name));
    if (c.make)
      tga.write(file);
    EXPECT_EQ(failure(file), c.message) << c.name;
  }
  kvnTgaFile::writeBytes(path(QStringLiteral("empty.tga")), QByteArray());
  EXPECT_EQ(failure(path(QStringLiteral("empty.tga"))), kRead);
}

TEST_F(TargaImageTest, SixteenBitPixelsBecomeAnImageInTheirOrientation)
{
  // Stored rows: (1, 2) then (3, 4).
  const std::vector<quint16> values{1, 2, 3, 4};
  // Bit 0x20 puts the first stored row at the top, and bit 0x10 fills each row from the right.
  // With 0x10 alone the rows go bottom up, (3, 4) over (1, 2), and each is mirrored: (4, 3) over
  // (2, 1), hence 4, 3, 2.
  struct Case
  {
    quint8 descriptor;
    quint16 topLeft, topRight, bottomLeft;
  } cases[] = {{0x00, 3, 4, 1}, {0x20, 1, 2, 3}, {0x10, 4, 3, 2}, {0x30, 2, 1, 4}};
  for (const Case& c : cases)
  {
    int channels = 0;
    const QImage image = readTgaImage(write(rows16(2, 2, values, c.descriptor)), channels);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(image.format(), QImage::Format_RGB555);
    EXPECT_EQ(at(image, 0, 0), c.topLeft) << int(c.descriptor);
    EXPECT_EQ(at(image, 1, 0), c.topRight) << int(c.descriptor);
    EXPECT_EQ(at(image, 0, 1), c.bottomLeft) << int(c.descriptor);
  }
  // Five bits each of red, green and blue; bit 15 is ignored.
  int channels = 0;
  // 0xfc00 is red, 0x7c00, with bit 15 set as well, and must still read as pure red. A full
  // five-bit 31 expands to 255.
  const QImage colours = readTgaImage(write(rows16(3, 1, {0xfc00, 0x03e0, 0x001f})), channels);
  EXPECT_EQ(colours.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(colours.pixel(1, 0), qRgb(0, 255, 0));
  EXPECT_EQ(colours.pixel(2, 0), qRgb(0, 0, 255));
}

TEST_F(TargaImageTest, RowsArePaddedToTheStrideWithZeros)
{
  // Three pixels take 6 bytes and the stride rounds that up to 8. All pixel bytes are 0xff, so
  // zeros at 6 and 7 can only be padding.
  int channels = 0;
  const QImage image = readTgaImage(write(rows16(3, 2, {0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff})), channels);
  ASSERT_EQ(image.bytesPerLine(), 8);
  for (int y = 0; y < 2; ++y)
  {
    EXPECT_EQ(image.constScanLine(y)[6], 0);
    EXPECT_EQ(image.constScanLine(y)[7], 0);
  }
}

TEST_F(TargaImageTest, RunLengthPacketsAcrossRowsGiveTheUncompressedImage)
{
  const std::vector<quint16> values{5, 5, 5, 5, 7, 8};
  int channels = 0;
  const QImage plain = readTgaImage(write(rows16(3, 2, values), QStringLiteral("plain.tga")), channels);
  kvnTgaFile rle = rows16(3, 2, {});
  rle.imageType = 10;
  // A run of four crossing the row end, then a raw packet of two.
  rle.pixels.append(char(0x83));
  // In 0x83 the high bit marks a run and the low seven bits hold the count less one, 3 for four
  // pixels, so a single value follows. In 0x01 the high bit is clear: 1 + 1 = 2 raw values follow.
  rle.pixels.append(kvnTgaFile::pixels16({5}));
  rle.pixels.append(char(0x01));
  rle.pixels.append(kvnTgaFile::pixels16({7, 8}));
  const QImage packed = readTgaImage(write(rle, QStringLiteral("rle.tga")), channels);
  ASSERT_FALSE(packed.isNull());
  EXPECT_EQ(packed, plain);
  // A packet that claims more pixels than the image has stops at its end.
  kvnTgaFile longRun = rows16(2, 1, {});
  longRun.imageType = 10;
  longRun.pixels.append(char(0xff));
  longRun.pixels.append(kvnTgaFile::pixels16({9}));
  const QImage bounded = readTgaImage(write(longRun, QStringLiteral("long.tga")), channels);
  ASSERT_EQ(bounded.size(), QSize(2, 1));
  EXPECT_EQ(at(bounded, 1, 0), 9);
}

TEST_F(TargaImageTest, TheFooterAndTheExtensionAreaDecideTheSixteenBitImage)
{
  kvnTgaFile tga = rows16(1, 1, {0x7c00});
  tga.footer = true;
  tga.extension = true;
  struct Case
  {
    quint8 attributes;
    const char* message;
    bool image;
  } cases[] = {{0, "", true}, {2, "", true}, {3, "Not supported yet.", false}, {4, "", false}};
  for (const Case& c : cases)
  {
    tga.attributesType = c.attributes;
    const QString file = write(tga);
    EXPECT_EQ(failure(file), c.message) << int(c.attributes);
    // Refused files are skipped, since building the reader here is outside failure() and would
    // throw out of the test.
    if (!*c.message)
    {
      const TargaImage image(file);
      EXPECT_EQ(image.formatVersion(), 200);
      EXPECT_EQ(image.extensionArea().extensionSize, 495);
      EXPECT_EQ(image.extensionArea().attributesType, c.attributes);
      EXPECT_EQ(!image.image().isNull(), c.image) << int(c.attributes);
    }
  }
  // Without the signature the file is version 100 and no extension is looked for.
  tga.footer = false;
  // Type 3 is refused when the extension area is read, and the area is still in the bytes. That
  // this file loads shows that the area is passed over without the footer.
  tga.attributesType = 3;
  const TargaImage old(write(tga));
  EXPECT_EQ(old.formatVersion(), 100);
  EXPECT_EQ(old.extensionAreaOffset(), 0u);
  EXPECT_FALSE(old.image().isNull());
}

TEST_F(TargaImageTest, ColourMapsDepthsAndTheImageId)
{
  // One field is mended at a time, so each load gets past the previous check and stops at the
  // next.
  kvnTgaFile mapped;
  mapped.imageType = 1;
  mapped.depth = 8;
  mapped.pixels = QByteArray(1, '\0');
  EXPECT_EQ(failure(write(mapped)),
            "Image Type requires a Color Map and there was not a Color Map included in the file.");
  mapped.colorMapType = 1;
  EXPECT_EQ(failure(write(mapped)), "Image Type requires a Color Map and Color Map Length is zero.");
  mapped.colorMapLength = 2;
  mapped.colorMapEntrySize = 20;
  EXPECT_EQ(failure(write(mapped)), "TargaImage only supports ColorMap Entry Sizes of 15, 16, 24 or 32 bits.");
  mapped.colorMapEntrySize = 24;
  // Entries are stored blue, green, red: 00 00 ff is red and 00 ff 00 is green.
  mapped.colorMap = QByteArray::fromHex("0000ff00ff00");
  {
    const TargaImage image(write(mapped));
    ASSERT_EQ(image.colorMap().size(), 2);
    EXPECT_EQ(image.colorMap().at(0), QColor(255, 0, 0));
    EXPECT_EQ(image.colorMap().at(1), QColor(0, 255, 0));
    // Depths other than 16 bits are read but give no image.
    EXPECT_TRUE(image.image().isNull());
  }
  mapped.colorMapEntrySize = 16;
  // The bytes 1f 80 are 0x801f little-endian, with blue 31 in the low five bits. It comes out as
  // 31 * 8 = 248, not 255 as full blue does in an RGB555 pixel.
  mapped.colorMap = QByteArray::fromHex("1f80");
  mapped.colorMapLength = 1;
  EXPECT_EQ(TargaImage(write(mapped)).colorMap().value(0), QColor(0, 0, 248, 255));

  kvnTgaFile tga = rows16(1, 1, {0});
  tga.depth = 15;
  EXPECT_EQ(failure(write(tga)), kDepth);
  tga.depth = 24;
  tga.pixels = QByteArray(3, '\0');
  bool ok = false;
  int channels = 0;
  // A depth that is read but gives no image still sets ok, so a null image alone does not mean
  // failure. The channel count is 24 / 8 = 3.
  EXPECT_TRUE(loadTgaFile(write(tga).toUtf8().constData(), ok, channels).isNull());
  EXPECT_TRUE(ok);
  EXPECT_EQ(channels, 3);

  kvnTgaFile named = rows16(1, 1, {0x1234});
  // The ID is 9 + 191 = 200 bytes; a length above 127 would go negative if the byte were read as
  // signed. Pixels start at 18 + 200 = 218, after the 18-byte header.
  named.idLength = 200;
  named.id = QByteArray("  Stone  ") + QByteArray(191, ' ');
  const TargaImage image(write(named));
  EXPECT_EQ(image.imageId(), QStringLiteral("Stone"));
  EXPECT_EQ(image.pixelDataOffset(), 218);
  EXPECT_EQ(at(image.image(), 0, 0), 0x1234);
}

TEST_F(TargaImageTest, FilesThatLieAboutTheirSizesGiveNoImage)
{
  struct Case
  {
    const char* what;
    QByteArray bytes;
    const char* message;
  };
  kvnTgaFile cut = rows16(4, 4, {1, 2, 3});
  // Announces about 8.6 GB of pixels with 2 bytes present; the size check has to answer before the
  // shortage of data does.
  kvnTgaFile huge = rows16(65535, 65535, {1});
  kvnTgaFile rleShort = rows16(4, 4, {});
  rleShort.imageType = 10;
  rleShort.pixels = QByteArray::fromHex("8f");  // a run without its pixel
  kvnTgaFile rawShort = rleShort;
  rawShort.pixels = QByteArray::fromHex("0f0100");  // sixteen raw pixels announced, one given
  // The last case has 11 bytes. The depth byte sits at offset 16, so the file does not supply it,
  // and the failure comes out as a bad depth, not as a read error.
  const Case cases[] = {{"pixel rows cut short", cut.bytes(), kRead},
                        {"an oversized header", huge.bytes(), "Error loading file, the image is too large."},
                        {"a run packet past the end", rleShort.bytes(), kRead},
                        {"a raw packet past the end", rawShort.bytes(), kRead},
                        {"a header cut short", QByteArray::fromHex("00000a0000000000000000"), kDepth}};
  for (const Case& c : cases)
  {
    kvnTgaFile::writeBytes(path(QStringLiteral("lie.tga")), c.bytes);
    EXPECT_EQ(failure(path(QStringLiteral("lie.tga"))), c.message) << c.what;
    // Both start at values that show what a failed load does: ok has to be cleared, channels has
    // to be left as it was.
    bool ok = true;
    int channels = -1;
    EXPECT_TRUE(loadTgaFile(path(QStringLiteral("lie.tga")).toUtf8().constData(), ok, channels).isNull());
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(channels, -1) << c.what;
  }
  // A colour map longer than the file is read as far as the file holds it.
  kvnTgaFile mapped;
  mapped.imageType = 1;
  mapped.depth = 8;
  mapped.colorMapType = 1;
  mapped.colorMapLength = 60000;
  mapped.colorMapEntrySize = 32;
  // Eight bytes hold two of the 60000 four-byte entries. No pixel byte follows, and the 8-bit file
  // still loads.
  mapped.colorMap = QByteArray(8, '\x40');
  const TargaImage image(write(mapped));
  EXPECT_EQ(image.colorMap().size(), 2);
}
