// FBX scene objects: registration, the descriptor's record, the scenes
// dictionary, loading the fixtures into mesh containers, per-marker
// materials, and the import with its refusals.
#include "FbxTestScenes.h"
#include "kvnModelSpaceOf.h"
#include "kvnFbxTestRecords.h"
#include "kvnDbFbxImport.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbFbxSceneDescriptor.h"
#include "kvnDbFbxSceneWrapper.h"

#include "IkvnGraphics.h"
#include "OdDbServicesTestUtils.h"
#include "kvnFakeProjectManager.h"
#include "kvnTestApplication.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbIdMapping.h"
#include "OdDbMaterial.h"
#include "OdDbObjectIterator.h"
#include "OdDbTaggedFiler.h"
#include "OdGeLine3d.h"
#include "OdRxClass.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <omp.h>
#include <set>

namespace
{
// The macro is glued to "/" by literal concatenation, so KVN_FBX_FIXTURES has to be a string
// literal without a trailing slash. The name is read as Latin-1, which suits the plain ASCII names
// passed here.
QString fixture(const char* name)
{
  return QStringLiteral(KVN_FBX_FIXTURES "/") + QLatin1String(name);
}

// Counts the render-session calls of an import.
class CountingGraphics : public IkvnGraphics
{
public:
  // The counters only go up, so an import that gives back what it took leaves both equal. A test
  // shares one object between several imports and reads the running totals.
  int suspended = 0;
  int resumed = 0;
  void suspendRenderSessions() override { ++suspended; }
  void resumeRenderSessions() override { ++resumed; }
};

// A quad with a 2-second animation, written as ASCII FBX.
QString writeAnimatedScene(const QString& path)
{
  // exportScene answers with an error text, and an empty one means success. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value; after a failed export the
  // path still comes back and the caller's own checks on the load fail next.
  EXPECT_EQ(fbxtest::exportScene(fbxtest::builtScene(true, false, "Plant").get(), "fbxa", path.toStdString()), "");
  return path;
}

// Gives each test its own class registration, an empty metric database and a temporary folder.
// SetUp registers the FBX classes before the database exists, and TearDown undoes this in reverse.
// Locals of a test body are gone by the time TearDown runs, so wrappers held there are released
// before their database and their classes.
class FbxTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    kvnDbFbxInitApp();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override
  {
    // The database goes first because the objects in it belong to classes that the next call
    // unregisters.
    m_pDb.release();
    kvnDbFbxUninitApp();
  }
  // Puts a new wrapper into a block and then loads a file into it. A null space means model space,
  // and an empty path leaves a wrapper without scene or meshes, which is enough for tests that
  // only count entities. A failed load is not reported here: callers look at scene() and
  // lastLoadError().
  kvnDbFbxSceneWrapperPtr append(const QString& path, OdDbObjectId space = OdDbObjectId())
  {
    kvnDbFbxSceneWrapperPtr pWrapper = kvnDbFbxSceneWrapper::createObject();
    OdDbBlockTableRecordPtr pSpace =
      (space.isNull() ? m_pDb->getModelSpaceId() : space).safeOpenObject(OdDb::kForWrite);
    // The wrapper joins the database before the file is set, since setting the file starts the
    // load, and the load resolves materials in the material dictionary of the wrapper's database.
    pSpace->appendOdDbEntity(pWrapper);
    if (!path.isEmpty())
      pWrapper->setSourceFile(OdString::fromQString(path));
    return pWrapper;
  }
  int entityCount() { return kvnModelSpaceEntityCount(m_pDb); }
  // Meant for tests that have already loaded an animated scene into m_pDb, because the dictionary
  // does not exist before that. The callers use the result without a null check.
  OdDbDictionaryPtr scenesDictionary()
  {
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
    return pNod->getAt(L"FBXScenesDictionary", OdDb::kForRead);
  }
  // Returns the single container of a wrapper that has loaded one mesh. The size check does not
  // stop the test, so the wrapper must hold at least one container. The reference points into what
  // the wrapper holds: take it after the last setSourceFile and drop it before the wrapper goes.
  const kvnDbFbxSceneWrapper::MeshDataContainer& only(const kvnDbFbxSceneWrapper* pWrapper)
  {
    EXPECT_EQ(pWrapper->getMeshDataContainers().size(), 1);
    return *pWrapper->getMeshDataContainers().first();
  }

  // Members are destroyed in reverse order, so the runtime, declared first, outlives the database
  // pointer, and the temporary folder is deleted before both.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  QTemporaryDir m_dir;
};
}

TEST_F(FbxTest, RegistrationAndDefaults)
{
  // Both class descriptions are required with ASSERT because the lines below call through them.
  ASSERT_NE(kvnDbFbxSceneDescriptor::desc(), nullptr);
  ASSERT_NE(kvnDbFbxSceneWrapper::desc(), nullptr);
  EXPECT_TRUE(kvnDbFbxSceneWrapper::hasFBXManager());
  EXPECT_EQ(kvnDbFbxSceneWrapper::desc()->dxfName(), OdString(L"KVNDBFBXSCENEWRAPPER"));
  EXPECT_EQ(kvnDbFbxSceneWrapper::desc()->proxyFlags(), 3069);
  kvnDbFbxSceneWrapperPtr pWrapper = kvnDbFbxSceneWrapper::createObject();
  EXPECT_EQ(pWrapper->getCurrentPoseIndex(), 0);
  // -1 stands for "no stack". A file with animations moves this to 0 on load, as
  // AnimatedWrapperIsListedAndErasingRemovesItsDescriptor shows.
  EXPECT_EQ(pWrapper->getCurrentAnimationStack(), -1);
  EXPECT_TRUE(pWrapper->drawMesh());
  EXPECT_FALSE(pWrapper->drawSkeleton());
  EXPECT_TRUE(pWrapper->getTransform().isEqualTo(OdGeMatrix3d::kIdentity));
  // The five import options come back through separate reference arguments; by default the first
  // and the last are on and the three between them are off.
  bool o[5];
  pWrapper->getMaterialsImportOptions(o[0], o[1], o[2], o[3], o[4]);
  EXPECT_TRUE(o[0] && !o[1] && !o[2] && !o[3] && o[4]);
  // kvnIPickable is reached with a dynamic_cast on the raw pointer, not through the class
  // registration, so this also proves that the wrapper really derives from the interface.
  kvnIPickable* pickable = dynamic_cast<kvnIPickable*>(pWrapper.get());
  ASSERT_NE(pickable, nullptr);
  OdGePoint3d point;
  OdGeVector3d normal;
  int face = 0;
  EXPECT_EQ(pickable->rayIntersect(OdGeLine3d(), OdGeMatrix3d(), face, point, &normal), eNoIntersections)
    << "a wrapper without meshes is never hit";
  EXPECT_EQ(face, 0);
}

