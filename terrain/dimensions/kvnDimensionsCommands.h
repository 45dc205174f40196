#ifndef KVN_DIMENSIONS_COMMANDS_H
#define KVN_DIMENSIONS_COMMANDS_H

// "dimlinear": linear dimensions, one or a series, with the options of its
// tool panel written into each as its own overrides.
#include "kvnSiteCommand.h"
#include "kvnTerrainCommandSupport.h"

struct kvnDimLinearOptions;

class kvnDimLinearCommand : public kvnSiteCommand
{
public:
  kvnDimLinearCommand() : kvnSiteCommand(OD_T("dimlinear")) {}
  OdInt32 flags() const override { return kNoUndoMarker; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // The options every run shares, from module load to unload.
  static kvnDimLinearOptions& options();
  static void resetOptions();
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddDimensionsCommands(kvnSiteCommandSet& commands);

#endif
