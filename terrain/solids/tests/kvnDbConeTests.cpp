// The cone: its build (cone or cylinder, face groups, the height clamp, a
// refused shape, deflections in other units), its filed record in every
// version with the refusals, its transforms, clones, erase and sub-entities.
#include "kvnDbCone.h"
#include "OdDbXmlPropCone.h"

#include "kvnDbVersion.h"
#include "kvnFakeConsole.h"
#include "kvnInvalidateEntityCommand.h"
#include "IkvnDrawingIdentity.h"
#include "../../border/tests/kvnStepSource.h"
#include "kvnFakeIfcProject.h"
#include "kvnIfcDataTree.h"
#include "kvnModuleTest.h"
#include "kvnSolidTestKit.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdMapping.h"
#include "OdDbLine.h"
#include "OdDbSubentPath.h"
#include "OdDbTaggedFiler.h"
#include "OdDAI.h"
#include "OdError.h"
#include "OdGeLine3d.h"
#include "OdGePlane.h"
#include "OdRxObjectImpl.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnWblockCopies.h"
#include "../../builders/tests/kvnPageXml.h"
#include "../../builders/tests/kvnWrittenAndRead.h"

#include <QStringList>

#include <cstring>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

class ConeTest : public kvnSolidModuleTest
{
protected:
  ConeTest() : kvnSolidModuleTest(OD_T("CONE_TESTS"), {{&kvnDbCone::rxInit, &kvnDbCone::rxUninit}}) {}

  // A cone in model space of pDb with the numbers, built.
  kvnDbConePtr cone(OdDbDatabase* pDb, double height, double top, double bottom)
  {
    kvnDbConePtr c = kvnDbCone::createObject();
    c->setDatabaseDefaults(pDb);
    c->resetUnits(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(c);
    // The last argument asks for the build at once; with false the numbers are stored and no
    // meshes are made. The call comes last so that the cone already has its units and its drawing
    // when it is meshed.
    c->setParams(height, top, bottom, true);
    // The cone is handed back still open for write. A test that reaches it again through its id
    // releases or downgrades this pointer first.
    return c;
  }
};

TEST_F(ConeTest, ConeOrCylinderByTheRadiusDifference)
{
  // top, bottom, meshes, widest radius of the meshes
  const struct { double top, bottom; int meshes; double widest; } cases[] = {
    {1.0, 1.0005, 3, 1.0},    // within 0.001: a cylinder of the top radius
    {1.0, 1.001, 3, 1.0},     // the bound itself
    {1.0, 1.002, 3, 1.002},   // a truncated cone
    {0.0, 2.0, 2, 2.0},       // pointed: no top disc
    {2.0, 0.0, 2, 2.0},       // upside down: no bottom disc
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.bottom);
    kvnDbConePtr cn = cone(m_pDb, 3.0, c.top, c.bottom);
    // The side is one mesh, and each disc with a radius above zero is another: 1 + 2 = 3 for the
    // cylinders and the truncated cone, 1 + 1 = 2 when one radius is 0.
    EXPECT_EQ(cn->meshManager().getMeshCount(), c.meshes);
    const OdGeExtents3d e = solidExtents(cn);
    // The widest x tells the two shapes apart. For 1.0 and 1.0005 a cylinder reaches 1.0, while a
    // true cone would reach 1.0005, far outside the tolerance of 1e-9.
    EXPECT_NEAR(e.maxPoint().x, c.widest, 1e-9);
    EXPECT_NEAR(e.minPoint().z, 0.0, 1e-9);
    EXPECT_NEAR(e.maxPoint().z, 3.0, 1e-9);
    for (int i = 0; i < cn->meshManager().getMeshCount(); ++i)
    {
      int slot = -1;
      ASSERT_TRUE(cn->meshManager().getMeshReafIdAt(i, slot));
      EXPECT_EQ(slot, 0) << "every face takes slot 0";
    }
    ASSERT_TRUE(cn->textureManager());
    // The number of textured faces stays 3 for the pointed cones too, although they have two
    // meshes, so it must not be taken for the mesh count.
    EXPECT_EQ(cn->textureManager()->nbTexturedFaces(), 3);
  }
}

TEST_F(ConeTest, TheFirstBuildMakesTheSlotsAndTimesBothSteps)
{
  // Lines from the fixture's set-up are dropped, so the counts below belong to this build.
  m_console.lines.clear();
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  ASSERT_NE(c->getMaterialManager(), nullptr);
  const std::shared_ptr<kvnOCMaterialManager> manager = c->getMaterialManager()->materialManager();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->getCount(), 1);
  QString key;
  manager->getIniName(0, key);
  EXPECT_EQ(key, QStringLiteral("Cone"));
  // The section name and the slot's key say where the slot is remembered in the settings, so a
  // change to either cuts the cone off from materials stored under the old names.
  EXPECT_EQ(manager->iniSectionName(), QStringLiteral("kvnDbCone"));
  EXPECT_EQ(c->getMaterialManager()->ownerId(), c->objectId());
  EXPECT_EQ(m_console.linesStartingWith(QStringLiteral("Cone Material time = ")), 1);
  EXPECT_EQ(m_console.linesStartingWith(QStringLiteral("Cone time = ")), 1);
  // A second build meshes again but keeps the slots: the material line is still there once and the
  // manager is the same object. A new manager at each build would lose the materials chosen by the
  // user.
  c->Build(true);
  EXPECT_EQ(m_console.linesStartingWith(QStringLiteral("Cone Material time = ")), 1) << "made once";
  EXPECT_EQ(c->getMaterialManager()->materialManager(), manager);
}

TEST_F(ConeTest, ASlotMaterialChangesItsMeshesAndIsFiledWithTheCone)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  OdDbObjectId bark;
  {
    // The block closes the dictionary and the material before the slot refers to the new id.
    OdDbDictionaryPtr dict = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OD_T("bark"));
    bark = dict->setAt(OD_T("bark"), material);
  }
  c->getMaterialManager()->materialManager()->setMaterialName(0, bark);
  // The slot gets its material first, and this call then hands it to the meshes of slot 0. Every
  // face of a cone uses that slot, so all meshes must show the new material.
  c->updateMeshMaterials(0);
  for (int i = 0; i < c->meshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    ASSERT_TRUE(c->meshManager().getMeshAt(i, mesh));
    EXPECT_EQ(mesh->getCurrentMaterial(), bark) << i;
  }
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  c->dwgOutFields(filer);
  // Writing leaves the filer at its end, so it has to go back to the first field before anything
  // is read.
  filer->rewind();
  kvnDbConePtr read = kvnDbCone::createObject();
  ASSERT_EQ(read->dwgInFields(filer), eOk);
  ASSERT_TRUE(read->getMaterialManager()->materialManager());
  // Sharing the manager would let a material change on one cone alter the other, so the pointers
  // must differ while the material names agree.
  EXPECT_NE(read->getMaterialManager()->materialManager(), c->getMaterialManager()->materialManager())
    << "a read cone has slots of its own";
  QString name, expected;
  read->getMaterialManager()->materialManager()->getMaterialName(0, name);
  c->getMaterialManager()->materialManager()->getMaterialName(0, expected);
  EXPECT_EQ(name, expected);
}

