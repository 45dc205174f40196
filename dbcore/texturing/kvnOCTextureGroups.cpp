// Sorting the faces of generated shapes into textured-face groups.
#include "kvnOCTextureManager.h"

#include <BRepTools_WireExplorer.hxx>
#include <Bnd_Box.hxx>
#include <Extrema_ExtPC.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace
{
  // The faces a shell or solid holds directly, as room to reserve; nested shapes are left to growth.
  size_t facesHeld(const TopoDS_Shape& shape)
  {
    if (shape.IsNull())
      return 0;
    if (shape.ShapeType() == TopAbs_SHELL)
      return size_t(shape.NbChildren());
    size_t n = 0;
    if (shape.ShapeType() == TopAbs_SOLID)
      for (TopoDS_Iterator it(shape, false, false); it.More(); it.Next())
        if (it.Value().ShapeType() == TopAbs_SHELL)
          n += size_t(it.Value().NbChildren());
    return n;
  }

  // The shape's faces in the explorer's order, with their placements and orientations composed. The walk
  // keeps its own stack of iterators, so each face costs one hold of its shape (the explorer takes two).
  std::vector<TopoDS_Face> facesOf(const TopoDS_Shape& shape)
  {
    std::vector<TopoDS_Face> out;
    if (shape.IsNull() || shape.ShapeType() > TopAbs_FACE)
      return out;
    if (shape.ShapeType() == TopAbs_FACE)
    {
      out.push_back(TopoDS::Face(shape));
      return out;
    }
    out.reserve(facesHeld(shape));
    std::vector<TopoDS_Iterator> stack;
    stack.emplace_back(shape);
    while (!stack.empty())
    {
      TopoDS_Iterator& it = stack.back();
      if (!it.More())
      {
        stack.pop_back();
        continue;
      }
      const TopoDS_Shape& s = it.Value();
      const TopAbs_ShapeEnum type = s.ShapeType();
      if (type == TopAbs_FACE)
        out.push_back(static_cast<const TopoDS_Face&>(s));
      else if (type < TopAbs_FACE)
      {
        TopoDS_Iterator inner(s);
        it.Next();
        stack.push_back(std::move(inner));
        continue;
      }
      it.Next();
    }
    return out;
  }

  gp_Pnt centreOf(const TopoDS_Face& face)
  {
    gp_Pnt c;
    kvnOCTextureManager::getCenterOfFace(face, c);
    return c;
  }

  // The entries of a face list by TShape: an open-addressed table holds each
  // TShape's first entry, and the later entries of one TShape are chained in
  // list order.
  class FacesByTShape
  {
  public:
    explicit FacesByTShape(const std::vector<TopoDS_Face>& faces) : m_faces(faces), m_next(faces.size(), -1)
    {
      size_t capacity = 16;
      while (capacity < 2 * faces.size())
        capacity *= 2;
      m_slots.assign(capacity, -1);
      m_mask = capacity - 1;
      std::vector<int> tail(faces.size(), -1);
      for (size_t i = 0; i < faces.size(); ++i)
      {
        int& head = m_slots[slotOf(faces[i].TShape().get())];
        if (head < 0)
          head = int(i);
        else
          m_next[size_t(tail[size_t(head)])] = int(i);
        tail[size_t(head)] = int(i);
      }
    }

    // The first entry of the shape's TShape, or -1.
    int first(const TopoDS_Shape& shape) const { return m_slots[slotOf(shape.TShape().get())]; }
    int next(int entry) const { return m_next[size_t(entry)]; }

  private:
    size_t slotOf(const TopoDS_TShape* t) const
    {
      size_t h = size_t((reinterpret_cast<std::uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull) & m_mask;
      while (m_slots[h] >= 0 && m_faces[size_t(m_slots[h])].TShape().get() != t)
        h = (h + 1) & m_mask;
      return h;
    }

    const std::vector<TopoDS_Face>& m_faces;
    std::vector<int> m_slots, m_next;
    size_t m_mask = 0;
  };

  // The path's parameter nearest the point; a point level with an end of the
  // path may have no perpendicular foot on it, and takes the nearer end.
  double parameterOn(const opencascade::handle<Geom_Curve>& path, const gp_Pnt& p)
  {
    const double first = path->FirstParameter(), last = path->LastParameter();
    GeomAPI_ProjectPointOnCurve projection(p, path, first, last);
    if (projection.NbPoints() > 0)
      return projection.LowerDistanceParameter();
    return p.SquareDistance(path->Value(first)) <= p.SquareDistance(path->Value(last)) ? first : last;
  }

  // A span's window of a clamped B-spline: the knots a few spans either side
  // of it (the ends clamped) and the poles they govern, so that the window
  // evaluates the span and its ends with the same knots and poles, in the
  // same order, as the whole curve does. The parameter resolution stays the
  // whole curve's. A projection on the window then costs the window, where
  // one on the whole curve copies and scans all of its knots.
  class SpanWindow : public GeomAdaptor_Curve
  {
  public:
    SpanWindow(const opencascade::handle<Geom_BSplineCurve>& window, double a, double b,
      const opencascade::handle<Geom_BSplineCurve>& whole)
      : GeomAdaptor_Curve(window, a, b), m_whole(whole)
    {
    }
    Standard_Real Resolution(const Standard_Real r3d) const override
    {
      Standard_Real u = 0.0;
      m_whole->Resolution(r3d, u);
      return u;
    }

  private:
    opencascade::handle<Geom_BSplineCurve> m_whole;
  };

  // The window of the span starting at distinct knot k (lastFlat[i]: the
  // last flat position of knot i); null where the curve is not clamped at
  // both ends.
  opencascade::handle<Geom_BSplineCurve> spanWindow(const opencascade::handle<Geom_BSplineCurve>& c, int k,
    const std::vector<int>& lastFlat)
  {
    const int p = c->Degree(), n = c->NbKnots();
    if (c->IsPeriodic() || c->Multiplicity(1) != p + 1 || c->Multiplicity(n) != p + 1 || k < 1 || k >= n)
      return opencascade::handle<Geom_BSplineCurve>();
    const int margin = p + 2, k0 = std::max(1, k - margin), k1 = std::min(n, k + 1 + margin);
    // From the last flat position of knot k0 in the curve to the one in the window.
    const int shift = (p + 1) - lastFlat[size_t(k0)];
    TColStd_Array1OfReal knots(1, k1 - k0 + 1);
    TColStd_Array1OfInteger mults(1, k1 - k0 + 1);
    int flat = 0;
    for (int i = k0; i <= k1; ++i)
    {
      knots(i - k0 + 1) = c->Knot(i);
      mults(i - k0 + 1) = i == k0 || i == k1 ? p + 1 : c->Multiplicity(i);
      flat += mults(i - k0 + 1);
    }
    const int poles = flat - p - 1;
    if (1 - shift < 1 || poles - shift > c->NbPoles())
      return opencascade::handle<Geom_BSplineCurve>();
    TColgp_Array1OfPnt points(1, poles);
    TColStd_Array1OfReal weights(1, poles);
    for (int w = 1; w <= poles; ++w)
    {
      points(w) = c->Pole(w - shift);
      weights(w) = c->Weight(w - shift);
    }
    return c->IsRational() ? new Geom_BSplineCurve(points, weights, knots, mults, p)
                           : new Geom_BSplineCurve(points, knots, mults, p);
  }

  // The same for many points along one B-spline path of many spans: a tree
  // of boxes over the spans in the path's order (a span's box holds its
  // poles, a node's its two halves) is walked nearest first, and a point is
  // projected only on the spans that may come nearer than the nearest foot
  // found so far (by their boxes, and by their poles' segments).
  class PathParameters
  {
  public:
    explicit PathParameters(const opencascade::handle<Geom_Curve>& path) : m_path(path)
    {
      const opencascade::handle<Geom_BSplineCurve> spline = opencascade::handle<Geom_BSplineCurve>::DownCast(path);
      if (spline.IsNull() || spline->IsPeriodic() || spline->NbKnots() < 17)
        return;
      const int degree = spline->Degree();
      TColStd_Array1OfReal flat(1, spline->NbPoles() + degree + 1);
      spline->KnotSequence(flat);
      const double first = spline->FirstParameter(), last = spline->LastParameter();
      Bnd_Box all;
      for (int j = degree + 1; j <= spline->NbPoles(); ++j)
      {
        const double a = std::max(first, flat(j)), b = std::min(last, flat(j + 1));
        if (!(b > a))
          continue;
        Span span{ a, b, Bnd_Box(), 0, opencascade::handle<Geom_BSplineCurve>(), spline->Pole(j - degree),
          spline->Pole(j), 0.0 };
        // The distinct knot the span starts at.
        for (int lo = 1, hi = spline->NbKnots(); lo <= hi;)
        {
          const int mid = (lo + hi) / 2;
          if (spline->Knot(mid) < flat(j))
            lo = mid + 1;
          else if (spline->Knot(mid) > flat(j))
            hi = mid - 1;
          else
          {
            span.knot = mid;
            break;
          }
        }
        for (int i = j - degree; i <= j; ++i)
        {
          span.box.Add(spline->Pole(i));
          span.reach = std::max(span.reach, segmentDistance(spline->Pole(i), span.from, span.to));
        }
        all.Add(span.box);
        m_spans.push_back(span);
      }
      if (m_spans.size() < 16 || all.IsVoid())
      {
        m_spans.clear();
        return;
      }
      m_nodes.reserve(2 * m_spans.size());
      tree(0, int(m_spans.size()));
      m_lastFlat.assign(size_t(spline->NbKnots()) + 1, 0);
      for (int i = 1; i <= spline->NbKnots(); ++i)
        m_lastFlat[size_t(i)] = m_lastFlat[size_t(i - 1)] + spline->Multiplicity(i);
      m_spline = spline;
    }

    double of(const gp_Pnt& p)
    {
      if (m_spline.IsNull())
        return parameterOn(m_path, p);
      double best = std::numeric_limits<double>::max(), param = 0.0;
      bool found = false;
      // Nodes by the distance of their boxes, nearest first; the root is node 0.
      m_open.clear();
      m_open.emplace_back(nearest(m_nodes[0], p), 0);
      while (!m_open.empty())
      {
        std::pop_heap(m_open.begin(), m_open.end(), std::greater<std::pair<double, int>>());
        const std::pair<double, int> next = m_open.back();
        m_open.pop_back();
        if (next.first >= best)
          break;
        const Node& node = m_nodes[size_t(next.second)];
        if (node.span >= 0)
        {
          footOn(m_spans[size_t(node.span)], p, best, param, found);
          continue;
        }
        for (int child : { node.left, node.right })
        {
          m_open.emplace_back(nearest(m_nodes[size_t(child)], p), child);
          std::push_heap(m_open.begin(), m_open.end(), std::greater<std::pair<double, int>>());
        }
      }
      return found ? param : parameterOn(m_path, p);
    }

  private:
    // The span lies in its poles' hull, so within reach of the segment
    // between its first and last pole.
    struct Span
    {
      double a, b;
      Bnd_Box box;
      int knot;
      opencascade::handle<Geom_BSplineCurve> window;
      gp_Pnt from, to;
      double reach;
    };
    // A leaf holds a span, an inner node its two halves.
    struct Node
    {
      Bnd_Box box;
      int left = -1, right = -1, span = -1;
    };

    // The node over spans [from, to), its halves after it.
    int tree(int from, int to)
    {
      const int index = int(m_nodes.size());
      m_nodes.emplace_back();
      if (to - from == 1)
      {
        m_nodes[size_t(index)].span = from;
        m_nodes[size_t(index)].box = m_spans[size_t(from)].box;
        return index;
      }
      const int middle = from + (to - from) / 2;
      const int left = tree(from, middle), right = tree(middle, to);
      Node& node = m_nodes[size_t(index)];
      node.left = left;
      node.right = right;
      node.box = m_nodes[size_t(left)].box;
      node.box.Add(m_nodes[size_t(right)].box);
      return index;
    }

    // The feet of p on the span nearer than best, as the projection on the
    // whole curve over the span finds them.
    void footOn(Span& span, const gp_Pnt& p, double& best, double& param, bool& found)
    {
      if (span.window.IsNull() && span.knot > 0)
        span.window = spanWindow(m_spline, span.knot, m_lastFlat);
      if (span.window.IsNull())
      {
        GeomAPI_ProjectPointOnCurve projection(p, m_spline, span.a, span.b);
        for (int i = 1; i <= projection.NbPoints(); ++i)
          if (projection.Distance(i) < best)
          {
            best = projection.Distance(i);
            param = projection.Parameter(i);
            found = true;
          }
        return;
      }
      const SpanWindow window(span.window, span.a, span.b, m_spline);
      Extrema_ExtPC extrema;
      extrema.Initialize(window, span.a, span.b);
      extrema.Perform(p);
      if (!extrema.IsDone())
        return;
      for (int i = 1; i <= extrema.NbExt(); ++i)
      {
        const double d = std::sqrt(extrema.SquareDistance(i));
        if (d < best)
        {
          best = d;
          param = extrema.Point(i).Parameter();
          found = true;
        }
      }
    }

    static double segmentDistance(const gp_Pnt& p, const gp_Pnt& a, const gp_Pnt& b)
    {
      const gp_Vec ab(a, b), ap(a, p);
      const double l2 = ab.SquareMagnitude();
      const double t = l2 > 0.0 ? std::min(1.0, std::max(0.0, ab.Dot(ap) / l2)) : 0.0;
      return p.Distance(a.Translated(ab * t));
    }

    // No point of the node's spans comes nearer p than this.
    double nearest(const Node& node, const gp_Pnt& p) const
    {
      const double box = boxDistance(node.box, p);
      if (node.span < 0)
        return box;
      const Span& span = m_spans[size_t(node.span)];
      return std::max(box, segmentDistance(p, span.from, span.to) - span.reach);
    }

    static double boxDistance(const Bnd_Box& box, const gp_Pnt& p)
    {
      double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
      box.Get(x0, y0, z0, x1, y1, z1);
      const double dx = std::max({ 0.0, x0 - p.X(), p.X() - x1 });
      const double dy = std::max({ 0.0, y0 - p.Y(), p.Y() - y1 });
      const double dz = std::max({ 0.0, z0 - p.Z(), p.Z() - z1 });
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    opencascade::handle<Geom_Curve> m_path;
    opencascade::handle<Geom_BSplineCurve> m_spline;
    std::vector<Span> m_spans;
    std::vector<Node> m_nodes;
    std::vector<int> m_lastFlat;
    std::vector<std::pair<double, int>> m_open;
  };
}

bool kvnOCTextureManager::MakePrismGenerated(const TopoDS_Shape& prism, const TopoDS_Shape& base, double height,
  bool baseFirst)
{
  resizeTexturedFaces(3);
  const int bottom = baseFirst ? 0 : 1, top = baseFirst ? 1 : 0;
  const double tol = std::max(0.003, std::fabs(height / 10.0));
  for (const TopoDS_Face& face : facesOf(prism))
  {
    const double d = std::fabs(calcDistancePointToShape(centreOf(face), base));
    const int g = d < tol ? bottom : (std::fabs(d - height) < tol ? top : 2);
    m_groups[size_t(g)]->addFace(face, 0.0, 0.0, 0);
  }
  return true;
}

bool kvnOCTextureManager::MakePrismGenerated(const TopoDS_Shape& prism, double z0, double z1)
{
  resizeTexturedFaces(3);
  const double tol = std::fabs(z0 - z1) / 100.0;
  for (const TopoDS_Face& face : facesOf(prism))
  {
    const double z = centreOf(face).Z();
    const int g = std::fabs(z - z0) < tol ? 0 : (std::fabs(z - z1) < tol ? 1 : 2);
    m_groups[size_t(g)]->addFace(face, 0.0, 0.0, 0);
  }
  return true;
}

bool kvnOCTextureManager::MakePrismGenerated(const TopoDS_Shape& prism, const TopoDS_Face& baseFace, double height,
  gp_Pnt axisStart, gp_Pnt axisEnd)
{
  resizeTexturedFaces(3);
  const double tol = std::max(0.003, height / 10.0);
  gp_Pnt c0;
  gp_Vec n0;
  getCenterOfFaceAndNormal(baseFace, c0, n0);
  const gp_Dir dir(gp_Vec(axisStart, axisEnd));
  const auto bottomAxis = std::make_shared<gp_Lin>(axisStart, dir);
  const auto topAxis = std::make_shared<gp_Lin>(axisStart.Translated(gp_Vec(0, 0, height)), dir);
  for (const TopoDS_Face& face : facesOf(prism))
  {
    const double d = centreOf(face).Distance(c0);
    if (d < tol)
      m_groups[1]->addFace(face, bottomAxis);
    else if (std::fabs(d - height) < tol)
      m_groups[0]->addFace(face, topAxis);
    else
      m_groups[2]->addFace(face, 0.0, 0.0, 0);
  }
  return true;
}

bool kvnOCTextureManager::PathGenerated(const TopoDS_Shape& shape, opencascade::handle<Geom_BSplineCurve> path)
{
  if (m_groups.empty())
    resizeTexturedFaces(7);
  PathParameters along(path);
  for (const TopoDS_Face& face : facesOf(shape))
  {
    const double t = along.of(centreOf(face));
    gp_Pnt p;
    gp_Vec tangent;
    path->D1(t, p, tangent);
    const int k = getFaceOrientation(face, tangent.Normalized());
    if (k >= 0 && k < nbTexturedFaces())
      m_groups[size_t(k)]->addFace(face, 0.0, 0.0, 0);
  }
  return true;
}

bool kvnOCTextureManager::PipeShellGenerated(BRepBuilderAPI_MakeShape& builder, double rangeStart, double rangeEnd,
  int tag, const TopoDS_Wire& profile, const TopoDS_Wire&)
{
  if (profile.IsNull())
    return false;
  std::vector<TopoDS_Edge> edges;
  for (BRepTools_WireExplorer ex(profile); ex.More(); ex.Next())
    edges.push_back(ex.Current());
  if (edges.size() < 3)
    return false;
  resizeTexturedFaces(int(edges.size()) + 1);
  const TopoDS_Shape result = builder.Shape();
  // The result's faces in explorer order, found again by TShape (no scan per
  // face); a generated face takes the first untaken entry with its location.
  std::vector<TopoDS_Face> all = facesOf(result);
  const FacesByTShape index(all);
  std::vector<char> taken(all.size(), 0);
  // (group, entry) in the order the history gives them; each group then grows once.
  std::vector<std::pair<int, int>> placed;
  placed.reserve(all.size());
  auto take = [&](const TopTools_ListOfShape& generated, int group) {
    for (const TopoDS_Shape& s : generated)
    {
      if (s.ShapeType() != TopAbs_FACE)
        continue;
      for (int i = index.first(s); i >= 0; i = index.next(i))
        if (!taken[size_t(i)] && all[size_t(i)].Location() == s.Location())
        {
          taken[size_t(i)] = 1;
          placed.emplace_back(group, i);
          break;
        }
    }
  };
  int g = 3;
  for (const TopoDS_Edge& edge : edges)
  {
    if (g < nbTexturedFaces())
    {
      m_groups[size_t(g)]->setMainShape(result);
      take(builder.Generated(edge), g);
      take(builder.Modified(profile), g);
    }
    g = g == 4 ? 1 : g + 1;
  }
  std::vector<int> counts(m_groups.size(), 0);
  for (const auto& p : placed)
    ++counts[size_t(p.first)];
  counts[0] += int(all.size() - placed.size());
  for (size_t k = 0; k < m_groups.size(); ++k)
    m_groups[k]->reserveFaces(counts[k]);
  // Each entry goes to one group: it is moved there, not copied.
  for (const auto& p : placed)
    m_groups[size_t(p.first)]->addFace(std::move(all[size_t(p.second)]), rangeStart, rangeEnd, tag);
  for (size_t i = 0; i < all.size(); ++i)
    if (!taken[i])
      m_groups[0]->addFace(std::move(all[i]), rangeStart, rangeEnd, tag);
  return true;
}

bool kvnOCTextureManager::SweepGenerated(const TopoDS_Shape& shape, std::shared_ptr<kvnTexturedFaces>& startGroup,
  std::shared_ptr<kvnTexturedFaces>& endGroup, std::shared_ptr<kvnTexturedFaces>& sideGroup,
  opencascade::handle<Geom_BoundedCurve> path)
{
  if (!startGroup || !endGroup || !sideGroup || path.IsNull())
    return false;
  const std::vector<TopoDS_Face> faces = facesOf(shape);
  double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
  TopoDS_Face first, last;
  PathParameters along(path);
  for (const TopoDS_Face& face : faces)
  {
    const double t = along.of(centreOf(face));
    if (t < lo)
    {
      lo = t;
      first = face;
    }
    if (t > hi)
    {
      hi = t;
      last = face;
    }
  }
  for (const TopoDS_Face& face : faces)
  {
    if (!first.IsNull() && face.TShape() == first.TShape())
      startGroup->addFace(face, 0.0, 0.0, 0);
    else if (!last.IsNull() && face.TShape() == last.TShape())
      endGroup->addFace(face, 0.0, 0.0, 0);
    else
      sideGroup->addFace(face, 0.0, 0.0, 0);
  }
  return true;
}

bool kvnOCTextureManager::SweepGenerated(const TopoDS_Shape& shape, std::shared_ptr<kvnTexturedFaces>& startGroup,
  std::shared_ptr<kvnTexturedFaces>& endGroup, std::shared_ptr<kvnTexturedFaces>& sideGroup,
  opencascade::handle<Geom_BSplineCurve> path)
{
  return SweepGenerated(shape, startGroup, endGroup, sideGroup, opencascade::handle<Geom_BoundedCurve>(path));
}

bool kvnOCTextureManager::SplitFaces(const TopoDS_Shape& shape, gp_Vec direction)
{
  if (m_groups.empty())
    resizeTexturedFaces(7);
  for (const TopoDS_Face& face : facesOf(shape))
  {
    const int k = getFaceOrientation(face, direction);
    if (k >= 0 && k < nbTexturedFaces())
      m_groups[size_t(k)]->addFace(face, 0.0, 0.0, 0);
  }
  return true;
}

bool kvnOCTextureManager::SplitFaces2(const TopoDS_Shape& shape)
{
  if (nbTexturedFaces() < 4)
    newTexturedFaces(4);
  for (const TopoDS_Face& face : facesOf(shape))
  {
    const int k = getFaceOrientation(face);
    if (k >= 0 && k < nbTexturedFaces())
      m_groups[size_t(k)]->addFace(face, 0.0, 0.0, 0);
  }
  return true;
}
