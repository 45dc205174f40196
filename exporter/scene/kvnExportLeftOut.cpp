// What an export walk leaves out, and the one warning that names it.
#include "kvnExportGeometryDevice.h"

#include <QStringList>

void kvnExportWalk::leaveOut(const QString& what)
{
  // A linear search keeps the drawings in the order they were first met, which is also their order
  // in the warning.
  for (auto& entry : leftOut)
    if (entry.first == what)
    {
      ++entry.second;
      return;
    }
  leftOut.emplace_back(what, 1);
}

QString kvnLeftOutOfExport(const std::vector<std::pair<QString, int>>& leftOut)
{
  if (leftOut.empty())
    return QString();
  QStringList named;
  int count = 0;
  for (const auto& entry : leftOut)
  {
    // Three objects missing A and one missing B give "4 object(s): 3 x A, B".
    named << (entry.second > 1 ? QStringLiteral("%1 x %2").arg(entry.second).arg(entry.first) : entry.first);
    count += entry.second;
  }
  return QStringLiteral("Left out of the export, their drawing not found: %1 object(s): %2")
      .arg(count)
      .arg(named.join(QStringLiteral(", ")));
}
