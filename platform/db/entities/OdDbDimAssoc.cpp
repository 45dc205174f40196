/*
 * Ties a dimension to the geometry it measures and moves it when that geometry changes. Up to four
 * point references are stored, and the last id in a reference's path is the object it is tied to.
 * When a curve reports a change, modified() finds the references tied to it, works out their
 * points again with snapPointOf and hands them to the dimension through setters that depend on its
 * kind. An erased object only clears its references. post() puts the association into the
 * dimension's extension dictionary, but the dimension id has to be set separately.
 */
#include "OdDbDimAssoc.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbCircle.h"
#include "OdDbCurve.h"
#include "OdDbDictionary.h"
#include "OdDbDimension.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"

#include <cmath>
#include "OdDbOsnapPointRef.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdDbEditScopes.h"

ODRX_DEFINE_MEMBERS_EX(OdDbDimAssoc, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("DIMASSOC"), ODDB_ANNO_APP)

namespace
{
const OdInt16 kVersion = 1;
}

OdDbDimAssoc::OdDbDimAssoc() = default;

ODDB_GET_SET_REF(OdDbDimAssoc, OdDbObjectId, dimObjId, setDimObjId, m_dim)
OdInt32 OdDbDimAssoc::assocFlag() const
{
  assertReadEnabled();
  OdInt32 flags = 0;
  // The mask is worked out from the filled slots on each call, so it cannot disagree with them:
  // references at 0 and 2 give 1 | 4 = 5.
  for (int i = 0; i < kMaxPointRefs; ++i)
    if (!m_refs[i].isEmpty())
      flags |= 1 << i;
  return flags;
}
OdResult OdDbDimAssoc::pointRef(int pointIndex, OdDbDimAssocPointRef& ref) const
{
  assertReadEnabled();
  if (pointIndex < 0 || pointIndex >= kMaxPointRefs)
    return eInvalidIndex;
  ref = m_refs[pointIndex];
  return eOk;
}
OdResult OdDbDimAssoc::setPointRef(int pointIndex, const OdDbDimAssocPointRef& ref)
{
  // The index is checked before write access is asserted, so a bad index returns without touching
  // the object.
  if (pointIndex < 0 || pointIndex >= kMaxPointRefs)
    return eInvalidIndex;
  assertWriteEnabled();
  m_refs[pointIndex] = ref;
  return eOk;
}
OdResult OdDbDimAssoc::setPointRef(int pointIndex, const OdDbOsnapPointRef* ref)
{
  return setPointRef(pointIndex, ref ? ref->toDimAssocPointRef() : OdDbDimAssocPointRef());
}

OdResult OdDbDimAssoc::post(const OdDbObjectId& dimId, OdDbObjectId& assocId, bool replaceOld)
{
  // dimId is not stored in m_dim here. Without a call of setDimObjId, modified() has no dimension
  // to open.
  OdDbObjectPtr dim = dimId.isNull() ? OdDbObjectPtr() : dimId.openObject(OdDb::kForWrite);
  if (dim.isNull() || !dim->database())
    return eNullPtr;
  if (dim->extensionDictionary().isNull())
    dim->createExtensionDictionary();
  OdDbDictionaryPtr dict = dim->extensionDictionary().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId old = dict->getAt(OD_T("ACAD_DIMASSOC"));
  if (!old.isNull())
  {
    if (!replaceOld)
      return eAlreadyInDb;
    // The entry is removed first, which leaves the key free for setAt below. An old association
    // that cannot be opened is dropped from the dictionary without being erased.
    dict->remove(OD_T("ACAD_DIMASSOC"));
    if (OdDbObjectPtr oldAssoc = old.openObject(OdDb::kForWrite))
      oldAssoc->erase();
  }
  assocId = dict->setAt(OD_T("ACAD_DIMASSOC"), this);
  return eOk;
}

ODDB_GET_SET(OdDbDimAssoc, bool, isTransSpatial, setTransSpatial, m_transSpatial)
ODDB_GET_SET(OdDbDimAssoc, OdInt16, rotatedDimType, setRotatedDimType, m_rotatedType)

