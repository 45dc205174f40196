// The category model on library folders made here: the gallery file read and
// written, the roles, renames, drops and removals, which never reach outside
// the library.
#include "kvnGalleryCategories.h"

#include "kvnClaimedPictures.h"
#include "kvnFakeProjectManager.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>

namespace
{
using Tavisto::MaterialCategoriesModel;

// Gives each test an empty library in its own temporary folder and stands in for the overwrite
// dialog: the handler counts the questions in m_questions and answers with m_overwrite, so a test
// sets the answer before the copy and checks the count after it.
class GalleryCategoriesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure here keeps the test body from running, so no test goes on with a root that
    // could not be made.
    ASSERT_TRUE(m_dir.isValid());
    // Two levels below the temporary folder, so the tests have places beside and above the root to
    // prove that nothing leaves it.
    m_root = m_dir.filePath(QStringLiteral("library/Materials"));
    QDir().mkpath(m_root);
    MaterialCategoriesModel::setOverwriteQuestion([this]() {
      ++m_questions;
      return m_overwrite;
    });
  }
  // The handler is set on the class, not on a model, and captures this fixture; left in place it
  // would point at a destroyed object once the test ends.
  void TearDown() override { MaterialCategoriesModel::setOverwriteQuestion(nullptr); }
  // Joins without cleaning the path, so a ".." in the argument reaches the model as written.
  QString at(const char* relative) const { return m_root + QLatin1Char('/') + QLatin1String(relative); }
  // Packs the strings as a drag would carry them. The fixture keeps the object until the test is
  // over, so the result can be passed straight into a call and must not be deleted there.
  QMimeData* payload(const QStringList& strings)
  {
    auto* data = new QMimeData;
    data->setData(QLatin1String(kvnGalleryInfo::kPayloadFormat), kvnGalleryInfo::writePayload(strings));
    m_payloads.emplace_back(data);
    return data;
  }

  QTemporaryDir m_dir;
  QString m_root;
  int m_questions = 0;
  bool m_overwrite = false;
  std::vector<std::unique_ptr<QMimeData>> m_payloads;
};

// Of the seven elements three records remain: the empty path, the missing path and the bare number
// are skipped, and the two spellings of Metals fall on one cleaned absolute key.
TEST_F(GalleryCategoriesTest, ReadsTheGalleryFileAndWritesItBackWithAbsolutePaths)
{
  QDir().mkpath(at("Metals"));
  QDir().mkpath(at("Wood"));
  kvn::testing::writeFile(at("galleryInfo.json"), R"([
    {"path": "Metals", "displayName": "Metal", "description": "Shiny", "canRename": true},
    {"path": ")" + at("Wood").toUtf8() + R"(", "displayName": 7, "canRemove": "yes", "canAddRemoveMaterials": true},
    {"path": "", "displayName": "ignored"},
    {"displayName": "no path"},
    12,
    {"path": "Metals/../Metals", "displayName": "Metal again"},
    {"path": "../../../../../../../../../../../../../../../../Up"}
  ])");
  MaterialCategoriesModel model(m_root, nullptr);
  // The test made only Metals and Wood, so these two folders come from constructing the model.
  EXPECT_TRUE(QFileInfo(at("Layers")).isDir());
  EXPECT_TRUE(QFileInfo(at("Project")).isDir());
  const auto& records = model.categoryRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& entry) {
    return entry.first.endsWith(QLatin1String("/Up")) && QFileInfo(entry.first).isAbsolute();
  })) << "a path climbing above the root stays absolute";
  const Tavisto::CategoryInfo* metals = records.at(at("Metals"));
  EXPECT_EQ(metals->displayName, QStringLiteral("Metal again")) << "the later of two equal paths";
  // The later element replaces the earlier record as a whole instead of merging into it: canRename
  // was true in the first one and is false now.
  EXPECT_FALSE(metals->canRename) << "the later element left it out";
  const Tavisto::CategoryInfo* wood = records.at(at("Wood"));
  struct Case
  {
    bool value, expected;
    const char* what;
  } cases[] = {{wood->displayName.isEmpty(), true, "a number as display name reads as empty"},
               {wood->canRemove, false, "a text as permission reads as false"},
               {wood->canAddRemoveMaterials, true, "a permission given"},
               {wood->canRename, false, "a permission left out"}};
  for (const Case& c : cases)
    EXPECT_EQ(c.value, c.expected) << c.what;

  model.saveGalleryInfo();
  const QJsonArray written = QJsonDocument::fromJson(kvn::testing::readFile(at("galleryInfo.json"))).array();
  ASSERT_EQ(written.size(), 3);
  // Records are written in the order of their path keys. The path ending in "/Up" takes index 0,
  // which puts Metals at 1 and Wood at 2.
  EXPECT_EQ(written.at(1).toObject().value(QLatin1String("path")).toString(), at("Metals"));
  EXPECT_EQ(written.at(2).toObject().value(QLatin1String("path")).toString(), at("Wood"));
  std::vector<QString> before;
  for (const auto& entry : records)
    before.push_back(entry.first);
  model.updateGalleryInfo();
  std::vector<QString> after;
  for (const auto& entry : model.categoryRecords())
    after.push_back(entry.first);
  EXPECT_EQ(after, before) << "the written file reads back to the same records";
  // Each field is written out, also those the element read had left out: the last Metals element
  // had two keys and comes back with eight.
  EXPECT_EQ(written.at(1).toObject().keys().size(), 8);
  EXPECT_TRUE(kvn::testing::readFile(at("galleryInfo.json")).contains("\n    {")) << "indented";
}

