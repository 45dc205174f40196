// The command support helpers: the current space of a new entity, the view
// normal and the help-point plane and size from the drawing's view.
#include "kvnHLViewTestFixture.h"
#include "kvnHelpLineSupport.h"

#include "OdDbLine.h"

namespace {

using namespace kvn::helplines;

class HelpLineSupportTest : public HLViewTest
{
protected:
  // Opens the entity through safeOpenObject, which throws for a null id, so an entity that was
  // never appended fails here and not in a comparison.
  static OdDbObjectId ownerOf(const OdDbObjectId& id) { return id.safeOpenObject()->ownerId(); }
};

TEST_F(HelpLineSupportTest, NewEntitiesGoToTheCurrentSpaceOnce)
{
  OdDbLinePtr inModel = OdDbLine::createObject();
  appendToCurrentSpace(m_db, inModel);
  EXPECT_EQ(ownerOf(inModel->objectId()), m_db->getModelSpaceId());

  // CVPORT picks the target within a paper layout: 1 is paper space itself, 2 a floating viewport
  // through which new entities go to model space.
  m_db->setCurrentLayout(m_db->getPaperSpaceId());
  ASSERT_EQ(m_db->currentSpaceId(), m_db->getPaperSpaceId());
  m_db->setCVPORT(1);
  OdDbLinePtr onPaper = OdDbLine::createObject();
  appendToCurrentSpace(m_db, onPaper);
  EXPECT_EQ(ownerOf(onPaper->objectId()), m_db->getPaperSpaceId()) << "paper space itself active";
  m_db->setCVPORT(2);
  OdDbLinePtr throughViewport = OdDbLine::createObject();
  appendToCurrentSpace(m_db, throughViewport);
  EXPECT_EQ(ownerOf(throughViewport->objectId()), m_db->getModelSpaceId()) << "a floating viewport active";

  const OdDbObjectId before = onPaper->objectId();
  appendToCurrentSpace(m_db, onPaper);
  EXPECT_EQ(onPaper->objectId(), before) << "already in the drawing: not added again";
  EXPECT_EQ(ownerOf(onPaper->objectId()), m_db->getPaperSpaceId());
  // A null entity has to be ignored; the call passes when it returns without throwing.
  appendToCurrentSpace(m_db, OdDbObjectPtr());
}

TEST_F(HelpLineSupportTest, ViewNormalAndHelpPointSizeFromTheView)
{
  // Starts with an X normal, so a plane left alone and one turned to the view's Z can be told
  // apart.
  OdGePlane plane(OdGePoint3d(1, 2, 3), OdGeVector3d::kXAxis);
  EXPECT_EQ(currentViewNormal(m_db), OdGeVector3d::kZAxis) << "no view system";
  EXPECT_EQ(helpPointViewPlane(m_db, OdGePoint3d(5, 5, 5), plane), 0.0);
  EXPECT_EQ(plane.normal(), OdGeVector3d::kXAxis) << "the plane stays";

  OdGsView* view = showInView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(currentViewNormal(m_db).isParallelTo(OdGeVector3d::kZAxis));
  struct Case
  {
    double pdsize, size;
  };
  // Zero means 5% of the view's height and a negative value its own percentage: a height of 200
  // gives 10 for 0 and 20 for -10. A positive 0.5 is expected as 1.0 whatever the height.
  const double height = view->fieldHeight();
  const Case cases[] = {{0.0, 0.05 * height}, {-10.0, 0.10 * height}, {0.5, 1.0}};
  for (const Case& c : cases)
  {
    m_db->setPDSIZE(c.pdsize);
    EXPECT_NEAR(helpPointViewPlane(m_db, OdGePoint3d(5, 6, 7), plane), c.size, 1e-9) << c.pdsize;
    EXPECT_TRUE(plane.isOn(OdGePoint3d(5, 6, 7)));
    EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d::kZAxis));
  }
}

} // namespace
