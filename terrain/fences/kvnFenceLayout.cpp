// The fence's spine, terrain samples and column layout, its build of the
// layout and its transformation.
#include "kvnDbFence.h"
#include "kvnDbFenceFiled.h"

#include "TTerrainAccess.h"
#include "kvnDbBorder.h"
#include "kvnBorderReactorPause.h"
#include "kvnLogElapsed.h"
#include "kvnNurbsData.h"
#include "kvnOCTools.h"

#include "IkvnConsole.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <QElapsedTimer>
#include <QObject>

#include <algorithm>
#include <cmath>

namespace {

// Turns the fence's spline into a spine of vertices, places columns and gates along it and hands
// them to the mesh builder. runBuild drives this: runLayoutAndParts gathers vertex, gate and
// regular columns, sorts them and gives them height and rotation before buildParts makes the
// meshes. The layout lives in m_filed and the spine in m_spine, so a failed build restores the
// first and rebuilds the second. subTransformBy moves a finished layout in place and builds again
// only when the terrain samples differ in count or height. Segment lengths for the spacing are
// measured in plan.
double dist2d(const OdGePoint3d& a, const OdGePoint3d& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Sample and column counts per segment: the points at every spacing, the
// last one at least (spacing - slack) before the segment's end.
int stepsOn(double length, double spacing, double slack)
{
  // Length 10, spacing 2 and slack 0.9 give int(5.45) - 1 = 4, so points fall at 2, 4, 6 and 8.
  // Length 9 gives 3, because a point at 8 would stand 1 before the end, less than the 1.1
  // required. A short segment gives 0 or -1, and the callers' loops from 1 then do nothing.
  return int((length + slack) / spacing) - 1;
}

// The segments of a spine in walking order: the closing one first on a
// closed spine.
template <class Visit>
void forEachSegment(const TPolyline& spine, Visit visit)
{
  if (spine.vertexCount() < 2)
    return;
  // The closing segment starts from the last vertex's station, so its points get stations beyond
  // that vertex. The walking order fixes the order of the samples, which didSpineChanged compares
  // by index.
  if (spine.isClosed())
    visit(*spine.lastVertex(), *spine.firstVertex(), spine.lastVertex()->station());
  for (TVertex* v = spine.firstVertex(); v && spine.nextVertex(v); v = spine.nextVertex(v))
    visit(*v, *spine.nextVertex(v), v->station());
}

void buildSpine(const OdDbSpline* spline, TPolyline& spine)
{
  // Cleared before the count is checked, so a spline with fewer than 4 control points leaves an
  // empty spine and not the old one.
  spine.clear();
  const int n = spline->numControlPoints();
  if (n < 4)
    return;
  // Each vertex is followed by two tangent points, so 7 control points give the vertices 0, 3 and
  // 6.
  for (int i = 0; i < n; i += 3)
  {
    OdGePoint3d p;
    spline->getControlPointAt(i, p);
    spine.appendPoint(p);
  }
  spine.setClosed(spline->isClosed());
  if (spine.vertexCount() >= 2)
    spine.assignStations(0.0);
}

// Where the sort puts columns on one station.
int tieRank(int kind)
{
  // On equal stations a gate's start sorts first and its end last. A vertex or regular column that
  // coincides with a gate post thus lands inside the opening, where sortFenceColumns drops it and
  // the post is not doubled.
  switch (kind)
  {
  case SFenceColumn::kGateStart:
    return 0;
  case SFenceColumn::kSpineVertex:
    return 1;
  case SFenceColumn::kRegular:
    return 2;
  default:
    return 3;
  }
}

// Each vertex of the line takes the terrain's height where the terrain has one.
void liftOntoTerrain(const TTerrainAccess& terrain, TPolyline& line)
{
  for (TVertex* v = line.firstVertex(); v; v = line.nextVertex(v))
  {
    double z = v->z();
    if (terrain.elevation(v->x(), v->y(), z))
      v->setZ(z);
  }
}

} // namespace

void sampleFenceSpine(const OdDbEntity* fence, TPolyline& spine, OdGePoint3dArray& samples, double spacing)
{
  // The negated comparison refuses a NaN spacing as well as zero and negative ones. Returning here
  // or without open terrain leaves spine and samples untouched.
  if (!(spacing > 1e-10) || !fence)
    return;
  OdDbDatabase* db = fence->database();
  const TTerrainAccess terrain(db);
  if (!terrain.isOpen())
    return;
  // This lifts the caller's own spine, whose stations must already be assigned for pointAtStation
  // below.
  liftOntoTerrain(terrain, spine);
  if (spine.vertexCount() <= 1)
    return;
  // Samples are appended, so callers pass an empty array. The two ends come first, then the points
  // between them.
  samples.append(spine.firstVertex()->getPoint());
  samples.append(spine.lastVertex()->getPoint());
  const double slack = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.9);
  forEachSegment(spine, [&](const TVertex& u, const TVertex& v, double start) {
    const int n = stepsOn(dist2d(u.getPoint(), v.getPoint()), spacing, slack);
    for (int i = 1; i <= n; ++i)
    {
      OdGePoint3d p;
      if (!spine.pointAtStation(start + i * spacing, p))
        continue;
      terrain.drape(p);
      samples.append(p);
    }
  });
}

