// The pool's depths along its outline and hopper, the section profiles the
// build sweeps along the outline, and the objects placed along its edges.
#include "kvnDbSwimPool.h"
#include "kvnDbSwimPoolFiled.h"
#include "kvnNurbsData.h"

#include "TLine2d.h"
#include "kvnOCTools.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSweepHelpers.h"

#include "IkvnConsole.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbViewport.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <gp_Dir.hxx>

#include <QObject>

#include <cmath>
#include <vector>

namespace {

// Below this spacing an edge would take an unbounded number of objects.
constexpr double kMinimumObjectSpacing = 1e-3;

struct YZ
{
  double y;
  double z;
};

gp_Pnt sectionPoint(const YZ& p) { return gp_Pnt(0.0, p.y, p.z); }

// A closed wire of segments in the plane x = 0; empty when the wire fails.
TopoDS_Wire segmentWire(const std::vector<YZ>& points)
{
  try
  {
    BRepBuilderAPI_MakeWire wire;
    for (size_t i = 0; i < points.size(); ++i)
    {
      const gp_Pnt a = sectionPoint(points[i]), b = sectionPoint(points[(i + 1) % points.size()]);
      if (a.Distance(b) < 1e-9)
        continue;
      GC_MakeSegment segment(a, b);
      if (!segment.IsDone())
        return TopoDS_Wire();
      wire.Add(BRepBuilderAPI_MakeEdge(segment.Value()).Edge());
    }
    return wire.IsDone() ? wire.Wire() : TopoDS_Wire();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Wire();
  }
}

TopoDS_Wire polygonWire(const std::vector<YZ>& points)
{
  try
  {
    BRepBuilderAPI_MakePolygon polygon;
    for (const YZ& p : points)
      polygon.Add(sectionPoint(p));
    polygon.Close();
    return polygon.IsDone() ? polygon.Wire() : TopoDS_Wire();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Wire();
  }
}

} // namespace

// Depths ---------------------------------------------------------------------------

void kvnDbSwimPool::AssignLinearElevation(opencascade::handle<Geom_BSplineCurve> curve, OdGeDoubleArray& depths,
                                          double level)
{
  assertWriteEnabled();
  if (m_filed->outlineCache.isNull() || curve.IsNull())
    return;
  OdGePoint3dArray passing;
  OdGeDoubleArray distances;
  kvnOCTools::getSplinePassingPointsAndDistances(m_filed->outlineCache.get(), passing, distances, true);
  // The closing point of a closed outline is its first vertex: one depth
  // each, else the closing entry would override the first vertex's depth.
  if (passing.size() > 1 && passing.first().distanceTo(passing.last()) < 1e-4)
    passing.removeLast();
  const unsigned n = passing.size();
  if (depths.size() != n)
  {
    const unsigned old = depths.size();
    depths.resize(n);
    for (unsigned k = old; k < n; ++k)
      depths[k] = m_filed->params.Depth;
  }
  const int poles = curve->NbPoles();
  std::vector<bool> assigned(size_t(poles + 1), false);
  for (int i = 1; i <= poles; ++i)
  {
    gp_Pnt pole = curve->Pole(i);
    for (unsigned k = 0; k < n; ++k)
    {
      const OdGePoint3d& p = passing[k];
      if (std::hypot(pole.X() - p.x, pole.Y() - p.y) < 1e-4)
      {
        pole.SetZ(level - std::fabs(depths[k]));
        curve->SetPole(i, pole);
        assigned[size_t(i)] = true;
      }
    }
  }
  // Unassigned poles take the height on the line between their nearest
  // assigned neighbours, by pole index, searching at most one turn; a pole
  // without two distinct assigned neighbours takes Depth below the top.
  const double fallback = level - std::fabs(m_filed->params.Depth);
  std::vector<double> z(size_t(poles + 1), 0.0);
  for (int i = 1; i <= poles; ++i)
    z[size_t(i)] = curve->Pole(i).Z();
  for (int i = 1; i <= poles; ++i)
  {
    if (assigned[size_t(i)])
      continue;
    int b = i, c = i, stepsB = 0, stepsC = 0;
    do
    {
      b = b > 1 ? b - 1 : poles;
      ++stepsB;
    } while (!assigned[size_t(b)] && stepsB < poles);
    do
    {
      c = c < poles ? c + 1 : 1;
      ++stepsC;
    } while (!assigned[size_t(c)] && stepsC < poles);
    gp_Pnt pole = curve->Pole(i);
    if (!assigned[size_t(b)] || !assigned[size_t(c)] || b == c)
      pole.SetZ(fallback);
    else
    {
      // Along the pole sequence, wrapping over its ends.
      const double t = double(stepsB) / double(stepsB + stepsC);
      pole.SetZ(z[size_t(b)] + (z[size_t(c)] - z[size_t(b)]) * t);
    }
    curve->SetPole(i, pole);
  }
}

