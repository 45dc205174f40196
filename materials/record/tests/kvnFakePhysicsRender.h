/*
 * Stands in for the renderer service so that tests can check what the code under test asks of it.
 * Two methods do something: loadImage hands out a picture and renderMaterialFromXML plays an
 * import, and both leave their traces in public fields that a test reads afterwards. A test sets
 * madeId before the import when it wants a material id back. The other methods are inert and
 * answer with false, zero, null or empty values.
 */
#ifndef KVN_FAKE_PHYSICS_RENDER_H
#define KVN_FAKE_PHYSICS_RENDER_H

// A physics renderer for the material tests: its images are all 7 by 5 and
// it records what it loads; it takes legacy material imports by recording
// them, with the thread they came on, and answering madeId.
#include "IkvnPhysicsRenderModule.h"

#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QThread>

class kvnFakePhysicsRender : public QObject, public IkvnPhysicsRenderModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsRenderModule)

public:
  // Mutable because loadImage is const in the interface yet has to note the path.
  mutable QStringList loaded;
  QStringList imported;
  // Null until the first import; each import overwrites it and receivedId, while the path lists
  // grow.
  QThread* importThread = nullptr;
  OdDbObjectId receivedId;
  // When null, an import still succeeds but leaves the caller's id as it came.
  OdDbObjectId madeId;

  // The path is not opened, so a missing file yields a picture as well.
  QPixmap loadImage(const QString& path) const override
  {
    loaded << path;
    QPixmap pixmap(7, 5);
    pixmap.fill(Qt::green);
    return pixmap;
  }
  bool renderMaterialFromXML(OdRxObject*, const QString& path, OdDbObjectId& material, bool,
                             const QMap<QString, QString>&) override
  {
    imported << path;
    importThread = QThread::currentThread();
    // Noted before the id may be replaced below, since material is both input and output.
    receivedId = material;
    if (!madeId.isNull())
      material = madeId;
    return true;
  }
  void setRendererLanguage(const QString&) override {}
  void suspendSessionDbReactors() override {}
  void resumeSessionDbReactors() override {}
  QString renderSceneFileName(OdRxObject*) const override { return QString(); }
  int viewRepresentationType() const override { return 0; }
  void setProductionMode(bool, bool, bool) override {}
  void setRenderSetting(const QString&, const QVariant&, bool, bool) override {}
  bool isRenderReady() const override { return false; }
  QString renderError() const override { return QString(); }
  bool renderImageToFile(const QString&, int) override { return false; }
  bool saveCurrentImage(const QString&, int) override { return false; }
  QJsonObject* renderSettings() override { return nullptr; }
  void applyRenderSettings() override {}
  void beginSceneSettingsChange() override {}
  QJsonObject* currentSceneSettings() override { return nullptr; }
  void endSceneSettingsChange() override {}
  QJsonObject* imageProductionSettings() override { return nullptr; }
  QJsonObject* animationProductionSettings() override { return nullptr; }
  OdUInt32 currentScene(OdRxObject*) const override { return 0; }
  void setCurrentScene(OdRxObject*, OdUInt32) override {}
  bool isFrameComplete() const override { return false; }
  int progressCount() const override { return 0; }
  // Fails, unlike renderMaterialFromXML, and leaves the id untouched.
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
