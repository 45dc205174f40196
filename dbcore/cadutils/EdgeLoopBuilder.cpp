/*
 * Holds polygon loops as directed edges between point indices, cleans them up and walks them back
 * into loop records. Vertices are added first and each loop is closed with closeLoop();
 * mergeLoops() and clipByPlane() then rework the edges, and takeLoops() reads them out. Removed
 * edges are only marked dead, so edge indices stay valid throughout, and edges connect by equal
 * vertex index, not by equal position.
 */
#include "EdgeLoopBuilder.h"

#include <cmath>
#include <stdexcept>

namespace {

// With this limit two edges count as opposite when they are within about 2.1 degrees of exactly
// antiparallel, as the cosine must lie within 0.0007 of -1.
const double kOppositeCosine = 0.0007;
const double kOverlap = 0.00035;
const double kGain = 7e-06;

double dot(const OdGeVector3d& a, const OdGeVector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

void EdgeLoopBuilder::beginLoop() { m_newLoop = true; }

bool EdgeLoopBuilder::addVertex(std::uint8_t label0, std::uint16_t label1, std::uint8_t label2,
                                const OdGePoint3d& point)
{
  try
  {
    m_points.push_back(point);
    const int index = int(m_points.size()) - 1;
    // No edge leads to the first vertex of a loop, so the labels passed with it are not stored;
    // closeLoop() supplies those of the edge that ends there.
    if (m_newLoop)
    {
      m_loopStart = index;
      m_newLoop = false;
    }
    else
      m_edges.push_back(Edge{m_last, index, label0, label2, label1, true});
    m_last = index;
    return true;
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
}

void EdgeLoopBuilder::closeLoop(std::uint8_t label0, std::uint16_t label1, std::uint8_t label2)
{
  // Nothing to close before the first vertex, or when the loop was closed already and no vertex
  // followed.
  if (m_loopStart < 0 || m_last < 0 || m_newLoop)
    return;
  // The labels go in as l0, l2, l1, the order of Edge's fields. A loop of one vertex gets an edge
  // to itself, which removeShortEdges() drops.
  m_edges.push_back(Edge{m_last, m_loopStart, label0, label2, label1, true});
  m_newLoop = true;
}

size_t EdgeLoopBuilder::edgeCount() const
{
  size_t n = 0;
  for (const Edge& e : m_edges)
    n += e.alive ? 1 : 0;
  return n;
}

double EdgeLoopBuilder::length(const Edge& e) const { return m_points[e.from].distanceTo(m_points[e.to]); }

void EdgeLoopBuilder::mergeVertex(int keep, int drop)
{
  if (keep == drop)
    return;
  for (Edge& e : m_edges)
  {
    if (e.from == drop)
      e.from = keep;
    if (e.to == drop)
      e.to = keep;
  }
}

bool EdgeLoopBuilder::removeShortEdges()
{
  bool changed = false;
  for (Edge& e : m_edges)
    if (e.alive && (e.from == e.to || length(e) < kShortEdge))
    {
      e.alive = false;
      // The neighbours that met at the two ends now share e.from, so the loop stays connected
      // without this edge.
      mergeVertex(e.from, e.to);
      changed = true;
    }
  return changed;
}

// P->Q and R->S on one line in opposite directions become P->S and R->Q when
// that shortens them; exact reversed duplicates vanish that way.
bool EdgeLoopBuilder::tryPair(size_t i, size_t j, bool reversed)
{
  Edge& a = m_edges[i];
  Edge& b = m_edges[j];
  // Reversed swaps the ends of the second edge, so that the tests below can treat both cases
  // alike.
  const int r = reversed ? b.to : b.from, s = reversed ? b.from : b.to;
  const OdGePoint3d &P = m_points[a.from], &Q = m_points[a.to], &R = m_points[r], &S = m_points[s];
  const double la = P.distanceTo(Q), lb = R.distanceTo(S);
  // Also keeps the divisions by la and lb below away from zero.
  if (la < kShortEdge || lb < kShortEdge)
    return false;
  const bool duplicate = P == S && Q == R;
  if (!duplicate)
  {
    const OdGeVector3d ua = (Q - P) / la, ub = (S - R) / lb;
    if (std::fabs(dot(ua, ub) + 1.0) > kOppositeCosine)
      return false;
    // Both ends of the second edge near the first edge's line.
    const OdGeVector3d pr = R - P, ps = S - P;
    if ((pr - ua * dot(pr, ua)).length() > kOverlap || (ps - ua * dot(ps, ua)).length() > kOverlap)
      return false;
    // Positions of R and S along the first edge, measured from P. With P, Q, R, S at 0, 10, 8, 2
    // on a line, t0 is 8, t1 is 2 and the overlap is 6.
    const double t0 = dot(pr, ua), t1 = dot(ps, ua);
    const double overlap = std::min(la, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1));
    if (overlap < kOverlap)
      return false;
  }
  const double before = la * la + lb * lb;
  const double ps2 = P.distanceTo(S), rq2 = R.distanceTo(Q);
  // In the same example the squares fall from 100 + 36 to 4 + 4, so the swap goes ahead. Demanding
  // a real gain also stops a pair from being swapped back again.
  if (before - (ps2 * ps2 + rq2 * rq2) <= kGain)
    return false;
  const OdGeVector3d oldA = Q - P, oldB = S - R;
  // Built as copies because the steps below still read the old ends and labels of both edges. In
  // the example a becomes 0 to 2 and keeps its labels, while b becomes 8 to 10, against its old
  // direction, and takes those of a.
  Edge na = a, nb = b;
  na.to = s;
  nb.from = r;
  nb.to = a.to;
  // An edge that now runs back past its start takes the other one's labels.
  if (dot(m_points[na.to] - m_points[na.from], oldA) < 0)
  {
    na.l0 = b.l0;
    na.l1 = b.l1;
    na.l2 = b.l2;
  }
  if (dot(m_points[nb.to] - m_points[nb.from], oldB) < 0)
  {
    nb.l0 = a.l0;
    nb.l1 = a.l1;
    nb.l2 = a.l2;
  }
  a = na;
  b = nb;
  return true;
}

void EdgeLoopBuilder::mergeLoops(bool tryReversed)
{
  removeShortEdges();
  bool changed = true;
  while (changed)
  {
    changed = false;
    // A successful swap ends both loops and the search starts over from the first edge, since the
    // changed edges may now pair with ones already passed.
    for (size_t i = 0; i < m_edges.size() && !changed; ++i)
    {
      if (!m_edges[i].alive)
        continue;
      for (size_t j = i + 1; j < m_edges.size() && !changed; ++j)
      {
        if (!m_edges[j].alive)
          continue;
        changed = tryPair(i, j, false) || (tryReversed && tryPair(i, j, true));
      }
    }
    if (changed)
      removeShortEdges();
  }
  removeShortEdges();
}

std::vector<LoopRecord> EdgeLoopBuilder::takeLoops(bool release)
{
  std::vector<LoopRecord> out;
  std::vector<bool> used(m_edges.size(), false);
  for (size_t start = 0; start < m_edges.size(); ++start)
  {
    if (!m_edges[start].alive || used[start])
      continue;
    std::vector<LoopRecord> loop;
    LoopRecord first;
    // The first record only gives the starting point. A triangle yields four records, the last
    // repeating that point with the labels of the closing edge.
    first.label0 = out.empty() ? 0 : 255;
    first.point = m_points[m_edges[start].from];
    loop.push_back(first);
    const int origin = m_edges[start].from;
    size_t current = start;
    bool closed = false;
    // Every edge is walked at most once.
    for (size_t steps = 0; steps <= m_edges.size(); ++steps)
    {
      used[current] = true;
      const Edge& e = m_edges[current];
      LoopRecord r;
      r.label0 = e.l0;
      r.label1 = e.l1;
      r.label2 = e.l2;
      r.point = m_points[e.to];
      loop.push_back(r);
      if (e.to == origin)
      {
        closed = true;
        break;
      }
      size_t next = m_edges.size();
      for (size_t k = 0; k < m_edges.size(); ++k)
        if (m_edges[k].alive && !used[k] && m_edges[k].from == e.to)
        {
          next = k;
          break;
        }
      if (next == m_edges.size())
        break;
      current = next;
    }
    // A walk that does not return to its origin, or that has a single edge, yields no records.
    if (closed && loop.size() >= 3)
      out.insert(out.end(), loop.begin(), loop.end());
  }
  if (release)
  {
    m_points.clear();
    m_edges.clear();
    m_loopStart = m_last = -1;
    m_newLoop = true;
  }
  return out;
}

void EdgeLoopBuilder::clipByPlane(const double plane[4])
{
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(plane[i]))
      throw std::runtime_error("polys system error.");
  // Cut a copy: the loops change only when every cut pairs up.
  EdgeLoopBuilder cut(*this);
  // Only the signs and the ratio of these values are used, so the plane's normal need not have
  // unit length. Points on the plane count as kept.
  const auto side = [&](const OdGePoint3d& p) { return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3]; };
  const size_t edges = cut.m_edges.size();
  for (size_t i = 0; i < edges; ++i)
  {
    Edge& e = cut.m_edges[i];
    if (!e.alive)
      continue;
    // Copies, since push_back below may move the points in memory.
    const OdGePoint3d from = cut.m_points[e.from], to = cut.m_points[e.to];
    const double g = side(from), h = side(to);
    if (g >= 0 && h >= 0)
      continue;
    if (g < 0 && h < 0)
    {
      e.alive = false;
      continue;
    }
    // The signs differ here, so the divisor is not zero. With g = 3 and h = -1, t is 0.75, three
    // quarters of the way to the end.
    const double t = g / (g - h);
    cut.m_points.push_back(from + (to - from) * t);
    (g < 0 ? e.from : e.to) = int(cut.m_points.size()) - 1;
  }
  // Where kept edges join, arrivals and departures balance; a cut leaves one too many of either.
  // If vertex 2 of a triangle 0, 1, 2 is cut off, edge 1-2 ends at new vertex 3 and edge 2-0
  // starts at new vertex 4, so the closing edge runs from 3 to 4.
  std::vector<int> in(cut.m_points.size(), 0), out(cut.m_points.size(), 0);
  for (const Edge& e : cut.m_edges)
    if (e.alive)
    {
      ++out[e.from];
      ++in[e.to];
    }
  // The newest vertex first, as the cuts were made last.
  const auto find = [&](bool wantsOutgoing) {
    for (int v = int(cut.m_points.size()) - 1; v >= 0; --v)
      if (wantsOutgoing ? (in[v] > out[v]) : (out[v] > in[v]))
        return v;
    return -1;
  };
  for (;;)
  {
    const int q = find(true), r = find(false);
    if (q < 0 && r < 0)
      break;
    if (q < 0 || r < 0)
      throw std::runtime_error("polys system error.");
    cut.m_edges.push_back(Edge{q, r, 0, 0, 0, true});
    // Each added edge lowers one surplus of both kinds, so the loop comes to an end.
    ++out[q];
    ++in[r];
  }
  *this = std::move(cut);
}
