// The fence entity: its parameters and gates, the rail count rule, its
// filing in the current and the frozen layouts and older versions, damaged
// records refused with nothing half-read kept, its IFC identity through
// copies, and its spline hook.
#include "kvnMeshShellFigures.h"
#include "../../builders/tests/kvnDwgInResult.h"
#include "../../builders/tests/kvnFiledBack.h"
#include "kvnFenceTestFixture.h"

#include "CBillOfMaterials.h"
#include "TFilerBounds.h"
#include "TTerrainAccess.h"

#include "OdError.h"

namespace {

bool isWellFormedGuid(const OdAnsiString& text)
{
  OdDAI::CompressedGUID guid;
  // Assigning the text makes the compressed form parse it, and isValid then tells whether that
  // worked.
  guid = text;
  return guid.isValid();
}

// Adds handwritten records to the fixture. Tests choose the version, the table sizes and the
// counts themselves, which a fence writing itself could not give them.
class FenceTest : public FenceFixture
{
protected:
  // A fence with a gate, two columns, samples and a terrain path.
  kvnDbFencePtr furnishedFence()
  {
    kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 8, 0 } });
    SFenceParameters p;
    p.setDefaults(m_pDb);
    p.CapType = SFenceParameters::kCapPrismSphere;
    p.ColumnSpacing = 2.5;
    // Rebuild is off here and for the gates below, so the fence holds stored data without having
    // been built.
    fence->setParams(p, false);
    SFenceGate gate;
    gate.setDefaults(m_pDb);
    gate.station = 4.0;
    // Station and centre describe the same place: 4 along the first leg, which starts at the
    // origin and follows x, is (4, 0, 0).
    gate.centre = OdGePoint3d(4, 0, 0);
    gate.GateType = SFenceGate::kRight;
    OdArray<SFenceGate> gates;
    gates.append(gate);
    fence->setGates(gates, false);
    return fence;
  }

  // The fence's own fields after the spline's, as a writer of the given
  // version put them: rows and board rows in the group tables, gates and
  // columns as counts of default records.
  static void writeOwnFields(OdDbDwgFiler* f, int version, int rows, int boardRows, int gates, int columns,
                             bool samplesAndIfc, const SFenceParameters& p)
  {
    // The order of writes has to match the order in which the fence reads. One value too many or
    // too few shifts everything behind it, and the check on the record's end would fail.
    f->wrInt16(3);
    p.dwgOutFields(f, version);
    f->wrBool(false);
    for (int cache = 0; cache < 3; ++cache)
      CEntityMeshManager().dwgOutFields(f);
    f->wrInt32(rows);
    // Four values per row, numbered from 100, make each cell recognisable: row r, place c holds
    // 100 + 4r + c, so the last cell of row 14 is 159. A negative row count writes the count
    // alone, because the loop does not run.
    for (int i = 0; i < rows * 4; ++i)
      f->wrInt32(100 + i);
    f->wrInt32(boardRows);
    for (int i = 0; i < boardRows; ++i)
      f->wrInt32(500 + i);
    f->wrInt32(gates);
    // A negative count skips the loop, which gives a record whose only damage is the count itself.
    for (int i = 0; i < gates; ++i)
    {
      SFenceGate g;
      g.station = 1.0 + i;
      g.dwgOutFields(f, version);
    }
    f->wrInt32(columns);
    for (int i = 0; i < columns; ++i)
    {
      SFenceColumn c;
      // The stations run 0, 2, 4, so a reader that loses or shifts a column is found by its
      // station.
      c.station = 2.0 * i;
      c.dwgOutFields(f, version);
    }
    // Each part exists only from a certain version on: path data from 2, units from 3, the bill
    // from 4, samples from 5 and the IFC data from 6. The last two also depend on the flag, which
    // the frozen layout turns off at whatever version it carries.
    if (version > 1)
      CModifySplineInterface::PathData().dwgOut(f);
    if (version > 2)
    {
      kvnFieldEntityUnitTransform units;
      units.dwgOutFields(f);
    }
    if (version > 3)
      CBillOfMaterials().dwgOutFields(f);
    if (samplesAndIfc && version >= 5)
    {
      f->wrInt32(2);
      f->wrPoint3d(OdGePoint3d(1, 2, 3));
      f->wrPoint3d(OdGePoint3d(4, 5, 6));
    }
    if (samplesAndIfc && version > 5)
      kvnDbFenceIfcData().dwgOutFields(f);
  }

  kvnDbXSplinePtr baseSpline()
  {
    return kvnDbXSpline::fromPassingPoints(pts({ { 0, 0, 0 }, { 5, 0, 0 } }), kvnOdDbSplineStaticEx::Sharp);
  }

  // A whole record in a file filer of db, rewound: the spline's fields, the
  // version and the own fields; in the frozen layout the version first and
  // neither samples nor IFC data. end is where the record ends.
  OdSmartPtr<OdDbTaggedFiler> filedRecord(OdDbDatabase* db, bool frozen, int version, int rows, int boardRows,
                                          int gates, int columns, const SFenceParameters& p, OdUInt64* end = nullptr)
  {
    // Only the current layout stamps the drawing. A frozen record leaves the database unstamped
    // and puts its version in front of the spline instead of behind it.
    if (!frozen)
      stampKvnDbVersion(db);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
    if (frozen)
      f->wrInt32(version);
    // The qualified call writes the spline's share of the record alone; the fence's share follows
    // by hand.
    baseSpline()->kvnDbXSpline::dwgOutFields(f);
    if (!frozen)
      f->wrInt32(version);
    writeOwnFields(f, version, rows, boardRows, gates, columns, !frozen, p);
    // The position is taken before the rewind, which puts the filer back at the start.
    if (end)
      *end = f->tell();
    f->rewind();
    return f;
  }
};

} // namespace

