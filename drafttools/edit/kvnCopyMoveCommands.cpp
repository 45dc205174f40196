// "copy": copies of the selection along the line from a base point to a
// second point, fitted between them or repeated at the picked distance, pass
// after pass while multiple insertion is on. "move": the selection (the
// working one when it holds what may be edited) moved once from a base point
// to a second point. Both end quietly on any exception; finished passes
// stay, an open one is rolled back.
#include "kvnDraftToolsCommands.h"

#include "kvnEditCommandFrame.h"
#include "kvnEditOptionsGroup.h"
#include "kvnEditPanels.h"
#include "kvnEditRoutines.h"
#include "kvnEditTrackers.h"

#include "kvnDrawingHelpers.h"
#include "kvnSelectionHandOver.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbEntity.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>
#include <QSettings>

using namespace kvn::drafttools;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

} // namespace

void _copy_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly([&]() {
    EditScope scope(pCmdCtx);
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
    // The working selection when it holds what may be edited; else one
    // picked, asked again while what was picked lies on locked layers only.
    OdDbSelectionSetPtr set = editableMembers(scope, scope.console->workingSelectionSet(scope.db.get()));
    while (!holdsEntity(set.get()))
    {
      OdDbSelectionSetPtr picked = scope.io->select(tr("Select objects:"), 1344);
      if (!holdsEntity(picked.get()))
        return;
      set = editableMembers(scope, picked);
    }
    const OdGePoint3d base = scope.io->getPoint(tr("Specify base point:"), 0);
    move::MoveTracker tracker(base, set.get());
    const OdGePoint3d second =
      scope.io->getPoint(tr("Specify second point:"), 132, nullptr, OdString::kEmpty, &tracker);
    kvn::utils::DatabaseTransactionScope step(scope.db.get(), true);
    transformSelection(set.get(), OdGeMatrix3d::translation(second - base));
    step.commit();
    letGoOfSelection(scope);
  });
}