// A category's picture from the gallery file is read within the bound: one
// whose header claims more, or that holds a picture far larger than itself
// (an SVG's inline PNG, an icon's PNG entry), is no picture, and nothing of it
// is decoded (a decoder reached by it says that it cannot be made).
TEST_F(GalleryCategoriesTest, ACategoryPictureBeyondTheBoundIsNotDecoded)
{
  const QByteArray held = kvnPngClaiming(30000, 30000);
  QImage small(8, 4, QImage::Format_RGB32);
  small.fill(Qt::red);
  ASSERT_TRUE(small.save(at("small.png")));
  // The first two wrap the claimed picture in another format, so a check of the outer file alone
  // would let them pass. The last is the counterpart, a real 8 by 4 picture that must show; its
  // empty bytes mean that the file was already saved above.
  const struct { const char* folder; const char* picture; QByteArray bytes; bool shown; } cases[] = {
    {"Svg", "inline.svg", kvnSvgLinking(kvnDataUri(held)), false},
    {"Icon", "icon.ico", kvnIconHolding(held), false},
    {"Huge", "huge.png", kvnPngClaiming(20000, 20000), false},
    {"Small", "small.png", QByteArray(), true},
  };
  QByteArray json = "[";
  for (const auto& c : cases)
  {
    QDir().mkpath(at(c.folder));
    if (!c.bytes.isEmpty())
      kvn::testing::writeFile(at(c.picture), c.bytes);
    // Comparing the address with the start of the array finds the first element, the one that
    // takes no comma before it.
    json += QByteArray(&c == cases ? "" : ",") + "{\"path\": \"" + c.folder + "\", \"image\": \"" +
            at(c.picture).toUtf8() + "\"}";
  }
  kvn::testing::writeFile(at("galleryInfo.json"), json + "]");
  std::unique_ptr<MaterialCategoriesModel> model;
  // The pictures are read while the model is constructed, so that has to happen inside the lambda
  // for a decoder's warning to be caught; the pointer lets the model outlive it.
  const QStringList warnings = kvn::testing::warningsOf([&] { model.reset(new MaterialCategoriesModel(m_root, nullptr)); });
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.folder);
    const auto found = model->categoryRecords().find(at(c.folder));
    // A refused picture costs only the picture: the category keeps its record.
    ASSERT_NE(found, model->categoryRecords().end());
    EXPECT_EQ(found->second->picture.isNull(), !c.shown);
  }
}

