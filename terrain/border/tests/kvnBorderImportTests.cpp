// The terrain and surround imports from exchange files the tests write (a
// square lot, three contour polylines, an image with its world file, a
// surround grid around the lot) and the command "border_import".
#include "kvnBorderImport.h"
#include "kvnBorderTestFixture.h"
#include "kvnClaimedPictures.h"
#include "kvnDbContourLine.h"
#include "kvnDbVersion.h"
#include "kvnOCTools.h"
#include "kvnTestFifo.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "OdDbDictionary.h"
#include "entities/OdDbMaterial.h"

#include <QImage>
#include <QObject>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Finds materials by name in the drawing's dictionary and records the ones it is asked to make.
class ImportMaterials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  // One call of createMaterial as the import made it, kept so that a test can check the name and
  // the channel values that were asked for.
  struct Made
  {
    QString name;
    ImportedChannels channels;
  };
  std::vector<Made> made;
  // Makes createMaterial throw before it records or adds anything, to test how an import cleans up
  // when it is broken off halfway.
  bool throwOnCreate = false;

  bool convertXMLMaterial2Json(const QString&, OdDbDatabase*, const OdDbObjectId&) override { return false; }
  OdArray<OdDbObjectId> findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool) const override
  {
    OdArray<OdDbObjectId> found;
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject();
    if (dictionary->has(OdString::fromQString(name)))
      found.append(dictionary->getAt(OdString::fromQString(name)));
    return found;
  }
  OdDbObjectId createMaterial(OdDbDatabase* pDb, const QString& name, const ImportedChannels& channels) override
  {
    if (throwOnCreate)
      throw std::runtime_error("no material today");
    // The request is recorded and the material is also put into the drawing, so a later search by
    // the same name finds it and no second request follows.
    made.push_back({name, channels});
    return addMaterial(pDb, name);
  }
  // Static and without a record in made, so a test can put a material into the drawing beforehand
  // and still check that the import asked for none.
  static OdDbObjectId addMaterial(OdDbDatabase* pDb, const QString& name)
  {
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(name));
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(OdString::fromQString(name), material);
  }
};

