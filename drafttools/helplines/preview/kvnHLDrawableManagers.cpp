#include "kvnHLDrawableManagers.h"

#include "kvnHLArcCircleConstructions.h"
#include "kvnHLCurveProbing.h"
#include "kvnHLDivideMeasure.h"
#include "kvnHLGeometryUtils.h"
#include "kvnHLViewModel.h"

#include "OdDbCurve.h"

#include <cmath>
#include <utility>
#include <vector>

namespace HL {

using namespace geo;

namespace {

const double kTwoPi = 6.283185307179586;
const double kLinetypeScale = 0.03;

using Segment = std::pair<OdGePoint3d, OdGePoint3d>;

void setLines(kvnHLDrawableBase& d, const std::vector<Segment>& lines)
{
  d.setLineCount(unsigned(lines.size()));
  for (unsigned i = 0; i < lines.size(); ++i)
    d.setLine(i, lines[i].first, lines[i].second);
}

void setLines(kvnHLDrawableBase& d, const HLSegmentList& segments)
{
  d.setLineCount(unsigned(segments.size()));
  for (unsigned i = 0; i < segments.size(); ++i)
    d.setLine(i, segments[i].first, segments[i].second);
}

void setLines(kvnHLDrawableBase& d, const HLLineList& lines)
{
  d.setLineCount(unsigned(lines.size()));
  for (unsigned i = 0; i < lines.size(); ++i)
    d.setLine(i, lines[i].point, lines[i].point + lines[i].direction);
}

// Full circles in the plane's own axes of their normals.
void setCircles(kvnHLDrawableBase& d, const HLCircleList& circles, unsigned from = 0, OdUInt16 secondColour = 252)
{
  d.setArcCount(from + unsigned(circles.size()));
  for (unsigned i = 0; i < circles.size(); ++i)
  {
    OdGeVector3d x, y;
    planeAxes(circles[i].normal.length() > 1e-300 ? circles[i].normal : OdGeVector3d::kZAxis, x, y);
    d.setArc(from + i, circles[i].centre, circles[i].radius, x, y, 0.0, kTwoPi, i == 1 ? secondColour : 252);
  }
}

// A line built on a base point along a unit direction, in the view model's
// line mode: a ray may be flipped, a segment centred.
Segment offsetLine(const kvnIHLViewModel& vm, OdInt32 mode, const OdGePoint3d& base, const OdGeVector3d& direction)
{
  if (mode == 1)
    return {base, base + direction * (vm.flipDirection() ? -1.0 : 1.0)};
  if (mode == 2 && vm.segmentAlignment() == 1)
    return {base - direction * 0.5, base + direction * 0.5};
  return {base, base + direction};
}

// +1, or the side the view model's side option gives when it is offered.
double stepSign(const kvnIHLViewModel& vm)
{
  return !vm.hasOption(OptSide) || vm.rightSide() ? 1.0 : -1.0;
}

// The circle a construction made, or its fallback line as an unbounded line;
// nothing when it made neither.
void setCircleOrLine(kvnHLDrawableBase& d, bool made, const HLLineData& line, const HLCircleData& circle)
{
  HLLineList lines;
  HLCircleList circles;
  if (made && circle.valid)
    circles.push_back(circle);
  else if (made && line.valid)
  {
    lines.push_back(line);
    d.setLineMode(0);
  }
  setLines(d, lines);
  setCircles(d, circles);
}

bool straightLine(const OdDbEntity* entity, HLLineData& line)
{
  HLArcData arc;
  return curveLinearOrArcData(entity, &line, &arc) && line.valid;
}

bool arcOrCircle(const OdDbEntity* entity, HLArcData& arc)
{
  HLLineData line;
  return curveLinearOrArcData(entity, &line, &arc) && arc.valid;
}

} // namespace

kvnHLLinearSetDrawableBasePtr createPreviewDrawable(kvnIHLViewModel* viewModel)
{
  kvnHLLinearSetDrawableBasePtr d = kvnHLLinearSetDrawableBase::create();
  d->setLineMode(viewModel->lineType());
  d->setLinetype(viewModel->previewLinetypeId());
  d->setLinetypeScale(kLinetypeScale);
  return d;
}

kvnHLCursorDrawableManager::kvnHLCursorDrawableManager(kvnIHLViewModel* viewModel)
  : m_viewModel(viewModel), m_drawable(createPreviewDrawable(viewModel))
{
}

kvnHLHoverPreviewManager::kvnHLHoverPreviewManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db)
  : kvnHLHoverDrawableManager(viewModel, db)
{
  createDrawable();
}

void kvnHLHoverPreviewManager::createDrawable() { m_drawable = createPreviewDrawable(viewModel()); }

