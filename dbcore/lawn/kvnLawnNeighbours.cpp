#include "kvnLawnNeighbours.h"
#include "kvnDbLawn.h"

#include "IkvnConsole.h"
#include "IkvnDrawingIdentity.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"
#include "OdDbTextStyleTable.h"
#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdGeExtents3d.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

OdGeExtents3d boxOf(const OdDbObject* pObject)
{
  const OdDbEntity* entity = dynamic_cast<const OdDbEntity*>(pObject);
  OdGeExtents3d box;
  if (!entity || entity->getGeomExtents(box) != eOk || !box.isValidExtents())
    return OdGeExtents3d();
  return box;
}

bool meetsInPlan(const OdGeExtents3d& a, const OdGeExtents3d& b)
{
  return a.isValidExtents() && b.isValidExtents() && a.minPoint().x <= b.maxPoint().x &&
         b.minPoint().x <= a.maxPoint().x && a.minPoint().y <= b.maxPoint().y && b.minPoint().y <= a.maxPoint().y;
}

bool sameInPlan(const OdGeExtents3d& a, const OdGeExtents3d& b)
{
  if (!a.isValidExtents() || !b.isValidExtents())
    return false;
  const OdGeVector3d size = a.maxPoint() - a.minPoint();
  const double tolerance = 1e-9 * std::max({1.0, size.x, size.y, std::fabs(a.minPoint().x), std::fabs(a.minPoint().y)});
  return std::fabs(a.minPoint().x - b.minPoint().x) <= tolerance && std::fabs(a.minPoint().y - b.minPoint().y) <= tolerance &&
         std::fabs(a.maxPoint().x - b.maxPoint().x) <= tolerance && std::fabs(a.maxPoint().y - b.maxPoint().y) <= tolerance;
}

bool isLawn(const OdDbObject* pObject)
{
  return kvnDbLawn::desc() && pObject && pObject->isKindOf(kvnDbLawn::desc());
}

class LawnNeighbours : public OdDbDatabaseReactor
{
public:
  // An object changed by the running command: where it lay before (invalid
  // when made by it), the space holding it, whether it is gone.
  struct Change
  {
    OdGeExtents3d before;
    OdDbObjectId owner;
    bool erased = false;
  };
  struct Drawing
  {
    // fresh: lawns made by the running command, laid out among its changes.
    std::set<OdDbObjectId> lawns, pending, fresh;
    std::map<OdDbObjectId, Change> changes;
    // Each lawn's box as last drawn, kept until it or a text style changes.
    std::map<OdDbObjectId, OdGeExtents3d> reaches;
  };
  std::map<OdDbDatabase*, Drawing> drawings;

  void addRef() override {}
  void release() override {}

  void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override
  {
    if (isLawn(pObject))
    {
      if (Drawing* drawing = watched(pDb))
      {
        drawing->lawns.insert(pObject->objectId());
        drawing->fresh.insert(pObject->objectId());
      }
    }
    else if (Drawing* drawing = watching(pDb, pObject))
      drawing->changes.emplace(pObject->objectId(), Change{OdGeExtents3d(), pObject->ownerId(), false});
  }
  void objectOpenedForModify(const OdDbDatabase* pDb, const OdDbObject* pObject) override
  {
    forget(pDb, pObject);
    if (Drawing* drawing = watching(pDb, pObject))
      drawing->changes.emplace(pObject->objectId(), Change{boxOf(pObject), pObject->ownerId(), false});
  }
  // An undo or redo tells of the objects it gives back here.
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override { forget(pDb, pObject); }
  void objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override { forget(pDb, pObject); }
  void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override { forget(pDb, pObject); }
  void headerSysVarChanged(const OdDbDatabase* pDb, const OdString&) override
  {
    if (Drawing* drawing = watched(pDb))
      drawing->reaches.clear();
  }
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased) override
  {
    forget(pDb, pObject);
    if (isLawn(pObject))
    {
      if (Drawing* drawing = watched(pDb))
      {
        if (erased)
          drawing->lawns.erase(pObject->objectId());
        else
          drawing->lawns.insert(pObject->objectId());
      }
    }
    else if (Drawing* drawing = watching(pDb, pObject))
    {
      // Where it lay, now that it goes (or where it is again).
      Change& change = drawing->changes[pObject->objectId()];
      change.before = boxOf(pObject);
      change.owner = pObject->ownerId();
      change.erased = erased;
    }
  }
  void goodbye(const OdDbDatabase* pDb) override { drawings.erase(const_cast<OdDbDatabase*>(pDb)); }

  // The drawing's record, its model space's lawns found the first time.
  Drawing& drawingOf(OdDbDatabase* pDb)
  {
    auto found = drawings.find(pDb);
    if (found != drawings.end())
      return found->second;
    Drawing& drawing = drawings[pDb];
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject().get());
    if (!space.isNull())
      for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
        if (isLawn(it->objectId().openObject().get()))
          drawing.lawns.insert(it->objectId());
    return drawing;
  }

  // The command's changes near lawns post their layouts.
  void commandDone()
  {
    for (auto& entry : drawings)
    {
      std::map<OdDbObjectId, Change> changes;
      changes.swap(entry.second.changes);
      for (const auto& change : changes)
        check(entry.first, entry.second, change.first, change.second);
      entry.second.fresh.clear();
    }
  }

