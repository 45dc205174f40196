/*
 * Shows drawings and turns mouse, wheel and key input into calls on the view they belong to. A
 * drawing widget serves two kinds of view: an MDI window with layout tabs, and a plain object
 * without a window of its own. Mouse, wheel and key events are offered to the console first; what
 * it leaves goes in some cases to an editing host, and otherwise becomes a pan, orbit, zoom, pick
 * or window selection. The widget holds a bare link to its view, so both views detach it before
 * they go, and both leave the view system when closed or destroyed.
 */
#include "kvnDocumentWindow.h"

#include "kvnViewJournal.h"
#include "kvnViewSystem.h"

#include "IkvnMainWindow.h"
#include "OdDbDictionary.h"
#include "OdDbLayout.h"
#include "OdError.h"
#include "OdResBuf.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// ---- drawing widget ------------------------------------------------------------------------

kvnViewWidget::kvnViewWidget(kvnViewCore* view, QWidget* parent)
  : QWidget(parent), m_pView(view)
{
  setObjectName(QStringLiteral("kvnView"));
  // Without tracking, Qt sends move events only while a button is down, and the hover branch of
  // mouseMoveEvent would not run.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background before a paint, so paintEvent has to cover the whole widget
  // itself, also when there is no view or no image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(64, 48);
  // With OpenGL a child widget covers this one and draws; without it paintEvent draws an image.
  // The other methods test m_pGl to tell the two apart.
  if (kvnGlViewAvailable())
  {
    // The view is asked for at each frame: the view may build its graphics anew, or go.
    m_pGl = new kvnGlViewWidget(
      [this]() { return m_pView ? m_pView->prepareFrame() : nullptr; },
      this);
    m_pGl->setOverlayPainter([this](QPainter& p) {
      if (m_pView)
        m_pView->paintOverlay(p);
    });
    // No layout manages the child, so its size is set by hand, here and again in resizeEvent.
    m_pGl->setGeometry(rect());
    // Each frame the OpenGL widget shows, with its size.
    connect(m_pGl, &QOpenGLWidget::frameSwapped, this, [this]() {
      KVN_VIEW_JOURNAL("IkvnView::glFrameShown", QJsonObject{{QStringLiteral("view"), m_pView ? m_pView->title() : QString()},
                                                             {QStringLiteral("width"), m_pGl->width()},
                                                             {QStringLiteral("height"), m_pGl->height()}});
    });
  }
}

void kvnViewWidget::paintEvent(QPaintEvent*)
{
  if (m_pGl)
  {
    // The OpenGL widget draws; the view's camera still follows this widget's size.
    if (m_pView)
      m_pView->resizeDevice(size());
    return;
  }
  QPainter painter(this);
  if (!m_pView)
  {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  // Comes before the image is composed, so that the image has the widget's present size.
  m_pView->resizeDevice(size());
  const QImage image = m_pView->composedImage();
  if (image.isNull())
    painter.fillRect(rect(), Qt::white);
  else
    painter.drawImage(0, 0, image);
}

void kvnViewWidget::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  if (m_pGl)
    m_pGl->setGeometry(rect());
  // A resize while shown is the window's layout changing (a dock's size).
  if (m_pView)
    m_pView->resizeDevice(size(), isVisible());
}

// True means the event is used up and the handler must do nothing more with it. A detached widget
// or a missing view system gives false.
bool kvnViewWidget::consoleTakes(QEvent* event)
{
  kvnViewSystem* pSystem = kvnViewSystem::instance();
  return m_pView && pSystem && pSystem->forwardToConsole(m_pView, event);
}

void kvnViewWidget::mousePressEvent(QMouseEvent* event)
{
  if (!m_pView || consoleTakes(event))
    return;
  if (kvnViewSystem* pSystem = kvnViewSystem::instance())
    pSystem->viewActivated(m_pView);
  // The press point stays fixed for the whole drag, as the start for the threshold and as one
  // corner of the selection window; the last point moves along with each event.
  m_pressPos = m_lastPos = event->pos();
  // hostTakes() is asked first, as the editing host is used only when it says yes.
  if (event->button() == Qt::LeftButton && m_pView->hostTakes() &&
      m_pView->editingHost()->leftPress(event->pos(), (event->modifiers() & Qt::ShiftModifier) != 0))
  {
    // The host took the press (a grip): no pick, no window selection.
    m_drag = kNoDrag;
    event->accept();
    return;
  }
  switch (event->button())
  {
  case Qt::LeftButton:
    m_drag = kLeftPress;
    break;
  case Qt::MiddleButton:
    m_drag = (event->modifiers() & Qt::ShiftModifier) ? kOrbit : kPan;
    break;
  case Qt::RightButton:
    // Still undecided: released near the press point it asks for a menu, moved further it becomes
    // an orbit. The middle button pans or orbits at once, without a threshold.
    m_drag = kOrbitPress;
    break;
  default:
    break;
  }
  event->accept();
}

