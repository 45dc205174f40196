// The stair: its step rule and section, the flight with its coverings, rows
// and slots, the refused values, transforms and its record.
#include "kvnPatioTestFixture.h"
#include "../../builders/tests/kvnFiledBack.h"
#include "kvnFakeIfcProject.h"

#include "kvnOCMaterialManager.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#ifdef _OPENMP
#include <omp.h>
#endif

#include <cmath>

// Checks the stair from its step rule up to its filed record. A test adds a line or a quarter arc,
// and setParams then stores the values and, when its last argument is true, builds the flight at
// once. Each step takes an equal share of the height, and the flight descends from Elevation +
// Height to one side of the line. Meshes are stored as tread coverings, then riser coverings, then
// the body, and the expected counts and indices below rest on that order. Several tests build
// again with a single thread; they put the previous thread count back straight after the build,
// since the setting outlives the call.
typedef PatioTest DbStairTest;

namespace {

// The section is drawn in the Y-Z plane, so a pair holds the distance from the line and the
// height. The explorer follows the edges as they connect and gives one vertex for each, so a
// closed wire lists its corners in order without repeating the first.
std::vector<std::pair<double, double>> sectionPoints(const TopoDS_Wire& wire)
{
  std::vector<std::pair<double, double>> points;
  for (BRepTools_WireExplorer it(wire); it.More(); it.Next())
  {
    const gp_Pnt p = BRep_Tool::Pnt(it.CurrentVertex());
    points.emplace_back(p.Y(), p.Z());
  }
  return points;
}

int slotOf(const CEntityMeshManager& meshes, int index)
{
  // Starts at -1 so that a failed lookup does not read as one of the slots.
  int ref = -1;
  meshes.getMeshReafIdAt(index, ref);
  return ref;
}

} // namespace

