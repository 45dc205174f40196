// "chamfer", "fillet", "trim" (also run by "extend") and "corner". The first
// three show their tool panel, keep their options between runs and make one
// transaction (one undo step) per edit; with multi insert they go on with a
// new edit after each one. Esc at the first pick and the panel's "Exit" end
// them; a later Esc starts the edit again in chamfer and trim and ends
// fillet. "corner" repeats until Esc. Every other exception ends a command
// quietly with the open edit rolled back.
#include "kvnDraftToolsCommands.h"

#include "kvnModifyFrame.h"
#include "kvnModifyPanels.h"
#include "kvnModifyTrackers.h"

#include "kvnDrawingHelpers.h"
#include "kvnSelectOnPointTracker.h"
#include "kvnSelectionHandOver.h"

#include "IkvnConsole.h"
#include "OdDbBlockTableRecord.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>

#include <memory>
#include <cmath>

using namespace kvn::drafttools;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// The drawing's point style set for a scope (a plus sign of the default
// size) and restored on every way out; neither change is an undo step.
class PointStyleScope
{
public:
  // The old mode and size are read in the initialiser list, before the body overwrites them.
  explicit PointStyleScope(OdDbDatabase* pDb) : m_db(pDb), m_mode(pDb->getPDMODE()), m_size(pDb->getPDSIZE())
  {
    set(2, 0.0);
  }
  ~PointStyleScope() { set(m_mode, m_size); }
  PointStyleScope(const PointStyleScope&) = delete;
  PointStyleScope& operator=(const PointStyleScope&) = delete;

private:
  void set(OdInt16 mode, double size)
  {
    // Recording is off only around these two changes, so undoing an edit does not bring the
    // temporary style back.
    m_db->blockUndoRecording(true);
    m_db->setPDMODE(mode);
    m_db->setPDSIZE(size);
    m_db->blockUndoRecording(false);
  }
  OdDbDatabase* m_db;
  OdInt16 m_mode;
  double m_size;
};

std::set<OdRxClass*> lineClasses() { return {OdDbLine::desc()}; }

// Why two lines gave no edit, at the prompt; tooLarge names the edit's size.
void sayRefusal(const ModifyRun& run, LinePairTracker::Refusal refusal, const char* tooLarge)
{
  // Any other refusal is passed over without a message.
  if (refusal == LinePairTracker::Refusal::parallel)
    run.io->putString(tr("The lines are parallel: they do not meet."));
  else if (refusal == LinePairTracker::Refusal::tooLarge)
    run.io->putString(tr(tooLarge));
}

// One edit: true when it changed the drawing; pastFirstPick tells where an
// Esc arrived.
template <class Options, class Panel, class RestartException, class Edit>
void runEdits(OdEdCommandContext* pCmdCtx, const OdString& rootKey, bool escRestarts, Edit edit)
{
  // Declared outside the try so that the handler can still end the run. If its constructor throws,
  // the pointer is empty and there is nothing to end.
  std::unique_ptr<ModifyRun> run;
  try
  {
    run.reset(new ModifyRun(pCmdCtx));
    OdDbDatabase* db = run->db.get();
    Options options;
    options.load(run->settings);
    bool multiInsert = false;
    // The panel gets pointers to options and multiInsert, so both can change while an edit is
    // waiting for a pick. The loop reads them afresh on each pass, and they are declared first so
    // that they outlive the panel.
    Panel panel(db, &options, &multiInsert);
    loadEntityTraits(run->db, nullptr, multiInsert, rootKey);
    panel.show();
    bool restart = false, changed = false;
    do
    {
      restart = false;
      // Each edit is undone on its own.
      if (changed)
        db->startUndoRecord();
      // One transaction per pass. An exception that leaves the loop skips the commit, and only the
      // current edit is lost; earlier passes are already committed.
      kvn::utils::DatabaseTransactionScope transaction(db, true);
      // When the options do not allow a pick, the pass asks for nothing, still commits and saves
      // the options, and then ends the command.
      const bool pickable = options.canPick();
      if (pickable)
      {
        // Reset on each pass; the edit sets it through the reference as soon as its first pick has
        // returned.
        bool pastFirstPick = false;
        try
        {
          // The edit has to stand on the left of ||. With changed first, short-circuiting would
          // skip every edit after the first successful one.
          changed = edit(*run, options, pastFirstPick) || changed;
          kvn::utils::db::clearWorkingSelection(run->console, db);
        }
        catch (const RestartException&)
        {
          // A restart request starts a new pass wherever it arrives, even in fillet, where an Esc
          // would end the command.
          restart = true;
          run->console->resetInput(db);
        }
        catch (const OdEdCancel&)
        {
          // An Esc while chamfer waits for the second line starts again at the first line. The
          // same Esc in fillet, one at the first pick, or one that comes with the panel's exit
          // request is thrown on to the outer handler.
          if (!escRestarts || !pastFirstPick || panel.exitRequested())
            throw;
          restart = true;
          run->console->resetInput(db);
        }
      }
      transaction.commit();
      // Reached after a finished, refused or restarted edit, but not when an exception leaves the
      // loop.
      options.save(run->settings);
      if (!pickable)
        break;
    } while (multiInsert || restart);
    run->closeSelectionBracket();
  }
  catch (...)
  {
    if (run)
      run->endQuietly();
  }
}

