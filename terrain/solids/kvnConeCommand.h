#ifndef KVN_CONE_COMMAND_H
#define KVN_CONE_COMMAND_H

// "Cone": places cones at picked points. Its tool panel holds the height, the
// radii and the elevation, kept for the next run in the settings under
// "kvnCone/" with the unit they were given in; the cones of one drawing share
// the command's material slots.
#include "kvnOdDbSplineStaticEx.h"
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDb.h"

class kvnConeCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Cone"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;

  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

  // The values every run shares, in the unit of the drawing of the last run.
  struct Values
  {
    double height;
    double topRadius;
    double bottomRadius;
    double elevation;
    // The unit the values are in; the metre defaults until a run.
    OdDb::UnitsValue unit;
  };
  static Values& values();
  // The tool bar's single (1) or multiple (2) insert, kept between runs.
  static kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode();
  // The values from the settings, converted from the unit they were stored
  // in into the drawing's; a stored value that is no number keeps the current one.
  static void loadValues(OdDbDatabase* pDb);
  static void saveValues(OdDbDatabase* pDb);

private:
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

#endif
