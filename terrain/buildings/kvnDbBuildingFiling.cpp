// The building's record. After the outline's own fields:
//   Int32 version (6)
//   Int8 roof type; Doubles elevation, underground, horizontal offset, roof
//   height, wall thickness, roof overhang, roof slope, roof thickness, border
//   height, border thickness
//   from version 5: Bool constraint, Bool floor, Int8 wall type, Int16 n,
//   n Doubles pillar flags (any value but 0.0 is set)
//   the mesh cache; Bool roof, then the roof object with its own framing
//   Int16 m, m edges (Int8 type, 8 Doubles); Int32 k, k soft pointers to patios
//   Bool materials, then the material manager
//   from version 2 the placed-object list, from version 3 the unit transform, from 4 the bill of materials,
//   from 6 the IFC identity (Int32 mark, 5 Strings)
// The frozen layout of drawings without the format stamp puts the version
// word before the outline and carries no IFC identity.
#include "kvnDbBuilding.h"

#include "kvnDbPitchedRoof.h"
#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteRecordFields.h"
#include "kvnSiteRecordIn.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "kvnSiteParameterTable.h"

#include <cmath>
#include <cstring>

struct kvnDbBuilding::Record
{
  SBuildingParameters params;
  CEntityMeshManager meshes;
  kvnDbPitchedRoofPtr roof;
  OdArray<buildingEdge> edges;
  OdDbObjectIdArray patios;
  std::shared_ptr<kvnOCMaterialManager> materials;
  // The placed-object list is read into a scratch owner and taken over whole.
  kvnDbBuildingPtr placed;
  bool hasUnits = false;
  kvnFieldEntityUnitTransform units;
  bool hasBom = false;
  CBillOfMaterials bom;
  bool hasIfc = false;
  kvnDbBuildingIfcData ifc;
};

namespace {

bool fits(OdDbDwgFiler* filer, OdUInt64 count, OdUInt64 bytesEach)
{
  return count * bytesEach <= filer->bytesLeft();
}

// The roof type's row (else the wall type's) of the two the building files.
bool isRoofType(const kvnBuildingParameter& r) { return std::strcmp(r.name, "RoofType") == 0; }

} // namespace

void kvnDbBuilding::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kRecordVersion);
  // The roof type first, the wall type last.
  kvnWriteParameters(filer, m_params, kvnBuildingParameters(), [&](const kvnBuildingParameter& r) {
    filer->wrInt8(OdInt8(isRoofType(r) ? int(m_params.RoofType) : int(m_params.WallType)));
  });
  filer->wrInt16(OdInt16(m_params.PillarFlags.size()));
  for (bool flag : m_params.PillarFlags)
    filer->wrDouble(flag ? 1.0 : 0.0);
  m_meshManager.dwgOutFields(filer);
  filer->wrBool(!m_hatZone.isNull());
  if (!m_hatZone.isNull())
    m_hatZone->dwgOut(filer);
  filer->wrInt16(OdInt16(m_edges.size()));
  for (const buildingEdge& e : m_edges)
  {
    filer->wrInt8(OdInt8(e.EdgeType));
    e.dwgOutRuns(filer);
  }
  filer->wrInt32(OdInt32(m_patioIds.size()));
  for (const OdDbObjectId& id : m_patioIds)
    filer->wrSoftPointerId(id);
  kvnDwgOutMaterialManager(filer, m_materialManager);
  dwgOutPlacedObjects(filer);
  m_unitTransform.dwgOutFields(filer);
  m_bom.dwgOutFields(filer);
  m_ifcData->dwgOutFields(filer);
}

