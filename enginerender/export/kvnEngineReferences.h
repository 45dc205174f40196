#ifndef KVN_ENGINE_REFERENCES_H
#define KVN_ENGINE_REFERENCES_H

// The names the viewer holds things by: the application's object reference
// (drawing identity, class name and handle joined by "_"), empty without an
// application, for a null id and for the block table.
#include "OdDbObjectId.h"

#include <QString>

class OdDbDatabase;
class OdDbEntity;
class OdDbObject;

QString engineReference(const OdDbObjectId& id);
QString engineReference(const OdDbObject* object);
OdDbObjectId engineObjectId(const QString& reference);

// Model space's reference followed by "_Root": the root instance under "Model".
QString rootInstanceId(OdDbDatabase* pDb);
QString modelSpaceReference(OdDbDatabase* pDb);

// A material's reference: its class part names the drawing material class.
inline bool isMaterialReference(const QString& reference)
{
  return reference.contains(QLatin1String("_AcDbMaterial_")) || reference.contains(QLatin1String("_OdDbMaterial_"));
}

// An entity's material as the viewer holds it: empty for ByLayer and ByBlock,
// the global material's reference for "Global", else its material's.
QString entityMaterialReference(const OdDbEntity* entity);
// A material reference of a face: empty for the ByBlock and ByLayer ids of the drawing.
bool isByLayerOrByBlock(const OdDbObjectId& material, OdDbDatabase* pDb);

#endif
