// The solids' placement mix-in on a fake solid: elevation with and without a
// terrain, base point, placement angles, the filed placement, the owner rule
// of the shared material slots and the per-marker materials.
#include "kvnIOcSolid.h"

#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnCoreModuleTest.h"
#include "kvnUnitSquareMesh.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbMaterial.h"
#include "OdDbTaggedFiler.h"
#include "OdGePlane.h"

#include <cmath>
#include <vector>

namespace {

// A solid whose whole-entity transform is the placement's and whose meshes
// record how they were moved.
class FakeSolid : public kvnIOcSolid
{
public:
  void solidGraphicsModified() override { ++graphicsModified; }
  // A whole move changes the placement and then the meshes, so it leaves one entry in each of the
  // two lists. A move of the meshes alone shows only in meshTransforms.
  void solidTransformBy(const OdGeMatrix3d& xform) override
  {
    wholeTransforms.push_back(xform);
    // The new transform multiplies from the left because it is given in world coordinates, not in
    // the solid's own axes.
    m_placement = xform * m_placement;
    TransformAll(xform);
  }
  void TransformAll(const OdGeMatrix3d& xform) override
  {
    meshTransforms.push_back(xform);
    m_meshManager.subTransformBy(xform);
  }
  OdDbDatabase* getDatabase() const override { return nullptr; }
  // The call is counted before the answer is known, so a refusal counts too. On refusal the height
  // and the last point are left as they were.
  bool terrainHeight(OdDbDatabase*, const OdGePoint3d& point, double& height) const override
  {
    ++terrainAsked;
    if (!hasTerrain)
      return false;
    lastTerrainPoint = point;
    height = terrain;
    return true;
  }

  bool hasTerrain = false;
  double terrain = 0.0;
  mutable int terrainAsked = 0;
  mutable OdGePoint3d lastTerrainPoint;
  int graphicsModified = 0;
  std::vector<OdGeMatrix3d> wholeTransforms;
  std::vector<OdGeMatrix3d> meshTransforms;
};

// The rightmost factor acts first: the turn is about X, then Y, then Z, all about the fixed world
// axes. The expected angles in the tests below depend on this order.
OdGeMatrix3d rotations(double rx, double ry, double rz)
{
  return OdGeMatrix3d::rotation(rz, OdGeVector3d::kZAxis) * OdGeMatrix3d::rotation(ry, OdGeVector3d::kYAxis) *
         OdGeMatrix3d::rotation(rx, OdGeVector3d::kXAxis);
}

void expectNear(const OdGeMatrix3d& a, const OdGeMatrix3d& b, double tol = 1e-9)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(a(r, c), b(r, c), tol) << r << "," << c;
}

class OcSolidTest : public kvnCoreModuleTest
{
protected:
  OcSolidTest() : kvnCoreModuleTest(OD_T("OCSOLID_TESTS")) {}

  OdDbDatabasePtr drawing() { return m_services.createDatabase(true, OdDb::kMetric); }

  // The dictionary is created when the drawing has none. The material carries the same name as its
  // dictionary key, and the id returned is the one the dictionary gave it.
  static OdDbObjectId addMaterial(OdDbDatabase* pDb, const OdString& name)
  {
    OdDbDictionaryPtr dict = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(name);
    return dict->setAt(name, material);
  }

  // A member of the fixture, so it is still there when the drawings local to a test are released.
  OdStaticRxObject<ExHostAppServices> m_services;

  static kvnDbPolyMeshPtr square() { return kvnUnitSquareMesh(); }
};

