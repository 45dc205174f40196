#ifndef KVN_IFC_COMMANDS_H
#define KVN_IFC_COMMANDS_H

// The four IFC commands of the group "xBim", held by the BIM module and
// added to the command stack in this order. None shows a tool panel.
#include "kvnOdEdCommand.h"

#define KVN_IFC_COMMAND_GROUP L"xBim"

class kvnCmdImportIfcAdv : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return KVN_IFC_COMMAND_GROUP; }
  OdString globalName() const override { return OD_T("importIfcAdv"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnCmdExportIfc : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return KVN_IFC_COMMAND_GROUP; }
  OdString globalName() const override { return OD_T("exportIfc"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnCmdIfcLoad : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return KVN_IFC_COMMAND_GROUP; }
  OdString globalName() const override { return OD_T("ifc_load"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnCmdIfcMerge : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return KVN_IFC_COMMAND_GROUP; }
  OdString globalName() const override { return OD_T("ifc_merge"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

#endif
