// An engine asset pack's catalogue ("Resources/PakInfo.json", an outside
// file) as the engine service's pack scan reads it for both catalogues: the
// lists stay parallel and no entry points outside its pack folder.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnEngineAssets.h"

#include <QDir>

namespace {

bool staysInside(const QString& name)
{
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

} // namespace

int kvnFuzzPackCatalogue(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString assets = kvnFuzzPath(QStringLiteral("Viewer Assets"));
  const QString pack = assets + QStringLiteral("/Pack");
  QDir().mkpath(pack + QStringLiteral("/Resources"));
  kvnFuzzWrite(QStringLiteral("Viewer Assets/Pack/Resources/PakInfo.json"), bytes);
  for (const kvnAssetTypeFilter& takes : {kvnAssetTypeFilter(&isMaterialAssetType), kvnAssetTypeFilter(&isComponentAssetType)})
  {
    QStringList names, packs, displayNames, thumbnails;
    const int added = scanAssetPacks(assets, takes, {names, packs, displayNames, thumbnails});
    if (added != names.size() || packs.size() != added || displayNames.size() != added || thumbnails.size() != added)
      kvnFuzzFail("the catalogue lists are not parallel");
    for (int i = 0; i < added; ++i)
    {
      const QString& thumbnail = thumbnails[i];
      if (!thumbnail.isEmpty() && (!thumbnail.startsWith(pack + QLatin1Char('/')) ||
                                   !staysInside(thumbnail.mid(pack.size() + 1))))
        kvnFuzzFail("a thumbnail outside its pack folder");
      if (!staysInside(packs[i]))
        kvnFuzzFail("a pak file outside the asset folder");
    }
    QStringList n, p, d, t;
    if (readPackCatalogue(bytes, pack, takes, {n, p, d, t}) != added || t != thumbnails)
      kvnFuzzFail("the file and its bytes read differently");
  }
  return 0;
}
