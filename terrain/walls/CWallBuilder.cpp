#include "CWallBuilder.h"

#include "CSplineArcOffsetter.h"
#include "TMeshConversions.h"
#include "TPolyline.h"
#include "kvnDbBorder.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnTextureSpaceOnCurve.h"
#include "kvnTexturedFaces.h"

#include "OdDbDatabase.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

double curveLength(const opencascade::handle<Geom_Curve>& curve, double a, double b)
{
  if (curve.IsNull() || a == b)
    return 0.0;
  GeomAdaptor_Curve adaptor(curve);
  return std::fabs(GCPnts_AbscissaPoint::Length(adaptor, std::min(a, b), std::max(a, b)));
}

// The parameter of the curve point nearest to p in plan, within [first, last];
// unchanged when the projection fails.
double planProjection(const opencascade::handle<Geom_Curve>& curve, const gp_Pnt& p, double first, double last,
                      double fallback)
{
  try
  {
    const gp_Pln plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    opencascade::handle<Geom2d_Curve> flat = GeomAPI::To2d(curve, plane);
    Geom2dAPI_ProjectPointOnCurve projection(gp_Pnt2d(p.X(), p.Y()), flat, first, last);
    if (projection.NbPoints() > 0)
      return projection.LowerDistanceParameter();
  }
  catch (const Standard_Failure&)
  {
  }
  return fallback;
}

TopoDS_Wire polygon(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c, const gp_Pnt& d)
{
  BRepBuilderAPI_MakePolygon poly(a, b, c, d, true);
  return poly.Wire();
}

// The tolerance of a wire near the point: a double's rounding grows with the
// distance from the origin, and at survey coordinates in millimetres a
// section's vertices and edge ends lie further apart than the default, or
// its corners further off its plane: the sweep refuses the section, or
// leaves the pipe's end open.
void fitTolerance(TopoDS_Shape wire, const gp_Pnt& at)
{
  if (wire.IsNull())
    return;
  const double far = std::max({ std::fabs(at.X()), std::fabs(at.Y()), std::fabs(at.Z()) });
  const double tolerance = far * 1e-14;
  if (tolerance > Precision::Confusion())
    ShapeFix_ShapeTolerance().LimitTolerance(wire, tolerance, tolerance);
}

gp_Pnt awayFrom(const gp_Pnt& p, const gp_Pnt& from, double distance)
{
  gp_Vec v(from, p);
  if (v.Magnitude() <= 1e-12)
    return p;
  v.Normalize();
  return p.Translated(v * distance);
}

} // namespace

CWallBuilder::CWallBuilder()
  : m_bodyTextures(std::make_shared<kvnOCTextureManager>()), m_copingTextures(std::make_shared<kvnOCTextureManager>())
{
}

CWallBuilder::~CWallBuilder() = default;

void CWallBuilder::setParameters(double width, double height, double copingHeight, double copingOverhang)
{
  m_widthParam = width;
  m_defaultHeight = height;
  m_copingHeight = copingHeight;
  m_overhang = copingOverhang;
}

void CWallBuilder::prepare(const opencascade::handle<Geom_BSplineCurve>& spine)
{
  if (std::fabs(m_copingHeight) < 0.001)
    m_hasCoping = false;
  if (spine.IsNull())
    return;
  m_first = spine->FirstParameter();
  m_last = spine->LastParameter();
  m_step = std::fabs(m_last - m_first) / 5.0;
  m_delta = m_step / 10000.0;
  TColStd_Array1OfReal knots(1, spine->NbKnots());
  spine->Knots(knots);
  for (int i = knots.Lower(); i <= knots.Upper(); ++i)
    m_heights.emplace_back(knots(i), m_defaultHeight);
}

void CWallBuilder::setPointHeight(int k, double height)
{
  if (k < 0 || k >= int(m_heights.size()))
    return;
  m_heights[size_t(k)].second = height;
}

