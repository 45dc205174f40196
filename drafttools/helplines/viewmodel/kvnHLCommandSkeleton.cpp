/*
 * Runs one help-line command: it builds the view model, binds and shows the tool panel, then
 * repeats the placement body until an answer, an error or the insert mode ends the loop. Prompt
 * answers other than a finished placement arrive as exceptions, so the catch clauses are where
 * control branches. The panel and the placement are handed the same view model, which is how an
 * edit on the panel reaches the running command.
 */
#include "kvnHLCommandSkeleton.h"

#include "kvnDbCoreDrawing.h"
#include "ConfigurablePropBase.h"
#include "kvnDraftToolsTexts.h"
#include "kvnHLPrompt.h"

#include "IkvnConsole.h"

#include "OdEdUserIO.h"
#include "OdEdException.h"
#include "OdError.h"

#include <exception>

namespace HL {

ToolPanelScope::ToolPanelScope(OdDbDatabase* db, OdPropSource* source) : m_db(db), m_source(source)
{
  if ((m_console = getConsole()) != nullptr)
    m_console->showToolPanel(m_db, m_source, false);
}

ToolPanelScope::~ToolPanelScope()
{
  if (m_console)
    m_console->removeToolPanel(m_db, m_source);
}

void runHelpLineCommand(OdEdCommandContext* context, const HelpLineCommand& command)
{
  OdDbCommandContextPtr dbContext = kvnDbCommandContextOf(context);
  OdDbDatabasePtr db = dbContext->database();
  OdDbUserIO* io = dbContext->dbUserIO();
  IkvnCommandContext* kvnContext = IkvnCommandContext::from(context);

  kvnHLViewModel viewModel(db, command.kind, command.name);
  if (command.setup)
    command.setup(viewModel);
  viewModel.loadSettings();

  OdSmartPtr<ConfigurablePropBase> source =
      ConfigurablePropBase::create(OdString(), nullptr, nullptr, nullptr, OdString());
  if (command.bindPanel)
    command.bindPanel(viewModel, *source, kvnContext, db.get());
  // Declared after the view model and the source, so it is destroyed before them and the panel is
  // removed while both still exist. Binding comes first because this constructor shows the panel
  // at once.
  ToolPanelScope panel(db.get(), source.get());

  const OdString& exitKeyword = kvn::drafttools::keywordExit();
  const OdString& deleteAllKeyword = kvn::drafttools::keywordDeleteAll();
  // A guarded pass that fails is told on the command line and starts again;
  // failing again before any prompt was answered ends the command, since
  // nothing the user does could change the next pass.
  bool failedBefore = false;
  unsigned long answeredAtFailure = 0;
  auto failedAgain = [&](const OdString& message) {
    if (io)
      io->putError(message);
    // Compared before the count is stored: a first failure at 3 answers returns false, a second
    // still at 3 returns true, but one at 4 returns false and 4 becomes the new mark.
    const bool again = failedBefore && answeredPrompts() == answeredAtFailure;
    failedBefore = true;
    answeredAtFailure = answeredPrompts();
    return again;
  };
  for (;;)
  {
    bool done = false;
    if (command.clearLastPoint && io)
      io->setLastPoint(OdGePoint3d::kOrigin);
    try
    {
      done = command.place ? command.place(viewModel, dbContext.get()) : true;
    }
    catch (const OdEdKeyword& keyword)
    {
      if (keyword.keyword() == exitKeyword)
        break;
      if (keyword.keyword() == deleteAllKeyword)
      {
        // An error thrown here leaves the loop, since sibling catch clauses don't cover a handler.
        if (command.deleteAll)
          command.deleteAll(context);
      }
      continue;
    }
    catch (const OdEdOtherInput& input)
    {
      if (command.otherInputDeleteAll && input.string() == deleteAllKeyword && command.deleteAll)
        command.deleteAll(context);
      continue;
    }
    catch (const OdEdCancel&)
    {
      break;
    }
    catch (const OdEdEmptyInput&)
    {
      // An empty answer takes the prompts' default, "Exit".
      break;
    }
    catch (const OdError& error)
    {
      if (!command.guardErrors)
        throw;
      if (failedAgain(error.description()))
        break;
      continue;
    }
    catch (const std::exception& error)
    {
      if (!command.guardErrors)
        throw;
      if (failedAgain(OdString(error.what())))
        break;
      continue;
    }
    catch (...)
    {
      if (!command.guardErrors)
        throw;
      if (failedAgain(OD_T("Unexpected error")))
        break;
      continue;
    }
    if (!done)
      continue;
    // Read after the placement, so a switch made meanwhile decides whether another one follows.
    if (viewModel.insertMode() != 1)
      break;
  }
}

} // namespace HL