TEST_F(FenceTest, NewFenceCarriesDefaultsAnIdentityAndItsHook)
{
  kvnDbFencePtr fence = kvnDbFence::createObject();
  SFenceParameters p;
  fence->getParams(p);
  SFenceParameters defaults;
  defaults.setDefaults(nullptr);
  EXPECT_TRUE(p.isEqual(defaults));
  EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kColumnBodies, 0), -1);
  EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kBoards, 14), -1);
  // Index 14 is the last of fifteen rows and 15 is past the end; both answer -1, so an index out
  // of range reads like a part without a mesh.
  EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kBoards, 15), -1);
  EXPECT_TRUE(isWellFormedGuid(fence->ifcData()->guid));
  EXPECT_EQ(fence->ifcData()->tag, OdString(OD_T("KVNCUSTOMFENCE")));
  EXPECT_NE(kvnDbFence::createObject()->ifcData()->guid, fence->ifcData()->guid);
  EXPECT_TRUE(fence->isHookAttached());
  EXPECT_FALSE(fence->isReady());
  EXPECT_TRUE(fence->isPointModeAllowed(kvnOdDbSplineStaticEx::Sharp));
  EXPECT_FALSE(fence->isPointModeAllowed(kvnOdDbSplineStaticEx::Bezier));
  OdGePlane plane;
  // Starts as planar on purpose, so the check below passes only if getPlane really wrote its
  // answer.
  OdDb::Planarity planarity = OdDb::kPlanar;
  EXPECT_EQ(fence->getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kNonPlanar);
}

