#ifndef KVN_DB_COMPOSITE_CURVE_H
#define KVN_DB_COMPOSITE_CURVE_H
// A curve entity holding a chain of lines, arcs and splines read as one
// curve, with one standard curve entity per piece that it draws. The curve
// queries answer from the chain; an entity without a chain answers
// eNotApplicable and draws nothing.
#include "OdDbCurve.h"
#include "OdGeCompositeCurve3d.h"

class kvnDbCompositeCurve : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCompositeCurve);
  kvnDbCompositeCurve();

  // Copies the chain and rebuilds one entity per piece (null pieces skipped).
  void setGeCurve(const OdGeCompositeCurve3d* curve, OdGeVector3d* normal);
  int numCurves() const;
  // Throws OdError_InvalidIndex outside 0 .. numCurves() - 1.
  OdSmartPtr<OdDbCurve> Curve(int index) const;
  const OdGeCompositeCurve3d& compositeCurve() const;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

  // A chain whose end meets its start.
  bool isClosed() const override;
  ODDB_CURVE_PARAM_OVERRIDES
  OdResult getOdGeCurve(OdGeCurve3d*& curve, const OdGeTol& tol = OdGeContext::gTol) const override;
  int findVertexIndex(const OdGePoint3d&, const OdGeTol& = OdGeContext::gTol) const override { return 0; }

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  OdResult readCurveRecord(OdDbDwgFiler* filer);
  bool hasCurve() const { return m_composite.numCurves() > 0; }

  OdGeCompositeCurve3d m_composite;
  OdArray<OdSmartPtr<OdDbCurve>> m_subCurves;
};

typedef OdSmartPtr<kvnDbCompositeCurve> kvnDbCompositeCurvePtr;

#endif
