// The IFC geometry writers: body shapes from meshes, FBX scenes and captured
// triangles, IFC 4.3 surface models and breps from mesh topology, building
// element proxies under the site, and the length factor that puts a drawing
// at its true size in a model of any length unit.
#include "kvnIfc4x3Geometry.h"
#include "kvnIfcBuildingProxyWriters.h"
#include "kvnIfcCheck.h"
#include "kvnIfcGeometryWriters.h"
#include "kvnIfcUnits.h"

#include "kvnDbFbxSceneWrapper.h"
#include "kvnBimMeshTestRuntime.h"
#include "kvnDbPolyMesh.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdGs.h"
#include "OdIfcGeometryFixtures.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kvn::ifc;

namespace
{
typedef OdSmartPtr<kvnDbPolyMesh> MeshPtr;

typedef ifcfix::WritableModel Model;

// Reads an attribute that refers to a list of instances, in the order in which the model holds
// them.
OdDAIObjectIds ids(const OdDAI::ApplicationInstancePtr& instance, const char* attribute)
{
  return referencedIds(instance->getAttr(attribute));
}

// A point without exactly three coordinates comes back as a far-off value, so a comparison fails
// in the test instead of reading past the array.
OdGePoint3d pointOf(const OdDAIObjectId& id)
{
  OdDoubleArray c;
  id.openObject()->getAttr("coordinates") >> c;
  return c.size() == 3 ? OdGePoint3d(c[0], c[1], c[2]) : OdGePoint3d(-1e300, 0, 0);
}

// The corners of a face's bound, in order.
std::vector<OdGePoint3d> cornersOf(const OdDAIObjectId& bound)
{
  // Goes from the bound to its loop and from there to the loop's points; the order is kept because
  // the tests compare winding and first corners.
  std::vector<OdGePoint3d> out;
  const OdDAIObjectId loop = referencedId(bound.openObject()->getAttr("bound"));
  for (const OdDAIObjectId& p : ids(loop.openObject(), "polygon"))
    out.push_back(pointOf(p));
  return out;
}

// Meshes: n quads side by side (a strip of unit squares), and a square with a triangular hole.
MeshPtr quads(int n, double size = 1)
{
  OdGePoint3dArray points;
  OdArray<OdInt32> faces;
  // One column more than there are quads, since neighbours share a column: n = 2 gives 3 columns
  // and 6 points. Column i holds point 2i below and 2i + 1 above.
  for (int i = 0; i <= n; ++i)
  {
    points.append(OdGePoint3d(i * size, 0, 0));
    points.append(OdGePoint3d(i * size, size, 0));
  }
  for (int i = 0; i < n; ++i)
  {
    // Counter-clockwise seen from above, starting at the lower left. For i = 1 this is 4, 2, 4, 5,
    // 3: lower left, lower right, upper right, upper left.
    const OdInt32 q[5] = {4, 2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1};
    for (OdInt32 v : q)
      faces.append(v);
  }
  MeshPtr mesh = kvnDbPolyMesh::createObject();
  EXPECT_TRUE(mesh->buildV3(points, faces, 30.0));
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

MeshPtr squareWithHole()
{
  OdGePoint3dArray points;
  // The first four points run counter-clockwise around the square, the last three clockwise around
  // the hole.
  for (const auto& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0),
                        OdGePoint3d(1, 1, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(2, 1, 0)})
    points.append(p);
  // A negative count marks a hole in the face before it: four corners for the square, then -3 and
  // the triangle's three corners.
  const OdArray<OdInt32> faces{4, 0, 1, 2, 3, -3, 4, 5, 6};
  MeshPtr mesh = kvnDbPolyMesh::createObject();
  EXPECT_TRUE(mesh->buildV3(points, faces, 30.0));
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

// The mesh's drawing face list replaced, for lists no build makes.
void setVisFaces(const MeshPtr& mesh, const OdArray<OdInt32>& faces)
{
  // getVisData() hands out a const reference, so the cast is needed to write the list. The mesh's
  // own faces and vertices stay as they were; only writers that read the drawing data see the new
  // list.
  const_cast<kvn::polymesh::VisualizationData&>(mesh->getVisData()).faceList = faces;
}

class IfcGeometryWritersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime = kvntest::startMeshRuntime<kvnDbFbxSceneWrapper>();
  }
  void TearDown() override
  {
    // The classes are unregistered while the runtime still exists, so the reset comes last.
    kvnDbFbxSceneWrapper::rxUninit();
    kvnDbPolyMesh::rxUninit();
    m_runtime.reset();
  }
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
};

