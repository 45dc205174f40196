/*
 * Cuts a closed spline outline with a rotated lattice of lines, keeps the heights at the lattice
 * nodes as editable points, and skins them with a smooth surface trimmed to the outline. The rows
 * own the heights; column lines are copied out of the rows and the mesh is built from them, so
 * changes flow one way: an edit or new parameters, then invalidateGrid, refreshInternalGrid and
 * updateMesh. Lattice positions come from the outline's extents through Frame, and heights survive
 * a refresh only while the number of editable points stays the same. Drawing, grips, explode and
 * the DWG record work from these cached results, and a transform moves them in place instead of
 * rebuilding them.
 */
#include "kvnDbGridTerrainZone.h"
#include "kvnSiteCopies.h"
#include "OdParallelFor.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdGeKnotVector.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGiWorldDraw.h"
#include "OdDbCurve.h"
#include "OdRxClass.h"
#include "kvnDbCoreModule.h"
#include "kvnNurbsData.h"
#include "kvnOCTools.h"
#include "kvnZoneOutline.h"
#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"
#include "OdDbFiler.h"
#include "CEntityMeshManager.h"
#include "TMeshConversions.h"
#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"
#include "kvnSiteBuildSupport.h"
#include "kvnZoneHeightGrip.h"
#include "IkvnViewSystem.h"
#include "OdDbGripData.h"
#include "OdDbSplineGripPointsPE.h"
#include "OdDbSubentPath.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <QObject>
#include <QtGlobal>

#include <cmath>
#include <cstdint>

