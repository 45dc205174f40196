// The style manager's state and actions: the style lists and filters, the
// preview drawing with its working copy, the actions of the page and the
// command "dimension_style_manager".
#include "kvnDimensionStyleEditor.h"

#include "kvnDbCoreDrawing.h"
#include "kvnDimStyleCopies.h"
#include "kvnDimStyleEditorTabs.h"
#include "kvnDimStyleNameDialogs.h"
#include "kvnDimStyleSysVarsDialog.h"
#include "kvnDimStyleTemplates.h"
#include "kvnScratchFolder.h"
#include "kvnDimVarTables.h"
#include "kvnDraftToolsParsers.h"
#include "kvnOptionKeys.h"

#include "IkvnMessages.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"

#include "OdAbstractViewPE.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbHostAppServices.h"
#include "OdDbObjectIterator.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdGsView.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QDir>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

bool isKey(const OdString& key, const char* name) { return !key.iCompare(OdString(name)); }

// The result is never null: an id that cannot be opened throws from safeOpenObject, and an object
// of another class throws here. Callers therefore use the record without a test.
OdSmartPtr<OdDbDimStyleTableRecord> openStyle(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
{
  OdDbObjectPtr object = id.safeOpenObject(mode);
  OdSmartPtr<OdDbDimStyleTableRecord> style = OdDbDimStyleTableRecord::cast(object);
  if (style.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), OdDbDimStyleTableRecord::desc());
  return style;
}

// downgradeOpen is meant for an object open for write, so null and read-only objects are passed
// over. That lets callers use this after any edit, whether or not something was written.
void downgrade(OdDbObject* object)
{
  if (object && object->isWriteEnabled())
    object->downgradeOpen();
}

// The copies of the variables with the tolerance alignment, which they
// leave out: an edit of it would not outlast Save.
bool copyStyle(const OdDbDimStyleTableRecord* from, OdDbDimStyleTableRecord* to)
{
  if (!utils::dim::copyDimStyle(from, to))
    return false;
  to->setDIMTALN(from->getDIMTALN());
  return true;
}

// From a record to the drawing's own dimension variables, the opposite direction of
// copyVarsToStyle. When the helper refuses, the alignment is left alone too.
bool applyStyle(const OdDbDimStyleTableRecord* from, OdDbDatabase* to)
{
  if (!utils::dim::applyDimStyleToDatabase(from, to))
    return false;
  to->setDIMTALN(from->getDIMTALN());
  return true;
}

// The drawing's variables hold the current style together with its overrides, so the record
// receives the combined values.
bool copyVarsToStyle(OdDbDatabase* from, OdDbDimStyleTableRecord* to)
{
  if (!utils::dim::copyDatabaseDimVarsToStyle(from, to))
    return false;
  to->setDIMTALN(from->getDIMTALN());
  return true;
}

bool copyVars(OdDbDatabase* from, OdDbDatabase* to)
{
  if (!utils::dim::copyDatabaseDimVars(from, to))
    return false;
  to->setDIMTALN(from->getDIMTALN());
  return true;
}

OdSmartPtr<OdDbDimStyleTableRecord> createDimStyleRecord() { return OdDbDimStyleTableRecord::createObject(); }

// A copy of the built-in metre template in a folder of the process's own.
OdString fallbackTemplateFile()
{
  // Static, so the folder is asked for once and later calls find the copy already there.
  static const QString folder = kvnProcessScratchFolder(QStringLiteral("templates"));
  const QString path = QDir(folder).filePath(QStringLiteral("Default.dwt"));
  // The template is a Qt resource, which the drawing reader cannot open by path; it needs a file
  // on disk.
  if (!QFile::exists(path))
    QFile::copy(fallbackPreviewTemplate(), path);
  return OdString::fromQString(path);
}

// A missing service, an empty path and a failed read all give null, so loadPreview can try one
// source after another with a plain null test.
OdDbDatabasePtr readTemplate(OdDbHostAppServices* services, const OdString& path)
{
  if (!services || path.isEmpty())
    return OdDbDatabasePtr();
  try
  {
    return services->readFile(path, false, false, Oda::kShareDenyNo, OdPassword());
  }
  catch (const OdError&)
  {
    return OdDbDatabasePtr();
  }
}

// Whether a dimension of any block of the drawing, referenced or not, has the style.
bool styleUsedByAnyDimension(OdDbDatabase* pDb, const OdDbObjectId& styleId)
{
  OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject();
  // Goes through the block table itself instead of the layouts, and stops at the first dimension
  // found. When nothing matches, every entity of the drawing has been visited, which is why this
  // runs on deletion and not for the button state.
  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(it->getRecordId().openObject());
    if (block.isNull())
      continue;
    for (OdDbObjectIteratorPtr e = block->newIterator(); !e->done(); e->step())
    {
      OdDbDimensionPtr dim = OdDbDimension::cast(e->entity());
      if (!dim.isNull() && dim->dimensionStyle() == styleId)
        return true;
    }
  }
  return false;
}

