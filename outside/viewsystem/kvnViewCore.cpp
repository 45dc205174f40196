/*
 * Shows one drawing through a graphics device and answers the calls of the view interface on it.
 * buildGraphics sets up the main device with its helper and a second device for the selection, and
 * releaseGraphics undoes this; a change of drawing or layout runs both. Changes mostly mark the
 * image dirty and ask the widget to paint, and prepareFrame catches up with the layout before a
 * frame is drawn. composedImage lays the highlight and the overlay over the bitmap. Camera moves
 * go to the helper's active view, from which the picks and the pixel conversions take their
 * matrices.
 */
#include "kvnViewCore.h"

#include "kvnDocumentWindow.h"
#include "kvnRepresentationStore.h"
#include "kvnViewJournal.h"
#include "kvnViewSystem.h"
#include "kvnViewPicks.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbDimStyleTable.h"
#include "OdDbEntity.h"
#include "OdDbGripRefresh.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayout.h"
#include "OdDbViewport.h"
#include "OdError.h"
#include "OdGsModelImpl.h"
#include "OdGsRecordStyle.h"
#include "OdGsSelectionReactor.h"
#include "OdRxObjectImpl.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{
const ODCOLORREF kBackground = ODRGB(255, 255, 255);
// Round the sheet of a paper layout.
const ODCOLORREF kDesk = ODRGB(160, 160, 160);
// The highlight device draws on this colour; every other pixel is selection.
const ODCOLORREF kHighlightKey = ODRGB(1, 2, 3);
// The same blue as the default of kvnGlViewWidget::setHighlighted, so a selection looks alike in
// both ways of drawing.
const QRgb kHighlightColor = qRgb(30, 144, 255);
const QColor kGripColor(0, 90, 255);
constexpr int kGripSize = 7;

// Collects the top-level persistent ids of the hits, in the order reported.
// Draws the entities of a selection, so that a selection of any size is one
// drawable (one node) of the highlight view.
class EntityList : public OdGiDrawableImpl<>
{
public:
  // Filled by renderHighlight, which leaves out repeated ids.
  std::vector<OdDbObjectId> ids;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    for (const OdDbObjectId& id : ids)
      if (OdDbEntityPtr pEnt = OdDbEntity::cast(id.openObject()))
        pWd->geometry().draw(pEnt);
    // True says that the drawing is complete, so no separate pass for each viewport is needed.
    return true;
  }
};

// Switching the layout sets TILEMODE, whichever layout becomes current. An
// object appended, changed or erased asks the widget to paint: the model
// knows what to draw again, but nothing else would paint before the next
// mouse move (an edit from a grip menu, a command's last copy). A viewport
// of the layout shown that comes, changes or goes sets the layout's views
// up again.
class LayoutReactor : public OdDbDatabaseReactor
{
public:
  // A null view cuts the tie: the notifications check m_pView, so they do nothing from then on.
  void attach(kvnViewCore* view, const OdDbObjectId& paperBlock = OdDbObjectId())
  {
    m_pView = view;
    m_paperBlock = paperBlock;
  }
  void headerSysVarChanged(const OdDbDatabase*, const OdString& name) override
  {
    // Only a new frame is asked for here; whether the layout is another one is found out by
    // followCurrentLayout when that frame is made.
    if (m_pView && name.iCompare(OD_T("TILEMODE")) == 0)
      m_pView->invalidateImage();
  }
  void objectAppended(const OdDbDatabase*, const OdDbObject* pObject) override { changed(pObject); }
  void objectReAppended(const OdDbDatabase*, const OdDbObject* pObject) override { changed(pObject); }
  void objectUnAppended(const OdDbDatabase*, const OdDbObject* pObject) override { changed(pObject); }
  void objectModified(const OdDbDatabase*, const OdDbObject* pObject) override
  {
    // Dimensions draw from their style: none of them knows it changed, so
    // all is drawn again, as a regeneration draws it.
    if (m_pView && dynamic_cast<const OdDbDimStyleTableRecord*>(pObject))
      m_pView->regenerate();
    else
      changed(pObject);
  }
  void objectErased(const OdDbDatabase*, const OdDbObject* pObject, bool) override { changed(pObject); }

private:
  void changed(const OdDbObject* pObject)
  {
    if (!m_pView)
      return;
    // Only viewports owned directly by the shown layout's block count. layoutViewportsChanged sets
    // a flag and no more: rebuilding the graphics at this point would remove this reactor from the
    // database in the middle of its own notification.
    if (!m_paperBlock.isNull() && pObject && pObject->ownerId() == m_paperBlock &&
        dynamic_cast<const OdDbViewport*>(pObject))
      m_pView->layoutViewportsChanged();
    m_pView->drawingChanged();
  }
  kvnViewCore* m_pView = nullptr;
  OdDbObjectId m_paperBlock;
};

// The lower left corner comes first and y grows downwards: a size of 800 x 600 gives (0, 600) and
// (800, 0).
OdGsDCRect outputRect(const QSize& size)
{
  return OdGsDCRect(OdGsDCPoint(0, size.height()), OdGsDCPoint(size.width(), 0));
}

QJsonObject viewArgs(const kvnViewCore* view)
{
  QJsonObject args;
  args.insert(QStringLiteral("view"), view->title());
  return args;
}
}

kvnViewCore::kvnViewCore(kvnViewSystem* system, OdDbDatabase* db, Kind kind)
  : m_pSystem(system), m_kind(kind), m_pDb(db)
{
  buildGraphics();
}

kvnViewCore::~kvnViewCore()
{
  // The host goes first, while the view and the model still exist. With m_host empty,
  // releaseGraphics no longer calls it.
  m_host.reset();
  if (m_pWidget)
    m_pWidget->detach();
  detachFromSystem();
  releaseGraphics();
}

void kvnViewCore::detachFromSystem()
{
  // The flag is set before the system is told, so the destructor after an earlier detach, or a
  // call coming back from viewDestroyed, does not report the view twice.
  if (m_detached)
    return;
  m_detached = true;
  if (m_pSystem)
    m_pSystem->viewDestroyed(this);
}

void kvnViewCore::setDrawing(OdDbDatabase* db)
{
  if (db == m_pDb.get())
    return;
  // The old drawing must still be in m_pDb here, because releaseGraphics takes the reactor and the
  // viewport link off it.
  releaseGraphics();
  m_pDb = db;
  // These ids belong to the old drawing and mean nothing in the new one.
  m_shown.clear();
  m_highlighted.clear();
  m_namedView = OdDbObjectId();
  buildGraphics();
  if (m_pWidget)
    m_pWidget->setWindowTitle(title());
  invalidateImage();
}

