#include "kvnPolyMeshAlgorithms.h"

#include "kvnOCParallel.h"

#include "OdError.h"
#include "OdRxObject.h"

#include <algorithm>
#include <cmath>

namespace kvn {
namespace polymesh {
namespace algorithm {

constexpr int kSerialBelow = 10000;

namespace {

bool snap(double& value, double tolerance)
{
  if (value > tolerance || value < -tolerance)
    return false;
  value = 0.0; // NaN compares false both ways and lands here too
  return true;
}

bool snap(OdGePoint3d& p, double tolerance)
{
  const bool x = snap(p.x, tolerance), y = snap(p.y, tolerance), z = snap(p.z, tolerance);
  return x || y || z;
}

bool snap(OdGeVector3d& v, double tolerance)
{
  const bool x = snap(v.x, tolerance), y = snap(v.y, tolerance), z = snap(v.z, tolerance);
  return x || y || z;
}

// Twice the signed area of the loop's projection on XY (positive counter-clockwise).
double orientation(IdSpan loop, const OdArray<Vertex>& vertices)
{
  double sum = 0.0;
  const unsigned int n = loop.size();
  for (unsigned int i = 0; i < n; ++i)
  {
    const OdGePoint3d& a = vertices[loop[i]].getPosition();
    const OdGePoint3d& b = vertices[loop[(i + 1) % n]].getPosition();
    sum += a.x * b.y - b.x * a.y;
  }
  return 0.5 * sum;
}

// Reverses a loop's corners end to end; edge k keeps joining corner k to
// corner k+1 and the texture coordinates from uvqFirst move with their corners.
template <class Loop, class Edges>
void reverseEndToEnd(Loop& loop, Edges* edges, FaceUvqs* uvqs, unsigned int uvqFirst)
{
  const unsigned int n = loop.size();
  std::reverse(loop.begin(), loop.end());
  if (edges && edges->size() == n && n > 1)
  {
    // Old edge j joined old corners j, j+1; new corner k is old n-1-k.
    std::reverse(edges->begin(), edges->end());
    std::rotate(edges->begin(), edges->begin() + 1, edges->end());
  }
  if (uvqs && uvqFirst + n <= uvqs->size())
    std::reverse(uvqs->begin() + uvqFirst, uvqs->begin() + uvqFirst + n);
}

void checkId(Id id, unsigned int size)
{
  if (id >= size)
    throw OdError_InvalidIndex();
}

struct Offsets
{
  Id vertex = 0, edge = 0, face = 0;
};

// The record copied to a result at the offsets: its references moved by them.
void shiftRecord(Vertex& v, const Offsets& o)
{
  for (Id& e : v.edgeIds())
    e += o.edge;
}

void shiftRecord(Edge& e, const Offsets& o)
{
  e.setStartVertexId(e.getStartVertexId() + o.vertex);
  e.setEndVertexId(e.getEndVertexId() + o.vertex);
  for (Id& f : e.faceIds())
    f += o.face;
}

void shiftRecord(Face& f, const Offsets& o)
{
  for (Id& v : f.outerLoop())
    v += o.vertex;
  for (Id& e : f.outerLoopEdges())
    e += o.edge;
  if (!f.getInnerLoops().isEmpty())
    for (IdArray& hole : f.innerLoops())
      for (Id& v : hole)
        v += o.vertex;
  if (!f.getInnerLoopsEdges().isEmpty())
    for (IdArray& hole : f.innerLoopsEdges())
      for (Id& e : hole)
        e += o.edge;
}

// Copies one mesh's records to the result at its offsets; positions by xform when given.
void copyShifted(const kvnDbPolyMesh& from, const Offsets& o, const OdGeMatrix3d* xform, Vertex* vertices,
                 Edge* edges, Face* faces)
{
  const OdArray<Vertex>& vs = from.getVertices();
  for (unsigned int i = 0; i < vs.size(); ++i)
  {
    Vertex& v = vertices[o.vertex + i];
    v = vs[i];
    if (xform)
      v.position().transformBy(*xform);
    shiftRecord(v, o);
  }
  const OdArray<Edge>& es = from.getEdges();
  for (unsigned int i = 0; i < es.size(); ++i)
  {
    Edge& e = edges[o.edge + i];
    e = es[i];
    shiftRecord(e, o);
  }
  const OdArray<Face>& fs = from.getFaces();
  for (unsigned int i = 0; i < fs.size(); ++i)
  {
    Face& f = faces[o.face + i];
    f = fs[i];
    shiftRecord(f, o);
  }
}

// Copies of each mesh, copy k placed by placement(k); material(k, face) may swap the face's material.
template <class Placement, class Material>
kvnDbPolyMeshPtr placedCopies(const kvnDbPolyMesh& from, int copies, Placement placement, Material material)
{
  kvnDbPolyMeshPtr result = kvnDbPolyMesh::createObject();
  const unsigned int nv = from.getVertices().size(), ne = from.getEdges().size(), nf = from.getFaces().size();
  OdArray<Vertex>& vertices = result->vertices();
  OdArray<Edge>& edges = result->edges();
  OdArray<Face>& faces = result->faces();
  vertices.resize(nv * copies);
  edges.resize(ne * copies);
  faces.resize(nf * copies);
  Vertex* v = vertices.asArrayPtr();
  Edge* e = edges.asArrayPtr();
  Face* f = faces.asArrayPtr();
  for (int k = 0; k < copies; ++k)
  {
    const OdGeMatrix3d& m = placement(k);
    const OdGeMatrix3d normals = normalMatrixOf(m);
    const Offsets o{Id(k * nv), Id(k * ne), Id(k * nf)};
    const OdArray<Vertex>& vs = from.getVertices();
    kvnParallelFor(0, int(nv), [&](int i) {
      Vertex& to = v[o.vertex + i];
      to = vs[i];
      to.position().transformBy(m);
      shiftRecord(to, o);
    }, kSerialBelow);
    const OdArray<Edge>& es = from.getEdges();
    kvnParallelFor(0, int(ne), [&](int i) {
      Edge& to = e[o.edge + i];
      to = es[i];
      shiftRecord(to, o);
    }, kSerialBelow);
    const OdArray<Face>& fs = from.getFaces();
    kvnParallelFor(0, int(nf), [&](int i) {
      Face& to = f[o.face + i];
      to = fs[i];
      to.normal().transformBy(normals);
      shiftRecord(to, o);
      material(k, to);
    }, kSerialBelow);
  }
  result->setMaterialMode(kvnDbPolyMesh::kSingleMaterial);
  return result;
}

} // namespace

void checkRecordIds(const kvnDbPolyMesh& mesh)
{
  const unsigned int nv = mesh.getVertices().size(), ne = mesh.getEdges().size(), nf = mesh.getFaces().size();
  for (const Vertex& v : mesh.getVertices())
    for (Id e : v.getEdgeIds())
      checkId(e, ne);
  for (const Edge& e : mesh.getEdges())
  {
    checkId(e.getStartVertexId(), nv);
    checkId(e.getEndVertexId(), nv);
    for (Id f : e.getFaceIds())
      checkId(f, nf);
  }
  for (const Face& f : mesh.getFaces())
  {
    for (Id v : f.getOuterLoop())
      checkId(v, nv);
    for (Id e : f.getOuterLoopEdges())
      checkId(e, ne);
    for (const IdArray& hole : f.getInnerLoops())
      for (Id v : hole)
        checkId(v, nv);
    for (const IdArray& hole : f.getInnerLoopsEdges())
      for (Id e : hole)
        checkId(e, ne);
  }
}

OdGeMatrix3d normalMatrixOf(const OdGeMatrix3d& placement)
{
  OdGeVector3d x = placement.getCsXAxis(), y = placement.getCsYAxis(), z = placement.getCsZAxis();
  x.normalize(OdGeContext::gTol);
  y.normalize(OdGeContext::gTol);
  z.normalize(OdGeContext::gTol);
  OdGeMatrix3d m;
  m.setCoordSystem(OdGePoint3d::kOrigin, x, y, z);
  m.invert();
  m.transposeIt();
  return m;
}

Outcome fixZeroes(OdSmartPtr<kvnDbPolyMesh> mesh, double tolerance)
{
  if (mesh->getVertices().size() < 2 && mesh->getFaces().isEmpty())
    return {false, Result::EmptyMesh};
  bool snapped = false;
  for (Vertex& v : mesh->vertices())
    snapped = snap(v.position(), tolerance) || snapped;
  for (Face& f : mesh->faces())
  {
    snapped = snap(f.normal(), tolerance) || snapped;
    if (FaceUvqs* uvqs = f.uvqsIfAny())
      for (OdGePoint3d& p : *uvqs)
        snapped = snap(p, tolerance) || snapped;
  }
  return {snapped, Result::Success};
}

Outcome fixCCW(OdSmartPtr<kvnDbPolyMesh> mesh, double tolerance)
{
  const OdArray<Face>& faces = mesh->getFaces();
  const OdArray<Vertex>& vertices = mesh->getVertices();
  if (faces.isEmpty())
    return {false, Result::EmptyMesh};
  // Loops to reverse: face index, then -1 for the outer loop or the hole index.
  std::vector<std::pair<unsigned int, int>> reversals;
  const auto judge = [&](IdSpan loop, bool hole, unsigned int face, int which) -> Result {
    if (loop.size() < 3)
      return Result::DegenerateLoop;
    for (Id v : loop)
      if (v >= vertices.size())
        return Result::InvalidVertexIndex;
    const double value = orientation(loop, vertices);
    if (value >= -tolerance && value <= tolerance)
      return Result::DegenerateLoop;
    if ((value < 0) != hole)
      reversals.emplace_back(face, which);
    return Result::Success;
  };
  for (unsigned int i = 0; i < faces.size(); ++i)
  {
    Result r = judge(faces[i].getOuterLoop(), false, i, -1);
    for (unsigned int h = 0; r == Result::Success && h < faces[i].getInnerLoops().size(); ++h)
      r = judge(faces[i].getInnerLoops()[h], true, i, int(h));
    if (r != Result::Success)
      return {false, r};
  }
  if (reversals.empty())
    return {false, Result::Success};
  OdArray<Face>& changed = mesh->faces();
  for (const auto& r : reversals)
  {
    Face& f = changed[r.first];
    FaceUvqs* uvqs = f.uvqsIfAny();
    if (r.second < 0)
    {
      reverseEndToEnd(f.outerLoop(), &f.outerLoopEdges(), uvqs, 0);
      continue;
    }
    unsigned int uvqFirst = f.getOuterLoop().size();
    for (int h = 0; h < r.second; ++h)
      uvqFirst += f.getInnerLoops()[h].size();
    IdArray* edges = unsigned(r.second) < f.getInnerLoopsEdges().size() ? &f.innerLoopsEdges()[r.second] : nullptr;
    reverseEndToEnd(f.innerLoops()[r.second], edges, uvqs, uvqFirst);
  }
  return {true, Result::Success};
}

Outcome recomputeFaceNormals(OdSmartPtr<kvnDbPolyMesh> mesh, double /*tolerance*/)
{
  if (mesh->getFaces().isEmpty())
    return {false, Result::EmptyMesh};
  mesh->recomputeFaceNormals();
  return {true, Result::Success};
}

kvnDbPolyMeshPtr mergePolyMeshes(const std::vector<kvnDbPolyMeshPtr>& meshes)
{
  std::vector<Offsets> offsets(meshes.size());
  Offsets total;
  for (size_t i = 0; i < meshes.size(); ++i)
  {
    checkRecordIds(*meshes[i]);
    offsets[i] = total;
    total.vertex += meshes[i]->getVertices().size();
    total.edge += meshes[i]->getEdges().size();
    total.face += meshes[i]->getFaces().size();
  }
  kvnDbPolyMeshPtr result = kvnDbPolyMesh::createObject();
  if (result.isNull())
    return result;
  OdArray<Vertex>& vertices = result->vertices();
  OdArray<Edge>& edges = result->edges();
  OdArray<Face>& faces = result->faces();
  vertices.resize(total.vertex);
  edges.resize(total.edge);
  faces.resize(total.face);
  Vertex* v = vertices.asArrayPtr();
  Edge* e = edges.asArrayPtr();
  Face* f = faces.asArrayPtr();
  kvnParallelFor(0, int(meshes.size()), [&](int i) {
    const OdGeMatrix3d& xform = meshes[i]->getTransformation();
    copyShifted(*meshes[i], offsets[i], xform.isEqualTo(OdGeMatrix3d::kIdentity) ? nullptr : &xform, v, e, f);
  }, 2);
  return result;
}

kvnDbPolyMeshPtr mergePolyMeshes(const std::vector<OdDbObjectId>& ids, unsigned int* skipped)
{
  std::vector<kvnDbPolyMeshPtr> meshes;
  unsigned int missing = 0;
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    if (object.isNull())
    {
      ++missing;
      continue;
    }
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(object);
    if (mesh.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), kvnDbPolyMesh::desc());
    meshes.push_back(mesh);
  }
  if (skipped)
    *skipped = missing;
  return mergePolyMeshes(meshes);
}

std::vector<kvnDbPolyMeshPtr> mergePolyMeshes(const std::vector<kvnDbPolyMeshPtr>& meshes,
                                              const std::vector<std::vector<OdGeMatrix3d>>& transformGroups,
                                              int instanceCount)
{
  std::vector<const OdGeMatrix3d*> matrices;
  for (const auto& group : transformGroups)
    for (const OdGeMatrix3d& m : group)
      matrices.push_back(&m);
  if (instanceCount < 0 || size_t(instanceCount) != matrices.size())
    throw OdError_InvalidIndex();
  for (const kvnDbPolyMeshPtr& mesh : meshes)
    checkRecordIds(*mesh);
  std::vector<kvnDbPolyMeshPtr> result;
  for (const kvnDbPolyMeshPtr& mesh : meshes)
    result.push_back(placedCopies(*mesh, instanceCount, [&](int k) -> const OdGeMatrix3d& { return *matrices[k]; },
                                  [](int, Face&) {}));
  return result;
}

std::vector<kvnDbPolyMeshPtr> mergePolyMeshes(const std::vector<kvnDbPolyMeshPtr>& meshes,
                                              std::vector<std::pair<OdGeMatrix3d, OdDbStub*>> placements,
                                              OdDbStub* placeholderMaterial)
{
  for (const kvnDbPolyMeshPtr& mesh : meshes)
  {
    checkRecordIds(*mesh);
    if (mesh->getFaces().isEmpty() || placements.empty())
      throw OdError_InvalidIndex();
  }
  std::vector<kvnDbPolyMeshPtr> result;
  for (const kvnDbPolyMeshPtr& mesh : meshes)
  {
    kvnDbPolyMeshPtr copy = placedCopies(
      *mesh, int(placements.size()), [&](int k) -> const OdGeMatrix3d& { return placements[k].first; },
      [&](int k, Face& f) {
        if (f.materialId() == placeholderMaterial)
          f.setMaterialId(placements[k].second);
      });
    copy->setCurrentMaterial(copy->getFaces()[0].materialId());
    result.push_back(copy);
  }
  return result;
}

} // namespace algorithm
} // namespace polymesh
} // namespace kvn

