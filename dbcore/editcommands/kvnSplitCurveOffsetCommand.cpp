// The "splitcurveoffset" command: the middle part of a spline and its two
// offset sides for each of the three end types, the three sets side by side.
// It works on a copy: the user's spline never moves.
#include "kvnEditCommandSet.h"
#include "kvnDbCoreDrawing.h"

#include "kvnClipperTools.h"
#include "kvnClipperCurveOffsets.h"
#include "kvnDbXSpline.h"
#include "kvnOdDbSplineStaticEx.h"

#include "IkvnConsole.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdDbSpline.h"
#include "OdEdCommandContext.h"
#include "OdGeMatrix3d.h"

namespace
{
  // Returns the first spline of the console's working selection, opened for read. Null, for want
  // of a console, a selection or a spline in it, makes the command ask for a new spline instead.
  OdDbSplinePtr selectedSpline(OdDbDatabase* db)
  {
    IkvnConsole* console = getConsole();
    if (!console)
      return OdDbSplinePtr();
    const OdDbSelectionSetPtr selection = console->workingSelectionSet(db);
    if (selection.isNull())
      return OdDbSplinePtr();
    for (OdDbSelectionSetIteratorPtr it = selection->newIterator(); !it->done(); it->next())
    {
      OdDbObjectPtr object = it->objectId().openObject();
      if (!object.isNull() && object->isKindOf(OdDbSpline::desc()))
        return OdDbSpline::cast(object);
    }
    return OdDbSplinePtr();
  }
}

void _splitcurveoffset_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!context || !context->database())
    return;
  OdDbDatabase* db = context->database();
  OdDbSplinePtr source = selectedSpline(db);
  bool drawn = false;
  if (source.isNull())
  {
    kvnDbXSplinePtr fresh = kvnDbXSpline::createObject();
    fresh->setDatabaseDefaults(db);
    source = kvnOdDbSplineStaticEx::createSplineInteractive(pCmdCtx, true, false, kvnOdDbSplineStaticEx::Spline, fresh);
    if (source.isNull())
      return;
    drawn = true;
  }
  // The clone belongs to no drawing, so it can be moved freely while the source stays as it is.
  OdDbSplinePtr spline = OdDbSpline::cast(source->clone());
  if (spline.isNull())
    return;
  const OdGeMatrix3d step = OdGeMatrix3d::translation(OdGeVector3d(250.0, 0.0, 0.0));
  // A spline just drawn is shifted before the first set, so its sets stand 250, 500 and 750 along
  // x from it; those of a selected spline stand at 0, 250 and 500.
  if (drawn)
    spline->transformBy(step);
  const kvnClipperCurveOffsets::OpenCurveOffsetType variants[] = { kvnClipperCurveOffsets::OpenCurveOffsetFlat,
    kvnClipperCurveOffsets::OpenCurveOffsetRound, kvnClipperCurveOffsets::OpenCurveOffsetSquare };
  // Indexed by result, not by end type, so the three sets share the same colours.
  const OdInt16 colours[] = { 4, 1, 3 };
  for (int v = 0; v < 3; ++v)
  {
    OdSmartPtr<OdDbSpline> results[3];
    // When the offset fails, this end type adds nothing, but the step below still runs and the
    // remaining sets keep their places.
    if (kvnClipperCurveOffsets::clMakePartialCurveOffset(spline, 0.3, 0.7, 10.0, variants[v], results[0], results[1],
          results[2], 0.017453292519943295))
    {
      OdDbBlockTableRecordPtr space = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
      for (int k = 0; k < 3; ++k)
      {
        // The defaults come first, because they set the colour too and would overwrite the index
        // given next.
        results[k]->setDatabaseDefaults(db);
        results[k]->setColorIndex(colours[k]);
        space->appendOdDbEntity(results[k]);
      }
    }
    if (v < 2)
      spline->transformBy(step);
  }
  if (IkvnConsole* console = getConsole())
    console->executeCommand(QStringLiteral("zoom e"), false, db);
}
