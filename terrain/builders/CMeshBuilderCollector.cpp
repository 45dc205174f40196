#include "CMeshBuilderCollector.h"

#include "TLine2d.h"
#include "TMeshConversions.h"
#include "kvnBezierHandles.h"
#include "kvnMeshBuilderToShell.h"

#include "kvnDbPolyMesh.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCTools.h"

#include "OdDbSpline.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRep_Tool.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Poly.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <QtGlobal>

#include <cmath>

namespace {

// pi/80, the angular tolerance of every curve approximation here.
const double kWireAngle = 0.039269908169872414;

// The curvature deflection is a centimetre in the drawing's unit (metres without a drawing).
TopoDS_Wire curveToWire(const opencascade::handle<Geom_BSplineCurve>& curve, OdDbDatabase* db = nullptr)
{
  return kvnOCTools::ocApproximateWireFromBSplineEx(curve, kWireAngle,
                                                    kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.01));
}

void transformPolyline(TPolyline& polyline, const OdGeMatrix3d& transform)
{
  if (transform.isEqualTo(OdGeMatrix3d::kIdentity))
    return;
  for (TVertex* v = polyline.firstVertex(); v; v = polyline.nextVertex(v))
  {
    OdGePoint3d p = v->getPoint();
    p.transformBy(transform);
    v->setPoint(p);
  }
}

} // namespace

double TStationProfile::valueAt(double station) const
{
  const size_t n = std::min(stations.size(), values.size());
  if (n < 2)
    return 0.0;
  for (size_t i = 0; i + 1 < n; ++i)
  {
    const double a = stations[i], b = stations[i + 1];
    if (std::fabs(station - a) <= 0.01)
      return values[i];
    if (std::fabs(station - b) <= 0.01)
      return values[i + 1];
    if (station >= a && station <= b)
    {
      if (std::fabs(b - a) <= 1e-5)
        return values[i];
      return values[i] + (values[i + 1] - values[i]) * (station - a) / (b - a);
    }
  }
  return 0.0;
}

void liftCurvePoles(const opencascade::handle<Geom_BSplineCurve>& curve, const std::vector<double>& heights,
                    double minimum)
{
  if (curve.IsNull() || heights.empty())
    return;
  const int count = curve->NbPoles();
  size_t next = 0;
  for (int k = 1; k <= count; k += 3)
  {
    double lift = heights[next++ % heights.size()];
    if (std::fabs(lift) < minimum)
      lift = minimum;
    gp_Pnt pole = curve->Pole(k);
    pole.SetZ(pole.Z() + lift);
    curve->SetPole(k, pole);
  }
  kvnLevelBezierHandles(*curve);
}

CMeshBuilderCollector::CMeshBuilderCollector(TMeshBuilder* builder)
  : m_builder(builder), m_edges(new TConstraintEdgeManager), m_holes(new TPolylineManager),
    m_walls(new TPolylineManager)
{
}

CMeshBuilderCollector::~CMeshBuilderCollector()
{
  delete m_outline;
  delete m_edges;
  delete m_holes;
  delete m_walls;
  m_shapes.clear();
}

bool CMeshBuilderCollector::setBorder(const OdDbSpline* border, bool addVertices)
{
  if (!border)
  {
    qWarning("terrain: no border outline to collect");
    return false;
  }
  return setOutlineFromCurve(kvnOCTools::ocConvertCurve(border, false), addVertices);
}

bool CMeshBuilderCollector::setOutlineFromCurve(const opencascade::handle<Geom_BSplineCurve>& curve, bool addVertices)
{
  if (curve.IsNull())
  {
    qWarning("terrain: the border's spline cannot be converted; the outline stays as it was");
    return false;
  }
  TopoDS_Wire wire;
  try
  {
    wire = curveToWire(curve);
  }
  catch (const Standard_Failure& e)
  {
    qWarning("terrain: the border's outline failed: %s", e.GetMessageString());
    return false;
  }
  if (m_outline)
    m_outline->clear();
  else
  {
    m_outline = new TPolyline;
    m_outline->setClosed(true);
  }
  shapeEdgesToPolyline(wire, *m_outline, false);
  if (addVertices && m_builder)
    m_builder->addPolylineVertices(*m_outline, false);
  return true;
}

void CMeshBuilderCollector::setOutline(TPolyline* polyline)
{
  if (polyline && m_builder)
    m_builder->addPolylineVertices(*polyline, false);
  if (polyline != m_outline)
    delete m_outline;
  m_outline = polyline;
}

void CMeshBuilderCollector::setOutlineFromWire(const TopoDS_Wire& wire)
{
  auto* polyline = new TPolyline;
  shapeEdgesToPolyline(wire, *polyline, true);
  setOutline(polyline);
}

