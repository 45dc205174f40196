/*
 * Edits the unit settings of a drawing on a scratch copy and writes them back only in
 * applyToDrawing. A change in a control goes into the copy, and refreshControls then reads the
 * whole copy back into the controls and the preview, because one setting can change the choices of
 * another. Signals are blocked during that refresh, so it does not trigger itself. Applying reads
 * the controls into the copy once more, copies the settings to the drawing, converts the unit last
 * and tells the application. Without a copy, edits, refreshes and applying do nothing.
 */
#include "kvnUnitsDialog.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingUnits.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "OdDbHostAppServices.h"
#include "OdDbSelectionSet.h"
#include "OdUnitsFormatter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// On a combo box this property holds the setting its list was last filled for, so refreshControls
// can tell when the list must be made again.
const char* const kUnitProperty = "Unit";

OdDb::UnitsValue unitsOf(OdDbDatabase* pDb) { return kvnDrawingUnit(pDb); }

// The working copy only formats the preview: its unit changes, nothing converts.
void setUnits(OdDbDatabase* pDb, OdDb::UnitsValue units) { kvnChangeDrawingUnit(pDb, units, false); }

// Covers Millimeters, Centimeters and Meter (4, 5 and 6) and also 7, which has no entry in kUnits.
// Inches (1), Feet (2) and Yards (10) are not metric.
bool isMetric(int code) { return code >= 4 && code <= 7; }

