// A small site typed at the console as a user types it, in a metre and a
// millimetre drawing: what each command rebuilds, counted by the build lines
// every site object's build prints ("Hedge time = ..."), and what a command
// leaves in the undo log.
#include "kvnBorderTestFixture.h"

#include "kvnDbBox.h"
#include "kvnDbBuilding.h"
#include "kvnDbHedge.h"
#include "kvnDbWall.h"
#include "kvnLogElapsed.h"
#include "kvnBorderUpdateList.h"
#include "TMeshBuilder.h"
#include "kvnTerrainMemo.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "OdDbUndoController.h"

#include <map>
#include <vector>

namespace {

// What a user types for one object, named by what it is or by its build line.
struct Typed
{
  const char* name;
  std::initializer_list<const char*> lines;
};

const std::pair<OdDb::UnitsValue, double> kUnits[] = {{OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}};
// Both units at the origin and at survey coordinates.
const struct
{
  OdDb::UnitsValue units;
  double unit, x, y;
} kPlaces[] = {{OdDb::kUnitsMeters, 1.0, 0.0, 0.0},
               {OdDb::kUnitsMillimeters, 1000.0, 0.0, 0.0},
               {OdDb::kUnitsMeters, 1.0, 2600000.0, 1200000.0},
               {OdDb::kUnitsMillimeters, 1000.0, -500000.0, -500000.0}};

class SiteRebuildCountTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    // "move" comes from the drafting tools.
    ASSERT_FALSE(loadModule(OD_T("kvnDraftTools_24.1_16")).isNull());
  }

  // Points in metres ("@x,y[,z]") from (dx, dy), x and y scaled into the drawing's unit.
  static QStringList scaled(std::initializer_list<const char*> lines, double unit, double dx = 0.0, double dy = 0.0)
  {
    QStringList out;
    for (const char* line : lines)
    {
      if (line[0] != '@')
      {
        out << QString::fromLatin1(line);
        continue;
      }
      QStringList xyz = QString::fromLatin1(line + 1).split(QLatin1Char(','));
      for (int i = 0; i < xyz.size() && i < 2; ++i)
        xyz[i] = QString::number((xyz[i].toDouble() + (i == 0 ? dx : dy)) * unit, 'g', 12);
      out << xyz.join(QLatin1Char(','));
    }
    return out;
  }

  // A new drawing in the unit with a border over 120 by 80 m shaped by a
  // constraint curve.
  OdDbDatabasePtr newSite(OdDb::UnitsValue units, double unit, double dx = 0.0, double dy = 0.0)
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(units);
    EXPECT_TRUE(
      m_console->runScript(scaled({"border_create", "@0,0", "@120,0", "@120,80", "@0,80", "@0,0"}, unit, dx, dy)));
    EXPECT_TRUE(m_console->runScript(scaled({"constraincurve", "@10,72,1", "@50,74,2", "@80,72", ""}, unit, dx, dy)));
    return pDb;
  }

  // The builds of the kind ("Hedge", "Terrain") the console's history tells of.
  int builds(const char* kind) const { return countElapsed(m_console->history(), QString::fromLatin1(kind)); }

  // The model space's objects of the class.
  static std::vector<OdDbObjectId> idsOf(OdDbDatabase* pDb, OdRxClass* cls)
  {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->entity()->isKindOf(cls))
        ids.push_back(it->objectId());
    return ids;
  }

  // The bytes each of the objects files.
  static std::map<OdDbObjectId, std::vector<OdUInt8>> records(OdDbDatabase* pDb, const std::vector<OdDbObjectId>& ids)
  {
    std::map<OdDbObjectId, std::vector<OdUInt8>> filed;
    for (const OdDbObjectId& id : ids)
    {
      OdDbTaggedFilerPtr filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
      id.safeOpenObject()->dwgOut(filer);
      filed[id] = filer->takeData();
    }
    return filed;
  }
};

} // namespace

