// The stair's flight: the section swept along the flattened spline, clipped
// to a linked pool, its coverings swept one by one in parallel, and its rows.
#include "kvnDbStair.h"
#include "kvnSiteBuildHold.h"
#include "OdParallelFor.h"

#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "kvnDbCoreModule.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSiteBuildSupport.h"
#include "kvnPatiosOwners.h"
#include "kvnSweepHelpers.h"
#include "kvnTextureSpaceOnCurve.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <QElapsedTimer>
#include <QObject>

#include <cmath>
#include <exception>
#include <vector>
#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

constexpr double kSpineDeflection = 0.08726646259971647;  // pi/36
constexpr double kAngularDeflection = 0.52;
constexpr double kCreaseAngle = 80.0;

void (*g_buildProbe)(kvnDbStair*) = nullptr;
const wchar_t* const kReactorCaller = L"kvnDbStair::Build";

TopoDS_Wire sectionWire(const std::vector<gp_Pnt2d>& yz)
{
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt2d& p : yz)
    polygon.Add(gp_Pnt(0.0, p.X(), p.Y()));
  polygon.Close();
  if (!polygon.IsDone())
    return TopoDS_Wire();
  return polygon.Wire();
}

TopoDS_Shape clipped(TopoDS_Shape solid, const TopoDS_Shape& cut)
{
  // A closed sweep faces outwards already; a shell it left open becomes a solid here.
  if (!solid.IsNull() && solid.ShapeType() != TopAbs_SOLID)
    kvnSiteOrientSolids(solid);
  if (solid.IsNull() || cut.IsNull())
    return solid;
  BRepAlgoAPI_Common common(solid, cut);
  // A failed clip keeps the unclipped part. A clipped part may share faces
  // and edges of the cut with the others: it gets its own, so that the parts
  // can be meshed on different threads.
  return common.IsDone() ? BRepBuilderAPI_Copy(common.Shape(), Standard_False).Shape() : solid;
}

// The areas of a part's faces, sorted by where they face: up, down, and
// vertical towards the side the stair descends to. Only the kinds asked for
// are integrated.
struct FaceAreas
{
  enum Kind
  {
    kUp = 1,
    kDown = 2,
    kFront = 4,
    kAll = kUp | kDown | kFront
  };
  double up = 0.0, down = 0.0, front = 0.0;
};

FaceAreas faceAreas(const TopoDS_Shape& shape, const opencascade::handle<Geom_BSplineCurve>& spine, bool rightSide,
                    int kinds)
{
  FaceAreas areas;
  if (shape.IsNull())
    return areas;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
  {
    const TopoDS_Face face = TopoDS::Face(it.Current());
    // The normal as the solid's face faces, out of the material.
    gp_Vec normal = kvnSweep::faceNormalAtMiddle(face);
    if (normal.Magnitude() < 1e-12)
      continue;
    normal.Normalize();
    const int kind = normal.Z() > 0.9 ? FaceAreas::kUp
                     : normal.Z() < -0.9 ? FaceAreas::kDown
                     : std::fabs(normal.Z()) < 0.1 ? FaceAreas::kFront
                                                  : 0;
    if (!(kind & kinds))
      continue;
    GProp_GProps centreProps;
    BRepGProp::SurfaceProperties(face, centreProps);
    const double area = std::fabs(centreProps.Mass());
    if (kind == FaceAreas::kUp)
      areas.up += area;
    else if (kind == FaceAreas::kDown)
      areas.down += area * -normal.Z();
    else
    {
      // Facing across the line, towards the side the flight descends to.
      const gp_Pnt centre = centreProps.CentreOfMass();
      GeomAPI_ProjectPointOnCurve projection(gp_Pnt(centre.X(), centre.Y(), spine->StartPoint().Z()), spine);
      if (projection.NbPoints() == 0)
        continue;
      gp_Pnt onSpine;
      gp_Vec tangent;
      spine->D1(projection.LowerDistanceParameter(), onSpine, tangent);
      gp_Vec descent(-tangent.Y(), tangent.X(), 0.0);
      if (rightSide)
        descent.Reverse();
      if (descent.Magnitude() > 1e-12 && normal.Dot(descent.Normalized()) > 0.7)
        areas.front += area;
    }
  }
  return areas;
}

