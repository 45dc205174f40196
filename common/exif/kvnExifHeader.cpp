/*
 * Reads the Exif data of a JPEG into maps of tag values plus a thumbnail, and writes them back as
 * a newly laid out TIFF block. Loading finds the APP1 segment, walks its IFDs through a
 * bounds-checked reader and stores typed values, whose immutable records are shared between
 * copies. Writing works out the size of each IFD first, because the offsets depend on it, then
 * streams the parts in that order. blockSize() and the writer must therefore count alike, and a
 * change to the contents resets the cached size.
 */
#include "kvnExifHeader.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QSharedData>
#include <QTextCodec>
#include <QTransform>
#include <QtDebug>

// ---- Value records

class QExifValuePrivate : public QSharedData
{
public:
  QExifValuePrivate(quint16 type_, quint32 count_) : type(type_), count(count_) {}
  // The shared pointer deletes through this base type, so without a virtual destructor a derived
  // record's vector or string would not be released.
  virtual ~QExifValuePrivate() {}

  // Const, like the values in the derived records: copies of a tag value share one record, and a
  // change in place would show in the others.
  const quint16 type;
  const quint32 count;
};

namespace
{
template <typename T, quint16 Kind>
class VectorValue : public QExifValuePrivate
{
public:
  explicit VectorValue(const QVector<T>& v) : QExifValuePrivate(Kind, quint32(v.size())), value(v) {}
  ~VectorValue() override {}
  const QVector<T> value;
};
} // namespace

typedef VectorValue<quint8, QExifTagValue::Byte> QExifByteValuePrivate;
typedef VectorValue<quint16, QExifTagValue::Short> QExifShortValuePrivate;
typedef VectorValue<quint32, QExifTagValue::Long> QExifLongValuePrivate;
typedef VectorValue<qint32, QExifTagValue::SignedLong> QExifSignedLongValuePrivate;
typedef VectorValue<QExifURational, QExifTagValue::Rational> QExifRationalValuePrivate;
typedef VectorValue<QExifSRational, QExifTagValue::SignedRational> QExifSignedRationalValuePrivate;

class QExifAsciiValuePrivate : public QExifValuePrivate
{
public:
  // The count is in UTF-8 bytes plus the closing NUL, which the text itself lacks: "abc" counts 4,
  // an empty string 1.
  explicit QExifAsciiValuePrivate(const QString& text)
    : QExifValuePrivate(QExifTagValue::Ascii, quint32(text.toUtf8().size() + 1)), value(text)
  {
  }
  ~QExifAsciiValuePrivate() override {}
  const QString value;
};

class QExifUndefinedValuePrivate : public QExifValuePrivate
{
public:
  explicit QExifUndefinedValuePrivate(const QByteArray& bytes)
    : QExifValuePrivate(QExifTagValue::Undefined, quint32(bytes.size())), value(bytes)
  {
  }
  ~QExifUndefinedValuePrivate() override {}
  const QByteArray value;
};

namespace
{
const char kDateFormat[] = "yyyy:MM:dd HH:mm:ss";

// The one record that stands for a missing value. isNull() compares with its address, so an empty
// byte vector set by a caller is not null, although both report type Byte and count 0.
QExplicitlySharedDataPointer<QExifValuePrivate>& nullRecord()
{
  // Made once, thread-safely; released at exit.
  static QExplicitlySharedDataPointer<QExifValuePrivate> record(new QExifByteValuePrivate(QVector<quint8>()));
  return record;
}

// The 8-byte prefixes of the character codes, by code.
QByteArray prefixOf(QExifTagValue::CharacterCode code)
{
  switch (code)
  {
  case QExifTagValue::AsciiCharset:
    return QByteArray("ASCII\0\0\0", 8);
  case QExifTagValue::JisCharset:
    return QByteArray("JIS\0\0\0\0\0", 8);
  case QExifTagValue::UnicodeCharset:
    return QByteArray("UNICODE\0", 8);
  case QExifTagValue::UndefinedCharset:
    return QByteArray(8, '\0');
  default:
    return QByteArray();
  }
}

template <typename Record>
const Record* as(const QExifValuePrivate* d, quint16 type)
{
  // The type number stands in for a run-time type check: the cast is right because each number
  // belongs to one record class only. A mismatch gives null, which callers turn into zero or an
  // empty value.
  return d->type == type ? static_cast<const Record*>(d) : nullptr;
}

// The values of a record of one vector kind; none for a record of another.
template <typename T, quint16 Kind>
QVector<T> vectorOf(const QExifValuePrivate* d)
{
  const auto* v = as<VectorValue<T, Kind>>(d, Kind);
  return v ? v->value : QVector<T>();
}
} // namespace