TEST_F(IfcGeometryWritersTest, TheShapeWritersAnswerTheirCodesAndWriteWhatTheyAreGiven)
{
  const Transforms two{OdGeMatrix3d::kIdentity, OdGeMatrix3d::translation(OdGeVector3d(0, 0, 10))};
  // One call of a shape writer with its expected answer. The callback gets a fresh model, the
  // shape id to fill and the model's context.
  struct Case
  {
    const char* name;
    std::function<OdResult(Model&, OdDAIObjectId&, const OdDAIObjectId&)> write;
    bool nullModelFirst;
    OdResult expected;
    int faces;   // in the connected face set (-1: none written)
  };
  const std::vector<Case> cases = {
    {"null model", [](Model&, OdDAIObjectId& s, const OdDAIObjectId& c) {
       return getIfcProductDefinitionShape(nullptr, kIfc4x3, std::vector<MeshPtr>(), s, c); }, true, eNullPtr, -1},
    {"empty list, before the context", [](Model& m, OdDAIObjectId& s, const OdDAIObjectId&) {
       // Both the list and the context are bad here. The answer is eInvalidInput and not
       // eNullObjectId, which fixes the order of the two tests.
       return getIfcProductDefinitionShape(m.get(), kIfc4x3, std::vector<MeshPtr>(), s, OdDAIObjectId()); },
     false, eInvalidInput, -1},
    {"null context", [](Model& m, OdDAIObjectId& s, const OdDAIObjectId&) {
       return getIfcProductDefinitionShape(m.get(), kIfc4x3, std::vector<MeshPtr>{quads(1)}, s, OdDAIObjectId()); },
     false, eNullObjectId, -1},
    {"two transforms give every face twice", [&](Model& m, OdDAIObjectId& s, const OdDAIObjectId& c) {
       // Each transform writes its own copy of each face: 3 quads * 2 transforms = 6.
       return getIfcProductDefinitionShape(m.get(), kIfc4x3,
                                           std::vector<std::pair<MeshPtr, Transforms>>{{quads(3), two}}, s, c); },
     false, eOk, 6},
    {"an empty face list", [](Model& m, OdDAIObjectId& s, const OdDAIObjectId& c) {
       // A mesh that was never built has no faces, and that is no error: the face set is written
       // with an empty list.
       return getIfcProductDefinitionShape(m.get(), kIfc4x3, std::vector<MeshPtr>{kvnDbPolyMesh::createObject()}, s, c); },
     false, eOk, 0},
    {"a null second mesh", [](Model& m, OdDAIObjectId& s, const OdDAIObjectId& c) {
       // The writer notices the null mesh only when it reaches it. The first mesh's two faces are
       // in the model by then and stay there, though no shape is returned; cleaning up is left to
       // the caller.
       return getIfcProductDefinitionShape(m.get(), kIfc4x3, std::vector<MeshPtr>{quads(2), MeshPtr()}, s, c); },
     false, eNullPtr, 2},
    {"transform and meshes, an empty pair", [](Model& m, OdDAIObjectId& s, const OdDAIObjectId& c) {
       // All pairs go into one face set: 2 + 1 faces from the first pair and none from the second,
       // which is allowed to be empty.
       return getIfcProductDefinitionShape(
         m.get(), kIfc4x3,
         std::vector<std::pair<OdGeMatrix3d, std::vector<MeshPtr>>>{{OdGeMatrix3d::kIdentity, {quads(2), quads(1)}},
                                                                     {OdGeMatrix3d::kIdentity, {}}},
         s, c); },
     false, eOk, 3},
    {"hole support, a mesh without transforms", [](Model& m, OdDAIObjectId& s, const OdDAIObjectId& c) {
       // This writer refuses a mesh without transforms, while the FBX writer takes an empty
       // transform list to mean one untransformed copy.
       return getIfcProductDefinitionShapeWithHoleSupport(
         m.get(), kIfc4x3, std::vector<std::pair<MeshPtr, Transforms>>{{quads(1), {}}}, s, c); },
     false, eInvalidInput, -1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Model m;
    const std::size_t before = m.model->instanceCount();
    // The model brings points of its own, so only the growth is compared.
    const std::size_t points = m.count("ifccartesianpoint");
    // Starts out as a valid id, so that the null check below proves that a failing writer clears
    // it.
    OdDAIObjectId shape = m.context;
    EXPECT_EQ(c.write(m, shape, m.context), c.expected);
    EXPECT_EQ(shape.isNull(), c.expected != eOk);
    if (c.faces < 0)
    {
      // A hole support case that ends in eInvalidInput is exempt from the count, and it is
      // recognised by the word "hole" in its name. Renaming a case can therefore change what is
      // checked.
      if (c.expected != eInvalidInput || std::string(c.name).find("hole") == std::string::npos)
      {
        EXPECT_EQ(m.model->instanceCount(), before) << "nothing written";
      }
      continue;
    }
    // However many meshes and transforms go in, one connected face set comes out.
    ASSERT_EQ(m.count("ifcconnectedfaceset"), 1u);
    const OdDAI::ApplicationInstancePtr set = m.first("ifcconnectedfaceset");
    EXPECT_TRUE(set->testAttr("cfsfaces"));
    EXPECT_EQ(int(ids(set, "cfsfaces").size()), c.faces);
    // Corners are not shared between faces: the 6 faces of the two-transform case need 24 points,
    // although the strip has only 8 vertices.
    EXPECT_EQ(m.count("ifccartesianpoint") - points, std::size_t(4 * c.faces)) << "a point per corner";
    // A writer that failed part of the way has left faces but no shape, so there is no more to
    // follow.
    if (c.expected != eOk)
      continue;
    const OdDAI::ApplicationInstancePtr rep = m.first("ifcshaperepresentation");
    OdString text;
    rep->getAttr("representationidentifier").toString(text);
    EXPECT_EQ(text, OdString(OD_T("Body")));
    rep->getAttr("representationtype").toString(text);
    EXPECT_EQ(text, OdString(OD_T("SurfaceModel")));
    EXPECT_EQ(referencedId(rep->getAttr("contextofitems")), m.context);
    // The chain is followed from the top: the shape holds the one representation, and that holds
    // the one surface model.
    EXPECT_EQ(ids(shape.openObject(), "representations"), OdDAIObjectIds{rep->id()});
    EXPECT_EQ(ids(rep, "items"), OdDAIObjectIds{m.model->getEntityExtent("ifcfacebasedsurfacemodel")[0]});
  }
}

TEST_F(IfcGeometryWritersTest, TheFaceBasedWritersTransformKeepCornerOrderAndWriteHolesAsInnerBounds)
{
  Model m;
  MeshPtr mesh = squareWithHole();
  OdDAIObjectId shape;
  const OdGeMatrix3d up = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5));
  ASSERT_EQ(getIfcProductDefinitionShape(m.get(), kIfc4x3, std::vector<std::pair<MeshPtr, Transforms>>{{mesh, {up}}},
                                         shape, m.context),
            eOk);
  ASSERT_EQ(m.count("ifcface"), 1u);
  const OdDAIObjectIds bounds = ids(m.first("ifcface"), "bounds");
  ASSERT_EQ(bounds.size(), 2u);
  EXPECT_TRUE(bounds[0].openObject()->isKindOf("IfcFaceOuterBound"));
  // The exact type is asked for, because IfcFaceOuterBound is a kind of IfcFaceBound and would
  // pass isKindOf as well.
  EXPECT_TRUE(bounds[1].openObject()->isInstanceOf("IfcFaceBound"));
  const std::vector<OdGePoint3d> outer = cornersOf(bounds[0]);
  ASSERT_EQ(outer.size(), 4u);
  EXPECT_EQ(cornersOf(bounds[1]).size(), 3u);
  const auto& vis = mesh->getVisData().vertexList;
  const OdArray<OdInt32>& list = mesh->getVisData().faceList;
  // Entry 0 of the face list is the count, so corner k is entry k + 1. The expected point is the
  // drawing vertex moved up by 5.
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(outer[std::size_t(k)].isEqualTo(up * vis[unsigned(list[unsigned(k + 1)])])) << k;
  EXPECT_EQ(lastShapeWriteReport().degenerateLoops, 0);

  // A loop of two corners and a hole before any face are left out; an index past the points throws.
  Model d;
  MeshPtr bad = quads(1);
  // Read in order: -3, 0, 1, 2 is the hole without a face; 2, 0, 1 is the loop of two corners; 4,
  // 0, 1, 3, 2 is the one proper face.
  setVisFaces(bad, {-3, 0, 1, 2, 2, 0, 1, 4, 0, 1, 3, 2});
  ASSERT_EQ(getIfcProductDefinitionShape(d.get(), kIfc4x3, std::vector<MeshPtr>{bad}, shape, d.context), eOk);
  EXPECT_EQ(d.count("ifcface"), 1u);
  EXPECT_EQ(lastShapeWriteReport().degenerateLoops, 1);
  EXPECT_EQ(lastShapeWriteReport().orphanHoles, 1);
  // The quad has four points, so 3 is the highest valid index and 9 lies past the end.
  setVisFaces(bad, {3, 0, 1, 9});
  EXPECT_THROW(getIfcProductDefinitionShape(d.get(), kIfc4x3, std::vector<MeshPtr>{bad}, shape, d.context),
               OdError_InvalidIndex);
  // The count promises four corners but only three entries follow; a list that ends too early
  // throws the same error.
  setVisFaces(bad, {4, 0, 1, 2});
  EXPECT_THROW(getIfcProductDefinitionShape(d.get(), kIfc4x3, std::vector<MeshPtr>{bad}, shape, d.context),
               OdError_InvalidIndex);
}