// This thread's parallel regions run on one thread while the scope lasts.
class kvnSerialRegionsScope
{
public:
#ifdef _OPENMP
  kvnSerialRegionsScope() : m_threads(omp_get_max_threads()) { omp_set_num_threads(1); }
  ~kvnSerialRegionsScope() { omp_set_num_threads(m_threads); }

private:
  int m_threads;
#endif
};

} // namespace

int kvnDbStair::stepCount(double height, double maxRise)
{
  if (!std::isfinite(height) || !std::isfinite(maxRise) || maxRise <= 0.0 || height <= 0.0)
    return 0;
  const double quotient = height / maxRise;
  if (!(quotient < double(kMaxSteps) * 2.0))
    return int(kMaxSteps) * 2;
  return int(std::trunc(quotient)) + 1;
}

TopoDS_Wire kvnDbStair::MakeStairSection(NCollection_List<TopoDS_Shape>& treadCoverings,
                                         NCollection_List<TopoDS_Shape>& riserCoverings) const
{
  const SStairParameters& p = m_filed.params;
  const int n = stepCount(p.Height, p.MaxRise);
  const double r = n > 0 ? p.Height / n : 0.0;
  const double T = p.ThicknessCovering, O = p.OverhangCovering;
  const bool covered = T > kMinCovering;
  std::vector<gp_Pnt2d> outline{gp_Pnt2d(0.0, 0.0)};
  double y = 0.0, depth = 0.0, run = p.FirstTreadRun;
  for (int i = 1; i <= n; ++i)
  {
    y += run;
    depth += r;
    const double top = depth - r;
    outline.emplace_back(y - T, -(top + T));
    outline.emplace_back(y - T, -(depth + T));
    if (covered)
    {
      treadCoverings.Append(sectionWire({gp_Pnt2d(y - run, -top), gp_Pnt2d(y + O, -top), gp_Pnt2d(y + O, -(top + T)),
                                         gp_Pnt2d(y - run, -(top + T))}));
      riserCoverings.Append(sectionWire({gp_Pnt2d(y - T, -(depth + T)), gp_Pnt2d(y, -(depth + T)),
                                         gp_Pnt2d(y, -(top + T)), gp_Pnt2d(y - T, -(top + T))}));
    }
    run = p.TreadRun;
  }
  outline.emplace_back(0.0, -depth);
  return sectionWire(outline);
}

void kvnDbStair::setBuildProbe(void (*probe)(kvnDbStair*)) { g_buildProbe = probe; }

void kvnDbStair::Build(bool force)
{
  assertWriteEnabled();
  if (!kvnSiteBuildHold::mayBuild(this) || !m_buildGuard.begin(force))
    return;
  OdDbDatabase* pDb = database();
  {
    QElapsedTimer timer;
    timer.start();
    if (ensureMaterialManager())
      logElapsed(QStringLiteral("Stair Material"), int(timer.elapsed()));
  }
  {
    kvnSiteBuildBracket bracket(pDb, kReactorCaller);
    do
    {
      ++m_buildCount;
      QElapsedTimer timer;
      timer.start();
      QString failure;
      if (!runBuild(failure))
        kvnSiteReportFailure(QObject::tr("Stair"), objectId(), failure);
      refreshSplinePrevParams();
      m_filed.meshes.setOdCadProperty(this);
      logElapsed(QStringLiteral("Stair"), int(timer.elapsed()));
    } while (m_buildGuard.again());
  }
  m_buildGuard.end();
  m_isBuilt = true;
  kvnRefreshPaletteWhenSelected(this);
}

