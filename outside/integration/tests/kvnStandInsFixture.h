#ifndef KVN_STAND_INS_FIXTURE_H
#define KVN_STAND_INS_FIXTURE_H

// One running platform per test with the console, view system, property
// system and tables modules loaded by name through the dynamic linker, the
// way the program loads them, and their services found through the
// application. Only the service interfaces are used.
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "kvnITablesModule.h"
#include "kvnModuleTest.h"
#include "kvnImageChecks.h"
#include "kvnModelSpaceOf.h"
#include "kvnTestSupport.h"

#include "OdCmColor.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class StandInsTest : public kvnModuleTest
{
protected:
  // The names the program's module table uses.
  static std::vector<const OdChar*> moduleNames()
  {
    return {OD_T("kvnConsole.dll"), OD_T("kvnViewSystem.dll"), OD_T("kvnPropSystem.dll"), OD_T("kvnTables")};
  }

  void SetUp() override
  {
    startPlatform();
    odDbRegisterGeometricEntities();
    startEditor(OD_T("kvnStandInsTests"));
    loadStandIns();
  }

  void TearDown() override
  {
    unloadStandIns();
    stopEditor();
    odDbUnregisterGeometricEntities();
    stopPlatform();
  }

  void loadStandIns()
  {
    for (const OdChar* name : moduleNames())
      ASSERT_FALSE(loadModule(name).isNull());
    m_console = getConsole();
    m_views = getViewSystem();
    m_props = service<IkvnPropSystem>();
    m_tables = service<kvnITablesModule>();
    ASSERT_NE(m_console, nullptr);
    ASSERT_NE(m_views, nullptr);
    ASSERT_NE(m_props, nullptr);
    ASSERT_NE(m_tables, nullptr);
  }

  void unloadStandIns()
  {
    m_console = nullptr;
    m_views = nullptr;
    m_props = nullptr;
    m_tables = nullptr;
    unloadModules();
  }

  OdDbDatabase* current() const { return OdDbDatabase::cast(m_console->currentDatabase()).get(); }

  static OdDbObjectId addEntity(OdDbDatabase* db, OdDbEntity* entity, int color)
  {
    entity->setColorIndex(OdUInt16(color));
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  static OdDbObjectId addLine(OdDbDatabase* db, const OdGePoint3d& start, const OdGePoint3d& end, int color)
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(start);
    line->setEndPoint(end);
    return addEntity(db, line, color);
  }
  static OdDbObjectId addCircle(OdDbDatabase* db, const OdGePoint3d& center, double radius, int color)
  {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(center);
    circle->setRadius(radius);
    return addEntity(db, circle, color);
  }

  static int entityCount(OdDbDatabase* pDb) { return kvnModelSpaceEntityCount(pDb); }

  static QString handleOf(const OdDbObjectId& id) { return id.getHandle().ascii().toQString(); }
  // A path as one word of a command text.
  static QString quoted(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

  static QRgb paletteRgb(int index)
  {
    const ODCOLORREF c = odcmAcadPalette(ODRGB(255, 255, 255))[index];
    return qRgb(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c));
  }

  // Whether a pixel of the colour lies within radius pixels of the point.
  static bool colorNear(const QImage& image, const QPoint& at, QRgb color, int radius = 2)
  {
    return kvn::testing::colorNear(image, at.x(), at.y(), color, radius);
  }

  // The device pixel of a world point in the view.
  static QPoint pixelOf(IkvnView* view, const OdGePoint3d& world)
  {
    QPoint pixel(-1, -1);
    view->worldToScreen(world, pixel);
    return pixel;
  }

  IkvnConsole* m_console = nullptr;
  IkvnViewSystem* m_views = nullptr;
  IkvnPropSystem* m_props = nullptr;
  kvnITablesModule* m_tables = nullptr;
};

// A new drawing shown in its view, maximised in a main window, so that the
// mouse reaches the view as a user's does.
class StandInsInAWindow : public StandInsTest
{
protected:
  void SetUp() override
  {
    StandInsTest::SetUp();
    if (HasFatalFailure())
      return;
    m_window.reset(new QMainWindow);
    m_window->resize(900, 700);
    m_window->show();
    m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
    m_db = current();
    ASSERT_NE(m_db, nullptr);
    addScene();
    m_view = m_views->viewOfDatabase(m_db);
    ASSERT_NE(m_view, nullptr);
    ASSERT_NE(m_view->widget(), nullptr);
    if (QMdiSubWindow* window = dynamic_cast<QMdiSubWindow*>(m_view))
      window->showMaximized();
    QApplication::processEvents();
  }
  void TearDown() override
  {
    unloadStandIns();
    m_window.reset();
    StandInsTest::TearDown();
  }

  // What the drawing holds before its view is made.
  virtual void addScene() {}

  static void post(std::function<void()> call) { QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection); }

  void mouse(QEvent::Type type, const OdGePoint3d& world, Qt::MouseButton button = Qt::LeftButton)
  {
    const QPoint at = pixelOf(m_view, world);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(m_view->widget(), &event);
  }
  void click(const OdGePoint3d& world)
  {
    mouse(QEvent::MouseButtonPress, world);
    mouse(QEvent::MouseButtonRelease, world);
  }

  std::unique_ptr<QMainWindow> m_window;
  OdDbDatabase* m_db = nullptr;
  IkvnView* m_view = nullptr;
};

#endif