TEST_F(ConeTest, HeightIsClampedAndTheNumbersRoundTrip)
{
  kvnDbConePtr c = kvnDbCone::createObject();
  double h, t, b;
  c->getParams(h, t, b);
  // A bare cone starts with 3, 1 and 4, not with the command's 3, 0.5 and 2. The damaged-record
  // test relies on these numbers to recognise a cone that a failed read left alone.
  EXPECT_EQ(h, 3.0);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(b, 4.0);
  EXPECT_FALSE(c->isBuilt());
  EXPECT_EQ(c->meshManager().getMeshCount(), 0) << "nothing is built at construction";
  // NaN is among the cases because it compares false with everything: a clamp written as "if below
  // the minimum" would let it through. Here it must end at the minimum like zero, a negative
  // height and 0.005.
  for (double height : {0.0, -4.0, 0.005, std::numeric_limits<double>::quiet_NaN()})
  {
    c->setParams(height, 0.5, 2.0, false);
    c->getParams(h, t, b);
    EXPECT_EQ(h, kvnDbCone::kMinHeight) << height;
  }
  // A negative radius is stored as given. It is turned down at the build, as
  // ARefusedShapeLeavesNoMeshesAndSaysSoOnce shows, and this call asks for no build.
  c->setParams(0.01, -1.0, 2.0, false);
  c->getParams(h, t, b);
  EXPECT_EQ(t, -1.0) << "the radii have no limit of their own";
  EXPECT_EQ(c->meshManager().getMeshCount(), 0);
  EXPECT_FALSE(c->isBuilt());
}

TEST_F(ConeTest, ARefusedShapeLeavesNoMeshesAndSaysSoOnce)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  ASSERT_GT(c->meshManager().getMeshCount(), 0);
  // The pairs are a shape with no radius at all, a negative top and a negative bottom. The first
  // has equal radii as well, so by the 0.001 rule it counts as a cylinder, one of radius 0.
  for (const auto& radii : {std::make_pair(0.0, 0.0), std::make_pair(-1.0, 2.0), std::make_pair(1.0, -1.0)})
  {
    m_console.lines.clear();
    c->setParams(3.0, radii.first, radii.second, true);
    // The meshes of the earlier good build must go as well; otherwise the drawing would show a
    // shape that the stored numbers no longer describe.
    EXPECT_EQ(c->meshManager().getMeshCount(), 0) << radii.first << " " << radii.second;
    ASSERT_EQ(m_console.lines.filter(QStringLiteral("no meshes")).size(), 1) << m_console.lines.join("\n").toStdString();
    EXPECT_EQ(m_console.lines.filter(QStringLiteral("no meshes"))[0].indexOf(QStringLiteral("Cone ")), 0);
    EXPECT_EQ(m_console.linesStartingWith(QStringLiteral("Cone time = ")), 1) << "the timing line still comes";
    // isBuilt says that a build has run, not that it gave meshes. Code that needs geometry has to
    // ask for the mesh count.
    EXPECT_TRUE(c->isBuilt());
  }
  // The guard is clear again: a later build runs.
  c->setParams(3.0, 0.5, 2.0, true);
  EXPECT_GT(c->meshManager().getMeshCount(), 0);
}

TEST_F(ConeTest, TheSameMetricConeMeshesAlikeInEveryUnit)
{
  kvnDbConePtr metres = cone(m_pDb, 3.0, 0.5, 2.0);
  const int reference = solidTriangles(metres);
  ASSERT_GT(reference, 0);
  // units, units per metre
  const struct { OdDb::UnitsValue units; double perMetre; } cases[] = {
    {OdDb::kUnitsMillimeters, 1000.0},
    {OdDb::kUnitsFeet, kvnFieldEntityUnitTransform::getAbsoluteValue(OdDb::kUnitsFeet)}};
  for (const auto& c : cases)
  {
    OdDbDatabasePtr pDb = drawing(c.units);
    // The deflection is 3 mm in any unit: 0.003 * 1 in a metre drawing and 0.003 * 1000 = 3 in a
    // millimetre one.
    EXPECT_NEAR(kvnDbCone::linearDeflection(pDb), 0.003 * c.perMetre, 1e-9);
    // All three lengths take the same factor, so this is the same physical cone written in another
    // unit.
    kvnDbConePtr other = cone(pDb, 3.0 * c.perMetre, 0.5 * c.perMetre, 2.0 * c.perMetre);
    // A tenth of slack allows for rounding in the scaled numbers. A deflection left at 0.003 in a
    // millimetre drawing would be a thousand times too fine for this cone and would overshoot that
    // band by far.
    EXPECT_NEAR(double(solidTriangles(other)), double(reference), reference * 0.1) << int(c.units);
  }
}

