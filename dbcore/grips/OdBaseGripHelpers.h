#ifndef OD_BASE_GRIP_HELPERS_H
#define OD_BASE_GRIP_HELPERS_H

// What the grip manager's files share: the tolerances of coincident grips,
// path equality and the walks over every grip of the records.
#include "OdExGripManager.h"

#include <cmath>

namespace OdGripDetail {

inline const OdGeTol kSharedTol(1e-6, 1e-6);
inline const OdGeTol kScreenTol(1e-4, 1e-4);

inline bool finitePoint(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// a.isEqualTo(b, tol), an axis apart by more than the tolerance (and a
// margin for the rounding of the distance) answered without it.
inline bool coincident(const OdGePoint3d& a, const OdGePoint3d& b, const OdGeTol& tol)
{
  const double reach = tol.equalPoint() * (1.0 + 1e-9);
  if (std::fabs(a.x - b.x) > reach || std::fabs(a.y - b.y) > reach || std::fabs(a.z - b.z) > reach)
    return false;
  return a.isEqualTo(b, tol);
}

inline bool samePath(const OdDbFullSubentPath& a, const OdDbFullSubentPath& b)
{
  return a.objectIds() == b.objectIds() && a.subentId().type() == b.subentId().type() &&
         a.subentId().index() == b.subentId().index();
}

template <class F> void forEachGripOf(const OdBaseGripManager::EntityGripSet& record, F f)
{
  for (const OdExGripDataPtr& g : record.grips)
    f(g.get());
  for (const OdBaseGripManager::SubentGripSet& s : record.subentSets)
    for (const OdExGripDataPtr& g : s.grips)
      f(g.get());
}

template <class F> void forEachGrip(OdBaseGripManager::GripRecords& records, F f)
{
  for (auto& r : records)
    forEachGripOf(r.second, f);
}

} // namespace OdGripDetail

#endif
