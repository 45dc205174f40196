// Representation sources brought into a block's content folder: drawings
// already there, other files, engine assets, images and failing imports.
#include "kvnXBlockTestFixture.h"

#include "IkvnEngineRender.h"
#include "kvnFakeEngineRender.h"
#include "kvnResourceCopy.h"
#include "kvnClaimedPictures.h"
#include "kvnDbStarImagePolygon.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdDbXRefMan.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "kvnTestServices.h"
#include <QImage>

#include <QObject>

namespace {


// Adds a made-up engine library and a short form of the import call to the common fixture.
class ContentTest : public XBlockTest
{
protected:
  // An asset folder of the engine library with its pack description.
  QString assetFolder()
  {
    // The folder lies under a library root, and its pack description names two assets: Oak with an
    // animation and Elm without. The picture is what a user picks, and thumbnailName leads from it
    // to the asset.
    const QString folder = m_dir.filePath(QStringLiteral("library/Viewer Assets/Trees"));
    write(folder + QStringLiteral("/Resources/PakInfo.json"),
          R"([{"assetName":"Oak","thumbnailName":"oak.png","animationAsset":"OakWind","pakFile":"Trees.pak"},
              {"assetName":"Elm","thumbnailName":"elm.png","animationAsset":"","pakFile":"Trees.pak"}])");
    write(folder + QStringLiteral("/oak.png"), "png");
    return folder;
  }
  // Brings a source into the folder of the given block and returns the text to store as its path.
  // animations goes in and out: an engine asset fills it with its animation list.
  OdString assure(const QString& source, OdString& animations, const char* block = "Tree")
  {
    return kvnOdDbXBlocksManager::assurexBlockInCorrectFolder(OdString::fromQString(source), OdString(block),
                                                              animations, m_pDb);
  }
};

} // namespace

// What comes back is a bare file name in each case, because a block's sources are kept relative to
// its content folder.
TEST_F(ContentTest, FilesOfTheFolderAndOtherFilesAreStoredByNameWithoutCopies)
{
  const QString folder = xBlocks() + QStringLiteral("/Tree");
  // The content is plain text and no drawing, so an attempt to import or rewrite the file would
  // show in the bytes compared below.
  write(folder + QStringLiteral("/Tree.dwg"), "drawing in place");
  OdString animations(OD_T("kept"));
  // A drawing already in the folder, given whole or by its bare name, is neither copied nor deleted.
  EXPECT_EQ(assure(folder + QStringLiteral("/Tree.dwg"), animations), OdString(OD_T("Tree.dwg")));
  EXPECT_EQ(assure(QStringLiteral("Tree.dwg"), animations), OdString(OD_T("Tree.dwg")));
  QFile kept(folder + QStringLiteral("/Tree.dwg"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("drawing in place"));

  // Any other file: its name, nothing copied.
  const QString scene = write(m_dir.filePath(QStringLiteral("elsewhere/walk.fbx")), "fbx");
  EXPECT_EQ(assure(scene, animations), OdString(OD_T("walk.fbx")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/walk.fbx")));
}

// A picture from an asset folder is turned into its animation list in any case, but into a pack
// reference just when the engine service is there to tell where its library lies.
TEST_F(ContentTest, EngineAssetsBecomePackReferencesOnlyWithTheEngine)
{
  const QString folder = assetFolder();
  OdString animations;
  // The stored path is empty without the engine, yet the animation list is already filled from the
  // pack description.
  EXPECT_EQ(assure(folder + QStringLiteral("/oak.png"), animations), OdString());
  EXPECT_EQ(animations, OdString(OD_T("Oak:OakWind")));

  kvnFakeEngineRender engine;
  // The reference is built relative to this root: the asset folder Trees below it, then Resources
  // and the pack file, then the asset, which gives Pak:Trees/Resources/Trees.pak:Oak.
  engine.library = m_dir.filePath(QStringLiteral("library/Viewer Assets"));
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnEngineRender::serviceId()), &engine);
  // Emptied so that the list checked next comes from this call and not from the one before.
  animations = OdString();
  EXPECT_EQ(assure(folder + QStringLiteral("/oak.png"), animations), OdString(OD_T("Pak:Trees/Resources/Trees.pak:Oak")));
  EXPECT_EQ(animations, OdString(OD_T("Oak:OakWind")));
  // A broken pack description names nothing.
  write(folder + QStringLiteral("/Resources/PakInfo.json"), "{ not json");
  EXPECT_EQ(assure(folder + QStringLiteral("/oak.png"), animations), OdString());
  // The engine is a local object, so its registration ends before the rest of the function works
  // without it.
  IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnEngineRender::serviceId()), &engine);

  // A stored pack reference is kept as it is by the folder repair.
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  block->setName(OD_T("Tree"));
  // A path is stored for one representation, but the loop below expects it in all of the
  // descriptor's slots once the folders have been repaired. The repair must not take the reference
  // for a file name to look up or shorten.
  block->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OD_T("Pak:Trees/Resources/Trees.pak:Oak"), OD_T("Oak:OakWind"));
  kvnOdDbXBlocksManager::fixXBlockContentFolders(OD_T("Tree"));
  const kvnXBlockInfo info = readInfo(infoFile(QStringLiteral("Tree")));
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
    EXPECT_EQ(info.subObjectPaths[r], OdString(OD_T("Pak:Trees/Resources/Trees.pak:Oak")));
}

