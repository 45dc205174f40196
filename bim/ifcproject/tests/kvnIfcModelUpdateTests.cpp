// Loading a linked IFC file and updating the model: one representation
// instance per product with a body, linked both ways and to its node; an
// update without reload links and shows them again, also after the drawing
// was saved and opened; a failed load or reload changes nothing.
#include "kvnIfcScopedProjectTest.h"

#include "kvnFakeIfcProject.h"

#include "OdDbDictionary.h"
#include "OdIfcGeometryFixtures.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using ifcfix::Writer;
using ifcfix::ref;

// A project, site, building and storey with three walls and a slab with
// bodies and a wall without one.
struct House
{
  Writer w;
  // The first three entries are the walls and the last is the slab, so bodies.back() is the slab
  // throughout the tests. `bare` is kept apart because it gets a node but no entity.
  std::vector<int> bodies;
  int bare = 0;
  House()
  {
    const int project = w.project(".MILLI.");
    const int sitePlace = w.local(0, w.axis3());
    const int site = w.spatial("IFCSITE", sitePlace, "$,.ELEMENT.,$,$,$,$,$");
    const int buildingPlace = w.local(sitePlace, w.axis3(0, 0, 0));
    const int building = w.spatial("IFCBUILDING", buildingPlace, "$,.ELEMENT.,$,$,$");
    const int storeyPlace = w.local(buildingPlace, w.axis3(0, 0, 3000));
    const int storey = w.spatial("IFCBUILDINGSTOREY", storeyPlace, "$,.ELEMENT.,0.");
    std::vector<int> elements;
    for (int i = 0; i < 3; ++i)
      bodies.push_back(w.product("IFCWALL", w.local(storeyPlace, w.axis3(i * 2000.0, 0, 0)),
                                 {w.box(0, 0, 0, 1000, 200, 2500)}));
    bodies.push_back(w.product("IFCSLAB", w.local(storeyPlace, w.axis3()), {w.box(0, 0, -200, 6000, 4000, 200)}));
    bare = w.product("IFCWALL", w.local(storeyPlace, w.axis3()), {});
    // The storey contains five elements and `bodies` lists four, so the size of `bodies` is the
    // number of instances a drawing must get.
    elements = bodies;
    elements.push_back(bare);
    w.aggregate(project, {site});
    w.aggregate(site, {building});
    w.aggregate(building, {storey});
    w.contain(storey, elements);
  }
};

class IfcModelUpdateTest : public IfcScopedProjectTest
{
protected:
  void writeFile(const std::string& text, const QString& relative = QStringLiteral("/IFC/house.ifc"))
  {
    // Truncate replaces the file before, so a test can put another model under the same path and
    // reload it. The file is closed when `f` goes out of scope, before the caller loads it.
    QFile f(m_projects->m_root + relative);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), qint64(text.size()));
  }
  OdDbObjectId link(OdDbDatabase* pDb)
  {
    kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::createObject();
    instance->setFilepath(OD_T("/IFC/house.ifc"));
    instance->setUuid(OD_T("uuid-house"));
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // The key is the same one that instanceOf() looks up, and a database takes one linked instance
    // under it. The instance is closed when the function returns.
    return nod->setAt(OD_T("KVN_IFC_PROJECT_INSTANCE"), instance);
  }
  kvnDbIfcProjectInstancePtr instanceOf(OdDbDatabase* pDb, OdDb::OpenMode mode = OdDb::kForWrite)
  {
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
    // The default mode is for writing, as an update changes the instance.
    return kvnDbIfcProjectInstance::cast(nod->getAt(OD_T("KVN_IFC_PROJECT_INSTANCE")).safeOpenObject(mode));
  }
  // The house linked to the drawing and drawn by a reload; null when that fails.
  kvnDbIfcProjectInstancePtr linkedAndDrawn(const House& house)
  {
    writeFile(house.w.text());
    link(m_pDb);
    kvnDbIfcProjectInstancePtr p = instanceOf(m_pDb);
    // The returned pointer keeps the instance open, so the calls that follow in a test work on the
    // same object.
    return p->updateModel(true, m_pDb) ? p : kvnDbIfcProjectInstancePtr();
  }
  static std::vector<OdDbObjectId> modelSpace(OdDbDatabase* pDb)
  {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
    // The ids come in the order of the block. Comparing two such lists therefore asks for the same
    // entities in the same order, not only for the same number.
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    return ids;
  }
  static OdDAIObjectId instanceNumber(const kvnDbIfcProjectInstance* p, int number)
  {
    // The record number is looked up in the model loaded now, so a test calls this again after a
    // reload.
    return p->getIfcModel()->getInstance(std::uint64_t(number));
  }
};

