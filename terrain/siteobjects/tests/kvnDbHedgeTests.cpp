/*
 * Checks the hedge entity in the same way as its sibling site objects: defaults and limits, the
 * body lofted on the ground or on the spline, moves, parameter copies, older records and the
 * rebuild after a terrain build. Most geometric checks compare the box around the body's meshes
 * with numbers that follow from the points, width and height. A hedge added with false has no body
 * until BuildHedge is called, which the parameter cases use to stay independent of geometry.
 * Rebuild requests are watched through the queued and the immediate commands, and these lists are
 * emptied before the step under test.
 */
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnSiteObjectTestFixture.h"

#include <cmath>

#include "OdGeLine3d.h"

namespace {

// The box of all body meshes.
OdGeExtents3d bodyExtents(const kvnDbHedge& hedge) { return meshExtents(hedge); }

} // namespace

TEST_F(HedgeTest, ANewHedgeHasItsDefaultsAndTheCornerPercentIsHeldToItsRange)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbHedgePtr hedge = addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, false);
  const SHedgeParameters p = hedge->getParams();
  EXPECT_DOUBLE_EQ(p.width, 0.5);
  EXPECT_DOUBLE_EQ(p.height, 2.0);
  EXPECT_DOUBLE_EQ(p.cornerParam, 10.0);
  // The default corner width is 1.15 times the default width: 1.15 * 0.5 = 0.575.
  EXPECT_DOUBLE_EQ(p.cornerMaxWidth, 0.575);
  EXPECT_FALSE(p.closureRevol);
  EXPECT_EQ(p.cornerType, SHedgeParameters::kSharp);
  EXPECT_EQ(p.side, SHedgeParameters::kRight);
  EXPECT_DOUBLE_EQ(hedge->getTotalHedgeHeight(), 2.0);
  EXPECT_EQ(hedge->getClassVersion(), 4u);
  EXPECT_EQ(hedge->getDbObjectId(), hedge->objectId());
  // Added with false, the hedge has its parameters but no meshes.
  EXPECT_EQ(hedge->meshManager().getMeshCount(), 0);
  struct Case
  {
    double in, out;
  };
  for (const Case& c : {Case{-5.0, 0.0}, Case{150.0, 100.0}, Case{40.0, 40.0}, Case{-5e-11, 0.0},
                        Case{100.0 + 5e-11, 100.0}, Case{HUGE_VAL, 0.0}})
  {
    // Each pass starts again from the defaults and also sets a new width, to show that correcting
    // the percent does not drop the other values given in the same call.
    SHedgeParameters q = p;
    q.cornerParam = c.in;
    q.width = 0.7;
    hedge->setParams(q, false);
    // An infinite percent ends at 0 and not at 100, unlike 150, which is merely too large.
    EXPECT_DOUBLE_EQ(hedge->getParams().cornerParam, c.out) << c.in;
    EXPECT_DOUBLE_EQ(hedge->getParams().width, 0.7) << c.in;
  }
}

TEST_F(HedgeTest, ABuildOnTheTerrainLoftsTheBodyOnItAndWithoutOneOnTheSpline)
{
  OdDbDatabasePtr pDb = newDrawing();
  addBorder(pDb, square(20.0, 3.0), true);
  kvnDbHedgePtr hedge = addHedge(pDb, {OdGePoint3d(2, 2, 0), OdGePoint3d(10, 5, 0), OdGePoint3d(18, 2, 0)});
  ASSERT_GT(hedge->meshManager().getMeshCount(), 0);
  // The ground lies at 3 and the default height is 2, so the body has to reach from 3 to 5
  // although the points are given at z 0.
  const OdGeExtents3d box = bodyExtents(*hedge);
  EXPECT_NEAR(box.minPoint().z, 3.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().z, 5.0, 1e-6);
  ASSERT_EQ(hedge->getBOMForRead().rowCount(), 1);
  // The ends are 16 apart in a straight line from x 2 to x 18; the detour over (10, 5) makes the
  // hedge longer than that.
  EXPECT_GT(hedge->getBOMForRead().rowAt(0)->value, 16.0);
  EXPECT_FALSE(hedge->getBOMForRead().getId().isEmpty());

  // A second drawing without a border: the body now stands on the z of 1 given with the points.
  OdDbDatabasePtr bare = newDrawing();
  kvnDbHedgePtr own = addHedge(bare, {OdGePoint3d(0, 0, 1), OdGePoint3d(10, 0, 1)});
  ASSERT_GT(own->meshManager().getMeshCount(), 0);
  EXPECT_NEAR(bodyExtents(*own).minPoint().z, 1.0, 1e-6);
  ASSERT_EQ(own->getBOMForRead().rowCount(), 1);
  EXPECT_NEAR(own->getBOMForRead().rowAt(0)->value, 10.0, 1e-6);
}