// A maze's hedges are each built once as the maze is made, and the terrain
// builds of the objects made after it, away from it, build none of them again.
TEST_F(SiteRebuildCountTest, AMazesHedgesAreBuiltOnceEachWhenMade)
{
  for (const auto& units : kUnits)
  {
    SCOPED_TRACE(units.second);
    OdDbDatabasePtr pDb = newSite(units.first, units.second);
    m_console->clearHistory();
    ASSERT_TRUE(m_console->runScript(scaled({"mazecreate", "@60,10", "@90,30", "3,3"}, units.second)));
    const size_t hedges = idsOf(pDb, kvnDbHedge::desc()).size();
    ASSERT_GT(hedges, 2u);
    EXPECT_EQ(builds("Hedge"), int(hedges));
    ASSERT_TRUE(m_console->runScript(scaled({"Building", "@10,40", "@22,40", "@22,50", "@10,50", ""}, units.second)));
    ASSERT_TRUE(m_console->runScript(scaled({"Box", "@100,60"}, units.second)));
    EXPECT_EQ(builds("Building"), 1);
    EXPECT_GE(builds("Terrain"), 1);
    EXPECT_EQ(builds("Hedge"), int(hedges)) << m_console->history().join(QLatin1Char('\n')).toStdString();
  }
}

// Each kind typed on a built terrain is built once by its command and the
// terrain build queued after it.
TEST_F(SiteRebuildCountTest, EachKindIsBuiltOnceWhenMade)
{
  const Typed kinds[] = {
    {"Hedge", {"Hedge", "@2,4", "@12,4", ""}},
    {"Curbe", {"Curb", "@2,2", "@12,2", ""}},
    {"Wall", {"wall", "@70,40", "@90,40", ""}},
    {"Fence", {"Fence", "@70,60", "@100,60", ""}},
    {"SwimPool", {"Swimpool", "@10,30", "@20,30", "@20,35", "@10,35", ""}},
    {"Stair", {"Stair", "", "@60,30", "@64,30", ""}},
    {"Cone", {"Cone", "@100,70"}},
    {"Box", {"Box", "@100,60"}},
    {"WaterFall", {"waterfall", "@20,60", "@30,60", ""}},
    {"Pond", {"Pond", "@60,50", "@70,50", "@70,58", "@60,58", "@60,50"}},
    {"Extrude", {"extrude_vertical", "@0,0", "@4,0", "@4,2", "@0,0"}},
    {"Revolve", {"Revolve", "@10,0", "@14,0", "@14,2", "@10,0"}},
    {"Sweep", {"Sweep", "@20,0", "@22,0", "@22,2", "@20,2", ""}},
    {"Building", {"Building", "@40,40", "@52,40", "@52,50", "@40,50", ""}},
  };
  for (const auto& units : kUnits)
    for (const auto& kind : kinds)
    {
      SCOPED_TRACE(std::string(kind.name) + " in " + std::to_string(units.second));
      newSite(units.first, units.second);
      m_console->clearHistory();
      ASSERT_TRUE(m_console->runScript(scaled(kind.lines, units.second)));
      EXPECT_EQ(builds(kind.name), 1) << m_console->history().join(QLatin1Char('\n')).toStdString();
    }
}

