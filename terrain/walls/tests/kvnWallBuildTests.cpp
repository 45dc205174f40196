// The garden wall's build frame: the guard, the material slots, the timing
// lines, the bill's new id and the posted recalculation of placed objects.
#include "kvnWallTestFixture.h"

#include "kvnDbBorder.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPolyMesh.h"
#include "kvnOCMaterialManager.h"
#include "kvnOwnerCurveSpan.h"

#include "OdGeMatrix3d.h"
#include "../../builders/tests/kvnClassRegistration.h"

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Calls back on every printed line.
class HookConsole : public kvnRecordingConsole
{
public:
  // Empty by default, and then lines are only recorded. A test that sets it to a lambda capturing
  // its own locals has to clear it before those locals go out of scope, because the console lives
  // as long as the fixture.
  std::function<void(const QString&)> onLine;
  void printLine(const OdString& text, int destination) override
  {
    // Recorded before the callback runs, so a callback that throws or starts another build still
    // leaves its own line in the list.
    kvnRecordingConsole::printLine(text, destination);
    if (onLine)
      onLine(text.toQString());
  }
};

} // namespace

// Runs every test with the hooking console in place of the fixture's plain one, so a test can read
// the printed lines and posted commands or step in while a build is still running.
class WallBuildTest : public WallFixture
{
protected:
  void SetUp() override
  {
    WallFixture::SetUp();
    // Both consoles go by the same service id, so the fixture's own is taken out before the
    // hooking one is registered.
    app().unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    app().registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_hook);
  }
  void TearDown() override
  {
    // The swap is undone before the base teardown, which then finds its own console registered
    // just as its setup left it.
    app().unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_hook);
    app().registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    WallFixture::TearDown();
  }
  // Cuts each recorded line at " time = ", so "Wall time = 0.02" gives "Wall". A line without that
  // separator comes back whole, so an error message also shows up in the list and fails an exact
  // comparison.
  QStringList timingTexts() const
  {
    QStringList out;
    for (const QString& line : m_hook.lines)
      out.append(line.section(QStringLiteral(" time = "), 0, 0));
    return out;
  }
  HookConsole m_hook;
};

