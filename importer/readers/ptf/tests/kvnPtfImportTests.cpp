// The PTF importer through its interface on files the tests write: blocks,
// layers, meshes and materials of one file, the list mode's drawings as
// external references, and broken files refused with one warning.
#include "PtfImporter.h"
#include "kvnPtfTestFiles.h"
#include "kvnMeshReducer.h"

#include "kvnDbPolyMesh.h"
#include "kvnFakeMaterialService.h"
#include "kvnImporterReaderTest.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace
{
// The tests call PtfImporter directly on the database m_db and follow its answer inwards:
// importFile() gives the id of a block reference, blockOf() its block, entities() the block's
// content and mesh() one polygon mesh. Options and fake materials are members, so within one test
// they carry over from one import to the next. Some tests go below the importer and call its
// helpers for block names, texture projection and mesh building with tables of expected values.
// The derived fixture for lists of files adds a project, a template drawing and an output folder.
class PtfImportTest : public kvnImporterReaderTest
{
protected:
  void SetUp() override
  {
    // The service is registered after startReader() and taken out before stopReader(), so its
    // registration lies within the time the reader is started.
    startReader();
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
  }
  void TearDown() override
  {
    // The application was given the address of a fixture member, so it must let go of it before
    // the fixture is destroyed.
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    stopReader();
  }
  // Calls that leave out the name write to the same path, so a test that needs two files at once
  // has to name them.
  QString ptf(const QByteArray& body, const QString& name = QStringLiteral("site.ptf"))
  {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(writePtf(path, body));
    return path;
  }
  bool importFile(const QString& path, OdDbObjectId& id, OdDbDatabase* pDb = nullptr)
  {
    // Only the source file is set here; unit factor, material reuse and the rest stay as the test
    // or an earlier call left them.
    m_options.sourceFilename = path;
    return m_importer.import(m_options, pDb ? pDb : m_db.get(), 1e-10, id);
  }
  // The ids come in the order of the block's iterator. Tests use that order to tell meshes apart,
  // so it has to follow the order of the elements in the file.
  static std::vector<OdDbObjectId> entities(const OdDbObjectId& block)
  {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr record = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    return ids;
  }
  // The block of the reference.
  static OdDbObjectId blockOf(const OdDbObjectId& reference)
  {
    // The id has to be that of a block reference, as the result of the cast is used directly.
    return OdDbBlockReference::cast(reference.safeOpenObject())->blockTableRecord();
  }
  // An entity of another class gives a null pointer, which callers that are not sure of the class
  // check with isNull().
  static kvnDbPolyMeshPtr mesh(const OdDbObjectId& id) { return kvnDbPolyMesh::cast(id.safeOpenObject()); }

  QTemporaryDir m_dir;
  LoadingOptions m_options;
  kvnFakeMaterialService m_materials;
  kvn::PtfImporter m_importer;
};

TEST_F(PtfImportTest, OneElementBecomesAMeshInABlockWithItsReference)
{
  const QString path = ptf("Layer #\n3\nPen Color (R G B)\n100\n0\n0\n" + ptfSquare("pad"));
  OdDbObjectId id;
  ASSERT_TRUE(importFile(path, id));
  ASSERT_FALSE(id.isNull());
  OdDbBlockTableRecordPtr space = m_db->getModelSpaceId().safeOpenObject();
  // Comparing whole lists shows two things at once: model space holds a single entity, and it is
  // the one whose id was returned.
  EXPECT_EQ(entities(m_db->getModelSpaceId()), std::vector<OdDbObjectId>{id});
  OdDbBlockTableRecordPtr block = blockOf(id).safeOpenObject();
  EXPECT_TRUE(block->getName().toQString().startsWith(QStringLiteral("Imported PTF [{")));
  // The block's comment carries the full path of the source file, which the block's name is not
  // checked for.
  EXPECT_EQ(block->comments().toQString(), path);
  const std::vector<OdDbObjectId> inside = entities(block->objectId());
  ASSERT_EQ(inside.size(), 1u);
  kvnDbPolyMeshPtr m = mesh(inside[0]);
  ASSERT_FALSE(m.isNull());
  EXPECT_EQ(m->getVertices().size(), 4u);
  OdDbLayerTableRecordPtr layer = m->layerId().safeOpenObject();
  EXPECT_EQ(layer->getName(), OdString(OD_T("3")));
  // The nearest colour index to red.
  kvn::utils::color::Palette& palette = kvn::ptfModulePalette();
  // The key is checked first because operator[] of a map adds a missing one, which would change
  // the palette the module shares with its other users.
  ASSERT_EQ(palette.count(static_cast<unsigned char>(m->colorIndex())), 1u);
  EXPECT_EQ(palette[static_cast<unsigned char>(m->colorIndex())], kvn::utils::color::Palette::mapped_type(0xff))
    << m->colorIndex();
  // The scene names no material, yet one is expected: the white, opaque default.
  ASSERT_EQ(m_materials.created.size(), 1u);
  EXPECT_EQ(m_materials.created[0].name, QStringLiteral("PtfDefault"));
  EXPECT_EQ(m_materials.created[0].diffuse, QColor(255, 255, 255));
  EXPECT_EQ(m_materials.created[0].opacity, 1.0f);
  // Rendering is suspended during an import, and every suspension needs its resumption; the test
  // of a broken file checks the same balance on the failing path.
  EXPECT_EQ(testApp()->renderSuspensions(), testApp()->renderResumptions());
}

TEST_F(PtfImportTest, CornersAreCopiedPerFaceAndElementsBeforeAnyLayerTakeLayerZero)
{
  // The point numbers count from 1, so the lists 1 2 5 6 and 2 3 4 5 become the indices 0 1 4 5
  // and 1 2 3 4. The faces share the edge between points 2 and 5; the first lies flat at Z = 0 and
  // the second climbs to Z = 1, so their normals differ.
  const QByteArray twoFaces = "Object\n3DElement\nName\ntwo\n# Points\n6\n"
                              "Pt# X Y Z\n1\n0\n0\n0\nPt# X Y Z\n2\n1\n0\n0\nPt# X Y Z\n3\n2\n0\n1\n"
                              "Pt# X Y Z\n4\n2\n1\n1\nPt# X Y Z\n5\n1\n1\n0\nPt# X Y Z\n6\n0\n1\n0\n"
                              "#Face #Pts List\n1\n4\n1\n2\n5\n6\n#Face #Pts List\n1\n4\n2\n3\n4\n5\n";
  OdDbObjectId id;
  ASSERT_TRUE(importFile(ptf(twoFaces), id)) << m_importer.lastFailure().toStdString();
  const std::vector<OdDbObjectId> inside = entities(blockOf(id));
  ASSERT_EQ(inside.size(), 1u);
  kvnDbPolyMeshPtr m = mesh(inside[0]);
  // Both faces built (the mesh keeps one vertex per distinct corner).
  EXPECT_EQ(m->getFaces().size(), 2u);
  // There is no "Layer #" record in this file, and the mesh must land on the database's own layer
  // zero.
  EXPECT_EQ(m->layerId(), m_db->getLayerZeroId());
}

TEST_F(PtfImportTest, PngMaterialsTakeTheirTexturesMetalWordsAndTransparency)
{
  // The opacity mask is written into the project's Textures folder, so a project has to exist
  // before the import.
  withProject(m_dir.filePath(QStringLiteral("project")));
  QDir().mkpath(m_dir.filePath(QStringLiteral("PNGMaterials")));
  QImage plain(4, 4, QImage::Format_RGB32);
  plain.fill(Qt::darkYellow);
  ASSERT_TRUE(plain.save(m_dir.filePath(QStringLiteral("PNGMaterials/Wood.png"))));
  // This image has an alpha channel, at 128 of 255, which is what calls for a mask; the Wood image
  // above is saved without one and must get no opacity map.
  QImage alpha(4, 4, QImage::Format_ARGB32);
  alpha.fill(QColor(200, 180, 0, 128));
  ASSERT_TRUE(alpha.save(m_dir.filePath(QStringLiteral("PNGMaterials/Gold Leaf.png"))));
  // After its name a record gives the size, three values and the transparency. Size 2 is expected
  // as scale 1 / 2 = 0.5 and size 0.5 as 1 / 0.5 = 2; transparency 25 becomes opacity 1 - 25 / 100
  // = 0.75. Wood appears twice, with sizes 2 and 9, to see which record counts.
  const QString path = ptf("AddPNGMaterial\nWood\n2\n0\n0\n0\n0\nAddPNGMaterial\nGold Leaf\n0.5\n0\n0\n0\n25\n"
                           "AddPNGMaterial\nMissing\n1\n0\n0\n0\n0\nAddPNGMaterial\nWood\n9\n0\n0\n0\n0\n" +
                           ptfSquare("deck", 1, 0, "Wood") + ptfSquare("rail", 1, 1, "Gold Leaf") +
                           ptfSquare("other", 1, 2, "Unknown"));
  OdDbObjectId id;
  ASSERT_TRUE(importFile(path, id));
  std::map<QString, kvnFakeMaterialService::Created> byName;
  for (const auto& c : m_materials.created)
    byName.emplace(c.name, c);
  ASSERT_EQ(byName.count(QStringLiteral("Wood")), 1u);
  const auto& wood = byName.at(QStringLiteral("Wood"));
  EXPECT_TRUE(wood.diffuseMap.endsWith(QStringLiteral("PNGMaterials/Wood.png")));
  EXPECT_TRUE(wood.opacityMap.isEmpty());
  EXPECT_EQ(wood.metalness, 0.0);
  EXPECT_EQ(wood.scale, QVector2D(0.5f, 0.5f));
  const auto& gold = byName.at(QStringLiteral("Gold Leaf"));
  // Neither record says anything about metal: the word "Gold" in the name is what sets metalness
  // to 1, while Wood stays at 0.
  EXPECT_EQ(gold.metalness, 1.0);
  EXPECT_FLOAT_EQ(gold.opacity, 0.75f);
  EXPECT_EQ(gold.scale, QVector2D(2.0f, 2.0f));
  // The mask lies in the project's Textures folder, not in the user's folder.
  EXPECT_TRUE(gold.opacityMap.startsWith(m_dir.filePath(QStringLiteral("project/Textures")))) << gold.opacityMap.toStdString();
  EXPECT_TRUE(QFileInfo(gold.opacityMap).isFile());
  // Nothing may be written next to the user's own texture.
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("PNGMaterials/Gold Leaf.png.alpha.png"))));
  // A record without its file: a plain material of its name.
  ASSERT_EQ(byName.count(QStringLiteral("Missing")), 1u);
  EXPECT_TRUE(byName.at(QStringLiteral("Missing")).diffuseMap.isEmpty());

  // The meshes use them; an unknown name takes the default.
  std::map<std::string, OdDbObjectId> materialOf;
  for (const OdDbObjectId& e : entities(blockOf(id)))
  {
    kvnDbPolyMeshPtr m = mesh(e);
    // The key is the running number of the mesh, taken before operator[] adds the entry and
    // changes the size. So "0" is deck, "1" is rail and "2" is other.
    const std::string key = std::to_string(materialOf.size());
    materialOf[key] = m->getFaces()[0].materialObjectId();
  }
  ASSERT_EQ(materialOf.size(), 3u);
  EXPECT_NE(materialOf["0"], materialOf["1"]);
  EXPECT_NE(materialOf["2"], materialOf["0"]);

  // "Use existing materials": the session's material of the name is taken.
  const size_t before = m_materials.created.size();
  // The same file is imported again into the same database; with this option set, no further
  // material may be created, the default included.
  m_options.useExistingMaterialsIfAny = true;
  OdDbObjectId again;
  ASSERT_TRUE(importFile(path, again));
  EXPECT_EQ(m_materials.created.size(), before);
}

