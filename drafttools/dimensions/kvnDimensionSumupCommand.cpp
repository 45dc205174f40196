// "dimension_sumup": one new dimension over the span of the selected
// linear dimensions, a copy of the first one, whose dimension line the user
// places; with the panel's "Unify" the summed dimensions go at the start of
// the next pass. Each pass is one edit: Esc while the sum is placed takes
// the whole pass back. Repeats until Esc or an empty answer.
#include "kvnDraftToolsCommands.h"

#include "kvnDimensionLinearPanel.h"
#include "kvnDimensionReworkRun.h"
#include "kvnDimensionSpan.h"
#include "kvnDimensionSumupPanel.h"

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

const int kPositionOptions = 0x84;

void runDimensionSumup(OdDbCommandContext* ctx)
{
  OdDbDatabase* pDb = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!pDb || !io)
    throw OdError(eNullPtr);
  SumupMagicPanel panel(pDb);
  panel.show();
  OdDbObjectIdArray summedIds;
  const auto forgetSummed = [&] {
    if (panel.m_doUnify)
      eraseDimensions(summedIds);
    summedIds.clear();
  };
  // Each pass is undone on its own, with the erasing of what it summed.
  runSpanPasses(pDb, io, tr("Select linear dimensions to sum up:"), forgetSummed, [&](const DimensionSpan& span) {
    kvn::utils::DatabaseTransactionScope pass(pDb, true);
    LinearDimensionTracker tracker;
    tracker.m_dimension = copyWithSpan(pDb, span);
    tracker.m_xLine1Point = span.start;
    tracker.m_xLine2Point = span.end;
    if (const OdDbRotatedDimension* rotated = OdDbRotatedDimension::cast(tracker.m_dimension).get())
      tracker.m_rotation = rotated->rotation();
    tracker.m_dimStyleId = tracker.m_dimension->dimensionStyle();
    tracker.m_layerId = tracker.m_dimension->layerId();
    // A position typed without a cursor move is where the line goes.
    tracker.setValue(io->getPoint(tr("Dimension position:"), kPositionOptions, nullptr, OdString::kEmpty, &tracker));
    tracker.m_dimension.release();
    pass.commit();
    summedIds = span.ids;
  });
}

} // namespace

void _dimension_sumup_func(OdEdCommandContext* pCmdCtx)
{
  runDimensionRework(pCmdCtx, runDimensionSumup);
}
