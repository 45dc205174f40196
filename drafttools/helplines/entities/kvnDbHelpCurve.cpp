#include "kvnDbHelpCurve.h"

#include "kvnHelpLook.h"

#include "OdDbArc.h"
#include "OdDbCircle.h"
#include "OdDbFiler.h"
#include "OdDbLine.h"
#include "OdError.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbHelpCurve, OdDbCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbHelpCurve"),
                       OD_T("kvnDbHelpCurve"))

const OdString kvnDbHelpCurve::LAYER_NAME(OD_T("Help lines"));

kvnDbHelpCurve::kvnDbHelpCurve() { m_defaultColor.setColorIndex(HL::kHelpColorIndex); }

kvnDbHelpCurve::~kvnDbHelpCurve() = default;

void kvnDbHelpCurve::setInnerEntity(const OdDbEntityPtr& entity)
{
  OdDbCurve* curve = dynamic_cast<OdDbCurve*>(entity.get());
  if (entity.get() && !curve)
    throw OdError_NotThatKindOfClass(entity->isA(), OdDbCurve::desc());
  m_pInner = curve;
}

const OdDbCurve* kvnDbHelpCurve::innerCurve() const
{
  assertReadEnabled();
  return m_pInner.get();
}

OdInt32 kvnDbHelpCurve::kindCode() const
{
  assertReadEnabled();
  return m_kind;
}

OdInt32 kvnDbHelpCurve::dragState() const
{
  assertReadEnabled();
  return m_dragState;
}

void kvnDbHelpCurve::init()
{
  assertWriteEnabled();
  if (m_pInner.isNull())
    return;
  HL::applyHelpLook(this, m_defaultColor);
}

bool kvnDbHelpCurve::ensureLoadLayer(OdDbDatabasePtr database, OdString name)
{
  return HL::ensureHelpLayer(database.get(), name);
}

bool kvnDbHelpCurve::ensureLoadLinetype(OdDbDatabasePtr database, OdString name)
{
  return HL::ensureHelpLinetype(database.get(), name);
}

void kvnDbHelpCurve::fixPointForExtents(OdGePoint3d& a, OdGePoint3d& b)
{
  if (a.x > b.x)
    std::swap(a.x, b.x);
  if (a.y > b.y)
    std::swap(a.y, b.y);
  if (a.z > b.z)
    std::swap(a.z, b.z);
}

// Traits ---------------------------------------------------------------------
// The inner curve is in no drawing, so the name forms resolve on the help
// curve and hand the record they found to the inner curve.

#define KVN_HELP_TRAIT(call, own)                                                                   \
  assertWriteEnabled();                                                                            \
  if (m_pInner.get())                                                                              \
    m_pInner->call;                                                                                \
  return own;

OdResult kvnDbHelpCurve::setColor(const OdCmColor& color, bool doSubents)
{
  KVN_HELP_TRAIT(setColor(color, doSubents), OdDbEntity::setColor(color, doSubents))
}

OdResult kvnDbHelpCurve::setColorIndex(OdUInt16 colorIndex, bool doSubents)
{
  KVN_HELP_TRAIT(setColorIndex(colorIndex, doSubents), OdDbEntity::setColorIndex(colorIndex, doSubents))
}

OdResult kvnDbHelpCurve::setColorId(OdDbObjectId colorId, bool doSubents)
{
  KVN_HELP_TRAIT(setColorId(colorId, doSubents), OdDbEntity::setColorId(colorId, doSubents))
}

OdResult kvnDbHelpCurve::setTransparency(const OdCmTransparency& transparency, bool doSubents)
{
  KVN_HELP_TRAIT(setTransparency(transparency, doSubents), OdDbEntity::setTransparency(transparency, doSubents))
}

OdResult kvnDbHelpCurve::setPlotStyleName(OdDb::PlotStyleNameType nameType, OdDbObjectId newId, bool doSubents)
{
  KVN_HELP_TRAIT(setPlotStyleName(nameType, newId, doSubents),
                 OdDbEntity::setPlotStyleName(nameType, newId, doSubents))
}

OdResult kvnDbHelpCurve::setLayer(OdDbObjectId layerId, bool doSubents, bool allowHiddenLayer)
{
  KVN_HELP_TRAIT(setLayer(layerId, doSubents, allowHiddenLayer),
                 OdDbEntity::setLayer(layerId, doSubents, allowHiddenLayer))
}