TEST_F(PtfImportTest, UnitFactorsScaleTheMeshesAndInvalidMeshesAreLeftOut)
{
  struct Row
  {
    double factor;
    double side;
  };
  for (const Row& r : {Row{1.0, 1000.0}, Row{1000.0, 1.0}})
  {
    // Lengths are divided by the factor: a side of 1000 stays 1000 with factor 1 and becomes 1000
    // / 1000 = 1 with factor 1000. Both rounds import into one database, and blockOf(id) keeps
    // their meshes apart.
    m_options.unitFactor() = r.factor;
    OdDbObjectId id;
    ASSERT_TRUE(importFile(ptf(ptfSquare("s", 1000.0)), id));
    const std::vector<OdDbObjectId> inside = entities(blockOf(id));
    ASSERT_EQ(inside.size(), 1u);
    OdGeExtents3d extents;
    ASSERT_EQ(mesh(inside[0])->getGeomExtents(extents), eOk);
    EXPECT_NEAR(extents.maxPoint().x - extents.minPoint().x, r.side, 1e-9) << r.factor;
  }
}

TEST_F(PtfImportTest, GroupsAloneGiveAnEmptyBlockAndEmptyFilesNothing)
{
  OdDbObjectId id;
  // "# Objects" with 1 claims the square that follows for the group, so it does not become a mesh
  // of the block. The import still succeeds, unlike the file below, which has a layer number and
  // nothing to place.
  ASSERT_TRUE(importFile(ptf("Group\nName\nBench\nInsertion Point\n3\n0\n0\n# Objects\n1\n" + ptfSquare("seat")), id));
  EXPECT_TRUE(entities(blockOf(id)).empty());
  OdDbObjectId none;
  EXPECT_FALSE(importFile(ptf("Layer #\n1\n", QStringLiteral("empty.ptf")), none));
  EXPECT_TRUE(none.isNull());
}

