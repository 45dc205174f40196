/*
 * Builds the PDF export dialog from a settings object and turns each edit back into that object
 * through signal handlers. The constructor reads the settings first, then builds the controls from
 * them, connecting each control after its starting value is set, so building stores nothing. OK
 * stays disabled until an output path passes a write test, either chosen in the save dialog or
 * typed. File choice and modal running go through two replaceable function objects held in static
 * storage, which the static helpers for other commands also use.
 */
#include "kvnExportToPDFDialog.h"

#include "kvnConversions.h"
#include "kvnPdfConstants.h"
#include "kvnPrintModes.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "kvnHeadless.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayout.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>

#include "kvnTypedFilePath.h"
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace {

// One check box of a flag group: the bit it stands for in the stored mask, and its untranslated
// texts. The tables below are walked in order, so a row's place is also its place in the layout
// and in the vector of boxes.
struct FlagBox
{
  OdUInt32 bit;
  // Serves twice: translated as the label, and untranslated as the box's object name, so rewording
  // it also changes the name by which the box is found.
  const char* text;
  // Null in the permission table, whose builder sets no tooltip.
  const char* tooltip;
};

// Bits double from row to row, so row n holds 1 << n. buildFlagsGroup relies on this order: it
// picks rows 0 and 1 for the font boxes and row 11 (2048) for zoom to extents. Inserting or moving
// a row means changing those indexes too.
const FlagBox kExportFlagBoxes[] = {
  {1, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Embedded TTF"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable embedding of True Type font program to PDF file. The whole True Type font file will be embedded (huge .pdf size).")},
  {2, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Embedded optimized TTF"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable embedding of True Type font program to .pdf file. The True Type font will be reduced by removing unused parts (smaller .pdf file size, but limited editing).")},
  {4, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "TTF text as geometry"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable True Type font text to geometry conversion.")},
  {8, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "SHX text as geometry"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable SHX font text to geometry conversion.")},
  {16, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Simple geometry optimization"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable simple geometry optimization (separated segments to one polyline, Bezier curve control points)")},
  {32, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable layers"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "If enabled, layer support will be added to .pdf file.")},
  {64, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Include off layers"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "If enabled, invisible layers will be added to .pdf file.")},
  {128, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Use HLR"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Determines whether software uses vector hidden-line removal for corresponding viewports.")},
  {256, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Flate compression"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable compression of internal PDF streams.")},
  {512, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "ASCII hex encoding"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable ASCIIHex encoding of internal PDF streams.")},
  {1024, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Export hyperlinks"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable hyperlinks export.")},
  {2048, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Zoom to extents mode"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "If enabled, layout geometry will be zoomed to paper size, else layout settings will be applied. Note: Z2E mode works like Layout settings: 'Plot Area' - 'Extents', 'Fit to Paper', 'Center the plot' applied to specified paper size and orientation,but some settings like 'Plot lineweight', 'Plot style' are still applying from Layout settings.")},
  {4096, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Linearized"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Create linearized .pdf file")},
  {8192, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Merge lines"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable merging the colors of crossing lines.")},
  {16384, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Measuring"),
   QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Enable measuring scale in pdf.")},
};

