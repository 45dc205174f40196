// The plot dialog's page setup, device, paper, plot area, offset and scale
// groups: their fills from the working settings and what each control
// changes, through the plot settings validator where it governs the value.
#include "OdqPlotDialog.h"
#include "IkvnAppSettings.h"
#include "IkvnMessages.h"
#include "OdqPlotDialogPrivate.h"
#include "OdqPropertyDialog.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Largest difference between a typed and a stored number that still counts as no change, used for
// the plot offset and the custom scale.
const double kTolerance = 1e-10;

// An empty name and the two spellings of "None" all mean that no page setup is named.
bool hasPageSetupName(const OdString& name)
{
  return !name.isEmpty() && name != OD_T("None") && name != OD_T("<None>");
}

// A finite number, or false.
bool readNumber(const QString& text, double& value)
{
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

QString numberText(double value, int decimals)
{
  return QString::number(value, 'f', decimals);
}

// Up to 16 decimals, without trailing zeros.
QString factorText(double value)
{
  QString text = QString::number(value, 'f', 16);
  // With 16 decimals the text always holds a point, and that point stops this loop: 100 becomes
  // "100.", then "100". Run on a text without a point, the loop would eat the zeros of the number
  // itself.
  while (text.endsWith(QLatin1Char('0')))
    text.chop(1);
  if (text.endsWith(QLatin1Char('.')))
    text.chop(1);
  return text;
}

// The position of an entry is its standard scale type, 0 to 34, so entries must not be reordered.
// Paper and drawing are in the same unit: 1/8" = 1' sets an eighth of an inch against 12 inches,
// which is 1 to 96. The list is built on the first call and kept, so names stay in the language in
// use then.
const QStringList& standardScaleTable()
{
  static const QStringList table = [] {
    struct Entry
    {
      const char* name;
      double paper, drawing;
    };
    static const Entry entries[] = {
      {"Custom", 1, 1},          {"1/128\" = 1'", 1, 1536}, {"1/64\" = 1'", 1, 768}, {"1/32\" = 1'", 1, 384},
      {"1/16\" = 1'", 1, 192},   {"3/32\" = 1'", 1, 128},   {"1/8\" = 1'", 1, 96},   {"3/16\" = 1'", 1, 64},
      {"1/4\" = 1'", 1, 48},     {"3/8\" = 1'", 1, 32},     {"1/2\" = 1'", 1, 24},   {"3/4\" = 1'", 1, 16},
      {"1\" = 1'", 1, 12},       {"3\" = 1'", 1, 4},        {"6\" = 1'", 1, 2},      {"1' = 1'", 1, 1},
      {"1:1", 1, 1},             {"1:2", 1, 2},             {"1:4", 1, 4},           {"1:5", 1, 5},
      {"1:8", 1, 8},             {"1:10", 1, 10},           {"1:16", 1, 16},         {"1:20", 1, 20},
      {"1:30", 1, 30},           {"1:40", 1, 40},           {"1:50", 1, 50},         {"1:100", 1, 100},
      {"2:1", 2, 1},             {"4:1", 4, 1},             {"8:1", 8, 1},           {"10:1", 10, 1},
      {"100:1", 100, 1},         {"1000:1", 1000, 1},       {"1-1/2\" = 1'", 1.5, 12}};
    QStringList list;
    // Each entry becomes "name;paper;drawing;factor"; type 17 gives "1:2;1;2;0.5". The semicolon
    // is the separator scaleEntryField splits at, so no name or translation may contain one.
    for (const Entry& e : entries)
      list.append(QCoreApplication::translate("", e.name) + QLatin1Char(';') + QString::number(e.paper) +
                  QLatin1Char(';') + QString::number(e.drawing) + QLatin1Char(';') +
                  factorText(e.paper / e.drawing));
    return list;
  }();
  return table;
}

// Selects without calling the combo's slot, so a fill is not taken for a choice of the user. A
// text the combo lacks leaves nothing selected (index -1).
void selectText(QComboBox* combo, const QString& text)
{
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(combo->findText(text));
}

} // namespace

// ---- names ---------------------------------------------------------------

