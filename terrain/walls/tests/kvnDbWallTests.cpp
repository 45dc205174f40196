// The garden wall entity: parameters, texts, dictionary, filing in both
// layouts, transforms, markers and the BIM identity.
#include "kvnWallTestFixture.h"
#include "kvnWallParamsExpect.h"
#include "kvnFakeIfcProject.h"

#include "kvnOCMaterialManager.h"
#include "kvnWallParamsPage.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbIdMapping.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnWblockCopies.h"
#include "../../builders/tests/kvnDwgInResult.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Each field is set away from the value a new wall has, so a field that is lost in filing or
// copying shows up as its default. The three heights differ from one another, which also exposes a
// wrong order.
SWallParameters furnished()
{
  SWallParameters p;
  p.buildMode = WALL_SEGMENTED;
  p.elevation = 1.25;
  p.wallWidth = 0.3;
  p.wallHeight = 1.8;
  p.wallTopHeight = 0.05;
  p.wallTopOverhang = 0.02;
  p.steppedMode = 2;
  p.wallSide = true;
  p.pointHeights.append(1.0);
  p.pointHeights.append(1.5);
  p.pointHeights.append(2.5);
  return p;
}

// The wall's own fields of a version as they lie after the version word.
void writeOwnFields(OdDbDwgFiler* f, int version, bool withIfc, const SWallParameters& p, bool materials,
                    int heightCount = -1)
{
  // Elevation and the flag after it exist from version 2 on. A version 1 record starts directly
  // with the wall width, so writing these two there would shift everything that follows.
  if (version >= 2)
  {
    f->wrDouble(p.elevation);
    // This flag comes back through appliesElevation(). It is filed as false because a new wall
    // answers true, so a reader that skips it is noticed.
    f->wrBool(false);
  }
  f->wrDouble(p.wallWidth);
  f->wrDouble(p.wallHeight);
  f->wrDouble(p.wallTopHeight);
  f->wrDouble(p.wallTopOverhang);
  f->wrInt16(OdInt16(p.steppedMode));
  f->wrBool(p.wallSide);
  f->wrBool(false);
  f->wrInt8(OdInt8(p.buildMode));
  // A negative heightCount files the true number of heights. Any other value is filed as the count
  // while the loop below still writes only the real ones, so 30000 with three heights gives a
  // record that promises far more than it holds.
  f->wrInt16(OdInt16(heightCount < 0 ? int(p.pointHeights.size()) : heightCount));
  for (double h : p.pointHeights)
    f->wrDouble(h);
  // The flag is filed in every version and tells the reader whether manager fields follow. With
  // false, nothing stands between it and the mesh manager's fields.
  f->wrBool(materials);
  if (materials)
    kvnOCMaterialManager().dwgOutFields(f);
  CEntityMeshManager().dwgOutFields(f);
  if (version >= 3)
  {
    f->wrInt32(2);
    f->wrInt32(0);
  }
  if (version >= 4)
    kvnFieldEntityUnitTransform().dwgOutFields(f);
  if (version >= 5)
  {
    CBillOfMaterials bom;
    bom.addRow(OD_T("Volume"), kBomVolume, 4.5);
    bom.dwgOutFields(f);
  }
  // The frozen layout carries no IFC records even at version 6, so the version alone cannot decide
  // this and the caller passes withIfc as well.
  if (withIfc && version >= 6)
  {
    kvnDbWallIfcData record;
    record.globalId = "0123456789abcdefABCDEF";
    record.name = OD_T("Filed");
    writeWallIfcData(record, f);
    // The same record is filed twice, once for the wall and once for the covering, because the
    // reader expects two in a row.
    writeWallIfcData(record, f);
  }
  // The BIM wall fields of a new wall.
  kvnDbWall::createObject()->kvnADbBimWall::dwgOutFieldsHelper(f);
  // Filers other than a file's carry the sets switched off: none.
  if (f->filerType() != OdDb::kFileFiler)
    f->wrInt32(0);
}

} // namespace

