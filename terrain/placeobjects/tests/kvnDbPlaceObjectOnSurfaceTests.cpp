/*
 * Checks how kvnDbPlaceObjectOnSurface is stored, placed, edited, erased and cloned. The record
 * tests build byte streams field by field, let dwgInFields read them and compare the result with
 * fixed values, so the writer, the reader and the expected values have to change together. The
 * other tests put an object into a new drawing, change it through its setters, transforms or
 * grips, and read it back through its getters. Smart pointers hold the opened objects, so several
 * tests use inner blocks to let go of an object before it is opened again. The last tests follow
 * block and owner ids into other drawings and into a content block's file.
 */
#include "kvnPlaceObjectsTestFixture.h"
#include "kvnDbXBlock.h"
#include "kvnFakeIfcProject.h"
#include "kvnDbBorder.h"
#include "kvnDbCuttingShape.h"
#include "kvnPlacedBlockWalk.h"
#include "kvnRegisteredProject.h"
#include "kvnTestBlocks.h"

#include "kvnDbVersion.h"

#include "OdDbIdMapping.h"

#include <QLoggingCategory>

#include <cmath>

namespace {

// The fields after the block reference's, in the layout of a version, as an older program wrote them.
void writeOwnFields(OdDbDwgFiler* f, int version, bool withIfc)
{
  // The stream holds bare values without names, so the order of these calls is the layout. A value
  // added, dropped or moved here shifts whatever is read after it.
  f->wrDouble(2.0);  // elevation
  f->wrDouble(0.5);  // deepness
  // From version 7 the scale is three factors, before that a single one. A single 1.5 has to come
  // back as (1.5, 1.5, 1.5), which expectRead checks.
  if (version >= 7)
  {
    f->wrDouble(1.0);
    f->wrDouble(2.0);
    f->wrDouble(3.0);
  }
  else
    f->wrDouble(1.5);
  f->wrDouble(4.0);
  f->wrDouble(5.0);
  f->wrDouble(6.0);
  f->wrBool(false);  // oriented
  f->wrBool(true);   // linked
  // Version 1 has no constrained flag. The value written here is false while expectRead wants true
  // for version 1, so a reader that takes the flag from the wrong layout is noticed.
  if (version >= 2)
  {
    f->wrBool(false);  // constrained
    f->wrDouble(0.0);
  }
  f->wrVector3d(OdGeVector3d::kXAxis);
  f->wrDouble(0.1);
  f->wrDouble(0.2);
  f->wrDouble(0.3);
  // The three integers are 1, 2, 3 and the doubles 10, 20, 30. The getters count from one:
  // userInt(3) gives 3 and userDouble(2) gives 20.
  for (int i = 1; i <= 3; ++i)
    f->wrInt32(i);
  for (int i = 1; i <= 3; ++i)
    f->wrDouble(i * 10.0);
  f->wrString(OD_T("Bench"));
  // Version 5 alone carries this extra text, and only when withIfc is set. The reader has to
  // consume it and keep nothing of it; left in the stream, it would be taken for the pointers and
  // the marker that follow.
  if (withIfc && version == 5)
    f->wrString(OD_T("dropped"));
  f->wrSoftPointerId(OdDbObjectId());
  f->wrSoftPointerId(OdDbObjectId());
  // The marker comes after the variable parts above, so a 7 read back also shows that the earlier
  // fields were consumed in the right sizes.
  f->wrInt64(7);
  if (version >= 3)
    kvnFieldEntityUnitTransform().dwgOutFields(f);
  // Records before version 4 end without this value, and expectRead then wants an extra deepness
  // of 0.
  if (version >= 4)
    f->wrDouble(0.25);
  if (withIfc && version >= 8)
    kvnSiteEntityIfcData(OD_T("Name"), OD_T("Type"), OD_T("TAG")).dwgOutFields(f);
}

}

// Adds to the fixture a maker of block records and one common check of the values that
// writeOwnFields puts into a stream.
class PlacedObjectTest : public PlaceObjectsTest
{
protected:
  // A block table record of the name in the drawing; with an xBlock inside, as a library block has.
  static OdDbObjectId addBlockRecord(OdDbDatabase* pDb, const OdChar* name, bool withXBlock = false)
  {
    // The record joins the block table before the xBlock is appended, so it already has an id and
    // a drawing when it receives the entity. The table itself is open for writing just for the one
    // statement that adds the record.
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(name);
    const OdDbObjectId blockId =
      OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(block);
    if (withXBlock)
    {
      kvnDbXBlockPtr xblock = kvnDbXBlock::createObject();
      xblock->setDatabaseDefaults(pDb);
      block->appendOdDbEntity(xblock);
    }
    return blockId;
  }

