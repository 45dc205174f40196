/*
 * Turns the text of a PTF file into a PtfDocument. PtfTokenReader cuts the bytes into tokens block
 * by block and converts them on request, and PtfRecordReader matches keywords and files what
 * follows them under elements, groups, instances, lights and settings. Layer and pen colour are
 * running state that later elements pick up, and a count of objects still due decides which open
 * group an element joins. Each face loop goes through cleanLoop and then checkPolygon before it is
 * kept. An instance that names no known group may bring in another PTF file below the same folder,
 * read by a nested PtfRecordReader that shares one PtfReadContext. Errors travel as PtfException
 * with a line and the path of the file they arose in.
 */
#include "kvnPtfReader.h"
#include "OdParallelFor.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <charconv>
#include <system_error>

namespace
{
constexpr size_t kChunkSize = 1 << 16;

// A lookup table indexed by byte value, so that the scan in fillBlock costs one array read per
// byte.
struct SeparatorTable
{
  bool is[256] = {};
  SeparatorTable()
  {
    // NUL, tab, line feed, carriage return and "/" end a token. A space does not, which is why
    // keywords such as "# Points" or "Pt# X Y Z" arrive as one token.
    for (unsigned char c : {0, 9, 10, 13, int('/')})
      is[c] = true;
  }
};
const SeparatorTable kSeparators;
inline bool isSeparator(unsigned char c) { return kSeparators.is[c]; }

// Picks out the two spellings that ptfLeadingNumber answers without parsing. Both give plain 0.0,
// so "-0.0000" does not become a negative zero.
bool isZeroSpelling(const std::string& token)
{
  return token.size() >= 6 && token.size() <= 7 && (token == "0.0000" || token == "-0.0000");
}
} // namespace

// --- token reader --------------------------------------------------------

PtfTokenReader::PtfTokenReader(const std::string& path)
  : m_buffer(kPtfTokenBlockSize), m_lines(kPtfTokenBlockSize, 0), m_chunk(kChunkSize)
{
  m_input = std::fopen(path.c_str(), "rb");
  // A file that does not open counts as fully read, so fillBlock never calls fread on the null
  // handle and simply finds no token.
  m_inputDone = m_input == nullptr;
  fillBlock();
}

PtfTokenReader::~PtfTokenReader()
{
  if (m_input)
    std::fclose(m_input);
}

// Refills the token block from its start and returns false when no token is left. The last block
// may be only partly filled, so m_filled and not the buffer size bounds the valid entries. The
// strings are cleared and reused, which overwrites the tokens of the block before.
bool PtfTokenReader::fillBlock()
{
  m_filled = 0;
  m_position = 0;
  while (m_filled < m_buffer.size())
  {
    bool inToken = false;
    int tokenLine = m_line;
    std::string& token = m_buffer[m_filled];
    token.clear();
    for (;;)
    {
      // A token may run over the end of a chunk. inToken then stays true, and the next round
      // appends the rest from the start of the new chunk.
      if (m_chunkPos == m_chunkSize)
      {
        m_chunkPos = 0;
        m_chunkSize = m_inputDone ? 0 : std::fread(m_chunk.data(), 1, m_chunk.size(), m_input);
        if (m_chunkSize == 0)
        {
          m_inputDone = true;
          break;
        }
      }
      // The run of bytes up to the next separator in one go.
      const char* begin = m_chunk.data() + m_chunkPos;
      const char* end = m_chunk.data() + m_chunkSize;
      const char* p = begin;
      if (!inToken)
      {
        // Line feeds are counted only here. The separator that ends a token is left in the chunk
        // and skipped before the next token, so no line is counted twice and m_line is the token's
        // own line when it starts.
        while (p != end && isSeparator(static_cast<unsigned char>(*p)))
        {
          if (*p == '\n')
            ++m_line;
          ++p;
        }
        m_chunkPos = size_t(p - m_chunk.data());
        if (p == end)
          continue;
        inToken = true;
        tokenLine = m_line;
        begin = p;
      }
      while (p != end && !isSeparator(static_cast<unsigned char>(*p)))
        ++p;
      token.append(begin, size_t(p - begin));
      m_chunkPos = size_t(p - m_chunk.data());
      if (token.size() > kPtfMaxTokenLength)
      {
        // Marks the reader as unable to go on. readElementOrLeaveOut looks at this mark and passes
        // the exception up instead of dropping a single element.
        m_broken = true;
        throw PtfException("a token is longer than " + std::to_string(kPtfMaxTokenLength) + " bytes", tokenLine);
      }
      if (p != end)
        break;
    }
    // At the end of the input an unfinished token still has inToken set and is stored. Only a
    // round that met nothing but separators stops here.
    if (!inToken)
      break;
    m_lines[m_filled] = tokenLine;
    ++m_filled;
  }
  return m_filled > 0;
}

int PtfTokenReader::line() { return atEnd() ? 0 : m_lines[m_position]; }

void PtfTokenReader::fail(const std::string& what) { throw PtfException(what, line()); }

std::string PtfTokenReader::next()
{
  if (atEnd())
    fail("the file ends early");
  // The string is moved out of its slot, so a token taken with next() must not be looked at again
  // in the buffer.
  return std::move(m_buffer[m_position++]);
}

void PtfTokenReader::keyword(std::string_view k)
{
  if (std::string_view(peek()) != k)
    fail("\"" + std::string(k) + "\" expected");
  ++m_position;
}