void kvnHLLinearDrawableManager::update(const OdGePoint3d& point)
{
  const kvnIHLViewModel& vm = *m_viewModel;
  const bool fixed = vm.fixedPointCount() != 0;
  HLSegmentList segments;
  axisLines(fixed ? vm.fixedPoint(0) : point, point, fixed, vm.axisMode(), vm.lineType(), vm.flipDirection(),
            vm.segmentAlignment(), segments);
  m_drawable->setLineMode(vm.lineType());
  m_drawable->setArcCount(0);
  setLines(*m_drawable, segments);
}

void kvnHLPerpendicularDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d& point,
                                                    const OdGeVector3d& side, const OdGeVector3d&)
{
  const kvnIHLViewModel& vm = *viewModel();
  m_drawable->setLineMode(vm.lineType());
  m_drawable->setArcCount(0);
  setLines(*m_drawable, std::vector<Segment>{offsetLine(vm, vm.lineType(), point, side)});
}

void kvnHLPerpendicularDEDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d&,
                                                      const OdGeVector3d&, const OdGeVector3d&)
{
  const kvnIHLViewModel& vm = *viewModel();
  m_drawable->setArcCount(0);
  OdDbCurvePtr curve = OdDbCurve::cast(hoveredEntity());
  HLSegmentList segments;
  if (!curve.isNull())
  {
    const HLDivisionRequest request = m_divide
                                          ? makeDivideRequest(curve, vm.number(), 1.0, true)
                                          : makeMeasureRequest(curve, vm.distance(), vm.number(), vm.rightSide(), 1.0, true);
    divideOrMeasure(request, segments);
  }
  if (!segments.empty())
    m_drawable->setLineMode(segments.front().lineMode);
  setLines(*m_drawable, segments);
}

void kvnHLParallelDrawableManager::updateHover(const HLCurvatureCentre& centre, const OdGePoint3d& point,
                                               const OdGeVector3d& side, const OdGeVector3d& tangent)
{
  const kvnIHLViewModel& vm = *viewModel();
  const OdDbEntity* hovered = hoveredEntity();
  HLArcData arc;
  if (m_arcMode && centre.valid && arcOrCircle(hovered, arc))
  {
    m_drawable->setLineCount(0);
    const OdUInt32 n = vm.number() < 2 ? 1 : vm.number();
    const double s = stepSign(vm);
    m_drawable->setArcCount(n);
    for (OdUInt32 i = 0; i < n; ++i)
      m_drawable->setArc(i, centre.point, point.distanceTo(centre.point) + i * s * vm.distance(), side, tangent, 0.0,
                         kTwoPi, 252);
    return;
  }
  if (!hovered)
    return;
  OdGePoint3d base = point;
  if (OdDbCurvePtr curve = OdDbCurve::cast(hovered); curve.isNull() ||
                                                      closestPointOnCurve(curve, point, base) != eOk)
    base = point;
  HLLineData line;
  OdInt32 mode = vm.lineType();
  if (m_lineRule && !straightLine(hovered, line))
    mode = 0;
  m_drawable->setLineMode(mode);
  m_drawable->setArcCount(0);
  std::vector<Segment> lines;
  for (OdUInt32 i = 1; i <= vm.number(); ++i)
    lines.push_back(offsetLine(vm, mode, base + side * (i * vm.distance()), tangent));
  setLines(*m_drawable, lines);
}

void kvnHLCircleDSDrawableManager::update(const OdGePoint3d& point)
{
  const OdUInt32 n = m_viewModel->number();
  const OdGeVector3d o = point - m_centre;
  const OdGeVector3d q = perpendicularPart(o, m_normal);
  const double a = q.length();
  HLCircleList circles;
  for (OdUInt32 i = 1; i <= n; ++i)
    circles.push_back({m_centre + (o - q) * (double(i) / n), m_normal, m_radius + (a - m_radius) * i / n, true});
  setCircles(*m_drawable, circles);
}

void kvnHLCreateCircleDrawableManager::update(const OdGePoint3d& point)
{
  double value = 0.0;
  const OdInt32 method = m_viewModel->circleMethod(value);
  m_drawable->setLineCount(0);
  HLCircleList circles;
  if (m_valueGiven)
  {
    if (method == 1)
      circles.push_back({point, m_normal, value, true});
    else if (method == 3)
      circles.push_back({point, m_normal, value / 2.0, true});
  }
  else if (method == 0 || method == 2)
  {
    HLCircleData circle;
    if (circleByPointAndCursor(m_point, point, method == 0, m_normal, circle))
      circles.push_back(circle);
  }
  setCircles(*m_drawable, circles);
}

void kvnHLCircleBy3PointsDrawableManager::update(const OdGePoint3d& point)
{
  HLLineData line;
  HLCircleData circle;
  const bool made = circleThrough3Points(m_a, m_b, point, line, circle);
  setCircleOrLine(*m_drawable, made, line, circle);
}

