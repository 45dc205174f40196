#ifndef KVN_SITE_OBJECTS_COMMANDS_H
#define KVN_SITE_OBJECTS_COMMANDS_H

// The commands of this subsystem as the module holds them: curbs, hedges,
// waterfalls and the hedge maze (kvnMazeCommand.cpp), each with its tool panel.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDbEntity.h"
#include "OdGePoint3dArray.h"

#include <functional>
#include <vector>

class kvnBuildCurbCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Curb"); }
  bool implementPropertiesSource() override { return true; }
  // Curbs along splines the user draws or picks, with the panel's parameters and material.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnBuildHedgeCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Hedge"); }
  bool implementPropertiesSource() override { return true; }
  // Hedges along splines the user draws or picks, with the panel's parameters and material.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnDbWaterFallCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("waterfall"); }
  bool implementPropertiesSource() override { return true; }
  // Waterfalls from two points each, with the panel's values and material; multi insert goes on.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("WFL_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnMazeCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("mazecreate"); }
  bool implementPropertiesSource() override { return true; }
  // A hedge maze in a rectangle of two corners, regenerated at every panel
  // edit until its position is given.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }
  const OdString& prefix() const { return m_prefix; }
  // Regenerates the maze of the running placement; empty when none runs.
  const std::function<void()>& refreshCallback() const { return m_refreshCallback; }

private:
  // Erases the list's hedges and builds the maze's anew into it.
  void updateHedgeSpline(std::vector<OdDbEntityPtr>& hedges);
  static std::vector<OdGePoint3dArray> mergeConnectingEdges(const std::vector<OdGePoint3dArray>& polylines);

  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
  OdString m_prefix = OD_T("MAZ_");
  std::function<void()> m_refreshCallback;
};

#endif
