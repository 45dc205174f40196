#ifndef KVN_DRAWING_SERVICES_H
#define KVN_DRAWING_SERVICES_H

// The program's services on drawings, each an object of its own that the
// application makes, owns and registers under its service's id: drawing
// files and documents ("kvn.IDocuments"), identities and object references
// ("kvn.IDrawingIdentity"), materials ("kvn.IDrawingMaterials"), units
// ("kvn.IDrawingUnits"), blocks and external references ("kvn.IBlocks") and
// the terrain under points ("kvn.ITerrainPoints"). Each gets the state it
// needs when made and finds the other services as any module does.
#include "IkvnBlocks.h"
#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnDrawingUnits.h"
#include "IkvnTerrainPoints.h"
#include "kvnFormatModules.h"

#include <QObject>

#include <functional>
#include <memory>

class OdDbBlockTableRecord;
class kvnThumbnailCache;

// Drawing files: the host services and reading through them, the format
// modules, the recent files, thumbnails and previews, a drawing's resources
// and references moved with it, waiting for a file.
class kvnDocuments : public QObject, public IkvnDocuments
{
  Q_OBJECT
  Q_INTERFACES(IkvnDocuments)

public:
  // Thumbnails of the content library folder are kept under the cache folder.
  kvnDocuments(const QString& contentLibraryFolder, const QString& thumbnailsFolder);
  ~kvnDocuments() override;

  // Until the platform is down: the shutdown itself still saves through the
  // host services after the closing mark is set.
  OdDbHostAppServices* hostAppServices() const override;
  OdStringArray databaseModulesOfApplication(OdRxObject* pDb, bool names) const override;
  OdRxModule* databaseModuleForObject(OdRxObject* pDb) override;
  OdRxModule* databaseModuleForExtension(const OdString& extension) override;
  OdDbDatabasePtr readDrawingFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                  Oda::FileShareMode shareMode, const OdPassword& password) override;
  bool callWithCurrentFileOfHost(const std::function<bool(OdRxObject*, const OdString&, int)>& target,
                                 OdRxObject* source, const OdString& fileName, int targetValue) override;
  QStringList drawingHistory() const override;
  QStringList projectHistory() const override;
  void relocateDrawingResources(OdDbDatabasePtr pDb, const QString& drawingPath) override;
  bool waitForFile(const QString& path, int timeout, bool watch) override;
  QImage fileThumbnail(const QString& path, int width, int height) override;
  QImage drawingFilePreview(const QString& path) override;
  void repointDrawingReferences(OdDbDatabasePtr pDb, const QString& oldPath, const QString& oldPrefix,
                                const QString& newPath, const QString& newPrefix) override;

  // The thumbnail cache (written only while a start-up project is named).
  kvnThumbnailCache& thumbnailCache();
  void setPlatformDown() { m_platformDown = true; }

private:
  QString m_contentLibraryFolder;
  QString m_thumbnailsFolder;
  bool m_platformDown = false;
  kvnFormatModules m_formatModules;
  std::unique_ptr<kvnThumbnailCache> m_thumbnails;
};

// A drawing's "DbGuid", object references and the drawings they name.
class kvnDrawingIdentity : public QObject, public IkvnDrawingIdentity
{
  Q_OBJECT
  Q_INTERFACES(IkvnDrawingIdentity)

public:
  OdString getDbGuid(OdDbDatabase* pDb, bool renew) override;
  OdString renewDbGuid(OdDbDatabase* pDb, bool full) override;
  bool hasDbGuid(OdDbDatabase* pDb) const override;
  OdString readDbGuid(OdDbDatabase* pDb) const override;
  QString objectReference(const OdDbObjectId& id) override;
  OdDbObjectId objectIdFromReference(const QString& reference, OdDbDatabase* pDb) override;
  OdDbDatabasePtr databaseFromReference(const QString& reference) override;
  OdDbDatabasePtr databaseFromGuid(const QUuid& guid) override;
};

// Materials: their use in a drawing, copies into other drawings, the ByBlock
// listing id and the missing-texture picture.
class kvnDrawingMaterials : public QObject, public IkvnDrawingMaterials
{
  Q_OBJECT
  Q_INTERFACES(IkvnDrawingMaterials)

public:
  void setByBlockMaterialOverride(const OdDbObjectId& id) override { m_byBlockMaterial = id; }
  OdDbObjectId byBlockMaterialOverride() const override { return m_byBlockMaterial; }
  bool isMaterialInUse(const OdDbObjectId& materialId) override;
  QString missingTexturePath() override { return missingTextureFile(); }
  void copyMaterialToDrawing(OdDbObject* pSourceMaterial, OdDbDatabase* pTarget) override;

  // One copy of the missing-texture picture for every run, in the user's
  // cache folder; empty when it cannot be made.
  static QString missingTextureFile();

private:
  OdDbObjectId m_byBlockMaterial;
};

// The units check of a drawing read, conversion factors and model space
// scaled between units.
class kvnDrawingUnits : public QObject, public IkvnDrawingUnits
{
  Q_OBJECT
  Q_INTERFACES(IkvnDrawingUnits)

public:
  void checkDrawingUnits(OdDbDatabase* pDb) override;
  double unitConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to) const override;
  void convertModelSpaceUnits(OdDbDatabase* pDb, OdDb::UnitsValue from, OdDb::UnitsValue to) override;
};

// Multi-representation blocks and external references.
class kvnBlocks : public QObject, public IkvnBlocks
{
  Q_OBJECT
  Q_INTERFACES(IkvnBlocks)

public:
  void scheduleXBlockGraphicsRefresh(OdDbDatabase* pDb) override;
  bool activeViewportShows2D(OdDbDatabase* pDb) override;
  bool isXBlockReference(const OdDbObjectId& referenceId, OdDbEntityPtr* pXBlock) override;
  bool isXBlockDefinition(const OdDbObjectId& recordId, OdDbEntityPtr* pXBlock) override;
  // Finds an external reference that moved inside the project again; true
  // when it ends up loaded. The host is the first drawing up the chain that
  // is no reference itself.
  bool repairExternalReferencePath(OdDbBlockTableRecord* pRecord) override;
  void reloadExternalReferences(OdDbDatabasePtr pDb, bool unloadFirst) override;

  // Redraws the multi-representation block graphics of an open drawing.
  void refreshXBlockGraphics(OdDbDatabase* pDb);
};

// Terrain heights and points under picked points, through the terrain modeller.
class kvnTerrainPoints : public QObject, public IkvnTerrainPoints
{
  Q_OBJECT
  Q_INTERFACES(IkvnTerrainPoints)

public:
  bool terrainElevationAt(OdDbDatabase* pDb, const OdGePoint2d& point, double& elevation) override;
  bool clickedPointElevation(OdDbDatabase* pDb, const OdGePoint3d& point, double& elevation) override;
  bool clickedTerrainPoint(OdDbDatabase* pDb, const OdGePoint3d& point, OdGePoint3d& result) override;
};

#endif
