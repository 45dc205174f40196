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
  // Two triangles sharing a flat edge, their texture coordinates apart at the
  // shared corners: drawn with back faces on 12 points, and a hidden-line
  // shell of 4 merged corners and their 4 turned-over copies.
  const OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0)};
  const OdArray<OdGePoint3d> uvqs{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
                                  OdGePoint3d(1, 1, 0)};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2, 3, 2, 1, 3}, 30.0, &uvqs));
  for (OdGePoint3d& t : mesh->faces()[1].uvqs())
    t.x += 0.5;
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
    {OdGsView::kHiddenLine, 8},
    {OdGsView::kGouraudShadedWithWireframe, 8},
    {OdGsView::kWireframe, 12},
    {OdGsView::kFlatShaded, 12},
  };
  for (const Case& c : cases)
  {
    gsView->setMode(c.mode);
    EXPECT_EQ(drawnPoints(mesh.get()), c.points) << int(c.mode);
  }
}