int CWallBuilder::pieceCount() const
{
  if (m_pieces.size() > size_t(std::numeric_limits<int>::max()))
    throw "result > std::numeric_limits<Standard_Integer>::max()";
  return int(m_pieces.size());
}

TopoDS_Shape CWallBuilder::pieceShape(int k) const
{
  if (k < 1 || k > int(m_pieces.size()))
    return TopoDS_Shape();
  WallPiece& piece = m_pieces[size_t(k - 1)];
  for (TopoDS_Shape* tool : {&piece.cutBehind, &piece.cutAhead})
    if (!tool->IsNull())
    {
      piece.shape = BRepAlgoAPI_Cut(piece.shape, *tool).Shape();
      tool->Nullify();
    }
  return piece.shape;
}

void CWallBuilder::replacePieceShape(int k, const TopoDS_Shape& shape)
{
  if (k < 1 || k > int(m_pieces.size()))
    return;
  WallPiece& piece = m_pieces[size_t(k - 1)];
  piece.shape = shape;
  piece.cutBehind.Nullify();
  piece.cutAhead.Nullify();
}

int CWallBuilder::pieceType(int k) const
{
  if (k < 1 || k > int(m_pieces.size()))
    return 0;
  return m_pieces[size_t(k - 1)].type;
}

void CWallBuilder::textureManagers(std::shared_ptr<kvnOCTextureManager>& body,
                                   std::shared_ptr<kvnOCTextureManager>& coping) const
{
  body = m_bodyTextures;
  coping = m_copingTextures;
}

void CWallBuilder::lookupHeightSegment(double x)
{
  for (size_t i = 1; i < m_heights.size(); ++i)
    if (m_heights[i].first >= x)
    {
      const double override = m_segment.override;
      m_segment = WallHeightSegment{ x, m_heights[i - 1].first, m_heights[i].first, m_heights[i - 1].second,
                                     m_heights[i].second, override };
      return;
    }
  m_segment.reset();
}

double CWallBuilder::wrap(double u) const { return u > m_last ? u - m_last : u; }

double CWallBuilder::heightAt(const opencascade::handle<Geom_Curve>& curve, double u)
{
  if (!m_segment.isValid())
    return 0.0;
  if (m_steppedMode != 0)
    return m_segment.hasOverride() ? m_segment.override : m_segment.h0;
  if (m_segment.hasOverride())
    return m_segment.override;
  m_segment.x = u;
  const double p0 = m_segment.p0, p1 = m_segment.p1;
  if (u < p0 - 0.001 || u > p1 + 0.001)
    return 0.0;
  const double whole = curveLength(curve, p0, p1);
  if (whole == 0.0)
    return m_segment.h0;
  const double along = curveLength(curve, p0, std::min(std::max(u, p0), p1));
  return m_segment.h0 + along * (m_segment.h1 - m_segment.h0) / whole;
}

void CWallBuilder::makeSections(double height)
{
  const double w = m_W, o = m_overhang, c = m_copingHeight;
  m_bodySection = polygon(gp_Pnt(0, 0, 0), gp_Pnt(0, w, 0), gp_Pnt(0, w, height), gp_Pnt(0, 0, height));
  if (m_hasCoping)
    m_copingSection = polygon(gp_Pnt(0, -o, height), gp_Pnt(0, w + o, height), gp_Pnt(0, w + o, height + c),
                              gp_Pnt(0, -o, height + c));
}

