// The engine asset catalogues of the engine service.
#include "kvnEngineAssets.h"

#include "kvnEngineRender.h"
#include "kvnViewerMaterials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A file name that stays inside its folder.
bool isPlainFileName(const QString& name)
{
  // The two dots are matched anywhere in the name, so "a..b.pak" is refused just like "../x.pak".
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

} // namespace

bool isMaterialAssetType(const QString& type) { return type == QLatin1String("Material"); }

bool isComponentAssetType(const QString& type)
{
  return type == QLatin1String("StaticMesh") || type == QLatin1String("SkeletalMesh");
}

int readPackCatalogue(const QByteArray& data, const QString& packFolder, const kvnAssetTypeFilter& takes,
                      kvnAssetLists lists)
{
  // Tested here as well as in scanAssetPacks, because this function takes bytes from any caller.
  if (data.size() > kMaxPackCatalogueSize)
    return 0;
  const QJsonDocument document = QJsonDocument::fromJson(data);
  if (!document.isArray())
    return 0;
  int added = 0;
  const QJsonArray assets = document.array();
  for (const QJsonValue& value : assets)
  {
    // An entry that is not an object becomes an empty one; its type then reads as an empty text,
    // which both filters above refuse.
    const QJsonObject asset = value.toObject();
    const QString pakFile = asset.value(QLatin1String("pakFile")).toString();
    const QString thumbnailName = asset.value(QLatin1String("thumbnailName")).toString();
    const QString assetName = asset.value(QLatin1String("assetName")).toString();
    const QString assetType = asset.value(QLatin1String("assetType")).toString();
    const QString displayName = asset.value(QLatin1String("displayName")).toString();
    // This is the last way out of the round: the four appends below run together, so one index
    // means the same asset in every list.
    if (!takes(assetType) || !isPlainFileName(pakFile))
      continue;
    lists.names.append(assetName);
    lists.displayNames.append(displayName);
    // A refused thumbnail still appends an empty text; skipping it would shift the later
    // thumbnails against their names.
    lists.thumbnails.append(isPlainFileName(thumbnailName) ? packFolder + QLatin1Char('/') + thumbnailName
                                                           : QString());
    // Works on a copy, since remove changes the string in place. Each ".pak" goes, in exactly this
    // case: "chairs.pak" gives "chairs", "Chairs.PAK" stays whole.
    lists.packs.append(QString(pakFile).remove(QLatin1String(".pak")));
    ++added;
  }
  return added;
}

int scanAssetPacks(const QString& assetsFolder, const kvnAssetTypeFilter& takes, kvnAssetLists lists)
{
  // QDir takes an empty path as the current directory, whose sub-folders would then be scanned as
  // packs.
  if (assetsFolder.isEmpty())
    return 0;
  const QStringList packs =
      QDir(assetsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  int added = 0;
  for (const QString& pack : packs)
  {
    const QString packFolder = assetsFolder + QLatin1Char('/') + pack;
    QFile catalogue(packFolder + QStringLiteral("/Resources/PakInfo.json"));
    if (!QFileInfo(catalogue.fileName()).isFile() || catalogue.size() > kMaxPackCatalogueSize ||
        !catalogue.open(QIODevice::ReadOnly))
      continue;
    // Reads one byte past the limit, so a file that grew after the size test arrives too large and
    // is refused by readPackCatalogue instead of being parsed cut short.
    added += readPackCatalogue(catalogue.read(kMaxPackCatalogueSize + 1), packFolder, takes, lists);
  }
  return added;
}

void appendBuiltInMaterials(kvnAssetLists lists)
{
  for (const kvnViewerMaterialName& material : kViewerMaterials)
  {
    const QString name = QString::fromLatin1(material.name);
    lists.names.append(name);
    lists.displayNames.append(QString::fromLatin1(material.displayName));
    lists.thumbnails.append(QLatin1String(kViewerMaterialThumbnailFolder) + name + QStringLiteral(".jpg"));
    lists.packs.append(QStringLiteral("Embedded"));
  }
}

int kvnEngineRender::getAvailableMaterialAssets(QStringList& names, QStringList& packs, QStringList& displayNames,
                                                QStringList& thumbnails)
{
  kvnAssetLists lists{names, packs, displayNames, thumbnails};
  appendBuiltInMaterials(lists);
  scanAssetPacks(assetsLibraryPath(), &isMaterialAssetType, lists);
  // Counts the whole list, including names the caller had in it before the call.
  return names.size();
}

int kvnEngineRender::getAvailableComponentAssets(QStringList& names, QStringList& packs, QStringList& displayNames,
                                                 QStringList& thumbnails)
{
  // The four references bind in field order and share one type, so the compiler would not notice
  // two of them swapped.
  scanAssetPacks(assetsLibraryPath(), &isComponentAssetType, {names, packs, displayNames, thumbnails});
  return names.size();
}
