#include "kvnOCTextureManager.h"
#include "kvnOCParallel.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>

#include <exception>
#include <limits>
#include <stdexcept>

namespace
{
  int checkedCount(size_t n)
  {
    if (n > size_t(std::numeric_limits<int>::max()))
      throw std::length_error("result > std::numeric_limits<int>::max()");
    return int(n);
  }

  OdGePoint3d uvPoint(double u, double v, bool swapUV, double uOffset, double vOffset)
  {
    return swapUV ? OdGePoint3d(v + vOffset, u + uOffset, 0.0) : OdGePoint3d(u + uOffset, v + vOffset, 0.0);
  }

  void mesh(const std::shared_ptr<kvnTexturedFaces>& group, OdGePoint3dArray& points, OdGePoint3dArray& uvs,
    OdGeVector3dArray& normals, OdArray<long>& faceList, double linearDeflection, double angularDeflection,
    bool swapUV, double uOffset, double vOffset, bool parallelNodes)
  {
    if (!group)
      return;
    const int faces = checkedCount(size_t(group->nbFaces()));
    for (int f = 0; f < faces; ++f)
    {
      kvnFaceObject record;
      group->getFace(f, record);
      BRepMesh_IncrementalMesh(record.face, linearDeflection, false, angularDeflection, false);
      TopLoc_Location location;
      const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(record.face, location);
      if (tri.IsNull())
        continue;
      Poly::ComputeNormals(tri);
      const int base = int(points.size()), pos = int(faceList.size());
      const int n = tri->NbNodes(), m = tri->NbTriangles();
      points.resize(base + n);
      normals.resize(base + n);
      uvs.resize(base + n);
      OdGePoint3d* pp = points.asArrayPtr();
      OdGeVector3d* pn = normals.asArrayPtr();
      OdGePoint3d* pu = uvs.asArrayPtr();
      const gp_Trsf trsf = location.Transformation();
      const bool reversed = record.face.Orientation() == TopAbs_REVERSED;
      auto node = [&](int j) {
        const gp_Pnt p = tri->Node(j).Transformed(trsf);
        // The normal turns with the face's placement and points out of a reversed face.
        gp_Dir normal(1, 0, 0);
        if (tri->HasNormals())
        {
          normal = tri->Normal(j).Transformed(trsf);
          if (reversed)
            normal.Reverse();
        }
        gp_Pnt2d uv(0.0, 0.0);
        if (tri->HasUVNodes())
          uv = tri->UVNode(j);
        group->getUVTexture(record, p, uv);
        pp[base + j - 1] = OdGePoint3d(p.X(), p.Y(), p.Z());
        pn[base + j - 1] = OdGeVector3d(normal.X(), normal.Y(), normal.Z());
        pu[base + j - 1] = uvPoint(uv.X(), uv.Y(), swapUV, uOffset, vOffset);
      };
      if (parallelNodes)
        kvnParallelFor(1, n + 1, node);
      else
        for (int j = 1; j <= n; ++j)
          node(j);
      faceList.resize(pos + 4 * m);
      long* out = faceList.asArrayPtr() + pos;
#pragma omp parallel for schedule(static)
      for (int i = 1; i <= m; ++i)
      {
        int a = 0, b = 0, c = 0;
        tri->Triangle(i).Get(a, b, c);
        long* rec = out + 4 * (i - 1);
        rec[0] = 3;
        rec[1] = (reversed ? c : a) + base - 1;
        rec[2] = b + base - 1;
        rec[3] = (reversed ? a : c) + base - 1;
      }
    }

    const int c = checkedCount(size_t(group->NbVertices()));
    if (c == 0)
      return;
    const int base = int(points.size());
    points.resize(base + c);
    normals.resize(base + c);
    uvs.resize(base + c);
    OdGePoint3d* pp = points.asArrayPtr();
    OdGeVector3d* pn = normals.asArrayPtr();
    OdGePoint3d* pu = uvs.asArrayPtr();
#pragma omp parallel for schedule(static)
    for (int i = 0; i < c; ++i)
    {
      kvnVertexObject v;
      group->GetVertex(i, v);
      pp[base + i] = OdGePoint3d(v.point.X(), v.point.Y(), v.point.Z());
      pn[base + i] = OdGeVector3d(v.normal[0], v.normal[1], v.normal[2]);
      pu[base + i] = uvPoint(v.uv.X(), v.uv.Y(), swapUV, uOffset, vOffset);
    }
    // Only triangles whose indices name free vertices reach the mesh.
    const int t = checkedCount(size_t(group->NbTriagles()));
    std::vector<kvnTriangleObject> kept;
    kept.reserve(size_t(t));
    for (int i = 0; i < t; ++i)
    {
      kvnTriangleObject tr;
      group->GetTriangle(i, tr);
      if (tr.vertex0 >= 0 && tr.vertex0 < c && tr.vertex1 >= 0 && tr.vertex1 < c && tr.vertex2 >= 0 && tr.vertex2 < c)
        kept.push_back(tr);
    }
    const int pos = int(faceList.size()), k = int(kept.size());
    faceList.resize(pos + 4 * k);
    long* out = faceList.asArrayPtr() + pos;
#pragma omp parallel for schedule(static)
    for (int i = 0; i < k; ++i)
    {
      out[4 * i] = 3;
      out[4 * i + 1] = base + kept[i].vertex0;
      out[4 * i + 2] = base + kept[i].vertex1;
      out[4 * i + 3] = base + kept[i].vertex2;
    }
  }

