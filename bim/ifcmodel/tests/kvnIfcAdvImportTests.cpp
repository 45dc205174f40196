// The advanced import's shell simplifier and capturing view: one mesh per
// shell with the collector's material, dropped shells leaving nothing behind,
// and one proxy per product with the names of the spatial elements it is
// drawn under, at its place in the file's world.
#include "kvnIfcAdvImportModel.h"
#include "kvnIfcDumper.h"
#include "kvnIfcVectorizeDevice.h"

#include "kvnDbIfcReprProxy.h"
#include "kvnBimMeshTestRuntime.h"
#include "kvnDbPolyMesh.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"
#include "OdGiDrawable.h"
#include "OdGiWorldDraw.h"
#include "OdGs.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
// The cube of side `size` at x as a shell of 8 vertices and 6 quads.
struct CubeShell
{
  OdGePoint3d points[8];
  // Six faces of one count and four indices each: 6 * 5 = 30.
  OdInt32 faces[30];
  explicit CubeShell(double x = 0, double size = 1)
  {
    // The three low bits of i choose the corner in x, y and z: i = 5 is binary 101 and gives (x +
    // size, 0, size).
    for (int i = 0; i < 8; ++i)
      points[i].set(x + size * (i & 1), size * ((i >> 1) & 1), size * ((i >> 2) & 1));
    // Each quad winds so that its normal points out of the cube: 0, 2, 3 runs up y and then along
    // x, which gives -z for the bottom face.
    const OdInt32 quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    int k = 0;
    for (const auto& q : quads)
    {
      // A shell's face list puts the number of corners before the indices of each face.
      faces[k++] = 4;
      for (OdInt32 v : q)
        faces[k++] = v;
    }
  }
};

// A drawable that is no IFC instance: one cube shell, a line and a text.
class PlainDrawable : public OdGiDrawableImpl<>
{
public:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  // The line and the text are there to show that they yield no entity; the shell is the part the
  // collector's drop counter sees. Returning true tells the caller that no viewport-dependent
  // drawing is needed.
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    CubeShell cube;
    pWd->geometry().shell(8, cube.points, 30, cube.faces);
    pWd->geometry().polyline(2, cube.points);
    pWd->geometry().text(cube.points[0], OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 1.0, 1.0, 0.0, OD_T("A"));
    return true;
  }
};

// Holds the runtime, a database and a collector for one test. Each test gets its own, so counters
// and lists start afresh.
class IfcAdvImportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The runtime comes first: creating the database needs its services.
    m_runtime = kvntest::startMeshRuntime<kvnDbIfcReprProxy>();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_dumper = kvnIfcDumper::createObject();
    m_dumper->m_database = m_pDb;
    // The model space id serves as the material id, because the tests compare ids and need one
    // that is not null.
    m_dumper->m_defaultMaterialId = m_pDb->getModelSpaceId();
    m_dumper->m_projectName = OD_T("Villa");
  }
  // Released from the user down to what it uses: the collector holds the database and entities,
  // the entities need their classes registered, and the runtime carries them all.
  void TearDown() override
  {
    m_dumper.release();
    m_pDb.release();
    kvnDbIfcReprProxy::rxUninit();
    kvnDbPolyMesh::rxUninit();
    m_runtime.reset();
  }

  // An entity that is no mesh stays in the result as a null pointer, so sizes and positions match
  // the input list and the caller has to check for null.
  static std::vector<kvnDbPolyMeshPtr> meshesOf(const std::vector<OdSmartPtr<OdDbEntity>>& list)
  {
    std::vector<kvnDbPolyMeshPtr> out;
    for (const OdSmartPtr<OdDbEntity>& e : list)
      out.push_back(kvnDbPolyMesh::cast(e));
    return out;
  }
  // Reads the text, composes the geometry and draws the file into the fixture's collector. The
  // result covers the whole of m_entities, not just what this call added, so the tests that draw
  // twice put in a new collector in between.
  std::vector<kvnDbIfcReprProxyPtr> draw(const std::string& text)
  {
    OdIfcFilePtr file = ifcfix::readText(text);
    EXPECT_FALSE(file.isNull());
    if (file.isNull())
      return {};
    // Composing comes before drawing, since it builds the geometry that the drawing hands out.
    EXPECT_EQ(file->composeEntities(), eOk);
    kvnIfcDrawFile(file, m_dumper);
    std::vector<kvnDbIfcReprProxyPtr> proxies;
    for (const OdSmartPtr<OdDbEntity>& e : m_dumper->m_entities)
      proxies.push_back(kvnDbIfcReprProxy::cast(e));
    return proxies;
  }

  // Declared in this order so that destruction, which runs backwards, also takes the collector
  // before the database and the database before the runtime.
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  kvnIfcDumperPtr m_dumper;
};
} // namespace