ODRX_DEFINE_MEMBERS_EX(kvnDbGridTerrainZone, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbGridTerrainZone"), OD_T("kvnDbGridTerrainZone"))

namespace {

// Serves both as a plan distance and as slack on the unitless crossing parameters t, u and v, so
// changing it affects node matching and run ends alike.
const double kTolerance = 1e-10;

[[noreturn]] void outOfRange()
{
  throw OdError(eInvalidIndex, OD_T("Out of range"));
}

} // namespace

// The lattice's placement, derived anew by setUpFrame for each refresh or mesh build. The raised
// pointer is borrowed from m_raisedOutline, so a Frame must not be used after that member is
// reset. The spacing between lines is length divided by the row or column count.
struct kvnDbGridTerrainZone::Frame
{
  OdGePoint3d centre;
  OdGeVector3d xAxis, yAxis;
  double length = 0.0;
  // The curve the lines cut: the raised outline, or the zone's own.
  const OdGeNurbCurve3d* raised = nullptr;
};

// m_ifcData is created here because dwgOutFields and takeRecord dereference it without a null
// test.
kvnDbGridTerrainZone::kvnDbGridTerrainZone() : m_ifcData(std::make_shared<kvnDbGridTerrainZoneIfcData>())
{
  m_ifcData->description = kvnSiteNotAvailableText();
}

void kvnDbGridTerrainZone::getParams(OdUInt8& lineSource, int& rows, int& columns, double& rotationAngle,
  double& elevation) const
{
  assertReadEnabled();
  lineSource = OdUInt8(m_params.lineSource);
  rows = m_params.rows;
  columns = m_params.columns;
  rotationAngle = m_params.rotationAngle;
  elevation = m_params.elevation;
}

// Stores the parameters and, when rebuild is set, regenerates the grid and mesh at once. Without
// rebuild a changed lattice is left empty until something calls invalidateGrid. A new lineSource
// alone does not count as a change, and a rotation difference up to 1e-4 is stored without
// clearing the grid.
void kvnDbGridTerrainZone::setParams(OdUInt8 lineSource, int rows, int columns, double rotationAngle,
  double elevation, bool rebuild)
{
  assertWriteEnabled();
  m_params.lineSource = lineSource;
  bool changed =
    rows != m_params.rows || columns != m_params.columns || std::fabs(m_params.rotationAngle - rotationAngle) > 1e-4;
  if (std::fabs(elevation - m_params.elevation) > 0.001)
  {
    changed = true;
    for (const InternalGridPoint& p : collectInternalPoints(2))
      getInternalPoint(p.row, p.column).z += elevation;
  }
  m_params.rows = rows;
  m_params.columns = columns;
  m_params.rotationAngle = rotationAngle;
  m_params.elevation = elevation;
  // The old points belong to another lattice. With the rows gone, refreshInternalGrid finds no
  // heights to save, so the new grid starts from heights interpolated between the outline
  // crossings.
  if (changed)
  {
    m_gridRows.clear();
    m_columnCuts.clear();
    m_columnLines.clear();
    m_raisedOutline.reset();
  }
  if (rebuild)
    invalidateGrid(true, true, changed);
}

bool kvnDbGridTerrainZone::validate(OdString& message) const
{
  assertReadEnabled();
  return kvnValidateZoneOutline(this, message);
}

// Looks a point up by row slot and column. A row is a map of runs, one for each stretch of the row
// line between two outline crossings; a run's key is the column of its first point. A run with key
// 3 and 5 points covers columns 3 to 7. Runs are tried in key order and the first that covers the
// column wins. The pointer is good only until the grid is rebuilt, and runStart is written only on
// success.
const OdGePoint3d* kvnDbGridTerrainZone::findPoint(int row, int column, int* runStart) const
{
  if (row < 0 || row >= int(m_gridRows.size()))
    return nullptr;
  for (const auto& run : m_gridRows[row])
  {
    const int k = run.first;
    const int length = int(run.second.size());
    if (k <= column && column < k + length)
    {
      if (runStart)
        *runStart = k;
      return &run.second[column - k];
    }
  }
  return nullptr;
}

// Throws eInvalidIndex for a position without a point, unlike setInternalPoint, which returns
// false. Despite the name it also returns the end points of a run, which lie on the outline.
const OdGePoint3d& kvnDbGridTerrainZone::getInternalPoint(int row, int column) const
{
  const OdGePoint3d* p = findPoint(row, column, nullptr);
  if (!p)
    outOfRange();
  return *p;
}

// Casting away const is legal here because this overload runs on a non-const zone; the lookup
// stays in one place.
OdGePoint3d& kvnDbGridTerrainZone::getInternalPoint(int row, int column)
{
  return const_cast<OdGePoint3d&>(static_cast<const kvnDbGridTerrainZone*>(this)->getInternalPoint(row, column));
}

// Also reports whether the point is internal, passing on the run start found by the lookup so that
// isPointInternal tests the same run and does not search again.
const OdGePoint3d& kvnDbGridTerrainZone::getInternalPoint(int row, int column, bool& internal, int depth) const
{
  int k = 0;
  const OdGePoint3d* p = findPoint(row, column, &k);
  if (!p)
    outOfRange();
  internal = isPointInternal(row, column, depth, k);
  return *p;
}

OdGePoint3d& kvnDbGridTerrainZone::getInternalPoint(int row, int column, bool& internal, int depth)
{
  return const_cast<OdGePoint3d&>(
    static_cast<const kvnDbGridTerrainZone*>(this)->getInternalPoint(row, column, internal, depth));
}

// A point is internal when it is neither the first nor the last of its run, since those two sit on
// the outline. A runStart of -1 means the run is not known and must be looked up.
bool kvnDbGridTerrainZone::isPointInternal(int row, int column, int depth, int runStart) const
{
  if (runStart == -1 && !findPoint(row, column, &runStart))
    return false;
  if (row < 0 || row >= int(m_gridRows.size()))
    return false;
  const auto run = m_gridRows[row].find(runStart);
  if (run == m_gridRows[row].end())
    return false;
  const int p = column - runStart;
  if (p < 1 || p > int(run->second.size()) - 2)
    return false;
  // With depth 2 the points in the same column one row up and one row down must be internal too. A
  // point in row 0 therefore fails, because row -1 does not exist. The recursive calls use depth
  // 1, so they go no deeper.
  if (depth > 1)
  {
    const int reach = depth - 1;
    return isPointInternal(row - reach, column, 1, -1) && isPointInternal(row + reach, column, 1, -1);
  }
  return true;
}

// Overwrites whatever point is at that position, run ends included, with no internal test. The
// column lines hold copies of the row points and the mesh is built from them, so both keep the old
// value until invalidateGrid runs.
bool kvnDbGridTerrainZone::setInternalPoint(int row, int column, const OdGePoint3d& point)
{
  assertWriteEnabled();
  const OdGePoint3d* p = findPoint(row, column, nullptr);
  if (!p)
    return false;
  *const_cast<OdGePoint3d*>(p) = point;
  return true;
}

// Raises one node by dz, and with neighbours the surrounding eight by a fifth of that: dz 5 lifts
// each internal neighbour by 1. A run end or a point in the outermost rows returns false and stays
// put, while a position with no point at all throws out of getInternalPoint.
bool kvnDbGridTerrainZone::offsetPoint(int row, int column, double dz, bool neighbours)
{
  assertWriteEnabled();
  bool internal = false;
  OdGePoint3d& p = getInternalPoint(row, column, internal, 2);
  if (!internal)
    return false;
  p.z += dz;
  if (!neighbours)
    return true;
  const int around[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  for (const auto& d : around)
  {
    int k = 0;
    const OdGePoint3d* q = findPoint(row + d[0], column + d[1], &k);
    // Missing neighbours and those not internal at depth 2 are skipped, so the outline's own
    // heights are never pulled along.
    if (q && isPointInternal(row + d[0], column + d[1], 2, k))
      const_cast<OdGePoint3d*>(q)->z += 0.2 * dz;
  }
  return true;
}

// Flattens each run to the mean height of its two ends: ends at 2 and 6 put the points between
// them at 4. A run of two points has nothing between its ends and is skipped. Column lines and
// mesh are not touched here.
void kvnDbGridTerrainZone::resetGridElevations()
{
  assertWriteEnabled();
  for (GridRow& row : m_gridRows)
  {
    for (auto& run : row)
    {
      OdGePoint3dArray& points = run.second;
      if (points.size() < 3)
        continue;
      const double z = (points.first().z + points.last().z) / 2.0;
      for (unsigned p = 1; p + 1 < points.size(); ++p)
        points[p].z = z;
    }
  }
}

// Lists the points internal at the given depth, row by row and then along the runs. This order is
// a contract: grip indices and the heights saved across a refresh refer to positions in the depth
// 2 list, so a different order would move the wrong node.
std::vector<InternalGridPoint> kvnDbGridTerrainZone::collectInternalPoints(int depth) const
{
  std::vector<InternalGridPoint> out;
  for (int r = 0; r < int(m_gridRows.size()); ++r)
  {
    for (const auto& run : m_gridRows[r])
    {
      for (int p = 1; p + 1 < int(run.second.size()); ++p)
      {
        if (!isPointInternal(r, run.first + p, depth, run.first))
          continue;
        InternalGridPoint g;
        g.row = r;
        g.column = run.first + p;
        g.point = run.second[p];
        out.push_back(g);
      }
    }
  }
  return out;
}

// Does the work immediately instead of only marking it. The grid has to be refreshed before the
// mesh, because updateMesh takes its heights from m_gridRows.
void kvnDbGridTerrainZone::invalidateGrid(bool refreshGrid, bool updateMesh, bool keep)
{
  assertWriteEnabled();
  if (refreshGrid)
  {
    refreshInternalGrid(keep);
    m_gridStale = false;
  }
  // The parameter hides the method of the same name, hence the explicit this.
  if (updateMesh)
    this->updateMesh();
}

namespace {

// The bicubic surface through the grid's nodes: node row 0 and node column 0
// give the knots, every node row and column its poles; null when a curve
// fails or gives another number of poles than its nodes ask.
opencascade::handle<Geom_BSplineSurface> nodeSurface(const std::vector<OdGePoint3dArray>& rowNodes,
                                                     const std::vector<OdGePoint3dArray>& columnNodes)
{
  // A row curve runs through nc nodes and a column curve through nr. getSplineFromPoints makes 3n
  // - 2 poles from n nodes, which fixes the pole counts checked further down.
  const int nr = int(rowNodes.size()), nc = int(columnNodes.size());
  auto nurbsOf = [](const OdGeNurbCurve3d& curve, OdGeDoubleArray* knots, OdGePoint3dArray& points) {
    const kvnOCCurveNurbs nurbs(curve);
    points = nurbs.points;
    if (knots)
      for (int j = 0; j < nurbs.knots.length(); ++j)
        knots->append(nurbs.knots[j]);
  };
  // Node row 0 and node column 0 give the knots; the other curves only their poles.
  OdGeDoubleArray knotsU, knotsV;
  // Sized before the parallel loop so that each iteration assigns only its own element and no
  // vector grows while threads write. The first row and column are done beforehand, on the calling
  // thread, because they also deliver the knots. The knots depend only on the number of points, so
  // the other curves in the same direction share them.
  std::vector<OdGePoint3dArray> rowPoles(static_cast<size_t>(nr)), columnPoles(static_cast<size_t>(nc));
  nurbsOf(kvnDbGridTerrainZone::getSplineFromPoints(rowNodes[0], 0.0), &knotsU, rowPoles[0]);
  nurbsOf(kvnDbGridTerrainZone::getSplineFromPoints(columnNodes[0], 0.0), &knotsV, columnPoles[0]);
  const int curves = (nr - 1) + (nc - 1);
  bool failed = false;
  try
  {
    odParallelFor(0, curves, [&](int n) {
      // One index covers both sets: the first nr - 1 values stand for rows 1 and up, the rest for
      // columns 1 and up. With nr 7, n = 5 is row 6 and n = 6 is column 1.
      if (n < nr - 1)
        nurbsOf(kvnDbGridTerrainZone::getSplineFromPoints(rowNodes[size_t(n + 1)], 0.0), nullptr, rowPoles[size_t(n + 1)]);
      else
      {
        const size_t i = size_t(n - (nr - 1) + 1);
        nurbsOf(kvnDbGridTerrainZone::getSplineFromPoints(columnNodes[i], 0.0), nullptr, columnPoles[i]);
      }
    }, 0);
  }
  catch (...)
  {
    failed = true;
  }
  // With 4 rows and 4 columns there are 7 nodes each way, so each curve must have 19 poles. A
  // single curve with another count would make the indexing below run wrong, so the surface is
  // then not built and a null handle is returned.
  const int countU = 3 * nc - 2, countV = 3 * nr - 2;
  bool complete = !failed;
  for (const OdGePoint3dArray& p : rowPoles)
    complete = complete && int(p.size()) == countU;
  for (const OdGePoint3dArray& p : columnPoles)
    complete = complete && int(p.size()) == countV;
  opencascade::handle<Geom_BSplineSurface> surface;
  if (complete)
  {
    OdGePoint3dArray net;
    net.resize(OdUInt32(countU * countV));
    OdGePoint3d* netData = net.asArrayPtr();
    const std::vector<OdGePoint3dArray>& rp = rowPoles;
    const std::vector<OdGePoint3dArray>& cp = columnPoles;
    // Fills the pole net. Each third pole line is a node line: where a is a multiple of 3 the pole
    // comes from that row's curve, where b is one it comes from that column's curve. The remaining
    // poles lie inside a patch and belong to no curve.
    odParallelFor(0, countV, [&](int a) {
      for (int b = 0; b < countU; ++b)
      {
        OdGePoint3d q;
        if (a % 3 == 0)
          q = rp[size_t(a / 3)].getPtr()[b];
        else if (b % 3 == 0)
          q = cp[size_t(b / 3)].getPtr()[a];
        else
        {
          // An inner pole is the midpoint between the poles of the nearest row curve and the
          // nearest column curve. The 1.5 rounds to the nearest node: a = 4 gives 1, a = 5 gives
          // 2.
          const OdGePoint3d r = rp[size_t(std::min(nr - 1, int((a + 1.5) / 3)))].getPtr()[b];
          const OdGePoint3d c = cp[size_t(std::min(nc - 1, int((b + 1.5) / 3)))].getPtr()[a];
          q = r + (c - r) / 2.0;
        }
        // The V index runs fastest in the net, so U pole b and V pole a sit at b * countV + a.
        // Each a writes its own slots, which keeps the threads apart.
        netData[b * countV + a] = q;
      }
    }, 0);
    OdGeDoubleArray weights;
    weights.resize(OdUInt32(countU * countV), 1.0);
    surface = kvnOCTools::ocCreateSurface(3, 3, false, false, countU, countV, net, weights, knotsU, knotsV);
  }
  return surface;
}

} // namespace

// Builds the surface from the current grid and replaces m_surfaceMesh. An open or erased zone, one
// with fewer than 7 control points or one without a host database returns early and keeps the mesh
// it had.
void kvnDbGridTerrainZone::updateMesh()
{
  if (!isClosed() || isErased() || numControlPoints() < 7 || !hostDatabase())
    return;
  // Views and the terrain border wait until the surface is in place.
  const kvnSiteBuildBracket bracket(hostDatabase(), L"kvnDbGridTerrainZone::updateMesh");
  m_meshStale = false;
  Frame frame;
  // False keeps the raised outline that the last refresh made, if there is one.
  if (!setUpFrame(frame, false))
    return;
  // Starts as an empty mesh and remains so if there are too few points or the modelling fails. It
  // replaces the old mesh either way, so a failure does not leave a surface that no longer fits
  // the grid.
  kvnDbPolyMeshPtr result = kvnDbPolyMesh::createObject();
  const int rows = std::max(1, int(m_params.rows)), columns = std::max(1, int(m_params.columns));
  // One node ring is added on each side of the lattice square: 4 columns have 5 lines across the
  // square, plus 2 outside, which makes 7.
  const int nr = rows + 3, nc = columns + 3;
  std::vector<OdGePoint3dArray> rowNodes(static_cast<size_t>(nr)), columnNodes(static_cast<size_t>(nc));
  for (auto& r : rowNodes)
    r.resize(OdUInt32(nc));
  for (auto& c : columnNodes)
    c.resize(OdUInt32(nr));
  // The arrays are sized above and each iteration writes its own elements;
  // the writes go through raw pointers so no copy-on-write buffer is shared
  // between threads.
  std::vector<OdGePoint3d*> rowData(static_cast<size_t>(nr)), columnData(static_cast<size_t>(nc));
  for (int k = 0; k < nr; ++k)
    rowData[size_t(k)] = rowNodes[size_t(k)].asArrayPtr();
  for (int i = 0; i < nc; ++i)
    columnData[size_t(i)] = columnNodes[size_t(i)].asArrayPtr();
  odParallelFor(0, nr, [&](int k) {
    for (int i = 0; i < nc; ++i)
    {
      // With 4 columns and length 40 the nodes lie at -30, -20 and so on up to 30 from the centre.
      // They all start at the height of the extents' centre; internal points overwrite them below,
      // and the others stay flat to carry the surface past the outline.
      OdGePoint3d p = frame.centre + frame.xAxis * frame.length * ((i - 1.0) / columns - 0.5) +
        frame.yAxis * frame.length * ((k - 1.0) / rows - 0.5);
      p.z = frame.centre.z;
      rowData[size_t(k)][i] = columnData[size_t(i)][k] = p;
    }
  }, 0);
  // Depth 1 also takes in the first and last rows, which offer no grips but still shape the
  // surface.
  const std::vector<InternalGridPoint> internal = collectInternalPoints(1);
  if (internal.size() > 1)
  {
    int rowOffset = 0, columnOffset = 0;
    bool found = false;
    for (int k = 0; k < nr && !found; ++k)
      for (int i = 0; i < nc && !found; ++i)
        if (std::fabs(rowNodes[k][i].x - internal[0].point.x) <= kTolerance &&
            std::fabs(rowNodes[k][i].y - internal[0].point.y) <= kTolerance)
        {
          rowOffset = k - internal[0].row;
          columnOffset = i - internal[0].column;
          found = true;
        }
    const int count = int(internal.size());
    odParallelFor(0, count, [&](int n) {
      const InternalGridPoint& p = internal[size_t(n)];
      const int k = p.row + rowOffset, i = p.column + columnOffset;
      // Points beyond the node rectangle are dropped, as writing them would run outside the
      // arrays. Both copies must get the same point, or row and column curves would no longer meet
      // at the node.
      if (k >= 0 && k < nr && i >= 0 && i < nc)
        rowData[size_t(k)][i] = columnData[size_t(i)][k] = p.point;
    }, 0);
    try
    {
      const opencascade::handle<Geom_BSplineSurface> surface = nodeSurface(rowNodes, columnNodes);
      if (surface.IsNull())
        qDebug("unable to generate surface!");
      // A null surface comes back as a null shape, so the steps below are skipped and the empty
      // mesh is kept.
      TopoDS_Shape shape = trimmedSurface(surface, frame.length);
      if (!surface.IsNull() && shape.IsNull())
        qDebug("unable to mesh surface! (null ref)");
      if (!shape.IsNull())
      {
        // The zone's own manager is made on first need, and the collector must be pointed at it in
        // the same step. assignMaterialManager does the same, whichever runs first.
        if (!m_materialManager)
        {
          m_materialManager = createMaterialManager(hostDatabase());
          m_materialCollector.setMaterialManager(m_materialManager, objectId());
        }
        auto textures = std::make_shared<kvnOCTextureManager>();
        textures->Init(m_materialManager);
        textures->AddAllFaces(shape);
        textures->setTexturedSpace(0, std::make_shared<kvnTextureSpacePlanar>());
        textures->setMaterialRefID(0, 0);
        CEntityMeshManager meshes(hostDatabase());
        meshes.addTextureManager(textures, 0.03, 0.52, true, true, false, 0.0, 0.0, 0, 80.0);
        kvnDbPolyMeshPtr made;
        // The shape is one face, so anything other than exactly one mesh is treated as a failure.
        if (meshes.getMeshCount() == 1 && meshes.getMeshAt(0, made) && !made.isNull())
          result = made;
      }
    }
    catch (const Standard_Failure&)
    {
    }
    catch (const OdError&)
    {
    }
  }
  result->setIsSolid(false);
  m_surfaceMesh = result;
  // Remembers the outline this mesh was made for; updateModifiedEntity compares against it to
  // decide whether a rebuild is due.
  m_meshedOutline.take(this);
}

// Cuts the node surface along the zone's own outline. A null shape means there was no surface or
// outline or that the edges did not join into a wire; if only the trimming fails, the whole
// untrimmed surface is returned.
TopoDS_Shape kvnDbGridTerrainZone::trimmedSurface(const opencascade::handle<Geom_BSplineSurface>& surface, double frameLength) const
{
  TopoDS_Shape shape;
  const opencascade::handle<Geom_BSplineCurve> outline = kvnOCTools::ocConvertCurve(this, false);
  if (surface.IsNull() || outline.IsNull())
    return shape;
  // Short edges that break at every sharp corner. The surface's parameters
  // are not even in plan, so a long edge meshed as one chord in them bows off
  // the outline (up to 0.3 outside a 20-unit square at its corners, 0.15 off
  // a slanted side); pieces of an eighth of the grid spacing keep it within
  // a thousandth.
  BRepBuilderAPI_MakeWire edges;
  // A frame length of 40 over 10 columns gives pieces of 0.5, so a straight side of 20 becomes 40
  // edges. The lower bound of 1e-3 here and the cap of 1024 edges per stretch stop a tiny frame or
  // a long outline from producing endless edges.
  const double piece = std::max(1e-3, frameLength / std::max(1, int(m_params.columns)) / 8.0);
  auto addStretch = [&](double from, double to) {
    const double length = GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(outline), from, to);
    const int count = std::max(1, std::min(1024, int(std::ceil(length / piece))));
    for (int k = 0; k < count; ++k)
      edges.Add(BRepBuilderAPI_MakeEdge(outline, from + (to - from) * k / count,
        k + 1 == count ? to : from + (to - from) * (k + 1) / count).Edge());
  };
  double from = outline->FirstParameter();
  const int degree = outline->Degree();
  // A knot repeated as often as the degree is where the curve may have a corner, so a stretch ends
  // there. Only inner knots are visited, and one closer than 1e-9 to the last break is skipped,
  // since it would give an edge of no length.
  for (int i = outline->FirstUKnotIndex() + 1; i < outline->LastUKnotIndex(); ++i)
    if (outline->Multiplicity(i) >= degree && outline->Knot(i) - from > 1e-9)
    {
      addStretch(from, outline->Knot(i));
      from = outline->Knot(i);
    }
  addStretch(from, outline->LastParameter());
  if (!edges.IsDone())
    return shape;
  TopoDS_Wire wire = edges.Wire();
  // The full face gives fixWire a surface to fit the outline's edges to, as they are built from
  // the 3D curve alone. It is also the result when trimming yields nothing.
  const TopoDS_Face whole = BRepBuilderAPI_MakeFace(surface, 1e-6).Face();
  wire = kvnOCTools::fixWire(wire, whole, 0.001, true, false, true, true, true, true, true, true, true, true,
    true, true, true, true, true, true, true, true, true, true, true, true, true, true, true);
  wire.Reverse();
  BRepBuilderAPI_MakeFace trimmed(surface, wire, true);
  if (trimmed.IsDone())
  {
    ShapeFix_Face fix(trimmed.Face());
    fix.Perform();
    shape = fix.Face();
  }
  if (shape.IsNull())
    shape = whole;
  return shape;
}

// Copies the settings into the zone's own manager and never keeps the pointer passed in. Null and
// the zone's own manager are ignored.
void kvnDbGridTerrainZone::assignMaterialManager(const kvnOCMaterialManager* manager)
{
  assertWriteEnabled();
  if (!manager || manager == m_materialManager.get())
    return;
  if (!m_materialManager)
  {
    m_materialManager = createMaterialManager(hostDatabase());
    m_materialCollector.setMaterialManager(m_materialManager, objectId());
  }
  m_materialManager->Assign(manager);
}

// Applies one material slot to the mesh that exists; nothing is meshed again, and without a mesh
// or a manager nothing happens.
void kvnDbGridTerrainZone::updatePolyMesh(int slot)
{
  assertWriteEnabled();
  if (m_materialManager && !m_surfaceMesh.isNull())
    kvnApplyMaterialSlot(*m_materialManager, slot, m_surfaceMesh.get());
}

void kvnDbGridTerrainZone::AddTriangles(TMeshBuilder* builder) const
{
  assertReadEnabled();
  if (builder && !m_surfaceMesh.isNull() && !m_surfaceMesh->getFaces().isEmpty())
    addPolyMeshToBuilder(builder, m_surfaceMesh);
}

std::shared_ptr<kvnOCMaterialManager> kvnDbGridTerrainZone::createMaterialManager(OdDbDatabase* pDb)
{
  return kvnOneSlotZoneMaterials(pDb, getIniSectionName(), QStringLiteral("GridTerrain"), QObject::tr("Grid terrain"));
}

// Rebuilds only if the outline differs from the one last meshed, so a modification that leaves the
// outline alone costs no new surface.
void kvnDbGridTerrainZone::updateModifiedEntity()
{
  assertWriteEnabled();
  if (m_meshedOutline.differs(this))
    invalidateGrid(true, true, false);
}

// Derives the lattice placement from the outline's extents and returns false if these are not
// valid. It also changes the zone: m_extentDiagonal is stored, and m_raisedOutline is rebuilt,
// kept or dropped to suit the elevation.
bool kvnDbGridTerrainZone::setUpFrame(Frame& frame, bool resetRaised)
{
  OdGeExtents3d box = curveExtent();
  if (!box.isValidExtents())
    return false;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  if (m_params.elevation != 0.0 && hostDatabase())
    normal = kvnDbCoreModule::ucsNormal(hostDatabase());
  if (std::fabs(m_params.elevation) > kTolerance)
  {
    box.set(box.minPoint() + normal * m_params.elevation, box.maxPoint() + normal * m_params.elevation);
    // A refresh forces a new copy because the outline may have changed; a mesh build reuses the
    // copy so that it matches the grid just made.
    if (resetRaised || !m_raisedOutline)
    {
      const kvnNurbsData d(this);
      OdGePoint3dArray moved = d.points;
      for (OdGePoint3d& p : moved)
        p += normal * m_params.elevation;
      m_raisedOutline.reset(new OdGeNurbCurve3d(d.degree, OdGeKnotVector(d.knots), moved,
        d.weights.isEmpty() ? OdGeDoubleArray(moved.size(), 1.0) : d.weights, d.periodic));
    }
  }
  else
    m_raisedOutline.reset();
  frame.centre = box.minPoint() + (box.maxPoint() - box.minPoint()) / 2.0;
  m_extentDiagonal = box.maxPoint() - box.minPoint();
  // An extent of 30 by 40 has a diagonal of 50 and gives a length of 37.5. No point of the extents
  // is further than half a diagonal from the centre, so a point one whole length away always lies
  // outside them; the start points passed to crossings rely on this.
  frame.length = 0.75 * m_extentDiagonal.length();
  const double angle = m_params.rotationAngle + m_params.extraRotation;
  frame.xAxis = OdGeVector3d::kXAxis;
  frame.yAxis = OdGeVector3d::kYAxis;
  frame.xAxis.rotateBy(angle, OdGeVector3d::kZAxis);
  frame.yAxis.rotateBy(angle, OdGeVector3d::kZAxis);
  frame.raised = m_raisedOutline.get();
  return true;
}

// Intersects a vertical or tilted lattice plane with the raised outline if there is one, otherwise
// with the zone's own curve, so grid and elevation stay together. Callers pair the hits as entry
// and exit, which needs them in order along the line; from is the point outside the outline where
// that line starts.
void kvnDbGridTerrainZone::crossings(const Frame& frame, const OdGePoint3d& origin, const OdGeVector3d& normal,
  const OdGePoint3d& from, OdGePoint3dArray& points) const
{
  points.clear();
  OdGeDoubleArray params;
  const OdGePlane plane(origin, normal);
  if (frame.raised)
    kvnOCTools::ocCurvePlaneIntersection(plane, frame.raised, points, params, true, from);
  else
    kvnOCTools::ocCurvePlaneIntersection(plane, this, points, params, true, from);
}

// Builds the runs of row line i, which lies (i + 1) / rows - 1 lengths from the centre along
// yAxis. The result is empty when the line meets the outline fewer than twice.
kvnDbGridTerrainZone::GridRow kvnDbGridTerrainZone::buildGridRow(const Frame& frame, int i) const
{
  GridRow row;
  const double l = frame.length;
  OdGePoint3dArray hits;
  crossings(frame, frame.centre + frame.yAxis * (l * ((i + 1.0) / m_params.rows - 1.0)), frame.yAxis,
    frame.centre - frame.xAxis * l, hits);
  if (hits.size() < 2)
    return row;
  // Hits are taken two by two, so a concave outline gives several runs in one row, and a hit left
  // without a partner is ignored.
  for (unsigned c = 0; c + 1 < hits.size(); c += 2)
  {
    const OdGePoint3d a = hits[c], b = hits[c + 1];
    // A stretch too short to hold a lattice line keeps this negative key and only its two ends.
    // The values go -1, -3, -5, so they cannot collide with each other or with line numbers, which
    // start at 0.
    OdInt32 key = -OdInt32(c + 1);
    OdGePoint3dArray run;
    const double span = (b - a).dotProduct(frame.xAxis);
    for (int j = 0; j < 3 * m_params.columns && int(run.size()) < m_params.columns + 2; ++j)
    {
      const OdGePoint3d q = frame.centre + frame.xAxis * (l * ((j + 1.0) / m_params.columns - 1.0));
      if (std::fabs(span) <= kTolerance)
        break;
      const double t = (q - a).dotProduct(frame.xAxis) / span;
      if (t < -kTolerance || t > 1.0 + kTolerance)
        continue;
      if (key < 0)
        key = j;
      if (run.isEmpty())
        run.append(a);
      run.append(a + (b - a) * t);
    }
    if (run.isEmpty())
      run.append(a);
    run.append(b);
    row[key] = run;
  }
  return row;
}

// Recomputes rows, column cuts and column lines from the current outline while carrying over
// edited heights. A zone that is erased, has fewer than 7 control points or has no host database
// returns at the start with its grid and m_gridStale unchanged.
void kvnDbGridTerrainZone::refreshInternalGrid(bool)
{
  assertWriteEnabled();
  if (isErased() || numControlPoints() < 7 || !hostDatabase())
    return;
  const kvnNurbsData d(this);
  // The height of the first control point stands for the outline's level, and its change since the
  // last refresh is the shift applied to the old grid.
  if (!d.points.isEmpty())
  {
    m_lastOutlineZShift = d.points.first().z - m_lastOutlineZ;
    m_lastOutlineZ = d.points.first().z;
  }
  std::vector<double> saved;
  // The old points follow the outline's vertical move first, so the heights saved next are already
  // at the new level.
  if (m_gridBuilt)
  {
    for (GridRow& row : m_gridRows)
      for (auto& run : row)
        for (OdGePoint3d& p : run.second)
          p.z += m_lastOutlineZShift;
    for (const InternalGridPoint& p : collectInternalPoints(2))
      saved.push_back(p.point.z);
  }
  // setUpFrame reads the extents, so they must be brought up to date with the outline first.
  computeCurveExtent(true);
  if (!curveExtent().isValidExtents())
    return;
  m_gridStale = false;
  Frame frame;
  if (!setUpFrame(frame, true))
    return;

  const int rowLimit = m_params.rows + 2;
  std::vector<GridRow> rows(rowLimit);
  int first = -1;
  for (int i = 0; i < 3 * m_params.rows; ++i)
  {
    if (first < 0)
    {
      GridRow row = buildGridRow(frame, i);
      if (!row.empty())
      {
        first = i;
        rows[0] = row;
      }
      else if (i + 1 >= rowLimit)
        break;
      continue;
    }
    if (i - first >= rowLimit)
      break;
    rows[i - first] = buildGridRow(frame, i);
  }
  m_gridRows.swap(rows);

  if (!saved.empty())
  {
    const std::vector<InternalGridPoint> internal = collectInternalPoints(2);
    // Heights go back by position in the list, so they can only be matched when old and new lists
    // are equally long. Otherwise the new points keep the heights interpolated along their runs.
    if (internal.size() == saved.size())
      for (size_t k = 0; k < internal.size(); ++k)
        getInternalPoint(internal[k].row, internal[k].column).z = saved[k];
  }

  m_columnCuts.clear();
  m_columnLines.clear();
  const double l = frame.length;
  // The line positions use the same formula as in buildGridRow, so key k here is the same lattice
  // line as j there. Lines that miss the outline get no entry and do not count towards the limit.
  for (int k = 0; k < 3 * m_params.columns && int(m_columnCuts.size()) < m_params.columns; ++k)
  {
    OdGePoint3dArray hits;
    crossings(frame, frame.centre + frame.xAxis * (l * ((k + 1.0) / m_params.columns - 1.0)), frame.xAxis,
      frame.centre - frame.yAxis * l, hits);
    if (hits.size() >= 2)
      m_columnCuts[k] = hits;
  }
  // A single cut gives no column lines at all.
  if (m_columnCuts.size() > 1)
  {
    for (const auto& cut : m_columnCuts)
    {
      for (unsigned c = 0; c + 1 < cut.second.size(); c += 2)
      {
        const OdGePoint3d s = cut.second[c], t = cut.second[c + 1];
        OdGePoint3dArray line;
        line.append(s);
        for (const GridRow& row : m_gridRows)
        {
          if (row.empty())
            continue;
          const OdGePoint3d rs = row.begin()->second.first(), re = row.rbegin()->second.last();
          // Plan crossing of the row's span with the column's stretch.
          const OdGeVector3d r = re - rs, q = t - s;
          // Solves rs + u * r = s + v * q in plan. A row from (0,5) to (10,5) and a column from
          // (4,0) to (4,10) give den 100, u 0.4 and v 0.5. Both must lie within 0 to 1; the test
          // on v keeps rows beyond this stretch out of its line when the outline cuts the column
          // several times. Parallel lines have den 0 and are skipped.
          const double den = r.x * q.y - r.y * q.x;
          if (std::fabs(den) <= kTolerance)
            continue;
          const double u = ((s.x - rs.x) * q.y - (s.y - rs.y) * q.x) / den;
          const double v = ((s.x - rs.x) * r.y - (s.y - rs.y) * r.x) / den;
          if (u < -kTolerance || u > 1.0 + kTolerance || v < -kTolerance || v > 1.0 + kTolerance)
            continue;
          for (const auto& run : row)
          {
            if (run.first < 0)
              continue;
            // Line k is stored in column k + 1, because column k holds the run's start on the
            // outline. Only positions between the two ends qualify, and runs with a negative key
            // were passed over as they have no nodes.
            const int p = cut.first + 1 - run.first;
            if (p >= 1 && p <= int(run.second.size()) - 2)
            {
              line.append(run.second[p]);
              break;
            }
          }
        }
        line.append(t);
        m_columnLines.push_back(line);
      }
    }
  }
  m_gridBuilt = true;
  if (!m_surfaceMesh.isNull() && hostDatabase())
    m_surfaceMesh->setDatabaseDefaults(hostDatabase());
}

// Builds a cubic through all given points, with the points at parameters 0, 1, 2 and so on. Fewer
// than two points return a default curve, which is why the drawing and explode code test the size
// first. The angle is in degrees and values up to 0.001 are ignored.
OdGeNurbCurve3d kvnDbGridTerrainZone::getSplineFromPoints(const OdGePoint3dArray& points, double angle)
{
  const int n = int(points.size());
  if (n < 2)
    return OdGeNurbCurve3d();
  OdGePoint3dArray cv;
  // Each point gets a handle on either side, both initially at the middle of the neighbouring
  // segment; the two end points have only one. Three points thus give 7 poles, and recalcTangents
  // receives them to work out the tangents.
  for (int i = 0; i < n; ++i)
  {
    if (i > 0)
      cv.append(points[i - 1] + (points[i] - points[i - 1]) / 2.0);
    cv.append(points[i]);
    if (i < n - 1)
      cv.append(points[i] + (points[i + 1] - points[i]) / 2.0);
  }
  kvnPointModeArray modes;
  kvnDbXSpline::recalcTangents(cv, modes, false, false, nullptr, 0.25);
  // Each point's parameter appears three times, plus once more at both ends: 3 points give 0 0 0 0
  // 1 1 1 2 2 2 2. That is 11 knots for 7 poles of degree 3, and the triple knots are what make
  // the curve pass through the points.
  OdGeDoubleArray knots;
  knots.append(0.0);
  for (int i = 0; i < n; ++i)
    for (int m = 0; m < 3; ++m)
      knots.append(double(i));
  knots.append(double(n - 1));
  if (std::fabs(angle) > 0.001 && cv.size() > 3)
  {
    OdGeVector3d axis = (cv.last() - cv.first()).perpVector();
    if (!axis.isZeroLength())
    {
      axis.normalize();
      const double toRadians = 3.14159265358979323846 / 180.0;
      cv[1].rotateBy(-angle * toRadians, axis, cv.first());
      cv[cv.size() - 2].rotateBy(angle / 2.0 * toRadians, axis, cv.last());
    }
  }
  return OdGeNurbCurve3d(3, OdGeKnotVector(knots), cv, OdGeDoubleArray(cv.size(), 1.0), false);
}

OdResult kvnDbGridTerrainZone::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

// Draws the cached mesh only for an object with an id, outside a drag and while the mesh is not
// stale. The row and column curves are drawn regardless, so during a drag the grid still shows.
bool kvnDbGridTerrainZone::subWorldDraw(OdGiWorldDraw* draw) const
{
  // A combined zone's grid is no object of the drawing: the combined zone draws its surface.
  if (objectId().isValid() && !draw->isDragging() && !m_meshStale && !m_surfaceMesh.isNull())
    draw->geometry().draw(m_surfaceMesh);
  if (m_raisedOutline)
    draw->geometry().nurbs(*m_raisedOutline);
  for (const GridRow& row : m_gridRows)
    for (const auto& run : row)
      if (run.second.size() >= 2)
        draw->geometry().nurbs(getSplineFromPoints(run.second, 0.0));
  for (const OdGePoint3dArray& line : m_columnLines)
    if (line.size() >= 2)
      draw->geometry().nurbs(getSplineFromPoints(line, 0.0));
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

// The outline's grips come first and the grid points follow in collectInternalPoints(2) order;
// subMoveGripPointsAt decodes its indices by that layout.
OdResult kvnDbGridTerrainZone::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  const OdResult res = kvnTerrainXSplineParent::subGetGripPoints(gripPoints);
  for (const InternalGridPoint& p : collectInternalPoints(2))
    gripPoints.append(p.point);
  return res == eOk ? eOk : res;
}

OdResult kvnDbGridTerrainZone::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize,
                                                const int gripSize, const OdGeVector3d& curViewDir,
                                                const int bitFlags) const
{
  const OdResult res = kvnTerrainXSplineParent::subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
  const std::vector<InternalGridPoint> points = collectInternalPoints(2);
  for (size_t i = 0; i < points.size(); ++i)
  {
    OdDbGripDataPtr grip(new OdDbGripData());
    grip->setGripPoint(points[i].point);
    // The application data is the bare index into the depth 2 list, not a pointer to memory. Index
    // 0 therefore becomes a null pointer, which the move function has to expect.
    grip->setAppData(reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)));
    grip->setViewportDraw(&kvnDbGridTerrainZone::drawInternalPointGrip);
    grip->setGripOpStatFunc(&kvnDbGridTerrainZone::onInternalGripStatus);
    grip->setBitFlags(OdDbGripData::kSkipWhenShared | OdDbGripData::kDisableModeKeywords);
    grips.append(grip);
  }
  return res == eOk ? eOk : res;
}