struct UnitEntry
{
  const char* text;
  int code;
};
// The order here is the order in the combo box, and the codes do not follow it. Code therefore has
// to go through the item data, never the index.
const UnitEntry kUnits[] = {{QT_TRANSLATE_NOOP("kvnUnitsDialog", "Millimeters"), 4},
                            {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Centimeters"), 5},
                            {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Meter"), 6},
                            {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Inches"), 1},
                            {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Feet"), 2},
                            {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Yards"), 10}};

// False for a drawing whose unit the combo box cannot show, such as code 7; applyToDrawing then
// leaves that unit alone unless another was picked.
bool hasUnitEntry(int code)
{
  for (const UnitEntry& u : kUnits)
    if (u.code == code)
      return true;
  return false;
}

// The position in the list is the precision itself, from 0 to 8, so entries must not be dropped or
// reordered. Position 3 reads 0.000 for decimal lengths (2) and 0' -0 1/8" for architectural ones
// (4).
QStringList lengthPrecisions(int lunits)
{
  QStringList list;
  const QString inch = QStringLiteral("\"");
  static const char* fractions[] = {"", " 1/2", " 1/4", " 1/8", " 1/16", " 1/32", " 1/64", " 1/128", " 1/256"};
  for (int n = 0; n < 9; ++n)
  {
    const QString decimals = n == 0 ? QString() : QLatin1Char('.') + QString(n, QLatin1Char('0'));
    switch (lunits)
    {
    case 3:
      list << QStringLiteral("0' -0") + decimals + inch;
      break;
    case 4:
      list << QStringLiteral("0' -0") + QLatin1String(fractions[n]) + inch;
      break;
    case 5:
      list << QStringLiteral("0") + QLatin1String(fractions[n]);
      break;
    default:
      list << QStringLiteral("0") + decimals;
      break;
    }
  }
  return list;
}

// Here too the position is stored as the precision. Degrees with minutes and seconds (1) have
// seven entries: position 0 is 0d, 1 is 0d00', 2 is 0d00'00" and 4 is 0d00'00.00". An unknown
// angle type gives an empty list.
QStringList anglePrecisions(int aunits)
{
  QStringList list;
  const QString inch = QStringLiteral("\"");
  auto decimals = [](int n) { return n == 0 ? QString() : QLatin1Char('.') + QString(n, QLatin1Char('0')); };
  switch (aunits)
  {
  case 0:
    for (int n = 0; n < 9; ++n)
      list << QStringLiteral("0") + decimals(n);
    break;
  case 1:
    list << QStringLiteral("0d") << QStringLiteral("0d00'");
    for (int n = 0; n < 5; ++n)
      list << QStringLiteral("0d00'00") + decimals(n) + inch;
    break;
  case 2:
  case 3:
    for (int n = 0; n < 9; ++n)
      list << QStringLiteral("0") + decimals(n) + (aunits == 2 ? QLatin1Char('g') : QLatin1Char('r'));
    break;
  case 4:
    list << QStringLiteral("N 0d E") << QStringLiteral("N 0d00' E");
    for (int n = 0; n < 5; ++n)
      list << QStringLiteral("N 0d00'00") + decimals(n) + inch + QStringLiteral(" E");
    break;
  default:
    break;
  }
  return list;
}

// One information box: its title, and the text shown for metric and for other units.
struct Derived
{
  const char* title;
  const char* metric;
  const char* imperial;
};
const Derived kDerived[] = {
  {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Mass"), QT_TRANSLATE_NOOP("kvnUnitsDialog", "Kilogramme (kg)"),
   QT_TRANSLATE_NOOP("kvnUnitsDialog", "Libre (lb)")},
  {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Area"), QT_TRANSLATE_NOOP("kvnUnitsDialog", "Square meters (m\u00b2)"),
   QT_TRANSLATE_NOOP("kvnUnitsDialog", "Square feets (ft\u00b2)")},
  {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Perimeter"), QT_TRANSLATE_NOOP("kvnUnitsDialog", "Meters (m)"),
   QT_TRANSLATE_NOOP("kvnUnitsDialog", "Inches and feets (ft)")},
  {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Volume"), QT_TRANSLATE_NOOP("kvnUnitsDialog", "Volume (m\u00b3)"),
   QT_TRANSLATE_NOOP("kvnUnitsDialog", "Cubic feet (ft\u00b3)")},
  {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Area Density"), QT_TRANSLATE_NOOP("kvnUnitsDialog", "Density (kg/m\u00b2)"),
   QT_TRANSLATE_NOOP("kvnUnitsDialog", "Density (lb/ft\u00b2)")},
  {QT_TRANSLATE_NOOP("kvnUnitsDialog", "Temperature"), QT_TRANSLATE_NOOP("kvnUnitsDialog", "Celsius (\u00b0C)"),
   QT_TRANSLATE_NOOP("kvnUnitsDialog", "Fahrenheit (\u00b0F)")}};

// The context must be the one named in the QT_TRANSLATE_NOOP marks above, or the translations are
// not found.
QString trUtf8Text(const char* text) { return QCoreApplication::translate("kvnUnitsDialog", text); }

} // namespace

kvnUnitsDialog::kvnUnitsDialog(OdDbDatabase* pDb, QWidget* parent, Qt::WindowFlags flags)
  : QDialog(parent, flags), m_drawing(pDb)
{
  // The order matters: buildControls ends by filling the controls from the copy, and the signals
  // are connected only afterwards, so the first filling writes nothing back.
  makeWorkingCopy(pDb);
  buildControls();
  connectControls();
}

// The drawing's unit settings copied into a working drawing the dialog edits.
void kvnUnitsDialog::makeWorkingCopy(OdDbDatabase* pDb)
{
  IkvnApplication* app = IkvnApplication::instance();
  OdDbHostAppServices* services = app ? kvnFindService<IkvnDocuments>()->hostAppServices() : nullptr;
  // Without an application the drawing's own host services create the copy.
  if (!services && pDb)
    services = pDb->appServices();
  if (services && pDb)
  {
    // A new drawing, not a clone: it holds just the settings copied below. If services or drawing
    // are missing, the copy stays null.
    m_workingCopy = services->createDatabase(true, OdDb::kMetric);
    OdDbDatabase* wc = m_workingCopy.get();
    wc->setUNITMODE(pDb->getUNITMODE());
    wc->setDIMZIN(pDb->getDIMZIN());
    wc->setLUNITS(pDb->getLUNITS());
    wc->setLUPREC(pDb->getLUPREC());
    wc->setANGBASE(pDb->getANGBASE());
    wc->setAUNITS(pDb->getAUNITS());
    wc->setAUPREC(pDb->getAUPREC());
    setUnits(wc, unitsOf(pDb));
    if (app)
      kvnFindService<IkvnDrawingUnits>()->checkDrawingUnits(wc);
  }

}

// The groups of the dialog, filled from the working copy.
void kvnUnitsDialog::buildControls()
{
  m_lengthType = new QComboBox(this);
  m_unit = new QComboBox(this);
  m_lengthPrecision = new QComboBox(this);
  m_angleType = new QComboBox(this);
  m_anglePrecision = new QComboBox(this);
  m_baseAngleEdit = new QLineEdit(this);
  m_baseAngleSlider = new QSlider(Qt::Horizontal, this);
  m_baseAngleSlider->setRange(0, 359);
  m_unitsDisplay = new QComboBox(this);
  m_leadingZeroes = new QComboBox(this);

  auto* layout = new QVBoxLayout(this);
  auto label = [this](const char* text) {
    auto* l = new QLabel(tr(text), this);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  // A grid row: the label, then the field right-aligned in its column.
  auto row = [&label](QGridLayout* grid, int r, const char* text, QWidget* field, int column = 1) {
    QLabel* l = label(text);
    grid->addWidget(l, r, 0);
    grid->addWidget(field, r, column, Qt::AlignRight);
    return l;
  };
  auto* length = new QGroupBox(tr("Length"), this);
  auto* lengthGrid = new QGridLayout(length);
  row(lengthGrid, 0, "Unit", m_unit);
  row(lengthGrid, 1, "Type", m_lengthType);
  row(lengthGrid, 2, "Precision", m_lengthPrecision);
  layout->addWidget(length);
  auto* angle = new QGroupBox(tr("Angle"), this);
  auto* angleGrid = new QGridLayout(angle);
  // The fields of this grid go in column 2, because the slider takes column 1 in the base angle
  // row.
  row(angleGrid, 0, "Type", m_angleType, 2);
  row(angleGrid, 1, "Precision", m_anglePrecision, 2);
  angleGrid->addWidget(label("Base Angle"), 2, 0);
  angleGrid->addWidget(m_baseAngleSlider, 2, 1);
  angleGrid->addWidget(m_baseAngleEdit, 2, 2, Qt::AlignRight);
  layout->addWidget(angle);
  for (const Derived& d : kDerived)
  {
    auto* box = new QGroupBox(trUtf8Text(d.title), this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* text = new QLabel(trUtf8Text(d.metric), box);
    boxLayout->addWidget(text);
    // Appended in the order of kDerived, since refreshControls pairs the labels with that table by
    // index.
    m_derived << text;
    layout->addWidget(box);
  }
  auto* misc = new QGroupBox(tr("Misc"), this);
  auto* miscGrid = new QGridLayout(misc);
  row(miscGrid, 0, "Units Mode", m_unitsDisplay);
  // The row is hidden, but its combo box is still filled from DIMZIN and read again when the
  // settings are applied.
  QLabel* zeroes = row(miscGrid, 1, "Leading Zeroes", m_leadingZeroes);
  zeroes->hide();
  m_leadingZeroes->hide();
  layout->addWidget(misc);
  auto* preview = new QGroupBox(tr("Preview"), this);
  auto* previewLayout = new QVBoxLayout(preview);
  m_previewLength = new QLabel(QStringLiteral("Preview line 1"), preview);
  m_previewPoint = new QLabel(QStringLiteral("Preview line 2"), preview);
  m_previewAngle = new QLabel(QStringLiteral("Preview line 3"), preview);
  previewLayout->addWidget(m_previewLength);
  previewLayout->addWidget(m_previewPoint);
  previewLayout->addWidget(m_previewAngle);
  layout->addWidget(preview);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The buttons only end the dialog. Neither slot writes to the drawing; that takes a call of
  // applyToDrawing.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The element type is spelled out because the pointers are of different widget classes, from
  // which no common type is deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{m_lengthType, m_unit, m_lengthPrecision, m_angleType,
                                                    m_anglePrecision, m_unitsDisplay, m_leadingZeroes,
                                                    m_baseAngleEdit})
    w->setMinimumWidth(130);
  refreshControls();
}

// Each control writes its setting into the working copy and refreshes the others.
void kvnUnitsDialog::connectControls()
{
  using Index = void (QComboBox::*)(int);
  // The typed member pointer picks the overload that passes an index, where Qt also has one that
  // passes the text.
  const Index changed = &QComboBox::currentIndexChanged;
  auto wc = [this] { return m_workingCopy.get(); };
  // A choice sets the working copy through set (when there is one), then the controls follow.
  auto edits = [this, wc](auto set) {
    // The slot captures its helpers by value, because it outlives this method. The copy is fetched
    // at each signal, so a missing one is noticed then.
    return [this, wc, set](int i) {
      if (OdDbDatabase* p = wc())
        set(p, i);
      refreshControls();
    };
  };
  // The index is not the LUNITS value: Decimal stands at 0 but means 2, so the item data is used.
  connect(m_lengthType, changed, this,
          edits([this](OdDbDatabase* p, int i) { p->setLUNITS(OdInt16(m_lengthType->itemData(i).toInt())); }));
  connect(m_unit, changed, this, edits([this](OdDbDatabase* p, int i) {
            const int code = m_unit->itemData(i).toInt();
            // Reached only by a choice of the user, since refreshControls fills the box with its
            // signals blocked. applyToDrawing relies on this.
            m_unitChosen = true;
            setUnits(p, OdDb::UnitsValue(code));
            // Units other than inches offer only Decimal lengths, so a former type has to go.
            // Choosing Feet (2) while the type is Architectural (4) sets LUNITS to 2 and the
            // precision to two decimals.
            if (code != 1)
            {
              p->setLUNITS(2);
              p->setLUPREC(2);
            }
          }));
  // For this box and the angle boxes below, the index is the stored value, so no item data is
  // needed.
  connect(m_lengthPrecision, changed, this, edits([](OdDbDatabase* p, int i) { p->setLUPREC(OdInt16(i)); }));
  connect(m_angleType, changed, this, edits([](OdDbDatabase* p, int i) { p->setAUNITS(OdInt16(i)); }));
  connect(m_anglePrecision, changed, this, edits([](OdDbDatabase* p, int i) { p->setAUPREC(OdInt16(i)); }));
  // textEdited is sent for typing but not for setText, so only the user's input is parsed.
  connect(m_baseAngleEdit, &QLineEdit::textEdited, this, [this, wc](const QString& text) {
    if (wc())
    {
      try
      {
        wc()->setANGBASE(OdUnitsFormatter::unformatA(OdString::fromQString(text)));
      }
      catch (const OdError&)
      {
        // Text that is no angle leaves the base angle.
      }
    }
    refreshControls();
  });
  // The slider counts degrees and ANGBASE is in radians: 90 is stored as about 1.5708.
  connect(m_baseAngleSlider, &QSlider::valueChanged, this,
          edits([](OdDbDatabase* p, int value) { p->setANGBASE(value * M_PI / 180.0); }));
  connect(m_unitsDisplay, changed, this, edits([](OdDbDatabase* p, int i) { p->setUNITMODE(OdInt16(i)); }));
  connect(m_leadingZeroes, changed, this, edits([this](OdDbDatabase* p, int i) {
            p->setDIMZIN(OdUInt8(m_leadingZeroes->itemData(i).toInt() & 0xFF));
          }));
}

kvnUnitsDialog::~kvnUnitsDialog()
{
  m_workingCopy.release();
  m_drawing.release();
}

void kvnUnitsDialog::refreshControls()
{
  OdDbDatabasePtr wc = m_workingCopy;
  if (wc.isNull())
    return;
  const QList<QObject*> controls = {this,          m_lengthType,      m_unit,         m_lengthPrecision,
                                    m_angleType,   m_anglePrecision,  m_baseAngleEdit, m_baseAngleSlider,
                                    m_unitsDisplay, m_leadingZeroes};
  // Clearing and filling a combo box changes its index. With signals on, each step would write a
  // half-finished value into the copy and start another refresh. The code up to the unblocking
  // must therefore not return early.
  for (QObject* o : controls)
    o->blockSignals(true);
  const int lunits = wc->getLUNITS();
  const int aunits = wc->getAUNITS();
  const int units = int(unitsOf(wc));

  if (m_unit->count() == 0 || m_unit->property(kUnitProperty).toInt() != lunits)
  {
    m_unit->setProperty(kUnitProperty, lunits);
    m_unit->clear();
    for (const UnitEntry& u : kUnits)
      m_unit->addItem(trUtf8Text(u.text), u.code);
  }
  // A unit without an entry shows as the first one, Millimeters, while the copy keeps its real
  // unit. This is why m_unitChosen is needed to tell a shown unit from a chosen one.
  const int unitAt = m_unit->findData(units);
  m_unit->setCurrentIndex(unitAt < 0 ? 0 : unitAt);

  // Made anew each time, because the choices depend on the unit: only Inches (1) adds the three
  // types that write feet, inches or fractions.
  m_lengthType->clear();
  m_lengthType->addItem(tr("Decimal"), 2);
  if (units == 1)
  {
    m_lengthType->addItem(tr("Engineering"), 3);
    m_lengthType->addItem(tr("Architectural"), 4);
    m_lengthType->addItem(tr("Fractional"), 5);
  }
  m_lengthType->setCurrentIndex(m_lengthType->findData(lunits));

  // The texts depend on the length type, so the list is kept until that changes. It must be
  // replaced before the index is set, since the index refers to the new list.
  if (m_lengthPrecision->count() == 0 || m_lengthPrecision->property(kUnitProperty).toInt() != lunits)
  {
    m_lengthPrecision->setProperty(kUnitProperty, lunits);
    m_lengthPrecision->clear();
    m_lengthPrecision->addItems(lengthPrecisions(lunits));
  }
  m_lengthPrecision->setCurrentIndex(wc->getLUPREC());

  if (m_angleType->count() == 0)
    m_angleType->addItems({tr("Degrees"), tr("Degrees/Minutes/Seconds"), tr("Gradians"), tr("Radians"),
                           tr("Surveyor Units")});
  // The items were added in the order of the AUNITS values, from 0 for Degrees to 4 for Surveyor
  // Units.
  m_angleType->setCurrentIndex(aunits);

  // As with the length precision, the list follows the angle type and has to be in place before
  // its index is set.
  if (m_anglePrecision->count() == 0 || m_anglePrecision->property(kUnitProperty).toInt() != aunits)
  {
    m_anglePrecision->setProperty(kUnitProperty, aunits);
    m_anglePrecision->clear();
    m_anglePrecision->addItems(anglePrecisions(aunits));
  }
  m_anglePrecision->setCurrentIndex(wc->getAUPREC());

  const int dimzin = wc->getDIMZIN();
  const int dimazin = wc->getDIMAZIN();
  const int unitMode = wc->getUNITMODE();
  m_baseAngleEdit->setText(
    OdUnitsFormatter::formatA(wc->getANGBASE(), aunits, wc->getAUPREC(), dimazin, unitMode).toQString());
  // The slider holds whole degrees and the fraction is cut off: a base angle of 22.5 puts it at
  // 22.
  m_baseAngleSlider->setValue(int(wc->getANGBASE() / M_PI * 180.0));

  if (m_unitsDisplay->count() == 0)
    m_unitsDisplay->addItems(
      {tr("Display Units in Standard Format (differ from input)"), tr("Display Units in Input Format")});
  m_unitsDisplay->setCurrentIndex(unitMode);

  if (m_leadingZeroes->count() == 0)
  {
    // The numbers are DIMZIN values. 4 and 8 are separate bits for leading and trailing zeros, and
    // 12 is both together.
    const std::pair<const char*, int> zeroes[] = {
      {QT_TR_NOOP("Suppress zero feet and exactly zero inches"), 0},
      {QT_TR_NOOP("Include zero feet and exactly zero inches"), 1},
      {QT_TR_NOOP("Include zero feet and suppress exactly zero inches"), 2},
      {QT_TR_NOOP("Suppress zero feet and include exactly zero inches"), 3},
      {QT_TR_NOOP("Suppress leading decimal zeros"), 4},
      {QT_TR_NOOP("Suppress trailing decimal zeros"), 8},
      {QT_TR_NOOP("Suppress leading and trailing decimal zeros"), 12}};
    for (const auto& z : zeroes)
      m_leadingZeroes->addItem(tr(z.first), z.second);
  }
  m_leadingZeroes->setCurrentIndex(m_leadingZeroes->findData(dimzin));

  const QString gap = QStringLiteral("\t\t ");
  // The sample values are fixed, so only the format changes. With decimal lengths and precision 2,
  // 1.5 reads 1.50, or 1.5 when DIMZIN suppresses trailing zeros.
  m_previewLength->setText(tr("Length") + gap +
                           OdUnitsFormatter::formatL(1.5, lunits, wc->getLUPREC(), dimzin, unitMode).toQString());
  QString point;
  try
  {
    // The copy's own formatter takes its settings from the copy, while the length and angle
    // samples get theirs as arguments. Should it throw, the point stays empty and the refresh
    // still goes on to unblock the signals.
    point = wc->formatter().formatPoint(OdGePoint3d(1.2, 3.5, 0.0)).toQString();
  }
  catch (const OdError&)
  {
    point.clear();
  }
  m_previewPoint->setText(tr("Point") + gap + point);
  m_previewAngle->setText(tr("Angle") + gap +
                          OdUnitsFormatter::formatA(M_PI / 4, aunits, wc->getAUPREC(), dimazin, unitMode).toQString());

  // Centimeters (5) select the metric texts, for example kg and m²; Inches, Feet and Yards select
  // the others. Only the labels change, no value is computed.
  const bool metric = isMetric(units);
  for (int i = 0; i < m_derived.size(); ++i)
    m_derived[i]->setText(trUtf8Text(metric ? kDerived[i].metric : kDerived[i].imperial));

  for (QObject* o : controls)
    o->blockSignals(false);
}

void kvnUnitsDialog::applyToDrawing()
{
  OdDbDatabase* pDb = m_drawing.get();
  OdDbDatabase* wc = m_workingCopy.get();
  // Without a drawing or a copy there is nothing to apply, and no refresh is broadcast.
  if (!pDb || !wc)
    return;
  IkvnConsole* console = getConsole();
  if (console)
  {
    // A selection is cleared before the drawing changes. The console is optional here, and without
    // one the settings are still applied.
    OdDbSelectionSetPtr selection = console->currentSelection(pDb);
    if (!selection.isNull() && selection->numEntities() != 0)
      console->clearSelection(pDb);
  }
  // The controls are read into the copy once more, and the drawing is then filled from the copy
  // alone. AUPREC is not read here; the copy has it from the edits of its combo box.
  wc->setLUNITS(OdInt16(m_lengthType->currentData().toInt()));
  // A unit without an entry stays unless the user picked one.
  if (m_unitChosen || hasUnitEntry(int(unitsOf(pDb))))
    setUnits(wc, OdDb::UnitsValue(m_unit->currentData().toInt()));
  wc->setLUPREC(OdInt16(m_lengthPrecision->currentIndex()));
  wc->setAUNITS(OdInt16(m_angleType->currentIndex()));
  wc->setANGBASE(m_baseAngleSlider->value() * M_PI / 180.0);
  wc->setUNITMODE(OdInt16(m_unitsDisplay->currentIndex()));
  wc->setDIMZIN(OdUInt8(m_leadingZeroes->currentData().toInt() & 0xFF));

  // MEASUREMENT follows the length type and not the unit: Decimal (2) gives kMetric, while types
  // 3, 4 and 5 give kEnglish.
  pDb->setMEASUREMENT(wc->getLUNITS() == 2 ? OdDb::kMetric : OdDb::kEnglish);
  pDb->setUNITMODE(wc->getUNITMODE());
  pDb->setDIMZIN(wc->getDIMZIN());
  pDb->setLUNITS(wc->getLUNITS());
  pDb->setLUPREC(wc->getLUPREC());
  pDb->setANGBASE(wc->getANGBASE());
  pDb->setAUNITS(wc->getAUNITS());
  pDb->setAUPREC(wc->getAUPREC());
  // The unit last: the model is converted with every other variable in place.
  IkvnServices* app = IkvnServices::instance();
  // The conversion stands first in the condition so that it runs even without an application or a
  // console. The view is reset only when it returns true.
  if (kvnChangeDrawingUnit(pDb, unitsOf(wc), true) && app && console)
    console->executeCommand(QStringLiteral("view top"));
  // Sent even when the unit stayed the same, since formats and precisions may have changed.
  if (app)
    app->broadcastRefresh(QStringLiteral("<event-refresh:unit_changed>"), QString());
}
