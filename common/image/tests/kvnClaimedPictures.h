#ifndef KVN_CLAIMED_PICTURES_H
#define KVN_CLAIMED_PICTURES_H

// Small picture files whose headers claim a size they do not hold, for the
// tests of the readers that must refuse them before decoding.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

inline quint32 kvnClaimedCrc32(const QByteArray& bytes)
{
  quint32 crc = 0xffffffffu;
  for (const char c : bytes)
  {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG of 2 x 2 pixels with alpha whose header claims the size given (its checksum mended).
inline QByteArray kvnPngClaiming(quint32 width, quint32 height)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImage(2, 2, QImage::Format_ARGB32).save(&buffer, "PNG");
  // The signature (8), the IHDR length (4), "IHDR", width, height, ..., its checksum after 13 bytes.
  qToBigEndian(width, bytes.data() + 16);
  qToBigEndian(height, bytes.data() + 20);
  qToBigEndian(kvnClaimedCrc32(bytes.mid(12, 17)), bytes.data() + 29);
  return bytes;
}

// A 29-byte GIF whose screen and only frame claim the size given.
inline QByteArray kvnGifClaiming(quint16 width, quint16 height)
{
  QByteArray bytes("GIF89a");
  char size[4];
  qToLittleEndian(width, size);
  qToLittleEndian(height, size + 2);
  bytes.append(size, 4).append("\0\0\0", 3);
  bytes.append(',').append("\0\0\0\0", 4).append(size, 4).append('\0');
  bytes.append("\x02\x02\x4c\x01\x00\x3b", 6);
  return bytes;
}

// A progressive JPEG of 16 x 16 pixels whose frame header claims the size given.
inline QByteArray kvnProgressiveJpegClaiming(quint16 width, quint16 height)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPEG");
  writer.setProgressiveScanWrite(true);
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(QColor(30, 200, 30));
  writer.write(picture);
  const int frame = bytes.indexOf("\xFF\xC2");
  if (frame < 0)
    return QByteArray();
  // The marker, the length (2), the precision (1), then height and width.
  qToBigEndian(height, bytes.data() + frame + 5);
  qToBigEndian(width, bytes.data() + frame + 7);
  return bytes;
}

// An icon of one entry holding the PNG given (its directory says 256 x 256).
inline QByteArray kvnIconHolding(const QByteArray& png)
{
  QByteArray bytes(6 + 16, '\0');
  qToLittleEndian<quint16>(1, bytes.data() + 2);
  qToLittleEndian<quint16>(1, bytes.data() + 4);
  qToLittleEndian<quint16>(1, bytes.data() + 6 + 4);
  qToLittleEndian<quint16>(32, bytes.data() + 6 + 6);
  qToLittleEndian<quint32>(quint32(png.size()), bytes.data() + 6 + 8);
  qToLittleEndian<quint32>(6 + 16, bytes.data() + 6 + 12);
  return bytes + png;
}

// An SVG of 64 x 64 pixels whose one image is the link given: a file's name,
// or the picture inline (kvnDataUri).
inline QByteArray kvnSvgLinking(const QByteArray& link)
{
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" "
         "height=\"64\"><image x=\"0\" y=\"0\" width=\"64\" height=\"64\" xlink:href=\"" +
         link + "\"/></svg>";
}
inline QByteArray kvnDataUri(const QByteArray& png) { return "data:image/png;base64," + png.toBase64(); }

// An MNG whose frame is 64 x 64 holding one PNG image whose header claims the size given.
inline QByteArray kvnMngHolding(quint32 width, quint32 height)
{
  const auto chunk = [](const QByteArray& type, const QByteArray& data) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(kvnClaimedCrc32(type + data), crc.data());
    return out + crc;
  };
  QByteArray header(28, '\0');
  qToBigEndian<quint32>(64, header.data());
  qToBigEndian<quint32>(64, header.data() + 4);
  qToBigEndian<quint32>(1, header.data() + 8);
  QByteArray png = kvnPngClaiming(width, height);
  // The PNG's chunks after its signature, in the MNG's stream.
  return QByteArray("\x8aMNG\r\n\x1a\n", 8) + chunk("MHDR", header) + png.mid(8) + chunk("MEND", QByteArray());
}

#endif
