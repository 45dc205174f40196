// The pool's outer cutting shape.
#include "kvnSwimPoolCuttingShape.h"

#include "kvnDbCoreModule.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCTools.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include <cmath>

void kvnSwimPoolCuttingShape::make(const opencascade::handle<Geom_BSplineCurve>& curve, double wallThickness,
                                   OdDbDatabase* db)
{
  m_shape.Nullify();
  if (curve.IsNull())
    return;
  OdGeVector3d normal = kvnDbCoreModule::ucsNormal(db);
  std::vector<double> from = {wallThickness, kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.01),
                              kvnFieldEntityUnitTransform::getDefaultDistance(db, 20.0),
                              kvnFieldEntityUnitTransform::getDefaultDistance(db, 40.0), normal.x, normal.y, normal.z,
                              double(curve->Degree()), curve->IsRational() ? 1.0 : 0.0, curve->IsPeriodic() ? 1.0 : 0.0};
  for (int i = 1; i <= curve->NbPoles(); ++i)
  {
    const gp_Pnt& p = curve->Pole(i);
    from.insert(from.end(), {p.X(), p.Y(), p.Z(), curve->Weight(i)});
  }
  for (int i = 1; i <= curve->NbKnots(); ++i)
    from.insert(from.end(), {curve->Knot(i), double(curve->Multiplicity(i))});
  if (!m_made.IsNull() && from == m_madeFrom)
  {
    m_shape = m_made;
    return;
  }
  m_made.Nullify();
  build(curve, wallThickness, db);
  if (!m_shape.IsNull())
  {
    m_made = m_shape;
    m_madeFrom = std::move(from);
  }
}

void kvnSwimPoolCuttingShape::build(const opencascade::handle<Geom_BSplineCurve>& curve, double wallThickness,
                                    OdDbDatabase* db)
{
  const auto drawingLength = [db](double metres) {
    return kvnFieldEntityUnitTransform::getDefaultDistance(db, metres);
  };
  try
  {
    TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(curve, true, M_PI / 90.0, drawingLength(0.01));
    if (wire.IsNull())
      return;
    BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Intersection, false);
    offset.Perform(std::fabs(wallThickness));
    if (offset.IsDone() && !offset.Shape().IsNull())
    {
      const TopoDS_Shape& shape = offset.Shape();
      if (shape.ShapeType() == TopAbs_WIRE)
        wire = TopoDS::Wire(shape);
    }
    // 20 m below the outline to 20 m above it, in the drawing's units.
    wire = kvnOCTools::ocSimpleTranslateWire(wire, -drawingLength(20.0));
    BRepBuilderAPI_MakeFace face(wire, true);
    if (!face.IsDone())
      return;
    OdGeVector3d normal = kvnDbCoreModule::ucsNormal(db);
    if (normal.isZeroLength())
      normal = OdGeVector3d::kZAxis;
    normal.normalize();
    BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(normal.x, normal.y, normal.z) * drawingLength(40.0));
    if (!prism.IsDone())
      return;
    // A sound prism is kept as it is: the healing walks a long outline's wire
    // edge by edge against every other. The prism of a sound face is sound;
    // the face is checked, as a check of the prism walks each of its vertices
    // against every one of its edges.
    if (BRepCheck_Analyzer(face.Face()).IsValid())
    {
      m_shape = prism.Shape();
      return;
    }
    ShapeFix_Shape fix(prism.Shape());
    fix.Perform();
    m_shape = fix.Shape();
  }
  catch (const Standard_Failure&)
  {
    m_shape.Nullify();
  }
}
