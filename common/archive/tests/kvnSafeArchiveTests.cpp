// Hostile archives: bad member names, links and devices are refused and
// nothing is written outside the target folder.
#include "kvnArchiveWriter.h"
#include "kvnSafeArchive.h"
#include "kvnTestZip.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QMap>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>

namespace {

using Member = kvnTestZipMember;

QByteArray makeZip(const std::vector<Member>& members) { return kvnMakeTestZip(members); }

TEST(kvnSafeArchive, memberNames)
{
  const struct { const char* name; bool safe; } cases[] = {
    {"menu.cui", true},        {"sub/menu.cui", true},    {"a b/c d.cui", true},
    {"", false},               {"/etc/passwd", false},    {"../up.cui", false},
    {"a/../../up.cui", false}, {"a/..", false},           {"..\\up.cui", false},
    {"a\\b.cui", false},       {"C:/x.cui", false},       {"c:x.cui", false},
    {"./x.cui", false},        {"a//b.cui", false},       {"folder/", false},
    {"new\nline", false},      {"..hidden", true},        {"a/...", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvnIsSafeArchiveMemberName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

TEST(kvnSafeArchive, hostileMembersAreRefusedAndNothingLeavesTheTarget)
{
  QTemporaryDir outer;
  const QString target = QDir(outer.path()).filePath("target");
  ASSERT_TRUE(QDir().mkpath(target));
  const QString archive = kvn::testing::writeFile(
    QDir(outer.path()).filePath("a.cuix"),
    makeZip({{"good.cui", "<CustSection/>"},
             {"sub/inner.cui", "inner"},
             {"../escape.cui", "x"},
             {"/tmp/absolute.cui", "x"},
             {"..\\back.cui", "x"},
             {"link.cui", "/etc/passwd", S_IFLNK | 0777},
             {"fifo", "", S_IFIFO | 0644},
             {"plain.cui", "p", S_IFREG | 0755}}));

  QStringList written, refused;
  QString error;
  ASSERT_TRUE(kvnExtractArchive(archive, target, &written, &refused, &error)) << error.toStdString();
  const QString root = QFileInfo(target).canonicalFilePath();
  EXPECT_EQ(written, QStringList({root + "/good.cui", root + "/sub/inner.cui", root + "/plain.cui"}));
  EXPECT_EQ(refused, QStringList({"../escape.cui", "/tmp/absolute.cui", "..\\back.cui", "link.cui", "fifo"}));
  EXPECT_EQ(kvn::testing::readFile(root + "/good.cui"), QByteArray("<CustSection/>"));
  // Data files get no executable bits, whatever the archive says.
  EXPECT_FALSE(QFileInfo(root + "/plain.cui").permissions() & QFileDevice::ExeOwner);

  // Outside the target only the archive itself.
  QStringList outside;
  for (QDirIterator it(outer.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    if (!path.startsWith(target + "/"))
      outside.append(QFileInfo(path).fileName());
  }
  EXPECT_EQ(outside, QStringList({"a.cuix"}));
  EXPECT_FALSE(QFileInfo::exists("/tmp/absolute.cui") && QFileInfo("/tmp/absolute.cui").size() == 1);
}

TEST(kvnSafeArchive, membersReadInMemoryAndBrokenArchivesRefused)
{
  QTemporaryDir dir;
  const QString archive = kvn::testing::writeFile(QDir(dir.path()).filePath("p.kvnObj"),
                                                  makeZip({{"thumb.png", "PNG"}, {"data.xml", "<x/>"}}));
  QByteArray data;
  EXPECT_TRUE(kvnReadArchiveMember(archive, "data.xml", data));
  EXPECT_EQ(data, QByteArray("<x/>"));
  EXPECT_FALSE(kvnReadArchiveMember(archive, "missing.xml", data));
  EXPECT_FALSE(kvnReadArchiveMember(archive, "../data.xml", data));
  EXPECT_FALSE(kvnReadArchiveMember(archive, "data.xml", data, 2));  // over the cap

  // A member whose bytes were changed no longer matches its checksum; one
  // that claims a smaller size than its data inflates to is refused too.
  QByteArray zip = makeZip({{"data.xml", QByteArray(4000, 'x')}});
  const QString damaged = QDir(dir.path()).filePath("damaged.kvnObj");
  QByteArray flipped = zip;
  flipped[40] = char(flipped[40] ^ 0x55);
  kvn::testing::writeFile(damaged, flipped);
  EXPECT_FALSE(kvnReadArchiveMember(damaged, "data.xml", data));
  QByteArray shrunk = zip;
  const int central = shrunk.lastIndexOf(QByteArray("PK\x01\x02", 4));
  ASSERT_GT(central, 0);
  const quint32 small = 10;
  std::memcpy(shrunk.data() + central + 24, &small, 4);
  kvn::testing::writeFile(damaged, shrunk);
  EXPECT_FALSE(kvnReadArchiveMember(damaged, "data.xml", data));

  const QString broken = kvn::testing::writeFile(QDir(dir.path()).filePath("b.cuix"), "PK\x03\x04 not really");
  QString error;
  QStringList written;
  EXPECT_FALSE(kvnExtractArchive(broken, dir.path(), &written, nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(written.isEmpty());
}

TEST(kvnWriteArchive, FilesBelowAFolderRoundTripAndAFailedWriteKeepsTheOldArchive)
{
  QTemporaryDir dir;
  const QString root = dir.filePath("tree");
  QDir().mkpath(root + "/Textures/abc");
  const QByteArray text(5000, 'x');
  const auto put = [&](const QString& relative, const QByteArray& data) {
    QFile file(root + "/" + relative);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  };
  put("xBlockInfo.dat", text);
  put("Textures/abc/bark.jpg", QByteArray("\xFF\xD8 jpeg bytes"));
  put("name with blanks é.txt", "é");
  ASSERT_TRUE(QFile::link(root + "/xBlockInfo.dat", root + "/link.dat"));
  const QStringList files = kvnArchiveFilesBelow(root);
  EXPECT_EQ(files, QStringList({"Textures/abc/bark.jpg", "name with blanks é.txt", "xBlockInfo.dat"}));

  const QString archive = dir.filePath("out/tree.zip");
  QDir().mkpath(dir.filePath("out"));
  QString error;
  ASSERT_TRUE(kvnWriteArchive(archive, root, files, &error)) << error.toStdString();
  QMap<QString, QByteArray> read;
  ASSERT_TRUE(kvnReadArchive(archive, [&](const kvnArchiveMember& m) { read.insert(m.name, m.data); return true; },
                             nullptr, &error)) << error.toStdString();
  EXPECT_EQ(read.keys(), files);
  EXPECT_EQ(read.value("xBlockInfo.dat"), text);
  EXPECT_EQ(read.value("name with blanks é.txt"), QByteArray("é"));
  EXPECT_LT(QFileInfo(archive).size(), 5000) << "plain files are deflated";

  // A link named in the list, or a file that is not there: refused, the old archive stays.
  const QByteArray before = [&] { QFile f(archive); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  for (const QString& bad : {QString("link.dat"), QString("missing.txt"), QString("../tree/xBlockInfo.dat")})
  {
    EXPECT_FALSE(kvnWriteArchive(archive, root, {bad}, &error)) << bad.toStdString();
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << bad.toStdString();
  }
  EXPECT_FALSE(kvnWriteArchive(dir.filePath("no/such/folder/a.zip"), root, files, &error));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("no/such/folder/a.zip")));
}

} // namespace
