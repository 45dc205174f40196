#ifndef KVN_VIEW_CORE_H
#define KVN_VIEW_CORE_H

// The part of a document view that needs no widget: a bitmap device with the
// views of the drawing's active layout, the camera moves, picking and window
// selection through the graphics view, the selection shown with grips and
// highlight, and the per-view state of IkvnView. Document windows, embedded
// views and headless views all derive from it; the drawing widget only shows
// image() with the overlay (or has OpenGL draw gsView() under the overlay)
// and feeds the mouse to it.
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBitmapDevice.h"
#include "OdGsLayoutHelper.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>

#include <memory>
#include <vector>

class QObject;
class QPainter;
class QWidget;
class kvnViewSystem;
class kvnViewWidget;

// The dynamic drawables of one view: a known entity is shown; in render
// regenerations every one is.
class kvnDynamicDrawables : public IkvnDynamicDrawablesManager, public IkvnDynamicDrawablesView
{
public:
  explicit kvnDynamicDrawables(const IkvnView* view) : m_pView(view) {}
  void registerDrawable(const OdDbObjectId& id) override;
  void forgetDrawable(const OdDbObjectId& id) override;
  bool isKnown(const OdDbObjectId& id) const override;
  bool isShown(const OdDbObjectId& id) const override;
  IkvnDynamicDrawablesView* view() override { return this; }
  OdGsView* graphicsView() const override;
  bool showsAllInRender() const override { return true; }

private:
  const IkvnView* m_pView;
  QSet<OdDbStub*> m_ids;
};

class kvnViewCore : public IkvnView
{
public:
  // What the view is; the kind text of IkvnView follows it.
  enum Kind
  {
    kDocument,
    kEmbedded,
    kPreview,
    kHeadless
  };

  kvnViewCore(kvnViewSystem* system, OdDbDatabase* db, Kind kind);
  ~kvnViewCore() override;
  kvnViewCore(const kvnViewCore&) = delete;
  kvnViewCore& operator=(const kvnViewCore&) = delete;

  // The concrete object (a QMdiSubWindow or a QObject): Qt context of the view.
  virtual QObject* viewObject() = 0;
  // The document window, or null.
  virtual QWidget* frame() { return nullptr; }

  Kind kind() const { return m_kind; }
  // Links (or unlinks) this view as the graphics view of its drawing's active viewport.
  void linkViewport(bool link);
  OdDbDatabase* drawing() const { return m_pDb.get(); }
  // Shows another drawing (an embedded view attached anew).
  void setDrawing(OdDbDatabase* db);
  // The file name of the drawing, or "Drawing" for one without a file.
  QString title() const;
  kvnViewWidget* drawingWidget() const { return m_pWidget; }
  void setDrawingWidget(kvnViewWidget* widget);

  // ---- graphics
  OdGsView* gsView() const;
  OdGsModel* mainModel() const;
  QSize deviceSize() const { return m_size; }
  // A view already seen (a frame drawn, or its widget shown: shown) keeps
  // its scale and centre, parallel or perspective, its field following the
  // size; before that the field is kept, as a view set up before it is shown
  // expects.
  void resizeDevice(const QSize& size, bool shown = false);
  // The rendered drawing (rendered again when something changed).
  const QImage& image();
  // The drawing with the selection highlight and grips, and the rubber band.
  QImage composedImage();
  // Marks the picture out of date; the widget repaints later.
  void invalidateImage();
  // An object of the drawing changed: the widget paints (the model draws
  // again what changed).
  void drawingChanged();
  // Records everything again (regeneration) and redraws.
  void regenerate();
  // One drawable recorded again.
  void redrawDrawable(const OdDbObjectId& id);
  void appendDrawable(const OdDbObjectId& id);
  void zoomToExtents();
  // A drawing's view, as a document (or headless) view builds it from the record, shows the drawing whole
  // where its record shows nothing of the drawing's extents or only a dot of
  // them (a drawing saved without a view of it, far from the origin): once
  // a build, when the view has a size and the drawing extents.
  void showDrawingOutOfView();