void kvnHLCircleBy2PointsAndTangentDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d&,
                                                                const OdGeVector3d&, const OdGeVector3d&)
{
  HLLineData tangent, line;
  HLCircleData circle;
  const bool made = straightLine(hoveredEntity(), tangent) &&
                    circleThrough2PointsTangentToLine(m_a, m_b, tangent.point, tangent.direction, line, circle);
  setCircleOrLine(*m_drawable, made, line, circle);
}

void kvnHLCircleBy2PointsAndRadiusDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d& point,
                                                               const OdGeVector3d&, const OdGeVector3d&)
{
  HLCircleList circles;
  circlesThrough2PointsWithRadius(m_a, m_b, viewModel()->distance(), point, circles);
  m_drawable->setLineCount(0);
  setCircles(*m_drawable, circles, 0, 3);
}

void kvnHLCircleBy1PointsAndRadiusDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d& point,
                                                               const OdGeVector3d&, const OdGeVector3d&)
{
  HLCircleList circles;
  circlesThroughPointWithRadius(m_point, point, viewModel()->distance(), m_normal, circles);
  m_drawable->setLineCount(0);
  setCircles(*m_drawable, circles);
}

void kvnHLCircleBy2TangentLinesAndRadiusDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d&,
                                                                     const OdGeVector3d&, const OdGeVector3d&)
{
  const std::size_t lineCount = m_lines.size(), circleCount = m_circles.size();
  m_drawable->setLineMode(0);
  bool added = false;
  if (lineCount + circleCount != 0)
  {
    HLLineData line;
    HLArcData arc;
    if (straightLine(hoveredEntity(), line))
    {
      m_lines.push_back(line);
      added = true;
    }
    else if (arcOrCircle(hoveredEntity(), arc))
    {
      m_circles.push_back({arc.centre, arc.xAxis.crossProduct(arc.yAxis), arc.radius, true});
      added = true;
    }
  }
  setLines(*m_drawable, m_lines);
  HLCircleList circles = m_circles;
  if (added)
    circlesTangentToTwoWithRadius(m_lines, m_circles, viewModel()->distance(), circles);
  setCircles(*m_drawable, circles);
  m_lines.resize(lineCount);
  m_circles.resize(circleCount);
}

void kvnHLCircleBy3TangentDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d&,
                                                       const OdGeVector3d&, const OdGeVector3d&)
{
  m_drawable->setLineMode(0);
  HLLineList lines = m_lines;
  HLCircleList circles;
  HLLineData line;
  if (straightLine(hoveredEntity(), line))
  {
    lines.push_back(line);
    if (m_lines.size() == 2)
      circlesTangentTo3Lines(lines, circles);
  }
  setLines(*m_drawable, lines);
  setCircles(*m_drawable, circles);
}

void kvnHLCircleBy2TangentAndPointDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d& point,
                                                               const OdGeVector3d&, const OdGeVector3d&)
{
  m_drawable->setLineMode(0);
  HLLineList lines = m_lines;
  HLCircleList circles;
  HLLineData line;
  if (m_lines.size() >= 2)
    circlesTangentTo2LinesThroughPoint(m_lines, point, circles);
  else if (straightLine(hoveredEntity(), line))
    lines.push_back(line);
  setLines(*m_drawable, lines);
  setCircles(*m_drawable, circles);
}

void kvnHLCircleDrawableManager::update(const OdGePoint3d& point)
{
  const kvnIHLViewModel& vm = *m_viewModel;
  const OdUInt32 count = m_multiple ? vm.number() : 1;
  const double step = m_multiple ? vm.distance() : 1.0;
  const double s = stepSign(vm);
  HLCircleList circles;
  for (OdUInt32 i = 0; i < count; ++i)
    circles.push_back({m_centre, m_normal, point.distanceTo(m_centre) + i * s * step, true});
  setCircles(*m_drawable, circles);
}

void kvnHLLineDrawableManager::update(const OdGePoint3d& point)
{
  const kvnIHLViewModel& vm = *m_viewModel;
  const OdUInt32 count = m_multiple ? vm.number() : 1;
  const double step = m_multiple ? vm.distance() : 1.0;
  const OdInt32 mode = m_fixedLineMode ? *m_fixedLineMode : vm.lineType();
  const double s = stepSign(vm);
  const double f = mode == 1 && vm.flipDirection() ? -1.0 : 1.0;
  m_drawable->setLineMode(mode);
  std::vector<Segment> lines;
  for (OdUInt32 i = 0; i < count; ++i)
  {
    const OdGePoint3d p = point + m_offset * (i * step * s);
    lines.push_back({p, p + m_direction * f});
  }
  setLines(*m_drawable, lines);
}