QExifTagValue::QExifTagValue() : d(nullRecord()) {}
// Takes over a heap-allocated record, which must not be null, since type() and count() follow it
// unchecked.
QExifTagValue::QExifTagValue(QExifValuePrivate* record) : d(record) {}
QExifTagValue::QExifTagValue(quint8 value) : d(new QExifByteValuePrivate(QVector<quint8>{value})) {}
QExifTagValue::QExifTagValue(quint16 value) : d(new QExifShortValuePrivate(QVector<quint16>{value})) {}
QExifTagValue::QExifTagValue(quint32 value) : d(new QExifLongValuePrivate(QVector<quint32>{value})) {}
QExifTagValue::QExifTagValue(qint32 value) : d(new QExifSignedLongValuePrivate(QVector<qint32>{value})) {}
QExifTagValue::QExifTagValue(const QExifURational& value)
  : d(new QExifRationalValuePrivate(QVector<QExifURational>{value}))
{
}
QExifTagValue::QExifTagValue(const QExifSRational& value)
  : d(new QExifSignedRationalValuePrivate(QVector<QExifSRational>{value}))
{
}
QExifTagValue::QExifTagValue(const QVector<quint8>& value) : d(new QExifByteValuePrivate(value)) {}
QExifTagValue::QExifTagValue(const QVector<quint16>& value) : d(new QExifShortValuePrivate(value)) {}
QExifTagValue::QExifTagValue(const QVector<quint32>& value) : d(new QExifLongValuePrivate(value)) {}
QExifTagValue::QExifTagValue(const QVector<qint32>& value) : d(new QExifSignedLongValuePrivate(value)) {}
QExifTagValue::QExifTagValue(const QVector<QExifURational>& value) : d(new QExifRationalValuePrivate(value)) {}
QExifTagValue::QExifTagValue(const QVector<QExifSRational>& value) : d(new QExifSignedRationalValuePrivate(value))
{
}
QExifTagValue::QExifTagValue(const QByteArray& value) : d(new QExifUndefinedValuePrivate(value)) {}
QExifTagValue::QExifTagValue(const QDateTime& value)
  : d(new QExifAsciiValuePrivate(value.toString(QLatin1String(kDateFormat))))
{
}

// With a character code the text becomes Undefined bytes behind an 8-byte prefix: "Hi" as
// AsciiCharset gives 8 + 2 = 10 bytes. Other codes store plain Ascii text. The value starts out
// null and stays so when Qt has no codec for the charset.
QExifTagValue::QExifTagValue(const QString& value, CharacterCode code) : d(nullRecord())
{
  QByteArray bytes;
  switch (code)
  {
  case AsciiCharset:
    bytes = value.toUtf8();
    break;
  case JisCharset:
  case UnicodeCharset: {
    QTextCodec* codec = QTextCodec::codecForName(code == JisCharset ? "JIS X 0208" : "UTF-16");
    if (!codec)
      return;
    bytes = codec->fromUnicode(value);
    break;
  }
  case UndefinedCharset:
    bytes = value.toLocal8Bit();
    break;
  default:
    d = new QExifAsciiValuePrivate(value);
    return;
  }
  d = new QExifUndefinedValuePrivate(prefixOf(code) + bytes);
}

QExifTagValue::QExifTagValue(const QExifTagValue& other) = default;
QExifTagValue& QExifTagValue::operator=(const QExifTagValue& other) = default;
QExifTagValue::~QExifTagValue() = default;

// Compares the shared records, not their contents: a copy equals its source, while two values
// built separately from the same number differ.
bool QExifTagValue::operator==(const QExifTagValue& other) const { return d == other.d; }
bool QExifTagValue::isNull() const { return d == nullRecord(); }
quint16 QExifTagValue::type() const { return d->type; }
quint32 QExifTagValue::count() const { return d->count; }

QExifTagValue::CharacterCode QExifTagValue::characterCode() const
{
  // More than 8 bytes are required, so a prefix with no text after it counts as no character code.
  const auto* u = as<QExifUndefinedValuePrivate>(d.data(), Undefined);
  if (!u || u->count <= 8)
    return NoCharset;
  for (CharacterCode code : {AsciiCharset, JisCharset, UnicodeCharset, UndefinedCharset})
    if (u->value.startsWith(prefixOf(code)))
      return code;
  return NoCharset;
}

quint8 QExifTagValue::toByte() const
{
  const auto* v = as<QExifByteValuePrivate>(d.data(), Byte);
  return v && v->count == 1 ? v->value.at(0) : 0;
}

quint16 QExifTagValue::toShort() const
{
  // A vector of two gives 0, just as a wrong type does; a caller that must tell these from a real
  // zero looks at type() and count().
  if (d->count != 1)
    return 0;
  if (const auto* v = as<QExifByteValuePrivate>(d.data(), Byte))
    return v->value.at(0);
  if (const auto* v = as<QExifShortValuePrivate>(d.data(), Short))
    return v->value.at(0);
  return 0;
}

quint32 QExifTagValue::toLong() const
{
  if (d->count != 1)
    return 0;
  // Byte and Short widen through toShort(). A SignedLong keeps its bits: -1 becomes 4294967295
  // here, and toSignedLong() turns that back into -1.
  if (d->type == Byte || d->type == Short)
    return toShort();
  if (const auto* v = as<QExifLongValuePrivate>(d.data(), Long))
    return v->value.at(0);
  if (const auto* v = as<QExifSignedLongValuePrivate>(d.data(), SignedLong))
    return quint32(v->value.at(0));
  return 0;
}

qint32 QExifTagValue::toSignedLong() const { return qint32(toLong()); }

QExifURational QExifTagValue::toRational() const
{
  const auto* v = as<QExifRationalValuePrivate>(d.data(), Rational);
  return v && v->count == 1 ? v->value.at(0) : QExifURational(0, 0);
}

QExifSRational QExifTagValue::toSignedRational() const
{
  const auto* v = as<QExifSignedRationalValuePrivate>(d.data(), SignedRational);
  return v && v->count == 1 ? v->value.at(0) : QExifSRational(0, 0);
}