// Adds to the border fixture a temporary folder for the exchange files and a materials service
// that records its calls. The helpers write the files and read back what an import left in the
// drawing.
class ImportTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    // The service is registered by address, so TearDown has to take it back while m_materials
    // still exists. It does so before the base class tears down the application's state.
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    BorderTest::TearDown();
  }

  QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

  // A lot of side 40 from (x0, y0, z0): a 4 x 4 grid of its heights, three
  // contour polylines (the first starting at 12.5 above z0, the last two
  // points 0.0005 apart) and the perimeter, counter-clockwise unless clockwise.
  QString writeLot(const QString& name, const std::string& texture, double x0 = 1000, double y0 = 2000,
                   double z0 = 50, bool clockwise = false, int perimeterPoints = 4)
  {
    TMeshBuilder mesh;
    // Heights rise by 1 for each step in either direction, from z0 at the first corner to z0 + 6
    // at the opposite one.
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        mesh.addVertex(x0 + i * 40.0 / 3, y0 + j * 40.0 / 3, z0 + i + j);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        TMeshTriangle t;
        // Vertices are counted from 1, four to a row. The first cell gives the triangles 1, 5, 6
        // and 1, 6, 2, both clockwise seen from above; nine cells make 18 triangles.
        t.a = 1 + j * 4 + i, t.b = 1 + (j + 1) * 4 + i, t.c = 2 + (j + 1) * 4 + i;
        mesh.appendTriangle(t);
        // The order matters: the old c, the far corner of the cell, has to move into b before c is
        // overwritten. The corner a is shared and stays.
        t.b = t.c, t.c = 2 + j * 4 + i;
        mesh.appendTriangle(t);
      }
    TPolylineManager lines;
    // This line climbs from 12.5 to 17.5 above z0, which makes visible that a contour line takes
    // the height of its first vertex and not, say, a mean.
    TPolyline* a = lines.addNew();
    for (int k = 0; k < 6; ++k)
      a->appendPoint(OdGePoint3d(x0 + 5 + 5 * k, y0 + 10 + (k % 2), z0 + 12.5 + k));
    TPolyline* b = lines.addNew();
    for (int k = 0; k < 5; ++k)
      b->appendPoint(OdGePoint3d(x0 + 5 + 6 * k, y0 + 25 + 2 * (k % 2), z0 + 3));
    // Two points so close that they count as one: the import cannot make a line of them and has to
    // report it.
    TPolyline* c = lines.addNew();
    c->appendPoint(OdGePoint3d(x0 + 30, y0 + 30, z0));
    c->appendPoint(OdGePoint3d(x0 + 30.0005, y0 + 30, z0));
    TPolyline perimeter;
    std::vector<OdGePoint3d> corners = {OdGePoint3d(x0, y0, 0), OdGePoint3d(x0 + 40, y0, 0),
                                        OdGePoint3d(x0 + 40, y0 + 40, 0), OdGePoint3d(x0, y0 + 40, 0)};
    if (clockwise)
      std::reverse(corners.begin(), corners.end());
    // Fewer than four points cut the perimeter short: 2 leaves a single edge, which encloses
    // nothing and must be refused. The cut comes after the reversal, so clockwise changes which
    // corners remain.
    corners.resize(static_cast<size_t>(perimeterPoints));
    for (const OdGePoint3d& p : corners)
      perimeter.appendPoint(p);
    // The closing edge is implied by the flag; the first corner is not repeated in the file.
    perimeter.setClosed(true);
    const QString file = path(name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns the path.
    EXPECT_TRUE(mesh.writeSurroundFile(file.toStdWString(), texture, &lines, &perimeter));
    return file;
  }

  // An 8 x 6 image with a world file: 1 unit a pixel from (0, 48).
  void writeImage(const QString& name)
  {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(path(name)));
    // The lines of a world file are the pixel width, two rotation terms, the pixel height and the
    // position of the upper left pixel. The height is negative because image rows run downwards
    // while y grows upwards.
    kvn::testing::writeFile(kvnImageWorldFileObject::worldFileName(path(name)), "1\n0\n0\n-1\n0\n48\n");
  }

  // A grid of side cells over [x0, x0 + side·cell]², z 0, as an exchange file.
  QString writeSurround(const QString& name, double x0, int side, double cell, const std::string& texture)
  {
    TMeshBuilder mesh;
    // There is one more vertex than cells in each direction: 12 cells a side give 13 x 13 = 169
    // vertices and 12 x 12 x 2 = 288 triangles.
    for (int j = 0; j <= side; ++j)
      for (int i = 0; i <= side; ++i)
        mesh.addVertex(x0 + i * cell, x0 + j * cell, 0.0);
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        // The lower left vertex of the cell, counted from 1. With 12 cells a side the second row
        // starts at 1 + 13 = 14, so adding side + 1 steps straight up and one more steps to the
        // far corner.
        const int v = 1 + j * (side + 1) + i;
        TMeshTriangle t;
        t.a = v, t.b = v + side + 1, t.c = v + side + 2;
        mesh.appendTriangle(t);
        t.b = v + side + 2, t.c = v + 1;
        mesh.appendTriangle(t);
      }
    TPolyline perimeter;
    perimeter.appendPoint(OdGePoint3d(x0, x0, 0));
    perimeter.appendPoint(OdGePoint3d(x0 + side * cell, x0, 0));
    perimeter.appendPoint(OdGePoint3d(x0 + side * cell, x0 + side * cell, 0));
    perimeter.setClosed(true);
    const QString file = path(name);
    EXPECT_TRUE(mesh.writeSurroundFile(file.toStdWString(), texture, nullptr, &perimeter));
    return file;
  }

  // A main border, not built, in model space.
  OdDbObjectId emptyBorder(OdDbDatabase* pDb)
  {
    kvnDbBorderPtr border = kvnDbBorder::createObject();
    border->setDatabaseDefaults(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // The border is appended before its reactor is made, so the reactor is created for an object
    // that already has its id in the drawing.
    const OdDbObjectId id = space->appendOdDbEntity(border);
    border->createReactor();
    return id;
  }

  // Used within one statement, the returned pointer closes the border at the end of it. A pointer
  // kept in a variable holds the border open, which is why the tests put such variables in a scope
  // of their own before they open it for writing.
  kvnDbBorderPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
  {
    return kvnDbBorder::cast(id.safeOpenObject(mode).get());
  }

  std::vector<OdSmartPtr<kvnDbContourLine>> contourLines(OdDbDatabase* pDb)
  {
    std::vector<OdSmartPtr<kvnDbContourLine>> lines;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    // Model space also holds the border and other objects; the cast gives null for those and they
    // are passed over. The lines come in the order the iterator meets them and stay open for
    // reading while the vector lives.
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (OdSmartPtr<kvnDbContourLine> line = kvnDbContourLine::cast(it->objectId().safeOpenObject().get()))
        lines.push_back(line);
    return lines;
  }

  QTemporaryDir m_dir;
  ImportMaterials m_materials;
};

} // namespace

