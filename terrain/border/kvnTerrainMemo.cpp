/*
 * Lets a terrain build reuse the meshes of the build before it when digests show that neither the
 * inputs nor the border's meshes have changed. A build calls made, then left, and the next one
 * asks take; forget drops the lot.
 */
#include "kvnTerrainMemo.h"

std::uint64_t kvnMeshDigest(const TMeshBuilder& mesh)
{
  TDigest d;
  d.integer(std::uint64_t(mesh.vertexCount()));
  d.integer(std::uint64_t(mesh.triangleCount()));
  for (T_SINT32 i = 1; i <= mesh.vertexCount(); ++i) {
    const TMeshVertex& v = mesh.vertex(i);
    d.number(v.x);
    d.number(v.y);
    d.number(v.z);
  }
  for (T_SINT32 k = 1; k <= mesh.triangleCount(); ++k) {
    const TMeshTriangle& t = mesh.triangle(k);
    // Two indices share one word: a = 1 and b = 2 give 4294967298. The unsigned casts keep a
    // negative index from spreading into the other half.
    d.integer((std::uint64_t(std::uint32_t(t.a)) << 32) | std::uint32_t(t.b));
    d.integer((std::uint64_t(std::uint32_t(t.c)) << 8) | t.visible);
  }
  return d.value();
}

void kvnTerrainMemo::forget()
{
  m_valid = m_kept = false;
  m_edgeVertices.clear();
}

void kvnTerrainMemo::made(const kvnTerrainInputs& inputs, bool patched, const TConstraintEdgeManager& edges)
{
  forget();
  if (inputs.opaque || patched)
    return;
  // Kept is not yet valid: take refuses until left has stored the digests of the finished meshes.
  m_kept = true;
  m_edgeVertices.resize(size_t(edges.count()));
  for (T_SINT32 i = 0; i < edges.count(); ++i)
    m_edgeVertices[size_t(i)] = {edges.at(i).indexA, edges.at(i).indexB};
  m_inputs = inputs.digest.value();
}

void kvnTerrainMemo::left(const TMeshBuilder& terrain, const TMeshBuilder& base)
{
  m_leftTerrain = kvnMeshDigest(terrain);
  m_leftBase = kvnMeshDigest(base);
  m_valid = m_kept;
}

bool kvnTerrainMemo::take(const kvnTerrainInputs& inputs, const TMeshBuilder& borderTerrain,
                          const TMeshBuilder& borderBase, TMeshBuilder& terrain, TMeshBuilder& base,
                          TConstraintEdgeManager& edges) const
{
  // The cheap tests come first, so both meshes are digested only when all else matches.
  if (!m_valid || inputs.opaque || inputs.digest.value() != m_inputs || borderTerrain.triangleCount() == 0 ||
      size_t(edges.count()) != m_edgeVertices.size() || kvnMeshDigest(borderTerrain) != m_leftTerrain ||
      kvnMeshDigest(borderBase) != m_leftBase)
    return false;
  // Edges are matched by position alone, hence the count test above.
  for (T_SINT32 i = 0; i < edges.count(); ++i) {
    edges.at(i).indexA = m_edgeVertices[size_t(i)].first;
    edges.at(i).indexB = m_edgeVertices[size_t(i)].second;
  }
  terrain.reset();
  terrain.append(&borderTerrain, false);
  base.reset();
  base.append(&borderBase, false);
  return true;
}
