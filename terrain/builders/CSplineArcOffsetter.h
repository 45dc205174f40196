#ifndef C_SPLINE_ARC_OFFSETTER_H
#define C_SPLINE_ARC_OFFSETTER_H

// Cuts a B-spline into its Bezier arcs (one per knot span), offsets each arc
// sideways in plan by one signed distance (positive: to the right of the
// curve's direction seen from +Z) and finds the corners where neighbouring
// offset arcs meet. Also answers per knot: the point, smoothness, turning side,
// and the two half-spaces that cut a swept piece there. A stack value; never
// filed. Arrays are 1-based.
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Curve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <vector>

class CSplineArcOffsetter
{
public:
  CSplineArcOffsetter(const opencascade::handle<Geom_BSplineCurve>& curve, double offset);

  // False, and nothing changed, when the curve yields no arc.
  bool build();

  int arcCount() const { return int(m_arcs.size()); }
  int knotCount() const { return int(m_knots.size()); }
  // Throws Standard_OutOfRange outside 1..knotCount.
  double knot(int i) const;
  bool isClosed() const;
  double offsetDistance() const { return m_offset; }

  // Null outside 1..arcCount.
  opencascade::handle<Geom_BezierCurve> arc(int i) const;
  opencascade::handle<Geom_Curve> offsetPiece(int i) const;
  bool pointAtKnot(int i, gp_Pnt& point) const;
  bool joinPoint(int i, gp_Pnt& point) const;
  // From the knot point to its join point; 0 when either is missing.
  double distanceAtKnot(int i) const;
  // Tangent continuity in plan; the ends of an open curve are never smooth.
  bool isSmoothAtKnot(int i) const;
  bool pointBeforeKnot(int i, gp_Pnt& point) const;
  bool pointAfterKnot(int i, gp_Pnt& point) const;
  // Seen from +Z; true also for an index out of range.
  bool turnsClockwiseAtKnot(int i) const;
  // The half-spaces behind (first) and ahead of (second) the cutting plane
  // at knot i, for side set exactly when the offset is positive. With a wire
  // the cutting face is limited to the section's size.
  bool cuttingHalfSpaces(int i, bool side, TopoDS_Shape& behind, TopoDS_Shape& ahead,
                         const TopoDS_Wire* wire = nullptr) const;

  // The spellings the sweep callers use.
  bool isSmoothAt(int i) const { return isSmoothAtKnot(i); }
  double extensionAt(int i) const { return distanceAtKnot(i); }
  bool mitreHalfSpaces(int i, bool side, TopoDS_Shape& behind, TopoDS_Shape& ahead,
                       const TopoDS_Wire* wire = nullptr) const
  {
    return cuttingHalfSpaces(i, side, behind, ahead, wire);
  }

private:
  void checkKnotIndex(int i) const;

  std::vector<opencascade::handle<Geom_BezierCurve>> m_arcs;
  std::vector<opencascade::handle<Geom_Curve>> m_pieces;
  std::vector<double> m_knots;
  std::vector<gp_Pnt> m_joins;
  gp_Dir m_reference;
  opencascade::handle<Geom_BSplineCurve> m_curve;
  opencascade::handle<Geom_BSplineCurve> m_flatCurve;
  double m_offset = 0.0;
};

// True when every pole of the arc lies on the line through its ends, within a
// billionth of its length (rounding, in any unit and at any coordinates).
bool isStraightArc(const opencascade::handle<Geom_BezierCurve>& arc);

// The Y and Z ranges of a section wire's edge ends, 0 included; false and
// the outputs untouched when it has no edge.
bool wireYZExtents(const TopoDS_Wire& wire, double& minY, double& maxY, double& minZ, double& maxZ);

#endif
