/*
 * Builds TGA bytes from plain public fields: bytes() lays them out in file order and write() saves
 * the result, so a test can set fields, write, change one and write again. Lengths, counts and
 * data are separate fields that are not checked against each other, which lets tests make files
 * whose headers do not match their contents. The defaults describe one uncompressed 16-bit pixel,
 * whose data the test must add.
 */
#ifndef KVN_TGA_TEST_FILES_H
#define KVN_TGA_TEST_FILES_H

// TGA files made in a test: a header, image ID, colour map, pixel bytes and,
// when asked, an extension area and the version 2 footer.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <vector>

struct kvnTgaFile
{
  quint8 idLength = 0, colorMapType = 0, imageType = 2;
  quint16 colorMapLength = 0;
  quint8 colorMapEntrySize = 0;
  quint16 width = 1, height = 1;
  quint8 depth = 16, descriptor = 0;
  QByteArray id, colorMap, pixels;
  bool footer = false;
  bool extension = false;
  quint8 attributesType = 0;

  static void put16(QByteArray& bytes, quint16 v)
  {
    bytes.append(char(v & 0xff));
    bytes.append(char(v >> 8));
  }
  static void put32(QByteArray& bytes, quint32 v)
  {
    put16(bytes, quint16(v & 0xffff));
    put16(bytes, quint16(v >> 16));
  }
  // Pixels of 16 bits, little-endian.
  static QByteArray pixels16(const std::vector<quint16>& values)
  {
    QByteArray bytes;
    for (quint16 v : values)
      put16(bytes, v);
    return bytes;
  }

  QByteArray bytes() const
  {
    QByteArray b;
    b.append(char(idLength));
    b.append(char(colorMapType));
    b.append(char(imageType));
    put16(b, 0);
    put16(b, colorMapLength);
    b.append(char(colorMapEntrySize));
    put16(b, 0);
    put16(b, 0);
    put16(b, width);
    put16(b, height);
    b.append(char(depth));
    b.append(char(descriptor));
    b.append(id);
    b.append(colorMap);
    b.append(pixels);
    quint32 extensionOffset = 0;
    if (extension)
    {
      extensionOffset = quint32(b.size());
      QByteArray area(495, '\0');
      // The area states its own size first: 0x01ef is 495, low byte first. The attributes type is
      // its last byte.
      area[0] = char(0xef);
      area[1] = char(0x01);
      area[494] = char(attributesType);
      b.append(area);
    }
    if (footer)
    {
      // Without an extension area the offset stays 0.
      put32(b, extensionOffset);
      put32(b, 0);
      b.append("TRUEVISION-XFILE");
      b.append('.');
      b.append('\0');
    }
    return b;
  }

  bool write(const QString& path) const { return writeBytes(path, bytes()); }

  static bool writeBytes(const QString& path, const QByteArray& bytes)
  {
    QFile file(path);
    // Opening with WriteOnly empties an existing file, and a partial write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }
};

#endif