const FlagBox kPermissionBoxes[] = {
  {1, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Allow extract"), nullptr},
  {2, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Allow assemble"), nullptr},
  {4, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Allow annotate and form"), nullptr},
  {8, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Allow form filling"), nullptr},
  {16, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Allow modify other"), nullptr},
  {32, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Allow print all"), nullptr},
  {64, QT_TRANSLATE_NOOP("kvnExportToPDFDialog", "Allow print low"), nullptr},
};

// Looks the text up in the "@default" context instead of the dialog's own, so a string passed here
// needs its translation there; tr() would search under the class name.
QString trGeneral(const char* text) { return QCoreApplication::translate("@default", text); }


kvnExportToPDFDialog::FileChooser& fileChooser()
{
  // Created on first use with the default functions and then shared by all dialogs and static
  // helpers; setFileChooser overwrites this one object.
  static kvnExportToPDFDialog::FileChooser chooser = kvnExportToPDFDialog::defaultFileChooser();
  return chooser;
}

// The parent for a file dialog. With a null fallback, as askPdfFile passes, the result can be null
// and the file dialog then has no parent.
QWidget* mainWindowOr(QWidget* fallback)
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QWidget* window = app ? app->mainWindow() : nullptr;
  return window ? window : fallback;
}

// Six significant digits without trailing zeros: 210.0 gives "210" and 11.692913 gives "11.6929".
QString formatNumber(double value) { return QString::number(value, 'g', 6); }

// A box's bits as one value: the OR of the checked boxes' bits.
OdUInt32 checkedBits(const std::vector<std::pair<QCheckBox*, OdUInt32>>& boxes)
{
  // Starts from zero, not from the old mask: boxes with bits 1 and 4 checked give 5, and a stored
  // bit that has no box is dropped at the first change. A disabled box still counts while it is
  // checked.
  OdUInt32 bits = 0;
  for (const auto& box : boxes)
    if (box.first->isChecked())
      bits |= box.second;
  return bits;
}

// A spin box in whole millimetres, returned without a parent; the layout it is added to hands it
// to a widget.
QDoubleSpinBox* millimetreBox(double lowest, double highest, double value)
{
  QDoubleSpinBox* box = new QDoubleSpinBox;
  // Range and decimals come before the value, because setValue clamps and rounds by them: with 76
  // to 5080, a value of 50 becomes 76, and 215.9 becomes 216.
  box->setRange(lowest, highest);
  box->setDecimals(0);
  box->setSingleStep(1);
  box->setSuffix(QStringLiteral("mm"));
  box->setValue(value);
  return box;
}

} // namespace

// Replaces both functions together. Each must be set, since calling an empty std::function throws.
void kvnExportToPDFDialog::setFileChooser(const FileChooser& chooser) { fileChooser() = chooser; }

// The service is looked up at each call, so the application's store is used as soon as it is
// registered. The fallback is a static, which keeps the returned reference valid.
QSettings& kvnExportToPDFDialog::settingsStore()
{
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    return app->settings();
  static QSettings fallback;
  return fallback;
}

QString kvnExportToPDFDialog::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                           const QString& filter)
{
  return fileChooser().saveFileName(parent, caption, folder, filter);
}

// Each candidate must exist on disk before it is taken, so a deleted or unmounted folder falls
// through to the next one. If even the documents folder is absent, the home folder is returned, so
// the result does not depend on a database or a project being there.
QString kvnExportToPDFDialog::startFolder(const QString& kept, OdDbDatabase* pDb)
{
  if (!kept.isEmpty() && QFileInfo(kept).isDir())
    return kept;
  IkvnProjectManager* projects = getProjectManager();
  const QString project = projects ? projects->currentProjectFile() : QString();
  if (!project.isEmpty() && QFileInfo(project).absoluteDir().exists())
    return QFileInfo(project).absolutePath();
  const QString drawing = pDb ? pDb->getFilename().toQString() : QString();
  if (!drawing.isEmpty() && QFileInfo(drawing).absoluteDir().exists())
    return QFileInfo(drawing).absolutePath();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Decides between prompt and dialog, gets the path, then remembers its folder. The context may be
// null or belong to no database; the dialog branch is then taken unless the console reports typed
// input.
QString kvnExportToPDFDialog::askPdfFile(OdEdCommandContext* pCmdCtx, const QString& caption, const QString& folderKey)
{
  QSettings& store = settingsStore();
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnConsole* console = getConsole();
  OdDbCommandContextPtr dbContext = OdDbCommandContext::cast(pCmdCtx);
  // The host services are needed for FILEDIA alone: they come from the command's database, else
  // from the documents service, and may stay null.
  OdDbHostAppServices* services = nullptr;
  if (!dbContext.isNull() && dbContext->database())
    services = dbContext->database()->appServices();
  else if (documents)
    services = documents->hostAppServices();
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  // Typed input needs a user IO object first. After that either FILEDIA being 0 or the console's
  // answer is enough, and a missing service or console counts as "not typed".
  const bool typed = io && ((services && !services->getFILEDIA()) || (console && console->isCommandLineInput(pCmdCtx)));
  QString chosen;
  if (typed)
  {
    const OdString prompt = OdString::fromQString(tr("Enter the name of the PDF file to write"));
    const OdString path = io->getFilePath(prompt, OdEd::kGfpForSave, OdString::fromQString(caption), OD_T("pdf"),
                                          OdString(), OD_T("PDF files (*.pdf)|*.pdf"));
    chosen = kvnToQString(path);
  }
  else
    chosen = saveFileName(mainWindowOr(nullptr), caption,
                          startFolder(store.value(folderKey, QString()).toString(),
                                      dbContext.isNull() ? nullptr : dbContext->database()),
                          tr("PDF files") + QStringLiteral(" (*.pdf)"));
  // Returning here leaves the remembered folder as it was after a cancelled dialog.
  if (chosen.isEmpty())
    return QString();
  // QFileInfo resolves a relative typed name against the process's current folder, so both the
  // kept folder and the returned path are absolute.
  const QFileInfo info(chosen);
  store.setValue(folderKey, info.absolutePath());
  return info.absoluteFilePath();
}

namespace {
// Empty until setRunner is called. An empty std::function tests false, which is how run and
// canBeAnswered tell that no runner is set; passing an empty one to setRunner brings back the
// normal run.
kvnExportToPDFDialog::Runner& dialogRunner()
{
  static kvnExportToPDFDialog::Runner runner;
  return runner;
}
} // namespace

void kvnExportToPDFDialog::setRunner(const Runner& runner) { dialogRunner() = runner; }

bool kvnExportToPDFDialog::canBeAnswered() { return dialogRunner() || !kvnIsHeadless(); }

// Tries the replaced runner, then the application's modal run, then plain exec. The result is the
// dialog's result code, and the caller keeps ownership of the dialog.
int kvnExportToPDFDialog::run(kvnExportToPDFDialog& dialog)
{
  if (dialogRunner())
    return dialogRunner()(dialog);
  // The program's own run: without a display the dialog is cancelled, never waited on.
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    return app->runModalDialog(&dialog);
  return dialog.exec();
}

kvnExportToPDFDialog::FileChooser kvnExportToPDFDialog::defaultFileChooser()
{
  FileChooser chooser;
  chooser.saveFileName = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    QString typed;
    // A path already supplied for this caption answers the request, and no file dialog is created.
    if (kvnDialogTypedFilePath(caption, typed, kvnTypedPathKind::SaveFile))
      return typed;
    // Run as the program runs its dialogs: without a display it counts as cancelled.
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    IkvnMessages* app = kvnFindService<IkvnMessages>();
    const int result = app ? app->runModalDialog(&dialog) : dialog.exec();
    // value(0) yields an empty string on an empty list, so callers have one test for "nothing
    // chosen".
    return result == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  chooser.warning = [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
  };
  return chooser;
}

kvnExportToPDFDialog::kvnExportToPDFDialog(OdDbDatabase* pDb, QWidget* parent, Qt::WindowFlags flags)
  : QDialog(parent, flags)
{
  // The order matters: the settings are read before buildControls takes its starting values from
  // them, and m_modelLayout is set before it because the flag and page groups test it while they
  // are built.
  m_settings.m_params.database = pDb;
  m_settings.readSettings(settingsStore());
  m_modelLayout = kvnIsModelLayoutActive(pDb);
  buildControls();
}

kvnExportToPDFDialog::~kvnExportToPDFDialog() { m_settings.writeSettings(settingsStore()); }

// Tests by opening, since another program's lock does not show in the file's attributes.
bool kvnExportToPDFDialog::canWriteFile(const QString& path)
{
  const QFileInfo info(path);
  if (info.exists())
  {
    QFile file(path);
    // ReadWrite keeps the contents, where WriteOnly alone would truncate the file. A folder of
    // that name exists too, and isFile rejects it.
    return info.isFile() && file.open(QIODevice::ReadWrite);
  }
  // For a new file the folder is tested with a uniquely named temporary file, which QTemporaryFile
  // removes when probe goes out of scope; the chosen name itself is not created.
  QTemporaryFile probe(info.absoluteDir().filePath(QStringLiteral(".kvnPdfProbe_XXXXXX")));
  return probe.open();
}

// Asks again after each path that cannot be written, until one passes or the user cancels.
// Cancelling returns before any member changes, so an earlier choice and the enabled OK button
// remain.
void kvnExportToPDFDialog::chooseOutputFile()
{
  for (;;)
  {
    const QString path = fileChooser().saveFileName(mainWindowOr(this), trGeneral("Save as"),
                                                    startFolder(m_settings.m_lastSaveFolder, m_settings.m_params.database.get()),
                                                    trGeneral("PDF files") + QStringLiteral(" (*.pdf)"));
    if (path.isEmpty())
      return;
    if (!canWriteFile(path))
    {
      fileChooser().warning(this, tr("Warning"),
                            tr("The chosen file is already open.\nPlease, close it and try again or select another file!"));
      continue;
    }
    // The folder, the path, the label and the OK button change together, after the write test, so
    // the label does not show a path that failed it.
    m_settings.m_lastSaveFolder = QFileInfo(path).absolutePath();
    m_outputFilePath = QFileInfo(path).absoluteFilePath();
    m_fileLabel->setText(m_outputFilePath);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
    return;
  }
}

bool kvnExportToPDFDialog::takeTypedOutputFile(const QString& typed)
{
  const QString folder = startFolder(m_settings.m_lastSaveFolder, m_settings.m_params.database.get());
  // A relative name is joined to the start folder and an absolute one is kept: with the folder
  // /work/out, "../plan.pdf" becomes /work/plan.pdf. The start folder may be the project's or the
  // drawing's before it is the documents folder.
  const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(typed));
  // An empty name would resolve to the folder itself, so it is refused before the write test.
  if (typed.isEmpty() || !canWriteFile(path))
    return false;
  m_settings.m_lastSaveFolder = QFileInfo(path).absolutePath();
  m_outputFilePath = path;
  m_fileLabel->setText(m_outputFilePath);
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
  return true;
}

void kvnExportToPDFDialog::storePage(double width, double height, double left, double right, double top,
                                     double bottom)
{
  m_settings.setPage(width, height, left, right, top, bottom);
}

// Index 0 is "Custom", 1 to the number of formats are table rows, and one past them is the
// layout's size. Setting the two boxes fires their valueChanged handlers, and those store the
// page; nothing is stored here directly.
void kvnExportToPDFDialog::onPaperFormatChanged(int index)
{
  if (index <= 0)
    return;
  if (index > int(paperFormats.size()))
  {
    // "From current layout size"
    OdDbDatabase* pDb = m_settings.m_params.database.get();
    // safeOpenObject raises an error instead of returning null, so the objects are used without a
    // test.
    OdDbBlockTableRecordPtr block = kvn::utilities::activeLayoutBlockId(pDb).safeOpenObject();
    OdDbLayoutPtr layout = block->getLayoutId().safeOpenObject();
    double width = 0.0, height = 0.0;
    layout->getPlotPaperSize(width, height);
    m_widthBox->setValue(width);
    m_heightBox->setValue(height);
    return;
  }
  const PaperFormat& format = paperFormats.at(paperFormatKeyOfIndex(index));
  m_widthBox->setValue(format.widthMm);
  m_heightBox->setValue(format.heightMm);
  // Kept as a list index, not a format key, so reordering the table changes what a stored index
  // selects.
  m_settings.m_paperFormat = index;
}

void kvnExportToPDFDialog::buildControls()
{
  const PdfExportParameters& p = m_settings.m_params;
  // Taken as a copy, so the page group's starting values do not depend on later changes to the
  // settings.
  const PdfPageParameters page = m_settings.page();

  QVBoxLayout* left = new QVBoxLayout;
  left->setContentsMargins(3, 3, 3, 3);
  QVBoxLayout* right = new QVBoxLayout;
  right->setContentsMargins(3, 3, 3, 3);

  left->addWidget(buildFlagsGroup());
  left->addWidget(buildPageGroup(page));
  left->addLayout(buildDpiRow());

  QHBoxLayout* measuringRow = new QHBoxLayout;
  measuringRow->addWidget(new QLabel(tr("Measuring type")));
  // The stored number is the item's index, so the order of the items is part of the settings'
  // meaning: 0 is rectilinear, 1 geospatial.
  measuringRow->addWidget(indexList("measuringType",
                                    {trGeneral("Rectilinear coordinate system"), trGeneral("Geospatial coordinate system")},
                                    int(p.measuringType), [this](int i) { m_settings.m_params.measuringType = OdUInt32(i); }));
  right->addLayout(measuringRow);

  right->addWidget(buildDescriptionGroup());
  right->addWidget(buildSecurityGroup());
  right->addWidget(buildPermissionsGroup());

  QHBoxLayout* policyRow = new QHBoxLayout;
  policyRow->addWidget(new QLabel(tr("Color policy")));
  // Grayscale is index 2 here but index 1 in the print mode lists, so the two kinds of value
  // cannot be exchanged.
  policyRow->addWidget(indexList("colorPolicy", {trGeneral("No Policy"), trGeneral("Mono"), trGeneral("Grayscale")},
                                 int(p.colorPolicy), [this](int i) { m_settings.m_params.colorPolicy = OdUInt32(i); }));
  right->addLayout(policyRow);

  right->addWidget(buildPrintGroup());

  // File row and buttons
  QHBoxLayout* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  QHBoxLayout* fileRow = new QHBoxLayout;
  m_fileLabel = new QLabel(tr("Choose a filename"));
  m_fileLabel->setObjectName(QStringLiteral("fileName"));
  QPushButton* saveAs = new QPushButton(tr("Save as..."));
  saveAs->setObjectName(QStringLiteral("saveAs"));
  saveAs->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
  connect(saveAs, &QPushButton::clicked, this, [this]() { chooseOutputFile(); });
  fileRow->addWidget(m_fileLabel);
  fileRow->addWidget(saveAs);
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // chooseOutputFile and takeTypedOutputFile are the places that enable it, so the dialog cannot
  // be accepted through OK without an output path.
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Giving this layout the dialog as parent makes the widgets of the nested layouts its children,
  // so Qt deletes them with the dialog.
  QVBoxLayout* main = new QVBoxLayout(this);
  main->addLayout(columns);
  main->addLayout(fileRow);
  main->addWidget(m_buttons);
}

// A list whose index goes into a member.
QComboBox* kvnExportToPDFDialog::indexList(const char* name, const QStringList& items, int current,
                                           std::function<void(int)> store)
{
  QComboBox* list = new QComboBox;
  list->setObjectName(QString::fromLatin1(name));
  list->addItems(items);
  // Set before the connection, so the starting index does not call store.
  list->setCurrentIndex(current);
  connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, store);
  return list;
}

// A text of the parameters, edited in place.
QLineEdit* kvnExportToPDFDialog::parameterEdit(const char* name, const OdString& text,
                                               OdString PdfExportParameters::*member, bool password)
{
  QLineEdit* edit = new QLineEdit(kvnToQString(text));
  edit->setObjectName(QString::fromLatin1(name));
  if (password)
    edit->setEchoMode(QLineEdit::Password);
  // The member pointer lets one handler serve any text of the parameters; it is captured by value
  // and applied to m_settings when the text changes.
  connect(edit, &QLineEdit::textChanged, this,
          [this, member](const QString& t) { m_settings.m_params.*member = kvnToOdString(t); });
  return edit;
}

QGroupBox* kvnExportToPDFDialog::buildFlagsGroup()
{
  const PdfExportParameters& p = m_settings.m_params;
  QGroupBox* flagsGroup = new QGroupBox(tr("Export flags"));
  QVBoxLayout* flagsLayout = new QVBoxLayout(flagsGroup);
  std::vector<std::pair<QCheckBox*, OdUInt32>> flagBoxes;
  for (const FlagBox& f : kExportFlagBoxes)
  {
    QCheckBox* box = new QCheckBox(tr(f.text));
    box->setObjectName(QString::fromLatin1(f.text));
    box->setToolTip(tr(f.tooltip));
    box->setChecked((p.exportFlags & f.bit) != 0);
    flagsLayout->addWidget(box);
    flagBoxes.emplace_back(box, f.bit);
  }
  // Optimized embedding is offered only while embedding is checked. Disabling the box does not
  // uncheck it, so its choice comes back when embedding is checked again.
  QCheckBox* embedded = flagBoxes[0].first;
  QCheckBox* optimized = flagBoxes[1].first;
  optimized->setEnabled(embedded->isChecked());
  // Row 11 is zoom to extents, which cannot be changed while the model layout is active; its
  // stored state is still shown.
  if (m_modelLayout)
    flagBoxes[11].first->setEnabled(false);
  // Each connection captures its own copy of the vector, because the local one is gone when the
  // signals arrive. A change to one box recomputes the whole mask.
  for (const auto& box : flagBoxes)
    connect(box.first, &QCheckBox::stateChanged, this, [this, flagBoxes, embedded, optimized](int) {
      m_settings.m_params.exportFlags = checkedBits(flagBoxes);
      optimized->setEnabled(embedded->isChecked());
    });
  return flagsGroup;
}

QGroupBox* kvnExportToPDFDialog::buildPageGroup(const PdfPageParameters& page)
{
  QGroupBox* pageGroup = new QGroupBox(tr("Page params"));
  QFormLayout* pageForm = new QFormLayout(pageGroup);
  m_paperFormatList = new QComboBox;
  m_paperFormatList->setObjectName(QStringLiteral("paperFormat"));
  m_paperFormatList->addItem(tr("Custom"));
  // The rows are added in the table's own order after "Custom", so the first format gets index 1;
  // paperFormatKeyOfIndex has to count the same way.
  for (const auto& row : paperFormats)
  {
    const PaperFormat& f = row.second;
    // The many-argument arg() fills the six places in one pass, so a percent sign inside a name or
    // group is not taken for a place. An A4-sized row ends in "210x297mm 8.26772x11.6929inc" if
    // its inch sizes are stored that precisely.
    m_paperFormatList->addItem(QStringLiteral("%1 %2 %3x%4mm %5x%6inc")
                                 .arg(f.name, f.group, formatNumber(f.widthMm), formatNumber(f.heightMm),
                                      formatNumber(f.widthInch), formatNumber(f.heightInch)));
  }
  // Without this item in the model layout, the index past the formats cannot be chosen there.
  if (!m_modelLayout)
    m_paperFormatList->addItem(tr("From current layout size"));
  // Selected before the connection below, so opening the dialog does not replace a stored page
  // size with the format's.
  m_paperFormatList->setCurrentIndex(m_settings.m_paperFormat);
  m_widthBox = millimetreBox(76, 5080, page.paperWidth());
  m_widthBox->setObjectName(QStringLiteral("paperWidth"));
  m_heightBox = millimetreBox(76, 5080, page.paperHeight());
  m_heightBox->setObjectName(QStringLiteral("paperHeight"));
  QDoubleSpinBox* margins[4] = {millimetreBox(0, 1000, page.leftMargin()), millimetreBox(0, 1000, page.rightMargin()),
                                millimetreBox(0, 1000, page.topMargin()), millimetreBox(0, 1000, page.bottomMargin())};
  const char* marginNames[4] = {"leftMargin", "rightMargin", "topMargin", "bottomMargin"};
  pageForm->addRow(tr("Paper format"), m_paperFormatList);
  pageForm->addRow(tr("Paper width"), m_widthBox);
  pageForm->addRow(tr("Paper height"), m_heightBox);
  pageForm->addRow(tr("Left margin"), margins[0]);
  pageForm->addRow(tr("Right margin"), margins[1]);
  pageForm->addRow(tr("Top margin"), margins[2]);
  pageForm->addRow(tr("Bottom margin"), margins[3]);
  connect(m_paperFormatList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int index) { onPaperFormatChanged(index); });
  // Stores the width with the other five values as they stand in the settings. Going from 297x420
  // to 210x297, the page is 210x420 for a moment, until the height box follows. The 0.1 test skips
  // a store that would change nothing.
  connect(m_widthBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double v) {
    const PdfPageParameters& s = m_settings.page();
    if (std::fabs(v - s.paperWidth()) > 0.1)
      storePage(v, s.paperHeight(), s.leftMargin(), s.rightMargin(), s.topMargin(), s.bottomMargin());
  });
  connect(m_heightBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double v) {
    const PdfPageParameters& s = m_settings.page();
    if (std::fabs(v - s.paperHeight()) > 0.1)
      storePage(s.paperWidth(), v, s.leftMargin(), s.rightMargin(), s.topMargin(), s.bottomMargin());
  });
  // A size edited away from the chosen format makes the format "Custom".
  const auto leaveFormat = [this](QDoubleSpinBox* box, bool width) {
    // editingFinished comes from the user's editing and not from setValue, so filling the boxes
    // from a format does not turn the choice back to "Custom". Editing 210 to 200 differs by 10
    // and does.
    connect(box, &QDoubleSpinBox::editingFinished, this, [this, box, width]() {
      const int index = m_paperFormatList->currentIndex();
      if (index < 1 || index > int(paperFormats.size()))
        return;
      const PaperFormat& f = paperFormats.at(paperFormatKeyOfIndex(index));
      if (std::fabs(box->value() - (width ? f.widthMm : f.heightMm)) > 0.1)
      {
        m_paperFormatList->setCurrentIndex(0);
        // Needed besides the list change: onPaperFormatChanged returns at once for index 0 and
        // does not store it.
        m_settings.m_paperFormat = 0;
      }
    });
  };
  leaveFormat(m_widthBox, true);
  leaveFormat(m_heightBox, false);
  for (int i = 0; i < 4; ++i)
  {
    margins[i]->setObjectName(QString::fromLatin1(marginNames[i]));
    connect(margins[i], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, i](double v) {
      const PdfPageParameters& s = m_settings.page();
      // The array order matches margins and storePage: left, right, top, bottom. The handler
      // replaces entry i and passes the other three on unchanged.
      double m[4] = {s.leftMargin(), s.rightMargin(), s.topMargin(), s.bottomMargin()};
      m[i] = v;
      storePage(s.paperWidth(), s.paperHeight(), m[0], m[1], m[2], m[3]);
    });
  }
  return pageGroup;
}

