// "xzone" typed at the console as a user types it, and the combined zone it
// makes: a clockwise outline with equal rings, built as it closes, handing
// the terrain its triangles and its outline; its options remembered.
#include "kvnBorderTestFixture.h"

#include "CObjectTerrainConstrain.h"
#include "TMeshBuilder.h"
#include "TMeshConversions.h"
#include "kvnDbXZone.h"
#include "kvnModelSpaceOf.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnZonesCommands.h"
#include "XZoneInternalGripAppData.h"
#include "IkvnViewSystem.h"
#include "OdGiRecorder.h"
#include "OdUnitsFormatter.h"

#include "IkvnAppSettings.h"
#include "OdDbObjectIterator.h"
#include "OdDbTaggedFiler.h"
#include "OdDbIdMapping.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnCountedPaletteRefreshes.h"
#include "OdDbSelectionSet.h"

#include <QSettings>

#include <functional>

namespace {

// Drives the command through console scripts and then inspects the zone it leaves in model space.
// Options reach the command through the application settings, so a test writes them before it runs
// the script. The helpers draw a square zone, open the result by id and pass it through a filer to
// check its record.
class XZoneCommandTest : public BorderTest
{
protected:
  // Options live in two places, the saved settings and the command's static copy. Both are
  // cleared, otherwise a value remembered by one test would change the zone drawn in the next.
  void SetUp() override
  {
    BorderTest::SetUp();
    settings().remove(QStringLiteral("kvnDbXZone"));
    kvnXZoneCommand::options() = kvnXZoneCommand::Options();
  }

  // The service is dereferenced without a check, so it must be registered before this is called.
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

  // Gives null when the registered command is missing or of another type, so a caller has to test
  // the result.
  kvnXZoneCommand* command()
  {
    return dynamic_cast<kvnXZoneCommand*>(m_module->commands()->find(OD_T("xzone")));
  }

  static std::vector<OdDbObjectId> zonesIn(OdDbDatabase* pDb) { return modelSpaceIdsOf<kvnDbXZone>(pDb); }

  // A square outline of side 20 drawn counter-clockwise and closed by its first point.
  static QStringList square(double x = 0.0)
  {
    // The first line starts the command and the five points answer its prompts. The fifth repeats
    // the first, which closes the outline without an empty answer. The argument shifts the square
    // along X: with 30 the corners run from 30,0 to 50,20.
    QStringList lines{QStringLiteral("xzone")};
    for (const auto& p : {std::make_pair(0.0, 0.0), std::make_pair(20.0, 0.0), std::make_pair(20.0, 20.0),
                          std::make_pair(0.0, 20.0), std::make_pair(0.0, 0.0)})
      lines << QStringLiteral("%1,%2").arg(p.first + x).arg(p.second);
    return lines;
  }

  QString history() const { return m_console->history().join(QLatin1Char('\n')); }

  // A new drawing in metres with one zone of one ring and the central shape
  // given (0 plane, 1 grid, 2 radial) drawn at the console; the zones it holds.
  std::vector<OdDbObjectId> drawOneRingZone(OdDbDatabasePtr& pDb, int centralShape)
  {
    // The drawing is handed back through the reference so that it outlives this call, as the
    // returned ids refer to objects inside it.
    pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    // The settings must be in place before the script runs, since the command takes the ring count
    // and the centre from them. Shape 0 writes nothing and relies on the plane being the default
    // after SetUp has cleared the group.
    settings().setValue(QStringLiteral("kvnDbXZone/MaxZones"), 1);
    if (centralShape)
      settings().setValue(QStringLiteral("kvnDbXZone/CentralShapeType"), centralShape);
    m_console->runScript(square());
    return zonesIn(pDb);
  }

  static int objectsIn(OdDbDatabase* pDb) { return kvnModelSpaceEntityCount(pDb); }

  // The zone's triangles hold more than its ring mesh: the band and its centre.
  static void expectTrianglesBeyondTheRings(kvnDbXZone* zone, const char* what)
  {
    // Two builders are filled separately, one with the ring mesh alone and one by the zone, so the
    // difference in count is what the zone adds to its rings.
    TMeshBuilder ringsOnly, both;
    addPolyMeshToBuilder(&ringsOnly, zone->ringMesh());
    zone->AddTriangles(&both);
    EXPECT_GT(both.triangleCount(), ringsOnly.triangleCount()) << what;
  }

  // The zone written to a copy filer and read into read, a new zone that
  // prepare has set up first.
  static void readBack(const kvnDbXZone* zone, OdDbDatabase* pDb, kvnDbXZonePtr& read,
                       const std::function<void(kvnDbXZone&)>& prepare = nullptr)
  {
    // One filer serves as both output and input, so it must be rewound between the two. The
    // caller's preparation runs before the read, which lets a test set a value opposite to the
    // filed one and prove that the record overwrote it.
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
    zone->dwgOutFields(filer);
    filer->rewind();
    read = kvnDbXZone::createObject();
    if (prepare)
      prepare(*read);
    // A fatal assertion here leaves this helper but not the test, which is why the callers wrap
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(read->dwgInFields(filer), eOk);
  }
};

} // namespace

