/*
 * Stores a spline's knots in one array and answers questions about repeats and spans by scanning
 * it. Two knots count as equal when they differ by at most m_tol, so that tolerance decides
 * multiplicities, distinct knots and the place of an inserted knot. The scans rely on the knots
 * being non-decreasing, but the editing calls that take an index or append do not check this, so
 * the caller must keep the order.
 */
#include "OdGeKnotVector.h"

#include <cmath>
#include <algorithm>

const double OdGeKnotVector::globalKnotTolerance = 1.e-9;

OdGeKnotVector::OdGeKnotVector(double tol) : m_tol(tol)
{
}

OdGeKnotVector::OdGeKnotVector(int size, const double source[], double tol) : m_tol(tol)
{
  set(size, source, tol);
}

OdGeKnotVector::OdGeKnotVector(const OdGeDoubleArray& source, double tol) : m_knots(source), m_tol(tol)
{
}

OdGeKnotVector::OdGeKnotVector(int plength, int degree, double tol) : m_tol(tol)
{
  // Clamped: degree + 1 equal knots at each end, uniform steps between.
  if (plength <= 0)
    return;
  m_knots.resize(plength);
  const int order = degree + 1;
  // Knots left between the two clamped ends. For plength 7 and degree 2 the order is 3 and inner
  // is 1, which gives 0, 0, 0, 0.5, 1, 1, 1.
  const int inner = plength - 2 * order;
  for (int i = 0; i < plength; ++i)
  {
    double k;
    if (i < order)
      k = 0.0;
    else if (i >= plength - order)
      k = 1.0;
    else
      k = double(i - order + 1) / double(inner + 1);
    m_knots[i] = k;
  }
}

OdGeKnotVector& OdGeKnotVector::set(int size, const double source[], double tol)
{
  // The array is emptied before source is read, so source must not point into this vector's own
  // knots.
  m_knots.clear();
  m_knots.reserve(size > 0 ? size : 0);
  for (int i = 0; i < size; ++i)
    m_knots.append(source[i]);
  m_tol = tol;
  return *this;
}

OdGeKnotVector& OdGeKnotVector::set(const OdGeDoubleArray& source, double tol)
{
  m_knots = source;
  m_tol = tol;
  return *this;
}

double OdGeKnotVector::startParam() const
{
  return m_knots.isEmpty() ? 0.0 : m_knots.first();
}

double OdGeKnotVector::endParam() const
{
  return m_knots.isEmpty() ? 0.0 : m_knots.last();
}

int OdGeKnotVector::multiplicityAt(int knotIndex) const
{
  const int n = length();
  if (knotIndex < 0 || knotIndex >= n)
    return 0;
  const OdGeDoubleArray& k = m_knots;
  const double value = k[knotIndex];
  // Grows a run outwards from the index. Each neighbour is compared with the knot at the index,
  // not with the one beside it, so the run cannot drift further than the tolerance.
  int lo = knotIndex, hi = knotIndex;
  while (lo > 0 && std::fabs(k[lo - 1] - value) <= m_tol)
    --lo;
  while (hi + 1 < n && std::fabs(k[hi + 1] - value) <= m_tol)
    ++hi;
  return hi - lo + 1;
}

int OdGeKnotVector::multiplicityAt(double param) const
{
  int count = 0;
  for (unsigned int i = 0; i < m_knots.size(); ++i)
    if (std::fabs(m_knots[i] - param) <= m_tol)
      ++count;
  return count;
}

// Distinct knots 0, 0.5 and 1 bound two intervals; a single distinct knot bounds none.
int OdGeKnotVector::numIntervals() const
{
  OdGeDoubleArray distinct;
  getDistinctKnots(distinct);
  return distinct.isEmpty() ? 0 : int(distinct.size()) - 1;
}

void OdGeKnotVector::getDistinctKnots(OdGeDoubleArray& knots, OdGeIntArray* multiplicity) const
{
  knots.clear();
  if (multiplicity)
    multiplicity->clear();
  const OdGeDoubleArray& k = m_knots;
  unsigned int i = 0;
  while (i < k.size())
  {
    // The first knot of a run stands for the whole run. With tolerance 0.1, the knots 0, 0.08,
    // 0.16 give 0 with multiplicity 2 and then 0.16 with multiplicity 1.
    const double value = k[i];
    unsigned int j = i + 1;
    while (j < k.size() && std::fabs(k[j] - value) <= m_tol)
      ++j;
    knots.append(value);
    if (multiplicity)
      multiplicity->append(int(j - i));
    i = j;
  }
}