TEST_F(PtfImportTest, ABrokenFileAnswersFalseWithOneWarningNamingThePlace)
{
  // The square before the bad View record reads well, so the failure comes when there is already
  // something that could be imported.
  const QString path = ptf(ptfSquare("ok") + "Layer #\n2\nView\nSideways\n");
  const size_t blocksBefore = entities(m_db->getModelSpaceId()).size();
  OdDbObjectId id;
  m_services.warnings.clear();
  EXPECT_FALSE(importFile(path, id));
  // This has to be fatal, since the next line takes the first warning.
  ASSERT_EQ(m_services.warnings.size(), 1u);
  const QString warning = QString::fromStdString(m_services.warnings[0]);
  EXPECT_TRUE(warning.contains(QStringLiteral("site.ptf"))) << warning.toStdString();
  EXPECT_TRUE(warning.contains(QStringLiteral("line"))) << warning.toStdString();
  EXPECT_EQ(m_importer.lastFailure(), warning);
  EXPECT_EQ(entities(m_db->getModelSpaceId()).size(), blocksBefore);
  EXPECT_EQ(testApp()->renderSuspensions(), testApp()->renderResumptions());
}

TEST_F(PtfImportTest, ElementsThatDoNotReadAreLeftOutWithOneWarningAndAloneRefuseTheFile)
{
  // The "x" stands where the first coordinate should be, so the element does not read. The damage
  // is inside an element and therefore costs that element, not the file.
  const QByteArray broken = "Object\n3DElement\nName\nB\n# Points\n1\nPt# X Y Z\n1\nx\n0\n0\n";
  OdDbObjectId id;
  m_services.warnings.clear();
  // Two broken elements in a row lie between two good ones: reading must find its place again
  // after each, and the two failures must share one warning with their count.
  ASSERT_TRUE(importFile(ptf("Layer #\n0\n" + ptfSquare("ok") + broken + broken + ptfSquare("also")), id));
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(id.safeOpenObject());
  ASSERT_FALSE(reference.isNull());
  EXPECT_EQ(entities(reference->blockTableRecord()).size(), 2u);
  ASSERT_EQ(m_services.warnings.size(), 1u);
  const QString warning = QString::fromStdString(m_services.warnings[0]);
  EXPECT_TRUE(warning.startsWith(QStringLiteral("2 element(s)")) && warning.contains(QStringLiteral("site.ptf")) &&
              warning.contains(QStringLiteral("line")))
    << warning.toStdString();

  m_services.warnings.clear();
  OdDbObjectId none;
  // With its only element left out the file has nothing to give, so it is refused like a broken
  // one and the id stays null.
  EXPECT_FALSE(importFile(ptf("Layer #\n0\n" + broken, QStringLiteral("only.ptf")), none));
  EXPECT_TRUE(none.isNull());
  ASSERT_EQ(m_services.warnings.size(), 1u);
  EXPECT_TRUE(QString::fromStdString(m_services.warnings[0]).contains(QStringLiteral("only.ptf: ")));
}

