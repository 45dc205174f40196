/*
 * Builds roof plates by lifting a closed eaves outline, with the corners climbing along the lines
 * where neighbouring roof planes meet. computeRoofPlates scales the input and calls solve, which
 * prepares the pitch table and a counter-clockwise, level loop for Solver::raise. That method
 * lifts a loop to the next height where its shape or a pitch changes, stores the sloping bands
 * below it and queues what remains of the loop. When the queue is empty, outputPieces merges bands
 * of the same plane and sends them to the sink as solid plates. An edge's number is kept in label1
 * of the record where the edge ends, and a label0 of 255 starts a further loop in a flat array.
 */
#include "kvnRoofSolver.h"

#include "OdGeVector3d.h"

#include <cmath>
#include <algorithm>
#include <deque>
#include <stdexcept>

namespace {

// These tolerances are absolute lengths, which is why the outline is brought to metre size before
// solving.
const double kTol = 1e-4;
const double kRiseTol = 1e-6;

// One pitch of an edge: the angle in degrees that applies from the absolute height start upwards,
// until a higher entry of the same edge takes over.
struct PitchEntry
{
  int edge;
  double start;
  double angle;
};

// Plane ax + by + cz + d = 0 with a unit normal. It stays all zero when pushLoop can't derive a
// normal.
struct Plane
{
  double a = 0, b = 0, c = 0, d = 0;
};

// A closed loop, its last record repeating the first point. The plane is used for grouping
// finished bands; raise ignores it for loops still to be lifted.
struct LoopItem
{
  Plane plane;
  std::vector<LoopRecord> records;
};

class Solver
{
public:
  // Only references are stored, so the table, sink and parameters must outlive the solver.
  Solver(const std::vector<PitchEntry>& table, RoofPlateSink& sink, const RoofSolverParameters& p)
    : m_table(table), m_sink(sink), m_params(p)
  {
  }

  // Picks the entry with the highest start not above h. With 45 degrees from 0 and 30 degrees from
  // 3, a height of 2 gives 45 and a height of 3 gives 30. An edge with no usable entry gets 45.
  double slope(int edge, double h) const
  {
    double best = -1e300, angle = 45.0;
    bool found = false;
    for (const PitchEntry& e : m_table)
      if (e.edge == edge && e.start > -99999 && e.start <= h && (!found || e.start > best))
      {
        best = e.start;
        angle = e.angle;
        found = true;
      }
    return angle;
  }

  // Horizontal run per unit of height: 1 at 45 degrees, about 1.73 at 30 and practically 0 at 90,
  // where the plane is vertical.
  double cotangent(double angle) const { return std::tan((90.0 - angle) * (std::atan(1.0) / 45.0)); }

  bool sameProfile(int e1, int e2) const
  {
    std::vector<std::pair<double, double>> a, b;
    for (const PitchEntry& e : m_table)
    {
      if (e.edge == e1)
        a.emplace_back(e.start, e.angle);
      if (e.edge == e2)
        b.emplace_back(e.start, e.angle);
    }
    // Sorting makes the comparison independent of table order. Two edges without entries compare
    // equal, as both use the default pitch.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
  }

  // Normal of the roof plane of the edge p->q, not normalised.
  bool edgeNormal(const OdGePoint3d& p, const OdGePoint3d& q, double angle, OdGeVector3d& n) const
  {
    OdGeVector3d dir(q.x - p.x, q.y - p.y, 0);
    const double len = dir.length();
    if (len <= 1e-6)
      return false;
    dir /= len;
    // The plane rises to the left of p->q, which is the inside of a counter-clockwise loop. An
    // edge along +x at 45 degrees gives (0, -1, 1), and the direction (0, 1, 1) lies in that
    // plane.
    n = OdGeVector3d(dir.y, -dir.x, cotangent(angle));
    return true;
  }

