// Picking on a small hand-built scene seen from above (100 x 100 units in
// 1000 x 1000 pixels): entities inside nested block references, attributes,
// invisible entities, curves and planar entities, parallel and perspective
// views, the sub-entity setting, the material owner, the pick filters; and
// the highlight list over the same scene.
#include "kvnPickViewTest.h"
#include "kvnActingInputSource.h"
#include "HighlithedEntitiesManager.h"
#include "kvnDragTracker.h"
#include "kvnXDragTracker.h"
#include "kvnPlaceModelPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ExDbCommandContext.h"
#include "ExDbUserIO.h"
#include "OdEdInputSource.h"
#include "PickHelper.h"
#include "kvnEntityRayHit.h"

#include "IkvnAppProps.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbCircle.h"
#include "OdDbDictionary.h"
#include "OdDbGroup.h"
#include "OdDbObjectIterator.h"
#include "OdDbLine.h"
#include "OdDbText.h"
#include "OdError.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdEdInitialize.h"
#include "OdGsModel.h"
#include "OdStaticRxObject.h"

#include <QObject>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

namespace {

// A quarter turn in radians. The tracker takes its angle in radians while the panel's rotation box
// takes degrees, so 90 typed there is compared with this value.
const double kHalfPi = 1.57079632679489661923;

// Application properties answering one boolean variable.
class PickProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  // Read back through boolValue at the time of the query, so a test can change it between two
  // picks without registering the service again.
  bool pickSubEntities = true;
  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 5000; }
  bool isHidden(const OdString&) override { return false; }
  bool setValue(const OdString&, const OdVariant&, const OdString&) override { return false; }
  OdString stringValue(const OdString&, const OdString& d) override { return d; }
  bool boolValue(const OdString& key, bool d) override
  {
    // One key is answered from the field. Any other key gets the caller's own default, so no other
    // setting influences a pick through this service.
    return key == OD_T("Vars/PickSubEntities") ? pickSubEntities : d;
  }
  OdInt32 intValue(const OdString&, OdInt32 d) override { return d; }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

// A console that records the highlight switch and keeps a working selection.
class HighlightConsole : public kvnFakeConsole
{
public:
  // Every call is kept in order, not just the last state, so a test can tell a single off and on
  // from repeated switching.
  std::vector<bool> switches;
  // Returned whatever context is passed in; it stays null until the test makes a selection set for
  // its database.
  OdDbSelectionSetPtr selection;
  void setHighlightEnabled(bool enabled) override { switches.push_back(enabled); }
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return selection; }
};

// A filter that refuses nothing but throws when asked.
class ThrowingFilter : public OdDbSelectionFilter
{
public:
  // Throws from inside the selection walk, which is how the tests reach the way out of a pick by
  // exception.
  bool accept(const OdDbObjectId&) const override { throw OdError(eInvalidInput); }
};

kvnTestApplication* app() { return kvnTestApplication::instance(); }

// Fixture for the picking tests. The base class makes the database, device and view; this one adds
// the scene and the property service. Members filled by pick() are shared with the tests, which
// read them right after the call.
class PickTest : public kvnPickViewTest
{
protected:
  void SetUp() override
  {
    kvnPickViewTest::SetUp();
    topView();
    buildScene();
    // The scene must be complete before it is shown. A fatal failure inside the helper would
    // otherwise return from the helper alone; the macro makes SetUp return too, and the test body
    // is then not run.
    ASSERT_NO_FATAL_FAILURE(showModelSpace());
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
  }
  void TearDown() override
  {
    // The application holds a pointer to m_props, a member of this fixture, so the registration
    // has to end before the fixture is destroyed.
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    kvnPickViewTest::TearDown();
  }

  // The field is centred on (50, 50) and 100 units wide, so world x and y from 0 to 100 fill the
  // window at 10 pixels a unit. A pick box 3 pixels wide therefore covers 0.3 units, and cursor
  // points in the tests must be that close to a curve to meet it.
  void topView() { m_pView->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100); }

  // The block id is handed on to append. The scene leaves it null for lines in model space and
  // passes a block record for lines inside a block.
  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b, OdDbObjectId block = OdDbObjectId())
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(a);
    p->setEndPoint(b);
    return append(p, block);
  }
  // Returns the id of an empty record; its contents are appended afterwards through line,
  // reference or append.
  OdDbObjectId block(const char* name)
  {
    OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::createObject();
    pRecord->setName(OdString(name));
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    return pTable->add(pRecord);
  }
  // The scale is uniform. Passing a block record as owner nests the reference inside that block,
  // which is how the grove comes to hold a tree.
  OdDbObjectId reference(OdDbObjectId record, const OdGePoint3d& at, double scale, OdDbObjectId owner = OdDbObjectId())
  {
    OdDbBlockReferencePtr p = OdDbBlockReference::createObject();
    p->setBlockTableRecord(record);
    p->setPosition(at);
    p->setScaleFactors(OdGeScale3d(scale));
    return append(p, owner);
  }

  // A line at y = 10 from x = 10 to 30; a circle round (80, 80) of radius 5;
  // a tree (a line along x of length 4) at (50, 20) scaled 2; a grove
  // holding a tree at (10, 0), placed at (0, 40) with a material; a hidden
  // line inside a visible reference at (50, 70); a reference with an
  // attribute at (20, 80).
  void buildScene()
  {
    m_line = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
    OdDbCirclePtr pCircle = OdDbCircle::createObject();
    pCircle->setCenter(OdGePoint3d(80, 80, 0));
    pCircle->setRadius(5);
    m_circle = append(pCircle);

    const OdDbObjectId tree = block("tree");
    // This line lives in the block record, so both tree references lead to the same id. An id
    // alone cannot tell which tree was picked; the path above it can.
    m_treeLine = line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), tree);
    // With scale 2 the line of length 4 runs from x = 50 to 58 at y = 20, so a cursor at (54, 20)
    // is on its middle.
    m_tree = reference(tree, OdGePoint3d(50, 20, 0), 2.0);

    const OdDbObjectId grove = block("grove");
    m_groveTree = reference(tree, OdGePoint3d(10, 0, 0), 1.0, grove);
    // The two positions add up: 0 + 10 in x and 40 + 0 in y, so the nested line runs from x = 10
    // to 14 at y = 40. The cursor point (12, 40) used for the nested cases is on its middle.
    m_grove = reference(grove, OdGePoint3d(0, 40, 0), 1.0);
    OdDbEntityPtr pGrove = m_grove.safeOpenObject(OdDb::kForWrite);
    // The outer reference gets a material of its own and the inner one gets ByBlock, which passes
    // the question outwards. The material owner test depends on this pair.
    pGrove->setMaterial(m_pDb->globalMaterialId());
    OdDbEntityPtr pGroveTree = m_groveTree.safeOpenObject(OdDb::kForWrite);
    pGroveTree->setMaterial(m_pDb->byBlockMaterialId());

    const OdDbObjectId hidden = block("hidden");
    OdDbLinePtr pHidden = OdDbLine::createObject();
    pHidden->setStartPoint(OdGePoint3d(0, 0, 0));
    pHidden->setEndPoint(OdGePoint3d(10, 0, 0));
    // The line is hidden, not the reference that holds it, so the path has a visible outer level
    // and an invisible inner one.
    pHidden->setVisibility(OdDb::kInvisible);
    m_hiddenLine = append(pHidden, hidden);
    m_hidden = reference(hidden, OdGePoint3d(50, 70, 0), 1.0);

    const OdDbObjectId labelled = block("labelled");
    // Gives the block some content well away from the attribute: it stands at x = 20, while the
    // attribute is picked at x = 23, about 30 pixels to the right.
    line(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), labelled);
    m_labelled = reference(labelled, OdGePoint3d(20, 80, 0), 1.0);
    OdDbBlockReferencePtr pLabelled = m_labelled.safeOpenObject(OdDb::kForWrite);
    OdDbAttributePtr pAttribute = OdDbAttribute::createObject();
    pAttribute->setPosition(OdGePoint3d(22, 80, 0));
    pAttribute->setHeight(4);
    pAttribute->setTextString(OD_T("Oak"));
    m_attribute = pLabelled->appendAttribute(pAttribute);
  }

  // These four are the outputs of the last call that was given them, pick() or
  // customEntityIntersectRay. A failed call may leave older values in them, so check the result
  // before reading hit or normal.
  OdGePoint3d hit;
  OdDbEntityPtr pEntity;
  OdGeVector3d normal;
  OdGsMarker marker = 0;

  // Runs the whole pick at a world point in the fixture's view. With pOwner null a fresh null id
  // receives the material owner and is dropped; a caller that passes an id sees how its value on
  // entry affects the answer.
  bool pick(const OdGePoint3d& at, OdDbObjectId* pOwner = nullptr)
  {
    OdDbObjectId owner;
    // Without this a pick that finds nothing could leave the entity of the previous pick, and
    // picked() would report it.
    pEntity.release();
    const bool result = PickHelper::getPointOnEntity(m_pDb, at, m_pView, hit, pEntity, normal, marker,
                                                     pOwner ? *pOwner : owner, 0);
    return result;
  }
  OdDbObjectId picked() const { return pEntity.isNull() ? OdDbObjectId() : pEntity->objectId(); }

