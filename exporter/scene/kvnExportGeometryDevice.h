#ifndef KVN_EXPORT_GEOMETRY_DEVICE_H
#define KVN_EXPORT_GEOMETRY_DEVICE_H

// The geometry every scene export takes: exportDatabaseView walks model
// space, expands block references and xBlocks with their transforms and
// inherited materials, and offers each other entity to a receiver; an
// entity the receiver asks for is drawn through a vectorizing device whose
// simplifier hands every triangle to the receiver with its normals, texture
// coordinates and material.
#include "kvnIGeometryExportReceiver.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPlacementKey.h"
#include "OdGiGeometrySimplifier.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdLargeAlloc.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

class kvnExportShellCache;

// Room for one entry per corner, kept between shells: zero when it comes
// if Zeroed, not kept when it grows (only the corners of the triangle being
// handed over count).
template <class T, bool Zeroed = false>
class kvnCornerBuffer
{
public:
  kvnCornerBuffer() = default;
  kvnCornerBuffer(const kvnCornerBuffer&) = delete;
  kvnCornerBuffer& operator=(const kvnCornerBuffer&) = delete;
  ~kvnCornerBuffer() { odrxFreeLarge(m_data, m_size * sizeof(T)); }
  // At least n entries; more when it grows by little.
  void ensure(size_t n)
  {
    if (n <= m_size)
      return;
    const size_t size = std::max(n, m_size + m_size / 2);
    T* data = static_cast<T*>(Zeroed ? odrxAllocLargeZeroed(size * sizeof(T)) : odrxAllocLarge(size * sizeof(T)));
    odrxFreeLarge(m_data, m_size * sizeof(T));
    m_data = data;
    m_size = size;
  }
  size_t size() const { return m_size; }
  T* data() const { return m_data; }

private:
  T* m_data = nullptr;
  size_t m_size = 0;
};

class kvnExportGeometrySimplifier : public OdGiGeometrySimplifier
{
public:
  OdInt32 triangleCount = 0;                // delivered since the driver reset it
  const OdGiFaceData* faceData = nullptr;  // of the shell or mesh being tessellated
  OdInt32 faceIndex = 0;                    // the face within it
  OdDbObjectId entityId;                    // the entity being drawn
  OdDbObjectId traitsMaterial;              // of the traits in force
  // Read once per drawn entity: its own material and its drawing's ByBlock id.
  OdDbObjectId entityMaterial;
  OdDbObjectId byBlockMaterial;
  kvnIGeometryExportReceiver* receiver = nullptr;

  kvnExportGeometrySimplifier();
  ~kvnExportGeometrySimplifier() override;
  kvnExportGeometrySimplifier(const kvnExportGeometrySimplifier&) = delete;
  kvnExportGeometrySimplifier& operator=(const kvnExportGeometrySimplifier&) = delete;

  void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) override;
  void generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData = nullptr,
                          const OdGiFaceData* pFaceData = nullptr) override;
  void generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData = nullptr) override;
  void shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal) override;
  void meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal) override;
  // Edges of shells and meshes give nothing.
  void polylineOut(OdInt32 numPoints, const OdInt32* vertexIndices) override;
  using OdGiGeometrySimplifier::polylineOut;

  // The box projection of a point by the dominant axis of its normal.
  static OdGePoint3d boxMapping(const OdGePoint3d& point, const OdGeVector3d& normal);
  // How simplifiers made from now on work out the normals of a list of
  // triangles (the receiver gets the same either way): helper threads for
  // a large list (-1: as many as the processor allows, up to four), the
  // chunks of 512 faces they may be ahead by (0: 128) and a cache of the
  // lists met again. For comparisons.
  static void setSolving(int helpers, bool cache, int ringChunks = 0);

private:
  // unitNormal: the triangle's own, when the caller has it already.
  void emitTriangle(const OdInt32* vertexIndices, const OdGeVector3d* unitNormal);
  // Grown to the highest corner index asked for, never shrunk; also the
  // vertex room of the runs handed over.
  kvnCornerBuffer<OdGeVector3d> m_normals;
  kvnCornerBuffer<OdGePoint3d, true> m_texCoords;
  // The solved faces of lists met again.
  std::unique_ptr<kvnExportShellCache> m_cache;
  // The run of triangles being gathered for the receiver.
  struct RunRoom;
  std::unique_ptr<RunRoom> m_run;
  // The runs of one shell's triangles on their way to the receiver.
  struct ShellRuns;
  void generateTriangleList(ShellRuns& shell, OdInt32 faceListSize, const OdInt32* faceList,
                            const OdUInt8* visibility, double tol);
  int m_helpers = -1;
  int m_ring = 0;
  bool m_cacheLists = true;
  // In a shell or mesh whose entity and receiver were checked at its start.
  bool m_primitiveReady = false;
};

class kvnExportGeometryDevice : public OdGsBaseVectorizeDevice
{
public:
  ODRX_DECLARE_MEMBERS(kvnExportGeometryDevice);
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;

  std::shared_ptr<kvnExportGeometrySimplifier> simplifier;
  kvnIGeometryExportReceiver* receiver = nullptr;  // not owned
};
typedef OdSmartPtr<kvnExportGeometryDevice> kvnExportGeometryDevicePtr;

class kvnExportGeometryView : public OdGsBaseVectorizeViewDef
{
public:
  void update() override;
  // Output in drawing coordinates.
  void beginViewVectorization() override;
  // Keeps the id of the entity being drawn: sub-entities keep their entity's.
  void draw(const OdGiDrawable* pDrawable) override;
  void onTraitsModified() override;
  OdGiRegenType regenType() const override;
  OdGiViewKind viewKind() const override { return OdGiViewKind::kGeometryExport; }

