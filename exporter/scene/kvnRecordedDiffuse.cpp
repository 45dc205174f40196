#include "kvnRecordedDiffuse.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "kvnMaterialSurfaceLayer.h"

#include <QFileInfo>

kvnRecordedDiffuse kvnRecordedDiffuseOf(const OdDbObjectId& material)
{
  kvnRecordedDiffuse result;
  IkvnPhysicsMaterialsModule* records = getPhysicsMaterialsModule();
  const OdSharedPtr<IkvnAdvancedMaterialWrapper> record =
    records && !material.isNull() ? records->getExtendedMaterial(material) : OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  if (record.isNull() || !record->isValid())
    return result;
  const kvnMaterialSurfaceLayer::PerPixelValue recorded =
    record->surfaceLayer(0).value(QLatin1String("diffuseColor")).toObject();
  const int type = kvnMaterialSurfaceLayer::valueType(recorded);
  const QString texture = kvnMaterialSurfaceLayer::stringValue(recorded);
  if (type == kvnMaterialSurfaceLayer::kTexture && !texture.isEmpty())
  {
    result.kind = kvnRecordedDiffuse::kTexture;
    result.texture = texture;
    const QString file = record->resolveTexturePath(texture);
    if (QFileInfo(file).isFile())
      result.resolved = file;
  }
  else if (type == kvnMaterialSurfaceLayer::kConstant)
  {
    result.kind = kvnRecordedDiffuse::kConstant;
    result.colour = kvnMaterialSurfaceLayer::scalarValue(recorded);
  }
  return result;
}