TEST_F(OcSolidTest, ElevationWithAndWithoutTerrain)
{
  // follow terrain, terrain height (none when NaN), old origin z, elevation, new origin z
  const double none = std::nan("");
  const struct { bool follow; double terrain; double oldZ; double elevation; double z; } cases[] = {
    {false, none, 0.0, 2.0, 2.0},
    {false, 5.0, -3.0, 2.0, 2.0},  // the terrain is not asked
    {true, 5.0, 1.0, 2.0, 7.0},
    {true, none, 4.0, 2.0, 2.0},   // outside the terrain
    {true, -1.5, 0.0, 0.0, -1.5},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.z);
    FakeSolid solid;
    solid.setFollowTerrain(c.follow);
    // NaN compares unequal even to itself, so the missing terrain has to be found with isnan.
    solid.hasTerrain = !std::isnan(c.terrain);
    solid.terrain = solid.hasTerrain ? c.terrain : 0.0;
    // The turn of 0.5 about Z gives the axes something to lose, so the check further down can tell
    // that only the origin moved.
    solid.setPlacementMatrix(OdGeMatrix3d::translation(OdGeVector3d(3, 4, c.oldZ)) *
                             OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis));
    solid.setElevation(c.elevation);
    EXPECT_EQ(solid.getElevation(), c.elevation);
    EXPECT_EQ(solid.terrainAsked, c.follow ? 1 : 0);
    if (c.follow && solid.hasTerrain)
    {
      // The point asked about still has the old z: the terrain is queried before the origin is
      // moved.
      EXPECT_EQ(solid.lastTerrainPoint, OdGePoint3d(3, 4, c.oldZ)) << "asked under the base point";
    }
    // With terrain the new z is its height plus the elevation, 5 + 2 = 7. Without an answer the
    // elevation alone is the z, and the old z of 4 plays no part.
    EXPECT_NEAR(solid.placement().getCsOrigin().z, c.z, 1e-12);
    EXPECT_EQ(solid.placement().getCsOrigin().x, 3.0);
    EXPECT_NEAR(solid.placement().getCsXAxis().y, std::sin(0.5), 1e-12) << "the axes stay";
    ASSERT_EQ(solid.meshTransforms.size(), 1u);
    // The meshes move by the difference of the two heights, not to the new height: from 1 to 7
    // they rise by 6, from 4 to 2 they sink by 2.
    expectNear(solid.meshTransforms[0], OdGeMatrix3d::translation(OdGeVector3d(0, 0, c.z - c.oldZ)));
    EXPECT_EQ(solid.graphicsModified, 1);
  }
}

