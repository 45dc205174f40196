// Results of the area shapes: the engine dispatch, invalidation, hatches of
// the result faces, drawing, the two discretisations, the hatch defaults and
// the trait check.
#include "kvnDbPolyShapeBase.h"

#include "IkvnAppSettings.h"
#include "IkvnEventLoop.h"
#include "IkvnConsole.h"
#include "kvnOCTools.h"

#include "OdCmEntityColor.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdGeCircArc2d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeCurve3d.h"
#include "OdGiWorldDraw.h"
#include "OdGs.h"
#include "OdGsModel.h"
#include "IkvnDrawingUnits.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Vertex.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Wire.hxx>

#include <QCoreApplication>
#include <QSettings>

#include <cmath>
#include <memory>

namespace {

// Relative deflection handed to the triangulation with kTriangleAngle. The two go together: this
// is the sine of the angle below, so a change to one calls for the same change to the other.
const double kTriangleDeflection = 0.08715574274765817; // sin 5 degrees, relative
const double kTriangleAngle = 0.08726646259971647;      // 5 degrees
// Result hatches lie 0.0001 below the z = 0 plane, so curves drawn at z = 0 sit just above them
// instead of sharing their plane.
const double kHatchElevation = -0.0001;

// Puts a key under the common settings group: "/hatchStyle" becomes "kvnPolyShapeBase/hatchStyle".
// The callers pass the leading slash, which QSettings takes as the group separator.
QString shapeKey(const char* key) { return QStringLiteral("kvnPolyShapeBase") + QLatin1String(key); }

// Without an event loop service the answer is false, so work goes on as in a running program.
bool isClosingDown()
{
  IkvnEventLoop* app = kvnFindService<IkvnEventLoop>();
  return app && app->isClosing();
}

// Opens a resident object for write when it is not; a free object always is.
void openForWrite(OdDbObject* object)
{
  if (object && object->objectId().isValid() && !object->isWriteEnabled())
    object->upgradeOpen();
}

// Counterpart of openForWrite. A free object has no valid id and no open mode to lower, so it is
// left alone.
void downgradeIfWritten(OdDbObject* object)
{
  if (object && object->objectId().isValid() && object->isWriteEnabled())
    object->downgradeOpen();
}

// Exact comparison without a tolerance, so the smallest change of a stored angle, scale or shift
// reaches the hatch. A NaN differs from everything, itself included.
bool differs(double a, double b) { return !(a == b); }

// Turns an opacity from 0 to 1 into an alpha byte, cutting off the fraction: 0.5 gives 127.5 and
// so 127, 1.0 gives 255. Values above 1 are held at 255; negative values and NaN pass neither test
// and stay 0.
OdCmTransparency hatchTransparencyOf(double opacity)
{
  OdUInt8 alpha = 0;
  if (opacity > 1.0)
    alpha = 255;
  else if (opacity >= 0.0)
    alpha = static_cast<OdUInt8>(opacity * 255.0);
  return OdCmTransparency(alpha);
}

// Leaves the member as it was when the key is missing, is no number or is not finite, so the
// caller must have put its default there beforehand.
bool readNumber(QSettings& settings, const char* key, double& member)
{
  const QVariant value = settings.value(shapeKey(key));
  if (!value.isValid())
    return false;
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (ok && std::isfinite(d))
    member = d;
  return ok;
}

// Works for enum and integer members alike. A missing or unreadable entry leaves the member at its
// default.
template <class T>
void readInt(QSettings& settings, const char* key, T& member)
{
  const QVariant value = settings.value(shapeKey(key));
  if (!value.isValid())
    return;
  bool ok = false;
  const int i = value.toInt(&ok);
  if (ok)
    member = static_cast<T>(i);
}

// Colours are stored as one packed unsigned number, the form SaveToSettings gets from color();
// setColor takes the same packing back.
void readColor(QSettings& settings, const char* key, OdCmColor& member)
{
  const QVariant value = settings.value(shapeKey(key));
  if (!value.isValid())
    return;
  bool ok = false;
  const uint c = value.toUInt(&ok);
  if (ok)
    member.setColor(c);
}

// Whether the platform's hatch takes that pattern or gradient name.
template <typename Set>
bool hatchTakes(Set set)
{
  // The test is a trial run on a throwaway hatch: the setter throws OdError for a name it refuses,
  // and that exception becomes the answer false. Nothing of the shape or the drawing is touched.
  try
  {
    OdDbHatchPtr probe = OdDbHatch::createObject();
    set(*probe);
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

// The type counts as well as the name: a name may be accepted under one type and refused under
// another, so the two are tried together.
bool patternKnown(OdInt32 type, const OdString& name)
{
  return hatchTakes([&](OdDbHatch& hatch) { hatch.setPattern(static_cast<OdDbHatch::HatchPatternType>(type), name); });
}

bool gradientKnown(OdInt32 type, const OdString& name)
{
  return hatchTakes(
    [&](OdDbHatch& hatch) { hatch.setGradient(static_cast<OdDbHatch::GradientPatternType>(type), name); });
}

// A stored name is taken, with the stored type, only where the hatch knows
// the pair; without a stored name the type alone is taken where it fits.
void readNamedStyle(QSettings& settings, const char* key, bool (*known)(OdInt32, const OdString&), OdInt32 type,
                    OdInt32& memberType, OdString& memberName)
{
  // Type and name change together or not at all. If the stored name is refused, both members keep
  // their defaults, even when the stored type alone would have been fine.
  const QVariant value = settings.value(shapeKey(key));
  if (value.isValid())
  {
    const OdString name = OdString::fromQString(value.toString());
    if (known(type, name))
    {
      memberType = type;
      memberName = name;
    }
  }
  else if (known(type, memberName))
    memberType = type;
}

// A curved edge as one plane curve running from the edge's first vertex in
// wire order (NURBS and composite curves become spline edges of the hatch);
// null when the edge has no such form.
OdGeCurve2d* edgeAsPlaneCurve(const TopoDS_Edge& edge)
{
  // Both the platform and Open CASCADE can throw here. Either exception ends in the null return,
  // which wireToLoop answers with chords, so one awkward edge doesn't lose the whole hatch.
  try
  {
    OdSharedPtr<OdGeCurve3d> curve = kvnOCTools::convertToGeCurve(edge);
    if (curve.isNull())
      return nullptr;
    // The unique_ptr frees the plane curve on the early returns and on an exception; only
    // release() at the end hands it to the caller, who must then own it.
    std::unique_ptr<OdGeCurve2d> flat(curve->convertTo2d(OdGeContext::gTol, false));
    OdGePoint2d start, end;
    if (!flat || !flat->hasStartPoint(start) || !flat->hasEndPoint(end))
      return nullptr;
    // The true argument makes FirstVertex respect the edge's orientation, so for a reversed edge
    // this is the vertex where the wire enters it, not where the curve's parameter starts.
    const gp_Pnt first = BRep_Tool::Pnt(TopExp::FirstVertex(edge, true));
    const OdGePoint2d wanted(first.X(), first.Y());
    // The converted curve follows the geometry, not the wire. If its end lies nearer the entry
    // vertex than its start, it runs backwards and is turned. With the entry at (10,0) and a curve
    // from (0,0) to (10,0), the distances are 0 for the end and 10 for the start, so it is
    // reversed.
    if (end.distanceTo(wanted) < start.distanceTo(wanted))
      flat->reverseParam();
    return flat.release();
  }
  catch (const OdError&)
  {
  }
  catch (const Standard_Failure&)
  {
  }
  return nullptr;
}

// One wire as a hatch loop: the edges in connection order, reversed edges
// turned; lines and circular arcs as such, other edges as plane NURBS curves
// (as chords when they have no such form).
void wireToLoop(const TopoDS_Wire& wire, const TopoDS_Face& face, OdDbHatch::EdgeArray& loop,
                std::vector<std::unique_ptr<OdGeCurve2d>>& keep)
{
  // The explorer follows the connections between edges, which a plain TopExp_Explorer doesn't
  // promise; a hatch loop needs each edge to begin where the last one ended. The loop receives
  // bare pointers, and keep owns the curves behind them.
  for (BRepTools_WireExplorer ex(wire, face); ex.More(); ex.Next())
  {
    const TopoDS_Edge& edge = ex.Current();
    BRepAdaptor_Curve curve(edge);
    std::vector<OdGePoint2d> points;
    // A straight edge needs just its two ends; sampling it would only add collinear points.
    if (curve.GetType() == GeomAbs_Line)
    {
      const gp_Pnt a = curve.Value(curve.FirstParameter());
      const gp_Pnt b = curve.Value(curve.LastParameter());
      points = {OdGePoint2d(a.X(), a.Y()), OdGePoint2d(b.X(), b.Y())};
    }
    else
    {
      // The allowed deviation grows with the parameter range but is never below 0.001: a range of
      // 0.5 gives 0.001, a range of 20 gives 0.02.
      GCPnts_QuasiUniformDeflection sampler(curve, 1e-3 * std::max(1.0, curve.LastParameter() - curve.FirstParameter()));
      // An edge that can't be sampled is skipped, and the loop goes on without it.
      if (!sampler.IsDone() || sampler.NbPoints() < 2)
        continue;
      // Open CASCADE numbers the sample points from 1 up to and including NbPoints().
      for (int i = 1; i <= sampler.NbPoints(); ++i)
      {
        const gp_Pnt p = sampler.Value(i);
        points.emplace_back(p.X(), p.Y());
      }
    }
    // The adaptor evaluates the underlying curve and ignores the edge's orientation, so the points
    // of a reversed edge must be turned here to keep the loop running in one direction.
    if (edge.Orientation() == TopAbs_REVERSED)
      std::reverse(points.begin(), points.end());
    // An arc stays an arc only if its plane is parallel to XY, that is, if its axis is Z or minus
    // Z. A tilted circle would project to an ellipse, so it goes on to the chords below.
    if (curve.GetType() == GeomAbs_Circle && points.size() >= 3
        && std::fabs(std::fabs(curve.Circle().Axis().Direction().Z()) - 1.0) < 1e-9)
    {
      // The middle parameter gives a point on the arc whichever way the edge runs, so it needs no
      // turning. With the two ends it fixes which of the two possible arcs is meant.
      const gp_Pnt mid = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
      const OdGePoint2d m(mid.X(), mid.Y());
      // On a full circle the first and last points coincide and three points no longer define an
      // arc, so it is added as chords through the sampled points.
      if (!points.front().isEqualTo(points.back()))
      {
        keep.emplace_back(new OdGeCircArc2d(points.front(), m, points.back()));
        loop.append(keep.back().get());
        continue;
      }
    }
    // Lines and circles never come here; for them the points are exact enough or the arc has
    // already been added. The other curve types use their samples only if this conversion fails.
    if (curve.GetType() != GeomAbs_Line && curve.GetType() != GeomAbs_Circle)
    {
      if (OdGeCurve2d* flat = edgeAsPlaneCurve(edge))
      {
        // keep takes ownership first; the loop then stores the same pointer without owning it.
        keep.emplace_back(flat);
        loop.append(flat);
        continue;
      }
    }
    // Joins neighbouring points, so n points give at most n - 1 segments. Coinciding neighbours
    // are passed over because a segment of no length has no direction.
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
      if (points[i].isEqualTo(points[i + 1]))
        continue;
      keep.emplace_back(new OdGeLineSeg2d(points[i], points[i + 1]));
      loop.append(keep.back().get());
    }
  }
}

} // namespace

// State ----------------------------------------------------------------------

kvnDbPolyShapeBase::GeomEngine kvnDbPolyShapeBase::getGeomEngine() const { assertReadEnabled(); return m_engine; }
// Only stores the choice. Results already computed stay marked valid until invalidateResults is
// called.
void kvnDbPolyShapeBase::setGeomEngine(GeomEngine engine) { assertWriteEnabled(); m_engine = engine; }
bool kvnDbPolyShapeBase::firstResultOnly() const { assertReadEnabled(); return m_firstResultOnly; }
void kvnDbPolyShapeBase::setFirstResultOnly(bool only) { assertWriteEnabled(); m_firstResultOnly = only; }
bool kvnDbPolyShapeBase::isUpdatingResults() const { return m_updating; }
// Clears the flag without computing anything; whatever the result lists hold then counts as
// current.
void kvnDbPolyShapeBase::setResultsValid() { assertWriteEnabled(); m_resultsInvalid = false; }
// Hands out the live array, not a copy. Changing it doesn't mark the results as outdated, so a
// caller that edits it must call invalidateResults afterwards.
OdArray<OdSmartPtr<OdDbEntity>>& kvnDbPolyShapeBase::sourceEntities() { assertWriteEnabled(); return m_sources; }
void kvnDbPolyShapeBase::setLastReport(const OdString& report) { m_lastReport = report; }
bool kvnDbPolyShapeBase::displayHatchProperties() const { return false; }
// With this answer generateFacePolygons returns at once and hatchProperties reports false.
kvnDbPolyShapeBase::HatchSurfaceGenerationMode kvnDbPolyShapeBase::hatchSurfaceMode() const { return kNoHatches; }
// The return value tells updateResults whether the results are valid: true clears the need to
// compute, false leaves it standing. Here there is nothing to compute, so the answer is true.
bool kvnDbPolyShapeBase::updateResultsOC() { return true; }
bool kvnDbPolyShapeBase::updateResultsCL() { return true; }
// Runs after the engine and before the hatches are made, so a change to the result faces at this
// point still reaches the hatches.
void kvnDbPolyShapeBase::onUpdateResultsCreated() {}

void kvnDbPolyShapeBase::notifyGraphicsModel()
{
  // A shape without a graphics node has no cached display to refresh, and the call does nothing.
  if (OdGsCache* cache = gsNode())
    if (OdGsModel* model = cache->model())
      model->onModified(this, static_cast<OdDbStub*>(ownerId()));
}

// Computation ---------------------------------------------------------------

void kvnDbPolyShapeBase::updateResults()
{
  assertWriteEnabled();
  // Returning here leaves the flag as it is, so a shape whose sources are still missing is
  // computed by a later call once they are there.
  if (!m_resultsInvalid || m_sources.isEmpty())
    return;
  // The sources are given this database as owner and the units are taken from it, so a shape
  // outside a database has to wait.
  if (!database())
    return;
  // One null source stops the whole computation before anything has been cleared; the engines are
  // never started with a gap in the list.
  for (const OdSmartPtr<OdDbEntity>& source : m_sources)
    if (source.isNull())
      return;
  // Keeps updateModifiedEntity from starting a second computation or an invalidation while this
  // one changes the sources. It must be reset on the way out, which is why failures are caught
  // below and not passed on.
  m_updating = true;
  // Empty means success. Each handler therefore puts in some text when the exception brings none;
  // otherwise a failure without a message would pass for a good result.
  OdString failure;
  try
  {
    setEntitiesOwner(database());
    m_resultCurves.clear();
    m_lastReport = OD_T("No Errors");
    // Set before the engine runs, then overwritten by its answer.
    m_resultsInvalid = false;
    switch (m_engine)
    {
    case kOpenCascade: m_resultsInvalid = !updateResultsOC(); break;
    case kClipper: m_resultsInvalid = !updateResultsCL(); break;
    // An engine value without a case leaves the results invalid, though the steps after the switch
    // still run.
    default: m_resultsInvalid = true; break;
    }
    onUpdateResultsCreated();
    generateFacePolygons();
  }
  catch (const OdError& e)
  {
    failure = e.description();
    if (failure.isEmpty())
      failure = OD_T("error");
  }
  catch (const Standard_Failure& e)
  {
    failure = OdString(e.GetMessageString());
    if (failure.isEmpty())
      failure = OdString(e.DynamicType()->Name());
  }
  catch (const std::exception& e)
  {
    failure = OdString(e.what());
    if (failure.isEmpty())
      failure = OD_T("error");
  }
  // A failed computation leaves nothing half made and is tried again.
  if (!failure.isEmpty())
  {
    m_resultCurves.clear();
    m_resultFaces.clear();
    m_resultHatches.clear();
    m_resultsInvalid = true;
    m_lastReport = failure;
  }
  // Done after success and failure alike, so no source stays open for write because of the
  // computation.
  for (const OdSmartPtr<OdDbEntity>& source : m_sources)
    downgradeIfWritten(source.get());
  m_units.Reset(database());
  m_updating = false;
}

// Drops the results and passes the change upwards: if the owner is itself such a shape, it is
// invalidated too, and so on up to the outermost one, which then does the recomputing. Shapes in
// between return without a trait check of their own.
void kvnDbPolyShapeBase::invalidateResults(bool check)
{
  assertWriteEnabled();
  OdDbDatabase* db = database();
  // With check set, a database that the console doesn't list as open is left alone, results
  // included. Without a console the invalidation goes ahead.
  if (check && db)
  {
    if (IkvnConsole* console = getConsole())
      if (!console->openDatabases().contains(db))
        return;
  }
  // The hatches must go with the curves and faces: generateFacePolygons makes none while the list
  // still holds some.
  m_resultCurves.clear();
  m_resultFaces.clear();
  m_resultHatches.clear();
  m_resultsInvalid = true;
  notifyGraphicsModel();
  OdDbObjectId owner = ownerId();
  if (owner.isValid() && db)
  {
    // The owner as it is when already open for write; this shape keeps its
    // open state for the caller that goes on writing.
    const bool wasWrite = objectId().isValid() && isWriteEnabled();
    bool climbed = false;
    {
      // The inner block releases the owner before this shape's own open state is looked at below.
      OdDbObjectPtr ownerObject = owner.openObject(OdDb::kForRead);
      if (!ownerObject.isNull() && ownerObject->isKindOf(desc()))
      {
        kvnDbPolyShapeBase* outer = static_cast<kvnDbPolyShapeBase*>(ownerObject.get());
        openForWrite(outer);
        outer->invalidateResults(true);
        climbed = true;
      }
    }
    if (climbed)
    {
      // The outer shape's computation and trait check lower their sources to read, and this shape
      // can be one of them. A caller that had it open for write gets that back.
      if (wasWrite && !isWriteEnabled())
        upgradeOpen();
      return;
    }
  }
  // A free shape only stays marked invalid here. For a resident one the nested shapes are checked
  // first, because this shape computes from them.
  if (objectId().isValid())
  {
    for (const OdSmartPtr<OdDbEntity>& source : m_sources)
      if (!source.isNull() && source->isKindOf(desc()))
        checkTraits(static_cast<kvnDbPolyShapeBase*>(source.get()));
    if (m_resultsInvalid)
      checkTraits(this);
  }
}

void kvnDbPolyShapeBase::updateModifiedEntity()
{
  assertWriteEnabled();
  // Changes made by the computation itself arrive here as well; the first test ignores them.
  if (m_updating || isErased())
    return;
  // A source carrying this shape's own id leads to an invalidation, not to a direct computation.
  // Null ids are excluded, since two free objects would otherwise count as the same.
  for (const OdSmartPtr<OdDbEntity>& source : m_sources)
    if (!source.isNull() && source->objectId() == objectId() && objectId().isValid())
    {
      invalidateResults(true);
      return;
    }
  if (m_resultsInvalid)
    updateResults();
}

void kvnDbPolyShapeBase::generateFacePolygons()
{
  assertWriteEnabled();
  // Existing hatches are kept, not added to, so a second call without clearing the list changes
  // nothing.
  if (hatchSurfaceMode() == kNoHatches || !m_resultHatches.isEmpty())
    return;
  OdDbDatabase* db = database();
  for (const TopoDS_Face& face : m_resultFaces)
  {
    // With first result only, the loop ends after the first hatch made, not after the first face:
    // if face 1 is null and face 2 gives a hatch, that one is kept and face 3 isn't reached.
    if (m_firstResultOnly && !m_resultHatches.isEmpty())
      break;
    if (face.IsNull())
      continue;
    const HatchSurfaceGenerationMode mode = hatchSurfaceMode();
    if (mode == kNoHatches)
      break;
    if (mode == kTriangleHatches)
    {
      // In this mode the face becomes one hatch with a separate three-edged loop for each
      // triangle; only x and y are used, the height comes from the elevation.
      OdArray<OdArray<OdGePoint3d>> triangles;
      kvnOCTools::ocTopoShapeToTriangles(face, kTriangleDeflection, kTriangleAngle, true, triangles);
      if (triangles.isEmpty())
        continue;
      OdDbHatchPtr hatch = OdDbHatch::createObject();
      hatch->setDatabaseDefaults(db, false);
      hatch->setAssociative(false);
      hatch->setElevation(kHatchElevation);
      for (const OdArray<OdGePoint3d>& t : triangles)
      {
        // Entries with fewer than three points are left out, as the three edges below read t[0] to
        // t[2].
        if (t.size() < 3)
          continue;
        OdGeLineSeg2d e0(OdGePoint2d(t[0].x, t[0].y), OdGePoint2d(t[1].x, t[1].y));
        OdGeLineSeg2d e1(OdGePoint2d(t[1].x, t[1].y), OdGePoint2d(t[2].x, t[2].y));
        OdGeLineSeg2d e2(OdGePoint2d(t[2].x, t[2].y), OdGePoint2d(t[0].x, t[0].y));
        OdDbHatch::EdgeArray edges;
        edges.append(&e0);
        edges.append(&e1);
        edges.append(&e2);
        hatch->appendLoop(OdDbHatch::kDefault, edges);
      }
      m_resultHatches.append(hatch);
      continue;
    }
    // Owns the edge curves of this face. The loops hold bare pointers into it, so it has to live
    // until the last appendLoop below.
    std::vector<std::unique_ptr<OdGeCurve2d>> keep;
    std::vector<OdDbHatch::EdgeArray> loops;
    for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next())
    {
      OdDbHatch::EdgeArray loop;
      wireToLoop(TopoDS::Wire(wires.Current()), face, loop, keep);
      // A wire that gave no usable edge adds no loop; a face without any loop gets no hatch.
      if (!loop.isEmpty())
        loops.push_back(loop);
    }
    if (loops.empty())
      continue;
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setDatabaseDefaults(db, false);
    for (const OdDbHatch::EdgeArray& loop : loops)
      hatch->appendLoop(OdDbHatch::kDefault, loop);
    hatch->setAssociative(false);
    hatch->setElevation(kHatchElevation);
    m_resultHatches.append(hatch);
  }
}

