// The EXIF header: values of every type through the block writer and reader
// in both byte orders, the block's layout on small blocks made here, JPEG
// files made here stored into and read back (by Qt's JPEG reader and, where
// installed, by exiftool), and truncated and hostile data.
#include "kvnExifHeader.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>

#include <functional>

namespace
{
// ---- Blocks and JPEG files made here

QByteArray u16(quint16 v, bool little)
{
  // The low byte goes first for little-endian and last for big-endian, so 0x0102 gives 02 01 or 01
  // 02.
  QByteArray b(2, '\0');
  b[little ? 0 : 1] = char(v & 0xFF);
  b[little ? 1 : 0] = char(v >> 8);
  return b;
}
// Both the order of the two halves and the order inside each half change: 0x12345678 gives 78 56
// 34 12 little-endian and 12 34 56 78 big-endian.
QByteArray u32(quint32 v, bool little)
{
  return little ? u16(quint16(v & 0xFFFF), true) + u16(quint16(v >> 16), true)
                : u16(quint16(v >> 16), false) + u16(quint16(v & 0xFFFF), false);
}

// One 12-byte directory entry. The numbers are encoded by tiff(), but field is copied as it is, so
// the caller must encode it in the same byte order as the block.
struct RawEntry
{
  quint16 tag, type;
  quint32 count;
  QByteArray field;  // four bytes, as they stand in the block
};

// A block of IFD0 holding entries, then data (at dataOffset(n)), then more.
QByteArray tiff(bool little, const QList<RawEntry>& entries, const QByteArray& data = QByteArray(),
                quint32 ifd1 = 0)
{
  // The eight-byte TIFF header: the order mark, the magic number 42 and the offset of IFD0, which
  // is 8 because the directory follows at once.
  QByteArray b = QByteArray(little ? "II" : "MM") + u16(42, little) + u32(8, little);
  b += u16(quint16(entries.size()), little);
  // A short field is filled with zeros on the right, which is where TIFF leaves the unused bytes
  // of an inline value in either byte order; one longer than four bytes is cut. A u16 of 1 in
  // little-endian therefore stands as 01 00 00 00.
  for (const RawEntry& e : entries)
    b += u16(e.tag, little) + u16(e.type, little) + u32(e.count, little) + e.field.leftJustified(4, '\0', true);
  // The link to the next directory closes IFD0; 0 means that no IFD1 follows.
  b += u32(ifd1, little);
  return b + data;
}
// The offset of the first byte behind IFD0, where tiff() puts data: header 8, entry count 2, 12
// for each entry, link 4. No entries give 14 and one entry gives 26. It must be given the number
// of entries that tiff() gets, or the pointers built with it miss their data.
quint32 dataOffset(int entries) { return quint32(8 + 2 + 12 * entries + 4); }

// JPEG lengths are big-endian whatever the order of the TIFF block inside, and count their own two
// bytes but not the marker. The 16-bit field thus leaves room for a payload of at most 65533
// bytes.
QByteArray segment(quint8 marker, const QByteArray& payload)
{
  return QByteArray(1, char(0xFF)) + char(marker) + u16(quint16(payload.size() + 2), false) + payload;
}

// A small picture as Qt writes it: FF D8, the JFIF APP0, then the rest.
QByteArray qtJpeg(int w = 16, int h = 8)
{
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  // The left half is painted red over the green, so the encoder has some detail to store.
  for (int x = 0; x < w / 2; ++x)
    for (int y = 0; y < h; ++y)
      image.setPixel(x, y, qRgb(200, 40, 40));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}
// The JPEG's segments after FF D8 and its JFIF APP0.
QByteArray afterApp0(const QByteArray& jpeg)
{
  // The APP0 length stands at bytes 4 and 5, behind FF D8 FF E0, and counts from byte 4 on, so the
  // next marker is at 4 + length. A length of 16 puts it at byte 20.
  const int length = (quint8(jpeg.at(4)) << 8) | quint8(jpeg.at(5));
  return jpeg.mid(4 + length);
}
// Two marker bytes plus the length, taken from byte 2: the complete segment, ready to be joined to
// others.
QByteArray app0Of(const QByteArray& jpeg) { return jpeg.mid(2, 2 + ((quint8(jpeg.at(4)) << 8) | quint8(jpeg.at(5)))); }
const QByteArray kSoi("\xFF\xD8", 2);

QByteArray exifPayload(const QByteArray& block, int padTo = 0)
{
  // The size is given because the literal holds NUL bytes; without it the array would end after
  // "Exif" and lose two bytes of the prefix.
  QByteArray payload = QByteArray("Exif\0\0", 6) + block;
  // padTo counts the six prefix bytes too. The zeros make a segment with spare room behind its
  // block, which a shorter or longer new block can then be stored over.
  if (payload.size() < padTo)
    payload.append(QByteArray(padTo - payload.size(), '\0'));
  return payload;
}

// Writes the header to memory. Since each call also compares the returned length with the bytes
// that arrived, every test that uses it checks that as well.
QByteArray blockOf(QExifHeader& header)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const qint64 written = header.writeTiffBlock(&buffer);
  EXPECT_EQ(written, bytes.size());
  return bytes;
}
// The bytes are taken by value because QBuffer needs an array it may change; the copy outlives the
// buffer, which only points to it.
bool readBlock(QExifHeader& header, QByteArray bytes)
{
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return header.readTiffBlock(&buffer);
}
bool loadBytes(QExifHeader& header, QByteArray bytes)
{
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return header.loadJpeg(&buffer);
}
QByteArray readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// Every reading of a value, to compare two values by their contents.
QString contents(const QExifTagValue& v)
{
  // operator== tells whether two values share a record, not whether they are equal, so a value
  // that was written and read back has to be compared by this text. Type and count come first
  // because a vector reading of another type is empty and would hide a changed type.
  QStringList parts{QString::number(v.type()), QString::number(v.count())};
  for (quint8 x : v.toByteVector())
    parts << QString::number(x);
  for (quint16 x : v.toShortVector())
    parts << QString::number(x);
  for (quint32 x : v.toLongVector())
    parts << QString::number(x);
  for (qint32 x : v.toSignedLongVector())
    parts << QString::number(x);
  for (const QExifURational& r : v.toRationalVector())
    parts << QStringLiteral("%1/%2").arg(r.first).arg(r.second);
  for (const QExifSRational& r : v.toSignedRationalVector())
    parts << QStringLiteral("%1/%2").arg(r.first).arg(r.second);
  // Hexadecimal keeps NUL and unprintable bytes visible in the text and in a failure message.
  parts << QString::fromLatin1(v.toByteArray().toHex()) << v.toString();
  return parts.join(QLatin1Char(' '));
}

