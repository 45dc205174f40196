#ifndef KVN_REGISTRY_APPLICATION_H
#define KVN_REGISTRY_APPLICATION_H

// The service registration part of an application object, the same in the
// program and in the tests' application: IkvnApplication's registry calls
// answered by one kvnServiceRegistry. The service calls made on the
// application itself go to the object registered under the service's id
// (neutral answers without one).
#include "IkvnApplication.h"
#include "kvnServiceRegistry.h"

// The service registered under T's id when it is not the application itself,
// else a neutral one.
template <class T>
T* kvnForwardedService(const T* application)
{
  T* found = kvnFindService<T>();
  if (found && found != application)
    return found;
  static T neutral;
  return &neutral;
}

class kvnRegistryApplication : public IkvnApplication
{
public:
  bool registerService(const QString& registration, QObject* object) override
  {
    return m_registry.registerService(registration, object);
  }
  bool unregisterService(const QString& registration, QObject* object) override
  {
    return m_registry.unregisterService(registration, object);
  }
  QList<QPointer<QObject>> findServices(const QString& id) const override { return m_registry.findServices(id); }
  QObject* findService(const QString& id) const override { return m_registry.findService(id); }
  // The registry's dispatch to the topic's subscribers.
  void broadcastRefresh(const QString& topic, const QString& data, int /*flag*/) override
  {
    m_registry.broadcastRefresh(topic, data);
  }
  using IkvnApplication::broadcastRefresh;
  quint64 registryGeneration() const override { return m_registry.generation(); }