// Walking west to east: "Right" puts the body north of the spline, "Left" south, "Center" on it.
TEST_F(HedgeTest, TheSideDecidesWhereTheBodyLies)
{
  OdDbDatabasePtr pDb = newDrawing();
  struct Case
  {
    // The expected limits follow from the default width of 0.5 and a spline along y 0: the full
    // width to one side, or 0.25 to each side for the centre.
    int side;
    double minY, maxY;
  };
  for (const Case& c : {Case{SHedgeParameters::kRight, 0.0, 0.5}, Case{SHedgeParameters::kLeft, -0.5, 0.0},
                        Case{SHedgeParameters::kCenter, -0.25, 0.25}})
  {
    SHedgeParameters p;
    p.side = c.side;
    kvnDbHedgePtr hedge = addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, true, p);
    // Stops here if there is no mesh, since the box of nothing would say nothing about the side.
    ASSERT_GT(hedge->meshManager().getMeshCount(), 0) << c.side;
    const OdGeExtents3d box = bodyExtents(*hedge);
    EXPECT_NEAR(box.minPoint().y, c.minY, 1e-6) << c.side;
    EXPECT_NEAR(box.maxPoint().y, c.maxY, 1e-6) << c.side;
  }
}

// Every corner shape with and without half-round ends, on an open and a closed
// spline, and with every bend bevelled, gives a body.
TEST_F(HedgeTest, EveryCornerAndEndShapeBuilds)
{
  OdDbDatabasePtr pDb = newDrawing();
  for (int type : {SHedgeParameters::kSharp, SHedgeParameters::kFillet, SHedgeParameters::kChamfer})
    for (bool revol : {false, true})
      for (bool closed : {false, true})
      {
        // Three corner types, two kinds of ends, and open or closed make twelve hedges, all in one
        // drawing.
        SHedgeParameters p;
        p.cornerType = type;
        p.closureRevol = revol;
        // The closed square gets the width itself, 0.5, as its corner limit, and the open spline
        // the default 0.575.
        p.cornerMaxWidth = closed ? p.width : 0.575;
        kvnDbHedgePtr hedge =
          closed ? addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0),
                                  OdGePoint3d(0, 10, 0), OdGePoint3d(0, 0, 0)},
                            false, p)
                 : addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(12, 8, 0)}, false, p);
        // The hedge is added unbuilt and the history is cleared just before the build, so a
        // failure message found afterwards belongs to this combination.
        m_console->clearHistory();
        hedge->BuildHedge();
        EXPECT_GT(hedge->meshManager().getMeshCount(), 0) << type << revol << closed;
        EXPECT_FALSE(historyHas(QStringLiteral("the build failed"))) << type << revol << closed;
      }
}

TEST_F(HedgeTest, AMoveMovesTheBodyAtOnceAndQueuesItsRebuild)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbHedgePtr hedge = addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  const OdGeExtents3d before = bodyExtents(*hedge);
  // Empties the queue of what adding and building the hedge put there, so that the single entry
  // expected below comes from the move.
  takeQueued();
  ASSERT_EQ(hedge->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0))), eOk);
  const OdGeExtents3d after = bodyExtents(*hedge);
  // The rebuild is only queued at this point, so the meshes themselves must already have been
  // moved by 5.
  EXPECT_NEAR(after.minPoint().y, before.minPoint().y + 5, 1e-9);
  const QStringList queued = takeQueued();
  // Exactly one request is allowed, and the stop also guards the call of first() on an empty list.
  ASSERT_EQ(queued.size(), 1);
  EXPECT_TRUE(queued.first().startsWith(QStringLiteral("InvalidateEntity "))) << queued.first().toStdString();
}

