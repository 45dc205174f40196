#ifndef KVN_TEST_ZIP_H
#define KVN_TEST_ZIP_H

// Zip archives made in memory for tests, with whatever member names and Unix
// modes a hostile archive would carry (QuaZip writes them; tests only).
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <zlib.h>

#include <vector>

struct kvnTestZipMember
{
  QString name;
  QByteArray data;
  unsigned mode = 0;  // Unix file type and bits; 0: none stated
};

inline QByteArray kvnMakeTestZip(const std::vector<kvnTestZipMember>& members)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QuaZip zip(&buffer);
  EXPECT_TRUE(zip.open(QuaZip::mdCreate));
  for (const kvnTestZipMember& m : members)
  {
    QuaZipFile file(&zip);
    QuaZipNewInfo info(m.name);
    info.externalAttr = m.mode << 16;
    EXPECT_TRUE(file.open(QIODevice::WriteOnly, info));
    file.write(m.data);
    file.close();
  }
  zip.close();
  return bytes;
}

// Two stored members whose central records each name their own local header,
// with the data of both in one place: the first header's extra field spans
// the second header, so both name the same bytes while each header seems to
// end before the next begins.
inline QByteArray kvnMakeOverlappingTestZip(const QByteArray& first, const QByteArray& second, const QByteArray& data)
{
  const auto u16 = [](QByteArray& out, int value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
  };
  const auto u32 = [&u16](QByteArray& out, quint32 value) {
    u16(out, int(value & 0xFFFF));
    u16(out, int(value >> 16));
  };
  const quint32 crc = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
  const auto local = [&](const QByteArray& name, int extra) {
    QByteArray out("PK\x03\x04", 4);
    u16(out, 20);
    u16(out, 0);
    u16(out, 0);  // stored
    u32(out, 0);  // time and date
    u32(out, crc);
    u32(out, quint32(data.size()));
    u32(out, quint32(data.size()));
    u16(out, name.size());
    u16(out, extra);
    return out + name;
  };
  // The second header at "at": after the first header and name, and after
  // where the first data would end if the header had no extra field.
  const int at = qMax(30 + first.size(), 30 + data.size());
  QByteArray bytes = local(first, at - first.size() + second.size());
  bytes.append(QByteArray(at - bytes.size(), '\0'));
  bytes += local(second, 0);
  bytes += data;
  const int directoryAt = bytes.size();
  const auto central = [&](const QByteArray& name, int offset) {
    QByteArray out("PK\x01\x02", 4);
    u16(out, 20);
    u16(out, 20);
    u16(out, 0);
    u16(out, 0);
    u32(out, 0);
    u32(out, crc);
    u32(out, quint32(data.size()));
    u32(out, quint32(data.size()));
    u16(out, name.size());
    u16(out, 0);
    u16(out, 0);
    u16(out, 0);
    u16(out, 0);
    u32(out, 0);
    u32(out, quint32(offset));
    return out + name;
  };
  const QByteArray directory = central(first, 0) + central(second, at);
  bytes += directory;
  bytes += QByteArray("PK\x05\x06", 4);
  u16(bytes, 0);
  u16(bytes, 0);
  u16(bytes, 2);
  u16(bytes, 2);
  u32(bytes, quint32(directory.size()));
  u32(bytes, quint32(directoryAt));
  u16(bytes, 0);
  return bytes;
}

#endif