// The script gives the corners counter-clockwise and the orientation is checked on the stored
// zone, so the reversal has to happen inside the command. The same zone is then asked for its
// terrain triangles and its constraint.
TEST_F(XZoneCommandTest, AZoneDrawnCounterClockwiseIsStoredClockwiseWithItsRingsAndBuilt)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // These values differ from what the command would use on its own, so finding them in the zone
  // shows they were read from the settings.
  settings().setValue(QStringLiteral("kvnDbXZone/MaxZones"), 2);
  settings().setValue(QStringLiteral("kvnDbXZone/ZLevel"), 0.5);
  settings().setValue(QStringLiteral("kvnDbXZone/Constraint"), false);
  m_console->runScript(square());
  const std::vector<OdDbObjectId> zones = zonesIn(pDb);
  ASSERT_EQ(zones.size(), 1u) << history().toStdString();
  kvnDbXZonePtr zone = kvnDbXZone::cast(zones[0].safeOpenObject());
  EXPECT_TRUE(zone->isClosed());
  EXPECT_TRUE(kvnOCTools::isSplineClockWise(zone));
  EXPECT_FALSE(zone->isConstraint()) << "the remembered option";
  const kvnDbOffsetTerrainZone::Offsets& rings = zone->zoneOffsetData();
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_DOUBLE_EQ(rings[0].offsetDistance, 1.0) << "one metre, the default";
  // The level is checked on the second ring and the distance on the first. Rings made from the
  // options are equal, so either ring could serve for both.
  EXPECT_DOUBLE_EQ(rings[1].offsetLevel, 0.5);
  ASSERT_EQ(zone->ringCurves().size(), 2u) << "built as it closed";
  ASSERT_FALSE(zone->ringMesh().isNull());
  EXPECT_GT(zone->ringMesh()->getFaces().size(), 0u);
  // The unit is saved beside the lengths, because a bare number in the settings would not say
  // whether it means metres or millimetres.
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbXZone/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbXZone/MaxZones")).toInt(), 2);
  EXPECT_FALSE(settings().value(QStringLiteral("kvnDbXZone/Constraint")).toBool());

  // The terrain's share: the ring mesh's triangles appended after what the
  // builder holds, and no constraint while the flag is off is the border's call.
  TMeshBuilder terrain;
  // A vertex is placed far from the zone first. A zone that replaced the builder's content or
  // assumed an empty builder would then show up, and the vertex count must exceed this one.
  terrain.addVertex(100.0, 100.0, 0.0);
  zone->AddTriangles(&terrain);
  EXPECT_GT(terrain.triangleCount(), 0);
  EXPECT_GT(terrain.vertexCount(), 1);
  std::shared_ptr<CObjectTerrainConstrain> constraint;
  zone->getTerrainProfiles(constraint);
  ASSERT_TRUE(constraint);
  // The terrain's hole follows the very boundary the ring mesh was built on,
  // so no sliver opens between them.
  const OdGePoint3dArray boundary = zone->outlineBoundary();
  ASSERT_GE(boundary.size(), 3u);
  ASSERT_TRUE(constraint->outline());
  // Counts boundary points that have a matching outline vertex within 1e-9. The break stops at the
  // first match, so a repeated vertex cannot count twice for one point and make up for another
  // that is missing.
  unsigned found = 0;
  for (const OdGePoint3d& b : boundary)
    for (TVertex* v = constraint->outline()->firstVertex(); v; v = constraint->outline()->nextVertex(v))
      if (v->getPoint().isEqualTo(b, OdGeTol(1e-9)))
      {
        ++found;
        break;
      }
  EXPECT_EQ(found, boundary.size());
}

// Two points and an empty answer end the outline with no area, and no zone is made. The second
// script stops after one point, which stands for a cancelled command.
TEST_F(XZoneCommandTest, AnOutlineWithoutAreaIsRefusedAndCancelLeavesNothing)
{
  OdDbDatabasePtr pDb = newDrawing();
  m_console->runScript({QStringLiteral("xzone"), QStringLiteral("0,0"), QStringLiteral("10,0"), QString()});
  EXPECT_TRUE(zonesIn(pDb).empty()) << history().toStdString();
  // The settings were cleared in SetUp, so the missing key shows that a refused outline does not
  // reach the step that saves the options.
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbXZone/MaxZones"))) << "nothing saved";
  m_console->runScript({QStringLiteral("xzone"), QStringLiteral("0,0")});
  EXPECT_TRUE(zonesIn(pDb).empty());
}

