// The entity mesh cache with the polygon mesh class of the core module
// loaded: its bookkeeping, meshes from a texture manager, shared copies,
// picking and its filed layout with the damaged streams it must refuse.
#include "CEntityMeshManager.h"

#include "kvnIPickable.h"
#include "kvnCoreModuleTest.h"
#include "kvnUnitSquareMesh.h"
#include "ThruSectionsAlgo.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"
#include "OdDbDictionary.h"
#include "entities/OdDbMaterial.h"

#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGeLine3d.h"
#include "OdGiRecorder.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdStaticRxObject.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace {

class MeshCacheTest : public kvnCoreModuleTest
{
protected:
  MeshCacheTest() : kvnCoreModuleTest(OD_T("MESHCACHE_TESTS")) {}

  // A unit square of two triangles at height z.
  static kvnDbPolyMeshPtr square(double z = 0.0) { return kvnUnitSquareMesh(z); }

  // Files the cache into memory and rewinds, so the next read starts at the version number instead
  // of at the end of the data.
  static OdSmartPtr<OdDbTaggedFiler> written(const CEntityMeshManager& cache)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
    cache.dwgOutFields(filer.get());
    filer->seek(0, OdDb::kSeekFromStart);
    return filer;
  }
};

TEST_F(MeshCacheTest, EntriesLinksAndLookupsAnswerOutsideTheEntriesAsEmpty)
{
  CEntityMeshManager cache;
  EXPECT_EQ(cache.getStartGsMarker(), 1);
  // A null mesh is refused with -1 and takes up no index, which is why the next mesh still becomes
  // entry 0.
  EXPECT_EQ(cache.addMesh(kvnDbPolyMeshPtr(), 1, 2, 0, true, 0), -1);
  // The numbers after the mesh are its first and last marker and its slot; after the drawing flag
  // comes the tag. Entry 0 thus answers markers 1 to 2, on slot 7 with tag 4.
  EXPECT_EQ(cache.addMesh(square(), 1, 2, 7, true, 4), 0);
  EXPECT_EQ(cache.addMesh(square(), 3, 4, 8, false, 4), 1);
  EXPECT_EQ(cache.addMesh(square(), 5, 6, 7, true, 5), 2);
  EXPECT_EQ(cache.getStartGsMarker(), 1) << "addMesh leaves the cache's marker alone";

  kvnDbPolyMeshPtr mesh;
  int slot = -1;
  // Marker 4 falls in the range 3 to 4 of entry 1, hence slot 8. Marker 7 lies past the last
  // range, 5 to 6, although 7 is also a slot number in use.
  EXPECT_TRUE(cache.findMeshByMarker(4, mesh, slot));
  EXPECT_EQ(slot, 8);
  EXPECT_FALSE(cache.findMeshByMarker(7, mesh, slot));
  EXPECT_EQ(cache.findMeshByTag(5), 2);
  // Entries 0 and 2 both sit on slot 7; the lower index is the one returned.
  EXPECT_EQ(cache.findMeshByMaterialID(7), 0);
  // Found indices are appended, so 99 stays in front. Tag 42 matches no entry, yet the answer is
  // true because the vector was not empty.
  std::vector<int> found{99};
  EXPECT_TRUE(cache.findMeshesByTag(42, found)) << "a vector that already holds indices";
  EXPECT_TRUE(cache.findMeshesByTag(4, found));
  EXPECT_EQ(found, (std::vector<int>{99, 0, 1}));

  // One index below the range, one just past the last of the three entries, and one far beyond it.
  for (int outside : {-1, 3, 100})
  {
    EXPECT_FALSE(cache.getMeshAt(outside, mesh));
    EXPECT_FALSE(cache.getAllowDrawing(outside));
    EXPECT_EQ(cache.getNextGroupMeshIndex(outside), -1);
    EXPECT_EQ(cache.getLastGroupMeshIndex(outside), -1);
    cache.setAllowDrawing(outside, true);
    cache.connectToGroupMeshIndex(outside, 0);
    cache.DeleteMeshAtIndex(outside);
  }
  // Neither the deletions nor the other calls with outside indices may touch the three real
  // entries.
  EXPECT_EQ(cache.getMeshCount(), 3);

  EXPECT_EQ(cache.getLastGroupMeshIndex(1), 1) << "an entry whose link is -1";
  // The links now run from 2 to 1 to 0, and entry 0 still has -1, so the walk from 2 stops at 0.
  cache.connectToGroupMeshIndex(2, 1);
  cache.connectToGroupMeshIndex(1, 0);
  EXPECT_EQ(cache.getLastGroupMeshIndex(2), 0);
  // A circle of links (as deletions and dropped entries can leave them) still ends.
  cache.connectToGroupMeshIndex(0, 2);
  // With 0 linked back to 2 there is no true last entry. The test accepts whichever index the walk
  // stops at, as long as it returns and the index is valid.
  const int last = cache.getLastGroupMeshIndex(2);
  EXPECT_TRUE(last >= 0 && last <= 2);
  // An entry linked to itself is the shortest circle and counts as its own last.
  cache.connectToGroupMeshIndex(0, 0);
  EXPECT_EQ(cache.getLastGroupMeshIndex(0), 0);
  cache.clear();
  EXPECT_EQ(cache.getMeshCount(), 0);
  EXPECT_EQ(cache.getStartGsMarker(), 1);
}