// The tracker computes the chamfer while the second line is being picked, and this function only
// transfers its result to the drawing. False means nothing was changed, so the edit by itself
// causes no new undo record.
bool chamferEdit(ModifyRun& run, chamfer::Options& options, bool& pastFirstPick)
{
  OdGePoint3d pick;
  OdDbLinePtr first = OdDbLine::cast(run.pickFirst(tr("Select a line:"), lineClasses(), true, pick));
  pastFirstPick = true;
  std::unique_ptr<chamfer::TwoLineTracker> tracker;
  OdDbDatabase* db = run.db.get();
  // The option selects which sizes define the chamfer; any value other than 1 to 3 uses the base
  // tracker.
  switch (options.option)
  {
  case 1:
    tracker.reset(new chamfer::LengthTracker(db, &options, first, kPreviewColor, pick));
    break;
  case 2:
    tracker.reset(new chamfer::TwoLengthTracker(db, &options, first, kPreviewColor, pick));
    break;
  case 3:
    tracker.reset(new chamfer::AngleAndLengthTracker(db, &options, first, kPreviewColor, pick));
    break;
  default:
    tracker.reset(new chamfer::TwoLineTracker(db, &options, first, kPreviewColor, pick));
  }
  OdDbLinePtr second = run.pickSecond(tr("Select another line:"), *tracker);
  const chamfer::Result result = tracker->result();
  if (!result.valid)
  {
    sayRefusal(run, tracker->refusal(), "The chamfer is too large for these lines: they are left as they are.");
    return false;
  }
  OdDbLinePtr segment;
  // A segment shorter than the tolerance is not created. The lines are still edited, and
  // applyLineEdit gets a null segment.
  if (result.segment->startPoint().distanceTo(result.segment->endPoint()) >= kModifyTol)
  {
    segment = OdDbLine::createObject();
    setLine(segment, result.segment->startPoint(), result.segment->endPoint());
  }
  applyLineEdit(first, second, result.first, result.second, segment.get(), db);
  return true;
}

bool filletEdit(ModifyRun& run, fillet::Options& options, bool& pastFirstPick)
{
  OdGePoint3d pick;
  OdDbLinePtr first = OdDbLine::cast(run.pickFirst(tr("Select a line:"), lineClasses(), true, pick));
  pastFirstPick = true;
  fillet::TwoLineTracker tracker(run.db.get(), &options, first, kPreviewColor, pick);
  OdDbLinePtr second = run.pickSecond(tr("Select another line:"), tracker);
  if (!tracker.isValid())
  {
    sayRefusal(run, tracker.refusal(), "The radius is too large for these lines: they are left as they are.");
    return false;
  }
  OdDbArcPtr arc;
  // The arc is optional, as the chamfer segment is. Its geometry is copied into a new entity
  // because the preview belongs to the tracker, which ends with this function.
  if (isPreviewShown(tracker.arcPreview()))
  {
    const OdDbArc* preview = tracker.arcPreview();
    arc = OdDbArc::createObject();
    arc->setCenter(preview->center());
    arc->setRadius(preview->radius());
    arc->setNormal(preview->normal());
    arc->setStartAngle(preview->startAngle());
    arc->setEndAngle(preview->endAngle());
  }
  applyLineEdit(first, second, tracker.firstPreview(), tracker.secondPreview(), arc.get(), run.db.get());
  return true;
}