TEST(BorderImportRules, PlainTextureNamesAndTheOutlineOfAPerimeter)
{
  for (const char* good : {"aerial.png", "site photo 1.jpg", "a.b.tif"})
    EXPECT_TRUE(kvnIsPlainTextureName(QString::fromLatin1(good))) << good;
  // Separators of both kinds, a drive colon and control characters are refused, and so is a double
  // dot inside a name, as in "a..png", though it leads to no other folder.
  for (const char* bad : {"", "../aerial.png", "..", "sub/aerial.png", "sub\\aerial.png", "C:aerial.png",
                          "/etc/aerial.png", "a..png", "aerial\t.png", "aerial.png\n"})
    EXPECT_FALSE(kvnIsPlainTextureName(QString::fromLatin1(bad))) << bad;

  TPolyline perimeter;
  // The second point is 0.0004 from the first and is merged with it. Three distinct corners
  // remain, and the first one repeated at the end makes four points.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0.0004, 0, 0), OdGePoint3d(10, 0, 0),
                               OdGePoint3d(10, 10, 0)})
    perimeter.appendPoint(p);
  perimeter.setClosed(true);
  OdGePoint3dArray points;
  ASSERT_TRUE(kvnBorderOutlineFromPerimeter(perimeter, points));
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points.first(), points.last());
  // Two distinct points after the clean-up are no outline.
  TPolyline thin;
  // The near point merges again, and the last point falls on the first, so just (0, 0) and (10, 0)
  // are left.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0.0004, 0, 0), OdGePoint3d(10, 0, 0),
                               OdGePoint3d(0, 0, 0)})
    thin.appendPoint(p);
  thin.setClosed(true);
  EXPECT_FALSE(kvnBorderOutlineFromPerimeter(thin, points));
  // The array still held the four points of the first outline, so this shows that a refusal
  // empties it and leaves no earlier result behind.
  EXPECT_TRUE(points.isEmpty());
}

