#ifndef IKVN_APPLICATION_H
#define IKVN_APPLICATION_H

// The application interface every module reaches by casting the Qt application
// instance. The main program's application object implements all of it; the
// operations that a plain application (a test double, the converter) may not
// implement answer neutrally here (no flag set, no folder, no window, no
// host services), so callers test the answers they depend on.
#include "OdSharedPtr.h"
#include "OdDb.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbEntity.h"
#include "OdDbObject.h"
#include "OdDbBaseModule.h"
#include "OdDbSelectionFilter.h"
#include "OdDbSelectionSet.h"
#include "OdGsView.h"
#include "OdGeBoundBlock3d.h"
#include "OdGeLinearEnt3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "kvnBlockPick.h"
#include "kvnBlockWalk.h"
#include "kvnConversions.h"
#include "kvnFileNames.h"
#include "kvnPathVariables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QList>
#include <QMap>
#include <QDialog>
#include <QMessageBox>
#include <QRect>
#include <QUuid>
#include <QRecursiveMutex>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <thread>

class OdDbBlockReference;
class OdGiTextStyle;
class OdDbHostAppServices;
class QDockWidget;
class QMainWindow;
class QMenu;
class kvnCustomization;
class QWidget;

#define KVN_IAPPLICATION_IID "kvn.IApplication"

// A render lock held by its owner from creation to deletion.
class IRenderLocker
{
public:
  virtual ~IRenderLocker() = default;
};

// A "please wait" window showing a text; closed when its owner deletes it.
class kvnIProgressWindow
{
public:
  virtual ~kvnIProgressWindow() = default;
  virtual void setText(const QString& text) = 0;
  virtual void reserved() {}
};

class IkvnApplication
{
public:
  virtual ~IkvnApplication() = default;

  static constexpr const char* serviceId() { return KVN_IAPPLICATION_IID; }

  // The running application as this interface; null when there is none or it
  // does not implement it (a plain Qt application).
  static IkvnApplication* instance();

  // ---- Application flags whose meaning their readers in the modules define.
  virtual void setIntOption1(unsigned char value) { (void)value; }
  virtual int intOption1() const { return 0; }
  virtual void setIntOption2(int value) { (void)value; }
  virtual int intOption2() const { return 0; }

  // True on the thread that created the application object.
  virtual bool isGuiThread() const
  {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
  }

  // ---- Shared objects by 64-bit key: the first object stored under a key stays.
  virtual void clearObjectCache() {}
  virtual void putSharedObject(quint64 key, std::shared_ptr<void> object) { (void)key; (void)object; }
  virtual std::shared_ptr<void> sharedObject(quint64 key) const
  {
    (void)key;
    return std::shared_ptr<void>();
  }
  virtual int sharedObjectCount() const { return 0; }
  // The current selection holds sub-entities (commands that cannot use them end).
  virtual bool selectionHasSubentities() const { return false; }
  bool hasSubEntitySelection() const { return selectionHasSubentities(); }
  virtual void setSelectionHasSubentities(bool has) { (void)has; }
  // The id material listings of meshes use for the ByBlock material.
  virtual void setByBlockMaterialOverride(const OdDbObjectId& id) { (void)id; }
  virtual OdDbObjectId byBlockMaterialOverride() const { return OdDbObjectId(); }
  virtual void setContextObjectId(const OdDbObjectId& id) { (void)id; }
  virtual OdDbObjectId contextObjectId() const { return OdDbObjectId(); }

  // The show-normals flag of polygon meshes.
  virtual void setIntOption6(unsigned char value) { (void)value; }
  virtual int intOption6() const { return 0; }
  int showNormals() const { return intOption6(); }

  // The program runs as the viewer of a host program ("/remote:<queue>").
  virtual bool isRemoteMode() const { return false; }
  // The batch converter program (no main window, no desktop steps), where the
  // shared shell code takes its converter forms.
  virtual bool isConverterProgram() const { return false; }

  // A material is used by a layer or an entity of its drawing.
  virtual bool isMaterialInUse(const OdDbObjectId& materialId)
  {
    (void)materialId;
    return false;
  }
  // Redraws a drawing's multi-representation block graphics 200 ms later;
  // nothing happens for a drawing closed meanwhile.
  virtual void scheduleXBlockGraphicsRefresh(OdDbDatabase* pDb) { (void)pDb; }