public:
  PickProps m_props;
  // Public because the case table takes addresses such as &PickTest::m_line inside test classes
  // derived from this one. C++ refuses that form for a protected member named through the base
  // class.
  OdDbObjectId m_line, m_circle, m_treeLine, m_tree, m_groveTree, m_grove, m_hiddenLine, m_hidden, m_labelled,
    m_attribute;
};

struct PickCase
{
  // Shown with each failure through SCOPED_TRACE, since all cases run through the same checks.
  const char* name;
  OdGePoint3d cursor;
  bool pickSubEntities;
  OdDbObjectId PickTest::*expected;  // null member: nothing is picked
  // The default point, the origin, means that the result, hit point and normal are not checked. A
  // case whose true hit is the origin could not be told from that.
  OdGePoint3d hit;
};

// Runs one table through pick() with the setting changed per case. The two attribute cases use the
// same cursor point and differ in the setting alone: off gives the reference, on gives nothing.
TEST_F(PickTest, CursorPointsPickTheExpectedEntityAndHitPoint)
{
  const PickCase cases[] = {
    {"a line in model space", OdGePoint3d(20, 10, 0), true, &PickTest::m_line, OdGePoint3d(20, 10, 0)},
    {"a circle on its edge", OdGePoint3d(85, 80, 0), true, &PickTest::m_circle, OdGePoint3d(85, 80, 0)},
    {"a line inside a scaled reference", OdGePoint3d(54, 20, 0), true, &PickTest::m_treeLine,
     OdGePoint3d(54, 20, 0)},
    {"a line two references deep", OdGePoint3d(12, 40, 0), true, &PickTest::m_treeLine, OdGePoint3d(12, 40, 0)},
    {"nothing under the cursor", OdGePoint3d(5, 95, 0), true, nullptr, OdGePoint3d()},
    {"an attribute as its reference", OdGePoint3d(23, 81, 0), false, &PickTest::m_labelled, OdGePoint3d()},
    {"an attribute with sub-entities on: no pick", OdGePoint3d(23, 81, 0), true, nullptr, OdGePoint3d()},
  };
  for (const PickCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Has to be set before the pick, which asks for it through the registered service.
    m_props.pickSubEntities = c.pickSubEntities;
    const bool result = pick(c.cursor);
    if (!c.expected)
    {
      EXPECT_FALSE(result);
      EXPECT_TRUE(picked().isNull());
      continue;
    }
    EXPECT_EQ(picked(), this->*c.expected);
    // The attribute case leaves its hit at the default, so it ends with the check of the picked
    // id.
    if (c.hit != OdGePoint3d())
    {
      ASSERT_TRUE(result);
      EXPECT_TRUE(hit.isEqualTo(c.hit, OdGeTol(1e-6))) << hit.x << " " << hit.y << " " << hit.z;
      // isParallelTo accepts both directions of the axis, so the sign of z is checked separately
      // on the next line.
      EXPECT_TRUE(normal.isParallelTo(OdGeVector3d::kZAxis)) << "the normal faces the viewer";
      EXPECT_GT(normal.z, 0.0);
    }
  }
  // A pick puts a filter of its own into slot 0 while it runs. With none set by a caller, the
  // service answers with the dynamic filter, and it must do so again after the loop.
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(0), kvnDynamicSelectionFilter::instance()) << "the pick filter is gone again";
}

// The view does not report invisible entities; the reactor's walk is shown
// with the path it would get.
TEST_F(PickTest, AnInvisibleEntityEmptiesThePathAtItsLevel)
{
  OdStaticRxObject<OdGiViewport> viewport;
  for (bool pickSub : {true, false})
  {
    SCOPED_TRACE(pickSub);
    // A fresh reactor for each setting, because a reactor keeps the first path it accepts and
    // would carry it into the next round.
    PickHelper::SimplifiedSelectionReactor reactor(pickSub);
    // Built from the outside in: the node of the reference is the parent of the node of the hidden
    // line, as a view would report a nested entity.
    PickHelper::SimplifiedGsPath leaf(new PickHelper::SimplifiedGsPath(nullptr, m_hidden, 0), m_hiddenLine, 7);
    const OdUInt32 answer = reactor.selected(leaf, viewport);
    // The hidden line is dropped in both rounds and the reference remains. With sub-entities on
    // that is not enough for a pick, so the walk goes on without a path; with them off the
    // reference is the answer and the walk stops.
    if (pickSub)
    {
      EXPECT_EQ(answer, OdGsSelectionReactor::kContinue) << "the reference is the innermost kept node";
      EXPECT_EQ(reactor.path(), nullptr);
    }
    else
    {
      EXPECT_EQ(answer, OdGsSelectionReactor::kBreak);
      ASSERT_NE(reactor.path(), nullptr);
      EXPECT_EQ(OdDbObjectId(reactor.path()->persistentDrawableId()), m_hidden);
      EXPECT_EQ(reactor.path()->parent(), nullptr);
      EXPECT_EQ(reactor.selected(leaf, viewport), OdGsSelectionReactor::kBreak) << "one path only";
    }
  }
  // The description form: ids only, flag 0x20 set on the reported description.
  PickHelper::SimplifiedSelectionReactor reactor(true);
  OdGiDrawableDesc top, inner;
  // The ids are all this form carries. The descriptions are linked by pParent, so top has to stay
  // alive while inner is reported.
  top.persistId = m_tree;
  inner.persistId = m_treeLine;
  inner.pParent = &top;
  EXPECT_TRUE(reactor.selected(inner));
  EXPECT_EQ(inner.nDrawableAttributes & 0x20u, 0x20u);
  ASSERT_NE(reactor.path(), nullptr);
  EXPECT_EQ(OdDbObjectId(reactor.path()->persistentDrawableId()), m_treeLine);
  // No marker comes with a description, so the path made from it has marker 0.
  EXPECT_EQ(reactor.path()->selectionMarker(), 0);
}

// The search goes from the picked line outwards. The inner tree is ByBlock and is passed over, and
// the grove has a material of its own and is the answer.
TEST_F(PickTest, MaterialOwnerIsTheInnermostReferenceWithItsOwnMaterial)
{
  OdDbObjectId owner;
  ASSERT_TRUE(pick(OdGePoint3d(12, 40, 0), &owner));
  EXPECT_EQ(owner, m_grove) << "the inner tree's material is ByBlock";

  // An id that is not null on entry counts as already decided. A caller that reuses its variable
  // for a second pick has to clear it first to get a new answer.
  OdDbObjectId given = m_line;
  ASSERT_TRUE(pick(OdGePoint3d(12, 40, 0), &given));
  EXPECT_EQ(given, m_line) << "a given owner is kept";
}