QString OdqPlotDialog::plotTypeName(int type)
{
  // The position is the plot type value. PlotArea_currentIndexChanged searches these names to turn
  // a text back into a type, so the order must stay that of the enum and the texts must differ
  // from one another.
  static const QStringList names{QCoreApplication::translate("", "Display"),
                                 QCoreApplication::translate("", "Extents"),
                                 QCoreApplication::translate("", "Limits"),
                                 QCoreApplication::translate("", "View"),
                                 QCoreApplication::translate("", "Window"),
                                 QCoreApplication::translate("", "Layout")};
  return type >= 0 && type < names.size() ? names.at(type) : QString();
}

QString OdqPlotDialog::scaleEntryField(int type, int field)
{
  // A type or field out of range gives an empty text, which lets callers search past the end of
  // the table without a check of their own.
  const QStringList& table = standardScaleTable();
  if (type < 0 || type >= table.size())
    return QString();
  const QStringList fields = table.at(type).split(QLatin1Char(';'));
  return field >= 0 && field < fields.size() ? fields.at(field) : QString();
}

// Slots call this before they change a value a page setup governs, since the settings then no
// longer match the setup they are named after. With refill, the page setup and device groups are
// shown again; without it, the caller's controls already show the new state.
bool OdqPlotDialog::clearPageSetupName(bool refill)
{
  if (!hasPageSetupName(m_pSettings->getPlotSettingsName()))
    return false;
  m_pSettings->setPlotSettingsName(OdString());
  if (refill)
  {
    fillPageSetups();
    fillDeviceInfo();
  }
  return true;
}

// ---- page setups -----------------------------------------------------------

void OdqPlotDialog::fillPageSetups()
{
  if (!m_pageSetups)
    return;
  const OdString name = m_pSettings->getPlotSettingsName();
  const QString none = tr("<None>");
  const QString wanted = hasPageSetupName(name) ? plotToQString(name) : none;
  // Blocked to the end of the function: clearing and filling the combo changes its index, and the
  // slot would then clear the name or load a stored setup over the working settings.
  const QSignalBlocker block(m_pageSetups);
  m_pageSetups->clear();
  m_pageSetups->addItem(none);
  if (OdDbDatabase* pDb = drawing())
  {
    // False asks for the dictionary without creating one, so showing the dialog adds nothing to
    // the drawing. A drawing without it lists just "<None>".
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(pDb->getPlotSettingsDictionaryId(false).openObject());
    QStringList keys;
    if (!pDict.isNull())
      for (OdDbDictionaryIteratorPtr it = pDict->newIterator(); !it->done(); it->next())
      {
        const QString key = plotToQString(it->name());
        if (key.isEmpty())
          continue;
        // Such a key is added at once under the bare text, so it stands before the other names,
        // which are collected and sorted first.
        if (key.startsWith(QLatin1String("<Previous plot>")))
          m_pageSetups->addItem(tr("<Previous plot>"));
        else
          keys.append(key);
      }
    std::sort(keys.begin(), keys.end());
    m_pageSetups->addItems(keys);
  }
  // A name the dictionary does not hold leaves the combo without a selection.
  m_pageSetups->setCurrentIndex(m_pageSetups->findText(wanted));
}

void OdqPlotDialog::PageSetup_currentIndexChanged(const QString& qsText)
{
  if (!m_pageSetups)
    return;
  // The first item is "<None>". Choosing it drops the name and keeps every other setting as it is.
  if (m_pageSetups->count() > 0 && qsText == m_pageSetups->itemText(0))
  {
    clearPageSetupName(false);
    return;
  }
  OdDbDatabase* pDb = drawing();
  if (!pDb || qsText.isEmpty())
    return;
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(pDb->getPlotSettingsDictionaryId(false).openObject());
  if (pDict.isNull())
    return;
  OdDbPlotSettingsPtr pStored = OdDbPlotSettings::cast(pDict->getAt(plotToOdString(qsText), OdDb::kForRead));
  if (pStored.isNull())
    return;
  // The stored setup is copied into the working object, not adopted, so later edits in the dialog
  // leave the dictionary's entry alone. The groups are then filled again because any of their
  // values may have changed.
  m_pSettings->copyFrom(pStored.get());
  fillSettingsGroups();
}