// The working values of one build.
struct kvnDbStair::StairBuild
{
  CEntityMeshManager meshes;
  std::vector<TopoDS_Shape> solids;
  double length = 0.0;
  FaceAreas body, treads, risers;
  opencascade::handle<Geom_BSplineCurve> curve;
  TopoDS_Wire spine;
  TopoDS_Shape cut, solid;
  // Far from the origin the solids are swept near it, along the line and
  // with the cut moved by -offset (a double's rounding there is past the
  // modeller's tolerance), and placed back by their location.
  gp_Vec offset;
  opencascade::handle<Geom_BSplineCurve> localCurve;
  TopoDS_Wire localSpine;
  TopoDS_Shape localCut;
  TopoDS_Shape placedBack(TopoDS_Shape shape) const
  {
    if (shape.IsNull() || offset.Magnitude() == 0.0)
      return shape;
    gp_Trsf back;
    back.SetTranslation(offset);
    shape.Move(TopLoc_Location(back));
    return shape;
  }
  double u0 = 0.0, du = 0.0, deflection = 0.0;
  // The treads' quads, then the risers'.
  std::vector<TopoDS_Shape> quads;
  size_t treadCount = 0;
  std::vector<TopoDS_Shape> coverings;
  std::vector<FaceAreas> coveringAreas;
  std::shared_ptr<kvnOCTextureManager> bodyPart;
  std::vector<CEntityMeshManager::SMeshedGroup> bodyMeshed;
  std::exception_ptr bodyError;
  explicit StairBuild(OdDbDatabase* pDb) : meshes(pDb) {}
};

bool kvnDbStair::buildValuesRefused(QString& failure) const
{
  const SStairParameters& p = m_filed.params;
  // Values that give no step or an unbounded flight are refused before any work.
  if (!(p.Height > 0.0))
  {
    failure = QObject::tr("the height %1 gives no step").arg(p.Height);
    return true;
  }
  const double minRise = kvnFieldEntityUnitTransform::getDefaultDistance(database(), kMinRiseMetres);
  if (!(p.MaxRise >= minRise))
  {
    failure = QObject::tr("the greatest rise %1 is below %2").arg(p.MaxRise).arg(minRise);
    return true;
  }
  const int n = stepCount(p.Height, p.MaxRise);
  if (n > kMaxSteps)
  {
    failure = QObject::tr("%1 steps are more than %2").arg(n).arg(kMaxSteps);
    return true;
  }
  return false;
}

bool kvnDbStair::runBuild(QString& failure)
{
  if (buildValuesRefused(failure))
    return false;
  OdDbDatabase* pDb = database();
  StairBuild s(pDb);
  const bool built = kvnSiteGeometryStage([&] {
    QElapsedTimer phase;
    sweepFlightBody(s, phase);
    m_phaseTimes.body = int(phase.restart());
    sweepCoverings(s);
    m_phaseTimes.coverings = int(phase.restart());
    meshStairParts(s);
    m_phaseTimes.meshing = int(phase.elapsed());
    if (g_buildProbe)
      g_buildProbe(this);
  }, failure);
  if (!built)
    return false;
  const bool covered = m_filed.params.ThicknessCovering > kMinCovering;
  m_filed.meshes = s.meshes;
  m_builtSolids = std::move(s.solids);
  m_filed.bom.clearRows();
  m_filed.bom.assignId(pDb);
  m_filed.bom.addRow(OdString::fromQString(QObject::tr("Imprint surface")), kBomArea, s.body.down);
  m_filed.bom.addRow(OdString::fromQString(QObject::tr("Length")), kBomLength, s.length);
  m_filed.bom.addRow(OdString::fromQString(QObject::tr("Plane step surface")), kBomArea,
                     covered ? s.treads.up : s.body.up);
  m_filed.bom.addRow(OdString::fromQString(QObject::tr("Front step surface")), kBomArea,
                     covered ? s.risers.front : s.body.front);
  return true;
}

