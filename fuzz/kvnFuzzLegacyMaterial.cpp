// An older library's XML material converted into a new drawing material
// (without the physics renderer): refused with a reason or made, and the
// record it stores reads back the same when it is stored again.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnLegacyMaterials.h"
#include "kvnMaterialService.h"

#include <QJsonArray>

#include <stdexcept>

int kvnFuzzLegacyMaterial(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString path = kvnFuzzWrite(QStringLiteral("legacy.xml"), bytes);
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdDbObjectId id;
  try
  {
    kvnLegacyMaterials::createMaterialFromXML(pDb, path, id, false, QMap<QString, QString>());
  }
  catch (const std::runtime_error& error)
  {
    if (!id.isNull())
      kvnFuzzFail("a refused material file made a material");
    if (!*error.what())
      kvnFuzzFail("a refused material file has no reason");
    return 0;
  }
  if (id.isNull())
    kvnFuzzFail("a material file that was read made no material");
  const QJsonObject stored = kvnMaterialService::getExtendedMaterial(id)->json();
  if (stored.value(QLatin1String("surface")).toArray().size() != 1)
    kvnFuzzFail("a converted material has not one layer");
  OdSharedPtr<IkvnAdvancedMaterialWrapper> again = kvnMaterialService::getExtendedMaterial(id);
  again->saveToDatabase();
  if (kvnMaterialService::getExtendedMaterial(id)->json() != stored)
    kvnFuzzFail("a converted material changes when it is stored again");
  return 0;
}