double kvnDbSwimPool::getMaxDepth() const
{
  assertReadEnabled();
  if (m_filed->depths.isEmpty())
    return m_filed->params.Depth;
  double most = 0.0;
  for (double d : m_filed->depths)
    most = std::max(most, d);
  return most;
}

bool kvnDbSwimPool::interpolateHandleHeight(const gp_Pnt& a, const gp_Pnt& b, gp_Pnt& handle)
{
  const double angle = kvnSweep::planarAngle(a, b) + M_PI / 2.0;
  const OdGePoint3d pa(a.X(), a.Y(), a.Z()), pb(b.X(), b.Y(), b.Z());
  const OdGePoint3d pt(a.X() + 10.0 * std::cos(angle), a.Y() + 10.0 * std::sin(angle), a.Z());
  TPlane plane;
  if (!plane.setThroughPoints(pa, pb, pt))
    return false;
  double z = 0.0;
  if (!plane.zAt(handle.X(), handle.Y(), z))
    return false;
  handle.SetZ(z);
  return true;
}

void kvnDbSwimPool::assignHopperElevation(opencascade::handle<Geom_BSplineCurve> curve)
{
  OdGeDoubleArray depths = m_filed->hopperDepths;
  if (curve.IsNull())
    return;
  if (depths.isEmpty())
    depths.append(m_filed->hopperDepth);
  const int poles = curve->NbPoles();
  unsigned j = 0;
  for (int i = 1; i <= poles; i += 3)
  {
    gp_Pnt pole = curve->Pole(i);
    pole.SetZ(m_topLevel - std::fabs(depths[j]));
    curve->SetPole(i, pole);
    j = (j + 1) % depths.size();
  }
  for (int i = 1; i <= poles; i += 3)
  {
    if (i > 1 && i - 3 >= 1)
    {
      gp_Pnt handle = curve->Pole(i - 1);
      if (interpolateHandleHeight(curve->Pole(i - 3), curve->Pole(i), handle))
        curve->SetPole(i - 1, handle);
    }
    if (i < poles && i + 3 <= poles)
    {
      gp_Pnt handle = curve->Pole(i + 1);
      if (interpolateHandleHeight(curve->Pole(i), curve->Pole(i + 3), handle))
        curve->SetPole(i + 1, handle);
    }
  }
}

double kvnDbSwimPool::applyTopLevel()
{
  assertWriteEnabled();
  m_topLevel = m_filed->params.topLevel();
  Filed& f = *m_filed;
  if (f.outlineCache.isNull())
    return m_topLevel;
  kvnNurbsData outline(f.outlineCache.get());
  if (outline.points.isEmpty())
    return m_topLevel;
  subTransformBy(OdGeMatrix3d::kIdentity);
  for (OdGePoint3d& p : outline.points)
    p.z = m_topLevel;
  try
  {
    outline.writeTo(kvnSwimPoolWritable(f.outlineCache));
  }
  catch (const OdError&)
  {
  }
  refreshSplineCacheArrays();
  return m_topLevel;
}

// Profiles -------------------------------------------------------------------------

TopoDS_Wire kvnDbSwimPool::makeWallProfile(double a, double b)
{
  return segmentWire({ { 0, 0 }, { a, 0 }, { a, b }, { 0, b } });
}

