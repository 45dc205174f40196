// The gallery's editor panel: a selected material goes into a working copy
// that the editor changes, a save writes it back; the preview of the copy,
// and which halves of the widget are shown.
#include "kvnMaterialsEditorWidget.h"
#include "kvnSafeRemoval.h"
#include "kvnMaterialsGalleryWidget.h"

#include "IkvnEventLoop.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"

#include "OdDbMaterial.h"
#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace Tavisto
{
namespace
{
// Gives null when there is no console service or its current database is not an OdDbDatabase, so
// callers must accept a null drawing.
OdDbDatabase* consoleDrawing()
{
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}

// The key matches either one of three whole names or one of three endings, case-sensitively:
// "ByLayer" and "Oak_AcDbMaterial_97" match, "bylayer" does not. editSelection uses the answer to
// load such a material but keep its editor disabled.
bool isStandardMaterial(const QString& key)
{
  static const char* const names[] = {"Global", "ByLayer", "ByBlock"};
  for (const char* name : names)
    if (key == QLatin1String(name))
      return true;
  static const char* const tails[] = {"_AcDbMaterial_96", "_AcDbMaterial_97", "_AcDbMaterial_98"};
  for (const char* tail : tails)
    if (key.endsWith(QLatin1String(tail)))
      return true;
  return false;
}

// The editing previews asked and not yet answered (GUI thread): the widget
// that asked (gone when it is destroyed) and the file it expects.
struct PreviewRequest
{
  // Turns null by itself when the widget is destroyed, so an answer that arrives late finds
  // nothing to update instead of a dangling pointer.
  QPointer<MaterialsGalleryWidget> widget;
  QString output;
};
// One list shared by all gallery widgets, created on first use. It has no lock, so it must be
// touched on the GUI thread only; the two preview callbacks post their lookups there for that
// reason.
QList<PreviewRequest>& pendingPreviews()
{
  static QList<PreviewRequest> requests;
  return requests;
}

// target replaced whole by the bytes of source; on failure target is as it was.
bool replaceFileWith(const QString& source, const QString& target)
{
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  // QSaveFile writes to a temporary file and puts it in place of the target at commit(), so until
  // then an early return or a failed write leaves the target untouched.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly))
    return false;
  const QByteArray bytes = in.readAll();
  // readAll() returns whatever it got and reports a failure only through error(), so both that and
  // a short write are checked before the commit.
  if (in.error() != QFileDevice::NoError || out.write(bytes) != bytes.size())
  {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

// The width is 365 at 96 dpi and grows with the main window's logical dpi, truncated to an
// integer: at 144 dpi, 365 * 1.5 = 547.5 gives 547. Without a main window it stays 365.
int scaledPanelWidth()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QMainWindow* window = app ? app->mainWindow() : nullptr;
  return window ? int(365 * (window->logicalDpiX() / 96.0)) : 365;
}
} // namespace

// The renderer's answer to refreshEditingThumbnail, which passes this function as a plain
// callback. The path is copied into a QString first, so the posted lambda does not depend on the
// caller's buffer, and it is the only key by which the request is found again.
void MaterialsGalleryWidget::onEditingThumbnailReady(const char*, bool, const wchar_t* output)
{
  // The requests are the GUI thread's: the answer is looked up there.
  const QString produced = output ? QString::fromWCharArray(output) : QString();
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return;
  QMetaObject::invokeMethod(
    app,
    [produced]() {
      QPointer<MaterialsGalleryWidget> widget;
      QList<PreviewRequest>& requests = pendingPreviews();
      // An answer takes out the first request for its file and no more. If the same file was asked
      // for twice, two entries wait and each answer removes one; if none matches, widget stays
      // null and nothing is shown.
      for (int i = 0; i < requests.size(); ++i)
        if (requests[i].output == produced)
        {
          widget = requests.takeAt(i).widget;
          break;
        }
      // Shown by the widget that asked, if it is still there and still edits that material.
      const GalleryMaterialItem* item = widget ? widget->editingItem() : nullptr;
      if (item && produced == item->editingPreviewPath())
        widget->setTemporaryThumbnail(produced);
    },
    Qt::QueuedConnection);
}

// Shows a frame in the label whose native window it was rendered for. The request stays in the
// list, since more frames may follow; onEditingThumbnailReady removes it.
void MaterialsGalleryWidget::onEditingPreviewFrame(quint64 window, const QImage& frame)
{
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || frame.isNull() || !window)
    return;
  // A deep copy, because QImage can wrap a buffer it does not own and the lambda runs later, when
  // that buffer may have been reused.
  const QImage copy = frame.copy();
  QMetaObject::invokeMethod(
    app,
    [window, copy]() {
      // The window id picks the widget, and the path check drops frames of a material that is no
      // longer being edited. internalWinId() is 0 for a label without a native window and creates
      // none, so such a label never matches the non-zero id.
      for (const PreviewRequest& request : pendingPreviews())
      {
        MaterialsGalleryWidget* widget = request.widget.data();
        const GalleryMaterialItem* item = widget ? widget->editingItem() : nullptr;
        if (!item || quint64(widget->editingThumbnail->internalWinId()) != window ||
            request.output != item->editingPreviewPath())
          continue;
        // The same 48 pixels per zoom step as in setTemporaryThumbnail, so frames and the final
        // picture have the same size: zoom 3 gives a box of 144 by 144.
        const int s = 48 * widget->editorZoom;
        widget->editingThumbnail->setPixmap(
          QPixmap::fromImage(copy.scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return;
      }
    },
    Qt::QueuedConnection);
}

// Prefixing the object name keeps the settings of several galleries apart: a widget named
// "Chooser" stores "Chooser/EditorVisible". The object name must therefore be set before a setting
// is read or written, and changing it loses sight of the stored values.
QString MaterialsGalleryWidget::settingsKey(const char* name) const { return objectName() + QLatin1String(name); }

// Creates the editor's widgets, wires them and leaves them hidden. materialsView must already
// exist, because its parent's layout receives the toggles at the end.
void MaterialsGalleryWidget::buildEditorPanel()
{
  // Has no parent until editSelection puts it over the editor. The movie belongs to the label and
  // goes with it.
  loadingLabel = new QLabel;
  auto* movie = new QMovie(QStringLiteral(":/material_editor_dialog/loading2.gif"), QByteArray(), loadingLabel);
  loadingLabel->setMovie(movie);
  movie->start();

  editorWidget = new MaterialsEditorWidget(this);
  editorWidget->setObjectName(objectName() + QStringLiteral("_Editor"));
  nameEdit = new QLineEdit(this);
  nameEdit->setObjectName(QStringLiteral("nameEdit"));
  descriptionEdit = new QTextEdit(this);
  descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
  editingThumbnail = new QLabel(this);
  editingThumbnail->setObjectName(QStringLiteral("editingThumbnail"));
  nameLabel = new QLabel(tr("Name"), this);
  editorMessage = new QLabel(this);
  editorMessage->setObjectName(QStringLiteral("editorMessage"));
  editorMessage->setWordWrap(true);
  editorMessage->hide();

  editorZoomSlider = new QSlider(Qt::Horizontal, this);
  editorZoomSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  editorZoomSlider->setRange(1, 6);
  // Set before the connect below, so the starting value does not call
  // setCurrentEditorThumbnailZoom while the panel is still being built.
  editorZoomSlider->setValue(editorZoom);
  editorZoomSlider->hide();
  connect(editorZoomSlider, &QSlider::valueChanged, this, &MaterialsGalleryWidget::setCurrentEditorThumbnailZoom);

  nameEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  descriptionEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  editingThumbnail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  descriptionEdit->setMaximumHeight(48 * editorZoom - 30);
  editingThumbnail->setMaximumHeight(48 * editorZoom);

  saveButton = makeButton(":/material_editor_dialog/save_B.png", QString(), "saveButton");
  horizontalLayoutButton = makeButton(":/material_editor_dialog/list_mode.png", QString(), "horizontalLayoutButton");
  verticalLayoutButton = makeButton(":/material_editor_dialog/grid_mode.png", QString(), "verticalLayoutButton");
  editButton = makeButton(":/material_editor_dialog/edit.png", QString(), "editButton");
  for (QPushButton* toggle : {horizontalLayoutButton, verticalLayoutButton, editButton})
    toggle->setCheckable(true);
  connect(saveButton, &QPushButton::clicked, this, &MaterialsGalleryWidget::saveEditingMaterial);
  connect(horizontalLayoutButton, &QPushButton::clicked, this, [this]() { setVerticalLayout(false); });
  connect(verticalLayoutButton, &QPushButton::clicked, this, [this]() { setVerticalLayout(true); });
  // The editor is shown first and the selection loaded second: editSelection stops before making a
  // working copy while the editor is hidden.
  connect(editButton, &QPushButton::clicked, this, [this]() {
    setEditorVisible(!editorWidget->isVisible());
    if (editorVisible())
      editSelection(true);
  });
  connect(editorWidget, &MaterialsEditorWidget::paramChanged, this, &MaterialsGalleryWidget::onEditorParamChanged);

  editorPanel = new QWidget(this);
  editorPanel->setObjectName(QStringLiteral("editorPanel"));
  editorPanel->setFixedWidth(scaledPanelWidth());
  auto* panel = new QVBoxLayout(editorPanel);
  panel->setContentsMargins(0, 5, 0, 5);
  auto* head = new QHBoxLayout;
  auto* pictureColumn = new QVBoxLayout;
  pictureColumn->addWidget(editingThumbnail);
  pictureColumn->addWidget(editorZoomSlider);
  auto* textColumn = new QVBoxLayout;
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(nameEdit);
  textColumn->addLayout(nameRow);
  textColumn->addWidget(descriptionEdit);
  head->addLayout(pictureColumn);
  head->addLayout(textColumn);
  panel->addLayout(head);
  if (editorWidget->layout())
    editorWidget->layout()->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(editorMessage);
  panel->addWidget(editorWidget);
  auto* saveRow = new QHBoxLayout;
  saveRow->addSpacerItem(new QSpacerItem(1, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
  saveRow->addWidget(saveButton);
  saveRow->addSpacerItem(new QSpacerItem(1, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
  panel->addLayout(saveRow);
  // The layout and edit toggles sit in the list's button row.
  if (auto* row = materialsView->parentWidget() ? materialsView->parentWidget()->layout() : nullptr)
    if (auto* buttons = qobject_cast<QBoxLayout*>(row->itemAt(1) ? row->itemAt(1)->layout() : nullptr))
      for (QPushButton* toggle : {horizontalLayoutButton, verticalLayoutButton, editButton})
        buttons->addWidget(toggle);

  // Each widget is hidden explicitly, so showing the gallery does not reveal them;
  // setEditorVisible has to show them one by one.
  for (QWidget* w : std::initializer_list<QWidget*>{editorWidget, editorPanel, descriptionEdit, nameEdit,
                                                    editingThumbnail, nameLabel, saveButton, editorZoomSlider})
    w->hide();
}

// Derives the path of the working copy from the item alone, without storing it, so callers that
// need the same file must pass the same drawingMaterial value. A drawing material with a project
// manager gets a project path, with a null database if the material has none; a relative path goes
// to the temporary folder; "/lib/Oak.abc" becomes "/lib/Oak.abc.editing" beside the original.
QString MaterialsGalleryWidget::workingCopyPath(const GalleryMaterialItem& item, bool drawingMaterial) const
{
  const QString name = QFileInfo(item.filePath()).fileName() + QStringLiteral(".editing");
  IkvnProjectManager* projects = getProjectManager();
  if (drawingMaterial && projects)
  {
    OdDbMaterialPtr material = item.material().dbMaterial();
    OdDbDatabase* pDb = material.isNull() ? nullptr : material->database();
    return projects->projectFilePath(name, 7, pDb);
  }
  // A drawing material's path is its reference, no file: without a project
  // its copy goes to the temporary folder, not the working one.
  if (QFileInfo(item.filePath()).isRelative())
    return QDir::temp().filePath(name);
  return item.filePath() + QStringLiteral(".editing");
}

// Empties the panel without asking to save and without removing the working copy. Call
// checkSaveMaterial first if changes matter: once editingIndex is invalid it returns at once.
void MaterialsGalleryWidget::unloadEditor()
{
  editingIndex = QPersistentModelIndex();
  editorLoaded = false;
  editorMessage->hide();
  nameEdit->clear();
  descriptionEdit->clear();
  setTemporaryThumbnail(QString());
  editorWidget->setMaterialPath(QString());
}

void MaterialsGalleryWidget::editSelectedMaterial() { editSelection(true); }

// Leaves the material edited so far and loads the selected one. The order matters: offer to save,
// remove the old working copy, move editingIndex, announce the selection, then make and open the
// new copy. With askToSave false, unsaved changes are dropped without a question.
void MaterialsGalleryWidget::editSelection(bool askToSave)
{
  QItemSelectionModel* selection = materialsView->selectionModel();
  if (!selection)
    return;
  // Must run while editingIndex still points at the old material and its working copy exists,
  // because the save needs both.
  if (askToSave)
    checkSaveMaterial();
  editingDirty = false;

  // The working copy of the material left goes.
  if (GalleryMaterialItem* previous = const_cast<GalleryMaterialItem*>(editingItem()))
  {
    const bool drawing = previous->material().isProjectMaterial();
    // A drawing material's copy is removed only if the material belongs to the console's current
    // drawing; copies of other materials are removed in any case.
    if (!drawing || previous->material().belongsToDrawing(consoleDrawing()))
    {
      const QString copy = workingCopyPath(*previous, drawing);
      if (QFileInfo::exists(copy))
        kvnRemoveFile(copy);
    }
  }
  editingIndex = QPersistentModelIndex();
  editorLoaded = false;
  editorMessage->hide();

  // Exactly one selected index can be edited. None, or two and more, leaves item null and empties
  // the panel.
  const QModelIndexList selected = selection->selectedIndexes();
  GalleryMaterialItem* item = nullptr;
  if (selected.size() == 1)
  {
    editingIndex = selected.first();
    if (editingIndex.model() == galleryModel && galleryModel)
      item = galleryModel->itemAt(editingIndex.row());
  }
  if (!item)
  {
    // The chooser's OK follows the selection: none here.
    emit materialSelected(nullptr);
    nameEdit->clear();
    descriptionEdit->clear();
    setTemporaryThumbnail(QString());
    editorWidget->setMaterialPath(QString());
    editingDirty = false;
    return;
  }
  // Sent before the visibility check, so listeners learn of the selection even when the editor is
  // hidden. In that case editorLoaded stays false, and both saving and preview rendering return
  // early.
  emit materialSelected(item);
  if (!editorVisible())
    return;

  // Decides how the copy is made further down: a material of the drawing or project is written out
  // with saveToFile, any other is copied as a file.
  IkvnProjectManager* projects = getProjectManager();
  const bool drawing = item->material().isProjectMaterial() || (projects && projects->isInProject(item->filePath()));
  // setParent() hides a widget, so show() has to come after it.
  loadingLabel->setParent(editorWidget);
  loadingLabel->setGeometry(0, 0, editorWidget->width(), editorWidget->height());
  loadingLabel->setAlignment(Qt::AlignCenter);
  loadingLabel->raise();
  loadingLabel->show();

  nameEdit->setText(item->displayName());
  descriptionEdit->setPlainText(item->description());
  setTemporaryThumbnail(item->thumbnailPath());

  // QFile::copy refuses to overwrite an existing file, so a leftover copy would make the load
  // fail.
  const QString copy = workingCopyPath(*item, drawing);
  if (QFileInfo::exists(copy))
    kvnRemoveFile(copy);
  item->material().reloadFromSource();
  const bool made = drawing ? item->material().saveToFile(copy) : QFile::copy(item->filePath(), copy);
  // The gate for saveEditingMaterial and refreshEditingThumbnail: both do nothing unless the copy
  // was made and is a regular file.
  editorLoaded = made && QFileInfo(copy).isFile();
  loadingLabel->hide();
  if (!editorLoaded)
  {
    // Nothing to edit: the editor stays empty and disabled, and Save has nothing to write.
    kvnRemoveFile(copy);
    editorWidget->setMaterialPath(QString());
    editorWidget->setEnabled(false);
    editorMessage->setText(tr("This material cannot be edited: its working copy could not be made."));
    editorMessage->show();
    editingDirty = false;
    return;
  }
  editorMessage->hide();
  editorWidget->setMaterialPath(copy);
  // Also enables the editor again after a failed load has disabled it.
  editorWidget->setEnabled(!isStandardMaterial(item->materialKey()));
  editorWidget->setProperty("LayersOnly", item->material().isLayersOnly());
  loadingLabel->hide();
  // Cleared last, so a change reported while the panel was being filled does not count as an edit
  // by the user.
  editingDirty = false;
}

// Asks only if there is a change and a valid index. Without the message service the answer counts
// as No and the changes are not written.
void MaterialsGalleryWidget::checkSaveMaterial()
{
  if (!editingDirty || !editingIndex.isValid())
    return;
  if (editingItem())
  {
    IkvnMessages* app = kvnFindService<IkvnMessages>();
    const int answer =
      app ? app->messageBox(tr("Save Changes"), tr("The current material has been changed. Do you want to save it?"),
                            QString(), QString(), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, -1)
          : int(QMessageBox::No);
    if (answer == QMessageBox::Yes)
      saveEditingMaterial();
  }
  editingDirty = false;
}

// Writes the working copy back in one of two ways. A material that lives in a drawing database is
// loaded from the copy and written to its record; any other has its file replaced. Both then
// reload the item from its source and bring its thumbnail up to date.
void MaterialsGalleryWidget::saveEditingMaterial()
{
  GalleryMaterialItem* item = const_cast<GalleryMaterialItem*>(editingItem());
  if (!item)
    return;
  const QString copy = editorWidget->currentMaterial().filePath();
  if (!editorLoaded || copy.isEmpty() || !QFileInfo::exists(copy))
    return;
  OdDbMaterialPtr material = item->material().dbMaterial();
  // A valid object id means the material is resident in a database, so there is a record to write
  // to.
  const bool drawing = !material.isNull() && material->objectId().isValid();
  IkvnEventLoop* events = kvnFindService<IkvnEventLoop>();
  IkvnServices* services = IkvnServices::instance();
  if (drawing)
  {
    kvnOdAdvancedMaterialWrapper record(item->material());
    record.loadFromFile(copy);
    // The typed name and description are held only by the two edit fields, so they are set after
    // loadFromFile, which could otherwise replace them with the copy's values.
    record.setDisplayName(nameEdit->text());
    record.setDescription(descriptionEdit->toPlainText());
    record.writeDbMaterial(QString());
    if (events && services && !events->isClosing())
    {
      const QString path = item->filePath();
      const QString file = QFileInfo(path).fileName();
      // Cuts the last four characters: "lib/Oak.abc" gives "Oak", and a path without a slash gives
      // an empty string. qMax matters for names shorter than four characters, since QString::left
      // returns the whole string for a negative count.
      const QString data = path.contains(QLatin1Char('/')) ? file.left(qMax(0, file.size() - 4)) : QString();
      services->broadcastRefresh(QStringLiteral("<event-refresh:sessionmaterial_changed>"), data);
    }
    OdDbMaterialPtr written = record.dbMaterial();
    // The drawing is regenerated only if the written material has a database and the view system
    // service is present.
    if (kvnFindService<IkvnConsole>() && !written.isNull() && written->database() &&
        services && services->findService(QStringLiteral("kvn.IViewSystem")))
      kvnFindService<IkvnConsole>()->executeCommand(QStringLiteral("regen"), false, written->database(), false);
    editingDirty = false;
    item->material().reloadFromSource();
  }
  else
  {
    // The working copy takes the typed name and description, then replaces
    // the material file whole; a failed write leaves the file and the mark.
    kvnOdAdvancedMaterialWrapper edited(copy);
    edited.setDisplayName(nameEdit->text());
    edited.setDescription(descriptionEdit->toPlainText());
    if (!edited.saveToFile(copy))
      return;
    // Compared first, so an unchanged name causes no rename. The item's filePath() is read again
    // afterwards, so the bytes go to the path the item has after the rename.
    if (nameEdit->text() != item->displayName())
      item->rename(nameEdit->text(), true);
    if (!replaceFileWith(copy, item->filePath()))
      return;
    item->material().reloadFromSource();
  }
  bool moved = false;
  // A differing path means a preview of the working copy has been rendered since loading; that
  // picture becomes the item's thumbnail and saves a new render. An empty path does not exist as a
  // file and falls through to refreshThumbnail.
  if (temporaryThumbnailPath != item->thumbnailPath() && QFileInfo::exists(temporaryThumbnailPath))
  {
    moved = replaceFileWith(temporaryThumbnailPath, item->thumbnailPath());
    if (moved)
      kvnRemoveFile(temporaryThumbnailPath);
  }
  if (!moved)
    item->refreshThumbnail(true);
  editingDirty = false;
  // Makes attached views lay out and draw their items again, with the new name and picture.
  emit galleryModel->layoutChanged();
}

// Starts a render of the working copy, not of the saved material, so the picture shows unsaved
// changes. The result comes back later through onEditingThumbnailReady. Does nothing without an
// edited item, the materials module or a loaded copy; the bool is not used.
void MaterialsGalleryWidget::refreshEditingThumbnail(bool)
{
  const GalleryMaterialItem* item = editingItem();
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  if (!item || !materials)
    return;
  const QString output = item->editingPreviewPath();
  OdDbMaterialPtr material = item->material().dbMaterial();
  const bool drawing = item->material().isProjectMaterial() && !material.isNull() && getProjectManager();
  const QString copy = workingCopyPath(*item, drawing);
  const kvnOdAdvancedMaterialWrapper record(copy);
  if (!editorLoaded)
    return;
  QList<PreviewRequest>& requests = pendingPreviews();
  // Requests whose widget is gone may never be answered, so they are cleared out here and the list
  // does not keep growing with them.
  requests.erase(std::remove_if(requests.begin(), requests.end(), [](const PreviewRequest& r) { return !r.widget; }),
                 requests.end());
  // Registered before the render starts, because both callbacks ignore output they find no request
  // for.
  requests.append(PreviewRequest{QPointer<MaterialsGalleryWidget>(this), output});
  // Each widget renders into its own window.
  void* renderWindow = reinterpret_cast<void*>(editingThumbnail->winId());
  // Named variables keep the UTF-8 bytes alive for the whole call; constData() of a temporary
  // would dangle after its statement.
  const QByteArray file = copy.toUtf8(), geometry = record.previewGeometry().toUtf8(), out = output.toUtf8();
  // The static_cast lets the compiler check the function against ThumbnailReadyCallback before the
  // conversion to void* drops its type.
  materials->generateMaterialPreview(renderWindow, 288, 288, file.constData(), "EditingMaterial",
                                     record.previewQualitySeconds(), geometry.constData(),
                                     item->material().previewLightMultiplier(), 1, float(record.previewUVScale()),
                                     out.constData(), reinterpret_cast<void*>(static_cast<ThumbnailReadyCallback>(&MaterialsGalleryWidget::onEditingThumbnailReady)));
}

// An empty path clears the picture, an existing file is shown, and a missing file or documents
// service gives the placeholder. The path is also remembered, for rescaling and for
// saveEditingMaterial.
void MaterialsGalleryWidget::setTemporaryThumbnail(QString path)
{
  temporaryThumbnailPath = path;
  const int s = 48 * editorZoom;
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (path.isEmpty())
    editingThumbnail->setPixmap(QPixmap());
  else if (QFileInfo::exists(path) && app)
    editingThumbnail->setPixmap(QPixmap::fromImage(app->thumbnailImage(path, s, s)));
  else
    editingThumbnail->setPixmap(QPixmap::fromImage(placeholderThumbnail(s, s)));
  editingThumbnail->setMaximumSize(s, s);
  // The text field is kept 30 pixels lower than the picture but never limited below 60: zoom 3
  // gives 144 - 30 = 114, while zoom 1 would give 18 and is raised to 60.
  descriptionEdit->setMaximumHeight(qMax(s - 30, 60));
}

void MaterialsGalleryWidget::setCurrentEditorThumbnailZoom(int value)
{
  editorZoom = value;
  // Setting the same path again reloads the picture at the new size.
  setTemporaryThumbnail(temporaryThumbnailPath);
}

// Parameters ending in "_Selected" do not count as changes. A real change marks the copy as
// changed and schedules a preview if the picture is visible. With neither picture nor Save button
// visible, it is saved at once, as the user has no button to do it with.
void MaterialsGalleryWidget::onEditorParamChanged(const QString& paramPath)
{
  if (!editingIndex.isValid() || paramPath.endsWith(QLatin1String("_Selected")))
    return;
  editingDirty = true;
  if (editingThumbnail->isVisible())
  {
    // Renders once the changes pause for a second. With changes at 0 ms and 400 ms, the first
    // timer finds a newer count at 1000 ms and does nothing, and the second renders at 1400 ms.
    // Passing this as context drops the timer's call if the widget is destroyed.
    const quint64 stamp = ++changeCount;
    QTimer::singleShot(1000, this, [this, stamp]() {
      if (changeCount == stamp)
        refreshEditingThumbnail(true);
    });
  }
  else if (!saveButton->isVisible())
    saveEditingMaterial();
}

// Renaming happens in the editor's name field, and the new name is written only by a save. The
// menu's ActiveIndex only decides whether to go on; the material loaded is the one selected in the
// view.
void MaterialsGalleryWidget::renameMaterial()
{
  const QVariant active = materialMenu->property("ActiveIndex");
  if (!active.value<QModelIndex>().isValid())
    return;
  // Must come before editSelection, which fills the name field only while the editor is visible.
  if (!editorVisible())
    setEditorVisible(true);
  editSelection(true);
  nameEdit->setFocus();
  nameEdit->selectAll();
}

// While the gallery itself is not on screen, isVisible() is false for its children whatever their
// state, so the stored setting answers instead, with true as the default. galleryVisible works the
// same way.
bool MaterialsGalleryWidget::editorVisible() const
{
  if (isVisible())
    return editorWidget->isVisible();
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->settings().value(settingsKey("/EditorVisible"), true).toBool() : true;
}

bool MaterialsGalleryWidget::galleryVisible() const
{
  if (isVisible())
    return browserSplitter->isVisible();
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->settings().value(settingsKey("/GalleryVisible"), true).toBool() : true;
}

// Shows or hides the editor's half and keeps at least one half visible: hiding the editor while
// the gallery is hidden brings the gallery back and stores that too.
void MaterialsGalleryWidget::setEditorVisible(bool visible)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // The second test covers a gallery that is off screen, where editorVisible() reports the setting
  // and may already equal visible although the widgets have not been switched.
  if (visible != editorVisible() || editorWidget->isVisible() != visible)
    for (QWidget* w : std::initializer_list<QWidget*>{editorWidget, editorPanel, descriptionEdit, nameEdit,
                                                      editingThumbnail, nameLabel, saveButton})
      w->setVisible(visible);
  if (!visible && !galleryVisible())
  {
    browserSplitter->show();
    if (app)
      app->settings().setValue(settingsKey("/GalleryVisible"), true);
  }
  // Stored after the comparison above, which may read the old value of this same setting.
  if (app)
    app->settings().setValue(settingsKey("/EditorVisible"), visible);
}

void MaterialsGalleryWidget::setGalleryVisible(bool visible)
{
  browserSplitter->setVisible(visible);
  // The counterpart of the rule in setEditorVisible. Passing true skips that method's own
  // fallback, so the two do not call each other in a loop.
  if (!visible && !editorVisible())
    setEditorVisible(true);
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    app->settings().setValue(settingsKey("/GalleryVisible"), visible);
}

void MaterialsGalleryWidget::setVerticalLayout(bool vertical)
{
  verticalLayout = vertical;
  // Both buttons are set by hand, since a click on the one already checked would uncheck it.
  // setChecked() does not emit clicked, so this does not call the method again.
  verticalLayoutButton->setChecked(vertical);
  horizontalLayoutButton->setChecked(!vertical);
  browserSplitter->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    app->settings().setValue(settingsKey("/VerticalLayout"), vertical);
}
} // namespace Tavisto
