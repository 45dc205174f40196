#ifndef KVN_BUILDINGS_COMMANDS_H
#define KVN_BUILDINGS_COMMANDS_H

// "Building": the user draws a closed outline; it becomes a building, drawn
// clockwise, added to the drawing and built with the command's parameters
// and materials, which the application settings keep between runs.
#include "SBuildingParameters.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnSitePanelCommand.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnTerrainCommandSupport.h"

class kvnBuildBuildingCommand : public kvnSitePanelCommand
{
public:
  kvnBuildBuildingCommand() : kvnSitePanelCommand(OD_T("Building"), OD_T("BHP_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  // The tool panel: the parameter page of the palette (without the pillar
  // list) and the command's materials.
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;


  // The record every new building receives, shared by all runs.
  static SBuildingParameters s_params;
  static kvnOdDbSplineStaticEx::ToolBarInsertMode s_insertMode;
  static void saveBuildingParamsToSettings(const SBuildingParameters& params, OdDbDatabase* pDb);
  static void loadBuildingParamsFromSettings(SBuildingParameters& params, OdDbDatabase* pDb);
};

// The first point of an outline takes the terrain's height into the command's elevation.
class kvnBuildingSplineEditInterface : public kvnBaseSplineEditInterface
{
public:
  explicit kvnBuildingSplineEditInterface(OdDbDatabase* pDb) : m_pDb(pDb) {}
  void newPoint(const OdGePoint3d& point) override;

private:
  bool m_firstPoint = true;
  OdDbDatabase* m_pDb = nullptr;
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddBuildingsCommands(kvnSiteCommandSet& commands);

#endif