QLayout* kvnExportToPDFDialog::buildDpiRow()
{
  const PdfExportParameters& p = m_settings.m_params;
  QComboBox* dpiList = new QComboBox;
  dpiList->setObjectName(QStringLiteral("dpi"));
  for (int dpi : {72, 150, 200, 300})
    dpiList->addItem(QString::number(dpi), dpi);
  // A stored resolution outside the four gives -1 and a list with nothing selected; the stored
  // value stays until the user picks one.
  dpiList->setCurrentIndex(dpiList->findData(int(p.geomDpi)));
  connect(dpiList, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, dpiList](int index) {
    const int d = dpiList->itemData(index).toInt();
    PdfExportParameters& r = m_settings.m_params;
    if (d >= 72 && d <= 40000)
      r.geomDpi = OdUInt16(d);
    r.hatchDpi = OdUInt16(d);
    // geomDpi was just set to d, so for the listed values this holds and the image resolutions
    // follow: picking 150 sets geometry, hatch, colour and black-and-white images to 150.
    if (d >= 72 && d <= r.geomDpi)
    {
      r.colorImagesDpi = OdUInt16(d);
      r.bwImagesDpi = OdUInt16(d);
    }
  });
  QHBoxLayout* dpiRow = new QHBoxLayout;
  dpiRow->addWidget(new QLabel(tr("DPI")));
  dpiRow->addWidget(dpiList);
  return dpiRow;
}