TEST_F(IfcGeometryWritersTest, FbxScenesAndCapturedTrianglesBecomeFaces)
{
  Model m;
  kvnDbFbxSceneWrapperPtr scene = kvnDbFbxSceneWrapper::createObject();
  OdSharedPtr<kvnDbFbxSceneWrapper::MeshDataContainer> container(new kvnDbFbxSceneWrapper::MeshDataContainer);
  container->vertices = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  container->faceList = {3, 0, 1, 2};
  // The scene keeps a shared pointer to the container, so a later change to the container is a
  // change to the scene.
  scene->meshDataContainersForWrite().insert(7, container);
  OdDAIObjectId shape;
  const Transforms moved{OdGeMatrix3d::translation(OdGeVector3d(2, 0, 0))};
  // The same scene goes in twice. Without transforms it is written once as it stands, and with one
  // transform it is written once moved, which makes two faces.
  ASSERT_EQ(getIfcProductDefinitionShape(
              m.get(), kIfc4x3,
              std::vector<std::pair<kvnDbFbxSceneWrapperPtr, Transforms>>{{scene, {}}, {scene, moved}}, shape,
              m.context),
            eOk);
  const OdDAIObjectIds faces = ids(m.first("ifcconnectedfaceset"), "cfsfaces");
  ASSERT_EQ(faces.size(), 2u);
  // Corner 1 of the moved copy: (1, 0, 0) shifted by 2 along x.
  EXPECT_TRUE(cornersOf(ids(faces[1].openObject(), "bounds")[0])[1].isEqualTo(OdGePoint3d(3, 0, 0)));
  container->faceList = {3, 0, 1, 5};
  EXPECT_THROW(getIfcProductDefinitionShape(m.get(), kIfc4x3,
                                            std::vector<std::pair<kvnDbFbxSceneWrapperPtr, Transforms>>{{scene, {}}},
                                            shape, m.context),
               OdError_InvalidIndex)
    << "the same index test as for meshes";
  EXPECT_EQ(getIfcProductDefinitionShape(m.get(), kIfc4x3,
                                         std::vector<std::pair<kvnDbFbxSceneWrapperPtr, Transforms>>{{nullptr, {}}},
                                         shape, m.context),
            eNullPtr);

  // Captured triangles: a mesh in a drawing, none without a transform.
  OdDbDatabasePtr pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  MeshPtr mesh = quads(2);
  {
    // Model space is open for writing only inside this block, so it is closed again before the
    // capture draws the mesh.
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(mesh);
  }
  Model t;
  EXPECT_EQ(getIfcProductDefinitionShapeByTriangulation(t.get(), kIfc4x3, {{quads(1), {}}}, shape, t.context), eNullPtr)
    << "a first mesh in no drawing";
  // Triangulation writes one copy per transform and none for an empty list. It still answers eOk,
  // with an empty face set.
  ASSERT_EQ(getIfcProductDefinitionShapeByTriangulation(t.get(), kIfc4x3, {{mesh, {}}}, shape, t.context), eOk);
  EXPECT_TRUE(ids(t.first("ifcconnectedfaceset"), "cfsfaces").isEmpty());
  Model t2;
  ASSERT_EQ(getIfcProductDefinitionShapeByTriangulation(t2.get(), kIfc4x3, {{mesh, {OdGeMatrix3d::kIdentity}}}, shape,
                                                        t2.context),
            eOk);
  EXPECT_EQ(ids(t2.first("ifcconnectedfaceset"), "cfsfaces").size(), 4u) << "two quads, four triangles";
  pDb.release();
}