  // Rise direction of vertex i of a closed loop of c records.
  bool rise(const std::vector<LoopRecord>& L, size_t i, OdGeVector3d& r) const
  {
    const size_t c = L.size();
    // Record c - 1 repeats record 0, so the real predecessor of the first vertex is c - 2.
    const size_t prev = i == 0 ? c - 2 : i - 1;
    const LoopRecord& u = L[prev];
    const LoopRecord& v = L[i];
    const LoopRecord& w = L[i + 1];
    // The edge that ends at the first vertex is the closing edge.
    const std::uint16_t incoming = i == 0 ? L[c - 1].label1 : v.label1;
    OdGeVector3d n1, n2;
    if (!edgeNormal(u.point, v.point, slope(incoming, v.point.z), n1)
        || !edgeNormal(v.point, w.point, slope(w.label1, v.point.z), n2))
      return false;
    // The cross product of the two normals runs along the line shared by both planes. At a square
    // corner with 45 degrees on both sides it is proportional to (1, 1, 1), so the corner moves
    // inwards by one unit in x and y for each unit it climbs.
    r = n1.crossProduct(n2);
    const double len = r.length();
    if (len <= 1e-6)
      return false;
    r /= len;
    if (r.z < 0)
      r = -r;
    // A horizontal rise (a straight vertex between different profiles) cannot climb.
    return r.z > kRiseTol;
  }

  bool isStartHeight(double z) const
  {
    for (const PitchEntry& e : m_table)
      if (std::fabs(e.start - z) < kTol)
        return true;
    return false;
  }

  // The next event height above d; failed when a vertex cannot rise.
  double nextEvent(const std::vector<LoopRecord>& L, double d, bool& failed) const
  {
    failed = false;
    const double cap = m_params.maxHeight;
    double best = cap;
    for (const PitchEntry& e : m_table)
      if (e.start > d && e.start < best)
        best = e.start;
    const size_t c = L.size();
    for (size_t i = 0; i + 1 < c; ++i)
    {
      OdGeVector3d r;
      if (!rise(L, i, r))
      {
        failed = true;
        return d;
      }
      const OdGePoint3d& v = L[i].point;
      for (size_t j = 1; j < c; ++j)
      {
        const OdGePoint3d& p = L[j - 1].point;
        const OdGePoint3d& q = L[j].point;
        // A vertex already lies in the planes of its own two edges, so these would give no useful
        // meeting point.
        if (v == p || v == q)
          continue;
        OdGeVector3d n;
        if (!edgeNormal(p, q, slope(L[j].label1, p.z), n))
          break;
        n.normalize();
        const double nr = n.dotProduct(r);
        // A path almost parallel to the plane would put the meeting point extremely far away or
        // divide by zero.
        if (std::fabs(nr) < 0.001)
          continue;
        const double dp = -n.dotProduct(p.asVector());
        // Solves n.(v + t * r) + dp = 0 for t, the distance along the unit direction r.
        const double t = (n.dotProduct(v.asVector()) + dp) / (-nr);
        const double h = v.z + t * r.z;
        if (h > d && h < best)
          best = h;
      }
    }
    return best == cap ? d : best;
  }

  // The offsets move the ends of the accepted stretch: -kTol and kTol include the end points,
  // while kTol and -kTol accept only the inside of the edge.
  static bool onEdge(const OdGePoint3d& x, const OdGePoint3d& a, const OdGePoint3d& b, double lo, double hiOff)
  {
    const OdGeVector3d ab = b - a;
    const double len = ab.length();
    if (len < 1e-12)
      return false;
    const OdGeVector3d u = ab / len;
    const double t = (x - a).dotProduct(u);
    if (t < lo || t > len + hiOff)
      return false;
    return ((x - a) - u * t).length() <= kTol;
  }

  static bool near(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    return std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol && std::fabs(a.z - b.z) <= kTol;
  }

  // A loop counts as simple when no two vertices coincide and no vertex touches an edge other than
  // its own two. The closing record is left out as a vertex because it repeats the first.
  static bool isSimple(const std::vector<LoopRecord>& N)
  {
    const size_t n = N.size();
    for (size_t i = 0; i + 1 < n; ++i)
      for (size_t j = i + 1; j + 1 < n; ++j)
        if (near(N[i].point, N[j].point))
          return false;
    for (size_t i = 0; i + 1 < n; ++i)
      for (size_t j = 1; j < n; ++j)
      {
        const bool adjacent = j == i || j == i + 1 || (i == 0 && j == n - 1);
        if (!adjacent && onEdge(N[i].point, N[j - 1].point, N[j].point, -kTol, kTol))
          return false;
      }
    return true;
  }