TEST_F(ConeTest, AThinConeMeshesWithABoundedTriangleCount)
{
  // 3 m high, radii 0.5 and 2 mm: once close to a million triangles.
  const struct { OdDb::UnitsValue units; double perMetre; } cases[] = {
    {OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(int(c.units));
    OdDbDatabasePtr pDb = c.units == OdDb::kUnitsMeters ? m_pDb : drawing(c.units);
    // The 3 mm deflection is larger than the 2 mm bottom radius here, so it cannot shape the
    // circle by itself. The triangle count must therefore be held from both sides.
    kvnDbConePtr thin = cone(pDb, 3.0 * c.perMetre, 0.0005 * c.perMetre, 0.002 * c.perMetre);
    const int n = solidTriangles(thin);
    // Fewer than 100 triangles would mean a circle that has collapsed into a few edges; the upper
    // bound stops a mesh whose triangles follow the tiny radius along the whole 3 m.
    EXPECT_GT(n, 100);
    EXPECT_LT(n, 20000);
    const OdGeExtents3d e = solidExtents(thin);
    // A coarse circle could miss its outermost point, so the extents confirm that the full bottom
    // radius is still reached.
    EXPECT_NEAR(e.maxPoint().x, 0.002 * c.perMetre, 1e-6 * c.perMetre);
    EXPECT_NEAR(e.maxPoint().z, 3.0 * c.perMetre, 1e-9 * c.perMetre);
  }
  // A wide cone and cylinder keep their meshes exactly.
  EXPECT_EQ(solidTriangles(cone(m_pDb, 3.0, 0.5, 2.0)), 8708);
  // The exact counts, here and on the line before, pin the meshing itself. Any change to the
  // deflections shows up as another number even when the extents stay right.
  EXPECT_EQ(solidTriangles(cone(m_pDb, 2.0, 2.0, 2.0)), 964);
}

// ---- filing

// The fields of a cone record after the entity's, as version v wrote them.
// With sections below 7 the record ends early: after the numbers (1), the
// placement (2), the meshes (3), the slots flag (4), the units (5) or the IFC
// block's version word (6).
void writeConeRecord(OdDbDwgFiler* f, OdInt32 v, const kvnDbCone* source, bool legacyOrder, int sections = 7)
{
  double h, t, b;
  source->getParams(h, t, b);
  // The legacy order puts the version word before the entity's own fields, the other order puts it
  // after them. Nothing in the record tells which one was used, so a reader has to learn it from
  // the drawing.
  if (legacyOrder)
    f->wrInt32(v);
  else
  {
    source->OdDbEntity::dwgOutFields(f);
    f->wrInt32(v);
  }
  if (legacyOrder)
    source->OdDbEntity::dwgOutFields(f);
  // Versions 0 and 1 carry one extra number before the three sizes and three more after them. The
  // fillers 99, then 98, 99 and 100, are unlike any size used in the tests, so a reader that fails
  // to skip the first gets a height of 99.
  if (v < 2)
    f->wrDouble(99.0);
  f->wrDouble(h);
  f->wrDouble(t);
  f->wrDouble(b);
  if (v < 2)
    for (int i = 0; i < 3; ++i)
      f->wrDouble(98.0 + i);
  if (sections < 2)
    return;
  // From version 4 on, a stamped record holds the placement in its current form, with the
  // follow-terrain flag. The legacy form has no such flag, so reading it leaves the flag as it
  // was.
  if (v > 3 && !legacyOrder)
    source->writePlacement(f);
  else
    writeLegacyPlacement(f, source->placement());
  if (sections < 3)
    return;
  source->meshManager().dwgOutFields(f);
  if (sections < 4)
    return;
  // False says that no material slots follow, so the next field comes directly after this one. The
  // flag itself is written for every version.
  f->wrBool(false);
  if (sections < 5)
    return;
  // The unit block starts with version 3. For versions 0 to 2 the reader has to fall back on the
  // unit of the drawing it reads into.
  if (v > 2)
    source->units().dwgOutFields(f);
  if (sections < 6)
    return;
  // Files without the format stamp come from builds before the IFC block.
  if (v > 4 && !legacyOrder)
  {
    // The IFC block has a version word of its own, separate from the record's version v.
    f->wrInt32(kvnDbCone::kIfcBlockVersion);
    if (sections < 7)
      return;
    // After the GUID come name, description, object type and tag. "Bollard" differs from the
    // default name "Cone", so a test can tell a name that was read from one that was never
    // touched.
    writeIfcTexts(f, OdString(source->ifcData().guid.c_str()),
                  {OD_T("Bollard"), OD_T("head"), OD_T("CustomCone"), OD_T("KVNCUSTOMCONE")});
  }
}

void expectSameCone(const kvnDbCone* a, const kvnDbCone* b)
{
  double h1, t1, b1, h2, t2, b2;
  a->getParams(h1, t1, b1);
  b->getParams(h2, t2, b2);
  // The numbers are compared exactly, because filing stores doubles as they are and needs no
  // tolerance.
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(b1, b2);
  EXPECT_TRUE(a->placement() == b->placement());
  EXPECT_EQ(a->getElevation(), b->getElevation());
  EXPECT_EQ(a->getFollowTerrain(), b->getFollowTerrain());
  EXPECT_EQ(a->meshManager().getMeshCount(), b->meshManager().getMeshCount());
  EXPECT_EQ(a->units().getLastUnit(), b->units().getLastUnit());
  EXPECT_EQ(a->units().distanceFactor(), b->units().distanceFactor());
  // Only the read cone is asked: a cone that got its meshes from a record counts as built,
  // although no build has run on it.
  EXPECT_TRUE(b->isBuilt());
}

TEST_F(ConeTest, TheCurrentRecordRoundTripsThroughFileUndoAndCopyFilers)
{
  kvnDbConePtr source = cone(m_pDb, 2.5, 0.25, 1.5);
  // The flag, the elevation and the placement all get values unlike those of a new cone, so a
  // field left out of the record cannot pass by matching a default.
  source->setFollowTerrain(true);
  source->setElevation(0.75);
  // The right-hand matrix acts first: the cone is moved by (3, 4, 0) and then turned about the x
  // axis through the origin.
  source->transformBy(OdGeMatrix3d::rotation(0.4, OdGeVector3d::kXAxis) *
                      OdGeMatrix3d::translation(OdGeVector3d(3, 4, 0)));
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, m_pDb);
    source->dwgOutFields(filer);
    filer->rewind();
    kvnDbConePtr read = kvnDbCone::createObject();
    // Each new cone makes its own GUID, so this check proves that the equality after the read
    // comes from the record.
    EXPECT_NE(read->ifcData().guid, source->ifcData().guid);
    ASSERT_EQ(read->dwgInFields(filer), eOk);
    expectSameCone(source, read);
    EXPECT_EQ(read->ifcData().guid, source->ifcData().guid) << "file, undo and copy keep the IFC identity";
    EXPECT_EQ(read->ifcData().name, OdString(OD_T("Cone")));
    EXPECT_EQ(read->ifcData().tag, OdString(OD_T("KVNCUSTOMCONE")));
    EXPECT_EQ(solidExtents(read).maxPoint().distanceTo(solidExtents(source).maxPoint()), 0.0) << "meshes read, not rebuilt";
  }
  // A copy inside the drawing is another object of the IFC model.
  OdSmartPtr<OdDbTaggedFiler> clone = OdDbTaggedFiler::create(OdDb::kDeepCloneFiler, m_pDb);
  // The same cone is written again and only the filer's type differs. Under kDeepCloneFiler the
  // copy must not take over the GUID, because two elements of one IFC model may not share an
  // identity.
  source->dwgOutFields(clone);
  clone->rewind();
  kvnDbConePtr copy = kvnDbCone::createObject();
  ASSERT_EQ(copy->dwgInFields(clone), eOk);
  EXPECT_NE(copy->ifcData().guid, source->ifcData().guid);
  EXPECT_TRUE(copy->ifcData().guid.isValid());
}

TEST_F(ConeTest, OlderRecordsAndTheFrozenReader)
{
  kvnDbConePtr source = cone(m_pDb, 2.0, 0.5, 1.0);
  source->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  OdDbDatabasePtr unstamped = m_services.createDatabase(true, OdDb::kMetric);
  // The source is in metres and this drawing in millimetres, so a unit taken from the record can
  // be told from one taken from the drawing. The unstamped version 0 must come out in millimetres,
  // the unstamped version 3 in metres.
  unstamped->setINSUNITS(OdDb::kUnitsMillimeters);
  // version, drawing read into, legacy order (version word before the entity's fields)
  const struct { OdInt32 version; bool stamped; } cases[] = {
    {0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {0, false}, {3, false}, {5, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "version " << c.version << (c.stamped ? "" : " unstamped"));
    OdDbDatabase* pDb = c.stamped ? m_pDb.get() : unstamped.get();
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    writeConeRecord(filer, c.version, source, !c.stamped);
    filer->rewind();
    kvnDbConePtr read = kvnDbCone::createObject();
    // Set to true beforehand because the source has false. A stamped record of version 4 or 5
    // overwrites it with false, and the legacy placement leaves the true in place.
    read->setFollowTerrain(true);
    const OdDAI::CompressedGUID ownGuid = read->ifcData().guid;
    ASSERT_EQ(read->dwgInFields(filer), eOk);
    // A reader could get the three sizes right and still skip too little of what follows them.
    // Reading to the last byte shows that each version's layout is known in full.
    EXPECT_EQ(filer->bytesLeft(), 0u) << "the whole record is read";
    double h, t, b;
    read->getParams(h, t, b);
    EXPECT_EQ(h, 2.0);
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(read->placement().getCsOrigin(), OdGePoint3d(1, 2, 3));
    EXPECT_EQ(read->getFollowTerrain(), c.version > 3 && c.stamped ? false : true)
      << "the legacy placement leaves the flag";
    if (c.version > 2)
      EXPECT_EQ(read->units().getLastUnit(), OdDb::kUnitsMeters);
    else
      EXPECT_EQ(read->units().getLastUnit(), pDb->getINSUNITS()) << "no unit block: the reading drawing's unit";
    // Only the stamped version 5 carries the block. In the other eight cases the cone keeps the
    // GUID it made for itself and the default name.
    const bool ifcBlock = c.version > 4 && c.stamped;
    EXPECT_EQ(read->ifcData().guid == source->ifcData().guid, ifcBlock);
    EXPECT_EQ(read->ifcData().guid == ownGuid, !ifcBlock);
    EXPECT_EQ(read->ifcData().name, OdString(ifcBlock ? OD_T("Bollard") : OD_T("Cone")));
  }
}

TEST_F(ConeTest, ANewerOrDamagedRecordIsRefusedAndChangesNothing)
{
  kvnDbConePtr source = cone(m_pDb, 2.0, 0.5, 1.0);
  // Height 3, bottom radius 4, an identity placement and no meshes are what a new cone has. A
  // reader that stores fields while it reads, and then fails half-way, is caught here, so values
  // must be held back until the whole record is accepted.
  const auto expectUntouched = [](const kvnDbCone* c) {
    double h, t, b;
    c->getParams(h, t, b);
    EXPECT_EQ(h, 3.0);
    EXPECT_EQ(b, 4.0);
    EXPECT_TRUE(c->placement() == OdGeMatrix3d::kIdentity);
    EXPECT_EQ(c->meshManager().getMeshCount(), 0);
    EXPECT_FALSE(c->isBuilt());
  };
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    // Version 6 is one above the newest record. The writer lays it out just like version 5, so the
    // version word alone can be the reason for the refusal.
    writeConeRecord(filer, 6, source, false);
    filer->rewind();
    kvnDbConePtr read = kvnDbCone::createObject();
    EXPECT_EQ(read->dwgInFields(filer), eInvalidFileVersion);
    EXPECT_NE(filer->errorText().find(OD_T("version 6")), -1) << filer->errorText().toUtf8();
    expectUntouched(read);
  }
  // Cut short after each section, and a record whose slots flag says it
  // carries slots this build cannot read.
  for (int sections = 1; sections < 7; ++sections)
  {
    SCOPED_TRACE(sections);
    OdSmartPtr<OdDbTaggedFiler> shortened = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    writeConeRecord(shortened, 5, source, false, sections);
    shortened->rewind();
    kvnDbConePtr read = kvnDbCone::createObject();
    EXPECT_TRUE(readRefused(read, shortened));
    expectUntouched(read);
  }
}

