/*
 * Combines two source entities into result curves by a boolean operation, by joining open curves,
 * or by taking one source over as the result. updateResultsCL works on sampled 2D polygons and
 * fits splines to the outcome, while updateResultsOC works on Open CASCADE faces and also keeps
 * the resulting faces. Both fill the result lists reached through the base class, and
 * onUpdateResultsCreated gives the curves their appearance. In the two copy operations the result
 * is the source object itself, so neither the unused source nor the result is filed, and
 * takeCopySource restores both after reading.
 */
#include "kvnDbPolyShape.h"

#include "kvnClipperTools.h"
#include "kvnDbVersion.h"
#include "kvnDbXSpline.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"

#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeCompositeCurve3d.h"
#include "OdRxClass.h"

#include <BRepTools_WireExplorer.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BoundedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>

ODRX_DEFINE_MEMBERS_EX(kvnDbPolyShape, kvnDbPolyShapeBase, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbPolyShape"),
                       OD_T("kvnDbPolyShape"))

namespace {

const double kChordalDeflection = 0.008726646259971648; // pi/360 drawing units
const double kSmoothAngle = 0.5235987755982988;         // 30 degrees

bool samePoint(const OdGePoint2d& a, const OdGePoint2d& b) { return a.isEqualTo(b, OdGeContext::gTol); }

bool isClosedPolygon(const OdGePoint2dArray& points)
{
  // A single point equals itself, so at least two are needed before the ends are compared.
  return points.size() > 1 && samePoint(points.first(), points.last());
}

void reversePoints(OdGePoint2dArray& points) { std::reverse(points.begin(), points.end()); }

OdArray<OdGePoint2d> toClipper(const OdGePoint2dArray& points)
{
  OdArray<OdGePoint2d> out;
  out.reserve(points.size());
  for (const OdGePoint2d& p : points)
    out.append(p);
  return out;
}

OdGePoint2dArray fromClipper(const OdArray<OdGePoint2d>& points)
{
  OdGePoint2dArray out;
  // One place more than is filled here, for the closing point that updateResultsCL may append.
  out.reserve(points.size() + 1);
  for (const OdGePoint2d& p : points)
    out.append(p);
  return out;
}

// Joins two open point chains end to end, turning them so that they meet.
void appendJoin(OdGePoint2dArray& a, OdGePoint2dArray& b)
{
  // Both chains must hold points, and either may be reversed in place. With a from (0,0) to (1,0)
  // and b from (2,0) to (1,0) the two last points match, so b is reversed and the chain runs on to
  // (2,0).
  const OdGePoint2d a0 = a.first(), aN = a.last(), b0 = b.first(), bN = b.last();
  if (samePoint(aN, b0))
  {
  }
  else if (samePoint(aN, bN))
    reversePoints(b);
  else if (samePoint(a0, b0))
    reversePoints(a);
  else if (samePoint(a0, bN))
  {
    reversePoints(a);
    reversePoints(b);
  }
  else if (aN.distanceTo(bN) < aN.distanceTo(b0))
    reversePoints(b);
  // Chains that meet nowhere are joined all the same, with b turned if its last point is the
  // nearer one. For a ending at (10,0) and b running from (30,0) to (12,0), 2 is less than 20, so
  // b is reversed and a straight piece bridges the gap.
  a.append(b);
}

// Lays the polygon in the XY plane at z 0 and fits a spline to its wire. Callers check the result
// for null.
OdSmartPtr<OdDbCurve> splineOfPolygon(const OdGePoint2dArray& polygon)
{
  TopoDS_Wire wire;
  kvnOCTools::ocPolyline2DToWire(polygon, wire, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis, false);
  OdSmartPtr<kvnDbXSpline> spline = kvnOCXSplineOps::ocApproxXSplineFromWire(wire, kSmoothAngle);
  return OdSmartPtr<OdDbCurve>(spline.get());
}

} // namespace

kvnDbPolyShape::kvnDbPolyShape()
{
  sourceEntities().resize(2);
}