void kvnViewWidget::mouseMoveEvent(QMouseEvent* event)
{
  if (!m_pView || consoleTakes(event))
    return;
  const QPoint pos = event->pos();
  const QPoint delta = pos - m_lastPos;
  // Measured from the press point as the sum of both axes: 3 across and 2 down make 5. Once a
  // press has become a window or an orbit, moving back does not undo that.
  const bool beyond = (pos - m_pressPos).manhattanLength() >= kDragThreshold;
  switch (m_drag)
  {
  case kLeftPress:
    if (!beyond)
      break;
    // The change is made once, and the fall through lets the same move already draw the rubber
    // band.
    m_drag = kWindow;
    Q_FALLTHROUGH();
  case kWindow:
    // Normalizing loses the direction of the drag, so it is passed along: a press at x = 200
    // dragged to x = 150 gives true.
    m_pView->setRubberBand(QRect(m_pressPos, pos).normalized(), pos.x() < m_pressPos.x());
    break;
  case kPan:
    m_pView->panByPixels(delta);
    break;
  case kOrbitPress:
    if (!beyond)
      break;
    m_drag = kOrbit;
    Q_FALLTHROUGH();
  case kOrbit:
    m_pView->orbitByPixels(delta);
    break;
  case kNoDrag:
    if (m_pView->hostTakes())
      m_pView->editingHost()->cursorMoved(pos);
    if (kvnViewSystem* pSystem = kvnViewSystem::instance())
      pSystem->deliverHover(m_pView, pos);
    break;
  }
  // Updated even while a press waits for the threshold, so an orbit starts with the latest step
  // and does not jump by the whole way from the press point.
  m_lastPos = pos;
}

void kvnViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
  if (!m_pView || consoleTakes(event))
    return;
  kvnViewSystem* pSystem = kvnViewSystem::instance();
  const bool toggle = (event->modifiers() & Qt::ShiftModifier) != 0;
  // The state is reset before anything is delivered, so a handler called from here finds no drag
  // in progress.
  const Drag drag = m_drag;
  m_drag = kNoDrag;
  if (!pSystem)
    return;
  // The button must match the one that began the drag; releasing another one ends the drag without
  // a pick or a selection.
  if (drag == kLeftPress && event->button() == Qt::LeftButton)
    pSystem->deliverPick(m_pView, event->pos(), toggle);
  else if (drag == kWindow && event->button() == Qt::LeftButton)
  {
    m_pView->setRubberBand(QRect(), false);
    // The two corners go over unsorted, so the receiver can still tell which way the window was
    // drawn.
    pSystem->deliverWindow(m_pView, m_pressPos, event->pos(), toggle);
  }
  else if (drag == kOrbitPress && event->button() == Qt::RightButton)
  {
    // The host is asked first; if it takes the click, the shared menu stays closed.
    if (m_pView->hostTakes() && m_pView->editingHost()->rightClick(event->pos(), event->globalPos()))
      return;
    // A right click without a drag: the application's context menu, when it holds entries.
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    QMenu* menu = app ? app->sharedContextMenu() : nullptr;
    if (menu && !menu->actions().isEmpty())
      menu->popup(event->globalPos());
  }
}

// Qt sends the second press of a double click here, not to mousePressEvent. No drag starts from
// it, so a left double click picks once, at its first release.
void kvnViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (!m_pView || consoleTakes(event))
    return;
  // A middle double click fits the drawing into the view.
  if (event->button() == Qt::MiddleButton)
    m_pView->zoomToExtents();
}

void kvnViewWidget::wheelEvent(QWheelEvent* event)
{
  if (!m_pView || consoleTakes(event))
    return;
  // One wheel notch is 120 units and scales by 1.25; a notch back gives 1 / 1.25 = 0.8, so the two
  // cancel out. Finer devices send parts of a notch, such as 60 for half a step. A purely
  // horizontal wheel gives 0 and no zoom.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0.0)
    m_pView->zoomAbout(event->position(), std::pow(1.25, steps));
  event->accept();
}

