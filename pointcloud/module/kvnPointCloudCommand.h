#ifndef KVN_POINT_CLOUD_COMMAND_H
#define KVN_POINT_CLOUD_COMMAND_H

// "pointcloud": attaches a scan file, typed (as it is, or found in the
// project's "/Models" folder or the project folder) or chosen in the file
// dialog, to the current drawing's model space at the origin. The drawing
// keeps the file's absolute path.
#include "kvnOdEdCommand.h"

class kvnPointCloudCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("kvnPointCloud"); }
  OdString globalName() const override { return OD_T("pointcloud"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool implementPropertiesSource() override { return false; }
};

#endif
