#ifndef OD_GE_GEOM_CURVE_ADAPTER_H
#define OD_GE_GEOM_CURVE_ADAPTER_H
// One curve in both worlds: the drawing curve, an Open CASCADE curve, an
// evaluator over it and an edge; and two Open CASCADE curves that evaluate
// drawing curves: a single curve in its own parameter, and a composite whose
// global parameter is split among its pieces by their length shares.
#include "OdArray.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeCurve3d.h"
#include "OdSharedPtr.h"

#include <Adaptor3d_Curve.hxx>
#include <GeomAbs_CurveType.hxx>
#include <Geom_Curve.hxx>
#include <ShapeExtend_ComplexCurve.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

class OdDbDwgFiler;

class OdGeGeomCurveAdapter
{
public:
  OdGeGeomCurveAdapter() = default;

  // The Open CASCADE curve is native; the drawing curve is the one converted back from its edge.
  void setFromGeCurve(OdSharedPtr<OdGeCurve3d> curve);
  // The Open CASCADE curve is a wrapper evaluating the drawing curve of the edge.
  void setFromOcCurve(const TopoDS_Shape& shape);
  void serialize(OdDbDwgFiler* filer) const;
  void deserialize(OdDbDwgFiler* filer);

  const OdSharedPtr<OdGeCurve3d>& geCurve() const { return m_geCurve; }
  const Handle(Geom_Curve)& ocCurve() const { return m_ocCurve; }
  const Handle(Adaptor3d_Curve)& ocAdaptor() const { return m_adaptor; }
  GeomAbs_CurveType ocCurveType() const { return m_type; }
  const TopoDS_Shape& edge() const { return m_edge; }
  bool isEmpty() const { return m_geCurve.isNull(); }

private:
  Handle(Geom_Curve) m_ocCurve;
  OdSharedPtr<OdGeCurve3d> m_geCurve;
  Handle(Adaptor3d_Curve) m_adaptor;
  GeomAbs_CurveType m_type = GeomAbs_Line;
  TopoDS_Shape m_edge;
};

class OdGeCurveToGeomCurveWrapper : public Geom_Curve
{
public:
  explicit OdGeCurveToGeomCurveWrapper(OdSharedPtr<OdGeCurve3d> curve);
  const OdSharedPtr<OdGeCurve3d>& geCurve() const { return m_curve; }

  void Transform(const gp_Trsf& T) override;
  Handle(Geom_Geometry) Copy() const override;
  void Reverse() override;
  Standard_Real ReversedParameter(const Standard_Real U) const override;
  Standard_Real FirstParameter() const override;
  Standard_Real LastParameter() const override;
  Standard_Boolean IsClosed() const override;
  Standard_Boolean IsPeriodic() const override;
  Standard_Real Period() const override;
  GeomAbs_Shape Continuity() const override;
  Standard_Boolean IsCN(const Standard_Integer N) const override;
  void D0(const Standard_Real U, gp_Pnt& P) const override;
  void D1(const Standard_Real U, gp_Pnt& P, gp_Vec& V1) const override;
  void D2(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2) const override;
  void D3(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2, gp_Vec& V3) const override;
  gp_Vec DN(const Standard_Real U, const Standard_Integer N) const override;

  DEFINE_STANDARD_RTTIEXT(OdGeCurveToGeomCurveWrapper, Geom_Curve)

private:
  OdSharedPtr<OdGeCurve3d> m_curve;
};

class OdGeCompositeCurveGeomWrapper : public ShapeExtend_ComplexCurve
{
public:
  // Takes the composite over (it is the wrapper's own copy).
  explicit OdGeCompositeCurveGeomWrapper(OdSharedPtr<OdGeCompositeCurve3d> composite);
  const OdSharedPtr<OdGeCompositeCurve3d>& composite() const { return m_composite; }
  const OdArray<double>& lengthShares() const { return m_shares; }

  Handle(Geom_Geometry) Copy() const override;
  void Reverse() override;
  Standard_Real ReversedParameter(const Standard_Real U) const override;
  Standard_Real FirstParameter() const override;
  Standard_Real LastParameter() const override;
  Standard_Boolean IsClosed() const override;
  Standard_Boolean IsPeriodic() const override;
  GeomAbs_Shape Continuity() const override;
  Standard_Boolean IsCN(const Standard_Integer N) const override;

  Standard_Integer NbCurves() const override;
  const Handle(Geom_Curve)& Curve(const Standard_Integer index) const override;
  Standard_Integer LocateParameter(const Standard_Real U, Standard_Real& UOut) const override;
  // Both follow the length shares of LocateParameter.
  Standard_Real LocalToGlobal(const Standard_Integer index, const Standard_Real Ulocal) const override;
  Standard_Real GetScaleFactor(const Standard_Integer index) const override;

  DEFINE_STANDARD_RTTIEXT(OdGeCompositeCurveGeomWrapper, ShapeExtend_ComplexCurve)

private:
  void init();

  std::vector<Handle(Geom_Curve)> m_curves;
  OdSharedPtr<OdGeCompositeCurve3d> m_composite;
  OdArray<double> m_shares;
  double m_first = 0.0;
  double m_last = 1.0;
  double m_range = 1.0;
};

// The wrapper of a drawing curve: a composite wrapper over a copy of a
// composite, else a single-curve wrapper sharing the curve.
Handle(Geom_Curve) kvnMakeGeomCurveWrapper(OdSharedPtr<OdGeCurve3d> curve);

#endif
