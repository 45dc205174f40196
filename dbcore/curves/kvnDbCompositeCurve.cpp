/*
 * Stores a chain of curves as one drawing entity in two forms: a geometric composite that answers
 * the curve queries and is written to file, and a list of curve entities, one per piece, that is
 * drawn and measured for extents. Setting the curve rebuilds the list from the composite, and
 * reading a file goes through the same step, so the pieces themselves are never filed. A transform
 * is applied to both forms, which must always describe the same geometry. Queries without a curve
 * answer with a code instead of evaluating.
 */
#include "kvnDbCompositeCurve.h"

#include "kvnCurveQueryGuard.h"
#include "kvnDbVersion.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"

#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbCompositeCurve, OdDbCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbCompositeCurve"),
                       OD_T("kvnDbCompositeCurve"))

kvnDbCompositeCurve::kvnDbCompositeCurve() = default;

// The given curve is copied; null empties the entity. The old pieces are dropped before the check,
// so none outlive their composite. Pieces that cannot be turned into an entity are skipped, so
// numCurves can be smaller than the number of pieces in the composite.
void kvnDbCompositeCurve::setGeCurve(const OdGeCompositeCurve3d* curve, OdGeVector3d* normal)
{
  assertWriteEnabled();
  m_composite = curve ? *curve : OdGeCompositeCurve3d();
  m_subCurves.clear();
  if (!hasCurve())
    return;
  for (const OdSharedPtr<OdGeCurve3d>& piece : kvnOCTools::explodeComplexCurve(&m_composite, 0, 0))
  {
    if (piece.isNull())
      continue;
    OdSmartPtr<OdDbCurve> entity = kvnOCXSplineOps::odGeCurve3dToDbCurve(piece.get(), normal);
    if (!entity.isNull())
      m_subCurves.append(entity);
  }
}

int kvnDbCompositeCurve::numCurves() const
{
  assertReadEnabled();
  return static_cast<int>(m_subCurves.size());
}

OdSmartPtr<OdDbCurve> kvnDbCompositeCurve::Curve(int index) const
{
  assertReadEnabled();
  if (index < 0 || index >= static_cast<int>(m_subCurves.size()))
    throw OdError_InvalidIndex();
  // Hands out the held entity, not a copy. A change made to it shows in drawing and extents but
  // does not reach the composite that answers the queries.
  return m_subCurves[index];
}

const OdGeCompositeCurve3d& kvnDbCompositeCurve::compositeCurve() const
{
  assertReadEnabled();
  return m_composite;
}

// Filing: entity fields, Int32 version 0, the curve record.

void kvnDbCompositeCurve::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbCurve::dwgOutFields(filer);
  // The reader takes the version and the record in this same order. An entity without a curve
  // still writes a record, from a null curve, so that the reader stays in step.
  filer->wrInt32(0);
  kvnOCTools::serializeGeCurve(hasCurve() ? &m_composite : nullptr, filer);
}

OdResult kvnDbCompositeCurve::readCurveRecord(OdDbDwgFiler* filer)
{
  // The version is read only to move past it; its value changes nothing.
  filer->rdInt32();
  OdSharedPtr<OdGeCurve3d> curve = kvnOCTools::deSerializeGeCurve(filer);
  OdGeCompositeCurve3d composite;
  if (!curve.isNull())
  {
    if (curve->type() == OdGe::kCompositeCrv3d)
      composite = *static_cast<const OdGeCompositeCurve3d*>(curve.get());
    else
    {
      // A single curve is wrapped as a composite of one piece. It is copied because the shared
      // pointer still owns the curve it read and frees it on leaving.
      OdGeCurve3dPtrArray one;
      one.append(OdSharedPtr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(curve->copy())));
      if (!composite.setCurveList(one))
        return eInvalidInput;
    }
  }
  setGeCurve(&composite, nullptr);
  return eOk;
}

OdResult kvnDbCompositeCurve::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // Both ways of reading end in readCurveRecord, so a change to the record's layout affects
  // drawings with and without the stamp.
  return kvnReadStampedFields<OdDbCurve>(*this, filer, &kvnDbCompositeCurve::dwgInFields_20211018_1111, [&] { return readCurveRecord(filer); });
}

// Drawings without the format stamp hold no entity fields here.
OdResult kvnDbCompositeCurve::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  return readCurveRecord(filer);
}

// Queries -------------------------------------------------------------------

bool kvnDbCompositeCurve::isClosed() const
{
  OdGePoint3d start, end;
  // Without a curve, or when an end is unbounded, the answer is false. Only the positions of the
  // two ends count, not their tangents.
  return getStartPoint(start) == eOk && getEndPoint(end) == eOk && start.isEqualTo(end);
}

OdResult kvnDbCompositeCurve::getStartParam(double& param) const
{
  assertReadEnabled();
  if (!hasCurve())
    return eNotApplicable;
  param = m_composite.interval().lowerBound();
  return eOk;
}

OdResult kvnDbCompositeCurve::getEndParam(double& param) const
{
  assertReadEnabled();
  if (!hasCurve())
    return eNotApplicable;
  param = m_composite.interval().upperBound();
  return eOk;
}

