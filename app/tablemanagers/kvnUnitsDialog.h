#ifndef KVN_UNITS_DIALOG_H
#define KVN_UNITS_DIALOG_H

// The drawing units dialog: length and angle formats with their precision,
// the angle direction and base, and the insertion units. It reads the
// drawing when made; apply writes the shown values into it.
#include <QDialog>

class OdDbDatabase;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

class kvnUnitsDialog : public QDialog
{
  Q_OBJECT

public:
  kvnUnitsDialog(OdDbDatabase* pDb, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // LUNITS, LUPREC, AUNITS, AUPREC, ANGDIR, ANGBASE (from degrees) and INSUNITS.
  void apply();

  QComboBox* lengthType() const { return m_lengthType; }
  QComboBox* lengthPrecision() const { return m_lengthPrecision; }
  QComboBox* angleType() const { return m_angleType; }
  QComboBox* anglePrecision() const { return m_anglePrecision; }
  QCheckBox* clockwise() const { return m_clockwise; }
  QDoubleSpinBox* baseAngle() const { return m_baseAngle; }
  QComboBox* insertionUnits() const { return m_insertionUnits; }

private:
  OdDbDatabase* m_pDb;
  QComboBox* m_lengthType;
  QComboBox* m_lengthPrecision;
  QComboBox* m_angleType;
  QComboBox* m_anglePrecision;
  QCheckBox* m_clockwise;
  QDoubleSpinBox* m_baseAngle;
  QComboBox* m_insertionUnits;
};

#endif
