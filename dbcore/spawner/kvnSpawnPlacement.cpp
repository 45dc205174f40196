// The two computations of a spawn entry. Every column of a terrain
// grid and every face draws its jitter, scale, turn and tilt from a generator
// of its own, seeded by the spawner's handle, the entry's index and
// the column's or face's place, and collisions are resolved in grid order
// after the parallel loop: unchanged inputs give the same instances on any
// number of threads. The instance list is written only when a computation
// has ended: a refused one keeps the previous instances.
#include "AssetSpawnInfo.h"

#include "kvnDbAssetsSpawner.h"
#include "kvnDbXBlock.h"
#include "kvnOCParallel.h"
#include "kvnOCTools.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSpawnPlacement.h"
#include "kvnViewDataCollector.h"

#include "IkvnTerrainModellerModule.h"

#include "OdDbCurve.h"
#include "OdDbPolyline.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGePlane.h"
#include "OdGeRotationRows.h"

#include <BRepTopAdaptor_FClass2d.hxx>
#include <CSLib_Class2d.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace kvnSpawnPlacement {

int g_threads = 0;

void setThreadCount(int threads) { g_threads = threads; }

} // namespace kvnSpawnPlacement

namespace {

// One generator per grid column or face; the seed mixes its keys through splitmix64.
class PointDraws
{
public:
  PointDraws(OdUInt64 a, OdUInt64 b, OdUInt64 c, OdUInt64 d) : m_gen(mix(mix(mix(mix(0x5eed) ^ a) ^ b) ^ c) ^ d) {}
  // A uniform integer in [lo, hi) from one 32-bit draw.
  int bounded(int lo, int hi)
  {
    const OdUInt64 r = m_gen() >> 32;
    if (hi <= lo)
      return lo;
    return int(lo + OdInt64((r * OdUInt64(OdInt64(hi) - lo)) >> 32));
  }
  // A value in [-|limit|, |limit|) on a 1e-4 grid.
  double limited(double limit)
  {
    const double scaled = std::fabs(limit) * 10000.0;
    const int k = scaled < double(INT_MAX / 2) ? int(scaled) : INT_MAX / 2;
    return bounded(-k, k) / 10000.0;
  }

private:
  static OdUInt64 mix(OdUInt64 x)
  {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
  }
  std::mt19937_64 m_gen;
};

// A planar region prepared once for inside tests from many threads: an Open
// CASCADE face through its polygon classifier, or a polygon of corners
// through Open CASCADE's polygon classification itself.
class FaceTest
{
public:
  FaceTest() = default;
  explicit FaceTest(const TopoDS_Face& face)
  {
    if (face.IsNull())
      return;
    opencascade::handle<Geom_Plane> plane = opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(face));
    if (plane.IsNull())
      return;
    m_plane = plane->Pln();
    setFrame();
    BRepTools::UVBounds(face, m_u0, m_u1, m_v0, m_v1);
    m_faceClassifier.reset(new BRepTopAdaptor_FClass2d(face, kBoundaryTolerance));
  }
  // The polygon of the corners in the plane through origin with the normal.
  FaceTest(const OdGePoint3dArray& corners, const OdGePoint3d& origin, const OdGeVector3d& normal)
  {
    if (corners.size() < 3 || normal.isZeroLength())
      return;
    m_plane = gp_Pln(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(normal.x, normal.y, normal.z));
    setFrame();
    TColgp_Array1OfPnt2d uv(1, int(corners.size()));
    m_u0 = m_v0 = 1e300;
    m_u1 = m_v1 = -1e300;
    for (unsigned int i = 0; i < corners.size(); ++i)
    {
      double u = 0.0, v = 0.0;
      parameters(corners[i], u, v);
      uv.SetValue(int(i) + 1, gp_Pnt2d(u, v));
      m_u0 = std::min(m_u0, u);
      m_u1 = std::max(m_u1, u);
      m_v0 = std::min(m_v0, v);
      m_v1 = std::max(m_v1, v);
    }
    m_polygonClassifier.reset(
      new CSLib_Class2d(uv, kBoundaryTolerance, kBoundaryTolerance, m_u0, m_v0, m_u1, m_v1));
  }
  bool valid() const { return m_faceClassifier || m_polygonClassifier; }
  // Inside, not on the boundary; the point moves onto the region's plane.
  bool inside(OdGePoint3d& point) const
  {
    double u = 0.0, v = 0.0;
    parameters(point, u, v);
    if (u <= m_u0 || u >= m_u1 || v <= m_v0 || v >= m_v1)
      return false;
    const gp_Pnt2d uv(u, v);
    if (m_polygonClassifier ? m_polygonClassifier->SiDans(uv) != 1
                            : m_faceClassifier->Perform(uv) != TopAbs_IN)
      return false;
    point = m_origin + m_x * u + m_y * v;
    return true;
  }

private:
  // The plane's frame, for parameters without building a transformation per point.
  void setFrame()
  {
    const gp_Ax3& position = m_plane.Position();
    m_origin.set(position.Location().X(), position.Location().Y(), position.Location().Z());
    m_x.set(position.XDirection().X(), position.XDirection().Y(), position.XDirection().Z());
    m_y.set(position.YDirection().X(), position.YDirection().Y(), position.YDirection().Z());
  }
  void parameters(const OdGePoint3d& point, double& u, double& v) const
  {
    const OdGeVector3d d = point - m_origin;
    u = d.dotProduct(m_x);
    v = d.dotProduct(m_y);
  }
  // Points this close to the boundary are on it.
  static constexpr double kBoundaryTolerance = 1e-7;
  gp_Pln m_plane;
  OdGePoint3d m_origin;
  OdGeVector3d m_x, m_y;
  double m_u0 = 0.0, m_u1 = 0.0, m_v0 = 0.0, m_v1 = 0.0;
  std::unique_ptr<BRepTopAdaptor_FClass2d> m_faceClassifier;
  std::unique_ptr<CSLib_Class2d> m_polygonClassifier;
};