QVector<quint8> QExifTagValue::toByteVector() const { return vectorOf<quint8, Byte>(d.data()); }
QVector<quint16> QExifTagValue::toShortVector() const { return vectorOf<quint16, Short>(d.data()); }
QVector<quint32> QExifTagValue::toLongVector() const { return vectorOf<quint32, Long>(d.data()); }
QVector<qint32> QExifTagValue::toSignedLongVector() const { return vectorOf<qint32, SignedLong>(d.data()); }
QVector<QExifURational> QExifTagValue::toRationalVector() const { return vectorOf<QExifURational, Rational>(d.data()); }
QVector<QExifSRational> QExifTagValue::toSignedRationalVector() const { return vectorOf<QExifSRational, SignedRational>(d.data()); }

QByteArray QExifTagValue::toByteArray() const
{
  // The closing NUL is left out, so text comes out one byte shorter than count(); writeElements()
  // adds it again.
  if (const auto* a = as<QExifAsciiValuePrivate>(d.data(), Ascii))
    return a->value.toUtf8();
  if (const auto* u = as<QExifUndefinedValuePrivate>(d.data(), Undefined))
    return u->value;
  return QByteArray();
}

QDateTime QExifTagValue::toDateTime() const
{
  const auto* a = as<QExifAsciiValuePrivate>(d.data(), Ascii);
  // The format has 19 characters, 20 with the NUL; text of another length is turned down without
  // parsing.
  return a && a->count == 20 ? QDateTime::fromString(a->value, QLatin1String(kDateFormat)) : QDateTime();
}

QString QExifTagValue::toString() const
{
  if (const auto* a = as<QExifAsciiValuePrivate>(d.data(), Ascii))
    return a->value;
  const auto* u = as<QExifUndefinedValuePrivate>(d.data(), Undefined);
  if (!u || u->count <= 8)
    return QString();
  const QByteArray text = u->value.mid(8);
  switch (characterCode())
  {
  case AsciiCharset:
    return QString::fromUtf8(text);
  case JisCharset: {
    QTextCodec* codec = QTextCodec::codecForName("JIS X 0208");
    return codec ? codec->toUnicode(text) : QString();
  }
  case UnicodeCharset: {
    QTextCodec* codec = QTextCodec::codecForName("UTF-16");
    return codec ? codec->toUnicode(text) : QString::fromLocal8Bit(text);
  }
  case UndefinedCharset:
    return QString::fromLocal8Bit(text);
  default:
    return QString();
  }
}

// ---- The header

struct QExifHeader::Data
{
  // Set by a loaded block and used again on writing, so a file keeps its byte order; clear()
  // leaves it alone.
  QSysInfo::Endian order = QSysInfo::LittleEndian;
  // The cached block size, -1 when it has to be counted again; mutable because blockSize() is
  // const and fills it.
  mutable qint64 size = -1;
  QMap<quint16, QExifTagValue> image, exif, gps;
  QByteArray thumbnail;
  // Values of the thumbnail's own IFD, separate from entries with the same tags in image; null
  // ones get defaults in thumbnailEntries().
  QExifTagValue xResolution, yResolution, resolutionUnit, orientation;
};

namespace
{
// Reads numbers of a block held in memory; nothing is read outside it.
class BlockReader
{
public:
  BlockReader(const QByteArray& block, bool little) : m_block(block), m_little(little) {}
  qint64 size() const { return m_block.size(); }
  // n bytes from at lie inside the block.
  bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= size() && n <= size() - at; }
  // Outside the block the number readers give 0 rather than fail, so a caller that must tell a
  // real zero from a missing one asks has() first.
  quint8 u8(qint64 at) const { return has(at, 1) ? quint8(m_block.at(int(at))) : 0; }
  quint16 u16(qint64 at) const
  {
    if (!has(at, 2))
      return 0;
    const quint16 a = u8(at), b = u8(at + 1);
    return m_little ? quint16(a | (b << 8)) : quint16((a << 8) | b);
  }
  quint32 u32(qint64 at) const
  {
    if (!has(at, 4))
      return 0;
    const quint32 a = u16(at), b = u16(at + 2);
    return m_little ? (a | (b << 16)) : ((a << 16) | b);
  }
  QByteArray bytes(qint64 at, qint64 n) const { return has(at, n) ? m_block.mid(int(at), int(n)) : QByteArray(); }

private:
  // A reference, so the byte array has to outlive the reader.
  const QByteArray& m_block;
  bool m_little;
};

// One 12-byte IFD entry: tag at 0, type at 2, count at 4 and value field at 8. The field holds
// either the value or its offset, which readEntryValue() decides.
struct EntryHeader
{
  quint16 tag = 0, type = 0;
  quint32 count = 0;
  qint64 field = 0;  // where the value field stands in the block
};

// The bytes of one element of a type; 0 for the unsupported ones.
int elementSize(quint16 type)
{
  switch (type)
  {
  case QExifTagValue::Byte:
  case QExifTagValue::Ascii:
  case QExifTagValue::Undefined:
    return 1;
  case QExifTagValue::Short:
    return 2;
  case QExifTagValue::Long:
  case QExifTagValue::SignedLong:
    return 4;
  case QExifTagValue::Rational:
  case QExifTagValue::SignedRational:
    return 8;
  default:
    return 0;
  }
}