TEST_F(HedgeTest, TheDictionaryAndParameterCopies)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbHedgePtr hedge = addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, false);
  const QMap<QString, QVariant> dictionary = hedge->getParametersDictionary();
  // QMap gives its keys in sorted order, so the expected list is sorted too. The corner settings
  // and the end shape are not among the keys.
  EXPECT_EQ(dictionary.keys(), (QStringList{QStringLiteral("EntityType"), QStringLiteral("HedgeHeight"),
                                            QStringLiteral("HedgeSide"), QStringLiteral("HedgeWidth")}));
  EXPECT_EQ(dictionary.value(QStringLiteral("EntityType")).toString(), QStringLiteral("Hedge"));
  EXPECT_DOUBLE_EQ(dictionary.value(QStringLiteral("HedgeWidth")).toDouble(), 0.5);
  const OdString id = hedge->getBOMForRead().getId();
  // One key alone changes the side; the width, which is not named, stays at 0.5.
  hedge->setParametersByDictionary({{QStringLiteral("HedgeSide"), 1}});
  EXPECT_EQ(hedge->getParams().side, 1);
  EXPECT_DOUBLE_EQ(hedge->getParams().width, 0.5);
  EXPECT_EQ(hedge->getBOMForRead().getId(), id) << "no rebuild";
  // Values that do not convert stay; a vanishing width is held to the limit.
  hedge->setParametersByDictionary(
    {{QStringLiteral("HedgeWidth"), QStringLiteral("wide")}, {QStringLiteral("HedgeHeight"), 0.0}});
  EXPECT_DOUBLE_EQ(hedge->getParams().width, 0.5);
  EXPECT_DOUBLE_EQ(hedge->getParams().height, 0.05);

  // Not from a curb; from a millimetre hedge with its lengths converted.
  kvnDbCurbPtr curb = kvnDbCurb::createObject();
  // Kept to compare the whole set of parameters: a refused copy must not have changed some of them
  // before giving up.
  const SHedgeParameters before = hedge->getParams();
  EXPECT_FALSE(hedge->copyParametersFrom(curb));
  EXPECT_EQ(hedge->getParams(), before);
  OdDbDatabasePtr millimetres = newDrawing();
  SHedgeParameters mm;
  mm.width = 400.0;
  mm.height = 1500.0;
  mm.cornerMaxWidth = 600.0;
  mm.cornerType = SHedgeParameters::kFillet;
  kvnDbHedgePtr source = addHedge(millimetres, {OdGePoint3d(0, 0, 0), OdGePoint3d(10000, 0, 0)}, false, mm);
  millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
  // The source was added before its drawing became a millimetre one, so it must take up the new
  // unit before the copy. Without that, 400 would not be read as 0.4 m.
  source->resetUnits(millimetres);
  ASSERT_TRUE(hedge->copyParametersFrom(source));
  EXPECT_NEAR(hedge->getParams().width, 0.4, 1e-12);
  EXPECT_NEAR(hedge->getParams().height, 1.5, 1e-12);
  EXPECT_NEAR(hedge->getParams().cornerMaxWidth, 0.6, 1e-12);
  // The corner type is not a length and is copied unchanged.
  EXPECT_EQ(hedge->getParams().cornerType, SHedgeParameters::kFillet);
}

TEST_F(HedgeTest, CopiedParametersAreHeldToTheRecordsLimits)
{
  // setParams takes lengths as given: a copy of such a hedge keeps the limits
  // the dictionary and the pages keep.
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbHedgePtr hedge = addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, false);
  OdDbDatabasePtr millimetres = newDrawing();
  SHedgeParameters wild;
  // Each value tests another limit: 50000 mm is 50 m and is cut to 10, a height of 0 is raised to
  // 0.05, and side 7, which does not exist, falls back to the right. The corner width of 600 mm is
  // within range and is only converted.
  wild.width = 50000.0;
  wild.height = 0.0;
  wild.cornerMaxWidth = 600.0;
  wild.side = 7;
  kvnDbHedgePtr source = addHedge(millimetres, {OdGePoint3d(0, 0, 0), OdGePoint3d(10000, 0, 0)}, false, wild);
  millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
  source->resetUnits(millimetres);
  ASSERT_TRUE(hedge->copyParametersFrom(source));
  // The limits count in the target's metres, so they are applied after the conversion. Applied
  // before it, the width would end far below 10.
  EXPECT_DOUBLE_EQ(hedge->getParams().width, 10.0);
  EXPECT_DOUBLE_EQ(hedge->getParams().height, 0.05);
  EXPECT_NEAR(hedge->getParams().cornerMaxWidth, 0.6, 1e-12);
  EXPECT_EQ(hedge->getParams().side, SHedgeParameters::kRight);
}