TopoDS_Wire kvnDbSwimPool::makeInfinityWallProfile(double a, double b, double c, double d, double e, double f)
{
  return segmentWire({ { 0, -c }, { d, -c }, { d, -e }, { d + f, -e }, { d + f, 0 }, { a, 0 }, { a, b }, { 0, b } });
}

TopoDS_Wire kvnDbSwimPool::makeGratingProfile(double a, double b, double, double f)
{
  return segmentWire({ { b, 0 }, { b + f, 0 }, { b + f, -a }, { b, -a } });
}

TopoDS_Wire kvnDbSwimPool::makeRectangleProfile(double a, double b, double c, double d)
{
  const double h = std::fabs(b);
  return polygonWire({ { c, d }, { a + c, d }, { a + c, d - h }, { c, d - h } });
}

TopoDS_Wire kvnDbSwimPool::makeSlopeWallProfile(double a, double b, double x, double c)
{
  return segmentWire({ { 0, c }, { a, c - std::fabs(x) }, { a, c - std::fabs(b) }, { 0, c - std::fabs(b) } });
}

TopoDS_Wire kvnDbSwimPool::makeRoundedWallProfile(double a, double b, double x, double c)
{
  const double r = std::fabs(x), s = std::fabs(r * std::sin(M_PI / 4.0));
  try
  {
    BRepBuilderAPI_MakeWire wire;
    const gp_Pnt p0 = sectionPoint({ 0, c }), p1 = sectionPoint({ a - r, c }),
                 mid = sectionPoint({ a - r + s, c - r + s }), p2 = sectionPoint({ a, c - r }),
                 p3 = sectionPoint({ a, c - std::fabs(b) }), p4 = sectionPoint({ 0, c - std::fabs(b) });
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeSegment(p0, p1).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(p1, mid, p2).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeSegment(p2, p3).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeSegment(p3, p4).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeSegment(p4, p0).Value()).Edge());
    return wire.IsDone() ? wire.Wire() : TopoDS_Wire();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Wire();
  }
}

TopoDS_Wire kvnDbSwimPool::makeWedgeProfile(double a, double b, double c, double d)
{
  const double h = std::fabs(b);
  return polygonWire({ { c, d }, { c, d - h }, { a + c, d - h } });
}

void kvnDbSwimPool::addPolylineEdges(const OdGePoint3dArray& points, BRepBuilderAPI_MakeWire& wire, bool close)
{
  if (points.size() < 2)
    return;
  for (unsigned i = 0; i + 1 < points.size(); ++i)
    if (points[i].distanceTo(points[i + 1]) > 1e-9)
      wire.Add(BRepBuilderAPI_MakeEdge(kvnOCTools::ocPtConv(points[i]), kvnOCTools::ocPtConv(points[i + 1])).Edge());
  if (close && points.last().distanceTo(points.first()) > 1e-4)
    wire.Add(BRepBuilderAPI_MakeEdge(kvnOCTools::ocPtConv(points.last()), kvnOCTools::ocPtConv(points.first())).Edge());
}

// Objects along edges ----------------------------------------------------------------

OdDbObjectId kvnDbSwimPool::getCurrentSpaceId(OdDbDatabase* pDb)
{
  if (!pDb)
    return OdDbObjectId();
  const OdDbObjectId space = pDb->currentSpaceId();
  if (space == pDb->getPaperSpaceId())
  {
    OdDbViewportPtr viewport = OdDbViewport::cast(pDb->activeViewportId().openObject(OdDb::kForRead));
    if (!viewport.isNull() && viewport->number() > 1)
      return pDb->getModelSpaceId();
  }
  return space;
}

void kvnDbSwimPool::resolveEdgeObjects()
{
  assertWriteEnabled();
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(database(), ' ');
  for (SSwimPoolEdge& e : m_filed->edges)
  {
    if (e.EdgeType != SWIMPOOL_EDGE_OBJECT)
    {
      e.opBlockId = OdDbObjectId();
      continue;
    }
    const auto found = blocks.find(e.opBlockName.toQString());
    if (found != blocks.end())
      e.opBlockId = found.value();
  }
}