TEST_F(IfcAdvImportTest, ACollectorStartsEmpty)
{
  // A collector of its own, because SetUp has already filled in the fixture's one.
  kvnIfcDumperPtr dumper = kvnIfcDumper::createObject();
  EXPECT_EQ(dumper->numRefs(), 1);
  EXPECT_TRUE(dumper->m_entities.empty());
  EXPECT_TRUE(dumper->m_database.isNull());
  EXPECT_TRUE(dumper->m_projectName.isEmpty());
  EXPECT_TRUE(dumper->m_entityListStack.empty());
  EXPECT_TRUE(dumper->m_defaultMaterialId.isNull());
  EXPECT_TRUE(dumper->m_siteName.isEmpty() && dumper->m_buildingName.isEmpty() && dumper->m_storeyName.isEmpty());
  OdSharedPtr<kvnIfcGeometrySimplifier> simplifier = createIfcGeometrySimplifier(dumper);
  EXPECT_EQ(simplifier->context(), dumper.get());
  EXPECT_EQ(dumper->numRefs(), 1) << "the simplifier holds no reference";
}

TEST_F(IfcAdvImportTest, EachShellBecomesOneMeshOverItsOwnVertices)
{
  OdSharedPtr<kvnIfcGeometrySimplifier> simplifier = createIfcGeometrySimplifier(m_dumper);
  // Opens the list that receives the meshes; with the stack empty a shell is counted as dropped
  // instead.
  m_dumper->m_entityListStack.emplace_back();
  const CubeShell small(0, 1), large(5, 2);
  simplifier->shellProc(8, small.points, 30, small.faces);
  simplifier->shellProc(8, large.points, 30, large.faces);
  const std::vector<kvnDbPolyMeshPtr> meshes = meshesOf(m_dumper->m_entityListStack.back());
  ASSERT_EQ(meshes.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(i);
    ASSERT_FALSE(meshes[i].isNull());
    EXPECT_EQ(meshes[i]->getVertices().size(), 8u) << "the triangles share the shell's vertices";
    // Six quads split into two triangles each.
    EXPECT_EQ(meshes[i]->getFaces().size(), 12u);
    EXPECT_EQ(meshes[i]->getCurrentMaterial(), m_dumper->m_defaultMaterialId);
    for (const kvn::polymesh::Face& face : meshes[i]->getFaces())
      for (const OdGePoint3d& uvq : face.getUvqs())
        EXPECT_EQ(uvq, OdGePoint3d::kOrigin);
  }
  EXPECT_EQ(meshes[0]->geometryExtents().maxPoint(), OdGePoint3d(1, 1, 1)) << "drawing order kept";
  // The second cube starts at x = 5 with side 2, so its far corner is (7, 2, 2).
  EXPECT_EQ(meshes[1]->geometryExtents().maxPoint(), OdGePoint3d(7, 2, 2));
  EXPECT_EQ(m_dumper->m_droppedShells, 0);
  // The parallel copy gives what the serial one gives.
  std::vector<OdGePoint3d> many(5000);
  // Every point differs from the others, so one copied to a wrong place shows up at its index.
  for (std::size_t i = 0; i < many.size(); ++i)
    many[i].set(double(i), 0.5 * double(i), 1.0);
  // The last argument asks for the parallel copy, which must fill the same buffer in the same
  // order.
  simplifier->copyVertices(OdInt32(many.size()), many.data(), true);
  ASSERT_EQ(simplifier->shellVertices().size(), many.size());
  for (std::size_t i = 0; i < many.size(); ++i)
    ASSERT_EQ(simplifier->shellVertices()[OdUInt32(i)], many[i]) << i;
}