TEST_F(FenceTest, AnEqualRecordBuildsNothingAndAChangedOneIsValidatedAndBuilt)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 10, 0, 0 } });
  SFenceParameters p;
  fence->getParams(p);
  fence->setParams(p, false);
  EXPECT_EQ(fence->buildCount(), 0);
  EXPECT_FALSE(fence->isReady());
  fence->setParams(p, true);
  EXPECT_EQ(fence->buildCount(), 1) << "a fence never built is built from its first record";
  EXPECT_TRUE(fence->isReady());
  fence->getParams(p);
  fence->setParams(p, true);
  EXPECT_EQ(fence->buildCount(), 1) << "an equal record changes nothing, even with rebuild";

  // 60 is above the range of the field and is cut to 50. That limit is separate from the number of
  // rails that fit the column height, which the next test covers and which setParams does not
  // apply here.
  p.RailNumbers = 60;
  fence->setParams(p, true);
  EXPECT_EQ(fence->buildCount(), 2);
  fence->getParams(p);
  EXPECT_EQ(p.RailNumbers, 50);

  p.ColumnHeight = 2.0;
  fence->setParams(p, false);
  EXPECT_EQ(fence->buildCount(), 2) << "stored without a build";

  OdArray<SFenceGate> gates(2);
  // The constructor argument only reserves room, so the array is still empty until it is resized
  // to two default gates.
  gates.resize(2);
  fence->setGates(gates, true);
  EXPECT_EQ(fence->buildCount(), 3);
  OdArray<SFenceGate> back;
  // Five entries are put in beforehand to show that getGates replaces the content of the array:
  // two must remain, not seven.
  back.resize(5);
  fence->getGates(back);
  EXPECT_EQ(back.size(), 2u);
}

TEST_F(FenceTest, RailsThatFitBetweenTheOffsets)
{
  struct Case
  {
    const char* name;
    double height, lower, upper, rail;
    int rails;
    bool answers;
    unsigned int most;
    int after;
  };
  // The free height is the column height less both offsets: 1.3 - 0.3 - 0.3 = 0.7, which holds 8
  // rails of 0.08, as 8.75 is rounded down. With a height of 0.5 the free height is -0.1 and the
  // answer is 0 rails, which still counts as an answer. A zero height or zero rail height gives no
  // answer.
  const Case cases[] = {
    { "the defaults fit eight", 1.3, 0.3, 0.3, 0.08, 4, true, 8, 4 },
    { "too many are cut", 1.3, 0.3, 0.3, 0.08, 20, true, 8, 8 },
    { "offsets leave no room", 0.5, 0.3, 0.3, 0.08, 4, true, 0, 0 },
    { "no height", 0.0, 0.3, 0.3, 0.08, 4, false, 0, 4 },
    { "no rail height", 1.3, 0.3, 0.3, 0.0, 4, false, 0, 4 },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 10, 0, 0 } });
    // The record as a reader would find it: no clamping on the way in.
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    fence->dwgOutFields(f);
    SFenceParameters p;
    fence->getParams(p);
    p.ColumnHeight = c.height;
    p.RailLowerOffset = c.lower;
    p.RailUpperOffset = c.upper;
    p.RailHeight = c.rail;
    p.RailNumbers = c.rails;
    OdSmartPtr<OdDbTaggedFiler> g = filer(OdDb::kCopyFiler);
    baseSpline()->kvnDbXSpline::dwgOutFields(g);
    g->wrInt32(kvnDbFence::kVersion);
    writeOwnFields(g, kvnDbFence::kVersion, 15, 15, 0, 0, true, p);
    g->rewind();
    ASSERT_EQ(fence->dwgInFields(g), eOk);
    // 99 is not a result of any case, so a call that answers true without writing the count is
    // noticed.
    unsigned int most = 99;
    EXPECT_EQ(kvnDbFence::maxRailsCount(fence, most), c.answers);
    if (c.answers)
    {
      EXPECT_EQ(most, c.most);
    }
    // The fix only lowers: 20 becomes 8, while 4 stays 4 where 8 would fit. Without an answer from
    // the rule, the count is left as it was.
    EXPECT_EQ(kvnDbFence::fixRailsCount(fence, false), c.answers);
    fence->getParams(p);
    EXPECT_EQ(p.RailNumbers, c.after);
  }
  unsigned int most = 0;
  EXPECT_FALSE(kvnDbFence::maxRailsCount(nullptr, most));
  EXPECT_FALSE(kvnDbFence::fixRailsCount(kvnDbFencePtr(), true));
}

