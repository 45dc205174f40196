/*
 * Counts a drawing's objects by category and name for a legend. collect walks the entities and
 * lets each one's kind enter it, which comes back here through addBlock or addItem. m_blockItems
 * remembers the item index for a category and block definition, so that symbol and name are looked
 * up once. Categories and items are only appended, which keeps remembered indexes valid until
 * clear empties both containers together.
 */
#include "CObjectsLegendManager.h"
#include "kvnSiteKinds.h"

#include "IkvnBlocks.h"

#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"

namespace
{
// Equal spelling is tested first, which spares the slower comparison that ignores case.
bool sameName(const QString& a, const QString& b) { return a == b || a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

int CObjectsLegendManager::indexOfCategory(const QString& name) const
{
  for (int i = 0; i < m_categories.size(); ++i)
    if (sameName(m_categories[i].name, name))
      return i;
  return -1;
}

int CObjectsLegendManager::indexOfItem(int categoryIndex, const QString& name) const
{
  const LegendCategory* found = category(categoryIndex);
  if (!found)
    return -1;
  for (int i = 0; i < found->items.size(); ++i)
    if (sameName(found->items[i].name, name))
      return i;
  return -1;
}

int CObjectsLegendManager::indexOfOrAdd(const QString& categoryName)
{
  const int found = indexOfCategory(categoryName);
  if (found >= 0)
    return found;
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
  const int found = indexOfItem(categoryIndex, name);
  QVector<LegendItem>& items = m_categories[categoryIndex].items;
  if (found >= 0)
  {
    // The block record passed with a repeated name is dropped; the first one stays the symbol.
    items[found].count += count;
    return found;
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
  // The pointer leads into the vector: appending a category or clearing the list can make it
  // dangle.
  return index >= 0 && index < m_categories.size() ? &m_categories[index] : nullptr;
}

QVector<LegendItem> CObjectsLegendManager::items(int categoryIndex) const
{
  const LegendCategory* found = category(categoryIndex);
  return found ? found->items : QVector<LegendItem>();
}

int CObjectsLegendManager::itemCount(int categoryIndex) const
{
  const LegendCategory* found = category(categoryIndex);
  return found ? found->items.size() : 0;
}

int CObjectsLegendManager::totalItemCount() const
{
  int total = 0;
  for (const LegendCategory& c : m_categories)
    total += c.items.size();
  return total;
}

const LegendItem* CObjectsLegendManager::itemAt(int categoryIndex, int itemIndex) const
{
  const LegendCategory* found = category(categoryIndex);
  return found && itemIndex >= 0 && itemIndex < found->items.size() ? &found->items[itemIndex] : nullptr;
}

void CObjectsLegendManager::collect(OdDbDatabase* pDb, int representation)
{
  // Cleared before the checks, so a null drawing or a missing service leaves an empty list, not
  // the last one.
  clear();
  IkvnBlocks* app = kvnFindService<IkvnBlocks>();
  if (!pDb || !app)
    return;
  // Entering reads the entity only: it stays open for read.
  app->forEachEntity(pDb, [this, representation](OdDbEntity* entity, bool& stop) {
    stop = false;
    if (const kvnSiteKind* kind = kvnSiteKinds::find(entity, &kvnSiteKind::addToLegend))
      kind->addToLegend(entity, *this, representation);
  });
}

OdDbObjectId kvnLegendSymbolRecord(const kvnDbXBlock* block, int representation)
{
  if (!block)
    return OdDbObjectId();
  // The definition's own record is the fallback for a number out of range, a null instance or a
  // lookup that throws.
  OdDbObjectId record = block->ownerId();
  if (representation >= 0 && representation < kvnDbXBlock::kRepresentations)
  {
    try
    {
      OdDbBlockReferencePtr instance =
        block->getInstanceForRepresentation(kvnDbXBlock::RepresentationType(representation), true, false);
      if (!instance.isNull())
        record = instance->blockTableRecord();
    }
    catch (const OdError&)
    {
    }
  }
  return record;
}

bool CObjectsLegendManager::addBlock(const QString& categoryName, const OdDbObjectId& definitionId, int representation)
{
  // An unknown category gives -1. No entry is stored under that index, so the search misses and
  // the block is looked up.
  int category = indexOfCategory(categoryName);
  const quintptr block = quintptr(definitionId.stub());
  auto found = m_blockItems.constFind(qMakePair(category, block));
  if (category < 0 || found == m_blockItems.constEnd())
  {
    kvnDbXBlockPtr xBlock;
    try
    {
      xBlock = kvnOdDbXBlocksManager::getxBlockFromTableRecord(definitionId);
    }
    catch (const OdError&)
    {
    }
    // A category is listed only once it has a block.
    if (xBlock.isNull())
    {
      // Remembers the failure, so later calls skip the lookup. It needs a real category index:
      // under -1, all unknown categories would share the entry.
      if (category >= 0)
        m_blockItems.insert(qMakePair(category, block), -1);
      return false;
    }
    category = indexOfOrAdd(categoryName);
    // Entered with count 0 because the increment at the end counts this first object too: three
    // calls for one block leave 1, 2 and 3. Definitions of the same name share one item.
    const int item = addItem(category, kvnLegendSymbolRecord(xBlock, representation), xBlock->getName().toQString(), 0);
    found = m_blockItems.insert(qMakePair(category, block), item);
  }
  // A remembered -1: this definition holds no such block.
  if (found.value() < 0)
    return false;
  ++m_categories[category].items[found.value()].count;
  return true;
}
