// A placed object in IFC: the block's navigation geometry gathered through
// nested references (each mesh once with all its placements), written as one
// building element proxy, and the refusals that leave the model untouched.
#include "kvnPlaceObjectsTestFixture.h"
#include "../../builders/tests/kvnIfcWrittenAndChecked.h"

#include "kvnDbBox.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"
#include "kvnIfcCheck.h"
#include "kvnPlacedBlockWalk.h"
#include "kvnRegisteredProject.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbSymbolTable.h"
#include "OdIfcGeometryFixtures.h"
#include "kvnTestBlocks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

kvnDbPolyMeshPtr squareMesh(double size)
{
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(size, 0, 0));
  points.append(OdGePoint3d(size, size, 0));
  points.append(OdGePoint3d(0, size, 0));
  OdArray<OdInt32> faces;
  // The face list holds the corner count first and then the indexes into the points: 4, then 0, 1,
  // 2, 3 for one square.
  for (OdInt32 v : { 4, 0, 1, 2, 3 })
    faces.append(v);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  // A check that lets the function go on, because the fatal kind returns without a value and
  // cannot be used in a function that returns a mesh.
  EXPECT_TRUE(mesh->buildV3(points, faces, 30.0));
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

kvnDbFbxSceneWrapperPtr triangleScene()
{
  kvnDbFbxSceneWrapperPtr scene = kvnDbFbxSceneWrapper::createObject();
  OdSharedPtr<kvnDbFbxSceneWrapper::MeshDataContainer> container(new kvnDbFbxSceneWrapper::MeshDataContainer);
  container->vertices = { OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0) };
  // Laid out like the square's list: the count 3, then the three vertex indexes.
  container->faceList = { 3, 0, 1, 2 };
  scene->meshDataContainersForWrite().insert(1, container);
  return scene;
}

// A writable IFC 4.3 model with one site.
struct SiteModel
{
  // Declared before the model, so it is destroyed after it; the tests also pass it on when the
  // model is written to disk.
  OdIfcFilePtr file;
  OdDAI::ModelPtr model;
  OdDAIObjectId context;
  // Composes the file as text, reads it back and opens its model for writing. The context is then
  // found again by the instance number that the writer gave it.
  SiteModel()
  {
    ifcfix::Writer w("IFC4X3");
    w.project("$");
    w.spatial("IFCSITE", w.local(0, w.axis3()), "$,.ELEMENT.,$,$,$,$,$");
    file = ifcfix::readText(w.text());
    model = file->getModel(OdDAI::Model::kReadWrite);
    context = model->getInstance(std::uint64_t(w.context()));
  }
  size_t count(const char* type) const { return model->getEntityExtent(type).size(); }
  // Sums four entity types that an export may add. The figure matters as a difference taken before
  // and after a call, not as an absolute number, since the site brings entities of its own.
  size_t written() const
  {
    return count("ifcbuildingelementproxy") + count("ifcrelaggregates") + count("ifclocalplacement") +
           count("ifcproductdefinitionshape");
  }
};

class PlacedObjectIfcTest : public PlaceObjectsTest
{
protected:
  void SetUp() override
  {
    PlaceObjectsTest::SetUp();
    m_pDb = newDrawing();
    // With the drawing in metres, the coordinates expected in the tests are plain drawing numbers
    // with no unit factor in them.
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    // The drawing goes first, while the classes that the base fixture unregisters are still there
    // for its objects.
    m_pDb.release();
    PlaceObjectsTest::TearDown();
  }

  OdDbObjectId newBlock(const OdString& name) { return kvn::testing::newBlock(m_pDb, name); }
  OdDbObjectId append(const OdDbObjectId& blockId, OdDbEntity* entity)
  {
    return kvn::testing::appendTo(blockId, entity);
  }
  OdDbObjectId reference(const OdDbObjectId& into, const OdDbObjectId& blockId, const OdGeVector3d& at)
  {
    return kvn::testing::referenceIn(into, blockId, at);
  }
  // A placed object at (10, 0, 0) showing the block.
  OdDbObjectId placedShowing(const OdDbObjectId& blockId)
  {
    const OdDbObjectId id = addPlaced(m_pDb, OdGePoint3d(10, 0, 0));
    // The qualified name calls the block reference's own setter directly, without going through
    // virtual dispatch. The temporary pointer closes the object at the end of the statement, so
    // callers can open the id again.
    placed(id)->OdDbBlockReference::setBlockTableRecord(blockId);
    return id;
  }

