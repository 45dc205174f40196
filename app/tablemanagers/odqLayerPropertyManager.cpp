/*
 * Builds a drawing's layer manager as an XML text of property elements and turns edits of those
 * properties back into drawing changes. layerPageText writes the toolbar, the filter tree and the
 * layers grid, and refreshPage loads that text into the property models and updates their widgets.
 * An edit comes back as a slash-separated path with a value through setPageValue, which hands it
 * to the handler for layers, filters or saved layer states. The handlers leave selection, rebuild
 * flags and expression buffer on the manager, where the next refresh reads them, so an edit shows
 * once the page is built again.
 */
#include "odqLayerPropertyManager.h"

#include "kvnLayersTableReactor.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnMessages.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"
#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLayerStateManager.h"
#include "OdDbLayerTable.h"
#include "OdDbMaterial.h"
#include "OdLyLayerFilter.h"
#include "OdPropServices.h"
#include "OdqPropControlFactory.h"
#include "OdqPropValueTexts.h"
#include "OdqPropertyModel.h"
#include "kvnConversions.h"
#include "OdDbEntity.h"
#include "OdDbSelectionSet.h"

#include <QDateTime>
#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QTreeView>

#include <memory>

using namespace OdqPropValueTexts;

namespace {

// These three names are the top-level branches of the page. They serve as path prefixes when the
// text is written, as filters when it is cut per branch, and as the first segment an edit is
// dispatched on, so all three uses must keep the same spelling.
const QString kFilters = QStringLiteral("Filters");
const QString kLayers = QStringLiteral("Layers");
const QString kOperations = QStringLiteral("LayersOperations");

QString esc(const QString& text) { return kvnEscapeXmlText(text); }

// One page element: Path, Name and Type, then the further attributes in
// their order. Every value is written escaped.
class PageWriter
{
public:
  // The writer appends to the caller's string and keeps a reference to it, so the string has to
  // outlive the writer.
  explicit PageWriter(QString& out) : m_out(out) {}
  void element(const QString& path, const QString& name, const QString& type,
               std::initializer_list<std::pair<const char*, QString>> attributes)
  {
    // Path, name and attribute values are escaped, while the type and the attribute names are
    // written as they come. Callers pass fixed literals for those two.
    m_out += QStringLiteral("<Property Path=\"") + esc(path) + QStringLiteral("\" Name=\"") + esc(name) +
             QStringLiteral("\" Type=\"") + type + QLatin1Char('"');
    for (const auto& a : attributes)
      m_out += QLatin1Char(' ') + QLatin1String(a.first) + QStringLiteral("=\"") + esc(a.second) + QLatin1Char('"');
    // One element ends with one line break. operationsRows and branchPage split the page at line
    // breaks and test how a line starts, so an element must begin its own line with the Path
    // attribute first.
    m_out += QStringLiteral(" />\n");
  }

private:
  QString& m_out;
};

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Takes the first segment off the path in place and returns it, so the caller's string shrinks
// with each call. Pass a copy where the full path is still needed.
QString popSegment(QString& path) { return OdqPropertyModel::popPathSegment(path); }

IkvnApplication* app() { return IkvnApplication::instance(); }

// Shows a short notice for refusals that need no answer. Without a message service the text is
// dropped and the caller goes on.
void tellStatus(const QString& text)
{
  if (IkvnMessages* a = kvnFindService<IkvnMessages>())
    a->showStatusMessage(text, 5000);
}

// Returns the button pressed, or 0 when there is no message service. As 0 equals no button, a
// caller that compares with Yes treats that case as a refusal.
int askBox(const QString& title, const QString& text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
           int closeAfter)
{
  IkvnMessages* a = kvnFindService<IkvnMessages>();
  return a ? a->messageBox(title, text, QString(), QString(), icon, buttons, closeAfter) : 0;
}

// The first layer whose name is exactly the text; the text is tried as it
// comes and unescaped.
OdDbObjectId findLayerByName(OdDbDatabase* pDb, const QString& name)
{
  if (!pDb)
    return OdDbObjectId();
  // The whole table is walked and names are compared exactly, case included, unlike the table's
  // own lookup.
  OdDbSymbolTablePtr pTable = pDb->getLayerTableId().openObject();
  if (pTable.isNull())
    return OdDbObjectId();
  const QString unescaped = kvnUnescapeXmlText(name);
  // Both candidates are collected in one pass because a match on the text as given must win even
  // if it comes later in the table. For "A&amp;B" a layer with literally that name is preferred,
  // and the layer "A&B" is taken if there is none.
  OdDbObjectId plain;
  OdDbObjectId decoded;
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr p = it->getRecord();
    if (p.isNull())
      continue;
    const QString n = p->getName().toQString();
    if (n == name && plain.isNull())
      plain = it->getRecordId();
    if (n == unescaped && decoded.isNull())
      decoded = it->getRecordId();
  }
  return plain.isNull() ? decoded : plain;
}

// Time in milliseconds at which the material choice last ended; -1 means that none has run yet.
qint64 g_materialDialogClosed = -1;

// Answers false when there is no message service, and applyMaterial then uses the material already
// in the project and leaves it unchanged.
bool confirmOverwriteProjectMaterial()
{
  // The application's box: without a display it asks nobody and the console says it.
  IkvnMessages* a = kvnFindService<IkvnMessages>();
  return a && a->messageBox(QObject::tr("Overwrite Project Material"),
                            QObject::tr("A material with the same name is already present in the project.\n"
                                        "Would you like to overwrite it?"),
                            QString(), QString(), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                            0) == QMessageBox::Yes;
}

// Lets the user choose a material through a console macro, finds or imports it, and assigns it to
// the layer, which must already be open for writing. True also covers the cases where nothing was
// chosen; false means that the material could not be found or was refused.
bool applyMaterial(odqLayerPropertyManager* m, OdDbLayerTableRecord* pLayer)
{
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (g_materialDialogClosed >= 0)
  {
    // A request that follows closely on the end of the last choice is swallowed, so one click does
    // not open the choice twice. If it ended at 10000, a call at 10100 returns at once and a call
    // at 10250 runs the macro again.
    const qint64 since = now - g_materialDialogClosed;
    if (since >= 1 && since <= 249)
      return true;
  }
  IkvnConsole* console = getConsole();
  if (!console)
    return true;
  // The result is cleared first, since a value left by an earlier command would otherwise be read
  // below as the user's choice.
  console->resetCommandResult();
  console->runMacro(QStringLiteral("setob Materials/"), true, nullptr);
  // The time is taken after the macro has returned, so the pause is measured from the end of the
  // choice and not from its start.
  g_materialDialogClosed = QDateTime::currentMSecsSinceEpoch();
  QString path = console->commandResult();
  // An empty result means that no material was chosen; the layer keeps the one it has.
  if (path.isEmpty())
    return true;
  OdDbDatabase* pDb = m->drawing();
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  const QString lib = materials ? materials->libraryContentsPath() : QString();
  // A choice inside the library is reduced to its part below the library folder, and the folder is
  // put back below if the shortened path names no existing file.
  if (!lib.isEmpty() && path.startsWith(lib))
    path = path.mid(lib.size());
  if (!QFileInfo::exists(path))
    path = lib + QLatin1Char('/') + path;
  // A material of the open drawing: its class as drawing files or the platform name it.
  const QString marker = path.contains(QLatin1String("_OdDbMaterial_")) ? QStringLiteral("_OdDbMaterial_")
                                                                        : QStringLiteral("_AcDbMaterial_");
  // The project keeps its own copies of material files. The folder stays empty without a project
  // manager, and the test for an existing copy is then skipped.
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? projects->drawingPathForKind(7, pDb, true) : QString();
  const QString copy = folder + QLatin1Char('/') + QFileInfo(path).fileName();
  // The material counts as part of the drawing either because the text is a reference to a
  // material object or because the project folder already holds a file of the same name.
  const bool inDrawing = path.contains(marker) || (!folder.isEmpty() && QFileInfo::exists(copy));
  if (inDrawing)
  {
    // A file already copied into the project takes precedence over the library file of the same
    // name.
    if (!path.contains(marker))
      path = copy;
  }
  else if (!QFileInfo::exists(path))
    path = lib + QLatin1Char('/') + path;
  // Taking the file name drops whatever folder was put in front, so an object reference that was
  // prefixed with the library path above is still read correctly.
  const QString fileName = QFileInfo(path).fileName();
  // Cuts at the last dot alone: "oak.v2.mat" gives "oak.v2", and a name without a dot is kept
  // whole.
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  const QString name = dot < 0 ? fileName : fileName.left(dot);
  OdDbObjectId id;
  // An object reference is resolved directly to an object in the drawing, while a file path goes
  // through the materials module. Both branches deliver their outcome in id, which is what the
  // code after them tests.
  if (path.contains(marker))
  {
    IkvnDrawingIdentity* a = kvnFindService<IkvnDrawingIdentity>();
    id = a ? a->objectIdFromReference(name, pDb) : OdDbObjectId();
  }
  else if (materials)
  {
    // If the session already has materials of this name the user decides: Yes imports over them,
    // No assigns the first one found. With no match the file is imported without a question.
    const OdArray<OdDbObjectId> found = materials->findSessionMaterialsByName(pDb, name, true);
    if (!found.isEmpty())
    {
      if (confirmOverwriteProjectMaterial())
        materials->importyMaterialToProject(pDb, path, id, true, true);
      else
        id = found.first();
    }
    else
      materials->importyMaterialToProject(pDb, path, id, true, false);
  }
  if (id.isNull())
  {
    tellStatus(QObject::tr("The material was not found; the layer keeps its material."));
    return false;
  }
  OdDbMaterialPtr pMaterial = id.safeOpenObject();
  // The layer may still refuse the material, so the result is tested and the refusal shown in the
  // status line.
  if (pLayer->setMaterialId(pMaterial->objectId()) != eOk)
  {
    tellStatus(QObject::tr("The layer refused the material."));
    return false;
  }
  return true;
}