void kvnHLLineDSDrawableManager::update(const OdGePoint3d& point)
{
  const kvnIHLViewModel& vm = *m_viewModel;
  const OdUInt32 n = vm.number();
  const OdInt32 mode = m_fixedLineMode ? *m_fixedLineMode : vm.lineType();
  const double f = mode == 1 && vm.flipDirection() ? -1.0 : 1.0;
  m_drawable->setLineMode(mode);
  std::vector<Segment> lines;
  for (OdUInt32 i = 1; i <= n; ++i)
  {
    const OdGePoint3d p = m_start + (point - m_start) * (double(i) / n);
    lines.push_back({p, p + m_direction * f});
  }
  setLines(*m_drawable, lines);
}

void kvnHLOverDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d& point, const OdGeVector3d&,
                                           const OdGeVector3d&)
{
  HLLineData line;
  HLArcData circle;
  m_drawable->setLineCount(0);
  m_drawable->setArcCount(0);
  if (!hoveredEntity() || !osculatingCircleOrTangent(point, hoveredEntity(), line, circle))
    return;
  if (circle.valid)
  {
    m_drawable->setArcCount(1);
    m_drawable->setArc(0, circle.centre, circle.radius, circle.xAxis, circle.yAxis, circle.startAngle,
                       circle.endAngle, 252);
  }
  else if (line.valid)
    setLines(*m_drawable, HLLineList{line});
}

void kvnHLTangentDrawableManager::update(const OdGePoint3d& point)
{
  const OdGeVector3d normal = m_arc.xAxis.crossProduct(m_arc.yAxis);
  if (normal.length() < pointTol())
    return;
  const OdGeVector3d n = unit(normal);
  const OdGePoint3d projected = point - n * (point - m_arc.centre).dotProduct(n);
  m_drawable->setArcCount(0);
  OdGePoint3d first, second;
  if (tangentPointsFromPoint(m_arc.centre, m_arc.radius, projected, n, first, second))
  {
    m_drawable->setLineMode(2);
    setLines(*m_drawable, std::vector<Segment>{{projected, first}, {projected, second}});
  }
  else
    m_drawable->setLineCount(0);
}

void kvnHLAngleDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d& point,
                                            const OdGeVector3d& side, const OdGeVector3d& tangent)
{
  const kvnIHLViewModel& vm = *viewModel();
  const OdInt32 mode = vm.lineType() == 2 ? 1 : vm.lineType();
  bool radians = true;
  const double value = vm.angle(radians);
  const double angle = radians ? value : std::atan(value / 100.0);
  HLSegmentList segments;
  angleLines(angle, point, tangent, side, m_normal, mode, segments);
  m_drawable->setArcCount(0);
  m_drawable->setLineMode(segments.empty() ? mode : segments.front().lineMode);
  setLines(*m_drawable, segments);
}

void kvnHLCreateArcDrawableManager::update(const OdGePoint3d& point)
{
  double length = 0.0, angle = 0.0;
  const OdInt32 method = m_viewModel->arcMethod(length, angle);
  HLLineData line;
  HLArcData arc;
  bool done = false;
  switch (m_mode)
  {
  case 0: done = arcThrough3Points(m_first, m_second, point, method, length, angle, line, arc); break;
  case 1: done = arcThrough3Points(m_first, point, m_second, method, length, angle, line, arc); break;
  case 2: done = tangentArc(m_first, m_second, point, method, length, angle, line, arc); break;
  default: return;
  }
  if (!done)
    return;
  if (line.valid)
  {
    m_drawable->setLineMode(2);
    m_drawable->setArcCount(0);
    setLines(*m_drawable, HLLineList{line});
  }
  else if (arc.valid)
  {
    m_drawable->setLineMode(2);
    m_drawable->setLineCount(0);
    m_drawable->setArcCount(1);
    m_drawable->setArc(0, arc.centre, arc.radius, arc.xAxis, arc.yAxis, arc.startAngle, arc.endAngle, 252);
  }
}

void kvnHLBisectorDrawableManager::updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&,
                                               const OdGeVector3d&)
{
  const kvnIHLViewModel& vm = *viewModel();
  HLLineList inputs;
  if (m_first.valid)
    inputs.push_back(m_first);
  HLLineData line;
  HLArcData arc;
  if (straightLine(hoveredEntity(), line))
    inputs.push_back(line);
  HLArcData arcInput;
  if (arcOrCircle(hoveredEntity(), arc))
    arcInput = arc;
  m_drawable->setArcCount(0);
  HLLineList result;
  OdString message;
  bisectLines(inputs, arcInput, vm.lineType(), result, message);
  result.insert(result.end(), inputs.begin(), inputs.end());
  if (!result.empty())
    m_drawable->setLineMode(vm.lineType());
  setLines(*m_drawable, result);
}

} // namespace HL
