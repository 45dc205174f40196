#ifndef KVN_ENGINE_ASSETS_H
#define KVN_ENGINE_ASSETS_H

// The engine asset catalogues: the materials built into the viewer and the
// assets of the packs in the engine asset folder. Each pack is a sub-folder
// whose "Resources/PakInfo.json" (an outside file) lists its assets.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The four parallel lists of a catalogue, appended to, never cleared.
struct kvnAssetLists
{
  QStringList& names;
  QStringList& packs;
  QStringList& displayNames;
  QStringList& thumbnails;
};

// Which asset types a catalogue takes (compared exactly).
typedef std::function<bool(const QString& assetType)> kvnAssetTypeFilter;
bool isMaterialAssetType(const QString& type);
bool isComponentAssetType(const QString& type);

// The largest pack catalogue read (bytes); a larger one lists nothing.
constexpr qint64 kMaxPackCatalogueSize = 4 * 1024 * 1024;

// One pack catalogue's bytes: a JSON array of asset objects. Anything else
// lists nothing; a value of another type reads as an empty text. An asset
// whose pak file name holds a path separator or ".." is left out; one whose
// thumbnail name does gets an empty thumbnail path. Answers how many were added.
int readPackCatalogue(const QByteArray& data, const QString& packFolder, const kvnAssetTypeFilter& takes,
                      kvnAssetLists lists);
// Every pack folder of the asset folder in case-insensitive name order; a
// catalogue missing, unreadable or above the size limit lists nothing.
int scanAssetPacks(const QString& assetsFolder, const kvnAssetTypeFilter& takes, kvnAssetLists lists);
// The built-in viewer materials, pack "Embedded", thumbnails from the resources.
void appendBuiltInMaterials(kvnAssetLists lists);

#endif