void kvnDbStair::sweepFlightBody(StairBuild& s, QElapsedTimer& phase)
{
  const SStairParameters& p = m_filed.params;
  s.curve = kvnOCTools::ocConvertCurve(this, false);
  if (s.curve.IsNull())
    throw OdError(eInvalidInput, OD_T("the stair line is no curve"));
  double cutElevation = 0.0;
  GetCutEntityElevation(cutElevation);
  const double top = p.Elevation + p.Height + cutElevation;
  for (int i = 1; i <= s.curve->NbPoles(); ++i)
  {
    gp_Pnt pole = s.curve->Pole(i);
    pole.SetZ(top);
    s.curve->SetPole(i, pole);
  }
  s.spine = kvnOCTools::ocApproximateWireFromBSpline(s.curve, false, kSpineDeflection);
  GProp_GProps spineProps;
  BRepGProp::LinearProperties(s.spine, spineProps);
  s.length = spineProps.Mass();
  phase.start();
  s.cut = kvnPatioOwners::poolInteriorShape(m_filed.cutEntityId);
  // Past a kilometre from the origin, the line's start in whole metres.
  const gp_Pnt first = s.curve->Pole(1);
  const double metre = kvnFieldEntityUnitTransform::getDefaultDistance(database(), 1.0);
  if (gp_Vec(first.XYZ()).Magnitude() > 1000.0 * metre && metre > 0.0)
    s.offset = gp_Vec(std::round(first.X() / metre) * metre, std::round(first.Y() / metre) * metre, 0.0);
  s.localCurve = s.curve;
  s.localSpine = s.spine;
  s.localCut = s.cut;
  if (s.offset.Magnitude() > 0.0)
  {
    s.localCurve = opencascade::handle<Geom_BSplineCurve>::DownCast(s.curve->Copy());
    for (int i = 1; i <= s.localCurve->NbPoles(); ++i)
      s.localCurve->SetPole(i, s.localCurve->Pole(i).Translated(-s.offset));
    s.localSpine = kvnOCTools::ocApproximateWireFromBSpline(s.localCurve, false, kSpineDeflection);
    if (!s.cut.IsNull())
    {
      gp_Trsf there;
      there.SetTranslation(-s.offset);
      s.localCut = s.cut.Moved(TopLoc_Location(there));
    }
  }
  NCollection_List<TopoDS_Shape> treadQuads, riserQuads;
  TopoDS_Shape section = MakeStairSection(treadQuads, riserQuads);
  if (section.IsNull())
    throw OdError(eInvalidInput, OD_T("the section cannot be made"));
  s.u0 = s.curve->FirstParameter();
  // A line drawn with smooth points may start with a zero derivative: its
  // direction is then taken just after the start.
  gp_Pnt start;
  gp_Vec tangent;
  s.curve->D1(s.u0, start, tangent);
  s.du = tangent.Magnitude() < 1e-9 ? 1e-4 * (s.curve->LastParameter() - s.u0) : 0.0;
  kvnSweep::placeProfileOnCurve(s.localCurve, section, s.u0, s.du, p.ReverseSide);
  s.solid = kvnSweep::makePipeShellSolid(s.localSpine, &section, nullptr, kvnSweep::zAxisDirection(), false);
  if (s.solid.IsNull())
    throw OdError(eInvalidInput, OD_T("the flight cannot be swept"));
  s.solid = s.placedBack(clipped(s.solid, s.localCut));
  for (const TopoDS_Shape& q : treadQuads)
    s.quads.push_back(q);
  s.treadCount = s.quads.size();
  for (const TopoDS_Shape& q : riserQuads)
    s.quads.push_back(q);
}

void kvnDbStair::sweepCoverings(StairBuild& s)
{
  // The coverings are independent solids: swept and clipped in parallel, registered in order.
  const SStairParameters& p = m_filed.params;
  s.coverings.assign(s.quads.size(), TopoDS_Shape());
  s.coveringAreas.assign(s.quads.size(), FaceAreas());
  const int count = int(s.quads.size());
  // The body's mesh, the largest, is made on one thread beside the sweeps.
  s.deflection = kvnFieldEntityUnitTransform::getDefaultDistance(database(), 0.03);
  s.bodyPart = std::make_shared<kvnOCTextureManager>();
  s.bodyPart->Init(m_filed.materialManager);
  s.bodyPart->AddAllFaces(s.solid);
  s.bodyPart->setTexturedSpace(std::shared_ptr<kvnTextureSpace>());
  s.bodyPart->setMaterialRefID(kMassiveStair);
  odParallelFor(0, count + 1, [&](int task) {
    if (task == 0)
    {
      QElapsedTimer own;
      own.start();
      try
      {
        s.bodyMeshed =
          CEntityMeshManager::meshGroups(s.bodyPart, s.deflection, kAngularDeflection, false, 0.0, 0.0, false);
      }
      catch (...)
      {
        s.bodyError = std::current_exception();
      }
      m_phaseTimes.bodyMesh = int(own.elapsed());
      return;
    }
    const size_t i = size_t(task - 1);
    try
    {
      TopoDS_Shape quad = s.quads[i];
      if (quad.IsNull())
        return;
      kvnSweep::placeProfileOnCurve(s.localCurve, quad, s.u0, s.du, p.ReverseSide);
      s.coverings[i] = s.placedBack(
        clipped(kvnSweep::makePipeShellSolid(s.localSpine, &quad, nullptr, kvnSweep::zAxisDirection(), false), s.localCut));
      // Treads count their tops, risers their fronts.
      s.coveringAreas[i] =
        faceAreas(s.coverings[i], s.curve, p.ReverseSide, i < s.treadCount ? FaceAreas::kUp : FaceAreas::kFront);
    }
    catch (...)
    {
      s.coverings[i] = TopoDS_Shape();
      s.coveringAreas[i] = FaceAreas();
    }
  }, 0, 0, 1);
}

