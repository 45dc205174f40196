#ifndef KVN_FAKE_PHYSICS_RENDER_H
#define KVN_FAKE_PHYSICS_RENDER_H

// A physics renderer with neutral answers that keeps its settings objects in
// members and writes the production and scene calls into a journal. Tests
// override what they need. Register it as "kvn.IPhysicsRender".
#include "IkvnPhysicsRenderModule.h"

#include <QImage>
#include <QObject>
#include <QStringList>

class kvnFakePhysicsRender : public QObject, public IkvnPhysicsRenderModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsRenderModule)

public:
  QStringList journal;
  QJsonObject renderJson;
  QJsonObject sceneJson;
  QJsonObject imageJson;
  QJsonObject animationJson;
  OdUInt32 scene = 0;
  // The answers of the frame tests, and the images asked for ("path quality"),
  // written as a small PNG of the frame's colour when savesImages is set.
  bool frameComplete = false;
  int progress = 0;
  bool savesImages = false;
  QStringList savedImages;

  void setRendererLanguage(const QString&) override {}
  void suspendSessionDbReactors() override {}
  void resumeSessionDbReactors() override {}
  QString renderSceneFileName(OdRxObject*) const override { return QString(); }
  int viewRepresentationType() const override { return 0; }
  void setProductionMode(bool production, bool animation, bool restore) override
  {
    journal << QStringLiteral("mode %1 %2 %3").arg(production).arg(animation).arg(restore);
  }
  void setRenderSetting(const QString&, const QVariant&, bool, bool) override {}
  bool isRenderReady() const override { return false; }
  QString renderError() const override { return QString(); }
  bool renderImageToFile(const QString&, int) override { return false; }
  bool saveCurrentImage(const QString& path, int quality) override
  {
    savedImages << QStringLiteral("%1 %2").arg(path).arg(quality);
    if (!savesImages)
      return false;
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image.save(path, "PNG");
  }
  QJsonObject* renderSettings() override { return &renderJson; }
  void applyRenderSettings() override {}
  void beginSceneSettingsChange() override {}
  QJsonObject* currentSceneSettings() override { return &sceneJson; }
  void endSceneSettingsChange() override {}
  QJsonObject* imageProductionSettings() override { return &imageJson; }
  QJsonObject* animationProductionSettings() override { return &animationJson; }
  OdUInt32 currentScene(OdRxObject*) const override { return scene; }
  void setCurrentScene(OdRxObject*, OdUInt32 handle) override
  {
    journal << QStringLiteral("scene %1").arg(handle);
    scene = handle;
  }
  bool isFrameComplete() const override { return frameComplete; }
  int progressCount() const override { return progress; }
  QPixmap loadImage(const QString&) const override { return QPixmap(); }
  bool renderMaterialFromXML(OdRxObject*, const QString&, OdDbObjectId&, bool, const QMap<QString, QString>&) override
  {
    return false;
  }
  bool buildMaterial(OdRxObject*, const QString&, OdDbObjectId*, bool, const QMap<QString, QString>&) override
  {
    return false;
  }
  QMap<QString, QString> prepareMaps(const QString&, const QString&) override { return {}; }
  bool isActive() const override { return false; }
  QWidget* renderWidget() override { return nullptr; }
  QObject* pickNotifier() override { return nullptr; }
};

#endif