  // ---- IkvnAppSettings
  QString applicationName() const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->applicationName();
  }
  QString appConfigFolder() const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->appConfigFolder();
  }
  QString appDocumentsFolder() const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->appDocumentsFolder();
  }
  QString appTitle() const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->appTitle();
  }
  QString productName() const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->productName();
  }
  bool hasStartupProject() const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->hasStartupProject();
  }
  void saveStateBeforeProjectSwitch() override
  {
    kvnForwardedService<IkvnAppSettings>(this)->saveStateBeforeProjectSwitch();
  }
  QString startupProjectPath() const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->startupProjectPath();
  }
  QString currentLanguage() const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->currentLanguage();
  }
  QString& expandEnvironmentVariables(QString& text) const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->expandEnvironmentVariables(text);
  }
  QString documentsDisplayName() const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->documentsDisplayName();
  }
  QSettings& settings() override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->settings();
  }
  QString settingWithPathVariables(const QString& key, const QString& defaultValue) override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->settingWithPathVariables(key, defaultValue);
  }
  void setSettingText(const QString& key, const QString& value) override
  {
    kvnForwardedService<IkvnAppSettings>(this)->setSettingText(key, value);
  }
  QString expandPathVariables(const QString& text) const override
  {
    return kvnForwardedService<IkvnAppSettings>(this)->expandPathVariables(text);
  }
  // ---- IkvnBlocks
  void scheduleXBlockGraphicsRefresh(OdDbDatabase* pDb) override
  {
    kvnForwardedService<IkvnBlocks>(this)->scheduleXBlockGraphicsRefresh(pDb);
  }
  bool activeViewportShows2D(OdDbDatabase* pDb) override
  {
    return kvnForwardedService<IkvnBlocks>(this)->activeViewportShows2D(pDb);
  }
  bool isXBlockReference(const OdDbObjectId& referenceId, OdDbEntityPtr* pXBlock) override
  {
    return kvnForwardedService<IkvnBlocks>(this)->isXBlockReference(referenceId, pXBlock);
  }
  bool isXBlockDefinition(const OdDbObjectId& recordId, OdDbEntityPtr* pXBlock) override
  {
    return kvnForwardedService<IkvnBlocks>(this)->isXBlockDefinition(recordId, pXBlock);
  }
  bool repairExternalReferencePath(OdDbBlockTableRecord* pRecord) override
  {
    return kvnForwardedService<IkvnBlocks>(this)->repairExternalReferencePath(pRecord);
  }
  void reloadExternalReferences(OdDbDatabasePtr pDb, bool unloadFirst) override
  {
    kvnForwardedService<IkvnBlocks>(this)->reloadExternalReferences(pDb, unloadFirst);
  }
  void visitAllBlocks(OdDbDatabase* pDb, const std::function<void(OdDbEntity*, bool& stop)>& visitor) override
  {
    kvnForwardedService<IkvnBlocks>(this)->visitAllBlocks(pDb, visitor);
  }
  void walkBlockEntities(const OdDbObjectId& blockId, const std::function<void(OdDbEntity*, const OdGeMatrix3d&, bool& stop)>& visitor, bool nested) override
  {
    kvnForwardedService<IkvnBlocks>(this)->walkBlockEntities(blockId, visitor, nested);
  }
  // ---- IkvnDocuments
  OdDbHostAppServices* hostAppServices() const override
  {
    return kvnForwardedService<IkvnDocuments>(this)->hostAppServices();
  }
  QString filterExtensions(const QString& filter, const QString& separator) const override
  {
    return kvnForwardedService<IkvnDocuments>(this)->filterExtensions(filter, separator);
  }
  OdStringArray databaseModulesOfApplication(OdRxObject* pDb, bool names) const override
  {
    return kvnForwardedService<IkvnDocuments>(this)->databaseModulesOfApplication(pDb, names);
  }
  OdRxModule* databaseModuleForObject(OdRxObject* pDb) override
  {
    return kvnForwardedService<IkvnDocuments>(this)->databaseModuleForObject(pDb);
  }
  OdRxModule* databaseModuleForExtension(const OdString& extension) override
  {
    return kvnForwardedService<IkvnDocuments>(this)->databaseModuleForExtension(extension);
  }
  OdDbDatabasePtr readDrawingFile(const OdString& fileName, bool allowCPConversion, bool partialLoad, Oda::FileShareMode shareMode, const OdPassword& password) override
  {
    return kvnForwardedService<IkvnDocuments>(this)->readDrawingFile(fileName, allowCPConversion, partialLoad, shareMode, password);
  }
  bool callWithCurrentFileOfHost(const std::function<bool(OdRxObject*, const OdString&, int)>& target, OdRxObject* source, const OdString& fileName, int flag) override
  {
    return kvnForwardedService<IkvnDocuments>(this)->callWithCurrentFileOfHost(target, source, fileName, flag);
  }
  QStringList drawingHistory() const override
  {
    return kvnForwardedService<IkvnDocuments>(this)->drawingHistory();
  }
  QStringList projectHistory() const override
  {
    return kvnForwardedService<IkvnDocuments>(this)->projectHistory();
  }
  void relocateDrawingResources(OdDbDatabasePtr pDb, const QString& drawingPath) override
  {
    kvnForwardedService<IkvnDocuments>(this)->relocateDrawingResources(pDb, drawingPath);
  }
  bool waitForFile(const QString& path, int timeout, bool watch) override
  {
    return kvnForwardedService<IkvnDocuments>(this)->waitForFile(path, timeout, watch);
  }
  bool isImageFileName(const QString& fileName) const override
  {
    return kvnForwardedService<IkvnDocuments>(this)->isImageFileName(fileName);
  }
  QImage fileThumbnail(const QString& path, int width, int height) override
  {
    return kvnForwardedService<IkvnDocuments>(this)->fileThumbnail(path, width, height);
  }
  QImage drawingFilePreview(const QString& path) override
  {
    return kvnForwardedService<IkvnDocuments>(this)->drawingFilePreview(path);
  }
  void repointDrawingReferences(OdDbDatabasePtr pDb, const QString& oldPath, const QString& oldPrefix, const QString& newPath, const QString& newPrefix) override
  {
    kvnForwardedService<IkvnDocuments>(this)->repointDrawingReferences(pDb, oldPath, oldPrefix, newPath, newPrefix);
  }
  // ---- IkvnDrawingIdentity
  OdString getDbGuid(OdDbDatabase* pDb, bool renew) override
  {
    return kvnForwardedService<IkvnDrawingIdentity>(this)->getDbGuid(pDb, renew);
  }
  OdString renewDbGuid(OdDbDatabase* pDb, bool full) override
  {
    return kvnForwardedService<IkvnDrawingIdentity>(this)->renewDbGuid(pDb, full);
  }
  bool hasDbGuid(OdDbDatabase* pDb) const override
  {
    return kvnForwardedService<IkvnDrawingIdentity>(this)->hasDbGuid(pDb);
  }
  OdString readDbGuid(OdDbDatabase* pDb) const override
  {
    return kvnForwardedService<IkvnDrawingIdentity>(this)->readDbGuid(pDb);
  }
  OdDbObjectId objectIdFromReference(const QString& reference, OdDbDatabase* pDb) override
  {
    return kvnForwardedService<IkvnDrawingIdentity>(this)->objectIdFromReference(reference, pDb);
  }
  QString objectReference(const OdDbObjectId& id) override
  {
    return kvnForwardedService<IkvnDrawingIdentity>(this)->objectReference(id);
  }
  QString objectReferenceOf(const OdDbObject* pObject) override
  {
    return kvnForwardedService<IkvnDrawingIdentity>(this)->objectReferenceOf(pObject);
  }
  OdDbDatabasePtr databaseFromReference(const QString& reference) override
  {
    return kvnForwardedService<IkvnDrawingIdentity>(this)->databaseFromReference(reference);
  }
  OdDbDatabasePtr databaseFromGuid(const QUuid& guid) override
  {
    return kvnForwardedService<IkvnDrawingIdentity>(this)->databaseFromGuid(guid);
  }
  // ---- IkvnDrawingMaterials
  void setByBlockMaterialOverride(const OdDbObjectId& id) override
  {
    kvnForwardedService<IkvnDrawingMaterials>(this)->setByBlockMaterialOverride(id);
  }
  OdDbObjectId byBlockMaterialOverride() const override
  {
    return kvnForwardedService<IkvnDrawingMaterials>(this)->byBlockMaterialOverride();
  }
  bool isMaterialInUse(const OdDbObjectId& materialId) override
  {
    return kvnForwardedService<IkvnDrawingMaterials>(this)->isMaterialInUse(materialId);
  }
  QString missingTexturePath() override
  {
    return kvnForwardedService<IkvnDrawingMaterials>(this)->missingTexturePath();
  }
  QString defaultIesFile() const override
  {
    return kvnForwardedService<IkvnDrawingMaterials>(this)->defaultIesFile();
  }
  void copyMaterialToDrawing(OdDbObject* pSourceMaterial, OdDbDatabase* pTarget) override
  {
    kvnForwardedService<IkvnDrawingMaterials>(this)->copyMaterialToDrawing(pSourceMaterial, pTarget);
  }
  // ---- IkvnDrawingUnits
  OdDb::UnitsValue drawingUnits(OdDbDatabase* pDb) const override
  {
    return kvnForwardedService<IkvnDrawingUnits>(this)->drawingUnits(pDb);
  }
  void checkDrawingUnits(OdDbDatabase* pDb) override
  {
    kvnForwardedService<IkvnDrawingUnits>(this)->checkDrawingUnits(pDb);
  }
  double unitConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to) const override
  {
    return kvnForwardedService<IkvnDrawingUnits>(this)->unitConversionFactor(from, to);
  }
  void convertModelSpaceUnits(OdDbDatabase* pDb, OdDb::UnitsValue from, OdDb::UnitsValue to) override
  {
    kvnForwardedService<IkvnDrawingUnits>(this)->convertModelSpaceUnits(pDb, from, to);
  }
  // ---- IkvnEventLoop
  bool isGuiThread() const override
  {
    return kvnForwardedService<IkvnEventLoop>(this)->isGuiThread();
  }
  void adoptWorkerThread(OdSharedPtr<std::thread> thread) override
  {
    kvnForwardedService<IkvnEventLoop>(this)->adoptWorkerThread(std::move(thread));
  }
  void holdEventProcessing(bool hold) override
  {
    kvnForwardedService<IkvnEventLoop>(this)->holdEventProcessing(hold);
  }
  void processPendingEvents() override
  {
    kvnForwardedService<IkvnEventLoop>(this)->processPendingEvents();
  }
  void setEventBlock(QObject* receiver, bool block) override
  {
    kvnForwardedService<IkvnEventLoop>(this)->setEventBlock(receiver, block);
  }
  bool isClosing() const override
  {
    return kvnForwardedService<IkvnEventLoop>(this)->isClosing();
  }
  // ---- IkvnGraphics
  IRenderLocker* createRenderLocker(const char* name, void (*wait)(), void (*release)(int)) override
  {
    return kvnForwardedService<IkvnGraphics>(this)->createRenderLocker(name, wait, release);
  }
  bool isRenderLockPending() const override
  {
    return kvnForwardedService<IkvnGraphics>(this)->isRenderLockPending();
  }
  void suspendRenderSessions() override
  {
    kvnForwardedService<IkvnGraphics>(this)->suspendRenderSessions();
  }
  void resumeRenderSessions() override
  {
    kvnForwardedService<IkvnGraphics>(this)->resumeRenderSessions();
  }
  const OdGiTextStyle* textStyleFor(const OdString& typeface, double textSize, bool bold, bool italic, int family, int charset, int pitch) override
  {
    return kvnForwardedService<IkvnGraphics>(this)->textStyleFor(typeface, textSize, bold, italic, family, charset, pitch);
  }
  // ---- IkvnMainWindow
  QMainWindow* mainWindow() const override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->mainWindow();
  }
  QMenu* applicationMenu() const override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->applicationMenu();
  }
  QMenu* sharedContextMenu() const override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->sharedContextMenu();
  }
  kvnCustomization* customization() const override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->customization();
  }
  void saveWidgetGeometry(QWidget* widget, const QString& key) override
  {
    kvnForwardedService<IkvnMainWindow>(this)->saveWidgetGeometry(widget, key);
  }
  void restoreWidgetGeometry(QWidget* widget, const QString& key, int defaultWidth, int defaultHeight) override
  {
    kvnForwardedService<IkvnMainWindow>(this)->restoreWidgetGeometry(widget, key, defaultWidth, defaultHeight);
  }
  QString cuiFileForModule(const QString& moduleFileName) const override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->cuiFileForModule(moduleFileName);
  }
  QString commandOfModuleNotLoaded(const QString& command) const override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->commandOfModuleNotLoaded(command);
  }
  bool isHelpDockVisible() const override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->isHelpDockVisible();
  }
  bool isBackstageVisible() const override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->isBackstageVisible();
  }
  QStringList otherCadProfileKeys() const override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->otherCadProfileKeys();
  }
  QString helpUrlFor(const QString& command) override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->helpUrlFor(command);
  }
  bool openInDocumentEditor(const QString& path, bool modal) override
  {
    return kvnForwardedService<IkvnMainWindow>(this)->openInDocumentEditor(path, modal);
  }
  void saveDockWidgetState(const QString& key, QDockWidget* dock) override
  {
    kvnForwardedService<IkvnMainWindow>(this)->saveDockWidgetState(key, dock);
  }
  void addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area, const QSize& defaultSize) override
  {
    kvnForwardedService<IkvnMainWindow>(this)->addDockWidget(key, dock, area, defaultSize);
  }
  void saveAllDockWidgetStates() override
  {
    kvnForwardedService<IkvnMainWindow>(this)->saveAllDockWidgetStates();
  }
  void watchDockWidget(const QString& key, QDockWidget* dock) override
  {
    kvnForwardedService<IkvnMainWindow>(this)->watchDockWidget(key, dock);
  }
  void trackDockWidget(const QString& key, QDockWidget* dock) override
  {
    kvnForwardedService<IkvnMainWindow>(this)->trackDockWidget(key, dock);
  }
  // ---- IkvnMessages
  void showStatusMessage(const QString& text, int timeout) override
  {
    kvnForwardedService<IkvnMessages>(this)->showStatusMessage(text, timeout);
  }
  int messageBox(const QString& title, const QString& text, const QString& informative, const QString& detailed, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons, int closeAfter) override
  {
    return kvnForwardedService<IkvnMessages>(this)->messageBox(title, text, informative, detailed, icon, buttons, closeAfter);
  }
  int runModalDialog(QDialog* dialog) override
  {
    return kvnForwardedService<IkvnMessages>(this)->runModalDialog(dialog);
  }
  void showTextStyleDialog() override
  {
    kvnForwardedService<IkvnMessages>(this)->showTextStyleDialog();
  }
  void showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent) override
  {
    kvnForwardedService<IkvnMessages>(this)->showBusyProgress(label, done, std::move(cancel), parent);
  }
  OdSharedPtr<kvnIProgressWindow> createProgressWindow(const QString& title, bool flag) override
  {
    return kvnForwardedService<IkvnMessages>(this)->createProgressWindow(title, flag);
  }
  // ---- IkvnPicking
  bool selectionHasSubentities() const override
  {
    return kvnForwardedService<IkvnPicking>(this)->selectionHasSubentities();
  }
  void setSelectionHasSubentities(bool has) override
  {
    kvnForwardedService<IkvnPicking>(this)->setSelectionHasSubentities(has);
  }
  OdDbSelectionFilter* selectionFilter(int key) const override
  {
    return kvnForwardedService<IkvnPicking>(this)->selectionFilter(key);
  }
  void setSelectionFilter(int key, OdDbSelectionFilter* filter) override
  {
    kvnForwardedService<IkvnPicking>(this)->setSelectionFilter(key, filter);
  }
  void clearSelectionFilter(int key) override
  {
    kvnForwardedService<IkvnPicking>(this)->clearSelectionFilter(key);
  }
  void setSelectionFilteringOff(bool off) override
  {
    kvnForwardedService<IkvnPicking>(this)->setSelectionFilteringOff(off);
  }
  void pickInBlockReference(const kvnPickViewInfo& view, OdDbBlockReference* pReference, int pointCount, const OdGePoint3d* points, int mode, int flags, const OdRxObject* pFilter, OdGeMatrix3d xform, kvnPickCandidateArray& candidates, std::function<bool(const int&)> stop, OdDbObjectIdArray* containers) override
  {
    kvnForwardedService<IkvnPicking>(this)->pickInBlockReference(view, pReference, pointCount, points, mode, flags, pFilter, xform, candidates, stop, containers);
  }
  void traverseSelect(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode, int flag) override
  {
    kvnForwardedService<IkvnPicking>(this)->traverseSelect(pView, points, count, pReactor, mode, flag);
  }
  void traverseSelectWithCallback(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode, std::function<bool(const int&)> callback) override
  {
    kvnForwardedService<IkvnPicking>(this)->traverseSelectWithCallback(pView, points, count, pReactor, mode, callback);
  }
  OdDbSelectionSetPtr selectInViewport(const OdDbObjectId& viewportId, int count, const OdGePoint3d* points, OdDbVisualSelection::Mode mode, OdDbVisualSelection::SubentSelectionMode subentMode, const OdRxObject* pFilter) override
  {
    return kvnForwardedService<IkvnPicking>(this)->selectInViewport(viewportId, count, points, mode, subentMode, pFilter);
  }
  bool entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line, OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, QRecursiveMutex* mutex) override
  {
    return kvnForwardedService<IkvnPicking>(this)->entityRayHit(pEntity, modelToWorld, line, hit, normal, marker, mutex);
  }
  bool entityRectangleHit(OdDbEntity* pEntity, const QRect& rectangle, const OdGeMatrix3d& modelToWorld, const OdGeMatrix3d& worldToDevice, int mode, const OdGeLinearEnt3d& line, QMap<OdUInt64, OdGePoint3d>& hits, QRecursiveMutex* mutex) override
  {
    return kvnForwardedService<IkvnPicking>(this)->entityRectangleHit(pEntity, rectangle, modelToWorld, worldToDevice, mode, line, hits, mutex);
  }
  bool cachedGeomExtents(OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box, QRecursiveMutex* mutex) override
  {
    return kvnForwardedService<IkvnPicking>(this)->cachedGeomExtents(pObject, xform, box, mutex);
  }
  void removeCachedGeomExtents(OdDbObject* pObject, QRecursiveMutex* mutex) override
  {
    kvnForwardedService<IkvnPicking>(this)->removeCachedGeomExtents(pObject, mutex);
  }
  // ---- IkvnPlotStyles
  void setCurrentStyleSheet(OdDbDatabasePtr pDb, const OdString& styleSheet) override
  {
    kvnForwardedService<IkvnPlotStyles>(this)->setCurrentStyleSheet(pDb, styleSheet);
  }
  void setPlotStyleMode(OdDbDatabasePtr pDb, bool colorDependent) override
  {
    kvnForwardedService<IkvnPlotStyles>(this)->setPlotStyleMode(pDb, colorDependent);
  }
  void setPlotStyleModeOfFile(const QString& path, bool colorDependent) override
  {
    kvnForwardedService<IkvnPlotStyles>(this)->setPlotStyleModeOfFile(path, colorDependent);
  }
  bool editPlotStyleFile(const OdString& path) override
  {
    return kvnForwardedService<IkvnPlotStyles>(this)->editPlotStyleFile(path);
  }
  void editCurrentPlotStyle(OdDbDatabasePtr pDb) override
  {
    kvnForwardedService<IkvnPlotStyles>(this)->editCurrentPlotStyle(pDb);
  }
  // ---- IkvnSharedState
  void setIntOption1(unsigned char value) override
  {
    kvnForwardedService<IkvnSharedState>(this)->setIntOption1(value);
  }
  int intOption1() const override
  {
    return kvnForwardedService<IkvnSharedState>(this)->intOption1();
  }
  void setIntOption2(int value) override
  {
    kvnForwardedService<IkvnSharedState>(this)->setIntOption2(value);
  }
  int intOption2() const override
  {
    return kvnForwardedService<IkvnSharedState>(this)->intOption2();
  }
  void clearObjectCache() override
  {
    kvnForwardedService<IkvnSharedState>(this)->clearObjectCache();
  }
  void putSharedObject(quint64 key, std::shared_ptr<void> object) override
  {
    kvnForwardedService<IkvnSharedState>(this)->putSharedObject(key, std::move(object));
  }
  std::shared_ptr<void> sharedObject(quint64 key) const override
  {
    return kvnForwardedService<IkvnSharedState>(this)->sharedObject(key);
  }
  int sharedObjectCount() const override
  {
    return kvnForwardedService<IkvnSharedState>(this)->sharedObjectCount();
  }
  void setContextObjectId(const OdDbObjectId& id) override
  {
    kvnForwardedService<IkvnSharedState>(this)->setContextObjectId(id);
  }
  OdDbObjectId contextObjectId() const override
  {
    return kvnForwardedService<IkvnSharedState>(this)->contextObjectId();
  }
  void setIntOption6(unsigned char value) override
  {
    kvnForwardedService<IkvnSharedState>(this)->setIntOption6(value);
  }
  int intOption6() const override
  {
    return kvnForwardedService<IkvnSharedState>(this)->intOption6();
  }
  // ---- IkvnTerrainPoints
  bool terrainElevationAt(OdDbDatabase* pDb, const OdGePoint2d& point, double& elevation) override
  {
    return kvnForwardedService<IkvnTerrainPoints>(this)->terrainElevationAt(pDb, point, elevation);
  }
  bool clickedPointElevation(OdDbDatabase* pDb, const OdGePoint3d& point, double& elevation) override
  {
    return kvnForwardedService<IkvnTerrainPoints>(this)->clickedPointElevation(pDb, point, elevation);
  }
  bool clickedTerrainPoint(OdDbDatabase* pDb, const OdGePoint3d& point, OdGePoint3d& result) override
  {
    return kvnForwardedService<IkvnTerrainPoints>(this)->clickedTerrainPoint(pDb, point, result);
  }

protected:
  kvnServiceRegistry m_registry;
};

#endif
