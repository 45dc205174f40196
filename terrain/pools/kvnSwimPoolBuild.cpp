// The pool build: walls, footing, coping, overflow channel, bottom, water and
// inner solid from the outline, the parameters and the depths, with their
// meshes and bill-of-materials rows.
#include "kvnDbSwimPool.h"
#include "kvnSiteBuildHold.h"
#include "kvnDbSwimPoolFiled.h"
#include "kvnNurbsData.h"

#include "CFreeParamIntervals.h"
#include "SSwimPoolCopingProfile.h"
#include "TMeshBuilder.h"
#include "TMeshConversions.h"
#include "TPolyline.h"
#include "kvnDbCoreModule.h"
#include "kvnDbPolyMesh.h"
#include "kvnLogElapsed.h"
#include "kvnMeshBuilderToShell.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnOCWireBuilding.h"
#include "kvnOcShapeInfo.h"
#include "kvnOCTexturedPrisms.h"
#include "kvnSiteBuildSupport.h"
#include "kvnSiteCurveCheck.h"
#include "kvnSweepHelpers.h"
#include "kvnSwimPoolBottom.h"
#include "kvnSwimPoolProfiles.h"
#include "kvnTextureSpace.h"
#include "kvnTextureSpaceOnCurve.h"

#include "IkvnGraphics.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Precision.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {

// Used for the water face and the depth wire in all build modes, so their fineness does not follow
// m_angularDeflection.
constexpr double kFiveDegrees = 0.08726646259971647;
// Measured in the outline curve's parameter, not in drawing lengths.
constexpr double kParamTolerance = 1e-4;

// The seven managers the build makes, in their order of creation.
enum Manager
{
  kWalls = 0,
  kWater = 1,
  kBottom = 2,
  kCoping = 3,
  kFooting = 4,
  kGrating = 5,
  kChannelEnds = 6
};

