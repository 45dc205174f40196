// A JPEG's EXIF header, and the same bytes as a bare TIFF block: every
// accessor answers, the block written has the length blockSize() gives and
// reads back with the same tags and values, and a store into the JPEG gives
// data that load again.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnExifHeader.h"

#include <QBuffer>

namespace
{
// Everything a value tells, as one text.
QByteArray contentsOf(const QExifTagValue& v)
{
  QByteArray text = QByteArray::number(v.type()) + ' ' + QByteArray::number(v.count()) + ' ';
  for (quint8 x : v.toByteVector())
    text += QByteArray::number(x) + ',';
  for (quint16 x : v.toShortVector())
    text += QByteArray::number(x) + ',';
  for (quint32 x : v.toLongVector())
    text += QByteArray::number(x) + ',';
  for (qint32 x : v.toSignedLongVector())
    text += QByteArray::number(x) + ',';
  for (const QExifURational& r : v.toRationalVector())
    text += QByteArray::number(r.first) + '/' + QByteArray::number(r.second) + ',';
  for (const QExifSRational& r : v.toSignedRationalVector())
    text += QByteArray::number(r.first) + '/' + QByteArray::number(r.second) + ',';
  // The single-number readings and the texts must answer too.
  (void)v.toByte();
  (void)v.toShort();
  (void)v.toLong();
  (void)v.toSignedLong();
  (void)v.toRational();
  (void)v.toSignedRational();
  (void)v.toDateTime();
  (void)v.characterCode();
  (void)v.toString();
  (void)v.isNull();
  return text + v.toByteArray().toHex();
}

QByteArray describe(const QExifHeader& h)
{
  QByteArray all;
  for (quint16 tag : h.imageTagList())
    all += "i" + QByteArray::number(tag) + ':' + contentsOf(h.imageValue(tag)) + ';';
  for (quint16 tag : h.exifTagList())
    all += "e" + QByteArray::number(tag) + ':' + contentsOf(h.exifValue(tag)) + ';';
  for (quint16 tag : h.gpsTagList())
    all += "g" + QByteArray::number(tag) + ':' + contentsOf(h.gpsValue(tag)) + ';';
  return all;
}

// The header's block written, its length checked, and read back the same.
void writeAndReadBack(QExifHeader& h)
{
  const QByteArray before = describe(h);
  const qint64 expected = h.blockSize();
  QByteArray block;
  QBuffer out(&block);
  out.open(QIODevice::WriteOnly);
  const qint64 written = h.writeTiffBlock(&out);
  if (written != block.size() || written != expected)
    kvnFuzzFail("the block written is not blockSize() long");
  QBuffer in(&block);
  in.open(QIODevice::ReadOnly);
  QExifHeader again;
  if (!again.readTiffBlock(&in))
    kvnFuzzFail("a block written does not read");
  if (describe(again) != before)
    kvnFuzzFail("a block written reads back other values");
  if (again.byteOrder() != h.byteOrder())
    kvnFuzzFail("a block written reads back in another byte order");
}
} // namespace

int kvnFuzzExifHeader(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

  QExifHeader jpeg;
  {
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    if (jpeg.loadJpeg(&device))
    {
      (void)jpeg.thumbnailImage();
      writeAndReadBack(jpeg);
      // Stored into the data it came from, it loads again with the same values.
      QByteArray target = bytes;
      QBuffer rewrite(&target);
      rewrite.open(QIODevice::ReadWrite);
      if (jpeg.storeInJpeg(&rewrite))
      {
        if (target.size() < bytes.size())
          kvnFuzzFail("a store made the data shorter");
        rewrite.seek(0);
        QExifHeader stored;
        if (!stored.loadJpeg(&rewrite) || describe(stored) != describe(jpeg))
          kvnFuzzFail("a stored header does not load the same");
      }
    }
  }

  QExifHeader tiff;
  QByteArray copy = bytes;
  QBuffer device(&copy);
  device.open(QIODevice::ReadOnly);
  if (tiff.readTiffBlock(&device))
  {
    (void)tiff.thumbnailImage();
    writeAndReadBack(tiff);
  }
  return 0;
}
