#ifndef KVN_CATALOG_FILES_H
#define KVN_CATALOG_FILES_H

// The two catalogs of the content library and their files: a general file
// built from the library's folders when missing, and the language file
// copied from it, which every load and save takes.
#include "kvnContentsCatalogModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <functional>

namespace kvnCatalog {

// The shipped library's catalog and the user's, made and loaded on first use.
kvnContentsCatalogModel* systemCatalog();
kvnContentsCatalogModel* userCatalog();

// Builds the general file when missing (always with force), makes the
// language file from it when that is missing, and loads the language file.
// keptLanguageFile: set to the language file when it existed before and was
// kept as it was.
void rebuildSystemCatalog(bool force, QString* keptLanguageFile = nullptr);
void rebuildUserCatalog(bool force, QString* keptLanguageFile = nullptr);

// The general and language file of a catalog below the current content root.
QString catalogGeneralFile(bool user);
QString catalogLanguageFile(bool user);

void buildCatalogSkeleton(QJsonObject& object, const QString& folder);
void addFolderCategory(const QString& folder, QJsonArray& items);
void addMaterialsCategory(const QString& folder, QJsonArray& items, QMap<QString, QJsonObject>& galleryMap);
void addViewerAssetsCategory(const QString& folder, QJsonArray& items);

// Reloads both catalogs from their files under the busy window; refresh runs
// before the window is told to close.
void reloadCatalogs(const std::function<void()>& refresh = {});
// False while the catalogs reload under the busy window.
bool& catalogReady();

// Writes a document indented, replacing the file only when complete.
bool writeJsonFile(const QString& path, const QJsonDocument& document);

} // namespace kvnCatalog

#endif
