#ifndef KVN_INVALIDATE_ENTITY_COMMAND_H
#define KVN_INVALIDATE_ENTITY_COMMAND_H

// "InvalidateEntity <reference>": the referenced entity rebuilds itself, as
// the terrain border asks of the entities that follow the terrain.
#include "kvnSiteCommand.h"
#include "kvnTerrainCommandSupport.h"

class OdDbEntity;

class kvnInvalidateEntityCommand : public kvnSiteCommand
{
public:
  kvnInvalidateEntityCommand() : kvnSiteCommand(OD_T("InvalidateEntity"), kPanel) {}
  OdInt32 flags() const override { return kNoUndoMarker; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // Rebuilds an entity opened for write by its class's rebuild; false for a class without one.
  static bool rebuild(OdDbEntity* pEntity);
};

#endif
