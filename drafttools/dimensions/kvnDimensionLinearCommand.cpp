// "dimension_linear": aligned, horizontal, vertical and rotated dimensions
// from two snapped points and a line position, previewed while the points
// are picked. With the panel's options it goes on after each dimension,
// chains from the last end point, keeps one dimension line for the chain,
// offers a total dimension at the start of the next chain, and makes each
// dimension whose two points were snapped to curves associative with them.
// An edit of the panel that changes the chain ends the waiting prompt with
// one of the panel's exceptions, and the pass starts again. Dimensions
// placed stay when the command ends.
#include "kvnDraftToolsCommands.h"

#include "kvnDimensionReworkRun.h"
#include "kvnDimensionLinearPanel.h"
#include "kvnDimensionAssociation.h"
#include "kvnDraftToolsParsers.h"

#include "kvnCommandParams.h"
#include "kvnDrawingHelpers.h"
#include "kvnSnapSelectionPointTracker.h"

#include "IkvnConsole.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDimension.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QApplication>

using namespace kvn::drafttools;
using namespace kvn::drafttools::dimensions;
using kvn::utils::tracker::SnapCandidate;
using kvn::utils::tracker::SnapSelectionPointTracker;

namespace {

const double kPi = 3.14159265358979323846;

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

const int kPositionOptions = 0x84;
const int kThrowEmpty = int(0x80000000u);

// The parameter text of a macro: mode and rotation for this run (and, as the
// panel saves them, the next).
void applyParameters(const QString& text, DimensionLinearPanel& panel)
{
  const kvn::utils::CommandParams params = kvn::utils::parseCommandParams(text);
  if (!params.valid)
    return;
  auto value = [&params](const char* key) -> const OdString* {
    for (const auto& entry : params.values)
      if (!entry.first.iCompare(OdString(key)))
        return &entry.second;
    return nullptr;
  };
  if (const OdString* mode = value("mode"))
  {
    const char* const names[] = {"aligned", "horizontal", "vertical", "rotated"};
    for (int i = 0; i < 4; ++i)
      if (!mode->iCompare(OdString(names[i])))
        panel.m_mode = i;
  }
  if (const OdString* restart = value("continuefromlastendpoint"))
  {
    if (*restart == OD_T("true"))
      panel.m_doRestart = true;
    else if (*restart == OD_T("false"))
    {
      panel.m_doRestart = false;
      panel.m_doContinueOnTheSameAlignment = false;
    }
  }
  if (const OdString* same = value("continueonthesamealignment"))
  {
    const std::optional<bool> on = parseBoolValue(*same);
    if (on && panel.m_mode != DimensionLinearPanel::kAligned && panel.m_doRestart)
      panel.m_doContinueOnTheSameAlignment = *on;
  }
  if (const OdString* angle = value("rotationangle"))
  {
    const std::optional<double> degrees = parseDoubleValue(*angle);
    if (degrees && panel.m_mode == DimensionLinearPanel::kRotated)
      panel.m_rotationAngle = *degrees * kPi / 180.0;
  }
}

// One point prompt with the snap tracker; the snap chosen among the
// candidates of the last cursor position, or none.
OdGePoint3d askSnappedPoint(OdDbUserIO* io, OdDbDatabase* pDb, const OdString& prompt, int options,
                            const OdGePoint3d* base, SnapCandidate& snap)
{
  SnapSelectionPointTracker tracker(pDb, nullptr, base);
  const OdGePoint3d point = io->getPoint(prompt, options, nullptr, OdString::kEmpty, &tracker);
  snap = SnapCandidate();
  if (!tracker.snapCandidates().empty())
    tracker.chooseSnap(snap, QApplication::activeWindow());
  return point;
}

void appendToCurrentSpace(OdDbDatabase* pDb, OdDbDimension* pDim)
{
  OdDbBlockTableRecordPtr space = kvn::utils::currentSpaceId(pDb).safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(pDim);
}

void runDimensionLinear(OdDbCommandContext* ctx)
{
  OdDbDatabase* pDb = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!pDb || !io)
    throw OdError(eNullPtr);
  IkvnConsole* console = getConsole();
  const OdGeVector3d ucsNormal = kvn::utils::currentUcsNormal(pDb);
  if (console)
    console->clearSelection(nullptr);
  QString parameters;
  bool hasParameters = false;
  // Only the command's own text carries a macro's parameters.
  if (console && console->hasParametersInItsText(ctx))
  {
    parameters = io->getString(tr("Param:"), 0, OdString::kEmpty, OdString::kEmpty, nullptr).toQString();
    hasParameters = true;
  }

