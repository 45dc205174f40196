#ifndef KVN_DB_X_NURBS_H
#define KVN_DB_X_NURBS_H
// A free-form NURBS surface: the definition in fields of its own, mirrored in
// an Open CASCADE surface that answers the geometric queries, drawn as a
// display mesh with isolines at its knots.
#include "OdDb3dSolid.h"
#include "OdDbSubDMesh.h"
#include "OdDbCurve.h"
#include "OdGeKnotVector.h"
#include "OdGeMatrix3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeNurbSurface.h"

#include <Geom_BSplineSurface.hxx>

class kvnDbXNurbs : public OdDbNurbSurface
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbXNurbs);
  kvnDbXNurbs();

  // The whole definition; the control net runs U fastest (u + v * countU).
  struct Definition
  {
    int degreeU = 0, degreeV = 0;
    bool rationalU = false, rationalV = false;
    int countU = 0, countV = 0;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    OdGeKnotVector knotsU, knotsV;
  };
  Definition definition() const;
  OdResult set(const Definition& definition, bool force = false);
  // The net in the bridge's order (V fastest: u * countV + v).
  static OdGePoint3dArray bridgeOrder(const OdGePoint3dArray& points, int countU, int countV);
  static OdGeDoubleArray bridgeOrder(const OdGeDoubleArray& values, int countU, int countV);

  // Stored only when a surface can be built from it. Always eOk.
  OdResult set(int degreeU, int degreeV, bool rationalU, bool rationalV, int numCtrlPtsU, int numCtrlPtsV,
               const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights, const OdGeKnotVector& knotsU,
               const OdGeKnotVector& knotsV, bool force = false);
  OdResult get(int& degreeU, int& degreeV, bool& rationalU, bool& rationalV, int& numCtrlPtsU, int& numCtrlPtsV,
               OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights, OdGeKnotVector& knotsU,
               OdGeKnotVector& knotsV) const;

  OdResult setControlPoints(int numCtrlPtsU, int numCtrlPtsV, const OdGePoint3dArray& points);
  OdResult setControlPointAt(int u, int v, const OdGePoint3d& point);
  OdResult getControlPointAt(int u, int v, OdGePoint3d& point) const;
  OdResult getControlPoints(int& countU, int& countV, OdGePoint3dArray& points) const;
  OdResult setWeight(int u, int v, double weight);
  OdResult getWeight(int u, int v, double& weight) const;

  // Queries of the built surface (built on demand from the stored
  // definition); eNotInitializedYet when none can be built.
  OdResult getDegreeInU(int& degree) const;
  OdResult getDegreeInV(int& degree) const;
  OdResult getNumberOfControlPointsInU(int& count) const;
  OdResult getNumberOfControlPointsInV(int& count) const;
  OdResult getNumberOfKnotsInU(int& count) const;
  OdResult getNumberOfKnotsInV(int& count) const;
  OdResult getNumberOfSpansInU(int& count) const;
  OdResult getNumberOfSpansInV(int& count) const;
  OdResult getUKnots(OdGeKnotVector& knots) const;
  OdResult getVKnots(OdGeKnotVector& knots) const;
  OdResult isClosedInU(bool& closed) const;
  OdResult isClosedInV(bool& closed) const;
  OdResult isPeriodicInU(bool& periodic) const;
  OdResult isPeriodicInV(bool& periodic) const;
  // eNotApplicable for a direction that is not periodic.
  OdResult getPeriodInU(double& period) const;
  OdResult getPeriodInV(double& period) const;
  OdResult isRational(bool& rational) const;
  OdResult evaluate(double u, double v, OdGePoint3d& point) const;
  OdResult evaluate(double u, double v, OdGePoint3d& point, OdGeVector3d& dU, OdGeVector3d& dV) const;
  OdResult evaluate(double u, double v, OdGePoint3d& point, OdGeVector3d& dU, OdGeVector3d& dV, OdGeVector3d& dUU,
                    OdGeVector3d& dUV, OdGeVector3d& dVV) const;
  OdResult evaluate(double u, double v, int derivDegree, OdGePoint3d& point, OdGeVector3dArray& derivatives) const;
  OdResult getParameterOfPoint(const OdGePoint3d& point, double& u, double& v) const;
  OdResult getNormal(double u, double v, OdGeVector3d& normal) const;
  OdResult isPlanar(bool& planar, OdGePoint3d& pointOnSurface, OdGeVector3d& normal) const;
  using OdDbNurbSurface::isPlanar;
  OdResult isPointOnSurface(const OdGePoint3d& point, bool& onSurface) const;

  // Edits of the net and knots: made on a copy and stored only when a
  // surface can be built from it; otherwise eInvalidInput, nothing changed.
  OdResult InsertKnotAtU(double value);
  OdResult InsertKnotAtV(double value);
  OdResult InsertControlPointsAtU(double position, const OdGePoint3dArray& points, const OdGeDoubleArray& weights);
  OdResult InsertControlPointsAtV(double position, const OdGePoint3dArray& points, const OdGeDoubleArray& weights);
  OdResult RemoveControlPointsAtU(int column);
  OdResult RemoveControlPointsAtV(int row);

  // Builders: new entities that are not in a database yet.
  static OdSmartPtr<kvnDbXNurbs> fromRectAndSize(const OdGePoint3d& first, const OdGePoint3d& opposite, int rows,
                                                 int columns);
  static OdSmartPtr<kvnDbXNurbs> fromBroderSplines(const OdGeNurbCurve3d& first, const OdGeNurbCurve3d& second);
  static OdSmartPtr<kvnDbXNurbs> fromOCBSplineSurface(const opencascade::handle<Geom_BSplineSurface>& surface);
  static OdSmartPtr<kvnDbXNurbs> fromOdGeNurbSurface(const OdGeNurbSurface& surface);

  void updateModifiedEntity();
  OdResult getIsolineAtU(double u, OdArray<OdSmartPtr<OdDbCurve>>& curves) const;
  OdResult getIsolineAtV(double v, OdArray<OdSmartPtr<OdDbCurve>>& curves) const;

  const OdGeMatrix3d& transform() const;
  bool meshValid() const;
  OdSmartPtr<OdDbSubDMesh> displayMesh() const;
  int numIsolinesU() const;
  int numIsolinesV() const;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  void updateMesh();
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subClose() override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subGetStretchPoints(OdGePoint3dArray& stretchPoints) const override;
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;

