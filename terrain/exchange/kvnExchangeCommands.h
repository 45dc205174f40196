#ifndef KVN_EXCHANGE_COMMANDS_H
#define KVN_EXCHANGE_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnVozizazoConvertCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("Vozizazo"); }
  OdString globalName() const override { return OD_T("vozizazoconvert"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("DTFC_");
};

class kvnVozizazoExportCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("Vozizazo"); }
  OdString globalName() const override { return OD_T("vozizazoexport"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("DTFE_");
};

class kvnObjectsLegendCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("legend"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnBillOfMaterialsCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("exportBom"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

#endif
