// The preview drawable managers: each member's drawable for a short cursor
// sequence with its fixed inputs, one table per family, with the cases that
// show nothing; and the hover pick in a view of the stand-in view system.
#include "kvnHLViewTestFixture.h"

#include "kvnHLDrawableManagers.h"
#include "kvnHLViewModel.h"

#include "OdDbAttribute.h"
#include "OdDbBlockReference.h"
#include "OdDbSelectionFilter.h"
#include "OdGsModel.h"
#include "OdGiWorldDraw.h"
#include "OdStaticRxObject.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

using namespace HL;

const double kPi = 3.14159265358979323846;

bool near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-7) { return a.distanceTo(b) <= tol; }

// What a preview shows: its line mode, its lines and its arcs.
struct Shown
{
  int mode = -1;
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> lines;
  std::vector<std::pair<OdGePoint3d, double>> arcs;  // centre, radius
  std::vector<OdUInt16> arcColours;
};

// Copies the values out of the drawable, so the result does not depend on the manager's later
// updates. The cast is unchecked: the manager's drawable has to be a kvnHLDrawableBase.
Shown shown(IkvnHLLinearDrawableManager& m)
{
  Shown s;
  auto* d = static_cast<kvnHLDrawableBase*>(m.drawable());
  s.mode = d->lineMode();
  for (unsigned i = 0; i < d->lineCount(); ++i)
    s.lines.push_back({d->line(i).start, d->line(i).end});
  for (unsigned i = 0; i < d->arcCount(); ++i)
  {
    s.arcs.push_back({d->arc(i).centre, d->arc(i).radius});
    s.arcColours.push_back(d->arc(i).colorIndex);
  }
  return s;
}

// A manager made for a case, the cursor points it is given and what it then shows.
struct PreviewCase
{
  const char* name;
  std::function<void()> setup;
  std::function<IkvnHLLinearDrawableManager*()> make;
  std::vector<OdGePoint3d> cursor;
  // An ASSERT failing in here returns from this function only, so the remaining cases still run.
  std::function<void(const Shown&)> check;
};

// Setup comes before make, so a manager sees its settings from construction on. The cases of a
// table share one view model and setup changes only what it names: other settings carry over from
// earlier cases, so reordering or inserting a case can matter. The check sees the state after the
// last cursor point; cases with several points therefore test what an update clears or keeps.
void runCases(const std::vector<PreviewCase>& cases)
{
  for (const PreviewCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.setup();
    std::unique_ptr<IkvnHLLinearDrawableManager> m(c.make());
    for (const OdGePoint3d& p : c.cursor)
      m->update(p);
    c.check(shown(*m));
  }
}

class HLManagersTest : public HLViewTest
{
protected:
  void SetUp() override
  {
    HLViewTest::SetUp();
    m_vm.reset(new kvnHLViewModel(m_db, 0x7FFF, OD_T("hlmanagers")));
  }
  // The view model goes before the base class takes its fixture down. Clearing the filter here
  // covers a test that an ASSERT ended before its own clearing call, as a filter object on that
  // test's stack is gone by now.
  void TearDown() override
  {
    m_vm.reset();
    kvnFindService<IkvnPicking>()->clearSelectionFilter(0);
    HLViewTest::TearDown();
  }
  std::unique_ptr<kvnHLViewModel> m_vm;
};

