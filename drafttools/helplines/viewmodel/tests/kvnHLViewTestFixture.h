/*
 * Gives each help-line test a runtime, an empty metric drawing and a console that records calls
 * instead of showing anything. SetUp registers that console as the console service, so text and
 * panels sent to the service end up in m_console, where the test reads them. It also removes
 * settings left by earlier tests, so each test starts from first-use values. A view is made only
 * when a test calls showInView. TearDown then undoes the steps in reverse: views, view module,
 * drawing, runtime.
 */
#ifndef KVN_HL_VIEW_TEST_FIXTURE_H
#define KVN_HL_VIEW_TEST_FIXTURE_H
// A drawing shown in a view of the view system's stand-in (a top view of
// the square 0..100), a console that records what it is told, and helpers
// for the entities of the help-line tests.
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"
#include "../../../module/tests/kvnTestCurves.h"

#include "IkvnViewSystem.h"

#include "OdDbArc.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdGsView.h"
#include "OdRxDynamicLinker.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The console's lines, its tool panels and a working selection.
class HLRecordingConsole : public kvnFakeConsole
{
public:
  QStringList lines;
  // The panels open at the moment, while the two counters below only grow. A panel shown and
  // removed leaves this list empty and both counters at 1.
  QList<OdPropSource*> panels;
  int panelsShown = 0, panelsRemoved = 0;
  // Null until a test sets it, and handed out as the working selection.
  OdDbSelectionSetPtr selection;
  void printLine(const OdString& text, int) override { lines.append(text.toQString()); }
  void showToolPanel(OdRxObject*, OdPropSource* source, bool) override
  {
    ++panelsShown;
    panels.append(source);
  }
  void removeToolPanel(OdRxObject*, OdPropSource* source) override
  {
    ++panelsRemoved;
    panels.removeAll(source);
  }
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return selection; }
};

class HLViewTest : public ::testing::Test
{
protected:
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }

  void SetUp() override
  {
    // The runtime comes first because the drawing is created with its services.
    m_runtime.reset(new OdDbRuntimeScope);
    odDbRegisterGeometricEntities();
    m_db = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_console.current = m_db.get();
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("kvnDbHLVM"));
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/templatesFolder"));
  }
  void TearDown() override
  {
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("kvnDbHLVM"));
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    if (!m_viewModule.isNull())
    {
      // The views refer to the drawing and their code is in the module, so they go before either
      // of them.
      if (IkvnViewSystem* views = getViewSystem())
        views->releaseViews(m_db.get());
      m_viewModule.release();
      odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
    }
    // Released before the runtime whose services it uses.
    m_db.release();
    m_runtime.reset();
  }

  // The view of the drawing, looking down on the square 0..100.
  OdGsView* showInView()
  {
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    // Stored even if the view then cannot be made, so TearDown unloads the module in that case
    // too. A null return means there is no view, and the caller has to check for it.
    m_viewModule = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    if (m_viewModule.isNull() || !getViewSystem())
      return nullptr;
    IkvnView* view = getViewSystem()->viewOfDatabase(m_db.get(), 0, 0, true);
    if (!view || !view->graphicsView())
      return nullptr;
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 50.0, false);
    return view->graphicsView();
  }

  OdDbObjectId append(OdDbEntity* entity)
  {
    // Model space stays open for write only until this pointer goes out of scope at the return.
    OdDbBlockTableRecordPtr space = m_db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(a);
    l->setEndPoint(b);
    return append(l);
  }
  OdDbObjectId circle(const OdGePoint3d& centre, double radius)
  {
    return append(kvnNewCircle(centre, radius));
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_db;
  HLRecordingConsole m_console;
  OdRxModulePtr m_viewModule;
};

#endif
