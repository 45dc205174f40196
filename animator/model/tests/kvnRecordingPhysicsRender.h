/*
 * Lets a test observe how a caller drives a physics renderer without rendering anything. Callers
 * get pointers to the JSON members and edit them in place, while the bracket, mode and scene calls
 * add lines to one journal. The rest of the interface returns fixed neutral answers.
 */
#ifndef KVN_RECORDING_PHYSICS_RENDER_H
#define KVN_RECORDING_PHYSICS_RENDER_H

// A physics renderer that keeps its scene settings in one JSON object and
// writes the calls the animation makes (the settings brackets, the
// production mode and the scene) into a journal.
#include "IkvnPhysicsRenderModule.h"

#include <QObject>
#include <QStringList>

class kvnRecordingPhysicsRender : public QObject, public IkvnPhysicsRenderModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsRenderModule)

public:
  QStringList journal;
  // Four separate objects, so a test can tell which group of settings a caller wrote to.
  QJsonObject scene, render, image, animation;

  // The brackets leave only their journal lines. They neither copy nor lock the scene object, so
  // an edit made outside them lands in it just the same.
  void beginSceneSettingsChange() override { journal << QStringLiteral("begin"); }
  QJsonObject* currentSceneSettings() override { return &scene; }
  void endSceneSettingsChange() override { journal << QStringLiteral("end"); }
  QJsonObject* imageProductionSettings() override { return &image; }
  QJsonObject* animationProductionSettings() override { return &animation; }
  void setProductionMode(bool production, bool animated, bool restore) override
  {
    journal << QStringLiteral("mode %1 %2 %3").arg(production).arg(animated).arg(restore);
  }
  // Answers 0 whatever setCurrentScene was given; the handle passed there is found only in the
  // journal.
  OdUInt32 currentScene(OdRxObject*) const override { return 0; }
  void setCurrentScene(OdRxObject*, OdUInt32 handle) override { journal << QStringLiteral("scene %1").arg(handle); }

  void setRendererLanguage(const QString&) override {}
  void suspendSessionDbReactors() override {}
  void resumeSessionDbReactors() override {}
  QString renderSceneFileName(OdRxObject*) const override { return QString(); }
  int viewRepresentationType() const override { return 0; }
  void setRenderSetting(const QString&, const QVariant&, bool, bool) override {}
  // Readiness here and isFrameComplete below are constantly true, so code that polls them gets its
  // answer on the first call.
  bool isRenderReady() const override { return true; }
  QString renderError() const override { return QString(); }
  // Image output and the material calls report failure, and nothing is written to disk.
  bool renderImageToFile(const QString&, int) override { return false; }
  bool saveCurrentImage(const QString&, int) override { return false; }
  QJsonObject* renderSettings() override { return &render; }
  void applyRenderSettings() override {}
  bool isFrameComplete() const override { return true; }
  int progressCount() const override { return 0; }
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