  kvnExportGeometrySimplifier& simplifier() const;
};

// A new device that shares the simplifier and points to the receiver.
kvnExportGeometryDevicePtr createExportDevice(const std::shared_ptr<kvnExportGeometrySimplifier>& simplifier,
                                              kvnIGeometryExportReceiver* receiver);

// The drawing's model space to the receiver, xBlocks in the representation
// given (0 plan to 4 navigation). Nothing without a drawing or viewport id.
// Objects whose drawing is not found (an xBlock without its representation's
// drawing, an external reference not loaded) are left out and named once in
// a warning of the drawing's host services (kvnLeftOutOfExport).
// The reference handed over is released. Answers the triangles handed over.
OdInt32 exportDatabaseView(OdDbDatabasePtr database, OdDbObjectId viewportId, kvnIGeometryExportReceiver* receiver,
                        int representation);

// The reason given when a drawing draws no faces to export.
QString kvnNothingToExport();

// One level of the walk: the block's entities that are not erased, each
// starting from the level's materials. A block already on the walk's path
// (a cycle) or nesting past the limit ends that branch with a debug line.
// What one block reference of the layout exports at most of the blocks
// inside its block (blocks that each insert the next twice over forty levels
// would place 2^40 copies): past it the rest is left out, told once.
constexpr OdUInt32 kvnExportNestedPlaced = 1u << 17;

struct kvnExportWalk
{
  kvnIGeometryExportReceiver* receiver = nullptr;
  kvnExportGeometryView* view = nullptr;  // null: nothing is drawn
  int representation = 4;
  std::vector<OdDbObjectId> path;
  OdDbObjectId lastLayer, lastLayerMaterial;  // the layer met last and its material
  OdDbPlacedBlocks placed;  // inside the reference of model space walked now
  // The objects left out, by the drawing they miss: how many of each.
  std::vector<std::pair<QString, int>> leftOut;
  void leaveOut(const QString& what);
};
// The warning that names what an export left out; empty for nothing.
QString kvnLeftOutOfExport(const std::vector<std::pair<QString, int>>& leftOut);
void walkBlockForExport(kvnExportWalk& walk, OdDbObjectId byBlockMaterial, OdDbObjectId byLayerMaterial,
                        const OdDbBlockReference* parentReference, const OdDbBlockTableRecord* block,
                        const OdGeMatrix3d& transform);

// The name of a scene element made from a drawing object:
// "<drawing>-<class>_O<handle>", or "<drawing>-<class>_M<second handle>_O<handle>"
// when the second id is valid; handles in decimal, "AcDbMaterial" shortened
// to "Mat". Empty for an invalid id.
QString elementName(const OdDbObjectId& objectId, const OdDbObjectId& secondId);

// The suffixes that tell one occurrence of an element from the others, in
// the form of a UUID without braces: one random UUID a scene, counted up in
// its last 48 bits for each further occurrence (drawing a random one each
// time costs more than the rest of an occurrence's node).
class kvnOccurrenceNames
{
public:
  kvnOccurrenceNames();
  QString next() { return at(take()); }
  // The number of the next occurrence, and the suffix of a number taken.
  quint64 take() { return m_count++; }
  QString at(quint64 number) const;

private:
  unsigned char m_base[16];
  quint64 m_count = 0;
};

// One entity in one material context (the entity, its ByBlock and its
// ByLayer material): the scene receivers draw each context once.
struct kvnExportOccurrenceKey
{
  OdDbStub* entity;
  OdDbStub* byBlock;
  OdDbStub* byLayer;
  bool operator==(const kvnExportOccurrenceKey& o) const
  {
    return entity == o.entity && byBlock == o.byBlock && byLayer == o.byLayer;
  }
};
struct kvnExportOccurrenceHash
{
  size_t operator()(const kvnExportOccurrenceKey& k) const;
};

// A triangle's material as the receivers take it: null and the drawing's
// ByBlock id become the context's ByBlock material, then the drawing's
// ByLayer id its ByLayer material.
OdDbObjectId resolveExportMaterial(const OdDbObjectId& material, const OdDbObjectId& dbByBlock,
                                   const OdDbObjectId& dbByLayer, const OdDbObjectId& byBlock,
                                   const OdDbObjectId& byLayer);

// The material context of the entity a receiver is given: the ByBlock and
// ByLayer materials it stands in and its drawing's ByBlock and ByLayer ids.
struct kvnExportMaterialContext
{
  OdDbObjectId byBlock, byLayer, dbByBlock, dbByLayer;

  // The context of a new entity (its drawing may be null).
  void setEntity(const OdDbObjectId& byBlockMaterial, const OdDbObjectId& byLayerMaterial, const OdDbEntity* entity)
  {
    byBlock = byBlockMaterial;
    byLayer = byLayerMaterial;
    const OdDbDatabase* database = entity ? entity->database() : nullptr;
    dbByBlock = database ? database->byBlockMaterialId() : OdDbObjectId();
    dbByLayer = database ? database->byLayerMaterialId() : OdDbObjectId();
  }
  OdDbObjectId resolve(const OdDbObjectId& material) const
  {
    return resolveExportMaterial(material, dbByBlock, dbByLayer, byBlock, byLayer);
  }
};

// The device class with the run time (the module's start-up).
void registerExportDeviceClass();
void unregisterExportDeviceClass();

#endif