TEST_F(GalleryCategoriesTest, ABrokenFileEmptiesTheRecordsAndAMissingOneKeepsThem)
{
  // No folder named Wood exists, so a record does not depend on its folder being there.
  kvn::testing::writeFile(at("galleryInfo.json"), R"([{"path": "Wood"}])");
  MaterialCategoriesModel model(m_root, nullptr);
  ASSERT_EQ(model.categoryRecords().size(), 1u);
  QFile::remove(at("galleryInfo.json"));
  model.updateGalleryInfo();
  EXPECT_EQ(model.categoryRecords().size(), 1u);
  kvn::testing::writeFile(at("galleryInfo.json"), "[{\"path\": ");
  model.updateGalleryInfo();
  EXPECT_TRUE(model.categoryRecords().empty());
  // The records are empty already, so this shows that a lone object is not taken for a list of
  // one.
  kvn::testing::writeFile(at("galleryInfo.json"), "{\"path\": \"Wood\"}");
  model.updateGalleryInfo();
  EXPECT_TRUE(model.categoryRecords().empty()) << "a top level that is no array";
}

TEST_F(GalleryCategoriesTest, TheLanguageVariantIsReadAndWrittenAndThePlainFileLeftAlone)
{
  // The name is built from the language in use, so the test holds whichever one the settings
  // report.
  const QString variant =
    at("galleryInfo_") + kvnFindService<IkvnAppSettings>()->currentLanguage() + QStringLiteral(".json");
  QDir().mkpath(at("Stone"));
  kvn::testing::writeFile(at("galleryInfo.json"), R"([{"path": "Stone", "displayName": "Plain"}])");
  kvn::testing::writeFile(variant, R"([{"path": "Stone", "displayName": "Variant"}])");
  MaterialCategoriesModel model(m_root, nullptr);
  EXPECT_EQ(model.galleryInfoFile(), variant);
  EXPECT_EQ(model.data(model.index(at("Stone")), Qt::DisplayRole).toString(), QStringLiteral("Variant"));
  EXPECT_TRUE(model.setData(model.index(at("Stone")), QStringLiteral("Grey"), Qt::ToolTipRole));
  model.saveGalleryInfo();
  EXPECT_TRUE(kvn::testing::readFile(variant).contains("Grey"));
  EXPECT_FALSE(kvn::testing::readFile(at("galleryInfo.json")).contains("Grey"));
}

TEST_F(GalleryCategoriesTest, RolesMakeRecordsOnDemandAndRenamesRefuseNamesLeavingTheFolder)
{
  QDir().mkpath(at("Bricks"));
  kvn::testing::writeFile(at("galleryInfo.json"), R"([{"path": "Locked", "displayName": "Locked"}])");
  MaterialCategoriesModel model(m_root, nullptr);
  // The same permission has two defaults: left out in the file it reads as false, while a record
  // made on demand, as for Bricks below, starts with true.
  EXPECT_FALSE(model.categoryInfo(at("Locked"))->canRemove) << "from the file";
  const QModelIndex bricks = model.index(at("Bricks"));
  EXPECT_TRUE(model.setData(bricks, QStringLiteral("Red bricks"), Qt::ToolTipRole));
  Tavisto::CategoryInfo* record = model.categoryInfo(at("Bricks"));
  EXPECT_TRUE(record->canRemove) << "made by the program";
  EXPECT_EQ(record->displayName, QStringLiteral("Bricks"));
  EXPECT_EQ(model.data(bricks, Qt::ToolTipRole).toString(), QStringLiteral("Red bricks"));
  // Nothing called saveGalleryInfo here; setting the description was enough to write the file.
  EXPECT_TRUE(kvn::testing::readFile(at("galleryInfo.json")).contains(at("Bricks").toUtf8())) << "the new record is written";

  // An empty name, both kinds of separator, the parent folder and control characters, a leading
  // null among them. Each must be refused with the folder still in place.
  for (const QString& name : {QString(), QStringLiteral("../Escaped"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                              QStringLiteral(".."), QStringLiteral("tab\there"), QString(QChar(0)) + "x"})
  {
    EXPECT_FALSE(model.setData(bricks, name, Qt::EditRole)) << qPrintable(name);
    EXPECT_TRUE(QFileInfo(at("Bricks")).isDir()) << qPrintable(name);
  }
  // Where "../Escaped" would have landed, one level above the root.
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("library/Escaped"))));
  model.renameEntryFromDisplayName(at("Bricks"), QStringLiteral("../../Out"));
  EXPECT_TRUE(QFileInfo(at("Bricks")).isDir()) << "the slot refuses the same names";

  // An accepted name renames the folder on disk and carries the record along: the old key goes and
  // the new one has the new display name.
  EXPECT_TRUE(model.setData(bricks, QStringLiteral("Clay"), Qt::EditRole));
  EXPECT_TRUE(QFileInfo(at("Clay")).isDir());
  EXPECT_EQ(model.categoryRecords().count(at("Bricks")), 0u);
  EXPECT_EQ(model.categoryInfo(at("Clay"))->displayName, QStringLiteral("Clay"));
}

