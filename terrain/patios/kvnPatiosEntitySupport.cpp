#include "kvnPatiosEntitySupport.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"

#include "OdDbSpline.h"

#include "OdDbPoint.h"
#include "OdDbSubentPath.h"

namespace kvnPatiosEntity {

OdDbEntityPtr subentPoint(const CEntityMeshManager& meshes, const OdDbFullSubentPath& path)
{
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  if (!meshes.findMeshByMarker(path.subentId().index(), mesh, slot) || mesh.isNull())
    return OdDbEntityPtr();
  OdDbEntityPtr sub = mesh->subentPtr(path);
  if (sub.isNull() || !sub->isKindOf(OdDbPoint::desc()))
    return OdDbEntityPtr();
  return sub;
}

void postInvalidate(const OdDbObject* object)
{
  if (!object || !object->objectId().isValid())
    return;
  IkvnApplication* app = getApplication();
  if (IkvnConsole* console = getConsole())
    console->executeCommandString(
      QStringLiteral("InvalidateEntity ") + (app ? app->objectReference(object->objectId()) : QString()), false,
      object->database());
}

} // namespace kvnPatiosEntity
