// Project archives as the backstage shows them: their information, their
// thumbnails and the recent-projects list.
#include "kvnBackstageView.h"
#include "kvnPackageInfo.h"

#include "kvnClaimedPictures.h"
#include "kvnImageChecks.h"
#include "kvnTestSupport.h"

#include "OdGUID.h"
#include "OdString.h"

#include <gtest/gtest.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

// A zip archive of the members (name, bytes) at path.
QString writeArchive(const QString& path, const QList<QPair<QString, QByteArray>>& members)
{
  // mdCreate starts a new archive at the path, so the tests can write case after case to the same
  // file name.
  QuaZip zip(path);
  // EXPECT rather than ASSERT, since a function that returns a value cannot use the asserting
  // macros.
  EXPECT_TRUE(zip.open(QuaZip::mdCreate));
  for (const auto& m : members)
  {
    QuaZipFile file(&zip);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(m.first)));
    file.write(m.second);
    // Each member has to be closed before the next one is opened on the same archive.
    file.close();
  }
  zip.close();
  return path;
}

// Always 40 x 20 pixels, so a test can recognise the picture by its width.
QByteArray pictureBytes(const QColor& color) { return kvn::testing::encodedPicture(color, QSize(40, 20), "JPG"); }

// A block descriptor of the version the tag names (1.1 or 1.5), its five
// records cut to the count given.
QByteArray blockDescriptor(const QString& tag, int records, const QString& creator = QString())
{
  // Version 1.5 differs in two places: each record has a string and a 32-bit number more, and the
  // end has the creator, the collection and one more string.
  const bool v15 = tag.endsWith(QLatin1String("1.5"));
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Fixes the encoding, so the bytes do not change with the Qt version that builds the test.
  out.setVersion(QDataStream::Qt_5_12);
  out << tag;
  for (int i = 0; i < records; ++i)
  {
    out << QStringLiteral("Oak%1.dwg").arg(i) << 1.0;
    if (v15)
      out << QString() << qint32(6);
  }
  // With fewer than five records the closing part is missing too, so a reader expecting five runs
  // out of data inside them.
  if (records < 5)
    return bytes;
  out << QStringLiteral("Oak") << 1.0 << 2.0 << 0.0;
  if (v15)
    out << creator << QStringLiteral("{00000000-0000-0000-0000-000000000002}") << QString();
  return bytes;
}

} // namespace

TEST(kvnPackageInfo, BlockPackagesGiveTheirNameIdsAndThumbnail)
{
  QTemporaryDir dir;
  const QString creator = QStringLiteral("{6B29FC40-CA47-1067-B31D-00DD010662DA}");
  // The expected texts pass through OdGUID as well, so the comparison does not depend on how it
  // writes braces or letter case.
  const QString creatorText = OdGUID(OdString::fromQString(creator)).toString().toQString();
  const QString collectionText = OdGUID(OD_T("{00000000-0000-0000-0000-000000000002}")).toString().toQString();
  // What a default OdGUID prints, expected for version 1.1, which carries no ids.
  const QString emptyText = OdGUID().toString().toQString();
  // Descriptor and thumbnail are judged separately: the one cut after three records gives false
  // and keeps the name, yet its thumbnail is delivered. The last case adds a member one byte over
  // 64 MiB (67108865 bytes), which must not stop the descriptor from being read.
  const struct
  {
    const char* what;
    QList<QPair<QString, QByteArray>> members;
    bool result;
    QString name, creator, collection;
    bool image;
  } cases[] = {
    {"version 1.5 with a thumbnail",
     {{"xBlockInfo.dat", blockDescriptor("kvnObjV1.5", 5, creator)}, {"thumbnail.jpg", pictureBytes(Qt::green)}},
     true, "Oak", creatorText, collectionText, true},
    {"version 1.1: no ids", {{"xBlockInfo.dat", blockDescriptor("kvnObjV1.1", 5)}}, true, "Oak", emptyText, emptyText,
     false},
    {"cut inside the records", {{"xBlockInfo.dat", blockDescriptor("kvnObjV1.5", 3)}, {"thumbnail.jpg", pictureBytes(Qt::red)}},
     false, "kept", QString(), QString(), true},
    {"no descriptor", {{"thumbnail.jpg", "not a jpeg"}}, false, "kept", QString(), QString(), false},
    {"a model past the cap of a member read",
     {{"xBlockInfo.dat", blockDescriptor("kvnObjV1.1", 5)}, {"Oak0.dwg", QByteArray((64 << 20) + 1, 'd')}}, true,
     "Oak", emptyText, emptyText, false},
  };
  for (const auto& c : cases)
  {
    const QString path = writeArchive(dir.filePath(QStringLiteral("case.kvnObj")), c.members);
    // Starting from "kept" tells an output that was left alone from one that was emptied.
    QString name = QStringLiteral("kept"), info = QStringLiteral("kept");
    QImage image;
    EXPECT_EQ(readBlockPackageInfo(path, name, info, image), c.result) << c.what;
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_EQ(!image.isNull(), c.image) << c.what;
    const QString expected = c.result ? QStringLiteral("<h4>Oak</h4></br><p>Creator ID: %1</p></br><p>Collection ID: %2</p>")
                                          .arg(c.creator, c.collection)
                                      : QStringLiteral("kept");
    EXPECT_EQ(info, expected) << c.what;
  }
  // Not an archive: nothing changes.
  kvn::testing::writeFile(dir.filePath("plain.kvnObj"), "plain text");
  QString kept = QStringLiteral("kept"), info;
  QImage none;
  EXPECT_FALSE(readBlockPackageInfo(dir.filePath("plain.kvnObj"), kept, info, none));
  EXPECT_EQ(kept, QStringLiteral("kept"));
}

