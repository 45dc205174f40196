// The plot dialog's plot style tables, shaded viewport options, plot
// options, orientation, and the printer that goes with the chosen device.
#include "OdqPlotDialog.h"
#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMessages.h"
#include "IkvnPlotStyles.h"
#include "OdqPlotDialogPrivate.h"
#include "OdqPropertyDialog.h"

#include "IkvnAppProps.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "OdPsPlotStyleTable.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIntValidator>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Returns a reference to one flag for the whole process, so the reader and the writers below share
// it whichever dialog object is open.
bool& plotStyleHintPending()
{
  static bool pending = true;
  return pending;
}

// The system printer of a name, in any letter case; null when there is none.
QPrinterInfo systemPrinterNamed(const QString& name)
{
  // An empty name, which deviceName() gives for no device, ends here before the system's printers
  // are enumerated.
  if (name.isEmpty())
    return QPrinterInfo();
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
    if (!info.isNull() && info.printerName().compare(name, Qt::CaseInsensitive) == 0)
      return info;
  return QPrinterInfo();
}

// The stored text "None" becomes an empty string, so callers need just one isEmpty() test for "no
// device".
QString deviceName(const OdDbPlotSettings* pSettings)
{
  const OdString device = pSettings->getPlotCfgName();
  return device == OD_T("None") ? QString() : plotToQString(device);
}

// The box goes over the active modal window, the dialog.
void warn(const char* titleTemplate, const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(QCoreApplication::translate("", titleTemplate).arg(kvnFindService<IkvnAppSettings>()->applicationName()), text, QString(),
                    QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
}

} // namespace

void OdqPlotDialog::resetPlotStyleHint()
{
  plotStyleHintPending() = true;
}

// ---- plot style tables ---------------------------------------------------

QString OdqPlotDialog::plotStyleFolder()
{
  // The environment value serves twice: as the result when there is no property store, and as the
  // default handed to that store's lookup.
  const QString fallback = qEnvironmentVariable("DDPLOTSTYLEPATHS");
  QString paths = fallback;
  if (IkvnAppProps* props = getAppProps())
    paths = plotToQString(props->stringValue(OD_T("Vars/ddplotstylepaths"), plotToOdString(fallback)));
  // The variable names the folders the validator lists tables from.
  if (!paths.isEmpty())
  {
    // The whole text is first tried as one folder, so an existing folder whose own name contains
    // the separator is not cut apart. Otherwise it is split at the platform's list separator, and
    // the first entry that exists as a folder wins.
    const QStringList folders =
      QFileInfo(paths).isDir() ? QStringList{paths} : paths.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& folder : folders)
      if (QFileInfo(folder).isDir())
        return folder;
  }
  // Reached when the variable is empty or names no existing folder.
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    return QString();
  const QString library = projects->contentLibraryPathForKind(0) + QStringLiteral("/PlotStyles");
  if (QFileInfo(library).isDir())
    return library;
  // This last choice is returned without a check that the folder exists, so a caller has to test
  // the result itself.
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->documentsFolder() + QStringLiteral("/PlotStyles") : QString();
}

