#ifndef KVN_PLACE_MODEL_PANEL_H
#define KVN_PLACE_MODEL_PANEL_H

// The place-model options panel: single or multiple insertion, a scale from
// the list of drawing scales or a custom factor (or measured by two points),
// a rotation in degrees (or measured by two points) and a mirroring axis.
// Every change is written into the shared record at once and then ends the
// waiting point prompt through the console (IkvnConsole::endWaitingPrompt)
// with ParamsChangedEx, GetScaleDataEx or GetRotationDataEx, so that the
// insertion loop reads the options again; no exception leaves a widget's
// handler. A refused value keeps the record and ends the prompt with its error.
#include "ConfigurableMagicPanel.h"

#include "OdDbDatabase.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace ns_placemodelex {

// The drawing scales of the list: name and factor.
const std::vector<std::pair<QString, double>>& placeModelScales();

struct Data
{
  bool singleInsert = false;
  bool customScale = false;
  double scaleValue = 1.0;
  double rotationAngle = 0.0;  // radians
  OdUInt16 scaleIndex = 0;
  OdInt32 mirrorAxis = 0;      // 0 none, 1 X, 2 Y, 3 Z

  // OdError(5) for a magnitude of at most 1e-10; the value is kept.
  void setScaleValue(double value);
  // OdError(5) for an index past the list (also -1 as an int).
  void setScaleIndex(int index);
  // The factor of the scale in force.
  double scaleFactor() const;
};

class MagicPanel : public kvn::utils::db::ConfigurableMagicPanel
{
public:
  struct ParamsChangedEx {};
  struct GetScaleDataEx {};
  struct GetRotationDataEx {};

  MagicPanel(OdDbDatabase* pDb, std::shared_ptr<Data> data);
  ~MagicPanel() override;

  void buildPanelWidgets();
  ODPROP_SOURCE_OVERRIDES;

  // The widgets (null once the tool panel deleted them).
  QVBoxLayout* mainLayout() const { return m_mainLayout; }
  QCheckBox* multiInsertBox() const { return m_multiInsert; }
  QComboBox* scaleList() const { return m_scaleList; }
  QCheckBox* customScaleBox() const { return m_customScale; }
  QDoubleSpinBox* scaleBox() const { return m_scaleBox; }
  QPushButton* scaleButton() const { return m_scaleButton; }
  QDoubleSpinBox* rotationBox() const { return m_rotationBox; }
  QPushButton* rotationButton() const { return m_rotationButton; }
  QComboBox* mirrorList() const { return m_mirrorList; }

private:
  template <class Ex, class Change>
  void handle(Change change);
  void dropWidgets();

  std::shared_ptr<Data> m_data;
  QPointer<QVBoxLayout> m_mainLayout;
  QPointer<QCheckBox> m_multiInsert;
  QPointer<QGroupBox> m_scaleGroup;
  QPointer<QComboBox> m_scaleList;
  QPointer<QCheckBox> m_customScale;
  QPointer<QDoubleSpinBox> m_scaleBox;
  QPointer<QPushButton> m_scaleButton;
  QPointer<QGroupBox> m_rotationGroup;
  QPointer<QDoubleSpinBox> m_rotationBox;
  QPointer<QPushButton> m_rotationButton;
  QPointer<QGroupBox> m_mirrorGroup;
  QPointer<QComboBox> m_mirrorList;
  std::vector<QMetaObject::Connection> m_connections;
};

} // namespace ns_placemodelex

#endif