  // The merged edge keeps the steeper slope; exactly 90 counts as the flattest.
  std::uint16_t mergedEdge(const LoopRecord& B, const LoopRecord& C) const
  {
    const double e1 = slope(B.label1, B.point.z), e2 = slope(C.label1, C.point.z);
    return (e2 == 90.0 || (e1 != 90.0 && e2 < e1)) ? B.label1 : C.label1;
  }

  static bool collinear(const OdGePoint3d& A, const OdGePoint3d& B, const OdGePoint3d& C)
  {
    // The cross product is twice the triangle's area, so coinciding points and a path folding back
    // on itself also count as collinear.
    return (C - A).crossProduct(B - A).length() <= 1e-6;
  }

  // Removes collinear vertices of one loop (from its first record to the end).
  void removeCollinear(std::vector<LoopRecord>& loop, bool startsArray, bool sameProfileOnly) const
  {
    for (size_t k = 1; k + 1 < loop.size();)
    {
      const LoopRecord &A = loop[k - 1], &B = loop[k], &C = loop[k + 1];
      if (collinear(A.point, B.point, C.point) && (!sameProfileOnly || sameProfile(B.label1, C.label1)))
      {
        // The label must be read before the erase, which shifts the records that B and C refer to.
        const std::uint16_t e = mergedEdge(B, C);
        loop.erase(loop.begin() + long(k));
        loop[k].label1 = e;
        // Stepping back tests the previous vertex again, since its next neighbour has changed.
        if (k > 1)
          --k;
      }
      else
        ++k;
    }
    const size_t n = loop.size();
    if (n >= 4)
    {
      // The first vertex is stored at both ends and the loop above can't reach it. To remove it,
      // the second vertex becomes the closing record and the old first record is erased, so the
      // loop stays closed.
      const LoopRecord &A = loop[n - 2], &B = loop[n - 1], &C = loop[1];
      if (collinear(A.point, B.point, C.point) && (!sameProfileOnly || sameProfile(B.label1, C.label1)))
      {
        LoopRecord second = loop[1];
        second.label1 = mergedEdge(B, C);
        loop[n - 1] = second;
        loop.erase(loop.begin());
        loop[0].label0 = startsArray ? 0 : 255;
        loop[0].label1 = 0;
        loop[0].label2 = 0;
      }
    }
  }

  static std::vector<std::vector<LoopRecord>> split(const std::vector<LoopRecord>& all)
  {
    std::vector<std::vector<LoopRecord>> loops;
    for (size_t i = 0; i < all.size(); ++i)
    {
      if (i == 0 || all[i].label0 == 255)
        loops.emplace_back();
      loops.back().push_back(all[i]);
    }
    return loops;
  }

  // Fewer than four records can't enclose an area, as a closed triangle already needs four. This
  // also discards loops that shrank during repair.
  static void pushLoop(std::deque<LoopItem>& queue, const std::vector<LoopRecord>& records)
  {
    const size_t count = records.size();
    if (count < 4)
      return;
    LoopItem item;
    // Uses the first and last edges, which meet at record 0. In the bands built by raise these are
    // the climb and the eaves edge run backwards, so the normal points upwards even if the top has
    // shrunk to a point.
    const OdGeVector3d n =
      (records[1].point - records[0].point).crossProduct(records[count - 1].point - records[count - 2].point);
    const double len = n.length();
    if (len > 1e-6)
    {
      item.plane.a = n.x / len;
      item.plane.b = n.y / len;
      item.plane.c = n.z / len;
      item.plane.d = -(item.plane.a * records[0].point.x + item.plane.b * records[0].point.y
                       + item.plane.c * records[0].point.z);
    }
    item.records = records;
    queue.push_back(std::move(item));
  }

