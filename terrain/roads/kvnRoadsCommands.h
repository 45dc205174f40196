#ifndef KVN_ROADS_COMMANDS_H
#define KVN_ROADS_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnRoadCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Road"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("ROAD_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnDbRoadJunctionCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("RoadJunction"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("ROADJN_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

#endif
