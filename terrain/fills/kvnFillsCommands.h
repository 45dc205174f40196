#ifndef KVN_FILLS_COMMANDS_H
#define KVN_FILLS_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnLinearFillCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("LinearFill"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("LLF_");
};

class kvnAreaFillCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("AreaFill"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const std::shared_ptr<kvnOCMaterialManager>& materialManager() const { return m_pMaterialManager; }
  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }
  const OdDbEntityPtr& assetsSpawner() const { return m_pAssetsSpawner; }

private:
  std::shared_ptr<kvnOCMaterialManager> m_pMaterialManager;
  OdString m_prefix = OD_T("AFL_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  // The area fill's assets spawner, an entity of kvnDbCore to come.
  OdDbEntityPtr m_pAssetsSpawner;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnShowKeywordsCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("ShowKeywords"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

#endif