TEST(IfcSchemaVersion, TheVersionComesFromWhatTheSchemaNameContains)
{
  // IFC4X3 also contains IFC4, so the longer name has to be tried first. IFC4X1 contains only the
  // shorter one and counts as IFC4. The letter case matters: ifc4 is unknown.
  const std::vector<std::pair<const char*, kvn::ifc::Version>> cases = {
    {"IFC2X3", kvn::ifc::kIfc2x3},       {"IFC4", kvn::ifc::kIfc4},         {"IFC4X3", kvn::ifc::kIfc4x3},
    {"IFC4X3_RC4", kvn::ifc::kIfc4x3},   {"IFC4X3_ADD2", kvn::ifc::kIfc4x3}, {"IFC4X1", kvn::ifc::kIfc4},
    {"ifc4", kvn::ifc::kVersionUnknown}, {"IFC5", kvn::ifc::kVersionUnknown}, {"", kvn::ifc::kVersionUnknown}};
  for (const auto& c : cases)
    EXPECT_EQ(kvnDbIfcProjectInstance::versionOfSchema(c.first), c.second) << c.first;
}

TEST_F(IfcModelUpdateTest, LoadingWithoutADrawingChangesNothingAndTheCopyIsLeftBehindByNobody)
{
  House house;
  writeFile(house.w.text());
  link(m_pDb);
  kvnDbIfcProjectInstancePtr p = instanceOf(m_pDb);
  // The null database is refused before the file is looked for, so there is no model and the file
  // state is still the one from the start.
  EXPECT_EQ(p->loadIfcFile(nullptr, true), eNullPtr);
  EXPECT_TRUE(p->getifcDb().isNull());
  EXPECT_EQ(p->fileState(), kvnDbIfcProjectInstance::kFileNotLooked);

  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QByteArray before = qgetenv("TMPDIR");
  // While the file is loaded, TMPDIR names a fresh, empty directory. A temporary copy that the
  // load did not remove would be found in it. The variable is set back at once, before anything
  // else can use it.
  qputenv("TMPDIR", temp.path().toLocal8Bit());
  EXPECT_EQ(p->loadIfcFile(m_pDb, true), eOk);
  qputenv("TMPDIR", before);
  EXPECT_TRUE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  EXPECT_EQ(p->getIfcVersion(), kvn::ifc::kIfc4);
  EXPECT_FALSE(p->updateModel(true, nullptr));
}

