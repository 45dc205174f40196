// "pline" draws new polylines and "pline_cont" continues a picked one, with
// one body: the view model with its settings, the "Param:" text of a macro,
// the tool panel, and the input loop. Close, Finish and Enter let the
// polyline go and, in multi insert, start the next one; Exit and Esc end the
// command keeping what has a segment.
#include "kvnDraftToolsCommands.h"

#include "kvnDbCoreDrawing.h"
#include "kvnDraftToolsTexts.h"
#include "kvnHLCommandSkeleton.h"
#include "kvnHLCreators.h"
#include "kvnHelpLineSupport.h"
#include "kvnPolyLineViewModel.h"
#include "kvnPolylinePanel.h"

#include "kvnCommandParams.h"
#include "kvnDimBreakTrackers.h"

#include "IkvnConsole.h"

#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>

#include <exception>

namespace PL {

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

kvn::utils::CommandParams readCommandParameters(OdDbCommandContext* ctx, OdDbUserIO* io)
{
  // Only the command's own text carries a macro's parameters: the next
  // line of a script is the first point.
  IkvnConsole* console = getConsole();
  if (!console || !io || !console->hasParametersInItsText(ctx))
    return kvn::utils::CommandParams();
  const OdString text = io->getString(tr("Param:"), 0, OdString::kEmpty, OdString::kEmpty, nullptr);
  return kvn::utils::parseCommandParameters(text.toQString());
}

// The first polyline of the selection, open for write; asks again until one
// is picked. Keywords and cancels end the command.
OdDbPolylinePtr selectPolylineToContinue(OdDbUserIO* io)
{
  const OdString keywords = kvn::drafttools::keywordExit() + kvn::drafttools::keywordSeparator() + kvn::drafttools::keywordDeleteAll();
  for (;;)
  {
    OdSmartPtr<kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase> tracker =
        kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase::create({OdDbPolyline::desc()});
    OdDbSelectionSetPtr selection = io->select(tr("Select polyline entity"), 14, nullptr, keywords, tracker.get());
    if (selection.isNull())
      continue;
    for (const OdDbObjectId& id : selection->objectIdArray())
    {
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      if (OdDbPolylinePtr polyline = OdDbPolyline::cast(object); !polyline.isNull())
        return polyline;
    }
  }
}

class PolylineCommand
{
public:
  PolylineCommand(OdDbDatabasePtr db, kvnPolyLineViewModel& viewModel) : m_db(db), m_vm(viewModel) {}

  // Takes the picked polyline with its attributes and keeps its state to
  // put back.
  bool continuePolyline(OdDbUserIO* io)
  {
    OdDbPolylinePtr polyline = selectPolylineToContinue(io);
    if (polyline.isNull())
      return false;
    polyline->upgradeOpen();
    m_vm.wrapper().attach(polyline);
    if (!m_vm.wrapper().hasPolyline())
      return false;
    m_vm.wrapper().applyAttributes(m_vm);
    m_backup = OdDbPolyline::cast(polyline->clone());
    return true;
  }

  void run(OdEdUserIO* io)
  {
    for (;;)
    {
      bool done = false;
      try
      {
        m_vm.runActivities();
        done = true;
      }
      catch (const OdEdKeyword& keyword)
      {
        const OdString word = keyword.keyword();
        if (word == OD_T("Exit"))
        {
          end();
          return;
        }
        if (word == OD_T("Close") || word == OD_T("Finish"))
          done = finish(word == OD_T("Close"));
        else if (word == OD_T("Width"))
        {
          // Esc at a width ends the command as at a point.
          try
          {
            askWidths(io);
          }
          catch (const OdEdCancel&)
          {
            end();
            return;
          }
        }
        else if (word != OD_T("Restart"))
          m_vm.selectModeByKeyword(word);
        if (!done)
          continue;
      }
      catch (const OdEdOtherInput& input)
      {
        const OdString text = input.string();
        if (text == OD_T("Close") || text == OD_T("Finish"))
          done = finish(text == OD_T("Close"));
      }
      catch (const OdEdCancel&)
      {
        end();
        return;
      }
      catch (const OdEdEmptyInput&)
      {
        // Enter finishes a polyline that has a segment, else ends the command.
        if (!drawn())
        {
          end();
          return;
        }
        done = finish(false);
      }
      catch (const OdError& error)
      {
        report(io, error.description());
      }
      catch (const std::exception& error)
      {
        report(io, OdString(error.what()));
      }
      catch (...)
      {
        report(io, tr("Unknown error"));
      }
      if (done && m_vm.insertMode() != 1)
        return;
    }
  }