TEST_F(HLManagersTest, CursorPreviews)
{
  kvnHLViewModel& vm = *m_vm;
  runCases({
      {"axis lines from the cursor", [&] { vm.setAxisMode(AllAxes); vm.setLineType(0); vm.setInputStep(0); },
       [&] { return new kvnHLLinearDrawableManager(&vm); }, {OdGePoint3d(5, 5, 0), OdGePoint3d(1, 2, 3)},
       [](const Shown& s) {
         // The second cursor point replaces the first. Index 2 is the z axis line, with its second
         // point one unit on: 3 + 1 = 4.
         ASSERT_EQ(s.lines.size(), 3u);
         EXPECT_EQ(s.lines[0].first, OdGePoint3d(1, 2, 3));
         EXPECT_EQ(s.lines[2].second, OdGePoint3d(1, 2, 4));
         EXPECT_EQ(s.mode, 0);
       }},
      {"a segment from the fixed point", [&] { vm.setAxisMode(TwoPoints); vm.setLineType(2); vm.setInputStep(1); vm.setInputPoint(0, OdGePoint3d(1, 1, 0)); },
       [&] { return new kvnHLLinearDrawableManager(&vm); }, {OdGePoint3d(4, 5, 0)},
       [](const Shown& s) {
         ASSERT_EQ(s.lines.size(), 1u);
         EXPECT_EQ(s.lines[0].first, OdGePoint3d(1, 1, 0));
         EXPECT_EQ(s.lines[0].second, OdGePoint3d(4, 5, 0));
         EXPECT_EQ(s.mode, 2);
       }},
      {"division circles", [&] { vm.setNumber(2); },
       [&] { return new kvnHLCircleDSDrawableManager(&vm, OdGePoint3d(), OdGeVector3d::kZAxis, 1.0); },
       {OdGePoint3d(5, 0, 4)},
       [](const Shown& s) {
         // The base circle has radius 1 at height 0, and the cursor is 5 from the axis at height
         // 4. Two divisions step both evenly: height 2 with radius 1 + (5 - 1) / 2 = 3, then
         // height 4 with radius 5.
         ASSERT_EQ(s.arcs.size(), 2u);
         EXPECT_TRUE(near(s.arcs[0].first, OdGePoint3d(0, 0, 2)));
         EXPECT_NEAR(s.arcs[0].second, 3.0, 1e-12);
         EXPECT_TRUE(near(s.arcs[1].first, OdGePoint3d(0, 0, 4)));
         EXPECT_NEAR(s.arcs[1].second, 5.0, 1e-12) << "the last one through the cursor";
         EXPECT_TRUE(s.lines.empty());
       }},
      {"circle by a diameter value", [&] { vm.setCircleMethod(3, 4.0); },
       [&] { return new kvnHLCreateCircleDrawableManager(&vm, OdGePoint3d(), OdGeVector3d::kZAxis, true); },
       {OdGePoint3d(7, 7, 0)},
       [](const Shown& s) {
         ASSERT_EQ(s.arcs.size(), 1u);
         EXPECT_EQ(s.arcs[0].first, OdGePoint3d(7, 7, 0));
         EXPECT_DOUBLE_EQ(s.arcs[0].second, 2.0);
       }},
      {"circle by a radius point", [&] { vm.setCircleMethod(0, 4.0); },
       [&] { return new kvnHLCreateCircleDrawableManager(&vm, OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, false); },
       {OdGePoint3d(4, 5, 0)},
       [](const Shown& s) {
         ASSERT_EQ(s.arcs.size(), 1u);
         EXPECT_DOUBLE_EQ(s.arcs[0].second, 5.0);
       }},
      {"circle method without a preview", [&] { vm.setCircleMethod(1, 4.0); },
       [&] { return new kvnHLCreateCircleDrawableManager(&vm, OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, false); },
       {OdGePoint3d(4, 5, 0)}, [](const Shown& s) { EXPECT_TRUE(s.arcs.empty()); }},
      {"three points, then collinear", [] {},
       [&] { return new kvnHLCircleBy3PointsDrawableManager(&vm, OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)); },
       {OdGePoint3d(-1, 0, 0), OdGePoint3d(2, -1, 0)},
       [](const Shown& s) {
         // The first point gives the unit circle about the origin. The second, (2, -1), lies on x
         // + y = 1 with the two fixed points, so the circle has to be removed and a line put in
         // its place.
         EXPECT_TRUE(s.arcs.empty());
         ASSERT_EQ(s.lines.size(), 1u);
         EXPECT_EQ(s.mode, 0) << "three collinear points give one unbounded line";
       }},
      {"concentric circles, several", [&] { vm.setNumber(3); vm.setDistance(0.5); vm.setRightSide(false); },
       [&] { return new kvnHLCircleDrawableManager(&vm, OdGePoint3d(), OdGeVector3d::kZAxis, true); },
       {OdGePoint3d(3, 4, 0)},
       [](const Shown& s) {
         ASSERT_EQ(s.arcs.size(), 3u);
         // Radii 5, 4.5 and 4: the cursor sets the first, and with right side off each next one is
         // smaller by the distance 0.5.
         EXPECT_DOUBLE_EQ(s.arcs[0].second, 5.0);
         EXPECT_DOUBLE_EQ(s.arcs[2].second, 4.0) << "stepped towards the left side";
       }},
      {"parallels through the cursor", [&] { vm.setNumber(2); vm.setDistance(2.0); vm.setRightSide(true); vm.setLineType(1); vm.setFlipDirection(true); },
       [&] { return new kvnHLLineDrawableManager(&vm, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, true, std::nullopt); },
       {OdGePoint3d(1, 1, 0)},
       [](const Shown& s) {
         // The first line runs through the cursor at y = 1 and the second lies 2 further along the
         // offset vector, at y = 3. The flip turns the x direction round, so the second point is
         // (1 - 1, 3).
         ASSERT_EQ(s.lines.size(), 2u);
         EXPECT_EQ(s.mode, 1);
         EXPECT_EQ(s.lines[1].first, OdGePoint3d(1, 3, 0));
         EXPECT_EQ(s.lines[1].second, OdGePoint3d(0, 3, 0)) << "a flipped ray";
       }},
      {"division lines", [&] { vm.setNumber(2); vm.setLineType(0); },
       [&] { return new kvnHLLineDSDrawableManager(&vm, OdGeVector3d::kYAxis, OdGePoint3d(), 2); },
       {OdGePoint3d(4, 0, 0)},
       [](const Shown& s) {
         // Two divisions of the 4 units from the origin to the cursor give x = 2 and x = 4. The
         // constructor's last argument, 2, decides the line mode although the view model's line
         // type is 0.
         ASSERT_EQ(s.lines.size(), 2u);
         EXPECT_EQ(s.mode, 2) << "the fixed line mode";
         EXPECT_EQ(s.lines[0].first, OdGePoint3d(2, 0, 0));
         EXPECT_EQ(s.lines[1].second, OdGePoint3d(4, 1, 0));
       }},
      {"tangents from the cursor", [] {},
       [&] {
         HLArcData arc{OdGePoint3d(), 1.0, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 0, 2 * kPi, true};
         return new kvnHLTangentDrawableManager(&vm, arc);
       },
       {OdGePoint3d(2, 0, 5)},
       [](const Shown& s) {
         // A tangent from distance 2 touches the unit circle where x = 1 / 2, so y is plus or
         // minus sqrt(1 - 0.25); the touch point below the axis comes first.
         ASSERT_EQ(s.lines.size(), 2u);
         EXPECT_EQ(s.mode, 2);
         EXPECT_EQ(s.lines[0].first, OdGePoint3d(2, 0, 0)) << "projected into the arc's plane";
         EXPECT_TRUE(near(s.lines[0].second, OdGePoint3d(0.5, -std::sqrt(0.75), 0)));
       }},
      {"no tangent from inside", [] {},
       [&] {
         HLArcData arc{OdGePoint3d(), 1.0, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 0, 2 * kPi, true};
         return new kvnHLTangentDrawableManager(&vm, arc);
       },
       {OdGePoint3d(2, 0, 0), OdGePoint3d(0.2, 0, 0)}, [](const Shown& s) { EXPECT_TRUE(s.lines.empty()); }},
      {"arc through three points", [&] { vm.setArcMethod(0, 1.0, 1.0); },
       [&] { return new kvnHLCreateArcDrawableManager(&vm, OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), 0); },
       {OdGePoint3d(-1, 0, 0)},
       [](const Shown& s) {
         ASSERT_EQ(s.arcs.size(), 1u);
         EXPECT_TRUE(s.lines.empty());
         EXPECT_TRUE(near(s.arcs[0].first, OdGePoint3d()));
       }},
      {"arc points collinear: the straight fallback", [&] { vm.setArcMethod(0, 1.0, 1.0); },
       [&] { return new kvnHLCreateArcDrawableManager(&vm, OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), 1); },
       {OdGePoint3d(-1, 1, 0), OdGePoint3d(2, 0, 0)},
       [](const Shown& s) {
         // (-1, 1) lies off the line through the two fixed points and (2, 0) lies on it; after the
         // second update no arc may be left over, and one segment ending at the second fixed point
         // remains.
         EXPECT_TRUE(s.arcs.empty());
         ASSERT_EQ(s.lines.size(), 1u);
         EXPECT_EQ(s.mode, 2);
         EXPECT_EQ(s.lines[0].second, OdGePoint3d(4, 0, 0));
       }},
      {"an other arc mode leaves the preview", [] {},
       [&] { return new kvnHLCreateArcDrawableManager(&vm, OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), 5); },
       {OdGePoint3d(-1, 1, 0)}, [](const Shown& s) { EXPECT_TRUE(s.arcs.empty() && s.lines.empty()); }},
  });
}

