/*
 * Translates between drawing objects and the text references of the viewer through the
 * IkvnDrawingIdentity service, which is looked up at each call. A missing service or a null object
 * yields an empty string or a null id and not an error, so callers such as startDrawing test for
 * an empty reference.
 */
#include "kvnEngineReferences.h"

#include "IkvnDrawingIdentity.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"

QString engineReference(const OdDbObjectId& id)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  return app && !id.isNull() ? app->objectReference(id) : QString();
}

QString engineReference(const OdDbObject* object) { return object ? engineReference(object->objectId()) : QString(); }

OdDbObjectId engineObjectId(const QString& reference)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  return app ? app->objectIdFromReference(reference, nullptr) : OdDbObjectId();
}

QString modelSpaceReference(OdDbDatabase* pDb) { return pDb ? engineReference(pDb->getModelSpaceId()) : QString(); }

QString rootInstanceId(OdDbDatabase* pDb)
{
  const QString space = modelSpaceReference(pDb);
  // Adding the suffix to an empty reference would give a bare "_Root", the same for any drawing
  // without one.
  return space.isEmpty() ? QString() : space + QStringLiteral("_Root");
}

QString entityMaterialReference(const OdDbEntity* entity)
{
  if (!entity)
    return QString();
  const QString name = entity->material().toQString();
  if (name.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0)
    return QString();
  OdDbDatabase* database = entity->database();
  // An entity outside a database has no global material to ask for, so "Global" then falls through
  // to its own material id.
  if (name.compare(QLatin1String("Global"), Qt::CaseInsensitive) == 0 && database)
    return engineReference(database->globalMaterialId());
  return engineReference(entity->materialId());
}

bool isByLayerOrByBlock(const OdDbObjectId& material, OdDbDatabase* pDb)
{
  return pDb && (material == pDb->byLayerMaterialId() || material == pDb->byBlockMaterialId());
}