  // Welds, splits and chains the edges of a loop array into simple loops.
  std::vector<LoopRecord> repair(std::vector<LoopRecord> N) const
  {
    struct E
    {
      OdGePoint3d a, b;
      std::uint8_t l0, l2;
      std::uint16_t l1;
      bool used;
    };
    std::vector<E> edges;
    // A record with label0 of 255 starts another loop, so no edge leads to it from the record
    // before.
    for (size_t k = 1; k < N.size(); ++k)
      if (N[k].label0 != 255)
        edges.push_back(E{N[k - 1].point, N[k].point, N[k].label0, N[k].label2, N[k].label1, false});
    // Nearby end points take the coordinates of the first one found, so that the chaining below
    // can match them.
    for (size_t i = 0; i < edges.size(); ++i)
    {
      const OdGePoint3d s = edges[i].a;
      for (size_t j = i; j < edges.size(); ++j)
      {
        if (near(edges[j].a, s))
          edges[j].a = s;
        if (near(edges[j].b, s))
          edges[j].b = s;
      }
    }
    // Only the original start points act as cutters, but pieces appended on the way are tested as
    // well, so one edge can be cut several times. Both parts keep the labels of the edge.
    const size_t before = edges.size();
    for (size_t i = 0; i < before; ++i)
    {
      const OdGePoint3d P = edges[i].a;
      for (size_t j = 0; j < edges.size(); ++j)
      {
        const double len = edges[j].a.distanceTo(edges[j].b);
        if (!onEdge(P, edges[j].a, edges[j].b, kTol, -kTol) || len < 2 * kTol)
          continue;
        E tail = edges[j];
        tail.a = P;
        edges[j].b = P;
        edges.push_back(tail);
      }
    }
    std::vector<LoopRecord> out;
    std::vector<LoopRecord> stack;
    // Walks along unused edges, keeping the path on a stack. When the path returns to a point
    // already on it, the part since that point is cut off as a loop. A figure of eight thus
    // becomes two loops that share the crossing vertex.
    for (;;)
    {
      if (stack.empty())
      {
        size_t k = 0;
        while (k < edges.size() && edges[k].used)
          ++k;
        if (k == edges.size())
          break;
        LoopRecord r;
        r.point = edges[k].a;
        stack.push_back(r);
      }
      size_t k = 0;
      while (k < edges.size() && (edges[k].used || !(edges[k].a == stack.back().point)))
        ++k;
      // A path that can't go on means that the edges don't form closed loops.
      if (k == edges.size())
        throw std::runtime_error("GetNextMatchedEdge");
      edges[k].used = true;
      LoopRecord r;
      r.label0 = edges[k].l0;
      r.label1 = edges[k].l1;
      r.label2 = edges[k].l2;
      r.point = edges[k].b;
      size_t found = stack.size();
      for (size_t s = 0; s < stack.size(); ++s)
        if (stack[s].point == r.point)
        {
          found = s;
          break;
        }
      stack.push_back(r);
      // The new record is now last on the stack, so an index equal to its own means that no
      // earlier point matched.
      if (found == stack.size() - 1)
        continue;
      std::vector<LoopRecord> loop(stack.begin() + long(found), stack.end());
      loop[0].label0 = out.empty() ? 0 : 255;
      loop[0].label1 = 0;
      loop[0].label2 = 0;
      if (found == 0)
        stack.clear();
      else
        stack.resize(found + 1);
      removeCollinear(loop, out.empty(), false);
      out.insert(out.end(), loop.begin(), loop.end());
    }
    return out;
  }

