// The preview picture of a DXF file (its THUMBNAILIMAGE section): read into
// the drawing's preview, written from it on a DXF save, read back by ezdxf;
// a section that cannot be read is skipped and told once.
#include "OdDbCoreTestUtils.h"

#include "OdDbDrawingPreview.h"
#include "OdDbDxfFile.h"
#include "entities/OdDbLine.h"

#include "kvnBoundedImage.h"
#include "kvnDxfCheck.h"
#include "kvnImageChecks.h"
#include "kvnModelSpaceOf.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvn::testing;

namespace
{
QString fixture(const char* name) { return QDir(QStringLiteral(KVN_DB_FIXTURES)).filePath(QString::fromLatin1(name)); }

// A picture of four colours in its quarters, so that rows and sides show.
QImage quarters(int width, int height)
{
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, x < width / 2 ? (y < height / 2 ? 0xFF2040A0u : 0xFFE0C010u)
                                         : (y < height / 2 ? 0xFF10A030u : 0xFFC02020u));
  return image;
}

QByteArray previewOf(OdDbDatabase* pDb)
{
  const OdBinaryData data = pDb->thumbnailBitmap();
  return QByteArray(reinterpret_cast<const char*>(data.getPtr()), int(data.size()));
}

// The preview as whoever shows it reads it: within the bound of outside pictures.
QImage pictureOf(OdDbDatabase* pDb)
{
  QString error;
  const QImage image = kvnReadBoundedImageData(previewOf(pDb), kvnMaxImageSide, &error, "BMP");
  EXPECT_FALSE(image.isNull()) << error.toStdString();
  return image.convertToFormat(QImage::Format_RGB32);
}

class DxfThumbnailTest : public DbTest
{
protected:
  void TearDown() override
  {
    m_dir.setAutoRemove(!HasFailure());
    DbTest::TearDown();
  }
  void addLine()
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(3, 4, 0));
    OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(pLine);
  }
  QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
  OdDbDatabasePtr read(const QString& file)
  {
    m_runtime->services().warnings.clear();
    return odDbReadDrawing(OdString::fromQString(file), &m_runtime->services());
  }
  QTemporaryDir m_dir;
};
} // namespace

// A drawing's BMP preview is saved as the section after OBJECTS, which
// ezdxf reads as the same bytes and audits clean; the drawing read back has
// the same picture. A PNG preview has no place in a DXF file.
TEST_F(DxfThumbnailTest, SavedPreviewReadsBack)
{
  addLine();
  const QImage picture = quarters(150, 90);  // more than 127 bytes a row
  const QByteArray bmp = encodedImage(picture, "BMP");
  m_pDb->setThumbnailBitmap(bmp.constData(), OdUInt32(bmp.size()));
  const QString file = path("preview.dxf");
  m_pDb->writeFile(OdString::fromQString(file), OdDb::kDxf);

  const QByteArray text = readFile(file);
  const int objects = text.indexOf("\nOBJECTS\n");
  const int section = text.indexOf("SECTION\n  2\nTHUMBNAILIMAGE\n 90\n" + QByteArray::number(bmp.size() - 14) + "\n310\n");
  ASSERT_GT(objects, 0);
  EXPECT_GT(section, objects);
  EXPECT_GT(text.indexOf("\nEOF\n"), section);
  for (const QByteArray& line : text.mid(section).split('\n'))
    EXPECT_LE(line.size(), 254);

  const DxfCheck check = kvnDxfCheck(file);
  KVN_DXF_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_TRUE(kvnDxfFaults(check).isEmpty()) << kvnDxfFaults(check).join("; ").toStdString();
  const QJsonObject thumbnail = check.json.value("thumbnail").toObject();
  EXPECT_EQ(thumbnail.value("length").toInt(), bmp.size() - 14);
  EXPECT_EQ(thumbnail.value("hex").toString().toLatin1(), bmp.mid(14).toHex().toUpper());

  OdDbDatabasePtr pRead = read(file);
  EXPECT_TRUE(m_runtime->services().warnings.empty()) << m_runtime->services().warnings.front();
  EXPECT_EQ(previewOf(pRead), bmp);
  EXPECT_EQ(pictureOf(pRead), picture);

  const QByteArray png = encodedImage(picture, "PNG");
  m_pDb->setThumbnailBitmap(png.constData(), OdUInt32(png.size()));
  const QString pngFile = path("png.dxf");
  m_pDb->writeFile(OdString::fromQString(pngFile), OdDb::kDxf);
  EXPECT_FALSE(readFile(pngFile).contains("THUMBNAILIMAGE"));
}