TEST_F(OcSolidTest, BasePointMovesTheMeshesByTheDifference)
{
  FakeSolid solid;
  solid.meshManager().addMesh(square(), 1, 2, 0, true, 0);
  // Setting the matrix moves no mesh, so the square stays where it was made. The first recorded
  // mesh move is the one from setBasePoint below.
  solid.setPlacementMatrix(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  solid.setBasePoint(OdGePoint3d(1, 2, 3));
  ASSERT_EQ(solid.meshTransforms.size(), 1u);
  expectNear(solid.meshTransforms[0], OdGeMatrix3d::kIdentity);
  EXPECT_EQ(solid.graphicsModified, 1) << "reported even for no move";

  solid.setBasePoint(OdGePoint3d(4, 2, 0));
  EXPECT_EQ(solid.placement().getCsOrigin(), OdGePoint3d(4, 2, 0));
  // The difference of the base points: 4 - 1 = 3, 2 - 2 = 0 and 0 - 3 = -3.
  expectNear(solid.meshTransforms[1], OdGeMatrix3d::translation(OdGeVector3d(3, 0, -3)));
  OdGeExtents3d extents;
  ASSERT_TRUE(solid.meshManager().getGeomExtents(extents));
  // The square started at the origin, so the shift itself is its new corner; x is 3 and not the
  // base point's 4.
  EXPECT_NEAR(extents.minPoint().x, 3.0, 1e-9);
  EXPECT_NEAR(extents.minPoint().z, -3.0, 1e-9);
}

TEST_F(OcSolidTest, PlacementAnglesScaleAndOrigin)
{
  // With Y at a quarter turn either way, the X and Z turns act about the same line and only their
  // combination can be read back. It is all given to X: a Z angle of 0.9 with Y at minus a quarter
  // turn returns as X 0.9, Z 0.
  const double halfPi = std::acos(0.0);
  // placement, expected angles, scale
  const struct { OdGeMatrix3d placement; OdGeVector3d angles; double scale; } cases[] = {
    {OdGeMatrix3d::kIdentity, OdGeVector3d(0, 0, 0), 1.0},
    {rotations(0.1, 0.2, 0.3), OdGeVector3d(0.1, 0.2, 0.3), 1.0},
    {rotations(-0.7, 0.0, 2.5) * OdGeMatrix3d::scaling(2.0), OdGeVector3d(-0.7, 0.0, 2.5), 2.0},
    // X vertical: rz is 0 and rx comes from the Y and Z axes
    {rotations(0.4, halfPi, 0.0), OdGeVector3d(0.4, halfPi, 0.0), 1.0},
    {rotations(0.0, -halfPi, 0.9), OdGeVector3d(0.9, -halfPi, 0.0), 1.0},
  };
  for (const auto& c : cases)
  {
    FakeSolid solid;
    // The translation stands on the left, so neither the turn nor the scale shifts the expected
    // origin.
    solid.setPlacementMatrix(OdGeMatrix3d::translation(OdGeVector3d(5, -1, 2)) * c.placement);
    OdGeVector3d angles;
    double scale = 0.0;
    OdGePoint3d origin;
    solid.getPlacement(angles, scale, origin);
    SCOPED_TRACE(c.angles.z);
    EXPECT_NEAR(angles.x, c.angles.x, 1e-9);
    EXPECT_NEAR(angles.y, c.angles.y, 1e-9);
    EXPECT_NEAR(angles.z, c.angles.z, 1e-9);
    EXPECT_NEAR(scale, c.scale, 1e-12);
    EXPECT_EQ(origin, OdGePoint3d(5, -1, 2));
  }
}

TEST_F(OcSolidTest, SetPlacementTurnsAboutTheBasePointOrMovesIt)
{
  // The start has its base point at (2, 3, 1) and is turned 0.25 about Z. Each block below changes
  // one thing from there.
  const OdGeMatrix3d start = OdGeMatrix3d::translation(OdGeVector3d(2, 3, 1)) * rotations(0.0, 0.0, 0.25);
  {
    FakeSolid solid;
    solid.setPlacementMatrix(start);
    // The angles given are the final ones, not an increment: from 0.25 to 1.25 the solid turns by
    // 1.0. The base point is unchanged, so the turn has to be about it.
    solid.setPlacement(OdGeVector3d(0, 0, 1.25), 1.0, OdGePoint3d(2, 3, 1));
    ASSERT_EQ(solid.wholeTransforms.size(), 1u);
    const OdGeMatrix3d about = OdGeMatrix3d::rotation(1.0, OdGeVector3d::kZAxis, OdGePoint3d(2, 3, 1));
    expectNear(solid.wholeTransforms[0], about);
    expectNear(solid.placement(), OdGeMatrix3d::translation(OdGeVector3d(2, 3, 1)) * rotations(0.0, 0.0, 1.25));
    // The fake's transform does not count a graphics change itself, so this one comes from
    // setPlacement.
    EXPECT_EQ(solid.graphicsModified, 1);
  }
  {
    FakeSolid solid;
    solid.setPlacementMatrix(start);
    solid.setPlacement(OdGeVector3d(0, 0, 0.25), 1.0, OdGePoint3d(-1, 3, 4));
    ASSERT_EQ(solid.wholeTransforms.size(), 1u);
    // Same angles, new base point: the transform is the plain difference, -1 - 2 = -3 along x and
    // 4 - 1 = 3 along z, with no turn in it.
    expectNear(solid.wholeTransforms[0], OdGeMatrix3d::translation(OdGeVector3d(-3, 0, 3)));
  }
  {
    // Only the X angle: a turn about the world X axis through the base point
    // by the difference of the angles.
    FakeSolid solid;
    solid.setPlacementMatrix(start);
    solid.setPlacement(OdGeVector3d(0.5, 0, 0.25), 1.0, OdGePoint3d(2, 3, 1));
    ASSERT_EQ(solid.wholeTransforms.size(), 1u);
    // The solid is already turned about Z, so its own X axis is not the world's. A turn about its
    // own axis would be a different matrix and fail here.
    expectNear(solid.wholeTransforms[0], OdGeMatrix3d::rotation(0.5, OdGeVector3d::kXAxis, OdGePoint3d(2, 3, 1)));
  }
}

TEST_F(OcSolidTest, FiledPlacementRoundTripsAndTheLegacyLayoutReadsAxesOnly)
{
  FakeSolid solid;
  // The elevation goes first because setting it also moves the origin. The matrix set next
  // replaces that origin, while the elevation stays 0.125 to be filed.
  solid.setElevation(0.125);
  // One third has no exact binary form, so the matrix is full of long fractions and any rounding
  // in the filing would show in the exact comparison.
  solid.setPlacementMatrix(OdGeMatrix3d::translation(OdGeVector3d(1.5, -2, 7)) * rotations(0.3, -0.2, 1.1) *
                           OdGeMatrix3d::scaling(1.0 / 3.0));
  solid.setFollowTerrain(true);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  solid.writePlacement(filer.get());
  filer->rewind();
  EXPECT_EQ(filer->rdInt32(), 0) << "the placement version is an Int32";
  // The version was consumed by the check above, and readPlacement expects to read it itself.
  filer->rewind();
  FakeSolid read;
  read.readPlacement(filer.get());
  EXPECT_EQ(filer->filerStatus(), eOk);
  // Compared without a tolerance: every element has to come back as it was written.
  EXPECT_TRUE(read.placement() == solid.placement());
  EXPECT_TRUE(read.getFollowTerrain());
  EXPECT_EQ(read.getElevation(), 0.125);

  // The legacy layout is the origin followed by the X, Y and Z axes, with no version before them
  // and no elevation or terrain flag after.
  OdSmartPtr<OdDbTaggedFiler> legacy = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  legacy->wrPoint3d(OdGePoint3d(1, 2, 3));
  legacy->wrVector3d(OdGeVector3d(0, 2, 0));  // degenerate axes stay as filed
  legacy->wrVector3d(OdGeVector3d(-1, 0, 0));
  legacy->wrVector3d(OdGeVector3d(0, 0, 0));
  legacy->rewind();
  FakeSolid old;
  // Neither value is in the legacy record. Both are set beforehand to values a fresh solid need
  // not have, so the checks at the end show that reading leaves them alone.
  old.setElevation(4.0);
  old.setFollowTerrain(true);
  old.readPlacementLegacy(legacy.get());
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  old.placement().getCoordSystem(origin, x, y, z);
  EXPECT_EQ(origin, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(x, OdGeVector3d(0, 2, 0));
  EXPECT_EQ(z, OdGeVector3d(0, 0, 0));
  EXPECT_TRUE(old.getFollowTerrain());
  EXPECT_EQ(old.getElevation(), 4.0);
}

TEST_F(OcSolidTest, NormalisingKeepsTheOriginAndTheHandedness)
{
  // placement before, placement after
  const OdGePoint3d o(3, 1, -2);
  const OdGeMatrix3d turned = rotations(0.3, 0.1, -0.8);
  // A mirror in the YZ plane, which makes the determinant negative. Normalising must not turn it
  // into a rotation.
  const OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis));
  // The rotation and the mirror already have unit axes and must come back unchanged. The scaled
  // ones lose just their factor, 2.5 or 0.5, and keep the origin, the directions and the
  // handedness.
  const struct { const char* what; OdGeMatrix3d before; OdGeMatrix3d after; } cases[] = {
    {"rotation", OdGeMatrix3d::translation(o.asVector()) * turned, OdGeMatrix3d::translation(o.asVector()) * turned},
    {"uniform scale", OdGeMatrix3d::translation(o.asVector()) * turned * OdGeMatrix3d::scaling(2.5),
     OdGeMatrix3d::translation(o.asVector()) * turned},
    {"mirror", OdGeMatrix3d::translation(o.asVector()) * mirror * turned,
     OdGeMatrix3d::translation(o.asVector()) * mirror * turned},
    {"scaled mirror", OdGeMatrix3d::translation(o.asVector()) * OdGeMatrix3d::scaling(0.5) * mirror,
     OdGeMatrix3d::translation(o.asVector()) * mirror},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    FakeSolid solid;
    solid.setPlacementMatrix(c.before);
    solid.normalizePlacement();
    expectNear(solid.placement(), c.after);
  }
  // A non-uniform scale with shear ends with unit axes at right angles.
  FakeSolid solid;
  OdGeMatrix3d shear;
  // The axes have lengths 2, about 3.16 and about 4.03, and neither X and Y nor Y and Z are at
  // right angles. The determinant is 2 * 3 * 4 = 24, positive, so a right-handed result is
  // expected.
  shear.setCoordSystem(o, OdGeVector3d(2, 0, 0), OdGeVector3d(1, 3, 0), OdGeVector3d(0, 0.5, 4));
  solid.setPlacementMatrix(shear);
  solid.normalizePlacement();
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  solid.placement().getCoordSystem(origin, x, y, z);
  EXPECT_EQ(origin, o);
  EXPECT_NEAR(x.length(), 1.0, 1e-12);
  EXPECT_NEAR(y.length(), 1.0, 1e-12);
  EXPECT_NEAR(x.dotProduct(y), 0.0, 1e-12);
  // The Z axis is covered here: with X and Y of unit length and at right angles, a determinant of
  // 1 fixes its part along their normal at 1.
  EXPECT_NEAR(solid.placement().det(), 1.0, 1e-12);
}

