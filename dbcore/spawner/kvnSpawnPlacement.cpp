// The two computations of a spawn entry. Every column of a terrain
// grid and every face draws its jitter, scale, turn and tilt from a generator
// of its own, seeded by the spawner's handle, the entry's index and
// the column's or face's place, and collisions are resolved in grid order
// after the parallel loop: unchanged inputs give the same instances on any
// number of threads. Each computation fills a new list, taken over only when
// it ends.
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

#include <BRepTopAdaptor_FClass2d.hxx>
#include <CSLib_Class2d.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <unordered_map>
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
    BRepTools::UVBounds(face, m_u0, m_u1, m_v0, m_v1);
    m_faceClassifier.reset(new BRepTopAdaptor_FClass2d(face, kBoundaryTolerance));
  }
  // The polygon of the corners in the plane through origin with the normal.
  FaceTest(const OdGePoint3dArray& corners, const OdGePoint3d& origin, const OdGeVector3d& normal)
  {
    if (corners.size() < 3 || normal.isZeroLength())
      return;
    m_plane = gp_Pln(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(normal.x, normal.y, normal.z));
    TColgp_Array1OfPnt2d uv(1, int(corners.size()));
    m_u0 = m_v0 = 1e300;
    m_u1 = m_v1 = -1e300;
    for (unsigned int i = 0; i < corners.size(); ++i)
    {
      double u = 0.0, v = 0.0;
      ElSLib::Parameters(m_plane, gp_Pnt(corners[i].x, corners[i].y, corners[i].z), u, v);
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
    ElSLib::Parameters(m_plane, gp_Pnt(point.x, point.y, point.z), u, v);
    if (u <= m_u0 || u >= m_u1 || v <= m_v0 || v >= m_v1)
      return false;
    const gp_Pnt2d uv(u, v);
    if (m_polygonClassifier ? m_polygonClassifier->SiDans(uv) != 1
                            : m_faceClassifier->Perform(uv) != TopAbs_IN)
      return false;
    const gp_Pnt on = ElSLib::Value(u, v, m_plane);
    point.set(on.X(), on.Y(), on.Z());
    return true;
  }

private:
  // Points this close to the boundary are on it.
  static constexpr double kBoundaryTolerance = 1e-7;
  gp_Pln m_plane;
  double m_u0 = 0.0, m_u1 = 0.0, m_v0 = 0.0, m_v1 = 0.0;
  std::unique_ptr<BRepTopAdaptor_FClass2d> m_faceClassifier;
  std::unique_ptr<CSLib_Class2d> m_polygonClassifier;
};

// What the accepted points of one grid column or face give, in grid order:
// their transforms, with their footprint boxes when collisions count.
struct Column
{
  std::vector<OdGeMatrix3d> transforms;
  std::vector<OdGeExtents3d> boxes;
};

