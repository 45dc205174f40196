// The triangles of IFC products: the type colours, the visualisation data
// of each sub-entity with normals that stay perpendicular under scaling,
// faces pointing outside their arrays left out with one console line, and
// placed objects whose meshes and scenes are drawn once and placed once per
// reference.
#include "kvnIfcProductTriangles.h"
#include "kvnPublishingTestSupport.h"
#include "kvnTestBlocks.h"

#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"
#include "kvnIfcCapture.h"

#include "OdDbBlockReference.h"
#include "OdDbLine.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "kvnServices.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace kvn::pdf;

ODRX_DEFINE_MEMBERS_EX(kvnTestIfcEntity, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNTESTIFCENTITY"), OD_T("kvnExporterPdfTests"));

// A mesh that counts how often it is drawn.
class kvnTestCountingMesh : public kvnDbPolyMesh
{
public:
  ODDB_DECLARE_MEMBERS(kvnTestCountingMesh);
  // Shared by all instances, so it counts draws whichever mesh object is drawn. Tests set it to 0
  // right before the collection they measure.
  static int draws;

protected:
  // Counts first and then draws as the base mesh does, so the triangles are those of an ordinary
  // mesh.
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    ++draws;
    return kvnDbPolyMesh::subWorldDraw(pWd);
  }
};
int kvnTestCountingMesh::draws = 0;
ODRX_DEFINE_MEMBERS_EX(kvnTestCountingMesh, kvnDbPolyMesh, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("KVNTESTCOUNTINGMESH"), OD_T("kvnExporterPdfTests"));

namespace {

OdGePoint3d corner(const TriangleInfo& t, int i) { return OdGePoint3d(t.vertices[i][0], t.vertices[i][1], t.vertices[i][2]); }
OdGeVector3d normalOf(const TriangleInfo& t, int i) { return OdGeVector3d(t.normals[i][0], t.normals[i][1], t.normals[i][2]); }

class IfcProductTrianglesTest : public PublishingTest
{
protected:
  // The mesh class is registered after the base set-up and unregistered before the base tear-down,
  // in mirrored order. createObject() in addSquare() needs the registration.
  void SetUp() override
  {
    PublishingTest::SetUp();
    kvnTestCountingMesh::rxInit();
  }
  void TearDown() override
  {
    kvnTestCountingMesh::rxUninit();
    PublishingTest::TearDown();
  }

  OdDbObjectId newBlock(const OdString& name) { return kvn::testing::newBlock(m_pDb, name); }
  OdDbObjectId reference(const OdDbObjectId& into, const OdDbObjectId& blockId, const OdGeVector3d& at)
  {
    return kvn::testing::referenceIn(into, blockId, at);
  }
  // A unit square mesh (two triangles) that counts its draws.
  OdDbObjectId addSquare(const OdDbObjectId& blockId)
  {
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)})
      points.append(p);
    // A face is a corner count followed by that many vertex indices: one face with four corners
    // here, which comes out as two triangles when collected.
    OdArray<OdInt32> faces;
    for (OdInt32 v : {4, 0, 1, 2, 3})
      faces.append(v);
    OdSmartPtr<kvnTestCountingMesh> mesh = kvnTestCountingMesh::createObject();
    EXPECT_TRUE(mesh->buildV3(points, faces, 30.0));
    mesh->setupVisualization(1, false, true, false);
    return append(blockId, mesh);
  }
  // A placed object at (10, 0, 0) showing the block.
  OdDbObjectId placedShowing(const OdDbObjectId& blockId)
  {
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::createObject();
    const OdDbObjectId id = appendToModel(placed);
    placed->setInsertPoint(OdGePoint3d(10, 0, 0), OdGeVector3d::kZAxis, true);
    // The qualified call goes straight to the block reference's own setter and passes by any
    // override in the placed object's class, so the object shows exactly the given block.
    placed->OdDbBlockReference::setBlockTableRecord(blockId);
    return id;
  }
  // Starts from an empty list on each call, so the sizes checked by the tests are those of one
  // product. The type matters only for the colour.
  TriangleInfoList collect(const OdDbObjectId& drawn, const OdString& type = OD_T("wall"))
  {
    TriangleInfoList list;
    collectNodeTriangles(*node(type, OD_T("W-01"), drawn), m_pDb, list);
    return list;
  }
};

} // namespace