void OdqPlotDialog::PageSetupButtonAdd_clicked()
{
  OdDbDatabase* pDb = drawing();
  if (!pDb)
    return;
  // True creates the dictionary when the drawing has none, and safeOpenObject throws where
  // openObject would answer null. It stays open for write until it is released below.
  OdDbDictionaryPtr pDict = pDb->getPlotSettingsDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  QString proposed;
  // Proposes the first free number: with Setup1 and Setup3 in the dictionary the name is Setup2.
  for (int n = 1;; ++n)
  {
    proposed = QStringLiteral("Setup%1").arg(n);
    if (!pDict->has(plotToOdString(proposed)))
      break;
  }

  OdqPropertyDialog ask(this);
  ask.setWindowTitle(QCoreApplication::translate("", "Add page setup"));
  ask.addWidget(new QLabel(QCoreApplication::translate("", "New page setup name:"), &ask));
  auto* edit = new QLineEdit(proposed, &ask);
  edit->setObjectName(QStringLiteral("pageSetupName"));
  ask.addWidget(edit);
  ask.addButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  if (execDialog(&ask) != QDialog::Accepted)
    return;
  const QString name = edit->text();
  if (name.isEmpty())
    return;
  const OdString key = plotToOdString(name);
  // A name already taken ends the call, so adding never replaces a stored setup.
  if (pDict->has(key))
    return;

  // Both values are taken before they can change: setAt hands the object to the dictionary, which
  // can alter its residency, and the old name is needed again if the key is refused.
  const bool wasInDrawing = m_pSettings->isDBRO();
  const OdString previousName = m_pSettings->getPlotSettingsName();
  m_pSettings->setPlotSettingsName(key);
  try
  {
    pDict->setAt(key, m_pSettings);
  }
  catch (const OdError&)
  {
    // The dictionary refuses keys with | * ? < >.
    m_pSettings->setPlotSettingsName(previousName);
    // Without a message service the refusal passes silently; the old name is back in either case.
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->messageBox(QCoreApplication::translate("", "%1 Error").arg(kvnFindService<IkvnAppSettings>()->applicationName()),
                      tr("\"%1\" cannot be a page setup name.").arg(name), QString(), QString(),
                      QMessageBox::Critical, QMessageBox::Ok, 0);
    return;
  }
  // The object just stored now belongs to the dictionary. The dialog goes on with a fresh copy,
  // otherwise each later edit would also change the stored page setup. The copy joins the drawing
  // only if the working settings were there before.
  OdDbPlotSettingsPtr pFresh = OdDbPlotSettings::createObject();
  if (wasInDrawing)
    pDb->addOdDbObject(pFresh);
  pFresh->copyFrom(m_pSettings.get());
  m_pSettings = pFresh;
  // Released before the combo changes: the selection below is made with signals on, and the page
  // setup slot opens this same dictionary for read, which conflicts with its being open for write.
  pDict = nullptr;

  if (m_pageSetups)
  {
    // The new name goes to the end of the list; the next fillPageSetups sorts it in.
    m_pageSetups->addItem(name);
    m_pageSetups->setCurrentIndex(m_pageSetups->findText(name));
  }
}

// ---- device --------------------------------------------------------------

void OdqPlotDialog::fillDevices()
{
  if (!m_devices)
    return;
  OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
  const QSignalBlocker block(m_devices);
  m_devices->clear();
  const OdString device = m_pSettings->getPlotCfgName();
  const QString none = tr("None");
  QString wanted = device.isEmpty() || device == OD_T("None") ? none : plotToQString(device);
  // Without a validator there is no device list, so the combo offers "None" and the device the
  // settings name, and the settings stay unchanged.
  if (!pValidator)
  {
    m_devices->addItem(none);
    if (wanted != none)
      m_devices->addItem(wanted);
    m_devices->setCurrentIndex(m_devices->findText(wanted));
    fillDeviceInfo();
    return;
  }
  OdStringArray devices;
  pValidator->plotDeviceList(devices);
  for (const OdString& name : devices)
    m_devices->addItem(name == OD_T("None") ? none : plotToQString(name));
  // The settings name a device that is not in the list, perhaps from another machine. The default
  // printer takes its place, first with the present paper, then with no paper named. This fill
  // therefore can change the working settings.
  if (m_devices->findText(wanted) < 0)
  {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (!defaultPrinter.isNull())
    {
      const OdString printerName = plotToOdString(defaultPrinter.printerName());
      if (pValidator->setPlotCfgName(m_pSettings, printerName, m_pSettings->getCanonicalMediaName()) == eOk ||
          pValidator->setPlotCfgName(m_pSettings, printerName, OdString()) == eOk)
        wanted = defaultPrinter.printerName();
    }
    // Reached when there is no default printer, when it was refused, or when it was accepted but
    // is not in the list. The settings then go to no device, and the combo shows its first item.
    if (m_devices->findText(wanted) < 0)
    {
      pValidator->setPlotCfgName(m_pSettings, OD_T("None"), OD_T("none_user_media"));
      wanted = m_devices->itemText(0);
    }
  }
  m_devices->setCurrentIndex(m_devices->findText(wanted));
  fillDeviceInfo();
}

