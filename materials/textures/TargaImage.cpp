/*
 * Parses a TGA file into header fields, colour map and extension area, and decodes 16-bit pixels,
 * plain or run-length packed, into an RGB555 QImage. The constructor does all the work: it loads
 * the whole file into m_data, reads footer, header and extension area in that order, decodes the
 * pixels and then drops the bytes. For other pixel depths the fields are filled and the image
 * stays null. Errors travel as std::runtime_error, and loadTgaFile turns them into a flag for
 * callers that cannot take exceptions.
 */
#include "TargaImage.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{
const char* const kSuffixError = "Error loading file, file must have an extension of '.tga'.";
const char* const kMissingError = "Error loading file, could not find file on disk.";
const char* const kReadError = "Error loading file, could not read file from disk.";
const char* const kDepthError = "Targa Vornex only supports 8, 16, 24, or 32 bit pixel depths.";
const char* const kEntrySizeError = "TargaImage only supports ColorMap Entry Sizes of 15, 16, 24 or 32 bits.";
const char* const kMapLengthError = "Image Type requires a Color Map and Color Map Length is zero.";
const char* const kNoMapError = "Image Type requires a Color Map and there was not a Color Map included in the file.";
const char* const kSizeError = "Error loading file, the image is too large.";
const char* const kNotSupported = "Not supported yet.";

const int kHeaderSize = 18;
const int kExtensionSize = 495;

// Reads of the file's bytes; every byte past the end counts as 0.
class Bytes
{
public:
  // Keeps a reference, so the byte array must outlive this object and stay unchanged while it is
  // in use.
  explicit Bytes(const QByteArray& data) : m_data(data) {}
  quint8 u8(qint64 at) const { return at >= 0 && at < m_data.size() ? quint8(m_data.at(int(at))) : 0; }
  // The low byte comes first: 0x34 followed by 0x12 gives 0x1234, whatever the byte order of the
  // machine.
  quint16 u16(qint64 at) const { return quint16(u8(at) | (u8(at + 1) << 8)); }
  quint32 u32(qint64 at) const { return quint32(u16(at)) | (quint32(u16(at + 2)) << 16); }
  // Ends at the first NUL, at the given length or at the end of the file, whichever comes first,
  // and trims the padding blanks.
  QString text(qint64 at, int length) const
  {
    QByteArray bytes;
    for (int i = 0; i < length && at + i < m_data.size(); ++i)
      bytes.append(char(u8(at + i)));
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end)).trimmed();
  }
  // Whole entries of the given size from at, as far as the file holds them.
  qint64 entriesHeld(qint64 at, qint64 count, int size) const
  {
    if (size <= 0 || at >= m_data.size())
      return 0;
    // With 10 bytes left and entries of 4 bytes this gives 2; the incomplete third entry is not
    // counted.
    return std::min(count, (m_data.size() - at) / size);
  }

private:
  const QByteArray& m_data;
};

// 0 stands for an unsupported size. readHeader uses it as its check, and pixelDataOffset then
// counts no bytes for the map.
int colorMapEntryBytes(int entrySize)
{
  switch (entrySize)
  {
  case 15: case 16: return 2;
  case 24: return 3;
  case 32: return 4;
  default: return 0;
  }
}

bool isColorMapped(int imageType)
{
  return imageType == 1 || imageType == 9;
}

void reverseRow(quint16* row, int width)
{
  std::reverse(row, row + width);
}
} // namespace

TargaImage::TargaImage(const QString& path)
{
  clear();
  const QFileInfo info(path);
  if (!info.suffix().contains(QLatin1String("tga")))
    fail(kSuffixError);
  if (!info.exists())
    fail(kMissingError);
  m_filePath = path;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    fail(kReadError);
  m_data = file.readAll();
  file.close();
  try
  {
    // The order matters: the footer supplies the offset of the extension area, and the extension
    // area needs the height from the header to size its scan line table.
    readFooter();
    readHeader();
    readExtensionArea();
  }
  catch (...)
  {
    // fail has already cleared the object; this covers other exceptions, such as a failed
    // allocation.
    clear();
    throw;
  }
  if (m_pixelDepth == 16)
    readPixels16();
  m_data.clear();
}