// A building moved: it and the terrain are built once each; the hedges and the
// box, whose ground did not change, are not built again and file what they filed.
TEST_F(SiteRebuildCountTest, AMovedBuildingRebuildsItselfAndTheTerrainOnly)
{
  for (const auto& units : kUnits)
  {
    SCOPED_TRACE(units.second);
    OdDbDatabasePtr pDb = newSite(units.first, units.second);
    ASSERT_TRUE(m_console->runScript(scaled({"mazecreate", "@60,10", "@90,30", "3,3"}, units.second)));
    ASSERT_TRUE(m_console->runScript(scaled({"Box", "@100,60"}, units.second)));
    ASSERT_TRUE(m_console->runScript(scaled({"Building", "@10,40", "@22,40", "@22,50", "@10,50", ""}, units.second)));
    const std::vector<OdDbObjectId> buildings = idsOf(pDb, kvnDbBuilding::desc());
    ASSERT_EQ(buildings.size(), 1u);
    std::vector<OdDbObjectId> others = idsOf(pDb, kvnDbHedge::desc());
    const std::vector<OdDbObjectId> boxes = idsOf(pDb, kvnDbBox::desc());
    ASSERT_EQ(boxes.size(), 1u);
    others.insert(others.end(), boxes.begin(), boxes.end());
    const auto before = records(pDb, others);
    m_console->clearHistory();
    QStringList move{QStringLiteral("move"), buildings[0].getHandle().ascii().toQString(), QString()};
    move << scaled({"@0,0", "@5,3"}, units.second) << QString();
    ASSERT_TRUE(m_console->runScript(move));
    const std::string history = m_console->history().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(builds("Building"), 1) << history;
    EXPECT_EQ(builds("Terrain"), 1) << history;
    EXPECT_EQ(builds("Hedge"), 0) << history;
    EXPECT_EQ(builds("Box"), 0) << history;
    EXPECT_TRUE(records(pDb, others) == before);
  }
}

// Erasing a building that shapes no ground asks for no terrain build;
// erasing one that does asks for one.
TEST_F(SiteRebuildCountTest, ErasingABuildingAsksForATerrainBuildOnlyWhenItShapesTheGround)
{
  for (const bool constraint : {false, true})
  {
    SCOPED_TRACE(constraint ? "a constraint" : "no constraint");
    OdDbDatabasePtr pDb = newSite(OdDb::kUnitsMeters, 1.0);
    ASSERT_TRUE(m_console->runScript(scaled({"Building", "@10,40", "@22,40", "@22,50", "@10,50", ""}, 1.0)));
    const std::vector<OdDbObjectId> buildings = idsOf(pDb, kvnDbBuilding::desc());
    ASSERT_EQ(buildings.size(), 1u);
    {
      kvnDbBuildingPtr building = buildings[0].safeOpenObject(OdDb::kForWrite);
      SBuildingParameters p = building->getParams();
      p.IsConstraint = constraint;
      building->setParams(p, true);
    }
    m_console->runQueueNow();
    ASSERT_FALSE(kvnDbBorder::isTerrainBuildRequested(pDb));
    buildings[0].safeOpenObject(OdDb::kForWrite)->erase();
    EXPECT_EQ(kvnDbBorder::isTerrainBuildRequested(pDb), constraint);
    m_console->runQueueNow();
  }
}

// A curve raising the ground beside a road typed before it: the road, whose
// side slopes meet that ground, and the terrain are built once each, and the
// terrain is cut once, with the road built again (its first pass stops at the
// base the road reads): a build typed then finds it made of what it holds.
TEST_F(SiteRebuildCountTest, ACurveTypedBesideARoadRebuildsTheRoadOnce)
{
  for (const auto& place : kPlaces)
  {
    SCOPED_TRACE(std::to_string(place.unit) + " at " + std::to_string(place.x) + ", " + std::to_string(place.y));
    const auto at = [&](std::initializer_list<const char*> lines) { return scaled(lines, place.unit, place.x, place.y); };
    OdDbDatabasePtr pDb = newSite(place.units, place.unit, place.x, place.y);
    ASSERT_TRUE(m_console->runScript(at({"Road", "Road 2", "@15,15", "@65,25", "@115,15", ""})));
    m_console->clearHistory();
    ASSERT_TRUE(m_console->runScript(at({"constraincurve", "@20,30,3", "@60,36,4", "@100,30", ""})));
    const std::string history = m_console->history().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(builds("Road"), 1) << history;
    EXPECT_EQ(builds("Terrain"), 1) << history;
    const auto border = [&] { return kvnDbBorderPtr(kvnDbBorder::getMainBorderId(pDb).safeOpenObject()); };
    EXPECT_EQ(border()->lastBuildCuts(), 1);
    const std::uint64_t built = kvnMeshDigest(border()->terrainBuilder());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("buildterrain")}));
    EXPECT_EQ(border()->lastBuildTriangulated(), 0);
    EXPECT_EQ(kvnMeshDigest(border()->terrainBuilder()), built);
  }
}

