#include "kvnSiteObjectsCommands.h"
#include "kvnSiteCurveCheck.h"
#include "kvnSiteCommandRun.h"

#include "IkvnApplication.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "IkvnConsole.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbWaterFall.h"
#include "kvnToolBarCommandManager.h"
#include "kvnOCMaterialManager.h"

#include <QSettings>

namespace {

// What every run of a command shares: the parameters of the next object and
// the insert mode.
template <class Params>
Params& commandParameters();

template <>
SCurbParameters& commandParameters<SCurbParameters>()
{
  static SCurbParameters parameters;
  return parameters;
}

template <>
SHedgeParameters& commandParameters<SHedgeParameters>()
{
  static SHedgeParameters parameters = [] {
    SHedgeParameters p;
    p.width = p.height = p.cornerParam = p.cornerMaxWidth = 0.0;
    p.cornerType = p.side = 0;
    return p;
  }();
  return parameters;
}

template <class Entity>
kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

// A fresh material choice of a run, let go however the run ends.
class RunMaterials
{
public:
  RunMaterials(std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb, OdDbDatabase* db,
               const std::shared_ptr<kvnOCMaterialManager>& manager)
    : m_collector(collector), m_db(collectorDb)
  {
    collector = std::make_shared<kvnMaterialUICollector>();
    collector->setMaterialManager(manager, OdDbObjectId());
    collectorDb = db;
  }
  ~RunMaterials()
  {
    m_collector.reset();
    m_db = nullptr;
  }
  RunMaterials(const RunMaterials&) = delete;
  RunMaterials& operator=(const RunMaterials&) = delete;

private:
  std::shared_ptr<kvnMaterialUICollector>& m_collector;
  OdDbDatabase*& m_db;
};

template <class Entity>
OdSmartPtr<Entity> newObject(OdDbDatabase* db, const Entity* traitsFrom)
{
  OdSmartPtr<Entity> object = Entity::createObject();
  object->setDatabaseDefaults(db);
  object->resetUnits(db);
  if (traitsFrom)
  {
    object->setColor(traitsFrom->color(), true);
    object->setLayer(traitsFrom->layerId(), true);
    object->setLinetype(traitsFrom->linetypeId(), true);
    object->setLineWeight(traitsFrom->lineWeight(), true);
  }
  return object;
}

// The run of a command that lofts site objects along splines the user draws
// or picks: the panel's parameters and material, single or multiple insert.
template <class Entity, class Params>
void runSplineObjectCommand(OdEdCommandContext* pCmdCtx, Params& panel, kvnOdDbSplineStaticEx::ToolBarInsertMode& mode,
                            std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb)
{
  OdDbDatabasePtr db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (db.isNull())
    return;
  const QString modeKey = Entity::getIniSectionName() + QStringLiteral("/InsertMode");
  panel.loadFromIni(db);
  IkvnApplication* app = IkvnApplication::instance();
  if (app)
    mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(app->settings().value(modeKey, int(mode)).toInt());
  const RunMaterials run(collector, collectorDb, db, Entity::createMaterialManager(db));
  const std::shared_ptr<kvnOCMaterialManager> materials = collector->materialManager();
  OdSmartPtr<Entity> object = newObject<Entity>(db, nullptr);
  object->disableRebuild();
  for (;;)
  {
    kvnBaseSplineEditInterface vertices;
    kvnDbXSplinePtr spline(object.get());
    if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, false, false, kvnOdDbSplineStaticEx::Sharp, nullptr,
                                        &vertices))
    {
      kvnEraseUnfinishedEntity(*object);
      return;
    }
    if (kvnDropRefusedSiteCurve(pCmdCtx, object.get(), false, db))
      return;
    object->enabledRebuild();
    kvnCommandUtilities::addToDataBase(db, object);
    object->setMaterialManager(materials);
    object->setParams(panel, true);
    kvnDbBorder::StaticAddToUpdateList(db, object->objectId());
    materials->saveMaterialsToIni();
    panel.saveToIni(db);
    if (app)
      app->settings().setValue(modeKey, int(mode));
    if (mode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    OdSmartPtr<Entity> next = newObject<Entity>(db, object.get());
    if (object->isWriteEnabled())
      object->downgradeOpen();
    object = next;
  }
}

// The panel of such a command: the parameter page and the Materials tab.
template <class Params>
bool panelValues(OdDbDatabase* db, const Params& panel, const std::shared_ptr<kvnMaterialUICollector>& collector,
                 OdPropContext& root)
{
  if (!db)
    return false;
  panel.writeProperties(db, root, true);
  if (collector && collector->hasMaterialManager())
    collector->getMaterialTabProperties(root, false, true);
  return true;
}

template <class Params>
bool panelEdit(OdDbDatabase* db, Params& panel, const std::shared_ptr<kvnMaterialUICollector>& collector,
               const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  if (!db)
    return false;
  bool changed = false;
  if (panel.setProperty(db, path, value, changed))
    return true;
  if (collector && collector->hasMaterialManager())
  {
    int slot = -1;
    const bool done = collector->setMaterialTabProperty(db, path, value, slot);
    if (done)
      action = OdPropSource::Action_t(12);
    return done;
  }
  return false;
}

} // namespace

