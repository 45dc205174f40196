// The junction's record. After the entity's own fields:
//   Int32 version (6); the parameter record; four join points in stored order;
//   the placement as Point3d origin and three Vector3d axes; the outline; the
//   mesh cache; Bool materials, then the material manager; from version 2 the
//   unit transform; from version 6 the IFC identity (Int32 mark, 5 Strings).
// The frozen layout of drawings without the format stamp puts the version
// word before the entity's fields and carries no IFC identity.
#include "kvnDbRoadJunction.h"

#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteRecordFields.h"
#include "kvnSiteRecordIn.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"

#include <cmath>

struct kvnDbRoadJunction::Record
{
  SRoadJunctionParams params;
  kvnRoadJoinPointData joinPoints[kJoinPointCount];
  OdGeMatrix3d transform;
  TPolyline perimeter;
  CEntityMeshManager meshes;
  std::shared_ptr<kvnOCMaterialManager> materials;
  bool hasUnits = false;
  kvnFieldEntityUnitTransform units;
  bool hasIfc = false;
  kvnDbRoadJunctionIfcData ifc;
};

void kvnDbRoadJunction::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(filer);
  filer->wrInt32(kRecordVersion);
  m_params.dwgOutFields(filer, kRecordVersion);
  for (const kvnRoadJoinPointData& r : m_joinPoints)
    r.dwgOutFields(filer);
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m_transform.getCoordSystem(origin, x, y, z);
  filer->wrPoint3d(origin);
  filer->wrVector3d(x);
  filer->wrVector3d(y);
  filer->wrVector3d(z);
  m_perimeter.dwgOutFields(filer);
  m_meshManager.dwgOutFields(filer);
  kvnDwgOutMaterialManager(filer, m_materialManager);
  m_unitTransform.dwgOutFields(filer);
  m_ifcData->dwgOutFields(filer);
}

OdResult kvnDbRoadJunction::readRecord(OdDbDwgFiler* filer, OdInt32 version, Record& r) const
{
  r.params = m_params;
  if (r.params.dwgInFields(filer, version) != eOk)
    return eInvalidInput;
  for (kvnRoadJoinPointData& p : r.joinPoints)
    p.dwgInFields(filer);
  const OdGePoint3d origin = filer->rdPoint3d();
  const OdGeVector3d x = filer->rdVector3d();
  const OdGeVector3d y = filer->rdVector3d();
  const OdGeVector3d z = filer->rdVector3d();
  if (filer->filerStatus() != eOk)
    return eInvalidInput;
  for (double v : {origin.x, origin.y, origin.z, x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z})
    if (!std::isfinite(v))
      return eInvalidInput;
  r.transform.setCoordSystem(origin, x, y, z);
  if (!r.perimeter.dwgInFields(filer))
    return eInvalidInput;
  if (!kvnDwgInMeshesAndMaterials(filer, r.meshes, r.materials))
    return eInvalidInput;
  if (version >= 2)
  {
    r.hasUnits = true;
    if (!r.units.dwgInFields(filer))
      return eInvalidInput;
  }
  return filer->filerStatus() == eOk ? eOk : eInvalidInput;
}

void kvnDbRoadJunction::takeRecord(Record& r, bool withIfc)
{
  m_params = r.params;
  for (int i = 0; i < kJoinPointCount; ++i)
    m_joinPoints[i] = r.joinPoints[i];
  m_transform = r.transform;
  m_perimeter.copyFrom(r.perimeter);
  m_meshManager = r.meshes;
  kvnTakeFiledMaterials(*this, r.materials);
  if (r.hasUnits)
    m_unitTransform = r.units;
  if (withIfc && r.hasIfc)
    *m_ifcData = r.ifc;
}

OdResult kvnDbRoadJunction::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  if (kvnUseFrozenReader(filer))
    return dwgInFields_20211018_1111(filer);
  return kvnDwgInRecordOf(*this, filer, kRecordVersion, 6, [&] { return OdDbEntity::dwgInFields(filer); },
                          &kvnDbRoadJunction::readRecord, &kvnDbRoadJunction::takeRecord);
}

OdResult kvnDbRoadJunction::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnDwgInFrozenRecordOf(*this, filer, kRecordVersion, [&] { return OdDbEntity::dwgInFields(filer); },
                                &kvnDbRoadJunction::readRecord, &kvnDbRoadJunction::takeRecord);
}
