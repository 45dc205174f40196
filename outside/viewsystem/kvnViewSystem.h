#ifndef KVN_VIEW_SYSTEM_H
#define KVN_VIEW_SYSTEM_H

// The view system service ("kvn.IViewSystem"). It owns the views of the
// drawings: document windows in the main window's document area when there
// is one, views without windows otherwise (headless: the converter, tests).
// Picks and window selections of a view go to the running command's prompt
// through the console, or, with no command running, into the drawing's
// working selection set.
// A click goes to the waiting prompt as the prompt asks: a point prompt
// gets the point under the cursor, a selection prompt the entity under it
// (through the graphics view's selection); cursor moves feed its tracker.
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdGsDevice.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

class QEvent;
class QMdiArea;
class QWidget;
class kvnViewCore;

class kvnViewSystem : public QObject, public IkvnViewSystem
{
  Q_OBJECT
  Q_INTERFACES(IkvnViewSystem)

public:
  explicit kvnViewSystem(QObject* parent = nullptr);
  ~kvnViewSystem() override;

  // The running service, or null (the one registered by the module).
  static kvnViewSystem* instance();

  // ---- IkvnViewSystem
  IkvnView* viewOfDatabase(OdRxObject* db, int flags, int index, bool create) override;
  IkvnView* activeView() override;
  IkvnView* viewAtPoint(const QPoint& global, bool documentsOnly, bool visibleOnly) override;
  IkvnView* viewOfWidget(QWidget* widget) override;
  void updateViews(OdRxObject* db) override;
  void refreshViews(OdRxObject* db) override;
  void redrawObject(const OdDbObjectId& id, OdRxObject* db) override;
  void redrawViews(OdRxObject* db) override;
  void databaseModified(OdRxObject* db) override;
  void objectAppended(const OdDbObjectId& id, int flags) override;
  void notifyDrawingRescaled(OdRxObject* db) override;
  void refreshWindows(OdRxObject* db) override;
  void setSelectionDisplay(bool display, int flags) override;
  void showSelected(bool selected, const OdDbObjectId& id) override;
  bool applyNamedView(const QString& name, OdRxObject* db) override;
  OdDbObjectId currentNamedView(OdRxObject* db) const override;
  bool viewRecordByName(OdDbObjectId& record, const QString& name, OdRxObject* db) const override;
  bool viewImageFrame(const OdDbObjectId& record, int& width, int& height, double rect[4],
                      bool& partial) const override;
  bool setViewImageFrame(const OdDbObjectId& record, int width, int height, const double rect[4],
                         bool partial) override;
  void registerViewKind(const QString& kind, const QString& title, ViewFactory factory) override;
  void unregisterViewKind(const QString& kind) override;
  void setRendererPickHook(PickHook hook) override;
  PickHook rendererPickHook() const override { return m_pickHook; }
  void setEditingHostFactory(EditingHostFactory factory) override { m_hostFactory = std::move(factory); }
  OdGsModule* graphicsModule(OdRxObject* db) override;
  void backstageHidden(bool hidden) override;
  void backstageHiddenUpdate() override;
  void closeAllDocuments(bool ask) override;
  bool releaseViews(OdRxObject* db) override;
  bool ucsGridEnabled(OdRxObject* db) const override;
  IkvnView* createEmbeddedView(OdRxObject* db, QWidget* parent, QWidget* toolBar, int mode, bool a,
                               bool b, bool c) override;
  void attachEmbeddedView(IkvnView* view, OdRxObject* db) override;
  IkvnView* createPreview(OdRxObject* db, int flags) override;
  void followCurrentUcs() override;
  void drawGripGlyph(const OdGePoint3d& point, int glyph, OdGiViewportDraw* draw, int sizePixels,
                     int status, const OdGePoint3d* dragPoint) override;
  int gripGlyphForFlags(int flags) const override;
  bool drawsTerrainIn2D() const override;
  bool transparentTerrain(bool& transparent) const override;

  using IkvnViewSystem::redrawObject;
  using IkvnViewSystem::showSelected;
  using IkvnViewSystem::viewOfDatabase;

