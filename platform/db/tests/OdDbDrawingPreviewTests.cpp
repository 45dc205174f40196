// The preview image read from a drawing file without opening it, and files
// whose lengths point outside themselves.
#include "OdDbCoreTestUtils.h"
#include "OdDbDrawingPreview.h"

#include "kvnTestSupport.h"

#include <QBuffer>
#include <QFile>

namespace
{

// The preview stays set on pDb after the save, so later saves of that database carry it too.
QByteArray savedWithPreview(DbTest& test, OdDbDatabase* pDb, const QByteArray& image, const OdString& path)
{
  pDb->setThumbnailBitmap(image.constData(), static_cast<OdUInt32>(image.size()));
  pDb->writeFile(path);
  (void)test;
  return kvn::testing::readFile(path.toQString());
}

bool previewOf(const QByteArray& bytes, QByteArray& preview)
{
  QBuffer buffer;
  // QBuffer ignores setData while it is open, so the bytes go in first.
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return odDbReadDrawingPreview(buffer, preview);
}

// The offset of the preview's length field: just before its bytes.
int previewLengthAt(const QByteArray& file, const QByteArray& image) { return file.indexOf(image) - 4; }

}

TEST_F(DbTest, PreviewIsReadWithoutOpeningTheDrawing)
{
  addTestObject(3);
  const QByteArray image("\x89PNG\r\n\x1a\n-preview-bytes-", 23);
  const OdString path = tempFile("preview.dwg");
  savedWithPreview(*this, m_pDb.get(), image, path);
  QByteArray preview;
  ASSERT_TRUE(odDbReadDrawingPreview(path, preview));
  EXPECT_EQ(preview, image);

  // Without a preview, and protected by a password: none.
  m_pDb->setThumbnailBitmap(nullptr, 0);
  m_pDb->writeFile(path);
  EXPECT_FALSE(odDbReadDrawingPreview(path, preview));
  // The preview is put back before the password is set, so the refusal below cannot come from a
  // missing image.
  m_pDb->setThumbnailBitmap(image.constData(), static_cast<OdUInt32>(image.size()));
  m_pDb->setPassword(L"pw");
  m_pDb->writeFile(path);
  EXPECT_FALSE(odDbReadDrawingPreview(path, preview));
  // The first read left the image in preview, so this shows that a failed read empties it.
  EXPECT_TRUE(preview.isEmpty());
  EXPECT_FALSE(odDbReadDrawingPreview(tempFile("missing.dwg"), preview));
}

TEST_F(DbTest, DamagedLengthsGiveNoPreview)
{
  const QByteArray image("PREVIEW-IMAGE-DATA", 18);
  const QByteArray good = savedWithPreview(*this, m_pDb.get(), image, tempFile("good.dwg"));
  const int at = previewLengthAt(good, image);
  // An image that is not found gives -1 - 4 = -5, and withUInt32 would then write before the
  // buffer.
  ASSERT_GT(at, 0);
  // Changes four bytes in a copy, so good stays whole for the last check; offset + 4 must stay
  // within the file.
  auto withUInt32 = [&](int offset, OdUInt32 value) {
    QByteArray bytes = good;
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
  };
  // The sum is 40. With a header length of 100 there, the class count is patched at 40 + 4 + 100 =
  // 144.
  const int headerLengthAt = 8 + 4 + 4 + 8 + 4 + 4 + 8;
  // With 200 bytes and at = 100, 96 bytes follow the length field: the first case claims 200, the
  // third exactly 96, which a check against the file's end alone would let through.
  const struct
  {
    const char* name;
    QByteArray bytes;
  } cases[] = {
    {"preview past the end", withUInt32(at, static_cast<OdUInt32>(good.size()))},
    {"preview over the cap", withUInt32(at, 0x7FFFFFFF)},
    {"preview into the trailer", withUInt32(at, image.size() + static_cast<OdUInt32>(good.size() - at - 4 - image.size()))},
    {"header length past the end", withUInt32(headerLengthAt, 0xFFFFFFF0u)},
    {"class count beyond the data", withUInt32(headerLengthAt + 4 + static_cast<int>(*reinterpret_cast<const OdUInt32*>(good.constData() + headerLengthAt)), 0x10000000u)},
    {"cut off", good.left(good.size() - 20)},
    {"file length field wrong", withUInt32(16, 12)},
    {"foreign file", QByteArray("PK\x03\x04 some zip archive data here........", 44)},
    {"empty", QByteArray()},
  };
  for (const auto& c : cases)
  {
    QByteArray preview;
    EXPECT_FALSE(previewOf(c.bytes, preview)) << c.name;
    EXPECT_TRUE(preview.isEmpty()) << c.name;
  }
  // The undamaged bytes must still read, or the refusals above would prove nothing.
  QByteArray preview;
  EXPECT_TRUE(previewOf(good, preview));
  EXPECT_EQ(preview, image);
}
