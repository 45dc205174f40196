#include "kvnDbRoadJunction.h"
#include "kvnRoadBuildCounter.h"

#include "CObjectTerrainConstrain.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbRoadJunction, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

namespace {

void checkIndex(int index)
{
  if (index < 1 || index > kvnDbRoadJunction::kJoinPointCount)
    throw OdError(eInvalidIndex);
}

} // namespace

void kvnDbRoadJunction::setAttachElevation(double elevation)
{
  assertWriteEnabled();
  m_attachElevation = elevation;
}

void kvnDbRoadJunction::setJoinPoint(int index, const OdGePoint3d& point, const OdGeVector3d& direction)
{
  checkIndex(index);
  assertWriteEnabled();
  kvnRoadJoinPointData& r = m_joinPoints[index - 1];
  r.valid = true;
  r.end = index;
  r.ownerId = objectId();
  r.point = point;
  r.direction = direction;
}

void kvnDbRoadJunction::setPerimeter(const TPolyline& perimeter)
{
  assertWriteEnabled();
  m_perimeter.copyFrom(perimeter);
  m_buildVersion = nextBuildVersion(m_buildVersion);
}

const kvnRoadJoinPointData& kvnDbRoadJunction::joinPoint(int index) const
{
  checkIndex(index);
  assertReadEnabled();
  return m_joinPoints[index - 1];
}

bool kvnDbRoadJunction::GetRoadJoinPointNearest(double x, double y, kvnRoadJoinPointData& data)
{
  assertReadEnabled();
  const OdGePoint3d query(x, y, m_attachElevation);
  double best = 0.1;
  bool found = false;
  for (int i = 0; i < kJoinPointCount; ++i)
  {
    kvnRoadJoinPointData& r = m_joinPoints[i];
    if (!r.valid)
      continue;
    // Every hand-out names this junction and the arm, whatever was stored.
    r.end = i + 1;
    r.ownerId = objectId();
    const double d = query.distanceTo(r.point);
    if (d < best)
    {
      best = d;
      data = r;
      found = true;
    }
  }
  return found;
}

void kvnDbRoadJunction::UpdateRoadJoinPointData(kvnRoadJoinPointData& data) const
{
  assertReadEnabled();
  if (!data.isValid() || data.ownerId != objectId() || data.end < 1 || data.end > kJoinPointCount)
    return;
  kvnRoadJoinPointData current = m_joinPoints[data.end - 1];
  current.end = data.end;
  current.ownerId = objectId();
  data = current;
}

void kvnDbRoadJunction::getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const
{
  assertReadEnabled();
  constraint.reset();
  if (m_perimeter.vertexCount() < 3)
    return;
  constraint = std::make_shared<CObjectTerrainConstrain>();
  constraint->setOutline(m_perimeter);
}

OdResult kvnDbRoadJunction::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  for (kvnRoadJoinPointData& r : m_joinPoints)
    r.transformBy(xform);
  for (TVertex* v = m_perimeter.firstVertex(); v; v = m_perimeter.nextVertex(v))
    v->setPoint(OdGePoint3d(v->getPoint()).transformBy(xform));
  m_attachElevation = (OdGePoint3d(0.0, 0.0, m_attachElevation).transformBy(xform)).z;
  m_buildVersion = nextBuildVersion(m_buildVersion);
  return eOk;
}

OdResult kvnDbRoadJunction::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&,
  const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  if (mode != OdDb::kOsModeEnd && mode != OdDb::kOsModeCen)
    return eOk;
  for (int index : {1, 2, 4, 3})
    if (m_joinPoints[index - 1].valid)
      snapPoints.append(m_joinPoints[index - 1].point);
  return eOk;
}