TEST_F(FbxTest, DescriptorRecordRoundTripsAndRefusesBrokenOnes)
{
  // Neither descriptor is added to the database. Writing and reading work on the filer alone,
  // which gets m_pDb so that the stored handle can be turned back into an object id.
  kvnDbFbxSceneDescriptorPtr pDescriptor = kvnDbFbxSceneDescriptor::createObject();
  pDescriptor->setSourceFile(L"/data/oak.fbx");
  // Model space serves as a ready-made object with a valid id; the descriptor does not ask here
  // that its target be an FBX wrapper.
  pDescriptor->setObjectId(m_pDb->getModelSpaceId());
  OdArray<OdString> names;
  names.append(L"Sway");
  names.append(L"Grow");
  pDescriptor->setAnimations(names);
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  pDescriptor->dwgOutFields(pFiler);
  // Reading goes on from the filer's current position, which after writing is the end, so without
  // the rewind there would be nothing to read.
  pFiler->rewind();
  kvnDbFbxSceneDescriptorPtr pCopy = kvnDbFbxSceneDescriptor::createObject();
  ASSERT_EQ(pCopy->dwgInFields(pFiler), eOk);
  EXPECT_EQ(pCopy->getSourceFile(), OdString(L"/data/oak.fbx"));
  EXPECT_EQ(pCopy->getObjectId(), m_pDb->getModelSpaceId());
  ASSERT_EQ(pCopy->getAnimations().size(), 2u);
  EXPECT_EQ(pCopy->getAnimations()[1], OdString(L"Grow"));

  // A crafted record and the result its reading must give. The count and the number of names
  // really written are separate fields, so that a record can promise more than it holds: "count
  // beyond the record" claims 2,000,000,000 names and has one.
  struct Case { const char* what; OdInt32 version; OdInt32 count; int namesWritten; OdResult expected; };
  const Case cases[] = {
    {"older version", 99, 1, 1, eOk},
    {"newer version", 101, 1, 1, eOk},
    {"any version word", -7, 0, 0, eOk},
    {"negative count", 100, -1, 0, eInvalidDrawing},
    {"count beyond the record", 100, 2000000000, 1, eInvalidDrawing},
  };
  for (const Case& c : cases)
  {
    OdDbTaggedFilerPtr pCrafted = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
    // The qualified call writes the base class part alone. The descriptor's own fields then follow
    // by hand in the order its reader takes them: version word, source path, handle, name count,
    // names. A change to that layout must be made here too.
    pDescriptor->OdDbObject::dwgOutFields(pCrafted);
    pCrafted->wrInt32(c.version);
    pCrafted->wrString(L"/data/new.fbx");
    pCrafted->wrDbHandle(OdDbHandle());
    pCrafted->wrInt32(c.count);
    for (int i = 0; i < c.namesWritten; ++i)
      pCrafted->wrString(L"Walk");
    // Only the record with version 101 gets this extra value. It is expected to read with eOk, so
    // data left over after the known fields must not count as an error.
    if (c.version > 100)
      pCrafted->wrDouble(2.5); // a field of a later writer
    pCrafted->rewind();
    kvnDbFbxSceneDescriptorPtr pRead = kvnDbFbxSceneDescriptor::createObject();
    // The path stands before the count in the record, so a reader has already passed it when a bad
    // count turns up. The preset "kept" shows that nothing is taken over until the whole record
    // has been accepted.
    pRead->setSourceFile(L"kept");
    EXPECT_EQ(pRead->dwgInFields(pCrafted), c.expected) << c.what;
    EXPECT_EQ(pRead->getSourceFile(), OdString(c.expected == eOk ? L"/data/new.fbx" : L"kept")) << c.what;
  }
}

TEST_F(FbxTest, CubeBecomesOneContainerInMetresZUp)
{
  kvnDbFbxSceneWrapperPtr pWrapper = append(fixture("cube_cm_yup.fbx"));
  ASSERT_TRUE(pWrapper->scene()) << pWrapper->lastLoadError().toStdString();
  // A reference to the live container: the material set through a marker further down is visible
  // through it as well.
  const auto& c = only(pWrapper.get());
  // 8 corners, each split twice by its three face normals.
  EXPECT_EQ(c.vertices.size(), 24u);
  EXPECT_EQ(c.vertexNormals.size(), 24u);
  EXPECT_EQ(c.vertexMappingCoords.size(), 24u);
  // One entry per corner of the cube, and in each the two other vertices at the same place: 8
  // corners with 3 vertices each make the 24 above.
  EXPECT_EQ(c.coincidentVertices.size(), 8);
  for (const QVector<int>& split : c.coincidentVertices)
    EXPECT_EQ(split.size(), 2);
  // An offset points at a face's corner count in faceList, and the corner indexes follow it. Six
  // quads take 6 * (1 + 4) = 30 entries there, and their 6 * 4 = 24 edges have one visibility flag
  // each, counted per face.
  ASSERT_EQ(c.faceOffsets.size(), 6u);
  EXPECT_EQ(c.faceList.size(), 30u);
  EXPECT_EQ(c.edgeVisibility.size(), 24u);
  // The loop runs over the corner counts as well as the indexes. That does no harm, because a
  // count is 4 and so below 24 too.
  for (OdInt32 entry : c.faceList)
    EXPECT_LT(entry, 24);
  EXPECT_EQ(c.faceNormals.size(), 6u);
  // This mesh has UVs, so no mappers are needed; MaterialsByPolygon covers a mesh without them,
  // where each face gets a box mapper.
  EXPECT_TRUE(c.faceMappers.empty());
  EXPECT_EQ(c.vertexFaces.size(), 24u);
  // The second UV set is not used: the first face's third corner is (1, 1).
  EXPECT_EQ(c.vertexMappingCoords[c.faceList[3]], OdGePoint3d(1, 0, 0));
  // 100 cm up becomes 1 m along Z.
  EXPECT_TRUE((c.nodeTransform * OdGePoint3d(0, 100, 0)).isEqualTo(OdGePoint3d(0, 0, 1)));
  // Y up to Z up is a quarter turn about X combined with the scale of 1/100: (x, y, z) becomes (x,
  // -z, y) / 100, so (0, 0, 100) lands on (0, -1, 0).
  EXPECT_TRUE((c.nodeTransform * OdGePoint3d(0, 0, 100)).isEqualTo(OdGePoint3d(0, -1, 0)));

  // One material for all faces, in the drawing's material dictionary.
  ASSERT_EQ(c.faceMaterials.size(), 6u);
  // An object id converts to its stub pointer, which is the same for equal ids, so the set's size
  // is the number of different materials.
  std::set<OdDbStub*> ids;
  for (const OdDbObjectId& id : c.faceMaterials)
    ids.insert(id);
  EXPECT_EQ(ids.size(), 1u);
  OdDbDictionaryPtr pMaterials = m_pDb->getMaterialDictionaryId().safeOpenObject();
  EXPECT_EQ(pMaterials->getAt(L"Stone cube_cm_yup"), c.faceMaterials[0]);

  // Markers 1 to 6, and materials by marker exactly for those.
  for (size_t f = 0; f < 6; ++f)
    EXPECT_EQ(c.faceSelectionMarkers[f], OdGsMarker(f + 1));
  // Markers count from 1 while the faces count from 0, so marker m belongs to face m - 1. Marker 0
  // belongs to no face and 7 is the first past the sixth; reading such a marker gives a null id
  // and setting it is refused.
  EXPECT_FALSE(pWrapper->supportGsMarkerMaterial(0));
  EXPECT_TRUE(pWrapper->supportGsMarkerMaterial(6));
  EXPECT_FALSE(pWrapper->supportGsMarkerMaterial(7));
  EXPECT_EQ(pWrapper->getGsMarkerMaterial(7), OdDbObjectId());
  EXPECT_EQ(pWrapper->setGsMarkerMaterial(7, OdDbObjectId()), eInvalidInput);
  // Setting marker 2 must change the second face alone, which is why marker 3 is read back
  // afterwards and still has the file's material.
  EXPECT_EQ(pWrapper->setGsMarkerMaterial(2, m_pDb->byBlockMaterialId()), eOk);
  EXPECT_EQ(pWrapper->getGsMarkerMaterial(2), m_pDb->byBlockMaterialId());
  EXPECT_EQ(pWrapper->getGsMarkerMaterial(3), c.faceMaterials[0]);
  // No animation stacks: no descriptor.
  OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_FALSE(pNod->has(L"FBXScenesDictionary"));
}

TEST_F(FbxTest, LoadsGiveTheSameContainersEveryTime)
{
  omp_set_num_threads(1);
  kvnDbFbxSceneWrapperPtr a = append(fixture("cube_cm_yup.fbx"));
  omp_set_num_threads(4);
  kvnDbFbxSceneWrapperPtr b = append(fixture("cube_cm_yup.fbx"));
  a->setSourceFile(a->getSourceFile());
  const auto& ca = only(a.get());
  const auto& cb = only(b.get());
  // Comparing the index lists whole demands the same vertex numbering and face order, not merely
  // the same shape. Saved markers depend on that order, since they are face positions plus one.
  EXPECT_EQ(ca.faceList, cb.faceList);
  EXPECT_EQ(ca.vertices.size(), cb.vertices.size());
  // The size check above does not stop the test, so the loop is bounded by both arrays and stays
  // inside the shorter one.
  for (size_t i = 0; i < ca.vertices.size() && i < cb.vertices.size(); ++i)
  {
    EXPECT_EQ(ca.vertices[i], cb.vertices[i]);
    EXPECT_EQ(ca.vertexNormals[i], cb.vertexNormals[i]);
  }
  EXPECT_EQ(ca.faceMaterials, cb.faceMaterials);
}