TEST_F(HedgeTest, TheRecordRoundTripsOlderOnesReadWithDefaultsAndANewerOneIsRefused)
{
  OdDbDatabasePtr pDb = newDrawing();
  SHedgeParameters p;
  p.side = SHedgeParameters::kLeft;
  p.cornerType = SHedgeParameters::kChamfer;
  p.cornerParam = 30.0;
  p.closureRevol = true;
  kvnDbHedgePtr hedge = addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)}, true, p);
  kvnDbHedgePtr other = addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)}, false);
  // The spawner is a real hedge of the same drawing, so that its reference can be found again when
  // the record is read.
  hedge->setSpawnerId(other->objectId());
  kvnDbHedgePtr read = readBackAlike(*hedge, pDb);
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read->spawnerId(), other->objectId());
  // Reading back keeps the identity, while the clone below gets a new one but still refers to the
  // same spawner.
  EXPECT_EQ(read->getGlobalId(), hedge->getGlobalId());
  EXPECT_TRUE(bool(read->materialManager()));
  // A copy inside the drawing is a new element naming the same spawner.
  kvnDbHedgePtr copy = kvnDbHedge::cast(hedge->clone().get());
  EXPECT_NE(copy->getGlobalId(), hedge->getGlobalId());
  EXPECT_EQ(copy->spawnerId(), other->objectId());

  // Versions 1 and 2: the corner fields keep their defaults, the side is the file's.
  for (int version : {1, 2, 3})
  {
    SCOPED_TRACE(version);
    OdSmartPtr<OdDbTaggedFiler> g = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
    // Writes the parent's part alone, so that the version and the hedge's own fields can follow by
    // hand in the older layouts.
    hedge->kvnTerrainXSplineParent::dwgOutFields(g);
    g->wrInt32(version);
    g->wrDouble(0.6);
    g->wrDouble(1.8);
    writeSharedFields(g, *hedge);
    // The cast picks the wall part of the hedge, which stands after the shared fields in all three
    // layouts.
    static_cast<const kvnADbBimWall&>(*hedge).dwgOutFieldsHelper(g);
    // The spawner's handle came with version 2; a version 1 hedge must therefore end with a null
    // id.
    if (version >= 2)
      g->wrDbHandle(other->objectId().getHandle());
    // Version 3 puts percent, corner width, half-round ends and corner type before the side. For
    // the older two, the defaults 10, 0.575, false and 0 are expected instead.
    if (version >= 3)
    {
      g->wrDouble(50.0);
      g->wrDouble(0.9);
      g->wrBool(true);
      g->wrInt16(1);
    }
    // The side is the last field in each of these versions. Reading one field too many or too few
    // before it would give a wrong side or a failed read.
    g->wrInt16(1);
    g->seek(0, OdDb::kSeekFromStart);
    kvnDbHedgePtr old = kvnDbHedge::createObject();
    ASSERT_EQ(old->dwgInFields(g), eOk);
    const SHedgeParameters q = old->getParams();
    EXPECT_DOUBLE_EQ(q.width, 0.6);
    EXPECT_DOUBLE_EQ(q.height, 1.8);
    EXPECT_EQ(q.side, 1);
    EXPECT_DOUBLE_EQ(q.cornerParam, version >= 3 ? 50.0 : 10.0);
    EXPECT_DOUBLE_EQ(q.cornerMaxWidth, version >= 3 ? 0.9 : 0.575);
    EXPECT_EQ(q.closureRevol, version >= 3);
    EXPECT_EQ(q.cornerType, version >= 3 ? 1 : 0);
    EXPECT_EQ(old->spawnerId(), version >= 2 ? other->objectId() : OdDbObjectId());
  }

  // A version word above the current one, and a record cut short: refused, the hedge unchanged.
  expectANewerVersionRefused(*hedge, pDb);
  OdSmartPtr<OdDbTaggedFiler> h = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
  hedge->kvnTerrainXSplineParent::dwgOutFields(h);
  h->wrInt32(4);
  // The record claims version 4 but ends after the width. The 9.0 must not reach the hedge, which
  // keeps its default of 0.5.
  h->wrDouble(9.0);
  h->seek(0, OdDb::kSeekFromStart);
  kvnDbHedgePtr cut = kvnDbHedge::createObject();
  EXPECT_NE(cut->dwgInFields(h), eOk);
  EXPECT_DOUBLE_EQ(cut->getParams().width, 0.5);
}