// Adds nothing to the fixture; it only gives the tests below their own suite name. GoogleTest
// builds a fresh fixture object for each test, so no wall or drawing state passes from one to the
// next.
class WallTest : public WallFixture
{
};

TEST_F(WallTest, NewWallCarriesItsDefaultsTwoIfcRecordsAndItsHook)
{
  kvnDbWallPtr wall = kvnDbWall::createObject();
  expectSameParams(wall->getParams(), SWallParameters{ WALL_CURVED, 0.0, 0.5, 2.0, 0.1, 0.0, 0, false, {} });
  // The total is the wall height plus the top height: 2.0 + 0.1 = 2.1.
  EXPECT_DOUBLE_EQ(wall->getTotalWallHeight(), 2.1);
  EXPECT_TRUE(wall->appliesElevation());
  EXPECT_TRUE(wall->canCreateWall());
  EXPECT_FALSE(wall->getAllowGripsMoveZ());
  EXPECT_TRUE(wall->isHookAttached());
  EXPECT_FALSE(wall->materialManager());
  EXPECT_EQ(wall->getBOMForRead().getPrefix(), OdString(OD_T("Wall")));
  EXPECT_EQ(wall->getWallIfcData()->predefinedType, OdAnsiString("RETAININGWALL"));
  EXPECT_EQ(wall->getCoveringIfcData()->predefinedType, OdAnsiString("COPING"));
  EXPECT_EQ(wall->getWallIfcData()->classPropertySets.count(L"Pset_WallCommon"), 1u);
  EXPECT_EQ(wall->getCoveringIfcData()->classPropertySets.count(L"Pset_CoveringCommon"), 1u);
  EXPECT_NE(wall->getWallIfcData()->globalId, wall->getCoveringIfcData()->globalId);
  EXPECT_EQ(kvnDbWall::getIniSectionName(), QStringLiteral("kvnDbWall"));
  OdGePlane plane;
  // Starts as kPlanar so that the kNonPlanar expected below can only come from the call. The
  // status is eOk even though the wall has no single plane.
  OdDb::Planarity planarity = OdDb::kPlanar;
  EXPECT_EQ(wall->getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kNonPlanar);
}

// The setParams overloads differ in what they do with heights that are not given. The steps share
// one wall with three editable points, and each one builds on the values left by the step before,
// so their order matters.
TEST_F(WallTest, TheThreeParameterFormsTreatPointHeightsAsTheirCallersExpect)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0) });
  ASSERT_EQ(wall->getNumBasicEditablePoints(), 3);
  SWallParameters p;
  p.wallHeight = 1.0;
  p.pointHeights.append(0.5);
  wall->setParams(p, false);
  // One height for three points stays one: a non-empty list is stored as given and is not padded
  // to the number of points.
  EXPECT_EQ(wall->getParams().pointHeights, (OdArray<double>{ 0.5 }));

  // The record form with no heights keeps what is there and fills new points with the wall height.
  p.pointHeights.clear();
  p.wallHeight = 3.0;
  p.wallTopOverhang = 0.25;
  p.buildMode = WALL_SEGMENTED;
  wall->setParams(p, false);
  // The stored 0.5 survives the empty list, and the two points without a height take the new wall
  // height of 3.0, giving 0.5, 3.0, 3.0.
  EXPECT_EQ(wall->getParams().pointHeights, (OdArray<double>{ 0.5, 3.0, 3.0 }));

  // The four-length form: every height the wall height; overhang and build mode kept.
  wall->setParams(0.5, 0.4, 2.0, 0.2, 1, true, false);
  SWallParameters q = wall->getParams();
  EXPECT_EQ(q.pointHeights, (OdArray<double>{ 2.0, 2.0, 2.0 }));
  // 0.25 is left over from the previous call, since this overload has no argument for the
  // overhang. The same holds for the segmented build mode.
  EXPECT_DOUBLE_EQ(q.wallTopOverhang, 0.25);
  EXPECT_EQ(q.buildMode, WALL_SEGMENTED);
  EXPECT_EQ(q.steppedMode, 1);
  EXPECT_TRUE(q.wallSide);

  // The array form: given heights as they are, none gives the wall height everywhere.
  wall->setParams(OdArray<double>{ 1.0, 2.0 }, 0.0, 0.5, 1.5, 0.1, 0.0, 0, false, WALL_CURVED, false);
  EXPECT_EQ(wall->getParams().pointHeights, (OdArray<double>{ 1.0, 2.0 }));
  wall->setParams(OdArray<double>(), 0.0, 0.5, 1.5, 0.1, 0.0, 0, false, WALL_CURVED, false);
  // Filled beforehand with a value the wall does not have. The getter must replace the array; if
  // it appended, the result would start with 9.0 and have four entries.
  OdArray<double> heights{ 9.0 };
  double elevation, width, height, top, overhang;
  int stepped;
  bool side;
  WALL_BUILD_MODE mode;
  wall->getParams(heights, elevation, width, height, top, overhang, stepped, side, mode);
  EXPECT_EQ(heights, (OdArray<double>{ 1.5, 1.5, 1.5 }));
  EXPECT_DOUBLE_EQ(width, 0.5);
  EXPECT_EQ(mode, WALL_CURVED);
}

