#ifndef KVN_WALLS_COMMANDS_H
#define KVN_WALLS_COMMANDS_H

// "wall" draws garden walls along splines the user draws, one per run or,
// in multi insert, until the input ends; its tool panel shows the wall
// parameters and the materials the command keeps. The parameters, the insert
// mode and the materials are remembered in the settings under "kvnDbWall".
#include "kvnBaseSplineEditInterface.h"
#include "kvnDbWall.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSitePanelCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnBuildWallCommand : public kvnSitePanelCommand
{
public:
  kvnBuildWallCommand() : kvnSitePanelCommand(OD_T("wall"), OD_T("BWP_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;

  // What every run shares: the parameters of the next wall and the insert mode.
  static SWallParameters& commandParameters();
  static kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode();
};

// Takes the terrain's elevation under the first point placed into the command's parameters.
class kvnWallSplineEditInterface : public kvnBaseSplineEditInterface
{
public:
  explicit kvnWallSplineEditInterface(OdDbDatabase* pDb) : m_pDb(pDb) {}
  ~kvnWallSplineEditInterface() override = default;
  void newPoint(const OdGePoint3d& point) override;

private:
  bool m_firstPoint = true;
  OdDbDatabase* m_pDb;
};

void setDefaultWallParams(SWallParameters& p, OdDbDatabasePtr db);
// Lengths clamped to their bounds (metres in the drawing's units).
void validateWallParams(SWallParameters& p, OdDbDatabasePtr db);
void loadWallParamsFromSettings(SWallParameters& p, OdDbDatabasePtr db);
void saveWallParamsToSettings(const SWallParameters& p, OdDbDatabasePtr db);

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddWallsCommands(kvnSiteCommandSet& commands);

#endif
