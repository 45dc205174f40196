// The garden wall's build frame: the guard, the material slots, the timing
// lines, the bill's new id and the posted recalculation of placed objects.
#include "kvnWallTestFixture.h"

#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnOCMaterialManager.h"

#include <functional>

namespace {

// Calls back on every printed line.
class HookConsole : public kvnRecordingConsole
{
public:
  std::function<void(const QString&)> onLine;
  void printLine(const OdString& text, int destination) override
  {
    kvnRecordingConsole::printLine(text, destination);
    if (onLine)
      onLine(text.toQString());
  }
};

} // namespace

class WallBuildTest : public WallFixture
{
protected:
  void SetUp() override
  {
    WallFixture::SetUp();
    app().unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    app().registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_hook);
  }
  void TearDown() override
  {
    app().unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_hook);
    app().registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    WallFixture::TearDown();
  }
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
  m_hook.lines.clear();
  m_hook.posted.clear();
  const int suspended = app().renderSuspensions(), resumed = app().renderResumptions();
  wall->setParams(SWallParameters(), true);
  EXPECT_EQ(app().renderSuspensions() - suspended, 1) << "the render sessions rest once for a build";
  EXPECT_EQ(app().renderResumptions() - resumed, 1);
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
  EXPECT_EQ(wall->getParams().pointHeights, (OdArray<double>{ 2.0, 2.0, 2.0 })) << "filled up to the points";
  EXPECT_EQ(m_hook.posted,
            (QStringList{ QStringLiteral("RecalcEntityPlaceObjects ") + app().objectReference(wall->objectId()) }));

  std::shared_ptr<kvnOCMaterialManager> kept = wall->materialManager();
  m_hook.lines.clear();
  wall->UpdateWall();
  EXPECT_EQ(timingTexts(), (QStringList{ "Wall" })) << "the slots are made once";
  EXPECT_EQ(wall->materialManager(), kept);
  EXPECT_FALSE(wall->isRebuildGuarded());
}

TEST_F(WallBuildTest, ANestedOrGuardedBuildOnlyEmptiesTheBillAndTakesANewId)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  wall->getBOMForWrite().addRow(OD_T("Volume"), kBomVolume, 1.0);
  int nested = 0;
  OdString nestedId;
  m_hook.onLine = [&](const QString& line) {
    if (!line.startsWith(QStringLiteral("Wall Material")))
      return;
    ++nested;
    wall->getBOMForWrite().addRow(OD_T("Extra"), kBomLength, 1.0);
    wall->BuildWall();
    nestedId = wall->getBOMForRead().id();
  };
  m_hook.lines.clear();
  wall->BuildWall();
  m_hook.onLine = nullptr;
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(timingTexts(), (QStringList{ "Wall Material", "Wall" })) << "built once";
  EXPECT_FALSE(nestedId.isEmpty());

  const OdString before = wall->getBOMForRead().id();
  wall->getBOMForWrite().addRow(OD_T("Volume"), kBomVolume, 1.0);
  wall->disableRebuild();
  m_hook.lines.clear();
  wall->BuildWall();
  EXPECT_TRUE(m_hook.lines.isEmpty());
  EXPECT_EQ(wall->getBOMForRead().rowCount(), 0);
  EXPECT_NE(wall->getBOMForRead().id(), before);
  wall->enabledRebuild();
  EXPECT_FALSE(wall->isRebuildGuarded());
}

TEST_F(WallBuildTest, AWallThatMayNotBeCreatedHasNoMeshesAndNoRows)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  wall->CanCreateWall(false);
  const OdString before = wall->getBOMForRead().id();
  wall->BuildWall();
  EXPECT_EQ(wall->meshManager().getMeshCount(), 0);
  EXPECT_EQ(wall->getBOMForRead().rowCount(), 0);
  EXPECT_NE(wall->getBOMForRead().id(), before);
}

TEST_F(WallBuildTest, ClosingRebuildsOnlyWhenThePathChanged)
{
  OdDbObjectId id;
  {
    kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
    id = wall->objectId();
  }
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
  EXPECT_EQ(timingTexts().count(QStringLiteral("Wall")), 1);
}