// An accepted point of a terrain grid column: its row and its height; not
// kept when its box met a box placed before it.
struct Accepted
{
  int row;
  bool kept;
  double z;
};

// The cells a box covers in the grid of placed boxes, from x0, y0 to x1, y1.
struct CellSpan
{
  int x0, x1, y0, y1;
};

// What the accepted points of one grid column or face give, in grid order:
// a terrain column's accepted rows (their frames are made again when the
// list is written) or a face's transforms, with their footprint boxes when
// collisions count. Each on cache lines of its own: the threads that
// compute neighbouring columns write them box by box.
struct alignas(64) Column
{
  std::vector<Accepted> rows;
  std::vector<OdGeMatrix3d> transforms;
  std::vector<OdGeExtents3d> boxes;
  // The boxes' cells, when the grid was open as they were made.
  std::vector<CellSpan> spans;
  OdGeExtents3d bounds;
  size_t kept = 0;
};

// The placed footprint boxes in a uniform grid of cells of at least the
// footprint's size over the boxes' bounds, with cells doubled in size until
// there are not many more cells than boxes. Each cell heads a list of its
// boxes. Cells are clamped to the grid: boxes that meet still share a cell.
class PlacedBoxes
{
public:
  PlacedBoxes(double cell, const OdGeExtents3d& bounds, size_t count) : m_cell(cell > 1e-9 ? cell : 1e-9)
  {
    m_links.reserve(2 * count);
    m_heads.assign(1, -1);
    if (!bounds.isValidExtents())
      return;
    const double most = double(std::max<size_t>(4 * count, 1u << 12));
    // Beyond any site (or not finite), all boxes share one cell.
    for (int round = 0; round < 64; ++round, m_cell *= 2.0)
    {
      m_inverse = 1.0 / m_cell;
      const OdInt64 x0 = cellOf(bounds.minPoint().x), y0 = cellOf(bounds.minPoint().y);
      const OdInt64 columns = cellOf(bounds.maxPoint().x) - x0 + 1, rows = cellOf(bounds.maxPoint().y) - y0 + 1;
      const double cells = double(columns) * double(rows);
      if (columns >= 1 && rows >= 1 && cells <= most)
      {
        m_x0 = x0;
        m_y0 = y0;
        m_columns = columns;
        m_rows = rows;
        m_heads.assign(size_t(cells), -1);
        return;
      }
    }
  }
  // The cells of a box; from any thread.
  CellSpan span(const OdGeExtents3d& box) const
  {
    return CellSpan{int(column(box.minPoint().x)), int(column(box.maxPoint().x)), int(row(box.minPoint().y)),
                    int(row(box.maxPoint().y))};
  }
  // False when the box, with its cells, meets one placed already; otherwise
  // it is placed (and must stay where it is while this lasts).
  bool place(const OdGeExtents3d& box, const CellSpan& s)
  {
    for (OdInt64 x = s.x0; x <= s.x1; ++x)
      for (OdInt64 y = s.y0; y <= s.y1; ++y)
        for (int link = m_heads[size_t(x * m_rows + y)]; link >= 0; link = m_links[size_t(link)].next)
          if (meet(*m_links[size_t(link)].box, box))
            return false;
    for (OdInt64 x = s.x0; x <= s.x1; ++x)
      for (OdInt64 y = s.y0; y <= s.y1; ++y)
      {
        int& head = m_heads[size_t(x * m_rows + y)];
        m_links.push_back(Link{&box, head});
        head = int(m_links.size() - 1);
      }
    return true;
  }

private:
  // A box in one cell, with the cell's box placed before it.
  struct Link
  {
    const OdGeExtents3d* box;
    int next;
  };
  OdInt64 cellOf(double c) const
  {
    const double k = c * m_inverse;
    if (!(k > -1e15))
      return OdInt64(-1e15);
    if (k > 1e15)
      return OdInt64(1e15);
    const OdInt64 whole = OdInt64(k);
    return double(whole) > k ? whole - 1 : whole;
  }
  OdInt64 column(double x) const { return std::min(std::max(cellOf(x) - m_x0, OdInt64(0)), m_columns - 1); }
  OdInt64 row(double y) const { return std::min(std::max(cellOf(y) - m_y0, OdInt64(0)), m_rows - 1); }
  static bool meet(const OdGeExtents3d& a, const OdGeExtents3d& b)
  {
    return !(a.maxPoint().x < b.minPoint().x || b.maxPoint().x < a.minPoint().x || a.maxPoint().y < b.minPoint().y ||
             b.maxPoint().y < a.minPoint().y || a.maxPoint().z < b.minPoint().z || b.maxPoint().z < a.minPoint().z);
  }
  // The cells, which every thread reads, and the lists, which the placing
  // thread writes, on cache lines apart: placing would take the line away
  // from the threads that find the cells of their boxes at every box.
  double m_cell;
  double m_inverse = 1.0 / m_cell;
  OdInt64 m_x0 = 0, m_y0 = 0, m_columns = 1, m_rows = 1;
  alignas(64) std::vector<Link> m_links;
  std::vector<int> m_heads;
};

// Everything a computation shares, read-only inside the loops.
struct Job
{
  const AssetSpawnInfo* info = nullptr;
  OdUInt64 handle = 0;
  OdUInt64 specIndex = 0;
  bool collisions = false;
  OdGeExtents3d footprint;
};

// The random deviations of one instance, drawn in a fixed order.
struct Deviations
{
  double scale = 0.0, turn = 0.0, tiltB = 0.0, tiltC = 0.0;
  bool firstB = false;
};

