/*
 * Implements a parameter range in which each side is either a number or open. Two flags say which
 * sides are bounded, and a stored bound has meaning only while its flag is true, so the
 * comparisons test the flags before the values. Comparisons widen by the tolerance of the interval
 * they are called on, so swapping the operands can change the answer when the tolerances differ.
 */
#include "OdGeInterval.h"

#include <algorithm>

OdGeInterval::OdGeInterval(double tol)
  : m_lower(0.0), m_upper(0.0), m_tol(tol), m_boundedBelow(false), m_boundedAbove(false)
{
}

OdGeInterval::OdGeInterval(double lower, double upper, double tol)
  : m_lower(std::min(lower, upper)), m_upper(std::max(lower, upper)), m_tol(tol), m_boundedBelow(true),
    m_boundedAbove(true)
{
}

OdGeInterval::OdGeInterval(bool boundedBelow, double bound, double tol)
  : m_lower(boundedBelow ? bound : 0.0), m_upper(boundedBelow ? 0.0 : bound), m_tol(tol),
    m_boundedBelow(boundedBelow), m_boundedAbove(!boundedBelow)
{
}

double OdGeInterval::element() const
{
  if (m_boundedBelow)
    return m_lower;
  if (m_boundedAbove)
    return m_upper;
  return 0.0;
}

double OdGeInterval::length() const
{
  return isBounded() ? m_upper - m_lower : -1.0;
}

OdGeInterval& OdGeInterval::set(double lower, double upper)
{
  m_lower = std::min(lower, upper);
  m_upper = std::max(lower, upper);
  m_boundedBelow = m_boundedAbove = true;
  return *this;
}

// The field of the open side keeps its old number, which the cleared flag makes meaningless.
OdGeInterval& OdGeInterval::set(bool boundedBelow, double bound)
{
  m_boundedBelow = boundedBelow;
  m_boundedAbove = !boundedBelow;
  if (boundedBelow)
    m_lower = bound;
  else
    m_upper = bound;
  return *this;
}

OdGeInterval& OdGeInterval::set()
{
  m_boundedBelow = m_boundedAbove = false;
  return *this;
}

// Nothing is sorted here, unlike in set(lower, upper): the caller must keep upper at or above a
// bounded lower side.
OdGeInterval& OdGeInterval::setUpper(double upper)
{
  m_upper = upper;
  m_boundedAbove = true;
  return *this;
}

OdGeInterval& OdGeInterval::setLower(double lower)
{
  m_lower = lower;
  m_boundedBelow = true;
  return *this;
}

bool OdGeInterval::isSingleton() const
{
  return isBounded() && isEqualParam(m_lower, m_upper);
}

bool OdGeInterval::contains(double val) const
{
  if (m_boundedBelow && val < m_lower - m_tol)
    return false;
  if (m_boundedAbove && val > m_upper + m_tol)
    return false;
  return true;
}

bool OdGeInterval::contains(const OdGeInterval& other) const
{
  // An open side of the other interval can never fit inside a bounded side of this one.
  if (m_boundedBelow && (!other.m_boundedBelow || other.m_lower < m_lower - m_tol))
    return false;
  if (m_boundedAbove && (!other.m_boundedAbove || other.m_upper > m_upper + m_tol))
    return false;
  return true;
}

// For [0, 5], the interval [3, 8] overlaps at the upper end, while [3, 5] does not because it ends
// at the same place.
bool OdGeInterval::isOverlapAtUpper(const OdGeInterval& other) const
{
  // The other interval starts inside this one and ends beyond it.
  if (!m_boundedAbove || !other.m_boundedBelow)
    return false;
  if (!contains(other.m_lower))
    return false;
  return !other.m_boundedAbove || other.m_upper > m_upper + m_tol;
}

bool OdGeInterval::intersectWith(const OdGeInterval& other, OdGeInterval& result) const
{
  // Built apart from result, so result may be one of the operands and stays untouched when there
  // is no common part.
  OdGeInterval res(m_tol);
  if (m_boundedBelow || other.m_boundedBelow)
  {
    // With one side open the bounded operand decides; with both bounded the tighter bound wins.
    double lower = m_boundedBelow ? m_lower : other.m_lower;
    if (m_boundedBelow && other.m_boundedBelow)
      lower = std::max(m_lower, other.m_lower);
    res.setLower(lower);
  }
  if (m_boundedAbove || other.m_boundedAbove)
  {
    double upper = m_boundedAbove ? m_upper : other.m_upper;
    if (m_boundedAbove && other.m_boundedAbove)
      upper = std::min(m_upper, other.m_upper);
    res.setUpper(upper);
  }
  if (res.isBounded() && res.m_lower > res.m_upper + m_tol)
    return false;
  // Intervals that miss each other by no more than the tolerance meet in a single value. With a
  // tolerance of 0.1, [0, 1] and [1.05, 2] give lower 1.05 and upper 1, and the result becomes
  // [1.05, 1.05].
  if (res.isBounded() && res.m_lower > res.m_upper)
    res.m_upper = res.m_lower;
  result = res;
  return true;
}

bool OdGeInterval::operator==(const OdGeInterval& other) const
{
  if (m_boundedBelow != other.m_boundedBelow || m_boundedAbove != other.m_boundedAbove)
    return false;
  if (m_boundedBelow && !isEqualParam(m_lower, other.m_lower))
    return false;
  if (m_boundedAbove && !isEqualParam(m_upper, other.m_upper))
    return false;
  return true;
}

bool OdGeInterval::isEqualAtLower(const OdGeInterval& other) const
{
  if (m_boundedBelow != other.m_boundedBelow)
    return false;
  return !m_boundedBelow || isEqualParam(m_lower, other.m_lower);
}

bool OdGeInterval::isEqualAtUpper(const OdGeInterval& other) const
{
  if (m_boundedAbove != other.m_boundedAbove)
    return false;
  return !m_boundedAbove || isEqualParam(m_upper, other.m_upper);
}