TEST_F(WallBuildTest, TheFirstBuildMakesTheTwoSlotsAndEveryBuildPrintsItsTimeAndPostsTheRecalculation)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0) });
  // Making the wall may already have printed or posted something. Clearing both lists here ties
  // the checks below to the one setParams call.
  m_hook.lines.clear();
  m_hook.posted.clear();
  // These counters keep running, so the tests compare differences from a starting value instead of
  // absolute counts.
  const int suspended = app().renderSuspensions(), resumed = app().renderResumptions();
  wall->setParams(SWallParameters(), true);
  EXPECT_EQ(app().renderSuspensions() - suspended, 1) << "the render sessions rest once for a build";
  EXPECT_EQ(app().renderResumptions() - resumed, 1);
  // The slots are made before the geometry, so their timing line comes first. The rebuild further
  // down prints only "Wall".
  EXPECT_EQ(timingTexts(), (QStringList{ "Wall Material", "Wall" }));
  ASSERT_TRUE(wall->materialManager());
  ASSERT_EQ(wall->materialManager()->getCount(), 2);
  struct Slot
  {
    const char* ini;
    const char* visible;
    const char* material;
    const char* category;
  };
  const Slot expected[] = { { "wall", "Wall", "Stonewall1", "Wall/Side" },
                         { "coping", "Coping", "Concrete15", "Wall/Coping" } };
  for (int i = 0; i < 2; ++i)
  {
    QString ini, visible, material, category;
    wall->materialManager()->getIniName(i, ini);
    wall->materialManager()->getVisibleName(i, visible);
    wall->materialManager()->getMaterialNameEx(i, material);
    wall->materialManager()->getMaterialCategory(i, category);
    EXPECT_EQ(ini, QString::fromLatin1(expected[i].ini));
    EXPECT_EQ(visible, QString::fromLatin1(expected[i].visible));
    EXPECT_EQ(material, QString::fromLatin1(expected[i].material));
    EXPECT_EQ(category, QString::fromLatin1(expected[i].category));
  }
  EXPECT_EQ(wall->materialManager()->iniSectionName(), QStringLiteral("kvnDbWall"));
  EXPECT_TRUE(wall->getMaterialUICollector().hasMaterialManager());
  EXPECT_EQ(wall->getMaterialUICollector().ownerId(), wall->objectId());
  // The parameters passed in were defaults. The build extends the heights to one per path point,
  // three here, at 2.0 each.
  EXPECT_EQ(wall->getParams().pointHeights, (OdArray<double>{ 2.0, 2.0, 2.0 })) << "filled up to the points";
  EXPECT_EQ(m_hook.posted,
            (QStringList{ QStringLiteral("RecalcEntityPlaceObjects ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(wall->objectId()) }));

  // Holding a shared pointer keeps the first manager alive, so the comparison after the rebuild
  // can't be fooled by a new manager allocated at the same address.
  std::shared_ptr<kvnOCMaterialManager> kept = wall->materialManager();
  m_hook.lines.clear();
  wall->UpdateWall();
  EXPECT_EQ(timingTexts(), (QStringList{ "Wall" })) << "the slots are made once";
  EXPECT_EQ(wall->materialManager(), kept);
  EXPECT_FALSE(wall->isRebuildGuarded());
}

TEST_F(WallBuildTest, ANestedOrDisabledBuildTouchesNeitherTheRowsNorTheirId)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  wall->BuildWall();
  // Asked again from inside a build, once the rows of the running one are in.
  int nested = 0;
  // The value -1 can't be a row count, so a callback that never ran shows up as a failed check.
  int rowsBefore = -1, rowsAfter = -1;
  OdString idBefore, idAfter;
  // The counter goes up only for lines starting with "Wall time", because the first half of the
  // test short-circuits; "Wall Material" lines don't match. The first match sees 0 and goes on,
  // and later ones return. A nested build that really ran would print a second timing line and
  // raise the count to 2, and the same check keeps that from recursing without end.
  m_hook.onLine = [&](const QString& line) {
    if (!line.startsWith(QStringLiteral("Wall time")) || nested++)
      return;
    rowsBefore = wall->getBOMForRead().rowCount();
    idBefore = wall->getBOMForRead().getId();
    wall->BuildWall();
    rowsAfter = wall->getBOMForRead().rowCount();
    idAfter = wall->getBOMForRead().getId();
  };
  m_hook.lines.clear();
  wall->BuildWall();
  // The lambda refers to locals of this test, and they are destroyed before the wall pointer,
  // whose closing may still print.
  m_hook.onLine = nullptr;
  EXPECT_EQ(nested, 1) << "built once";
  EXPECT_EQ(rowsBefore, 6);
  EXPECT_EQ(rowsAfter, 6) << "the nested build leaves the running one's rows";
  EXPECT_EQ(idAfter, idBefore);

  const OdString id = wall->getBOMForRead().getId();
  // Sets the guard from outside. BuildWall then returns without printing a line and leaves the
  // rows and their id alone, just as it does when called from inside a running build.
  wall->disableRebuild();
  m_hook.lines.clear();
  wall->BuildWall();
  EXPECT_TRUE(m_hook.lines.isEmpty());
  EXPECT_EQ(wall->getBOMForRead().rowCount(), 6);
  EXPECT_EQ(wall->getBOMForRead().getId(), id);
  wall->enabledRebuild();
  EXPECT_FALSE(wall->isRebuildGuarded());
  wall->BuildWall();
  EXPECT_FALSE(m_hook.lines.isEmpty()) << "a build that runs";
  // Having run is not enough to change the id: these rows come out the same as before. The test of
  // the wall that may not be created shows the other case, where the rows vanish and the id
  // differs.
  EXPECT_EQ(wall->getBOMForRead().getId(), id) << "keeps the id";
}

// Feeds the build one unusable number at a time and checks that the last good result survives,
// while the surrounding work (render sessions, reactor count, guard, timing line, posted command)
// is still completed as for a good build.
TEST_F(WallBuildTest, AFailedBuildKeepsTheMeshesAndRowsAndSaysWhy)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0) });
  wall->BuildWall();
  const int meshes = wall->meshManager().getMeshCount();
  const OdString id = wall->getBOMForRead().getId();
  // Row 4 is the volume; the straight wall test lists the row names in order.
  const double volume = wall->getBOMForRead().rowAt(4)->value;
  ASSERT_GT(meshes, 0);
  const int suspended = app().renderSuspensions(), resumed = app().renderResumptions();
  const int transactions = kvnDbBorder::getTransactionsCount();
  struct Case
  {
    const char* what;
    std::function<void(SWallParameters&)> spoil;
  };
  // Comparisons with NaN are false, so a plain "less than or equal to zero" check would let it
  // through. That makes it a useful probe beside infinity.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
    { "height", [&](SWallParameters& p) { p.wallHeight = nan; } },
    { "width", [&](SWallParameters& p) { p.wallWidth = std::numeric_limits<double>::infinity(); } },
    { "point height", [&](SWallParameters& p) { p.pointHeights = OdArray<double>{ 2.0, nan, 2.0 }; } },
  };
  const SWallParameters good = wall->getParams();
  int builds = 0;
  for (const Case& c : cases)
  {
    // Each case starts from a fresh copy of the good parameters, so exactly one value is bad at a
    // time.
    SWallParameters p = good;
    c.spoil(p);
    m_hook.lines.clear();
    m_hook.posted.clear();
    wall->setParams(p, true);
    ++builds;
    ASSERT_FALSE(m_hook.lines.isEmpty()) << c.what;
    // The reason comes first and the timing line last, so a failed build prints at least these two
    // lines.
    EXPECT_TRUE(m_hook.lines.first().startsWith(QStringLiteral("kvnDbWall: the build failed: degenerate wall")))
      << c.what << ": " << m_hook.lines.first().toStdString();
    EXPECT_EQ(timingTexts().last(), QStringLiteral("Wall")) << c.what;
    EXPECT_EQ(wall->meshManager().getMeshCount(), meshes) << c.what;
    ASSERT_EQ(wall->getBOMForRead().rowCount(), 6) << c.what;
    EXPECT_EQ(wall->getBOMForRead().rowAt(4)->value, volume) << c.what;
    EXPECT_EQ(wall->getBOMForRead().getId(), id) << c.what;
    // The starting values were taken before the loop, so the expected difference grows with each
    // case: 1, 2, then 3. The transaction count below has to return to the same value every time.
    EXPECT_EQ(app().renderSuspensions() - suspended, builds) << c.what;
    EXPECT_EQ(app().renderResumptions() - resumed, builds) << c.what;
    EXPECT_EQ(kvnDbBorder::getTransactionsCount(), transactions) << c.what;
    EXPECT_FALSE(wall->isRebuildGuarded()) << c.what;
    EXPECT_EQ(m_hook.posted.size(), 1) << c.what << ": the objects still go back on the wall";
  }
  m_hook.lines.clear();
  // The wall has to recover without being recreated. Its first line is now the timing line, which
  // shows that no failure message came before it.
  wall->setParams(good, true);
  EXPECT_EQ(wall->meshManager().getMeshCount(), meshes);
  EXPECT_TRUE(m_hook.lines.first().startsWith(QStringLiteral("Wall time"))) << m_hook.lines.join('\n').toStdString();
  EXPECT_EQ(wall->getBOMForRead().getId(), id);
}

