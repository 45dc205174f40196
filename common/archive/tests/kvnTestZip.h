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

#endif
