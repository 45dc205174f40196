#ifndef KVN_FAKE_MATERIAL_RECORDS_H
#define KVN_FAKE_MATERIAL_RECORDS_H

// A material service for tests that answers records a test sets, by the
// drawing material's handle (a record without layers for any other), and
// journals the maps asked of it. Register it as "kvn.IPhysicsMaterials".
#include "IkvnPhysicsMaterialsModule.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>

// A record of one surface layer; texture names resolve to themselves.
class FakeRecord : public IkvnAdvancedMaterialWrapper
{
public:
  QJsonObject layer;
  QJsonObject occlusionChannel, displacementChannel;
  QString name = QStringLiteral("Stone");
  int animation = 0;
  double speed = 0, power = 0;
  bool valid = true;

  bool isValid() const override { return valid; }
  int layerCount() const override { return valid ? 1 : 0; }
  QJsonObject surfaceLayer(int) const override { return layer; }
  QJsonObject occlusion() const override { return occlusionChannel; }
  QJsonObject displacement() const override { return displacementChannel; }
  QString displayName() const override { return name; }
  int animationType() const override { return animation; }
  double animationSpeed() const override { return speed; }
  double animationPower() const override { return power; }
  QString resolveTexturePath(const QString& path) const override { return path; }
};

class FakeMaterials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)
public:
  QMap<OdUInt64, FakeRecord> records;  // by handle
  QStringList maps;                    // the maps requests: name|file|textures
  QString library;                     // the content library folder
  QString libraryContentsPath() const override { return library; }
  OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& id) override
  {
    const OdUInt64 handle = OdUInt64(id.getHandle());
    return records.contains(handle) ? OdSharedPtr<IkvnAdvancedMaterialWrapper>(new FakeRecord(records.value(handle)))
                                    : OdSharedPtr<IkvnAdvancedMaterialWrapper>(new FakeRecord());
  }
  void generateMaterialMaps(const kvnMaterialMapsRequest& r) override
  {
    maps << QStringLiteral("%1|%2|%3").arg(QString::fromUtf8(r.name), QString::fromUtf8(r.materialFile),
                                           QString::fromUtf8(r.outputFolder));
  }
};

#endif
