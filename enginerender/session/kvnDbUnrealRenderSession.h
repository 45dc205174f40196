#ifndef KVN_DB_UNREAL_RENDER_SESSION_H
#define KVN_DB_UNREAL_RENDER_SESSION_H

// The render session of one drawing: the link to the real-time viewer, a
// vectorizing device with layout views over the drawing, the registry of
// what the viewer holds and the scene settings. Viewer messages go out in
// nested transactions of which only the outermost level is sent; refresh
// re-synchronises the whole scene; a 500 ms timer draws deferred objects.
//
// At most one session per drawing, found through sessionForDatabase. The
// viewer widget holds the only reference.
#include "RenderLinkSenderFlattener.h"

#include "OdDbDatabase.h"
#include "OdGeExtents3d.h"
#include "OdGsLayoutHelper.h"

#include <QImage>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class OdDbEntity;
class OdDbLight;
class OdGsView;
class QSettings;
class QTimer;
class QWidget;
class kvnDbUnrealRenderSession;
class kvnUnrealRenderGsView;
class IkvnProjectManager;
class IkvnConsole;
class IkvnViewSystem;

// The newest frame of the viewer, handed from the link's listener thread to
// the widget under its lock; the widget is told through a queued call.
struct kvnViewerFrame
{
  mutable std::mutex lock;
  QImage image;
  QPointer<QWidget> view;  // read on the GUI thread only
  static void deliver(const std::shared_ptr<kvnViewerFrame>& frame, const QImage& image);
  QImage take() const;
};

// The session's link: a flattener that hands the viewer's answers to its own
// session (no queue shared between sessions).
class kvnUnrealViewerSender : public RenderLinkSenderFlattener
{
public:
  kvnUnrealViewerSender(kvnDbUnrealRenderSession* session, const wchar_t* textureFolder, int queueId);
  ~kvnUnrealViewerSender() override;

  void onRenderInit() override;
  void onRenderExit() override;
  void onRenderDataSaved() override;

  kvnDbUnrealRenderSession* session() const { return m_session; }

private:
  kvnDbUnrealRenderSession* m_session;
};

class kvnDbUnrealRenderSession : public OdDbDatabaseReactor
{
public:
  ODRX_DECLARE_MEMBERS(kvnDbUnrealRenderSession);
  kvnDbUnrealRenderSession();
  ~kvnDbUnrealRenderSession() override;

