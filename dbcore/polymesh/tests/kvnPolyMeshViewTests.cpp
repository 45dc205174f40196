// The shell a mesh draws in an ordinary view follows the render mode of its
// drawing's document view (through the view system's stand-in).
#include "kvnDbPolyMesh.h"
#include "kvnPolyMeshTestFixture.h"
#include "kvnTestSupport.h"

#include "IkvnViewSystem.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGiRecorder.h"
#include "OdGsView.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

namespace {

const OdChar* const kViewModule = OD_T("kvnViewSystem");

class PolyMeshViewTest : public PolyMeshDrawingTest
{
protected:
  void SetUp() override
  {
    PolyMeshDrawingTest::SetUp();
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pViewModule = odrxDynamicLinker()->loadModule(kViewModule, false);
    ASSERT_FALSE(m_pViewModule.isNull());
    ASSERT_NE(getViewSystem(), nullptr);
  }
  void TearDown() override
  {
    m_pViewModule.release();
    odrxDynamicLinker()->unloadModule(kViewModule);
    PolyMeshDrawingTest::TearDown();
  }

  OdRxModulePtr m_pViewModule;
};

unsigned int drawnPoints(const kvnDbPolyMesh* mesh)
{
  OdGiRecorder recorder;
  recorder.record(mesh);
  for (const OdGiRecord& record : recorder.recording().records())
    if (record.kind == OdGiRecord::kShell && record.mesh)
      return record.mesh->vertices.size();
  return 0;
}

} // namespace

TEST_F(PolyMeshViewTest, HiddenLineModesOfTheDocumentViewDrawTheHiddenLineShell)
{
  // A unit cube drawn with back faces (48 points) and a hidden-line shell of its front (24).
  OdGePoint3dArray points;
  for (int i = 0; i < 8; ++i)
    points.append(OdGePoint3d(i & 1, (i >> 1) & 1, (i >> 2) & 1));
  const OdArray<OdInt32> faces{4, 0, 2, 3, 1, 4, 4, 5, 7, 6, 4, 0, 1, 5, 4,
                               4, 2, 6, 7, 3, 4, 0, 4, 6, 2, 4, 1, 3, 7, 5};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, faces, 30.0));
  mesh->setupVisualization(1, true, true, true);
  ASSERT_EQ(mesh->hiddenLineMode(), 2);
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(mesh);
  }
  IkvnView* view = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
  ASSERT_NE(view, nullptr);
  OdGsView* gsView = view->graphicsView();
  ASSERT_NE(gsView, nullptr);
  struct Case
  {
    OdGsView::RenderMode mode;
    unsigned int points;
  };
  const Case cases[] = {
    {OdGsView::kHiddenLine, 24},
    {OdGsView::kGouraudShadedWithWireframe, 24},
    {OdGsView::kWireframe, 48},
    {OdGsView::kFlatShaded, 48},
  };
  for (const Case& c : cases)
  {
    gsView->setMode(c.mode);
    EXPECT_EQ(drawnPoints(mesh.get()), c.points) << int(c.mode);
  }
}
