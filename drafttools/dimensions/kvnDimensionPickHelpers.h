#ifndef KVN_DIMENSION_PICK_HELPERS_H
#define KVN_DIMENSION_PICK_HELPERS_H
// What the angular and the radial dimension commands share: the picked arc
// (of an arc, a circle or a polyline arc segment), the preview of a
// dimension while its last point is asked, and the block a finished
// dimension goes into.
#include "OdDbDimension.h"
#include "OdDbObjectId.h"
#include "OdEdInputTracker.h"
#include "OdGeCircArc3d.h"
#include "OdStaticRxObject.h"

#include <cstdint>
#include <functional>
#include <optional>

class OdDbDatabase;
class OdDbEntity;
class OdGsView;

namespace kvn {
namespace drafttools {
namespace dimensions {

// True when the marker names an arc segment (segment marker - 1) of a polyline.
bool isPolylineArcSegment(OdDbObjectId id, std::int64_t marker);

struct PickedArc
{
  OdGeCircArc3d arc;
  // A whole circle: no end points.
  bool circle = false;
};
// An arc, a circle, or the polyline's arc segment marker - 1; none for anything else.
std::optional<PickedArc> pickedArc(const OdDbEntity* entity, std::int64_t marker);

// Shows a dimension that is not in the drawing yet and hands each cursor
// point to the setter, then recomputes the dimension's block.
class DimensionLocationTracker : public OdStaticRxObject<OdEdPointTracker>
{
public:
  DimensionLocationTracker(OdDbDimension* dim, std::function<void(const OdGePoint3d&)> set)
    : m_dimension(dim), m_set(std::move(set))
  {
  }
  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;
  OdDbDimension* getDimension() const { return m_dimension.get(); }

private:
  OdDbDimensionPtr m_dimension;
  std::function<void(const OdGePoint3d&)> m_set;
};

// Appends the dimension to the block (the current space when it is none),
// opened for write only for that.
OdDbObjectId appendToOwner(OdDbDatabase* pDb, const OdDbObjectId& owner, OdDbDimension* dim);

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
