// The view system module loaded by name: views of a drawing whose images
// show the entities where they are, picks and window selections going into
// the working selection (or to a running command's prompt), zoom and pan,
// redraws after changes, the representation store, document windows in a
// main window and the call journal.
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnCallJournal.h"
#include "kvnDocumentWindow.h"
#include "kvnFakeConsole.h"
#include "kvnRepresentationStore.h"
#include "kvnTestApplication.h"
#include "kvnImageChecks.h"
#include "kvnTestSupport.h"
#include "kvnViewCore.h"
#include "kvnViewSystem.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbField.h"
#include "OdDbGeometricEntities.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayout.h"
#include "OdDbLine.h"
#include "OdDbViewport.h"
#include "OdResBuf.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdDbViewportTableRecord.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"
#include "OdDbSelectionSet.h"
#include "OdGiWorldDraw.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace
{
const OdString kModuleName(OD_T("kvnViewSystem.dll"));

// A console with a working selection per drawing that records what views
// hand to a running command.
class FakeConsole : public kvnFakeConsole
{
public:
  QString runningCommand;
  std::map<OdRxObject*, OdDbSelectionSetPtr> selections;
  IkvnPendingPrompt prompt;
  std::vector<OdGePoint3d> pickedPoints;
  std::vector<std::pair<OdDbObjectIdArray, bool>> pushedSelections;
  std::vector<OdGePoint3d> hoverPoints;
  QStringList handedText;
  int refreshSelectionCalls = 0;

  IkvnPendingPrompt pendingPrompt(OdRxObject*) const override { return prompt; }
  void pushPick(const OdGePoint3d& point) override { pickedPoints.push_back(point); }
  void pushSelection(const OdDbObjectIdArray& ids, bool deselect) override
  {
    pushedSelections.push_back({ids, deselect});
  }
  void pushHover(const OdGePoint3d& point) override { hoverPoints.push_back(point); }
  QString activeCommandName(OdRxObject*) const override { return runningCommand; }
  OdUInt32 commandBusyState(OdRxObject*) const override { return runningCommand.isEmpty() ? 0 : 1; }
  bool hasTextInput(OdEdCommandContext*) const override { return false; }
  void handOverText(const QString& text) override { handedText.append(text); }
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject* db) override
  {
    auto it = selections.find(db);
    return it == selections.end() ? OdDbSelectionSetPtr() : it->second;
  }
  void clearSelection(OdRxObject* db) override { selections.erase(db); }
  void setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet* selection) override
  {
    selections[db] = OdDbSelectionSetPtr(selection);
  }
  void refreshSelection(OdRxObject*) override { ++refreshSelectionCalls; }
};

// Takes refresh topics.
class TopicListener : public QObject
{
  Q_OBJECT

public:
  QStringList received;

public slots:
  void refresh(const QString& topic, const QString& data) { received.append(topic + QLatin1Char('=') + data); }
};

// What a tracker adds to a view: a rubber-band line from a base point to the cursor.
class RubberBand : public OdGiDrawableImpl<>
{
public:
  OdGePoint3d from, to;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    pWd->subEntityTraits().setColor(6);
    const OdGePoint3d pts[2] = {from, to};
    pWd->geometry().polyline(2, pts);
    return true;
  }
};

QRgb paletteRgb(int index)
{
  const ODCOLORREF c = odcmAcadPalette(ODRGB(255, 255, 255))[index];
  return qRgb(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c));
}

using kvn::testing::colorNear;

class ViewSystemTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_journal = m_dir.filePath(QStringLiteral("calls.jsonl"));
    m_journaling.emplace(m_journal);
    odrxInitialize(&m_system);
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pDbModule = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
    odDbRegisterGeometricEntities();
    m_pModule = odrxDynamicLinker()->loadModule(kModuleName, false);
    ASSERT_FALSE(m_pModule.isNull());
    m_pViews = getViewSystem();
    ASSERT_NE(m_pViews, nullptr);
    m_pService = dynamic_cast<kvnViewSystem*>(m_pViews);
    ASSERT_NE(m_pService, nullptr);
    m_pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
  }
  void TearDown() override
  {
    setConsole(nullptr);
    m_pModule.release();
    odrxDynamicLinker()->unloadModule(kModuleName);
    m_pDb.release();
    m_pDbModule.release();
    odDbUnregisterGeometricEntities();
    odrxUninitialize();
    m_journaling.reset();
  }

  void setConsole(FakeConsole* console)
  {
    IkvnServices* app = IkvnServices::instance();
    if (m_pConsole)
      app->unregisterService(QStringLiteral("kvn.IConsole"), m_pConsole.get());
    m_pConsole.reset(console);
    if (console)
      app->registerService(QStringLiteral("kvn.IConsole"), console);
  }

  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b, int color)
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(a);
    p->setEndPoint(b);
    return appendColoured(p, color);
  }
  OdDbObjectId circle(const OdGePoint3d& center, double radius, int color)
  {
    OdDbCirclePtr p = OdDbCircle::createObject();
    p->setCenter(center);
    p->setRadius(radius);
    return appendColoured(p, color);
  }
  OdDbObjectId appendColoured(const OdDbEntityPtr& p, int color)
  {
    p->setColorIndex(OdUInt16(color));
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(p);
  }

  // The drawing's view: 100 x 100 units from above in 400 x 400 pixels, four pixels a unit.
  kvnViewCore* topView()
  {
    IkvnView* view = m_pViews->viewOfDatabase(m_pDb, 0, 0, true);
    kvnViewCore* core = dynamic_cast<kvnViewCore*>(view);
    if (!core)
      return nullptr;
    core->resizeDevice(QSize(400, 400));
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 0, false);
    return core;
  }
  static QPoint px(double x, double y) { return QPoint(int(x * 4), int(400 - y * 4)); }

  OdDbObjectIdArray selected() const { return m_pService->workingSelection(m_pDb); }

  QStringList journalCalls() const
  {
    QStringList calls;
    for (const QByteArray& line : kvn::testing::readFile(m_journal).split('\n'))
      if (!line.trimmed().isEmpty())
      {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("module")).toString() == QLatin1String("kvnViewSystem"))
          calls.append(entry.value(QStringLiteral("call")).toString());
      }
    return calls;
  }

  QTemporaryDir m_dir;
  QString m_journal;
  std::optional<kvnCallJournal::ScopedFile> m_journaling;
  OdStaticRxObject<ExSystemServices> m_system;
  OdStaticRxObject<ExHostAppServices> m_services;
  OdRxModulePtr m_pDbModule;
  OdRxModulePtr m_pModule;
  IkvnViewSystem* m_pViews = nullptr;
  kvnViewSystem* m_pService = nullptr;
  OdDbDatabasePtr m_pDb;
  std::unique_ptr<FakeConsole> m_pConsole;
};

} // namespace