// Removes a layer after asking the user. It returns true only once the layer is erased; the last
// layer, a declined question and a refusal by the drawing all give false.
bool removeLayerWithConfirmation(odqLayerPropertyManager* m, const OdDbObjectId& layerId)
{
  OdDbDatabase* pDb = m->drawing();
  if (!pDb || layerId.isNull())
    return false;
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(layerId.openObject());
  if (pLayer.isNull())
    return false;
  OdDbSymbolTablePtr pTable = pDb->getLayerTableId().safeOpenObject();
  OdDbObjectId other;
  // One other record is enough to show that this is not the last layer, so the search stops at the
  // first.
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
    if (it->getRecordId() != layerId)
    {
      other = it->getRecordId();
      break;
    }
  if (other.isNull())
  {
    askBox(QObject::tr("Forbidden"), QObject::tr("You cannot remove the last layer."), QMessageBox::Information,
           QMessageBox::Ok, 5000);
    return false;
  }
  // The drawing must always have a current layer, and layerRemovalRefusal turns the current one
  // down, so another layer has to take over that role before the check is made.
  if (pDb->getCLAYER() == layerId)
  {
    // The first other layer that may be current (a frozen one may not).
    OdDbObjectId thawed;
    for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done() && thawed.isNull(); it->step())
    {
      OdDbLayerTableRecordPtr p = OdDbLayerTableRecord::cast(it->getRecord());
      if (it->getRecordId() != layerId && !p.isNull() && !p->isFrozen())
        thawed = it->getRecordId();
    }
    if (thawed.isNull())
    {
      askBox(QObject::tr("Forbidden"), QObject::tr("Every other layer is frozen: the current layer cannot be removed."),
             QMessageBox::Information, QMessageBox::Ok, 5000);
      return false;
    }
    pDb->setCLAYER(thawed);
  }
  const QString name = pLayer->getName().toQString();
  if (askBox(QObject::tr("Confirm Remove"), QObject::tr("Do you really want to remove layer") + QLatin1Char(' ') + name,
             QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, -1) != QMessageBox::Yes)
    return false;
  // The rules are checked before the record is opened for writing. An error from erase is put into
  // the same variable, so both kinds of refusal are reported by the one block below.
  QString refusal = layerRemovalRefusal(pDb, layerId);
  if (refusal.isEmpty())
  {
    // The record was opened for reading above; erasing needs write access.
    pLayer->upgradeOpen();
    const OdResult res = pLayer->erase();
    if (res != eOk)
      refusal = QObject::tr("The drawing refused to remove the layer: %1").arg(OdError(res).description().toQString());
  }
  if (!refusal.isEmpty())
  {
    askBox(QObject::tr("Forbidden"), refusal, QMessageBox::Critical, QMessageBox::Ok, 5000);
    tellStatus(refusal);
    return false;
  }
  // The selection must not point to an erased record. Once it is null, layerPageText selects the
  // drawing's current layer.
  if (m->selectedLayerId == layerId)
    m->selectedLayerId = OdDbObjectId();
  return true;
}

// Handles the four keys for saved layer states. Any key other than add, save and remove falls
// through to the end and is taken as a request to restore the state named by the value.
bool layerStateOperation(odqLayerPropertyManager* m, const QString& key, const QString& value)
{
  OdDbDatabase* pDb = m->drawing();
  if (!pDb)
    return false;
  OdDbLayerStateManagerPtr pStates = pDb->getLayerStateManager();
  // Common ending of a successful operation: all widgets of filters and layers are rebuilt, the
  // given name becomes the chosen state, and the modified mark is cleared, which disables the Save
  // button on the next page.
  auto done = [m](const QString& current) {
    m->rebuildFilterWidgets = true;
    m->rebuildLayerWidgets = true;
    m->layersStateModified = false;
    m->currentLayersState = current;
    return true;
  };
  // Common ending of a refused operation. The manager's fields stay as they were, so the combo
  // keeps showing the earlier state.
  auto refused = [](OdResult res) {
    tellStatus(QObject::tr("The layer state was refused: %1").arg(OdError(res).description().toQString()));
    return false;
  };
  if (key == QLatin1String("AddLayersState"))
  {
    QWidget* over = m->filtersModel ? m->filtersModel->scrollArea() : nullptr;
    const QString name = QInputDialog::getText(over, QObject::tr("Layers State Name"),
                                               QObject::tr("Create Layers State"), QLineEdit::Normal, QString());
    // The dialog returns an empty text when it is cancelled, so this covers both a cancel and an
    // empty name. Nothing is saved, yet the edit counts as handled.
    if (name.isEmpty())
      return true;
    const OdResult res = pStates->saveLayerState(OdString::fromQString(name), OdDbLayerStateManager::kAll);
    return res == eOk ? done(name) : refused(res);
  }
  if (key == QLatin1String("SaveLayersState"))
  {
    // Saving writes over the chosen state, so there has to be one.
    if (m->currentLayersState.isEmpty())
      return false;
    const OdResult res =
      pStates->saveLayerState(OdString::fromQString(m->currentLayersState), OdDbLayerStateManager::kAll);
    return res == eOk ? done(m->currentLayersState) : refused(res);
  }
  if (key == QLatin1String("RemoveLayersState"))
  {
    if (m->currentLayersState.isEmpty())
      return false;
    // After the removal no state is chosen. The next time the combo asks for its values,
    // pagePossibleValues picks the first remaining name.
    const OdResult res = pStates->deleteLayerState(OdString::fromQString(m->currentLayersState));
    return res == eOk ? done(QString()) : refused(res);
  }
  // "LayersState": a name picked in the combo.
  const OdResult res = pStates->restoreLayerState(OdString::fromQString(value));
  if (res != eOk)
    return refused(res);
  // A restored state can change which layers are visible and how they look, so the view is
  // regenerated and not merely redrawn.
  updateDrawingViews(m->database, true);
  return done(value);
}

// Applies one edited cell of the layers grid. The column name selects the case; the switch-like
// cells ignore the value and flip the layer's present state. True means that the edit was
// accepted, false that it was refused or had nothing to change.
bool editCell(odqLayerPropertyManager* m, const OdDbObjectId& layerId, const QString& column, const QString& value)
{
  OdDbDatabase* pDb = m->drawing();
  // While a saved state is chosen, an edit marks it as modified, and the next page then enables
  // the Save button.
  if (!m->currentLayersState.isEmpty())
    m->layersStateModified = true;
  OdDbObjectPtr pObject = layerId.openObject();
  // These two columns come before the cast to a layer table record because they also work on
  // objects that offer the layer protocol extension. That extension is preferred where it exists,
  // and the record's own methods are used otherwise.
  if (column == QLatin1String("On") || column == QLatin1String("FreezeInAllVP"))
  {
    OdDbBaseLayerPEPtr pPE = OdDbBaseLayerPE::cast(pObject);
    OdDbLayerTableRecordPtr pRecord = OdDbLayerTableRecord::cast(pObject);
    if (pPE.isNull() && pRecord.isNull())
      return false;
    pObject->upgradeOpen();
    const bool off = pPE.isNull() ? pRecord->isOff() : pPE->isOff(pObject);
    const bool frozen = pPE.isNull() ? pRecord->isFrozen() : pPE->isFrozen(pObject);
    // The value is not read here: the new state is the opposite of the one just read from the
    // layer.
    if (column == QLatin1String("On"))
    {
      if (pPE.isNull())
        pRecord->setIsOff(!off);
      else
        pPE->setOff(pObject, !off);
      // No format handler module names a format, so nothing asks for a regeneration.
      updateDrawingViews(m->database, app() && kvnFindService<IkvnDocuments>()->formatHandlerOf(m->database));
      return true;
    }
    // A drawing's current layer may not be frozen. The test applies to freezing alone, so thawing
    // is always let through.
    if (!frozen && pDb && pDb->getCLAYER() == layerId)
    {
      tellStatus(QObject::tr("The current layer cannot be frozen."));
      return false;
    }
    if (pPE.isNull())
      pRecord->setIsFrozen(!frozen);
    else
      pPE->setFrozen(pObject, !frozen);
    updateDrawingViews(m->database, true);
    return true;
  }
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(pObject);
  if (pLayer.isNull())
    return false;
  // Editing a cell also selects its row, so the page marks the layer the user last worked on. The
  // On and FreezeInAllVP columns return before this point and leave the selection alone.
  m->selectedLayerId = layerId;
  pLayer->upgradeOpen();
  if (column == QLatin1String("Status"))
  {
    // This cell can make a layer current but cannot clear the mark, as some layer must be current.
    // A text converts to false when it is empty, "0" or "false"; a click on the layer that is
    // already current changes nothing either.
    if (!QVariant(value).toBool() || pDb->getCLAYER() == layerId)
      return false;
    if (pLayer->isFrozen())
    {
      tellStatus(QObject::tr("A frozen layer cannot be made current."));
      return false;
    }
    pDb->setCLAYER(layerId);
    // The outcome is read back from the drawing, so true means that the switch took effect.
    return pDb->getCLAYER() == layerId;
  }
  if (column == QLatin1String("Name"))
  {
    // The value arrives in the escaped form used by the page and must be decoded before it is
    // checked and stored.
    const QString name = kvnUnescapeXmlText(value);
    const QString refusal = layerRenameRefusal(pDb, layerId, name);
    if (!refusal.isEmpty())
    {
      // A refusal that starts with "-" stands for an unchanged name, which is no error, so it ends
      // the edit without a notice.
      if (!refusal.startsWith(QLatin1Char('-')))
        tellStatus(refusal);
      return false;
    }
    if (pLayer->setName(OdString::fromQString(name)) != eOk)
    {
      tellStatus(QObject::tr("The drawing refused the layer name \"%1\".").arg(name));
      return false;
    }
    return true;
  }
  if (column == QLatin1String("Lock"))
  {
    pLayer->setIsLocked(!pLayer->isLocked());
    return true;
  }
  if (column == QLatin1String("Plot"))
  {
    pLayer->setIsPlottable(!pLayer->isPlottable());
    return true;
  }
  if (column == QLatin1String("Color"))
  {
    bool ok = false;
    const OdCmColor color = colorFromText(value, &ok);
    // Text that is no colour and a colour equal to the present one both end here, so no
    // regeneration is spent on an edit that changes nothing.
    if (!ok || color == pLayer->color())
      return false;
    pLayer->setColor(color);
    updateDrawingViews(m->database, true);
    return true;
  }
  if (column == QLatin1String("Linetype"))
  {
    const OdDbObjectId id = linetypeIdByName(pDb, value);
    if (id.isNull())
      return false;
    pLayer->setLinetypeObjectId(id);
    // Success is judged by reading the linetype back, and the views are regenerated only after the
    // new value is confirmed.
    if (pLayer->linetypeObjectId() != id)
      return false;
    updateDrawingViews(m->database, true);
    return true;
  }
  if (column == QLatin1String("Lineweight"))
  {
    const int weight = lineweightFromName(value);
    // The negative line weights -1 to -3 are the special settings such as by layer and by block,
    // so they pass; anything below them is no line weight.
    if (weight < -3)
      return false;
    pLayer->setLineWeight(OdDb::LineWeight(weight));
    if (pLayer->lineWeight() != weight)
      return false;
    updateDrawingViews(m->database, true);
    return true;
  }
  if (column == QLatin1String("PlotStyle"))
  {
    // An empty choice is accepted without touching the layer.
    if (value.isEmpty())
      return true;
    const OdResult res = pLayer->setPlotStyleName(OdString::fromQString(value));
    if (res != eOk)
    {
      tellStatus(QObject::tr("The plot style was refused: %1").arg(OdError(res).description().toQString()));
      return false;
    }
    return true;
  }
  if (column == QLatin1String("Description"))
  {
    pLayer->setDescription(OdString::fromQString(value));
    return true;
  }
  if (column == QLatin1String("Material"))
    return applyMaterial(m, pLayer);
  if (column == QLatin1String("Transparency"))
  {
    const OdCmTransparency t = transparencyFromText(value);
    // Text that gives no valid transparency never reaches the layer, because the test stops before
    // the setter is called.
    if (t.isInvalid() || pLayer->setTransparency(t) != eOk)
      return false;
    updateDrawingViews(m->database, true);
    return true;
  }
  return false;
}

