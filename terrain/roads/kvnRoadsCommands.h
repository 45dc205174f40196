#ifndef KVN_ROADS_COMMANDS_H
#define KVN_ROADS_COMMANDS_H

// The commands of this subsystem as the module holds them. "Road" draws roads;
// "RoadJunction" says it is not available yet.
#include "kvnDbRoad.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnRoadCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Road"); }
  bool implementPropertiesSource() override { return true; }
  // Draws road axes: one road in single insert, roads until cancel in multi insert.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  // The panel: section type, the section's blocks and the Materials tab.
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // What every run shares while the module is loaded: the section type (-1
  // until the first run), its blocks and the insert mode.
  static ROAD_SECTION_TYPE& sectionType();
  static CRoadSectionManager& section();
  // The unit the shared section's lengths are in: metres as the presets are
  // made; the section is converted when a run or the panel is in another.
  static OdDb::UnitsValue& sectionUnit();
  static CRoadSectionManager& sectionIn(OdDbDatabase* db);
  static kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode();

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