// The entries of the IFD at offset, as many as the block holds; next: the
// offset that follows them, 0 when it is not in the block.
QList<EntryHeader> readEntryHeaders(const BlockReader& block, qint64 offset, quint32* next)
{
  QList<EntryHeader> entries;
  if (next)
    *next = 0;
  if (!block.has(offset, 2))
    return entries;
  const qint64 n = block.u16(offset);
  // The stated count is limited to the whole entries that fit: with 5 stated at offset 8 of a
  // 50-byte block, (50 - 8 - 2) / 12 = 3 are read, and the next offset stays 0.
  const qint64 fit = qMin<qint64>(n, (block.size() - offset - 2) / 12);
  for (qint64 i = 0; i < fit; ++i)
  {
    const qint64 at = offset + 2 + 12 * i;
    EntryHeader e;
    e.tag = block.u16(at);
    e.type = block.u16(at + 2);
    e.count = block.u32(at + 4);
    e.field = at + 8;
    entries << e;
  }
  if (next && fit == n)
    *next = block.u32(offset + 2 + 12 * n);
  return entries;
}

QExifTagValue readEntryValue(const BlockReader& block, const EntryHeader& e)
{
  const int size = elementSize(e.type);
  if (size == 0)
  {
    qWarning() << "Invalid Ifd Type" << e.type;
    return QExifTagValue();
  }
  // The product is 64-bit because the count comes from the file and may be near 2^32. Two Shorts
  // make 4 bytes and stand in the field; three make 6 and stand at an offset.
  const qint64 bytes = qint64(size) * e.count;
  // Values of up to four bytes stand in the field (never rationals).
  const bool inField = bytes <= 4 && size < 8;
  const qint64 at = inField ? e.field : qint64(block.u32(e.field));
  // This has to come before the vectors are made: it bounds the count by the block's size, so a
  // huge count allocates nothing and the conversion to int below keeps its value.
  if (!block.has(at, bytes))
  {
    qWarning() << "Invalid Ifd Type" << e.type << ": tag" << e.tag << "has data outside the block";
    return QExifTagValue();
  }
  const int n = int(e.count);
  switch (e.type)
  {
  case QExifTagValue::Byte: {
    QVector<quint8> v(n);
    for (int i = 0; i < n; ++i)
      v[i] = block.u8(at + i);
    return QExifTagValue(v);
  }
  case QExifTagValue::Ascii:
    // The last byte is dropped as the closing NUL without being looked at; a count of 0 has none
    // to drop.
    return QExifTagValue(n == 0 ? QString() : QString::fromUtf8(block.bytes(at, n - 1)));
  case QExifTagValue::Undefined:
    return QExifTagValue(block.bytes(at, n));
  case QExifTagValue::Short: {
    QVector<quint16> v(n);
    for (int i = 0; i < n; ++i)
      v[i] = block.u16(at + 2 * i);
    return QExifTagValue(v);
  }
  case QExifTagValue::Long: {
    QVector<quint32> v(n);
    for (int i = 0; i < n; ++i)
      v[i] = block.u32(at + 4 * i);
    return QExifTagValue(v);
  }
  case QExifTagValue::SignedLong: {
    QVector<qint32> v(n);
    for (int i = 0; i < n; ++i)
      v[i] = qint32(block.u32(at + 4 * i));
    return QExifTagValue(v);
  }
  case QExifTagValue::Rational: {
    QVector<QExifURational> v(n);
    for (int i = 0; i < n; ++i)
      v[i] = QExifURational(block.u32(at + 8 * i), block.u32(at + 8 * i + 4));
    return QExifTagValue(v);
  }
  case QExifTagValue::SignedRational: {
    QVector<QExifSRational> v(n);
    for (int i = 0; i < n; ++i)
      v[i] = QExifSRational(qint32(block.u32(at + 8 * i)), qint32(block.u32(at + 8 * i + 4)));
    return QExifTagValue(v);
  }
  default:
    return QExifTagValue();
  }
}

// An entry that can't be read stays in the map as a null value, so its tag is still listed. Of
// entries with the same tag the last one wins.
QMap<quint16, QExifTagValue> readIfdMap(const BlockReader& block, const QList<EntryHeader>& entries)
{
  QMap<quint16, QExifTagValue> map;
  for (const EntryHeader& e : entries)
    map[e.tag] = readEntryValue(block, e);
  return map;
}

// Also used for the thumbnail's offset and length. A missing tag yields a null value, whose type
// is Byte, and so fails here.
bool isPointer(const QExifTagValue& value) { return value.type() == QExifTagValue::Long && value.count() == 1; }

// ---- Writing

// The bytes of a value written after its IFD's entries; 0 when it fits in the field.
qint64 outOfLine(const QExifTagValue& value)
{
  // Has to follow the same rule as readEntryValue(), or readers would look in the wrong place:
  // Ascii "abc" is 4 bytes and gives 0, "abcd" is 5 and gives 5.
  const qint64 bytes = qint64(elementSize(value.type())) * value.count();
  const bool inField = bytes <= 4 && elementSize(value.type()) < 8;
  return inField ? 0 : bytes;
}

qint64 entrySize(const QExifTagValue& value) { return 12 + outOfLine(value); }

qint64 ifdSize(const QMap<quint16, QExifTagValue>& map)
{
  // 2 bytes for the entry count and 4 for the next offset: an empty IFD takes 6 bytes, one with a
  // single Rational 6 + 12 + 8 = 26.
  qint64 size = 2 + 4;
  for (const QExifTagValue& value : map)
    size += entrySize(value);
  return size;
}

