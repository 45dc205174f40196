#ifndef KVN_INVALIDATE_ENTITY_COMMAND_H
#define KVN_INVALIDATE_ENTITY_COMMAND_H

// "InvalidateEntity <reference>": the referenced entity rebuilds itself, as
// the terrain border asks of the entities that follow the terrain.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class OdDbEntity;

class kvnInvalidateEntityCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("InvalidateEntity"); }
  OdInt32 flags() const override { return kNoUndoMarker; }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // Rebuilds an entity opened for write by its class's rebuild; false for a class without one.
  static bool rebuild(OdDbEntity* pEntity);
};

#endif
