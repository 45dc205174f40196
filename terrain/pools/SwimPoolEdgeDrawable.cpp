#include "SwimPoolEdgeDrawable.h"

#include "IkvnApplication.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnReadableText.h"
#include "kvnSweepHelpers.h"

#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"
#include "OdGiTextStyle.h"
#include "OdUnitsFormatter.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>

namespace {

// The tube's section: 0.2 by 0.2 in the plane x = 0, centred on the origin.
TopoDS_Wire makeRangeProfile()
{
  BRepBuilderAPI_MakePolygon square(gp_Pnt(0, -0.1, -0.1), gp_Pnt(0, -0.1, 0.1), gp_Pnt(0, 0.1, 0.1),
                                    gp_Pnt(0, 0.1, -0.1), true);
  return square.Wire();
}

OdDb3dSolidPtr plate(OdUInt16 colorIndex)
{
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  if (solid->createBox(1.0, 0.1, 1.0) != eOk)
    return OdDb3dSolidPtr();
  solid->setColorIndex(colorIndex, true);
  return solid;
}

// The world length of a number of pixels at the point.
double pixelsToWorldLength(OdGiViewportDraw* draw, const OdGePoint3d& at, double pixels)
{
  OdGePoint2d density;
  draw->viewport().getNumPixelsInUnitSquare(at, density, true);
  if (!(density.x > 0.0))
    return 0.0;
  OdGeVector3d v(pixels / density.x, 0.0, 0.0);
  v.transformBy(draw->viewport().getEyeToWorldTransform());
  return v.length();
}

void drawPlate(OdGiViewportDraw* draw, const OdDb3dSolidPtr& marker, const OdGePoint3d& at, double angle)
{
  if (marker.isNull())
    return;
  draw->geometry().pushModelTransform(OdGeMatrix3d::translation(at.asVector()) *
                                      OdGeMatrix3d::rotation(angle, OdGeVector3d::kZAxis));
  draw->geometry().draw(marker.get());
  draw->geometry().popModelTransform();
}

} // namespace

void SwimPoolEdgeDrawable::init(OdDbDatabase* db, kvnDbSwimPool* pool, double startLength, double endLength)
{
  m_db = db;
  m_pool = pool;
  m_startLength = startLength;
  m_endLength = endLength;
  if (!m_pool.isNull())
  {
    if (!m_pool->isWriteEnabled())
      m_pool->upgradeOpen();
    m_startValid = m_pool->pointAtLength(startLength, m_startPoint, m_startAngle, m_startParameter);
    m_startAngle += M_PI / 2;
    m_endValid = m_pool->pointAtLength(endLength, m_endPoint, m_endAngle, m_endParameter);
    m_endAngle += M_PI / 2;
  }
  rebuild();
}

void SwimPoolEdgeDrawable::setStartLength(double length)
{
  if (m_pool.isNull())
    return;
  OdGePoint3d point;
  double angle = 0.0, parameter = 0.0;
  m_pool->pointAtLength(length, point, angle, parameter);
  setStartFromPoint(point);
  rebuild();
}

void SwimPoolEdgeDrawable::setEndLength(double length)
{
  if (m_pool.isNull())
    return;
  OdGePoint3d point;
  double angle = 0.0, parameter = 0.0;
  m_pool->pointAtLength(length, point, angle, parameter);
  setEndFromPoint(point);
  rebuild();
}

void SwimPoolEdgeDrawable::setStartDistance(double distance)
{
  if (!m_startValid)
    return;
  const OdGeVector3d towards = m_startPoint - m_startSegmentStart;
  const double length = towards.length();
  setStartFromPoint(length > 1e-12 ? m_startSegmentStart + towards * (distance / length) : m_startSegmentStart);
  rebuild();
}

void SwimPoolEdgeDrawable::setEndDistance(double distance)
{
  if (!m_endValid)
    return;
  const OdGeVector3d towards = m_endPoint - m_endSegmentEnd;
  const double length = towards.length();
  setEndFromPoint(length > 1e-12 ? m_endSegmentEnd + towards * (distance / length) : m_endSegmentEnd);
  rebuild();
}