void kvnDbFence::regenFenceSpine()
{
  buildSpine(this, m_spine);
  if (m_spine.vertexCount() < 2)
    return;
  m_filed->spineSamples.clear();
  sampleFenceSpine(this, m_spine, m_filed->spineSamples, m_filed->params.ColumnSpacing);
  // sampleFenceSpine returns before lifting when the column spacing is unusable; this call lifts
  // the spine in that case too.
  assignFenceSpineTerrainElevation();
}

void kvnDbFence::assignFenceSpineTerrainElevation()
{
  const TTerrainAccess terrain(database());
  if (!terrain.isOpen())
    return;
  liftOntoTerrain(terrain, m_spine);
}

// Samples a local spine with the stored spacing and compares it with the kept samples, leaving the
// fence as it is. Changed terrain counts as well as moved control points, because the samples
// carry terrain heights.
bool kvnDbFence::didSpineChanged() const
{
  TPolyline spine;
  buildSpine(this, spine);
  OdGePoint3dArray samples;
  if (spine.vertexCount() >= 2)
    sampleFenceSpine(this, spine, samples, m_filed->params.ColumnSpacing);
  const OdGePoint3dArray& kept = m_filed->spineSamples;
  if (samples.size() != kept.size())
    return true;
  for (size_t i = 0; i < samples.size(); ++i)
    if (!samples[i].isEqualTo(kept[i]))
      return true;
  return false;
}

void kvnDbFence::recalcCuspTangents()
{
  kvnNurbsData nurbs(this);
  if (nurbs.points.size() < 4)
    return;
  kvnPointModeArray modes;
  // One mode per vertex, not per control point: 7 points give (7 + 2) / 3 = 3 modes.
  modes.resize((nurbs.points.size() + 2) / 3, kvnOdDbSplineStaticEx::Sharp);
  kvnDbXSpline::recalcTangents(nurbs.points, modes, nurbs.closed, true, nullptr, 0.25);
  setNurbsData(nurbs.degree, nurbs.rational, nurbs.closed, nurbs.periodic, nurbs.points, nurbs.knots, nurbs.weights);
}

