#include "odqLayerPropertyManager.h"

#include "kvnLayersTableReactor.h"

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

#include <QDateTime>
#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QScrollArea>
#include <QTreeView>

using namespace OdqPropValueTexts;

namespace {

const QString kFilters = QStringLiteral("Filters");
const QString kLayers = QStringLiteral("Layers");
const QString kOperations = QStringLiteral("LayersOperations");

QString esc(const QString& text) { return kvnEscapeXmlText(text); }

// One page element: Path, Name and Type, then the further attributes in
// their order. Every value is written escaped.
class PageWriter
{
public:
  explicit PageWriter(QString& out) : m_out(out) {}
  void element(const QString& path, const QString& name, const QString& type,
               std::initializer_list<std::pair<const char*, QString>> attributes)
  {
    m_out += QStringLiteral("<Property Path=\"") + esc(path) + QStringLiteral("\" Name=\"") + esc(name) +
             QStringLiteral("\" Type=\"") + type + QLatin1Char('"');
    for (const auto& a : attributes)
      m_out += QLatin1Char(' ') + QLatin1String(a.first) + QStringLiteral("=\"") + esc(a.second) + QLatin1Char('"');
    m_out += QStringLiteral(" />\n");
  }

private:
  QString& m_out;
};

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString popSegment(QString& path) { return OdqPropertyModel::popPathSegment(path); }

IkvnApplication* app() { return IkvnApplication::instance(); }

void tellStatus(const QString& text)
{
  if (IkvnApplication* a = app())
    a->showStatusMessage(text, 5000);
}

int askBox(const QString& title, const QString& text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
           int closeAfter)
{
  IkvnApplication* a = app();
  return a ? a->messageBox(title, text, QString(), QString(), icon, buttons, closeAfter) : 0;
}

// The first layer whose name is exactly the text; the text is tried as it
// comes and unescaped.
OdDbObjectId findLayerByName(OdDbDatabase* pDb, const QString& name)
{
  if (!pDb)
    return OdDbObjectId();
  OdDbSymbolTablePtr pTable = pDb->getLayerTableId().openObject();
  if (pTable.isNull())
    return OdDbObjectId();
  const QString unescaped = kvnUnescapeXmlText(name);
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

qint64 g_materialDialogClosed = -1;

bool confirmOverwriteProjectMaterial()
{
  IkvnApplication* a = app();
  return QMessageBox::warning(a ? static_cast<QWidget*>(a->mainWindow()) : nullptr, QObject::tr("Overwrite Project Material"),
                              QObject::tr("A material with the same name is already present in the project.\n"
                                          "Would you like to overwrite it?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes;
}

bool applyMaterial(odqLayerPropertyManager* m, OdDbLayerTableRecord* pLayer)
{
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (g_materialDialogClosed >= 0)
  {
    const qint64 since = now - g_materialDialogClosed;
    if (since >= 1 && since <= 249)
      return true;
  }
  IkvnConsole* console = getConsole();
  if (!console)
    return true;
  console->resetCommandResult();
  console->runMacro(QStringLiteral("setob Materials/"), true, nullptr);
  g_materialDialogClosed = QDateTime::currentMSecsSinceEpoch();
  QString path = console->commandResult();
  if (path.isEmpty())
    return true;
  OdDbDatabase* pDb = m->drawing();
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  const QString lib = materials ? materials->libraryContentsPath() : QString();
  if (!lib.isEmpty() && path.startsWith(lib))
    path = path.mid(lib.size());
  if (!QFileInfo::exists(path))
    path = lib + QLatin1Char('/') + path;
  // A material of the open drawing: its class as drawing files or the platform name it.
  const QString marker = path.contains(QLatin1String("_OdDbMaterial_")) ? QStringLiteral("_OdDbMaterial_")
                                                                        : QStringLiteral("_AcDbMaterial_");
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? projects->drawingPathForKind(7, pDb, true) : QString();
  const QString copy = folder + QLatin1Char('/') + QFileInfo(path).fileName();
  const bool inDrawing = path.contains(marker) || (!folder.isEmpty() && QFileInfo::exists(copy));
  if (inDrawing)
  {
    if (!path.contains(marker))
      path = copy;
  }
  else if (!QFileInfo::exists(path))
    path = lib + QLatin1Char('/') + path;
  const QString fileName = QFileInfo(path).fileName();
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  const QString name = dot < 0 ? fileName : fileName.left(dot);
  OdDbObjectId id;
  if (path.contains(marker))
  {
    IkvnApplication* a = app();
    id = a ? a->objectIdFromReference(name, pDb) : OdDbObjectId();
  }
  else if (materials)
  {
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
  if (pLayer->setMaterialId(pMaterial->objectId()) != eOk)
  {
    tellStatus(QObject::tr("The layer refused the material."));
    return false;
  }
  return true;
}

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
  QString refusal = layerRemovalRefusal(pDb, layerId);
  if (refusal.isEmpty())
  {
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
  if (m->selectedLayerId == layerId)
    m->selectedLayerId = OdDbObjectId();
  return true;
}

bool layerStateOperation(odqLayerPropertyManager* m, const QString& key, const QString& value)
{
  OdDbDatabase* pDb = m->drawing();
  if (!pDb)
    return false;
  OdDbLayerStateManagerPtr pStates = pDb->getLayerStateManager();
  auto done = [m](const QString& current) {
    m->rebuildFilterWidgets = true;
    m->rebuildLayerWidgets = true;
    m->layersStateModified = false;
    m->currentLayersState = current;
    return true;
  };
  auto refused = [](OdResult res) {
    tellStatus(QObject::tr("The layer state was refused: %1").arg(OdError(res).description().toQString()));
    return false;
  };
  if (key == QLatin1String("AddLayersState"))
  {
    QWidget* over = m->filtersModel ? m->filtersModel->scrollArea() : nullptr;
    const QString name = QInputDialog::getText(over, QObject::tr("Layers State Name"),
                                               QObject::tr("Create Layers State"), QLineEdit::Normal, QString());
    if (name.isEmpty())
      return true;
    const OdResult res = pStates->saveLayerState(OdString::fromQString(name), OdDbLayerStateManager::kAll);
    return res == eOk ? done(name) : refused(res);
  }
  if (key == QLatin1String("SaveLayersState"))
  {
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
    const OdResult res = pStates->deleteLayerState(OdString::fromQString(m->currentLayersState));
    return res == eOk ? done(QString()) : refused(res);
  }
  // "LayersState": a name picked in the combo.
  const OdResult res = pStates->restoreLayerState(OdString::fromQString(value));
  if (res != eOk)
    return refused(res);
  updateDrawingViews(m->database, true);
  return done(value);
}

bool editCell(odqLayerPropertyManager* m, const OdDbObjectId& layerId, const QString& column, const QString& value)
{
  OdDbDatabase* pDb = m->drawing();
  if (!m->currentLayersState.isEmpty())
    m->layersStateModified = true;
  OdDbObjectPtr pObject = layerId.openObject();
  if (column == QLatin1String("On") || column == QLatin1String("FreezeInAllVP"))
  {
    OdDbBaseLayerPEPtr pPE = OdDbBaseLayerPE::cast(pObject);
    OdDbLayerTableRecordPtr pRecord = OdDbLayerTableRecord::cast(pObject);
    if (pPE.isNull() && pRecord.isNull())
      return false;
    pObject->upgradeOpen();
    const bool off = pPE.isNull() ? pRecord->isOff() : pPE->isOff(pObject);
    const bool frozen = pPE.isNull() ? pRecord->isFrozen() : pPE->isFrozen(pObject);
    if (column == QLatin1String("On"))
    {
      if (pPE.isNull())
        pRecord->setIsOff(!off);
      else
        pPE->setOff(pObject, !off);
      // No format handler module names a format, so nothing asks for a regeneration.
      updateDrawingViews(m->database, app() && app()->formatHandlerOf(m->database));
      return true;
    }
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
  m->selectedLayerId = layerId;
  pLayer->upgradeOpen();
  if (column == QLatin1String("Status"))
  {
    if (!QVariant(value).toBool() || pDb->getCLAYER() == layerId)
      return false;
    if (pLayer->isFrozen())
    {
      tellStatus(QObject::tr("A frozen layer cannot be made current."));
      return false;
    }
    pDb->setCLAYER(layerId);
    return pDb->getCLAYER() == layerId;
  }
  if (column == QLatin1String("Name"))
  {
    const QString name = kvnUnescapeXmlText(value);
    const QString refusal = layerRenameRefusal(pDb, layerId, name);
    if (!refusal.isEmpty())
    {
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
    if (pLayer->linetypeObjectId() != id)
      return false;
    updateDrawingViews(m->database, true);
    return true;
  }
  if (column == QLatin1String("Lineweight"))
  {
    const int weight = lineweightFromName(value);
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
    if (t.isInvalid() || pLayer->setTransparency(t) != eOk)
      return false;
    updateDrawingViews(m->database, true);
    return true;
  }
  return false;
}

bool filtersValue(odqLayerPropertyManager* m, QString rest)
{
  if (rest == QLatin1String("InvertFilter"))
  {
    m->invertFilter = !m->invertFilter;
    m->rebuildLayerWidgets = true;
    return true;
  }
  if (rest.startsWith(QLatin1String("Tree")))
    popSegment(rest);
  OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(m->drawing());
  OdLyLayerFilterPtr pRoot, pCurrent;
  if (pManager.isNull() || pManager->getFilters(pRoot, pCurrent) != eOk || pRoot.isNull())
    return false;
  // The filter of the path at any depth: each segment names one level.
  OdLyLayerFilter* pFound = nullptr;
  OdLyLayerFilter* pLevel = pRoot.get();
  QString path = rest;
  QString segment = popSegment(path);
  if (kvnUnescapeXmlText(segment) == pLevel->name().toQString() || segment == pLevel->name().toQString())
  {
    pFound = pLevel;
    for (int depth = 0; pFound && !path.isEmpty() && depth < 64; ++depth)
    {
      segment = popSegment(path);
      OdLyLayerFilter* pNext = nullptr;
      for (const OdLyLayerFilterPtr& p : pFound->getNestedFilters())
        if (p->name().toQString() == segment || p->name().toQString() == kvnUnescapeXmlText(segment))
        {
          pNext = p.get();
          break;
        }
      pFound = pNext;
    }
  }
  if (!pFound || pFound == pCurrent.get())
    return false;
  pManager->setFilters(pRoot, OdLyLayerFilterPtr(pFound));
  m->rebuildLayerWidgets = true;
  return true;
}

void writeFilterTree(PageWriter& w, const OdLyLayerFilter* f, const OdLyLayerFilter* current, const QString& path,
                     int depth)
{
  const QString name = f->name().toQString();
  w.element(path, name, QStringLiteral("string"),
            {{"Image", QStringLiteral(":/data/images/layer/") +
                         (f->isIdFilter() ? QStringLiteral("layer_filter_group.png")
                                          : QStringLiteral("layer_filter.png"))},
             {"IsCurrent", boolText(f == current)}});
  if (depth >= 64)
    return;
  for (const OdLyLayerFilterPtr& child : f->getNestedFilters())
    writeFilterTree(w, child.get(), current, path + QLatin1Char('/') + name, depth + 1);
}

// The filter-properties section: written hidden, its edits come later.
void writeFilterProperties(PageWriter& w)
{
  const QString hidden = QStringLiteral("true");
  const QString path = QStringLiteral("LayersOperations/FilterProperties");
  const QString icon = QStringLiteral(":/data/images/layer/layer_filter.png");
  w.element(kOperations, QStringLiteral("FilterProperties"), QStringLiteral("category"),
            {{"expandable", QStringLiteral("false")},
             {"layout", QStringLiteral("horizontal")},
             {"VisibleName", QString()},
             {"Hidden", hidden}});
  const std::pair<const char*, const char*> three[] = {{"FILTER_USED", "Filter layers by USED/ not USED"},
                                                       {"FILTER_OFF", "Filter layers by OFF/ON"},
                                                       {"FILTER_LOCKED", "Filter layers by LOCKED"},
                                                       {"FILTER_FROZEN", "Filter layers by FROZEN"},
                                                       {"FILTER_PLOTTABLE", "Filter layers by PLOTTABLE"}};
  for (const auto& row : three)
    w.element(path, QLatin1String(row.first), QStringLiteral("boolpictured"),
              {{"Image", icon},
               {"Value", QStringLiteral("false")},
               {"image_size", QStringLiteral("16")},
               {"VisibleName", QString()},
               {"Comment", QObject::tr(row.second)},
               {"Hidden", hidden}});
  w.element(path, QStringLiteral("FILTER_NAME"), QStringLiteral("string"),
            {{"label_align", QStringLiteral("right")},
             {"Value", QString()},
             {"VisibleName", QObject::tr("Name Filter")},
             {"Hidden", hidden}});
  w.element(path, QStringLiteral("FILTER_LINEWEIGHT"), QStringLiteral("Lineweight"),
            {{"Value", QString()},
             {"VisibleName", QObject::tr("Line Weight")},
             {"Comment", QObject::tr("Filter layers by LINEWEIGHT")},
             {"label_align", QStringLiteral("right")},
             {"Hidden", hidden}});
  w.element(path, QStringLiteral("FILTER_LINETYPE"), QStringLiteral("Linetype"),
            {{"Value", QString()},
             {"VisibleName", QObject::tr("Line Type")},
             {"label_align", QStringLiteral("right")},
             {"Comment", QObject::tr("Filter layers by LINETYPE")},
             {"Hidden", hidden}});
  w.element(path, QStringLiteral("FILTER_COLOR"), QStringLiteral("odColor"),
            {{"Value", QString()},
             {"VisibleName", QObject::tr("Color")},
             {"allow_null", QStringLiteral("true")},
             {"label_align", QStringLiteral("right")},
             {"Comment", QObject::tr("Filter layers by COLOR")},
             {"Hidden", hidden}});
  w.element(path, QStringLiteral("FILTER_PLOTSTYLENAME"), QStringLiteral("combo"),
            {{"Value", QString()},
             {"label_align", QStringLiteral("right")},
             {"VisibleName", QObject::tr("PlotStyle Filter")},
             {"Hidden", hidden}});
}

QString transparencyText(OdDbDatabase* pDb, const OdCmTransparency& t)
{
  OdPropServices* services = getPropServices();
  return services ? services->transparencyText(pDb, t) : transparencyToText(t);
}

} // namespace

odqLayerPropertyManager::odqLayerPropertyManager(QObject* parent) : QObject(parent) {}

odqLayerPropertyManager::~odqLayerPropertyManager()
{
  if (!tableReactor.isNull())
    tableReactor->setParent(nullptr);
  tableReactor.release();
  filtersModel.reset();
  layersModel.reset();
  operationsModel.reset();
}

OdDbDatabase* odqLayerPropertyManager::drawing() const { return OdDbDatabase::cast(database).get(); }

void odqLayerPropertyManager::scheduleRefresh()
{
  if (m_refreshPending)
    return;
  m_refreshPending = true;
  QMetaObject::invokeMethod(
    this,
    [this] {
      m_refreshPending = false;
      refreshPage(this);
    },
    Qt::QueuedConnection);
}

void odqLayerPropertyManager::onFiltersContextMenu(const QPoint& pos)
{
  // The filter menu's operations come with the filter editing.
  (void)pos;
}

QString layerPageText(odqLayerPropertyManager* m)
{
  OdDbDatabase* pDb = m ? m->drawing() : nullptr;
  if (!pDb)
    return QString();
  OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(pDb);
  OdLyLayerFilterPtr pRoot, pCurrent;
  if (pManager.isNull() || pManager->getFilters(pRoot, pCurrent) != eOk)
    return QString();
  QString text;
  text.reserve(512 * 1024);
  PageWriter w(text);
  text += QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Properties>\n");
  const QString toolbar = QStringLiteral("LayersOperations/LayersOperationsToolbar");
  w.element(QString(), kOperations, QStringLiteral("category"),
            {{"expandable", QStringLiteral("false")}, {"VisibleName", QString()}});
  w.element(kOperations, QStringLiteral("LayersOperationsToolbar"), QStringLiteral("category"),
            {{"expandable", QStringLiteral("false")}, {"layout", QStringLiteral("horizontal")}, {"VisibleName", QString()}});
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
  w.element(toolbar, QStringLiteral("LayersState"), QStringLiteral("combo"),
            {{"Value", m->currentLayersState},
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
  w.element(toolbar, QStringLiteral("SaveLayersState"), QStringLiteral("boolpictured"),
            {{"Value", QStringLiteral("false")},
             {"Comment", QObject::tr("Save Layers State")},
             {"Image", QStringLiteral(":/data/images/command_toolbars/save.png")},
             {"image_size", QStringLiteral("24")},
             {"Enabled", boolText(m->layersStateModified)}});
  if (m->filtersModel)
  {
    w.element(QString(), kFilters, QStringLiteral("tree"), {});
    if (!pRoot.isNull())
      writeFilterTree(w, pRoot.get(), pCurrent.get(), kFilters, 0);
    writeFilterProperties(w);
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
    if (!m->selectedLayerId.isValid())
      m->selectedLayerId = pDb->getCLAYER();
    const OdDbObjectId current = pDb->getCLAYER();
    const OdLyLayerFilter* pFilter = pCurrent.get();
    OdDbSymbolTablePtr pTable = pDb->getLayerTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
    {
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(it->getRecord());
      if (pLayer.isNull())
        continue;
      const OdDbObjectId id = it->getRecordId();
      const bool isCurrent = id == current;
      bool hidden = pFilter && !isCurrent && !pFilter->filter(pLayer.get());
      if (m->invertFilter)
        hidden = !hidden;
      if (hidden)
        continue;
      const QString name = pLayer->getName().toQString();
      const QString row = kLayers + QLatin1Char('/') + name;
      w.element(kLayers, name, QStringLiteral("row"), {{"IsCurrent", boolText(id == m->selectedLayerId)}});
      w.element(row, QStringLiteral("Status"), QStringLiteral("boolPictured"),
                {{"Value", boolText(isCurrent)},
                 {"VisibleName", QObject::tr("Is Active Layer")},
                 {"Image", QStringLiteral(":true=:/data/images/layer/layer_status_cur.png:false=:/data/images/layer/"
                                          "layer_status.png")},
                 {"image_size", QStringLiteral("16")}});
      w.element(row, QStringLiteral("Name"), QStringLiteral("string"),
                {{"Value", name}, {"VisibleName", QObject::tr("Layer Name")}, {"ReadOnly", QStringLiteral("false")}});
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
      w.element(row, QStringLiteral("Material"), QStringLiteral("button"),
                {{"Value", QObject::tr("Material")},
                 {"VisibleName", QObject::tr("Replace Material")},
                 {"ButtonText", QObject::tr("Material")}});
      w.element(row, QStringLiteral("Transparency"), QStringLiteral("transparency"),
                {{"Value", transparencyText(pDb, pLayer->transparency())}, {"VisibleName", QObject::tr("Transparency")}});
      w.element(row, QStringLiteral("Description"), QStringLiteral("string"),
                {{"Value", pLayer->description().toQString()}});
    }
  }
  text += QStringLiteral("</Properties>\n");
  return text;
}

bool refreshPage(odqLayerPropertyManager* m)
{
  if (!m)
    return false;
  const QString text = layerPageText(m);
  if (text.isEmpty())
    return false;
  m->m_lastPage = text;
  // The text goes to the models as it stands: its declaration is not applied.
  struct Load
  {
    OdqPropertyModel* model;
    QString branch;
    bool rebuild;
  };
  const Load loads[] = {{m->filtersModel.get(), kFilters, m->rebuildFilterWidgets},
                        {m->layersModel.get(), kLayers, m->rebuildLayerWidgets},
                        {m->operationsModel.get(), kOperations, true}};
  bool ok = true;
  for (const Load& load : loads)
  {
    if (!load.model)
      continue;
    if (!load.model->loadPage(text, load.branch))
    {
      ok = false;
      break;
    }
    if (load.model->scrollArea())
      load.model->updateWidgets(load.branch, load.rebuild);
  }
  if (m->filtersModel && m->filtersModel->scrollArea())
  {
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

bool setPageValue(odqLayerPropertyManager* m, const QString& fullPath, const QString& value)
{
  if (!m)
    return false;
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
bool dispatchPageValue(odqLayerPropertyManager* m, const QString& fullPath, const QString& value)
{
  QString rest = fullPath;
  const QString first = popSegment(rest);
  if (first == kOperations && rest.contains(QLatin1Char('/')))
    popSegment(rest);
  OdDbDatabase* pDb = m->drawing();
  if (first == kFilters)
    return filtersValue(m, rest);
  if (first == kOperations)
  {
    if (rest == QLatin1String("InvertFilter"))
      return filtersValue(m, rest);
    if (rest == QLatin1String("AddLayer"))
    {
      if (!pDb)
        return false;
      OdDbLayerTableRecordPtr pLayer = addUniqueLayer(pDb, QStringLiteral("New Layer"));
      if (pLayer.isNull())
        return false;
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
    // Creating, removing and editing filters come with the filter editing.
    return false;
  }
  if (first == kLayers)
  {
    QString row = popSegment(rest);
    const OdDbObjectId layerId = findLayerByName(pDb, row);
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

bool pagePossibleValues(odqLayerPropertyManager* m, const QString& fullPath, QStringList* values, QStringList* extra)
{
  if (!m || !values)
    return false;
  QStringList spare;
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
    if (m->currentLayersState.isEmpty() && !values->isEmpty())
      m->currentLayersState = values->first();
    return true;
  }
  if (first != kLayers)
    return false;
  const QString row = popSegment(rest);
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
  for (int n = 1; pTable->has(OdString::fromQString(name)); ++n)
    name = baseName + QStringLiteral("_%1").arg(n);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  pLayer->setName(OdString::fromQString(name));
  pTable->add(pLayer);
  return pLayer;
}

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
  if (layerId == pDb->getLayerZeroId() || old.compare(QLatin1String("Defpoints"), Qt::CaseInsensitive) == 0)
    return QObject::tr("The layer \"%1\" cannot be renamed.").arg(old);
  if (pLayer->isDependent())
    return QObject::tr("The layer \"%1\" belongs to an external reference and cannot be renamed.").arg(old);
  if (OdDbSymbolTableRecord::validateName(OdString::fromQString(name)) != eOk)
    return QObject::tr("A layer name cannot hold < > / \\ \" : ; ? * | , = or `.");
  const OdDbObjectId other = findLayerByName(pDb, name);
  OdDbSymbolTablePtr pTable = pDb->getLayerTableId().safeOpenObject();
  const OdDbObjectId same = pTable->getAt(OdString::fromQString(name));
  if ((!other.isNull() && other != layerId) || (!same.isNull() && same != layerId))
    return QObject::tr("A layer named \"%1\" exists already.").arg(name);
  return QString();
}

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

odqLayerPropertyManager* createLayerPropertyManager(OdRxObject* database, QObject* parent)
{
  if (!database)
    throw OdError(OdResult(122));
  auto* m = new odqLayerPropertyManager(parent);
  m->database = database;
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