Deviations drawDeviations(const AssetSpawnInfo& info, PointDraws& draws)
{
  Deviations d;
  if (std::fabs(info.scaleMaxDiff) > 0.001)
    d.scale = draws.limited(info.scaleMaxDiff);
  if (std::fabs(info.axisRotationMaxAngle) > 0.001)
    d.turn = draws.limited(info.axisRotationMaxAngle);
  if (std::fabs(info.normalMaxAngle) > 0.001)
  {
    d.tiltB = draws.limited(info.normalMaxAngle) * M_PI / 180.0;
    d.tiltC = draws.limited(info.normalMaxAngle) * M_PI / 180.0;
    d.firstB = draws.bounded(0, 2) == 1;
  }
  return d;
}

// A rotation about a unit axis, by its cosine and sine, as 3 x 3 rows.
struct Rotation
{
  double r[3][3];
  Rotation(const OdGeVector3d& k, double c, double s) { odgeRotationRows(r, k, c, s); }
  OdGeVector3d operator*(const OdGeVector3d& v) const
  {
    return OdGeVector3d(r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
                        r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z);
  }
};

// The unit axis of a rotation; none for a zero one.
bool unitAxis(const OdGeVector3d& axis, OdGeVector3d& k)
{
  k = axis.normal();
  return !k.isZeroLength(OdGeContext::gZeroTol);
}

// What the frames along one direction N share: the axes before any
// deviation (N's perpendicular, N across it, N) and N as a unit axis.
struct FrameBasis
{
  OdGeVector3d perp, across, n, k;
  bool turnable;
  explicit FrameBasis(const OdGeVector3d& normal)
    : perp(normal.perpVector()), across(normal.crossProduct(perp)), n(normal), turnable(unitAxis(normal, k))
  {
  }
};

// The axes of the frame along the basis's direction with the deviations:
// scaled, turned about N and tilted.
void frameAxes(const AssetSpawnInfo& info, const FrameBasis& b, const Deviations& d, OdGeVector3d axes[3])
{
  axes[0] = b.perp;
  axes[1] = b.across;
  axes[2] = b.n;
  if (std::fabs(info.scaleMaxDiff) > 0.001)
  {
    const double f = d.scale > 0.0 ? 1.0 + d.scale : 1.0 / (1.0 + std::fabs(d.scale));
    for (int i = 0; i < 3; ++i)
      axes[i] *= f;
  }
  if (std::fabs(info.axisRotationMaxAngle) > 0.001 && b.turnable)
  {
    const double a = d.turn * M_PI / 180.0;
    const Rotation turn(b.k, std::cos(a), std::sin(a));
    for (int i = 0; i < 3; ++i)
      axes[i] = turn * axes[i];
  }
  if (std::fabs(info.normalMaxAngle) > 0.001)
  {
    const double cb = std::cos(d.tiltB), sb = std::sin(d.tiltB), cc = std::cos(d.tiltC), sc = std::sin(d.tiltC);
    OdGeVector3d pv = b.perp;
    OdGeVector3d qv = b.across;
    const auto rotate = [](OdGeVector3d& v, const OdGeVector3d& axis, double c, double s) {
      OdGeVector3d u;
      if (unitAxis(axis, u))
        v = Rotation(u, c, s) * v;
    };
    if (d.firstB)
    {
      rotate(pv, qv, cb, sb);
      rotate(qv, pv, cc, sc);
    }
    else
    {
      rotate(qv, pv, cc, sc);
      rotate(pv, qv, cb, sb);
    }
    // Tilted about qv first, then about pv.
    OdGeVector3d kq, kp;
    if (unitAxis(qv, kq))
    {
      const Rotation tilt(kq, cc, sc);
      for (int i = 0; i < 3; ++i)
        axes[i] = tilt * axes[i];
    }
    if (unitAxis(pv, kp))
    {
      const Rotation tilt(kp, cb, sb);
      for (int i = 0; i < 3; ++i)
        axes[i] = tilt * axes[i];
    }
  }
}

// The frame at P along the basis's direction with the deviations, P its
// origin.
void setFrame(OdGeMatrix3d& m, const AssetSpawnInfo& info, const OdGePoint3d& p, const FrameBasis& b,
              const Deviations& d)
{
  OdGeVector3d axes[3];
  frameAxes(info, b, d, axes);
  m.setCoordSystem(p, axes[0], axes[1], axes[2]);
}

OdGeMatrix3d frame(const Job& job, const OdGePoint3d& p, const OdGeVector3d& n, PointDraws& draws)
{
  OdGeMatrix3d m;
  setFrame(m, *job.info, p, FrameBasis(n), drawDeviations(*job.info, draws));
  return m;
}

// A box by its centre and half sizes, as the footprint is moved.
struct BoxHalves
{
  OdGePoint3d centre;
  OdGeVector3d half;
  explicit BoxHalves(const OdGeExtents3d& box)
    : centre(box.minPoint() + (box.maxPoint() - box.minPoint()) * 0.5), half((box.maxPoint() - box.minPoint()) * 0.5)
  {
  }
};

// The box around a box moved by the affine map of the axes and
// origin p: its centre moved, its half sizes through the magnitudes of the
// linear part.
OdGeExtents3d movedBox(const BoxHalves& box, const OdGeVector3d axes[3], const OdGePoint3d& p)
{
  const OdGePoint3d& c = box.centre;
  const OdGeVector3d& h = box.half;
  const OdGeVector3d &x = axes[0], &y = axes[1], &z = axes[2];
  const OdGePoint3d moved(x.x * c.x + y.x * c.y + z.x * c.z + p.x, x.y * c.x + y.y * c.y + z.y * c.z + p.y,
                          x.z * c.x + y.z * c.y + z.z * c.z + p.z);
  const OdGeVector3d reach(std::fabs(x.x) * h.x + std::fabs(y.x) * h.y + std::fabs(z.x) * h.z,
                           std::fabs(x.y) * h.x + std::fabs(y.y) * h.y + std::fabs(z.y) * h.z,
                           std::fabs(x.z) * h.x + std::fabs(y.z) * h.y + std::fabs(z.z) * h.z);
  return OdGeExtents3d(OdGePoint3d(moved.x - reach.x, moved.y - reach.y, moved.z - reach.z),
                       OdGePoint3d(moved.x + reach.x, moved.y + reach.y, moved.z + reach.z));
}