  // Change tracking: every change of the drawing reaches the viewer.
  void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased = true) override;

  // Null database: the console's current one.
  // The largest scene settings file read (bytes) and the most keys it may hold.
  static constexpr qint64 kMaxSceneFileSize = 4 * 1024 * 1024;
  static constexpr int kMaxSceneKeys = 4096;
  static kvnDbUnrealRenderSession* sessionForDatabase(OdDbDatabase* pDb);
  // A queue id unique on the machine: the process id mixed with a counter, positive in 32 bits.
  static int nextQueueId();
  // Makes the link of a new session (tests put a recording one in place); null: the plain one.
  typedef std::function<kvnUnrealViewerSender*(kvnDbUnrealRenderSession*, const wchar_t*, int)> SenderFactory;
  static SenderFactory& senderFactory();

  void initialize(OdDbDatabase* pDb);
  void setDatabase(OdDbDatabase* pDb) { initialize(pDb); }
  void setWidget(QWidget* widget);
  bool isActive() const;
  bool isViewerVisible() const { return isActive(); }
  bool isCurrentDatabase() const;
  // Full re-synchronisation; "first_run" also queues all of model space.
  void refresh(const QString& mode);
  void refresh(const QString& event, const QString& data)
  {
    (void)data;
    refresh(event);
  }
  void drawSkippedDrawings();
  void beginTransaction(const char* name);
  void endTransaction(bool flag);
  void attachReactor();
  void detachReactor();
  void attach() { attachReactor(); }
  void loadSceneSettings(const QString& path);
  void loadSceneFile(const QString& path) { loadSceneSettings(path); }
  // Writes every key of the settings map into the open scene file.
  void saveSceneSettings();
  // Sends the scene settings to a running viewer: the sun, the post-process
  // volume, ambient occlusion and shadows every time; the path tracer and the
  // ray-tracing quality when they changed.
  void applySceneSettings();
  // The widget's production flags; false without a widget (animation untouched).
  bool isProducing(bool& animation) const;
  void viewHidden() {}

  // ---- Camera and game time
  void updateCameraFromView();
  void updateCamera() { updateCameraFromView(); }
  void sendViewCamera(OdGsView* view);
  void setGameTime(float seconds);

  // ---- Export
  void enumVisibleGeometries();
  bool exportBlockDefinition(OdDbObject* blockTableRecord);
  bool exportBlockReference(OdDbEntity* blockReference);
  OdDbObjectId parentIdOf(const OdDbObject* object) const;
  kvnUnrealRenderGsView* activeView() const;
  // The root instance of model space, when model space is known and the root not.
  void assureRootInstance();

  // ---- Registry
  bool isKnown(const QString& reference, const QString& parent) const;
  void registerEntity(const QString& reference, const QString& parent);
  // Known to the session and held by the link.
  bool isKnownToViewer(const QString& reference, const QString& parent) const;
  bool isKnownToViewer(const OdDbObjectId& id, const OdDbObjectId& parentId) const;

  // ---- Change tracking
  // Draws a new object and registers it under its parent, missing parents first.
  void onObjectAdded(OdDbObject* object);
  // Removes the object from the viewer and, when modified, draws it again or defers it.
  void updateEntity(OdDbObject* object, bool modified);
  // Every entity on the layer, in every block, is treated as modified.
  void onLayerModified(OdDbObject* layer);
  // One entity as held under one parent, with its spawn groups.
  void removeFromViewer(const QString& reference, const QString& parent, bool modified);
  void removeFromViewer(const OdDbObjectId& id, const OdDbObjectId& parentId, bool modified);
  // The link asks for an entity again: its graphics are marked modified.
  void forceRefresh(const char* reference);
  // Draws one object through the active view, inside a vectorisation.
  void drawNow(OdDbObject* object);

  // ---- Materials
  // Builds and sends one material; true when a message went out.
  bool sendMaterial(OdDbObject* material);
  // The reference to use, the material sent first when the viewer lacks it.
  QString ensureMaterialSent(const QString& reference);
  // An entity's packed colour (red in the low byte), layer name and material reference.
  bool entityDisplayAttributes(const OdDbObject* object, int& colour, QString& layer, QString& material) const;
  // Sends again every material the viewer holds (only those the link dropped go out).
  void refreshMaterials(bool queued);
  // The viewer's request for generated material maps, on a worker of the link.
  static void requestMaterialMaps(int width, int height, const char* name, RenderLinkSender::MaterialMapsReply reply,
                                  int first, int second, double value, MaterialQualityType quality,
                                  MaterialImageFormat format, bool firstFlag, bool secondFlag);

  // ---- Lights
  // One addLight message for a drawing light, under the parent given or its
  // own parent, and its registry entry; every light goes, true always.
  bool sendLight(OdDbLight* light, const QString& parent);

  // ---- Engine assets
  // An entity that stands for an engine actor: an asset instance and its command.
  bool exportAssetPlaceholder(OdDbEntity* entity, const QString& assetPath, const OdGeMatrix3d& transform,
                              const QString& command);
  // Spawned components the viewer lacks, drawn through the view.
  void exportBlockDefinitions(const QList<OdDbObjectId>& ids, kvnUnrealRenderGsView* view);

  // ---- Services, looked up at each use
  static IkvnProjectManager* projectManager();
  static IkvnConsole* console();
  static IkvnViewSystem* viewSystem();

  // The newest frame of the viewer (shared with the widget's frame view).
  const std::shared_ptr<kvnViewerFrame>& frame() const { return m_frame; }
  // The viewer's token, set on the listener thread.
  void deliverViewerWindow(quintptr handle);
  // For the widget: the viewer's start was tried at this path.
  static QString viewerExecutable();

  int m_lastPathTracing = 0;
  QMap<QString, QString> m_xblockRepresentations;
  OdDbDatabasePtr m_database;
  QPointer<QWidget> m_widget;
  kvnUnrealViewerSender* m_sender = nullptr;
  std::atomic<quintptr> m_viewerWindow{0};
  int m_transactionDepth = 0;
  int m_lastRtQuality = 1;
  bool m_transactionOpen = false;
  OdGsDevicePtr m_device;
  OdGsLayoutHelperPtr m_layoutHelper;
  bool m_busy = false;
  bool m_reactorAttached = false;
  QTimer* m_drawTimer = nullptr;
  OdGeExtents3d m_modelExtents;
  bool m_extentsRejected = true;
  bool m_drawingBlockDefinition = false;
  QMap<QString, QStringList> m_entityParents;
  QMap<QString, QStringList> m_subEntities;
  QSettings* m_sceneSettingsFile = nullptr;
  QMap<QString, QVariant> m_sceneSettings;

  // Counts of what the session did, for tests and the log.
  int m_refreshes = 0;
  int m_progressShown = 0;

  // For callbacks that may outlive the session.
  std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
  void addReactorNow();
  void removeReactorNow();
  std::shared_ptr<kvnViewerFrame> m_frame;
  std::shared_ptr<bool> m_alive;
  OdRxObjectPtr m_giContext;
  // What the drawing holds while the reactor is on: a forwarder to this
  // session, so that the drawing's reference never keeps the session alive.
  OdDbDatabaseReactorPtr m_reactor;
  bool m_reactorOnDatabase = false;
};
typedef OdSmartPtr<kvnDbUnrealRenderSession> kvnDbUnrealRenderSessionPtr;

#endif