namespace
{
// The Open CASCADE curve of a drawing curve, null where there is none.
opencascade::handle<Geom_Curve> occCurveOf(const OdSmartPtr<OdDbEntity>& entity)
{
  // Goes from the drawing entity through the platform's geometry to the Open CASCADE curve. An
  // entity that is no curve, or has no geometry, ends in a null handle, which the two
  // discretisations turn into an empty array.
  OdSmartPtr<OdDbCurve> curve;
  if (!kvnOCTools::isDbCurve(entity, curve) || curve.isNull())
    return {};
  OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::odDbCurveToGeCurve(curve, 1e-6);
  if (ge.isNull())
    return {};
  return kvnOCTools::ocCurveWrapper(ge);
}
} // namespace

// Returns an empty array when the entity has no Open CASCADE curve, so callers must allow for
// that. Otherwise the curve is flattened on the plane through the origin with normal Z.
OdGePoint2dArray kvnDbPolyShapeBase::discretizeShape2D(OdSmartPtr<OdDbEntity> entity, double deflection)
{
  OdGePoint2dArray points;
  const opencascade::handle<Geom_Curve> oc = occCurveOf(entity);
  if (oc.IsNull())
    return points;
  kvnOCTools::ocCurveToPolyline2D(oc, points, deflection, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis);
  kvnOCTools::fixPolyline2D(points, true, 1e-6, 0.001);
  return points;
}

