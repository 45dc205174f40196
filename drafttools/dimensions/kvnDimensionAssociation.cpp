/*
 * Links a dimension to the curves its two points were snapped to, through an association object
 * kept in the dimension's extension dictionary. Each snap becomes a point reference made of a
 * curve, a parameter and a snap mode, and persistent reactors on the curves and the dimension lead
 * back to the association. The remaining functions look up an existing association, to drop
 * references or to make a copied dimension follow the same curves.
 */
#include "kvnDimensionAssociation.h"

#include "OdDbCurve.h"
#include "OdDbDictionary.h"
#include "OdDbDimAssoc.h"
#include "OdDbOsnapPointRef.h"
#include "OdDbSubentPath.h"

#include <cmath>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

const double kParamTolerance = 1e-10;

// Gives null for a snap without a live object, and also for an object that is no curve.
OdDbCurvePtr snappedCurve(const utils::tracker::SnapCandidate& snap)
{
  if (snap.object.isNull() || !snap.object.isValid() || snap.object.isErased())
    return OdDbCurvePtr();
  return OdDbCurve::cast(snap.object.openObject());
}

OdDbOsnapPointRefPtr pointRef(const utils::tracker::SnapCandidate& snap, double param)
{
  OdDbOsnapPointRefPtr ref = OdDbOsnapPointRef::createObject();
  // An end snap at the curve's start is kept as a start snap.
  OdDb::OsnapMode mode = OdDb::OsnapMode(snap.mode);
  // An end snap with parameter 0 becomes a start snap; one with parameter 5 stays an end snap.
  if (mode == OdDb::kOsModeEnd && std::fabs(param) <= kParamTolerance)
    mode = OdDb::kOsModeStart;
  ref->setOsnapType(mode);
  ref->setNearPointParam(param);
  OdDbObjectIdArray path;
  path.append(snap.object);
  ref->setMainEntity(OdDbFullSubentPath(path, OdDbSubentId(OdDb::kEdgeSubentType, 0)));
  ref->setPoint(OdGePoint3d(0, 0, 2e50));
  return ref;
}

void addReactor(const OdDbObjectId& id, const OdDbObjectId& assocId)
{
  if (id.isNull() || !id.isValid() || id.isErased())
    return;
  id.safeOpenObject(OdDb::kForWrite)->addPersistentReactor(assocId);
}

} // namespace

bool associateDimension(OdDbDimension* pDim, const utils::tracker::SnapCandidate& first,
                        const utils::tracker::SnapCandidate& second)
{
  if (!pDim || pDim->objectId().isNull())
    return false;
  double paramA = 0.0, paramB = 0.0;
  {
    // The block closes both curves before addReactor opens the same objects for writing.
    OdDbCurvePtr curveA = snappedCurve(first);
    OdDbCurvePtr curveB = snappedCurve(second);
    if (curveA.isNull() || curveB.isNull())
      return false;
    // A snap that is no point of its curve is left unassociated.
    if (curveA->getParamAtPoint(first.point, paramA) != eOk || curveB->getParamAtPoint(second.point, paramB) != eOk)
      return false;
  }
  if (!pDim->isWriteEnabled())
    pDim->upgradeOpen();
  // The association is stored in this dictionary, so it must exist before post is called.
  pDim->createExtensionDictionary();
  OdDbDimAssocPtr assoc = OdDbDimAssoc::createObject();
  OdDbObjectId assocId;
  if (assoc->post(pDim->objectId(), assocId, true) != eOk)
    return false;
  assoc->setDimObjId(pDim->objectId());
  assoc->setRotatedDimType(0);
  OdDbOsnapPointRefPtr refA = pointRef(first, paramA);
  OdDbOsnapPointRefPtr refB = pointRef(second, paramB);
  // On one curve the references go in parameter order; on two, each keeps
  // its own extension line.
  const bool swapped = first.object == second.object && paramB + kParamTolerance < paramA;
  // On one curve with parameters 7 and 2, the first snap goes to slot 1 and the second to slot 0.
  assoc->setPointRef(swapped ? 1 : 0, refA);
  assoc->setPointRef(swapped ? 0 : 1, refB);
  addReactor(first.object, assocId);
  // Two snaps on one curve need only one reactor there.
  if (second.object != first.object)
    addReactor(second.object, assocId);
  pDim->addPersistentReactor(assocId);
  return true;
}

namespace {

OdDbDimAssocPtr associationOf(const OdDbDimension* pDim)
{
  if (!pDim || pDim->extensionDictionary().isNull())
    return OdDbDimAssocPtr();
  OdDbDictionaryPtr dict = OdDbDictionary::cast(pDim->extensionDictionary().openObject());
  if (dict.isNull())
    return OdDbDimAssocPtr();
  const OdDbObjectId assocId = dict->getAt(OD_T("ACAD_DIMASSOC"));
  if (assocId.isNull() || assocId.isErased())
    return OdDbDimAssocPtr();
  // Opened for writing because both callers change it.
  return OdDbDimAssoc::cast(assocId.openObject(OdDb::kForWrite));
}

} // namespace

void dropPointReferences(OdDbDimension* pDim, bool first, bool second)
{
  if (!first && !second)
    return;
  OdDbDimAssocPtr assoc = associationOf(pDim);
  if (assoc.isNull())
    return;
  // A null reference empties the slot; the association and its other reference remain.
  if (first)
    assoc->setPointRef(OdDbDimAssoc::kXline1Point, static_cast<const OdDbOsnapPointRef*>(nullptr));
  if (second)
    assoc->setPointRef(OdDbDimAssoc::kXline2Point, static_cast<const OdDbOsnapPointRef*>(nullptr));
}

void followCurvesOfCopy(OdDbDimension* pCopy)
{
  OdDbDimAssocPtr assoc = associationOf(pCopy);
  if (assoc.isNull())
    return;
  // The copied association has to name the copy as its dimension.
  assoc->setDimObjId(pCopy->objectId());
  for (int i = 0; i < OdDbDimAssoc::kMaxPointRefs; ++i)
  {
    OdDbDimAssocPointRef ref;
    // Empty slots are skipped; for the others the reactor goes on the last object of the path.
    if (assoc->pointRef(i, ref) == eOk && !ref.isEmpty())
      addReactor(ref.path.last(), assoc->objectId());
  }
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
