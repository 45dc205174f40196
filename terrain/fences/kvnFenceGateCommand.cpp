// The gate command with its preview: the panel's gate drawn closed where the
// cursor meets the fence, added to the fence where the user picks.
#include "kvnFencesCommands.h"
#include "kvnFenceGateDrawable.h"

#include "kvnCommandUtilities.h"
#include "kvnDbFence.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdGeMatrix3d.h"
#include "OdGiDrawable.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <QObject>

void PlaceFenceGateTracker::refresh()
{
  if (m_drawable)
    m_drawable->rebuildMesh();
}

int PlaceFenceGateTracker::addDrawables(OdGsView* pView)
{
  if (pView && m_drawable)
    pView->add(m_drawable, nullptr);
  return 1;
}

void PlaceFenceGateTracker::removeDrawables(OdGsView* pView)
{
  if (pView && m_drawable)
    pView->erase(m_drawable);
}

void PlaceFenceGateTracker::setValue(const OdGePoint3d& point)
{
  if (!m_drawable || (point - m_lastPoint).lengthSqrd() <= 0.0001)
    return;
  m_drawable->setPosition(point);
  m_lastPoint = point;
}

SFenceGate& kvnFenceGateCommand::panelGate()
{
  static SFenceGate gate;
  return gate;
}

PlaceFenceGateTracker& kvnFenceGateCommand::tracker()
{
  static OdStaticRxObject<PlaceFenceGateTracker> tracker;
  return tracker;
}

bool kvnFenceGateCommand::placeGate(kvnDbFence* fence, SFenceGate& gate, const OdGePoint3d& point)
{
  if (!fence)
    return false;
  if (!fence->isWriteEnabled())
    fence->upgradeOpen();
  OdGePoint3d snapped = point;
  double angle = 0.0, station = 0.0;
  if (!fence->PointOnCurve(snapped, angle, station, gate.Width / 2.0))
    return false;
  gate.centre = snapped;
  gate.direction = angle;
  gate.station = station;
  SFenceGate copy = gate;
  fence->NewGate(copy);
  return true;
}

void kvnFenceGateCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  PlaceFenceGateTracker& track = tracker();
  track.setDrawable(nullptr);
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return;
  OdEdUserIO* io = pCmdCtx->userIO();
  SFenceGate& gate = panelGate();
  gate.loadFromSettings(db);
  // The preselected fence is taken before the selection is cleared, which
  // would otherwise leave nothing to take.
  kvnDbFencePtr fence;
  OdSmartPtr<OdDbCurve> selected;
  if (kvnCommandUtilities::getFirstSelectedCurve(db, selected) == 1)
    fence = kvnDbFence::cast(selected);
  kvnCommandUtilities::unselectAllEntity();
  if (fence.isNull())
  {
    OdArray<OdRxClass*> classes;
    classes.append(kvnDbFence::desc());
    OdDbEntityPtr picked;
    if (kvnCommandUtilities::findEntityTxt(pCmdCtx, OdString::fromQString(QObject::tr("Select a Fence")), picked,
                                           classes, false))
      fence = kvnDbFence::cast(picked);
  }
  if (fence.isNull())
    return;
  kvnCommandUtilities::unselectAllEntity();
  OdSmartPtr<FenceGateDrawable> drawable = OdRxObjectImpl<FenceGateDrawable>::createObject();
  drawable->setup(db, fence);
  track.setDrawable(drawable.get());
  track.refresh();
  // The drawable goes with the run, whichever way it ends.
  struct Release
  {
    PlaceFenceGateTracker& t;
    ~Release() { t.setDrawable(nullptr); }
  } release{ track };
  OdGePoint3d point;
  try
  {
    point = io->getPoint(OdString::fromQString(QObject::tr("Pick insert point:")), OdEd::kInpDefault, nullptr,
                         OdString::kEmpty, &track);
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  placeGate(fence, gate, point);
  fence->recordGraphicsModified(true);
  gate.saveToSettings(db);
  if (IkvnViewSystem* views = getViewSystem())
    views->redrawObject(fence->objectId(), db.get());
  if (IkvnConsole* console = getConsole())
    console->queueCommand(QStringLiteral("FenceGate"), false, db.get(), 0);
}

bool kvnFenceGateCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  OdPropContext c = root.addCategory(OD_T("FenceGate_Parameters"));
  c.setVisibleName(OdString::fromQString(QObject::tr("Parameters")));
  c.attr(OD_T("expandable"), OD_T("true"));
  return panelGate().getPropertyValues(db, c);
}

namespace {

// The path without its first part, the panel's category.
OdString withoutCategory(const OdString& path)
{
  const int slash = path.find(L'/');
  return slash < 0 ? OdString() : path.mid(slash + 1);
}

} // namespace

bool kvnFenceGateCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  bool rebuild = false;
  if (!panelGate().setPropertyValue(db, withoutCategory(path), value, rebuild))
    return false;
  tracker().refresh();
  return true;
}

bool kvnFenceGateCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  return SFenceGate::getPropertyPossibleValues(withoutCategory(path), values);
}