  // ---- camera moves in device pixels
  // Zooms by the factor keeping the world point under the pixel in place.
  void zoomAbout(const QPointF& pixel, double factor);
  // The drawing follows the cursor by the pixel delta.
  void panByPixels(const QPointF& delta);
  void orbitByPixels(const QPointF& delta);

  // ---- picking
  // The entities under the pick box at the pixel, nearest first.
  std::vector<OdDbObjectId> pickEntities(const QPoint& pixel) const;
  // Window (wholly inside) or crossing selection of the pixel rectangle.
  std::vector<OdDbObjectId> selectEntities(const QPoint& from, const QPoint& to, bool crossing) const;
  // The world point on the view plane (or the working plane when the view looks along its normal).
  OdGePoint3d pixelToWorld(const QPointF& pixel) const;
  QPointF worldToPixel(const OdGePoint3d& world) const;

  // ---- selection display
  void setShownSelection(const OdDbObjectIdArray& ids);
  const OdDbObjectIdArray& shownSelection() const { return m_shown; }
  void setHighlighted(const OdDbObjectId& id, bool on);
  // Rubber band of a window selection in progress (null rectangle: none).
  void setRubberBand(const QRect& rect, bool crossing);
  void paintOverlay(QPainter& painter);

  // ---- IkvnView
  OdDbDatabase* database() const override;
  QWidget* widget() const override;
  void activate(bool active) override;
  void refresh(bool regenerate) override;
  void redrawAll() override;
  bool is3D() const override;
  void setModeText(const QString& text) override;
  void setDisplayMode(int mode, int flags) override;
  QString viewName() const override;
  void setViewName(const QString& name) override;
  int representationType(int viewport) const override;
  void setRepresentationType(int type, int viewport) override;
  void onDialogFinished() override;
  OdGsView* graphicsView() const override;
  OdGsModel* graphicsModel(bool create) const override;
  bool screenToWorld(double x, double y, int flags, OdGePoint3d& world, int options) const override;
  bool worldToScreen(const OdGePoint3d& world, OdGePoint2d& screen) const override;
  bool projectPoint(const OdGePoint3d& world, OdGePoint3d& projected, int flags) const override;
  OdGeMatrix3d worldToDeviceMatrix() const override;
  bool globalToWorld(const QPoint& global, OdGePoint3d& world) const override;
  bool workingPlane(OdGePlane& plane) const override;
  bool viewPlane(OdGePlane& plane) const override;
  OdGePoint3d position() const override;
  OdGePoint3d target() const override;
  OdGeVector3d upVector() const override;
  double fieldWidth() const override;
  double fieldHeight() const override;
  bool isPerspective() const override;
  void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& up,
               double fieldWidth, double fieldHeight, double lensLength, bool perspective) override;
  QString rendererName() const override;
  void setRenderer(const QString& name) override;
  bool isBusy() const override;
  void setGridVisible(bool visible) override;
  bool isGridVisible() const override;
  IkvnDynamicDrawablesManager* dynamicDrawablesManager() override;
  void closeView() override;
  QString kindText() const override;
  QCursor viewCursor() const override;
  void setViewCursor(const QCursor& cursor) override;
  OdDbObjectId activeViewportObject() const override;
  OdGsLayoutHelper* layoutHelper() const override { return m_pHelper.get(); }
  OdGeExtents3d drawingExtents() override;

  // ---- editing host (owned; destroyed before the view's graphics)
  IkvnViewEditingHost* editingHost() const { return m_host.get(); }
  void setEditingHost(IkvnViewEditingHost* host) { m_host.reset(host); }
  // The host is told and may take the input (no command runs).
  bool hostTakes() const;

  using IkvnView::refresh;
  using IkvnView::representationType;
  using IkvnView::worldToScreen;

  // The renderer shown, without a journal line (rendererName() is the callers').
  const QString& renderer() const { return m_renderer; }
  // The named view last applied (null when none).
  OdDbObjectId namedView() const { return m_namedView; }
  void setNamedView(const OdDbObjectId& id) { m_namedView = id; }

  // The view shows the drawing's current layout (model space while TILEMODE
  // is 1): when another one became current, or a viewport of the paper
  // layout shown came, changed or went, its views are set up anew. True
  // when they were.
  bool followCurrentLayout();
  // The models' recordings up to date with what is shown (for extents and
  // picks): the bitmap frame drawn, or only the recordings where the OpenGL
  // widget draws the frames.
  void updateRecordings();
  // A viewport of the paper layout shown changed: its views are set up anew
  // at the next frame.
  void layoutViewportsChanged();
  // Before a frame is drawn (by the bitmap device or OpenGL): the layout
  // followed, a paper layout's viewports placed on its sheet, and the next
  // change asks for a paint again. The view to draw (the overall view of a
  // paper layout; the device holds its viewports' views after it).
  OdGsView* prepareFrame();

