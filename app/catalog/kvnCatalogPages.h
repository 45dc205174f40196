#ifndef KVN_CATALOG_PAGES_H
#define KVN_CATALOG_PAGES_H

// The property pages of the catalog's editing dialogs: the item page, the
// category page and the three small pages of adding and removing
// categories. Each page writes its properties into a root property context
// and takes back the values the user changed.
#include "kvnContentsCatalogModel.h"

#include "OdArray.h"
#include "OdPropSource.h"
#include "OdString.h"

#include <QPersistentModelIndex>

#include <functional>

class OdPropContext;
class kvnContentsCatalogCategoriesFilterModel;

namespace kvnCatalog {

// The action that makes the property services rebuild the page.
constexpr OdPropSource::Action_t kRebuildPage = OdPropSource::kUpdateFlag | OdPropSource::kRefreshSource;

// Why a typed name is not taken, empty when it is: an empty name, and under
// a file-backed category (where the name makes a folder or file name) one
// holding "/", "\", ".." or a control character.
QString nameRefusal(const QString& name, bool fileBacked);
// The line a page shows under its properties while a name is refused.
void addRefusal(OdPropContext& root, const QString& refusal);

// The filter of "ItemPath" and the default folder of an item type.
QString itemTypeFilter(int type);
QString itemTypeFolder(int type);

// What the item and the category page share: the node the page edits and
// the rows both pages have (id, name, description, image, rename and remove).
class kvnCatalogNodePage
{
protected:
  kvnCatalogNodePage(kvnContentsCatalogModel* model, const QModelIndex& index) : m_model(model), m_index(index) {}

  kvnIContentItem* node() const;
  // Takes the value of a shared row: false for a row of the page's own.
  bool applySharedValue(const QString& key, const QString& text, kvnIContentItem* node,
                        OdPropSource::Action_t& action);

  kvnContentsCatalogModel* m_model;
  QPersistentModelIndex m_index;
  QString m_refusal;
};

// An entry of either catalog.
class kvnCatalogItemPage : private kvnCatalogNodePage
{
public:
  kvnCatalogItemPage(kvnContentsCatalogModel* model, const QModelIndex& index);

  bool fillItemPage(OdPropContext& root);
  bool itemTypeChoices(const OdString& name, OdStringArray& values) const;
  bool applyItemPageValue(const OdString& name, const OdString& value, OdPropSource::Action_t& action);

  // The folder the page's file dialogs open in, as the last values step found it.
  QString baseFolder() const { return m_baseFolder; }
  bool isFullPage() const;
  kvnIContentItem* item() const;

private:
  void applyItemPath(const QString& value, OdPropSource::Action_t& action);

  QString m_baseFolder;
};

// A category of the user catalog; each value set is carried over to its
// system twin through carryOver.
class kvnCatalogCategoryPage : private kvnCatalogNodePage
{
public:
  kvnCatalogCategoryPage(kvnContentsCatalogModel* userModel, const QModelIndex& userIndex,
                         std::function<void(const QModelIndex&)> carryOver);

  bool fillCategoryPage(OdPropContext& root);
  bool applyCategoryPageValue(const OdString& name, const OdString& value, OdPropSource::Action_t& action);

  kvnIContentItem* category() const;

private:
  std::function<void(const QModelIndex&)> m_carryOver;
};

bool fillNewCategoryPage(OdPropContext& root, const QString& name, const QString& refusal = QString());
bool fillFolderCategoryPage(OdPropContext& root, const QString& folder, const QString& name,
                            const QString& refusal = QString());
bool fillRemoveCategoryPage(OdPropContext& root, bool removeLibrary, bool removeUser, kvnIContentItem* category);

// Copies a user category's data to its system twin (found through the
// filter, or the twin given: a renamed folder category has a new id) and
// saves the system catalog; nothing without a twin.
void copyCategoryToSystem(kvnContentsCatalogCategoriesFilterModel& filter, const QModelIndex& userIndex,
                          const QModelIndex& twin = QModelIndex());

} // namespace kvnCatalog

#endif
