#ifndef KVN_DB_QT_OBJECTS_H
#define KVN_DB_QT_OBJECTS_H

// The library's Qt classes whose behaviour comes with their own topics: the
// text holders that give commands and the module their translation
// contexts, the scene-graph and polygon-mesh dialogs with their models, and
// the check-box delegate of visibility columns. Here they are what other
// code casts to and translates in; the dialogs carry their texts only.
#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QDialog>
#include <QObject>
#include <QStyledItemDelegate>

#include "kvnDbPolymeshDialog.h"
#include "kvnDbPolymeshGridModel.h"
#include "kvnVisibilityCheckboxDelegate.h"

class kvnCmdPolymeshConvertStrings : public QObject
{
  Q_OBJECT
};

class kvnDbExModuleStrings : public QObject
{
  Q_OBJECT
};

class kvnCmdPolyMeshManagerStrings : public QObject
{
  Q_OBJECT
};

namespace kvn {
namespace ui {

class ScenegraphDialog : public QDialog
{
  Q_OBJECT

public:
  explicit ScenegraphDialog(QWidget* parent = nullptr);

  // The dialog's own texts, translated in its class context.
  static QString closeText() { return tr("Close"); }
  static QString expandAllText() { return tr("Expand all"); }
  static QString showAllText() { return tr("Show all"); }
};

// Empty until the scene graph gives it nodes.
class ScenegraphModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  explicit ScenegraphModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace ui
} // namespace kvn

#endif