using kvn::testing::warningsOf;

// exiftool's reading of a file: one JSON object of numeric values, empty
// when exiftool is not installed.
QJsonObject exiftool(const QString& file)
{
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
  if (tool.isEmpty())
    return QJsonObject();
  QProcess process;
  // The options ask for JSON, for plain numbers instead of descriptions, and for the directory's
  // name before each tag, which yields the keys looked up later, such as "IFD0:Orientation".
  process.start(tool, {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-G1"), file});
  // False both when the tool could not start and when it takes longer than a minute; either way
  // the caller sees an empty object and its expectations fail instead of hanging.
  if (!process.waitForFinished(60000))
    return QJsonObject();
  // If the output is no JSON array, at(0) is an undefined value and toObject() makes it an empty
  // object, so bad output needs no case of its own.
  return QJsonDocument::fromJson(process.readAllStandardOutput()).array().at(0).toObject();
}
bool haveExiftool()
{
  const bool found = !QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty();
  if (!found)
    std::printf("exiftool is not installed (Debian libimage-exiftool-perl): the outside check is skipped\n");
  return found;
}

// GoogleTest makes a new fixture for each test, so each has its own temporary directory, removed
// with its files when the fixture is destroyed.
class ExifTest : public ::testing::Test
{
protected:
  QString file(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
  // The picture of a written JPEG as Qt's reader reads it.
  static void expectPicture(const QByteArray& jpeg, const char* what)
  {
    // Decoding with Qt shows that the bytes around the EXIF segment still form a JPEG. The
    // expected size is the default one of qtJpeg(), so pictures made with other sizes cannot be
    // checked here.
    const QImage image = QImage::fromData(jpeg, "JPG");
    EXPECT_FALSE(image.isNull()) << what;
    EXPECT_EQ(image.size(), QSize(16, 8)) << what;
  }
  QTemporaryDir m_dir;
};

// A header with one value of every kind in each map.
void fill(QExifHeader& h)
{
  // The list mixes values that fit in an entry's four-byte field, such as one Short or "ab" with
  // its NUL, with values that need data elsewhere in the block, such as six bytes or a rational,
  // which takes eight. The empty vector at the end covers a count of 0 with a type other than the
  // null value's.
  const QList<QExifTagValue> values = {
    QExifTagValue(quint8(7)),
    QExifTagValue(QVector<quint8>{1, 2, 3, 4, 5, 6}),
    QExifTagValue(QStringLiteral("ab")),
    QExifTagValue(QStringLiteral("A longer text, é")),
    QExifTagValue(quint16(513)),
    QExifTagValue(QVector<quint16>{1, 65535, 3}),
    QExifTagValue(quint32(0x12345678)),
    QExifTagValue(QVector<quint32>{1, 0xFFFFFFFF}),
    QExifTagValue(qint32(-5)),
    QExifTagValue(QVector<qint32>{-1, 2, -3}),
    QExifTagValue(QExifURational(1, 3)),
    QExifTagValue(QVector<QExifURational>{{51, 1}, {30, 1}, {1234, 100}}),
    QExifTagValue(QExifSRational(-7, 2)),
    QExifTagValue(QByteArray("xyz")),
    QExifTagValue(QByteArray("0123456789", 10)),
    QExifTagValue(QVector<quint32>()),
  };
  // The tags run from 0x1000, 0x2000 and 0 upward, one for each value. They stay clear of the
  // pointer tags, which the header handles itself and does not list; a value set under one of
  // those would not come back.
  for (int i = 0; i < values.size(); ++i)
  {
    h.setImageValue(quint16(0x1000 + i), values[i]);
    h.setExifValue(quint16(0x2000 + i), values[i]);
    h.setGpsValue(quint16(i), values[i]);
  }
}
} // namespace

TEST_F(ExifTest, EveryValueTypeRoundTripsInBothByteOrders)
{
  for (const bool little : {true, false})
  {
    QExifHeader written;
    // The class has no setter for the byte order, so an empty block is read to choose it. This has
    // to come before fill(), because reading a block clears the maps.
    ASSERT_TRUE(readBlock(written, tiff(little, {})));
    ASSERT_EQ(written.byteOrder(), little ? QSysInfo::LittleEndian : QSysInfo::BigEndian);
    fill(written);
    const QByteArray block = blockOf(written);
    EXPECT_EQ(block.left(2), QByteArray(little ? "II" : "MM"));
    EXPECT_EQ(written.blockSize(), block.size()) << "the cache holds the length written";
    // This header is never written, so its length must be computed from the values alone. It also
    // keeps its default little-endian order: the length does not depend on the order.
    QExifHeader copy;
    fill(copy);
    EXPECT_EQ(copy.blockSize(), block.size()) << "computed without writing";

    QExifHeader read;
    ASSERT_TRUE(readBlock(read, block));
    EXPECT_EQ(read.byteOrder(), written.byteOrder());
    EXPECT_EQ(read.imageTagList(), written.imageTagList());
    EXPECT_EQ(read.exifTagList(), written.exifTagList());
    EXPECT_EQ(read.gpsTagList(), written.gpsTagList());
    for (quint16 tag : written.imageTagList())
      EXPECT_EQ(contents(read.imageValue(tag)), contents(written.imageValue(tag))) << little << " image " << tag;
    for (quint16 tag : written.exifTagList())
      EXPECT_EQ(contents(read.exifValue(tag)), contents(written.exifValue(tag))) << little << " exif " << tag;
    for (quint16 tag : written.gpsTagList())
      EXPECT_EQ(contents(read.gpsValue(tag)), contents(written.gpsValue(tag))) << little << " gps " << tag;
    // Comparing the bytes catches what the value comparison cannot, such as a changed layout or
    // order of entries, or leftover bytes.
    EXPECT_EQ(blockOf(read), block) << "written again the same";
  }
}

TEST_F(ExifTest, ValuesReportTheirTypeCountAndConversions)
{
  const QExifTagValue null;
  EXPECT_TRUE(null.isNull());
  EXPECT_EQ(null.type(), QExifTagValue::Byte);
  EXPECT_EQ(null.count(), 0u);
  EXPECT_TRUE(null == QExifTagValue()) << "one shared null record";
  EXPECT_FALSE(QExifTagValue(QVector<quint8>()).isNull()) << "no elements is not null";
  // a and b are built separately from the same number, while c copies a and shares its record;
  // only the latter pair compares equal.
  const QExifTagValue a(quint16(3)), b(quint16(3)), c = a;
  EXPECT_TRUE(a == c);
  EXPECT_FALSE(a == b) << "equal contents in distinct records";

  // The numeric readings widen but never narrow: a Short of 300 reads as 300 through toShort() and
  // toLong(), but as 0 through toByte(), not as 300 cut to 44. Values with more than one element,
  // and texts even if they hold digits, read as 0 in all of them.
  struct Case
  {
    QExifTagValue value;
    quint8 byte;
    quint16 shortValue;
    quint32 longValue;
  } const cases[] = {
    {QExifTagValue(quint8(200)), 200, 200, 200},
    {QExifTagValue(quint16(300)), 0, 300, 300},
    {QExifTagValue(quint32(70000)), 0, 0, 70000},
    {QExifTagValue(qint32(-2)), 0, 0, 0xFFFFFFFE},
    {QExifTagValue(QVector<quint16>{1, 2}), 0, 0, 0},
    {QExifTagValue(QStringLiteral("7")), 0, 0, 0},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.value.toByte(), c.byte) << contents(c.value).toStdString();
    EXPECT_EQ(c.value.toShort(), c.shortValue) << contents(c.value).toStdString();
    EXPECT_EQ(c.value.toLong(), c.longValue) << contents(c.value).toStdString();
    // The signed reading has the same bits as the unsigned one: 0xFFFFFFFE is -2.
    EXPECT_EQ(c.value.toSignedLong(), qint32(c.longValue));
  }
  EXPECT_EQ(QExifTagValue(QExifURational(3, 4)).toRational(), QExifURational(3, 4));
  // Signed and unsigned rationals are not converted into each other, even when the numbers would
  // fit; the wrong reading gives 0/0.
  EXPECT_EQ(QExifTagValue(QExifURational(3, 4)).toSignedRational(), QExifSRational(0, 0));
  EXPECT_EQ(QExifTagValue(QExifSRational(-3, 4)).toSignedRational(), QExifSRational(-3, 4));
  EXPECT_TRUE(QExifTagValue(quint16(1)).toLongVector().isEmpty()) << "vectors of the exact type only";

  // Dates.
  const QDateTime when(QDate(2020, 1, 2), QTime(3, 4, 5));
  const QExifTagValue date(when);
  EXPECT_EQ(date.type(), QExifTagValue::Ascii);
  // Nineteen characters and the closing NUL, which an Ascii count includes.
  EXPECT_EQ(date.count(), 20u);
  EXPECT_EQ(date.toString(), QStringLiteral("2020:01:02 03:04:05"));
  EXPECT_EQ(date.toDateTime(), when);
  // The seconds are missing, and a text that does not have the full date form gives an invalid
  // date rather than a partly filled one.
  EXPECT_FALSE(QExifTagValue(QStringLiteral("2020:01:02 03:04")).toDateTime().isValid());

  // Character codes.
  const QExifTagValue ascii(QStringLiteral("abc"), QExifTagValue::AsciiCharset);
  EXPECT_EQ(ascii.type(), QExifTagValue::Undefined);
  // Eight bytes of prefix and three of text; unlike an Ascii value, an Undefined one gets no
  // closing NUL.
  EXPECT_EQ(ascii.count(), 11u);
  EXPECT_EQ(ascii.toByteArray(), QByteArray("ASCII\0\0\0abc", 11));
  EXPECT_EQ(ascii.characterCode(), QExifTagValue::AsciiCharset);
  EXPECT_EQ(ascii.toString(), QStringLiteral("abc"));
  const QExifTagValue local(QStringLiteral("abc"), QExifTagValue::UndefinedCharset);
  EXPECT_EQ(local.toByteArray(), QByteArray("\0\0\0\0\0\0\0\0abc", 11));
  EXPECT_EQ(local.characterCode(), QExifTagValue::UndefinedCharset);
  EXPECT_EQ(local.toString(), QStringLiteral("abc"));
  // 9 is no code of the enumeration, so the text is stored as plain Ascii without a prefix: three
  // characters and a NUL make the count 4.
  const QExifTagValue plain(QStringLiteral("abc"), QExifTagValue::CharacterCode(9));
  EXPECT_EQ(plain.type(), QExifTagValue::Ascii);
  EXPECT_EQ(plain.count(), 4u);
  // A prefix with no text behind it does not count as a character code, so the length has to
  // exceed eight.
  EXPECT_EQ(QExifTagValue(QByteArray("ASCII\0\0\0", 8)).characterCode(), QExifTagValue::NoCharset) << "8 bytes";
  // An unknown prefix gives an empty text, not the raw bytes decoded by guess.
  EXPECT_EQ(QExifTagValue(QByteArray("OTHER\0\0\0abc", 11)).toString(), QString());
  const QExifTagValue unicode(QStringLiteral("ab"), QExifTagValue::UnicodeCharset);
  // Which codecs exist depends on how Qt was built, so the expectation follows the same lookup:
  // with the codec the text comes back, without it the value is null.
  if (QTextCodec::codecForName("UTF-16"))
  {
    EXPECT_EQ(unicode.characterCode(), QExifTagValue::UnicodeCharset);
    EXPECT_EQ(unicode.toString(), QStringLiteral("ab"));
  }
  else
  {
    EXPECT_TRUE(unicode.isNull());
  }
  const QExifTagValue jis(QStringLiteral("ab"), QExifTagValue::JisCharset);
  // Only the presence of the codec is tied to the result here, so the test holds on builds with
  // and without it.
  EXPECT_EQ(jis.isNull(), QTextCodec::codecForName("JIS X 0208") == nullptr);
}

TEST_F(ExifTest, BlocksMadeHereReadAsThePartsOfTheFormatSay)
{
  QExifHeader fresh;
  // Even an empty header writes the EXIF pointer. IFD0 takes 8 + 2 + 12 + 4 = 26 bytes with the
  // header, so the pointer holds 26, where an EXIF directory without entries (count 2, link 4)
  // ends the block at 32.
  const QByteArray empty = blockOf(fresh);
  EXPECT_EQ(empty, QByteArray("II") + u16(42, true) + u32(8, true) + u16(1, true) + u16(0x8769, true) +
                     u16(4, true) + u32(1, true) + u32(26, true) + u32(0, true) + u16(0, true) + u32(0, true));
  EXPECT_EQ(QExifHeader().blockSize(), 32);

  struct Case
  {
    const char* name;
    bool little;
    QList<RawEntry> entries;
    QByteArray data;
    std::function<void(QExifHeader&)> check;
  };
  const auto le = [](quint32 v) { return u32(v, true); };
  // In the last case IFD0's only entry points to offset 26, where the data begin with a directory
  // of two entries. Only 0x9003 is listed afterwards: the interoperability pointer is dropped on
  // reading, since its offset would mean nothing once the block is laid out anew.
  const QList<Case> cases = {
    {"version, big-endian", false, {{0x9000, 7, 4, QByteArray("0230")}}, QByteArray(),
     [](QExifHeader& h) { EXPECT_EQ(h.imageValue(0x9000).toByteArray(), QByteArray("0230")); }},
    {"version, little-endian", true, {{0x9000, 7, 4, QByteArray("0230")}}, QByteArray(),
     [](QExifHeader& h) { EXPECT_EQ(h.imageValue(0x9000).toByteArray(), QByteArray("0230")); }},
    {"texts of count 0 and 3", true, {{1, 2, 0, QByteArray()}, {2, 2, 3, QByteArray("ab\0", 3)}}, QByteArray(),
     [](QExifHeader& h) {
       // A count of 0 is a valid empty text. The count of 3 includes the NUL, which toString()
       // leaves out but count() keeps.
       EXPECT_EQ(h.imageValue(1).toString(), QString());
       EXPECT_EQ(h.imageValue(2).toString(), QStringLiteral("ab"));
       EXPECT_EQ(h.imageValue(2).count(), 3u);
     }},
    {"a repeated tag", true, {{5, 3, 1, u16(1, true)}, {5, 3, 1, u16(2, true)}}, QByteArray(),
     [](QExifHeader& h) { EXPECT_EQ(h.imageValue(5).toShort(), 2); }},
    {"an exif pointer of the wrong type", true, {{0x8769, 3, 1, u16(8, true)}}, QByteArray(),
     [](QExifHeader& h) {
       // A pointer must be a Long. This Short is not followed, and it is not kept as an ordinary
       // tag either, because the writer makes its own pointer entry.
       EXPECT_TRUE(h.exifTagList().isEmpty());
       EXPECT_FALSE(h.hasImageTag(0x8769));
     }},
    {"the interoperability pointer", true, {{0x8769, 4, 1, le(dataOffset(1))}},
     u16(2, true) + u16(0xA005, true) + u16(4, true) + le(1) + le(0) + u16(0x9003, true) + u16(2, true) + le(1) +
       le(0) + le(0),
     [](QExifHeader& h) { EXPECT_EQ(h.exifTagList(), QList<quint16>({0x9003})); }},
  };
  for (const Case& c : cases)
  {
    QExifHeader h;
    ASSERT_TRUE(readBlock(h, tiff(c.little, c.entries, c.data))) << c.name;
    c.check(h);
  }

  // An unsupported type: a warning, the tag with a null value, written back as an empty byte entry.
  QExifHeader h;
  // Type 11 is none of the types in QExifTagValue::Type. Reading still succeeds, so one strange
  // entry does not cost the rest of the block.
  const QStringList warnings = warningsOf([&]() { EXPECT_TRUE(readBlock(h, tiff(true, {{7, 11, 1, le(0)}}))); });
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings.first().contains(QStringLiteral("Invalid Ifd Type 11"))) << warnings.first().toStdString();
  ASSERT_TRUE(h.hasImageTag(7));
  EXPECT_TRUE(h.imageValue(7).isNull());
  const QByteArray again = blockOf(h);
  // The first entry starts at byte 10, behind the header and the entry count. Tag 7 comes first
  // because entries stand in ascending order and the EXIF pointer is 0x8769.
  EXPECT_EQ(again.mid(10, 8), u16(7, true) + u16(1, true) + u32(0, true));

  // Bad marks and magic.
  for (const QByteArray& bad : {QByteArray("XX") + u16(42, true) + u32(8, true), tiff(true, {}).replace(2, 1, "\x2B"),
                                QByteArray("II")})
  {
    QExifHeader refused;
    // A tag is set beforehand to show that a refused block still empties the header: after a
    // failed read the old values are gone.
    refused.setImageValue(1, QExifTagValue(quint8(1)));
    EXPECT_FALSE(readBlock(refused, bad));
    EXPECT_TRUE(refused.imageTagList().isEmpty()) << "cleared first";
  }
}

