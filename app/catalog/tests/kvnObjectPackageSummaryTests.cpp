// Object package summaries: the name and description rules over packages of
// each descriptor version, and packages that are no zip or hold no record.
#include "kvnCatalogTestSupport.h"

#include "kvnClaimedPictures.h"
#include "kvnTestSupport.h"

#include "kvnObjectPackageSummary.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnTestZip.h"

#include <QBuffer>
#include <QDataStream>

using namespace kvnCatalog;

namespace {

// A version 1.1 record: two fields per representation and no ids.
QByteArray oldRecord(const QString& block)
{
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream.setVersion(18);
  stream << QStringLiteral("kvnObjV1.1");
  for (int i = 0; i < 5; ++i)
    stream << QStringLiteral("rep.dwg") << 1.0;
  stream << block << 1.0 << 2.0 << 3.0;
  return bytes;
}

// The current record, as the block subsystem writes it.
QByteArray currentRecord(const QString& folder, const QString& block, const OdGUID& creator)
{
  kvnXBlockInfo info = kvnOdDbXBlocksManager::sizedXBlockInfo();
  info.name = OdString::fromQString(block);
  info.creatorID = creator;
  const QString path = folder + QStringLiteral("/xBlockInfo.dat");
  EXPECT_TRUE(kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(path), info));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

class PackageTest : public CatalogTest
{
};

TEST_F(PackageTest, NameAndDescriptionFollowTheRecordOfEachVersion)
{
  const OdGUID creator = OdGUID::generate();
  const QString zero = OdGUID().toString().toQString();
  const struct {
    const char* file;
    QByteArray record;
    const char* givenName;
    QString name;
    QString description;
  } cases[] = {
    {"Oak.tree.kvnObj", oldRecord(QStringLiteral("OakBlock")), "", QStringLiteral("Oak"),
     QStringLiteral("<h4>OakBlock</h4></br><p>Creator ID: %1</p></br><p>Collection ID: %1</p>").arg(zero)},
    {".kvnObj", currentRecord(dir.path(), QStringLiteral("Bench"), creator), "", QStringLiteral("Bench"),
     QStringLiteral("<h4>Bench</h4></br><p>Creator ID: %1</p></br><p>Collection ID: %2</p>")
       .arg(creator.toString().toQString(), zero)},
    {"given.kvnObj", oldRecord(QStringLiteral("X")), "Kept", QStringLiteral("Kept"),
     QStringLiteral("<h4>X</h4></br><p>Creator ID: %1</p></br><p>Collection ID: %1</p>").arg(zero)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = touch(QString::fromLatin1(c.file),
                               kvnMakeTestZip({{"xBlockInfo.dat", c.record}, {"thumbnail.jpg", greenJpeg()}}));
    QString name = QString::fromLatin1(c.givenName), description = QStringLiteral("before");
    QImage thumbnail;
    EXPECT_TRUE(readObjectPackageSummary(path, name, description, thumbnail));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(description, c.description);
    EXPECT_EQ(thumbnail.size(), QSize(16, 8));
  }
}

TEST_F(PackageTest, PackagesWithoutRecordOrZipKeepWhatTheyWereGiven)
{
  const struct {
    const char* name;
    QByteArray bytes;
    const char* givenName;
    bool result;
    bool thumbnail;
  } cases[] = {
    {"picture only", kvnMakeTestZip({{"thumbnail.jpg", greenJpeg()}}), "", false, true},
    {"picture only, named", kvnMakeTestZip({{"thumbnail.jpg", greenJpeg()}}), "Seat", true, true},
    {"no zip", QByteArray("not a zip archive at all"), "Seat", false, false},
    {"damaged record", kvnMakeTestZip({{"xBlockInfo.dat", QByteArray("\x00\x00", 2)}}), "Seat", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = touch(QStringLiteral("p.kvnObj"), c.bytes);
    QString name = QString::fromLatin1(c.givenName), description = QStringLiteral("before");
    QImage thumbnail;
    EXPECT_EQ(readObjectPackageSummary(path, name, description, thumbnail), c.result);
    EXPECT_EQ(name, QString::fromLatin1(c.givenName));
    EXPECT_EQ(description, QStringLiteral("before"));
    EXPECT_EQ(!thumbnail.isNull(), c.thumbnail);
  }
  QString name, description;
  QImage thumbnail;
  EXPECT_FALSE(readObjectPackageSummary(at(QStringLiteral("missing.kvnObj")), name, description, thumbnail));
}

// A thumbnail whose header claims 100000 x 100000 pixels is refused before
// a decode, with its reason; the one given is kept.
TEST_F(PackageTest, AThumbnailClaimingAHugeSizeIsRefusedAndTheGivenOneKept)
{
  const QString path =
    touch(QStringLiteral("huge.kvnObj"), kvnMakeTestZip({{"thumbnail.jpg", kvnPngClaiming(100000, 100000)}}));
  QString name = QStringLiteral("Seat"), description;
  QImage thumbnail(3, 2, QImage::Format_RGB32);
  const QStringList warnings = kvn::testing::warningsOf(
    [&] { EXPECT_TRUE(readObjectPackageSummary(path, name, description, thumbnail)); });
  EXPECT_EQ(thumbnail.size(), QSize(3, 2));
  EXPECT_EQ(warnings, QStringList(QStringLiteral("kvnCatalog: the thumbnail of \"%1\" is not shown: the picture of "
                                                 "100000 x 100000 pixels is larger than 65535 pixels on a side")
                                    .arg(path)));
}

} // namespace
