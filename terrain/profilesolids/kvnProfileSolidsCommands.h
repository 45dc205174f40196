#ifndef KVN_PROFILE_SOLIDS_COMMANDS_H
#define KVN_PROFILE_SOLIDS_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnExtrudeCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("extrude_vertical"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("EXP_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnSweepCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Sweep"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("SSP_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnRevolveCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Revolve"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("RVA_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnCuttingShapeCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("CuttingShape"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

#endif