// Description and security
QGroupBox* kvnExportToPDFDialog::buildDescriptionGroup()
{
  const PdfExportParameters& p = m_settings.m_params;
  QGroupBox* descriptionGroup = new QGroupBox(tr("Description"));
  QFormLayout* descriptionForm = new QFormLayout(descriptionGroup);
  descriptionForm->addRow(tr("Title"), parameterEdit("title", p.title, &PdfExportParameters::title, false));
  descriptionForm->addRow(tr("Author"), parameterEdit("author", p.author, &PdfExportParameters::author, false));
  descriptionForm->addRow(tr("Subject"), parameterEdit("subject", p.subject, &PdfExportParameters::subject, false));
  descriptionForm->addRow(tr("Keywords"), parameterEdit("keywords", p.keywords, &PdfExportParameters::keywords, false));
  descriptionForm->addRow(tr("Creator"), parameterEdit("creator", p.creator, &PdfExportParameters::creator, false));
  return descriptionGroup;
}

QGroupBox* kvnExportToPDFDialog::buildSecurityGroup()
{
  QGroupBox* securityGroup = new QGroupBox(tr("Security"));
  QFormLayout* securityForm = new QFormLayout(securityGroup);
  // Both fields start empty whatever the settings hold, and the member changes only when text is
  // entered or removed.
  securityForm->addRow(tr("User password"),
                       parameterEdit("userPassword", OdString(), &PdfExportParameters::userPassword, true));
  securityForm->addRow(tr("Owner password"),
                       parameterEdit("ownerPassword", OdString(), &PdfExportParameters::ownerPassword, true));
  return securityGroup;
}

