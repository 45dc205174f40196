/*
 * Converts the edges and wires of Open CASCADE shapes to drawing curves, and computes booleans of
 * closed curves on top of that. In a boolean, drawing entities become Ge curves, then Geom curves,
 * which are combined into faces. The resulting faces go through appendShapeBoundaryCurves, which
 * hands wires down to appendEdgeCurve, where the entity is made. Results are appended to the
 * caller's array and what it already holds stays, so the booleans compare its size before and
 * after to see whether anything came out.
 */
#include "kvnShapeBoundaryCurves.h"

#include "kvnOCXSplineOps.h"

#include "OdDbCurve.h"
#include "OdGeCurve3d.h"

#include <BRepLib_MakeWire.hxx>
#include <BRepTools.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

// Takes a whole wire as well as a single edge; appendWireCurve passes its wire through here
// unchanged.
bool appendEdgeCurve(const TopoDS_Shape& edge, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves)
{
  if (edge.IsNull())
    return false;
  OdSharedPtr<OdGeCurve3d> curve = kvnOCTools::convertToGeCurve(edge);
  OdSmartPtr<OdDbCurve> dbCurve = kvnOCXSplineOps::odGeCurve3dToDbCurve(curve.get());
  if (dbCurve.isNull())
    return false;
  if (database)
    dbCurve->setDatabaseDefaults(database, false);
  curves.append(OdDbEntityPtr(dbCurve.get()));
  return true;
}

bool appendWireCurve(const TopoDS_Wire& wire, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves)
{
  return appendEdgeCurve(wire, database, curves);
}

bool appendShapeBoundaryCurves(const TopoDS_Shape& shape, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves)
{
  if (shape.IsNull())
    return true;
  // A face with holes gives its outer wire alone. A shape that is not a face leaves outer null and
  // falls through to the edge map.
  TopoDS_Wire outer;
  if (shape.ShapeType() == TopAbs_FACE)
    outer = BRepTools::OuterWire(TopoDS::Face(shape));
  if (!outer.IsNull())
  {
    // The answer is dropped and true returned even when no curve could be made, so callers that
    // need a curve must check the size of the array.
    appendWireCurve(outer, database, curves);
    return true;
  }
  // Every edge once, a shared one included once, in the order the map gives.
  TopTools_IndexedDataMapOfShapeListOfShape edges;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edges);
  // Indexed maps of Open CASCADE count from 1 up to and including Extent().
  for (int i = 1; i <= edges.Extent(); ++i)
    appendWireCurve(BRepLib_MakeWire(TopoDS::Edge(edges.FindKey(i))).Wire(), database, curves);
  return true;
}

OdDbEntityPtr faceItemWireCurve(const kvnOcFaceItem& item, size_t index, OdDbDatabase* database)
{
  OdArray<OdDbEntityPtr> out;
  if (index < item.wires.size())
    appendEdgeCurve(item.wires[index], database, out);
  return out.isEmpty() ? OdDbEntityPtr() : out.first();
}

bool geomCurvesBoolean(opencascade::handle<Geom_Curve> a, opencascade::handle<Geom_Curve> b, int type,
  OdDbDatabase* database, OdArray<OdDbEntityPtr>& result, OdString& message)
{
  if (type < 0 || type > 2)
  {
    message = OD_T("Invalid Boolean Operation!");
    return false;
  }
  if (a.IsNull() || b.IsNull())
  {
    message = OD_T("Invalid Shapes in Boolean Operation!");
    return false;
  }
  // Copies: a curve may wrap an entity's own drawing curve.
  a = opencascade::handle<Geom_Curve>::DownCast(a->Copy());
  b = opencascade::handle<Geom_Curve>::DownCast(b->Copy());
  // Both curves get the same orientation first, so that reversing b below means the same whichever
  // way the two were drawn.
  if (kvnOCTools::getCurveOrientation(a) < 0)
    a->Reverse();
  if (kvnOCTools::getCurveOrientation(b) < 0)
    b->Reverse();
  // Type 1 keeps this union with both curves running the same way; types 0 and 2 replace it and
  // turn b around.
  kvnOCTools::OcBoolOpType op = kvnOCTools::kFuse;
  if (type == 0)
  {
    op = kvnOCTools::kCommon;
    b->Reverse();
  }
  else if (type == 2)
  {
    op = kvnOCTools::kCut;
    b->Reverse();
  }
  const unsigned before = result.size();
  NCollection_List<TopoDS_Shape> faces;
  kvnOCTools::ocMakeCurveOperation(a, b, faces, op);
  for (const TopoDS_Shape& face : faces)
    appendShapeBoundaryCurves(face, database, result);
  if (result.size() == before)
  {
    message = OD_T("Boolean Operation not computed!");
    return false;
  }
  return true;
}

bool curveEntitiesBoolean(OdSmartPtr<OdDbEntity> a, OdSmartPtr<OdDbEntity> b, int type, OdDbDatabase* database,
  OdArray<OdDbEntityPtr>& result, OdString& message)
{
  OdSmartPtr<OdDbCurve> ca, cb;
  if (a.isNull() || b.isNull() || !kvnOCTools::isDbCurve(a, ca) || !kvnOCTools::isDbCurve(b, cb))
  {
    message = OD_T("Invalid Shapes in Boolean Operation!");
    return false;
  }
  const OdSharedPtr<OdGeCurve3d> ga = kvnOCTools::odDbCurveToGeCurve(ca.get(), 1e-6);
  const OdSharedPtr<OdGeCurve3d> gb = kvnOCTools::odDbCurveToGeCurve(cb.get(), 1e-6);
  if (ga.isNull() || gb.isNull())
  {
    message = OD_T("Invalid Shapes in Boolean Operation!");
    return false;
  }
  const unsigned before = result.size();
  if (!geomCurvesBoolean(kvnOCTools::convertToGeomCurve(ga.get()), kvnOCTools::convertToGeomCurve(gb.get()), type,
        database, result, message))
    return false;
  if (result.size() == before)
  {
    message = OD_T("Boolean Operation not computed!");
    return false;
  }
  return true;
}

bool faceBooleanToEntities(TopoDS_Face a, TopoDS_Face b, kvnOCTools::OcBoolOpType type, OdDbDatabase* database,
  OdArray<OdDbEntityPtr>& result)
{
  NCollection_List<TopoDS_Shape> faces;
  // Success is the operation's own answer here: no result faces still gives true, unlike in
  // geomCurvesBoolean.
  if (!kvnOCTools::ocMakeFaceOperation(a, b, faces, type))
    return false;
  for (const TopoDS_Shape& face : faces)
    if (!appendShapeBoundaryCurves(face, database, result))
      return false;
  return true;
}