// Throws from the console while the build is printing its timing line. The exception has to reach
// the caller, and everything the build took hold of has to be given back on the way out.
TEST_F(WallBuildTest, AThrowOutOfTheBuildReleasesTheGuardTheRenderSessionsAndTheReactor)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  wall->BuildWall();
  const int suspended = app().renderSuspensions(), resumed = app().renderResumptions();
  const int transactions = kvnDbBorder::getTransactionsCount();
  int during = -1;
  m_hook.onLine = [&](const QString& line) {
    if (!line.startsWith(QStringLiteral("Wall time")))
      return;
    // Sampled inside the build, because by the time the exception is caught the count is back at
    // its starting value.
    during = kvnDbBorder::getTransactionsCount();
    throw std::runtime_error("console gone");
  };
  EXPECT_THROW(wall->BuildWall(), std::runtime_error);
  // Cleared before the next BuildWall, which would otherwise throw at the same line.
  m_hook.onLine = nullptr;
  EXPECT_EQ(during, transactions + 1) << "the border's reactor rested during the build";
  EXPECT_EQ(kvnDbBorder::getTransactionsCount(), transactions);
  EXPECT_EQ(app().renderSuspensions() - suspended, 1);
  EXPECT_EQ(app().renderResumptions() - resumed, 1);
  EXPECT_FALSE(wall->isRebuildGuarded());
  m_hook.lines.clear();
  // A guard left set would make this call return silently, so its timing line proves the release
  // in practice.
  wall->BuildWall();
  EXPECT_EQ(timingTexts(), (QStringList{ "Wall" })) << "the next build runs";
}

