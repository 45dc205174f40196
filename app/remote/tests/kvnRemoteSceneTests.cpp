// The host's scene as drawing objects: owners, meshes, groups, instances,
// spawners, removal, moves and clearing; materials, lights and the camera.
#include "kvnRemoteTestFixture.h"

#include "OdDbIdMapping.h"


#include <cmath>
#include <limits>

namespace
{
using Scene = RemoteTest;

// The cases compare object ids, so a null id stands for a refused owner. The root names match by
// exact case, and a key whose object is not a block is refused like an unknown one.
TEST_F(Scene, OwnersAreModelSpaceTheRootNamesOrABlockTheMapHolds)
{
  scene().addComponentDef("comp");
  scene().addGroup("grp", "Model", identity(), "");
  // One triangle as x, y, z triples. addMesh takes it with a corner count of 3 and a list of
  // corner counts per face, here the single entry 3; the null pointer means a mesh without texture
  // coordinates.
  const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int three = 3;
  scene().addMesh("mesh", "comp", "", tri, nullptr, 3, &three, 1, "");
  const OdDbObjectId ms = m_pDb->getModelSpaceId();
  // The table is built after the scene calls because the expected ids come from lookups:
  // id("comp") evaluated any earlier would be null, and the row would then ask for a refusal
  // instead of the block.
  struct Case
  {
    const char* parent;
    OdDbObjectId expected;
  } cases[] = {
    {"", ms},
    {"Model", ms},
    {"Root", ms},
    {"model", OdDbObjectId()},  // not a root name, and no id
    {"comp", id("comp")},
    {"grp=Component=", id("grp=Component=")},
    {"grp", OdDbObjectId()},  // the group's reference is no block
    {"mesh", OdDbObjectId()},
    {"unknown", OdDbObjectId()},
  };
  // The parent text is streamed into the failure message, since otherwise a failing row of the
  // loop could not be told from the others.
  for (const Case& c : cases)
    EXPECT_EQ(scene().resolveOwner(QString::fromLatin1(c.parent)), c.expected) << c.parent;

  // No drawing: the root resolves to nothing.
  m_console.current = nullptr;
  // The scene has to ask the console for the current drawing at the time of the call. If it kept
  // the drawing of the earlier calls, "Model" would still resolve here.
  EXPECT_TRUE(scene().resolveOwner("Model").isNull());
}

TEST_F(Scene, FacesBecomeUnsharedCornersAndOneFaceList)
{
  // A triangle and a quad: seven corners.
  const float positions[21] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 1, 0};
  // Two values per corner, so 7 corners need 14, next to 21 position values. The two arrays run in
  // step: corner i has its position at 3*i and its texture coordinates at 2*i.
  const float uv[14] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1};
  // The face counts have to add up to the corner count passed beside them: 3 + 4 = 7. The triangle
  // takes corners 0 to 2 and the quad corners 3 to 6.
  const int faces[2] = {3, 4};
  scene().addMesh("m", "Model", "", positions, uv, 7, faces, 2, "");
  // The cast gives null when the key names an object of another class, so the ASSERT below covers
  // both a missing mesh and a wrong kind of entity before the pointer is used.
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(scene().findObject("m", OdDb::kForRead));
  ASSERT_FALSE(mesh.isNull());
  EXPECT_EQ(mesh->ownerId(), m_pDb->getModelSpaceId());
  OdGeExtents3d extents;
  ASSERT_EQ(mesh->getGeomExtents(extents), eOk);
  // The largest x, 3, comes from the quad and not from the triangle, which ends at x = 1. The
  // check therefore fails if the second face is lost or its corners are read from the wrong
  // offset.
  EXPECT_TRUE(extents.maxPoint().isEqualTo(OdGePoint3d(3, 1, 0)));
  EXPECT_TRUE(extents.minPoint().isEqualTo(OdGePoint3d(0, 0, 0)));

  // A face of no corners adds only its count; the mesh of the others stays.
  const int withEmpty[3] = {3, 0, 4};
  scene().addMesh("m2", "Model", "", positions, uv, 7, withEmpty, 3, "");
  EXPECT_FALSE(scene().findObject("m2", OdDb::kForRead).isNull());
}