TEST_F(ExifTest, GpsValuesAndTheThumbnailWithItsOrientation)
{
  QExifHeader h;
  // 51 degrees, 30 minutes and 1234/100 = 12.34 seconds, the three rationals of a GPS latitude;
  // tag 1 below holds its hemisphere.
  const QVector<QExifURational> latitude{{51, 1}, {30, 1}, {1234, 100}};
  h.setGpsValue(2, QExifTagValue(latitude));
  h.setGpsValue(1, QExifTagValue(QStringLiteral("N")));
  QImage wide(8, 4, QImage::Format_RGB32);
  wide.fill(Qt::white);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x)
      wide.setPixel(x, y, qRgb(0, 0, 0));  // black on the left
  h.setThumbnailImage(wide);
  // This is the orientation of the main picture in IFD0. The thumbnail has its own in IFD1, and
  // only that one turns it.
  h.setImageValue(QExifHeader::Orientation, QExifTagValue(quint16(1)));
  const QByteArray block = blockOf(h);
  QExifHeader read;
  ASSERT_TRUE(readBlock(read, block));
  EXPECT_EQ(read.gpsValue(2).toRationalVector(), latitude);
  EXPECT_EQ(read.gpsValue(1).toString(), QStringLiteral("N"));
  EXPECT_EQ(read.thumbnailImage().size(), QSize(8, 4));
  // The thumbnail's orientation is written as Short 0 when none is set.
  const QByteArray ifd1 = block.mid(int(block.indexOf(u16(0x0112, true) + u16(3, true) + u32(1, true), 20)), 12);
  EXPECT_EQ(ifd1.mid(8, 2), u16(0, true));

  // Each orientation turns the thumbnail as seen on screen: where the black column goes.
  struct Turn
  {
    // The points are given in the turned picture. Orientation 6, for instance, turns the stored
    // 8x4 picture clockwise to 4x8, which takes the black left columns to the top: (2, 0) is black
    // and (2, 7) white. Orientations 5 to 8 swap width and height.
    quint16 orientation;
    QSize size;
    QPoint black, white;
  } const turns[] = {
    {1, {8, 4}, {0, 2}, {7, 2}}, {2, {8, 4}, {7, 2}, {0, 2}}, {3, {8, 4}, {7, 2}, {0, 2}},
    {4, {8, 4}, {0, 2}, {7, 2}}, {5, {4, 8}, {3, 0}, {3, 7}}, {6, {4, 8}, {2, 0}, {2, 7}},
    {7, {4, 8}, {2, 7}, {2, 0}}, {8, {4, 8}, {2, 7}, {2, 0}},
  };
  for (const Turn& t : turns)
  {
    // The block read back with the orientation patched into IFD1.
    QByteArray patched = block;
    const int at = patched.indexOf(u16(0x0112, true) + u16(3, true) + u32(1, true), 20);
    ASSERT_GT(at, 0);
    // Only the two value bytes are replaced, so no offset or length in the block changes.
    patched.replace(at + 8, 2, u16(t.orientation, true));
    QExifHeader turned;
    ASSERT_TRUE(readBlock(turned, patched));
    const QImage image = turned.thumbnailImage();
    ASSERT_EQ(image.size(), t.size) << t.orientation;
    // JPEG is lossy, so black and white come back only roughly; the wide limits allow for that and
    // still tell them apart.
    EXPECT_LT(qGray(image.pixel(t.black)), 100) << t.orientation;
    EXPECT_GT(qGray(image.pixel(t.white)), 150) << t.orientation;
    // A new thumbnail is upright.
    turned.setThumbnailImage(image);
    EXPECT_EQ(turned.thumbnailImage().size(), t.size) << t.orientation;
  }
  // An orientation read with three elements keeps its data out of line: the
  // thumbnail's bytes still come after all of it.
  {
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    wide.save(&encoded, "JPG");
    const QByteArray thumbnailBytes = encoded.data();
    // IFD0 is empty and ends at 14, where IFD1 starts. Its count, three entries and link take 2 +
    // 36 + 4 = 42 bytes, so the three shorts lie at 56 and the thumbnail at 62. Adding an entry
    // shifts both offsets.
    const QByteArray odd = QByteArray("II") + u16(42, true) + u32(8, true) + u16(0, true) + u32(14, true) +
                           u16(3, true) + u16(0x0112, true) + u16(3, true) + u32(3, true) + u32(56, true) +
                           u16(0x0201, true) + u16(4, true) + u32(1, true) + u32(62, true) + u16(0x0202, true) +
                           u16(4, true) + u32(1, true) + u32(quint32(thumbnailBytes.size()), true) + u32(0, true) +
                           u16(6, true) + u16(6, true) + u16(6, true) + thumbnailBytes;
    QExifHeader three;
    ASSERT_TRUE(readBlock(three, odd));
    ASSERT_EQ(three.thumbnailImage().size(), QSize(8, 4)) << "a count of 3 is no orientation";
    // Taken before writing, so the computed length is compared with what is really written. Both
    // must count the six bytes of orientation data.
    const qint64 expected = three.blockSize();
    const QByteArray rewritten = blockOf(three);
    EXPECT_EQ(rewritten.size(), expected);
    QExifHeader back;
    // If the thumbnail's offset left out the orientation data, it would point six bytes too early
    // and the picture would not decode.
    ASSERT_TRUE(readBlock(back, rewritten));
    EXPECT_EQ(back.thumbnailImage().size(), QSize(8, 4));
  }

  h.setThumbnailImage(QImage());
  EXPECT_TRUE(h.thumbnailImage().isNull());
  QExifHeader noThumbnail;
  ASSERT_TRUE(readBlock(noThumbnail, blockOf(h)));
  EXPECT_TRUE(noThumbnail.thumbnailImage().isNull());
}

