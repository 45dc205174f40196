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
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdCmColor.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdEdCommandStack.h"
#include "OdEdInitialize.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
  return os << s.toStdString();
}

// A command whose body is a function, in the group "kvnStandInsTests".
class kvnTestCommand : public OdEdCommand
{
public:
  static OdEdCommandPtr create(const QString& name, std::function<void(OdEdCommandContext*)> body)
  {
    OdSmartPtr<kvnTestCommand> p = OdRxObjectImpl<kvnTestCommand>::createObject();
    p->m_name = OdString::fromQString(name);
    p->m_body = std::move(body);
    return p;
  }
  static const OdChar* group() { return OD_T("kvnStandInsTests"); }
  OdString groupName() const override { return group(); }
  OdString globalName() const override { return m_name; }
  void execute(OdEdCommandContext* pCtx) override { m_body(pCtx); }

protected:
  kvnTestCommand() = default;

private:
  OdString m_name;
  std::function<void(OdEdCommandContext*)> m_body;
};

class StandInsTest : public ::testing::Test
{
protected:
  // The names the program's module table uses.
  static std::vector<const OdChar*> moduleNames()
  {
    return {OD_T("kvnConsole.dll"), OD_T("kvnViewSystem.dll"), OD_T("kvnPropSystem.dll"), OD_T("kvnTables")};
  }

  void SetUp() override
  {
    odrxInitialize(&m_system);
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pDbModule = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
    odDbRegisterGeometricEntities();
    odedInitialize();
    loadStandIns();
  }

  void TearDown() override
  {
    unloadStandIns();
    odedRegCmds()->removeGroup(kvnTestCommand::group());
    odedUninitialize();
    odDbUnregisterGeometricEntities();
    m_pDbModule = nullptr;
    odrxUninitialize();
  }

  void loadStandIns()
  {
    for (const OdChar* name : moduleNames())
    {
      OdRxModulePtr module = odrxDynamicLinker()->loadModule(name, false);
      ASSERT_FALSE(module.isNull()) << OdString(name).toQString();
      m_modules.push_back({OdString(name), module});
    }
    m_console = getConsole();
    m_views = getViewSystem();
    m_props = kvnFindService<IkvnPropSystem>();
    m_tables = kvnFindService<kvnITablesModule>();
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
    while (!m_modules.empty())
    {
      const OdString name = m_modules.back().first;
      m_modules.pop_back();
      odrxDynamicLinker()->unloadModule(name);
    }
  }

  void addCommand(const QString& name, std::function<void(OdEdCommandContext*)> body)
  {
    odedRegCmds()->addCommand(kvnTestCommand::create(name, std::move(body)).get());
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

  static int entityCount(OdDbDatabase* db)
  {
    int count = 0;
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      ++count;
    return count;
  }

  static QString handleOf(const OdDbObjectId& id) { return id.getHandle().ascii().toQString(); }
  // A path as one word of a command text.
  static QString quoted(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

  static QRgb paletteRgb(int index)
  {
    const ODCOLORREF c = odcmAcadPalette(ODRGB(255, 255, 255))[index];
    return qRgb(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c));
  }

  // Whether a pixel of the colour lies within radius pixels of (x, y).
  static bool colorNear(const QImage& image, const QPoint& at, QRgb color, int radius = 2)
  {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
      {
        const QPoint p = at + QPoint(dx, dy);
        if (image.rect().contains(p) && (image.pixel(p) & 0xFFFFFF) == (color & 0xFFFFFF))
          return true;
      }
    return false;
  }

  // The device pixel of a world point in the view.
  static QPoint pixelOf(IkvnView* view, const OdGePoint3d& world)
  {
    QPoint pixel(-1, -1);
    view->worldToScreen(world, pixel);
    return pixel;
  }

  // Runs the event loop until the condition holds (false after the time-out).
  static bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000)
  {
    QElapsedTimer timer;
    timer.start();
    while (!condition())
    {
      if (timer.elapsed() > milliseconds)
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

  OdStaticRxObject<ExSystemServices> m_system;
  OdRxModulePtr m_pDbModule;
  std::vector<std::pair<OdString, OdRxModulePtr>> m_modules;
  IkvnConsole* m_console = nullptr;
  IkvnViewSystem* m_views = nullptr;
  IkvnPropSystem* m_props = nullptr;
  kvnITablesModule* m_tables = nullptr;
};

#endif