// Groups are turned into meshes in group order. Each mesh links back to the one added before it,
// and the marker ranges follow one another without gaps.
TEST_F(MeshCacheTest, TextureManagerGroupsBecomeLinkedMeshesWithConsecutiveMarkers)
{
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2, 2, 2).Shape();
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next())
    faces.push_back(TopoDS::Face(it.Current()));
  auto manager = std::make_shared<kvnOCTextureManager>();
  manager->newTexturedFaces(4);
  std::shared_ptr<kvnTexturedFaces> group;
  manager->getTexturedFaces(0, group);
  group->addFace(faces[0]);
  group->addFace(faces[1]);
  // Only this group gets a slot number. It is read back from entry 0 at the end of the test.
  group->setMaterialID(3);
  manager->getTexturedFaces(2, group);  // group 1 stays empty and is skipped
  group->addFace(faces[2]);
  manager->getTexturedFaces(3, group);
  group->addFace(faces[3]);
  group->addFace(faces[4]);
  group->addFace(faces[5]);

  CEntityMeshManager cache;
  // The returned head is the mesh added last: three filled groups give entries 0, 1 and 2, linked
  // from 2 to 1 to 0 to -1.
  const int head = cache.addTextureManager(manager, 0.1, 0.5, true, false, false, 0, 0, 9, 30.0);
  ASSERT_EQ(cache.getMeshCount(), 3);
  EXPECT_EQ(head, 2);
  EXPECT_EQ(cache.getNextGroupMeshIndex(2), 1);
  EXPECT_EQ(cache.getNextGroupMeshIndex(1), 0);
  EXPECT_EQ(cache.getNextGroupMeshIndex(0), -1);
  // A mesh takes one marker for each of its faces, beginning at the cache's start marker. If the
  // first mesh had 4 faces, it would own 1 to 4 and the second would begin at 5.
  OdInt64 expectedStart = 1;
  for (int i = 0; i < 3; ++i)
  {
    kvnDbPolyMeshPtr mesh;
    ASSERT_TRUE(cache.getMeshAt(i, mesh));
    const OdInt64 n = OdInt64(mesh->getFaces().size());
    ASSERT_GT(n, 0);
    kvnDbPolyMeshPtr found;
    int slot = -1;
    // Both ends of the range are looked up, so a range that is off by one at either side is
    // caught.
    ASSERT_TRUE(cache.findMeshByMarker(expectedStart, found, slot));
    EXPECT_EQ(found.get(), mesh.get());
    ASSERT_TRUE(cache.findMeshByMarker(expectedStart + n - 1, found, slot));
    EXPECT_EQ(found.get(), mesh.get());
    expectedStart += n;
  }
  // After the call the cache's start marker is the first free one, ready for another texture
  // manager.
  EXPECT_EQ(cache.getStartGsMarker(), expectedStart);
  int slot = -1;
  ASSERT_TRUE(cache.getMeshReafIdAt(0, slot));
  EXPECT_EQ(slot, 3);
}

// A copied cache shares its meshes with the original, so a transform has to give the copy its own
// mesh before moving anything.
TEST_F(MeshCacheTest, ACopyTransformedLeavesTheOriginalWhereItWas)
{
  CEntityMeshManager original;
  original.addMesh(square(), 1, 2, 0, true, 0);
  original.addMesh(square(5.0), 3, 4, 0, false, 0);
  CEntityMeshManager copy(original);
  // The drawn square goes from z 0 to 10 and the hidden one stays at 5. The original therefore
  // still spans 0 to 5, while the copy spans 5 to 10.
  copy.subTransformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 10)));
  OdGeExtents3d before, after;
  ASSERT_TRUE(original.getGeomExtents(before));
  ASSERT_TRUE(copy.getGeomExtents(after));
  EXPECT_NEAR(before.maxPoint().z, 5.0, 1e-9) << "the original did not move";
  EXPECT_NEAR(after.minPoint().z, 5.0, 1e-9) << "the hidden mesh kept its place";
  EXPECT_NEAR(after.maxPoint().z, 10.0, 1e-9) << "only the drawn mesh moved";
}

