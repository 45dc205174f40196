#ifndef KVN_TEST_APPLICATION_SERVICES_H
#define KVN_TEST_APPLICATION_SERVICES_H

// The service objects of the tests' application (kvnTestApplication.h), one
// per service, and what they answer and record: kvnTestAnswers, the part of
// the test application that tests set and read (app->statusMessages,
// app->hostServices ...). Each object answers from the answers it is given,
// as the program's services would; a test application of a folder of its
// own derives from one of them and puts it in place (provideService).
#include "IkvnAppSettings.h"
#include "IkvnBlocks.h"
#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnDrawingUnits.h"
#include "IkvnEventLoop.h"
#include "IkvnGraphics.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnPicking.h"
#include "IkvnPlotStyles.h"
#include "IkvnSharedState.h"
#include "IkvnTerrainPoints.h"
#include "OdDbHostAppServices.h"
#include "kvnDynamicSelectionFilter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QMainWindow;

// What the test application's services answer and record; tests set and read
// it through the application.
class kvnTestAnswers
{
public:
  // The host services and the missing-texture image a test sets (none by default).
  OdDbHostAppServices* hostServices = nullptr;
  // The shared context menu the application answers (none unless a test sets one).
  QPointer<QMenu> contextMenu;
  QString missingTexture;
  QString defaultIes;
  // Through the host services a test set; null without them. A test may
  // change or drop each drawing read before the caller gets it.
  std::function<void(OdDbDatabasePtr&)> onDrawingRead;
  // The identities of the drawings a test names; others have none, as in a
  // plain application. A renewal gives a named drawing a new one.
  // With identifyEveryDrawing, any drawing asked for gets one.
  QMap<const OdDbDatabase*, OdString> drawingIdentities;
  bool identifyEveryDrawing = false;
  // Progress windows are recorded: their titles, and every text they showed.
  QStringList progressTitles, progressTexts;
  // Busy windows are recorded: their texts, flags (valid while their caller
  // keeps them) and whether a cancel callback came with them.
  QStringList busyTexts;
  std::vector<bool*> busyFlags;
  std::vector<bool> busyCancellable;

  // The ray pick answers through the handler a test installs (the program's
  // own lives in kvnDbCore, which this library does not link); none: no hit.
  typedef std::function<bool(OdDbEntity*, const OdGeMatrix3d&, const OdGeLinearEnt3d&, OdGePoint3d&, OdGeVector3d&,
                             OdInt32&)>
    RayHitHandler;
  void setEntityRayHit(RayHitHandler handler) { rayHit = std::move(handler); }
  RayHitHandler rayHit;

  // Label text styles come from the source a test installs; none: null, as
  // in an application without a style cache.
  typedef std::function<const OdGiTextStyle*(const OdString&, double, bool, bool, int, int, int)> TextStyleSource;
  void setTextStyleSource(TextStyleSource source) { textStyles = std::move(source); }
  TextStyleSource textStyles;
  // The text-style chooser runs what a test installs (none: nothing).
  void setTextStyleDialog(std::function<void()> dialog) { textStyleDialog = std::move(dialog); }
  std::function<void()> textStyleDialog;
  // The outside text editor runs what a test installs (none: absent, false).
  void setDocumentEditor(std::function<bool(const QString&, bool)> editor) { documentEditor = std::move(editor); }
  std::function<bool(const QString&, bool)> documentEditor;

  // Render sessions are counted, so that an unbalanced suspension shows.
  int renderSuspensions() const { return suspensions; }
  int renderResumptions() const { return resumptions; }
  int suspensions = 0;
  int resumptions = 0;
  // The terrain height a test gives (none: no terrain anywhere), and the
  // terrain point seen under a point of the view (none: no terrain seen).
  std::function<bool(OdDbDatabase*, const OdGePoint2d&, double&)> terrainElevation;
  std::function<bool(OdDbDatabase*, const OdGePoint3d&, OdGePoint3d&)> clickedTerrain;

  // Message boxes are answered by what a test installs (none: 0) and
  // recorded by title and text.
  // Every status-bar text shown, in order.
  QStringList statusMessages;
  typedef std::function<int(const QString& title, const QString& text)> MessageBoxAnswer;
  void setMessageBoxAnswer(MessageBoxAnswer answer) { messageBoxAnswer = std::move(answer); }
  MessageBoxAnswer messageBoxAnswer;
  QStringList messageBoxes;  // "title: text" of every box asked
  QList<int> messageBoxTimeouts;  // the automatic close of each, in ms (0: none)
  // The drawings whose layout plot style table the editor was asked for, in order.
  QList<OdDbDatabase*> plotStyleEdits;
  // The unit conversions and block refreshes asked, in order.
  QStringList unitCalls;
  // Waits for a file as the program does without its watcher (polling, no
  // events), for at most fileWaitLimit ms when a test sets one; each wait is
  // recorded as "path timeout".
  int fileWaitLimit = -1;
  QStringList fileWaits;
  // The help dock's visibility a test sets (hidden by default).
  bool helpDockVisible = false;
  // The main window a test sets (none by default), the remote mode, and the
  // docks handed to watchDockWidget, trackDockWidget and addDockWidget
  // ("watch key", "track key" and "add key area width height"), added to
  // the window.
  QMainWindow* window = nullptr;
  bool remoteMode = false;
  // The "/project:" file a test sets (none by default).
  QString startupProject;
  QStringList dockCalls;
  // The project history and drawing previews a test sets.
  QStringList projectFiles;
  QMap<QString, QImage> drawingPreviews;