TEST_F(ViewSystemTest, ModuleRegistersTheServiceUntilUnloadedAndJournalsItsCalls)
{
  IkvnServices* app = IkvnServices::instance();
  EXPECT_EQ(qobject_cast<IkvnViewSystem*>(app->findService(QStringLiteral("kvn.IViewSystem"))), m_pViews);
  EXPECT_EQ(odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), true).get(), m_pModule.get());

  // No view until one is asked for; a headless view still has its graphics.
  EXPECT_EQ(m_pViews->viewOfDatabase(m_pDb), nullptr);
  IkvnView* view = m_pViews->viewOfDatabase(m_pDb, 0, 0, true);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(m_pViews->viewOf(m_pDb), view);
  EXPECT_EQ(m_pViews->activeView(), view);
  EXPECT_EQ(view->database(), m_pDb.get());
  EXPECT_EQ(view->widget(), nullptr);
  EXPECT_NE(view->graphicsView(), nullptr);
  EXPECT_NE(view->graphicsModel(true), nullptr);
  // A second view on request.
  IkvnView* second = m_pViews->viewOfDatabase(m_pDb, 0, 1, true);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, view);
  EXPECT_EQ(m_pViews->viewOfDatabase(m_pDb, 0, 1, false), second);
  m_pViews->updateViews(m_pDb);

  EXPECT_TRUE(m_pViews->releaseViews(m_pDb));
  EXPECT_EQ(m_pViews->viewOfDatabase(m_pDb), nullptr);

  m_pModule.release();
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  EXPECT_EQ(app->findService(QStringLiteral("kvn.IViewSystem")), nullptr);

  const QStringList calls = journalCalls();
  EXPECT_EQ(calls.first(), QStringLiteral("initApp"));
  EXPECT_EQ(calls.last(), QStringLiteral("uninitApp"));
  for (const char* call : {"IkvnViewSystem::viewOfDatabase", "IkvnViewSystem::activeView", "IkvnView::database",
                           "IkvnView::graphicsView", "IkvnViewSystem::updateViews", "IkvnViewSystem::releaseViews"})
    EXPECT_TRUE(calls.contains(QLatin1String(call))) << call;
  // Arguments come with the call.
  const QByteArray text = kvn::testing::readFile(m_journal);
  EXPECT_TRUE(text.contains("\"db\":\"<new drawing>\"")) << text.constData();
}

TEST_F(ViewSystemTest, ImageHoldsTheEntitiesPixelsWhereTheyAre)
{
  line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  circle(OdGePoint3d(50, 60, 0), 10, 3);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);

  const QImage image = m_pViews->viewImage(view, false);
  ASSERT_EQ(image.size(), QSize(400, 400));
  EXPECT_TRUE(colorNear(image, px(50, 20).x(), px(50, 20).y(), paletteRgb(1)));
  EXPECT_TRUE(colorNear(image, px(12, 20).x(), px(12, 20).y(), paletteRgb(1)));
  EXPECT_TRUE(colorNear(image, px(60, 60).x(), px(60, 60).y(), paletteRgb(3)));
  EXPECT_TRUE(colorNear(image, px(50, 70).x(), px(50, 70).y(), paletteRgb(3)));
  // Nothing beyond the line's end, nor in the circle's middle.
  EXPECT_FALSE(colorNear(image, px(95, 20).x(), px(95, 20).y(), paletteRgb(1)));
  EXPECT_EQ(image.pixel(px(50, 60)) & 0xFFFFFF, 0xFFFFFFu);

  // An image of the drawing alone, fitted to its extents.
  const QImage fitted = m_pViews->drawingImage(m_pDb, 200, 100);
  ASSERT_EQ(fitted.size(), QSize(200, 100));
  int red = 0;
  for (int y = 0; y < fitted.height(); ++y)
    for (int x = 0; x < fitted.width(); ++x)
      red += (fitted.pixel(x, y) & 0xFFFFFF) == (paletteRgb(1) & 0xFFFFFF);
  EXPECT_GT(red, 50);
  EXPECT_TRUE(m_pViews->drawingImage(m_pDb, 0, 100).isNull());
  EXPECT_TRUE(m_pViews->drawingImage(m_pDb, 100, 20000).isNull());
  // A view of another system has no image here.
  kvnDocumentView stranger(nullptr, m_pDb, kvnViewCore::kHeadless, nullptr, false);
  EXPECT_TRUE(m_pViews->viewImage(&stranger, true).isNull());
}

// A drawing opened with the view its record gives (one saved without a view
// of it keeps the default at the origin): far from the origin, in metres and
// in millimetres, the view shows the drawing whole; a drawing the record's
// view meets keeps that view.
TEST_F(ViewSystemTest, ADrawingItsRecordedViewMissesOpensShownWhole)
{
  const struct
  {
    const char* name;
    double x, y, unit;
  } drawings[] = {{"origin", 0.0, 0.0, 1.0},
                  {"survey metres", 2600000.0, 1200000.0, 1.0},
                  {"survey millimetres", 2600000000.0, 1200000000.0, 1000.0},
                  {"negative millimetres", -500000000.0, -500000000.0, 1000.0}};
  for (const auto& d : drawings)
  {
    SCOPED_TRACE(d.name);
    m_pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    const OdGePoint3d low(d.x, d.y, 0.0), high(d.x + 120.0 * d.unit, d.y + 80.0 * d.unit, 0.0);
    line(low, high, 1);
    circle(low + (high - low) / 2.0, 10.0 * d.unit, 3);
    // Saved with the new drawing's view and opened again, as a user reopens it.
    const OdString path = OdString::fromQString(m_dir.filePath(QStringLiteral("site.dwg")));
    m_pDb->writeFile(path);
    m_pDb = m_services.readFile(path);
    ASSERT_FALSE(m_pDb.isNull());
    // A headless view, and a document's view before its widget comes, which
    // draws no bitmap frame for it (its widget draws the frames).
    IkvnView* view = m_pViews->viewOfDatabase(m_pDb, 0, 0, true);
    const int frames = int(journalCalls().count(QStringLiteral("IkvnView::frameDrawn")));
    kvnDocumentView document(nullptr, m_pDb, kvnViewCore::kDocument, nullptr, false);
    EXPECT_EQ(journalCalls().count(QStringLiteral("IkvnView::frameDrawn")), frames);
    for (kvnViewCore* core : {dynamic_cast<kvnViewCore*>(view), static_cast<kvnViewCore*>(&document)})
    {
      ASSERT_NE(core, nullptr);
      const QSize size = core->deviceSize();
      ASSERT_FALSE(size.isEmpty());
      if (d.x == 0.0)
      {
        EXPECT_TRUE(core->target().isEqualTo(OdGePoint3d::kOrigin)) << "the recorded view";
        continue;
      }
      for (const OdGePoint3d& p : {low, high, low + (high - low) / 2.0})
      {
        const QPointF at = core->worldToPixel(p);
        EXPECT_GE(at.x(), -1.0);
        EXPECT_LE(at.x(), size.width() + 1.0);
        EXPECT_GE(at.y(), -1.0);
        EXPECT_LE(at.y(), size.height() + 1.0);
      }
      EXPECT_LT(core->fieldWidth(), 200.0 * d.unit) << "the drawing is no dot in the view";
    }
  }
}