TEST_F(ExifTest, StoringIntoJpegFilesOfEveryLayout)
{
  const QByteArray jpeg = qtJpeg();
  const QByteArray app0 = app0Of(jpeg), rest = afterApp0(jpeg);
  // The cases below are cut together from this file, and both helpers take its first segment to be
  // the APP0. The identifier follows two marker and two length bytes.
  ASSERT_TRUE(app0.mid(4, 4) == "JFIF");
  QExifHeader old;
  // The date differs from the new one, so an old block that survived the storing would show when
  // the file is read back.
  old.setExifValue(QExifHeader::DateTimeOriginal, QExifTagValue(QDateTime(QDate(2001, 1, 1), QTime(1, 1, 1))));
  const QByteArray oldBlock = blockOf(old);

  QExifHeader h;
  h.setImageValue(QExifHeader::Orientation, QExifTagValue(quint16(6)));
  h.setExifValue(QExifHeader::DateTimeOriginal, QExifTagValue(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))));
  h.setExifValue(QExifHeader::UserComment, QExifTagValue(QStringLiteral("Oak deck"), QExifTagValue::AsciiCharset));
  QImage thumb(8, 4, QImage::Format_RGB32);
  thumb.fill(Qt::gray);
  h.setThumbnailImage(thumb);
  // The "Exif" prefix and the block: what a new segment holds behind its length. It has to stay
  // below the 1000 bytes of the padded cases, or these would no longer have an old segment longer
  // than the new data.
  const int payload = 6 + int(h.blockSize());
  ASSERT_LT(payload, 1000);

  // An old segment that is long enough keeps its length, so the file does not grow. A shorter one
  // grows by the difference of the payloads, and a file without EXIF gains the payload plus four
  // bytes for marker and length.
  struct Case
  {
    const char* name;
    QByteArray file;
    qint64 growth;  // the file's new length less its old one
  } const cases[] = {
    {"an exif longer than the new one", kSoi + app0 + segment(0xE1, exifPayload(oldBlock, 1000)) + rest, 0},
    {"an exif shorter than the new one", kSoi + app0 + segment(0xE1, exifPayload(oldBlock)) + rest,
     payload - (6 + oldBlock.size())},
    {"exif first, no JFIF", kSoi + segment(0xE1, exifPayload(oldBlock, 1000)) + rest, 0},
    {"JFIF and no exif", jpeg, payload + 4},
    {"a table first", kSoi + rest, payload + 4},
  };
  const bool outside = haveExiftool();
  for (const Case& c : cases)
  {
    const QString path = file("stored.jpg");
    kvn::testing::writeFile(path, c.file);
    ASSERT_TRUE(h.storeInJpeg(path)) << c.name;
    const QByteArray stored = readFile(path);
    EXPECT_EQ(stored.size() - c.file.size(), c.growth) << c.name;
    expectPicture(stored, c.name);
    QExifHeader back;
    ASSERT_TRUE(back.loadJpeg(path)) << c.name;
    EXPECT_EQ(back.imageValue(QExifHeader::Orientation).toShort(), 6) << c.name;
    EXPECT_EQ(back.exifValue(QExifHeader::DateTimeOriginal).toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(back.exifValue(QExifHeader::UserComment).toString(), QStringLiteral("Oak deck"));
    EXPECT_EQ(back.thumbnailImage().size(), QSize(8, 4)) << c.name;
    if (outside)
    {
      const QJsonObject read = exiftool(path);
      EXPECT_EQ(read.value(QStringLiteral("IFD0:Orientation")).toInt(), 6) << c.name;
      EXPECT_EQ(read.value(QStringLiteral("ExifIFD:DateTimeOriginal")).toString(), QStringLiteral("2020:01:02 03:04:05"))
        << c.name;
      EXPECT_EQ(read.value(QStringLiteral("ExifIFD:UserComment")).toString(), QStringLiteral("Oak deck")) << c.name;
      EXPECT_GT(read.value(QStringLiteral("IFD1:ThumbnailLength")).toInt(), 0) << c.name;
      // A wrong offset or length can still leave the values readable, but exiftool reports it as a
      // warning, so that is checked apart from them.
      EXPECT_FALSE(read.contains(QStringLiteral("ExifTool:Warning")))
        << c.name << ": " << read.value(QStringLiteral("ExifTool:Warning")).toString().toStdString();
      EXPECT_FALSE(read.contains(QStringLiteral("ExifTool:Error"))) << c.name;
    }
  }

  // The device form rewrites in place; a sequential device and a non-JFIF APP0 are left untouched.
  QByteArray inMemory = jpeg;
  QBuffer buffer(&inMemory);
  buffer.open(QIODevice::ReadWrite);
  EXPECT_TRUE(h.storeInJpeg(&buffer));
  EXPECT_EQ(inMemory.size(), jpeg.size() + payload + 4);
  // The bytes behave as in a normal buffer; only the answer of isSequential() differs, so the
  // refusal can come from nothing else. Rewriting in place needs a device that can go back.
  class Sequential : public QBuffer
  {
  public:
    using QBuffer::QBuffer;
    bool isSequential() const override { return true; }
  };
  QByteArray sequentialBytes = jpeg;
  Sequential sequential(&sequentialBytes);
  sequential.open(QIODevice::ReadWrite);
  EXPECT_FALSE(h.storeInJpeg(&sequential));
  EXPECT_EQ(sequentialBytes, jpeg);
  // The segment is well formed and has the APP0 marker, but another identifier than JFIF, which is
  // not a layout the storing accepts.
  QByteArray notJfif = kSoi + segment(0xE0, QByteArray("AVI1\0\0\0\0", 8)) + rest;
  const QByteArray notJfifBefore = notJfif;
  QBuffer other(&notJfif);
  other.open(QIODevice::ReadWrite);
  EXPECT_FALSE(h.storeInJpeg(&other));
  EXPECT_EQ(notJfif, notJfifBefore);
}

