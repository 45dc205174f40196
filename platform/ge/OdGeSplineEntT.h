#ifndef OD_GE_SPLINE_ENT_T_H
#define OD_GE_SPLINE_ENT_T_H

#include "OdGeKnotVector.h"
#include "OdGeSpaceTraits.h"

// Base of the piecewise polynomial curves given by control points and knots,
// written once for the plane and for space.
template <class Tr>
class OdGeSplineEntT : public Tr::Curve
{
public:
  typedef typename Tr::Point Point;

  OdGe::EntityId type() const override { return Tr::kSplineEnt; }

  virtual int degree() const = 0;
  int order() const { return degree() + 1; }
  virtual bool isRational() const = 0;
  virtual int numControlPoints() const = 0;
  virtual Point controlPointAt(int index) const = 0;
  virtual OdGeSplineEntT& setControlPointAt(int index, const Point& point) = 0;
  virtual const OdGeKnotVector& knots() const = 0;
  int numKnots() const { return knots().length(); }
  double knotAt(int index) const { return knots()[index]; }
  virtual double startParam() const = 0;
  virtual double endParam() const = 0;

protected:
  OdGeSplineEntT() {}
  OdGeSplineEntT(const OdGeSplineEntT&) = default;
  OdGeSplineEntT& operator=(const OdGeSplineEntT&) = default;
};

#endif