TEST_F(Scene, AMeshGetsItsMaterialOnlyWhenTheKeyIsKnown)
{
  // The material is added before the meshes because its key is looked up while a mesh is made. A
  // mesh with an unknown material key is still created and merely does not get this material.
  scene().addMaterial("stone", "Stone", "", 0x808080, 1.0f, "", "");
  const OdDbObjectId stone = id("stone");
  ASSERT_FALSE(stone.isNull());
  const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int three = 3;
  scene().addMesh("with", "Model", "", tri, nullptr, 3, &three, 1, "stone");
  scene().addMesh("without", "Model", "", tri, nullptr, 3, &three, 1, "nothing");
  EXPECT_EQ(kvnDbPolyMeshPtr(scene().findObject("with", OdDb::kForRead))->getCurrentMaterial(), stone);
  EXPECT_NE(kvnDbPolyMeshPtr(scene().findObject("without", OdDb::kForRead))->getCurrentMaterial(), stone);
}

// One addGroup call yields a block under the key with "=Component=" appended and a reference to
// that block under the plain key. Children are added through the block's key, while the placement
// belongs to the reference.
TEST_F(Scene, GroupsHaveTwoKeysAndGoWithBoth)
{
  const std::vector<float> t = moved(5, 0, 0);
  scene().addGroup("G", "Model", t.data(), "");
  const OdDbObjectId block = id("G=Component=");
  const OdDbObjectId reference = id("G");
  ASSERT_FALSE(block.isNull());
  ASSERT_FALSE(reference.isNull());
  OdDbBlockReferencePtr ref = reference.safeOpenObject();
  EXPECT_EQ(ref->blockTableRecord(), block);
  EXPECT_TRUE(ref->blockTransform().getCsOrigin().isEqualTo(OdGePoint3d(5, 0, 0)));
  // Releasing closes the reference, and the record is released the same way below, so that this
  // test no longer holds either object open when removeEntity erases them.
  ref.release();
  // The block's name is a UUID text without braces.
  OdDbBlockTableRecordPtr record = block.safeOpenObject();
  // 32 hexadecimal digits and 4 hyphens make 36 characters; with braces it would be 38.
  EXPECT_EQ(record->getName().getLength(), 36);
  record.release();

  const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int three = 3;
  scene().addMesh("inside", "G=Component=", "", tri, nullptr, 3, &three, 1, "");
  EXPECT_EQ(entitiesOf(block).size(), 1u);
  // The plain key leads to the reference, which cannot own entities, so the mesh is refused and
  // gets no key. It is not redirected into the block behind the reference.
  scene().addMesh("onReference", "G", "", tri, nullptr, 3, &three, 1, "");
  EXPECT_TRUE(id("onReference").isNull());

  // The plain key alone is given, and the block with its second key must go too. The ids were
  // taken beforehand because the map can no longer supply them after the removal.
  scene().removeEntity("G");
  EXPECT_TRUE(reference.isErased());
  EXPECT_TRUE(block.isErased());
  EXPECT_FALSE(scene().idMap().contains("G"));
  EXPECT_FALSE(scene().idMap().contains("G=Component="));
  // Never added: nothing changes.
  const int keys = scene().idMap().size();
  scene().removeEntity("never");
  EXPECT_EQ(scene().idMap().size(), keys);
}

