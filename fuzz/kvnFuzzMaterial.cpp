// The material XML of the renderer: parsed, its maps renamed, and applied to
// a drawing twice (new, then replacing the one of the same name).
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnMaterialXml.h"

int kvnFuzzMaterial(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  kvnMaterialDescription material;
  QString error;
  if (!kvnParseMaterialXml(QByteArray(reinterpret_cast<const char*>(data), int(size)), material, error))
  {
    if (error.isEmpty())
      kvnFuzzFail("a refused material has no reason");
    return 0;
  }
  QMap<QString, QString> maps;
  for (const QString& file : material.mapFiles())
    maps.insert(file, QStringLiteral("maps/") + file);
  material.replaceMaps(maps);
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdDbObjectId first, second;
  if (kvnApplyMaterial(pDb, material, OdDbObjectId(), false, first, error))
    kvnApplyMaterial(pDb, material, OdDbObjectId(), true, second, error);
  return 0;
}
