// "dimension_break": one aligned or rotated dimension split in two at the
// point where the break line through a click meets the segment between its
// extension-line points; the dimension keeps its first point and ends
// there, a copy in the same block starts there and keeps the second. Both
// keep the dimension line. A guide line shows the break while the point is
// asked. Repeats until Esc or an empty answer.
#include "kvnDraftToolsCommands.h"

#include "kvnDimensionAssociation.h"
#include "kvnDimensionReworkRun.h"
#include "kvnDimensionSpan.h"

#include "kvnDimBreakTrackers.h"
#include "kvnDrawingHelpers.h"
#include "kvnSelectionHandOver.h"

#include "OdDbDimension.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeLine3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeMatrix3d.h"

#include <QCoreApplication>

#include <map>

using namespace kvn::drafttools::dimensions;
using kvn::utils::tracker::DimBreakSSetTrackerBase;
using kvn::utils::tracker::DimBreakTrackerBase;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

const int kSelectOptions = 74;

// The dimension split at b: it ends there, its copy starts there.
void splitAt(OdDbDatabase* pDb, OdDbAlignedDimension* pDim, const OdGePoint3d& b)
{
  OdDbDimensionPtr copyObject = cloneDimensionInItsBlock(pDb, pDim);
  OdDbAlignedDimension* copy = OdDbAlignedDimension::cast(copyObject).get();
  pDim->upgradeOpen();
  pDim->setXLine2Point(b);
  pDim->recomputeDimBlock(true);
  dropPointReferences(pDim, false, true);
  copy->setXLine1Point(b);
  copy->recomputeDimBlock(true);
  dropPointReferences(copy, true, false);
}

// The point the break line through the click meets the segment at.
std::optional<OdGePoint3d> breakPoint(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& click,
                                      const OdGeVector3d& direction)
{
  if (p1.isEqualTo(p2) || direction.isZeroLength())
    return std::nullopt;
  OdGePoint3d b;
  if (!OdGeLineSeg3d(p1, p2).intersectWith(OdGeLine3d(click, direction), b))
    return std::nullopt;
  return b;
}

// One pass over a picked dimension: the break point asked and the split.
void breakDimension(OdDbDatabase* pDb, OdDbUserIO* io, OdDbAlignedDimension* pDim)
{
  const OdDbRotatedDimension* rotated = OdDbRotatedDimension::cast(pDim).get();
  const OdGePoint3d p1 = pDim->xLine1Point(), p2 = pDim->xLine2Point();
  const OdGePoint3d middle = p1 + (p2 - p1) / 2.0;
  std::map<int, OdVariant> options;
  if (rotated)
    options[0] = OdVariant(rotated->rotation());
  OdSmartPtr<DimBreakTrackerBase> tracker =
      DimBreakTrackerBase::create(pDb, p1, p2, middle, rotated ? 1 : 0, options);
  const OdGePoint3d click = io->getPoint(tr("Click where to break:"), 0, &middle, OdString::kEmpty, tracker);
  const OdGeVector3d normal = kvn::utils::currentUcsNormal(pDb);
  OdGeVector3d direction;
  if (rotated)
  {
    const std::optional<OdGeVector3d> y = kvn::utils::currentUcsYAxis(pDb);
    if (!y)
      throw OdEdCancel();
    direction = OdGeMatrix3d::rotation(rotated->rotation(), normal) * *y;
  }
  else if (!p1.isEqualTo(p2))
    direction = normal.crossProduct(p2 - p1).normal();
  if (const std::optional<OdGePoint3d> b = breakPoint(p1, p2, click, direction))
  {
    // Each split is undone on its own.
    pDb->startUndoRecord();
    splitAt(pDb, pDim, *b);
  }
}

void runDimensionBreak(OdDbCommandContext* ctx)
{
  OdDbDatabase* pDb = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!pDb || !io)
    throw OdError(eNullPtr);
  for (;;)
  {
    OdSmartPtr<DimBreakSSetTrackerBase> filter = DimBreakSSetTrackerBase::create();
    OdDbSelectionSetPtr set;
    try
    {
      set = io->select(tr("Select a dimension to break:"), kSelectOptions, nullptr, OdString::kEmpty, filter);
    }
    catch (const OdEdEmptyInput&)
    {
      // Enter with nothing picked ends the repeats, as Esc does.
      return;
    }
    set = kvn::utils::db::editableMembers(io, set);
    if (set->numEntities() != 1)
      continue;
    const OdDbObjectId id = set->objectIdArray().first();
    if (id.isNull() || id.isErased())
      continue;
    OdDbAlignedDimensionPtr dim = OdDbAlignedDimension::cast(id.openObject());
    if (dim.isNull())
      continue;
    breakDimension(pDb, io, dim);
  }
}

} // namespace

void _dimension_break_func(OdEdCommandContext* pCmdCtx)
{
  runDimensionRework(pCmdCtx, runDimensionBreak);
}
