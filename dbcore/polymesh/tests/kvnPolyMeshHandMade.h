#ifndef KVN_POLY_MESH_HAND_MADE_H
#define KVN_POLY_MESH_HAND_MADE_H

// Meshes made record by record, without a builder: what the loops name is
// what the mesh holds, in that order, wrong ids included.
#include "kvnDbPolyMesh.h"

#include <map>
#include <utility>
#include <vector>

namespace kvn {
namespace testing {

struct HandLoop
{
  HandLoop(std::vector<polymesh::Id> outerLoop, std::vector<std::vector<polymesh::Id>> holeLoops = {})
    : outer(std::move(outerLoop)), holes(std::move(holeLoops))
  {
  }
  std::vector<polymesh::Id> outer;
  std::vector<std::vector<polymesh::Id>> holes;
  OdDbStub* material = nullptr;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
};

// One edge per distinct pair of consecutive corners (ids beyond the points
// are kept as they are, with no edge of their own recorded at a vertex).
inline kvnDbPolyMeshPtr handMadeMesh(const std::vector<OdGePoint3d>& points, const std::vector<HandLoop>& loops)
{
  using namespace kvn::polymesh;
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  OdArray<Vertex>& vertices = mesh->vertices();
  OdArray<Edge>& edges = mesh->edges();
  OdArray<Face>& faces = mesh->faces();
  for (const OdGePoint3d& p : points)
    vertices.append(Vertex(p));
  std::map<std::pair<Id, Id>, Id> edgeOf;
  const auto edgesOf = [&](const std::vector<Id>& loop, Id face) {
    IdArray ids;
    for (size_t i = 0; i < loop.size(); ++i)
    {
      const Id a = loop[i], b = loop[(i + 1) % loop.size()];
      const std::pair<Id, Id> key(std::min(a, b), std::max(a, b));
      auto it = edgeOf.find(key);
      if (it == edgeOf.end())
      {
        it = edgeOf.emplace(key, Id(edges.size())).first;
        edges.append(Edge(a, b));
        for (Id v : {a, b})
          if (v < vertices.size())
            vertices[v].appendEdgeId(it->second, true);
      }
      edges[it->second].appendFaceId(face, true);
      ids.append(it->second);
    }
    return ids;
  };
  for (const HandLoop& l : loops)
  {
    const Id face = faces.size();
    IdArray outer;
    for (Id v : l.outer)
      outer.append(v);
    const IdArray outerEdges = edgesOf(l.outer, face);
    IdArrays holes, holeEdges;
    for (const auto& h : l.holes)
    {
      IdArray hole;
      for (Id v : h)
        hole.append(v);
      holes.append(hole);
      holeEdges.append(edgesOf(h, face));
    }
    faces.append(Face(IdSpan(outerEdges), IdSpan(outer), holeEdges, holes, l.normal));
    faces.last().setMaterialId(l.material);
  }
  return mesh;
}

// An axis-aligned box from the corner at, sides size: its 8 corners and its
// six outward quads as a shell face list (for buildV3).
inline void boxShell(const OdGePoint3d& at, double size, OdGePoint3dArray& points, OdArray<OdInt32>& faces)
{
  points.clear();
  for (int i = 0; i < 8; ++i)
    points.append(at + OdGeVector3d(size * (i & 1), size * ((i >> 1) & 1), size * ((i >> 2) & 1)));
  faces = {4, 0, 2, 3, 1, 4, 4, 5, 7, 6, 4, 0, 1, 5, 4, 4, 2, 6, 7, 3, 4, 0, 4, 6, 2, 4, 1, 3, 7, 5};
}

} // namespace testing
} // namespace kvn

#endif