  // The widths of the segments drawn from now on: the start width, then the
  // end width (the start width by default); negative widths are refused.
  void askWidths(OdEdUserIO* io)
  {
    if (!io)
      return;
    const auto ask = [io](const char* text, double current) {
      const OdString prompt = OdString::fromQString(QObject::tr(text).arg(current));
      return io->getDist(prompt, OdEd::kGdsPositive, current);
    };
    const double start = ask("Specify starting width <%1>:", m_vm.startWidth());
    const double end = ask("Specify ending width <%1>:", start);
    m_vm.setStartWidth(start);
    m_vm.setEndWidth(end);
  }

  // Close or Finish: the polyline is let go (and, in multi insert, the next
  // one starts); false without a polyline.
  bool finish(bool close)
  {
    kvnPolylineWrapper& wrapper = m_vm.polylineWrapper();
    if (!wrapper.hasPolyline())
      return false;
    if (close)
      wrapper.closePolyline();
    wrapper.detach();
    // The continued polyline is finished: nothing is to be put back.
    m_backup.release();
    m_vm.updateViews();
    return true;
  }

  // Exit and Esc keep a polyline that has a segment; a lone first vertex
  // goes, and a continued polyline left without a segment gets its first
  // state back.
  void end()
  {
    if (drawn())
      finish(false);
    else
      discard();
    m_vm.updateViews();
  }

  bool drawn() const
  {
    const kvnPolylineWrapper& wrapper = m_vm.polylineWrapper();
    return wrapper.hasPolyline() && wrapper.numVerts() > 1;
  }

  // The unfinished polyline goes; a continued one gets its first state back.
  void discard()
  {
    kvnPolylineWrapper& wrapper = m_vm.polylineWrapper();
    HL::DbStateGuard guard(m_db);
    guard.begin();
    OdDbPolyline* polyline = wrapper.polyline();
    bool upgraded = false;
    if (polyline && !polyline->isWriteEnabled())
    {
      polyline->upgradeOpen();
      upgraded = true;
    }
    if (!m_backup.isNull())
    {
      if (!polyline)
      {
        OdDbPolylinePtr restored = OdDbPolyline::createObject();
        wrapper.attach(restored);
        kvn::helplines::appendToCurrentSpace(m_db, restored);
        restored->setDatabaseDefaults(m_db.get());
        polyline = restored.get();
      }
      polyline->copyFrom(m_backup);
      m_backup.release();
    }
    else if (polyline)
    {
      polyline->erase(true);
      wrapper.detach();
      return;
    }
    if (upgraded)
      polyline->downgradeOpen();
  }

private:
  // Shown on the command line; the prompt comes back with the polyline as it was.
  static void report(OdEdUserIO* io, const OdString& text)
  {
    if (io)
      io->putError(text);
  }

  OdDbDatabasePtr m_db;
  kvnPolyLineViewModel& m_vm;
  OdDbPolylinePtr m_backup;
};

void runPolylineCommand(OdEdCommandContext* pCmdCtx, bool continuing)
{
  OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
  OdDbDatabasePtr db = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  IkvnCommandContext* kvnContext = IkvnCommandContext::from(pCmdCtx);
  const OdGePlane plane(OdGePoint3d::kOrigin, kvn::helplines::viewPlaneNormal(db));

  kvnPolyLineViewModel viewModel(db, io, plane, kPlineCommandOptions, OD_T("pline"));
  viewModel.loadSettings();
  const kvn::utils::CommandParams parameters = readCommandParameters(ctx, io);
  (void)parameters;

  CMagicPanel panel(&viewModel, kvnContext, db);
  HL::ToolPanelScope shown(db.get(), panel.source());
  PolylineCommand command(db, viewModel);
  bool picked = !continuing;
  try
  {
    picked = picked || command.continuePolyline(io);
  }
  catch (const OdEdKeyword&)
  {
    // Exit or DeleteAll at the selection ends the command.
  }
  catch (const OdEdCancel&)
  {
  }
  if (picked)
    command.run(io);
  viewModel.updateViews();
}

} // namespace

} // namespace PL

void _pline_func(OdEdCommandContext* pCmdCtx) { PL::runPolylineCommand(pCmdCtx, false); }
void _pline_cont_func(OdEdCommandContext* pCmdCtx) { PL::runPolylineCommand(pCmdCtx, true); }