// The entity in two at the point; nothing at a line's end, OdError 5 at an
// arc's end or off the arc.
void breakAt(OdDbEntity* entity, const OdGePoint3d& t)
{
  if (OdDbLinePtr line = OdDbLine::cast(entity))
  {
    const OdGePoint3d s = line->startPoint(), e = line->endPoint();
    if (t.isEqualTo(s) || t.isEqualTo(e))
      return;
    // The clone takes the far part and the original keeps its start. A line from 0 to 10 broken at
    // 4 becomes 0 to 4 (the original) and 4 to 10 (the clone).
    OdDbLinePtr rest = OdDbLine::cast(line->clone());
    setLine(rest, t, e);
    openForWrite(line)->setEndPoint(t);
    appendBeside(line, rest);
    return;
  }
  OdDbArcPtr arc = OdDbArc::cast(entity);
  OdGePoint3d s, e, m1, m2;
  double ps = 0.0, pe = 0.0, pt = 0.0;
  // Anything that is neither a line nor an arc ends up here as a null arc and is refused, as is a
  // point for which the arc has no parameter.
  if (arc.isNull() || arc->getStartPoint(s) != eOk || arc->getEndPoint(e) != eOk || arc->getStartParam(ps) != eOk ||
      arc->getEndParam(pe) != eOk || arc->getParamAtPoint(t, pt) != eOk)
    throw OdError(eInvalidInput);
  if (std::fabs(pt - ps) <= kModifyTol || std::fabs(pe - pt) <= kModifyTol)
    throw OdError(eInvalidInput);
  // The middle of each part gives the third point needed to rebuild it as an arc. With parameters
  // 0 to 2 and a break at 0.5, m1 lies at 0.25 and m2 at 1.25. Both must be taken before the arc
  // is changed below.
  if (arc->getPointAtParam((ps + pt) / 2.0, m1) != eOk || arc->getPointAtParam((pt + pe) / 2.0, m2) != eOk)
    throw OdError(eInvalidInput);
  OdDbArcPtr rest = OdDbArc::cast(arc->clone());
  // The same stored arc as the one read above, now open for write: changing target changes arc.
  OdDbArcPtr target = arc->objectId().safeOpenObject(OdDb::kForWrite);
  if (!setArcThrough(rest, t, m2, e) || !setArcThrough(target, s, m1, t))
    throw OdError(eInvalidInput);
  appendBeside(arc, rest);
}