void kvnDbPolyShape::setArguments(OdSmartPtr<OdDbEntity> a, OdSmartPtr<OdDbEntity> b, kvnPolyShapeOperation op)
{
  assertWriteEnabled();
  m_operation = op;
  OdArray<OdSmartPtr<OdDbEntity>> sources;
  sources.append(a);
  sources.append(b);
  setSources(sources);
  // A null argument keeps its slot, so that B stays the second source.
  if (sourceEntities().size() < 2 && (a.isNull() || b.isNull()))
  {
    // With null and B as arguments, a list that holds only B becomes null, B by the insertion.
    // With A and null, a list that holds only A gets its empty second slot from the resize.
    OdArray<OdSmartPtr<OdDbEntity>>& list = sourceEntities();
    if (a.isNull())
      list.insertAt(0, OdSmartPtr<OdDbEntity>());
    list.resize(2);
  }
  updateResults();
}

kvnDbPolyShape::kvnPolyShapeOperation kvnDbPolyShape::operation() const { assertReadEnabled(); return m_operation; }

// Only stores the operation; unlike setArguments it does not update the results.
void kvnDbPolyShape::setOperation(kvnPolyShapeOperation op) { assertWriteEnabled(); m_operation = op; }

kvnDbPolyShape::EResultType kvnDbPolyShape::getResultType() const { assertReadEnabled(); return m_resultType; }

void kvnDbPolyShape::setResultType(EResultType type) { assertWriteEnabled(); m_resultType = type; }

OdSmartPtr<OdDbEntity> kvnDbPolyShape::sourceEntityA() const
{
  assertReadEnabled();
  return sourceEntitySize() > 0 ? sourceEntityAt(0) : OdSmartPtr<OdDbEntity>();
}

OdSmartPtr<OdDbEntity> kvnDbPolyShape::sourceEntityB() const
{
  assertReadEnabled();
  return sourceEntitySize() > 1 ? sourceEntityAt(1) : OdSmartPtr<OdDbEntity>();
}

// A copy operation switches off the source it does not use: kSourceBCopy turns off index 0,
// kSourceACopy index 1. onDwgOutFieldsEntityWrite gives the same answer, so that source is not
// filed either.
bool kvnDbPolyShape::sourceEntitySubPointsEnabled(OdUInt64 index) const
{
  if (index == 0)
    return m_operation != kSourceBCopy;
  if (index == 1)
    return m_operation != kSourceACopy;
  return true;
}

bool kvnDbPolyShape::onDwgOutFieldsEntityWrite(OdUInt64 index) const { return sourceEntitySubPointsEnabled(index); }

bool kvnDbPolyShape::onDwgOutFieldsResultsWrite(bool& resultsAbsent) const
{
  // A copy reports its results as absent, because takeCopySource gets them back from the source
  // after reading.
  if (m_operation == kSourceACopy || m_operation == kSourceBCopy)
  {
    resultsAbsent = true;
    return false;
  }
  resultsAbsent = !hasResult();
  return hasResult();
}

bool kvnDbPolyShape::displayHatchProperties() const { return m_resultType == kSurface; }

kvnDbPolyShapeBase::HatchSurfaceGenerationMode kvnDbPolyShape::hatchSurfaceMode() const
{
  return m_resultType == kSurface ? kTriangleHatches : kNoHatches;
}

OdSmartPtr<kvnDbPolyShapeBase> kvnDbPolyShape::clone(OdDbDatabase* db) const
{
  return kvnDbPolyShapeBase::clone(db);
}

// Engines -------------------------------------------------------------------

bool kvnDbPolyShape::copySourceResult()
{
  // The result shares the source object and no copy is made, so a change to the result curve is a
  // change to the source. A null source, or one that is not a curve, ends in the exception.
  OdSmartPtr<OdDbEntity> source = m_operation == kSourceACopy ? sourceEntityA() : sourceEntityB();
  OdDbCurve* curve = dynamic_cast<OdDbCurve*>(source.get());
  if (!curve)
    throw OdError_NotThatKindOfClass(source.isNull() ? nullptr : source->isA(), OdDbCurve::desc());
  resultCurves().append(OdSmartPtr<OdDbCurve>(curve));
  return true;
}

