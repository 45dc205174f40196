// The view data collector: one tessellation per block, one report per place
// model space shows it, welding that does not depend on the order of corners.
#include "kvnCaptureTestFixture.h"
#include "kvnCaptureTestGrid.h"
#include "kvnViewDataCollector.h"

#include "OdDbBlockReference.h"
#include "OdDbDictionary.h"
#include "OdDbLine.h"
#include "OdDbMaterial.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbSolid.h"
#include "OdDbSubDMesh.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiDrawable.h"
#include "OdGiWorldDraw.h"
#include "OdRxObjectImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace kvnViewDataCollector;

namespace {

struct Report
{
  OdDbObjectId entity, material, block, owner;
  const MeshData* mesh = nullptr;  // valid only inside the callback
  unsigned int triangles = 0, points = 0;
  OdGeMatrix3d toModel;
  MeshData copy;
};

class CollectorTest : public CaptureDrawingTest
{
protected:
  std::vector<Report> reports;
  CollectCallback callback = [this](const OdDbObjectId& entity, const OdDbObjectId& material, const MeshData& mesh,
                                    const OdDbObjectId& block, const OdDbObjectId& owner, const OdGeMatrix3d& toModel) {
    reports.push_back({entity, material, block, owner, &mesh, mesh.triangleCount(), mesh.points.size(), toModel, mesh});
  };

  void collect(bool weld = false)
  {
    reports.clear();
    Statics::collectData(m_pDb, &callback, false, weld);
  }
  OdDbObjectId material(const OdString& name)
  {
    OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr m = OdDbMaterial::createObject();
    m->setName(name);
    return materials->setAt(name, m);
  }
};

OdGeMatrix3d moved(double x, double y, double z) { return OdGeMatrix3d::translation(OdGeVector3d(x, y, z)); }

} // namespace

TEST_F(CollectorTest, TwoReferencesToOneBlockGiveOneTessellationAndTwoReports)
{
  const OdDbObjectId block = newBlock(OD_T("Bench"));
  OdDb3dSolidPtr seat = box(2, 1, 1);
  const OdDbObjectId seatId = append(seat, block);
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(1, 1, 0));
  append(line, block);  // no triangles: never reported
  insert(block, moved(10, 0, 0));
  insert(block, moved(0, 20, 0) * OdGeMatrix3d::rotation(1.0, OdGeVector3d::kZAxis));
  collect();
  ASSERT_EQ(reports.size(), 2u);
  for (const Report& r : reports)
  {
    EXPECT_EQ(r.entity, seatId);
    EXPECT_EQ(r.block, block);
    EXPECT_EQ(r.owner, block);
    EXPECT_EQ(r.material, reports[0].material);
    EXPECT_EQ(r.triangles, 12u);
    EXPECT_EQ(r.points, 36u);
  }
  EXPECT_EQ(reports[0].mesh, reports[1].mesh);  // tessellated once
  EXPECT_TRUE(reports[0].toModel.isEqualTo(moved(10, 0, 0)));
  EXPECT_TRUE(reports[1].toModel.isEqualTo(moved(0, 20, 0) * OdGeMatrix3d::rotation(1.0, OdGeVector3d::kZAxis)));
  // In block coordinates: the box's own extents.
  OdGeExtents3d extents;
  for (const OdGePoint3d& p : reports[0].copy.points)
    extents.addPoint(p);
  EXPECT_TRUE(extents.minPoint().isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(extents.maxPoint().isEqualTo(OdGePoint3d(2, 1, 1)));
  // The edge kinds of a box: the cube's edges visible (two corners each), the
  // diagonals the triangulation added plain.
  int kinds[3] = {};
  for (OdInt32 kind : reports[0].copy.edgeKinds)
    ++kinds[kind];
  EXPECT_EQ(kinds[kVisibleEdge], 24);
  EXPECT_EQ(kinds[kPlainEdge], 12);
  EXPECT_EQ(kinds[kSmoothEdge], 0);
}