TEST_F(WallBuildTest, AWallThatMayNotBeCreatedHasNoMeshesAndNoRows)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  // With creation forbidden, the build still runs but leaves the wall empty, in contrast to a
  // failed build, which keeps the old meshes and rows.
  wall->CanCreateWall(false);
  const OdString before = wall->getBOMForRead().getId();
  wall->BuildWall();
  EXPECT_EQ(wall->meshManager().getMeshCount(), 0);
  EXPECT_EQ(wall->getBOMForRead().rowCount(), 0);
  EXPECT_NE(wall->getBOMForRead().getId(), before);
}

// No test code here calls BuildWall. The rebuild comes from closing the wall, which happens when
// the smart pointer leaves its block, so each change sits in a scope of its own and the lines are
// checked after it.
TEST_F(WallBuildTest, ClosingRebuildsOnlyWhenThePathChanged)
{
  OdDbObjectId id;
  {
    kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
    id = wall->objectId();
  }
  // Drops whatever the creation and first closing printed.
  m_hook.lines.clear();
  {
    kvnDbWallPtr wall = id.safeOpenObject(OdDb::kForWrite);
    wall->setColorIndex(3);
  }
  EXPECT_TRUE(timingTexts().isEmpty()) << "a colour is no path change";
  {
    kvnDbWallPtr wall = id.safeOpenObject(OdDb::kForWrite);
    wall->setControlPointAt(1, OdGePoint3d(5, 1, 0));
  }
  // The count matches whole entries, so a "Wall Material" line would not add to it. One moved
  // point gives exactly one build.
  EXPECT_EQ(timingTexts().count(QStringLiteral("Wall")), 1);
}