// ezdxf's sample of groups (a file of another program, of the 2013
// generation) carries a 64 x 32 preview: it becomes the drawing's, a DXF
// save of the drawing gives ezdxf the same bytes the file had, and a drawing
// file keeps it as its preview.
TEST_F(DxfThumbnailTest, PreviewOfAnotherProgram)
{
  const DxfCheck original = kvnDxfCheck(fixture("groups.dxf"));
  KVN_DXF_CHECK_REQUIRED(original);
  ASSERT_TRUE(original.ok) << original.error.toStdString();
  const QJsonObject given = original.json.value("thumbnail").toObject();
  ASSERT_EQ(given.value("length").toInt(), 6184);

  OdDbDatabasePtr pDb = read(fixture("groups.dxf"));
  const QImage picture = pictureOf(pDb);
  EXPECT_EQ(picture.size(), QSize(64, 32));
  EXPECT_EQ(previewOf(pDb).mid(14).toHex().toUpper(), given.value("hex").toString().toLatin1());
  for (const std::string& told : m_runtime->services().warnings)
    EXPECT_EQ(told.find("preview"), std::string::npos) << told;

  const QString saved = path("groups.dxf");
  pDb->writeFile(OdString::fromQString(saved), OdDb::kDxf);
  const DxfCheck check = kvnDxfCheck(saved);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_TRUE(kvnDxfFaults(check).isEmpty()) << kvnDxfFaults(check).join("; ").toStdString();
  EXPECT_EQ(check.json.value("thumbnail").toObject(), given);

  // Saved as a drawing file, it is that file's preview for file lists.
  const QString drawing = path("groups.dwg");
  pDb->writeFile(OdString::fromQString(drawing), OdDb::kDwg);
  QByteArray preview;
  ASSERT_TRUE(odDbReadDrawingPreview(OdString::fromQString(drawing), preview));
  EXPECT_EQ(preview, previewOf(pDb));
}

// A section that cannot be read leaves the drawing without a preview and
// is told once among the repairs; everything else of the file reads.
TEST_F(DxfThumbnailTest, DamagedSectionIsSkippedOnce)
{
  addLine();
  const QByteArray bmp = encodedImage(quarters(64, 32), "BMP");
  m_pDb->setThumbnailBitmap(bmp.constData(), OdUInt32(bmp.size()));
  const QString file = path("sound.dxf");
  m_pDb->writeFile(OdString::fromQString(file), OdDb::kDxf);
  const QByteArray sound = readFile(file);
  const QByteArray length = " 90\n" + QByteArray::number(bmp.size() - 14) + "\n";
  const int section = sound.indexOf(length);
  const int end = sound.indexOf("ENDSEC", section);
  ASSERT_GT(section, 0);
  const int lastChunk = sound.lastIndexOf("310\n", end);

  const struct
  {
    const char* name;
    QByteArray damaged;
    const char* told;
  } cases[] = {
    {"cut short", QByteArray(sound).remove(lastChunk, end - 4 - lastChunk), "it gives 6184 bytes and holds"},
    {"gigabytes", QByteArray(sound).replace(length, " 90\n4000000000\n"), "it gives 4000000000 bytes and holds 6184"},
    {"no number", QByteArray(sound).replace(length, " 90\nmany\n"), "is no number"},
    {"no hex", QByteArray(sound).replace(sound.indexOf("310\n", section) + 4, 2, "G0"), "no hexadecimal bytes"},
    {"no picture", QByteArray(sound).replace(sound.indexOf("310\n", section) + 4, 8, "FF000000"),
     "no bitmap info header"},
    {"wider than its pixels",
     QByteArray(sound).replace(sound.indexOf("310\n", section) + 4 + 8, 8, "00100000"), "its pixels need"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString damaged = writeFile(path("damaged.dxf"), c.damaged);
    OdDbDatabasePtr pDb = read(damaged);
    EXPECT_EQ(pDb->thumbnailBitmap().size(), 0u);
    EXPECT_EQ(kvnModelSpaceOf<OdDbLine>(pDb).size(), 1u);
    const std::vector<std::string>& told = m_runtime->services().warnings;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("1 preview pictures skipped"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
  }
}
