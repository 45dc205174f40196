#include "kvnSimplifiedSelection.h"

#include "IkvnEventLoop.h"
#include "IkvnMainWindow.h"
#include "IkvnPicking.h"

#include "OdDbAttribute.h"
#include "OdDbBlockReference.h"
#include "OdDbSelectionFilter.h"
#include "OdError.h"
#include "OdStaticRxObject.h"

#include <QApplication>
#include <QMainWindow>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>

std::unique_ptr<kvnSimplifiedGsPath> kvnSimplifiedGsPath::fromPath(const OdDbObjectIdArray& innermostFirst,
                                                                  OdGsMarker marker)
{
  kvnSimplifiedGsPath* node = nullptr;
  for (OdUInt32 i = innermostFirst.size(); i-- > 0;)
    node = new kvnSimplifiedGsPath(node, innermostFirst[i], i == 0 ? marker : 0);
  return std::unique_ptr<kvnSimplifiedGsPath>(node);
}

OdDbObjectIdArray kvnSimplifiedGsPath::idsOf(const OdGiPathNode& node)
{
  OdDbObjectIdArray ids;
  for (const OdGiPathNode* p = &node; p; p = p->parent())
    if (OdDbStub* id = p->persistentDrawableId())
      ids.push_back(OdDbObjectId(id));
  return ids;
}

OdGeMatrix3d kvnSimplifiedGsPath::containersTransform(const OdDbObjectIdArray& innermostFirst)
{
  OdGeMatrix3d transform;
  for (OdUInt32 i = 1; i < innermostFirst.size(); ++i) {
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(innermostFirst[i].openObject());
    if (!reference.isNull())
      transform = reference->blockTransform() * transform;
  }
  return transform;
}

OdUInt32 kvnSimplifiedSelectionReactor::selected(const OdGiPathNode& pathNode, const OdGiViewport&)
{
  if (!m_enabled)
    return kNotImplemented;
  if (!m_paths.empty() && m_stopAfterFirst)
    return kBreak;
  const OdGsMarker marker = pathNode.selectionMarker();
  const OdGiPathNode* start = &pathNode;
  // An attribute is picked as the reference that holds it.
  if (start->parent() && start->persistentDrawableId() && start->parent()->persistentDrawableId()) {
    OdDbObjectPtr object = OdDbObjectId(start->persistentDrawableId()).openObject();
    OdDbObjectPtr holder = OdDbObjectId(start->parent()->persistentDrawableId()).openObject();
    if (!OdDbAttribute::cast(object).isNull() && !OdDbBlockReference::cast(holder).isNull())
      start = start->parent();
  }
  OdDbObjectIdArray ids = kvnSimplifiedGsPath::idsOf(*start);
  if (ids.isEmpty())
    return kContinue;
  std::reverse(ids.begin(), ids.end());
  collect(ids, marker);
  return m_stopAfterFirst ? kBreak : kContinue;
}

bool kvnSimplifiedSelectionReactor::selected(const OdGiDrawableDesc& drawableDesc)
{
  if (!m_paths.empty() && m_stopAfterFirst)
    return true;
  if (m_filter && !m_filter->accept(OdDbObjectId(drawableDesc.persistId)))
    return true;
  OdDbObjectIdArray ids;
  for (const OdGiDrawableDesc* d = &drawableDesc; d; d = d->pParent)
    if (d->persistId)
      ids.push_back(OdDbObjectId(d->persistId));
  if (ids.isEmpty())
    return false;
  std::reverse(ids.begin(), ids.end());
  collect(ids, 0);
  drawableDesc.nDrawableAttributes |= 0x20;
  return true;
}

void kvnSimplifiedSelectionReactor::collect(OdDbObjectIdArray outermostFirst, OdGsMarker marker)
{
  std::reverse(outermostFirst.begin(), outermostFirst.end());
  m_paths.push_back(kvnSimplifiedGsPath::fromPath(outermostFirst, marker));
}

kvnInternalSelectionReactor::kvnInternalSelectionReactor(IkvnPicking& picking, OdGsSelectionReactor* outer,
                                                         OdGsView* view, OdGsView::SelectionMode mode,
                                                         const OdGePoint3d* worldPoints, int pointCount,
                                                         std::function<bool(const int&)> stop)
  : m_picking(picking), m_outer(outer), m_view(view), m_mode(mode), m_points(worldPoints, worldPoints + pointCount),
    m_stop(std::move(stop))
{
}

int kvnInternalSelectionReactor::blockPickMode(int viewMode)
{
  switch (viewMode) {
  case OdGsView::kWindow: return 2;
  case OdGsView::kCrossing: return 3;
  case OdGsView::kFence: return 4;
  case OdGsView::kWPoly: return 5;
  case OdGsView::kCPoly: return 6;
  case OdGsView::kPoint: return 0;
  default: throw OdError(static_cast<OdResult>(3));
  }
}

