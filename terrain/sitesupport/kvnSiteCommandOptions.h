#ifndef KVN_SITE_COMMAND_OPTIONS_H
#define KVN_SITE_COMMAND_OPTIONS_H

// The tool-panel options of the site commands (patio, stair, pond): one table of
// options per command, written onto the panel, edited by exact path, and
// kept in the application settings with the unit they were written in.
#include "IkvnSplineVertexInterface.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnSitePanelCommand.h"

#include "OdString.h"

#include <QString>

#include <vector>

class OdDbDatabase;
class OdPropContext;
class kvnMaterialUICollector;

struct kvnCommandOption
{
  const char* key;       // after the panel prefix: "Elevation"
  const char* label;     // translated
  const char* settings;  // the settings key after the group: "Elevation"
  double* distance;      // one of the two
  bool* flag;
};

namespace kvnSiteCommandOptions {

// The panel category with one property per option, then the Materials tab.
bool writePanel(OdPropContext& root, const char* category, const OdString& prefix,
                const std::vector<kvnCommandOption>& options, const kvnMaterialUICollector* materials);
// An exact "category/prefix+key" path edits its option (distances through the
// drawing's units formatter; text it cannot read is refused and the option kept).
// Any other path goes to the Materials tab. handled: the path was an option's.
bool applyPanelEdit(OdDbDatabase* pDb, const char* category, const OdString& prefix,
                    const std::vector<kvnCommandOption>& options, kvnMaterialUICollector* materials,
                    const OdString& path, const OdString& value);
// Reads each option (its value as default), the insert mode and the stored
// unit, and converts the distances from that unit into the drawing's.
void readSettings(OdDbDatabase* pDb, const QString& group, const std::vector<kvnCommandOption>& options,
                  int& insertMode);
// Writes each option, the insert mode and the drawing's unit.
void writeSettings(OdDbDatabase* pDb, const QString& group, const std::vector<kvnCommandOption>& options,
                   int insertMode);

} // namespace kvnSiteCommandOptions

// The spline input's interface of the site commands: the terrain
// height under the first point the input reports becomes the command's
// Elevation option, and the running command's panel is refreshed. Without a
// terrain it tries again at the next point.
class kvnFirstPointElevationInterface : public kvnBaseSplineEditInterface
{
public:
  kvnFirstPointElevationInterface(OdDbDatabase* pDb, double* elevation) : m_pDb(pDb), m_elevation(elevation) {}
  void newPoint(const OdGePoint3d& point) override;
  bool firstPointPending() const { return m_firstPointPending; }

private:
  bool m_firstPointPending = true;
  OdDbDatabase* m_pDb;
  double* m_elevation;
};

// A command with a tool panel: its option table under its category, keyed
// with its prefix, and the material tab of its material collector; no choice
// lists.
class kvnSiteOptionsPanelCommand : public kvnSitePanelCommand
{
public:
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

protected:
  kvnSiteOptionsPanelCommand(const OdString& globalName, const char* category, const OdString& prefix)
    : kvnSitePanelCommand(globalName, prefix), m_category(category)
  {
  }
  virtual std::vector<kvnCommandOption> panelOptions() const = 0;

private:
  const char* m_category;
};

// A panel command Self whose options are one Options record for the whole
// program run, its panel Self::optionTable() over them (explicitly
// instantiated in each command's source).
template <class Self, class Options>
class kvnSiteOptionsPanelCommandOf : public kvnSiteOptionsPanelCommand
{
public:
  static Options& options()
  {
    static Options held;
    return held;
  }

protected:
  using kvnSiteOptionsPanelCommand::kvnSiteOptionsPanelCommand;
  std::vector<kvnCommandOption> panelOptions() const override { return Self::optionTable(); }
};

#endif