void CMeshBuilderCollector::addPolyline(const TPolyline* polyline, bool asHole, int exempt)
{
  if (!polyline)
    return;
  if (asHole)
  {
    if (m_builder)
      m_builder->addPolylineVertices(*polyline, false);
    m_holes->pushBack(TPolyline::clone(*polyline));
  }
  else
    m_edges->addPolyline(*polyline, exempt != 0, false);
}

void CMeshBuilderCollector::addWire(const TopoDS_Wire& wire, bool asHole)
{
  if (wire.IsNull())
  {
    qWarning("terrain: a null wire adds nothing");
    return;
  }
  TPolyline polyline;
  shapeEdgesToPolyline(wire, polyline, false);
  addPolyline(&polyline, asHole, 0);
}

void CMeshBuilderCollector::addPoints(const OdGePoint3dArray& points, bool asOutline, bool asHole)
{
  if (points.isEmpty())
    return;
  size_t count = points.size();
  while (count > 1 && points[unsigned(count - 1)].isEqualTo(points[0]))
    --count;
  auto* polyline = new TPolyline;
  polyline->setClosed(true);
  for (size_t i = 0; i < count; ++i)
  {
    const OdGePoint3d& p = points[unsigned(i)];
    if (m_builder)
      m_builder->addVertex(p.x, p.y, p.z, true);
    polyline->appendPoint(p);
  }
  if (asOutline)
  {
    delete m_outline;
    m_outline = polyline;
  }
  else if (asHole)
    m_holes->pushBack(polyline);
  else
  {
    m_edges->addPolyline(*polyline, false, false);
    delete polyline;
  }
}

bool CMeshBuilderCollector::addContourLineCurve(const opencascade::handle<Geom_BSplineCurve>& curve,
                                                const TContourLineParameters& params, const OdGeMatrix3d& transform,
                                                OdDbDatabase* db)
{
  if (curve.IsNull())
  {
    qWarning("terrain: a contour line whose spline cannot be converted adds nothing");
    return false;
  }
  try
  {
    const TopoDS_Wire wire = curveToWire(curve, db);
    const auto lineFromWire = [&](TPolyline& polyline) {
      shapeEdgesToPolyline(wire, polyline, false);
      polyline.closeIfEndsMeet();
      polyline.setClosed(params.closed);
      polyline.setZ(params.elevation);
      transformPolyline(polyline, transform);
    };
    TPolyline polyline;
    lineFromWire(polyline);
    if (params.type == 1)
    {
      const double minimum = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.095);
      const double width = std::max(std::fabs(params.wallWidth), minimum);
      const double sign = params.side != 0 ? 1.0 : -1.0;
      std::unique_ptr<TPolyline> copy(TPolyline::clone(polyline));
      polyline.offset(sign * 0.95 * width);
      copy->raiseZ(params.secondLineZOffset);
      m_edges->addPolyline(*copy, false, false);
      if (width > minimum)
      {
        TPolyline third;
        lineFromWire(third);
        if (third.isClosed())
          third.offset(sign * width);
        else
        {
          BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Intersection, Standard_True);
          offset.Perform(sign * 0.95 * width);
          if (offset.IsDone())
          {
            // The offset lies at the wire's own heights: put it at the elevation and place it.
            TopExp_Explorer it(offset.Shape(), TopAbs_WIRE);
            if (it.More())
            {
              third.clear();
              shapeEdgesToPolyline(TopoDS::Wire(it.Current()), third, false);
              third.setZ(params.elevation);
              transformPolyline(third, transform);
            }
          }
        }
        m_edges->addPolyline(third, false, false);
      }
    }
    m_edges->addPolyline(polyline, false, false);
  }
  catch (const Standard_Failure& e)
  {
    qWarning("terrain: a contour line failed and was left out: %s", e.GetMessageString());
    return false;
  }
  return true;
}