OdGeExtents3d transformedBox(const OdGeExtents3d& box, const OdGeMatrix3d& m)
{
  const OdGeVector3d axes[3] = {m.getCsXAxis(), m.getCsYAxis(), m.getCsZAxis()};
  return movedBox(BoxHalves(box), axes, m.getCsOrigin());
}

void accept(const Job& job, Column& into, const OdGeMatrix3d& m)
{
  into.transforms.push_back(m);
  ++into.kept;
  if (job.collisions)
  {
    const OdGeExtents3d box = transformedBox(job.footprint, m);
    into.boxes.push_back(box);
    into.bounds.addExt(box);
  }
}

double cellFor(const Job& job);
[[noreturn]] void tooMany();

// The columns of every entity or face, in grid order, made into one
// instance list at the end: collisions are resolved in that order, each box
// against the boxes placed before it, then every column writes its kept
// instances straight into the list, on all threads. With the grid opened
// before the columns are computed, the columns are resolved while the others
// are still being computed: a thread that finishes one resolves, in order,
// the columns finished so far unless another thread is doing so.
class AcceptedColumns
{
public:
  explicit AcceptedColumns(const Job& job) : m_job(job) {}
  // Count more empty columns after the last; the first of them.
  size_t add(size_t count)
  {
    const size_t first = m_columns.size();
    m_columns.resize(first + count);
    return first;
  }
  Column& operator[](size_t i) { return m_columns[i]; }
  // The grid for all columns added so far, over bounds that hold all their
  // boxes and for at most count boxes; only when collisions count.
  void openGrid(const OdGeExtents3d& bounds, size_t count);
  // Column i is computed (from any thread, once the grid is open).
  void finished(size_t i);
  // Keeps the cells of box, the column's last, when the grid is open, else
  // widens the column's bounds by it.
  void spanOf(Column& column, const OdGeExtents3d& box) const;
  // Makes list the kept instances; write(i, column, out) writes those of
  // column i from out on. A list nothing else shares is written over in
  // place: a refill of about the same size takes no new pages.
  template <class Write>
  void take(QVector<OdGeMatrix3d>& list, Write write);

private:
  static constexpr size_t kParallelCopy = 1u << 18;
  void resolveCollisions();
  void resolve(Column& column);
  const Job& m_job;
  std::vector<Column> m_columns;
  std::unique_ptr<PlacedBoxes> m_placed;
  std::unique_ptr<std::atomic<bool>[]> m_finished;
  // Columns before this one are resolved; it moves only while the lock is
  // held. Both on cache lines of their own, apart from what every thread reads.
  struct alignas(64) Resolution
  {
    std::atomic<size_t> resolved{0};
    std::mutex lock;
  } m_resolution;
};

inline void AcceptedColumns::spanOf(Column& column, const OdGeExtents3d& box) const
{
  if (m_finished)
    column.spans.push_back(m_placed->span(box));
  else
    column.bounds.addExt(box);
}

void AcceptedColumns::openGrid(const OdGeExtents3d& bounds, size_t count)
{
  if (!m_job.collisions)
    return;
  m_placed.reset(new PlacedBoxes(cellFor(m_job), bounds, count));
  m_finished.reset(new std::atomic<bool>[m_columns.size()]);
  for (size_t i = 0; i < m_columns.size(); ++i)
    m_finished[i].store(false, std::memory_order_relaxed);
}

void AcceptedColumns::finished(size_t i)
{
  if (!m_finished)
    return;
  m_finished[i].store(true, std::memory_order_release);
  const size_t n = m_columns.size();
  const auto ready = [&] {
    const size_t next = m_resolution.resolved.load(std::memory_order_acquire);
    return next < n && m_finished[next].load(std::memory_order_acquire);
  };
  // A column finished while the resolving thread let go is taken up again.
  while (ready())
  {
    std::unique_lock<std::mutex> lock(m_resolution.lock, std::try_to_lock);
    if (!lock.owns_lock())
      return;
    size_t next = m_resolution.resolved.load(std::memory_order_relaxed);
    for (; next < n && m_finished[next].load(std::memory_order_acquire); ++next)
      resolve(m_columns[next]);
    m_resolution.resolved.store(next, std::memory_order_release);
  }
}