void kvnDbGridTerrainZone::drawInternalPointGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entityId,
                                                 OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint,
                                                 int gripSize)
{
  if (!grip || !draw)
    return;
  // Warm, hover, hot, drag image.
  static const OdUInt16 colours[] = {5, 6, 1, 5};
  kvnDrawZoneHeightGrip(draw, entityId, type, imageGripPoint ? *imageGripPoint : grip->gripPoint(), gripSize, colours);
}

// The data owns no memory, so it is simply cleared when the grip operation ends or is aborted.
void kvnDbGridTerrainZone::onInternalGripStatus(OdDbGripData* grip, OdDbStub*, OdDbGripOperations::GripStatus status)
{
  if (grip && (status == OdDbGripOperations::kGripEnd || status == OdDbGripOperations::kGripAbort))
    grip->setAppData(nullptr);
}

// Turns a grip drag into a height change by projecting the start and end to the screen. Returns
// false only when there is no view or a projection fails; true does not mean that a height
// changed.
bool kvnDbGridTerrainZone::dragGridPoint(const InternalGridPoint& point, const OdGeVector3d& offset, bool neighbours)
{
  IkvnViewSystem* views = getViewSystem();
  OdDbDatabase* db = hostDatabase();
  IkvnView* view = views && db ? views->viewOfDatabase(db) : nullptr;
  if (!view)
    return false;
  OdGePoint2d from, to;
  if (!view->worldToScreen(point.point, from) || !view->worldToScreen(point.point + offset, to))
    return false;
  const OdGeVector2d d = to - from;
  // The larger screen component decides, and its length in screen units is the height change. A
  // movement of (3, -8) lowers the point by 8, and so does (8, 3), because the horizontal
  // component is negated.
  if (std::fabs(d.y) < std::fabs(d.x))
    offsetPoint(point.row, point.column, -d.x, neighbours);
  else if (d.y != 0.0)
    offsetPoint(point.row, point.column, d.y, neighbours);
  // offsetPoint changed only the row points, so the refresh is needed to renew the column lines
  // and then the mesh. An object without an id is not rebuilt here.
  if (objectId().isValid())
    invalidateGrid(true, true, false);
  return true;
}