bool kvnDbFence::PointOnCurve(OdGePoint3d& point, double& direction, double& station, double halfWidth) const
{
  OdDbDatabase* db = database();
  // NaN marks the point as unset: should closestPoint report success without writing it, the isnan
  // test still turns the call down.
  OdGePoint3d nearest(std::nan(""), 0.0, 0.0);
  double found = 0.0;
  if (!m_spine.closestPoint(point, kvnFieldEntityUnitTransform::getDefaultDistance(db, 100.0), nearest, found) ||
      std::isnan(nearest.x))
    return false;
  station = found;
  OdGePoint3d plus, minus;
  // The point ahead must lie on the spine or the call fails, with station already written but
  // point and direction untouched. Where there is no point behind, the one ahead stands in and
  // merely repeats its height.
  if (!m_spine.pointAtStation(found + halfWidth, plus))
    return false;
  if (!m_spine.pointAtStation(found - halfWidth, minus))
    minus = plus;
  // The direction runs towards increasing stations, in radians from the X axis.
  direction = std::atan2(plus.y - nearest.y, plus.x - nearest.x);
  double height = nearest.z;
  const TTerrainAccess terrain(db);
  if (terrain.isOpen())
  {
    double a = nearest.z, b = nearest.z, c = nearest.z;
    terrain.elevation(plus.x, plus.y, a);
    terrain.elevation(minus.x, minus.y, b);
    terrain.elevation(nearest.x, nearest.y, c);
    // The highest ground under the centre and both sides counts: 10.0, 10.4 and 10.2 put the point
    // at 10.4.
    height = std::max(a, std::max(b, c));
  }
  point.set(nearest.x, nearest.y, height);
  return true;
}

void kvnDbFence::CreateGateColumns()
{
  SFenceParameters& p = m_filed->params;
  const TTerrainAccess terrain(database());
  for (SFenceGate& gate : m_filed->gates)
  {
    // Wiped first, since each continue below has to leave the gate unplaced; placed turns true
    // only after both posts exist.
    gate.placed = false;
    gate.firstLeafMesh = gate.secondLeafMesh = -1;
    gate.direction = 0.0;
    if (gate.Width <= 0.01)
      continue;
    OdGePoint3d centre;
    // A gate beyond the spine's end stays in the list, unplaced.
    if (!m_spine.pointAtStation(gate.station, centre))
      continue;
    gate.centre = centre;
    gate.startHinge = gate.endHinge = gate.angleHandle = OdGePoint3d::kOrigin;
    // Distance along the spine from the gate's centre to each post. A column width of 0.1 and a
    // gate width of 1.0 give 0.55, so a gate at station 5 has its posts at 4.45 and 5.55.
    const double a = std::fabs(p.ColumnWidth / 2.0) + std::fabs(gate.Width / 2.0);
    OdGePoint3d minus, plus;
    // The straight distance between the posts must match the run along the spine, which rules out
    // a gate bent round a vertex: centred on a right angle with a = 0.55, the posts stand 0.78
    // apart instead of 1.1. The negated test refuses NaN too.
    if (!m_spine.pointAtStation(gate.station - a, minus) || !m_spine.pointAtStation(gate.station + a, plus) ||
        !(std::fabs(dist2d(minus, plus) - 2.0 * a) < 0.001))
      continue;
    // The columns keep these undraped points because FinalizeColumns sets their heights itself;
    // the draped ones serve to find the gate's level.
    const OdGePoint3d footMinus = minus, footPlus = plus;
    if (terrain.isOpen())
    {
      terrain.drape(minus);
      terrain.drape(plus);
      terrain.drape(centre);
    }
    // Hinges and centre share the highest of the three heights plus Elevation, so the gate hangs
    // level on a slope.
    const double h = std::max(std::max(minus.z, plus.z), centre.z) + p.Elevation;
    gate.startHinge = OdGePoint3d(minus.x, minus.y, h);
    gate.endHinge = OdGePoint3d(plus.x, plus.y, h);
    gate.centre = OdGePoint3d(centre.x, centre.y, h);
    SFenceColumn start, end;
    start.kind = SFenceColumn::kGateStart;
    start.position = footMinus;
    start.station = gate.station - a;
    end.kind = SFenceColumn::kGateEnd;
    end.position = footPlus;
    end.station = gate.station + a;
    m_filed->columns.append(start);
    m_filed->columns.append(end);
    gate.direction = kvnOCTools::calcAbsAngle(gate.startHinge, gate.endHinge);
    gate.placed = true;
    // The handle slides between centre and start hinge: an OpeningAngle of 0 puts it halfway, 90
    // at 0.75 of the way and 180 on the hinge.
    const double d = 0.5 + gate.OpeningAngle * (1.0 / 360.0);
    gate.angleHandle = OdGePoint3d(gate.centre.x + (gate.startHinge.x - gate.centre.x) * d,
                                   gate.centre.y + (gate.startHinge.y - gate.centre.y) * d, h);
  }
}

