/*
 * Carries the property panel's edits and reads over to a waterfall: an edit goes to the parameters
 * first and to the material slots only when they refuse it.
 */
#include "OdDbXmlPropWaterFall.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"

#include <QObject>

bool OdDbXmlPropWaterFall::setEntityValue(kvnDbWaterFallPtr& fall, const OdString& path, const OdString& value,
                                          Action_t&)
{
  OdDbDatabase* db = fall->database();
  waterfallParams params = fall->getParams();
  if (params.setProperty(db, path, value))
  {
    fall->setParams(params, true);
    return true;
  }
  int slot = -1;
  if (fall->getMaterialUICollecorForWrite().setMaterialTabProperty(db, path, value, slot))
  {
    // A negative slot means that no single slot was named, so no mesh is refreshed.
    if (slot >= 0)
      fall->updatePolyMesh(slot);
    return true;
  }
  return false;
}

bool OdDbXmlPropWaterFall::writeEntityPage(kvnDbWaterFallPtr& fall, OdPropContext& root) const
{
  // Any page other than 0 and 1 stays empty, yet still counts as written.
  if (getPageId() == 0)
    fall->getParams().writeProperties(fall->database(), root);
  else if (getPageId() == 1)
    fall->getMaterialUICollecorForRead().getMaterialTabProperties(root, true, true);
  return true;
}
