/*
 * Carries a modify command from its first pick to the changed drawing. ModifyRun gathers the
 * drawing, input, console and settings once; its picks then read the working selection or prompt
 * until they hold a usable entity. While the user moves the cursor, preview entities outside the
 * drawing take the trial geometry, and ModifyTracker draws those switched visible. applyLineEdit
 * finally copies the previews' ends into the real lines, so the previews must hold the wanted
 * result by then. Geometry that does not work out is answered with false, while a bad object id or
 * a missing service ends the run with an OdError.
 */
#include "kvnModifyFrame.h"

#include "kvnEditOptionsGroup.h"
#include "kvnDimBreakTrackers.h"
#include "kvnSelectionHandOver.h"

#include "kvnDbCoreDrawing.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeCircArc3d.h"
#include "OdGeLine3d.h"
#include "OdGePlane.h"
#include "OdGiPathNode.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"

#include <QObject>
#include <QSettings>

#include <utility>

namespace kvn {
namespace drafttools {

namespace {

// Null means "not exactly one object", which callers turn into false; an id that cannot be opened
// throws instead, so the two cases stay apart.
OdDbObjectPtr openSingle(const OdDbSelectionSet* set)
{
  if (!set || set->numEntities() != 1)
    return OdDbObjectPtr();
  const OdDbObjectId id = set->objectIdArray()[0];
  if (id.isNull() || id.isErased())
    throw OdError(OdResult(21));
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  if (object.isNull())
    throw OdError(OdResult(21));
  return object;
}

} // namespace

// True says only that one object was selected, so a caller must still test out: a single circle
// gives true with a null line, because cast answers null for another class.
bool getSingleSelectedLine(const OdDbSelectionSet* set, OdDbLinePtr& out)
{
  out.release();
  OdDbObjectPtr object = openSingle(set);
  if (object.isNull())
    return false;
  out = OdDbLine::cast(object);
  return true;
}

bool getSingleSelectedCurve(const OdDbSelectionSet* set, OdDbEntityPtr& out)
{
  out.release();
  OdDbObjectPtr object = openSingle(set);
  if (object.isNull())
    return false;
  if (object->isKindOf(OdDbLine::desc()) || object->isKindOf(OdDbArc::desc()))
    out = OdDbEntity::cast(object);
  return true;
}

// The view calls this for what its pick meets, and the return value steers the rest of the pick.
// The hit is kept in line, which stays null when no line is met.
OdUInt32 DbLineSelectionReactor::selected(const OdGiPathNode& pathNode, const OdGiViewport&)
{
  // A drawable without a persistent id is no database object, so there is nothing to open.
  OdDbStub* stub = pathNode.persistentDrawableId();
  if (!stub)
    return kSkipDrawable;
  OdDbObjectPtr object = OdDbObjectId(stub).openObject(OdDb::kForRead);
  if (object.isNull())
    return kContinue;
  if (object->isKindOf(OdDbLine::desc()))
  {
    line = OdDbLine::cast(object);
    return kBreak;
  }
  if (object->isKindOf(OdDbBlockReference::desc()))
    return kBreak;
  return kContinue;
}

// Runs a point pick with a local reactor. The smart pointer copied into out keeps the line after
// the reactor is gone.
bool pickLineUnderCursor(OdDbDatabase* pDb, const OdGePoint3d& point, OdDbLinePtr& out)
{
  // Released first, so that an early return cannot leave a line from an earlier cursor position in
  // out.
  out.release();
  IkvnViewSystem* views = pDb ? getViewSystem() : nullptr;
  IkvnView* view = views ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  OdGsView* gsView = view ? view->graphicsView() : nullptr;
  if (!gsView)
    return false;
  OdGsDCPoint box[2];
  utils::tracker::pickBox(gsView, pDb, point, box);
  DbLineSelectionReactor reactor;
  gsView->select(box, 2, &reactor, OdGsView::kPoint);
  out = reactor.line;
  return !out.isNull();
}

// Projects p on the unit direction and does not clamp the result. From (0,0,0) to (10,0,0), p
// (3,4,0) gives (3,0,0) and p (-5,2,0) gives (-5,0,0), which lies before the start.
bool footOnLine(const OdGePoint3d& start, const OdGePoint3d& end, const OdGePoint3d& p, OdGePoint3d& out)
{
  const OdGeVector3d direction = end - start;
  if (direction.length() <= OdGeContext::gTol.equalPoint())
    return false;
  const OdGeVector3d unit = direction.normal();
  out = start + unit * (p - start).dotProduct(unit);
  return true;
}

bool footOnLine(const OdDbLine* line, const OdGePoint3d& p, OdGePoint3d& out)
{
  return line && footOnLine(line->startPoint(), line->endPoint(), p, out);
}

// The ends do not limit the result: a line from (0,0,0) to (1,0,0) and one from (5,1,0) to (5,2,0)
// meet at (5,0,0), outside both.
bool intersectUnbounded(const OdDbLine* a, const OdDbLine* b, OdGePoint3d& out)
{
  if (!a || !b)
    return false;
  const OdGeVector3d da = a->endPoint() - a->startPoint(), db = b->endPoint() - b->startPoint();
  // A line without length has no direction to build an OdGeLine3d from.
  if (da.length() <= OdGeContext::gTol.equalPoint() || db.length() <= OdGeContext::gTol.equalPoint())
    return false;
  const OdGeLine3d la(a->startPoint(), da), lb(b->startPoint(), db);
  return la.intersectWith(lb, out);
}

namespace {

// The defaults go in before the colour, as they set the colour too and would replace the preview's
// own. The entity is not appended to a block, so it belongs to the smart pointer returned.
template <class T> OdSmartPtr<T> makePreview(OdDbDatabase* pDb)
{
  OdSmartPtr<T> entity = T::createObject();
  entity->setDatabaseDefaults(pDb);
  entity->setColorIndex(kPreviewColor);
  entity->setTempVisibility(OdDb::kInvisible);
  return entity;
}

} // namespace

OdDbLinePtr makePreviewLine(OdDbDatabase* pDb) { return makePreview<OdDbLine>(pDb); }
OdDbArcPtr makePreviewArc(OdDbDatabase* pDb) { return makePreview<OdDbArc>(pDb); }
OdDbPointPtr makePreviewPoint(OdDbDatabase* pDb) { return makePreview<OdDbPoint>(pDb); }

void showPreview(OdDbEntity* entity, bool shown)
{
  if (entity)
    entity->setTempVisibility(shown ? OdDb::kVisible : OdDb::kInvisible);
}

bool isPreviewShown(const OdDbEntity* entity) { return entity && entity->tempVisibility() == OdDb::kVisible; }

void setLine(OdDbLine* line, const OdGePoint3d& start, const OdGePoint3d& end)
{
  line->setStartPoint(start);
  line->setEndPoint(end);
}

// The arc is changed only after the points pass the checks and the circle is built; on an earlier
// false it keeps its former shape.
bool setArcThrough(OdDbArc* arc, const OdGePoint3d& start, const OdGePoint3d& mid, const OdGePoint3d& end)
{
  const OdGeTol& tol = OdGeContext::gTol;
  if (start.isEqualTo(mid, tol) || mid.isEqualTo(end, tol) || start.isEqualTo(end, tol))
    return false;
  // The cross product divided by the chord length is the distance of mid from the chord. For
  // (0,0,0), (5,1,0), (10,0,0) it is 10 / 10 = 1, well above the tolerance; with mid at (5,0,0) it
  // is 0 and the points are refused.
  if ((mid - start).crossProduct(end - start).length() <= tol.equalVector() * (end - start).length())
    return false;
  OdGeError status = OdGe::kOk;
  OdGeCircArc3d curve;
  curve.set(start, mid, end, status);
  return status == OdGe::kOk && arc->setFromOdGeCurve(curve) == eOk;
}

OdDbLinePtr openForWrite(const OdDbLine* line) { return line->objectId().safeOpenObject(OdDb::kForWrite); }

void appendBeside(const OdDbEntity* owner, OdDbEntity* entity)
{
  OdDbBlockTableRecordPtr block = owner->ownerId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = block->appendOdDbEntity(entity);
  if (id.isNull() || id.isErased())
    throw OdError(OdResult(399));
}

// The new entity is appended before either line is opened for write, so a failed append throws
// with both lines still as they were. It also reads the colour and owner of the first line before
// that line may be erased.
void applyLineEdit(const OdDbLine* first, const OdDbLine* second, const OdDbLine* firstPreview,
                   const OdDbLine* secondPreview, OdDbEntity* added, OdDbDatabase* pDb)
{
  if (added)
  {
    // Defaults first, then the colour that must outlast them. The entity may come from a hidden
    // preview, so its visibility is switched on.
    added->setDatabaseDefaults(pDb);
    added->setColor(first->color());
    added->setTempVisibility(OdDb::kVisible);
    appendBeside(first, added);
  }
  // A line left without length (a fillet or chamfer as long as it) goes.
  for (const auto& edit : {std::make_pair(first, firstPreview), std::make_pair(second, secondPreview)})
  {
    OdDbLinePtr line = openForWrite(edit.first);
    const OdGePoint3d s = edit.second->startPoint(), e = edit.second->endPoint();
    if (s.distanceTo(e) < kModifyTol)
      line->erase();
    else
      setLine(line, s, e);
  }
}

// Replaces the whole list. The pointers are not owned: the tracker must keep the entities alive as
// long as it may draw. Null entries are allowed, as drawing passes over them.
void ModifyTracker::setDrawn(std::initializer_list<OdDbEntity*> previews, bool markFlags)
{
  m_drawn.clear();
  for (OdDbEntity* entity : previews)
    m_drawn.append(entity);
  m_markFlags = markFlags;
}

// The flag is added only if it was not set already, and the old flags are put back after drawing,
// so that later geometry does not inherit it.
bool ModifyTracker::subWorldDraw(OdGiWorldDraw* pWd) const
{
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdUInt32 flags = traits.drawFlags();
  const bool mark = m_markFlags && !(flags & 0x80);
  if (mark)
    traits.setDrawFlags(flags | 0x80);
  for (OdDbEntity* entity : m_drawn)
    if (isPreviewShown(entity))
      pWd->geometry().draw(entity);
  if (mark)
    traits.setDrawFlags(flags);
  return true;
}

ModifyRun::ModifyRun(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = kvnDbCommandContextOf(pCmdCtx);
  console = getConsole();
  settings = applicationSettings();
  if (!console || !settings)
    throw OdError(OdResult(418));
  db = context->database();
  io = context->dbUserIO();
  if (db.isNull() || !io)
    throw OdError(OdResult(418));
}

void ModifyRun::closeSelectionBracket() const
{
  if (IkvnViewSystem* views = getViewSystem())
    views->setSelectionDisplay(false, 0);
}

// Reuses the console's working set when there is one, and creates a set only when there is none to
// clear.
void ModifyRun::publishEmptySelection() const
{
  OdDbSelectionSetPtr set = console->workingSelectionSet(db.get());
  if (set.isNull())
    set = OdDbSelectionSet::createObject(db.get());
  else
    set->clear();
  utils::db::publishWorkingSelection(set.get(), console, true, db.get());
}

// Accepting a selection and having an entity are separate: one object of the wrong kind is
// accepted with a null entity, skips the prompt and ends in the throw below. No selection, several
// objects or a locked entity lead to the prompt.
OdDbEntityPtr ModifyRun::pickFirst(const OdString& prompt, const std::set<OdRxClass*>& classes, bool linesOnly,
                                   OdGePoint3d& pickPoint) const
{
  auto accept = [linesOnly](const OdDbSelectionSet* set, OdDbEntityPtr& out) {
    if (linesOnly)
    {
      OdDbLinePtr line;
      const bool taken = getSingleSelectedLine(set, line);
      out = line;
      return taken;
    }
    return getSingleSelectedCurve(set, out);
  };
  OdDbEntityPtr entity;
  OdDbSelectionSetPtr set = console->workingSelectionSet(db.get());
  // The lock test comes last because it prints a message; it must run only for an entity that
  // would otherwise be taken.
  if (accept(set.get(), entity) && !(entity.get() && refusedOnLockedLayer(entity)))
  {
    pickPoint = io->getLastPoint();
  }
  else
  {
    OdSmartPtr<utils::tracker::kvnFilteredSelectionSetTrackerBase> filter =
      utils::tracker::kvnFilteredSelectionSetTrackerBase::create(classes);
    do
    {
      // Repeated before each prompt, so a refused pick does not remain in the working set and get
      // accepted again.
      closeSelectionBracket();
      publishEmptySelection();
      set = io->select(prompt, 10, nullptr, OdString::kEmpty, filter.get());
    } while (!accept(set.get(), entity) || (entity.get() && refusedOnLockedLayer(entity)));
    pickPoint = io->getLastPoint();
  }
  if (entity.isNull())
    throw OdError(OdResult(418));
  return entity;
}

OdGePoint3d ModifyRun::askPoint(const OdString& prompt, int options, utils::tracker::BasePointTracker* tracker) const
{
  return io->getPoint(prompt, options, nullptr, OdString::kEmpty, tracker);
}

// Has a visible effect, so call it once per pick. A null entity counts as not refused and prints
// nothing.
bool ModifyRun::refusedOnLockedLayer(const OdDbEntity* entity) const
{
  if (!entity || !utils::db::LayerLocks().locked(entity))
    return false;
  io->putString(OdString::fromQString(QObject::tr("The object is on a locked layer: it is left as it is.")));
  return true;
}

void ModifyRun::endQuietly() const
{
  closeSelectionBracket();
  console->clearSelection(db.get());
  console->resetInput(db.get());
}

} // namespace drafttools
} // namespace kvn