void TargaImage::clear()
{
  m_data.clear();
  m_filePath.clear();
  m_idLength = 0;
  m_colorMapType = 0;
  m_imageType = 0;
  m_colorMapFirstEntry = 0;
  m_colorMapLength = 0;
  m_colorMapEntrySize = 0;
  m_xOrigin = m_yOrigin = 0;
  m_width = m_height = 0;
  m_pixelDepth = 0;
  m_topToBottom = -1;
  // -1 means that no header has been read; readHeader sets both direction flags to 0 or 1.
  m_rightToLeft = -1;
  m_alphaBits = 0;
  m_imageId.clear();
  m_colorMap.clear();
  m_extension = TargaExtensionArea();
  m_extensionOffset = 0;
  m_developerOffset = 0;
  m_formatVersion = 0;
  m_image = QImage();
}

// Never returns, and the checks rely on that: the code after each call assumes that the condition
// holds.
void TargaImage::fail(const char* message)
{
  clear();
  throw std::runtime_error(message);
}

qint64 TargaImage::pixelDataOffset() const
{
  // Uses the map length the header declares, even for image types that do not use a map. An ID of
  // 10 bytes and 256 entries of 24 bits give 18 + 10 + 768 = 796.
  return kHeaderSize + m_idLength + qint64(m_colorMapLength) * colorMapEntryBytes(m_colorMapEntrySize);
}

void TargaImage::readFooter()
{
  if (m_data.isEmpty())
    fail(kReadError);
  const Bytes bytes(m_data);
  const qint64 size = m_data.size();
  m_formatVersion = 100;
  // The last 26 bytes are two 32-bit offsets followed by 18 bytes that begin with the signature.
  // Without it both offsets stay 0, so no extension area is looked for.
  if (size >= 26 && bytes.text(size - 18, 16) == QLatin1String("TRUEVISION-XFILE"))
  {
    m_formatVersion = 200;
    m_extensionOffset = bytes.u32(size - 26);
    m_developerOffset = bytes.u32(size - 22);
  }
}

void TargaImage::readHeader()
{
  if (m_data.isEmpty())
    fail(kReadError);
  const Bytes bytes(m_data);
  m_idLength = bytes.u8(0);
  m_colorMapType = bytes.u8(1);
  m_imageType = bytes.u8(2);
  m_colorMapFirstEntry = bytes.u16(3);
  m_colorMapLength = bytes.u16(5);
  m_colorMapEntrySize = bytes.u8(7);
  m_xOrigin = bytes.u16(8);
  m_yOrigin = bytes.u16(10);
  m_width = bytes.u16(12);
  m_height = bytes.u16(14);
  m_pixelDepth = bytes.u8(16);
  const quint8 descriptor = bytes.u8(17);
  // A descriptor of 0x28 gives top to bottom 1, right to left 0 and 8 alpha bits.
  m_topToBottom = (descriptor >> 5) & 1;
  m_rightToLeft = (descriptor >> 4) & 1;
  m_alphaBits = descriptor & 0x0f;
  if (m_pixelDepth != 8 && m_pixelDepth != 16 && m_pixelDepth != 24 && m_pixelDepth != 32)
    fail(kDepthError);
  if (m_idLength)
    m_imageId = bytes.text(kHeaderSize, m_idLength);
  if (!isColorMapped(m_imageType))
    return;
  if (m_colorMapType != 1)
    fail(kNoMapError);
  if (m_colorMapLength == 0)
    fail(kMapLengthError);
  const int entryBytes = colorMapEntryBytes(m_colorMapEntrySize);
  if (!entryBytes)
    fail(kEntrySizeError);
  const qint64 start = kHeaderSize + m_idLength;
  // A truncated file gives a shorter map than declared, and the reservation follows what is really
  // there.
  const qint64 held = bytes.entriesHeld(start, m_colorMapLength, entryBytes);
  m_colorMap.reserve(int(held));
  for (qint64 i = 0; i < held; ++i)
  {
    const qint64 at = start + i * entryBytes;
    // Two-byte entries hold five bits per colour, with the top bit as alpha: 0xFC00 becomes red
    // 248 with alpha 255. Longer entries are stored as blue, green, red and, with four bytes,
    // alpha.
    if (entryBytes == 2)
    {
      const quint16 v = bytes.u16(at);
      m_colorMap.append(QColor(((v >> 10) & 31) * 8, ((v >> 5) & 31) * 8, (v & 31) * 8, (v & 0x8000) ? 255 : 0));
    }
    else
      m_colorMap.append(QColor(bytes.u8(at + 2), bytes.u8(at + 1), bytes.u8(at), entryBytes == 4 ? bytes.u8(at + 3) : 255));
  }
}