TEST_F(FenceTest, FilingKeepsEverythingThroughCopyUndoAndFile)
{
  stampDrawing();
  kvnDbFencePtr fence = furnishedFence();
  // These four filers carry the same element on, so its GUID has to survive each of them. The deep
  // clone after the loop is the one that makes a new element.
  for (OdDb::FilerType type : { OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kFileFiler, OdDb::kWblockCloneFiler })
  {
    SCOPED_TRACE(int(type));
    kvnDbFencePtr back;
    ASSERT_EQ(kvnFiledBack(fence, filer(type), back), eOk);
    SFenceParameters a, b;
    fence->getParams(a);
    back->getParams(b);
    EXPECT_TRUE(a.isEqual(b));
    OdArray<SFenceGate> gates;
    back->getGates(gates);
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0].GateType, SFenceGate::kRight);
    EXPECT_DOUBLE_EQ(gates[0].station, 4.0);
    EXPECT_EQ(back->ifcData()->guid, fence->ifcData()->guid) << "file, undo and other drawings keep the GUID";
    // The source was filled with rebuild off and not built, so it is the reading that makes the
    // copy ready.
    EXPECT_TRUE(back->isReady());
    EXPECT_TRUE(back->isHookAttached());
    EXPECT_EQ(back->numControlPoints(), fence->numControlPoints());
  }
  // A copy inside the drawing is a new element.
  kvnDbFencePtr copy;
  ASSERT_EQ(kvnFiledBack(fence, filer(OdDb::kDeepCloneFiler), copy), eOk);
  // The GUID has to differ and still be well formed; an emptied one would pass the first check
  // alone.
  EXPECT_NE(copy->ifcData()->guid, fence->ifcData()->guid);
  EXPECT_TRUE(isWellFormedGuid(copy->ifcData()->guid));
}

TEST_F(FenceTest, OlderVersionsTheFrozenLayoutAndOtherTableSizesReadWhole)
{
  SFenceParameters p;
  p.setDefaults(m_pDb);
  p.ColumnSpacing = 3.25;
  struct Case
  {
    const char* name;
    bool frozen;
    int version, rows, boardRows;
    bool ownGuid;
  };
  const Case cases[] = {
    { "version 6", false, 6, 15, 15, false },
    { "version 5: samples, no IFC record", false, 5, 15, 15, true },
    { "version 4: neither", false, 4, 15, 15, true },
    { "version 2: no units, no bill", false, 2, 15, 15, true },
    { "seventeen rows: the first fifteen kept", false, 6, 17, 16, false },
    { "three rows", false, 6, 3, 2, false },
    { "frozen layout", true, 4, 15, 15, true },
  };
  // The samples are made again from the spine on a flat terrain at 1.5.
  TTerrainAccess::setElevationFunction([](OdDbDatabase*, double, double, double& z) {
    // A constant height makes the new samples predictable: the end of the spine at (5, 0) becomes
    // (5, 0, 1.5).
    z = 1.5;
    return true;
  });
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new database for each case keeps the stamp of the current layout from reaching the frozen
    // case, which must be read from an unstamped drawing.
    OdDbDatabasePtr db = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    OdUInt64 end = 0;
    OdSmartPtr<OdDbTaggedFiler> f = filedRecord(db, c.frozen, c.version, c.rows, c.boardRows, 2, 3, p, &end);
    kvnDbFencePtr fence = kvnDbFence::createObject();
    addToModelSpace(fence);
    // The GUID from creation is remembered, because versions below 6 and the frozen layout carry
    // no IFC data and must leave it in place, while a version 6 record replaces it.
    const OdAnsiString made = fence->ifcData()->guid;
    ASSERT_EQ(fence->dwgInFields(f), eOk);
    // With seventeen rows the reader keeps fifteen but must still consume the other two, or the
    // fields behind the table would be read from the wrong place.
    EXPECT_EQ(f->tell(), end) << "read to its end";
    SFenceParameters back;
    fence->getParams(back);
    EXPECT_DOUBLE_EQ(back.ColumnSpacing, 3.25);
    EXPECT_EQ(fence->columns().size(), 3u);
    EXPECT_DOUBLE_EQ(fence->columns()[2].station, 4.0);
    OdArray<SFenceGate> gates;
    fence->getGates(gates);
    EXPECT_EQ(gates.size(), 2u);
    // The record itself holds (1, 2, 3) and (4, 5, 6) from version 5 on, so finding the spine's
    // end at the terrain height proves that the filed samples were not kept.
    ASSERT_EQ(fence->spineSamples().size(), 2u);
    EXPECT_EQ(fence->spineSamples()[1], OdGePoint3d(5, 0, 1.5));
    EXPECT_EQ(fence->ifcData()->guid == made, c.ownGuid);
    EXPECT_EQ(fence->numControlPoints(), 4);
    // Three rows give 100 + 4 * 2 + 3 = 111 as the last cell kept, and row 3 answers -1. Seventeen
    // rows are cut to fifteen, whose last cell is 159. The boards follow the same rule: sixteen
    // end at 514, two at 501.
    const int kept = std::min(c.rows, 15);
    EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kColumnBodies, 0), 100);
    EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kPyramidCaps, kept - 1), 100 + 4 * (kept - 1) + 3);
    if (kept < 15)
    {
      EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kColumnBodies, kept), -1);
    }
    EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kBoards, std::min(c.boardRows, 15) - 1), 500 + std::min(c.boardRows, 15) - 1);
  }
  TTerrainAccess::setElevationFunction(nullptr);
}