// A mesh that answers picks from a fixed hit.
class PickableMesh : public kvnDbPolyMesh
{
public:
  OdGePoint3d hit;
  OdGeVector3d normal;
  int marker = 0;
  // Every ray hits, whatever its direction. The normal is written only when the caller passes a
  // place for it.
  OdResult rayIntersect(const OdGeLinearEnt3d&, const OdGeMatrix3d&, int& index, OdGePoint3d& point,
                        OdGeVector3d* n) const override
  {
    index = marker;
    point = hit;
    if (n)
      *n = normal;
    return eOk;
  }
  // Leaves the map as it came, so the cache's answer in the test below depends only on what the
  // caller put in it.
  OdResult dcIntersect(const OdGsDCRect&, const OdGeMatrix3d&, const OdGeMatrix3d&, const OdGeLinearEnt3d&,
                       QMap<qint64, OdGePoint3d>&) const override
  {
    return CEntityMeshManager::kNoHit;
  }
};

// The cache asks its meshes in turn and compares the hits by distance along the ray. Equal
// distances are settled by the normal that points most directly against the ray.
TEST_F(MeshCacheTest, RayPickKeepsTheNearestAndOnATieTheMeshFacingTheRay)
{
  const auto make = [](double z, OdGeVector3d normal, int marker) {
    // The attach flag hands the new object's first reference to the smart pointer instead of
    // adding another, so the mesh is freed with its last pointer.
    OdSmartPtr<PickableMesh> mesh(new PickableMesh, kOdRxObjAttach);
    mesh->hit = OdGePoint3d(0, 0, z);
    mesh->normal = normal;
    mesh->marker = marker;
    return kvnDbPolyMeshPtr(mesh.get());
  };
  CEntityMeshManager cache;
  // Both meshes at z 1 are 9 away from the ray's start at z 10, and the third, at z -3, is 13
  // away. Against the ray's direction the first normal gives about 0.71 and the second gives 1, so
  // marker 2 wins although it was added later.
  cache.addMesh(make(1.0, OdGeVector3d(1, 0, 1).normal(), 1), 1, 1, 0, true, 0);
  cache.addMesh(make(1.0, OdGeVector3d(0, 0, 1), 2), 2, 2, 0, true, 0);
  cache.addMesh(make(-3.0, OdGeVector3d(0, 0, 1), 3), 3, 3, 0, true, 0);
  const OdGeLine3d ray(OdGePoint3d(0, 0, 10), OdGeVector3d(0, 0, -1));
  int marker = 0;
  OdGePoint3d point;
  OdGeVector3d normal;
  ASSERT_EQ(cache.rayIntersect(ray, OdGeMatrix3d::kIdentity, marker, point, &normal), eOk);
  EXPECT_EQ(marker, 2);
  EXPECT_EQ(point, OdGePoint3d(0, 0, 1));

  CEntityMeshManager empty;
  EXPECT_EQ(empty.rayIntersect(ray, OdGeMatrix3d::kIdentity, marker, point, nullptr), CEntityMeshManager::kNoHit);
  QMap<qint64, OdGePoint3d> hits;
  EXPECT_EQ(cache.dcIntersect(OdGsDCRect(), OdGeMatrix3d::kIdentity, OdGeMatrix3d::kIdentity, ray, hits),
            CEntityMeshManager::kNoHit);
  hits.insert(7, OdGePoint3d());
  EXPECT_EQ(cache.dcIntersect(OdGsDCRect(), OdGeMatrix3d::kIdentity, OdGeMatrix3d::kIdentity, ray, hits), eOk)
    << "hits the caller put there count";
}