// Same path as the 2D version but keeps the z values; an empty array again means that there was no
// curve.
OdGePoint3dArray kvnDbPolyShapeBase::discretizeShape(OdSmartPtr<OdDbEntity> entity, double deflection)
{
  OdGePoint3dArray points;
  const opencascade::handle<Geom_Curve> oc = occCurveOf(entity);
  if (oc.IsNull())
    return points;
  kvnOCTools::ocCurveToPolyline(oc, points, deflection);
  kvnOCTools::fixPolyline(points, true, 1e-6, 0.001);
  return points;
}

// Drawing ---------------------------------------------------------------------

bool kvnDbPolyShapeBase::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setTrueColor(entityColor());
  traits.setLayer(layerId());
  traits.setLineType(linetypeId());
  traits.setLineTypeScale(linetypeScale());
  traits.setLineWeight(lineWeight());
  traits.setTransparency(transparency());
  // Counts the non-null result curves and serves as their selection marker. Still 0 at the end, it
  // means that no curve stands for the shape.
  OdGsMarker drawn = 0;
  if (!m_resultsInvalid && (!m_resultCurves.isEmpty() || !m_resultHatches.isEmpty()))
  {
    // Hatch markers start behind the numbers of curves and sources, so they don't collide with
    // curve markers: 2 curves and 3 sources put the first hatch at 5, the next at 6.
    const OdGsMarker hatchBase = OdGsMarker(m_resultCurves.size() + m_sources.size());
    for (unsigned i = 0; i < m_resultHatches.size(); ++i)
    {
      const OdDbHatch* hatch = m_resultHatches[i].get();
      if (!hatch)
        continue;
      traits.setTrueColor(hatch->entityColor());
      traits.setTransparency(hatch->transparency());
      traits.setFillType(kOdGiFillAlways);
      traits.setSelectionMarker(hatchBase + i);
      draw->geometry().draw(hatch);
    }
    for (const OdSmartPtr<OdDbCurve>& curve : m_resultCurves)
    {
      if (curve.isNull())
        continue;
      traits.setTrueColor(curve->entityColor());
      traits.setTransparency(curve->transparency());
      // With first result only, later curves are counted but not drawn. A null curve doesn't
      // count, so the first one present is drawn even if it isn't at index 0.
      if (drawn < 1 || !m_firstResultOnly)
      {
        traits.setSelectionMarker(drawn);
        draw->geometry().draw(curve.get());
      }
      ++drawn;
    }
  }
  // Without a curve the sources are drawn, so the shape stays visible and can be picked while its
  // results are invalid or empty. This also happens beside hatches when there are no curves.
  if (drawn == 0)
    for (const OdSmartPtr<OdDbEntity>& source : m_sources)
      if (!source.isNull())
      {
        traits.setSelectionMarker(0);
        draw->geometry().draw(source.get());
      }
  // True tells the platform that the drawing is complete and needs no separate pass per viewport.
  return true;
}

