/*
 * Turns the system zone file into a TZ value, by name when its link target lies below the zone
 * folder and by absolute path otherwise, and has the C library load it.
 */
#include "kvnLocalTimeZone.h"

#include <QFileInfo>
#include <ctime>

bool kvnSettleLocalTimeZone(const QString& zoneFile)
{
  if (qEnvironmentVariableIsSet("TZ"))
    return false;
  const QFileInfo local(zoneFile);
  if (!local.exists())
    return false;
  QString zone = QLatin1Char(':') + local.absoluteFilePath();
  // A name the C library and Qt both find below their own zone folder.
  const QString folder = qEnvironmentVariableIsSet("TZDIR") ? qEnvironmentVariable("TZDIR")
                                                            : QStringLiteral("/usr/share/zoneinfo");
  const QString target = local.isSymLink() ? QFileInfo(local.symLinkTarget()).absoluteFilePath() : QString();
  const QString prefix = QFileInfo(folder).absoluteFilePath() + QLatin1Char('/');
  // A link to /usr/share/zoneinfo/Europe/Paris gives "Europe/Paris"; a plain file leaves target
  // empty and keeps the ":" path.
  if (target.startsWith(prefix) && target.size() > prefix.size() && QFileInfo(target).isFile())
    zone = target.mid(prefix.size());
  qputenv("TZ", zone.toLocal8Bit());
  tzset();
  return true;
}