using namespace kvn::polymesh;

void kvnDbPolyMesh::fixZeroes(double tolerance)
{
  using kvn::polymesh::algorithm::snap;
  if (getVertices().size() < 2 && getFaces().isEmpty())
    return;
  OdArray<Vertex>& vs = vertices();
  Vertex* v = vs.asArrayPtr();
  kvnParallelFor(0, int(vs.size()), [&](int i) { snap(v[i].position(), tolerance); }, kvn::polymesh::algorithm::kSerialBelow);
  OdArray<Face>& fs = faces();
  Face* f = fs.asArrayPtr();
  kvnParallelFor(0, int(fs.size()), [&](int i) {
    snap(f[i].normal(), tolerance);
    if (FaceUvqs* uvqs = f[i].uvqsIfAny())
      for (OdGePoint3d& p : *uvqs)
        snap(p, tolerance);
  }, kvn::polymesh::algorithm::kSerialBelow);
}

OdGePoint3d kvnDbPolyMesh::getReversedVertexPos(unsigned long vertexId) const
{
  assertReadEnabled();
  const OdArray<Vertex>& vs = getVertices();
  const OdArray<Edge>& es = getEdges();
  const OdArray<Face>& fs = getFaces();
  if (vertexId >= vs.size())
    throw OdError_InvalidIndex();
  const Vertex& vertex = vs[vertexId];
  for (Id e : vertex.getEdgeIds())
  {
    if (e >= es.size())
      throw OdError_InvalidIndex();
    for (Id f : es[e].getFaceIds())
      if (f >= fs.size())
        throw OdError_InvalidIndex();
  }
  if (vertex.getEdgeIds().size() < 2)
    throw OdError(eInvalidInput);
  IdSet seen;
  OdGeVector3d sum;
  unsigned int count = 0;
  for (Id e : vertex.getEdgeIds())
    for (Id f : es[e].getFaceIds())
      if (seen.insert(f) && fs[f].getNormal().isUnitLength(OdGeContext::gTol))
      {
        sum -= fs[f].getNormal();
        ++count;
      }
  if (count == 0)
    throw OdError(eInvalidInput);
  sum /= count;
  sum.normalize(OdGeContext::gTol);
  return vertex.getPosition() + sum * getBackFaceOffset();
}