TEST_F(FbxTest, InstancedMeshIsExtractedOnceAndOffsetStaysOnItsNode)
{
  kvnDbFbxSceneWrapperPtr pWrapper = append(fixture("instanced_offset.fbx"));
  ASSERT_TRUE(pWrapper->scene()) << pWrapper->lastLoadError().toStdString();
  const auto& c = only(pWrapper.get());
  // Six faces, not twelve, although parent and child both use the mesh: there is one container,
  // and its node and transform are those of the node visited last.
  EXPECT_EQ(c.faceOffsets.size(), 6u);
  // Here f is an offset into faceList, not a face number: faceList[f] is the corner count and the
  // corners are at f + 1 to f + count.
  for (OdInt32 f : c.faceOffsets)
    for (int k = 1; k <= c.faceList[f]; ++k)
      EXPECT_LT(c.faceList[f + k], OdInt32(c.vertices.size()));
  // The child (visited last) sits 10 cm up, untouched by its parent's
  // geometric offset.
  ASSERT_NE(c.node, nullptr);
  EXPECT_EQ(c.node->GetName(), FbxString("Child"));
  EXPECT_TRUE((c.nodeTransform * OdGePoint3d(0, 0, 0)).isEqualTo(OdGePoint3d(0, 0, 0.1)));
}

// A quad at survey coordinates (its corner at 2,600,000.1234 / 1,200,000.5678
// m, 12.5025 m up, in a file of centimetres Y up) comes into the drawing at
// its place within a millimetre, not on single precision's 16 cm step.
TEST_F(FbxTest, AQuadAtSurveyCoordinatesComesInToTheMillimetre)
{
  kvnDbFbxSceneWrapperPtr pWrapper = append(fixture("far_vertices_deflated.fbx"));
  ASSERT_TRUE(pWrapper->scene()) << pWrapper->lastLoadError().toStdString();
  const auto& c = only(pWrapper.get());
  ASSERT_EQ(c.vertices.size(), 4u);
  for (const OdGePoint3d& v : c.vertices)
  {
    // The stored vertices alone are not drawing coordinates; a point has its place only after
    // nodeTransform, and precision has to survive both steps.
    const OdGePoint3d p = c.nodeTransform * v;
    const double x = p.x - 2600000.1234, z = p.z - 12.5025;
    // The quad is 1 cm wide, so a corner lies at the base value or 0.01 m beyond it, and either is
    // accepted because the corner order is not assumed. In the file's unit x is 260,000,012.34,
    // between 2^27 and 2^28, where neighbouring floats are 16 apart: in single precision the whole
    // quad would collapse to one point.
    EXPECT_TRUE(std::fabs(x) < 1e-3 || std::fabs(x - 0.01) < 1e-3) << std::fixed << p.x;
    EXPECT_NEAR(p.y, 1200000.5678, 1e-3) << std::fixed << p.y;
    EXPECT_TRUE(std::fabs(z) < 1e-3 || std::fabs(z - 0.01) < 1e-3) << std::fixed << p.z;
  }
}

TEST_F(FbxTest, MaterialsByPolygon)
{
  kvnDbFbxSceneWrapperPtr pWrapper = append(fixture("two_materials.fbx"));
  const auto& c = only(pWrapper.get());
  // Required before the elements are read. Entry i is the material of face i, so the names checked
  // below also fix which polygon got which material.
  ASSERT_EQ(c.faceMaterials.size(), 2u);
  EXPECT_NE(c.faceMaterials[0], c.faceMaterials[1]);
  OdDbDictionaryPtr pMaterials = m_pDb->getMaterialDictionaryId().safeOpenObject();
  EXPECT_EQ(pMaterials->getAt(L"Grass two_materials"), c.faceMaterials[0]);
  EXPECT_EQ(pMaterials->getAt(L"Gravel two_materials"), c.faceMaterials[1]);
  // No UVs: box mappers on every face.
  EXPECT_EQ(c.faceMappers.size(), 2u);
  EXPECT_EQ(c.faceMappers[0].projection(), OdGiMapper::kBox);
  // Without option 0 every face takes the ByBlock material.
  kvnDbFbxSceneWrapperPtr pPlain = kvnDbFbxSceneWrapper::createObject();
  // The options take effect while a file is being loaded, so they have to be set before
  // setSourceFile. That is why this wrapper is not made by append(), which loads at once.
  pPlain->setMaterialsImportOptions(false, false, false, false, true);
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pSpace->appendOdDbEntity(pPlain);
  pPlain->setSourceFile(OdString::fromQString(fixture("two_materials.fbx")));
  // The ByBlock id comes from the drawing's own database, so the wrapper must be in it when the
  // file loads.
  EXPECT_EQ(only(pPlain.get()).faceMaterials[1], m_pDb->byBlockMaterialId());
}

TEST_F(FbxTest, AnimatedWrapperIsListedAndErasingRemovesItsDescriptor)
{
  const QString path = writeAnimatedScene(m_dir.filePath("plant.fbx"));
  kvnDbFbxSceneWrapperPtr pWrapper = append(path);
  ASSERT_TRUE(pWrapper->scene()) << pWrapper->lastLoadError().toStdString();
  // Loading the same file a second time must not list the scene twice; the single descriptor
  // expected below depends on it.
  pWrapper->setSourceFile(pWrapper->getSourceFile());
  ASSERT_EQ(pWrapper->getAnimationNames().size(), 1u);
  EXPECT_EQ(pWrapper->getAnimationName(0), OdString(L"Sway"));
  EXPECT_EQ(pWrapper->getAnimationName(1), OdString());
  EXPECT_EQ(pWrapper->getCurrentAnimationStack(), 0);
  // 1.5 is the hint of a stack for which nothing was set. Reading an index outside the stacks
  // gives the same value, so after the attempt to store 9.0 at index 1 that index still reads 1.5.
  EXPECT_DOUBLE_EQ(pWrapper->getAnimationDistancePerSecondHint(0), 1.5);
  // A hint is kept per stack; indexes outside the stacks are ignored.
  pWrapper->setDistancePerMeterHint(0, 3.25);
  pWrapper->setDistancePerMeterHint(1, 9.0);
  pWrapper->setDistancePerMeterHint(-1, 9.0);
  EXPECT_DOUBLE_EQ(pWrapper->getAnimationDistancePerSecondHint(0), 3.25);
  EXPECT_DOUBLE_EQ(pWrapper->getAnimationDistancePerSecondHint(1), 1.5);
  // Animation times are whole milliseconds: the 2-second animation lasts 2000.
  EXPECT_EQ(pWrapper->getCurrentAnimationTotalTime(), 2000);
  EXPECT_EQ(pWrapper->getCurrentAnimationTime(), 0);
  EXPECT_TRUE(pWrapper->getPoses().empty());
  // Out-of-range stacks change nothing; a time is stored unclamped.
  EXPECT_FALSE(pWrapper->setCurrentAnimStack(1));
  EXPECT_FALSE(pWrapper->setCurrentAnimStack(-1));
  EXPECT_EQ(pWrapper->getCurrentAnimationStack(), 0);
  pWrapper->setCurrentAnimationTime(2500);
  EXPECT_EQ(pWrapper->getCurrentAnimationTime(), 2500);
  // Choosing a stack rewinds it, even if it is already the current one: the time goes from 2500
  // back to 0.
  EXPECT_TRUE(pWrapper->setCurrentAnimStack(0));
  EXPECT_EQ(pWrapper->getCurrentAnimationTime(), 0);

  // The array holds the descriptors open, not just their ids, so it must be emptied before
  // anything has to modify them.
  OdArray<kvnDbFbxSceneDescriptorPtr> descriptors = kvnDbFbxSceneDescriptor::getDbDescriptors(m_pDb);
  ASSERT_EQ(descriptors.size(), 1u);
  EXPECT_EQ(descriptors[0]->getObjectId(), pWrapper->objectId());
  EXPECT_EQ(descriptors[0]->getSourceFile().toQString(), path);
  ASSERT_EQ(descriptors[0]->getAnimations().size(), 1u);
  EXPECT_EQ(descriptors[0]->getAnimations()[0], OdString(L"Sway"));
  const OdDbObjectId descriptorId = descriptors[0]->objectId();
  // Erasing the wrapper also erases its descriptor, so this test may no longer hold it. The id
  // taken above remains usable for asking whether the object is erased.
  descriptors.clear();

  // The wrapper's own erase keeps the dictionary in step: erasing removes entry and descriptor,
  // and erasing with false lists the scene again. The smart pointer stays valid meanwhile, so the
  // key can still be asked of the erased wrapper.
  pWrapper->erase(true);
  EXPECT_FALSE(scenesDictionary()->has(pWrapper->dictionaryKey()));
  EXPECT_TRUE(descriptorId.isErased());
  EXPECT_TRUE(kvnDbFbxSceneDescriptor::getDbDescriptors(m_pDb).empty());
  pWrapper->erase(false);
  EXPECT_TRUE(scenesDictionary()->has(pWrapper->dictionaryKey()));
  EXPECT_EQ(kvnDbFbxSceneDescriptor::getDbDescriptors(m_pDb).size(), 1u);

  EXPECT_TRUE(kvnDbFbxSceneDescriptor::getDbDescriptors(nullptr).empty());
}