OdResult kvnDbGridTerrainZone::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  OdGePoint3dArray own;
  OdResult res = kvnTerrainXSplineParent::subGetGripPoints(own);
  const int n = int(own.size());
  std::vector<InternalGridPoint> points;
  bool collected = false;
  for (int index : indices)
  {
    if (index < 0)
      continue;
    // Indices below n belong to the outline: with 8 outline grips, index 10 is grid point 2.
    // Moving the last outline grip starts no rebuild here, while the others do.
    if (index < n)
    {
      OdIntArray one;
      one.append(index);
      kvnTerrainXSplineParent::subMoveGripPointsAt(one, offset);
      if (index < n - 1)
        invalidateGrid(true, true, false);
      continue;
    }
    // Collected at the first grid grip, so that outline grips moved earlier in the same call, and
    // the grid rebuilt for them, are already taken into account.
    if (!collected)
    {
      points = collectInternalPoints(2);
      collected = true;
    }
    const size_t k = size_t(index - n);
    if (k < points.size() && dragGridPoint(points[k], offset, m_moveNeighbours))
      res = eOk;
  }
  return res;
}

// Same task for grips that carry data. Here neighbours always move along, whereas the index form
// follows m_moveNeighbours.
OdResult kvnDbGridTerrainZone::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                                                   int flags)
{
  assertWriteEnabled();
  const std::vector<InternalGridPoint> points = collectInternalPoints(2);
  for (void* data : gripAppData)
  {
    // A grid grip's data is its small index; any other value is the outline's grip data.
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(data);
    if (data && value < points.size())
    {
      dragGridPoint(points[value], offset, true);
      continue;
    }
    // Null is index 0 stored as a pointer, so it means the first grid point, provided there is
    // one.
    if (!data && !points.empty())
    {
      dragGridPoint(points[0], offset, true);
      continue;
    }
    OdDbVoidPtrArray one;
    one.append(data);
    kvnTerrainXSplineParent::subMoveGripPointsAt(one, offset, flags);
    const OdDbPBSplineGripAppData* own = static_cast<const OdDbPBSplineGripAppData*>(data);
    // Any remaining data must be the outline's OdDbPBSplineGripAppData, as the cast is unchecked.
    // Moving by the centre grip refreshes the grid but skips the costly mesh build.
    const bool centre = own && own->pointInfo().kind == OdDbPBSplineGripAppData::kCentre;
    invalidateGrid(true, !centre, false);
  }
  return eOk;
}