// Writes a cache that needs every correction the reader makes, then reads an older layout, an
// empty cache and a very large one.
TEST_F(MeshCacheTest, FilingRoundTripsAndReadsOlderMarkersAndDropsFacelessMeshes)
{
  CEntityMeshManager cache;
  // The reader moves all ranges up by one when the markers start at 0: this entry's 0 to 1 becomes
  // 1 to 2, and 3 to 4 further down becomes 4 to 5.
  cache.addMesh(square(), 0, 1, 4, true, 6);  // markers from 0: read back from 1
  cache.addMesh(kvnDbPolyMesh::createObject(), 2, 2, 5, true, 7);  // no faces: dropped
  cache.addMesh(square(2.0), 3, 4, 6, false, 8);
  // Links are filed as plain indices. Once the faceless entry 1 is gone, this entry is read back
  // as entry 1 and its link to 0 still fits.
  cache.connectToGroupMeshIndex(2, 0);
  OdSmartPtr<OdDbTaggedFiler> filer = written(cache);

  CEntityMeshManager read;
  // A value the stream cannot supply, so the 1 expected below can only come from the reset.
  read.setStartGsMarker(40);
  ASSERT_TRUE(read.dwgInFields(filer.get()));
  ASSERT_EQ(read.getMeshCount(), 2);
  EXPECT_EQ(read.getStartGsMarker(), 1) << "reading clears the cache first; its own marker is not filed";
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  ASSERT_TRUE(read.findMeshByMarker(1, mesh, slot));
  EXPECT_EQ(slot, 4);
  ASSERT_TRUE(read.findMeshByMarker(5, mesh, slot)) << "later entries shift too";
  EXPECT_EQ(slot, 6);
  EXPECT_EQ(read.getNextGroupMeshIndex(1), 0) << "links stay as filed";
  EXPECT_FALSE(read.getAllowDrawing(1));
  EXPECT_EQ(read.findMeshByTag(8), 1);

  // Version 1 has no tags.
  OdSmartPtr<OdDbTaggedFiler> old = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  // Layout version first, then a 16-bit count of one entry. The entry's fields follow in the order
  // the reader takes them, so these writes must not be rearranged.
  old->wrInt32(1);
  old->wrInt16(1);
  old->wrBool(true);
  square()->dwgOutFields(old.get());
  old->wrInt64(1);
  old->wrInt64(2);
  old->wrInt32(3);
  old->wrBool(true);
  old->wrInt32(-1);
  old->seek(0, OdDb::kSeekFromStart);
  // The same cache is read into again, so its two earlier entries must go. The one entry that
  // arrives without a tag gets tag 0.
  ASSERT_TRUE(read.dwgInFields(old.get()));
  ASSERT_EQ(read.getMeshCount(), 1);
  EXPECT_EQ(read.findMeshByTag(0), 0);

  CEntityMeshManager none;
  OdSmartPtr<OdDbTaggedFiler> empty = written(none);
  // Even an empty cache files its version, 2, followed by a 16-bit count of zero.
  EXPECT_EQ(empty->rdInt32(), 2);
  EXPECT_EQ(empty->rdInt16(), 0);

  // More entries than a 16-bit count holds.
  CEntityMeshManager large;
  const kvnDbPolyMeshPtr shared = square();
  // One more than 32767, the largest value a signed 16-bit integer holds.
  const int n = 32768;
  // All entries hold the same mesh, which keeps the setup small. The ranges do not overlap: 1 to 2
  // for the first, 3 to 4 for the second and so on.
  for (int i = 0; i < n; ++i)
    large.addMesh(shared, 2 * i + 1, 2 * i + 2, 0, true, i);
  ASSERT_TRUE(read.dwgInFields(written(large).get()));
  EXPECT_EQ(read.getMeshCount(), n);
  // The last tag and its index, both 32767, show that the entries kept their order to the end.
  EXPECT_EQ(read.findMeshByTag(n - 1), n - 1);
}

// A refused stream ends in an OdError, and the cache is left with neither its old entries nor a
// part of the new ones.
TEST_F(MeshCacheTest, DamagedStreamsAreRefusedAndLeaveTheCacheEmpty)
{
  CEntityMeshManager source;
  source.addMesh(square(), 1, 2, 0, true, 0);
  source.addMesh(square(), 3, 4, 0, true, 0);
  OdSmartPtr<OdDbTaggedFiler> good = written(source);
  // A copy of the whole valid stream, from which the truncated case takes its first half.
  const std::vector<OdUInt8> bytes(good->data(), good->data() + good->length());

  // Builds a stream from single writes and rewinds it, so the reader meets the damage where the
  // case put it.
  const auto stream = [](std::function<void(OdDbTaggedFiler&)> fill) {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
    fill(*f);
    f->seek(0, OdDb::kSeekFromStart);
    return f;
  };
  // The count cases promise entries the data cannot hold: 30000 of them, for instance, with a
  // single bool behind the count. The truncated filer is created empty and filled inside the loop.
  const struct { const char* name; OdSmartPtr<OdDbTaggedFiler> filer; } cases[] = {
    {"negative count", stream([](OdDbTaggedFiler& f) { f.wrInt32(2); f.wrInt16(-3); })},
    {"count beyond the data", stream([](OdDbTaggedFiler& f) { f.wrInt32(2); f.wrInt16(30000); f.wrBool(false); })},
    {"truncated", OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr)},
    {"empty", OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr)},
    {"newer layout", stream([](OdDbTaggedFiler& f) { f.wrInt32(4); f.wrInt32(0); })},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    CEntityMeshManager cache;
    // The cache starts with one mesh, so a count of 0 afterwards proves that the old content was
    // cleared too.
    cache.addMesh(square(), 1, 2, 0, true, 0);
    // The name is wrapped in a string because comparing two character pointers would compare
    // addresses, not text.
    if (std::string(c.name) == "truncated")
    {
      // The half that remains still announces two entries, so the data runs out while they are
      // being read.
      c.filer->setData(bytes.data(), bytes.size() / 2);
      EXPECT_THROW(cache.dwgInFields(c.filer.get()), OdError);
    }
    else
      EXPECT_THROW(cache.dwgInFields(c.filer.get()), OdError);
    EXPECT_EQ(cache.getMeshCount(), 0);
  }
}