TEST_F(Scene, InstancesPointAtTheLatestDefinitionOfTheirComponent)
{
  scene().addComponentDef("c");
  const OdDbObjectId first = id("c");
  // Defining the same key again makes a second block and points the key at it. References made
  // from then on use the new block, which is why both ids are kept for comparison.
  scene().addComponentDef("c");
  const OdDbObjectId second = id("c");
  EXPECT_NE(first, second);
  EXPECT_FALSE(first.isErased());  // the earlier block stays
  // Origin (1, 2, 3) and a uniform scale of 2: the axes arrive as (2,0,0), (0,2,0) and (0,0,2), so
  // the x axis read back below has length 2.
  const std::vector<float> t = moved(1, 2, 3, 2.0f);
  scene().addInstance("i", "Model", "c", t.data(), "");
  OdDbBlockReferencePtr ref = scene().findObject("i", OdDb::kForRead);
  ASSERT_FALSE(ref.isNull());
  EXPECT_EQ(ref->blockTableRecord(), second);
  EXPECT_TRUE(ref->blockTransform().getCsOrigin().isEqualTo(OdGePoint3d(1, 2, 3)));
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  ref->blockTransform().getCoordSystem(o, x, y, z);
  EXPECT_NEAR(x.length(), 2.0, 1e-12);  // the axes carry the scale
}

// The flattener sends a new component's placement before its "addComp".
TEST_F(Scene, APlacementBeforeItsComponentWaitsForIt)
{
  const std::vector<float> t = moved(4, 0, 0);
  // The component key is unknown, so no reference can be made yet. The placement is counted as
  // waiting and its own key stays out of the map until the definition arrives.
  scene().addInstance("early", "Model", "late", t.data(), "");
  EXPECT_TRUE(id("early").isNull());
  EXPECT_EQ(scene().waitingPlacements(), 1);
  // Defining the component is what triggers the waiting placement: the count returns to 0 and
  // "early" resolves without a second addInstance.
  scene().addComponentDef("late");
  EXPECT_EQ(scene().waitingPlacements(), 0);
  OdDbBlockReferencePtr ref = scene().findObject("early", OdDb::kForRead);
  ASSERT_FALSE(ref.isNull());
  EXPECT_EQ(ref->blockTableRecord(), id("late"));

  // "clearSess" drops the waiting ones.
  scene().addInstance("orphan", "Model", "never", t.data(), "");
  EXPECT_EQ(scene().waitingPlacements(), 1);
  scene().clearSession();
  EXPECT_EQ(scene().waitingPlacements(), 0);
  // The definition arrives after the session was cleared. If the waiting list had survived, the
  // orphan would now appear in a scene it does not belong to.
  scene().addComponentDef("never");
  EXPECT_TRUE(id("orphan").isNull());
}

TEST_F(Scene, TransformsThatAreNotFiniteOrDegenerateAreRefused)
{
  scene().addComponentDef("c");
  // Each copy starts as a valid identity matrix and is then spoiled in one way, so a refusal can
  // be put down to that defect. The 16 floats hold x axis, y axis, z axis and origin, four to a
  // row.
  std::vector<float> bad[4] = {moved(0, 0, 0), moved(0, 0, 0), moved(0, 0, 0), moved(0, 0, 0)};
  // Index 12 is the x of the origin, so the axes are fine here and the translation alone is not a
  // number. A check of the determinant by itself would let this one pass.
  bad[0][12] = std::nanf("");
  bad[1][0] = 0;  // a zero-length x axis
  // The y axis becomes (1, 0, 0), the same as x. Both have length 1, so testing the lengths of the
  // axes is not enough; the determinant is 0.
  bad[2][4] = 1, bad[2][5] = 0;  // y along x: singular
  bad[3][10] = std::numeric_limits<float>::infinity();
  // Model space is counted before the loop, because a refused call must add no entity at all, not
  // even one that lacks a key.
  const size_t before = entitiesOf().size();
  for (const std::vector<float>& t : bad)
  {
    scene().addInstance("i", "Model", "c", t.data(), "");
    scene().addGroup("g", "Model", t.data(), "");
  }
  EXPECT_EQ(entitiesOf().size(), before);
  EXPECT_TRUE(id("i").isNull());
  EXPECT_TRUE(id("g").isNull());
  // A bad transform is refused outright. It must not be kept like a placement whose component is
  // still missing, since no later definition could make it usable.
  EXPECT_EQ(scene().waitingPlacements(), 0);
}