class HLHoverTest : public HLManagersTest
{
protected:
  void SetUp() override
  {
    HLManagersTest::SetUp();
    m_view = showInView();
    ASSERT_NE(m_view, nullptr);
    // The three shapes stand well apart, so a pick meant for one does not meet another. (50, 40)
    // is the empty spot of these tests: 30 from either line and about 18 from the circle.
    m_x = line(OdGePoint3d(10, 10, 0), OdGePoint3d(90, 10, 0));
    m_y = line(OdGePoint3d(80, 20, 0), OdGePoint3d(80, 90, 0));
    m_circle = circle(OdGePoint3d(30, 60, 0), 10.0);
  }
  // Asks the graphics model for the view's highlight of a path holding just the entity. Without a
  // model the answer is false, so a test that expects false proves something only beside one that
  // saw true.
  bool highlighted(const OdDbObjectId& id)
  {
    OdGsModel* model = getViewSystem()->viewOfDatabase(m_db.get(), 0, 0, false)->graphicsModel(false);
    return model && model->isHighlighted(OdGiTopPathNode(id), m_view);
  }
  OdGsView* m_view = nullptr;
  OdDbObjectId m_x, m_y, m_circle;
};

// Refuses one id.
class RefusingFilter : public OdDbSelectionFilter
{
public:
  OdDbObjectId refused;
  bool accept(const OdDbObjectId& id) const override { return id != refused; }
};

