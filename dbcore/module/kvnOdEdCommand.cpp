/*
 * Runs a command with its drawing held in m_pDb, showing the tool panel first when the command is
 * a property source. The property methods answer false by default, so a command without properties
 * need not override them.
 */
#include "kvnOdEdCommand.h"

#include "IkvnConsole.h"

#include "OdEdCommandContext.h"

void kvnOdEdCommand::execute(OdEdCommandContext* pCmdCtx)
{
  OdRxObject* base = pCmdCtx ? pCmdCtx->baseDatabase() : nullptr;
  m_pDb = OdDbDatabase::cast(base);
  if (implementPropertiesSource())
  {
    if (IkvnConsole* console = getConsole())
      console->showToolPanel(base, static_cast<OdPropBase*>(this), false);
  }
  executeCommand(pCmdCtx);
  m_pDb.release();
}

bool kvnOdEdCommand::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool kvnOdEdCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool kvnOdEdCommand::getPropertyValues(OdPropContext&) const
{
  return false;
}
