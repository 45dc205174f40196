// Exporting a material into a folder: its names, unique names, and the
// texture copies inside and outside the content library.
#include "kvnMaterialFiles.h"
#include "kvnMaterialProjectTest.h"

#include <QJsonArray>

namespace
{
class kvnMaterialExportTest : public kvnMaterialProjectTest
{
protected:
  // Each call writes the source file again with the bytes "wood" and hands out a record of its
  // own, so several exports in one test start from equal materials.
  kvnOdAdvancedMaterialWrapper oak()
  {
    const QString texture = kvnWriteMaterialFile(m_dir.filePath(QStringLiteral("source/wood.png")), "wood");
    kvnOdAdvancedMaterialWrapper record(texture, kvnOdAdvancedMaterialWrapper::TextureFile());
    record.setDisplayName(QStringLiteral("Oak"));
    return record;
  }
  // Follows surface[0].diffuseColor.stringValue. Qt's JSON classes answer a missing step with an
  // undefined value, so an absent or broken file gives an empty name and a failed comparison
  // instead of a crash.
  static QString diffuseName(const QString& file)
  {
    const QJsonObject record = QJsonDocument::fromJson(kvnReadMaterialFile(file)).object();
    return record.value(QLatin1String("surface")).toArray().at(0).toObject().value(QLatin1String("diffuseColor"))
      .toObject().value(QLatin1String("stringValue")).toString();
  }
};
} // namespace

TEST_F(kvnMaterialExportTest, NamesAndTexturesOutsideTheLibrary)
{
  const QString folder = m_dir.filePath(QStringLiteral("export/new"));
  kvnOdAdvancedMaterialWrapper record = oak();
  ASSERT_TRUE(kvnMaterialFiles::exportMaterial(record, folder, QString()));
  EXPECT_EQ(diffuseName(folder + QStringLiteral("/Oak.jsInfo")), QStringLiteral("wood.png"));
  EXPECT_EQ(kvnReadMaterialFile(folder + QStringLiteral("/wood.png")), QByteArray("wood"));
  // The same display name again: Oak.jsInfo is taken by the first export, so the second one lands
  // in Oak_1.jsInfo.
  kvnOdAdvancedMaterialWrapper again = oak();
  ASSERT_TRUE(kvnMaterialFiles::exportMaterial(again, folder, QString()));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Oak_1.jsInfo")));
  kvnOdAdvancedMaterialWrapper named = oak();
  // In a display name, characters unfit for a file name become underscores one by one: "a/b:c"
  // gives "a_b_c".
  named.setDisplayName(QStringLiteral("a/b:c"));
  ASSERT_TRUE(kvnMaterialFiles::exportMaterial(named, folder, QString()));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a_b_c.jsInfo")));
  kvnOdAdvancedMaterialWrapper given = oak();
  // A given file name is treated differently from a display name: the part before the slash is
  // dropped, and an ending already there is kept in its own spelling, so the result is "b.jsinfo"
  // and not "b.jsinfo.jsInfo".
  ASSERT_TRUE(kvnMaterialFiles::exportMaterial(given, folder, QStringLiteral("a/b.jsinfo")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/b.jsinfo")));
}

TEST_F(kvnMaterialExportTest, TexturesInsideTheLibraryGoToItsUserTextures)
{
  const QString folder = m_library + QStringLiteral("/Materials/Mine");
  kvnOdAdvancedMaterialWrapper record = oak();
  ASSERT_TRUE(kvnMaterialFiles::exportMaterial(record, folder, QStringLiteral("Oak")));
  // The stored name is relative to the library's Textures folder, not to the material's own folder
  // as in the test above.
  EXPECT_EQ(diffuseName(folder + QStringLiteral("/Oak.jsInfo")), QStringLiteral("UserTextures/wood.png"));
  EXPECT_EQ(kvnReadMaterialFile(m_library + QStringLiteral("/Textures/UserTextures/wood.png")), QByteArray("wood"));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/wood.png")));
}

// Neither the material file nor a texture of another material already in the
// folder is written over or taken for this material's own.
TEST_F(kvnMaterialExportTest, AnExportReplacesNoFileOfItsFolder)
{
  const QString folder = m_dir.filePath(QStringLiteral("export/shared"));
  // Both names the export would like to use are occupied beforehand, with contents that differ
  // from its own.
  kvnWriteMaterialFile(folder + QStringLiteral("/b.jsinfo"), "another material");
  kvnWriteMaterialFile(folder + QStringLiteral("/wood.png"), "another wood");
  kvnOdAdvancedMaterialWrapper record = oak();
  ASSERT_TRUE(kvnMaterialFiles::exportMaterial(record, folder, QStringLiteral("a/b.jsinfo")));
  EXPECT_EQ(kvnReadMaterialFile(folder + QStringLiteral("/b.jsinfo")), QByteArray("another material"));
  EXPECT_EQ(kvnReadMaterialFile(folder + QStringLiteral("/wood.png")), QByteArray("another wood"));
  // The number goes before the ending: "b.jsinfo" becomes "b_1.jsinfo".
  const QString texture = diffuseName(folder + QStringLiteral("/b_1.jsinfo"));
  // The test leaves the replacement name open. It takes the name from the material and follows it
  // to the file, which also proves that the two agree.
  EXPECT_NE(texture, QStringLiteral("wood.png"));
  EXPECT_EQ(kvnReadMaterialFile(folder + QLatin1Char('/') + texture), QByteArray("wood"));

  // A texture of the name and the same content is the copy already.
  kvnWriteMaterialFile(folder + QStringLiteral("/wood.png"), "wood");
  kvnOdAdvancedMaterialWrapper again = oak();
  ASSERT_TRUE(kvnMaterialFiles::exportMaterial(again, folder, QStringLiteral("c")));
  EXPECT_EQ(diffuseName(folder + QStringLiteral("/c.jsInfo")), QStringLiteral("wood.png"));
}