bool PtfTokenReader::optionalKeyword(std::string_view k)
{
  // The whole token must match, not just its beginning, so the order in which callers try their
  // keywords does not matter. A mismatch consumes nothing.
  if (atEnd() || std::string_view(m_buffer[m_position]) != k)
    return false;
  ++m_position;
  return true;
}

// Reads the integer at the start of the token and ignores what follows it, so "12.7" gives 12. A
// result outside the int range or a token without leading digits answers false and leaves value as
// it was.
bool ptfLeadingInteger(const std::string& token, int& value)
{
  // Most tokens are short runs of digits.
  if (!token.empty() && token.size() <= 9)
  {
    // Nine digits reach at most 999999999, which fits an int, so this path needs no overflow test.
    int v = 0;
    size_t k = 0;
    for (; k < token.size() && token[k] >= '0' && token[k] <= '9'; ++k)
      v = v * 10 + (token[k] - '0');
    if (k == token.size())
      return value = v, true;
  }
  size_t i = 0;
  while (i < token.size() && (token[i] == ' ' || (token[i] >= '\t' && token[i] <= '\r')))
    ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-'))
    negative = token[i++] == '-';
  if (i == token.size() || token[i] < '0' || token[i] > '9')
    return false;
  long long v = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
  {
    v = v * 10 + (token[i] - '0');
    // One more than the largest int is let through, because "-2147483648" has that magnitude. The
    // range test after the sign is applied refuses the positive 2147483648.
    if (v > (long long)std::numeric_limits<int>::max() + 1)
      return false;
  }
  v = negative ? -v : v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
    return false;
  value = int(v);
  return true;
}

bool ptfLeadingNumber(const std::string& token, double& value)
{
  if (isZeroSpelling(token))
    return value = 0.0, true;
  const char* p = token.data();
  const char* end = p + token.size();
  while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
    ++p;
  // from_chars takes neither leading blanks nor a "+", so both are stepped over by hand. The sign
  // stays when a "-" follows it, so "+-1" is refused and not read as -1.
  if (p != end && *p == '+' && p + 1 != end && *(p + 1) != '-')
    ++p;
  double v = 0.0;
  // from_chars always takes "." as the decimal point, whatever the locale. It also accepts "inf"
  // and "nan", so coordinates can be non-finite, and the geometry code below tests for that.
  const std::from_chars_result read = std::from_chars(p, end, v, std::chars_format::general);
  if (read.ec != std::errc())
    return false;
  value = v;
  return true;
}

int PtfTokenReader::integer()
{
  const std::string& token = peek();
  int value = 0;
  // A zero must be spelled exactly "0". Without this test "0.5" would pass as the integer 0, while
  // "12.7" is still taken as 12.
  if (!ptfLeadingInteger(token, value) || (value == 0 && token != "0"))
    fail("an integer expected, \"" + token + "\" found");
  ++m_position;
  return value;
}

bool PtfTokenReader::optionalInteger(int& value)
{
  // The value is reset even when no integer follows, so a caller that ignores the answer gets 0
  // and the token stays for the next record.
  value = 0;
  if (atEnd())
    return false;
  const std::string& token = m_buffer[m_position];
  int v = 0;
  if (!ptfLeadingInteger(token, v) || (v == 0 && token != "0"))
    return false;
  value = v;
  ++m_position;
  return true;
}

int PtfTokenReader::smallInteger()
{
  const int v = integer();
  // integer() has already stepped past the token, so its line stands one entry back.
  if (v < 1 || v > 3)
    throw PtfException("1, 2 or 3 expected", m_lines[m_position - 1]);
  return v;
}

double PtfTokenReader::number()
{
  const std::string& token = peek();
  double value = 0.0;
  if (!ptfLeadingNumber(token, value))
    fail("a number expected, \"" + token + "\" found");
  ++m_position;
  return value;
}

bool PtfTokenReader::optionalNumber(double& value)
{
  if (atEnd() || !ptfLeadingNumber(m_buffer[m_position], value))
    return false;
  ++m_position;
  return true;
}

bool PtfTokenReader::yesNo()
{
  const std::string& token = peek();
  if (token != "Yes" && token != "No")
    fail("\"Yes\" or \"No\" expected");
  // Only the position moves here. The reference still points at the same slot, which stays
  // unchanged until the next refill.
  ++m_position;
  return token == "Yes";
}

std::string PtfTokenReader::text() { return next(); }

PtfRgb PtfTokenReader::colour()
{
  PtfRgb rgb{{0, 0, 0}};
  int n = 0;
  while (n < 3 && optionalInteger(rgb[size_t(n)]))
    ++n;
  // Components are on a scale of 100 and become 0 to 255 with rounding: 100 gives 255 and 20 gives
  // 51. The scaling is applied only when three integers were read.
  if (n == 3)
    for (int& v : rgb)
      v = int(float(v) * 2.55f + 0.5f);
  return rgb;
}

// Turns n vertex numbers counted from 1 into indices counted from 0, so "1", "2", "3" become 0, 1,
// 2. An out-of-range number makes the answer false and the loop empty.
bool PtfTokenReader::vertexIndices(int n, size_t pointCount, PtfLoop& loop)
{
  loop.clear();
  bool usable = true;
  for (int k = 0; k < n; ++k)
  {
    // Reading goes on after a bad number, so that all n tokens are consumed and the next token is
    // again a keyword.
    const int v = integer();
    if (v < 1 || size_t(v - 1) >= pointCount)
      usable = false;
    else if (usable)
      loop.push_back(unsigned(v - 1));
  }
  if (!usable)
    loop.clear();
  return usable;
}