TEST_F(ImportTest, TerrainImportMakesTheOutlineContourLinesAndTheMaterial)
{
  OdDbDatabasePtr pDb = newDrawing();
  writeImage(QStringLiteral("aerial.png"));
  const QString file = writeLot(QStringLiteral("lot.sff"), "aerial.png");
  const OdDbObjectId id = emptyBorder(pDb);
  // Messages from making the border are dropped, so the search in the history below sees those of
  // the import alone.
  m_console->clearHistory();
  ASSERT_TRUE(open(id, OdDb::kForWrite)->ImportTerreinFromFile(OdString::fromQString(file)));
  {
    kvnDbBorderPtr border = open(id);
    // The first import takes the lot's corner as the origin, and everything made from the file is
    // stored relative to it: the corner at (1040, 2040) becomes (40, 40).
    EXPECT_EQ(border->surroundOrigin(), OdGePoint3d(1000, 2000, 50));
    const OdGePoint3dArray passing = border->getPassingPoints();
    // Four corners and the first one again to close the outline.
    ASSERT_EQ(passing.size(), 5u);
    EXPECT_TRUE(passing.first().isEqualTo(passing.last()));
    EXPECT_DOUBLE_EQ(passing[2].x, 40.0);
    EXPECT_DOUBLE_EQ(passing[2].y, 40.0);
    EXPECT_TRUE(border->getUseSurroundMaterial());
    EXPECT_TRUE(border->terrainImage().isValid());
    EXPECT_EQ(border->terrainImage().width(), 8);
    EXPECT_EQ(border->terrainImage().height(), 6);
    ASSERT_FALSE(border->isDbTerrainReactorNull());
    // The import locks the reactor while it adds its objects; a lock left behind would keep the
    // session from following later changes.
    EXPECT_FALSE(border->getDbTerrainReactor()->isLocked());
    EXPECT_EQ(border->terrainBuilder().triangleCount(), 0); // the caller builds
  }
  // One contour line per polyline of at least two points, at its first vertex's height.
  const auto lines = contourLines(pDb);
  // The file holds three polylines; the one whose points are 0.0005 apart gives no line and is
  // counted in the message checked below.
  ASSERT_EQ(lines.size(), 2u);
  // The first vertex lies at 62.5 in the file, less the origin's 50.
  EXPECT_DOUBLE_EQ(lines[0]->getElevation(), 12.5);
  EXPECT_DOUBLE_EQ(lines[1]->getElevation(), 3.0);
  EXPECT_TRUE(open(id)->getDbTerrainReactor()->isTracked(lines[0]->objectId()));
  EXPECT_TRUE(historyHas(QStringLiteral("1 contour polylines of lot.sff could not be converted")));
  // The material made with the import's values.
  ASSERT_EQ(m_materials.made.size(), 1u);
  const auto& made = m_materials.made.front();
  EXPECT_EQ(made.name, QStringLiteral("aerial.png"));
  // The texture is named in the file without a folder and is looked for beside the exchange file.
  EXPECT_EQ(made.channels.diffuseMap, path(QStringLiteral("aerial.png")));
  EXPECT_EQ(made.channels.diffuse.red(), 128);
  EXPECT_DOUBLE_EQ(made.channels.roughness, 0.1);
  EXPECT_TRUE(made.channels.useExisting);
  EXPECT_FALSE(made.channels.useAliases || made.channels.heuristicMatch || made.channels.preserveMaps);

  // A second import keeps the origin and reuses the session material.
  const QString second = writeLot(QStringLiteral("lot2.sff"), "aerial.png", 1010, 2010, 55);
  ASSERT_TRUE(open(id, OdDb::kForWrite)->ImportTerreinFromFile(OdString::fromQString(second)));
  kvnDbBorderPtr border = open(id);
  EXPECT_EQ(border->surroundOrigin(), OdGePoint3d(1000, 2000, 50));
  EXPECT_DOUBLE_EQ(border->getPassingPoints()[0].x, 10.0);
  EXPECT_DOUBLE_EQ(border->getPassingPoints()[0].y, 10.0);
  // Still one request: the material made by the first import is found by its name.
  EXPECT_EQ(m_materials.made.size(), 1u);
  // The second import adds its two lines to the two that are there and does not replace them.
  EXPECT_EQ(contourLines(pDb).size(), 4u);
}

TEST_F(ImportTest, RefusedFilesAndPerimetersChangeNothing)
{
  OdDbDatabasePtr pDb = newDrawing();
  writeImage(QStringLiteral("aerial.png"));
  const OdDbObjectId id = emptyBorder(pDb);
  // A good import comes first, so there is an origin, an image, an outline and contour lines that
  // a refused file could damage.
  ASSERT_TRUE(open(id, OdDb::kForWrite)->ImportTerreinFromFile(OdString::fromQString(writeLot(QStringLiteral("lot.sff"), "aerial.png"))));
  const OdGePoint3dArray before = open(id)->getPassingPoints();
  kvn::testing::writeFile(path(QStringLiteral("broken.sff")), "not an exchange file");
  // A readable file with a perimeter of two points: it passes the format check and fails later, at
  // the outline.
  const QString thin = writeLot(QStringLiteral("thin.sff"), "aerial.png", 0, 0, 0, false, 2);
  struct Case { QString file, box; };
  for (const Case& c : {Case{path(QStringLiteral("broken.sff")), QStringLiteral("Error: Bad surround file format")},
                        Case{path(QStringLiteral("missing.sff")), QStringLiteral("Error: Bad surround file format")},
                        Case{thin, QStringLiteral("Error: Invalid perimeter")}}) {
    SCOPED_TRACE(c.file.toStdString());
    // Emptied for each case, so the comparison with a list of one also shows that the user gets a
    // single box.
    app()->messageBoxes.clear();
    EXPECT_FALSE(open(id, OdDb::kForWrite)->ImportTerreinFromFile(OdString::fromQString(c.file)));
    EXPECT_EQ(app()->messageBoxes, QStringList{c.box});
    kvnDbBorderPtr border = open(id);
    EXPECT_TRUE(border->terrainImage().isValid());
    EXPECT_EQ(border->surroundOrigin(), OdGePoint3d(1000, 2000, 50));
    EXPECT_EQ(border->getPassingPoints().size(), before.size());
    EXPECT_EQ(contourLines(pDb).size(), 2u);
    EXPECT_FALSE(border->getDbTerrainReactor()->isLocked());
  }
}