OdResult kvnDbCompositeCurve::getStartPoint(OdGePoint3d& point) const
{
  assertReadEnabled();
  return hasCurve() && m_composite.hasStartPoint(point) ? eOk : eNotApplicable;
}

OdResult kvnDbCompositeCurve::getEndPoint(OdGePoint3d& point) const
{
  assertReadEnabled();
  return hasCurve() && m_composite.hasEndPoint(point) ? eOk : eNotApplicable;
}

OdResult kvnDbCompositeCurve::getPointAtParam(double param, OdGePoint3d& point) const
{
  assertReadEnabled();
  if (!hasCurve())
    return eNotApplicable;
  point = m_composite.evalPoint(param);
  return eOk;
}


OdResult kvnDbCompositeCurve::getParamAtPoint(const OdGePoint3d& point, double& param) const
{
  assertReadEnabled();
  // The parameter is assigned only after the search returns, so an exception leaves the caller's
  // value as it was.
  return kvnGuardedCurveQuery(hasCurve(), [&] { param = m_composite.paramOf(point, OdGeContext::gTol); });
}

OdResult kvnDbCompositeCurve::getDistAtParam(double param, double& dist) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] {
    // Measured from the start of the interval, which need not be 0: the lower bound gives 0 and
    // the upper bound the whole length. getParamAtDist measures from the same place, so the two
    // are inverse to each other.
    dist = m_composite.length(m_composite.interval().lowerBound(), param, OdGeContext::gTol.equalPoint());
  });
}

OdResult kvnDbCompositeCurve::getParamAtDist(double dist, double& param) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] {
    param = m_composite.paramAtLength(m_composite.interval().lowerBound(), dist, true, OdGeContext::gTol.equalPoint());
  });
}

OdResult kvnDbCompositeCurve::getFirstDeriv(double param, OdGeVector3d& deriv) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] {
    OdGeVector3dArray d;
    m_composite.evalPoint(param, 1, d);
    // The guard around the lambda turns this exception into the returned code.
    if (d.isEmpty())
      throw OdError(eInvalidInput);
    deriv = d.last();
  });
}

OdResult kvnDbCompositeCurve::getSecondDeriv(double param, OdGeVector3d& deriv) const
{
  assertReadEnabled();
  if (!hasCurve())
    return eNotApplicable;
  try
  {
    OdGeVector3dArray d;
    m_composite.evalPoint(param, 2, d);
    // With a single entry, last() would be the first derivative, so this counts as a failure and
    // leads to the search through the pieces.
    if (d.size() < 2)
      throw OdError(eInvalidInput);
    deriv = d.last();
    return eOk;
  }
  catch (const OdError&)
  {
  }
  // The piece under the point answers.
  const OdGePoint3d point = m_composite.evalPoint(param);
  OdResult res = eOk;
  // Each piece has its own parameters, so the point is used to find the place on it. The first
  // piece that answers wins, which at a joint is the earlier one; if none does, the last piece's
  // error is returned.
  for (const OdSmartPtr<OdDbCurve>& sub : m_subCurves)
  {
    double p = 0;
    res = sub->getParamAtPoint(point, p);
    if (res != eOk)
      continue;
    res = sub->getSecondDeriv(p, deriv);
    if (res == eOk)
      return eOk;
  }
  return res;
}

OdResult kvnDbCompositeCurve::getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& point, bool) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] { point = m_composite.closestPointTo(given, OdGeContext::gTol); });
}

OdResult kvnDbCompositeCurve::getOdGeCurve(OdGeCurve3d*& curve, const OdGeTol&) const
{
  assertReadEnabled();
  if (!hasCurve())
    return eNotApplicable;
  // The caller gets a new curve and must delete it.
  curve = static_cast<OdGeCurve3d*>(m_composite.copy());
  return eOk;
}

// Drawing and transforms ----------------------------------------------------

bool kvnDbCompositeCurve::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  for (const OdSmartPtr<OdDbCurve>& sub : m_subCurves)
  {
    // The pieces are made without this entity's properties, so these are passed on at every draw;
    // a later change of colour or layer then shows without rebuilding the pieces.
    sub->setColor(color(), true);
    sub->setLayer(layerId(), true, false);
    sub->setLinetype(linetypeId(), true);
    sub->setLinetypeScale(linetypeScale(), true);
    sub->setLineWeight(lineWeight(), true);
    sub->setTransparency(transparency(), true);
    draw->geometry().draw(sub.get());
  }
  // True tells the graphics system that no separate drawing per viewport is needed.
  return true;
}

OdResult kvnDbCompositeCurve::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Queries use the composite, drawing and extents the pieces; moving only one of them would show
  // the curve in one place and answer for another.
  m_composite.transformBy(xform);
  for (const OdSmartPtr<OdDbCurve>& sub : m_subCurves)
    sub->transformBy(xform);
  return eOk;
}

OdResult kvnDbCompositeCurve::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  if (m_subCurves.isEmpty())
    return eInvalidExtents;
  // Starts from an empty box so that whatever the caller passed in does not widen the result.
  // Pieces without extents add nothing.
  extents = OdGeExtents3d();
  for (const OdSmartPtr<OdDbCurve>& sub : m_subCurves)
  {
    OdGeExtents3d e;
    if (sub->getGeomExtents(e) == eOk)
      extents.addExt(e);
  }
  return eOk;
}
