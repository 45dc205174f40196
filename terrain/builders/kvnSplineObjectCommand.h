#ifndef KVN_SPLINE_OBJECT_COMMAND_H
#define KVN_SPLINE_OBJECT_COMMAND_H

// The commands that place site objects along splines the user draws: the new
// object of a run, the material collector of the tool panel, the loop of
// single and multi insert, and the whole command of a kind whose panel is its
// parameter record (kvnSplineObjectCommand).
#include "kvnSitePanelCommand.h"
#include "kvnSiteCommandRun.h"
#include "kvnTerrainCommandSupport.h"

#include "kvnCommandUtilities.h"
#include "kvnDbXSpline.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteCurveCheck.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdPropContext.h"
#include "IkvnAppSettings.h"

#include <QSettings>
#include <QString>

#include <memory>

// A command of the site objects: its tool panel and the panel's material collector.
class kvnSiteObjectCommand : public kvnSiteCommand, public kvnSiteCollectorMembers
{
protected:
  explicit kvnSiteObjectCommand(const OdString& globalName) : kvnSiteCommand(globalName, kPanel) {}
};

// A drawing gets its own material slots (create's); the same drawing keeps the ones chosen.
inline void kvnKeepMaterialCollector(std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb,
                                     OdDbDatabase* db,
                                     std::shared_ptr<kvnOCMaterialManager> (*create)(OdDbDatabase*))
{
  if (collector && collectorDb == db && collector->hasMaterialManager())
    return;
  collector = std::make_shared<kvnMaterialUICollector>();
  collector->setMaterialManager(create(db), OdDbObjectId());
  collectorDb = db;
}

// A fresh material choice of a run, let go however the run ends.
class kvnRunMaterials
{
public:
  kvnRunMaterials(std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb, OdDbDatabase* db,
                  const std::shared_ptr<kvnOCMaterialManager>& manager)
    : m_collector(collector), m_db(collectorDb)
  {
    collector = std::make_shared<kvnMaterialUICollector>();
    collector->setMaterialManager(manager, OdDbObjectId());
    collectorDb = db;
  }
  ~kvnRunMaterials()
  {
    m_collector.reset();
    m_db = nullptr;
  }
  kvnRunMaterials(const kvnRunMaterials&) = delete;
  kvnRunMaterials& operator=(const kvnRunMaterials&) = delete;

private:
  std::shared_ptr<kvnMaterialUICollector>& m_collector;
  OdDbDatabase*& m_db;
};