TEST_F(ViewSystemTest, PickSelectsTheLineUnderThePixelAndShowsItsGrips)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  const OdDbObjectId b = line(OdGePoint3d(10, 80, 0), OdGePoint3d(90, 80, 0), 5);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);

  m_pService->deliverPick(view, px(50, 80), false);
  EXPECT_EQ(selected(), OdDbObjectIdArray({b}));
  // Nothing under the pixel: the selection stays.
  m_pService->deliverPick(view, px(50, 50), false);
  EXPECT_EQ(selected(), OdDbObjectIdArray({b}));
  m_pService->deliverPick(view, px(30, 20), false);
  EXPECT_EQ(selected(), OdDbObjectIdArray({b, a}));
  // Shift takes a picked entity out again.
  m_pService->deliverPick(view, px(50, 80), true);
  EXPECT_EQ(selected(), OdDbObjectIdArray({a}));

  // The selected line is highlighted and has grips at its ends and middle.
  const QImage shown = view->composedImage();
  const QRgb grip = QColor(0, 90, 255).rgb();
  EXPECT_TRUE(colorNear(shown, px(10, 20).x(), px(10, 20).y(), grip));
  EXPECT_TRUE(colorNear(shown, px(50, 20).x(), px(50, 20).y(), grip));
  EXPECT_TRUE(colorNear(shown, px(25, 20).x(), px(25, 20).y(), qRgb(30, 144, 255), 4));
  EXPECT_FALSE(colorNear(shown, px(10, 80).x(), px(10, 80).y(), grip));

  // While the selection is not displayed, neither highlight nor grips.
  m_pViews->setSelectionDisplay(false, 0);
  EXPECT_FALSE(colorNear(view->composedImage(), px(10, 20).x(), px(10, 20).y(), grip));
  m_pViews->setSelectionDisplay(true, 0);
  EXPECT_TRUE(colorNear(view->composedImage(), px(10, 20).x(), px(10, 20).y(), grip));
}

TEST_F(ViewSystemTest, PicksGoToTheConsolesSelectionOrToTheRunningCommand)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  const OdDbObjectId b = line(OdGePoint3d(10, 80, 0), OdGePoint3d(90, 80, 0), 5);
  FakeConsole* console = new FakeConsole;
  setConsole(console);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);

  m_pService->deliverPick(view, px(40, 20), false);
  ASSERT_EQ(console->selections.count(m_pDb.get()), 1u);
  EXPECT_EQ(console->selections[m_pDb.get()]->objectIdArray(), OdDbObjectIdArray({a}));
  EXPECT_EQ(console->refreshSelectionCalls, 1);

  // A point prompt gets the point under the cursor, also over an entity; the
  // working selection stays.
  console->runningCommand = QStringLiteral("LINE");
  console->prompt.kind = IkvnPendingPrompt::kPoint;
  m_pService->deliverPick(view, px(25, 40), false);
  m_pService->deliverPick(view, px(60, 80), false);
  ASSERT_EQ(console->pickedPoints.size(), 2u);
  EXPECT_NEAR(console->pickedPoints[0].x, 25.0, 0.3);
  EXPECT_NEAR(console->pickedPoints[0].y, 40.0, 0.3);
  EXPECT_NEAR(console->pickedPoints[0].z, 0.0, 1e-9);
  EXPECT_NEAR(console->pickedPoints[1].x, 60.0, 0.3);
  // A window means nothing to a point prompt.
  m_pService->deliverWindow(view, px(5, 90), px(95, 70), false);
  EXPECT_TRUE(console->pushedSelections.empty());

  // A selection prompt gets the entity under the cursor, after the point it
  // was picked at (the command's last point); a click on nothing gives it
  // nothing.
  console->prompt.kind = IkvnPendingPrompt::kSelection;
  m_pService->deliverPick(view, px(60, 80), false);
  m_pService->deliverPick(view, px(50, 50), false);
  m_pService->deliverPick(view, px(30, 20), true);
  m_pService->deliverWindow(view, px(5, 90), px(95, 70), false);
  ASSERT_EQ(console->pickedPoints.size(), 4u);
  EXPECT_NEAR(console->pickedPoints[2].x, 60.0, 0.3);
  EXPECT_NEAR(console->pickedPoints[3].x, 30.0, 0.3);
  EXPECT_NEAR(console->pickedPoints[3].y, 20.0, 0.3);
  ASSERT_EQ(console->pushedSelections.size(), 3u);
  EXPECT_EQ(console->pushedSelections[0], std::make_pair(OdDbObjectIdArray({b}), false));
  EXPECT_EQ(console->pushedSelections[1], std::make_pair(OdDbObjectIdArray({a}), true));
  EXPECT_EQ(console->pushedSelections[2], std::make_pair(OdDbObjectIdArray({b}), false));

  // Prompts for typed text, and a command between prompts, take no clicks.
  for (IkvnPendingPrompt::Kind kind : {IkvnPendingPrompt::kOther, IkvnPendingPrompt::kNone})
  {
    console->prompt.kind = kind;
    m_pService->deliverPick(view, px(60, 80), false);
    m_pService->deliverWindow(view, px(5, 90), px(95, 70), false);
  }
  EXPECT_EQ(console->pickedPoints.size(), 4u);
  EXPECT_EQ(console->pushedSelections.size(), 3u);
  EXPECT_EQ(console->selections[m_pDb.get()]->objectIdArray(), OdDbObjectIdArray({a}));
}

TEST_F(ViewSystemTest, CursorMovesReachAWaitingPromptOnly)
{
  FakeConsole* console = new FakeConsole;
  setConsole(console);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);

  // No command, or a command between prompts: nothing to follow the cursor.
  m_pService->deliverHover(view, px(10, 10));
  console->runningCommand = QStringLiteral("LINE");
  m_pService->deliverHover(view, px(10, 10));
  EXPECT_TRUE(console->hoverPoints.empty());

  console->prompt.kind = IkvnPendingPrompt::kPoint;
  m_pService->deliverHover(view, px(30, 70));
  ASSERT_EQ(console->hoverPoints.size(), 1u);
  EXPECT_NEAR(console->hoverPoints[0].x, 30.0, 0.3);
  EXPECT_NEAR(console->hoverPoints[0].y, 70.0, 0.3);
  EXPECT_TRUE(console->pickedPoints.empty());
}