// Any marker yields one path to the zone as a whole, with the marker kept as its index.
OdResult kvnDbGridTerrainZone::subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark, const OdGePoint3d&,
                                                           const OdGeMatrix3d&, OdDbFullSubentPathArray& subentPaths,
                                                           const OdDbObjectIdArray*) const
{
  subentPaths.append(OdDbFullSubentPath(objectId(), OdDb::kClassSubentType, gsMark));
  return eOk;
}

OdResult kvnDbGridTerrainZone::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const
{
  return eOk;
}

// The request goes to the mesh, and an error it throws becomes a null entity so that callers see
// no exception.
OdDbEntityPtr kvnDbGridTerrainZone::subSubentPtr(const OdDbFullSubentPath& path) const
{
  if (m_surfaceMesh.isNull())
    return OdDbEntityPtr();
  try
  {
    return m_surfaceMesh->subentPtr(path);
  }
  catch (const OdError&)
  {
    return OdDbEntityPtr();
  }
}

// Reports success without moving anything, so the grid cannot be reshaped through its subentities.
OdResult kvnDbGridTerrainZone::subTransformSubentPathsBy(const OdDbFullSubentPathArray&, const OdGeMatrix3d&)
{
  return eOk;
}

OdResult kvnDbGridTerrainZone::subGetSubentClassId(const OdDbFullSubentPath&, void*) const { return eOk; }