// 2.0 / 0.18 is 11.1, so 11 whole rises plus one make 12 steps of 0.167, which stays within the
// limit. An exact fit still gains a step: 0.5 / 0.5 gives 2. The case 0.6 / 0.2 gives 3 and not 4
// because the quotient in doubles falls just below 3, so a tolerance added to the rule would
// change it. A height or rise that is not positive gives 0.
TEST(StairSteps, OneMoreStepThanWholeRisesInTheHeight)
{
  struct Case
  {
    double height, rise;
    int steps;
  };
  const Case cases[] = {
    {2.0, 0.18, 12}, {1.8, 0.18, 11}, {0.6, 0.2, 3}, {0.5, 0.5, 2}, {0.0, 0.18, 0}, {2.0, 0.0, 0}, {2.0, -0.1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kvnDbStair::stepCount(c.height, c.rise), c.steps) << c.height << " / " << c.rise;
}

TEST_F(DbStairTest, TheSectionFollowsTheStepsAndTheCoveringsSetTheBodyBack)
{
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  // Three steps of 0.2 (0.6 / 0.25 gives 2, plus one).
  stair->setParams(0.0, 0.6, 0.25, 0.4, 0.3, false, 0.0, 0.0, false);
  NCollection_List<TopoDS_Shape> treads, risers;
  // The outline starts at the top of the line, goes down one step of 0.2 at a time and closes
  // along the back. The first tread is 0.4 deep and the others 0.3, which puts the front at 0.4 +
  // 0.3 + 0.3 = 1.0.
  std::vector<std::pair<double, double>> expected = {{0, 0},      {0.4, 0},    {0.4, -0.2}, {0.7, -0.2},
                                                     {0.7, -0.4}, {1.0, -0.4}, {1.0, -0.6}, {0, -0.6}};
  std::vector<std::pair<double, double>> got = sectionPoints(stair->MakeStairSection(treads, risers));
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i)
  {
    EXPECT_NEAR(got[i].first, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << i;
  }
  // Without a covering thickness the call leaves both lists empty, so the three entries counted
  // below come from the second call.
  EXPECT_EQ(treads.Size(), 0);
  stair->setParams(0.0, 0.6, 0.25, 0.4, 0.3, false, 0.02, 0.03, false);
  got = sectionPoints(stair->MakeStairSection(treads, risers));
  EXPECT_EQ(treads.Size(), 3);
  EXPECT_EQ(risers.Size(), 3);
  // The body gives way by the covering's thickness on both faces: its first corner moves from 0.4
  // to 0.38 and its top from 0 to -0.02, so the finished surface stays where the bare step was.
  EXPECT_NEAR(got[1].first, 0.38, 1e-9);
  EXPECT_NEAR(got[1].second, -0.02, 1e-9);
  // The first tread covering reaches the overhang past its riser.
  double maxY = -1e9;
  for (const std::pair<double, double>& p : sectionPoints(TopoDS::Wire(treads.First())))
    maxY = std::max(maxY, p.first);
  EXPECT_NEAR(maxY, 0.43, 1e-9);
}

TEST_F(DbStairTest, AStraightFlightDescendsToItsSideWithItsRowsAndSlots)
{
  struct Case
  {
    const char* name;
    bool reverse;
    double thickness;
  };
  const Case cases[] = {
    {"left, bare", false, 0.0},
    {"right, bare", true, 0.0},
    {"coverings", false, 0.02},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The line climbs from z = 5 to z = 7, yet neither height may reach the flight: its top comes
    // from Elevation + Height = 0.5 + 2.0.
    kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 5), OdGePoint3d(4, 0, 7)));
    // Twelve steps of 1/6 and runs of 0.3: a flight 3.6 deep, its top at 2.5.
    stair->setParams(0.5, 2.0, 0.18, 0.3, 0.3, c.reverse, c.thickness, 0.0, true);
    ASSERT_TRUE(stair->isBuilt());
    const CEntityMeshManager& meshes = stair->meshes();
    // Twelve treads, twelve risers and the body make 25 meshes; a bare flight is one solid. The
    // indices below follow from this: the treads start at 0, the risers at 12, and the body is
    // last.
    const int expectedMeshes = c.thickness > 0 ? 25 : 1;
    ASSERT_EQ(meshes.getMeshCount(), expectedMeshes);
    if (c.thickness > 0)
    {
      EXPECT_EQ(slotOf(meshes, 0), kvnDbStair::kTreadCovering);
      EXPECT_EQ(slotOf(meshes, 12), kvnDbStair::kRiseCovering);
    }
    EXPECT_EQ(slotOf(meshes, meshes.getMeshCount() - 1), kvnDbStair::kMassiveStair);
    OdGeExtents3d all;
    ASSERT_TRUE(meshes.getGeomExtents(all));
    EXPECT_NEAR(all.maxPoint().z, 2.5, 1e-6) << "a flat stair at Elevation + Height";
    // With coverings the lowest point lies one thickness further down, at 0.48.
    EXPECT_NEAR(all.minPoint().z, 0.5 - (c.thickness > 0 ? c.thickness : 0.0), 1e-6);
    // The line runs along +x, so left is +y and right is -y. Twelve runs of 0.3 reach 3.6 from the
    // line, on one side only.
    if (c.reverse)
    {
      EXPECT_NEAR(all.minPoint().y, -3.6, 1e-6);
      EXPECT_NEAR(all.maxPoint().y, 0.0, 1e-6);
    }
    else
    {
      EXPECT_NEAR(all.minPoint().y, 0.0, 1e-6);
      EXPECT_NEAR(all.maxPoint().y, 3.6, 1e-6);
    }
    const CBillOfMaterials& bom = stair->getBOMForRead();
    ASSERT_EQ(bom.rowCount(), 4);
    // Measured in plan: the sloping line itself is about 4.47 long.
    EXPECT_NEAR(rowValue(bom, "Length"), 4.0, 1e-6);
    if (c.thickness == 0.0)
    {
      // A straight flight by hand: treads 12 x 0.3 x 4, risers 2 x 4, footprint 3.6 x 4.
      EXPECT_NEAR(rowValue(bom, "Imprint surface"), 14.4, 1e-3);
      EXPECT_NEAR(rowValue(bom, "Plane step surface"), 14.4, 1e-3);
      EXPECT_NEAR(rowValue(bom, "Front step surface"), 8.0, 1e-3);
    }
    else
    {
      // Coverings without an overhang leave the finished treads and risers the same size, so both
      // rows match the bare flight.
      EXPECT_NEAR(rowValue(bom, "Plane step surface"), 14.4, 1e-3);
      EXPECT_NEAR(rowValue(bom, "Front step surface"), 8.0, 1e-3);
    }
    EXPECT_TRUE(historyHas(QStringLiteral("Stair time")));
  }
}

