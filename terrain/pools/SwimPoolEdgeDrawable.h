#ifndef SWIM_POOL_EDGE_DRAWABLE_H
#define SWIM_POOL_EDGE_DRAWABLE_H

// The edge command's preview of a stretch of a pool's outline: a red square
// tube from start to end, a green plate at the start, a red one at the end,
// the plate the next pick sets at the cursor, and a yellow dimension line
// with the cursor's distances to both ends of the outline segment under it.
// Positions are points, outline parameters or lengths along the outline
// from its start; the pool converts between them. Nothing is filed.
#include "CEntityMeshManager.h"
#include "kvnDbSwimPool.h"

#include "OdDb3dSolid.h"
#include "OdGePoint3d.h"
#include "OdGiDrawable.h"
#include "OdGiWorldDraw.h"

class SwimPoolEdgeDrawable : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  // Keeps the lengths as given and places start and end at them.
  void init(OdDbDatabase* db, kvnDbSwimPool* pool, double startLength, double endLength);
  // Nothing without a pool; lengths beyond the outline end at its ends.
  void setStartLength(double length);
  void setEndLength(double length);
  // Along the straight line from the segment's vertex towards the current
  // position, then back onto the outline; nothing unless the position is valid.
  // A position on its vertex stays there.
  void setStartDistance(double distance);
  void setEndDistance(double distance);
  void setStartFromPoint(const OdGePoint3d& point);
  void setEndFromPoint(const OdGePoint3d& point);
  // The cursor rebuilds nothing; the view draws it again.
  void updateCursor(const OdGePoint3d& point, bool isStart);
  // The plates and the tube anew.
  void rebuild();

  kvnDbSwimPool* pool() const { return m_pool.get(); }
  bool hasPool() const { return !m_pool.isNull(); }
  double startLength() const { return m_start.length; }
  double endLength() const { return m_end.length; }
  // While the end does not lie beyond the start these keep their last valid values.
  double startDistance() const { return m_start.distance; }
  double endDistance() const { return m_end.distance; }
  double startParameter() const { return m_start.parameter; }
  double endParameter() const { return m_end.parameter; }
  const OdGePoint3d& startPoint() const { return m_start.point; }
  const OdGePoint3d& endPoint() const { return m_end.point; }
  bool startValid() const { return m_start.valid; }
  bool endValid() const { return m_end.valid; }
  bool cursorValid() const { return m_cursor.valid; }
  bool cursorIsStart() const { return m_cursorIsStart; }
  // True when the end lies beyond the start: only then are tube and segments made.
  bool rangeValid() const { return hasPool() && m_end.parameter > m_start.parameter; }
  int tubeMeshCount() const { return m_meshes.getMeshCount(); }

  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 257; }
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* draw) const override;

private:
  struct Position
  {
    OdGePoint3d point;
    double angle = 0.0;
    double length = 0.0;
    double parameter = 0.0;
    bool valid = false;
  };
  // A range end: its position, and the outline vertex its distance is
  // measured from (before the start, after the end).
  struct End : Position
  {
    OdGePoint3d vertex;
    double distance = 0.0;
  };
  Position project(const OdGePoint3d& point) const;
  void placeAtLength(End& end, bool isStart, double length);
  void placeAtDistance(End& end, bool isStart, double distance);
  void placeAtPoint(End& end, bool isStart, const OdGePoint3d& point);
  // The outline vertices before and after the parameter; false (both at the
  // origin) unless the range is valid and a knot lies beyond the parameter.
  bool segmentPointsAt(double u, OdGePoint3d& before, OdGePoint3d& after) const;
  void buildRangeSolid();

  OdDbDatabase* m_db = nullptr;
  kvnDbSwimPoolPtr m_pool;
  OdDb3dSolidPtr m_startMarker, m_endMarker;
  End m_start, m_end;
  Position m_cursor;
  OdGePoint3d m_cursorSegmentStart, m_cursorSegmentEnd;
  bool m_cursorIsStart = true;
  CEntityMeshManager m_meshes;
};
typedef OdSmartPtr<SwimPoolEdgeDrawable> SwimPoolEdgeDrawablePtr;

#endif
