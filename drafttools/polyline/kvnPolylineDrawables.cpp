/*
 * Computes the preview that follows the cursor while a segment is being chosen. On each update a
 * manager rewrites the records of its one drawable, either directly or from a construction that
 * may answer with an arc or with a straight line.
 */
#include "kvnPolylineDrawables.h"

#include "kvnHLArcCircleConstructions.h"

#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

namespace PL {

ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnDrawableBase, OdGiDrawable, OD_T("kvnDrawableBase"));
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnLineSetDrawableBase, kvnDrawableBase, OD_T("kvnLineSetDrawableBase"));

namespace {

// A line result in line record 0 and an arc result in arc record 0; the
// extra lines follow.
void showResult(kvnDrawableBase& preview, bool solved, const HL::HLLineData& line, const HL::HLArcData& arc,
                unsigned extraLines)
{
  // An unsolved construction sets both result counts to zero, so the previous preview disappears.
  // Counts are set before the records because the records are filled by index.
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
  // The middle argument is the point passed through. With first (0,0), second (2,0) and cursor
  // (1,1), a false flag gives the half circle of radius 1 over the top.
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
  // The arc is solved backwards from the segment's start, so its tangent must point away from the
  // cursor. For a start of (4,0) and a cursor at (6,0) this gives (2,0).
  const OdGePoint3d away = m_segmentStart + (m_segmentStart - point);
  const bool solved = HL::arcFromStartTangentEnd(m_segmentStart, away, m_last, 0, 0.0, 0.0, line, arc);
  showResult(preview(), solved, line, arc, 1);
  // The extra record is the last one: index 0 beside an arc, 1 after a line result.
  preview().setLine(preview().lineCount() - 1, m_segmentStart, point);
}

} // namespace PL