void kvnDbStair::meshStairParts(StairBuild& s)
{
  const SStairParameters& p = m_filed.params;
  // The coverings are meshed on the threads; all meshes are made and
  // numbered here in order (treads, risers, body), so the cache is the same
  // on any number of threads.
  const auto space = std::make_shared<kvnTextureSpaceOnCurve>(s.curve, 0.0, true);
  std::vector<std::shared_ptr<kvnOCTextureManager>> parts(s.coverings.size());
  for (size_t i = 0; i < s.coverings.size(); ++i)
  {
    if (s.coverings[i].IsNull())
      continue;
    parts[i] = std::make_shared<kvnOCTextureManager>();
    parts[i]->Init(m_filed.materialManager);
    parts[i]->AddAllFaces(s.coverings[i]);
    parts[i]->setTexturedSpace(space);
    parts[i]->setMaterialRefID(i < s.treadCount ? kTreadCovering : kRiseCovering);
  }
  parts.push_back(s.bodyPart);
  const size_t bodyIndex = parts.size() - 1;
  const bool covered = p.ThicknessCovering > kMinCovering;
  std::vector<std::vector<CEntityMeshManager::SMeshedGroup>> meshed(parts.size());
  meshed[bodyIndex] = std::move(s.bodyMeshed);
  std::vector<std::exception_ptr> errors(parts.size());
  errors[bodyIndex] = s.bodyError;
  odParallelFor(0, int(bodyIndex), [&](int part) {
    try
    {
      if (parts[size_t(part)])
        meshed[size_t(part)] = CEntityMeshManager::meshGroups(parts[size_t(part)], s.deflection, kAngularDeflection,
                                                              false, 0.0, 0.0, false);
    }
    catch (...)
    {
      errors[size_t(part)] = std::current_exception();
    }
  }, 0, 0, 1);
  // The first failure in the order the parts are registered.
  for (const std::exception_ptr& error : errors)
    if (error)
      std::rethrow_exception(error);
  // The small meshes are made one by one: the mesh code's own parallel
  // loops would start a team per mesh for a few hundred points.
  const kvnSerialRegionsScope serialMeshing;
  for (size_t i = 0; i < parts.size(); ++i)
  {
    if (!parts[i])
      continue;
    s.meshes.addMeshedGroups(parts[i], meshed[i], true, false, 0, kCreaseAngle);
    s.solids.push_back(i == bodyIndex ? s.solid : s.coverings[i]);
    if (i == bodyIndex)
      continue;
    // Summed in order: the same rows on any number of threads.
    FaceAreas& sum = i < s.treadCount ? s.treads : s.risers;
    sum.up += s.coveringAreas[i].up;
    sum.front += s.coveringAreas[i].front;
  }
  if (s.meshes.getMeshCount() == 0)
    throw OdError(eInvalidInput, OD_T("the flight gives no mesh"));
  // After the meshing, which writes to the body's faces and edges.
  s.body = faceAreas(s.solid, s.curve, p.ReverseSide, covered ? int(FaceAreas::kDown) : int(FaceAreas::kAll));
}
