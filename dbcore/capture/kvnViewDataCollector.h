#ifndef KVN_VIEW_DATA_COLLECTOR_H
#define KVN_VIEW_DATA_COLLECTOR_H

// What a drawing shows in 3D as triangle meshes, one per entity and material,
// each reported once for every place where model space shows the entity: an
// entity of a block is tessellated once, in its block's coordinates, and
// reported per reference with the accumulated transform.
#include "kvnViewDataCollectorMesh.h"
#include "kvnViewDataCollectorSimplifier.h"

#include "OdDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdSharedPtr.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kvnViewDataCollector {

class kvnViewDataCollectorDevice : public OdGsBaseVectorizeDevice
{
public:
  ODRX_DECLARE_MEMBERS(kvnViewDataCollectorDevice);
  ~kvnViewDataCollectorDevice() override;
  void setSimplifier(const OdSharedPtr<kvnViewDataCollectorSimplifier>& simplifier) { m_simplifier = simplifier; }
  kvnViewDataCollectorSimplifier* simplifier() const { return m_simplifier.get(); }
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;

private:
  OdSharedPtr<kvnViewDataCollectorSimplifier> m_simplifier;
};

class kvnViewDataCollectorView : public OdGsBaseVectorizeViewDef
{
public:
  ~kvnViewDataCollectorView() override;
  void setCollectorOptions(const CollectCallback* callback, bool useModelCoordinates, bool weldVertices);
  void update() override;
  void beginViewVectorization() override;
  // Reports what the pass gathered and forgets it.
  void endViewVectorization() override;
  void draw(const OdGiDrawable* pDrawable) override;
  void onTraitsModified() override;
  // Shaded: entities draw their faces.
  OdGiRegenType regenType() const override { return kOdGiHideOrShadeCommand; }

  // Entities whose capture a damaged shell ended, by handle, in the order met.
  const OdStringArray& skippedEntities() const { return m_skipped; }

private:
  kvnViewDataCollectorSimplifier& simplifier() const;
  void drawBlock(const OdDbObjectId& blockId, const OdGiDrawable* pBlock);
  void drawEntity(const OdDbObjectId& id, const OdGiDrawable* pDrawable);
  void report();
  // Writes the shells and makes the welds that wait, several at a time.
  void finishPending();

  struct StubHash
  {
    size_t operator()(const OdDbObjectId& id) const { return std::hash<const void*>()(static_cast<OdDbStub*>(id)); }
  };
  typedef std::map<OdDbObjectId, MeshData> MaterialMeshes;
  std::unordered_map<OdDbObjectId, MaterialMeshes, StubHash> m_entityMeshes;
  // What each block (null: none) has gathered: entities and references.
  std::unordered_map<OdDbObjectId, std::unordered_set<OdDbObjectId, StubHash>, StubHash> m_blockContents;
  CollectCallback m_callback;
  bool m_weldVertices = false;
  // Meshes as drawn and where their welded forms go, waiting to be welded
  // several at a time (the same as one by one), and their corners.
  struct PendingWeld
  {
    MeshData source;
    MeshData* destination;
  };
  std::vector<PendingWeld> m_pendingWelds;
  // Shells kept by the simplifier, each its entity's only mesh, written with the welds.
  struct PendingShell
  {
    std::unique_ptr<kvnViewDataCollectorSimplifier::KeptShell> shell;
    OdDbObjectId entity;
    MeshData* destination;
  };
  std::vector<PendingShell> m_pendingShells;
  size_t m_pendingCorners = 0;
  OdStringArray m_skipped;
};

struct Statics
{
  // The drawing's current layout in one pass. The callback is copied, not kept.
  static void collectData(OdSmartPtr<OdDbDatabase> database, CollectCallback* callback, bool useModelCoordinates,
                          bool weldVertices);
  // The given objects, one pass each, all with the first one's drawing.
  static void collectObjectsData(OdArray<OdDbObjectId> ids, CollectCallback* callback, bool weldVertices);
  // Polygon meshes of every kind and FBX scenes.
  static bool isMeshEntity(const OdGiDrawable* drawable);
  // Shares the vertices of the source that are equal in position, normal and
  // texture coordinate; numbered in order of first use.
  static void weldMeshData(const MeshData& source, MeshData& destination);
};

// The device class with the run time (the core module's start-up).
void registerClasses();
void unregisterClasses();

} // namespace kvnViewDataCollector

#endif