bool CWallBuilder::placeSection(const opencascade::handle<Geom_Curve>& curve, double u, double delta,
                                bool checkDuplicate, bool noLoft)
{
  m_verticesRecorded = false;
  m_H = heightAt(curve, u);
  if (std::fabs(m_H) < 0.01)
    m_H = 0.01;
  gp_Pnt point;
  gp_Vec tangent;
  if (delta != 0.0)
  {
    gp_Pnt unused;
    curve->D1(wrap(u + delta), unused, tangent);
    point = curve->Value(wrap(u));
  }
  else
    curve->D1(wrap(u), point, tangent);
  tangent.Normalize();
  const gp_Ax1 vertical(point, gp_Dir(0, 0, 1));
  const gp_Vec across = tangent.Rotated(vertical, m_side ? -M_PI / 2 : M_PI / 2);
  const gp_Pnt sidePoint = point.Translated(across * 20.0);
  m_angle = std::atan2(sidePoint.Y() - point.Y(), sidePoint.X() - point.X()) - M_PI / 2;

  gp_Trsf rotation, translation;
  rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), m_angle);
  translation.SetTranslation(gp_Vec(point.XYZ()));
  const gp_Trsf place = translation * rotation;
  makeSections(m_H);
  m_bodySection = TopoDS::Wire(BRepBuilderAPI_Transform(m_bodySection, place, true).Shape());
  if (m_hasCoping)
    m_copingSection = TopoDS::Wire(BRepBuilderAPI_Transform(m_copingSection, place, true).Shape());
  fitTolerance(m_bodySection, point);
  if (m_hasCoping)
    fitTolerance(m_copingSection, point);

  if (checkDuplicate && !noLoft && !m_previousSection.IsNull())
  {
    BRepExtrema_DistShapeShape distance(m_bodySection, m_previousSection, 1e-7, Extrema_ExtFlag_MINMAX,
                                        Extrema_ExtAlgo_Grad);
    if (distance.IsDone())
      for (int i = 1; i <= distance.NbSolution(); ++i)
        if (distance.PointOnShape1(i).Distance(distance.PointOnShape2(i)) < 0.001)
          return false;
  }
  m_previousSection = m_bodySection;
  ++m_sectionCount;
  if (!noLoft)
  {
    if (m_bodyLoft)
      m_bodyLoft->AddWire(m_bodySection);
    if (m_hasCoping && m_copingLoft)
      m_copingLoft->AddWire(m_copingSection);
  }
  if (m_recordVertices)
  {
    int k = 0;
    for (BRepTools_WireExplorer it(m_bodySection); it.More() && k < 2; it.Next())
      m_recorded[k++] = BRep_Tool::Pnt(it.CurrentVertex());
    m_verticesRecorded = k == 2;
  }
  return true;
}

void CWallBuilder::placeSectionsBetween(const opencascade::handle<Geom_Curve>& curve, double a, double b, double step)
{
  if (step <= 0.0)
    return;
  const int n = int(std::fabs((b - a) / step));
  double u = a, placed = a;
  for (int k = 0; k <= n; ++k)
  {
    placeSection(curve, u, 0.0, true, false);
    placed = u;
    u += step;
  }
  if (b > placed)
    placeSection(curve, b, 0.0, true, false);
}

void CWallBuilder::startPiece(const opencascade::handle<Geom_BSplineCurve>& spine, double a, double b)
{
  m_current.start = spine->Value(a);
  m_current.end = spine->Value(b);
  m_current.length = curveLength(spine, a, b);
  m_current.flag = false;
  if (m_curved)
    return;
  if (!m_bodyLoft)
  {
    m_bodyLoft.reset(new BRepOffsetAPI_ThruSections(true, true, 1e-6));
    m_bodyLoft->CheckCompatibility(false);
  }
  if (m_hasCoping && !m_copingLoft)
  {
    m_copingLoft.reset(new BRepOffsetAPI_ThruSections(true, true, 1e-6));
    m_copingLoft->CheckCompatibility(false);
  }
}

void CWallBuilder::addPiece(const TopoDS_Shape& shape, int type)
{
  WallPiece piece = m_current;
  piece.shape = shape;
  piece.type = type;
  m_pieces.push_back(piece);
}