// The lookup wants the exact lower-case name without a prefix: "wall" finds its colour, while
// "Wall" and "ifcwall" get the same grey as an unknown or empty type.
TEST(IfcTypeColours, TypesOfTheTableTakeItsColourOthersAreOpaqueGrey)
{
  struct Case
  {
    const wchar_t* type;
    int red, green, blue, alpha;
  } cases[] = {
    {L"window", 0x4D, 0xA4, 0xCD, 0x80}, {L"door", 0xFF, 0, 0, 0xFF},      {L"stair", 0x6F, 0xA4, 0x63, 0x01},
    {L"wall", 0xF6, 0xF6, 0xEE, 0xFF},   {L"buildingelementproxy", 0xBF, 0xBF, 0x88, 0xFF},
    {L"plate", 0xCE, 0xE6, 0xF3, 0xC0},  {L"Wall", 192, 192, 192, 255},    {L"ifcwall", 192, 192, 192, 255},
    {L"tree", 192, 192, 192, 255},       {L"", 192, 192, 192, 255},
  };
  for (const Case& c : cases)
  {
    const TriangleColor color = ifcTypeTriangleColor(OdString(c.type));
    // Comparing the four channels as one vector prints the whole colour when any of them differs.
    EXPECT_EQ((std::vector<int>{color.red, color.green, color.blue, color.alpha}),
              (std::vector<int>{c.red, c.green, c.blue, c.alpha}))
      << OdString(c.type).toQString().toStdString();
  }
}

TEST_F(IfcProductTrianglesTest, SubEntitiesInOrderWithTheTypeColourAndNormalsPerpendicularToScaledFaces)
{
  kvnTestIfcEntityPtr entity = kvnTestIfcEntity::createObject();
  // A face on the plane x + y = 1 with its own normal, and a flat one.
  const OdGeVector3d tilted = OdGeVector3d(1, 1, 0).normal();
  kvnTestIfcEntity::Part first, second, third;
  // The three corners satisfy x + y = 1, so (1, 1, 0) scaled to unit length is their true normal
  // before the transform.
  first.data.push_back(visData({OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(0, 1, 1)},
                               {tilted, tilted, tilted}, {3, 0, 1, 2}));
  second.triangulated = false;
  second.data.push_back(visData({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)},
                                {OdGeVector3d::kZAxis, OdGeVector3d::kZAxis, OdGeVector3d::kZAxis}, {3, 0, 1, 2}));
  // A group count of 4 still reads the three values after it; a zero normal stays zero.
  third.data.push_back(visData({OdGePoint3d(0, 0, 5), OdGePoint3d(1, 0, 5), OdGePoint3d(0, 1, 5)},
                               {OdGeVector3d::kZAxis, OdGeVector3d(), OdGeVector3d::kZAxis}, {4, 0, 1, 2}));
  entity->parts = {first, second, third};
  // The right-hand factor acts first: x is doubled, then everything is lifted by 7. So (1, 0, 0)
  // becomes (2, 0, 7).
  entity->transform = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 7)) * OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1));
  const OdDbObjectId id = appendToModel(entity);
  // Letting go of the pointer closes the entity, which was open for writing, so that collecting
  // can open it.
  entity.release();

  const TriangleInfoList list = collect(id, OD_T("window"));
  ASSERT_EQ(list.size(), 2u) << "the untriangulated sub-entity of a plain entity adds nothing";
  const TriangleInfo& a = list[0];
  EXPECT_TRUE(corner(a, 0).isEqualTo(OdGePoint3d(2, 0, 7)));
  EXPECT_TRUE(corner(a, 2).isEqualTo(OdGePoint3d(0, 1, 8)));
  // The first edge becomes (-2, 1, 0). Transforming the normal like a point offset would give (2,
  // 1, 0), whose dot product with that edge is -3. The perpendicular direction is (0.5, 1, 0),
  // where -1 + 1 gives 0. Uniform scaling would not show the difference, which is why only x is
  // stretched.
  const OdGeVector3d e1 = corner(a, 1) - corner(a, 0), e2 = corner(a, 2) - corner(a, 0);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(normalOf(a, i).length(), 1.0, 1e-9);
    EXPECT_NEAR(normalOf(a, i).dotProduct(e1), 0.0, 1e-6);
    EXPECT_NEAR(normalOf(a, i).dotProduct(e2), 0.0, 1e-6);
  }
  EXPECT_EQ(a.color.red(), 0x4D);
  EXPECT_EQ(a.alpha, 0x80);
  // Comes from the third part, as the second adds nothing. Its corner (1, 0, 5) moves to (2, 0,
  // 12).
  const TriangleInfo& b = list[1];
  EXPECT_TRUE(corner(b, 1).isEqualTo(OdGePoint3d(2, 0, 12)));
  EXPECT_TRUE(normalOf(b, 0).isEqualTo(OdGeVector3d::kZAxis));
  // A zero vector has no direction to normalise, so it has to pass through unchanged and not turn
  // into invalid numbers.
  EXPECT_TRUE(normalOf(b, 1).isZeroLength());
  // Neither the skipped sub-entity nor the group count of 4 is reported as a face left out.
  EXPECT_TRUE(m_console->history().filter(QStringLiteral("left out")).isEmpty());
}