void OdqPlotDialog::fillDeviceInfo()
{
  const OdString device = m_pSettings->getPlotCfgName();
  const bool hasDevice = !device.isEmpty() && device != OD_T("None");
  const QString deviceText = hasDevice ? plotToQString(device) : QString();
  if (m_plotter)
    m_plotter->setText(hasDevice ? deviceText : tr("None"));
  if (m_where)
    m_where->setText(hasDevice ? QString() : tr("Not applicable"));
  if (m_description)
    m_description->setText(
      hasDevice ? QString() : tr("The layout will not be plotted unless a new plotter configuration name is selected."));
  if (m_plotToFile)
  {
    // File output exists for every device; a change of device starts without it.
    if (deviceText != m_shownDevice)
    {
      // Unchecked only when the device differs from the one shown last. This function also runs
      // when just the page setup name is dropped, and the user's choice of file output must
      // survive that.
      const QSignalBlocker block(m_plotToFile);
      m_plotToFile->setChecked(false);
    }
    m_plotToFile->setEnabled(hasDevice);
  }
  // Must follow the comparison above; set earlier, no change of device would ever be noticed.
  m_shownDevice = deviceText;
  fillCopies();
  updatePropertiesButton();
}

void OdqPlotDialog::PrinterPlotter_currentIndexChanged(const QString& qsText)
{
  // On both sides an empty name stands for no device, so the translated "None" of the combo and
  // the "None" or empty name in the settings compare as equal.
  QString name = qsText == tr("None") ? QString() : qsText;
  const OdString current = m_pSettings->getPlotCfgName();
  const QString currentName = current == OD_T("None") ? QString() : plotToQString(current);
  // Choosing the present device again is no change, so the page setup name is kept.
  if (name == currentName)
  {
    updatePropertiesButton();
    return;
  }
  clearPageSetupName(true);
  if (OdDbPlotSettingsValidator* pValidator = plotSettingsValidator())
  {
    if (!name.isEmpty())
    {
      const OdString device = plotToOdString(name);
      // Tries to keep the present paper; if the device refuses it, a second call names no paper.
      // Only when both fail does the name become empty, and the branch below then sets no device.
      if (pValidator->setPlotCfgName(m_pSettings, device, m_pSettings->getCanonicalMediaName()) != eOk &&
          pValidator->setPlotCfgName(m_pSettings, device, OdString()) != eOk)
        name.clear();
    }
    if (name.isEmpty())
      pValidator->setPlotCfgName(m_pSettings, OD_T("None"), OD_T("none_user_media"));
  }
  fillPageSetups();
  fillDeviceInfo();
  fillPaperSizes();
  // The device brought its own paper, margins and units: the groups that show them follow.
  fillPlotArea();
  fillPlotOffset();
  fillPlotScale();
  fillOrientation();
}

// ---- paper ---------------------------------------------------------------

void OdqPlotDialog::fillPaperSizes()
{
  OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
  if (!m_papers || !pValidator)
    return;
  OdStringArray media;
  pValidator->canonicalMediaNameList(m_pSettings, media);
  const QSignalBlocker block(m_papers);
  m_papers->clear();
  // Fallback when the paper of the settings is not in the list: the first size with "A4" in its
  // name, else the first size, else no selection. This changes what the combo shows and not the
  // settings.
  int firstA4 = -1;
  for (int i = 0; i < int(media.size()); ++i)
  {
    const QString text = plotToQString(pValidator->getLocaleMediaName(m_pSettings, i));
    m_papers->addItem(text);
    if (firstA4 < 0 && text.contains(QLatin1String("A4")))
      firstA4 = i;
  }
  int index = m_papers->findText(
    plotToQString(pValidator->getLocaleMediaName(m_pSettings, m_pSettings->getCanonicalMediaName())));
  if (index < 0)
    index = firstA4;
  if (index < 0 && m_papers->count() > 0)
    index = 0;
  m_papers->setCurrentIndex(index);
}