TEST_F(PickTest, PerspectiveViewAndTheEyePoint)
{
  // The eye is 40 units back and 40 up from the target, so the view looks down at 45 degrees and
  // the line at y = 10 passes through its target point.
  m_pView->setView(OdGePoint3d(20, -30, 40), OdGePoint3d(20, 10, 0), OdGeVector3d::kZAxis, 60, 60,
                   OdGsView::kPerspective);
  // The eye is where the view projects from, and the ray from it through a
  // world point meets that point's device position.
  EXPECT_TRUE(PickHelper::viewEyePoint(m_pView).isEqualTo(OdGePoint3d(20, -30, 40), OdGeTol(1e-6)));
  ASSERT_TRUE(pick(OdGePoint3d(25, 10, 0)));
  EXPECT_EQ(picked(), m_line);
  EXPECT_TRUE(hit.isEqualTo(OdGePoint3d(25, 10, 0), OdGeTol(1e-6))) << hit.x << " " << hit.y << " " << hit.z;

  const OdGeLine3d ray = PickHelper::pickRay(m_pView, OdGePoint3d(25, 10, 0));
  const OdGeMatrix3d toDevice = m_pView->worldToDeviceMatrix();
  // A second point 30 units along the ray. In perspective it has another depth but must fall on
  // the same pixel, so x and y are compared and z is left out.
  const OdGePoint3d far = ray.pointOnLine() + ray.direction() * 30.0;
  OdGePoint3d a = toDevice * OdGePoint3d(25, 10, 0), b = toDevice * far;
  EXPECT_NEAR(a.x, b.x, 1e-6);
  EXPECT_NEAR(a.y, b.y, 1e-6);

  // A parallel view's eye is its position.
  topView();
  EXPECT_TRUE(PickHelper::viewEyePoint(m_pView).isEqualTo(OdGePoint3d(50, 50, 10)));
}

// Calls the ray intersection directly, without a view. The circle has radius 5 and the ray goes
// through its centre, so it misses the curve by 5 units and the hit has to come from the circle's
// plane.
TEST_F(PickTest, CustomIntersectionFallsBackFromRayToPlane)
{
  OdDbEntityPtr pCircle = m_circle.safeOpenObject();
  OdDbEntityPtr pHit;
  OdInt32 mark = 0;
  // Straight down through the centre: the ray misses the curve, the plane takes it.
  const OdGeLine3d down(OdGePoint3d(80, 80, 10), -OdGeVector3d::kZAxis);
  ASSERT_TRUE(PickHelper::customEntityIntersectRay(pCircle, down, true, OdGeMatrix3d::kIdentity, mark, hit, normal,
                                                   pHit, 0));
  // The entity handed back is the one passed in, not a copy.
  EXPECT_EQ(pHit.get(), pCircle.get());
  EXPECT_TRUE(hit.isEqualTo(OdGePoint3d(80, 80, 0)));
  EXPECT_TRUE(normal.isParallelTo(OdGeVector3d::kZAxis));
  // Under a block transform.
  const OdGeMatrix3d moved = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5));
  ASSERT_TRUE(PickHelper::customEntityIntersectRay(pCircle, down, true, moved, mark, hit, normal, pHit, 0));
  // The transform lifts the circle's plane from z = 0 to z = 5, and the vertical ray meets it
  // there. The result is in world coordinates, not in those of the block.
  EXPECT_NEAR(hit.z, 5.0, 1e-9);
  // Parallel to the plane: no hit.
  const OdGeLine3d along(OdGePoint3d(0, 80, 3), OdGeVector3d::kXAxis);
  // The ray runs along X at z = 3 and the plane is z = 0, so they have no common point and even
  // the fallback finds nothing.
  EXPECT_FALSE(PickHelper::customEntityIntersectRay(pCircle, along, true, OdGeMatrix3d::kIdentity, mark, hit, normal,
                                                    pHit, 0));
  // A null entity is a plain miss, not an exception.
  EXPECT_FALSE(PickHelper::customEntityIntersectRay(nullptr, down, true, OdGeMatrix3d::kIdentity, mark, hit, normal,
                                                    pHit, 0));

  // The application's ray pick answers first.
  int asked = 0;
  app()->setEntityRayHit([&](OdDbEntity* e, const OdGeMatrix3d& m, const OdGeLinearEnt3d& l, OdGePoint3d& h,
                             OdGeVector3d& n, OdInt32& k) {
    ++asked;
    return kvnEntityRayHit(e, m, l, h, n, k);
  });
  ASSERT_TRUE(PickHelper::customEntityIntersectRay(pCircle, down, true, OdGeMatrix3d::kIdentity, mark, hit, normal,
                                                   pHit, 0));
  EXPECT_EQ(asked, 1);
}

TEST_F(PickTest, GetEntityKeepsThePathWithItsReactor)
{
  // Owns the path that getEntity returns as a bare pointer. It must live as long as that pointer
  // is used.
  std::unique_ptr<OdGsSelectionReactor> reactor;
  // The path runs from the line to the tree reference and on to the grove, where parent() is null.
  // The checks below walk it in that order, and each ASSERT guards the dereference after it.
  auto found = PickHelper::getEntity(m_pDb, OdGePoint3d(12, 40, 0), m_pView, OdDbLine::desc(), reactor);
  EXPECT_EQ(found.first, m_treeLine);
  ASSERT_NE(found.second, nullptr);
  ASSERT_NE(found.second->parent(), nullptr);
  EXPECT_EQ(OdDbObjectId(found.second->parent()->persistentDrawableId()), m_groveTree);
  ASSERT_NE(found.second->parent()->parent(), nullptr);
  EXPECT_EQ(OdDbObjectId(found.second->parent()->parent()->persistentDrawableId()), m_grove);
  EXPECT_EQ(found.second->parent()->parent()->parent(), nullptr);
  // The simplified path holds ids and markers but no transforms, so asking it for one throws
  // instead of answering with an identity matrix.
  EXPECT_THROW(found.second->modelToWorldTransform(), OdError);

  // The same reactor is handed in again, so the earlier path must not be used after this call. The
  // line under the cursor is not a circle, and both halves of the pair come back empty.
  found = PickHelper::getEntity(m_pDb, OdGePoint3d(12, 40, 0), m_pView, OdDbCircle::desc(), reactor);
  EXPECT_TRUE(found.first.isNull()) << "not of the wanted class";
  EXPECT_EQ(found.second, nullptr);
  // A null view gives the same empty pair as a miss and does not throw.
  found = PickHelper::getEntity(m_pDb, OdGePoint3d(12, 40, 0), nullptr, OdDbLine::desc(), reactor);
  EXPECT_TRUE(found.first.isNull()) << "no view";
}

// Four ways to keep something out of a pick: the built-in class list, ids from the caller, class
// names from the caller, and the ids of the dynamic filter. Each part takes its filter out again
// before the next one starts.
TEST_F(PickTest, PickFiltersLeaveOutClassesAndObjectsAndChain)
{
  // The classes every filter leaves out; the terrain border never.
  OdStringArray names;
  names.push_back(OD_T("kvnDbBorder"));
  names.push_back(OD_T("kvnDbAnimation"));
  // Making the filter also installs it in slot 0, as the next check shows; no separate install
  // call is needed.
  PickableEntitiesFilterPtr pFilter = PickHelper::makePickableEntitiesFilter(OdDbObjectIdArray(), names);
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(0), pFilter.get());
  EXPECT_FALSE(pFilter->excludedClassNames().contains(OD_T("kvnDbBorder")));
  // kvnDbAnimation is in the caller's names and in the built-in list at once. A count of exactly 1
  // shows that the two lists are merged without duplicates.
  for (const OdChar* name : {OD_T("kvnDbStarImagePolygon"), OD_T("kvnDbAnimation"), OD_T("kvnDbPlaceObjectOnSurface")})
    EXPECT_EQ(std::count(pFilter->excludedClassNames().begin(), pFilter->excludedClassNames().end(), OdString(name)), 1);
  // Comes before the release, while the pointer is still there to call through, and gives slot 0
  // back to the dynamic filter.
  pFilter->uninstall();
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(0), kvnDynamicSelectionFilter::instance());
  pFilter.release();

  // The caller's list, chained into the pick's own filter.
  OdDbObjectIdArray ids;
  ids.push_back(m_line);
  pFilter = PickHelper::makePickableEntitiesFilter(ids, OdStringArray());
  // The pick's own filter has to ask the one that was installed before it. If it merely replaced
  // that one, the line would be found here.
  EXPECT_FALSE(pick(OdGePoint3d(20, 10, 0)));
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(0), pFilter.get()) << "the pick put the caller's filter back";
  pFilter->uninstall();
  pFilter.release();
  EXPECT_TRUE(pick(OdGePoint3d(20, 10, 0)));

  // Classes by name.
  OdStringArray lines;
  // The class is named with both prefixes, so the check holds whichever of the two names the
  // filter compares.
  lines.push_back(OD_T("OdDbLine"));
  lines.push_back(OD_T("AcDbLine"));
  pFilter = PickHelper::makePickableEntitiesFilter(OdDbObjectIdArray(), lines);
  EXPECT_FALSE(pick(OdGePoint3d(20, 10, 0)));
  // The circle shows that the filter leaves out the named class and not everything.
  EXPECT_TRUE(pick(OdGePoint3d(85, 80, 0)));
  pFilter->uninstall();
  pFilter.release();

  // The dynamic filter's ids count when the caller gives no lists.
  OdDbObjectIdArray& dynamicIds = kvnDynamicSelectionFilter::instance()->excludedIds();
  dynamicIds.push_back(m_line);
  EXPECT_FALSE(pick(OdGePoint3d(20, 10, 0)));
  // The instance outlives this test, so the id is taken out again. The check before it is an
  // EXPECT, which lets this line run even when that check fails.
  dynamicIds.remove(m_line);
  EXPECT_TRUE(pick(OdGePoint3d(20, 10, 0)));
}