QGroupBox* kvnExportToPDFDialog::buildPermissionsGroup()
{
  const PdfExportParameters& p = m_settings.m_params;
  QGroupBox* permissionsGroup = new QGroupBox(tr("Access permissions"));
  QVBoxLayout* permissionsLayout = new QVBoxLayout(permissionsGroup);
  std::vector<std::pair<QCheckBox*, OdUInt32>> permissionBoxes;
  for (const FlagBox& f : kPermissionBoxes)
  {
    QCheckBox* box = new QCheckBox(tr(f.text));
    box->setObjectName(QString::fromLatin1(f.text));
    box->setChecked((p.accessPermissionFlags & f.bit) != 0);
    permissionsLayout->addWidget(box);
    permissionBoxes.emplace_back(box, f.bit);
  }
  // Connected after the boxes have their starting state, so the stored mask is not recomputed
  // while the group is built.
  for (const auto& box : permissionBoxes)
    connect(box.first, &QCheckBox::toggled, this,
            [this, permissionBoxes](bool) { m_settings.m_params.accessPermissionFlags = checkedBits(permissionBoxes); });
  QPushButton* reset = new QPushButton(tr("Reset to default"));
  reset->setObjectName(QStringLiteral("resetPermissions"));
  // Clears first, then checks the default bits. Each box that really changes fires toggled and
  // recomputes the mask, so it passes through intermediate values and ends at the defaults that
  // have a box.
  connect(reset, &QPushButton::clicked, this, [permissionBoxes]() {
    for (const auto& box : permissionBoxes)
      box.first->setChecked(false);
    for (const auto& box : permissionBoxes)
      if (box.second & PdfExportParameters::kDefaultPermissions)
        box.first->setChecked(true);
  });
  permissionsLayout->addWidget(reset);
  return permissionsGroup;
}

