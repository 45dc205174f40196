#ifndef KVN_DIMENSIONS_COMMANDS_H
#define KVN_DIMENSIONS_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnDimLinearCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("dimlinear"); }
  OdInt32 flags() const override { return kNoUndoMarker; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

#endif