  void meshOrRestore(const std::shared_ptr<kvnTexturedFaces>& group, OdGePoint3dArray& points,
    OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList, double linearDeflection,
    double angularDeflection, bool swapUV, double uOffset, double vOffset, bool parallelNodes)
  {
    const unsigned p = points.size(), u = uvs.size(), n = normals.size(), f = faceList.size();
    try
    {
      mesh(group, points, uvs, normals, faceList, linearDeflection, angularDeflection, swapUV, uOffset, vOffset,
        parallelNodes);
    }
    catch (...)
    {
      // Nothing half-appended.
      points.resize(p);
      uvs.resize(u);
      normals.resize(n);
      faceList.resize(f);
      throw;
    }
  }
}

void kvnOCTextureManager::newTexturedFaces(int count)
{
  for (int i = 0; i < count; ++i)
    newTexturedFaces();
}

void kvnOCTextureManager::newTexturedFaces(std::shared_ptr<kvnTexturedFaces>& group)
{
  group = std::make_shared<kvnTexturedFaces>();
  m_groups.push_back(group);
}

void kvnOCTextureManager::resizeTexturedFaces(int count)
{
  while (nbTexturedFaces() < count)
    newTexturedFaces();
}

bool kvnOCTextureManager::getTexturedFaces(int index, std::shared_ptr<kvnTexturedFaces>& group) const
{
  if (index < 0 || index >= nbTexturedFaces())
    return false;
  group = m_groups[index];
  return true;
}

bool kvnOCTextureManager::findTexturedFaces(const OdGUID& guid, std::shared_ptr<kvnTexturedFaces>& group) const
{
  for (const auto& g : m_groups)
  {
    OdGUID id;
    g->getGUID(id);
    if (id == guid)
    {
      group = g;
      return true;
    }
  }
  return false;
}

void kvnOCTextureManager::setMainShape(const TopoDS_Shape& shape)
{
  for (auto& g : m_groups)
    g->setMainShape(shape);
}

void kvnOCTextureManager::setMaterialRefID(int id)
{
  for (auto& g : m_groups)
    g->setMaterialID(id);
}

void kvnOCTextureManager::setMaterialRefID(int index, int id)
{
  if (index >= 0 && index < nbTexturedFaces())
    m_groups[index]->setMaterialID(id);
}

void kvnOCTextureManager::getMaterialRefID(int index, int& id) const
{
  if (index >= 0 && index < nbTexturedFaces())
    id = m_groups[index]->getMaterialID();
}

void kvnOCTextureManager::setTexturedSpace(const std::shared_ptr<kvnTextureSpace>& space)
{
  for (auto& g : m_groups)
    g->setTexturedSpace(space);
}

void kvnOCTextureManager::setTexturedSpace(int index, const std::shared_ptr<kvnTextureSpace>& space)
{
  if (index >= 0 && index < nbTexturedFaces())
    m_groups[index]->setTexturedSpace(space);
}

double kvnOCTextureManager::calculateTotalArea(int index) const
{
  return index >= 0 && index < nbTexturedFaces() ? m_groups[index]->calculateTotalArea() : 0.0;
}

void kvnOCTextureManager::appendMesh(const std::shared_ptr<kvnTexturedFaces>& group, OdGePoint3dArray& points,
  OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList, double linearDeflection,
  double angularDeflection, bool swapUV, double uOffset, double vOffset)
{
  meshOrRestore(group, points, uvs, normals, faceList, linearDeflection, angularDeflection, swapUV, uOffset, vOffset,
    false);
}

void kvnOCTextureManager::appendMeshFullyParallelExecution(const std::shared_ptr<kvnTexturedFaces>& group,
  OdGePoint3dArray& points, OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList,
  double linearDeflection, double angularDeflection, bool swapUV, double uOffset, double vOffset)
{
  meshOrRestore(group, points, uvs, normals, faceList, linearDeflection, angularDeflection, swapUV, uOffset, vOffset,
    true);
}
