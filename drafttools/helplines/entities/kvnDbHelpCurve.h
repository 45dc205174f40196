#ifndef KVN_DB_HELP_CURVE_H
#define KVN_DB_HELP_CURVE_H

// The base of the help curves: a curve entity that wraps an ordinary curve
// (its inner curve) and hands nearly every geometric, graphic and curve
// query to it. It adds its own class, the help-line look, the refusal to
// leave the "Help lines" layer by name, and a record that files the inner
// curve inside its own fields:
//
//   entity data, Int64 version 2165024, Int64 kind code (1 segment, 2 ray,
//   3 line, arc, circle), String inner class name, the inner curve's fields
//
// The inner curve is no database object: the help curve holds it alone, so
// erasing or copying a help curve needs nothing more.
#include "OdCmColor.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"

#include <optional>

class kvnDbHelpCurve : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpCurve);
  kvnDbHelpCurve();
  ~kvnDbHelpCurve() override;

  static const OdString LAYER_NAME;
  static constexpr OdInt64 VER1 = 2165024;
  static constexpr OdInt64 _Version = VER1;

  // The help-line look; nothing without an inner curve. Platform errors end
  // it at the failing step.
  void init();
  // Orders the coordinates of two corners into the minimum and maximum corner.
  static void fixPointForExtents(OdGePoint3d& a, OdGePoint3d& b);

  // The wrapped curve (null in a bare help curve); read only through this.
  const OdDbCurve* innerCurve() const;
  OdInt32 kindCode() const;
  OdInt32 dragState() const;

  // Traits reach the inner curve first, then the help curve.
  OdResult setColor(const OdCmColor& color, bool doSubents = true) override;
  OdResult setColorIndex(OdUInt16 colorIndex, bool doSubents = true) override;
  OdResult setColorId(OdDbObjectId colorId, bool doSubents = true) override;
  OdResult setTransparency(const OdCmTransparency& transparency, bool doSubents = true) override;
  OdResult setPlotStyleName(const OdString& plotStyleName, bool doSubents = true) override;
  OdResult setPlotStyleName(OdDb::PlotStyleNameType nameType, OdDbObjectId newId = OdDbObjectId::kNull,
                            bool doSubents = true) override;
  // By name only "Help lines" (exact case) is taken; any other name changes
  // nothing and answers eOk.
  OdResult setLayer(const OdString& layerName, bool doSubents = true, bool allowHiddenLayer = false) override;
  OdResult setLayer(OdDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false) override;
  OdResult setLinetype(const OdString& linetypeName, bool doSubents = true) override;
  OdResult setLinetype(OdDbObjectId linetypeId, bool doSubents = true) override;
  OdResult setLinetypeScale(double linetypeScale, bool doSubents = true) override;
  OdResult setLineWeight(OdDb::LineWeight lineWeight, bool doSubents = true) override;
  OdResult setMaterial(const OdString& materialName, bool doSubents = true) override;
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override;
  OdResult setMaterialMapper(const OdGiMapper* pMapper, bool doSubents = true) override;
  void setCastShadows(bool castShadows) override;
  void setReceiveShadows(bool receiveShadows) override;

  bool isPlanar() const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult explodeToBlock(OdDbBlockTableRecord* pBlockRecord, OdDbObjectIdArray* pIds = nullptr) override;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  bool isClosed() const override;
  bool isPeriodic() const override;
  ODDB_CURVE_PARAM_OVERRIDES
  OdResult getDistAtPoint(const OdGePoint3d& pointOnCurve, double& dist) const override;
  OdResult getPointAtDist(double dist, OdGePoint3d& pointOnCurve) const override;
  OdResult getFirstDeriv(const OdGePoint3d& pointOnCurve, OdGeVector3d& firstDeriv) const override;
  OdResult getSecondDeriv(const OdGePoint3d& pointOnCurve, OdGeVector3d& secondDeriv) const override;
  OdResult getClosestPointTo(const OdGePoint3d& givenPoint, const OdGeVector3d& normal, OdGePoint3d& pointOnCurve,
                             bool extend = false) const override;
  OdResult getOrthoProjectedCurve(const OdGePlane& plane, OdDbCurvePtr& projectedCurve) const override;
  OdResult getProjectedCurve(const OdGePlane& plane, const OdGeVector3d& projDir,
                             OdDbCurvePtr& projectedCurve) const override;
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  OdResult getOffsetCurvesGivenPlaneNormal(const OdGeVector3d& normal, double offsetDist,
                                           OdRxObjectPtrArray& offsetCurves) const override;
  OdResult getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const override;
  OdResult getSplitCurves(const OdGePoint3dArray& points, OdRxObjectPtrArray& curveSegments) const override;
  OdResult getSpline(OdDbSplinePtr* spline) const override;
  OdResult extend(double newParam) override;
  OdResult extend(bool extendStart, const OdGePoint3d& toPoint) override;
  OdResult getArea(double& area) const override;
  OdResult reverseCurve() override;
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdResult setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d* normal = nullptr,
                            const OdGeTol& tol = OdGeContext::gTol) override;
  int findVertexIndex(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;
  void subDragStatus(const OdDb::DragStat status) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  OdResult subExplodeGeometry(OdRxObjectPtrArray& entitySet) const override;
  OdResult subIntersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, OdGePoint3dArray& points,
                            OdGsMarker thisGsMarker = 0, OdGsMarker otherGsMarker = 0) const override;
  OdResult subIntersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, const OdGePlane& projPlane,
                            OdGePoint3dArray& points, OdGsMarker thisGsMarker = 0,
                            OdGsMarker otherGsMarker = 0) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subGetStretchPoints(OdGePoint3dArray& stretchPoints) const override;
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, const OdGeMatrix3d& insertionMat) const override;
  bool subIsContentSnappable() const override;
  void subHighlight(bool bDoIt = true, const OdDbFullSubentPath* pSubId = nullptr,
                    bool highlightAll = false) const override;

  static bool ensureLoadLayer(OdDbDatabasePtr database, OdString name);
  static bool ensureLoadLinetype(OdDbDatabasePtr database, OdString name);

  // Makes the entity the inner curve; OdError_NotThatKindOfClass for any
  // entity that is no curve.
  void setInnerEntity(const OdDbEntityPtr& entity);
  // The inner curve made by the concrete class's constructor (null: none).
  OdDbCurve* inner() const { return m_pInner.get(); }
  // The class a record of this class must name for its inner curve; null
  // takes any of the five help-curve inner classes.
  virtual OdRxClass* innerClass() const { return nullptr; }
  void setKindCode(OdInt32 kind) { m_kind = kind; }
  // The snaps a class takes itself rather than from its inner curve, with
  // the insertion matrix when given; nothing: the inner curve's.
  virtual std::optional<OdResult> ownOsnapPoints(OdDb::OsnapMode, const OdGePoint3d&, const OdGePoint3d&,
                                                 const OdGeMatrix3d*, OdGePoint3dArray&) const
  {
    return std::nullopt;
  }

private:
  // A trait set by name on the help curve (own) and, once set, the trait it
  // resolved to on the inner curve (inner).
  template <class Own, class Inner>
  OdResult setByName(Own own, Inner inner);

  OdSmartPtr<OdDbCurve> m_pInner;
  OdCmColor m_defaultColor;
  OdInt32 m_kind = 0;
  OdInt32 m_dragState = 1;
};

typedef OdSmartPtr<kvnDbHelpCurve> kvnDbHelpCurvePtr;

#endif