TEST_F(OcSolidTest, SharedSlotsKeepALiveOwner)
{
  OdDbDatabasePtr pDb = drawing();
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbObjectId liveId = space->appendOdDbEntity(kvnDbPolyMesh::createObject());
  OdDbObjectId erasedId = space->appendOdDbEntity(kvnDbPolyMesh::createObject());
  // The id of an erased object is still not null, so a test for null alone would take this owner
  // for a live one.
  erasedId.safeOpenObject(OdDb::kForWrite)->erase();

  FakeSolid solid;
  ASSERT_NE(solid.getMaterialManager(), nullptr) << "a solid starts with a collector of its own";
  EXPECT_EQ(solid.getMaterialManager()->expandedSlot(), -1);

  // owner before, owner after (this fake is no drawing object: null)
  const struct { OdDbObjectId before; OdDbObjectId after; } cases[] = {
    {liveId, liveId}, {erasedId, OdDbObjectId()}, {OdDbObjectId(), OdDbObjectId()}};
  // A live owner is kept. An erased or null one is replaced by the solid's own id, which is null
  // here.
  for (const auto& c : cases)
  {
    auto shared = std::make_shared<kvnMaterialUICollector>();
    // The owner is put in before the solid gets the collector, because the rule is applied when
    // the solid takes it over.
    shared->setMaterialManager(nullptr, c.before);
    solid.setMaterialManager(shared);
    EXPECT_EQ(solid.getMaterialManager(), shared.get());
    EXPECT_EQ(shared->ownerId(), c.after);
  }
}

