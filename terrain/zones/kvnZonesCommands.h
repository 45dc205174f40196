#ifndef KVN_ZONES_COMMANDS_H
#define KVN_ZONES_COMMANDS_H

// The commands of this subsystem as the module holds them. "xzone" draws
// combined terrain zones, "Pond" ponds, "SelectBorder" selects the terrain
// border; the offset, radial and grid zone commands draw standalone zones
// from their panels (the module keeps them off the command stack).
#include "kvnOdEdCommand.h"
#include "kvnPatiosCommandOptions.h"
#include "kvnTerrainCommandSupport.h"

#include <vector>

class kvnXZoneCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("xzone"); }
  bool implementPropertiesSource() override { return true; }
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

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnOCMaterialManager>& materialManager() const { return m_pMaterialManager; }

private:
  OdString m_prefix = OD_T("TZP_");
  std::shared_ptr<kvnOCMaterialManager> m_pMaterialManager;
  kvnMaterialUICollector m_materialCollector;
};

// Draws a grid zone's closed outline; the zone takes the panel's rows,
// columns and rotation. Built by the module, not on the command stack.
class kvnGridTerrainZoneCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("gridterrainzone"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // The panel's values, kept while the module is loaded.
  struct Options
  {
    int columns = 10;
    int rows = 10;
    double rotationAngle = 0.0;
  };
  static Options& options();

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("GTZP_");
};

// Draws a radial zone's closed outline; the zone takes the panel's spokes,
// zones per spoke, taper and height offset. Not on the command stack.
class kvnCreateRadialTerrainZoneCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("radialterrainzone"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // The panel's values, kept while the module is loaded.
  struct Options
  {
    int segments = 15;
    int contours = 2;
    double zOffset = 5.0;
    double startAngle = 45.0;
  };
  static Options& options();

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("CTZP_");
};

// Draws an offset zone's closed outline; the zone gets the panel's number of
// equal rings. Not on the command stack.
class kvnCreateOffsetTerrainZoneCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("offsetterrainzone"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // The panel's values, kept while the module is loaded.
  struct Options
  {
    int maxZones = 2;
    double offsetDistance = 1.0;
    double offsetLevel = 0.2;
    double startEndAngle = 0.0;
  };
  static Options& options();

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("OTZP_");
};

// Makes the main terrain border the one selected object; without a border a
// message that closes by itself.
class kvnSelectBorderCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("SelectBorder"); }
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
class kvnPondCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Pond"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  static kvnPondCommandOptions& options();
  static std::vector<kvnCommandOption> optionTable();

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("POND_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

#endif