// --- loops ----------------------------------------------------------------

namespace
{
// Compares axis by axis and in float, unlike samePoint, which uses the straight distance in
// double.
bool coincide(const PtfPoint& a, const PtfPoint& b, double tolerance)
{
  const float t = float(tolerance);
  // Written as a negated "<=" so that a NaN difference counts as apart.
  for (size_t i = 0; i < 3; ++i)
    if (!(float(std::fabs(a[i] - b[i])) <= t))
      return false;
  return true;
}

using Vec = std::array<double, 3>;
Vec sub(const PtfPoint& a, const PtfPoint& b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool samePoint(const PtfPoint& a, const PtfPoint& b, double tolerance)
{
  const Vec d = sub(a, b);
  return dot(d, d) <= tolerance * tolerance;
}

// The distance between the segments p0-p1 and q0-q1.
double segmentDistance(const PtfPoint& p0, const PtfPoint& p1, const PtfPoint& q0, const PtfPoint& q1)
{
  // The nearest points are p0 + s * d1 and q0 + t * d2 with s and t kept within 0 and 1. For
  // (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), s comes out as 0.5 and t as -0.5. t is clamped to 0, s is
  // worked out again as 0.5, and the gap is 1.
  const Vec d1 = sub(p1, p0), d2 = sub(q1, q0), r = sub(p0, q0);
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
  double s = 0.0, t = 0.0;
  if (a <= 0.0 && e <= 0.0)
    ;
  else if (a <= 0.0)
    t = std::min(1.0, std::max(0.0, f / e));
  else
  {
    const double c = dot(d1, r);
    if (e <= 0.0)
      s = std::min(1.0, std::max(0.0, -c / a));
    else
    {
      const double b = dot(d1, d2), denom = a * e - b * b;
      // A denominator of 0 means parallel segments. Any s can serve as a start there, so 0 is
      // taken and t follows from it.
      s = denom > 0.0 ? std::min(1.0, std::max(0.0, (b * f - c * e) / denom)) : 0.0;
      t = (b * s + f) / e;
      // Once t is clamped, the s found for the unclamped t no longer belongs to the nearest point,
      // so it is computed anew for that end of the second segment.
      if (t < 0.0)
      {
        t = 0.0;
        s = std::min(1.0, std::max(0.0, -c / a));
      }
      else if (t > 1.0)
      {
        t = 1.0;
        s = std::min(1.0, std::max(0.0, (b - c) / a));
      }
    }
  }
  Vec gap;
  for (size_t i = 0; i < 3; ++i)
    gap[i] = (p0[i] + d1[i] * s) - (q0[i] + d2[i] * t);
  return std::sqrt(dot(gap, gap));
}

// How near two edge ends must be to count as a shared corner in edgesCross, whatever tolerance the
// caller passes.
constexpr double kDefaultTolerance = 1e-10;

// Points into the caller's point list, so an edge is valid only while that list is not resized.
struct Edge
{
  const PtfPoint* a;
  const PtfPoint* b;
};

// Whether the boxes of the edges, grown by the tolerance, are apart.
bool boxesApart(const Edge& e, const Edge& f, double tolerance)
{
  for (size_t k = 0; k < 3; ++k)
  {
    const double eLo = std::min((*e.a)[k], (*e.b)[k]), eHi = std::max((*e.a)[k], (*e.b)[k]);
    const double fLo = std::min((*f.a)[k], (*f.b)[k]), fHi = std::max((*f.a)[k], (*f.b)[k]);
    if (fLo > eHi + tolerance || fHi < eLo - tolerance)
      return true;
  }
  return false;
}

// Edges that meet at an end do not count as crossing. Any other pair crosses when the segments
// come within the tolerance of each other.
bool edgesCross(const Edge& e, const Edge& f, double tolerance)
{
  if (samePoint(*e.a, *f.a, kDefaultTolerance) || samePoint(*e.a, *f.b, kDefaultTolerance) ||
      samePoint(*e.b, *f.a, kDefaultTolerance) || samePoint(*e.b, *f.b, kDefaultTolerance))
    return false;
  return segmentDistance(*e.a, *e.b, *f.a, *f.b) <= tolerance;
}

// Builds one edge per loop entry, the last one running back to the first point. False comes with a
// reason for fewer than 3 entries, an index outside the points or two neighbours at the same
// place.
bool edgesOf(const PtfLoop& loop, const std::vector<PtfPoint>& points, std::vector<Edge>& edges, std::string& reason,
             double tolerance)
{
  if (loop.size() < 3)
    return reason = "Polygon has less than 3 points!", false;
  edges.resize(loop.size());
  for (size_t i = 0; i < loop.size(); ++i)
  {
    if (loop[i] >= points.size() || loop[(i + 1) % loop.size()] >= points.size())
      return reason = "Polygon has less than 3 points!", false;
    edges[i] = {&points[loop[i]], &points[loop[(i + 1) % loop.size()]]};
    if (samePoint(*edges[i].a, *edges[i].b, tolerance))
      return reason = "Found zero length edge in polygon!", false;
  }
  return true;
}
} // namespace

// Removes the repeated closing entry, indices outside the points and entries that coincide with an
// earlier one, keeping the first of each in order. 0, 1, 2, 2, 3, 0 becomes 0, 1, 2, 3. The result
// can have fewer than 3 entries, which checkPolygon then refuses.
void cleanLoop(PtfLoop& loop, const std::vector<PtfPoint>& points, double tolerance)
{
  if (!loop.empty() && loop.back() == loop.front())
    loop.pop_back();
  // Short loops are cleaned in place without allocating. The number kept never exceeds i, so no
  // entry is overwritten before it has been read.
  if (loop.size() <= 32)
  {
    // Kept entries stay a prefix of the loop.
    size_t kept = 0;
    for (size_t i = 0; i < loop.size(); ++i)
    {
      const unsigned index = loop[i];
      if (index >= points.size())
        continue;
      bool repeat = false;
      for (size_t k = 0; k < kept && !repeat; ++k)
        repeat = loop[k] == index || coincide(points[loop[k]], points[index], tolerance);
      if (!repeat)
        loop[kept++] = index;
    }
    loop.resize(kept);
    return;
  }
  // Kept entries by x, so that each entry is tested only against kept
  // entries near it.
  std::multimap<double, unsigned> kept;
  // The search window is wider than the tolerance so that the float rounding in coincide cannot
  // accept a point that the window has missed. The tiny addend keeps it above 0 for a tolerance of
  // 0.
  const double reach = std::fabs(tolerance) * 2.0 + 1e-300;
  PtfLoop out;
  out.reserve(loop.size());
  for (unsigned index : loop)
  {
    if (index >= points.size())
      continue;
    const PtfPoint& p = points[index];
    bool repeat = false;
    // A NaN key would break the ordering of the multimap. Points with a non-finite x all go under
    // 0, where a repeat of the same index is still found.
    const double x = std::isfinite(p[0]) ? p[0] : 0.0;
    for (auto it = kept.lower_bound(x - reach); it != kept.end(); ++it)
    {
      if (it->first > x + reach)
        break;
      if (it->second == index || coincide(points[it->second], p, tolerance))
      {
        repeat = true;
        break;
      }
    }
    if (repeat)
      continue;
    kept.emplace(x, index);
    out.push_back(index);
  }
  loop.swap(out);
}

namespace
{
// Every pair of edges; boxFirst skips the pairs whose boxes are apart.
bool allPairs(const PtfLoop& loop, const std::vector<PtfPoint>& points, std::string& reason, double tolerance,
              bool boxFirst)
{
  // Keeps its memory between calls, since this runs for every short loop. edgesOf resizes and
  // refills it each time.
  thread_local std::vector<Edge> edges;
  if (!edgesOf(loop, points, edges, reason, tolerance))
    return false;
  const size_t n = edges.size();
  // In a triangle all three pairs are neighbours, so it passes without a single distance being
  // computed.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
    {
      // Neighbours in the loop share their corner.
      if (j == i + 1 || (i == 0 && j == n - 1))
        continue;
      if (boxFirst && boxesApart(edges[i], edges[j], tolerance))
        continue;
      if (edgesCross(edges[i], edges[j], tolerance))
        return reason = "Found intersecting edges in polygon!", false;
    }
  reason.clear();
  return true;
}
} // namespace

// The plain form without the box test. checkPolygon falls back on it when a coordinate is not
// finite.
bool checkPolygonAllPairs(const PtfLoop& loop, const std::vector<PtfPoint>& points, std::string& reason,
                          double tolerance)
{
  return allPairs(loop, points, reason, tolerance, false);
}

// True when the loop has at least 3 valid points, no zero length edge and no two edges that cross.
// On true the reason is emptied. Up to 32 entries every pair is looked at, and longer loops go
// through a sweep along x.
bool checkPolygon(const PtfLoop& loop, const std::vector<PtfPoint>& points, std::string& reason, double tolerance)
{
  if (loop.size() <= 32)
    return allPairs(loop, points, reason, tolerance, true);
  // An ordinary local, unlike in allPairs. The lambda below may run on other threads, and a
  // thread_local name inside it would mean each thread's own vector instead of this one.
  std::vector<Edge> edges;
  if (!edgesOf(loop, points, edges, reason, tolerance))
    return false;
  // Candidate pairs from a sweep over the edges' x extents: only edges whose
  // boxes overlap are tested.
  struct Box
  {
    double lo[3], hi[3];
    size_t edge;
  };
  std::vector<Box> boxes(edges.size());
  for (size_t i = 0; i < edges.size(); ++i)
  {
    Box& b = boxes[i];
    b.edge = i;
    for (size_t k = 0; k < 3; ++k)
    {
      // Both boxes of a pair are grown by the tolerance, so edges no further apart than the
      // tolerance always have overlapping boxes and reach the exact test.
      b.lo[k] = std::min((*edges[i].a)[k], (*edges[i].b)[k]) - tolerance;
      b.hi[k] = std::max((*edges[i].a)[k], (*edges[i].b)[k]) + tolerance;
      // Sorting and the early stop of the sweep both need ordered values, which a NaN does not
      // give.
      if (!std::isfinite(b.lo[k]) || !std::isfinite(b.hi[k]))
        return checkPolygonAllPairs(loop, points, reason, tolerance);
    }
  }
  // With the boxes in order of their low x, the inner loop can stop at the first one that begins
  // beyond the current box. With x extents 0 to 2, 1 to 4 and 3 to 5, the first is tested against
  // the second only. Positions no longer match edge numbers, hence Box::edge.
  std::sort(boxes.begin(), boxes.end(), [](const Box& l, const Box& r) { return l.lo[0] < r.lo[0]; });
  std::atomic<bool> crossed(false);
  const long n = long(boxes.size());
  odParallelFor(0L, n, [&](long i) {
    // Only saves work once a crossing is known, so relaxed order is enough. The answer itself is
    // read after the loop.
    if (crossed.load(std::memory_order_relaxed))
      return;
    const Box& b = boxes[size_t(i)];
    for (long j = i + 1; j < n && boxes[size_t(j)].lo[0] <= b.hi[0]; ++j)
    {
      const Box& c = boxes[size_t(j)];
      if (c.lo[1] > b.hi[1] || c.hi[1] < b.lo[1] || c.lo[2] > b.hi[2] || c.hi[2] < b.lo[2])
        continue;
      // Neighbours in the loop need no index test here, because they share a corner and edgesCross
      // answers false for them.
      if (edgesCross(edges[b.edge], edges[c.edge], tolerance))
      {
        crossed.exchange(true);
        break;
      }
    }
  }, 4097, 0, 64);
  if (crossed.load())
    return reason = "Found intersecting edges in polygon!", false;
  reason.clear();
  return true;
}

// --- instances ------------------------------------------------------------

OdGeMatrix3d PtfInstancedElement::placement() const
{
  // One non-finite component in any of the three gives the identity instead of a matrix full of
  // NaN.
  for (size_t i = 0; i < 3; ++i)
    if (!std::isfinite(position[i]) || !std::isfinite(libraryOrigin[i]) || !std::isfinite(direction[i]))
      return OdGeMatrix3d::kIdentity;
  const OdGeVector3d move(position[0] + libraryOrigin[0], position[1] + libraryOrigin[1],
                          position[2] + libraryOrigin[2]);
  const double dx = direction[0], dy = direction[1], dz = direction[2];
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  OdGeMatrix3d turn;
  // A direction of length 0 gives no angles, so the turn is left out. The clamp keeps a ratio that
  // rounding pushed just past 1 within the domain of asin.
  if (length > 0.0)
    turn = OdGeMatrix3d::rotation(std::atan2(-dy, dx), OdGeVector3d::kZAxis) *
           OdGeMatrix3d::rotation(std::asin(std::max(-1.0, std::min(1.0, dz / length))), OdGeVector3d::kYAxis);
  return turn * OdGeMatrix3d::translation(move);
}

OdString PtfInstancedElement::instanceName() const { return OdString::fromQString(QString::fromUtf8(name.c_str())); }

// --- the grammar ----------------------------------------------------------

namespace
{
// What the reading of one file and the library files it names share.
struct PtfReadContext
{
  std::set<QString> reading;  // canonical paths of the files being read
  std::map<QString, std::map<QString, QString>> listings;  // folder -> lower-case file name -> path
  // canonical path -> the elements of that library file, read once per import
  std::map<QString, std::vector<std::shared_ptr<Ptf3dElement>>> libraries;
  // How many library files are open inside one another at this moment, held below
  // kPtfMaxLibraryDepth by findLibraryGroup.
  int depth = 0;
  // Counts library files opened for reading, not the uses served from the cache.
  int libraryReads = 0;
};

// Every "*.ptf" file below the folder, by lower-case name, the first met kept.
const std::map<QString, QString>& folderListing(PtfReadContext& context, const QString& folder)
{
  auto found = context.listings.find(folder);
  if (found != context.listings.end())
    return found->second;
  // References into a std::map survive later insertions, so the returned listing stays valid while
  // nested library files add their own folders.
  std::map<QString, QString>& listing = context.listings[folder];
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  int entries = 0;
  while (it.hasNext())
  {
    // Folders and files of other kinds count too, so the limit bounds the walk itself and not just
    // the matches. What was found up to then stays cached as the listing of this folder.
    if (++entries > kPtfMaxLibraryWalkEntries)
    {
      qWarning().noquote() << "PTF library search stopped after" << kPtfMaxLibraryWalkEntries << "entries in"
                           << folder;
      break;
    }
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    if (!info.isFile())
      continue;
    const QString name = info.fileName().toLower();
    if (!name.endsWith(QLatin1String(".ptf")))
      continue;
    listing.emplace(name, path);
  }
  return listing;
}

// Reads the records of one file into its document. m_current is the index of the innermost open
// group, or -1 outside groups, and m_remaining runs parallel to the document's groups, so both
// lists must grow together.
class PtfRecordReader
{
public:
  PtfRecordReader(PtfDocument& document, PtfReadContext& context) try
    : m_doc(document), m_context(context),
      m_reader(QFile::encodeName(QString::fromStdWString(document.path)).toStdString())
  {
  }
  catch (PtfException& error)
  {
    // The handler uses the parameter, because the members are already gone in a constructor's
    // function try block. Reaching its end rethrows the same exception, now with the path.
    if (error.file().empty())
      error.setFile(document.path);
  }

