#ifndef KVN_BORDER_COMMANDS_H
#define KVN_BORDER_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnSitePanelCommand.h"
#include "kvnTerrainCommandSupport.h"
#include "IkvnSplineVertexInterface.h"
#include "kvnOdDbSplineStaticEx.h"

#include <QString>

// The options of a terrain line command, shared by its runs and its tool panel.
struct kvnTerrainLineOptions
{
  double level = 2.0;
  bool terrainElevation = false;
  bool hole = false;
  int lineType = 0;
  int side = 0;
  double offset = 2.0;
  int wallType = 0;
  double wallWidth = 0.5;
  double wallHeight = 2.0;
  double wallTopHeight = 0.05;
  kvnOdDbSplineStaticEx::ToolBarInsertMode insertMode = kvnOdDbSplineStaticEx::InsertSingle;
};

// "contourline": contour lines at the panel's elevation, single or double, with an optional wall.
class kvnCreateContourLineCommand : public kvnSitePanelCommand
{
public:
  kvnCreateContourLineCommand() : kvnSitePanelCommand(OD_T("contourline"), OD_T("CLP_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // The panel "ContourLine_Parameters"; false outside a run.
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  static kvnTerrainLineOptions s_options;
};

// "constraincurve": constraint curves whose points take the panel's level or the terrain's height.
class kvnCreateConstrainCurveCommand : public kvnSitePanelCommand, public IkvnSplineVertexInterface
{
public:
  kvnCreateConstrainCurveCommand() : kvnSitePanelCommand(OD_T("constraincurve"), OD_T("CCP_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // The panel "Constrain_Parameters"; false outside a run.
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // Every picked point takes the level, or the terrain's height under it with the option on.
  bool queryElevation(const OdGePoint3d& point, double& elevation) override;
  void newPoint(const OdGePoint3d&) override {}
  void undoPoint() override {}
  void reversePoints() override {}
  void clearPoints() override {}
  bool getProfileImplemented() override { return s_options.terrainElevation; }
  // The terrain profile under the spline; false without a main border or a profile.
  bool getProfile(OdSmartPtr<OdDbDatabase> database, const OdSmartPtr<OdDbSpline>& spline,
                  OdGePoint3dArray& points) override;

  static kvnTerrainLineOptions s_options;

private:
  // A point of the run was given at another height than the one it took.
  bool m_heightsDiffer = false;
};

class kvnCreateBorderCommand : public kvnSitePanelCommand
{
public:
  kvnCreateBorderCommand() : kvnSitePanelCommand(OD_T("border_create"), OD_T("BRDP_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // The border as a chain of cubic segments: editable point i owns control vertex 3i,
  // its handles are 3i - 1 and 3i + 1. A negative index means no handle.
  static int getNumBasicEditablePoints(const OdDbSpline* spline);
  static int getPointCVIndex(int i) { return 3 * i; }
  static int getPointIndexFromCVIndex(int v) { return v == 0 ? 0 : v / 3; }
  static int getTangent1CVIndex(int i) { return 3 * i - 1; }
  static int getTangent2CVIndex(int i) { return 3 * i + 1; }
  // Equal when every coordinate differs by at most the tolerance.
  static bool pointsEqual(const OdGePoint3d& a, const OdGePoint3d& b, double tolerance);

  // The panel "CreateBorder_Parameters"; false outside a run.
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;

  // The options of every run in this process; never stored.
  static double s_elevation;
  static bool s_autoBuild;
  static double s_smoothingAngle;
  static kvnOdDbSplineStaticEx::ToolBarInsertMode s_insertMode;
};

class kvnImportBorderCommand : public kvnSiteCommand
{
public:
  kvnImportBorderCommand() : kvnSiteCommand(OD_T("border_import")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnRefineBorderLineCommand : public kvnSiteCommand
{
public:
  kvnRefineBorderLineCommand() : kvnSiteCommand(OD_T("border_refine")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnTriangleInfoCommand : public kvnSiteCommand
{
public:
  kvnTriangleInfoCommand() : kvnSiteCommand(OD_T("triangleinfo")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // trg_log.txt in the program's own data folder (made when missing).
  static QString logPath();
};

class kvnExtractSectionCommand : public kvnSiteCommand
{
public:
  kvnExtractSectionCommand() : kvnSiteCommand(OD_T("extractsection")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnBuildTerrainCommand : public kvnSiteCommand
{
public:
  kvnBuildTerrainCommand() : kvnSiteCommand(OD_T("buildterrain")) {}
  OdInt32 flags() const override { return kNoUndoMarker; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddBorderCommands(kvnSiteCommandSet& commands);

#endif
