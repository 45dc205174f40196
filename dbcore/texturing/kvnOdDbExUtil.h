#ifndef KVN_OD_DB_EX_UTIL_H
#define KVN_OD_DB_EX_UTIL_H

// Nearest points and derivatives on drawing curves through their Open
// CASCADE form, for curves whose own queries give no answer. Both
// operations answer eOk, or ePointNotOnEntity (149) when the curve does not
// convert or the projection finds no point; the outputs are then unchanged.
//
//   std::unique_ptr<IkvnOdDbExUtil> util = kvnOdDbExUtil::createInstance();
//   OdGePoint3d nearest;
//   if (util->closestPoint(pCurve, point, nearest) == eOk) ...
#include "OdDbCurve.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdResult.h"

#include <memory>

class IkvnOdDbExUtil
{
public:
  virtual ~IkvnOdDbExUtil() = default;
  // The curve point at the lowest distance from the point.
  virtual OdResult closestPoint(OdDbCurvePtr curve, const OdGePoint3d& point, OdGePoint3d& nearest) = 0;
  // The first and second derivative at the projection nearest to the point.
  virtual OdResult derivatives(OdDbCurvePtr curve, const OdGePoint3d& point, OdGeVector3d& first,
                               OdGeVector3d& second) = 0;
};

class kvnOdDbExUtil
{
public:
  static std::unique_ptr<IkvnOdDbExUtil> createInstance();
};

#endif