TEST_F(PickTest, ThePickBoxIsTheHostServicesPickboxWideAndThreeWithoutThem)
{
  ASSERT_NE(m_pDb->appServices(), nullptr);
  // Kept to restore the setting at the end, since the host services may serve more than this
  // database.
  const OdInt16 before = m_pDb->appServices()->getPICKBOX();
  // The values go up and then down, so a size remembered from an earlier call would show.
  for (OdInt16 side : {OdInt16(3), OdInt16(9), OdInt16(1)})
  {
    m_pDb->appServices()->setPICKBOX(side);
    EXPECT_EQ(m_pDb->getSysVar(OD_T("PICKBOX"))->getInt16(), side) << "the variable the user sets";
    OdGsDCPoint corners[2];
    PickHelper::pickRectangle(m_pDb, m_pView, OdGePoint3d(50, 50, 0), corners);
    // The difference of the corners is the full width in pixels. For a PICKBOX of 9 the corners
    // are 9 apart, not 9 to either side of the cursor.
    EXPECT_EQ(corners[1].x - corners[0].x, side);
    EXPECT_EQ(corners[1].y - corners[0].y, side);
  }
  m_pDb->appServices()->setPICKBOX(before);
  OdDbDatabasePtr pBare = odDbCreateDatabase(nullptr, OdDb::kMetric);
  // A database made without host services has nowhere to read the size from, so the width falls
  // back to 3.
  ASSERT_EQ(pBare->appServices(), nullptr);
  OdGsDCPoint corners[2];
  PickHelper::pickRectangle(pBare, m_pView, OdGePoint3d(50, 50, 0), corners);
  EXPECT_EQ(corners[1].x - corners[0].x, 3);
}

TEST_F(PickTest, ThePreviousFilterIsBackAfterAPickThatThrows)
{
  // An object on the stack handed to the service by address. The slot has to be cleared before the
  // end of the test, or the service would keep a pointer to a dead filter.
  OdStaticRxObject<ThrowingFilter> throwing;
  kvnFindService<IkvnPicking>()->setSelectionFilter(0, &throwing);
  // The exception from accept must reach the caller unchanged, and on its way out the pick must
  // still put the previous filter back into slot 0.
  EXPECT_THROW(pick(OdGePoint3d(20, 10, 0)), OdError);
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(0), &throwing);
  kvnFindService<IkvnPicking>()->clearSelectionFilter(0);
}

TEST_F(PickTest, HighlightListKeepsItsOwnPaths)
{
  HighlightConsole console;
  // The manager puts its entities into the console's working selection, so the console needs a
  // database and a selection set before the manager is made.
  console.current = m_pDb.get();
  console.selection = OdDbSelectionSet::createObject(m_pDb);
  app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  {
    // The inner block ends the manager's life while the console is still registered, because its
    // destructor switches the highlight back on through the console.
    HighlithedEntitiesManager manager(m_pView);
    EXPECT_EQ(console.switches, std::vector<bool>{false});

    // One reactor for each path. With a shared one the second pick would replace the first path
    // while pLine still points to it.
    std::unique_ptr<OdGsSelectionReactor> lineReactor, treeReactor;
    OdGiPathNode* pLine = PickHelper::getEntity(m_pDb, OdGePoint3d(20, 10, 0), m_pView, nullptr, lineReactor).second;
    OdGiPathNode* pTree = PickHelper::getEntity(m_pDb, OdGePoint3d(54, 20, 0), m_pView, nullptr, treeReactor).second;
    ASSERT_NE(pLine, nullptr);
    ASSERT_NE(pTree, nullptr);

    EXPECT_TRUE(manager.append(pLine));
    EXPECT_FALSE(manager.append(pLine)) << "the same path twice";
    EXPECT_FALSE(manager.append(nullptr));
    EXPECT_TRUE(manager.append(pTree));
    EXPECT_TRUE(m_pModel->isHighlighted(*pLine));
    EXPECT_TRUE(m_pModel->isHighlighted(*pTree));
    // The ids come in the order of the appends. For the nested tree the id is that of the line at
    // the end of the path, not of the reference.
    EXPECT_EQ(manager.getHighLightedIds(), (std::vector<OdDbObjectId>{m_line, m_treeLine}));
    EXPECT_TRUE(console.selection->isMember(m_line));
    EXPECT_TRUE(console.selection->isMember(m_treeLine));

    // The caller drops the reactor (and its path) before removing it.
    PickHelper::SimplifiedGsPath check(nullptr, m_line, 0);
    // Destroys the path that pLine points to. From here on pLine serves as a key, and the manager
    // has to work from its own copy; check is an equal path made for asking the model.
    lineReactor.reset();
    EXPECT_TRUE(manager.remove(pLine));
    EXPECT_FALSE(m_pModel->isHighlighted(check));
    EXPECT_FALSE(manager.remove(pLine)) << "removed already";
    EXPECT_EQ(manager.getHighLightedIds(), std::vector<OdDbObjectId>{m_treeLine});
    EXPECT_TRUE(console.selection->isMember(m_line)) << "the working selection is not changed by remove";

    manager.clear();
    EXPECT_TRUE(manager.getHighLighted().empty());
    EXPECT_TRUE(m_pModel->isHighlighted(*pTree)) << "clear leaves the highlight to the working selection";
  }
  // One switch off from the constructor and one on from the destructor; appending, removing and
  // clearing add none.
  EXPECT_EQ(console.switches, (std::vector<bool>{false, true}));
  // The console is a local of this test, so the application must let go of it before it is
  // destroyed.
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
}

// Compares the manager with a simple vector that is searched from the start. Every step makes the
// same change to both and compares the answers; the contents are compared at the end.
TEST_F(PickTest, HighlightListAgreesWithAPlainListOverRandomAppendsAndRemoves)
{
  // Many paths of a few entities: the list is keyed by the path, not the id.
  const OdDbObjectId ids[] = {m_line, m_circle, m_tree};
  // There are 3000 paths for 3 entities, 1000 each: paths 0 and 3 both belong to the line and
  // differ in the marker. They are held by pointer so that their addresses, which are the keys,
  // stay the same while the vector grows.
  std::vector<std::unique_ptr<PickHelper::SimplifiedGsPath>> paths;
  for (int i = 0; i < 3000; ++i)
    paths.emplace_back(new PickHelper::SimplifiedGsPath(nullptr, ids[i % 3], i));
  HighlithedEntitiesManager manager(m_pView);
  std::vector<const OdGiPathNode*> plain;
  // A fixed seed gives the same sequence on every run, so a step number printed by a failure can
  // be found again.
  std::mt19937 random(11);
  for (int step = 0; step < 20000; ++step)
  {
    const OdGiPathNode* pPath = paths[random() % paths.size()].get();
    const auto at = std::find(plain.begin(), plain.end(), pPath);
    // Two draws in three append and one removes, so the list tends to grow while both new and
    // repeated paths keep coming up.
    if (random() % 3)
    {
      // The answer must be true exactly when the path was not in the list. ASSERT stops at the
      // first difference, as the two lists could disagree at every step after it.
      ASSERT_EQ(manager.append(pPath), at == plain.end()) << step;
      if (at == plain.end())
        plain.push_back(pPath);
    }
    else
    {
      ASSERT_EQ(manager.remove(pPath), at != plain.end()) << step;
      if (at != plain.end())
        plain.erase(at);
    }
    if (step == 10000)
    {
      // One clear in the middle checks that nothing of the old entries remains. The other 9999
      // steps then fill the list again.
      manager.clear();
      plain.clear();
    }
  }
  EXPECT_EQ(manager.getHighLighted(), plain);
  // A remove takes the first equal id: the same ids, not in the paths' order.
  std::multiset<OdDbStub*> kept, expected;
  for (const OdDbObjectId& id : manager.getHighLightedIds())
    kept.insert(id);
  for (const OdGiPathNode* pPath : plain)
    expected.insert(pPath->persistentDrawableId());
  EXPECT_TRUE(kept == expected);
}