SwimPoolEdgeDrawable::Position SwimPoolEdgeDrawable::project(const OdGePoint3d& point) const
{
  Position p;
  p.point = point;
  if (m_pool.isNull())
    return p;
  p.valid = m_pool->lengthAtPoint(p.point, p.angle, p.length, p.parameter);
  p.angle += M_PI / 2;
  return p;
}

void SwimPoolEdgeDrawable::setStartFromPoint(const OdGePoint3d& point)
{
  m_startValid = false;
  m_startPoint = point;
  if (m_pool.isNull())
    return;
  const Position p = project(point);
  m_startPoint = p.point;
  m_startAngle = p.angle;
  m_startLength = p.length;
  m_startParameter = p.parameter;
  m_startValid = p.valid;
  OdGePoint3d before, after;
  // Outside a valid range the vertex and distance of the last valid one stay.
  if (segmentPointsAt(m_startParameter, before, after))
  {
    m_startSegmentStart = before;
    m_startDistance = m_startSegmentStart.distanceTo(m_startPoint);
  }
  buildRangeSolid();
}

void SwimPoolEdgeDrawable::setEndFromPoint(const OdGePoint3d& point)
{
  m_endValid = false;
  m_endPoint = point;
  if (m_pool.isNull())
    return;
  const Position p = project(point);
  m_endPoint = p.point;
  m_endAngle = p.angle;
  m_endLength = p.length;
  m_endParameter = p.parameter;
  m_endValid = p.valid;
  OdGePoint3d before, after;
  if (segmentPointsAt(m_endParameter, before, after))
  {
    m_endSegmentEnd = after;
    m_endDistance = m_endSegmentEnd.distanceTo(m_endPoint);
  }
  buildRangeSolid();
}

void SwimPoolEdgeDrawable::updateCursor(const OdGePoint3d& point, bool isStart)
{
  m_cursorValid = false;
  m_cursorIsStart = isStart;
  m_cursorPoint = point;
  if (m_pool.isNull())
    return;
  const Position p = project(point);
  m_cursorPoint = p.point;
  m_cursorAngle = p.angle;
  m_cursorValid = p.valid;
  segmentPointsAt(p.parameter, m_cursorSegmentStart, m_cursorSegmentEnd);
}

bool SwimPoolEdgeDrawable::segmentPointsAt(double u, OdGePoint3d& before, OdGePoint3d& after) const
{
  before = after = OdGePoint3d::kOrigin;
  if (!rangeValid())
    return false;
  const opencascade::handle<Geom_BSplineCurve> curve = m_pool->outlineBSpline();
  if (curve.IsNull())
    return false;
  // A parameter on a knot belongs to the segment that starts there.
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(curve->LastParameter() - curve->FirstParameter()));
  double previous = 0.0;
  for (int i = 1; i <= curve->NbKnots(); ++i)
  {
    const double knot = curve->Knot(i);
    if (knot > u + tolerance)
    {
      before = kvnOCTools::ocPtConv(curve->Value(previous));
      after = kvnOCTools::ocPtConv(curve->Value(knot));
      return true;
    }
    previous = knot;
  }
  return false;
}

void SwimPoolEdgeDrawable::rebuild()
{
  if (m_pool.isNull())
    return;
  m_startMarker = plate(3);
  m_endMarker = plate(1);
  buildRangeSolid();
}