  OdDbObjectId byBlockOverride;
  bool subentitySelection = false;
  // The selection filters by key, kept as the program keeps them.
  kvnSelectionFilterSlots selectionFilters;
};

// A service object answering from the test application's answers.
template <class T>
class kvnTestService : public QObject, public T
{
public:
  using Face = T;
  explicit kvnTestService(kvnTestAnswers& answers) : m_answers(answers) {}

protected:
  kvnTestAnswers& m_answers;
};

class kvnTestAppSettings : public kvnTestService<IkvnAppSettings>
{
public:
  using kvnTestService::kvnTestService;
  bool isRemoteMode() const override { return m_answers.remoteMode; }
  QString startupProjectPath() const override { return m_answers.startupProject; }
};

class kvnTestBlocks : public kvnTestService<IkvnBlocks>
{
public:
  using kvnTestService::kvnTestService;
  void scheduleXBlockGraphicsRefresh(OdDbDatabase*) override { m_answers.unitCalls.append(QStringLiteral("block refresh")); }
};

class kvnTestDocuments : public kvnTestService<IkvnDocuments>
{
public:
  using kvnTestService::kvnTestService;
  OdDbHostAppServices* hostAppServices() const override { return m_answers.hostServices; }
  OdDbDatabasePtr readDrawingFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                  Oda::FileShareMode shareMode, const OdPassword& password) override
  {
    OdDbHostAppServices* host = hostAppServices();
    if (!host)
      return OdDbDatabasePtr();
    OdDbDatabasePtr read = host->readFile(fileName, allowCPConversion, partialLoad, shareMode, password);
    if (m_answers.onDrawingRead)
      m_answers.onDrawingRead(read);
    return read;
  }
  bool waitForFile(const QString& path, int timeout, bool) override
  {
    m_answers.fileWaits.append(path + QLatin1Char(' ') + QString::number(timeout));
    const int limit = m_answers.fileWaitLimit >= 0 ? std::min(timeout, m_answers.fileWaitLimit) : timeout;
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(path) && clock.elapsed() < limit)
      QThread::msleep(5);
    return QFileInfo::exists(path);
  }
  QStringList projectHistory() const override { return m_answers.projectFiles; }
  QImage drawingFilePreview(const QString& path) override { return m_answers.drawingPreviews.value(path); }
};

class kvnTestDrawingIdentity : public kvnTestService<IkvnDrawingIdentity>
{
public:
  using kvnTestService::kvnTestService;
  OdString getDbGuid(OdDbDatabase* pDb, bool renew) override
  {
    auto it = m_answers.drawingIdentities.find(pDb);
    if (it == m_answers.drawingIdentities.end() && m_answers.identifyEveryDrawing && pDb)
      it = m_answers.drawingIdentities.insert(
        pDb, OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (it == m_answers.drawingIdentities.end())
      return OdString();
    if (renew)
      it.value() = OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return it.value();
  }
  OdString renewDbGuid(OdDbDatabase* pDb, bool) override
  {
    return m_answers.drawingIdentities.contains(pDb) || m_answers.identifyEveryDrawing ? getDbGuid(pDb, true)
                                                                                         : OdString();
  }
  // Object references as the program makes them ("<identity>_<class>_<handle>",
  // the identity the drawing's "DbGuid" text), resolved in the given drawing,
  // else in the drawing of drawingIdentities named by the identity.
  QString objectReference(const OdDbObjectId& id) override;
  OdDbObjectId objectIdFromReference(const QString& reference, OdDbDatabase* pDb) override;
};

class kvnTestDrawingMaterials : public kvnTestService<IkvnDrawingMaterials>
{
public:
  using kvnTestService::kvnTestService;
  void setByBlockMaterialOverride(const OdDbObjectId& id) override { m_answers.byBlockOverride = id; }
  OdDbObjectId byBlockMaterialOverride() const override { return m_answers.byBlockOverride; }
  QString missingTexturePath() override { return m_answers.missingTexture; }
  QString defaultIesFile() const override { return m_answers.defaultIes; }
};

class kvnTestDrawingUnits : public kvnTestService<IkvnDrawingUnits>
{
public:
  using kvnTestService::kvnTestService;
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
  void convertModelSpaceUnits(OdDbDatabase*, OdDb::UnitsValue from, OdDb::UnitsValue to) override
  {
    m_answers.unitCalls.append(QStringLiteral("convert %1 %2").arg(int(from)).arg(int(to)));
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
      if (IkvnMessages* messages = kvnFindService<IkvnMessages>())
        messages->messageBox(QStringLiteral("Warning"), QStringLiteral("Units out of target"), QString(), QString(),
                             QMessageBox::Warning, QMessageBox::Ok, 0);
    }
  }
};