TEST_F(IfcModelUpdateTest, AReloadDrawsEachProductWithABodyOnceAndLinksItEveryWay)
{
  House house;
  kvnDbIfcProjectInstancePtr p = linkedAndDrawn(house);
  ASSERT_TRUE(p);
  const std::vector<OdDbObjectId> drawn = modelSpace(m_pDb);
  // Four instances are expected: three walls and the slab.
  EXPECT_EQ(drawn.size(), house.bodies.size());
  EXPECT_EQ(p->entityByDaiId().size(), house.bodies.size());
  EXPECT_EQ(p->daiIdByEntity().size(), house.bodies.size());
  EXPECT_EQ(p->lastLoadCounts().drawn, int(house.bodies.size()));
  EXPECT_EQ(p->lastLoadCounts().withoutBody, 4);  // site, building, storey and the bare wall
  // Every product is followed along three ways: from the model's id to the entity, from the entity
  // back to the id, and from the tree's node to the entity.
  for (int number : house.bodies)
  {
    const OdDAIObjectId dai = instanceNumber(p, number);
    const auto entry = p->entityByDaiId().find(dai.getNested());
    // The entry is dereferenced in the next lines, so a missing one has to end the test here.
    ASSERT_NE(entry, p->entityByDaiId().end()) << number;
    EXPECT_EQ(p->getDaiIdFrom(entry->second), dai);
    ASSERT_TRUE(p->getNode(dai));
    EXPECT_EQ(p->getNode(dai)->getReprInstId(), OdDbObjectId(entry->second));
  }
  // The wall without a body has a node in the tree, but that node names no entity.
  EXPECT_TRUE(p->getNode(instanceNumber(p, house.bare))->getReprInstId().isNull());
  EXPECT_TRUE(m_scope->module().materialRequests.contains(QStringLiteral("ifcwall")));
  // Millimetres of the file, metres of the drawing: the storey's 3000 is 3.
  kvnDbIfcRepresentationInstancePtr wall =
    OdDbObjectId(p->entityByDaiId().at(instanceNumber(p, house.bodies[1]).getNested())).safeOpenObject();
  // The placement moves the origin to where the wall starts: 2000 along the storey and 3000 up in
  // the file, times 0.001, gives 2 and 3 in the drawing.
  const OdGePoint3d origin = wall->getTransformation() * OdGePoint3d::kOrigin;
  EXPECT_NEAR(origin.x, 2.0, 1e-9);
  EXPECT_NEAR(origin.z, 3.0, 1e-9);
  EXPECT_EQ(p->getRepresentationTree()->getRoot()->getChild(0)->getType(), OdString(OD_T("project [IFC4]")));
  EXPECT_DOUBLE_EQ(p->getLengthScale(), 0.001);
  // Visible walls by type, the model's letter case only.
  EXPECT_EQ(p->getVisibleDAIObjectIdsOf("ifcwall").size(), 4u);
  EXPECT_TRUE(p->getVisibleDAIObjectIdsOf("IfcWall").isEmpty());
  {
    OdDbEntityPtr hidden = OdDbObjectId(p->entityByDaiId().at(instanceNumber(p, house.bodies[0]).getNested()))
                             .safeOpenObject(OdDb::kForWrite);
    hidden->setVisibility(OdDb::kInvisible);
  }
  EXPECT_EQ(p->getVisibleDAIObjectIdsOf("ifcwall").size(), 3u);

  // The types tree names its domains after the project and links the drawn elements.
  ASSERT_TRUE(p->getTypesTree());
  // The path down the types tree is root, domains node, domain, kind of element, element. The
  // house has one domain with two kinds, walls and slabs.
  const auto domains = p->getTypesTree()->getRoot()->getChild(0);
  ASSERT_TRUE(domains);
  EXPECT_EQ(domains->getName(), OdString(OD_T("Project")));
  const auto shared = domains->getChild(0);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->getName(), OdString(OD_T("sharedbldgelements")));
  ASSERT_EQ(shared->getChildrenCount(), 2);
  const auto walls = shared->getChild(0);
  EXPECT_EQ(walls->getType(), OdString(OD_T("walls")));
  // The order of the walls below their node is not relied on. Each child is looked up by its own
  // id, and the bare wall, which has no entry in the map, must have a null entity.
  ASSERT_EQ(walls->getChildrenCount(), 4);
  for (int i = 0; i < 4; ++i)
  {
    const auto found = p->entityByDaiId().find(walls->getChild(i)->getDAIObjId().getNested());
    EXPECT_EQ(walls->getChild(i)->getReprInstId(),
              found == p->entityByDaiId().end() ? OdDbObjectId() : OdDbObjectId(found->second))
      << i;
  }
  EXPECT_EQ(shared->getChild(1)->getChild(0)->getReprInstId(),
            OdDbObjectId(p->entityByDaiId().at(instanceNumber(p, house.bodies.back()).getNested())));
}

