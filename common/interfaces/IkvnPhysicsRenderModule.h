#ifndef IKVN_PHYSICS_RENDER_MODULE_H
#define IKVN_PHYSICS_RENDER_MODULE_H

// The physics renderer service ("kvn.IPhysicsRender", renderer "Tavisto"):
// render sessions over the drawing, settings objects, image production and
// material conversion. Everything runs on the GUI thread except buildMaterial.
#include "kvnServices.h"

#include "OdDbObjectId.h"
#include "OdRxObject.h"

#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class QObject;
class QWidget;

#define KVN_IPHYSICSRENDER_IID "kvn.IPhysicsRender"

// The views of the physics renderer derive from this beside their vectorize
// view base, so that drawing code recognises them by a dynamic cast of its
// draw object.
class kvnTavistoView
{
public:
  virtual ~kvnTavistoView() = default;

protected:
  kvnTavistoView() = default;
  kvnTavistoView(const kvnTavistoView&) = default;
  kvnTavistoView& operator=(const kvnTavistoView&) = default;
};

class IkvnPhysicsRenderModule
{
public:
  virtual ~IkvnPhysicsRenderModule() = default;

  static constexpr const char* serviceId() { return KVN_IPHYSICSRENDER_IID; }

  // "en" by default, else the code exactly as passed.
  virtual void setRendererLanguage(const QString& code) = 0;
  // Suspended while entities rebuild; calls nest.
  virtual void suspendSessionDbReactors() = 0;
  virtual void resumeSessionDbReactors() = 0;
  // The drawing's render scene file; may be empty.
  virtual QString renderSceneFileName(OdRxObject* db) const = 0;
  // The representation type its views draw (IkvnView::RepresentationType).
  virtual int viewRepresentationType() const = 0;
  virtual void setProductionMode(bool production, bool animation, bool restore) = 0;
  virtual void setRenderSetting(const QString& key, const QVariant& value, bool save, bool apply) = 0;
  virtual bool isRenderReady() const = 0;
  // Why the render of the current production cannot end; empty while it
  // goes well. A caller waiting for isRenderReady stops at a non-empty one.
  virtual QString renderError() const = 0;
  // The file exists afterwards when true.
  virtual bool renderImageToFile(const QString& path, int quality) = 0;
  virtual bool saveCurrentImage(const QString& path, int quality) = 0;
  // The settings, changed in place by the caller, then applied.
  virtual QJsonObject* renderSettings() = 0;
  virtual void applyRenderSettings() = 0;
  // The current scene's settings, changed in place between begin and end.
  virtual void beginSceneSettingsChange() = 0;
  virtual QJsonObject* currentSceneSettings() = 0;
  virtual void endSceneSettingsChange() = 0;
  virtual QJsonObject* imageProductionSettings() = 0;
  virtual QJsonObject* animationProductionSettings() = 0;
  // The current scene of a drawing by handle value.
  virtual OdUInt32 currentScene(OdRxObject* db) const = 0;
  virtual void setCurrentScene(OdRxObject* db, OdUInt32 handle) = 0;
  virtual bool isFrameComplete() const = 0;
  virtual int progressCount() const = 0;
  // Null when the file cannot be read.
  virtual QPixmap loadImage(const QString& path) const = 0;
  // A drawing material from a material XML file; with updateSameName a
  // material of the same name is updated in place, else the new one gets a
  // free name. The id names the drawing material, or is null.
  virtual bool renderMaterialFromXML(OdRxObject* db, const QString& path, OdDbObjectId& material,
                                     bool updateSameName, const QMap<QString, QString>& maps) = 0;
  // The same from the XML text; called on a worker thread.
  virtual bool buildMaterial(OdRxObject* db, const QString& materialText, OdDbObjectId* material,
                             bool updateSameName, const QMap<QString, QString>& maps) = 0;
  virtual QMap<QString, QString> prepareMaps(const QString& xmlPath, const QString& imagesFolder) = 0;
  virtual bool isActive() const = 0;
  virtual QWidget* renderWidget() = 0;
  // Emits onEntityPicked(const QString, const QString, const QString).
  virtual QObject* pickNotifier() = 0;

  void writeSetting(const QString& key, const QVariant& value, bool saveAndApply)
  {
    setRenderSetting(key, value, saveAndApply, saveAndApply);
  }
};

Q_DECLARE_INTERFACE(IkvnPhysicsRenderModule, KVN_IPHYSICSRENDER_IID)

// The physics renderer of the running application, or null.
inline IkvnPhysicsRenderModule* getPhysicsRenderModule() { return kvnFindService<IkvnPhysicsRenderModule>(); }

#endif