  // ---- Names and folders
  // "FixedAppName" of the Qt application when set ("/title:"), else the built-in name.
  virtual QString applicationName() const { return QCoreApplication::applicationName(); }
  // The same name, as the editing components ask for it.
  QString fixedAppName() const { return applicationName(); }
  // The writable Qt application configuration location.
  virtual QString appConfigFolder() const
  {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  }
  // The setting "kvn/vars/appDocumentsFolder" (default "%USERPROFILE%\"
  // and the application name), path variables expanded.
  virtual QString appDocumentsFolder() const
  {
    const QString fallback = QStringLiteral("%USERPROFILE%\\") + applicationName();
    return expandPathVariables(
      const_cast<IkvnApplication*>(this)->settings().value(QStringLiteral("kvn/vars/appDocumentsFolder"), fallback)
        .toString());
  }
  // The main window, or null before it exists (and in programs without one).
  virtual QMainWindow* mainWindow() const { return nullptr; }
  // The application-wide popup menu, or null.
  virtual QMenu* applicationMenu() const { return nullptr; }
  // The parentless context menu of the document views, made at start and
  // kept for the application's life (the customisation's mouse-button menus); null without one.
  virtual QMenu* sharedContextMenu() const { return nullptr; }
  // The customisation manager, made on the first call and kept to the end;
  // null in programs without one.
  virtual kvnCustomization* customization() const { return nullptr; }
  // The title of the main window: the product title and version, or the fixed name.
  virtual QString appTitle() const { return applicationName(); }
  // The product name written into exported scenes: the main program's title.
  virtual QString productName() const { return appTitle(); }
  // The program's host services; null once the application is being destroyed
  // and in programs that have none.
  virtual OdDbHostAppServices* hostAppServices() const { return nullptr; }
  OdDbHostAppServices* drawingHostServices() const { return hostAppServices(); }
  // True while a start-up project ("/project:") is named and pending; window,
  // dock and option state is saved only then.
  virtual bool hasStartupProject() const { return !startupProjectPath().isEmpty(); }
  // Saves window, dock and property state once more and ends the start-up
  // project (hasStartupProject is false afterwards) before the program is
  // started again for another project.
  virtual void saveStateBeforeProjectSwitch() {}
  void prepareProjectSwitch() { saveStateBeforeProjectSwitch(); }
  // The project file named by "/project:"; empty when none or consumed.
  virtual QString startupProjectPath() const { return QString(); }
  // The effective language code ("default": no translation).
  virtual QString currentLanguage() const { return QStringLiteral("default"); }
  QString languageCode() const { return currentLanguage(); }

  // ---- Service registry. Ids are compared lower-cased with blanks removed.
  // A registration string is "id", "id|<event-refresh:topic>|..." or only
  // topics: the object is registered under the id and subscribed to the
  // topics. Ids containing "[]" take several objects, other ids one.
  //
  // False when a single-object id of the string is held by another object;
  // the other parts of the string are registered all the same.
  virtual bool registerService(const QString& registration, QObject* object) = 0;
  // Removes the object from every id and topic of the string; always true.
  virtual bool unregisterService(const QString& registration, QObject* object) = 0;
  // The objects registered under one id (the text is not split at "|").
  virtual QList<QPointer<QObject>> findServices(const QString& id) const = 0;
  // The object of the id when exactly one is registered, else null.
  virtual QObject* findService(const QString& id) const = 0;
  // Invokes refresh(const QString& topic, const QString& data) on every
  // subscriber of the topic ("<event-refresh:name>"); a subscriber without
  // such a method is dropped from the topic. The flag is accepted and unused
  // (callers pass 1, and 0 for "system_message").
  virtual void broadcastRefresh(const QString& topic, const QString& data, int flag) = 0;

  void broadcastRefresh(const QString& topic, const QString& data = QString())
  {
    broadcastRefresh(topic, data, 1);
  }

  // A status-bar message of the main window for timeout ms (0: until replaced).
  virtual void showStatusMessage(const QString& text, int timeout) { (void)text; (void)timeout; }

  // ---- Conversions (kvnConversions.h)
  virtual OdString toOdString(const QString& text) const { return kvnToOdString(text); }
  virtual QString toQString(const OdString& text) const { return kvnToQString(text); }
  virtual OdVariant toOdVariant(const QVariant& value) const { return kvnToOdVariant(value); }
  virtual QVariant toQVariant(const OdVariant& value) const { return kvnToQVariant(value); }
  virtual QString escapeXmlText(const QString& text) const { return kvnEscapeXmlText(text); }
  virtual QString unescapeXmlText(const QString& text) const { return kvnUnescapeXmlText(text); }

  // The extensions a file-dialog filter names ("*.dwg" ...), joined by the
  // separator; only the first with an empty separator.
  virtual QString filterExtensions(const QString& filter, const QString& separator) const
  {
    return kvnFilterExtensions(filter, separator);
  }
  // The drawing-format modules of the host services, names or paths; empty without them.
  virtual OdStringArray databaseModulesOfApplication(OdRxObject* pDb, bool names) const
  {
    (void)pDb; (void)names;
    return OdStringArray();
  }
  // The loaded drawing-format module responsible for a database; null when none.
  virtual OdRxModule* databaseModuleForObject(OdRxObject* pDb)
  {
    (void)pDb;
    return nullptr;
  }
  // The drawing-format module of a file extension (any case, with or without "."); null when none.
  virtual OdRxModule* databaseModuleForExtension(const OdString& extension)
  {
    (void)extension;
    return nullptr;
  }
  OdRxModule* moduleForExtension(const OdString& extension) { return databaseModuleForExtension(extension); }