template <class Entity, class Params>
void kvnSplineObjectCommand<Entity, Params>::executeCommand(OdEdCommandContext* pCmdCtx)
{
  runSplineObjectCommand<Entity>(pCmdCtx, commandParameters<Params>(), insertMode<Entity>(), m_pMaterialCollector,
                                 m_pMaterialCollectorDb);
}

template <class Entity, class Params>
bool kvnSplineObjectCommand<Entity, Params>::getPropertyValues(OdPropContext& root) const
{
  return panelValues(getDatabase().get(), commandParameters<Params>(), m_pMaterialCollector, root);
}

template <class Entity, class Params>
bool kvnSplineObjectCommand<Entity, Params>::setPropertyValue(const OdString& path, const OdString& value,
                                                              Action_t& action)
{
  return panelEdit(getDatabase().get(), commandParameters<Params>(), m_pMaterialCollector, path, value, action);
}

template <class Entity, class Params>
bool kvnSplineObjectCommand<Entity, Params>::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                                       OdStringArray&) const
{
  return Params::possibleValues(path, values);
}

template class kvnSplineObjectCommand<kvnDbCurb, SCurbParameters>;
template class kvnSplineObjectCommand<kvnDbHedge, SHedgeParameters>;

namespace {

// What every waterfall run shares: the values of the next waterfall and the insert mode.
waterfallParams& waterfallCommandParameters()
{
  static waterfallParams parameters;
  return parameters;
}

kvnOdDbSplineStaticEx::ToolBarInsertMode& waterfallInsertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

void refreshPanels()
{
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanels();
}

// The two points of one waterfall: the first at the terrain's height (which
// the panel's elevation takes), the last at the first's. False on a cancel.
bool acquireWaterFallPoints(OdEdCommandContext* pCmdCtx, OdDbDatabase* db, kvnDbWaterFall* fall)
{
  waterfallParams& panel = waterfallCommandParameters();
  refreshPanels();
  std::unique_ptr<kvnToolBarCommandManager> toolbar;
  if (dynamic_cast<OdDbCommandContext*>(pCmdCtx))
    toolbar.reset(new kvnToolBarCommandManager(pCmdCtx, fall, waterfallInsertMode(), false));
  OdEdUserIO* io = pCmdCtx->userIO();
  OdGePoint3d first, last;
  try
  {
    first = io->getPoint(OdString::fromQString(QObject::tr("Get First Point:")), 0);
  }
  catch (const OdEdCancel&)
  {
    return false;
  }
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(db);
  kvnDbBorderPtr border;
  if (borderId.isValid() && !borderId.isErased())
    border = kvnDbBorder::cast(borderId.openObject(OdDb::kForWrite).get());
  if (!border.isNull())
  {
    double z = panel.elevation;
    if (border->getElevation(first.x, first.y, z, true))
      panel.elevation = z;
    first.z = panel.elevation;
    border = nullptr;
    refreshPanels();
  }
  try
  {
    last = io->getPoint(OdString::fromQString(QObject::tr("Get Last Point:")), 4);
  }
  catch (const OdEdCancel&)
  {
    return false;
  }
  last.z = first.z;
  OdGePoint3dArray points;
  points.push_back(first);
  points.push_back(last);
  fall->setPassingPoints(points, kvnOdDbSplineStaticEx::Sharp);
  return true;
}

} // namespace

void kvnDbWaterFallCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (db.isNull())
    return;
  waterfallParams& panel = waterfallCommandParameters();
  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode = waterfallInsertMode();
  const QString section = kvnDbWaterFall::getIniSectionName();
  panel.loadFromIni(db);
  kvnOdDbSplineStaticEx::loadInsertModeFromIni(section, mode);
  const RunMaterials run(m_pMaterialCollector, m_pMaterialCollectorDb, db, kvnDbWaterFall::createMaterialManager(db));
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  kvnDbWaterFallPtr fall = newObject<kvnDbWaterFall>(db, nullptr);
  for (;;)
  {
    // A cancel drops the waterfall being drawn, never appended; those before stay.
    if (!acquireWaterFallPoints(pCmdCtx, db, fall))
      return;
    kvnCommandUtilities::addToDataBase(db, fall);
    fall->setMaterialManager(materials);
    fall->setParams(panel, true);
    materials->saveMaterialsToIni();
    panel.saveToIni(db);
    kvnOdDbSplineStaticEx::saveInsertModeToIni(section, mode);
    if (mode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    kvnDbWaterFallPtr next = newObject<kvnDbWaterFall>(db, fall.get());
    if (fall->isWriteEnabled())
      fall->downgradeOpen();
    fall = next;
  }
}

bool kvnDbWaterFallCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  waterfallCommandParameters().writeProperties(db, root);
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, true);
  return true;
}

bool kvnDbWaterFallCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  // The next waterfall made takes the value.
  if (waterfallCommandParameters().setProperty(db, path, value))
    return true;
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
  {
    int slot = -1;
    const bool done = m_pMaterialCollector->setMaterialTabProperty(db, path, value, slot);
    if (done)
      action = Action_t(12);
    return done;
  }
  return false;
}

bool kvnDbWaterFallCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