TEST_F(IfcGeometryWritersTest, HoleSupportWritesIndexedFaceSetsWithVoids)
{
  Model m;
  MeshPtr mesh = squareWithHole();
  const OdGeMatrix3d a = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 1));
  const OdGeMatrix3d b = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 2));
  OdDAIObjectId shape;
  // Each mesh and transform pair gets a face set of its own: two for the square with the hole,
  // then one for the strip, in the order given.
  ASSERT_EQ(getIfcProductDefinitionShapeWithHoleSupport(m.get(), kIfc4x3, {{mesh, {a, b}}, {quads(2), {a}}}, shape,
                                                        m.context),
            eOk);
  const OdDAIObjectIds items = ids(m.first("ifcshaperepresentation"), "items");
  ASSERT_EQ(items.size(), 3u);
  for (int k = 0; k < 2; ++k)
  {
    const OdDAI::ApplicationInstancePtr set = items[unsigned(k)].openObject();
    EXPECT_TRUE(set->isKindOf("IfcPolygonalFaceSet"));
    const OdDAIObjectIds faces = ids(set, "faces");
    // The hole does not count as a face: it is stored inside the face it belongs to.
    ASSERT_EQ(faces.size(), 1u);
    const OdDAI::ApplicationInstancePtr face = faces[0].openObject();
    EXPECT_TRUE(face->isKindOf("IfcIndexedPolygonalFaceWithVoids"));
    OdIntArray outer;
    // These are indices into the set's point list, which IFC counts from 1; a 0 would mean that
    // the mesh's own indices were passed on unchanged.
    face->getAttr("coordindex") >> outer;
    EXPECT_EQ(outer.size(), 4u);
    EXPECT_GE(*std::min_element(outer.begin(), outer.end()), 1) << "counted from 1";
    // Kept in a local because get() returns a pointer into the value; with a temporary it would
    // dangle. The coordinate list below is held the same way.
    const OdRxValue holesValue = face->getAttr("innercoordindices");
    const OdDAI::Aggregate* holes = holesValue.get<OdDAI::Aggregate>();
    ASSERT_TRUE(holes);
    EXPECT_EQ(holes->getMemberCount(), 1);
    const OdDAI::ApplicationInstancePtr list = referencedId(set->getAttr("coordinates")).openObject();
    const OdRxValue coordsValue = list->getAttr("coordlist");
    const OdDAI::Aggregate* coords = coordsValue.get<OdDAI::Aggregate>();
    ASSERT_TRUE(coords);
    // Here the mesh's vertices are written once per face set and shared by index, unlike the
    // face-based writers with their point per corner.
    EXPECT_EQ(coords->getMemberCount(), int(mesh->getVisData().vertexList.size()));
    OdDoubleArray first;
    coords->getValue(0) >> first;
    ASSERT_EQ(first.size(), 3u);
    // The mesh lies at height 0, so the first point's z is just the lift of its transform: 1 for
    // a, 2 for b.
    EXPECT_DOUBLE_EQ(first[2], k + 1.0) << "each copy by its own transform";
  }
  // A face may still gain holes until the next face starts, so the last one has no successor to
  // close it and is easy to lose.
  EXPECT_EQ(ids(items[2].openObject(), "faces").size(), 2u) << "the last face is written";
  // The face with voids is a subtype of this one, so the exact type shows that a face without
  // holes is written as the plain kind.
  EXPECT_TRUE(ids(items[2].openObject(), "faces")[1].openObject()->isInstanceOf("IfcIndexedPolygonalFace"));

  Model two;
  MeshPtr bad = quads(1);
  // A proper face followed by a loop of two corners. The face-based writers leave such a loop out
  // and go on; this one refuses the whole call and clears the shape.
  setVisFaces(bad, {4, 0, 1, 3, 2, 2, 0, 1});
  EXPECT_EQ(getIfcProductDefinitionShapeWithHoleSupport(two.get(), kIfc4x3, {{bad, {a}}}, shape, two.context),
            eInvalidInput);
  EXPECT_TRUE(shape.isNull());
}