// The elements of a value in block order, as raw bytes of the stream.
void writeElements(QDataStream& out, const QExifTagValue& value)
{
  // Has to write exactly elementSize() times count() bytes, because the offsets are worked out
  // from that. Numbers follow the stream's byte order; text and Undefined bytes go out unchanged.
  switch (value.type())
  {
  case QExifTagValue::Byte:
    for (quint8 b : value.toByteVector())
      out << b;
    break;
  case QExifTagValue::Ascii: {
    const QByteArray text = value.toByteArray();
    out.writeRawData(text.constData(), text.size());
    out << quint8(0);
    break;
  }
  case QExifTagValue::Undefined: {
    const QByteArray bytes = value.toByteArray();
    out.writeRawData(bytes.constData(), bytes.size());
    break;
  }
  case QExifTagValue::Short:
    for (quint16 s : value.toShortVector())
      out << s;
    break;
  case QExifTagValue::Long:
    for (quint32 l : value.toLongVector())
      out << l;
    break;
  case QExifTagValue::SignedLong:
    for (qint32 l : value.toSignedLongVector())
      out << l;
    break;
  case QExifTagValue::Rational:
    for (const QExifURational& r : value.toRationalVector())
      out << r.first << r.second;
    break;
  case QExifTagValue::SignedRational:
    for (const QExifSRational& r : value.toSignedRationalVector())
      out << r.first << r.second;
    break;
  default:
    break;
  }
}

// One entry; the next data offset.
quint32 writeEntryHeader(QDataStream& out, quint16 tag, const QExifTagValue& value, quint32 dataOffset)
{
  out << tag << value.type() << value.count();
  const qint64 extra = outOfLine(value);
  if (extra > 0)
  {
    out << dataOffset;
    return quint32(dataOffset + extra);
  }
  // In the field, padded with zeros to four bytes.
  QByteArray field;
  {
    QBuffer buffer(&field);
    buffer.open(QIODevice::WriteOnly);
    QDataStream inField(&buffer);
    // A new QDataStream is big-endian, so the order is copied from the outer one. A Short of 1
    // becomes 01 00 00 00 in a little-endian block and 00 01 00 00 in a big-endian one.
    inField.setByteOrder(out.byteOrder());
    writeElements(inField, value);
  }
  field.append(QByteArray(4 - field.size(), '\0'));
  out.writeRawData(field.constData(), 4);
  return dataOffset;
}

qint64 writeEntryData(QDataStream& out, const QExifTagValue& value)
{
  const qint64 extra = outOfLine(value);
  if (extra > 0)
    writeElements(out, value);
  return extra;
}

// One IFD at offset: count, entries, next offset, data; its length.
qint64 writeIfd(QDataStream& out, quint32 offset, const QList<QPair<quint16, QExifTagValue>>& entries, quint32 next)
{
  out << quint16(entries.size());
  // Where the first out-of-line data go. For one Rational at offset 8 that is 8 + 2 + 12 + 4 = 26;
  // its 8 bytes end at 34, so the length returned is 26.
  quint32 data = offset + 2 + 12 * quint32(entries.size()) + 4;
  for (const auto& e : entries)
    data = writeEntryHeader(out, e.first, e.second, data);
  out << next;
  // The data must follow in the order in which the first loop gave out the offsets, or entries
  // would point at each other's values. Nothing seeks here, so the stream has to stand at offset
  // already.
  for (const auto& e : entries)
    writeEntryData(out, e.second);
  return qint64(data) - offset;
}

QList<QPair<quint16, QExifTagValue>> entriesOf(const QMap<quint16, QExifTagValue>& map)
{
  QList<QPair<quint16, QExifTagValue>> entries;
  for (auto it = map.begin(); it != map.end(); ++it)
    entries << qMakePair(it.key(), it.value());
  return entries;
}

bool readExact(QIODevice* device, qint64 n, QByteArray& bytes)
{
  bytes = n > 0 ? device->read(n) : QByteArray();
  return bytes.size() == n;
}

bool readWord(QIODevice* device, quint16& word)
{
  QByteArray two;
  if (!readExact(device, 2, two))
    return false;
  // JPEG markers and lengths are big-endian whatever the byte order of the TIFF block; word() does
  // the reverse.
  word = quint16((quint8(two.at(0)) << 8) | quint8(two.at(1)));
  return true;
}

QByteArray word(quint16 value)
{
  QByteArray two(2, '\0');
  two[0] = char(value >> 8);
  two[1] = char(value & 0xFF);
  return two;
}

// The TIFF block of the first APP1 of a JPEG if it is "Exif"; empty otherwise.
QByteArray findExifSegment(QIODevice* device)
{
  QByteArray bytes;
  if (!readExact(device, 2, bytes) || bytes != QByteArray("\xFF\xD8", 2))
    return QByteArray();
  while (!device->atEnd())
  {
    if (!readExact(device, 1, bytes) || quint8(bytes.at(0)) != 0xFF || device->atEnd())
      return QByteArray();
    if (!readExact(device, 1, bytes))
      return QByteArray();
    const quint8 marker = quint8(bytes.at(0));
    // Restart markers have no length field, so the next marker follows at once.
    if (marker >= 0xD0 && marker <= 0xD7)
      continue;
    if (marker == 0xD9 || marker == 0xDA)
      return QByteArray();
    if (marker == 0xDD)
    {
      if (!readExact(device, 4, bytes))
        return QByteArray();
      continue;
    }
    quint16 length = 0;
    // The length counts its own 2 bytes; a smaller one would make the seek below go backwards.
    if (!readWord(device, length) || length < 2)
      return QByteArray();
    if (marker == 0xE1)
    {
      // "Exif", two NUL and the block: a shorter segment holds none.
      if (length < 8 || !readExact(device, 4, bytes) || bytes != "Exif" || !readExact(device, 2, bytes))
        return QByteArray();
      // Takes off the length field and the 6 signature bytes: a length of 100 leaves a block of 92
      // bytes. A device that ends early gives what it has.
      return device->read(length - 8);
    }
    if (!device->seek(device->pos() + length - 2))
      return QByteArray();
  }
  return QByteArray();
}
} // namespace