// The list asks the model of its last path first; when that model has gone
// and the drawing is shown in a new one, the next paths are highlighted in
// the new model.
TEST_F(PickTest, HighlightListFollowsTheDrawingIntoANewModel)
{
  HighlithedEntitiesManager manager(m_pView);
  PickHelper::SimplifiedGsPath circle(nullptr, m_circle, 0), tree(nullptr, m_tree, 0), line(nullptr, m_line, 0);
  // Draws the scene first, so that the entities have graphics nodes through which the manager can
  // find a model.
  m_pDevice->update();
  EXPECT_TRUE(manager.append(&circle));
  EXPECT_TRUE(m_pModel->isHighlighted(circle));

  // The view is emptied before the model is released, since the drawables in it are shown through
  // that model. A new model is made after both, so the old one is not the one found again.
  m_pView->eraseAll();
  m_pModel.release();
  m_pModel = m_pDevice->createModel();
  {
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
  }
  // Gives the entities nodes in the new model; the following appends depend on that.
  m_pDevice->update();
  // The first path after the change cannot use the model that was right for the circle. The line
  // after it then checks the model found for the tree.
  EXPECT_TRUE(manager.append(&tree));
  EXPECT_TRUE(manager.append(&line));
  EXPECT_TRUE(m_pModel->isHighlighted(tree));
  EXPECT_TRUE(m_pModel->isHighlighted(line));
  EXPECT_FALSE(m_pModel->isHighlighted(circle)) << "its highlight went with the old model";
  EXPECT_TRUE(manager.remove(&tree));
  EXPECT_FALSE(m_pModel->isHighlighted(tree));
  EXPECT_TRUE(m_pModel->isHighlighted(line));
}

