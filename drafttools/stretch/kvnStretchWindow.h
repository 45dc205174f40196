#ifndef KVN_STRETCH_WINDOW_H
#define KVN_STRETCH_WINDOW_H

// What a stretch moves: the window of one run (a device rectangle of the
// drawing's graphics view), one record per entity with the points of it that
// lie inside the window, and the selector that fills the records from the
// view's window selection and previews them.
#include "kvnHLDrawables.h"
#include "kvnSelectionHandOver.h"

#include "OdDbEntity.h"
#include "OdGeVector3d.h"
#include "OdGs.h"
#include "OdGsSelectionReactor.h"

#include <map>
#include <vector>

class OdGsView;

namespace kvn {
namespace drafttools {
namespace stretch {

struct StretchWindow
{
  OdGsView* view = nullptr;
  OdGeVector3d displacement;
  // The pixels the window touches (for the view's selection), rounded
  // outwards; OdError 310 for a coordinate outside 32 bits.
  OdGsDCPoint min, max;
  // The window on the device as the corners lie, not rounded: in a view far
  // out it may lie within one pixel.
  double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;

  void setCorners(const OdGePoint3d& c1, const OdGePoint3d& c2);
  // Edges included: of the window as the corners give it.
  bool contains(const OdGePoint3d& world) const;
};

class StretchRecord
{
public:
  // Arcs (and classes derived from them) give their grip points, every other
  // entity its stretch points. An entity open for read is upgraded for the
  // step and downgraded after.
  StretchRecord(OdDbEntity* entity, const StretchWindow* window);

  // Every point inside (also when there are none): the whole target moved;
  // else the points inside moved. The target is the record's entity or a
  // preview copy of it.
  void apply(OdDbEntity* target, const OdGeVector3d& displacement) const;
  void apply(const OdGeVector3d& displacement) const { apply(m_entity.get(), displacement); }

  const OdGePoint3dArray& points() const { return m_points; }
  const OdIntArray& indices() const { return m_indices; }
  bool usesGrips() const { return m_grip; }
  OdDbEntity* entity() const { return m_entity.get(); }
  const StretchWindow* window() const { return m_window; }

private:
  OdGePoint3dArray m_points;
  OdIntArray m_indices;
  OdDbEntityPtr m_entity;
  const StretchWindow* m_window;
  bool m_grip = false;
};

// The window selection's reactor and the stretch preview. Records are kept
// in object id order; the preview shows at most the preview limit of them
// (every k-th), while the stretch applies to all.
class Selector : public OdGsSelectionReactor, public IStretchDrawableSource
{
public:
  explicit Selector(const StretchWindow& window);

  // Each hit entity once; answers kSkipDrawable.
  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
  // Opened for write when it has a point inside the window; objects that do
  // not open, are not entities or have no point inside are passed over,
  // entities on a locked layer with a point inside counted in lockedOut().
  // False when nothing was added.
  bool add(const OdDbObjectId& id);
  unsigned lockedOut() const { return m_lockedOut; }

  // The copies the preview moves, from the base point.
  void startPreview(const OdGePoint3d& base, unsigned limit);
  void endPreview();
  std::vector<OdSmartPtr<OdGiDrawable>> drawables() const override;
  void setPoint(const OdGePoint3d& point) override;

  void applyAll(const OdGeVector3d& displacement) const;
  const std::map<OdDbObjectId, StretchRecord>& records() const { return m_records; }
  const StretchWindow& window() const { return m_window; }

private:
  StretchWindow m_window;
  std::map<OdDbObjectId, StretchRecord> m_records;
  std::vector<std::pair<const StretchRecord*, OdDbEntityPtr>> m_preview;
  OdGePoint3d m_base, m_last;
  bool m_tracked = false;
  kvn::utils::db::LayerLocks m_locks;
  unsigned m_lockedOut = 0;
};

} // namespace stretch
} // namespace drafttools
} // namespace kvn

#endif
