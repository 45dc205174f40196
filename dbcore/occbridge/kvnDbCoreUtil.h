#ifndef KVN_DB_CORE_UTIL_H
#define KVN_DB_CORE_UTIL_H

// The curve utility service: the nearest point of a drawing curve entity to
// a point, and the curve's first and second derivatives there, computed on
// its Open CASCADE curve. Answers 0, or 149 with the outputs untouched for
// a null object, an entity that is no curve, a curve that does not convert
// and a projection that finds nothing or fails in Open CASCADE; it throws
// nothing into its callers (trackers on mouse moves) except
// OdError_NotThatKindOfClass for an object that is no entity.
#include "OdDbObject.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdResult.h"

#include <memory>

constexpr OdResult kvnCurveUtilFailed = OdResult(149);

class IkvnDbCoreUtil
{
public:
  virtual OdResult getClosestPointOnCurve(const OdDbObjectPtr& curve, const OdGePoint3d& point,
    OdGePoint3d& closest) = 0;
  virtual OdResult getDerivativesAtPoint(OdDbObjectPtr curve, const OdGePoint3d& point, OdGeVector3d& first,
    OdGeVector3d& second) = 0;
  virtual ~IkvnDbCoreUtil() = default;
};

class kvnDbCoreUtilImpl : public IkvnDbCoreUtil
{
public:
  OdResult getClosestPointOnCurve(const OdDbObjectPtr& curve, const OdGePoint3d& point,
    OdGePoint3d& closest) override;
  OdResult getDerivativesAtPoint(OdDbObjectPtr curve, const OdGePoint3d& point, OdGeVector3d& first,
    OdGeVector3d& second) override;
};

namespace kvnDbCoreUtil
{
std::unique_ptr<IkvnDbCoreUtil> createInstance();
}

#endif