OdResult kvnDbGridTerrainZone::subGetSubentPathGeomExtents(const OdDbFullSubentPath&, OdGeExtents3d&) const
{
  return eOk;
}

// Adds the same splines that subWorldDraw shows for rows and columns. Lines with fewer than two
// points are left out, since no curve passes through them.
OdResult kvnDbGridTerrainZone::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  kvnExplodeZoneOutline(this, entitySet);
  auto addCurve = [&](const OdGePoint3dArray& points) {
    if (points.size() >= 2)
      kvnExplodeZoneCurve(getSplineFromPoints(points, 0.0), entitySet);
  };
  for (const GridRow& row : m_gridRows)
    for (const auto& run : row)
      addCurve(run.second);
  for (const OdGePoint3dArray& line : m_columnLines)
    addCurve(line);
  return eOk;
}

// Moves the cached points, cuts, lines, raised outline and mesh along with the outline, so that
// edited heights survive without a rebuild.
OdResult kvnDbGridTerrainZone::subTransformBy(const OdGeMatrix3d& xform)
{
  OdGeVector3d x = OdGeVector3d::kXAxis;
  x.transformBy(xform);
  // The angle is read from where the X axis lands: a quarter turn sends it to (0, 1), which adds
  // half of pi. The fmod afterwards keeps the sum within one full turn in either direction.
  const double a = std::atan2(x.y, x.x);
  // The rotation is kept in the grid's own unit: the radians the layout turns by.
  m_params.rotationAngle = std::fmod(m_params.rotationAngle + a, 2.0 * 3.14159265358979323846);
  auto move = [&](OdGePoint3dArray& points) {
    for (OdGePoint3d& p : points)
      p.transformBy(xform);
  };
  for (auto& cut : m_columnCuts)
    move(cut.second);
  for (OdGePoint3dArray& line : m_columnLines)
    move(line);
  for (GridRow& row : m_gridRows)
    for (auto& run : row)
      move(run.second);
  if (m_raisedOutline)
    m_raisedOutline->transformBy(xform);
  if (!m_surfaceMesh.isNull())
    m_surfaceMesh->transformBy(xform);
  // The remembered outline has to move too, or updateModifiedEntity would see a difference and
  // rebuild after a plain move.
  m_meshedOutline.transformBy(xform);
  if (OdDbDatabase* db = database())
    if (m_unitTransform.ODAUnitChanged(db))
      kvnConvertParameterLengths(m_unitTransform, m_params, parameters());
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  // The grid moved with the outline: the next refresh must not add the
  // outline's height change once more.
  const kvnNurbsData moved(this);
  if (!moved.points.isEmpty())
    m_lastOutlineZ = moved.points.first().z;
  return res;
}

