/*
 * Gives a page's caption: a fixed translated title for kinds 1 to 7, otherwise the entity's own
 * name.
 */
#include "kvnTerrainPages.h"

#include <QObject>

OdString& getPageDisplayName(const OdString& entityName, OdString& result, int kind)
{
  // Set first, so kind 0 or 8 leaves the entity name standing.
  result = entityName;
  switch (kind)
  {
  case 1: result = kvnTerrainTr(QObject::tr("Materials")); break;
  case 2: result = kvnTerrainTr(QObject::tr("BoM")); break;
  case 3: result = kvnTerrainTr(QObject::tr("Edges")); break;
  case 4: result = kvnTerrainTr(QObject::tr("Spawner")); break;
  case 5: result = kvnTerrainTr(QObject::tr("Report")); break;
  case 6: result = kvnTerrainTr(QObject::tr("Roof")); break;
  case 7: result = kvnTerrainTr(QObject::tr("Bim")); break;
  default: break;
  }
  return result;
}