TEST_F(OcSolidTest, MarkerMaterialsFollowTheMeshOfTheMarker)
{
  OdDbDatabasePtr pDb = drawing();
  FakeSolid solid;
  solid.meshManager().SetDataBase(pDb.get());
  solid.meshManager().addMesh(square(), 1, 2, 0, true, 0);
  // The first mesh has markers 1 to 2 on slot 0, the second markers 3 to 4 on slot 1. Marker 3 is
  // thus the lowest of the second mesh, and 9 belongs to neither.
  solid.meshManager().addMesh(square(), 3, 4, 1, true, 0);
  EXPECT_TRUE(solid.supportGsMarkerMaterial(3));
  EXPECT_FALSE(solid.supportGsMarkerMaterial(9));
  EXPECT_TRUE(solid.getGsMarkerMaterial(9).isNull());

  // An unowned marker is accepted with eOk, so the result alone does not tell whether anything was
  // changed.
  EXPECT_EQ(solid.setGsMarkerMaterial(9, pDb->byLayerMaterialId()), eOk);
  EXPECT_EQ(solid.graphicsModified, 0) << "a marker no mesh owns changes nothing";

  // Two named manager; the one of marker 3 is named by the material given it
  // (its description when it has one, as a library import's has), as the
  // material tab shows it.
  auto manager = std::make_shared<kvnOCMaterialManager>();
  for (int slot : {0, 1})
  {
    manager->setMaterialName(slot, pDb->globalMaterialId());
    // Both slots get a name that differs from the new material's, so a renamed slot and an
    // untouched one can be told apart.
    manager->setMaterialNameEx(slot, QStringLiteral("Concrete"));
  }
  solid.getMaterialManager()->setMaterialManager(manager, OdDbObjectId());
  const OdDbObjectId material = addMaterial(pDb.get(), OD_T("bark"));
  EXPECT_EQ(solid.setGsMarkerMaterial(3, material), eOk);
  EXPECT_EQ(solid.graphicsModified, 1);
  kvnDbPolyMeshPtr second, first;
  solid.meshManager().getMeshAt(1, second);
  // Mesh 0 is read as well, to show that the material went to one slot and not to the whole solid.
  solid.meshManager().getMeshAt(0, first);
  EXPECT_EQ(second->getCurrentMaterial(), material) << "the slot of marker 3 takes it";
  EXPECT_NE(first->getCurrentMaterial(), material);
  QString name, other;
  manager->getMaterialNameEx(1, name);
  manager->getMaterialNameEx(0, other);
  // The material has no description yet, so its own name is used.
  EXPECT_EQ(name, QStringLiteral("bark"));
  EXPECT_EQ(other, QStringLiteral("Concrete"));
  // The opened material is held by a temporary that is released at the end of this statement, so
  // it is no longer open for writing when the solid uses it next.
  OdDbMaterial::cast(material.openObject(OdDb::kForWrite).get())->setDescription(OD_T("Oak Bark"));
  // The same material is given again so that the slot's name is taken anew, this time from the
  // description.
  EXPECT_EQ(solid.setGsMarkerMaterial(3, material), eOk);
  manager->getMaterialNameEx(1, name);
  EXPECT_EQ(name, QStringLiteral("Oak Bark"));
}

} // namespace