TEST_F(WallTest, DictionaryHoldsEightKeysAndSetsOnlyThoseGiven)
{
  kvnDbWallPtr wall = kvnDbWall::createObject();
  wall->setParams(furnished(), false);
  const QMap<QString, QVariant> d = wall->getParametersDictionary();
  // QMap returns its keys in ascending order, so the expected list is sorted too. The spelling of
  // each key is part of the contract, because setParametersByDictionary looks the values up by the
  // same strings.
  EXPECT_EQ(d.keys(), (QStringList{ "Elevation", "EntityType", "SteppedMode", "WallHeight", "WallSide",
                                    "WallTopHeight", "WallTopOverang", "WallWidth" }));
  EXPECT_EQ(d.value("EntityType").toString(), QStringLiteral("Wall"));
  EXPECT_DOUBLE_EQ(d.value("WallTopOverang").toDouble(), 0.02);
  EXPECT_EQ(d.value("SteppedMode").toInt(), 2);

  kvnDbWallPtr other = kvnDbWall::createObject();
  // An empty dictionary is valid input and leaves all parameters at their defaults.
  other->setParametersByDictionary({});
  expectSameParams(other->getParams(), kvnDbWall::createObject()->getParams());
  other->setParametersByDictionary({ { "WallSide", true } });
  SWallParameters expected;
  expected.wallSide = true;
  expectSameParams(other->getParams(), expected);
  QMap<QString, QVariant> all = d;
  // The entity type is not checked on the way in: a dictionary marked as another type still has
  // its wall values applied.
  all.insert("EntityType", "Road");
  other->setParametersByDictionary(all);
  SWallParameters got = other->getParams();
  EXPECT_DOUBLE_EQ(got.elevation, 1.25);
  EXPECT_DOUBLE_EQ(got.wallTopOverhang, 0.02);
  EXPECT_EQ(got.buildMode, WALL_CURVED) << "the build mode is not a dictionary key";
  // Point heights are not among the keys either, so the three heights of the furnished wall do not
  // reach this one.
  EXPECT_TRUE(got.pointHeights.isEmpty());

  // A value that is no finite number keeps the length the wall has.
  other->setParametersByDictionary({ { "WallWidth", QStringLiteral("wide") }, { "WallHeight", std::nan("") },
                                     { "Elevation", std::numeric_limits<double>::infinity() } });
  got = other->getParams();
  // Three kinds of bad value are covered: text that does not convert, NaN and infinity. The wall
  // keeps 0.3, 1.8 and 1.25 from the dictionary applied before, not the defaults of a new wall.
  EXPECT_DOUBLE_EQ(got.wallWidth, d.value("WallWidth").toDouble());
  EXPECT_DOUBLE_EQ(got.wallHeight, d.value("WallHeight").toDouble());
  EXPECT_DOUBLE_EQ(got.elevation, 1.25);
}

