#ifndef C_FREE_PARAM_INTERVALS_H
#define C_FREE_PARAM_INTERVALS_H

// The parts of a curve's parameter range still free while ranges are taken
// away from it, with the seam of closed curves. The intervals are not kept
// sorted: a split appends its second half at the end.
#include <vector>

struct FreeParamInterval
{
  bool used = false;
  double start = 0.0;
  double end = 0.0;
};

class CFreeParamIntervals
{
public:
  CFreeParamIntervals(double rangeStart, double rangeEnd);

  // Takes [a, b] away; with a >= b and wrap, [a, rangeEnd] and [rangeStart, b].
  void subtract(double a, double b, bool wrap);
  bool isWholeRangeFree(double tol) const;
  int count() const { return int(m_intervals.size()); }
  // Null outside 0 .. count - 1.
  FreeParamInterval* at(int i);
  const FreeParamInterval* at(int i) const;
  // The interval that continues interval i across the seam, marked used.
  FreeParamInterval* findSeamPartner(int i, double tol);

  double rangeStart() const { return m_rangeStart; }
  double rangeEnd() const { return m_rangeEnd; }

  // The spellings the pool build is written with.
  FreeParamInterval* takeCompanion(int i, double tol) { return findSeamPartner(i, tol); }
  bool isWhole(double tol) const { return isWholeRangeFree(tol); }

private:
  void remove(double a, double b);

  std::vector<FreeParamInterval> m_intervals;
  double m_rangeStart;
  double m_rangeEnd;
};

// The pool's name of the same list.
typedef CFreeParamIntervals CCurveIntervals;

#endif
