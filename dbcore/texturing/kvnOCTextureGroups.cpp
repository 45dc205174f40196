// Sorting the faces of generated shapes into textured-face groups.
#include "kvnOCTextureManager.h"

#include <BRepTools_WireExplorer.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace
{
  std::vector<TopoDS_Face> facesOf(const TopoDS_Shape& shape)
  {
    std::vector<TopoDS_Face> out;
    int n = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      ++n;
    out.reserve(size_t(n));
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      out.push_back(TopoDS::Face(ex.Current()));
    return out;
  }

  gp_Pnt centreOf(const TopoDS_Face& face)
  {
    gp_Pnt c;
    kvnOCTextureManager::getCenterOfFace(face, c);
    return c;
  }

  double parameterOn(const opencascade::handle<Geom_Curve>& path, const gp_Pnt& p)
  {
    GeomAPI_ProjectPointOnCurve projection(p, path, path->FirstParameter(), path->LastParameter());
    return projection.LowerDistanceParameter();
  }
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
  for (const TopoDS_Face& face : facesOf(shape))
  {
    const double t = parameterOn(path, centreOf(face));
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
  // The result's faces in explorer order, found again by TShape through a
  // hashed map (no scan per face); the entries of one TShape form a chain in
  // that order, and a generated face takes the first untaken entry with its
  // location.
  const std::vector<TopoDS_Face> all = facesOf(result);
  std::unordered_map<const TopoDS_TShape*, int> first;
  first.reserve(all.size());
  std::vector<int> next(all.size(), -1), tail(all.size(), -1);
  for (size_t i = 0; i < all.size(); ++i)
  {
    const auto found = first.emplace(all[i].TShape().get(), int(i));
    int& end = tail[size_t(found.first->second)];
    if (!found.second)
      next[size_t(end)] = int(i);
    end = int(i);
  }
  std::vector<char> taken(all.size(), 0);
  auto take = [&](const TopTools_ListOfShape& generated, kvnTexturedFaces& group) {
    for (const TopoDS_Shape& s : generated)
    {
      if (s.ShapeType() != TopAbs_FACE)
        continue;
      const auto found = first.find(s.TShape().get());
      if (found == first.end())
        continue;
      for (int i = found->second; i >= 0; i = next[size_t(i)])
        if (!taken[size_t(i)] && all[size_t(i)].Location() == s.Location())
        {
          taken[size_t(i)] = 1;
          group.addFace(all[size_t(i)], rangeStart, rangeEnd, tag);
          break;
        }
    }
  };
  int g = 3;
  for (const TopoDS_Edge& edge : edges)
  {
    if (g < nbTexturedFaces())
    {
      kvnTexturedFaces& group = *m_groups[size_t(g)];
      group.setMainShape(result);
      take(builder.Generated(edge), group);
      take(builder.Modified(profile), group);
    }
    g = g == 4 ? 1 : g + 1;
  }
  for (size_t i = 0; i < all.size(); ++i)
    if (!taken[i])
      m_groups[0]->addFace(all[i], rangeStart, rangeEnd, tag);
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
  for (const TopoDS_Face& face : faces)
  {
    const double t = parameterOn(path, centreOf(face));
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