  OdDbDatabasePtr m_pDb;
};

} // namespace

// Walks a tree block that holds the same leaf twice, with the leaf pointing back at the tree, then
// exports the same object and has the written file checked.
TEST_F(PlacedObjectIfcTest, AMeshMetTwiceIsOneEntryWithBothPlacementsAndCyclesEndTheWalk)
{
  const OdDbObjectId leaf = newBlock(OD_T("Leaf"));
  const OdDbObjectId meshId = append(leaf, squareMesh(1.0));
  const OdDbObjectId tree = newBlock(OD_T("Tree"));
  reference(tree, leaf, OdGeVector3d(0, 0, 0));
  reference(tree, leaf, OdGeVector3d(3, 0, 0));
  // A reference of the tree inside its own leaf nests without end: it is skipped.
  reference(leaf, tree, OdGeVector3d(0, 5, 0));
  const OdDbObjectId id = placedShowing(tree);

  kvnDbPlaceObjectOnSurfacePtr object = placed(id, OdDb::kForRead);
  kvnNavigationGeometry geometry;
  ASSERT_EQ(kvnCollectNavigationGeometry(object, geometry), eOk);
  // An entry pairs a mesh with the list of its placements, so two references to one leaf give one
  // entry and not two.
  ASSERT_EQ(geometry.meshes.size(), 1u);
  EXPECT_TRUE(geometry.scenes.empty());
  EXPECT_EQ(geometry.meshes[0].first->objectId(), meshId);
  const std::vector<OdGeMatrix3d>& at = geometry.meshes[0].second;
  ASSERT_EQ(at.size(), 2u) << "two placements; the cycle is cut";
  std::vector<double> xs;
  for (const OdGeMatrix3d& m : at)
    xs.push_back((m * OdGePoint3d::kOrigin).x);
  // Sorted so that the check does not depend on the order of the walk. The placed point at x 10
  // plus the reference offsets 0 and 3 gives 10 and 13. The back reference moves along y alone, so
  // it is the count of two above, not these values, that shows it was skipped.
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], 10.0, 1e-9);
  EXPECT_NEAR(xs[1], 13.0, 1e-9);

  SiteModel ifc;
  ASSERT_EQ(object->createIfcEntities(ifc.model.get(), kvn::ifc::kIfc4x3, 0, ifc.context), eOk);
  // One element stands for the whole placed object, although its mesh has two placements.
  ASSERT_EQ(ifc.count("ifcbuildingelementproxy"), 1u);
  OdDAI::ApplicationInstancePtr proxy = ifc.model->getEntityExtent("ifcbuildingelementproxy")[0].openObject();
  OdAnsiString guid;
  proxy->getAttr("globalid") >> guid;
  // The element carries the identifier kept in the object's own record, which ties the two
  // together.
  EXPECT_EQ(guid, object->ifcData().guid);
  EXPECT_GT(ifc.count("ifcface"), 0u);

  QTemporaryDir dir;
  kvn::testing::IfcCheck check;
  // A fatal failure inside the helper would return from the helper alone; the wrapper ends the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(kvnWriteAndCheckIfc(ifc.file, dir.filePath(QStringLiteral("placed.ifc")), check));
}

