// The swimming pool entity: its defaults and setters, its filing through
// every filer and in older and frozen layouts, damaged records refused with
// nothing half read, and its decks and stairs.
#include "kvnSwimPoolTestFixture.h"

#include "CBillOfMaterials.h"
#include "kvnDbVersion.h"
#include "kvnNurbsData.h"
#include "kvnOCMaterialManager.h"

#include "OdDAI.h"

#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnWblockCopies.h"

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>

#include <cmath>

#include <functional>

namespace {

// Filing is tested from two sides: furnishedPool() gives a pool whose own writer makes the record,
// while writeOwnFields() puts the fields down by hand at a chosen version, with any counts and
// lengths a test asks for. The hand-made fields go behind a shape record and are read back by
// dwgInFields(). Their order and widths have to match the reader exactly, because tests compare
// the filer's position with the end of the record. readInto() turns a thrown error into a result
// code, so that a refusal looks the same however the reader reports it.
class SwimPoolTest : public SwimPoolFixture
{
protected:
  // A pool with edges, depths, a hopper, an inner solid, a deck and a stair.
  kvnDbSwimPoolPtr furnishedPool()
  {
    kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 10, 5));
    SSwimPoolParameters p = pool->getParameters();
    // These values differ from the defaults (Depth 2.0, a standard coping), so a field lost in
    // filing shows up as a difference instead of passing by chance.
    p.Depth = 1.75;
    p.WaterMeshTiled = 0.5;
    p.CopingType = SWIMPOOL_BORDER_BULLNOSE;
    pool->setParameters(p);
    SSwimPoolEdge glass;
    glass.EdgeType = SWIMPOOL_EDGE_GLASS;
    glass.StartParam = 0.5;
    glass.EndParam = 1.5;
    glass.egGlassHeight = 1.25;
    SSwimPoolEdge object;
    object.EdgeType = SWIMPOOL_EDGE_OBJECT;
    object.opBlockName = OD_T("Lounger");
    object.opSpacing = 2.5;
    // The model space id serves as a non-null id. The filing test expects the id to come back
    // null, which proves nothing unless it was set here.
    object.opBlockId = m_pDb->getModelSpaceId();
    OdArray<SSwimPoolEdge> edges;
    edges.append(glass);
    edges.append(object);
    pool->setEdges(edges, false, false);
    OdGeDoubleArray depths;
    // One depth for each of the rectangle's four corners, each value different, so that a changed
    // order would show as well as a changed value.
    for (double d : { 1.0, 1.5, 2.0, 2.5 })
      depths.append(d);
    pool->setDepths(depths, false);
    // The three points lie inside the 10 x 5 outline. The hopper has to be a kvnDbXSpline because
    // setHopper() refuses a curve it cannot edit, such as the rectangle in the setter test.
    kvnDbXSplinePtr hopper = kvnDbXSpline::fromPassingPoints(pts({ { 2, 1, 0 }, { 4, 1, 0 }, { 3, 3, 0 } }),
                                                             kvnOdDbSplineStaticEx::Sharp);
    // EXPECT and not ASSERT: a gtest ASSERT returns without a value and does not compile in a
    // function that returns a pool.
    EXPECT_TRUE(pool->setHopper(OdDbCurvePtr(hopper), 2.2));
    kvnDbPatioPtr deck = kvnDbPatio::createObject();
    // The deck goes into the drawing first, as addDeck() refuses one without a place in it.
    addToModelSpace(deck);
    EXPECT_TRUE(pool->addDeck(deck));
    kvnDbPatioPtr stair = kvnDbPatio::createObject();
    pool->addCutEntity(addToModelSpace(stair));
    return pool;
  }

  static OdResult readInto(kvnDbSwimPool* pool, OdDbDwgFiler* f)
  {
    // A record can fail in two ways: dwgInFields() returns a code, or something below it throws
    // OdError. Both end as an OdResult, so a caller compares one value. Other exception types
    // still pass through.
    try
    {
      return pool->dwgInFields(f);
    }
    catch (const OdError& e)
    {
      return e.code();
    }
  }

  // An outline cache as the shape's entity record files it.
  static void writeEmptySpline(OdDbDwgFiler* f)
  {
    // The class name stands before the spline's fields, the same form writeOwnFields() uses when
    // it is given an outline. The reader meets a name in this place in either case.
    f->wrString(OD_T("OdDbSpline"));
    OdDbSpline::createObject()->dwgOutFields(f);
  }

  // The pool's own fields at an older version, as the layout describes them.
  static void writeOwnFields(OdDbDwgFiler* f, int version, const SSwimPoolParameters& p, OdInt16 depthCount,
                             OdInt16 edgeCount, OdInt64 solidLength, bool ifc, const OdDbSpline* outline = nullptr)
  {
    // Without an outline an empty spline is filed, not left out, so the fields behind it keep
    // their places.
    if (outline)
    {
      f->wrString(OD_T("OdDbSpline"));
      outline->dwgOutFields(f);
    }
    else
      writeEmptySpline(f);
    for (double v : { p.Elevation, p.AboveGround, p.HorizontalOffset, p.Depth, p.WaterLevel })
      f->wrDouble(v);
    // The tile size is in the record from version 7 on. A version 6 record goes straight from the
    // water level to the next flag, and the pool read from it has a tile size of 0.
    if (version >= 7)
      f->wrDouble(p.WaterMeshTiled);
    f->wrBool(false);
    f->wrDouble(0.0);
    for (double v : { p.WallThickness, p.WallFootingSize, p.WallFootingThickness, p.BottomThickness })
      f->wrDouble(v);
    f->wrInt16(OdInt16(p.CopingType));
    f->wrDouble(p.CopingWidth);
    f->wrDouble(p.CopingThickness);
    f->wrInt16(OdInt16(p.BuildMode));
    // The count is written as given, but at most three depths follow it. A count of 3 gives 1.0,
    // 2.0 and 3.0; a count of -1 is written as -1 with no values, as the loop does not run.
    f->wrInt16(depthCount);
    for (int i = 0; i < std::min<int>(depthCount, 3); ++i)
      f->wrDouble(1.0 + i);
    f->wrInt16(0);
    // As with the depths, the count may promise more than follows: 30000 is written with a single
    // edge behind it.
    f->wrInt16(edgeCount);
    for (int e = 0; e < std::min<int>(edgeCount, 1); ++e)
    {
      f->wrInt8(SWIMPOOL_EDGE_TERRAIN);
      // The first of the eighteen numbers differs from the rest, so the test can tell that
      // StartParam (0.25) was read from the right place.
      for (int i = 0; i < 18; ++i)
        f->wrDouble(i == 0 ? 0.25 : 1.0);
      // The 2 comes back as the edge's epClosureType.
      f->wrInt8(2);
      f->wrInt8(1);
      for (int i = 0; i < 14; ++i)
        f->wrDouble(0.5);
      // Version 1 has no object fields. An edge read from it keeps its defaults, an empty block
      // name and a spacing of 3.0, where later versions give "Bench" and 4.0.
      if (version > 1)
      {
        f->wrString(OD_T("Bench"));
        for (int i = 0; i < 6; ++i)
          f->wrDouble(4.0);
        f->wrInt32(0);
      }
    }
    CEntityMeshManager().dwgOutFields(f);
    f->wrBool(false);
    f->wrInt32(0);
    f->wrBool(false);
    // From here each block is present from one version on: the unit transform from 3, the bill of
    // materials from 4, the solid from 5 and the last number from 6. A block written for the wrong
    // version would shift what follows.
    if (version > 2)
      kvnFieldEntityUnitTransform().dwgOutFields(f);
    if (version > 3)
      CBillOfMaterials().dwgOutFields(f);
    if (version > 4)
    {
      // The length goes first and the bytes follow for lengths 1 to 63. A length of 20 writes 20
      // bytes that are no solid, 0 writes none, and a huge length such as 1 << 40 stands alone,
      // claiming far more than the record holds.
      f->wrInt64(solidLength);
      if (solidLength > 0 && solidLength < 64)
      {
        const std::string text(size_t(solidLength), 'x');
        f->wrBytes(text.data(), OdUInt32(text.size()));
      }
    }
    if (version > 5)
      f->wrInt32(0);
    // The caller decides about the IFC record, not the version: the frozen case files version 8
    // without one.
    if (ifc)
      kvnDbSwimPoolIfcData().dwgOutFields(f);
  }
};

} // namespace