TEST_F(HLHoverTest, ThePickBoxComesFromPickboxOrIsTinyWithoutADrawing)
{
  OdGsDCPoint corners[2];
  // The starting PICKBOX of 3 gives half a side of 1.5: 100 - 1.5 = 98.5 rounds to 99 and 101.5 to
  // 102.
  kvnHLHoverDrawableManager::pickRectangle(100, 100, kvnHLHoverDrawableManager::pickHalfSize(), corners);
  EXPECT_EQ(corners[0].x, 99);
  EXPECT_EQ(corners[0].y, 99);
  EXPECT_EQ(corners[1].x, 102) << "101.5 rounded away from zero";
  // Half of 5 is 2.5, giving -12.5 and -7.5 in x and 12.5 in y. The negative side matters: adding
  // 0.5 and cutting off would turn -7.5 into -7, not -8.
  m_runtime->services().setPICKBOX(5);
  kvnHLHoverDrawableManager::pickRectangle(-10, 10, kvnHLHoverDrawableManager::pickHalfSize(), corners);
  EXPECT_EQ(corners[0].x, -13);
  EXPECT_EQ(corners[1].x, -8) << "-7.5 rounded away from zero";
  EXPECT_EQ(corners[1].y, 13);
  // Without a drawing half a side is 0.01, so 99.99 and 100.01 both round to 100 and the box
  // shrinks to one point.
  m_console.current = nullptr;
  kvnHLHoverDrawableManager::pickRectangle(100, 100, kvnHLHoverDrawableManager::pickHalfSize(), corners);
  EXPECT_EQ(corners[0].x, 100);
  EXPECT_EQ(corners[1].x, 100);
}

TEST_F(HLHoverTest, OneHoveredEntityAtATimeHighlightedAndReleased)
{
  kvnHLPerpendicularDrawableManager m(m_vm.get(), m_db);
  // One update does the whole round: release, pick, highlight, hand over. The view model check
  // below compares object pointers, not ids, because the view model has to hold the very entity
  // opened by the hover.
  m.update(OdGePoint3d(50, 10, 0));
  ASSERT_NE(m.hoveredEntity(), nullptr);
  EXPECT_EQ(m.hoveredEntity()->objectId(), m_x);
  EXPECT_EQ(m_vm->pickedEntity().get(), m.hoveredEntity()) << "handed to the view model";
  EXPECT_TRUE(highlighted(m_x));
  m.update(OdGePoint3d(80, 50, 0));
  ASSERT_NE(m.hoveredEntity(), nullptr);
  EXPECT_EQ(m.hoveredEntity()->objectId(), m_y);
  EXPECT_FALSE(highlighted(m_x)) << "the first released before the second";
  EXPECT_TRUE(highlighted(m_y));
  m.update(OdGePoint3d(50, 40, 0));
  EXPECT_EQ(m.hoveredEntity(), nullptr);
  EXPECT_TRUE(m_vm->pickedEntity().isNull());
  EXPECT_FALSE(highlighted(m_y));
}

TEST_F(HLHoverTest, SelectedEntitiesKeepTheirHighlightAndFilteredOrErasedOnesAreNotHovered)
{
  kvnHLPerpendicularDrawableManager m(m_vm.get(), m_db);
  // The order is the point: the line is hovered first and selected after, so the release at the
  // next update meets an entity that has joined the selection since.
  m.update(OdGePoint3d(50, 10, 0));
  m_console.selection = OdDbSelectionSet::createObject(m_db);
  m_console.selection->append(m_x);
  m.update(OdGePoint3d(50, 40, 0));
  EXPECT_TRUE(highlighted(m_x)) << "selected meanwhile: its highlight stays";
  m.update(OdGePoint3d(50, 10, 0));
  EXPECT_EQ(m.hoveredEntity(), nullptr) << "a selected entity is not hovered";
  m_console.selection = OdDbSelectionSetPtr();

  OdStaticRxObject<RefusingFilter> filter;
  filter.refused = m_y;
  kvnFindService<IkvnPicking>()->setSelectionFilter(0, &filter);
  m.update(OdGePoint3d(80, 50, 0));
  EXPECT_EQ(m.hoveredEntity(), nullptr) << "refused by the application's filter";
  // Cleared before the erase, so that the last null result comes from the erased state and not
  // from a refusal.
  kvnFindService<IkvnPicking>()->clearSelectionFilter(0);

  {
    OdDbEntityPtr e = m_y.safeOpenObject(OdDb::kForWrite);
    e->erase();
  }
  m.update(OdGePoint3d(80, 50, 0));
  EXPECT_EQ(m.hoveredEntity(), nullptr) << "erased";
}