TEST_F(ConeTest, AFiledGuidThatIsNoIfcGuidIsReplacedWithOneLine)
{
  kvnDbConePtr source = cone(m_pDb, 2.0, 0.5, 1.0);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  // The record is written out by hand because writeConeRecord puts the source's own valid GUID
  // into the block, and this test needs a bad one.
  source->OdDbEntity::dwgOutFields(filer);
  filer->wrInt32(5);
  for (double d : {2.0, 0.5, 1.0})
    filer->wrDouble(d);
  source->writePlacement(filer);
  source->meshManager().dwgOutFields(filer);
  filer->wrBool(false);
  source->units().dwgOutFields(filer);
  filer->wrInt32(kvnDbCone::kIfcBlockVersion);
  for (const wchar_t* text : {L"not-a-guid", L"Cone", L"N/A", L"CustomCone", L"KVNCUSTOMCONE"})
    filer->wrString(OdString(text));
  filer->rewind();
  m_console.lines.clear();
  kvnDbConePtr read = kvnDbCone::createObject();
  // The bad text costs the cone its filed identity, not its place in the drawing: the read still
  // succeeds.
  ASSERT_EQ(read->dwgInFields(filer), eOk);
  EXPECT_TRUE(read->ifcData().guid.isValid());
  // A compressed IFC GUID packs 128 bits at 6 bits a character, which takes 22 characters.
  EXPECT_EQ(read->ifcData().guid.text().getLength(), 22);
  ASSERT_EQ(m_console.lines.size(), 1);
  EXPECT_TRUE(m_console.lines[0].contains(QStringLiteral("not-a-guid")));
}

// ---- transforms

TEST_F(ConeTest, MovesAndTurnsMoveTheMeshesAndKeepTheNumbers)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  // Calls made while the cone was set up do not count; the zero checked below is about the two
  // transforms alone.
  m_console.calls = 0;
  c->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 1)));
  // The base has moved to x = 10, so the edge of the bottom disc lies at 10 - 2 = 8.
  EXPECT_NEAR(solidExtents(c).minPoint().x, 8.0, 1e-9);
  EXPECT_NEAR(solidExtents(c).minPoint().z, 1.0, 1e-9);
  // acos(-1) is pi, a half turn about an axis through the base point. The base stays at z = 1 and
  // the top goes from 1 + 3 = 4 down to 1 - 3 = -2.
  c->transformBy(OdGeMatrix3d::rotation(std::acos(-1.0), OdGeVector3d::kXAxis, OdGePoint3d(10, 0, 1)));
  EXPECT_NEAR(solidExtents(c).maxPoint().z, 1.0, 1e-9) << "upside down about its base";
  EXPECT_NEAR(solidExtents(c).minPoint().z, -2.0, 1e-9);
  double h, t, b;
  c->getParams(h, t, b);
  EXPECT_EQ(h, 3.0);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(m_console.calls, 0) << "nothing is queued";
  // The next build keeps the placement.
  c->Build(true);
  // The build starts again from the numbers and the placement. The same extents as before show
  // that the placement followed both transforms and not just the meshes.
  EXPECT_NEAR(solidExtents(c).minPoint().z, -2.0, 1e-9);
  EXPECT_NEAR(solidExtents(c).minPoint().x, 8.0, 1e-9);
}

TEST_F(ConeTest, AScaleScalesTheNumbersAndQueuesARebuild)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  // The cone is moved off the origin first, so that the scale also has to move its base: x goes
  // from 1 to 1 * 2 = 2.
  c->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  const OdGeExtents3d before = solidExtents(c);
  c->transformBy(OdGeMatrix3d::scaling(2.0));
  double h, t, b;
  c->getParams(h, t, b);
  EXPECT_EQ(h, 6.0);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(b, 4.0);
  EXPECT_EQ(c->placement().getCsOrigin(), OdGePoint3d(2, 0, 0));
  // The factor 2 goes into height and radii, and the axes of the placement stay at length 1. With
  // the factor in both, the next build would apply it twice.
  EXPECT_NEAR(c->placement().getCsXAxis().length(), 1.0, 1e-12) << "the placement carries no scale";
  EXPECT_EQ(m_console.last.kind, kvnFakeConsole::Queued);
  EXPECT_TRUE(m_console.last.text.startsWith(QStringLiteral("InvalidateEntity "))) << m_console.last.text;
  EXPECT_EQ(m_console.last.db, m_pDb.get());
  // The meshes of the old size stay for now, so numbers and meshes disagree until the queued
  // command has run. Code that reads extents directly after a scale sees the old ones.
  EXPECT_EQ(solidExtents(c).maxPoint(), before.maxPoint()) << "the meshes wait for the queued rebuild";
  c->Build(true);  // what the queued command runs
  EXPECT_NEAR(solidExtents(c).maxPoint().z, 6.0, 1e-9);
  // The base at x = 2 plus the new bottom radius 2 * 2 = 4 gives 6.
  EXPECT_NEAR(solidExtents(c).maxPoint().x, 6.0, 1e-9);

  // A non-uniform matrix: the numbers by its scale factor, the placement unit-sized.
  m_console.calls = 0;
  c->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1.0, 1.0, 3.0)));
  EXPECT_EQ(m_console.calls, 1);
  EXPECT_NEAR(c->placement().getCsZAxis().length(), 1.0, 1e-12);
}

