/*
 * Splits in two passes. The first walks the source faces in order, picks a result mesh by material
 * and appends the face with its vertices and edges, still holding source ids, while one Remap per
 * mesh records the new ids. The second rewrites those ids through the finished maps, one mesh per
 * parallel step. The passes cannot be joined: an edge may name a face that is appended later.
 */
#include "kvnPolyMeshSplit.h"

#include "kvnOCParallel.h"
#include "kvnPolyMeshAlgorithms.h"

#include <unordered_map>

namespace kvn {
namespace polymesh {
namespace algorithm {

namespace {

// Source id to new id for one result mesh; remaps[k] belongs to result[k].
struct Remap
{
  std::unordered_map<Id, Id> vertices, edges, faces;
};

// Each id must be in the map, as at() throws otherwise; loops meet this because their corners and
// edges were taken with the face.
template <class Ids>
void mapAll(Ids& ids, const std::unordered_map<Id, Id>& map)
{
  for (Id& id : ids)
    id = map.at(id);
}

// Keeps the ids the map knows, mapped, in their order.
template <class Ids>
void mapKnown(Ids& ids, const std::unordered_map<Id, Id>& map)
{
  // Compacts in place: ids 4, 7, 9 with a map of 4 to 0 and 9 to 1 become 0, 1.
  unsigned int kept = 0;
  for (unsigned int i = 0; i < ids.size(); ++i)
  {
    const auto it = map.find(ids[i]);
    if (it != map.end())
      ids[kept++] = it->second;
  }
  ids.resize(kept);
}

} // namespace

std::vector<kvnDbPolyMeshPtr> splitPolyMeshByMaterial(kvnDbPolyMeshPtr source)
{
  if (source->getMaterialMode() != kvnDbPolyMesh::kPerFaceMaterials)
    return {source};
  checkRecordIds(*source);
  const OdArray<Vertex>& vertices = source->getVertices();
  const OdArray<Edge>& edges = source->getEdges();
  const OdArray<Face>& faces = source->getFaces();
  std::unordered_map<OdDbStub*, size_t> indexOf;
  std::vector<kvnDbPolyMeshPtr> result;
  std::vector<Remap> remaps;
  for (Id i = 0; i < faces.size(); ++i)
  {
    const Face& face = faces[i];
    auto at = indexOf.find(face.materialId());
    if (at == indexOf.end())
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      mesh->setVisibility(source->visibility());
      at = indexOf.emplace(face.materialId(), result.size()).first;
      result.push_back(mesh);
      remaps.emplace_back();
    }
    kvnDbPolyMesh& to = *result[at->second];
    Remap& r = remaps[at->second];
    r.faces.emplace(i, to.getFaces().size());
    to.faces().append(face);
    const auto takeVertices = [&](IdSpan loop) {
      // The list's size before the append is the new id, and emplace succeeds only on first use,
      // so map and list stay in step.
      for (Id v : loop)
        if (r.vertices.emplace(v, to.getVertices().size()).second)
          to.vertices().append(vertices[v]);
    };
    const auto takeEdges = [&](IdSpan loop) {
      for (Id e : loop)
        if (r.edges.emplace(e, to.getEdges().size()).second)
        {
          to.edges().append(edges[e]);
          // An edge that does not join corners of its loop still gets its ends.
          const Id ends[2] = {edges[e].getStartVertexId(), edges[e].getEndVertexId()};
          takeVertices(IdSpan(ends, 2));
        }
    };
    takeVertices(face.getOuterLoop());
    takeEdges(face.getOuterLoopEdges());
    for (const IdArray& hole : face.getInnerLoops())
      takeVertices(hole);
    for (const IdArray& hole : face.getInnerLoopsEdges())
      takeEdges(hole);
  }
  kvnParallelFor(0, int(result.size()), [&](int m) {
    kvnDbPolyMesh& mesh = *result[m];
    const Remap& r = remaps[m];
    for (Vertex& v : mesh.vertices())
      mapKnown(v.edgeIds(), r.edges);
    for (Edge& e : mesh.edges())
    {
      e.setStartVertexId(r.vertices.at(e.getStartVertexId()));
      e.setEndVertexId(r.vertices.at(e.getEndVertexId()));
      mapKnown(e.faceIds(), r.faces);
    }
    for (Face& f : mesh.faces())
    {
      mapAll(f.outerLoop(), r.vertices);
      mapAll(f.outerLoopEdges(), r.edges);
      // Asked through the const getter first, since innerLoops() would give a face without extras
      // an empty block.
      if (!f.getInnerLoops().isEmpty())
        for (IdArray& hole : f.innerLoops())
          mapAll(hole, r.vertices);
      if (!f.getInnerLoopsEdges().isEmpty())
        for (IdArray& hole : f.innerLoopsEdges())
          mapAll(hole, r.edges);
    }
  }, 2);
  return result;
}

} // namespace algorithm
} // namespace polymesh
} // namespace kvn