TEST_F(FenceTest, DamagedRecordsAreRefusedAndNothingHalfReadIsKept)
{
  stampDrawing();
  SFenceParameters p;
  p.setDefaults(m_pDb);
  // The fence under test has a spacing of 2.5. With 7 in the damaged record, a parameter taken
  // over before the refusal shows up in the comparison.
  p.ColumnSpacing = 7.0;
  struct Case
  {
    const char* name;
    std::function<void(OdDbDwgFiler*)> write;
  };
  const Case cases[] = {
    { "a newer version",
      [&](OdDbDwgFiler* f) {
        // The body behind the number is a valid version 6 record, so the refusal can only come
        // from the version.
        f->wrInt32(kvnDbFence::kVersion + 1);
        writeOwnFields(f, 6, 15, 15, 0, 0, true, p);
      } },
    { "a negative gate count",
      [&](OdDbDwgFiler* f) {
        f->wrInt32(6);
        writeOwnFields(f, 6, 15, 15, -1, 0, true, p);
      } },
    { "more columns than the record holds",
      [&](OdDbDwgFiler* f) {
        // What is written here is well formed; the loop below recognises the case by its name and
        // puts a patched record in its place.
        f->wrInt32(6);
        writeOwnFields(f, 6, 15, 15, 0, 0, true, p);
      } },
    { "a negative row count",
      [&](OdDbDwgFiler* f) {
        f->wrInt32(6);
        writeOwnFields(f, 6, -2, 15, 0, 0, true, p);
      } },
    { "truncated inside the parameters",
      [&](OdDbDwgFiler* f) {
        // The record stops after two values of its own fields, so the reader runs out of data
        // while it is still taking in the parameters.
        f->wrInt32(6);
        f->wrInt16(0);
        f->wrDouble(1.0);
      } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbFencePtr fence = furnishedFence();
    SFenceParameters before;
    fence->getParams(before);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    baseSpline()->kvnDbXSpline::dwgOutFields(f);
    c.write(f);
    if (std::string(c.name) == "more columns than the record holds")
    {
      // Patch the column count (after the gate count of 0) to a huge one.
      OdSmartPtr<OdDbTaggedFiler> g = filer(OdDb::kCopyFiler);
      baseSpline()->kvnDbXSpline::dwgOutFields(g);
      g->wrInt32(6);
      g->wrInt16(3);
      p.dwgOutFields(g, 6);
      g->wrBool(false);
      for (int cache = 0; cache < 3; ++cache)
        CEntityMeshManager().dwgOutFields(g);
      // Three zeros in a row: no mesh group rows, no board rows and no gates, which brings the
      // column count to the next place.
      g->wrInt32(0);
      g->wrInt32(0);
      g->wrInt32(0);
      // Announces 268435456 columns with nothing behind the number. The reader has to refuse it,
      // and one that made room for them first would ask for an enormous amount of memory.
      g->wrInt32(1 << 28);
      f = g;
    }
    f->rewind();
    EXPECT_NE(kvnDwgInResult(*fence, f.get()), eOk);
    SFenceParameters after;
    fence->getParams(after);
    EXPECT_TRUE(after.isEqual(before)) << "the fence keeps its record";
    // The single gate of the furnished fence must still be there, although the damaged records
    // hold none or a negative number.
    OdArray<SFenceGate> gates;
    fence->getGates(gates);
    EXPECT_EQ(gates.size(), 1u);
  }
}

TEST_F(FenceTest, ErasingDetachesTheHookAndUnerasingPutsItBack)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 10, 0, 0 } });
  ASSERT_TRUE(fence->isHookAttached());
  ASSERT_EQ(fence->erase(true), eOk);
  EXPECT_FALSE(fence->isHookAttached()) << "with or without the BIM module";
  ASSERT_EQ(fence->erase(false), eOk);
  EXPECT_TRUE(fence->isHookAttached());
}