// Refusing to build is not the same as refusing the values. setParams keeps what it was given, so
// the user sees their own input, while the mesh and the rows of the last good flight stay.
TEST_F(DbStairTest, ValuesThatGiveNoStepOrTooManyAreRefusedAndThePreviousFlightStays)
{
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.0, 0.0, true);
  ASSERT_EQ(stair->meshes().getMeshCount(), 1);
  const OdString id = stair->getBOMForRead().getId();
  struct Case
  {
    const char* name;
    double height, rise;
    const char* says;
  };
  // A rise of 0.05 is just allowed, so the last case passes that check and fails on the count:
  // 20.0 / 0.05 is about 400 steps.
  const Case cases[] = {
    {"no height", 0.0, 0.2, "gives no step"},
    {"negative height", -1.0, 0.2, "gives no step"},
    {"no rise", 1.0, 0.0, "is below"},
    {"a rise below 5 cm", 1.0, 0.04, "is below"},
    {"more than 200 steps", 20.0, 0.05, "more than 200"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    stair->setParams(0.0, c.height, c.rise, 0.3, 0.3, false, 0.0, 0.0, true);
    double h = 0, r = 0, e, f, t, th, o;
    bool rev;
    stair->getParams(e, h, r, f, t, rev, th, o);
    EXPECT_DOUBLE_EQ(h, c.height) << "stored as given";
    EXPECT_EQ(stair->meshes().getMeshCount(), 1);
    EXPECT_EQ(stair->getBOMForRead().getId(), id);
    EXPECT_TRUE(historyHas(QString::fromLatin1(c.says)));
    // A refused build must also leave the building state, or the next case could not start one.
    EXPECT_FALSE(stair->isBuilding());
  }
}

TEST_F(DbStairTest, ARequestDuringABuildIsDroppedOrRunsOnceAfterIt)
{
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.02, 0.01, false);
  expectRequestsDuringABuildRunOnceAfterIt<kvnDbStair>(stair, [](kvnDbStair* s, bool force) { s->Build(force); });
}

// One curved flight in a metre and a millimetre drawing, at the origin and
// far from it (survey coordinates, both signs): the same meshes, each at its
// size and where the flight stands, and the same length.
TEST_F(DbStairTest, AMetreAndAMillimetreDrawingOfOneCurvedFlightGiveTheSameMeshes)
{
  kvnDbStairPtr metres = addArcStair();
  metres->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.02, 0.02, true);
  const CEntityMeshManager& m = metres->meshes();
  // 1.0 / 0.2 gives five whole rises and so six steps, each with a tread and a riser covering,
  // plus the body: 13 meshes.
  ASSERT_EQ(m.getMeshCount(), 2 * 6 + 1);
  const double length = rowValue(metres->getBOMForRead(), "Length");
  const struct
  {
    const char* name;
    double unit, x, y;  // drawing units a metre; the arc's centre in metres
  } drawings[] = {{"millimetres", 1000.0, 0.0, 0.0},
                  {"survey metres", 1.0, 2600000.0, 1200000.0},
                  {"survey millimetres", 1000.0, 2600000.0, 1200000.0},
                  {"negative millimetres", 1000.0, -500000.0, -500000.0}};
  for (const auto& d : drawings)
  {
    SCOPED_TRACE(d.name);
    OdDbDatabasePtr pDb = newDrawing();
    ASSERT_FALSE(pDb.isNull());
    stampKvnDbVersion(pDb);
    pDb->setINSUNITS(d.unit == 1.0 ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
    // The centre is turned into drawing units as well. In survey millimetres x is 2.6e9, where a
    // float can only step by 256, so the coordinates have to stay in double precision for the
    // extents below to match.
    const OdGeVector3d centre(d.x * d.unit, d.y * d.unit, 0.0);
    kvnDbStairPtr other = addArcStair(pDb, d.unit, centre);
    const double u = d.unit;
    // Each length is scaled by the same factor. One left unscaled would change the number of steps
    // or the size of the flight.
    other->setParams(0.0, 1.0 * u, 0.2 * u, 0.3 * u, 0.3 * u, false, 0.02 * u, 0.02 * u, true);
    const CEntityMeshManager& mm = other->meshes();
    ASSERT_EQ(mm.getMeshCount(), m.getMeshCount()) << m_console->history().join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < m.getMeshCount(); ++i)
    {
      SCOPED_TRACE(i);
      kvnDbPolyMeshPtr a, b;
      ASSERT_TRUE(m.getMeshAt(i, a) && mm.getMeshAt(i, b));
      EXPECT_EQ(slotOf(mm, i), slotOf(m, i));
      // The curved faces are sampled at 3 cm in either unit: at 0.03 drawing
      // units the millimetre flight had tens of times the triangles. The
      // mesher's own size rules still differ a little between the two scales.
      const double faces = double(a->getFaces().size());
      // The allowance grows with the mesh: 100 triangles may differ by 27, a handful by little
      // more than 2.
      EXPECT_NEAR(double(b->getFaces().size()), faces, 2.0 + 0.25 * faces);
      OdGeExtents3d ea, eb;
      ASSERT_EQ(a->getGeomExtents(ea), eOk);
      ASSERT_EQ(b->getGeomExtents(eb), eOk);
      for (int k = 0; k < 3; ++k)
      {
        // The metre flight is scaled and then moved to the centre. The tolerance is one millimetre
        // in either unit.
        EXPECT_NEAR(eb.minPoint()[k], ea.minPoint()[k] * u + centre[k], 1e-3 * u) << "axis " << k;
        EXPECT_NEAR(eb.maxPoint()[k], ea.maxPoint()[k] * u + centre[k], 1e-3 * u) << "axis " << k;
      }
    }
    // The tolerance is relative, so it means the same in metres and in millimetres.
    EXPECT_NEAR(rowValue(other->getBOMForRead(), "Length"), length * u, 1e-4 * length * u);
  }
}