  // "%NAME%" replaced by environment values, in place; bounded rounds.
  virtual QString& expandEnvironmentVariables(QString& text) const { return kvnExpandEnvironmentVariables(text); }
  // The display name of the documents location ("Documents"; "/sdcard" when
  // it has at most one character). A name, not a path.
  virtual QString documentsDisplayName() const { return kvnDocumentsDisplayName(); }

  // ---- Window geometry under "24.1/<key>/w", "h", "x", "y", "_state" (an
  // empty key: "24.1/w" ..., the main window's own geometry).
  virtual void saveWidgetGeometry(QWidget* widget, const QString& key) { (void)widget; (void)key; }
  // Applies the saved size, position and state; the given size and a centred
  // position where nothing is saved.
  virtual void restoreWidgetGeometry(QWidget* widget, const QString& key, int defaultWidth,
                                     int defaultHeight)
  {
    (void)widget; (void)key; (void)defaultWidth; (void)defaultHeight;
  }

  // Reads a drawing through the host services (version entry, units check,
  // resource repair); errors reach the caller. Null without host services.
  virtual OdDbDatabasePtr readDrawingFile(const OdString& fileName, bool allowCPConversion = false,
                                          bool partialLoad = false, Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                                          const OdPassword& password = OdPassword())
  {
    (void)fileName; (void)allowCPConversion; (void)partialLoad; (void)shareMode; (void)password;
    return OdDbDatabasePtr();
  }

  // The customisation file registered for a module ("<base name>.cui"); empty
  // without the customisation manager or an entry.
  virtual QString cuiFileForModule(const QString& moduleFileName) const
  {
    (void)moduleFileName;
    return QString();
  }
  // For a command that no loaded module offers: which module of the program
  // offers it and how that module is loaded; empty when none does.
  virtual QString commandOfModuleNotLoaded(const QString& command) const
  {
    (void)command;
    return QString();
  }
  // Runs target through the host services while they name fileName as the
  // file being worked on; false without host services.
  virtual bool callWithCurrentFileOfHost(const std::function<bool(OdRxObject*, const OdString&, int)>& target,
                                         OdRxObject* source, const OdString& fileName, int flag)
  {
    (void)target; (void)source; (void)fileName; (void)flag;
    return false;
  }

  // The application's settings (an ini file under the configuration folder).
  virtual QSettings& settings() { return fallbackSettings(); }
  QSettings& settingsObject() { return settings(); }
  // The same object as a pointer, never null.
  QSettings* applicationSettings() { return &settings(); }
  QSettings* appSettings() { return &settings(); }

  // Keeps a module's worker thread; the application joins it before the
  // platform shuts down. A plain application joins at once.
  virtual void adoptWorkerThread(OdSharedPtr<std::thread> thread)
  {
    if (thread.get() && thread->joinable())
      thread->join();
  }

  // A setting's text (default when missing) with its path variables expanded.
  virtual QString settingWithPathVariables(const QString& key, const QString& defaultValue)
  {
    return expandPathVariables(settings().value(key, defaultValue).toString());
  }

  virtual void setSettingText(const QString& key, const QString& value) { settings().setValue(key, value); }
  QString pathSetting(const QString& key, const QString& defaultValue)
  {
    return settingWithPathVariables(key, defaultValue);
  }


  // ---- Drawing identity: 32 lower-case hexadecimal digits in the field
  // "DbGuid" of the named-objects dictionary. A "DbGuid" entry of another
  // class raises the wrong-class error.
  // The identity, made when missing. renew: a new one, the drawing's images,
  // textures and light profiles moved to the new identity's project folders
  // first; when they cannot be moved the identity stays and the answer is empty.
  virtual OdString getDbGuid(OdDbDatabase* pDb, bool renew = false)
  {
    (void)pDb; (void)renew;
    return OdString();
  }
  // full: getDbGuid with renew; otherwise a new identity, nothing moved.
  virtual OdString renewDbGuid(OdDbDatabase* pDb, bool full)
  {
    (void)pDb; (void)full;
    return OdString();
  }
  virtual bool hasDbGuid(OdDbDatabase* pDb) const
  {
    (void)pDb;
    return false;
  }
  // The stored identity, empty when none; never creates one.
  virtual OdString readDbGuid(OdDbDatabase* pDb) const
  {
    (void)pDb;
    return OdString();
  }

  // The drawing's unit as stored (INSUNITS); metres without a drawing. The
  // only read of the variable: everything else asks kvnDrawingUnit.
  static OdDb::UnitsValue storedDrawingUnit(const OdDbDatabase* pDb)
  {
    return pDb ? pDb->getINSUNITS() : OdDb::kUnitsMeters;
  }
  // The drawing's insertion units; metres without a drawing.
  virtual OdDb::UnitsValue drawingUnits(OdDbDatabase* pDb) const { return storedDrawingUnit(pDb); }

