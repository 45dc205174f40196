/*
 * Answers catalog requests with one console line and a fixed result, whatever the arguments: an
 * empty string for a choice, false for a rebuild.
 */
#include "kvnContentCatalog.h"

#include "IkvnConsole.h"

#include <QCoreApplication>

namespace {

void say(const char* text)
{
  // Without a console the message is dropped and the callers return the same results.
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(QCoreApplication::translate("kvnContentCatalog", text)), 0);
}

} // namespace

QString selectContentItem(const QString& category)
{
  (void)category;
  say("The content catalog is not available yet: nothing chosen.");
  return QString();
}

bool regenerateSystemCatalog(bool force)
{
  (void)force;
  say("The content catalog is not available yet: the system catalog was not regenerated.");
  return false;
}

bool regenerateUserCatalog(bool force)
{
  (void)force;
  say("The content catalog is not available yet: the user catalog was not regenerated.");
  return false;
}