TEST_F(ViewSystemTest, WindowSelectsWhatIsInsideAndCrossingWhatItTouches)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 20, 0), OdGePoint3d(40, 20, 0), 1);
  const OdDbObjectId b = line(OdGePoint3d(30, 50, 0), OdGePoint3d(90, 50, 0), 2);
  const OdDbObjectId c = circle(OdGePoint3d(70, 80, 0), 5, 3);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);

  struct Case
  {
    const char* name;
    QPoint from, to;
    OdDbObjectIdArray expected;
  };
  const Case cases[] = {
    // Left to right: only what lies wholly inside.
    {"window around the first line", px(5, 30), px(45, 10), {a}},
    {"window over half the second line", px(5, 60), px(60, 10), {a}},
    {"window around everything", px(1, 99), px(99, 1), {a, b, c}},
    // Right to left: what the rectangle touches too.
    {"crossing over half the second line", px(60, 60), px(5, 10), {a, b}},
    {"crossing through the circle's rim", px(80, 85), px(72, 75), {c}},
    {"crossing over nothing", px(60, 30), px(50, 25), {}},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    m_pService->clearSelectionOf(view);
    m_pService->deliverWindow(view, test.from, test.to, false);
    OdDbObjectIdArray got = selected();
    std::sort(got.begin(), got.end());
    OdDbObjectIdArray want = test.expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

TEST_F(ViewSystemTest, ZoomKeepsThePointUnderTheCursorAndPanMovesTheImage)
{
  line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);

  const QPointF cursor(100, 320);
  const OdGePoint3d before = view->pixelToWorld(cursor);
  view->zoomAbout(cursor, 2.0);
  const OdGePoint3d after = view->pixelToWorld(cursor);
  EXPECT_NEAR(after.x, before.x, 1e-6);
  EXPECT_NEAR(after.y, before.y, 1e-6);
  EXPECT_NEAR(view->fieldWidth(), 50.0, 1e-6);
  // Eight pixels a unit now: (50, 20) lies 30 units right of (25, 20), the point under the cursor.
  const QPointF mid = view->worldToPixel(OdGePoint3d(50, 20, 0));
  EXPECT_NEAR(mid.x(), 100 + 25 * 8, 1e-6);
  EXPECT_NEAR(mid.y(), 320, 1e-6);
  EXPECT_TRUE(colorNear(view->image(), int(mid.x()), int(mid.y()), paletteRgb(1)));

  // The drawing follows a drag.
  view->panByPixels(QPointF(-40, -100));
  const QPointF moved = view->worldToPixel(OdGePoint3d(50, 20, 0));
  EXPECT_NEAR(moved.x(), mid.x() - 40, 1e-6);
  EXPECT_NEAR(moved.y(), mid.y() - 100, 1e-6);
  const QImage image = view->image();
  EXPECT_TRUE(colorNear(image, int(moved.x()), int(moved.y()), paletteRgb(1)));
  EXPECT_FALSE(colorNear(image, int(mid.x()), int(mid.y()), paletteRgb(1)));

  // Orbiting leaves the plan view: the view is 3D then.
  EXPECT_FALSE(view->is3D());
  view->orbitByPixels(QPointF(0, 40));
  EXPECT_TRUE(view->is3D());

  // Impossible cameras change nothing.
  const double width = view->fieldWidth();
  view->setView(OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 1), OdGeVector3d::kYAxis, 10, 10, 0, false);
  view->zoomAbout(cursor, 0.0);
  EXPECT_DOUBLE_EQ(view->fieldWidth(), width);
}

TEST_F(ViewSystemTest, ChangedEntitiesShowAfterRefreshAndRedraw)
{
  const OdDbObjectId id = line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(colorNear(view->image(), px(50, 20).x(), px(50, 20).y(), paletteRgb(1)));

  struct Case
  {
    const char* name;
    std::function<void()> tell;
  };
  double y = 20;
  const Case cases[] = {
    {"refresh of the view", [&] { view->refresh(); }},
    {"redraw of the object", [&] { m_pViews->redrawObject(id); }},
    {"refresh of the drawing's views", [&] { m_pViews->refreshViews(m_pDb); }},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    const double from = y;
    y += 20;
    {
      OdDbLinePtr p = id.safeOpenObject(OdDb::kForWrite);
      p->setStartPoint(OdGePoint3d(10, y, 0));
      p->setEndPoint(OdGePoint3d(90, y, 0));
    }
    test.tell();
    const QImage image = view->image();
    EXPECT_TRUE(colorNear(image, px(50, y).x(), px(50, y).y(), paletteRgb(1)));
    EXPECT_FALSE(colorNear(image, px(50, from).x(), px(50, from).y(), paletteRgb(1)));
  }

  // A new entity shows after objectAppended.
  const OdDbObjectId added = line(OdGePoint3d(10, 90, 0), OdGePoint3d(90, 90, 0), 5);
  m_pViews->objectAppended(added, 0);
  m_pViews->updateViews(m_pDb);
  EXPECT_TRUE(colorNear(view->image(), px(50, 90).x(), px(50, 90).y(), paletteRgb(5)));
}

TEST_F(ViewSystemTest, TrackerDrawablesShowOverTheDrawingUntilErased)
{
  line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);
  OdSmartPtr<RubberBand> band = OdRxObjectImpl<RubberBand>::createObject();
  band->from = OdGePoint3d(20, 10, 0);
  band->to = OdGePoint3d(20, 90, 0);
  ASSERT_TRUE(view->graphicsView()->add(band, view->graphicsModel(true)));
  m_pViews->updateViews(m_pDb);
  QImage image = view->image();
  EXPECT_TRUE(colorNear(image, px(20, 50).x(), px(20, 50).y(), paletteRgb(6)));
  EXPECT_TRUE(colorNear(image, px(50, 20).x(), px(50, 20).y(), paletteRgb(1)));

  // The cursor moves: the tracker changes its drawable and tells the model.
  band->to = OdGePoint3d(80, 90, 0);
  view->graphicsModel(true)->onModified(band, static_cast<OdGiDrawable*>(nullptr));
  m_pViews->updateViews(m_pDb);
  image = view->image();
  EXPECT_TRUE(colorNear(image, px(50, 50).x(), px(50, 50).y(), paletteRgb(6)));
  EXPECT_FALSE(colorNear(image, px(20, 80).x(), px(20, 80).y(), paletteRgb(6)));

  EXPECT_TRUE(view->graphicsView()->erase(band));
  m_pViews->updateViews(m_pDb);
  EXPECT_FALSE(colorNear(view->image(), px(50, 50).x(), px(50, 50).y(), paletteRgb(6)));
}