TEST_F(Scene, RemovingMeshesKeepsNestedInstances)
{
  scene().addComponentDef("c");
  scene().addComponentDef("inner");
  const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int three = 3;
  scene().addMesh("m1", "c", "", tri, nullptr, 3, &three, 1, "");
  scene().addMesh("m2", "c", "", tri, nullptr, 3, &three, 1, "");
  // An instance of another component inside "c", next to the two meshes. It is an entity of the
  // same block, so the removal has to tell entities apart by kind and not simply empty the block.
  scene().addInstance("nested", "c", "inner", identity(), "");
  ASSERT_EQ(entitiesOf(id("c")).size(), 3u);
  scene().removeEntityMeshes("c");
  const OdDbObjectIdArray left = entitiesOf(id("c"));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], id("nested"));
  EXPECT_TRUE(scene().idMap().contains("m1"));  // the keys stay
  // An unknown key has to be harmless; the call needs to do no more than return.
  scene().removeEntityMeshes("unknown");
}

// A resident entity cannot change its block: it is cloned into the new owner
// and its key follows the clone.
TEST_F(Scene, ConnectingAnEntityMovesItIntoTheComponentUnderItsKey)
{
  scene().addComponentDef("c");
  const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int three = 3;
  scene().addMesh("m", "Model", "", tri, nullptr, 3, &three, 1, "");
  // The id is kept because the key is about to lead to the clone. Without it there would be no way
  // to ask whether the original was erased.
  const OdDbObjectId before = id("m");
  scene().assureEntityConnected("m", "c");
  const OdDbObjectId after = id("m");
  EXPECT_TRUE(before.isErased());
  ASSERT_FALSE(after.isNull());
  EXPECT_NE(after, before);
  EXPECT_EQ(OdDbEntityPtr(after.safeOpenObject())->ownerId(), id("c"));
  EXPECT_TRUE(kvnDbPolyMesh::cast(after.safeOpenObject()).get());
  // Already there, unknown ids, a parent that is no block: nothing happens.
  scene().assureEntityConnected("m", "c");
  // An unchanged id shows that no further clone was made: connecting an entity to the owner it
  // already has must leave it alone, and so must the refused calls that follow.
  EXPECT_EQ(id("m"), after);
  scene().assureEntityConnected("m", "nothing");
  scene().assureEntityConnected("nothing", "c");
  scene().addGroup("g", "Model", identity(), "");
  scene().assureEntityConnected("m", "g");
  EXPECT_EQ(id("m"), after);
}

TEST_F(Scene, ClearingKeepsMaterialsAndEmptiesTheMapWithoutWaiting)
{
  scene().addMaterial("mat", "Grass", "", 0x00ff00, 1.0f, "", "");
  scene().addComponentDef("c");
  scene().addInstance("i", "Model", "c", identity(), "mat");
  // The ids are read before clearing, since the lookups would give null once the map is empty and
  // the erased checks would then say nothing about these objects.
  const OdDbObjectId material = id("mat"), instance = id("i"), block = id("c");
  scene().clearSession();
  EXPECT_TRUE(scene().idMap().isEmpty());
  EXPECT_FALSE(material.isErased());
  EXPECT_TRUE(instance.isErased());
  EXPECT_TRUE(block.isErased());
  // The application counts suspensions over its whole life, so the test looks at the difference
  // from the value noted in SetUp. One clearing suspends rendering once and resumes it once;
  // unequal numbers would leave it suspended.
  EXPECT_EQ(app()->renderSuspensions() - m_suspensions, 1);
  EXPECT_EQ(app()->renderResumptions() - m_resumptions, 1);
  // A later mesh with the old key gets no material.
  const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int three = 3;
  scene().addMesh("m", "Model", "", tri, nullptr, 3, &three, 1, "mat");
  // The material still exists in the drawing, but its key went with the map. The host has to send
  // its materials again after a clearing before meshes can use them.
  EXPECT_NE(kvnDbPolyMeshPtr(scene().findObject("m", OdDb::kForRead))->getCurrentMaterial(), material);

  // Without a drawing there is nothing to clear and no wait.
  m_console.current = nullptr;
  QElapsedTimer clock;
  clock.start();
  scene().clearSession();
  // An upper bound in milliseconds, loose enough for a busy machine, that still fails if the call
  // sits through a long pause with no drawing to clear.
  EXPECT_LT(clock.elapsed(), 1500);
  scene().addComponentDef("none");
  EXPECT_TRUE(id("none").isNull());
}