TEST_F(SwimPoolTest, NewPoolCarriesItsDefaultsAndAnIdentity)
{
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  const SSwimPoolParameters p = pool->getParameters();
  EXPECT_DOUBLE_EQ(p.Depth, 2.0);
  EXPECT_DOUBLE_EQ(p.WallThickness, 0.3);
  EXPECT_DOUBLE_EQ(p.WaterLevel, 0.1);
  EXPECT_DOUBLE_EQ(p.CopingWidth, 0.35);
  EXPECT_EQ(p.BuildMode, SWIMPOOL_BUILD_FINAL);
  EXPECT_EQ(p.CopingType, SWIMPOOL_BORDER_STANDARD);
  // A pool that was never built asks for a rebuild and has build version 0.
  EXPECT_TRUE(pool->needsRebuild());
  EXPECT_EQ(pool->buildVersion(), 0u);
  OdDAI::CompressedGUID guid;
  guid = pool->ifcData()->guid;
  EXPECT_TRUE(guid.isValid());
  EXPECT_EQ(pool->ifcData()->name, OdString(OD_T("Swimming Pool")));
  EXPECT_EQ(pool->ifcData()->objectType, OdString(OD_T("CustomSwimmingPool")));
  EXPECT_EQ(pool->ifcData()->tag, OdString(OD_T("KVNCUSTOMSWIMMINGPOOL")));
  EXPECT_EQ(pool->getBOMForRead().getPrefix(), OdString(OD_T("SwimPool")));
  EXPECT_EQ(kvnDbSwimPool::getIniSectionName(), QStringLiteral("kvnDbSwimPool"));
  EXPECT_TRUE(kvnDbSwimPool::desc()->isDerivedFrom(kvnDbPolyShape::desc()));
  SSwimPoolEdge edge;
  // The edge is given a name and a placed object first, so that setDefaults() has something to
  // clear.
  edge.opBlockName = OD_T("x");
  edge.placedObjects.append(OdDbObjectId());
  edge.setDefaults();
  EXPECT_TRUE(edge.opBlockName.isEmpty());
  EXPECT_TRUE(edge.placedObjects.isEmpty());
  EXPECT_DOUBLE_EQ(edge.eiSlopeAngle, M_PI / 6);
  EXPECT_EQ(edge.epClosureType, SWIMPOOL_CLOSURE_SQUARE);
}