TEST_F(XZoneCommandTest, OptionsComeBackConvertedToTheDrawingsUnit)
{
  OdDbDatabasePtr metres = newDrawing();
  metres->setINSUNITS(OdDb::kUnitsMeters);
  settings().setValue(QStringLiteral("kvnDbXZone/Elevation"), 2.0);
  settings().setValue(QStringLiteral("kvnDbXZone/ZLevel"), 0.5);
  settings().setValue(QStringLiteral("kvnDbXZone/MaxZones"), 1);
  m_console->runScript(square());
  ASSERT_EQ(zonesIn(metres).size(), 1u) << history().toStdString();
  // No unit has been saved yet, so the numbers are taken as they stand: 2.0 stays 2.0 in a metre
  // drawing. This run also saves the unit that the next drawing converts from.
  EXPECT_DOUBLE_EQ(kvnXZoneCommand::options().elevation, 2.0);

  OdDbDatabasePtr millimetres = newDrawing();
  millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
  // The same square in millimetres: 20 m becomes 20000. Keeping the 20 would leave an outline far
  // smaller than the ring distance of 1000.
  QStringList big{QStringLiteral("xzone")};
  for (const char* p : {"0,0", "20000,0", "20000,20000", "0,20000", "0,0"})
    big << QString::fromLatin1(p);
  m_console->runScript(big);
  ASSERT_EQ(zonesIn(millimetres).size(), 1u) << history().toStdString();
  // The lengths go from metres to millimetres by a factor of 1000: elevation 2 becomes 2000, level
  // 0.5 becomes 500 and the default distance 1 becomes 1000. A second conversion would give
  // 1000000 for the distance.
  EXPECT_NEAR(kvnXZoneCommand::options().elevation, 2000.0, 1e-9);
  EXPECT_NEAR(kvnXZoneCommand::options().offsetLevel, 500.0, 1e-9);
  EXPECT_NEAR(kvnXZoneCommand::options().offsetDistance, 1000.0, 1e-9) << "its default, converted once";
  kvnDbXZonePtr zone = kvnDbXZone::cast(zonesIn(millimetres)[0].safeOpenObject());
  OdInt32 source = 0;
  OdArray<double> levels;
  kvnDbOffsetTerrainZone::Offsets rings;
  zone->getParams(source, levels, rings);
  ASSERT_FALSE(levels.isEmpty());
  // The converted elevation is followed into the zone itself, so the test covers the option's use
  // as well as its stored value.
  EXPECT_NEAR(levels[0], 2000.0, 1e-9) << "every outline point at the elevation";
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbXZone/DisplaysUnit")).toInt(), int(OdDb::kUnitsMillimeters));
}

// No drawing is opened here, so the edit is refused while the list of possible values can still be
// read.
TEST_F(XZoneCommandTest, ThePanelReadsItsOptions)
{
  kvnXZoneCommand* cmd = command();
  ASSERT_NE(cmd, nullptr);
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(cmd->setPropertyValue(OD_T("TZP_Constraint"), OD_T("false"), action)) << "no drawing, no edit";
  OdStringArray values, icons;
  ASSERT_TRUE(cmd->getPropertyPossibleValues(OD_T("TZP_CentralShape"), values, icons));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[1], OdString(OD_T("Grid")));
  const struct
  {
    const char* text;
    int shape;
  } shapes[] = {{"Plane", 0}, {"Grid", 1}, {"Radial", 2}, {"grid", 0}, {"Mound", 0}};
  // Names match by exact case, and an unknown name falls back to the plane: "Grid" gives 1, while
  // "grid" and "Mound" both give 0. The reverse lookup does the same for a number out of range,
  // such as 7.
  for (const auto& c : shapes)
    EXPECT_EQ(kvnDbXZone::centralShapeFromName(OdString(c.text)), c.shape) << c.text;
  EXPECT_EQ(kvnDbXZone::centralShapeName(7), QStringLiteral("Plane"));
}