// Hatch record ------------------------------------------------------------------

bool kvnDbPolyShapeBase::hatchProperties(OdCmColor& background, OdCmColor& lineColor, double& transparency,
                                         OdDbHatch::HatchStyle& style, OdDbHatch::HatchObjectType& objectType,
                                         OdDbHatch::HatchPatternType& patternType,
                                         OdDbHatch::GradientPatternType& gradientType, OdString& patternName,
                                         double& patternAngle, double& patternScale, double& patternSpacing,
                                         OdString& gradientName, double& gradientAngle, double& gradientShift,
                                         OdCmColor& gradient1, OdCmColor& gradient2) const
{
  // The values are filled in whatever the mode; the return value only says whether this shape
  // makes hatches at present.
  assertReadEnabled();
  background = m_hatch.backgroundColor;
  lineColor = m_hatch.lineColor;
  transparency = m_hatch.transparency;
  style = static_cast<OdDbHatch::HatchStyle>(m_hatch.hatchStyle);
  objectType = static_cast<OdDbHatch::HatchObjectType>(m_hatch.hatchObjectType);
  patternType = static_cast<OdDbHatch::HatchPatternType>(m_hatch.patternType);
  gradientType = static_cast<OdDbHatch::GradientPatternType>(m_hatch.gradientType);
  patternName = m_hatch.patternName;
  patternAngle = m_hatch.patternAngle;
  patternScale = m_hatch.patternScale;
  patternSpacing = m_hatch.patternSpacing;
  gradientName = m_hatch.gradientName;
  gradientAngle = m_hatch.gradientAngle;
  gradientShift = m_hatch.gradientShift;
  gradient1 = m_hatch.gradientColor1;
  gradient2 = m_hatch.gradientColor2;
  return hatchSurfaceMode() != kNoHatches;
}

