/*
 * Logs the refusal, shows it on the console if there is one, and returns the services' refusal.
 */
#include "kvnPropEditRefusal.h"

#include "IkvnConsole.h"
#include "OdPropServices.h"

bool kvnRefusePropertyEdit(const QString& text)
{
  qWarning("%s", qPrintable(text));
  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
    console->putMessage(text);
  return odPropSourceRefuses(OdString::fromQString(text));
}
