// "copy": copies of the selection along the line from a base point to a
// second point, fitted between them or repeated at the picked distance, pass
// after pass while multiple insertion is on. "move": the selection (the
// working one when it holds what may be edited) moved step after step, each
// from the last second point. Both end quietly on any exception; finished
// passes and steps stay, an open one is rolled back; the selection is let go.
#include "kvnDraftToolsCommands.h"

#include "kvnEditCommandFrame.h"
#include "kvnEditOptionsGroup.h"
#include "kvnEditPanels.h"
#include "kvnEditRoutines.h"
#include "kvnEditTrackers.h"

#include "kvnDrawingHelpers.h"
#include "kvnSelectionHandOver.h"

#include "IkvnConsole.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteCurveCheck.h"
#include "OdGeExtents3d.h"
#include "IkvnViewSystem.h"
#include "OdDbEntity.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>
#include <cmath>
#include <QSettings>

using namespace kvn::drafttools;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// The site's reach of the origin: kvnSiteCoordinateLimit metres in the
// drawing's unit.
double siteReach(OdDbDatabase* pDb)
{
  return kvnSiteCoordinateLimit * kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0);
}

bool withinReach(const OdGePoint3d& p, double reach)
{
  return std::fabs(p.x) <= reach && std::fabs(p.y) <= reach && std::fabs(p.z) <= reach;
}

// The extents of what the selection's entities draw, of those that lie within
// the reach: one lying beyond it already is moved as it is. Invalid without any.
OdGeExtents3d extentsWithinReach(const OdDbSelectionSet* set, double reach)
{
  OdGeExtents3d all;
  if (!set)
    return all;
  for (OdDbSelectionSetIteratorPtr it = set->newIterator(); !it->done(); it->next())
  {
    OdDbEntityPtr entity = OdDbEntity::cast(it->objectId().openObject());
    OdGeExtents3d extents;
    if (!entity.isNull() && entity->getGeomExtents(extents) == eOk && extents.isValidExtents() &&
        withinReach(extents.minPoint(), reach) && withinReach(extents.maxPoint(), reach))
      all.addExt(extents);
  }
  return all;
}

// Whether the point the selection is moved to and the extents moved by the
// offset stay within the reach.
bool withinSiteReach(double reach, const OdGeExtents3d& extents, const OdGePoint3d& to, const OdGeVector3d& by)
{
  if (!withinReach(to, reach))
    return false;
  return !extents.isValidExtents() ||
         (withinReach(extents.minPoint() + by, reach) && withinReach(extents.maxPoint() + by, reach));
}

} // namespace

void _copy_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly([&]() {
    EditScope scope(pCmdCtx);
    SelectionLetGoAtEnd letGo(scope);
    QSettings* settings = scope.settings();
    CopyOptions options;
    options.load(settings);
    bool multiInsert = false;
    bool committed = false;
    do
    {
      copy::CopyPanel panel(scope.db.get(), &options, &multiInsert);
      loadEditOptionsSettings(scope.db, multiInsert, copyKeyRoot());
      panel.show();
      OdDbSelectionSetPtr set = editSelection(scope, tr("Select any entity to copy:"));
      const OdGePoint3d base = scope.io->getPoint(tr("Specify base point:"), 0);
      OdArray<OdGeMatrix3d> offsets;
      copy::CopyPointTracker tracker(set.get(), &base, &offsets, &options);
      const OdGePoint3d second =
        scope.io->getPoint(tr("Specify second point:"), 0, &base, OdString::kEmpty, &tracker);
      // The prompt hands its tracker only cursor positions: a point typed or
      // picked without a cursor move would leave the offsets stale.
      if (second.isEqualTo(base))
        offsets.clear();
      else
        tracker.setValue(second);
      // Each pass is undone on its own.
      if (committed)
        scope.db->startUndoRecord();
      kvn::utils::DatabaseTransactionScope pass(scope.db.get(), true);
      if (!cloneByTransforms(set.get(), offsets, scope.db.get()))
      {
        pass.abort();
        throw OdError(OdResult(241));
      }
      pass.commit();
      committed = true;
      options.save(settings);
    } while (multiInsert);
  });
}

void _move_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly([&]() {
    EditScope scope(pCmdCtx);
    SelectionLetGoAtEnd letGo(scope);
    // What was selected before the command when it holds what may be edited
    // (the prompt does not ignore the pick-first set); else one picked,
    // asked again while what was picked lies on locked layers only.
    OdDbSelectionSetPtr set = editableMembers(scope, scope.console->workingSelectionSet(scope.db.get()));
    while (!holdsEntity(set.get()))
    {
      OdDbSelectionSetPtr picked = scope.io->select(tr("Select objects:"), 1344);
      if (!holdsEntity(picked.get()))
        return;
      set = editableMembers(scope, picked);
    }
    OdGePoint3d base = scope.io->getPoint(tr("Specify base point:"), 0);
    const double reach = siteReach(scope.db.get());
    // Step after step, each from the last second point, until a prompt ends
    // by Esc, Enter or an answer it refuses; each step is undone on its own.
    for (bool first = true;; first = false)
    {
      const OdGeExtents3d extents = extentsWithinReach(set.get(), reach);
      move::MoveTracker tracker(base, set.get());
      OdGePoint3d second;
      for (;;)
      {
        second = scope.io->getPoint(tr("Specify second point:"), 132, nullptr, OdString::kEmpty, &tracker);
        // Where no site object can be built the objects are not taken: they stay.
        if (withinSiteReach(reach, extents, second, second - base))
          break;
        scope.io->putString(OdString::fromQString(
          QObject::tr("The objects would lie farther than %1 km from the origin; nothing was moved.")
            .arg(kvnSiteCoordinateLimit / 1000.0, 0, 'g', 6)));
      }
      if (!first)
        scope.db->startUndoRecord();
      kvn::utils::DatabaseTransactionScope step(scope.db.get(), true);
      transformSelection(set.get(), OdGeMatrix3d::translation(second - base));
      step.commit();
      base = second;
    }
  });
}