  // The object of a text reference ("Model", malformed, unknown, erased: a
  // null id); nesting prefixes before "|", "$", "&" are ignored. pDb null:
  // the open drawing of the reference's identity.
  virtual OdDbObjectId objectIdFromReference(const QString& reference, OdDbDatabase* pDb)
  {
    (void)reference; (void)pDb;
    return OdDbObjectId();
  }
  // The text reference of an object: the drawing identity, the class name
  // and the handle joined by "_"; empty for a null id and the block table.
  virtual QString objectReference(const OdDbObjectId& id)
  {
    (void)id;
    return QString();
  }
  virtual QString objectReferenceOf(const OdDbObject* pObject)
  {
    return pObject ? objectReference(pObject->objectId()) : QString();
  }
  OdDbObjectId objectFromReference(const QString& reference, OdDbDatabase* pDb)
  {
    return objectIdFromReference(reference, pDb);
  }
  OdDbObjectId referenceToObjectId(const QString& reference, OdDbDatabase* pDb)
  {
    return objectIdFromReference(reference, pDb);
  }
  // The first part of every object reference of the drawing; empty for a
  // drawing without a name.
  QString databaseName(OdDbDatabase* pDb, bool flag = false)
  {
    (void)flag;
    if (!pDb)
      return QString();
    // Every part but the class and the handle.
    const QString reference = objectReference(pDb->getNamedObjectsDictionaryId());
    return reference.count(QLatin1Char('_')) >= 2 ? reference.section(QLatin1Char('_'), 0, -3) : QString();
  }

  // The open drawing (or a reference drawing of one) of an object reference
  // or identity text; null when none.
  virtual OdDbDatabasePtr databaseFromReference(const QString& reference)
  {
    (void)reference;
    return OdDbDatabasePtr();
  }
  virtual OdDbDatabasePtr databaseFromGuid(const QUuid& guid)
  {
    (void)guid;
    return OdDbDatabasePtr();
  }

  // A render lock for the caller, who deletes it to unlock; null: no lock.
  virtual IRenderLocker* createRenderLocker(const char* name, void (*wait)(), void (*release)(int))
  {
    (void)name; (void)wait; (void)release;
    return nullptr;
  }
  // Some thread is acquiring the render lock.
  virtual bool isRenderLockPending() const { return false; }

  // Selection filters by key; while filtering is off every lookup answers none.
  // The filter of a key, the default filter for a key without one, null while filtering is off.
  virtual OdDbSelectionFilter* selectionFilter(int key) const
  {
    (void)key;
    return nullptr;
  }
  virtual void setSelectionFilter(int key, OdDbSelectionFilter* filter) { (void)key; (void)filter; }
  OdDbSelectionFilter* pickFilterOf(int kind) const { return selectionFilter(kind); }
  // Later lookups of the key get the default filter.
  virtual void clearSelectionFilter(int key) { (void)key; }
  virtual void setSelectionFilteringOff(bool off) { (void)off; }

  // The physics and GPU renderers' session reactors, while entities rebuild.
  virtual void suspendRenderSessions() {}
  virtual void resumeRenderSessions() {}

  // A message box run modally, answering its result. closeAfter > 0: the box
  // fades out and closes itself after that many ms. Without a display the
  // box is logged and answered with its first button. A plain application
  // shows nothing and answers 0.
  virtual int messageBox(const QString& title, const QString& text, const QString& informative,
                         const QString& detailed, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                         int closeAfter)
  {
    (void)title; (void)text; (void)informative; (void)detailed; (void)icon; (void)buttons; (void)closeAfter;
    return 0;
  }

  // Runs a module's own modal dialog as the program runs its dialogs: without
  // a display nobody could answer it, so it counts as cancelled (0) and
  // nothing blocks. A plain application runs it as it is.
  virtual int runModalDialog(QDialog* dialog) { return dialog ? dialog->exec() : 0; }

  // The modal text-style chooser of the current drawing: its "Set Current
  // Style" makes the chosen style the drawing's TEXTSTYLE. A plain
  // application shows nothing.
  virtual void showTextStyleDialog() {}
  void showTextStyles() { showTextStyleDialog(); }

  // Nests a hold on processPendingEvents: calls made while held take effect
  // once, when the last hold is released.
  virtual void holdEventProcessing(bool hold) { (void)hold; }
  // Processes waiting GUI events unless held.
  virtual void processPendingEvents() { QCoreApplication::processEvents(); }


  // The terrain's elevation at a point of a drawing and of a picked point;
  // false without the terrain modeller or a view of the drawing.
  virtual bool terrainElevationAt(OdDbDatabase* pDb, const OdGePoint2d& point, double& elevation)
  {
    (void)pDb; (void)point; (void)elevation;
    return false;
  }
  virtual bool clickedPointElevation(OdDbDatabase* pDb, const OdGePoint3d& point, double& elevation)
  {
    (void)pDb; (void)point; (void)elevation;
    return false;
  }
  // The terrain point seen under a point of the current view of the drawing;
  // false (result unchanged) without the terrain modeller, a view of the
  // drawing, or terrain under the point.
  virtual bool clickedTerrainPoint(OdDbDatabase* pDb, const OdGePoint3d& point, OdGePoint3d& result)
  {
    (void)pDb; (void)point; (void)result;
    return false;
  }