void TargaImage::readExtensionArea()
{
  if (m_data.isEmpty())
    fail(kReadError);
  if (m_extensionOffset == 0)
    return;
  const Bytes bytes(m_data);
  const qint64 at = m_extensionOffset;
  TargaExtensionArea& e = m_extension;
  e.extensionSize = bytes.u16(at);
  e.authorName = bytes.text(at + 2, 41);
  e.authorComment = bytes.text(at + 43, 324);
  const QDate date(bytes.u16(at + 371), bytes.u16(at + 367), bytes.u16(at + 369));
  const QTime time(bytes.u16(at + 373), bytes.u16(at + 375), bytes.u16(at + 377));
  // Fields left at zero do not form a valid date, so dateTime stays unset.
  if (date.isValid() && time.isValid())
    e.dateTime = QDateTime(date, time);
  e.jobName = bytes.text(at + 379, 41);
  // 2 hours, 30 minutes and 15 seconds become 9015.
  e.jobSeconds = qint64(bytes.u16(at + 420)) * 3600 + qint64(bytes.u16(at + 422)) * 60 + bytes.u16(at + 424);
  e.softwareId = bytes.text(at + 426, 41);
  const quint8 letter = bytes.u8(at + 469);
  e.softwareVersion = QString::number(bytes.u16(at + 467));
  // The letter is added only if it is printable, so 123 with 'b' reads "123b".
  if (letter > ' ' && letter < 127)
    e.softwareVersion += QChar(letter);
  e.keyColor = bytes.u32(at + 470);
  e.pixelAspectNumerator = bytes.u16(at + 474);
  e.pixelAspectDenominator = bytes.u16(at + 476);
  e.gammaNumerator = bytes.u16(at + 478);
  e.gammaDenominator = bytes.u16(at + 480);
  e.colorCorrectionOffset = bytes.u32(at + 482);
  e.postageStampOffset = bytes.u32(at + 486);
  e.scanLineOffset = bytes.u32(at + 490);
  e.attributesType = bytes.u8(at + kExtensionSize - 1);
  // The tables are read only as far as the file holds them.
  if (e.scanLineOffset > 0)
  {
    // One 32-bit offset per image row.
    const qint64 held = bytes.entriesHeld(e.scanLineOffset, m_height, 4);
    for (qint64 i = 0; i < held; ++i)
      e.scanLineTable.append(bytes.u32(e.scanLineOffset + 4 * i));
  }
  if (e.colorCorrectionOffset > 0)
  {
    const qint64 held = bytes.entriesHeld(e.colorCorrectionOffset, 256 * 4, 2);
    for (qint64 i = 0; i < held; ++i)
      e.colorCorrectionTable.append(bytes.u16(e.colorCorrectionOffset + 2 * i));
  }
}