void kvnViewWidget::keyPressEvent(QKeyEvent* event)
{
  if (!m_pView || consoleTakes(event))
    return;
  if (event->key() == Qt::Key_Escape)
  {
    if (kvnViewSystem* pSystem = kvnViewSystem::instance())
      pSystem->clearSelectionOf(m_pView);
    m_pView->setRubberBand(QRect(), false);
    // With the drag dropped, releasing the button that is still held makes no pick or selection.
    m_drag = kNoDrag;
    return;
  }
  // The base class leaves the key unaccepted, so it can go on to the parent widget.
  QWidget::keyPressEvent(event);
}

void kvnViewWidget::focusInEvent(QFocusEvent* event)
{
  QWidget::focusInEvent(event);
  if (kvnViewSystem* pSystem = kvnViewSystem::instance())
    if (m_pView)
      pSystem->viewActivated(m_pView);
}

// ---- document window -----------------------------------------------------------------------

kvnDocumentWindow::kvnDocumentWindow(kvnViewSystem* system, OdDbDatabase* db)
  : QMdiSubWindow(nullptr), kvnViewCore(system, db, kDocument)
{
  // Closing also deletes the window, so it has to live on the heap and must not be used after a
  // close that was accepted.
  setAttribute(Qt::WA_DeleteOnClose);
  // A container, so that a renderer's widget can take the drawing widget's place.
  QWidget* pContainer = new QWidget;
  QStackedLayout* pLayout = new QStackedLayout(pContainer);
  pLayout->setContentsMargins(0, 0, 0, 0);
  kvnViewWidget* pView = new kvnViewWidget(this, pContainer);
  pLayout->addWidget(pView);
  QWidget* pFrame = new QWidget;
  QVBoxLayout* pColumn = new QVBoxLayout(pFrame);
  pColumn->setContentsMargins(0, 0, 0, 0);
  pColumn->setSpacing(0);
  pColumn->addWidget(pContainer, 1);
  m_pTabs = new QTabBar(pFrame);
  m_pTabs->setObjectName(QStringLiteral("kvnLayoutTabs"));
  m_pTabs->setShape(QTabBar::RoundedSouth);
  m_pTabs->setExpanding(false);
  m_pTabs->setDrawBase(false);
  pColumn->addWidget(m_pTabs);
  setWidget(pFrame);
  setDrawingWidget(pView);
  setWindowTitle(title());
  resize(800, 600);
  fillLayoutTabs();
  // Connected after the first fill, so that building the tabs does not choose a layout; later
  // fills block the signal instead.
  connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) { layoutTabChosen(index); });
}

void kvnDocumentWindow::currentLayoutShown() { fillLayoutTabs(); }

// Matches the tabs to the drawing: "Model" first, then the paper layouts by tab order. Existing
// tabs are renamed and only the difference is added or removed. Without a drawing, "Model" alone
// remains.
void kvnDocumentWindow::fillLayoutTabs()
{
  if (!m_pTabs)
    return;
  OdDbDatabase* pDb = drawing();
  QStringList names{QStringLiteral("Model")};
  QString current = names.first();
  if (pDb)
  {
    std::vector<std::pair<int, QString>> paper;
    if (OdDbDictionaryPtr pLayouts = OdDbDictionary::cast(pDb->getLayoutDictionaryId(false).openObject()))
      for (OdDbDictionaryIteratorPtr it = pLayouts->newIterator(); !it->done(); it->next())
      {
        OdDbLayoutPtr pLayout = OdDbLayout::cast(it->objectId().openObject());
        // The model layout is in the dictionary too; it is told by its block and skipped, as
        // "Model" already heads the list.
        if (!pLayout.isNull() && pLayout->getBlockTableRecordId() != pDb->getModelSpaceId())
          paper.emplace_back(pLayout->getTabOrder(), pLayout->getLayoutName().toQString());
      }
    // Stable, so layouts with the same tab order keep the order of the dictionary.
    std::stable_sort(paper.begin(), paper.end(),
                     [](const std::pair<int, QString>& a, const std::pair<int, QString>& b) { return a.first < b.first; });
    for (const auto& layout : paper)
      names.append(layout.second);
    // When the variable cannot be read, the current tab stays "Model".
    try
    {
      current = pDb->getSysVar(OD_T("CTAB"))->getString().toQString();
    }
    catch (const OdError&)
    {
    }
  }
  // Removing, adding or selecting a tab would otherwise emit currentChanged and make
  // layoutTabChosen switch the drawing's layout.
  const QSignalBlocker blocker(m_pTabs);
  while (m_pTabs->count() > names.size())
    m_pTabs->removeTab(m_pTabs->count() - 1);
  for (int i = 0; i < names.size(); ++i)
    if (i < m_pTabs->count())
      m_pTabs->setTabText(i, names[i]);
    else
      m_pTabs->addTab(names[i]);
  // A name that is not in the list gives -1, which the lower bound turns into 0, the model tab.
  m_pTabs->setCurrentIndex(std::max(0, int(names.indexOf(current))));
}