TEST_F(Scene, SpawnersHoldTheirTransformsInOneRecord)
{
  scene().addComponentDef("tree");
  // Three matrices laid end to end, 3 * 16 = 48 floats, with the origins at x = 0, 4 and 8. The
  // spawner call gets the count 3 and reads them as one run.
  std::vector<float> row;
  for (int i = 0; i < 3; ++i)
  {
    const std::vector<float> t = moved(float(i * 4), 0, 0);
    row.insert(row.end(), t.begin(), t.end());
  }
  scene().spawnInstances("row", "Model", "tree", 3, row.data(), "");
  // A count of 0 with a null pointer is valid and still makes a spawner, whose single record has
  // an empty instance list. An unknown component, as in the next call, makes none.
  scene().spawnInstances("none", "Model", "tree", 0, nullptr, "");
  scene().spawnInstances("lost", "Model", "unknown", 3, row.data(), "");
  EXPECT_TRUE(id("lost").isNull());
  for (const char* key : {"row", "none"})
  {
    kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::cast(scene().findObject(key, OdDb::kForRead));
    ASSERT_FALSE(spawner.isNull()) << key;
    // ASSERT and not EXPECT, because at(0) on the next line needs the list to hold a record.
    ASSERT_EQ(spawner->spawnObjectsInfoForRead().size(), 1);
    const AssetSpawnInfo& info = spawner->spawnObjectsInfoForRead().at(0);
    EXPECT_EQ(info.spawnedXBlockId, id("tree"));
    EXPECT_EQ(int(info.placeMode), 2);
    EXPECT_FALSE(info.randomPos);
    EXPECT_DOUBLE_EQ(info.excludedNormalsAngle, 45.0);
    EXPECT_EQ(info.instances.size(), QString(key) == "row" ? 3 : 0);
  }
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::cast(scene().findObject("row", OdDb::kForRead));
  // The last of the three, index 2, has its origin at 2 * 4 = 8. A wrong stride through the 48
  // floats would show here, whereas index 0 would look right anyway.
  EXPECT_TRUE(spawner->spawnObjectsInfoForRead().at(0).instances.at(2).getCsOrigin().isEqualTo(OdGePoint3d(8, 0, 0)));
}

// ---------------------------------------------------------------------------
// Materials, lights, camera

TEST_F(Scene, MaterialParametersAreReadAsTheirTableSays)
{
  // The text is a list of name:value pairs separated by ";". A row gives the text and the five
  // values expected from it, and the first row, an empty text, shows the defaults: roughness and
  // both scales 1, the others 0.
  struct Case
  {
    const char* text;
    double specular, roughness, reflection, scaleX, scaleY;
  } cases[] = {
    {"", 0, 1, 0, 1, 1},
    {"roughness:0.3;scaleX:2;;specular:0.5", 0.5, 0.3, 0, 2, 1},
    {"roughness", 0, 1, 0, 1, 1},       // no ":": ignored
    {"roughness:", 0, 0, 0, 1, 1},      // an empty value reads 0
    {"roughness:abc", 0, 0, 0, 1, 1},   // so does no number
    {"reflection:0.2;reflection:0.9", 0, 1, 0.9, 1, 1},  // the last wins
    {"scaleY:3:7;Specular:4;ambient:1;diffuse:2", 0, 1, 0, 1, 3},
  };
  for (const Case& c : cases)
  {
    // In the last row "scaleY:3:7" reads 3, as the part after a second colon is dropped, and
    // "Specular" does not count because names match by exact case. The unknown "ambient" and
    // "diffuse" disturb none of the five values.
    const kvnRemoteMaterialParameters p = kvnRemoteMaterialParameters::parse(QString::fromLatin1(c.text));
    EXPECT_DOUBLE_EQ(p.specular, c.specular) << c.text;
    EXPECT_DOUBLE_EQ(p.roughness, c.roughness) << c.text;
    EXPECT_DOUBLE_EQ(p.reflection, c.reflection) << c.text;
    EXPECT_DOUBLE_EQ(p.scaleX, c.scaleX) << c.text;
    EXPECT_DOUBLE_EQ(p.scaleY, c.scaleY) << c.text;
  }
}

