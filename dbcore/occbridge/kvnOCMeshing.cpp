// Shape meshing: triangulations of Open CASCADE shapes into point triples and
// into the platform's subdivision mesh (the polygon mesh entity's own is in
// polymesh/).
#include "kvnOCTools.h"

#include "kvnOCParallel.h"
#include "kvnOcTriangulations.h"

#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbSubDMesh.h"
#include "OdGePlane.h"
#include "OdGeTol.h"

#include <BRepBndLib.hxx>
#include <BRepMesh_DiscretFactory.hxx>
#include <BRepMesh_DiscretRoot.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace
{
  const double kHalfPi = 1.57079632679489661923;

  // The node's normal in world space, pointing out of the face.
  gp_Dir nodeNormal(const opencascade::handle<Poly_Triangulation>& tri, int node, const gp_Trsf& trsf, bool reversed)
  {
    // Same filler direction that appendToSubDMesh gives to older vertices without normals.
    if (!tri->HasNormals())
      return gp_Dir(1, 0, 0);
    gp_Dir normal = tri->Normal(node).Transformed(trsf);
    if (reversed)
      normal.Reverse();
    return normal;
  }

  // Meshes the shape and adds its triangles to what the mesh already holds. Everything is gathered
  // in local arrays and written back at the end, so an abort before that leaves the mesh as it
  // was.
  void appendToSubDMesh(const TopoDS_Shape& shape, OdDbSubDMesh* mesh, std::atomic<bool>& abort,
    double angularDeflection, double linearDeflection, int level, const OdGePlane* floor)
  {
    if (!mesh || shape.IsNull())
      return;
    Bnd_Box box;
    // The last argument keeps an earlier triangulation out of the box, so the deflection depends
    // on the geometry alone.
    BRepBndLib::Add(shape, box, false);
    if (!box.IsVoid())
    {
      // An open box has infinite sides, which would make the deflection useless; only its finite
      // part is measured.
      const Bnd_Box finite = box.IsOpen() ? box.FinitePart() : box;
      if (!finite.IsVoid())
      {
        double x0, y0, z0, x1, y1, z1;
        finite.Get(x0, y0, z0, x1, y1, z1);
        // The deflection arrives as a factor of the shape's size: 0.01 with a box of 10 x 20 x 5
        // becomes 0.01 * 20 * 4 = 0.8. Without a usable box it is taken as it is.
        linearDeflection *= std::max({ x1 - x0, y1 - y0, z1 - z0 }) * 4.0;
      }
    }
    {
      opencascade::handle<BRepMesh_DiscretRoot> algo = BRepMesh_DiscretFactory::Get().Discret(shape,
        std::fabs(linearDeflection), std::fabs(angularDeflection));
      // Faces are meshed side by side, as the shape's own meshing does.
      if (auto incremental = opencascade::handle<BRepMesh_IncrementalMesh>::DownCast(algo))
        incremental->ChangeParameters().InParallel = true;
      // Perform stores the triangulations in the shape's own faces, where the loop below reads
      // them.
      if (!algo.IsNull())
        algo->Perform();
    }
    OdGePoint3dArray vertices, uvs;
    OdInt32Array faces;
    OdGeVector3dArray normals;
    mesh->getVertices(vertices);
    mesh->getFaceArray(faces);
    mesh->getNormalArray(normals);
    mesh->getVertexTextureArray(uvs);
    // Arrays that do not match the vertices are rebuilt in full.
    int base = int(vertices.size());
    if (int(normals.size()) != base)
      normals.resize(unsigned(base), OdGeVector3d(1, 0, 0));
    if (int(uvs.size()) != base)
      uvs.resize(unsigned(base), OdGePoint3d::kOrigin);
    ocForEachTriangulation(shape, [&](const TopoDS_Face& face, const opencascade::handle<Poly_Triangulation>& tri,
                                      const gp_Trsf& trsf) {
      if (abort.load())
        return false;
      // Writes the normals into the triangulation, so it has to come before the threads read them
      // through nodeNormal.
      Poly::ComputeNormals(tri);
      const int n = tri->NbNodes(), m = tri->NbTriangles();
      vertices.resize(unsigned(base + n));
      normals.resize(unsigned(base + n));
      uvs.resize(unsigned(base + n));
      // Taken after the resizes, which may move the buffers, and before the loop, so that the
      // threads write through plain pointers.
      OdGePoint3d* pv = vertices.asArrayPtr();
      OdGeVector3d* pn = normals.asArrayPtr();
      OdGePoint3d* pu = uvs.asArrayPtr();
      const bool reversed = face.Orientation() == TopAbs_REVERSED;
      const bool hasUV = tri->HasUVNodes();
      kvnParallelFor(1, n + 1, [&](int j) {
        if (abort.load(std::memory_order_relaxed))
          return;
        const gp_Pnt p = tri->Node(j).Transformed(trsf);
        const gp_Dir d = nodeNormal(tri, j, trsf, reversed);
        // Nodes count from 1 and mesh vertices from 0, hence base + j - 1.
        pv[base + j - 1] = OdGePoint3d(p.X(), p.Y(), p.Z());
        pn[base + j - 1] = OdGeVector3d(d.X(), d.Y(), d.Z());
        const gp_Pnt2d uv = hasUV ? tri->UVNode(j) : gp_Pnt2d(0, 0);
        pu[base + j - 1] = OdGePoint3d(uv.X(), uv.Y(), 0.0);
      });
      const int pos = int(faces.size());
      // Each triangle takes four integers: the corner count 3 and three vertex indices.
      faces.resize(unsigned(pos + 4 * m));
      OdInt32* pf = faces.asArrayPtr() + pos;
      kvnParallelFor(1, m + 1, [&](int i) {
        if (abort.load(std::memory_order_relaxed))
          return;
        int a = 0, b = 0, c = 0;
        tri->Triangle(i).Get(a, b, c);
        OdInt32* rec = pf + 4 * (i - 1);
        rec[0] = 3;
        // A reversed face swaps its outer corners, so that the winding agrees with the flipped
        // normal. With base 100, nodes 1, 2, 3 give 3, 100, 101, 102, or 3, 102, 101, 100 when
        // reversed.
        rec[1] = (reversed ? c : a) + base - 1;
        rec[2] = b + base - 1;
        rec[3] = (reversed ? a : c) + base - 1;
      });
      base += n;
      return true;
    });
    // After an abort the arrays may be half filled and must not reach the mesh.
    if (abort.load())
      return;
    if (floor)
    {
      // Vertices below the floor are moved onto it, including those the mesh had before this call.
      // Normals are not recomputed.
      for (OdGePoint3d& v : vertices)
      {
        OdGePoint3d onFloor;
        if (floor->signedDistanceTo(v) < 0.0 && floor->project(v, onFloor, OdGeContext::gTol))
          v = onFloor;
      }
    }
    if (mesh->setSubDMesh(vertices, faces, level) != eOk)
      return;
    if (!normals.isEmpty())
      mesh->setVertexNormalArray(normals);
    if (!uvs.isEmpty())
      mesh->setVertexTextureArray(uvs);
  }
}