void kvnDbFence::CreateRegularSpacedColumns()
{
  const double spacing = m_filed->params.ColumnSpacing;
  if (!(spacing > 1e-10))
    return;
  // Slack and count match sampleFenceSpine, so these columns stand on the sampled stations.
  // Counting restarts at each vertex, whose own column comes from runLayoutAndParts.
  const double slack = kvnFieldEntityUnitTransform::getDefaultDistance(database(), 0.9);
  forEachSegment(m_spine, [&](const TVertex& u, const TVertex& v, double start) {
    const int n = stepsOn(dist2d(u.getPoint(), v.getPoint()), spacing, slack);
    for (int i = 1; i <= n; ++i)
    {
      const double c = start + i * spacing;
      OdGePoint3d p;
      if (!m_spine.pointAtStation(c, p))
        continue;
      SFenceColumn column;
      column.kind = SFenceColumn::kRegular;
      column.position = p;
      column.station = c;
      m_filed->columns.append(column);
    }
  });
}

void sortFenceColumns(OdArray<SFenceColumn>& columns)
{
  std::stable_sort(columns.begin(), columns.end(), [](const SFenceColumn& a, const SFenceColumn& b) {
    if (a.station != b.station)
      return a.station < b.station;
    return tieRank(a.kind) < tieRank(b.kind);
  });
  // Columns inside a gate opening go: walking back, an opening runs from its
  // end column to its start column.
  OdArray<SFenceColumn> kept;
  kept.reserve(columns.size());
  bool inside = false;
  // For stations 4, 4.45 (start), 5, 5.55 (end) and 6 the walk keeps 6 and the end, drops 5, then
  // keeps the start and 4.
  for (size_t i = columns.size(); i-- > 0;)
  {
    const SFenceColumn& c = columns[i];
    if (c.kind == SFenceColumn::kGateStart)
      inside = false;
    else if (c.kind == SFenceColumn::kGateEnd)
      inside = true;
    else if (inside)
      continue;
    kept.push_back(c);
  }
  std::reverse(kept.begin(), kept.end());
  columns = kept;
}

void kvnDbFence::SortColumns() { sortFenceColumns(m_filed->columns); }

void kvnDbFence::FinalizeColumns()
{
  OdArray<SFenceColumn>& columns = m_filed->columns;
  SFenceParameters& p = m_filed->params;
  const int n = int(columns.size());
  if (n < 2)
    return;
  const TTerrainAccess terrain(database());
  for (SFenceColumn& c : columns)
  {
    double ground = 0.0;
    // The earlier height is discarded. Elevation is an offset above the ground, or the height
    // itself where the terrain gives none: ground 12.0 and Elevation 0.2 make 12.2.
    c.position.z = p.Elevation;
    if (terrain.isOpen() && terrain.elevation(c.position.x, c.position.y, ground))
      c.position.z += ground;
  }
  int previous = -1;
  for (int i = 0; i < n; ++i)
  {
    const bool vertex = columns[size_t(i)].kind == SFenceColumn::kSpineVertex;
    if (vertex && previous >= 0)
    {
      const double angle = kvnOCTools::calcAbsAngle(columns[size_t(previous)].position, columns[size_t(i)].position);
      // The range includes both vertices, so a shared one is written twice and ends with the
      // direction of the stretch that leaves it.
      for (int k = previous; k <= i; ++k)
        columns[size_t(k)].rotation = angle;
    }
    if (vertex)
      previous = i;
    else if (i == n - 1 && previous >= 0)
    {
      // The closing stretch runs back to the first column.
      const double angle = kvnOCTools::calcAbsAngle(columns[size_t(previous)].position, columns[0].position);
      for (int k = previous; k <= i; ++k)
        columns[size_t(k)].rotation = angle;
    }
  }
  p.ColumnsCount = n;
  double step = std::fabs(columns[0].position.z - columns[size_t(n - 1)].position.z);
  for (int i = 1; i < n; ++i)
    step = std::max(step, std::fabs(columns[size_t(i)].position.z - columns[size_t(i - 1)].position.z));
  p.MaxStep = step;
  // A stepped fence needs room for its largest step: ColumnHeight 2.0 and MaxStep 0.3 build to
  // 2.3, an unstepped one to 2.0.
  p.BuildHeight = p.ColumnHeight + (p.Stepped ? p.MaxStep : 0.0);
}