// Both lofted site objects answer the parameters interface of an entity, and neither copies from the other.
TEST_F(HedgeTest, CurbAndHedgeAnswerTheParametersInterfaceAndRefuseEachOther)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbHedgePtr hedge = addHedge(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, false);
  // This curb is never added to a drawing: answering the interface and refusing a copy need no
  // database.
  kvnDbCurbPtr curb = kvnDbCurb::createObject();
  struct Case
  {
    OdDbEntity* entity;
    OdDbEntity* other;
    const char* type;
  };
  for (const Case& c : {Case{hedge.get(), curb.get(), "Hedge"}, Case{curb.get(), hedge.get(), "Curb"}})
  {
    // The interface is not a base of OdDbEntity itself, so it is found by a run-time cast from the
    // entity; null would mean that the class does not offer it.
    kvnIParametersEntity* parameters = dynamic_cast<kvnIParametersEntity*>(c.entity);
    ASSERT_NE(parameters, nullptr) << c.type;
    EXPECT_EQ(parameters->getParametersDictionary().value(QStringLiteral("EntityType")).toString(),
              QString::fromLatin1(c.type));
    EXPECT_FALSE(parameters->copyParametersFrom(c.other)) << c.type;
  }
}

// A terrain build asks every listed hedge to rebuild; the rebuild lays it on the
// new ground, and a pick along a vertical line meets its body.
TEST_F(HedgeTest, ATerrainBuildRebuildsTheListedHedgesOnTheNewGround)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(40.0, 2.0), true);
  kvnDbHedgePtr hedge = addHedge(pDb, {OdGePoint3d(5, 5, 0), OdGePoint3d(15, 5, 0)});
  const OdDbObjectId id = hedge->objectId();
  // Confirms the starting point: the first build already stands on the ground at 2.
  EXPECT_NEAR(bodyExtents(*hedge).minPoint().z, 2.0, 1e-6);
  const OdString bomId = hedge->getBOMForRead().getId();
  // Only the id and a copy of the bill's id are kept, so the hedge is not held open by the test
  // when the macro rebuilds it.
  hedge.release();
  kvnDbBorder::StaticAddToUpdateList(pDb, id);
  takeCalls("runCommandNow");
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->UpdateAllEntityLinked(OdDbObjectId());
  // The border runs the rebuild as a macro at once.
  const QStringList macros = takeCalls("runCommandNow");
  // The ground has not changed, yet one macro is expected: unlike a curb, a listed hedge is
  // rebuilt without asking whether its heights differ.
  ASSERT_EQ(macros.size(), 1);
  EXPECT_EQ(macros.first(), QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(id));
  kvnDbHedgePtr rebuilt = kvnDbHedge::cast(id.safeOpenObject().get());
  EXPECT_EQ(rebuilt->getBOMForRead().getId(), bomId) << "rebuilt under its id";
  int marker = 0;
  OdGePoint3d at;
  OdGeVector3d normal;
  // The hedge runs along y 5 with its 0.5 width on the right, so the body lies between y 5 and
  // 5.5, and the line at 5.25 goes down through its middle. Coming from z 50 it meets the top
  // first, at 2 + 2 = 4.
  ASSERT_EQ(rebuilt->rayIntersect(OdGeLine3d(OdGePoint3d(10, 5.25, 50), -OdGeVector3d::kZAxis),
                                  OdGeMatrix3d::kIdentity, marker, at, &normal),
            eOk);
  EXPECT_NEAR(at.z, 4.0, 1e-6) << "the top of a 2 m hedge on ground at 2";
  // The marker filled in by the pick must be one that the hedge recognises as part of its own
  // body.
  EXPECT_TRUE(rebuilt->CheckIsHedgeByGsMarker(marker));
}