  auto tracker = std::make_shared<LinearDimensionTracker>();
  DimensionLinearPanel panel(pDb, tracker, ucsNormal);
  if (hasParameters)
    applyParameters(parameters, panel);
  panel.newDimension();
  panel.setTrackerRotationOfMode();
  panel.show();

  OdGePoint3d firstPoint, secondPoint, chainStartPoint, linePosition;
  SnapCandidate firstSnap, secondSnap, chainStartSnap;
  bool positionChosen = false, positionKnown = false, haveLastEndPoint = false, totalPending = false;
  OdUInt32 chainCount = 0;
  bool running = true;
  bool atFirstPoint = false;
  while (running)
  {
    SnapCandidate snapA, snapB;
    atFirstPoint = false;
    try
    {
      if (!panel.m_doContinueOnTheSameAlignment)
        positionKnown = false;
      if (totalPending)
      {
        totalPending = false;
        tracker->m_xLine1Point = chainStartPoint;
        tracker->m_xLine2Point = secondPoint;
        tracker->setValue(io->getPoint(tr("Total dimension position:"), kPositionOptions, nullptr, OdString::kEmpty,
                                       tracker.get()));
        chainCount = 0;
        haveLastEndPoint = false;
        snapA = chainStartSnap;
        snapB = secondSnap;
      }
      else
      {
        if (panel.m_doRestart && haveLastEndPoint)
        {
          firstPoint = secondPoint;
          firstSnap = secondSnap;
          io->setLastPoint(firstPoint);
          secondPoint = askSnappedPoint(io, pDb, tr("Next point or <enter> to restart:"), kThrowEmpty | kPositionOptions,
                                        &firstPoint, secondSnap);
        }
        else
        {
          if (chainCount >= 2)
          {
            totalPending = true;
            firstPoint = askSnappedPoint(io, pDb, tr("First point or <enter> to position total dimansion:"), kThrowEmpty,
                                         nullptr, firstSnap);
            totalPending = false;
          }
          else
          {
            atFirstPoint = true;
            firstPoint = askSnappedPoint(io, pDb, tr("First point:"), 0, nullptr, firstSnap);
            atFirstPoint = false;
          }
          chainStartPoint = firstPoint;
          chainStartSnap = firstSnap;
          secondPoint = askSnappedPoint(io, pDb, tr("Next point:"), kPositionOptions, &firstPoint, secondSnap);
        }
        tracker->m_xLine1Point = firstPoint;
        tracker->m_xLine2Point = secondPoint;
        if (positionKnown)
        {
          tracker->setValue(linePosition);
          ++chainCount;
        }
        else
        {
          tracker->setValue(
            io->getPoint(tr("Dimension position:"), kPositionOptions, nullptr, OdString::kEmpty, tracker.get()));
          linePosition = tracker->m_dimLinePoint;
          positionKnown = true;
          positionChosen = true;
        }
        haveLastEndPoint = true;
        snapA = firstSnap;
        snapB = secondSnap;
      }
    }
    catch (const DimensionLinearPanel::BreakRestartException&)
    {
      if (console)
        console->resetInputState(pDb);
      continue;
    }
    catch (const DimensionLinearPanel::ContinueAlignmentChangedException&)
    {
      positionKnown = panel.m_doContinueOnTheSameAlignment && positionChosen;
      if (console)
        console->resetInputState(pDb);
      continue;
    }
    catch (const DimensionLinearPanel::BreakAlignmentException&)
    {
      positionKnown = false;
      if (console)
        console->resetInputState(pDb);
      continue;
    }
    catch (const OdEdEmptyInput&)
    {
      // Enter at the first point of a new dimension ends the command.
      if (atFirstPoint)
        return;
      haveLastEndPoint = false;
      if (console)
        console->resetInputState(pDb);
      continue;
    }
    OdDbDimensionPtr placed = tracker->m_dimension;
    appendToCurrentSpace(pDb, placed);
    if (panel.m_doAssociative)
      associateDimension(placed, snapA, snapB);
    if (panel.m_doMultiInsert)
      panel.newDimension();
    else
      running = false;
  }
}

} // namespace

void _dimension_linear_func(OdEdCommandContext* pCmdCtx)
{
  // Cancelled or failed: what was placed stays, the preview goes.
  runDimensionPlacing(pCmdCtx, runDimensionLinear);
}
