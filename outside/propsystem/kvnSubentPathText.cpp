/*
 * Passes single paths to the property services' own text functions, so both sides share one
 * format, and joins several paths in order; no paths give an empty text.
 */
#include "kvnSubentPathText.h"

#include "OdPropServices.h"

#include <QStringList>

namespace kvnSubentPathText {

QString toText(const OdDbFullSubentPath& path) { return odSubEntPathText(path); }

QString toText(const OdDbFullSubentPathArray& paths)
{
  QStringList texts;
  for (const OdDbFullSubentPath& path : paths)
    texts.append(toText(path));
  return texts.join(QLatin1Char(';'));
}

bool fromText(const QString& text, OdDbDatabase* pDb, OdDbFullSubentPath& path)
{
  return odSubEntPathFromText(text, pDb, path);
}

} // namespace kvnSubentPathText
