// Information keys of ".jsinfo" files under two locales, and the library
// lookup: its three searches, the fall-back, paths that leave the library,
// and the index against a plain walk after files come and go.
#include "kvnMaterialFiles.h"
#include "kvnMaterialTestFiles.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

TEST(kvnMaterialFilesTest, InformationKeysUnderTwoLocalesWithTheFallback)
{
  // The folder and its contents go when the object leaves scope, so the tests need no clean-up for
  // files inside it.
  QTemporaryDir dir;
  const QString stem = dir.filePath(QStringLiteral("Oak"));
  kvnWriteMaterialFile(stem + QStringLiteral(".jsinfo"),
                       R"({"DisplayName": "Oak", "DisplayName_de_DE": "Eiche", "DisplayName_en_GB": "Oak tree",
                          "Description": "plain"})");
  using namespace kvnMaterialFiles;
  // A key is tried with the asked locale, then with en_GB, then plain. For de_DE that finds
  // "Eiche" at once; for fr_FR it finds "Oak tree" ahead of the plain "Oak"; "Description" has no
  // locale variants and reads "plain".
  EXPECT_EQ(getMaterialInfo(stem, QStringLiteral("DisplayName"), QStringLiteral("de_DE")).toString(), "Eiche");
  EXPECT_EQ(getMaterialInfo(stem + QStringLiteral(".jsinfo"), QStringLiteral("DisplayName"), QStringLiteral("fr_FR"))
              .toString(),
            "Oak tree");
  EXPECT_EQ(getMaterialInfo(stem, QStringLiteral("Description"), QStringLiteral("de_DE")).toString(), "plain");
  EXPECT_FALSE(getMaterialInfo(stem, QStringLiteral("Missing"), QStringLiteral("de_DE")).isValid());
  // A missing file reads like a missing key: an invalid value.
  EXPECT_FALSE(getMaterialInfo(dir.filePath(QStringLiteral("none")), QStringLiteral("DisplayName")).isValid());

  // Writing with a locale adds the key "Description_de_DE" and leaves the plain one alone, which
  // is why fr_FR still reads "plain" below.
  setMaterialInfo(stem, QStringLiteral("Description"), QStringLiteral("schlicht"), QStringLiteral("de_DE"));
  EXPECT_EQ(getMaterialInfo(stem, QStringLiteral("Description"), QStringLiteral("de_DE")).toString(), "schlicht");
  EXPECT_EQ(getMaterialInfo(stem, QStringLiteral("Description"), QStringLiteral("fr_FR")).toString(), "plain");

  // The keys' file gets the ending appended even when the path has one.
  EXPECT_EQ(getMaterialInfoKeys(stem), (QStringList{"Description", "Description_de_DE", "DisplayName",
                                                    "DisplayName_de_DE", "DisplayName_en_GB"}));
  // The name looked for here is "Oak.jsinfo.jsinfo", which does not exist, so the list is empty.
  EXPECT_TRUE(getMaterialInfoKeys(stem + QStringLiteral(".jsinfo")).isEmpty());
}

TEST(kvnMaterialFilesTest, SetMaterialInfoNeverCreatesOrReplacesAFile)
{
  QTemporaryDir dir;
  const QString stem = dir.filePath(QStringLiteral("Missing"));
  kvnMaterialFiles::setMaterialInfo(stem, QStringLiteral("DisplayName"), QStringLiteral("x"));
  EXPECT_FALSE(QFileInfo::exists(stem + QStringLiteral(".jsinfo")));
  // Nor replaces a file it cannot read as an object.
  for (const char* text : {"{\"DisplayName\": ", "[1, 2]"})
  {
    // Two kinds of unusable content: JSON that breaks off, and valid JSON whose top level is an
    // array. Each must come through byte for byte.
    const QString broken = kvnWriteMaterialFile(dir.filePath(QStringLiteral("Broken.jsinfo")), text);
    kvnMaterialFiles::setMaterialInfo(broken, QStringLiteral("DisplayName"), QStringLiteral("x"));
    EXPECT_EQ(kvnReadMaterialFile(broken), QByteArray(text));
  }
}