// Prefers the application's message service; parent matters only for the plain Qt box used without
// it. The caller should test for Yes and take any other answer as a refusal.
int askQuestion(QWidget* parent, const QString& title, const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    return app->messageBox(title, text, QString(), QString(), QMessageBox::Warning,
                           QMessageBox::Yes | QMessageBox::No, 0);
  return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
}

} // namespace

QString fallbackPreviewTemplate() { return builtInTemplate(6); }

// Takes the box of the model space in world coordinates, carries two opposite corners into eye
// coordinates, moves the view to their middle and scales it. Without a drawing or a graphics view
// nothing happens.
void zoomPreviewToExtents(IkvnView* view)
{
  OdDbDatabase* pDb = view ? view->database() : nullptr;
  OdGsView* gs = view ? view->graphicsView() : nullptr;
  if (!pDb || !gs)
    return;
  // Deliberately inside out, minimum above maximum: if no extents are found it stays so, and the
  // test below recognises an empty drawing by it.
  OdGeExtents3d extents(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    OdGeExtents3d found;
    if (space->getGeomExtents(found) == eOk && found.isValidExtents())
      extents = found;
  }
  OdGePoint3d low = extents.minPoint(), high = extents.maxPoint();
  if (low.x > high.x)
  {
    // An empty drawing is framed as a box from -1 to 1 around the origin.
    low.set(-1, -1, -1);
    high.set(1, 1, 1);
  }
  else if (low.y > high.y || low.z > high.z)
    return;
  OdAbstractViewPEPtr pe = OdAbstractViewPE::cast(gs);
  if (pe.isNull())
    return;
  const OdGeMatrix3d toEye = pe->worldToEye(gs);
  low.transformBy(toEye);
  high.transformBy(toEye);
  // The transformation may swap the corners, hence the absolute values. A box flat in the view's x
  // or y would lead to a division by almost zero below, so the view is then left as it is.
  const double dx = std::fabs(high.x - low.x), dy = std::fabs(high.y - low.y);
  if (dx <= 1e-10 || dy <= 1e-10)
    return;
  gs->dolly((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
  // The smaller ratio makes both directions fit. For a field of 100 x 50 and a box of 20 x 20 the
  // ratios are 5 and 2.5, so the factor is 0.8 * 2.5 = 2; the field becomes 50 x 25 and the box
  // fills 20 of the 25.
  gs->zoom(0.8 * std::min(gs->fieldWidth() / dx, gs->fieldHeight() / dy));
}

void DimensionStyleEditor::OnClickAlgo::onButtonClicked(QDialogButtonBox::ButtonRole role)
{
  // Also clears an earlier acceptance, so that the last button decides.
  if (role != QDialogButtonBox::ApplyRole)
  {
    m_accepted = false;
    return;
  }
  if (m_dialog && !acceptStyleName(m_dialog->nameProblem(), m_dialog->widget()))
    return;
  m_accepted = true;
  if (m_dialog)
    m_dialog->close();
}

// The delegated constructor makes the arrow tables the images are looked up with. Templates and
// scales have to be loaded before refreshStyleLists, because that ends in loadPreview, which reads
// both.
DimensionStyleEditor::DimensionStyleEditor(OdDbDatabase* pDb) : DimensionStyleEditor()
{
  m_database = pDb;
  m_templateName = OD_T("Default");
  loadTemplateList(*this);
  fillPreviewScales(*this);
  m_previewScale = OD_T("0.010000");
  const utils::dim::ArrowheadTable byDisplay = utils::dim::getArrowBlockTable();
  // Without images m_arrowImages stays empty, and the arrow combos then report no choices.
  if (std::unique_ptr<utils::dim::TextList> images = utils::dim::cachedArrowheadImages(pDb, *m_arrowTexts, byDisplay))
    m_arrowImages = *images;
  refreshStyleLists();
}

DimensionStyleEditor::~DimensionStyleEditor()
{
  // Without the property system there is no palette to refresh.
  if (!m_database.isNull())
    if (IkvnPropSystem* props = getPropSystem())
      props->refreshPalette(m_database.get());
  // Must run while m_previewDatabase is still held, since the view system finds the views to
  // release by that drawing.
  removePreviewView();
  // A layout no page took in is still ours.
  if (m_previewLayout && !m_previewLayout->parent())
    delete m_previewLayout.data();
  // The record belongs to the preview drawing and is let go before it. m_workingStyle follows the
  // same rule by being declared after m_previewDatabase, as members are destroyed in reverse
  // order.
  m_dbVarsCopy = nullptr;
}

QWidget* DimensionStyleEditor::window() const { return widget(); }

// Works the answer out from the drawing at each call, while m_hasOverrides keeps the last one.
// m_textStyleNames has to be filled beforehand.
bool DimensionStyleEditor::hasOverridesNow() const
{
  return utils::dim::hasDimStyleOverrides(m_database, m_textStyleNames, *m_arrowTable, *m_arrowTexts);
}

// With the overrides on row 2, rows 0 and 1 are entries 0 and 1, row 2 is entry 1 (the style it
// belongs to) and row 3 is entry 2. A negative row gives 0; there is no upper limit here, so
// callers compare the result with the size of m_styleNames.
unsigned DimensionStyleEditor::entryOfRow(int row) const
{
  if (row < 0)
    return 0;
  if (m_hasOverridesRow && row >= m_overridesRow)
    return unsigned(row - 1);
  return unsigned(row);
}

// Rebuilds the sets, the name tables and the list from the drawing, then selects a style and
// reloads the preview. The sets come first because the filters are made from them; an earlier
// selection is not kept.
void DimensionStyleEditor::refreshStyleLists()
{
  m_styleIds.clear();
  m_styleIdNames.clear();
  m_styleNames.clear();
  m_stylesInUse.clear();
  m_stylesInXRefs.clear();
  m_textStyleNames = utils::db::getTextStyleTables(m_database)->namesById;
  // One walk of the drawing for every style.
  const utils::dim::DimStylesInUse used = utils::dim::dimStylesInUse(m_database);
  {
    OdDbSymbolTablePtr styles = m_database->getDimStyleTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = styles->newIterator(); !it->done(); it->step())
    {
      OdDbSymbolTableRecordPtr record = it->getRecord();
      if (record.isNull())
        continue;
      if (used.count(record->objectId()))
        m_stylesInUse.insert(record->objectId());
      if (record->isResolved())
        m_stylesInXRefs.insert(record->objectId());
    }
  }
  using Filter = utils::db::IdFilter::element_type;
  // A filter that is off is passed as null. One that is on gets its own copy of the set, so later
  // changes to the member do not reach it.
  utils::db::getDimStyleTables(m_database, m_styleIds, m_styleIdNames,
                               m_listOnlyStylesInUse ? std::make_shared<Filter>(m_stylesInUse) : nullptr,
                               m_dontListStylesInXRefs ? std::make_shared<Filter>(m_stylesInXRefs) : nullptr);
  const OdDbObjectId currentId = m_database->getDIMSTYLE();
  OdString currentName;
  // A null or erased current style leaves the name empty, which also skips the fallback below.
  if (!currentId.isNull() && !currentId.isErased())
    currentName = openStyle(currentId)->getName();
  // Filters never empty the list: the current style stays.
  if (m_styleIds.empty() && !currentName.isEmpty())
  {
    m_styleIds[currentName] = currentId;
    m_styleIdNames[currentId] = currentName;
  }
  for (const auto& entry : m_styleIds)
    m_styleNames.push_back(entry.first);
  const std::optional<unsigned> at = utils::db::findStringIndex(m_styleNames, currentName);
  // The entry index serves as the row: an overrides row can only come below the current style, so
  // it does not shift that style's own row. If the filters hid the current style, the first entry
  // is taken.
  m_selectedRow = at ? int(*at) : 0;
  m_selectedStyle = nullptr;
  if (!m_styleNames.isEmpty())
    m_selectedStyle = openStyle(m_styleIds.at(m_styleNames[unsigned(m_selectedRow)]));
  if (!m_selectedStyle.isNull())
  {
    m_centerMarkSize = m_selectedStyle->dimcen();
    m_overallScale = m_selectedStyle->dimscale();
  }
  // Last, because the working copy is filled from m_selectedStyle.
  loadPreview();
}

// Has two halves: opening a preview drawing, done only when the template's file changes, and
// bringing its variables, working style and LTSCALE up to date, done at each call.
void DimensionStyleEditor::loadPreview()
{
  const auto found = m_templatePaths.find(m_templateName);
  const OdString file = found == m_templatePaths.end() ? OdString() : found->second;
  const bool fresh = m_previewDatabase.isNull() || file != m_previewFile;
  if (fresh)
  {
    // Before m_previewDatabase is replaced, as the old drawing is needed to release its views.
    removePreviewView();
    OdDbHostAppServices* services = m_database->appServices();
    // A template that cannot be read, or none of that name: the built-in metre
    // one, else an empty drawing.
    OdDbDatabasePtr preview = readTemplate(services, file);
    if (preview.isNull())
      preview = readTemplate(services, fallbackTemplateFile());
    if (preview.isNull())
      preview = services ? services->createDatabase(true, OdDb::kMetric) : odDbCreateDatabase(nullptr, OdDb::kMetric);
    m_previewDatabase = preview;
    // Remembers the file asked for, even if a fallback was loaded in its place; otherwise an
    // unreadable template would be tried again at each refresh.
    m_previewFile = file;
    // This record belongs to the drawing just replaced; null makes the block below create one in
    // the new drawing.
    m_dbVarsCopy = nullptr;
    m_previewTextStyles.clear();
    m_previewTextStyleIds.clear();
    // The preview needs the drawing's text styles, and their ids differ between the two drawings,
    // so the preview keeps name tables of its own.
    if (utils::dim::copyTextStyles(m_database, m_previewDatabase))
    {
      std::unique_ptr<utils::db::TextStyleNameTables> tables = utils::db::getTextStyleTables(m_previewDatabase);
      m_previewTextStyles = tables->namesById;
      m_previewTextStyleIds = tables->idsByName;
    }
    m_customPreviewScale = m_previewDatabase->getLTSCALE();
  }
  m_textStyleNames = utils::db::getTextStyleTables(m_database)->namesById;
  // The preview's standard style is the working copy: field edits go into it, and the user's
  // drawing sees them only at Save.
  m_workingStyle = openStyle(m_previewDatabase->getDimStyleStandardId());
  if (fresh)
    showPreviewView();
  if (m_dbVarsCopy.isNull())
  {
    // Named before it is added, because a symbol table files its records by name. It is created
    // once for each preview drawing and refilled below at each call.
    m_dbVarsCopy = createDimStyleRecord();
    m_dbVarsCopy->setName(OD_T("CopyOfDbDimStyleVars"));
    OdDbDimStyleTablePtr table = m_previewDatabase->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    table->add(m_dbVarsCopy);
  }
  m_hasOverrides = hasOverridesNow();
  copyVars(m_database, m_previewDatabase);
  // With overrides the working copy takes the drawing's variables, which include them; the
  // selected record alone would show the style without them.
  if (m_hasOverrides || m_selectedStyle.isNull())
    copyVarsToStyle(m_database, m_workingStyle);
  else
    copyStyle(m_selectedStyle, m_workingStyle);
  copyVarsToStyle(m_database, m_dbVarsCopy);
  downgrade(m_workingStyle);
  const bool custom = !m_previewScale.iCompare(customPreviewScaleText());
  const auto scale = m_previewScales.find(m_previewScale);
  // The custom text is tested first, as the table has an entry for it too. A text the table does
  // not know falls back to 0.01.
  m_previewDatabase->setLTSCALE(custom ? m_customPreviewScale
                                       : scale != m_previewScales.end() ? scale->second : 0.01);
  if (m_previewView)
    m_previewView->refresh(true);
}

// Optional: without a view system or a widget application the manager works on with no picture,
// and m_previewView stays null.
void DimensionStyleEditor::showPreviewView()
{
  IkvnViewSystem* views = getViewSystem();
  if (!views || !qobject_cast<QApplication*>(QCoreApplication::instance()) || m_previewDatabase.isNull())
    return;
  // Made once and kept when the template changes; just the holder inside it is replaced.
  if (!m_previewLayout)
    m_previewLayout = new QVBoxLayout;
  // Owner of the tool bar, its actions and the inner layout, so deleting it is all the cleanup
  // needed if no view can be made.
  auto* holder = new QWidget;
  auto* holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  auto* toolBar = new QToolBar(holder);
  QIcon gridIcon(QStringLiteral(":/data/images/dimension_style_dialog/1234-on.png"));
  gridIcon.addFile(QStringLiteral(":/data/images/dimension_style_dialog/1234-off.png"), QSize(), QIcon::Disabled,
                   QIcon::Off);
  QAction* grid = toolBar->addAction(gridIcon, QCoreApplication::translate("QObject", "Ucs grid"));
  grid->setCheckable(true);
  // Set before the toggled signal is connected, so that the initial state does not call the view.
  grid->setChecked(views->ucsGridEnabled(m_previewDatabase.get()));
  QAction* zoom = toolBar->addAction(QIcon(QStringLiteral(":/data/images/dimension_style_dialog/904.png")),
                                     QCoreApplication::translate("QObject", "Zoom all"));
  IkvnView* view = views->createEmbeddedView(m_previewDatabase.get(), nullptr, toolBar, 2, true, true, false);
  if (!view)
  {
    delete holder;
    return;
  }
  holderLayout->addWidget(toolBar);
  if (QWidget* widget = view->widget())
  {
    widget->setObjectName(QStringLiteral("dimension_style_manager_preview"));
    holderLayout->addWidget(widget, 1);
  }
  views->attachEmbeddedView(view, m_previewDatabase.get());
  m_previewView = view;
  m_previewWidget = holder;
  m_previewLayout->addWidget(holder);
  // The holder is the context object: deleting it ends both connections, and with them the use of
  // the captured this.
  QObject::connect(grid, &QAction::toggled, holder, [this](bool on) {
    if (!m_previewView)
      return;
    m_previewView->setGridVisible(on);
    m_previewView->refresh(true);
  });
  QObject::connect(zoom, &QAction::triggered, holder, [this] {
    zoomPreviewToExtents(m_previewView);
    if (m_previewView)
    {
      m_previewView->refresh(false);
      m_previewView->refresh(true);
    }
  });
  zoomPreviewToExtents(m_previewView);
}

// True when no view is left, including when there was none. False without a preview drawing or
// when the view system does not release the views; the view members then stay as they were.
bool DimensionStyleEditor::removePreviewView()
{
  if (m_previewDatabase.isNull())
    return false;
  if (!m_previewView)
    return true;
  IkvnViewSystem* views = getViewSystem();
  // The views are released while the holder, which contains the view's widget, still exists.
  if (!views || !views->releaseViews(m_previewDatabase.get()))
    return false;
  // A QPointer, so it is null if the page has already destroyed the holder together with its own
  // widgets.
  if (m_previewWidget)
  {
    if (m_previewLayout)
      m_previewLayout->removeWidget(m_previewWidget);
    delete m_previewWidget;
  }
  // The view system deletes its view.
  m_previewView = nullptr;
  return true;
}

// Takes an entry of m_styleNames, not a row, and leaves m_selectedRow to the caller.
// useDrawingVars is for the overrides row: the working copy then comes from the drawing's
// variables instead of the style's record.
bool DimensionStyleEditor::selectStyle(unsigned index, bool useDrawingVars)
{
  if (index >= m_styleNames.size())
    return false;
  m_selectedStyle = openStyle(m_styleIds.at(m_styleNames[index]));
  m_centerMarkSize = m_selectedStyle->dimcen();
  m_overallScale = m_selectedStyle->dimscale();
  m_hasOverrides = hasOverridesNow();
  if (!m_workingStyle.isNull())
  {
    if (useDrawingVars)
    {
      copyVarsToStyle(m_database, m_workingStyle);
      // m_dbVarsCopy is the drawing's variables in the form of a record, which is what applyStyle
      // takes.
      applyStyle(m_dbVarsCopy, m_previewDatabase);
    }
    else
    {
      copyStyle(m_selectedStyle, m_workingStyle);
      applyStyle(m_selectedStyle, m_previewDatabase);
    }
    downgrade(m_workingStyle);
  }
  return !m_selectedStyle.isNull();
}

// Writes the working copy into the selected style, and for the current style into the drawing's
// variables as well; if these kept the old values, the edit would show up as overrides.
bool DimensionStyleEditor::saveStyleEdits()
{
  bool ok = copyStyle(m_workingStyle, m_selectedStyle);
  copyStyle(m_workingStyle, m_dbVarsCopy);
  // Overrides listed below the style mean that the drawing's variables hold them, and applying the
  // style would wipe them out. With the style on row 1 and overrides on row 2 the variables are
  // left alone.
  const bool overridesBelow = m_hasOverridesRow && m_overridesRow == m_selectedRow + 1;
  if (!m_selectedStyle.isNull() && m_selectedStyle->objectId() == currentId() && !overridesBelow)
    ok = applyStyle(m_workingStyle, m_database) && ok;
  downgrade(m_selectedStyle);
  downgrade(m_dbVarsCopy);
  return ok;
}

// Changes the drawing's variables and not the style's record, which is what makes the edits
// overrides. Refused unless the selected style is the current one.
bool DimensionStyleEditor::saveOverrideEdits()
{
  if (m_selectedStyle.isNull() || m_selectedStyle->objectId() != currentId())
    return false;
  applyStyle(m_workingStyle, m_database);
  copyStyle(m_workingStyle, m_dbVarsCopy);
  downgrade(m_dbVarsCopy);
  m_hasOverrides = hasOverridesNow();
  const std::optional<unsigned> current = utils::db::findStringIndex(m_styleNames, m_selectedStyle->getName());
  // Edits can create overrides or cancel them out. With the current style on row 1, new overrides
  // move the selection to row 2; if the values equal the style again, a selection on row 2 goes
  // back to 1. This must come before the two assignments below, as it reads the old row positions.
  if (m_hasOverrides)
    m_selectedRow = m_hasOverridesRow ? m_overridesRow : int(current.value_or(0)) + 1;
  else if (isOverridesRowSelected())
    m_selectedRow = m_overridesRow - 1;
  m_hasOverridesRow = m_hasOverrides && current;
  m_overridesRow = current ? int(*current) + 1 : -1;
  return true;
}

// Locks the dialog's own buttons during an edit. The search stops at direct children, so button
// boxes deeper in the page are not touched. Without a window there is nothing to do.
void DimensionStyleEditor::enableButtonBoxes()
{
  if (QWidget* w = window())
    for (QDialogButtonBox* box : w->findChildren<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly))
      box->setEnabled(!m_editing);
}