TEST_F(FbxTest, FilesOfOneNameInTwoFoldersAreTwoScenes)
{
  QDir(m_dir.path()).mkpath("a");
  QDir(m_dir.path()).mkpath("b");
  // Both files have the base name "tree", so a cache keyed by name would give the second wrapper
  // the cube. The 6 and 2 faces below tell the two contents apart.
  const QString a = m_dir.filePath("a/tree.fbx"), b = m_dir.filePath("b/tree.fbx");
  ASSERT_TRUE(QFile::copy(fixture("cube_cm_yup.fbx"), a));
  ASSERT_TRUE(QFile::copy(fixture("two_materials.fbx"), b));
  kvnDbFbxSceneWrapperPtr wa = append(a);
  kvnDbFbxSceneWrapperPtr wb = append(b);
  ASSERT_TRUE(wa->scene());
  ASSERT_TRUE(wb->scene());
  EXPECT_NE(wa->scene(), wb->scene());
  EXPECT_EQ(kvnDbFbxSceneWrapper::cachedScene(a), wa->scene());
  EXPECT_EQ(kvnDbFbxSceneWrapper::cachedScene(b), wb->scene());
  EXPECT_EQ(only(wa.get()).faceOffsets.size(), 6u);
  EXPECT_EQ(only(wb.get()).faceOffsets.size(), 2u);
  // A live wrapper keeps its scene after the manager goes.
  FbxScenePtr held = wa->scene();
  kvnDbFbxSceneWrapper::destroyFBXManager();
  // The two holders are this local pointer and the wrapper; the cache's share went with the
  // manager.
  EXPECT_EQ(held.use_count(), 2);
  EXPECT_FALSE(kvnDbFbxSceneWrapper::cachedScene(a));
  // Puts the manager back, so TearDown unregisters from the same state that SetUp created.
  kvnDbFbxSceneWrapper::initFBXManager();
}

TEST_F(FbxTest, FileBesideTheDrawingAndCopyIntoTheProject)
{
  // Found beside the drawing when the given path does not exist.
  const QString drawing = m_dir.filePath("site/garden.dwg");
  QDir(m_dir.path()).mkpath("site");
  ASSERT_TRUE(QFile::copy(fixture("cube_cm_yup.fbx"), m_dir.filePath("site/bench.fbx")));
  // Saving the drawing ties the database to a file in "site", the folder where a source that does
  // not exist under its given path is looked for.
  m_pDb->writeFile(OdString::fromQString(drawing), OdDb::kDwg, OdDb::kDHL_CURRENT);
  kvnDbFbxSceneWrapperPtr pWrapper = append(m_dir.filePath("elsewhere/bench.fbx"));
  EXPECT_TRUE(pWrapper->scene());
  // The wrapper takes over the path where the file was found, not the one it was given.
  EXPECT_EQ(pWrapper->getSourceFile().toQString(), m_dir.filePath("site/bench.fbx"));

  // With a project open the file is copied into its objects folder (0644).
  kvnFakeProjectManager projects(m_dir.filePath("projects/p1/root"));
  // The service is registered for the duration of one append. It is a local object passed by
  // address, so it has to be taken out again before the scope ends, and that is done before any
  // check could leave the test.
  kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  kvnDbFbxSceneWrapperPtr pCopied = append(fixture("two_materials.fbx"));
  kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
  const QString copy = pCopied->getSourceFile().toQString();
  EXPECT_TRUE(copy.startsWith(m_dir.filePath("projects/p1/root"))) << copy.toStdString();
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(QFile::permissions(copy) & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther), 0);

  // A copy already in the project is used and not made again.
  const QDateTime stamp = QFileInfo(copy).lastModified();
  kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  kvnDbFbxSceneWrapperPtr pAgain = append(fixture("two_materials.fbx"));
  kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
  EXPECT_EQ(pAgain->getSourceFile().toQString(), copy);
  // The unchanged modification time shows that the existing copy was not written again; the equal
  // path alone would not prove it.
  EXPECT_EQ(QFileInfo(copy).lastModified(), stamp);
  // Without a project the path given stays.
  kvnDbFbxSceneWrapperPtr pPlain = append(fixture("two_materials.fbx"));
  EXPECT_EQ(pPlain->getSourceFile().toQString(), fixture("two_materials.fbx"));
}

TEST_F(FbxTest, ImportOfMissingAndUnreadableFiles)
{
  CountingGraphics app;
  QStringList printed;
  auto report = [&printed](const QString& text) { printed.append(text); };
  const int before = entityCount();

  // A path without a file and an empty path are turned down before any work starts: no message, no
  // new entity and no suspended session. A file that exists but cannot be read is treated
  // differently, as the loop below shows.
  EXPECT_TRUE(kvnImportFbx(m_pDb, OdString::fromQString(m_dir.filePath("none.fbx")), true, false, false, false,
                           true, &app, report).isNull());
  EXPECT_TRUE(kvnImportFbx(m_pDb, OdString(), true, false, false, false, true, &app, report).isNull());
  EXPECT_EQ(entityCount(), before);
  EXPECT_TRUE(printed.isEmpty());
  EXPECT_EQ(app.suspended, 0);

  const QString text = m_dir.filePath("notes.fbx");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a scene at all\n");
  f.close();
  // Three different refusals: text that is no scene, a node connected to itself, and an old format
  // version. The last one must stay last, because its message is looked at after the loop.
  for (const QString& path : {text, fixture("self_connected_node.fbx"), fixture("version_6100.fbx")})
  {
    printed.clear();
    EXPECT_TRUE(kvnImportFbx(m_pDb, OdString::fromQString(path), true, false, false, false, true, &app, report)
                  .isNull()) << path.toStdString();
    EXPECT_EQ(entityCount(), before) << path.toStdString();
    // Exactly one message per refused file, and an ASSERT because printed[0] is read next.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("cannot read ") + path + QStringLiteral(": ")))
      << printed[0].toStdString();
    // The message must be longer than its fixed beginning, so an empty reason after the path fails
    // here.
    EXPECT_GT(printed[0].size(), (QStringLiteral("cannot read ") + path + QStringLiteral(": ")).size());
  }
  // The list is cleared at the start of each pass, so it still holds the message for
  // version_6100.fbx.
  EXPECT_NE(printed[0].indexOf(QStringLiteral("old format version")), -1);
  // Unlike the two early refusals, each of these files got as far as suspending the sessions, and
  // each failure resumed them. The successful import further down makes it four.
  EXPECT_EQ(app.suspended, 3);
  EXPECT_EQ(app.resumed, 3);

  OdDbEntityPtr pEntity = kvnImportFbx(m_pDb, OdString::fromQString(fixture("cube_cm_yup.fbx")), true, false, false,
                                       false, true, &app, report);
  ASSERT_FALSE(pEntity.isNull());
  EXPECT_EQ(entityCount(), before + 1);
  EXPECT_EQ(app.resumed, 4);
  kvnDbFbxSceneWrapperPtr pWrapper = kvnDbFbxSceneWrapper::cast(pEntity);
  ASSERT_FALSE(pWrapper.isNull());
  EXPECT_EQ(pWrapper->getMeshDataContainers().size(), 1);
}

TEST_F(FbxTest, FindFbxInBlockWithAndWithoutRecursion)
{
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(L"TREES");
  OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId blockId = pTable->add(pBlock);
  // Wrappers with an empty path have no scene, yet the search counts them: it looks for the
  // entity, not for loaded meshes.
  append(QString(), blockId);
  append(QString());
  append(QString());
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(blockId);
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pSpace->appendOdDbEntity(pRef);
  // Without recursion the two wrappers directly in model space are found; with it the one in
  // TREES, reached through the block reference, makes three.
  EXPECT_EQ(kvnDbFbxSceneDescriptor::findFbxInBlock(m_pDb->getModelSpaceId(), false).size(), 2u);
  EXPECT_EQ(kvnDbFbxSceneDescriptor::findFbxInBlock(m_pDb->getModelSpaceId(), true).size(), 3u);
  EXPECT_TRUE(kvnDbFbxSceneDescriptor::findFbxInBlock(OdDbObjectId(), true).empty());
}

