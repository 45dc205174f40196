#include "kvnCommandParams.h"

#include <QStringList>

namespace kvn {
namespace utils {

CommandParams parseCommandParams(const QString& text)
{
  CommandParams result;
  if (text.isEmpty())
    return result;
  const QString lower = text.toLower();
  for (const QString& part : lower.split(QLatin1Char(';')))
  {
    if (!part.contains(QLatin1Char('=')))
      continue;
    const QStringList pair = part.split(QLatin1Char('='));
    if (pair.size() != 2)
      return CommandParams();
    result.values[OdString::fromQString(pair[0])] = OdString::fromQString(pair[1]);
  }
  result.valid = true;
  return result;
}

} // namespace utils
} // namespace kvn