bool DimensionStyleEditor::onSetCurrent()
{
  if (isOverridesRowSelected())
    return false;
  const unsigned entry = entryOfRow(m_selectedRow);
  if (entry >= m_styleNames.size())
    return false;
  // Asked for any style chosen, since applying one replaces the variables in which the overrides
  // live. Declining returns true: the click was dealt with and nothing has changed.
  if (m_hasOverridesRow)
  {
    const int answer = askQuestion(window(), QCoreApplication::translate("QObject", "Alert"),
                                   QCoreApplication::translate(
                                     "QObject", "Current dimension style has overrides.\nDo you want to lose them?"));
    if (answer != QMessageBox::Yes)
      return true;
    m_hasOverrides = false;
  }
  const OdDbObjectId id = m_styleIds.at(m_styleNames[entry]);
  // Names the current style; applyStyle then gives the variables that style's values, which
  // removes the overrides.
  m_database->setDIMSTYLE(id);
  m_selectedStyle = openStyle(id);
  const bool ok = applyStyle(m_selectedStyle, m_database);
  m_hasOverrides = hasOverridesNow();
  // No overrides row any more: the row is the entry's own.
  m_hasOverridesRow = false;
  // A style below the overrides row moves up by one: from row 3, with overrides on row 2, to row
  // 2.
  m_selectedRow = int(entry);
  return ok;
}