  static void expectRead(const kvnDbPlaceObjectOnSurface* o, int version)
  {
    OdGeScale3d scale;
    OdString name;
    // The flags oriented and linked start as the opposite of what is expected, and the numbers
    // below start at values that are not expected either. A getter that leaves its argument
    // untouched therefore fails the check.
    bool oriented = true, linked = false, constrained = false;
    double ax = 0, ay = 0, az = 0;
    o->getParams(scale, name, oriented, linked, constrained, ax, ay, az);
    if (version >= 7)
      EXPECT_TRUE(scale.isEqualTo(OdGeScale3d(1, 2, 3)));
    else
      EXPECT_TRUE(scale.isEqualTo(OdGeScale3d(1.5, 1.5, 1.5)));
    EXPECT_EQ(name, OdString(OD_T("Bench")));
    EXPECT_FALSE(oriented);
    EXPECT_TRUE(linked);
    // For version 1 the comparison gives true, the value an object has when its record says
    // nothing about the constraint. From version 2 on it is the false that was written.
    EXPECT_EQ(constrained, version < 2);
    EXPECT_DOUBLE_EQ(az, 0.3);
    EXPECT_EQ(o->userInt(3), 3);
    EXPECT_DOUBLE_EQ(o->userDouble(2), 20.0);
    double extra = -1;
    o->getExtraDeepness(extra);
    EXPECT_DOUBLE_EQ(extra, version >= 4 ? 0.25 : 0.0);
    OdInt64 marker = 0;
    o->GetGsMarker(marker);
    EXPECT_EQ(marker, 7);
  }
};

TEST_F(PlacedObjectTest, EveryVersionOfTheRecordReadsByItsLayout)
{
  OdDbDatabasePtr pDb = newDrawing();
  // The stamp decides where the version word stands. In a stamped drawing the block reference's
  // fields come first and the version after them; without the stamp the version comes first.
  stampKvnDbVersion(pDb);
  kvnDbPlaceObjectOnSurfacePtr source = kvnDbPlaceObjectOnSurface::createObject();
  for (int version = 1; version <= 8; ++version)
  {
    SCOPED_TRACE(version);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    // The qualified call writes the base class's fields alone. The object's own dwgOutFields would
    // add the current layout, and no older version could be built from it.
    source->OdDbBlockReference::dwgOutFields(f);
    f->wrInt32(version);
    writeOwnFields(f, version, true);
    f->seek(0, OdDb::kSeekFromStart);
    kvnDbPlaceObjectOnSurfacePtr read = kvnDbPlaceObjectOnSurface::createObject();
    // The guid is noted before reading because records below version 8 bring none: the object has
    // to keep the one it was created with. For version 8 the tag shows that the stored data was
    // taken over.
    const OdAnsiString guid = read->ifcData().guid;
    ASSERT_EQ(read->dwgInFields(f), eOk);
    expectRead(read, version);
    if (version >= 8)
      EXPECT_EQ(read->ifcData().tag, OdString(OD_T("TAG")));
    else
      EXPECT_EQ(read->ifcData().guid, guid);
  }
}

TEST_F(PlacedObjectTest, TheFrozenLayoutReadsInADrawingWithoutTheStamp)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(databaseHasKvnDbVersion(pDb));
  kvnDbPlaceObjectOnSurfacePtr source = kvnDbPlaceObjectOnSurface::createObject();
  // One version from each side of the change in the scale: 5 with a single factor, 7 with three.
  for (int version : {5, 7})
  {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    // Here the version word leads and the base fields follow, the reverse of the stamped layout.
    // With withIfc false, version 5 also goes without its extra text.
    f->wrInt32(version);
    source->OdDbBlockReference::dwgOutFields(f);
    writeOwnFields(f, version, false);
    f->seek(0, OdDb::kSeekFromStart);
    kvnDbPlaceObjectOnSurfacePtr read = kvnDbPlaceObjectOnSurface::createObject();
    ASSERT_EQ(read->dwgInFields(f), eOk) << version;
    expectRead(read, version);
  }
}