TEST_F(ExifTest, LoadingFindsOnlyTheFirstApp1WhenItIsExif)
{
  const QByteArray jpeg = qtJpeg(), app0 = app0Of(jpeg), rest = afterApp0(jpeg);
  QExifHeader h;
  h.setImageValue(QExifHeader::Orientation, QExifTagValue(quint16(3)));
  const QByteArray exif = segment(0xE1, exifPayload(blockOf(h)));
  // The size covers the NUL behind the namespace name, the four characters of the packet and the
  // literal's own closing NUL: 28 + 1 + 4 + 1 = 34.
  const QByteArray xmp = segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 34));
  struct Case
  {
    const char* name;
    QByteArray bytes;
    bool loads;
  } const cases[] = {
    {"after the JFIF APP0", kSoi + app0 + exif + rest, true},
    {"after restart markers and an interval", kSoi + "\xFF\xD0" + QByteArray("\xFF\xDD\0\4\0\0", 6) + exif, true},
    {"XMP before it", kSoi + app0 + xmp + exif + rest, false},
    {"after the scan", kSoi + app0 + rest + exif, false},
    {"no start of image", app0 + exif, false},
    {"no marker where one belongs", kSoi + "\x12\x34" + exif, false},
  };
  // The search passes restart markers, which have no length, and skips other segments by their
  // length. It ends at the first APP1, whatever that holds, and at the scan, so EXIF data behind
  // either are not found.
  for (const Case& c : cases)
  {
    QExifHeader read;
    EXPECT_EQ(loadBytes(read, c.bytes), c.loads) << c.name;
    // When nothing was loaded the tag is missing; a missing tag reads as the null value, whose
    // toShort() is 0.
    EXPECT_EQ(read.imageValue(QExifHeader::Orientation).toShort(), c.loads ? 3 : 0) << c.name;
  }
  QExifHeader kept;
  kept.setImageValue(1, QExifTagValue(quint8(1)));
  // Opening fails before any data are looked at, so the values stay. This differs from data that
  // are opened and refused, which empty the header.
  EXPECT_FALSE(kept.loadJpeg(file("missing.jpg")));
  EXPECT_TRUE(kept.hasImageTag(1)) << "a file that cannot be opened leaves the header";
  kvn::testing::writeFile(file("one.jpg"), kSoi + app0 + exif + rest);
  // The constructor reports no result, so a value that can come only from the file shows that it
  // was loaded.
  EXPECT_EQ(QExifHeader(file("one.jpg")).imageValue(QExifHeader::Orientation).toShort(), 3);
}