TEST_F(SwimPoolTest, TheHopperDepthMarksTheRebuildAndBuildsNothingYet)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 6, 4));
  // The build clears the rebuild mark. Without it the mark of a new pool would still be set and
  // the later check would prove nothing about setHopperDepth().
  pool->build(true);
  ASSERT_FALSE(pool->needsRebuild());
  const OdUInt32 built = pool->buildVersion();
  pool->setHopperDepth(1.5);
  EXPECT_DOUBLE_EQ(pool->hopperDepth(), 1.5);
  EXPECT_TRUE(pool->needsRebuild());
  EXPECT_EQ(pool->buildVersion(), built) << "marked, not built";
}

TEST_F(SwimPoolTest, SettersMarkTheRebuildAndEqualRecordsChangeNothing)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 6, 4));
  pool->build(true);
  ASSERT_FALSE(pool->needsRebuild());
  SSwimPoolParameters p = pool->getParameters();
  // A change of 1e-11 is below the tolerance of 1e-10 and must not mark the pool, while the 0.1
  // added afterwards must.
  p.WallThickness += 1e-11;
  pool->setParameters(p);
  EXPECT_FALSE(pool->needsRebuild()) << "within 1e-10 is the same record";
  p.WallThickness += 0.1;
  pool->setParameters(p);
  EXPECT_TRUE(pool->needsRebuild());
  EXPECT_DOUBLE_EQ(pool->getParameters().WallThickness, p.WallThickness);

  // Depths: an empty array sets every existing entry to Depth.
  kvnDbSwimPoolPtr bare = kvnDbSwimPool::createObject();
  // The pool has no depths yet, so there are no entries to set and the array stays empty.
  // setAllDepths() below behaves the same way: it overwrites entries and adds none.
  bare->setDepths(OdGeDoubleArray(), false);
  OdGeDoubleArray depths;
  bare->getDepths(depths);
  EXPECT_TRUE(depths.isEmpty());
  bare->setAllDepths(3.0, false);
  bare->getDepths(depths);
  EXPECT_TRUE(depths.isEmpty());
  OdGeDoubleArray three;
  for (double d : { 1.0, 2.0, 3.0 })
    three.append(d);
  bare->setDepths(three, false);
  // With three entries present, the empty array keeps the count at 3 and turns 1, 2, 3 into the
  // pool's Depth.
  bare->setDepths(OdGeDoubleArray(), false);
  bare->getDepths(depths);
  ASSERT_EQ(depths.size(), 3u);
  EXPECT_DOUBLE_EQ(depths[2], bare->getParameters().Depth);
  bare->setAllDepths(1.25, false);
  bare->getDepths(depths);
  EXPECT_DOUBLE_EQ(depths[0], 1.25);

  // The hopper: only editable splines; removal keeps the flag and the depth.
  EXPECT_FALSE(pool->setHopper(OdDbCurvePtr(rectangle(1, 1, 1, 1)), 2.0));
  EXPECT_FALSE(pool->hasHopper());
  EXPECT_FALSE(pool->hopperFlag());
  kvnDbXSplinePtr hopper = kvnDbXSpline::fromPassingPoints(pts({ { 1, 1, 0 }, { 3, 1, 0 }, { 2, 3, 0 }, { 1, 2, 0 } }),
                                                           kvnOdDbSplineStaticEx::Sharp);
  ASSERT_TRUE(pool->setHopper(OdDbCurvePtr(hopper), 2.4));
  OdGeDoubleArray hopperDepths;
  pool->getHopperDepths(hopperDepths);
  // setHopper() fills the per-point depths itself: one fewer than the basic editable points, the
  // first holding the depth passed in.
  EXPECT_EQ(int(hopperDepths.size()), hopper->getNumBasicEditablePoints() - 1);
  EXPECT_DOUBLE_EQ(hopperDepths[0], 2.4);
  EXPECT_TRUE(pool->hasHopper());
  // hasHopper() goes by the outline and turns false here, while hopperFlag() stays true. The two
  // answers must not be used for one another.
  pool->removeHopper(false);
  EXPECT_TRUE(pool->hopperFlag());
  EXPECT_FALSE(pool->hasHopper()) << "no outline held any more";
  EXPECT_DOUBLE_EQ(pool->hopperDepth(), 2.4);
  EXPECT_TRUE(pool->hopperOutline().isNull());
  pool->getHopperDepths(hopperDepths);
  EXPECT_TRUE(hopperDepths.isEmpty());
}

