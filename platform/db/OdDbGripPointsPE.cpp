#include "OdDbGripPointsPE.h"

#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <cstdint>

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbGripPointsPE, OdRxObject)

namespace
{
// The extension answered for an entity class, remembered with the kernel's
// extension count of the time: the answer depends on the class alone.
struct ClassAnswer
{
  const OdRxClass* pClass = nullptr;
  const OdRxClass* pProtocol = nullptr;
  OdRxObject* pPE = nullptr;  // null: the entity's own behaviour
  OdUInt64 generation = 0;
};

struct ThreadState
{
  // The entity a base operation is forwarding for on this thread: its own
  // methods must not hand the call back to an extension.
  const OdDbEntity* pForwarding = nullptr;
  static constexpr unsigned kAnswers = 16;
  ClassAnswer answers[kAnswers];
};

thread_local ThreadState t_state;

class Forwarding
{
public:
  explicit Forwarding(const OdDbEntity* pEntity) : m_state(t_state), m_pPrevious(m_state.pForwarding)
  {
    m_state.pForwarding = pEntity;
  }
  ~Forwarding() { m_state.pForwarding = m_pPrevious; }
  Forwarding(const Forwarding&) = delete;
  Forwarding& operator=(const Forwarding&) = delete;

private:
  ThreadState& m_state;
  const OdDbEntity* m_pPrevious;
};

// The overriding extension of the entity's class, null for the default.
OdRxObject* overridingPEOf(const OdDbEntity* pEntity, const OdRxClass* pProtocol)
{
  OdRxObject* pPE = pEntity->queryX(pProtocol);
  if (pPE == odDbDefaultGripPointsPE())
  {
    pPE->release();
    return nullptr;
  }
  return pPE;
}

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
  const OdRxClass* pProtocol = OdDbGripPointsPE::desc();
  if (!pEntity || !pProtocol)
    return OdDbGripPointsPEPtr();
  ThreadState& state = t_state;
  if (state.pForwarding == pEntity)
    return OdDbGripPointsPEPtr();
  const OdRxClass* pClass = pEntity->isA();
  if (!pClass)
    return OdDbGripPointsPEPtr(static_cast<OdDbGripPointsPE*>(overridingPEOf(pEntity, pProtocol)), kOdRxObjAttach);
  // Every database class answers queryX from its class chain, so the answer
  // holds for every entity of the class until an extension changes.
  const OdUInt64 generation = odrxExtensionGeneration();
  ClassAnswer& answer =
    state.answers[(reinterpret_cast<std::uintptr_t>(pClass) >> 4) % ThreadState::kAnswers];
  if (answer.pClass == pClass && answer.pProtocol == pProtocol && answer.generation == generation)
    return OdDbGripPointsPEPtr(static_cast<OdDbGripPointsPE*>(answer.pPE));
  OdRxObject* pPE = overridingPEOf(pEntity, pProtocol);
  answer.pClass = pClass;
  answer.pProtocol = pProtocol;
  answer.pPE = pPE;
  answer.generation = generation;
  return OdDbGripPointsPEPtr(static_cast<OdDbGripPointsPE*>(pPE), kOdRxObjAttach);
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