// Reads the root and the current filter. Success guarantees a root, but the current filter can
// still be null, so callers test it separately.
bool getFilters(odqLayerPropertyManager* m, OdLyLayerFilterPtr& pRoot, OdLyLayerFilterPtr& pCurrent)
{
  OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(m->drawing());
  return !pManager.isNull() && pManager->getFilters(pRoot, pCurrent) == eOk && !pRoot.isNull();
}

void setFilters(odqLayerPropertyManager* m, const OdLyLayerFilterPtr& pRoot, const OdLyLayerFilterPtr& pCurrent)
{
  OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(m->drawing());
  if (!pManager.isNull())
    pManager->setFilters(pRoot, pCurrent);
}

// Accepts a path segment either as it stands or unescaped, since a filter name may reach this
// point in both forms.
bool nameIs(const OdLyLayerFilter* f, const QString& segment)
{
  const QString name = f->name().toQString();
  return name == segment || name == kvnUnescapeXmlText(segment);
}

// The filter of the path at any depth below f: each segment names one level.
OdLyLayerFilter* findFilterByPath(OdLyLayerFilter* f, QString path, int depth = 0)
{
  // The path is a copy, so every sibling tried starts from the same remaining text. For
  // "All/Doors" the filter "All" takes its own segment and each child is then asked for "Doors".
  // The depth limit ends the descent in a tree that is nested too deeply.
  if (!f || depth > 64 || !nameIs(f, popSegment(path)))
    return nullptr;
  if (path.isEmpty())
    return f;
  // If two siblings share a name, the second is tried when the first does not contain the rest of
  // the path.
  for (const OdLyLayerFilterPtr& p : f->getNestedFilters())
    if (OdLyLayerFilter* found = findFilterByPath(p.get(), path, depth + 1))
      return found;
  return nullptr;
}

// Handles an edit in the filter branch: either the switch that inverts the filter, or the path of
// a tree node that is to become the current filter.
bool filtersValue(odqLayerPropertyManager* m, QString rest)
{
  if (rest == QLatin1String("InvertFilter"))
  {
    m->invertFilter = !m->invertFilter;
    m->rebuildLayerWidgets = true;
    return true;
  }
  // A leading segment that begins with "Tree" is not a filter name, so it is dropped before the
  // search begins at the root filter.
  if (rest.startsWith(QLatin1String("Tree")))
    popSegment(rest);
  OdLyLayerFilterPtr pRoot, pCurrent;
  if (!getFilters(m, pRoot, pCurrent))
    return false;
  OdLyLayerFilter* pFound = findFilterByPath(pRoot.get(), rest);
  // An unknown path and a click on the filter that is already current both change nothing and
  // spare a rebuild of the grid.
  if (!pFound || pFound == pCurrent.get())
    return false;
  setFilters(m, pRoot, OdLyLayerFilterPtr(pFound));
  m->rebuildLayerWidgets = true;
  return true;
}

// The first of "New Filter", "New Filter 2", ... no sibling has.
QString freeFilterName(const OdLyLayerFilter* parent, const QString& base)
{
  QString name = base;
  // filterNameRefusal doubles as the test for a free name. It also refuses names with forbidden
  // characters, which no number can cure, so the upper bound keeps such a base from looping
  // without end.
  for (int n = 2; !filterNameRefusal(parent, nullptr, name).isEmpty() && n < 100000; ++n)
    name = base + QStringLiteral(" %1").arg(n);
  return name;
}

// Links the key of a page property to the variable it controls in the filter expression.
struct FilterVariable
{
  const char* key;
  const char* variable;
};
// The order matters: the three-state variables must come first, because filterOperation tells them
// apart from the others by their index.
const FilterVariable kFilterVariables[] = {
  {"FILTER_USED", "USED"},           {"FILTER_OFF", "OFF"},           {"FILTER_LOCKED", "LOCKED"},
  {"FILTER_FROZEN", "FROZEN"},       {"FILTER_PLOTTABLE", "PLOTTABLE"}, {"FILTER_NAME", "NAME"},
  {"FILTER_LINEWEIGHT", "LINEWEIGHT"}, {"FILTER_LINETYPE", "LINETYPE"}, {"FILTER_COLOR", "COLOR"},
  {"FILTER_PLOTSTYLENAME", "PLOTSTYLENAME"}};
// Number of leading rows in kFilterVariables whose click steps to the next state and does not
// bring a value. Change it together with the table.
const int kThreeStateRows = 5;

