#include "OdDbGripPointsPE.h"

#include "OdRxClass.h"
#include "OdStaticRxObject.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbGripPointsPE, OdRxObject)

namespace
{
// The entity a base operation is forwarding for on this thread: its own
// methods must not hand the call back to an extension.
thread_local const OdDbEntity* t_pForwarding = nullptr;

class Forwarding
{
public:
  explicit Forwarding(const OdDbEntity* pEntity) : m_pPrevious(t_pForwarding) { t_pForwarding = pEntity; }
  ~Forwarding() { t_pForwarding = m_pPrevious; }
  Forwarding(const Forwarding&) = delete;
  Forwarding& operator=(const Forwarding&) = delete;

private:
  const OdDbEntity* m_pPrevious;
};

// The entity's own operation, marked as forwarded for the call.
template <class Entity, class Operation> OdResult forwardTo(Entity* pEntity, Operation operation)
{
  if (!pEntity)
    return eNullEntityPointer;
  Forwarding guard(pEntity);
  return operation(pEntity);
}
} // namespace

OdDbGripPointsPE* odDbDefaultGripPointsPE()
{
  static OdStaticRxObject<OdDbGripPointsPE> s_default;
  return &s_default;
}

OdDbGripPointsPEPtr odDbOverridingGripPointsPE(const OdDbEntity* pEntity)
{
  if (!pEntity || !OdDbGripPointsPE::desc() || t_pForwarding == pEntity)
    return OdDbGripPointsPEPtr();
  OdDbGripPointsPEPtr pPE(static_cast<OdDbGripPointsPE*>(pEntity->queryX(OdDbGripPointsPE::desc())), kOdRxObjAttach);
  if (pPE.get() == odDbDefaultGripPointsPE())
    return OdDbGripPointsPEPtr();
  return pPE;
}

OdResult OdDbGripPointsPE::getGripPoints(const OdDbEntity* pEntity, OdDbGripDataPtrArray& grips,
                                         const double curViewUnitSize, const int gripSize,
                                         const OdGeVector3d& curViewDir, const int bitFlags) const
{
  return forwardTo(pEntity, [&](auto* p) {
    return p->getGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
  });
}

OdResult OdDbGripPointsPE::getGripPoints(const OdDbEntity* pEntity, OdGePoint3dArray& gripPoints) const
{
  return forwardTo(pEntity, [&](auto* p) { return p->getGripPoints(gripPoints); });
}

OdResult OdDbGripPointsPE::moveGripPointsAt(OdDbEntity* pEntity, const OdDbVoidPtrArray& gripAppData,
                                            const OdGeVector3d& offset, int bitFlags)
{
  return forwardTo(pEntity, [&](auto* p) { return p->moveGripPointsAt(gripAppData, offset, bitFlags); });
}

OdResult OdDbGripPointsPE::moveGripPointsAt(OdDbEntity* pEntity, const OdIntArray& indices,
                                            const OdGeVector3d& offset)
{
  return forwardTo(pEntity, [&](auto* p) { return p->moveGripPointsAt(indices, offset); });
}

OdResult OdDbGripPointsPE::getStretchPoints(const OdDbEntity* pEntity, OdGePoint3dArray& stretchPoints) const
{
  return forwardTo(pEntity, [&](auto* p) { return p->getStretchPoints(stretchPoints); });
}

OdResult OdDbGripPointsPE::moveStretchPointsAt(OdDbEntity* pEntity, const OdIntArray& indices,
                                               const OdGeVector3d& offset)
{
  return forwardTo(pEntity, [&](auto* p) { return p->moveStretchPointsAt(indices, offset); });
}

OdResult OdDbGripPointsPE::getOsnapPoints(const OdDbEntity* pEntity, OdDb::OsnapMode osnapMode,
                                          OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                                          OdGePoint3dArray& snapPoints, const OdGeMatrix3d& insertionMat) const
{
  return forwardTo(pEntity, [&](auto* p) {
    return p->getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints, insertionMat);
  });
}

OdResult OdDbGripPointsPE::getOsnapPoints(const OdDbEntity* pEntity, OdDb::OsnapMode osnapMode,
                                          OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                                          OdGePoint3dArray& snapPoints) const
{
  return forwardTo(pEntity, [&](auto* p) {
    return p->getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints);
  });
}

OdResult OdDbGripPointsPE::getGripPointsAtSubentPath(const OdDbEntity* pEntity, const OdDbFullSubentPath& path,
                                                     OdDbGripDataPtrArray& grips, const double curViewUnitSize,
                                                     const int gripSize, const OdGeVector3d& curViewDir,
                                                     const OdUInt32 bitflags) const
{
  return forwardTo(pEntity, [&](auto* p) {
    return p->getGripPointsAtSubentPath(path, grips, curViewUnitSize, gripSize, curViewDir, bitflags);
  });
}

OdResult OdDbGripPointsPE::moveGripPointsAtSubentPaths(OdDbEntity* pEntity, const OdDbFullSubentPathArray& paths,
                                                       const OdDbVoidPtrArray& gripAppData,
                                                       const OdGeVector3d& offset, const OdUInt32 bitflags)
{
  return forwardTo(pEntity, [&](auto* p) {
    return p->moveGripPointsAtSubentPaths(paths, gripAppData, offset, bitflags);
  });
}