// A drawing in metres or millimetres lands at its true size in a model in
// millimetres or metres: the square's side is one metre in every case.
TEST_F(IfcGeometryWritersTest, TheLengthFactorPutsTheDrawingAtItsTrueSize)
{
  // Expected is the side times the drawing unit in metres, divided by the model unit in metres. In
  // the last case that is 1000 * 0.001 / 0.001 = 1000.
  struct Case
  {
    OdDb::UnitsValue drawing;
    double side;          // in drawing units
    // "$" is the STEP sign for an attribute that is not set, which leaves a plain metre.
    const char* prefix;   // of the model's metre
    double expected;      // in model units
  } cases[] = {{OdDb::kUnitsMeters, 1, "$", 1},
               {OdDb::kUnitsMeters, 1, ".MILLI.", 1000},
               {OdDb::kUnitsMillimeters, 1000, "$", 1},
               {OdDb::kUnitsMillimeters, 1000, ".MILLI.", 1000}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.prefix) + " model, drawing unit " + std::to_string(int(c.drawing)));
    OdDbDatabasePtr pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    pDb->setINSUNITS(c.drawing);
    Model m(c.prefix);
    OdDAIObjectId shape;
    {
      // The factor holds for the writers called while the scope is alive, so both the shape writer
      // and the surface model writer run inside it.
      LengthFactorScope scope(pDb, m.get());
      ASSERT_EQ(getIfcProductDefinitionShape(m.get(), kIfc4x3, std::vector<MeshPtr>{quads(1, c.side)}, shape,
                                             m.context),
                eOk);
      const OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> surface =
        kvn::bim::v4x3::getFaceBasedSurfaceModel(m.get(), {quads(1, c.side)});
      ASSERT_FALSE(surface.isNull());
    }
    EXPECT_DOUBLE_EQ(LengthFactorScope::current(), 1.0) << "outside a scope";
    for (const OdDAIObjectId& face : m.model->getEntityExtent("ifcface"))
    {
      const std::vector<OdGePoint3d> corners = cornersOf(ids(face.openObject(), "bounds")[0]);
      ASSERT_EQ(corners.size(), 4u);
      EXPECT_NEAR(corners[0].distanceTo(corners[1]), c.expected, 1e-9);
    }
    // One face from each writer, so the loop above has measured both.
    EXPECT_EQ(m.count("ifcface"), 2u);
    pDb.release();
  }
  // A conversion-based length unit counts through its factor (#1 is the metre, #12 on the extra lines).
  Model feet("$", 1,
             {"IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0)", "IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#1)",
              "IFCCONVERSIONBASEDUNIT(#12,.LENGTHUNIT.,'FOOT',#13)"});
  {
    OdDAI::ApplicationInstancePtr units = feet.first("ifcunitassignment");
    OdDAIObjectIds list = ids(units, "units");
    // The foot goes ahead of the units already listed, and the answer is then taken from it:
    // 0.3048 times the metre it refers to.
    list.insertAt(0, feet.model->getEntityExtent("ifcconversionbasedunit")[0]);
    // The list read above is a copy, so it has to be put back for the change to reach the model.
    ASSERT_TRUE(units->putAttr("units", OdRxValue(list)));
  }
  EXPECT_NEAR(metresPerModelLengthUnit(feet.get()), 0.3048, 1e-12);
  EXPECT_DOUBLE_EQ(metresPerModelLengthUnit(nullptr), 1.0);
}