TEST_F(PtfImportTest, UniqueBlockNamesCountUpAfterTheLastUnderscore)
{
  OdDbBlockTablePtr blocks = m_db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  for (const char* name : {"Wall", "Wall_1", "Wall_7", "Wall_x", "Tree_0"})
  {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(OdString(name));
    blocks->add(record);
  }
  // A free name is kept. "Wall" is taken and so is "Wall_1", so the answer is "Wall_2", the first
  // free number and not one past the highest, "Wall_7". "Wall_7" itself counts on to "Wall_8". The
  // "x" in "Wall_x" is no number, so a new suffix is added, and the 0 in "Tree_0" counts as one
  // and goes to 1.
  const char* rows[][2] = {{"Pond", "Pond"}, {"Wall", "Wall_2"}, {"Wall_7", "Wall_8"}, {"Wall_x", "Wall_x_1"},
                           {"Tree_0", "Tree_1"}};
  for (const auto& row : rows)
    EXPECT_EQ(kvn::uniqueBlockName(OdString(row[0]), blocks.get()), OdString(row[1])) << row[0];
}

TEST_F(PtfImportTest, TheBoxProjectionFollowsTheDominantAxis)
{
  // Three different coordinates show in the result which of them was used. Normals along X take
  // (y, -z), along Y (-x, -z) and along Z (x, -y). Turning the normal round flips the first value
  // for X and Y, but the second for Z: (0, 0, -1) gives (1, 2).
  const OdGePoint3d p(1, 2, 3);
  struct Row
  {
    OdGeVector3d n;
    OdGePoint3d uv;
  };
  const Row rows[] = {
    {{1, 0, 0}, {2, -3, 0}},     {{-1, 0, 0}, {-2, -3, 0}}, {{0, 1, 0}, {-1, -3, 0}},
    {{0, -1, 0}, {1, -3, 0}},    {{0, 0, 1}, {1, -2, 0}},   {{0, 0, -1}, {1, 2, 0}},
    {{1, 1, 0}, {-1, -3, 0}},  // a tie of X and Y goes to Y
    {{0, 1, 1}, {1, -2, 0}},   // a tie of Y and Z goes to Z
  };
  for (const Row& r : rows)
    EXPECT_EQ(kvnMeshReducer::boxMapping(p, r.n), r.uv) << r.n.x << " " << r.n.y << " " << r.n.z;
}

