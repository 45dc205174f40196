// "dimension_apply": the apply dialog in a chain of runs. Apply changes the
// selected dimensions of the enabled classes (or runs the add or remove
// prompt of an action button) and starts the command again with
// "noreset", which keeps the enabled classes; Close ends the chain.
#include "kvnDraftToolsCommands.h"

#include "kvnDimensionReworkRun.h"
#include "kvnDimensionApplyPanel.h"

#include "IkvnConsole.h"
#include "kvnCommandStrings.h"

#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCoreApplication>

using namespace kvn::drafttools::dimensions;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// Apply and Close.
const int kApplyCloseButtons = 0x2200000;

void runDimensionApply(OdDbCommandContext* ctx)
{
  OdDbDatabasePtr pDb = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (pDb.isNull() || !io)
    throw OdError(eNullPtr);
  RememberedDimOptions& state = rememberedDimOptions();
  if (!beginDimOptionsRun(pDb, io))
    state.enabledClasses.clear();
  IkvnConsole* console = getConsole();

  dimension_apply::MagicPanel panel(pDb, io, state, []() { saveDimOptionSettings(); });
  auto onClick = std::make_shared<dimension_apply::OnClickAlgo>(&panel);
  panel.exec(tr("Dimension Apply"), kApplyCloseButtons, onClick);
  if (!onClick->m_applied)
    return;
  switch (panel.mode())
  {
  case dimension_apply::MagicPanel::kAdd:
    panel.addDimensionsToSelection();
    break;
  case dimension_apply::MagicPanel::kRemove:
    panel.removeDimensionsFromSelection();
    break;
  default:
    panel.applySelectedDimensionStyle();
    break;
  }
  if (console)
    console->executeCommandString(QString::fromLatin1(kvnCmdDimensionApplyNoReset), true, nullptr, 0, true);
}

} // namespace

void _dimension_apply_func(OdEdCommandContext* pCmdCtx)
{
  // Whatever goes wrong ends the chain quietly.
  runDimensionPlacing(pCmdCtx, runDimensionApply);
}