TEST_F(HLHoverTest, AnObjectThatIsNoEntityIsPassedOver)
{
  kvnHLPerpendicularDrawableManager m(m_vm.get(), m_db);
  EXPECT_TRUE(m.hoverObject(m_x));
  EXPECT_FALSE(m.hoverObject(m_db->getLayerZeroId())) << "a layer under the cursor ends no command";
  EXPECT_FALSE(m.hoverObject(OdDbObjectId()));
  EXPECT_EQ(m.hoveredEntity()->objectId(), m_x) << "the hover stays as it was";
  // No update or clearHover ran in between, so hoverObject itself has to release the line hovered
  // before.
  EXPECT_TRUE(m.hoverObject(m_y));
  EXPECT_FALSE(highlighted(m_x)) << "one hovered entity at a time";
}

TEST_F(HLHoverTest, ThePathTurnsAttributesIntoTheirReferenceAndKeepsWhatIsAboveARefusedObject)
{
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(m_db->getModelSpaceId());
  const OdDbObjectId refId = append(ref);
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  const OdDbObjectId attributeId = ref->appendAttribute(attribute);
  OdStaticRxObject<OdGiViewport> viewport;

  // Model space above all of them is passed over.
  HoverSelectionNodeGsPath* top = new HoverSelectionNodeGsPath(nullptr, m_db->getModelSpaceId());
  // Nodes own their parents, so the unique_ptr on the leaf frees the whole chain; a second owner
  // for reference or top would delete them twice.
  HoverSelectionNodeGsPath* reference = new HoverSelectionNodeGsPath(top, refId);
  std::unique_ptr<HoverSelectionNodeGsPath> leaf(new HoverSelectionNodeGsPath(reference, attributeId, 7));
  HoverSelectionReactor reactor(false, true);
  EXPECT_EQ(reactor.selected(*leaf, viewport), OdUInt32(OdGsSelectionReactor::kBreak));
  ASSERT_NE(reactor.path(), nullptr);
  // The attribute is replaced by its reference, and the reference node above it adds no second
  // link: the path has one node, which still carries the attribute's marker 7.
  EXPECT_EQ(OdDbObjectId(reactor.path()->persistentDrawableId()), refId);
  EXPECT_EQ(reactor.path()->parent(), nullptr);
  EXPECT_EQ(reactor.path()->selectionMarker(), 7);
  EXPECT_THROW(reactor.path()->modelToWorldTransform(), OdError);

  // x inside y inside the circle (as paths go): refusing y keeps the circle.
  HoverSelectionNodeGsPath* outer = new HoverSelectionNodeGsPath(nullptr, m_circle);
  // The path runs from the line m_x through m_y to the circle. Refusing the middle object also
  // discards the accepted one inside it, which leaves the circle as the innermost node with
  // nothing above it.
  HoverSelectionNodeGsPath* middle = new HoverSelectionNodeGsPath(outer, m_y);
  std::unique_ptr<HoverSelectionNodeGsPath> inner(new HoverSelectionNodeGsPath(middle, m_x));
  OdStaticRxObject<RefusingFilter> filter;
  filter.refused = m_y;
  kvnFindService<IkvnPicking>()->setSelectionFilter(0, &filter);
  HoverSelectionReactor filtered(false, true);
  filtered.selected(*inner, viewport);
  ASSERT_NE(filtered.path(), nullptr);
  EXPECT_EQ(OdDbObjectId(filtered.path()->persistentDrawableId()), m_circle);
  EXPECT_EQ(filtered.path()->parent(), nullptr);
  kvnFindService<IkvnPicking>()->clearSelectionFilter(0);

  // With path mode off the path overload declines with kNotImplemented, and the descriptor
  // overload does the work. The filter is cleared by now, so both the line and its parent
  // descriptor become links.
  HoverSelectionReactor descriptors(false, false);
  EXPECT_EQ(descriptors.selected(*inner, viewport), OdUInt32(OdGsSelectionReactor::kNotImplemented));
  OdGiDrawableDesc parentDesc;
  parentDesc.persistId = m_circle;
  OdGiDrawableDesc desc;
  desc.persistId = m_x;
  desc.pParent = &parentDesc;
  EXPECT_TRUE(descriptors.selected(desc));
  EXPECT_EQ(desc.nDrawableAttributes & 0x20, 0x20u);
  EXPECT_EQ(OdDbObjectId(descriptors.path()->persistentDrawableId()), m_x);
  EXPECT_EQ(OdDbObjectId(descriptors.path()->parent()->persistentDrawableId()), m_circle);
}

