#ifndef KVN_DB_OC_INTEROP_CURVE_H
#define KVN_DB_OC_INTEROP_CURVE_H
// A curve entity holding one curve in both the drawing and the Open CASCADE
// form; it draws a polyline sampled at about one pixel's deflection and
// samples again only when the wanted deflection moves by more than a ratio.
#include "OdDbCurve.h"
#include "OdGeGeomCurveAdapter.h"

class kvnDbOcInteropCurve : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbOcInteropCurve);
  kvnDbOcInteropCurve();

  OdSharedPtr<OdGeCurve3d> geCurvePtr() const;
  Handle(Geom_Curve) ocCurvePtr() const;
  OdGeGeomCurveAdapter& ocGeCurveAdapter();
  const OdGePoint3dArray& cachedPoints() const;
  double cachedDeflection() const;
  double requestedDeflection() const;
  // Asks for a deflection (kept within 0.001 and 100) and brings the cache up to date.
  void refreshCache(double deflection) const;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

  ODDB_CURVE_PARAM_OVERRIDES
  OdResult getOdGeCurve(OdGeCurve3d*& curve, const OdGeTol& tol = OdGeContext::gTol) const override;
  int findVertexIndex(const OdGePoint3d&, const OdGeTol& = OdGeContext::gTol) const override { return 0; }

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw* draw) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  // Brings the point cache up to date. Drawing calls it on an object open for
  // read: the cache is mutable state, not recorded for undo.
  void checkCachedShape(OdGiViewportDraw* draw) const;

private:
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  OdResult readFields(OdDbDwgFiler* filer);
  bool hasCurve() const { return !m_adapter.geCurve().isNull(); }

  OdGeGeomCurveAdapter m_adapter;
  mutable double m_requestedDeflection = 1.0;
  mutable double m_cachedDeflection = 0.0;
  mutable OdGePoint3dArray m_points;
};

typedef OdSmartPtr<kvnDbOcInteropCurve> kvnDbOcInteropCurvePtr;

#endif
