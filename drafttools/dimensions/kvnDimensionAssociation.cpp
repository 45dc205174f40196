#include "kvnDimensionAssociation.h"

#include "OdDbCurve.h"
#include "OdDbDimAssoc.h"
#include "OdDbOsnapPointRef.h"
#include "OdDbSubentPath.h"

#include <cmath>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

const double kParamTolerance = 1e-10;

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
  pDim->createExtensionDictionary();
  OdDbDimAssocPtr assoc = OdDbDimAssoc::createObject();
  OdDbObjectId assocId;
  if (assoc->post(pDim->objectId(), assocId, true) != eOk)
    return false;
  assoc->setDimObjId(pDim->objectId());
  assoc->setRotatedDimType(0);
  OdDbOsnapPointRefPtr refA = pointRef(first, paramA);
  OdDbOsnapPointRefPtr refB = pointRef(second, paramB);
  assoc->setPointRef(paramB + kParamTolerance < paramA ? 1 : 0, refA);
  assoc->setPointRef(paramB >= paramA - kParamTolerance ? 1 : 0, refB);
  addReactor(first.object, assocId);
  if (second.object != first.object)
    addReactor(second.object, assocId);
  pDim->addPersistentReactor(assocId);
  return true;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
