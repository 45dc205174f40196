// Views draw a block's entities in the order of its sort-entities table, and
// a wipeout's fill masks what was drawn before it.
#include "OdGsTestFixture.h"
#include "OdGsSimplifierView.h"

#include "OdDbSolid.h"
#include "OdDbSortentsTable.h"
#include "OdDbWipeout.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsLayoutHelper.h"
#include "OdRxDynamicLinker.h"

#include <vector>

namespace
{
// Notes the colour of every triangle that reaches the output.
class ColourSimplifier : public OdGiGeometrySimplifier
{
public:
  std::vector<OdCmEntityColor> triangleColours;
  // Takes only the current colour and ignores the vertex indices and normal, so it relies on
  // onRecordTraits having run for the record the triangle belongs to.
  void triangleOut(const OdInt32*, const OdGeVector3d*) override { triangleColours.push_back(m_colour); }

protected:
  void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord&) override { m_colour = traits.trueColor; }

private:
  OdCmEntityColor m_colour;
};

class OrderView : public OdGsBaseVectorizeViewDef
{
public:
  std::vector<const OdGiDrawable*> drawn;
  // The drawable is noted before the base call, so an outer drawable precedes anything nested that
  // comes back through this override. Without the base call, the colour list would stay empty.
  void draw(const OdGiDrawable* pDrawable) override
  {
    drawn.push_back(pDrawable);
    OdGsBaseVectorizeViewDef::draw(pDrawable);
  }
};

class OrderDevice : public OdGsBaseVectorizeDevice
{
public:
  ColourSimplifier simplifier;
  // Every view of the device shares the one simplifier, so triangleColours gathers the output of
  // them all.
  OdGsViewPtr createView(const OdGsClientViewInfo* pInfo = nullptr, bool bLayers = false) override
  {
    return createSimplifierView<OrderView>(this, pInfo, bLayers, simplifier);
  }
};

class GsDrawOrderTest : public GsDbTest
{
protected:
  void SetUp() override
  {
    GsDbTest::SetUp();
    m_wipeoutModule = odrxDynamicLinker()->loadModule(OD_T("WipeOut"), false);
    m_pDevice = OdRxObjectImpl<OrderDevice>::createObject();
    m_pContext = OdGiContextForDbDatabase::createObject();
    m_pContext->setDatabase(m_pDb);
    // The wipeout test expects exactly this colour for masked triangles; change both together.
    m_pContext->setPaletteBackground(ODRGB(250, 240, 230));
  }
  void TearDown() override
  {
    // The helper was set up from the device and context, so it goes first. All of them go before
    // the module is unloaded and the base fixture ends.
    m_pHelper.release();
    m_pContext.release();
    m_pDevice.release();
    m_wipeoutModule.release();
    odrxDynamicLinker()->unloadModule(OD_T("WipeOut"));
    GsDbTest::TearDown();
  }
  OdDbObjectId addSolid(double x)
  {
    OdDbSolidPtr p = OdDbSolid::createObject();
    p->setPointAt(0, OdGePoint3d(x, 0, 0));
    p->setPointAt(1, OdGePoint3d(x + 5, 0, 0));
    // A solid takes its corners in zigzag order: the third lies above the first, not above the
    // second. Going round the square instead would give a bow tie.
    p->setPointAt(2, OdGePoint3d(x, 5, 0));
    p->setPointAt(3, OdGePoint3d(x + 5, 5, 0));
    p->setColorIndex(1);
    return append(p);
  }
  // The ids the view drew, in order, after a regeneration.
  std::vector<OdDbObjectId> drawnIds()
  {
    // Made on the first call and then kept, so later calls show how an existing view follows
    // changes to the drawing.
    if (m_pHelper.isNull())
      m_pHelper = OdDbGsManager::setupLayoutViews(m_pDb->currentLayoutId(), m_pDevice, m_pContext);
    OrderView* pView = dynamic_cast<OrderView*>(m_pHelper->activeView());
    pView->drawn.clear();
    m_pDevice->simplifier.triangleColours.clear();
    m_pHelper->update();
    std::vector<OdDbObjectId> ids;
    // The view also draws drawables that are not entities; the cast leaves those out.
    for (const OdGiDrawable* p : pView->drawn)
      if (const OdDbEntity* pEnt = dynamic_cast<const OdDbEntity*>(p))
        ids.push_back(pEnt->objectId());
    return ids;
  }
  OdDbSortentsTablePtr table()
  {
    // Open for write because getSortentsTable(true) may have to create the table.
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return OdDbSortentsTable::cast(pSpace->getSortentsTable(true));
  }

