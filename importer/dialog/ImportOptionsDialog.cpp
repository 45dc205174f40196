/*
 * Builds and runs the modal dialog in which the user sets how a model file is imported. The
 * widgets are created from m_options, filled by refreshWidgets for some importer types, and
 * connected last, after which each handler writes its change straight back into m_options. Since
 * the setters of spin boxes and combo boxes emit the signals these handlers listen to, bulk
 * changes to the options are wrapped in disconnectWidgets and connectWidgets. Destination folder,
 * file name and saved options hang together: a new folder brings a new name proposal and a look
 * for an options file there. Accepting the dialog stores the options beside the destination, which
 * happens in the destructor.
 */
#include "ImportOptionsDialog.h"
#include "kvnSharedConstants.h"

#include "kvnFilenameValidator.h"
#include "kvnImportSteps.h"
#include "kvnQRadioGroupBox.h"

#include "IkvnDrawingUnits.h"
#include "IkvnMessages.h"
#include "kvnConversions.h"
#include "IkvnProjectManager.h"
#include "kvnFileNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

namespace
{
// Entry i belongs to pivotName(i) and to entry i + 1 of the pivot combo, because that combo starts
// with "None". Combo index 2, for example, shows pivot_top_center. The loop in buildLoadingType
// runs to 15, so the length of this list and that bound have to change together.
const char* const kPivotIcons[] = {
  "pivot_center", "pivot_top_center", "pivot_bottom_center", "pivot_left_center", "pivot_right_center",
  "pivot_front_center", "pivot_back_center", "pivot_front_left_top", "pivot_front_right_top",
  "pivot_front_left_bottom", "pivot_front_right_bottom", "pivot_back_left_top", "pivot_back_right_top",
  "pivot_back_left_bottom", "pivot_back_right_bottom"};

// Same order as the entries of the unit combo: unitsChanged uses the combo index directly, so
// index 3 gives inches. A unit added here needs its combo entry at the same place and a higher
// bound in unitsChanged.
const OdDb::UnitsValue kUnits[] = {OdDb::kUnitsMeters, OdDb::kUnitsCentimeters, OdDb::kUnitsMillimeters,
                                   OdDb::kUnitsInches, OdDb::kUnitsFeet,        OdDb::kUnitsYards};

QVBoxLayout* column(QWidget* owner, int margin)
{
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(margin, margin, margin, margin);
  return layout;
}

QGroupBox* flatGroup(const QString& title)
{
  auto* group = new QGroupBox(title);
  group->setFlat(true);
  return group;
}

// The destructor writes to this path and readSavedOptions looks for it, so both have to build it
// here. The options file lies in the destination folder, not next to the source, and is told apart
// by the md5 in the options.
QString optionsFileIn(const QString& folder, const QString& md5)
{
  return folder + QDir::separator() + md5 + importOptionsExtension;
}

QDoubleSpinBox* angleBox(double value)
{
  auto* box = new QDoubleSpinBox;
  // The range has to be set before the value: a new spin box ends at 99.99, so an angle of 120 set
  // first would be cut to 99.99.
  box->setRange(0.0, 180.0);
  box->setDecimals(2);
  box->setSingleStep(1.0);
  box->setValue(value);
  return box;
}
} // namespace

// The result code is read before the unique_ptr destroys the dialog, and that destruction is what
// writes the options file and hands over the destination names. Both are therefore done by the
// time the caller gets the code.
int ImportOptionsDialog::run(LoadingOptions& options, bool offerSavedOptions, bool reimport)
{
  std::unique_ptr<ImportOptionsDialog> dialog(new ImportOptionsDialog(options, offerSavedOptions, reimport));
  // Run as every dialog of the program: answered by a script, never waited on headless.
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->runModalDialog(dialog.get());
  else
    dialog->exec();
  return dialog->resultCode();
}

// m_snapshot copies the options before buildInterface changes any of them, so Reset goes back to
// the values the dialog was opened with.
ImportOptionsDialog::ImportOptionsDialog(LoadingOptions& options, bool offerSavedOptions, bool reimport,
                                         QWidget* parent)
  : QDialog(parent), m_options(options), m_snapshot(options)
{
  setModal(true);
  setWindowTitle(tr("Options"));
  buildInterface(offerSavedOptions, reimport);
  if (refreshesWidgets())
    refreshWidgets();
  // Connected last, so that the values set while building and refreshing don't run the handlers
  // and write into the options.
  connectWidgets();
}

// Leaves everything unsaved unless the dialog ended with Accepted; a cancel or a request for
// another file writes no options file.
ImportOptionsDialog::~ImportOptionsDialog()
{
  if (m_result != ImportOptionsResult::Accepted)
    return;
  // The folder comes from the destination name as it stands now, so a folder chosen in the dialog
  // gets the file. It is not created here: if it doesn't exist, the options aren't stored.
  const QString folder = QFileInfo(m_options.destinationFilename).absolutePath();
  if (!m_options.destinationFilename.isEmpty() && QFileInfo(folder).isDir())
    m_options.writeJson(optionsFileIn(folder, m_options.md5));
  // Maps each source path to the bare file name proposed for it, without the folder.
  if (isMultiFile())
    m_options.destinationFilenames = m_destinations;
}