// A document of many small elements: grids of quads with a wave, one with a
// hole, one face without a usable normal and one element of no face.
PtfDocument manyElements(int count)
{
  PtfDocument document;
  for (int e = 0; e < count; ++e)
  {
    auto element = std::make_unique<Ptf3dElement>();
    // Layers, colours and grid sizes repeat with different periods, so neighbouring elements
    // differ and a mesh that ends up in the wrong place shows in the comparison.
    element->layer = e % 3;
    element->penColor = {{e * 20 % 256, 90, 200}};
    const int n = 3 + e % 5;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        element->points.push_back({{e * 10.0 + i, j * 1.5, std::sin(0.7 * (i + j + e))}});
    // Every seventh element gets no quads: 6, 13, 20, 27 and 34 out of 40. Number 13 still gets
    // faces from the block below, as 13 % 4 is 1, which leaves four without a face.
    if (e % 7 != 6)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
          // The grid has n + 1 points in a row, so the point above a is a + n + 1. With n = 3, i =
          // 1 and j = 0 the quad is 1, 2, 6, 5, going round its edge.
          const unsigned a = unsigned(j * (n + 1) + i);
          element->faces.push_back(PtfFace{{a, a + 1, a + unsigned(n) + 2, a + unsigned(n) + 1}, {}});
        }
    if (e % 4 == 1)
    {
      // A face around the grid with a hole, and one along a line.
      const unsigned last = unsigned((n + 1) * (n + 1) - 1);
      // The four added points follow the grid directly, at last + 1 to last + 4; with n = 3 the
      // grid ends at 15 and they are 16 to 19. They must be added in this order for the faces
      // below to hit them.
      element->points.push_back({{e * 10.0 - 1, -1, 0}});
      element->points.push_back({{e * 10.0 + n + 1, -1, 0}});
      element->points.push_back({{e * 10.0 + n + 1, -2, 0}});
      element->points.push_back({{e * 10.0 + 0.5 * n, -1, 0}});
      element->faces.push_back(PtfFace{{last + 1, last + 2, last + 3}, {{0, 1, unsigned(n) + 1}}});
      // These three points all have y = -1 and z = 0, so the face has no area and no normal can be
      // computed from it.
      element->faces.push_back(PtfFace{{last + 1, last + 4, last + 2}, {}});
    }
    document.elements.push_back(std::move(element));
  }
  return document;
}

