#ifndef KVN_ZONES_COMMANDS_H
#define KVN_ZONES_COMMANDS_H

// The commands of this subsystem as the module holds them. "xzone" draws
// combined terrain zones, "Pond" ponds, "SelectBorder" selects the terrain
// border; the offset, radial and grid zone commands draw standalone zones
// from their panels (the module keeps them off the command stack).
#include "kvnSiteCommand.h"
#include "kvnSiteCommandOptions.h"
#include "kvnTerrainCommandSupport.h"

#include <vector>

// A command of the zones' tools: its group and its tool panel, the panel's
// names under the prefix (no lists of values unless a command gives some).
class kvnZoneToolCommand : public kvnSitePrefixCommand
{
protected:
  kvnZoneToolCommand(const OdString& globalName, const OdString& prefix)
    : kvnSitePrefixCommand(globalName, kPanel, prefix)
  {
  }
};

class kvnXZoneCommand : public kvnZoneToolCommand
{
public:
  kvnXZoneCommand() : kvnZoneToolCommand(OD_T("xzone"), OD_T("TZP_")) {}
  // Draws combined zones: one per closed outline, equal rings, the options remembered.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // What every run shares while the module is loaded.
  struct Options
  {
    int insertMode = 1;
    bool constraint = true;
    double offsetLevel = 0.2;
    double offsetDistance = 1.0;
    double creaseAngle = 50.0;  // degrees
    double elevation = 0.0;
    int maxZones = 0;
    int centralShape = 0;
  };
  static Options& options();

  const std::shared_ptr<kvnOCMaterialManager>& materialManager() const { return m_pMaterialManager; }

private:
  std::shared_ptr<kvnOCMaterialManager> m_pMaterialManager;
  kvnMaterialUICollector m_materialCollector;
};

// One value of a standalone zone command's panel: a count (at least one, at
// most limit) or a number; a length is held in metres and shown and typed in
// the drawing's unit.
struct kvnZonePanelRow
{
  const char* key;
  const char* label;
  int* count;
  double* number;
  int limit;
  bool length = false;
};

// A standalone zone's command: the panel shows and edits the rows of its
// options. Built by the module, not on the command stack.
class kvnZonePanelCommand : public kvnZoneToolCommand
{
public:
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;

protected:
  using kvnZoneToolCommand::kvnZoneToolCommand;
  // The rows of the panel; those of an edit may take further names.
  virtual std::vector<kvnZonePanelRow> panelRows(bool edit) const = 0;
};

// Draws a grid zone's closed outline; the zone takes the panel's rows,
// columns and rotation.
class kvnGridTerrainZoneCommand : public kvnZonePanelCommand
{
public:
  kvnGridTerrainZoneCommand() : kvnZonePanelCommand(OD_T("gridterrainzone"), OD_T("GTZP_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // The panel's values, kept while the module is loaded.
  struct Options
  {
    int columns = 10;
    int rows = 10;
    double rotationAngle = 0.0;
  };
  static Options& options();

protected:
  std::vector<kvnZonePanelRow> panelRows(bool edit) const override;
};

// Draws a radial zone's closed outline; the zone takes the panel's spokes,
// zones per spoke, taper and height offset.
class kvnCreateRadialTerrainZoneCommand : public kvnZonePanelCommand
{
public:
  kvnCreateRadialTerrainZoneCommand() : kvnZonePanelCommand(OD_T("radialterrainzone"), OD_T("CTZP_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // The panel's values, kept while the module is loaded.
  struct Options
  {
    int segments = 15;
    int contours = 2;
    double zOffset = 5.0;
    double startAngle = 45.0;
  };
  static Options& options();

protected:
  std::vector<kvnZonePanelRow> panelRows(bool edit) const override;
};

// Draws an offset zone's closed outline; the zone gets the panel's number of
// equal rings.
class kvnCreateOffsetTerrainZoneCommand : public kvnZonePanelCommand
{
public:
  kvnCreateOffsetTerrainZoneCommand() : kvnZonePanelCommand(OD_T("offsetterrainzone"), OD_T("OTZP_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  // The panel's values, kept while the module is loaded.
  struct Options
  {
    int maxZones = 2;
    double offsetDistance = 1.0;
    double offsetLevel = 0.2;
    double startEndAngle = 0.0;
  };
  static Options& options();

protected:
  std::vector<kvnZonePanelRow> panelRows(bool edit) const override;
};

class kvnSelectBorderCommand : public kvnSiteCommand
{
public:
  kvnSelectBorderCommand() : kvnSiteCommand(OD_T("SelectBorder")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

// The spline input's interface of "Pond": the terrain height under the first
// point of each outline becomes the command's Elevation.
class kvnPondSplineEditInterface : public kvnFirstPointElevationInterface
{
public:
  explicit kvnPondSplineEditInterface(OdDbDatabase* pDb);
};

// The pond values every run shares, for the whole program run.
struct kvnPondCommandOptions
{
  double Elevation = 0.0;
  double Depth = 2.0;
  double DepthTaper = 1.0;
  double WaterLevel = 1.0;
  int InsertMode = 1;
};

// Places ponds on drawn or picked outlines with the panel's four values; the
// values and the insert mode persist in the settings under the pond's class.
class kvnPondCommand : public kvnSiteOptionsPanelCommandOf<kvnPondCommand, kvnPondCommandOptions>
{
public:
  kvnPondCommand();
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  static std::vector<kvnCommandOption> optionTable();
};

extern template class kvnSiteOptionsPanelCommandOf<kvnPondCommand, kvnPondCommandOptions>;

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddZonesCommands(kvnSiteCommandSet& commands);

#endif