TEST_F(IfcProductTrianglesTest, FacesOutsideTheirArraysAreLeftOutWithOneConsoleLine)
{
  kvnTestIfcEntityPtr entity = kvnTestIfcEntity::createObject();
  kvnTestIfcEntity::Part part;
  const std::vector<OdGePoint3d> points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
                                        OdGePoint3d(1, 1, 0)};
  // Four normals for four points, so in the first data set a bad vertex index or a cut-off group
  // is the sole reason to drop a face.
  const std::vector<OdGeVector3d> z(4, OdGeVector3d::kZAxis);
  // Good, vertex index 9, negative index, a normal array one short, a cut-off group.
  part.data.push_back(visData(points, z, {3, 0, 1, 2, 3, 0, 1, 9, 3, -1, 1, 2, 3, 1, 2}));
  // Only three normals for four points: vertex 3 exists but its normal does not, so the second
  // face is dropped and the first is kept. With the three dropped faces of the first data set that
  // makes 4 left out and 2 kept.
  part.data.push_back(visData(points, {OdGeVector3d::kZAxis, OdGeVector3d::kZAxis, OdGeVector3d::kZAxis},
                              {3, 0, 1, 2, 3, 1, 3, 2}));
  entity->parts = {part};
  const OdDbObjectId id = appendToModel(entity);
  entity.release();
  // Cleared so that the lines counted below come from the collection and not from building the
  // entity.
  m_console->clearHistory();

  const TriangleInfoList list = collect(id);
  EXPECT_EQ(list.size(), 2u);
  const QStringList lines = m_console->history().filter(QStringLiteral("left out"));
  // The count runs over all data of the entity, so four bad faces in two data sets still give a
  // single line.
  ASSERT_EQ(lines.size(), 1) << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("kvnTestIfcEntity"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral(": 4 faces"))) << lines[0].toStdString();
}

TEST_F(IfcProductTrianglesTest, AMeshUsedTwiceInAPlacedObjectIsDrawnOnceAndPlacedTwice)
{
  const OdDbObjectId leaf = newBlock(OD_T("Leaf"));
  addSquare(leaf);
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(5, 5, 0));
  append(leaf, line);
  // Serves as the yardstick: the same leaf placed a single time.
  const OdDbObjectId once = newBlock(OD_T("Once"));
  reference(once, leaf, OdGeVector3d(0, 0, 0));
  const OdDbObjectId twice = newBlock(OD_T("Twice"));
  reference(twice, leaf, OdGeVector3d(0, 0, 0));
  reference(twice, leaf, OdGeVector3d(3, 0, 0));
  // A reference of the block inside its own leaf: the cycle is skipped.
  reference(leaf, twice, OdGeVector3d(0, 5, 0));

  kvnTestCountingMesh::draws = 0;
  const TriangleInfoList single = collect(placedShowing(once));
  // One collection may call the draw method more than once for the same mesh, so the second run is
  // compared with this number and not with 1.
  const int drawsForOne = kvnTestCountingMesh::draws;
  ASSERT_EQ(single.size(), 2u) << "the line adds nothing";
  kvnTestCountingMesh::draws = 0;
  const TriangleInfoList list = collect(placedShowing(twice), OD_T("door"));
  EXPECT_EQ(kvnTestCountingMesh::draws, drawsForOne) << "drawn once for both placements";
  // Two triangles for each of the two placements.
  ASSERT_EQ(list.size(), 4u);
  std::vector<double> xs;
  for (const TriangleInfo& t : list)
  {
    // Both triangles of the square touch its left edge whichever diagonal splits it, so the
    // smallest x of a triangle gives the position of its placement.
    xs.push_back(std::min({t.vertices[0][0], t.vertices[1][0], t.vertices[2][0]}));
    EXPECT_EQ(t.color.red(), 255);
    EXPECT_EQ(t.color.blue(), 0);
  }
  std::sort(xs.begin(), xs.end());
  // The placed object stands at x = 10 and the references add 0 and 3, hence 10 and 13.
  EXPECT_NEAR(xs.front(), 10.0, 1e-5);
  EXPECT_NEAR(xs.back(), 13.0, 1e-5);
}