void kvnDbFence::CalculateColumnsOffset(int a, int b)
{
  OdArray<SFenceColumn>& columns = m_filed->columns;
  if (a < 0 || b < 0 || a >= int(columns.size()) || b >= int(columns.size()))
    return;
  SFenceColumn& ca = columns[size_t(a)];
  SFenceColumn& cb = columns[size_t(b)];
  const double top = std::max(ca.position.z, cb.position.z);
  // The lower column grows to the level of the higher one. The maximum keeps what the neighbour on
  // the other side asked for: heights 1.0, 1.3 and 1.1 end with extras 0.3, 0 and 0.2.
  ca.stepExtra = std::max(ca.stepExtra, top - ca.position.z);
  cb.stepExtra = std::max(cb.stepExtra, top - cb.position.z);
}

void kvnDbFence::makeDrawingColumns()
{
  OdArray<SFenceColumn>& columns = m_filed->columns;
  if (m_filed->partGroups.at(kColumnBodies, 0) == -1 || columns.size() < 2)
    return;
  // Zeroed before Stepped is looked at, because CalculateColumnsOffset can only raise the extras
  // and an unstepped fence must have none.
  for (SFenceColumn& c : columns)
    c.stepExtra = 0.0;
  if (!m_filed->params.Stepped)
    return;
  const int n = int(columns.size());
  for (int i = 0; i + 1 < n; ++i)
    CalculateColumnsOffset(i, i + 1);
  if (isClosed())
    CalculateColumnsOffset(n - 1, 0);
}

// These counts tell buildParts how many variants to make, and the index getters below draw from
// the same range. All four must follow UVScrambling: without it one variant is built and only
// index 0 exists.
int kvnDbFence::getMaxDifferentColumns() const { return m_filed->params.UVScrambling ? kVariants : 1; }
int kvnDbFence::getMaxDifferentBboards() const { return m_filed->params.UVScrambling ? kVariants : 1; }
int kvnDbFence::getRandomColumnIndex()
{
  return m_filed->params.UVScrambling ? m_columnVariantBag.next() % kVariants : 0;
}
int kvnDbFence::getRandomBoardIndex()
{
  return m_filed->params.UVScrambling ? m_boardVariantBag.next() % kVariants : 0;
}

// Stores the gate as given; its hinges, direction and placed flag come from CreateGateColumns in
// the requested build.
void kvnDbFence::NewGate(SFenceGate& gate)
{
  assertWriteEnabled();
  m_filed->gates.append(gate);
  requestRebuild();
}