OdResult kvnDbBuilding::readRecord(OdDbDwgFiler* filer, OdInt32 version, Record& r) const
{
  r.params = m_params;
  // The roof type first; the wall type last, from version 5 on.
  kvnReadParameters(filer, version, r.params, kvnBuildingParameters(), [&](const kvnBuildingParameter& row) {
    if (isRoofType(row))
      r.params.RoofType = filer->rdInt8() == Plane ? Plane : Pitches;
    else if (version >= 5)
    {
      const OdInt8 wallType = filer->rdInt8();
      r.params.WallType = wallType == WALL_TYPE_NONE
                            ? WALL_TYPE_NONE
                            : (wallType == WALL_TYPE_PILLAR ? WALL_TYPE_PILLAR : WALL_TYPE_WALL);
    }
  });
  if (version >= 5)
  {
    const OdInt16 flags = filer->rdInt16();
    if (flags < 0 || !fits(filer, OdUInt64(flags), 8))
      return eInvalidInput;
    r.params.PillarFlags.clear();
    for (OdInt16 i = 0; i < flags; ++i)
      r.params.PillarFlags.append(filer->rdDouble() != 0.0);
  }
  if (!kvnDwgInMeshCache(filer, r.meshes))
    return eInvalidInput;
  if (filer->rdBool())
  {
    r.roof = kvnDbPitchedRoof::createObject();
    if (filer->database())
      r.roof->setDatabaseDefaults(filer->database(), false);
    r.roof->defaultSlope = r.params.RoofSlopes;
    r.roof->defaultGutterHeight = r.params.RoofHeight;
    if (r.roof->dwgIn(filer) != eOk)
      return eInvalidInput;
  }
  const OdInt16 edges = filer->rdInt16();
  if (edges < 0 || !fits(filer, OdUInt64(edges), 1 + 8 * 8))
    return eInvalidInput;
  for (OdInt16 i = 0; i < edges; ++i)
  {
    buildingEdge e;
    e.EdgeType = BUILDING_EDGE_TYPE(filer->rdInt8());
    e.dwgInRuns(filer);
    r.edges.append(e);
  }
  const OdInt32 patios = filer->rdInt32();
  if (patios < 0 || !fits(filer, OdUInt64(patios), 1))
    return eInvalidInput;
  for (OdInt32 i = 0; i < patios; ++i)
    r.patios.append(filer->rdSoftPointerId());
  if (!kvnDwgInMaterialManager(filer, r.materials))
    return eInvalidInput;
  if (version >= 2)
  {
    r.placed = kvnDbBuilding::createObject();
    if (r.placed->dwgInPlacedObjects(filer->database(), filer) != eOk)
      return eInvalidInput;
  }
  if (version >= 3)
  {
    r.hasUnits = true;
    if (!r.units.dwgInFields(filer))
      return eInvalidInput;
  }
  if (version >= 4)
  {
    r.hasBom = true;
    if (r.bom.dwgInFields(filer) != eOk)
      return eInvalidInput;
  }
  return eOk;
}

void kvnDbBuilding::takeRecord(Record& r, bool withIfc)
{
  refreshSplinePrevParams();
  m_params = r.params;
  m_meshManager = r.meshes;
  if (!r.roof.isNull())
    m_hatZone = r.roof;
  m_edges = r.edges;
  m_patioIds = r.patios;
  kvnTakeFiledMaterials(*this, r.materials);
  if (!r.placed.isNull())
    kvnPlaceObjectManager::operator=(*r.placed);
  if (r.hasUnits)
    m_unitTransform = r.units;
  if (r.hasBom)
    m_bom = r.bom;
  if (withIfc && r.hasIfc)
    *m_ifcData = r.ifc;
  setModifyInterface(&m_modifyInterface);
  m_initialised = true;
}

OdResult kvnDbBuilding::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  if (kvnUseFrozenReader(filer))
    return dwgInFields_20211018_1111(filer);
  return kvnDwgInRecordOf(*this, filer, kRecordVersion, 6, [&] { return kvnTerrainXSplineParent::dwgInFields(filer); },
                          &kvnDbBuilding::readRecord, &kvnDbBuilding::takeRecord);
}

OdResult kvnDbBuilding::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  const OdResult res = kvnDwgInFrozenRecordOf(*this, filer, kRecordVersion,
                                              [&] { return kvnTerrainXSplineParent::dwgInFields(filer); },
                                              &kvnDbBuilding::readRecord, &kvnDbBuilding::takeRecord);
  if (res == eOk)
    buildCutShape();
  return res;
}