// m_overrideMode, set when the edit began, decides where the working copy goes. Editing ends
// whether or not the save succeeded.
bool DimensionStyleEditor::onSave()
{
  const bool ok = m_overrideMode ? saveOverrideEdits() : saveStyleEdits();
  m_overrideMode = false;
  m_editing = false;
  enableButtonBoxes();
  return ok;
}

bool DimensionStyleEditor::onNew()
{
  auto result = std::make_shared<NewStyleResult>();
  // On the overrides row the current style is the one proposed for copying.
  const unsigned copyFrom = std::min<unsigned>(entryOfRow(m_selectedRow), m_styleNames.size() - 1);
  DimStyleNewDialog dialog(m_styleNames, m_styleIds, m_styleIdNames, copyFrom, result);
  auto handler = std::make_shared<OnClickAlgo>(&dialog);
  dialog.exec(tr("New dimension style"), QDialogButtonBox::Apply | QDialogButtonBox::Close, handler, window());
  // Closing the dialog without an accepted name still counts as handled and leaves the drawing
  // alone.
  if (!handler->m_accepted || result->m_copyFromIndex >= m_styleNames.size())
    return true;
  OdSmartPtr<OdDbDimStyleTableRecord> style = createDimStyleRecord();
  // copyFrom takes over the source's contents, so the new name has to be set afterwards. A name
  // refused there ends the action before anything is added to the table.
  style->copyFrom(openStyle(m_styleIds.at(m_styleNames[result->m_copyFromIndex])));
  if (style->setName(result->m_newName) != eOk)
    return true;
  OdDbDimStyleTablePtr table = m_database->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = table->add(style);
  // Appended at the end instead of sorted in, so the existing rows and the selection keep their
  // numbers until the next refreshStyleLists.
  m_styleIds[result->m_newName] = id;
  m_styleIdNames[id] = result->m_newName;
  m_styleNames.push_back(result->m_newName);
  return true;
}