OdUInt32 kvnInternalSelectionReactor::report(const OdDbObjectIdArray& path, OdGsMarker marker)
{
  m_paths.push_back(path);
  m_markers.push_back(marker);
  std::unique_ptr<kvnSimplifiedGsPath> chain = kvnSimplifiedGsPath::fromPath(path, marker);
  OdStaticRxObject<SimplifiedViewportInfo> viewport(
    kvnPickViewInfo::fromView(*m_view, kvnSimplifiedGsPath::containersTransform(path)));
  return m_outer->selected(*chain, viewport);
}

OdUInt32 kvnInternalSelectionReactor::selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo)
{
  if (!pathNode.persistentDrawableId())
    return kContinue;
  const OdDbObjectIdArray path = kvnSimplifiedGsPath::idsOf(pathNode);
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(path.first().openObject());
  if (reference.isNull()) {
    m_paths.push_back(path);
    m_markers.push_back(pathNode.selectionMarker());
    return m_outer->selected(pathNode, viewInfo);
  }
  const int mode = blockPickMode(m_mode);
  const OdGeMatrix3d transform = kvnSimplifiedGsPath::containersTransform(path);
  const kvnPickViewInfo view = kvnPickViewInfo::fromView(*m_view, transform);
  kvnPickCandidateArray candidates;
  OdDbObjectIdArray containers = path;
  m_picking.pickInBlockReference(view, reference, int(m_points.size()), m_points.data(), mode, 1, nullptr, transform,
                             candidates, m_stop, &containers);
  std::vector<kvnPickCandidate> ranked(candidates.begin(), candidates.end());
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const kvnPickCandidate& a, const kvnPickCandidate& b) { return a.distance < b.distance; });
  for (const kvnPickCandidate& candidate : ranked) {
    const OdUInt32 answer = report(candidate.path, OdGsMarker(OdInt32(candidate.marker)));
    if (answer == kBreak)
      return kBreak;
    if (answer == kSkipDrawable)
      return kContinue;
  }
  return kContinue;
}

namespace {

struct ProgressState
{
  QPointer<QProgressDialog> dialog;
  int limit = 0;
  bool running = false;
  bool cancelled = false;
  qint64 nextUpdate = 0;  // ms of the monotonic clock
};

// Asked once per entity tested: a monotonic clock, not the local date and time.
qint64 clockMs()
{
  static QElapsedTimer clock;
  if (!clock.isValid())
    clock.start();
  return clock.elapsed();
}

ProgressState& progress()
{
  static ProgressState state;
  return state;
}

QProgressDialog* progressDialog()
{
  ProgressState& state = progress();
  if (!state.dialog && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    auto* dialog = new QProgressDialog(app ? app->mainWindow() : nullptr);
    dialog->setLabelText(QCoreApplication::translate("kvnSelectionProgress", "Selection in progress"));
    dialog->setMinimumWidth(350);
    dialog->setAutoClose(true);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->hide();
    QObject::connect(dialog, &QProgressDialog::canceled, [] { progress().cancelled = true; });
    state.dialog = dialog;
  }
  return state.dialog;
}

} // namespace

namespace kvnSelectionProgress
{
std::function<bool(const int&)> start(int limit)
{
  ProgressState& state = progress();
  state.limit = limit;
  if (QProgressDialog* dialog = progressDialog()) {
    // No limit: a busy indicator.
    const int maximum = limit < 1 ? 0 : limit;
    if (dialog->maximum() != maximum)
      dialog->setRange(0, maximum);
    if (dialog->isVisible())
      dialog->hide();
  }
  state.cancelled = false;
  state.running = true;
  state.nextUpdate = clockMs() + 750;
  return [](const int& count) {
    ProgressState& state = progress();
    if (clockMs() - state.nextUpdate > 249) {
      if (QProgressDialog* dialog = state.dialog) {
        QMetaObject::invokeMethod(
          dialog,
          [dialog, count] {
            const ProgressState& now = progress();
            if (now.running && !now.cancelled) {
              if (dialog->maximum() > 0)
                dialog->setValue(std::min(count, dialog->maximum()));
              if (!dialog->isVisible())
                dialog->show();
            } else if (dialog->isVisible()) {
              dialog->hide();
            }
          },
          Qt::QueuedConnection);
      }
      if (IkvnEventLoop* app = kvnFindService<IkvnEventLoop>())
        app->processPendingEvents();
      state.nextUpdate = clockMs();
    }
    return state.cancelled || (state.limit > 0 && count > state.limit);
  };
}

void finish()
{
  ProgressState& state = progress();
  state.running = false;
  if (state.dialog && state.dialog->isVisible())
    state.dialog->hide();
}

bool cancelled() { return progress().cancelled; }

void cancel() { progress().cancelled = true; }
}
