/*
 * Keeps the free remainder of a parameter range as a list that starts with one interval spanning
 * it all. Each subtraction trims, splits or erases entries, and the queries then read what is
 * left. Pointers handed out refer into the vector, so a later subtraction can invalidate them.
 */
#include "CFreeParamIntervals.h"

#include <cmath>

namespace {

// An interval this close inside a removed range goes with it.
constexpr double kCoverMargin = 1e-7;

} // namespace

CFreeParamIntervals::CFreeParamIntervals(double rangeStart, double rangeEnd)
  : m_rangeStart(rangeStart), m_rangeEnd(rangeEnd)
{
  m_intervals.push_back(FreeParamInterval{ false, rangeStart, rangeEnd });
}

void CFreeParamIntervals::subtract(double a, double b, bool wrap)
{
  // Equal ends with wrap clear the whole range; without wrap, b <= a changes nothing. On [0, 10],
  // a = 8 and b = 2 with wrap leave [2, 8].
  if (b > a)
    remove(a, b);
  else if (wrap)
  {
    remove(a, m_rangeEnd);
    remove(m_rangeStart, b);
  }
}

void CFreeParamIntervals::remove(double a, double b)
{
  // Going backwards keeps unvisited indices valid after an erase, and appended halves are not
  // revisited.
  for (int n = count() - 1; n >= 0; --n)
  {
    FreeParamInterval& interval = m_intervals[size_t(n)];
    const double s = interval.start, e = interval.end;
    if (s < a && b < e)
    {
      // Shorten before appending, since push_back may reallocate and leave the reference dangling.
      // Taking [3, 5] from [0, 10] gives [0, 3] and [5, 10].
      interval.end = a;
      m_intervals.push_back(FreeParamInterval{ false, b, e });
    }
    else if (a <= s && s < b && b < e)
      interval.start = b;
    else if (s < a && a < e && e <= b)
      interval.end = a;
    // An interval covered exactly, or inside with a little to spare, is
    // taken whole: an edge running to the end leaves nothing behind it.
    else if (a <= s + kCoverMargin && e - kCoverMargin <= b)
      m_intervals.erase(m_intervals.begin() + n);
  }
}

bool CFreeParamIntervals::isWholeRangeFree(double tol) const
{
  if (m_intervals.size() != 1)
    return false;
  const FreeParamInterval& only = m_intervals.front();
  // The comparisons are strict, so a zero tol fails even on an untouched range.
  return std::fabs(m_rangeStart - only.start) < tol && (only.end > m_rangeEnd || std::fabs(m_rangeEnd - only.end) < tol);
}

FreeParamInterval* CFreeParamIntervals::at(int i) { return i >= 0 && i < count() ? &m_intervals[size_t(i)] : nullptr; }

const FreeParamInterval* CFreeParamIntervals::at(int i) const
{
  return i >= 0 && i < count() ? &m_intervals[size_t(i)] : nullptr;
}

FreeParamInterval* CFreeParamIntervals::findSeamPartner(int i, double tol)
{
  const FreeParamInterval* p = at(i);
  if (!p)
    return nullptr;
  for (int j = 0; j < count(); ++j)
  {
    // An interval spanning the whole range would otherwise match itself.
    if (j == i)
      continue;
    FreeParamInterval* r = at(j);
    if ((std::fabs(m_rangeEnd - p->end) < tol && std::fabs(m_rangeStart - r->start) < tol) ||
        (std::fabs(m_rangeEnd - r->end) < tol && std::fabs(m_rangeStart - p->start) < tol))
    {
      r->used = true;
      return r;
    }
  }
  return nullptr;
}
