// Texture names of material records found on disk: a project, a drawing
// folder and a content library laid out in a temporary folder; the copies
// into the project and the standard maps of the drawing material.
#include "kvnMaterialProjectTest.h"
#include "kvnTgaTestFiles.h"

#include "kvnFakeProjectManager.h"
#include "kvnTestApplication.h"
#include "OdDbServicesTestUtils.h"

#include "OdDbDictionary.h"
#include "OdGeMatrix3d.h"
#include "OdGeScale3d.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace
{
// Runs the wrapper's path functions against real files and compares the returned paths, the names
// stored in the records, and the content and permissions of the copies. The tables hold one row
// for each place or outcome, with a text that names the row when it fails. Rows and later checks
// of a test share the same folders, so files copied by earlier steps are part of what later ones
// expect. Moving a step can therefore change its result.
const QFileDevice::Permissions k0644 =
  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Adds only a file writer; the folders, the database and the services come from the base fixture.
class TexturePathsTest : public kvnMaterialProjectTest
{
protected:
  // The result serves as the expected path in the tests. The default content is no real picture,
  // which is enough where only the place of a file counts.
  static QString put(const QString& path, const QByteArray& bytes = "image")
  {
    return kvnWriteMaterialFile(path, bytes);
  }
};
} // namespace

// Goes through the branches of texturesFolder(): a drawing material and a file below the project's
// Materials/guidD share one folder, while a library file and a wrapper with neither file nor
// database fall back on the library.
TEST_F(TexturePathsTest, TheTexturesFolderFollowsWhereTheMaterialLives)
{
  EXPECT_EQ(drawingMaterial().texturesFolder(), m_textures);
  const QString inProject = put(m_root + QStringLiteral("/Materials/guidD/Oak.jsinfo"), "{}");
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(inProject).texturesFolder(), m_textures);
  const QString library = put(m_library + QStringLiteral("/Materials/Wood/Oak.jsinfo"), "{}");
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(library).texturesFolder(), m_library + QStringLiteral("/Textures"));
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper().texturesFolder(), m_library + QStringLiteral("/Textures"));
}

