#include "CObjectsLegendManager.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "kvnObjectsLegend.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"

int CObjectsLegendManager::indexOfOrAdd(const QString& categoryName)
{
  for (int i = 0; i < m_categories.size(); ++i)
    if (m_categories[i].name == categoryName)
      return i;
  LegendCategory category;
  category.name = categoryName;
  m_categories.append(category);
  return m_categories.size() - 1;
}

int CObjectsLegendManager::addItem(int categoryIndex, const OdDbObjectId& blockRecordId, const QString& name,
                                   int count)
{
  if (categoryIndex < 0 || categoryIndex >= m_categories.size())
    return -1;
  QVector<LegendItem>& items = m_categories[categoryIndex].items;
  for (int i = 0; i < items.size(); ++i)
    if (items[i].name == name)
    {
      items[i].count += count;
      return i;
    }
  LegendItem item;
  item.blockRecordId = blockRecordId;
  item.name = name;
  item.count = count;
  items.append(item);
  return items.size() - 1;
}

const LegendCategory* CObjectsLegendManager::category(int index) const
{
  return index >= 0 && index < m_categories.size() ? &m_categories[index] : nullptr;
}

QVector<LegendItem> CObjectsLegendManager::items(int categoryIndex) const
{
  const LegendCategory* found = category(categoryIndex);
  return found ? found->items : QVector<LegendItem>();
}

void kvnObjectsLegend::updateMainLegendId(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  IkvnApplication* app = IkvnApplication::instance();
  IkvnConsole* console = getConsole();
  if (!app || !console)
    return;
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().openObject();
  if (nod.isNull())
    return;
  OdDbFieldPtr field = OdDbField::cast(nod->getAt(OD_T("DbMainLegendId")).openObject().get());
  if (field.isNull())
    return;
  const OdDbObjectId legendId = app->objectIdFromReference(field->getFieldCode(OdDbField::kTextField).toQString(), pDb);
  if (legendId.isNull() || legendId.isErased() || legendId.openObject().isNull())
    return;
  console->queueCommand(QStringLiteral("InvalidateEntity ") + app->objectReference(legendId), false, pDb, 0, false);
}