bool CMeshBuilderCollector::addConstrainCurveFromCurve(const opencascade::handle<Geom_BSplineCurve>& curve,
                                                       const TConstrainCurveParameters& params, bool asHole,
                                                       const OdGeMatrix3d& transform, OdDbDatabase* db)
{
  if (curve.IsNull())
  {
    qWarning("terrain: a constraint curve whose spline cannot be converted adds nothing");
    return false;
  }
  try
  {
    const double width = std::max(std::fabs(params.wallWidth), kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.1));
    TPolyline polyline;
    shapeEdgesToPolyline(curveToWire(curve, db), polyline, false);
    // Curves inside block references lie where the reference puts them.
    transformPolyline(polyline, transform);
    TPolyline second;
    if (params.type == 1)
    {
      second.copyFrom(polyline);
      polyline.offset((params.side != 0 ? 1.0 : -1.0) * 0.95 * width);
      if (polyline.firstVertex() && second.firstVertex())
      {
        TPolyline start, end;
        start.appendPoint(polyline.firstVertex()->getPoint());
        start.appendPoint(second.firstVertex()->getPoint());
        end.appendPoint(polyline.lastVertex()->getPoint());
        end.appendPoint(second.lastVertex()->getPoint());
        m_edges->addPolyline(start, false, false);
        m_edges->addPolyline(end, false, false);
      }
    }
    if (asHole && polyline.isClosed())
    {
      if (m_builder)
        m_builder->addPolylineVertices(polyline, false);
      m_holes->pushBack(TPolyline::clone(polyline));
    }
    else
      m_edges->addPolyline(polyline, false, false);

    if (params.type == 1)
    {
      opencascade::handle<Geom_BSplineCurve> lifted = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
      liftCurvePoles(lifted, params.zOffsets, 0.01);
      TStationProfile profile;
      const GeomAdaptor_Curve adaptor(lifted);
      size_t next = 0;
      for (int k = 1, j = 1; k <= lifted->NbPoles() && !params.zOffsets.empty(); k += 3, ++j)
      {
        const int knot = std::min(j, lifted->NbKnots());
        const double station =
          GCPnts_AbscissaPoint::Length(adaptor, lifted->FirstParameter(), lifted->Knot(knot));
        profile.add(station, params.zOffsets[next++ % params.zOffsets.size()]);
      }
      second.setWallFlag(true);
      double station = 0.0;
      OdGePoint3d previous;
      for (TVertex* v = second.firstVertex(); v; v = second.nextVertex(v))
      {
        if (v != second.firstVertex())
          station += v->getPoint().distanceTo(previous);
        previous = v->getPoint();
        v->setZ2(v->z());
        v->setZ(v->z() + profile.valueAt(station));
      }
      if (second.isClosed())
        m_walls->pushBack(TPolyline::clone(second));
      else
        m_edges->addPolyline(second, false, false);
    }
  }
  catch (const Standard_Failure& e)
  {
    qWarning("terrain: a constraint curve failed and was left out: %s", e.GetMessageString());
    return false;
  }
  return true;
}

void CMeshBuilderCollector::clipEdgesToHoles(double distance)
{
  if (m_holes->count() == 0 || m_edges->count() == 0)
    return;
  for (TPolyline* hole = m_holes->first(); hole; hole = m_holes->next(hole))
    m_edges->clipByPolygon(*hole, distance);
}

void CMeshBuilderCollector::addEdgeVertices()
{
  for (T_SINT32 i = 0; i < m_edges->count(); ++i)
  {
    TConstraintEdge& edge = m_edges->at(i);
    edge.indexA = edge.indexB = -1;
    if (edge.active && m_builder)
    {
      m_builder->addVertex(edge.a.x, edge.a.y, edge.a.z, true);
      m_builder->addVertex(edge.b.x, edge.b.y, edge.b.z, true);
    }
  }
}

void CMeshBuilderCollector::buildMesh(TMeshBuilder* copyTarget, bool drapeOutline)
{
  if (!m_builder)
    return;
  m_builder->triangulate(true, m_outline != nullptr);
  if (m_edges)
    m_builder->insertConstraintEdges(*m_edges, false);
  if (m_outline)
    m_builder->insertClosedConstraint(*m_outline, drapeOutline, false);
  for (TPolyline* hole = m_holes->first(); hole; hole = m_holes->next(hole))
    m_builder->insertConstraintPolyline(*hole, false);
  if (copyTarget)
  {
    copyTarget->reset();
    copyTarget->append(m_builder, false);
  }
  for (TPolyline* hole = m_holes->first(); hole; hole = m_holes->next(hole))
    m_builder->insertClosedConstraint(*hole, false, true);
  for (const TopoDS_Shape& shape : m_shapes)
    addShapeTriangulation(shape);
  for (TPolyline* wall = m_walls->first(); wall; wall = m_walls->next(wall))
    if (wall->isClosed())
      addWall(*wall);
}

void CMeshBuilderCollector::resolveEdgeVertices()
{
  if (!m_builder)
    return;
  for (T_SINT32 i = 0; i < m_edges->count(); ++i)
  {
    TConstraintEdge& edge = m_edges->at(i);
    if (!edge.active)
      continue;
    edge.indexA = m_builder->findVertex(edge.a.x, edge.a.y, edge.a.z);
    edge.indexB = m_builder->findVertex(edge.b.x, edge.b.y, edge.b.z);
  }
}

