#ifndef KVN_DIMENSIONS_COMMANDS_H
#define KVN_DIMENSIONS_COMMANDS_H

// "dimlinear": linear dimensions, one or a series, with the options of its
// tool panel written into each as its own overrides.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

struct kvnDimLinearOptions;

class kvnDimLinearCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("dimlinear"); }
  OdInt32 flags() const override { return kNoUndoMarker; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // The options every run shares, from module load to unload.
  static kvnDimLinearOptions& options();
  static void resetOptions();
};

#endif