void kvnDbFence::runBuild()
{
  m_filed->bom.clearRows();
  m_filed->bom.assignId(database());
  QElapsedTimer timer;
  timer.start();
  if (!m_filed->materialManager)
  {
    m_filed->materialManager = createMaterialManager(database());
    // restart also returns the time so far, so the figure logged for the fence leaves out the
    // materials.
    logElapsed(QStringLiteral("Fence Material"), int(timer.restart()));
  }
  runLayoutAndParts();
  logElapsed(QStringLiteral("Fence"), int(timer.elapsed()));
  // Both references are taken only now, because a failed layout replaces the object behind m_filed
  // and an earlier reference would dangle.
  const SFenceParameters& p = m_filed->params;
  CBillOfMaterials& bom = m_filed->bom;
  bom.addRow(OdString::fromQString(QObject::tr("Length on terrain")), 3, p.TerrainLength);
  bom.addRow(OdString::fromQString(QObject::tr("Surface")), 2, p.SurfaceArea);
  bom.addRow(OdString::fromQString(QObject::tr("Columns")), 0, p.ColumnsCount);
  bom.addRow(OdString::fromQString(QObject::tr("Boards")), 0, p.BoardsCount);
  // Gates are numbered from 1 in stored order, unplaced ones included. Their area uses
  // ColumnHeight: 1.2 wide and 2.0 high gives 2.4.
  int number = 1;
  for (const SFenceGate& gate : m_filed->gates)
  {
    bom.addRow(OdString::fromQString(QObject::tr("Opening(%1) Length").arg(number)), 3, gate.Width);
    bom.addRow(OdString::fromQString(QObject::tr("Opening(%1) Area").arg(number)), 2, gate.Width * p.ColumnHeight);
    ++number;
  }
}

void kvnDbFence::runLayoutAndParts()
{
  const kvnSiteBuildPause suspension(database(), OD_T("kvnDbFence::BuildFence"));
  // The layout is made on the fence itself; a failure puts back what the
  // fence had and says so.
  std::unique_ptr<Filed> before(new Filed(*m_filed));
  try
  {
    SFenceParameters& p = m_filed->params;
    m_filed->partGroups.clear();
    // Reset up front because a fence with too few points skips the layout below and must then
    // report no columns and no step.
    p.BuildHeight = p.MaxStep = p.TerrainLength = p.SurfaceArea = 0.0;
    p.ColumnsCount = p.BoardsCount = 0;
    m_filed->partMeshes.SetDataBase(database());
    recalcCuspTangents();
    refreshSplinePrevParams();
    m_filed->partMeshes.clear();
    m_filed->railMeshes.clear();
    m_filed->gateMeshes.clear();
    m_filed->columns.clear();
    m_spine.clear();
    const int n = numControlPoints();
    if (n > 3)
    {
      double running = 0.0;
      OdGePoint3d last;
      for (int i = 0; i < n; i += 3)
      {
        OdGePoint3d cp;
        getControlPointAt(i, cp);
        if (i > 0)
          running += last.distanceTo(cp);
        SFenceColumn column;
        column.kind = SFenceColumn::kSpineVertex;
        column.position = cp;
        column.station = running;
        m_filed->columns.append(column);
        m_spine.appendPoint(cp);
        last = cp;
      }
      m_spine.setClosed(isClosed());
      m_spine.assignStations(0.0);
      m_filed->spineSamples.clear();
      sampleFenceSpine(this, m_spine, m_filed->spineSamples, p.ColumnSpacing);
      assignFenceSpineTerrainElevation();
    }
    if (m_filed->columns.size() > 1)
    {
      // The order matters: gates and regular columns need the finished spine, sorting needs them
      // all appended, and FinalizeColumns works on neighbours, so it needs them sorted with the
      // openings emptied.
      CreateGateColumns();
      CreateRegularSpacedColumns();
      SortColumns();
      FinalizeColumns();
      // The three caches number their drawing markers one after the other.
      m_filed->partMeshes.setStartGsMarker(1);
      buildParts();
    }
    m_filed->terrainPath.update(OdDbDatabasePtr(database()), OdDbObjectPtr(this), false, false);
    p.TerrainLength = m_filed->terrainPath.length();
    p.SurfaceArea = p.TerrainLength * p.ColumnHeight;
    p.BoardsCount = getBoardsCount();
  }
  catch (const OdError& e)
  {
    // p refers into the object released here and must not be used afterwards. m_spine is not part
    // of Filed, so it is rebuilt from the control points.
    m_filed = std::move(before);
    buildSpine(this, m_spine);
    if (IkvnConsole* console = getConsole())
      console->printLine(OdString::fromQString(QObject::tr("kvnDbFence: the build failed (%1); the fence keeps its "
                                                           "previous geometry").arg(e.description().toQString())),
                         0);
    return;
  }
  catch (const std::exception& e)
  {
    m_filed = std::move(before);
    buildSpine(this, m_spine);
    if (IkvnConsole* console = getConsole())
      console->printLine(OdString::fromQString(QObject::tr("kvnDbFence: the build failed (%1); the fence keeps its "
                                                           "previous geometry").arg(QString::fromLocal8Bit(e.what()))),
                         0);
    return;
  }
  m_filed->partMeshes.setOdCadProperty(this);
  m_filed->railMeshes.setOdCadProperty(this);
  m_filed->gateMeshes.setOdCadProperty(this);
  // Comes last, since it reads the heights from FinalizeColumns and the groups from buildParts.
  makeDrawingColumns();
}