// A shell that gives no mesh is dropped and counted; the next one starts from empty buffers.
TEST_F(IfcAdvImportTest, AShellThatGivesNoMeshLeavesTheNextOneClean)
{
  OdSharedPtr<kvnIfcGeometrySimplifier> simplifier = createIfcGeometrySimplifier(m_dumper);
  CubeShell badIndex;
  // The last index of the last quad; with eight vertices the valid range ends at 7. The faces
  // before it are sound, so the failure comes after buffers have been filled.
  badIndex.faces[29] = 9;
  // The indices stay valid here and the eight points coincide, so the missing area is the one
  // ground for refusal.
  CubeShell flat;
  for (OdGePoint3d& p : flat.points)
    p.set(0, 0, 0);
  struct Case
  {
    const char* name;
    const CubeShell* shell;
    bool material;
  } cases[] = {{"an index past the vertices", &badIndex, true},
               {"a shell whose faces have no area", &flat, true},
               {"no material", &badIndex, false}};
  const CubeShell cube;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // One open, empty list for each case, without what the case before left in it.
    m_dumper->m_entityListStack.assign(1, {});
    m_dumper->m_droppedShells = 0;
    // Kept so that the good cube below gets its material back.
    const OdDbObjectId material = m_dumper->m_defaultMaterialId;
    if (!c.material)
      m_dumper->m_defaultMaterialId = OdDbObjectId();
    simplifier->shellProc(8, c.shell->points, 30, c.shell->faces);
    EXPECT_TRUE(m_dumper->m_entityListStack.back().empty());
    EXPECT_EQ(m_dumper->m_droppedShells, 1);
    m_dumper->m_defaultMaterialId = material;
    // The same simplifier now takes a good cube. Vertices or faces left over from the refused
    // shell would push the counts above 8 and 12.
    simplifier->shellProc(8, cube.points, 30, cube.faces);
    const std::vector<kvnDbPolyMeshPtr> meshes = meshesOf(m_dumper->m_entityListStack.back());
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->getFaces().size(), 12u);
    EXPECT_EQ(meshes[0]->getVertices().size(), 8u);
  }
  // No list open: nothing kept, the shell counted.
  m_dumper->m_entityListStack.clear();
  m_dumper->m_droppedShells = 0;
  simplifier->shellProc(8, cube.points, 30, cube.faces);
  EXPECT_EQ(m_dumper->m_droppedShells, 1);
  // Triangles outside a shell are ignored.
  const OdInt32 tri[3] = {0, 1, 2};
  // Called with no shell in progress, so there are no vertices for the indices to refer to, and
  // the buffer has to stay empty.
  simplifier->triangleOut(tri, nullptr);
  EXPECT_TRUE(simplifier->shellVertices().isEmpty());
}