// Rebuilds the combo from the validator's list and selects the table the settings hold. Without a
// validator, or when its list cannot be read, the combo keeps its old entries.
void OdqPlotDialog::fillPlotStyleTables()
{
  OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
  if (!pValidator || !m_plotStyles)
    return;
  OdStringArray tables;
  if (pValidator->plotStyleSheetList(tables) != eOk)
    return;
  OdDbPlotSettingsValidatorPEPtr pPE = OdDbPlotSettingsValidatorPE::cast(pValidator);
  if (!pPE.isNull())
  {
    IkvnDocuments* app = kvnFindService<IkvnDocuments>();
    OdStringArray own;
    // Two lists of different length are taken to mean that the validator's list is out of date: it
    // is refreshed and read again into the emptied array.
    if (pPE->plotStyleSheetList(own, app ? app->hostAppServices() : nullptr) == eOk && own.size() != tables.size())
    {
      pValidator->refreshLists(nullptr);
      tables.clear();
      pValidator->plotStyleSheetList(tables);
    }
  }
  OdDbDatabase* pDb = drawing();
  // Without a drawing the dialog assumes colour-dependent styles, and then lists just the names
  // ending in "ctb", in any letter case.
  const bool colourDependent = !pDb || pDb->getPSTYLEMODE();
  const QString none = tr("None");
  // Clearing, filling and selecting would otherwise emit currentIndexChanged and re-enter
  // PlotStyles_currentIndexChanged(), which itself calls this method.
  const QSignalBlocker block(m_plotStyles);
  m_plotStyles->clear();
  m_plotStyles->addItem(none);
  for (const OdString& table : tables)
  {
    const QString name = plotToQString(table);
    if (colourDependent && QFileInfo(name).suffix().compare(QLatin1String("ctb"), Qt::CaseInsensitive) != 0)
      continue;
    m_plotStyles->addItem(name);
  }
  const QString current = plotToQString(m_pSettings->getCurrentStyleSheet());
  QString wanted = current.isEmpty() ? none : current;
  // This compares the bare name with entry 0, "None", and so must run before the missing suffix is
  // added to wanted.
  if (m_styleEdit)
    m_styleEdit->setEnabled(wanted != m_plotStyles->itemText(0));
  // A table the settings name but the list lacks still gets an entry, directly below "None", so
  // the selection keeps showing the stored value. For example, "office.ctb" appears as "office.ctb
  // (missing)"; the change handler cuts the suffix off again.
  if (m_plotStyles->findText(wanted) < 0)
  {
    wanted += tr(" (missing)");
    m_plotStyles->insertItem(1, wanted);
  }
  m_plotStyles->setCurrentIndex(m_plotStyles->findText(wanted));
}

// Takes one of two paths. A name that differs from the settings is stored and the list refilled; a
// name that is already current goes on to the one-time folder check at the end.
void OdqPlotDialog::PlotStyles_currentIndexChanged(const QString& qsText)
{
  const QString none = tr("None");
  const QString missing = tr(" (missing)");
  QString name = qsText == none ? QString() : qsText;
  // The last occurrence is cut, and a position above 0 means some name is left in front of it:
  // "office.ctb (missing)" becomes "office.ctb", which can then be compared with the settings.
  const int cut = name.lastIndexOf(missing);
  const bool chosenMissing = cut > 0;
  if (chosenMissing)
    name.truncate(cut);
  if (name != plotToQString(m_pSettings->getCurrentStyleSheet()))
  {
    if (OdDbPlotSettingsValidator* pValidator = plotSettingsValidator())
    {
      clearPageSetupName(true);
      pValidator->setCurrentStyleSheet(m_pSettings, plotToOdString(name));
      // The name is read back from the settings, not taken from the combo, so the flag matches
      // what the validator actually stored.
      m_pSettings->setShowPlotStyles(!m_pSettings->getCurrentStyleSheet().isEmpty());
    }
    // The refill runs even without a validator, which puts the combo back on the table the
    // settings still hold.
    fillPlotStyleTables();
    return;
  }
  if (!plotStyleHintPending() || !m_plotStyles)
    return;
  const bool onlyNone = m_plotStyles->count() == 1;
  // A count of 1 means the list holds "None" and no table at all. The other case is a selected
  // entry that carries the missing suffix.
  if (onlyNone || (m_plotStyles->findText(none) >= 0 && chosenMissing))
  {
    const QString folder = plotStyleFolder();
    if (folder.isEmpty())
      warn("%1 Warning",
           tr("You should define environment variable DDPLOTSTYLEPATHS to get plot styles in this combo box."));
    if (m_styleEdit)
      m_styleEdit->setEnabled(!folder.isEmpty() && QFileInfo(folder).isDir());
  }
  // Cleared even when no warning was due, so the check itself runs once until resetPlotStyleHint()
  // is called.
  plotStyleHintPending() = false;
}