TEST_F(IfcProductTrianglesTest, AnFbxSceneOfAPlacedObjectGivesItsTriangles)
{
  const OdDbObjectId block = newBlock(OD_T("Scene"));
  kvnDbFbxSceneWrapperPtr scene = kvnDbFbxSceneWrapper::createObject();
  OdSharedPtr<kvnDbFbxSceneWrapper::MeshDataContainer> container(new kvnDbFbxSceneWrapper::MeshDataContainer);
  // Only vertices and faces are filled in, so the scene has to give its triangle without normals
  // of its own.
  container->vertices = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  container->faceList = {3, 0, 1, 2};
  scene->meshDataContainersForWrite().insert(1, container);
  append(block, scene);
  const TriangleInfoList list = collect(placedShowing(block));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(std::min({list[0].vertices[0][0], list[0].vertices[1][0], list[0].vertices[2][0]}), 10.0, 1e-5);
}

TEST_F(IfcProductTrianglesTest, AReferenceToAnErasedBlockEndsWithErrorTwentyOneAndAddsNothing)
{
  const OdDbObjectId gone = newBlock(OD_T("Gone"));
  addSquare(gone);
  const OdDbObjectId outer = newBlock(OD_T("Outer"));
  addSquare(outer);
  reference(outer, gone, OdGeVector3d(0, 0, 0));
  const OdDbObjectId placed = placedShowing(outer);
  // Erased only after the reference to it was made. The temporary pointer closes the block at the
  // end of the statement, before collecting starts.
  OdDbObjectPtr(gone.safeOpenObject(OdDb::kForWrite))->erase();
  TriangleInfoList list;
  // An entry already in the list shows both halves of the rule: a failed collection keeps what was
  // there and adds nothing, not even the two triangles of the square in the outer block, which is
  // intact.
  appendTriangle(list, OdGeVector3d::kZAxis, OdGeVector3d::kZAxis, OdGeVector3d::kZAxis, OdGePoint3d(), OdGePoint3d(),
                 OdGePoint3d(), 1, 2, 3, 4);
  try
  {
    collectNodeTriangles(*node(OD_T("wall"), OD_T("W"), placed), m_pDb, list);
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNullObjectId);
  }
  EXPECT_EQ(list.size(), 1u);
}