  // Sends one plate as a solid: the top as kind 1, the sides as kind 3 and the bottom as kind 2.
  // The loop passed in is the underside, and b is the vertical distance to the top.
  void outputPlate(std::vector<LoopRecord> loop, double b)
  {
    const int count = int(loop.size());
    if (count <= 3)
      return;
    if (count > 2000)
      throw std::runtime_error("OutputPlatte : NumOfPoints>2000");
    // The edge number has to be read before the labels are overwritten for output.
    const int edge = loop[1].label1;
    for (LoopRecord& r : loop)
      r.point.z += b;
    for (int i = 1; i < count; ++i)
      if (loop[i].label0 != 255)
        loop[i].label1 = m_params.topLabel;
    m_sink.outputPlate(loop.data(), count, edge, 1);
    const std::uint16_t bottom = m_params.bottomLabel < 0 ? 0 : std::uint16_t(m_params.bottomLabel);
    for (int i = 0; i < count; ++i)
    {
      loop[i].point.z -= b;
      if (i > 0 && loop[i].label0 != 255)
        loop[i].label1 = bottom;
    }
    for (int i = 0; i + 1 < count; ++i)
    {
      if (loop[i + 1].label0 == 255)
        continue;
      LoopRecord side[5] = {loop[i], loop[i + 1], loop[i + 1], loop[i], loop[i]};
      side[2].point.z += b;
      side[3].point.z += b;
      m_sink.outputPlate(side, 5, edge, 3);
    }
    // The bottom runs the other way round so that it faces away from the top. Labels belong to the
    // end of an edge, so they shift by one: with five records, reversed[1] gets the point of
    // record 3 and the labels of record 4, which describe the edge between the two.
    std::vector<LoopRecord> reversed(loop.size());
    for (int i = 0; i < count; ++i)
    {
      reversed[i] = i == 0 ? LoopRecord() : loop[count - i];
      reversed[i].point = loop[count - 1 - i].point;
    }
    m_sink.outputPlate(reversed.data(), count, edge, 2);
  }

  void outputPieces(std::deque<LoopItem>& pieces)
  {
    while (!pieces.empty())
    {
      // Copied because the front item is erased during the pass. That item matches its own plane,
      // so each pass shortens the queue.
      const Plane plane = pieces.front().plane;
      EdgeLoopBuilder builder;
      for (auto it = pieces.begin(); it != pieces.end();)
      {
        const Plane& q = it->plane;
        if (std::fabs(q.a - plane.a) < kTol && std::fabs(q.b - plane.b) < kTol && std::fabs(q.c - plane.c) < kTol
            && std::fabs(q.d - plane.d) < kTol)
        {
          builder.beginLoop();
          const std::vector<LoopRecord>& r = it->records;
          for (size_t k = 0; k + 1 < r.size(); ++k)
            builder.addVertex(r[k].label0, r[k].label1, r[k].label2, r[k].point);
          builder.closeLoop(r.back().label0, r.back().label1, r.back().label2);
          it = pieces.erase(it);
        }
        else
          ++it;
      }
      builder.mergeLoops(false);
      std::vector<std::vector<LoopRecord>> loops = split(builder.takeLoops(true));
      size_t total = 0;
      for (std::vector<LoopRecord>& loop : loops)
      {
        removeCollinear(loop, true, false);
        total += loop.size();
      }
      // Thickness is measured at right angles to the slope, so the vertical offset is thickness /
      // c. At 45 degrees c is about 0.707, and 0.2 becomes about 0.283. Vertical planes, where c
      // is 0, produce no plate.
      if (plane.c > kTol)
      {
        for (const std::vector<LoopRecord>& loop : loops)
          outputPlate(loop, m_params.thickness / plane.c);
      }
      else if (total > 2000)
        throw std::runtime_error("OutputPlatte : NumOfPoints>2000");
    }
  }

