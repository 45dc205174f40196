// What the exports ask of a project instance: site entities entered under
// the first site node and taken out again, and the trees of the 3D PDF
// export with units, sets and the entities that draw the products.
#include "kvnIfcScopedProjectTest.h"
#include "kvnModelSpaceOf.h"

#include "kvnFakeIfcProject.h"
#include "kvnIfcBuildingProxy.h"

#include "OdDbDictionary.h"
#include "OdIfcGeometryFixtures.h"

#include <QFile>

#include <string>
#include <vector>

namespace
{
using ifcfix::Writer;
using Node = kvnIBimRepresentationNode;

// A site with a storey of two walls with bodies (the first with a GlobalId
// that the tests look up), or, without the site, a project alone.
struct Garden
{
  // The numbers below are record numbers of the written file. Without a site, `site` and `storey`
  // stay 0 and `walls` stays empty, so the tests must not look them up then.
  Writer w;
  int site = 0, storey = 0;
  std::vector<int> walls;
  explicit Garden(bool withSite = true) : w("IFC4X3")
  {
    const int project = w.project(".MILLI.");
    if (!withSite)
    {
      // The building hangs directly below the project, so a tree can be built although it has no
      // site node.
      w.aggregate(project, {w.add("IFCBUILDING(" + w.guid() + ",$,'Alone',$,$,$,$,$,$,$,$,$)")});
      return;
    }
    const int place = w.local(0, w.axis3());
    site = w.spatial("IFCSITE", place, "$,.ELEMENT.,$,$,$,$,$");
    storey = w.spatial("IFCBUILDINGSTOREY", place, "$,.ELEMENT.,0.");
    // The walls are 1000 long and start at 0 and 2000, so their bodies do not touch.
    for (int i = 0; i < 2; ++i)
      walls.push_back(w.product("IFCWALL", w.local(place, w.axis3(i * 2000.0, 0, 0)),
                                {w.box(0, 0, 0, 1000, 200, 2500)}));
    w.aggregate(project, {site});
    w.aggregate(site, {storey});
    w.contain(storey, walls);
  }
};

class IfcExportTreesTest : public IfcScopedProjectTest
{
protected:
  void SetUp() override
  {
    // m_scope belongs to the base class, so the SetUp of the base runs before it is used. With the
    // flag set the module takes new rows and an append can answer eOk; a test that clears it gets
    // eNullPtr.
    IfcScopedProjectTest::SetUp();
    m_scope->module().takesTreeChanges = true;
  }
  // The garden linked; drawn with `draw`, else only its tree built.
  kvnDbIfcProjectInstancePtr linked(const Garden& garden, bool draw)
  {
    QFile f(m_projects->m_root + QStringLiteral("/IFC/garden.ifc"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const std::string text = garden.w.text();
    f.write(text.data(), qint64(text.size()));
    // Closing flushes the text to disk before the instance reads the file.
    f.close();
    kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::createObject();
    instance->setFilepath(OD_T("/IFC/garden.ifc"));
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // The counter gives each linked instance a key of its own, KVN_IFC_PROJECT_1 for the first, as
    // a second entry under the same key would replace the earlier one. m_projectId names the
    // instance linked last.
    m_projectId = nod->setAt(OdString(OD_T("KVN_IFC_PROJECT_")) + OdString(std::to_string(++m_linked).c_str()), instance);
    // An update without drawing does not reload the file, so the file is loaded here first. With
    // `draw` the update does the loading itself.
    if (!draw)
    {
      EXPECT_EQ(instance->loadIfcFile(m_pDb, false), eOk);
    }
    EXPECT_TRUE(instance->updateModel(draw, m_pDb));
    return instance;
  }
  static OdDAIObjectId id(const kvnDbIfcProjectInstance* p, int number)
  {
    // The id belongs to the model loaded at the time of the call. After a reload it has to be
    // asked for again.
    return p->getIfcModel()->getInstance(std::uint64_t(number));
  }
  std::size_t modelSpaceCount() { return std::size_t(kvnModelSpaceEntityCount(m_pDb)); }
  // Every node of the tree, depth first.
  static std::vector<Node*> nodesOf(const std::shared_ptr<kvn::ifc::model::RepresentationTree>& tree)
  {
    std::vector<Node*> out;
    // The pointers are plain ones, so the tree must stay alive as long as the list is used.
    tree->getRoot()->traverse([&](Node* n) { out.push_back(n); });
    return out;
  }

  OdDbObjectId m_projectId;
  int m_linked = 0;
};

TEST_F(IfcExportTreesTest, SiteEntitiesEnterUnderTheFirstSiteNodeAndLeaveAgain)
{
  Garden garden;
  kvnDbIfcProjectInstancePtr p = linked(garden, false);
  // The configuration is saved before the road exists. If the road is found in it later, the
  // append must have put it there.
  ASSERT_TRUE(p->saveCurrentVisibilityAs(L"Only garden", true));
  const Node::Ptr site = p->getRepresentationTree()->getFirstSiteNode();
  ASSERT_TRUE(site);
  // The count is also the index that the next child will get, which is how the new node is found
  // below.
  const int before = site->getChildrenCount();
  // The append and the removal open the project by its id, so the instance is closed first. The
  // site node stays alive through its own shared pointer.
  p = nullptr;
  const OdDbObjectId road = addToModelSpace(box());
  using kvn::ifc::appendToRepresentationTreeIfcBuildingProxy;
  using kvn::ifc::removeToRepresentationTreeIfcBuildingProxy;
  ASSERT_EQ(appendToRepresentationTreeIfcBuildingProxy(m_projectId, road, OD_T("road"), OD_T("road")), eOk);
  ASSERT_EQ(site->getChildrenCount(), before + 1);
  const auto node = std::dynamic_pointer_cast<kvn::ifc::model::RepresentationNode>(site->getChild(before));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->getDataType(), Node::Product);
  EXPECT_EQ(node->getReprInstId(), road);
  // The road is a plain mesh in the drawing and no representation instance, though the node links
  // it in the same way.
  EXPECT_FALSE(node->isReprInstance());
  EXPECT_EQ(node->getName(), OdString(OD_T("road")));
  EXPECT_EQ(node->getType(), OdString(OD_T("road")));
  EXPECT_EQ(node->getIfcProjectInstanceId(), m_projectId);
  EXPECT_EQ(node->getParent(), site);
  ASSERT_EQ(m_scope->module().treeChanges.size(), 1u) << "the module told";
  EXPECT_EQ(m_scope->module().treeChanges[0].first, site);
  EXPECT_EQ(m_scope->module().treeChanges[0].second, node);
  {
    // The block closes the project again before the next call has to open it.
    kvnDbIfcProjectInstancePtr q = kvnDbIfcProjectInstance::cast(m_projectId.safeOpenObject());
    EXPECT_TRUE(q->isAddedDwgIdButNoDaiId(road));
    EXPECT_EQ(q->getVisibility(L"Only garden")->count(road), 1u);
  }
  // Calling twice is allowed: the second call answers eOk, and the count of children stays the
  // same.
  EXPECT_EQ(appendToRepresentationTreeIfcBuildingProxy(m_projectId, road, OD_T("road"), OD_T("road")), eOk);
  EXPECT_EQ(site->getChildrenCount(), before + 1) << "an entity held already adds nothing";

  // A module whose tree does not take the row: 418, the node stays.
  m_scope->module().takesTreeChanges = false;
  const OdDbObjectId patio = addToModelSpace(box(3));
  // The error does not mean that nothing happened: the node is in the tree, and a caller who wants
  // it gone has to remove it. The site now holds road and patio, hence before + 2.
  EXPECT_EQ(appendToRepresentationTreeIfcBuildingProxy(m_projectId, patio, OD_T("patio"), OD_T("patio")), eNullPtr);
  EXPECT_EQ(site->getChildrenCount(), before + 2);

  // Out again, with the module's data panel reset and the configuration in step.
  ASSERT_EQ(removeToRepresentationTreeIfcBuildingProxy(m_projectId, road), eOk);
  // Only the patio is left of the two.
  EXPECT_EQ(site->getChildrenCount(), before + 1);
  EXPECT_EQ(m_scope->module().dataTreeResets, 1);
  {
    kvnDbIfcProjectInstancePtr q = kvnDbIfcProjectInstance::cast(m_projectId.safeOpenObject());
    EXPECT_FALSE(q->isAddedDwgIdButNoDaiId(road));
    EXPECT_EQ(q->getVisibility(L"Only garden")->count(road), 0u);
  }
  // A second removal finds no entry and says so, unlike the second append, which answers eOk.
  EXPECT_EQ(removeToRepresentationTreeIfcBuildingProxy(m_projectId, road), eDictEntryNotAdded);

  // Without a module the node is added and 418 answered; the removal runs all the same.
  m_scope.reset();
  const OdDbObjectId pond = addToModelSpace(box(6));
  EXPECT_EQ(appendToRepresentationTreeIfcBuildingProxy(m_projectId, pond, OD_T("pond"), OD_T("pond")), eNullPtr);
  // The patio was never removed, so the pond is the second added child, and taking it out leads
  // back to before + 1.
  EXPECT_EQ(site->getChildrenCount(), before + 2);
  EXPECT_EQ(removeToRepresentationTreeIfcBuildingProxy(m_projectId, pond), eOk);
  EXPECT_EQ(site->getChildrenCount(), before + 1);
}

// A wall enters with its coping as a part node below its own, each row told
// to the module as the last child of its parent; it leaves with its parts.
TEST_F(IfcExportTreesTest, AnEntityWithPartsEntersWithANodePerPart)
{
  Garden garden;
  kvnDbIfcProjectInstancePtr p = linked(garden, false);
  const Node::Ptr site = p->getRepresentationTree()->getFirstSiteNode();
  ASSERT_TRUE(site);
  const int before = site->getChildrenCount();
  p = nullptr;
  const OdDbObjectId wall = addToModelSpace(box());
  // The number 1 comes back as the subentity id of the part's node, while the wall's own node has
  // 0.
  const std::vector<kvn::ifc::PartNode> parts{{1, OD_T("wall coping"), OD_T("covering")}};
  ASSERT_EQ(kvn::ifc::appendToRepresentationTreeIfcBuildingProxy(m_projectId, wall, OD_T("default wall"), OD_T("wall"),
                                                                 parts),
            eOk);
  // The site gains one child only: the part counts below the wall, not beside it.
  ASSERT_EQ(site->getChildrenCount(), before + 1);
  const Node::Ptr node = site->getChild(before);
  EXPECT_EQ(node->getName(), OdString(OD_T("default wall")));
  EXPECT_EQ(node->getType(), OdString(OD_T("wall")));
  EXPECT_EQ(node->getSubEntityId(), 0u);
  ASSERT_EQ(node->getChildrenCount(), 1);
  const Node::Ptr coping = node->getChild(0);
  EXPECT_EQ(coping->getName(), OdString(OD_T("wall coping")));
  EXPECT_EQ(coping->getType(), OdString(OD_T("covering")));
  EXPECT_EQ(coping->getDataType(), Node::Product);
  // The part has no entity of its own. Its node names the wall's entity, and only the subentity id
  // tells the two nodes apart.
  EXPECT_EQ(coping->getReprInstId(), wall);
  EXPECT_EQ(coping->getSubEntityId(), 1u);
  EXPECT_EQ(coping->getIfcProjectInstanceId(), m_projectId);
  EXPECT_EQ(coping->getParent(), node);
  // This is a reference to the module's own list, so the size checked after the second append
  // would include any new message.
  const auto& told = m_scope->module().treeChanges;
  ASSERT_EQ(told.size(), 2u);
  // The parent is told before its part, so the row of the wall is there when the coping is to go
  // below it.
  EXPECT_EQ(told[0].first, site);
  EXPECT_EQ(told[0].second, node);
  EXPECT_EQ(told[1].first, node);
  EXPECT_EQ(told[1].second, coping);
  EXPECT_EQ(kvn::ifc::appendToRepresentationTreeIfcBuildingProxy(m_projectId, wall, OD_T("default wall"),
                                                                 OD_T("wall"), parts),
            eOk);
  EXPECT_EQ(site->getChildrenCount(), before + 1) << "a wall held already adds nothing";
  EXPECT_EQ(told.size(), 2u);
  ASSERT_EQ(kvn::ifc::removeToRepresentationTreeIfcBuildingProxy(m_projectId, wall), eOk);
  EXPECT_EQ(site->getChildrenCount(), before);
}

TEST_F(IfcExportTreesTest, AProjectWithoutASiteNodeTakesNoEntity)
{
  Garden alone(false);
  kvnDbIfcProjectInstancePtr p = linked(alone, false);
  ASSERT_TRUE(p->getRepresentationTree());
  EXPECT_FALSE(p->getRepresentationTree()->getFirstSiteNode());
  p = nullptr;
  const OdDbObjectId road = addToModelSpace(box());
  EXPECT_EQ(kvn::ifc::appendToRepresentationTreeIfcBuildingProxy(m_projectId, road, OD_T("road"), OD_T("road")),
            eNullPtr);
  EXPECT_EQ(kvn::ifc::removeToRepresentationTreeIfcBuildingProxy(m_projectId, road), eNullPtr);
  kvnDbIfcProjectInstancePtr q = kvnDbIfcProjectInstance::cast(m_projectId.safeOpenObject());
  // The refusal comes before the project notes the entity, so no entry without a node is left
  // behind.
  EXPECT_FALSE(q->isAddedDwgIdButNoDaiId(road));
  // A null project id has an error of its own, apart from the eNullPtr of a project that lacks a
  // site node.
  EXPECT_EQ(kvn::ifc::appendToRepresentationTreeIfcBuildingProxy(OdDbObjectId(), road, OD_T("r"), OD_T("r")),
            eNullObjectId);
}

TEST_F(IfcExportTreesTest, TheTreeForTheExportLinksAndShowsTheDrawnProducts)
{
  Garden garden;
  kvnDbIfcProjectInstancePtr p = linked(garden, true);
  ASSERT_EQ(p->entityByDaiId().size(), 2u);
  const OdDAIObjectId wall = id(p, garden.walls[0]);
  const OdDbObjectId drawn(p->entityByDaiId().at(wall.getNested()));
  {
    // One wall is hidden so that the export has something to show again. The block closes the
    // entity before the export opens it.
    OdDbEntityPtr entity = drawn.safeOpenObject(OdDb::kForWrite);
    entity->setVisibility(OdDb::kInvisible);
  }
  const Node::Ptr panelsNode = p->getNode(wall);
  const auto panels = p->getRepresentationTree();
  // A null database is refused with an exception even when nothing is to be drawn anew.
  EXPECT_THROW(p->getTreeForPRC(false, nullptr), OdError);

  const auto tree = p->getTreeForPRC(false, m_pDb);
  ASSERT_TRUE(tree && tree->getRoot());
  EXPECT_EQ(p->getRepresentationTree(), panels) << "the object's own tree stays";
  // The export tree is only returned and the panels keep theirs, yet getNode() answers from the
  // export tree after the call. A node fetched earlier is therefore not the one found now.
  const Node::Ptr node = p->getNode(wall);
  ASSERT_TRUE(node);
  EXPECT_NE(node, panelsNode) << "the node map holds the new tree's nodes";
  EXPECT_EQ(node->getReprInstId(), drawn);
  EXPECT_EQ(OdDbEntityPtr(drawn.safeOpenObject())->visibility(), OdDb::kVisible) << "shown again";
  const Node::Ptr project = tree->getRoot()->getChild(0);
  ASSERT_TRUE(project);
  EXPECT_TRUE(project->getReprInstId().isNull());
  ASSERT_GE(project->getChildrenCount(), 2);
  EXPECT_EQ(project->getChild(0)->getDataType(), Node::Units) << "the units first";
  EXPECT_TRUE(p->getNode(id(p, garden.storey))->getReprInstId().isNull());
  // The first argument was false, so the two instances drawn before are linked and no new ones are
  // made.
  EXPECT_EQ(modelSpaceCount(), 2u);

  // The default project's tree, by GlobalId.
  const auto none = p->getTreeForDefaultPRC({});
  EXPECT_EQ(p->getRepresentationTree(), none);
  for (Node* n : nodesOf(none))
    EXPECT_TRUE(n->getReprInstId().isNull());
  const OdDbObjectId a = addToModelSpace(box(10)), b = addToModelSpace(box(12));
  OdString ga, gb;
  // The writer made up the GlobalIds, so they are read back from the loaded model to serve as
  // keys.
  id(p, garden.walls[0]).openObject()->getAttr("globalid").toString(ga);
  id(p, garden.walls[1]).openObject()->getAttr("globalid").toString(gb);
  // The third key was not read from the model. Its entity is the first wall's, and the checks
  // below see that each wall still gets its own entity and the site none.
  const auto byGuid = p->getTreeForDefaultPRC(
    {{ga.toQString().toStdString(), a}, {gb.toQString().toStdString(), b}, {"0000000000000000000xyz", a}});
  EXPECT_EQ(p->getNode(id(p, garden.walls[0]))->getReprInstId(), a);
  EXPECT_EQ(p->getNode(id(p, garden.walls[1]))->getReprInstId(), b);
  EXPECT_TRUE(p->getNode(id(p, garden.site))->getReprInstId().isNull());
  EXPECT_EQ(byGuid->getRoot()->getChild(0)->getChild(0)->getDataType(), Node::Units);
}

// Drawn anew, the file keeps one instance per product, and no node of the
// panels' tree names an instance of the file before.
TEST_F(IfcExportTreesTest, RecreatingReplacesTheInstancesAndAFailureChangesNothing)
{
  Garden garden;
  kvnDbIfcProjectInstancePtr p = linked(garden, true);
  const std::size_t drawn = modelSpaceCount();
  ASSERT_EQ(drawn, 2u);
  // With true the file is loaded and drawn again. The count stays 2 because the instances drawn
  // before leave the model space.
  const auto tree = p->getTreeForPRC(true, m_pDb);
  ASSERT_TRUE(tree);
  EXPECT_EQ(modelSpaceCount(), drawn) << "one instance per product";
  EXPECT_EQ(p->entityByDaiId().size(), 2u);
  // The id is taken after the reload, since one taken before would belong to the model that was
  // replaced.
  const OdDAIObjectId wall = id(p, garden.walls[0]);
  const OdDbObjectId entity(p->entityByDaiId().at(wall.getNested()));
  EXPECT_FALSE(entity.isErased());
  EXPECT_EQ(p->getNode(wall)->getReprInstId(), entity);
  bool stale = false;
  for (Node* n : nodesOf(p->getRepresentationTree()))
  {
    // A node is stale in two ways: its id belongs to a model other than the one loaded now, or its
    // entity has been erased. Nodes without an id or without an entity are no fault.
    stale |= !n->getDAIObjId().isNull() && n->getDAIObjId().owningModel() != p->getIfcModel().get();
    stale |= !n->getReprInstId().isNull() && n->getReprInstId().isErased();
  }
  EXPECT_FALSE(stale);

  // A file that went: 48, with the file, the maps and the drawing as they were.
  const auto panels = p->getRepresentationTree();
  ASSERT_TRUE(QFile::remove(m_projects->m_root + QStringLiteral("/IFC/garden.ifc")));
  try
  {
    p->getTreeForPRC(true, m_pDb);
    // ADD_FAILURE does not leave the test, so the state is still checked below when no exception
    // came.
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eFileReadError);
  }
  EXPECT_EQ(p->getRepresentationTree(), panels);
  // The id of the wall from before the failed call still finds its entry, so the maps were not
  // emptied first.
  EXPECT_EQ(OdDbObjectId(p->entityByDaiId().at(wall.getNested())), entity);
  EXPECT_EQ(modelSpaceCount(), drawn);
}
} // namespace