// Returns -1 and leaves interval alone when there are fewer than two knots. A parameter before the
// first usable span gets the first non-empty one, and a parameter past the end gets the last.
int OdGeKnotVector::getInterval(int order, double param, OdGeInterval& interval) const
{
  const int n = length();
  if (n < 2)
    return -1;
  // Only spans where a curve of this order is fully defined are searched. Seven knots with order 3
  // give lo 2 and hi 3; for 0, 0, 0, 0.5, 1, 1, 1 the parameter 0.5 falls in span 3, which is
  // [0.5, 1].
  int lo = std::max(0, order - 1), hi = std::min(n - 2, n - order - 1);
  if (hi < lo)
  {
    // Too few knots for the order, so every span is searched instead.
    lo = 0;
    hi = n - 2;
  }
  const OdGeDoubleArray& k = m_knots;
  int span = hi;
  for (int i = lo; i <= hi; ++i)
  {
    if (param < k[i + 1] && k[i + 1] > k[i])
    {
      span = i;
      break;
    }
  }
  // The last non-empty span is closed at its upper end.
  while (span > lo && !(k[span + 1] > k[span]))
    --span;
  interval.set(k[span], k[span + 1]);
  return span;
}

bool OdGeKnotVector::contains(double param) const
{
  if (m_knots.isEmpty())
    return false;
  return param >= startParam() - m_tol && param <= endParam() + m_tol;
}

bool OdGeKnotVector::isOn(double knot) const
{
  return multiplicityAt(knot) > 0;
}

OdGeKnotVector& OdGeKnotVector::reverse()
{
  const int n = length();
  if (n == 0)
    return *this;
  // Mirrors the knots about the middle of their range, which keeps both ends and the order: 0,
  // 0.2, 1 becomes 0, 0.8, 1. A second array is needed because each result reads a knot from the
  // opposite end.
  const double sum = startParam() + endParam();
  OdGeDoubleArray res;
  res.resize(n);
  const OdGeDoubleArray& k = m_knots;
  for (int i = 0; i < n; ++i)
    res[i] = sum - k[n - 1 - i];
  m_knots = res;
  return *this;
}

OdGeKnotVector& OdGeKnotVector::removeAt(int index)
{
  m_knots.removeAt(index);
  return *this;
}

OdGeKnotVector& OdGeKnotVector::removeSubVector(int startIndex, int endIndex)
{
  m_knots.removeSubArray(startIndex, endIndex);
  return *this;
}

OdGeKnotVector& OdGeKnotVector::insertAt(int index, double knot, int multiplicity)
{
  // Each copy goes in at the same index and pushes the earlier ones up; a multiplicity of zero or
  // less inserts nothing.
  for (int i = 0; i < multiplicity; ++i)
    m_knots.insertAt(index, knot);
  return *this;
}

OdGeKnotVector& OdGeKnotVector::insert(double param)
{
  unsigned int index = 0;
  while (index < m_knots.size() && m_knots[index] <= param + m_tol)
    ++index;
  m_knots.insertAt(index, param);
  return *this;
}

int OdGeKnotVector::append(double knot)
{
  m_knots.append(knot);
  return length() - 1;
}

OdGeKnotVector& OdGeKnotVector::setRange(double lower, double upper)
{
  // Both ends are read before the loop, which overwrites them. An empty vector or one of zero
  // length stays as it is, since the scale divides by b - a. Mapping 0, 1, 2 onto [10, 20] uses a
  // factor of 5 and gives 10, 15, 20.
  const double a = startParam(), b = endParam();
  if (m_knots.isEmpty() || !(b > a))
    return *this;
  const double f = (upper - lower) / (b - a);
  for (unsigned int i = 0; i < m_knots.size(); ++i)
    m_knots[i] = lower + (m_knots[i] - a) * f;
  return *this;
}

bool OdGeKnotVector::isEqualTo(const OdGeKnotVector& other) const
{
  if (length() != other.length())
    return false;
  // The larger of the two tolerances is used, so the answer does not depend on which vector is
  // asked.
  for (unsigned int i = 0; i < m_knots.size(); ++i)
    if (std::fabs(m_knots[i] - other.m_knots[i]) > std::max(m_tol, other.m_tol))
      return false;
  return true;
}
