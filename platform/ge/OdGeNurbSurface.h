#ifndef OD_GE_NURB_SURFACE_H
#define OD_GE_NURB_SURFACE_H

#include "OdGeSurface.h"
#include "OdGeDoubleArray.h"
#include "OdGeKnotVector.h"
#include "OdGePoint3dArray.h"

// Non-uniform rational B-spline surface. The control net holds
// numControlPointsInU x numControlPointsInV points, V running fastest: the
// point of U index iu and V index iv is at iu * numControlPointsInV + iv;
// weights follow the same order (empty for a polynomial surface). Each
// direction has a full knot vector of count + degree + 1 knots and a
// property word whose bit kRational marks a rational direction. The surface
// runs over [uKnots[degreeU], uKnots[countU]] x [vKnots[degreeV], vKnots[countV]].
class OdGeNurbSurface : public OdGeSurface
{
public:
  enum Properties
  {
    kOpen = 0x01,
    kClosed = 0x02,
    kPeriodic = 0x04,
    kRational = 0x08,
    kNoPoles = 0x10,
    kUniform = 0x20
  };

  // An empty surface (no control points).
  OdGeNurbSurface();
  OdGeNurbSurface(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
    int numControlPointsInV, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
    const OdGeKnotVector& uKnots, const OdGeKnotVector& vKnots, const OdGeTol& tol = OdGeContext::gTol);

  // Sets the definition; an inconsistent one (counts, knots, degrees or
  // weights that do not agree, knots that decrease, weights not positive)
  // is refused with eInvalidInput reported: the surface stays unchanged.
  bool set(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
    int numControlPointsInV, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
    const OdGeKnotVector& uKnots, const OdGeKnotVector& vKnots, const OdGeTol& tol = OdGeContext::gTol);
  void getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV, int& numControlPointsInU,
    int& numControlPointsInV, OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights, OdGeKnotVector& uKnots,
    OdGeKnotVector& vKnots) const;

  int degreeInU() const { return m_degreeU; }
  int degreeInV() const { return m_degreeV; }
  int propertiesInU() const { return m_propsU; }
  int propertiesInV() const { return m_propsV; }
  bool isRationalInU() const { return (m_propsU & kRational) != 0; }
  bool isRationalInV() const { return (m_propsV & kRational) != 0; }
  int numControlPointsInU() const { return m_countU; }
  int numControlPointsInV() const { return m_countV; }
  OdGePoint3d controlPointAt(int indexU, int indexV) const { return m_points[indexU * m_countV + indexV]; }
  double weightAt(int indexU, int indexV) const;
  void getUKnots(OdGeKnotVector& knots) const { knots = m_uKnots; }
  void getVKnots(OdGeKnotVector& knots) const { knots = m_vKnots; }
  bool isEmpty() const { return m_points.isEmpty(); }

  OdGe::EntityId type() const override { return OdGe::kNurbSurface; }
  OdGeEntity3d* copy() const override { return new OdGeNurbSurface(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGeEntity3d& transformBy(const OdGeMatrix3d& xfm) override;

  OdGePoint3d evalPoint(const OdGePoint2d& param) const override;
  OdGePoint2d paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;

private:
  int m_degreeU = 0, m_degreeV = 0;
  int m_propsU = 0, m_propsV = 0;
  int m_countU = 0, m_countV = 0;
  OdGePoint3dArray m_points;
  OdGeDoubleArray m_weights;
  OdGeKnotVector m_uKnots, m_vKnots;
};

#endif