TEST_F(XZoneCommandTest, TheRecordRoundTripsAndAScaleAsksForARebuild)
{
  OdDbDatabasePtr pDb;
  const std::vector<OdDbObjectId> zones = drawOneRingZone(pDb, 0);
  ASSERT_EQ(zones.size(), 1u) << history().toStdString();
  const OdDbObjectId id = zones[0];
  {
    kvnDbXZonePtr zone = kvnDbXZone::cast(id.safeOpenObject());
    kvnDbXZonePtr read;
    // The constraint is switched off in the new zone before it reads, so the true value checked
    // next can come only from the record.
    ASSERT_NO_FATAL_FAILURE(readBack(zone, pDb, read, [](kvnDbXZone& z) { z.setIsConstraint(false, false); }));
    EXPECT_TRUE(read->isConstraint());
    EXPECT_EQ(read->zoneOffsetData().size(), 1u);
    EXPECT_EQ(read->xzoneIfcData().name, OdString(OD_T("XZone")));
    EXPECT_EQ(read->xzoneIfcData().tag, OdString(OD_T("KVNCUSTOMXZONE")));
    EXPECT_EQ(read->xzoneIfcData().guid, zone->xzoneIfcData().guid);
    EXPECT_EQ(read->getBOMForRead().getPrefix(), OdString(OD_T("XZone")));

    // A record naming a grid centre without that centre's record is refused.
    OdSmartPtr<OdDbTaggedFiler> grid = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
    // The qualified call writes the base class's part alone. The two integers that follow name a
    // grid centre and then the record ends, so the read must fail and leave the zone's centre a
    // plane.
    zone->kvnDbOffsetTerrainZone::dwgOutFields(grid);
    grid->wrInt32(6);
    grid->wrInt32(kvnDbXZone::kGrid);
    grid->rewind();
    kvnDbXZonePtr refused = kvnDbXZone::createObject();
    EXPECT_NE(refused->dwgInFields(grid), eOk);
    EXPECT_EQ(refused->hatZoneType(), kvnDbXZone::kPlane);
  }
  // Empties the queue of whatever drawing the zone put there, so the checks below see just what
  // the transforms add.
  takeQueued();
  {
    kvnDbXZonePtr zone = kvnDbXZone::cast(id.safeOpenObject(OdDb::kForWrite));
    // The enclosing block closes the zone before the queue is looked at, so work queued on closing
    // would be seen as well.
    ASSERT_EQ(zone->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5.0, 0.0, 0.0))), eOk);
  }
  EXPECT_TRUE(takeQueued().isEmpty()) << "a move rebuilds nothing";
  {
    kvnDbXZonePtr zone = kvnDbXZone::cast(id.safeOpenObject(OdDb::kForWrite));
    ASSERT_EQ(zone->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
    // The default ring distance of one metre is scaled with the outline: 1.0 * 2 = 2.0. The
    // outline and its rings have changed size, which is why a rebuild is then expected in the
    // queue.
    EXPECT_DOUBLE_EQ(zone->zoneOffsetData()[0].offsetDistance, 2.0);
  }
  const QStringList queued = takeQueued();
  ASSERT_EQ(queued.size(), 1);
  EXPECT_EQ(queued[0], QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(id));
}

TEST_F(XZoneCommandTest, ARadialCentreFillsTheInnermostRingAndGoesWithTheZone)
{
  OdDbDatabasePtr pDb;
  const std::vector<OdDbObjectId> zones = drawOneRingZone(pDb, 2);
  ASSERT_EQ(zones.size(), 1u) << history().toStdString();
  const OdDbObjectId id = zones[0];
  // Counted while the radial centre exists. The same count after the centre is dropped shows that
  // it never was an entity of its own in model space.
  const int objectsBefore = objectsIn(pDb);
  {
    kvnDbXZonePtr zone = kvnDbXZone::cast(id.safeOpenObject());
    EXPECT_EQ(zone->hatZoneType(), kvnDbXZone::kRadial);
    EXPECT_FALSE(zone->getCentreFill()) << "the centre is the radial zone's";
    ASSERT_FALSE(zone->getRadialEntityPtr().isNull());
    const kvnDbRadialTerrainZone* radial = zone->getRadialEntityPtr().get();
    EXPECT_TRUE(radial->objectId().isNull()) << "part of the zone, not a second object";
    ASSERT_FALSE(radial->getComputedMesh().isNull());
    EXPECT_GT(radial->getComputedMesh()->getFaces().size(), 0u);
    // Its boundary is the innermost ring: every spoke starts on it.
    ASSERT_EQ(zone->ringCurves().size(), 1u);
    const OdGeNurbCurve3d& ring = zone->ringCurves()[0];
    for (const OdGePoint3dArray& spoke : radial->spokes())
    {
      // The distance to the ring is found by sampling it at 2001 evenly spaced parameters and
      // keeping the smallest. The tolerance of 0.05 allows for the gaps between samples, so it
      // should not be tightened without taking more of them.
      double nearest = 1e9;
      for (int i = 0; i <= 2000; ++i)
        nearest = std::min(nearest, spoke.first().distanceTo(
          ring.evalPoint(ring.startParam() + (ring.endParam() - ring.startParam()) * i / 2000.0)));
      EXPECT_LT(nearest, 0.05);
    }

    expectTrianglesBeyondTheRings(zone, "the band and the centre");

    kvnDbXZonePtr read;
    ASSERT_NO_FATAL_FAILURE(readBack(zone, pDb, read));
    EXPECT_EQ(read->hatZoneType(), kvnDbXZone::kRadial);
    ASSERT_FALSE(read->getRadialEntityPtr().isNull());
    // The spoke count is compared with the original's, so a centre that was merely created empty
    // on reading would not pass.
    EXPECT_EQ(read->getRadialEntityPtr()->spokes().size(), radial->spokes().size());
  }
  {
    // The centre shows the zone's slots after a material refresh.
    kvnDbXZonePtr zone = kvnDbXZone::cast(id.safeOpenObject(OdDb::kForWrite));
    // The refresh passes the band's material slots on to the centre. Slot 0 is then read from both
    // managers, and they must name the same material.
    zone->updateAllPolyMesh(0);
    ASSERT_TRUE(zone->getRadialEntityPtr()->materialManager());
    kvnMaterialData centre, band;
    zone->getRadialEntityPtr()->materialManager()->getMaterialData(0, centre);
    zone->materialManager()->getMaterialData(0, band);
    EXPECT_EQ(centre.iniName, band.iniName);
    EXPECT_EQ(zone->setMaterial(pDb->globalMaterialId()), eOk);
  }
  {
    kvnDbXZonePtr zone = kvnDbXZone::cast(id.safeOpenObject(OdDb::kForWrite));
    // Leaving the radial shape does two things: the centre object is released and the zone takes
    // over filling the middle. Without the second, the innermost ring would enclose a hole.
    zone->setHatZoneType(kvnDbXZone::kPlane, true);
    EXPECT_TRUE(zone->getRadialEntityPtr().isNull());
    EXPECT_TRUE(zone->getCentreFill());
  }
  EXPECT_EQ(objectsIn(pDb), objectsBefore) << "no object left behind";
}

