#ifndef IKVN_VIEW_SYSTEM_H
#define IKVN_VIEW_SYSTEM_H

// The view system service ("kvn.IViewSystem"): the document windows of the
// main window and their views (IkvnView). Each behaviour is one pure virtual;
// the other names callers use are inline wrappers. A database argument is the
// drawing as OdRxObject*; null means the current drawing.
#include "kvnServices.h"

#include "OdDbObjectId.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdRxObject.h"

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QtPlugin>

#include <functional>

class OdDbDatabase;
class OdGiViewportDraw;
class OdGsModel;
class OdGsModule;
class OdGsView;
class OdGsLayoutHelper;
class QWidget;

// Marks an entity whose display a view's dynamic-drawables manager governs.
class IkvnDynamicDrawable
{
public:
  virtual ~IkvnDynamicDrawable() = default;
};

// The view a dynamic-drawables manager belongs to.
class IkvnDynamicDrawablesView
{
public:
  virtual ~IkvnDynamicDrawablesView() = default;
  virtual OdGsView* graphicsView() const = 0;
  // In render regenerations, every managed entity is shown.
  virtual bool showsAllInRender() const = 0;
};

// The entities of a view whose display the view decides.
class IkvnDynamicDrawablesManager
{
public:
  virtual ~IkvnDynamicDrawablesManager() = default;
  virtual void registerDrawable(const OdDbObjectId& id) = 0;
  virtual void forgetDrawable(const OdDbObjectId& id) = 0;
  virtual bool isKnown(const OdDbObjectId& id) const = 0;
  // Whether a known entity is shown.
  virtual bool isShown(const OdDbObjectId& id) const = 0;
  virtual IkvnDynamicDrawablesView* view() = 0;
};

#define KVN_IVIEW_IID "kvn.IView"
#define KVN_IVIEWSYSTEM_IID "kvn.IViewSystem"

// A document view: a document window (or an embedded view or preview) showing
// one drawing.
class IkvnView
{
public:
  // What a view shows of multi-representation content.
  enum RepresentationType
  {
    kCAD2D = 0,
    kArtistic2D = 1,
    kCAD3D = 2,
    kRender3D = 3,
    kNavigation3D = 4
  };

  virtual ~IkvnView() = default;

  virtual OdDbDatabase* database() const = 0;
  // The drawing widget (object name "kvnView", title naming the drawing).
  virtual QWidget* widget() const = 0;
  virtual void activate(bool active) = 0;
  // Redraws; with regenerate the graphics are made anew.
  virtual void refresh(bool regenerate) = 0;
  // Regenerates and redraws everything.
  virtual void redrawAll() = 0;
  virtual bool is3D() const = 0;
  // The presentation name shown for the view ("3D" keeps it in 3D).
  virtual void setModeText(const QString& text) = 0;
  virtual void setDisplayMode(int mode, int flags) = 0;
  virtual QString viewName() const = 0;
  virtual void setViewName(const QString& name) = 0;
  // Viewport selector 0 is the view's own viewport.
  virtual int representationType(int viewport) const = 0;
  virtual void setRepresentationType(int type, int viewport) = 0;
  // A property dialog that contains the view has ended.
  virtual void onDialogFinished() = 0;
  // "View operation 5". Null when the view has no graphics yet.
  virtual OdGsView* graphicsView() const = 0;
  // "View operation 7", asked with true: the model transient drawables go in.
  virtual OdGsModel* graphicsModel(bool create) const = 0;
  // Device (x, y) to a world point on the view plane.
  virtual bool screenToWorld(double x, double y, int flags, OdGePoint3d& world, int options) const = 0;
  virtual bool worldToScreen(const OdGePoint3d& world, OdGePoint2d& screen) const = 0;
  // A world point's image in the view's UCS: its coordinates in the drawing's current UCS.
  virtual bool projectPoint(const OdGePoint3d& world, OdGePoint3d& projected, int flags) const = 0;
  virtual OdGeMatrix3d worldToDeviceMatrix() const = 0;
  // A point in global screen coordinates to a drawing point.
  virtual bool globalToWorld(const QPoint& global, OdGePoint3d& world) const = 0;
  virtual bool workingPlane(OdGePlane& plane) const = 0;
  virtual bool viewPlane(OdGePlane& plane) const = 0;
  virtual OdGePoint3d position() const = 0;
  virtual OdGePoint3d target() const = 0;
  virtual OdGeVector3d upVector() const = 0;
  virtual double fieldWidth() const = 0;
  virtual double fieldHeight() const = 0;
  virtual bool isPerspective() const = 0;
  virtual void setView(const OdGePoint3d& position, const OdGePoint3d& target,
                       const OdGeVector3d& up, double fieldWidth, double fieldHeight,
                       double lensLength, bool perspective) = 0;
  // "Tavisto", "RadeonRender", "UnrealRender" or empty for the CAD view.
  virtual QString rendererName() const = 0;
  virtual void setRenderer(const QString& name) = 0;
  // True while the view is in a transient state (a renderer still working);
  // a scene state is restored only when it answers false.
  virtual bool isBusy() const = 0;
  virtual void setGridVisible(bool visible) = 0;
  virtual bool isGridVisible() const = 0;
  virtual IkvnDynamicDrawablesManager* dynamicDrawablesManager() = 0;
  // Ends the view (a preview or a collection run's view).
  virtual void closeView() = 0;
  // Stable for the view's life.
  virtual QString kindText() const = 0;
  virtual QCursor viewCursor() const = 0;
  virtual void setViewCursor(const QCursor& cursor) = 0;
  virtual OdDbObjectId activeViewportObject() const = 0;
  // The device with the views of the drawing's active layout; null without graphics.
  virtual OdGsLayoutHelper* layoutHelper() const { return nullptr; }
  // A box about all the view's graphics hold of the drawing, brought up to
  // date without a walk of the drawing (it may be larger after moves and
  // erases); invalid when nothing is drawn or the view keeps no graphics.
  virtual OdGeExtents3d drawingExtents() { return OdGeExtents3d(); }

