#ifndef KVN_EXIF_HEADER_H
#define KVN_EXIF_HEADER_H

// The EXIF header of a JPEG image: the TIFF block of its "Exif" APP1 segment
// read into three ordered tag maps (image, EXIF, GPS) and a thumbnail, and
// written back. Values are immutable and implicitly shared.
//
//   QExifHeader header;
//   if (header.loadJpeg(path))
//   {
//     const QDateTime taken = header.exifValue(QExifHeader::DateTimeOriginal).toDateTime();
//     header.setImageValue(QExifHeader::Orientation, QExifTagValue(quint16(1)));
//     header.storeInJpeg(path);
//   }
//
// Every count, offset and length read from a block is checked against the
// block: an entry whose data lie outside it reads as the null value.
#include <QByteArray>
#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QSysInfo>
#include <QVector>

#include <memory>

class QIODevice;
class QExifValuePrivate;

typedef QPair<quint32, quint32> QExifURational;
typedef QPair<qint32, qint32> QExifSRational;

class QExifTagValue
{
public:
  // TIFF field type numbers.
  enum Type
  {
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    Undefined = 7,
    SignedLong = 9,
    SignedRational = 10
  };
  // The encodings an 8-byte prefix names in a text held as Undefined.
  enum CharacterCode
  {
    NoCharset = 0,
    AsciiCharset = 1,
    JisCharset = 2,
    UnicodeCharset = 3,
    UndefinedCharset = 4
  };

  // The null value: type Byte, count 0, one record shared by all.
  QExifTagValue();
  QExifTagValue(quint8 value);
  QExifTagValue(quint16 value);
  QExifTagValue(quint32 value);
  QExifTagValue(qint32 value);
  QExifTagValue(const QExifURational& value);
  QExifTagValue(const QExifSRational& value);
  QExifTagValue(const QVector<quint8>& value);
  QExifTagValue(const QVector<quint16>& value);
  QExifTagValue(const QVector<quint32>& value);
  QExifTagValue(const QVector<qint32>& value);
  QExifTagValue(const QVector<QExifURational>& value);
  QExifTagValue(const QVector<QExifSRational>& value);
  // Undefined, the bytes.
  QExifTagValue(const QByteArray& value);
  // Ascii "yyyy:MM:dd HH:mm:ss", count 20.
  QExifTagValue(const QDateTime& value);
  // Ascii for NoCharset (and unknown codes), else Undefined: the code's
  // prefix and the encoded text; null when the code's codec is missing.
  QExifTagValue(const QString& value, CharacterCode code = NoCharset);
  QExifTagValue(const QExifTagValue& other);
  QExifTagValue& operator=(const QExifTagValue& other);
  ~QExifTagValue();

  bool operator==(const QExifTagValue& other) const;
  bool operator!=(const QExifTagValue& other) const { return !(*this == other); }

  bool isNull() const;
  quint16 type() const;
  quint32 count() const;
  CharacterCode characterCode() const;

  quint8 toByte() const;
  quint16 toShort() const;
  quint32 toLong() const;
  qint32 toSignedLong() const;
  QExifURational toRational() const;
  QExifSRational toSignedRational() const;
  QVector<quint8> toByteVector() const;
  QVector<quint16> toShortVector() const;
  QVector<quint32> toLongVector() const;
  QVector<qint32> toSignedLongVector() const;
  QVector<QExifURational> toRationalVector() const;
  QVector<QExifSRational> toSignedRationalVector() const;
  QByteArray toByteArray() const;
  QDateTime toDateTime() const;
  QString toString() const;

private:
  explicit QExifTagValue(QExifValuePrivate* record);
  QExplicitlySharedDataPointer<QExifValuePrivate> d;
};

class QExifHeader
{
public:
  // Tags the header interprets, and a few common ones.
  enum Tag : quint16
  {
    Compression = 0x0103,
    Orientation = 0x0112,
    XResolution = 0x011A,
    YResolution = 0x011B,
    ResolutionUnit = 0x0128,
    DateTime = 0x0132,
    JpegInterchangeFormat = 0x0201,
    JpegInterchangeFormatLength = 0x0202,
    ExifIfdPointer = 0x8769,
    GpsIfdPointer = 0x8825,
    DateTimeOriginal = 0x9003,
    DateTimeDigitized = 0x9004,
    UserComment = 0x9286,
    ExifVersion = 0x9000,
    InteroperabilityIfdPointer = 0xA005
  };

  QExifHeader();
  // Loads the file; the result is not reported.
  explicit QExifHeader(const QString& fileName);
  ~QExifHeader();
  QExifHeader(const QExifHeader&) = delete;
  QExifHeader& operator=(const QExifHeader&) = delete;

  bool loadJpeg(const QString& fileName);
  bool loadJpeg(QIODevice* device);
  // The device form rewrites the device in place; the file form writes a
  // new file that replaces the old only when complete. False, nothing
  // written, for data that are no JPEG of the expected layout or a block
  // too long for an APP1 segment.
  bool storeInJpeg(const QString& fileName);
  bool storeInJpeg(QIODevice* device);

  // The TIFF block starting at the device's position.
  bool readTiffBlock(QIODevice* device);
  // The bytes written: the block's length.
  qint64 writeTiffBlock(QIODevice* device);
  qint64 blockSize() const;

  void clear();
  QSysInfo::Endian byteOrder() const;

  QList<quint16> imageTagList() const;
  QList<quint16> exifTagList() const;
  QList<quint16> gpsTagList() const;
  bool hasImageTag(quint16 tag) const;
  bool hasExifTag(quint16 tag) const;
  bool hasGpsTag(quint16 tag) const;
  QExifTagValue imageValue(quint16 tag) const;
  QExifTagValue exifValue(quint16 tag) const;
  QExifTagValue gpsValue(quint16 tag) const;
  void setImageValue(quint16 tag, const QExifTagValue& value);
  void setExifValue(quint16 tag, const QExifTagValue& value);
  void setGpsValue(quint16 tag, const QExifTagValue& value);
  void removeImageTag(quint16 tag);
  void removeExifTag(quint16 tag);
  void removeGpsTag(quint16 tag);

  // The thumbnail turned upright by its orientation; null when none.
  QImage thumbnailImage() const;
  // A null image removes the thumbnail; a new one is upright.
  void setThumbnailImage(const QImage& image);

private:
  struct Data;
  std::unique_ptr<Data> d;
};

#endif