void kvnDbPolyShapeBase::setHatchProperties(OdCmColor background, OdCmColor lineColor, double transparency,
                                            OdDbHatch::HatchStyle style, OdDbHatch::HatchObjectType objectType,
                                            OdDbHatch::HatchPatternType patternType,
                                            OdDbHatch::GradientPatternType gradientType, const OdString& patternName,
                                            double patternAngle, double patternScale, double patternSpacing,
                                            const OdString& gradientName, double gradientAngle, double gradientShift,
                                            OdCmColor gradient1, OdCmColor gradient2)
{
  assertWriteEnabled();
  m_hatch.backgroundColor = background;
  m_hatch.lineColor = lineColor;
  m_hatch.transparency = transparency;
  m_hatch.hatchStyle = style;
  m_hatch.hatchObjectType = objectType;
  m_hatch.patternType = patternType;
  m_hatch.gradientType = gradientType;
  m_hatch.patternName = patternName;
  m_hatch.patternAngle = patternAngle;
  m_hatch.patternScale = patternScale;
  m_hatch.patternSpacing = patternSpacing;
  m_hatch.gradientName = gradientName;
  m_hatch.gradientAngle = gradientAngle;
  m_hatch.gradientShift = gradientShift;
  m_hatch.gradientColor1 = gradient1;
  m_hatch.gradientColor2 = gradient2;
  // Storing the record doesn't change the existing hatches; this call carries it over to them.
  hatchRecordChanged();
}

bool kvnDbPolyShapeBase::takeHatchPropertiesOf(const kvnDbPolyShapeBase& source, bool onlyWhenHatched)
{
  source.assertReadEnabled();
  // When asked to, leaves this shape untouched if the source makes no hatches, and says so with
  // false. The test comes before the write assertion, so a refusal doesn't need write access.
  if (onlyWhenHatched && source.hatchSurfaceMode() == kNoHatches)
    return false;
  assertWriteEnabled();
  m_hatch = source.m_hatch;
  hatchRecordChanged();
  return true;
}

