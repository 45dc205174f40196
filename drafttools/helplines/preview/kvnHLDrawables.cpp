/*
 * Stores preview geometry as line and arc records and turns it into drawing calls when the
 * graphics system asks for it. Managers size the lists and fill the records; subWorldDraw then
 * sets the linetype traits and passes its line mode to drawRecords, which overrides each line's
 * own kind. The rectangle preview works apart from the records: it asks its calculator for the two
 * far corners anew each time it is measured or drawn, so moving the third point is enough to
 * change it.
 */
#include "kvnHLDrawables.h"

#include "OdCmEntityColor.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

namespace {

// Shared length limit for segments, lines, arc radii and rectangle sides; shorter ones give no
// usable direction.
const double kTiny = 0.0001;

void segment(OdGiWorldDraw* pWd, const OdGePoint3d& a, const OdGePoint3d& b)
{
  if (a.distanceTo(b) < kTiny)
    return;
  const OdGePoint3d points[2] = {a, b};
  pWd->geometry().polyline(2, points, nullptr, -1);
}

void setColorIndex(OdGiWorldDraw* pWd, OdUInt16 index)
{
  OdCmEntityColor color;
  color.setColorIndex(index);
  pWd->subEntityTraits().setTrueColor(color);
}

} // namespace

namespace HL {

ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnHLDrawableBase, OdGiDrawable, OD_T("kvnHLDrawableBase"));
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnHLLinearDrawableBase, kvnHLDrawableBase, OD_T("kvnHLLinearDrawableBase"));
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnHLLinearSetDrawableBase, kvnHLDrawableBase, OD_T("kvnHLLinearSetDrawableBase"));

void PreviewRecords::setLine(unsigned i, const OdGePoint3d& start, const OdGePoint3d& end)
{
  // The list does not grow by itself: setLineCount must come first, or the record is dropped
  // without notice.
  if (i >= m_lines.size())
    return;
  m_lines[i].start = start;
  m_lines[i].end = end;
}

void PreviewRecords::setLineColor(unsigned i, OdUInt16 colorIndex)
{
  if (i < m_lines.size())
    m_lines[i].colorIndex = colorIndex;
}

void PreviewRecords::setArc(unsigned i, const OdGePoint3d& centre, double radius, const OdGeVector3d& xAxis,
                            const OdGeVector3d& yAxis, double startAngle, double endAngle, OdUInt16 colorIndex)
{
  if (i >= m_arcs.size())
    return;
  m_arcs[i] = {centre, radius, xAxis, yAxis, startAngle, endAngle, colorIndex};
}

OdResult PreviewRecords::getGeomExtents(OdGeExtents3d& extents) const
{
  // Returns before the reset below, so on failure the caller's box keeps its old content.
  if (m_lines.empty())
    return eInvalidExtents;
  // Starts from an empty box; otherwise whatever the caller had in it would widen the result.
  extents = OdGeExtents3d();
  for (const Line& line : m_lines)
  {
    extents.addPoint(line.start);
    extents.addPoint(line.end);
  }
  return eOk;
}

void PreviewRecords::drawRecords(OdGiWorldDraw* pWd, const OdInt32* lineKind) const
{
  for (const Line& line : m_lines)
  {
    setColorIndex(pWd, line.colorIndex);
    if (line.start.distanceTo(line.end) < kTiny)
      continue;
    // Help-line previews pass their line mode, so the record's kind counts only when the pointer
    // is null.
    const OdInt32 kind = lineKind ? *lineKind : line.kind;
    if (kind == 0)
      pWd->geometry().xline(line.start, line.end);
    else if (kind == 1)
      pWd->geometry().ray(line.start, line.end);
    else
      segment(pWd, line.start, line.end);
  }
  for (const Arc& arc : m_arcs)
  {
    setColorIndex(pWd, arc.colorIndex);
    if (arc.radius < kTiny)
      continue;
    // The sense of the arc comes from the order of the axes: swapping them reverses the normal and
    // with it the sweep. Parallel or unset axes give a zero vector and the arc is skipped.
    const OdGeVector3d normal = arc.xAxis.crossProduct(arc.yAxis);
    if (normal.isZeroLength())
      continue;
    OdGeVector3d start = arc.xAxis;
    if (arc.startAngle != 0.0)
      start.rotateBy(arc.startAngle, normal.normal());
    // The call wants a start direction and a sweep, not two angles. For 90 to 180 degrees the
    // first axis has been turned by 90 and the sweep is 90.
    pWd->geometry().circularArc(arc.centre, arc.radius, normal, start, arc.endAngle - arc.startAngle);
  }
}