TEST_F(IfcGeometryWritersTest, SurfaceModelsAndBrepsFromMeshTopology)
{
  Model m;
  // Null meshes are passed over here, where the shape writers answer eNullPtr: 3 + 0 + 5 = 8
  // faces.
  const OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> surface =
    kvn::bim::v4x3::getFaceBasedSurfaceModel(m.get(), {quads(3), MeshPtr(), quads(5)});
  ASSERT_FALSE(surface.isNull());
  const OdDAIObjectIds sets = surface->fbsmFaces();
  ASSERT_EQ(sets.size(), 1u) << "one connected face set per call";
  const OdDAIObjectIds faces = OdIfc4x3_rc4::IfcConnectedFaceSet::cast(sets[0].openObject())->cfsFaces();
  EXPECT_EQ(faces.size(), 8u);
  // Mesh order: the fourth face is the second mesh's first.
  EXPECT_TRUE(cornersOf(ids(faces[3].openObject(), "bounds")[0])[0].isEqualTo(OdGePoint3d(0, 0, 0)));
  // A face whose outer loop is empty is no face.
  MeshPtr withEmpty = quads(2);
  // This writer walks the mesh's own faces and not the drawing list, so the empty face is appended
  // there. A new Face has no corners in its outer loop.
  withEmpty->faces().append(kvn::polymesh::Face());
  Model e;
  const OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> skipped =
    kvn::bim::v4x3::getFaceBasedSurfaceModel(e.get(), {withEmpty});
  ASSERT_FALSE(skipped.isNull());
  EXPECT_EQ(OdIfc4x3_rc4::IfcConnectedFaceSet::cast(skipped->fbsmFaces()[0].openObject())->cfsFaces().size(), 2u);
  EXPECT_EQ(e.count("ifcpolyloop"), 2u) << "no loop without points";
  // These functions return an object and no code, so a null result is how they refuse a missing
  // model or an empty list.
  EXPECT_TRUE(kvn::bim::v4x3::getFaceBasedSurfaceModel(nullptr, {quads(1)}).isNull());
  EXPECT_TRUE(kvn::bim::v4x3::getFaceBasedSurfaceModel(m.get(), {}).isNull());

  Model b;
  const std::size_t before = b.count("ifccartesianpoint");
  const OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> brep = kvn::bim::v4x3::getFacedBrep(b.get(), squareWithHole());
  ASSERT_FALSE(brep.isNull());
  const OdDAIObjectIds shellFaces =
    OdIfc4x3_rc4::IfcConnectedFaceSet::cast(brep->outer().openObject())->cfsFaces();
  ASSERT_EQ(shellFaces.size(), 1u);
  const OdDAIObjectIds bounds = ids(shellFaces[0].openObject(), "bounds");
  ASSERT_EQ(bounds.size(), 2u);
  EXPECT_TRUE(bounds[0].openObject()->isKindOf("IfcFaceOuterBound"));
  EXPECT_EQ(cornersOf(bounds[0]).size(), 4u);
  EXPECT_EQ(cornersOf(bounds[1]).size(), 3u);
  // Four corners of the square and three of the hole.
  EXPECT_EQ(b.count("ifccartesianpoint") - before, 7u) << "a point per corner";

  // Two vertices give nothing; an empty outer loop gives no face.
  MeshPtr line = kvnDbPolyMesh::createObject();
  line->vertices().append(kvn::polymesh::Vertex());
  line->vertices().append(kvn::polymesh::Vertex());
  // Taken after the good brep, so that the three refused calls can be shown to add no instance at
  // all.
  const std::size_t count = b.model->instanceCount();
  EXPECT_TRUE(kvn::bim::v4x3::getFacedBrep(b.get(), line).isNull());
  EXPECT_TRUE(kvn::bim::v4x3::getFacedBrep(nullptr, squareWithHole()).isNull());
  EXPECT_TRUE(kvn::bim::v4x3::getFacedBrep(b.get(), nullptr).isNull());
  EXPECT_EQ(b.model->instanceCount(), count);
}

