/*
 * Carries the property panel's edits and reads over to a hedge and to the spawner linked to it. An
 * edit passes the spawner, the BIM data, the spawner switch, the parameters, the bill of materials
 * switch and the material slots in that order, and stops at the first that accepts it.
 */
#include "OdDbXmlPropHedge.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "kvnDbHedge.h"
#include "kvnIndexedPropKeys.h"
#include "kvnSiteObjectPage.h"
#include "kvnSpawnerLink.h"

#include <QObject>

bool OdDbXmlPropHedge::setEntityValue(kvnDbHedgePtr& hedge, const OdString& path, const OdString& value,
                                      Action_t& action)
{
  // The spawner's source is offered the edit first.
  if (kvnSpawnerLink::setValue(hedge->spawnerId(), hedge->objectId(), path, value, action) ||
      applyBimEdit(*hedge, path, value, action))
    return true;
  OdDbDatabase* db = hedge->database();
  // Only the part after the last slash counts; a path without a slash is compared whole.
  const QString reduced = path.toQString().section(QLatin1Char('/'), -1);
  if (reduced == QLatin1String("Spawner"))
  {
    // Case does not matter, and any text other than true removes the spawner.
    if (value.iCompare(OD_T("True")) == 0)
      hedge->createSpawner();
    else
      hedge->deleteSpawner();
    action = Action_t(12);
    return true;
  }
  // Every accepted parameter rebuilds the hedge.
  SHedgeParameters params = hedge->getParams();
  bool changed = false;
  if (params.setProperty(db, path, value, changed))
  {
    hedge->setParams(params, true);
    return true;
  }
  if (applyBomShown(*hedge, path, value))
    return true;
  int slot = -1;
  if (hedge->getMaterialUICollector()->setMaterialTabProperty(db, path, value, slot))
  {
    if (slot >= 0)
      hedge->updatePolyMesh(slot);
    action = Action_t(12);
    return true;
  }
  return false;
}

bool OdDbXmlPropHedge::entityPossibleValues(kvnDbHedgePtr& hedge, const OdString& path, OdStringArray& values,
                                            OdStringArray& icons) const
{
  if (bimPossibleValues(*hedge, path, values, icons))
    return true;
  // The list's growth tells whether the parameters had choices; the spawner is asked only when
  // they added none.
  const unsigned int before = values.size();
  SHedgeParameters::possibleValues(path, values);
  if (values.size() == before)
    kvnSpawnerLink::possibleValues(hedge->spawnerId(), hedge->objectId(), path, values, icons);
  return true;
}

bool OdDbXmlPropHedge::writeEntityPage(kvnDbHedgePtr& hedge, OdPropContext& root) const
{
  if (getPageId() == 4)
  {
    // The switch is written with or without a spawner, so that one can be created from this page.
    const bool has = !hedge->getSpawnerPtr().isNull();
    root.addProperty(OD_T("Spawner"), has ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(OdString::fromQString(QObject::tr("Spawner")));
    if (has)
      kvnSpawnerLink::writeRows(hedge->spawnerId(), hedge->objectId(), root);
  }
  else
    writeSharedPage(*hedge, OD_T("Hedge"), root);
  return true;
}
