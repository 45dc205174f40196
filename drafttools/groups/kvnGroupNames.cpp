/*
 * Turns a typed text into a name that the group dictionary does not hold. Forbidden characters are
 * replaced first, since the replacement can itself produce a taken name, and the result is then
 * counted on until the dictionary has no such key. Nothing is stored here, so a name stays free
 * only until the caller or another command uses it.
 */
#include "kvnGroupNames.h"

#include "OdDbDictionary.h"
#include "OdError.h"

#include <QString>

namespace kvn {
namespace groups {

void sanitizeGroupName(OdString& name)
{
  static const QString forbidden = QStringLiteral("<>\\/\":;?,*|=`");
  QString text = name.toQString();
  for (QChar& c : text)
    if (forbidden.contains(c))
      c = QLatin1Char('_');
  name = OdString::fromQString(text);
}

OdString makeUniqueGroupName(const OdDbDictionary* groups, const OdString& candidate)
{
  if (!groups)
    throw OdError(eNullPtr);
  if (candidate.isEmpty())
    return candidate;
  OdString sanitized = candidate;
  sanitizeGroupName(sanitized);
  QString name = sanitized.toQString();
  unsigned counter = 0;
  while (groups->has(OdString::fromQString(name)))
  {
    const int p = name.lastIndexOf(QLatin1Char('_'));
    if (p > 0 && p < name.size() - 1)
    {
      const QStringRef tail = name.midRef(p + 1);
      // Nine digits at most: one more never overflows.
      bool isNumber = tail.size() <= 9;
      for (const QChar c : tail)
        isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
      if (isNumber)
      {
        // Leading zeros are lost: a taken "A_007" becomes "A_8".
        counter = tail.toUInt() + 1;
        name = name.left(p + 1) + QString::number(counter);
      }
      else
        name += QLatin1Char('_') + QString::number(++counter);
    }
    else
      name += QStringLiteral("_0");
  }
  return OdString::fromQString(name);
}

} // namespace groups
} // namespace kvn