TEST_F(Scene, AMaterialIsMadeWithThePartsArguments)
{
  // The name is built from Latin-1, where \xf6 is one character, and compared below with the UTF-8
  // spelling; they are equal only if the name passes through as Unicode text.
  scene().addMaterial("red", QString::fromLatin1("R\xf6t"), "d.jpg", 255, 0.5f, "AUTO",
                      "roughness:0.3;scaleX:2;;specular:0.5");
  ASSERT_EQ(m_materials.calls.size(), 1u);
  // A reference into the vector of recorded calls. A further addMaterial appends to that vector
  // and may move its storage, so c must not be used past the next one.
  const kvnRemoteMaterials::Call& c = m_materials.calls[0];
  EXPECT_EQ(c.db, m_pDb.get());
  EXPECT_EQ(c.name, QString::fromUtf8("Röt"));
  // The colour 255 is 0x0000ff, and the lowest byte is red. Its alpha stays 255 although the
  // opacity is 0.5, because the opacity travels as its own argument.
  EXPECT_EQ(c.diffuse, QColor(255, 0, 0, 255));
  // The diffuse red times the specular parameter: 255 * 0.5 = 127.5, cut to 127.
  EXPECT_EQ(c.specular, QColor(127, 0, 0, 255));
  EXPECT_EQ(c.emissive, QColor(0, 0, 0, 0));
  EXPECT_EQ(c.diffuseMap, QString("d.jpg"));
  EXPECT_EQ(c.opacityMap, QString("AUTO"));
  EXPECT_FLOAT_EQ(c.opacity, 0.5f);
  EXPECT_FALSE(c.flags[0]);
  EXPECT_FALSE(c.flags[1]);
  EXPECT_TRUE(c.flags[2]);
  EXPECT_TRUE(c.flags[3]);
  EXPECT_DOUBLE_EQ(c.roughness, 0.3);
  EXPECT_DOUBLE_EQ(c.reflection, 0.0);
  EXPECT_EQ(c.scale, QVector2D(2, 1));
  EXPECT_EQ(c.offset, QVector2D(0, 0));
  const OdDbObjectId first = id("red");
  EXPECT_FALSE(first.isNull());
  // The same id again replaces the entry; the first material stays.
  scene().addMaterial("red", "Red", "", 0x0000ff, 1.0f, "", "");
  // The key now leads to the second material. The first must survive, because meshes made earlier
  // may still refer to it by id.
  EXPECT_NE(id("red"), first);
  EXPECT_FALSE(first.isErased());
  EXPECT_EQ(m_materials.calls[1].diffuse, QColor(255, 0, 0));
  // Blue in bits 16-23; the top byte is not read.
  scene().addMaterial("blue", "Blue", "", int(0xffff0000u), 1.0f, "", "");
  EXPECT_EQ(m_materials.calls[2].diffuse, QColor(0, 0, 255, 255));

  // Without the service nothing is made.
  app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
  scene().addMaterial("none", "None", "", 0, 1.0f, "", "");
  EXPECT_FALSE(scene().idMap().contains("none"));
}