TEST_F(ImportTest, TextureNamesThatAreNotPlainGetNoImageAndTheGlobalMaterial)
{
  OdDbDatabasePtr pDb = newDrawing();
  writeImage(QStringLiteral("aerial.png"));
  for (const char* name : {"../aerial.png", "sub/aerial.png", "C:aerial.png", "/tmp/aerial.png"}) {
    SCOPED_TRACE(name);
    kvnImageWorldFileObject image;
    OdString reference;
    m_console->clearHistory();
    // The path of the exchange file serves for its folder and its name in messages; no such file
    // is written in this test. The picture does lie in that folder, so the name alone is what
    // leads to the refusal.
    kvnTextureMaterial(pDb, path(QStringLiteral("lot.sff")), QString::fromLatin1(name), image, reference);
    EXPECT_EQ(reference, OdString(OD_T("Global")));
    EXPECT_FALSE(image.isValid());
    EXPECT_TRUE(historyHas(QStringLiteral("of lot.sff is not a plain file name")));
  }
  EXPECT_TRUE(m_materials.made.empty());
  // A session material of the name is taken as it is.
  ImportMaterials::addMaterial(pDb, QStringLiteral("aerial.png"));
  // Now the plain name is used with a material of that name in the drawing: the reference takes
  // the name, and the service is not asked to make one.
  kvnImageWorldFileObject image;
  OdString reference;
  kvnTextureMaterial(pDb, path(QStringLiteral("lot.sff")), QStringLiteral("aerial.png"), image, reference);
  EXPECT_EQ(reference, OdString(OD_T("aerial.png")));
  EXPECT_TRUE(m_materials.made.empty());
}

// The texture's size is read through the bounded picture reader: one claiming
// more than its side bound is refused with its reason and no material is made.
TEST_F(ImportTest, ATextureClaimingAHugeSizeIsRefusedWithItsReason)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvn::testing::writeFile(path(QStringLiteral("huge.png")), kvnPngClaiming(100000, 100000));
  // The world file is in order, so the size claimed by the picture remains the one ground for
  // refusing it.
  kvn::testing::writeFile(kvnImageWorldFileObject::worldFileName(path(QStringLiteral("huge.png"))), "1\n0\n0\n-1\n0\n48\n");
  kvnImageWorldFileObject image;
  OdString reference;
  m_console->clearHistory();
  kvnTextureMaterial(pDb, path(QStringLiteral("lot.sff")), QStringLiteral("huge.png"), image, reference);
  // The fallback is the same as for a name that is not plain: the reference to the global material
  // and an image that is not valid.
  EXPECT_EQ(reference, OdString(OD_T("Global")));
  EXPECT_FALSE(image.isValid());
  EXPECT_TRUE(m_materials.made.empty());
  EXPECT_TRUE(historyHas(QStringLiteral("The texture \"huge.png\" of lot.sff cannot be used: the picture of 100000 x "
                                        "100000 pixels is larger than 65535 pixels on a side; no texture is used.")));
}

TEST_F(ImportTest, TheReactorIsUnlockedWithoutABuildWhenTheImportThrows)
{
  OdDbDatabasePtr pDb = newDrawing();
  writeImage(QStringLiteral("aerial.png"));
  const OdDbObjectId id = emptyBorder(pDb);
  m_materials.throwOnCreate = true;
  // What was queued while the border was made is taken out here, so that the check at the end sees
  // what the failed import left in the queue.
  takeQueued();
  EXPECT_ANY_THROW(open(id, OdDb::kForWrite)->ImportTerreinFromFile(OdString::fromQString(writeLot(QStringLiteral("lot.sff"), "aerial.png"))));
  kvnDbBorderPtr border = open(id);
  EXPECT_FALSE(border->getDbTerrainReactor()->isLocked());
  // Locks are counted, so the depth is checked too: each lock taken before the exception must have
  // been given back.
  EXPECT_EQ(border->getDbTerrainReactor()->lockDepth(), 0);
  EXPECT_TRUE(takeQueued().isEmpty());
}