// The toolbar keys that add and remove filters and the edits of the
// current property filter's expression.
bool filterOperation(odqLayerPropertyManager* m, const QString& key, const QString& value)
{
  OdLyLayerFilterPtr pRoot, pCurrent;
  if (!getFilters(m, pRoot, pCurrent))
    return false;
  if (key == QLatin1String("AddLayersFilter"))
  {
    // The new filter is nested under the root, with a name that no other filter there uses, and
    // becomes the current one.
    OdLyLayerFilterPtr pNew = createPropertyFilter(pRoot.get(), freeFilterName(pRoot.get(), QObject::tr("New Filter")));
    setFilters(m, pRoot, pNew);
    m->rebuildFilterWidgets = true;
    m->rebuildLayerWidgets = true;
    return true;
  }
  if (key == QLatin1String("RemoveLayersFilter"))
  {
    // The root filter has no parent to fall back to and cannot be removed.
    if (pCurrent.isNull() || pCurrent.get() == pRoot.get() || !pCurrent->parent())
      return false;
    OdLyLayerFilterPtr pParent(pCurrent->parent());
    setFilters(m, pRoot, pParent);
    pParent->removeNested(pCurrent.get());
    m->rebuildFilterWidgets = true;
    m->rebuildLayerWidgets = true;
    return true;
  }
  // The rest edits an expression. A group filter lists layer ids and has none, so its fields are
  // hidden and a late edit is turned away here.
  if (pCurrent.isNull() || pCurrent->isIdFilter())
    return false;
  // The buffer is the manager's own, last filled by layerPageText from the current filter, so an
  // edit continues from the expression that the page shows.
  QString& buffer = m->filterExpressionBuffer;
  for (int i = 0; i < int(sizeof(kFilterVariables) / sizeof(kFilterVariables[0])); ++i)
  {
    if (key != QLatin1String(kFilterVariables[i].key))
      continue;
    const QString variable = QLatin1String(kFilterVariables[i].variable);
    QString v = value;
    // The five three-state buttons send no usable value; the next state is worked out from the
    // condition now in the buffer.
    if (i < kThreeStateRows)
      v = nextBooleanValue(buffer, variable);
    else if (key == QLatin1String("FILTER_COLOR") && v.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
      v.clear();
    // The value is refused before the buffer is touched, so the expression keeps its last form.
    if (v.contains(QLatin1Char('"')))
    {
      tellStatus(QObject::tr("A filter value cannot hold a double quote."));
      return false;
    }
    // An empty value takes the condition out of the expression, so clearing a field stops
    // filtering by that property.
    if (v.isEmpty())
      removeExpressionCondition(buffer, variable);
    else
      setExpressionCondition(buffer, variable, v);
    break;
  }
  // The whole expression is stored in upper case, so a name pattern typed as "Wall*" comes back as
  // "WALL*". nameFilterShown compares without regard to case for this reason.
  buffer = buffer.trimmed().toUpper();
  pCurrent->setFilterExpression(OdString::fromQString(buffer));
  m->rebuildFilterWidgets = true;
  m->rebuildLayerWidgets = true;
  return true;
}

// Writes a filter before its children. The path handed down grows by the filter's name, so a child
// "Doors" of the root "All" gets the path "Filters/All", and findFilterByPath follows the same
// names back.
void writeFilterTree(PageWriter& w, const OdLyLayerFilter* f, const OdLyLayerFilter* current, const QString& path,
                     int depth)
{
  const QString name = f->name().toQString();
  w.element(path, name, QStringLiteral("string"),
            {{"Image", QStringLiteral(":/data/images/layer/") +
                         (f->isIdFilter() ? QStringLiteral("layer_filter_group.png")
                                          : QStringLiteral("layer_filter.png"))},
             {"IsCurrent", boolText(f == current)}});
  // The limit agrees with the one in findFilterByPath, so a filter that was written can also be
  // found again.
  if (depth >= 64)
    return;
  for (const OdLyLayerFilterPtr& child : f->getNestedFilters())
    writeFilterTree(w, child.get(), current, path + QLatin1Char('/') + name, depth + 1);
}

// The filter-properties section: shown while the current filter is a
// property filter, its values read from the manager's expression buffer.
void writeFilterProperties(PageWriter& w, const OdLyLayerFilter* current, const QString& buffer)
{
  // The fields are written whether or not they apply, and only their Hidden attribute changes. The
  // set of rows is therefore the same for each kind of filter.
  const bool editable = current && !current->isIdFilter();
  const QString hidden = editable ? QStringLiteral("false") : QStringLiteral("true");
  const QString path = QStringLiteral("LayersOperations/FilterProperties");
  const QString images = QStringLiteral(":/data/images/layer/");
  w.element(kOperations, QStringLiteral("FilterProperties"), QStringLiteral("category"),
            {{"expandable", QStringLiteral("false")},
             {"layout", QStringLiteral("horizontal")},
             {"VisibleName", editable ? QObject::tr("Edit Properties Filter") : QString()},
             {"Hidden", hidden}});
  struct ThreeState
  {
    const char* key;
    const char* variable;
    const char* comment;
    const char* first;
    const char* second;
  };
  const ThreeState three[] = {
    {"FILTER_USED", "USED", QT_TR_NOOP("Filter layers by USED/ not USED"), "layer_status.png", "layer_status_cur.png"},
    {"FILTER_OFF", "OFF", QT_TR_NOOP("Filter layers by OFF/ON"), "layer_off.png", "layer_on.png"},
    {"FILTER_LOCKED", "LOCKED", QT_TR_NOOP("Filter layers by LOCKED"), "layer_lock.png", "layer_unlock.png"},
    {"FILTER_FROZEN", "FROZEN", QT_TR_NOOP("Filter layers by FROZEN"), "layer_freeze.png", "layer_unfreeze.png"},
    {"FILTER_PLOTTABLE", "PLOTTABLE", QT_TR_NOOP("Filter layers by PLOTTABLE"), "layer_unplot.png", "layer_plot.png"}};
  for (const ThreeState& row : three)
  {
    const QString v = expressionValue(buffer, QLatin1String(row.variable));
    // A variable without a condition shows the neutral filter icon, which sets "not filtered"
    // apart from the two states with a condition.
    const char* icon = v.isEmpty() ? "layer_filter.png"
                                   : (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ? row.first : row.second);
    w.element(path, QLatin1String(row.key), QStringLiteral("boolpictured"),
              {{"Image", images + QLatin1String(icon)},
               {"Value", boolText(v == QLatin1String("True"))},
               {"image_size", QStringLiteral("16")},
               {"VisibleName", QString()},
               {"Comment", QObject::tr(row.comment)},
               {"Hidden", hidden}});
  }
  w.element(path, QStringLiteral("FILTER_NAME"), QStringLiteral("string"),
            {{"label_align", QStringLiteral("right")},
             {"Value", expressionValue(buffer, QStringLiteral("NAME"))},
             {"notifymode", QStringLiteral("1")},
             {"VisibleName", QObject::tr("Name Filter")},
             {"Hidden", hidden}});
  w.element(path, QStringLiteral("FILTER_LINEWEIGHT"), QStringLiteral("Lineweight"),
            {{"Value", expressionValue(buffer, QStringLiteral("LINEWEIGHT"))},
             {"VisibleName", QObject::tr("Line Weight")},
             {"Comment", QObject::tr("Filter layers by LINEWEIGHT")},
             {"label_align", QStringLiteral("right")},
             {"Hidden", hidden}});
  w.element(path, QStringLiteral("FILTER_LINETYPE"), QStringLiteral("Linetype"),
            {{"Value", expressionValue(buffer, QStringLiteral("LINETYPE"))},
             {"VisibleName", QObject::tr("Line Type")},
             {"label_align", QStringLiteral("right")},
             {"Comment", QObject::tr("Filter layers by LINETYPE")},
             {"Hidden", hidden}});
  w.element(path, QStringLiteral("FILTER_COLOR"), QStringLiteral("odColor"),
            {{"Value", expressionValue(buffer, QStringLiteral("COLOR"))},
             {"VisibleName", QObject::tr("Color")},
             {"allow_null", QStringLiteral("true")},
             {"label_align", QStringLiteral("right")},
             {"Comment", QObject::tr("Filter layers by COLOR")},
             {"Hidden", hidden}});
  w.element(path, QStringLiteral("FILTER_PLOTSTYLENAME"), QStringLiteral("combo"),
            {{"Value", expressionValue(buffer, QStringLiteral("PLOTSTYLENAME"))},
             {"label_align", QStringLiteral("right")},
             {"VisibleName", QObject::tr("PlotStyle Filter")},
             {"Hidden", hidden}});
}

// Prefers the property service's wording, which can take the drawing into account, and falls back
// to the plain conversion if there is no service.
QString transparencyText(OdDbDatabase* pDb, const OdCmTransparency& t)
{
  OdPropServices* services = getPropServices();
  return services ? services->transparencyText(pDb, t) : transparencyToText(t);
}

} // namespace

odqLayerPropertyManager::odqLayerPropertyManager(QObject* parent) : QObject(parent) {}

odqLayerPropertyManager::~odqLayerPropertyManager()
{
  // The reactor points back to this manager. The link is cut before the reference is given up, as
  // a reactor still held elsewhere would otherwise call into a destroyed object. The models
  // follow, because their callbacks hold a plain pointer to the manager too.
  if (!tableReactor.isNull())
    tableReactor->setParent(nullptr);
  tableReactor.release();
  filtersModel.reset();
  layersModel.reset();
  operationsModel.reset();
}

// Null when the database is of another kind than OdDbDatabase, so callers must test the result
// before using it.
OdDbDatabase* odqLayerPropertyManager::drawing() const { return OdDbDatabase::cast(database).get(); }

// Merges a burst of changes into one refresh: the first call queues it and further calls return
// until it has run. If 100 layers change within one command, the page is built once, when control
// is back in the event loop.
void odqLayerPropertyManager::scheduleRefresh()
{
  if (m_refreshPending)
    return;
  m_refreshPending = true;
  QMetaObject::invokeMethod(
    this,
    [this] {
      // The mark is cleared before the refresh, so a change reported while the page is being built
      // queues another one and is not lost.
      m_refreshPending = false;
      refreshPage(this);
    },
    Qt::QueuedConnection);
}

// The menu is built anew for each request, so its entries match the filter that is current now. It
// runs modally and is deleted when this function returns; no menu appears if the filters cannot be
// read.
void odqLayerPropertyManager::onFiltersContextMenu(const QPoint& pos)
{
  QWidget* over = filtersTreeView;
  std::unique_ptr<QMenu> menu(createFiltersContextMenu(this, over));
  if (!menu)
    return;
  menu->exec(over ? over->mapToGlobal(pos) : pos);
}