TEST_F(PlacedObjectIfcTest, ScenesAloneAreWrittenAndMixedEmptyOrMissingBlocksWriteNothing)
{
  // Each row says what goes into the block and which result the export must give. Meshes or scenes
  // are accepted on their own, but a block with both is refused, as is one with neither.
  struct Case
  {
    const char* name;
    bool mesh, scene, missingNested;
    OdResult result;
  };
  const Case cases[] = {
    { "scenes only", false, true, false, eOk },
    { "meshes and scenes", true, true, false, eInvalidInput },
    { "neither", false, false, false, eInvalidInput },
    { "a nested reference to an erased block", true, false, true, eNullObjectId },
  };
  int n = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The cases share one drawing, so each needs its own block name. The counter has already moved
    // on when the nested block is named: the last case makes Case3 and Gone4.
    const OdDbObjectId block = newBlock(OdString().format(OD_T("Case%d"), n++));
    if (c.mesh)
      append(block, squareMesh(1.0));
    if (c.scene)
      append(block, triangleScene());
    if (c.missingNested)
    {
      const OdDbObjectId gone = newBlock(OdString().format(OD_T("Gone%d"), n));
      reference(block, gone, OdGeVector3d(1, 0, 0));
      // Erased after the reference is made, so the reference stays in the block and leads to a
      // record that is gone. The block also has a good mesh, which shows that one broken reference
      // refuses the whole object and not just that branch.
      gone.safeOpenObject(OdDb::kForWrite)->erase(true);
    }
    const OdDbObjectId id = placedShowing(block);
    SiteModel ifc;
    // Taken from a fresh model in each case, so an earlier export cannot affect the comparison.
    const size_t before = ifc.written();
    EXPECT_EQ(placed(id)->createIfcEntities(ifc.model.get(), kvn::ifc::kIfc4x3, 0, ifc.context), c.result);
    EXPECT_EQ(ifc.count("ifcbuildingelementproxy"), c.result == eOk ? 1u : 0u);
    if (c.result != eOk)
    {
      EXPECT_EQ(ifc.written(), before) << "the model as it was";
    }
  }
  // A placed object whose own block is gone.
  const OdDbObjectId block = newBlock(OD_T("Lost"));
  append(block, squareMesh(1.0));
  const OdDbObjectId id = placedShowing(block);
  // The placed object must take the block while it still exists; erasing it afterwards leaves the
  // object with a dead reference.
  block.safeOpenObject(OdDb::kForWrite)->erase(true);
  SiteModel ifc;
  EXPECT_EQ(placed(id)->createIfcEntities(ifc.model.get(), kvn::ifc::kIfc4x3, 0, ifc.context), eNullObjectId);
}

// The block holds no mesh itself, just an object with a path to another drawing. The walk has to
// fetch the mesh from that drawing, apply the scale of the representation and take the name from
// the object.
TEST_F(PlacedObjectIfcTest, AMultiRepresentationBlockGivesItsScaledNavigationDrawingAndItsName)
{
  kvnRegisteredProject project;
  const QTemporaryDir& dir = project.dir;
  // The navigation drawing: one mesh.
  const QString content = dir.filePath(QStringLiteral("tree.dwg"));
  {
    OdDbDatabasePtr tree = newDrawing();
    tree->setINSUNITS(OdDb::kUnitsMeters);
    OdDbBlockTableRecordPtr space = tree->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    kvnDbPolyMeshPtr mesh = squareMesh(1.0);
    mesh->setDatabaseDefaults(tree);
    space->appendOdDbEntity(mesh);
    // Closes the model space, open for writing until here, before the drawing is saved.
    space.release();
    tree->writeFile(OdString::fromQString(content));
  }
  m_pDb->writeFile(OdString::fromQString(dir.filePath(QStringLiteral("site.dwg"))));
  const OdDbObjectId container = newBlock(OD_T("Oak container"));
  kvnDbXBlockPtr xblock = kvnDbXBlock::createObject();
  append(container, xblock);
  // Differs from the name of the block record, Oak container, so the checks can tell which of the
  // two is used.
  xblock->setName(OD_T("Oak"));
  xblock->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OdString::fromQString(content), OdString());
  xblock->setScaleForRepr(kvnDbXBlock::kNavigation3D, 2.0);
  // The same unit as both drawings, so the scale of 2 is the one factor expected in the matrix.
  xblock->setUnitForRepr(kvnDbXBlock::kNavigation3D, OdDb::kUnitsMeters);
  // Closes the object, with its path and scale set, before the walk opens it for reading.
  xblock.release();
  const OdDbObjectId id = placedShowing(container);

  kvnDbPlaceObjectOnSurfacePtr object = placed(id, OdDb::kForRead);
  kvnNavigationGeometry geometry;
  ASSERT_EQ(kvnCollectNavigationGeometry(object, geometry), eOk);
  EXPECT_EQ(geometry.blockName, OdString(OD_T("Oak")));
  ASSERT_EQ(geometry.meshes.size(), 1u);
  ASSERT_EQ(geometry.meshes[0].second.size(), 1u);
  const OdGeMatrix3d& m = geometry.meshes[0].second[0];
  // Scaling after the move would put the origin at x 20 instead of 10.
  EXPECT_TRUE((m * OdGePoint3d::kOrigin).isEqualTo(OdGePoint3d(10, 0, 0))) << "scaled about the block's origin";
  // A vector ignores the translation, so its length shows the scale alone: 1 becomes 2.
  EXPECT_NEAR((m * OdGeVector3d::kXAxis).length(), 2.0, 1e-9);

  // Read before the export, to show afterwards that taking the block's name for the element did
  // not change the object.
  const OdString recordName = object->ifcData().name;
  SiteModel ifc;
  ASSERT_EQ(object->createIfcEntities(ifc.model.get(), kvn::ifc::kIfc4x3, 0, ifc.context), eOk);
  OdString name;
  ifc.model->getEntityExtent("ifcbuildingelementproxy")[0].openObject()->getAttr("name").toString(name);
  EXPECT_EQ(name, OdString(OD_T("Oak"))) << "the element takes the block's name";
  EXPECT_EQ(object->ifcData().name, recordName) << "the record keeps its own";
}