TEST_F(PlacedObjectTest, WritingIsAlwaysTheCurrentLayoutAndNewerOrShortRecordsAreRefusedWhole)
{
  OdDbDatabasePtr pDb = newDrawing();
  stampKvnDbVersion(pDb);
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 2, 3));
  placed(id)->setParams(OdGeScale3d(2, 2, 2), OD_T("Tree"), true, true, true, 0, 0, 0.5, true);
  kvnDbPlaceObjectOnSurfacePtr object = placed(id, OdDb::kForRead);
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  object->dwgOutFields(f);
  const std::vector<OdUInt8> bytes = f->takeData();
  // Read back: the same record.
  kvnDbPlaceObjectOnSurfacePtr again = kvnDbPlaceObjectOnSurface::createObject();
  {
    OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    in->openForRead(bytes.data(), bytes.size());
    ASSERT_EQ(again->dwgInFields(in), eOk);
  }
  OdSmartPtr<OdDbTaggedFiler> g = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  again->dwgOutFields(g);
  // Comparing the bytes of a second writing covers fields that have no getter: one lost or altered
  // in reading makes the two streams differ.
  EXPECT_EQ(g->takeData(), bytes);
  EXPECT_EQ(again->ifcData().guid, object->ifcData().guid);
  // Cut short anywhere past the version word, or newer: refused and nothing kept.
  for (size_t cut : {bytes.size() - 1, bytes.size() / 2})
  {
    kvnDbPlaceObjectOnSurfacePtr read = kvnDbPlaceObjectOnSurface::createObject();
    OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    in->openForRead(bytes.data(), cut);
    EXPECT_NE(read->dwgInFields(in), eOk) << cut;
    // The source object was named "Tree", so an empty name means that the fields read before the
    // failure were not left in the object.
    EXPECT_TRUE(read->blockName().isEmpty());
  }
  OdSmartPtr<OdDbTaggedFiler> newer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  object->OdDbBlockReference::dwgOutFields(newer);
  // The newest layout is 8, so 9 stands for a later one. Nothing follows the word: the reader has
  // to refuse by the number itself, with the version status and not one for missing data.
  newer->wrInt32(9);
  newer->seek(0, OdDb::kSeekFromStart);
  EXPECT_EQ(kvnDbPlaceObjectOnSurface::createObject()->dwgInFields(newer), eInvalidFileVersion);
}

TEST_F(PlacedObjectTest, TheFrameFollowsTheNormalAndTheScale)
{
  struct Case
  {
    OdGeVector3d normal;
    OdGeVector3d x, y, z;
  };
  const double r = 1.0 / std::sqrt(2.0);
  // A zero normal counts as straight up, and a normal of length 3 is normalised. For (1, 0, 1) the
  // x axis is the vertical crossed with the normal, (0, 1, 0), and y is z crossed with x, (-r, 0,
  // r). For a vertical normal that first product is zero, so x stays the world's X axis; pointing
  // down, y and z both turn over and the frame remains right-handed.
  const Case cases[] = {
    {OdGeVector3d(0, 0, 0), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis},
    {OdGeVector3d(0, 0, 3), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis},
    {OdGeVector3d(0, 0, -1), OdGeVector3d::kXAxis, -OdGeVector3d::kYAxis, -OdGeVector3d::kZAxis},
    {OdGeVector3d(1, 0, 1), OdGeVector3d(0, 1, 0), OdGeVector3d(-r, 0, r), OdGeVector3d(r, 0, r)},
  };
  for (const Case& c : cases)
  {
    // Three different factors, so that a factor put on the wrong axis shows. The axes of the
    // matrix carry the scale as their length: x is 2 long, y 3 and z 4.
    const OdGeMatrix3d m = kvnDbPlaceObjectOnSurface::computePlacedObjectMatrix(OdGePoint3d(1, 2, 3), c.normal,
                                                                               OdGeScale3d(2, 3, 4), true);
    OdGePoint3d o;
    OdGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    EXPECT_TRUE(o.isEqualTo(OdGePoint3d(1, 2, 3)));
    EXPECT_TRUE(x.isEqualTo(c.x * 2.0)) << c.normal.x << " " << c.normal.z;
    EXPECT_TRUE(y.isEqualTo(c.y * 3.0)) << c.normal.x << " " << c.normal.z;
    EXPECT_TRUE(z.isEqualTo(c.z * 4.0)) << c.normal.x << " " << c.normal.z;
  }
}