void kvnDbPolyShape::giveDefaults()
{
  if (OdDbDatabase* db = database())
    for (const OdSmartPtr<OdDbCurve>& curve : resultCurves())
      if (!curve.isNull())
        curve->setDatabaseDefaults(db, false);
}

// Samples both sources, combines the polygons and fits a closed spline to each one that comes
// back. Sources that do not suit the operation leave a report and still return true; false is
// returned only at the end, when there is no result curve.
bool kvnDbPolyShape::updateResultsCL()
{
  assertWriteEnabled();
  if (m_operation == kSourceACopy || m_operation == kSourceBCopy)
    return copySourceResult();
  OdGePoint2dArray a = discretizeShape2D(sourceEntityA(), kChordalDeflection);
  OdGePoint2dArray b = discretizeShape2D(sourceEntityB(), kChordalDeflection);
  if (a.size() < 2 || b.size() < 2)
  {
    setLastReport(OD_T("Less than two points!"));
    return true;
  }
  const bool closedA = isClosedPolygon(a), closedB = isClosedPolygon(b);
  OdArray<OdArray<OdGePoint2d>> polygons;
  // The calls share one output array. It stays empty for kAppend, so the loop after the switch
  // then does nothing.
  auto run = [&](const OdGePoint2dArray& first, const OdGePoint2dArray& second, kvnClipperTools::PolygonOpType op) {
    kvnClipperTools::clMakePolygonsOperation(toClipper(first), toClipper(second), polygons, op,
                                             kvnClipperTools::PolygonFillNonZero);
  };
  switch (m_operation)
  {
  case kFuse:
    // The boolean cases work on areas and need both outlines closed; the append needs both open.
    if (!closedA || !closedB)
    {
      setLastReport(OD_T("Invalid Shape on Union!"));
      return true;
    }
    run(a, b, kvnClipperTools::PolygonOpUnion);
    break;
  case kSubtractAB:
  case kSubtractBA:
    if (!closedA || !closedB)
    {
      setLastReport(OD_T("Invalid Shape on Subtract!"));
      return true;
    }
    // B minus A is what the operation names, as with the other engine.
    if (m_operation == kSubtractAB)
      run(a, b, kvnClipperTools::PolygonOpDifference);
    else
      run(b, a, kvnClipperTools::PolygonOpDifference);
    break;
  case kIntersect:
    if (!closedA || !closedB)
    {
      setLastReport(OD_T("Invalid Shape on Intersect!"));
      return true;
    }
    run(a, b, kvnClipperTools::PolygonOpIntersection);
    break;
  case kAppend:
  {
    if (closedA || closedB)
    {
      setLastReport(OD_T("Invalid Shape on Append!"));
      return true;
    }
    // Afterwards a holds the whole chain.
    appendJoin(a, b);
    OdSmartPtr<OdDbCurve> joined = splineOfPolygon(a);
    if (!joined.isNull())
      resultCurves().append(joined);
    break;
  }
  default:
    break;
  }
  for (const OdArray<OdGePoint2d>& polygon : polygons)
  {
    if (polygon.size() < 2)
      continue;
    // The ring is closed explicitly before the fit: a square that comes back as four points gets
    // its first point again as the fifth.
    OdGePoint2dArray closed = fromClipper(polygon);
    if (!samePoint(closed.first(), closed.last()))
      closed.append(closed.first());
    OdSmartPtr<OdDbCurve> curve = splineOfPolygon(closed);
    if (!curve.isNull())
      resultCurves().append(curve);
  }
  giveDefaults();
  return !resultCurves().isEmpty();
}