  void run()
  {
    try
    {
      readHeader();
      while (!m_reader.atEnd())
      {
        if (readRecord())
          break;
        closeGroups();
      }
    }
    catch (PtfException& error)
    {
      // An error from a library file already carries that file's path when it passes through the
      // outer reader, and must keep it.
      if (error.file().empty())
        error.setFile(m_doc.path);
      throw;
    }
  }

private:
  void readHeader()
  {
    m_reader.keyword("Begin PTF");
    m_reader.keyword("Distance Units");
    m_doc.distanceUnit = choice({"Meters", "Decinches"});
    m_reader.keyword("Angular Units");
    m_reader.keyword("DecDegrees");
    m_doc.angularUnit = 1;
    m_reader.keyword("Coordinates");
    m_doc.coordinates = choice({"Cartesian", "Polar"});
  }

  [[noreturn]] void failBefore(const std::string& what) { throw PtfException(what, m_lastLine); }

  // The index of the token among the choices, from 1; raises otherwise.
  int choice(std::initializer_list<const char*> choices)
  {
    // The line is noted before next() moves on, so that failBefore reports the line of the refused
    // word and not of the one after it.
    m_lastLine = m_reader.line();
    const std::string token = m_reader.next();
    int k = 1;
    for (const char* c : choices)
    {
      if (token == c)
        return k;
      ++k;
    }
    failBefore("\"" + token + "\" is not one of the expected words");
  }