TEST_F(DbStairTest, TheFlightIsTheSameOnOneThreadAndOnMany)
{
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 1, 0)));
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.02, 0.01, true);
  // Taken by value, since the second build replaces the stair's meshes; a reference would compare
  // the new flight with itself.
  const CEntityMeshManager many = stair->meshes();
#ifdef _OPENMP
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
#endif
  // The values have not changed, so the build is forced.
  stair->Build(true);
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
  const CEntityMeshManager& one = stair->meshes();
  ASSERT_EQ(one.getMeshCount(), many.getMeshCount());
  for (int i = 0; i < one.getMeshCount(); ++i)
  {
    EXPECT_EQ(slotOf(one, i), slotOf(many, i));
    kvnDbPolyMeshPtr a, b;
    ASSERT_TRUE(one.getMeshAt(i, a) && many.getMeshAt(i, b));
    OdGeExtents3d ea, eb;
    a->getGeomExtents(ea);
    b->getGeomExtents(eb);
    EXPECT_TRUE(ea.minPoint().isEqualTo(eb.minPoint(), OdGeTol(1e-9)));
    EXPECT_TRUE(ea.maxPoint().isEqualTo(eb.maxPoint(), OdGeTol(1e-9)));
  }
}

// Stricter than comparing extents: the helper compares the meshes themselves. The cases cover
// straight and curved lines, both sides, and flights with and without coverings.
TEST_F(DbStairTest, TheMeshesAreTheSameNodeForNodeOnOneThreadAndOnAll)
{
  struct Case
  {
    const char* name;
    bool arc, reverse;
    double thickness;
  };
  const Case cases[] = {
    {"straight, covered", false, false, 0.02},
    {"quarter arc descending outwards, covered", true, true, 0.02},
    {"quarter arc descending inwards, bare", true, false, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbStairPtr stair = c.arc ? addArcStair() : addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 1, 0)));
    stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, c.reverse, c.thickness, 0.02, true);
    expectTheSameMeshesOnOneThreadAndOnAll(stair);
  }
}

