#ifndef KVN_DB_QT_OBJECTS_H
#define KVN_DB_QT_OBJECTS_H

// The library's Qt classes in one place: the text holders that give commands
// and the module their translation contexts, and (from their own headers) the
// scene-graph and polygon-mesh dialogs with their models and the check-box
// delegate of visibility columns.
#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QDialog>
#include <QObject>
#include <QStyledItemDelegate>

#include "kvnDbPolymeshDialog.h"
#include "kvnScenegraph.h"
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

#endif