template <class Write>
void AcceptedColumns::take(QVector<OdGeMatrix3d>& list, Write write)
{
  if (m_job.collisions)
    resolveCollisions();
  std::vector<size_t> offsets(m_columns.size() + 1, 0);
  for (size_t i = 0; i < m_columns.size(); ++i)
    offsets[i + 1] = offsets[i] + m_columns[i].kept;
  if (offsets.back() > size_t(INT_MAX / 2))
    tooMany();
  const int count = int(offsets.back());
  const bool parallel = offsets.back() >= kParallelCopy;
  // A short list is written on the calling thread: starting a team costs more.
  const int serialBelow = parallel ? 64 : INT_MAX;
  QVector<OdGeMatrix3d> fresh;
  const bool inPlace = list.isDetached() && list.capacity() >= count && count >= list.capacity() / 2;
  QVector<OdGeMatrix3d>& into = inPlace ? list : fresh;
  if (!inPlace)
  {
    fresh.reserve(count);
    if (parallel)
    {
      // The new pages are first touched on all threads, not while the
      // calling thread constructs the entries.
      char* raw = reinterpret_cast<char*>(fresh.data());
      const size_t bytes = size_t(count) * sizeof(OdGeMatrix3d), page = 4096;
      kvnParallelFor(0, int((bytes + page - 1) / page), [&](int k) { raw[size_t(k) * page] = 0; }, 64,
                     kvnSpawnPlacement::g_threads, 256);
    }
  }
  into.resize(count);
  OdGeMatrix3d* out = into.data();
  kvnParallelFor(
    0, int(m_columns.size()),
    [&](int i) {
      Column& column = m_columns[size_t(i)];
      write(size_t(i), column, out + offsets[size_t(i)]);
      std::vector<Accepted>().swap(column.rows);
      std::vector<OdGeMatrix3d>().swap(column.transforms);
    },
    serialBelow, kvnSpawnPlacement::g_threads, 8);
  m_columns.clear();
  if (!inPlace)
    list.swap(fresh);
}

bool usableDensity(double density) { return std::isfinite(density) && density > 0.0; }

// The footprint box when collisions count, else an empty box.
OdGeExtents3d footprintBox(const AssetSpawnInfo& info, bool& collisions)
{
  collisions = false;
  if (info.spawnOnCollision || info.spawnedXBlockId.isNull())
    return OdGeExtents3d();
  OdDbObjectPtr object = info.spawnedXBlockId.openObject(OdDb::kForRead);
  if (object.isNull())
    return OdGeExtents3d();
  kvnDbXBlockPtr block = kvnDbXBlock::cast(object.get());
  if (block.isNull())
    throw OdError(eNotThatKindOfClass);
  OdGeExtents3d box;
  box.addPoint(OdGePoint3d::kOrigin);
  box.addPoint(OdGePoint3d::kOrigin + block->footPrint());
  collisions = true;
  return box;
}

double cellFor(const Job& job)
{
  if (!job.collisions)
    return 1.0;
  const OdGeVector3d d = job.footprint.maxPoint() - job.footprint.minPoint();
  return std::max(d.length() * (1.0 + std::fabs(job.info->scaleMaxDiff)), 1e-3);
}

void AcceptedColumns::resolve(Column& column)
{
  // A terrain column marks its rows; a face keeps the transforms placed.
  const bool rows = !column.rows.empty();
  size_t kept = 0;
  for (size_t k = 0; k < column.boxes.size(); ++k)
  {
    const bool free =
      m_placed->place(column.boxes[k], k < column.spans.size() ? column.spans[k] : m_placed->span(column.boxes[k]));
    if (rows)
      column.rows[k].kept = free;
    else if (free && kept != k)
      column.transforms[kept] = column.transforms[k];
    kept += free ? 1 : 0;
  }
  if (!rows)
    column.transforms.resize(kept);
  column.kept = kept;
}

void AcceptedColumns::resolveCollisions()
{
  if (!m_placed)
  {
    size_t total = 0;
    OdGeExtents3d bounds;
    for (const Column& column : m_columns)
    {
      total += column.boxes.size();
      if (!column.boxes.empty())
        bounds.addExt(column.bounds);
    }
    m_placed.reset(new PlacedBoxes(cellFor(m_job), bounds, total));
  }
  for (size_t i = m_resolution.resolved.load(); i < m_columns.size(); ++i)
    resolve(m_columns[i]);
  m_resolution.resolved.store(m_columns.size());
  // The placed boxes are the columns' own.
  m_placed.reset();
  for (Column& column : m_columns)
  {
    std::vector<OdGeExtents3d>().swap(column.boxes);
    std::vector<CellSpan>().swap(column.spans);
  }
}

OdUInt64 specIndexOf(const AssetSpawnInfo* info, const kvnDbAssetsSpawner* spawner)
{
  const QVector<AssetSpawnInfo>& all = spawner->spawnObjectsInfoForRead();
  for (int i = 0; i < all.size(); ++i)
    if (&all[i] == info)
      return OdUInt64(i);
  return 0;
}

// The work record of one spawn info of the spawner: its handle, place and footprint.
Job jobOf(const AssetSpawnInfo* info, const kvnDbAssetsSpawner* spawner)
{
  Job job;
  job.info = info;
  job.handle = OdUInt64(spawner->getDbHandle());
  job.specIndex = specIndexOf(info, spawner);
  job.footprint = footprintBox(*info, job.collisions);
  return job;
}

void tooMany() { throw OdError(eInvalidInput, OD_T("Too many instances!")); }

// The inside of a closed curve, flattened onto z = 0; none otherwise.
std::unique_ptr<FaceTest> closedCurveTest(const OdDbEntity* entity)
{
  const OdDbCurve* curve = OdDbCurve::cast(entity).get();
  if (!curve || !curve->isClosed())
    return nullptr;
  try
  {
    // A polyline of straight segments bounds the polygon of its corners: the
    // inside test then meets lines only.
    const OdDbPolyline* pline = OdDbPolyline::cast(entity).get();
    if (pline && !pline->hasBulges() && pline->numVerts() > 2)
    {
      OdGePoint3dArray corners;
      for (unsigned int i = 0; i < pline->numVerts(); ++i)
      {
        OdGePoint3d p;
        pline->getPointAt(i, p);
        p.z = 0.0;
        if (corners.isEmpty() || !corners.last().isEqualTo(p))
          corners.append(p);
      }
      if (corners.size() > 2 && corners.first().isEqualTo(corners.last()))
        corners.removeLast();
      if (corners.size() > 2)
        return std::unique_ptr<FaceTest>(new FaceTest(corners, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis));
    }
    OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::odDbCurveToGeCurve(curve, 1e-6);
    if (ge.isNull())
      return nullptr;
    opencascade::handle<Geom_Curve> occ = kvnOCTools::convertToGeomCurve(ge.get());
    if (occ.IsNull())
      return nullptr;
    opencascade::handle<Geom_Plane> ground = new Geom_Plane(gp::XOY());
    opencascade::handle<Geom_Curve> flat = GeomProjLib::ProjectOnPlane(occ, ground, gp::DZ(), true);
    if (flat.IsNull())
      return nullptr;
    return std::unique_ptr<FaceTest>(new FaceTest(kvnOCTools::ocMakeFace(flat)));
  }
  catch (const Standard_Failure&)
  {
    return nullptr;
  }
}

