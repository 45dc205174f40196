#ifndef KVN_POLYLINE_DRAWABLES_H
#define KVN_POLYLINE_DRAWABLES_H

// The rubber bands of the polyline tool: a transient drawable of line and
// arc records, and the four managers that recompute it from each cursor
// point (a segment, a three-point arc, a tangent arc, and an arc tangent to
// the segment that follows it).
//
//   HL::kvnHLLinearPointTrackerBase::create(new PL::kvnLineDrawableManager(lastVertex));
#include "kvnHLDrawableManager.h"

#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGiDrawable.h"
#include "OdResult.h"
#include "OdSmartPtr.h"

#include <vector>

namespace PL {

class kvnDrawableBase : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  ODRX_DECLARE_MEMBERS(kvnDrawableBase);

  // kind: 0 unbounded line through both points, 1 ray, any other value a segment.
  struct Line
  {
    OdGePoint3d start, end;
    OdUInt16 colorIndex = 252;
    OdInt32 kind = 2;
  };
  // Angles in radians from the first axis towards the second.
  struct Arc
  {
    OdGePoint3d centre;
    double radius = 0.0;
    OdGeVector3d xAxis, yAxis;
    double startAngle = 0.0, endAngle = 0.0;
    OdUInt16 colorIndex = 252;
  };

  void setLineCount(unsigned count) { m_lines.resize(count); }
  unsigned lineCount() const { return unsigned(m_lines.size()); }
  // Out-of-range indices do nothing; colour and kind stay.
  void setLine(unsigned i, const OdGePoint3d& start, const OdGePoint3d& end);
  const Line& line(unsigned i) const { return m_lines[i]; }
  void setArcCount(unsigned count) { m_arcs.resize(count); }
  unsigned arcCount() const { return unsigned(m_arcs.size()); }
  void setArc(unsigned i, const OdGePoint3d& centre, double radius, const OdGeVector3d& xAxis,
              const OdGeVector3d& yAxis, double startAngle, double endAngle, OdUInt16 colorIndex);
  const Arc& arc(unsigned i) const { return m_arcs[i]; }

  // The box of the lines' points (arcs do not count); eInvalidExtents without lines.
  OdResult getGeomExtents(OdGeExtents3d& extents) const;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0x102; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

private:
  std::vector<Line> m_lines;
  std::vector<Arc> m_arcs;
};

class kvnLineSetDrawableBase : public kvnDrawableBase
{
public:
  ODRX_DECLARE_MEMBERS(kvnLineSetDrawableBase);
  static OdSmartPtr<kvnLineSetDrawableBase> create();
};
typedef OdSmartPtr<kvnLineSetDrawableBase> kvnLineSetDrawableBasePtr;

// The common part of the four managers: the drawable they fill.
class kvnPolylineDrawableManager : public HL::IkvnHLLinearDrawableManager
{
public:
  kvnPolylineDrawableManager() : m_drawable(kvnLineSetDrawableBase::create()) {}
  OdGiDrawable* drawable() override { return m_drawable.get(); }
  kvnLineSetDrawableBase& preview() const { return *m_drawable; }

private:
  kvnLineSetDrawableBasePtr m_drawable;
};

// A segment from the start point to the cursor.
class kvnLineDrawableManager : public kvnPolylineDrawableManager
{
public:
  explicit kvnLineDrawableManager(const OdGePoint3d& start) : m_start(start) {}
  void update(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_start;
};

// The arc from the first point: with secondOnArc through the second point to
// the cursor, otherwise through the cursor to the second point.
class kvnArcDrawableManager : public kvnPolylineDrawableManager
{
public:
  kvnArcDrawableManager(const OdGePoint3d& first, const OdGePoint3d& second, bool secondOnArc)
    : m_first(first), m_second(second), m_secondOnArc(secondOnArc)
  {
  }
  void update(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_first, m_second;
  bool m_secondOnArc;
};

// The arc that leaves the start along the tangent and ends at the cursor.
class kvnArcTanDrawableManager : public kvnPolylineDrawableManager
{
public:
  kvnArcTanDrawableManager(const OdGePoint3d& start, const OdGeVector3d& tangent) : m_start(start), m_tangent(tangent) {}
  void update(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_start;
  OdGeVector3d m_tangent;
};

// The arc from the last vertex to the segment's first point, arriving along
// the segment to the cursor, and that segment.
class kvnArcTanToSegmentDrawableManager : public kvnPolylineDrawableManager
{
public:
  kvnArcTanToSegmentDrawableManager(const OdGePoint3d& lastVertex, const OdGePoint3d& segmentStart)
    : m_last(lastVertex), m_segmentStart(segmentStart)
  {
  }
  void update(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_last, m_segmentStart;
};

} // namespace PL

#endif
