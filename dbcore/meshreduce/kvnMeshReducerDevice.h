#ifndef KVN_MESH_REDUCER_DEVICE_H
#define KVN_MESH_REDUCER_DEVICE_H

// The reducer's vectorizer: the view draws a mesh-like entity through the
// simplifier, which sorts its triangles by material; each material's
// triangles are reduced apart and merged into one polygon mesh that is kept
// as the entity's replacement.
#include "MeshReductionParams.h"
#include "kvnDbPolyMesh.h"

#include "OdDbObjectId.h"
#include "OdGsBaseVectorizeDevice.h"

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

// One material's triangles, three new points each before the reduction.
struct MeshBucket
{
  OdArray<OdGePoint3d> points;
  OdArray<OdInt32> faceList;
  OdArray<OdGeVector3d> normals;
  OdArray<OdGePoint3d> mappingCoords;
};

class kvnMeshReducerSimplifier : public OdGiGeometrySimplifier
{
public:
  // Reads nothing of a record but its traits: shells come straight from the draw.
  kvnMeshReducerSimplifier() { setShellsFromDraw(true); }

  OdDbObjectId currentEntityId;
  OdDbObjectId currentMaterialId;
  const OdGiFaceData* currentFaceData = nullptr;
  OdInt32 currentFaceIndex = 0;
  std::map<OdDbObjectId, MeshBucket> buckets;
  std::map<OdDbObjectId, kvnDbPolyMeshPtr> reducedMeshes;

  // Empties the buckets (also after they were moved away).
  void clearBuckets()
  {
    buckets.clear();
    m_pLastBucket = nullptr;
  }

  void polylineOut(OdInt32, const OdGePoint3d*) override {}
  void polylineOut(OdInt32, const OdInt32*) override {}
  void generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData) override;
  void meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal) override;
  void generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                          const OdGiFaceData* pFaceData) override;
  void shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal) override;
  void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) override;

protected:
  // The material of each replayed primitive.
  void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record) override;

private:
  MeshBucket& bucketOf(const OdDbObjectId& material);

  bool m_inMeshFace = false;
  // The bucket of the last triangle, and the triangles of the shell or mesh
  // being drawn (for the first bucket's room).
  MeshBucket* m_pLastBucket = nullptr;
  OdDbObjectId m_lastMaterial;
  OdUInt32 m_expectedTriangles = 0;
};

class kvnMeshReducerView : public OdGsBaseVectorizeViewDef
{
public:
  MeshReductionParams params;
  OdInt32 processedTriangles = 0;
  OdInt32 outputTriangles = 0;
  OdInt32 failedReductions = 0;
  OdInt32 succeededReductions = 0;
  // In the order reached; the set answers whether an entity was reached.
  OdArray<OdDbObjectId> processedIds;
  std::unordered_set<OdDbStub*> processedSet;
  // Failed mesh builds: the entity keeps its original.
  OdInt32 failedBuilds = 0;

  void setSimplifier(kvnMeshReducerSimplifier* pSimplifier) { m_pSimplifier = pSimplifier; }
  bool isProcessed(const OdDbObjectId& id) const { return processedSet.count(id.stub()) != 0; }

  void update() override;
  void beginViewVectorization() override;
  void draw(const OdGiDrawable* pDrawable) override;
  void onTraitsModified() override;
  // Drawables draw their own faces once, without the back faces of open meshes.
  OdGiViewKind viewKind() const override { return OdGiViewKind::kMainDocumentView; }

  // Classes whose graphics the reducer replaces.
  static bool isReducibleEntity(const OdRxObject* pObject);

  // Drawing an entity collects its triangles and makes its replacement with
  // the entity's properties; reducePending decimates them and builds each
  // replacement's mesh without touching a drawing (on OpenMP threads, one
  // mesh each), and takePending counts them and keeps the replacements in
  // the order reached. Unset, a run does both whenever enough triangles are
  // pending; set, the caller does them once the drawing is drawn.
  bool deferReduction = false;
  struct PendingMesh
  {
    OdDbObjectId id;
    std::map<OdDbObjectId, MeshBucket> buckets;
    kvnDbPolyMeshPtr pMesh;
    // What reducePending made of it.
    OdInt32 processed = 0, output = 0, succeeded = 0, failed = 0;
    bool built = false;
  };
  std::vector<PendingMesh> pending;
  void reducePending();
  void takePending();

private:
  void reduceEntity(const OdDbEntity* pEntity);
  static void reduceBuckets(const MeshReductionParams& p, PendingMesh& mesh);
  static void buildReplacement(const MeshReductionParams& p, PendingMesh& mesh);
  OdUInt64 m_pendingTriangles = 0;
  kvnMeshReducerSimplifier* m_pSimplifier = nullptr;
};

class kvnMeshReducerDevice : public OdGsBaseVectorizeDevice
{
public:
  ODRX_DECLARE_MEMBERS(kvnMeshReducerDevice);

  void setSimplifier(const std::shared_ptr<kvnMeshReducerSimplifier>& pSimplifier) { m_pSimplifier = pSimplifier; }
  const std::shared_ptr<kvnMeshReducerSimplifier>& simplifier() const { return m_pSimplifier; }

  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;

private:
  std::shared_ptr<kvnMeshReducerSimplifier> m_pSimplifier;
};
typedef OdSmartPtr<kvnMeshReducerDevice> kvnMeshReducerDevicePtr;

#endif
