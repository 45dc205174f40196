#ifndef KVN_FENCE_INPUT_H
#define KVN_FENCE_INPUT_H

// A fence: an oriented rectangle drawn with three points. The first two give
// its first edge, the third drags the opposite edge out to either side; the
// rectangle follows the cursor while the third point is asked.
#include "kvnDb2DShape.h"

#include "OdDbDatabase.h"
#include "OdEdInputTracker.h"
#include "OdGeLine3d.h"
#include "OdGePlane.h"
#include "OdStaticRxObject.h"

class OdDbUserIO;

namespace kvn {
namespace drafttools {

// The input's tracker: the rectangle's height follows the cursor's distance
// from the first edge, and its side follows the cursor's side.
class FenceTracker : public OdStaticRxObject<OdEdPointDefTracker>
{
public:
  FenceTracker(kvnDb2DRect* rectangle, const OdGePoint3d& first, const OdGeVector3d& edge,
               const OdGeVector3d& perpendicular, double width, double height, const OdGePlane& plane);

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;
  // The cursor's foot on the first edge's line.
  OdGePoint3d basePoint() const override;

  double height() const { return m_height; }
  const OdGeVector2d& side() const { return m_side; }

private:
  kvnDb2DRect* m_rectangle;
  OdGeLine3d m_sideLine;
  OdGeVector3d m_edge, m_perpendicular;
  OdGePoint3d m_first;
  OdGePoint2d m_first2d;
  OdGeVector2d m_edge2d, m_side;
  double m_width, m_height;
  OdGePlane m_plane;
  OdGePoint3d m_last;
};

// The rectangle the user draws ("First point:", "Second point:", "Third
// point:"), made outside the drawing. False at once when rectangle already
// holds one or a drawing or input is missing; false when the rectangle has
// no area above 1e-10. perpendicular is the UCS normal crossed with the edge
// direction, whichever side the rectangle went to.
bool pickFenceRectangle(OdSmartPtr<kvnDb2DRect>& rectangle, OdDbDatabase* pDb, OdDbUserIO* io, double& width,
                        double& height, OdGePoint3d& firstPoint, OdGeVector3d& edgeDirection,
                        OdGeVector3d& perpendicular);

} // namespace drafttools
} // namespace kvn

#endif