TEST_F(IfcAdvImportTest, EveryProductWithGeometryBecomesOneProxyNamedByWhereItStands)
{
  kvntest::AdvImportModel model;
  const std::vector<kvnDbIfcReprProxyPtr> proxies = draw(model.text());
  // Each product list opened during the drawing has been closed again.
  EXPECT_TRUE(m_dumper->m_entityListStack.empty());
  struct Row
  {
    const char* ifcClass;
    const char* name;
    const char* description;
    const char* site;
    const char* building;
    const char* storey;
    // World extents in metres, summed along the placements. Wall B stands 5 further in y than the
    // storey's origin: y runs from 205 to 205.3 and z from 3 to 5.5. The terrain starts at 100 - 5
    // = 95 and 200 - 5 = 195, and its z runs from -1 to -1 + 1 = 0.
    OdGePoint3d min, max;
  };
  // Depth first from the project: the storey's products, the building's, the site's.
  const Row rows[] = {
    {"IfcWall", "Wall A", "Brick", "Plot 7", "House", "Ground floor", {110, 200, 3}, {114, 200.3, 5.5}},
    {"IfcWall", "Wall B", "", "Plot 7", "House", "Ground floor", {110, 205, 3}, {116, 205.3, 5.5}},
    {"IfcSlab", "Floor", "Concrete", "Plot 7", "House", "Ground floor", {110, 200, 2.8}, {116, 205, 3}},
    {"IfcColumn", "Column", "", "Plot 7", "House", "Ground floor", {112.85, 202.85, 3}, {113.15, 203.15, 5.5}},
    {"IfcWall", "Hall wall", "", "Plot 7", "House", "", {130, 200, 0}, {133, 200.2, 2}},
    {"IfcGeographicElement", "Terrain", "", "Plot 7", "", "", {95, 195, -1}, {125, 225, 0}},
  };
  // The bench has no geometry and the opening just cuts the slab, so neither appears among the
  // six.
  ASSERT_EQ(proxies.size(), sizeof(rows) / sizeof(rows[0]));
  for (std::size_t i = 0; i < proxies.size(); ++i)
  {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    ASSERT_FALSE(proxies[i].isNull());
    const kvnDbIfcReprProxy& p = *proxies[i];
    EXPECT_EQ(p.getIfcClassInstance(), OdString(r.ifcClass));
    EXPECT_EQ(p.getIfcName(), OdString(r.name));
    EXPECT_EQ(p.getIfcDescription(), OdString(r.description));
    // An IFC GlobalId is a GUID packed into 22 characters.
    EXPECT_EQ(p.getIfcGlobalId().getLength(), 22);
    EXPECT_EQ(p.getIfcProjectName(), OdString(OD_T("Villa")));
    EXPECT_EQ(p.getIfcSiteName(), OdString(r.site));
    EXPECT_EQ(p.getIfcBuildingName(), OdString(r.building));
    EXPECT_EQ(p.getIfcBuildingStoreyName(), OdString(r.storey));
    const OdArray<OdSmartPtr<OdDbEntity>> held = p.getDbEntities();
    ASSERT_FALSE(held.isEmpty());
    // The union over the meshes held, so the check does not depend on how many meshes a product
    // was split into.
    OdGeExtents3d box;
    for (const OdSmartPtr<OdDbEntity>& e : held)
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(e);
      ASSERT_FALSE(mesh.isNull());
      EXPECT_EQ(mesh->getCurrentMaterial(), m_dumper->m_defaultMaterialId);
      box.addExt(mesh->geometryExtents());
    }
    EXPECT_TRUE(box.minPoint().isEqualTo(r.min, OdGeTol(1e-6))) << box.minPoint().x << "," << box.minPoint().y << "," << box.minPoint().z;
    EXPECT_TRUE(box.maxPoint().isEqualTo(r.max, OdGeTol(1e-6))) << box.maxPoint().x << "," << box.maxPoint().y << "," << box.maxPoint().z;
  }
  EXPECT_EQ(proxies[2]->getDbEntities().size(), 1u) << "the slab is one shell with its hole cut";
}