// The table fixes the order of the candidates while all services are present; the steps after it
// switch remote mode and the project service and ask again for the same files.
TEST_F(TexturePathsTest, NamesResolveInTheOrderOfTheirCandidates)
{
  // A drawing without a file name has no folder, and the "beside the drawing" row would then fail
  // for a reason other than the order.
  ASSERT_FALSE(m_db->getFilename().isEmpty());
  // stone.png lies in both places, so the answer shows which one is asked first.
  const QString beside = put(m_site + QStringLiteral("/stone.png"));
  put(m_textures + QStringLiteral("/stone.png"));
  const QString grass = put(m_textures + QStringLiteral("/grass.png"));
  // Lies flat in the project but is asked for as "sub/leaf.png", so only the bare file name can
  // find it.
  const QString leaf = put(m_textures + QStringLiteral("/leaf.png"));
  const QString bark = put(m_library + QStringLiteral("/Textures/bark.png"));
  // One folder below Textures, where only the recursive search reaches it.
  const QString deep = put(m_library + QStringLiteral("/Textures/trees/deep.png"));
  const QString elsewhere = put(m_dir.filePath(QStringLiteral("elsewhere/grass.png")));
  const QString rock = put(m_root + QStringLiteral("/Textures/guidD/rock.png"));
  // The underscore matters: a project file without one skips the search of the Textures folder
  // that mirrors its Materials folder, and rock.png would not be found.
  const QString projectFile = put(m_root + QStringLiteral("/Materials/guidD/x_Oak.jsinfo"), "{}");
  const QString libraryFile = put(m_library + QStringLiteral("/Materials/Wood/Oak.jsinfo"), "{}");
  const kvnOdAdvancedMaterialWrapper drawing = drawingMaterial();
  const kvnOdAdvancedMaterialWrapper library(libraryFile);
  const kvnOdAdvancedMaterialWrapper project(projectFile);
  struct Case
  {
    const char* what;
    const kvnOdAdvancedMaterialWrapper* record;
    QString name, expected;
  } cases[] = {
    {"an empty name", &drawing, QString(), QString()},
    {"an existing path wins over the project", &drawing, elsewhere, elsewhere},
    {"Textures/ against the library", &library, QStringLiteral("Textures/bark.png"), bark},
    {"/Textures/ against the library", &library, QStringLiteral("/Textures/bark.png"), bark},
    {"a library material in its Textures", &library, QStringLiteral("bark.png"), bark},
    {"beside the drawing before the project", &drawing, QStringLiteral("stone.png"), beside},
    {"in the project's Textures", &drawing, QStringLiteral("grass.png"), grass},
    {"by its file name in the project", &drawing, QStringLiteral("sub/leaf.png"), leaf},
    {"the library after every local place", &drawing, QStringLiteral("bark.png"), bark},
    {"a project file beside its Textures", &project, QStringLiteral("rock.png"), rock},
    {"nowhere", &drawing, QStringLiteral("none.png"), QStringLiteral("none.png")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.record->resolveTexturePath(c.name), c.expected) << c.what;
  // A library material never copies anything.
  EXPECT_FALSE(QFileInfo::exists(m_library + QStringLiteral("/Textures/deep.png")));
  // The returned path does not exist: the recursive search needs a database material, so a library
  // material gets the plain guess back.
  EXPECT_EQ(library.resolveTexturePath(QStringLiteral("deep.png")), m_library + QStringLiteral("/Textures/deep.png"));

  // Deep in the library: found in project mode and copied into the project; not in remote mode.
  app()->remoteMode = true;
  // Must come before the call in project mode, which leaves a copy that would be found even in
  // remote mode.
  EXPECT_EQ(drawing.resolveTexturePath(QStringLiteral("deep.png")), QStringLiteral("deep.png"));
  EXPECT_FALSE(QFileInfo::exists(m_textures + QStringLiteral("/deep.png")));
  app()->remoteMode = false;
  // The first call answers with the library file and copies it on the way; the same call after the
  // permission check answers with the copy.
  EXPECT_EQ(drawing.resolveTexturePath(QStringLiteral("deep.png")), deep);
  // Qt also reports the current user's rights, in the bits 0x0700. The mask 0x7077 leaves them out
  // and compares owner, group and others.
  EXPECT_EQ(QFileInfo(m_textures + QStringLiteral("/deep.png")).permissions() & 0x7077, k0644 & 0x7077);
  EXPECT_EQ(drawing.resolveTexturePath(QStringLiteral("deep.png")), m_textures + QStringLiteral("/deep.png"));
  // Without a project service the project is not looked at.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
  // grass.png lies neither beside the drawing nor in the library, so with the project left out the
  // name comes back as given.
  EXPECT_EQ(drawing.resolveTexturePath(QStringLiteral("grass.png")), QStringLiteral("grass.png"));

  // Needed again, because relative paths are taken from the project's textures folder.
  app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
  EXPECT_TRUE(drawing.relativeTexturePath(QString()).isEmpty());
  EXPECT_EQ(drawing.relativeTexturePath(QStringLiteral("grass.png")), QStringLiteral("grass.png"));
  // stone.png resolves beside the drawing, outside the textures folder, so its relative path has
  // to climb.
  EXPECT_EQ(drawing.relativeTexturePath(QStringLiteral("stone.png")),
            QDir(m_textures).relativeFilePath(beside));
  EXPECT_TRUE(drawing.relativeTexturePath(QStringLiteral("stone.png")).startsWith(QLatin1String("../")));
}

// Pine.jpg is missing at first and written later, so the same material shows both answers; the
// order of these two checks matters.
TEST_F(TexturePathsTest, ThumbnailsLieBesideTheFileOrInTheProjectMaterials)
{
  const QString file = put(m_library + QStringLiteral("/Materials/Oak.jsinfo"), "{}");
  const QString jpg = m_library + QStringLiteral("/Materials/Oak.jpg");
  // No Oak.jpg was written: outside the project the path beside the file is given whether or not
  // the image exists.
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(file).thumbnailPath(), jpg) << "not a project material";
  const QString inProject = put(m_root + QStringLiteral("/Materials/guidD/Pine.jsinfo"), "{}");
  // A wrapper made from a file has no database; the project manager is asked with a null one and
  // answers with the folder "current".
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(inProject).thumbnailPath(),
            m_root + QStringLiteral("/Materials/current/Pine.jpg"));
  put(m_root + QStringLiteral("/Materials/guidD/Pine.jpg"));
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(inProject).thumbnailPath(), m_root + QStringLiteral("/Materials/guidD/Pine.jpg"));
  const kvnOdAdvancedMaterialWrapper drawing = drawingMaterial();
  // Here the drawing's database selects the folder guidD, and the material's object reference is
  // the expected file name.
  EXPECT_EQ(drawing.thumbnailPath(),
            m_root + QStringLiteral("/Materials/guidD/") + kvnFindService<IkvnDrawingIdentity>()->objectReference(m_material) + QStringLiteral(".jpg"));
}