TEST_F(WallTest, CopyingParametersTakesOnlyAWallsAndConvertsItsUnits)
{
  kvnDbWallPtr source = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  source->setParams(furnished(), false);
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 5, 0), OdGePoint3d(4, 5, 0) });
  // A null source is refused with false and must not be dereferenced.
  EXPECT_FALSE(wall->copyParametersFrom(nullptr));
  EXPECT_TRUE(wall->copyParametersFrom(source));
  expectSameParams(wall->getParams(), furnished());
  ASSERT_TRUE(wall->materialManager());
  EXPECT_EQ(wall->materialManager()->getCount(), 2);

  // A wall of a drawing in centimetres hands over its lengths in metres.
  OdDbDatabasePtr cm = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  // The unit has to be set before the wall is appended and takes its units from the drawing. The
  // lengths are assigned only after that, so 30.0 counts as centimetres from the start and is not
  // converted on entry.
  cm->setINSUNITS(OdDb::kUnitsCentimeters);
  kvnDbWallPtr far = kvnDbWall::createObject();
  OdDbBlockTableRecordPtr space = cm->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(far);
  far->resetUnits(cm);
  SWallParameters p = furnished();
  p.wallWidth = 30.0;
  far->setParams(p, false);
  ASSERT_TRUE(wall->copyParametersFrom(far));
  // Centimetres to metres is a factor of 0.01, so the width 30.0 becomes 0.3 and the third height
  // 2.5 becomes 0.025. The tolerance allows for rounding in the multiplication.
  EXPECT_NEAR(wall->getParams().wallWidth, 0.3, 1e-12);
  EXPECT_NEAR(wall->getParams().pointHeights[2], 0.025, 1e-12);
}

TEST_F(WallTest, FilingKeepsEverythingThroughCopyUndoFileAndClone)
{
  stampDrawing();
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0) });
  SWallParameters p = furnished();
  // The stepped mode is filed as a 16-bit and the build mode as an 8-bit integer. Negative values
  // prove that the sign survives: read back as unsigned, a build mode of -1 would turn into 255.
  p.steppedMode = -2;
  p.buildMode = WALL_BUILD_MODE(-1);
  wall->setParams(p, false);
  // Both flags are true on a new wall, so false has to come out of the record and cannot be a
  // leftover of createObject().
  wall->CanApplyElevation(false);
  wall->CanCreateWall(false);
  wall->setMaterialManager(kvnDbWall::createMaterialManager(m_pDb));
  wall->getBOMForWrite().addRow(OD_T("Volume"), kBomVolume, 3.5);
  wall->setName(OD_T("Bim name"));
  // The same wall goes through each kind of filer, since what is written can depend on the filer
  // type.
  for (OdDb::FilerType type : { OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kFileFiler, OdDb::kWblockCloneFiler })
  {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> f = filer(type);
    wall->dwgOutFields(f);
    // The end position is compared with the one after reading. A field written but not read, or
    // read with another width, would leave the two apart even when the values happen to match.
    const OdUInt64 end = f->tell();
    f->rewind();
    kvnDbWallPtr back = kvnDbWall::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    EXPECT_EQ(f->tell(), end);
    expectSameParams(back->getParams(), p);
    EXPECT_FALSE(back->appliesElevation());
    EXPECT_FALSE(back->canCreateWall());
    ASSERT_TRUE(back->materialManager());
    EXPECT_EQ(back->materialManager()->getCount(), 2);
    // Reading must also hand the restored manager to the UI collector; setting the wall's own
    // pointer alone would not be enough.
    EXPECT_TRUE(back->getMaterialUICollector().hasMaterialManager());
    EXPECT_TRUE(back->getBOMForRead() == wall->getBOMForRead());
    EXPECT_EQ(back->unitTransform().getLastUnit(), OdDb::kUnitsMeters);
    EXPECT_EQ(back->getWallIfcData()->globalId, wall->getWallIfcData()->globalId);
    EXPECT_EQ(back->getCoveringIfcData()->globalId, wall->getCoveringIfcData()->globalId);
    EXPECT_EQ(back->getCoveringIfcData()->predefinedType, OdAnsiString("COPING"));
    EXPECT_EQ(back->getName(), OdString(OD_T("Bim name")));
    EXPECT_TRUE(back->isHookAttached());
    EXPECT_EQ(back->numControlPoints(), wall->numControlPoints());
  }
}

