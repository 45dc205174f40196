#ifndef KVN_POOLS_COMMANDS_H
#define KVN_POOLS_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"
#include "PlaceSwimPoolEdgeTracker.h"

class kvnPoolDeckCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Pool-Deck"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("PDK_");
};

class kvnSwimPoolCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Swimpool"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("BSP_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnSwimPoolHopperCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("SwimpoolHopper"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("BSH_");
};

class kvnSwimPoolEdgeCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("SwimpoolEdge"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  PlaceSwimPoolEdgeTracker* edgeTracker() const { return m_pEdgeTracker.get(); }

private:
  OdString m_prefix = OD_T("SWE_");
  OdSmartPtr<PlaceSwimPoolEdgeTracker> m_pEdgeTracker = PlaceSwimPoolEdgeTracker::create();
};

#endif