// A block that holds a scene and places itself twice would be walked 2^64
// times over. Placed where it is, each copy stands where the first does: the
// scene is found there once, without a word. Placed twice as large, the
// second one unit further, the search stops at the view's budget, with one
// message.
TEST_F(FbxTest, FindFbxInBlockEndsForABlockPlacedInsideItself)
{
  for (const double step : {0.0, 1.0})
  {
    // Names the pass in any failure, since both run through the same lines.
    SCOPED_TRACE(step);
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    // The block of the first pass stays in the database, so the second needs another name.
    pBlock->setName(step > 0.0 ? L"LOOP" : L"STILL");
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId blockId = pTable->add(pBlock);
    // Block and table are closed here because append() and the loop below open the block again for
    // writing.
    pBlock.release();
    pTable.release();
    append(QString(), blockId);
    OdDbObjectId top;
    int placed = 0;
    // Two references go into the block itself and one into model space. The last pass leaves top
    // with the id of the model space reference, which is the one to erase at the end.
    for (const OdDbObjectId& into : {blockId, blockId, m_pDb->getModelSpaceId()})
    {
      OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
      pRef->setBlockTableRecord(blockId);
      // x -> 2x and x -> 2x + 1: every chain of copies places it elsewhere.
      if (step > 0.0 && into == blockId)
      {
        pRef->setScaleFactors(OdGeScale3d(2.0));
        // The post-increment gives the positions 0 and 1. At depth n the offsets then run from 0
        // to 2^n - 1, so no two copies coincide and skipping repeated placements cannot end the
        // walk; the budget has to.
        pRef->setPosition(OdGePoint3d(step * placed++, 0, 0));
      }
      // The temporary pointer closes the block at the end of the statement, so the next pass can
      // open it again.
      top = OdDbBlockTableRecordPtr(into.safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(pRef);
    }
    const OdDbObjectIdArray found = kvnDbFbxSceneDescriptor::findFbxInBlock(m_pDb->getModelSpaceId(), true);
    // The list belongs to the services and grows over both passes. The pass with step 0 runs first
    // and leaves it empty, so the single warning expected later comes from LOOP.
    const std::vector<std::string>& warnings = m_runtime.services().warnings;
    if (step > 0.0)
    {
      EXPECT_GT(found.size(), 1u);
      EXPECT_LE(found.size(), OdDbNestedDrawBudget::kMaxNestedDrawn);
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find("\"LOOP\" is drawn in part"), std::string::npos) << warnings[0];
    }
    else
    {
      // In the reference's block, and in its copy placed inside it.
      EXPECT_EQ(found.size(), 2u);
      // The streamed text is evaluated only if the check fails, and then the list has a first
      // element to show.
      EXPECT_TRUE(warnings.empty()) << warnings[0];
    }
    // Without this the second search would also walk into STILL and count the scenes found there.
    OdDbEntityPtr(top.safeOpenObject(OdDb::kForWrite))->erase();
  }
}

TEST(FbxNames, SymbolAndSceneNames)
{
  // Each reserved character becomes one underscore, so the length stays the same and the letters
  // between keep their places.
  EXPECT_EQ(kvnFbx::validSymbolName(QStringLiteral("a<b>c\\d/e\"f:g;h?i,j*k|l=m`n")),
            QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l_m_n"));
  // The folder and the extension, in whatever case, go first and the symbol rule is applied to
  // what is left: "/x/Oak,big.FBX" gives "Oak,big" and then "Oak_big".
  EXPECT_EQ(kvnFbx::validSymbolName(kvnFbx::sceneNameOf(QStringLiteral("/x/Oak,big.FBX"))), QStringLiteral("Oak_big"));
  EXPECT_EQ(kvnFbx::sceneNameOf(QStringLiteral("a.fbx.fbx")), QStringLiteral("a"));
}

TEST_F(FbxTest, WblockCloneIntoAnotherDrawingReusesOrCopiesMaterials)
{
  const QString animated = writeAnimatedScene(m_dir.filePath("plant.fbx"));
  kvnDbFbxSceneWrapperPtr pPlant = append(animated);
  kvnDbFbxSceneWrapperPtr pStrip = append(fixture("two_materials.fbx"));
  // Kept so that the clone can be shown not to point back at the source drawing's material of the
  // same name.
  const OdDbObjectId grass = only(pStrip.get()).faceMaterials[0];

  OdDbDatabasePtr pDest = m_runtime.services().createDatabase(true, OdDb::kMetric);
  // The destination already has a "Grass two_materials".
  OdDbMaterialPtr pExisting = OdDbMaterial::createObject();
  pExisting->setName(L"Grass two_materials");
  OdDbDictionaryPtr pDestMaterials = pDest->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId existing = pDestMaterials->setAt(L"Grass two_materials", pExisting);
  // The dictionary and the material are closed before cloning, which has to look into that
  // dictionary and add to it.
  pDestMaterials = nullptr;
  pExisting = nullptr;

  OdDbObjectIdArray ids;
  // The order counts: ids[0] is the animated plant and ids[1] the strip, and the lookups in the
  // mapping below rely on it. The ids outlive the pointers released next.
  ids.append(pPlant->objectId());
  ids.append(pStrip->objectId());
  pPlant = nullptr;
  pStrip = nullptr;
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  m_pDb->wblockCloneObjects(ids, pDest->getModelSpaceId(), *pMap, OdDb::kDrcIgnore);

  // A pair is built with the source id as its key; compute fills in the clone's id and returns
  // false if the object was not cloned.
  OdDbIdPair pair(ids[1]);
  ASSERT_TRUE(pMap->compute(pair));
  kvnDbFbxSceneWrapperPtr pClone = pair.value().safeOpenObject();
  EXPECT_EQ(pClone->database(), pDest.get());
  const auto& c = only(pClone.get());
  ASSERT_EQ(c.faceMaterials.size(), 2u);
  // A material is matched by name. "Grass two_materials" is already in the destination and is
  // reused, while "Gravel two_materials" is not and arrives as a copy belonging to the
  // destination.
  EXPECT_EQ(c.faceMaterials[0], existing);
  EXPECT_NE(c.faceMaterials[0], grass);
  EXPECT_EQ(c.faceMaterials[1].database(), pDest.get());
  OdDbDictionaryPtr pMaterials = pDest->getMaterialDictionaryId().safeOpenObject();
  EXPECT_EQ(pMaterials->getAt(L"Gravel two_materials"), c.faceMaterials[1]);
  ASSERT_NE(c.faceData.get(), nullptr);

  // The animated clone is listed in the destination's scenes dictionary.
  OdArray<kvnDbFbxSceneDescriptorPtr> listed = kvnDbFbxSceneDescriptor::getDbDescriptors(pDest);
  // Two wrappers were cloned, but only the plant has animations, so one descriptor is listed, and
  // it must name the clone and not the source wrapper.
  ASSERT_EQ(listed.size(), 1u);
  OdDbIdPair plantPair(ids[0]);
  ASSERT_TRUE(pMap->compute(plantPair));
  EXPECT_EQ(listed[0]->getObjectId(), plantPair.value());
  // Everything still open from the destination is released before the destination database itself.
  listed.clear();
  pClone = nullptr;
  pMaterials = nullptr;
  pDest.release();
}

TEST_F(FbxTest, CloneWithinTheDrawingIsAnOrdinaryClone)
{
  kvnDbFbxSceneWrapperPtr pStrip = append(fixture("two_materials.fbx"));
  OdDbObjectIdArray ids;
  ids.append(pStrip->objectId());
  pStrip = nullptr;
  OdDbDictionaryPtr pMaterials = m_pDb->getMaterialDictionaryId().safeOpenObject();
  // Taken after the load, so the strip's own materials are already included and any rise would
  // come from the clone.
  const unsigned int before = pMaterials->numEntries();
  pMaterials = nullptr;
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  m_pDb->wblockCloneObjects(ids, m_pDb->getModelSpaceId(), *pMap, OdDb::kDrcIgnore);
  pMaterials = m_pDb->getMaterialDictionaryId().safeOpenObject();
  EXPECT_EQ(pMaterials->numEntries(), before);
  // The original and its clone; the model space of the new database was empty before.
  EXPECT_EQ(entityCount(), 2);
}

TEST_F(FbxTest, NonAsciiPathLoads)
{
  const QString path = m_dir.filePath(QStringLiteral("Bänke und Stühle ø.fbx"));
  ASSERT_TRUE(QFile::copy(fixture("cube_cm_yup.fbx"), path));
  CountingGraphics app;
  OdDbEntityPtr pEntity =
    kvnImportFbx(m_pDb, OdString::fromQString(path), true, false, false, false, true, &app, [](const QString&) {});
  ASSERT_FALSE(pEntity.isNull());
  kvnDbFbxSceneWrapperPtr pWrapper = kvnDbFbxSceneWrapper::cast(pEntity);
  EXPECT_EQ(pWrapper->getSourceFile().toQString(), path);
  EXPECT_EQ(only(pWrapper.get()).faceOffsets.size(), 6u);
  OdDbDictionaryPtr pMaterials = m_pDb->getMaterialDictionaryId().safeOpenObject();
  // The material name is built from the file's base name with umlauts and spaces intact, as they
  // are not among the characters that validSymbolName replaces.
  EXPECT_TRUE(pMaterials->has(OdString::fromQString(QStringLiteral("Stone Bänke und Stühle ø"))));
}

TEST_F(FbxTest, UnchangedRegistrationKeepsItsDescriptor)
{
  kvnDbFbxSceneWrapperPtr pWrapper = append(writeAnimatedScene(m_dir.filePath("plant.fbx")));
  const OdDbObjectId first = scenesDictionary()->getAt(pWrapper->dictionaryKey());
  ASSERT_FALSE(first.isNull());
  // Registers the same wrapper again with the same path and animations. The entry must keep its
  // object id, not just its key, so that anything holding the id still finds a living descriptor.
  pWrapper->setSourceFile(pWrapper->getSourceFile());
  EXPECT_EQ(scenesDictionary()->getAt(pWrapper->dictionaryKey()), first);
  EXPECT_FALSE(first.isErased());
  EXPECT_EQ(scenesDictionary()->numEntries(), 1u);
}

TEST_F(FbxTest, BrokenScenesDictionaryFailsTheImportAndLeavesNothing)
{
  // An entry of the wrong kind under "FBXScenesDictionary".
  OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  // A material under this key makes the lookup of a dictionary fail by its class, which is a
  // different case from the key being absent.
  pNod->setAt(L"FBXScenesDictionary", OdDbMaterial::createObject());
  pNod = nullptr;
  CountingGraphics app;
  QStringList printed;
  // The scene has to be animated: one without stacks never touches the scenes dictionary and would
  // import here without trouble.
  const QString path = writeAnimatedScene(m_dir.filePath("plant.fbx"));
  const int before = entityCount();
  EXPECT_TRUE(kvnImportFbx(m_pDb, OdString::fromQString(path), true, false, false, false, true, &app,
                           [&printed](const QString& text) { printed.append(text); })
                .isNull());
  EXPECT_EQ(entityCount(), before);
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed[0].startsWith(QStringLiteral("cannot read ") + path)) << printed[0].toStdString();
  EXPECT_EQ(app.resumed, 1);
  // Asking for the descriptors throws on a wrong kind of entry, whereas a null database or a
  // drawing with no scenes gives an empty array.
  EXPECT_THROW(kvnDbFbxSceneDescriptor::getDbDescriptors(m_pDb), OdError);
}