TEST_F(IfcModelUpdateTest, AModelWithoutElementsKeepsTheTypesTreeBefore)
{
  House house;
  kvnDbIfcProjectInstancePtr p = linkedAndDrawn(house);
  ASSERT_TRUE(p);
  const auto types = p->getTypesTree();
  ASSERT_TRUE(types);
  // The new model has a project and a site but no building element. The reload succeeds, and the
  // check at the end compares pointers: it is the very tree of the house that stays.
  Writer w;
  const int project = w.project();
  w.aggregate(project, {w.spatial("IFCSITE", w.local(0, w.axis3()), "$,.ELEMENT.,$,$,$,$,$")});
  writeFile(w.text());
  ASSERT_TRUE(p->updateModel(true, m_pDb));
  EXPECT_EQ(p->getTypesTree(), types);
}

TEST_F(IfcModelUpdateTest, AModelWithoutAProjectNodeNamesItsDomainsWithNothing)
{
  Writer w;
  // The site is not aggregated to the project, so the representation tree has no project node to
  // take a name from. The domains node is made all the same, with an empty name.
  w.project();
  const int site = w.spatial("IFCSITE", w.local(0, w.axis3()), "$,.ELEMENT.,$,$,$,$,$");
  const int wall = w.product("IFCWALL", w.local(0, w.axis3()), {w.box(0, 0, 0, 1, 1, 1)});
  w.contain(site, {wall});
  writeFile(w.text());
  link(m_pDb);
  kvnDbIfcProjectInstancePtr p = instanceOf(m_pDb);
  ASSERT_TRUE(p->updateModel(true, m_pDb));
  ASSERT_TRUE(p->getTypesTree());
  const auto domains = p->getTypesTree()->getRoot()->getChild(0);
  ASSERT_TRUE(domains);
  EXPECT_EQ(domains->getDataType(), kvnIBimRepresentationNode::Domains);
  EXPECT_EQ(domains->getName(), OdString());
}

TEST_F(IfcModelUpdateTest, AnUpdateWithoutReloadShowsAndRelinksWithoutNewInstances)
{
  House house;
  kvnDbIfcProjectInstancePtr p = linkedAndDrawn(house);
  ASSERT_TRUE(p);
  const std::vector<OdDbObjectId> drawn = modelSpace(m_pDb);
  {
    // One instance is hidden by hand, and the update is expected to show it again. The block
    // closes it before the update opens it.
    OdDbEntityPtr hidden = drawn.front().safeOpenObject(OdDb::kForWrite);
    hidden->setVisibility(OdDb::kInvisible);
  }
  const OdDAIObjectId slab = instanceNumber(p, house.bodies.back());
  // The node and both trees are kept to be compared as pointers: an update without reload builds
  // them anew, while the entities in the drawing stay the same.
  const auto nodeBefore = p->getNode(slab);
  const auto treeBefore = p->getRepresentationTree();
  const auto typesBefore = p->getTypesTree();
  ASSERT_TRUE(p->updateModel(false, m_pDb));
  ASSERT_TRUE(p->getTypesTree());
  EXPECT_NE(p->getTypesTree(), typesBefore);
  EXPECT_EQ(OdDbEntityPtr(drawn.front().safeOpenObject())->visibility(), OdDb::kVisible);
  EXPECT_NE(p->getNode(slab), nodeBefore);
  EXPECT_NE(p->getRepresentationTree(), treeBefore);
  EXPECT_EQ(p->getNode(slab)->getReprInstId(), OdDbObjectId(p->entityByDaiId().at(slab.getNested())));
  // A second update in a row must not add instances either, so the list of ids is compared after
  // both.
  ASSERT_TRUE(p->updateModel(false, m_pDb));
  EXPECT_EQ(modelSpace(m_pDb), drawn);
  // An entry whose entity was erased is passed over.
  {
    // The entity is erased behind the back of the instance, whose map still has the entry. The
    // update must succeed and leave just that product's node without an entity.
    OdDbEntityPtr gone = drawn.back().safeOpenObject(OdDb::kForWrite);
    gone->erase();
  }
  ASSERT_TRUE(p->updateModel(false, m_pDb));
  int linked = 0;
  for (int number : house.bodies)
    linked += p->getNode(instanceNumber(p, number))->getReprInstId().isNull() ? 0 : 1;
  // Four products had an entity and one was erased, so three nodes are linked.
  EXPECT_EQ(linked, int(house.bodies.size()) - 1);
}