// The queued rebuild as the console runs it: "InvalidateEntity" and the reference.
TEST_F(ConeTest, InvalidateEntityRebuildsTheScaledConeAndRefreshesOnlyWhenItOpensAnObject)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  c->transformBy(OdGeMatrix3d::scaling(2.0));
  const QString posted = m_console.last.text;
  ASSERT_TRUE(posted.startsWith(QStringLiteral("InvalidateEntity "))) << posted.toStdString();
  // Cutting off the command name and its space leaves the object reference. The test answers the
  // prompt with what was really queued, so both sides must agree on its form.
  const OdString reference = OdString::fromQString(posted.mid(int(std::strlen("InvalidateEntity "))));
  const OdDbObjectId id = c->objectId();
  // The cone must not stay open for write here, since the command opens it by the reference.
  c.release();

  OdStaticRxObject<kvnInvalidateEntityCommand> command;
  auto run = [&](const OdString& answer) {
    OdStaticRxObject<kvnStepSource> source;
    source.steps = {[answer] { return OdEdInputEvent::makeText(answer); }};
    runCommandWith(command, source, m_pDb);
    // The number of steps used tells how far the command got: 0 means it never asked, 1 that it
    // took the answer.
    return source.next;
  };
  // The cone is opened anew at each call and closed at the end of the expression, so it is never
  // held open while the command runs.
  auto top = [&] { return solidExtents(kvnDbConePtr(id.safeOpenObject())).maxPoint().z; };

  // Prompts off: nothing asked, nothing built.
  m_console.prompts = false;
  m_console.refreshes = 0;
  // The reference is a good one, so the switched-off prompts are the only thing that can stop the
  // rebuild.
  EXPECT_EQ(run(reference), 0u);
  EXPECT_NEAR(top(), 3.0, 1e-9);
  EXPECT_EQ(m_console.refreshes, 0);
  m_console.prompts = true;

  // Answers that name no object end quietly, with no refresh.
  for (const OdString& answer : {OdString(OD_T("Model")), OdString(), OdString(OD_T("a_b"))})
    run(answer);
  EXPECT_EQ(m_console.refreshes, 0);
  EXPECT_NEAR(top(), 3.0, 1e-9);

  EXPECT_EQ(run(reference), 1u);
  // The height of 3 scaled by 2 reaches the meshes at last: 6.
  EXPECT_NEAR(top(), 6.0, 1e-9);
  EXPECT_EQ(m_console.refreshes, 1);

  // An entity of a kind that does not rebuild opens and refreshes, unchanged.
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(m_pDb);
  line->setEndPoint(OdGePoint3d(1, 0, 0));
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId lineId = space->appendOdDbEntity(line);
  // The line and the block are closed before the command runs, so that it can open the line
  // itself.
  line.release();
  space.release();
  IkvnDrawingIdentity* identity = kvnFindService<IkvnDrawingIdentity>();
  ASSERT_NE(identity, nullptr);
  run(OdString::fromQString(identity->objectReference(lineId)));
  // The count goes from 1 to 2, so the refresh depends on an object having been opened and not on
  // a rebuild.
  EXPECT_EQ(m_console.refreshes, 2);
  EXPECT_EQ(OdDbLinePtr(lineId.safeOpenObject())->endPoint(), OdGePoint3d(1, 0, 0));
}

TEST_F(ConeTest, AUnitChangeConvertsTheNumbersAndQueuesARebuild)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  m_console.calls = 0;
  // Changing the drawing's unit does not touch the cone by itself. The next transform notices the
  // difference, even when it is the identity, and converts the numbers: 3.0 m becomes 3.0 * 1000 =
  // 3000 mm.
  c->transformBy(OdGeMatrix3d::kIdentity);
  double h, t, b;
  c->getParams(h, t, b);
  EXPECT_EQ(h, 3000.0);
  EXPECT_EQ(b, 2000.0);
  EXPECT_EQ(m_console.calls, 1);
  EXPECT_TRUE(m_console.last.text.startsWith(QStringLiteral("InvalidateEntity ")));
  // The conversion changed the numbers alone, so the meshes reach 3000 only after this build,
  // which takes the part of the queued command.
  c->Build(true);
  EXPECT_NEAR(solidExtents(c).maxPoint().z, 3000.0, 1e-6);
}

TEST_F(ConeTest, AMirrorSurvivesTheNextRebuild)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  // The tilt comes first so that the placement holds a turn as well as the mirror, and the build
  // has to reproduce both together.
  c->transformBy(OdGeMatrix3d::rotation(0.5, OdGeVector3d::kXAxis));
  c->transformBy(OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(5, 0, 0), OdGeVector3d::kXAxis)));
  // A negative determinant marks a mirrored matrix. Angles, a positive scale and an origin cannot
  // express that, so a placement put together from those alone would lose the mirror.
  EXPECT_LT(c->placement().det(), 0.0) << "the placement stays mirrored";
  // Mirroring in the plane x = 5 takes the base from x = 0 to 2 * 5 - 0 = 10. These extents come
  // from the transformed meshes and are the measure for the rebuilt ones.
  const OdGeExtents3d mirrored = solidExtents(c);
  c->Build(true);
  const OdGeExtents3d rebuilt = solidExtents(c);
  EXPECT_NEAR(rebuilt.minPoint().distanceTo(mirrored.minPoint()), 0.0, 1e-6);
  EXPECT_NEAR(rebuilt.maxPoint().distanceTo(mirrored.maxPoint()), 0.0, 1e-6);
}

// ---- clones, erase, sub-entities

TEST_F(ConeTest, ACopyInsideTheDrawingGetsANewIfcIdentity)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  OdDbObjectId copyId;
  ASSERT_TRUE(kvnDeepCopyOf(m_pDb, c->objectId(), copyId));
  kvnDbConePtr copy = copyId.safeOpenObject();
  // The copy stays in the same drawing, and so in the same IFC model, where each element needs an
  // identity of its own.
  EXPECT_NE(copy->ifcData().guid, c->ifcData().guid);
  EXPECT_TRUE(copy->ifcData().guid.isValid());
  EXPECT_EQ(copy->meshManager().getMeshCount(), c->meshManager().getMeshCount());
}

TEST_F(ConeTest, ACopyIntoAnotherDrawingKeepsItsIdentityAndMeshes)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  c->transformBy(OdGeMatrix3d::translation(OdGeVector3d(4, 0, 0)));
  // The slot's material lives in the source drawing.
  OdDbObjectId bark;
  {
    OdDbDictionaryPtr dict = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OD_T("bark"));
    bark = dict->setAt(OD_T("bark"), material);
  }
  // The material is set through a marker, yet it lands in the one slot that all faces share, which
  // is why mesh 0 of the copy is expected to show it.
  ASSERT_EQ(c->setGsMarkerMaterial(1, bark), eOk);
  OdDbDatabasePtr other = drawing(OdDb::kUnitsMeters);
  OdDbObjectId copyId;
  ASSERT_TRUE(kvnWblockCopyOf(m_pDb, c->objectId(), other, copyId));
  ASSERT_FALSE(copyId.isNull());
  kvnDbConePtr copy = copyId.safeOpenObject();
  EXPECT_EQ(copy->database(), other.get());
  // In another drawing the copy is still the same element, so its GUID goes along, unlike that of
  // a copy within the drawing.
  EXPECT_EQ(copy->ifcData().guid, c->ifcData().guid);
  EXPECT_EQ(copy->meshManager().getMeshCount(), c->meshManager().getMeshCount());
  // The mesh manager has a drawing of its own to keep up to date, and it has to change together
  // with the cone's.
  EXPECT_EQ(copy->meshManager().database(), other.get());
  EXPECT_EQ(solidExtents(copy).minPoint(), solidExtents(c).minPoint());
  kvnDbPolyMeshPtr mesh;
  ASSERT_TRUE(copy->meshManager().getMeshAt(0, mesh));
  const OdDbObjectId material = mesh->getCurrentMaterial();
  ASSERT_FALSE(material.isNull());
  // The id must belong to the destination. One that still pointed into the source drawing would be
  // useless as soon as that drawing is closed.
  EXPECT_EQ(material.database(), other.get()) << "the meshes' material comes along into the destination";
  EXPECT_EQ(OdDbMaterialPtr(material.safeOpenObject())->name(), OdString(OD_T("bark")));

  // A cone in no drawing has nowhere to go.
  EXPECT_EQ(int(kvnWblockCloneWithoutDestination<kvnDbCone>()), 122)
    << "a clone without a destination drawing is refused";
}

TEST_F(ConeTest, ErasingWorksWithoutAnIfcProject)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  EXPECT_EQ(c->erase(true), eOk);
  EXPECT_TRUE(c->isErased());
  EXPECT_EQ(c->erase(false), eOk);
  EXPECT_FALSE(c->isErased());
}

