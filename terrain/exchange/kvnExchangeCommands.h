#ifndef KVN_EXCHANGE_COMMANDS_H
#define KVN_EXCHANGE_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnSiteCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnVozizazoConvertCommand : public kvnSitePrefixCommand
{
public:
  kvnVozizazoConvertCommand() : kvnSitePrefixCommand(OD_T("vozizazoconvert"), kNoPanel, OD_T("DTFC_")) {}
  OdString groupName() const override { return OD_T("Vozizazo"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnVozizazoExportCommand : public kvnSitePrefixCommand
{
public:
  kvnVozizazoExportCommand() : kvnSitePrefixCommand(OD_T("vozizazoexport"), kNoPanel, OD_T("DTFE_")) {}
  OdString groupName() const override { return OD_T("Vozizazo"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnObjectsLegendCommand : public kvnSiteCommand
{
public:
  kvnObjectsLegendCommand() : kvnSiteCommand(OD_T("legend")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnBillOfMaterialsCommand : public kvnSiteCommand
{
public:
  kvnBillOfMaterialsCommand() : kvnSiteCommand(OD_T("exportBom")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddExchangeCommands(kvnSiteCommandSet& commands);

#endif
