#ifndef KVN_SHAPE2D_COMMAND_H
#define KVN_SHAPE2D_COMMAND_H
// The rectangle command's activity: the corners given so far, the preview
// that follows the cursor and the rectangle they make, all in the plane of
// the current UCS.
#include "kvnDb2DShape.h"
#include "kvnDbCompositeCurve.h"

#include "OdEdInputTracker.h"
#include "OdGePlane.h"
#include "OdStaticRxObject.h"

class IRectActivity
{
public:
  virtual OdDbEntity* previewEntity() = 0;
  virtual void updatePreview(const OdGePoint3d& cursor) = 0;
  virtual bool previewNormal(OdGeVector3d& normal) = 0;

protected:
  ~IRectActivity() = default;
};

class kvn2DRectTracker : public OdStaticRxObject<OdEdPointTracker>
{
public:
  explicit kvn2DRectTracker(IRectActivity* activity) : m_activity(activity) {}
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  void setValue(const OdGePoint3d& point) override { m_activity->updatePreview(point); }

private:
  IRectActivity* m_activity;
  OdGiDrawable* m_drawable = nullptr;
};

class RectActivity : public IRectActivity
{
public:
  // The smallest height and edge a rectangle may have.
  static constexpr double kMinimum = 0.001;

  RectActivity(kvnDb2DRectPtr rect, OdDbDatabase* database);

  // False when the point was ignored: equal to the last one, or a third
  // point that leaves the rectangle without height.
  bool addPoint(const OdGePoint3d& point, bool& done);
  void undo();
  unsigned count() const { return m_count; }
  const OdGePoint3d& point(unsigned i) const { return m_points[i]; }
  // The third point at the typed height from the first edge, on the left
  // of the edge seen along the UCS normal for a positive height.
  OdGePoint3d pointAtHeight(double height) const;

  OdDbEntity* previewEntity() override;
  void updatePreview(const OdGePoint3d& cursor) override;
  bool previewNormal(OdGeVector3d& normal) override;

  kvn2DRectTracker& tracker() { return m_tracker; }
  const OdGePlane& plane() const { return m_plane; }

private:
  OdGePoint3d project(const OdGePoint3d& p) const;

  kvnDb2DRectPtr m_rect;
  OdSharedPtr<OdGeCompositeCurve3d> m_preview;
  kvnDbCompositeCurvePtr m_previewEntity;
  OdDbDatabase* m_database;
  unsigned m_count = 0;
  OdGePoint3d m_points[3];
  kvn2DRectTracker m_tracker;
  OdGePlane m_plane;
  OdGeVector3d m_normal;
};

#endif