void CMeshBuilderCollector::refineWithGrid(double spacing, bool drapeOutline)
{
  if (!m_builder)
    return;
  OdGePoint3d min, max;
  if (!m_builder->boundingBox(min, max))
    return;
  TBox2d box;
  box.minX = min.x;
  box.minY = min.y;
  box.maxX = max.x;
  box.maxY = max.y;
  TMeshBuilder grid;
  if (!grid.buildGrid(box, spacing, spacing, 0.0, 600000))
    return;
  addGridPoints(grid);
  buildMesh(nullptr, drapeOutline);
}

void CMeshBuilderCollector::addGridPoints(const TMeshBuilder& grid)
{
  if (!m_builder)
    return;
  std::vector<OdGePoint3d> points(size_t(std::max<T_SINT32>(grid.vertexCount(), 0)));
  for (T_SINT32 i = 1; i <= grid.vertexCount(); ++i)
    points[size_t(i - 1)] = OdGePoint3d(grid.vertex(i).x, grid.vertex(i).y, 0.0);
  std::vector<double> heights;
  std::vector<bool> found;
  m_builder->zAtPoints(points, heights, found);
  for (T_SINT32 i = 1; i <= grid.vertexCount(); ++i)
  {
    if (!found[size_t(i - 1)])
      continue;
    TMeshVertex record = grid.vertex(i);
    record.z = heights[size_t(i - 1)];
    m_builder->appendVertexRecord(record);
  }
}

OdInt64 CMeshBuilderCollector::toEntityMesh(OdInt64 startMarker, const OdSmartPtr<kvnDbPolyMesh>& mesh,
                                            double creaseAngle, const OdString& materialName,
                                            const std::shared_ptr<kvnTextureSpace>& space)
{
  return meshBuilderToShell(startMarker, m_builder, mesh, creaseAngle, materialName, space, m_edges);
}

void CMeshBuilderCollector::addShapeTriangulation(const TopoDS_Shape& shape)
{
  if (!m_builder || shape.IsNull())
    return;
  try
  {
    BRepMesh_IncrementalMesh mesher(shape, 1.5, Standard_False, 0.78);
    T_SINT32 base = m_builder->vertexCount();
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
    {
      const TopoDS_Face& face = TopoDS::Face(it.Current());
      TopLoc_Location location;
      opencascade::handle<Poly_Triangulation> triangulation = BRep_Tool::Triangulation(face, location);
      if (triangulation.IsNull())
        continue;
      Poly::ComputeNormals(triangulation);
      const gp_Trsf trsf = location.Transformation();
      for (int n = 1; n <= triangulation->NbNodes(); ++n)
      {
        const gp_Pnt p = triangulation->Node(n).Transformed(trsf);
        const gp_Dir normal = triangulation->Normal(n);
        m_builder->addVertex(p.X(), p.Y(), p.Z(), false, normal.X(), normal.Y(), normal.Z());
      }
      for (int t = 1; t <= triangulation->NbTriangles(); ++t)
      {
        int a = 0, b = 0, c = 0;
        triangulation->Triangle(t).Get(a, b, c);
        TMeshTriangle record;
        record.a = base + a;
        record.b = base + b;
        record.c = base + c;
        m_builder->appendTriangle(record);
      }
      base += triangulation->NbNodes();
    }
  }
  catch (const Standard_Failure& e)
  {
    qWarning("terrain: a shape's triangulation failed and was left out: %s", e.GetMessageString());
  }
}

void CMeshBuilderCollector::addWall(TPolyline& polyline)
{
  if (!m_builder || !polyline.isClosed())
    return;
  polyline.closeIfEndsMeet();
  polyline.setClosed(true);
  TMeshBuilder plateau;
  plateau.addPolylineVertices(polyline, false);
  plateau.triangulate(true, true);
  plateau.insertClosedConstraint(polyline, false, false);
  m_builder->append(&plateau, false);

  if (!polyline.wallFlag() || !polyline.lastVertex())
    return;
  // Top and foot of every vertex, then the quads; the first closes the loop
  // from the last vertex to the first.
  std::vector<std::pair<T_SINT32, T_SINT32>> pairs;
  for (const TVertex* v = polyline.firstVertex(); v; v = polyline.nextVertex(v))
  {
    const T_SINT32 top = m_builder->addVertex(v->x(), v->y(), v->z());
    const T_SINT32 foot = m_builder->addVertex(v->x(), v->y(), v->z2());
    pairs.emplace_back(top, foot);
  }
  std::pair<T_SINT32, T_SINT32> previous = pairs.back();
  for (const auto& current : pairs)
  {
    TMeshTriangle first, second;
    first.a = previous.second, first.b = current.first, first.c = previous.first;
    second.a = previous.second, second.b = current.second, second.c = current.first;
    m_builder->appendTriangle(first);
    m_builder->appendTriangle(second);
    previous = current;
  }
}