// A drawing brought in whole: its external references are bound into the
// copy in the folder, which draws without the files beside its source.
TEST_F(ContentTest, AnImportedDrawingsExternalReferencesAreBoundIntoTheCopy)
{
  // The part to be referred to: a drawing with one line, which is later counted inside the bound
  // block.
  const QString part = m_dir.filePath(QStringLiteral("other/part.dwg"));
  QDir().mkpath(QFileInfo(part).absolutePath());
  {
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(2, 3, 0));
    space->appendOdDbEntity(line);
    drawing->writeFile(OdString::fromQString(part));
  }
  const QString source = m_dir.filePath(QStringLiteral("other/Bench.dwg"));
  {
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    drawing->writeFile(OdString::fromQString(source));
    ASSERT_FALSE(OdDbXRefMan::attach(drawing, OdString::fromQString(part), OD_T("Part"), false).isNull());
    // This second write puts the reference into the file. The import reads the file from disk, so
    // an attachment left in memory would not reach it.
    drawing->writeFile(OdString::fromQString(source));
  }
  // The import's picture for images it does not find.
  struct MissingPicture : kvnServiceFake<IkvnDrawingMaterials>
  {
    QString path;
    QString missingTexturePath() override { return path; }
  } materials;
  materials.path = write(m_dir.filePath(QStringLiteral("missing.png")), "png");
  // The drawings read through the test's host services.
  struct Documents : kvnServiceFake<IkvnDocuments>
  {
    // Set after construction and before the import; both methods below go through it.
    OdDbHostAppServices* services = nullptr;
    OdDbHostAppServices* hostAppServices() const override { return services; }
    // The flags, share mode and password are ignored; each file is opened by the test's own
    // services.
    OdDbDatabasePtr readDrawingFile(const OdString& fileName, bool, bool, Oda::FileShareMode,
                                    const OdPassword&) override
    {
      return services->readFile(fileName);
    }
  } documents;
  documents.services = &m_runtime->services();
  // The copy's new identity.
  struct Identities : kvnServiceFake<IkvnDrawingIdentity>
  {
    int made = 0;
    // Gives a new value on each call by padding a counter to 32 digits, so the first is 31 zeros
    // and a 1.
    OdString renewDbGuid(OdDbDatabase*, bool) override { return OdString().format(OD_T("%032d"), ++made); }
  } identities;
  OdString animations;
  EXPECT_EQ(assure(source, animations, "Bench"), OdString(OD_T("Bench.dwg")));
  // The copy is read again from the block's folder, so the checks see what was saved and not a
  // database still in memory.
  OdDbDatabasePtr copy = m_runtime->services().readFile(OdString::fromQString(xBlocks() + QStringLiteral("/Bench/Bench.dwg")));
  OdDbBlockTablePtr table = copy->getBlockTableId().safeOpenObject();
  // The bound block is looked up by the name it was attached under. Its line shows that the part's
  // content came along and not just an empty record.
  ASSERT_TRUE(table->has(OD_T("Part")));
  OdDbBlockTableRecordPtr bound = table->getAt(OD_T("Part")).safeOpenObject();
  EXPECT_FALSE(bound->isFromExternalReference());
  EXPECT_EQ(bound->numEntities(), 1u) << "the part's line";
}