// The triangles drawn are the shell's own: a closed solid once, an open
// surface (the terrain) from both sides.
TEST_F(IfcAdvImportTest, AClosedShellIsDrawnOnceAnOpenOneFromBothSides)
{
  const std::vector<kvnDbIfcReprProxyPtr> proxies = draw(kvntest::AdvImportModel().text());
  struct Row
  {
    const char* name;
    bool solid;
    // Triangles expected in each mesh. 0 leaves the count unchecked: the slab's depends on how the
    // face around the hole is triangulated.
    OdUInt32 faces;
  } rows[] = {{"Wall A", true, 12}, {"Wall B", true, 12}, {"Floor", true, 0}, {"Column", true, 12},
              {"Hall wall", true, 12}, {"Terrain", false, 2}};
  ASSERT_EQ(proxies.size(), sizeof(rows) / sizeof(rows[0]));
  for (std::size_t i = 0; i < proxies.size(); ++i)
  {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    ASSERT_EQ(proxies[i]->getIfcName(), OdString(r.name));
    for (const OdSmartPtr<OdDbEntity>& e : proxies[i]->getDbEntities())
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(e);
      ASSERT_FALSE(mesh.isNull());
      const OdUInt32 faces = mesh->getFaces().size();
      if (r.faces)
      {
        EXPECT_EQ(faces, r.faces);
      }
      EXPECT_EQ(mesh->getIsSolid(), r.solid);
      OdInt32 vertices = 0, listSize = 0;
      const OdGePoint3d* points = nullptr;
      const OdInt32* list = nullptr;
      mesh->getShellData(vertices, points, listSize, list);
      OdUInt32 drawn = 0;
      // Steps over a face list in which each entry is a count followed by that many indices; a
      // triangle moves k by 4. The absolute value is needed because a negative count marks a hole
      // loop.
      for (OdInt32 k = 0; k < listSize; k += 1 + std::abs(list[k]))
        drawn += list[k] == 3 ? 1 : 0;
      // The terrain's 2 faces are listed twice, giving 4 triangles, while a closed wall keeps its
      // 12.
      EXPECT_EQ(drawn, r.solid ? faces : 2 * faces);
    }
  }
}