TEST_F(WallBuildTest, AStraightWallBuildsItsBodyAndCopingMeshesAndSixRows)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 5), OdGePoint3d(4, 0, 5) });
  SWallParameters p;
  // The path lies at z 5 and the elevation is 1, so the two sources of the base height can't be
  // confused in the extents.
  p.elevation = 1.0;
  wall->setParams(p, true);
  const CEntityMeshManager& meshes = wall->meshManager();
  ASSERT_GT(meshes.getMeshCount(), 0);
  std::vector<int> body, coping;
  // Tag 0 marks the body and tag 1 the coping, in the same order as the two material slots.
  ASSERT_TRUE(meshes.findMeshesByTag(0, body));
  ASSERT_TRUE(meshes.findMeshesByTag(1, coping));
  EXPECT_FALSE(body.empty());
  EXPECT_FALSE(coping.empty());
  OdGeExtents3d extents;
  ASSERT_TRUE(meshes.getGeomExtents(extents));
  EXPECT_NEAR(extents.minPoint().z, 1.0, 1e-6) << "built at the elevation, not at the path's height";
  // Elevation 1.0 plus wall height 2.0 plus coping 0.1 puts the top at 3.1.
  EXPECT_NEAR(extents.maxPoint().z, 1.0 + 2.0 + 0.1, 1e-6);

  const char* names[] = { "Length on terrain", "Coping length", "Internal surface", "External surface", "Volume",
                          "Pillar volume" };
  const CBillOfMaterials& bom = wall->getBOMForRead();
  ASSERT_EQ(bom.rowCount(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(bom.rowAt(i)->name, OdString(names[i]));
  // Width 0.5 by height 2.0 by length 4.0 gives 4.0. The coping's own material is not part of this
  // row.
  EXPECT_NEAR(bom.rowAt(4)->value, 0.5 * 2.0 * 4.0, 1e-3);
  EXPECT_NEAR(bom.rowAt(1)->value, 4.0, 1e-3);
  EXPECT_DOUBLE_EQ(bom.rowAt(0)->value, 0.0) << "no terrain in the drawing";

  int bodyMarkers = 0, copingMarkers = 0;
  // Scans a range of marker numbers wide enough to meet both parts. Numbers the wall doesn't
  // support are skipped, and the rest are sorted into body or coping.
  for (OdGsMarker m = 0; m < 5000; ++m)
  {
    if (!wall->supportGsMarkerMaterial(m))
      continue;
    (wall->CheckIsWallByGsMarker(m) ? bodyMarkers : copingMarkers)++;
  }
  EXPECT_GT(bodyMarkers, 0);
  EXPECT_GT(copingMarkers, 0);

  wall->CanApplyElevation(false);
  OdGePoint3d cp;
  wall->getControlPointAt(0, cp);
  // Read before the next build: the elevation moved only the meshes, and the control points were
  // left at z 5.
  EXPECT_NEAR(cp.z, 5.0, 1e-9) << "the path keeps its height";
  wall->BuildWall();
  OdGeExtents3d own;
  ASSERT_TRUE(wall->meshManager().getGeomExtents(own));
  EXPECT_NEAR(own.minPoint().z, 5.0, 1e-6) << "the path's own height";
}

// Each case has a corner and a different height at every point, so the modes have to cope with a
// turn and a sloping or stepped top together. Only the stepped cases check the pillar row.
TEST_F(WallBuildTest, SegmentedCurvedAndSteppedWallsAllBuild)
{
  struct Case
  {
    const char* name;
    WALL_BUILD_MODE mode;
    int stepped;
    bool right;
  };
  const Case cases[] = {
    { "curved", WALL_CURVED, 0, false },
    { "segmented", WALL_SEGMENTED, 0, false },
    { "stepped before, right", WALL_SEGMENTED, 1, true },
    { "stepped after, curved", WALL_CURVED, 2, false },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0) });
    SWallParameters p;
    p.buildMode = c.mode;
    p.steppedMode = c.stepped;
    p.wallSide = c.right;
    p.wallWidth = 0.3;
    p.pointHeights = OdArray<double>{ 1.0, 2.0, 3.0 };
    wall->setParams(p, true);
    EXPECT_GT(wall->meshManager().getMeshCount(), 0);
    const CBillOfMaterials& bom = wall->getBOMForRead();
    ASSERT_EQ(bom.rowCount(), 6);
    EXPECT_GT(bom.rowAt(4)->value, 0.0);
    if (c.stepped)
    {
      EXPECT_GT(bom.rowAt(5)->value, 0.0) << "a pillar stands in the corner";
    }
  }
}

// A right-angled corner of a 0.3 m wall fills with a 0.3 m square pillar of
// the wall's height, whether the wall's side is inside the turn or outside it,
// with a coping or without.
TEST_F(WallBuildTest, ARightAngledCornerStandsOnASquarePillarOfTheWallsWidth)
{
  for (const bool right : {false, true})
    for (const double coping : {0.1, 0.0})
    {
      SCOPED_TRACE(std::string(right ? "right" : "left") + (coping > 0 ? ", coping" : ", no coping"));
      kvnDbWallPtr wall = wallAlong({OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0)});
      SWallParameters p;
      p.buildMode = WALL_SEGMENTED;
      p.wallSide = right;
      p.wallWidth = 0.3;
      // Zero means no coping. The pillar volume is the same either way, 0.3 x 0.3 x 2.0 = 0.18, so
      // the coping must not count towards it.
      p.wallTopHeight = coping;
      p.pointHeights = OdArray<double>{2.0, 2.0, 2.0};
      wall->setParams(p, true);
      const CBillOfMaterials& bom = wall->getBOMForRead();
      ASSERT_EQ(bom.rowCount(), 6);
      EXPECT_NEAR(bom.rowAt(5)->value, 0.3 * 0.3 * 2.0, 1e-6) << "the pillar volume";
    }
}