void kvnDbPolyShapeBase::hatchRecordChanged()
{
  // checkTraits applies the record to the hatches there are and recomputes the shape first if its
  // results are invalid. Only if the list is still empty are hatches made from the stored faces.
  checkTraits(this);
  if (m_resultHatches.isEmpty())
    generateFacePolygons();
}

// Hatch defaults -------------------------------------------------------------------

void kvnDbPolyShapeBase::SetDefaultValues(OdDbDatabase* db)
{
  assertWriteEnabled();
  m_hatch.setDefaults(kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.05));
}

void kvnDbPolyShapeBase::LoadFromIniFile(OdDbDatabase* db)
{
  assertWriteEnabled();
  // Without the settings service the built-in defaults are used, so the record is filled in either
  // way.
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    LoadFromSettings(app->settings(), db);
  else
    SetDefaultValues(db);
}

void kvnDbPolyShapeBase::SaveToIniFile(OdDbDatabase* db) const
{
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    SaveToSettings(app->settings(), db);
}

void kvnDbPolyShapeBase::LoadFromSettings(QSettings& settings, OdDbDatabase* db)
{
  assertWriteEnabled();
  // Must come first: the readers below leave a member alone when its key is missing or unreadable,
  // and then these defaults are what remains.
  SetDefaultValues(db);
  // Values the platform's hatch would refuse keep the built-in default.
  double spacing = m_hatch.patternSpacing;
  // Read into a local, because the number is still in the stored unit and has to be tested and
  // converted further down. The key's spelling matches the one in SaveToSettings; changed in one
  // place only, saved values would no longer be found.
  const bool spacingStored = readNumber(settings, "/hatchPatterSpacing", spacing);
  readNumber(settings, "/hatchGradientShift", m_hatch.gradientShift);
  readColor(settings, "/hatchBgColor", m_hatch.backgroundColor);
  readColor(settings, "/hatchLineColor", m_hatch.lineColor);
  readNumber(settings, "/hatchTransparency", m_hatch.transparency);
  readInt(settings, "/hatchStyle", m_hatch.hatchStyle);
  readInt(settings, "/hatchObjectType", m_hatch.hatchObjectType);
  // The stored types wait in locals until readNamedStyle has tried them with their names, so a
  // pair the hatch refuses never enters the record.
  OdInt32 patternType = m_hatch.patternType;
  readInt(settings, "/hatchPatternType", patternType);
  OdInt32 gradientType = m_hatch.gradientType;
  readInt(settings, "/hatchGradientType", gradientType);
  readNamedStyle(settings, "/hatchPattern", patternKnown, patternType, m_hatch.patternType, m_hatch.patternName);
  readNumber(settings, "/hatchPatternAngle", m_hatch.patternAngle);
  double scale = m_hatch.patternScale;
  // A scale of zero or less is dropped and the default kept.
  if (readNumber(settings, "/hatchPatterScale", scale) && scale > 0.0)
    m_hatch.patternScale = scale;
  readNamedStyle(settings, "/hatchGradientName", gradientKnown, gradientType, m_hatch.gradientType,
                 m_hatch.gradientName);
  readNumber(settings, "/hatchGradientAngle", m_hatch.gradientAngle);
  readColor(settings, "/colorGradient1", m_hatch.gradientColor1);
  readColor(settings, "/colorGradient2", m_hatch.gradientColor2);
  bool ok = false;
  // The unit the lengths were saved in. If none is stored or it can't be read, the drawing's own
  // unit is assumed.
  int stored = settings.value(shapeKey("/DisplaysUnit"), int(kvnDrawingUnit(db))).toInt(&ok);
  if (!ok)
    stored = kvnDrawingUnit(db);
  kvnFieldEntityUnitTransform units;
  units.initConvertFromStored(db, stored);
  if (spacingStored)
  {
    // A stored spacing of practically zero becomes 1.0, a positive one is converted to the
    // drawing's unit, and a negative one is ignored, which keeps the default.
    if (std::fabs(spacing) <= 1e-10)
      m_hatch.patternSpacing = 1.0;
    else if (spacing > 0.0)
      m_hatch.patternSpacing = units.convertDistance(spacing);
  }
  m_hatch.gradientShift = units.convertDistance(m_hatch.gradientShift);
  // Tested again after the conversion, since a small spacing can shrink to practically nothing in
  // a larger unit.
  if (std::fabs(m_hatch.patternSpacing) <= 1e-10)
    m_hatch.patternSpacing = 1.0;
}

void kvnDbPolyShapeBase::SaveToSettings(QSettings& settings, OdDbDatabase* db) const
{
  // Lengths are written as they are, without conversion; the unit number saved last is what lets
  // LoadFromSettings convert them for another drawing. Keys and value forms must stay in step with
  // that method.
  assertReadEnabled();
  settings.setValue(shapeKey("/hatchPatterSpacing"), m_hatch.patternSpacing);
  settings.setValue(shapeKey("/hatchGradientShift"), m_hatch.gradientShift);
  settings.setValue(shapeKey("/hatchBgColor"), uint(m_hatch.backgroundColor.color()));
  settings.setValue(shapeKey("/hatchLineColor"), uint(m_hatch.lineColor.color()));
  settings.setValue(shapeKey("/hatchTransparency"), m_hatch.transparency);
  settings.setValue(shapeKey("/hatchStyle"), int(m_hatch.hatchStyle));
  settings.setValue(shapeKey("/hatchObjectType"), int(m_hatch.hatchObjectType));
  settings.setValue(shapeKey("/hatchPatternType"), int(m_hatch.patternType));
  settings.setValue(shapeKey("/hatchGradientType"), int(m_hatch.gradientType));
  settings.setValue(shapeKey("/hatchPattern"), m_hatch.patternName.toQString());
  settings.setValue(shapeKey("/hatchPatternAngle"), m_hatch.patternAngle);
  settings.setValue(shapeKey("/hatchPatterScale"), m_hatch.patternScale);
  settings.setValue(shapeKey("/hatchGradientName"), m_hatch.gradientName.toQString());
  settings.setValue(shapeKey("/hatchGradientAngle"), m_hatch.gradientAngle);
  settings.setValue(shapeKey("/colorGradient1"), uint(m_hatch.gradientColor1.color()));
  settings.setValue(shapeKey("/colorGradient2"), uint(m_hatch.gradientColor2.color()));
  settings.setValue(shapeKey("/DisplaysUnit"), int(kvnDrawingUnit(db)));
}

