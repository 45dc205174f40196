#ifndef KVN_ENGINE_RENDER_MODULE_H
#define KVN_ENGINE_RENDER_MODULE_H

// The module object of the real-time engine renderer ("kvnEngineRender.tx"):
// the service "kvn.IUnrealRender", the view kind "UnrealRender" ("Navigation")
// whose views host the viewer, the water fountain class and the five
// commands of group "UnrealViewer", and the process-wide suspension counter
// of the render sessions. Everything of a scene lives in the render session
// of its drawing; the module finds the active one through the console's
// current drawing and forwards.
#include "IkvnEngineRender.h"

#include "OdRxModule.h"

#include <QObject>

class IkvnProjectManager;
class IkvnViewSystem;
class kvnDbUnrealRenderSession;

class kvnEngineRender : public QObject, public OdRxModule, public IkvnEngineRender
{
  Q_OBJECT
  Q_INTERFACES(IkvnEngineRender)

public:
  kvnEngineRender();
  ~kvnEngineRender() override;

  void initApp() override;
  void uninitApp() override;

  // IkvnEngineRender
  QString currentScenePath(OdDbDatabase* pDb) override;
  int currentScene(OdDbDatabase* pDb) const override;
  void setCurrentScene(OdDbDatabase* pDb, long handle) override;
  bool isActive() override;
  QWidget* activeWidget() override;
  QWidget* createSettingsWidget(QWidget* parent) override;
  void suspendSessionDbReactors() override;
  void resumeSessionDbReactors() override;
  QString assetsLibraryPath() override;
  // The catalogues (kvnEngineAssets.cpp): built-in materials then the packs' materials; the packs' meshes.
  int getAvailableMaterialAssets(QStringList& names, QStringList& packs, QStringList& displayNames,
                                 QStringList& thumbnails) override;
  int getAvailableComponentAssets(QStringList& names, QStringList& packs, QStringList& displayNames,
                                  QStringList& thumbnails) override;
  QMap<QString, QVariant>& currentSceneSettings() override;
  void setSceneSettings(const QString& key, const QVariant& value, bool apply, bool save) override;
  QVariant getSceneSettings(const QString& key, QVariant defaultValue) override;
  void setGameTimeSeconds(float seconds) override;
  void invalidateObject(OdDbObjectId id) override;
  QString viewerVersion() override;
  bool supportTessellation() override;
  void sendViewerConsoleCommand(const QString& command) override;
  void updateSettingsDialog() override;
  void applyCurrentSceneSettings() override;
  bool exportImage(const QString& file, QSize size, int unused) override;
  void setProductionMode(bool producing, bool animation, bool preview, bool pathTracing) override;
  bool isProducing(bool& animation, bool& preview, bool& pathTracing) const override;

  // The running instance between initApp and uninitApp.
  static kvnEngineRender* instance();
  static bool isReactorSuspended();
  // The counter behind suspendSessionDbReactors and resumeSessionDbReactors.
  static void suspendSessions();
  static void resumeSessions();
  static int suspensionCount();
  static QString objectId2String(const OdDbObjectId& id);
  static QString object2IdString(const OdDbObject* object);
  static OdDbObjectId string2ObjectId(const QString& reference);
  static QString objectIdToString(const OdDbObjectId& id) { return objectId2String(id); }
  static QString objectToIdString(const OdDbObject* object) { return object2IdString(object); }
  static OdDbObjectId stringToObjectId(const QString& reference) { return string2ObjectId(reference); }
  static IkvnProjectManager* projectManager();
  static IkvnViewSystem* viewsystem();
  // The session of the active widget, or null.
  static kvnDbUnrealRenderSession* activeSession();
  // The view kind factory: a session and its viewer widget for the drawing.
  static QWidget* createViewWidget(OdDbDatabase* pDb);

signals:
  void currentSettingsChange();

private:
  bool m_initialised = false;
  bool m_gsInitialised = false;
  OdRxModulePtr m_dbModule;
  OdRxModulePtr m_viewSystemModule;
};

#endif
