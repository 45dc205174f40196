/*
 * Holds planar Open CASCADE faces in items that cache their 2D bounds, measures and transforms
 * them, and turns drawing curve entities into Open CASCADE curves. The constructor and both
 * transforms finish by recomputing the bounds, because centre and width read only the cached
 * corners; code that assigns the public face directly has to call updateBounds itself. Area and
 * perimeter are computed from the shape at each call. The transforms also empty the wires, which
 * buildEdgeWires makes again on demand.
 */
#include "kvnOcFaceItem.h"

#include "kvnOCTools.h"

#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdError.h"
#include "OdGeCurve3d.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_MakeWire.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_GTrsf.hxx>

namespace
{
  // The edges of a shape once each, in the order of its edge-to-face map.
  std::vector<TopoDS_Shape> edgesInMapOrder(const TopoDS_Shape& shape)
  {
    TopTools_IndexedDataMapOfShapeListOfShape map;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, map);
    std::vector<TopoDS_Shape> out;
    out.reserve(size_t(map.Extent()));
    // Open CASCADE's indexed maps count their keys from 1 up to and including Extent().
    for (int i = 1; i <= map.Extent(); ++i)
      out.push_back(TopoDS::Edge(map.FindKey(i)));
    return out;
  }

  bool isSimilarity(const OdGeMatrix3d& m)
  {
    // Found out by trying: a Standard_Failure from the conversion counts as "no similarity".
    // transform(matrix) relies on this answer and then converts a second time.
    try
    {
      kvnOCTools::ocMatrixConv(m);
      return true;
    }
    catch (const Standard_Failure&)
    {
      return false;
    }
  }
}

void ocShapeBounds2d(const TopoDS_Shape& shape, OdGePoint3d& lower, OdGePoint3d& upper)
{
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape, box, true, false);
  // A shape without extent gives a void box, on which Get would throw; both corners then keep what
  // the caller had in them.
  if (box.IsVoid())
    return;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  lower.x = x0;
  lower.y = y0;
  upper.set(x1, y1, 0.0);
}

double ocShapeArea(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  // The properties assume unit density, so the mass is the area; 1e-7 is the relative error asked
  // of the integration.
  BRepGProp::SurfaceProperties(shape, props, 1e-7, false);
  return props.Mass();
}

double ocShapeLength(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  // Shared edges are not skipped: an edge between two faces counts once for each of them.
  BRepGProp::LinearProperties(shape, props, false, false);
  return props.Mass();
}

void ocMakeRectFace(TopoDS_Face& face, const gp_Pnt& p, const gp_Pnt& q, bool viaPolygon)
{
  if (viaPolygon)
  {
    // The corners run p, (p.x, q.y), q, (q.x, p.y): for (0, 0) and (2, 3) that is (0,0), (0,3),
    // (2,3), (2,0). The z of both points is ignored.
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(p.X(), p.Y(), 0), gp_Pnt(p.X(), q.Y(), 0), gp_Pnt(q.X(), q.Y(), 0),
      gp_Pnt(q.X(), p.Y(), 0), true);
    if (!polygon.IsDone())
    {
      face = TopoDS_Face();
      return;
    }
    TopoDS_Wire wire = polygon.Wire();
    ShapeFix_ShapeTolerance tolerance;
    tolerance.SetTolerance(wire, 1e-7);
    BRepBuilderAPI_MakeFace maker(wire);
    face = maker.IsDone() ? maker.Face() : TopoDS_Face();
    if (!face.IsNull())
      tolerance.SetTolerance(face, 1e-7);
    return;
  }
  OdGePoint3dArray corners;
  corners.append(OdGePoint3d(p.X(), p.Y(), 0));
  corners.append(OdGePoint3d(p.X(), q.Y(), 0));
  corners.append(OdGePoint3d(q.X(), q.Y(), 0));
  corners.append(OdGePoint3d(q.X(), p.Y(), 0));
  face = kvnOCTools::ocMakeFace(corners, false);
}

kvnOcFaceItem::kvnOcFaceItem(const TopoDS_Shape& shape) : face(shape)
{
  updateBounds();
}

void kvnOcFaceItem::updateBounds()
{
  ocShapeBounds2d(face, boundsMin, boundsMax);
  boundsMax.z = 0.0;
}

OdGePoint3d kvnOcFaceItem::centre() const
{
  return OdGePoint3d((boundsMin.x + boundsMax.x) / 2.0, (boundsMin.y + boundsMax.y) / 2.0,
    (boundsMin.z + boundsMax.z) / 2.0);
}

void kvnOcFaceItem::transform(BRepBuilderAPI_Transform& transform, bool copy)
{
  transform.Perform(face, copy);
  const TopoDS_Face result = TopoDS::Face(transform.Shape());
  face = result;
  updateBounds();
  wires.clear();
}

void kvnOcFaceItem::transform(const OdGeMatrix3d& matrix)
{
  TopoDS_Shape result;
  if (isSimilarity(matrix))
  {
    BRepBuilderAPI_Transform t(kvnOCTools::ocMatrixConv(matrix));
    t.Perform(face, false);
    result = t.Shape();
  }
  else
  {
    // A non-uniform scale would be made orthogonal by gp_Trsf.
    gp_GTrsf g;
    // The drawing matrix counts from 0 and gp_GTrsf from 1, so the x translation matrix(0, 3)
    // lands in (1, 4). The bottom row has no place in a gp_GTrsf.
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 4; ++c)
        g.SetValue(r, c, matrix(r - 1, c - 1));
    BRepBuilderAPI_GTransform t(face, g, true);
    result = t.Shape();
  }
  face = TopoDS::Face(result);
  updateBounds();
  wires.clear();
}

bool kvnOcFaceItem::buildEdgeWires()
{
  // Wires already present are kept, so a second call adds nothing. After assigning the face
  // directly, clear the wires first, or those of the old face stay.
  if (wires.empty())
    for (const TopoDS_Shape& edge : edgesInMapOrder(face))
      wires.push_back(BRepLib_MakeWire(TopoDS::Edge(edge)).Wire());
  return !wires.empty();
}

opencascade::handle<Geom_Curve> entityToGeomCurve(OdSmartPtr<OdDbEntity> entity)
{
  OdSmartPtr<OdDbCurve> curve;
  if (entity.isNull() || !kvnOCTools::isDbCurve(entity, curve))
    return opencascade::handle<Geom_Curve>();
  // Either library can fail here with its own exception type; both end in the same null handle as
  // an entity that is no curve.
  try
  {
    const OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::odDbCurveToGeCurve(curve.get(), 1e-6);
    if (ge.isNull())
      return opencascade::handle<Geom_Curve>();
    return kvnOCTools::convertToGeomCurve(ge.get());
  }
  catch (const OdError&)
  {
    return opencascade::handle<Geom_Curve>();
  }
  catch (const Standard_Failure&)
  {
    return opencascade::handle<Geom_Curve>();
  }
}