void CWallBuilder::buildSpan(const opencascade::handle<Geom_BSplineCurve>& spine,
                             const opencascade::handle<Geom_Curve>& curve, const opencascade::handle<Geom_Curve>& next,
                             const gp_Pnt& s, bool turnStart, bool turnEnd, const gp_Pnt& c0, const gp_Pnt& c1,
                             bool joint, bool previousJoint)
{
  double first = curve->FirstParameter(), last = curve->LastParameter();
  if (m_steppedMode == 2)
    m_segment.override = m_segment.h1;
  else if (m_steppedMode == 1)
    m_segment.override = m_segment.h0;
  else
    m_segment.override = WallHeightSegment::kUnset;
  double nextFirst = next.IsNull() ? 0.0 : next->FirstParameter();
  const gp_Pnt corner(c1.X(), c1.Y(), s.Z());
  if (previousJoint && turnStart == m_side)
    first = planProjection(curve, c0, curve->FirstParameter(), curve->LastParameter(), first);
  double pillarHeight = m_segment.h1;
  if (joint)
  {
    if (turnEnd == m_side)
    {
      last = planProjection(curve, c1, curve->FirstParameter(), curve->LastParameter(), last);
      if (!next.IsNull())
        nextFirst = planProjection(next, c1, next->FirstParameter(), next->LastParameter(), nextFirst);
    }
    pillarHeight = m_steppedMode == 1 ? m_segment.h0 : m_segment.h1;
  }
  m_segment.p0 = first;
  m_segment.p1 = last;
  if (!m_curved)
  {
    placeSection(curve, first, m_delta, false, false);
    placeSectionsBetween(curve, first + m_step, last - m_step, m_step);
  }
  m_recordVertices = joint;
  placeSection(curve, last, -m_delta, false, m_curved);
  if (joint && m_verticesRecorded && !next.IsNull())
  {
    const gp_Pnt p1 = m_recorded[0], p2 = m_recorded[1];
    placeSection(next, nextFirst, m_delta, false, true);
    if (m_verticesRecorded)
    {
      const gp_Pnt q1 = m_recorded[0], q2 = m_recorded[1];
      GeomAPI_ProjectPointOnCurve onSpine(s, spine);
      const double at = onSpine.NbPoints() > 0 ? onSpine.LowerDistanceParameter() : spine->FirstParameter();
      const double u0 = curveLength(spine, spine->FirstParameter(), at);
      buildPillar(p1, p2, corner, q2, q1, s, pillarHeight, m_side, turnEnd, u0);
    }
  }
  m_recordVertices = false;
  if (!m_curved)
    return;
  placeSection(curve, first, m_delta, false, true);
  const double startHeight = m_H;
  const TopoDS_Wire startBody = m_bodySection, startCoping = m_copingSection;
  if (std::fabs(startHeight - heightAt(curve, last)) > 0.0001)
    placeSection(curve, last, -m_delta, false, true);
  const opencascade::handle<Geom_Curve> path = sweepPath(curve, first, last);
  sweepSpan(path, startBody, m_bodySection, false);
  if (m_hasCoping)
    sweepSpan(path, startCoping, m_copingSection, true);
}

opencascade::handle<Geom_Curve> CWallBuilder::sweepPath(const opencascade::handle<Geom_Curve>& curve, double first,
                                                         double last)
{
  // A straight span is swept along its segment: the rounding of a slanted
  // Bezier line passes for curvature in the pipe's frame law once its
  // derivatives are large (a millimetre drawing), and the sweep fails.
  if (isStraightArc(opencascade::handle<Geom_BezierCurve>::DownCast(curve)))
  {
    const gp_Pnt a = curve->Value(first), b = curve->Value(last);
    if (a.Distance(b) > Precision::Confusion())
      return opencascade::handle<Geom_Curve>(GC_MakeSegment(a, b).Value());
  }
  return new Geom_TrimmedCurve(curve, first, last);
}