// The grids of a spawner's entities on the plane of the terrain placement,
// their columns numbered one entity after the other, and the draws of their
// points.
struct TerrainGrids
{
  struct Outline
  {
    int entity = 0;
    std::unique_ptr<FaceTest> inside;
    double umin = 0.0, vmin = 0.0;
    int columns = 0, rows = 0;
    size_t firstColumn = 0;
  };

  const AssetSpawnInfo& info;
  const OdGePlane& plane;
  const double step;
  const int half;
  const Job& job;
  std::vector<Outline> outlines;
  std::vector<int> outlineOf;

  void add(const QVector<OdDbObjectId>& entities, AcceptedColumns& accepted);
  void openCollisionGrid(AcceptedColumns& accepted) const;

  const Outline& outlineOfColumn(size_t c) const { return outlines[size_t(outlineOf[c])]; }

  // The grid point of row j of a column, with its jitter drawn.
  OdGePoint3d gridPoint(const Outline& o, int i, int j, PointDraws& draws) const
  {
    OdGePoint3d p = plane.evalPoint(OdGePoint2d(o.umin + i * step, o.vmin + j * step));
    if (info.randomPos)
    {
      p.x += draws.bounded(-half, half) / 100000.0;
      p.y += draws.bounded(-half, half) / 100000.0;
    }
    return p;
  }

  PointDraws drawsOf(const Outline& o, int i) const
  {
    return PointDraws(job.handle, job.specIndex, OdUInt64(o.entity), OdUInt64(i));
  }
};

// The grids of the entities, all set up before any is computed.
void TerrainGrids::add(const QVector<OdDbObjectId>& entities, AcceptedColumns& accepted)
{
  for (int e = 0; e < entities.size(); ++e)
  {
    OdDbEntityPtr entity = OdDbEntity::cast(entities[e].openObject(OdDb::kForRead).get());
    if (entity.isNull() || entity->isErased() || entity->isEraseStatusToggled())
      continue;
    OdGeExtents3d box;
    if (entity->getGeomExtents(box) != eOk || !box.isValidExtents())
      continue;
    std::unique_ptr<FaceTest> curveTest = closedCurveTest(entity);
    const OdGePoint2d a = plane.paramOf(plane.closestPointTo(box.minPoint()));
    const OdGePoint2d b = plane.paramOf(plane.closestPointTo(box.maxPoint()));
    if (a.distanceTo(b) < 0.01)
      continue;
    if (info.spawnedXBlockId.isNull())
      continue;
    const double umin = std::min(a.x, b.x), umax = std::max(a.x, b.x);
    const double vmin = std::min(a.y, b.y), vmax = std::max(a.y, b.y);
    const double columns = std::floor((umax - umin) / step), rows = std::floor((vmax - vmin) / step);
    if (!(columns * rows <= double(AssetSpawnInfo::kGridLimit)))
      tooMany();
    if (columns < 1.0 || rows < 1.0)
      continue;
    Outline outline;
    outline.entity = e;
    if (curveTest && curveTest->valid())
      outline.inside = std::move(curveTest);
    outline.umin = umin;
    outline.vmin = vmin;
    outline.columns = int(columns);
    outline.rows = int(rows);
    outline.firstColumn = accepted.add(size_t(columns));
    outlineOf.resize(outlineOf.size() + size_t(columns), int(outlines.size()));
    outlines.push_back(std::move(outline));
  }
}

// Boxes stand within a cell of their grid points, wherever they are drawn.
// The boxes that meet share a cell of any grid that holds them with their
// sides finite, so the grid needs no boxes to be set up: a footprint that
// is not finite waits for the boxes, as a face's grid does.
void TerrainGrids::openCollisionGrid(AcceptedColumns& accepted) const
{
  const OdGePoint3d& f0 = job.footprint.minPoint();
  const OdGePoint3d& f1 = job.footprint.maxPoint();
  if (!job.collisions || !std::isfinite(f0.x + f0.y + f0.z + f1.x + f1.y + f1.z + cellFor(job)))
    return;
  const double reach = step + cellFor(job);
  OdGeExtents3d bounds;
  size_t points = 0;
  for (const Outline& o : outlines)
  {
    for (int corner = 0; corner < 4; ++corner)
    {
      const double u = o.umin + (corner & 1 ? o.columns * step : 0.0);
      const double v = o.vmin + (corner & 2 ? o.rows * step : 0.0);
      const OdGePoint3d p = plane.evalPoint(OdGePoint2d(u, v));
      bounds.addPoint(p - OdGeVector3d(reach, reach, 0.0));
      bounds.addPoint(p + OdGeVector3d(reach, reach, 0.0));
    }
    points += size_t(o.columns) * size_t(o.rows);
  }
  accepted.openGrid(bounds, points);
}