// Appends the faces that a source bounds. Another poly shape hands over the faces it already has,
// which keeps their holes; one without faces goes on through its curve like other entities. When
// the method returns false, nothing has been appended.
bool kvnDbPolyShape::getEntityFaces(OdSmartPtr<OdDbCurve> curve, NCollection_List<TopoDS_Shape>& faces) const
{
  if (curve.isNull())
    return false;
  if (curve->isKindOf(kvnDbPolyShapeBase::desc()))
  {
    bool any = false;
    for (const TopoDS_Face& face : static_cast<const kvnDbPolyShapeBase*>(curve.get())->resultFaces())
      if (!face.IsNull())
      {
        faces.Append(face);
        any = true;
      }
    if (any)
      return true;
  }
  OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::odDbCurveToGeCurve(curve, 1e-6);
  if (ge.isNull())
    return false;
  // A curve with negative orientation is reversed, so faces are built from curves that run in the
  // same sense.
  if (kvnOCTools::getCurveOrientation(ge.get()) < 0)
    ge->reverseParam();
  opencascade::handle<Geom_Curve> oc = kvnOCTools::convertToGeomCurve(ge.get());
  if (oc.IsNull())
    return false;
  // A circle is turned into a B-spline before its face is made. If it does not convert to a
  // bounded curve or the joiner yields nothing, the curve from above is used as it is.
  if (curve->isKindOf(OdDbCircle::desc()))
  {
    opencascade::handle<Geom_BoundedCurve> bounded = opencascade::handle<Geom_BoundedCurve>::DownCast(oc);
    if (!bounded.IsNull())
    {
      GeomConvert_CompCurveToBSplineCurve joiner;
      joiner.Add(bounded, 1e-9, true, true);
      opencascade::handle<Geom_BSplineCurve> spline = joiner.BSplineCurve();
      if (!spline.IsNull())
        oc = spline;
    }
  }
  TopoDS_Face face;
  if (!kvnOCTools::ocMakeFaceFromCurve(oc, face) || face.IsNull())
    return false;
  faces.Append(face);
  return true;
}

