#ifndef KVN_UNITS_DIALOG_H
#define KVN_UNITS_DIALOG_H

// The drawing units dialog. Every edit goes into a scratch database, the
// working copy; the drawing is untouched until applyToDrawing, which the
// command calls after an accepted run: the settings are written, a changed
// insertion unit converts the drawing, and "<event-refresh:unit_changed>"
// is broadcast. A drawing whose unit has no entry keeps it unless the user
// picks one.
#include "OdDbDatabase.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

class kvnUnitsDialog : public QDialog
{
  Q_OBJECT

public:
  kvnUnitsDialog(OdDbDatabase* pDb, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~kvnUnitsDialog() override;

  void refreshControls();
  void applyToDrawing();

  OdDbDatabase* workingCopy() const { return m_workingCopy.get(); }
  bool unitChosen() const { return m_unitChosen; }

  QComboBox* lengthTypeCombo() const { return m_lengthType; }
  QComboBox* unitCombo() const { return m_unit; }
  QComboBox* lengthPrecisionCombo() const { return m_lengthPrecision; }
  QComboBox* angleTypeCombo() const { return m_angleType; }
  QComboBox* anglePrecisionCombo() const { return m_anglePrecision; }
  QLineEdit* baseAngleEdit() const { return m_baseAngleEdit; }
  QSlider* baseAngleSlider() const { return m_baseAngleSlider; }
  QComboBox* unitsDisplayCombo() const { return m_unitsDisplay; }
  QComboBox* leadingZeroesCombo() const { return m_leadingZeroes; }
  QLabel* previewLengthLabel() const { return m_previewLength; }
  QLabel* previewPointLabel() const { return m_previewPoint; }
  QLabel* previewAngleLabel() const { return m_previewAngle; }
  // Mass, area, perimeter, volume, area density, temperature.
  QList<QLabel*> derivedUnitLabels() const { return m_derived; }

private:
  // The steps of the constructor.
  void makeWorkingCopy(OdDbDatabase* pDb);
  void buildControls();
  void connectControls();

  OdDbDatabasePtr m_drawing;
  OdDbDatabasePtr m_workingCopy;
  QComboBox* m_lengthType = nullptr;
  QComboBox* m_unit = nullptr;
  QComboBox* m_lengthPrecision = nullptr;
  QComboBox* m_angleType = nullptr;
  QComboBox* m_anglePrecision = nullptr;
  QLineEdit* m_baseAngleEdit = nullptr;
  QSlider* m_baseAngleSlider = nullptr;
  QComboBox* m_unitsDisplay = nullptr;
  QComboBox* m_leadingZeroes = nullptr;
  QLabel* m_previewLength = nullptr;
  QLabel* m_previewPoint = nullptr;
  QLabel* m_previewAngle = nullptr;
  QList<QLabel*> m_derived;
  bool m_unitChosen = false;
};

#endif