TEST_F(IfcModelUpdateTest, AFailedReloadLeavesTheDrawingTheMapsAndTheTreesAsTheyWere)
{
  House house;
  kvnDbIfcProjectInstancePtr p = linkedAndDrawn(house);
  ASSERT_TRUE(p);
  const std::vector<OdDbObjectId> drawn = modelSpace(m_pDb);
  const auto tree = p->getRepresentationTree();
  const auto types = p->getTypesTree();
  const auto entities = p->entityByDaiId();
  const OdDAIObjectId slab = instanceNumber(p, house.bodies.back());
  const auto node = p->getNode(slab);
  // The state before is compared after each failed reload. For the trees and the node the pointers
  // are compared, so equal trees built anew would not pass. The slab's id comes from the first
  // model and must still find its node.
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(modelSpace(m_pDb), drawn) << what;
    EXPECT_EQ(p->getRepresentationTree(), tree) << what;
    EXPECT_EQ(p->getTypesTree(), types) << what;
    EXPECT_EQ(p->entityByDaiId(), entities) << what;
    EXPECT_EQ(p->getNode(slab), node) << what;
  };
  // The text breaks off in its third line, which is the line the error message has to name.
  writeFile("ISO-10303-21;\nHEADER;\nbroken");
  EXPECT_FALSE(p->updateModel(true, m_pDb));
  unchanged("broken file");
  // The reader's own text says why.
  EXPECT_TRUE(p->updateError().contains(QStringLiteral("line 3"))) << p->updateError().toStdString();

  // Good products and one whose relative placement is a point: the
  // instances drawn before the failure go again.
  Writer w;
  const int project = w.project();
  std::vector<int> products;
  // Twenty walls can be drawn before the last one fails, so there is something to take back. None
  // of them may be left in the model space, which must hold just the four instances of the house.
  for (int i = 0; i < 20; ++i)
    products.push_back(w.product("IFCWALL", w.local(0, w.axis3()), {w.box(0, 0, 0, 1, 1, 1)}));
  // The relative placement refers to a bare point where an axis placement belongs. The file can be
  // read, and the failure comes only when the product is placed.
  products.push_back(w.product("IFCWALL", w.add("IFCLOCALPLACEMENT($," + ref(w.point(0, 0, 0)) + ")"),
                               {w.box(0, 0, 0, 1, 1, 1)}));
  const int site = w.spatial("IFCSITE", w.local(0, w.axis3()), "$,.ELEMENT.,$,$,$,$,$");
  w.aggregate(project, {site});
  w.contain(site, products);
  writeFile(w.text());
  EXPECT_FALSE(p->updateModel(true, m_pDb));
  unchanged("a placement that is no axis placement");
}