// A 32 m garden wall zigzagging through 9 points, 0.3 m wide with a 3 cm
// coping overhang: its triangles and rows as its build first gave them.
TEST_F(WallBuildTest, AZigzagWallGivesItsTrianglesAndRowsInEitherMode)
{
  struct Case
  {
    const char* name;
    WALL_BUILD_MODE mode;
    int triangles;
  };
  const Case cases[] = {{"segmented", WALL_SEGMENTED, 872}, {"curved", WALL_CURVED, 360}};
  // Length on terrain, coping length, internal and external surface, volume, pillar volume.
  const double rows[] = {0, 38.65, 80, 80.9, 23.19, 0.945};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbWallPtr wall = wallAlong({OdGePoint3d(0, 0, 0), OdGePoint3d(4, 3, 0), OdGePoint3d(8, 0, 0), OdGePoint3d(12, 3, 0),
                                   OdGePoint3d(16, 0, 0), OdGePoint3d(20, 3, 0), OdGePoint3d(24, 0, 0),
                                   OdGePoint3d(28, 3, 0), OdGePoint3d(32, 0, 0)});
    SWallParameters p;
    p.buildMode = c.mode;
    p.wallWidth = 0.3;
    p.wallTopOverhang = 0.03;
    wall->setParams(p, false);
    // Built explicitly, as setParams was told not to build.
    wall->BuildWall();
    int triangles = 0;
    for (int i = 0; i < wall->meshManager().getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      if (wall->meshManager().getMeshAt(i, mesh) && !mesh.isNull())
        triangles += int(mesh->getFaces().size());
    }
    // One percent of slack: about 8 triangles for the segmented wall and 3 for the curved one.
    EXPECT_NEAR(triangles, c.triangles, 0.01 * c.triangles);
    const CBillOfMaterials& bom = wall->getBOMForRead();
    ASSERT_EQ(bom.rowCount(), 6);
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(bom.rowAt(i)->value, rows[i], 1e-6 * std::max(1.0, rows[i])) << "row " << i;
  }
}

// ---- objects placed on a wall

class WallPlacedObjectsTest : public WallBuildTest
{
protected:
  void SetUp() override
  {
    WallBuildTest::SetUp();
    // Remembers whether this fixture did the registering, so that teardown leaves alone a class
    // that was already registered.
    m_ownsPlaced = kvnRegisterUnlessRegistered<kvnDbPlaceObjectOnSurface>();
  }
  void TearDown() override
  {
    // Done before the base teardown, in the reverse order of setup.
    kvnUnregisterIfOwned<kvnDbPlaceObjectOnSurface>(m_ownsPlaced);
    WallBuildTest::TearDown();
  }
  kvnDbPlaceObjectOnSurfacePtr placedAt(const OdGePoint3d& at, const OdGeVector3d& normal)
  {
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::createObject();
    placed->setDatabaseDefaults(m_pDb);
    addToModelSpace(placed);
    // Placed only after it has database defaults and belongs to model space, so callers get an
    // object that already has an id.
    placed->setInsertPoint(at, normal, false);
    return placed;
  }
  bool m_ownsPlaced = false;
};

