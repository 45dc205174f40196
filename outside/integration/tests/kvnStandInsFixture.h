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
#include "kvnTestSupport.h"

#include "OdCmColor.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>

#include <functional>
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

  IkvnConsole* m_console = nullptr;
  IkvnViewSystem* m_views = nullptr;
  IkvnPropSystem* m_props = nullptr;
  kvnITablesModule* m_tables = nullptr;
};

#endif
