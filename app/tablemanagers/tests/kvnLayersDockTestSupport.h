#ifndef KVN_LAYERS_DOCK_TEST_SUPPORT_H
#define KVN_LAYERS_DOCK_TEST_SUPPORT_H

// What a layers dock shows: the names in its layer grid and the name filter
// field of the current filter.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QStringList>

// The names the dock's layer grid shows (its second column).
inline QStringList kvnShownLayers(QWidget* dock)
{
  QStringList names;
  for (QAbstractItemView* view : dock->findChildren<QAbstractItemView*>())
  {
    QAbstractItemModel* rows = view->model();
    if (!view->isVisibleTo(dock) || !rows || rows->columnCount(view->rootIndex()) < 3 ||
        qobject_cast<QHeaderView*>(view))
      continue;
    for (int i = 0; i < rows->rowCount(view->rootIndex()); ++i)
      names << rows->data(rows->index(i, 1, view->rootIndex()), Qt::DisplayRole).toString();
  }
  return names;
}

// The name filter field of the current filter, when the dock shows one.
inline QLineEdit* kvnNameFilterField(QWidget* dock)
{
  for (QLineEdit* edit : dock->findChildren<QLineEdit*>())
    if (edit->objectName().endsWith(QLatin1String("FilterProperties/FILTER_NAME")) && edit->isVisibleTo(dock))
      return edit;
  return nullptr;
}

#endif
