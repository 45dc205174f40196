#ifndef KVN_BORDER_TRACKED_PASS_H
#define KVN_BORDER_TRACKED_PASS_H

// What the objects a border's session tracks do to one terrain build: the
// constraints gathered before the triangulation (with the sub-borders of
// tracked block references), the cuts and fill patches after it, and the
// heights the objects standing on it read once it is finished.
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"

#include <set>
#include <vector>

class CEntityMeshManager;
class CMeshBuilderCollector;
class TMeshBuilder;
class TMeshChange;
class kvnDbBorder;
class OdDbDatabase;
struct kvnTerrainInputs;

class kvnBorderTrackedPass
{
public:
  explicit kvnBorderTrackedPass(const kvnDbBorder& border);

  // The constraints of the tracked objects and of the sub-borders in tracked
  // block references; inputs, when given, receives what each object gave.
  void addConstraints(CMeshBuilderCollector& collector, kvnTerrainInputs* inputs = nullptr) const;
  // The cuts of the tracked objects into the triangulated terrain; the area
  // fills that lay their material on it are kept.
  void applyCuts(TMeshBuilder& terrain);
  // Whether the last pass kept fills to lay on the terrain.
  bool laysPatches() const { return !m_patches.empty(); }
  // One mesh per kept fill (tag 2, material reference 1) from the marker on; the next free marker.
  OdInt64 addFillPatches(TMeshBuilder& terrain, CEntityMeshManager& meshes, OdInt64 marker) const;
  // Each kept standing object the terrain's change meets reads its height again.
  void updateStandingObjects(const TMeshChange& change) const;
  // The tracked objects shaped on the base surface and those standing on the
  // terrain (the cuts leave the base alone: both are found before them).
  void findKept();
  // Those of them that the base's change meets and that it shapes otherwise
  // now, the trigger (just built) aside.
  OdDbObjectIdArray shapedOnBaseMet(const OdDbObjectId& trigger, const TMeshChange& baseChange) const;
  // Builds them again through the update list's rebuild, the session locked:
  // the build that follows is this one's.
  static void rebuild(OdDbDatabase* pDb, const OdDbObjectIdArray& met, const TMeshChange& baseChange);

private:
  static void addConstraintsOf(const kvnDbBorder& border, CMeshBuilderCollector& collector,
                               const OdGeMatrix3d& transform, std::set<OdDbObjectId>& visited, int depth,
                               kvnTerrainInputs* inputs);

  const kvnDbBorder& m_border;
  std::vector<OdDbObjectId> m_patches;
  std::vector<OdDbObjectId> m_standing;
  std::vector<OdDbObjectId> m_shapedOnBase;
};

#endif