double areaOf(const TopoDS_Shape& shape)
{
  if (shape.IsNull())
    return 0.0;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

// The part of the curve from parameter a to b. Segment trims a curve in place, so it works on a
// copy. A range under 1e-9 or a kernel failure gives null, which joined() treats as an empty
// piece.
opencascade::handle<Geom_BSplineCurve> segmentOf(const opencascade::handle<Geom_BSplineCurve>& curve, double a,
                                                 double b)
{
  if (curve.IsNull() || b - a < 1e-9)
    return opencascade::handle<Geom_BSplineCurve>();
  try
  {
    opencascade::handle<Geom_BSplineCurve> piece = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
    piece->Segment(a, b);
    return piece;
  }
  catch (const Standard_Failure&)
  {
    return opencascade::handle<Geom_BSplineCurve>();
  }
}

// The two pieces joined, the first first; one of them when the other is empty.
opencascade::handle<Geom_BSplineCurve> joined(const opencascade::handle<Geom_BSplineCurve>& a,
                                              const opencascade::handle<Geom_BSplineCurve>& b)
{
  if (a.IsNull())
    return b;
  if (b.IsNull())
    return a;
  try
  {
    GeomConvert_CompCurveToBSplineCurve joiner(a);
    // The ends must meet within 0.001; if the joiner refuses the second piece, the first is
    // returned alone.
    if (!joiner.Add(b, 0.001))
      return a;
    return joiner.BSplineCurve();
  }
  catch (const Standard_Failure&)
  {
    return a;
  }
}

// The stretch from start to end, where a start beyond the end means a stretch across the curve's
// seam. On a range of 0 to 10, start 8 and end 2 give 8..10 followed by 0..2, while start 2 and
// end 12 are clamped to 2..10. The curve must not be null.
opencascade::handle<Geom_BSplineCurve> spanOf(const opencascade::handle<Geom_BSplineCurve>& curve, double start,
                                              double end)
{
  const double first = curve->FirstParameter(), last = curve->LastParameter();
  if (start > end)
    return joined(segmentOf(curve, start, last), segmentOf(curve, first, end));
  return segmentOf(curve, std::max(start, first), std::min(end, last));
}

// The bill's rows, in the order the bill lists them.
enum BomRowOf
{
  kWaterArea,
  kWaterVolume,
  kInsideVerticalSurface,
  kBottomSurface,
  kWallVolume,
  kFoundationVolume,
  kExternalWallSurface,
  kBomRows
};

// Entry i names the value in Build::rows[i], so a new row needs its place here and in BomRowOf
// alike, before kBomRows.
const kvnSiteBomRow kBomRowsOf[kBomRows] = {
  {QT_TRANSLATE_NOOP("QObject", "Water area"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Water volume"), kBomVolume},
  {QT_TRANSLATE_NOOP("QObject", "Inside vertical surface"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Bottom surface"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Wall volume"), kBomVolume},
  {QT_TRANSLATE_NOOP("QObject", "Foundation volume"), kBomVolume},
  {QT_TRANSLATE_NOOP("QObject", "External wall surface"), kBomArea},
};

} // namespace

// The working values of one build.
struct kvnDbSwimPool::Build
{
  // The outline arrays as they stood before the build; buildPass compares them with the new ones
  // to decide whether the build version advances.
  OdGePoint3dArray previousPoints;
  OdGeDoubleArray previousKnots, previousWeights;
  // A row whose part was not built stays 0.
  double rows[kBomRows] = {};
  std::vector<TopoDS_Shape> walls;
  TopoDS_Shape footing;
  // The outline at the pool's elevation, its parameter range and first pole;
  // the depth curve and its wire; the depth of the walls.
  opencascade::handle<Geom_BSplineCurve> C, L;
  double first = 0.0, last = 0.0;
  // Its Z is the pool's elevation, since all outline points are levelled before the conversion;
  // the water heights are counted from it.
  gp_Pnt P0;
  TopoDS_Wire outlineWire, T;
  double D = 0.0;
  bool infinity = false;
  gp_Vec up;
  TopoDS_Wire wallProfile, gratingProfile, copingWire;
  // Stays null when no face could be made from the water outline.
  TopoDS_Shape waterFace;
  // The parts that could not be built, each named once.
  QStringList missing;
  // Several wall pieces can fail in one build, so a name already listed is not added again.
  void miss(const QString& part)
  {
    if (!missing.contains(part))
      missing.append(part);
  }
};

namespace {

// Whether the stretch stays at one point: its poles all lie within the
// kernel's tolerance of its first (two corners on one point, as a repeated
// vertex makes them).
bool hasNoLength(const Geom_BSplineCurve& piece)
{
  // A B-spline with positive weights lies within the hull of its poles, so poles on one point mean
  // a curve on that point. Comparing only the two ends would also drop a stretch that runs round
  // and returns to its start. Poles count from 1.
  const gp_Pnt first = piece.Pole(1);
  for (int i = 2; i <= piece.NbPoles(); ++i)
    if (piece.Pole(i).Distance(first) > Precision::Confusion())
      return false;
  return true;
}

// The spine of a sweep: the approximated wire for a coarse build, else one
// edge per stretch between the curve's corners (knots of full multiplicity),
// so that the sweep turns each corner with a mitre. A stretch without length
// is left out, its neighbours meet on its point: the kernel's sweep finds no
// tangent along such an edge and recurses without end looking for one.
// The stretches between the corners at[from] .. at[to] of a curve that spans
// them, each as a segment of the whole curve makes it. At a knot of full
// multiplicity a segment only takes poles and knots, so a curve is halved at
// its middle corner until a few stretches are left: each pole is copied about
// log n times, not once per stretch.
void stretchesOf(const opencascade::handle<Geom_BSplineCurve>& curve, const std::vector<double>& at, size_t from,
                 size_t to, std::vector<opencascade::handle<Geom_BSplineCurve>>& out)
{
  if (at[to] - at[from] <= 1e-9)
    return;
  const auto segment = [&curve](double a, double b) {
    opencascade::handle<Geom_BSplineCurve> piece = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
    piece->Segment(a, b);
    return piece;
  };
  // Up to eight stretches are cut directly. Twenty are first halved into 10 and 10, then into 5
  // and 5, and cut from those quarters.
  if (to - from <= 8)
  {
    for (size_t i = from; i < to; ++i)
      if (at[i + 1] - at[i] > 1e-9)
        out.push_back(segment(at[i], at[i + 1]));
    return;
  }
  const size_t middle = from + (to - from) / 2;
  // Segment cannot take an empty range, so a half without width gets the uncut curve and the first
  // check of the nested call ends it.
  stretchesOf(at[middle] - at[from] > 1e-9 ? segment(at[from], at[middle]) : curve, at, from, middle, out);
  stretchesOf(at[to] - at[middle] > 1e-9 ? segment(at[middle], at[to]) : curve, at, middle, to, out);
}

TopoDS_Wire spineOf(const opencascade::handle<Geom_BSplineCurve>& curve, bool coarse, double angularDeflection,
                    double curveDeflection)
{
  if (coarse)
    return kvnOCTools::ocApproximateWireFromBSpline(curve, true, angularDeflection, curveDeflection);
  // Degree 3 with knots 0, 1 (once), 2 (three times) and 4 gives the corners 0, 2 and 4, so two
  // stretches: the curve is smooth at 1 and may turn at 2. The last knot is added whatever its
  // multiplicity, to close the last stretch.
  std::vector<double> corners = {curve->FirstParameter()};
  for (int k = 2; k <= curve->NbKnots(); ++k)
    if (k == curve->NbKnots() || curve->Multiplicity(k) >= curve->Degree())
      corners.push_back(curve->Knot(k));
  std::vector<opencascade::handle<Geom_BSplineCurve>> pieces;
  if (curve->IsPeriodic())
  {
    for (size_t i = 0; i + 1 < corners.size(); ++i)
      if (corners[i + 1] - corners[i] > 1e-9)
      {
        opencascade::handle<Geom_BSplineCurve> piece =
          opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
        piece->Segment(corners[i], corners[i + 1]);
        pieces.push_back(piece);
      }
  }
  else if (corners.size() > 1)
    stretchesOf(curve, corners, 0, corners.size() - 1, pieces);
  std::vector<TopoDS_Edge> edges;
  // A stretch can have a wide parameter range and still stand on one point, so the width checks
  // above do not catch it.
  for (const opencascade::handle<Geom_BSplineCurve>& piece : pieces)
    if (!hasNoLength(*piece))
      edges.push_back(BRepBuilderAPI_MakeEdge(piece).Edge());
  return kvnOCWireBuilding::chained(edges);
}

} // namespace

// Sweeps the profile along the curve and tries three ways in turn: the polygon mitre, the flat
// band, then the kernel's pipe shell. A null shape means that none worked or the kernel raised a
// failure; the callers here then name the part as missing and go on.
TopoDS_Shape kvnSwimPoolSweep(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Wire& profile,
                              bool coarse, double angularDeflection, double curveDeflection)
{
  if (curve.IsNull() || profile.IsNull())
    return TopoDS_Shape();
  try
  {
    const TopoDS_Wire spine = spineOf(curve, coarse, angularDeflection, curveDeflection);
    if (spine.IsNull())
      return TopoDS_Shape();
    // A polygon spine and profile are mitred face by face: the kernel's corner
    // trimming grows fast with the sides and fails now and then between the
    // short sides of a dense outline. The pipe shell sweeps the curved ones.
    const TopoDS_Shape mitred = kvnSweep::mitredPolygonSweep(spine, profile);
    if (!mitred.IsNull())
      return mitred;
    // A rectangle whose mitres cross in a tight turn is made in the plane.
    const TopoDS_Shape band = kvnSweep::mitredBandPrism(spine, profile);
    if (!band.IsNull())
      return band;
    // Only the pipe shell needs the profile standing at the curve's start; the two attempts above
    // take it as drawn. The copy leaves the caller's profile in place for the next piece.
    TopoDS_Shape placed = profile;
    kvnSweep::placeProfileOnCurve(curve, placed, curve->FirstParameter(), 0.0, false);
    return kvnSweep::makePipeShellSolid(spine, &placed, nullptr, kvnSweep::zAxisDirection(), false);
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

namespace {

// One probe for all pools. It runs inside the geometry stage after the build body, so its outcome
// belongs to that of the build.
void (*g_buildProbe)(kvnDbSwimPool*) = nullptr;

// The passes one call may run: its own and the reruns asked during them.
constexpr int kMaxBuildPasses = 4;

} // namespace

void kvnDbSwimPool::addManagerMeshes(const std::shared_ptr<kvnOCTextureManager>& manager)
{
  m_meshWriter.mesh(m_filed->meshes, manager, linearDeflection());
}

void kvnDbSwimPool::setBuildProbe(void (*probe)(kvnDbSwimPool*)) { g_buildProbe = probe; }

// Builds the pool, and again when a forced request arrives during a pass. A request without full
// is dropped while a build runs, because the running build already covers it.
void kvnDbSwimPool::build(bool full)
{
  assertWriteEnabled();
  // The running build keeps its rows, solids and meshes: a nested request
  // only marks a forced one for after it.
  if (m_buildGuard)
  {
    if (full)
      m_buildAgain = true;
    return;
  }
  if (!kvnSiteBuildHold::mayBuild(this))
    return;
  for (int pass = 0; pass < kMaxBuildPasses; ++pass)
  {
    // Cleared before the pass, so that only requests made during it count. One request leads to a
    // second pass; if all passes ask again, the loop ends after the fourth.
    m_buildAgain = false;
    buildPass();
    if (!m_buildAgain)
      break;
  }
  // A request left over from the last pass must not carry over into the next call.
  m_buildAgain = false;
}

// Runs one build as a whole: it sets aside the present results, clears them, runs the body inside
// the geometry stage, and then keeps the new results or puts the old ones back. Messages, cutting
// shape and build version follow after either outcome.
void kvnDbSwimPool::buildPass()
{
  Filed& f = *m_filed;
  Build b;
  b.previousPoints = f.cachePoints;
  b.previousKnots = f.cacheKnots;
  b.previousWeights = f.cacheWeights;
  // What a failed build leaves in place.
  const CEntityMeshManager previousMeshes = f.meshes;
  // The writer is kept together with the meshes, since both are replaced during the build and must
  // be restored as a pair.
  const kvnSwimPoolMeshWriter previousWriter = m_meshWriter;
  const TopoDS_Shape previousInner = f.innerSolid;
  const CBillOfMaterials previousBom = f.bom;
  // Cleared first, so a body that ends before the bottom is made leaves no inner solid of an older
  // outline.
  f.innerSolid.Nullify();
  f.bom.clearRows();
  f.bom.assignId(database());
  m_topLevel = f.params.topLevel();
  // While this is set, build() turns nested requests away. It is cleared by hand further down, so
  // the steps between must not leave the function early.
  m_buildGuard = true;
  ++m_buildCount;
  // The material manager is made once and kept for later builds; resetBuildParts hands it to the
  // mesh writer, so it must exist before the body runs.
  if (!f.materialManager)
  {
    QElapsedTimer timer;
    timer.start();
    f.materialManager = createMaterialManager(database());
    f.materialUICollector.setMaterialManager(f.materialManager, objectId());
    logElapsed(QStringLiteral("SwimPool Material"), int(timer.elapsed()));
  }
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  // Suspending needs its matching resume below, which is reached whether the build succeeded or
  // not.
  if (app)
    app->suspendRenderSessions();
  QString failure;
  // Gives members that are not handed the Build a way to its wall list. It points into a local
  // variable and has to be reset before this function returns.
  m_buildWalls = &b.walls;
  m_basins.beginBuild();
  const bool built = kvnSiteGeometryStage(
    [&] {
      runBuildBody(b);
      if (g_buildProbe)
        g_buildProbe(this);
    },
    failure);
  // The bill is not restored here but further down, where a successful build would add its rows.
  if (!built)
  {
    f.meshes = previousMeshes;
    m_meshWriter = previousWriter;
    f.innerSolid = previousInner;
    if (failure.isEmpty())
      failure = QObject::tr("geometry failure");
  }
  // Called after failures too: false makes the cache drop this build's basins and keep those of
  // the last build that succeeded.
  m_basins.endBuild(built);
  m_buildGuard = false;
  m_buildWalls = nullptr;
  // The meshes may be the new ones or the restored copy, so they are tied to this pool in both
  // cases.
  f.meshes.setOdCadProperty(this);
  if (app)
    app->resumeRenderSessions();
  if (built)
    kvnAddBomRows(f.bom, kBomRowsOf, b.rows);
  else
    f.bom = previousBom;
  const QString failed = QObject::tr("kvnDbSwimPool: the build failed (%1); the previous geometry stays").arg(failure);
  // A part that could not be built leaves the others; it is named.
  QStringList messages;
  // A failed build reports only the failure: its list of missing parts describes geometry that was
  // thrown away.
  if (!built)
    messages.append(failed);
  for (const QString& part : built ? b.missing : QStringList())
    messages.append(QObject::tr("kvnDbSwimPool: the %1 could not be built; the pool is shown without it").arg(part));
  // Without a console the messages go to the Qt log instead.
  if (!getConsole())
    for (const QString& message : messages)
      qWarning("%s", qPrintable(message));
  if (IkvnConsole* console = getConsole())
  {
    for (const QString& message : messages)
      console->printLine(OdString::fromQString(message), 0);
    kvnRefreshPaletteWhenSelected(this);
  }
  // Needed after a failed build as well, because resetBuildParts has already cleared the cutting
  // shape.
  regenCuttingShape();
  invalidateCutEntities();
  // Stays true when there is no outline to compare, so the version then advances.
  bool changed = true;
  if (!f.outlineCache.isNull())
  {
    OdGePoint3dArray points;
    OdGeDoubleArray knots, weights;
    kvnSwimPoolNurbsOf(f.outlineCache, points, knots, weights);
    changed = !kvnOdDbSplineStaticEx::curvesEqual(points, weights, knots, b.previousPoints, b.previousWeights,
                                                  b.previousKnots);
  }
  // The version moves on for a changed outline, a rebuild that was marked as needed, or the first
  // build, where it is still 0. Other builds leave it as it is.
  if (changed || m_needsRebuild || m_buildVersion == 0)
    setBuildVersionAdvanced();
  m_needsRebuild = false;
}

// The order matters: the curves feed the profiles, the profiles feed the sweeps, and the meshes
// are written last, from managers the sweeps have filled.
void kvnDbSwimPool::runBuildBody(Build& b)
{
  resetBuildParts();
  QElapsedTimer timer;
  timer.start();
  // Without a usable outline the body ends here normally, with the meshes already cleared, so the
  // pool shows nothing.
  if (!prepareBuildCurves(b))
    return;
  makeBuildProfiles(b);
  // A pool no deeper than 0.01 in either sign gets no walls, footing, water or bottom.
  if (std::fabs(m_filed->params.Depth) > 0.01)
    buildBelowWater(b);
  if (!b.walls.empty())
  {
    double total = 0.0;
    for (const TopoDS_Shape& wall : b.walls)
      total += swimPoolVolumeOf(wall);
    b.rows[kWallVolume] = total;
  }
  if (!b.footing.IsNull())
    b.rows[kFoundationVolume] = swimPoolVolumeOf(b.footing);
  addBuildMeshes(b);
  logElapsed(QStringLiteral("SwimPool"), int(timer.elapsed()));
}

void kvnDbSwimPool::resetBuildParts()
{
  Filed& f = *m_filed;
  eraseEdgeObjects();
  resolveEdgeObjects();
  m_cuttingShape.clear();
  f.meshes.clear();
  f.meshes.SetDataBase(database());
  m_meshWriter.reset(f.materialManager);
  if (f.outlineCache.isNull() || !f.outlineCache->isClosed())
    computeSplineCache();
  // The steps are 9 degrees for draft, 4.5 for medium and 2 for other values. The coarse flag
  // makes spineOf sweep along an approximated polygon instead of the exact stretches.
  switch (f.params.BuildMode)
  {
  case SWIMPOOL_BUILD_DRAFT:
    m_angularDeflection = M_PI / 20.0;
    m_coarseBuild = true;
    break;
  case SWIMPOOL_BUILD_MEDIUM:
    m_angularDeflection = M_PI / 40.0;
    m_coarseBuild = true;
    break;
  default:
    m_angularDeflection = M_PI / 90.0;
    m_coarseBuild = false;
    break;
  }
}

// Derives the curves and heights that the later steps share. It returns false when there is no
// outline to build from, and throws when the outline is beyond the limits, so that buildPass
// reports the reason and keeps the previous geometry.
bool kvnDbSwimPool::prepareBuildCurves(Build& b)
{
  Filed& f = *m_filed;
  SSwimPoolParameters& p = f.params;
  refreshSplineCacheArrays();
  f.meshes.clear();
  if (f.outlineCache.isNull() || f.outlineCache->numControlPoints() < 2)
    return false;
  // An outline beyond the site's limits, which the commands refuse but a file
  // can bring, is not built: far beyond them a double's step across the
  // outline reaches the size of its sides and the kernel's sweeps may never end.
  const OdString beyond = kvnSiteCurveReason(f.outlineCache.get(), false, database());
  if (!beyond.isEmpty())
    throw OdError(beyond);

  // The outline at the pool's elevation.
  {
    // The levelled points are written back into the cached outline itself, so the comparison at
    // the end of buildPass reads them with the elevation in Z.
    kvnNurbsData outline(f.outlineCache.get());
    for (OdGePoint3d& point : outline.points)
      point.z = p.Elevation;
    outline.writeTo(kvnSwimPoolWritable(f.outlineCache));
  }
  b.C = kvnOCTools::ocConvertCurve(f.outlineCache.get(), true);
  if (b.C.IsNull())
    return false;
  b.first = b.C->FirstParameter();
  b.last = b.C->LastParameter();
  b.P0 = b.C->Pole(1);
  // This wire serves only as the boundary of the tiled water grid; when it is null, the grid is
  // left out.
  TopoDS_Wire W = kvnOCTools::ocApproximateWireFromBSpline(b.C, true, m_angularDeflection, curveDeflection());
  if (!W.IsNull())
    W = kvnOCTools::fixWire(W, TopoDS_Face(), 0.001, true, false, true, true, true, true, true, true, true, true, true,
                            true, true, true, true, true, true, true, true, true, true, true, true, true, true);
  b.outlineWire = W;

  // The depths go into a copy, so that C stays flat at the elevation for the walls, coping and
  // footing.
  b.L = opencascade::handle<Geom_BSplineCurve>::DownCast(b.C->Copy());
  AssignLinearElevation(b.L, f.depths, m_topLevel);
  // The margin carries the walls past the deepest point of the bottom. Where drawingLength returns
  // its argument unchanged, a greatest depth of 2 gives 2.01234: the walls end 0.01234 below the
  // deepest bottom, and the inner solid rises as much above the outline there.
  b.D = getMaxDepth() + drawingLength(0.01234);
  b.infinity = p.CopingType == SWIMPOOL_BORDER_INFINITY_ROUNDED || p.CopingType == SWIMPOOL_BORDER_INFINITY_SQUARE
               || p.CopingType == SWIMPOOL_BORDER_INFINITY_WEDGE;

  OdGeVector3d up = kvnDbCoreModule::ucsNormal(database());
  // A zero vector has no direction to normalize, so the Z axis stands in for it.
  if (up.isZeroLength())
    up = OdGeVector3d::kZAxis;
  up.normalize();
  b.up = gp_Vec(up.x, up.y, up.z);
  return true;
}

// Prepares the cross sections that are swept along the outline. Heights are measured from the
// outline, so the walls reach down to minus D whatever the signs of the stored thickness and
// depth.
void kvnDbSwimPool::makeBuildProfiles(Build& b)
{
  SSwimPoolParameters& p = m_filed->params;
  if (!b.infinity)
  {
    b.wallProfile = kvnSwimPoolProfiles::makeWallProfile(std::fabs(p.WallThickness), -std::fabs(b.D));
    return;
  }
  // An overflow pool is filled to its rim. This sets the pool's own parameter, not a copy, so the
  // water, the bottom and later readers of the parameters see 0 too.
  p.WaterLevel = 0.0;
  // The wall holds the channel: thinner than the channel's outer edge, its
  // profile would fold back over itself.
  const double channelEdge = drawingLength(0.08) + drawingLength(0.18);
  // With drawingLength returning its argument, the channel's edge lies at 0.26: walls of 0.2 or
  // exactly 0.26 are built 0.28 thick, and 0.3 stays as it is. Only the local value changes, not
  // the stored thickness.
  double wallThickness = std::fabs(p.WallThickness);
  if (wallThickness <= channelEdge)
  {
    wallThickness = channelEdge + drawingLength(0.02);
    if (IkvnConsole* console = getConsole())
      console->printLine(OdString::fromQString(QObject::tr("kvnDbSwimPool: the wall is thinner than the overflow "
                                                           "channel; it is built %1 thick")
                                                 .arg(wallThickness)),
                         0);
  }
  b.wallProfile = kvnSwimPoolProfiles::makeInfinityWallProfile(wallThickness, -std::fabs(b.D), drawingLength(0.04),
                                                               drawingLength(0.08), drawingLength(0.1),
                                                               drawingLength(0.18));
  b.gratingProfile =
    kvnSwimPoolProfiles::makeGratingProfile(drawingLength(0.01), drawingLength(0.08), 0.0, drawingLength(0.18));
}

void kvnDbSwimPool::buildBelowWater(Build& b)
{
  SSwimPoolParameters& p = m_filed->params;
  b.T = kvnOCTools::ocApproximateWireFromBSpline(b.L, true, kFiveDegrees, curveDeflection());
  TPolyline depthLine;
  shapeEdgesToPolyline(b.T, depthLine, true);
  // The vertical area between the depth line and the outline's elevation, without the coping or
  // the outer side.
  b.rows[kInsideVerticalSurface] = depthLine.verticalArea(b.P0.Z());

  // A draft has no footing, so its foundation volume stays 0.
  if (p.BuildMode != SWIMPOOL_BUILD_DRAFT)
  {
    // The footing is set at minus D, where the wall profile ends.
    const TopoDS_Wire footingProfile = kvnSwimPoolProfiles::makeRectangleProfile(
      std::fabs(p.WallFootingSize), std::fabs(p.WallFootingThickness), 0.0, -std::fabs(b.D));
    b.footing = kvnSwimPoolSweep(b.C, footingProfile, m_coarseBuild, m_angularDeflection, curveDeflection());
    if (b.footing.IsNull())
      b.miss(QObject::tr("footing"));
    else if (const std::shared_ptr<kvnOCTextureManager> footing = m_meshWriter.slot(kFooting))
      footing->PathGenerated(b.footing, b.C);
  }

  // The three calls below depend on their order. The edges take their stretches out of the free
  // ranges before the walls fill what is left, and they add the feature lines that are then burned
  // into the bottom.
  CFreeParamIntervals free(b.first, b.last);
  TPolylineManager featureLines;
  buildEdgeStretches(b, free, featureLines);
  buildWallPieces(b, free);
  buildWaterAndBottom(b, featureLines);
}

// Builds the pool's edge records one by one on their stretch of the outline. Terrain edges make
// nothing here, and a stretch that comes out empty is passed over.
void kvnDbSwimPool::buildEdgeStretches(Build& b, CFreeParamIntervals& free, TPolylineManager& featureLines)
{
  const double first = b.first, last = b.last;
  for (SSwimPoolEdge& e : m_filed->edges)
  {
    if (e.EdgeType == SWIMPOOL_EDGE_TERRAIN)
      continue;
    // Ends within 1e-4 of the curve's ends count as the whole outline: 0.00005 to 9.99995 on a
    // range of 0 to 10 does. The closed curve is then used uncut, which avoids a seam and slivers
    // at the ends.
    const bool whole = (e.EndParam > last || std::fabs(last - e.EndParam) < kParamTolerance)
                       && std::fabs(first - e.StartParam) < kParamTolerance;
    // A safety step follows the depth curve along the bottom; the other kinds start from the flat
    // outline.
    const opencascade::handle<Geom_BSplineCurve>& base = e.EdgeType == SWIMPOOL_EDGE_SAFETY_STEP ? b.L : b.C;
    const opencascade::handle<Geom_BSplineCurve> edgeCurve = whole ? base : spanOf(base, e.StartParam, e.EndParam);
    if (edgeCurve.IsNull())
      continue;
    // Objects only stand along the outline. Their stretch stays free, so the ordinary wall runs on
    // behind them.
    if (e.EdgeType == SWIMPOOL_EDGE_OBJECT)
    {
      placeEdgeObjects(b.C, edgeCurve, b.D, e);
      continue;
    }
    // These kinds build their own wall on the stretch.
    if (e.EdgeType >= SWIMPOOL_EDGE_GLASS && e.EdgeType <= SWIMPOOL_EDGE_ROUNDED_INFINITY)
    {
      // Subtracting the curve's own ends leaves no remainder when the stored parameters are off by
      // less than the tolerance.
      if (whole)
        free.subtract(first, last, false);
      else
        free.subtract(e.StartParam, e.EndParam, true);
    }
    // A feature that fails costs only itself.
    QString failed;
    if (!kvnSiteGeometryStage([&] { buildEdge(featureLines, b.C, edgeCurve, b.D, e); }, failed))
      if (IkvnConsole* console = getConsole())
        console->printLine(
          OdString::fromQString(QObject::tr("kvnDbSwimPool: the \"%1\" edge could not be built (%2)")
                                  .arg(OdDbXmlPropSwimPoolEnums::EdgeType2String(SWIMPOOL_EDGE_TYPE(e.EdgeType))
                                         .toQString(),
                                       failed.isEmpty() ? QObject::tr("geometry failure") : failed)),
          0);
  }
}

void kvnDbSwimPool::buildWallPieces(Build& b, CFreeParamIntervals& free)
{
  const SSwimPoolParameters& p = m_filed->params;
  // An overflow pool ignores the coping sizes of the parameters. Its coping has the 0.08 and 0.04
  // that also shape the top of the overflow wall profile, so the two must change together.
  double copingWidth = p.CopingWidth, copingThickness = p.CopingThickness;
  if (b.infinity)
  {
    copingWidth = drawingLength(0.08);
    copingThickness = drawingLength(-0.04);
  }
  SSwimPoolCopingProfile coping(p.CopingType, copingWidth, copingThickness, 0.0, 1);
  coping.arcDeflection = drawingLength(1e-4);
  {
    // Only a single wire can be swept. For other results copingWire stays null and the pool is
    // built without a coping.
    const TopoDS_Shape shape = makeCopingProfile(coping);
    if (!shape.IsNull() && shape.ShapeType() == TopAbs_WIRE)
      b.copingWire = TopoDS::Wire(shape);
  }
  // With no stretch taken, the wall is one closed ring without open ends.
  if (free.isWholeRangeFree(kParamTolerance))
  {
    buildWallPiece(b, b.C, false);
    return;
  }
  for (int i = 0; i < free.count(); ++i)
  {
    FreeParamInterval* interval = free.at(i);
    if (interval->used)
      continue;
    interval->used = true;
    // Two free ranges can be one wall cut by the curve's seam. If an edge takes 3..6 of a range
    // 0..10, the ranges 0..3 and 6..10 remain and are swept together, so that no joint shows at
    // the seam.
    FreeParamInterval* companion = free.findSeamPartner(i, kParamTolerance);
    opencascade::handle<Geom_BSplineCurve> piece = segmentOf(b.C, interval->start, interval->end);
    if (companion)
    {
      const opencascade::handle<Geom_BSplineCurve> other = segmentOf(b.C, companion->start, companion->end);
      // The range that ends at the curve's last parameter goes first: 6..10, then 0..3, so the
      // joined curve runs on through the seam.
      piece = std::fabs(interval->end - b.last) < kParamTolerance ? joined(piece, other) : joined(other, piece);
    }
    buildWallPiece(b, piece, true);
  }
}

// Sweeps coping, wall and, for an overflow pool, the grating along one piece of the outline. A
// part that fails is named and the others are still made. The ends flag says that the piece is
// open and its channel needs closing.
void kvnDbSwimPool::buildWallPiece(Build& b, const opencascade::handle<Geom_BSplineCurve>& piece, bool ends)
{
  if (piece.IsNull())
    return;
  const SSwimPoolParameters& p = m_filed->params;
  std::shared_ptr<kvnOCTextureManager>* managers = m_meshWriter.managers();
  if (p.CopingType != SWIMPOOL_BORDER_NONE && !b.copingWire.IsNull())
  {
    const TopoDS_Shape solid = kvnSwimPoolSweep(piece, b.copingWire, m_coarseBuild, m_angularDeflection, curveDeflection());
    if (solid.IsNull())
      b.miss(QObject::tr("coping"));
    else
      managers[kCoping]->PathGenerated(solid, piece);
  }
  const TopoDS_Shape wall = kvnSwimPoolSweep(piece, b.wallProfile, m_coarseBuild, m_angularDeflection, curveDeflection());
  if (wall.IsNull())
    b.miss(QObject::tr("wall"));
  else
  {
    // The list gives the wall volume for the bill; the manager takes the same solid for its
    // meshes.
    b.walls.push_back(wall);
    managers[kWalls]->PathGenerated(wall, piece);
  }
  if (!b.infinity)
    return;
  const TopoDS_Shape grating =
    kvnSwimPoolSweep(piece, b.gratingProfile, m_coarseBuild, m_angularDeflection, curveDeflection());
  if (grating.IsNull())
    b.miss(QObject::tr("overflow grating"));
  else
    managers[kGrating]->PathGenerated(grating, piece);
  // A closed ring has no channel ends to cover, and a draft leaves them open.
  if (!ends || p.BuildMode == SWIMPOOL_BUILD_DRAFT)
    return;
  for (int end = 0; end < 2; ++end)
  {
    // The plate has the channel's size, 0.18 by 0.1 at an offset of 0.08, the measures given to
    // the overflow wall profile.
    TopoDS_Shape cap =
      kvnSwimPoolProfiles::makeRectangleProfile(drawingLength(0.18), drawingLength(0.1), drawingLength(0.08), 0.0);
    const double u = end == 0 ? piece->FirstParameter() : piece->LastParameter();
    kvnSweep::placeProfileOnCurve(piece, cap, u, end == 0 ? 1e-4 : -1e-4, false);
    BRepBuilderAPI_MakeFace face(TopoDS::Wire(cap), true);
    if (!face.IsDone())
      continue;
    const double length = drawingLength(0.01);
    // The two plates are extruded with opposite signs, as the piece leaves its two ends in
    // opposite directions.
    const TopoDS_Shape prism = kvnSweep::prismFromFace(face.Face(), end == 0 ? -length : length, 0.0);
    if (!prism.IsNull())
      managers[kChannelEnds]->MakePrismGenerated(prism, face.Face(), length, true);
  }
}

// Makes the water face, the bottom surface and the solids derived from it. Failing to make the
// bottom ends the function, and the inner solid then stays null and the water volume 0.
void kvnDbSwimPool::buildWaterAndBottom(Build& b, TPolylineManager& featureLines)
{
  Filed& f = *m_filed;
  const SSwimPoolParameters& p = f.params;
  std::shared_ptr<kvnOCTextureManager>* managers = m_meshWriter.managers();
  // The hopper and the feature outlines are burned into the bottom.
  std::vector<TopoDS_Wire> constraints;
  TopoDS_Wire hopperWire;
  if (!f.hopper.outline.isNull())
  {
    opencascade::handle<Geom_BSplineCurve> hopper = kvnOCTools::ocConvertCurve(f.hopper.outline.get(), false);
    if (!hopper.IsNull())
    {
      // The hopper's heights are set on the curve before it becomes a wire, so the wire already
      // carries them into the bottom.
      assignHopperElevation(hopper);
      hopperWire = kvnOCTools::ocApproximateWireFromBSpline(hopper, true, m_angularDeflection, curveDeflection());
    }
  }
  constraints.push_back(hopperWire);
  for (TPolyline* line = featureLines.first(); line; line = featureLines.next(line))
    constraints.push_back(polylineToWire(*line, true));
  // Without a hopper its entry is a null wire. Removing null wires here lets an empty list mean
  // that the bottom has no constraints, and keeps them out of the key below.
  constraints.erase(std::remove_if(constraints.begin(), constraints.end(),
                                   [](const TopoDS_Wire& w) { return w.IsNull(); }),
                    constraints.end());

  // Water face and bottom.
  {
    TopoDS_Wire waterWire = kvnOCTools::ocApproximateWireFromBSplineEx(b.C, kFiveDegrees, curveDeflection());
    // The outline lies at the elevation, so the water face is moved down by the water level.
    waterWire = kvnOCTools::ocSimpleTranslateWire(waterWire, -p.WaterLevel);
    BRepBuilderAPI_MakeFace face(waterWire, true);
    if (face.IsDone())
    {
      b.waterFace = face.Face();
      b.rows[kWaterArea] = areaOf(b.waterFace);
    }
  }
  // The bottom is made again only from other wires; the build takes copies
  // without meshes, as it took the shapes when it made them.
  std::string from = ocShapeBytes(b.T);
  for (const TopoDS_Wire& constraint : constraints)
    from += ocShapeBytes(constraint);
  KeptBottom& kept = m_keptBottom;
  // The key holds the depth wire and the constraints in their order. Slab thickness and water
  // level are not part of it, because they come in only after the merged faces are copied.
  if (kept.merged.IsNull() || kept.from != from)
  {
    // Emptied first, so a failure on the way leaves a null shape and the next build tries again
    // instead of taking a bottom made from other wires.
    kept = KeptBottom();
    TopoDS_Shape triangulated =
      triangulateRing(b.T, 0.0, 0.0, constraints.empty() ? nullptr : &constraints, false);
    if (triangulated.IsNull())
    {
      b.miss(QObject::tr("bottom"));
      return;
    }
    // The area is stored with the shape, so a build that reuses the kept bottom can still bill it
    // without measuring again.
    kept.area = areaOf(triangulated);
    // Joins neighbouring triangles that lie in one plane, which gives the solids below fewer faces
    // to assemble.
    ShapeUpgrade_UnifySameDomain unify(triangulated, true, true, false);
    unify.Build();
    kept.merged = unify.Shape();
    kept.from = std::move(from);
  }
  b.rows[kBottomSurface] = kept.area;
  TopoDS_Shape bottom = BRepBuilderAPI_Copy(kept.merged, Standard_True, Standard_False).Shape();
  // The water body reaches from the bottom to the water level, here given as an absolute height.
  kvnOCTexturedPrisms::ExtrudeShell(bottom, b.T, b.P0.Z() - p.WaterLevel, managers[kWater]);
  SSwimPoolBottomInput in;
  in.bottom = bottom;
  in.up = b.up;
  in.thickness = p.BottomThickness;
  in.height = b.D;
  // With an upright normal, elevation 5 and water level 0.2 put the water plane at 4.8.
  in.waterOrigin = b.P0.Translated(b.up * -p.WaterLevel);
  SSwimPoolBottomSolids solids;
  if (!swimPoolBottomSolids(in, managers[kBottom].get(), solids))
    b.miss(QObject::tr("bottom slab and inner solid"));
  // When the solids fail, the result is empty and the pool has no inner solid; the missing part is
  // named, and the walls and water remain.
  f.innerSolid = solids.inner;
  if (solids.hasWaterVolume)
    b.rows[kWaterVolume] = solids.waterVolume;
}

// Gives the managers their materials and texture spaces and writes their meshes. Both must be set
// before a manager is meshed. The material numbers are fixed slots and do not follow the manager
// numbers: the walls use 2 and 3, the bottom 7 and 8.
void kvnDbSwimPool::addBuildMeshes(Build& b)
{
  const SSwimPoolParameters& p = m_filed->params;
  std::shared_ptr<kvnOCTextureManager>* managers = m_meshWriter.managers();
  const opencascade::handle<Geom_BSplineCurve>& C = b.C;
  const auto add = [&](Manager m, int material) {
    managers[m]->setMaterialRefID(material);
    addManagerMeshes(managers[m]);
  };
  add(kCoping, 0);
  add(kGrating, 1);
  managers[kWalls]->setMaterialRefID(2);
  // The groups must exist before they get a material or a texture space of their own.
  managers[kWalls]->resizeTexturedFaces(7);
  managers[kWalls]->setMaterialRefID(0, 3);
  managers[kWalls]->setMaterialRefID(1, 3);
  managers[kWalls]->setTexturedSpace(0, std::make_shared<kvnTextureSpaceOnCurve>(C, 0.0, false));
  managers[kWalls]->setTexturedSpace(1, std::make_shared<kvnTextureSpaceOnCurve>(C, 0.0, true));
  managers[kWalls]->setTexturedSpace(2, std::make_shared<kvnTextureSpaceOnCurve>(C, 0.0, false));
  // Group 3 is the wall's outer side: its texture runs along the outline offset by the wall
  // thickness, and its area is billed below as the external surface.
  managers[kWalls]->setTexturedSpace(3, std::make_shared<kvnTextureSpaceOnCurve>(C, -std::fabs(p.WallThickness), true));
  addManagerMeshes(managers[kWalls]);
  b.rows[kExternalWallSurface] = managers[kWalls]->calculateTotalArea(3);
  managers[kFooting]->resizeTexturedFaces(7);
  managers[kFooting]->setTexturedSpace(0, std::make_shared<kvnTextureSpaceOnCurve>(C, 0.0, false));
  managers[kFooting]->setTexturedSpace(1, std::make_shared<kvnTextureSpaceOnCurve>(C, 0.0, true));
  managers[kFooting]->setTexturedSpace(2, std::make_shared<kvnTextureSpaceOnCurve>(C, 0.0, false));
  // The footing's outer side is offset by the footing's width in the same way.
  managers[kFooting]->setTexturedSpace(3,
                                       std::make_shared<kvnTextureSpaceOnCurve>(C, -std::fabs(p.WallFootingSize), true));
  add(kFooting, 4);
  addWaterMeshes(b);
  add(kChannelEnds, 6);
  managers[kBottom]->setMaterialRefID(7);
  managers[kBottom]->resizeTexturedFaces(3);
  // Group 0 is the pool floor and group 2 the slab's sides; both take material 8, while group 1,
  // the underside, keeps 7.
  managers[kBottom]->setMaterialRefID(0, 8);
  managers[kBottom]->setMaterialRefID(2, 8);
  for (int g = 0; g < 3; ++g)
    managers[kBottom]->setTexturedSpace(g, std::make_shared<kvnTextureSpacePlanar>());
  addManagerMeshes(managers[kBottom]);
}

// Adds the water either as smooth faces or, when a tile size is set, as a grid mesh that can show
// waves. The sign of the tile size does not matter.
void kvnDbSwimPool::addWaterMeshes(Build& b)
{
  Filed& f = *m_filed;
  const SSwimPoolParameters& p = f.params;
  const std::shared_ptr<kvnOCTextureManager> water = m_meshWriter.slot(kWater);
  // A tile size of zero means no tiles: the flat face joins the water body in the manager, and
  // both are meshed together.
  if (std::fabs(p.WaterMeshTiled) <= 1e-10)
  {
    if (!b.waterFace.IsNull())
      water->AddAllFacesEx(1, 0, b.waterFace);
    water->setTexturedSpace(0, std::make_shared<kvnTextureSpacePlanar>());
    water->setMaterialRefID(5);
    addManagerMeshes(water);
    return;
  }
  if (b.outlineWire.IsNull())
    return;
  // In the tiled form the grid replaces the manager's faces, which are not meshed; the manager
  // only supplies the material's name.
  TMeshBuilder grid;
  gridInsideWire(grid, b.outlineWire, std::fabs(p.WaterMeshTiled), b.P0.Z() - p.WaterLevel, 100000);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  // A pool that is not in a database has no defaults to hand on to the mesh.
  if (database())
    mesh->setDatabaseDefaults(database(), false);
  QString material;
  water->getMaterialName(5, material);
  // The grid takes the next free run of selection markers. Starting at 1 and ending at 120, it
  // moves the next start to 121, so later meshes do not share its markers.
  const OdInt64 start = f.meshes.getStartGsMarker();
  const OdInt64 lastMarker = meshBuilderToShell(start, &grid, mesh, 50.0, OdString::fromQString(material),
                                                std::make_shared<kvnTextureSpacePlanar>(), nullptr);
  // A result of zero or less means the grid gave no faces; nothing is added and the marker start
  // stays.
  if (lastMarker > 0)
  {
    f.meshes.addMesh(mesh, start, lastMarker, 5, true, 0);
    f.meshes.setStartGsMarker(lastMarker + 1);
  }
}