TEST_F(FenceTest, PathUpdateFollowsTheSplinesIdAndColour)
{
  kvnDbFencePtr fence = kvnDbFence::createObject();
  CModifySplineInterface::PathData path;
  OdGePoint3dArray two = pts({ { 0, 0, 0 }, { 1, 0, 0 } });
  // Two points are put in beforehand, so that an update which empties the path can be told from
  // one that does nothing.
  path.setPoints(two);
  path.update(m_pDb, fence, false, false);
  EXPECT_TRUE(path.points().isEmpty()) << "a spline outside a drawing empties the path";
  EXPECT_EQ(path.color(), OdCmEntityColor(0, 0, 0)) << "and keeps the colour";
  EXPECT_EQ(path.database(), m_pDb);

  addToModelSpace(fence);
  fence->setColorIndex(1);
  // The replacement terrain returns a path from (0, 0, 1) to (3, 4, 1), whose length is 5.
  CModifySplineInterface::setTerrainPathFunction([](OdDbDatabase*, OdDbObject*, OdGePoint3dArray& points) {
    points.append(OdGePoint3d(0, 0, 1));
    points.append(OdGePoint3d(3, 4, 1));
    return true;
  });
  path.update(m_pDb, fence, false, true);
  EXPECT_EQ(path.color(), OdCmEntityColor(255, 255, 0)) << "highlighted";
  EXPECT_DOUBLE_EQ(path.length(), 5.0);
  path.update(m_pDb, fence, false, false);
  EXPECT_EQ(path.color(), fence->entityColor()) << "the spline's own colour again";
  // Besides setting up the last check, this takes the global function away again for the tests
  // that follow.
  CModifySplineInterface::setTerrainPathFunction(nullptr);
  path.update(m_pDb, fence, false, false);
  EXPECT_TRUE(path.points().isEmpty()) << "without terrain the path is empty";
}

namespace {

// The terrain function is passed as a plain function and cannot capture anything, so the test
// steers it through these globals.
kvnDbFence* g_buildingFence = nullptr;
int g_nestedRequests = 0;
bool g_throw = false;

bool nestingTerrain(OdDbDatabase*, double, double, double& z)
{
  if (g_throw)
    throw OdError(eInvalidInput);
  z = 0.0;
  if (g_buildingFence && g_nestedRequests > 0)
  {
    // Counted down before the request is made: lookups that follow from it find one request fewer
    // left, so the nesting comes to an end.
    --g_nestedRequests;
    EXPECT_TRUE(g_buildingFence->isBuilding());
    g_buildingFence->invalidateFence();
  }
  return true;
}

} // namespace