TEST_F(DbStairTest, MovesKeepTheMeshesAndScalesPostARebuild)
{
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.0, 0.0, true);
  // The count is noted after the first build, so the check at the end is about the transforms
  // alone.
  const int builds = stair->buildCount();
  takeQueued();
  OdGeMatrix3d move;
  move.setToTranslation(OdGeVector3d(0, 5, 0));
  ASSERT_EQ(stair->transformBy(move), eOk);
  OdGeExtents3d ext;
  stair->meshes().getGeomExtents(ext);
  // The bare flight began at y = 0, so the move by 5 shows directly in its lowest y.
  EXPECT_NEAR(ext.minPoint().y, 5.0, 1e-6);
  EXPECT_TRUE(takeQueued().filter(QStringLiteral("InvalidateEntity")).isEmpty());
  OdGeMatrix3d scale;
  scale.setToScaling(2.0);
  ASSERT_EQ(stair->transformBy(scale), eOk);
  EXPECT_EQ(takeQueued().filter(QStringLiteral("InvalidateEntity")).size(), 1);
  // The close after a transform does not build again.
  const OdDbObjectId id = stair->objectId();
  // The scale has only posted its rebuild. Building on the close as well would do the work twice,
  // so the count must not have changed.
  stair.release();
  kvnDbStairPtr again = kvnDbStair::cast(id.openObject(OdDb::kForRead));
  EXPECT_EQ(again->buildCount(), builds);
}

// A stair that was never built stays without a flight when its line is edited, so closing it does
// nothing. After the first build a changed line makes the next close build again, and the count
// goes from 1 to 2.
TEST_F(DbStairTest, OnlyABuiltStairRebuildsWhenItsLineChanges)
{
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  const OdDbObjectId id = stair->objectId();
  stair->setControlPointAt(1, OdGePoint3d(5, 0, 0));
  stair.release();
  stair = kvnDbStair::cast(id.openObject(OdDb::kForWrite));
  EXPECT_EQ(stair->buildCount(), 0);
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.0, 0.0, true);
  EXPECT_EQ(stair->buildCount(), 1);
  stair->setControlPointAt(1, OdGePoint3d(6, 0, 0));
  stair.release();
  stair = kvnDbStair::cast(id.openObject(OdDb::kForRead));
  EXPECT_EQ(stair->buildCount(), 2);
}

TEST_F(DbStairTest, TheRecordRoundTripsAndADamagedOneChangesNothing)
{
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  // FirstTreadRun and the later runs differ here, as do thickness and overhang, so fields swapped
  // in the record would show.
  stair->setParams(0.25, 1.0, 0.2, 0.35, 0.3, true, 0.02, 0.01, true);
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kWblockCloneFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbStairPtr back;
    ASSERT_EQ(kvnFiledBack(stair, filer(type), back), eOk);
    EXPECT_TRUE(back->isBuilt());
    EXPECT_DOUBLE_EQ(back->params().Elevation, 0.25);
    EXPECT_DOUBLE_EQ(back->params().FirstTreadRun, 0.35);
    EXPECT_TRUE(back->params().ReverseSide);
    EXPECT_DOUBLE_EQ(back->params().OverhangCovering, 0.01);
    EXPECT_EQ(back->meshes().getMeshCount(), stair->meshes().getMeshCount());
    EXPECT_EQ(back->getBOMForRead().rowCount(), 4);
    ASSERT_TRUE(back->materialManager());
    EXPECT_EQ(back->ifcData().guid, stair->ifcData().guid);
    EXPECT_EQ(back->ifcData().tag, OdString(OD_T("KVNCUSTOMSTAIR")));
  }
  // Newer and truncated records leave the stair as it was.
  for (OdInt32 version : {6, 5})
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    stair->kvnDbXSpline::dwgOutFields(f);
    f->wrInt32(version);
    f->wrDouble(9.0);
    f->rewind();
    kvnDbStairPtr target = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
    EXPECT_NE(target->dwgInFields(f), eOk) << version;
    // The target still has the height of a new stair, since no parameters were set on it.
    EXPECT_DOUBLE_EQ(target->params().Height, 2.0);
  }
}