TEST_F(FbxTest, DescriptorSurvivesSavingAndOpeningTheDrawing)
{
  kvnDbFbxSceneWrapperPtr pWrapper = append(writeAnimatedScene(m_dir.filePath("plant.fbx")));
  // Object ids belong to one open database, so the wrapper is recognised in the reopened drawing
  // by its handle, which is saved with it.
  const OdDbHandle wrapperHandle = pWrapper->objectId().getHandle();
  pWrapper = nullptr;
  const QString drawing = m_dir.filePath("garden.dwg");
  m_pDb->writeFile(OdString::fromQString(drawing), OdDb::kDwg, OdDb::kDHL_CURRENT);
  OdDbDatabasePtr pRead = m_runtime.services().readFile(OdString::fromQString(drawing));
  ASSERT_FALSE(pRead.isNull());
  OdArray<kvnDbFbxSceneDescriptorPtr> listed = kvnDbFbxSceneDescriptor::getDbDescriptors(pRead);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]->getObjectId().getHandle(), wrapperHandle);
  EXPECT_EQ(listed[0]->getSourceFile().toQString(), m_dir.filePath("plant.fbx"));
  ASSERT_EQ(listed[0]->getAnimations().size(), 1u);
  EXPECT_EQ(listed[0]->getAnimations()[0], OdString(L"Sway"));
  // The descriptors belong to the reopened drawing, so they are released before it is.
  listed.clear();
  pRead.release();
}

TEST_F(FbxTest, RegisteringTwiceAndUnregisteredUseFail)
{
  // Turns a thrown OdError into its number so that it can be compared, with 0 for a call that
  // throws nothing. Other exceptions pass through and fail the test.
  auto code = [](const std::function<void()>& f) {
    try
    {
      f();
    }
    catch (const OdError& e)
    {
      return int(e.code());
    }
    return 0;
  };
  EXPECT_EQ(code([] { kvnDbFbxSceneWrapper::rxInit(); }), 314);
  EXPECT_EQ(code([] { kvnDbFbxSceneDescriptor::rxInit(); }), 314);
  // The same order as in TearDown: the database has to go before its classes are unregistered.
  m_pDb.release();
  kvnDbFbxUninitApp();
  EXPECT_FALSE(kvnDbFbxSceneWrapper::hasFBXManager());
  EXPECT_EQ(code([] { kvnDbFbxSceneWrapper::rxUninit(); }), 255);
  EXPECT_EQ(code([] { kvnDbFbxSceneWrapper::createObject(); }), 255);
  EXPECT_EQ(code([] { kvnDbFbxSceneDescriptor::createObject(); }), 255);
  // Registration and database are restored because TearDown releases and unregisters once more.
  kvnDbFbxInitApp();
  m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
}

namespace
{
// Writes an object's fields into a fresh filer and rewinds it, so the result can go straight into
// dwgInFields or have its bytes copied. The type matters because a record may be written
// differently for file, undo and copy.
OdSmartPtr<OdDbTaggedFiler> recordOf(const OdDbObject* object, OdDbDatabase* pDb, OdDb::FilerType type)
{
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(type, pDb);
  object->dwgOutFields(f);
  f->rewind();
  return f;
}

// Compares the containers of two wrappers field by field. The node is left out, since it depends
// on whether a scene is loaded, and callers check it themselves. It returns void because it uses
// ASSERT.
void expectSameContainers(const kvnDbFbxSceneWrapper& a, const kvnDbFbxSceneWrapper& b)
{
  // This one is fatal: the loop looks up every key in both maps and dereferences the result, which
  // needs the same keys on both sides.
  ASSERT_EQ(a.getMeshDataContainers().keys(), b.getMeshDataContainers().keys());
  for (auto key : a.getMeshDataContainers().keys())
  {
    const auto& x = *a.getMeshDataContainers().value(key);
    const auto& y = *b.getMeshDataContainers().value(key);
    EXPECT_EQ(x.vertices, y.vertices);
    EXPECT_EQ(x.faceList, y.faceList);
    EXPECT_EQ(x.faceOffsets, y.faceOffsets);
    EXPECT_EQ(x.faceMappers, y.faceMappers);
    EXPECT_EQ(x.faceNormals, y.faceNormals);
    EXPECT_EQ(x.faceMaterials, y.faceMaterials);
    EXPECT_EQ(x.vertexNormals, y.vertexNormals);
    EXPECT_EQ(x.vertexMappingCoords, y.vertexMappingCoords);
    EXPECT_EQ(x.vertexFaces, y.vertexFaces);
    EXPECT_EQ(x.edgeVisibility, y.edgeVisibility);
    EXPECT_EQ(x.coincidentVertices, y.coincidentVertices);
    EXPECT_EQ(x.nodeTransform, y.nodeTransform);
    EXPECT_EQ(x.faceSelectionMarkers, y.faceSelectionMarkers);
  }
}
}