  OdRxModulePtr m_wipeoutModule;
  OdSmartPtr<OrderDevice> m_pDevice;
  OdGiContextForDbDatabasePtr m_pContext;
  OdGsLayoutHelperPtr m_pHelper;
};

OdDbObjectIdArray idArray(std::initializer_list<OdDbObjectId> list)
{
  OdDbObjectIdArray ids;
  for (const OdDbObjectId& id : list)
    ids.append(id);
  return ids;
}
} // namespace

TEST_F(GsDrawOrderTest, ABlockIsDrawnInItsTablesOrderThenTheUnlistedInBlockOrder)
{
  // Declarators are evaluated left to right, so the block order is a, b, c.
  const OdDbObjectId a = addSolid(0), b = addSolid(10), c = addSolid(20);
  EXPECT_EQ(drawnIds(), (std::vector<OdDbObjectId>{a, b, c}));  // no table: block order

  ASSERT_EQ(table()->moveToBottom(idArray({c})), eOk);
  EXPECT_EQ(drawnIds(), (std::vector<OdDbObjectId>{c, a, b}));

  const OdDbObjectId d = addSolid(30);  // not in the table: after the listed ones
  EXPECT_EQ(drawnIds(), (std::vector<OdDbObjectId>{c, a, b, d}));

  // The listed order goes from c, a, b to a, c, b; with a erased, c, b remain and the unlisted d
  // follows.
  ASSERT_EQ(table()->moveAbove(idArray({c}), a), eOk);
  {
    OdDbEntityPtr pA = a.safeOpenObject(OdDb::kForWrite);
    pA->erase();
  }
  EXPECT_EQ(drawnIds(), (std::vector<OdDbObjectId>{c, b, d}));  // erased entries skipped
}

TEST_F(GsDrawOrderTest, AWipeoutFillsInTheBackgroundAfterWhatIsBelowIt)
{
  const OdDbObjectId below = addSolid(0);
  OdDbWipeoutPtr pWipeout = OdDbWipeout::createObject();
  OdGePoint3dArray ring;
  // The ring is closed by repeating its first point. It spans 1 to 4, inside the lower solid's 0
  // to 5.
  for (const OdGePoint3d& p : {OdGePoint3d(1, 1, 0), OdGePoint3d(4, 1, 0), OdGePoint3d(4, 4, 0),
                               OdGePoint3d(1, 4, 0), OdGePoint3d(1, 1, 0)})
    ring.append(p);
  ASSERT_EQ(pWipeout->setBoundary(ring), eOk);
  const OdDbObjectId wipeout = append(pWipeout);
  pWipeout.release();
  const OdDbObjectId above = addSolid(2);
  EXPECT_EQ(drawnIds(), (std::vector<OdDbObjectId>{below, wipeout, above}));
  // A reference, not a copy: the next drawnIds() clears and refills this same vector, so the later
  // checks read the second drawing.
  const std::vector<OdCmEntityColor>& colours = m_pDevice->simplifier.triangleColours;
  // Indices 0 and 1 belong to the lower solid, 2 and 3 to the wipeout, 4 and 5 to the upper solid.
  ASSERT_EQ(colours.size(), 6u);  // two triangles each
  const OdCmEntityColor background(250, 240, 230);
  EXPECT_NE(colours[1], background);
  EXPECT_EQ(colours[2], background);
  EXPECT_EQ(colours[3], background);
  EXPECT_NE(colours[4], background);

  // Sent to the back, it masks nothing.
  ASSERT_EQ(table()->moveToBottom(idArray({wipeout})), eOk);
  EXPECT_EQ(drawnIds(), (std::vector<OdDbObjectId>{wipeout, below, above}));
  ASSERT_EQ(colours.size(), 6u);
  // The wipeout is now drawn first, so its fill has moved from index 2 to index 0.
  EXPECT_EQ(colours[0], background);
}
