/*
 * Shows a building on property pages and takes the edits made there. The page id picks what
 * writeEntityPage puts under the root. An edit comes back through setEntityValue, which ignores
 * the page id and offers the name in turn to the building parameters, the bill of materials
 * switch, the roof and the materials, stopping at the first that takes it. Both directions reach
 * the roof through roofSource, so a page and a later edit address the same roof object.
 */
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

// One prefix serves keyPrefix, the key parsing in setEntityValue and the bill of materials rows,
// so the keys of a page and of an edit have to change together.
const OdChar* const kPrefix = OD_T("Building");

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }

// Letter case is ignored because the page itself writes "true" in lower case. Every other text,
// "1" and the empty text included, counts as false.
bool isTrue(const OdString& value)
{
  return value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// The roof's page source. The roof is filed inside the building and has no
// id of its own: the source holds it in place, so that a shown page takes
// nothing of the drawing (no handle, no edit of the building, no terrain
// build). A roof an earlier run gave an id is described through it.
OdPropBasePtr roofSource(const kvnDbBuilding& building)
{
  // Null covers three cases: no roof zone, a zone of another class than the pitched roof, and a
  // building outside any drawing. Callers have to test for it.
  const OdDbEntity* held = building.getHatZone();
  if (!held || !held->isKindOf(kvnDbPitchedRoof::desc()) || !building.database())
    return OdPropBasePtr();
  OdPropBasePtr source = OdDbXmlPropPitchedRoof::create();
  if (held->objectId().isValid())
    source->setObjectStub(held->objectId());
  else
  {
    // The const is cast away because the same source also carries edits; setEntityValue opens the
    // building for write before it sets a value through it.
    source->setHeldObject(const_cast<OdDbEntity*>(held));
    source->setDatabase(building.database());
  }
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
  // The edit works on a local copy, which goes back through setParams only when its value really
  // changed.
  SBuildingParameters params = static_cast<const kvnDbBuilding&>(*building).getParams();
  bool changed = false;
  if (setBuildingParamsProperty(params, db, name, value, changed, building.get()))
  {
    // A known name with an unchanged value still counts as handled: the answer is true, with no
    // upgrade to write and no setParams call.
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
    // The upgrade comes before the roof has accepted the name, so a name that falls through to the
    // materials can find the building already open for write.
    if (!building->isWriteEnabled())
      building->upgradeOpen();
    // A roof held in the building is changed as part of it, in its undo step.
    if (!building->getHatZone()->objectId().isValid())
      building->assertWriteEnabled();
    if (roof->setPropertyValue(name, value, action))
    {
      // The invalidation needs a building with an id, a console and the identity service. Without
      // one of them the roof edit still stands and is reported as done.
      IkvnConsole* console = getConsole();
      IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
      if (building->objectId().isValid() && console && app)
        console->executeCommand(QStringLiteral("InvalidateEntity ") + app->objectReference(building->objectId()),
                                false, db, false);
      return true;
    }
  }
  // Last in the chain, so its answer decides for names nobody took before. The callback receives a
  // material slot and redraws the mesh of that slot.
  return applyMaterialEdit(*building, db, name, value, [&](int slot) { building->updatePolyMeshRedrawn(slot); });
}

bool OdDbXmlPropBuilding::entityPossibleValues(kvnDbBuildingPtr& building, const OdString& name, OdStringArray& values,
                                               OdStringArray&) const
{
  return getBuildingParamsPossibleValues(name, values, building.get());
}

// An id without a case, or the roof page of a building without a pitched roof, adds nothing to the
// root and still answers true.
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
