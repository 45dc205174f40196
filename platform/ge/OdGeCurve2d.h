#ifndef OD_GE_CURVE_2D_H
#define OD_GE_CURVE_2D_H

#include "OdGeEntity2d.h"
#include "OdGeInterval.h"
#include "OdGePoint2dArray.h"
#include "OdGeVector2dArray.h"

class OdGeCurve3d;

// Base of the curves of the plane (see OdGeCurve3d for the conventions).
class OdGeCurve2d : public OdGeEntity2d
{
public:
  OdGe::EntityId type() const override { return OdGe::kCurve2d; }

  void getInterval(OdGeInterval& range) const { range = interval(); }
  virtual OdGeInterval interval() const = 0;
  virtual bool setInterval(const OdGeInterval& range);

  virtual OdGePoint2d evalPoint(double param) const = 0;
  // derivatives[i] = derivative of order i + 1.
  virtual OdGePoint2d evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const = 0;
  virtual double paramOf(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  virtual OdGePoint2d closestPointTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  double distanceTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isOn(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;

  virtual bool hasStartPoint(OdGePoint2d& startPoint) const;
  virtual bool hasEndPoint(OdGePoint2d& endPoint) const;
  virtual bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const;
  virtual bool isPeriodic(double& period) const;
  virtual OdGeCurve2d& reverseParam() = 0;
  virtual double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const;
  double length(double tol = OdGeContext::gTol.equalPoint()) const;
  // Parameter at the given arc length from datumParam, forwards or backwards.
  virtual double paramAtLength(double datumParam, double length, bool posParamDir = true,
    double tol = OdGeContext::gTol.equalPoint()) const;
  void getSamplePoints(int numSample, OdGePoint2dArray& pointArray) const;

  OdGeCurve2d& transformBy(const OdGeMatrix2d& xfm) override = 0;

  // A new curve of space at z = 0 with the same parameters (line segments,
  // circular arcs, NURBS and composite curves exactly; any other bounded
  // curve through a NURBS form of its sample points); null for an unbounded
  // curve. The caller owns the result.
  OdGeCurve3d* convertTo3d() const;

protected:
  OdGeCurve2d() {}
  OdGeCurve2d(const OdGeCurve2d&) = default;
  OdGeCurve2d& operator=(const OdGeCurve2d&) = default;

  // Closest parameter found numerically over [lower, upper] (see OdGeCurve3d).
  double closestParamNumeric(const OdGePoint2d& point, double lower, double upper, int samples) const;
  virtual int numericSpans() const { return 32; }
};

#endif