// Does two different things: on a style's row it renames the record, on the overrides row it turns
// the overrides into a new style and removes them from the drawing.
bool DimensionStyleEditor::onRename()
{
  const bool fromOverrides = isOverridesRowSelected();
  const unsigned entry = entryOfRow(m_selectedRow);
  if (entry >= m_styleNames.size())
    return false;
  DimStyleRenameDialog dialog(m_styleNames);
  dialog.m_newName = dialog.uniqueStyleName(fromOverrides ? tr("Style") : m_styleNames[entry]);
  auto handler = std::make_shared<DialogApplyButtonAlgo>(
    &dialog, [&dialog] { return acceptStyleName(dialog.nameProblem(), dialog.widget()); });
  dialog.exec(tr("New dimension style"), QDialogButtonBox::Apply | QDialogButtonBox::Close, handler, window());
  if (!handler->m_applied)
    return true;
  const OdString newName = dialog.m_newName;
  if (!fromOverrides)
  {
    // A copy, because the list entry and the map key are both replaced below.
    const OdString oldName = m_styleNames[entry];
    const OdDbObjectId id = m_styleIds.at(oldName);
    if (openStyle(id, OdDb::kForWrite)->setName(newName) != eOk)
      return true;
    // The old name no longer names the style.
    m_styleIds.erase(oldName);
    m_styleIds[newName] = id;
    m_styleIdNames[id] = newName;
    m_styleNames[entry] = newName;
    return true;
  }
  // The name is tried on the loose record first, so a refused one leaves no entry in the table.
  OdSmartPtr<OdDbDimStyleTableRecord> style = createDimStyleRecord();
  if (style->setName(newName) != eOk)
    return true;
  OdDbObjectId id;
  {
    OdDbDimStyleTablePtr table = m_database->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    id = table->add(style);
  }
  // For the overrides row the working copy was filled from the drawing's variables, so the new
  // style receives the current style with its overrides.
  copyStyle(m_workingStyle, style);
  // Lets go of the record, which selectStyle opens again below.
  style = nullptr;
  m_styleIds[newName] = id;
  m_styleIdNames[id] = newName;
  m_styleNames.push_back(newName);
  applyStyle(m_workingStyle, m_previewDatabase);
  copyStyle(m_workingStyle, m_dbVarsCopy);
  downgrade(m_dbVarsCopy);
  // The overrides are gone; the current style stays current.
  applyStyle(m_selectedStyle, m_database);
  m_hasOverridesRow = false;
  // After the restore above, which relies on m_selectedStyle still being the current style. It
  // also works out m_hasOverrides again.
  selectStyle(m_styleNames.size() - 1, false);
  m_selectedRow = int(m_styleNames.size()) - 1;
  return true;
}

