#include "kvnPatiosEntitySupport.h"

#include <cmath>

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteDictionary.h"

#include "OdDbSpline.h"


namespace kvnPatiosEntity {

void takeDistances(const QMap<QString, QVariant>& values, std::initializer_list<std::pair<const char*, double*>> fields)
{
  for (const auto& field : fields)
    kvnTakeDictionaryDistance(values, field.first, *field.second);
}

void takeFlag(const QMap<QString, QVariant>& values, const char* key, bool& field)
{
  kvnTakeDictionaryFlag(values, key, field);
}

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
