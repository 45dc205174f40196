/*
 * Builds the drawing environment each test runs in: services and database, a scripted command
 * context, a bitmap view, and a grip manager attached to that view and context. Tests put entities
 * into model space, select them and look up grips by world coordinates, which the helpers turn
 * into device pixels. One selection set is shared by the tests and the manager, so both work on
 * the same contents. Objects are made from the runtime upward and are let go with the manager
 * first and the runtime last.
 */
#ifndef KVN_GRIP_TEST_FIXTURE_H
#define KVN_GRIP_TEST_FIXTURE_H
// A drawing shown in a 400 x 400 pixel bitmap view over 100 x 100 units
// (4 pixels a unit, y up), a grip manager attached to it with a scripted
// command context, and the view system's stand-in loaded.
#include "OdExGripManager.h"

#include "OdDbServicesTestUtils.h"
#include "kvnTestSupport.h"

#include "ExDbCommandContext.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"
#include "OdGsView.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <memory>

class GripTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    odedInitialize();
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pViewModule = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_pSet = OdDbSelectionSet::createObject(m_pDb);
    m_pSource = OdEdScriptedInputSource::createObject();
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    m_pDevice = OdGsDevice::cast(m_runtime->services().gsBitmapDevice());
    ASSERT_FALSE(m_pDevice.isNull());
    m_pGiContext = OdGiContextForDbDatabase::createObject();
    m_pGiContext->setDatabase(m_pDb);
    m_pHelper = OdDbGsManager::setupActiveLayoutViews(m_pDevice, m_pGiContext);
    // Device y runs downward, so the lower left corner is (0, 400) and the upper right one (400,
    // 0).
    m_pHelper->onSize(OdGsDCRect(OdGsDCPoint(0, 400), OdGsDCPoint(400, 0)));
    view()->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    m_pSource->setActiveView(view());
    attach();
  }
  void TearDown() override
  {
    // The manager goes first, while the view, context and selection it was attached to still
    // exist. The runtime goes last, since the database was created with its services.
    m_manager.reset();
    m_pSource->setActiveView(nullptr);
    m_pHelper.release();
    m_pDevice.release();
    m_pGiContext.release();
    m_pContext.release();
    m_pSource.release();
    m_pSet.release();
    m_pDb.release();
    m_pViewModule.release();
    odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
    odedUninitialize();
    m_runtime.reset();
  }

  // Swaps in a fresh manager on the same view. The callback reads m_pSet when it is called, so the
  // fixture has to outlive the manager.
  void attach()
  {
    m_manager.reset(new OdStaticRxObject<OdExGripManager>());
    OdDbSelectionSetPtr pSet = m_pSet;
    m_manager->attachHost(m_pHelper, m_pHelper->gsModel(), m_pContext.get(),
                          [this](OdDbCommandContext*) { return m_pSet; });
  }

  OdGsView* view() const { return m_pHelper->activeView(); }
  OdExGripManager& grips() { return *m_manager; }

  OdDbObjectId append(OdDbEntity* pEnt)
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return ms->appendOdDbEntity(pEnt);
  }
  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(a);
    p->setEndPoint(b);
    return append(p);
  }
  void select(std::initializer_list<OdDbObjectId> ids)
  {
    // Ids of earlier calls stay in the set, so selections add up.
    for (const OdDbObjectId& id : ids)
      m_pSet->append(id);
    grips().syncWithSelection(m_pSet);
  }
  // Device pixel of a world point.
  static int px(double x) { return int(x * 4); }
  // World y = 75 gives 400 - 300 = pixel row 100.
  static int py(double y) { return int(400 - y * 4); }

  OdExGripDataPtrArray gripsAt(double x, double y)
  {
    OdExGripDataPtrArray out;
    grips().gripsAtScreenPoint(px(x), py(y), out);
    return out;
  }
  size_t gripCount()
  {
    size_t n = 0;
    // Grips sit on the record itself and on its subentity sets; both are counted.
    for (auto& r : grips().entityRecords)
    {
      n += r.second.grips.size();
      for (auto& s : r.second.subentSets)
        n += s.grips.size();
    }
    return n;
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdRxModulePtr m_pViewModule;
  OdDbDatabasePtr m_pDb;
  OdDbSelectionSetPtr m_pSet;
  OdEdScriptedInputSourcePtr m_pSource;
  ExDbCommandContextPtr m_pContext;
  OdGsDevicePtr m_pDevice;
  OdGiContextForDbDatabasePtr m_pGiContext;
  OdGsLayoutHelperPtr m_pHelper;
  std::unique_ptr<OdStaticRxObject<OdExGripManager>> m_manager;
};

#endif