// The dialog keeps references to the lists and tables passed here, so they must not change while
// it runs. The overrides row stands for the current style's entry.
bool DimensionStyleEditor::onCompare()
{
  const unsigned entry = entryOfRow(m_selectedRow);
  if (entry >= m_styleNames.size())
    return false;
  DimStyleSysVarsDialog dialog(m_styleNames, m_database, m_textStyleNames, *m_arrowTable, *m_arrowTexts, m_styleIds,
                               int(entry));
  dialog.exec(tr("Dimension style vars"), QDialogButtonBox::Close, std::weak_ptr<OdPropDialogButtonHandler>(),
              window());
  return true;
}

// Tests the button's rule again, then the blocks, and erases the record only after both. The
// tables and the list follow once the erase has succeeded.
bool DimensionStyleEditor::onDelete()
{
  if (m_editing || m_selectedStyle.isNull() || !canDelete())
    return false;
  const OdDbObjectId id = m_selectedStyle->objectId();
  // A dimension in a block no layout reaches still needs its style.
  if (styleUsedByAnyDimension(m_database, id))
    return false;
  const auto named = m_styleIdNames.find(id);
  if (named == m_styleIdNames.end())
    return false;
  const OdString name = named->second;
  // Gives up the read-only hold on the record before it is opened for write.
  m_selectedStyle = nullptr;
  if (openStyle(id, OdDb::kForWrite)->erase() != eOk)
    return false;
  m_styleIds.erase(name);
  m_styleIdNames.erase(id);
  if (const std::optional<unsigned> at = utils::db::findStringIndex(m_styleNames, name))
    m_styleNames.removeAt(*at);
  m_stylesInUse.erase(id);
  m_stylesInXRefs.erase(id);
  // The current style's own row is selected.
  const OdDbObjectId current = currentId();
  const auto currentName = m_styleIdNames.find(current);
  std::optional<unsigned> row;
  if (currentName != m_styleIdNames.end())
    row = utils::db::findStringIndex(m_styleNames, currentName->second);
  // Removing an entry above the current style shifts it: with A, B, C and C current, deleting B
  // moves C from row 2 to 1, and its overrides row from 3 to 2.
  m_selectedRow = int(row.value_or(0));
  m_hasOverridesRow = m_hasOverrides && row;
  m_overridesRow = row ? int(*row) + 1 : -1;
  return selectStyle(unsigned(m_selectedRow), false);
}