namespace {

// The operations toolbar: the layer buttons and the saved layer states.
void writeOperationsToolbar(PageWriter& w, odqLayerPropertyManager* m, OdDbDatabase* pDb)
{
  // The toolbar name is a middle segment for display alone. dispatchPageValue removes it, so
  // "LayersOperations/LayersOperationsToolbar/AddLayer" is handled as "AddLayer".
  const QString toolbar = QStringLiteral("LayersOperations/LayersOperationsToolbar");
  w.element(QString(), kOperations, QStringLiteral("category"),
            {{"expandable", QStringLiteral("false")}, {"VisibleName", QString()}});
  // As wide as the dock's least width: the filter row below may be wider
  // and scroll, the buttons stay in sight.
  w.element(kOperations, QStringLiteral("LayersOperationsToolbar"), QStringLiteral("category"),
            {{"expandable", QStringLiteral("false")}, {"layout", QStringLiteral("horizontal")}, {"VisibleName", QString()},
             {"maxwidth", QStringLiteral("400")}});
  w.element(toolbar, QStringLiteral("AddLayer"), QStringLiteral("boolpictured"),
            {{"Value", QStringLiteral("false")},
             {"Enabled", boolText(true)},
             {"ButtonText", QString()},
             {"Comment", QObject::tr("Add Layer")},
             {"Image", QStringLiteral(":/data/images/layer/layers-add.png")},
             {"image_size", QStringLiteral("24")}});
  w.element(toolbar, QStringLiteral("RemoveLayer"), QStringLiteral("boolpictured"),
            {{"Value", QStringLiteral("false")},
             {"Enabled", boolText(pDb->getCLAYER().isValid())},
             {"ButtonText", QString()},
             {"Comment", QObject::tr("Remove Layer")},
             {"Image", QStringLiteral(":/data/images/layer/layers-remove.png")},
             {"image_size", QStringLiteral("24")}});
  w.element(toolbar, QStringLiteral("Spacer"), QStringLiteral("label"),
            {{"Value", QString()},
             {"Comment", QString()},
             {"minwidth", QStringLiteral("40")},
             {"label_align", QStringLiteral("justify")},
             {"alignment", QStringLiteral("justify")}});
  // This element holds just the chosen name; the list to choose from comes from
  // pagePossibleValues.
  w.element(toolbar, QStringLiteral("LayersState"), QStringLiteral("combo"),
            {{"Value", m->currentLayersState},
             {"VisibleName", QObject::tr("States")},
             {"Comment", QObject::tr("Saved Layer States")},
             {"minwidth", QStringLiteral("90")},
             {"label_align", QStringLiteral("right")},
             {"alignment", QStringLiteral("right")}});
  w.element(toolbar, QStringLiteral("AddLayersState"), QStringLiteral("boolpictured"),
            {{"Value", QStringLiteral("false")},
             {"ButtonText", QString()},
             {"Comment", QObject::tr("Record a New Layers State")},
             {"Image", QStringLiteral(":/data/images/command_toolbars/add-element.png")},
             {"image_size", QStringLiteral("24")}});
  w.element(toolbar, QStringLiteral("RemoveLayersState"), QStringLiteral("boolpictured"),
            {{"Value", QStringLiteral("false")},
             {"Comment", QObject::tr("Remove Layers State")},
             {"Image", QStringLiteral(":/data/images/command_toolbars/remove-element.png")},
             {"image_size", QStringLiteral("24")}});
  // Enabled while the chosen state has unsaved edits, as recorded by editCell.
  w.element(toolbar, QStringLiteral("SaveLayersState"), QStringLiteral("boolpictured"),
            {{"Value", QStringLiteral("false")},
             {"Comment", QObject::tr("Save Layers State")},
             {"Image", QStringLiteral(":/data/images/command_toolbars/save.png")},
             {"image_size", QStringLiteral("24")},
             {"Enabled", boolText(m->layersStateModified)}});
}

// One layer's row of the layers grid.
void writeLayerRow(PageWriter& w, odqLayerPropertyManager* m, OdDbDatabase* pDb, OdDbLayerTableRecord* pLayer,
                   const OdDbObjectId& id, bool isCurrent)
{
  const QString name = pLayer->getName().toQString();
  const QString row = kLayers + QLatin1Char('/') + name;
  // IsCurrent on the row marks the layer selected in the manager. The drawing's current layer is a
  // separate matter and is shown by the Status cell.
  w.element(kLayers, name, QStringLiteral("row"), {{"IsCurrent", boolText(id == m->selectedLayerId)}});
  // The Image attribute carries two pictures, one for each value, so the cell can change its icon
  // with the value. The other two-state cells of the row do the same.
  w.element(row, QStringLiteral("Status"), QStringLiteral("boolPictured"),
            {{"Value", boolText(isCurrent)},
             {"VisibleName", QObject::tr("Is Active Layer")},
             {"Image", QStringLiteral(":true=:/data/images/layer/layer_status_cur.png:false=:/data/images/layer/"
                                      "layer_status.png")},
             {"image_size", QStringLiteral("16")}});
  w.element(row, QStringLiteral("Name"), QStringLiteral("string"),
            {{"Value", name}, {"VisibleName", QObject::tr("Layer Name")}, {"ReadOnly", QStringLiteral("false")}});
  // The layer stores "off" while the column shows "on", so the value is negated here.
  w.element(row, QStringLiteral("On"), QStringLiteral("boolPictured"),
            {{"Value", boolText(!pLayer->isOff())},
             {"Image", QStringLiteral(":true=:/data/images/layer/layer_on.png:false=:/data/images/layer/layer_off.png")},
             {"VisibleName", QObject::tr("Layer On/Off")},
             {"image_size", QStringLiteral("16")}});
  w.element(row, QStringLiteral("FreezeInAllVP"), QStringLiteral("boolPictured"),
            {{"Value", boolText(pLayer->isFrozen())},
             {"VisibleName", QObject::tr("Freeze")},
             {"Image", QStringLiteral(":true=:/data/images/layer/layer_freeze.png:false=:/data/images/layer/"
                                      "layer_unfreeze.png")},
             {"image_size", QStringLiteral("16")}});
  w.element(row, QStringLiteral("Lock"), QStringLiteral("boolPictured"),
            {{"Value", boolText(pLayer->isLocked())},
             {"Image", QStringLiteral(":true=:/data/images/layer/layer_lock.png:false=:/data/images/layer/"
                                      "layer_unlock.png")},
             {"VisibleName", QObject::tr("Layer Lock/Unlock")},
             {"image_size", QStringLiteral("16")}});
  w.element(row, QStringLiteral("Color"), QStringLiteral("odColor"),
            {{"Value", colorToText(pLayer->color())}, {"VisibleName", QObject::tr("Layer Color")}});
  w.element(row, QStringLiteral("Linetype"), QStringLiteral("combo"),
            {{"Value", linetypeDisplayName(pLayer->linetypeObjectId())},
             {"VisibleName", QObject::tr("Layer Linetype")}});
  w.element(row, QStringLiteral("Lineweight"), QStringLiteral("combo"),
            {{"Value", lineweightToText(pLayer->lineWeight())}, {"VisibleName", QObject::tr("Layer Lineweight")}});
  w.element(row, QStringLiteral("PlotStyle"), QStringLiteral("combo"),
            {{"Value", pLayer->plotStyleName().toQString()}, {"VisibleName", QObject::tr("Plot Style")}});
  w.element(row, QStringLiteral("Plot"), QStringLiteral("boolPictured"),
            {{"Value", boolText(pLayer->isPlottable())},
             {"VisibleName", QObject::tr("Plot Yes/No")},
             {"Image", QStringLiteral(":true=:/data/images/layer/layer_plot.png:false=:/data/images/layer/"
                                      "layer_unplot.png")},
             {"image_size", QStringLiteral("16")}});
  // The cell is a button with a fixed caption and does not show which material is assigned;
  // pressing it leads through editCell to applyMaterial.
  w.element(row, QStringLiteral("Material"), QStringLiteral("button"),
            {{"Value", QObject::tr("Material")},
             {"VisibleName", QObject::tr("Replace Material")},
             {"ButtonText", QObject::tr("Material")}});
  w.element(row, QStringLiteral("Transparency"), QStringLiteral("transparency"),
            {{"Value", transparencyText(pDb, pLayer->transparency())}, {"VisibleName", QObject::tr("Transparency")}});
  w.element(row, QStringLiteral("Description"), QStringLiteral("string"),
            {{"Value", pLayer->description().toQString()}});
}

} // namespace

// Builds the complete page, or returns an empty text if there is no drawing or its filters cannot
// be read. It also updates the manager: the expression buffer is refilled, and an invalid
// selection is replaced by the current layer.
QString layerPageText(odqLayerPropertyManager* m)
{
  OdDbDatabase* pDb = m ? m->drawing() : nullptr;
  if (!pDb)
    return QString();
  OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(pDb);
  OdLyLayerFilterPtr pRoot, pCurrent;
  if (pManager.isNull() || pManager->getFilters(pRoot, pCurrent) != eOk)
    return QString();
  // The buffer is overwritten on each build, so text in it that was never stored in the filter
  // does not survive a refresh.
  m->filterExpressionBuffer = pCurrent.isNull() ? QString() : pCurrent->filterExpression().toQString();
  OdString unreadable;
  // An unreadable expression is reported once for each distinct text; otherwise the same line
  // would fill the console with every refresh.
  if (!pCurrent.isNull() && !pCurrent->isExpressionReadable(&unreadable) &&
      !m->reportedExpressions.contains(m->filterExpressionBuffer))
  {
    m->reportedExpressions.insert(m->filterExpressionBuffer);
    if (IkvnConsole* console = getConsole())
      console->printMessage(QObject::tr("The layer filter \"%1\" cannot be read (%2); it passes no layer.\n")
                              .arg(pCurrent->name().toQString(), unreadable.toQString()));
  }
  QString text;
  // A drawing with many layers gives a long page. Reserving room first avoids repeated copying
  // while the text grows.
  text.reserve(512 * 1024);
  PageWriter w(text);
  text += QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Properties>\n");
  writeOperationsToolbar(w, m, pDb);
  // A branch is written only if a model exists to show it.
  if (m->filtersModel)
  {
    w.element(QString(), kFilters, QStringLiteral("tree"), {});
    if (!pRoot.isNull())
      writeFilterTree(w, pRoot.get(), pCurrent.get(), kFilters, 0);
    writeFilterProperties(w, pCurrent.get(), m->filterExpressionBuffer);
  }
  if (m->layersModel)
  {
    const char* icons[] = {"layer_status", "layers-template", "layer_on",    "layer_freeze",  "layer_lock",
                           "build3D",      "window-edit",     "window-edit", "viewport",      "print",
                           "layer_material", "layer_transparency", "application-info"};
    QStringList iconPaths;
    for (const char* icon : icons)
      iconPaths << QStringLiteral(":/data/images/layer/%1.png").arg(QLatin1String(icon));
    w.element(QString(), kLayers, QStringLiteral("grid"),
              {{"Sortable", QStringLiteral("True")},
               {"ColumnNames", QString(11, QLatin1Char('|'))},
               {"ColumnIcons", iconPaths.join(QLatin1Char('|'))},
               {"image_size", QStringLiteral("16")},
               {"Alignment", QStringLiteral("center")}});
    // Covers the first page as well as a selection that was cleared by a removal.
    if (!m->selectedLayerId.isValid())
      m->selectedLayerId = pDb->getCLAYER();
    const OdDbObjectId current = pDb->getCLAYER();
    const OdLyLayerFilter* pFilter = pCurrent.get();
    OdLyUsedLayersScope usedLayers(pDb);
    OdDbSymbolTablePtr pTable = pDb->getLayerTableId().safeOpenObject();
    int listed = 0, left = 0;
    for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
    {
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(it->getRecord());
      if (pLayer.isNull())
        continue;
      const OdDbObjectId id = it->getRecordId();
      const bool isCurrent = id == current;
      // Without a current filter no layer is hidden here, and the current layer is not put to the
      // filter at all. The invert switch then flips this result.
      bool hidden = pFilter && !isCurrent && !pFilter->filter(pLayer.get());
      if (m->invertFilter)
        hidden = !hidden;
      if (hidden)
        continue;
      // Layers beyond the row limit are counted but not written, except the current and the
      // selected one. With a limit of 2 and five visible layers, of which the first is current and
      // the fifth selected, rows 1, 2 and 5 are listed, and the notice says 3 of 5.
      if (listed >= m->maxLayerRows && !isCurrent && id != m->selectedLayerId)
      {
        ++left;
        continue;
      }
      ++listed;
      writeLayerRow(w, m, pDb, pLayer.get(), id, isCurrent);
    }
    // The notice is given once, not again with every refresh.
    if (left > 0 && !m->toldLayerRows)
    {
      m->toldLayerRows = true;
      if (IkvnConsole* console = getConsole())
        console->printMessage(QObject::tr("The layer manager lists %1 of %2 layers; a filter lists the others.\n")
                                .arg(listed)
                                .arg(listed + left));
    }
  }
  text += QStringLiteral("</Properties>\n");
  return text;
}