TEST_F(CollectorTest, NestedReferencesMultiplyTheirTransformsAndModelSpaceIsIdentity)
{
  const OdDbObjectId inner = newBlock(OD_T("Leaf"));
  const OdDbObjectId outer = newBlock(OD_T("Tree"));
  const OdDbObjectId leaf = append(box(1, 1, 1), inner);
  insert(inner, moved(0, 0, 5) * OdGeMatrix3d::scaling(2.0), outer);
  insert(outer, moved(100, 0, 0) * OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis));
  const OdDbObjectId ground = append(box(3, 3, 1));
  collect();
  ASSERT_EQ(reports.size(), 2u);
  const auto of = [&](const OdDbObjectId& id) {
    return *std::find_if(reports.begin(), reports.end(), [&](const Report& r) { return r.entity == id; });
  };
  EXPECT_TRUE(of(leaf).toModel.isEqualTo(moved(100, 0, 0) * OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis) *
                                         moved(0, 0, 5) * OdGeMatrix3d::scaling(2.0)));
  EXPECT_EQ(of(leaf).block, inner);
  EXPECT_TRUE(of(ground).toModel.isEqualTo(OdGeMatrix3d::kIdentity));
  EXPECT_EQ(of(ground).block, m_pDb->getModelSpaceId());
}

// Blocks that each insert the next twice over forty levels place a box 2^40
// times, the second copy `step` further (0: side by side). One unit apart
// they stand at 41 places: each is reported once, without a word. Side by
// side the placements stop at the budget of the view, with one message. The
// rest of model space is reported either way.
TEST_F(CollectorTest, NestedPlacementsAreReportedOncePerPlaceOrStopAtTheBudget)
{
  for (const bool sideBySide : {false, true})
  {
    SCOPED_TRACE(sideBySide ? "side by side" : "one unit apart");
    const OdString prefix = sideBySide ? OD_T("Twice") : OD_T("Over");
    OdDbObjectId inner = newBlock(prefix + OD_T("0"));
    append(box(1, 1, 1), inner);
    for (int level = 1; level <= 40; ++level)
    {
      const OdDbObjectId block = newBlock(prefix + OdString().format(L"%d", level));
      insert(inner, OdGeMatrix3d::kIdentity, block);
      insert(inner, moved(sideBySide ? std::ldexp(1.0, level - 1) : 1.0, 0, 0), block);
      inner = block;
    }
    const OdDbObjectId top = insert(inner, OdGeMatrix3d::kIdentity);
    const OdDbObjectId ground = append(box(3, 3, 1));
    std::vector<double> places;
    bool groundReported = false;
    CollectCallback count = [&](const OdDbObjectId& entity, const OdDbObjectId&, const MeshData&, const OdDbObjectId&,
                                const OdDbObjectId&, const OdGeMatrix3d& toModel) {
      places.push_back(toModel(0, 3));
      groundReported = groundReported || entity == ground;
    };
    Statics::collectData(m_pDb, &count, false, false);
    EXPECT_TRUE(groundReported);
    const std::vector<std::string>& warnings = m_runtime->services().warnings;
    if (sideBySide)
    {
      EXPECT_GT(places.size(), 1u);
      EXPECT_LE(places.size(), size_t(OdDbNestedDrawBudget::kMaxNestedDrawn) + 1);
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find("\"Twice40\" is drawn in part"), std::string::npos) << warnings[0];
    }
    else
    {
      std::sort(places.begin(), places.end());
      std::vector<double> expected{0.0};  // the ground
      for (int i = 0; i <= 40; ++i)
        expected.push_back(i);
      EXPECT_EQ(places, expected);
      EXPECT_TRUE(warnings.empty()) << warnings[0];
    }
    for (const OdDbObjectId& id : {top, ground})
      OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->erase();
  }
}

TEST_F(CollectorTest, TwoMaterialsGiveTwoReportsInIdOrder)
{
  const OdDbObjectId oak = material(OD_T("Oak")), stone = material(OD_T("Stone"));
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0),
                          OdGePoint3d(2, 0, 0)};
  OdArray<OdDbStub*> faceMaterials{stone.stub(), oak.stub(), stone.stub()};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2, 3, 0, 2, 3, 3, 1, 4, 2}, 30, nullptr, &faceMaterials));
  mesh->setupVisualization(1, false, true, false);
  const OdDbObjectId id = append(mesh);
  mesh = nullptr;
  collect();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_LT(reports[0].material, reports[1].material);
  for (const Report& r : reports)
  {
    EXPECT_EQ(r.entity, id);
    EXPECT_EQ(r.triangles, r.material == stone ? 2u : 1u);
  }
}