  QImage viewImage(IkvnView* view, bool overlay) override;
  QImage drawingImage(OdRxObject* db, int width, int height) override;
  QImage drawingImageWithCamera(OdRxObject* db, int width, int height, const OdGePoint3d& position,
                                const OdGePoint3d& target, const OdGeVector3d& up, double fieldWidth,
                                double fieldHeight, bool perspective) override;
  void zoomExtents(OdRxObject* db) override;
  void zoomViews(OdRxObject* db, double factor) override;

  // ---- for the views
  // Every view of a drawing (all views for null), document windows first.
  QList<kvnViewCore*> viewsOf(OdDbDatabase* db) const;
  QList<kvnViewCore*> allViews() const { return m_views; }
  void viewCreated(kvnViewCore* view);
  void viewDestroyed(kvnViewCore* view);
  // A closed view waiting for its deferred deletion; deleted with the service at the latest.
  void retire(QObject* view);
  void viewActivated(kvnViewCore* view);
  // The user closes a document window: false when the console closes the drawing instead.
  bool documentWindowMayClose(kvnViewCore* view);
  // A click of the view at the pixel; toggle takes a picked entity out of the selection.
  void deliverPick(kvnViewCore* view, const QPoint& pixel, bool toggle);
  // A window (left to right) or crossing (right to left) selection.
  void deliverWindow(kvnViewCore* view, const QPoint& from, const QPoint& to, bool toggle);
  // The cursor moved over the view while a prompt waits.
  void deliverHover(kvnViewCore* view, const QPoint& pixel);
  // Esc in a view with no command running empties the working selection.
  void clearSelectionOf(kvnViewCore* view);
  // Hands the event to the console's receiver of its type; true when it took it.
  bool forwardToConsole(kvnViewCore* view, QEvent* event);
  bool isSelectionDisplayed(OdDbDatabase* db) const;
  // Picks go to a prompt: a command runs in the drawing.
  bool commandRunning(OdDbDatabase* db) const;
  // What the drawing's waiting prompt asks for (kNone without a console).
  IkvnPendingPrompt pendingPrompt(OdDbDatabase* db) const;
  // The working selection of the drawing, as the console (or the service without one) keeps it.
  OdDbObjectIdArray workingSelection(OdDbDatabase* db) const;
  // Shows the drawing's working selection in its views.
  void syncSelection(OdDbDatabase* db);
  ViewFactory viewKindFactory(const QString& kind) const;
  bool hasViewKind(const QString& kind) const override { return m_kinds.contains(kind); }
  const PickHook& pickHook() const { return m_pickHook; }
  // The bitmap device module ("WinBitmap.txv"), loaded on first use; null when it cannot be loaded.
  OdGsModule* bitmapModule();

public slots:
  // Subscribed topics: "selection_changed" shows the new selection,
  // "database_closed" closes the views of drawings the console no longer has.
  void refresh(const QString& topic, const QString& data);

private:
  OdDbDatabase* resolve(OdRxObject* db) const;
  QMdiArea* documentArea();
  kvnViewCore* createView(OdDbDatabase* db);
  void broadcast(const char* topic, const QString& data);
  void setWorkingSelection(OdDbDatabase* db, const OdDbObjectIdArray& ids);
  void closeViews(const QList<kvnViewCore*>& views);

  struct ViewKind
  {
    QString title;
    ViewFactory factory;
  };

  QList<kvnViewCore*> m_views;
  QList<QPointer<QObject>> m_retired;
  kvnViewCore* m_pActive = nullptr;
  QPointer<QMdiArea> m_pArea;
  // The document area made here for a main window without one; it goes with
  // the service (its strings live in this module).
  QPointer<QMdiArea> m_pOwnArea;
  QMap<QString, ViewKind> m_kinds;
  PickHook m_pickHook;
  EditingHostFactory m_hostFactory;
  OdRxModulePtr m_pBitmapModule;
  // Drawings whose selection is not displayed (between setSelectionDisplay(false) and true).
  QHash<OdDbDatabase*, bool> m_selectionHidden;
  // Working selections of drawings while there is no console.
  QHash<OdDbDatabase*, OdDbObjectIdArray> m_ownSelection;
  bool m_backstageHidden = true;
  bool m_followUcs = false;
};

#endif