TEST_F(PtfImportTest, ElementsBuiltSideBySideGiveTheMeshesOfOneThread)
{
  const PtfDocument document = manyElements(40);
  // Layers and materials are made once, before either build, so both builds use the same ids and
  // the meshes can be compared by them.
  kvn::PtfLayerMap layers;
  kvn::createLayers(OdDbLayerTable::cast(m_db->getLayerTableId().safeOpenObject()).get(), document, layers);
  kvn::PtfMaterialMap materials;
  kvn::createMaterials(m_db.get(), document, m_dir.filePath(QStringLiteral("site.ptf")), m_options, materials);
  // Back faces, smoothed normals and a unit factor are switched on so that these steps too are
  // compared between the thread counts.
  m_options.createBackFaces = true;
  m_options.enableSmoothNormalsAngle = true;
  m_options.smoothNormalsAngle = 30.0;
  m_options.unitFactor() = 1000.0;
  OdDbBlockTablePtr blocks = m_db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbObjectId> built;
  for (int threads : {1, 4})
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OdString::fromQString(QStringLiteral("threads %1").arg(threads)));
    // The block joins the table under a name of its own before it is filled; its object id, read
    // after the build, exists from then on.
    blocks->add(block);
    kvn::buildMeshes(m_db.get(), block.get(), m_options, document, materials, layers, kvn::ptfModulePalette(),
                     1e-10, threads);
    built.push_back(block->objectId());
  }
  const std::vector<OdDbObjectId> one = entities(built[0]), many = entities(built[1]);
  // The four elements of no face are left out.
  ASSERT_EQ(one.size(), 36u);
  ASSERT_EQ(many.size(), one.size());
  // Meshes are compared by position, so several threads must also leave them in the element order
  // that one thread gives. Values are compared for equality, not within a tolerance, as the same
  // arithmetic has to run whatever the thread count.
  for (size_t i = 0; i < one.size(); ++i)
  {
    const kvnDbPolyMeshPtr a = mesh(one[i]), b = mesh(many[i]);
    EXPECT_EQ(a->layerId(), b->layerId()) << i;
    EXPECT_EQ(a->colorIndex(), b->colorIndex()) << i;
    ASSERT_EQ(a->getVertices().size(), b->getVertices().size()) << i;
    for (unsigned v = 0; v < a->getVertices().size(); ++v)
      EXPECT_EQ(a->getVertices()[v].getPosition(), b->getVertices()[v].getPosition()) << i;
    ASSERT_EQ(a->getFaces().size(), b->getFaces().size()) << i;
    for (unsigned f = 0; f < a->getFaces().size(); ++f)
    {
      EXPECT_EQ(a->getFaces()[f].getNormal(), b->getFaces()[f].getNormal()) << i;
      EXPECT_EQ(a->getFaces()[f].getUvqs(), b->getFaces()[f].getUvqs()) << i;
      EXPECT_EQ(a->getFaces()[f].getInnerLoops().size(), b->getFaces()[f].getInnerLoops().size()) << i;
    }
    // The mesh keeps two sets of display data, and both must agree down to normals, texture
    // coordinates, edge visibility and selection markers.
    for (const bool hidden : {false, true})
    {
      const kvn::polymesh::VisualizationData& va = hidden ? a->getHLVisData() : a->getVisData();
      const kvn::polymesh::VisualizationData& vb = hidden ? b->getHLVisData() : b->getVisData();
      EXPECT_EQ(va.vertexList, vb.vertexList) << i;
      EXPECT_EQ(va.faceList, vb.faceList) << i;
      EXPECT_EQ(va.vertexData.normals, vb.vertexData.normals) << i;
      EXPECT_EQ(va.vertexData.textureCoordinates, vb.vertexData.textureCoordinates) << i;
      EXPECT_EQ(va.edgeData.visibilities, vb.edgeData.visibilities) << i;
      EXPECT_EQ(va.faceData.selectionMarkers, vb.faceData.selectionMarkers) << i;
    }
    OdGeExtents3d ea, eb;
    ASSERT_EQ(a->getGeomExtents(ea), eOk);
    ASSERT_EQ(b->getGeomExtents(eb), eOk);
    EXPECT_EQ(ea.minPoint(), eb.minPoint()) << i;
    EXPECT_EQ(ea.maxPoint(), eb.maxPoint()) << i;
  }
}

