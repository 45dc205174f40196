// Visibility configurations: saving under new, unlocked and locked names,
// applying a set with partial states up the tree, showing and hiding all,
// visible ids by type, and the one-pass ancestor update against the
// ancestor-by-ancestor walk on random trees.
#include "kvnIfcProjectTestFixture.h"

#include "OdDbDictionary.h"

#include <random>
#include <string>
#include <vector>

namespace
{
using kvn::ifc::model::RepresentationNode;
using Node = kvnIBimRepresentationNode;
// Local name for the instance's own set type, so the sets built here have exactly the type that
// setVisibility takes.
typedef kvnDbIfcProjectInstance::IdSet IdSet;

// Gives each test a fresh project instance in the fixture's database, with small builders for
// entities and tree nodes. The tests drive the instance and read back two things: the visibility
// of the drawing entities and the check state of the nodes.
class IfcVisibilityTest : public IfcProjectTest
{
protected:
  void SetUp() override
  {
    IfcProjectTest::SetUp();
    m_instance = kvnDbIfcProjectInstance::createObject();
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // Filing the instance in the named objects dictionary puts it in the same database as the
    // entities whose ids it works with.
    nod->setAt(OD_T("KVN_IFC_PROJECT_INSTANCE"), m_instance);
  }
  void TearDown() override
  {
    // The pointer holds an object of the fixture's database, so it is let go before the base class
    // runs its own teardown.
    m_instance.release();
    IfcProjectTest::TearDown();
  }
  OdDbObjectId addEntity()
  {
    kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
    entity->setDatabaseDefaults(m_pDb);
    entity->appendPolyMesh(box());
    return addToModelSpace(entity);
  }
  // Links a new node both ways, as the parent link and the child list are set by separate calls
  // and the reference walk below needs both. Without an entity the node is a plain group.
  static std::shared_ptr<RepresentationNode> child(const std::shared_ptr<Node>& parent, const OdDbObjectId& entity = OdDbObjectId())
  {
    std::shared_ptr<RepresentationNode> node = RepresentationNode::create();
    node->setParent(parent);
    if (!entity.isNull())
      node->setReprInstId(entity, true);
    parent->appendChild(node, false);
    return node;
  }
  static bool visible(const OdDbObjectId& id)
  {
    return OdDbEntityPtr(id.safeOpenObject())->visibility() == OdDb::kVisible;
  }