// Opens the current table for editing once the style module loads and the table's file is found
// and readable. A missing module is reported on the console; the other failures end quietly.
void OdqPlotDialog::PlotStyleEditButton_clicked()
{
  const OdString table = m_pSettings->getCurrentStyleSheet();
  if (table.isEmpty())
    return;
  const OdString moduleName(OD_T("PlotStyleServices"));
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(moduleName, true);
  // The cast also yields null for a null module, so this one test covers both a failed load and a
  // module of another type.
  if (!dynamic_cast<OdPsPlotStyleServices*>(pModule.get()))
  {
    if (IkvnConsole* console = getConsole())
      console->putMessage(QCoreApplication::translate("", "Module %1 was not found").arg(plotToQString(moduleName)), 0);
    return;
  }
  OdDbDatabase* pDb = drawing();
  // The drawing's own services come first; the application's stand in when no drawing is there to
  // supply them.
  OdDbHostAppServices* services = pDb ? pDb->appServices() : nullptr;
  if (!services && plotApp())
    services = kvnFindService<IkvnDocuments>()->hostAppServices();
  if (!services)
    return;
  const OdString path = services->findFile(table, pDb);
  if (path.isEmpty() || !odrxSystemServices() || !odrxSystemServices()->accessFile(path, Oda::kFileRead))
    return;
  if (IkvnPlotStyles* app = kvnFindService<IkvnPlotStyles>())
    app->editPlotStyleTable(path);
  // The list is read again because the edit may have changed which tables exist.
  fillPlotStyleTables();
}

// ---- shaded viewport options -----------------------------------------------

void OdqPlotDialog::fillShadeOptions()
{
  const int level = m_pSettings->shadePlotResLevel();
  if (m_shade)
  {
    const QSignalBlocker block(m_shade);
    // The settings' enum value is used as the combo index and Shade_currentIndexChanged() casts it
    // back, so the entries must stay in enum order. The quality combo depends on the same match.
    m_shade->setCurrentIndex(m_pSettings->shadePlot());
  }
  if (m_quality)
  {
    const QSignalBlocker block(m_quality);
    m_quality->setCurrentIndex(level);
  }
  if (m_dpi)
  {
    // Draft shows 0 in the field, while the custom DPI in the settings stays as it is.
    m_dpi->setText(level == OdDbPlotSettings::kDraft ? QStringLiteral("0")
                                                     : QString::number(m_pSettings->shadePlotCustomDPI()));
    m_dpi->setEnabled(level == OdDbPlotSettings::kCustom);
  }
}

void OdqPlotDialog::Shade_currentIndexChanged(int index)
{
  // Qt reports index -1 for a combo without a selection; casting that to the enum would store an
  // invalid type.
  if (index < 0 || index == m_pSettings->shadePlot())
    return;
  m_pSettings->setShadePlot(OdDbPlotSettings::ShadePlotType(index));
  clearPageSetupName(true);
  fillShadeOptions();
}

// Stores a quality level together with the DPI that belongs to it, so the number shown follows the
// level.
void OdqPlotDialog::Quality_currentIndexChanged(int index)
{
  if (index < 0 || index > OdDbPlotSettings::kCustom || index == m_pSettings->shadePlotResLevel())
    return;
  static const int dpis[] = {200, 150, 300, 600, 600};
  // The table is indexed by level and has no entry for kCustom, which keeps the DPI already
  // stored. Index 2, for example, stores 300.
  const int dpi = index == OdDbPlotSettings::kCustom ? m_pSettings->shadePlotCustomDPI() : dpis[index];
  // The level is kCustom while the DPI is written, and the chosen level is set last, so it is the
  // one that remains.
  m_pSettings->setShadePlotResLevel(OdDbPlotSettings::kCustom);
  m_pSettings->setShadePlotCustomDPI(OdInt16(dpi));
  m_pSettings->setShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel(index));
  clearPageSetupName(true);
  fillShadeOptions();
}