TEST_F(MeshCacheTest, TranslucentDrawingRestoresEveryTransparency)
{
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  CEntityMeshManager cache(pDb.get());
  kvnDbPolyMeshPtr drawn = square();
  // The mesh's own alpha of 40 differs from the 200 set on the traits below, so restoring one from
  // the other would show.
  const OdCmTransparency own(OdUInt8(40));
  drawn->setTransparency(own, true);
  cache.addMesh(drawn, 1, 2, 0, true, 0);
  cache.addMesh(square(3.0), 3, 4, 0, false, 0);  // hidden: not drawn
  // Drawing has to leave both the traits and the mesh as it found them, with and without the
  // translucent flag.
  for (bool translucent : {false, true})
  {
    SCOPED_TRACE(translucent);
    OdGiRecorder recorder;
    OdGiSubEntityTraits& traits = recorder.worldDraw().subEntityTraits();
    const OdCmTransparency before(OdUInt8(200));
    traits.setTransparency(before);
    EXPECT_TRUE(cache.subDraw(&recorder.worldDraw(), translucent));
    EXPECT_EQ(traits.transparency().alpha(), before.alpha());
    EXPECT_EQ(drawn->transparency().alpha(), own.alpha());
    EXPECT_TRUE(recorder.currentExtents().isValidExtents()) << "the drawn mesh was recorded";
    // The drawn square lies at z 0 and the hidden one at z 3, so a limit of 1 tells them apart.
    EXPECT_LT(recorder.currentExtents().maxPoint().z, 1.0) << "the hidden one was not";
  }
}

// Two box faces per group, each group on its own slot; the slots' materials
// live in the drawing.
class MeshCacheMaterialsTest : public MeshCacheTest
{
protected:
  void SetUp() override
  {
    MeshCacheTest::SetUp();
    m_db = odDbCreateDatabase(&m_services, OdDb::kMetric);
    m_materials = std::make_shared<kvnOCMaterialManager>();
    for (int slot = 0; slot < 2; ++slot)
    {
      OdDbMaterialPtr material = OdDbMaterial::createObject();
      const OdString name = OdString::fromQString(QStringLiteral("Slot%1").arg(slot));
      material->setName(name);
      // The dictionary must be open for writing to take the material. The object id that setAt
      // returns is what the slot stores, not the name.
      OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
      m_materials->setMaterialName(slot, dictionary->setAt(name, material));
    }
  }
  void TearDown() override
  {
    // The material manager and the drawing are let go before the base class tears down what its
    // own SetUp prepared.
    m_materials.reset();
    m_db.release();
    MeshCacheTest::TearDown();
  }

  // Four of the box's six faces are used: k / 2 puts faces 0 and 1 into group 0 and faces 2 and 3
  // into group 1. Group index and slot number are the same.
  std::shared_ptr<kvnOCTextureManager> boxGroups() const
  {
    TopoDS_Shape box = BRepPrimAPI_MakeBox(2, 2, 2).Shape();
    auto manager = std::make_shared<kvnOCTextureManager>();
    manager->Init(m_materials);
    manager->newTexturedFaces(2);
    int k = 0;
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More() && k < 4; it.Next(), ++k)
    {
      std::shared_ptr<kvnTexturedFaces> group;
      manager->getTexturedFaces(k / 2, group);
      group->addFace(TopoDS::Face(it.Current()));
      group->setMaterialID(k / 2);
    }
    return manager;
  }
  static void expectScale(const OdGeMatrix2d& m, double xx, double yy)
  {
    EXPECT_NEAR(m.entry[0][0], xx, 1e-12);
    EXPECT_NEAR(m.entry[1][1], yy, 1e-12);
  }

  // Declared before the drawing that was created with it, so it is destroyed after the drawing.
  OdStaticRxObject<ExHostAppServices> m_services;
  OdDbDatabasePtr m_db;
  std::shared_ptr<kvnOCMaterialManager> m_materials;
};

