#ifndef KVN_IFC_DUMPER_H
#define KVN_IFC_DUMPER_H

// The advanced IFC import's state and its shell simplifier. The collector
// carries the target drawing, the project name, the material and the
// spatial names between the command, the capturing views and the simplifier;
// a view opens an entity list on its stack around each product, and the
// simplifier turns every shell drawn into one polygon mesh on the top list.
// While the collector batches meshes, the simplifier puts each mesh on the
// list unbuilt with its shell's data, and the batch's meshes are built side
// by side on the import's threads (flushMeshes), each product's proxy taking
// its built meshes then, in the order the products were drawn.
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3dArray.h"
#include "OdGiGeometrySimplifier.h"
#include "OdRxValue.h"
#include "OdSharedPtr.h"

#include <deque>
#include <unordered_set>
#include <vector>

class kvnIfcDumper : public OdRxObject
{
public:
  // A new collector: nothing held, a null material, no transform.
  static OdSmartPtr<kvnIfcDumper> createObject();
  ~kvnIfcDumper() override;

  std::vector<OdSmartPtr<OdDbEntity>> m_entities;
  OdSmartPtr<OdDbDatabase> m_database;
  OdString m_projectName;
  std::deque<std::vector<OdSmartPtr<OdDbEntity>>> m_entityListStack;
  OdDbObjectId m_defaultMaterialId;

  // From the file's world coordinates to the drawing's (its unit).
  OdGeMatrix3d m_worldToDrawing;
  // The names of the site, building and storey being drawn; empty at the start.
  OdString m_siteName;
  OdString m_buildingName;
  OdString m_storeyName;
  // Shells that gave no mesh: the build refused them, an index was out of
  // range, or no product list was open.
  int m_droppedShells = 0;

  // Batching: set while a whole file is drawn (kvnIfcDrawFile); a batch is
  // built once its shells hold m_batchVertices corners (a few megabytes of
  // shell data), and at the end.
  bool m_batchMeshes = false;
  std::size_t m_batchVertices = std::size_t(1) << 16;
  // A mesh to build from its shell's data.
  struct MeshJob
  {
    OdSmartPtr<OdDbEntity> mesh;
    OdGePoint3dArray vertices;
    OdArray<OdGeVector3d> normals;
    OdArray<OdGePoint3d> uvqs;
    OdArray<OdInt32> faces;
  };
  std::vector<MeshJob> m_meshJobs;
  std::size_t m_batchedVertices = 0;
  // A product's proxy, made when it was drawn, and its meshes in drawing order.
  struct PendingProduct
  {
    OdSmartPtr<OdDbEntity> proxy;
    std::vector<OdSmartPtr<OdDbEntity>> meshes;
  };
  std::vector<PendingProduct> m_pendingProducts;
  // Builds the batch's meshes (each on one thread), then appends each pending
  // product's built meshes to its proxy and the proxies that got any to
  // m_entities; a mesh its build refused counts as a dropped shell. The
  // meshes of a product still being drawn are built too and wait for it.
  void flushMeshes();
  // Drops the batch unbuilt (a draw that failed).
  void dropBatch();

private:
  // Meshes of the batches whose build failed, until their product takes its meshes.
  std::unordered_set<const OdDbEntity*> m_failedMeshes;
};
typedef OdSmartPtr<kvnIfcDumper> kvnIfcDumperPtr;

class kvnIfcGeometrySimplifier : public OdGiGeometrySimplifier
{
public:
  // Shells of at least this many vertices are copied in parallel. In
  // bench/ifcImportBench the parallel copy won at no size up to 4 million
  // vertices (the copy is bound by memory, and waking the threads costs more),
  // so the threshold lies beyond any shell met so far.
  static constexpr OdInt32 kParallelCopyThreshold = 1 << 30;

  // Keeps a plain pointer to the collector, which outlives it.
  static OdSharedPtr<kvnIfcGeometrySimplifier> createObject(kvnIfcDumper* context);
  // Faces only: the wires of a shell would make nothing.
  explicit kvnIfcGeometrySimplifier(kvnIfcDumper* context) : m_context(context) { setShellOutput(true, false); }
  kvnIfcDumper* context() const { return m_context; }

  // One mesh per shell on the collector's top list.
  void shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
                 const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
                 const OdGiVertexData* pVertexData = nullptr) override;
  // Inside a shell: 3 and the indices on the face list, the normal (or the
  // corners' when none comes) on the three vertices; OdError_InvalidIndex for
  // an index outside the shell. Outside a shell nothing.
  void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) override;

  // The vertex copy of a shell into the working arrays (for the benchmark).
  void copyVertices(OdInt32 numVertices, const OdGePoint3d* vertexList, bool parallel);
  const OdGePoint3dArray& shellVertices() const { return m_shellVertices; }

private:
  void emptyBuffers();

  kvnIfcDumper* m_context = nullptr;
  OdGePoint3dArray m_shellVertices;
  OdArray<OdGePoint3d> m_shellUvqs;
  OdArray<OdGeVector3d> m_shellNormals;
  OdArray<OdInt32> m_shellFaces;
  bool m_inShell = false;
};

OdSharedPtr<kvnIfcGeometrySimplifier> createIfcGeometrySimplifier(kvnIfcDumper* dumper);

// The text of an attribute value: a text as it is, any other kind through the
// value's conversion; false, the text unchanged, when there is none.
bool ifcValueToString(const OdRxValue& value, OdString& text);

#endif