TEST(kvnPackageInfo, ProjectArchivesGiveTheirNameDescriptionAndPreview)
{
  QTemporaryDir dir;
  const QString full = writeArchive(dir.filePath("Garden.kvnPrj"),
                                    {{"ProjectInfo.json", R"({"Name":"Back garden","Description":"Beds"})"},
                                     {"preview.jpg", pictureBytes(Qt::green)}});
  QString name, description;
  QImage image;
  EXPECT_TRUE(readProjectArchiveInfo(full, name, description, image));
  // The name comes from the JSON document, not from the file name Garden.
  EXPECT_EQ(name, QStringLiteral("Back garden"));
  EXPECT_EQ(description, QStringLiteral("Beds"));
  // 40 is the width pictureBytes() gives, so the preview was really decoded.
  EXPECT_EQ(image.width(), 40);

  // The result depends on the name alone. Without a preview it is still true, and without a name
  // it is false although the image is filled. In the last case the member over 64 MiB comes first,
  // so the two wanted ones have to be found behind it.
  const struct
  {
    const char* what;
    QList<QPair<QString, QByteArray>> members;
    bool result;
    bool image;
  } cases[] = {
    {"no preview", {{"ProjectInfo.json", R"({"Name":"Yard"})"}}, true, false},
    {"no name", {{"ProjectInfo.json", R"({"Description":"x"})"}, {"preview.jpg", pictureBytes(Qt::red)}}, false, true},
    {"a document that does not parse", {{"ProjectInfo.json", "{\"Name\":"}}, false, false},
    {"a preview that is no picture", {{"ProjectInfo.json", R"({"Name":"Yard"})"}, {"preview.jpg", "not a jpeg"}}, true, false},
    {"a drawing past the cap of a member read",
     {{"Models/plan.dwg", QByteArray((64 << 20) + 1, 'd')}, {"ProjectInfo.json", R"({"Name":"Yard"})"},
      {"preview.jpg", pictureBytes(Qt::red)}},
     true, true},
  };
  for (const auto& c : cases)
  {
    const QString path = writeArchive(dir.filePath(QStringLiteral("case.kvnPrj")), c.members);
    QString n, d;
    QImage i;
    EXPECT_EQ(readProjectArchiveInfo(path, n, d, i), c.result) << c.what;
    EXPECT_EQ(!i.isNull(), c.image) << c.what;
  }
  // Not an archive: nothing changes.
  kvn::testing::writeFile(dir.filePath("plain.kvnPrj"), "plain text");
  QString kept = QStringLiteral("kept");
  QImage none;
  QString d;
  // The name must still be "kept" after the failure, just as for a block package.
  EXPECT_FALSE(readProjectArchiveInfo(dir.filePath("plain.kvnPrj"), kept, d, none));
  EXPECT_EQ(kept, QStringLiteral("kept"));
}