void TargaImage::readPixels16()
{
  const int width = m_width, height = m_height;
  const qint64 pixels = qint64(width) * height;
  if (pixels > kMaxPixels)
    fail(kSizeError);
  const qint64 start = pixelDataOffset();
  // Limiting the start to the file size makes this 0, never negative, when the header points past
  // the end.
  const qint64 left = m_data.size() - std::min<qint64>(start, m_data.size());
  // In the check below, 300 packed bytes allow for at most 302 / 3 = 100 packets, so 12800 pixels;
  // adding 2 rounds up.
  const bool rle = m_imageType >= 9 && m_imageType <= 11;
  // A file that cannot hold its pixels fails before anything is made: a
  // run-length packet of at least 3 bytes gives at most 128 pixels.
  if ((!rle && left < pixels * 2) || (rle && (left + 2) / 3 * 128 < pixels))
    fail(kReadError);
  QImage image;
  if (pixels > 0)
  {
    image = QImage(width, height, QImage::Format_RGB555);
    if (image.isNull())
      fail(kSizeError);
  }
  const bool flip = m_topToBottom != 1;
  // Rows in the file are packed, while QImage pads its lines to 4 bytes: at width 3 that is 6
  // bytes against 8, so rows are copied one by one.
  const int rowBytes = width * 2;
  auto row = [&](int stored) {
    return reinterpret_cast<quint16*>(image.scanLine(flip ? height - 1 - stored : stored));
  };
  const uchar* in = reinterpret_cast<const uchar*>(m_data.constData()) + std::min<qint64>(start, m_data.size());
  if (pixels == 0)
  {
  }
  else if (!rle)
  {
    for (int r = 0; r < height; ++r)
      std::memcpy(row(r), in + qint64(r) * rowBytes, size_t(rowBytes));
  }
  else
  {
    const uchar* end = in + left;
    int r = 0, c = 0;
    qint64 remaining = pixels;
    while (remaining > 0)
    {
      if (in >= end)
        fail(kReadError);
      const uchar h = *in++;
      // The low seven bits hold the count less one, so 0x85 is a run of 6 pixels. The limit keeps
      // an overlong last packet inside the image.
      qint64 count = std::min<qint64>((h & 127) + 1, remaining);
      remaining -= count;
      if (h & 0x80)
      {
        if (end - in < 2)
          fail(kReadError);
        quint16 value;
        // Copied bytewise because the input may be unaligned. The value stays in file byte order
        // until the final pass over the rows.
        std::memcpy(&value, in, 2);
        in += 2;
        while (count > 0)
        {
          // A packet may cross the end of a row: with width 10, column 8 and 5 pixels, 2 go into
          // this row and 3 into the next.
          const int n = int(std::min<qint64>(count, width - c));
          std::fill_n(row(r) + c, n, value);
          count -= n;
          if ((c += n) == width)
            c = 0, ++r;
        }
      }
      else
      {
        // The whole packet must be present before any of it is copied, so the row pieces below
        // need no check of their own.
        if (end - in < count * 2)
          fail(kReadError);
        while (count > 0)
        {
          const int n = int(std::min<qint64>(count, width - c));
          std::memcpy(row(r) + c, in, size_t(n) * 2);
          in += qint64(n) * 2;
          count -= n;
          if ((c += n) == width)
            c = 0, ++r;
        }
      }
    }
  }
  if (!image.isNull())
  {
    const int stride = image.bytesPerLine();
    for (int r = 0; r < height; ++r)
    {
      quint16* line = reinterpret_cast<quint16*>(image.scanLine(r));
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
      for (int c = 0; c < width; ++c)
        line[c] = quint16((line[c] >> 8) | (line[c] << 8));
#endif
      if (m_rightToLeft == 1)
        reverseRow(line, width);
      // QImage does not initialise its memory, so the padding is zeroed to give the same bytes on
      // each load.
      if (stride > rowBytes)
        std::memset(reinterpret_cast<uchar*>(line) + rowBytes, 0, size_t(stride - rowBytes));
    }
  }
  if (m_formatVersion == 200)
  {
    const int attributes = m_extension.attributesType;
    if (attributes == 3)
      throw std::runtime_error(kNotSupported);
    if (attributes > 3)
      image = QImage();
  }
  m_image = image;
}

QImage readTgaImage(const QString& path, int& channels)
{
  TargaImage targa(path);
  // Bytes per pixel, so 2 for a 16-bit file.
  channels = targa.pixelDepth() / 8;
  return targa.image();
}

QImage loadTgaFile(const char* utf8Path, bool& ok, int& channels)
{
  try
  {
    // A local value, so that channels keeps what the caller had in it when loading fails.
    int depth = 0;
    QImage image = readTgaImage(QString::fromUtf8(utf8Path ? utf8Path : ""), depth);
    ok = true;
    channels = depth;
    return image;
  }
  catch (const std::exception&)
  {
    ok = false;
    return QImage();
  }
}