// The list highlights each path in the model its entity's graphics node is
// in, also with the drawing shown in a second model; an erased entity is
// kept but not highlighted; an object that is no entity is refused.
TEST_F(PickTest, HighlightListFindsTheModelOfEachPathAndRefusesObjectsThatAreNoEntities)
{
  // The second view shows the same model space through another model, so there are two models in
  // which an entity's node could be.
  OdGsViewPtr pSecondView = m_pDevice->createView();
  m_pDevice->addView(pSecondView);
  OdGsModelPtr pSecondModel = m_pDevice->createModel();
  {
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    ASSERT_TRUE(pSecondView->add(pSpace, pSecondModel));
  }
  m_pDevice->update();
  // Erased after the scene was drawn once. The temporary pointer closes the line at the end of the
  // statement, before the next device update.
  m_line.safeOpenObject(OdDb::kForWrite)->erase(true);
  const OdDbObjectId erased = m_line;
  m_pDevice->update();
  HighlithedEntitiesManager manager(m_pView);
  PickHelper::SimplifiedGsPath circle(nullptr, m_circle, 0), tree(nullptr, m_tree, 0), gone(nullptr, erased, 0),
      layer(nullptr, m_pDb->getLayerZeroId(), 0);
  for (const PickHelper::SimplifiedGsPath* pPath : {&circle, &tree})
  {
    EXPECT_TRUE(manager.append(pPath));
    OdGsCache* pCache = odDbObjectOf(OdDbObjectId(pPath->persistentDrawableId()))->gsNode();
    ASSERT_NE(pCache, nullptr);
    // Which of the two models has the node is not assumed. The test asks the node, then requires
    // the highlight there and its absence in the other one.
    OdGsModel* pOther = pCache->model() == m_pModel.get() ? pSecondModel.get() : m_pModel.get();
    EXPECT_TRUE(pCache->model()->isHighlighted(*pPath));
    EXPECT_FALSE(pOther->isHighlighted(*pPath));
  }
  EXPECT_TRUE(manager.append(&gone)) << "kept, as a list of picks keeps it";
  EXPECT_FALSE(m_pModel->isHighlighted(gone));
  EXPECT_FALSE(pSecondModel->isHighlighted(gone));
  // Written with try and catch instead of EXPECT_THROW because the error code is checked as well
  // as the type.
  try
  {
    manager.append(&layer);
    ADD_FAILURE() << "a layer was highlighted";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
  // The circle, the tree and the erased line. The refused layer must not have been entered before
  // the exception.
  EXPECT_EQ(manager.getHighLighted().size(), 3u);
  // A path into the tree's block highlights the tree in each model it is
  // asked of, and taking the circle off leaves it highlighted in neither.
  PickHelper::SimplifiedGsPath nested(new PickHelper::SimplifiedGsPath(nullptr, m_tree, 0), m_treeLine, 0);
  PickHelper::SimplifiedGsPath treeTop(nullptr, m_tree, 0);
  // The tree was highlighted above by its own path. Taking that off in both models makes sure that
  // what is seen next comes from the nested path.
  for (OdGsModel* pModel : {m_pModel.get(), pSecondModel.get()})
    pModel->highlight(treeTop, false);
  EXPECT_TRUE(manager.append(&nested));
  OdGsModel* pTreeModel = odDbObjectOf(m_tree)->gsNode()->model();
  EXPECT_TRUE(pTreeModel->isHighlighted(treeTop));
  EXPECT_FALSE((pTreeModel == m_pModel.get() ? pSecondModel.get() : m_pModel.get())->isHighlighted(treeTop));
  EXPECT_TRUE(manager.remove(&circle));
  EXPECT_FALSE(m_pModel->isHighlighted(circle));
  EXPECT_FALSE(pSecondModel->isHighlighted(circle));
  // The list is emptied while both views and models still exist; the second view is taken down
  // after that.
  manager.clear();
  pSecondView->eraseAll();
  m_pDevice->eraseView(pSecondView);
}

// A tracker that records the hooks it is asked and answers a set elevation.
class RecordingTracker : public kvnDragTracker
{
public:
  std::vector<std::string> calls;
  // When false, the hook reports that there is no elevation, though it still writes the value. A
  // caller that ignored the return value would be noticed.
  bool hasElevation = false;
  double elevation = 0.0;
  // Chooses between the base class's rebuild, which throws, and a successful one that is merely
  // counted.
  bool rebuilds = false;
  int rebuilt = 0;

  bool constrainPoint(OdGePoint3d& point) override
  {
    // Recorded before the base class is called. The base asks getElevationAt from inside
    // constrainPoint, so the order of the entries shows which hook led to the other.
    calls.push_back("constrainPoint");
    return kvnDragTracker::constrainPoint(point);
  }

protected:
  void subUpdate(OdDbEntityPtr pEntity) override
  {
    if (!rebuilds)
      kvnDragTracker::subUpdate(pEntity);
    // Not reached when the base class throws, so the counter holds successful rebuilds.
    ++rebuilt;
  }
  bool getElevationAt(OdDbEntityPtr, OdGePoint3d, double& value) override
  {
    calls.push_back("getElevationAt");
    value = elevation;
    return hasElevation;
  }
};

class DragTrackerTest : public PickTest
{
protected:
  void SetUp() override
  {
    PickTest::SetUp();
    // The editor library is initialized before the tracker class registers itself, since the
    // tracker derives from a class of that library. TearDown undoes the two in the opposite order.
    odedInitialize();
    kvnDragTracker::rxInit();
    m_pTracker = OdRxObjectImpl<RecordingTracker>::createObject();
    m_pBench = OdDbLine::createObject();
    m_pBench->setStartPoint(OdGePoint3d(0, 0, 0));
    m_pBench->setEndPoint(OdGePoint3d(2, 0, 0));
  }
  void TearDown() override
  {
    // The tracker object must be gone before its class is unregistered by rxUninit.
    m_pTracker.release();
    m_pBench.release();
    kvnDragTracker::rxUninit();
    odedUninitialize();
    PickTest::TearDown();
  }
  OdSmartPtr<RecordingTracker> m_pTracker;
  OdDbLinePtr m_pBench;
};

// Takes the tracker through its life: empty, init, addDrawables, setValue, removeDrawables. The
// position comes from the difference between the cursor and the base point, so the copy does not
// jump to the cursor when the drag starts.
TEST_F(DragTrackerTest, TheCopyFollowsTheCursorByTheOffsetFromTheBasePoint)
{
  EXPECT_TRUE(m_pTracker->getEntity().isNull());
  EXPECT_EQ(m_pTracker->addDrawables(m_pView), 0) << "nothing to add before init";
  EXPECT_NE(m_pTracker->model(), nullptr) << "the model is made all the same";

  m_pTracker->init(m_pBench, OdGePoint3d(1, 1, 0));
  EXPECT_EQ(m_pTracker->getEntity().get(), m_pBench.get());
  // The base point counts as the last point until the cursor first moves.
  EXPECT_TRUE(m_pTracker->lastPoint().isEqualTo(OdGePoint3d(1, 1, 0)));
  ASSERT_EQ(m_pTracker->addDrawables(m_pView), 1);
  OdGsModel* pModel = m_pTracker->model();
  ASSERT_NE(pModel, nullptr);

  m_pTracker->setValue(OdGePoint3d(21, 11, 0));
  // One move asks each hook once, with the point constrained before it is used.
  EXPECT_EQ(m_pTracker->calls, (std::vector<std::string>{"constrainPoint", "getElevationAt"}));
  EXPECT_TRUE(m_pTracker->lastPoint().isEqualTo(OdGePoint3d(21, 11, 0)));
  // From the base point (1, 1) to the cursor at (21, 11) is (20, 10). The bench's own origin plays
  // no part in it.
  const OdGeMatrix3d offset = OdGeMatrix3d::translation(OdGeVector3d(20, 10, 0));
  EXPECT_TRUE(m_pTracker->transform() == offset) << "a translation only";
  EXPECT_TRUE(pModel->transform() == offset) << "the model shows the copy moved";

  // After removeDrawables only the last point follows.
  m_pTracker->removeDrawables(m_pView);
  EXPECT_TRUE(m_pTracker->getEntity().isNull());
  EXPECT_EQ(m_pTracker->model(), nullptr);
  // A move after the end of the drag must neither fail nor need the entity or the model, which are
  // both gone by now.
  m_pTracker->setValue(OdGePoint3d(5, 5, 0));
  EXPECT_TRUE(m_pTracker->lastPoint().isEqualTo(OdGePoint3d(5, 5, 0)));
}

TEST_F(DragTrackerTest, TheElevationHookSetsTheHeightBeyondItsTolerance)
{
  m_pTracker->init(m_pBench, OdGePoint3d());
  m_pTracker->hasElevation = true;
  struct Case
  {
    double z, elevation, expected;
  };
  // The differences of 1e-11 and 5e-11 are ignored and those of 5 are taken. An ignored elevation
  // leaves z exactly as it was, which is why the comparison is exact and 2.0 does not become
  // 2.00000000005.
  for (const Case& c : {Case{0.0, 5.0, 5.0}, Case{0.0, 1e-11, 0.0}, Case{2.0, 2.0 + 5e-11, 2.0}, Case{2.0, -3.0, -3.0}})
  {
    m_pTracker->elevation = c.elevation;
    OdGePoint3d point(3, 4, c.z);
    const bool changed = m_pTracker->constrainPoint(point);
    EXPECT_EQ(point.z, c.expected) << c.z << " to " << c.elevation;
    // The return value is true exactly when z was altered, so a caller can skip its work after an
    // ignored difference.
    EXPECT_EQ(changed, c.expected != c.z);
    EXPECT_EQ(point.x, 3.0);
  }
  // The elevation is still -3 from the last case. With the hook answering false that value must
  // not reach the point.
  m_pTracker->hasElevation = false;
  OdGePoint3d point(3, 4, 7);
  EXPECT_FALSE(m_pTracker->constrainPoint(point)) << "no view system, no elevation: unchanged";
  EXPECT_TRUE(point.isEqualTo(OdGePoint3d(3, 4, 7)));
}

TEST_F(DragTrackerTest, UpdateNeedsTheDerivedRebuild)
{
  m_pTracker->update();  // no entity yet: nothing
  m_pTracker->init(m_pBench, OdGePoint3d());
  try
  {
    // rebuilds is still false, so the call arrives in the base class's subUpdate, which throws.
    m_pTracker->update();
    ADD_FAILURE() << "update without a rebuild of its own";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(int(error.code()), 3);
  }
  m_pTracker->rebuilds = true;
  m_pTracker->update();
  // One and not two: the failed update left the counter alone.
  EXPECT_EQ(m_pTracker->rebuilt, 1);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDragTracker")), kvnDragTracker::desc());
  // The class is already registered by SetUp. A second rxInit has to be refused and must leave the
  // first registration for TearDown to undo.
  EXPECT_THROW(kvnDragTracker::rxInit(), OdError);
}

// Insertion by dragging, with scripted cursor moves, picks and answers.
class InsertionTest : public DragTrackerTest
{
protected:
  // Gives the insertion a new reference at the origin with scale 1, sharing the block of the
  // scene's tree. The tree's reference is opened just to read its record and is released before
  // the new one is appended.
  OdDbObjectId insertTree()
  {
    OdDbBlockReferencePtr pTree = m_tree.safeOpenObject();
    const OdDbObjectId record = pTree->blockTableRecord();
    pTree.release();
    return reference(record, OdGePoint3d(0, 0, 0), 1.0);
  }
  // Runs one insertion from a script: "~x,y" moves the cursor, "!x,y" clicks, anything else is
  // typed, and the end of the script cancels. pLast is the last point that an earlier command left
  // behind.
  bool insert(const OdDbObjectId& id, std::initializer_list<const OdChar*> script, bool& empty,
              const OdGePoint3d* pLast = nullptr)
  {
    // Kept in a member so that a test can read the recorded prompts after the insertion has
    // returned.
    m_pSource = OdEdScriptedInputSource::createObject(script);
    m_pSource->setActiveView(m_pView);
    OdSmartPtr<ExDbCommandContext> pCtx = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    if (pLast)
      pCtx->dbUserIO()->setLastPoint(*pLast);
    OdDbObjectIdArray created;
    created.push_back(id);
    return dragToInsertionPoint(pCtx, id, created, empty);
  }
  static OdGePoint3d positionOf(const OdDbObjectId& id)
  {
    return OdDbBlockReferencePtr(id.safeOpenObject())->blockTransform().getCsOrigin();
  }
  OdSmartPtr<OdEdScriptedInputSource> m_pSource;
};

TEST_F(InsertionTest, ThePointIsTakenOnTheSurfaceOrOnTheWorkingPlane)
{
  // Set to true first, so the check after the call proves that the insertion cleared it.
  bool empty = true;
  const OdDbObjectId onPlane = insertTree();
  ASSERT_TRUE(insert(onPlane, {OD_T("~60,60"), OD_T("!60,60")}, empty));
  EXPECT_FALSE(empty);
  EXPECT_TRUE(positionOf(onPlane).isEqualTo(OdGePoint3d(60, 60, 0)));
  EXPECT_EQ(m_pSource->prompts().back().prompt, OD_T("Insertion Point"));

  // Over the line of another tree the copy stands on it.
  const OdDbObjectId onLine = insertTree();
  // The scene's tree line runs from x = 50 to 58 at y = 20, so this cursor is over an entity and
  // the point comes from the pick instead of the working plane.
  ASSERT_TRUE(insert(onLine, {OD_T("~54,20"), OD_T("!54,20")}, empty));
  EXPECT_TRUE(positionOf(onLine).isEqualTo(OdGePoint3d(54, 20, 0), OdGeTol(1e-6)));
  EXPECT_TRUE(kvnDynamicSelectionFilter::instance()->excludedIds().isEmpty()) << "the filter entry is gone";

  // A typed point moves no cursor: the reference goes there all the same.
  const OdDbObjectId typed = insertTree();
  // The last cursor position is (10, 90). If the reference took the transform of the last drag it
  // would stand there and not at the typed (65, 35).
  ASSERT_TRUE(insert(typed, {OD_T("~10,90"), OD_T("65,35")}, empty));
  EXPECT_TRUE(positionOf(typed).isEqualTo(OdGePoint3d(65, 35, 0)));
}

TEST_F(InsertionTest, CancelEmptyAnswersAndTheLastPointEraseWhatTheInsertionMade)
{
  struct Case
  {
    const char* name;
    std::initializer_list<const OdChar*> script;
    bool empty;
  };
  const OdGePoint3d last(5, 5, 0);
  const Case cases[] = {
    {"cancel", {OD_T("~30,30")}, false},  // the script runs out: the prompt is cancelled
    {"an empty answer", {OD_T("~30,30"), OD_T("")}, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = insertTree();
    // Starts as the opposite of what is expected, so a call that never writes it fails the check.
    bool empty = !c.empty;
    EXPECT_FALSE(insert(id, c.script, empty, &last));
    EXPECT_EQ(empty, c.empty);
    EXPECT_TRUE(id.isErased()) << "what the insertion made is gone";
    EXPECT_TRUE(kvnDynamicSelectionFilter::instance()->excludedIds().isEmpty());
  }
  // A click where the series placed its last copy ends it; the input's last
  // point of another command places the first copy there.
  m_pSource = OdEdScriptedInputSource::createObject({OD_T("~5,5"), OD_T("!5,5"), OD_T("~5,5"), OD_T("!5,5")});
  m_pSource->setActiveView(m_pView);
  OdSmartPtr<ExDbCommandContext> pCtx = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
  pCtx->dbUserIO()->setLastPoint(last);
  // Both references exist before the first drag; each insertion may erase just the ids in its own
  // list, so the first one survives the end of the second.
  const OdDbObjectId first = insertTree(), second = insertTree();
  bool empty = true;
  // The click equals the input's last point, but that point does not come from a copy of this
  // series, so it is a proper answer.
  EXPECT_TRUE(dragToInsertionPoint(pCtx, first, OdDbObjectIdArray({first}), empty));
  EXPECT_FALSE(empty);
  EXPECT_TRUE(positionOf(first).isEqualTo(last));
  // The same click with the same context is now on the point of the copy just placed. It counts as
  // an empty answer, which ends the series and erases the second reference.
  EXPECT_FALSE(dragToInsertionPoint(pCtx, second, OdDbObjectIdArray({second}), empty));
  EXPECT_TRUE(empty) << "the click on the last copy's point";
  EXPECT_TRUE(second.isErased());
}

TEST_F(InsertionTest, RotationMirroringAndScaleComposeAroundTheTarget)
{
  const OdDbObjectId id = insertTree();
  // The constructor takes the database by a reference it may change, so a named pointer is passed.
  OdDbDatabasePtr pDb = m_pDb;
  kvnXDragTracker tracker(id, pDb, false);
  ASSERT_TRUE(tracker.dragsClone());
  tracker.setRotationAngle(kHalfPi);
  tracker.setMirrorAxis(OdGeVector3d::kXAxis);
  tracker.setScaleTransform(OdGeMatrix3d::scaling(2.0));
  tracker.addDrawables(m_pView);
  EXPECT_EQ(OdDbEntityPtr(id.safeOpenObject())->tempVisibility(), OdDb::kInvisible) << "the copy stands in";
  tracker.setValue(OdGePoint3d(60, 60, 0));
  const OdGeMatrix3d placed = OdDbBlockReferencePtr(OdDbBlockReference::cast(tracker.dragEntity()))->blockTransform();
  // Read from right to left: the scaling is applied first, then the mirroring in a plane through
  // the target, then the move, and the rotation about the target last. Mirroring and rotation do
  // not commute, so another order gives another placement.
  const OdGeMatrix3d expected = OdGeMatrix3d::rotation(kHalfPi, OdGeVector3d::kZAxis, OdGePoint3d(60, 60, 0)) *
                                OdGeMatrix3d::translation(OdGeVector3d(60, 60, 0)) *
                                OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(60, 60, 0), OdGeVector3d::kXAxis)) *
                                OdGeMatrix3d::scaling(2.0);
  EXPECT_TRUE(placed.isEqualTo(expected)) << "R x P x M x S, the mirroring accepted";
  // Scaling by 2 along three axes gives 8 and the mirroring turns the sign, so the determinant is
  // -8. A negative value shows that the mirroring was kept.
  EXPECT_LT(placed.det(), 0.0);
  tracker.removeDrawables(m_pView);
  EXPECT_TRUE(OdDbBlockReferencePtr(id.safeOpenObject())->blockTransform().isEqualTo(expected))
    << "the inserted reference takes the copy's transform when the prompt ends";
  EXPECT_EQ(OdDbEntityPtr(id.safeOpenObject())->tempVisibility(), OdDb::kVisible) << "and is shown again";

  // Dragged itself, without a copy: a reference left hidden is shown again.
  OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->setTempVisibility(OdDb::kInvisible);
  // With the last argument true the reference itself is dragged. It then has to be visible, as
  // there is no copy to stand in for it.
  kvnXDragTracker itself(id, pDb, true);
  ASSERT_FALSE(itself.dragsClone());
  itself.addDrawables(m_pView);
  itself.removeDrawables(m_pView);
  EXPECT_EQ(OdDbEntityPtr(id.safeOpenObject())->tempVisibility(), OdDb::kVisible);

  OdDbObjectPtr pLine = m_line.safeOpenObject();
  // The constructor refuses an entity that is no block reference, before any drag begins.
  EXPECT_THROW(kvnXDragTracker(m_line, pDb, false), OdError_NotThatKindOfClass);
}

