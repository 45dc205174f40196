#ifndef KVN_CMD_IFC_CURRENT_PROJECT_SAVE_AS_H
#define KVN_CMD_IFC_CURRENT_PROJECT_SAVE_AS_H

// "ifc_curr_proj_save_as": asks for a file name and hands it to the BIM
// module's saveCurrentIfcProjectAs. Exported for other deliverables; the
// module itself does not register it.
#include "kvnIfcCommands.h"

class kvnCmdIfcCurrentProjectSaveAs : public kvnOdEdCommand
{
public:
  kvnCmdIfcCurrentProjectSaveAs();
  OdString groupName() const override;
  OdString globalName() const override;
  bool implementPropertiesSource() override;
  // An empty answer asks again; a cancel, a keyword or a failed save ends
  // through the console's commandAborted. No BIM module: OdError 418.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

#endif
