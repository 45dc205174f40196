#ifndef KVN_HL_DRAWABLE_MANAGER_H
#define KVN_HL_DRAWABLE_MANAGER_H

// The interface of every preview drawable manager of the help lines and the
// polyline tool: it recomputes its preview from each cursor point.
#include "OdGePoint3d.h"

class OdGiDrawable;

namespace HL {

class IkvnHLLinearDrawableManager
{
public:
  virtual ~IkvnHLLinearDrawableManager() = default;
  virtual void update(const OdGePoint3d& point) = 0;
  // The preview; null when there is nothing to show. No reference is added.
  virtual OdGiDrawable* drawable() = 0;
  void setValue(const OdGePoint3d& point) { update(point); }
};

} // namespace HL

#endif