TEST_F(InsertionTest, AGroupIsMadeOnlyOfAPlacedBlock)
{
  const OdDbObjectId record = OdDbBlockReferencePtr(m_tree.safeOpenObject())->blockTableRecord();
  auto groupCount = [&]() {
    // Passing true creates the group dictionary when the drawing has none, so the count works
    // before the first group is made.
    OdDbDictionaryPtr pGroups = m_pDb->getGroupDictionaryId(true).safeOpenObject();
    return pGroups->numEntries();
  };
  auto spaceCount = [&]() {
    int n = 0;
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    // The iterator passes over erased entities by default, so an erased reference lowers the count
    // although its id still exists.
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      ++n;
    return n;
  };
  const int entitiesBefore = spaceCount();
  const unsigned groupsBefore = groupCount();
  // The first script ends after a move, which cancels the prompt; the second gives an empty
  // answer. Both have to leave the drawing as it was.
  for (std::initializer_list<const OdChar*> script : {std::initializer_list<const OdChar*>{OD_T("~30,30")},
                                                      std::initializer_list<const OdChar*>{OD_T("~30,30"), OD_T("")}})
  {
    m_pSource = OdEdScriptedInputSource::createObject(script);
    m_pSource->setActiveView(m_pView);
    insertBlockAsGroup(ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get()), record,
                       OdGeMatrix3d::kIdentity, QString());
    EXPECT_EQ(groupCount(), groupsBefore) << "a cancelled or empty drag makes no group";
    EXPECT_EQ(spaceCount(), entitiesBefore) << "and leaves no reference";
  }

  m_pSource = OdEdScriptedInputSource::createObject({OD_T("~70,30"), OD_T("!70,30")});
  m_pSource->setActiveView(m_pView);
  insertBlockAsGroup(ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get()), record, OdGeMatrix3d::kIdentity,
                     QString());
  // An ASSERT, because the rest of the test looks into the group that this count promises.
  ASSERT_EQ(groupCount(), groupsBefore + 1);
  EXPECT_EQ(spaceCount(), entitiesBefore + 1) << "the block's line, the reference erased";
  OdDbDictionaryPtr pGroups = m_pDb->getGroupDictionaryId(true).safeOpenObject();
  OdDbDictionaryIteratorPtr it = pGroups->newIterator();
  OdDbGroupPtr pGroup;
  // Leaves the last entry of the dictionary in pGroup. The scene makes no groups of its own, so
  // that is the new one.
  for (; !it->done(); it->next())
    pGroup = OdDbGroup::cast(it->objectId().openObject());
  ASSERT_FALSE(pGroup.isNull());
  EXPECT_TRUE(pGroup->isAnonymous());
  EXPECT_TRUE(pGroup->isSelectable());
}

// The console as the place-model loop meets it: a widget's request ends the
// waiting prompt with its exception; the end-of-input clean-ups are counted.
class LoopConsole : public kvnFakeConsole
{
public:
  // Holds the exception of a widget's request until the input source takes it. The source gets the
  // address of this member in place().
  std::exception_ptr pending;
  int resets = 0;
  QStringList said;
  bool hasTextInput(OdEdCommandContext*) const override { return false; }
  void resetInput(OdRxObject*) override { ++resets; }
  bool endWaitingPrompt(OdRxObject*, std::exception_ptr error) override
  {
    // The request is stored and not thrown here, since this call comes from the widget's handler
    // and the exception belongs inside the waiting prompt.
    pending = error;
    return true;
  }
};