bool ImportOptionsDialog::refreshesWidgets() const
{
  return hasType({ImporterHelperType::Assimp, ImporterHelperType::SketchUp, ImporterHelperType::Package,
                  ImporterHelperType::FbxAlembic, ImporterHelperType::Ptf});
}

bool ImportOptionsDialog::hasType(std::initializer_list<ImporterHelperType> types) const
{
  for (ImporterHelperType type : types)
    if (m_options.importerHelperType == type)
      return true;
  return false;
}

// SketchUp sources count as inches and the others as meters; the factor relates that unit to the
// given one. Without the units service the factor is 1.0, which leaves sizes as they are.
double ImportOptionsDialog::sourceUnitFactor(qint32 units) const
{
  const OdDb::UnitsValue source =
    m_options.importerHelperType == ImporterHelperType::SketchUp ? OdDb::kUnitsInches : OdDb::kUnitsMeters;
  IkvnDrawingUnits* app = kvnFindService<IkvnDrawingUnits>();
  return app ? app->unitsConversionFactor(OdDb::UnitsValue(units), source) : 1.0;
}

// The order of the parts matters. buildLoadingType creates the folder combo, the name field and
// the folder list that proposeNames works on, and proposeNames may load saved options, from which
// the smoothing, mesh and file type parts built after it take their values.
void ImportOptionsDialog::buildInterface(bool offerSavedOptions, bool reimport)
{
  // Done before any widget exists, because buildLoadingType reads these fields for its initial
  // states. With several sources the current drawing is neither target nor place of insertion.
  if (isMultiFile())
  {
    m_options.loadInCurrentFile = m_options.placeAfterImport = m_options.multiInsert = false;
    m_options.moveToOrigin = 0;
  }
  auto* main = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  columns->setContentsMargins(6, 6, 6, 6);
  main->addLayout(columns);
  auto* left = new QVBoxLayout;
  left->setContentsMargins(6, 6, 6, 6);
  auto* right = new QVBoxLayout;
  right->setContentsMargins(6, 6, 6, 6);
  columns->addLayout(left);
  columns->addLayout(right);

  left->addWidget(buildFileInfo(reimport));
  left->addWidget(buildLoadingType(reimport));
  proposeNames(offerSavedOptions, reimport);

  right->addWidget(buildSmoothing());
  if (hasType({ImporterHelperType::Assimp, ImporterHelperType::SketchUp, ImporterHelperType::FbxAlembic}))
    right->addWidget(buildImporterOptions());
  right->addWidget(buildMeshOptions());
  if (hasType({ImporterHelperType::Assimp}))
    right->addWidget(buildFileTypeOptions());

  auto* buttons = new QHBoxLayout;
  m_reset = new QPushButton(tr("Reset"));
  m_ok = new QPushButton(tr("Ok"));
  m_cancel = new QPushButton(tr("Cancel"));
  for (QPushButton* button : {m_reset, m_ok, m_cancel})
  {
    // A push button in a dialog is auto-default unless told otherwise, and Enter in the name field
    // would then press one of these.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  main->addLayout(buttons);
  m_name->setFocus();
}

QGroupBox* ImportOptionsDialog::buildFileInfo(bool reimport)
{
  QGroupBox* group = flatGroup(isMultiFile() ? tr("Files info") : tr("File info"));
  QVBoxLayout* layout = column(group, 6);
  if (isMultiFile())
  {
    auto* files = new QListWidget;
    for (const QString& file : m_options.sourceFilenames)
      files->addItem(QFileInfo(file).fileName());
    // The list only shows the chosen files; another choice goes through the button below, which
    // closes the dialog with its own result code.
    files->setEnabled(false);
    layout->addWidget(files);
  }
  auto* row = new QHBoxLayout;
  if (!isMultiFile())
    row->addWidget(new QLabel(QFileInfo(m_options.sourceFilename).fileName()));
  m_changeFile = new QPushButton(isMultiFile() ? tr("Change files") : tr("Change file"));
  m_changeFile->setAutoDefault(false);
  row->addWidget(m_changeFile);
  layout->addLayout(row);
  layout->addWidget(new QLabel(QFileInfo(m_options.sourceFilename).absolutePath()));
  // A reimport is tied to its source, so the file can't be changed then.
  group->setEnabled(!reimport);
  return group;
}

// Creates the widgets first and sets their states at the end, still unconnected. Units are offered
// just for Assimp and SketchUp, so m_units has to be tested before use elsewhere.
QGroupBox* ImportOptionsDialog::buildLoadingType(bool reimport)
{
  QGroupBox* group = flatGroup(tr("Loading type"));
  QVBoxLayout* layout = column(group, 6);
  const bool drawingKind = hasType({ImporterHelperType::Drawing, ImporterHelperType::DrawingTemplate});

  m_newFile = new kvnQRadioGroupBox(tr("Import in a new file"));
  m_newFile->setFlat(true);
  QVBoxLayout* inner = column(m_newFile, 6);
  if (hasType({ImporterHelperType::Assimp, ImporterHelperType::SketchUp}))
  {
    m_units = new QComboBox;
    m_units->setObjectName(QStringLiteral("Units"));
    m_units->addItems({tr("Meters"), tr("Centimeters"), tr("Millimeters"), tr("Inchs"), tr("Feets"), tr("Yards")});
    m_units->setCurrentIndex(0);
    // No handler is connected yet, so the options are set by hand to match combo index 0, which is
    // meters. For an Assimp source that relates meters to meters, for SketchUp meters to inches.
    m_options.targetUnits = OdDb::kUnitsMeters;
    m_options.unitScale = sourceUnitFactor(OdDb::kUnitsMeters);
    inner->addWidget(m_units);
  }
  m_folder = new QComboBox;
  m_folder->setObjectName(QStringLiteral("Folder"));
  if (hasType({ImporterHelperType::DrawingTemplate}))
    m_folder->addItem(QStringLiteral("Templates"));
  else
  {
    m_folder->addItems({QStringLiteral("IFC"), QStringLiteral("Models"), QStringLiteral("Objects")});
    // Index 0 is the IFC folder and 2 the Objects folder; listDestinationFolder turns these
    // positions into folder kinds, so the order of the entries must stay.
    m_folder->setCurrentIndex(m_options.importerFileType == ImporterFileType::Ifc ? 0 : 2);
  }
  inner->addWidget(m_folder);
  m_name = new QLineEdit;
  m_name->setObjectName(QStringLiteral("Name"));
  m_name->setMaxLength(260);
  inner->addWidget(m_name);
  m_folderList = new QListWidget;
  m_folderList->setEnabled(false);
  inner->addWidget(m_folderList);
  auto* templateRow = new QHBoxLayout;
  templateRow->addWidget(new QLabel(tr("Import Template")));
  m_templates = new QComboBox;
  m_templates->setEnabled(!hasType({ImporterHelperType::Drawing, ImporterHelperType::Dwf,
                                    ImporterHelperType::DrawingTemplate}));
  templateRow->addWidget(m_templates);
  inner->addLayout(templateRow);
  buildTemplates();

  QGroupBox* after = flatGroup(tr("After import options"));
  auto* afterLayout = new QVBoxLayout(after);
  m_none = new QRadioButton(tr("None"));
  m_single = new QRadioButton(tr("Single insert in current drawing"));
  m_multi = new QRadioButton(tr("Multi insert in current drawing"));
  m_open = new QRadioButton(tr("Open"));
  for (QRadioButton* button : {m_none, m_single, m_multi, m_open})
    afterLayout->addWidget(button);
  inner->addWidget(after);
  layout->addWidget(m_newFile);

  m_currentFile = new QRadioButton(tr("Import in the current file"));
  // The other side of this choice is a group box and not a radio button, so Qt can't keep the two
  // exclusive. switchToNewFile and switchToCurrentFile do that by hand and need to be able to
  // uncheck this button.
  m_currentFile->setAutoExclusive(false);
  layout->addWidget(m_currentFile);
  m_inBlock = new QCheckBox(tr("Create block for the whole imported model"));
  layout->addWidget(m_inBlock);
  auto* originRow = new QHBoxLayout;
  m_resetOrigin = new QCheckBox(tr("Reset origin"));
  m_pivot = new QComboBox;
  m_pivot->setObjectName(QStringLiteral("Pivot"));
  m_pivot->addItem(tr("None (do not move)"));
  // The combo ends up with 16 entries, 0 for "None" and 1 to 15 for the pivots, which is the range
  // moveToOrigin is clamped to below.
  for (int i = 0; i < 15; ++i)
  {
    const QString name = QCoreApplication::translate("QObject", pivotName(i));
    m_pivot->addItem(QIcon(QStringLiteral(":/data/images/pivots/%1.png").arg(QLatin1String(kPivotIcons[i]))),
                     kvnToQString(OdString::fromQString(name)));
  }
  originRow->addWidget(m_resetOrigin);
  originRow->addWidget(m_pivot);
  layout->addLayout(originRow);
  const bool showPivot = !hasType({ImporterHelperType::LegacyNative});
  m_resetOrigin->setVisible(showPivot);
  m_pivot->setVisible(showPivot);

  // Initial states.
  const bool multi = isMultiFile();
  bool inNewFile = true;
  if (multi)
  {
    m_currentFile->setChecked(false);
    m_currentFile->setEnabled(false);
  }
  else if (!drawingKind && m_options.loadInCurrentFile)
    inNewFile = false;
  m_newFile->setChecked(inNewFile);
  m_currentFile->setChecked(!inNewFile);
  const bool anyFollowUp = m_options.placeAfterImport || m_options.multiInsert || m_options.openAfterImport;
  m_none->setEnabled(inNewFile && !multi);
  m_none->setChecked(inNewFile && !anyFollowUp);
  m_single->setEnabled(!multi);
  m_single->setChecked(m_options.placeAfterImport);
  m_multi->setEnabled(inNewFile && !multi);
  m_multi->setChecked(inNewFile && m_options.multiInsert);
  m_open->setEnabled(inNewFile && !multi);
  m_open->setChecked(inNewFile && m_options.openAfterImport);
  m_inBlock->setEnabled(m_options.enableImportedFileInBlock);
  // Where a block for the whole model isn't offered, a value left from before is cleared too,
  // since the disabled box gives the user no way to clear it.
  if (!m_options.enableImportedFileInBlock)
    m_options.importedFileInBlock = false;
  m_inBlock->setChecked(m_options.importedFileInBlock);
  m_resetOrigin->setEnabled(!multi);
  // The sign of moveToOrigin holds the check box and its size the pivot. With -3 the box is
  // unchecked and the combo still shows entry 3, so the choice survives being switched off.
  m_resetOrigin->setChecked(m_options.moveToOrigin >= 1);
  m_pivot->setCurrentIndex(qBound(0, qAbs(m_options.moveToOrigin), 15));
  m_pivot->setEnabled(!multi);

  group->setEnabled(!reimport);
  return group;
}

// Offers the .dwt files of the project folder and first copies those of the library that it lacks.
// Without a project manager the combo stays empty. Names are compared in lower case, so "Plan.dwt"
// in the project keeps "plan.dwt" of the library from being copied.
void ImportOptionsDialog::buildTemplates()
{
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    return;
  const QString projectFolder = projects->projectPathForKind(10, static_cast<OdDbDatabase*>(nullptr), true);
  const QString library = projects->contentPathForKind(10);
  QDir project(projectFolder);
  QStringList names = projectFolder.isEmpty() ? QStringList() : project.entryList({QStringLiteral("*.dwt")}, QDir::Files);
  QStringList lower;
  for (const QString& name : names)
    lower.append(name.toLower());
  // Both paths must be known, because a QDir made from an empty path means the working directory.
  // A file that fails to copy is not offered.
  if (!library.isEmpty() && !projectFolder.isEmpty())
    for (const QString& name : QDir(library).entryList({QStringLiteral("*.dwt")}, QDir::Files))
      if (!lower.contains(name.toLower()) && QFile::copy(QDir(library).filePath(name), project.filePath(name)))
      {
        // QFile::copy takes the permissions along, so a template from a read-only library would
        // stay read-only for the user without this.
        QFile::setPermissions(project.filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
        names.append(name);
        // Extends the list during the loop, so that two library files differing only in case give
        // one copy.
        lower.append(name.toLower());
      }
  m_templates->addItems(names);
  const int shown = names.indexOf(m_options.importTemplateFile);
  m_templates->setCurrentIndex(shown >= 0 ? shown : 0);
}

// Finds the project folder for a combo position and, on the way, refreshes the list of what is
// already in it. Returns an empty string without a project manager.
QString ImportOptionsDialog::listDestinationFolder(int folderIndex)
{
  int kind = 2;
  // Has to be tested before the index: the template combo has the single entry 0, which would
  // otherwise be taken for the IFC folder and give kind 9 instead of 10.
  if (hasType({ImporterHelperType::DrawingTemplate}))
    kind = 10;
  else if (folderIndex == 0)
    kind = 9;
  else if (folderIndex == 1)
    kind = 1;
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? projects->projectPathForKind(kind, static_cast<OdDbDatabase*>(nullptr), true)
                                  : QString();
  if (m_folderList)
  {
    m_folderList->clear();
    if (!folder.isEmpty())
      m_folderList->addItems(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
  }
  return folder;
}

int ImportOptionsDialog::currentFolderIndex() const { return m_folder ? m_folder->currentIndex() : 0; }

void ImportOptionsDialog::setDestinationName(const QString& folder, const QString& name)
{
  m_options.destinationFilename = folder + QLatin1Char('/') + name;
  if (m_name && m_name->text() != name)
  {
    // Without the blocker, setText would run the textChanged handler, which reads the folder again
    // and builds the destination a second time.
    const QSignalBlocker block(m_name);
    m_name->setText(name);
  }
}

// Fills in the destination while the dialog is being built. Saved options are read before the name
// is proposed, so the proposal is what stays in destinationFilename. On the reimport of a single
// file the existing destination is kept and just its file name is shown.
void ImportOptionsDialog::proposeNames(bool offerSavedOptions, bool reimport)
{
  const QString folder = listDestinationFolder(currentFolderIndex());
  if (isMultiFile())
    for (const QString& file : m_options.sourceFilenames)
    {
      // Each name given out is added to m_reserved and passed to the next call, because the files
      // don't exist yet and a look at the folder wouldn't find them. Sources a/chair.obj and
      // b/chair.fbx both ask for chair.dwg, for example.
      const QString name =
        uniqueFileNameInFolder(toValidFileName(QFileInfo(file).completeBaseName() + QStringLiteral(".dwg")), folder,
                               m_reserved);
      m_destinations.insert(file, name);
      m_reserved.append(name);
    }
  // Created after the loop, so the list it receives already holds the names given to the single
  // files.
  m_name->setValidator(new kvnFilenameValidator(this, m_reserved, m_name));
  if (offerSavedOptions)
    readSavedOptions(folder, false);
  const QString base = QFileInfo(m_options.sourceFilename).completeBaseName();
  // completeBaseName drops just the last suffix: house.v2.skp becomes house.v2.dwg, or
  // house.v2_ALL.dwg for several files if "ALL" is left untranslated.
  if (!reimport || isMultiFile())
  {
    QString proposal;
    if (hasType({ImporterHelperType::DrawingTemplate}))
      proposal = base + QStringLiteral(".dwt");
    else if (isMultiFile())
      proposal = base + QStringLiteral("_") + tr("ALL") + QStringLiteral(".dwg");
    else
      proposal = base + QStringLiteral(".dwg");
    setDestinationName(folder, uniqueFileNameInFolder(toValidFileName(proposal), folder, m_reserved));
  }
  else
    m_name->setText(QFileInfo(m_options.destinationFilename).fileName());
}

// Loads the options stored for this md5 in the folder if the user agrees, and does nothing if
// there are none. Pass refresh as false while the dialog is being built, when the widgets to
// refresh don't all exist, and as true once they are connected.
void ImportOptionsDialog::readSavedOptions(const QString& folder, bool refresh)
{
  if (folder.isEmpty() || !QFileInfo(optionsFileIn(folder, m_options.md5)).isFile())
    return;
  if (!askYesNo(tr("Import"), tr("Importing options available.\nDo you want use them?"), QString(), false))
    return;
  // The handlers must be off while the widgets are refilled, since setValue on a spin box emits
  // valueChanged and would write back into the options just read.
  if (refresh)
    disconnectWidgets();
  m_options.readJson(optionsFileIn(folder, m_options.md5), true, true);
  if (refresh)
  {
    if (refreshesWidgets())
      refreshWidgets();
    connectWidgets();
  }
}

// Asks through the message service if there is one, otherwise with a message box of its own. Any
// answer but Yes counts as no.
bool ImportOptionsDialog::askYesNo(const QString& title, const QString& text, const QString& informative,
                                   bool warning)
{
  const QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    return app->messageBox(title, text, informative, QString(), warning ? QMessageBox::Warning : QMessageBox::Question,
                           buttons, 0) == QMessageBox::Yes;
  QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Question, title, text, buttons, this);
  box.setInformativeText(informative);
  // A warning puts the default on No, so that pressing Enter doesn't discard anything.
  box.setDefaultButton(warning ? QMessageBox::No : QMessageBox::NoButton);
  return box.exec() == QMessageBox::Yes;
}

// The group is built for every importer type and merely hidden where it doesn't apply, because
// connectWidgets uses its widgets without testing them.
QGroupBox* ImportOptionsDialog::buildSmoothing()
{
  QGroupBox* group = flatGroup(tr("Edges smoothing and visibility"));
  QVBoxLayout* layout = column(group, 6);
  auto* smoothRow = new QHBoxLayout;
  m_smooth = new QCheckBox(tr("Smooth if normals angle is less than [0: no smooth, 180: all smooth]"));
  m_smooth->setChecked(m_options.enableSmoothNormalsAngle);
  m_smoothAngle = angleBox(m_options.smoothNormalsAngle);
  m_smoothAngle->setObjectName(QStringLiteral("SmoothAngle"));
  m_smoothAngle->setEnabled(m_smooth->isChecked());
  smoothRow->addWidget(m_smooth);
  smoothRow->addWidget(m_smoothAngle);
  layout->addLayout(smoothRow);
  // The silhouette row stays hidden, but its widgets have to exist: refreshWidgets fills them and
  // connectWidgets connects them.
  auto* silhouetteRow = new QWidget;
  auto* silhouetteLayout = new QHBoxLayout(silhouetteRow);
  m_silhouette = new QCheckBox(tr("Silhouette if angle is less than"));
  m_silhouette->setChecked(false);
  m_silhouetteAngle = angleBox(m_options.edgeVisibilityAngle);
  m_silhouetteAngle->setObjectName(QStringLiteral("SilhouetteAngle"));
  m_silhouetteAngle->setEnabled(false);
  silhouetteLayout->addWidget(m_silhouette);
  silhouetteLayout->addWidget(m_silhouetteAngle);
  silhouetteRow->hide();
  layout->addWidget(silhouetteRow);
  layout->addItem(new QSpacerItem(20, 0));
  group->setVisible(!hasType({ImporterHelperType::Drawing, ImporterHelperType::Dwf,
                              ImporterHelperType::DrawingTemplate, ImporterHelperType::FbxAlembic}));
  return group;
}

// Sets no check states here; for the types that get this group, refreshWidgets fills them from the
// options at the end of the constructor. Scenes and geometries are shown but can't be changed.
QGroupBox* ImportOptionsDialog::buildImporterOptions()
{
  QGroupBox* group = flatGroup(tr("Importer options"));
  QVBoxLayout* layout = column(group, 6);
  m_importScenes = new QCheckBox(tr("Import scenes"));
  m_importScenes->setEnabled(false);
  m_importGeometries = new QCheckBox(tr("Import geometries"));
  m_importGeometries->setEnabled(false);
  m_importMaterials = flatGroup(tr("Import materials"));
  m_importMaterials->setCheckable(true);
  auto* materials = new QVBoxLayout(m_importMaterials);
  m_useExisting = new QCheckBox(tr("Use existing materials if any"));
  m_useAliases = flatGroup(tr("Use aliases"));
  m_useAliases->setCheckable(true);
  auto* aliases = new QVBoxLayout(m_useAliases);
  m_heuristic = new QCheckBox(tr("Use heuristic matching"));
  aliases->addWidget(m_heuristic);
  materials->addWidget(m_useExisting);
  materials->addWidget(m_useAliases);
  m_preserveMaps = new QCheckBox(tr("Preserve import maps and colors"));
  layout->addWidget(m_importScenes);
  layout->addWidget(m_importGeometries);
  layout->addWidget(m_importMaterials);
  layout->addWidget(m_preserveMaps);
  return group;
}

QGroupBox* ImportOptionsDialog::buildMeshOptions()
{
  QGroupBox* group = flatGroup(tr("Mesh options"));
  auto* layout = new QVBoxLayout(group);
  if (hasType({ImporterHelperType::Assimp, ImporterHelperType::SketchUp}))
  {
    const bool sketchUp = hasType({ImporterHelperType::SketchUp});
    // For these two types the flags follow the source type and replace what the options held: both
    // on for SketchUp, both off for Assimp. Package and Ptf, below, keep their value of
    // createBackFaces.
    m_options.doFaceOrdering = m_options.createBackFaces = sketchUp;
    m_backFaces = new QCheckBox(tr("Create back faces"));
    m_backFaces->setChecked(m_options.createBackFaces);
    m_orientFaces = new QCheckBox(tr("Orient faces"));
    m_orientFaces->setChecked(m_options.doFaceOrdering);
    layout->addWidget(m_backFaces);
    layout->addWidget(m_orientFaces);
  }
  else if (hasType({ImporterHelperType::Package, ImporterHelperType::Ptf}))
  {
    m_backFaces = new QCheckBox(tr("Create back faces"));
    m_backFaces->setChecked(m_options.createBackFaces);
    layout->addWidget(m_backFaces);
  }
  layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
  return group;
}

QGroupBox* ImportOptionsDialog::buildFileTypeOptions()
{
  QGroupBox* group = flatGroup(tr("Import filetype specific options"));
  QVBoxLayout* layout = column(group, 6);
  // Keeps each box together with the option field it stands for. refreshWidgets and connectWidgets
  // both walk this list, so one more add line is all a new plain flag needs in this dialog.
  const auto add = [this, layout](const QString& text, bool LoadingOptions::*field) {
    auto* box = new QCheckBox(text);
    layout->addWidget(box);
    m_fileTypeBoxes.append(qMakePair(box, field));
    return box;
  };
  add(tr("Join identical vertices"), &LoadingOptions::joinIdenticalVertices);
  add(tr("Triangulate"), &LoadingOptions::triangulate);
  add(tr("Flip UV"), &LoadingOptions::flipUVs);
  add(tr("Pre-transform vertices"), &LoadingOptions::preTransformVertices);
  add(tr("Optimize meshes"), &LoadingOptions::optimizeMeshes);
  add(tr("Validate data structure"), &LoadingOptions::validateDataStructure);
  add(tr("Fix infacing normals"), &LoadingOptions::fixInfacingNormals);
  m_findDegenerates = flatGroup(tr("Find degenerates"));
  m_findDegenerates->setCheckable(true);
  auto* degenerates = new QVBoxLayout(m_findDegenerates);
  m_tolerance = new QDoubleSpinBox;
  m_tolerance->setObjectName(QStringLiteral("Tolerance"));
  // Must come before the range: limits are rounded to the number of decimals, and with the default
  // of two the lower limit 0.000001 would become 0.
  m_tolerance->setDecimals(6);
  m_tolerance->setRange(0.000001, 0.01);
  m_tolerance->setSingleStep(0.000001);
  degenerates->addWidget(m_tolerance);
  layout->addWidget(m_findDegenerates);
  add(tr("Find invalid data"), &LoadingOptions::findInvalidData);
  add(tr("Generate UV coordinates"), &LoadingOptions::genUVCoords);
  add(tr("Find instances"), &LoadingOptions::findInstances);
  m_skipIfcSpaces = add(tr("Skip IFC Space Representations"), &LoadingOptions::skipIfcSpaceRepresentation);
  m_skipIfcSpaces->setEnabled(m_options.importerFileType == ImporterFileType::Ifc);
  return group;
}

// Copies the options into the widgets and expects the handlers to be disconnected. The early
// returns follow buildInterface: the importer boxes exist for these three types, the file type
// boxes for Assimp alone.
void ImportOptionsDialog::refreshWidgets()
{
  if (!hasType({ImporterHelperType::Assimp, ImporterHelperType::SketchUp, ImporterHelperType::FbxAlembic}))
    return;
  m_smooth->setChecked(m_options.enableSmoothNormalsAngle);
  m_smoothAngle->setValue(m_options.smoothNormalsAngle);
  m_smoothAngle->setEnabled(m_options.enableSmoothNormalsAngle);
  m_silhouette->setChecked(m_options.enableEdgeVisibilityAngle);
  m_silhouetteAngle->setValue(m_options.edgeVisibilityAngle);
  m_silhouetteAngle->setEnabled(m_options.enableEdgeVisibilityAngle);
  m_importScenes->setChecked(m_options.importScenes);
  m_importGeometries->setChecked(m_options.importGeometries);
  m_importMaterials->setChecked(m_options.importMaterials);
  m_useExisting->setChecked(m_options.useExistingMaterialsIfAny);
  m_useAliases->setChecked(m_options.useMaterialAliases);
  m_heuristic->setChecked(m_options.useHeuristicMaterialMatch);
  m_preserveMaps->setChecked(m_options.preserveImportedMapsAndColors);
  if (!hasType({ImporterHelperType::Assimp}))
    return;
  for (const auto& entry : m_fileTypeBoxes)
    entry.first->setChecked(m_options.*entry.second);
  m_findDegenerates->setChecked(m_options.findDegenerates);
  m_tolerance->setValue(double(m_options.findDegeneratesTolerance));
}

// Check boxes, radio buttons and groups are connected through clicked, which setChecked doesn't
// emit, so code can set them without touching the options. Combo, spin box and text signals are
// emitted by code as well. Every connection goes into m_connections, or disconnectWidgets would
// miss it and the next call here would connect it twice.
void ImportOptionsDialog::connectWidgets()
{
  QList<QMetaObject::Connection>& c = m_connections;
  // A flag's widget is named by the key of the options file: a script types
  // that name or the shown one.
  const auto named = [](QWidget* widget, bool LoadingOptions::*field) {
    // Skips widgets that weren't built for this importer type and those already named, so
    // connecting again changes no name.
    if (widget && widget->objectName().isEmpty())
      widget->setObjectName(loadingOptionKey(field));
  };
  const auto flag = [this, &c, named](QAbstractButton* box, bool LoadingOptions::*field) {
    named(box, field);
    if (box)
      c.append(connect(box, &QAbstractButton::clicked, this, [this, field](bool checked) { m_options.*field = checked; }));
  };
  const auto groupFlag = [this, &c, named](QGroupBox* box, bool LoadingOptions::*field) {
    named(box, field);
    if (box)
      c.append(connect(box, &QGroupBox::clicked, this, [this, field](bool checked) { m_options.*field = checked; }));
  };
  named(m_currentFile, &LoadingOptions::loadInCurrentFile);
  named(m_single, &LoadingOptions::placeAfterImport);
  named(m_multi, &LoadingOptions::multiInsert);
  named(m_open, &LoadingOptions::openAfterImport);
  named(m_smooth, &LoadingOptions::enableSmoothNormalsAngle);
  named(m_silhouette, &LoadingOptions::enableEdgeVisibilityAngle);
  c.append(connect(m_changeFile, &QPushButton::clicked, this, [this] { finish(ImportOptionsResult::ChangeFile); }));
  c.append(connect(m_ok, &QPushButton::clicked, this, [this] { finish(ImportOptionsResult::Accepted); }));
  c.append(connect(m_cancel, &QPushButton::clicked, this, [this] { finish(ImportOptionsResult::Cancelled); }));
  // Goes back to m_snapshot but keeps the source and destination names, so that a name typed or a
  // folder chosen in the dialog isn't lost.
  c.append(connect(m_reset, &QPushButton::clicked, this, [this] {
    if (!askYesNo(tr("Warning"), tr("The options are going to reset.\nYou are going to lose the changes you did."),
                  tr("Are you sure?"), true))
      return;
    disconnectWidgets();
    const QString source = m_options.sourceFilename;
    const QString destination = m_options.destinationFilename;
    m_options = m_snapshot;
    m_options.sourceFilename = source;
    m_options.destinationFilename = destination;
    if (refreshesWidgets())
      refreshWidgets();
    connectWidgets();
  }));
  c.append(connect(m_newFile, &QGroupBox::clicked, this, [this] { switchToNewFile(); }));
  c.append(connect(m_currentFile, &QRadioButton::clicked, this, [this] { switchToCurrentFile(); }));
  if (m_units)
    c.append(connect(m_units, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                     [this](int index) { unitsChanged(index); }));
  c.append(connect(m_folder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   [this](int index) { folderChanged(index); }));
  // Every edit rebuilds the full destination from the current folder and the text, and reads the
  // folder's content again for the list.
  c.append(connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_options.destinationFilename = listDestinationFolder(currentFolderIndex()) + QLatin1Char('/') + text;
  }));
  c.append(connect(m_templates, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   [this] { m_options.importTemplateFile = m_templates->currentText(); }));
  for (QRadioButton* button : {m_none, m_single, m_multi, m_open})
    c.append(connect(button, &QRadioButton::clicked, this, [this, button](bool checked) { setAfterImport(button, checked); }));
  flag(m_inBlock, &LoadingOptions::importedFileInBlock);
  // Unchecking stores the pivot as a negative number instead of dropping it: entry 4 becomes -4,
  // and checking again gives 4. Entry 0 is 0 either way.
  c.append(connect(m_resetOrigin, &QCheckBox::clicked, this, [this](bool checked) {
    const int pivot = m_pivot->currentIndex();
    m_options.moveToOrigin = checked ? pivot : -pivot;
    m_pivot->setEnabled(checked);
  }));
  c.append(connect(m_pivot, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
    m_options.moveToOrigin = m_resetOrigin->isChecked() ? index : -index;
  }));
  c.append(connect(m_smooth, &QCheckBox::clicked, this, [this](bool checked) {
    m_options.enableSmoothNormalsAngle = checked;
    m_smoothAngle->setEnabled(checked);
  }));
  c.append(connect(m_smoothAngle, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                   [this](double value) { m_options.smoothNormalsAngle = value; }));
  c.append(connect(m_silhouette, &QCheckBox::clicked, this, [this](bool checked) {
    m_options.enableEdgeVisibilityAngle = checked;
    m_silhouetteAngle->setEnabled(checked);
  }));
  c.append(connect(m_silhouetteAngle, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                   [this](double value) { m_options.edgeVisibilityAngle = value; }));
  flag(m_importScenes, &LoadingOptions::importScenes);
  flag(m_importGeometries, &LoadingOptions::importGeometries);
  groupFlag(m_importMaterials, &LoadingOptions::importMaterials);
  flag(m_useExisting, &LoadingOptions::useExistingMaterialsIfAny);
  groupFlag(m_useAliases, &LoadingOptions::useMaterialAliases);
  flag(m_heuristic, &LoadingOptions::useHeuristicMaterialMatch);
  flag(m_preserveMaps, &LoadingOptions::preserveImportedMapsAndColors);
  flag(m_backFaces, &LoadingOptions::createBackFaces);
  flag(m_orientFaces, &LoadingOptions::doFaceOrdering);
  for (const auto& entry : m_fileTypeBoxes)
    flag(entry.first, entry.second);
  groupFlag(m_findDegenerates, &LoadingOptions::findDegenerates);
  if (m_tolerance)
    c.append(connect(m_tolerance, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                     [this](double value) { m_options.findDegeneratesTolerance = float(value); }));
}