QExifHeader::QExifHeader() : d(new Data) {}

QExifHeader::QExifHeader(const QString& fileName) : QExifHeader() { loadJpeg(fileName); }

QExifHeader::~QExifHeader() = default;

void QExifHeader::clear()
{
  d->image.clear();
  d->exif.clear();
  d->gps.clear();
  d->thumbnail.clear();
  d->size = -1;
}

QSysInfo::Endian QExifHeader::byteOrder() const { return d->order; }

bool QExifHeader::loadJpeg(const QString& fileName)
{
  QFile file(fileName);
  // A file that can't be opened leaves the present contents as they are; once it is open, they are
  // cleared even if no Exif is found.
  if (!file.open(QIODevice::ReadOnly))
    return false;
  return loadJpeg(&file);
}

bool QExifHeader::loadJpeg(QIODevice* device)
{
  clear();
  QByteArray block = findExifSegment(device);
  if (block.isEmpty())
    return false;
  QBuffer buffer(&block);
  if (!buffer.open(QIODevice::ReadOnly))
    return false;
  return readTiffBlock(&buffer);
}

bool QExifHeader::readTiffBlock(QIODevice* device)
{
  clear();
  // Offsets count from the byte-order mark, so the device has to stand there.
  const QByteArray data = device->readAll();
  const QByteArray mark = data.left(2);
  if (mark == "II")
    d->order = QSysInfo::LittleEndian;
  else if (mark == "MM")
    d->order = QSysInfo::BigEndian;
  else
    return false;
  const BlockReader block(data, d->order == QSysInfo::LittleEndian);
  if (!block.has(0, 8) || block.u16(2) != 42)
    return false;

  quint32 ifd1 = 0;
  d->image = readIfdMap(block, readEntryHeaders(block, block.u32(4), &ifd1));
  // The pointers leave the map because their offsets hold for this block only; writeTiffBlock()
  // makes new ones from the new layout.
  const QExifTagValue exifPointer = d->image.take(ExifIfdPointer);
  const QExifTagValue gpsPointer = d->image.take(GpsIfdPointer);
  if (isPointer(exifPointer))
    d->exif = readIfdMap(block, readEntryHeaders(block, exifPointer.toLong(), nullptr));
  if (isPointer(gpsPointer))
    d->gps = readIfdMap(block, readEntryHeaders(block, gpsPointer.toLong(), nullptr));
  // The interoperability IFD is not read, so its pointer would lead nowhere in a newly written
  // block.
  d->exif.remove(InteroperabilityIfdPointer);

  if (ifd1 != 0)
  {
    const QMap<quint16, QExifTagValue> thumb = readIfdMap(block, readEntryHeaders(block, ifd1, nullptr));
    const QExifTagValue offset = thumb.value(JpegInterchangeFormat), length = thumb.value(JpegInterchangeFormatLength);
    // Asking for zero bytes at the offset only makes sure that it is not past the end, which keeps
    // n below from going negative.
    if (isPointer(offset) && isPointer(length) && block.has(offset.toLong(), 0))
    {
      // A thumbnail that runs past the block is cut: offset 900 and length 500 in a block of 1000
      // give 100 bytes.
      const qint64 n = qMin<qint64>(length.toLong(), block.size() - offset.toLong());
      d->thumbnail = block.bytes(offset.toLong(), n);
      d->xResolution = thumb.value(XResolution);
      d->yResolution = thumb.value(YResolution);
      d->resolutionUnit = thumb.value(ResolutionUnit);
      d->orientation = thumb.value(Orientation);
    }
  }
  return true;
}

namespace
{
// The four values of the thumbnail's IFD as they are written.
struct ThumbnailEntries
{
  QExifTagValue x, y, unit, orientation;
  // The bytes of their data after the IFD's entries (the resolutions, and
  // a unit or orientation read with more elements than fit).
  qint64 data() const { return outOfLine(x) + outOfLine(y) + outOfLine(unit) + outOfLine(orientation); }
};
ThumbnailEntries thumbnailEntries(const QExifTagValue& x, const QExifTagValue& y, const QExifTagValue& unit,
                                  const QExifTagValue& orientation)
{
  ThumbnailEntries t;
  // Defaults for missing or unreadable values: 72 per inch (unit 2), and orientation 0, which
  // thumbnailImage() leaves unturned. blockSize() and writeTiffBlock() both come through here, so
  // that their sizes agree.
  t.x = x.isNull() ? QExifTagValue(QExifURational(72, 1)) : x;
  t.y = y.isNull() ? QExifTagValue(QExifURational(72, 1)) : y;
  t.unit = unit.isNull() ? QExifTagValue(quint16(2)) : unit;
  t.orientation = orientation.isNull() ? QExifTagValue(quint16(0)) : orientation;
  return t;
}
} // namespace