// Counts, offsets and lengths from outside are held to the data there are.
TEST_F(ExifTest, TruncatedAndHostileDataAreRefusedOrReadAsNull)
{
  const auto le = [](quint32 v) { return u32(v, true); };
  // Blocks: the entry whose data lie outside reads as the null value with a warning.
  struct BlockCase
  {
    const char* name;
    QByteArray block;
    quint16 tag;
  } const blocks[] = {
    {"a huge count of longs", tiff(true, {{1, 4, 0xFFFFFFFF, le(0)}}), 1},
    {"rationals past the end", tiff(true, {{2, 5, 3, le(dataOffset(1))}}, QByteArray(8, '\1')), 2},
    {"a text at a far offset", tiff(true, {{3, 2, 10, le(0x7FFFFFF0)}}), 3},
    {"bytes wrapping the offset", tiff(true, {{4, 7, 16, le(0xFFFFFFF8)}}), 4},
  };
  // The numbers defeat 32-bit arithmetic. 0xFFFFFFFF longs take four times as many bytes, more
  // than 32 bits hold, and 0xFFFFFFF8 + 16 wraps round to 8, which would seem to lie inside the
  // block. The three rationals need 24 bytes where only 8 follow.
  for (const BlockCase& c : blocks)
  {
    QExifHeader h;
    const QStringList warnings = warningsOf([&]() { EXPECT_TRUE(readBlock(h, c.block)) << c.name; });
    EXPECT_TRUE(h.hasImageTag(c.tag)) << c.name;
    EXPECT_TRUE(h.imageValue(c.tag).isNull()) << c.name;
    ASSERT_EQ(warnings.size(), 1) << c.name;
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("Invalid Ifd Type"))) << c.name;
  }
  // IFDs that claim more than the block holds, and pointers out of it.
  const QByteArray shortIfd = (QByteArray("II") + u16(42, true) + le(8) + u16(0xFFFF, true) + u16(9, true) +
                               u16(3, true) + le(1) + le(5));
  // The second block places IFD0 itself outside. In the third, the GPS pointer 9 lands within
  // IFD0, where the bytes 00 69 read as a count of 0x6900 entries. In the last, IFD1 lies at 14
  // and is sound, but its thumbnail's offset and length add up to far more than the block.
  const QList<QByteArray> readable = {
    shortIfd,
    QByteArray("II") + u16(42, true) + le(0xFFFFFFF0),
    tiff(true, {{0x8769, 4, 1, le(0xFFFFFF00)}, {0x8825, 4, 1, le(9)}}),
    tiff(true, {}, u16(2, true) + u16(0x201, true) + u16(4, true) + le(1) + le(0xFFFFFFF0) + u16(0x202, true) +
                     u16(4, true) + le(1) + le(0xFFFFFFFF) + le(0),
         dataOffset(0)),
  };
  for (const QByteArray& block : readable)
  {
    QExifHeader h;
    // The warnings are caught only to keep them out of the test's output; how many there are is
    // not checked for these blocks.
    warningsOf([&]() { EXPECT_TRUE(readBlock(h, block)); });
    EXPECT_TRUE(h.exifTagList().isEmpty());
    EXPECT_TRUE(h.thumbnailImage().isNull());
  }
  QExifHeader partly;
  ASSERT_TRUE(readBlock(partly, shortIfd));
  EXPECT_EQ(partly.imageValue(9).toShort(), 5) << "the entries that fit are read";

  // JPEG data: segments with lengths that cannot be, ends in the middle.
  const QByteArray jpeg = qtJpeg(), app0 = app0Of(jpeg), rest = afterApp0(jpeg);
  QExifHeader h;
  h.setImageValue(1, QExifTagValue(quint8(1)));
  const QByteArray exif = segment(0xE1, exifPayload(blockOf(h)));
  // A length counts its own two bytes, so 0 and 1 are impossible and 2 means no payload. A length
  // of 7 leaves five bytes, one less than the "Exif" prefix needs, although the prefix stands
  // there in full.
  const QList<QPair<const char*, QByteArray>> files = {
    {"an APP1 of length 7", kSoi + QByteArray("\xFF\xE1\0\7Exif\0\0", 10) + rest},
    {"an APP1 of length 2", kSoi + QByteArray("\xFF\xE1\0\2", 4) + rest},
    {"a JFIF APP0 of length 1", kSoi + QByteArray("\xFF\xE0\0\1JFIF\0", 9) + exif + rest},
    {"a JFIF APP0 of length 0", kSoi + QByteArray("\xFF\xE0\0\0", 4) + exif + rest},
    {"a segment of length 0", kSoi + QByteArray("\xFF\xDB\0\0", 4) + exif},
    {"cut in a length", kSoi + QByteArray("\xFF\xE1\0", 3)},
    {"cut in the APP0", kSoi + app0.left(8)},
    {"only the start", kSoi},
    {"nothing", QByteArray()},
  };
  for (const auto& f : files)
  {
    QExifHeader read;
    EXPECT_FALSE(loadBytes(read, f.second)) << f.first;
    // Storing works on a copy, so that the bytes can be compared with the case's own afterwards.
    QByteArray data = f.second;
    QBuffer device(&data);
    device.open(QIODevice::ReadWrite);
    // (A table of length 0 is carried as it stands behind the new segment.)
    if (QByteArray(f.first) != "a segment of length 0")
    {
      EXPECT_FALSE(h.storeInJpeg(&device)) << f.first;
    }
    // The names decide which checks a case gets, so renaming one can silently drop its check or
    // add one.
    if (QByteArray(f.first).startsWith("an APP1") || QByteArray(f.first).startsWith("a JFIF") ||
        QByteArray(f.first).startsWith("cut"))
    {
      EXPECT_EQ(data, f.second) << f.first << ": untouched";
    }
  }
}