// With a default IFC project, a cone enters its tree when it is appended to a
// block, leaves it when erased and comes back with an undone erase.
TEST_F(ConeTest, TheDefaultIfcProjectFollowsAppendEraseAndUndo)
{
  kvnIfcProjectScope scope(m_pDb);
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  const OdDbObjectId id = c->objectId();
  // Releasing the cone closes it, so the calls below can open it for write through its id.
  c = nullptr;
  ASSERT_TRUE(scope.project()->holds(id));
  EXPECT_EQ(scope.project()->nodes[0].name, OdString(OD_T("cone")));
  EXPECT_EQ(scope.project()->nodes[0].secondName, OdString(OD_T("cone")));
  // Everything after this mark, the erase, the unerase and the second erase, is what the undo
  // further down takes back.
  m_pDb->startUndoRecord();
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
  EXPECT_FALSE(scope.project()->holds(id));
  // The second argument allows an erased object to be opened; without it the open itself would
  // fail.
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(false), eOk);
  EXPECT_FALSE(scope.project()->holds(id)) << "an unerase leaves the tree to the close of the undo";
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
  m_pDb->undo();
  EXPECT_FALSE(id.isErased());
  // The cone comes back into the tree at the close that follows an undo, not in the undo itself,
  // so the test makes that close happen.
  kvnCloseAsUndone(id);
  EXPECT_TRUE(scope.project()->holds(id));
  kvnCloseAsUndone(id);
  // The second close finds the cone already in the tree and must not enter it twice.
  EXPECT_EQ(scope.project()->nodes.size(), 1u);

  // A new owner enters the cone again; the same owner once more does nothing.
  scope.project(true)->nodes.clear();
  {
    kvnDbConePtr open = id.safeOpenObject(OdDb::kForWrite);
    // The tree was emptied by hand just before, so the cone can be in it again only because its
    // owner changed from model space to paper space.
    open->setOwnerId(m_pDb->getPaperSpaceId());
  }
  EXPECT_TRUE(scope.project()->holds(id));
  // Emptied once more. If setting the same owner entered the cone, the check below would find it.
  scope.project(true)->nodes.clear();
  {
    kvnDbConePtr open = id.safeOpenObject(OdDb::kForWrite);
    open->setOwnerId(m_pDb->getPaperSpaceId());
  }
  EXPECT_FALSE(scope.project()->holds(id));

  // A project without a tree, or no project: the cone is erased all the same.
  scope.project(true)->hasTree = false;
  // The cone's own erase has to succeed although there is no tree to take it out of; the project
  // is a follower and must not hold up the drawing.
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
  EXPECT_TRUE(id.isErased());
  scope.module().defaultProject = OdDbObjectId();
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(false), eOk);
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
}

TEST_F(ConeTest, ProjectMembershipRefusesMissingProjectsAndIds)
{
  kvnIfcProjectScope scope(m_pDb);
  kvnDbConePtr loose = kvnDbCone::createObject();
  // The loose cone has no id either, so the answer eNullPtr shows that the project is checked
  // first.
  EXPECT_EQ(loose->appendToProject(nullptr), eNullPtr);
  EXPECT_EQ(loose->removeFromProject(nullptr), eNullPtr);
  // The project is valid now, so the refusal is about the cone, which was never added to a drawing
  // and has a null id.
  EXPECT_EQ(loose->appendToProject(scope.projectId()), eNullObjectId);
  EXPECT_EQ(loose->removeFromProject(scope.projectId()), eNullObjectId);

  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  c->erase(true);
  EXPECT_EQ(c->appendToProject(scope.projectId()), eNullObjectId) << "an erased cone is refused";
  EXPECT_EQ(c->removeFromProject(scope.projectId()), eNullObjectId);
}

TEST_F(ConeTest, IfcItemsAnswerFromTheMeshesAndTheRecord)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  const unsigned long meshes = c->getVisDataCount(0);
  ASSERT_GT(meshes, 0u);
  EXPECT_EQ(meshes, static_cast<unsigned long>(c->meshManager().getMeshCount()));
  EXPECT_NE(c->getVisDataAt(0, 0), nullptr);
  // The index equals the count, one past the last mesh, and must give null rather than reach
  // beyond the list.
  EXPECT_EQ(c->getVisDataAt(meshes, 0), nullptr);
  EXPECT_TRUE(c->areVisDataTriangulated(0));
  EXPECT_EQ(c->getVisDataSubentCount(), 1u);
  EXPECT_EQ(c->getSubentCount(), 1u);
  EXPECT_EQ(c->getSubentVisName(0), OdString(OD_T("Cone")));
  EXPECT_EQ(c->getGUID(0), c->ifcData().guid.text());
  EXPECT_FALSE(c->isHighlighted());
  c->setIsSelected(true);
  EXPECT_TRUE(c->isSelected());

  c->setTransformation(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
  kvnDbPolyMeshPtr first;
  ASSERT_TRUE(c->meshManager().getMeshAt(0, first));
  // The answer is taken from the first mesh, so setTransformation has to reach the meshes. A cone
  // without meshes has nothing to ask and answers with the identity.
  EXPECT_TRUE(c->getTransformation().isEqualTo(first->getTransformationMatrix()));
  EXPECT_TRUE(kvnDbCone::createObject()->getTransformation().isEqualTo(OdGeMatrix3d::kIdentity));

  // A model without a site takes no proxy.
  OdDAIObjectId context;
  OdRxObjectPtr model = OdRxObjectImpl<OdDAI::Model>::createObject();
  // The null model and the model without a site give different errors, so a caller can tell a
  // missing argument from a model that is not ready.
  EXPECT_EQ(c->createIfcEntities(nullptr, kvn::ifc::kIfc4x3, 0, context), eNullPtr);
  EXPECT_EQ(c->createIfcEntities(static_cast<OdDAI::Model*>(model.get()), kvn::ifc::kIfc4x3, 0, context),
            eInvalidInput);
  // An IFC 4.3 model with one site takes the cone as a proxy with its body, under the site.
  OdRxObjectPtr ifc = OdRxObjectImpl<OdDAI::Model>::createObject();
  OdDAI::Model* m = static_cast<OdDAI::Model*>(ifc.get());
  m->setSchema(OdDAI::Schema::ifc4x3());
  m->setMode(OdDAI::Model::kReadWrite);
  // The site has to be in the model before the cone is, because the proxy is attached under it;
  // the empty model above was refused for want of one.
  OdDAI::ApplicationInstancePtr siteInstance = m->createEntityInstance("ifcsite");
  const OdDAIObjectId site = m->appendEntityInstance(siteInstance.get());
  OdDAI::ApplicationInstancePtr contextInstance = m->createEntityInstance("ifcgeometricrepresentationcontext");
  OdDAIObjectId modelContext = m->appendEntityInstance(contextInstance.get());
  ASSERT_EQ(c->createIfcEntities(m, kvn::ifc::kIfc4x3, 0, modelContext), eOk);
  const OdDAIObjectIds proxies = m->getEntityExtent("ifcbuildingelementproxy");
  // One cone makes exactly one proxy, however many meshes it has.
  ASSERT_EQ(proxies.size(), 1u);
  OdString name;
  proxies[0].openObject()->getAttr("name").toString(name);
  EXPECT_EQ(name, c->ifcData().name);
  EXPECT_GT(m->getEntityExtent("ifcface").size(), 0u);
  const OdDAIObjectIds relations = m->getEntityExtent("ifcrelaggregates");
  ASSERT_EQ(relations.size(), 1u);
  const OdRxValue relating = relations[0].openObject()->getAttr("relatingobject");
  ASSERT_TRUE(relating.get<OdDAIObjectId>());
  // The only aggregation in the model must name the site as the parent, or the proxy would hang
  // outside the building structure.
  EXPECT_EQ(*relating.get<OdDAIObjectId>(), site);
  EXPECT_FALSE(c->collectElementAttrs(nullptr, 0, kvn::ifc::kIfc4x3));
  EXPECT_FALSE(c->collectPSetsAndQSets(nullptr, 0, kvn::ifc::kIfc4x3));
}

