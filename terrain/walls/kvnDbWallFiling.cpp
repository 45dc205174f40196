// The stored form of the garden wall (layout in kvnDbWall.h).
#include "kvnDbWall.h"
#include "kvnWallParamsPage.h"

#include "TFilerBounds.h"
#include "kvnSiteBimWall.h"
#include "kvnSiteSplineRecord.h"
#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"

#include <cstring>

namespace {

// The list of placed objects read aside, taken over with the rest of the record.
class PlacedObjectsRead : public kvnPlaceObjectManager
{
public:
  // The hooks have no effect and there is no owner id, so reading the list through this class
  // cannot reach the wall being read.
  OdDbObjectId pom_getOwnerObjectId() override { return OdDbObjectId(); }
  bool pom_OwnerImpHoles() const override { return false; }
  void pom_EventRecalcObject(kvnIPlacedObject*, bool) override {}
  void pom_EventAddObject(kvnIPlacedObject*) override {}
  void pom_EventRemoveObject(kvnIPlacedObject*) override {}
  void pom_GetElevationFromParent(const kvnIPlacedObject*, double&) const override {}
  void pom_SetElevationFromParent(kvnIPlacedObject*, const double&) override {}
  void pom_ConstrainCoordinates(double, const OdGePoint3d& in, OdGePoint3d& out) const override { out = in; }
};

// Carries five texts of one IFC record from the filer to the wall. The predefined type and the
// property sets are not among them, so applyTo leaves those of the target record alone.
struct IfcTexts
{
  OdAnsiString globalId;
  OdString name, description, objectType, tag;

  void read(OdDbDwgFiler* filer)
  {
    // A complete record is read so that the filer moves past the whole of it, though just the five
    // texts are kept.
    kvnDbWallIfcData record;
    readWallIfcData(record, filer);
    globalId = record.globalId.text();
    name = record.name;
    description = record.description;
    objectType = record.objectType;
    tag = record.tag;
  }
  void applyTo(kvnDbWallIfcData& record) const
  {
    record.globalId = globalId;
    record.name = name;
    record.description = description;
    record.objectType = objectType;
    record.tag = tag;
  }
};

// Whether r is the table's row of that name (the fields the wall files among its parameters).
bool isRow(const kvnWallParameter& r, const char* name) { return std::strcmp(r.name, name) == 0; }

} // namespace

// The order of writing is the contract with readOwnFields. A new field needs a higher kVersion and
// a version test at the same place in the reader, or older drawings are read out of step.
void kvnDbWall::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  // The callback gets the rows that are not filed straight from the parameters. Its last branch
  // takes whatever is not one of the two named rows, so another such row needs its own branch here
  // and in readOwnFields.
  kvnWriteParameters(filer, m_params, kvnWallParameters(), [&](const kvnWallParameter& r) {
    if (isRow(r, "ApplyElevation"))
      filer->wrBool(m_applyElevation);
    else if (isRow(r, "CanCreateWall"))
      filer->wrBool(m_canCreateWall);
    else
      filer->wrInt8(OdInt8(m_params.buildMode));
  });
  // The count is an Int16, which limits the layout to 32767 heights.
  filer->wrInt16(OdInt16(m_params.pointHeights.size()));
  for (double h : m_params.pointHeights)
    filer->wrDouble(h);
  kvnDwgOutMaterialManager(filer, m_materialManager);
  m_meshManager.dwgOutFields(filer);
  dwgOutPlacedObjects(filer);
  m_unitTransform.dwgOutFields(filer);
  m_bom.dwgOutFields(filer);
  writeWallIfcData(*m_wallIfcData, filer);
  writeWallIfcData(*m_copingIfcData, filer);
  kvnADbBimWall::dwgOutFieldsHelper(filer);
  // A file keeps the switches in the extension dictionary.
  if (filer->filerType() != OdDb::kFileFiler)
  {
    // Switches from a file read may still be waiting in the extension dictionary; they must be
    // applied first, or an undo record or a copy would show those sets as enabled.
    applyFiledSwitches();
    writeSwitches(filer);
  }
}

OdResult kvnDbWall::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  if (kvnUseFrozenReader(filer))
    return dwgInFields_20211018_1111(filer);
  return readRecord(filer, false);
}

OdResult kvnDbWall::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return readRecord(filer, true);
}

OdResult kvnDbWall::readRecord(OdDbDwgFiler* filer, bool frozen)
{
  return kvnDwgInSplineEntityRecord<kvnTerrainXSplineParent>(*this, filer, frozen, kVersion, &kvnDbWall::readOwnFields);
}

