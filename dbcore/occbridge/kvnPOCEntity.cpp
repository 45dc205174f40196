/*
 * Keeps the ordered list of point-on-curve adapters and implements the one for polylines.
 * adapterFor asks the adapters in turn; the chosen one is attached to a curve and then answers
 * through its marker object, which holds the curve until reset or the next attach. The list stores
 * plain pointers and owns none of them, so an adapter must be removed before it is destroyed.
 */
#include "kvnPOCEntity.h"

#include "kvnDbCoreUtil.h"

#include "OdError.h"

#include <algorithm>
#include <cmath>

namespace POC
{

namespace {

POCPolylineEntity g_polylineAdapter;

std::vector<IPOCEntity*>& registry()
{
  // Built on first use, so it is ready even for a call made during static initialisation
  // elsewhere.
  static std::vector<IPOCEntity*> s_adapters{&g_polylineAdapter};
  return s_adapters;
}

} // namespace

OdDbCurvePtr POCPolylineMarkerSupport::curve()
{
  return OdDbCurvePtr(m_pEntity.get());
}

bool POCPolylineMarkerSupport::segmentRange(const OdGePoint3d& point, double& distance, double& start, double& end)
{
  if (m_pEntity.isNull())
    return false;
  double dist = 0.0;
  if (m_pEntity->getDistAtPoint(point, dist) != eOk)
    return false;
  distance = start = end = dist;
  double param = 0.0;
  if (m_pEntity->getParamAtDist(dist, param) != eOk)
    return false;
  const unsigned vertices = m_pEntity->numVerts();
  // Parameters count vertices: four of them give 0 to 3 when open and 0 to 4 when closed.
  // Parameter 2.3 yields the stretch 2 to 3, while exactly 2 yields an empty stretch.
  const double last = m_pEntity->isClosed() ? double(vertices) : double(vertices) - 1.0;
  const double upper = std::min(std::ceil(param), last);
  const double lower = std::max(std::floor(param), 0.0);
  if (m_pEntity->getDistAtParam(upper, end) != eOk || m_pEntity->getDistAtParam(lower, start) != eOk)
    return false;
  return true;
}

bool POCPolylineEntity::isSupported(const OdDbEntityPtr& pEntity)
{
  return !pEntity.isNull() && pEntity->isKindOf(OdDbPolyline::desc());
}

void POCPolylineEntity::reset()
{
  m_marker.m_pEntity.release();
}

IPOCMarkerSupport* POCPolylineEntity::attach(const OdDbEntityPtr& pEntity)
{
  if (!isSupported(pEntity))
    throw OdError(eNotThatKindOfClass);
  m_marker.m_pEntity = OdDbPolyline::cast(pEntity.get());
  return &m_marker;
}

bool POCPolylineEntity::closestPoint(const OdDbEntityPtr& pEntity, const OdGePoint3d& point, OdGePoint3d& closest)
{
  OdDbPolylinePtr pPolyline = OdDbPolyline::cast(pEntity.get());
  if (pPolyline.isNull())
    return false;
  OdGePoint3d found;
  if (pPolyline->getClosestPointTo(point, found, false) != eOk)
  {
    // The projection onto the curve's Open CASCADE form.
    const std::unique_ptr<IkvnDbCoreUtil> util = kvnDbCoreUtil::createInstance();
    if (!util || util->getClosestPointOnCurve(OdDbObjectPtr(pEntity.get()), point, found) != eOk)
      return false;
  }
  closest = found;
  return true;
}

const std::vector<IPOCEntity*>& adapters()
{
  return registry();
}

void addAdapter(IPOCEntity* pAdapter, std::size_t position)
{
  std::vector<IPOCEntity*>& all = registry();
  // An adapter already listed keeps its place.
  if (!pAdapter || std::find(all.begin(), all.end(), pAdapter) != all.end())
    return;
  // The position is capped at the size, so the default value appends.
  all.insert(all.begin() + std::ptrdiff_t(std::min(position, all.size())), pAdapter);
}

void removeAdapter(IPOCEntity* pAdapter)
{
  std::vector<IPOCEntity*>& all = registry();
  all.erase(std::remove(all.begin(), all.end(), pAdapter), all.end());
}

IPOCEntity* adapterFor(const OdDbEntityPtr& pEntity)
{
  for (IPOCEntity* pAdapter : registry())
    if (pAdapter->isSupported(pEntity))
      return pAdapter;
  return nullptr;
}

} // namespace POC