void SwimPoolEdgeDrawable::buildRangeSolid()
{
  m_meshes.clear();
  m_meshes.SetDataBase(m_db);
  if (!rangeValid())
    return;
  try
  {
    const opencascade::handle<Geom_BSplineCurve> outline = m_pool->outlineBSpline();
    if (outline.IsNull())
      return;
    opencascade::handle<Geom_BSplineCurve> piece = opencascade::handle<Geom_BSplineCurve>::DownCast(outline->Copy());
    piece->Segment(m_startParameter, m_endParameter, 1e-9);
    const TopoDS_Wire spine = kvnOCTools::ocApproximateWireFromBSpline(piece, false, M_PI / 36);
    const TopoDS_Wire profile = makeRangeProfile();
    const TopoDS_Shape solid = kvnSweep::makePipeShellSolid(spine, &profile, nullptr, kvnSweep::zAxisDirection(), true);
    if (solid.IsNull())
      return;
    auto materials = std::make_shared<kvnOCMaterialManager>();
    materials->addMaterialName(m_db, 0, OD_T("range_line"), QStringLiteral("Glossy Plastic Red"),
                               QStringLiteral("Generic/Plastics"), OdDbObjectId());
    auto faces = std::make_shared<kvnOCTextureManager>();
    faces->Init(materials);
    faces->AddAllFaces(solid);
    faces->setTexturedSpace(std::shared_ptr<kvnTextureSpace>());
    faces->setMaterialRefID(0);
    m_meshes.addTextureManager(faces, 0.03, 0.52, true, false, false, 0.0, 0.0, 0, 80.0);
  }
  catch (const Standard_Failure&)
  {
    // No tube for a stretch the kernel cannot sweep; the plates still show.
    m_meshes.clear();
  }
}

void SwimPoolEdgeDrawable::subViewportDraw(OdGiViewportDraw* draw) const
{
  m_meshes.subDraw(draw, false);
  if (m_startValid)
    drawPlate(draw, m_startMarker, m_startPoint, m_startAngle);
  if (m_endValid)
    drawPlate(draw, m_endMarker, m_endPoint, m_endAngle);
  if (m_cursorValid)
    drawPlate(draw, m_cursorIsStart ? m_startMarker : m_endMarker, m_cursorPoint, m_cursorAngle);
  if (m_cursorSegmentStart.isEqualTo(m_cursorSegmentEnd))
    return;

  const OdGePoint3d a = m_cursorSegmentStart, b = m_cursorSegmentEnd, c = m_cursorPoint;
  const OdGeVector3d d = (b - a).normal();
  const OdGeVector3d n = OdGeVector3d(d).rotateBy(M_PI / 2, OdGeVector3d::kZAxis);
  const OdGeVector3d up(0, 0, 0.01);
  const OdGePoint3d line[5] = {a, a + n + up, c + n + up, b + n + up, b};
  const OdGePoint3d tick[2] = {c, c + n + up};
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setColor(2);
  draw->geometry().polyline(5, line);
  draw->geometry().polyline(2, tick);
  for (int i = 1; i <= 3; ++i)
    draw->geometry().circle(line[i], 0.2, OdGeVector3d::kZAxis);
  traits.setFillType(kOdGiFillAlways);

  const int unitMode = m_db ? int(m_db->getUNITMODE()) : 0;
  const auto text = [unitMode](double value) { return OdUnitsFormatter::formatL(value, 2, 2, 0, unitMode); };
  const OdGeVector3d offset = (d * 0.2).rotateBy(M_PI / 4, OdGeVector3d::kZAxis);
  const OdGePoint3d first = line[1] + offset;
  const double height = pixelsToWorldLength(draw, first, 4.0);
  IkvnApplication* app = getApplication();
  const OdGiTextStyle* style = app ? app->cachedTextStyle(OD_T("Arial"), height, true, false, 0x20, 0, 2) : nullptr;
  OdGiTextStyle local;
  if (!style)
  {
    local.setFont(OD_T("Arial"), true, false, 0, 0x20 | 2);
    local.setTextSize(height);
    style = &local;
  }
  drawReadableText(draw, first, OdGeVector3d::kZAxis, d, text(a.distanceTo(c)), -1, false, style, true);
  drawReadableText(draw, line[2] + offset, OdGeVector3d::kZAxis, d, text(b.distanceTo(c)), -1, false, style, true);
}