TEST_F(IfcModelUpdateTest, ADrawingSavedAndOpenedRelinksWithoutDrawingAnew)
{
  House house;
  writeFile(house.w.text());
  link(m_pDb);
  {
    // The block closes the instance before the drawing is written.
    kvnDbIfcProjectInstancePtr p = instanceOf(m_pDb);
    ASSERT_TRUE(p->updateModel(true, m_pDb));
  }
  // Only the number is kept, because the ids of this database mean nothing in the opened one.
  const size_t drawn = modelSpace(m_pDb).size();
  const QString path = writeDrawing(m_pDb, QStringLiteral("house.dwg"));
  OdDbDatabasePtr opened = readDrawing(path);
  ASSERT_FALSE(opened.isNull());
  kvnDbIfcProjectInstancePtr p = instanceOf(opened);
  // Reading the drawing has found the IFC file but not loaded it. The update then has to load it
  // although no reload is asked for, and the state goes from found to loaded.
  EXPECT_EQ(p->fileState(), kvnDbIfcProjectInstance::kFileFound);
  ASSERT_TRUE(p->updateModel(false, opened));
  EXPECT_EQ(p->fileState(), kvnDbIfcProjectInstance::kFileLoaded);
  EXPECT_EQ(modelSpace(opened).size(), drawn);
  for (int number : house.bodies)
  {
    // The ids come from the model loaded for the opened drawing. Each product finds its entity
    // again, so the links do not depend on anything held in memory by the first database.
    const OdDAIObjectId dai = instanceNumber(p, number);
    ASSERT_TRUE(p->getNode(dai));
    EXPECT_FALSE(p->getNode(dai)->getReprInstId().isNull()) << number;
  }
}
TEST_F(IfcModelUpdateTest, AFileInFeetIsDrawnAtItsSizeInEveryDrawingUnit)
{
  // The house with a foot of 0.3048 m in place of its millimetre.
  House house;
  // The three records are added behind the house and referred to by number, so the records of the
  // house keep their numbers and `bodies` stays right.
  const int metre = house.w.add("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)");
  const int dims = house.w.add("IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0)");
  const int factor = house.w.add("IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048)," + ref(metre) + ")");
  std::string text = house.w.text();
  const std::string milli = "IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)";
  // The replacement needs the position found here. Only the text of the unit's record changes and
  // its number stays, so what refers to the unit now gets the foot.
  ASSERT_NE(text.find(milli), std::string::npos);
  text.replace(text.find(milli), milli.size(),
               "IFCCONVERSIONBASEDUNIT(" + ref(dims) + ",.LENGTHUNIT.,'FOOT'," + ref(factor) + ")");
  writeFile(text);
  // The second value is the number of drawing units in a metre, by which the expected positions
  // are multiplied.
  const std::vector<std::pair<OdDb::UnitsValue, double>> drawings = {{OdDb::kUnitsMeters, 1.0},
                                                                     {OdDb::kUnitsMillimeters, 1000.0}};
  for (const auto& drawing : drawings)
  {
    // Each unit gets a database of its own, with INSUNITS set before the update, since the update
    // scales what it draws to the unit of the drawing.
    OdDbDatabasePtr pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    pDb->setINSUNITS(drawing.first);
    link(pDb);
    kvnDbIfcProjectInstancePtr p = instanceOf(pDb);
    ASSERT_TRUE(p->updateModel(true, pDb)) << p->updateError().toStdString();
    // The length scale is metres per unit of the file, so it is 0.3048 in both drawings.
    EXPECT_DOUBLE_EQ(p->getLengthScale(), 0.3048);
    // The second wall stands 2000 ft along the storey, 3000 ft up.
    kvnDbIfcRepresentationInstancePtr wall =
      OdDbObjectId(p->entityByDaiId().at(instanceNumber(p, house.bodies[1]).getNested())).safeOpenObject();
    const OdGePoint3d origin = wall->getTransformation() * OdGePoint3d::kOrigin;
    // 2000 ft are 609.6 m and 3000 ft are 914.4 m. In the drawing in millimetres the same wall
    // starts at 609600 and 914400.
    EXPECT_NEAR(origin.x, 609.6 * drawing.second, 1e-6) << drawing.second;
    EXPECT_NEAR(origin.z, 914.4 * drawing.second, 1e-6) << drawing.second;
  }
}
} // namespace
