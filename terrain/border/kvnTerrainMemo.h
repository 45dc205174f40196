#ifndef KVN_TERRAIN_MEMO_H
#define KVN_TERRAIN_MEMO_H

// What a border's session last built its meshes from, kept (not filed): a
// build whose inputs (the outline and what every tracked object gives the
// triangulation and the cuts) are all as they were takes the meshes that
// build made instead of triangulating again. The meshes the border holds
// must be the ones that build left (after an undo or a read they are not,
// and the build is made whole). A refined terrain and one read from an
// exchange file are always made whole.
#include "TDigest.h"
#include "TMeshBuilder.h"

#include <utility>
#include <vector>

// What a build is made from, mixed into one digest in the pass's order.
struct kvnTerrainInputs
{
  TDigest digest;
  // Something not digested (objects reached through block references, a
  // patch's unreadable curve): never taken.
  bool opaque = false;
};

// A digest of a mesh's vertices and triangles.
std::uint64_t kvnMeshDigest(const TMeshBuilder& mesh);

class kvnTerrainMemo
{
public:
  void forget();
  // The inputs of the meshes just made and the edges' vertices as the build
  // found them; a build that lays patches on the terrain is not taken again.
  void made(const kvnTerrainInputs& inputs, bool patched, const TConstraintEdgeManager& edges);
  // The meshes the build left on the border.
  void left(const TMeshBuilder& terrain, const TMeshBuilder& base);
  // The meshes made from the same inputs (the border's: the steps after the
  // cuts change nothing made again on their own result), into terrain and
  // base, and the edges' vertices; false when there are none or the border
  // holds others.
  bool take(const kvnTerrainInputs& inputs, const TMeshBuilder& borderTerrain, const TMeshBuilder& borderBase,
            TMeshBuilder& terrain, TMeshBuilder& base, TConstraintEdgeManager& edges) const;

private:
  bool m_valid = false, m_kept = false;
  std::uint64_t m_inputs = 0, m_leftTerrain = 0, m_leftBase = 0;
  std::vector<std::pair<T_SINT32, T_SINT32>> m_edgeVertices;
};

#endif
