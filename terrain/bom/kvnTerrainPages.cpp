/*
 * Holds what the property pages share: tab titles, the cutting of edited keys, the reading of a
 * switch and the writing of the bill page. The functions keep no state, so they may be called in
 * any order.
 */
#include "kvnTerrainPages.h"

#include "CBillOfMaterials.h"

#include "OdPropContext.h"
#include "OdVariant.h"

#include <QObject>
#include <QStringList>

OdString& getPageDisplayName(const OdString& entityName, OdString& result, int kind)
{
  // Set before the switch, so that a kind without a case leaves the entity name.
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

kvnPageKeyParts kvnCutPageKey(const OdString& key)
{
  // "A/B/C/D" gives A, B and "C/D", as the parts after the second are joined again. "A/B" gives A
  // and, after the swap below, an empty middle with B as the rest. A key without "/" fills only
  // the first part.
  const QStringList parts = key.toQString().split(QLatin1Char('/'));
  kvnPageKeyParts k;
  k.first = parts.value(0);
  k.second = parts.value(1);
  k.rest = parts.size() > 2 ? QStringList(parts.mid(2)).join(QLatin1Char('/')) : QString();
  if (k.rest.isEmpty() && !k.second.isEmpty())
    std::swap(k.rest, k.second);
  return k;
}

bool kvnPageSwitchValue(const OdString& value)
{
  return value.toQString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void kvnWriteBomPage(const OdPropBase* source, OdPropContext& root, const CBillOfMaterials& bom, OdDbDatabase* pDb,
                     const OdString& idName, const OdString& showName, const OdString& rowPrefix)
{
  OdPropContext id = root.addProperty(idName, bom.getId(), OD_T("string"));
  id.setVisibleName(kvnTerrainTr(QObject::tr("ID")));
  id.setEnabled(false);
  root.addProperty(showName, OdPropContext::valueToString(source, OdVariant(bom.isShown()), OD_T("bool")),
                   OD_T("bool"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Add to bill of materials")));
  bom.fillProperties(pDb, rowPrefix, root);
}
