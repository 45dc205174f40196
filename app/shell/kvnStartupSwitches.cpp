#include "kvnStartupSwitches.h"

namespace {
bool endsWithTrue(const QString& argument)
{
  return argument.toLower().endsWith(QLatin1String(":true"));
}

QString secondPart(const QString& argument)
{
  const QStringList parts = argument.split(QLatin1Char(':'), Qt::KeepEmptyParts);
  return parts.size() > 1 ? parts.at(1) : QString();
}
}

kvnStartupSwitches kvnStartupSwitches::parse(const QStringList& arguments)
{
  kvnStartupSwitches s;
  for (const QString& arg : arguments) {
    if (arg.startsWith(QLatin1String("/project:")))
      s.projectFile = arg.mid(9);
    else if (arg.startsWith(QLatin1String("/projectName:")))
      s.projectName = arg.mid(13);
    else if (arg.startsWith(QLatin1String("/projectDesc:")))
      s.projectDescription = arg.mid(13);
    else if (arg.startsWith(QLatin1String("/resetTemplate:")))
      s.resetTemplateOnOpen = endsWithTrue(arg);
    else if (arg.startsWith(QLatin1String("/deleteAfterOpen:")))
      s.deleteAfterOpen = endsWithTrue(arg);
    else if (arg.startsWith(QLatin1String("/remote:")))
      s.remoteQueueId = secondPart(arg);
    else if (arg.startsWith(QLatin1String("/hostpid:")))
      s.hostProcessId = arg.mid(9).toLongLong();
    else if (arg.startsWith(QLatin1String("/title:"))) {
      s.hasFixedAppName = true;
      s.fixedAppName = secondPart(arg);
    }
  }
  return s;
}

void kvnStartupSwitches::resetProjectValues()
{
  projectFile.clear();
  projectName.clear();
  projectDescription.clear();
  resetTemplateOnOpen = false;
  deleteAfterOpen = false;
}