TEST_F(ExifTest, ABlockTooLongForItsSegmentIsNotStored)
{
  QExifHeader h;
  // 70000 bytes cannot fit behind a 16-bit length, though the header holds and measures them
  // without complaint; the limit applies only when storing in a JPEG.
  h.setExifValue(0x927C, QExifTagValue(QByteArray(70000, 'x')));
  EXPECT_GT(h.blockSize(), 65535);
  const QByteArray jpeg = qtJpeg();
  QByteArray data = jpeg;
  QBuffer device(&data);
  device.open(QIODevice::ReadWrite);
  EXPECT_FALSE(h.storeInJpeg(&device));
  EXPECT_EQ(data, jpeg) << "nothing written";
  kvn::testing::writeFile(file("big.jpg"), jpeg);
  EXPECT_FALSE(h.storeInJpeg(file("big.jpg")));
  EXPECT_EQ(readFile(file("big.jpg")), jpeg);

  // Just below the limit it is stored.
  h.setExifValue(0x927C, QExifTagValue(QByteArray(65533 - 6 - int(h.blockSize() - 70000), 'x')));
  EXPECT_EQ(6 + h.blockSize(), 65533);
  EXPECT_TRUE(h.storeInJpeg(&device));
  QExifHeader back;
  // The storing has moved the device's position, so reading has to start again at the beginning.
  device.seek(0);
  ASSERT_TRUE(back.loadJpeg(&device));
  EXPECT_EQ(back.exifValue(0x927C).count(), h.exifValue(0x927C).count());
}

