// "dimension_join": the selected linear dimensions replaced by one over
// their span, a copy of the first one that keeps its dimension line; the
// joined dimensions go at the start of the next pass, before its prompt.
// Repeats until Esc or an empty answer.
#include "kvnDraftToolsCommands.h"

#include "kvnDimensionReworkRun.h"
#include "kvnDimensionSpan.h"

#include "kvnDimBreakTrackers.h"
#include "kvnDrawingHelpers.h"

#include "OdDbDimension.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCoreApplication>

using namespace kvn::drafttools::dimensions;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

void runDimensionJoin(OdDbCommandContext* ctx)
{
  OdDbDatabase* pDb = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!pDb || !io)
    throw OdError(eNullPtr);
  OdDbObjectIdArray joinedIds;
  // Each pass is undone on its own, with the erasing of what it joined.
  runSpanPasses(
    pDb, io, tr("Select linear dimensions to join:"), [&] { eraseDimensions(joinedIds); },
    [&](const DimensionSpan& span) {
      copyWithSpan(pDb, span);
      joinedIds = span.ids;
    });
}

} // namespace

void _dimension_join_func(OdEdCommandContext* pCmdCtx)
{
  runDimensionRework(pCmdCtx, runDimensionJoin);
}
