/*
 * Checks the curb entity in test drawings: its builds with and without a terrain, parameter
 * limits, transforms, unit conversion, saved record layouts and BIM and IFC links. A typical case
 * makes a drawing, lays a border first if it needs ground, adds a curb along a few points and then
 * looks at its path, bill or parameters. The record cases write fields by hand into a filer, so
 * the order of the writes is the layout under test; the filer must be rewound before a curb reads
 * it. Two cases also set up services or project data around the drawing and depend on the order in
 * which these are made and taken down.
 */
#include "kvnDbBimActors.h"
#include "kvnDbBimSpatial.h"
#include "kvnDbCurb.h"
#include "kvnDbVersion.h"
#include "kvnFakeIfcProject.h"
#include "kvnSiteObjectTestFixture.h"

#include <cmath>

#include "OdDbDictionary.h"

#include <algorithm>

namespace {

// The corners of a record from version 2 on: 20 % of type 1 top right, 10 % of type 2 top left.
void writeCorners(OdDbDwgFiler* f)
{
  // Percent comes before type for each corner. The reading tests look for type 1 at the right and
  // 10 % at the left, so a swapped pair would show.
  f->wrDouble(20.0);
  f->wrInt16(1);
  f->wrDouble(10.0);
  f->wrInt16(2);
}

// A record of the version 5 layout on (the curb's spline) up to its bill:
// width, height, corner max width, side 1, the corners, the shared fields.
OdSmartPtr<OdDbTaggedFiler> laterRecord(const kvnDbCurb& curb, OdDbDatabase* pDb, int version,
                                        std::initializer_list<double> sizes)
{
  // The filer is returned standing at its end: the caller appends what follows in its version and
  // must then seek to 0 before a read.
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kUndoFiler, pDb);
  // The qualified call writes the parent's part alone. A plain dwgOutFields would go to the curb's
  // own override and write a whole current record, leaving no room for the version and fields set
  // by hand below.
  curb.kvnTerrainXSplineParent::dwgOutFields(f);
  f->wrInt32(version);
  for (double d : sizes)
    f->wrDouble(d);
  f->wrInt16(1);
  writeCorners(f);
  writeSharedFields(f, curb);
  return f;
}

} // namespace

// The spline points have z 0 and the ground lies at 3, so a path at z 3 shows that the heights
// came from the terrain.
TEST_F(CurbTest, ABuildOnTheTerrainLaysThePathOnItAndLoftsTheBody)
{
  OdDbDatabasePtr pDb = newDrawing();
  addBorder(pDb, square(20.0, 3.0), true);
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(2, 2, 0), OdGePoint3d(10, 5, 0), OdGePoint3d(18, 2, 0)});
  EXPECT_GT(curb->meshManager().getMeshCount(), 0);
  const TPolyline& path = curb->terrainPath();
  // Without this stop an empty path would skip the loop below and its height check would pass
  // without looking at anything.
  ASSERT_GE(path.vertexCount(), 2);
  for (TVertex* v = path.firstVertex(); v; v = path.nextVertex(v))
    EXPECT_NEAR(v->z(), 3.0, 1e-6);
  const CBillOfMaterials& bom = curb->getBOMForRead();
  ASSERT_EQ(bom.rowCount(), 1);
  // The bill's one row measures the path as laid on the ground, so its value has to follow the
  // path's length and not a length kept elsewhere.
  EXPECT_NEAR(bom.rowAt(0)->value, path.length(), 1e-9);
  EXPECT_FALSE(bom.getId().isEmpty());
}

TEST_F(CurbTest, WithoutATerrainTheCurbLiesOnItsOwnSpline)
{
  // No border is added here, so the z of 1 given to both points must come through to the path,
  // with the plain distance of 10 as its length.
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(0, 0, 1), OdGePoint3d(10, 0, 1)});
  EXPECT_GT(curb->meshManager().getMeshCount(), 0);
  const TPolyline& path = curb->terrainPath();
  ASSERT_GE(path.vertexCount(), 2);
  EXPECT_NEAR(path.firstVertex()->z(), 1.0, 1e-6);
  EXPECT_NEAR(path.length(), 10.0, 1e-6);
  // Its heights count as changed after every transform.
  TPolyline now;
  // With no ground to compare against, the answer is true even for a curb that was just built;
  // over flat terrain the same call answers false.
  EXPECT_TRUE(curb->didCurbZChanged(now));
}

