#ifndef KVN_SWIM_POOL_MODULE_FIXTURE_H
#define KVN_SWIM_POOL_MODULE_FIXTURE_H

// The terrain module with the console, a new drawing in metres and pools made
// in its model space; with a content library, a project and "setob" for the
// tests that take objects from the library.
#include "kvnBorderTestFixture.h"

#include "kvnDbSwimPool.h"
#include "kvnDbXBlock.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnTestSetob.h"

#include "OdDbObjectIterator.h"
#include "OdDbPolyline.h"
#include "../../builders/tests/kvnRectangleOutline.h"
#include "OdEdCommandStack.h"
#include "OdStaticRxObject.h"

#include <QTemporaryDir>

#include <vector>

class SwimPoolModuleTest : public BorderDrawingTest
{
protected:
  SwimPoolModuleTest() : BorderDrawingTest(false) {}

  // A pool in the draft mode over the rectangle, built.
  OdDbObjectId addPool(double x, double y, double w, double h)
  {
    OdDbPolylinePtr outline = kvnRectangleOutline(x, y, w, h);
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    pool->setDatabaseDefaults(m_pDb);
    SSwimPoolParameters p = pool->getParameters();
    p.BuildMode = SWIMPOOL_BUILD_DRAFT;
    pool->setParameters(p);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(pool);
    pool->setCurve(OdDbCurvePtr(outline.get()));
    return id;
  }

  // The model space's entities of the class that are not erased, in order.
  template <class T>
  std::vector<OdDbObjectId> entities() const
  {
    return modelSpaceIdsOf<T>(m_pDb);
  }
};

// The material service over a content library folder, a project folder and
// "setob" answering a preset choice.
class SwimPoolLibraryTest : public SwimPoolModuleTest
{
protected:
  void SetUp() override
  {
    SwimPoolModuleTest::SetUp();
    m_materials.library = m_library.path();
    m_projects.m_root = m_project.path();
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    odedRegCmds()->addCommand(&m_setob);
  }
  void TearDown() override
  {
    odedRegCmds()->removeCmd(OD_T("test"), OD_T("setob"));
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    SwimPoolModuleTest::TearDown();
  }

  // A block "Bench" the drawing holds already: an import of the library's bench reuses it.
  OdDbObjectId addBench()
  {
    OdDbObjectId blockId, containerId;
    kvnOdDbXBlocksManager::newBlockInContainer(m_pDb, blockId, containerId)->setName(OD_T("Bench"));
    return containerId;
  }

  OdStaticRxObject<kvnTestSetob> m_setob;
  kvnFakeMaterialService m_materials;
  kvnFakeProjectManager m_projects;
  QTemporaryDir m_library;
  QTemporaryDir m_project;
};

#endif
