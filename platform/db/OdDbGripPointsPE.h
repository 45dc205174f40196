#ifndef OD_DB_GRIP_POINTS_PE_H
#define OD_DB_GRIP_POINTS_PE_H

// The grip protocol extension of entities. The default, attached to
// OdDbEntity when the database classes are registered, forwards every
// operation to the entity's own method of the same name; a class that wants
// other grips attaches its own extension:
//
//   static OdStaticRxObject<MyLightGripPointsPE> s_lightGrips;
//   OdDbLight::desc()->addX(OdDbGripPointsPE::desc(), &s_lightGrips);
//   ...
//   OdDbLight::desc()->delX(OdDbGripPointsPE::desc());
//
// The entity comes in open (for read for the queries, for write for the moves).
// An override that keeps some base operations gets the entity's own behaviour
// for them (the base never calls back into an extension for the same entity).
#include "OdDbEntity.h"
#include "OdDbGripData.h"
#include "OdDbSubentPath.h"
#include "OdRxObject.h"

class OdDbGripPointsPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbGripPointsPE);

  virtual OdResult getGripPoints(const OdDbEntity* pEntity, OdDbGripDataPtrArray& grips,
                                 const double curViewUnitSize, const int gripSize,
                                 const OdGeVector3d& curViewDir, const int bitFlags) const;
  virtual OdResult getGripPoints(const OdDbEntity* pEntity, OdGePoint3dArray& gripPoints) const;
  virtual OdResult moveGripPointsAt(OdDbEntity* pEntity, const OdDbVoidPtrArray& gripAppData,
                                    const OdGeVector3d& offset, int bitFlags);
  virtual OdResult moveGripPointsAt(OdDbEntity* pEntity, const OdIntArray& indices, const OdGeVector3d& offset);
  virtual OdResult getStretchPoints(const OdDbEntity* pEntity, OdGePoint3dArray& stretchPoints) const;
  virtual OdResult moveStretchPointsAt(OdDbEntity* pEntity, const OdIntArray& indices,
                                       const OdGeVector3d& offset);
  virtual OdResult getOsnapPoints(const OdDbEntity* pEntity, OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                  const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                  const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints,
                                  const OdGeMatrix3d& insertionMat) const;
  virtual OdResult getOsnapPoints(const OdDbEntity* pEntity, OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                  const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                  const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints) const;
  virtual OdResult getGripPointsAtSubentPath(const OdDbEntity* pEntity, const OdDbFullSubentPath& path,
                                             OdDbGripDataPtrArray& grips, const double curViewUnitSize,
                                             const int gripSize, const OdGeVector3d& curViewDir,
                                             const OdUInt32 bitflags) const;
  virtual OdResult moveGripPointsAtSubentPaths(OdDbEntity* pEntity, const OdDbFullSubentPathArray& paths,
                                               const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                                               const OdUInt32 bitflags);
};
typedef OdSmartPtr<OdDbGripPointsPE> OdDbGripPointsPEPtr;

// The overrides of an extension with grips and stretch points of its own: both
// forms of the grip query and of the grip move, and the stretch query and move.
#define ODDB_GRIP_POINTS_PE_OVERRIDES                                                              \
  OdResult getGripPoints(const OdDbEntity* entity, OdDbGripDataPtrArray& grips,                    \
                         const double curViewUnitSize, const int gripSize,                         \
                         const OdGeVector3d& curViewDir, const int bitFlags) const override;       \
  OdResult getGripPoints(const OdDbEntity* entity, OdGePoint3dArray& gripPoints) const override;   \
  OdResult moveGripPointsAt(OdDbEntity* entity, const OdDbVoidPtrArray& gripAppData,               \
                            const OdGeVector3d& offset, int bitFlags) override;                    \
  OdResult moveGripPointsAt(OdDbEntity* entity, const OdIntArray& indices,                         \
                            const OdGeVector3d& offset) override;                                  \
  OdResult getStretchPoints(const OdDbEntity* entity,                                              \
                            OdGePoint3dArray& stretchPoints) const override;                       \
  OdResult moveStretchPointsAt(OdDbEntity* entity, const OdIntArray& indices,                      \
                               const OdGeVector3d& offset) override

// The one default instance (attached to OdDbEntity).
OdDbGripPointsPE* odDbDefaultGripPointsPE();

// For OdDbEntity's grip and snap operations: the extension that replaces the
// entity's own behaviour, i.e. the nearest OdDbGripPointsPE of the entity's
// class when it is not the default one; null when there is none, and null
// while a base operation of the extension is forwarding for this same entity
// (so an extension that keeps a base operation does not loop).
OdDbGripPointsPEPtr odDbOverridingGripPointsPE(const OdDbEntity* pEntity);

#endif