TEST_F(ImportTest, SurroundImportCutsTheTerrainOutAndCanBeRemoved)
{
  OdDbDatabasePtr pDb = newDrawing();
  // 12 cells of 5 from -20 cover -20 to 40 in both directions, well around the 20 x 20 terrain
  // used below, with 288 triangles.
  const QString file = writeSurround(QStringLiteral("valley.sff"), -20, 12, 5.0, "");
  // No terrain yet: the whole surround.
  const OdDbObjectId bare = emptyBorder(pDb);
  ASSERT_TRUE(open(bare, OdDb::kForWrite)->ImportSurroundFromFile(OdString::fromQString(file)));
  // Nothing to cut out, so each triangle of the file is kept.
  EXPECT_EQ(open(bare)->surroundBuilder().triangleCount(), 288);
  EXPECT_TRUE(open(bare)->SurroundIsValid());
  open(bare, OdDb::kForWrite)->erase(true);

  // A built 20 x 20 terrain: no surround triangle has its centre inside it.
  OdDbDatabasePtr other = newDrawing();
  const OdDbObjectId id = addBorder(other, square(20.0), true);
  open(id, OdDb::kForWrite)->setUseSurroundMaterial(false);
  ASSERT_TRUE(open(id, OdDb::kForWrite)->ImportSurroundFromFile(OdString::fromQString(file)));
  {
    kvnDbBorderPtr border = open(id);
    const TMeshBuilder& s = border->surroundBuilder();
    ASSERT_GT(s.triangleCount(), 0);
    // Cutting removes the triangles inside the terrain but splits those along its edge, so the
    // count may rise a little; the bound leaves room for 40 more than the file had.
    EXPECT_LT(s.triangleCount(), 288 + 40);
    // Triangles are counted from 1, so the loop runs up to and including the count.
    for (T_SINT32 t = 1; t <= s.triangleCount(); ++t) {
      OdGePoint3d inner;
      ASSERT_TRUE(s.triangleInnerPoint(t, inner));
      // The margin of 0.01 lets pass an inner point that rounding puts just across the terrain's
      // edge.
      EXPECT_FALSE(inner.x > 0.01 && inner.x < 19.99 && inner.y > 0.01 && inner.y < 19.99) << t;
    }
    // The surround's mesh has the tag 3. The search gives an index, and -1 when there is no such
    // mesh, as after the removal below.
    EXPECT_GT(border->meshManager().findMeshByTag(3), 0);
    EXPECT_EQ(border->surroundOrigin(), OdGePoint3d(-20, -20, 0));
  }
  // A failed read keeps the surround there is.
  const T_SINT32 kept = open(id)->surroundBuilder().triangleCount();
  // The file does not exist. Both the triangles and the mesh must survive, so the old surround may
  // not be dropped before the new one has been read.
  EXPECT_FALSE(open(id, OdDb::kForWrite)->ImportSurroundFromFile(OdString::fromQString(path(QStringLiteral("none.sff")))));
  EXPECT_EQ(open(id)->surroundBuilder().triangleCount(), kept);
  EXPECT_GT(open(id)->meshManager().findMeshByTag(3), 0);

  open(id, OdDb::kForWrite)->RemoveSurround();
  kvnDbBorderPtr border = open(id);
  EXPECT_FALSE(border->SurroundIsValid());
  EXPECT_EQ(border->meshManager().findMeshByTag(3), -1);
  EXPECT_FALSE(border->surroundImage().isValid());
}

