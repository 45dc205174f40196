#include "OdDbXmlPropHedge.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "kvnDbHedge.h"
#include "kvnIndexedPropKeys.h"
#include "kvnSiteObjectPage.h"
#include "kvnSpawnerLink.h"

#include <QObject>

namespace {

kvnDbHedgePtr hedgeOf(const OdPropBase* source, OdDb::OpenMode mode)
{
  try
  {
    return kvnDbHedge::cast(source->openObject(mode).get());
  }
  catch (const OdError&)
  {
    return kvnDbHedgePtr();
  }
}

} // namespace

OdPropBasePtr OdDbXmlPropHedge::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropHedge>::createObject());
}

bool OdDbXmlPropHedge::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  kvnDbHedgePtr hedge = hedgeOf(this, OdDb::kForWrite);
  if (hedge.isNull())
    return false;
  // The spawner's source is offered the edit first.
  if (kvnSpawnerLink::setValue(hedge->spawnerId(), hedge->objectId(), path, value, action))
    return true;
  OdDbDatabase* db = hedge->database();
  const QString reduced = path.toQString().section(QLatin1Char('/'), -1);
  if (reduced == QLatin1String("Spawner"))
  {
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
  if (kvn::siteobjects::isBomShowKey(path))
  {
    hedge->getBOMForWrite().setShown(value.iCompare(OD_T("True")) == 0);
    return true;
  }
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

bool OdDbXmlPropHedge::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                 OdStringArray& icons) const
{
  kvnDbHedgePtr hedge = hedgeOf(this, OdDb::kForRead);
  if (hedge.isNull())
    return false;
  const unsigned int before = values.size();
  SHedgeParameters::possibleValues(path, values);
  if (values.size() == before)
    kvnSpawnerLink::possibleValues(hedge->spawnerId(), hedge->objectId(), path, values, icons);
  return true;
}

bool OdDbXmlPropHedge::getPropertyValues(OdPropContext& root) const
{
  kvnDbHedgePtr hedge = hedgeOf(this, OdDb::kForRead);
  if (hedge.isNull())
    return false;
  OdDbDatabase* db = hedge->database();
  switch (getPageId())
  {
  case 0:
    hedge->getParams().writeProperties(db, root, false);
    break;
  case 1:
    hedge->getMaterialUICollector()->getMaterialTabProperties(root, true, true);
    break;
  case 2:
    kvn::siteobjects::writeBomPage(hedge->getBOMForRead(), db, OD_T("Hedge"), root);
    break;
  case 4:
  {
    const bool has = !hedge->getSpawnerPtr().isNull();
    root.addProperty(OD_T("Spawner"), has ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(OdString::fromQString(QObject::tr("Spawner")));
    if (has)
      kvnSpawnerLink::writeRows(hedge->spawnerId(), hedge->objectId(), root);
    break;
  }
  default:
    break;
  }
  if (getPageId() == 7)
    m_bForceBimDataPage = false;
  return true;
}

const OdString& OdDbXmlPropHedge::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Hedge")), m_displayName, getPageId());
}