// Builds records by hand in each supported layout and reads them with the current code. The three
// flags of a case say which parts its record contains; for the rest, the wall must keep what it
// had before the read.
TEST_F(WallTest, OlderVersionsAndTheFrozenLayoutReadWhole)
{
  SWallParameters p = furnished();
  struct Case
  {
    const char* name;
    bool frozen;
    int version;
    bool elevationRead, bomRead, ifcRead;
  };
  const Case cases[] = {
    { "version 6", false, 6, true, true, true },
    { "version 5: no IFC records", false, 5, true, true, false },
    { "version 2: no placed objects, units or bill", false, 2, true, false, false },
    { "version 1: no elevation", false, 1, false, false, false },
    { "frozen layout of version 5", true, 5, true, true, false },
    { "frozen layout of version 6 has no IFC records", true, 6, true, true, false },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    // The version stamp on the drawing selects the layout. Without it, the wall reads the record
    // as the frozen one.
    if (!c.frozen)
      stampKvnDbVersion(db);
    kvnDbWallPtr pathOf = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0) }, false);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
    // The layouts differ in where the version word lies: the frozen one has it ahead of the path
    // fields, the current one between the path and the wall's own fields.
    if (c.frozen)
      f->wrInt32(c.version);
    // The qualified call bypasses the wall's override, so only the path part is written and the
    // wall fields can be composed for any version.
    pathOf->kvnDbXSpline::dwgOutFields(f);
    if (!c.frozen)
      f->wrInt32(c.version);
    writeOwnFields(f, c.version, !c.frozen, p, false);
    const OdUInt64 end = f->tell();
    f->rewind();
    kvnDbWallPtr wall = kvnDbWall::createObject();
    wall->setParams(0.0, 9.0, 9.0, 9.0, 0, false, false);
    SWallParameters curved;
    curved.buildMode = WALL_CURVED;
    // 7.0 is a marker. The version 1 record has no elevation, so 7.0 must still be there after the
    // read, while the other cases replace it with the filed 1.25.
    curved.elevation = 7.0;
    wall->setParams(curved, false);
    wall->CanApplyElevation(true);
    // Remembers the id the wall was created with. Only the current layout at version 6 carries IFC
    // records and replaces it; the other cases must leave it alone.
    const OdDAI::CompressedGUID made = wall->getWallIfcData()->globalId;
    ASSERT_EQ(wall->dwgInFields(f), eOk);
    EXPECT_EQ(f->tell(), end) << "read to its end";
    const SWallParameters back = wall->getParams();
    EXPECT_DOUBLE_EQ(back.wallWidth, p.wallWidth);
    EXPECT_EQ(back.pointHeights, p.pointHeights);
    EXPECT_EQ(back.steppedMode, p.steppedMode);
    EXPECT_DOUBLE_EQ(back.elevation, c.elevationRead ? p.elevation : 7.0);
    EXPECT_EQ(wall->appliesElevation(), !c.elevationRead) << "kept when not filed";
    EXPECT_EQ(wall->getBOMForRead().rowCount(), c.bomRead ? 1 : 0);
    EXPECT_EQ(wall->getWallIfcData()->globalId == made, !c.ifcRead);
    if (c.ifcRead)
    {
      EXPECT_EQ(wall->getWallIfcData()->name, OdString(OD_T("Filed")));
    }
    EXPECT_EQ(wall->numControlPoints(), pathOf->numControlPoints());
  }
}