TEST_F(PlacedObjectTest, ElevationDeepnessAndScaleRoundTripThroughTheTransform)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 2, 10));
  {
    kvnDbPlaceObjectOnSurfacePtr o = placed(id);
    o->setParams(OdGeScale3d(2, 3, 4), OdString(), true, true, true, 0, 0, 0, false);
    // With the normal straight up the block's origin lies at 10 + 2 + 0.5 = 12.5.
    o->setElevation(2.0, 0.5, true);
    // The block origin: insert z + elevation, shifted by the deepness along the normal.
    EXPECT_TRUE(o->blockTransform().getCsOrigin().isEqualTo(OdGePoint3d(1, 2, 12.5)));
    // Reading the parameters back from the object's own transform has to take the 2.5 of elevation
    // and deepness off again. Otherwise the insert point would come back at 12.5 and climb by 2.5
    // with each such round.
    o->updateParamsFromTransform(o->blockTransform(), false);
    tagT_POINT3D p;
    OdGeVector3d n;
    o->getInsertPoint(p, n);
    EXPECT_TRUE(toGePoint(p).isEqualTo(OdGePoint3d(1, 2, 10)));
    OdGeScale3d scale;
    OdString name;
    bool a, b, c;
    double x, y, z;
    o->getParams(scale, name, a, b, c, x, y, z);
    EXPECT_TRUE(scale.isEqualTo(OdGeScale3d(2, 3, 4)));
  }
}

TEST_F(PlacedObjectTest, AQuarterTurnAboutXTurnsTheFramesYIntoItsZAndTinyAnglesLeaveItAlone)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(0, 0, 0));
  kvnDbPlaceObjectOnSurfacePtr o = placed(id);
  // Angles of 1e-11 count as none. The object stands at the origin with scale 1, so its transform
  // has to be the identity.
  o->setParams(OdGeScale3d(1, 1, 1), OdString(), true, true, true, 1e-11, -1e-11, 1e-11, true);
  EXPECT_TRUE(o->blockTransform().isEqualTo(OdGeMatrix3d::kIdentity));
  o->setParams(OdGeScale3d(1, 1, 1), OdString(), true, true, true, M_PI / 2, 0, 0, true);
  // A right-handed quarter turn about X takes (0, 1, 0) to (0, 0, 1). A turn in the wrong sense
  // would give (0, 0, -1).
  EXPECT_TRUE((o->blockTransform() * OdGeVector3d::kYAxis).isEqualTo(OdGeVector3d::kZAxis));
}

TEST_F(PlacedObjectTest, ARotationAboutTheVerticalIsKeptAndAMoveMovesTheInsertPoint)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(5, 0, 0));
  {
    kvnDbPlaceObjectOnSurfacePtr o = placed(id);
    OdGeMatrix3d turn;
    // The turn is about the insert point itself, so the point stays at (5, 0, 0) and only the
    // direction changes. The later move then gives (6, 1, 0) and must leave the turn as it is.
    turn.setToRotation(M_PI / 2, OdGeVector3d::kZAxis, OdGePoint3d(5, 0, 0));
    ASSERT_EQ(o->transformBy(turn), eOk);
    EXPECT_TRUE((o->blockTransform() * OdGeVector3d::kXAxis).isEqualTo(OdGeVector3d::kYAxis));
    ASSERT_EQ(o->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 1, 0))), eOk);
  }
  EXPECT_TRUE(insertOf(id).isEqualTo(OdGePoint3d(6, 1, 0)));
  EXPECT_TRUE((placed(id, OdDb::kForRead)->blockTransform() * OdGeVector3d::kXAxis).isEqualTo(OdGeVector3d::kYAxis));
}

// The trace lines of a move go to this module's logging category, never to the console.
TEST_F(PlacedObjectTest, TraceLinesGoToTheLoggingCategoryAndNeverToTheConsole)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(5, 0, 0));
  kvnPlaceObjectTraces traces;
  // The history is emptied after the object is made, so the lines looked through below come from
  // the move alone.
  m_console->clearHistory();
  ASSERT_EQ(placed(id)->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 1, 0))), eOk);
  EXPECT_TRUE(traces.text().contains(QLatin1String("Received TransformBy"))) << traces.text().toStdString();
  for (const QString& line : m_console->history())
    EXPECT_FALSE(line.contains(QLatin1String("Received"))) << line.toStdString();
}

TEST_F(PlacedObjectTest, SettingParamsReloadsOnlyForANewName)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId ownerId = addOwner(pDb);
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 0, 0));
  owner(ownerId)->addPlacedObject(id);
  // Drops the calls recorded while the object was given to its owner. The list compared after
  // setParams then has to hold exactly one entry, the owner's invalidation.
  takeCalls("runCommandNow");
  placed(id)->setParams(OdGeScale3d(1, 1, 1), OD_T("Oak"), true, true, true, 0, 0, 0, true);
  // The owner is told every time.
  EXPECT_EQ(takeCalls("runCommandNow"), QStringList{QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(ownerId)});
  // The name differs only in case, yet the stored name has to take the new spelling.
  placed(id)->setParams(OdGeScale3d(1, 1, 1), OD_T("OAK"), true, true, true, 0, 0, 0, true);
  EXPECT_EQ(placed(id, OdDb::kForRead)->blockName(), OdString(OD_T("OAK")));
}