  kvnDbIfcProjectInstancePtr m_instance;
};

// root - storey - walls group - three walls; storey - slab.
struct Storey
{
  // The walls lie three links below the root, so one hidden wall must show in the group, the
  // storey and the root.
  std::shared_ptr<Node> root, storey, group, slabNode;
  std::vector<OdDbObjectId> walls;
  OdDbObjectId slab;
};

TEST_F(IfcVisibilityTest, ConfigurationsSaveUnderNewAndUnlockedNamesOnlyAndApplyWithPartialStates)
{
  Storey s;
  s.root = RepresentationNode::create();
  s.storey = child(s.root);
  s.group = child(s.storey);
  for (int i = 0; i < 3; ++i)
  {
    s.walls.push_back(addEntity());
    child(s.group, s.walls.back());
  }
  s.slab = addEntity();
  s.slabNode = child(s.storey, s.slab);
  m_instance->setRepresentationTree(std::make_shared<kvn::ifc::model::RepresentationTree>(s.root));

  ASSERT_TRUE(m_instance->saveCurrentVisibilityAs(L"Only house.ifc", true));
  // Three walls and the slab make four; root, storey and group carry no entity and add nothing.
  EXPECT_EQ(m_instance->getVisibility(L"Only house.ifc")->size(), 4u);
  EXPECT_FALSE(m_instance->saveCurrentVisibilityAs(L"", false));
  // The first save locked the name with true, so a second one is refused; the next check proves
  // that neither the set nor the flag changed.
  EXPECT_FALSE(m_instance->saveCurrentVisibilityAs(L"Only house.ifc", false));
  EXPECT_TRUE(m_instance->getVisibility(L"Only house.ifc")->size() == 4u && m_instance->getVisibleConfIds().at(L"Only house.ifc").second);
  EXPECT_FALSE(m_instance->deleteVisibilityConf(L"Only house.ifc"));

  // Two of the three walls: the third hides, the group and the storey are partly checked.
  auto two = std::make_shared<IdSet>();
  two->insert(s.walls[0]);
  two->insert(s.walls[1]);
  two->insert(s.slab);
  m_instance->setVisibility(two, false);
  EXPECT_TRUE(visible(s.walls[0]));
  EXPECT_FALSE(visible(s.walls[2]));
  // The group has two checked walls and one unchecked, hence partial. The storey has a partial
  // group beside a checked slab, and the root takes the state of its single child.
  EXPECT_EQ(s.group->isVisible(), Qt::PartiallyChecked);
  EXPECT_EQ(s.storey->isVisible(), Qt::PartiallyChecked);
  EXPECT_EQ(s.root->isVisible(), Qt::PartiallyChecked);

  // Saving under an unlocked name replaces its set and flag.
  ASSERT_TRUE(m_instance->saveCurrentVisibilityAs(L"ground", true));
  ASSERT_TRUE(m_instance->deleteVisibilityConf(L"ground") == false);
  ASSERT_TRUE(m_instance->saveCurrentVisibilityAs(L"first", false));
  EXPECT_EQ(m_instance->getVisibility(L"first")->size(), 3u);
  // With all four entities shown again, the second save under the unlocked name must grow its set
  // from three ids to four.
  m_instance->setAllVisible(false);
  ASSERT_TRUE(m_instance->saveCurrentVisibilityAs(L"first", false));
  EXPECT_EQ(m_instance->getVisibility(L"first")->size(), 4u);

  // A set that holds none hides all, nodes and ancestors unchecked; by the nodes alike.
  m_instance->setVisibility(std::make_shared<IdSet>(), true);
  for (const OdDbObjectId& id : s.walls)
    EXPECT_FALSE(visible(id));
  EXPECT_EQ(s.group->isVisible(), Qt::Unchecked);
  EXPECT_EQ(s.root->isVisible(), Qt::Unchecked);
  // Already in the wanted state: no node changes.
  s.root->setVisible(Qt::PartiallyChecked);
  // The root was marked partial by hand although everything below it is hidden. The same empty set
  // changes no entity, so no ancestor is computed anew and the mark survives; a full recalculation
  // would uncheck it.
  m_instance->setVisibility(std::make_shared<IdSet>(), false);
  EXPECT_EQ(s.root->isVisible(), Qt::PartiallyChecked);

  std::vector<std::wstring> names{L"zzz"};
  m_instance->getVisibilityConfNames(names);
  // Names are appended behind what the vector already holds, ordered by character and not by time
  // of saving: the capital O precedes the small letters, and "first" precedes "ground", which was
  // saved earlier.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"zzz", L"Only house.ifc", L"first", L"ground"}));
  m_instance->setAllInvisible(false);
  EXPECT_FALSE(visible(s.slab));
  EXPECT_EQ(s.storey->isVisible(), Qt::Unchecked);
}

TEST_F(IfcVisibilityTest, BeforeATreeTheLinkedEntitiesAreSavedAndApplied)
{
  const OdDbObjectId a = addEntity(), b = addEntity();
  // The two locals merely lend distinct non-null addresses as map keys; no IFC model is needed.
  int dummyA = 0, dummyB = 0;
  m_instance->addMapItem(reinterpret_cast<OdDbStub*>(&dummyA), a);
  m_instance->addMapItem(reinterpret_cast<OdDbStub*>(&dummyB), b);
  ASSERT_TRUE(m_instance->saveCurrentVisibilityAs(L"Only x", true));
  EXPECT_EQ(m_instance->getVisibility(L"Only x")->size(), 2u);
  auto justA = std::make_shared<IdSet>();
  justA->insert(a);
  m_instance->setVisibility(justA, false);
  EXPECT_TRUE(visible(a));
  EXPECT_FALSE(visible(b));
  m_instance->setAllVisible(false);
  EXPECT_TRUE(visible(b));
}

// The ancestor update as a walk up from every changed node.
void referenceSetVisibility(const std::shared_ptr<Node>& root, const IdSet& ids)
{
  std::vector<Node*> stack{root.get()};
  while (!stack.empty())
  {
    Node* node = stack.back();
    stack.pop_back();
    const OdDbObjectId id = node->getReprInstId();
    if (!id.isNull())
    {
      const bool visible = OdDbEntityPtr(id.safeOpenObject())->visibility() == OdDb::kVisible;
      const bool show = ids.count(id) != 0;
      // Only a node whose entity differs from the wanted state starts a walk, so ancestors of
      // unchanged nodes keep the state they had.
      if (show != visible)
      {
        node->setVisible(show ? Qt::Checked : Qt::Unchecked);
        for (std::shared_ptr<Node> up = node->getParent(); up; up = up->getParent())
        {
          // The list cannot be empty here, because the walk came up from one of these children.
          Qt::CheckState state = up->getChildren().front()->isVisible();
          for (const auto& c : up->getChildren())
            if (c->isVisible() != state)
              state = Qt::PartiallyChecked;
          up->setVisible(state);
        }
      }
    }
    // Children come after their parent, so a changed child overrides the state that a parent with
    // an entity of its own was just given.
    for (const auto& c : node->getChildren())
      stack.push_back(c.get());
  }
}

TEST_F(IfcVisibilityTest, TheOnePassAncestorUpdateGivesTheStatesOfTheWalkUpOnRandomTrees)
{
  // A fixed seed, with plain remainders instead of library distributions, gives the same trees on
  // every run, so a failing round can be repeated.
  std::mt19937 random(97);
  for (int round = 0; round < 30; ++round)
  {
    SCOPED_TRACE(round);
    // Two equal trees, each with entities of its own.
    std::shared_ptr<Node> roots[2] = {RepresentationNode::create(), RepresentationNode::create()};
    std::vector<std::shared_ptr<Node>> nodes[2] = {{roots[0]}, {roots[1]}};
    IdSet sets[2];
    // Between 5 and 44 nodes, the root included.
    const int count = 5 + int(random() % 40);
    for (int i = 1; i < count; ++i)
    {
      const size_t parent = random() % nodes[0].size();
      const bool withEntity = random() % 3 != 0;
      // All random numbers are drawn before the inner loop, so both trees get the same shape, the
      // same hidden entities and the same wanted set.
      const bool hidden = random() % 2 == 0;
      const bool wanted = random() % 2 == 0;
      for (int t = 0; t < 2; ++t)
      {
        const OdDbObjectId entity = withEntity ? addEntity() : OdDbObjectId();
        if (withEntity && hidden)
          OdDbEntityPtr(entity.safeOpenObject(OdDb::kForWrite))->setVisibility(OdDb::kInvisible);
        if (withEntity && wanted)
          sets[t].insert(entity);
        nodes[t].push_back(child(nodes[t][parent], entity));
      }
    }
    referenceSetVisibility(roots[0], sets[0]);
    m_instance->setRepresentationTree(std::make_shared<kvn::ifc::model::RepresentationTree>(roots[1]));
    m_instance->setVisibility(std::make_shared<IdSet>(sets[1]), round % 2 == 0);
    // Nodes were added to both trees in step, so equal indexes mean equal places.
    for (size_t i = 0; i < nodes[0].size(); ++i)
      EXPECT_EQ(nodes[0][i]->isVisible(), nodes[1][i]->isVisible()) << i;
  }
}
} // namespace