TEST_F(SwimPoolTest, UnitConversionTakesEveryLengthOnce)
{
  kvnFieldEntityUnitTransform units;
  // The drawing counts in metres, so converting from centimetres multiplies a length by 0.01: 100
  // becomes 1.0 and the default wall of 0.3 becomes 0.003.
  units.initConvertFrom(m_pDb, OdDb::kUnitsCentimeters);
  SSwimPoolParameters p;
  p.Elevation = 100;
  p.WaterMeshTiled = 50;
  p.convertUnits(units);
  EXPECT_DOUBLE_EQ(p.Elevation, 1.0);
  EXPECT_DOUBLE_EQ(p.WallThickness, 0.003);
  EXPECT_DOUBLE_EQ(p.WaterLevel, 0.001);
  EXPECT_DOUBLE_EQ(p.WaterMeshTiled, 0.5);
  EXPECT_EQ(p.CopingType, SWIMPOOL_BORDER_STANDARD);
  SSwimPoolEdge e;
  e.convertUnits(units);
  EXPECT_DOUBLE_EQ(e.EndParam, 0.01);
  EXPECT_DOUBLE_EQ(e.toOffsetP, 0.015);
  EXPECT_DOUBLE_EQ(e.opSpacing, 0.03);
  EXPECT_DOUBLE_EQ(e.eiSlopeAngle, M_PI / 6) << "angles stay";
  // A rotation of 1.0 would become 0.01 if it were scaled like a length.
  e.opHRotation = 1.0;
  e.convertUnits(units);
  EXPECT_DOUBLE_EQ(e.opHRotation, 1.0);
}

