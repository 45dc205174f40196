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
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cstring>

namespace {

using Member = kvnTestZipMember;

QByteArray makeZip(const std::vector<Member>& members) { return kvnMakeTestZip(members); }

// Pins the name rule on which reading, extracting and the refused list depend. The check looks at
// the spelling alone, so no archive or folder is needed here.
TEST(kvnSafeArchive, memberNames)
{
  // The refusal is by whole segment: "a/.." fails because one segment is exactly "..", while
  // "..hidden" and "a/..." pass since their dots are part of a longer name. An empty segment also
  // fails, which covers "", "a//b.cui" and the trailing slash of "folder/". "c:x.cui" shows that a
  // drive prefix is refused even with no slash after it.
  const struct { const char* name; bool safe; } cases[] = {
    {"menu.cui", true},        {"sub/menu.cui", true},    {"a b/c d.cui", true},
    {"", false},               {"/etc/passwd", false},    {"../up.cui", false},
    {"a/../../up.cui", false}, {"a/..", false},           {"..\\up.cui", false},
    {"a\\b.cui", false},       {"C:/x.cui", false},       {"c:x.cui", false},
    {"./x.cui", false},        {"a//b.cui", false},       {"folder/", false},
    {"new\nline", false},      {"..hidden", true},        {"a/...", true},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the name is
  // printed to tell which row failed.
  for (const auto& c : cases)
    EXPECT_EQ(kvnIsSafeArchiveMemberName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

// Mixes three good members with five bad ones. The bad ones must not stop the good ones from being
// written, and each must show up in the refused list.
TEST(kvnSafeArchive, hostileMembersAreRefusedAndNothingLeavesTheTarget)
{
  // The target is a subfolder of the temporary folder, so a member such as "../escape.cui" would
  // land in outer, where the scan at the end of the test finds it and the temporary folder still
  // cleans it up.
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
  // Refused members are no error: the call still returns true, and a caller that cares has to look
  // at the refused list.
  ASSERT_TRUE(kvnExtractArchive(archive, target, &written, &refused, &error)) << error.toStdString();
  // The paths in written are expected in canonical form, so the root is made canonical too; where
  // the temporary folder is reached through a link, comparing with target itself would fail.
  const QString root = QFileInfo(target).canonicalFilePath();
  // Both lists are compared whole and in archive order, so a member that is missing, reported
  // twice or put in the wrong list fails here.
  EXPECT_EQ(written, QStringList({root + "/good.cui", root + "/sub/inner.cui", root + "/plain.cui"}));
  EXPECT_EQ(refused, QStringList({"../escape.cui", "/tmp/absolute.cui", "..\\back.cui", "link.cui", "fifo"}));
  EXPECT_EQ(kvn::testing::readFile(root + "/good.cui"), QByteArray("<CustSection/>"));
  // Data files get no executable bits, whatever the archive says.
  EXPECT_FALSE(QFileInfo(root + "/plain.cui").permissions() & QFileDevice::ExeOwner);

  // Outside the target only the archive itself.
  QStringList outside;
  // System is in the filter so that pipes and dangling links are listed as well as plain files,
  // and Hidden so that names with a leading dot are.
  for (QDirIterator it(outer.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    // The slash matters: without it a sibling whose name merely starts with "target" would count
    // as inside.
    if (!path.startsWith(target + "/"))
      outside.append(QFileInfo(path).fileName());
  }
  EXPECT_EQ(outside, QStringList({"a.cuix"}));
  // The absolute path lies outside the temporary folder and may exist for other reasons, so the
  // file counts as an escape just when its size is 1, the length of the member's data "x".
  EXPECT_FALSE(QFileInfo::exists("/tmp/absolute.cui") && QFileInfo("/tmp/absolute.cui").size() == 1);
}

// Covers the in-memory reader for one member, first on a good archive and then on changed copies
// of one, and last an extraction from bytes that merely start like an archive.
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
  // "<x/>" is 4 bytes, so a cap of 2 refuses the member that was read without trouble under the
  // default cap.
  EXPECT_FALSE(kvnReadArchiveMember(archive, "data.xml", data, 2));  // over the cap

  // A member whose bytes were changed no longer matches its checksum; one
  // that claims a smaller size than its data inflates to is refused too.
  QByteArray zip = makeZip({{"data.xml", QByteArray(4000, 'x')}});
  const QString damaged = QDir(dir.path()).filePath("damaged.kvnObj");
  QByteArray flipped = zip;
  // The local header has 30 fixed bytes and "data.xml" adds 8, so the name ends at 38 and byte 40
  // lies beyond it; the headers stay readable and the checksum has to catch the change. Writing
  // through the index detaches the copy, so zip keeps its bytes for the next case.
  flipped[40] = char(flipped[40] ^ 0x55);
  kvn::testing::writeFile(damaged, flipped);
  EXPECT_FALSE(kvnReadArchiveMember(damaged, "data.xml", data));
  QByteArray shrunk = zip;
  // The last match is the directory's record for the one member. The record is needed because the
  // stated size is forged there.
  const int central = shrunk.lastIndexOf(QByteArray("PK\x01\x02", 4));
  ASSERT_GT(central, 0);
  const quint32 small = 10;
  // Offset 24 of a directory record is the uncompressed size, here lowered from 4000 to 10. The
  // bytes are copied in the host's order, which fits the format on a little-endian machine.
  std::memcpy(shrunk.data() + central + 24, &small, 4);
  kvn::testing::writeFile(damaged, shrunk);
  EXPECT_FALSE(kvnReadArchiveMember(damaged, "data.xml", data));

  const QString broken = kvn::testing::writeFile(QDir(dir.path()).filePath("b.cuix"), "PK\x03\x04 not really");
  QString error;
  QStringList written;
  // Passing nullptr for refused is allowed. A failure must leave a message in error and, as
  // nothing was readable, no paths in written.
  EXPECT_FALSE(kvnExtractArchive(broken, dir.path(), &written, nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(written.isEmpty());
}

// Follows a folder through listing, writing and reading back, then checks that each failed write
// leaves the finished archive byte for byte as it was.
TEST(kvnWriteArchive, FilesBelowAFolderRoundTripAndAFailedWriteKeepsTheOldArchive)
{
  QTemporaryDir dir;
  const QString root = dir.filePath("tree");
  QDir().mkpath(root + "/Textures/abc");
  const QByteArray text(5000, 'x');
  // The lambda returns void because ASSERT_TRUE expands to a plain return. A failed open therefore
  // leaves just the lambda: the test is marked failed but runs on.
  const auto put = [&](const QString& relative, const QByteArray& data) {
    QFile file(root + "/" + relative);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  };
  put("xBlockInfo.dat", text);
  put("Textures/abc/bark.jpg", QByteArray("\xFF\xD8 jpeg bytes"));
  put("name with blanks é.txt", "é");
  // The link points at a real file inside the tree, so its absence from the list below shows that
  // links are left out for being links, not for being broken.
  ASSERT_TRUE(QFile::link(root + "/xBlockInfo.dat", root + "/link.dat"));
  const QStringList files = kvnArchiveFilesBelow(root);
  // The order is by character code: "T" comes before "n", and "n" before "x". The comparison with
  // the map's keys further down relies on this order.
  EXPECT_EQ(files, QStringList({"Textures/abc/bark.jpg", "name with blanks é.txt", "xBlockInfo.dat"}));

  const QString archive = dir.filePath("out/tree.zip");
  QDir().mkpath(dir.filePath("out"));
  QString error;
  ASSERT_TRUE(kvnWriteArchive(archive, root, files, &error)) << error.toStdString();
  QMap<QString, QByteArray> read;
  // The visitor returns true to go on to the next member; false would end the reading early and
  // leave the map short.
  ASSERT_TRUE(kvnReadArchive(archive, [&](const kvnArchiveMember& m) { read.insert(m.name, m.data); return true; },
                             nullptr, &error)) << error.toStdString();
  // QMap gives its keys sorted, which equals files because that list is sorted too. This checks
  // the names, not the order in which the members were visited.
  EXPECT_EQ(read.keys(), files);
  EXPECT_EQ(read.value("xBlockInfo.dat"), text);
  EXPECT_EQ(read.value("name with blanks é.txt"), QByteArray("é"));
  // The text member alone has 5000 bytes, so an archive that stored it as it is could not be
  // smaller than that.
  EXPECT_LT(QFileInfo(archive).size(), 5000) << "plain files are deflated";

  // A link named in the list, or a file that is not there: refused, the old archive stays.
  const QByteArray before = [&] { QFile f(archive); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  // Three reasons to refuse: a link, a file that does not exist, and a name with "..". The last
  // one resolves to a real file inside root, so it is the spelling that has to be refused.
  for (const QString& bad : {QString("link.dat"), QString("missing.txt"), QString("../tree/xBlockInfo.dat")})
  {
    EXPECT_FALSE(kvnWriteArchive(archive, root, {bad}, &error)) << bad.toStdString();
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << bad.toStdString();
  }
  // The writer does not create missing parent folders; it fails and leaves nothing at the path.
  EXPECT_FALSE(kvnWriteArchive(dir.filePath("no/such/folder/a.zip"), root, files, &error));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("no/such/folder/a.zip")));
}

// Creates the parent folders, so tests can name nested files directly. A failed open marks the
// test as failed but returns from this helper alone, and the caller carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Bytes that do not compress.
QByteArray noise(int size, quint32 seed)
{
  // A linear congruential generator with unsigned 32-bit wrap-around, so the same seed gives the
  // same bytes on each run. The top byte is taken because the low bits of such a generator repeat
  // after short periods. With seed 7 the first state is 3429651764, which gives the byte 0xCC.
  QByteArray out(size, '\0');
  for (char& c : out)
    c = char((seed = seed * 1103515245u + 12345u) >> 24);
  return out;
}

// Zip64 records, forced so that no test needs gigabytes: our reader and
// Info-ZIP's read them; the folder tree comes back file by file.
TEST(kvnWriteArchive, Zip64RecordsReadBackAndDepthFirstEntries)
{
  QTemporaryDir dir;
  const QString root = dir.filePath("tree");
  writeBytes(root + "/b/inner/deep.txt", QByteArray(3000, 'd'));
  writeBytes(root + "/b/top.txt", "top");
  writeBytes(root + "/a.jpg", noise(70000, 7));
  writeBytes(root + "/.hidden", "h");
  QDir().mkpath(root + "/empty");
  QDir().mkpath(root + "/.git");
  // A link to a folder: if the listing followed it, the files of b would appear a second time
  // under "linked/".
  ASSERT_TRUE(QFile::link(root + "/b", root + "/linked"));
  // The second argument is a full path to leave out of the listing, while the entries that come
  // back are relative to root. Folders end in "/", which is how the writer and the checks below
  // tell them from files.
  const QStringList entries = kvnArchiveEntriesDepthFirst(root, root + "/a.jpg");
  // Sorting a copy checks which entries are present without fixing the order between "b/" and
  // "empty/"; the order inside b is checked on the unsorted list.
  QStringList sorted = entries;
  sorted.sort();
  EXPECT_EQ(sorted, QStringList({"b/", "b/inner/", "b/inner/deep.txt", "b/top.txt", "empty/"}))
    << "hidden entries, links and the excluded file left out";
  // The other positions are counted from here: "b/", "b/inner/", "b/inner/deep.txt" and
  // "b/top.txt" must be neighbours, wherever the block of b starts.
  const int folderB = entries.indexOf("b/");
  EXPECT_EQ(entries.indexOf("b/inner/"), folderB + 1) << "a folder's sub-folders first";
  EXPECT_EQ(entries.indexOf("b/inner/deep.txt"), folderB + 2) << "each followed by its contents";
  EXPECT_EQ(entries.indexOf("b/top.txt"), folderB + 3) << "then the folder's files";

  kvnArchiveWriteOptions options;
  options.forceZip64 = true;
  options.deflateAll = true;
  // The file left out of the listing is added by hand at the end, so the archive holds folder
  // entries, nested files and one large file that does not compress.
  const QStringList files = entries + QStringList{"a.jpg"};
  const QString archive = dir.filePath("tree.zip");
  QString error;
  ASSERT_TRUE(kvnWriteArchive(archive, root, files, &error, options)) << error.toStdString();
  const QByteArray bytes = kvn::testing::readFile(archive);
  EXPECT_TRUE(bytes.contains(QByteArray("PK\x06\x06", 4))) << "the Zip64 end record";
  EXPECT_TRUE(bytes.contains(QByteArray("PK\x06\x07", 4))) << "its locator";

  const QString target = dir.filePath("out");
  QDir().mkpath(target);
  QStringList written, refused;
  ASSERT_TRUE(kvnExtractArchive(archive, target, &written, &refused, &error)) << error.toStdString();
  // Folder entries must not be listed as refused, although kvnIsSafeArchiveMemberName says false
  // for a name with a trailing slash.
  EXPECT_TRUE(refused.isEmpty());
  for (const QString& file : files)
  {
    // A folder entry has no bytes to compare, so it is checked as a folder; this is also what
    // proves that "empty/" was made, since no file would have brought it along.
    if (file.endsWith('/'))
      EXPECT_TRUE(QFileInfo(target + "/" + file).isDir()) << file.toStdString();
    else
      EXPECT_EQ(kvn::testing::readFile(target + "/" + file), kvn::testing::readFile(root + "/" + file)) << file.toStdString();
  }
  // A second opinion from an independent reader. Where the tool is not installed this step is
  // skipped and the test can still pass.
  if (!QStandardPaths::findExecutable("unzip").isEmpty())
  {
    QProcess unzip;
    // With -t the tool inflates each member and compares its checksum without writing files; exit
    // code 0 means that it found no error.
    unzip.start("unzip", {"-t", archive});
    ASSERT_TRUE(unzip.waitForFinished(-1));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
  }
}

// Forged Zip64 fields and sizes past the file refuse the archive; a member
// that inflates past its stated size refuses the extraction; the caller's
// limits hold.
TEST(kvnSafeArchive, ForgedZip64RecordsAndOverrunsAreRefused)
{
  // Writes one good Zip64 archive, then overwrites a single field per case, so each refusal can be
  // traced to that field.
  QTemporaryDir dir;
  const QString root = dir.filePath("tree");
  writeBytes(root + "/data.txt", QByteArray(4000, 'x'));
  kvnArchiveWriteOptions options;
  options.forceZip64 = true;
  const QString archive = dir.filePath("good.zip");
  QString error;
  ASSERT_TRUE(kvnWriteArchive(archive, root, {"data.txt"}, &error, options)) << error.toStdString();
  const QByteArray good = kvn::testing::readFile(archive);
  // The search runs from the end because these records follow the member data; a match from the
  // front could fall inside the data.
  const int record = good.lastIndexOf(QByteArray("PK\x06\x06", 4));
  const int locator = good.lastIndexOf(QByteArray("PK\x06\x07", 4));
  const int central = good.lastIndexOf(QByteArray("PK\x01\x02", 4));
  ASSERT_GT(record, 0);
  ASSERT_GT(locator, record);
  ASSERT_GT(central, 0);
  // A directory record has 46 fixed bytes followed by the name, here 8, so the extra field starts
  // 54 bytes after central. Its first 4 bytes are id and length; then come 8 bytes each for the
  // uncompressed size, the compressed size and the offset of the local header, hence +4, +12 and
  // +20 in the table.
  const int extra = central + 46 + int(QByteArray("data.txt").size());
  // Each call patches a fresh copy, so the changes do not add up from case to case. The field
  // width must match: 8 bytes for the Zip64 values, 4 for the disk number that with32 writes.
  auto with64 = [&](int at, quint64 value) {
    QByteArray forged = good;
    std::memcpy(forged.data() + at, &value, 8);
    return forged;
  };
  auto with32 = [&](int at, quint32 value) {
    QByteArray forged = good;
    std::memcpy(forged.data() + at, &value, 4);
    return forged;
  };
  // In the Zip64 end record, 24 is the number of entries on this disk, 40 the size of the
  // directory and 48 its offset; in the locator, 4 is the disk and 8 the offset of the end record.
  // A value of 1 shifted left by 40 is one tebibyte, far past the end of this small file.
  const struct
  {
    const char* what;
    QByteArray bytes;
  } cases[] = {
    {"directory offset past the file", with64(record + 48, quint64(good.size()) + 100)},
    {"directory size past the file", with64(record + 40, 1ull << 40)},
    {"entry count beyond the directory", with64(record + 24, 1ull << 33)},
    {"end record offset past the file", with64(locator + 8, 1ull << 40)},
    {"locator of another disk", with32(locator + 4, 3)},
    {"member size past the file", with64(extra + 4 + 8, 1ull << 40)},
    {"member offset past the file", with64(extra + 4 + 16, 1ull << 40)},
    {"member smaller than its data", with64(extra + 4, 10)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString forged = dir.filePath("forged.zip");
    writeBytes(forged, c.bytes);
    const QString target = dir.filePath("target");
    // A refused extraction may leave files behind, so each case starts with an empty target.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QStringList written;
    // error is shared by all cases; without clearing it, text from the case before would satisfy
    // the check for a message.
    error.clear();
    EXPECT_FALSE(kvnExtractArchive(forged, target, &written, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
  }

  // The limits the caller gives.
  const QString target = dir.filePath("limited");
  QDir().mkpath(target);
  kvnArchiveLimits limits;
  // The member has 4000 bytes and exceeds this limit. The limits are set back to the defaults
  // before each next one, so that one limit at a time is the cause.
  limits.maxMemberBytes = 1000;
  EXPECT_FALSE(kvnExtractArchive(archive, target, nullptr, nullptr, &error, limits));
  limits = kvnArchiveLimits();
  // One byte less than the 4000 the archive states, which tests the edge of the total.
  limits.maxTotalBytes = 3999;
  EXPECT_FALSE(kvnExtractArchive(archive, target, nullptr, nullptr, &error, limits));
  limits = kvnArchiveLimits();
  // Zero means that no entry is allowed, not that the number is unlimited.
  limits.maxMembers = 0;
  EXPECT_FALSE(kvnExtractArchive(archive, target, nullptr, nullptr, &error, limits));
  // The same archive passes with the default limits, so the three refusals above came from the
  // limits and not from the archive.
  EXPECT_TRUE(kvnExtractArchive(archive, target, nullptr, nullptr, &error)) << error.toStdString();
}

// Two entries of the directory on the same data, and a whole past the
// limit: refused before anything is written.
TEST(kvnSafeArchive, SharedDataAndAWholePastTheLimitWriteNothing)
{
  QTemporaryDir dir;
  const QByteArray one = makeZip({{"a.txt", QByteArray(4000, 'a')}});
  const int central = one.lastIndexOf(QByteArray("PK\x01\x02", 4));
  const int end = one.lastIndexOf(QByteArray("PK\x05\x06", 4));
  ASSERT_GT(central, 0);
  ASSERT_GT(end, central);
  // The directory's record again, named b.txt: both name the bytes of a.txt.
  QByteArray record = one.mid(central, end - central);
  // The name starts at offset 46. The new name has the same 5 characters, so the length field
  // stays right, and the copied local header offset still points at the data of a.txt.
  record.replace(46, 5, "b.txt");
  QByteArray shared = one.left(end) + record + one.mid(end);
  // The end record has moved back by one record's length; its fields are patched relative to this
  // place.
  const int at = end + record.size();
  const quint16 two = 2;
  const quint32 size = quint32(2 * record.size());
  // Offsets 8 and 10 hold the entry counts for this disk and for the whole, 12 the size of the
  // directory. All three must agree with the added record, or the archive could be refused for a
  // broken directory instead of for shared data. The directory's offset at 16 stays, since its
  // start did not move.
  std::memcpy(shared.data() + at + 8, &two, 2);
  std::memcpy(shared.data() + at + 10, &two, 2);
  std::memcpy(shared.data() + at + 12, &size, 4);

  const struct
  {
    const char* what;
    QByteArray bytes;
    kvnArchiveLimits limits;
    const char* error;
  } cases[] = {
    {"shared data", shared, kvnArchiveLimits(), "the members \"a.txt\" and \"b.txt\" share their data"},
    {"shared through the extra field", kvnMakeOverlappingTestZip("a.txt", "b.txt", QByteArray(4000, 'a')),
     kvnArchiveLimits(), "the members \"a.txt\" and \"b.txt\" share their data"},
    {"whole past the limit", makeZip({{"a.txt", QByteArray(4000, 'a')}, {"b.txt", QByteArray(4000, 'b')}}),
     [] {
       // Each member has 4000 bytes and is within its own limit; only the sum of 8000 passes 6000.
       // The callback receives that stated sum, which makes the expected text "8000 bytes".
       kvnArchiveLimits limits;
       limits.maxTotalBytes = 6000;
       limits.tooLarge = [](qint64 total) { return QString("%1 bytes").arg(total); };
       return limits;
     }(),
     "8000 bytes"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString archive = kvn::testing::writeFile(dir.filePath("case.zip"), c.bytes);
    const QString target = dir.filePath("target");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    // Read strictly or as far as it can be: the same refusal.
    for (const bool salvage : {false, true})
    {
      // Declared inside the loop so that both modes start empty. Handing over the damage list is
      // what switches on the tolerant reading; nullptr means strict.
      QStringList written, damage;
      QString error;
      EXPECT_FALSE(kvnExtractArchive(archive, target, &written, nullptr, &error, c.limits, {},
                                     salvage ? &damage : nullptr));
      EXPECT_EQ(error, QString::fromUtf8(c.error));
      EXPECT_TRUE(written.isEmpty());
      // Looks at the folder itself and not just at the list, so a folder or a partly written file
      // that was never reported would fail too.
      EXPECT_TRUE(QDir(target).isEmpty());
    }
  }
  QByteArray data;
  const QString archive = kvn::testing::writeFile(dir.filePath("shared.zip"), shared);
  // Asking for one member by name must not get round the check: b.txt is in the directory, yet its
  // bytes are also those of a.txt.
  EXPECT_FALSE(kvnReadArchiveMember(archive, "b.txt", data));
}

// Larger than the reader's block: streamed in and out, byte for byte.
TEST(kvnSafeArchive, MembersLargerThanABlockStream)
{
  QTemporaryDir dir;
  // 5,242,897 bytes in all. The noise keeps the packed data large, the run of "z" makes a little
  // input inflate to a lot of output, and the odd 17 bytes keep the size from being a multiple of
  // a round block size.
  const QByteArray big = noise(3 * 1024 * 1024 + 17, 3) + QByteArray(2 * 1024 * 1024, 'z');
  writeBytes(dir.filePath("tree/big.bin"), big);
  const QString archive = dir.filePath("big.zip");
  QString error;
  ASSERT_TRUE(kvnWriteArchive(archive, dir.filePath("tree"), {"big.bin"}, &error)) << error.toStdString();
  QDir().mkpath(dir.filePath("out"));
  ASSERT_TRUE(kvnExtractArchive(archive, dir.filePath("out"), nullptr, nullptr, &error)) << error.toStdString();
  EXPECT_EQ(kvn::testing::readFile(dir.filePath("out/big.bin")), big);
}

// A write that the file system cuts short fails, and the old archive stays:
// every write past 4,000 bytes fails, also for root.
TEST(kvnWriteArchive, AWriteCutShortKeepsTheOldArchive)
{
  QTemporaryDir dir;
  // Noise does not deflate, so 20000 bytes of it are sure to run into the limit of 4000; a run of
  // equal bytes could fit below it.
  writeBytes(dir.filePath("tree/big.bin"), noise(20000, 5));
  writeBytes(dir.filePath("old.zip"), "old archive");
  QString error;
  // Starts as true so that the check below fails if the lambda was never run.
  bool written = true;
  kvn::testing::withFileSizeLimit(4000, [&] {
    written = kvnWriteArchive(dir.filePath("old.zip"), dir.filePath("tree"), {"big.bin"}, &error);
  });
  EXPECT_FALSE(written);
  // The system's reason follows what could not be done (a full disk: "No space left on device").
  EXPECT_TRUE(error.endsWith(QStringLiteral(": File too large"))) << error.toStdString();
  EXPECT_EQ(kvn::testing::readFile(dir.filePath("old.zip")), QByteArray("old archive"));
}

// What a damaged archive still gives when it is read as far as it can be,
// as projects are opened: the members that read, byte for byte, and the
// problems said; read strictly (packages, customisation archives), a damaged
// member refuses the archive.
TEST(kvnSafeArchive, ADamagedArchiveReadAsFarAsItCanBeKeepsWhatReads)
{
  QTemporaryDir dir;
  const QString root = dir.filePath("tree");
  // QMap keeps its keys sorted, so files.keys() gives the order in which the members are written.
  // names[i], local[i] and the i-th directory record therefore belong to the same member; a new
  // file here shifts the member numbers used in the cases.
  const QMap<QString, QByteArray> files{{"Models/model.dwg", noise(9000, 11)},
                                         {"ProjectInfo.json", "{\"Name\": \"Garden\"}"},
                                         {"Textures/bark.jpg", QByteArray(6000, 'b')}};
  for (auto it = files.begin(); it != files.end(); ++it)
    writeBytes(root + "/" + it.key(), it.value());
  const QString archive = dir.filePath("good.zip");
  QString error;
  ASSERT_TRUE(kvnWriteArchive(archive, root, files.keys(), &error)) << error.toStdString();
  const QByteArray good = kvn::testing::readFile(archive);
  // Each member's local header, in archive order, and the directory.
  QVector<int> local;
  // Finds the local headers by their signature. Should the data of a member happen to hold the
  // same four bytes, the count of 3 asserted below would catch it.
  for (int at = good.indexOf(QByteArray("PK\x03\x04", 4)); at >= 0; at = good.indexOf(QByteArray("PK\x03\x04", 4), at + 4))
    local.append(at);
  const int directory = good.indexOf(QByteArray("PK\x01\x02", 4));
  ASSERT_EQ(local.size(), 3);
  ASSERT_GT(directory, local.last());
  const QStringList names = files.keys();
  // Sets a bit in the general purpose flags, at offset 6 of the local header and offset 8 of the
  // directory record. Both are changed so that the two agree and the flag itself is what the
  // reader meets.
  const auto withFlag = [&](int member, quint16 flag) {
    QByteArray forged = good;
    forged[local[member] + 6] = char(forged[local[member] + 6] | flag);
    int record = directory;
    // Starts at the first record and steps on once per earlier member, so member 0 takes no step
    // and member 2 takes two.
    for (int i = 0; i < member; ++i)
      record = forged.indexOf(QByteArray("PK\x01\x02", 4), record + 4);
    forged[record + 8] = char(forged[record + 8] | flag);
    return forged;
  };
  // Forges the uncompressed size in both places, offset 22 in the local header and offset 24 in
  // the directory record; the data and its checksum stay as they were.
  const auto withSize = [&](int member, quint32 size) {
    QByteArray forged = good;
    std::memcpy(forged.data() + local[member] + 22, &size, 4);
    int at = directory;
    for (int i = 0; i < member; ++i)
      at = forged.indexOf(QByteArray("PK\x01\x02", 4), at + 4);
    std::memcpy(forged.data() + at + 24, &size, 4);
    return forged;
  };
  QByteArray lost = good;
  // Four bytes replace four, so no offset moves: the first directory record loses its signature
  // while the local headers remain intact for the tolerant reading.
  lost.replace(directory, 4, "JUNK");
  // The short second copy comes last on purpose: if a later copy replaced an earlier one, the real
  // model would be lost to 19 bytes of junk.
  QByteArray twice = makeZip({{"Models/model.dwg", files.value("Models/model.dwg")},
                              {"ProjectInfo.json", files.value("ProjectInfo.json")},
                              {"Models/model.dwg", "nineteen junk bytes"}});

  struct Case
  {
    QString what;
    QByteArray bytes;
    QMap<QString, QByteArray> kept;  // what the folder holds after
    QString said;                    // part of what is said
  };
  // The appended end record is 4 + 18 = 22 bytes and states zero entries; a reader that took the
  // last end record for the true one would see an empty archive. Flag 0x1 marks a member as
  // encrypted. The size of 5000 is less than the 6000 bytes that bark.jpg inflates to.
  std::vector<Case> cases{
    {"an empty end record appended", good + QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), files,
     "22 bytes after the end of the archive"},
    {"junk appended", good + noise(100, 3), files, "100 bytes after the end of the archive"},
    {"the directory lost", lost, files, "its directory is damaged; 3 members are read from their own headers"},
    {"a member twice, the later one junk", twice,
     {{"Models/model.dwg", files.value("Models/model.dwg")},
      {"ProjectInfo.json", files.value("ProjectInfo.json")},
      {"Models/model (2).dwg", "nineteen junk bytes"}},
     "the archive holds \"Models/model.dwg\" more than once; a later copy is kept as \"Models/model (2).dwg\""},
    {"an encrypted member", withFlag(1, 0x1), {{names[0], files[names[0]]}, {names[2], files[names[2]]}},
     "the member \"ProjectInfo.json\" is encrypted"},
    {"a member of a wrong size", withSize(2, 5000), {{names[0], files[names[0]]}, {names[1], files[names[1]]}},
     "the member \"Textures/bark.jpg\" is damaged"},
  };
  // Cut at every member's start, in the middle of its data and at the
  // directory: the members before the cut.
  for (int k = 0; k <= local.size(); ++k)
  {
    // The last round, with k equal to the number of members, cuts where the directory starts: all
    // members are whole and just the directory is gone.
    const int at = k < local.size() ? local[k] : directory;
    QMap<QString, QByteArray> before;
    for (int i = 0; i < k; ++i)
      before.insert(names[i], files[names[i]]);
    // A cut at the start of member k leaves no trace of that member, so the problem said is about
    // the directory. With k = 0 no member is left, and the archive is refused.
    cases.push_back({QString("cut before member %1").arg(k), good.left(at), before,
                     k == 0 ? "not a zip archive" : "from their own headers"});
    // 30 header bytes and a name of 16 or 17 end at 46 or 47, so 60 bytes reach past the name and
    // the member can still be named in the message. At the directory there is no member to cut,
    // hence the condition.
    if (k < local.size())
      cases.push_back({QString("cut inside member %1").arg(k), good.left(at + 60), before,
                       QString("the member \"%1\" is cut short").arg(names[k])});
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what.toStdString());
    const QString damaged = kvn::testing::writeFile(dir.filePath("damaged.zip"), c.bytes);
    const QString target = dir.filePath("target");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QStringList written, damage;
    error.clear();
    const bool read = kvnExtractArchive(damaged, target, &written, nullptr, &error, kvnArchiveLimits(), {}, &damage);
    // Only an archive of which nothing reads is refused.
    EXPECT_EQ(read, !c.kept.isEmpty()) << error.toStdString();
    // Collected from the disk and not from written, so a partly written file of a damaged member
    // would show up as an extra entry. The paths are made relative to match the keys of kept.
    QMap<QString, QByteArray> found;
    QDirIterator it(target, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
      const QString path = it.next();
      found.insert(QDir(target).relativeFilePath(path), kvn::testing::readFile(path));
    }
    // The names are compared first for a readable failure; the bytes are compared as a plain true
    // or false, so that no binary data is printed.
    EXPECT_EQ(found.keys(), c.kept.keys());
    EXPECT_TRUE(found == c.kept);
    EXPECT_EQ(written.size(), c.kept.size());
    // A problem may be told in damage or, when the archive is refused, in error, so the expected
    // words are looked for in both together.
    const QString said = (damage + QStringList(error)).join("; ");
    EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
    // Read strictly, only the appended bytes still read whole.
    QDir(target).removeRecursively();
    // The strict reading gets an empty folder, so it does not meet files from the tolerant one.
    QDir().mkpath(target);
    const bool strict = kvnExtractArchive(damaged, target, nullptr, nullptr, &error);
    // The text in what is more than a label: the words "appended" and "twice" pick the cases
    // expected to pass strictly, so rewording a case can change what is expected of it.
    if (c.what.contains("appended") || c.what.contains("twice"))
      EXPECT_TRUE(strict) << error.toStdString();
    else
      EXPECT_FALSE(strict);
  }
}

} // namespace