// Works in two phases: the fields are read into locals, and the members take them over only after
// the last check. A return in between leaves the parameters, meshes, placed objects and IFC
// records as they were.
OdResult kvnDbWall::readOwnFields(OdDbDwgFiler* filer, int version, bool withIfc)
{
  // A spline that makes no curve refuses the record before anything of it is taken.
  const OdResult curve = m_prevSpline.takeRead(this);
  if (curve != eOk)
    return curve;
  // The locals start from the current values, so a field that an old version does not hold keeps
  // the wall's present one.
  SWallParameters params = m_params;
  bool applyElevation = m_applyElevation;
  bool canCreate = true;
  std::shared_ptr<kvnOCMaterialManager> materials;
  CEntityMeshManager meshes(database());
  kvnFieldEntityUnitTransform units = m_unitTransform;
  CBillOfMaterials bom;
  bom.setPrefix(m_bom.getPrefix());
  bool readUnits = false, readBom = false, readIfc = false, readPlaced = false;
  PlacedObjectsRead placed;
  IfcTexts wallIfc, copingIfc;
  // A wall that is not yet in a database uses the filer's instead.
  kvnSiteBimWallFields bim(database() ? database() : filer->database());
  static_cast<kvnADbBimWall&>(bim) = *this;
  OdResult bimResult = eOk;
  std::vector<SetSwitch> switches;
  // Must agree with the test at the end of dwgOutFields: a filer other than a file's has the
  // switches after the BIM fields, and reading them from a file would run past the wall's data.
  const bool carriesSwitches = withIfc && filer->filerType() != OdDb::kFileFiler;
  try
  {
    kvnReadParameters(filer, version, params, kvnWallParameters(), [&](const kvnWallParameter& r) {
      if (isRow(r, "ApplyElevation"))
      {
        // Versions 0 and 1 have no such Bool. Reading one would shift every value after it.
        if (version >= 2)
          applyElevation = filer->rdBool();
      }
      else if (isRow(r, "CanCreateWall"))
        canCreate = filer->rdBool();
      else
        params.buildMode = WALL_BUILD_MODE(OdInt32(filer->rdInt8()));
    });
    const OdInt16 n = filer->rdInt16();
    // The count is tested before the resize, because size_t(n) of a negative number such as -1
    // would ask for an enormous list.
    if (!filerHoldsCount(filer, n, kFiledDoubleBytes))
      return eInvalidInput;
    params.pointHeights.resize(size_t(n));
    for (double& h : params.pointHeights)
      h = filer->rdDouble();
    // With a false flag, materials stays null and the wall's manager is dropped in the second
    // phase.
    if (filer->rdBool())
    {
      // The wall's own manager is emptied and read again, so its users keep it.
      materials = std::make_shared<kvnOCMaterialManager>();
      if (m_materialManager)
        materials->setIniSectionName(m_materialManager->iniSectionName());
      if (!materials->dwgInFields(filer))
        return eInvalidInput;
    }
    if (!meshes.dwgInFields(filer))
      return eInvalidInput;
    if (version >= 3)
    {
      const OdResult res = placed.dwgInPlacedObjects(database() ? database() : filer->database(), filer);
      if (res != eOk)
        return res;
      readPlaced = true;
    }
    if (version >= 4)
    {
      if (!units.dwgInFields(filer))
        return eInvalidInput;
      readUnits = true;
    }
    if (version >= 5)
    {
      const OdResult res = bom.dwgInFields(filer);
      if (res != eOk)
        return res;
      readBom = true;
    }
    if (withIfc && version >= 6)
    {
      wallIfc.read(filer);
      copingIfc.read(filer);
      readIfc = true;
    }
    // The single reads above are not checked one by one; an error they left in the filer shows
    // here.
    if (filer->filerStatus() != eOk)
      return filer->filerStatus();
    bimResult = bim.dwgInFieldsHelper(filer);
    if (bimResult == eOk && carriesSwitches)
      bimResult = readSwitches(filer, switches);
  }
  catch (const OdError& e)
  {
    // An exception must never come out as success, so one that carries eOk is turned into
    // eInvalidInput.
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  if (bimResult != eOk)
    return bimResult;
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();

  // From here on no step returns an error, so the members change together.
  m_params = params;
  m_applyElevation = applyElevation;
  m_canCreateWall = canCreate;
  if (materials)
  {
    if (m_materialManager)
      m_materialManager->Assign(materials.get());
    else
      m_materialManager = materials;
    bindCollector();
  }
  else
    m_materialManager.reset();
  m_meshManager = meshes;
  // Without filed units, before version 4, the transform is reset to the database only if it has
  // no unit yet; one already set stays.
  if (readUnits)
    m_unitTransform = units;
  else if (m_unitTransform.getLastUnit() == OdDb::kUnitsUndefined && database())
    m_unitTransform.Reset(database());
  if (readBom)
    m_bom = bom;
  if (readPlaced)
    kvnPlaceObjectManager::operator=(placed);
  if (readIfc)
  {
    wallIfc.applyTo(*m_wallIfcData);
    copingIfc.applyTo(*m_copingIfcData);
  }
  setModifyInterface(&m_modifyInterface);
  // The frozen layout gets its mesh materials renewed from the manager. Both the manager and the
  // meshes must be in place by now.
  if (!withIfc)
    m_meshManager.updatePolyMeshMaterials(m_materialManager);
  static_cast<kvnADbBimWall&>(*this) = bim;
  // Follows the IFC texts and the BIM fields. If the filer carried no switches, the flag below
  // leaves them to applyFiledSwitches at first use.
  if (carriesSwitches)
    applySwitches(switches);
  // What a file read holds waits in the extension dictionary.
  m_switchesPending = !carriesSwitches;
  return eOk;
}