TEST_F(SwimPoolTest, FilingKeepsEverythingThroughEveryFiler)
{
  kvnDbSwimPoolPtr pool = furnishedPool();
  // The build makes the inner solid, the meshes and the bill of materials that the copies are
  // compared with below.
  pool->build(true);
  TopoDS_Shape solid;
  pool->getInnerSolid(solid);
  ASSERT_FALSE(solid.IsNull());
  for (OdDb::FilerType type : { OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kFileFiler, OdDb::kDeepCloneFiler })
  {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> f = filer(type);
    pool->dwgOutFields(f);
    // The end is noted before rewinding. A reader that stops short of it, or runs past it, would
    // put whatever is filed behind the pool out of step.
    const OdUInt64 end = f->tell();
    f->rewind();
    kvnDbSwimPoolPtr back = kvnDbSwimPool::createObject();
    addToModelSpace(back);
    ASSERT_EQ(back->dwgInFields(f), eOk);
    EXPECT_EQ(f->tell(), end);
    EXPECT_TRUE(back->getParameters() == pool->getParameters());
    OdArray<SSwimPoolEdge> a, b;
    pool->getEdges(a, false);
    back->getEdges(b, false);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_DOUBLE_EQ(b[0].egGlassHeight, 1.25);
    EXPECT_DOUBLE_EQ(b[0].StartParam, a[0].StartParam);
    EXPECT_EQ(b[1].opBlockName, OdString(OD_T("Lounger")));
    EXPECT_DOUBLE_EQ(b[1].opSpacing, 2.5);
    EXPECT_TRUE(b[1].opBlockId.isNull()) << "resolved again from the name";
    OdGeDoubleArray da, db;
    pool->getDepths(da);
    back->getDepths(db);
    EXPECT_EQ(da, db);
    EXPECT_TRUE(back->hasHopper());
    EXPECT_TRUE(back->hopperFlag());
    EXPECT_DOUBLE_EQ(back->hopperDepth(), 2.2);
    ASSERT_FALSE(back->hopperOutline().isNull());
    EXPECT_EQ(back->hopperOutline()->numControlPoints(), pool->hopperOutline()->numControlPoints());
    TopoDS_Shape backSolid, cut;
    back->getInnerSolid(backSolid);
    EXPECT_FALSE(backSolid.IsNull());
    back->getCuttingShape(cut);
    EXPECT_FALSE(cut.IsNull()) << "the current reader makes the cutting shape";
    EXPECT_EQ(back->meshes().getMeshCount(), pool->meshes().getMeshCount());
    EXPECT_EQ(back->getBOMForRead().rowCount(), 7);
    ASSERT_TRUE(back->materialManager());
    EXPECT_EQ(back->materialManager()->getCount(), 20);
    EXPECT_EQ(back->topLevel(), back->getParameters().topLevel());
    // The deep clone filer is the one that makes a second element in the drawing. It therefore
    // needs a GUID of its own and must not claim the first pool's decks, while the other three
    // filers carry the same pool and keep both.
    if (type == OdDb::kDeepCloneFiler)
    {
      // A copy is a new element; decks, stairs and edge objects stay with the original.
      EXPECT_NE(back->ifcData()->guid, pool->ifcData()->guid);
      EXPECT_TRUE(back->decks().isEmpty());
      EXPECT_TRUE(back->cutEntities().isEmpty());
    }
    else
    {
      EXPECT_EQ(back->ifcData()->guid, pool->ifcData()->guid);
      EXPECT_EQ(back->decks(), pool->decks());
      EXPECT_EQ(back->cutEntities(), pool->cutEntities());
    }
  }
}