TEST_F(GalleryCategoriesTest, DropsAskOnceCopyOrMoveAndNeverLeaveTheDestination)
{
  QDir().mkpath(at("Target"));
  QDir().mkpath(at("Source"));
  const QString outside = m_dir.filePath(QStringLiteral("elsewhere"));
  // Each file holds its own name, so the content found in the target later tells which copy won.
  for (const char* name : {"Oak", "Ash", "Elm"})
    kvn::testing::writeFile(at("Source/") + QLatin1String(name) + QStringLiteral(".jsinfo"), name);
  kvn::testing::writeFile(outside + QStringLiteral("/Pine.jsinfo"), "Pine");
  kvn::testing::writeFile(at("Target/Oak.jsinfo"), "old oak");
  MaterialCategoriesModel model(m_root, nullptr);
  const QModelIndex target = model.index(at("Target"));
  const QStringList three = {at("Source/Oak.jsinfo"), at("Source/Ash.jsinfo"), at("Source/Elm.jsinfo")};

  EXPECT_TRUE(model.canDropMimeData(payload(three), Qt::CopyAction, -1, 0, target));
  // Only column 0 takes drops; the same payload on column 1 is refused.
  EXPECT_FALSE(model.canDropMimeData(payload(three), Qt::CopyAction, -1, 1, target));
  m_overwrite = false;
  EXPECT_TRUE(model.dropMimeData(payload(three), Qt::CopyAction, -1, 0, target));
  // Refusing the overwrite spares Oak alone. Ash is still copied and the drop still counts as
  // done.
  EXPECT_EQ(m_questions, 1);
  EXPECT_EQ(kvn::testing::readFile(at("Target/Oak.jsinfo")), QByteArray("old oak"));
  EXPECT_EQ(kvn::testing::readFile(at("Target/Ash.jsinfo")), QByteArray("Ash"));
  m_overwrite = true;
  EXPECT_EQ(model.copyFiles(three, at("Target"), false), 3);
  // Oak and Ash both exist in the target by now, yet the count goes only from 1 to 2: one question
  // covers the whole batch.
  EXPECT_EQ(m_questions, 2);
  EXPECT_EQ(kvn::testing::readFile(at("Target/Oak.jsinfo")), QByteArray("Oak"));

  // A move deletes the sources of the library, not one from elsewhere.
  QDir().mkpath(at("Moved"));
  EXPECT_TRUE(model.dropMimeData(payload({at("Source/Elm.jsinfo"), outside + QStringLiteral("/Pine.jsinfo")}),
                                 Qt::MoveAction, -1, 0, model.index(at("Moved"))));
  EXPECT_FALSE(QFileInfo::exists(at("Source/Elm.jsinfo")));
  EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/Pine.jsinfo")));
  // Pine still arrives; for a source outside the library the move comes down to a copy.
  EXPECT_TRUE(QFileInfo::exists(at("Moved/Pine.jsinfo")));

  // Forged payloads: folders, links and the destination itself are not copied.
  QFile::link(outside + QStringLiteral("/Pine.jsinfo"), at("Source/Link.jsinfo"));
  // The third and fourth entries name a file already in the destination, once by a detour. As this
  // is a move with overwriting allowed, taking them for ordinary sources could delete the only
  // copy.
  const int copied = model.copyFiles({outside, at("Source/Link.jsinfo"), at("Target/Ash.jsinfo"),
                                      at("Target/../Target/Ash.jsinfo"), QStringLiteral("/nonexistent/x")},
                                     at("Target"), true);
  EXPECT_EQ(copied, 0);
  EXPECT_TRUE(QFileInfo::exists(at("Target/Ash.jsinfo")));
  EXPECT_FALSE(QFileInfo::exists(at("Target/Link.jsinfo")));
  EXPECT_EQ(model.copyFiles({at("Source/Ash.jsinfo")}, outside, false), 0) << "a destination outside the library";
  EXPECT_FALSE(model.dropMimeData(payload({at("Source/Ash.jsinfo")}), Qt::LinkAction, -1, 0, target));
  EXPECT_TRUE(model.dropMimeData(payload({}), Qt::IgnoreAction, -1, 0, target));
}