// The placed footprint boxes in a uniform grid of about the footprint's size.
class PlacedBoxes
{
public:
  explicit PlacedBoxes(double cell) : m_cell(cell > 1e-9 ? cell : 1e-9) {}
  void reserve(size_t more)
  {
    m_boxes.reserve(m_boxes.size() + more);
    m_cells.reserve(m_cells.size() + more);
  }
  // False when the box meets one placed already; otherwise it is placed.
  bool place(const OdGeExtents3d& box)
  {
    const OdInt64 x0 = cellOf(box.minPoint().x), x1 = cellOf(box.maxPoint().x);
    const OdInt64 y0 = cellOf(box.minPoint().y), y1 = cellOf(box.maxPoint().y);
    for (OdInt64 x = x0; x <= x1; ++x)
      for (OdInt64 y = y0; y <= y1; ++y)
      {
        auto found = m_cells.find(key(x, y));
        if (found == m_cells.end())
          continue;
        for (int i : found->second)
          if (meet(m_boxes[i], box))
            return false;
      }
    const int index = int(m_boxes.size());
    m_boxes.push_back(box);
    for (OdInt64 x = x0; x <= x1; ++x)
      for (OdInt64 y = y0; y <= y1; ++y)
        m_cells[key(x, y)].push_back(index);
    return true;
  }

private:
  OdInt64 cellOf(double c) const
  {
    const double k = std::floor(c / m_cell);
    return k < -1e15 ? OdInt64(-1e15) : (k > 1e15 ? OdInt64(1e15) : OdInt64(k));
  }
  static OdUInt64 key(OdInt64 x, OdInt64 y) { return (OdUInt64(x) * 0x9e3779b97f4a7c15ull) ^ OdUInt64(y); }
  static bool meet(const OdGeExtents3d& a, const OdGeExtents3d& b)
  {
    return !(a.maxPoint().x < b.minPoint().x || b.maxPoint().x < a.minPoint().x || a.maxPoint().y < b.minPoint().y ||
             b.maxPoint().y < a.minPoint().y || a.maxPoint().z < b.minPoint().z || b.maxPoint().z < a.minPoint().z);
  }
  double m_cell;
  std::vector<OdGeExtents3d> m_boxes;
  std::unordered_map<OdUInt64, std::vector<int>> m_cells;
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

// The frame at P along N with the random deviations of the entry.
OdGeMatrix3d frame(const Job& job, const OdGePoint3d& p, const OdGeVector3d& n, PointDraws& draws)
{
  const AssetSpawnInfo& info = *job.info;
  const OdGeVector3d x = n.perpVector();
  const OdGeVector3d y = n.crossProduct(x);
  OdGeMatrix3d m;
  m.setCoordSystem(p, x, y, n);
  if (std::fabs(info.scaleMaxDiff) > 0.001)
  {
    const double s = draws.limited(info.scaleMaxDiff);
    const double f = s > 0.0 ? 1.0 + s : 1.0 / (1.0 + std::fabs(s));
    m = OdGeMatrix3d::scaling(f, p) * m;
  }
  if (std::fabs(info.axisRotationMaxAngle) > 0.001)
  {
    const double a = draws.limited(info.axisRotationMaxAngle);
    m = OdGeMatrix3d::rotation(a * M_PI / 180.0, n, p) * m;
  }
  if (std::fabs(info.normalMaxAngle) > 0.001)
  {
    const double b = draws.limited(info.normalMaxAngle) * M_PI / 180.0;
    const double c = draws.limited(info.normalMaxAngle) * M_PI / 180.0;
    OdGeVector3d pv = n.perpVector();
    OdGeVector3d qv = n.crossProduct(pv);
    if (draws.bounded(0, 2) == 1)
    {
      pv.rotateBy(b, qv);
      qv.rotateBy(c, pv);
    }
    else
    {
      qv.rotateBy(c, pv);
      pv.rotateBy(b, qv);
    }
    m = OdGeMatrix3d::rotation(b, pv, p) * OdGeMatrix3d::rotation(c, qv, p) * m;
  }
  return m;
}

void accept(const Job& job, Column& into, const OdGeMatrix3d& m)
{
  into.transforms.push_back(m);
  if (job.collisions)
  {
    OdGeExtents3d box = job.footprint;
    box.transformBy(m);
    into.boxes.push_back(box);
  }
}

double cellFor(const Job& job);
[[noreturn]] void tooMany();

// The columns of every entity or face, in grid order, made into one
// instance list at the end: collisions are resolved in that order, each box
// against the boxes placed before it, then the kept transforms are copied
// into the list on all threads.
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
  QVector<OdGeMatrix3d> take()
  {
    if (m_job.collisions)
      resolveCollisions();
    std::vector<size_t> offsets(m_columns.size() + 1, 0);
    for (size_t i = 0; i < m_columns.size(); ++i)
      offsets[i + 1] = offsets[i] + m_columns[i].transforms.size();
    if (offsets.back() > size_t(INT_MAX / 2))
      tooMany();
    QVector<OdGeMatrix3d> list;
    list.resize(int(offsets.back()));
    OdGeMatrix3d* out = list.data();
    // A short list is copied on the calling thread: starting a team costs more.
    const int serialBelow = offsets.back() >= kParallelCopy ? 64 : INT_MAX;
    kvnParallelFor(
      0, int(m_columns.size()),
      [&](int i) {
        std::vector<OdGeMatrix3d>& from = m_columns[size_t(i)].transforms;
        std::copy(from.begin(), from.end(), out + offsets[size_t(i)]);
        std::vector<OdGeMatrix3d>().swap(from);
      },
      serialBelow, kvnSpawnPlacement::g_threads);
    m_columns.clear();
    return list;
  }

private:
  static constexpr size_t kParallelCopy = 1u << 18;
  void resolveCollisions();
  const Job& m_job;
  std::vector<Column> m_columns;
};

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