// Turns a displayed paper name back into the validator's own. Both lists share one index, so the
// first displayed name that matches gives the canonical name at that position; an unknown name
// gives the first paper.
OdString OdqPlotDialog::canonicalMediaName(const QString& localeName) const
{
  OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
  if (!pValidator)
    return OdString();
  OdStringArray media;
  pValidator->canonicalMediaNameList(m_pSettings, media);
  for (int i = 0; i < int(media.size()); ++i)
    if (plotToQString(pValidator->getLocaleMediaName(m_pSettings, i)) == localeName)
      return media[i];
  // An empty list has no first name: no media.
  return media.isEmpty() ? OdString() : media[0];
}

void OdqPlotDialog::PaperSizes_currentIndexChanged(const QString& qsText)
{
  OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
  if (!pValidator)
    return;
  const OdString media = canonicalMediaName(qsText);
  if (media == m_pSettings->getCanonicalMediaName())
    return;
  clearPageSetupName(true);
  // A refused paper leaves the old one in the settings, and the refill puts the combo back on it.
  if (pValidator->setCanonicalMediaName(m_pSettings, media) != eOk)
  {
    fillPaperSizes();
    return;
  }
  // The device's own units for this paper.
  OdDbPlotSettingsPtr pProbe = OdDbPlotSettings::createObject();
  // The probe is given the same device and paper just to see which units result. It is a separate
  // object, so the question does not disturb the working settings, which take the units only if
  // they differ.
  pValidator->setPlotCfgName(pProbe, m_pSettings->getPlotCfgName(), media);
  if (pProbe->plotPaperUnits() != m_pSettings->plotPaperUnits())
    pValidator->setPlotPaperUnits(m_pSettings, pProbe->plotPaperUnits());
  fillPlotArea();
  fillPlotOffset();
  fillPlotScale();
  fillOrientation();
}

// ---- what to plot ------------------------------------------------------------

void OdqPlotDialog::fillPlotArea()
{
  const int type = m_pSettings->plotType();
  const QString typeText = plotTypeName(type);
  // A plot type outside 0 to 5 has no name, and the combo then stays as it is. A known type the
  // combo does not list is added to it.
  if (m_plotArea && !typeText.isEmpty())
  {
    const QSignalBlocker block(m_plotArea);
    if (m_plotArea->findText(typeText) < 0)
      m_plotArea->addItem(typeText);
    m_plotArea->setCurrentIndex(m_plotArea->findText(typeText));
  }
  if (m_views)
  {
    const QString view = plotToQString(m_pSettings->getPlotViewName());
    {
      // The inner braces end the blocking before the selection further down, which needs the
      // signal.
      const QSignalBlocker block(m_views);
      if (!view.isEmpty() && m_views->findText(view) < 0)
        m_views->addItem(view);
      m_views->setCurrentIndex(m_views->findText(view));
    }
    m_views->setVisible(type == OdDbPlotSettings::kView);
    // A view plot names a view: the first one, through the view slot.
    if (type == OdDbPlotSettings::kView && view.isEmpty() && m_views->count() > 0)
    {
      // Setting -1 first makes the step to 0 a change that emits a signal. The slot stores the
      // view's name and calls this function again; with a name stored, that nested call does not
      // come back here.
      m_views->setCurrentIndex(-1);
      m_views->setCurrentIndex(0);
    }
  }
  if (m_window)
    m_window->setVisible(type == OdDbPlotSettings::kWindow);
}