// ---- the record

const std::array<kvnDbGridTerrainZone::Parameter, 6>& kvnDbGridTerrainZone::parameters()
{
  using P = Params;
  using Row = Parameter;
  // The page's one row, the half size, sets rows and columns together: it is written by hand.
  static const std::array<Row, 6> table = {
    Row::choiceU8("LineSource", &P::lineSource).keptByDefaults(),
    Row::angle("RotationAngle", &P::rotationAngle).keptByDefaults(),
    Row::count("Rows", &P::rows).keptByDefaults(),
    Row::count("Columns", &P::columns).keptByDefaults(),
    Row::length("Elevation", &P::elevation).keptByDefaults(),
    Row::angle("ExtraRotation", &P::extraRotation).keptByDefaults(),
  };
  return table;
}

// Holds what readRecord reads until takeRecord copies it into the zone, so a record that breaks
// off halfway does not leave the zone with half of its fields replaced.
struct kvnDbGridTerrainZone::Record : kvnZoneRecordTail<kvnDbGridTerrainZoneIfcData>
{
  Params params;
  bool meshStale = false;
  kvnDbPolyMeshPtr mesh;
  std::vector<GridRow> gridRows;
  bool gridStale = false;
  std::map<OdInt32, OdGePoint3dArray> columnCuts;
  std::vector<OdGePoint3dArray> columnLines;
  bool hasRaised = false;
  OdGeNurbCurve3d raised;
  OdGeVector3d extentDiagonal;
};