void CWallBuilder::sweepSpan(const opencascade::handle<Geom_Curve>& trimmed, const TopoDS_Wire& a,
                             const TopoDS_Wire& b, bool coping)
{
  const std::shared_ptr<kvnOCTextureManager>& textures = coping ? m_copingTextures : m_bodyTextures;
  // The same section twice cannot bound a pipe: the pipe then runs from the one section.
  const TopoDS_Wire second = !b.IsNull() && !b.IsSame(a) ? b : TopoDS_Wire();
  try
  {
    const TopoDS_Wire path = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(trimmed).Edge()).Wire();
    BRepOffsetAPI_MakePipeShell pipe(path);
    pipe.SetMode(gp_Dir(0, 0, 1));
    pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
    pipe.Add(a, false, false);
    if (!second.IsNull())
      pipe.Add(second, false, false);
    pipe.Build();
    if (!pipe.IsDone())
      return;
    // The pipe's own end wires are closed by planes.
    fitTolerance(pipe.FirstShape(), trimmed->Value(trimmed->FirstParameter()));
    fitTolerance(pipe.LastShape(), trimmed->Value(trimmed->LastParameter()));
    pipe.MakeSolid();
    textures->PipeShellGenerated(pipe, m_spanFirst, m_spanLast, int(m_spanIndex), a, second);
    addPiece(pipe.Shape(), coping ? kWallPieceCoping : kWallPieceBody);
  }
  catch (const Standard_Failure&)
  {
  }
}

void CWallBuilder::finishLofts()
{
  struct Loft
  {
    std::unique_ptr<BRepOffsetAPI_ThruSections>& loft;
    std::shared_ptr<kvnOCTextureManager>& textures;
    int type;
  };
  Loft lofts[] = { { m_bodyLoft, m_bodyTextures, kWallPieceBody }, { m_copingLoft, m_copingTextures, kWallPieceCoping } };
  for (Loft& l : lofts)
  {
    if (!l.loft)
      continue;
    if (l.type == kWallPieceCoping && !m_hasCoping)
    {
      l.loft.reset();
      continue;
    }
    const TopTools_ListOfShape& wires = l.loft->Wires();
    bool done = false;
    if (!wires.IsEmpty())
    {
      try
      {
        l.loft->Build();
        done = l.loft->IsDone();
      }
      catch (const Standard_Failure&)
      {
        done = false;
      }
    }
    if (done)
    {
      // The first section's edges reach every face of the loft: one pass
      // sorts each face once (a pass per section would repeat them all).
      l.textures->PipeShellGenerated(*l.loft, m_spanFirst, m_spanLast, int(m_spanIndex), TopoDS::Wire(wires.First()),
                                     TopoDS_Wire());
      addPiece(l.loft->Shape(), l.type);
    }
    l.loft.reset();
  }
}

