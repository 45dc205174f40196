#ifndef IKVN_ENGINE_RENDER_H
#define IKVN_ENGINE_RENDER_H

// The real-time engine renderer service ("kvn.IUnrealRender"): its asset
// library of packs and the settings of its image production.
#include "IkvnApplication.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QtPlugin>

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

  // The asset library: the material library folder and "/Viewer Assets",
  // made when missing. Each pack is a sub-folder described by its
  // "Resources/PakInfo.json".
  virtual QString assetsLibraryPath() = 0;
  // Stores one setting of the image production; last is true on the last of a group.
  virtual void setSceneSettings(const QString& key, const QVariant& value, bool save, bool last) = 0;

  // ---- The scene and production state the animation drives. Neutral
  // answers here; the engine module gives the real ones.
  // The handle value of the drawing's current scene (the console's drawing when null).
  virtual OdUInt32 currentScene(OdRxObject* db) { (void)db; return 0; }
  // 0 names the active viewport.
  virtual void setCurrentScene(OdRxObject* db, OdUInt32 handle) { (void)db; (void)handle; }
  virtual void setProductionMode(bool producing, bool animation, bool preview, bool pathTracing)
  {
    (void)producing; (void)animation; (void)preview; (void)pathTracing;
  }
  virtual QMap<QString, QVariant>* currentSceneSettings() { return nullptr; }
  virtual QVariant getSceneSettings(const QString& key, const QVariant& defaultValue)
  {
    (void)key;
    return defaultValue;
  }
  // Counted: the session reacts to drawing changes again after as many resumes.
  virtual void suspendSessionDbReactors() {}
  virtual void resumeSessionDbReactors() {}
};

Q_DECLARE_INTERFACE(IkvnEngineRender, KVN_IUNREALRENDER_IID)

// The engine renderer of the running application, or null.
inline IkvnEngineRender* getEngineRender() { return kvnFindService<IkvnEngineRender>(); }
// The name the block code calls it by.
inline IkvnEngineRender* getUnrealRenderModule() { return getEngineRender(); }

#endif