// Commits the DPI when focus leaves its field for another control of this dialog. Moving to Cancel
// must not raise an error box, and moving to the quality combo may replace the number anyway.
void OdqPlotDialog::focusChanged(QWidget* pOld, QWidget* pNew)
{
  if (!m_dpi || pOld != m_dpi || !pNew || pNew == m_quality || pNew == m_cancel)
    return;
  // A message box taking the focus is a different window; without this test the box raised by
  // DpiEdit_edited() could start the same check again.
  if (pNew->window() != this)
    return;
  DpiEdit_edited();
}

void OdqPlotDialog::DpiEdit_edited()
{
  if (!m_dpi)
    return;
  // validate() takes its text and position by non-const reference, so it gets a copy and the field
  // itself is not altered.
  QString text = m_dpi->text();
  int position = 0;
  bool ok = m_dpi->validator() && m_dpi->validator()->validate(text, position) == QValidator::Acceptable;
  bool number = false;
  const int dpi = m_dpi->text().toInt(&number, 10);
  // Both limits are allowed: 100 and 600 pass, 99 and 601 do not. A field without a validator
  // fails as well, since ok is then false.
  if (!ok || !number || dpi < 100 || dpi > 600)
  {
    warn("%1 Error", tr("Please enter a DPI between 100 and 600."));
    m_dpi->setFocus();
    return;
  }
  // An unchanged number returns early, which leaves the page setup name in place.
  if (dpi == m_pSettings->shadePlotCustomDPI())
    return;
  m_pSettings->setShadePlotCustomDPI(OdInt16(dpi));
  clearPageSetupName(true);
  fillShadeOptions();
}

// ---- plot options ----------------------------------------------------------

void OdqPlotDialog::fillPlotOptions()
{
  const bool withStyles = m_pSettings->plotPlotStyles();
  const bool paperLayout = !m_pSettings->modelType();
  if (m_plotLineweights)
  {
    const QSignalBlocker block(m_plotLineweights);
    // Plotting with styles implies lineweights, so the box is shown checked and locked even when
    // the stored lineweight flag is off.
    m_plotLineweights->setChecked(m_pSettings->printLineweights() || withStyles);
    m_plotLineweights->setEnabled(!withStyles);
  }
  if (m_plotWithStyles)
  {
    const QSignalBlocker block(m_plotWithStyles);
    m_plotWithStyles->setChecked(withStyles);
  }
  if (m_paperspaceLast)
  {
    const QSignalBlocker block(m_paperspaceLast);
    m_paperspaceLast->setChecked(m_pSettings->drawViewportsFirst());
    // The two paperspace options apply to paper layouts and are greyed out for model space.
    m_paperspaceLast->setEnabled(paperLayout);
  }
  if (m_hidePaperspace)
  {
    const QSignalBlocker block(m_hidePaperspace);
    m_hidePaperspace->setChecked(m_pSettings->plotHidden());
    m_hidePaperspace->setEnabled(paperLayout);
  }
  if (m_saveChanges)
  {
    // This box mirrors an application property, not the plot settings, and is unchecked when there
    // is no property store.
    IkvnAppProps* props = getAppProps();
    m_saveChanges->setChecked(props && props->boolValue(OD_T("Vars/plotsavechangestolayout"), false));
  }
}