TEST_F(FenceTest, ARequestDuringABuildRunsOnceAfterItAndAFailureKeepsThePreviousFence)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 9, 0, 0 } });
  SFenceParameters p;
  fence->getParams(p);
  p.RailNumbers = 2;
  fence->setParams(p, true);
  const int built = fence->buildCount();
  const size_t columns = fence->columns().size();
  const int rails = fence->railMeshes().getMeshCount();
  // The comparisons of the rail count below would prove nothing if the fence had no rails to lose.
  ASSERT_GT(rails, 0);

  TTerrainAccess::setElevationFunction(nestingTerrain);
  g_buildingFence = fence.get();
  g_nestedRequests = 2;
  fence->invalidateFence();
  EXPECT_EQ(g_nestedRequests, 0);
  // The outer pass counts as one. Both requests arrive while it runs and are merged into one more,
  // which makes 2 and not 3.
  EXPECT_EQ(fence->buildCount(), built + 2) << "the two requests inside the build ran as one more pass";
  EXPECT_FALSE(fence->isBuilding());
  EXPECT_EQ(fence->columns().size(), columns);
  EXPECT_EQ(fence->railMeshes().getMeshCount(), rails) << "the caches were not cleared under the running build";

  g_throw = true;
  // The spacing is changed because an equal record would not build at all, and the failure has to
  // happen inside a build.
  p.ColumnSpacing = 1.0;
  fence->setParams(p, true);
  g_throw = false;
  EXPECT_FALSE(fence->isBuilding());
  EXPECT_EQ(fence->columns().size(), columns) << "the previous layout is kept";
  EXPECT_EQ(fence->railMeshes().getMeshCount(), rails);
  // The fence is a local, so the global pointer to it is cleared before it goes.
  g_buildingFence = nullptr;
  TTerrainAccess::setElevationFunction(nullptr);
}

TEST_F(FenceTest, RecordsOfEveryVersionRebuildTheRoundRailsTheyGaveBefore)
{
  // Rails of a fence built from the record as each member was meshed on its
  // own: meshes, triangles and area.
  SFenceParameters p;
  p.setDefaults(m_pDb);
  // Spacing, rail count and section are set explicitly, so the expected figures do not move with
  // the defaults for them.
  p.ColumnSpacing = 1.0;
  p.RailNumbers = 3;
  p.RailSectionType = SFenceParameters::kCircular;
  p.BoardType = SFenceParameters::kNoBoards;
  // The spline is 5 long, so a spacing of 1 gives 5 bays, and 3 rails in each make 15 meshes. 1500
  // triangles are 100 for each mesh.
  const double landed[3] = { 15, 1500, 2.40879845815 };
  struct Case
  {
    const char* name;
    bool frozen;
    int version;
  };
  const Case cases[] = { { "version 6", false, 6 }, { "version 5", false, 5 }, { "version 4", false, 4 },
                         { "version 2", false, 2 }, { "frozen layout", true, 4 } };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    // The drawing that the record is filed from is set to metres, as the lengths and the area
    // below are meant in them.
    db->setINSUNITS(OdDb::kUnitsMeters);
    OdSmartPtr<OdDbTaggedFiler> f = filedRecord(db, c.frozen, c.version, 15, 15, 0, 0, p);
    kvnDbFencePtr fence = kvnDbFence::createObject();
    addToModelSpace(fence);
    ASSERT_EQ(fence->dwgInFields(f), eOk);
    // The record carries empty mesh caches and no columns, so the rails exist only after this
    // build lays the fence out from its parameters.
    fence->invalidateFence();
    const CEntityMeshManager& rails = fence->railMeshes();
    kvnMeshShellFigures figures;
    ASSERT_TRUE(figures.add(rails));
    EXPECT_EQ(rails.getMeshCount(), int(landed[0]));
    EXPECT_EQ(double(figures.triangles), landed[1]);
    // The tolerance is relative, about 2.4e-10 for this area. It allows for rounding but not for a
    // change in the shape of the rails.
    EXPECT_NEAR(figures.area, landed[2], 1e-10 * landed[2]);
  }
}
