#ifndef KVN_GRIP_RIGHT_CLICK_H
#define KVN_GRIP_RIGHT_CLICK_H

// A right click on one grip of an entity's grips, that grip the only hot one
// and the entity the only one selected: what the grip's menu call answers,
// the menu it builds and the action it hands out.
#include "OdDbGripData.h"
#include "OdDbObjectId.h"

struct kvnGripRightClick
{
  OdResult result = eOk;
  ODHMENU menu = nullptr;
  ContextMenuItemIndexPtr action = nullptr;
};

inline kvnGripRightClick kvnRightClickGrip(const OdDbGripDataPtrArray& grips, int grip, const OdDbObjectId& entity)
{
  OdDbGripDataArray hot;
  hot.append(*grips[grip]);
  OdDbStubPtrArray ents;
  ents.append(entity);
  OdString name;
  kvnGripRightClick click;
  click.result = grips[grip]->rtClk()(hot, ents, name, click.menu, click.action);
  return click;
}

#endif
