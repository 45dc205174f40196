#ifndef KVN_INVALIDATE_ENTITY_COMMAND_H
#define KVN_INVALIDATE_ENTITY_COMMAND_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnInvalidateEntityCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("InvalidateEntity"); }
  OdInt32 flags() const override { return kNoUndoMarker; }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

#endif