TEST_F(ExifTest, AFileStoreThatFailsLeavesTheOriginal)
{
  QExifHeader h;
  h.setImageValue(QExifHeader::Orientation, QExifTagValue(quint16(8)));
  const QByteArray jpeg = qtJpeg();
  // A name so long that no new file can be made beside it.
  const QString longName = m_dir.filePath(QString(250, QLatin1Char('a')) + QStringLiteral(".jpg"));
  kvn::testing::writeFile(longName, jpeg);
  ASSERT_EQ(readFile(longName), jpeg);
  EXPECT_FALSE(h.storeInJpeg(longName));
  EXPECT_EQ(readFile(longName), jpeg) << "the original as it was";
  // Data that are no JPEG, and a file that is not there.
  kvn::testing::writeFile(file("text.jpg"), "not a picture");
  EXPECT_FALSE(h.storeInJpeg(file("text.jpg")));
  EXPECT_EQ(readFile(file("text.jpg")), QByteArray("not a picture"));
  // A store needs an existing picture to put the header into, so a missing file is a failure and
  // must not be created.
  EXPECT_FALSE(h.storeInJpeg(file("missing.jpg")));
  EXPECT_FALSE(QFileInfo::exists(file("missing.jpg")));
  // The pattern finds temporary files named after the target with a further ending, from all the
  // failed stores above.
  EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.jpg.*"}, QDir::Files).isEmpty()) << "no file left beside";
}