// Follows one object through its whole life on a wall: adding saves its span, fraction, side,
// offset and height, and a later recalculation turns those back into a point on whatever shape the
// wall has by then.
TEST_F(WallPlacedObjectsTest, AnObjectKeepsItsSpanSideAndHeightAndFollowsTheRebuiltWall)
{
  // A straight wall along x whose body lies on the right (towards -y).
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(8, 0, 0) });
  SWallParameters p;
  p.wallSide = true;
  p.wallWidth = 0.5;
  wall->setParams(p, true);
  kvnDbPlaceObjectOnSurfacePtr object = placedAt(OdGePoint3d(6, -0.5, 1.25), -OdGeVector3d::kYAxis);
  wall->pom_EventAddObject(object);
  // Spans count from 1. The knots lie at x 0, 4 and 8, so x 6 falls in span 2 at (6 - 4) / 4 =
  // 0.5.
  EXPECT_EQ(object->savedSpanIndex(), 2) << "the second knot span";
  EXPECT_NEAR(object->savedSpanFraction(), 0.5, 1e-6);
  EXPECT_EQ(object->savedSide(), 1) << "faces the right side";
  kvnDbPlaceObjectOnSurfacePtr facingLeft = placedAt(OdGePoint3d(2, 0, 1.0), OdGeVector3d::kYAxis);
  wall->pom_EventAddObject(facingLeft);
  EXPECT_EQ(facingLeft->savedSide(), 0) << "faces the left side";
  EXPECT_EQ(facingLeft->savedSpanIndex(), 1);
  EXPECT_NEAR(object->savedOffset(), 0.5, 1e-6);
  EXPECT_NEAR(object->savedHeight(), 1.25, 1e-6);
  double height = 0.0;
  wall->pom_GetElevationFromParent(object, height);
  EXPECT_DOUBLE_EQ(height, 1.25);
  OdGePoint3d snapped;
  wall->pom_ConstrainCoordinates(0.5, OdGePoint3d(1, 2, 9), snapped);
  // Only z is replaced by the given height; x and y pass through.
  EXPECT_TRUE(snapped.isEqualTo(OdGePoint3d(1, 2, 0.5)));
  EXPECT_FALSE(wall->pom_OwnerImpHoles());
  EXPECT_EQ(wall->pom_getOwnerObjectId(), wall->objectId());

  // A thicker wall on the same side: the object on the body moves out with its face.
  object->setSavedOnTop(0);
  p.wallWidth = 0.8;
  wall->setParams(p, true);
  // The build only posts a request to recalculate, so the test does that step itself.
  wall->pom_EventRecalcObject(object, true);
  tagT_POINT3D at;
  OdGeVector3d normal;
  object->getInsertPoint(at, normal);
  EXPECT_NEAR(at.x, 6.0, 1e-6);
  // The new face lies at the new width. Reusing the saved offset of 0.5 would leave the object
  // buried in the wall.
  EXPECT_NEAR(at.y, -0.8, 1e-6);
  EXPECT_NEAR(at.z, 1.25, 1e-6);

  // With the body on the left the object stays on the path line.
  p.wallSide = false;
  wall->setParams(p, true);
  wall->pom_EventRecalcObject(object, true);
  object->getInsertPoint(at, normal);
  // The object is still saved as facing right, and with the body on the left, the right face is
  // the path line itself, y 0.
  EXPECT_NEAR(at.y, 0.0, 1e-6);

  // A span index of 0 is read as the first span rather than out of range.
  object->setSavedSpanIndex(0);
  EXPECT_NO_THROW(wall->pom_EventRecalcObject(object, true));
  // A null object has to be tolerated too.
  wall->pom_EventRecalcObject(kvnDbPlaceObjectOnSurfacePtr(), true);
}

TEST_F(WallPlacedObjectsTest, AnObjectAtTheEndStaysAtTheEndOfTheLastSpan)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(8, 0, 0) });
  SWallParameters p;
  p.wallSide = false;
  wall->setParams(p, true);
  // An object at the end: its parameter is the last knot.
  kvnDbPlaceObjectOnSurfacePtr object = placedAt(OdGePoint3d(8, 0, 1.0), -OdGeVector3d::kYAxis);
  wall->pom_EventAddObject(object);
  EXPECT_EQ(object->savedSpanIndex(), 2) << "the last span";
  // The last knot starts no span of its own, so it counts as fraction 1 of span 2, not as fraction
  // 0 of a third.
  EXPECT_NEAR(object->savedSpanFraction(), 1.0, 1e-9);
  EXPECT_EQ(object->savedSide(), 1);
  // On the body, the wall stretched along its line: the object follows the end, never the start.
  object->setSavedOnTop(0);
  // Stretches x by 1.25 about the origin, so the end moves from 8 to 10 while heights stay as they
  // are. Because the object saved a span and fraction, it moves along with the end.
  wall->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1.25, 1, 1), OdGePoint3d::kOrigin));
  wall->pom_EventRecalcObject(object, true);
  tagT_POINT3D at;
  OdGeVector3d normal;
  object->getInsertPoint(at, normal);
  EXPECT_NEAR(at.x, 10.0, 1e-6);
  EXPECT_NEAR(at.z, 1.0, 1e-6);
}