namespace
{
bool refersTo(const OdDbDimAssocPointRef& ref, const OdDbObjectId& id)
{
  // Only the last id of the path is compared, so a change to another object in the path matches
  // nothing.
  return !ref.path.isEmpty() && ref.path.last() == id;
}

// The point of a snap on the curve now; false for snap kinds not followed.
bool snapPointOf(const OdDbCurve* pCurve, const OdDbDimAssocPointRef& ref, OdGePoint3d& point)
{
  double start = 0.0, end = 0.0;
  if (pCurve->getStartParam(start) != eOk || pCurve->getEndParam(end) != eOk)
    return false;
  switch (ref.osnapType)
  {
  case OdDb::kOsModeStart:
    return pCurve->getStartPoint(point) == eOk;
  case OdDb::kOsModeEnd:
  {
    // A line's parameter is the distance from its start, which a scale
    // changes: an end there is the start only at parameter 0. Of other
    // curves the nearer end (an arc's parameters turn with it).
    const bool atStart = OdDbLine::cast(pCurve).isNull()
                           ? std::fabs(ref.param - start) <= std::fabs(ref.param - end)
                           : std::fabs(ref.param - start) <= 1e-9 * std::max(1.0, std::fabs(end - start));
    return (atStart ? pCurve->getStartPoint(point) : pCurve->getEndPoint(point)) == eOk;
  }
  case OdDb::kOsModeMid:
  {
    // A polyline's middles are those of its segments.
    const double mid = OdDbPolyline::cast(pCurve).isNull() ? (start + end) * 0.5
                                                           : std::floor(std::min(ref.param, end - 0.5)) + 0.5;
    // With end = 3, a stored parameter of 1.2 gives 1.5, the middle of the second segment. A
    // parameter of 3 is first lowered to 2.5, which gives the last segment's middle and not 3.5,
    // past the end of the curve.
    return pCurve->getPointAtParam(mid, point) == eOk;
  }
  case OdDb::kOsModeNear:
    // The curve may have become shorter since the snap, so the parameter is held in its present
    // range: 12 on a range of 0 to 10 gives the point at 10.
    return pCurve->getPointAtParam(std::max(start, std::min(ref.param, end)), point) == eOk;
  case OdDb::kOsModeCen:
    if (const OdDbCircle* pCircle = OdDbCircle::cast(pCurve).get())
      point = pCircle->center();
    else if (const OdDbArc* pArc = OdDbArc::cast(pCurve).get())
      point = pArc->center();
    else
      return false;
    return true;
  default:
    return false;
  }
}

// An angle or arc length dimension takes the moved end points, and the arc's
// centre when both ends moved with it.
template <class Dim>
void followArcEnds(Dim* pDim, const OdDbArc* pArc, const OdGePoint3d (&points)[2], const bool (&moved)[2])
{
  // An end that did not move keeps its old point. pArc is null when the changed curve is not an
  // arc, and the centre then stays too.
  if (moved[0])
    pDim->setXLine1Point(points[0]);
  if (moved[1])
    pDim->setXLine2Point(points[1]);
  if (pArc && moved[0] && moved[1])
    pDim->setCenterPoint(pArc->center());
  pDim->recomputeDimBlock(true);
}
} // namespace

void OdDbDimAssoc::modified(const OdDbObject* pObject)
{
  const OdDbCurve* pCurve = OdDbCurve::cast(pObject).get();
  if (!pCurve || pObject->isErased())
    return;
  const OdDbObjectId changed = pObject->objectId();
  OdGePoint3d points[2];
  bool moved[2] = {false, false};
  // snapPointOf runs only for a reference tied to the changed object. Where it returns false,
  // moved[i] stays false and points[i] is not read later.
  for (int i = 0; i < 2; ++i)
    moved[i] = refersTo(m_refs[i], changed) && snapPointOf(pCurve, m_refs[i], points[i]);
  if (!moved[0] && !moved[1])
    return;
  // The dimension is opened for writing only once a point is known to follow, so other changes of
  // the curve do not touch it.
  OdDbObjectPtr pDimObject = m_dim.isNull() || m_dim.isErased() ? OdDbObjectPtr() : m_dim.openObject(OdDb::kForWrite);
  // The dimension follows its curves: in one transform with them it has moved.
  OdDbTransformOnceScope::markMoved(pDimObject.get());
  if (OdDbAlignedDimension* pDim = OdDbAlignedDimension::cast(pDimObject).get())
  {
    // Rotated dimensions come this way as well, because their class derives from the aligned one.
    if (moved[0])
      pDim->setXLine1Point(points[0]);
    if (moved[1])
      pDim->setXLine2Point(points[1]);
    pDim->recomputeDimBlock(true);
    return;
  }
  // The angle and the length of an arc: its end points, and its centre when
  // the arc they are tied to moved.
  const OdDbArc* pArc = OdDbArc::cast(pObject).get();
  if (OdDb3PointAngularDimension* pDim = OdDb3PointAngularDimension::cast(pDimObject).get())
    return followArcEnds(pDim, pArc, points, moved);
  if (OdDbArcDimension* pDim = OdDbArcDimension::cast(pDimObject).get())
    return followArcEnds(pDim, pArc, points, moved);
  // Two lines: the ends of the extension lines.
  if (OdDb2LineAngularDimension* pDim = OdDb2LineAngularDimension::cast(pDimObject).get())
  {
    if (moved[0])
      pDim->setXLine1End(points[0]);
    if (moved[1])
      pDim->setXLine2End(points[1]);
    pDim->recomputeDimBlock(true);
  }
}

void OdDbDimAssoc::erased(const OdDbObject* pObject, bool erasing)
{
  if (!pObject || !erasing)
    return;
  const OdDbObjectId gone = pObject->objectId();
  for (int i = 0; i < kMaxPointRefs; ++i)
  {
    if (!refersTo(m_refs[i], gone))
      continue;
    bool wasWritable = false;
    // A notification arrives while this object may not be open for writing. The upgrade allows the
    // change to m_refs, and wasWritable lets the downgrade restore the state found before.
    upgradeFromNotify(wasWritable);
    m_refs[i] = OdDbDimAssocPointRef();
    downgradeToNotify(wasWritable);
  }
}