void OdqPlotDialog::PlotArea_currentIndexChanged(const QString& qsText)
{
  // The position of the text is the type: "Extents" gives 1. An empty text matches the empty name
  // of type 6 and any other unknown text ends at 7, so the test for more than 5 below turns both
  // away.
  int type = 0;
  while (type < 7 && plotTypeName(type) != qsText)
    ++type;
  if (type == m_pSettings->plotType())
    return;
  OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
  if (type > 5 || !pValidator)
  {
    fillPlotArea();
    return;
  }
  if (type == OdDbPlotSettings::kWindow)
  {
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;
    m_pSettings->getPlotWindowArea(xMin, yMin, xMax, yMax);
    // A window plot needs an area with some width and height. Four zeros fail, for example, and
    // the dialog closes with 2 so that the user can pick a window. The negated comparisons also
    // catch values that are not numbers.
    if (!(xMin < xMax) || !(yMin < yMax))
    {
      done(2);
      return;
    }
  }
  pValidator->setPlotType(m_pSettings, OdDbPlotSettings::PlotType(type));
  // The type is read back because the validator may refuse it. Centring and fitting are not
  // offered for a layout plot, so a checked centre box leads to the origin 0,0 and a checked fit
  // box to a scale that is not a standard one.
  if (m_pSettings->plotType() == OdDbPlotSettings::kLayout)
  {
    if (m_center && m_center->isChecked())
      pValidator->setPlotOrigin(m_pSettings, 0.0, 0.0);
    if (m_fitToPaper && m_fitToPaper->isChecked())
      pValidator->setUseStandardScale(m_pSettings, false);
  }
  fillPlotArea();
  fillPlotOffset();
  fillPlotScale();
}

void OdqPlotDialog::PlotAreaView_currentIndexChanged(const QString& qsText)
{
  if (OdDbPlotSettingsValidator* pValidator = plotSettingsValidator())
    pValidator->setPlotViewName(m_pSettings, plotToOdString(qsText));
  // Shows what the settings hold after the call, whether or not the validator took the name.
  fillPlotArea();
}

void OdqPlotDialog::PlotAreaWindowButton_clicked()
{
  done(2);
}

// ---- offset --------------------------------------------------------------

QStringList OdqPlotDialog::plotOriginTexts() const
{
  // The origin is stored in millimetres along the unrotated paper; the dialog shows it along the
  // turned one. With 90 degrees and inches, a stored 25.4 and 50.8 are swapped to 50.8 and 25.4
  // and shown as "2.000000" and "1.000000".
  double x = 0.0, y = 0.0;
  m_pSettings->getPlotOrigin(x, y);
  const int rotation = m_pSettings->plotRotation();
  if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees)
    std::swap(x, y);
  const bool inches = m_pSettings->plotPaperUnits() == OdDbPlotSettings::kInches;
  if (inches)
  {
    x /= 25.4;
    y /= 25.4;
  }
  const int decimals = inches ? 6 : 2;
  return {numberText(x, decimals), numberText(y, decimals)};
}

void OdqPlotDialog::fillPlotOffset()
{
  const QStringList texts = plotOriginTexts();
  const QString unit = paperUnitText(m_pSettings->plotPaperUnits());
  // A centred plot takes no typed offset: the fields still show the origin but are disabled.
  const bool centred = m_pSettings->plotCentered();
  for (QLineEdit* edit : {m_offsetX.data(), m_offsetY.data()})
    if (edit)
    {
      edit->setText(edit == m_offsetX ? texts.at(0) : texts.at(1));
      edit->setEnabled(!centred);
    }
  for (QLabel* label : {m_unitX.data(), m_unitY.data()})
    if (label)
    {
      label->setText(unit);
      label->setEnabled(!centred);
    }
  if (m_center)
  {
    const QSignalBlocker block(m_center);
    m_center->setChecked(centred);
    m_center->setEnabled(m_pSettings->plotType() != OdDbPlotSettings::kLayout);
  }
}