  // The recent drawing and project files of the customisation manager; empty without it.
  virtual QStringList drawingHistory() const { return QStringList(); }
  virtual QStringList projectHistory() const { return QStringList(); }
  QStringList recentProjectFiles() const { return projectHistory(); }

  // Events for the receiver are dropped while blocked.
  virtual void setEventBlock(QObject* receiver, bool block) { (void)receiver; (void)block; }

  // The busy progress window over parent (the main window when null): it
  // closes itself once *done is true; a cancel button only with a callback.
  virtual void showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent)
  {
    (void)label; (void)done; (void)cancel; (void)parent;
  }
  // The same busy window; the caller keeps the flag valid until the window closed.
  void showWaitingDialog(const QString& text, bool& done, std::function<void()> cancel, QWidget* parent)
  {
    showBusyProgress(text, &done, std::move(cancel), parent);
  }
  void processEvents() { processPendingEvents(); }

  // A new "please wait" window; deleted with the last copy of the pointer.
  virtual OdSharedPtr<kvnIProgressWindow> createProgressWindow(const QString& title, bool flag)
  {
    (void)title; (void)flag;
    return OdSharedPtr<kvnIProgressWindow>();
  }

  // The path variables of a text replaced (kvnPathVariables.h), "/" as the
  // separator.
  virtual QString expandPathVariables(const QString& text) const { return kvnExpandPathVariables(text); }

  // The main window is closing, or the application is going down.
  virtual bool isClosing() const { return QCoreApplication::closingDown(); }

  // A copy of the missing-texture picture (one per process, removed at
  // exit); empty when it cannot be made.
  virtual QString missingTexturePath() { return QString(); }
  // The photometric web file for web lights whose own file is missing;
  // none in either program.
  virtual QString defaultIesFile() const { return QString(); }

  virtual QString emptyString() const { return QString(); }

  // The active viewport shows a 2D representation of multi-representation blocks.
  virtual bool activeViewportShows2D(OdDbDatabase* pDb)
  {
    (void)pDb;
    return false;
  }
  // A block reference or definition of a multi-representation block
  // ("kvnDbXBlock"); the block's entity into pXBlock when given.
  virtual bool isXBlockReference(const OdDbObjectId& referenceId, OdDbEntityPtr* pXBlock = nullptr)
  {
    (void)referenceId; (void)pXBlock;
    return false;
  }
  virtual bool isXBlockDefinition(const OdDbObjectId& recordId, OdDbEntityPtr* pXBlock = nullptr)
  {
    (void)recordId; (void)pXBlock;
    return false;
  }

  // The main window's help dock and backstage view are shown.
  virtual bool isHelpDockVisible() const { return false; }
  virtual bool isBackstageVisible() const { return false; }

  // Checks a drawing's insertion units: decimal linear units for feet,
  // millimetres, centimetres, metres, kilometres and yards; a warning box
  // for units the program does not work in. Inches are left alone.
  virtual void checkDrawingUnits(OdDbDatabase* pDb) { (void)pDb; }

  // Units per metre of the target over those of the source (inches, feet,
  // millimetres, centimetres, kilometres, yards; any other unit counts as metres).
  virtual double unitConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to) const
  {
    (void)from; (void)to;
    return 1.0;
  }
  // Scales model space from one unit to the other, multi-representation
  // block references left alone; units outside the table are refused with a warning.
  virtual void convertModelSpaceUnits(OdDbDatabase* pDb, OdDb::UnitsValue from, OdDb::UnitsValue to)
  {
    (void)pDb; (void)from; (void)to;
  }
  // The table managers' names of the unit conversion and the block refresh.
  void convertDrawingUnits(OdDbDatabase* pDb, OdDb::UnitsValue from, OdDb::UnitsValue to)
  {
    convertModelSpaceUnits(pDb, from, to);
  }
  void scheduleBlockRefresh(OdDbDatabase* pDb) { scheduleXBlockGraphicsRefresh(pDb); }
  // The module that handles a drawing's file format: none is loaded here.
  QObject* formatHandlerOf(OdRxObject* pDb) const
  {
    (void)pDb;
    return nullptr;
  }

  // Hands a drawing's images, textures and light profiles to the copies into
  // the project folders of its identity; nothing without a project manager.
  virtual void relocateDrawingResources(OdDbDatabasePtr pDb, const QString& drawingPath)
  {
    (void)pDb; (void)drawingPath;
  }
  // Repairs and loads every external reference (unloading all first when
  // asked) and takes their materials' definitions into the drawing's own.
  // Makes an unresolved external reference load, looking for its file in the
  // project (the tail from "Models" or "Objects" on); true when it is loaded.
  virtual bool repairExternalReferencePath(OdDbBlockTableRecord* pRecord)
  {
    (void)pRecord;
    return false;
  }
  virtual void reloadExternalReferences(OdDbDatabasePtr pDb, bool unloadFirst)
  {
    (void)pDb; (void)unloadFirst;
  }

  // Every entity of every block (model space first), each block walked on its own.
  virtual void visitAllBlocks(OdDbDatabase* pDb, const std::function<void(OdDbEntity*, bool& stop)>& visitor)
  {
    kvnForEachEntity(pDb, visitor);
  }
  void forEachEntity(OdDbDatabase* pDb, const std::function<void(OdDbEntity*, bool& stop)>& visitor)
  {
    visitAllBlocks(pDb, visitor);
  }
  // One block's entities with their transform, into nested references when asked.
  virtual void walkBlockEntities(const OdDbObjectId& blockId,
                                 const std::function<void(OdDbEntity*, const OdGeMatrix3d&, bool& stop)>& visitor,
                                 bool nested)
  {
    kvnForEachEntityInBlock(blockId, visitor, nested);
  }
  // Waits until the file exists, at most timeout ms.
  virtual bool waitForFile(const QString& path, int timeout, bool watch)
  {
    (void)path; (void)timeout; (void)watch;
    return false;
  }
  // The entities inside a block reference under a pick (mode 0 point, 2
  // window, 3 crossing; flags bit 0: into nested references), appended to
  // candidates unordered. Errors of the test reach the caller after all threads ended.
  virtual void pickInBlockReference(const kvnPickViewInfo& view, OdDbBlockReference* pReference, int pointCount,
                                    const OdGePoint3d* points, int mode, int flags, const OdRxObject* pFilter,
                                    OdGeMatrix3d xform, kvnPickCandidateArray& candidates,
                                    std::function<bool(const int&)> stop, OdDbObjectIdArray* containers)
  {
    (void)view; (void)pReference; (void)pointCount; (void)points; (void)mode; (void)flags; (void)pFilter; (void)xform;
    (void)candidates; (void)stop; (void)containers;
  }

  // Selection through a view (the program's traversal; a plain application
  // selects through the view directly).
  virtual void traverseSelect(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                              OdGsView::SelectionMode mode, int flag)
  {
    (void)flag;
    if (pView)
      pView->select(points, count, pReactor, mode);
  }
  virtual void traverseSelectWithCallback(OdGsView* pView, const OdGsDCPoint* points, int count,
                                          OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode,
                                          std::function<bool(const int&)> callback)
  {
    (void)callback;
    if (pView)
      pView->select(points, count, pReactor, mode);
  }
  // OdDbSelectionSet::select in a viewport.
  virtual OdDbSelectionSetPtr selectInViewport(const OdDbObjectId& viewportId, int count, const OdGePoint3d* points,
                                               OdDbVisualSelection::Mode mode,
                                               OdDbVisualSelection::SubentSelectionMode subentMode,
                                               const OdRxObject* pFilter)
  {
    return OdDbSelectionSet::select(viewportId, count, points, mode, subentMode, pFilter);
  }

  // The hit of a pick line on an entity's box (or the curve itself).
  virtual bool entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                            OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, QRecursiveMutex* mutex)
  {
    (void)pEntity; (void)modelToWorld; (void)line; (void)hit; (void)normal; (void)marker; (void)mutex;
    return false;
  }
  // An entity under a device rectangle (mode 0 point, 2 window, 3 crossing);
  // the hit point under marker 0 of hits.
  virtual bool entityRectangleHit(OdDbEntity* pEntity, const QRect& rectangle, const OdGeMatrix3d& modelToWorld,
                                  const OdGeMatrix3d& worldToDevice, int mode, const OdGeLinearEnt3d& line,
                                  QMap<OdUInt64, OdGePoint3d>& hits, QRecursiveMutex* mutex)
  {
    (void)pEntity; (void)rectangle; (void)modelToWorld; (void)worldToDevice; (void)mode; (void)line; (void)hits;
    (void)mutex;
    return false;
  }
  // An entity's extents from the per-drawing cache, through the transform.
  virtual bool cachedGeomExtents(OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box,
                                 QRecursiveMutex* mutex)
  {
    (void)pObject; (void)xform; (void)box; (void)mutex;
    return false;
  }
  // Forgets an object's cached extents (under the caller's mutex when given).
  virtual void removeCachedGeomExtents(OdDbObject* pObject, QRecursiveMutex* mutex)
  {
    (void)pObject; (void)mutex;
  }

  // ---- The spellings that the picking, insertion and import helpers use
  // (thin wrappers of the operations above).
  void selectInView(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                    OdGsView::SelectionMode mode, std::function<bool(const int&)> predicate = {})
  {
    (void)predicate;
    traverseSelect(pView, points, count, pReactor, mode, 0);
  }
  bool intersectEntityWithRay(OdDbEntity* pEntity, const OdGeMatrix3d& blockTransform, const OdGeLinearEnt3d& ray,
                              OdGePoint3d& point, OdGeVector3d& normal, OdInt32& marker, int flag = 0)
  {
    (void)flag;
    return entityRayHit(pEntity, blockTransform, ray, point, normal, marker, nullptr);
  }
  OdDbDatabasePtr readDrawing(const OdString& fileName, bool allowCPConversion = false, bool partialLoad = false,
                              Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                              const OdPassword& password = OdPassword())
  {
    return readDrawingFile(fileName, allowCPConversion, partialLoad, shareMode, password);
  }
  OdString drawingIdentity(OdDbDatabase* pDb) const { return readDbGuid(pDb); }
  OdString renewDrawingIdentity(OdDbDatabase* pDb, bool full) { return renewDbGuid(pDb, full); }
  OdString databaseIdentity(OdDbDatabase* pDb, bool renew) { return getDbGuid(pDb, renew); }
  OdString databaseGuid(OdDbDatabase* pDb) { return getDbGuid(pDb, false); }
  OdString drawingGuid(OdDbDatabase* pDb) { return getDbGuid(pDb, false); }
  QString documentsFolder() const { return appDocumentsFolder(); }
  QString documentsLocationName() const { return documentsDisplayName(); }
  QString missingTextureFile() { return missingTexturePath(); }
  QString missingTextureImage() { return missingTexturePath(); }
  bool isImageFile(const QString& fileName) const { return isImageFileName(fileName); }
  QImage drawingPreviewImage(const QString& path) { return drawingFilePreview(path); }
  QImage drawingThumbnail(const QString& path) { return drawingFilePreview(path); }
  OdString databaseIdentifier(OdDbDatabase* pDb, bool renew) { return getDbGuid(pDb, renew); }
  // The names the import module uses.
  OdString drawingGuid(OdDbDatabase* pDb, bool renew) { return getDbGuid(pDb, renew); }
  QString missingTextureImagePath() { return missingTexturePath(); }
  QString configFolder() const { return appConfigFolder(); }
  QString toValidFileName(const QString& text) const { return ::toValidFileName(text); }
  double unitsConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to) const
  {
    return unitConversionFactor(from, to);
  }
  void showProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent)
  {
    showBusyProgress(label, done, std::move(cancel), parent);
  }
  // ---- Thumbnails, docks, help addresses and documents (the shell's services to its commands and browsers)
  // Names ending, in any case, in .png .jpg .jpeg .bmp .tif .tiff .tga or .hdr.
  virtual bool isImageFileName(const QString& fileName) const { return kvnIsImageFileName(fileName); }
  // A thumbnail of any file at the size (transparent background), from the
  // thumbnail cache; null without one.
  virtual QImage fileThumbnail(const QString& path, int width, int height)
  {
    (void)path; (void)width; (void)height;
    return QImage();
  }
  // fileThumbnail, a material file (".jsinfo") shown by its sibling ".jpg" when there is one.
  QImage thumbnailImage(const QString& path, int width, int height)
  {
    if (path.endsWith(QLatin1String(".jsinfo"), Qt::CaseInsensitive))
    {
      const QString picture = path.left(path.size() - 7) + QStringLiteral(".jpg");
      if (QFileInfo::exists(picture))
        return fileThumbnail(picture, width, height);
    }
    return fileThumbnail(path, width, height);
  }
  // The preview a drawing file carries, read without opening the drawing;
  // null when it has none or it cannot be trusted.
  virtual QImage drawingFilePreview(const QString& path)
  {
    (void)path;
    return QImage();
  }
  // Another CAD program's profile keys: none on this platform.
  virtual QStringList otherCadProfileKeys() const { return QStringList(); }
  // The help address of a command: the customisation macros' "HtmlHelpUrl",
  // else the built-in table; empty when none.
  virtual QString helpUrlFor(const QString& command)
  {
    (void)command;
    return QString();
  }
  // Opens the file in the outside text editor, waiting for it when modal;
  // false, silently, when the editor is absent.
  virtual bool openInDocumentEditor(const QString& path, bool modal)
  {
    (void)path; (void)modal;
    return false;
  }
  // Dock placement under the module's own key ("/area", "/floating",
  // "/siblings", "/pos", "/size", "/visible") and the main window state.
  virtual void saveDockWidgetState(const QString& key, QDockWidget* dock) { (void)key; (void)dock; }
  // Adds a module's dock where it was left (area 0: floating).
  virtual void addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area, const QSize& defaultSize)
  {
    (void)key; (void)dock; (void)area; (void)defaultSize;
  }
  virtual void saveAllDockWidgetStates() {}
  // Records the dock's key and saves its placement whenever the user moves it.
  virtual void watchDockWidget(const QString& key, QDockWidget* dock) { (void)key; (void)dock; }
  // As watchDockWidget, and also saves the placement when the dock is shown
  // or hidden.
  virtual void trackDockWidget(const QString& key, QDockWidget* dock) { watchDockWidget(key, dock); }
  // A text style for on-screen labels from the process-wide cache (one entry
  // per typeface and flags, its size set on every call); the cache owns it.
  // Null where there is no cache.
  virtual const OdGiTextStyle* textStyleFor(const OdString& typeface, double textSize, bool bold, bool italic,
                                            int family, int charset, int pitch)
  {
    (void)typeface; (void)textSize; (void)bold; (void)italic; (void)family; (void)charset; (void)pitch;
    return nullptr;
  }
  const OdGiTextStyle* cachedTextStyle(const OdString& typeface, double textSize, bool bold, bool italic, int family,
                                       int charset, int pitch)
  {
    return textStyleFor(typeface, textSize, bold, italic, family, charset, pitch);
  }
  // Plot styles of the active layout. The mode is PSTYLEMODE (true:
  // colour-dependent ".ctb" tables, false: named ".stb" tables); making a
  // table current keeps the drawing's plot style names in step with it.
  virtual void setCurrentStyleSheet(OdDbDatabasePtr pDb, const OdString& styleSheet) { (void)pDb; (void)styleSheet; }
  virtual void setPlotStyleMode(OdDbDatabasePtr pDb, bool colorDependent) { (void)pDb; (void)colorDependent; }
  // The mode of a drawing file on disk, saved as a new file that replaces
  // the old one only when complete.
  virtual void setPlotStyleModeOfFile(const QString& path, bool colorDependent) { (void)path; (void)colorDependent; }
  // The plot style table editor on a table file; true when the user accepted
  // and the file was written whole.
  virtual bool editPlotStyleFile(const OdString& path)
  {
    (void)path;
    return false;
  }
  bool editPlotStyleTable(const OdString& path) { return editPlotStyleFile(path); }
  // The editor on the active layout's table; a table whose file is missing
  // starts as a new empty table of the kind its name says (".ctb", ".stb").
  virtual void editCurrentPlotStyle(OdDbDatabasePtr pDb) { (void)pDb; }
  void editLayoutPlotStyleTable(OdDbDatabasePtr pDb) { editCurrentPlotStyle(pDb); }
  // The table becomes the active layout's current one.
  void applyPlotStyleTable(OdDbDatabasePtr pDb, const OdString& styleSheet) { setCurrentStyleSheet(pDb, styleSheet); }
  // A new material in the target drawing named by its own reference, with
  // the source's colours, maps and settings; its texture files and the
  // source material's files are copied into the target's project folders.
  virtual void copyMaterialToDrawing(OdDbObject* pSourceMaterial, OdDbDatabase* pTarget)
  {
    (void)pSourceMaterial; (void)pTarget;
  }
  // After a drawing of the project moved or got a new identity: external
  // references of the old path point to the new one (relative to this
  // drawing's folder), and the old prefix becomes the new one in material
  // names, image paths and light profile paths. Nothing is saved.
  virtual void repointDrawingReferences(OdDbDatabasePtr pDb, const QString& oldPath, const QString& oldPrefix,
                                        const QString& newPath, const QString& newPrefix)
  {
    (void)pDb; (void)oldPath; (void)oldPrefix; (void)newPath; (void)newPrefix;
  }

  // The registered object of T's id cast to T, or null.
  template <class T>
  T* findServiceAs() const;