void ImportOptionsDialog::disconnectWidgets()
{
  for (const QMetaObject::Connection& connection : m_connections)
    disconnect(connection);
  m_connections.clear();
}

// m_result is set before done, as the destructor decides by it whether to save. Qt's own dialog
// code can't tell a change of file from a cancel, since both are Rejected.
void ImportOptionsDialog::finish(int result)
{
  m_result = result;
  done(result == ImportOptionsResult::Accepted ? QDialog::Accepted : QDialog::Rejected);
}

// Keeps at most one of the three follow-up flags set. The radio button that loses its check emits
// no clicked signal, so the flags of the others must be cleared here. After a change from single
// insert to Open, openAfterImport is true and placeAfterImport false.
void ImportOptionsDialog::setAfterImport(QRadioButton* button, bool checked)
{
  LoadingOptions& o = m_options;
  if (button == m_none)
  {
    if (checked)
      o.placeAfterImport = o.multiInsert = o.openAfterImport = false;
    return;
  }
  bool LoadingOptions::*own = button == m_single ? &LoadingOptions::placeAfterImport
                              : button == m_multi ? &LoadingOptions::multiInsert
                                                  : &LoadingOptions::openAfterImport;
  o.*own = checked;
  if (!checked)
    return;
  for (bool LoadingOptions::*other :
       {&LoadingOptions::placeAfterImport, &LoadingOptions::multiInsert, &LoadingOptions::openAfterImport})
    if (other != own)
      o.*other = false;
}

