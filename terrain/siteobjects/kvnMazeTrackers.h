#ifndef KVN_MAZE_TRACKERS_H
#define KVN_MAZE_TRACKERS_H

// The point trackers of the hedge maze command: the rectangle from the first
// corner to the cursor while the opposite corner is asked for, and the drag
// of the maze's hedges while its position is asked for ("Move" on).

#include "OdDbEntity.h"
#include "OdDbLine.h"
#include "OdEdInputTracker.h"
#include "OdGePoint3d.h"

#include <functional>
#include <vector>

// The maze command's "Move" switch, module-wide: the insert tracker follows it.
bool& kvnMazeMoveWithCursor();

// Four transient lines parallel to X and Y at the first corner's height, red
// when the cursor lies right of the corner, green otherwise; Control alone
// held freezes them. Nothing is drawn before the lines took the view's
// drawing defaults (addDrawables).
class kvn3DOrthoFrameTraker : public OdEdPointTracker
{
public:
  ~kvn3DOrthoFrameTraker() override;
  // New lines, without a drawing until addDrawables.
  void setFirstCorner(const OdGePoint3d& corner);
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  void setValue(const OdGePoint3d& point) override;

  const OdGePoint3d& corner() const { return m_corner; }
  OdDbLine* edge(int i) const { return m_edges[i].get(); }

private:
  OdGePoint3d m_corner;
  OdDbLinePtr m_edges[4];
  // The drawing whose defaults the lines took in addDrawables; none before.
  OdDbDatabase* m_drawing = nullptr;
};

// Moves the caller's entities (open for write) with the cursor by translation
// while "Move" is on. Every entity is checked before any moves: one that
// cannot be moved leaves them all where they were, said once on the console.
class kvnInsertPointTraker : public OdEdPointTracker
{
public:
  void setMovedEntities(std::vector<OdDbEntityPtr>* entities, const OdGePoint3d& basePoint,
                        const std::function<void()>& rebuild);
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  void setValue(const OdGePoint3d& point) override;

  const OdGePoint3d& basePoint() const { return m_basePoint; }

private:
  OdGePoint3d m_basePoint;
  std::vector<OdDbEntityPtr>* m_entities = nullptr;
  std::function<void()> m_rebuild;
};

#endif