TEST_F(CurbTest, CornerPercentsAreHeldToTheirRange)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, false);
  struct Case
  {
    // Both values are percents: what is set and what must be read back.
    double in, out;
  };
  // Just outside the range is outside too; a value that is not finite gives 0.
  for (const Case& c : {Case{150.0, 100.0}, Case{-5.0, 0.0}, Case{40.0, 40.0}, Case{100.0, 100.0},
                        Case{-5e-11, 0.0}, Case{100.0 + 5e-11, 100.0}, Case{HUGE_VAL, 0.0}})
  {
    // Each pass changes both corners alike in a fresh copy of the parameters, since the right and
    // the left percent are held to the range separately.
    SCurbParameters p = curb->getParams();
    p.paramPercentVDX = c.in;
    p.paramPercentVSX = c.in;
    curb->setParams(p, false);
    // The comparison is exact on purpose: -5e-11 must come back as 0.0 and 100 + 5e-11 as 100.0,
    // which a check with a tolerance could not tell from the unchanged input. HUGE_VAL gives 0 and
    // not the upper limit.
    EXPECT_EQ(curb->getParams().paramPercentVDX, c.out) << c.in;
    EXPECT_EQ(curb->getParams().paramPercentVSX, c.out) << c.in;
  }
}

TEST_F(CurbTest, TransformsAreRefusedMovedOrRebuiltByTheirKind)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  const SCurbParameters before = curb->getParams();
  const OdGePoint3d start = curb->terrainPath().firstVertex()->getPoint();
  // A skew is refused and changes nothing.
  OdGeMatrix3d skew;
  // The y axis (1, 1, 0) is not at right angles to the x axis (1, 0, 0): their dot product is 1.
  // That makes the matrix something other than a scaled orthogonal one.
  skew.setCoordSystem(OdGePoint3d::kOrigin, OdGeVector3d(1, 0, 0), OdGeVector3d(1, 1, 0), OdGeVector3d::kZAxis);
  EXPECT_EQ(curb->transformBy(skew), eNotScaledOrthogonal);
  EXPECT_TRUE(curb->terrainPath().firstVertex()->getPoint().isEqualTo(start));
  // Without a terrain every transform rebuilds, the bill keeping its id.
  const OdString id = curb->getBOMForRead().getId();
  // Taken before the move, so that the count afterwards shows exactly one more build, neither none
  // nor two.
  const int builds = buildsOf("Curbe");
  EXPECT_EQ(curb->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0))), eOk);
  EXPECT_EQ(buildsOf("Curbe"), builds + 1);
  EXPECT_EQ(curb->getBOMForRead().getId(), id);
  EXPECT_TRUE(curb->terrainPath().firstVertex()->getPoint().isEqualTo(OdGePoint3d(0, 5, 0)));
  // Scaling by 2 about any point scales the path about its first vertex; the section keeps its size.
  EXPECT_EQ(curb->transformBy(OdGeMatrix3d::scaling(2.0, OdGePoint3d(100, 100, 0))), eOk);
  // A plain scaling by 2 about (100, 100, 0) would carry the start from (0, 5, 0) to (-100, -90,
  // 0). The start staying put shows that the centre of the matrix is not used.
  EXPECT_TRUE(curb->terrainPath().firstVertex()->getPoint().isEqualTo(OdGePoint3d(0, 5, 0)));
  EXPECT_NEAR(curb->terrainPath().length(), 20.0, 1e-6);
  // The lengths in the parameters are not multiplied by the factor: only the path went from 10 to
  // 20.
  EXPECT_EQ(curb->getParams(), before);
}

