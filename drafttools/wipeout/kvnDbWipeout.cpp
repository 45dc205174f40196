/*
 * Keeps a platform wipeout in step with the contour of an area shape. setInputShape takes a curve,
 * builds the masking polygon through setWipeoutBoundary and copies the curve's sources, results
 * and look. Later a modified close or updateWipeoutBoundary rebuilds the polygon from the entity
 * itself, with the stored deflection and tolerance. A transform moves the platform wipeout at once
 * but leaves m_boundary to the rebuild at the close. Filing puts the base shape first, then a
 * version word and the own fields, and the reader has to take them in that same order.
 */
#include "kvnDbWipeout.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdRxClass.h"
#include "OdGeCurve3d.h"
#include "OdGiWorldDraw.h"
#include "kvnOCTools.h"

#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

ODRX_DEFINE_MEMBERS_EX(kvnDbWipeout, kvnDbPolyShape, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbWipeout"),
                       OD_T("kvnDbWipeout"))

namespace
{
// Whether the polygon lies in one plane within the tolerance (Newell's
// normal; a polygon without area lies on a line and so in a plane).
bool isPlanarPolygon(const OdGePoint3dArray& pts, double tol)
{
  // Sums twice the projected areas on the three axis planes, so the edges of a line cancel out.
  // The rectangle (0,0), (4,0), (4,3), (0,3) at z 0 gives (0, 0, 24), twice its area of 12.
  OdGeVector3d normal;
  for (OdUInt32 i = 0; i < pts.size(); ++i)
  {
    const OdGePoint3d& a = pts[i];
    // The modulo adds the closing edge. If the last point already repeats the first, that edge has
    // no length and adds nothing.
    const OdGePoint3d& b = pts[(i + 1) % pts.size()];
    normal.x += (a.y - b.y) * (a.z + b.z);
    normal.y += (a.z - b.z) * (a.x + b.x);
    normal.z += (a.x - b.x) * (a.y + b.y);
  }
  if (normal.length() <= 1e-12)
    return true;
  normal.normalize();
  // The allowed distance grows with how far the first point lies from the origin, since large
  // coordinates carry larger rounding errors. At a distance of 1e6 it is 1e-3 even when tol is
  // 1e-10; within a distance of 1 it is at least 1e-9.
  const double size = std::max(1.0, pts.first().asVector().length());
  for (const OdGePoint3d& p : pts)
    if (std::fabs((p - pts.first()).dotProduct(normal)) > std::max(tol, 1e-9 * size))
      return false;
  return true;
}

// The caller owns the returned curve; null means the curve has no usable geometry of its own.
std::unique_ptr<OdGeCurve3d> geCurveOf(const OdDbCurve* curve, const OdGeTol& tol)
{
  OdGeCurve3d* ge = nullptr;
  if (curve->getOdGeCurve(ge, tol) != eOk)
  {
    // Deleting null does nothing, so this holds whether or not the failed call left a curve
    // behind.
    delete ge;
    return nullptr;
  }
  return std::unique_ptr<OdGeCurve3d>(ge);
}

OdDbEntityPtr cloneEntity(const OdDbEntity* entity)
{
  return entity ? OdDbEntity::cast(entity->clone()) : OdDbEntityPtr();
}
} // namespace

kvnDbWipeout::kvnDbWipeout() = default;

kvnDbWipeout::~kvnDbWipeout()
{
  m_boundary.clear();
  m_wipeout.release();
}

