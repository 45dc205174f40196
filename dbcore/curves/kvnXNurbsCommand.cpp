// The "xnurbs" command: a NURBS surface over two picked corners with the
// typed numbers of rows and columns.
#include "kvnCurveCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnDbXNurbs.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

} // namespace

void _xnurbs_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* ctx = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!ctx)
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* db = ctx->database();
  OdEdUserIO* io = ctx->userIO();
  OdGePoint3d first, opposite;
  int rows = 8, columns = 8;
  // A cancel at any prompt ends the command quietly, the drawing as it was;
  // Enter at a count takes eight.
  try
  {
    first = io->getPoint(tr("Specify first corner:"), 67);
    opposite = io->getPoint(tr("Specify opposite corner:"), 75);
    rows = io->getInt(tr("Number of Rows"), 0, 8);
    columns = io->getInt(tr("Number of Columns"), 0, 8);
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  kvnDbXNurbsPtr surface = kvnDbXNurbs::fromRectAndSize(first, opposite, rows, columns);
  surface->setDatabaseDefaults(db);
  OdDbBlockTableRecordPtr space = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(surface);
}