TEST_F(ViewSystemTest, ViewsFollowTheConsolesSelectionChanges)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  FakeConsole* console = new FakeConsole;
  setConsole(console);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->shownSelection().isEmpty());

  // A command selected the line and told everyone.
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(m_pDb);
  set->append(a);
  console->setWorkingSelectionSet(m_pDb, set);
  IkvnServices::instance()->broadcastRefresh(QStringLiteral("<event-refresh:selection_changed>"));
  EXPECT_EQ(view->shownSelection(), OdDbObjectIdArray({a}));
  OdGsModel* model = view->graphicsModel(false);
  class Path : public OdGiPathNode
  {
  public:
    explicit Path(OdDbStub* id) : m_id(id) {}
    const OdGiPathNode* parent() const override { return nullptr; }
    OdDbStub* persistentDrawableId() const override { return m_id; }
    const OdGiDrawable* transientDrawable() const override { return nullptr; }
    OdGsMarker selectionMarker() const override { return kNullSubentIndex; }
    OdDbStub* m_id;
  };
  EXPECT_TRUE(model->isHighlighted(Path(a.stub())));

  // Esc with no command running empties it through the console.
  m_pService->clearSelectionOf(view);
  EXPECT_TRUE(console->selections.empty());
  EXPECT_TRUE(view->shownSelection().isEmpty());
  EXPECT_FALSE(model->isHighlighted(Path(a.stub())));
}

TEST_F(ViewSystemTest, RepresentationAndNameAreKeptPerView)
{
  IkvnView* view = m_pViews->viewOfDatabase(m_pDb, 0, 0, true);
  ASSERT_NE(view, nullptr);
  // Nothing stored yet: the 3D representation.
  EXPECT_EQ(view->representationType(0), int(IkvnView::kCAD3D));

  view->setRepresentationType(IkvnView::kArtistic2D, 0);
  EXPECT_EQ(view->representationType(), int(IkvnView::kArtistic2D));
  // Stored in the drawing as a field under the viewport's handle.
  OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
  const OdString key = OdString::fromQString(kvnRepresentationStore::keyOf(m_pDb->activeViewportId()));
  OdDbFieldPtr pField = OdDbField::cast(pNod->getAt(key, OdDb::kForRead));
  ASSERT_FALSE(pField.isNull());
  EXPECT_EQ(pField->getFieldCode(OdDbField::kTextField).toQString(), QStringLiteral("Artistic2D"));
  pField.release();
  pNod.release();

  // Another view of the drawing reads what the drawing holds.
  IkvnView* second = m_pViews->viewOfDatabase(m_pDb, 0, 1, true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->representationType(0), int(IkvnView::kArtistic2D));

  // Types outside 0..4 change nothing; other viewport selectors are kept apart.
  view->setRepresentationType(7, 0);
  view->setRepresentationType(-1, 0);
  EXPECT_EQ(view->representationType(0), int(IkvnView::kArtistic2D));
  view->setRepresentationType(IkvnView::kNavigation3D, 3);
  EXPECT_EQ(view->representationType(3), int(IkvnView::kNavigation3D));
  EXPECT_EQ(view->representationType(0), int(IkvnView::kArtistic2D));

  for (int type = 0; type < kvnRepresentationStore::kTypeCount; ++type)
  {
    view->setRepresentationType(type, 0);
    EXPECT_EQ(view->representationType(0), type);
  }

  view->setViewName(QStringLiteral("3D"));
  EXPECT_EQ(view->viewName(), QStringLiteral("3D"));
  EXPECT_EQ(second->viewName(), QString());
}

// A dock of the main window growing (a command's tool panel) shrinks the
// drawing window: the view, parallel or perspective, keeps its scale and the
// point at its centre, so a pick made next lands where the user aimed. So
// does a view drawn once and resized again and again while hidden before its
// next frame.
TEST_F(ViewSystemTest, TheViewKeepsItsScaleAndCentreWhenADockChangesSize)
{
  QMainWindow mainWindow;
  mainWindow.resize(900, 700);
  IkvnView* view = m_pViews->viewOfDatabase(m_pDb, 0, 0, true);
  ASSERT_NE(view, nullptr);
  QMdiArea* area = qobject_cast<QMdiArea*>(mainWindow.centralWidget());
  ASSERT_NE(area, nullptr);
  mainWindow.show();
  area->subWindowList().first()->showMaximized();
  QApplication::processEvents();
  kvnViewCore* core = dynamic_cast<kvnViewCore*>(view);
  ASSERT_NE(core, nullptr);
  const QSize before = core->deviceSize();
  // The distances in pixels of points 10 units right of and above the centre.
  const auto expectScaleAndCentre = [&](double scale) {
    const QSize now = core->deviceSize();
    const QPointF centre = core->worldToPixel(OdGePoint3d(50, 50, 0));
    EXPECT_NEAR(centre.x(), now.width() / 2.0, 1.0);
    EXPECT_NEAR(centre.y(), now.height() / 2.0, 1.0);
    EXPECT_NEAR(core->worldToPixel(OdGePoint3d(60, 50, 0)).x() - centre.x(), scale, 1e-6 * scale + 0.01);
    EXPECT_NEAR(centre.y() - core->worldToPixel(OdGePoint3d(50, 60, 0)).y(), scale, 1e-6 * scale + 0.01);
  };

  for (const bool perspective : {false, true})
  {
    SCOPED_TRACE(perspective ? "perspective" : "parallel");
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 0, perspective);
    ASSERT_EQ(core->gsView()->isPerspective(), perspective);
    const double scale =
      core->worldToPixel(OdGePoint3d(60, 50, 0)).x() - core->worldToPixel(OdGePoint3d(50, 50, 0)).x();
    ASSERT_GT(scale, 0.0);
    for (const int height : {250, 60})
    {
      SCOPED_TRACE(height);
      QDockWidget dock(QStringLiteral("Panel"), &mainWindow);
      QWidget panel;
      panel.setFixedHeight(height);
      dock.setWidget(&panel);
      mainWindow.addDockWidget(Qt::BottomDockWidgetArea, &dock);
      QApplication::processEvents();
      ASSERT_LT(core->deviceSize().height(), before.height()) << "the dock takes room from the drawing";
      expectScaleAndCentre(scale);
      EXPECT_EQ(core->gsView()->isPerspective(), perspective);
      mainWindow.removeDockWidget(&dock);
      dock.setWidget(nullptr);
      QApplication::processEvents();
    }
    // Drawn, then two sizes while hidden, before the next frame.
    core->image();
    core->resizeDevice(before - QSize(0, 120), false);
    core->resizeDevice(before - QSize(40, 200), false);
    expectScaleAndCentre(scale);
    core->resizeDevice(before, false);
  }
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

