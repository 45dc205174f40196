// "hatch": a preview hatch fills the closed curve under the cursor; a pick
// places an associative copy bound to that curve in the insertion space. The
// hatch's own page and the style toolbars are the command's tool panels, the
// style is remembered for the next hatch, and in multiple mode the command
// starts again.
#include "kvnBlockInsertion.h"
#include "kvnCommandTrackers.h"
#include "kvnEditCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnEntityStylePanel.h"
#include "kvnHatchPropHelpers.h"

#include "ConfigurablePropBase.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdPropServices.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

namespace {

OdString trOd(const char* text) { return OdString::fromQString(QCoreApplication::translate("kvnHatchCommand", text)); }

// The preview and the panels of one run, gone however the run ends.
struct HatchRun
{
  OdDbDatabasePtr db;
  OdDbObjectId previewId;
  ConfigurablePropBasePtr options;
  std::vector<OdPropBasePtr> pages;

  ~HatchRun()
  {
    IkvnConsole* console = getConsole();
    if (console)
    {
      for (const OdPropBasePtr& page : pages)
        console->removeToolPanel(db.get(), page.get());
      if (!options.isNull())
        console->removeToolPanel(db.get(), options.get());
    }
    try
    {
      OdDbHatchPtr preview = OdDbHatch::cast(previewId.openObject(OdDb::kForWrite));
      if (!preview.isNull())
      {
        preview->removeAssocObjIds();
        preview->erase();
      }
    }
    catch (const OdError&)
    {
    }
  }

  // The preview open for write while it is there to show.
  OdDbHatchPtr openPreview() const
  {
    OdDbHatchPtr preview = OdDbHatch::cast(previewId.openObject(OdDb::kForWrite));
    return preview.isNull() || !preview->isReadEnabled() || preview->isErased() ? OdDbHatchPtr() : preview;
  }
};

} // namespace

void _hatch_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
  OdDbDatabase* db = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!db || !io)
    throw OdEdCancel();
  io->setLastPoint(OdGePoint3d::kOrigin);
  if (!OdDbHatch::desc())
    throw OdError(eNotInitializedYet, OD_T("OdDbOdDbHatchis not loaded"));

  bool multiInsert = false;
  HatchRun run;
  run.db = db;
  {
    OdDbHatchPtr preview = OdDbHatch::createObject();
    preview->setDatabaseDefaults(db);
    run.previewId = db->addOdDbObject(preview);
    preview->setHatchStyle(OdDbHatch::kNormal);
    preview->setAssociative(true);
    preview->setHatchObjectType(OdDbHatch::kHatchObject);
    setHatchPattern(preview, db, OdDbHatch::kPreDefined, OD_T("BRSTONE"));
  }
  if (OdPropServices* services = getPropServices())
    run.pages = services->createSources(run.previewId, OD_T("AcDbHatch"));
  {
    OdDbHatchPtr preview = run.openPreview();
    applyRememberedAttributes(db, preview.get(), multiInsert, nullptr);
  }
  HatchRun* r = &run;
  bool* multi = &multiInsert;
  run.options = ConfigurablePropBase::create(
    OD_T("Options"),
    [r, multi](OdPropContext& root) {
      OdDbHatchPtr preview = r->openPreview();
      return preview.isNull() ? true : writeInsertToolPanel(preview.get(), r->db, root, multi);
    },
    [r, multi](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
      OdDbHatchPtr preview = r->openPreview();
      return preview.isNull() ? true : applyInsertToolPanelValue(preview.get(), r->db, path, value, action, multi);
    },
    [](const OdString&, OdStringArray&, OdStringArray&) { return false; }, OD_T("Options"));
  if (IkvnConsole* console = getConsole())
  {
    console->showToolPanel(db, run.options.get(), true);
    for (const OdPropBasePtr& page : run.pages)
      console->showToolPanel(db, page.get(), false);
  }

  OdStaticRxObject<kvnHatchCurveTracker> tracker(run.previewId);
  while (!tracker.isBound())
  {
    const OdGePoint3d picked = io->getPoint(trOd("Pick a curve"), 0, nullptr, OdString::kEmpty, &tracker);
    // A click counts as a hover at the same place in the drawing's view.
    if (!tracker.isBound())
      if (IkvnViewSystem* views = getViewSystem())
        if (IkvnView* view = views->viewOfDatabase(db, 0, 0, false))
          tracker.bindAt(view->graphicsView(), picked);
    if (!tracker.isBound() && tracker.lastCurveRefused())
      io->putError(trOd("The curve gives no boundary for a hatch."));
  }

  OdDbHatchPtr placed;
  {
    OdDbHatchPtr preview = OdDbHatch::cast(run.previewId.safeOpenObject());
    placed = OdDbHatch::cast(preview->clone());
  }
  OdDbBlockTableRecordPtr space = insertionSpaceId(db).safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(placed);
  // In the drawing the copy listens to its curve as the preview did.
  OdDbObjectIdArray curves;
  placed->getAssocObjIds(curves);
  placed->removeAssocObjIds();
  while (placed->numLoops() > 0)
    placed->removeLoopAt(0);
  placed->appendLoop(OdDbHatch::kDefault, curves);
  rememberEntityAttributes(db, placed, multiInsert, nullptr);
  if (multiInsert)
    QTimer::singleShot(50, &repeatHatchCommand);
}