TEST_F(PlacedObjectTest, ABlockRecordWithoutAnXBlockIsRefusedAndTheObjectUnchanged)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 0, 0));
  const OdDbObjectId blockId = addBlockRecord(pDb, OD_T("Plain"));
  kvnDbPlaceObjectOnSurfacePtr o = placed(id);
  // Refusal is by exception, and the check after it makes sure that the id was not stored before
  // the record was looked into.
  EXPECT_THROW(o->setBlockTableRecord(blockId), OdError);
  EXPECT_TRUE(o->getXBlockObjectId().isNull());
  // The current record: nothing at all.
  EXPECT_NO_THROW(o->setBlockTableRecord(OdDbObjectId()));
}

TEST_F(PlacedObjectTest, TheOwnersElevationIsReadWithTheOwnerOpenForRead)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId ownerId = addOwner(pDb);
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 0, 0));
  owner(ownerId)->addPlacedObject(id);
  placed(id)->setElevation(3.0, 0.0, false);
  // The owner's answer differs from the object's own field, so a failed open shows.
  placed(id)->setUserDouble(3, 4.5);
  // The owner stays open for reading while the object asks it, so getElevation gets its answer
  // only if it too opens the owner for reading. The owner answers 4.5; the object's own field
  // holds 3.0.
  kvnTestPlacedObjectOwnerPtr reading = owner(ownerId, OdDb::kForRead);
  double elevation = 0, deepness = 0;
  placed(id, OdDb::kForRead)->getElevation(elevation, deepness);
  EXPECT_DOUBLE_EQ(elevation, 4.5);
  // Where only reads are allowed (drawing threads), the owner still answers.
  kvnDbPlaceObjectOnSurfacePtr object = placed(id, OdDb::kForRead);
  OdDbSharedReadScope shared;
  // Set back to 0, so that the 4.5 of the first query cannot pass for the answer of this one.
  elevation = 0;
  object->getElevation(elevation, deepness);
  EXPECT_DOUBLE_EQ(elevation, 4.5);
}

TEST_F(PlacedObjectTest, ErasingTakesTheObjectOffItsOwnerAndTheTerrainWithoutTheBimModule)
{
  OdDbDatabasePtr pDb = newDrawing();
  addBorder(pDb, square(20.0), true);
  const OdDbObjectId ownerId = addOwner(pDb);
  const OdDbObjectId owned = addPlaced(pDb, OdGePoint3d(1, 0, 0));
  const OdDbObjectId onTerrain = addPlaced(pDb, OdGePoint3d(5, 5, 0));
  owner(ownerId)->addPlacedObject(owned);
  // The two objects part the two duties: one has an owner, the other is on the terrain's update
  // list without an owner. That is why the owner counts one removal after two erasures.
  kvnDbBorder::StaticAddToUpdateList(pDb, onTerrain);
  EXPECT_EQ(placed(owned)->erase(true), eOk);
  EXPECT_EQ(placed(onTerrain)->erase(true), eOk);
  EXPECT_EQ(owner(ownerId, OdDb::kForRead)->placedObjectCount(), 0);
  EXPECT_EQ(owner(ownerId, OdDb::kForRead)->removes, 1);
  kvnDbBorderPtr border = kvnDbBorder::cast(kvnDbBorder::getMainBorderId(pDb).safeOpenObject().get());
  EXPECT_FALSE(border->updateList().contains(onTerrain));
}