// An object appended, changed or erased outside any command or prompt (a
// grip menu's edit, a command's last copy) is painted without a mouse move,
// and what the widget paints shows the change.
TEST_F(ViewSystemTest, AChangedDrawingPaintsWithoutAMouseMove)
{
  const OdDbObjectId id = line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  QMainWindow mainWindow;
  mainWindow.resize(600, 500);
  IkvnView* view = m_pViews->viewOfDatabase(m_pDb, 0, 0, true);
  ASSERT_NE(view, nullptr);
  kvnViewCore* core = dynamic_cast<kvnViewCore*>(view);
  ASSERT_NE(core, nullptr);
  mainWindow.show();
  QApplication::processEvents();
  ASSERT_NE(core->drawingWidget(), nullptr);
  view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 0, false);
  QApplication::processEvents();
  PaintCounter counter;
  core->drawingWidget()->installEventFilter(&counter);
  // The widget's own pixels near the world point, in the palette colour.
  auto painted = [&](const OdGePoint3d& at, int color) {
    const QImage image = core->drawingWidget()->grab().toImage();
    const QPointF p = core->worldToPixel(at);
    return colorNear(image, int(p.x()), int(p.y()), paletteRgb(color));
  };
  OdDbObjectId added;
  const struct
  {
    const char* what;
    std::function<void()> change;
    OdGePoint3d at;
    int color;
    bool shown;
  } cases[] = {
    {"a changed line", [&] { OdDbLinePtr(id.safeOpenObject(OdDb::kForWrite))->setEndPoint(OdGePoint3d(90, 60, 0)); },
     OdGePoint3d(50, 40, 0), 1, true},
    {"an appended copy", [&] { added = line(OdGePoint3d(10, 80, 0), OdGePoint3d(90, 80, 0), 5); },
     OdGePoint3d(50, 80, 0), 5, true},
    {"an erased line", [&] { added.safeOpenObject(OdDb::kForWrite)->erase(); }, OdGePoint3d(50, 80, 0), 5, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    QApplication::processEvents();
    const int before = counter.paints;
    c.change();
    QApplication::processEvents();
    EXPECT_GT(counter.paints, before);
    EXPECT_EQ(painted(c.at, c.color), c.shown);
  }
  QApplication::processEvents();
  const int idle = counter.paints;
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, idle) << "nothing changed, nothing painted";
  core->drawingWidget()->removeEventFilter(&counter);
}

OdCmColor aciColor(OdInt16 index)
{
  OdCmColor color;
  color.setColorIndex(index);
  return color;
}

// A dimension style's change shows on its dimensions without a regeneration.
TEST_F(ViewSystemTest, ADimensionStylesChangeIsDrawnAtOnce)
{
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::createObject();
  style->setName(OD_T("Red"));
  style->setDimclrd(aciColor(1));
  style->setDimclre(aciColor(1));
  OdDbObjectId styleId;
  {
    OdDbDimStyleTablePtr styles = m_pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    styleId = styles->add(style);
  }
  style.release();
  OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
  dim->setDatabaseDefaults(m_pDb);
  dim->setDimensionStyle(styleId);
  dim->setXLine1Point(OdGePoint3d(10, 20, 0));
  dim->setXLine2Point(OdGePoint3d(90, 20, 0));
  dim->setDimLinePoint(OdGePoint3d(50, 50, 0));
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(dim);
  }
  dim.release();
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);
  // Along the dimension line, away from its text.
  const QPoint at = px(20, 50);
  ASSERT_TRUE(colorNear(view->image(), at.x(), at.y(), paletteRgb(1)));
  {
    OdDbDimStyleTableRecordPtr edited = styleId.safeOpenObject(OdDb::kForWrite);
    edited->setDimclrd(aciColor(5));
  }
  EXPECT_TRUE(colorNear(view->image(), at.x(), at.y(), paletteRgb(5)));
}

TEST_F(ViewSystemTest, DocumentWindowsLiveInTheMainWindowsArea)
{
  line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  TopicListener listener;
  IkvnServices* app = IkvnServices::instance();
  app->registerService(QStringLiteral("<event-refresh:window_added>|<event-refresh:window_removed>"), &listener);
  {
    QMainWindow mainWindow;
    mainWindow.resize(900, 700);
    IkvnView* view = m_pViews->viewOfDatabase(m_pDb, 0, 0, true);
    ASSERT_NE(view, nullptr);
    QMdiArea* area = qobject_cast<QMdiArea*>(mainWindow.centralWidget());
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow* window = area->subWindowList().first();
    EXPECT_EQ(qobject_cast<IkvnView*>(window), view);
    EXPECT_EQ(dynamic_cast<QMdiSubWindow*>(view), window);
    QWidget* drawing = view->widget();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->objectName(), QStringLiteral("kvnView"));
    // Offscreen there is no OpenGL drawing: the widget shows the view's bitmap image.
    kvnViewWidget* drawingWidget = qobject_cast<kvnViewWidget*>(drawing);
    ASSERT_NE(drawingWidget, nullptr);
    EXPECT_EQ(drawingWidget->glWidget(), nullptr);
    EXPECT_EQ(drawing->windowTitle(), QStringLiteral("Drawing"));
    EXPECT_EQ(listener.received, QStringList{QStringLiteral("<event-refresh:window_added>=Drawing")});

    // The mouse on the drawing widget: a click on the line selects it.
    mainWindow.show();
    window->showMaximized();
    QApplication::processEvents();
    kvnViewCore* core = dynamic_cast<kvnViewCore*>(view);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->deviceSize(), drawing->size());
    m_pViews->zoomExtents(m_pDb);
    const QPoint onLine = core->worldToPixel(OdGePoint3d(50, 20, 0)).toPoint();
    ASSERT_TRUE(drawing->rect().contains(onLine));
    {
      QMouseEvent press(QEvent::MouseButtonPress, onLine, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, onLine, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(drawing, &press);
      QApplication::sendEvent(drawing, &release);
      EXPECT_EQ(selected().size(), 1u);
    }
    // A right click without a drag opens the application's context menu once it holds entries.
    {
      QMenu context;
      kvnTestApplication::instance()->contextMenu = &context;
      auto rightClick = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, onLine, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, onLine, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(drawing, &press);
        QApplication::sendEvent(drawing, &release);
      };
      rightClick();
      EXPECT_FALSE(context.isVisible());
      context.addAction(QStringLiteral("Erase"));
      rightClick();
      EXPECT_TRUE(context.isVisible());
      context.close();
      kvnTestApplication::instance()->contextMenu = nullptr;
    }
    if (!qEnvironmentVariableIsEmpty("KVN_KEEP_IMAGES"))
      drawing->grab().save(QDir(qEnvironmentVariable("KVN_KEEP_IMAGES")).filePath(QStringLiteral("viewsystem-window.png")));
    // The wheel zooms in about the cursor.
    const double width = view->fieldWidth();
    QWheelEvent wheel(QPointF(onLine), QPointF(drawing->mapToGlobal(onLine)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(drawing, &wheel);
    EXPECT_LT(view->fieldWidth(), width);
    EXPECT_EQ(m_pViews->viewAtPoint(drawing->mapToGlobal(QPoint(5, 5)), true, true), view);

    // A renderer kind takes the drawing widget's place and gives it back when it goes.
    int made = 0;
    m_pViews->registerViewKind(QStringLiteral("UnrealRender"), QStringLiteral("Navigation"), [&](OdDbDatabase* db) {
      ++made;
      EXPECT_EQ(db, m_pDb.get());
      return new QLabel(QStringLiteral("navigation"));
    });
    view->setRenderer(QStringLiteral("UnrealRender"));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(view->rendererName(), QStringLiteral("UnrealRender"));
    EXPECT_FALSE(drawing->isVisibleTo(window));
    m_pViews->unregisterViewKind(QStringLiteral("UnrealRender"));
    EXPECT_EQ(view->rendererName(), QString());
    EXPECT_TRUE(drawing->isVisibleTo(window));

    m_pViews->closeAllDocuments(false);
    QApplication::processEvents();
    EXPECT_EQ(m_pViews->viewOfDatabase(m_pDb), nullptr);
    EXPECT_TRUE(listener.received.contains(QStringLiteral("<event-refresh:window_removed>=Drawing")));
  }
  app->unregisterService(QStringLiteral("<event-refresh:window_added>|<event-refresh:window_removed>"), &listener);
}

