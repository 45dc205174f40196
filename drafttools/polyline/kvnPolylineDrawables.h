#ifndef KVN_POLYLINE_DRAWABLES_H
#define KVN_POLYLINE_DRAWABLES_H

// The rubber bands of the polyline tool: a transient drawable of line and
// arc records, and the four managers that recompute it from each cursor
// point (a segment, a three-point arc, a tangent arc, and an arc tangent to
// the segment that follows it).
//
//   HL::kvnHLLinearPointTrackerBase::create(new PL::kvnLineDrawableManager(lastVertex));
#include "kvnHLDrawableManager.h"
#include "kvnHLDrawables.h"

#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGiDrawable.h"
#include "OdSmartPtr.h"

namespace PL {

// Each line record draws as its kind: 0 an unbounded line through both
// points, 1 a ray, any other value a segment.
class kvnDrawableBase : public OdGiDrawableImpl<OdGiDrawable>, public HL::PreviewRecords
{
public:
  ODRX_DECLARE_MEMBERS(kvnDrawableBase);

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0x102; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    drawRecords(pWd, nullptr);
    return true;
  }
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
