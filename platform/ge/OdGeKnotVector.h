#ifndef OD_GE_KNOT_VECTOR_H
#define OD_GE_KNOT_VECTOR_H

#include "OdGeGbl.h"
#include "OdGeDoubleArray.h"
#include "OdGeIntArray.h"
#include "OdGeInterval.h"

// Non-decreasing sequence of knots of a spline, each knot repeated by its
// multiplicity. Knots closer than tolerance() count as one distinct knot.
class OdGeKnotVector
{
public:
  // Default tolerance for telling knots apart.
  static const double globalKnotTolerance;

  explicit OdGeKnotVector(double tol = globalKnotTolerance);
  OdGeKnotVector(int size, const double source[], double tol = globalKnotTolerance);
  OdGeKnotVector(const OdGeDoubleArray& source, double tol = globalKnotTolerance);
  // A clamped uniform vector for plength knots of a curve of the given degree.
  OdGeKnotVector(int plength, int degree, double tol = globalKnotTolerance);

  OdGeKnotVector& set(int size, const double source[], double tol = globalKnotTolerance);
  OdGeKnotVector& set(const OdGeDoubleArray& source, double tol = globalKnotTolerance);

  double operator[](int i) const { return m_knots[i]; }
  double& operator[](int i) { return m_knots[i]; }
  double startParam() const;
  double endParam() const;
  int length() const { return int(m_knots.size()); }
  bool isEmpty() const { return m_knots.isEmpty(); }
  const OdGeDoubleArray& getArray() const { return m_knots; }
  const double* getPtr() const { return m_knots.isEmpty() ? 0 : &m_knots[0]; }

  // Multiplicity of the knot at the index / of the knot equal to param (0 when none).
  int multiplicityAt(int knotIndex) const;
  int multiplicityAt(double param) const;
  // Number of intervals of non-zero length between distinct knots.
  int numIntervals() const;
  // Distinct knots in increasing order, with their multiplicities when asked.
  void getDistinctKnots(OdGeDoubleArray& knots, OdGeIntArray* multiplicity = 0) const;
  // Index i of the span knots[i] <= param < knots[i + 1] used by a curve of
  // the given order, and that span's interval; the last span is closed.
  int getInterval(int order, double param, OdGeInterval& interval) const;

  // Within [startParam, endParam] (widened by the tolerance).
  bool contains(double param) const;
  // Equal to one of the knots.
  bool isOn(double knot) const;

  OdGeKnotVector& reverse();
  OdGeKnotVector& removeAt(int index);
  OdGeKnotVector& removeSubVector(int startIndex, int endIndex);
  OdGeKnotVector& insertAt(int index, double knot, int multiplicity = 1);
  // Inserts the knot at its ordered place (after equal knots).
  OdGeKnotVector& insert(double param);
  int append(double knot);
  OdGeKnotVector& setLogicalLength(int size) { m_knots.resize(size); return *this; }
  OdGeKnotVector& setPhysicalLength(int size) { m_knots.reserve(size); return *this; }
  // Maps the knots linearly onto [lower, upper].
  OdGeKnotVector& setRange(double lower, double upper);

  double tolerance() const { return m_tol; }
  OdGeKnotVector& setTolerance(double tol) { m_tol = tol; return *this; }

  bool isEqualTo(const OdGeKnotVector& other) const;
  bool operator==(const OdGeKnotVector& other) const { return isEqualTo(other); }
  bool operator!=(const OdGeKnotVector& other) const { return !isEqualTo(other); }

private:
  OdGeDoubleArray m_knots;
  double m_tol;
};

#endif