bool DimensionStyleEditor::onPreviewScale(const OdString& value)
{
  if (m_previewDatabase.isNull())
    return false;
  // Ahead of the table, whose entry for this text does not carry the user's value. An unknown text
  // is refused and the scale stays.
  if (!value.iCompare(customPreviewScaleText()))
  {
    m_previewScale = customPreviewScaleText();
    m_previewDatabase->setLTSCALE(m_customPreviewScale);
    return true;
  }
  const auto scale = m_previewScales.find(value);
  if (scale == m_previewScales.end())
    return false;
  m_previewScale = value;
  m_previewDatabase->setLTSCALE(scale->second);
  return true;
}

// Dispatches edits and clicks of the page by key. Field edits are tried first, then the lock that
// applies while editing, then row selection, which returns at once; the other keys set handled and
// ok and meet at the common end.
bool DimensionStyleEditor::setPropertyValue(const OdString& path, const OdString& value,
                                            OdPropSource::Action_t& action)
{
  if (m_database.isNull())
    return false;
  const utils::prop::ParsedKey parsed = utils::prop::parsePropertyKey(dimensionStyleEditorPrefix(), path);
  const OdString& key = parsed.key;
  // The rows as the page lays them out.
  {
    // Worked out from the members, since the lists may have changed after the page was last
    // written. The actions below depend on these positions.
    const OdDbObjectId current = currentId();
    const auto named = m_styleIdNames.find(current);
    const std::optional<unsigned> at =
      named == m_styleIdNames.end() ? std::nullopt : utils::db::findStringIndex(m_styleNames, named->second);
    m_hasOverridesRow = m_hasOverrides && at;
    m_overridesRow = at ? int(*at) + 1 : -1;
    m_overriddenStyleId = m_hasOverridesRow ? current : OdDbObjectId();
  }
  bool handled = false;
  bool ok = false;
  // Field edits change the working copy, while editing only.
  if (isStyleFieldKey(key))
  {
    if (!m_editing || m_workingStyle.isNull())
      return false;
    handled = true;
    // upgradeOpen is for an object open for read. The downgrade near the end returns the record to
    // that state, also after a failed edit.
    if (!m_workingStyle->isWriteEnabled())
      m_workingStyle->upgradeOpen();
    // An edit that throws counts as a refused value, so control still reaches the downgrade.
    try
    {
      ok = editStyleField(*this, key, value);
    }
    catch (const OdError&)
    {
      ok = false;
    }
    catch (const std::exception&)
    {
      ok = false;
    }
  }
  // While editing only Save, Cancel and the preview choices answer.
  else if (m_editing && !isKey(key, "modify_button_save") && !isKey(key, "modify_button_cancel") &&
      !isKey(key, "preview_template_model") && !isKey(key, "preview_template_ltscale") &&
      !isKey(key, "preview_template_ltscale_custom"))
    return false;
  if (isKey(key, "dimstyle_actions_table_row") && parsed.index)
  {
    // Three styles with overrides make rows 0 to 3, without them 0 to 2.
    if (*parsed.index >= m_styleNames.size() + (m_hasOverridesRow ? 1u : 0u))
      return false;
    const int row = int(*parsed.index);
    const bool overrides = m_hasOverridesRow && row == m_overridesRow;
    if (!selectStyle(entryOfRow(row), overrides))
      return false;
    // Set only after selectStyle has succeeded, so that a refused row keeps the old selection.
    m_selectedRow = row;
    return true;
  }
  // A text that is not a boolean leaves the filter alone. A valid one rebuilds the lists, which
  // puts the selection back on the current style or, if that is hidden, on the first.
  const auto flag = [&](bool& target) {
    handled = true;
    const std::optional<bool> parsedFlag = parseBoolValue(value);
    if (!parsedFlag)
      return false;
    target = *parsedFlag;
    refreshStyleLists();
    return true;
  };
  // A field edit has been dealt with above; the empty branch keeps it out of the comparisons that
  // follow.
  if (handled)
  {
  }
  else if (isKey(key, "dimstyle_actions_list_only_styles_in_use"))
    ok = flag(m_listOnlyStylesInUse);
  else if (isKey(key, "dimstyle_actions_dont_list_styles_in_xrefs"))
    ok = flag(m_dontListStylesInXRefs);
  else if (isKey(key, "dimstyle_actions_set_current"))
    handled = true, ok = onSetCurrent();
  else if (isKey(key, "dimstyle_actions_override"))
  {
    handled = ok = canOverride();
    if (ok)
    {
      m_overrideMode = true;
      m_editing = true;
      enableButtonBoxes();
    }
  }
  else if (isKey(key, "dimstyle_actions_modify"))
  {
    handled = ok = canModify() && !m_selectedStyle.isNull();
    if (ok)
    {
      m_editing = true;
      // Modify on the overrides row edits the overrides, and on a style's own row the style;
      // onSave reads the choice from here.
      m_overrideMode = isOverridesRowSelected();
      enableButtonBoxes();
    }
  }
  else if (isKey(key, "dimstyle_actions_new"))
    handled = true, ok = onNew();
  else if (isKey(key, "dimstyle_actions_rename"))
    handled = true, ok = (isOverridesRowSelected() || canRename()) && onRename();
  else if (isKey(key, "dimstyle_actions_compare"))
    handled = true, ok = onCompare();
  else if (isKey(key, "dimstyle_actions_delete"))
    handled = true, ok = onDelete();
  else if (isKey(key, "modify_button_save"))
    handled = m_editing, ok = m_editing && onSave();
  else if (isKey(key, "modify_button_cancel"))
  {
    handled = ok = m_editing;
    m_editing = false;
    enableButtonBoxes();
  }
  else if (isKey(key, "preview_template_model"))
  {
    handled = ok = true;
    // Taken without a check, because loadPreview falls back to the built-in template for a name it
    // does not know.
    m_templateName = value;
    loadPreview();
  }
  else if (isKey(key, "preview_template_ltscale"))
    handled = true, ok = onPreviewScale(value);
  else if (isKey(key, "preview_template_ltscale_custom"))
  {
    handled = true;
    const std::optional<double> number = parseDoubleValue(value);
    // Zero, negative, infinite and NaN values are refused, and the last accepted scale stays.
    ok = number && std::isfinite(*number) && *number > 0.0 && !m_previewDatabase.isNull();
    if (ok)
    {
      m_customPreviewScale = *number;
      m_previewDatabase->setLTSCALE(*number);
    }
  }
  downgrade(m_workingStyle);
  // A refused value or unknown key leaves action untouched and the preview as drawn.
  if (!handled || !ok)
    return false;
  action = 12;
  if (m_overrideMode)
    m_hasOverrides = hasOverridesNow();
  if (m_previewView)
    m_previewView->refresh(true);
  return true;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

using namespace kvn::drafttools::dimensions;

void _dimension_style_manager_func(OdEdCommandContext* pCmdCtx)
{
  const OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
  // Esc and keywords end the command quietly; any other failure is the
  // console's to tell. The drawing keeps what was done either way.
  try
  {
    OdDbDatabasePtr pDb = ctx->database();
    if (pDb.isNull())
      throw OdError(eNoDatabase);
    // Lives on the stack, so its destructor releases the preview view even when exec throws; pDb
    // holds the drawing until then.
    DimensionStyleEditor editor(pDb);
    editor.exec(OdString::fromQString(QCoreApplication::translate("QObject", "Modify Dimension Style: ")),
                QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  }
  catch (const OdEdException&)
  {
  }
}