// The meshes are built in batches after the shells are drawn: batches of any
// size give the same proxies in the same order, a product still being drawn
// when a batch is built gets its meshes with its own batch, and a mesh the
// build refuses counts as a dropped shell and leaves no proxy behind.
TEST_F(IfcAdvImportTest, MeshesBuiltInBatchesGiveTheProxiesOfTheDrawingOrder)
{
  const std::string text = kvntest::AdvImportModel().text();
  // Class, name and mesh extents copied out of the proxies, so that runs with different collectors
  // can be compared by value.
  struct Shape
  {
    OdString ifcClass, name;
    std::vector<OdGeExtents3d> meshes;
  };
  const auto shapesOf = [](const std::vector<kvnDbIfcReprProxyPtr>& proxies) {
    std::vector<Shape> shapes;
    for (const kvnDbIfcReprProxyPtr& p : proxies)
    {
      shapes.push_back({p->getIfcClassInstance(), p->getIfcName(), {}});
      for (const OdSmartPtr<OdDbEntity>& e : p->getDbEntities())
        shapes.back().meshes.push_back(kvnDbPolyMesh::cast(e)->geometryExtents());
    }
    return shapes;
  };
  // The reference run, with the batch size a new collector starts with.
  const std::vector<Shape> whole = shapesOf(draw(text));
  ASSERT_EQ(whole.size(), 6u);
  // The number of meshes in the reference run, which is also the number of shells to be dropped
  // when the build refuses every one.
  const int shells = [&] {
    int n = 0;
    for (const Shape& s : whole)
      n += int(s.meshes.size());
    return n;
  }();
  struct Case
  {
    const char* name;
    // The vertex count at which a batch is built. A threshold of 1 is reached by any shell; 65536
    // lies far above what this small model draws, so its shells wait for one batch.
    std::size_t batchVertices;
    bool material;
  } cases[] = {{"a batch per shell", 1, true}, {"one batch, no material", std::size_t(1) << 16, false},
               {"a batch per shell, no material", 1, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new collector for each case, so that neither entities nor the drop counter carry over.
    m_dumper = kvnIfcDumper::createObject();
    m_dumper->m_database = m_pDb;
    m_dumper->m_projectName = OD_T("Villa");
    // Otherwise the material id stays null, which is what makes the build refuse the meshes.
    if (c.material)
      m_dumper->m_defaultMaterialId = m_pDb->getModelSpaceId();
    m_dumper->m_batchVertices = c.batchVertices;
    const std::vector<Shape> got = shapesOf(draw(text));
    // Batching ends with the drawing: the mode is off again and no job or product is left waiting.
    EXPECT_FALSE(m_dumper->m_batchMeshes);
    EXPECT_TRUE(m_dumper->m_meshJobs.empty() && m_dumper->m_pendingProducts.empty());
    EXPECT_TRUE(m_dumper->m_entityListStack.empty());
    if (!c.material)
    {
      // With its meshes refused a product has nothing to hold, so no proxy may remain. There is
      // nothing to compare after that.
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(m_dumper->m_droppedShells, shells);
      continue;
    }
    EXPECT_EQ(m_dumper->m_droppedShells, 0);
    ASSERT_EQ(got.size(), whole.size());
    for (std::size_t i = 0; i < got.size(); ++i)
    {
      EXPECT_EQ(got[i].ifcClass, whole[i].ifcClass);
      EXPECT_EQ(got[i].name, whole[i].name);
      ASSERT_EQ(got[i].meshes.size(), whole[i].meshes.size()) << i;
      for (std::size_t k = 0; k < got[i].meshes.size(); ++k)
      {
        EXPECT_EQ(got[i].meshes[k].minPoint(), whole[i].meshes[k].minPoint());
        EXPECT_EQ(got[i].meshes[k].maxPoint(), whole[i].meshes[k].maxPoint());
      }
    }
  }
}

// Names come from the elements a product is drawn under, never from a file
// drawn before; a product without meshes of its own is wrapped once, not drawn twice.
TEST_F(IfcAdvImportTest, UnnamedSpatialElementsNameNothing)
{
  // The result is thrown away; this run exists so that site and storey names kept outside the
  // collector would show up in the next one.
  draw(kvntest::AdvImportModel().text());
  m_dumper = kvnIfcDumper::createObject();
  m_dumper->m_defaultMaterialId = m_pDb->getModelSpaceId();
  kvntest::AdvImportModel unnamed;
  unnamed.namedSite = false;
  unnamed.namedStorey = false;
  const std::vector<kvnDbIfcReprProxyPtr> proxies = draw(unnamed.text());
  ASSERT_EQ(proxies.size(), 6u) << "each product once";
  for (const kvnDbIfcReprProxyPtr& p : proxies)
  {
    SCOPED_TRACE(p->getIfcName().toQString().toStdString());
    EXPECT_TRUE(p->getIfcSiteName().isEmpty());
    EXPECT_TRUE(p->getIfcBuildingStoreyName().isEmpty());
    // The file does name its project, but this collector's m_projectName was not set: the proxies
    // take the project name from the collector.
    EXPECT_TRUE(p->getIfcProjectName().isEmpty());
  }
  // A missing site or storey name leaves the building's name in place; the levels are filled
  // independently.
  EXPECT_EQ(proxies[0]->getIfcBuildingName(), OdString(OD_T("House")));
}

TEST_F(IfcAdvImportTest, ADrawableThatIsNoIfcInstanceIsDrawnAndMakesNothing)
{
  OdGsDevicePtr device = kvnIfcVectorizeDevice::createObject(m_dumper);
  // The test's own reference and one more taken through the device.
  EXPECT_EQ(m_dumper->numRefs(), 2);
  OdGsViewPtr view = device->createView();
  kvnIfcVectorizeView* capture = dynamic_cast<kvnIfcVectorizeView*>(view.get());
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->collector(), m_dumper.get());
  EXPECT_EQ(capture->output().destGeometry(), static_cast<kvnIfcVectorizeDevice*>(device.get())->simplifier());
  OdStaticRxObject<PlainDrawable> plain;
  // Done by hand because this test drives the view directly; the simplifier needs the view's draw
  // context before the first primitive arrives.
  static_cast<kvnIfcVectorizeDevice*>(device.get())->simplifier()->setDrawContext(capture->drawContext());
  capture->beginViewVectorization();
  capture->draw(&plain);
  capture->endViewVectorization();
  EXPECT_TRUE(m_dumper->m_entities.empty());
  EXPECT_TRUE(m_dumper->m_entityListStack.empty());
  EXPECT_EQ(m_dumper->m_droppedShells, 1) << "its shell reached the simplifier with no product list open";
  // The view goes before the device that made it. The count falling back to 1 shows that neither
  // left a reference to the collector behind.
  view.release();
  device.release();
  EXPECT_EQ(m_dumper->numRefs(), 1);
}