private:
  // A lawn's box is drawn again after it changed; a text style's change may move every lawn's text.
  void forget(const OdDbDatabase* pDb, const OdDbObject* pObject)
  {
    Drawing* drawing = watched(pDb);
    if (!drawing || drawing->reaches.empty())
      return;
    if (isLawn(pObject))
      drawing->reaches.erase(pObject->objectId());
    else if (pObject && pObject->isKindOf(OdDbTextStyleTableRecord::desc()))
      drawing->reaches.clear();
  }
  Drawing* watched(const OdDbDatabase* pDb)
  {
    auto drawing = drawings.find(const_cast<OdDbDatabase*>(pDb));
    return drawing == drawings.end() ? nullptr : &drawing->second;
  }
  // A change a lawn may have to follow: an entity's, not undone, in a drawing with lawns.
  Drawing* watching(const OdDbDatabase* pDb, const OdDbObject* pObject)
  {
    if (!dynamic_cast<const OdDbEntity*>(pObject) || isLawn(pObject) || pDb->isUndoing())
      return nullptr;
    Drawing* drawing = watched(pDb);
    return drawing && !drawing->lawns.empty() ? drawing : nullptr;
  }
  void check(OdDbDatabase* pDb, Drawing& drawing, const OdDbObjectId& id, const Change& change)
  {
    OdDbObjectPtr object = id.openObject(OdDb::kForRead, true);
    if (object.isNull())
      return;
    const OdGeExtents3d now = change.erased || object->isErased() ? OdGeExtents3d() : boxOf(object);
    // Set on the ground, or rewritten where it was: nothing moved beside a lawn.
    if (sameInPlan(change.before, now))
      return;
    OdGeExtents3d touched = now;
    if (change.before.isValidExtents())
      touched.addExt(change.before);
    if (!touched.isValidExtents())
      return;
    // A lawn's own contour tells the lawn itself.
    const OdDbObjectIdArray followers = object->getPersistentReactors();
    for (const OdDbObjectId& lawnId : drawing.lawns)
    {
      if (drawing.pending.count(lawnId) || drawing.fresh.count(lawnId) || lawnId.isErased() ||
          std::find(followers.begin(), followers.end(), lawnId) != followers.end())
        continue;
      OdDbObjectPtr lawn = lawnId.openObject();
      if (lawn.isNull() || lawn->ownerId() != change.owner)
        continue;
      // Near: within the lawn's own size of all it draws (its sheet and tables may go to any side).
      auto known = drawing.reaches.find(lawnId);
      if (known == drawing.reaches.end())
        known = drawing.reaches.emplace(lawnId, boxOf(lawn)).first;
      const OdGeExtents3d reach = known->second;
      if (!reach.isValidExtents())
        continue;
      const OdGeVector3d size = reach.maxPoint() - reach.minPoint();
      const OdGeVector3d grow(std::max(size.x, size.y), std::max(size.x, size.y), 0.0);
      if (!meetsInPlan(OdGeExtents3d(reach.minPoint() - grow, reach.maxPoint() + grow), touched))
        continue;
      IkvnConsole* console = getConsole();
      IkvnDrawingIdentity* identity = kvnFindService<IkvnDrawingIdentity>();
      if (!console || !identity)
        return;
      drawing.pending.insert(lawnId);
      console->postCommand(QStringLiteral("lawnupdate ") + identity->objectReference(lawnId), pDb);
    }
  }
};

// Never destroyed: drawings alive at the program's end still say goodbye to it.
LawnNeighbours& neighbours()
{
  static LawnNeighbours* reactor = new LawnNeighbours;
  return *reactor;
}

class CommandsDone : public OdEdCommandStackReactor
{
public:
  void addRef() override {}
  void release() override {}
  // The drawing a command works in is watched from its first command on (a drawing read from a file too).
  void commandWillStart(OdEdCommand*, OdEdCommandContext* pCmdCtx) override
  {
    if (pCmdCtx)
      kvnLawnNeighbours::watch(OdDbDatabase::cast(pCmdCtx->baseDatabase()).get());
  }
  void commandEnded(OdEdCommand*, OdEdCommandContext*) override { neighbours().commandDone(); }
  void commandCancelled(OdEdCommand*, OdEdCommandContext*) override { neighbours().commandDone(); }
  void commandFailed(OdEdCommand*, OdEdCommandContext*) override { neighbours().commandDone(); }
};

CommandsDone& commandsDone()
{
  static CommandsDone* reactor = new CommandsDone;
  return *reactor;
}

// The command stack told of command ends (a new one after the platform started again).
OdEdCommandStack*& listenedTo()
{
  static OdEdCommandStack* stack = nullptr;
  return stack;
}

} // namespace

void kvnLawnNeighbours::start()
{
  OdEdCommandStackPtr commands = odedRegCmds();
  if (!commands.isNull() && commands.get() != listenedTo())
  {
    commands->addReactor(&commandsDone());
    listenedTo() = commands.get();
  }
}

void kvnLawnNeighbours::watch(OdDbDatabase* pDb)
{
  // A drawing being read is not the one it is read for: that is watched when its lawns first draw.
  if (!pDb || pDb->isDatabaseLoading() || neighbours().drawings.count(pDb))
    return;
  neighbours().drawingOf(pDb);
  pDb->addReactor(&neighbours());
  start();
}


void kvnLawnNeighbours::laidOut(OdDbDatabase* pDb, const OdDbObjectId& lawn)
{
  auto drawing = neighbours().drawings.find(pDb);
  if (drawing != neighbours().drawings.end())
    drawing->second.pending.erase(lawn);
}

void kvnLawnNeighbours::stop()
{
  for (auto& entry : neighbours().drawings)
    entry.first->removeReactor(&neighbours());
  neighbours().drawings.clear();
  OdEdCommandStackPtr commands = odedRegCmds();
  if (!commands.isNull() && commands.get() == listenedTo())
    commands->removeReactor(&commandsDone());
  listenedTo() = nullptr;
}