OdResult kvnDbHelpCurve::setLinetype(OdDbObjectId linetypeId, bool doSubents)
{
  KVN_HELP_TRAIT(setLinetype(linetypeId, doSubents), OdDbEntity::setLinetype(linetypeId, doSubents))
}

OdResult kvnDbHelpCurve::setLinetypeScale(double linetypeScale, bool doSubents)
{
  KVN_HELP_TRAIT(setLinetypeScale(linetypeScale, doSubents), OdDbEntity::setLinetypeScale(linetypeScale, doSubents))
}

OdResult kvnDbHelpCurve::setLineWeight(OdDb::LineWeight lineWeight, bool doSubents)
{
  KVN_HELP_TRAIT(setLineWeight(lineWeight, doSubents), OdDbEntity::setLineWeight(lineWeight, doSubents))
}

OdResult kvnDbHelpCurve::setMaterial(OdDbObjectId materialId, bool doSubents)
{
  KVN_HELP_TRAIT(setMaterial(materialId, doSubents), OdDbEntity::setMaterial(materialId, doSubents))
}

OdResult kvnDbHelpCurve::setMaterialMapper(const OdGiMapper* pMapper, bool doSubents)
{
  KVN_HELP_TRAIT(setMaterialMapper(pMapper, doSubents), OdDbEntity::setMaterialMapper(pMapper, doSubents))
}

#undef KVN_HELP_TRAIT

void kvnDbHelpCurve::setCastShadows(bool castShadows)
{
  assertWriteEnabled();
  if (m_pInner.get())
    m_pInner->setCastShadows(castShadows);
  OdDbEntity::setCastShadows(castShadows);
}

void kvnDbHelpCurve::setReceiveShadows(bool receiveShadows)
{
  assertWriteEnabled();
  if (m_pInner.get())
    m_pInner->setReceiveShadows(receiveShadows);
  OdDbEntity::setReceiveShadows(receiveShadows);
}

template <class Own, class Inner>
OdResult kvnDbHelpCurve::setByName(Own own, Inner inner)
{
  assertWriteEnabled();
  const OdResult res = own();
  if (res == eOk && m_pInner.get())
    inner(*m_pInner);
  return res;
}

OdResult kvnDbHelpCurve::setLayer(const OdString& layerName, bool doSubents, bool allowHiddenLayer)
{
  if (layerName != LAYER_NAME)
    return eOk;
  return setByName([&] { return OdDbEntity::setLayer(layerName, doSubents, allowHiddenLayer); },
                   [&](OdDbEntity& inner) { inner.setLayer(layerId(), doSubents, true); });
}

OdResult kvnDbHelpCurve::setLinetype(const OdString& linetypeName, bool doSubents)
{
  return setByName([&] { return OdDbEntity::setLinetype(linetypeName, doSubents); },
                   [&](OdDbEntity& inner) { inner.setLinetype(linetypeId(), doSubents); });
}

OdResult kvnDbHelpCurve::setMaterial(const OdString& materialName, bool doSubents)
{
  return setByName([&] { return OdDbEntity::setMaterial(materialName, doSubents); },
                   [&](OdDbEntity& inner) { inner.setMaterial(materialId(), doSubents); });
}

OdResult kvnDbHelpCurve::setPlotStyleName(const OdString& plotStyleName, bool doSubents)
{
  return setByName([&] { return OdDbEntity::setPlotStyleName(plotStyleName, doSubents); },
                   [&](OdDbEntity& inner) {
                     OdDbObjectId id;
                     const OdDb::PlotStyleNameType type = getPlotStyleNameId(id);
                     inner.setPlotStyleName(type, id, doSubents);
                   });
}

// Drawing ----------------------------------------------------------------------

OdUInt32 kvnDbHelpCurve::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  assertReadEnabled();
  if (m_pInner.get())
    m_pInner->setAttributes(pTraits);
  return OdDbEntity::subSetAttributes(pTraits);
}

bool kvnDbHelpCurve::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  return m_pInner.get() ? m_pInner->worldDraw(pWd) : true;
}

void kvnDbHelpCurve::subViewportDraw(OdGiViewportDraw* pVd) const
{
  assertReadEnabled();
  if (m_pInner.get())
    m_pInner->viewportDraw(pVd);
}

void kvnDbHelpCurve::subSetDatabaseDefaults(OdDbDatabase* pDb)
{
  assertWriteEnabled();
  if (m_pInner.get())
    m_pInner->setDatabaseDefaults(pDb, true);
  OdDbEntity::subSetDatabaseDefaults(pDb);
  init();
}