TEST_F(CurbTest, AMoveOverFlatTerrainMovesTheMeshesWithoutARebuild)
{
  OdDbDatabasePtr pDb = newDrawing();
  addBorder(pDb, square(40.0, 2.0), true);
  // The points are given at z 0, while the built path lies on the ground at 2.
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(5, 5, 0), OdGePoint3d(15, 5, 0)});
  const OdString id = curb->getBOMForRead().getId();
  TPolyline path;
  // The ground under the curb is as it was at the build, so no height differs; this is the
  // opposite answer to that of a curb without a terrain.
  EXPECT_FALSE(curb->didCurbZChanged(path));
  EXPECT_EQ(curb->transformBy(OdGeMatrix3d::translation(OdGeVector3d(3, 4, 0))), eOk);
  EXPECT_EQ(curb->getBOMForRead().getId(), id);
  // The start (5, 5) moved by (3, 4) gives (8, 9), and z stays at the 2 of the flat ground, not
  // the 0 of the spline point.
  EXPECT_TRUE(curb->terrainPath().firstVertex()->getPoint().isEqualTo(OdGePoint3d(8, 9, 2)));
}

TEST_F(CurbTest, TheTerrainBuildAsksOnlyTheCurbsWhoseHeightsChanged)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(40.0, 2.0), true);
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(5, 5, 0), OdGePoint3d(15, 5, 0)});
  const OdDbObjectId curbId = curb->objectId();
  // The test lets go of its pointer and keeps only the id, so that it does not hold the curb open
  // while the border works through its list.
  curb.release();
  kvnDbBorder::StaticAddToUpdateList(pDb, curbId);
  // The border's macro runs at once (journalled as a command run now).
  takeCalls("runCommandNow");
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->UpdateAllEntityLinked(OdDbObjectId());
  // The curb is on the list, but its ground has not changed, so no macro may be run for it. A
  // listed hedge in the same situation does get one.
  EXPECT_TRUE(takeCalls("runCommandNow").isEmpty());
}

TEST_F(CurbTest, TheDictionaryTakesTheKeysItHoldsAndHoldsTheRecordToItsLimits)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, false);
  const SCurbParameters before = curb->getParams();
  const QMap<QString, QVariant> dictionary = curb->getParametersDictionary();
  EXPECT_EQ(dictionary.value(QStringLiteral("EntityType")).toString(), QStringLiteral("Curb"));
  EXPECT_DOUBLE_EQ(dictionary.value(QStringLiteral("CurbWidth")).toDouble(), before.width);
  // The side arrives as text and must still be converted to the number 2. Keys left out of the map
  // leave their parameters alone, as the width shows.
  curb->setParametersByDictionary({{QStringLiteral("CurbSide"), QStringLiteral("2")}});
  EXPECT_EQ(curb->getParams().curbSide, 2);
  EXPECT_DOUBLE_EQ(curb->getParams().width, before.width);
  // Three kinds of bad value in one call: text that is no number leaves the width as it was, a
  // height of 0 is raised to 0.05 and a corner width of 1000 is lowered to 100. One bad value does
  // not keep the others from being handled.
  curb->setParametersByDictionary({{QStringLiteral("CurbWidth"), QStringLiteral("wide")},
                                   {QStringLiteral("CurbHeight"), 0.0},
                                   {QStringLiteral("CornerMaxWidth"), 1000.0}});
  EXPECT_DOUBLE_EQ(curb->getParams().width, before.width);
  EXPECT_DOUBLE_EQ(curb->getParams().height, 0.05);
  EXPECT_DOUBLE_EQ(curb->getParams().cornerMaxWidth, 100.0);
}