TEST_F(MeshCacheMaterialsTest, NewMeshesTakeTheirSlotsMaterialAndTexturePlacement)
{
  m_materials->setData(0, 0.0, 2.0, 4.0, 0.0, 0.0, false, false);  // scale only
  m_materials->setData(1, 0.0, 1.0, 1.0, 0.0, 0.0, true, false);   // mirrored: not the identity
  CEntityMeshManager cache(m_db.get());
  ASSERT_EQ(cache.addTextureManager(boxGroups(), 0.1, 0.5, true, false, false, 0, 0, 0, 30.0), 1);
  kvnMaterialData slot0, slot1;
  m_materials->getMaterialData(0, slot0);
  m_materials->getMaterialData(1, slot1);
  kvnDbPolyMeshPtr first, second;
  ASSERT_TRUE(cache.getMeshAt(0, first));
  ASSERT_TRUE(cache.getMeshAt(1, second));
  EXPECT_EQ(first->getCurrentMaterial(), slot0.materialId);
  EXPECT_EQ(second->getCurrentMaterial(), slot1.materialId);
  // The placement matrix holds the inverse of the slot's scale: 2 and 4 become 0.5 and 0.25.
  // Mirroring turns the first entry of the other slot into -1.
  expectScale(first->getScale(), 0.5, 0.25);
  expectScale(second->getScale(), -1.0, 1.0);

  // The later refresh gives the same placement; a slot back at the identity is reset.
  const OdGeMatrix2d built = first->getScale();
  cache.updatePolyMesh(0, m_materials);
  // Fetched again after each refresh, since the entry may by then hold another mesh than the
  // pointer taken earlier.
  ASSERT_TRUE(cache.getMeshAt(0, first));
  expectScale(first->getScale(), built.entry[0][0], built.entry[1][1]);
  // A slot without scale or mirroring must overwrite the earlier 0.5 and 0.25. Skipping the
  // identity would leave the old placement on the mesh.
  m_materials->setData(0, 0.0, 1.0, 1.0, 0.0, 0.0, false, false);
  cache.updatePolyMesh(0, m_materials);
  ASSERT_TRUE(cache.getMeshAt(0, first));
  expectScale(first->getScale(), 1.0, 1.0);
  ASSERT_TRUE(cache.getMeshAt(1, second));
  SCOPED_TRACE("another slot's mesh is left alone");
  expectScale(second->getScale(), -1.0, 1.0);
}

TEST_F(MeshCacheMaterialsTest, RefreshingMaterialsReachesEveryEntryAndSparesSharedMeshes)
{
  CEntityMeshManager cache(m_db.get());
  cache.addTextureManager(boxGroups(), 0.1, 0.5, true, false, false, 0, 0, 0, 30.0);
  // From here both caches hold the same meshes, so each refresh of the first has to work on meshes
  // of its own.
  CEntityMeshManager copy(cache);
  kvnDbPolyMeshPtr before;
  ASSERT_TRUE(copy.getMeshAt(1, before));

  // The slots trade materials; only the materials follow, the placement stays.
  kvnMaterialData slot0, slot1;
  // Both ids are read before either slot is changed; otherwise the second assignment would put
  // back the id just written.
  m_materials->getMaterialData(0, slot0);
  m_materials->getMaterialData(1, slot1);
  m_materials->setMaterialName(0, slot1.materialId);
  m_materials->setMaterialName(1, slot0.materialId);
  // The new scale of 5 must not show after the refresh of materials alone, which leaves 1.0. The
  // full refresh then brings it in as 1 / 5 = 0.2.
  m_materials->setData(1, 0.0, 5.0, 5.0, 0.0, 0.0, false, false);
  cache.updatePolyMeshMaterials(m_materials);
  kvnDbPolyMeshPtr mesh;
  ASSERT_TRUE(cache.getMeshAt(1, mesh));
  EXPECT_EQ(mesh->getCurrentMaterial(), slot0.materialId);
  expectScale(mesh->getScale(), 1.0, 1.0);
  cache.updateAllPolyMesh(m_materials);
  ASSERT_TRUE(cache.getMeshAt(1, mesh));
  expectScale(mesh->getScale(), 0.2, 0.2);
  ASSERT_TRUE(cache.getMeshAt(0, mesh));
  EXPECT_EQ(mesh->getCurrentMaterial(), slot1.materialId);

  // The copy's meshes were not changed under it.
  kvnDbPolyMeshPtr after;
  ASSERT_TRUE(copy.getMeshAt(1, after));
  // Comparing addresses shows that the first cache replaced its own entry and that the copy still
  // holds the shared mesh.
  EXPECT_EQ(after.get(), before.get());
  // slot1 was read before the trade, so this is the material the mesh was built with.
  EXPECT_EQ(after->getCurrentMaterial(), slot1.materialId);
  expectScale(after->getScale(), 1.0, 1.0);

  // Without a material manager, or outside the entries, nothing happens.
  cache.updateAllPolyMesh(nullptr);
  cache.updatePolyMesh_AtIndex(7, m_materials);
  ASSERT_TRUE(cache.getMeshAt(1, mesh));
  expectScale(mesh->getScale(), 0.2, 0.2);
}

