// The "xnurbs" command: a NURBS surface over two picked corners with the
// typed numbers of rows and columns.
#include "kvnCurveCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnDbXNurbs.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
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
  // A cancel at any prompt leaves the drawing as it was.
  const OdGePoint3d first = io->getPoint(tr("Specify first corner:"));
  const OdGePoint3d opposite = io->getPoint(tr("Specify opposite corner:"));
  const int rows = io->getInt(tr("Number of Rows"));
  const int columns = io->getInt(tr("Number of Columns"));
  kvnDbXNurbsPtr surface = kvnDbXNurbs::fromRectAndSize(first, opposite, rows, columns);
  surface->setDatabaseDefaults(db);
  OdDbBlockTableRecordPtr space = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(surface);
}