  // True at "End PTF".
  bool readRecord()
  {
    PtfTokenReader& r = m_reader;
    if (r.optionalKeyword("Arrow Heads (Begin End)"))
    {
      m_doc.arrowHeads[0] = r.integer();
      m_doc.arrowHeads[1] = r.integer();
    }
    else if (r.optionalKeyword("Line Type (Thick Dash Eccen)"))
      for (int& v : m_doc.lineType)
        v = r.integer();
    else if (r.optionalKeyword("Fill Color (R G B)"))
      m_doc.fillColor = r.colour();
    else if (r.optionalKeyword("Fill Pattern"))
      r.optionalInteger(m_doc.fillPattern);
    else if (r.optionalKeyword("Fill Hatch"))
      r.optionalInteger(m_doc.fillHatch);
    else if (r.optionalKeyword("Fill Material"))
      r.optionalInteger(m_doc.fillMaterial);
    else if (r.optionalKeyword("VectorCoordSys"))
    {
      m_doc.vectorCoordSys[0] = choice({"XY", "DA"});
      m_doc.vectorCoordSys[1] = choice({"XY", "DA", "dXdY", "dDdA"});
    }
    else if (r.optionalKeyword("View"))
      m_doc.view = choice({"Top", "Bottom", "Front", "Back", "Left", "Right"});
    else if (r.optionalKeyword("Mode"))
      m_doc.mode = choice({"Sculpt", "Draft"});
    else if (r.optionalKeyword("Layer #"))
    {
      const int layer = r.integer();
      if (layer < 0)
        throw PtfException("a layer number below 0", m_reader.line());
      // Stays in force for the elements that follow until the next "Layer #".
      m_doc.currentLayer = layer;
      m_doc.layerNumbers.insert(layer);
    }
    else if (r.optionalKeyword("Pen Color (R G B)"))
      m_doc.currentPenColor = r.colour();
    else if (r.optionalKeyword("Object"))
    {
      if (r.optionalKeyword("3DElement"))
        readElementOrLeaveOut();
      else if (r.optionalKeyword("3DLibrary"))
        readInstance();
      else if (r.optionalKeyword("DirectLightSource") || r.optionalKeyword("LightSource"))
        readLight();
    }
    else if (r.optionalKeyword("Library Object"))
      m_pendingLibrary = true;
    else if (r.optionalKeyword("Group"))
      readGroup();
    else if (r.optionalKeyword("Render Antialiasing"))
      m_doc.render.antialiasing = r.smallInteger();
    else if (r.optionalKeyword("Render Lens Angle"))
      m_doc.render.lensAngle = r.integer();
    else if (r.optionalKeyword("Render Size"))
      for (int& v : m_doc.render.size)
        v = r.integer();
    else if (r.optionalKeyword("Render Resolution"))
      m_doc.render.resolution = r.integer();
    else if (r.optionalKeyword("Render Back Color (R G B)"))
      m_doc.render.backColor = r.colour();
    else if (r.optionalKeyword("Render Bright & Contrast"))
      for (int& v : m_doc.render.brightnessContrast)
        v = r.integer();
    else if (r.optionalKeyword("Render Sun & Artificial Light"))
      for (size_t i = 0; i < 2; ++i)
        m_doc.render.sunAndArtificialLight[i] = r.yesNo();
    else if (r.optionalKeyword("Render Sun Altitude & Azimuth"))
      for (double& v : m_doc.render.sunAltitudeAzimuth)
        v = r.number();
    else if (r.optionalKeyword("Render Materials"))
      for (size_t i = 0; i < 3; ++i)
        m_doc.render.materials[i] = r.yesNo();
    else if (r.optionalKeyword("Render View Point"))
      for (double& v : m_doc.render.viewPoint)
        v = r.number();
    else if (r.optionalKeyword("AddPNGMaterial"))
    {
      auto material = std::make_unique<PtfPngMaterial>();
      material->name = r.text();
      material->size = r.number();
      for (int& v : material->values)
        v = r.integer();
      material->transparency = r.integer();
      m_doc.pngMaterials.push_back(std::move(material));
    }
    else if (r.optionalKeyword("End PTF"))
      return true;
    else
      r.next();
    return false;
  }