// A mesh shared with a copy is copied before the copy changes it (a move):
// the copy's faces keep naming their slots' materials, as the original's do.
TEST_F(MeshCacheMaterialsTest, AMeshCopiedForAChangeKeepsItsFacesMaterials)
{
  CEntityMeshManager cache(m_db.get());
  cache.addTextureManager(boxGroups(), 0.1, 0.5, true, false, false, 0, 0, 0, 30.0);
  CEntityMeshManager copy(cache);
  // The move is what forces the copy to part from the shared meshes, face by face materials
  // included.
  copy.subTransformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 10)));
  for (int slot = 0; slot < 2; ++slot)
  {
    SCOPED_TRACE(slot);
    kvnMaterialData data;
    m_materials->getMaterialData(slot, data);
    kvnDbPolyMeshPtr original, moved;
    ASSERT_TRUE(cache.getMeshAt(slot, original));
    ASSERT_TRUE(copy.getMeshAt(slot, moved));
    ASSERT_NE(original.get(), moved.get()) << "the copy's own mesh";
    // Without this check the loop over the faces would pass on a mesh that has none.
    ASSERT_FALSE(moved->getFaces().isEmpty());
    for (const auto& face : moved->getFaces())
      ASSERT_EQ(OdDbObjectId(face.materialId()), data.materialId) << "a face lost its material";
    for (const auto& face : original->getFaces())
      ASSERT_EQ(OdDbObjectId(face.materialId()), data.materialId);
  }
}

// However many pieces the loft has, they end up in a single unlinked entry that carries the given
// slot and tag.
TEST_F(MeshCacheMaterialsTest, ALoftBecomesOneMeshOnItsSlotAndLeavesTheMarkerAlone)
{
  TPolyline line;
  // Two segments of length 4 with a right angle between them, so the piecewise cases have a corner
  // to join.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0)})
    line.appendPoint(p);
  line.setClosed(false);
  struct Case
  {
    const char* name;
    bool piecewise;
    int capType;
  } cases[] = {{"one loft", false, 0}, {"pieces with open ends", true, 0}, {"pieces with caps", true, 1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ThruSectionsAlgo loft(line);
    loft.setWidth(0.3);
    loft.setHeight(0.5);
    loft.setPiecewise(c.piecewise);
    loft.setCornerJoints(true, 10.0);
    loft.setSolid(false);
    loft.setCapType(c.capType);
    loft.setCapLength(0.2);
    ASSERT_TRUE(loft.build());
    CEntityMeshManager cache(m_db.get());
    // Any value other than the default would do. Unlike addTextureManager, this call must not
    // advance it.
    cache.setStartGsMarker(5);
    ASSERT_TRUE(cache.addThruSectionsMesh(loft, m_materials, 1, 0.05, 0.5, false, false, 0, 0, 3, 30.0));
    ASSERT_EQ(cache.getMeshCount(), 1);
    EXPECT_EQ(cache.getStartGsMarker(), 5);
    EXPECT_EQ(cache.getNextGroupMeshIndex(0), -1);
    EXPECT_EQ(cache.findMeshByTag(3), 0);
    kvnDbPolyMeshPtr mesh;
    bool drawn = false;
    ASSERT_TRUE(cache.getMeshAt(0, mesh, &drawn));
    EXPECT_TRUE(drawn);
    EXPECT_GT(mesh->getFaces().size(), 0u);
    kvnMaterialData slot;
    m_materials->getMaterialData(1, slot);
    EXPECT_EQ(mesh->getCurrentMaterial(), slot.materialId);
  }
  // A single piece on an open path without caps gets its two end faces as well.
  TPolyline straight;
  straight.appendPoint(OdGePoint3d(0, 0, 0));
  straight.appendPoint(OdGePoint3d(4, 0, 0));
  ThruSectionsAlgo piece(straight);
  piece.setPiecewise(true);
  piece.setSolid(false);
  ASSERT_TRUE(piece.build());
  ASSERT_EQ(piece.resultCount(), 1);
  CEntityMeshManager withEnds(m_db.get());
  ASSERT_TRUE(withEnds.addThruSectionsMesh(piece, m_materials, 0, 0.05, 0.5, false, false, 0, 0, 0, 30.0));
  ThruSectionsResult result;
  ASSERT_TRUE(piece.getResult(0, result));
  // The reference mesh is built from the same result shape, without the end faces, and with the
  // same two leading mesh settings, so only the ends can make a difference.
  auto sidesOnly = std::make_shared<kvnOCTextureManager>();
  sidesOnly->AddAllFaces(result.shape);
  CEntityMeshManager sides(m_db.get());
  ASSERT_EQ(sides.addTextureManager(sidesOnly, 0.05, 0.5, true, false, false, 0, 0, 0, 30.0), 0);
  kvnDbPolyMeshPtr a, b;
  ASSERT_TRUE(withEnds.getMeshAt(0, a));
  ASSERT_TRUE(sides.getMeshAt(0, b));
  EXPECT_EQ(a->getFaces().size(), b->getFaces().size() + 4) << "two rectangles of two triangles each";

  // This loft is never built and has no result to mesh, so the call fails and adds no entry.
  ThruSectionsAlgo empty(line);
  CEntityMeshManager cache(m_db.get());
  EXPECT_FALSE(cache.addThruSectionsMesh(empty, m_materials, 0, 0.05, 0.5, false, false, 0, 0, 0, 30.0));
  EXPECT_EQ(cache.getMeshCount(), 0);
}

} // namespace

