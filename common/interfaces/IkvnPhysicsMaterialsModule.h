#ifndef IKVN_PHYSICS_MATERIALS_MODULE_H
#define IKVN_PHYSICS_MATERIALS_MODULE_H

// The material module's service ("kvn.IPhysicsMaterials"), as the drawing
// import uses it: a material file copied with a drawing is converted into the
// module's own form for the material object it belongs to.
#include "IkvnApplication.h"

#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

#include <QString>
#include <QtPlugin>

#define KVN_IPHYSICSMATERIALS_IID "kvn.IPhysicsMaterials"

class IkvnPhysicsMaterialsModule
{
public:
  static constexpr const char* serviceId() { return KVN_IPHYSICSMATERIALS_IID; }

  // True when the XML material file was converted for the material.
  virtual bool convertXMLMaterial2Json(const QString& path, OdDbDatabase* pDb, const OdDbObjectId& materialId) = 0;

protected:
  ~IkvnPhysicsMaterialsModule() = default;
};

Q_DECLARE_INTERFACE(IkvnPhysicsMaterialsModule, KVN_IPHYSICSMATERIALS_IID)

inline IkvnPhysicsMaterialsModule* getPhysicsMaterialsModule() { return kvnFindService<IkvnPhysicsMaterialsModule>(); }

#endif