TEST_F(CurbTest, CopyingParametersAcrossUnitsConvertsTheLengths)
{
  OdDbDatabasePtr metres = newDrawing();
  kvnDbCurbPtr target = addCurb(metres, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, false);
  OdDbDatabasePtr millimetres = newDrawing();
  kvnDbCurbPtr source = addCurb(millimetres, {OdGePoint3d(0, 0, 0), OdGePoint3d(10000, 0, 0)}, false);
  // The unit changes after the curb was added, so the curb is told through resetUnits before its
  // parameters are set. The lengths below then count as millimetres, and 400 becomes 0.4 in the
  // target.
  millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
  source->resetUnits(millimetres);
  SCurbParameters p;
  p.width = 400.0;
  p.height = 1500.0;
  p.cornerMaxWidth = 600.0;
  source->setParams(p, false);
  ASSERT_TRUE(target->copyParametersFrom(source));
  EXPECT_NEAR(target->getParams().width, 0.4, 1e-12);
  EXPECT_NEAR(target->getParams().height, 1.5, 1e-12);
  EXPECT_NEAR(target->getParams().cornerMaxWidth, 0.6, 1e-12);
  // A border is no curb, so the copy is refused by its return value.
  EXPECT_FALSE(target->copyParametersFrom(kvnDbBorder::createObject()));
}

TEST_F(CurbTest, TheRecordRoundTripsAndANewerOneIsRefused)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)});
  // Starting from the current parameters, side, corner type and percent are set explicitly so that
  // the round trip has particular values to carry.
  SCurbParameters p = curb->getParams();
  p.curbSide = SCurbParameters::kLeft;
  p.cornerTypeVDX = SCurbParameters::kFillet;
  p.paramPercentVDX = 30.0;
  curb->setParams(p, true);
  kvnDbCurbPtr read = readBackAlike(*curb, pDb);
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read->terrainPath().vertexCount(), curb->terrainPath().vertexCount());
  // Reading a record restores the same element with its guid, whereas the clone below must get one
  // of its own; otherwise two curbs in a drawing would share an identity.
  EXPECT_EQ(read->ifcData().guid, curb->ifcData().guid);
  // A copy inside the drawing is a new element.
  kvnDbCurbPtr copy = kvnDbCurb::cast(curb->clone().get());
  EXPECT_NE(copy->ifcData().guid, curb->ifcData().guid);
  expectANewerVersionRefused(*curb, pDb);
}

TEST_F(CurbTest, OlderRecordsReadByTheirLayoutsAndOneWithoutATerrainGetsTheSplinePath)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  struct Case
  {
    // The version chooses the layout written below; the other two members are what the curb must
    // hold after reading it. Version 1 stores no corner width, so 1.15 times the record's width is
    // expected: 1.15 * 0.4 = 0.46.
    int version;
    double cornerMaxWidth;
    int side;
  };
  for (const Case& c : {Case{1, 1.15 * 0.4, 1}, Case{2, 0.7, 1}, Case{3, 0.7, 2}, Case{4, 0.7, 2}})
  {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
    curb->kvnTerrainXSplineParent::dwgOutFields(f);
    f->wrInt32(c.version);
    f->wrDouble(0.4);
    f->wrDouble(1.2);
    // Version 1 has a flag and two more numbers after the height, and no corner fields. From
    // version 2 on, the side is followed by the corner width and the corners.
    if (c.version == 1)
    {
      f->wrBool(true);
      f->wrDouble(9.0);
      f->wrDouble(9.0);
    }
    else
    {
      // Version 2 stores the side as a flag, where true reads as side 1; versions 3 and 4 store
      // the number itself, here 2.
      if (c.version == 2)
        f->wrBool(true);
      else
        f->wrInt16(2);
      f->wrDouble(0.7);
      writeCorners(f);
    }
    writeSharedFields(f, *curb);
    // Of the four layouts only this one carries the built path. The earlier ones leave the curb to
    // make it, and the length check at the end of the loop holds for both.
    if (c.version == 4)
      curb->terrainPath().dwgOutFields(f);
    f->seek(0, OdDb::kSeekFromStart);
    kvnDbCurbPtr read = kvnDbCurb::createObject();
    pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Appending the empty curb first gives it a database before it reads.
    space->appendOdDbEntity(read);
    ASSERT_EQ(read->dwgInFields(f), eOk);
    EXPECT_DOUBLE_EQ(read->getParams().width, 0.4);
    EXPECT_DOUBLE_EQ(read->getParams().height, 1.2);
    EXPECT_NEAR(read->getParams().cornerMaxWidth, c.cornerMaxWidth, 1e-12);
    EXPECT_EQ(read->getParams().curbSide, c.side);
    if (c.version > 1)
    {
      EXPECT_EQ(read->getParams().cornerTypeVDX, 1);
      EXPECT_DOUBLE_EQ(read->getParams().paramPercentVSX, 10.0);
    }
    // No terrain in this drawing: the path is the spline's own.
    EXPECT_NEAR(read->terrainPath().length(), 10.0, 1e-6);
  }
}