// On failure the polygon and the platform wipeout held so far stay as they were. True does not
// promise a wipeout either, because an empty wire also returns true with nothing changed; ask
// hasInputShape for that.
bool kvnDbWipeout::setWipeoutBoundary(const OdDbCurve* curve, double deflection, const OdGeTol& tol)
{
  assertWriteEnabled();
  if (!curve)
    return false;
  std::unique_ptr<OdGeCurve3d> ge = geCurveOf(curve, tol);
  if (!ge)
  {
    for (const OdSmartPtr<OdDbCurve>& result : resultCurves())
    {
      ge = result.isNull() ? nullptr : geCurveOf(result.get(), tol);
      if (!ge)
        return false;
    }
  }
  // Still null here when the curve gave no geometry and there were no result curves to fall back
  // on.
  if (!ge)
    return false;
  TopoDS_Wire wire;
  try
  {
    // Open CASCADE reports failures by throwing; caught here, they become a plain false and do not
    // escape through setInputShape or subClose.
    wire = kvnOCTools::ocApproximateWireFromGeCurve(ge.get(), deflection);
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  if (wire.IsNull())
    return true;
  OdGePoint3dArray polygon;
  kvnOCTools::ocWireToPolyline(wire, polygon, true, tol.equalPoint());
  // Two points pass the plane test, because the edge there and the edge back cancel to a zero
  // normal. Refusing such a line is left to setBoundary.
  if (polygon.size() < 2 || !isPlanarPolygon(polygon, tol.equalPoint()))
    return false;
  if (!m_wipeout.isNull())
  {
    // Compares point by point in order, so the same ring started at another corner counts as a
    // change. An equal polygon leaves the platform wipeout untouched.
    bool same = polygon.size() == m_boundary.size();
    for (OdUInt32 i = 0; same && i < polygon.size(); ++i)
      same = polygon[i].isEqualTo(m_boundary[i], tol);
    if (same)
      return true;
    if (m_wipeout->setBoundary(polygon) != eOk)
      return false;
    // Stored after the platform has accepted the polygon, so a refused one does not end up in
    // m_boundary.
    m_boundary = polygon;
    return true;
  }
  // Built in a local and handed to m_wipeout at the end, so a refused boundary leaves the entity
  // without a half-made wipeout.
  OdDbWipeoutPtr wipeout = OdDbWipeout::createObject();
  if (OdDbDatabase* db = database())
    wipeout->setDatabaseDefaults(db, false);
  // Clipping limits the mask to the polygon, and with transparency off it covers what lies behind.
  wipeout->setDisplayOpt(OdDbRasterImage::kShow, true);
  wipeout->setDisplayOpt(OdDbRasterImage::kClip, true);
  wipeout->setDisplayOpt(OdDbRasterImage::kShowUnAligned, true);
  wipeout->setDisplayOpt(OdDbRasterImage::kTransparent, false);
  if (wipeout->setBoundary(polygon) != eOk)
    return false;
  m_wipeout = wipeout;
  m_boundary = polygon;
  return true;
}

bool kvnDbWipeout::setInputShape(const OdDbCurve* curve, double deflection, const OdGeTol& tol)
{
  assertWriteEnabled();
  if (!curve)
    return false;
  const kvnDbPolyShape* shape = kvnDbPolyShape::cast(curve).get();
  // An area shape hands over its results through its writable list: it must
  // be open for write, or nothing is taken.
  if (shape && !shape->isWriteEnabled())
    return false;

  // The result is not checked on purpose of the contract: the curve's data is taken over even when
  // no polygon comes out.
  setWipeoutBoundary(curve, deflection, tol);
  m_deflection = deflection;
  m_tol = tol;

  OdArray<OdSmartPtr<OdDbEntity>>& sources = sourceEntities();
  OdArray<OdSmartPtr<OdDbCurve>>& results = resultCurves();
  results.clear();
  if (shape)
  {
    OdDbEntityPtr a = cloneEntity(shape->sourceEntityA().get()), b = cloneEntity(shape->sourceEntityB().get());
    sources.clear();
    if (!a.isNull())
      sources.append(a);
    if (!b.isNull())
      sources.append(b);
    setOperation(shape->operation());
    for (const OdSmartPtr<OdDbCurve>& result : const_cast<kvnDbPolyShape*>(shape)->resultCurves())
    {
      OdDbCurvePtr copy = result.isNull() ? OdDbCurvePtr() : OdDbCurve::cast(result->clone());
      if (!copy.isNull())
        results.append(copy);
    }
  }
  else
  {
    // One clone fills three places: the result, source A and source B. With kSourceACopy the
    // shape's contour is then simply that curve, and a change made through one list shows in the
    // others.
    OdDbCurvePtr copy = OdDbCurve::cast(curve->clone());
    if (OdDbDatabase* db = database())
      copy->setDatabaseDefaults(db, false);
    results.append(copy);
    sources.clear();
    sources.append(copy);
    sources.append(copy);
    setOperation(kSourceACopy);
  }
  // The result list was filled directly, not computed, so its state has to be set to match. It is
  // empty when an area shape had no result curve that could be cloned.
  if (results.isEmpty())
    invalidateResults(false);
  else
    setResultsValid();
  if (OdDbDatabase* db = database())
    setEntitiesOwner(db);

  setColor(curve->color(), true);
  setLayer(curve->layerId(), true, false);
  setTransparency(curve->transparency(), true);
  setLinetype(curve->linetypeId(), true);
  setLineWeight(curve->lineWeight(), true);
  updateResults();
  return true;
}

bool kvnDbWipeout::updateWipeoutBoundary()
{
  assertWriteEnabled();
  setWipeoutBoundary(this, m_deflection, m_tol);
  return true;
}

bool kvnDbWipeout::hasInputShape() const
{
  assertReadEnabled();
  return !m_wipeout.isNull();
}

OdDbWipeoutPtr kvnDbWipeout::getClonedDbWipeout() const
{
  assertReadEnabled();
  if (m_wipeout.isNull())
    return OdDbWipeoutPtr();
  OdRxObjectPtr copy = m_wipeout->clone();
  OdDbWipeoutPtr wipeout = OdDbWipeout::cast(copy);
  // A failed cast throws, because a null return already means that there is no wipeout.
  if (wipeout.isNull())
    throw OdError_NotThatKindOfClass(copy.isNull() ? nullptr : copy->isA(), OdDbWipeout::desc());
  return wipeout;
}

const OdGePoint3dArray& kvnDbWipeout::boundary() const
{
  assertReadEnabled();
  return m_boundary;
}

double kvnDbWipeout::deflection() const
{
  assertReadEnabled();
  return m_deflection;
}

OdGeTol kvnDbWipeout::tolerance() const
{
  assertReadEnabled();
  return m_tol;
}

bool kvnDbWipeout::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  if (!m_wipeout.isNull())
    draw->geometry().draw(m_wipeout.get());
  // True tells the platform that no view-dependent drawing has to follow.
  return true;
}

