#ifndef KVN_VIEW_DATA_COLLECTOR_SIMPLIFIER_H
#define KVN_VIEW_DATA_COLLECTOR_SIMPLIFIER_H

// The collector's output geometry: every triangle becomes three vertices of
// the mesh of its material, with a normal per vertex and a kind per edge;
// shells have their edges sorted into feature (visible) and smooth ones first.
#include "kvnViewDataCollectorMesh.h"

#include "OdDbObjectId.h"
#include "OdGiGeometrySimplifier.h"

#include <QVector>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OdGsBaseVectorizer;

namespace kvnViewDataCollector {

class kvnViewDataCollectorSimplifier : public OdGiGeometrySimplifier
{
public:
  // Edges meeting at more than this angle (degrees) are feature edges.
  static constexpr double kFeatureAngle = 80.0;
  // A vertex normal further than this (degrees) from its face makes the edge smooth.
  static constexpr double kVertexNormalAngle = 5.0;

  typedef std::map<OdDbObjectId, MeshData> MaterialMeshes;

  ~kvnViewDataCollectorSimplifier() override;

  void generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData = nullptr) override;
  void meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal) override;
  void generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData = nullptr,
                          const OdGiFaceData* pFaceData = nullptr) override;
  void shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal) override;
  void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) override;
  // Fills the visible and smooth edge sets from one shell.
  virtual void classifyShellEdges(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                                  const OdGiFaceData* pFaceData);

  // The entity being drawn (null: none); a polygon mesh's own edge flags classify its shells.
  void setCurrentEntity(const OdDbObjectId& id);
  const OdDbObjectId& currentEntity() const { return m_currentEntity; }
  void setCurrentMaterial(const OdDbObjectId& id) { m_currentMaterial = id; }
  const OdDbObjectId& currentMaterial() const { return m_currentMaterial; }
  MaterialMeshes& meshes() { return m_meshes; }
  QVector<OdDbObjectId>& blockStack() { return m_blockStack; }
  void clearEdgeSets();
  bool isVisibleEdge(OdInt32 from, OdInt32 to) const { return m_visible.count(edgeKey(from, to)) != 0; }
  bool isSmoothEdge(OdInt32 from, OdInt32 to) const { return m_smooth.count(edgeKey(from, to)) != 0; }
  size_t visibleEdgeCount() const { return m_visible.size(); }
  size_t smoothEdgeCount() const { return m_smooth.size(); }
  void setUseModelCoordinates(bool use) { m_useModelCoordinates = use; }
  bool useModelCoordinates() const { return m_useModelCoordinates; }
  // The vectorizer whose model transform model coordinates undo.
  void setVectorizer(OdGsBaseVectorizer* vectorizer) { m_vectorizer = vectorizer; }

  // What an entity's draw must not lose to a nested entity's draw.
  struct EntityState
  {
    OdDbObjectId entity;
    bool isPolyMesh = false;
    MaterialMeshes meshes;
  };
  EntityState takeEntityState();
  void restoreEntityState(EntityState&& state);

protected:
  void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record) override;

private:
  static std::uint64_t edgeKey(OdInt32 from, OdInt32 to)
  {
    return (std::uint64_t(std::uint32_t(from)) << 32) | std::uint32_t(to);
  }
  bool classifyGenericShell(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                            const OdGiFaceData* pFaceData);
  void classifyPolyMeshShell(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData);

  const OdGiFaceData* m_faceData = nullptr;
  int m_faceCounter = 0;
  // The loop starts of the shell being triangulated and their face numbers.
  const OdInt32* m_shellFaceList = nullptr;
  std::vector<OdInt32> m_faceStarts;
  OdInt32 m_meshColumns = 0;
  bool m_inMeshFace = false;
  OdDbObjectId m_currentEntity;
  bool m_currentIsPolyMesh = false;
  QVector<OdDbObjectId> m_blockStack;
  OdDbObjectId m_currentMaterial;
  MaterialMeshes m_meshes;
  std::unordered_set<std::uint64_t> m_visible;
  std::unordered_set<std::uint64_t> m_smooth;
  std::unordered_map<std::uint64_t, OdGeVector3d> m_pending;
  bool m_useModelCoordinates = false;
  OdGsBaseVectorizer* m_vectorizer = nullptr;
};

} // namespace kvnViewDataCollector

#endif
