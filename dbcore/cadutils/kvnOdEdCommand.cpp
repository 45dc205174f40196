#include "kvnOdEdCommand.h"

#include "IkvnConsole.h"

#include "OdEdCommandContext.h"

void kvnOdEdCommand::execute(OdEdCommandContext* pCmdCtx)
{
  OdRxObject* base = pCmdCtx ? pCmdCtx->baseDatabase() : nullptr;
  m_pDb = OdDbDatabase::cast(base);
  // Idle again on every way out: a cancelled run must not keep a drawing that may close.
  struct ResetDatabase
  {
    OdDbDatabasePtr& db;
    ~ResetDatabase() { db.release(); }
  } reset{m_pDb};
  if (implementPropertiesSource())
  {
    if (IkvnConsole* console = getConsole())
      console->showToolPanel(base, static_cast<OdPropBase*>(this), false);
    else
      qWarning("%s runs without its tool panel: no console is registered", qPrintable(globalName().toQString()));
  }
  executeCommand(pCmdCtx);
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