TEST_F(ImportTest, BorderImportCommandWarnsCancelsAndImports)
{
  writeImage(QStringLiteral("aerial.png"));
  const QString file = writeLot(QStringLiteral("lot.sff"), "aerial.png");

  // Cancelled: the appended border goes again with its main-border record.
  OdDbDatabasePtr pDb = newDrawing();
  // The command appends its border before it asks for the file, so a cancel at that prompt has
  // something to take back.
  m_console->runScript({QStringLiteral("border_import"), QStringLiteral("*Cancel*")});
  EXPECT_TRUE(kvnDbBorder::getMainBorderId(pDb).isNull());
  // A refused file: the same.
  app()->messageBoxes.clear();
  m_console->runScript({QStringLiteral("border_import"), path(QStringLiteral("missing.sff"))});
  EXPECT_TRUE(kvnDbBorder::getMainBorderId(pDb).isNull());
  EXPECT_EQ(app()->messageBoxes, QStringList{QStringLiteral("Error: Bad surround file format")});
  // A FIFO is refused before it is opened (the open would block for good).
  const QString fifo = path(QStringLiteral("pipe.sff"));
  // The command runs inside the callback, while the FIFO exists.
  kvn::testing::withFifo(fifo, QByteArray(), [&]() {
    app()->messageBoxes.clear();
    m_console->runScript({QStringLiteral("border_import"), fifo});
  });
  EXPECT_TRUE(kvnDbBorder::getMainBorderId(pDb).isNull());
  EXPECT_EQ(app()->messageBoxes,
            QStringList{QStringLiteral("Error: The surround file \"%1\" cannot be read: it is not a regular file").arg(fifo)});

  // Imported: the counter-clockwise perimeter reversed, AutoBuild off, built once.
  m_console->runScript({QStringLiteral("border_import"), file});
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb);
  ASSERT_FALSE(id.isNull()) << m_console->history().join(QLatin1Char('\n')).toStdString();
  {
    kvnDbBorderPtr border = open(id);
    // AutoBuild is off, yet the terrain has triangles: they come from the build the command itself
    // makes after the import.
    EXPECT_FALSE(border->GetAutoBuild());
    EXPECT_TRUE(border->getCreatedBySurroundFile());
    EXPECT_GT(border->terrainBuilder().triangleCount(), 0);
    // The lot was written counter-clockwise, the default of writeLot, so a clockwise outline shows
    // that the command turned it round.
    EXPECT_TRUE(kvnOCTools::isSplineClockWise(border.get()));
  }
  EXPECT_EQ(contourLines(pDb).size(), 2u);

  // A drawing with a border: the warning, nothing made.
  app()->messageBoxes.clear();
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("border_import"), file});
  EXPECT_EQ(app()->messageBoxes, QStringList{QStringLiteral("Warning: Lot boundary already exists")});
  // Still the two lines of the first run: the command stopped before it read the file.
  EXPECT_EQ(contourLines(pDb).size(), 2u);
  // Either command says it by the box alone (the program puts a box's text
  // on the command line; this application does not).
  app()->messageBoxes.clear();
  m_console->runScript({QStringLiteral("border_create")});
  EXPECT_EQ(app()->messageBoxes, QStringList{QStringLiteral("Warning: Lot boundary already exists")});
  // The history was last cleared before the second border_import, so this covers both commands.
  EXPECT_TRUE(m_console->history().filter(QStringLiteral("Lot boundary already exists")).isEmpty())
    << m_console->history().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImportTest, AnImportedTerrainAndSurroundAreKeptThroughSaveAndOpen)
{
  writeImage(QStringLiteral("aerial.png"));
  writeImage(QStringLiteral("valley.png"));
  const QString lot = writeLot(QStringLiteral("lot.sff"), "aerial.png", 0, 0, 0);
  // 16 cells of 5 from -20 reach to 60, which leaves 20 on each side of the lot from 0 to 40.
  const QString valley = writeSurround(QStringLiteral("valley.sff"), -20, 16, 5.0, "valley.png");
  OdDbDatabasePtr pDb = newDrawing();
  m_console->runScript({QStringLiteral("border_import"), lot});
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb);
  ASSERT_FALSE(id.isNull());
  ASSERT_TRUE(open(id, OdDb::kForWrite)->ImportSurroundFromFile(OdString::fromQString(valley)));
  // The count after the cut is taken as the measure, since the surround was imported around a
  // terrain already built and no longer has the triangles of its file.
  const T_SINT32 surround = open(id)->surroundBuilder().triangleCount();
  ASSERT_GT(surround, 0);
  OdDbDatabasePtr pRead = savedAndRead(pDb, "site.dwg");
  ASSERT_FALSE(pRead.isNull());
  const OdDbObjectId readId = kvnDbBorder::getMainBorderId(pRead);
  ASSERT_FALSE(readId.isNull());
  kvnDbBorderPtr border = open(readId);
  EXPECT_TRUE(border->getCreatedBySurroundFile());
  EXPECT_FALSE(border->GetAutoBuild());
  EXPECT_TRUE(border->getUseSurroundMaterial());
  EXPECT_TRUE(border->SurroundIsValid());
  EXPECT_EQ(border->surroundBuilder().triangleCount(), surround);
  // The first drawing is still open, so the border read back is compared with the original itself.
  EXPECT_EQ(border->surroundOrigin(), open(id)->surroundOrigin());
  EXPECT_TRUE(border->terrainImage() == open(id)->terrainImage());
  EXPECT_TRUE(border->surroundImage().isValid());
  // The test calls no build on the drawing read back; the triangles must be there once it is open.
  EXPECT_GT(border->terrainBuilder().triangleCount(), 0);
  EXPECT_EQ(contourLines(pRead).size(), 2u);
}

#include "kvnBorderImportTests.moc"