TEST_F(PlacedObjectTest, TheDictionaryNeverGivesScaleTakesItFirstAndKeepsValuesThatDoNotConvert)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 0, 0));
  kvnDbPlaceObjectOnSurfacePtr o = placed(id);
  // Reached as the exchange reaches it: through the parameters interface of an entity.
  kvnIParametersEntity* parameters = dynamic_cast<kvnIParametersEntity*>(static_cast<OdDbEntity*>(o.get()));
  ASSERT_NE(parameters, nullptr);
  const QMap<QString, QVariant> d = parameters->getParametersDictionary();
  EXPECT_FALSE(d.contains(QStringLiteral("Scale")));
  EXPECT_EQ(d.value(QStringLiteral("EntityType")).toString(), QStringLiteral("PlaceObjectOnSurface"));
  // Scale sets the three axes to 2, then ScaleY replaces y, which gives (2, 3, 2); in the other
  // order y would end as 2. The text "high" is no number, so the elevation stays at 0 while the
  // other entries still take effect.
  parameters->setParametersByDictionary({{QStringLiteral("Scale"), 2.0},
                                {QStringLiteral("ScaleY"), 3.0},
                                {QStringLiteral("Elevation"), QStringLiteral("high")},
                                {QStringLiteral("InsertPoint_X"), 4.0},
                                {QStringLiteral("Linked"), false}});
  // A switch reads only as a bool or its text: "no" and "yes" leave it.
  parameters->setParametersByDictionary({{QStringLiteral("Linked"), QStringLiteral("no")},
                                         {QStringLiteral("Oriented"), QStringLiteral("no")}});
  OdGeScale3d scale;
  OdString name;
  bool a, b, c;
  double x, y, z;
  o->getParams(scale, name, a, b, c, x, y, z);
  EXPECT_TRUE(scale.isEqualTo(OdGeScale3d(2, 3, 2)));
  // The flags come back as oriented, linked, constrained. Oriented is still true because the text
  // "no" was ignored, and linked is false from the bool given before.
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  double elevation = -1, deepness = -1;
  o->getElevation(elevation, deepness);
  EXPECT_DOUBLE_EQ(elevation, 0.0);
  EXPECT_DOUBLE_EQ(o->getInsertionPoint().x, 4.0);
}

TEST_F(PlacedObjectTest, CopyingParametersAcrossUnitsConvertsOnlyTheElevation)
{
  OdDbDatabasePtr metres = newDrawing();
  metres->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId target = addPlaced(metres, OdGePoint3d(0, 0, 0));
  placed(target)->resetUnits(metres);
  OdDbDatabasePtr millimetres = newDrawing();
  millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
  const OdDbObjectId source = addPlaced(millimetres, OdGePoint3d(1000, 0, 0));
  {
    kvnDbPlaceObjectOnSurfacePtr s = placed(source);
    s->resetUnits(millimetres);
    // Of these two values the elevation is converted, 500 mm to 0.5 m, while the deepness keeps
    // its number 200 in the metre drawing.
    s->setElevation(500.0, 200.0, false);
  }
  kvnDbPlaceObjectOnSurfacePtr t = placed(target);
  ASSERT_TRUE(t->copyParametersFrom(OdDbEntityPtr(placed(source, OdDb::kForRead).get())));
  double elevation = 0, deepness = 0;
  t->getElevation(elevation, deepness);
  EXPECT_NEAR(elevation, 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(deepness, 200.0);
  // A source of another class is answered with false instead of an exception.
  EXPECT_FALSE(t->copyParametersFrom(OdDbEntityPtr(kvnDbBorder::createObject())));
}

TEST_F(PlacedObjectTest, TheGripMovesTheObjectOnlyWithIndices)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 1, 0));
  kvnDbPlaceObjectOnSurfacePtr o = placed(id);
  OdGePoint3dArray grips;
  ASSERT_EQ(o->getGripPoints(grips), eOk);
  ASSERT_EQ(grips.size(), 1u);
  EXPECT_TRUE(grips[0].isEqualTo(OdGePoint3d(1, 1, 0)));
  // An empty index list is no error: the call succeeds and the object stays where it is. With
  // index 0, its single grip, the same offset takes it from x = 1 to x = 6.
  EXPECT_EQ(o->moveGripPointsAt(OdIntArray(), OdGeVector3d(5, 0, 0)), eOk);
  EXPECT_TRUE(o->getInsertionPoint().isEqualTo(OdGePoint3d(1, 1, 0)));
  OdIntArray one;
  one.push_back(0);
  EXPECT_EQ(o->moveGripPointsAt(one, OdGeVector3d(5, 0, 0)), eOk);
  EXPECT_TRUE(o->getInsertionPoint().isEqualTo(OdGePoint3d(6, 1, 0)));
}