TEST_F(FbxTest, TheRecordKeepsMeshesPlaybackAndSpeedHints)
{
  const QString path = writeAnimatedScene(m_dir.filePath("plant.fbx"));
  kvnDbFbxSceneWrapperPtr pWrapper = append(path);
  ASSERT_TRUE(pWrapper->scene()) << pWrapper->lastLoadError().toStdString();
  // The values set here differ from the defaults (a hint of 1.5, an identity transform), so a
  // field that is not written or not read shows up as its default. Among the options, all but the
  // third are flipped.
  pWrapper->setDistancePerMeterHint(0, 3.25);
  pWrapper->setMaterialsImportOptions(false, true, false, true, false);
  pWrapper->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  pWrapper->setCurrentTime(1200);

  // Read in this run (the scene cached) and as after a restart (no scene).
  for (const bool cached : {true, false})
  {
    // Dropping and recreating the manager empties the cache, while pWrapper keeps its own scene.
    // The cached pass must therefore come first.
    if (!cached)
      kvnDbFbxSceneWrapper::destroyFBXManager(), kvnDbFbxSceneWrapper::initFBXManager();
    for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler})
    {
      SCOPED_TRACE(testing::Message() << "cached " << cached << " filer " << int(type));
      // The reading wrapper is not in any database, so what it shows afterwards comes from the
      // record and, in the first pass, from the cached scene.
      kvnDbFbxSceneWrapperPtr pBack = kvnDbFbxSceneWrapper::createObject();
      ASSERT_EQ(pBack->dwgInFields(recordOf(pWrapper, m_pDb, type)), eOk);
      EXPECT_EQ(pBack->getSourceFile(), pWrapper->getSourceFile());
      EXPECT_EQ(pBack->getAnimationName(0), OdString(L"Sway"));
      EXPECT_DOUBLE_EQ(pBack->getAnimationDistancePerSecondHint(0), 3.25);
      EXPECT_EQ(pBack->getCurrentAnimationStack(), 0);
      EXPECT_EQ(pBack->getTransform(), pWrapper->getTransform());
      bool o[5];
      pBack->getMaterialsImportOptions(o[0], o[1], o[2], o[3], o[4]);
      EXPECT_EQ(std::vector<bool>(o, o + 5), std::vector<bool>({false, true, false, true, false}));
      EXPECT_EQ(bool(pBack->scene()), cached);
      // The stack made current again starts at its beginning; without the
      // scene the stored time stays.
      EXPECT_EQ(pBack->getCurrentAnimationTime(), cached ? 0 : 1200);
      expectSameContainers(*pWrapper, *pBack);
      // With the scene in the cache both wrappers share it, so even the node pointers are equal.
      // Without it the meshes are still complete, but there is no node to point to.
      if (cached)
        EXPECT_EQ(pBack->getMeshDataContainers().first()->node, pWrapper->getMeshDataContainers().first()->node);
      else
        EXPECT_EQ(pBack->getMeshDataContainers().first()->node, nullptr);
    }
  }
}

TEST_F(FbxTest, OlderRecordsReadByTheirLayout)
{
  // The record of earlier builds: entity data alone. It reads as a new wrapper.
  kvnDbFbxSceneWrapperPtr pOld = kvnDbFbxSceneWrapper::createObject();
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  // The qualified call skips the wrapper's own fields, so the record ends right after the entity
  // data. The reader has to take that end as an old record, not as a broken one.
  pOld->OdDbEntity::dwgOutFields(f);
  f->rewind();
  kvnDbFbxSceneWrapperPtr pBack = kvnDbFbxSceneWrapper::createObject();
  ASSERT_EQ(pBack->dwgInFields(f), eOk);
  EXPECT_TRUE(pBack->getSourceFile().isEmpty());
  EXPECT_TRUE(pBack->getAnimationNames().empty());
  EXPECT_EQ(pBack->getCurrentAnimationStack(), -1);

  // One triangle in the 107 layout, a 105 record (names, no hints) and a 100
  // record (no vertex faces, no edge visibility).
  for (const OdInt32 version : {107, 105, 100})
  {
    SCOPED_TRACE(version);
    f = kvnFbxTriangleRecord(m_pDb, kvnFbxTestRecord{version});
    pBack = kvnDbFbxSceneWrapper::createObject();
    ASSERT_EQ(pBack->dwgInFields(f), eOk);
    // The container's key comes from the record, where the triangle is stored under 7.
    const auto& c = *pBack->getMeshDataContainers().value(7);
    EXPECT_EQ(c.vertices.size(), 3u);
    EXPECT_EQ(c.faceSelectionMarkers, std::vector<OdGsMarker>({1}));
    EXPECT_EQ(pBack->getCurrentAnimationTime(), 0);
    // The path names no file, and the record still reads with eOk: the meshes come from the
    // record, not from the source file.
    EXPECT_EQ(pBack->getSourceFile(), OdString(OD_T("/nowhere/deer.fbx")));
    if (version >= 105)
    {
      EXPECT_EQ(pBack->getAnimationNames().size(), 2u);
      // Version 107 stores the hints, here 4.0. A 105 record has the names but no hints, so both
      // stacks get the default of 1.5.
      EXPECT_DOUBLE_EQ(pBack->getAnimationDistancePerSecondHint(1), version == 107 ? 4.0 : 1.5);
      EXPECT_EQ(pBack->getCurrentAnimationStack(), 1);
      EXPECT_EQ(c.edgeVisibility, std::vector<OdUInt8>({1, 1, 2}));
      EXPECT_EQ(c.faceNormals.size(), 1u) << "computed from the vertex faces";
    }
    else
    {
      EXPECT_TRUE(pBack->getAnimationNames().empty());
      EXPECT_EQ(pBack->getCurrentAnimationStack(), 0);
      // Without stored flags each of the three edges gets 2, and without vertex faces there is
      // nothing to compute a face normal from, so the normals stay empty.
      EXPECT_EQ(c.edgeVisibility, std::vector<OdUInt8>({2, 2, 2}));
      EXPECT_EQ(c.faceNormals.size(), 0u);
    }
  }
}

TEST_F(FbxTest, ABrokenRecordIsRefusedAndChangesNothing)
{
  kvnDbFbxSceneWrapperPtr pWrapper = append(writeAnimatedScene(m_dir.filePath("plant.fbx")));
  ASSERT_TRUE(pWrapper->scene());
  pWrapper->setDistancePerMeterHint(0, 4.0);
  OdSmartPtr<OdDbTaggedFiler> whole = recordOf(pWrapper, m_pDb, OdDb::kFileFiler);
  // A copy of the raw bytes, from which shortened records can be cut without writing the object
  // again.
  const std::vector<OdUInt8> bytes(whole->data(), whole->data() + whole->length());

  // One target takes all the broken records in turn, so anything that a refused record left behind
  // would also show in the passes after it.
  kvnDbFbxSceneWrapperPtr pTarget = kvnDbFbxSceneWrapper::createObject();
  // Cut short at many places, and one face index pointing past the vertices.
  std::vector<std::vector<OdUInt8>> broken;
  // Steps down from one byte short to a third of the length. With 4000 bytes the step is 100 and
  // the cuts are 3999, 3899 and so on to 1399, 27 in all. The minimum step of 1 keeps the loop
  // moving for tiny records. Much shorter cuts would near the bare entity record, which is valid.
  for (size_t cut = bytes.size() - 1; cut > bytes.size() / 3; cut -= std::max<size_t>(1, bytes.size() / 40))
    broken.emplace_back(bytes.begin(), bytes.begin() + cut);
  {
    // The index is spoiled in a second wrapper read from the same record, so the original stays
    // whole. The container is only handed out as const, hence the cast.
    kvnDbFbxSceneWrapperPtr pBad = kvnDbFbxSceneWrapper::createObject();
    ASSERT_EQ(pBad->dwgInFields(recordOf(pWrapper, m_pDb, OdDb::kFileFiler)), eOk);
    auto& c = const_cast<kvnDbFbxSceneWrapper::MeshDataContainer&>(*pBad->getMeshDataContainers().first());
    // Entry 0 is the first face's corner count, so entry 1 is its first corner; 1000 is far past
    // the vertices of a quad.
    c.faceList[1] = 1000;
    OdSmartPtr<OdDbTaggedFiler> f = recordOf(pBad, m_pDb, OdDb::kFileFiler);
    broken.emplace_back(f->data(), f->data() + f->length());
  }
  for (const std::vector<OdUInt8>& record : broken)
  {
    SCOPED_TRACE(record.size());
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    f->setData(record.data(), record.size());
    // The exact code is left open, as it may differ with the place of the cut; what counts is a
    // refusal and a target that still looks new.
    EXPECT_NE(pTarget->dwgInFields(f), eOk);
    EXPECT_TRUE(pTarget->getSourceFile().isEmpty());
    EXPECT_TRUE(pTarget->getMeshDataContainers().isEmpty());
    EXPECT_TRUE(pTarget->getAnimationNames().empty());
  }
}

