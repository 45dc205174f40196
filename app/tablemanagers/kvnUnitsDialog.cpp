#include "kvnUnitsDialog.h"

#include "OdDbDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Precision entries as the format shows them: "0", "0.0", "0.00", ...
void fillPrecisions(QComboBox* box)
{
  for (int digits = 0; digits <= 8; ++digits)
    box->addItem(digits == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(digits, QLatin1Char('0')), digits);
}

// The entry holding the value, or the first one for a value the list lacks.
void selectValue(QComboBox* box, int value)
{
  const int at = box->findData(value);
  box->setCurrentIndex(at < 0 ? 0 : at);
}

} // namespace

kvnUnitsDialog::kvnUnitsDialog(OdDbDatabase* pDb, QWidget* parent, Qt::WindowFlags flags)
  : QDialog(parent, flags)
  , m_pDb(pDb)
  , m_lengthType(new QComboBox(this))
  , m_lengthPrecision(new QComboBox(this))
  , m_angleType(new QComboBox(this))
  , m_anglePrecision(new QComboBox(this))
  , m_clockwise(new QCheckBox(tr("Clockwise"), this))
  , m_baseAngle(new QDoubleSpinBox(this))
  , m_insertionUnits(new QComboBox(this))
{
  setObjectName(QStringLiteral("kvnUnitsDialog"));
  setWindowTitle(tr("Drawing Units"));
  const char* lengths[] = {"Scientific", "Decimal", "Engineering", "Architectural", "Fractional"};
  for (int i = 0; i < 5; ++i)
    m_lengthType->addItem(tr(lengths[i]), i + 1);
  const char* angles[] = {"Decimal Degrees", "Deg/Min/Sec", "Grads", "Radians", "Surveyor's Units"};
  for (int i = 0; i < 5; ++i)
    m_angleType->addItem(tr(angles[i]), i);
  fillPrecisions(m_lengthPrecision);
  fillPrecisions(m_anglePrecision);
  const char* units[] = {"Unitless", "Inches", "Feet", "Miles", "Millimeters", "Centimeters", "Meters", "Kilometers",
                         "Microinches", "Mils", "Yards", "Angstroms", "Nanometers", "Microns", "Decimeters",
                         "Dekameters", "Hectometers", "Gigameters", "Astronomical Units", "Light Years", "Parsecs",
                         "US Survey Feet", "US Survey Inch", "US Survey Yard", "US Survey Mile"};
  for (int i = 0; i < int(sizeof(units) / sizeof(units[0])); ++i)
    m_insertionUnits->addItem(tr(units[i]), i);
  m_baseAngle->setRange(-360.0, 360.0);
  m_baseAngle->setDecimals(6);
  m_baseAngle->setSuffix(QStringLiteral(" \u00b0"));

  auto* length = new QGroupBox(tr("Length"), this);
  auto* lengthForm = new QFormLayout(length);
  lengthForm->addRow(tr("Type:"), m_lengthType);
  lengthForm->addRow(tr("Precision:"), m_lengthPrecision);
  auto* angle = new QGroupBox(tr("Angle"), this);
  auto* angleForm = new QFormLayout(angle);
  angleForm->addRow(tr("Type:"), m_angleType);
  angleForm->addRow(tr("Precision:"), m_anglePrecision);
  angleForm->addRow(QString(), m_clockwise);
  angleForm->addRow(tr("Base angle:"), m_baseAngle);
  auto* insertion = new QGroupBox(tr("Insertion scale"), this);
  auto* insertionForm = new QFormLayout(insertion);
  insertionForm->addRow(tr("Units to scale inserted content:"), m_insertionUnits);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(length);
  layout->addWidget(angle);
  layout->addWidget(insertion);
  layout->addWidget(buttons);

  if (!m_pDb)
    return;
  selectValue(m_lengthType, m_pDb->getLUNITS());
  selectValue(m_lengthPrecision, m_pDb->getLUPREC());
  selectValue(m_angleType, m_pDb->getAUNITS());
  selectValue(m_anglePrecision, m_pDb->getAUPREC());
  m_clockwise->setChecked(m_pDb->getANGDIR());
  m_baseAngle->setValue(m_pDb->getANGBASE() * 180.0 / M_PI);
  selectValue(m_insertionUnits, int(m_pDb->getINSUNITS()));
}

void kvnUnitsDialog::apply()
{
  if (!m_pDb)
    return;
  m_pDb->setLUNITS(OdInt16(m_lengthType->currentData().toInt()));
  m_pDb->setLUPREC(OdInt16(m_lengthPrecision->currentData().toInt()));
  m_pDb->setAUNITS(OdInt16(m_angleType->currentData().toInt()));
  m_pDb->setAUPREC(OdInt16(m_anglePrecision->currentData().toInt()));
  m_pDb->setANGDIR(m_clockwise->isChecked());
  m_pDb->setANGBASE(m_baseAngle->value() * M_PI / 180.0);
  m_pDb->setINSUNITS(OdDb::UnitsValue(m_insertionUnits->currentData().toInt()));
}