// A curve reshaping the ground within the box of a road typed before it but
// below its side slopes (under the bow, beyond a curve that holds the ground
// beside the road): no station's section changes, so the road is not built
// again; the terrain is built once.
TEST_F(SiteRebuildCountTest, AGroundChangeTheSlopesDoNotMeetLeavesTheRoad)
{
  for (const auto& units : kUnits)
  {
    SCOPED_TRACE(units.second);
    newSite(units.first, units.second);
    ASSERT_TRUE(m_console->runScript(scaled({"Road", "Road 2", "@15,15", "@65,25", "@115,15", ""}, units.second)));
    ASSERT_TRUE(m_console->runScript(
      scaled({"constraincurve", "@3,4,0.35", "@25,9.5,0.4", "@45,14,0.45", "@65,17.5,0.5", "@85,14,0.45", "@105,9.5,0.4",
              "@117,4,0.35", ""},
             units.second)));
    m_console->clearHistory();
    ASSERT_TRUE(m_console->runScript(scaled({"constraincurve", "@60,11.5,0.8", "@65,12,0.9", "@70,11.5,0.8", ""}, units.second)));
    const std::string history = m_console->history().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(builds("Road"), 0) << history;
    EXPECT_EQ(builds("Terrain"), 1) << history;
  }
}

// A curve raising the ground under a wall typed before it: the wall, whose
// length on the terrain reads that ground, is built once; erased, it leaves
// the update list and a curve there builds it no more.
TEST_F(SiteRebuildCountTest, ACurveTypedUnderAWallRebuildsTheWallOnce)
{
  for (const auto& units : kUnits)
  {
    SCOPED_TRACE(units.second);
    OdDbDatabasePtr pDb = newSite(units.first, units.second);
    ASSERT_TRUE(m_console->runScript(scaled({"wall", "@20,20", "@40,24", ""}, units.second)));
    const std::vector<OdDbObjectId> walls = idsOf(pDb, kvnDbWall::desc());
    ASSERT_EQ(walls.size(), 1u);
    m_console->clearHistory();
    ASSERT_TRUE(m_console->runScript(scaled({"constraincurve", "@15,22,3", "@30,23,4", "@45,21", ""}, units.second)));
    EXPECT_EQ(builds("Wall"), 1) << m_console->history().join(QLatin1Char('\n')).toStdString();
    walls.front().safeOpenObject(OdDb::kForWrite)->erase();
    m_console->clearHistory();
    ASSERT_TRUE(m_console->runScript(scaled({"constraincurve", "@15,18,5", "@30,19,6", "@45,17", ""}, units.second)));
    EXPECT_EQ(builds("Wall"), 0) << m_console->history().join(QLatin1Char('\n')).toStdString();
  }
}

// Commands that read the terrain or join the border's update list, typed on
// a refined terrain: the undo log holds their objects and that change, not
// the border with its terrain. The hedge's joining is taken back by "u" and
// brought back by "redo".
TEST_F(SiteRebuildCountTest, CommandsReadingTheTerrainLeaveTheBorderOutOfTheUndoLog)
{
  const Typed kinds[] = {
    {"hedge", {"Hedge", "@2,4", "@12,4", ""}},
    {"curb", {"Curb", "@2,2", "@12,2", ""}},
    {"wall", {"wall", "@70,40", "@90,40", ""}},
    {"waterfall", {"waterfall", "@20,60", "@30,60", ""}},
  };
  for (const auto& units : kUnits)
    for (const auto& kind : kinds)
    {
      SCOPED_TRACE(std::string(kind.name) + " in " + std::to_string(units.second));
      OdDbDatabasePtr pDb = newSite(units.first, units.second);
      ASSERT_TRUE(m_console->runScript({QStringLiteral("border_refine")}));
      const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(pDb);
      ASSERT_FALSE(borderId.isNull());
      OdDbTaggedFilerPtr filer = OdDbTaggedFiler::create(OdDb::kUndoFiler, pDb);
      borderId.safeOpenObject()->dwgOut(filer);
      const OdUInt64 borderBytes = filer->length();
      ExUndoController* undo = dynamic_cast<ExUndoController*>(pDb->undoController());
      ASSERT_NE(undo, nullptr);
      pDb->endUndoRecord();
      const OdUInt64 logged = undo->numBytes();
      const OdDbHandle seed = pDb->handseed();
      ASSERT_TRUE(m_console->runScript(scaled(kind.lines, units.second)));
      ASSERT_GT(pDb->handseed(), seed) << "nothing was made";
      // The command's step is handed to the log when the next one starts.
      pDb->endUndoRecord();
      EXPECT_LT(undo->numBytes() - logged, borderBytes / 2) << "the border's record is " << borderBytes << " bytes";
    }
}

