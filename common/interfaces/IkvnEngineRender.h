#ifndef IKVN_ENGINE_RENDER_H
#define IKVN_ENGINE_RENDER_H

// The real-time engine renderer service ("kvn.IUnrealRender"): its asset
// library of packs and the settings of its image production.
#include "kvnServices.h"

#include "OdDbObjectId.h"

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

class OdDbDatabase;
class QWidget;

#define KVN_IUNREALRENDER_IID "kvn.IUnrealRender"

// The views of the engine renderer derive from this beside their vectorize
// view base; a block drawn in such a view shows Navigation3D.
class kvnUnrealRenderView
{
public:
  virtual ~kvnUnrealRenderView() = default;

protected:
  kvnUnrealRenderView() = default;
  kvnUnrealRenderView(const kvnUnrealRenderView&) = default;
  kvnUnrealRenderView& operator=(const kvnUnrealRenderView&) = default;
};

class IkvnEngineRender
{
public:
  virtual ~IkvnEngineRender() = default;

  static constexpr const char* serviceId() { return KVN_IUNREALRENDER_IID; }

  // ---- Slots 0 to 7. A null database is the console's current one.
  // The scene file name of the drawing's current scene.
  virtual QString currentScenePath(OdDbDatabase* pDb) { (void)pDb; return QString(); }
  // The handle of the drawing's current scene object, 0 when none.
  virtual int currentScene(OdDbDatabase* pDb) const { (void)pDb; return 0; }
  virtual void setCurrentScene(OdDbDatabase* pDb, long handle) { (void)pDb; (void)handle; }
  // activeWidget() is not null.
  virtual bool isActive() { return false; }
  // The viewer widget of the current drawing's render session, or null.
  virtual QWidget* activeWidget() { return nullptr; }
  // A new render settings panel under parent.
  virtual QWidget* createSettingsWidget(QWidget* parent) { (void)parent; return nullptr; }
  // Nested: while suspended the render sessions defer every change; each
  // resumption refreshes the active session.
  virtual void suspendSessionDbReactors() {}
  virtual void resumeSessionDbReactors() {}

  // The asset library: the material library folder and "/Viewer Assets",
  // made when missing. Each pack is a sub-folder described by its
  // "Resources/PakInfo.json".
  virtual QString assetsLibraryPath() = 0;

  // ---- Slots 9 to 11.
  virtual bool exportImage(const QString& file, QSize size, int unused)
  {
    (void)file; (void)size; (void)unused;
    return false;
  }
  virtual void setProductionMode(bool producing, bool animation, bool preview, bool pathTracing)
  {
    (void)producing; (void)animation; (void)preview; (void)pathTracing;
  }
  // The settings map of the active session.
  virtual QMap<QString, QVariant>& currentSceneSettings()
  {
    static QMap<QString, QVariant> none;
    none.clear();
    return none;
  }

  // Stores one scene setting; apply sends the settings to the viewer, save writes the scene file.
  virtual void setSceneSettings(const QString& key, const QVariant& value, bool apply, bool save) = 0;

  // ---- Slots 13 to 23.
  virtual QVariant getSceneSettings(const QString& key, QVariant defaultValue)
  {
    (void)key;
    return defaultValue;
  }
  // Names, pack names, display names and thumbnails of the engine's assets; the count.
  virtual int getAvailableMaterialAssets(QStringList& names, QStringList& packs, QStringList& displayNames,
                                         QStringList& thumbnails)
  {
    (void)names; (void)packs; (void)displayNames; (void)thumbnails;
    return 0;
  }
  virtual int getAvailableComponentAssets(QStringList& names, QStringList& packs, QStringList& displayNames,
                                          QStringList& thumbnails)
  {
    (void)names; (void)packs; (void)displayNames; (void)thumbnails;
    return 0;
  }
  virtual void setGameTimeSeconds(float seconds) { (void)seconds; }
  // The object is sent to the viewer again.
  virtual void invalidateObject(OdDbObjectId id) { (void)id; }
  // "4.27", "5.0EA", "5.1D" or empty, after "Vars/UEVersion".
  virtual QString viewerVersion() { return QString(); }
  virtual bool supportTessellation() { return false; }
  // Sent only while the viewer is ready; dropped otherwise.
  virtual void sendViewerConsoleCommand(const QString& command) { (void)command; }
  // Every settings panel reloads its values.
  virtual void updateSettingsDialog() {}
  virtual bool isProducing(bool& animation, bool& preview, bool& pathTracing) const
  {
    (void)animation; (void)preview; (void)pathTracing;
    return false;
  }
  virtual void applyCurrentSceneSettings() {}
};

Q_DECLARE_INTERFACE(IkvnEngineRender, KVN_IUNREALRENDER_IID)

// The engine renderer of the running application, or null.
inline IkvnEngineRender* getEngineRender() { return kvnFindService<IkvnEngineRender>(); }
// The name the block code calls it by.
inline IkvnEngineRender* getUnrealRenderModule() { return getEngineRender(); }

#endif