TEST_F(CollectorTest, WeldingABoxSharesCornersOfEachSide)
{
  append(box(2, 3, 4));
  collect(true);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].triangles, 12u);
  EXPECT_EQ(reports[0].points, 24u);  // four per side: the normals differ between sides
  EXPECT_EQ(reports[0].copy.edgeKinds.size(), 36u);
  collect(false);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].points, 36u);
}

TEST_F(CollectorTest, WeldDoesNotDependOnTheOrderOfCorners)
{
  // Corners in chains, each within the weld step of the next (a ~ b, b ~ c, a !~ c):
  // an ordering by tolerance welds them differently by order; snapped keys do not.
  MeshData source;
  std::vector<double> xs;
  for (int i = 0; i < 30; ++i)
    xs.push_back(1.0 + i * 0.6e-10);
  for (size_t t = 0; t + 2 < xs.size(); t += 3)
  {
    source.faceList.append(3);
    for (int k = 0; k < 3; ++k)
    {
      source.faceList.append(OdInt32(source.points.size()));
      source.points.append(OdGePoint3d(xs[t + k], 0, 0));
      source.normals.append(OdGeVector3d::kZAxis);
      source.mappingCoords.append(OdGePoint3d::kOrigin);
      source.edgeKinds.append(k);
    }
  }
  MeshData forward;
  Statics::weldMeshData(source, forward);
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round)
  {
    // The same points in another order of triangles.
    std::vector<int> order(source.faceList.size() / 4);
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = int(i);
    std::shuffle(order.begin(), order.end(), random);
    MeshData shuffled;
    for (int t : order)
    {
      shuffled.faceList.append(3);
      for (int k = 0; k < 3; ++k)
      {
        shuffled.faceList.append(OdInt32(shuffled.points.size()));
        shuffled.points.append(source.points[3 * t + k]);
        shuffled.normals.append(source.normals[3 * t + k]);
        shuffled.mappingCoords.append(source.mappingCoords[3 * t + k]);
        shuffled.edgeKinds.append(source.edgeKinds[3 * t + k]);
      }
    }
    MeshData welded;
    Statics::weldMeshData(shuffled, welded);
    EXPECT_EQ(welded.points.size(), forward.points.size());
    // Which corners share a vertex is the same partition.
    for (int a = 0; a < int(order.size()) * 3; ++a)
      for (int b = a + 1; b < int(order.size()) * 3; ++b)
      {
        const bool sameHere = welded.faceList[4 * (a / 3) + 1 + a % 3] == welded.faceList[4 * (b / 3) + 1 + b % 3];
        const int sa = 3 * order[a / 3] + a % 3, sb = 3 * order[b / 3] + b % 3;
        const bool sameThere = forward.faceList[4 * (sa / 3) + 1 + sa % 3] == forward.faceList[4 * (sb / 3) + 1 + sb % 3];
        ASSERT_EQ(sameHere, sameThere) << a << " " << b;
      }
    EXPECT_EQ(welded.edgeKinds.size(), shuffled.edgeKinds.size());
  }
  // Points that differ far more than the step stay apart; equal ones weld.
  EXPECT_LT(forward.points.size(), source.points.size());
  EXPECT_GT(forward.points.size(), 1u);
}