TEST_F(GalleryCategoriesTest, RemovalTakesNestedTreesAndLinksAsLinksButNotLayers)
{
  const QString outside = m_dir.filePath(QStringLiteral("keep"));
  kvn::testing::writeFile(outside + QStringLiteral("/precious.jsinfo"), "keep me");
  kvn::testing::writeFile(at("Old/Deep/Deeper/a.jsinfo"), "a");
  kvn::testing::writeFile(at("Old/b.jpg"), "b");
  QFile::link(outside, at("Old/Deep/link"));
  QFile::link(outside + QStringLiteral("/precious.jsinfo"), at("Old/file-link.jsinfo"));
  MaterialCategoriesModel model(m_root, nullptr);
  EXPECT_TRUE(model.hasChildren(model.index(at("Old"))));
  // Deeper holds just a.jsinfo, whereas Old counts because it holds the folder Deep.
  EXPECT_FALSE(model.hasChildren(model.index(at("Old/Deep/Deeper")))) << "files do not count";
  model.removeCategory(model.index(at("Old")));
  EXPECT_FALSE(QFileInfo::exists(at("Old")));
  // Following either link during the removal would have reached this file.
  EXPECT_EQ(kvn::testing::readFile(outside + QStringLiteral("/precious.jsinfo")), QByteArray("keep me"));
  model.removeCategory(model.index(at("Layers")));
  // The removal returns nothing, so a refusal shows only in the folder still being there. The root
  // below is kept the same way.
  EXPECT_TRUE(QFileInfo(at("Layers")).isDir());
  model.removeCategory(model.index(m_root));
  EXPECT_TRUE(QFileInfo(m_root).isDir());
  model.removeCategory(model.index(outside));
  EXPECT_TRUE(QFileInfo(outside).isDir()) << "outside the library";
}

TEST(GalleryPayload, WrittenAndReadBackAndCutAtTheFirstBrokenString)
{
  const QStringList strings = {QStringLiteral("a.jsinfo"), QString(), QStringLiteral("\u00e9t\u00e9")};
  // The empty string in the middle must survive, so it cannot serve as an end mark, and the
  // accented one checks text beyond ASCII.
  EXPECT_EQ(kvnGalleryInfo::readPayload(kvnGalleryInfo::writePayload(strings)), strings);
  QByteArray broken = kvnGalleryInfo::writePayload({QStringLiteral("first")});
  // The length is given because the bytes start with a zero, at which a plain C string would end
  // and add nothing.
  broken.append("\x00\x00\x10\x00", 4);
  EXPECT_EQ(kvnGalleryInfo::readPayload(broken), QStringList({QStringLiteral("first")}));
  EXPECT_TRUE(kvnGalleryInfo::readPayload(QByteArray()).isEmpty());
}
} // namespace