void kvnDocumentWindow::layoutTabChosen(int index)
{
  OdDbDatabase* pDb = drawing();
  // The tab bar reports -1 when no tab is current.
  if (!pDb || index < 0)
    return;
  try
  {
    pDb->setCurrentLayout(OdString::fromQString(m_pTabs->tabText(index)));
  }
  catch (const OdError& e)
  {
    qWarning("kvnViewSystem: the layout cannot be made current: %s", qPrintable(e.description().toQString()));
  }
  // If the view has not followed, the tabs are filled again from the drawing, so after a failed
  // switch the selection returns to the layout that is really current.
  if (!followCurrentLayout())
    fillLayoutTabs();
  invalidateImage();
}

kvnDocumentWindow::~kvnDocumentWindow()
{
  // The child widgets are deleted by QWidget's destructor, after this body has run. Detached, the
  // drawing widget cannot reach the view in between.
  if (kvnViewWidget* pView = drawingWidget())
    pView->detach();
  detachFromSystem();
}

void kvnDocumentWindow::closeQuietly()
{
  // Has to be set before close(), as closeEvent reads it to skip the question to the view system.
  m_closingQuietly = true;
  close();
}

void kvnDocumentWindow::closeEvent(QCloseEvent* event)
{
  if (!m_closingQuietly && m_pSystem && !m_pSystem->documentWindowMayClose(this))
  {
    // An ignored close event keeps the window open, and nothing has been detached yet.
    event->ignore();
    return;
  }
  // The destructor calls this again, so a second call must do no harm.
  detachFromSystem();
  if (m_pSystem)
    m_pSystem->retire(this);
  QMdiSubWindow::closeEvent(event);
}

void kvnDocumentWindow::showRendererWidget(QWidget* rendererWidget)
{
  QWidget* pContainer = QMdiSubWindow::widget();
  QStackedLayout* pLayout = pContainer ? qobject_cast<QStackedLayout*>(pContainer->layout()) : nullptr;
  if (!pLayout)
  {
    kvnViewCore::showRendererWidget(rendererWidget);
    return;
  }
  // Drop an earlier renderer's widget.
  while (pLayout->count() > 1)
  {
    QWidget* pOld = pLayout->widget(1);
    pLayout->removeWidget(pOld);
    if (pOld != rendererWidget)
      pOld->deleteLater();
  }
  if (rendererWidget)
  {
    pLayout->addWidget(rendererWidget);
    pLayout->setCurrentWidget(rendererWidget);
  }
  else if (drawingWidget())
    pLayout->setCurrentWidget(drawingWidget());
}

// Closes without asking, and the close deletes the window as well, so the caller must not use the
// view afterwards.
void kvnDocumentWindow::destroyView() { closeQuietly(); }

// ---- view without a document window -----------------------------------------------------

kvnDocumentView::kvnDocumentView(kvnViewSystem* system, OdDbDatabase* db, Kind kind, QWidget* parent, bool withWidget)
  : QObject(nullptr), kvnViewCore(system, db, kind)
{
  // Without a widget the view has no drawing widget, which the destructor allows for. With a null
  // parent the widget becomes a top-level one, which this view has to delete itself.
  if (withWidget)
    setDrawingWidget(new kvnViewWidget(this, parent));
}

kvnDocumentView::~kvnDocumentView()
{
  kvnViewWidget* pView = drawingWidget();
  if (pView)
  {
    pView->detach();
    // A widget of the caller's parent is the caller's; our own top-level one goes with the view.
    if (!pView->parentWidget())
      delete pView;
  }
  detachFromSystem();
}

void kvnDocumentView::destroyView()
{
  // Later, as the call may come from the view's own widget; the service
  // deletes it first when it goes away before that.
  detachFromSystem();
  if (m_pSystem)
    m_pSystem->retire(this);
  deleteLater();
}