qint64 QExifHeader::blockSize() const
{
  if (d->size >= 0)
    return d->size;
  const bool gps = !d->gps.isEmpty();
  // The 8 bytes are the TIFF header. The Exif pointer is counted even without Exif entries, since
  // it is written regardless: an empty header takes 8 + 6 + 12 + 6 = 32 bytes.
  qint64 size = 8 + ifdSize(d->image) + 12 * (gps ? 2 : 1) + ifdSize(d->exif);
  if (gps)
    size += ifdSize(d->gps);
  if (!d->thumbnail.isEmpty())
  {
    const ThumbnailEntries t = thumbnailEntries(d->xResolution, d->yResolution, d->resolutionUnit, d->orientation);
    // 90 is the thumbnail's IFD without data: 2 + 7 * 12 + 4. The default resolutions add 8 bytes
    // each.
    size += 90 + t.data() + d->thumbnail.size();
  }
  d->size = size;
  return size;
}

qint64 QExifHeader::writeTiffBlock(QIODevice* device)
{
  // Writes from the device's current position, while offsets count from the first byte written
  // here; this lets storeInJpeg() put the Exif signature in front.
  QDataStream out(device);
  const bool little = d->order == QSysInfo::LittleEndian;
  out.setByteOrder(little ? QDataStream::LittleEndian : QDataStream::BigEndian);
  out.writeRawData(little ? "II" : "MM", 2);
  out << quint16(42) << quint32(8);

  const bool gps = !d->gps.isEmpty();
  const bool thumbnail = !d->thumbnail.isEmpty();
  // The offsets are fixed before any IFD is written, because IFD0 names the later ones. With one
  // Short image entry and nothing else, it takes 18 + 12 = 30 bytes, so the Exif IFD stands at 38
  // and ends at 44.
  const qint64 ifd0Size = ifdSize(d->image) + 12 * (gps ? 2 : 1);
  const qint64 exifOffset = 8 + ifd0Size;
  const qint64 gpsOffset = exifOffset + ifdSize(d->exif);
  const qint64 ifd1Offset = gpsOffset + (gps ? ifdSize(d->gps) : 0);

  // IFD0: the image entries, then the pointers; their data after them.
  QList<QPair<quint16, QExifTagValue>> image = entriesOf(d->image);
  image << qMakePair(quint16(ExifIfdPointer), QExifTagValue(quint32(exifOffset)));
  if (gps)
    image << qMakePair(quint16(GpsIfdPointer), QExifTagValue(quint32(gpsOffset)));
  // The parts have to go out in the order of the offsets above, since the stream only moves
  // forward. A next offset of 0 ends the chain when there is no thumbnail.
  qint64 end = 8 + writeIfd(out, 8, image, thumbnail ? quint32(ifd1Offset) : 0);
  end += writeIfd(out, quint32(exifOffset), entriesOf(d->exif), 0);
  if (gps)
    end += writeIfd(out, quint32(gpsOffset), entriesOf(d->gps), 0);
  if (thumbnail)
  {
    const ThumbnailEntries t = thumbnailEntries(d->xResolution, d->yResolution, d->resolutionUnit, d->orientation);
    const quint32 bytesAt = quint32(ifd1Offset + 90 + t.data());
    const QList<QPair<quint16, QExifTagValue>> entries = {
      qMakePair(quint16(Compression), QExifTagValue(quint16(6))),
      qMakePair(quint16(XResolution), t.x),
      qMakePair(quint16(YResolution), t.y),
      qMakePair(quint16(ResolutionUnit), t.unit),
      qMakePair(quint16(Orientation), t.orientation),
      qMakePair(quint16(JpegInterchangeFormat), QExifTagValue(bytesAt)),
      qMakePair(quint16(JpegInterchangeFormatLength), QExifTagValue(quint32(d->thumbnail.size())))};
    end += writeIfd(out, quint32(ifd1Offset), entries, 0);
    out.writeRawData(d->thumbnail.constData(), d->thumbnail.size());
    end += d->thumbnail.size();
  }
  // The stream keeps its error status, so one test at the end covers the writes above.
  if (out.status() != QDataStream::Ok)
    return -1;
  d->size = end;
  return end;
}