TEST(kvnMaterialFilesTest, TrimmedNames)
{
  // Digits, '-' and '_' are cut from both ends until another character stands there. "12-Brick-3_"
  // loses "12-" and "-3_"; "Brick 2a" ends in a letter and so keeps its 2; a name made of such
  // characters alone becomes empty.
  const std::pair<const char*, const char*> cases[] = {
    {"Brick_01", "Brick"}, {"12-Brick-3_", "Brick"}, {"Brick 2a", "Brick 2a"}, {"_-12", ""}, {"Oak", "Oak"}};
  for (const auto& c : cases)
    EXPECT_EQ(kvnMaterialFiles::trimmedMaterialName(QString::fromUtf8(c.first)), QString::fromUtf8(c.second))
      << c.first;
}

namespace
{
class kvnLibraryLookupTest : public ::testing::Test
{
protected:
  // Each file serves a case: the upper-case ending must be found, the picture must not, "Red Brick
  // wall" has its words in the middle, and Objects holds an Oak outside Materials to tell a
  // sub-folder search from one of the whole library.
  void SetUp() override
  {
    m_root = m_dir.path();
    for (const char* file : {"Materials/Wood/Oak.jsinfo", "Materials/Wood/oak_light.JSINFO", "Materials/Wood/Oak.jpg",
                             "Materials/Stone/Brick.jsinfo", "Materials/Stone/Red Brick wall.jsinfo",
                             "Objects/Oak.jsinfo"})
      kvnWriteMaterialFile(m_root + QLatin1Char('/') + QLatin1String(file), "{}");
  }
  // The lookup of the walk, done again on every call.
  QStringList walk(const QString& folder, const QString& pattern) const
  {
    // This is the reference for the index. QDirIterator matches name filters without regard to
    // case unless told otherwise, so "oak*.jsinfo" also takes Oak.jsinfo and oak_light.JSINFO. The
    // lists are compared unsorted, so the index has to return the walk's order as well.
    QStringList hits;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      hits.append(it.next());
    return hits;
  }
  // Cuts off the temporary root, so that expected paths can be written as constants.
  QStringList rel(const QStringList& paths) const
  {
    QStringList out;
    for (const QString& path : paths)
      out.append(QDir(m_root).relativeFilePath(path));
    return out;
  }
  QTemporaryDir m_dir;
  QString m_root;
  // One index serves all lookups of a test, so whatever it remembers between calls is tested too;
  // googletest builds a new fixture for every test.
  kvnMaterialLibraryIndex m_index;
};
} // namespace

TEST_F(kvnLibraryLookupTest, SearchesInTurnWithTheFallBackToTheRoot)
{
  const QString materials = m_root + QStringLiteral("/Materials");
  // First search: names that begin with the text.
  EXPECT_EQ(m_index.findGalleryMaterial(m_root, QStringLiteral("oak"), false, QStringLiteral("Materials"), false),
            walk(materials, QStringLiteral("oak*.jsinfo")));
  // Second search: nothing begins with "Brick_02", so the trimmed "Brick" is tried, still as a
  // beginning. "Red Brick wall" is therefore not among the hits.
  EXPECT_EQ(rel(m_index.findGalleryMaterial(m_root, QStringLiteral("Brick_02"), false, QStringLiteral("Materials"),
                                            false)),
            QStringList{"Materials/Stone/Brick.jsinfo"});
  // "2-Wall" trims to "Wall", which begins no name. The third search, for the text anywhere in a
  // name, needs the flag that the next call sets.
  EXPECT_TRUE(
    m_index.findGalleryMaterial(m_root, QStringLiteral("2-Wall"), false, QStringLiteral("Materials"), false).isEmpty());
  EXPECT_EQ(
    rel(m_index.findGalleryMaterial(m_root, QStringLiteral("2-Wall"), true, QStringLiteral("Materials"), false)),
    QStringList{"Materials/Stone/Red Brick wall.jsinfo"});
  // Nothing in the sub-folder: the whole library.
  EXPECT_TRUE(m_index.findGalleryMaterial(m_root, QStringLiteral("Oak"), false, QStringLiteral("Materials/Stone"),
                                          false)
                .isEmpty());
  // The last argument turns on the fall-back, which reaches the two oaks in Materials/Wood and the
  // one in Objects.
  const QStringList all =
    m_index.findGalleryMaterial(m_root, QStringLiteral("Oak"), false, QStringLiteral("Materials/Stone"), true);
  EXPECT_EQ(all, walk(m_root, QStringLiteral("Oak*.jsinfo")));
  EXPECT_EQ(all.size(), 3);
  // A name with wildcards of its own keeps the name filter's meaning.
  EXPECT_EQ(m_index.findGalleryMaterial(m_root, QStringLiteral("O?k"), false, QString(), false),
            walk(m_root, QStringLiteral("O?k*.jsinfo")));
  // The ending is not part of the name's match.
  EXPECT_TRUE(m_index.findGalleryMaterial(m_root, QStringLiteral("Oak.jsinfo"), false, QString(), false).isEmpty());
}