TEST_F(PlacedObjectTest, ADropOfAnObjectOutsideADrawingMovesItOnlyBeyondTheTolerance)
{
  kvnDbPlaceObjectOnSurfacePtr o = kvnDbPlaceObjectOnSurface::createObject();
  // The height differs from the drop point by 0.02, which alone does not move the object. A shift
  // of 1e-9 in y is enough, and EXPECT_DOUBLE_EQ is fine enough at 1 to tell the two apart.
  o->setInsertPoint(OdGePoint3d(1, 1, 0.02), OdGeVector3d::kZAxis, false);
  o->dragFinished(OdGePoint3d(1, 1, 0));
  EXPECT_TRUE(o->getInsertionPoint().isEqualTo(OdGePoint3d(1, 1, 0.02)));
  o->dragFinished(OdGePoint3d(1, 1 + 1e-9, 0));
  EXPECT_DOUBLE_EQ(o->getInsertionPoint().y, 1 + 1e-9);
}

TEST_F(PlacedObjectTest, AWblockCloneIntoAnotherDrawingLandsInTheDestinationsSpace)
{
  OdDbDatabasePtr source = newDrawing();
  const OdDbObjectId blockId = addBlockRecord(source, OD_T("Bench"));
  const OdDbObjectId id = addPlaced(source, OdGePoint3d(1, 0, 0));
  {
    kvnDbPlaceObjectOnSurfacePtr o = placed(id);
    // The record holds no xBlock, and the object's own setBlockTableRecord throws for such a
    // record. The qualified call sets the base reference directly.
    o->OdDbBlockReference::setBlockTableRecord(blockId);
  }
  OdDbDatabasePtr dest = newDrawing();
  OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
  OdDbObjectIdArray ids;
  ids.push_back(id);
  source->wblockCloneObjects(ids, dest->getModelSpaceId(), *mapping, OdDb::kDrcIgnore, false);
  OdDbIdPair pair(id);
  ASSERT_TRUE(mapping->compute(pair));
  ASSERT_TRUE(pair.value().isValid());
  EXPECT_EQ(pair.value().database(), dest.get());
  kvnDbPlaceObjectOnSurfacePtr clone = placed(pair.value(), OdDb::kForRead);
  EXPECT_EQ(clone->ownerId(), dest->getModelSpaceId());
}

// The block and the owner are filed as soft pointers: through a wblock they
// name the copies in the other drawing, and an owner left behind is no owner there.
TEST_F(PlacedObjectTest, TheBlockAndOwnerIdsNameTheirCopiesThroughAWblock)
{
  OdDbDatabasePtr source = newDrawing();
  // This record does hold an xBlock, so the object's own setter accepts it and stores the id in
  // its own field as well as in the base reference.
  const OdDbObjectId blockId = addBlockRecord(source, OD_T("Bench"), true);
  const OdDbObjectId ownerId = addOwner(source);
  const OdDbObjectId id = addPlaced(source, OdGePoint3d(1, 0, 0));
  {
    kvnDbPlaceObjectOnSurfacePtr o = placed(id);
    o->setBlockTableRecord(blockId);
    o->SetEntityOwner(ownerId);
  }
  ASSERT_EQ(placed(id, OdDb::kForRead)->getXBlockObjectId(), blockId);
  for (bool withOwner : { false, true })
  {
    SCOPED_TRACE(withOwner ? "with its owner" : "alone");
    OdDbDatabasePtr dest = newDrawing();
    OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
    OdDbObjectIdArray ids;
    if (withOwner)
      ids.push_back(ownerId);
    ids.push_back(id);
    // The same source is cloned twice, into a new drawing with a new mapping each time, so the
    // result of the first pass cannot help the second.
    source->wblockCloneObjects(ids, dest->getModelSpaceId(), *mapping, OdDb::kDrcIgnore, false);
    OdDbIdPair pair(id);
    ASSERT_TRUE(mapping->compute(pair));
    kvnDbPlaceObjectOnSurfacePtr clone = placed(pair.value(), OdDb::kForRead);
    const OdDbObjectId cloneBlock = clone->getXBlockObjectId();
    ASSERT_TRUE(cloneBlock.isValid());
    EXPECT_EQ(cloneBlock.database(), dest.get()) << "the block's copy in the other drawing";
    // The block is named twice, by the object's own id and by the base reference. Both have to be
    // translated to the same copy, or the clone would draw one block and report another.
    EXPECT_EQ(clone->blockTableRecord(), cloneBlock);
    if (withOwner)
    {
      OdDbIdPair ownerPair(ownerId);
      ASSERT_TRUE(mapping->compute(ownerPair));
      EXPECT_EQ(clone->ownerEntityId(), ownerPair.value()) << "the owner's copy";
      EXPECT_EQ(clone->ownerEntityId().database(), dest.get());
    }
    else
    {
      // Without the owner in the set, either a null id or one of the destination drawing is
      // accepted. An id still pointing into the source would dangle once that drawing is closed.
      EXPECT_TRUE(clone->ownerEntityId().isNull() || clone->ownerEntityId().database() == dest.get())
        << "never an id of the source drawing";
    }
  }
}

