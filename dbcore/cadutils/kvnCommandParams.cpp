/*
 * Splits a command's parameter text into a map of keys and values, and fetches a drawing's units
 * formatter.
 */
#include "kvnCommandParams.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"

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
    // For "a=1;b=2=3" the second part splits into three, and the fresh result drops the "a"
    // already stored.
    if (pair.size() != 2)
      return CommandParams();
    result.values[OdString::fromQString(pair[0])] = OdString::fromQString(pair[1]);
  }
  // Also reached without entries: "abc" is valid but empty.
  result.valid = true;
  return result;
}

OdDbUnitsFormatter* unitsFormatter(OdDbDatabase* pDb)
{
  if (!pDb)
    return nullptr;
  OdDbBaseDatabasePEPtr pe = OdDbBaseDatabasePE::cast(pDb);
  return pe.isNull() ? nullptr : pe->formatter(pDb);
}

} // namespace utils
} // namespace kvn