TEST_F(Scene, LightsAreMadeUpdatedMovedAndRefused)
{
  std::vector<float> t = moved(1, 2, 3);
  t[0] = 0, t[1] = 0, t[2] = 1;   // x axis up: the light points down
  t[8] = 1, t[9] = 0, t[10] = 0;  // z along old x, keeping a frame
  // In order: key, parent, intensity, colour, type, inner and outer cone angle in degrees, shadows
  // and transform. The colour has red in bits 16-23, so 0x102030 gives red 0x10, the reverse of
  // the byte order used for materials.
  scene().addLight("spot", "Model", 2.0f, int(0xff102030u), 2, 30.0f, 45.0f, true, t.data());
  OdDbLightPtr light = scene().findObject("spot", OdDb::kForRead);
  ASSERT_FALSE(light.isNull());
  EXPECT_EQ(light->lightType(), OdDbLight::kSpotLight);
  EXPECT_EQ(light->lightColor().red(), 0x10);
  EXPECT_EQ(light->lightColor().green(), 0x20);
  EXPECT_EQ(light->lightColor().blue(), 0x30);
  EXPECT_DOUBLE_EQ(light->intensity(), 2.0);
  EXPECT_TRUE(light->castShadows());
  EXPECT_TRUE(light->position().isEqualTo(OdGePoint3d(1, 2, 3)));
  // The light shines against its x axis: the axis is (0, 0, 1), so the direction is (0, 0, -1).
  EXPECT_TRUE(light->lightDirection().isEqualTo(OdGeVector3d(0, 0, -1)));
  // The angles arrive in degrees and are stored in radians: 30 * pi / 180 = 0.5236 and 45 * pi /
  // 180 = 0.7854.
  EXPECT_NEAR(light->hotspotAngle(), 0.5236, 1e-4);
  EXPECT_NEAR(light->falloffAngle(), 0.7854, 1e-4);
  const OdDbObjectId first = light->objectId();
  light.release();

  // The same values: the light is not opened for write again.
  m_pDb->startTransaction();
  scene().addLight("spot", "Model", 2.0f, int(0xff102030u), 2, 30.0f, 45.0f, true, t.data());
  EXPECT_FALSE(OdDbLightPtr(first.safeOpenObject())->isModified());
  m_pDb->endTransaction();
  // A new intensity changes only that.
  scene().addLight("spot", "Model", 3.0f, int(0xff102030u), 2, 30.0f, 45.0f, true, t.data());
  light = first.safeOpenObject();
  EXPECT_DOUBLE_EQ(light->intensity(), 3.0);
  EXPECT_EQ(light->lightType(), OdDbLight::kSpotLight);
  light.release();

  // Another owner: the old light goes, a new one is made there.
  scene().addComponentDef("lamp");
  scene().addLight("spot", "lamp", 3.0f, 0, 3, 30.0f, 45.0f, false, t.data());
  EXPECT_TRUE(first.isErased());
  light = scene().findObject("spot", OdDb::kForRead);
  ASSERT_FALSE(light.isNull());
  EXPECT_EQ(light->ownerId(), id("lamp"));
  EXPECT_EQ(light->lightType(), OdDbLight::kDistantLight);
  light.release();

  // An unknown type leaves a new light at the platform's default.
  scene().addLight("odd", "Model", 1.0f, 0, 7, 30.0f, 45.0f, false, t.data());
  // The expected type is read from a freshly created light, so the test holds whatever default the
  // platform has.
  EXPECT_EQ(OdDbLightPtr(scene().findObject("odd", OdDb::kForRead))->lightType(),
            OdDbLight::createObject()->lightType());
  // An id naming something else, an unknown parent, values not finite: nothing.
  scene().addComponentDef("block");
  scene().addLight("block", "Model", 1.0f, 0, 0, 30.0f, 45.0f, false, t.data());
  scene().addLight("lost", "nowhere", 1.0f, 0, 0, 30.0f, 45.0f, false, t.data());
  scene().addLight("nan", "Model", std::nanf(""), 0, 0, 30.0f, 45.0f, false, t.data());
  // Index 13 is the y of the origin. The matrix is spoiled last because the calls above share it
  // and would otherwise be refused for the wrong reason.
  t[13] = std::numeric_limits<float>::infinity();
  scene().addLight("inf", "Model", 1.0f, 0, 0, 30.0f, 45.0f, false, t.data());
  EXPECT_TRUE(OdDbLight::cast(scene().findObject("block", OdDb::kForRead)).isNull());
  for (const char* key : {"lost", "nan", "inf"})
    EXPECT_TRUE(id(key).isNull()) << key;
}