namespace {

// The rows of the toolbar page in a page text, but for the name filter's.
QString operationsRows(const QString& page)
{
  QString rows;
  // This prefix has no closing quote on purpose: it matches the branch itself and all paths below
  // it.
  const QString inside = QStringLiteral("<Property Path=\"") + kOperations;
  const QString top = QStringLiteral("<Property Path=\"\" Name=\"") + kOperations + QLatin1Char('"');
  // The name filter's row is left out because it changes with each typed character, and the
  // comparison in refreshPage asks whether anything else has changed.
  for (const QStringRef& line : page.splitRef(QLatin1Char('\n')))
    if ((line.startsWith(inside) || line.startsWith(top)) && !line.contains(QLatin1String("Name=\"FILTER_NAME\"")))
    {
      rows += line;
      rows += QLatin1Char('\n');
    }
  return rows;
}

// The page with the rows of one branch alone (one element a line), for a
// model that reads that branch: the layers grid is not parsed for the others.
QString branchPage(const QString& page, const QString& branch)
{
  // Each prefix ends in a quote or a slash after the branch name. Without that, the branch
  // "Layers" would also collect the rows of "LayersOperations".
  const QString top = QStringLiteral("<Property Path=\"\" Name=\"") + branch + QLatin1Char('"');
  const QString child = QStringLiteral("<Property Path=\"") + branch + QLatin1Char('"');
  const QString below = QStringLiteral("<Property Path=\"") + branch + QLatin1Char('/');
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Properties>\n");
  for (const QStringRef& line : page.splitRef(QLatin1Char('\n')))
    if (line.startsWith(top) || line.startsWith(child) || line.startsWith(below))
    {
      text += line;
      text += QLatin1Char('\n');
    }
  return text + QStringLiteral("</Properties>\n");
}

// The name filter's field shows the value of the current expression.
bool nameFilterShown(odqLayerPropertyManager* m)
{
  const QModelIndex index =
    m->operationsModel->indexForPath(kOperations + QStringLiteral("/FilterProperties/FILTER_NAME"));
  // The value is in column 1 of the property's row. Outer spaces and case are ignored, because
  // filterOperation trims the expression and stores it in upper case.
  return index.isValid() &&
         index.sibling(index.row(), 1).data(Qt::EditRole).toString().trimmed().compare(
           expressionValue(m->filterExpressionBuffer, QStringLiteral("NAME")), Qt::CaseInsensitive) == 0;
}

} // namespace

// Builds the page and brings the models and their widgets up to date. False means that no page
// could be built or that a model refused it; onWidgetsUpdated is emitted on success alone.
bool refreshPage(odqLayerPropertyManager* m)
{
  if (!m)
    return false;
  const QString text = layerPageText(m);
  if (text.isEmpty())
    return false;
  // The text goes to the models as it stands: its declaration is not applied.
  struct Load
  {
    OdqPropertyModel* model;
    QString branch;
    bool rebuild;
  };
  // The name filter sends its text as it is typed: while the toolbar page
  // differs in nothing else, it stays as shown, its field keeping the focus.
  OdqPropertyModel* operations = m->operationsModel.get();
  if (operations && m->nameFilterTyped && !m->m_lastPage.isEmpty() && nameFilterShown(m) &&
      operationsRows(m->m_lastPage) == operationsRows(text))
    operations = nullptr;
  // Stored even when the toolbar is left as it is, so the next comparison is made with the latest
  // page and not with the one the toolbar last loaded.
  m->m_lastPage = text;
  // Filters and layers rebuild their widgets when an earlier edit asked for it; the toolbar is
  // rebuilt whenever it is loaded.
  const Load loads[] = {{m->filtersModel.get(), kFilters, m->rebuildFilterWidgets},
                        {m->layersModel.get(), kLayers, m->rebuildLayerWidgets},
                        {operations, kOperations, true}};
  bool ok = true;
  for (const Load& load : loads)
  {
    if (!load.model)
      continue;
    // The grid takes the whole page; a branch that does not read alone (a
    // value over two lines) takes it too.
    if (!(load.model != m->layersModel.get() && load.model->loadPage(branchPage(text, load.branch), load.branch)) &&
        !load.model->loadPage(text, load.branch))
    {
      // The first model that cannot read the page ends the loop, so the models after it keep their
      // earlier content.
      ok = false;
      break;
    }
    // A model without a scroll area has no widgets yet; it gets the data alone.
    if (load.model->scrollArea())
      load.model->updateWidgets(load.branch, load.rebuild);
  }
  if (m->filtersModel && m->filtersModel->scrollArea())
  {
    // The tree is looked up after every load because an update with rebuild may have replaced the
    // widget. The unique connection keeps repeated refreshes of the same tree from opening the
    // menu several times for one click.
    QTreeView* tree = m->filtersModel->scrollArea()->findChild<QTreeView*>();
    m->filtersTreeView = tree;
    if (tree)
    {
      tree->setContextMenuPolicy(Qt::CustomContextMenu);
      QObject::connect(tree, &QWidget::customContextMenuRequested, m, &odqLayerPropertyManager::onFiltersContextMenu,
                       Qt::UniqueConnection);
    }
  }
  if (!ok)
    return false;
  emit m->onWidgetsUpdated();
  return true;
}

namespace {
bool dispatchPageValue(odqLayerPropertyManager* m, const QString& fullPath, const QString& value);
}

// Entry point for edits coming from the models. It changes the drawing and the manager's state but
// does not refresh the page; the models do that through their refresh callback.
bool setPageValue(odqLayerPropertyManager* m, const QString& fullPath, const QString& value)
{
  if (!m)
    return false;
  // Remembered for refreshPage, which may leave the toolbar untouched while the user types in the
  // name filter. Any other edit resets it.
  m->nameFilterTyped = fullPath.endsWith(QLatin1String("/FILTER_NAME"));
  try
  {
    return dispatchPageValue(m, fullPath, value);
  }
  catch (const OdError& e)
  {
    // A drawing error never escapes into the event code.
    tellStatus(QObject::tr("The layer edit was refused: %1").arg(e.description().toQString()));
    return false;
  }
}

namespace {
// Sends an edit to its handler by the first path segment. Unknown paths give false and change
// nothing.
bool dispatchPageValue(odqLayerPropertyManager* m, const QString& fullPath, const QString& value)
{
  QString rest = fullPath;
  const QString first = popSegment(rest);
  // Toolbar and filter fields lie one level deeper than their key, so the section name is dropped;
  // a key directly under the branch is left alone.
  if (first == kOperations && rest.contains(QLatin1Char('/')))
    popSegment(rest);
  OdDbDatabase* pDb = m->drawing();
  if (first == kFilters)
    return filtersValue(m, rest);
  if (first == kOperations)
  {
    // The invert switch is accepted under this branch as well and shares the handler of the filter
    // branch.
    if (rest == QLatin1String("InvertFilter"))
      return filtersValue(m, rest);
    if (rest == QLatin1String("AddLayer"))
    {
      if (!pDb)
        return false;
      OdDbLayerTableRecordPtr pLayer = addUniqueLayer(pDb, QStringLiteral("New Layer"));
      if (pLayer.isNull())
        return false;
      // The new layer is selected at once, which also keeps it listed when the row limit has been
      // reached.
      m->selectedLayerId = pLayer->objectId();
      m->rebuildLayerWidgets = true;
      return true;
    }
    if (rest == QLatin1String("RemoveLayer"))
    {
      m->rebuildLayerWidgets = true;
      return pDb && removeLayerWithConfirmation(m, m->selectedLayerId);
    }
    if (rest == QLatin1String("AddLayersState") || rest == QLatin1String("SaveLayersState") ||
        rest == QLatin1String("RemoveLayersState") || rest == QLatin1String("LayersState"))
      return layerStateOperation(m, rest, value);
    if (rest == QLatin1String("AddLayersFilter") || rest == QLatin1String("RemoveLayersFilter") ||
        rest.startsWith(QLatin1String("FILTER_")))
      return filterOperation(m, rest, value);
    return false;
  }
  if (first == kLayers)
  {
    QString row = popSegment(rest);
    const OdDbObjectId layerId = findLayerByName(pDb, row);
    // A path that ends at the row, together with this marker, selects the row. It does not make
    // the layer current in the drawing; that is the Status cell's part.
    if (value == QLatin1String("<setCurrent>") && rest.isEmpty())
    {
      if (layerId.isNull() || layerId == m->selectedLayerId)
        return false;
      m->selectedLayerId = layerId;
      return true;
    }
    if (rest.isEmpty() || layerId.isNull())
      return false;
    return editCell(m, layerId, rest, value);
  }
  return false;
}
} // namespace