// The placed object draws as its block: in the project's tree with no
// visualisation data of its own and the identity as its placement.
TEST_F(PlacedObjectTest, TheDefaultIfcProjectListsThePlacedObject)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnIfcProjectScope scope(pDb);
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(2, 3, 0));
  kvnExpectProjectMembership(scope, id, OD_T("placeobjectonsurface"), OD_T("placeobjectonsurface"), true);
  kvnDbPlaceObjectOnSurfacePtr object = placed(id, OdDb::kForRead);
  EXPECT_EQ(object->getSubentVisName(0), OdString(OD_T("PlaceObjectOnSurface")));
  EXPECT_EQ(object->getGUID(0), object->ifcData().guid);
  EXPECT_EQ(object->getVisDataCount(0), 0u);
  EXPECT_EQ(object->getVisDataAt(0, 0), nullptr);
  EXPECT_FALSE(object->areVisDataTriangulated(0));
  // The identity is expected although the object was inserted at (2, 3, 0).
  EXPECT_TRUE(object->getTransformation().isEqualTo(OdGeMatrix3d::kIdentity));
}

// A catalog object's cutting shapes and terrain borders lie in the drawing of
// its content block's current representation (2D CAD without a view): the
// walk enters it, scaled about the block's origin, and finds both.
TEST_F(PlacedObjectTest, CuttingShapesAndSubBordersInsideAContentBlocksRepresentationAreFound)
{
  kvnRegisteredProject project;
  const QString content = project.dir.filePath(QStringLiteral("window.dwg"));
  {
    OdDbDatabasePtr drawing = newDrawing();
    stampKvnDbVersion(drawing);
    drawing->setINSUNITS(OdDb::kUnitsMeters);
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    kvnDbCuttingShapePtr shape = kvnDbCuttingShape::createObject();
    shape->setDatabaseDefaults(drawing);
    shape->resetUnits(drawing);
    OdGePoint3dArray outline;
    // The square starts one unit away from the origin, so scaling about the origin moves it as
    // well as enlarging it. That makes the centre of the scaling visible in the matrix checked at
    // the end.
    for (const OdGePoint3d& p : {OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 1, 0), OdGePoint3d(1, 1, 0)})
      outline.append(p);
    shape->setPassingPoints(outline, kvnDbXSpline::PointTangentsMode::Sharp);
    shape->toggleOpenClosed();
    space->appendOdDbEntity(shape);
    // Lets go of the model space, open for writing until here, before addBorder puts its entity
    // into the same drawing and the file is written.
    space.release();
    addBorder(drawing, {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0)}, false);
    drawing->writeFile(OdString::fromQString(content));
  }
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  pDb->writeFile(OdString::fromQString(project.dir.filePath(QStringLiteral("site.dwg"))));
  const OdDbObjectId container = kvn::testing::newBlock(pDb, OD_T("Window container"));
  {
    kvnDbXBlockPtr xblock = kvnDbXBlock::createObject();
    kvn::testing::appendTo(container, xblock);
    xblock->setName(OD_T("Window"));
    xblock->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(content), OdString());
    // The content, the xBlock and the receiving drawing are all in metres, so no unit factor mixes
    // into the result and the 2 is the whole scale.
    xblock->setScaleForRepr(kvnDbXBlock::kCAD2D, 2.0);
    xblock->setUnitForRepr(kvnDbXBlock::kCAD2D, OdDb::kUnitsMeters);
  }
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(10, 0, 0));
  placed(id)->OdDbBlockReference::setBlockTableRecord(container);

  OdArray<OdDbObjectId> shapes;
  OdArray<OdGeMatrix3d> matrices;
  ASSERT_EQ(placed(id, OdDb::kForRead)->GetCutFillSplineArray(&shapes, matrices), 1);
  ASSERT_EQ(matrices.size(), 1u);
  // The shape's corner (1, 0, 0) is doubled to (2, 0, 0) and then moved by the insert point (10,
  // 0, 0) to (12, 0, 0). Without the scale it would land at 11.
  EXPECT_TRUE((matrices[0] * OdGePoint3d(1, 0, 0)).isEqualTo(OdGePoint3d(12, 0, 0))) << "scaled about the origin";
  EXPECT_EQ(kvnCountBlockEntities(container, kvnDbBorder::desc()), 1) << "the sub-borders counted";
}