// Proxies under the one site, with their identity and a world placement.
TEST_F(IfcGeometryWritersTest, ProxiesJoinTheSiteAndAFailedShapeLeavesNothingBehind)
{
  const OdAnsiString guid = OdDAI::CompressedGUID::generate().text();
  // Fixes the arguments the cases have in common. The tests vary the model, the version, the
  // meshes and the object type.
  auto proxy = [&](Model& m, Version version, const std::vector<MeshPtr>& meshes, const OdString& objectType,
                   OdDAIObjectId& shape) {
    return getIfcBuildingProxy(m.get(), version, meshes, shape, m.context, guid, OD_T("Road"), OD_T("A road"),
                               objectType, OD_T("R1"));
  };
  OdDAIObjectId shape;
  {
    Model m;
    const std::size_t before = m.model->instanceCount();
    EXPECT_EQ(proxy(m, kIfc4, {quads(1)}, OdString(), shape), eInvalidInput);
    // The second argument is the number of sites. The proxy has to hang under exactly one, so none
    // and two are both refused.
    Model none("$", 0), two("$", 2);
    EXPECT_EQ(proxy(none, kIfc4x3, {quads(1)}, OdString(), shape), eInvalidInput);
    EXPECT_EQ(proxy(two, kIfc4x3, {quads(1)}, OdString(), shape), eInvalidInput);
    EXPECT_EQ(proxy(m, kIfc4x3, {}, OdString(), shape), eInvalidInput);
    EXPECT_EQ(getIfcBuildingProxy(nullptr, kIfc4x3, std::vector<MeshPtr>{quads(1)}, shape, m.context, guid,
                                  OD_T("n"), OD_T("d"), OD_T("o"), OD_T("t")),
              eNullPtr);
    EXPECT_EQ(m.model->instanceCount(), before) << "nothing written";
    EXPECT_EQ(none.count("ifcbuildingelementproxy") + two.count("ifcbuildingelementproxy"), 0u);
  }

  Model m;
  // The model starts without a relation, so the first proxy makes the writer create one.
  ASSERT_EQ(m.count("ifcrelaggregates"), 0u) << "a site without aggregation";
  ASSERT_EQ(proxy(m, kIfc4x3, {quads(1)}, OdString(), shape), eOk);
  ASSERT_EQ(m.count("ifcrelaggregates"), 1u);
  const OdDAI::ApplicationInstancePtr relation = m.first("ifcrelaggregates");
  EXPECT_EQ(referencedId(relation->getAttr("relatingobject")), m.sites[0]);
  EXPECT_TRUE(relation->testAttr("globalid"));
  const OdDAI::ApplicationInstancePtr first = m.first("ifcbuildingelementproxy");
  EXPECT_EQ(ids(relation, "relatedobjects"), OdDAIObjectIds{first->id()});
  OdString text;
  first->getAttr("globalid").toString(text);
  EXPECT_EQ(text, OdString(guid));
  // An empty object type leaves the attribute unset and gives NOTDEFINED. A given one is stored
  // and gives USERDEFINED, as the second proxy shows.
  EXPECT_FALSE(first->testAttr("objecttype"));
  OdAnsiString predefined;
  first->getAttr("predefinedtype") >> predefined;
  EXPECT_EQ(predefined, OdAnsiString("NOTDEFINED"));
  EXPECT_EQ(referencedId(first->getAttr("representation")), shape);
  // The placement: world coordinates, no relative placement.
  const OdDAI::ApplicationInstancePtr placement = referencedId(first->getAttr("objectplacement")).openObject();
  ASSERT_FALSE(placement.isNull());
  EXPECT_TRUE(placement->isKindOf("IfcLocalPlacement"));
  // A placement relative to nothing is in world coordinates, so with its location at the origin
  // the shape's coordinates are taken as they are.
  EXPECT_FALSE(placement->testAttr("placementrelto"));
  const OdDAI::ApplicationInstancePtr axis = referencedId(placement->getAttr("relativeplacement")).openObject();
  EXPECT_TRUE(pointOf(referencedId(axis->getAttr("location"))).isEqualTo(OdGePoint3d::kOrigin));

  // A second proxy joins the same relation, with its object type.
  ASSERT_EQ(getIfcBuildingProxyWithHoleSupport(m.get(), kIfc4x3, {{squareWithHole(), {OdGeMatrix3d::kIdentity}}},
                                               shape, m.context, guid, OD_T("Patio"), OdString(), OD_T("patio"),
                                               OdString()),
            eOk);
  // The writer finds the relation the first proxy made and appends to it; a second relation for
  // the same site would be wrong here.
  EXPECT_EQ(m.count("ifcrelaggregates"), 1u);
  const OdDAIObjectIds related = ids(relation, "relatedobjects");
  ASSERT_EQ(related.size(), 2u);
  const OdDAI::ApplicationInstancePtr second = related[1].openObject();
  second->getAttr("objecttype").toString(text);
  EXPECT_EQ(text, OdString(OD_T("patio")));
  second->getAttr("predefinedtype") >> predefined;
  EXPECT_EQ(predefined, OdAnsiString("USERDEFINED"));

  // A failed shape takes the proxy, its placement and the relation it made out again.
  Model f;
  // The model may hold placements of its own, so the count afterwards is compared with this one
  // and not with zero.
  const std::size_t placements = f.count("ifclocalplacement");
  // The null second mesh makes the shape writer fail after the first mesh is written. The caller
  // sees eCreateFailed and not the shape writer's own eNullPtr.
  EXPECT_EQ(proxy(f, kIfc4x3, {quads(1), MeshPtr()}, OdString(), shape), eCreateFailed);
  EXPECT_EQ(f.count("ifcbuildingelementproxy"), 0u);
  EXPECT_EQ(f.count("ifcrelaggregates"), 0u);
  EXPECT_EQ(f.count("ifclocalplacement"), placements);
  MeshPtr bad = quads(1);
  setVisFaces(bad, {3, 0, 1, 9});
  // The index error passes through the proxy writer to the caller, and what was made for the proxy
  // must be gone in that case as well.
  EXPECT_THROW(proxy(f, kIfc4x3, {bad}, OdString(), shape), OdError_InvalidIndex);
  EXPECT_EQ(f.count("ifcbuildingelementproxy"), 0u);
  EXPECT_EQ(f.count("ifcrelaggregates"), 0u);
}