TEST_F(kvnLibraryLookupTest, PathsThatLeaveTheLibraryFindNothing)
{
  // The file really exists beside the library, so a lookup that climbed out would find it and fail
  // the test.
  kvnWriteMaterialFile(m_dir.filePath(QStringLiteral("../outside.jsinfo")), "{}");
  // The folders climb directly, climb after first stepping in, start at the file system's root, or
  // start with a backslash.
  for (const char* folder : {"..", "Materials/../..", "/etc", "\\x"})
    EXPECT_TRUE(m_index.findGalleryMaterial(m_root, QStringLiteral("outside"), true, QLatin1String(folder), false)
                  .isEmpty())
      << folder;
  // A name must not carry a path either, even with the search anywhere in the name turned on.
  EXPECT_TRUE(m_index.findGalleryMaterial(m_root, QStringLiteral("../Oak"), true, QString(), false).isEmpty());
  // This file lies outside the temporary folder, which would not take it along. The EXPECT checks
  // above do not end the test, so this line is reached even after a failure.
  QFile::remove(m_dir.filePath(QStringLiteral("../outside.jsinfo")));
}

// The index sees files added and removed by the next lookup.
TEST_F(kvnLibraryLookupTest, TheIndexFollowsTheLibrary)
{
  // The same question goes to the same index each time, so an answer kept from an earlier call
  // would show up as a wrong count.
  auto oak = [this]() { return m_index.findGalleryMaterial(m_root, QStringLiteral("Oak"), false, QString(), false); };
  EXPECT_EQ(oak().size(), 3);
  // The file sits two new folders deep, so looking again into the folders already known would not
  // be enough.
  kvnWriteMaterialFile(m_root + QStringLiteral("/Materials/New/Deep/Oak dark.jsinfo"), "{}");
  EXPECT_EQ(oak(), walk(m_root, QStringLiteral("Oak*.jsinfo")));
  EXPECT_EQ(oak().size(), 4);
  QFile::remove(m_root + QStringLiteral("/Materials/Wood/Oak.jsinfo"));
  EXPECT_EQ(oak(), walk(m_root, QStringLiteral("Oak*.jsinfo")));
  EXPECT_EQ(oak().size(), 3);
}

TEST(kvnMaterialFilesTest, TextureNamesMadeUniqueCarryOneTag)
{
  QTemporaryDir dir;
  QString old = kvnWriteMaterialFile(dir.filePath(QStringLiteral("old.png")), "old");
  QString texture = kvnWriteMaterialFile(dir.filePath(QStringLiteral("wood_RevUnq_12.png")), "wood");
  // Both arguments are in and out: the old file is deleted, the texture is renamed, and its new
  // path comes back in the variable. A tag already in the name is replaced, so
  // "wood_RevUnq_12.png" gets another number and not a second tag.
  kvnMaterialFiles::makeTextureNameUnique(old, texture);
  EXPECT_FALSE(QFileInfo::exists(old));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("wood_RevUnq_12.png"))));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("/wood_RevUnq_[0-9]+\\.png$")).match(texture).hasMatch()) << texture.toStdString();
  EXPECT_NE(texture, dir.filePath(QStringLiteral("wood_RevUnq_12.png")));
  EXPECT_EQ(kvnReadMaterialFile(texture), QByteArray("wood"));
  QString none;
  const QString kept = texture;
  // With an empty old path there is nothing to delete; the texture must survive and still carry a
  // single tag.
  kvnMaterialFiles::makeTextureNameUnique(none, texture);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(texture));
  EXPECT_EQ(texture.count(QStringLiteral("_RevUnq_")), 1);
}