void CWallBuilder::build(const opencascade::handle<Geom_BSplineCurve>& spine, OdDbDatabase* pDb)
{
  m_bodyTextures->Clear();
  m_copingTextures->Clear();
  m_volume = 0.0;
  m_pillarVolume = 0.0;
  m_W = std::max(std::fabs(m_widthParam), 0.01);
  m_verticesRecorded = false;
  m_recordVertices = false;
  m_previousSection.Nullify();
  m_angle = 0.0;
  if (spine.IsNull())
    return;
  CSplineArcOffsetter offsetter(spine, m_side ? m_W : -m_W);
  if (!offsetter.build())
    return;
  const int n = offsetter.arcCount();
  const bool closed = offsetter.isClosed();
  bool previousJoint = true;
  for (int i = 1; i <= n; ++i)
  {
    opencascade::handle<Geom_Curve> curve = offsetter.arc(i);
    m_spanFirst = offsetter.knot(i);
    m_spanLast = offsetter.knot(i + 1);
    m_spanIndex = i;
    m_nextSpanIndex = i;
    opencascade::handle<Geom_Curve> next;
    if (closed && i == n)
    {
      next = offsetter.arc(1);
      m_nextSpanIndex = 1;
    }
    else if (i < n)
    {
      next = offsetter.arc(i + 1);
      m_nextSpanIndex = i + 1;
    }
    gp_Pnt s, c0, c1;
    if (curve.IsNull() || !offsetter.pointAtKnot(i + 1, s) || !offsetter.joinPoint(i, c0) ||
        !offsetter.joinPoint(i + 1, c1))
      continue;
    lookupHeightSegment((m_spanFirst + m_spanLast) / 2.0);
    const bool joint = (closed || i < n) && !offsetter.isSmoothAtKnot(i + 1);
    startPiece(spine, m_spanFirst, m_spanLast);
    buildSpan(spine, curve, next, s, offsetter.turnsClockwiseAtKnot(i), offsetter.turnsClockwiseAtKnot(i + 1), c0, c1,
              joint, previousJoint);
    finishLofts();
    previousJoint = joint;
  }

  // Copings meet their neighbours on the mitre planes of their knots, cut
  // there when their shapes are asked for.
  if (std::fabs(m_overhang) > 0.0 && m_hasCoping)
  {
    makeSections(m_H);
    const TopoDS_Wire sizing = m_copingSection;
    int k = 0;
    for (WallPiece& piece : m_pieces)
    {
      if (piece.type != kWallPieceCoping)
        continue;
      ++k;
      TopoDS_Shape behind, ahead;
      if (offsetter.cuttingHalfSpaces(k, m_side, behind, ahead, &sizing))
        piece.cutBehind = behind;
      if (offsetter.cuttingHalfSpaces(k + 1, m_side, behind, ahead, &sizing))
        piece.cutAhead = ahead;
    }
  }

  m_lengthOnTerrain = 0.0;
  const OdDbObjectId borderId = pDb ? kvnDbBorder::getMainBorderId(pDb) : OdDbObjectId();
  if (!borderId.isNull())
  {
    // Only read: an open for write would file the border with its terrain for undo.
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead).get());
    if (!border.isNull())
    {
      const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(spine, true, 0.08726646259971647);
      TPolyline path, profile;
      shapeEdgesToPolyline(wire, path, false);
      if (border->getElevationProfile(path, profile, true))
        m_lengthOnTerrain = profile.length();
    }
  }

  // A zero width and overhang give no coping length rather than a division by zero.
  const double copingWidth = m_widthParam + 2.0 * m_overhang;
  m_copingLength = copingWidth != 0.0 ? m_copingTextures->calculateTotalArea(1) / copingWidth : 0.0;
  m_internalSurface = m_bodyTextures->calculateTotalArea(2);
  m_externalSurface = m_bodyTextures->calculateTotalArea(4);
  for (const WallPiece& piece : m_pieces)
  {
    if (piece.type != kWallPieceBody && piece.type != kWallPiecePillar)
      continue;
    GProp_GProps props;
    BRepGProp::VolumeProperties(piece.shape, props);
    (piece.type == kWallPiecePillar ? m_pillarVolume : m_volume) += props.Mass();
  }

  for (const std::shared_ptr<kvnOCTextureManager>& textures : { m_bodyTextures, m_copingTextures })
  {
    textures->setTexturedSpace(0, std::shared_ptr<kvnTextureSpace>());
    textures->setTexturedSpace(1, std::make_shared<kvnTextureSpaceOnCurve>(spine, 0.0, false));
    textures->setTexturedSpace(2, std::make_shared<kvnTextureSpaceOnCurve>(spine, 0.0, true));
    textures->setTexturedSpace(3, std::make_shared<kvnTextureSpaceOnCurve>(spine, 0.0, false));
    textures->setTexturedSpace(4, std::make_shared<kvnTextureSpaceOnCurve>(spine, m_side ? m_W : -m_W, true));
  }
}

// ---- Corner pillars

TopoDS_Wire CWallBuilder::fixFootprintWire(const TopoDS_Wire& wire)
{
  const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Face();
  ShapeFix_Wire fix(wire, plane, 0.0001);
  fix.FixReorder();
  fix.FixConnected(-1);
  fix.FixClosed(-1);
  fix.FixSmall(true, 0.0001);
  fix.FixSelfIntersection();
  fix.FixLacking(false);
  return fix.Wire();
}