TEST_F(CollectorTest, ObjectsDataOfAnEmptyListAndOfTwoDrawings)
{
  Statics::collectObjectsData(OdArray<OdDbObjectId>(), &callback, false);
  EXPECT_TRUE(reports.empty());

  const OdDbObjectId block = newBlock(OD_T("Pot"));
  const OdDbObjectId pot = append(box(1, 1, 1), block);
  const OdDbObjectId reference = insert(block, moved(5, 0, 0));
  const OdDbObjectId free = append(box(1, 1, 1, OdGePoint3d(-3, 0, 0)));
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDb3dSolidPtr elsewhere = box(1, 1, 1);
  {
    OdDbBlockTableRecordPtr ms = other->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    elsewhere->setDatabaseDefaults(other);
    ms->appendOdDbEntity(elsewhere);
  }
  // The other drawing's solid is drawn with the first one's drawing and reached from nowhere there.
  Statics::collectObjectsData(OdArray<OdDbObjectId>{reference, free, elsewhere->objectId()}, &callback, false);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].entity, pot);
  EXPECT_TRUE(reports[0].toModel.isEqualTo(moved(5, 0, 0)));
  EXPECT_EQ(reports[1].entity, free);
}

namespace {

// An entity whose draw draws another drawing entity between its own shells.
class NestingDrawable : public OdGiDrawableImpl<>
{
public:
  OdDbObjectId nested;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    const OdGePoint3d pts[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
    const OdInt32 faces[4] = {3, 0, 1, 2};
    pWd->geometry().shell(3, pts, 4, faces);
    OdDbEntityPtr entity = nested.safeOpenObject();
    pWd->geometry().draw(entity);
    pWd->geometry().shell(3, pts, 4, faces);
    return true;
  }
};

} // namespace

TEST_F(CollectorTest, ANestedEntityDrawKeepsTheOuterEntityTriangles)
{
  // The outer drawable stands in for an entity with an id: the view's draw takes its id.
  const OdDbObjectId nested = newBlock(OD_T("Inner"));
  const OdDbObjectId inner = append(box(1, 1, 1), nested);
  const OdDbObjectId outerId = append(box(5, 5, 5, OdGePoint3d(20, 0, 0)));
  OdSharedPtr<kvnViewDataCollectorSimplifier> simplifier(new kvnViewDataCollectorSimplifier);
  OdSmartPtr<kvnViewDataCollectorDevice> device = OdRxObjectImpl<kvnViewDataCollectorDevice>::createObject();
  device->setSimplifier(simplifier);
  OdGsViewPtr view = device->createView();
  device->addView(view);
  kvnViewDataCollectorView* collector = static_cast<kvnViewDataCollectorView*>(view.get());
  OdGiContextForDbDatabasePtr context = OdGiContextForDbDatabase::createObject();
  context->setDatabase(m_pDb, true);
  view->setUserGiContext(context);
  collector->setCollectorOptions(&callback, false, false);
  simplifier->setDrawContext(collector->drawContext());

  // The outer entity's draw, by hand: its id current, then a draw that nests another entity.
  collector->beginViewVectorization();
  OdSmartPtr<NestingDrawable> drawable = OdRxObjectImpl<NestingDrawable>::createObject();
  drawable->nested = inner;
  simplifier->setCurrentEntity(outerId);
  collector->OdGsBaseVectorizer::draw(drawable);
  EXPECT_EQ(simplifier->currentEntity(), outerId);
  ASSERT_EQ(simplifier->meshes().size(), 1u);
  EXPECT_EQ(simplifier->meshes().begin()->second.triangleCount(), 2u);  // before and after the nested draw
  collector->endViewVectorization();
}

namespace {

// Every array of a mesh, bit for bit.
bool sameMesh(const MeshData& a, const MeshData& b)
{
  const auto same = [](const auto& x, const auto& y) {
    return x.size() == y.size() && (x.isEmpty() || std::memcmp(x.getPtr(), y.getPtr(), x.size() * sizeof(x[0])) == 0);
  };
  return same(a.points, b.points) && same(a.faceList, b.faceList) && same(a.normals, b.normals) &&
         same(a.mappingCoords, b.mappingCoords) && same(a.edgeKinds, b.edgeKinds);
}

// The collector's threads for one scope.
struct Threads
{
  explicit Threads(int n) { setCollectorThreads(n); }
  ~Threads() { setCollectorThreads(0); }
};

} // namespace

