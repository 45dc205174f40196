#ifndef KVN_WALL_TEST_FIXTURE_H
#define KVN_WALL_TEST_FIXTURE_H
// A run time with the spline, mesh and wall classes, a metric drawing and a
// console that keeps every line printed and every command posted.
#include "kvnCurvesTestFixture.h"
#include "../../builders/tests/kvnSiteEntityTestFixture.h"

#include "kvnDbWall.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include <QStringList>

class kvnRecordingConsole : public kvnFakeConsole
{
public:
  QStringList posted;
  QStringList lines;

  void queueCommand(const QString& command, bool echo, OdRxObject* db, int timeStep) override
  {
    posted.append(command);
    kvnFakeConsole::queueCommand(command, echo, db, timeStep);
  }
  void printLine(const OdString& text, int destination) override
  {
    lines.append(text.toQString());
    kvnFakeConsole::printLine(text, destination);
  }
};

class WallFixture : public kvnSiteEntityTest<CurvesTest, kvnDbWall>
{
protected:
  void SetUp() override
  {
    kvnSiteEntityTest::SetUp();
    app().registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    app().unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    kvnSiteEntityTest::TearDown();
  }
  static kvnTestApplication& app() { return *kvnTestApplication::instance(); }

  // A wall along the passing points, in the drawing.
  kvnDbWallPtr wallAlong(std::initializer_list<OdGePoint3d> points, bool inDrawing = true)
  {
    kvnDbWallPtr wall = kvnDbWall::createObject();
    kvnDbXSpline::fromPassingPoints(pts(points), kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(wall.get()));
    if (inDrawing)
      addToModelSpace(wall);
    wall->resetUnits(m_pDb);
    return wall;
  }

  kvnRecordingConsole m_console;
};

#endif
