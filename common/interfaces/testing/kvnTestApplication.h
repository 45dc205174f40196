#ifndef KVN_TEST_APPLICATION_H
#define KVN_TEST_APPLICATION_H

// A QApplication implementing the registry part of IkvnApplication, for tests
// of modules that find their services through the application. Test programs
// get one for the whole run by linking kvnTestApplicationMain (in place of
// the plain test main); it registers itself as "kvn.IApplication".
#include "IkvnApplication.h"

#include <QMenu>
#include <QPointer>
#include "OdDbHostAppServices.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnRegistryApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class kvnTestApplication : public QApplication, public kvnRegistryApplication
{
  Q_OBJECT
  Q_INTERFACES(IkvnApplication IkvnServices IkvnAppSettings IkvnBlocks IkvnDocuments IkvnDrawingIdentity
               IkvnDrawingMaterials IkvnDrawingUnits IkvnEventLoop IkvnGraphics IkvnMainWindow IkvnMessages
               IkvnPicking IkvnPlotStyles IkvnSharedState IkvnTerrainPoints)

public:
  kvnTestApplication(int& argc, char** argv);
  ~kvnTestApplication() override;

  // The running test application, or null.
  static kvnTestApplication* instance();

  kvnServiceRegistry& registry() { return m_registry; }

  // As the program's application: an exception a queued call raises ends
  // that call; its text is kept in queuedCallFailures (kvnQueuedCallGuard.h).
  bool notify(QObject* receiver, QEvent* event) override;
  QStringList queuedCallFailures;

  // The host services and the missing-texture image a test sets (none by default).
  OdDbHostAppServices* hostServices = nullptr;
  OdDbHostAppServices* hostAppServices() const override { return hostServices; }
  // The shared context menu the application answers (none unless a test sets one).
  QPointer<QMenu> contextMenu;
  QMenu* sharedContextMenu() const override { return contextMenu.data(); }
  QString missingTexture;
  QString missingTexturePath() override { return missingTexture; }
  QString defaultIes;
  QString defaultIesFile() const override { return defaultIes; }
  // Through the host services a test set; null without them. A test may
  // change or drop each drawing read before the caller gets it.
  std::function<void(OdDbDatabasePtr&)> onDrawingRead;
  OdDbDatabasePtr readDrawingFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                  Oda::FileShareMode shareMode, const OdPassword& password) override
  {
    if (!hostServices)
      return OdDbDatabasePtr();
    OdDbDatabasePtr read = hostServices->readFile(fileName, allowCPConversion, partialLoad, shareMode, password);
    if (onDrawingRead)
      onDrawingRead(read);
    return read;
  }

  // The identities of the drawings a test names; others have none, as in a
  // plain application. A renewal gives a named drawing a new one.
  // With identifyEveryDrawing, any drawing asked for gets one.
  QMap<const OdDbDatabase*, OdString> drawingIdentities;
  bool identifyEveryDrawing = false;
  OdString getDbGuid(OdDbDatabase* pDb, bool renew) override
  {
    auto it = drawingIdentities.find(pDb);
    if (it == drawingIdentities.end() && identifyEveryDrawing && pDb)
      it = drawingIdentities.insert(pDb, OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (it == drawingIdentities.end())
      return OdString();
    if (renew)
      it.value() = OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return it.value();
  }
  OdString renewDbGuid(OdDbDatabase* pDb, bool) override
  {
    return drawingIdentities.contains(pDb) || identifyEveryDrawing ? getDbGuid(pDb, true) : OdString();
  }

  // Progress windows are recorded: their titles, and every text they showed.
  QStringList progressTitles, progressTexts;
  OdSharedPtr<kvnIProgressWindow> createProgressWindow(const QString& title, bool) override
  {
    struct Recording : kvnIProgressWindow
    {
      QStringList* texts = nullptr;
      void setText(const QString& text) override { *texts << text; }
    };
    progressTitles << title;
    Recording* window = new Recording;
    window->texts = &progressTexts;
    return OdSharedPtr<kvnIProgressWindow>(window);
  }
  // Busy windows are recorded: their texts, flags (valid while their caller
  // keeps them) and whether a cancel callback came with them.
  QStringList busyTexts;
  std::vector<bool*> busyFlags;
  std::vector<bool> busyCancellable;
  void showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget*) override
  {
    busyTexts << label;
    busyFlags.push_back(done);
    busyCancellable.push_back(bool(cancel));
  }
  // The selection filters by key, kept as the program keeps them.
  OdDbSelectionFilter* selectionFilter(int key) const override { return m_selectionFilters.filter(key); }
  void setSelectionFilter(int key, OdDbSelectionFilter* filter) override { m_selectionFilters.set(key, filter); }
  void clearSelectionFilter(int key) override { m_selectionFilters.clear(key); }
  void setSelectionFilteringOff(bool off) override { m_selectionFilters.setOff(off); }

  // The ray pick answers through the handler a test installs (the program's
  // own lives in kvnDbCore, which this library does not link); none: no hit.
  typedef std::function<bool(OdDbEntity*, const OdGeMatrix3d&, const OdGeLinearEnt3d&, OdGePoint3d&, OdGeVector3d&,
                             OdInt32&)>
    RayHitHandler;
  void setEntityRayHit(RayHitHandler handler) { m_rayHit = std::move(handler); }
  bool entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                    OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, QRecursiveMutex* mutex) override
  {
    (void)mutex;
    return m_rayHit && m_rayHit(pEntity, modelToWorld, line, hit, normal, marker);
  }

  // Label text styles come from the source a test installs; none: null, as
  // in an application without a style cache.
  typedef std::function<const OdGiTextStyle*(const OdString&, double, bool, bool, int, int, int)> TextStyleSource;
  void setTextStyleSource(TextStyleSource source) { m_textStyles = std::move(source); }
  const OdGiTextStyle* textStyleFor(const OdString& typeface, double textSize, bool bold, bool italic, int family,
                                    int charset, int pitch) override
  {
    return m_textStyles ? m_textStyles(typeface, textSize, bold, italic, family, charset, pitch) : nullptr;
  }

  // Object references as the program makes them ("<identity>_<class>_<handle>",
  // the identity the drawing's "DbGuid" text), resolved in the given drawing,
  // else in the drawing of drawingIdentities named by the identity.
  QString objectReference(const OdDbObjectId& id) override;
  OdDbObjectId objectIdFromReference(const QString& reference, OdDbDatabase* pDb) override;

  // The text-style chooser runs what a test installs (none: nothing).
  void setTextStyleDialog(std::function<void()> dialog) { m_textStyleDialog = std::move(dialog); }
  void showTextStyleDialog() override
  {
    if (m_textStyleDialog)
      m_textStyleDialog();
  }

  void setByBlockMaterialOverride(const OdDbObjectId& id) override { m_byBlockOverride = id; }
  OdDbObjectId byBlockMaterialOverride() const override { return m_byBlockOverride; }
  bool selectionHasSubentities() const override { return m_subentitySelection; }
  void setSelectionHasSubentities(bool has) override { m_subentitySelection = has; }
  // The outside text editor runs what a test installs (none: absent, false).
  void setDocumentEditor(std::function<bool(const QString&, bool)> editor) { m_documentEditor = std::move(editor); }
  bool openInDocumentEditor(const QString& path, bool modal) override
  {
    return m_documentEditor && m_documentEditor(path, modal);
  }

  // Units per metre of the target over those of the source, as the program answers.
  double unitConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to) const override
  {
    auto perMetre = [](OdDb::UnitsValue u) {
      switch (u)
      {
      case OdDb::kUnitsInches: return 39.37008;
      case OdDb::kUnitsFeet: return 3.28084;
      case OdDb::kUnitsMillimeters: return 1000.0;
      case OdDb::kUnitsCentimeters: return 100.0;
      case OdDb::kUnitsKilometers: return 0.001;
      case OdDb::kUnitsYards: return 1.093613;
      default: return 1.0;
      }
    };
    return perMetre(to) / perMetre(from);
  }
  // Render sessions are counted, so that an unbalanced suspension shows.
  void suspendRenderSessions() override { ++m_renderSuspensions; }
  void resumeRenderSessions() override { ++m_renderResumptions; }
  int renderSuspensions() const { return m_renderSuspensions; }
  // The terrain height a test gives (none: no terrain anywhere).
  std::function<bool(OdDbDatabase*, const OdGePoint2d&, double&)> terrainElevation;
  bool terrainElevationAt(OdDbDatabase* pDb, const OdGePoint2d& point, double& elevation) override
  {
    return terrainElevation ? terrainElevation(pDb, point, elevation) : false;
  }

  int renderResumptions() const { return m_renderResumptions; }

  // Message boxes are answered by what a test installs (none: 0) and
  // recorded by title and text.
  // Every status-bar text shown, in order.
  QStringList statusMessages;
  void showStatusMessage(const QString& text, int) override { statusMessages.append(text); }
  typedef std::function<int(const QString& title, const QString& text)> MessageBoxAnswer;
  void setMessageBoxAnswer(MessageBoxAnswer answer) { m_messageBoxAnswer = std::move(answer); }
  QStringList messageBoxes;  // "title: text" of every box asked
  QList<int> messageBoxTimeouts;  // the automatic close of each, in ms (0: none)
  int messageBox(const QString& title, const QString& text, const QString& informative, const QString& detailed,
                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons, int closeAfter) override
  {
    (void)informative; (void)detailed; (void)icon; (void)buttons;
    messageBoxes.append(title + QStringLiteral(": ") + text);
    messageBoxTimeouts.append(closeAfter);
    return m_messageBoxAnswer ? m_messageBoxAnswer(title, text) : 0;
  }
  // The drawings whose layout plot style table the editor was asked for, in order.
  QList<OdDbDatabase*> plotStyleEdits;
  void editCurrentPlotStyle(OdDbDatabasePtr pDb) override { plotStyleEdits.append(pDb.get()); }
  // The unit conversions and block refreshes asked, in order.
  QStringList unitCalls;
  void convertModelSpaceUnits(OdDbDatabase* pDb, OdDb::UnitsValue from, OdDb::UnitsValue to) override
  {
    (void)pDb;
    unitCalls.append(QStringLiteral("convert %1 %2").arg(int(from)).arg(int(to)));
  }
  void scheduleXBlockGraphicsRefresh(OdDbDatabase* pDb) override
  {
    (void)pDb;
    unitCalls.append(QStringLiteral("block refresh"));
  }
  void checkDrawingUnits(OdDbDatabase* pDb) override
  {
    if (!pDb || pDb->getINSUNITS() == OdDb::kUnitsInches)
      return;
    switch (pDb->getINSUNITS())
    {
    case OdDb::kUnitsFeet: case OdDb::kUnitsMillimeters: case OdDb::kUnitsCentimeters: case OdDb::kUnitsMeters:
    case OdDb::kUnitsKilometers: case OdDb::kUnitsYards:
      pDb->setLUNITS(2);
      return;
    default:
      messageBox(QStringLiteral("Warning"), QStringLiteral("Units out of target"), QString(), QString(),
                 QMessageBox::Warning, QMessageBox::Ok, 0);
    }
  }
  // Waits for a file as the program does without its watcher (polling, no
  // events), for at most fileWaitLimit ms when a test sets one; each wait is
  // recorded as "path timeout".
  int fileWaitLimit = -1;
  QStringList fileWaits;
  bool waitForFile(const QString& path, int timeout, bool watch) override
  {
    (void)watch;
    fileWaits.append(path + QLatin1Char(' ') + QString::number(timeout));
    const int limit = fileWaitLimit >= 0 ? std::min(timeout, fileWaitLimit) : timeout;
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(path) && clock.elapsed() < limit)
      QThread::msleep(5);
    return QFileInfo::exists(path);
  }
  // The help dock's visibility a test sets (hidden by default).
  bool helpDockVisible = false;
  bool isHelpDockVisible() const override { return helpDockVisible; }
  // The main window a test sets (none by default), the remote mode, and the
  // docks handed to watchDockWidget, trackDockWidget and addDockWidget
  // ("watch key", "track key" and "add key area width height"), added to
  // the window.
  QMainWindow* window = nullptr;
  QMainWindow* mainWindow() const override { return window; }
  bool remoteMode = false;
  bool isRemoteMode() const override { return remoteMode; }
  // The "/project:" file a test sets (none by default).
  QString startupProject;
  QString startupProjectPath() const override { return startupProject; }
  QStringList dockCalls;
  void watchDockWidget(const QString& key, QDockWidget* dock) override;
  void trackDockWidget(const QString& key, QDockWidget* dock) override;
  void addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area, const QSize& size) override;
  // The project history and drawing previews a test sets.
  QStringList projectFiles;
  QMap<QString, QImage> drawingPreviews;
  QStringList projectHistory() const override { return projectFiles; }
  QImage drawingFilePreview(const QString& path) override { return drawingPreviews.value(path); }

private:
  OdDbObjectId m_byBlockOverride;
  bool m_subentitySelection = false;
  MessageBoxAnswer m_messageBoxAnswer;
  int m_renderSuspensions = 0;
  int m_renderResumptions = 0;
  std::function<void()> m_textStyleDialog;
  std::function<bool(const QString&, bool)> m_documentEditor;
  kvnSelectionFilterSlots m_selectionFilters;
  RayHitHandler m_rayHit;
  TextStyleSource m_textStyles;
};

#endif
