// The hidden-line saver stand-in: each mesh becomes a shell of planar
// triangle faces sharing their edges; edges that are neither feature edges
// nor on the silhouette are marked tangent-continuous, so that Open CASCADE's
// polygonal hidden-line removal answers the visible feature edges and
// silhouettes as sharp lines; each is then cut to the window.
#include "IkvnFlatViewSaver.h"
#include "OdGeClipSegment.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Two faces folding by more than this meet in a line, whatever the mesh
// says of the edge (a roof's hips and ridge); finer facets of one curved
// surface fold by less.
const double kCosCreaseAngle = std::cos(30.0 * M_PI / 180.0);

struct Mesh
{
  int block = 0;
  std::uint8_t colorIndex = 7;
  std::vector<gp_Pnt> points;
  std::vector<std::array<int, 3>> triangles;
  std::vector<std::array<bool, 3>> feature;  // per corner: the edge to the next corner
};

struct Segment
{
  double x0, y0, x1, y1;
};

// Cuts a segment to the rectangle; false when nothing is left.
bool clip(Segment& s, double left, double bottom, double right, double top)
{
  return odgeClipSegmentToBox(s.x0, s.y0, s.x1, s.y1, left, bottom, right, top);
}

double distanceToSegment(double x, double y, const Segment& s)
{
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / len2 : 0.0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

// Segments found again by a point on them, through a grid of their boxes.
class SegmentIndex
{
public:
  void add(const Segment& s, const gp_Pnt& from, const gp_Pnt& to)
  {
    m_segments.push_back(s);
    m_edges.push_back({from, to});
    m_built = false;
  }
  // The segment through the point, -1 for none.
  int near(double x, double y, double tolerance)
  {
    if (!m_built)
      build();
    if (m_segments.empty())
      return -1;
    const auto found = m_cells.find(cellOf(x, y));
    if (found == m_cells.end())
      return -1;
    for (size_t i : found->second)
      if (distanceToSegment(x, y, m_segments[i]) <= tolerance)
        return int(i);
    return -1;
  }
  const Segment& segment(int i) const { return m_segments[size_t(i)]; }
  // The edge in the world a segment is the view of.
  const std::array<gp_Pnt, 2>& edge(int i) const { return m_edges[size_t(i)]; }

private:
  std::uint64_t cellOf(double x, double y) const
  {
    const auto c = [&](double v) { return std::uint64_t(std::uint32_t(std::int32_t(std::floor(v / m_cell)))); };
    return (c(x) << 32) | c(y);
  }
  void build()
  {
    m_built = true;
    m_cells.clear();
    double size = 0.0;
    for (const Segment& s : m_segments)
      size = std::max(size, std::max(std::fabs(s.x1 - s.x0), std::fabs(s.y1 - s.y0)));
    m_cell = std::max(size, 1e-9);
    for (size_t i = 0; i < m_segments.size(); ++i)
    {
      const Segment& s = m_segments[i];
      // A segment is no longer than a cell: it meets at most four, and its neighbours catch the tolerance.
      const double x0 = std::min(s.x0, s.x1) - m_cell, x1 = std::max(s.x0, s.x1) + m_cell;
      const double y0 = std::min(s.y0, s.y1) - m_cell, y1 = std::max(s.y0, s.y1) + m_cell;
      for (double x = x0; x <= x1 + 0.5 * m_cell; x += m_cell)
        for (double y = y0; y <= y1 + 0.5 * m_cell; y += m_cell)
        {
          std::vector<size_t>& cell = m_cells[cellOf(x, y)];
          if (cell.empty() || cell.back() != i)
            cell.push_back(i);
        }
    }
  }

  std::vector<Segment> m_segments;
  std::vector<std::array<gp_Pnt, 2>> m_edges;
  std::unordered_map<std::uint64_t, std::vector<size_t>> m_cells;
  double m_cell = 1.0;
  bool m_built = false;
};

// The triangles of every mesh, found again through a grid over the view's
// window: what hides the parts of an edge lying behind another mesh. A
// triangle touching many cells is tried for every edge instead.
class Occluders
{
public:
  Occluders(const std::vector<Mesh>& meshes, const gp_Ax2& axes, const gp_Pnt& eye, const kvnflat::ViewSettings& view);
  // The parts [u0, u1] of the edge a + u (b - a) that no triangle of another
  // mesh than its own hides, in order.
  std::vector<std::pair<double, double>> visible(const gp_Pnt& a, const gp_Pnt& b, double u0, double u1, int mesh);

private:
  struct Triangle
  {
    gp_Pnt p[3];
    int mesh;
  };
  // The point in the view's plane, false behind the eye.
  bool screen(const gp_Pnt& p, double& x, double& y) const;
  // The cell of a coordinate, those beyond the window in the border cells.
  int cell(double v) const { return v >= 0.0 ? int(std::min(double(m_n - 1), std::floor(v))) : 0; }
  int column(double x) const { return cell((x - m_left) / m_cellWidth); }
  int row(double y) const { return cell((y - m_bottom) / m_cellHeight); }
  // Narrows [lo, hi] to the part of a + u (b - a) behind t; false when none.
  bool behind(const Triangle& t, const gp_Pnt& a, const gp_Pnt& b, double& lo, double& hi) const;
  void tryTriangle(int i, int mesh, const gp_Pnt& a, const gp_Pnt& b, double u0, double u1,
                   std::vector<std::pair<double, double>>& hidden);

  std::vector<Triangle> m_triangles;
  std::vector<std::vector<int>> m_cells;
  std::vector<int> m_wide;
  std::vector<unsigned> m_tried;
  unsigned m_query = 0;
  int m_n = 1;
  double m_left = 0, m_bottom = 0, m_cellWidth = 1, m_cellHeight = 1;
  gp_Ax2 m_axes;
  gp_Pnt m_eye;
  bool m_orthographic = true;
  double m_focus = 1, m_depthTolerance = 0, m_edgeTolerance = 0;
};

Occluders::Occluders(const std::vector<Mesh>& meshes, const gp_Ax2& axes, const gp_Pnt& eye,
                     const kvnflat::ViewSettings& view)
  : m_axes(axes), m_eye(eye), m_orthographic(view.orthographic)
{
  m_focus = std::max(1e-9, m_eye.Distance(axes.Location()));
  size_t count = 0;
  Bnd_Box box;
  for (const Mesh& mesh : meshes)
  {
    count += mesh.triangles.size();
    for (const gp_Pnt& p : mesh.points)
      box.Add(p);
  }
  const double size = box.IsVoid() ? 1.0 : std::max(1e-9, std::sqrt(box.SquareExtent()));
  // Faces touching or lying in one another hide nothing of each other.
  m_depthTolerance = 1e-6 * size;
  m_edgeTolerance = 1e-9 * size;
  m_n = std::max(1, std::min(512, int(std::sqrt(double(count) / 2.0)) + 1));
  m_left = view.left;
  m_bottom = view.bottom;
  m_cellWidth = std::max(1e-12, (view.right - view.left) / m_n);
  m_cellHeight = std::max(1e-12, (view.top - view.bottom) / m_n);
  m_cells.resize(size_t(m_n) * size_t(m_n));
  for (size_t m = 0; m < meshes.size(); ++m)
    for (const std::array<int, 3>& t : meshes[m].triangles)
    {
      Triangle triangle{{meshes[m].points[size_t(t[0])], meshes[m].points[size_t(t[1])], meshes[m].points[size_t(t[2])]},
                        int(m)};
      double x[3] = {}, y[3] = {};
      bool seen = true;
      for (int k = 0; k < 3; ++k)
        seen = seen && screen(triangle.p[k], x[k], y[k]);
      const double x0 = std::min({x[0], x[1], x[2]}), x1 = std::max({x[0], x[1], x[2]});
      const double y0 = std::min({y[0], y[1], y[2]}), y1 = std::max({y[0], y[1], y[2]});
      // The window is the parallel view's: in a perspective one a triangle beside it may still hide.
      if (!seen || (m_orthographic && (x1 < view.left || x0 > view.right || y1 < view.bottom || y0 > view.top)))
        continue;
      const int index = int(m_triangles.size());
      m_triangles.push_back(triangle);
      const int c0 = column(x0), c1 = column(x1), r0 = row(y0), r1 = row(y1);
      if ((c1 - c0 + 1) * (r1 - r0 + 1) > 256)
      {
        m_wide.push_back(index);
        continue;
      }
      for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
          m_cells[size_t(c) * size_t(m_n) + size_t(r)].push_back(index);
    }
  m_tried.assign(m_triangles.size(), 0);
}

bool Occluders::screen(const gp_Pnt& p, double& x, double& y) const
{
  const gp_Vec v(m_axes.Location(), p);
  x = v.Dot(gp_Vec(m_axes.XDirection()));
  y = v.Dot(gp_Vec(m_axes.YDirection()));
  if (m_orthographic)
    return true;
  const double z = v.Dot(gp_Vec(m_axes.Direction()));
  if (z >= m_focus * (1.0 - 1e-9))
    return false;
  x *= m_focus / (m_focus - z);
  y *= m_focus / (m_focus - z);
  return true;
}

bool Occluders::behind(const Triangle& t, const gp_Pnt& a, const gp_Pnt& b, double& lo, double& hi) const
{
  const gp_Vec d(a, b);
  // Keeps the part where c0 + u c1 >= least.
  const auto keep = [&](double c0, double c1, double least) {
    if (std::fabs(c1) < 1e-300)
      return c0 >= least;
    const double u = (least - c0) / c1;
    if (c1 > 0)
      lo = std::max(lo, u);
    else
      hi = std::min(hi, u);
    return lo < hi;
  };
  gp_Vec n = gp_Vec(t.p[0], t.p[1]).Crossed(gp_Vec(t.p[0], t.p[2]));
  if (n.Magnitude() < 1e-300)
    return false;
  n.Normalize();
  const double towardsEye = m_orthographic ? n.Dot(gp_Vec(m_axes.Direction())) : n.Dot(gp_Vec(t.p[0], m_eye));
  if (std::fabs(towardsEye) < 1e-12)
    return false;  // seen edge on
  if (towardsEye < 0)
    n.Reverse();
  // Behind the triangle's plane, seen from the eye...
  if (!keep(-n.Dot(gp_Vec(t.p[0], a)), -n.Dot(d), m_depthTolerance))
    return false;
  // ... and inside its edges as the eye sees them.
  for (int k = 0; k < 3; ++k)
  {
    const gp_Pnt &p = t.p[k], &q = t.p[(k + 1) % 3], &r = t.p[(k + 2) % 3];
    const gp_Pnt& base = m_orthographic ? p : m_eye;
    gp_Vec m = m_orthographic ? gp_Vec(p, q).Crossed(gp_Vec(m_axes.Direction())) : gp_Vec(m_eye, p).Crossed(gp_Vec(m_eye, q));
    if (m.Magnitude() < 1e-300)
      return false;
    m.Normalize();
    if (m.Dot(gp_Vec(base, r)) < 0)
      m.Reverse();
    // A little beyond its edges: neighbouring triangles leave no gap between them.
    if (!keep(m.Dot(gp_Vec(base, a)), m.Dot(d), -m_edgeTolerance))
      return false;
  }
  return true;
}

void Occluders::tryTriangle(int i, int mesh, const gp_Pnt& a, const gp_Pnt& b, double u0, double u1,
                            std::vector<std::pair<double, double>>& hidden)
{
  if (m_tried[size_t(i)] == m_query)
    return;
  m_tried[size_t(i)] = m_query;
  const Triangle& t = m_triangles[size_t(i)];
  double lo = u0, hi = u1;
  if (t.mesh != mesh && behind(t, a, b, lo, hi))
    hidden.emplace_back(lo, hi);
}

std::vector<std::pair<double, double>> Occluders::visible(const gp_Pnt& a, const gp_Pnt& b, double u0, double u1,
                                                          int mesh)
{
  const gp_Vec d(a, b);
  double x0, y0, x1, y1;
  if (u1 <= u0 || !screen(a.Translated(d * u0), x0, y0) || !screen(a.Translated(d * u1), x1, y1))
    return {{u0, u1}};
  if (++m_query == 0)
  {
    std::fill(m_tried.begin(), m_tried.end(), 0u);
    m_query = 1;
  }
  std::vector<std::pair<double, double>> hidden;
  for (int i : m_wide)
    tryTriangle(i, mesh, a, b, u0, u1, hidden);
  // The cells the edge's view crosses, a column at a time.
  if (x1 < x0)
  {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  for (int c = column(x0), last = column(x1); c <= last; ++c)
  {
    const double from = std::max(x0, m_left + c * m_cellWidth), to = std::min(x1, m_left + (c + 1) * m_cellWidth);
    const auto yAt = [&](double x) { return x1 - x0 > 1e-300 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y0; };
    const double ya = x1 - x0 > 1e-300 ? yAt(from) : std::min(y0, y1), yb = x1 - x0 > 1e-300 ? yAt(to) : std::max(y0, y1);
    for (int r = row(std::min(ya, yb)), top = row(std::max(ya, yb)); r <= top; ++r)
      for (int i : m_cells[size_t(c) * size_t(m_n) + size_t(r)])
        tryTriangle(i, mesh, a, b, u0, u1, hidden);
  }
  std::sort(hidden.begin(), hidden.end());
  std::vector<std::pair<double, double>> shown;
  double at = u0;
  const double gap = 1e-9 * (u1 - u0);
  for (const auto& h : hidden)
  {
    if (h.first > at + gap)
      shown.emplace_back(at, h.first);
    at = std::max(at, h.second);
  }
  if (at < u1 - gap)
    shown.emplace_back(at, u1);
  return shown;
}

// The pieces of a visible piece of an edge's view that no other mesh hides:
// view is the whole edge's view, edge the edge itself; pieces shorter than
// the tolerance are left out.
std::vector<Segment> unhidden(const Segment& piece, const Segment& view, const std::array<gp_Pnt, 2>& edge, int mesh,
                              Occluders& occluders, double tolerance)
{
  const double dx = view.x1 - view.x0, dy = view.y1 - view.y0, len2 = dx * dx + dy * dy;
  if (len2 <= 0.0)
    return {piece};
  const auto along = [&](double x, double y) {
    return std::max(0.0, std::min(1.0, ((x - view.x0) * dx + (y - view.y0) * dy) / len2));
  };
  double u0 = along(piece.x0, piece.y0), u1 = along(piece.x1, piece.y1);
  const bool reversed = u1 < u0;
  if (reversed)
    std::swap(u0, u1);
  if (u1 - u0 < 1e-12)
    return {piece};
  std::vector<Segment> out;
  for (const auto& part : occluders.visible(edge[0], edge[1], u0, u1, mesh))
  {
    // From the edge's parameter back to the piece's ends.
    double t0 = (part.first - u0) / (u1 - u0), t1 = (part.second - u0) / (u1 - u0);
    if (reversed)
    {
      t0 = 1.0 - t0;
      t1 = 1.0 - t1;
    }
    const Segment s{piece.x0 + t0 * (piece.x1 - piece.x0), piece.y0 + t0 * (piece.y1 - piece.y0),
                    piece.x0 + t1 * (piece.x1 - piece.x0), piece.y0 + t1 * (piece.y1 - piece.y0)};
    if (std::hypot(s.x1 - s.x0, s.y1 - s.y0) > tolerance)
      out.push_back(s);
  }
  return out;
}

class FlatViewResult : public kvnflat::IFlatViewResult
{
public:
  std::vector<kvnflat::LineRecord> lines;
  int count() const override { return int(lines.size()); }
  int kind(int index) const override { return index >= 0 && index < count() ? kvnflat::kLineItem : 0; }
  bool line(int index, int, kvnflat::LineRecord& record) const override
  {
    if (index < 0 || index >= count())
      return false;
    record = lines[size_t(index)];
    return true;
  }
  bool polyline(int, kvnflat::PolylineHolder&) const override { return false; }
  void releasePolyline(kvnflat::PolylineHolder&) const override {}
  void release() override { delete this; }
};

// A mesh's triangles as faces: vertices shared by position, edges by their
// two vertices.
struct MeshFaces
{
  struct EdgeUse
  {
    TopoDS_Edge edge;
    std::vector<int> faces;
    bool feature = false;
  };
  std::vector<TopoDS_Vertex> vertices;
  std::map<std::pair<int, int>, EdgeUse> edges;
  std::vector<TopoDS_Face> faces;
  std::vector<gp_Dir> normals;
  std::vector<std::array<std::pair<int, int>, 3>> faceEdges;

  explicit MeshFaces(const Mesh& mesh);
};

class FlatViewSaver : public kvnflat::IFlatViewSaver
{
public:
  void setOutputFolder(const char* folder) override { m_folder = folder ? folder : ""; }
  void setViewSettings(const kvnflat::ViewSettings& settings) override { m_settings = settings; }
  void addMesh(const wchar_t* owner, ISolidData2* data, ISolidAttr* attributes) override;
  bool process() override;
  kvnflat::IFlatViewResult* result() override
  {
    FlatViewResult* r = m_result;
    m_result = nullptr;
    return r;
  }
  void release() override { delete this; }
  ~FlatViewSaver() override
  {
    if (m_result)
      m_result->release();
  }

private:
  // The view's axes about the origin, where the meshes are moved to put the target.
  gp_Ax2 viewAxes() const;
  // A face seen edge on whose edges all bound other faces too (inside a
  // roof's slabs, a wall's end): it covers nothing, and left to the hidden
  // line removal it hides the lines it lies along.
  bool hidesNothing(const MeshFaces& m, size_t face, const gp_Ax2& axes, const gp_Pnt& eye) const;
  // The edges that give lines, in the view's plane about the target: feature
  // edges and silhouettes; the other edges between two faces made smooth.
  void findLineEdges(MeshFaces& m, const gp_Ax2& axes, const gp_Pnt& eye, BRep_Builder& builder,
                     SegmentIndex& features, SegmentIndex& silhouettes) const;
  // The visible edges of the shell in the window that are feature or
  // silhouette edges, as the result's lines.
  void addVisibleLines(const TopoDS_Compound& shell, const gp_Ax2& axes, const gp_Pnt& eye, int meshIndex,
                       SegmentIndex& features, SegmentIndex& silhouettes, Occluders& occluders);
  std::string m_folder;
  kvnflat::ViewSettings m_settings;
  std::map<std::wstring, int> m_blocks;
  std::vector<Mesh> m_meshes;
  FlatViewResult* m_result = nullptr;
};

void FlatViewSaver::addMesh(const wchar_t* owner, ISolidData2* data, ISolidAttr* attributes)
{
  if (!data)
    return;
  const std::wstring name = owner ? owner : L"";
  auto block = m_blocks.find(name);
  if (block == m_blocks.end())
    block = m_blocks.emplace(name, int(m_blocks.size())).first;
  Mesh mesh;
  mesh.block = block->second;
  if (attributes)
    mesh.colorIndex = std::uint8_t(std::max(0, std::min(255, attributes->colorIndex())));
  const int points = data->pointCount();
  for (int i = 0; i < points; ++i)
  {
    IVector* p = data->pointAt(i);
    if (!p)
      return;
    p->addRef();
    mesh.points.emplace_back(p->component(0), p->component(1), p->component(2));
    p->release();
  }
  for (int f = 0; f < data->faceCount(); ++f)
  {
    std::array<int, 3> t{};
    std::array<bool, 3> flags{};
    bool sound = true;
    for (int c = 0; c < 3; ++c)
    {
      t[c] = data->cornerVertex(f, c);
      flags[c] = data->cornerFlag(f, c) == 1;
      sound = sound && t[c] >= 0 && t[c] < points;
    }
    if (sound)
    {
      mesh.triangles.push_back(t);
      mesh.feature.push_back(flags);
    }
  }
  m_meshes.push_back(std::move(mesh));
}

bool FlatViewSaver::hidesNothing(const MeshFaces& m, size_t face, const gp_Ax2& axes, const gp_Pnt& eye) const
{
  for (const std::pair<int, int>& key : m.faceEdges[face])
    if (m.edges.at(key).faces.size() < 2)
      return false;
  gp_Dir view = axes.Direction();
  if (!m_settings.orthographic)
  {
    const std::pair<int, int>& edge = m.faceEdges[face][0];
    const gp_Pnt a = BRep_Tool::Pnt(m.vertices[size_t(edge.first)]), b = BRep_Tool::Pnt(m.vertices[size_t(edge.second)]);
    const gp_Pnt mid((a.XYZ() + b.XYZ()) * 0.5);
    if (eye.Distance(mid) > 1e-12)
      view = gp_Dir(gp_Vec(mid, eye));
  }
  return std::fabs(m.normals[face].Dot(view)) < 1e-9;
}

gp_Ax2 FlatViewSaver::viewAxes() const
{
  const gp_Pnt target(m_settings.target[0], m_settings.target[1], m_settings.target[2]);
  gp_Vec toEye(target, gp_Pnt(m_settings.eye[0], m_settings.eye[1], m_settings.eye[2]));
  if (toEye.Magnitude() < 1e-12)
    toEye = gp_Vec(0, 0, 1);
  const gp_Dir n(toEye);
  // Up is the world's z axis unless the view looks along it.
  const gp_Dir up = std::fabs(n.Z()) > 0.999999 ? gp_Dir(0, 1, 0) : gp_Dir(0, 0, 1);
  const gp_Dir x = up.Crossed(n);
  return gp_Ax2(gp_Pnt(0, 0, 0), n, x);
}

MeshFaces::MeshFaces(const Mesh& mesh)
{
  std::vector<int> same(mesh.points.size());
  std::map<std::array<double, 3>, int> byPosition;
  for (size_t i = 0; i < mesh.points.size(); ++i)
  {
    const gp_Pnt& p = mesh.points[i];
    auto found = byPosition.emplace(std::array<double, 3>{p.X(), p.Y(), p.Z()}, int(vertices.size()));
    if (found.second)
      vertices.push_back(BRepBuilderAPI_MakeVertex(p));
    same[i] = found.first->second;
  }
  std::set<std::array<int, 3>> seen;
  for (size_t t = 0; t < mesh.triangles.size(); ++t)
  {
    const int a = same[mesh.triangles[t][0]], b = same[mesh.triangles[t][1]], c = same[mesh.triangles[t][2]];
    const gp_Pnt &pa = BRep_Tool::Pnt(vertices[a]), &pb = BRep_Tool::Pnt(vertices[b]),
                 &pc = BRep_Tool::Pnt(vertices[c]);
    const gp_Vec cross = gp_Vec(pa, pb).Crossed(gp_Vec(pa, pc));
    if (a == b || b == c || a == c || cross.Magnitude() < 1e-18)
      continue;
    // A face drawn again the other way round (a back face for display) is one face.
    std::array<int, 3> corners3{a, b, c};
    std::sort(corners3.begin(), corners3.end());
    if (!seen.insert(corners3).second)
      continue;
    BRepBuilderAPI_MakeWire wire;
    std::array<std::pair<int, int>, 3> keys;
    const int corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
    {
      const int from = corners[k], to = corners[(k + 1) % 3];
      keys[k] = {std::min(from, to), std::max(from, to)};
      EdgeUse& use = edges[keys[k]];
      if (use.edge.IsNull())
        use.edge = BRepBuilderAPI_MakeEdge(vertices[keys[k].first], vertices[keys[k].second]);
      use.faces.push_back(int(faces.size()));
      use.feature = use.feature || mesh.feature[t][k];
      wire.Add(use.edge);
    }
    if (!wire.IsDone())
      continue;
    BRepBuilderAPI_MakeFace face(wire.Wire(), true);
    if (!face.IsDone())
      continue;
    faces.push_back(face.Face());
    normals.push_back(gp_Dir(cross));
    faceEdges.push_back(keys);
  }
}

void FlatViewSaver::findLineEdges(MeshFaces& m, const gp_Ax2& axes, const gp_Pnt& eye, BRep_Builder& builder,
                                 SegmentIndex& features, SegmentIndex& silhouettes) const
{
  const gp_Dir towardsEye = axes.Direction();
  const std::vector<TopoDS_Vertex>& vertices = m.vertices;
  const std::vector<TopoDS_Face>& faces = m.faces;
  const std::vector<gp_Dir>& normals = m.normals;
  const auto project = [&](const std::pair<int, int>& key) {
    const gp_Vec vp(axes.Location(), BRep_Tool::Pnt(vertices[key.first]));
    const gp_Vec vq(axes.Location(), BRep_Tool::Pnt(vertices[key.second]));
    return Segment{vp.Dot(gp_Vec(axes.XDirection())), vp.Dot(gp_Vec(axes.YDirection())),
                   vq.Dot(gp_Vec(axes.XDirection())), vq.Dot(gp_Vec(axes.YDirection()))};
  };
  const auto point = [&](int vertex) { return BRep_Tool::Pnt(vertices[size_t(vertex)]); };
  for (auto& entry : m.edges)
  {
    MeshFaces::EdgeUse& use = entry.second;
    // Faces turned either way: the fold is the smaller angle between their planes.
    if (use.faces.size() == 2 &&
        std::fabs(normals[size_t(use.faces[0])].Dot(normals[size_t(use.faces[1])])) < kCosCreaseAngle)
      use.feature = true;
    if (use.feature)
      features.add(project(entry.first), point(entry.first.first), point(entry.first.second));
    if (use.faces.size() != 2 || use.feature)
      continue;
    const gp_Pnt mid = BRep_Tool::Pnt(vertices[entry.first.first])
                           .Translated(gp_Vec(BRep_Tool::Pnt(vertices[entry.first.first]),
                                              BRep_Tool::Pnt(vertices[entry.first.second])) *
                                       0.5);
    const gp_Dir view = m_settings.orthographic || eye.Distance(mid) < 1e-12 ? towardsEye : gp_Dir(gp_Vec(mid, eye));
    const double s0 = normals[size_t(use.faces[0])].Dot(view), s1 = normals[size_t(use.faces[1])].Dot(view);
    if ((s0 > 0.0) != (s1 > 0.0))
    {
      // On the outline: kept sharp, and known as a silhouette.
      silhouettes.add(project(entry.first), point(entry.first.first), point(entry.first.second));
      continue;
    }
    builder.Continuity(use.edge, faces[size_t(use.faces[0])], faces[size_t(use.faces[1])], GeomAbs_G1);
  }
}

void FlatViewSaver::addVisibleLines(const TopoDS_Compound& shell, const gp_Ax2& axes, const gp_Pnt& eye,
                                   int meshIndex, SegmentIndex& features, SegmentIndex& silhouettes,
                                   Occluders& occluders)
{
  const Mesh& mesh = m_meshes[size_t(meshIndex)];
  BRepMesh_IncrementalMesh(shell, 1e-3, false, 0.5, false);
  Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo();
  algo->Load(shell);
  algo->Projector(m_settings.orthographic
                      ? HLRAlgo_Projector(axes)
                      : HLRAlgo_Projector(axes, std::max(1e-9, eye.Distance(axes.Location()))));
  algo->Update();
  HLRBRep_PolyHLRToShape toShape;
  toShape.Update(algo);
  for (const TopoDS_Shape& visible : {toShape.VCompound(), toShape.OutLineVCompound()})
  {
    if (visible.IsNull())
      continue;
    for (TopExp_Explorer it(visible, TopAbs_EDGE); it.More(); it.Next())
    {
      TopoDS_Vertex v0, v1;
      TopExp::Vertices(TopoDS::Edge(it.Current()), v0, v1);
      if (v0.IsNull() || v1.IsNull())
        continue;
      // About the origin, where the target is.
      const gp_Pnt p = BRep_Tool::Pnt(v0), q = BRep_Tool::Pnt(v1);
      Segment s{p.X(), p.Y(), q.X(), q.Y()};
      if (!clip(s, m_settings.left, m_settings.bottom, m_settings.right, m_settings.top))
        continue;
      const double mx = 0.5 * (s.x0 + s.x1), my = 0.5 * (s.y0 + s.y1);
      const double tolerance = 1e-6 * std::max(1.0, std::hypot(m_settings.right - m_settings.left,
                                                               m_settings.top - m_settings.bottom));
      // Pieces of other edges (the triangulation's) give no line.
      const int feature = features.near(mx, my, tolerance);
      const int silhouette = feature < 0 ? silhouettes.near(mx, my, tolerance) : -1;
      if (feature < 0 && silhouette < 0)
        continue;
      const SegmentIndex& lines = feature >= 0 ? features : silhouettes;
      const int line = feature >= 0 ? feature : silhouette;
      for (const Segment& piece : unhidden(s, lines.segment(line), lines.edge(line), meshIndex, occluders, tolerance))
      {
        kvnflat::LineRecord record;
        record.colorIndex = mesh.colorIndex;
        record.start[0] = float(piece.x0);
        record.start[1] = float(piece.y0);
        record.end[0] = float(piece.x1);
        record.end[1] = float(piece.y1);
        record.layer = feature < 0 ? 2 : 1;
        record.block = mesh.block;
        m_result->lines.push_back(record);
      }
    }
  }
}

bool FlatViewSaver::process()
{
  if (m_result)
    m_result->release();
  m_result = new FlatViewResult;
  try
  {
    // The meshes moved so that the target is the origin: the projector
    // works about the origin, and far from it (survey coordinates) the
    // hidden-line removal keeps its precision.
    const gp_Vec toOrigin(gp_Pnt(m_settings.target[0], m_settings.target[1], m_settings.target[2]), gp_Pnt(0, 0, 0));
    std::vector<Mesh> meshes = m_meshes;
    for (Mesh& mesh : meshes)
      for (gp_Pnt& p : mesh.points)
        p.Translate(toOrigin);
    const gp_Ax2 axes = viewAxes();
    const gp_Pnt eye = gp_Pnt(m_settings.eye[0], m_settings.eye[1], m_settings.eye[2]).Translated(toOrigin);
    BRep_Builder builder;
    Occluders occluders(meshes, axes, eye, m_settings);
    for (size_t index = 0; index < meshes.size(); ++index)
    {
      MeshFaces m(meshes[index]);
      if (m.faces.empty())
        continue;
      TopoDS_Compound shell;
      builder.MakeCompound(shell);
      for (size_t f = 0; f < m.faces.size(); ++f)
        if (!hidesNothing(m, f, axes, eye))
          builder.Add(shell, m.faces[f]);
      // The edges that give lines, in the view's plane about the target: feature edges and silhouettes.
      SegmentIndex features, silhouettes;
      findLineEdges(m, axes, eye, builder, features, silhouettes);
      addVisibleLines(shell, axes, eye, int(index), features, silhouettes, occluders);
    }
  }
  catch (const Standard_Failure&)
  {
    m_result->release();
    m_result = nullptr;
    return false;
  }
  return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) kvnflat::IFlatViewSaver* kvnCreateFlatViewSaver()
{
  return new FlatViewSaver;
}