OdResult OdDbDimAssoc::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbDimAssoc")))
    return pFiler->filerStatus();
  // The values are read into locals and stored only when the filer reports no error, so a broken
  // record leaves the association's own members unchanged.
  OdDbDimAssocPointRef refs[kMaxPointRefs];
  const OdDbObjectId dim = pFiler->rdSoftPointerId();
  const bool transSpatial = pFiler->rdBool();
  const OdInt16 rotatedType = pFiler->rdInt16();
  for (auto& r : refs)
  {
    if (!OdDbAnnoFiling::readIds(pFiler, r.path))
      return pFiler->filerStatus();
    r.osnapType = pFiler->rdInt16();
    r.subentIndex = pFiler->rdInt32();
    r.param = pFiler->rdDouble();
    r.point = pFiler->rdPoint3d();
  }
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  m_dim = dim;
  m_transSpatial = transSpatial;
  m_rotatedType = rotatedType;
  for (int i = 0; i < kMaxPointRefs; ++i)
    m_refs[i] = refs[i];
  return eOk;
}

void OdDbDimAssoc::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  pFiler->wrSoftPointerId(m_dim);
  pFiler->wrBool(m_transSpatial);
  pFiler->wrInt16(m_rotatedType);
  // All four slots are written, the empty ones included, so the reader needs no count and takes
  // the slots in fixed order.
  for (const auto& r : m_refs)
  {
    OdDbAnnoFiling::writeIds(pFiler, r.path);
    pFiler->wrInt16(r.osnapType);
    pFiler->wrInt32(r.subentIndex);
    pFiler->wrDouble(r.param);
    pFiler->wrPoint3d(r.point);
  }
}

void OdDbDimAssoc::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbDimAssoc"));
  pFiler->wrObjectId(330, m_dim);
  pFiler->wrInt32(90, assocFlag());
  pFiler->wrInt16(70, m_transSpatial ? 1 : 0);
  pFiler->wrInt16(71, m_rotatedType);
  for (int i = 0; i < kMaxPointRefs; ++i)
  {
    const OdDbDimAssocPointRef& r = m_refs[i];
    // A skipped slot stays empty on reading, since dxfInFields starts from empty references.
    if (r.isEmpty())
      continue;
    // The order matters to the reader: group 1 ends the reference before it, and group 72 must
    // name the slot before the other groups of the reference can be stored.
    pFiler->wrString(1, OD_T("AcDbOsnapPointRef"));
    pFiler->wrInt16(72, static_cast<OdInt16>(i));
    pFiler->wrInt16(73, r.osnapType);
    for (OdUInt32 k = 0; k < r.path.size(); ++k)
      pFiler->wrObjectId(331, r.path[k]);
    pFiler->wrInt32(91, r.subentIndex);
    pFiler->wrDouble(40, r.param);
    pFiler->wrPoint3d(10, r.point);
  }
}

OdResult OdDbDimAssoc::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbDimAssoc")))
    return eBadSubclassMarker;
  OdDbDimAssocPointRef refs[kMaxPointRefs];
  OdDbDimAssocPointRef* pCurrent = nullptr;
  OdDbObjectId dim = m_dim;
  while (!pFiler->atEOF())
  {
    const int code = pFiler->nextItem();
    switch (code)
    {
    case 330: dim = pFiler->rdObjectId(); break;
    // The flags are read and dropped, because assocFlag() derives them from the references.
    case 90: pFiler->rdInt32(); break;
    case 70: m_transSpatial = pFiler->rdInt16() != 0; break;
    case 71: m_rotatedType = pFiler->rdInt16(); break;
    // No slot is current until the next group 72, so reference data that comes before it is
    // refused with eInvalidInput.
    case 1: pFiler->rdString(); pCurrent = nullptr; break;
    case 72:
    {
      const OdInt16 i = pFiler->rdInt16();
      if (i < 0 || i >= kMaxPointRefs)
        return eInvalidInput;
      pCurrent = &refs[i];
      break;
    }
    case 73: case 331: case 91: case 40: case 10:
      if (!pCurrent)
        return eInvalidInput;
      if (code == 73)
        pCurrent->osnapType = pFiler->rdInt16();
      else if (code == 331)
        pCurrent->path.append(pFiler->rdObjectId());
      else if (code == 91)
        pCurrent->subentIndex = pFiler->rdInt32();
      else if (code == 40)
        pCurrent->param = pFiler->rdDouble();
      else
        pFiler->rdPoint3d(pCurrent->point);
      break;
    // An unknown group ends this object's data. It is pushed back so that whoever reads next still
    // finds it.
    default: pFiler->pushBackItem(); goto done;
    }
  }
done:
  m_dim = dim;
  // The four slots are replaced together, so a point the data does not mention loses its old
  // reference.
  for (int i = 0; i < kMaxPointRefs; ++i)
    m_refs[i] = refs[i];
  return eOk;
}