// Meshing all groups in one go has to give the same entries, links, points and materials as
// meshing them singly.
TEST_F(MeshCacheMaterialsTest, GroupsMeshedTogetherGiveTheMeshesOfGroupsMeshedOneByOne)
{
  // A group per member, as a fence's rails: cylinders along x with their own
  // texture spaces, and boxes projected on their faces.
  const auto members = [this] {
    auto manager = std::make_shared<kvnOCTextureManager>();
    manager->Init(m_materials);
    for (int i = 0; i < 12; ++i)
    {
      // Position and direction change with i, so no two members coincide and a mix-up between
      // groups would show in the points.
      const gp_Ax2 axis(gp_Pnt(0, 0.3 * i, 0.1 * i), gp_Dir(1, 0, 0.05 * i));
      const TopoDS_Shape member = i % 3 == 2 ? BRepPrimAPI_MakeBox(axis, 1.5, 0.05, 0.04 + 0.01 * i).Shape()
                                             : BRepPrimAPI_MakeCylinder(axis, 0.02 + 0.002 * i, 1.5).Shape();
      // Adds one group for each member. The count read next then includes it, which makes n - 1
      // its index.
      manager->newTexturedFaces();
      const int n = manager->nbTexturedFaces();
      manager->AddAllFacesEx(n, n - 1, member);
      if (i % 3 != 2)
        manager->setTexturedSpace(n - 1, std::make_shared<kvnTextureSpaceFromCylinder>(
                                           axis.Location(), axis.Location().Translated(gp_Vec(axis.Direction()) * 1.5),
                                           0.02 + 0.002 * i));
      manager->setMaterialRefID(n - 1, i % 2);
    }
    return manager;
  };
  CEntityMeshManager oneByOne, together;
  oneByOne.SetDataBase(m_db);
  together.SetDataBase(m_db);
  // members() is called once for each cache because Open CASCADE keeps a triangulation on the face
  // itself. With shared shapes the second run could pick up the mesh of the first.
  const int last = oneByOne.addTextureManager(members(), 0.003, 0.5, true, false, true, 0.1, 0.1, 0, 80.0);
  EXPECT_EQ(together.addTextureManagerMeshedTogether(members(), 0.003, 0.5, true, false, true, 0.1, 0.1, 0, 80.0), last);
  ASSERT_EQ(together.getMeshCount(), 12);
  ASSERT_EQ(oneByOne.getMeshCount(), 12);
  for (int i = 0; i < 12; ++i)
  {
    SCOPED_TRACE(i);
    kvnDbPolyMeshPtr a, b;
    ASSERT_TRUE(oneByOne.getMeshAt(i, a));
    ASSERT_TRUE(together.getMeshAt(i, b));
    OdInt32 na = 0, nb = 0, fa = 0, fb = 0;
    const OdGePoint3d *va = nullptr, *vb = nullptr;
    const OdInt32 *la = nullptr, *lb = nullptr;
    a->getShellData(na, va, fa, la);
    b->getShellData(nb, vb, fb, lb);
    // Two empty meshes would pass the comparisons below, so at least one face entry is required.
    ASSERT_GT(fa, 0);
    // These stop the test on a mismatch, as the loops and the comparison of the face lists use the
    // sizes of one mesh to read both.
    ASSERT_EQ(na, nb);
    ASSERT_EQ(fa, fb);
    // A tolerance of zero asks for the same coordinates, not just close ones; the texture
    // coordinates are held to the same rule.
    for (OdInt32 k = 0; k < na; ++k)
      EXPECT_TRUE(va[k].isEqualTo(vb[k], OdGeTol(0.0))) << k;
    EXPECT_TRUE(std::equal(la, la + fa, lb));
    const OdArray<OdGePoint3d>& uva = a->getVisData().vertexData.textureCoordinates;
    const OdArray<OdGePoint3d>& uvb = b->getVisData().vertexData.textureCoordinates;
    ASSERT_EQ(uva.size(), uvb.size());
    for (unsigned k = 0; k < uva.size(); ++k)
      EXPECT_TRUE(uva[k].isEqualTo(uvb[k], OdGeTol(0.0))) << k;
    const OdArray<OdGeVector3d>& na3 = a->getVisData().vertexData.normals;
    const OdArray<OdGeVector3d>& nb3 = b->getVisData().vertexData.normals;
    ASSERT_EQ(na3.size(), nb3.size());
    // The normals alone are allowed a small difference, up to 1e-12.
    for (unsigned k = 0; k < na3.size(); ++k)
      EXPECT_TRUE(na3[k].isEqualTo(nb3[k], OdGeTol(1e-12))) << k;
    EXPECT_EQ(a->getCurrentMaterial(), b->getCurrentMaterial());
    EXPECT_EQ(oneByOne.getNextGroupMeshIndex(i), together.getNextGroupMeshIndex(i));
  }
}