  void refresh() { refresh(false); }
  void setDisplayModeName(const QString& text) { setModeText(text); }
  int representationType() const { return representationType(0); }
  OdGsView* gsView() const { return graphicsView(); }
  bool worldToScreen(const OdGePoint3d& world, QPoint& screen) const
  {
    OdGePoint2d p;
    if (!worldToScreen(world, p))
      return false;
    screen = QPoint(qRound(p.x), qRound(p.y));
    return true;
  }
  void showGrid(OdRxObject* /*db*/ = nullptr) { setGridVisible(true); }
  void hideGrid() { setGridVisible(false); }
};

Q_DECLARE_INTERFACE(IkvnView, KVN_IVIEW_IID)

// The editing components of one document view (grips). The view system makes
// one per document view through the factory and destroys it before the view;
// the host draws nothing itself (its drawables go into the view's graphics).
// Device coordinates are the view's pixels.
class IkvnViewEditingHost
{
public:
  virtual ~IkvnViewEditingHost() = default;
  // The working selection of the view's drawing changed.
  virtual void selectionChanged() = 0;
  // A left press while no command runs; true when the host took it (it is
  // then neither a pick nor the start of a window selection).
  virtual bool leftPress(const QPoint& device, bool shift) = 0;
  // A right click while no command runs; true when the host took it.
  virtual bool rightClick(const QPoint& device, const QPoint& global) = 0;
  // The cursor moved without a button while no command runs.
  virtual void cursorMoved(const QPoint& device) = 0;
  // True while a command of the host waits for input.
  virtual bool isBusy() const = 0;
  // A point prompt of the view's drawing waits and the cursor is at the
  // device point over the world point: the host may move the world point
  // (object snap); true when it did.
  virtual bool trackPoint(const QPoint& device, OdGePoint3d& world)
  {
    (void)device;
    (void)world;
    return false;
  }
  // The view's layout helper, model and graphics views are about to go
  // (another layout shown, its viewports changed), and were made again.
  virtual void graphicsReleasing() {}
  virtual void graphicsBuilt() {}
};