TEST_F(CollectorTest, WeldingInPartsGivesTheOneThreadWeld)
{
  // Vertices drawn from a few positions, normals (with both zeros) and
  // coordinates, so that many of other numbers share a key; unused vertices,
  // fewer kinds than corners, and a destination that holds a mesh already.
  std::mt19937 random(11);
  MeshData source;
  const int vertices = 40000;
  for (int v = 0; v < vertices; ++v)
  {
    source.points.append(OdGePoint3d(int(random() % 40), int(random() % 40) * 0.5, 1e-11 * int(random() % 3)));
    const double zero = random() % 2 ? 0.0 : -0.0;
    source.normals.append(random() % 4 ? OdGeVector3d(zero, 0, 1) : OdGeVector3d(1, zero, 0));
    source.mappingCoords.append(random() % 8 ? OdGePoint3d::kOrigin : OdGePoint3d(0.25, 0, 0));
  }
  for (int t = 0; t < 30000; ++t)
  {
    source.faceList.append(3);
    for (int k = 0; k < 3; ++k)
      source.faceList.append(OdInt32(random() % (vertices - 100)));
  }
  for (int c = 0; c < 80000; ++c)
    source.edgeKinds.append(OdInt32(random() % 3));
  MeshData start;
  Statics::weldMeshData(MeshData(), start);
  start.points.append(OdGePoint3d(7, 7, 7));
  start.normals.append(OdGeVector3d::kXAxis);
  start.mappingCoords.append(OdGePoint3d::kOrigin);
  start.faceList.append(3);

  MeshData one = start;
  {
    Threads threads(1);
    Statics::weldMeshData(source, one);
  }
  EXPECT_LT(one.points.size(), 10000u);  // welded
  EXPECT_EQ(one.faceList.size(), 1u + source.faceList.size());
  for (int n : {2, 3, 8})
  {
    Threads threads(n);
    MeshData many = start;
    Statics::weldMeshData(source, many);
    EXPECT_TRUE(sameMesh(one, many)) << n;
  }
  // A damaged list is refused on several threads too, with nothing written.
  MeshData damaged = source;
  damaged.faceList[damaged.faceList.size() - 1] = vertices;
  Threads threads(4);
  MeshData untouched;
  EXPECT_THROW(Statics::weldMeshData(damaged, untouched), OdError);
  EXPECT_TRUE(untouched.points.isEmpty() && untouched.faceList.isEmpty());
}

// Many vertices (their largest coordinate sought in parts): a far vertex
// coarsens the position step so that neighbours 3e-9 apart weld, wherever
// it lies; without normals or coordinates the welded ones are zeros.
TEST_F(CollectorTest, WeldingManyVerticesInPartsGivesTheOneThreadWeld)
{
  struct Case
  {
    const char* name;
    int far;  // the vertex moved far out (-1: none)
    bool normals, coords;
  };
  const int vertices = 90000;
  for (const Case& c : {Case{"near", -1, true, true}, Case{"far first", 0, true, true},
                        Case{"far last", vertices - 1, false, false}, Case{"far inside", 61234, true, false}})
  {
    std::mt19937 random(5);
    MeshData source;
    for (int v = 0; v < vertices; ++v)
    {
      const double x = v == c.far ? 1e7 : int(random() % 50) + 3e-9 * int(random() % 2);
      source.points.append(OdGePoint3d(x, int(random() % 50), 0.0));
      if (c.normals)
        source.normals.append(random() % 2 ? OdGeVector3d::kZAxis : OdGeVector3d(-0.0, 0, 1));
      if (c.coords)
        source.mappingCoords.append(OdGePoint3d(random() % 2 ? 0.5 : 0.0, 0, 0));
    }
    for (int t = 0; t < 40000; ++t)
    {
      source.faceList.append(3);
      for (int k = 0; k < 3; ++k)
        source.faceList.append(OdInt32(random() % vertices));
    }
    MeshData one;
    {
      Threads threads(1);
      Statics::weldMeshData(source, one);
    }
    EXPECT_LT(one.points.size(), source.points.size() / 2) << c.name;
    for (int n : {3, 8})
    {
      Threads threads(n);
      MeshData many;
      Statics::weldMeshData(source, many);
      EXPECT_TRUE(sameMesh(one, many)) << c.name << " " << n;
    }
    if (!c.normals)
    {
      const OdGeVector3d zero;
      for (const OdGeVector3d& normal : one.normals)
        EXPECT_EQ(std::memcmp(&normal, &zero, sizeof(normal)), 0) << c.name;
    }
  }
}

