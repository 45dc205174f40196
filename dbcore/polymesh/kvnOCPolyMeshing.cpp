// Open CASCADE shapes triangulated into the polygon mesh entity.
#include "kvnOCPolyMeshing.h"

#include "kvnOCParallel.h"
#include "kvnOcTriangulations.h"

#include "kvnDbPolyMesh.h"

#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

using namespace kvn::polymesh;

namespace
{
  OdDbObjectId defaultMaterial(OdDbDatabase* db, const OdString& name, const OdCmEntityColor& color)
  {
    OdDbDictionaryPtr dict = db->getMaterialDictionaryId(true).safeOpenObject();
    OdDbObjectId id = dict->getAt(name);
    if (!id.isNull())
      return id;
    dict->upgradeOpen();
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(name);
    material->setTwoSided(true);
    OdDbMaterialColor diffuse;
    diffuse.setMethod(OdDbMaterialColor::kOverride);
    diffuse.setFactor(1.0);
    diffuse.setColor(color);
    material->setDiffuse(diffuse, OdDbMaterialMap());
    return dict->setAt(name, material);
  }

  struct PairHash
  {
    size_t operator()(const std::pair<Id, Id>& p) const { return std::hash<OdUInt64>()((OdUInt64(p.first) << 32) | p.second); }
  };
}

void kvnOCPolyMeshing::ocTopoShapeToKvnPolyMesh(const TopoDS_Shape& shape, double linearDeflection,
  double angularDeflection, bool relative, OdSmartPtr<kvnDbPolyMesh> mesh, OdSmartPtr<OdDbDatabase> database,
  OdString materialName, const OdCmEntityColor& color, bool flip, double smoothAngle)
{
  if (mesh.isNull() || database.isNull() || shape.IsNull())
    return;
  const OdDbObjectId material =
    defaultMaterial(database.get(), materialName.isEmpty() ? OdString(OD_T("kvnDefaultMaterial")) : materialName, color);
  BRepMesh_IncrementalMesh(shape, linearDeflection, relative, angularDeflection, true);

  OdArray<Vertex>& vertices = mesh->vertices();
  OdArray<Edge>& edges = mesh->edges();
  OdArray<Face>& faces = mesh->faces();
  ocForEachTriangulation(shape, [&](const TopoDS_Face& face, const opencascade::handle<Poly_Triangulation>& tri,
                                    const gp_Trsf& trsf) {
    const int n = tri->NbNodes();
    const Id base = Id(vertices.size());
    vertices.resize(vertices.size() + unsigned(n));
    Vertex* pv = vertices.asArrayPtr();
    kvnParallelFor(0, n, [&](int k) {
      const gp_Pnt p = tri->Node(k + 1).Transformed(trsf);
      pv[base + Id(k)] = Vertex(OdGePoint3d(p.X(), p.Y(), p.Z()));
    });
    auto uvq = [&](int node) {
      const gp_Pnt2d uv = tri->UVNode(node);
      return OdGePoint3d(-uv.X(), -uv.Y(), 1.0);
    };
    const bool keep = flip == (face.Orientation() == TopAbs_REVERSED);
    std::unordered_map<std::pair<Id, Id>, Id, PairHash> table;
    auto edgeOf = [&](Id a, Id b) {
      const std::pair<Id, Id> key(std::min(a, b), std::max(a, b));
      const auto found = table.find(key);
      if (found != table.end())
        return found->second;
      const Id id = Id(edges.size());
      edges.append(Edge(key));
      table.emplace(key, id);
      return id;
    };
    for (int i = 1; i <= tri->NbTriangles(); ++i)
    {
      int p = 0, q = 0, r = 0;
      tri->Triangle(i).Get(p, q, r);
      const Id A = base + Id(p - 1), B = base + Id(q - 1), C = base + Id(r - 1);
      const Id ab = edgeOf(A, B), bc = edgeOf(B, C), ca = edgeOf(C, A);
      IdArray loop, loopEdges;
      UvqArray uvqs;
      if (keep)
      {
        loop = IdArray{ A, B, C };
        loopEdges = IdArray{ ab, bc, ca };
        uvqs = UvqArray{ uvq(p), uvq(q), uvq(r) };
      }
      else
      {
        loop = IdArray{ A, C, B };
        loopEdges = IdArray{ ca, bc, ab };
        uvqs = UvqArray{ uvq(p), uvq(r), uvq(q) };
      }
      const OdGePoint3d& P1 = vertices[loop[0]].getPosition();
      const OdGePoint3d& P2 = vertices[loop[1]].getPosition();
      const OdGePoint3d& P3 = vertices[loop[2]].getPosition();
      const OdGeVector3d normal = (P2 - P1).crossProduct(P3 - P1).normal(OdGeContext::gTol);
      Face record(loopEdges, loop, normal, uvqs);
      record.setMaterialId(material);
      const Id faceId = Id(faces.size());
      faces.append(record);
      vertices[A].appendEdgeId(ab, true);
      vertices[A].appendEdgeId(ca, true);
      vertices[B].appendEdgeId(ab, true);
      vertices[B].appendEdgeId(bc, true);
      vertices[C].appendEdgeId(bc, true);
      vertices[C].appendEdgeId(ca, true);
      edges[ab].appendFaceId(faceId, true);
      edges[bc].appendFaceId(faceId, true);
      edges[ca].appendFaceId(faceId, true);
    }
    return true;
  });
  const OdGeTol flat(1e-4, 1e-4);
  for (Edge& edge : edges)
  {
    const IdSpan ids = edge.getFaceIds();
    if (ids.size() == 2)
    {
      const OdGeVector3d& n1 = faces[ids[0]].getNormal();
      const OdGeVector3d& n2 = faces[ids[1]].getNormal();
      if (n1.isEqualTo(n2, flat))
      {
        edge.setHasSmooth(true);
        edge.setVisibility(Edge::kInvisible);
        continue;
      }
      if (n1.angleTo(n2) < smoothAngle - 1e-10)
      {
        edge.setHasSmooth(true);
        edge.setVisibility(Edge::kSilhouette);
        continue;
      }
    }
    edge.setHasSmooth(false);
    edge.setVisibility(Edge::kVisible);
  }
}
