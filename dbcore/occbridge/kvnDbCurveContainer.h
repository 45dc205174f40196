#ifndef KVN_DB_CURVE_CONTAINER_H
#define KVN_DB_CURVE_CONTAINER_H
// An entity that carries an outline curve (a pool's border, a wipeout's
// frame). Boolean commands and the bridge reach the curve through it.
#include "OdDbCurve.h"

class kvnDbCurveContainer
{
public:
  virtual ~kvnDbCurveContainer() = default;
  // The held curve; the caller owns what it gets.
  virtual OdSmartPtr<OdDbCurve> getCurve() const = 0;
  virtual void setCurve(OdSmartPtr<OdDbCurve> curve) = 0;

  OdSmartPtr<OdDbCurve> containedCurve() const { return getCurve(); }
  void setContainedCurve(OdSmartPtr<OdDbCurve> curve) { setCurve(curve); }
};

#endif
