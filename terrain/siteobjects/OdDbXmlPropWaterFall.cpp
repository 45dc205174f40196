#include "OdDbXmlPropWaterFall.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "kvnDbWaterFall.h"
#include "kvnSiteObjectPropSource.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropWaterFall::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropWaterFall>::createObject());
}

bool OdDbXmlPropWaterFall::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  kvnDbWaterFallPtr fall = kvnSiteObjectOf<kvnDbWaterFall>(this, OdDb::kForWrite);
  if (fall.isNull())
    return false;
  OdDbDatabase* db = fall->database();
  waterfallParams params = fall->getParams();
  if (params.setProperty(db, path, value))
  {
    fall->setParams(params, true);
    return true;
  }
  int slot = -1;
  if (fall->getMaterialUICollecorForWrite()->setMaterialTabProperty(db, path, value, slot))
  {
    if (slot >= 0)
      fall->updatePolyMesh(slot);
    return true;
  }
  return false;
}

bool OdDbXmlPropWaterFall::getPropertyValues(OdPropContext& root) const
{
  kvnDbWaterFallPtr fall = kvnSiteObjectOf<kvnDbWaterFall>(this, OdDb::kForRead);
  if (fall.isNull())
    return false;
  if (getPageId() == 0)
    fall->getParams().writeProperties(fall->database(), root);
  else if (getPageId() == 1)
    fall->getMaterialUICollecorForRead()->getMaterialTabProperties(root, true, true);
  return true;
}
