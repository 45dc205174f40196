// A material file (".jsinfo") read into the extended record: every getter,
// the layer operations, copying layers and writing the record again.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnOdAdvancedMaterialWrapper.h"

// Loads the input as a record and reads it through a const reference, then edits the same object
// and saves it under a second name. The reads come first, so they see the layers as loaded, not as
// edited. The last check reloads the copy into an empty record and compares layer counts.
int kvnFuzzMaterialRecord(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QString path = kvnFuzzWrite(QStringLiteral("record.jsinfo"),
                                    QByteArray(reinterpret_cast<const char*>(data), int(size)));
  kvnOdAdvancedMaterialWrapper record(path);
  const kvnOdAdvancedMaterialWrapper& r = record;
  if (r.layerCount() != r.json().value(QLatin1String("surface")).toArray().size())
    kvnFuzzFail("the layers are not the record's surface");
  (void)r.isValid();
  (void)r.occlusion();
  (void)r.displacement();
  (void)r.displayName();
  (void)r.description();
  (void)r.previewGeometry();
  (void)r.previewLightMultiplier();
  (void)r.previewUVScale();
  (void)r.previewQualitySeconds();
  (void)r.isLayersOnly();
  (void)r.animationType();
  (void)r.animationSpeed();
  (void)r.animationPower();
  (void)r.isProjectMaterial();
  (void)r.texturesFolder();
  (void)r.thumbnailPath();
  // Runs one past both ends: with two layers it asks for -1, 0, 1 and 2, so surfaceLayer must
  // answer for an index that has no layer.
  for (int i = -1; i <= r.layerCount(); ++i)
  {
    const QJsonObject layer = r.surfaceLayer(i);
    for (auto it = layer.begin(); it != layer.end(); ++it)
    {
      // A member that is not an object becomes an empty one here, so the readers below also meet
      // values without any keys.
      const QJsonObject value = it.value().toObject();
      (void)kvnMaterialSurfaceLayer::scalarValue(value);
      (void)kvnMaterialSurfaceLayer::mapScale(value);
      (void)kvnMaterialSurfaceLayer::mapOffset(value);
      (void)kvnMaterialSurfaceLayer::valueType(value);
      (void)r.relativeTexturePath(kvnMaterialSurfaceLayer::textureName(value));
    }
  }
  kvnOdAdvancedMaterialWrapper other(QColor(10, 20, 30));
  other.copyLayersFrom(r, false);
  record.copyLayersFrom(other, true);
  record.insertLayer(1, defaultSurfaceLayer());
  record.insertLayer(-1, defaultSurfaceLayer());
  // An index equal to the count is one past the last layer, here and in the second removal below.
  record.setSurfaceLayer(record.layerCount(), defaultSurfaceLayer());
  record.removeLayer(0);
  record.removeLayer(record.layerCount());
  const QString copy = kvnFuzzPath(QStringLiteral("copy.jsinfo"));
  if (!record.saveToFile(copy))
    kvnFuzzFail("a record cannot be written to the fuzz folder");
  kvnOdAdvancedMaterialWrapper back;
  // Numbers JSON cannot hold are written as null, so only the layers are compared.
  if (!back.reloadFromFile(copy) || back.layerCount() != record.layerCount())
    kvnFuzzFail("a written record does not read back");
  return 0;
}
