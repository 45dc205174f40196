// "SwimpoolHopper": the pool pick, the hopper depth on the panel and the
// drawn hopper outline handed to the pool.
#include "kvnPoolsCommands.h"

#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnDbSwimPool.h"
#include "kvnDbXSpline.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdPropContext.h"
#include "OdVariant.h"

#include <QObject>

// One state serves all instances of the command, so the panel's edits reach the running command
// and the insert mode lasts from one run to the next.
kvnSwimPoolHopperCommand::State& kvnSwimPoolHopperCommand::state()
{
  static State s;
  return s;
}

bool kvnSwimPoolHopperCommand::getPropertyValues(OdPropContext& root) const
{
  if (getDatabase().isNull())
    return false;
  OdPropContext c = root.addCategory(OD_T("SPHopper_Parameters"));
  c.setVisibleName(OdString::fromQString(QObject::tr("Parameters")));
  c.setExpandable(true);
  c.addProperty(OD_T("HopperDepth"),
                OdPropContext::valueToString(this, OdVariant(state().HopperDepth), OD_T("distance")),
                OD_T("distance"))
    .setVisibleName(OdString::fromQString(QObject::tr("Hopper Depth")));
  return true;
}

// The path names the category and then the property, as in SPHopper_Parameters/HopperDepth. The
// part after the first slash decides, and a path without a slash is refused.
bool kvnSwimPoolHopperCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  const QString key = path.toQString();
  const int slash = key.indexOf(QLatin1Char('/'));
  if (slash < 0 || key.mid(slash + 1) != QLatin1String("HopperDepth"))
    return false;
  return kvnReadDrawingLength(db, value, state().HopperDepth);
}

void kvnSwimPoolHopperCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return;
  State& s = state();
  kvnCommandUtilities::unselectAllEntity();
  OdArray<OdRxClass*> classes;
  classes.append(kvnDbSwimPool::desc());
  OdDbEntityPtr picked;
  if (!kvnCommandUtilities::findEntity(pCmdCtx, picked, classes, false) || picked.isNull())
    return;
  // The id is kept and the picked pointer let go before the pool is opened again for write.
  const OdDbObjectId poolId = picked->objectId();
  picked.release();
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::cast(poolId.openObject(OdDb::kForWrite));
  if (pool.isNull())
    return;
  // Each run starts at 1.1 times the pool's depth and replaces the value left by the last run: a
  // pool 1.5 deep proposes 1.65. The panels are refreshed afterwards so that they show it.
  s.HopperDepth = 1.1 * pool->getParameters().Depth;
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanels();

  kvnDbXSplinePtr outline = kvnDbXSpline::createObject();
  outline->setDatabaseDefaults(db);
  kvnBaseSplineEditInterface edit;
  auto mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(s.InsertMode);
  const bool drawn = kvnCommandUtilities::getSpline(pCmdCtx, outline, mode, true, false,
                                                    kvnOdDbSplineStaticEx::Sharp, nullptr, &edit);
  // The mode is taken back even when nothing was drawn, so a choice made during the prompt holds
  // for the next run.
  s.InsertMode = int(mode);
  if (drawn)
  {
    if (IkvnPropSystem* props = getPropSystem())
      props->refreshPalette(db.get());
    // The depth is read from the state after the drawing is done, so a value set on the panel
    // meanwhile through setPropertyValue is the one used.
    pool->setHopper(OdDbCurvePtr(outline.get()), s.HopperDepth);
  }
  // The drawn outline was never in the drawing: the pool keeps its own copy.
  if (!outline->objectId().isNull() && !outline->isErased())
    outline->erase(true);
  // The pool is released before the command can start itself again, so the next run does not meet
  // it still held for write by this one.
  pool.release();
  if (s.InsertMode == int(kvnOdDbSplineStaticEx::InsertMulti))
    if (IkvnConsole* console = getConsole())
      console->runMacro(QStringLiteral("SwimpoolHopper"), false, db.get());
}
