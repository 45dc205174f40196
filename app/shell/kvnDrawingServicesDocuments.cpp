// The drawing services' documents (the host services, format modules, recent
// files, thumbnails) and the terrain under points.
#include "kvnDrawingServices.h"
#include "kvnShellServices.h"
#include "kvnThumbnails.h"

#include "IkvnTerrainModellerModule.h"
#include "IkvnViewSystem.h"
#include "OdqServices.h"
#include "kvnCustomization.h"

// The folders are just kept here; thumbnailCache passes them on when the cache is first needed.
kvnDocuments::kvnDocuments(const QString& contentLibraryFolder, const QString& thumbnailsFolder)
  : m_contentLibraryFolder(contentLibraryFolder), m_thumbnailsFolder(thumbnailsFolder)
{
}

// Defined here, where the thumbnail cache's full type is included, because destroying its owning
// pointer needs that type.
kvnDocuments::~kvnDocuments() = default;

// Null before the platform is initialised and after it has gone down. Other methods use this as
// their test of whether the platform can be called, so it must stay free of side effects.
OdDbHostAppServices* kvnDocuments::hostAppServices() const
{
  OdqServices* services = OdqServices::instance();
  if (m_platformDown || !services->isInitialized())
    return nullptr;
  return services->hostServices();
}

// The object passed in is ignored: the list is the same for every database. Without a running
// platform it is empty, which callers receive as "no modules" rather than as an error.
OdStringArray kvnDocuments::databaseModulesOfApplication(OdRxObject*, bool names) const
{
  if (!hostAppServices())
    return OdStringArray();
  return OdqServices::instance()->databaseModules(names);
}

OdRxModule* kvnDocuments::databaseModuleForObject(OdRxObject* pDb)
{
  return pDb ? kvnFormatModules::moduleForDatabase(pDb, databaseModulesOfApplication(pDb, true)) : nullptr;
}

OdRxModule* kvnDocuments::databaseModuleForExtension(const OdString& extension)
{
  // The list is passed as a function, so it is not fetched here but when the format modules call
  // for it.
  return m_formatModules.moduleForExtension(extension, [this] { return databaseModulesOfApplication(nullptr, true); });
}

OdDbDatabasePtr kvnDocuments::readDrawingFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                              Oda::FileShareMode shareMode, const OdPassword& password)
{
  // A null result therefore also covers a platform that is not running, not just a file that could
  // not be read.
  if (!hostAppServices())
    return OdDbDatabasePtr();
  return OdqServices::instance()->readDrawing(fileName, allowCPConversion, partialLoad, shareMode, password,
                                              OdString());
}

bool kvnDocuments::callWithCurrentFileOfHost(const std::function<bool(OdRxObject*, const OdString&, int)>& target,
                                             OdRxObject* source, const OdString& fileName, int targetValue)
{
  return OdqServices::instance()->callWithCurrentFile(target, source, fileName, targetValue);
}

namespace {
// The customisation manager when the main window service has made one.
kvnCustomization* madeCustomization()
{
  // The cast reaches customizationIfMade, which belongs to the concrete window class. No window
  // service, or one of another class, gives null, and so does a manager not made yet.
  auto* window = dynamic_cast<kvnMainWindow*>(kvnFindService<IkvnMainWindow>());
  return window ? window->customizationIfMade() : nullptr;
}
} // namespace

// Asking for the history does not create the customisation manager; until it exists the list is
// empty, and the same holds for projectHistory.
QStringList kvnDocuments::drawingHistory() const
{
  kvnCustomization* customization = madeCustomization();
  return customization ? customization->drawingHistory() : QStringList();
}

QStringList kvnDocuments::projectHistory() const
{
  kvnCustomization* customization = madeCustomization();
  return customization ? customization->projectHistory() : QStringList();
}

kvnThumbnailCache& kvnDocuments::thumbnailCache()
{
  // The cache is made on first use and then kept, so the returned reference stays valid as long as
  // this object lives.
  if (!m_thumbnails) {
    m_thumbnails = std::make_unique<kvnThumbnailCache>(m_contentLibraryFolder, m_thumbnailsFolder);
    // The settings are looked up at each question instead of being remembered, so a startup
    // project set after the cache was made is taken into account.
    m_thumbnails->setWriteAllowed([] {
      IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
      return settings && settings->hasStartupProject();
    });
  }
  return *m_thumbnails;
}

QImage kvnDocuments::fileThumbnail(const QString& path, int width, int height)
{
  return thumbnailCache().fileThumbnail(path, width, height);
}

QImage kvnDocuments::drawingFilePreview(const QString& path)
{
  return kvnDrawingFilePreview(path);
}

// ---- Terrain points

// The height of the drawing's main terrain under the point, from the terrain modeller.
bool kvnTerrainPoints::terrainElevationAt(OdDbDatabase* pDb, const OdGePoint2d& point, double& elevation)
{
  IkvnTerrainModellerModule* terrain = pDb ? getTerrainModeller() : nullptr;
  if (!terrain)
    return false;
  // A drawing without a main border has no terrain to ask, and the result is false.
  const OdDbObjectId borderId = terrain->getMainBorderId(pDb);
  OdRxObjectPtr border = borderId.isNull() ? OdRxObjectPtr() : OdRxObjectPtr(borderId.openObject());
  // The height goes into a local first, so the caller's elevation is left unchanged when the
  // terrain has none at this point.
  double z = 0.0;
  if (border.isNull() || !terrain->getElevation(border, point.x, point.y, z, false))
    return false;
  elevation = z;
  return true;
}

// Unlike terrainElevationAt, this goes through the drawing's view by way of clickedTerrainPoint
// and keeps just the height of the point found.
bool kvnTerrainPoints::clickedPointElevation(OdDbDatabase* pDb, const OdGePoint3d& point, double& elevation)
{
  OdGePoint3d terrain;
  if (!clickedTerrainPoint(pDb, point, terrain))
    return false;
  elevation = terrain.z;
  return true;
}

bool kvnTerrainPoints::clickedTerrainPoint(OdDbDatabase* pDb, const OdGePoint3d& point, OdGePoint3d& result)
{
  IkvnViewSystem* views = getViewSystem();
  // A drawing that is not shown in a view is refused before the terrain modeller is asked.
  if (!pDb || !views || !views->viewOf(pDb))
    return false;
  IkvnTerrainModellerModule* terrain = getTerrainModeller();
  OdGePoint3d found;
  if (!terrain || !terrain->getClickedPointElevation(OdDbDatabasePtr(pDb), point, found))
    return false;
  // Assigned on success alone; on every failure the caller's point keeps its value.
  result = found;
  return true;
}