kvnFenceParts kvnDbFence::parts() const { return kvnFenceParts(database(), m_filed->params, m_filed->materialManager); }

void kvnDbFence::buildParts()
{
  const kvnFenceParts builder = parts();
  builder.buildColumn(m_filed->partMeshes, getMaxDifferentColumns(), m_filed->partGroups);
  if (m_filed->params.BoardType != SFenceParameters::kNoBoards)
    builder.buildBoard(m_filed->partMeshes, getMaxDifferentBboards(), m_filed->partGroups);
  // Rails start from the marker held by the filled part cache, and gates from the one held by the
  // filled rail cache, so these calls cannot change places.
  builder.buildRails(m_filed->railMeshes, m_filed->columns, isClosed(), m_filed->partMeshes.getStartGsMarker());
  builder.buildGates(m_filed->gateMeshes, m_filed->gates, m_filed->railMeshes.getStartGsMarker());
}

void kvnDbFence::CreateGateMesh(SFenceGate& gate, CEntityMeshManager& cache)
{
  // Centre and direction are cleared so the mesh is made at the origin, unturned. The caller's own
  // gate is overwritten, so one whose placing still matters has to be passed as a copy.
  gate.centre = OdGePoint3d::kOrigin;
  gate.direction = 0.0;
  parts().buildGate(cache, gate);
}