TEST_F(WallBuildTest, AStraightWallBuildsItsBodyAndCopingMeshesAndSixRows)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 5), OdGePoint3d(4, 0, 5) });
  SWallParameters p;
  p.elevation = 1.0;
  wall->setParams(p, true);
  const CEntityMeshManager& meshes = wall->meshManager();
  ASSERT_GT(meshes.getMeshCount(), 0);
  std::vector<int> body, coping;
  ASSERT_TRUE(meshes.findMeshesByTag(0, body));
  ASSERT_TRUE(meshes.findMeshesByTag(1, coping));
  EXPECT_FALSE(body.empty());
  EXPECT_FALSE(coping.empty());
  OdGeExtents3d extents;
  ASSERT_TRUE(meshes.getGeomExtents(extents));
  EXPECT_NEAR(extents.minPoint().z, 1.0, 1e-6) << "built at the elevation, not at the path's height";
  EXPECT_NEAR(extents.maxPoint().z, 1.0 + 2.0 + 0.1, 1e-6);

  const char* names[] = { "Length on terrain", "Coping length", "Internal surface", "External surface", "Volume",
                          "Pillar volume" };
  const CBillOfMaterials& bom = wall->getBOMForRead();
  ASSERT_EQ(bom.rowCount(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(bom.rowAt(i)->name, OdString(names[i]));
  EXPECT_NEAR(bom.rowAt(4)->value, 0.5 * 2.0 * 4.0, 1e-3);
  EXPECT_NEAR(bom.rowAt(1)->value, 4.0, 1e-3);
  EXPECT_DOUBLE_EQ(bom.rowAt(0)->value, 0.0) << "no terrain in the drawing";

  int bodyMarkers = 0, copingMarkers = 0;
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
  EXPECT_NEAR(cp.z, 5.0, 1e-9) << "the path keeps its height";
  wall->BuildWall();
  OdGeExtents3d own;
  ASSERT_TRUE(wall->meshManager().getGeomExtents(own));
  EXPECT_NEAR(own.minPoint().z, 5.0, 1e-6) << "the path's own height";
}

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
      EXPECT_GT(bom.rowAt(5)->value, 0.0) << "a pillar stands in the corner";
  }
}

// ---- objects placed on a wall

class WallPlacedObjectsTest : public WallBuildTest
{
protected:
  void SetUp() override
  {
    WallBuildTest::SetUp();
    if (!kvnDbPlaceObjectOnSurface::desc())
    {
      kvnDbPlaceObjectOnSurface::rxInit();
      m_ownsPlaced = true;
    }
  }
  void TearDown() override
  {
    if (m_ownsPlaced)
      kvnDbPlaceObjectOnSurface::rxUninit();
    WallBuildTest::TearDown();
  }
  kvnDbPlaceObjectOnSurfacePtr placedAt(const OdGePoint3d& at, const OdGeVector3d& normal)
  {
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::createObject();
    placed->setDatabaseDefaults(m_pDb);
    addToModelSpace(placed);
    placed->setInsertPoint(at, normal, false);
    return placed;
  }
  bool m_ownsPlaced = false;
};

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
  EXPECT_EQ(object->savedSpanIndex(), 2) << "the second knot span";
  EXPECT_NEAR(object->savedSpanFraction(), 0.5, 1e-6);
  EXPECT_EQ(object->savedSide(), 1) << "faces the right side";
  EXPECT_NEAR(object->savedOffset(), 0.5, 1e-6);
  EXPECT_NEAR(object->savedHeight(), 1.25, 1e-6);
  double height = 0.0;
  wall->pom_GetElevationFromParent(object, height);
  EXPECT_DOUBLE_EQ(height, 1.25);
  OdGePoint3d snapped;
  wall->pom_ConstrainCoordinates(0.5, OdGePoint3d(1, 2, 9), snapped);
  EXPECT_TRUE(snapped.isEqualTo(OdGePoint3d(1, 2, 0.5)));
  EXPECT_FALSE(wall->pom_OwnerImpHoles());
  EXPECT_EQ(wall->pom_getOwnerObjectId(), wall->objectId());

  // A thicker wall on the same side: the object on the body moves out with its face.
  object->setSavedOnTop(0);
  p.wallWidth = 0.8;
  wall->setParams(p, true);
  wall->pom_EventRecalcObject(object, true);
  tagT_POINT3D at;
  OdGeVector3d normal;
  object->getInsertPoint(at, normal);
  EXPECT_NEAR(at.x, 6.0, 1e-6);
  EXPECT_NEAR(at.y, -0.8, 1e-6);
  EXPECT_NEAR(at.z, 1.25, 1e-6);

  // With the body on the left the object stays on the path line.
  p.wallSide = false;
  wall->setParams(p, true);
  wall->pom_EventRecalcObject(object, true);
  object->getInsertPoint(at, normal);
  EXPECT_NEAR(at.y, 0.0, 1e-6);

  // A span index of 0 is read as the first span rather than out of range.
  object->setSavedSpanIndex(0);
  EXPECT_NO_THROW(wall->pom_EventRecalcObject(object, true));
  wall->pom_EventRecalcObject(kvnDbPlaceObjectOnSurfacePtr(), true);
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
  f->rewind();
  kvnDbWallPtr back = kvnDbWall::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  ASSERT_EQ(back->placedObjectCount(), 1);
  EXPECT_EQ(back->placedObjectIdAt(0), object->objectId());
}