void ImportOptionsDialog::switchToNewFile()
{
  if (!m_options.loadInCurrentFile)
  {
    // A click on the side already chosen may have unchecked it, so it is checked again; one of the
    // two sides must remain chosen.
    m_newFile->setChecked(true);
    if (m_currentFile->isChecked())
      m_currentFile->setChecked(false);
    return;
  }
  m_options.loadInCurrentFile = false;
  m_currentFile->setChecked(false);
  const bool on = m_newFile->isChecked();
  const bool anyFollowUp = m_options.placeAfterImport || m_options.multiInsert || m_options.openAfterImport;
  const QPair<QRadioButton*, bool> buttons[] = {{m_none, !anyFollowUp},
                                                {m_single, m_options.placeAfterImport},
                                                {m_multi, m_options.multiInsert},
                                                {m_open, m_options.openAfterImport}};
  // Choosing the current file cleared the follow-up flags, so coming back normally checks "None".
  // Checking one button is enough, as Qt unchecks the others in the group.
  for (const auto& entry : buttons)
  {
    entry.first->setEnabled(on);
    if (on && entry.second)
      entry.first->setChecked(true);
  }
  // unitScale was computed for the current drawing's unit in the meantime and has to follow the
  // unit combo again.
  if (m_units)
    unitsChanged(m_units->currentIndex());
}

