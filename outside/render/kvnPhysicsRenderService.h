#ifndef KVN_PHYSICS_RENDER_SERVICE_H
#define KVN_PHYSICS_RENDER_SERVICE_H

// The physics renderer service ("kvn.IPhysicsRender"). Renders go through
// the shared render session: the current drawing's active view, shaded by
// the bitmap device, at the production settings' ImageWidth x ImageHeight.
//
// setRenderSetting: keys under "ImageProductionTitle/ImageProduction/" and
// "AnimationProductionTitle/AnimationProduction/" set the named value of the
// image or animation production settings, other keys the settings store
// under the whole key. With save the stores are written to
// $XDG_CONFIG_HOME/kvnRender/settings.json (read back at start); with apply
// a render starts.
//
// renderMaterialFromXML and buildMaterial take the material XML of
// kvnMaterialXml.h; with updateSameName a material of the same name is
// updated in place, else the new one gets a free name ("Oak (2)"). buildMaterial updates
// the material its id argument names, when it names one.
//
// buildMaterial may be called on any thread: the XML is parsed there and the
// drawing work is handed to the GUI thread, which the caller waits for (at
// most the property "guiCallTimeoutMs", 30 s by default). When the GUI thread
// does not take the work in that time (it runs no event loop, or it is
// waiting for the caller) the build is refused and nothing is changed.
#include "IkvnPhysicsRenderModule.h"

#include <QHash>
#include <QObject>

#include <memory>

class kvnPickNotifier;
class kvnRenderSession;
class OdDbDatabase;

class kvnPhysicsRenderService : public QObject, public IkvnPhysicsRenderModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsRenderModule)
  Q_PROPERTY(int guiCallTimeoutMs READ guiCallTimeoutMs WRITE setGuiCallTimeoutMs)
  Q_PROPERTY(int suspendCount READ suspendCount)
  Q_PROPERTY(QString rendererLanguage READ rendererLanguage)

public:
  static constexpr const char* kModule = "kvnRender";
  static constexpr const char* kRendererName = "Tavisto";
  static const QStringList& sunKeys();

  explicit kvnPhysicsRenderService(QObject* parent = nullptr);
  ~kvnPhysicsRenderService() override;

  void setRendererLanguage(const QString& code) override;
  void suspendSessionDbReactors() override;
  void resumeSessionDbReactors() override;
  QString renderSceneFileName(OdRxObject* db) const override;
  int viewRepresentationType() const override;
  void setProductionMode(bool production, bool animation, bool restore) override;
  void setRenderSetting(const QString& key, const QVariant& value, bool save, bool apply) override;
  bool isRenderReady() const override;
  QString renderError() const override { return m_renderError; }
  bool renderImageToFile(const QString& path, int quality) override;
  bool saveCurrentImage(const QString& path, int quality) override;
  QJsonObject* renderSettings() override { return &m_settings; }
  void applyRenderSettings() override;
  void beginSceneSettingsChange() override;
  QJsonObject* currentSceneSettings() override { return &m_sceneSettings; }
  void endSceneSettingsChange() override;
  QJsonObject* imageProductionSettings() override { return &m_imageSettings; }
  QJsonObject* animationProductionSettings() override { return &m_animationSettings; }
  OdUInt32 currentScene(OdRxObject* db) const override;
  void setCurrentScene(OdRxObject* db, OdUInt32 handle) override;
  bool isFrameComplete() const override;
  int progressCount() const override;
  QPixmap loadImage(const QString& path) const override;
  bool renderMaterialFromXML(OdRxObject* db, const QString& path, OdDbObjectId& material, bool updateSameName,
                             const QMap<QString, QString>& maps) override;
  bool buildMaterial(OdRxObject* db, const QString& materialText, OdDbObjectId* material, bool updateSameName,
                     const QMap<QString, QString>& maps) override;
  QMap<QString, QString> prepareMaps(const QString& xmlPath, const QString& imagesFolder) override;
  bool isActive() const override;
  QWidget* renderWidget() override;
  QObject* pickNotifier() override;

  QString rendererLanguage() const { return m_language; }
  int suspendCount() const;
  int guiCallTimeoutMs() const { return m_guiTimeoutMs; }
  void setGuiCallTimeoutMs(int ms) { m_guiTimeoutMs = ms > 0 ? ms : 1; }
  // The sun values the last apply took.
  const QJsonObject& appliedSettings() const { return m_applied; }
  kvnRenderSession* session() const { return m_pSession.get(); }
  // The settings file of setRenderSetting's save.
  static QString settingsFilePath();

  void registerWithViewSystem();
  void unregisterFromViewSystem();

private:
  class SceneReactor;

  QSize imageSize() const;
  QJsonObject describedSettings() const;
  bool renderNow(QImage& image);
  void loadStoredSettings();
  bool saveStoredSettings(QString& error) const;
  void writeSceneFile(OdDbDatabase* pDb) const;
  void forgetDrawing(const OdDbDatabase* pDb);
  bool buildOnGuiThread(OdRxObject* db, const struct kvnMaterialDescription& material, const OdDbObjectId& existing,
                        bool replace, OdDbObjectId& result, QString& handle, QString& error);

  std::unique_ptr<kvnRenderSession> m_pSession;
  kvnPickNotifier* m_pPickNotifier = nullptr;
  QString m_language = QStringLiteral("en");
  QJsonObject m_settings;
  QJsonObject m_applied;
  QJsonObject m_store;
  QJsonObject m_sceneSettings;
  QJsonObject m_imageSettings;
  QJsonObject m_animationSettings;
  int m_sceneChangeDepth = 0;
  bool m_production = false;
  // The last render failure since production mode was switched on.
  QString m_renderError;
  bool m_animation = false;
  bool m_restore = false;
  QHash<const OdDbDatabase*, OdUInt32> m_scenes;
  std::unique_ptr<SceneReactor> m_pSceneReactor;
  int m_guiTimeoutMs = 30000;
  bool m_pickHookSet = false;
};

#endif