OdResult kvnDbFence::subTransformBy(const OdGeMatrix3d& xform)
{
  // Stretching or shearing matrices are refused before anything changes, which lets sx alone stand
  // for the scale further down.
  if (!xform.isUniScaledOrtho())
    return static_cast<OdResult>(136);
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  xform.getCoordSystem(origin, x, y, z);
  const double sx = x.length(), sy = y.length(), sz = z.length();
  OdGeMatrix3d used;
  const bool scaled = std::fabs(sx - 1.0) > 1e-10 || std::fabs(sy - 1.0) > 1e-10 || std::fabs(sz - 1.0) > 1e-10;
  const OdGeMatrix3d rotation = OdGeMatrix3d().setCoordSystem(OdGePoint3d::kOrigin, x / sx, y / sy, z / sz);
  const bool rotates = !rotation.isEqualTo(OdGeMatrix3d::kIdentity);
  // After a change of the drawing's unit the lengths are compared and laid
  // out in the new unit: the old ones would space the scaled spine wrongly.
  kvnFieldEntityUnitTransform units = m_filed->unitTransform;
  // The question is put to a copy of the units, stored only once the base class has accepted the
  // transformation, so a refused one leaves the old units in place.
  const bool unitChanged = objectId().isValid() && units.ODAUnitChanged(database());
  const double spacing = unitChanged ? units.convertDistance(m_filed->params.ColumnSpacing)
                                     : m_filed->params.ColumnSpacing;
  // A change of the drawing's unit converts the whole fence, its place too.
  if (unitChanged)
    used = xform;
  else if (scaled)
  {
    // Scaling runs about the first vertex, which stays put. A spine 10 long scaled by 0.2 would
    // shrink to 2; with a spacing of 2.5 the test below fails and used remains the identity.
    const OdGePoint3d first = m_spine.vertexCount() > 0 ? m_spine.firstVertex()->getPoint() : OdGePoint3d::kOrigin;
    double length3d = 0.0;
    for (TVertex* v = m_spine.firstVertex(); v && m_spine.nextVertex(v); v = m_spine.nextVertex(v))
      length3d += v->getPoint().distanceTo(m_spine.nextVertex(v)->getPoint());
    // A fence scaled below one column spacing keeps its size.
    if (length3d * sx > spacing + 1e-10)
      used = OdGeMatrix3d::translation(first.asVector()) * OdGeMatrix3d::scaling(sx) *
             OdGeMatrix3d::translation(-first.asVector());
  }
  else if (!rotates)
    used = OdGeMatrix3d::translation(origin.asVector());
  else
    used = xform;
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(used);
  if (res != eOk || !objectId().isValid())
    return res;
  refreshSplinePrevParams();
  // Stored lengths change unit before TransformFence, which samples the spine with
  // params.ColumnSpacing and must find the converted value.
  if (unitChanged)
  {
    m_filed->unitTransform = units;
    m_filed->bom.convertUnits(m_filed->unitTransform);
    m_filed->params.convertUnits(m_filed->unitTransform);
    for (SFenceColumn& c : m_filed->columns)
      c.convertUnits(m_filed->unitTransform);
    for (SFenceGate& g : m_filed->gates)
      g.convertUnits(m_filed->unitTransform);
  }
  TransformFence(used);
  return res;
}

void kvnDbFence::TransformFence(const OdGeMatrix3d& xform)
{
  // Copied because regenFenceSpine refills the array. The control points must already be
  // transformed, as the new samples are read from them.
  const OdGePoint3dArray before = m_filed->spineSamples;
  m_filed->terrainPath.transformBy(xform);
  regenFenceSpine();
  const OdGePoint3dArray& now = m_filed->spineSamples;
  // Plan positions are ignored, since a move changes them anyway. Over level ground the meshes are
  // kept; a sample going from 5.0 to 5.1 forces a build.
  bool rebuild = now.size() != before.size();
  for (size_t i = 0; !rebuild && i < now.size(); ++i)
    rebuild = !(std::fabs(now[i].z - before[i].z) <= 1e-10);
  if (rebuild)
  {
    BuildFence(true);
    return;
  }
  // The rotation about Z turns the stored column directions with the columns.
  OdGeVector3d xAxis = OdGeVector3d::kXAxis;
  xAxis.transformBy(xform);
  // A quarter turn takes the X axis to (0, 1) and gives pi/2. Uniform scaling cancels out in
  // atan2, and translation does not act on a vector.
  const double turn = std::atan2(xAxis.y, xAxis.x);
  for (SFenceColumn& c : m_filed->columns)
  {
    c.position.transformBy(xform);
    c.rotation += turn;
  }
  for (SFenceGate& g : m_filed->gates)
  {
    g.centre.transformBy(xform);
    g.startHinge.transformBy(xform);
    g.endHinge.transformBy(xform);
    g.angleHandle.transformBy(xform);
    // Measured afresh from the moved hinges; an unplaced gate has no hinge line to measure, so its
    // direction is left alone.
    if (g.placed)
      g.direction = kvnOCTools::calcAbsAngle(g.startHinge, g.endHinge);
  }
  m_filed->railMeshes.subTransformBy(xform);
  m_filed->gateMeshes.subTransformBy(xform);
}