// Column c of the grids: draws from its own generator, row by row, and keeps
// the rows on the terrain (and inside a closed curve) with their heights.
void acceptColumn(const TerrainGrids& grids, int c, AcceptedColumns& accepted, IkvnTerrainModellerModule* terrain,
                  const OdRxObjectPtr& borderObject, const FrameBasis& basis, const BoxHalves& footprint)
{
  const TerrainGrids::Outline& o = grids.outlineOfColumn(size_t(c));
  const int i = int(size_t(c) - o.firstColumn);
  Column& column = accepted[size_t(c)];
  column.rows.reserve(size_t(o.rows));
  if (grids.job.collisions)
  {
    column.boxes.reserve(size_t(o.rows));
    column.spans.reserve(size_t(o.rows));
  }
  PointDraws draws = grids.drawsOf(o, i);
  for (int j = 0; j < o.rows; ++j)
  {
    const OdGePoint3d p = grids.gridPoint(o, i, j, draws);
    double z = 0.0;
    if (!terrain->getElevation(borderObject, p.x, p.y, z, true))
      continue;
    if (o.inside)
    {
      OdGePoint3d onFace = p;
      if (!o.inside->inside(onFace))
        continue;
    }
    const Deviations d = drawDeviations(grids.info, draws);
    column.rows.push_back(Accepted{j, true, z});
    ++column.kept;
    if (grids.job.collisions)
    {
      OdGeVector3d axes[3];
      frameAxes(grids.info, basis, d, axes);
      const OdGeExtents3d box = movedBox(footprint, axes, OdGePoint3d(p.x, p.y, z));
      column.boxes.push_back(box);
      accepted.spanOf(column, box);
    }
  }
  accepted.finished(size_t(c));
}

} // namespace

void AssetSpawnInfo::recomputeInstancesOnTerrain(kvnDbAssetsSpawner* spawner)
{
  if (!spawner || spawner->associatedEntities().isEmpty())
    return;
  IkvnTerrainModellerModule* terrain = getTerrainModeller();
  OdDbDatabase* pDb = spawner->database();
  if (!terrain || !pDb)
    return;
  const OdDbObjectId borderId = terrain->getMainBorderId(pDb);
  if (!borderId.isValid())
    return;
  OdDbObjectPtr border = borderId.openObject(OdDb::kForRead);
  if (border.isNull())
    return;
  if (!usableDensity(density) || !std::isfinite(normal.length()) || normal.isZeroLength())
    return;
  const OdGePlane plane(OdGePoint3d::kOrigin, normal);

  if (spawnedXBlockId.isNull())
  {
    const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ');
    if (!blocks.isEmpty())
    {
      kvnDbXBlockPtr first = kvnOdDbXBlocksManager::getxBlockFromTableRecord(blocks.first());
      if (!first.isNull())
      {
        if (!spawner->isWriteEnabled())
          spawner->upgradeOpen();
        spawnedXBlockId = first->objectId();
      }
    }
  }

  Job job = jobOf(this, spawner);
  AcceptedColumns accepted(job);
  const double step = 1.0 / density;
  const int half = int(0.5 * step * 100000.0);
  const OdRxObjectPtr borderObject(border.get());

  TerrainGrids grids{*this, plane, step, half, job, {}, {}};
  grids.add(spawner->associatedEntities(), accepted);
  grids.openCollisionGrid(accepted);

  const FrameBasis basis(normal);
  const BoxHalves footprint(job.footprint);
  // The columns of all entities run in parallel; each draws from its own
  // generator, row by row, and keeps its accepted rows with their heights.
  kvnParallelFor(
    0, int(grids.outlineOf.size()),
    [&](int c) { acceptColumn(grids, c, accepted, terrain, borderObject, basis, footprint); },
    8, kvnSpawnPlacement::g_threads, 4);

  // Each column draws again in the same order and makes the frames of the
  // rows it keeps.
  accepted.take(instances, [&](size_t c, const Column& column, OdGeMatrix3d* out) {
    const TerrainGrids::Outline& o = grids.outlineOfColumn(c);
    const int i = int(c - o.firstColumn);
    PointDraws draws = grids.drawsOf(o, i);
    int next = 0;
    for (const Accepted& a : column.rows)
    {
      OdGePoint3d p;
      if (randomPos)
        for (; next <= a.row; ++next)
          p = grids.gridPoint(o, i, next, draws);
      else
        p = grids.gridPoint(o, i, a.row, draws);
      const Deviations d = drawDeviations(*this, draws);
      if (a.kept)
        setFrame(*out++, *this, OdGePoint3d(p.x, p.y, a.z), basis, d);
    }
  });
  spawner->recordGraphicsModified(true);
}

