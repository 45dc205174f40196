#ifndef OD_GE_INTERVAL_H
#define OD_GE_INTERVAL_H

#include "OdGeGbl.h"

// Parameter interval, bounded or unbounded on either side, with its own
// tolerance for comparing parameters.
class OdGeInterval
{
public:
  // Unbounded on both sides.
  explicit OdGeInterval(double tol = 1.e-12);
  // Bounded on both sides; the bounds are sorted.
  OdGeInterval(double lower, double upper, double tol = 1.e-12);
  // Bounded on one side only: below by bound when boundedBelow, else above.
  OdGeInterval(bool boundedBelow, double bound, double tol = 1.e-12);

  double lowerBound() const { return m_lower; }
  double upperBound() const { return m_upper; }
  // The lower bound when bounded below, else the upper bound (or 0 when unbounded).
  double element() const;
  void getBounds(double& lower, double& upper) const { lower = m_lower; upper = m_upper; }
  // upper - lower; -1 when either side is unbounded.
  double length() const;
  double tolerance() const { return m_tol; }

  OdGeInterval& set(double lower, double upper);
  OdGeInterval& set(bool boundedBelow, double bound);
  OdGeInterval& set();
  OdGeInterval& setUpper(double upper);
  OdGeInterval& setLower(double lower);
  OdGeInterval& setTolerance(double tol) { m_tol = tol; return *this; }

  bool isBounded() const { return m_boundedBelow && m_boundedAbove; }
  bool isBoundedAbove() const { return m_boundedAbove; }
  bool isBoundedBelow() const { return m_boundedBelow; }
  bool isUnBounded() const { return !m_boundedBelow && !m_boundedAbove; }
  // Bounded, with both bounds equal within the tolerance.
  bool isSingleton() const;

  // Within the bounds, widened by the tolerance.
  bool contains(double val) const;
  bool contains(const OdGeInterval& other) const;
  bool isEqualParam(double p1, double p2) const { return p1 - p2 <= m_tol && p2 - p1 <= m_tol; }
  bool isOverlapAtUpper(const OdGeInterval& other) const;
  // Same lower (upper) side: both unbounded there, or both bounded with
  // bounds equal within this interval's tolerance.
  bool isEqualAtLower(const OdGeInterval& other) const;
  bool isEqualAtUpper(const OdGeInterval& other) const;
  // Bounded on that side by value, within the tolerance.
  bool isEqualAtLower(double value) const { return m_boundedBelow && isEqualParam(m_lower, value); }
  bool isEqualAtUpper(double value) const { return m_boundedAbove && isEqualParam(m_upper, value); }
  // The common part; false when the intervals do not meet.
  bool intersectWith(const OdGeInterval& other, OdGeInterval& result) const;

  bool operator==(const OdGeInterval& other) const;
  bool operator!=(const OdGeInterval& other) const { return !(*this == other); }

private:
  double m_lower;
  double m_upper;
  double m_tol;
  bool m_boundedBelow;
  bool m_boundedAbove;
};

#endif