// The objects of a run, from the one object holds (it then holds the one
// being drawn): drawSpline(object) draws the spline of each (false on a
// cancel, which erases the object being drawn when it reached the drawing;
// those finished before stay), a curve the check refuses ends the run, and
// place(object) puts each drawn one into the drawing. In multi insert the next
// object takes the traits of the one before.
template <class Entity, class DrawSpline, class Place>
void kvnPlaceSplineObjects(OdEdCommandContext* pCmdCtx, OdDbDatabase* db, OdSmartPtr<Entity>& object,
                           const kvnOdDbSplineStaticEx::ToolBarInsertMode& mode, DrawSpline drawSpline, Place place)
{
  for (;;)
  {
    if (!drawSpline(object))
    {
      kvnEraseUnfinishedEntity(*object);
      return;
    }
    if (kvnDropRefusedSiteCurve(pCmdCtx, object.get(), false, db))
      return;
    place(object);
    if (mode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    kvnTakeNextSiteEntity(db, object);
  }
}

// What every run of a kind's command shares: the parameters of the next
// object (a kind may specialise it for other first values) and the insert mode.
template <class Params>
Params& kvnSplineObjectParameters()
{
  static Params parameters;
  return parameters;
}

template <class Entity>
kvnOdDbSplineStaticEx::ToolBarInsertMode& kvnSplineObjectInsertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

// The run of a command that lofts site objects of Entity along splines the
// user draws or picks (each with a Vertices input), with the panel's
// parameters and a fresh material choice, single or multiple insert; placed
// (when given) is told of each object put into the drawing. The insert mode is
// kept in the settings under the kind's section.
template <class Entity, class Vertices, class Params>
void kvnRunSplineObjectCommand(OdEdCommandContext* pCmdCtx, Params& panel,
                               kvnOdDbSplineStaticEx::ToolBarInsertMode& mode,
                               std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb,
                               void (*placed)(OdDbDatabase*, const OdDbObjectId&))
{
  OdDbDatabasePtr db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (db.isNull())
    return;
  const QString modeKey = Entity::getIniSectionName() + QStringLiteral("/InsertMode");
  panel.loadFromIni(db);
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (app)
    mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(app->settings().value(modeKey, int(mode)).toInt());
  const kvnRunMaterials run(collector, collectorDb, db, Entity::createMaterialManager(db));
  const std::shared_ptr<kvnOCMaterialManager> materials = collector->materialManager();
  OdSmartPtr<Entity> object = kvnNewSiteEntity<Entity>(db, nullptr);
  object->disableRebuild();
  kvnPlaceSplineObjects(
    pCmdCtx, db, object, mode,
    [&](OdSmartPtr<Entity>& drawn) {
      Vertices vertices;
      kvnDbXSplinePtr spline(drawn.get());
      return kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, false, false, kvnOdDbSplineStaticEx::Sharp,
                                            nullptr, &vertices);
    },
    [&](OdSmartPtr<Entity>& drawn) {
      drawn->enabledRebuild();
      kvnCommandUtilities::addToDataBase(db, drawn);
      drawn->setMaterialManager(materials);
      drawn->setParams(panel, true);
      if (placed)
        placed(db, drawn->objectId());
      materials->saveMaterialsToIni();
      panel.saveToIni(db);
      if (app)
        app->settings().setValue(modeKey, int(mode));
    });
}

// The command of a kind placed along splines: its run as above, its panel the
// parameter page of Params (writeProperties, setProperty, possibleValues,
// with loadFromIni and saveToIni for the run) and the Materials tab. A kind
// that instantiates it in one source declares it extern where its command is.
template <class Entity, class Params, class Vertices, void (*Placed)(OdDbDatabase*, const OdDbObjectId&) = nullptr>
class kvnSplineObjectCommand : public kvnSiteObjectCommand
{
public:
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

protected:
  explicit kvnSplineObjectCommand(const OdString& globalName) : kvnSiteObjectCommand(globalName) {}
};

template <class Entity, class Params, class Vertices, void (*Placed)(OdDbDatabase*, const OdDbObjectId&)>
void kvnSplineObjectCommand<Entity, Params, Vertices, Placed>::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRunSplineObjectCommand<Entity, Vertices>(pCmdCtx, kvnSplineObjectParameters<Params>(),
                                              kvnSplineObjectInsertMode<Entity>(), m_pMaterialCollector,
                                              m_pMaterialCollectorDb, Placed);
}

template <class Entity, class Params, class Vertices, void (*Placed)(OdDbDatabase*, const OdDbObjectId&)>
bool kvnSplineObjectCommand<Entity, Params, Vertices, Placed>::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  kvnSplineObjectParameters<Params>().writeProperties(db, root, true);
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, true);
  return true;
}

template <class Entity, class Params, class Vertices, void (*Placed)(OdDbDatabase*, const OdDbObjectId&)>
bool kvnSplineObjectCommand<Entity, Params, Vertices, Placed>::setPropertyValue(const OdString& path,
                                                                                const OdString& value,
                                                                                Action_t& action)
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  bool changed = false;
  if (kvnSplineObjectParameters<Params>().setProperty(db, path, value, changed))
    return true;
  return kvnSetCommandMaterialProperty(m_pMaterialCollector, db, path, value, action);
}

template <class Entity, class Params, class Vertices, void (*Placed)(OdDbDatabase*, const OdDbObjectId&)>
bool kvnSplineObjectCommand<Entity, Params, Vertices, Placed>::getPropertyPossibleValues(const OdString& path,
                                                                                         OdStringArray& values,
                                                                                         OdStringArray&) const
{
  return Params::possibleValues(path, values);
}

#endif