TEST_F(WallTest, AMaterialFlagOfFalseDropsTheManagerAndDamagedRecordsAreRefused)
{
  stampDrawing();
  const SWallParameters p = furnished();
  kvnDbWallPtr path = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0) }, false);
  {
    kvnDbWallPtr wall = kvnDbWall::createObject();
    // The wall is given a manager first, because otherwise its absence after the read would prove
    // nothing.
    wall->setMaterialManager(kvnDbWall::createMaterialManager(m_pDb));
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    path->kvnDbXSpline::dwgOutFields(f);
    f->wrInt32(6);
    writeOwnFields(f, 6, true, p, false);
    f->rewind();
    ASSERT_EQ(wall->dwgInFields(f), eOk);
    EXPECT_FALSE(wall->materialManager());
  }
  // Each write function adds a damaged wall part behind a good path part, so the refusal has to
  // come from the wall's own reader.
  struct Case
  {
    const char* name;
    std::function<void(OdDbDwgFiler*)> write;
  };
  // For the two bad version numbers the fields that follow form a complete version 6 record,
  // leaving the number itself as the only reason to refuse.
  const Case cases[] = {
    { "a newer version", [&](OdDbDwgFiler* f) { f->wrInt32(7); writeOwnFields(f, 6, true, p, false); } },
    { "a negative version", [&](OdDbDwgFiler* f) { f->wrInt32(-1); writeOwnFields(f, 6, true, p, false); } },
    { "more point heights than the record holds",
      [&](OdDbDwgFiler* f) { f->wrInt32(6); writeOwnFields(f, 6, true, p, false, 30000); } },
    { "truncated inside the parameters",
      [&](OdDbDwgFiler* f) {
        f->wrInt32(6);
        // The record ends after the elevation, so the flag that belongs behind it is the first
        // field missing.
        f->wrDouble(1.0);
      } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbWallPtr wall = kvnDbWall::createObject();
    SWallParameters before;
    // 0.75 is neither the default of 0.5 nor the filed 0.3, so it shows that the old value was
    // kept and neither reset nor overwritten.
    before.wallWidth = 0.75;
    wall->setParams(before, false);
    wall->setMaterialManager(kvnDbWall::createMaterialManager(m_pDb));
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    path->kvnDbXSpline::dwgOutFields(f);
    c.write(f);
    f->rewind();
    EXPECT_NE(kvnDwgInResult(*wall, f.get()), eOk);
    // A failed read must leave the wall's parameters and manager as they were. A reader therefore
    // has to gather the values first and assign them only once the whole record has proved
    // readable.
    expectSameParams(wall->getParams(), before);
    EXPECT_TRUE(wall->materialManager()) << "nothing half-read is kept";
  }
}

TEST_F(WallTest, AMoveKeepsTheMeshesAndAScalingAsksForARebuild)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  struct Case
  {
    const char* name;
    OdGeMatrix3d xform;
    bool posts;
  };
  // The cases act on the same wall one after the other. A factor of 1 + 1e-11 is as good as 1 and
  // must not trigger a rebuild; exact comparison would rebuild walls over mere rounding noise.
  const Case cases[] = {
    { "move", OdGeMatrix3d::translation(OdGeVector3d(1, 2, 0)), false },
    { "rotation", OdGeMatrix3d::rotation(0.7, OdGeVector3d::kZAxis), false },
    { "scale of 1 + 1e-11", OdGeMatrix3d::scaling(1.0 + 1e-11), false },
    { "scale of 2", OdGeMatrix3d::scaling(2.0), true },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Posted commands pile up in the console, so the list is emptied to count only those of the
    // current case.
    m_console.posted.clear();
    ASSERT_EQ(wall->transformBy(c.xform), eOk);
    EXPECT_EQ(m_console.posted.size(), c.posts ? 1 : 0);
    if (c.posts)
    {
      EXPECT_EQ(m_console.posted[0], QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(wall->objectId()));
    }
  }
  // The lengths stay: a scaled wall is built again from its path.
  EXPECT_DOUBLE_EQ(wall->getParams().wallWidth, 0.5);
}