  PtfPoint point()
  {
    PtfPoint p;
    for (double& v : p)
      v = m_reader.number();
    return p;
  }

  // Takes one object off the innermost open group, and does nothing outside groups. An object that
  // missed this call would keep its group open and draw later elements into it.
  void countObject()
  {
    if (m_current >= 0)
      --m_remaining[size_t(m_current)];
  }

  // An element that does not read is left out and counted; the reading goes
  // on at the next record keyword.
  void readElementOrLeaveOut()
  {
    try
    {
      readElement();
    }
    catch (PtfException& error)
    {
      if (m_reader.broken())
        throw;
      // Only the first failure keeps its text and line, and later ones just raise the count.
      if (m_doc.elementsLeftOut++ == 0)
      {
        m_doc.firstLeftOut = error.what();
        m_doc.firstLeftOutLine = error.line();
      }
      // readElement counts the object as its last step, so one that raised has not been counted
      // yet.
      countObject();
    }
  }

  void readElement()
  {
    PtfTokenReader& r = m_reader;
    auto element = std::make_shared<Ptf3dElement>();
    r.keyword("Name");
    element->name = r.text();
    if (r.optionalKeyword("Material"))
    {
      element->materialName = r.text();
      element->mappingKind = choice({"Cubic", "Brick", "Planar", "Cylindrical"});
      if (element->mappingKind == 4)
        element->cylinderValue = r.number();
    }
    if (r.optionalKeyword("Material Vectors"))
      for (double& v : element->mappingVectors)
        v = r.number();
    if (r.optionalKeyword("ObjectComponent"))
    {
      double dropped = 0.0;
      for (int i = 0; i < 3 && r.optionalNumber(dropped); ++i)
        ;
    }
    while (r.peek() != "# Points")
      r.next();
    r.keyword("# Points");
    const int n = r.integer();
    // The reservation is capped at 65536 points, since the count comes from the file before any
    // point was read. A longer list still grows as it is read, and a negative count reads no
    // points.
    element->points.reserve(size_t(std::max(0, std::min(n, 1 << 16))));
    for (int i = 0; i < n; ++i)
    {
      r.keyword("Pt# X Y Z");
      // The point's own number is read and dropped. Faces refer to points by their place in the
      // list.
      r.integer();
      element->points.push_back(point());
    }
    PtfLoop loop;
    std::string reason;
    element->faces.reserve(std::min(element->points.size(), size_t(1024)));
    while (r.optionalKeyword("#Face #Pts List"))
    {
      const int f = r.integer();
      const int count = r.integer();
      if (!r.vertexIndices(count, element->points.size(), loop))
        continue;
      // Must come before checkPolygon, which would refuse a loop with a repeated neighbour for its
      // zero length edge.
      cleanLoop(loop, element->points, 1e-15);
      // A number above 0 starts a face, and 0 or below makes the loop a hole in the latest face
      // kept. A hole before any face has nowhere to go and is skipped.
      if (f <= 0 && element->faces.empty())
        continue;
      if (!checkPolygon(loop, element->points, reason, 1e-15))
        continue;
      ++element->loopCount;
      element->indexCount += int(loop.size());
      if (f > 0)
        element->faces.push_back(PtfFace{loop, {}});
      else
        element->faces.back().holes.push_back(loop);
    }
    // Gives back a reservation that was far too large. With 1024 reserved and 100 faces kept, 1024
    // exceeds 216 and the list is shrunk, while 600 faces leave it as it is.
    if (element->faces.capacity() > 2 * element->faces.size() + 16)
      element->faces.shrink_to_fit();
    if (!element->faces.empty())
    {
      element->layer = m_doc.currentLayer;
      element->penColor = m_doc.currentPenColor;
      // Outside groups the document owns the element alone. Groups hold shared pointers, because
      // elements of a library file can belong to several groups at once.
      if (m_current < 0)
        m_doc.elements.push_back(std::make_unique<Ptf3dElement>(std::move(*element)));
      else
        m_doc.groups[size_t(m_current)]->elements.push_back(element);
    }
    else
      qDebug().noquote() << "\nPTF Element Skipped!";
    countObject();
  }