// Zooms to the extents once if the camera the graphics were built with misses the drawing or shows
// it as a mere dot. The decision is made once for each build: m_recordViewChecked stays false
// while the size, the file name or valid extents are missing, so that a later call, such as the
// one from resizeDevice, can still make it.
void kvnViewCore::showDrawingOutOfView()
{
  OdGsView* pView = gsView();
  OdGsModelImpl* pModel = dynamic_cast<OdGsModelImpl*>(mainModel());
  if ((m_kind != kDocument && m_kind != kHeadless) || m_pDb.isNull() || !pView || !pModel ||
      dynamic_cast<OdGsPaperLayoutHelper*>(m_pHelper.get()))
    return;
  // Only a drawing read from a file has a view of its own recorded, which may miss it.
  if (m_recordViewChecked || m_size.isEmpty() || m_pDb->getFilename().isEmpty())
    return;
  // A camera set since (a command's, an animation's) is the one to keep.
  if (!pView->position().isEqualTo(m_builtPosition) || !pView->target().isEqualTo(m_builtTarget))
  {
    m_recordViewChecked = true;
    return;
  }
  // The extents come from the recordings, which must therefore be up to date before they are read.
  updateRecordings();
  const OdGeExtents3d extents = pModel->extents();
  if (!extents.isValidExtents())
    return;
  m_recordViewChecked = true;
  const OdGePoint3d low = extents.minPoint(), high = extents.maxPoint();
  // The extents' corners across and up the view, about its target.
  const OdGeVector3d eye = pView->position() - pView->target();
  if (eye.isZeroLength() || pView->upVector().isZeroLength())
    return;
  // Up crossed with the direction to the eye points to the right of the screen: with y up and the
  // eye on +z, the result is +x.
  const OdGeVector3d up = pView->upVector().normal(), side = up.crossProduct(eye.normal());
  double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
  for (int corner = 0; corner < 8; ++corner)
  {
    // The three bits of corner choose low or high for x, y and z: corner 5 is binary 101, so high
    // x, low y and high z. All eight corners are needed because a tilted camera can have any of
    // them at the edge.
    const OdGePoint3d p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
    const OdGeVector3d d = p - pView->target();
    left = std::min(left, d.dotProduct(side));
    right = std::max(right, d.dotProduct(side));
    bottom = std::min(bottom, d.dotProduct(up));
    top = std::max(top, d.dotProduct(up));
  }
  const double w = pView->fieldWidth() / 2.0, h = pView->fieldHeight() / 2.0;
  // The offsets count from the target, taken as the middle of the field. A field 100 wide covers
  // -50 to 50, so a drawing from 60 to 90 is outside, while one that only touches the field is
  // not.
  const bool outside = right < -w || left > w || top < -h || bottom > h;
  // With a field of 100 by 80, the larger side must be under 0.001 * 40 = 0.04 to count as a dot.
  const bool dot = std::max(right - left, top - bottom) < 1e-3 * std::min(w, h);
  if (outside || dot)
    zoomToExtents();
}

// A drawing without a file name and a view without a drawing are both called "Drawing". The
// journal entries name the view by this text as well.
QString kvnViewCore::title() const
{
  const QString path = m_pDb.isNull() ? QString() : m_pDb->getFilename().toQString();
  return path.isEmpty() ? QStringLiteral("Drawing") : QFileInfo(path).fileName();
}

void kvnViewCore::setDrawingWidget(kvnViewWidget* widget)
{
  m_pWidget = widget;
  if (widget)
  {
    widget->setWindowTitle(title());
    if (widget->width() > 0 && widget->height() > 0)
      resizeDevice(widget->size());
  }
}

// ---- graphics -----------------------------------------------------------------------------

void kvnViewCore::buildGraphics()
{
  // Without a drawing nothing is built; gsView, mainModel and viewImpl then answer null, which
  // their callers have to check.
  if (m_pDb.isNull())
    return;
  OdGsModule* pModule = m_pSystem ? m_pSystem->bitmapModule() : nullptr;
  // Both devices are made here. Without a system, or without a module from it, the bitmap device
  // is created directly.
  auto makeDevice = [pModule]() {
    return pModule ? pModule->createBitmapDevice()
                   : OdGsDevicePtr(OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject());
  };
  m_pDevice = makeDevice();
  m_pBitmap = dynamic_cast<OdGsBitmapDevice*>(m_pDevice.get());
  m_pContext = OdGiContextForDbDatabase::createObject();
  m_pContext->setDatabase(m_pDb, true);
  m_pContext->setPaletteBackground(kBackground);
  m_pDevice->setUserGiContext(m_pContext);
  m_pDevice->setBackgroundColor(kBackground);
  m_pDevice->setLogicalPalette(odcmAcadPalette(kBackground), 256);
  // The class of the helper tells a paper layout from model space; the casts to
  // OdGsPaperLayoutHelper here and in the other methods rest on that.
  m_pHelper = OdDbGsManager::setupActiveLayoutViewsWithSheet(m_pDevice, m_pContext);
  OdDbObjectId paperBlock;
  if (OdGsPaperLayoutHelper* pPaper = dynamic_cast<OdGsPaperLayoutHelper*>(m_pHelper.get()))
  {
    // The sheet lies on a grey desk.
    m_pDevice->setBackgroundColor(kDesk);
    // In model space paperBlock stays null, and the reactor then does not look out for viewports.
    if (OdDbLayoutPtr pLayout = OdDbLayout::cast(pPaper->layoutId().openObject()))
      paperBlock = pLayout->getBlockTableRecordId();
  }
  if (!m_pHelper.isNull())
    m_pHelper->onSize(outputRect(m_size));
  // The views just set up already match the layout's viewports, so an earlier request to rebuild
  // is settled.
  m_layoutViewportsChanged = false;
  OdSmartPtr<LayoutReactor> reactor = OdRxObjectImpl<LayoutReactor>::createObject();
  reactor->attach(this, paperBlock);
  m_pLayoutReactor = reactor;
  m_pDb->addReactor(m_pLayoutReactor.get());

  // This device shares the context and the palette of the main one but has the key colour behind
  // it, by which composedImage tells drawn pixels from empty ones.
  m_pHighlightDevice = makeDevice();
  m_pHighlightDevice->setUserGiContext(m_pContext);
  m_pHighlightDevice->setBackgroundColor(kHighlightKey);
  m_pHighlightDevice->setLogicalPalette(odcmAcadPalette(kBackground), 256);
  m_pHighlightDevice->onSize(outputRect(m_size));
  m_pHighlightView = m_pHighlightDevice->createView();
  m_pHighlightView->setUserGiContext(m_pContext);
  m_pHighlightDevice->addView(m_pHighlightView);
  m_pHighlightModel = m_pHighlightDevice->createModel();
  m_dirty = m_highlightDirty = true;
  m_recordViewChecked = false;
  // The camera has to be noted before showDrawingOutOfView runs, which compares the current one
  // with it to see whether somebody has moved the view since.
  if (OdGsView* pBuilt = gsView())
  {
    m_builtPosition = pBuilt->position();
    m_builtTarget = pBuilt->target();
  }
  showDrawingOutOfView();
  linkViewport(true);
  // The host is told last, when the views, the camera and the viewport link are in place.
  if (m_host)
    m_host->graphicsBuilt();
}

