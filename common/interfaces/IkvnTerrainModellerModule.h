#ifndef IKVN_TERRAIN_MODELLER_MODULE_H
#define IKVN_TERRAIN_MODELLER_MODULE_H

// The terrain modeller service ("kvn.ITerrainModeller"): the module object of
// kvnTerrainModeller publishes itself through a registration carrier, and
// other modules reach it with getTerrainModeller(). Other deliverables call
// through this one header, so the order of the operations is the interface.
// No virtual destructor: the module object is never deleted through it.
#include "kvnServices.h"
#include "kvnUniversalRegistrationQObject.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbObjectId.h"
#include "OdGePoint3d.h"
#include "OdRxObject.h"

#include <functional>

#define KVN_ITERRAINMODELLER_ID "kvn.ITerrainModeller"

class IkvnTerrainModellerModule
{
public:
  static constexpr const char* serviceId() { return KVN_ITERRAINMODELLER_ID; }

  virtual OdDbObjectId getMainBorderId(OdDbDatabase* pDb) = 0;
  // The terrain elevation under x, y read from the border object; with
  // useBase that of the base surface, when the border has one, instead of the
  // modelled terrain. Asked from many threads at once: the border goes by
  // reference, so that no count of references is shared between them.
  virtual bool getElevation(const OdRxObjectPtr& border, double x, double y, double& z, bool useBase) const = 0;
  // The terrain point under a point picked in the active view; false when the terrain was missed.
  virtual bool getClickedPointElevation(OdDbDatabasePtr pDb, const OdGePoint3d& picked, OdGePoint3d& result) const = 0;
  virtual void lockMainBorderReactor(OdDbDatabase* pDb) const = 0;
  virtual void unlockMainBorderReactor(OdDbDatabase* pDb) const = 0;
  virtual void rebuildTerrain(OdDbDatabase* pDb) const = 0;
  // A change of the whole model space at once (a unit change converts every
  // object): the site's builds wait while change runs; then what shapes the
  // terrain, the terrain (with the roads on its base and the objects that
  // follow it) and every other object of the model space build once each.
  virtual void rebuildSiteAfter(OdDbDatabase* pDb, const std::function<void()>& change) = 0;
  // After a copy: the copy's kind lets go of the links a copy must not share
  // with its source (an owner, cut entities, patios, the references of its
  // plants), and an object that follows the terrain goes on the main border's
  // update list. False when the kind had nothing to let go of or its mend
  // failed (a fill whose plants could not all be copied keeps none of the source's).
  virtual bool afterCopy(OdDbEntity* clone, OdDbDatabase* pDb) = 0;
  // Whether the entity registers itself with the terrain once placed.
  virtual bool isKindIStaticRegisteredToTerrain(OdDbEntity* entity) const = 0;
  // Such an entity put on the main border's update list; false for another
  // kind, a null entity or no drawing.
  virtual bool staticRegisterToTerrain(OdDbEntity* entity, OdDbDatabase* pDb) const = 0;
};

// The terrain modeller of the running application: null unless exactly one
// carrier holding a module of this interface is registered under its id.
inline IkvnTerrainModellerModule* getTerrainModeller()
{
  IkvnServices* services = IkvnServices::instance();
  if (!services)
    return nullptr;
  auto* carrier = qobject_cast<kvnUniversalRegistrationQObject*>(
    services->findService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId())));
  return carrier ? carrier->getObject<IkvnTerrainModellerModule>() : nullptr;
}

#endif