TEST_F(SiteRebuildCountTest, AHedgeJoiningTheUpdateListIsTakenBackByUndo)
{
  for (const auto& units : kUnits)
  {
    SCOPED_TRACE(units.second);
    OdDbDatabasePtr pDb = newSite(units.first, units.second);
    const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(pDb);
    ASSERT_FALSE(borderId.isNull());
    ASSERT_TRUE(m_console->runScript(scaled({"Hedge", "@2,4", "@12,4", ""}, units.second)));
    const std::vector<OdDbObjectId> hedges = idsOf(pDb, kvnDbHedge::desc());
    ASSERT_EQ(hedges.size(), 1u);
    const auto listed = [&] {
      return kvnDbBorder::cast(borderId.safeOpenObject().get())->updateList().contains(hedges[0]);
    };
    EXPECT_TRUE(listed());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("u")}));
    EXPECT_FALSE(listed());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("redo")}));
    EXPECT_TRUE(listed());
  }
}
// A change of the terrain as a triangle with one corner raised, over the plan square (x, y)-(x + 1, y + 1).
TMeshChange raisedAt(double x, double y)
{
  TMeshBuilder before, after;
  for (TMeshBuilder* mesh : {&before, &after})
  {
    mesh->addVertex(x, y, 0.0);
    mesh->addVertex(x + 1.0, y, 0.0);
    mesh->addVertex(x, y + 1.0, mesh == &after ? 1.0 : 0.0);
    TMeshTriangle t;
    t.a = 1, t.b = 2, t.c = 3;
    mesh->appendTriangle(t);
  }
  return TMeshChange::between(before, after);
}

// A box typed at the console tells no extents of its own: the terrain's change
// meets it where it is drawn, not everywhere.
TEST_F(SiteRebuildCountTest, ATerrainChangeMeetsASolidWhereItIsDrawn)
{
  for (const auto& units : kUnits)
  {
    SCOPED_TRACE(units.second);
    OdDbDatabasePtr pDb = newSite(units.first, units.second);
    ASSERT_TRUE(m_console->runScript(scaled({"Box", "@100,60"}, units.second)));
    const std::vector<OdDbObjectId> boxes = idsOf(pDb, kvnDbBox::desc());
    ASSERT_EQ(boxes.size(), 1u);
    OdDbEntityPtr box = boxes[0].safeOpenObject();
    const double u = units.second;
    EXPECT_FALSE(kvnTerrainChangeMeets(raisedAt(10 * u, 10 * u), box));
    EXPECT_TRUE(kvnTerrainChangeMeets(raisedAt(100 * u, 60 * u), box));
  }
}