// Each row's source lies in one place only, so a finished copy proves that this place was
// searched.
TEST_F(TexturePathsTest, CopiesMakeTexturesPartOfTheProject)
{
  const kvnOdAdvancedMaterialWrapper drawing = drawingMaterial();
  const QString source = m_dir.filePath(QStringLiteral("source"));
  const QString absolute = put(m_dir.filePath(QStringLiteral("elsewhere/a.png")));
  // An executable source shows that the copy gets its own permissions instead of taking these
  // over.
  QFile::setPermissions(absolute, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  put(source + QStringLiteral("/maps/b.png"));
  put(m_site + QStringLiteral("/c.png"));
  put(m_library + QStringLiteral("/Textures/d.png"));
  put(m_library + QStringLiteral("/Textures/e.png"));
  struct Case
  {
    const char* what;
    QString name, newName;
    // The expected return value, not whether a copy is made: c.png and d.png are copied too, but
    // their stored names are already bare file names.
    bool renamed;
  } cases[] = {{"the name itself", absolute, QStringLiteral("a.png"), true},
               {"from the source folder", QStringLiteral("maps/b.png"), QStringLiteral("b.png"), true},
               {"from beside the drawing", QStringLiteral("c.png"), QStringLiteral("c.png"), false},
               {"from the library's Textures", QStringLiteral("d.png"), QStringLiteral("d.png"), false},
               {"from an old library path", QStringLiteral("../Materials/e.png"), QStringLiteral("e.png"), true}};
  for (const Case& c : cases)
  {
    QJsonObject value = textureChannelValue(c.name, QVector2D(1, 1), QVector2D(0, 0));
    EXPECT_EQ(drawing.copyTextureIntoProject(value, source), c.renamed) << c.what;
    EXPECT_EQ(kvnMaterialSurfaceLayer::stringValue(value), c.newName) << c.what;
    const QFileInfo copy(m_textures + QLatin1Char('/') + c.newName);
    EXPECT_TRUE(copy.isFile()) << c.what;
    EXPECT_EQ(copy.permissions() & 0x7077, k0644 & 0x7077) << c.what;
  }
  // A name already in place, a constant and a hostile name change nothing.
  QJsonObject inPlace = textureChannelValue(QStringLiteral("a.png"), QVector2D(1, 1), QVector2D(0, 0));
  // Relies on the first row of the table, which put a.png into the folder.
  EXPECT_FALSE(drawing.copyTextureIntoProject(inPlace, source));
  QJsonObject constant = vectorChannelValue(1, 1, 1, 1);
  EXPECT_FALSE(drawing.copyTextureIntoProject(constant, source));
  // The part after the slash is "..", which would name the parent folder instead of a file.
  QJsonObject upward = textureChannelValue(QStringLiteral("maps/.."), QVector2D(1, 1), QVector2D(0, 0));
  EXPECT_FALSE(drawing.copyTextureIntoProject(upward, source));
  // One file for each row of the table; the three calls after it added none.
  EXPECT_EQ(QDir(m_textures).entryList(QDir::Files).size(), 5);
}

// Two pictures of one name from two folders: the second one keeps its own
// picture under a free name; one of the same content is the copy already.
TEST_F(TexturePathsTest, APictureOfATakenNameAndOtherContentKeepsItsOwn)
{
  const kvnOdAdvancedMaterialWrapper drawing = drawingMaterial();
  const QString source = m_dir.filePath(QStringLiteral("source"));
  const QString first = put(m_dir.filePath(QStringLiteral("first/wood.png")), "first wood");
  struct Case
  {
    const char* what;
    QString name;
    QByteArray bytes;
    // Whether the stored name must differ from "wood.png". The name itself is left open, since
    // only its being free matters.
    bool free;
  } cases[] = {{"the first", first, "first wood", false},
               {"another picture by its path", put(m_dir.filePath(QStringLiteral("second/wood.png")), "second wood"),
                "second wood", true},
               {"another from the source folder", put(source + QStringLiteral("/maps/wood.png"), "source wood"),
                "source wood", true},
               {"the same picture elsewhere", put(m_dir.filePath(QStringLiteral("third/wood.png")), "first wood"),
                "first wood", false}};
  for (const Case& c : cases)
  {
    // Cuts the source folder off, so the third row is asked for as "maps/wood.png" and found
    // through the source folder; the other rows keep their full paths.
    const QString name = QString(c.name).replace(source + QLatin1Char('/'), QString());
    QJsonObject value = textureChannelValue(name, QVector2D(1, 1), QVector2D(0, 0));
    // True in each row, even for the same picture, because the stored name loses its folder.
    EXPECT_TRUE(drawing.copyTextureIntoProject(value, source)) << c.what;
    const QString stored = kvnMaterialSurfaceLayer::stringValue(value);
    EXPECT_EQ(stored != QStringLiteral("wood.png"), c.free) << c.what << " " << stored.toStdString();
    EXPECT_EQ(kvnReadMaterialFile(m_textures + QLatin1Char('/') + stored), c.bytes) << c.what;
    // Stored again, the name stays.
    EXPECT_FALSE(drawing.copyTextureIntoProject(value, source)) << c.what;
  }
  // Checked after all rows: the later pictures have not replaced the first one.
  EXPECT_EQ(kvnReadMaterialFile(m_textures + QStringLiteral("/wood.png")), QByteArray("first wood"));
}

// Covers a file that converts, one that is read but gives no image, and one that cannot be read;
// the last two must stay in the project as they are.
TEST_F(TexturePathsTest, SixteenBitTgaTexturesAreConvertedAndOthersKept)
{
  const kvnOdAdvancedMaterialWrapper drawing = drawingMaterial();
  kvnTgaFile sixteen;
  sixteen.width = 2;
  sixteen.height = 2;
  sixteen.pixels = kvnTgaFile::pixels16({0x7c00, 0x03e0, 0x001f, 0x7fff});
  ASSERT_TRUE(sixteen.write(m_site + QStringLiteral("/two.tga")));
  kvnTgaFile thirtyTwo;
  thirtyTwo.depth = 32;
  // Four bytes make up one pixel of 32 bits.
  thirtyTwo.pixels = QByteArray(4, '\x7f');
  ASSERT_TRUE(thirtyTwo.write(m_site + QStringLiteral("/four.tga")));
  put(m_site + QStringLiteral("/broken.tga"), "not a targa file");
  struct Case
  {
    const char* name;
    const char* result;
  } cases[] = {{"two.tga", "two.jpg"}, {"four.tga", "four.tga"}, {"broken.tga", "broken.tga"}};
  for (const Case& c : cases)
  {
    QJsonObject value = textureChannelValue(m_site + QLatin1Char('/') + QLatin1String(c.name), QVector2D(1, 1),
                                            QVector2D(0, 0));
    // True even where nothing is converted, since the full path is shortened to the file name.
    EXPECT_TRUE(drawing.copyTextureIntoProject(value, QString())) << c.name;
    EXPECT_EQ(kvnMaterialSurfaceLayer::stringValue(value), QLatin1String(c.result)) << c.name;
    const QFileInfo kept(m_textures + QLatin1Char('/') + QLatin1String(c.result));
    EXPECT_TRUE(kept.isFile()) << c.name;
    // For two.jpg this checks the mode set after QImage has saved the file, as it is not a plain
    // copy.
    EXPECT_EQ(kept.permissions() & 0x7077, k0644 & 0x7077) << c.name;
  }
  EXPECT_FALSE(QFileInfo::exists(m_textures + QStringLiteral("/two.tga"))) << "the converted TGA is removed";
  // Reading the file back shows that it is a real image. JPEG is lossy, so the size is compared
  // and not the colours.
  EXPECT_EQ(QImage(m_textures + QStringLiteral("/two.jpg")).size(), QSize(2, 2));
}

// One map object goes through the calls, so each check also shows that values of the call before
// are replaced.
TEST_F(TexturePathsTest, StandardMapsTakeTheResolvedFileAndThePlacement)
{
  const kvnOdAdvancedMaterialWrapper drawing = drawingMaterial();
  put(m_textures + QStringLiteral("/grass.png"));
  OdDbMaterialMap map;
  // Set beforehand so that clearing the name can be seen.
  map.setSourceFileName(OD_T("old.png"));
  drawing.standardMaterialMap(map, QString(), QVector2D(2, 2), QVector2D(1, 1));
  EXPECT_TRUE(map.sourceFileName().isEmpty());
  // The scale and offset passed with the empty name must have no effect.
  EXPECT_EQ(map.mapper(), OdDbMaterialMap().mapper()) << "nothing else changes";

  // The zero scale has to act as 1, which leaves a pure translation; 0.25 is expected for both y
  // and z. Both offsets are exact in binary, so the matrices can be compared for equality.
  drawing.standardMaterialMap(map, QStringLiteral("grass.png"), QVector2D(0, 0), QVector2D(0.5f, 0.25f));
  // The path is relative to the drawing's folder, not to the textures folder.
  EXPECT_EQ(map.sourceFileName().toQString(), QStringLiteral("../projects/project/Textures/guidD/grass.png"));
  EXPECT_EQ(map.mapper().projection(), OdDbMaterialMapper::kPlanar);
  EXPECT_EQ(map.mapper().autoTransform(), OdDbMaterialMapper::kObject);
  EXPECT_EQ(map.mapper().transform(), OdGeMatrix3d::translation(OdGeVector3d(0.5, 0.25, 0.25)));
  drawing.standardMaterialMap(map, QStringLiteral("grass.png"), QVector2D(2, 4), QVector2D(0, 0));
  EXPECT_EQ(map.mapper().transform(), OdGeMatrix3d::scaling(OdGeScale3d(2, 4, 4)));

  // A library material whose texture lies under the library's old layout.
  const QString file = put(m_library + QStringLiteral("/Materials/Oak.jsinfo"), "{}");
  put(m_library + QStringLiteral("/Textures/oak.png"));
  kvnOdAdvancedMaterialWrapper library(file);
  // The resolver looks for Materials/oak.png in the library, where no such file exists; only the
  // second look in standardMaterialMap turns the name into Textures/oak.png.
  library.standardMaterialMap(map, QStringLiteral("../Materials/oak.png"), QVector2D(1, 1), QVector2D(0, 0));
  // A wrapper without a database has no drawing folder, so the path stays absolute.
  EXPECT_EQ(map.sourceFileName().toQString(), m_library + QStringLiteral("/Textures/oak.png"));
}