void OdqPlotDialog::PlotOffset_edited()
{
  if (!m_offsetX || !m_offsetY)
    return;
  // Compares texts first, because the shown text is rounded. A stored 3.14159 mm appears as
  // "3.14", and leaving the field untouched must not store 3.14 or drop the page setup name.
  const QStringList texts = plotOriginTexts();
  if (m_offsetX->text() == texts.at(0) && m_offsetY->text() == texts.at(1))
    return;
  double x = 0.0, y = 0.0;
  OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
  if (!m_offsetX->text().isEmpty() && !m_offsetY->text().isEmpty() && readNumber(m_offsetX->text(), x) &&
      readNumber(m_offsetY->text(), y) && pValidator)
  {
    // The way back from plotOriginTexts: with 90 degrees and inches, a typed 2 and 1 become 50.8
    // and 25.4, then are swapped and stored as 25.4 and 50.8.
    if (m_pSettings->plotPaperUnits() == OdDbPlotSettings::kInches)
    {
      x *= 25.4;
      y *= 25.4;
    }
    const int rotation = m_pSettings->plotRotation();
    if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees)
      std::swap(x, y);
    double oldX = 0.0, oldY = 0.0;
    m_pSettings->getPlotOrigin(oldX, oldY);
    if (std::fabs(x - oldX) > kTolerance || std::fabs(y - oldY) > kTolerance)
    {
      clearPageSetupName(true);
      pValidator->setPlotOrigin(m_pSettings, x, y);
    }
  }
  // Replaces a text that is no number with the stored value, and gives an accepted one its usual
  // decimals.
  fillPlotOffset();
}

void OdqPlotDialog::PlotOffset_changed()
{
  if (!m_center || m_center->isChecked() == m_pSettings->plotCentered())
    return;
  if (OdDbPlotSettingsValidator* pValidator = plotSettingsValidator())
  {
    clearPageSetupName(true);
    pValidator->setPlotCentered(m_pSettings, m_center->isChecked());
  }
  fillPlotOffset();
}

// ---- scale ---------------------------------------------------------------

bool OdqPlotDialog::fitToPaperInSettings() const
{
  // Fit to paper is held as a standard scale type, which counts only while standard scales are in
  // use. A layout plot never counts as fitted, whatever scale it holds.
  return m_pSettings->useStandardScale() && m_pSettings->stdScaleType() == OdDbPlotSettings::kScaleToFit &&
         m_pSettings->plotType() != OdDbPlotSettings::kLayout;
}

void OdqPlotDialog::fillPlotScale()
{
  // Without a standard scale in use, or with a type outside the table, the combo shows entry 0,
  // "Custom".
  int shown = m_pSettings->stdScaleType();
  if (shown > 34 || shown < 0 || !m_pSettings->useStandardScale())
    shown = 0;
  if (m_scales)
    selectText(m_scales, scaleEntryField(shown, 0));
  const bool fit = fitToPaperInSettings();
  const bool layoutPlot = m_pSettings->plotType() == OdDbPlotSettings::kLayout;
  if (m_scales)
    m_scales->setEnabled(!fit);
  if (m_fitToPaper)
  {
    const QSignalBlocker block(m_fitToPaper);
    m_fitToPaper->setChecked(fit);
    m_fitToPaper->setEnabled(!layoutPlot);
  }
  double paper = 0.0, drawing = 0.0;
  if (fit)
  {
    // A fitted plot shows the numbers of entry 0, 1 and 1, in place of the custom scale in the
    // settings. The fields are disabled, so these numbers are not taken for input.
    if (!readNumber(scaleEntryField(0, 1), paper))
      paper = 0.0;
    if (!readNumber(scaleEntryField(0, 2), drawing))
      drawing = 0.0;
  }
  else
    m_pSettings->getCustomPrintScale(paper, drawing);
  const int decimals = m_pSettings->plotPaperUnits() == OdDbPlotSettings::kInches ? 2 : 4;
  for (QLineEdit* edit : {m_paperScale.data(), m_drawingScale.data()})
    if (edit)
    {
      edit->setText(numberText(edit == m_paperScale ? paper : drawing, decimals));
      edit->setEnabled(!fit);
    }
  if (m_drawingUnit)
    m_drawingUnit->setEnabled(!fit);
  if (m_scaleLineweights)
  {
    const QSignalBlocker block(m_scaleLineweights);
    m_scaleLineweights->setChecked(m_pSettings->scaleLineweights());
    // A model space plot cannot change this option.
    m_scaleLineweights->setEnabled(!m_pSettings->modelType());
  }
  if (m_paperUnits)
  {
    const QSignalBlocker block(m_paperUnits);
    const QString unit = paperUnitText(m_pSettings->plotPaperUnits());
    // Units without a text select the second item.
    if (unit.isEmpty())
      m_paperUnits->setCurrentIndex(1);
    else
    {
      if (m_paperUnits->findText(unit) < 0)
        m_paperUnits->addItem(unit);
      m_paperUnits->setCurrentIndex(m_paperUnits->findText(unit));
    }
  }
}