TEST_F(SwimPoolTest, OlderVersionsAndTheFrozenLayoutRead)
{
  // Neither value is a default, so each must have come out of the record.
  SSwimPoolParameters p;
  p.Depth = 1.4;
  p.WaterMeshTiled = 0.7;
  struct Case
  {
    const char* name;
    bool frozen;
    int version;
    bool ifc, tiledRead, objectsRead;
  };
  const Case cases[] = {
    { "version 8", false, 8, true, true, true },
    { "version 6: no tiles, no IFC record", false, 6, false, false, true },
    { "version 1: edges without their objects", false, 1, false, false, false },
    { "frozen layout", true, 8, false, true, true },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case has a drawing of its own, because the stamp belongs to the drawing: the frozen
    // case leaves it unstamped, and a stamp from an earlier case must not reach it.
    OdDbDatabasePtr db = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    if (!c.frozen)
      stampKvnDbVersion(db);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
    kvnDbSwimPoolPtr source = kvnDbSwimPool::createObject();
    if (c.frozen)
    {
      // The version, then the shape's frozen record: its own fields, then an
      // early stamp with the entity's fields.
      f->wrInt32(c.version);
      f->wrInt64(kvnDbPolyShape::_Version);
      f->wrInt32(kvnDbPolyShape::kSourceACopy);
      f->wrInt32(kvnDbPolyShape::kContour);
      f->wrInt64(0);
      // The qualified call files just the curve's part of the entity and bypasses the shape's own
      // override, which would write the current layout.
      source->OdDbCurve::dwgOutFields(f);
    }
    else
    {
      // In the current layout the shape's record comes first and the version after it, the reverse
      // of the frozen order.
      source->kvnDbPolyShape::dwgOutFields(f);
      f->wrInt32(c.version);
    }
    // Three depths, one edge and a solid length of 0, so no bytes of a solid follow.
    writeOwnFields(f, c.version, p, 3, 1, 0, c.ifc);
    const OdUInt64 end = f->tell();
    f->rewind();
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    // A new pool already has a GUID. It is kept here to tell afterwards whether the record
    // replaced it.
    const OdAnsiString made = pool->ifcData()->guid;
    ASSERT_EQ(pool->dwgInFields(f), eOk);
    EXPECT_EQ(f->tell(), end) << "read to its end";
    EXPECT_DOUBLE_EQ(pool->getParameters().Depth, 1.4);
    EXPECT_DOUBLE_EQ(pool->getParameters().WaterMeshTiled, c.tiledRead ? 0.7 : 0.0);
    OdGeDoubleArray depths;
    pool->getDepths(depths);
    EXPECT_EQ(depths.size(), 3u);
    OdArray<SSwimPoolEdge> edges;
    pool->getEdges(edges, false);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].EdgeType, SWIMPOOL_EDGE_TERRAIN);
    EXPECT_DOUBLE_EQ(edges[0].StartParam, 0.25);
    EXPECT_EQ(edges[0].epClosureType, 2);
    EXPECT_EQ(edges[0].opBlockName, OdString(c.objectsRead ? OD_T("Bench") : OD_T("")));
    EXPECT_DOUBLE_EQ(edges[0].opSpacing, c.objectsRead ? 4.0 : 3.0);
    EXPECT_EQ(pool->ifcData()->guid == made, !c.ifc) << "a record without IFC data keeps the pool's own GUID";
    if (c.frozen)
    {
      // The outline in this record is an empty spline, so there is nothing a cutting shape could
      // be made from, even when asked for.
      TopoDS_Shape cut;
      pool->getCuttingShape(cut);
      EXPECT_TRUE(cut.IsNull());
    }
  }
}