// Returns true on each path that does not throw, even without a result; what went wrong is in the
// report. This differs from updateResultsCL, which returns false when it ends with no curves.
bool kvnDbPolyShape::updateResultsOC()
{
  assertWriteEnabled();
  if (m_operation == kSourceACopy || m_operation == kSourceBCopy)
    return copySourceResult();
  OdSmartPtr<OdDbCurve> a, b;
  kvnOCTools::isDbCurve(sourceEntityA(), a);
  kvnOCTools::isDbCurve(sourceEntityB(), b);
  if (m_operation == kAppend)
  {
    // Open curves bound no face: the append joins the curves themselves.
    OdSharedPtr<OdGeCurve3d> ga = a.isNull() ? OdSharedPtr<OdGeCurve3d>() : kvnOCTools::odDbCurveToGeCurve(a, 1e-6);
    OdSharedPtr<OdGeCurve3d> gb = b.isNull() ? OdSharedPtr<OdGeCurve3d>() : kvnOCTools::odDbCurveToGeCurve(b, 1e-6);
    if (ga.isNull() || gb.isNull())
    {
      setLastReport(OD_T("Invalid Shapes in Boolean Operation!"));
      return true;
    }
    if (ga->isClosed(OdGeContext::gTol) || gb->isClosed(OdGeContext::gTol))
    {
      setLastReport(OD_T("Invalid Shape on Append! (Curve is not closed)"));
      return true;
    }
    OdGePoint3d a0, aN, b0, bN;
    ga->hasStartPoint(a0);
    ga->hasEndPoint(aN);
    gb->hasStartPoint(b0);
    gb->hasEndPoint(bN);
    const OdGeTol& tol = OdGeContext::gTol;
    // Turns the curves so that the end of ga meets the start of gb. Both are turned only if they
    // do not already meet that way: two half circles running in the same sense touch at both ends
    // and stay as they are.
    if (aN.isEqualTo(bN, tol))
      gb->reverseParam();
    else if (a0.isEqualTo(b0, tol))
      ga->reverseParam();
    else if (a0.isEqualTo(bN, tol) && !aN.isEqualTo(b0, tol))
    {
      ga->reverseParam();
      gb->reverseParam();
    }
    else if (!aN.isEqualTo(b0, tol))
      setLastReport(OD_T("Curves not connected!"));
    // Curves that do not touch have left a report by now, but are still joined.
    OdGeCurve3dPtrArray chain;
    chain.append(ga);
    chain.append(gb);
    OdGeCompositeCurve3d joined(chain);
    OdSmartPtr<OdDbCurve> curve = kvnOCXSplineOps::odGeCurve3dToDbCurve(&joined, nullptr);
    if (!curve.isNull())
    {
      if (OdDbDatabase* db = database())
        curve->setDatabaseDefaults(db, false);
      // The turns above can leave the joined curve running either way, so a negative orientation
      // is reversed here.
      if (kvnOCTools::getCurveOrientation(curve.get()) < 0)
        curve->reverseCurve();
      resultCurves().append(curve);
    }
    return true;
  }
  NCollection_List<TopoDS_Shape> facesA, facesB, out;
  // A source that is not a curve has left a or b null, which getEntityFaces answers with false.
  if (!getEntityFaces(a, facesA) || !getEntityFaces(b, facesB))
  {
    setLastReport(OD_T("Invalid Shapes in Boolean Operation!"));
    return true;
  }
  switch (m_operation)
  {
  case kFuse: kvnOCTools::ocMakeShapesOperation(facesA, facesB, out, kvnOCTools::kFuse); break;
  case kSubtractAB: kvnOCTools::ocMakeShapesOperation(facesA, facesB, out, kvnOCTools::kCut); break;
  // kCut takes the second list away from the first, so B minus A swaps the arguments.
  case kSubtractBA: kvnOCTools::ocMakeShapesOperation(facesB, facesA, out, kvnOCTools::kCut); break;
  case kIntersect: kvnOCTools::ocMakeShapesOperation(facesA, facesB, out, kvnOCTools::kCommon); break;
  default: setLastReport(OD_T("Invalid Boolean Operation!")); return true;
  }
  for (NCollection_List<TopoDS_Shape>::Iterator it(out); it.More(); it.Next())
  {
    if (it.Value().IsNull() || it.Value().ShapeType() != TopAbs_FACE)
      continue;
    const TopoDS_Face face = TopoDS::Face(it.Value());
    // Kept so that this shape can be a source of another one: getEntityFaces takes these faces
    // directly, without going through the curves.
    resultFaces().push_back(face);
    // Each wire gives a curve of its own, the outer boundary as well as the holes: a face with one
    // hole adds two result curves.
    for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next())
    {
      OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::convertToGeCurve(wires.Current());
      if (ge.isNull())
        continue;
      OdSmartPtr<OdDbCurve> curve = kvnOCXSplineOps::odGeCurve3dToDbCurve(ge.get(), nullptr);
      if (curve.isNull())
        continue;
      if (OdDbDatabase* db = database())
        curve->setDatabaseDefaults(db, false);
      resultCurves().append(curve);
    }
  }
  // Only curves count here: if no wire could be converted, the report is set even though faces
  // were stored.
  if (resultCurves().isEmpty())
    setLastReport(OD_T("Boolean Operation not computed!"));
  return true;
}