// A list whose vertices are all apart, each corner a vertex of its own (as
// the collector writes them), welds to itself; where two vertices are one,
// a vertex comes out of order, a kind or a normal is missing, or the
// destination holds a mesh, the weld in parts is still the one-thread weld.
TEST_F(CollectorTest, WeldingDistinctVerticesInPartsGivesTheOneThreadWeld)
{
  struct Case
  {
    const char* name;
    bool merge, swap, fewerKinds, noNormals, startFilled;
  };
  const int triangles = 30000, vertices = 3 * triangles;
  for (const Case& c : {Case{"apart", false, false, false, false, false},
                        Case{"two one", true, false, false, false, false},
                        Case{"out of order", false, true, false, false, false},
                        Case{"fewer kinds", false, false, true, false, false},
                        Case{"no normals", false, false, false, true, false},
                        Case{"filled destination", false, false, false, false, true}})
  {
    MeshData source;
    for (int v = 0; v < vertices; ++v)
    {
      source.points.append(OdGePoint3d(v % 300, v / 300, 0.25 * (v % 7)));
      if (!c.noNormals)
        source.normals.append(OdGeVector3d(0, (v % 5) * 0.125, 1));
      source.mappingCoords.append(OdGePoint3d::kOrigin);
    }
    if (c.merge)
    {
      source.points[vertices - 1] = source.points[10];
      if (!c.noNormals)
        source.normals[vertices - 1] = source.normals[10];
    }
    for (int t = 0; t < triangles; ++t)
    {
      source.faceList.append(3);
      for (int k = 0; k < 3; ++k)
        source.faceList.append(3 * t + k);
    }
    if (c.swap)
      std::swap(source.faceList[4 * 500 + 1], source.faceList[4 * 500 + 2]);
    for (int k = 0; k < (c.fewerKinds ? vertices - 3 : vertices); ++k)
      source.edgeKinds.append(k % 3);
    MeshData start;
    if (c.startFilled)
    {
      start.points.append(OdGePoint3d(7, 7, 7));
      start.normals.append(OdGeVector3d::kXAxis);
      start.mappingCoords.append(OdGePoint3d::kOrigin);
    }
    MeshData one = start;
    {
      Threads threads(1);
      Statics::weldMeshData(source, one);
    }
    EXPECT_EQ(one.points.size(), start.points.size() + vertices - (c.merge ? 1 : 0)) << c.name;
    for (int n : {3, 8})
    {
      Threads threads(n);
      MeshData many = start;
      Statics::weldMeshData(source, many);
      EXPECT_TRUE(sameMesh(one, many)) << c.name << " " << n;
    }
  }
}

// One thread draws as before: nothing kept, nothing in parts.
TEST_F(CollectorTest, CollectedDataAreTheSameOnOneAndManyThreads)
{
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Several small meshes (kept and written side by side), some with vertex
    // normals, and two large ones (classified, written and welded in parts).
    for (int m = 0; m < 12; ++m)
      kvnAddCaptureTestGrid(space, 3 + m, 40.0 * m, m % 2 == 0, m % 3 == 0);
    kvnAddCaptureTestGrid(space, 110, -200.0, false);
    kvnAddCaptureTestGrid(space, 120, -400.0, true);
  }
  for (bool weld : {false, true})
  {
    std::vector<Report> one;
    {
      Threads threads(1);
      collect(weld);
      one.swap(reports);
    }
    ASSERT_EQ(one.size(), 14u);
    EXPECT_EQ(one.back().triangles, 2u * 120 * 120);
    for (int n : {2, 5})
    {
      Threads threads(n);
      collect(weld);
      ASSERT_EQ(reports.size(), one.size());
      for (size_t i = 0; i < one.size(); ++i)
      {
        EXPECT_EQ(reports[i].entity, one[i].entity);
        EXPECT_TRUE(sameMesh(reports[i].copy, one[i].copy)) << weld << " " << n << " " << i;
      }
    }
    if (weld)
    {
      EXPECT_LT(one[12].points, one[12].triangles);  // the flat one shares its vertices
    }
  }
}
