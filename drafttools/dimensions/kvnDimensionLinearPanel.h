#ifndef KVN_DIMENSION_LINEAR_PANEL_H
#define KVN_DIMENSION_LINEAR_PANEL_H

// "dimension_linear"'s preview and tool panel. LinearDimensionTracker owns
// the aligned or rotated dimension not yet appended, shows it in the view
// and rebuilds it from its points, rotation, style and layer at every point.
// DimensionLinearPanel keeps the command's options (mode, rotation, style,
// layer, associativity, chaining, multi insert), reads them from the
// settings when made and writes them back when it goes, and where an edit
// changes the geometry of the chain it ends the command's waiting prompt
// with one of its three exceptions (posted through the console, never
// thrown inside the palette's call).
#include "ConfigurableMagicPanel.h"
#include "kvnNameTables.h"

#include "OdDbDimension.h"
#include "OdEdException.h"
#include "OdEdInputTracker.h"
#include "OdGeVector3d.h"
#include "OdStaticRxObject.h"

#include <memory>

class OdGsView;
class QSettings;

namespace kvn {
namespace drafttools {
namespace dimensions {

class LinearDimensionTracker : public OdStaticRxObject<OdEdPointTracker>
{
public:
  ~LinearDimensionTracker() override;

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;

  // Writes the state into the dimension and rebuilds its block; false, and
  // nothing changed, without an aligned or rotated dimension.
  bool update();
  // The new dimension takes the old one's place, in the view too.
  void replaceDimension(const OdDbDimensionPtr& dimension);

  OdGePoint3d m_xLine1Point;
  OdGePoint3d m_xLine2Point;
  OdGePoint3d m_dimLinePoint;
  OdDbDimensionPtr m_dimension;
  double m_rotation = 0.0;
  OdDbObjectId m_dimStyleId;
  OdGsView* m_view = nullptr;
  OdDbObjectId m_layerId;
};

// The modes' names, in mode order (source texts; shown translated).
OdArray<OdString> dimensionLinearModeNames();

class DimensionLinearPanel : public utils::db::ConfigurableMagicPanel
{
public:
  class BreakRestartException : public OdEdCancel
  {
  };
  class ContinueAlignmentChangedException : public OdEdCancel
  {
  };
  class BreakAlignmentException : public OdEdCancel
  {
  };

  enum Mode
  {
    kAligned = 0,
    kHorizontal = 1,
    kVertical = 2,
    kRotated = 3
  };

  DimensionLinearPanel(OdDbDatabase* pDb, std::shared_ptr<LinearDimensionTracker> tracker,
                       const OdGeVector3d& normal);
  // Writes the settings, then leaves the console.
  ~DimensionLinearPanel() override;

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                 OdArray<OdString>& icons) const override;

  // A new dimension of the mode (aligned or rotated) with the drawing's
  // defaults, the normal and the style, in the tracker's place.
  void newDimension();
  // The rotation of the mode (0, a quarter turn, the rotation angle); the
  // aligned mode keeps what is there.
  void setTrackerRotationOfMode();

  // The application's settings (nothing without an application).
  void loadSettings();
  void saveSettings() const;
  // Stored values out of range are clamped or left at the default.
  void loadSettings(QSettings& settings);
  void saveSettings(QSettings& settings) const;
  // The property name of a key.
  static OdString propertyName(const char* key);

  OdDbDatabasePtr m_database;
  OdInt32 m_mode = kAligned;
  std::shared_ptr<LinearDimensionTracker> m_tracker;
  OdGeVector3d m_normal;
  bool m_doMultiInsert = true;
  OdDbObjectId m_dimStyleId;
  bool m_doRestart = true;
  double m_rotationAngle = 0.0;
  bool m_doContinueOnTheSameAlignment = false;
  std::shared_ptr<utils::db::NameToId> m_dimStyleIds;
  utils::db::IdToName m_dimStyleNameById;
  std::shared_ptr<OdArray<OdString>> m_dimStyleNames;
  OdInt32 m_dimStyleIndex = -1;
  std::unique_ptr<utils::db::LayerNameTables> m_layers;
  OdDbObjectId m_layerId;
  bool m_doAssociative = false;

private:
  OdString layerName() const;
  OdString dimStyleName() const;
  bool selectDimStyle(const OdString& name);
};

// New linear dimensions of each kind, made through their class descriptions;
// a class that is not registered raises the platform's not-loaded error.
inline OdDbAlignedDimensionPtr newAlignedDimension() { return OdDbAlignedDimension::createObject(); }
inline OdDbRotatedDimensionPtr newRotatedDimension() { return OdDbRotatedDimension::createObject(); }

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