  // The two points of a "# Points" list that instances and lights start with.
  void readInstance()
  {
    PtfTokenReader& r = m_reader;
    auto instance = std::make_unique<PtfInstancedElement>();
    r.keyword("Name");
    instance->name = r.text();
    r.keyword("# Points");
    r.integer();
    r.keyword("Pt# X Y Z");
    r.integer();
    instance->position = point();
    r.keyword("Pt# X Y Z");
    r.integer();
    const PtfPoint second = point();
    // The second point only gives the direction, as seen from the first.
    for (size_t i = 0; i < 3; ++i)
      instance->direction[i] = second[i] - instance->position[i];
    instance->libraryOrigin = m_doc.groups[findLibraryGroup(instance->name)]->insertionPoint;
    m_doc.instances.push_back(std::move(instance));
    countObject();
  }

  void readLight()
  {
    PtfTokenReader& r = m_reader;
    auto light = std::make_unique<PtfLightSource>();
    r.keyword("Name");
    light->name = r.text();
    r.keyword("# Points");
    r.integer();
    r.keyword("Pt# X Y Z");
    r.integer();
    light->position = point();
    if (r.optionalKeyword("Pt# X Y Z"))
    {
      r.integer();
      light->target = point();
      light->targetDefaulted = false;
    }
    m_doc.lights.push_back(std::move(light));
    countObject();
  }