int CWallBuilder::classifyPillarFace(const TopoDS_Edge& a, const TopoDS_Edge& b, const TopoDS_Edge& alongNext,
                                     const TopoDS_Edge& alongThis, const TopoDS_Face& face, int sectionGroup,
                                     int outerGroup, bool& containsNext)
{
  int sections = 0, nextCount = 0, thisCount = 0;
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next())
  {
    const TopoDS_Shape& edge = it.Current();
    if (edge.IsSame(a) || edge.IsSame(b))
      ++sections;
    if (edge.IsSame(alongNext))
      ++nextCount;
    if (edge.IsSame(alongThis))
      ++thisCount;
  }
  containsNext = nextCount > 0;
  if (sections > 0 && nextCount + thisCount > 0)
    return 3;
  if (sections > 0)
    return sectionGroup;
  if (nextCount + thisCount > 0)
    return outerGroup;
  return 1;
}

void CWallBuilder::mapPillarCap(const TopoDS_Face& face, const std::shared_ptr<kvnTexturedFaces>& faces,
                                const gp_Pnt& p, const gp_Pnt& q, const gp_Pnt& r, const gp_Pnt& s, int mode,
                                double u0, bool flip) const
{
  if (!faces)
    return;
  if (m_side)
    flip = !flip;
  gp_Pnt2d uv[4];
  if (mode == 1)
  {
    uv[0] = gp_Pnt2d(u0, 0);
    uv[1] = gp_Pnt2d(u0, p.Distance(q));
    uv[2] = gp_Pnt2d(u0 + q.Distance(r), r.Distance(s));
    uv[3] = gp_Pnt2d(u0 + p.Distance(s), 0);
  }
  else
  {
    uv[0] = gp_Pnt2d(u0, p.Distance(s));
    uv[1] = gp_Pnt2d(u0 + p.Distance(q), q.Distance(s));
    uv[2] = gp_Pnt2d(u0 + r.Distance(s), 0);
    uv[3] = gp_Pnt2d(u0, 0);
  }
  // The cap's vertices lie at the cap's own height.
  double z = p.Z();
  TopExp_Explorer vertex(face, TopAbs_VERTEX);
  if (vertex.More())
    z = BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current())).Z();
  const gp_Trsf location = face.Location().Transformation();
  const gp_Pnt corners[4] = { p, q, r, s };
  int index[4];
  for (int i = 0; i < 4; ++i)
  {
    kvnVertexObject v;
    v.point = gp_Pnt(corners[i].X(), corners[i].Y(), z).Transformed(location);
    v.uv = uv[i];
    v.normal = { { 0.0, 0.0, 1.0 } };
    index[i] = faces->AddVertex(v);
  }
  if (flip)
  {
    faces->AddTriangle(index[0], index[1], index[3], false);
    faces->AddTriangle(index[3], index[1], index[2], false);
  }
  else
  {
    faces->AddTriangle(index[0], index[3], index[1], false);
    faces->AddTriangle(index[3], index[2], index[1], false);
  }
}