// The outside reader sees the proxy a millimetre drawing wrote into a metre model at its true size.
TEST_F(IfcGeometryWritersTest, TheOutsideReaderReadsTheProxyAtItsTrueSize)
{
  OdDbDatabasePtr pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  Model m;
  OdDAIObjectId shape;
  {
    LengthFactorScope scope(pDb, m.get());
    // Two quads of 500 mm side by side: 1000 mm by 500 mm, which is 1.0 by 0.5 in the metre model.
    ASSERT_EQ(getIfcBuildingProxy(m.get(), kIfc4x3, std::vector<MeshPtr>{quads(2, 500)}, shape, m.context,
                                  OdDAI::CompressedGUID::generate().text(), OD_T("Terrain"), OdString(), OdString(),
                                  OdString()),
              eOk);
  }
  // The directory and the file in it vanish with this object, so it has to outlive the check.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("proxy.ifc"));
  ASSERT_EQ(m.file->writeFile(OdString::fromQString(path)), eOk);
  kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(path);
  KVN_IFC_CHECK_OR_SKIP(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  // The reader lists its meshes by instance number, written as text.
  const QString id = QString::number(m.first("ifcbuildingelementproxy")->id().getHandle());
  const QJsonObject mesh = check.json.value("meshes").toObject().value(id).toObject();
  // Two quads, two triangles each.
  EXPECT_EQ(mesh.value("triangles").toInt(), 4);
  const QJsonArray lo = mesh.value("min").toArray(), hi = mesh.value("max").toArray();
  EXPECT_NEAR(hi[0].toDouble() - lo[0].toDouble(), 1.0, 1e-6);
  // The strip is flat in z, so the 0.5 is its depth along y: the reader's third axis carries the
  // drawing's y. The difference is the same whichever way that axis points.
  EXPECT_NEAR(-lo[2].toDouble() + hi[2].toDouble(), 0.5, 1e-6);
  pDb.release();
}
} // namespace