// Trait check ------------------------------------------------------------------------

void kvnDbPolyShapeBase::checkEntityTraitsAndUpdates(const OdDbObjectId& id)
{
  OdDbObjectPtr object = id.safeOpenObject(OdDb::kForRead);
  // The class is tested before the cast, so an id of some other object raises an error that names
  // both classes and isn't passed over in silence.
  if (!object->isKindOf(desc()))
    throw OdError_NotThatKindOfClass(object->isA(), desc());
  IkvnConsole* console = getConsole();
  // A database that the console doesn't list as open is passed over without an error; without a
  // console the check goes on.
  if (console && !console->openDatabases().contains(id.database()))
    return;
  checkEntityTraitsAndUpdates(kvnDbPolyShapeBase::cast(object));
}

void kvnDbPolyShapeBase::checkEntityTraitsAndUpdates(OdSmartPtr<kvnDbPolyShapeBase> shape)
{
  checkTraits(shape.get());
}

namespace {

// A result part about to change: the shape and the part open for write.
void markChange(kvnDbPolyShapeBase* shape, OdDbObject* part, bool& changed)
{
  // The shape is opened along with the part because checkTraits finally records a graphics change
  // on it, and only does so if it is open for write. Callers compare first, so an unchanged part
  // is never opened for write.
  openForWrite(shape);
  openForWrite(part);
  changed = true;
}

} // namespace

void kvnDbPolyShapeBase::checkTraits(kvnDbPolyShapeBase* shape)
{
  // With neither the services nor a Qt application present, nothing is checked or computed.
  if (!IkvnServices::instance() && qApp == nullptr)
    return;
  if (isClosingDown() || !shape || shape->isErased())
    return;
  bool changed = false;
  OdDbDatabase* db = shape->database();
  // Recomputing comes before matching, since it replaces the curves and hatches that the loops
  // below go through.
  if (shape->m_resultsInvalid)
  {
    openForWrite(shape);
    shape->updateResults();
    shape->notifyGraphicsModel();
    changed = true;
  }
  for (const OdSmartPtr<OdDbEntity>& source : shape->m_sources)
  {
    // A null or erased source ends the check here, before any result part is matched.
    if (source.isNull() || source->isErased())
      return;
    downgradeIfWritten(source.get());
  }
  OdString refusal;
  for (unsigned i = 0; i < shape->m_resultCurves.size(); ++i)
    matchCurveTraits(shape, db, i, changed);
  for (unsigned j = 0; j < shape->m_resultHatches.size(); ++j)
  {
    OdDbHatch* hatch = shape->m_resultHatches[j].get();
    if (!hatch)
      continue;
    // A hatch that isn't in a database yet first gets the database defaults. This has to precede
    // the matching, or the defaults would overwrite the look just set.
    if (!hatch->database() && db)
    {
      markChange(shape, hatch, changed);
      hatch->setDatabaseDefaults(db, false);
    }
    // Sets the hatch's kind among other things, so it runs before the gradient or pattern details
    // that depend on the kind.
    matchHatchLook(shape, hatch, changed);
    // Names and sizes the hatch refuses leave its own in place; the report says so.
    try
    {
      // Zero stands for a pattern hatch here, other values for a gradient. Only the matching half
      // of the record is applied.
      if (shape->m_hatch.hatchObjectType != 0)
        matchHatchGradient(shape, hatch, changed);
      else
        matchHatchPattern(shape, hatch, changed);
    }
    catch (const OdError& e)
    {
      // Caught inside the loop, so the remaining hatches are still matched. If several refuse, the
      // last message is the one reported.
      refusal = e.description();
    }
    if (hatch->layerId() != shape->layerId())
    {
      markChange(shape, hatch, changed);
      hatch->setLayer(shape->layerId(), true, false);
    }
    // Resident hatches return to read once their change is recorded; free ones have no open mode
    // to lower.
    if (hatch->objectId().isValid() && hatch->isWriteEnabled())
    {
      hatch->recordGraphicsModified(true);
      hatch->downgradeOpen();
    }
  }
  if (!refusal.isEmpty())
    shape->m_lastReport = refusal;
  if (changed && shape->isWriteEnabled())
    shape->recordGraphicsModified(true);
}

// Result curve i takes the shape's traits (after the first, colour 1 when only the first shows).
void kvnDbPolyShapeBase::matchCurveTraits(kvnDbPolyShapeBase* shape, OdDbDatabase* db, unsigned i, bool& changed)
{
  OdDbCurve* curve = shape->m_resultCurves[i].get();
  if (!curve)
    return;
  if (!curve->database() && db)
  {
    markChange(shape, curve, changed);
    curve->setDatabaseDefaults(db, false);
  }
  // Example with first result only and a shape of colour 3: curve 0 gets 3, curves 1 and 2 get 1.
  // Without that setting all three get 3.
  const OdUInt16 wanted = (i > 0 && shape->m_firstResultOnly) ? 1 : shape->colorIndex();
  if (curve->colorIndex() != wanted)
  {
    markChange(shape, curve, changed);
    curve->setColorIndex(wanted, true);
  }
  if (curve->layerId() != shape->layerId())
  {
    markChange(shape, curve, changed);
    curve->setLayer(shape->layerId(), true, false);
  }
  if (curve->linetypeId() != shape->linetypeId())
  {
    markChange(shape, curve, changed);
    curve->setLinetype(shape->linetypeId(), true);
  }
  if (curve->lineWeight() != shape->lineWeight())
  {
    markChange(shape, curve, changed);
    curve->setLineWeight(shape->lineWeight(), true);
  }
  if (curve->transparency() != shape->transparency())
  {
    markChange(shape, curve, changed);
    curve->setTransparency(shape->transparency(), true);
  }
  if (curve->materialId() != shape->materialId())
  {
    markChange(shape, curve, changed);
    curve->setMaterial(shape->materialId(), true);
  }
  // Lowers the curve after the last trait. Before that it stays open, so several changes need only
  // one upgrade.
  if (curve->objectId().isValid() && curve->isWriteEnabled())
  {
    curve->recordGraphicsModified(true);
    curve->downgradeOpen();
  }
}

