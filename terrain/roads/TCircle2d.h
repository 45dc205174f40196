#ifndef T_CIRCLE2D_H
#define T_CIRCLE2D_H

// Plan circles for the roads and junctions: a circle record set through three
// points, and the chord that splits an arc into pieces of bounded sagitta.
// Only x and y are read.
#include "OdGePoint3d.h"

double distance2dSquared(const OdGePoint3d& a, const OdGePoint3d& b);

class TCircle2d
{
public:
  // x^2 + y^2 + D*x + E*y + F = 0, valid after updateEquation.
  double D = 0.0, E = 0.0, F = 0.0;
  double centreX = 0.0, centreY = 0.0;
  double m_radius = 0.0;

  TCircle2d() = default;
  bool updateEquation();
  // False, the record unchanged, for coincident or collinear points.
  bool setThroughThreePoints(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c);
  double radius() const { return m_radius; }
};

// The chord of the circle through a, b, c whose sagitta is h; length gets the
// shorter way along that circle from a to c. Points with no circle through
// them are taken as a straight run: length is the distance from a to c and
// the chord that distance (2*h when a and c coincide), so a piece count
// length / chord stays finite.
double arcChordForTolerance(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, double h,
  double& length);
// The same under the name the junction's curves use.
inline double curveLengthAndStep(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, double tolerance,
  double& curveLength)
{
  return arcChordForTolerance(a, b, c, tolerance, curveLength);
}

#endif
