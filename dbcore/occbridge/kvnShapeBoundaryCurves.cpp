/*
 * Turns edges and wires into drawing curves along one path: appendEdgeCurve converts the shape to
 * a geometric curve, wraps it as an entity and appends it, and the other two functions end there.
 * The output array is only added to, so results of several calls can be collected.
 */
#include "kvnShapeBoundaryCurves.h"

#include "kvnOCTools.h"

#include "OdDbCurve.h"
#include "OdGeCurve3d.h"

#include <BRepLib_MakeWire.hxx>
#include <BRepTools.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

bool appendEdgeCurve(const TopoDS_Shape& edge, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves)
{
  if (edge.IsNull())
    return false;
  OdSharedPtr<OdGeCurve3d> curve = kvnOCTools::convertToGeCurve(edge);
  OdSmartPtr<OdDbCurve> dbCurve = kvnOCTools::odGeCurve3dToDbCurve(curve.get());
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
  TopoDS_Wire outer;
  if (shape.ShapeType() == TopAbs_FACE)
    outer = BRepTools::OuterWire(TopoDS::Face(shape));
  if (!outer.IsNull())
  {
    appendWireCurve(outer, database, curves);
    return true;
  }
  // Every edge once, a shared one included once, in the order the map gives.
  TopTools_IndexedDataMapOfShapeListOfShape edges;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edges);
  // The map counts from 1. A box has 12 edges, each shared by two faces, and gives 12 curves, not
  // 24. An edge that does not convert is skipped without changing the answer.
  for (int i = 1; i <= edges.Extent(); ++i)
    appendWireCurve(BRepLib_MakeWire(TopoDS::Edge(edges.FindKey(i))).Wire(), database, curves);
  return true;
}