  // Raises every queued loop; false when a vertex cannot rise or the search stops.
  bool raise(std::deque<LoopItem>& work)
  {
    std::deque<LoopItem> pieces;
    while (!work.empty())
    {
      std::vector<LoopRecord> L = std::move(work.front().records);
      work.pop_front();
      const size_t c = L.size();
      // L stays the base at height z0 until an event. Only d moves up past candidates that change
      // nothing, so a band isn't cut there.
      const double z0 = L[0].point.z;
      double d = z0;
      for (;;)
      {
        bool failed = false;
        const double f = nextEvent(L, d, failed);
        if (failed)
          return false;
        // No further event below the maximum height: the bands collected so far are still
        // delivered, but the result is false. A vertex that can't rise returns without delivering
        // them.
        if (f == d)
        {
          outputPieces(pieces);
          return false;
        }
        std::vector<LoopRecord> raised(c);
        for (size_t i = 0; i + 1 < c; ++i)
        {
          OdGeVector3d r;
          if (!rise(L, i, r))
            return false;
          raised[i] = L[i];
          // Dividing by r.z brings the corners to the same height f. With r proportional to (1, 1,
          // 1) and a climb of 2, the corner moves by (2, 2, 2).
          raised[i].point = L[i].point + r * ((f - z0) / r.z);
        }
        raised[0].label0 = raised[0].label2 = 0;
        raised[0].label1 = 0;
        raised[c - 1] = L[c - 1];
        raised[c - 1].point = raised[0].point;
        EdgeLoopBuilder builder;
        for (size_t i = 0; i + 1 < c; ++i)
          builder.addVertex(raised[i].label0, raised[i].label1, raised[i].label2, raised[i].point);
        builder.closeLoop(raised[c - 1].label0, raised[c - 1].label1, raised[c - 1].label2);
        builder.mergeLoops(false);
        std::vector<LoopRecord> N = builder.takeLoops(true);
        const size_t n = N.size();
        bool event = false, mend = false;
        // An empty result means that the roof has closed at this height. Lost vertices, a split or
        // self-contact need repair, while reaching a pitch start only requires a new base loop,
        // because slopes are read at the height of the base.
        if (n == 0)
          event = true;
        else
        {
          bool splitLoop = false;
          for (size_t k = 1; k < n; ++k)
            splitLoop = splitLoop || N[k].label0 == 255;
          if (n < c || splitLoop || !isSimple(N))
            event = mend = true;
          else if (isStartHeight(N[0].point.z))
            event = true;
        }
        if (!event)
        {
          d = f;
          continue;
        }
        for (size_t i = 0; i + 1 < c; ++i)
        {
          const std::uint16_t e = L[i + 1].label1;
          // The band between the base edge and its raised copy, closed by repeating the first
          // point. It carries the number of its eaves edge throughout.
          LoopRecord piece[5] = {L[i], raised[i], raised[i + 1], L[i + 1], L[i]};
          piece[0].label0 = 0;
          piece[0].label1 = e;
          piece[0].label2 = 0;
          for (int k = 1; k < 5; ++k)
          {
            piece[k].label0 = 1;
            piece[k].label1 = e;
            piece[k].label2 = 1;
          }
          if (i + 1 == c - 1)
            piece[2].point = raised[0].point;
          pushLoop(pieces, std::vector<LoopRecord>(piece, piece + 5));
        }
        if (n > 0)
        {
          if (mend)
            N = repair(N);
          for (const std::vector<LoopRecord>& loop : split(N))
          {
            std::vector<LoopRecord> l = loop;
            l[0].label0 = 0;
            pushLoop(work, l);
          }
        }
        break;
      }
    }
    outputPieces(pieces);
    return true;
  }

private:
  const std::vector<PitchEntry>& m_table;
  RoofPlateSink& m_sink;
  const RoofSolverParameters& m_params;
};

// Hands the plates of a roof solved at metre size back in the drawing's unit.
class ScaledSink : public RoofPlateSink
{
public:
  ScaledSink(RoofPlateSink& sink, double scale) : m_sink(sink), m_scale(scale) {}
  void outputPlate(const LoopRecord* records, int count, int edgeNumber, int kind) override
  {
    // The records arrive read-only, so the scaling works on a copy.
    std::vector<LoopRecord> scaled(records, records + count);
    for (LoopRecord& r : scaled)
      r.point.set(r.point.x * m_scale, r.point.y * m_scale, r.point.z * m_scale);
    m_sink.outputPlate(scaled.data(), count, edgeNumber, kind);
  }

private:
  RoofPlateSink& m_sink;
  double m_scale;
};

bool solve(const std::vector<LoopRecord>& outline, const std::vector<RoofPitch>& pitches, RoofPlateSink& sink,
           const RoofSolverParameters& parameters);

} // namespace