using ActingSource = kvnActingInputSource;

class PlaceModelTest : public InsertionTest
{
protected:
  void SetUp() override
  {
    InsertionTest::SetUp();
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_loopConsole);
    // New for each test, so options do not pass from one test to another. Within a test they do
    // pass from one insertion to the next.
    m_data = std::make_shared<ns_placemodelex::Data>();
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_loopConsole);
    InsertionTest::TearDown();
  }
  // Like insert(), but with actions that work the panel's widgets while a prompt waits. The panel
  // and the loop share m_data, which is how a change in a widget reaches the insertion.
  bool place(const OdDbObjectId& id, std::initializer_list<const OdChar*> script,
             std::map<int, std::function<void()>> actions, ns_placemodelex::MagicPanel& panel, bool& empty)
  {
    m_pActing = OdRxObjectImpl<ActingSource>::createObject();
    m_pActing->appendScript(script);
    // Ties the source to the console: an exception stored by endWaitingPrompt becomes visible to
    // the source through this pointer.
    m_pActing->pending = &m_loopConsole.pending;
    m_pActing->setActiveView(m_pView);
    m_pActing->actions = std::move(actions);
    OdSmartPtr<ExDbCommandContext> pCtx = ExDbCommandContext::createObject(m_pActing.get(), m_pDb.get());
    OdDbObjectIdArray created;
    created.push_back(id);
    return dragToInsertionPointWithOptions(pCtx, id, created, empty, m_data, &panel);
  }
  // A prompt that is started again is recorded again, so the count shows restarts as well as first
  // starts.
  int promptsNamed(const char* name) const
  {
    int n = 0;
    for (const OdEdPromptInfo& prompt : m_pActing->prompts())
      n += prompt.prompt == OdString(name) ? 1 : 0;
    return n;
  }
  static OdGeMatrix3d transformOf(const OdDbObjectId& id)
  {
    return OdDbBlockReferencePtr(id.safeOpenObject())->blockTransform();
  }
  LoopConsole m_loopConsole;
  std::shared_ptr<ns_placemodelex::Data> m_data;
  OdSmartPtr<ActingSource> m_pActing;
};

TEST_F(PlaceModelTest, APanelChangeRestartsThePromptAndTheOptionsAreApplied)
{
  ns_placemodelex::MagicPanel panel(m_pDb, m_data);
  // Written straight to the shared data, without the panel. The expected transform below shows
  // that the value 2 stands for a mirror plane with its normal along Y.
  m_data->mirrorAxis = 2;
  const OdDbObjectId id = insertTree();
  bool empty = true;
  // While the first prompt waits the rotation is typed as 90 degrees.
  ASSERT_TRUE(place(id, {OD_T("~60,60"), OD_T("~60,60"), OD_T("!60,60")},
                    {{2, [&]() { panel.rotationBox()->setValue(90); }}}, panel, empty));
  // The prompt that was waiting when the box changed and the one that took its place; the click
  // answers the second.
  EXPECT_EQ(promptsNamed("Insertion Point"), 2) << "the prompt started again";
  const OdGePoint3d at(60, 60, 0);
  // The same order as in the tracker, without a scale. The 90 degrees from the box must arrive as
  // a quarter turn in radians.
  const OdGeMatrix3d expected = OdGeMatrix3d::rotation(kHalfPi, OdGeVector3d::kZAxis, at) *
                                OdGeMatrix3d::translation(at - OdGePoint3d::kOrigin) *
                                OdGeMatrix3d::mirroring(OdGePlane(at, OdGeVector3d::kYAxis));
  const OdGeMatrix3d got = transformOf(id);
  EXPECT_TRUE(got.isEqualTo(expected)) << got.entry[0][0] << " " << got.entry[0][1] << " " << got.entry[0][3] << " / "
                                       << got.entry[1][0] << " " << got.entry[1][1] << " " << got.entry[1][3] << " vs "
                                       << expected.entry[0][0] << " " << expected.entry[0][1] << " " << expected.entry[0][3];
  // The console's clean-up belongs to the failing way out, and this insertion succeeds.
  EXPECT_EQ(m_loopConsole.resets, 0);
}

TEST_F(PlaceModelTest, TwoPointsMeasureTheScaleAlongTheirOwnDirection)
{
  m_data->customScale = true;
  ns_placemodelex::MagicPanel panel(m_pDb, m_data);
  const OdDbObjectId id = insertTree();
  bool empty = true;
  // The tree is 4 long along X: two points 6 apart along X make it 1.5.
  ASSERT_TRUE(place(id, {OD_T("~10,10"), OD_T("!0,0"), OD_T("!6,0"), OD_T("~70,70"), OD_T("!70,70")},
                    {{1, [&]() { panel.scaleButton()->click(); }}}, panel, empty));
  EXPECT_EQ(promptsNamed("First Point"), 1);
  // The distance of 6 over the tree's extent of 4 along the same direction gives 1.5.
  EXPECT_NEAR(m_data->scaleValue, 1.5, 1e-9);
  // The measured value goes both into the shared data and back into the widget, so the panel shows
  // what the next insertion will use.
  EXPECT_NEAR(panel.scaleBox()->value(), 1.5, 1e-9);
  EXPECT_NEAR(transformOf(id).scale(), 1.5, 1e-9);

  // Along Y the tree has no extent: the scale stays and the loop goes on.
  const OdDbObjectId flat = insertTree();
  // From (0, 0) to (0, 6) the direction is Y, where the tree's extent is 0 and there is nothing to
  // divide by. The measure is dropped, the earlier 1.5 stays, and the insertion still ends with a
  // placed reference.
  ASSERT_TRUE(place(flat, {OD_T("~10,10"), OD_T("!0,0"), OD_T("!0,6"), OD_T("~75,70"), OD_T("!75,70")},
                    {{1, [&]() { panel.scaleButton()->click(); }}}, panel, empty));
  EXPECT_NEAR(m_data->scaleValue, 1.5, 1e-9);
}

TEST_F(PlaceModelTest, TwoPointsMeasureTheRotationAndACancelledFirstPointEndsTheInsertion)
{
  ns_placemodelex::MagicPanel panel(m_pDb, m_data);
  const OdDbObjectId id = insertTree();
  bool empty = true;
  ASSERT_TRUE(place(id, {OD_T("~10,10"), OD_T("!0,0"), OD_T("!0,5"), OD_T("~70,70"), OD_T("!70,70")},
                    {{1, [&]() { panel.rotationButton()->click(); }}}, panel, empty));
  // The direction from (0, 0) to (0, 5) is a quarter turn from X. The data holds it in radians and
  // the box shows it as 90 degrees.
  EXPECT_NEAR(m_data->rotationAngle, kHalfPi, 1e-9);
  EXPECT_NEAR(panel.rotationBox()->value(), 90.0, 1e-9);

  const OdDbObjectId cancelled = insertTree();
  // The script ends after the click on the button, so the prompt for the first point is cancelled.
  // That ends the whole insertion; the loop does not go back to the insertion point.
  EXPECT_FALSE(place(cancelled, {OD_T("~10,10")}, {{1, [&]() { panel.rotationButton()->click(); }}}, panel, empty));
  // A cancel is not an empty answer, so a caller can tell the two failures apart.
  EXPECT_FALSE(empty);
  EXPECT_TRUE(cancelled.isErased());
  // The count covers both insertions of this test so far: none from the one that succeeded and one
  // from the cancelled one.
  EXPECT_EQ(m_loopConsole.resets, 1) << "the console's end-of-input clean-up ran";

  // A refused value (an index past the list) ends the insertion as a failure.
  const OdDbObjectId refused = insertTree();
  // The script still holds a click that would place the reference, so the false result comes from
  // the refused index and not from missing input.
  EXPECT_FALSE(place(refused, {OD_T("~10,10"), OD_T("!10,10")}, {{1, [&]() { panel.scaleList()->setCurrentIndex(-1); }}},
                     panel, empty));
  EXPECT_TRUE(refused.isErased());
}

} // namespace

#include "PickHelperTests.moc"