TEST_F(SwimPoolTest, DamagedRecordsAreRefusedAndNothingHalfReadIsKept)
{
  SSwimPoolParameters p;
  // Depth 9.0 is in none of the pools, so a parameter taken over from a refused record would show
  // at once.
  p.Depth = 9.0;
  struct Case
  {
    const char* name;
    std::function<void(OdDbDwgFiler*)> write;
  };
  // Each case spoils one thing. The newer version, for example, puts 10 in front of a proper
  // version 8 body, so the refusal rests on the number alone.
  const Case cases[] = {
    { "a newer version", [&](OdDbDwgFiler* f) { f->wrInt32(10); writeOwnFields(f, 8, p, 0, 0, 0, true); } },
    { "a negative depth count", [&](OdDbDwgFiler* f) { f->wrInt32(8); writeOwnFields(f, 8, p, -1, 0, 0, true); } },
    { "more edges than the record holds",
      [&](OdDbDwgFiler* f) { f->wrInt32(8); writeOwnFields(f, 8, p, 0, 30000, 0, true); } },
    { "a solid longer than the record",
      [&](OdDbDwgFiler* f) { f->wrInt32(8); writeOwnFields(f, 8, p, 0, 0, OdInt64(1) << 40, true); } },
    { "truncated inside the parameters",
      [&](OdDbDwgFiler* f) {
        // The version, the outline and one of the five leading lengths are there, then the data
        // ends in the middle of the parameters.
        f->wrInt32(8);
        writeEmptySpline(f);
        f->wrDouble(1.0);
      } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The target is a pool already full of data, not a new one: a reader that stored fields as it
    // went would leave a mixture behind when it failed.
    kvnDbSwimPoolPtr pool = furnishedPool();
    const SSwimPoolParameters before = pool->getParameters();
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    // A sound shape record goes in front, so that the failure comes from the pool's own fields.
    pool->kvnDbPolyShape::dwgOutFields(f);
    c.write(f);
    f->rewind();
    // The test asks for a failure, not for a particular code, as the cases fail in different
    // places.
    EXPECT_NE(readInto(pool, f), eOk);
    EXPECT_TRUE(pool->getParameters() == before) << "the pool keeps its record";
    OdArray<SSwimPoolEdge> edges;
    pool->getEdges(edges, false);
    // The counts are those of furnishedPool(): two edges and one deck.
    EXPECT_EQ(edges.size(), 2u);
    EXPECT_EQ(pool->decks().size(), 1u);
  }
}

TEST_F(SwimPoolTest, AnInnerSolidThatDoesNotParseReadsAsNone)
{
  SSwimPoolParameters p;
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
  kvnDbSwimPool::createObject()->kvnDbPolyShape::dwgOutFields(f);
  f->wrInt32(8);
  // Twenty bytes are promised and twenty are there, so the record itself is whole. In contrast to
  // a length that runs past the end, unreadable contents cost the solid and not the pool.
  writeOwnFields(f, 8, p, 0, 0, 20, true);
  f->rewind();
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  ASSERT_EQ(pool->dwgInFields(f), eOk);
  TopoDS_Shape solid;
  pool->getInnerSolid(solid);
  EXPECT_TRUE(solid.IsNull());
}

TEST_F(SwimPoolTest, DecksAndStairsComeAndGo)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 6, 4));
  kvnDbPatioPtr loose = kvnDbPatio::createObject();
  EXPECT_FALSE(pool->addDeck(loose)) << "a deck must be in the drawing";
  kvnDbPatioPtr deck = kvnDbPatio::createObject();
  addToModelSpace(deck);
  EXPECT_TRUE(pool->addDeck(deck));
  EXPECT_FALSE(pool->addDeck(deck)) << "once";
  EXPECT_TRUE(pool->hasDecksOrCutEntities());
  EXPECT_TRUE(pool->removeDeck(deck));
  EXPECT_FALSE(pool->removeDeck(deck));
  EXPECT_FALSE(pool->hasDecksOrCutEntities());
  kvnDbPatioPtr stair = kvnDbPatio::createObject();
  const OdDbObjectId stairId = addToModelSpace(stair);
  pool->addCutEntity(stairId);
  // The deck is linked again so that clearDecksAndCutEntities() still has something to remove once
  // the erased stair is gone.
  pool->addDeck(deck);
  stair->erase(true);
  pool->invalidateCutEntities();
  EXPECT_TRUE(pool->cutEntities().isEmpty()) << "an erased stair is dropped";
  pool->clearDecksAndCutEntities();
  EXPECT_FALSE(pool->hasDecksOrCutEntities());
}

TEST_F(SwimPoolTest, ACopyIntoAnotherDrawingLeavesTheDecksAndStairsBehind)
{
  kvnDbSwimPoolPtr pool = furnishedPool();
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  kvnDbSwimPoolPtr copy = kvnWblockCopied(pool, other);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy->database(), other.get());
  // Unlike the deep clone, a copy into another drawing keeps the GUID.
  EXPECT_EQ(copy->ifcData()->guid, pool->ifcData()->guid);
  EXPECT_TRUE(copy->getParameters() == pool->getParameters());
  EXPECT_TRUE(copy->decks().isEmpty());
  EXPECT_TRUE(copy->cutEntities().isEmpty());
  EXPECT_EQ(copy->meshes().database(), other.get());

  // Copied along with its deck and stair, the copy links to their copies.
  OdDbDatabasePtr third = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDbObjectIdArray ids;
  ids.append(pool->objectId());
  ids.append(pool->decks()[0]);
  ids.append(pool->cutEntities()[0]);
  OdDbIdMappingPtr along = OdDbIdMapping::createObject();
  along->setDestDb(third);
  // The three objects are cloned in one call with one mapping. That is what lets the links in the
  // pool's copy be translated to the copies of the deck and the stair.
  m_pDb->wblockCloneObjects(ids, third->getModelSpaceId(), *along, OdDb::kDrcIgnore);
  OdDbIdPair poolPair(pool->objectId()), deckPair(pool->decks()[0]), stairPair(pool->cutEntities()[0]);
  // compute() looks up each source id and puts the copy's id into the pair's value, which is read
  // below.
  ASSERT_TRUE(along->compute(poolPair) && along->compute(deckPair) && along->compute(stairPair));
  kvnDbSwimPoolPtr withDeck = poolPair.value().safeOpenObject();
  ASSERT_EQ(withDeck->decks().size(), 1u);
  EXPECT_EQ(withDeck->decks()[0], deckPair.value());
  EXPECT_EQ(withDeck->decks()[0].database(), third.get());
  ASSERT_EQ(withDeck->cutEntities().size(), 1u);
  EXPECT_EQ(withDeck->cutEntities()[0], stairPair.value());
}