// Each bad source must leave three things untouched: the stored path, the bytes of the drawing in
// the folder and the set of files there.
TEST_F(ContentTest, AFailingImportKeepsTheRepresentationItHad)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  addToModelSpace(block);
  block->setName(OD_T("Tree"));
  const QString folder = xBlocks() + QStringLiteral("/Tree");
  write(folder + QStringLiteral("/Tree.dwg"), "current drawing");
  block->setSubObjectPath(kvnDbXBlock::kCAD2D, OD_T("Tree.dwg"));
  // The path was set for kCAD2D, yet kCAD3D answers with it too. This is the value that each
  // refused import below has to leave in place.
  ASSERT_EQ(block->subObjectPath(kvnDbXBlock::kCAD3D), OdString(OD_T("Tree.dwg")));

  // Sources that cannot become a representation: a drawing the import
  // refuses, a missing drawing, an image that does not read and one whose
  // header claims 100000 x 100000 pixels (refused before a decode).
  const QString refused = write(m_dir.filePath(QStringLiteral("other/Tree.dwg")), "not a drawing");
  // The bytes are text under a picture's extension, so the picture reader rejects them although
  // the name looks right.
  const QString image = write(m_dir.filePath(QStringLiteral("other/oak.jpg")), "jpeg");
  const QString huge = write(m_dir.filePath(QStringLiteral("other/huge.png")), kvnPngClaiming(100000, 100000));
  // The refused drawing has the same file name as the current one, so copying it before checking
  // it would overwrite the good file.
  for (const QString& source : {refused, m_dir.filePath(QStringLiteral("other/missing.dwg")), image, huge})
  {
    SCOPED_TRACE(source.toStdString());
    EXPECT_THROW(block->setSubObjectPath(kvnDbXBlock::kCAD3D, OdString::fromQString(source)), kvnExImportDwg);
    EXPECT_EQ(block->subObjectPath(kvnDbXBlock::kCAD3D), OdString(OD_T("Tree.dwg")));
    QFile current(folder + QStringLiteral("/Tree.dwg"));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), QByteArray("current drawing"));
    // The exact listing catches leftovers of a half-done import, such as a temporary file or a
    // drawing made from the picture.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("Tree.dwg"), QStringLiteral("xBlockInfo.dat")}));
  }
  // The refusal names the picture and why it cannot be read.
  const struct
  {
    QString source;
    QString reason;
  } pictures[] = {{image, QStringLiteral(" cannot be read: Unsupported image format.")},
                  {huge, QStringLiteral(" cannot be read: the picture of 100000 x 100000 pixels is larger than 65535 "
                                        "pixels on a side.")}};
  // EXPECT_THROW does not give access to the exception, so the pictures are tried once more with a
  // catch that reads the message.
  for (const auto& picture : pictures)
  {
    try
    {
      block->setSubObjectPath(kvnDbXBlock::kCAD3D, OdString::fromQString(picture.source));
      ADD_FAILURE() << "no refusal";
    }
    catch (const kvnExImportDwg& error)
    {
      const QString description = error.description().toQString();
      // The message shows the path with the platform's separators, so the expected text is
      // converted the same way. Path and reason are joined because they must stand directly next
      // to each other.
      EXPECT_TRUE(description.contains(QDir::toNativeSeparators(picture.source) + picture.reason))
        << description.toStdString();
    }
  }
}