TEST_F(Scene, TheCameraKeepsTheViewsAspectRatioAndRestsInsideTransactions)
{
  // Three triples: position, target and up direction.
  const float p[9] = {0, -10, 5, 0, 0, 0, 0, 0, 1};
  // No graphics view: nothing.
  scene().setCamera(p, false, 60.0f);
  EXPECT_TRUE(m_views.view.cameras.empty());
  giveViewAField(160, 90);
  scene().setCamera(p, false, 60.0f);
  ASSERT_EQ(m_views.view.cameras.size(), 1u);
  const kvnRemoteView::Camera& c = m_views.view.cameras[0];
  EXPECT_TRUE(c.position.isEqualTo(OdGePoint3d(0, -10, 5)));
  EXPECT_TRUE(c.up.isEqualTo(OdGeVector3d(0, 0, 1)));
  EXPECT_DOUBLE_EQ(c.width, 60.0);
  // The width comes from the call and the height from the proportions of the current field: 60 *
  // 90 / 160 = 33.75.
  EXPECT_NEAR(c.height, 60.0 * 90.0 / 160.0, 1e-9);
  EXPECT_DOUBLE_EQ(c.lens, 60.0);
  EXPECT_TRUE(c.perspective);
  scene().beginTransaction();
  scene().setCamera(p, true, 30.0f);
  scene().endTransaction(false);
  // The camera sent inside the transaction is dropped and not saved up: the count is still 1 after
  // the transaction has ended.
  EXPECT_EQ(m_views.view.cameras.size(), 1u);
  m_views.hasActive = false;
  scene().setCamera(p, true, 30.0f);
  EXPECT_EQ(m_views.view.cameras.size(), 1u);
}

} // namespace

namespace
{
// A block that contains itself would make every walk and every drawing of it
// endless: such placements are refused.
TEST_F(RemoteTest, NoPlacementMakesAComponentContainItself)
{
  scene().addComponentDef("a");
  scene().addComponentDef("b");
  scene().addInstance("aInA", "a", "a", identity(), "");
  EXPECT_TRUE(id("aInA").isNull());
  // Allowed, and the basis for what follows: from here on "a" contains "b", so putting "a" into
  // "b" would close the circle a, b, a.
  scene().addInstance("bInA", "a", "b", identity(), "");
  ASSERT_FALSE(id("bInA").isNull());
  scene().addInstance("aInB", "b", "a", identity(), "");
  EXPECT_TRUE(id("aInB").isNull());
  scene().spawnInstances("aRowInB", "b", "a", 1, identity(), "");
  EXPECT_TRUE(id("aRowInB").isNull());
  // Moved in by "ent_conn": the same rule.
  scene().addInstance("aInModel", "Model", "a", identity(), "");
  scene().assureEntityConnected("aInModel", "b");
  EXPECT_EQ(OdDbEntityPtr(id("aInModel").safeOpenObject())->ownerId(), m_pDb->getModelSpaceId());
  // The first argument is the block to be placed and the second its future owner. "a" into "b"
  // would nest, since "a" already holds "b"; "b" into "a" would not.
  EXPECT_TRUE(kvnRemoteScene::wouldNest(id("a"), id("b")));
  EXPECT_FALSE(kvnRemoteScene::wouldNest(id("b"), id("a")));
}

// Group ids the host chains into each other go with one removal, however many.
TEST_F(RemoteTest, ARemovalFollowsAChainOfGroupKeysWithoutRecursion)
{
  // Round i writes the keys with i and i + 1 suffixes, so neighbouring rounds share one and 2000
  // rounds leave 2001 keys. A removal that called itself for each link would go about 2000 calls
  // deep.
  QString key = "G";
  for (int i = 0; i < 2000; ++i)
  {
    scene().addGroup(key, "Model", identity(), "");
    key += kvnRemoteScene::kGroupSuffix;
  }
  EXPECT_EQ(scene().idMap().size(), 2001);
  scene().removeEntity("G");
  EXPECT_TRUE(scene().idMap().isEmpty());
}
} // namespace
