#ifndef KVN_DOCUMENT_WINDOW_H
#define KVN_DOCUMENT_WINDOW_H

// The widgets of the views: the drawing widget (object name "kvnView") that
// shows a view (drawn with OpenGL by a child widget where the display offers
// it, else the view's image) and turns the mouse into zoom, pan, orbit, picks
// and window selections; the document window of the main window's document area;
// with the layout tabs under the drawing; and the view without a document window (embedded views, previews and
// headless views).
#include "kvnGlViewWidget.h"
#include "kvnViewCore.h"

#include <QMdiSubWindow>
#include <QTabBar>
#include <QObject>
#include <QWidget>

class kvnViewWidget : public QWidget
{
  Q_OBJECT

public:
  kvnViewWidget(kvnViewCore* view, QWidget* parent);

  kvnViewCore* view() const { return m_pView; }
  // The OpenGL drawing over the whole widget, or null where views draw through the bitmap device.
  kvnGlViewWidget* glWidget() const { return m_pGl; }
  // The view is going away: the widget stops calling it.
  void detach() { m_pView = nullptr; }

  // Pixels the mouse must move before a press becomes a drag.
  static constexpr int kDragThreshold = 4;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

private:
  enum Drag
  {
    kNoDrag,
    kLeftPress,
    kWindow,
    kPan,
    kOrbitPress,
    kOrbit
  };
  // The console's receiver of the event took it.
  bool consoleTakes(QEvent* event);

  kvnViewCore* m_pView;
  kvnGlViewWidget* m_pGl = nullptr;
  Drag m_drag = kNoDrag;
  QPoint m_pressPos;
  QPoint m_lastPos;
};

// A view in a document window of the main window's document area.
class kvnDocumentWindow : public QMdiSubWindow, public kvnViewCore
{
  Q_OBJECT
  Q_INTERFACES(IkvnView)

public:
  kvnDocumentWindow(kvnViewSystem* system, OdDbDatabase* db);
  ~kvnDocumentWindow() override;

  QObject* viewObject() override { return this; }
  QWidget* frame() override { return this; }
  // Closes without handing the close to the console.
  void closeQuietly();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showRendererWidget(QWidget* rendererWidget) override;
  void destroyView() override;
  void currentLayoutShown() override;

private:
  // The layout tabs under the drawing (object name "kvnLayoutTabs"): "Model",
  // then the paper layouts in tab order, the current one selected; choosing
  // a tab makes its layout current.
  void fillLayoutTabs();
  void layoutTabChosen(int index);

  bool m_closingQuietly = false;
  QTabBar* m_pTabs = nullptr;
};

// A view without a document window: with a drawing widget under the caller's
// parent (embedded views, previews) or without any widget (headless).
class kvnDocumentView : public QObject, public kvnViewCore
{
  Q_OBJECT
  Q_INTERFACES(IkvnView)

public:
  kvnDocumentView(kvnViewSystem* system, OdDbDatabase* db, Kind kind, QWidget* parent, bool withWidget);
  ~kvnDocumentView() override;

  QObject* viewObject() override { return this; }

protected:
  void destroyView() override;
};

#endif