// Two paths are the same when they agree from Objects/xBlocks on, whatever comes before it. Paths
// without that anchor are compared whole, after relative ones have been resolved against the host
// folder.
TEST(XBlockPaths, SameDrawingPathsCompareWithLetterCaseFromTheAnchor)
{
  // The host is a folder: plan/Oak.dwg becomes /p/site/plan/Oak.dwg, and a leading ../ climbs to
  // /p.
  const QString host = QStringLiteral("/p/site");
  // The pairs that differ guard against loose matching: Tree and tree differ in case, BigOak.dwg
  // merely ends like Oak.dwg, and Oak/Oak.dwg has no anchor although it equals the tail of an
  // anchored path. An empty path matches no drawing.
  const struct
  {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
    {"/p/Objects/xBlocks/Oak/Oak.dwg", "/q/Objects/xBlocks/Oak/Oak.dwg", true},
    {"/p/Objects/xBlocks/Oak/Tree.dwg", "/p/Objects/xBlocks/Oak/tree.dwg", false},
    {"C:\\P\\Objects\\xBlocks\\Oak\\Oak.dwg", "/p/Objects/xBlocks/Oak/Oak.dwg", true},
    {"../Objects/xBlocks/Oak/Oak.dwg", "/p/Objects/xBlocks/Oak/Oak.dwg", true},
    {"plan/Oak.dwg", "/p/site/plan/Oak.dwg", true},
    {"/p/a/BigOak.dwg", "/p/a/Oak.dwg", false},
    {"/p/Objects/xBlocks/Oak/Oak.dwg", "Oak/Oak.dwg", false},
    {"", "/p/x.dwg", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvnOdDbXBlocksManager::isSameXBlockPath(QString::fromUtf8(c.a), QString::fromUtf8(c.b), host), c.same)
      << c.a << " | " << c.b;
}

// A picture is wrapped into a new drawing, and the block stores that drawing. The result is read
// back from disk and its single entity is checked for size, place, facing and material.
TEST_F(ContentTest, AnImageBecomesADrawingOfOneStarImagePolygon)
{
  // The class has to be registered before the drawing is read, or the entity could not be cast to
  // it.
  kvnDbStarImagePolygon::rxInit();
  // The size in pixels gives the size in the drawing at 100 pixels to a unit: 200 x 300 becomes 2
  // wide and 3 high.
  QImage picture(200, 300, QImage::Format_ARGB32);
  picture.fill(qRgb(0, 128, 0));
  const QString source = m_dir.filePath(QStringLiteral("pictures/oak.png"));
  QDir().mkpath(QFileInfo(source).absolutePath());
  ASSERT_TRUE(picture.save(source));
  OdString animations;
  // The drawing keeps the picture's full name and gets .dwg behind it.
  EXPECT_EQ(assure(source, animations), OdString(OD_T("oak.png.dwg")));

  const QString drawingPath = xBlocks() + QStringLiteral("/Tree/oak.png.dwg");
  ASSERT_TRUE(QFileInfo::exists(drawingPath));
  OdDbDatabasePtr drawing = m_runtime->services().readFile(OdString::fromQString(drawingPath));
  OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject();
  OdDbObjectIteratorPtr it = space->newIterator();
  ASSERT_FALSE(it->done());
  kvnDbStarImagePolygonPtr polygon = kvnDbStarImagePolygon::cast(it->objectId().safeOpenObject().get());
  ASSERT_FALSE(polygon.isNull());
  it->step();
  EXPECT_TRUE(it->done()) << "one entity";
  EXPECT_EQ(polygon->viewSize(), OdGeVector2d(2, 3));
  // The polygon stands on the ground and is centred on the origin: half the width of 2 to each
  // side and the height from 0 to 3. The depth reaches from -1 to 1 as well, although the one
  // element lies in a plane.
  EXPECT_EQ(polygon->extents().minPoint(), OdGePoint3d(-1, -1, 0));
  EXPECT_EQ(polygon->extents().maxPoint(), OdGePoint3d(1, 1, 3));
  ASSERT_EQ(polygon->numElements(), 1);
  EXPECT_EQ(polygon->elementAtIndex(0)->normal, OdGeVector3d::kYAxis);
  EXPECT_TRUE(polygon->elementAtIndex(0)->doubleFace);
  EXPECT_FALSE(polygon->ownMaterialId().isNull()) << "it carries its material";
  // Everything that can hold a polygon is released, the drawing last, before rxUninit() takes the
  // class away.
  it.release();
  space.release();
  polygon.release();
  drawing.release();
  kvnDbStarImagePolygon::rxUninit();
}