void kvnDbSwimPool::eraseEdgeObjects()
{
  assertWriteEnabled();
  for (SSwimPoolEdge& e : m_filed->edges)
  {
    for (OdDbObjectId& id : e.placedObjects)
    {
      if (!id.isValid() || id.isErased())
        continue;
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      if (object.isNull())
        continue;
      object->erase(true);
      id = OdDbObjectId();
    }
    e.placedObjects.clear();
  }
}

void kvnDbSwimPool::placeEdgeObjects(opencascade::handle<Geom_BSplineCurve>,
                                     opencascade::handle<Geom_BSplineCurve> edge, double, SSwimPoolEdge& record)
{
  assertWriteEnabled();
  if (record.EdgeType != SWIMPOOL_EDGE_OBJECT || edge.IsNull())
    return;
  if (!(record.opSpacing >= kMinimumObjectSpacing))
  {
    if (IkvnConsole* console = getConsole())
      console->printLine(OdString::fromQString(QObject::tr("kvnDbSwimPool: an \"Object\" edge needs a spacing of at "
                                                           "least %1; no objects placed")
                                                 .arg(kMinimumObjectSpacing)),
                         0);
    return;
  }
  OdDbDatabase* db = database();
  if (!db || !record.opBlockId.isValid())
    return;
  // The objects belong beside the pool, in the block that holds it, not in
  // whichever space happens to be current.
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(ownerId().openObject(OdDb::kForWrite));
  if (space.isNull())
    return;
  const double offset = drawingLength(0.5);
  // The edge split into its Bezier pieces, each offset to the right in the
  // plane of its first pole.
  std::vector<opencascade::handle<Geom_Curve>> pieces;
  try
  {
    const double z = edge->Pole(1).Z();
    for (int k = 1; k < edge->NbKnots(); ++k)
    {
      opencascade::handle<Geom_BSplineCurve> piece = opencascade::handle<Geom_BSplineCurve>::DownCast(edge->Copy());
      piece->Segment(edge->Knot(k), edge->Knot(k + 1));
      for (int i = 1; i <= piece->NbPoles(); ++i)
      {
        gp_Pnt p = piece->Pole(i);
        p.SetZ(z);
        piece->SetPole(i, p);
      }
      pieces.push_back(new Geom_OffsetCurve(piece, offset, gp_Dir(0, 0, 1)));
    }
  }
  catch (const Standard_Failure&)
  {
    return;
  }
  for (const opencascade::handle<Geom_Curve>& piece : pieces)
  {
    try
    {
      GeomAdaptor_Curve adaptor(piece);
      const double len = GCPnts_AbscissaPoint::Length(adaptor, piece->FirstParameter(), piece->LastParameter());
      const int count = int((len - 2.0 * record.opDistanceFromVertex) / record.opSpacing) + 2;
      double s = record.opDistanceFromVertex;
      for (int n = 0; n < count; ++n, s += record.opSpacing)
      {
        if (s >= len)
          continue;
        GCPnts_AbscissaPoint at(adaptor, s, piece->FirstParameter());
        if (!at.IsDone())
          continue;
        gp_Pnt p;
        gp_Vec v;
        piece->D1(at.Parameter(), p, v);
        if (v.Magnitude() < 1e-12)
          continue;
        v.Normalize();
        const double angle = kvnOCTools::normalizzeDevAng0_2PI(kvnOCTools::calcAbsAngle(p, p.Translated(v * 10.0)))
                             + record.opHRotation;
        gp_Vec nrm = gp_Vec(0, 0, 1).Crossed(v);
        if (nrm.Magnitude() > 1e-12)
          nrm.Normalize();
        p.Translate(v * record.opShift_X + nrm * record.opShift_Y);
        p.SetZ(p.Z() + record.opShift_Z);
        OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
        reference->setDatabaseDefaults(db, false);
        reference->setBlockTableRecord(record.opBlockId);
        reference->setBlockTransform(OdGeMatrix3d::translation(OdGeVector3d(p.X(), p.Y(), p.Z()))
                                     * OdGeMatrix3d::rotation(angle, OdGeVector3d::kZAxis));
        record.placedObjects.append(space->appendOdDbEntity(reference));
      }
    }
    catch (const Standard_Failure&)
    {
    }
  }
}