namespace {

// A row's runs or the column cuts: the count, then per entry its key and points.
void writePointRuns(OdDbDwgFiler* filer, const std::map<OdInt32, OdGePoint3dArray>& runs)
{
  filer->wrInt32(OdInt32(runs.size()));
  for (const auto& run : runs)
  {
    filer->wrInt32(run.first);
    kvnOdDbSplineStaticEx::serializePoints(filer, run.second);
  }
}

// What writePointRuns wrote, into runs; false on a count or points that do not read.
bool readPointRuns(OdDbDwgFiler* filer, std::map<OdInt32, OdGePoint3dArray>& runs)
{
  OdInt32 n = 0;
  if (!kvnReadZoneCount(filer, 8, n))
    return false;
  for (OdInt32 k = 0; k < n; ++k)
  {
    const OdInt32 key = filer->rdInt32();
    if (kvnOdDbSplineStaticEx::deserializePoints(filer, runs[key]) != eOk)
      return false;
  }
  return true;
}

} // namespace

// The order of fields here must match readRecord step by step, because the stream carries no field
// names. Any change needs the same change in the reader.
void kvnDbGridTerrainZone::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kRecordVersion);
  kvnWriteParameters(filer, m_params, parameters());
  filer->wrBool(m_meshStale);
  kvnWriteZoneMesh(filer, m_surfaceMesh);
  filer->wrInt32(OdInt32(m_gridRows.size()));
  for (const GridRow& row : m_gridRows)
    writePointRuns(filer, row);
  filer->wrBool(m_gridStale);
  // A stale grid is rebuilt on loading, so its cuts, column lines and raised outline are not
  // written. The reader tests the same flag to know whether they follow.
  if (!m_gridStale)
  {
    writePointRuns(filer, m_columnCuts);
    filer->wrInt32(OdInt32(m_columnLines.size()));
    for (const OdGePoint3dArray& line : m_columnLines)
      kvnOdDbSplineStaticEx::serializePoints(filer, line);
    filer->wrBool(m_raisedOutline != nullptr);
    if (m_raisedOutline)
      kvnOdDbSplineStaticEx::serializeNurbs(filer, *m_raisedOutline);
  }
  filer->wrVector3d(m_extentDiagonal);
  kvnWriteZoneRecordTail(filer, m_materialManager, m_unitTransform, *m_ifcData);
}

// Fills r only and, being const, does not assign the zone's ordinary members. The version has
// already been read by the caller. Any part that fails to read ends the call with eInvalidInput.
OdResult kvnDbGridTerrainZone::readRecord(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& r) const
{
  kvnReadParameters(filer, version, r.params, parameters());
  r.meshStale = filer->rdBool();
  if (!kvnReadZoneMesh(filer, r.mesh))
    return eInvalidInput;
  if (!kvnReadZoneItems(filer, 4, r.gridRows, [&](GridRow& row) { return readPointRuns(filer, row); }))
    return eInvalidInput;
  r.gridStale = filer->rdBool();
  if (!r.gridStale)
  {
    if (!readPointRuns(filer, r.columnCuts))
      return eInvalidInput;
    const auto readLine = [&](OdGePoint3dArray& line) {
      return kvnOdDbSplineStaticEx::deserializePoints(filer, line) == eOk;
    };
    if (!kvnReadZoneItems(filer, 4, r.columnLines, readLine))
      return eInvalidInput;
    r.hasRaised = filer->rdBool();
    if (r.hasRaised && kvnOdDbSplineStaticEx::deserializeNurbs(filer, r.raised) != eOk)
      return eInvalidInput;
  }
  r.extentDiagonal = filer->rdVector3d();
  return kvnReadZoneRecordTail(filer, version, legacy, r);
}

// Puts a fully read record into the zone. When the grid is not stale, the raised outline is either
// copied from the record or dropped, so none from before the read remains.
void kvnDbGridTerrainZone::takeRecord(Record& r)
{
  m_params = r.params;
  m_meshStale = r.meshStale;
  // An empty mesh leaves the one the zone has.
  if (!r.mesh.isNull() && !r.mesh->getFaces().isEmpty())
  {
    if (database())
      r.mesh->setDatabaseDefaults(database());
    m_surfaceMesh = r.mesh;
  }
  m_gridRows = r.gridRows;
  m_gridStale = r.gridStale;
  if (!m_gridStale)
  {
    m_columnCuts = r.columnCuts;
    m_columnLines = r.columnLines;
    if (r.hasRaised)
      m_raisedOutline.reset(new OdGeNurbCurve3d(r.raised));
    else
      m_raisedOutline.reset();
  }
  // The outline as it stands now counts as the meshed one, so updateModifiedEntity rebuilds only
  // after a later change.
  m_meshedOutline.take(this);
  m_extentDiagonal = r.extentDiagonal;
  kvnTakeZoneRecordTail(r, m_materialManager, m_materialCollector, objectId(), m_unitTransform, *m_ifcData);
  // Done last, since the refresh needs the parameters and rows set above. Without a host database
  // it returns early and the stale flag stays set, leaving the rebuild for later.
  if (m_gridStale)
    refreshInternalGrid(false);
}

OdResult kvnDbGridTerrainZone::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnZoneRecordAccess::readFields(*this, filer, kvnUseFrozenReader(filer));
}

// Passes true outright, where dwgInFields lets kvnUseFrozenReader decide from the filer.
OdResult kvnDbGridTerrainZone::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  return kvnZoneRecordAccess::readFields(*this, filer, true);
}

OdDbObjectPtr kvnDbGridTerrainZone::subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  return kvnDeepCloneAsNewIfcObject(kvnTerrainXSplineParent::subDeepClone(idMap, owner, primary), &kvnDbGridTerrainZone::m_ifcData);
}