// One handler for several boxes: each is compared with the settings and written if it differs, and
// the controls are refilled once at the end.
void OdqPlotDialog::PlotOptions_changed()
{
  bool written = false;
  // The comparison uses the same expression that fillPlotOptions() displays, and must precede the
  // plot style write below. With stored lineweights off and styles on, the box is checked; when
  // styles are then unchecked, true equals true and nothing is written. After the style write the
  // expression would be false, and lineweights would be switched on unasked.
  if (m_plotLineweights &&
      m_plotLineweights->isChecked() != (m_pSettings->printLineweights() || m_pSettings->plotPlotStyles()))
  {
    m_pSettings->setPrintLineweights(m_plotLineweights->isChecked());
    written = true;
  }
  if (m_plotWithStyles && m_plotWithStyles->isChecked() != m_pSettings->plotPlotStyles())
  {
    m_pSettings->setPlotPlotStyles(m_plotWithStyles->isChecked());
    written = true;
  }
  if (m_paperspaceLast && m_paperspaceLast->isChecked() != m_pSettings->drawViewportsFirst())
  {
    m_pSettings->setDrawViewportsFirst(m_paperspaceLast->isChecked());
    written = true;
  }
  if (m_hidePaperspace && m_hidePaperspace->isChecked() != m_pSettings->plotHidden())
  {
    m_pSettings->setPlotHidden(m_hidePaperspace->isChecked());
    written = true;
  }
  if (!written)
    return;
  clearPageSetupName(true);
  fillPlotOptions();
}

// ---- orientation -----------------------------------------------------------

void OdqPlotDialog::DrawingOrientation_changed()
{
  if (m_portrait && m_upsideDown)
  {
    // Landscape adds one quarter turn and upside down adds two: landscape and upside down give 2 +
    // 1 = 3, the 270 degree rotation.
    const int rotation = (m_upsideDown->isChecked() ? 2 : 0) + (m_portrait->isChecked() ? 0 : 1);
    OdDbPlotSettingsValidator* pValidator = plotSettingsValidator();
    if (pValidator && rotation != m_pSettings->plotRotation())
    {
      clearPageSetupName(true);
      pValidator->setPlotRotation(m_pSettings, OdDbPlotSettings::PlotRotation(rotation));
    }
  }
  // The controls are refilled even when nothing was written, so they end up showing the rotation
  // the settings really hold.
  fillOrientation();
  fillPlotOffset();
}

// ---- printer -------------------------------------------------------------

void OdqPlotDialog::updatePropertiesButton()
{
  if (!m_properties)
    return;
  const QString device = deviceName(m_pSettings);
  m_properties->setEnabled(!device.isEmpty() && !isPlotToFile() && !systemPrinterNamed(device).isNull());
}

// Returns the cached printer, replacing it when its kind or name no longer fits the device. Reuse
// matters because the driver dialog writes its choices into this same object. The result can be
// null.
OdSharedPtr<QPrinter> OdqPlotDialog::printer()
{
  const QString device = deviceName(m_pSettings);
  if (device.isEmpty())
    return m_printer;
  if (isPlotToFile())
  {
    // A file printer writes a PDF page of the settings' paper.
    if (m_printer.isNull() || m_printer->outputFormat() != QPrinter::PdfFormat)
    {
      m_printer = OdSharedPtr<QPrinter>(new QPrinter(QPrinter::ScreenResolution));
      m_printer->setOutputFormat(QPrinter::PdfFormat);
    }
    return m_printer;
  }
  if (m_printer.isNull() || m_printer->outputFormat() != QPrinter::NativeFormat || m_printer->printerName() != device)
  {
    const QPrinterInfo info = systemPrinterNamed(device);
    if (!info.isNull())
      m_printer = OdSharedPtr<QPrinter>(new QPrinter(info, QPrinter::ScreenResolution));
    else if (!m_printer.isNull() && m_printer->outputFormat() != QPrinter::NativeFormat)
      m_printer = OdSharedPtr<QPrinter>();  // a file printer only while plotting to a file
  }
  return m_printer;
}

void OdqPlotDialog::PrinterPropertiesButton_clicked()
{
  // Repeats the conditions under which updatePropertiesButton() enables the button, since the set
  // of printers may have changed since then.
  const QPrinterInfo info = systemPrinterNamed(deviceName(m_pSettings));
  if (info.isNull() || isPlotToFile())
    return;
  OdSharedPtr<QPrinter> target = printer();
  if (target.isNull())
    return;
  // The driver's settings go to the printer only; the plot settings stay.
  QPrintDialog dialog(target.get(), this);
  execDialog(&dialog);
}
