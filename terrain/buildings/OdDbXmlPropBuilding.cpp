#include "OdDbXmlPropBuilding.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "OdDbXmlPropPitchedRoof.h"
#include "kvnBuildingParamsPage.h"
#include "kvnDbBuilding.h"
#include "kvnDbPitchedRoof.h"
#include "kvnIndexedPropKeys.h"
#include "kvnMaterialUICollector.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"

#include <QObject>

namespace {

const OdChar* const kPrefix = OD_T("Building");

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }

bool isTrue(const OdString& value)
{
  return value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// The roof's page source, the roof joining the building's drawing first when
// it has no id yet (the roof source works through the roof's id). The roof is
// filed inside the building: its id changes nothing the building holds, so
// the building is not opened for write (a shown page is no edit of it, and no
// terrain build), and the id is upkeep, which leaves the redo list as it is.
OdPropBasePtr roofSource(const kvnDbBuilding& building)
{
  const OdDbEntity* held = building.getHatZone();
  if (!held || !held->isKindOf(kvnDbPitchedRoof::desc()) || !building.database())
    return OdPropBasePtr();
  if (!held->objectId().isValid())
  {
    OdDbUpkeepScope upkeep(building.database());
    building.database()->addOdDbObject(const_cast<OdDbEntity*>(held));
  }
  OdPropBasePtr source = OdDbXmlPropPitchedRoof::create();
  source->setObjectStub(held->objectId());
  return source;
}

} // namespace

OdString OdDbXmlPropBuilding::RoofType2String(Roof_Types type) { return OdString::fromQString(roofTypeToString(type)); }
Roof_Types OdDbXmlPropBuilding::String2RoofType(const OdString& text) { return roofTypeFromString(text.toQString()); }
OdString OdDbXmlPropBuilding::WallType2String(BUILDING_WALL_TYPE type)
{
  return OdString::fromQString(wallTypeToString(type));
}
BUILDING_WALL_TYPE OdDbXmlPropBuilding::String2WallType(const OdString& text)
{
  return wallTypeFromString(text.toQString());
}
OdString OdDbXmlPropBuilding::EdgeType2String(BUILDING_EDGE_TYPE type)
{
  return OdString::fromQString(edgeTypeToString(type));
}
BUILDING_EDGE_TYPE OdDbXmlPropBuilding::String2EdgeType(const OdString& text)
{
  return edgeTypeFromString(text.toQString());
}

const OdChar* OdDbXmlPropBuilding::keyPrefix() const
{
  return kPrefix;
}

bool OdDbXmlPropBuilding::setEntityValue(kvnDbBuildingPtr& building, const OdString& name, const OdString& value,
                                         Action_t& action)
{
  OdDbDatabase* db = building->database();
  SBuildingParameters params = static_cast<const kvnDbBuilding&>(*building).getParams();
  bool changed = false;
  if (setBuildingParamsProperty(params, db, name, value, changed, building.get()))
  {
    if (changed)
    {
      if (!building->isWriteEnabled())
        building->upgradeOpen();
      building->setParams(params, true);
    }
    return true;
  }
  setPropKeyPrefix(kPrefix);
  if (parsePropKey(name, L'0') == OD_T("BOM_SHOW"))
  {
    if (!building->isWriteEnabled())
      building->upgradeOpen();
    building->getBOMForWrite().setShown(isTrue(value));
    return true;
  }
  OdPropBasePtr roof = roofSource(*building);
  if (!roof.isNull() && !roof->openObject().isNull())
  {
    if (!building->isWriteEnabled())
      building->upgradeOpen();
    if (roof->setPropertyValue(name, value, action))
    {
      IkvnConsole* console = getConsole();
      IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
      if (building->objectId().isValid() && console && app)
        console->executeCommand(QStringLiteral("InvalidateEntity ") + app->objectReference(building->objectId()),
                                false, db, false);
      return true;
    }
  }
  return applyMaterialEdit(*building, db, name, value, [&](int slot) { building->updatePolyMeshRedrawn(slot); });
}

bool OdDbXmlPropBuilding::entityPossibleValues(kvnDbBuildingPtr& building, const OdString& name, OdStringArray& values,
                                               OdStringArray&) const
{
  return getBuildingParamsPossibleValues(name, values, building.get());
}

bool OdDbXmlPropBuilding::writeEntityPage(kvnDbBuildingPtr& building, OdPropContext& root) const
{
  switch (getPageId())
  {
  case 2:
  {
    const CBillOfMaterials& bom = static_cast<const kvnDbBuilding&>(*building).getBOMForRead();
    OdPropContext id = root.addProperty(makePropKey(OD_T("BOM_ID"), L'0'), bom.getId(), OD_T("string"));
    id.setVisibleName(tr("ID"));
    id.attr(OD_T("Enabled"), OD_T("false"));
    root.addProperty(makePropKey(OD_T("BOM_SHOW"), L'0'), bom.isShown() ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(tr("Add to bill of materials"));
    CBillOfMaterials::fillProperties(bom, building->database(), kPrefix, root);
    break;
  }
  case 6:
  {
    OdPropBasePtr roof = roofSource(*building);
    if (!roof.isNull())
      roof->getPropertyValues(root);
    break;
  }
  case 0:
    writeBuildingParamsPage(static_cast<const kvnDbBuilding&>(*building).getParams(), building->database(), root,
                            building.get());
    break;
  case 1:
    writeMaterialPage(static_cast<const kvnDbBuilding&>(*building), root);
    break;
  default:
    break;
  }
  return true;
}