TEST_F(WallTest, ADrawingUnitChangeConvertsLengthsHeightsAndBillOnce)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  wall->setParams(furnished(), false);
  wall->getBOMForWrite().addRow(OD_T("Length"), kBomLength, 2.0);
  // The unit changes after the lengths were set in metres. Nothing is converted at this point in
  // the test; the transforms that follow are what make the wall notice the new unit.
  m_pDb->setINSUNITS(OdDb::kUnitsCentimeters);
  wall->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  // The second move checks that the conversion is not repeated: 0.3 becomes 30 at the first move
  // and would be 3000 if converted again.
  wall->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  const SWallParameters p = wall->getParams();
  EXPECT_NEAR(p.wallWidth, 30.0, 1e-9);
  EXPECT_NEAR(p.elevation, 125.0, 1e-9);
  EXPECT_NEAR(p.pointHeights[1], 150.0, 1e-9);
  // A bill row of kind length is scaled along with the wall, from 2.0 to 200.
  EXPECT_NEAR(wall->getBOMForRead().rowAt(0)->value, 200.0, 1e-9);
}

TEST_F(WallTest, MarkersGiveClassSubentPathsAndNoMeshMeansNoBody)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  // Whatever subentity type is asked for, the path returned has type 5 with the marker as its
  // index, and it ends in the wall's own id.
  for (OdDb::SubentType type : { OdDb::kFaceSubentType, OdDb::kEdgeSubentType, OdDb::SubentType(5) })
  {
    OdDbFullSubentPathArray paths;
    ASSERT_EQ(wall->getSubentPathsAtGsMarker(type, 42, OdGePoint3d(), OdGeMatrix3d(), paths), eOk);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(int(paths[0].subentId().type()), 5);
    EXPECT_EQ(paths[0].subentId().index(), 42);
    EXPECT_EQ(paths[0].objectIds().last(), wall->objectId());
  }
  // No mesh owns marker 42 here, so the queries answer false or a null id. Setting a material for
  // such a marker is still reported as eOk.
  EXPECT_FALSE(wall->CheckIsWallByGsMarker(42));
  EXPECT_FALSE(wall->supportGsMarkerMaterial(42));
  EXPECT_TRUE(wall->getGsMarkerMaterial(42).isNull());
  EXPECT_EQ(wall->setGsMarkerMaterial(42, OdDbObjectId()), eOk);
}

TEST_F(WallTest, AnOwnerGivesOneNewGlobalIdAndCloningToAnotherDrawingNeedsADrawing)
{
  kvnDbWallPtr wall = kvnDbWall::createObject();
  const kvn::bim::GlobalId before = wall->getGlobalId();
  const OdDbObjectId space = m_pDb->getModelSpaceId();
  // Going from no owner to a first one is what assigns a new global id. Later calls, with the same
  // or another owner, must not assign one again, or references to the wall by id would break.
  wall->setOwnerId(space);
  const kvn::bim::GlobalId first = wall->getGlobalId();
  EXPECT_NE(first, before);
  EXPECT_TRUE(wall->getName().isEmpty());
  wall->setOwnerId(space);
  EXPECT_EQ(wall->getGlobalId(), first) << "the same owner again keeps the id";
  // Another owner keeps the identity, the name and the description.
  wall->setName(OD_T("North wall"));
  wall->setDescription(OD_T("Dry stone"));
  wall->setOwnerId(m_pDb->getPaperSpaceId());
  EXPECT_EQ(wall->getGlobalId(), first);
  EXPECT_EQ(wall->getName(), OdString(OD_T("North wall")));
  EXPECT_EQ(wall->getDescription(), OdString(OD_T("Dry stone")));
  // Appended, the wall hears of its owner once and keeps what it had.
  kvnDbWallPtr appended = kvnDbWall::createObject();
  appended->setName(OD_T("Terrace"));
  OdDbBlockTableRecordPtr model = space.safeOpenObject(OdDb::kForWrite);
  model->appendOdDbEntity(appended);
  EXPECT_NE(appended->getGlobalId(), kvn::bim::GlobalId{});
  EXPECT_EQ(appended->getName(), OdString(OD_T("Terrace")));
}

