/*
 * Keeps two range ends and a cursor on a pool's outline and draws them. Setters by length or
 * distance work out a point and pass it to placeAtPoint, which projects it onto the outline,
 * refreshes that end's vertex and distance and remakes the tube. Tube and segment lookups depend
 * on both ends at once, through rangeValid, so an end's parameter must be stored before either is
 * asked for. updateCursor only stores a position and its segment; subViewportDraw reads the stored
 * state and adds the dimension line when the segment has length.
 */
#include "SwimPoolEdgeDrawable.h"

#include "IkvnGraphics.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnPointOnCurveTracker.h"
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

// Null when the box cannot be made, which drawPlate takes as nothing to draw. The box is centred
// on the origin, so it turns about its middle.
OdDb3dSolidPtr plate(OdUInt16 colorIndex)
{
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  if (solid->createBox(1.0, 0.1, 1.0) != eOk)
    return OdDb3dSolidPtr();
  solid->setColorIndex(colorIndex, true);
  return solid;
}

void drawPlate(OdGiViewportDraw* draw, const OdDb3dSolidPtr& marker, const OdGePoint3d& at, double angle)
{
  if (marker.isNull())
    return;
  // The rightmost factor acts first: the plate turns about its own centre and is then moved. The
  // push needs its matching pop, or later geometry would be drawn with this transform too.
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
  m_start.length = startLength;
  m_end.length = endLength;
  if (!m_pool.isNull())
  {
    if (!m_pool->isWriteEnabled())
      m_pool->upgradeOpen();
    // The ends are set straight from the lengths, without projecting back, so vertex and distance
    // are not worked out here. Both ends are placed before rebuild because the tube needs both
    // parameters.
    for (End* end : {&m_start, &m_end})
    {
      end->valid = m_pool->pointAtLength(end->length, end->point, end->angle, end->parameter);
      // The plate is 1.0 long in its own x and 0.1 thick in y; the quarter turn swings the long
      // side across the angle the pool reports.
      end->angle += M_PI / 2;
    }
  }
  rebuild();
}

void SwimPoolEdgeDrawable::setStartLength(double length) { placeAtLength(m_start, true, length); }
void SwimPoolEdgeDrawable::setEndLength(double length) { placeAtLength(m_end, false, length); }
void SwimPoolEdgeDrawable::setStartDistance(double distance) { placeAtDistance(m_start, true, distance); }
void SwimPoolEdgeDrawable::setEndDistance(double distance) { placeAtDistance(m_end, false, distance); }
void SwimPoolEdgeDrawable::setStartFromPoint(const OdGePoint3d& point) { placeAtPoint(m_start, true, point); }
void SwimPoolEdgeDrawable::setEndFromPoint(const OdGePoint3d& point) { placeAtPoint(m_end, false, point); }

void SwimPoolEdgeDrawable::placeAtLength(End& end, bool isStart, double length)
{
  if (m_pool.isNull())
    return;
  OdGePoint3d point;
  double angle = 0.0, parameter = 0.0;
  m_pool->pointAtLength(length, point, angle, parameter);
  // The projection writes the end's length again, so the stored value is the one found at the
  // point, not the argument. It also remakes the tube; rebuild adds fresh plates.
  placeAtPoint(end, isStart, point);
  rebuild();
}

void SwimPoolEdgeDrawable::placeAtDistance(End& end, bool isStart, double distance)
{
  if (!end.valid)
    return;
  const OdGeVector3d towards = end.point - end.vertex;
  const double length = towards.length();
  // Scales the vector from the vertex: vertex (0, 0), position (2, 0) and distance 5 ask for (5,
  // 0), which placeAtPoint then brings onto the outline. On a curved stretch the distance measured
  // afterwards can differ from the one asked for.
  placeAtPoint(end, isStart, length > 1e-12 ? end.vertex + towards * (distance / length) : end.vertex);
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

void SwimPoolEdgeDrawable::placeAtPoint(End& end, bool isStart, const OdGePoint3d& point)
{
  end.valid = false;
  end.point = point;
  if (m_pool.isNull())
    return;
  // Assigns only the Position part, so vertex and distance survive when no segment is found. The
  // new parameter must be in place first, since segmentPointsAt tests the range with it.
  static_cast<Position&>(end) = project(point);
  OdGePoint3d before, after;
  // Outside a valid range the vertex and distance of the last valid one stay.
  if (segmentPointsAt(end.parameter, before, after))
  {
    end.vertex = isStart ? before : after;
    end.distance = end.vertex.distanceTo(end.point);
  }
  buildRangeSolid();
}

void SwimPoolEdgeDrawable::updateCursor(const OdGePoint3d& point, bool isStart)
{
  m_cursor.valid = false;
  m_cursorIsStart = isStart;
  m_cursor.point = point;
  if (m_pool.isNull())
    return;
  m_cursor = project(point);
  // On failure both points become the origin, and their equality is what keeps subViewportDraw
  // from drawing a dimension line.
  segmentPointsAt(m_cursor.parameter, m_cursorSegmentStart, m_cursorSegmentEnd);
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
    // Finds the first knot beyond u. With knots 0, 1 and 2, u = 1 gives the segment from 1 to 2,
    // while u = 2 has no knot beyond it and returns false.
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
  // Cleared before the range test, so a range that has become invalid loses its old tube.
  m_meshes.clear();
  m_meshes.SetDataBase(m_db);
  if (!rangeValid())
    return;
  try
  {
    const opencascade::handle<Geom_BSplineCurve> outline = m_pool->outlineBSpline();
    if (outline.IsNull())
      return;
    // Segment trims the curve in place, so it works on a copy; otherwise the curve handed out by
    // the pool would be cut down to the range. rangeValid has already put the start parameter
    // below the end.
    opencascade::handle<Geom_BSplineCurve> piece = opencascade::handle<Geom_BSplineCurve>::DownCast(outline->Copy());
    piece->Segment(m_start.parameter, m_end.parameter, 1e-9);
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
  if (m_start.valid)
    drawPlate(draw, m_startMarker, m_start.point, m_start.angle);
  if (m_end.valid)
    drawPlate(draw, m_endMarker, m_end.point, m_end.angle);
  if (m_cursor.valid)
    drawPlate(draw, m_cursorIsStart ? m_startMarker : m_endMarker, m_cursor.point, m_cursor.angle);
  if (m_cursorSegmentStart.isEqualTo(m_cursorSegmentEnd))
    return;

  // For a = (0, 0), b = (4, 0) and c = (1, 0) the line runs (0, 0), (0, 1), (1, 1), (4, 1), (4,
  // 0), raised by 0.01 between its ends, and the texts read the distances 1 and 3.
  const OdGePoint3d a = m_cursorSegmentStart, b = m_cursorSegmentEnd, c = m_cursor.point;
  const OdGeVector3d d = (b - a).normal();
  // rotateBy changes the vector it is called on, hence the copy of d.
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
  // Worked out again at each draw from the viewport, so the text keeps its size on screen while
  // zooming.
  const double height = kvnPointOnCurveMarker::pixelsToWorld(draw, first, 4.0);
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  const OdGiTextStyle* style = app ? app->cachedTextStyle(OD_T("Arial"), height, true, false, 0x20, 0, 2) : nullptr;
  // Declared outside the if because style may point to it until both texts are drawn.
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