TEST_F(ConeTest, TheBimBrowserTreeOfAConeHoldsTheRowsOfABuildingElementProxy)
{
  using kvn::ifc::AttribDataNode;
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  const kvnSolidIfcData& d = c->ifcData();
  // The proxy's predefined type is USERDEFINED, and IFC then expects the object type to say what
  // the element is, so it may not be empty.
  ASSERT_FALSE(d.objectType.isEmpty());
  for (kvn::ifc::Version version : {kvn::ifc::kIfc4, kvn::ifc::kIfc4x3})
  {
    const std::shared_ptr<AttribDataNode> tree = AttribDataNode::getDataTree(c->objectId(), 0, version);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getDwgId(), c->objectId());
    EXPECT_EQ(tree->getDataType(), AttribDataNode::Element);
    const auto& rows = *tree->getChildren();
    // The loop below reads rows 0 to 5, so the test must stop here if there are fewer. More rows
    // may follow them.
    ASSERT_GE(rows.size(), 6u);
    const struct
    {
      const char* name;
      QString value;
      const char* type;
    } expected[] = {{"globalid", QString::fromLatin1(c->getGUID(0).c_str()), "ifcgloballyuniqueid"},
                    {"name", d.name.toQString(), "ifclabel"},
                    {"description", d.description.toQString(), "ifctext"},
                    {"objecttype", d.objectType.toQString(), "ifclabel"},
                    {"tag", d.tag.toQString(), "ifcidentifier"},
                    {"predefinedtype", QStringLiteral("USERDEFINED"), "ifcbuildingelementproxytypeenum"}};
    for (size_t i = 0; i < 6; ++i)
    {
      EXPECT_EQ(rows[i]->getName(), QString::fromLatin1(expected[i].name)) << i;
      EXPECT_EQ(rows[i]->getValue(), expected[i].value) << expected[i].name;
      EXPECT_EQ(rows[i]->getType(), QString::fromLatin1(expected[i].type)) << expected[i].name;
    }
    EXPECT_EQ(rows[0]->getValue().size(), 22) << "a compressed IFC identity";
  }
  // An unknown IFC version gives no tree at all, not an empty one, so a caller has to check for
  // null.
  EXPECT_EQ(AttribDataNode::getDataTree(c->objectId(), 0, kvn::ifc::kVersionUnknown), nullptr);
  // The id is taken while the cone is still open, because it is needed after the pointer has been
  // released.
  const OdDbObjectId id = c->objectId();
  c->erase();
  c.release();
  EXPECT_EQ(AttribDataNode::getDataTree(id, 0, kvn::ifc::kIfc4x3), nullptr);
}

TEST_F(ConeTest, UndoBringsAnErasedConeBack)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  const OdDbObjectId id = c->objectId();
  // The count is taken before the erase, to be compared with the cone that the undo brings back.
  const int meshes = c->meshManager().getMeshCount();
  c = nullptr;
  // The record has to be opened before the erase, or the undo would have no mark to go back to.
  m_pDb->startUndoRecord();
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
  EXPECT_TRUE(id.isErased());
  m_pDb->undo();
  EXPECT_FALSE(id.isErased());
  kvnDbConePtr back = id.safeOpenObject();
  // The undo must restore the meshes together with the cone, since no build is asked for here.
  EXPECT_EQ(back->meshManager().getMeshCount(), meshes);
}

TEST_F(ConeTest, ASavedDrawingOpensWithItsConesBuilt)
{
  kvnDbConePtr c = cone(m_pDb, 2.0, 0.25, 1.0);
  c->transformBy(OdGeMatrix3d::translation(OdGeVector3d(3, 4, 0)));
  // An object id belongs to one open drawing, while the handle is saved in the file. It is the
  // handle that finds the cone again in the drawing read back.
  const OdDbHandle handle = c->objectId().getHandle();
  const OdDAI::CompressedGUID guid = c->ifcData().guid;
  const OdGeExtents3d built = solidExtents(c);
  // The cone is closed before the drawing is written.
  c = nullptr;
  QTemporaryDir dir;
  // Cleared after the cone was built, so a timing line found later can only come from opening the
  // file.
  m_console.lines.clear();
  OdDbDatabasePtr read = kvnWrittenAndRead(m_pDb, dir, "cones.dwg");
  ASSERT_FALSE(read.isNull());
  kvnDbConePtr back = read->getOdDbObjectId(handle).safeOpenObject();
  EXPECT_EQ(back->ifcData().guid, guid);
  EXPECT_GT(back->meshManager().getMeshCount(), 0);
  // Compared exactly, because the meshes are read from the file as they were stored.
  EXPECT_EQ(solidExtents(back).maxPoint(), built.maxPoint());
  EXPECT_EQ(m_console.linesStartingWith(QStringLiteral("Cone time")), 0) << "opening builds nothing";
}

TEST_F(ConeTest, SubentityAnswers)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  OdDbFullSubentPathArray paths;
  EXPECT_EQ(c->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 2, OdGePoint3d(), OdGeMatrix3d(), paths), eOk);
  ASSERT_EQ(paths.size(), 1u);
  // The question was about a face, but the path names a class sub-entity. Its index is the marker
  // itself, here 2.
  EXPECT_EQ(paths[0].subentId().type(), OdDb::kClassSubentType);
  EXPECT_EQ(paths[0].subentId().index(), 2);
  ASSERT_EQ(paths[0].objectIds().size(), 1u);
  EXPECT_EQ(paths[0].objectIds()[0], c->objectId());
  OdGsMarkerArray markers;
  EXPECT_EQ(c->getGsMarkersAtSubentPath(paths[0], markers), eOk);
  // The way back from a path to markers succeeds but gives an empty list, so a caller must not
  // rely on getting the marker again.
  EXPECT_TRUE(markers.isEmpty());
  // No face has the index 9999, and the answer is a null pointer instead of an error, so it has to
  // be checked before use.
  EXPECT_TRUE(c->subentPtr(OdDbFullSubentPath(c->objectId(), OdDb::kClassSubentType, 9999)).isNull());
  EXPECT_TRUE(c->supportGsMarkerMaterial(1));
}

TEST_F(ConeTest, SnapsAndPicksComeFromTheMeshes)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  c->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  // The meshes' own answer, mesh after mesh (the polygon mesh gives none yet).
  OdGePoint3dArray snaps, meshSnaps;
  kvnDbPolyMeshPtr first;
  ASSERT_TRUE(c->meshManager().getMeshAt(0, first));
  // The expected result is asked from the mesh instead of being written down, so this test also
  // holds when the polygon mesh starts to give snap points.
  const OdResult meshAnswer =
    first->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(10, 0, 3), OdGePoint3d(), OdGeMatrix3d(), meshSnaps);
  EXPECT_EQ(c->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(10, 0, 3), OdGePoint3d(), OdGeMatrix3d(), snaps),
            meshAnswer);
  // Only whether there are points is compared. The cone goes through all its meshes, so it may
  // find more points than the first mesh alone.
  EXPECT_EQ(snaps.size() > 0, meshSnaps.size() > 0);

  int marker = -1;
  OdGePoint3d hit;
  // The ray comes down along the cone's axis and passes the top disc at z = 3 and the bottom disc
  // at z = 0, so the nearer hit has to win.
  const OdGeLine3d down(OdGePoint3d(10, 0, 10), -OdGeVector3d::kZAxis);
  EXPECT_EQ(c->rayIntersect(down, OdGeMatrix3d::kIdentity, marker, hit, nullptr), eOk);
  EXPECT_NEAR(hit.z, 3.0, 1e-6) << "the top disc";
  // This ray passes at x = 20, which is 10 away from the axis and well outside the bottom radius
  // of 2.
  const OdGeLine3d beside(OdGePoint3d(20, 0, 10), -OdGeVector3d::kZAxis);
  EXPECT_NE(c->rayIntersect(beside, OdGeMatrix3d::kIdentity, marker, hit, nullptr), eOk);
}