  void readGroup()
  {
    PtfTokenReader& r = m_reader;
    // Done before m_current changes, so that a nested group counts as one object of the group
    // around it.
    countObject();
    r.keyword("Name");
    std::string name = r.text();
    r.optionalKeyword("ObjectLibrary");
    r.optionalKeyword("ObjectComponent");
    PtfPoint insertion{{0.0, 0.0, 0.0}};
    if (r.optionalKeyword("Insertion Point"))
      insertion = point();
    r.keyword("# Objects");
    const int count = r.integer();
    const bool placed = !(insertion[0] == 0.0 && insertion[1] == 0.0 && insertion[2] == 0.0);
    // A group record is made for a library definition, for a group inside another and for one with
    // an insertion point. A plain outer group at the origin gets none, so its objects go straight
    // to the document.
    if (m_pendingLibrary || m_current >= 0 || placed)
    {
      // A placed outer group is also its own instance. It is defined and used by the same record.
      if (!m_pendingLibrary && m_current < 0)
      {
        auto instance = std::make_unique<PtfInstancedElement>();
        instance->name = name;
        instance->libraryOrigin = insertion;
        m_doc.instances.push_back(std::move(instance));
      }
      auto group = std::make_unique<PtfGroup>();
      group->parent = m_current;
      group->name = std::move(name);
      group->insertionPoint = insertion;
      m_doc.groups.push_back(std::move(group));
      m_remaining.push_back(count);
      m_current = int(m_doc.groups.size()) - 1;
    }
    m_pendingLibrary = false;
  }

  void closeGroups()
  {
    // Closing one group can finish the one around it. An outer group of 1 object drops to 0 when
    // its inner group of 2 is read, and after the second element both close in the same call.
    while (m_current >= 0 && m_remaining[size_t(m_current)] < 1)
      m_current = m_doc.groups[size_t(m_current)]->parent;
  }

  // Returns the index of the group an instance refers to, adding one if the name is new. Groups
  // already in the document win over library files, and a name that leads to no usable file ends
  // as a group without elements.
  size_t findLibraryGroup(const std::string& name)
  {
    for (size_t i = 0; i < m_doc.groups.size(); ++i)
      if (m_doc.groups[i]->name == name)
        return i;
    auto group = std::make_unique<PtfGroup>();
    group->name = name;
    m_doc.groups.push_back(std::move(group));
    // Keeps m_remaining in step with the groups. The new group is never made current, so its count
    // of 0 closes nothing.
    m_remaining.push_back(0);
    const size_t index = m_doc.groups.size() - 1;
    if (m_context.depth >= kPtfMaxLibraryDepth)
      return index;
    const QString folder = QFileInfo(QString::fromStdWString(m_doc.path)).absolutePath();
    const std::map<QString, QString>& listing = folderListing(m_context, folder);
    const auto found = listing.find((QString::fromUtf8(name.c_str()) + QStringLiteral(".ptf")).toLower());
    if (found == listing.end())
      return index;
    const QString canonical = QFileInfo(found->second).canonicalFilePath();
    // A file that is still being read, itself or through others, is not entered again. This ends
    // circles such as a library that names the file using it.
    if (canonical.isEmpty() || m_context.reading.count(canonical))
      return index;
    auto cached = m_context.libraries.find(canonical);
    if (cached == m_context.libraries.end())
    {
      PtfDocument library;
      library.path = found->second.toStdWString();
      m_context.reading.insert(canonical);
      ++m_context.depth;
      ++m_context.libraryReads;
      try
      {
        PtfRecordReader(library, m_context).run();
      }
      catch (...)
      {
        // The shared context is put back on the way out of a failure just as after success, so
        // depth and the set of open files stay true for the outer readers.
        --m_context.depth;
        m_context.reading.erase(canonical);
        throw;
      }
      --m_context.depth;
      m_context.reading.erase(canonical);
      std::vector<std::shared_ptr<Ptf3dElement>> elements;
      // Only elements outside groups are in this list, and only they are taken over from the
      // library document. Ownership passes from unique to shared pointers.
      for (std::unique_ptr<Ptf3dElement>& element : library.elements)
        elements.push_back(std::shared_ptr<Ptf3dElement>(element.release()));
      cached = m_context.libraries.emplace(canonical, std::move(elements)).first;
    }
    // The list is copied but the elements are shared with the cache, so a change to one would show
    // in every group that uses this library file.
    m_doc.groups[index]->elements = cached->second;
    return index;
  }

  PtfDocument& m_doc;
  PtfReadContext& m_context;
  PtfTokenReader m_reader;
  int m_current = -1;
  std::vector<int> m_remaining;
  bool m_pendingLibrary = false;
  int m_lastLine = 0;
};
} // namespace

void readPtfDocument(PtfDocument& document, const std::wstring& path)
{
  // Must be set first, because the record reader opens the file by document.path.
  document.path = path;
  PtfReadContext context;
  const QString canonical = QFileInfo(QString::fromStdWString(path)).canonicalFilePath();
  // Entering the main file here makes a library reference back to it end as an empty group.
  if (!canonical.isEmpty())
    context.reading.insert(canonical);
  PtfRecordReader(document, context).run();
  document.libraryFilesRead = context.libraryReads;
}