// Text that is no number leaves Height at its default of 2.0, while the other keys in the same map
// are still taken. Setting values this way does not build.
TEST_F(DbStairTest, TheDictionaryTakesWhatConverts)
{
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  QMap<QString, QVariant> values;
  values.insert(QStringLiteral("Height"), QStringLiteral("tall"));
  values.insert(QStringLiteral("ReverseSide"), true);
  values.insert(QStringLiteral("MaxRise"), 0.16);
  stair->setParametersByDictionary(values);
  const QMap<QString, QVariant>& back = stair->getParametersDictionary();
  EXPECT_EQ(back.value(QStringLiteral("EntityType")).toString(), QStringLiteral("Stair"));
  EXPECT_DOUBLE_EQ(back.value(QStringLiteral("Height")).toDouble(), 2.0);
  EXPECT_DOUBLE_EQ(back.value(QStringLiteral("MaxRise")).toDouble(), 0.16);
  EXPECT_TRUE(back.value(QStringLiteral("ReverseSide")).toBool());
  EXPECT_EQ(stair->buildCount(), 0);
  // A closed stair's values are read open, as a patio's are; the drawing
  // keeps the closed object.
  const kvnDbStair* closed = stair.get();
  stair.release();
  EXPECT_THROW(closed->getParametersDictionary(), OdError);
}

// The line is a quarter circle of radius 6, so its length is 6 x pi / 2, about 9.42. Curved
// coverings are not split: six treads, six risers and the body still give 13 meshes, with one
// solid behind each.
TEST_F(DbStairTest, ACurvedLineGivesACurvedFlightWithOneMeshPerCovering)
{
  kvnDbStairPtr stair = addArcStair();
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.02, 0.02, true);
  EXPECT_EQ(stair->meshes().getMeshCount(), 2 * 6 + 1) << m_console->history().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(stair->builtSolids().size(), 2u * 6u + 1u) << "the solids meshed, one per mesh here";
  for (const TopoDS_Shape& solid : stair->builtSolids())
    EXPECT_FALSE(solid.IsNull());
  EXPECT_NEAR(rowValue(stair->getBOMForRead(), "Length"), 6.0 * M_PI / 2.0, 0.05);
}

TEST_F(DbStairTest, TheDefaultIfcProjectListsTheStair)
{
  kvnIfcProjectScope scope(m_pDb);
  // The pointer from addStair is released at the end of the statement, so the stair is closed when
  // the project is examined.
  const OdDbObjectId id = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)))->objectId();
  kvnExpectProjectMembership(scope, id, OD_T("stair"), OD_T("stair"), true);
  kvnDbStairPtr stair = id.safeOpenObject();
  EXPECT_EQ(stair->getSubentVisName(0), OdString(OD_T("Stair")));
  EXPECT_EQ(stair->getGUID(0), stair->ifcData().guid);
}

TEST_F(DbStairTest, ACurvedFlightDescendingOutwardsCountsOnlyItsRisersAsFrontsOnAnyThreadCount)
{
  // A quarter-arc flight of six steps descending away from the arc's centre.
  // The rows are those of integrating every face; the back wall under the
  // line faces the centre and is no front, so the bare flight's fronts are
  // the covered flight's riser fronts (the same surfaces).
  struct Case
  {
    const char* name;
    double thickness;
    double imprint, plane, front;
  };
  // Covering the flight changes two rows and not the third. The body is set back by 0.02, which
  // shrinks the imprint, and the overhang of 0.02 widens the treads, which raises their surface.
  const Case cases[] = {
    {"bare", 0.0, 19.2313159122464, 19.2313129985754, 10.895132704172},
    {"covered", 0.02, 18.9925767901199, 20.5403403959774, 10.895132704172},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbStairPtr stair = addArcStair();
    stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, true, c.thickness, 0.02, true);
    // The tolerance of 1e-9 leaves no room for areas missed or counted twice when the faces are
    // shared among threads.
    for (bool oneThread : {false, true})
    {
      SCOPED_TRACE(oneThread ? "one thread" : "all threads");
#ifdef _OPENMP
      const int all = omp_get_max_threads();
      if (oneThread)
        omp_set_num_threads(1);
#endif
      stair->Build(true);
#ifdef _OPENMP
      omp_set_num_threads(all);
#endif
      const CBillOfMaterials& bom = stair->getBOMForRead();
      EXPECT_NEAR(rowValue(bom, "Imprint surface"), c.imprint, 1e-9);
      EXPECT_NEAR(rowValue(bom, "Plane step surface"), c.plane, 1e-9);
      EXPECT_NEAR(rowValue(bom, "Front step surface"), c.front, 1e-9);
    }
  }
}
