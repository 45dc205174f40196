#ifndef C_OBJECTS_LEGEND_MANAGER_H
#define C_OBJECTS_LEGEND_MANAGER_H

// The categories an objects legend lists ("Plant", ...), each holding items
// of a block, a name and a count.
#include "OdDbObjectId.h"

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

class CObjectsLegendManager
{
public:
  // The index of the category of that name, appended when missing.
  int indexOfOrAdd(const QString& categoryName);
  // Adds an item, or raises the count of the category's item of that name;
  // the item's index, -1 for a bad category index.
  int addItem(int categoryIndex, const OdDbObjectId& blockRecordId, const QString& name, int count);

  int categoryCount() const { return m_categories.size(); }
  // Null for a bad index.
  const LegendCategory* category(int index) const;
  QVector<LegendItem> items(int categoryIndex) const;
  void clear() { m_categories.clear(); }

private:
  QVector<LegendCategory> m_categories;
};

#endif