void ImportOptionsDialog::switchToCurrentFile()
{
  if (m_options.loadInCurrentFile)
  {
    m_currentFile->setChecked(true);
    if (m_newFile->isChecked())
      m_newFile->setChecked(false);
    return;
  }
  m_options.loadInCurrentFile = true;
  m_newFile->setChecked(false);
  // Insert and open apply to a newly written file, so they are dropped when importing into the
  // current drawing.
  m_options.placeAfterImport = m_options.multiInsert = m_options.openAfterImport = false;
  if (hasType({ImporterHelperType::Assimp, ImporterHelperType::SketchUp}))
  {
    IkvnDrawingUnits* app = kvnFindService<IkvnDrawingUnits>();
    // The model must fit the open drawing now, so the scale comes from that drawing's unit and not
    // from the combo; meters are assumed without the units service.
    m_options.unitScale =
      sourceUnitFactor(app ? kvnDrawingUnit(m_options.currentDatabase.get()) : OdDb::kUnitsMeters);
  }
}

void ImportOptionsDialog::unitsChanged(int index)
{
  // A combo without a current entry reports -1, and 5 is the last index of kUnits.
  if (!hasType({ImporterHelperType::Assimp, ImporterHelperType::SketchUp}) || index < 0 || index > 5)
    return;
  m_options.targetUnits = kUnits[index];
  m_options.unitScale = sourceUnitFactor(m_options.targetUnits);
}

// Replaces a name typed before by a fresh proposal, because the uniqueness of a name depends on
// the folder. The destination is set before the saved options are offered, and the refresh is
// asked for since the widgets are already connected here.
void ImportOptionsDialog::folderChanged(int index)
{
  const QString folder = listDestinationFolder(index);
  const QString base = QFileInfo(m_options.sourceFilename).completeBaseName() +
                       (hasType({ImporterHelperType::DrawingTemplate}) ? QStringLiteral(".dwt") : QStringLiteral(".dwg"));
  setDestinationName(folder, uniqueFileNameInFolder(toValidFileName(base), folder, m_reserved));
  readSavedOptions(folder, true);
}