void kvnDbHelpCurve::subDragStatus(const OdDb::DragStat status)
{
  OdDbEntity::subDragStatus(status);
  const int value = int(status);
  if (value >= 0 && value <= 2)
    m_dragState = value;
}

void kvnDbHelpCurve::subHighlight(bool bDoIt, const OdDbFullSubentPath* pSubId, bool highlightAll) const
{
  if (m_pInner.get())
    m_pInner->highlight(bDoIt, pSubId, highlightAll);
  OdDbEntity::subHighlight(bDoIt, pSubId, highlightAll);
}

// Filing --------------------------------------------------------------------------

namespace {

// The classes a help curve may wrap.
bool isHelpInnerClass(const OdRxClass* cls)
{
  return cls && (cls == OdDbXline::desc() || cls == OdDbRay::desc() || cls == OdDbLine::desc() ||
                 cls == OdDbArc::desc() || cls == OdDbCircle::desc());
}

} // namespace

void kvnDbHelpCurve::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt64(VER1);
  pFiler->wrInt64(OdInt64(OdUInt32(m_kind)));
  pFiler->wrString(m_pInner.get() ? m_pInner->isA()->name() : OdString());
  if (m_pInner.get())
    m_pInner->dwgOutFields(pFiler);
}

OdResult kvnDbHelpCurve::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  OdResult res = eOk;
  if (!HL::readRecordStart(this, pFiler, VER1, res))
    return res;
  const OdUInt64 kind = OdUInt64(pFiler->rdInt64());
  const OdString className = pFiler->rdString();
  OdRxClass* wanted = innerClass();
  // A bare help curve is filed with no inner curve and reads back so.
  if (className.isEmpty() && !wanted)
  {
    if (kind <= 3)
      m_kind = OdInt32(kind);
    m_pInner.release();
    return eOk;
  }
  OdRxClass* named = odrxGetClass(className);
  if (!named || (wanted ? named != wanted : !isHelpInnerClass(named)))
    throw OdError(eNotThatKindOfClass,
                  OdString().format(L"a %ls cannot wrap a %ls", isA()->name().c_str(), className.c_str()));
  OdRxObjectPtr made = odrxCreateObject(className);
  OdSmartPtr<OdDbCurve> curve = OdDbCurve::cast(made.get());
  if (curve.isNull() || curve->isA() != named)
    throw OdError(eNotThatKindOfClass,
                  OdString().format(L"the inner curve %ls of a %ls cannot be made", className.c_str(),
                                    isA()->name().c_str()));
  res = HL::readEmbeddedEntity(curve, pFiler);
  if (res != eOk)
    return res;
  if (kind <= 3)
    m_kind = OdInt32(kind);
  m_pInner = curve;
  return eOk;
}

// Geometry ------------------------------------------------------------------------
// A bare help curve has nothing to hand its queries to.

#define KVN_HELP_READ(expr)                                                                         \
  assertReadEnabled();                                                                             \
  if (!m_pInner.get())                                                                             \
    return eNotApplicable;                                                                         \
  return m_pInner->expr;

#define KVN_HELP_WRITE(expr)                                                                        \
  assertWriteEnabled();                                                                            \
  if (!m_pInner.get())                                                                             \
    return eNotApplicable;                                                                         \
  return m_pInner->expr;

bool kvnDbHelpCurve::isPlanar() const
{
  assertReadEnabled();
  return m_pInner.get() && m_pInner->isPlanar();
}

OdResult kvnDbHelpCurve::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  KVN_HELP_READ(getPlane(plane, planarity))
}

OdResult kvnDbHelpCurve::explodeToBlock(OdDbBlockTableRecord* pBlockRecord, OdDbObjectIdArray* pIds)
{
  KVN_HELP_WRITE(explodeToBlock(pBlockRecord, pIds))
}

OdResult kvnDbHelpCurve::subTransformBy(const OdGeMatrix3d& xform) { KVN_HELP_WRITE(transformBy(xform)) }

OdResult kvnDbHelpCurve::subGetTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const
{
  KVN_HELP_READ(getTransformedCopy(xform, pCopy))
}

OdResult kvnDbHelpCurve::subGetGeomExtents(OdGeExtents3d& extents) const { KVN_HELP_READ(getGeomExtents(extents)) }