class IkvnViewSystem
{
public:
  // Makes the widget of a view kind for a drawing.
  typedef std::function<QWidget*(OdDbDatabase* db)> ViewFactory;
  // A pick in a renderer's view: device point -> world point, entity and
  // material references; false when nothing was hit.
  typedef std::function<bool(const QPoint& device, OdGePoint3d& world, QString& entityReference,
                             QString& materialReference)>
    PickHook;

  // Makes the editing host of a document view (null: none).
  typedef std::function<IkvnViewEditingHost*(IkvnView* view)> EditingHostFactory;

  virtual ~IkvnViewSystem() = default;

  static constexpr const char* serviceId() { return KVN_IVIEWSYSTEM_IID; }

  // The drawing's view; null while the drawing is not shown.
  virtual IkvnView* viewOfDatabase(OdRxObject* db, int flags, int index, bool create) = 0;
  // The view of the active document window.
  virtual IkvnView* activeView() = 0;
  // The view under a global screen point (file drops).
  virtual IkvnView* viewAtPoint(const QPoint& global, bool documentsOnly, bool visibleOnly) = 0;
  // The view whose drawing widget (object name "kvnView") this is; null for any other widget.
  virtual IkvnView* viewOfWidget(QWidget* widget)
  {
    (void)widget;
    return nullptr;
  }
  // The drawing's views brought up to date after redraws, visibility and
  // selection changes.
  virtual void updateViews(OdRxObject* db) = 0;
  // The drawing's views regenerated from the entities (after edits, a units
  // conversion or a plot).
  virtual void refreshViews(OdRxObject* db) = 0;
  // One object's graphics redrawn.
  virtual void redrawObject(const OdDbObjectId& id, OdRxObject* db) = 0;
  // The views of a drawing redrawn.
  virtual void redrawViews(OdRxObject* db) = 0;
  virtual void databaseModified(OdRxObject* db) = 0;
  virtual void objectAppended(const OdDbObjectId& id, int flags) = 0;
  // The drawing's views regenerated after its units were scaled.
  virtual void notifyDrawingRescaled(OdRxObject* db) = 0;
  // The document windows of the drawing (null: of every drawing) take their
  // views' titles; the open-windows menu is filled again by the
  // "window_added" topics that follow.
  virtual void refreshWindows(OdRxObject* db) = 0;
  // false, 0 before a selection is changed or erased and before every prompt:
  // the selection is not displayed during the change; true, 0 after a set is
  // committed: the drawing's working selection is displayed.
  virtual void setSelectionDisplay(bool display, int flags) = 0;
  virtual void showSelected(bool selected, const OdDbObjectId& id) = 0;
  // Shows the named view in the drawing's view and makes it the drawing's
  // active viewport's camera; false when there is no view of that name.
  virtual bool applyNamedView(const QString& name, OdRxObject* db) = 0;
  // The named view the active view (or the drawing's) shows; null when none.
  virtual OdDbObjectId currentNamedView(OdRxObject* db) const = 0;
  virtual bool viewRecordByName(OdDbObjectId& record, const QString& name, OdRxObject* db) const = 0;
  // The image frame of a named view; the caller fills the defaults (100 x 100,
  // 0,0,100,100, not partial) which stay when the view has none.
  virtual bool viewImageFrame(const OdDbObjectId& record, int& width, int& height, double rect[4],
                              bool& partial) const = 0;
  // Gives a named view its image frame (pixels, the partial rectangle in
  // percent: left, top, right, bottom); false for no view record or a size
  // outside 1..16384.
  virtual bool setViewImageFrame(const OdDbObjectId& record, int width, int height, const double rect[4],
                                 bool partial) = 0;
  // Document view kinds by name ("UnrealRender", title "Navigation").
  virtual void registerViewKind(const QString& kind, const QString& title, ViewFactory factory) = 0;
  virtual void unregisterViewKind(const QString& kind) = 0;
  // A view kind of that name is registered.
  virtual bool hasViewKind(const QString& kind) const
  {
    (void)kind;
    return false;
  }
  // Document views made later get an editing host from the factory; an
  // empty factory stops that.
  virtual void setEditingHostFactory(EditingHostFactory factory) { (void)factory; }
  // Used while the physics renderer is active; an empty hook removes it.
  virtual void setRendererPickHook(PickHook hook) = 0;
  // The hook set last; empty when none.
  virtual PickHook rendererPickHook() const { return PickHook(); }
  // A graphics module that can make a bitmap device (plotting).
  virtual OdGsModule* graphicsModule(OdRxObject* db) = 0;
  virtual void backstageHidden(bool hidden) = 0;
  virtual void backstageHiddenUpdate() = 0;
  // Closes the document windows without questions.
  virtual void closeAllDocuments(bool ask) = 0;
  // Closes every view of the drawing (document windows, embedded views and
  // previews); true when the caller may delete its embedded view widget.
  virtual bool releaseViews(OdRxObject* db) = 0;
  virtual bool ucsGridEnabled(OdRxObject* db) const = 0;
  // A view without a document window (dimension style preview).
  virtual IkvnView* createEmbeddedView(OdRxObject* db, QWidget* parent, QWidget* toolBar,
                                       int mode, bool a, bool b, bool c) = 0;
  virtual void attachEmbeddedView(IkvnView* view, OdRxObject* db) = 0;
  // A preview of a drawing; closeView() ends it.
  virtual IkvnView* createPreview(OdRxObject* db, int flags) = 0;
  // The views take the new current UCS.
  virtual void followCurrentUcs() = 0;
  virtual void drawGripGlyph(const OdGePoint3d& point, int glyph, OdGiViewportDraw* draw,
                             int sizePixels, int status, const OdGePoint3d* dragPoint) = 0;
  virtual int gripGlyphForFlags(int flags) const = 0;
  // Terrain meshes are drawn in CAD2D too.
  virtual bool drawsTerrainIn2D() const = 0;
  virtual bool transparentTerrain(bool& transparent) const = 0;