// Brings the result curves into line with this shape's colour and material. Each value is compared
// first, and a resident curve is opened for writing only at the first difference, so one that
// already matches is not touched.
void kvnDbPolyShape::onUpdateResultsCreated()
{
  assertWriteEnabled();
  OdDbDatabase* db = database();
  OdArray<OdSmartPtr<OdDbCurve>>& curves = resultCurves();
  for (unsigned i = 0; i < curves.size(); ++i)
  {
    OdDbCurve* curve = curves[i].get();
    if (!curve)
      continue;
    // In a copy operation the curve is the source entity, which may live in the database and be
    // open for reading only. A curve without an object id is written directly.
    const bool resident = curve->objectId().isValid();
    bool opened = false;
    auto open = [&]() {
      if (resident && !curve->isWriteEnabled())
      {
        curve->upgradeOpen();
        opened = true;
      }
    };
    if (!curve->database() && db)
    {
      open();
      curve->setDatabaseDefaults(db, false);
    }
    // The first curve takes this shape's colour index, the others get 1.
    const OdUInt16 wanted = i == 0 ? colorIndex() : 1;
    if (curve->colorIndex() != wanted)
    {
      open();
      curve->setColorIndex(wanted, true);
    }
    if (db && curve->materialId() != materialId())
    {
      open();
      curve->setMaterial(materialId(), true);
    }
    // Downgraded only if it was upgraded here, so a curve that came in open for writing stays that
    // way.
    if (opened)
      curve->downgradeOpen();
  }
}

// Filing ----------------------------------------------------------------------

void kvnDbPolyShape::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnDbPolyShapeBase::dwgOutFields(filer);
  // Version, operation, result type: readOwnFields depends on this order and on the 64-bit width
  // of the version.
  filer->wrInt64(_Version);
  filer->wrInt32(m_operation);
  filer->wrInt32(m_resultType);
}

OdResult kvnDbPolyShape::readOwnFields(OdDbDwgFiler* filer)
{
  const OdInt64 version = filer->rdInt64();
  // A newer record is refused before any of its fields.
  if (version > _Version)
    return eInvalidFileVersion;
  // Starts from the current values, so a record too old to hold a field leaves that member as it
  // is. The members change only after both values have passed their checks.
  kvnPolyShapeOperation op = m_operation;
  EResultType type = m_resultType;
  if (version >= VER1)
  {
    const OdInt32 value = filer->rdInt32();
    // Relies on kFuse being the lowest operation value and kSourceBCopy the highest; an operation
    // added outside that range would be refused on reading.
    if (value < kFuse || value > kSourceBCopy)
      return eInvalidInput;
    op = static_cast<kvnPolyShapeOperation>(value);
  }
  if (version >= VER2)
  {
    const OdInt32 value = filer->rdInt32();
    if (value != kSurface && value != kContour)
      return eInvalidInput;
    type = static_cast<EResultType>(value);
  }
  m_operation = op;
  m_resultType = type;
  return eOk;
}

// A copy operation files only its source: the result is that source again.
void kvnDbPolyShape::takeCopySource()
{
  if (m_operation != kSourceACopy && m_operation != kSourceBCopy)
    return;
  OdArray<OdSmartPtr<OdDbEntity>>& sources = sourceEntities();
  if (sources.size() < 2)
    sources.resize(2);
  const unsigned from = m_operation == kSourceACopy ? 0 : 1;
  // The unused source was not filed, so its slot gets the used one: for kSourceBCopy, slot 0
  // receives the entity of slot 1.
  sources[1 - from] = sources[from];
  resultCurves().clear();
  // A source that is not a curve leaves the result list empty here, where copySourceResult throws.
  OdDbCurve* curve = dynamic_cast<OdDbCurve*>(sources[from].get());
  if (curve)
    resultCurves().append(OdSmartPtr<OdDbCurve>(curve));
  setResultsValid();
}

OdResult kvnDbPolyShape::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnReadStampedFields<kvnDbPolyShapeBase>(*this, filer, &kvnDbPolyShape::dwgInFields_20211018_1111, [&] {
    // takeCopySource has to follow both reads: it needs the operation from the own fields and the
    // sources from the base fields.
    const OdResult own = readOwnFields(filer);
    if (own == eOk)
      takeCopySource();
    return own;
  });
}

// This layout holds the own fields before those of the base class, the reverse of what
// dwgOutFields writes. The copy source is again taken last, once both parts are in.
OdResult kvnDbPolyShape::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  const OdResult own = readOwnFields(filer);
  if (own != eOk)
    return own;
  const OdResult base = kvnDbPolyShapeBase::dwgInFields(filer);
  if (base != eOk)
    return base;
  takeCopySource();
  return eOk;
}