// A block of the content library made of what the user draws (a site solid),
// alone or beside a mesh: the element holds what each draws, where it stands;
// the outside reader reads it with the box's size.
TEST_F(PlacedObjectIfcTest, ASolidOfTheBlockIsWrittenAsItDrawsAloneOrBesideAMesh)
{
  for (const bool withMesh : {false, true})
  {
    SCOPED_TRACE(withMesh ? "beside a mesh" : "alone");
    const OdDbObjectId block = newBlock(withMesh ? OD_T("SolidAndMesh") : OD_T("Solid"));
    kvnDbBoxPtr box = kvnDbBox::createObject();
    box->setDatabaseDefaults(m_pDb);
    const OdDbObjectId boxId = append(block, box);
    box.release();
    // The box is reopened through its id once it belongs to the block. The checks below read these
    // sizes back as 0.5 high, 2 along x and 1 along y.
    kvnDbBoxPtr(boxId.safeOpenObject(OdDb::kForWrite))->setParams(0.5, 2.0, 1.0, true);
    if (withMesh)
      append(block, squareMesh(1.0));
    const OdDbObjectId id = placedShowing(block);

    SiteModel ifc;
    // Open for reading is enough here: the export changes the model, not the placed object.
    ASSERT_EQ(placed(id, OdDb::kForRead)->createIfcEntities(ifc.model.get(), kvn::ifc::kIfc4x3, 0, ifc.context), eOk);
    EXPECT_EQ(ifc.count("ifcbuildingelementproxy"), 1u);
    QTemporaryDir dir;
    kvn::testing::IfcCheck check;
    ASSERT_NO_FATAL_FAILURE(kvnWriteAndCheckIfc(ifc.file, dir.filePath(QStringLiteral("solid.ifc")), check,
                                                {"--types", "IFCBUILDINGELEMENTPROXY"}));
    const QJsonObject meshes = check.json.value(QStringLiteral("meshes")).toObject();
    // The solid and the mesh come out as one mesh of one element, not as two.
    ASSERT_EQ(meshes.size(), 1);
    const QJsonObject mesh = meshes.begin().value().toObject();
    // A box has six sides of two triangles, 12 in all, and the square adds 2. More are allowed,
    // since a side may be split further.
    EXPECT_GE(mesh.value(QStringLiteral("triangles")).toInt(), withMesh ? 14 : 12);
    // The reader's frame has y up: a drawing point (x, y, z) reads as (x, z, -y).
    const QJsonArray min = mesh.value(QStringLiteral("min")).toArray(), max = mesh.value(QStringLiteral("max")).toArray();
    EXPECT_NEAR(min[0].toDouble(), 9.0, 1e-6) << "the box, 2 wide about the placed point";
    EXPECT_NEAR(max[0].toDouble(), 11.0, 1e-6);
    EXPECT_NEAR(max[1].toDouble(), 0.5, 1e-6) << "its height";
    // The box reaches half its depth, y 0.5, and the square reaches y 1 from the placed point.
    // With y turned into -z, the lowest z is -0.5 alone and -1 with the mesh, which proves that
    // the square was written too.
    EXPECT_NEAR(min[2].toDouble(), withMesh ? -1.0 : -0.5, 1e-6);
  }
}
