// "wipeout": a wipeout entity in model space from a picked curve, a fence
// rectangle or a spline drawn on the spot, one transaction per pass.
#include "kvnWipeoutCommand.h"

#include "kvnDbWipeout.h"
#include "kvnDimBreakTrackers.h"
#include "kvnDraftToolsCommands.h"
#include "kvnDrawingHelpers.h"
#include "kvnEditCommandFrame.h"
#include "kvnEditPanels.h"
#include "kvnFenceInput.h"
#include "kvnMeasureHelpers.h"
#include "kvnOCTools.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSelectionHandOver.h"
#include "kvnDbXSpline.h"

#include "IkvnViewSystem.h"
#include "OdDbBlockTableRecord.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>

using namespace kvn::drafttools;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// "Invalid curve": a boundary the wipeout refuses.
const OdResult kInvalidCurve = static_cast<OdResult>(480);

// Returns the id so that it can wrap a call. It also turns the null id that createWipeoutFromCurve
// gives when model space does not open into an error.
OdDbObjectId checkedId(const OdDbObjectId& id)
{
  if (id.isNull() || id.isErased())
    throw OdError(eNullObjectId);
  return id;
}

// The one curve of the set that does not cross itself, or null.
OdDbObjectId singleCurve(const OdDbSelectionSet* set)
{
  // A null result makes bySelection ask again, while a null or erased id inside the set throws.
  if (!set || set->numEntities() != 1)
    return OdDbObjectId();
  const OdDbObjectId id = set->objectIdArray().first();
  if (id.isNull() || id.isErased())
    throw OdError(eNullObjectId);
  OdDbCurvePtr curve = OdDbCurve::cast(id.openObject());
  if (curve.isNull() || isCurveSelfIntersecting(curve))
    return OdDbObjectId();
  return id;
}

void hideSelection(const EditScope& scope)
{
  if (IkvnViewSystem* views = getViewSystem())
    views->setSelectionDisplay(false, 0);
  scope.console->clearSelection(scope.db.get());
}

void bySelection(const EditScope& scope, const WipeoutOptions& options)
{
  // A selection left from before is cleared first, so the prompt does not start with old entities
  // still marked.
  if (holdsEntity(scope.console->workingSelectionSet(scope.db.get()).get()))
    hideSelection(scope);
  OdSmartPtr<kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase> filter =
    kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase::create({OdDbCurve::desc()});
  OdDbSelectionSetPtr set;
  OdDbObjectId picked;
  // Runs until one suitable curve is picked. An empty input asks again; other exceptions, such as
  // a restart request, pass through and leave the function.
  while (picked.isNull())
  {
    try
    {
      set = scope.io->select(tr("Select a curve:"), 10, nullptr, OdString::kEmpty, filter.get());
    }
    catch (const OdEdEmptyInput&)
    {
      continue;
    }
    picked = singleCurve(set.get());
  }
  if (IkvnViewSystem* views = getViewSystem())
    views->setSelectionDisplay(false, 0);
  kvn::utils::db::commitSelection(set.get(), scope.console, true, scope.db.get());
  {
    // The inner scope closes the curve before the loop below opens the same object for write; an
    // object still open for read would refuse that.
    OdDbCurvePtr curve = OdDbCurve::cast(picked.openObject());
    checkedId(createWipeoutFromCurve(curve, scope.db.get(), options));
  }
  if (!options.doEraseSelectedEntities)
    return;
  // Takes its own array of ids before the selection is cleared, as the erasing still needs them.
  OdDbObjectIdArray ids = set->objectIdArray();
  hideSelection(scope);
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr object = checkedId(id).openObject(OdDb::kForWrite);
    if (object.isNull())
      throw OdError(eNullObjectPointer);
    object->erase();
  }
}

void byRectangle(const EditScope& scope, const WipeoutOptions& options)
{
  OdSmartPtr<kvnDb2DRect> rectangle;
  double width = 0, height = 0;
  OdGePoint3d first;
  OdGeVector3d edge, perpendicular;
  // The wipeout needs just the rectangle; the sizes, the point and the vectors are there because
  // the call asks for them.
  if (!pickFenceRectangle(rectangle, scope.db.get(), scope.io, width, height, first, edge, perpendicular))
    throw OdError(kInvalidCurve);
  checkedId(createWipeoutFromCurve(rectangle, scope.db.get(), options));
}