// Fills the choices for one combo or list. The extra list receives the icons that go with them and
// may be null. False means that the property has no list here or that its layer was not found.
bool pagePossibleValues(odqLayerPropertyManager* m, const QString& fullPath, QStringList* values, QStringList* extra)
{
  if (!m || !values)
    return false;
  QStringList spare;
  // The fill functions need a list for icons, so a local one stands in when the caller wants none.
  QStringList& icons = extra ? *extra : spare;
  QString rest = fullPath;
  const QString first = popSegment(rest);
  if (first == kOperations && rest.contains(QLatin1Char('/')))
    popSegment(rest);
  OdDbDatabase* pDb = m->drawing();
  if (first == kOperations && rest == QLatin1String("LayersState"))
  {
    if (!pDb)
      return false;
    OdArray<OdString> names;
    pDb->getLayerStateManager()->getLayerStateNames(names, true, true);
    for (const OdString& n : names)
      values->append(n.toQString());
    // Asking for the names has a side effect: if no state is chosen yet, the first one becomes the
    // chosen state.
    if (m->currentLayersState.isEmpty() && !values->isEmpty())
      m->currentLayersState = values->first();
    return true;
  }
  if (first == kOperations && rest == QLatin1String("FILTER_PLOTSTYLENAME"))
  {
    if (!pDb)
      return false;
    // With false the dictionary is not created for a drawing that has none. The list then stays
    // empty and the answer is still true.
    OdDbDictionaryPtr pStyles = OdDbDictionary::cast(pDb->getPlotStyleNameDictionaryId(false).openObject());
    if (!pStyles.isNull())
      for (OdDbDictionaryIteratorPtr it = pStyles->newIterator(); !it->done(); it->next())
        values->append(it->name().toQString());
    return true;
  }
  if (first != kLayers)
    return false;
  const QString row = popSegment(rest);
  // The colours do not depend on the layer, so they are answered before the layer is looked up.
  if (rest == QLatin1String("Color"))
    return fillColorList(*values, true);
  const OdDbObjectId layerId = findLayerByName(pDb, row);
  if (layerId.isNull())
    return false;
  if (rest == QLatin1String("Linetype"))
    return fillLinetypeList(pDb, *values, icons, true);
  if (rest == QLatin1String("Lineweight"))
    return fillLineweightList(*values, icons, true);
  if (rest == QLatin1String("PlotStyle"))
  {
    OdDbDictionaryPtr pStyles = OdDbDictionary::cast(pDb->getPlotStyleNameDictionaryId(false).openObject());
    if (!pStyles.isNull())
      for (OdDbDictionaryIteratorPtr it = pStyles->newIterator(); !it->done(); it->next())
        values->append(it->name().toQString());
    // A drawing without named plot styles still offers the layer's own style name, so the combo is
    // not empty.
    if (values->isEmpty())
    {
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(layerId.openObject());
      if (!pLayer.isNull())
        values->append(pLayer->plotStyleName().toQString());
    }
    return true;
  }
  return false;
}

OdDbLayerTableRecordPtr addUniqueLayer(OdDbDatabase* pDb, const QString& baseName)
{
  if (!pDb)
    return OdDbLayerTableRecordPtr();
  OdDbSymbolTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  QString name = baseName;
  // Numbers are added until the name is free: "New Layer", then "New Layer_1", then "New Layer_2".
  for (int n = 1; pTable->has(OdString::fromQString(name)); ++n)
    name = baseName + QStringLiteral("_%1").arg(n);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  // The name is set before the record is added, because a symbol table files its records by name.
  // After the add the record has an object id, which the caller uses as the selection.
  pLayer->setName(OdString::fromQString(name));
  pTable->add(pLayer);
  return pLayer;
}

// Refreshes the view that shows the database, with a regeneration on request. Without a view
// system or a view nothing happens, so edits also work on a drawing that is not displayed.
void updateDrawingViews(OdRxObject* database, bool regenerate)
{
  IkvnViewSystem* views = getViewSystem();
  if (!views)
    return;
  IkvnView* view = views->viewOfDatabase(database, 0, 0, false);
  if (!view)
    return;
  view->refresh(regenerate);
}

// Says why a layer may not take the name. An empty text allows it, "-" means the name is
// unchanged, and anything else is a message for the user.
QString layerRenameRefusal(OdDbDatabase* pDb, const OdDbObjectId& layerId, const QString& name)
{
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(layerId.openObject());
  if (!pDb || pLayer.isNull())
    return QObject::tr("The layer is not in the drawing.");
  const QString old = pLayer->getName().toQString();
  if (name == old)
    return QStringLiteral("-");
  if (name.trimmed().isEmpty())
    return QObject::tr("A layer name cannot be empty.");
  // Layer 0 is recognised by its id and Defpoints by its name without regard to case; both have a
  // fixed role in a drawing.
  if (layerId == pDb->getLayerZeroId() || old.compare(QLatin1String("Defpoints"), Qt::CaseInsensitive) == 0)
    return QObject::tr("The layer \"%1\" cannot be renamed.").arg(old);
  if (pLayer->isDependent())
    return QObject::tr("The layer \"%1\" belongs to an external reference and cannot be renamed.").arg(old);
  if (OdDbSymbolTableRecord::validateName(OdString::fromQString(name)) != eOk)
    return QObject::tr("A layer name cannot hold < > / \\ \" : ; ? * | , = or `.");
  // Two lookups are made: an exact one over all layers and the table's own, which ignores case. A
  // hit on the layer itself is no conflict, so "walls" can be renamed to "Walls".
  const OdDbObjectId other = findLayerByName(pDb, name);
  OdDbSymbolTablePtr pTable = pDb->getLayerTableId().safeOpenObject();
  const OdDbObjectId same = pTable->getAt(OdString::fromQString(name));
  if ((!other.isNull() && other != layerId) || (!same.isNull() && same != layerId))
    return QObject::tr("A layer named \"%1\" exists already.").arg(name);
  return QString();
}

// Says why a layer may not be removed; an empty text means that none of the rules here forbids it.
// The current layer is among the refused ones, so a caller has to switch to another layer first.
QString layerRemovalRefusal(OdDbDatabase* pDb, const OdDbObjectId& layerId)
{
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(layerId.openObject());
  if (!pDb || pLayer.isNull())
    return QObject::tr("The layer is not in the drawing.");
  const QString name = pLayer->getName().toQString();
  if (layerId == pDb->getLayerZeroId())
    return QObject::tr("The layer \"0\" cannot be removed.");
  if (name.compare(QLatin1String("Defpoints"), Qt::CaseInsensitive) == 0)
    return QObject::tr("The layer \"Defpoints\" cannot be removed.");
  if (pLayer->isDependent())
    return QObject::tr("The layer \"%1\" belongs to an external reference.").arg(name);
  if (layerId == pDb->getCLAYER())
    return QObject::tr("The layer \"%1\" is the current layer.").arg(name);
  if (pLayer->isInUse())
    return QObject::tr("The layer \"%1\" is in use.").arg(name);
  return QString();
}

// Creates the manager with its models and shows the first page. A null database raises an error,
// while a page that cannot be built gives a null result.
odqLayerPropertyManager* createLayerPropertyManager(OdRxObject* database, QObject* parent)
{
  if (!database)
    throw OdError(OdResult(122));
  auto* m = new odqLayerPropertyManager(parent);
  m->database = database;
  // The callbacks hold a plain pointer to the manager. This works because the manager owns the
  // models and gives them up in its destructor.
  auto attach = [m](const OdSharedPtr<OdqPropertyModel>& model) {
    model->setSourceData(nullptr);
    model->setEditCallback(
      [m](OdqPropSourceData*, const QString& path, const QString& value) { return setPageValue(m, path, value); });
    model->setRefreshCallback([m](OdqPropSourceData*) { return refreshPage(m); });
    model->setValuesCallback([m](OdqPropSourceData*, const QString& path, QStringList& values,
                                         QStringList& images) { return pagePossibleValues(m, path, &values, &images); });
  };
  m->operationsModel = createPropertyModel(QStringLiteral("Properties"));
  attach(m->operationsModel);
  // The filter tree and the reactor on the layer table exist for this kind of database alone.
  if (OdDbDatabase::cast(database).get())
  {
    m->filtersModel = createPropertyModel(QStringLiteral("Properties"));
    attach(m->filtersModel);
    m->tableReactor = kvnLayersTableReactor::create();
    m->tableReactor->setParent(m);
  }
  m->layersModel = createPropertyModel(QStringLiteral("Properties"));
  attach(m->layersModel);
  return refreshPage(m) ? m : nullptr;
}

