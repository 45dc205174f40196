/*
 * Walks the edges of each plane face and writes onto an edge the curve that was only projected on
 * request. Edge data is shared, so other shapes holding the edge see the change too, despite the
 * const argument. The scoped object lists what it stored, and its destructor undoes just those
 * entries.
 */
#include "kvnOcPlaneCurves.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

void kvnOcStorePlaneCurves(const TopoDS_Shape& shape, std::vector<std::pair<TopoDS_Edge, TopoDS_Face>>* stored)
{
  if (shape.IsNull())
    return;
  BRep_Builder builder;
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next())
  {
    const TopoDS_Face& face = TopoDS::Face(faces.Current());
    opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(face);
    // A plane trimmed is asked as its plane.
    if (const auto trimmed = opencascade::handle<Geom_RectangularTrimmedSurface>::DownCast(surface))
      surface = trimmed->BasisSurface();
    if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane)))
      continue;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next())
    {
      const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
      double first = 0.0, last = 0.0;
      Standard_Boolean isStored = Standard_True;
      const opencascade::handle<Geom2d_Curve> curve = BRep_Tool::CurveOnSurface(edge, face, first, last, &isStored);
      // An edge met again, as in a face the shape holds twice, has its curve by now and is not
      // listed twice.
      if (isStored || curve.IsNull())
        continue;
      // A locked edge keeps asking.
      try
      {
        // Passing the edge's present tolerance leaves it unchanged.
        builder.UpdateEdge(edge, curve, face, BRep_Tool::Tolerance(edge));
      }
      catch (const Standard_Failure&)
      {
        continue;
      }
      if (stored)
        stored->emplace_back(edge, face);
    }
  }
}

kvnOcScopedPlaneCurves::kvnOcScopedPlaneCurves(const TopoDS_Shape& shape)
{
  kvnOcStorePlaneCurves(shape, &m_stored);
}

kvnOcScopedPlaneCurves::~kvnOcScopedPlaneCurves()
{
  // A null curve takes the edge's curve on that face's plane off; an edge
  // locked meanwhile keeps it.
  BRep_Builder builder;
  for (auto it = m_stored.rbegin(); it != m_stored.rend(); ++it)
  {
    // Caught per edge, so one locked edge neither stops the remaining removals nor throws out of
    // the destructor.
    try
    {
      builder.UpdateEdge(it->first, opencascade::handle<Geom2d_Curve>(), it->second, BRep_Tool::Tolerance(it->first));
    }
    catch (const Standard_Failure&)
    {
    }
  }
}