void OdqPlotDialog::PlotScale_currentIndexChanged(const QString& qsText)
{
  // The position in the table is the scale type: "1:2" gives 17. "Custom" gives 0 and an unknown
  // text 35; neither changes the settings, and the refill puts the combo back on the stored scale.
  int type = 0;
  while (type < 35 && scaleEntryField(type, 0) != qsText)
    ++type;
  OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
  if (type >= 1 && type <= 34 && pValidator)
  {
    if (m_pSettings->useStandardScale() && type == m_pSettings->stdScaleType())
      return;
    clearPageSetupName(true);
    pValidator->setStdScaleType(m_pSettings, OdDbPlotSettings::StdScaleType(type));
  }
  fillPlotScale();
}

void OdqPlotDialog::PlotScaleFitToPaper_changed()
{
  if (!m_fitToPaper)
    return;
  // Looks at the scale alone, without the plot type that fitToPaperInSettings also tests, because
  // the scale is what this box writes.
  const bool inSettings =
    m_pSettings->useStandardScale() && m_pSettings->stdScaleType() == OdDbPlotSettings::kScaleToFit;
  if (m_fitToPaper->isChecked() == inSettings)
    return;
  if (OdDbPlotSettingsValidator* pValidator = plotSettingsValidator())
  {
    clearPageSetupName(true);
    // The box still holds the user's choice here, since dropping the name refills the page setup
    // and device groups and not the scale group. Unchecking turns standard scales off, so the
    // custom scale applies.
    if (m_fitToPaper->isChecked())
      pValidator->setStdScaleType(m_pSettings, OdDbPlotSettings::kScaleToFit);
    else
      pValidator->setUseStandardScale(m_pSettings, false);
  }
  fillPlotScale();
}

void OdqPlotDialog::Unit_edited()
{
  if (fitToPaperInSettings() || !m_paperScale || !m_drawingScale)
    return;
  double paper = 0.0, drawing = 0.0;
  if (!m_paperScale->text().isEmpty() && !m_drawingScale->text().isEmpty() &&
      readNumber(m_paperScale->text(), paper) && readNumber(m_drawingScale->text(), drawing))
  {
    double oldPaper = 0.0, oldDrawing = 0.0;
    m_pSettings->getCustomPrintScale(oldPaper, oldDrawing);
    // Compares the two numbers and not their ratio: 2 and 4 in place of 1 and 2 is a change,
    // though the scale is the same.
    if (std::fabs(paper - oldPaper) > kTolerance || std::fabs(drawing - oldDrawing) > kTolerance)
      if (OdDbPlotSettingsValidator* pValidator = plotSettingsValidator())
        pValidator->setCustomPrintScale(m_pSettings, paper, drawing);
  }
  fillPlotScale();
}

void OdqPlotDialog::PlotUnit_currentIndexChanged(const QString& qsText)
{
  // The search relies on inches, millimetres and pixels having the values 0 to 2. An unknown text
  // ends at 3 and only refills the scale group.
  int units = 0;
  while (units < 3 && paperUnitText(units) != qsText)
    ++units;
  OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
  if (units < 3 && pValidator)
  {
    if (units == m_pSettings->plotPaperUnits())
      return;
    clearPageSetupName(true);
    pValidator->setPlotPaperUnits(m_pSettings, OdDbPlotSettings::PlotPaperUnits(units));
    // Both groups depend on the units, in their decimals and unit texts: a stored offset of 25.4
    // reads "25.40" in millimetres and "1.000000" in inches.
    fillPlotScale();
    fillPlotOffset();
    return;
  }
  fillPlotScale();
}

void OdqPlotDialog::PlotScaleLineweights_changed()
{
  if (!m_scaleLineweights || m_scaleLineweights->isChecked() == m_pSettings->scaleLineweights())
    return;
  // Written straight to the settings, so this option works without a validator.
  m_pSettings->setScaleLineweights(m_scaleLineweights->isChecked());
  fillPlotScale();
}
