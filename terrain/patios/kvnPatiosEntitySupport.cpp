#include "kvnPatiosEntitySupport.h"

#include <cmath>

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"

#include "OdDbSpline.h"


namespace kvnPatiosEntity {

void postInvalidate(const OdDbObject* object)
{
  if (!object || !object->objectId().isValid())
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (IkvnConsole* console = getConsole())
    console->executeCommandString(
      QStringLiteral("InvalidateEntity ") + (app ? app->objectReference(object->objectId()) : QString()), false,
      object->database());
}

} // namespace kvnPatiosEntity