private:
  // The settings of a plain application: "<config>/settings/<name>.ini",
  // followed when the configuration location changes (tests swap HOME).
  QSettings& fallbackSettings()
  {
    const QString path = QDir(appConfigFolder()).filePath(
      QStringLiteral("settings/") + QCoreApplication::applicationName() + QStringLiteral(".ini"));
    static QPointer<QSettings> s_settings;
    if (!s_settings || s_settings->fileName() != path) {
      delete s_settings.data();
      s_settings = new QSettings(path, QSettings::IniFormat, QCoreApplication::instance());
    }
    return *s_settings;
  }
};

Q_DECLARE_INTERFACE(IkvnApplication, KVN_IAPPLICATION_IID)

inline IkvnApplication* IkvnApplication::instance()
{
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return nullptr;
  if (IkvnApplication* face = qobject_cast<IkvnApplication*>(app))
    return face;
  return dynamic_cast<IkvnApplication*>(app);
}

template <class T>
T* IkvnApplication::findServiceAs() const
{
  return qobject_cast<T*>(findService(QString::fromLatin1(T::serviceId())));
}

inline IkvnApplication* getApplication() { return IkvnApplication::instance(); }

// The drawing's unit, read one way everywhere: the application's answer, the
// stored INSUNITS without one; metres without a drawing.
inline OdDb::UnitsValue kvnDrawingUnit(OdDbDatabase* pDb)
{
  if (const IkvnApplication* app = IkvnApplication::instance())
    return app->drawingUnits(pDb);
  return IkvnApplication::storedDrawingUnit(pDb);
}

// The one writer of the drawing's unit (the units dialog, the console's
// "units", ScaleUnits, and every new drawing: templates, productions, scratch
// and imported drawings): INSUNITS and the display units in "DISPUNITS" (a
// field) written once, with or without the application; a "DISPUNITS" entry
// of another class raises the wrong-class error. With convert, a new unit and
// the application, model space is scaled from the old unit to the new (each
// entity already sees the new unit when it is transformed) and the blocks'
// graphics refreshed. True when the unit changed.
bool kvnChangeDrawingUnit(OdDbDatabase* pDb, OdDb::UnitsValue units, bool convert);

// The service of interface T registered with the running application, or null.
template <class T>
T* kvnFindService()
{
  IkvnApplication* app = IkvnApplication::instance();
  return app ? app->findServiceAs<T>() : nullptr;
}

#endif
