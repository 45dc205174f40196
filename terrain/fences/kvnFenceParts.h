#ifndef KVN_FENCE_PARTS_H
#define KVN_FENCE_PARTS_H

// Builds a fence's parts from its parameters: the part outlines, the column
// with its cap and the board as templates at the origin, the rails and X
// boards in place between the columns, and the gate leaves. It keeps nothing
// between builds; the fence holds the caches it fills.
#include "kvnFenceRecords.h"

#include "OdArray.h"
#include "OdGePoint3d.h"

#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <memory>

class CEntityMeshManager;
class kvnFencePartGroups;
class OdDbDatabase;
class kvnOCMaterialManager;
class kvnOCTextureManager;

class kvnFenceParts
{
public:
  // The parts' meshes take the materials of the fence's slots (none: the default material).
  kvnFenceParts(OdDbDatabase* db, const SFenceParameters& params,
                std::shared_ptr<kvnOCMaterialManager> materials = nullptr)
    : m_db(db), m_params(params), m_materials(std::move(materials))
  {
  }

  // Part outlines (drawing units; x along the fence, y across, z up).
  static TopoDS_Wire polygon(double cx, double cy, double sx, double sy, double z);
  static TopoDS_Wire circle(double cx, double cy, double d, double z, bool half);
  static TopoDS_Wire trunk(double cx, double cy, double s, double z);
  // The board's outline with its head, in the xz plane at y.
  TopoDS_Wire boardWire(double x, double y, double z, bool stepExtension, int style, double w, double h) const;

  // The column body and its cap, once per variant, into the cache; each
  // variant's first meshes into the groups.
  void buildColumn(CEntityMeshManager& cache, int variants, kvnFencePartGroups& groups) const;
  // The vertical board, once per variant, into the cache and the groups.
  void buildBoard(CEntityMeshManager& cache, int variants, kvnFencePartGroups& groups) const;
  // The rails (and X boards) of every run between the columns, the closing
  // run first on a closed fence; the cache's markers start at startMarker.
  void buildRails(CEntityMeshManager& cache, const OdArray<SFenceColumn>& columns, bool closed,
                  OdInt64 startMarker) const;
  // The leaves of every placed gate, each set to its meshes.
  void buildGates(CEntityMeshManager& cache, OdArray<SFenceGate>& gates, OdInt64 startMarker) const;
  // The gate's leaves into the cache where it stands.
  void buildGate(CEntityMeshManager& cache, SFenceGate& gate) const;

private:
  using Textures = std::shared_ptr<kvnOCTextureManager>;
  void buildBoardShape(Textures& manager, bool stepExtension, int section, int style, double w, double t, double d,
                       double h, double lower, const OdGePoint3d& position, bool& round) const;
  void buildRunRails(Textures& manager, const SFenceColumn& a, const SFenceColumn& b, double d) const;
  void buildRunXBoards(Textures& manager, const SFenceColumn& a, const SFenceColumn& b, double d) const;
  void buildMember(int section, Textures& manager, const OdGePoint3d& s, const OdGePoint3d& e, double d, double w,
                   double h, bool fastAllowed) const;
  void buildSweptMember(const TopoDS_Wire& profile, Textures& manager, const OdGePoint3d& s, const OdGePoint3d& e,
                        double r) const;
  void buildFastMember(Textures& manager, const OdGePoint3d& s, const OdGePoint3d& e, double w, double h) const;
  int buildLeaf(CEntityMeshManager& cache, const SFenceGate& gate, const OdGePoint3d& p, double a, double w) const;
  int meshInto(CEntityMeshManager& cache, const Textures& manager, bool allowDrawing, bool swapUV, double offset,
               bool together = false) const;

  Textures newManager() const;

  OdDbDatabase* m_db;
  const SFenceParameters& m_params;
  std::shared_ptr<kvnOCMaterialManager> m_materials;
};

// A straight member from s to e: the profile (drawn in the xy plane) placed
// with its x across the member and its y up, extruded along it.
TopoDS_Shape fenceStraightMember(const TopoDS_Wire& profile, const OdGePoint3d& s, const OdGePoint3d& e);

#endif