void AcceptedColumns::resolveCollisions()
{
  size_t total = 0;
  for (const Column& column : m_columns)
    total += column.boxes.size();
  PlacedBoxes placed(cellFor(m_job));
  placed.reserve(total);
  for (Column& column : m_columns)
  {
    size_t kept = 0;
    for (size_t k = 0; k < column.boxes.size(); ++k)
      if (placed.place(column.boxes[k]))
      {
        if (kept != k)
          column.transforms[kept] = column.transforms[k];
        ++kept;
      }
    column.transforms.resize(kept);
    std::vector<OdGeExtents3d>().swap(column.boxes);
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

  Job job;
  job.info = this;
  job.handle = OdUInt64(spawner->getDbHandle());
  job.specIndex = specIndexOf(this, spawner);
  job.footprint = footprintBox(*this, job.collisions);
  AcceptedColumns accepted(job);
  const double step = 1.0 / density;
  const OdRxObjectPtr borderObject(border.get());

  const QVector<OdDbObjectId>& entities = spawner->associatedEntities();
  for (int e = 0; e < entities.size(); ++e)
  {
    OdDbEntityPtr entity = OdDbEntity::cast(entities[e].openObject(OdDb::kForRead).get());
    if (entity.isNull() || entity->isErased() || entity->isEraseStatusToggled())
      continue;
    OdGeExtents3d box;
    if (entity->getGeomExtents(box) != eOk || !box.isValidExtents())
      continue;
    const std::unique_ptr<FaceTest> curveTest = closedCurveTest(entity);
    const FaceTest noFace;
    const FaceTest& face = curveTest ? *curveTest : noFace;
    const OdGePoint2d a = plane.paramOf(plane.closestPointTo(box.minPoint()));
    const OdGePoint2d b = plane.paramOf(plane.closestPointTo(box.maxPoint()));
    if (a.distanceTo(b) < 0.01)
      continue;
    if (spawnedXBlockId.isNull())
      continue;
    const double umin = std::min(a.x, b.x), umax = std::max(a.x, b.x);
    const double vmin = std::min(a.y, b.y), vmax = std::max(a.y, b.y);
    const double columns = std::floor((umax - umin) / step), rows = std::floor((vmax - vmin) / step);
    if (!(columns * rows <= double(kGridLimit)))
      tooMany();
    if (columns < 1.0 || rows < 1.0)
      continue;
    const int E = int(columns), F = int(rows);
    const size_t first = accepted.add(size_t(E));
    const int half = int(0.5 * step * 100000.0);
    // Columns run in parallel; each draws from its own generator, row by row.
    kvnParallelFor(
      0, E,
      [&](int i) {
        Column& column = accepted[first + size_t(i)];
        column.transforms.reserve(size_t(F));
        if (job.collisions)
          column.boxes.reserve(size_t(F));
        PointDraws draws(job.handle, job.specIndex, OdUInt64(e), OdUInt64(i));
        for (int j = 0; j < F; ++j)
        {
          OdGePoint3d p = plane.evalPoint(OdGePoint2d(umin + i * step, vmin + j * step));
          if (randomPos)
          {
            p.x += draws.bounded(-half, half) / 100000.0;
            p.y += draws.bounded(-half, half) / 100000.0;
          }
          double z = 0.0;
          if (!terrain->getElevation(borderObject, p.x, p.y, z, true))
            continue;
          if (face.valid())
          {
            OdGePoint3d onFace = p;
            if (!face.inside(onFace))
              continue;
          }
          accept(job, column, frame(job, OdGePoint3d(p.x, p.y, z), normal, draws));
        }
      },
      8, kvnSpawnPlacement::g_threads);
  }
  QVector<OdGeMatrix3d> placedInstances = accepted.take();
  instances.swap(placedInstances);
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
  Job job;
  job.info = this;
  job.handle = OdUInt64(spawner->getDbHandle());
  job.specIndex = specIndexOf(this, spawner);
  job.footprint = footprintBox(*this, job.collisions);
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
  QVector<OdGeMatrix3d> placedInstances = accepted.take();
  instances.swap(placedInstances);
  spawner->recordGraphicsModified(true);
}