void CWallBuilder::pillarPrism(const gp_Pnt pts[4], const TopoDS_Edge* [2], int nextEdge, int thisEdge,
                               double height, int type, int outerGroup, const gp_Pnt capPts[4], int capMode,
                               double u0)
{
  for (int i = 0; i < 4; ++i)
    if (pts[i].Distance(pts[(i + 1) % 4]) < 0.01)
      return;
  TopoDS_Edge edges[4];
  BRepBuilderAPI_MakeWire wireBuilder;
  for (int i = 0; i < 4; ++i)
  {
    opencascade::handle<Geom_TrimmedCurve> segment = GC_MakeSegment(pts[i], pts[(i + 1) % 4]).Value();
    edges[i] = BRepBuilderAPI_MakeEdge(segment).Edge();
    wireBuilder.Add(edges[i]);
    if (wireBuilder.IsDone())
      edges[i] = wireBuilder.Edge();
  }
  TopoDS_Wire wire;
  if (wireBuilder.IsDone())
    wire = wireBuilder.Wire();
  wire = fixFootprintWire(wire);
  const TopoDS_Face base = BRepBuilderAPI_MakeFace(wire, false).Face();
  BRepPrimAPI_MakePrism prism(base, gp_Vec(0, 0, height), false, true);
  if (!prism.IsDone())
    return;
  addPiece(prism.Shape(), type);
  const std::shared_ptr<kvnOCTextureManager>& textures =
    type == kWallPiecePillar ? m_bodyTextures : m_copingTextures;
  if (textures->nbTexturedFaces() == 0)
    textures->newTexturedFaces(5);
  if (textures->nbTexturedFaces() < 5)
    return;
  // The two section edges are the ones that are neither along this span nor along the next.
  int sectionEdges[2], k = 0;
  for (int i = 0; i < 4 && k < 2; ++i)
    if (i != nextEdge && i != thisEdge)
      sectionEdges[k++] = i;
  for (TopExp_Explorer it(prism.Shape(), TopAbs_FACE); it.More(); it.Next())
  {
    const TopoDS_Face face = TopoDS::Face(it.Current());
    bool containsNext = false;
    const int group = classifyPillarFace(edges[sectionEdges[0]], edges[sectionEdges[1]], edges[nextEdge],
                                         edges[thisEdge], face, 0, outerGroup, containsNext);
    std::shared_ptr<kvnTexturedFaces> faces;
    if (!textures->getTexturedFaces(group, faces) || !faces)
      continue;
    if (group == 1 || group == 3)
      mapPillarCap(face, faces, capPts[0], capPts[1], capPts[2], capPts[3], capMode, u0, group == 3);
    else
      faces->addFace(face, 0.0, 0.0, int(containsNext ? m_nextSpanIndex : m_spanIndex));
  }
}

void CWallBuilder::buildPillar(gp_Pnt p1, gp_Pnt p2, gp_Pnt c, gp_Pnt q2, gp_Pnt q1, gp_Pnt s, double height,
                               bool side, bool turn, double u0)
{
  const double z = p1.Z();
  for (gp_Pnt* p : { &p1, &p2, &c, &q2, &q1, &s })
    p->SetZ(z);
  const bool inside = turn == side;
  const TopoDS_Edge* unused[2] = { nullptr, nullptr };
  // Footprint in wire order with the indices of the edge along the next span and along this one.
  auto footprint = [&](gp_Pnt out[4], gp_Pnt cap[4]) {
    if (inside)
    {
      const gp_Pnt f[4] = { p1, c, q1, s };
      for (int i = 0; i < 4; ++i)
        out[i] = cap[i] = f[i];
    }
    else
    {
      const gp_Pnt f[4] = { c, q2, s, p2 };
      const gp_Pnt m[4] = { p2, c, q2, s };
      for (int i = 0; i < 4; ++i)
      {
        out[i] = f[i];
        cap[i] = m[i];
      }
    }
  };
  const int nextEdge = inside ? 2 : 0;
  const int thisEdge = 3;
  const int outerGroup = inside ? 2 : 4;
  const int capMode = inside ? 1 : 0;
  gp_Pnt pts[4], cap[4];
  footprint(pts, cap);
  pillarPrism(pts, unused, nextEdge, thisEdge, height, kWallPiecePillar, outerGroup, cap, capMode, u0);
  if (!m_hasCoping)
    return;
  if (m_overhang > 0.0)
  {
    if (inside)
    {
      const gp_Pnt np1 = awayFrom(p1, p2, m_overhang), ns = awayFrom(s, c, m_overhang),
                   nq1 = awayFrom(q1, q2, m_overhang);
      p1 = np1;
      s = ns;
      q1 = nq1;
    }
    else
    {
      const gp_Pnt np2 = awayFrom(p2, p1, m_overhang), nc = awayFrom(c, s, m_overhang),
                   nq2 = awayFrom(q2, q1, m_overhang);
      p2 = np2;
      c = nc;
      q2 = nq2;
    }
  }
  for (gp_Pnt* p : { &p1, &p2, &c, &q2, &q1, &s })
    p->SetZ(p->Z() + height);
  footprint(pts, cap);
  pillarPrism(pts, unused, nextEdge, thisEdge, m_copingHeight, kWallPiecePillarCoping, outerGroup, cap, capMode, u0);
}