// The drawing's active viewport answers this view as its graphics view, as
// commands picking in "the active view" ask it; a preview or an embedded view
// never takes that place.
void kvnViewCore::linkViewport(bool link)
{
  if (m_pDb.isNull() || m_pHelper.isNull() || (m_kind != kDocument && m_kind != kHeadless))
    return;
  OdDbObjectPtr viewport = m_pDb->activeViewportId().openObject();
  OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(viewport);
  if (data.isNull())
    return;
  // Another view of the same drawing may have linked itself in the meantime. When unlinking, the
  // viewport's graphics view is therefore compared with this one and left alone if it differs.
  OdGsView* mine = gsView();
  if (link)
    data->setGsView(viewport, mine);
  else if (mine && data->gsView(viewport) == mine)
    data->setGsView(viewport, nullptr);
}

void kvnViewCore::releaseGraphics()
{
  // The host hears of it first, while the view and the model it works with still exist.
  if (m_host)
    m_host->graphicsReleasing();
  // This needs m_pHelper, which gsView asks for the view to compare. Done after the releases
  // below, it would find no view and leave the viewport pointing to one that is gone.
  linkViewport(false);
  if (!m_pLayoutReactor.isNull())
  {
    // Detached before it is removed, and also when there is no drawing to remove it from, so that
    // whoever still holds the reactor cannot reach this view through it.
    static_cast<LayoutReactor*>(m_pLayoutReactor.get())->attach(nullptr);
    if (!m_pDb.isNull())
      m_pDb->removeReactor(m_pLayoutReactor.get());
    m_pLayoutReactor.release();
  }
  if (!m_pHelper.isNull())
    m_pHelper->eraseAllViews();
  if (!m_pHighlightDevice.isNull())
    m_pHighlightDevice->eraseAllViews();
  m_pHighlightView.release();
  m_pHighlightModel.release();
  m_pHighlightDevice.release();
  m_pHelper.release();
  // m_pBitmap is the same object as m_pDevice seen as a bitmap device, so it is cleared together
  // with it; image() takes null to mean that there is no frame.
  m_pBitmap = nullptr;
  m_pDevice.release();
  m_pContext.release();
}

// Asked from the helper at each call, because followCurrentLayout can replace the helper and its
// views.
OdGsView* kvnViewCore::gsView() const { return m_pHelper.isNull() ? nullptr : m_pHelper->activeView(); }

OdGsModel* kvnViewCore::mainModel() const { return m_pHelper.isNull() ? nullptr : m_pHelper->gsModel(); }

OdGsViewImpl* kvnViewCore::viewImpl() const { return dynamic_cast<OdGsViewImpl*>(gsView()); }