private:
  OdResult readFields(OdDbDwgFiler* filer);
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  // The built surface, built from the stored definition when there is none yet.
  const opencascade::handle<Geom_BSplineSurface>& surface() const;
  void passTraitsTo(OdDbEntity* entity) const;
  int netIndex(int u, int v) const;
  // Stores an edited copy (with the built surface's rational flags) when a
  // surface builds from it; eInvalidInput otherwise.
  OdResult storeEdit(Definition d);
  OdResult insertKnot(bool inU, double value);
  // A row (inU false) or column of control points put in at index or taken out.
  unsigned netLineEntry(bool inU, int index, int k) const;
  OdResult insertNetLine(bool inU, int index, const OdGePoint3dArray& points, const OdGeDoubleArray& weights);
  OdResult removeNetLine(bool inU, int index);
  OdResult isoline(bool inU, double value, OdArray<OdSmartPtr<OdDbCurve>>& curves) const;

  OdGeMatrix3d m_transform;
  Definition m_def;
  bool m_meshValid = false;
  bool m_showVIsolines = true;
  bool m_showUIsolines = true;
  mutable opencascade::handle<Geom_BSplineSurface> m_surface;
  mutable bool m_surfaceTried = false;
  OdSmartPtr<OdDbSubDMesh> m_displayMesh;
  OdArray<OdSmartPtr<OdDbCurve>> m_isolinesU;
  OdArray<OdSmartPtr<OdDbCurve>> m_isolinesV;
};

typedef OdSmartPtr<kvnDbXNurbs> kvnDbXNurbsPtr;

#endif