TEST(IfcVectorizedTriangles, IndicesOutsideTheArraysRaiseInvalidIndexAndAddNothing)
{
  const OdGePoint3d points[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  const OdGeVector3d normals[3] = {OdGeVector3d::kZAxis, OdGeVector3d::kZAxis, OdGeVector3d::kZAxis};
  // Two groups of a count and three indices. Each triangle therefore takes four entries.
  const long good[8] = {3, 0, 1, 2, 3, 2, 1, 0};
  struct Case
  {
    const char* what;
    // Braces around two pointers pick the range constructor, so {good, good + 4} copies the first
    // four values.
    std::vector<long> indices;
    // The first number is how many entries to read, which may be less than the array holds; the
    // second is how many normals there are. With two normals, vertex index 2 is valid for the
    // points but not for the normals.
    unsigned count, normals;
    bool ok;
  } cases[] = {
    {"two triangles", {good, good + 8}, 8, 3, true},
    {"only the count read", {good, good + 8}, 4, 3, true},
    {"vertex index 3", {3, 0, 1, 3}, 4, 3, false},
    {"negative index", {3, 0, -1, 2}, 4, 3, false},
    {"normal array short", {good, good + 4}, 4, 2, false},
    {"count past the array", {good, good + 4}, 8, 3, false},
  };
  for (const Case& c : cases)
  {
    TriangleInfoList list;
    try
    {
      appendVectorizedTriangles(points, 3, normals, c.normals, c.indices.data(), unsigned(c.indices.size()), c.count,
                                list, TriangleColor(), OdGeMatrix3d::scaling(2.0));
      EXPECT_TRUE(c.ok) << c.what;
      // Four entries to a triangle: a count of 8 gives two triangles, and a count of 4 gives one
      // even though eight values are present.
      EXPECT_EQ(list.size(), c.count / 4) << c.what;
      EXPECT_NEAR(list[0].vertices[1][0], 2.0, 1e-6) << c.what;
      // The scaling by 2 moves point (1, 0, 0) to x = 2, while the normal keeps its unit length.
      EXPECT_NEAR(list[0].normals[0][2], 1.0, 1e-9) << c.what;
    }
    catch (const OdError& e)
    {
      EXPECT_FALSE(c.ok) << c.what;
      EXPECT_EQ(e.code(), eInvalidIndex) << c.what;
      // The list has to be empty after an error, so no part of a refused array remains.
      EXPECT_TRUE(list.empty()) << c.what;
    }
  }
}

namespace {

// Offers a fake project manager as a service for as long as the object lives. The registry is
// given the address of a member, so the destructor withdraws it; that runs before the member
// itself is destroyed.
class kvnScopedProjects
{
public:
  explicit kvnScopedProjects(const QString& root) : m_projects(root)
  {
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  }
  ~kvnScopedProjects()
  {
    IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  }

private:
  kvnFakeProjectManager m_projects;
};

} // namespace

// The navigation drawing of a multi-representation block is scaled about the
// block's own origin, where the drawing shows it, not about the world's.
TEST_F(IfcProductTrianglesTest, AMultiRepresentationBlockGivesItsNavigationDrawingScaledWhereItStands)
{
  QTemporaryDir dir;
  // Declared after the folder it points into, so it is withdrawn before the folder is deleted.
  kvnScopedProjects projects(dir.filePath(QStringLiteral("project")));
  const QString content = dir.filePath(QStringLiteral("tree.dwg"));
  {
    m_console->executeCommand(QStringLiteral("qnew"));
    OdDbDatabasePtr tree = OdDbDatabase::cast(m_console->currentDatabase());
    ASSERT_FALSE(tree.isNull());
    tree->setINSUNITS(OdDb::kUnitsMeters);
    // m_pDb stands for the tree drawing only while the square is added. It has to be the site
    // again afterwards, because newBlock() and collect() work on m_pDb.
    OdDbDatabasePtr keep = m_pDb;
    m_pDb = tree;
    addSquare(tree->getModelSpaceId());
    m_pDb = keep;
    tree->writeFile(OdString::fromQString(content));
  }
  // Both drawings and the representation use metres, so units add no factor and the 2.0 set below
  // is the only scaling in the result.
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  m_pDb->writeFile(OdString::fromQString(dir.filePath(QStringLiteral("site.dwg"))));
  const OdDbObjectId container = newBlock(OD_T("Oak container"));
  kvnDbXBlockPtr xblock = kvnDbXBlock::createObject();
  append(container, xblock);
  xblock->setName(OD_T("Oak"));
  // The representation is named by file path, which is why the tree drawing was written to disk
  // first.
  xblock->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OdString::fromQString(content), OdString());
  xblock->setScaleForRepr(kvnDbXBlock::kNavigation3D, 2.0);
  xblock->setUnitForRepr(kvnDbXBlock::kNavigation3D, OdDb::kUnitsMeters);
  // Closes the block object, so that collecting can open it with its path, scale and unit in
  // place.
  xblock.release();

  const TriangleInfoList list = collect(placedShowing(container));
  ASSERT_EQ(list.size(), 2u);
  OdGeExtents3d box;
  // The unit square doubled about the block's origin and then moved by 10 spans x from 10 to 12.
  // Doubling about the world's origin after the move would give 20 to 22, so the extents tell the
  // two orders apart where the size alone would not.
  computeTrianglesExtents(list, box);
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(10, 0, 0), OdGeTol(1e-5))) << "at the placed object";
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(12, 2, 0), OdGeTol(1e-5))) << "twice its size";
}