// After the trim point there are three ways on: break the entity in two, extend a line to the
// point, or ask for the side to keep. Only the last one needs another pick.
bool trimEdit(ModifyRun& run, trim::Options& options, bool& pastFirstPick)
{
  OdGePoint3d pick;
  OdDbEntityPtr entity =
    run.pickFirst(tr("Select a line or arc:"), {OdDbLine::desc(), OdDbArc::desc()}, false, pick);
  pastFirstPick = true;
  OdDbDatabase* db = run.db.get();
  trim::OnePointPositionTracker position(db, &options, entity, kPreviewColor);
  {
    // The block limits the point style to this one prompt; it is restored before the side is asked
    // for, and also when the prompt throws.
    PointStyleScope style(db);
    position.setValue(run.askPoint(tr("Select a trim point:"), 0, &position));
  }
  if (!position.hasPoint())
    throw OdError(OdResult(418));
  const OdGePoint3d t = position.point();
  OdDbLinePtr line = OdDbLine::cast(entity);
  if (options.doBreak)
  {
    breakAt(entity, t);
    return true;
  }
  // An extension leaves no side to choose, so the previewed line is taken over directly. Arcs do
  // not take this path.
  if (!line.isNull() && position.hasExtension())
  {
    setLine(openForWrite(line), position.linePreview()->startPoint(), position.linePreview()->endPoint());
    return true;
  }
  trim::OnePointSideTracker side(db, &options, entity, t, kPreviewColor);
  side.setValue(run.askPoint(tr("Select side to keep:"), 0, &side));
  if (!side.isValid())
    throw OdError(eInvalidInput);
  if (!line.isNull())
  {
    setLine(openForWrite(line), side.linePreview()->startPoint(), side.linePreview()->endPoint());
    return true;
  }
  const OdDbArc* kept = side.arcPreview();
  // The stored arc is changed in place, so it keeps its identity and properties and only takes
  // over the geometry of the kept part.
  OdDbArcPtr arc = entity->objectId().safeOpenObject(OdDb::kForWrite);
  arc->setCenter(kept->center());
  arc->setRadius(kept->radius());
  arc->setNormal(kept->normal());
  arc->setStartAngle(kept->startAngle());
  arc->setEndAngle(kept->endAngle());
  return true;
}

} // namespace

void _chamfer_func(OdEdCommandContext* pCmdCtx)
{
  runEdits<chamfer::Options, chamfer::MagicPanel, chamfer::RestartRequiredException>(pCmdCtx, chamfer::rootKey(),
                                                                                     true, chamferEdit);
}

void _fillet_func(OdEdCommandContext* pCmdCtx)
{
  // False: an Esc after the first pick ends the command instead of starting the edit again.
  runEdits<fillet::Options, fillet::MagicPanel, fillet::RestartRequiredException>(pCmdCtx, fillet::rootKey(), false,
                                                                                  filletEdit);
}

void _trim_func(OdEdCommandContext* pCmdCtx)
{
  runEdits<trim::Options, trim::MagicPanel, trim::RestartRequiredException>(pCmdCtx, trim::rootKey(), true, trimEdit);
}

void _corner_func(OdEdCommandContext* pCmdCtx)
{
  std::unique_ptr<ModifyRun> run;
  try
  {
    run.reset(new ModifyRun(pCmdCtx));
    OdDbDatabase* db = run->db.get();
    // Both scopes last for the whole command. When an exception leaves the try block they are
    // undone before the handler runs, while run still holds the drawing.
    PointStyleScope style(db);
    kvn::utils::selection::tracker::GroupSelectionScope groups(false);
    const OdGeVector3d normal = kvn::utils::currentUcsNormal(db);
    // The loop has no exit of its own; it is left only by an exception, normally the Esc at a
    // pick. The open transaction is then dropped and the corners already committed stay.
    for (bool changed = false;;)
    {
      // Once a corner has been made, each further pass opens a new undo record, so corners are
      // undone one at a time.
      if (changed)
        db->startUndoRecord();
      kvn::utils::DatabaseTransactionScope transaction(db, true);
      OdGePoint3d pick, onFirst;
      OdDbLinePtr first = OdDbLine::cast(run->pickFirst(tr("Select a line:"), lineClasses(), true, pick));
      if (!corner::projectFirstPick(first, normal, pick, onFirst))
        throw OdError(eInvalidInput);
      corner::CornerTracker tracker(db, first, onFirst, kPreviewColor);
      OdDbLinePtr second = run->pickSecond(tr("Select another line:"), tracker);
      // Picking the same line twice or a pair without a valid corner changes nothing, and the
      // command goes on to the next pair.
      if (tracker.cornerFound() && tracker.isValid() && second->objectId() != first->objectId())
      {
        setLine(openForWrite(first), tracker.firstPreview()->startPoint(), tracker.firstPreview()->endPoint());
        setLine(openForWrite(second), tracker.secondPreview()->startPoint(), tracker.secondPreview()->endPoint());
        changed = true;
      }
      transaction.commit();
      kvn::utils::db::clearWorkingSelection(run->console, db);
    }
  }
  catch (...)
  {
    if (run)
      run->endQuietly();
  }
}