bool kvnRoofSolver::computeRoofPlates(const std::vector<LoopRecord>& outline, const std::vector<RoofPitch>& pitches,
                                      RoofPlateSink& sink, const RoofSolverParameters& parameters)
{
  const double unit = parameters.lengthUnit;
  // A unit that is not finite, not positive or practically 1 leaves the input unscaled.
  if (!std::isfinite(unit) || !(unit > 0.0) || std::fabs(unit - 1.0) < 1e-12)
    return solve(outline, pitches, sink, parameters);
  std::vector<LoopRecord> inMetres = outline;
  for (LoopRecord& r : inMetres)
    r.point.set(r.point.x / unit, r.point.y / unit, r.point.z / unit);
  std::vector<RoofPitch> metrePitches = pitches;
  // Starts at or below -99999 are ignored by slope and must stay so. Divided by 1000, -99999 would
  // become -99.999 and count as a real height.
  for (RoofPitch& p : metrePitches)
    if (p.startHeight > -99999)
      p.startHeight /= unit;
  RoofSolverParameters metreParameters = parameters;
  metreParameters.thickness /= unit;
  metreParameters.maxHeight /= unit;
  metreParameters.lengthUnit = 1.0;
  ScaledSink back(sink, unit);
  return solve(inMetres, metrePitches, back, metreParameters);
}

namespace {

bool solve(const std::vector<LoopRecord>& outline, const std::vector<RoofPitch>& pitches, RoofPlateSink& sink,
           const RoofSolverParameters& parameters)
{
  if (outline.size() < 5)
    return false;
  if (pitches.size() > kvnRoofSolver::kPitchTableSize)
    return false;
  std::vector<PitchEntry> table;
  for (const RoofPitch& p : pitches)
  {
    const int edge = int(std::int32_t(p.edge & 0xFFFFFFFF));
    bool replaced = false;
    // A later entry for the same edge and start height replaces the angle of the earlier one.
    for (PitchEntry& e : table)
      if (e.edge == edge && e.start == p.startHeight)
      {
        e.angle = p.angle;
        replaced = true;
      }
    if (!replaced)
    {
      if (table.size() >= kvnRoofSolver::kPitchTableSize)
        return false;
      table.push_back(PitchEntry{edge, p.startHeight, p.angle});
    }
  }
  if (outline.size() > kvnRoofSolver::kMaxOutlineRecords)
    return true;
  const size_t n = outline.size();
  std::vector<LoopRecord> records = outline;
  // Edges are numbered by the record they end at, and the pitch table refers to these numbers.
  // They are assigned before any reversal, so they still follow the order of the outline passed
  // in.
  for (size_t k = 0; k < n; ++k)
    records[k].label1 = std::uint16_t(k);
  double s = 0;
  for (size_t k = 0; k + 1 < n; ++k)
    s += (records[k + 1].point.x - records[k].point.x) * (records[k + 1].point.y + records[k].point.y) / 2;
  // The sum is positive for a clockwise outline. It is reversed because edgeNormal expects the
  // inside on the left.
  if (s > 0)
  {
    std::vector<LoopRecord> reversed(n);
    for (size_t i = 0; i < n; ++i)
    {
      reversed[i] = i == 0 ? LoopRecord() : records[n - i];
      reversed[i].point = records[n - 1 - i].point;
    }
    records.swap(reversed);
  }
  records[0].label0 = records[0].label2 = 0;
  records[0].label1 = 0;
  const double z = records[0].point.z;
  EdgeLoopBuilder builder;
  for (size_t k = 0; k + 1 < n; ++k)
  {
    OdGePoint3d p = records[k].point;
    // The outline is levelled to the height of its first record, since raise measures the climb of
    // a whole loop from one base height.
    p.z = z;
    builder.addVertex(records[k].label0, records[k].label1, records[k].label2, p);
  }
  builder.closeLoop(records[n - 1].label0, records[n - 1].label1, records[n - 1].label2);
  builder.mergeLoops(false);
  std::vector<LoopRecord> first = builder.takeLoops(true);
  if (first.empty())
    return true;
  Solver solver(table, sink, parameters);
  // A point placed on a straight edge between two edges of one profile goes.
  solver.removeCollinear(first, true, true);
  std::deque<LoopItem> work;
  LoopItem item;
  item.records = first;
  work.push_back(std::move(item));
  return solver.raise(work);
}

} // namespace
