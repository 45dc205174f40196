#ifndef KVN_PATIOS_COMMAND_OPTIONS_H
#define KVN_PATIOS_COMMAND_OPTIONS_H

// The tool-panel options of the Patio and Stair commands: one table of
// options per command, written onto the panel, edited by exact path, and
// kept in the application settings with the unit they were written in.
#include "IkvnSplineVertexInterface.h"
#include "kvnBaseSplineEditInterface.h"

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

namespace kvnPatiosCommandOptions {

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

} // namespace kvnPatiosCommandOptions

// The spline input's interface of the Patio and Stair commands: the terrain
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

#endif
