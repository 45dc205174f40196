#include "kvnPatiosEntitySupport.h"

#include <cmath>

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteBuildHold.h"

#include "OdDbSpline.h"


namespace kvnPatiosEntity {

void postInvalidate(const OdDbObject* object)
{
  // A drawing whose builds are held or run their one pass rebuilds the object there.
  if (!object || !object->objectId().isValid() ||
      kvnSiteBuildHold::stateOf(object->database()) != kvnSiteBuildHold::State::kOpen)
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (IkvnConsole* console = getConsole())
    console->executeCommandString(
      QStringLiteral("InvalidateEntity ") + (app ? app->objectReference(object->objectId()) : QString()), false,
      object->database());
}

} // namespace kvnPatiosEntity
