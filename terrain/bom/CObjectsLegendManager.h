#ifndef C_OBJECTS_LEGEND_MANAGER_H
#define C_OBJECTS_LEGEND_MANAGER_H

// The categories an objects legend lists ("Plant", ...), each holding items
// of a block, a name and a count.
#include "OdDbObjectId.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

struct LegendItem
{
  OdDbObjectId blockRecordId;
  QString name;
  int count = 0;
};

struct LegendCategory
{
  QString name;
  QVector<LegendItem> items;
};

class OdDbDatabase;
class kvnDbXBlock;

// The block record that shows the block in the representation: its
// instance's, or the block's own definition when it has no drawing there.
OdDbObjectId kvnLegendSymbolRecord(const kvnDbXBlock* block, int representation);

// Names of categories and of the items of one category are unique, compared
// ignoring case; the first spelling stays.
class CObjectsLegendManager
{
public:
  // The index of the category of that name, appended when missing.
  int indexOfOrAdd(const QString& categoryName);
  // Adds an item, or raises the count of the category's item of that name
  // (its name and symbol stay); the item's index, -1 for a bad category index.
  int addItem(int categoryIndex, const OdDbObjectId& blockRecordId, const QString& name, int count);
  // Counts one more of a multi-representation block (its definition) in the
  // category, its symbol for the representation and its name looked up once
  // per block until the list is cleared; false, nothing counted, when the
  // definition holds no such block.
  bool addBlock(const QString& categoryName, const OdDbObjectId& definitionId, int representation);

  int categoryCount() const { return m_categories.size(); }
  // Null for a bad index.
  const LegendCategory* category(int index) const;
  const LegendCategory* categoryAt(int index) const { return category(index); }
  QVector<LegendItem> items(int categoryIndex) const;
  // 0 for a bad category index.
  int itemCount(int categoryIndex) const;
  // The item rows of a table: every category's items.
  int totalItemCount() const;
  // Null when either index is outside its range.
  const LegendItem* itemAt(int categoryIndex, int itemIndex) const;
  // -1 when there is none (or the category index is bad).
  int indexOfCategory(const QString& name) const;
  int indexOfItem(int categoryIndex, const QString& name) const;
  void clear()
  {
    m_categories.clear();
    m_blockItems.clear();
  }

  // Refills the list from the drawing for a representation type: the fills
  // and placed objects of model space, then of every other block definition,
  // each entering itself; categories and items in the order first met.
  void collect(OdDbDatabase* pDb, int representation);
  void collectFromDatabase(OdDbDatabase* pDb, int representation) { collect(pDb, representation); }

private:
  QVector<LegendCategory> m_categories;
  // (category, block definition) to the item it counts, -1 for no block.
  QHash<QPair<int, quintptr>, int> m_blockItems;
};

#endif