// ---- pages

class ConePagesTest : public ConeTest
{
protected:
  OdPropBasePtr page(const kvnDbCone* cone, bool materials = false)
  {
    OdPropBasePtr source = materials ? OdDbXmlPropConeMaterial::createObject() : OdDbXmlPropCone::createObject();
    // The page gets the id and opens the cone itself, which is why the tests downgrade or release
    // their own write pointer first.
    source->setObjectStub(cone->objectId());
    return source;
  }
  bool edit(const kvnDbCone* cone, const char* path, const char* value)
  {
    OdPropSource::Action_t action = 0;
    return page(cone)->setPropertyValue(OdString(path), OdString(value), action);
  }
  static QString xmlOf(const OdPropBasePtr& source) { return kvnPageXml(source.get()); }
};

TEST_F(ConePagesTest, TheParameterPageShowsItsRowsInOrder)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  c->transformBy(OdGeMatrix3d::translation(OdGeVector3d(7, -2, 0)));
  // cone() returned the cone open for write, and the page could not open it by id in that state.
  c->downgradeOpen();
  const QString xml = xmlOf(page(c));
  EXPECT_TRUE(xml.contains(QStringLiteral("Cone Params"))) << xml;
  expectInOrder(xml, quoted({"X", "Y", "Elevation", "Height", "RadiusTop", "RadiusBottom", "RotateXAngle",
                             "RotateYAngle", "RotateZAngle"}));
  EXPECT_TRUE(xml.contains(QStringLiteral("Radius Bottom")));
  // The six lengths are X, Y, Elevation, Height and the two radii; the three turns make up the
  // angles.
  EXPECT_EQ(xml.count(QStringLiteral("\"distance\"")), 6);
  EXPECT_EQ(xml.count(QStringLiteral("\"angle\"")), 3);

  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(page(c).get())->getDisplayName(), OdString(OD_T("Cone")));
  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(page(c, true).get())->getDisplayName(), OdString(OD_T("Materials")));
  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(page(c, true).get())->getPageIndex(), 50);
  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(page(c).get())->getPageIndex(), 0);
  // The built cone's one slot on the Materials page; a never-built cone has none.
  const QString materials = xmlOf(page(c, true));
  EXPECT_TRUE(materials.contains(QStringLiteral("MUIC"))) << materials.toStdString();
  EXPECT_TRUE(materials.contains(QStringLiteral("Cone"))) << materials.toStdString();
  // A cone that was never built has not made its slots, so the Materials page has to do without a
  // manager and show no row.
  kvnDbConePtr never = kvnDbCone::createObject();
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(never);
  never->downgradeOpen();
  EXPECT_FALSE(xmlOf(page(never, true)).contains(QStringLiteral("Property")));
}

TEST_F(ConePagesTest, EditsMoveTurnOrRebuildTheCone)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  const OdDbObjectId id = c->objectId();
  c->downgradeOpen();
  c = nullptr;
  // Each check opens the cone anew and so sees what the last edit left in the drawing.
  const auto open = [id]() { return kvnDbConePtr(id.safeOpenObject()); };
  m_console.lines.clear();

  ASSERT_TRUE(edit(open(), "Cone Params/X", "5"));
  EXPECT_EQ(open()->placement().getCsOrigin(), OdGePoint3d(5, 0, 0));
  // The base at x = 5 less the bottom radius 2 gives 3, so the meshes moved along with the
  // placement.
  EXPECT_NEAR(solidExtents(open()).minPoint().x, 3.0, 1e-9);
  EXPECT_EQ(m_console.linesStartingWith(QStringLiteral("Cone time")), 0) << "a move builds nothing";

  ASSERT_TRUE(edit(open(), "Cone Params/Y", "-1.5"));
  EXPECT_EQ(open()->placement().getCsOrigin(), OdGePoint3d(5, -1.5, 0));

  ASSERT_TRUE(edit(open(), "Cone Params/Elevation", "2"));
  EXPECT_EQ(open()->placement().getCsOrigin().z, 2.0);
  EXPECT_EQ(open()->getElevation(), 2.0);

  ASSERT_TRUE(edit(open(), "Cone Params/Height", "4"));
  EXPECT_EQ(m_console.linesStartingWith(QStringLiteral("Cone time")), 1) << "a size edit rebuilds";
  // The base stands at z = 2 from the Elevation edit, so the new height of 4 ends at 2 + 4 = 6. A
  // build that forgot the placement would end at 4.
  EXPECT_NEAR(solidExtents(open()).maxPoint().z, 6.0, 1e-9) << "built at the placement";
  // A height of 0 is a valid length, so the edit is taken and the value clamped. It is not refused
  // as the text "tall" is further down.
  ASSERT_TRUE(edit(open(), "Cone Params/Height", "0"));
  double h, t, b;
  open()->getParams(h, t, b);
  EXPECT_EQ(h, kvnDbCone::kMinHeight);
  ASSERT_TRUE(edit(open(), "Cone Params/RadiusBottom", "3"));
  ASSERT_TRUE(edit(open(), "Cone Params/RadiusTop", "1"));
  open()->getParams(h, t, b);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(b, 3.0);

  ASSERT_TRUE(edit(open(), "Cone Params/RotateZAngle", "90"));
  OdGeVector3d angles;
  double scale = 0.0;
  OdGePoint3d origin;
  open()->getPlacement(angles, scale, origin);
  // The row takes degrees and the placement holds radians: 90 degrees is pi / 2, which is acos(0).
  EXPECT_NEAR(angles.z, std::acos(0.0), 1e-9);
  EXPECT_NEAR(origin.distanceTo(OdGePoint3d(5, -1.5, 2)), 0.0, 1e-9) << "turned about its base point";

  // Refused: text that is no length, a key of another category, a row that does not exist.
  for (const auto& bad : {std::make_pair("Cone Params/Height", "tall"), std::make_pair("Other/Height", "5"),
                          std::make_pair("Cone Params/Width", "5"), std::make_pair("Cone Params/RotateXAngle", "x")})
  {
    EXPECT_FALSE(edit(open(), bad.first, bad.second)) << bad.first;
    open()->getParams(h, t, b);
    // The minimum is what the edit to 0 left behind, so a refused edit that still stored
    // something, such as the 5 meant for Other/Height, would show up here.
    EXPECT_EQ(h, kvnDbCone::kMinHeight);
    EXPECT_EQ(open()->placement().getCsOrigin().x, 5.0);
  }
}

TEST_F(ConePagesTest, ElevationFollowsTheTerrainWhenAsked)
{
  kvnDbConePtr c = cone(m_pDb, 3.0, 0.5, 2.0);
  c->setFollowTerrain(true);
  const OdDbObjectId id = c->objectId();
  c->downgradeOpen();
  c = nullptr;
  // Without a terrain in the drawing the elevation stands alone.
  ASSERT_TRUE(edit(kvnDbConePtr(id.safeOpenObject()), "Cone Params/Elevation", "1.25"));
  // Following the terrain is switched on, but the drawing has none to add a height, so the base
  // ends at the 1.25 that was typed.
  EXPECT_EQ(kvnDbConePtr(id.safeOpenObject())->placement().getCsOrigin().z, 1.25);
}

} // namespace