// Version 6 adds the BIM wall part after the bill of materials; a version 5
// record has none and keeps the BIM part the curb was made with.
TEST_F(CurbTest, TheBimPartRoundTripsAndAVersionFiveRecordStillReads)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)});
  // Kept as a value of its own, so it can still be compared after the owner changes, the copies
  // and the reads below.
  const kvn::bim::GlobalId bimId = curb->getGlobalId();
  EXPECT_TRUE(std::any_of(bimId.begin(), bimId.end(), [](char c) { return c != 0; }))
    << "a GlobalId from the start";
  curb->setName(OD_T("Edge of the lawn"));
  curb->setPredefinedType(kvn::bim::type::PARAPET);
  // Another owner keeps the identity and the name.
  curb->setOwnerId(pDb->getPaperSpaceId());
  EXPECT_EQ(curb->getGlobalId(), bimId);
  EXPECT_EQ(curb->getName(), OdString(OD_T("Edge of the lawn")));
  curb->setOwnerId(pDb->getModelSpaceId());

  OdSmartPtr<OdDbTaggedFiler> f = written(curb, pDb, OdDb::kUndoFiler);
  kvnDbCurbPtr read = kvnDbCurb::createObject();
  ASSERT_EQ(read->dwgInFields(f), eOk);
  EXPECT_EQ(read->getGlobalId(), bimId);
  EXPECT_EQ(read->getName(), OdString(OD_T("Edge of the lawn")));
  EXPECT_EQ(read->getPredefinedType(), kvn::bim::type::PARAPET);
  // The predefined type was set to PARAPET, yet the BIM type stays that of a wall.
  EXPECT_EQ(read->getBimType(), kvnIBimIfcExport::kWall);
  EXPECT_TRUE(read->hasIfcFacetedBrep());
  kvnDbCurbPtr copy = kvnDbCurb::cast(curb->clone().get());
  EXPECT_NE(copy->getGlobalId(), bimId) << "a copy inside the drawing is a new element";

  // The version 5 layout, the IFC record last.
  OdSmartPtr<OdDbTaggedFiler> v5 = laterRecord(*curb, pDb, 5, {0.4, 1.2, 0.7});
  curb->terrainPath().dwgOutFields(v5);
  curb->ifcData().dwgOutFields(v5);
  v5->seek(0, OdDb::kSeekFromStart);
  kvnDbCurbPtr old = kvnDbCurb::createObject();
  ASSERT_EQ(old->dwgInFields(v5), eOk);
  EXPECT_DOUBLE_EQ(old->getParams().cornerMaxWidth, 0.7);
  EXPECT_EQ(old->ifcData().guid, curb->ifcData().guid);
  // This layout ends without a BIM part, so nothing in it can replace the id of the new curb. The
  // IFC guid, which is in the record, is taken over.
  EXPECT_NE(old->getGlobalId(), bimId) << "a version 5 curb keeps the GlobalId it was made with";
  // The expected name is asked from another new curb, so the test does not depend on what the
  // default name is.
  EXPECT_EQ(old->getName(), kvnDbCurb::createObject()->getName());

  // A damaged BIM part fails the read and leaves the curb as it was.
  OdSmartPtr<OdDbTaggedFiler> bad = laterRecord(*curb, pDb, 6, {0.9, 1.9, 0.7});
  bad->wrInt64(1234);
  bad->seek(0, OdDb::kSeekFromStart);
  // The sizes 0.9 and 1.9 stand before the damage, so the reader has passed them when it fails.
  // They must not stay in the curb, which already holds the good record read above.
  EXPECT_NE(read->dwgInFields(bad), eOk);
  EXPECT_DOUBLE_EQ(read->getParams().width, curb->getParams().width);
  EXPECT_EQ(read->getName(), OdString(OD_T("Edge of the lawn")));
}