// With a project open but no copy made (its objects folder cannot be created),
// the wrapper keeps the path it was given rather than naming a missing copy.
TEST_F(FbxTest, TheSourcePathStaysWhenTheProjectCopyFails)
{
  const QString root = m_dir.filePath("projects/p2/root");
  ASSERT_TRUE(QDir().mkpath(root));
  // A plain file named "Objects" takes the place of the objects folder, so the folder cannot be
  // created and the copy fails whatever rights the test runs with.
  QFile blocker(root + QStringLiteral("/Objects"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  kvnFakeProjectManager projects(root);
  kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  kvnDbFbxSceneWrapperPtr pWrapper = append(fixture("two_materials.fbx"));
  kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
  EXPECT_TRUE(pWrapper->scene()) << pWrapper->lastLoadError().toStdString();
  EXPECT_EQ(pWrapper->getSourceFile().toQString(), fixture("two_materials.fbx"));
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Objects/two_materials.fbx")));
}

// A corner index outside the control points or the UVs never reaches the face
// list: the scene loads without the broken geometry, and no container is half
// built from it.
TEST_F(FbxTest, AnIndexOutsideThePointsOrUvsNeverReachesTheFaceList)
{
  QFile source(fixture("cube_cm_yup.fbx"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray text = source.readAll();
  // One edit of the cube's text and the number of containers it must leave. The "intact" case
  // replaces a text with itself, which shows that rewriting the file is not what loses the mesh.
  struct Case { const char* what; const char* from; const char* to; int containers; };
  // In an FBX polygon list a negative entry closes the polygon and stands for -entry - 1, so
  // "0,3,2,-2" is the quad 0, 3, 2, 1. The cube has 8 control points, 0 to 7, which puts 99
  // outside them.
  const Case cases[] = {
    {"intact", "a: 0,3,2,-2,4,5", "a: 0,3,2,-2,4,5", 1},
    {"control point", "a: 0,3,2,-2,4,5", "a: 99,3,2,-2,4,5", 0},
    {"uv", "a: 0,1,2,3,0,1,2,3", "a: 99,1,2,3,0,1,2,3", 0},
  };
  for (const Case& c : cases)
  {
    QByteArray broken = text;
    // If the fixture's text ever changes, the test stops here instead of loading an unbroken file
    // under a case that expects a broken one.
    ASSERT_TRUE(broken.contains(c.from)) << c.what;
    // indexOf finds the first occurrence, so one place is changed and the rest of the file stays
    // as it was.
    broken.replace(broken.indexOf(c.from), int(std::strlen(c.from)), c.to);
    // The first two letters of the case name keep the files apart: index_in.fbx, index_co.fbx and
    // index_uv.fbx. Different paths also keep an earlier case's cached scene out of the next.
    const QString path = m_dir.filePath(QStringLiteral("index_%1.fbx").arg(QLatin1String(c.what).left(2)));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(broken);
    out.close();
    kvnDbFbxSceneWrapperPtr pWrapper = append(path);
    for (const auto& c2 : pWrapper->getMeshDataContainers())
      for (size_t f = 0; f < c2->faceOffsets.size(); ++f)
        for (int k = 1; k <= c2->faceList[c2->faceOffsets[f]]; ++k)
          EXPECT_LT(c2->faceList[c2->faceOffsets[f] + k], OdInt32(c2->vertices.size())) << c.what;
    ASSERT_TRUE(pWrapper->scene()) << c.what;
    // Assimp leaves a broken geometry out whole; the rest of the file loads.
    EXPECT_EQ(pWrapper->getMeshDataContainers().size(), c.containers) << c.what;
  }
}

// The material dictionary is an object of another class, so resolving the first
// material throws inside the load: the load fails with the reason, no container
// is left half built, nothing is thrown to the caller, and the import resumes
// the render sessions and leaves nothing behind.
TEST_F(FbxTest, AnExceptionInsideTheLoadFailsItAndLeavesNoContainers)
{
  OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  // Replaces the entry in the drawing itself. The load meets it when it looks up the first
  // material, after the file has been read successfully, so the failure comes from the middle of
  // the work.
  pNod->setAt(L"ACAD_MATERIAL", OdDbMaterial::createObject());
  pNod = nullptr;
  // Declared outside because the statement inside EXPECT_NO_THROW has its own scope, and the
  // wrapper is examined after it.
  kvnDbFbxSceneWrapperPtr pWrapper;
  EXPECT_NO_THROW(pWrapper = append(fixture("two_materials.fbx")));
  ASSERT_FALSE(pWrapper.isNull());
  EXPECT_FALSE(pWrapper->scene());
  EXPECT_FALSE(pWrapper->lastLoadError().isEmpty());
  EXPECT_TRUE(pWrapper->getMeshDataContainers().isEmpty());
  pWrapper->erase();
  pWrapper = nullptr;

  CountingGraphics app;
  QStringList printed;
  // Counted after the hand-made wrapper has been erased, so a difference later can only come from
  // the import.
  const int before = entityCount();
  EXPECT_TRUE(kvnImportFbx(m_pDb, OdString::fromQString(fixture("two_materials.fbx")), true, false, false, false,
                           true, &app, [&printed](const QString& text) { printed.append(text); })
                .isNull());
  EXPECT_EQ(entityCount(), before);
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed[0].startsWith(QStringLiteral("cannot read "))) << printed[0].toStdString();
  EXPECT_EQ(app.suspended, 1);
  // The sessions are resumed although the load failed through an exception, so the resume cannot
  // hang on the successful path alone.
  EXPECT_EQ(app.resumed, 1);
}

// A scene is held by the cache and by every wrapper that uses it, and dies
// with its last holder: a second load of the same file neither destroys the
// first wrapper's scene nor keeps it alive once that wrapper lets it go, and
// the manager going leaves the live wrappers' scenes alone.
TEST_F(FbxTest, AScenePointerNeverDanglesAndDiesWithItsLastHolder)
{
  const QString path = fixture("cube_cm_yup.fbx");
  kvnDbFbxSceneWrapperPtr first = append(path);
  // A weak pointer watches the scene without holding it. A shared one would add a holder, and the
  // scene could then never be seen to die.
  std::weak_ptr<FbxScene> firstScene = first->scene();
  ASSERT_FALSE(firstScene.expired());
  kvnDbFbxSceneWrapperPtr second = append(path);
  ASSERT_TRUE(second->scene());
  // The second load put its own scene into the cache in place of the first.
  EXPECT_EQ(kvnDbFbxSceneWrapper::cachedScene(path), second->scene());
  // The first wrapper's scene lives on with it alone, whole.
  EXPECT_EQ(firstScene.lock(), first->scene());
  // The temporary pointers of the line above are gone by now, so the one holder left is the first
  // wrapper.
  EXPECT_EQ(firstScene.use_count(), 1);
  EXPECT_EQ(only(first.get()).faceOffsets.size(), 6u);
  // The container points at a node inside the scene, so this pointer is good only as long as the
  // wrapper holds that scene.
  EXPECT_NE(only(first.get()).node, nullptr);
  // Loading another file lets it go, and nothing else holds it.
  first->setSourceFile(OdString::fromQString(fixture("two_materials.fbx")));
  EXPECT_TRUE(firstScene.expired());

  std::weak_ptr<FbxScene> secondScene = second->scene();
  kvnDbFbxSceneWrapper::destroyFBXManager();
  EXPECT_FALSE(secondScene.expired());
  // Before the manager went there were two holders, the cache and the second wrapper; now the
  // wrapper is the last one.
  EXPECT_EQ(secondScene.use_count(), 1);
  EXPECT_EQ(only(second.get()).faceOffsets.size(), 6u);
  kvnDbFbxSceneWrapper::initFBXManager();
}