// The module's strings go with it: a document area it made for a main window
// goes too, and the window outlives the module.
TEST_F(ViewSystemTest, ADocumentAreaMadeForTheWindowGoesWithTheModule)
{
  QMainWindow mainWindow;
  ASSERT_NE(m_pViews->viewOfDatabase(m_pDb, 0, 0, true), nullptr);
  ASSERT_NE(qobject_cast<QMdiArea*>(mainWindow.centralWidget()), nullptr);
  m_pModule.release();
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  EXPECT_EQ(mainWindow.centralWidget(), nullptr);

  // An area of the window's own stays when the module goes.
  m_pModule = odrxDynamicLinker()->loadModule(kModuleName, false);
  m_pViews = getViewSystem();
  ASSERT_NE(m_pViews, nullptr);
  QMdiArea* area = new QMdiArea;
  mainWindow.setCentralWidget(area);
  ASSERT_NE(m_pViews->viewOfDatabase(m_pDb, 0, 0, true), nullptr);
  EXPECT_EQ(area->subWindowList().size(), 1);
  m_pModule.release();
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  EXPECT_EQ(mainWindow.centralWidget(), area);
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

#include "kvnViewSystemTests.moc"

TEST_F(ViewSystemTest, AViewManagesTheDynamicDrawablesItKnows)
{
  const OdDbObjectId first = line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), 1);
  const OdDbObjectId second = line(OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0), 1);
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);
  IkvnDynamicDrawablesManager* manager = view->dynamicDrawablesManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager, view->dynamicDrawablesManager()) << "one manager for the view's life";
  EXPECT_FALSE(manager->isKnown(first));
  manager->registerDrawable(first);
  manager->registerDrawable(OdDbObjectId());
  EXPECT_TRUE(manager->isKnown(first));
  EXPECT_TRUE(manager->isShown(first));
  EXPECT_FALSE(manager->isKnown(second));
  EXPECT_FALSE(manager->isKnown(OdDbObjectId()));
  manager->forgetDrawable(first);
  EXPECT_FALSE(manager->isKnown(first));
  ASSERT_NE(manager->view(), nullptr);
  EXPECT_EQ(manager->view()->graphicsView(), view->graphicsView());
  EXPECT_TRUE(manager->view()->showsAllInRender());
}

TEST_F(ViewSystemTest, ANamedViewKeepsItsImageFrameAndGivesTheActiveViewportItsCamera)
{
  OdDbViewTablePtr table = m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
  OdDbViewTableRecordPtr record = OdDbViewTableRecord::createObject();
  record->setName(OD_T("South"));
  record->setTarget(OdGePoint3d(5, 6, 0));
  record->setViewDirection(OdGeVector3d(0, -1, 0));
  const OdDbObjectId id = table->add(record);
  record.release();
  table.release();

  // Without a frame the caller's defaults stay.
  int width = 100, height = 100;
  double rect[4] = {0, 0, 100, 100};
  bool partial = false;
  EXPECT_FALSE(m_pViews->viewImageFrame(id, width, height, rect, partial));
  EXPECT_EQ(width, 100);
  const double quarter[4] = {25, 25, 75, 75};
  EXPECT_FALSE(m_pViews->setViewImageFrame(id, 0, 1080, quarter, true));
  EXPECT_FALSE(m_pViews->setViewImageFrame(m_pDb->getModelSpaceId(), 1920, 1080, quarter, true));
  ASSERT_TRUE(m_pViews->setViewImageFrame(id, 1920, 1080, quarter, true));
  ASSERT_TRUE(m_pViews->viewImageFrame(id, width, height, rect, partial));
  EXPECT_EQ(width, 1920);
  EXPECT_EQ(height, 1080);
  EXPECT_EQ(rect[0], 25.0);
  EXPECT_EQ(rect[3], 75.0);
  EXPECT_TRUE(partial);

  ASSERT_TRUE(m_pViews->applyNamedView(QStringLiteral("South"), m_pDb.get()));
  OdDbViewportTableRecordPtr viewport = m_pDb->activeViewportId().safeOpenObject();
  EXPECT_TRUE(viewport->target().isEqualTo(OdGePoint3d(5, 6, 0)));
  EXPECT_TRUE(viewport->viewDirection().normal().isEqualTo(OdGeVector3d(0, -1, 0)));
  EXPECT_FALSE(m_pViews->applyNamedView(QStringLiteral("North"), m_pDb.get()));
}

// The tabs under a document window's drawing: "Model" and the paper layout
// of a new drawing; choosing one makes its layout current and the view shows
// it, and a layout made current elsewhere (TILEMODE typed) selects its tab.
TEST_F(ViewSystemTest, TheLayoutTabsSwitchTheLayoutTheViewShows)
{
  line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  QMainWindow mainWindow;
  mainWindow.resize(900, 700);
  IkvnView* view = m_pViews->viewOfDatabase(m_pDb, 0, 0, true);
  ASSERT_NE(view, nullptr);
  QMdiSubWindow* window = dynamic_cast<QMdiSubWindow*>(view);
  ASSERT_NE(window, nullptr);
  QTabBar* tabs = window->findChild<QTabBar*>(QStringLiteral("kvnLayoutTabs"));
  ASSERT_NE(tabs, nullptr);
  auto texts = [tabs] {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
      out.append(tabs->tabText(i));
    return out;
  };
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Model"), QStringLiteral("Layout1")}));
  EXPECT_EQ(tabs->currentIndex(), 0);
  kvnViewCore* core = dynamic_cast<kvnViewCore*>(view);
  ASSERT_NE(core, nullptr);
  auto shows = [&] {
    core->image();
    return core->layoutHelper() ? core->layoutHelper()->layoutId() : OdDbObjectId();
  };
  EXPECT_EQ(shows(), m_pDb->findLayoutNamed(OD_T("Model")));

  tabs->setCurrentIndex(1);
  EXPECT_FALSE(m_pDb->getTILEMODE());
  EXPECT_EQ(m_pDb->getSysVar(OD_T("CTAB"))->getString(), OdString(OD_T("Layout1")));
  EXPECT_EQ(shows(), m_pDb->findLayoutNamed(OD_T("Layout1")));
  EXPECT_NE(dynamic_cast<OdGsPaperLayoutHelper*>(core->layoutHelper()), nullptr);

  m_pDb->setSysVar(OD_T("TILEMODE"), OdResBuf::newRb(OdResBuf::kRtBool, true));
  EXPECT_EQ(shows(), m_pDb->findLayoutNamed(OD_T("Model")));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(texts().size(), 2);
  m_pViews->closeAllDocuments(false);
  QApplication::processEvents();
}