namespace {

// The grid of one face of a captured mesh.
void spawnOnFace(const Job& job, const kvnViewDataCollector::MeshData& mesh, const OdGeMatrix3d& toModel, int start,
                 OdUInt64 meshIndex, Column& out, bool& tooManyPoints)
{
  const AssetSpawnInfo& info = *job.info;
  const OdInt32 count = mesh.faceList[start];
  const int n = count < 0 ? -count : count;
  if (n < 3 || start + n >= int(mesh.faceList.size()))
    return;
  OdGePoint3dArray w;
  w.reserve(n);
  for (int k = 1; k <= n; ++k)
  {
    const OdInt32 vi = mesh.faceList[start + k];
    if (vi < 0 || vi >= OdInt32(mesh.points.size()))
      return;
    w.append(toModel * mesh.points[vi]);
  }
  const OdGeVector3d e1 = w[1] - w[0], e2 = w[2] - w[0];
  // A face without a normal gets no instances.
  if (e1.isZeroLength() || e2.isZeroLength() || e1.isParallelTo(e2))
    return;
  const OdGeVector3d normal = e1.crossProduct(e2).normal();
  const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  const int axis = (az >= ax && az >= ay) ? 2 : ((ay >= az && ay > ax) ? 1 : 0);
  const OdGeVector3d A = axis == 2 ? OdGeVector3d::kZAxis : (axis == 1 ? OdGeVector3d::kYAxis : OdGeVector3d::kXAxis);
  OdGeExtents3d projected, corners;
  for (const OdGePoint3d& p : w)
  {
    OdGePoint3d q = p;
    (axis == 2 ? q.z : (axis == 1 ? q.y : q.x)) = 0.0;
    projected.addPoint(q);
    corners.addPoint(p);
  }
  OdGePoint3d pmin = projected.minPoint();
  const OdGePoint3d pmax = projected.maxPoint();
  const OdGePoint3d centre = corners.minPoint() + (corners.maxPoint() - corners.minPoint()) / 2.0;
  const double g = (corners.maxPoint() - corners.minPoint()).length();
  if (g < 1e-5)
    return;
  const FaceTest face(w, centre, normal);
  if (!face.valid())
    return;
  const OdGeVector3d a1 = axis == 0 ? OdGeVector3d::kZAxis : OdGeVector3d::kXAxis;
  const OdGeVector3d a2 = axis == 1 ? OdGeVector3d::kZAxis : OdGeVector3d::kYAxis;
  const OdGeVector3d E1 = a1 * (pmax - pmin).dotProduct(a1), E2 = a2 * (pmax - pmin).dotProduct(a2);
  const double r = std::sqrt(info.density);
  const OdGeVector3d s1 = E1 / (g * r), s2 = E2 / (g * r);
  const auto countOf = [](const OdGeVector3d& edge, const OdGeVector3d& s) {
    if (edge.isZeroLength() || s.isZeroLength())
      return 1.0;
    const double c = std::floor(edge.length() / s.length());
    return c < 2.0 ? 1.0 : c;
  };
  const double c1 = countOf(E1, s1), c2 = countOf(E2, s2);
  if (!((c1 + 3.0) * (c2 + 3.0) <= double(AssetSpawnInfo::kGridLimit)))
  {
    tooManyPoints = true;
    return;
  }
  const int count1 = int(c1), count2 = int(c2);
  const OdGeVector3d S = s1 + s2;
  for (int c = 0; c < 3; ++c)
    if (S[c] != 0.0)
      pmin[c] -= std::fmod(pmin[c], S[c]);
  const OdGePoint3d q0 = pmin - S * 1.5;
  const double toPlane = normal.dotProduct(A);
  const int columns = count2 + 3;

  PointDraws draws(job.handle, job.specIndex, meshIndex, OdUInt64(start));
  for (int j = 0; j < count1 + 3; ++j)
    for (int k = 0; k < columns; ++k)
    {
      const double u = info.randomPos ? draws.bounded(-99, 99) * 0.01 : 0.0;
      const double v = info.randomPos ? draws.bounded(-99, 99) * 0.01 : 0.0;
      const OdGePoint3d grid = q0 + s1 * (j + u) + s2 * (k + v);
      OdGePoint3d p = grid + A * (normal.dotProduct(centre - grid) / toPlane);
      if (!face.inside(p))
        continue;
      bool excluded = false;
      for (const OdGeVector3d& x : info.excludedNormals)
        if (!x.isZeroLength() && x.angleTo(normal) < info.excludedNormalsAngle * M_PI / 180.0)
        {
          excluded = true;
          break;
        }
      for (const std::pair<double, double>& range : info.excludedElevationRanges)
        if (range.first <= p.z && p.z <= range.second)
        {
          excluded = true;
          break;
        }
      if (!excluded)
      {
        accept(job, out, frame(job, p, normal, draws));
      }
    }
}

} // namespace

void AssetSpawnInfo::recomputeInstancesAroundObjects(kvnDbAssetsSpawner* spawner)
{
  if (!spawner || spawner->associatedEntities().isEmpty() || spawnedXBlockId.isNull())
    return;
  if (!usableDensity(density))
    return;
  Job job = jobOf(this, spawner);
  AcceptedColumns accepted(job);
  bool tooManyPoints = false;
  OdUInt64 meshIndex = 0;
  kvnViewDataCollector::CollectCallback callback = [&](const OdDbObjectId&, const OdDbObjectId&,
                                                       const kvnViewDataCollector::MeshData& mesh,
                                                       const OdDbObjectId&, const OdDbObjectId&,
                                                       const OdGeMatrix3d& toModel) {
    if (tooManyPoints)
      return;
    const OdUInt64 index = meshIndex++;
    std::vector<int> starts;
    for (int at = 0; at < int(mesh.faceList.size());)
    {
      starts.push_back(at);
      const OdInt64 count = mesh.faceList[at];
      const OdInt64 next = at + (count < 0 ? -count : count) + 1;
      at = next > OdInt64(INT_MAX) ? INT_MAX : int(next);
    }
    const size_t first = accepted.add(starts.size());
    std::vector<char> refused(starts.size(), 0);
    kvnParallelFor(
      0, int(starts.size()),
      [&](int f) {
        bool many = false;
        spawnOnFace(job, mesh, toModel, starts[size_t(f)], index, accepted[first + size_t(f)], many);
        refused[size_t(f)] = many ? 1 : 0;
      },
      64, kvnSpawnPlacement::g_threads);
    for (size_t f = 0; f < starts.size(); ++f)
      if (refused[f])
        tooManyPoints = true;
  };
  OdArray<OdDbObjectId> ids;
  for (const OdDbObjectId& id : spawner->associatedEntities())
    if (id.isValid() && !id.isErased())
      ids.append(id);
  if (!ids.isEmpty())
    kvnViewDataCollector::Statics::collectObjectsData(ids, &callback, false);
  if (tooManyPoints)
    tooMany();
  accepted.take(instances, [](size_t, const Column& column, OdGeMatrix3d* out) {
    std::copy(column.transforms.begin(), column.transforms.end(), out);
  });
  spawner->recordGraphicsModified(true);
}
