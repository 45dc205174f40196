#ifndef KVN_FENCES_COMMANDS_H
#define KVN_FENCES_COMMANDS_H

// The commands of this subsystem as the module holds them. "Fence" draws
// fences along splines the user draws; "FenceGate" says it is not available yet.
#include "kvnFenceRecords.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnFenceCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Fence"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  // What every run shares: the parameters of the next fence and the insert mode.
  static SFenceParameters& panelParameters();
  static kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode();
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("FNC_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnFenceGateCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("FenceGate"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("FGT_");
};

#endif
