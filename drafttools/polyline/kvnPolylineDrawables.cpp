#include "kvnPolylineDrawables.h"

#include "kvnHLArcCircleConstructions.h"

#include "OdCmEntityColor.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

namespace PL {

ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnDrawableBase, OdGiDrawable, OD_T("kvnDrawableBase"));
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnLineSetDrawableBase, kvnDrawableBase, OD_T("kvnLineSetDrawableBase"));

namespace {

const double kTiny = 0.0001;

void setColorIndex(OdGiWorldDraw* pWd, OdUInt16 index)
{
  OdCmEntityColor color;
  color.setColorIndex(index);
  pWd->subEntityTraits().setTrueColor(color);
}

// A line result in line record `index`, an arc result in arc record 0.
void showResult(kvnDrawableBase& preview, bool solved, const HL::HLLineData& line, const HL::HLArcData& arc,
                unsigned extraLines)
{
  const bool isArc = solved && arc.valid;
  const bool isLine = solved && line.valid;
  preview.setArcCount(isArc ? 1 : 0);
  preview.setLineCount((isLine ? 1 : 0) + extraLines);
  if (isLine)
    preview.setLine(0, line.point, line.point + line.direction);
  if (isArc)
    preview.setArc(0, arc.centre, arc.radius, arc.xAxis, arc.yAxis, arc.startAngle, arc.endAngle, 252);
}

} // namespace

void kvnDrawableBase::setLine(unsigned i, const OdGePoint3d& start, const OdGePoint3d& end)
{
  if (i >= m_lines.size())
    return;
  m_lines[i].start = start;
  m_lines[i].end = end;
}

void kvnDrawableBase::setArc(unsigned i, const OdGePoint3d& centre, double radius, const OdGeVector3d& xAxis,
                             const OdGeVector3d& yAxis, double startAngle, double endAngle, OdUInt16 colorIndex)
{
  if (i < m_arcs.size())
    m_arcs[i] = {centre, radius, xAxis, yAxis, startAngle, endAngle, colorIndex};
}

OdResult kvnDrawableBase::getGeomExtents(OdGeExtents3d& extents) const
{
  if (m_lines.empty())
    return eInvalidExtents;
  extents = OdGeExtents3d();
  for (const Line& line : m_lines)
  {
    extents.addPoint(line.start);
    extents.addPoint(line.end);
  }
  return eOk;
}

bool kvnDrawableBase::subWorldDraw(OdGiWorldDraw* pWd) const
{
  for (const Line& line : m_lines)
  {
    setColorIndex(pWd, line.colorIndex);
    if (line.start.distanceTo(line.end) < kTiny)
      continue;
    if (line.kind == 0)
      pWd->geometry().xline(line.start, line.end);
    else if (line.kind == 1)
      pWd->geometry().ray(line.start, line.end);
    else
    {
      const OdGePoint3d points[2] = {line.start, line.end};
      pWd->geometry().polyline(2, points, nullptr, -1);
    }
  }
  for (const Arc& arc : m_arcs)
  {
    setColorIndex(pWd, arc.colorIndex);
    if (arc.radius < kTiny)
      continue;
    const OdGeVector3d normal = arc.xAxis.crossProduct(arc.yAxis);
    if (normal.isZeroLength())
      continue;
    OdGeVector3d start = arc.xAxis;
    if (arc.startAngle != 0.0)
      start.rotateBy(arc.startAngle, normal.normal());
    pWd->geometry().circularArc(arc.centre, arc.radius, normal, start, arc.endAngle - arc.startAngle);
  }
  return true;
}

OdSmartPtr<kvnLineSetDrawableBase> kvnLineSetDrawableBase::create()
{
  return OdRxObjectImpl<kvnLineSetDrawableBase>::createObject();
}

void kvnLineDrawableManager::update(const OdGePoint3d& point)
{
  preview().setArcCount(0);
  preview().setLineCount(1);
  preview().setLine(0, m_start, point);
}

void kvnArcDrawableManager::update(const OdGePoint3d& point)
{
  HL::HLLineData line;
  HL::HLArcData arc;
  const bool solved = m_secondOnArc ? HL::arcThroughThreePoints(m_first, m_second, point, 0, 0.0, 0.0, line, arc)
                                    : HL::arcThroughThreePoints(m_first, point, m_second, 0, 0.0, 0.0, line, arc);
  showResult(preview(), solved, line, arc, 0);
}

void kvnArcTanDrawableManager::update(const OdGePoint3d& point)
{
  HL::HLLineData line;
  HL::HLArcData arc;
  const bool solved = HL::arcFromStartTangentEnd(m_start, m_start + m_tangent, point, 0, 0.0, 0.0, line, arc);
  showResult(preview(), solved, line, arc, 0);
}

void kvnArcTanToSegmentDrawableManager::update(const OdGePoint3d& point)
{
  HL::HLLineData line;
  HL::HLArcData arc;
  const OdGePoint3d away = m_segmentStart + (m_segmentStart - point);
  const bool solved = HL::arcFromStartTangentEnd(m_segmentStart, away, m_last, 0, 0.0, 0.0, line, arc);
  showResult(preview(), solved, line, arc, 1);
  preview().setLine(preview().lineCount() - 1, m_segmentStart, point);
}

} // namespace PL