class kvnTestEventLoop : public kvnTestService<IkvnEventLoop>
{
public:
  using kvnTestService::kvnTestService;
};

class kvnTestGraphics : public kvnTestService<IkvnGraphics>
{
public:
  using kvnTestService::kvnTestService;
  void suspendRenderSessions() override { ++m_answers.suspensions; }
  void resumeRenderSessions() override { ++m_answers.resumptions; }
  const OdGiTextStyle* textStyleFor(const OdString& typeface, double textSize, bool bold, bool italic, int family,
                                    int charset, int pitch) override
  {
    return m_answers.textStyles ? m_answers.textStyles(typeface, textSize, bold, italic, family, charset, pitch)
                                : nullptr;
  }
};

class kvnTestMainWindow : public kvnTestService<IkvnMainWindow>
{
public:
  using kvnTestService::kvnTestService;
  QMainWindow* mainWindow() const override { return m_answers.window; }
  QMenu* sharedContextMenu() const override { return m_answers.contextMenu.data(); }
  bool isHelpDockVisible() const override { return m_answers.helpDockVisible; }
  bool openInDocumentEditor(const QString& path, bool modal) override
  {
    return m_answers.documentEditor && m_answers.documentEditor(path, modal);
  }
  void watchDockWidget(const QString& key, QDockWidget* dock) override;
  void trackDockWidget(const QString& key, QDockWidget* dock) override;
  void addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area, const QSize& size) override;
};

class kvnTestMessages : public kvnTestService<IkvnMessages>
{
public:
  using kvnTestService::kvnTestService;
  OdSharedPtr<IkvnProgressWindow> createProgressWindow(const QString& title) override
  {
    struct Recording : IkvnProgressWindow
    {
      QStringList* texts = nullptr;
      void setText(const QString& text) override { *texts << text; }
    };
    m_answers.progressTitles << title;
    Recording* window = new Recording;
    window->texts = &m_answers.progressTexts;
    return OdSharedPtr<IkvnProgressWindow>(window);
  }
  void showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget*) override
  {
    m_answers.busyTexts << label;
    m_answers.busyFlags.push_back(done);
    m_answers.busyCancellable.push_back(bool(cancel));
  }
  void showTextStyleDialog() override
  {
    if (m_answers.textStyleDialog)
      m_answers.textStyleDialog();
  }
  void showStatusMessage(const QString& text, int) override { m_answers.statusMessages.append(text); }
  int messageBox(const QString& title, const QString& text, const QString&, const QString&, QMessageBox::Icon,
                 QMessageBox::StandardButtons, int closeAfter) override
  {
    m_answers.messageBoxes.append(title + QStringLiteral(": ") + text);
    m_answers.messageBoxTimeouts.append(closeAfter);
    return m_answers.messageBoxAnswer ? m_answers.messageBoxAnswer(title, text) : 0;
  }
};

class kvnTestPicking : public kvnTestService<IkvnPicking>
{
public:
  using kvnTestService::kvnTestService;
  OdDbSelectionFilter* selectionFilter(int key) const override { return m_answers.selectionFilters.filter(key); }
  void setSelectionFilter(int key, OdDbSelectionFilter* filter) override
  {
    m_answers.selectionFilters.set(key, filter);
  }
  void clearSelectionFilter(int key) override { m_answers.selectionFilters.clear(key); }
  void setSelectionFilteringOff(bool off) override { m_answers.selectionFilters.setOff(off); }
  bool entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                    OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, QRecursiveMutex*) override
  {
    return m_answers.rayHit && m_answers.rayHit(pEntity, modelToWorld, line, hit, normal, marker);
  }
  bool selectionHasSubentities() const override { return m_answers.subentitySelection; }
  void setSelectionHasSubentities(bool has) override { m_answers.subentitySelection = has; }
};

class kvnTestPlotStyles : public kvnTestService<IkvnPlotStyles>
{
public:
  using kvnTestService::kvnTestService;
  void editCurrentPlotStyle(OdDbDatabasePtr pDb) override { m_answers.plotStyleEdits.append(pDb.get()); }
};

class kvnTestSharedState : public kvnTestService<IkvnSharedState>
{
public:
  using kvnTestService::kvnTestService;
};

class kvnTestTerrainPoints : public kvnTestService<IkvnTerrainPoints>
{
public:
  using kvnTestService::kvnTestService;
  bool terrainElevationAt(OdDbDatabase* pDb, const OdGePoint2d& point, double& elevation) override
  {
    return m_answers.terrainElevation ? m_answers.terrainElevation(pDb, point, elevation) : false;
  }
  bool clickedTerrainPoint(OdDbDatabase* pDb, const OdGePoint3d& point, OdGePoint3d& result) override
  {
    return m_answers.clickedTerrain ? m_answers.clickedTerrain(pDb, point, result) : false;
  }
};

#endif