// Print mode setup
QGroupBox* kvnExportToPDFDialog::buildPrintGroup()
{
  // Images are offered no Mono. The shared items keep the same indexes in both lists, Color 0 and
  // Grayscale 1, with Mono added as 2.
  const QStringList twoModes = {trGeneral("Color"), trGeneral("Grayscale")};
  const QStringList threeModes = {trGeneral("Color"), trGeneral("Grayscale"), trGeneral("Mono")};
  QGroupBox* printGroup = new QGroupBox(tr("Print mode setup"));
  QFormLayout* printForm = new QFormLayout(printGroup);
  printForm->addRow(tr("Image"), indexList("imagePrintMode", twoModes, m_settings.m_imagePrintMode,
                                           [this](int i) { m_settings.m_imagePrintMode = i; }));
  printForm->addRow(tr("Hatch"), indexList("hatchPrintMode", threeModes, m_settings.m_hatchPrintMode,
                                           [this](int i) { m_settings.m_hatchPrintMode = i; }));
  printForm->addRow(tr("Text"), indexList("textPrintMode", threeModes, m_settings.m_textPrintMode,
                                          [this](int i) { m_settings.m_textPrintMode = i; }));
  printForm->addRow(tr("Dimension"), indexList("dimensionPrintMode", threeModes, m_settings.m_dimensionPrintMode,
                                               [this](int i) { m_settings.m_dimensionPrintMode = i; }));
  return printGroup;
}