  // ---- Images and zoom (previews, thumbnails, the console's "zoom", tests)

  // The view's picture at its size; with overlay also the selection
  // highlight, grips and a rubber band. Null for a view of another system.
  virtual QImage viewImage(IkvnView* view, bool overlay) = 0;
  // The drawing fitted to its extents in width x height pixels, without a
  // view of its own on screen. Null for sizes outside 1..16384.
  virtual QImage drawingImage(OdRxObject* db, int width, int height) = 0;
  // The drawing seen by the camera, in width x height pixels.
  virtual QImage drawingImageWithCamera(OdRxObject* db, int width, int height, const OdGePoint3d& position,
                                        const OdGePoint3d& target, const OdGeVector3d& up, double fieldWidth,
                                        double fieldHeight, bool perspective) = 0;
  // Every view of the drawing shows all of it.
  virtual void zoomExtents(OdRxObject* db) = 0;
  // Every view of the drawing zooms about its middle: a factor above 1
  // magnifies. Factors that are not finite and positive change nothing.
  virtual void zoomViews(OdRxObject* db, double factor) = 0;

  IkvnView* viewOfDatabase(OdRxObject* db) { return viewOfDatabase(db, 0, 0, false); }
  IkvnView* viewOf(OdRxObject* db, int flags = 0, int index = 0, bool create = false)
  {
    return viewOfDatabase(db, flags, index, create);
  }
  IkvnView* documentView(OdRxObject* db, int flags = 0, int index = 0, bool create = false)
  {
    return viewOfDatabase(db, flags, index, create);
  }
  void viewSystemUpdate(OdRxObject* db) { updateViews(db); }
  void refreshDatabaseViews(OdRxObject* db) { refreshViews(db); }
  void redrawObject(const OdDbObjectId& id) { redrawObject(id, nullptr); }
  void selectionChangeBracket(bool display, int flags = 0) { setSelectionDisplay(display, flags); }
  void showSelected(bool selected, const OdDbObjectId& id, const void* /*a*/, const void* /*b*/)
  {
    showSelected(selected, id);
  }
  bool currentViewRecord(OdDbObjectId& record, OdRxObject* db = nullptr) const
  {
    record = currentNamedView(db);
    return !record.isNull();
  }
};

Q_DECLARE_INTERFACE(IkvnViewSystem, KVN_IVIEWSYSTEM_IID)

// The view system service of the running application, or null.
inline IkvnViewSystem* getViewSystem() { return kvnFindService<IkvnViewSystem>(); }

#endif