TEST_F(WallPlacedObjectsTest, AnObjectBeyondAnEndIsPlacedAtTheNearerEnd)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(8, 0, 0) });
  SWallParameters p;
  p.wallSide = false;
  wall->setParams(p, true);
  struct Case
  {
    const char* name;
    OdGePoint3d at;
    int span;
    double fraction, x;
  };
  // The nearest point on the path decides: x 11 lands at the end of span 2, and x -3 at the start
  // of span 1. The height is kept in both cases.
  const Case cases[] = {
    {"past the end", OdGePoint3d(11, 0, 1.0), 2, 1.0, 8.0},
    {"before the start", OdGePoint3d(-3, 0, 1.0), 1, 0.0, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbPlaceObjectOnSurfacePtr object = placedAt(c.at, -OdGeVector3d::kYAxis);
    wall->pom_EventAddObject(object);
    EXPECT_EQ(object->savedSpanIndex(), c.span);
    EXPECT_NEAR(object->savedSpanFraction(), c.fraction, 1e-9);
    EXPECT_NEAR(object->savedHeight(), 1.0, 1e-6);
    object->setSavedOnTop(0);
    wall->pom_EventRecalcObject(object, true);
    tagT_POINT3D at;
    OdGeVector3d normal;
    object->getInsertPoint(at, normal);
    EXPECT_NEAR(at.x, c.x, 1e-6);
    EXPECT_NEAR(at.z, 1.0, 1e-6);
  }
}

TEST(OwnerCurveSpan, AParameterGivesItsSpanAndFractionAndTheEndTheLastSpanAtOne)
{
  TColgp_Array1OfPnt poles(1, 4);
  for (int i = 1; i <= 4; ++i)
    poles(i) = gp_Pnt(i, 0, 0);
  // The multiplicities add up to 3 + 1 + 3 = 7, which is what a B-spline with 4 poles and degree 2
  // requires. The two spans differ in length, 2 and 4, so a fraction worked out over the wrong
  // span would show.
  TColStd_Array1OfReal knots(1, 3);
  knots(1) = 0.0;
  knots(2) = 2.0;
  knots(3) = 6.0;
  TColStd_Array1OfInteger mults(1, 3);
  mults(1) = 3;
  mults(2) = 1;
  mults(3) = 3;
  const Geom_BSplineCurve curve(poles, knots, mults, 2);
  struct Case
  {
    double u;
    int span;
    double fraction;
  };
  // An inner knot belongs to the span it starts, so 2.0 gives span 2 at 0. For 5.0 the fraction is
  // (5 - 2) / 4 = 0.75. A parameter past the last knot, 7.5, is held at the end.
  const Case cases[] = { { 0.0, 1, 0.0 }, { 1.0, 1, 0.5 }, { 2.0, 2, 0.0 }, { 5.0, 2, 0.75 },
                         { 6.0, 2, 1.0 }, { 7.5, 2, 1.0 } };
  for (const Case& c : cases)
  {
    // Starting values that no case expects, so an output left unwritten is noticed.
    int span = 0;
    double fraction = -1.0;
    kvnSpanOfParameter(curve, c.u, span, fraction);
    EXPECT_EQ(span, c.span) << "u " << c.u;
    EXPECT_DOUBLE_EQ(fraction, c.fraction) << "u " << c.u;
  }
}

TEST_F(WallPlacedObjectsTest, TheListOfPlacedObjectsIsFiledWithTheWall)
{
  stampDrawing();
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  kvnDbPlaceObjectOnSurfacePtr object = placedAt(OdGePoint3d(2, 0.2, 0), OdGeVector3d::kYAxis);
  object->downgradeOpen();
  wall->addPlacedObject(object->objectId());
  ASSERT_EQ(wall->placedObjectCount(), 1);
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
  wall->dwgOutFields(f);
  // Back to the start, so that reading begins with the first field written.
  f->rewind();
  // A fresh wall with no placed objects, so the one found after reading can only have come through
  // the filer.
  kvnDbWallPtr back = kvnDbWall::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  ASSERT_EQ(back->placedObjectCount(), 1);
  EXPECT_EQ(back->placedObjectIdAt(0), object->objectId());
}