TEST_F(HLHoverTest, HoverPreviews)
{
  kvnHLViewModel& vm = *m_vm;
  const OdGePoint3d onX(50, 10, 0), onY(80, 50, 0), onCircle(40, 60, 0), nowhere(50, 40, 0);
  runCases({
      {"perpendicular on a line", [&] { vm.setLineType(2); vm.setSegmentAlignment(1); vm.setRightSide(true); },
       [&] { return new kvnHLPerpendicularDrawableManager(&vm, m_db); }, {onX},
       [&](const Shown& s) {
         ASSERT_EQ(s.lines.size(), 1u);
         EXPECT_TRUE(near(s.lines[0].first, OdGePoint3d(50, 10.5, 0)));
         EXPECT_TRUE(near(s.lines[0].second, OdGePoint3d(50, 9.5, 0))) << "centred, one unit long";
       }},
      {"perpendicular on nothing: along x", [&] { vm.setLineType(0); },
       [&] { return new kvnHLPerpendicularDrawableManager(&vm, m_db); }, {nowhere},
       [&](const Shown& s) {
         ASSERT_EQ(s.lines.size(), 1u);
         EXPECT_TRUE(near(s.lines[0].second, nowhere + OdGeVector3d::kXAxis));
       }},
      {"divide the hovered line", [&] { vm.setNumber(4); },
       [&] { return new kvnHLPerpendicularDEDrawableManager(&vm, m_db, true); }, {onX},
       [&](const Shown& s) {
         // Four parts have five ends: the line from x = 10 to 90 is cut every 20, at 10, 30, 50,
         // 70 and 90, so index 2 stands at 50. Comparing midpoints leaves the length and side of
         // the perpendiculars open.
         ASSERT_EQ(s.lines.size(), 5u);
         EXPECT_EQ(s.mode, 2);
         EXPECT_TRUE(near(s.lines[2].first + (s.lines[2].second - s.lines[2].first) / 2, OdGePoint3d(50, 10, 0)));
       }},
      {"divide nothing", [&] { vm.setNumber(4); },
       [&] { return new kvnHLPerpendicularDEDrawableManager(&vm, m_db, true); }, {nowhere},
       [&](const Shown& s) { EXPECT_TRUE(s.lines.empty()); }},
      {"parallels kept when the cursor leaves", [&] { vm.setNumber(2); vm.setDistance(3.0); vm.setLineType(0); vm.setRightSide(true); },
       [&] { return new kvnHLParallelDrawableManager(&vm, m_db, false, false); }, {onX, nowhere},
       [&](const Shown& s) {
         // The right of a line running towards +x is -y: 10 - 3 = 7, then 4. The second cursor
         // point hovers nothing, yet the last parallels stay.
         ASSERT_EQ(s.lines.size(), 2u);
         EXPECT_TRUE(near(s.lines[0].first, OdGePoint3d(50, 7, 0)));
         EXPECT_TRUE(near(s.lines[1].first, OdGePoint3d(50, 4, 0)));
       }},
      {"no parallels for number 0", [&] { vm.setNumber(0); },
       [&] { return new kvnHLParallelDrawableManager(&vm, m_db, false, false); }, {onX},
       [&](const Shown& s) { EXPECT_TRUE(s.lines.empty()); }},
      {"concentric circles of a hovered circle", [&] { vm.setNumber(0); vm.setDistance(2.0); },
       [&] { return new kvnHLParallelDrawableManager(&vm, m_db, true, true); }, {onCircle},
       [&](const Shown& s) {
         // The one circle keeps the hovered radius 10: the distance 2 is not added to the first.
         // For lines, number 0 gives none, as the case above shows.
         ASSERT_EQ(s.arcs.size(), 1u) << "number 0 still gives one circle";
         EXPECT_TRUE(near(s.arcs[0].first, OdGePoint3d(30, 60, 0), 1e-6));
         EXPECT_NEAR(s.arcs[0].second, 10.0, 1e-6);
       }},
      {"two points tangent to the hovered line", [] {},
       [&] { return new kvnHLCircleBy2PointsAndTangentDrawableManager(&vm, m_db, OdGePoint3d(49, 12, 0), OdGePoint3d(51, 12, 0)); },
       {onX},
       [&](const Shown& s) {
         // The centre is at x = 50 and height k with radius k - 10, equally far from (49, 12): 1 +
         // (12 - k)^2 = (k - 10)^2 gives k = 11.25 and radius 1.25. The chord is parallel to the
         // line, so there is a single solution.
         ASSERT_EQ(s.arcs.size(), 1u);
         EXPECT_NEAR(s.arcs[0].second, 1.25, 1e-9);
       }},
      {"two points and no line", [] {},
       [&] { return new kvnHLCircleBy2PointsAndTangentDrawableManager(&vm, m_db, OdGePoint3d(49, 12, 0), OdGePoint3d(51, 12, 0)); },
       {onCircle}, [&](const Shown& s) { EXPECT_TRUE(s.arcs.empty() && s.lines.empty()); }},
      {"two points and a radius", [&] { vm.setDistance(std::sqrt(2.0)); },
       [&] { return new kvnHLCircleBy2PointsAndRadiusDrawableManager(&vm, m_db, OdGePoint3d(49, 40, 0), OdGePoint3d(51, 40, 0)); },
       {OdGePoint3d(50, 45, 0)},
       [&](const Shown& s) {
         // Half the distance between the points is 1, so the centres lie sqrt(2 - 1) = 1 above and
         // below (50, 40). The cursor is above; that circle comes first, in colour 252, and the
         // other in 3.
         ASSERT_EQ(s.arcs.size(), 2u);
         EXPECT_TRUE(near(s.arcs[0].first, OdGePoint3d(50, 41, 0)));
         EXPECT_EQ(s.arcColours[0], 252);
         EXPECT_EQ(s.arcColours[1], 3);
       }},
      {"points more than two radii apart", [&] { vm.setDistance(0.5); },
       [&] { return new kvnHLCircleBy2PointsAndRadiusDrawableManager(&vm, m_db, OdGePoint3d(49, 40, 0), OdGePoint3d(51, 40, 0)); },
       {OdGePoint3d(50, 45, 0)}, [&](const Shown& s) { EXPECT_TRUE(s.arcs.empty()); }},
      {"one point and a radius", [&] { vm.setDistance(std::sqrt(2.0)); },
       [&] { return new kvnHLCircleBy1PointsAndRadiusDrawableManager(&vm, m_db, OdGePoint3d(50, 40, 0), OdGeVector3d::kZAxis); },
       {OdGePoint3d(52, 40, 0)},
       [&](const Shown& s) {
         ASSERT_EQ(s.arcs.size(), 2u);
         EXPECT_EQ(s.arcColours[1], 252);
       }},
      {"three tangents with the hovered line", [] {},
       [&] {
         return new kvnHLCircleBy3TangentDrawableManager(
             &vm, m_db, HLLineList{{OdGePoint3d(10, 10, 0), OdGeVector3d(0, 1, 0), true}, {OdGePoint3d(0, 14, 0), OdGeVector3d(1, 0, 0), true}});
       },
       {onX},
       [&](const Shown& s) {
         // The hovered y = 10 and the chosen y = 14 are 4 apart, which fixes the radius at 2; the
         // chosen x = 10 then leaves centres at (8, 12) and (12, 12).
         EXPECT_EQ(s.lines.size(), 3u);
         EXPECT_EQ(s.mode, 0);
         ASSERT_EQ(s.arcs.size(), 2u) << "two parallels and a transversal";
         EXPECT_NEAR(s.arcs[0].second, 2.0, 1e-9);
       }},
      {"two tangents and the cursor", [] {},
       [&] {
         return new kvnHLCircleBy2TangentAndPointDrawableManager(
             &vm, m_db, HLLineList{{OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), true}, {OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), true}});
       },
       {OdGePoint3d(1, 2, 0)},
       [&](const Shown& s) {
         // A circle touching both axes through (1, 2) has (1 - r)^2 + (2 - r)^2 = r^2, so r^2 - 6r
         // + 5 = 0 with roots 5 and 1; the larger comes first.
         EXPECT_EQ(s.lines.size(), 2u);
         ASSERT_EQ(s.arcs.size(), 2u);
         EXPECT_NEAR(s.arcs[0].second, 5.0, 1e-9);
       }},
      {"one chosen tangent and the hovered line", [] {},
       [&] { return new kvnHLCircleBy2TangentAndPointDrawableManager(&vm, m_db, HLLineList{{OdGePoint3d(10, 10, 0), OdGeVector3d(0, 1, 0), true}}); },
       {onX},
       [&](const Shown& s) {
         // The hovered line is shown beside the chosen one, but no circle appears while the list
         // holds a single chosen line.
         EXPECT_EQ(s.lines.size(), 2u);
         EXPECT_TRUE(s.arcs.empty());
       }},
      {"osculating circle of the hovered circle", [] {},
       [&] { return new kvnHLOverDrawableManager(&vm, m_db); }, {onCircle},
       [&](const Shown& s) {
         ASSERT_EQ(s.arcs.size(), 1u);
         EXPECT_NEAR(s.arcs[0].second, 10.0, 1e-6);
         EXPECT_TRUE(s.lines.empty());
       }},
      {"tangent of the hovered line", [] {},
       [&] { return new kvnHLOverDrawableManager(&vm, m_db); }, {onCircle, onX},
       [&](const Shown& s) {
         // Moving from the circle to the line has to drop the osculating circle, as a straight
         // line has no curvature to give a radius.
         EXPECT_TRUE(s.arcs.empty());
         ASSERT_EQ(s.lines.size(), 1u);
         EXPECT_TRUE(near(s.lines[0].first, onX));
       }},
      {"angle lines on nothing", [&] { vm.setLineType(2); vm.setAngle(true, kPi / 2); },
       [&] { return new kvnHLAngleDrawableManager(&vm, m_db, OdGeVector3d::kZAxis); }, {nowhere},
       [&](const Shown& s) {
         // Rays cover one side each, so four are shown where the next case, with line type 0, has
         // two.
         ASSERT_EQ(s.lines.size(), 4u);
         EXPECT_EQ(s.mode, 1) << "segments shown as rays";
         EXPECT_TRUE(near(s.lines[0].second, nowhere + OdGeVector3d::kXAxis)) << "from the y axis by the angle";
       }},
      {"angle as a slope", [&] { vm.setLineType(0); vm.setAngle(false, 100.0); },
       [&] { return new kvnHLAngleDrawableManager(&vm, m_db, OdGeVector3d::kZAxis); }, {nowhere},
       [&](const Shown& s) {
         ASSERT_EQ(s.lines.size(), 2u);
         EXPECT_TRUE(near(s.lines[0].second, nowhere + OdGeVector3d(1, 1, 0).normal())) << "100 percent is 45 degrees";
       }},
      {"bisector of the first line and the hovered one", [&] { vm.setLineType(0); },
       [&] { return new kvnHLBisectorDrawableManager(&vm, m_db, HLLineData{OdGePoint3d(80, 0, 0), OdGeVector3d(0, 1, 0), true}); },
       {onX},
       [&](const Shown& s) {
         ASSERT_EQ(s.lines.size(), 4u) << "two bisectors, then the two input lines";
         EXPECT_TRUE(near(s.lines[0].first, OdGePoint3d(80, 10, 0)));
       }},
      {"bisector without a second line", [&] { vm.setLineType(0); },
       [&] { return new kvnHLBisectorDrawableManager(&vm, m_db, HLLineData()); }, {nowhere},
       [&](const Shown& s) { EXPECT_TRUE(s.lines.empty()); }},
  });
}

