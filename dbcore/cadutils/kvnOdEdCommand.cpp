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
  // The tool panel goes with the run, on every way out.
  struct PanelShown
  {
    OdRxObject* db = nullptr;
    OdPropSource* source = nullptr;
    ~PanelShown()
    {
      if (source)
        if (IkvnConsole* console = getConsole())
          console->removeToolPanel(db, source);
    }
  } panel;
  if (implementPropertiesSource())
  {
    if (IkvnConsole* console = getConsole())
    {
      panel.db = base;
      panel.source = static_cast<OdPropBase*>(this);
      console->showToolPanel(base, panel.source, false);
    }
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