TEST_F(XZoneCommandTest, ExportBomListsTheZoneWithItsIdAndArea)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  m_console->runScript(square());
  ASSERT_EQ(zonesIn(pDb).size(), 1u) << history().toStdString();
  // The directory is removed with its content when the test ends, so the exported file does not
  // stay behind.
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("bom.csv"));
  EXPECT_TRUE(m_console->runScript({QStringLiteral("exportBom"), path}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], QByteArray("XZone,X.1,,,,"));
  // Its area in plan: the outline through the square's corners bulges beyond its sides.
  const QList<QByteArray> area = lines[1].split(',');
  ASSERT_EQ(area.size(), 6) << lines[1].toStdString();
  EXPECT_EQ(area[2] + "," + area[3], QByteArray("Area,Area"));
  // The bounds are the square and a little over its circumscribed circle. The square has 20 * 20 =
  // 400. The circle through its corners has radius 14.14 and area 628.3, just under the limit of
  // 400 * 3.15 / 2 = 630.
  EXPECT_GT(area[4].toDouble(), 400.0);
  EXPECT_LT(area[4].toDouble(), 20.0 * 20.0 * 3.15 / 2.0);
}

TEST_F(XZoneCommandTest, AGridCentreCoversTheInnermostRingAndComesBackFromTheRecord)
{
  OdDbDatabasePtr pDb;
  const std::vector<OdDbObjectId> zones = drawOneRingZone(pDb, 1);
  ASSERT_EQ(zones.size(), 1u) << history().toStdString();
  kvnDbXZonePtr zone = kvnDbXZone::cast(zones[0].safeOpenObject());
  EXPECT_EQ(zone->hatZoneType(), kvnDbXZone::kGrid);
  EXPECT_FALSE(zone->getCentreFill());
  ASSERT_FALSE(zone->getGridEntityPtr().isNull());
  const kvnDbGridTerrainZone* grid = zone->getGridEntityPtr().get();
  EXPECT_TRUE(grid->objectId().isNull()) << "part of the zone, not a second object";
  // Rows and mesh are checked apart, because the grid could have been laid out without its surface
  // being built.
  EXPECT_FALSE(grid->gridRows().empty());
  ASSERT_FALSE(grid->getSurfaceMesh().isNull());
  EXPECT_GT(grid->getSurfaceMesh()->getFaces().size(), 0u);
  expectTrianglesBeyondTheRings(zone, "the band and the grid");
  {
    // The grid shows the zone's slots, also after a material refresh.
    ASSERT_TRUE(grid->materialManager());
    kvnMaterialData centre, band;
    grid->materialManager()->getMaterialData(0, centre);
    zone->materialManager()->getMaterialData(0, band);
    EXPECT_EQ(centre.iniName, band.iniName) << "from the build";
    // The zone was opened for reading, so it is upgraded before its materials are edited and taken
    // back to reading afterwards.
    zone->upgradeOpen();
    // The slot is renamed first because the build already gave the grid the band's slots. Without
    // a new name, a refresh that did nothing would still pass.
    zone->materialManager()->setVisibleName(0, QStringLiteral("Edited"));
    zone->updateAllPolyMesh(0);
    QString shown;
    zone->getGridEntityPtr()->materialManager()->getVisibleName(0, shown);
    EXPECT_EQ(shown, QStringLiteral("Edited")) << "from the refresh";
    EXPECT_EQ(zone->setMaterial(pDb->globalMaterialId()), eOk);
    EXPECT_EQ(zone->getGridEntityPtr()->materialId(), pDb->globalMaterialId()) << "the grid takes the band's material";
    zone->downgradeOpen();
  }
  // Handing its triangles to the terrain refreshes the palette when the zone is selected.
  for (const bool selected : {true, false})
  {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(pDb);
    if (selected)
      selection->append(zone->objectId());
    m_console->setWorkingSelectionSet(pDb, selection);
    // The counter is created after the selection has been set, so refreshes caused by the
    // selection itself are not counted as coming from AddTriangles.
    kvnCountedPaletteRefreshes props;
    TMeshBuilder terrain;
    zone->AddTriangles(&terrain);
    EXPECT_EQ(props.refreshes > 0, selected);
  }
  // Leaves an empty working selection, so the zone does not stay selected for the checks that
  // follow.
  m_console->setWorkingSelectionSet(pDb, OdDbSelectionSet::createObject(pDb));

  kvnDbXZonePtr read;
  ASSERT_NO_FATAL_FAILURE(readBack(zone, pDb, read));
  EXPECT_EQ(read->hatZoneType(), kvnDbXZone::kGrid);
  ASSERT_FALSE(read->getGridEntityPtr().isNull());
  EXPECT_EQ(read->getGridEntityPtr()->gridRows().size(), grid->gridRows().size());
}