OdResult kvnDbHelpCurve::subExplode(OdRxObjectPtrArray& entitySet) const { KVN_HELP_READ(explode(entitySet)) }

OdResult kvnDbHelpCurve::subExplodeGeometry(OdRxObjectPtrArray& entitySet) const
{
  KVN_HELP_READ(explodeGeometry(entitySet))
}

OdResult kvnDbHelpCurve::subIntersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, OdGePoint3dArray& points,
                                          OdGsMarker thisGsMarker, OdGsMarker otherGsMarker) const
{
  KVN_HELP_READ(intersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker))
}

OdResult kvnDbHelpCurve::subIntersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType,
                                          const OdGePlane& projPlane, OdGePoint3dArray& points,
                                          OdGsMarker thisGsMarker, OdGsMarker otherGsMarker) const
{
  KVN_HELP_READ(intersectWith(pEnt, intType, projPlane, points, thisGsMarker, otherGsMarker))
}

OdResult kvnDbHelpCurve::subGetGripPoints(OdGePoint3dArray& gripPoints) const { KVN_HELP_READ(getGripPoints(gripPoints)) }

OdResult kvnDbHelpCurve::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize,
                                          const int gripSize, const OdGeVector3d& curViewDir,
                                          const int bitFlags) const
{
  KVN_HELP_READ(getGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags))
}

OdResult kvnDbHelpCurve::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  KVN_HELP_WRITE(moveGripPointsAt(indices, offset))
}

OdResult kvnDbHelpCurve::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags)
{
  KVN_HELP_WRITE(moveGripPointsAt(grips, offset, bitFlags))
}

OdResult kvnDbHelpCurve::subGetStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  KVN_HELP_READ(getStretchPoints(stretchPoints))
}

OdResult kvnDbHelpCurve::subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  KVN_HELP_WRITE(moveStretchPointsAt(indices, offset))
}

OdResult kvnDbHelpCurve::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                           const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                           const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  if (const std::optional<OdResult> own = ownOsnapPoints(osnapMode, pickPoint, lastPoint, nullptr, snapPoints))
    return *own;
  KVN_HELP_READ(getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints))
}

OdResult kvnDbHelpCurve::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                           const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                           const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints,
                                           const OdGeMatrix3d& insertionMat) const
{
  assertReadEnabled();
  if (const std::optional<OdResult> own = ownOsnapPoints(osnapMode, pickPoint, lastPoint, &insertionMat, snapPoints))
    return *own;
  KVN_HELP_READ(
      getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints, insertionMat))
}

bool kvnDbHelpCurve::subIsContentSnappable() const { return true; }

// Curve queries ----------------------------------------------------------------------

bool kvnDbHelpCurve::isClosed() const
{
  assertReadEnabled();
  return m_pInner.get() && m_pInner->isClosed();
}

bool kvnDbHelpCurve::isPeriodic() const
{
  assertReadEnabled();
  return m_pInner.get() && m_pInner->isPeriodic();
}

OdResult kvnDbHelpCurve::getStartParam(double& startParam) const { KVN_HELP_READ(getStartParam(startParam)) }
OdResult kvnDbHelpCurve::getEndParam(double& endParam) const { KVN_HELP_READ(getEndParam(endParam)) }
OdResult kvnDbHelpCurve::getStartPoint(OdGePoint3d& startPoint) const { KVN_HELP_READ(getStartPoint(startPoint)) }
OdResult kvnDbHelpCurve::getEndPoint(OdGePoint3d& endPoint) const { KVN_HELP_READ(getEndPoint(endPoint)) }

OdResult kvnDbHelpCurve::getPointAtParam(double param, OdGePoint3d& pointOnCurve) const
{
  KVN_HELP_READ(getPointAtParam(param, pointOnCurve))
}

OdResult kvnDbHelpCurve::getParamAtPoint(const OdGePoint3d& pointOnCurve, double& param) const
{
  KVN_HELP_READ(getParamAtPoint(pointOnCurve, param))
}

OdResult kvnDbHelpCurve::getDistAtParam(double param, double& dist) const { KVN_HELP_READ(getDistAtParam(param, dist)) }
OdResult kvnDbHelpCurve::getParamAtDist(double dist, double& param) const { KVN_HELP_READ(getParamAtDist(dist, param)) }

OdResult kvnDbHelpCurve::getDistAtPoint(const OdGePoint3d& pointOnCurve, double& dist) const
{
  KVN_HELP_READ(getDistAtPoint(pointOnCurve, dist))
}