// A hedge and a curb typed wholly on a road's bed (where the road cuts the
// terrain away) are built on the surface the road was cut from, as one typed
// beside the road is, in metres and millimetres; they drew nothing before.
TEST_F(SiteRebuildCountTest, AHedgeOrCurbTypedOnARoadIsBuilt)
{
  const Typed kinds[] = {{"Hedge", {"Hedge", "@30,18", "@50,22", ""}}, {"Curbe", {"Curb", "@30,18", "@50,22", ""}}};
  for (const auto& units : kUnits)
    for (const Typed& kind : kinds)
    {
      SCOPED_TRACE(std::string(kind.name) + (units.second > 1.0 ? " in millimetres" : " in metres"));
      OdDbDatabasePtr pDb = newSite(units.first, units.second);
      ASSERT_TRUE(m_console->runScript(scaled({"Road", "Road 2", "@15,15", "@65,25", "@115,15", ""}, units.second)));
      m_console->clearHistory();
      ASSERT_TRUE(m_console->runScript(scaled(kind.lines, units.second)));
      const QString said = m_console->history().join(QLatin1Char('\n'));
      EXPECT_FALSE(said.contains(QStringLiteral("the build failed"))) << said.toStdString();
      EXPECT_GE(builds(kind.name), 1) << said.toStdString();
      OdGeExtents3d drawn;
      OdDbObjectId last;
      {
        OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
          last = it->objectId();
      }
      OdDbEntityPtr made = OdDbEntity::cast(last.openObject().get());
      ASSERT_FALSE(made.isNull());
      ASSERT_EQ(made->getGeomExtents(drawn), eOk) << "the object draws";
      EXPECT_NEAR(drawn.maxPoint().x - drawn.minPoint().x, 20.0 * units.second, 2.0 * units.second);
    }
}


// "buildterrain" typed when nothing the terrain is made of changed (the
// outline, the curves, a road's cut, a zone's triangles): nothing is
// triangulated and the terrain is the one built before. A curve typed then
// is triangulated with the rest; after "u" the border holds another terrain
// than the last build left, so the next build triangulates again, giving the
// terrain before the curve, and the one after it takes that.
TEST_F(SiteRebuildCountTest, ABuildOfWhatTheTerrainWasMadeOfTriangulatesNothing)
{
  for (const auto& place : kPlaces)
  {
    SCOPED_TRACE(std::to_string(place.unit) + " at " + std::to_string(place.x) + ", " + std::to_string(place.y));
    const auto at = [&](std::initializer_list<const char*> lines) { return scaled(lines, place.unit, place.x, place.y); };
    OdDbDatabasePtr pDb = newSite(place.units, place.unit, place.x, place.y);
    ASSERT_TRUE(m_console->runScript(at({"Road", "Road 2", "@15,15", "@65,25", "@115,15", ""})));
    ASSERT_TRUE(m_console->runScript(at({"xzone", "@5,50", "@25,50", "@25,70", "@5,70", "@5,50"})));
    ASSERT_TRUE(m_console->runScript(at({"contourline", "@30,40", "@60,42", "@90,40", ""})));
    const auto border = [&] { return kvnDbBorderPtr(kvnDbBorder::getMainBorderId(pDb).safeOpenObject()); };
    const auto terrain = [&] { return kvnMeshDigest(border()->terrainBuilder()); };
    const auto build = [&] { EXPECT_TRUE(m_console->runScript({QStringLiteral("buildterrain")})); };
    build();
    const std::uint64_t before = terrain();
    ASSERT_GT(border()->terrainBuilder().triangleCount(), 50);
    build();
    EXPECT_EQ(border()->lastBuildTriangulated(), 0);
    EXPECT_EQ(terrain(), before);
    // An object that only stands on the ground leaves it as it was.
    ASSERT_TRUE(m_console->runScript(at({"Box", "@100,60"})));
    build();
    EXPECT_EQ(border()->lastBuildTriangulated(), 0);
    EXPECT_EQ(terrain(), before);
    ASSERT_TRUE(m_console->runScript(at({"constraincurve", "@40,60,3", "@60,62,4", "@80,60", ""})));
    EXPECT_NE(terrain(), before);
    EXPECT_EQ(border()->lastBuildTriangulated(), border()->terrainBuilder().triangleCount());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("u")}));
    build();
    EXPECT_GT(border()->lastBuildTriangulated(), 0);
    EXPECT_EQ(terrain(), before);
    build();
    EXPECT_EQ(border()->lastBuildTriangulated(), 0);
    EXPECT_EQ(terrain(), before);
  }
}
