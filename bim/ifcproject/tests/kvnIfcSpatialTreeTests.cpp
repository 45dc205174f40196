// The spatial structure tree of a loaded model: project, sites, buildings
// and storeys with what they contain, children of one type under a group
// node, the node map, the context selection and the units node.
#include "kvnIfcProjectTestFixture.h"
#include "kvnIfcSpatialTree.h"

#include "OdDAIModel.h"
#include "OdDbDictionary.h"

#include <QFile>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using kvn::ifc::model::RepresentationNode;
using Node = kvnIBimRepresentationNode;

// A STEP file of the given data lines.
std::string stepFile(const std::string& schema, const std::string& data)
{
  // The header holds only what a STEP reader needs, and the schema name goes into FILE_SCHEMA. The
  // data must end with a line break, as ENDSEC follows it directly.
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// A project (#1) with units (#2, #3), one site (#10), one building (#11) and
// two storeys (#12, #13), each containing three walls and a slab (#20..#27).
std::string twoStoreys(const std::string& extra = std::string())
{
  // References may point forwards or backwards in STEP, so the units can stand before the project.
  // Extra lines are put in the same data section and must use free numbers; the tests here take #4
  // to #9.
  std::ostringstream s;
  s << "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCUNITASSIGNMENT((#3));\n"
       "#1=IFCPROJECT('0000000000000000000001',$,'Garden',$,$,$,$,$,#2);\n"
       "#10=IFCSITE('0000000000000000000010',$,'Site',$,$,$,$,$,$,$,$,$,$,$);\n"
       "#11=IFCBUILDING('0000000000000000000011',$,'House',$,$,$,$,$,$,$,$,$);\n"
       "#12=IFCBUILDINGSTOREY('0000000000000000000012',$,'Ground',$,$,$,$,$,$,$);\n"
       "#13=IFCBUILDINGSTOREY('0000000000000000000013',$,'First',$,$,$,$,$,$,$);\n";
  // Of each four elements the third is a slab, which makes #22 and #26 slabs and the other six
  // walls. The twenty zeros and a two-digit number make up the 22 characters of an IFC GUID, so
  // the numbers must keep two digits.
  for (int i = 0; i < 8; ++i)
  {
    const int n = 20 + i;
    if (i % 4 == 2)
      s << "#" << n << "=IFCSLAB('00000000000000000000" << n << "',$,'Slab " << n << "',$,$,$,$,$,$);\n";
    else
      s << "#" << n << "=IFCWALL('00000000000000000000" << n << "',$,'Wall " << n << "',$,$,$,$,$,$);\n";
  }
  // Two kinds of relation build the structure: aggregation links project, site, building and
  // storeys, and containment hangs the elements under their storey.
  s << "#30=IFCRELAGGREGATES('0000000000000000000030',$,$,$,#1,(#10));\n"
       "#31=IFCRELAGGREGATES('0000000000000000000031',$,$,$,#10,(#11));\n"
       "#32=IFCRELAGGREGATES('0000000000000000000032',$,$,$,#11,(#12,#13));\n"
       "#33=IFCRELCONTAINEDINSPATIALSTRUCTURE('0000000000000000000033',$,$,$,(#20,#21,#22,#23),#12);\n"
       "#34=IFCRELCONTAINEDINSPATIALSTRUCTURE('0000000000000000000034',$,$,$,(#24,#25,#26,#27),#13);\n"
    << extra;
  return stepFile("IFC4", s.str());
}

// The tree as text: one line per node, "type:name", indented by depth.
std::string dump(const Node::Ptr& node, int depth = 0)
{
  // The root has neither type nor name, so its line is empty; that is why the expected texts begin
  // with a line break. Group nodes have a type but no name and show no colon.
  std::string out = std::string(size_t(depth) * 2, ' ') + node->getType().toQString().toStdString();
  if (!node->getName().isEmpty())
    out += ":" + node->getName().toQString().toStdString();
  out += "\n";
  // One call per level, which is fine for the small trees compared as text. The tests with deep
  // chains walk down in a loop instead.
  for (const Node::Ptr& child : node->getChildren())
    out += dump(child, depth + 1);
  return out;
}

// Keeps the node map of the last build as a member, so a test can compare it with the tree after
// build() has returned.
class IfcSpatialTreeTest : public IfcProjectTest
{
protected:
  OdIfcFilePtr read(const std::string& text)
  {
    OdIfcFilePtr file = m_services->createDatabase(OdIfcHostAppServices::kNoSchema);
    EXPECT_EQ(file->readBuffer(text.data(), text.size()), eOk) << file->errorMessage().toQString().toStdString();
    return file;
  }
  // The two flags ask for the selection of contexts on the file and for the units node. Both are
  // off by default, so the plain tests see the spatial structure only.
  kvn::ifc::model::RepresentationTree build(OdIfcFile* file, bool contexts = false, bool units = false)
  {
    kvn::ifc::project::SpatialTreeSource source;
    source.file = file;
    source.model = file->getModel().get();
    source.uuid = OD_T("uuid-1");
    kvn::ifc::model::RepresentationTree tree;
    kvn::ifc::project::buildSpatialTree(source, tree, m_nodes, contexts, units);
    return tree;
  }
  // Lists the STEP numbers of the selected contexts in the order the file gives them; the
  // comparison with the expected list depends on that order too.
  std::vector<std::uint64_t> selected(OdIfcFile* file)
  {
    std::vector<std::uint64_t> out;
    for (const OdDAIObjectId& id : file->getContextSelection())
      out.push_back(id.getHandle());
    return out;
  }

  kvn::ifc::ServicesManager m_services;
  kvn::ifc::project::NodeMap m_nodes;
};

TEST_F(IfcSpatialTreeTest, StoreysAndWallsAreGroupedAndEveryInstanceHasItsNode)
{
  OdIfcFilePtr file = read(twoStoreys());
  const kvn::ifc::model::RepresentationTree tree = build(file);
  const Node::Ptr root = tree.getRoot();
  EXPECT_EQ(root->getDataType(), Node::Root);
  // A group appears only where a parent has more than one child of a type: two storeys and three
  // walls are grouped, while the single site, building and slab hang directly under their parent.
  // The slab stands before the walls although the relation lists Wall 20 and Wall 21 first.
  EXPECT_EQ(dump(root), "\n"
                        "  project [IFC4]:Garden\n"
                        "    site:Site\n"
                        "      building:House\n"
                        "        buildingstoreys\n"
                        "          buildingstorey:Ground\n"
                        "            slab:Slab 22\n"
                        "            walls\n"
                        "              wall:Wall 20\n"
                        "              wall:Wall 21\n"
                        "              wall:Wall 23\n"
                        "          buildingstorey:First\n"
                        "            slab:Slab 26\n"
                        "            walls\n"
                        "              wall:Wall 24\n"
                        "              wall:Wall 25\n"
                        "              wall:Wall 27\n");
  const Node::Ptr project = root->getChild(0);
  EXPECT_EQ(project->getDataType(), Node::Project);
  EXPECT_EQ(project->getDictUuid(), OdString(OD_T("uuid-1")));
  EXPECT_EQ(project->getParent(), root);
  // Project, site, building, two storeys and eight elements; no group.
  EXPECT_EQ(m_nodes.size(), 13u);
  // The four steps down are site, building, the group of storeys and the first storey. Leaving out
  // the group would end one level too low.
  const Node::Ptr storey = project->getChild(0)->getChild(0)->getChild(0)->getChild(0);
  EXPECT_EQ(storey->getDataType(), Node::Product);
  // Child 0 is the slab, so the group of walls is child 1.
  const Node::Ptr walls = storey->getChild(1);
  EXPECT_EQ(walls->getDataType(), Node::ClassGroup);
  // The group is a full link in both directions: its parent is the storey, and the parent of a
  // wall is the group, not the storey.
  EXPECT_EQ(walls->getParent(), storey);
  EXPECT_EQ(walls->getChild(0)->getParent(), walls);
  EXPECT_EQ(walls->getChild(0)->getDataType(), Node::Product);
  // A group stands for no instance of the file. It has a null id and therefore no entry in the
  // node map.
  EXPECT_TRUE(walls->getDAIObjId().isNull());
  for (const auto& entry : m_nodes)
  {
    // The map is keyed by the nested form of the instance id, and each node must carry the id it
    // is filed under. The cached ids of parent and children checked below have to be empty once
    // the tree is built.
    EXPECT_EQ(entry.second->getDAIObjId().getNested(), entry.first);
    EXPECT_TRUE(entry.second->getCachedChildrenDAIObjIds().isEmpty());
    EXPECT_TRUE(entry.second->getCachedParentDAIObjId().isNull());
  }
  // Only made as a relating object: the site keeps no data type of its own.
  EXPECT_EQ(project->getChild(0)->getDataType(), Node::Unspecified);
}

TEST_F(IfcSpatialTreeTest, RelationsMergeTheProjectComesFirstAndLoopsEnterEachNodeOnce)
{
  // A building aggregated twice, the project's relation after the building's,
  // a building that aggregates the project, and two storeys aggregating each other.
  const std::string data =
    "#1=IFCPROJECT('0000000000000000000001',$,'P',$,$,$,$,$,$);\n"
    "#11=IFCBUILDING('0000000000000000000011',$,'B',$,$,$,$,$,$,$,$,$);\n"
    "#12=IFCBUILDINGSTOREY('0000000000000000000012',$,'S1',$,$,$,$,$,$,$);\n"
    "#13=IFCBUILDINGSTOREY('0000000000000000000013',$,'S2',$,$,$,$,$,$,$);\n"
    "#14=IFCBUILDINGSTOREY('0000000000000000000014',$,'L1',$,$,$,$,$,$,$);\n"
    "#15=IFCBUILDINGSTOREY('0000000000000000000015',$,'L2',$,$,$,$,$,$,$);\n"
    "#30=IFCRELAGGREGATES('0000000000000000000030',$,$,$,#11,(#12));\n"
    "#31=IFCRELAGGREGATES('0000000000000000000031',$,$,$,#1,(#11));\n"
    "#32=IFCRELAGGREGATES('0000000000000000000032',$,$,$,#11,(#13,#1,#11));\n"
    "#33=IFCRELAGGREGATES('0000000000000000000033',$,$,$,#14,(#15));\n"
    "#34=IFCRELAGGREGATES('0000000000000000000034',$,$,$,#15,(#14));\n";
  OdIfcFilePtr file = read(stepFile("IFC4", data));
  const kvn::ifc::model::RepresentationTree tree = build(file);
  // Of the three objects in relation #32 only #13 is linked. The project stays at the top instead
  // of moving under its own building, and the building isn't put under itself. S1 and S2 come from
  // two relations but share one group.
  EXPECT_EQ(dump(tree.getRoot()), "\n"
                                  "  project [IFC4]:P\n"
                                  "    building:B\n"
                                  "      buildingstoreys\n"
                                  "        buildingstorey:S1\n"
                                  "        buildingstorey:S2\n");
  // The two storeys that aggregate each other have no way up to the project, and they must not
  // turn up as further children of the root.
  EXPECT_EQ(tree.getRoot()->getChildrenCount(), 1);
  // The looped storeys have nodes, outside the tree.
  EXPECT_EQ(m_nodes.size(), 6u);
  int visits = 0;
  tree.getRoot()->traverse([&](Node*) { ++visits; });
  // These six are the root, the project, the building, the group and two storeys. The six in the
  // node map are others: they leave out the root and the group and take in the two looped storeys.
  EXPECT_EQ(visits, 6);
}

// A structure aggregated as one deep chain, its relations top down and
// bottom up: every level linked under the one above, the check against a
// loop a few steps per relation, not a walk up the chain.
TEST_F(IfcSpatialTreeTest, ADeepChainLinksInStepsOfItsLength)
{
  const int levels = 3000;
  // Pads a number with zeros to the 22 characters of a GUID. The different bases, 1000000 for
  // storeys and 2000000 and 3000000 for relations, keep the GUIDs apart.
  const auto guid = [](int n) {
    std::string text = std::to_string(n);
    return std::string(22 - text.size(), '0') + text;
  };
  for (const bool topDown : {true, false})
  {
    std::ostringstream data;
    data << "#1=IFCPROJECT('0000000000000000000001',$,'P',$,$,$,$,$,$);\n";
    for (int i = 0; i < levels; ++i)
      data << "#" << 100 + i << "=IFCBUILDINGSTOREY('" << guid(1000000 + i) << "',$,'S',$,$,$,$,$,$,$);\n";
    // k is the place in the file and i the level being linked. Bottom up, the first relation links
    // level 2999 under level 2998, long before anything is joined to the project.
    for (int k = 0; k < levels; ++k)
    {
      const int i = topDown ? k : levels - 1 - k;
      // Storey i is #100 + i, so its parent is #99 + i; storey 0 goes under the project, #1.
      // Storeys take #100 to #3099 and relations #10000 to #12999, so no number is used twice.
      data << "#" << 10000 + k << "=IFCRELAGGREGATES('" << guid(2000000 + i) << "',$,$,$,#" << (i ? 99 + i : 1) << ",(#"
           << 100 + i << "));\n";
    }
    // The deepest level aggregates the top one back: a loop, not linked.
    data << "#20000=IFCRELAGGREGATES('" << guid(3000000) << "',$,$,$,#" << 99 + levels << ",(#100));\n";
    OdIfcFilePtr file = read(stepFile("IFC4", data.str()));
    kvn::ifc::project::SpatialTreeSource source;
    source.file = file.get();
    source.model = file->getModel().get();
    kvn::ifc::model::RepresentationTree tree;
    size_t steps = 0;
    kvn::ifc::project::buildSpatialTree(source, tree, m_nodes, false, false, nullptr, &steps);
    // The limit is 12000 steps for 3000 levels. A walk up to the top for each relation would take
    // about 0 + 1 + ... + 2999, some 4.5 million, in the top down order.
    EXPECT_LE(steps, size_t(4 * levels)) << (topDown ? "top down" : "bottom up");
    Node::Ptr at = tree.getRoot()->getChild(0);
    int depth = 0;
    // Goes down while there is exactly one child and stops at the deepest storey, which has none.
    // If the relation that closes the loop had been linked, this walk would not end.
    while (at->getChildrenCount() == 1)
    {
      at = at->getChild(0);
      ++depth;
    }
    // The count starts at the project, so it equals the number of storeys. A lost link would stop
    // the walk early.
    EXPECT_EQ(depth, levels);
  }
}

// A project whose spatial chain is far deeper than a call per level could
// free builds its tree and closes: the tree, kept longer than the project, is
// freed in a loop.
TEST_F(IfcSpatialTreeTest, AProjectOfADeepSpatialChainBuildsAndCloses)
{
  // Fifty times the depth of the test above. With this many levels, a destructor that calls the
  // next one down would need 150000 nested calls on the stack.
  const int levels = 150000;
  const auto guid = [](int n) {
    std::string text = std::to_string(n);
    return std::string(22 - text.size(), '0') + text;
  };
  std::ostringstream data;
  data << "#1=IFCPROJECT('0000000000000000000001',$,'P',$,$,$,$,$,$);\n";
  for (int i = 0; i < levels; ++i)
    data << "#" << 100 + i << "=IFCBUILDINGSTOREY('" << guid(1000000 + i) << "',$,'S',$,$,$,$,$,$,$);\n";
  // The relations start at #1000000, well above the last storey, #150099.
  for (int i = 0; i < levels; ++i)
    data << "#" << 1000000 + i << "=IFCRELAGGREGATES('" << guid(2000000 + i) << "',$,$,$,#" << (i ? 99 + i : 1)
         << ",(#" << 100 + i << "));\n";
  const std::string text = stepFile("IFC4", data.str());
  {
    // The path given to the instance is relative to the project root, so the file is written below
    // that root. The block closes the file, and with that writes out its last buffer, before it is
    // loaded.
    QFile f(m_projects->m_root + QStringLiteral("/IFC/deep.ifc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
  }
  kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::createObject();
  instance->setFilepath(OD_T("/IFC/deep.ifc"));
  instance->setUuid(OD_T("uuid-deep"));
  // The instance is put into the drawing's dictionary before it loads its file, and the
  // dictionary, open for write, is let go first.
  OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  nod->setAt(OD_T("KVN_IFC_PROJECT_INSTANCE"), instance);
  nod.release();
  ASSERT_EQ(instance->loadIfcFile(m_pDb, false), eOk);
  // The tree as the BIM panel keeps it: it outlives the instance and its node map.
  std::shared_ptr<kvn::ifc::model::RepresentationTree> tree = instance->buildSpatialStructure(false, false);
  ASSERT_TRUE(tree && tree->getRoot());
  {
    // The walk starts at the root here, one level higher than in the test above. The block also
    // ends its reference to a node before the tree is freed.
    Node::Ptr at = tree->getRoot();
    int depth = 0;
    while (at->getChildrenCount() == 1)
    {
      at = at->getChild(0);
      ++depth;
    }
    EXPECT_EQ(depth, levels + 1) << "the project, then each storey";
  }
  // Closing the drawing frees the instance and its node map; the panel then
  // lets the tree go.
  instance.release();
  // The local pointer to the instance is given up first, as it would otherwise keep the instance
  // alive after the drawing. From here on the tree is used without either of them.
  m_pDb.release();
  // A weak pointer watches the root without owning it. If the root is gone after the reset,
  // nothing else still held it, neither a leftover reference nor a child that owns its parent.
  std::weak_ptr<kvnIBimRepresentationNode> root = tree->getRoot();
  tree.reset();
  EXPECT_TRUE(root.expired());
}

TEST_F(IfcSpatialTreeTest, TheProjectTypeNamesTheSchema)
{
  // The same three lines of data are read under each schema; only the name in the header changes,
  // and the type of the project node has to follow it.
  for (const char* schema : {"IFC2X3", "IFC4", "IFC4X3"})
  {
    SCOPED_TRACE(schema);
    const std::string data = std::string("#1=IFCPROJECT('0000000000000000000001',$,$,$,$,$,$,$,$);\n") +
                             "#10=IFCSITE('0000000000000000000010',$,$,$,$,$,$,$,$,$,$,$,$,$);\n"
                             "#30=IFCRELAGGREGATES('0000000000000000000030',$,$,$,#1,(#10));\n";
    OdIfcFilePtr file = read(stepFile(schema, data));
    const kvn::ifc::model::RepresentationTree tree = build(file);
    // Stops here if the project is missing, as the checks below use child 0.
    ASSERT_EQ(tree.getRoot()->getChildrenCount(), 1);
    EXPECT_EQ(tree.getRoot()->getChild(0)->getType(), OdString("project [" + std::string(schema) + "]"));
    EXPECT_TRUE(tree.getRoot()->getChild(0)->getName().isEmpty());
  }
}

TEST_F(IfcSpatialTreeTest, TheUnitsNodeComesOnlyWhenAskedAndWhenTheProjectHasUnits)
{
  OdIfcFilePtr file = read(twoStoreys());
  {
    const kvn::ifc::model::RepresentationTree tree = build(file, false, true);
    const Node::Ptr project = tree.getRoot()->getChild(0);
    // The two children are the units and the site. The units node comes first, so code that takes
    // child 0 for the site is right only when no units are asked for.
    ASSERT_EQ(project->getChildrenCount(), 2);
    const Node::Ptr units = project->getChild(0);
    EXPECT_EQ(units->getType(), OdString(OD_T("units")));
    EXPECT_EQ(units->getName(), OdString(OD_T("units")));
    EXPECT_EQ(units->getDataType(), Node::Units);
    // The node stands for the IFCUNITASSIGNMENT, #2, and not for the single unit #3 in it. Though
    // it has an instance, it isn't entered in the node map, as the next check shows.
    EXPECT_EQ(units->getDAIObjId().getHandle(), 2u);
    EXPECT_EQ(m_nodes.count(units->getDAIObjId().getNested()), 0u);
  }
  EXPECT_EQ(build(file, false, false).getRoot()->getChild(0)->getChildrenCount(), 1);
  // An empty unit list gives no node.
  const std::string data = "#2=IFCUNITASSIGNMENT(());\n#1=IFCPROJECT('0000000000000000000001',$,$,$,$,$,$,$,#2);\n"
                           "#10=IFCSITE('0000000000000000000010',$,$,$,$,$,$,$,$,$,$,$,$,$);\n"
                           "#30=IFCRELAGGREGATES('0000000000000000000030',$,$,$,#1,(#10));\n";
  OdIfcFilePtr empty = read(stepFile("IFC4", data));
  // The units are asked for here, but the assignment lists none, so the site is the only child.
  EXPECT_EQ(build(empty, false, true).getRoot()->getChild(0)->getChildrenCount(), 1);
}

TEST_F(IfcSpatialTreeTest, TheContextSelectionPrefersBody)
{
  // The contexts use the numbers #4 to #9, which twoStoreys() leaves free. This block and the plan
  // block both define #7 and #8, so a case may use only one of them.
  const std::string model = "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,0.01,#7,$);\n"
                            "#7=IFCAXIS2PLACEMENT3D(#8,$,$);\n#8=IFCCARTESIANPOINT((0.,0.,0.));\n";
  const std::string axis = "#6=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Axis','Model',*,*,*,*,#5,$,.GRAPH_VIEW.,$);\n";
  const std::string body = "#9=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('BODY','Model',*,*,*,*,#5,$,.MODEL_VIEW.,$);\n";
  const std::string plan = "#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Plan',2,0.01,#7,$);\n"
                           "#7=IFCAXIS2PLACEMENT3D(#8,$,$);\n#8=IFCCARTESIANPOINT((0.,0.,0.));\n";
  struct Case
  {
    const char* what;
    std::string data;
    std::vector<std::uint64_t> expected;
  };
  // With a body only its subcontext #9 is left, and its identifier in capitals must match too.
  // Without one the default selection of model context and axis stays as it is. A file with only a
  // plan context has nothing in the default, so all contexts are taken.
  const std::vector<Case> cases = {
    {"body and axis give body", model + axis + body, {9}},
    {"no body keeps the default", model + axis, {5, 6}},
    {"an empty default gives all", plan, {4}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdIfcFilePtr file = read(twoStoreys(c.data));
    // The tree itself isn't needed: with the first flag set, the build changes the context
    // selection of the file, and that is what is read back.
    build(file, true);
    EXPECT_EQ(selected(file), c.expected);
  }
}

TEST_F(IfcSpatialTreeTest, TheInstanceBuildsItsTreeFromItsLoadedFile)
{
  const std::string text = twoStoreys();
  {
    QFile f(m_projects->m_root + QStringLiteral("/IFC/house.ifc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
  }
  kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::createObject();
  instance->setFilepath(OD_T("/IFC/house.ifc"));
  instance->setUuid(OD_T("uuid-2"));
  OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  // setAt returns the id that the instance gets in the drawing; the nodes are compared with it
  // below.
  const OdDbObjectId id = nod->setAt(OD_T("KVN_IFC_PROJECT_INSTANCE"), instance);
  // Before the file is loaded there is no model to build from, and the call has to throw rather
  // than return an empty tree.
  EXPECT_THROW(instance->buildSpatialStructure(true, false), OdError);
  ASSERT_EQ(instance->loadIfcFile(m_pDb, false), eOk);
  const std::shared_ptr<kvn::ifc::model::RepresentationTree> tree = instance->buildSpatialStructure(true, false);
  ASSERT_TRUE(tree && tree->getRoot());
  // The root, the project and the wall further down all carry the id of the instance, so a node
  // leads back to its project instance from any of these levels.
  EXPECT_EQ(tree->getRoot()->getIfcProjectInstanceId(), id);
  const Node::Ptr project = tree->getRoot()->getChild(0);
  EXPECT_EQ(project->getDictUuid(), OdString(OD_T("uuid-2")));
  EXPECT_EQ(project->getIfcProjectInstanceId(), id);
  // Looks up #20, the first wall, through the instance. The node can be found only if the instance
  // has kept the node map of the build.
  const OdDAIObjectId wall = instance->getIfcModel()->getInstance(20);
  ASSERT_TRUE(instance->getNode(wall));
  EXPECT_EQ(instance->getNode(wall)->getName(), OdString(OD_T("Wall 20")));
  EXPECT_EQ(instance->getNode(wall)->getIfcProjectInstanceId(), id);
}
} // namespace