namespace
{
  // Appends the stored triangulation of every face of the shape.
  void appendTriangles(const TopoDS_Shape& shape, OdArray<OdArray<OdGePoint3d>>& triangles)
  {
    ocForEachTriangulation(shape, [&](const TopoDS_Face&, const opencascade::handle<Poly_Triangulation>& tri,
                                      const gp_Trsf& trsf) {
      if (tri->NbNodes() < 1)
        return true;
      const unsigned base = triangles.size();
      const int m = tri->NbTriangles();
      // All slots are made before the loop, so each thread fills its own and the array never moves
      // meanwhile.
      triangles.resize(base + unsigned(m));
      OdArray<OdGePoint3d>* out = triangles.asArrayPtr() + base;
      kvnParallelFor(0, m, [&](int i) {
        int a = 0, b = 0, c = 0;
        tri->Triangle(i + 1).Get(a, b, c);
        OdArray<OdGePoint3d> corners;
        corners.resize(3);
        for (int k = 0; k < 3; ++k)
        {
          const gp_Pnt p = tri->Node(k == 0 ? a : (k == 1 ? b : c)).Transformed(trsf);
          corners[k] = OdGePoint3d(p.X(), p.Y(), p.Z());
        }
        out[i] = corners;
      });
      return true;
    });
  }
}

