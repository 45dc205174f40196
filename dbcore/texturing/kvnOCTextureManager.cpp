#include "kvnOCTextureManager.h"
#include "kvnOCParallel.h"
#include "kvnOcPlaneCurves.h"
#include "kvnOcPlanePolygonMesh.h"

#include "OdGeVector3d.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepMesh_Context.hxx>
#include <BRepMesh_DelabellaMeshAlgoFactory.hxx>
#include <BRepMesh_FaceDiscret.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepMesh_MeshAlgoFactory.hxx>
#include <BRepMesh_ShapeTool.hxx>
#include <BRepMeshData_Model.hxx>
#include <BRepTools.hxx>
#include <IMeshData_Curve.hxx>
#include <IMeshData_Edge.hxx>
#include <IMeshData_Face.hxx>
#include <IMeshData_Wire.hxx>
#include <IMeshTools_MeshAlgo.hxx>
#include <IMeshTools_MeshAlgoFactory.hxx>
#include <IMeshTools_ModelBuilder.hxx>
#include <IMeshTools_ShapeExplorer.hxx>
#include <IMeshTools_ShapeVisitor.hxx>
#include <ShapeAnalysis.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeAnalysis_Wire.hxx>
#include <ShapeAnalysis_WireOrder.hxx>
#include <ShapeExtend_WireData.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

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

  IMeshTools_Parameters baseParameters(double linearDeflection, double angularDeflection)
  {
    IMeshTools_Parameters params;
    params.Deflection = linearDeflection;
    params.Angle = angularDeflection;
    params.Relative = false;
    params.InParallel = false;
    return params;
  }

  // On a long face so narrow that the angular step cuts edges shorter than the deflection, the mesher keeps
  // its triangles near square along the whole length (a cone 2 mm wide and 3 m high takes minutes and nearly
  // a million triangles); there the shortest edge becomes the deflection. Other faces take the plain values.
  IMeshTools_Parameters faceParameters(const TopoDS_Face& face, double linearDeflection, double angularDeflection)
  {
    IMeshTools_Parameters params = baseParameters(linearDeflection, angularDeflection);
    Bnd_Box box;
    BRepBndLib::Add(face, box, false);
    if (!box.IsVoid() && linearDeflection > 0.0)
    {
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      // The face's width is its middle extent: a flat face has one near zero, a long one one large.
      double e[3] = {x1 - x0, y1 - y0, z1 - z0};
      std::sort(e, e + 3);
      // Rough triangle count at the angular step over the face's length.
      const double steps = angularDeflection > 0.0 ? 2.0 * M_PI / angularDeflection : 0.0;
      const double estimate = e[1] > 0.0 ? steps * steps * e[2] / (M_PI * e[1]) : 0.0;
      if (0.5 * e[1] * angularDeflection < linearDeflection && estimate > 1.0e5)
        params.MinSize = linearDeflection;
    }
    return params;
  }

  // A plane face is triangulated from its boundary nodes alone. The mesher's default Delaunay binds each
  // triangle's circle to a grid of about one cell per node, and across a face bounded by many nodes the long
  // thin triangles' circles span most of the grid: its time grows with the square of the nodes and more (a
  // 3200-sided polygon takes a second). Such a face is triangulated by the sweep-hull mesher, which takes
  // n log n; it falls back to the default when the sweep fails.
  constexpr int kManyBoundaryNodes = 256;

  // The face's boundary nodes: each edge's but its last, which starts the next edge.
  int boundaryNodes(const IMeshData_Face& face)
  {
    int nodes = 0;
    for (int w = 0; w < face.WiresNb(); ++w)
    {
      const IMeshData::IWireHandle& wire = face.GetWire(w);
      for (int e = 0; e < wire->EdgesNb(); ++e)
        nodes += std::max(0, wire->GetEdge(e)->GetCurve()->ParametersNb() - 1);
    }
    return nodes;
  }

  class PlaneMeshAlgo : public IMeshTools_MeshAlgo
  {
  public:
    PlaneMeshAlgo(const opencascade::handle<IMeshTools_MeshAlgo>& plain,
      const opencascade::handle<IMeshTools_MeshAlgo>& sweep)
      : m_plain(plain), m_sweep(sweep)
    {
    }

    void Perform(const IMeshData::IFaceHandle& face, const IMeshTools_Parameters& parameters,
      const Message_ProgressRange& range) override
    {
      if (!m_sweep.IsNull() && boundaryNodes(*face) > kManyBoundaryNodes)
      {
        m_sweep->Perform(face, parameters, range);
        if (!face->IsSet(IMeshData_Failure))
          return;
        face->UnsetStatus(IMeshData_Failure);
      }
      m_plain->Perform(face, parameters, Message_ProgressRange());
    }

  private:
    opencascade::handle<IMeshTools_MeshAlgo> m_plain, m_sweep;
  };

  class MeshAlgoFactory : public IMeshTools_MeshAlgoFactory
  {
  public:
    opencascade::handle<IMeshTools_MeshAlgo> GetAlgo(const GeomAbs_SurfaceType type,
      const IMeshTools_Parameters& parameters) const override
    {
      const opencascade::handle<IMeshTools_MeshAlgo> plain = m_plain->GetAlgo(type, parameters);
      if (type != GeomAbs_Plane || plain.IsNull())
        return plain;
      return new PlaneMeshAlgo(plain, m_sweep->GetAlgo(type, parameters));
    }

  private:
    opencascade::handle<IMeshTools_MeshAlgoFactory> m_plain = new BRepMesh_MeshAlgoFactory;
    opencascade::handle<IMeshTools_MeshAlgoFactory> m_sweep = new BRepMesh_DelabellaMeshAlgoFactory;
  };

  // Whether the wire's edges run one after another on the face in the order the wire holds them, each
  // meeting the next within the kernel's square confusion and none coming back near the first's start: then
  // the mesher's edge order search (which tries every edge for each next one) finds that same order.
  bool chainedOnFace(const ShapeExtend_WireData& wire, const TopoDS_Face& face)
  {
    const int n = wire.NbEdges();
    if (n < 3)
      return false;
    std::vector<gp_XY> start(static_cast<size_t>(n)), end(static_cast<size_t>(n));
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    ShapeAnalysis_Edge analysis;
    for (int i = 0; i < n; ++i)
    {
      opencascade::handle<Geom2d_Curve> curve;
      double first = 0.0, last = 0.0;
      if (!analysis.PCurve(wire.Edge(i + 1), forward, curve, first, last))
        return false;
      start[size_t(i)] = curve->Value(first).XY();
      end[size_t(i)] = curve->Value(last).XY();
    }
    const double meets = Precision::SquareConfusion(), apart = 100.0 * meets;
    for (size_t i = 0; i < size_t(n); ++i)
    {
      if ((end[i] - start[(i + 1) % size_t(n)]).SquareModulus() >= meets ||
          (end[i] - start[i]).SquareModulus() <= apart || (i + 1 < size_t(n) && (end[i] - start[0]).SquareModulus() <= apart))
        return false;
    }
    return true;
  }

  // The mesher's model of a shape as its own builder makes it, but a wire whose edges already run in order on
  // their face is taken in that order: the stock order search is quadratic in the wire's edges (a pool's water
  // face of 3200 sides spent a third of a second in it).
  class ShapeVisitor : public IMeshTools_ShapeVisitor
  {
  public:
    explicit ShapeVisitor(const opencascade::handle<IMeshData_Model>& model)
      : m_model(model), m_edges(1, new NCollection_IncAllocator(IMeshData::MEMORY_BLOCK_SIZE_HUGE))
    {
    }

    void Visit(const TopoDS_Edge& edge) override
    {
      if (!m_edges.IsBound(edge))
      {
        m_model->AddEdge(edge);
        m_edges.Bind(edge, m_model->EdgesNb() - 1);
      }
    }

    void Visit(const TopoDS_Face& face) override
    {
      BRepTools::Update(face);
      const IMeshData::IFaceHandle& meshFace = m_model->AddFace(face);
      // The outer wire comes first.
      const TopoDS_Wire outer = ShapeAnalysis::OuterWire(face);
      if (!addWire(outer, meshFace))
      {
        meshFace->SetStatus(IMeshData_Failure);
        return;
      }
      for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
        if (!w.Current().IsSame(outer) && !addWire(TopoDS::Wire(w.Current()), meshFace))
          meshFace->SetStatus(IMeshData_UnorientedWire);
    }

  private:
    bool addWire(const TopoDS_Wire& wire, const IMeshData::IFaceHandle& face)
    {
      if (wire.IsNull())
        return false;
      const opencascade::handle<ShapeExtend_WireData> data = new ShapeExtend_WireData(wire, true, false);
      const bool inOrder = chainedOnFace(*data, face->GetFace());
      ShapeAnalysis_WireOrder order;
      if (!inOrder)
      {
        ShapeAnalysis_Wire tool(data, face->GetFace(), Precision::Confusion());
        tool.CheckOrder(order, true, false);
        if (tool.LastCheckStatus(ShapeExtend_FAIL))
          return false;
        if (tool.LastCheckStatus(ShapeExtend_DONE3))
          face->SetStatus(IMeshData_UnorientedWire);
        if (order.NbEdges() != data->NbEdges())
          return false;
      }
      const int n = data->NbEdges();
      const IMeshData::IWireHandle& meshWire = face->AddWire(wire, n);
      for (int i = 1; i <= n; ++i)
      {
        const TopoDS_Edge& edge = data->Edge(inOrder ? i : order.Ordered(i));
        if (edge.Orientation() == TopAbs_EXTERNAL)
          continue;
        const IMeshData::IEdgeHandle& meshEdge = m_model->GetEdge(m_edges.Find(edge));
        meshEdge->AddPCurve(face.get(), edge.Orientation());
        meshWire->AddEdge(meshEdge.get(), edge.Orientation());
      }
      return true;
    }

    opencascade::handle<IMeshData_Model> m_model;
    IMeshData::DMapOfShapeInteger m_edges;
  };

  class ModelBuilder : public IMeshTools_ModelBuilder
  {
  protected:
    opencascade::handle<IMeshData_Model> performInternal(const TopoDS_Shape& shape,
      const IMeshTools_Parameters& parameters) override
    {
      Bnd_Box box;
      BRepBndLib::Add(shape, box, false);
      if (box.IsVoid())
      {
        SetStatus(Message_Fail1);
        return nullptr;
      }
      opencascade::handle<BRepMeshData_Model> model = new BRepMeshData_Model(shape);
      if (parameters.Relative)
      {
        double size = 0.0;
        BRepMesh_ShapeTool::BoxMaxDimension(box, size);
        model->SetMaxSize(size);
      }
      else
        model->SetMaxSize(std::max(parameters.Deflection, parameters.DeflectionInterior));
      IMeshTools_ShapeExplorer(shape).Accept(new ShapeVisitor(model));
      SetStatus(Message_Done1);
      return model;
    }
  };

  void meshShape(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters)
  {
    opencascade::handle<BRepMesh_Context> context = new BRepMesh_Context;
    context->SetModelBuilder(new ModelBuilder);
    context->SetFaceDiscret(new BRepMesh_FaceDiscret(new MeshAlgoFactory));
    BRepMesh_IncrementalMesh mesher;
    mesher.SetShape(shape);
    mesher.ChangeParameters() = parameters;
    mesher.Perform(context);
  }

  // Meshes the group's faces together, the mesher's faces in parallel: each edge is discretised once, so a
  // shared edge has the same nodes on both its faces whatever the thread count. Faces that need their own
  // minimum size follow one at a time, in the group's order. A plane face of three or four straight sides
  // takes the mesher's triangles directly (kvnOcMeshPlanePolygon).
  void meshFaces(const std::vector<kvnFaceObject>& records, double linearDeflection, double angularDeflection)
  {
    TopoDS_Compound together;
    BRep_Builder builder;
    builder.MakeCompound(together);
    std::vector<std::pair<TopoDS_Face, IMeshTools_Parameters>> alone;
    bool any = false;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (const kvnFaceObject& record : records)
    {
      if (record.face.IsNull())
        continue;
      const IMeshTools_Parameters params = faceParameters(record.face, linearDeflection, angularDeflection);
      if (params.MinSize > 0.0)
        alone.emplace_back(record.face, params);
      else if (kvnOcMeshPlanePolygon(record.face, linearDeflection))
        continue;
      else
      {
        builder.Add(together, record.face);
        any = true;
      }
      builder.Add(all, record.face);
    }
    const kvnOcScopedPlaneCurves planeCurves(all);
    if (any)
    {
      IMeshTools_Parameters params = baseParameters(linearDeflection, angularDeflection);
      params.InParallel = true;
      meshShape(together, params);
    }
    for (const auto& face : alone)
      meshShape(face.first, face.second);
  }

  // A meshed face of the group and where its nodes and triangle records start in the arrays.
  struct MeshedFace
  {
    const kvnFaceObject* record = nullptr;
    opencascade::handle<Poly_Triangulation> tri;
    gp_Trsf trsf;
    bool reversed = false;
    int firstNode = 0, firstRecord = 0;
  };

  // The nodes [0, n) on the calling thread, or in parallel where it pays. The first nodes run here in runs of
  // 1, 2, 4, ... until about 50 us (or 63 nodes) have timed the space's cost per node; the rest are split into
  // ranges of at least 0.2 ms of work each, so a thread is only woken for work that outweighs the hand-over and
  // a small group stays here. At most one range per processor: the spaces share their curves, so more threads
  // only contend. The ranges run on the mesher's threads; each node writes only its own slots, so the arrays
  // are those of a serial run.
  template <class F>
  void writeNodes(int n, F& range, bool parallel)
  {
    if (!parallel || n <= 0)
    {
      range(0, n);
      return;
    }
    constexpr double probeTime = 50.0e-6, rangeTime = 0.2e-3;
    constexpr int probeNodes = 63;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    int done = 0;
    for (int run = 1; done < n && done < probeNodes && elapsed < probeTime; run *= 2)
    {
      const int to = std::min(n, done + run);
      range(done, to);
      done = to;
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (done == n)
      return;
    const double rest = double(n - done), work = elapsed / done * rest;
    const int parts = int(std::min({double(OSD_Parallel::NbLogicalProcessors()), rest, work / rangeTime}));
    if (parts < 2)
    {
      range(done, n);
      return;
    }
    const long long left = n - done;
    kvnOCParallelFor(0, parts,
      [&](int t) { range(done + int(left * t / parts), done + int(left * (t + 1) / parts)); }, 2);
  }

  std::vector<kvnFaceObject> faceRecords(const kvnTexturedFaces& group)
  {
    const int faces = checkedCount(size_t(group.nbFaces()));
    std::vector<kvnFaceObject> records(static_cast<size_t>(faces));
    for (int f = 0; f < faces; ++f)
      group.getFace(f, records[size_t(f)]);
    return records;
  }

  // The triangulations in the group's order, each with its first node and
  // record past nodes and recordsEnd; a face without one contributes nothing.
  std::vector<MeshedFace> meshedFaces(const std::vector<kvnFaceObject>& records, size_t& nodes, size_t& recordsEnd)
  {
    std::vector<MeshedFace> faces;
    faces.reserve(records.size());
    for (const kvnFaceObject& record : records)
    {
      if (record.face.IsNull())
        continue;
      TopLoc_Location location;
      MeshedFace m;
      m.tri = BRep_Tool::Triangulation(record.face, location);
      if (m.tri.IsNull())
        continue;
      m.record = &record;
      m.trsf = location.Transformation();
      m.reversed = record.face.Orientation() == TopAbs_REVERSED;
      m.firstNode = checkedCount(nodes);
      m.firstRecord = checkedCount(recordsEnd);
      nodes += size_t(m.tri->NbNodes());
      recordsEnd += 4 * size_t(m.tri->NbTriangles());
      faces.push_back(m);
    }
    checkedCount(nodes);
    checkedCount(recordsEnd);
    return faces;
  }

  // A face listed twice has one triangulation: its normals are computed once.
  void computeNormalsOnce(const std::vector<MeshedFace>& faces)
  {
    std::vector<Poly_Triangulation*> distinct;
    distinct.reserve(faces.size());
    for (const MeshedFace& m : faces)
      distinct.push_back(m.tri.get());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (Poly_Triangulation* tri : distinct)
      Poly::ComputeNormals(tri);
  }

  // The faces' triangles into their records of the face list.
  void writeFaceTriangles(const std::vector<MeshedFace>& faces, long* out)
  {
    for (const MeshedFace& m : faces)
    {
      const Poly_Triangulation& tri = *m.tri;
      long* face = out + m.firstRecord;
      const long first = m.firstNode - 1;
      kvnOCParallelFor(1, tri.NbTriangles() + 1, [&](int i) {
        int a = 0, b = 0, c = 0;
        tri.Triangle(i).Get(a, b, c);
        long* rec = face + 4 * (i - 1);
        rec[0] = 3;
        rec[1] = (m.reversed ? c : a) + first;
        rec[2] = b + first;
        rec[3] = (m.reversed ? a : c) + first;
      });
    }
  }

  // The group's free vertices after the faces' nodes, and the triangles
  // over them; only triangles whose indices name free vertices reach the mesh.
  void addFreeVertices(kvnTexturedFaces& group, OdGePoint3dArray& points, OdGePoint3dArray& uvs,
    OdGeVector3dArray& normals, OdArray<long>& faceList, bool swapUV, double uOffset, double vOffset)
  {
    const int c = checkedCount(size_t(group.NbVertices()));
    if (c == 0)
      return;
    const int freeBase = int(points.size());
    points.resize(freeBase + c);
    normals.resize(freeBase + c);
    uvs.resize(freeBase + c);
    OdGePoint3d* pp = points.asArrayPtr();
    OdGeVector3d* pn = normals.asArrayPtr();
    OdGePoint3d* pu = uvs.asArrayPtr();
    kvnOCParallelFor(0, c, [&](int i) {
      kvnVertexObject v;
      group.GetVertex(i, v);
      pp[freeBase + i] = OdGePoint3d(v.point.X(), v.point.Y(), v.point.Z());
      pn[freeBase + i] = OdGeVector3d(v.normal[0], v.normal[1], v.normal[2]);
      pu[freeBase + i] = uvPoint(v.uv.X(), v.uv.Y(), swapUV, uOffset, vOffset);
    });
    const int t = checkedCount(size_t(group.NbTriagles()));
    std::vector<kvnTriangleObject> kept;
    kept.reserve(size_t(t));
    for (int i = 0; i < t; ++i)
    {
      kvnTriangleObject tr;
      group.GetTriangle(i, tr);
      if (tr.vertex0 >= 0 && tr.vertex0 < c && tr.vertex1 >= 0 && tr.vertex1 < c && tr.vertex2 >= 0 && tr.vertex2 < c)
        kept.push_back(tr);
    }
    const int pos = int(faceList.size()), k = int(kept.size());
    faceList.resize(pos + 4 * k);
    long* out = faceList.asArrayPtr() + pos;
    kvnOCParallelFor(0, k, [&](int i) {
      out[4 * i] = 3;
      out[4 * i + 1] = freeBase + kept[size_t(i)].vertex0;
      out[4 * i + 2] = freeBase + kept[size_t(i)].vertex1;
      out[4 * i + 3] = freeBase + kept[size_t(i)].vertex2;
    });
  }

  // meshed: the faces were meshed before (meshTogether), normals included.
  void mesh(const std::shared_ptr<kvnTexturedFaces>& group, OdGePoint3dArray& points, OdGePoint3dArray& uvs,
    OdGeVector3dArray& normals, OdArray<long>& faceList, double linearDeflection, double angularDeflection,
    bool swapUV, double uOffset, double vOffset, bool parallelNodes, bool meshed = false)
  {
    if (!group)
      return;
    const std::vector<kvnFaceObject> records = faceRecords(*group);
    if (!meshed)
      meshFaces(records, linearDeflection, angularDeflection);

    const bool normalsMade = meshed;
    size_t nodes = points.size(), recordsEnd = faceList.size();
    const std::vector<MeshedFace> faces = meshedFaces(records, nodes, recordsEnd);
    if (!normalsMade)
      computeNormalsOnce(faces);

    const int base = int(points.size());
    points.resize(unsigned(nodes));
    normals.resize(unsigned(nodes));
    uvs.resize(unsigned(nodes));
    faceList.resize(unsigned(recordsEnd));
    OdGePoint3d* pp = points.asArrayPtr();
    OdGeVector3d* pn = normals.asArrayPtr();
    OdGePoint3d* pu = uvs.asArrayPtr();
    long* out = faceList.asArrayPtr();
    // Nodes counted from the first face's first node. Without a space or axis a node's texture coordinates are
    // its parameters on the face's surface: the mesher's own where it kept them, else found by projecting the
    // node, with one analysis per face within a range (it keeps search state, so it is one thread's only).
    const bool projected = !group->getTextureSpace();
    auto range = [&](int first, int last) {
      if (first >= last)
        return;
      auto f = std::upper_bound(faces.begin(), faces.end(), base + first,
                 [](int node, const MeshedFace& m) { return node < m.firstNode; }) - 1;
      kvnFaceObject own;
      const kvnFaceObject* record = nullptr;
      for (int g = base + first; g < base + last; ++g)
      {
        while (g >= f->firstNode + f->tri->NbNodes())
        {
          ++f;
          record = nullptr;
        }
        if (!record)
        {
          record = f->record;
          if (projected && !record->axisLine && !f->tri->HasUVNodes())
          {
            own = *record;
            own.projection = new ShapeAnalysis_Surface(BRep_Tool::Surface(own.face));
            record = &own;
          }
        }
        const Poly_Triangulation& tri = *f->tri;
        const int j = g - f->firstNode + 1;
        const gp_Pnt p = tri.Node(j).Transformed(f->trsf);
        // The normal turns with the face's placement and points out of a reversed face.
        gp_Dir normal(1, 0, 0);
        gp_Vec3f own;
        if (tri.HasNormals())
          tri.Normal(j, own);
        // A node that no triangle with an area holds has a null normal: it keeps the default.
        if (own.SquareModulus() > 0.0f)
        {
          normal = gp_Dir(own.x(), own.y(), own.z()).Transformed(f->trsf);
          if (f->reversed)
            normal.Reverse();
        }
        gp_Pnt2d uv(0.0, 0.0);
        if (tri.HasUVNodes())
          uv = tri.UVNode(j);
        if (!projected || record->axisLine || !tri.HasUVNodes())
          group->getUVTexture(*record, p, uv);
        pp[g] = OdGePoint3d(p.X(), p.Y(), p.Z());
        pn[g] = OdGeVector3d(normal.X(), normal.Y(), normal.Z());
        pu[g] = uvPoint(uv.X(), uv.Y(), swapUV, uOffset, vOffset);
      }
    };
    writeNodes(int(nodes) - base, range, parallelNodes);
    writeFaceTriangles(faces, out);
    addFreeVertices(*group, points, uvs, normals, faceList, swapUV, uOffset, vOffset);
  }

  void meshOrRestore(const std::shared_ptr<kvnTexturedFaces>& group, OdGePoint3dArray& points,
    OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList, double linearDeflection,
    double angularDeflection, bool swapUV, double uOffset, double vOffset, bool parallelNodes, bool meshed = false)
  {
    const unsigned p = points.size(), u = uvs.size(), n = normals.size(), f = faceList.size();
    try
    {
      mesh(group, points, uvs, normals, faceList, linearDeflection, angularDeflection, swapUV, uOffset, vOffset,
        parallelNodes, meshed);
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

void kvnOCTextureManager::getMaterialName(int slot, QString& name) const
{
  if (m_materialManager)
    m_materialManager->getMaterialName(slot, name);
}

void kvnOCTextureManager::setMaterialName(int slot, const OdDbObjectId& id)
{
  if (m_materialManager)
    m_materialManager->setMaterialName(slot, id);
}

void kvnOCTextureManager::getMaterialData(int slot, kvnMaterialData& data) const
{
  if (m_materialManager && slot >= 0 && slot < m_materialManager->getCount())
    m_materialManager->getMaterialData(slot, data);
}

void kvnOCTextureManager::addMaterialName(OdDbDatabase* db, int slot, OdString iniName, OdString visibleName,
  QString materialName, QString category)
{
  if (m_materialManager)
    m_materialManager->addMaterialNameEx(db, slot, iniName, visibleName, materialName, category, OdDbObjectId());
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

void kvnOCTextureManager::meshTogether(const std::vector<std::shared_ptr<kvnTexturedFaces>>& groups,
  double linearDeflection, double angularDeflection)
{
  std::vector<kvnFaceObject> records;
  for (const std::shared_ptr<kvnTexturedFaces>& group : groups)
    if (group)
      for (kvnFaceObject& record : faceRecords(*group))
        records.push_back(std::move(record));
  meshFaces(records, linearDeflection, angularDeflection);
  std::vector<Poly_Triangulation*> distinct;
  std::vector<opencascade::handle<Poly_Triangulation>> held;
  for (const kvnFaceObject& record : records)
  {
    if (record.face.IsNull())
      continue;
    TopLoc_Location location;
    opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(record.face, location);
    if (tri.IsNull())
      continue;
    distinct.push_back(tri.get());
    held.push_back(tri);
  }
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  kvnOCParallelFor(0, int(distinct.size()), [&](int i) { Poly::ComputeNormals(distinct[size_t(i)]); }, 64);
}

void kvnOCTextureManager::appendMeshed(const std::shared_ptr<kvnTexturedFaces>& group, OdGePoint3dArray& points,
  OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList, bool swapUV, double uOffset,
  double vOffset)
{
  meshOrRestore(group, points, uvs, normals, faceList, 0.0, 0.0, swapUV, uOffset, vOffset, false, true);
}

bool kvnOCTextureManager::AddAllFacesEx(int minGroups, int groupIndex, const TopoDS_Shape& shape)
{
  resizeTexturedFaces(minGroups);
  if (groupIndex >= 0 && groupIndex < nbTexturedFaces())
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      m_groups[groupIndex]->addFace(TopoDS::Face(ex.Current()), 0.0, 0.0, 0);
  return true;
}

void kvnOCTextureManager::getCenterOfFace(const TopoDS_Face& face, gp_Pnt& centre)
{
  const BRepAdaptor_Surface surface(face, true);
  centre = surface.Value(0.5 * (surface.FirstUParameter() + surface.LastUParameter()),
    0.5 * (surface.FirstVParameter() + surface.LastVParameter()));
}

void kvnOCTextureManager::getCenterOfFaceAndNormal(const TopoDS_Face& face, gp_Pnt& centre, gp_Vec& normal)
{
  const BRepAdaptor_Surface surface(face, true);
  gp_Vec du, dv;
  surface.D1(0.5 * (surface.FirstUParameter() + surface.LastUParameter()),
    0.5 * (surface.FirstVParameter() + surface.LastVParameter()), centre, du, dv);
  normal = du.Crossed(dv);
}

int kvnOCTextureManager::getFaceOrientation(const TopoDS_Face& face) const
{
  gp_Pnt c;
  gp_Vec n;
  getCenterOfFaceAndNormal(face, c, n);
  const OdGeVector3d normal(n.X(), n.Y(), n.Z());
  if (!(normal.length() > 0.0))
    return 3;
  const double b = normal.angleTo(OdGeVector3d::kZAxis);
  const double tol = 0.0174532;
  if (std::fabs(b - 1.5707963267948966) <= tol)
    return 2;
  if (std::fabs(b - 3.14159265358979323846) <= tol)
    return 1;
  if (std::fabs(b) <= tol)
    return 0;
  return 3;
}

int kvnOCTextureManager::getFaceOrientation(const TopoDS_Face& face, const gp_Vec& direction) const
{
  gp_Pnt c;
  gp_Vec n;
  getCenterOfFaceAndNormal(face, c, n);
  const OdGeVector3d normal(n.X(), n.Y(), n.Z()), v(direction.X(), direction.Y(), direction.Z());
  const OdGeVector3d z = OdGeVector3d::kZAxis, zv = z.crossProduct(v);
  if (!(normal.length() > 0.0) || !(v.length() > 0.0) || !(zv.length() > 0.0))
    return 6;
  const OdGeVector3d dirs[6] = { v, -v, zv, -zv, z, -z };
  const int classes[6] = { 4, 5, 1, 3, 2, 0 };
  double angles[6];
  for (int i = 0; i < 6; ++i)
    angles[i] = normal.angleTo(dirs[i]);
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (angles[i] < angles[best])
      best = i;
  // The first two win within 1e-10 of the smallest angle.
  if (std::fabs(angles[0] - angles[best]) <= 1e-10)
    return 4;
  if (std::fabs(angles[1] - angles[best]) <= 1e-10)
    return 5;
  return classes[best];
}

double kvnOCTextureManager::calcDistancePointToShape(const gp_Pnt& point, const TopoDS_Shape& shape)
{
  const double none = std::numeric_limits<double>::max();
  try
  {
    BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(point).Vertex(), shape, Extrema_ExtFlag_MINMAX,
      Extrema_ExtAlgo_Grad);
    dist.Perform();
    if (!dist.IsDone())
      return none;
    double best = none;
    for (int i = 1; i <= dist.NbSolution(); ++i)
      best = std::min(best, point.Distance(dist.PointOnShape2(i)));
    return best;
  }
  catch (const Standard_Failure&)
  {
    return none;
  }
}