protected:
  // The view's graphics show another layout now.
  virtual void currentLayoutShown() {}
  // Puts the renderer's widget in place of the drawing widget (null: back).
  virtual void showRendererWidget(QWidget* rendererWidget);
  // Removes the view from its system and deletes it later.
  virtual void destroyView() = 0;
  void detachFromSystem();

  kvnViewSystem* m_pSystem;

private:
  void buildGraphics();
  void releaseGraphics();
  void journal(const char* call) const;
  OdGsViewImpl* viewImpl() const;
  void renderHighlight();
  // Repaints the drawing widget (and its OpenGL drawing) later.
  void updateWidget();

  Kind m_kind;
  OdDbDatabasePtr m_pDb;
  OdGiContextForDbDatabasePtr m_pContext;
  OdGsDevicePtr m_pDevice;
  OdGsBitmapDevice* m_pBitmap = nullptr;
  OdGsLayoutHelperPtr m_pHelper;
  // Asks for a new image when TILEMODE (and so the current layout) changes,
  // and a paint when an object changes.
  OdSmartPtr<OdDbDatabaseReactor> m_pLayoutReactor;
  // The selection drawn again alone, in a device of its own, for the highlight.
  OdGsDevicePtr m_pHighlightDevice;
  OdGsViewPtr m_pHighlightView;
  OdGsModelPtr m_pHighlightModel;
  QPointer<kvnViewWidget> m_pWidget;
  QPointer<QWidget> m_pRendererWidget;
  QSize m_size = QSize(800, 600);
  // The size of the last frame drawn; empty before the first.
  QSize m_drawnSize;
  bool m_dirty = true;
  bool m_highlightDirty = true;
  // A paint asked for by a change and not yet drawn.
  bool m_paintAsked = false;
  bool m_layoutViewportsChanged = false;
  // Whether the view the record gave was checked against the drawing (showDrawingOutOfView).
  bool m_recordViewChecked = false;
  // Where the view looked when its graphics were built (the drawing's recorded view).
  OdGePoint3d m_builtPosition, m_builtTarget;
  QImage m_highlight;
  OdDbObjectIdArray m_shown;
  OdDbObjectIdArray m_highlighted;
  QRect m_rubberBand;
  bool m_rubberCrossing = false;
  QString m_viewName;
  QString m_modeText;
  int m_displayMode = 0;
  QString m_renderer;
  bool m_grid = false;
  QCursor m_cursor;
  OdDbObjectId m_namedView;
  // Representations of viewport selectors other than 0, which have no record.
  QHash<int, int> m_otherRepresentations;
  kvnDynamicDrawables m_dynamicDrawables{this};
  bool m_detached = false;
  std::unique_ptr<IkvnViewEditingHost> m_host;
};

#endif