// The zone's grips are its own followed by the centre's (without the centre's
// outline, which the innermost ring decides); a move goes to whichever owns
// the grip, in both grip forms.
TEST_F(XZoneCommandTest, GripsOfTheZoneAndItsCentreAreOneListAndMovesAreSplit)
{
  // The view module and a view of the drawing are needed here because a centre grip takes its
  // height from the drag's screen offset. Without a view the point would not move.
  ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_NE(getViewSystem()->viewOfDatabase(pDb.get(), 0, 0, true), nullptr);
  settings().setValue(QStringLiteral("kvnDbXZone/MaxZones"), 1);
  settings().setValue(QStringLiteral("kvnDbXZone/CentralShapeType"), 2);
  m_console->runScript(square());
  ASSERT_EQ(zonesIn(pDb).size(), 1u) << history().toStdString();
  kvnDbXZonePtr zone = kvnDbXZone::cast(zonesIn(pDb)[0].safeOpenObject(OdDb::kForWrite));
  ASSERT_FALSE(zone->getRadialEntityPtr().isNull());
  const kvnDbRadialTerrainZonePtr radial = zone->getRadialEntityPtr();
  // The record a save writes; asking for the grips (a shown zone) changes it not.
  auto filed = [&] {
    // The zone is written with a file filer and returned as raw bytes, so two states can be
    // compared whole, without naming the fields.
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    zone->dwgOutFields(filer);
    return filer->takeData();
  };
  const std::vector<OdUInt8> record = filed();

  OdGePoint3dArray grips;
  ASSERT_EQ(zone->getGripPoints(grips), eOk);
  OdDbGripDataPtrArray shown;
  ASSERT_EQ(zone->getGripPoints(shown, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  EXPECT_TRUE(filed() == record) << "the grips a selection shows are not saved";
  for (const OdDbGripDataPtr& grip : shown)
    if (grip->gripOpStatFunc())
      grip->gripOpStatFunc()(grip.get(), zone->objectId(), OdDbGripOperations::kGripEnd);
  // Rebuilds the expected centre grips from the spokes. Each spoke is taken from its second point
  // on, because the first lies on the innermost ring and has no grip here.
  OdGePoint3dArray inner;
  for (const OdGePoint3dArray& spoke : radial->spokes())
    for (unsigned j = 1; j < spoke.size(); ++j)
      inner.append(spoke[j]);
  ASSERT_FALSE(inner.isEmpty());
  EXPECT_EQ(zone->internalGripCount(), int(inner.size())) << "the centre's outline grips are left out";
  ASSERT_EQ(int(grips.size()), zone->baseGripCount() + zone->internalGripCount());
  for (unsigned i = 0; i < inner.size(); ++i)
    EXPECT_TRUE(grips[unsigned(zone->baseGripCount()) + i].isEqualTo(inner[i])) << i;
  OdGePoint3dArray stretch;
  ASSERT_EQ(zone->getStretchPoints(stretch), eOk);
  EXPECT_EQ(stretch.size(), grips.size() - 1);

  // The first centre grip moves the radial zone's first inner point; the
  // zone's own outline stays.
  const OdGePoint3d outlineBefore = grips[0];
  // The height of the point is kept, since a screen drag is expected to change z alone on the
  // radial centre.
  const double zBefore = radial->spokes()[0][1].z;
  OdIntArray first;
  // The first index past the zone's own grips belongs to the centre. With 9 own grips, index 9 is
  // the centre's first inner point and index 8 is still the zone's.
  first.append(zone->baseGripCount());
  ASSERT_EQ(zone->moveGripPointsAt(first, OdGeVector3d(0.0, 2.0, 0.0)), eOk);
  const double zAfter = radial->spokes()[0][1].z;
  EXPECT_NE(zAfter, zBefore) << "the centre's point follows the drag";
  OdGePoint3dArray again;
  zone->getGripPoints(again);
  EXPECT_TRUE(again[0].isEqualTo(outlineBefore));
  OdIntArray beyond;
  // Three past the end of the joint list, so neither the zone nor its centre owns the index. The
  // call still reports success.
  beyond.append(int(grips.size()) + 3);
  EXPECT_EQ(zone->moveGripPointsAt(beyond, OdGeVector3d(0.0, 2.0, 0.0)), eOk) << "an index beyond both is ignored";

  // The grip-data form wraps the zone's grips with their source and numbers
  // the centre's in the centre's own list.
  OdDbGripDataPtrArray data;
  ASSERT_EQ(zone->getGripPoints(data, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(int(data.size()), zone->baseGripCount() + zone->internalGripCount());
  // The data's class is checked in the following line, as the void pointer carries no type of its
  // own.
  const auto* own = static_cast<XZoneInternalGripAppData*>(data[0]->appData());
  ASSERT_EQ(data[0]->appDataOdRxClass(), XZoneInternalGripAppData::desc());
  EXPECT_TRUE(own->source);
  // The index tells whose grip it is: -1 with a source marks one of the zone's own, while a grip
  // of the centre has no source and a real index.
  EXPECT_EQ(own->index, -1);
  const unsigned firstInner = unsigned(zone->baseGripCount());
  const auto* centre = static_cast<XZoneInternalGripAppData*>(data[firstInner]->appData());
  EXPECT_FALSE(centre->source);
  // The number counts in the centre's full list, including the outline grips that are not shown.
  // If 9 are skipped, the first visible centre grip has index 9, not 0.
  EXPECT_EQ(centre->index, zone->internalSkipCount());
  OdDbVoidPtrArray moved;
  moved.append(data[firstInner]->appData());
  ASSERT_EQ(zone->moveGripPointsAt(moved, OdGeVector3d(0.0, 2.0, 0.0), 0), eOk);
  // Compared with the height after the first drag, not with the original one, so this move has to
  // add its own change.
  EXPECT_NE(radial->spokes()[0][1].z, zAfter) << "the app-data form reaches the same point";
  // A centre grip is drawn as a triangle up, a disc and a triangle down, and
  // shows its height when hovered; a zone grip is drawn by its source.
  auto drawn = [&](const OdDbGripDataPtr& g, OdDbGripOperations::DrawType type, int& polygons, int& texts,
                 OdString& text) {
    // Draws a grip into a recorder of its own and resets both counts, so the calls below do not
    // add up. The text is left untouched when none is drawn, so the label is read only after a
    // count of one.
    OdGiRecorder recorder;
    g->viewportDraw()(g.get(), &recorder.viewportDraw(), zone->objectId(), type, nullptr, 5);
    polygons = texts = 0;
    for (const OdGiRecord& r : recorder.recording().records())
    {
      polygons += r.kind == OdGiRecord::kPolygon ? 1 : 0;
      if (r.kind == OdGiRecord::kText && r.text)
      {
        ++texts;
        text = r.text->text;
      }
    }
  };
  int polygons = 0, texts = 0;
  OdString label;
  drawn(data[firstInner], OdDbGripOperations::kWarmGrip, polygons, texts, label);
  EXPECT_EQ(polygons, 3);
  EXPECT_EQ(texts, 0);
  drawn(data[firstInner], OdDbGripOperations::kHoverGrip, polygons, texts, label);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(label, OdUnitsFormatter::formatL(data[firstInner]->gripPoint().z, 2, 2, 0, 0));
  drawn(data[0], OdDbGripOperations::kHoverGrip, polygons, texts, label);
  EXPECT_EQ(texts, 0) << "the outline's own glyph";
  EXPECT_GT(polygons, 0);

  // The end of the drag releases every wrapper.
  for (const OdDbGripDataPtr& g : data)
  {
    // After this loop the pointers taken from the grips' data above must no longer be used.
    ASSERT_TRUE(g->gripOpStatFunc());
    g->gripOpStatFunc()(g.get(), nullptr, OdDbGripOperations::kGripEnd);
    EXPECT_EQ(g->appData(), nullptr);
  }
}

// A copy inside the drawing is a new IFC element; a copy into another
// drawing is the same element there, centre, meshes and materials with it.
TEST_F(XZoneCommandTest, CopiesRenewTheIfcIdentityOnlyInsideTheDrawing)
{
  OdDbDatabasePtr pDb;
  const std::vector<OdDbObjectId> zones = drawOneRingZone(pDb, 1);
  ASSERT_EQ(zones.size(), 1u) << history().toStdString();
  const OdDbObjectId id = zones[0];
  // The zone carries two identities, its own and the one kept by the ring zone it derives from.
  // Both are recorded, because a copy has to renew or keep them together.
  OdAnsiString guid, ringGuid;
  {
    kvnDbXZonePtr zone = kvnDbXZone::cast(id.safeOpenObject());
    guid = zone->xzoneIfcData().guid;
    ringGuid = zone->ifcData().guid;
  }
  OdDbObjectId copyId;
  // The first zone stays in the same drawing, where two elements with one identifier would clash,
  // so both identifiers must differ in the copy.
  ASSERT_TRUE(kvnDeepCopyOf(pDb, id, copyId));
  {
    kvnDbXZonePtr copy = kvnDbXZone::cast(copyId.safeOpenObject());
    EXPECT_NE(copy->xzoneIfcData().guid, guid);
    EXPECT_NE(copy->ifcData().guid, ringGuid);
    EXPECT_FALSE(copy->getGridEntityPtr().isNull());
  }

  OdDbDatabasePtr other = newDrawing();
  OdDbObjectId movedId;
  ASSERT_TRUE(kvnWblockCopyOf(pDb, id, other, movedId));
  kvnDbXZonePtr moved = kvnDbXZone::cast(movedId.safeOpenObject());
  EXPECT_EQ(moved->database(), other.get());
  EXPECT_EQ(moved->xzoneIfcData().guid, guid);
  EXPECT_EQ(moved->ifcData().guid, ringGuid);
  // The meshes of the rings and the grid have to travel with the copy, since no rebuild is run on
  // the destination before they are checked.
  EXPECT_FALSE(moved->ringMesh().isNull()) << "drawn without a rebuild";
  ASSERT_FALSE(moved->getGridEntityPtr().isNull());
  EXPECT_FALSE(moved->getGridEntityPtr()->getSurfaceMesh().isNull());
  for (const kvnOCMaterialManager* manager :
       {moved->materialManager().get(), moved->getGridEntityPtr()->materialManager().get()})
  {
    ASSERT_TRUE(manager);
    for (int i = 0; i < manager->getCount(); ++i)
    {
      kvnMaterialData slot;
      manager->getMaterialData(i, slot);
      // Slots without a material are passed over. For the rest, an id still naming the source
      // drawing would point into a database the copy does not belong to.
      if (!slot.materialId.isNull())
      {
        EXPECT_EQ(slot.materialId.database(), other.get()) << "slot " << i << " points into the destination";
      }
    }
  }
}

// The rings follow a unit change once, as the program converts the drawing
// (the unit set, then the outline scaled) or without scaling; a scale alone
// scales them.
TEST_F(XZoneCommandTest, AUnitChangeConvertsTheRingsOnceAndAScaleScalesThem)
{
  // Each case gives the new unit, the outline's scale and the factor expected for the rings. A
  // metre ring of distance 1 becomes 1000 in millimetres whether the outline is scaled by 1000 or
  // by 1, and never 1000000. With the unit unchanged, a scale of 2 gives 2.
  const struct
  {
    OdDb::UnitsValue to;
    double scale, factor;
  } cases[] = {{OdDb::kUnitsMillimeters, 1000.0, 1000.0}, {OdDb::kUnitsMillimeters, 1.0, 1000.0},
               {OdDb::kUnitsCentimeters, 100.0, 100.0}, {OdDb::kUnitsMeters, 2.0, 2.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.to << " scale " << c.scale);
    OdDbDatabasePtr pDb;
    const std::vector<OdDbObjectId> zones = drawOneRingZone(pDb, 0);
    ASSERT_EQ(zones.size(), 1u) << history().toStdString();
    kvnDbXZonePtr zone = kvnDbXZone::cast(zones[0].safeOpenObject(OdDb::kForWrite));
    // Taken as a copy, not a reference, because the transform changes the zone's ring in place.
    const kvnDbOffsetTerrainZone::TerrainZoneOffset before = zone->zoneOffsetData()[0];
    // The unit must be set before the transform, as the zone compares the two at that point to
    // tell a conversion from a plain scale.
    pDb->setINSUNITS(c.to);
    ASSERT_EQ(zone->transformBy(OdGeMatrix3d::scaling(c.scale)), eOk);
    const kvnDbOffsetTerrainZone::TerrainZoneOffset& after = zone->zoneOffsetData()[0];
    EXPECT_DOUBLE_EQ(after.offsetDistance, before.offsetDistance * c.factor);
    EXPECT_DOUBLE_EQ(after.offsetLevel, before.offsetLevel * c.factor);
  }
}
