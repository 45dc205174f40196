/*
 * Carries the property panel's edits and reads over to a curb. An edit is offered in turn to the
 * curb's parameters, its bill of materials switch, its BIM data and its material slots; the first
 * to accept it ends the search, and false means that none did.
 */
#include "OdDbXmlPropCurb.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "kvnDbCurb.h"
#include "kvnSiteObjectPage.h"

#include <QObject>

bool OdDbXmlPropCurb::setEntityValue(kvnDbCurbPtr& curb, const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabase* db = curb->database();
  // The parameters: the curb is rebuilt only when a value moved.
  SCurbParameters params = curb->getParams();
  bool changed = false;
  if (params.setProperty(db, path, value, changed))
  {
    if (changed)
    {
      curb->upgradeOpen();
      curb->setParams(params, true);
    }
    return true;
  }
  if (applyBomShown(*curb, path, value) || applyBimEdit(*curb, path, value, action))
    return true;
  // Stays -1 unless the collector names the slot the edit touched; only that slot's mesh is then
  // refreshed.
  int slot = -1;
  if (curb->getMaterialUICollector()->setMaterialTabProperty(db, path, value, slot))
  {
    curb->upgradeOpen();
    if (slot >= 0)
      curb->updatePolyMesh(slot);
    curb->recordGraphicsModified(true);
    action = Action_t(12);
    return true;
  }
  return false;
}

bool OdDbXmlPropCurb::entityPossibleValues(kvnDbCurbPtr& curb, const OdString& path, OdStringArray& values,
                                           OdStringArray& icons) const
{
  // The parameters are asked only when the BIM data does not answer for the path.
  if (!bimPossibleValues(*curb, path, values, icons))
    SCurbParameters::possibleValues(path, values);
  return true;
}

bool OdDbXmlPropCurb::writeEntityPage(kvnDbCurbPtr& curb, OdPropContext& root) const
{
  writeSharedPage(*curb, OD_T("Curb"), root);
  return true;
}