void kvnOCTools::ocTopoShapeToTriangles(const TopoDS_Shape& shape, double linearDeflection,
  double angularDeflection, bool relative, OdArray<OdArray<OdGePoint3d>>& triangles)
{
  // The result replaces the old content, and the linear deflection goes to the mesher without the
  // box scaling of appendToSubDMesh.
  triangles.clear();
  if (shape.IsNull())
    return;
  // Large plane polygons are cut into tiles, each meshed on its own: the
  // mesher's model of one face holds several kilobytes per edge (gigabytes
  // for a face with a hundred thousand holes), and its circle index over
  // such a face grows with the square of its vertices.
  std::vector<TopoDS_Face> faces;
  // Runs parallel to faces: tiles[f] holds the pieces of faces[f], and an empty entry means that
  // the face's own triangulation is read.
  std::vector<std::vector<TopoDS_Shape>> tiles;
  TopoDS_Compound rest;
  BRep_Builder builder;
  builder.MakeCompound(rest);
  bool tiled = false;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
  {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    int edges = 0;
    // Counting stops at the limit, so a huge face is not walked to its end just to learn that it
    // is large.
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More() && edges < kPolygonBooleanEdges; e.Next())
      ++edges;
    NCollection_List<TopoDS_Shape> pieces;
    faces.push_back(face);
    tiles.emplace_back();
    // A large face that cannot be tiled, for instance one with a curved edge, joins the rest and
    // is meshed whole.
    if (edges >= kPolygonBooleanEdges && ocPolygonFaceTiles(face, kMeshTileVertices, pieces))
    {
      tiled = true;
      tiles.back().assign(pieces.begin(), pieces.end());
    }
    else
      builder.Add(rest, face);
  }
  if (!tiled)
  {
    // The constructor does the meshing; the object itself is not needed, as the triangles stay in
    // the faces.
    BRepMesh_IncrementalMesh(shape, linearDeflection, relative, angularDeflection, true);
    appendTriangles(shape, triangles);
    return;
  }
  // The compound shares its faces with the shape, so meshing it also fills the entries of faces
  // that are read below.
  if (rest.NbChildren() > 0)
    BRepMesh_IncrementalMesh(rest, linearDeflection, relative, angularDeflection, true);
  for (size_t f = 0; f < faces.size(); ++f)
  {
    const std::vector<TopoDS_Shape>& pieces = tiles[f];
    if (pieces.empty())
    {
      appendTriangles(faces[f], triangles);
      continue;
    }
    std::vector<OdArray<OdArray<OdGePoint3d>>> parts(pieces.size());
    kvnParallelFor(0, int(pieces.size()), [&](int i) {
      // The tiles already run side by side, so the mesher's own threading is off. The threshold of
      // 2 at the loop's end lets even two tiles share threads, as each is much work.
      BRepMesh_IncrementalMesh(pieces[size_t(i)], linearDeflection, relative, angularDeflection, false);
      appendTriangles(pieces[size_t(i)], parts[size_t(i)]);
    }, 2);
    // Joined in tile order after the loop, so the result does not depend on which thread finished
    // first.
    for (const OdArray<OdArray<OdGePoint3d>>& part : parts)
      triangles.append(part);
  }
}

void kvnOCTools::ocShapeAppend2OdMesh(const TopoDS_Shape& shape, OdSmartPtr<OdDbSubDMesh> mesh,
  std::atomic<bool>& abort, double angularDeflection, int level, const OdGePlane* floor)
{
  const double a = angularDeflection;
  // Derives the linear factor from the angle: 0.5 gives sin 0.5 = 0.479, and 2.0 gives sin 0.429 +
  // 1 = 1.416. The whole quarter turns added keep it growing past pi/2, where the sine alone would
  // fall back.
  const double d = std::sin(std::fmod(a, kHalfPi)) + std::floor(std::fabs(a) / kHalfPi);
  appendToSubDMesh(shape, mesh.get(), abort, angularDeflection, d, level, floor);
}

void kvnOCTools::ocShapeAppend2OdMesh(const TopoDS_Shape& shape, OdSmartPtr<OdDbSubDMesh> mesh,
  double angularDeflection, int level, const OdGePlane* floor)
{
  // A flag that stays false; the call returns only when meshing is over, so a local is enough.
  std::atomic<bool> never(false);
  ocShapeAppend2OdMesh(shape, mesh, never, angularDeflection, level, floor);
}

// The linear deflection is the caller's own here, but still a factor that appendToSubDMesh
// multiplies by the box size.
void kvnOCTools::ocShapeAppend2OdMeshLinDef(const TopoDS_Shape& shape, OdSmartPtr<OdDbSubDMesh> mesh,
  std::atomic<bool>& abort, double angularDeflection, double linearDeflection, int level, const OdGePlane* floor)
{
  appendToSubDMesh(shape, mesh.get(), abort, angularDeflection, linearDeflection, level, floor);
}

void kvnOCTools::ocShapeAppend2OdMeshLinDef(const TopoDS_Shape& shape, OdSmartPtr<OdDbSubDMesh> mesh,
  double angularDeflection, double linearDeflection, int level, const OdGePlane* floor)
{
  std::atomic<bool> never(false);
  ocShapeAppend2OdMeshLinDef(shape, mesh, never, angularDeflection, linearDeflection, level, floor);
}