// A picture whose header claims 100000 x 100000 pixels (40 GB read whole) is
// refused before a decode, said once, and the image given is kept.
TEST(kvnPackageInfo, PicturesClaimingAHugeSizeAreRefusedWithTheirReason)
{
  QTemporaryDir dir;
  const QByteArray huge = kvnPngClaiming(100000, 100000);
  const QString project =
    writeArchive(dir.filePath("Huge.kvnPrj"), {{"ProjectInfo.json", R"({"Name":"Yard"})"}, {"preview.jpg", huge}});
  const QString package = writeArchive(dir.filePath("Huge.kvnObj"), {{"thumbnail.jpg", huge}});
  const QString reason = QStringLiteral("the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side");
  // The refused picture does not change the result: the project has a name and gives true, the
  // package has no descriptor and gives false.
  for (const QString& path : {project, package})
  {
    SCOPED_TRACE(path.toStdString());
    QString name, text;
    // A size that neither picture has, so an image that was replaced or cleared would show.
    QImage image(3, 2, QImage::Format_RGB32);
    const QStringList warnings = kvn::testing::warningsOf([&] {
      if (path == project)
        EXPECT_TRUE(readProjectArchiveInfo(path, name, text, image));
      else
        EXPECT_FALSE(readBlockPackageInfo(path, name, text, image));
    });
    EXPECT_EQ(image.size(), QSize(3, 2));
    // Comparing with a list of one entry also proves that the warning came only once.
    EXPECT_EQ(warnings, QStringList(QStringLiteral("kvnPackageInfo: the picture of \"%1\" is not shown: %2").arg(path, reason)));
  }
}

TEST(kvnPackageInfo, ThumbnailsAreScaledFramedOrSayThereIsNoImage)
{
  // Without a picture and with a size of 0 the result is a square of 128 pixels.
  const QImage none = composeThumbnail(QImage(), true, 0);
  EXPECT_EQ(none.size(), QSize(128, 128));
  EXPECT_EQ(QColor(none.pixel(1, 1)), QColor(Qt::black)) << "framed";
  // The words in whatever face "Arial" is on this machine: inside the frame
  // with room to spare, and centred.
  const QRect room = none.rect().adjusted(5, 5, -5, -5);
  const kvn::testing::Ink ink =
      kvn::testing::inkAround(none, none.rect().adjusted(2, 2, -2, -2), room, qRgb(255, 255, 255));
  EXPECT_GT(ink.inside, 50) << "the words are drawn";
  EXPECT_EQ(ink.outside, 0) << "the words fit inside the frame";
  // The limits start reversed, so the first dark pixel sets all four. With no ink they would
  // average (128 - 1) / 2 = 63.5 and pass, so the count of more than 50 above is what proves that
  // there are words.
  int left = none.width(), right = -1, top = none.height(), bottom = -1;
  for (int y = room.top(); y <= room.bottom(); ++y)
    for (int x = room.left(); x <= room.right(); ++x)
      if (none.pixel(x, y) != qRgb(255, 255, 255))
      {
        left = qMin(left, x), right = qMax(right, x);
        top = qMin(top, y), bottom = qMax(bottom, y);
      }
  // The middle of columns 0 to 127 is 63.5. The vertical margin is wider because ascenders and
  // descenders shift the ink within a line of text.
  EXPECT_NEAR((left + right) / 2.0, 63.5, 3.0);
  EXPECT_NEAR((top + bottom) / 2.0, 63.5, 6.0);
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QImage scaled = composeThumbnail(picture, false, 256);
  // The longer side gets the size asked for and the ratio stays: 400 becomes 256, a factor of
  // 0.64, which makes 128 of 200.
  EXPECT_EQ(scaled.size(), QSize(256, 128));
  EXPECT_EQ(QColor(scaled.pixel(0, 0)), QColor(Qt::blue)) << "no frame unless asked";
}

TEST(kvnPackageInfo, TheRecentProjectsListKeepsTheHistoryOrderOfTheArchivesThatExist)
{
  QTemporaryDir dir;
  const QString first = writeArchive(dir.filePath("Front.kvnPrj"), {{"ProjectInfo.json", R"({"Name":"Front yard"})"}});
  const QString gone = writeArchive(dir.filePath("Gone.kvnPrj"), {{"ProjectInfo.json", R"({"Name":"Gone"})"}});
  // A valid archive without a ProjectInfo.json. It stays in the list, only with an empty name.
  const QString bare = writeArchive(dir.filePath("Bare.kvnPrj"), {{"readme.txt", "x"}});
  // Removed after it was written, so the history names a path that no longer exists.
  QFile::remove(gone);
  QListWidget list;
  // The second round shows that filling replaces the old entries: there are still two, not four.
  for (int round = 0; round < 2; ++round)
  {
    fillRecentProjects(&list, {first, gone, bare});
    // Ends the test on a wrong count, since item() gives null for a missing row.
    ASSERT_EQ(list.count(), 2) << "round " << round;
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Front.kvnPrj\nFront yard"));
    // The name read for the first project must not carry over to this one, so nothing follows the
    // line break.
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Bare.kvnPrj\n")) << "no name of another project";
    // The text holds only the file name, so the full path is kept in this role and in the tooltip.
    EXPECT_EQ(list.item(1)->data(Qt::UserRole + 1).toString(), bare);
    EXPECT_EQ(list.item(1)->toolTip(), bare);
  }
}