OdResult kvnDbWipeout::subClose()
{
  const OdResult res = kvnDbPolyShape::subClose();
  const OdDbDatabase* db = database();
  // While loading, undoing or cloning with ids in flux, the state comes from a record; a rebuild
  // now would overwrite what was just read.
  if (isModified() && isWriteEnabled() && !(db && db->isDatabaseLoading()) && !isUndoing() &&
      !isOdDbObjectIdsInFlux())
  {
    updateModifiedEntity();
    setWipeoutBoundary(this, m_deflection, m_tol);
  }
  return res;
}

void kvnDbWipeout::subSetDatabaseDefaults(OdDbDatabase* pDb)
{
  assertWriteEnabled();
  kvnDbPolyShape::subSetDatabaseDefaults(pDb);
  // The platform wipeout is not in the drawing, so the defaults have to be passed on to it by
  // hand.
  if (database() && pDb && !m_wipeout.isNull())
    m_wipeout->setDatabaseDefaults(pDb, false);
}

OdResult kvnDbWipeout::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnDbPolyShape::subTransformBy(xform);
  if (res != eOk)
    return res;
  // Reached after the base accepted the transform, so shape and mask move together or not at all.
  if (!m_wipeout.isNull())
    m_wipeout->transformBy(xform);
  return res;
}

void kvnDbWipeout::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnDbPolyShape::dwgOutFields(filer);
  filer->wrInt64(OdInt64(kVersion));
  filer->wrBool(!m_wipeout.isNull());
  if (!m_wipeout.isNull())
    m_wipeout->dwgOutFields(filer);
  // Written even without a wipeout, as 0 when there is no polygon, because the reader expects a
  // count in every record of this version.
  filer->wrInt64(OdInt64(m_boundary.size()));
  for (const OdGePoint3d& p : m_boundary)
    filer->wrPoint3d(p);
  filer->wrDouble(m_deflection);
  filer->wrDouble(m_tol.equalPoint());
  filer->wrDouble(m_tol.equalVector());
}

OdResult kvnDbWipeout::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = kvnDbPolyShape::dwgInFields(filer);
  if (base != eOk)
    return base;
  // The cast back to unsigned mirrors the writer. A stored -1 becomes a huge number and so counts
  // as just another version.
  const OdUInt64 version = OdUInt64(filer->rdInt64());
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  if (version != kVersion)
  {
    // Another layout, older or newer: a shape without platform wipeout (a
    // refused record would refuse the whole drawing).
    m_wipeout.release();
    m_boundary.clear();
    m_deflection = 0.0;
    m_tol = OdGeTol(1e-10, 1e-10);
    return eOk;
  }
  // From here the fields go into locals and reach the members after the last status check, so a
  // damaged record leaves this class's own fields as they were.
  OdDbWipeoutPtr wipeout;
  if (filer->rdBool())
  {
    OdRxObjectPtr created = OdDbWipeout::createObject();
    wipeout = OdDbWipeout::cast(created);
    if (wipeout.isNull())
      throw OdError_NotThatKindOfClass(created.isNull() ? nullptr : created->isA(), OdDbWipeout::desc());
    const OdResult nested = wipeout->dwgInFields(filer);
    if (nested != eOk)
      return nested;
  }
  const OdInt64 count = filer->rdInt64();
  // Each point takes at least three doubles of what the record still holds.
  if (filer->filerStatus() != eOk || count < 0 || OdUInt64(count) > filer->bytesLeft() / 24)
  {
    filer->setError(eInvalidDrawing, OD_T("Invalid wipeout boundary length"));
    return filer->filerStatus();
  }
  OdGePoint3dArray points;
  points.reserve(odDbReserveForCount(count));
  for (OdInt64 i = 0; i < count && filer->filerStatus() == eOk; ++i)
    points.append(filer->rdPoint3d());
  const double deflection = filer->rdDouble();
  const double equalPoint = filer->rdDouble();
  const double equalVector = filer->rdDouble();
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  // A record without platform wipeout drops the one held (an undo of the first boundary).
  m_wipeout = wipeout;
  m_boundary = points;
  m_deflection = deflection;
  m_tol = OdGeTol(equalPoint, equalVector);
  return eOk;
}