OdResult kvnDbHelpCurve::getPointAtDist(double dist, OdGePoint3d& pointOnCurve) const
{
  KVN_HELP_READ(getPointAtDist(dist, pointOnCurve))
}

OdResult kvnDbHelpCurve::getFirstDeriv(double param, OdGeVector3d& firstDeriv) const
{
  KVN_HELP_READ(getFirstDeriv(param, firstDeriv))
}

OdResult kvnDbHelpCurve::getFirstDeriv(const OdGePoint3d& pointOnCurve, OdGeVector3d& firstDeriv) const
{
  KVN_HELP_READ(getFirstDeriv(pointOnCurve, firstDeriv))
}

OdResult kvnDbHelpCurve::getSecondDeriv(double param, OdGeVector3d& secondDeriv) const
{
  KVN_HELP_READ(getSecondDeriv(param, secondDeriv))
}

OdResult kvnDbHelpCurve::getSecondDeriv(const OdGePoint3d& pointOnCurve, OdGeVector3d& secondDeriv) const
{
  KVN_HELP_READ(getSecondDeriv(pointOnCurve, secondDeriv))
}

OdResult kvnDbHelpCurve::getClosestPointTo(const OdGePoint3d& givenPoint, OdGePoint3d& pointOnCurve,
                                           bool extend) const
{
  KVN_HELP_READ(getClosestPointTo(givenPoint, pointOnCurve, extend))
}

OdResult kvnDbHelpCurve::getClosestPointTo(const OdGePoint3d& givenPoint, const OdGeVector3d& normal,
                                           OdGePoint3d& pointOnCurve, bool extend) const
{
  KVN_HELP_READ(getClosestPointTo(givenPoint, normal, pointOnCurve, extend))
}

OdResult kvnDbHelpCurve::getOrthoProjectedCurve(const OdGePlane& plane, OdDbCurvePtr& projectedCurve) const
{
  KVN_HELP_READ(getOrthoProjectedCurve(plane, projectedCurve))
}

OdResult kvnDbHelpCurve::getProjectedCurve(const OdGePlane& plane, const OdGeVector3d& projDir,
                                           OdDbCurvePtr& projectedCurve) const
{
  KVN_HELP_READ(getProjectedCurve(plane, projDir, projectedCurve))
}

OdResult kvnDbHelpCurve::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  KVN_HELP_READ(getOffsetCurves(offsetDist, offsetCurves))
}

OdResult kvnDbHelpCurve::getOffsetCurvesGivenPlaneNormal(const OdGeVector3d& normal, double offsetDist,
                                                         OdRxObjectPtrArray& offsetCurves) const
{
  KVN_HELP_READ(getOffsetCurvesGivenPlaneNormal(normal, offsetDist, offsetCurves))
}

OdResult kvnDbHelpCurve::getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const
{
  KVN_HELP_READ(getSplitCurves(params, curveSegments))
}

OdResult kvnDbHelpCurve::getSplitCurves(const OdGePoint3dArray& points, OdRxObjectPtrArray& curveSegments) const
{
  KVN_HELP_READ(getSplitCurves(points, curveSegments))
}

OdResult kvnDbHelpCurve::getSpline(OdDbSplinePtr* spline) const { KVN_HELP_READ(getSpline(spline)) }
OdResult kvnDbHelpCurve::extend(double newParam) { KVN_HELP_WRITE(extend(newParam)) }

OdResult kvnDbHelpCurve::extend(bool extendStart, const OdGePoint3d& toPoint)
{
  KVN_HELP_WRITE(extend(extendStart, toPoint))
}

OdResult kvnDbHelpCurve::getArea(double& area) const { KVN_HELP_READ(getArea(area)) }
OdResult kvnDbHelpCurve::reverseCurve() { KVN_HELP_WRITE(reverseCurve()) }

OdResult kvnDbHelpCurve::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol) const
{
  KVN_HELP_READ(getOdGeCurve(pGeCurve, tol))
}

OdResult kvnDbHelpCurve::setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d* normal, const OdGeTol& tol)
{
  KVN_HELP_WRITE(setFromOdGeCurve(geCurve, normal, tol))
}

int kvnDbHelpCurve::findVertexIndex(const OdGePoint3d& point, const OdGeTol& tol) const
{
  assertReadEnabled();
  return m_pInner.get() ? m_pInner->findVertexIndex(point, tol) : -1;
}
