#ifndef KVN_POLYGON_SELECTION_TRACKERS_H
#define KVN_POLYGON_SELECTION_TRACKERS_H

// The rubber bands of a selection polygon while its corners are picked: the
// corners so far joined up, a line from the last corner to the cursor and,
// for a polygon, a line from the cursor back to the first corner. The
// tracker reads the command's list of corners and never changes it.
//
//   OdSmartPtr<CADPolygonSelectionTracker> band = CADPolygonSelectionTracker::create(points.isEmpty() ? nullptr : &points);
//   points.append(io->getPoint(prompt, 0, nullptr, keywords, band));
#include "GraphTrackerBase.h"

#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"

// The open rubber band: the corners and the line to the cursor.
class PolylineSelectionTracker : public GraphTrackerBase
{
public:
  // Without a list, or with an empty one, nothing is drawn.
  void setPoints(const OdGePoint3dArray* points) { m_points = points; }
  const OdGePoint3dArray* points() const { return m_points; }
  const OdGePoint3d& currentPoint() const { return m_current; }

  void setValue(const OdGePoint3d& point) override;
  // The first corner; the origin without one.
  OdGePoint3d basePoint() const override;

protected:
  PolylineSelectionTracker() = default;
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  virtual bool closes() const { return false; }
  unsigned count() const { return m_points ? m_points->size() : 0u; }

private:
  const OdGePoint3dArray* m_points = nullptr;
  OdGePoint3d m_current;
};

// The closed rubber band: also the line from the cursor to the first corner.
class PolygonSelectionTracker : public PolylineSelectionTracker
{
protected:
  bool closes() const override { return true; }
};

namespace kvn {
namespace utils {
namespace selection {
namespace tracker {

class CADPolygonSelectionTracker : public PolygonSelectionTracker
{
public:
  static OdSmartPtr<CADPolygonSelectionTracker> create(const OdGePoint3dArray* points);
};

} // namespace tracker
} // namespace selection
} // namespace utils
} // namespace kvn

#endif