// A paper layout shows its sheet, white on grey, and a viewport appended to
// it (as "mview" does) shows the model at once, inside the viewport.
TEST_F(ViewSystemTest, APaperLayoutShowsItsSheetAndAViewportAddedToIt)
{
  line(OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  QMainWindow mainWindow;
  mainWindow.resize(900, 700);
  IkvnView* view = m_pViews->viewOfDatabase(m_pDb, 0, 0, true);
  kvnViewCore* core = dynamic_cast<kvnViewCore*>(view);
  ASSERT_NE(core, nullptr);
  mainWindow.show();
  m_pDb->setCurrentLayout(OD_T("Layout1"));
  QApplication::processEvents();
  auto at = [&](double x, double y) {
    const QImage& image = core->image();
    const QPointF p = core->worldToPixel(OdGePoint3d(x, y, 0));
    return image.valid(int(p.x()), int(p.y())) ? image.pixel(int(p.x()), int(p.y())) & 0xffffff : 0u;
  };
  // The new drawing's A4 sheet across, 297 x 210.
  EXPECT_EQ(at(148.5, 105), 0xffffffu) << "the sheet";
  EXPECT_EQ(at(-4, 105), 0xa0a0a0u) << "the desk round it";

  // The paper's own viewport and one of 200 x 100 on the middle of the sheet
  // onto the model round (50, 20), 80 units across.
  {
    OdDbBlockTableRecordPtr paper = m_pDb->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectIdArray viewports;
    for (int number : {1, 2})
    {
      OdDbViewportPtr p = OdDbViewport::createObject();
      p->setNumber(OdInt16(number));
      p->setCenterPoint(OdGePoint3d(148.5, 105, 0));
      p->setWidth(number == 1 ? 297 : 200);
      p->setHeight(number == 1 ? 210 : 100);
      p->setViewCenter(number == 1 ? OdGePoint2d(148.5, 105) : OdGePoint2d(50, 20));
      p->setViewHeight(number == 1 ? 210 : 40);
      p->setOn();
      viewports.append(paper->appendOdDbEntity(p));
    }
    OdDbLayoutPtr layout = m_pDb->currentLayoutId().safeOpenObject(OdDb::kForWrite);
    layout->setViewportArray(viewports);
  }
  QApplication::processEvents();
  // The model's red line through the viewport's middle, and the sheet bare above the viewport.
  const QPointF middle = core->worldToPixel(OdGePoint3d(148.5, 105, 0));
  EXPECT_TRUE(colorNear(core->image(), int(middle.x()), int(middle.y()), paletteRgb(1)));
  EXPECT_EQ(at(148.5, 170), 0xffffffu) << "above the viewport";
  m_pViews->closeAllDocuments(false);
  QApplication::processEvents();
}

// Commands that pick in the active view ask the drawing's active viewport for
// its graphics view: each view of the drawing answers there while it is the
// active one, a view of another drawing never, and nothing once it is closed.
TEST_F(ViewSystemTest, TheActiveViewportAnswersTheActiveViewOfItsDrawing)
{
  const auto viewportView = [](OdDbDatabase* db) -> OdGsView* {
    OdDbObjectPtr viewport = db->activeViewportId().openObject();
    OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(viewport);
    return data.isNull() ? nullptr : data->gsView(viewport);
  };
  EXPECT_EQ(viewportView(m_pDb), nullptr);
  kvnViewCore* first = topView();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->gsView(), nullptr);
  EXPECT_EQ(viewportView(m_pDb), first->gsView());

  OdDbDatabasePtr other = odDbCreateDatabase(&m_services, OdDb::kMetric);
  kvnViewCore* otherView = dynamic_cast<kvnViewCore*>(m_pViews->viewOfDatabase(other, 0, 0, true));
  ASSERT_NE(otherView, nullptr);
  EXPECT_EQ(viewportView(other), otherView->gsView());
  EXPECT_EQ(viewportView(m_pDb), first->gsView()) << "a view of another drawing takes nothing of this one";

  kvnViewCore* second = dynamic_cast<kvnViewCore*>(m_pViews->viewOfDatabase(m_pDb, 0, 1, true));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_EQ(viewportView(m_pDb), second->gsView());
  first->activate(true);
  EXPECT_EQ(viewportView(m_pDb), first->gsView());

  first->closeView();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(viewportView(m_pDb), second->gsView()) << "the drawing's view left open takes its place";
  second->closeView();
  otherView->closeView();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(viewportView(m_pDb), nullptr);
  EXPECT_EQ(viewportView(other), nullptr);
}

// The distance command's UCS row: a point's image is its coordinates in the
// drawing's current UCS, off the UCS plane too, and far from the origin.
TEST_F(ViewSystemTest, APointsImageIsItsPlaceInTheDrawingsUcs)
{
  kvnViewCore* view = topView();
  ASSERT_NE(view, nullptr);
  const struct
  {
    const char* name;
    OdGePoint3d origin;
    OdGeVector3d x, y;
    OdGePoint3d world, image;
  } cases[] = {
    {"world", OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, {3, 4, 0}, {3, 4, 0}},
    {"above the plane", OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, {3, 4, 5}, {3, 4, 5}},
    {"turned 90 degrees and moved", {10, 0, 0}, OdGeVector3d::kYAxis, -OdGeVector3d::kXAxis, {3, 4, 0}, {4, 7, 0}},
    {"standing on the XZ plane", {0, 0, 2}, OdGeVector3d::kXAxis, OdGeVector3d::kZAxis, {3, 4, 5}, {3, 3, -4}},
    {"survey, millimetres", {2600000000.0, 1200000000.0, 0}, OdGeVector3d::kYAxis, -OdGeVector3d::kXAxis,
     {2600003000.0, 1200004000.0, 0}, {4000, -3000, 0}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(m_pDb->setCurrentUCS(c.origin, c.x, c.y), eOk);
    OdGePoint3d image;
    ASSERT_TRUE(view->projectPoint(c.world, image, 0));
    EXPECT_LT(image.distanceTo(c.image), 1e-6) << image.x << ", " << image.y << ", " << image.z;
  }
}