bool QExifHeader::storeInJpeg(const QString& fileName)
{
  // The new file replaces the old one only when it is complete.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QByteArray data = file.readAll();
  file.close();
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadWrite) || !storeInJpeg(&buffer))
    return false;
  buffer.close();
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
  {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

bool QExifHeader::storeInJpeg(QIODevice* device)
{
  // The device is read from the start and then rewritten from there, so it must be able to seek.
  // Nothing is written before the last statement; an earlier failure leaves its bytes as they
  // were.
  if (!device || device->isSequential())
    return false;
  QByteArray payload("Exif\0\0", 6);
  {
    QBuffer buffer(&payload);
    // Append puts the block after the 6 signature bytes instead of over them.
    if (!buffer.open(QIODevice::WriteOnly | QIODevice::Append) || writeTiffBlock(&buffer) < 0)
      return false;
  }
  // The segment's 16-bit length counts itself.
  if (payload.size() > 65533)
    return false;
  if (!device->seek(0))
    return false;

  QByteArray bytes;
  quint16 m1 = 0, l1 = 0;
  if (!readExact(device, 2, bytes) || bytes != QByteArray("\xFF\xD8", 2) || !readWord(device, m1) ||
      !readWord(device, l1))
    return false;
  // An existing APP1 of Exif: the new one covers it, padded to its length.
  const auto replaces = [&](quint16 length, QByteArray& old) {
    if (length < 8 || !readExact(device, length - 2, old) || !old.startsWith("Exif"))
      return false;
    // The device is rewritten from 0 without being truncated, so a shorter result would leave old
    // bytes at the end. If the old segment has 500 bytes and the new one 300, 200 zeros are added.
    if (old.size() > payload.size())
      payload.append(QByteArray(old.size() - payload.size(), '\0'));
    return true;
  };
  QByteArray head = QByteArray("\xFF\xD8", 2);
  // Marker and length words that were read but belong to a segment that stays go back in here,
  // ahead of the rest of the file.
  QByteArray tail;
  if (m1 == 0xFFE0)
  {
    QByteArray app0;
    quint16 m2 = 0, l2 = 0;
    if (l1 < 2 || !readExact(device, l1 - 2, app0) || !app0.startsWith("JFIF") || !readWord(device, m2) ||
        !readWord(device, l2))
      return false;
    head += word(m1) + word(l1) + app0;
    if (m2 == 0xFFE1)
    {
      QByteArray old;
      // An APP1 that does not begin with Exif makes the store fail rather than being replaced.
      if (!replaces(l2, old))
        return false;
    }
    else
      tail = word(m2) + word(l2);
  }
  else if (m1 == 0xFFE1)
  {
    QByteArray old;
    if (!replaces(l1, old))
      return false;
  }
  else
    tail = word(m1) + word(l1);
  if (payload.size() > 65533)
    return false;
  tail += device->readAll();
  // The length field counts itself, hence + 2: the largest payload allowed, 65533, gives 65535.
  const QByteArray written = head + word(0xFFE1) + word(quint16(payload.size() + 2)) + payload + tail;
  return device->seek(0) && device->write(written) == written.size();
}

QList<quint16> QExifHeader::imageTagList() const { return d->image.keys(); }
QList<quint16> QExifHeader::exifTagList() const { return d->exif.keys(); }
QList<quint16> QExifHeader::gpsTagList() const { return d->gps.keys(); }
bool QExifHeader::hasImageTag(quint16 tag) const { return d->image.contains(tag); }
bool QExifHeader::hasExifTag(quint16 tag) const { return d->exif.contains(tag); }
bool QExifHeader::hasGpsTag(quint16 tag) const { return d->gps.contains(tag); }
// A missing tag gives a null value, and so does an entry that could not be read; hasImageTag()
// tells the two apart. The Exif and GPS forms work alike.
QExifTagValue QExifHeader::imageValue(quint16 tag) const { return d->image.value(tag); }
QExifTagValue QExifHeader::exifValue(quint16 tag) const { return d->exif.value(tag); }
QExifTagValue QExifHeader::gpsValue(quint16 tag) const { return d->gps.value(tag); }

void QExifHeader::setImageValue(quint16 tag, const QExifTagValue& value)
{
  d->image.insert(tag, value);
  // blockSize() would otherwise return the size from before the change; the other setters and
  // removers reset it for the same reason.
  d->size = -1;
}
void QExifHeader::setExifValue(quint16 tag, const QExifTagValue& value)
{
  d->exif.insert(tag, value);
  d->size = -1;
}
void QExifHeader::setGpsValue(quint16 tag, const QExifTagValue& value)
{
  d->gps.insert(tag, value);
  d->size = -1;
}
void QExifHeader::removeImageTag(quint16 tag)
{
  d->image.remove(tag);
  d->size = -1;
}
void QExifHeader::removeExifTag(quint16 tag)
{
  d->exif.remove(tag);
  d->size = -1;
}
void QExifHeader::removeGpsTag(quint16 tag)
{
  // Once the last GPS entry is gone, the GPS IFD and its pointer are no longer written either.
  d->gps.remove(tag);
  d->size = -1;
}

QImage QExifHeader::thumbnailImage() const
{
  QImage image = QImage::fromData(d->thumbnail, "JPG");
  if (image.isNull() || d->orientation.isNull())
    return image;
  QTransform quarter;
  quarter.rotate(90);
  // toShort() gives 0 for an orientation that is not a single Byte or Short, which falls to the
  // unturned default. rotate() turns images clockwise, so 6 makes a 160 x 120 thumbnail 120 x 160.
  switch (d->orientation.toShort())
  {
  case 2:
    return image.mirrored(true, false);
  case 3:
    return image.transformed(QTransform().rotate(180), Qt::FastTransformation);
  case 4:
    return image.mirrored(false, true);
  case 5:
    // The turn has to come first: with h the stored height, pixel (x, y) goes to (h - 1 - y, x)
    // and then to (y, x), a flip about the main diagonal. Mirroring first would give the other
    // diagonal, which is case 7.
    return image.transformed(quarter, Qt::FastTransformation).mirrored(true, false);
  case 6:
    return image.transformed(quarter, Qt::FastTransformation);
  case 7:
    return image.transformed(quarter, Qt::FastTransformation).mirrored(false, true);
  case 8:
    return image.transformed(QTransform().rotate(270), Qt::FastTransformation);
  default:
    return image;
  }
}

void QExifHeader::setThumbnailImage(const QImage& image)
{
  d->size = -1;
  if (image.isNull())
  {
    // Without thumbnail bytes the thumbnail's IFD is not written either.
    d->thumbnail.clear();
    return;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // If encoding fails, the old thumbnail and its orientation stay.
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG"))
    return;
  d->thumbnail = bytes;
  // The new pixels are stored as given; the old orientation would wrongly turn them in
  // thumbnailImage().
  d->orientation = QExifTagValue();
}
