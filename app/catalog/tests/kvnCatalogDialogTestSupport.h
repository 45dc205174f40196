#ifndef KVN_CATALOG_DIALOG_TEST_SUPPORT_H
#define KVN_CATALOG_DIALOG_TEST_SUPPORT_H

// The catalogs rebuilt from the library and a contents dialog on them whose
// category filter mirrors every category.
#include "kvnCatalogFiles.h"
#include "kvnContentsCatalogDialog.h"

#include <memory>

inline std::unique_ptr<kvnContentsCatalogDialog> rebuiltCatalogDialog()
{
  kvnCatalog::rebuildSystemCatalog(false);
  kvnCatalog::rebuildUserCatalog(false);
  std::unique_ptr<kvnContentsCatalogDialog> dialog(new kvnContentsCatalogDialog(nullptr, Qt::Dialog));
  dialog->categoriesFilter()->clearRecords();
  dialog->categoriesFilter()->mirrorCategories(QModelIndex(), QModelIndex(), true);
  return dialog;
}

#endif