void kvnViewCore::resizeDevice(const QSize& size, bool shown)
{
  // An empty size, as of a widget not laid out yet, is ignored, and m_size keeps the last usable
  // one.
  if (size.width() <= 0 || size.height() <= 0 || size == m_size)
    return;
  const QSize old = m_size;
  m_size = size;
  OdGsView* pView = gsView();
  // The first size, or one that comes before a bitmap frame was drawn, leaves the camera to the
  // helper, unless the caller says that the view was already shown.
  const bool keepScale = pView && !old.isEmpty() && (shown || !m_drawnSize.isEmpty());
  const OdGePoint3d position = pView ? pView->position() : OdGePoint3d();
  const OdGePoint3d target = pView ? pView->target() : OdGePoint3d();
  const OdGeVector3d up = pView ? pView->upVector() : OdGeVector3d();
  const double fieldWidth = pView ? pView->fieldWidth() : 0.0, fieldHeight = pView ? pView->fieldHeight() : 0.0;
  if (!m_pHelper.isNull())
    m_pHelper->onSize(outputRect(size));
  // The camera saved before onSize is put back with its field changed in proportion to the pixels,
  // so the drawing keeps its scale and its centre: a field 100 wide at 800 pixels becomes 150 at
  // 1200.
  if (keepScale && fieldWidth > 0.0 && fieldHeight > 0.0)
    pView->setView(position, target, up, fieldWidth * size.width() / old.width(),
                   fieldHeight * size.height() / old.height(),
                   pView->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  if (!m_pHighlightDevice.isNull())
    m_pHighlightDevice->onSize(outputRect(size));
  // Graphics built before there was a size could not be checked for an empty view; now they can.
  showDrawingOutOfView();
  invalidateImage();
}

// Builds the graphics anew if the drawing's current layout, or the viewports of the shown one,
// changed, and tells whether it did. It runs when a frame or the recordings are asked for, so
// several changes in between cost one rebuild.
bool kvnViewCore::followCurrentLayout()
{
  if (m_pDb.isNull() || m_pHelper.isNull())
    return false;
  const bool otherLayout = m_pHelper->layoutId() != m_pDb->currentLayoutId();
  if (!otherLayout && !m_layoutViewportsChanged)
    return false;
  // The same layout with other viewports keeps the camera of its overall view.
  OdGsView* pView = gsView();
  const bool keep = !otherLayout && pView;
  const OdGePoint3d position = keep ? pView->position() : OdGePoint3d(), target = keep ? pView->target() : OdGePoint3d();
  const OdGeVector3d up = keep ? pView->upVector() : OdGeVector3d();
  const double fieldWidth = keep ? pView->fieldWidth() : 0.0, fieldHeight = keep ? pView->fieldHeight() : 0.0;
  const bool perspective = keep && pView->isPerspective();
  releaseGraphics();
  buildGraphics();
  // buildGraphics has made a new view, so pView is fetched again before the saved camera is given
  // back.
  if (keep && (pView = gsView()) != nullptr && fieldWidth > 0.0 && fieldHeight > 0.0)
    pView->setView(position, target, up, fieldWidth, fieldHeight,
                   perspective ? OdGsView::kPerspective : OdGsView::kParallel);
  if (otherLayout)
    currentLayoutShown();
  return true;
}

// Brings the recordings up to date without a paint; the extents and the picks are read from them.
void kvnViewCore::updateRecordings()
{
  // A headless view's frames are bitmaps, as are those of a widget without
  // OpenGL; a document's view not given its widget yet records only (its
  // bitmap frame, when one is asked for, is drawn then).
  if (m_pWidget ? !m_pWidget->glWidget() : m_kind != kDocument)
  {
    // image() follows the layout itself and updates the recordings on its way to the bitmap.
    image();
    return;
  }
  followCurrentLayout();
  if (OdGsViewImpl* pView = viewImpl())
    for (OdGsModelImpl* pModel : pView->models())
    {
      // Drawables are recorded with the model's context, so it has to be set before the update.
      pModel->setContext(pView->userGiContext());
      pModel->update();
    }
}

void kvnViewCore::layoutViewportsChanged()
{
  m_layoutViewportsChanged = true;
  invalidateImage();
}

// Every way to a frame has to pass here: m_paintAsked is cleared, without which drawingChanged
// would never ask for a paint again. As it is cleared first, a change that comes while the frame
// is made asks for another one.
OdGsView* kvnViewCore::prepareFrame()
{
  m_paintAsked = false;
  followCurrentLayout();
  // The helper is read only now, since followCurrentLayout may have replaced it.
  if (OdGsPaperLayoutHelper* pPaper = dynamic_cast<OdGsPaperLayoutHelper*>(m_pHelper.get()))
    pPaper->placeViewports();
  return gsView();
}

// Draws only when needed: after a change, for an invalid graphics view or when the bitmap has
// another size than the view. The image belongs to the device, so a caller that wants to keep or
// change it needs a copy.
const QImage& kvnViewCore::image()
{
  static const QImage empty;
  prepareFrame();
  if (!m_pBitmap || m_pHelper.isNull())
    return empty;
  OdGsView* pView = gsView();
  if (m_dirty || (pView && !pView->isValid()) || m_pBitmap->image().size() != m_size)
  {
    // Cleared before the update, so that a change reported while drawing marks the next frame
    // dirty and is not lost. The highlight copies the main camera and is out of date with each new
    // frame.
    m_dirty = false;
    m_highlightDirty = true;
    try
    {
      m_pHelper->update();
      m_drawnSize = m_size;
      // Each frame drawn, with how many of its pixels are not the background.
      KVN_VIEW_JOURNAL("IkvnView::frameDrawn", [&] {
        const QImage& frame = m_pBitmap->image();
        const QRgb background = odgsToQRgb(m_pBitmap->getBackgroundColor()) | 0xff000000u;
        qint64 drawn = 0;
        // Alpha is set to 255 on both sides, which leaves the comparison to the colours.
        for (int y = 0; y < frame.height(); ++y)
          for (int x = 0; x < frame.width(); ++x)
            drawn += (frame.pixel(x, y) | 0xff000000u) != background ? 1 : 0;
        QJsonObject a = viewArgs(this);
        a.insert(QStringLiteral("width"), frame.width());
        a.insert(QStringLiteral("height"), frame.height());
        a.insert(QStringLiteral("drawnPixels"), double(drawn));
        return a;
      }());
    }
    catch (const OdError& e)
    {
      qWarning("kvnViewSystem: drawing the view failed: %s", qPrintable(e.description().toQString()));
    }
  }
  // After a failed update this is whatever the bitmap holds by then.
  return m_pBitmap->image();
}

// Draws the selected and the highlighted entities alone, with the camera of the main view, so that
// their pixels fall where they are in the frame. With nothing to show, or after an error,
// m_highlight stays a null image; its size matches no frame, and composedImage then adds nothing.
void kvnViewCore::renderHighlight()
{
  m_highlightDirty = false;
  m_highlight = QImage();
  OdGsView* pView = gsView();
  if (!pView || m_pHighlightView.isNull() || (m_shown.isEmpty() && m_highlighted.isEmpty()))
    return;
  m_pHighlightView->eraseAll();
  OdSmartPtr<EntityList> pList = OdRxObjectImpl<EntityList>::createObject();
  // An entity that is both selected and highlighted is drawn once.
  std::unordered_set<OdDbStub*> seen;
  for (const OdDbObjectIdArray* pIds : {&m_shown, &m_highlighted})
    for (const OdDbObjectId& id : *pIds)
      if (seen.insert(id.stub()).second)
        pList->ids.push_back(id);
  m_pHighlightView->add(pList, m_pHighlightModel);
  m_pHighlightView->setView(pView->position(), pView->target(), pView->upVector(), pView->fieldWidth(),
                            pView->fieldHeight(), pView->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  m_pHighlightView->setLensLength(pView->lensLength());
  m_pHighlightView->setMode(pView->mode());
  // redrawDrawable and appendDrawable tell the main model alone, so this model is recorded anew
  // each time.
  m_pHighlightModel->invalidate(OdGsModel::kInvalidateAll);
  try
  {
    m_pHighlightDevice->update();
  }
  catch (const OdError&)
  {
    return;
  }
  if (OdGsBitmapDevice* pDevice = dynamic_cast<OdGsBitmapDevice*>(m_pHighlightDevice.get()))
    m_highlight = pDevice->image();
}

QImage kvnViewCore::composedImage()
{
  // The loop below writes whole QRgb values, which needs 32 bits a pixel. Highlight and overlay go
  // to this copy, and the device's bitmap stays as drawn, ready for the next call.
  QImage result = image().convertToFormat(QImage::Format_ARGB32);
  if (result.isNull())
    return result;
  if (m_highlightDirty)
    renderHighlight();
  if (m_highlight.size() == result.size())
  {
    // The selected entities' own pixels become a dashed highlight.
    const QRgb key = qRgb(ODGETRED(kHighlightKey), ODGETGREEN(kHighlightKey), ODGETBLUE(kHighlightKey));
    for (int y = 0; y < result.height(); ++y)
    {
      const QRgb* src = reinterpret_cast<const QRgb*>(m_highlight.constScanLine(y));
      QRgb* dst = reinterpret_cast<QRgb*>(result.scanLine(y));
      // (x + y) / 4 numbers diagonal bands four pixels wide, and the even ones are coloured: in
      // row 0, pixels 0 to 3 turn blue, 4 to 7 keep the drawing and 8 to 11 are blue again.
      for (int x = 0; x < result.width(); ++x)
        if ((src[x] & 0xFFFFFF) != (key & 0xFFFFFF) && ((x + y) / 4) % 2 == 0)
          dst[x] = kHighlightColor;
    }
  }
  QPainter painter(&result);
  paintOverlay(painter);
  return result;
}

// The host takes over only with a drawing, while it is not busy itself and no command runs on that
// drawing. Without a system no command is known, and that part of the test passes.
bool kvnViewCore::hostTakes() const
{
  return m_host && m_pDb && !m_host->isBusy() && !(m_pSystem && m_pSystem->commandRunning(m_pDb.get()));
}

void kvnViewCore::paintOverlay(QPainter& painter)
{
  painter.save();
  OdDbGripRefreshScope refresh;
  // With an editing host the grips are its drawables in the view.
  for (const OdDbObjectId& id : m_host ? OdDbObjectIdArray() : m_shown)
  {
    OdDbEntityPtr pEnt = OdDbEntity::cast(id.openObject());
    if (pEnt.isNull())
      continue;
    OdGePoint3dArray grips;
    // An entity that gives no grips is passed over, and the others still show theirs.
    if (pEnt->getGripPoints(grips) != eOk)
      continue;
    for (const OdGePoint3d& p : grips)
    {
      const QPointF c = worldToPixel(p);
      // The box is centred on the grip: at pixel (100, 50) it starts at (96.5, 46.5) and is 7
      // wide.
      const QRectF box(c.x() - kGripSize / 2.0, c.y() - kGripSize / 2.0, kGripSize, kGripSize);
      painter.fillRect(box, kGripColor);
      painter.setPen(Qt::white);
      painter.drawRect(box);
    }
  }
  if (!m_rubberBand.isNull())
  {
    // Window selections are blue and solid, crossing selections green and dashed.
    const QColor color = m_rubberCrossing ? QColor(0, 160, 0) : QColor(0, 80, 220);
    QColor fill = color;
    fill.setAlpha(40);
    painter.fillRect(m_rubberBand, fill);
    QPen pen(color);
    pen.setStyle(m_rubberCrossing ? Qt::DashLine : Qt::SolidLine);
    painter.setPen(pen);
    // Qt draws the outline of a rectangle one pixel beyond its width and height, so a smaller one
    // keeps the line on the filled area.
    painter.drawRect(m_rubberBand.adjusted(0, 0, -1, -1));
  }
  painter.restore();
}

// Besides marking the frame and the highlight, this invalidates the graphics view and asks for a
// paint at every call. drawingChanged leaves the view as it is, for the model learns by itself
// which objects changed.
void kvnViewCore::invalidateImage()
{
  m_dirty = true;
  m_highlightDirty = true;
  if (OdGsView* pView = gsView())
    pView->invalidate();
  updateWidget();
}

void kvnViewCore::drawingChanged()
{
  // Once until the next paint: a change of many objects asks once.
  m_dirty = true;
  m_highlightDirty = true;
  if (m_paintAsked)
    return;
  m_paintAsked = true;
  updateWidget();
}

void kvnViewCore::updateWidget()
{
  if (!m_pWidget)
    return;
  m_pWidget->update();
  // An OpenGL drawing is a widget of its own: the drawing widget's update does not reach it.
  if (kvnGlViewWidget* pGl = m_pWidget->glWidget())
    pGl->update();
}

// Discards the recordings of both models, so that every drawable is recorded again. This is for
// changes an object is not told of, such as its dimension style or the representation type;
// invalidateImage alone would draw the old recordings once more.
void kvnViewCore::regenerate()
{
  if (OdGsModel* pModel = mainModel())
    pModel->invalidate(OdGsModel::kInvalidateAll);
  if (!m_pHighlightModel.isNull())
    m_pHighlightModel->invalidate(OdGsModel::kInvalidateAll);
  invalidateImage();
}

// Has one object recorded again by reporting it to the main model as modified, together with its
// owner. If the id does not open, a new frame is still asked for.
void kvnViewCore::redrawDrawable(const OdDbObjectId& id)
{
  OdGsModel* pModel = mainModel();
  OdDbObjectPtr pObj = id.openObject();
  if (pModel && !pObj.isNull())
    pModel->onModified(pObj.get(), pObj->ownerId().stub());
  if (m_shown.contains(id) || m_highlighted.contains(id))
    m_highlightDirty = true;
  invalidateImage();
}

void kvnViewCore::appendDrawable(const OdDbObjectId& id)
{
  OdGsModel* pModel = mainModel();
  OdDbObjectPtr pObj = id.openObject();
  if (pModel && !pObj.isNull())
    pModel->onAdded(pObj.get(), pObj->ownerId().stub());
  invalidateImage();
}

// Without a model the result is the default extents, which are not valid; zoomToExtents turns them
// down and leaves the camera alone.
OdGeExtents3d kvnViewCore::drawingExtents()
{
  OdGsModelImpl* pModel = dynamic_cast<OdGsModelImpl*>(mainModel());
  if (!pModel)
    return OdGeExtents3d();
  updateRecordings();
  return pModel->extents();
}

void kvnViewCore::zoomToExtents()
{
  OdGsView* pView = gsView();
  if (!pView)
    return;
  const OdGeExtents3d ext = drawingExtents();
  if (!ext.isValidExtents())
    return;
  pView->zoomExtents(ext.minPoint(), ext.maxPoint());
  // A factor below one widens the field and leaves a margin: 95 units across become 95 / 0.95 =
  // 100.
  pView->zoom(0.95);
  invalidateImage();
}

// ---- camera moves --------------------------------------------------------------------------

void kvnViewCore::zoomAbout(const QPointF& pixel, double factor)
{
  OdGsView* pView = gsView();
  // The test is written as !(factor > 0.0) so that NaN is refused too.
  if (!pView || !(factor > 0.0) || !std::isfinite(factor))
    return;
  // The world point under the pixel is noted before the zoom, and the view is then panned by as
  // much as the point has moved. If it was at (300, 200) and the zoom puts it at (360, 220), the
  // pan is (-60, -20) and the point is back under the cursor.
  const OdGePoint3d before = pixelToWorld(pixel);
  pView->zoom(factor);
  panByPixels(pixel - worldToPixel(before));
  invalidateImage();
}

void kvnViewCore::panByPixels(const QPointF& delta)
{
  OdGsViewImpl* pView = viewImpl();
  if (!pView)
    return;
  const double unit = pView->worldPerPixel();
  // To move the drawing right the camera goes left, hence the minus. Pixel rows grow downwards and
  // the view's y upwards, so y keeps its sign: at 0.5 units a pixel, a drag of (10, 4) moves the
  // camera by (-5, 2).
  pView->pan(-delta.x() * unit, delta.y() * unit);
  invalidateImage();
}

void kvnViewCore::orbitByPixels(const QPointF& delta)
{
  OdGsView* pView = gsView();
  if (!pView)
    return;
  // A drag of 157 pixels turns by 1.57 radians, about a quarter turn. The vertical part is the
  // first angle of the orbit, the horizontal part the second.
  const double radiansPerPixel = 0.01;
  pView->orbit(delta.y() * radiansPerPixel, delta.x() * radiansPerPixel);
  invalidateImage();
}

// ---- picking -------------------------------------------------------------------------------

std::vector<OdDbObjectId> kvnViewCore::pickEntities(const QPoint& pixel) const
{
  OdGsView* pView = gsView();
  if (!pView)
    return {};
  // The hit test works on the recordings, so they are brought up to date first; that changes the
  // view's state, while the pick itself is const.
  const_cast<kvnViewCore*>(this)->updateRecordings();
  int box = 3;
  if (OdDbHostAppServices* pServices = m_pDb->appServices())
    box = pServices->getPICKBOX();
  // The aperture is twice the pick box, but at least 5 pixels: a box of 3 gives 6, a box of 1
  // would give 2 and is raised to 5.
  pView->setPickAperture(std::max(5, 2 * box));
  const OdGsDCPoint pt(pixel.x(), pixel.y());
  const OdDbObjectIdArray ids = kvnTopIdsSelected(pView, &pt, 1, OdGsView::kPoint);
  return std::vector<OdDbObjectId>(ids.begin(), ids.end());
}

std::vector<OdDbObjectId> kvnViewCore::selectEntities(const QPoint& from, const QPoint& to, bool crossing) const
{
  OdGsView* pView = gsView();
  if (!pView)
    return {};
  const_cast<kvnViewCore*>(this)->updateRecordings();
  // The two pixels are opposite corners of the box. A crossing selection also takes what the box
  // merely touches, a window selection only what lies wholly inside.
  const OdGsDCPoint pts[2] = {OdGsDCPoint(from.x(), from.y()), OdGsDCPoint(to.x(), to.y())};
  const OdDbObjectIdArray ids = kvnTopIdsSelected(pView, pts, 2, crossing ? OdGsView::kCrossing : OdGsView::kWindow);
  return std::vector<OdDbObjectId>(ids.begin(), ids.end());
}

// Takes the pixel back to the world at the depth of the target, then moves that point along the
// line of sight onto the working plane. Without a view the pixel's own coordinates are the answer,
// as worldToPixel gives back the world's x and y.
OdGePoint3d kvnViewCore::pixelToWorld(const QPointF& pixel) const
{
  OdGsView* pView = gsView();
  if (!pView)
    return OdGePoint3d(pixel.x(), pixel.y(), 0.0);
  const OdGeMatrix3d w2d = pView->worldToDeviceMatrix();
  OdGeMatrix3d d2w;
  // The tolerance is next to zero because the matrix of a very wide field has a tiny determinant
  // and can still be inverted.
  if (!w2d.inverse(d2w, 1e-300))
    return pView->target();
  const double zTarget = (w2d * pView->target()).z;
  const OdGePoint3d onTargetPlane = d2w * OdGePoint3d(pixel.x(), pixel.y(), zTarget);
  // Onto the working plane along the line of sight, unless the view looks along that plane.
  OdGeVector3d sight = pView->isPerspective() ? onTargetPlane - pView->position() : pView->target() - pView->position();
  OdGePlane plane;
  workingPlane(plane);
  const OdGeVector3d normal = plane.normal();
  const double along = sight.dotProduct(normal);
  // Measured against the length of the sight, so the test depends on the angle and not on the
  // distance. Almost parallel to the plane, the line would meet it extremely far away or nowhere.
  if (sight.isZeroLength() || std::fabs(along) < 1e-9 * sight.length())
    return onTargetPlane;
  // For the point (5, 3, 10), a sight of (0, 0, -10) and the plane z = 0, t is -10 / -10 = 1 and
  // the result is (5, 3, 0).
  const double t = (plane.pointOnPlane() - onTargetPlane).dotProduct(normal) / along;
  return onTargetPlane + sight * t;
}

QPointF kvnViewCore::worldToPixel(const OdGePoint3d& world) const
{
  OdGsView* pView = gsView();
  if (!pView)
    return QPointF(world.x, world.y);
  const OdGePoint3d d = pView->worldToDeviceMatrix() * world;
  return QPointF(d.x, d.y);
}

// ---- selection display ---------------------------------------------------------------------

void kvnViewCore::setShownSelection(const OdDbObjectIdArray& ids)
{
  OdGsModel* pModel = mainModel();
  if (pModel)
  {
    // The model knows an entity once it has recorded it.
    if (OdGsViewImpl* pView = viewImpl())
      pView->OdGsViewImpl::update();
    // An entity that leaves the selection keeps its highlight if it is in the new selection or was
    // marked by setHighlighted. m_shown must hold the old selection until these differences are
    // applied.
    std::unordered_set<OdDbStub*> keep;
    for (const OdDbObjectIdArray* pIds : {&ids, static_cast<const OdDbObjectIdArray*>(&m_highlighted)})
      for (const OdDbObjectId& id : *pIds)
        keep.insert(id.stub());
    for (const OdDbObjectId& id : m_shown)
      if (!keep.count(id.stub()))
        pModel->highlight(OdGiTopPathNode(id.stub()), false, gsView());
    for (const OdDbObjectId& id : ids)
      pModel->highlight(OdGiTopPathNode(id.stub()), true, gsView());
  }
  m_shown = ids;
  m_highlightDirty = true;
  updateWidget();
}

void kvnViewCore::setHighlighted(const OdDbObjectId& id, bool on)
{
  if (id.isNull())
    return;
  // The list holds an id once, so repeated calls do not add up: a single call with false ends the
  // highlight.
  const bool has = m_highlighted.contains(id);
  if (on && !has)
    m_highlighted.append(id);
  else if (!on && has)
    m_highlighted.remove(id);
  // Switching off is not passed to the model for an entity of the shown selection, which has to
  // stay highlighted.
  if (OdGsModel* pModel = mainModel())
    if (on || !m_shown.contains(id))
    {
      if (OdGsViewImpl* pView = viewImpl())
        pView->OdGsViewImpl::update();
      pModel->highlight(OdGiTopPathNode(id.stub()), on, gsView());
    }
  m_highlightDirty = true;
  updateWidget();
}

// A null rectangle takes the band away. The band belongs to the overlay, so a paint is enough and
// the frame is not marked dirty.
void kvnViewCore::setRubberBand(const QRect& rect, bool crossing)
{
  m_rubberBand = rect;
  m_rubberCrossing = crossing;
  updateWidget();
}

// ---- IkvnView -----------------------------------------------------------------------------

void kvnViewCore::journal(const char* call) const { KVN_VIEW_JOURNAL(call, viewArgs(this)); }

// Interface calls like this one leave a journal entry. The class itself mostly goes through m_pDb
// and gsView, which leave none.
OdDbDatabase* kvnViewCore::database() const
{
  journal("IkvnView::database");
  return m_pDb.get();
}

QWidget* kvnViewCore::widget() const
{
  journal("IkvnView::widget");
  return m_pWidget.data();
}

void kvnViewCore::activate(bool active)
{
  KVN_VIEW_JOURNAL("IkvnView::activate", [&] {
    QJsonObject a = viewArgs(this);
    a.insert(QStringLiteral("active"), active);
    return a;
  }());
  // Deactivation ends here, with the journal entry as its only effect.
  if (!active)
    return;
  if (m_pSystem)
    m_pSystem->viewActivated(this);
  // A view whose frame is no MDI window skips this. Asking for the active window first keeps an
  // activation that began in the MDI area from being sent back to it.
  if (QWidget* pFrame = frame())
    if (QMdiSubWindow* pWindow = qobject_cast<QMdiSubWindow*>(pFrame))
      if (QMdiArea* pArea = pWindow->mdiArea())
        if (pArea->activeSubWindow() != pWindow)
          pArea->setActiveSubWindow(pWindow);
  if (m_pWidget)
    m_pWidget->setFocus();
}

void kvnViewCore::refresh(bool regenerateAll)
{
  KVN_VIEW_JOURNAL("IkvnView::refresh", [&] {
    QJsonObject a = viewArgs(this);
    a.insert(QStringLiteral("regenerate"), regenerateAll);
    return a;
  }());
  // Without regeneration the new frame is drawn from the recordings as they are, plus the objects
  // the model knows to have changed.
  if (regenerateAll)
    regenerate();
  else
    invalidateImage();
}

void kvnViewCore::redrawAll()
{
  journal("IkvnView::redrawAll");
  regenerate();
}

// The display mode or the mode text can settle it; otherwise the camera does. Looking from (0, 0,
// 1) to the origin is 2D, from (1, 1, 1) it is 3D. A view from straight below is 2D as well, since
// opposite directions count as parallel.
bool kvnViewCore::is3D() const
{
  journal("IkvnView::is3D");
  if (m_displayMode == 2 || m_modeText.compare(QLatin1String("3D"), Qt::CaseInsensitive) == 0)
    return true;
  OdGsView* pView = gsView();
  if (!pView)
    return false;
  if (pView->isPerspective())
    return true;
  const OdGeVector3d sight = pView->position() - pView->target();
  return !sight.isZeroLength() && !sight.isParallelTo(OdGeVector3d::kZAxis);
}

void kvnViewCore::setModeText(const QString& text)
{
  KVN_VIEW_JOURNAL("IkvnView::setModeText", [&] {
    QJsonObject a = viewArgs(this);
    a.insert(QStringLiteral("text"), text);
    return a;
  }());
  m_modeText = text;
}

void kvnViewCore::setDisplayMode(int mode, int flags)
{
  KVN_VIEW_JOURNAL("IkvnView::setDisplayMode", [&] {
    QJsonObject a = viewArgs(this);
    a.insert(QStringLiteral("mode"), mode);
    a.insert(QStringLiteral("flags"), flags);
    return a;
  }());
  m_displayMode = mode;
}

QString kvnViewCore::viewName() const
{
  KVN_VIEW_JOURNAL("IkvnView::viewName", viewArgs(this), m_viewName);
  return m_viewName;
}

void kvnViewCore::setViewName(const QString& name)
{
  KVN_VIEW_JOURNAL("IkvnView::setViewName", [&] {
    QJsonObject a = viewArgs(this);
    a.insert(QStringLiteral("name"), name);
    return a;
  }());
  m_viewName = name;
}

// Viewport 0 means the drawing's active viewport, whose type is stored in the drawing itself.
// Types of other numbers are held by this view object only and are the default until set. The
// journal entry comes last because it contains the answer.
int kvnViewCore::representationType(int viewport) const
{
  int type = kvnRepresentationStore::kDefaultType;
  if (viewport == 0)
    type = kvnRepresentationStore::read(m_pDb.get(), m_pDb.isNull() ? OdDbObjectId() : m_pDb->activeViewportId());
  else
    type = m_otherRepresentations.value(viewport, kvnRepresentationStore::kDefaultType);
  KVN_VIEW_JOURNAL("IkvnView::representationType", [&] {
    QJsonObject a = viewArgs(this);
    a.insert(QStringLiteral("viewport"), viewport);
    return a;
  }(), type);
  return type;
}

void kvnViewCore::setRepresentationType(int type, int viewport)
{
  KVN_VIEW_JOURNAL("IkvnView::setRepresentationType", [&] {
    QJsonObject a = viewArgs(this);
    a.insert(QStringLiteral("type"), type);
    a.insert(QStringLiteral("viewport"), viewport);
    return a;
  }());
  // This guards both places a type can go to; the map for the other viewports has no check of its
  // own.
  if (kvnRepresentationStore::typeName(type).isEmpty())
  {
    qWarning("kvnViewSystem: representation type %d is not one of 0..4; nothing changed", type);
    return;
  }
  if (viewport == 0)
  {
    // Opening the dictionary for writing can throw. On a refusal or an error the method returns
    // before regenerate, since nothing has changed that would draw differently.
    try
    {
      if (m_pDb.isNull() || !kvnRepresentationStore::write(m_pDb, m_pDb->activeViewportId(), type))
        return;
    }
    catch (const OdError& e)
    {
      qWarning("kvnViewSystem: the representation was not stored: %s", qPrintable(e.description().toQString()));
      return;
    }
  }
  else
    m_otherRepresentations.insert(viewport, type);
  // Multi-representation blocks draw what the viewport's type says.
  regenerate();
}

void kvnViewCore::onDialogFinished()
{
  journal("IkvnView::onDialogFinished");
  invalidateImage();
}

OdGsView* kvnViewCore::graphicsView() const
{
  journal("IkvnView::graphicsView");
  return gsView();
}

OdGsModel* kvnViewCore::graphicsModel(bool create) const
{
  KVN_VIEW_JOURNAL("IkvnView::graphicsModel", [&] {
    QJsonObject a = viewArgs(this);
    a.insert(QStringLiteral("create"), create);
    return a;
  }());
  // The model of the drawing: drawables added with it are drawn with the
  // entities, and highlighting through it reaches the entities.
  return mainModel();
}

bool kvnViewCore::screenToWorld(double x, double y, int flags, OdGePoint3d& world, int options) const
{
  journal("IkvnView::screenToWorld");
  if (!gsView() || !std::isfinite(x) || !std::isfinite(y))
    return false;
  // world is written only on success; on false the caller's value stays.
  world = pixelToWorld(QPointF(x, y));
  return true;
}

bool kvnViewCore::worldToScreen(const OdGePoint3d& world, OdGePoint2d& screen) const
{
  journal("IkvnView::worldToScreen");
  OdGsViewImpl* pView = viewImpl();
  if (!pView)
    return false;
  // Unlike worldToPixel, this tells when a point has no place on the device, and screen then keeps
  // its value.
  OdGePoint3d device;
  if (!pView->toDevice(world, device))
    return false;
  screen.set(device.x, device.y);
  return true;
}

bool kvnViewCore::projectPoint(const OdGePoint3d& world, OdGePoint3d& projected, int) const
{
  journal("IkvnView::projectPoint");
  // The point's coordinates in the drawing's current UCS, the one the view
  // works in.
  if (!gsView() || m_pDb.isNull())
    return false;
  const OdGeVector3d x = m_pDb->getUCSXDIR(), y = m_pDb->getUCSYDIR();
  // The third axis is derived from the other two. Parallel axes give a zero vector and so no
  // coordinate system to project into.
  const OdGeVector3d z = x.crossProduct(y);
  if (x.isZeroLength() || y.isZeroLength() || z.isZeroLength())
    return false;
  OdGeMatrix3d toWorld;
  // The matrix leads from the UCS to the world, so its inverse is applied: with the origin at (10,
  // 0, 0) and the world's axes, the point (12, 5, 0) becomes (2, 5, 0).
  toWorld.setCoordSystem(m_pDb->getUCSORG(), x.normal(), y.normal(), z.normal());
  projected = toWorld.inverse() * world;
  return true;
}

OdGeMatrix3d kvnViewCore::worldToDeviceMatrix() const
{
  journal("IkvnView::worldToDeviceMatrix");
  OdGsView* pView = gsView();
  return pView ? pView->worldToDeviceMatrix() : OdGeMatrix3d::kIdentity;
}

bool kvnViewCore::globalToWorld(const QPoint& global, OdGePoint3d& world) const
{
  journal("IkvnView::globalToWorld");
  if (!m_pWidget || !gsView())
    return false;
  // The widget's pixels can be used as device pixels because the device is given the widget's
  // size.
  world = pixelToWorld(QPointF(m_pWidget->mapFromGlobal(global)));
  return true;
}

// A usable plane is written in every case: the XY plane, with false, when there is no drawing, and
// z as the normal when the UCS axes are parallel. pixelToWorld relies on this and does not look at
// the result.
bool kvnViewCore::workingPlane(OdGePlane& plane) const
{
  // The plane of the drawing's current UCS.
  if (m_pDb.isNull())
  {
    plane = OdGePlane::kXYPlane;
    return false;
  }
  const OdGeVector3d x = m_pDb->getUCSXDIR(), y = m_pDb->getUCSYDIR();
  OdGeVector3d normal = x.crossProduct(y);
  if (normal.isZeroLength())
    normal = OdGeVector3d::kZAxis;
  plane.set(m_pDb->getUCSORG(), normal.normal());
  return true;
}

bool kvnViewCore::viewPlane(OdGePlane& plane) const
{
  journal("IkvnView::viewPlane");
  OdGsView* pView = gsView();
  if (!pView)
    return false;
  // The normal points from the target towards the viewer. If the two coincide there is no
  // direction, and plane stays as it was.
  OdGeVector3d normal = pView->position() - pView->target();
  if (normal.isZeroLength())
    return false;
  plane.set(pView->target(), normal.normal());
  return true;
}

// The answers without a view fit together: from (0, 0, 1) to the origin with y up is a plan view,
// though its field is 0 by 0.
OdGePoint3d kvnViewCore::position() const
{
  journal("IkvnView::position");
  OdGsView* pView = gsView();
  return pView ? pView->position() : OdGePoint3d(0, 0, 1);
}

OdGePoint3d kvnViewCore::target() const
{
  journal("IkvnView::target");
  OdGsView* pView = gsView();
  return pView ? pView->target() : OdGePoint3d::kOrigin;
}

OdGeVector3d kvnViewCore::upVector() const
{
  journal("IkvnView::upVector");
  OdGsView* pView = gsView();
  return pView ? pView->upVector() : OdGeVector3d::kYAxis;
}

double kvnViewCore::fieldWidth() const
{
  journal("IkvnView::fieldWidth");
  OdGsView* pView = gsView();
  return pView ? pView->fieldWidth() : 0.0;
}

double kvnViewCore::fieldHeight() const
{
  journal("IkvnView::fieldHeight");
  OdGsView* pView = gsView();
  return pView ? pView->fieldHeight() : 0.0;
}

bool kvnViewCore::isPerspective() const
{
  journal("IkvnView::isPerspective");
  OdGsView* pView = gsView();
  return pView && pView->isPerspective();
}

void kvnViewCore::setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& up,
                          double fieldWidth, double fieldHeight, double lensLength, bool perspective)
{
  journal("IkvnView::setView");
  OdGsView* pView = gsView();
  // Everything is checked before the view is touched, so a refused camera changes nothing. The
  // finite tests are needed as well as the sign tests, because NaN <= 0.0 is false and would pass.
  const bool finite = std::isfinite(fieldWidth) && std::isfinite(fieldHeight) && std::isfinite(position.x) &&
                      std::isfinite(position.y) && std::isfinite(position.z) && std::isfinite(target.x) &&
                      std::isfinite(target.y) && std::isfinite(target.z);
  if (!pView || !finite || fieldWidth <= 0.0 || fieldHeight <= 0.0 || position.isEqualTo(target) ||
      up.isZeroLength())
  {
    qWarning("kvnViewSystem: setView with an impossible camera; the view is unchanged");
    return;
  }
  pView->setView(position, target, up, fieldWidth, fieldHeight, perspective ? OdGsView::kPerspective : OdGsView::kParallel);
  // A lens length that is not positive or not finite is no error; the view keeps the one it has.
  if (lensLength > 0.0 && std::isfinite(lensLength))
    pView->setLensLength(lensLength);
  invalidateImage();
}

QString kvnViewCore::rendererName() const
{
  KVN_VIEW_JOURNAL("IkvnView::rendererName", viewArgs(this), m_renderer);
  return m_renderer;
}

void kvnViewCore::setRenderer(const QString& name)
{
  KVN_VIEW_JOURNAL("IkvnView::setRenderer", [&] {
    QJsonObject a = viewArgs(this);
    a.insert(QStringLiteral("name"), name);
    return a;
  }());
  if (name == m_renderer)
    return;
  m_renderer = name;
  QWidget* pRenderer = nullptr;
  // An empty or unknown name leaves pRenderer null, as does a factory that returns null;
  // showRendererWidget then brings the drawing widget back. The name is kept in each case.
  if (!name.isEmpty() && m_pSystem && m_pSystem->hasViewKind(name) && m_pWidget)
  {
    const IkvnViewSystem::ViewFactory factory = m_pSystem->viewKindFactory(name);
    if (factory)
      pRenderer = factory(m_pDb.get());
  }
  showRendererWidget(pRenderer);
  invalidateImage();
}

void kvnViewCore::showRendererWidget(QWidget* rendererWidget)
{
  // deleteLater waits for the event loop, so a renderer widget whose own event led here is not
  // destroyed while it still handles that event.
  if (m_pRendererWidget && m_pRendererWidget != rendererWidget)
    m_pRendererWidget->deleteLater();
  m_pRendererWidget = rendererWidget;
  if (rendererWidget && m_pWidget)
  {
    // The renderer becomes a sibling of the drawing widget and takes its place and size. show()
    // has to come after setParent, which hides a widget in Qt.
    rendererWidget->setParent(m_pWidget->parentWidget());
    rendererWidget->setGeometry(m_pWidget->geometry());
    rendererWidget->show();
  }
  // The two widgets take turns: null makes the drawing widget visible again.
  if (m_pWidget)
    m_pWidget->setVisible(!rendererWidget);
}

bool kvnViewCore::isBusy() const
{
  journal("IkvnView::isBusy");
  // A renderer's widget tells with its "busy" property; the drawing view never waits.
  return m_pRendererWidget && m_pRendererWidget->property("busy").toBool();
}

void kvnViewCore::setGridVisible(bool visible)
{
  journal("IkvnView::setGridVisible");
  m_grid = visible;
  invalidateImage();
}

bool kvnViewCore::isGridVisible() const
{
  journal("IkvnView::isGridVisible");
  return m_grid;
}

IkvnDynamicDrawablesManager* kvnViewCore::dynamicDrawablesManager()
{
  journal("IkvnView::dynamicDrawablesManager");
  return &m_dynamicDrawables;
}

void kvnDynamicDrawables::registerDrawable(const OdDbObjectId& id)
{
  // Null ids are not taken in, so isKnown and isShown answer false for them.
  if (!id.isNull())
    m_ids.insert(static_cast<OdDbStub*>(id));
}

void kvnDynamicDrawables::forgetDrawable(const OdDbObjectId& id) { m_ids.remove(static_cast<OdDbStub*>(id)); }

bool kvnDynamicDrawables::isKnown(const OdDbObjectId& id) const { return m_ids.contains(static_cast<OdDbStub*>(id)); }

bool kvnDynamicDrawables::isShown(const OdDbObjectId& id) const { return isKnown(id); }

OdGsView* kvnDynamicDrawables::graphicsView() const { return m_pView->graphicsView(); }

void kvnViewCore::closeView()
{
  journal("IkvnView::closeView");
  destroyView();
}

QString kvnViewCore::kindText() const
{
  switch (m_kind)
  {
  case kDocument:
    return QStringLiteral("kvnDocumentView");
  case kEmbedded:
    return QStringLiteral("kvnEmbeddedView");
  case kPreview:
    return QStringLiteral("kvnPreview");
  case kHeadless:
    // Leads to the return after the switch, which also gives every path through the method a
    // value.
    break;
  }
  return QStringLiteral("kvnHeadlessView");
}

QCursor kvnViewCore::viewCursor() const
{
  journal("IkvnView::viewCursor");
  return m_pWidget ? m_pWidget->cursor() : m_cursor;
}

void kvnViewCore::setViewCursor(const QCursor& cursor)
{
  journal("IkvnView::setViewCursor");
  // Remembered even if there is a widget, so that viewCursor has an answer when there is none.
  m_cursor = cursor;
  if (m_pWidget)
    m_pWidget->setCursor(cursor);
}

OdDbObjectId kvnViewCore::activeViewportObject() const
{
  journal("IkvnView::activeViewportObject");
  // The id is null without a drawing, and callers must be ready for that.
  return m_pDb.isNull() ? OdDbObjectId() : m_pDb->activeViewportId();
}
