#ifndef OD_GE_SPLINE_ENT_3D_H
#define OD_GE_SPLINE_ENT_3D_H

#include "OdGeCurve3d.h"
#include "OdGeKnotVector.h"

// Base of the piecewise polynomial curves given by control points and knots.
class OdGeSplineEnt3d : public OdGeCurve3d
{
public:
  OdGe::EntityId type() const override { return OdGe::kSplineEnt3d; }

  virtual int degree() const = 0;
  int order() const { return degree() + 1; }
  virtual bool isRational() const = 0;
  virtual int numControlPoints() const = 0;
  virtual OdGePoint3d controlPointAt(int index) const = 0;
  virtual OdGeSplineEnt3d& setControlPointAt(int index, const OdGePoint3d& point) = 0;
  virtual const OdGeKnotVector& knots() const = 0;
  int numKnots() const { return knots().length(); }
  double knotAt(int index) const { return knots()[index]; }
  virtual double startParam() const = 0;
  virtual double endParam() const = 0;

protected:
  OdGeSplineEnt3d() {}
  OdGeSplineEnt3d(const OdGeSplineEnt3d&) = default;
  OdGeSplineEnt3d& operator=(const OdGeSplineEnt3d&) = default;
};

#endif