// A result hatch's colours, transparency, line type and weight, style and kind.
void kvnDbPolyShapeBase::matchHatchLook(kvnDbPolyShapeBase* shape, OdDbHatch* hatch, bool& changed)
{
  if (hatch->color() != shape->m_hatch.lineColor)
  {
    markChange(shape, hatch, changed);
    hatch->setColor(shape->m_hatch.lineColor, true);
  }
  if (hatch->backgroundColor() != shape->m_hatch.backgroundColor)
  {
    markChange(shape, hatch, changed);
    hatch->setBackgroundColor(shape->m_hatch.backgroundColor);
  }
  // Compared as the finished alpha byte, not as the opacity, so two opacities that fall on the
  // same byte, such as 0.5 and 0.499, cause no change.
  const OdCmTransparency alpha = hatchTransparencyOf(shape->m_hatch.transparency);
  if (hatch->transparency() != alpha)
  {
    markChange(shape, hatch, changed);
    hatch->setTransparency(alpha, true);
  }
  if (hatch->linetypeId() != shape->linetypeId())
  {
    markChange(shape, hatch, changed);
    hatch->setLinetype(shape->linetypeId(), true);
  }
  if (hatch->lineWeight() != shape->lineWeight())
  {
    markChange(shape, hatch, changed);
    hatch->setLineWeight(shape->lineWeight(), true);
  }
  if (hatch->hatchStyle() != shape->m_hatch.hatchStyle)
  {
    markChange(shape, hatch, changed);
    hatch->setHatchStyle(static_cast<OdDbHatch::HatchStyle>(shape->m_hatch.hatchStyle));
  }
  if (hatch->hatchObjectType() != shape->m_hatch.hatchObjectType)
  {
    markChange(shape, hatch, changed);
    hatch->setHatchObjectType(static_cast<OdDbHatch::HatchObjectType>(shape->m_hatch.hatchObjectType));
  }
}

// A gradient hatch's gradient: kind and name, angle, shift and its two colours.
void kvnDbPolyShapeBase::matchHatchGradient(kvnDbPolyShapeBase* shape, OdDbHatch* hatch, bool& changed)
{
  // Kind and name are set by one call, so a difference in either sets both.
  if (hatch->gradientType() != shape->m_hatch.gradientType || hatch->gradientName() != shape->m_hatch.gradientName)
  {
    markChange(shape, hatch, changed);
    hatch->setGradient(static_cast<OdDbHatch::GradientPatternType>(shape->m_hatch.gradientType), shape->m_hatch.gradientName);
  }
  if (differs(hatch->gradientAngle(), shape->m_hatch.gradientAngle))
  {
    markChange(shape, hatch, changed);
    hatch->setGradientAngle(shape->m_hatch.gradientAngle);
  }
  if (differs(hatch->gradientShift(), shape->m_hatch.gradientShift))
  {
    markChange(shape, hatch, changed);
    hatch->setGradientShift(shape->m_hatch.gradientShift);
  }
  unsigned int count = 0;
  OdCmColorArray colors;
  OdGeDoubleArray values;
  hatch->getGradientColors(count, colors, values);
  // A hatch with another number of colours is rewritten as well. The sizes are tested first, so
  // colours[0] and colours[1] are read only if they exist.
  if (count != 2 || colors.size() != 2 || colors[0] != shape->m_hatch.gradientColor1 || colors[1] != shape->m_hatch.gradientColor2)
  {
    markChange(shape, hatch, changed);
    const OdCmColor pair[2] = {shape->m_hatch.gradientColor1, shape->m_hatch.gradientColor2};
    // The first colour sits at the start of the gradient and the second at its end.
    const double at[2] = {0.0, 1.0};
    hatch->setGradientColors(2, pair, at);
  }
}

// A pattern hatch's pattern (SOLID when the shape names none), angle, scale and spacing.
void kvnDbPolyShapeBase::matchHatchPattern(kvnDbPolyShapeBase* shape, OdDbHatch* hatch, bool& changed)
{
  // The name is filled in on the shape's record itself, so later checks and a save find it there
  // too.
  if (shape->m_hatch.patternName.isEmpty())
    shape->m_hatch.patternName = OD_T("SOLID");
  const OdDbHatch::HatchPatternType type = static_cast<OdDbHatch::HatchPatternType>(shape->m_hatch.patternType);
  if (hatch->patternType() != shape->m_hatch.patternType || hatch->patternName() != shape->m_hatch.patternName)
  {
    markChange(shape, hatch, changed);
    hatch->setPattern(type, shape->m_hatch.patternName);
  }
  if (differs(hatch->patternAngle(), shape->m_hatch.patternAngle))
  {
    markChange(shape, hatch, changed);
    hatch->setPatternAngle(shape->m_hatch.patternAngle);
  }
  // A scale of zero or less isn't passed on; the hatch keeps the one it has.
  if (shape->m_hatch.patternScale > 0.0 && differs(hatch->patternScale(), shape->m_hatch.patternScale))
  {
    markChange(shape, hatch, changed);
    hatch->setPatternScale(shape->m_hatch.patternScale);
  }
  // Spacing means nothing for a solid fill, so it is set to 1.0 there, as it is for a spacing of
  // practically zero: "solid" with 5.0 becomes 1.0, as the name is compared without regard to
  // case.
  if (std::fabs(shape->m_hatch.patternSpacing) <= 1e-10 || shape->m_hatch.patternName.iCompare(OD_T("SOLID")) == 0)
    shape->m_hatch.patternSpacing = 1.0;
  // A negative spacing is left in the record but not given to the hatch.
  if (shape->m_hatch.patternSpacing > 0.0 && differs(hatch->patternSpace(), shape->m_hatch.patternSpacing))
  {
    markChange(shape, hatch, changed);
    hatch->setPattern(type, shape->m_hatch.patternName);
    hatch->setPatternSpace(shape->m_hatch.patternSpacing);
  }
}