TEST_F(CurbTest, TheDefaultIfcProjectListsTheCurb)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnIfcProjectScope scope(pDb);
  OdDbObjectId id;
  {
    kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
    // Only the id leaves this block: the curb's pointer ends with it, before the project is asked
    // about the curb.
    id = curb->objectId();
  }
  kvnExpectProjectMembership(scope, id, OD_T("curb"), OD_T("curb"), true);
  kvnDbCurbPtr curb = id.safeOpenObject();
  EXPECT_EQ(curb->getSubentVisName(0), OdString(OD_T("Curb")));
  EXPECT_EQ(curb->getGUID(0), curb->ifcData().guid);
}

namespace {

// A BIM module that finds the drawing's BIM project under its GlobalId key.
class BimSiteModule : public kvnFakeBimModule
{
public:
  // Filled in by the test once the project exists, because the key is made from that project's
  // GlobalId.
  OdString projectKey;
  OdString getBimProjectKey() override { return projectKey; }
};

} // namespace

TEST_F(CurbTest, ANewOwnerPutsTheCurbUnderTheBimSiteOfItsDrawing)
{
  // A null class description means the BIM classes are not registered yet. Only then does this
  // test register them, and only then may it remove them at the end.
  const bool ownsBim = !kvnDbBimProject::desc();
  if (ownsBim)
    kvnDbBimSpatialRxInit();
  OdDbDatabasePtr pDb = newDrawing();
  OdDbObjectId siteId;
  BimSiteModule module;
  {
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbDictionaryPtr dict = OdDbDictionary::createObject();
    nod->setAt(OdString(KVN_BIM_DICT_KEY), dict);
    // The order matters: the dictionary is placed in the drawing first, the owner history is made
    // in it, and the project needs the id of that history.
    const OdDbObjectId history = kvnDbBimOwnerHistory::createObject()->getDefaultSetup(dict, boost::none);
    const OdDbObjectId projectId = kvnDbBimProject::createObject()->getDefaultSetup(dict, history);
    kvnDbBimProjectPtr project = projectId.safeOpenObject();
    siteId = project->getSite();
    module.projectKey = kvn::bim::getGloballyUniqueIdAsOdString(project->getGlobalId());
  }
  // The module must be in place before the curb is added, since the curb looks for its site when
  // it gets its owner.
  ASSERT_TRUE(app()->registerService(QString::fromLatin1(IkvnBimModule::serviceId()), &module));
  OdDbObjectId id;
  {
    kvnDbCurbPtr curb = addCurb(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(6, 0, 0)}, false);
    id = curb->objectId();
    EXPECT_EQ(curb->getParentSpacialStructure(), siteId);
    EXPECT_EQ(curb->getVisualizationName(), OdString(OD_T("Curb")));
    const kvn::bim::GlobalId& guid = curb->getGlobalId();
    EXPECT_TRUE(std::any_of(guid.begin(), guid.end(), [](char c) { return c != 0; }));
  }
  {
    kvnDbBimSitePtr site = siteId.safeOpenObject();
    // Counting, not just finding, also catches a curb entered twice among the site's products.
    EXPECT_EQ(std::count(site->getProducts().begin(), site->getProducts().end(), id), 1);
  }
  // The module is a local object, so it has to be taken out of the registry before it goes out of
  // scope.
  app()->unregisterService(QString::fromLatin1(IkvnBimModule::serviceId()), &module);
  // The drawing holds objects of the BIM classes, so it is let go before those classes are
  // unregistered.
  pDb.release();
  if (ownsBim)
    kvnDbBimSpatialRxUninit();
}