bool kvnHLDrawableBase::subWorldDraw(OdGiWorldDraw* pWd) const
{
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLineType(m_linetype);
  traits.setLineTypeScale(m_linetypeScale);
  drawRecords(pWd, &m_lineMode);
  return true;
}

OdSmartPtr<kvnHLLinearSetDrawableBase> kvnHLLinearSetDrawableBase::create()
{
  return OdRxObjectImpl<kvnHLLinearSetDrawableBase>::createObject();
}

bool RectCalculator::calculate(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGePoint3d& d,
                               OdGePoint3d& e) const
{
  const OdGeVector3d u = b - a;
  if (u.length() < kTiny)
    return false;
  const OdGeVector3d w = c - a;
  // Removes from AC its part along AB, leaving the height at right angles to AB. With a (0,0,0), b
  // (4,0,0) and c (1,3,0) the factor is 4/16, h is (0,3,0), d is (4,3,0) and e is (0,3,0). The
  // length test on u above keeps the divisor from being zero.
  const OdGeVector3d h = w - u * (w.dotProduct(u) / u.dotProduct(u));
  if (h.length() < kTiny)
    return false;
  d = b + h;
  e = a + h;
  return true;
}

RectDrawableSource::RectDrawableSource(kvnRectDrawableBasePtr preview) : m_preview(preview.get())
{
  // This smart pointer keeps the preview alive; m_preview is a plain pointer to the same object.
  m_drawables.push_back(OdSmartPtr<OdGiDrawable>(preview.get()));
}

void RectDrawableSource::setPoint(const OdGePoint3d& point)
{
  if (m_preview)
    m_preview->setThirdPoint(point);
}

} // namespace HL

ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnRectDrawableBase, OdGiDrawable, OD_T("kvnRectDrawableBase"));

OdSmartPtr<kvnRectDrawableBase> kvnRectDrawableBase::create(const OdGePoint3d& a, const OdGePoint3d& b,
                                                            std::unique_ptr<IRectCalculator> calculator)
{
  OdSmartPtr<kvnRectDrawableBase> p = OdRxObjectImpl<kvnRectDrawableBase>::createObject();
  p->m_a = a;
  p->m_b = b;
  p->m_calculator = std::move(calculator);
  return p;
}

OdResult kvnRectDrawableBase::getGeomExtents(OdGeExtents3d& extents) const
{
  extents = OdGeExtents3d();
  extents.addPoint(m_a);
  extents.addPoint(m_b);
  OdGePoint3d d, e;
  if (m_calculator && m_calculator->calculate(m_a, m_b, m_c, d, e))
  {
    // C itself is not added: it lies on the line through D and E but can fall beyond both corners.
    extents.addPoint(d);
    extents.addPoint(e);
  }
  return eOk;
}

bool kvnRectDrawableBase::subWorldDraw(OdGiWorldDraw* pWd) const
{
  segment(pWd, m_a, m_b);
  OdGePoint3d d, e;
  // Without far corners, as when C lies on AB, just the side A-B drawn above remains.
  if (!m_calculator || !m_calculator->calculate(m_a, m_b, m_c, d, e))
    return true;
  segment(pWd, m_b, d);
  segment(pWd, d, e);
  segment(pWd, e, m_a);
  return true;
}