TEST_F(SwimPoolTest, UndoAndRedoOfSetHopperTakeTheHopperAwayAndBack)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 10, 5));
  const OdDbObjectId id = pool->objectId();
  // Letting go of the pointer closes the pool, so that its creation is finished before the undo
  // record starts and undo() takes back the hopper alone.
  pool = kvnDbSwimPoolPtr();
  m_pDb->startUndoRecord();
  {
    kvnDbSwimPoolPtr open = kvnDbSwimPool::cast(id.safeOpenObject(OdDb::kForWrite));
    kvnDbXSplinePtr hopper = kvnDbXSpline::fromPassingPoints(pts({ { 2, 1, 0 }, { 4, 1, 0 }, { 3, 3, 0 } }),
                                                             kvnOdDbSplineStaticEx::Sharp);
    // The pool is open for write in this block only. It has to be closed at the brace before
    // undo() touches it.
    ASSERT_TRUE(open->setHopper(OdDbCurvePtr(hopper), 2.2));
    ASSERT_FALSE(open->hopperOutline().isNull());
  }
  m_pDb->undo();
  {
    kvnDbSwimPoolPtr open = kvnDbSwimPool::cast(id.safeOpenObject());
    EXPECT_TRUE(open->hopperOutline().isNull()) << "the undone hopper is gone";
    EXPECT_FALSE(open->hasHopper());
  }
  ASSERT_TRUE(m_pDb->hasRedo());
  m_pDb->redo();
  {
    kvnDbSwimPoolPtr open = kvnDbSwimPool::cast(id.safeOpenObject());
    ASSERT_FALSE(open->hopperOutline().isNull()) << "the redone hopper is back";
    EXPECT_TRUE(open->hasHopper());
    EXPECT_DOUBLE_EQ(open->hopperDepth(), 2.2);
  }
}

TEST_F(SwimPoolTest, TheFrozenReaderLeavesTheCuttingShapeToBeMadeWhenAskedFor)
{
  kvnDbSwimPoolPtr source = poolOver(rectangle(0, 0, 10, 5));
  ASSERT_FALSE(source->outlineCache().isNull());
  // The drawing is left without a version stamp, as in the frozen case of the layout test.
  OdDbDatabasePtr frozenDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, frozenDb);
  f->wrInt32(8);
  f->wrInt64(kvnDbPolyShape::_Version);
  f->wrInt32(kvnDbPolyShape::kSourceACopy);
  f->wrInt32(kvnDbPolyShape::kContour);
  f->wrInt64(0);
  kvnDbSwimPool::createObject()->OdDbCurve::dwgOutFields(f);
  // The outline as a drawing of the old layout holds it: a plain spline of its own.
  OdDbSplinePtr outline = OdDbSpline::createObject();
  // The curve data is copied into a plain OdDbSpline, because writeOwnFields() files the class
  // name OdDbSpline in front of it.
  kvnNurbsData(source->outlineCache()).writeTo(outline.get());
  writeOwnFields(f, 8, source->getParameters(), 0, 0, 0, false, outline.get());
  f->rewind();
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  addToModelSpace(pool);
  ASSERT_EQ(pool->dwgInFields(f), eOk);
  ASSERT_FALSE(pool->outlineCache().isNull());
  TopoDS_Shape cut, expected;
  pool->getCuttingShape(cut);
  ASSERT_FALSE(cut.IsNull()) << "made from the outline when first asked for";
  source->getCuttingShape(expected);
  Bnd_Box a, b;
  // The two false flags keep the triangulation and the shape tolerance out of the box, which would
  // otherwise blur a comparison to 1e-6.
  BRepBndLib::AddOptimal(cut, a, false, false);
  BRepBndLib::AddOptimal(expected, b, false, false);
  EXPECT_LT(a.CornerMin().Distance(b.CornerMin()), 1e-6);
  EXPECT_LT(a.CornerMax().Distance(b.CornerMax()), 1e-6);
  // The outline starts at x = 0 and the walls are 0.3 thick, so the widened shape reaches about
  // -0.3. An outline that was not widened would stop at 0.
  EXPECT_LT(a.CornerMin().X(), -0.29) << "outside the walls";
}