namespace {

int askCritical(const QString& text)
{
  return askBox(QObject::tr("Layer Filters"), text, QMessageBox::Critical, QMessageBox::Ok, -1);
}

// Runs one action of the filter menu; a drawing error is shown, never thrown.
template <class Fn>
void guarded(Fn fn)
{
  try
  {
    fn();
  }
  catch (const OdError& e)
  {
    askCritical(QObject::tr("The layer filter was refused: %1").arg(e.description().toQString()));
  }
}

// Returns an empty text when the dialog is cancelled. The dialog runs its own event loop, so
// callers must test the manager again afterwards.
QString askFilterName(odqLayerPropertyManager* m, const QString& title, const QString& label)
{
  return QInputDialog::getText(m->filtersTreeView, title, label, QLineEdit::Normal, QString());
}

} // namespace


// Says why a filter may not take the name, or returns an empty text. Pass the filter itself when
// renaming, so that it is not compared with its own name, and null when creating one.
QString filterNameRefusal(const OdLyLayerFilter* parent, const OdLyLayerFilter* self, const QString& name)
{
  if (name.trimmed().isEmpty())
    return QObject::tr("A filter name cannot be empty.");
  if (OdDbSymbolTableRecord::validateName(OdString::fromQString(name)) != eOk)
    return QObject::tr("A filter name cannot hold < > / \\ \" : ; ? * | , = or `.");
  // Names must differ among filters with the same parent, without regard to case: "walls" is
  // refused beside "Walls". The same name under another parent is allowed.
  if (parent)
    for (const OdLyLayerFilterPtr& p : parent->getNestedFilters())
      if (p.get() != self && p->name().toQString().compare(name, Qt::CaseInsensitive) == 0)
        return QObject::tr("A filter named \"%1\" exists already.").arg(name);
  return QString();
}

OdLyLayerFilterPtr createPropertyFilter(OdLyLayerFilter* parent, const QString& name)
{
  if (!OdLyLayerFilter::desc())
    throw OdError(OdResult(255));
  OdLyLayerFilterPtr pFilter = OdLyLayerFilter::desc()->create();
  pFilter->setName(OdString::fromQString(name));
  // The filter starts with an empty expression; its conditions are added later through
  // filterOperation.
  pFilter->setFilterExpression(OdString());
  if (parent)
    parent->addNested(pFilter);
  return pFilter;
}

// Creates a group filter from the layers of the selected entities. With no selection the group is
// still created and holds no layers.
OdLyLayerFilterPtr createGroupFilterFromSelection(OdLyLayerFilter* parent, const QString& name)
{
  if (!OdLyLayerGroup::desc())
    throw OdError(OdResult(255));
  OdLyLayerGroupPtr pGroup = OdLyLayerGroup::desc()->create();
  pGroup->setName(OdString::fromQString(name));
  // The ids are copied into a separate array first, because removing them while walking the
  // group's own list would disturb the walk.
  const OdDbObjectIdArray listed = pGroup->layerIds();
  for (const OdDbObjectId& id : listed)
    pGroup->removeLayerId(id);
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr pSelection = console ? console->currentSelection() : OdDbSelectionSetPtr();
  if (!pSelection.isNull())
    for (const OdDbObjectId& id : pSelection->objectIdArray())
    {
      OdDbEntityPtr pEntity = OdDbEntity::cast(id.openObject());
      // Selected objects that are not entities have no layer and are passed over.
      if (pEntity.isNull())
        continue;
      const OdDbObjectId layerId = pEntity->layerId();
      // addLayerId lists each layer once.
      if (layerId.isValid())
        pGroup->addLayerId(layerId);
    }
  if (parent)
    parent->addNested(pGroup);
  return OdLyLayerFilterPtr(pGroup.get());
}

// Refreshes the page from the event loop and then rebuilds the widgets of the chosen branches,
// whatever the manager's flags say. The delay lets the menu action that asked for it finish before
// the widgets are replaced.
void refreshManagerPages(odqLayerPropertyManager* m, bool layers, bool filters, bool operations)
{
  if (!m)
    return;
  QPointer<odqLayerPropertyManager> guard(m);
  QMetaObject::invokeMethod(
    m,
    [guard, layers, filters, operations] {
      // The manager may be destroyed between the request and its turn in the event queue.
      if (!guard)
        return;
      odqLayerPropertyManager* m = guard;
      refreshPage(m);
      const std::pair<OdqPropertyModel*, const QString*> models[] = {
        {layers ? m->layersModel.get() : nullptr, &kLayers},
        {operations ? m->operationsModel.get() : nullptr, &kOperations},
        {filters ? m->filtersModel.get() : nullptr, &kFilters}};
      for (const auto& model : models)
        if (model.first && model.first->scrollArea())
          model.first->updateWidgets(*model.second, true);
    },
    Qt::QueuedConnection);
}

// Builds the menu for the filter tree, or returns null if the filters cannot be read. The caller
// has to delete the menu; onFiltersContextMenu holds it in a unique pointer.
QMenu* createFiltersContextMenu(odqLayerPropertyManager* m, QWidget* parent)
{
  if (!m)
    return nullptr;
  OdLyLayerFilterPtr pRoot, pCurrent;
  if (!getFilters(m, pRoot, pCurrent))
    return nullptr;
  // These answers set which entries are enabled when the menu opens. The actions ask the filter
  // again when they run, since the current filter may have changed by then.
  const bool canCreate = !pCurrent.isNull() && pCurrent->allowNested();
  const bool canDelete = !pCurrent.isNull() && pCurrent->allowDelete();
  const bool canRename = !pCurrent.isNull() && pCurrent->allowRename();
  auto* menu = new QMenu(QObject::tr("Layer Filters"), parent);
  QPointer<odqLayerPropertyManager> guard(m);
  // The current filter when the action runs, or null.
  auto current = [guard]() -> OdLyLayerFilterPtr {
    OdLyLayerFilterPtr pRoot, pCurrent;
    if (!guard || !getFilters(guard, pRoot, pCurrent))
      return OdLyLayerFilterPtr();
    return pCurrent;
  };
  QAction* invert = menu->addAction(QObject::tr("Invert Layers Filter"));
  invert->setCheckable(true);
  invert->setChecked(m->invertFilter);
  QObject::connect(invert, &QAction::triggered, m, [guard, invert] {
    if (!guard)
      return;
    // The manager's flag decides and the check mark is set from it, so the two agree even though
    // the click has already toggled the mark.
    guard->invertFilter = !guard->invertFilter;
    invert->setChecked(guard->invertFilter);
    guard->rebuildFilterWidgets = false;
    guard->rebuildLayerWidgets = true;
    refreshManagerPages(guard, true, false, false);
  });
  auto create = [guard, current](bool group) {
    guarded([&] {
      OdLyLayerFilterPtr pCurrent = current();
      if (pCurrent.isNull() || !pCurrent->allowNested())
        return;
      // The guard is tested again after the dialog, because the manager may have gone while the
      // user was typing.
      const QString name = askFilterName(guard, QObject::tr("Filter Name"), QObject::tr("Create Filter"));
      if (name.isEmpty() || !guard)
        return;
      // The new filter goes below the current one, so the name is checked against that filter's
      // children and not against its siblings.
      const QString refusal = filterNameRefusal(pCurrent.get(), nullptr, name);
      if (!refusal.isEmpty())
      {
        askCritical(refusal);
        return;
      }
      if (group)
        createGroupFilterFromSelection(pCurrent.get(), name);
      else
        createPropertyFilter(pCurrent.get(), name);
      guard->rebuildFilterWidgets = true;
      guard->rebuildLayerWidgets = true;
      refreshManagerPages(guard, true, true, true);
    });
  };
  QAction* property = menu->addAction(QObject::tr("Create Layers Property Filter"));
  property->setEnabled(canCreate);
  QObject::connect(property, &QAction::triggered, m, [create] { create(false); });
  QAction* group = menu->addAction(QObject::tr("Create Layers Group Filter (from current selection)"));
  group->setEnabled(canCreate);
  QObject::connect(group, &QAction::triggered, m, [create] { create(true); });
  QAction* remove = menu->addAction(QObject::tr("Delete Layers Filter"));
  remove->setEnabled(canDelete);
  QObject::connect(remove, &QAction::triggered, m, [guard] {
    guarded([&] {
      OdLyLayerFilterPtr pRoot, pCurrent;
      if (!guard || !getFilters(guard, pRoot, pCurrent) || pCurrent.isNull() || !pCurrent->parent() ||
          !pCurrent->allowDelete())
        return;
      // The parent is fetched while the filter is still attached to it, and it becomes the current
      // filter after the removal.
      OdLyLayerFilterPtr pParent(pCurrent->parent());
      pParent->removeNested(pCurrent.get());
      setFilters(guard, pRoot, pParent);
      guard->rebuildFilterWidgets = true;
      guard->rebuildLayerWidgets = true;
      refreshManagerPages(guard, true, true, true);
    });
  });
  QAction* rename = menu->addAction(QObject::tr("Rename Layers Filter"));
  rename->setEnabled(canRename);
  QObject::connect(rename, &QAction::triggered, m, [guard, current] {
    guarded([&] {
      OdLyLayerFilterPtr pCurrent = current();
      if (pCurrent.isNull() || !pCurrent->allowRename())
        return;
      const QString name = askFilterName(guard, QObject::tr("New Name"), QObject::tr("Rename Filter"));
      if (name.isEmpty() || !guard || name == pCurrent->name().toQString())
        return;
      // The filter passes itself along, so a change of case alone, such as "walls" to "Walls", is
      // not taken for a duplicate.
      const QString refusal = filterNameRefusal(pCurrent->parent(), pCurrent.get(), name);
      if (!refusal.isEmpty())
      {
        askCritical(refusal);
        return;
      }
      pCurrent->setName(OdString::fromQString(name));
      guard->rebuildFilterWidgets = true;
      guard->rebuildLayerWidgets = true;
      refreshManagerPages(guard, true, true, true);
    });
  });
  return menu;
}