// Sets up what the import of several files needs: a project whose Templates folder holds a drawing
// written by the test itself, and an empty "out" folder for the results. The options name the
// template without a path, so it has to be found through the project.
class PtfListImportTest : public PtfImportTest
{
protected:
  void SetUp() override
  {
    PtfImportTest::SetUp();
    withProject(m_dir.filePath(QStringLiteral("project")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("project/Templates")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
    OdDbDatabasePtr pTemplate = odDbCreateDatabase(&m_services, OdDb::kMetric);
    pTemplate->writeFile(OdString::fromQString(m_dir.filePath(QStringLiteral("project/Templates/import.dwt"))));
    m_options.importTemplateFile = QStringLiteral("import.dwt");
    // The destination decides the folder. The drawings take their names from fileNames(), and no
    // target.dwg is expected among the results.
    m_options.destinationFilename = m_dir.filePath(QStringLiteral("out/target.dwg"));
  }
  // Names are matched to files by position and stored under the source path. With fewer names than
  // files the last files get none, which the failure test uses; more names than files is not
  // allowed.
  void list(const QStringList& files, const QStringList& names)
  {
    m_options.sourceFiles() = files;
    for (int i = 0; i < names.size(); ++i)
      m_options.fileNames()[files[i]] = names[i];
  }
  QStringList outFiles() const
  {
    // Hidden files are listed as well, so a temporary file left behind would show. The list comes
    // sorted by name, which lets tests compare it with a fixed one.
    return QDir(m_dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden);
  }
};

TEST_F(PtfListImportTest, TwoFilesBecomeTwoDrawingsAttachedUnderUniqueNames)
{
  OdDbBlockTablePtr blocks = m_db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr taken = OdDbBlockTableRecord::createObject();
  taken->setName(OD_T("A"));
  blocks->add(taken);
  // The import adds its own blocks to this table, so the pointer opened for writing is released
  // first.
  blocks.release();
  list({ptf(ptfSquare("a"), QStringLiteral("a.ptf")), ptf(ptfSquare("b"), QStringLiteral("b.ptf"))},
       {QStringLiteral("A"), QStringLiteral("B")});
  OdDbObjectId id;
  ASSERT_TRUE(m_importer.import(m_options, m_db.get(), 1e-10, id)) << m_importer.lastFailure().toStdString();
  EXPECT_EQ(outFiles(), (QStringList{QStringLiteral("A.dwg"), QStringLiteral("B.dwg")}));
  const std::vector<OdDbObjectId> refs = entities(m_db->getModelSpaceId());
  ASSERT_EQ(refs.size(), 2u);
  // With several files the returned id is that of the last reference.
  EXPECT_EQ(id, refs[1]);
  OdDbBlockTableRecordPtr first = blockOf(refs[0]).safeOpenObject();
  OdDbBlockTableRecordPtr second = blockOf(refs[1]).safeOpenObject();
  // The name "A" was taken above, so the block becomes "A_1", while the drawing on disk keeps the
  // name A.dwg: the two names are made unique separately.
  EXPECT_EQ(first->getName(), OdString(OD_T("A_1")));
  EXPECT_EQ(second->getName(), OdString(OD_T("B")));
  EXPECT_TRUE(first->isFromExternalReference());
  EXPECT_TRUE(first->pathName().toQString().endsWith(QStringLiteral("out/A.dwg")));
  // The written drawing holds the file's block and its reference.
  OdDbDatabasePtr written = m_services.readFile(OdString::fromQString(m_dir.filePath(QStringLiteral("out/A.dwg"))));
  EXPECT_EQ(entities(written->getModelSpaceId()).size(), 1u);
}

TEST_F(PtfListImportTest, AFailureLeavesNoDrawingAndNothingAttached)
{
  // An existing drawing of the first name stays as it was.
  QFile old(m_dir.filePath(QStringLiteral("out/A.dwg")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  struct Row
  {
    const char* what;
    std::function<void()> arrange;
  };
  const QString a = ptf(ptfSquare("a"), QStringLiteral("a.ptf"));
  const QString broken = ptf("View\nSideways\n", QStringLiteral("broken.ptf"));
  const QString b = ptf(ptfSquare("b"), QStringLiteral("b.ptf"));
  // In the first row file a is good and the second fails, so work done for a must be undone or
  // never have reached A.dwg. The "no template" row has to stay last, because it changes
  // importTemplateFile and nothing sets it back.
  const Row rows[] = {
    {"a broken second file", [&] { list({a, broken}, {QStringLiteral("A"), QStringLiteral("X")}); }},
    {"no destination name", [&] { list({a, b}, {QStringLiteral("A")}); }},
    {"no template", [&] {
       list({a, b}, {QStringLiteral("A"), QStringLiteral("B")});
       m_options.importTemplateFile = QStringLiteral("missing.dwt");
     }},
  };
  for (const Row& r : rows)
  {
    // list() adds names but removes none, so names from the row before would otherwise stay in the
    // map.
    m_options.fileNames().clear();
    r.arrange();
    m_services.warnings.clear();
    OdDbObjectId id;
    EXPECT_FALSE(m_importer.import(m_options, m_db.get(), 1e-10, id)) << r.what;
    EXPECT_EQ(m_services.warnings.size(), 1u) << r.what;
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("A.dwg")}) << r.what;
    // Three bytes is the length of "old": the earlier drawing was neither replaced nor emptied.
    EXPECT_EQ(QFileInfo(old.fileName()).size(), 3) << r.what;
    EXPECT_TRUE(entities(m_db->getModelSpaceId()).empty()) << r.what;
  }
}
} // namespace
