// "dimension_join": the selected linear dimensions replaced by one over
// their span, a copy of the first one that keeps its dimension line; the
// joined dimensions go at the start of the next pass, before its prompt.
// Repeats until Esc.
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

const int kSelectOptions = 64;

void runDimensionJoin(OdDbCommandContext* ctx)
{
  OdDbDatabase* pDb = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!pDb || !io)
    throw OdError(eNullPtr);
  OdDbObjectIdArray joinedIds;
  for (;;)
  {
    OdSmartPtr<kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase> filter =
        kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase::create(
            {OdDbAlignedDimension::desc(), OdDbRotatedDimension::desc()});
    for (const OdDbObjectId& id : joinedIds)
      if (!id.isNull() && id.isValid() && !id.isErased())
        id.safeOpenObject(OdDb::kForWrite)->erase();
    joinedIds.clear();
    OdDbSelectionSetPtr set;
    try
    {
      set = io->select(tr("Select linear dimensions to join:"), kSelectOptions, nullptr, OdString::kEmpty, filter);
    }
    catch (const OdEdEmptyInput&)
    {
      continue;
    }
    const std::optional<DimensionSpan> span = spanOfDimensions(pDb, set->objectIdArray());
    if (!span)
      continue;
    // Each pass is undone on its own, with the erasing of what it joined.
    pDb->startUndoRecord();
    copyWithSpan(pDb, *span);
    joinedIds = span->ids;
  }
}

} // namespace

void _dimension_join_func(OdEdCommandContext* pCmdCtx)
{
  runDimensionRework(pCmdCtx, runDimensionJoin);
}
