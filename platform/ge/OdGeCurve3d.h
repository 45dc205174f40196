#ifndef OD_GE_CURVE_3D_H
#define OD_GE_CURVE_3D_H

#include "OdGeEntity3d.h"
#include "OdGeInterval.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3dArray.h"
#include "OdGeDoubleArray.h"

class OdGeCurve2d;

// Base of the curves of space. A curve maps the parameters of its interval
// to points. The numerical defaults (closest point by sampling and Newton
// steps, length by adaptive Gauss integration) serve every curve that has
// no exact formula; lines and arcs answer exactly.
class OdGeCurve3d : public OdGeEntity3d
{
public:
  OdGe::EntityId type() const override { return OdGe::kCurve3d; }

  void getInterval(OdGeInterval& range) const { range = interval(); }
  void getInterval(OdGeInterval& range, OdGePoint3d& startPoint, OdGePoint3d& endPoint) const;
  virtual OdGeInterval interval() const = 0;
  // Restricts the curve to a new parameter interval; false when the curve
  // cannot take it (the curve is then unchanged).
  virtual bool setInterval(const OdGeInterval& range);

  virtual OdGePoint3d evalPoint(double param) const = 0;
  // The point, and derivatives[i] = derivative of order i + 1 for
  // i < numDeriv (the array is resized to numDeriv).
  virtual OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const = 0;

  // Parameter of the point of the curve closest to point.
  virtual double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  virtual OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  double distanceTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isOn(const OdGePoint3d& point, double& param, const OdGeTol& tol = OdGeContext::gTol) const;
  // The parameter lies in the curve's interval.
  bool isOn(double param, const OdGeTol& tol = OdGeContext::gTol) const;

  virtual bool hasStartPoint(OdGePoint3d& startPoint) const;
  virtual bool hasEndPoint(OdGePoint3d& endPoint) const;
  virtual bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const;
  virtual bool isPeriodic(double& period) const;
  virtual bool isLinear(const OdGeTol& tol = OdGeContext::gTol) const;
  // Runs the curve the other way round; the point set stays the same.
  virtual OdGeCurve3d& reverseParam() = 0;

  // Arc length between two parameters (their order does not matter).
  virtual double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const;
  double length(double tol = OdGeContext::gTol.equalPoint()) const;
  // Parameter at the given arc length from datumParam, forwards or backwards.
  virtual double paramAtLength(double datumParam, double length, bool posParamDir = true,
    double tol = OdGeContext::gTol.equalPoint()) const;
  // The point half-way along the curve's length of a bounded curve.
  OdGePoint3d midPoint(double tol = OdGeContext::gTol.equalPoint()) const;

  // numSample points at equal parameter steps over the interval (both ends
  // included; at least two).
  void getSamplePoints(int numSample, OdGePoint3dArray& pointArray) const;
  // Points whose chords stay within approxEps of the curve, with their parameters.
  virtual void getSamplePoints(double fromParam, double toParam, double approxEps,
    OdGePoint3dArray& pointArray, OdGeDoubleArray& paramArray) const;
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
    OdGePoint3dArray& pointArray, OdGeDoubleArray* pParamArray = 0) const;

  OdGeCurve3d& transformBy(const OdGeMatrix3d& xfm) override = 0;

  // A new curve of the plane: this curve's projection onto the XY plane.
  // Line segments, arcs about the z axis, NURBS and composite curves keep
  // their parameters exactly; any other bounded curve (an arc seen at a
  // slant included) goes through a NURBS form of its points sampled within
  // tol.equalPoint(), whose knots are the curve's own parameters either way
  // (sameParametrization is accepted for the callers' form). Null for an
  // unbounded curve. The caller owns the result.
  OdGeCurve2d* convertTo2d(const OdGeTol& tol = OdGeContext::gTol, bool sameParametrization = false) const;

protected:
  OdGeCurve3d() {}
  OdGeCurve3d(const OdGeCurve3d&) = default;
  OdGeCurve3d& operator=(const OdGeCurve3d&) = default;

  // Closest parameter found numerically over [lower, upper]; samples is the
  // number of starting spans.
  double closestParamNumeric(const OdGePoint3d& point, double lower, double upper, int samples) const;
  // Number of spans the numerical closest-point search starts from.
  virtual int numericSpans() const { return 32; }
};

#endif