TEST_F(WallTest, ACopyIntoAnotherDrawingKeepsParametersAndIdentityAndNoDrawingIsRefused)
{
  stampDrawing();
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  wall->setParams(furnished(), false);
  wall->setMaterialManager(kvnDbWall::createMaterialManager(m_pDb));
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  // The target drawing is stamped as well, since the layout of an unstamped drawing has no IFC
  // records and the identity compared below could not be filed in it.
  stampKvnDbVersion(other);
  OdDbObjectId copyId;
  ASSERT_TRUE(kvnWblockCopyOf(m_pDb, wall->objectId(), other, copyId));
  ASSERT_FALSE(copyId.isNull());
  kvnDbWallPtr copy = copyId.safeOpenObject();
  EXPECT_EQ(copy->database(), other.get());
  expectSameParams(copy->getParams(), furnished());
  // A copy into another drawing keeps the id, unlike a copy inside the same drawing, where two
  // walls would otherwise share one.
  EXPECT_EQ(copy->getWallIfcData()->globalId, wall->getWallIfcData()->globalId);
  ASSERT_TRUE(copy->materialManager());
  EXPECT_EQ(copy->materialManager()->getCount(), 2);
  EXPECT_EQ(copy->ownerId(), other->getModelSpaceId());

  EXPECT_EQ(kvnWblockCloneWithoutDestination<kvnDbWall>(), eNoDatabase)
    << "a clone without a destination drawing is refused";
}

TEST_F(WallTest, ACopyInsideTheDrawingIsANewIfcObjectThatKeepsItsNames)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  wall->setName(OD_T("North wall"));
  OdDbObjectId copyId;
  ASSERT_TRUE(kvnDeepCopyOf(m_pDb, wall->objectId(), copyId));
  kvnDbWallPtr copy = copyId.safeOpenObject();
  EXPECT_NE(copy->getGlobalId(), wall->getGlobalId());
  EXPECT_NE(copy->getGlobalId(), kvn::bim::GlobalId{});
  // The wall and its covering are separate IFC objects, so each record needs a new id of its own,
  // besides the entity's global id checked above.
  EXPECT_FALSE(copy->getWallIfcData()->globalId == wall->getWallIfcData()->globalId);
  EXPECT_FALSE(copy->getCoveringIfcData()->globalId == wall->getCoveringIfcData()->globalId);
  EXPECT_EQ(copy->getName(), OdString(OD_T("North wall")));
}

// An unerase puts the wall back: its append accepts a wall still marked erased.
TEST_F(WallTest, TheDefaultIfcProjectListsTheWall)
{
  kvnIfcProjectScope scope(m_pDb);
  OdDbObjectId id;
  {
    kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0) });
    id = wall->objectId();
  }
  kvnExpectProjectMembership(scope, id, OD_T("default wall"), OD_T("wall"), true);
  kvnDbWallPtr wall = id.safeOpenObject();
  EXPECT_EQ(wall->getSubentVisName(0), OdString(OD_T("Wall")));
  // Index 0 stands for the wall itself, so the text must match the wall record and not the
  // covering's.
  EXPECT_EQ(wall->getGUID(0), wall->getWallIfcData()->globalId.text());
  EXPECT_EQ(wall->removeFromProject(nullptr), eNullPtr);
}