void byCurve(OdEdCommandContext* pCmdCtx, const EditScope& scope, const WipeoutOptions& options)
{
  OdSmartPtr<kvnDbXSpline> spline = kvnDbXSpline::createObject();
  spline->setDatabaseDefaults(scope.db.get());
  kvnOdDbSplineStaticEx::createSplineInteractive(pCmdCtx, true, false, kvnPointTangentsMode(0), spline);
  // The interactive input has to leave the spline in the drawing; without a valid id there is
  // nothing to reopen, and this throws.
  const OdDbObjectId splineId = checkedId(spline->objectId());
  // Gives up this pointer so that the spline can be opened again for write by its id.
  spline.release();
  OdDbSplinePtr drawn = OdDbSpline::cast(splineId.openObject(OdDb::kForWrite));
  if (drawn.isNull())
    throw OdError(eNullObjectId);
  // Gives the curve one direction, whichever way the user drew it, before the boundary is made
  // from it.
  if (!kvnOCTools::isSplineClockWise(drawn))
    drawn->reverseCurve();
  checkedId(createWipeoutFromCurve(drawn, scope.db.get(), options));
  // The spline was just a means of input. The wipeout holds its own clone of it, so erasing the
  // drawn one does not affect the mask.
  drawn->erase();
}

} // namespace

namespace kvn {
namespace drafttools {

OdDbObjectId createWipeoutFromCurve(const OdDbCurve* curve, OdDbDatabase* pDb, const WipeoutOptions& options)
{
  if (!curve || !pDb)
    throw OdError(eNullPtr);
  // Without a registered class desc() is null; the pointer then stays null and the check below
  // reports it, so no object is created from an unknown class.
  kvnDbWipeoutPtr wipeout = kvnDbWipeout::desc() ? kvnDbWipeout::createObject() : kvnDbWipeoutPtr();
  if (wipeout.isNull())
    throw OdError(eNullPtr);
  // Has to come before setInputShape, which replaces the default colour, layer, linetype, line
  // weight and transparency with those of the curve.
  wipeout->setDatabaseDefaults(pDb);
  // A curve that gives no boundary would make a wipeout that masks nothing.
  if (!wipeout->setInputShape(curve, options.maxAngularDeflection, OdGeContext::gTol) || !wipeout->hasInputShape())
    throw OdError(kInvalidCurve);
  const OdDbObjectId spaceId = pDb->getModelSpaceId();
  // Model space is opened for write after the boundary has been built, so a refused curve leaves
  // it untouched.
  OdDbBlockTableRecordPtr space =
    spaceId.isValid() && !spaceId.isErased() ? OdDbBlockTableRecord::cast(spaceId.openObject(OdDb::kForWrite))
                                             : OdDbBlockTableRecordPtr();
  if (space.isNull())
    return OdDbObjectId();
  const OdDbObjectId id = space->appendOdDbEntity(wipeout);
  if (id.isNull() || id.isErased())
    throw OdError(eNullObjectId);
  return id;
}

} // namespace drafttools
} // namespace kvn

void _wipeout_func(OdEdCommandContext* pCmdCtx)
{
  runEditCommand(pCmdCtx, [&](const EditScope& scope) {
    QSettings* settings = scope.settings();
    WipeoutOptions options;
    options.load(settings);
    bool multiInsert = false;
    // The panel gets pointers to both variables. They are declared before it and so outlive it,
    // and a choice that changes them takes effect in the next pass.
    wipeout::WipoutPanel panel(scope.db.get(), &options, &multiInsert);
    loadEditOptionsSettings(scope.db, multiInsert, wipeoutKeyRoot());
    panel.show();
    bool restart = false;
    do
    {
      // One transaction per pass: an exception other than a restart skips the commit below, while
      // passes committed earlier are not part of it.
      kvn::utils::DatabaseTransactionScope pass(scope.db.get(), true);
      restart = false;
      try
      {
        // 0 picks a curve and 1 a rectangle; any other stored value falls through to drawing a
        // spline.
        switch (options.doWipoutBy)
        {
        case 0: bySelection(scope, options); break;
        case 1: byRectangle(scope, options); break;
        default: byCurve(pCmdCtx, scope, options); break;
        }
      }
      catch (const wipeout::RestartRequiredException&)
      {
        // A restart does not count as a failure: the pass is still committed, the options are
        // saved, and the loop runs again even with multiInsert off.
        restart = true;
        scope.console->resetInput(scope.db.get());
      }
      pass.commit();
      // Saved after each completed pass, so leaving a later pass by an exception keeps the options
      // of the earlier one.
      options.save(settings);
    } while (multiInsert || restart);
  });
}
