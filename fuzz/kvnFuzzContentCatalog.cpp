// The content catalog's readers of library files: the bytes as a catalog
// file (loaded, saved and loaded again), as a material's ".jsinfo", as the
// material gallery's "galleryInfo.json" and as a viewer asset folder's
// "PakInfo.json".
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnCatalogFiles.h"
#include "kvnCatalogReader.h"
#include "kvnContentsCatalogModel.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using namespace kvnCatalog;

namespace {

int countObjects(const QByteArray& bytes)
{
  int count = 0;
  for (const QJsonValue& value : QJsonDocument::fromJson(bytes).array())
    count += value.isObject() ? 1 : 0;
  return count;
}

} // namespace

int kvnFuzzContentCatalog(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

  // A catalog file: nothing on disk is scanned, the file is never written
  // by the load, and what a save writes loads back as the same tree.
  kvnCatalogLoad::setScanThreads(ScanThreads::Off);
  const QString path = kvnFuzzWrite(QStringLiteral("catalog.json"), bytes);
  kvnContentsCatalogModel model;
  model.loadCatalog(path);
  if (!model.root())
    kvnFuzzFail("a load left no root");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
    kvnFuzzFail("a load changed its catalog file");
  file.close();
  // The first save writes the file's form of the tree (a plain entry of
  // type 0 comes back as a category); from then on it holds.
  const QString saved = kvnFuzzPath(QStringLiteral("saved.json"));
  if (!model.saveCatalog(saved))
    kvnFuzzFail("a loaded catalog did not save");
  kvnContentsCatalogModel again;
  again.loadCatalog(saved);
  const QJsonObject once = again.root()->toJson();
  again.saveCatalog(saved);
  kvnContentsCatalogModel third;
  third.loadCatalog(saved);
  if (third.root()->toJson() != once)
    kvnFuzzFail("a saved catalog loaded back as another tree");
  kvnCatalogLoad::setScanThreads(ScanThreads::Pool);

  // A material description in a folder of its own.
  const QString folder = kvnFuzzPath(QStringLiteral("library"));
  QDir(folder).removeRecursively();
  QDir().mkpath(folder + QStringLiteral("/Materials"));
  QDir().mkpath(folder + QStringLiteral("/Assets/A/Resources"));
  kvnFuzzWrite(QStringLiteral("library/Materials/brick.jsinfo"), bytes);
  QJsonObject top{{"displayName", "Root"},
                  {"Items", QJsonArray{QJsonObject{{"itemType", "Category"}, {"displayName", "M"},
                                                   {"itemPath", folder + QStringLiteral("/Materials")}}}}};
  const QString listing = kvnFuzzWrite(QStringLiteral("listing.json"), QJsonDocument(top).toJson());
  kvnContentsCatalogModel materials;
  materials.loadCatalog(listing);
  const kvnContentItemPtr category = materials.root()->childCount() ? materials.root()->child(0) : nullptr;
  if (!category || category->childCount() != 1 || category->child(0)->type() != kMaterial)
    kvnFuzzFail("a material description did not list as one material");

  // The gallery's and the asset folder's descriptions.
  kvnFuzzWrite(QStringLiteral("library/Materials/galleryInfo.json"), bytes);
  QJsonArray items;
  QMap<QString, QJsonObject> gallery;
  addMaterialsCategory(folder + QStringLiteral("/Materials"), items, gallery);
  if (items.size() != 1 || items.at(0).toObject().value("Items").toArray().size() != 2)
    kvnFuzzFail("the materials entry lost its two sub-categories");
  kvnFuzzWrite(QStringLiteral("library/Assets/A/Resources/PakInfo.json"), bytes);
  items = QJsonArray();
  addViewerAssetsCategory(folder + QStringLiteral("/Assets"), items);
  const QJsonArray folders = items.at(0).toObject().value("Items").toArray();
  if (folders.size() != 1 || folders.at(0).toObject().value("Items").toArray().size() != countObjects(bytes))
    kvnFuzzFail("an asset catalogue did not give one item per object");
  return 0;
}