TEST_F(IfcAdvImportTest, TheViewDrawsUnderItsEyeClipBoundary)
{
  OdGsDevicePtr device = kvnIfcVectorizeDevice::createObject(m_dumper);
  OdGsViewPtr view = device->createView();
  device->addView(view);
  kvnIfcVectorizeView* capture = dynamic_cast<kvnIfcVectorizeView*>(view.get());
  ASSERT_NE(capture, nullptr);
  // 5 pixels per unit on a 200 by 100 device.
  device->onSize(OdGsDCRect(0, 200, 100, 0));
  capture->setView(OdGePoint3d(1, 1, 1), OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 40, 20);
  const int square[] = {4};
  const int two[] = {3, 3};
  // The first four points make the single rectangle. The case with two loops reads all six as two
  // triangles.
  const OdGePoint2d pixels[] = {{50, 25}, {150, 25}, {150, 75}, {50, 75}, {0, 0}, {1, 1}};
  struct Case
  {
    const char* name;
    // The cases run in order on one view and build on its state, which is why the last one first
    // removes the region left by the one before.
    std::function<void()> arrange;
    std::vector<OdGePoint2d> polygon;
    bool front, back;
  };
  const Case cases[] = {
    {"no clip region: the field's corners", [] {}, {{-20, -10}, {20, 10}}, false, false},
    {"one loop, mapped to the eye",
     [&] { capture->setViewportClipRegion(1, square, pixels); },
     {{-10, 5}, {10, 5}, {10, -5}, {-10, -5}}, false, false},
    {"two loops: the field's corners", [&] { capture->setViewportClipRegion(2, two, pixels); },
     {{-20, -10}, {20, 10}}, false, false},
    {"front and back clipping",
     [&] {
       capture->removeViewportClipRegion();
       capture->setEnableFrontClip(true);
       capture->setFrontClip(5);
       capture->setEnableBackClip(true);
       capture->setBackClip(-3);
     },
     {{-20, -10}, {20, 10}}, true, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.arrange();
    // The clip boundary is worked out again here from the state just arranged.
    capture->updateViewport();
    const OdGiClipBoundary& clip = capture->eyeClipBoundary();
    // Two points are opposite corners of a rectangle, four an explicit polygon. Pixel (50, 25)
    // maps to ((50 - 100) / 5, (50 - 25) / 5) = (-10, 5).
    ASSERT_EQ(clip.m_Points.size(), c.polygon.size());
    for (size_t i = 0; i < c.polygon.size(); ++i)
    {
      EXPECT_NEAR(clip.m_Points[unsigned(i)].x, c.polygon[i].x, 1e-9);
      EXPECT_NEAR(clip.m_Points[unsigned(i)].y, c.polygon[i].y, 1e-9);
    }
    EXPECT_EQ(clip.m_bClippingFront, c.front);
    EXPECT_EQ(clip.m_bClippingBack, c.back);
    // A plane that is switched off reports the distance 0 beside its cleared flag.
    EXPECT_EQ(clip.m_dFrontClipZ, c.front ? 5.0 : 0.0);
    EXPECT_EQ(clip.m_dBackClipZ, c.back ? -3.0 : 0.0);
    // The normal points from the target at the origin towards the camera at (1, 1, 1).
    EXPECT_TRUE(clip.m_vNormal.isEqualTo(OdGeVector3d(1, 1, 1).normal()));
    EXPECT_TRUE(clip.m_ptPoint.isEqualTo(OdGePoint3d::kOrigin));
    // World to eye: the camera lies on the eye z axis.
    EXPECT_TRUE((clip.m_xToClipSpace * OdGePoint3d(1, 1, 1)).isEqualTo(OdGePoint3d(0, 0, std::sqrt(3.0))));
  }
  EXPECT_TRUE(m_dumper->m_entityListStack.empty());
  view.release();
  device.release();
}

// Without a project every product draws alone.
TEST_F(IfcAdvImportTest, AFileWithoutAProjectStillGivesItsProducts)
{
  kvntest::AdvImportModel model;
  model.withProject = false;
  const std::vector<kvnDbIfcReprProxyPtr> proxies = draw(model.text());
  // The same six as with a project: the site's branch is reached without a parent.
  EXPECT_EQ(proxies.size(), 6u);
}