TEST_F(HLHoverTest, TwoTangentsAndRadiusKeepTheirChosenLists)
{
  m_vm->setDistance(1.0);
  HLLineList lines{{OdGePoint3d(50, 0, 0), OdGeVector3d(0, 1, 0), true}};
  kvnHLCircleBy2TangentLinesAndRadiusDrawableManager m(m_vm.get(), m_db, lines, HLCircleList());
  // The line is hovered, left and hovered again. It takes part in the preview without joining the
  // chosen list; if updates appended it, chosenLines would hold more than the one given.
  for (const OdGePoint3d& p : {OdGePoint3d(60, 10, 0), OdGePoint3d(50, 40, 0), OdGePoint3d(60, 10, 0)})
    m.update(p);
  EXPECT_EQ(m.chosenLines().size(), 1u);
  EXPECT_TRUE(m.chosenCircles().empty());
  const Shown s = shown(m);
  EXPECT_EQ(s.lines.size(), 2u) << "the chosen line and the hovered one";
  // With radius 1 and the crossing at (50, 10), the centres are at 50 plus or minus 1 and 10 plus
  // or minus 1.
  EXPECT_EQ(s.arcs.size(), 4u) << "four circles in the corners of the crossing";

  kvnHLCircleBy2TangentLinesAndRadiusDrawableManager empty(m_vm.get(), m_db, HLLineList(), HLCircleList());
  empty.update(OdGePoint3d(60, 10, 0));
  EXPECT_TRUE(shown(empty).lines.empty()) << "nothing chosen: nothing more";
}

} // namespace
