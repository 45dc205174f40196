// The publishing PRC model: the projects of the panel's tree and its
// errors, the naming and attribute rules with readers that the test sets,
// and the files read back: visible nodes only, sons in the tree's order,
// prototypes in other structures, parts with the triangles' box.
#include "kvnPublishingPrc.h"
#include "kvnExportToPDF3D.h"
#include "kvnIfcProductTriangles.h"
#include "kvnPublishingTestSupport.h"

#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeProjectManager.h"
#include "kvnIfcAttribReaders.h"
#include "kvnNullBimModule.h"
#include "OdIfcGeometryFixtures.h"

#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbObjectIterator.h"
#include "OdDbSymbolTable.h"

#include "OdDbLine.h"
#include "OdError.h"
#include "OdPrcFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

using namespace kvn::pdf;
using Rows = PrcAttributeReaders::Rows;
typedef std::shared_ptr<kvn::ifc::model::RepresentationNode> NodePtr;

namespace {

// Readers that answer a row naming what was read, or fail when told.
struct FakeReaders
{
  // Read when a reader is called, not when readers() builds it, so a test may change the fields in
  // between.
  bool fail = false;
  bool nullObject = false;
  const char* kind = "ifcwall";
  std::vector<kvn::ifc::ElementInversesAttrData> inverses;

  // The readers capture this object by pointer, so the FakeReaders must outlive the
  // PrcAttributeReaders it returns. The tests keep it in a local for the whole call.
  PrcAttributeReaders readers() const
  {
    PrcAttributeReaders r;
    const auto one = [this](const char* what) {
      return [this, what](const OdDAIObjectId&, Rows& rows) {
        // The row is added before the result is returned, so a failing reader leaves a row behind.
        // Tests that set fail and expect an empty list thereby prove that such rows are thrown
        // away.
        rows.emplace_back(QString::fromLatin1(what), QStringLiteral("value"));
        return !fail;
      };
    };
    r.propertySet = one("pset");
    r.quantitySet = one("qset");
    r.material = one("material");
    r.units = one("unit");
    // Fills four lists in one call, and the code under test has to pick one by the node's type:
    // main for a wall, history for ownerhistory, and so on. The distinct titles show which list
    // was taken.
    r.attributes = [this](const OdDAIObjectId&, Rows& main, Rows& history, Rows& placement, Rows& units) {
      main.emplace_back(QStringLiteral("Name"), QStringLiteral("W-01"));
      history.emplace_back(QStringLiteral("owninguser"), QStringLiteral("Ann"));
      placement.emplace_back(QStringLiteral("location"), QStringLiteral("0,0,0"));
      units.emplace_back(QStringLiteral("units"), QStringLiteral("metre"));
      return !fail;
    };
    r.inverses = [this](const OdDAIObjectId&, std::vector<kvn::ifc::ElementInversesAttrData>& records) {
      records = inverses;
      return !fail;
    };
    // Door and window readers don't look at fail; they always succeed and add to the rows of the
    // main list.
    r.doorData = [](const kvnIBimRepresentationNode*, Rows& rows) {
      rows.emplace_back(QStringLiteral("door"), QStringLiteral("hinged"));
      return true;
    };
    r.windowData = [](const kvnIBimRepresentationNode*, Rows& rows) {
      rows.emplace_back(QStringLiteral("window"), QStringLiteral("two panes"));
      return true;
    };
    r.isNullOrErased = [this](const OdDAIObjectId&) { return nullObject; };
    // Compares without regard to case, so the caller may spell the type name as it likes. Exactly
    // one kind matches, which decides whether door or window rows are asked for.
    r.isKindOf = [this](const OdDAIObjectId&, const char* type) { return qstricmp(type, kind) == 0; };
    return r;
  }
};

// Joins the rows as title=value with "; " between them, so a test can compare the order, the count
// and the contents in one string. No rows give an empty string.
std::string flat(const Rows& rows)
{
  std::string out;
  for (const auto& row : rows)
    out += (out.empty() ? "" : "; ") + row.first.toStdString() + "=" + row.second.toStdString();
  return out;
}

class PublishingPrcTest : public PublishingTest
{
protected:
  // A triangle of the size at x, drawn by a test entity.
  OdDbObjectId drawnTriangle(double x, double size = 1.0)
  {
    kvnTestIfcEntityPtr entity = kvnTestIfcEntity::createObject();
    kvnTestIfcEntity::Part part;
    const std::vector<OdGeVector3d> z(3, OdGeVector3d::kZAxis);
    part.data.push_back(visData({OdGePoint3d(x, 0, 0), OdGePoint3d(x + size, 0, 0), OdGePoint3d(x, size, 1)}, z,
                                {3, 0, 1, 2}));
    entity->parts = {part};
    return appendToModel(entity);
  }
  // The file written at a fresh path, read back; its extents through box.
  OdPrcFilePtr writeAndRead(const std::shared_ptr<kvnIBimRepresentationTree>& tree, OdGeExtents3d* box = nullptr,
                            const OdPrcTextureFinder* findTexture = nullptr)
  {
    // Counts up for each file, so a test that writes several times never reads an older one by
    // mistake.
    const QString path = m_dir.filePath(QStringLiteral("model%1.prc").arg(++m_files));
    FakeReaders fake;
    const OdGeExtents3d e = writePublishingPrc(tree, OdString::fromQString(path), m_pDb, fake.readers(), findTexture);
    if (box)
      *box = e;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    OdString error;
    OdPrcFilePtr back = OdPrcFile::readFile(bytes.constData(), size_t(bytes.size()), error);
    EXPECT_FALSE(back.isNull()) << error.toQString().toStdString();
    return back;
  }
  // Gives a borrowed pointer, null when the id belongs to another class. Callers keep the file
  // they read in a local for as long as they use the pointer.
  static OdPrcProductOccurrence* occurrence(const OdPrcObjectId& id)
  {
    return OdPrcProductOccurrence::cast(id.openObject()).get();
  }
  // The names of the sons of an occurrence, through their prototypes.
  static std::vector<std::string> sonNames(const OdPrcProductOccurrence& parent)
  {
    std::vector<std::string> names;
    for (const OdPrcObjectId& son : parent.referencesOfProductOccurrence().getSonProductOccurrences())
    {
      OdPrcProductOccurrence* reference = occurrence(son);
      EXPECT_NE(reference, nullptr);
      if (!reference)
        continue;
      const OdPrcObjectId prototype = reference->referencesOfProductOccurrence().getPrototype();
      EXPECT_NE(prototype.fileStructure(), son.fileStructure()) << "the prototype lies in a structure of its own";
      OdPrcProductOccurrence* proto = occurrence(prototype);
      EXPECT_NE(proto, nullptr);
      // A missing prototype still takes a place in the list, so the names after it stay in
      // position and the comparison shows where the gap is.
      names.push_back(proto ? proto->name().name().toQString().toStdString() : std::string("?"));
    }
    return names;
  }
  // Puts a Root node above the given node, the shape that the panel's trees have: a root with one
  // top node.
  static std::shared_ptr<kvnIBimRepresentationTree> treeOver(const NodePtr& top)
  {
    NodePtr root = kvn::ifc::model::RepresentationNode::create();
    root->setDataType(kvnIBimRepresentationNode::Root);
    adopt(root, top);
    return std::make_shared<kvn::ifc::model::RepresentationTree>(root);
  }

  QTemporaryDir m_dir;
  int m_files = 0;
};

// A panel tree that the test builds.
class TreeBimModule : public kvnNullBimModule
{
public:
  // Null until a test sets it, which serves as the case of a panel without a tree.
  std::shared_ptr<kvnIBimRepresentationTree> tree;
  std::shared_ptr<kvnIBimRepresentationTree> getBimVisDockRepresentationTree() override { return tree; }
};

} // namespace

// Walks through the naming rule. A product is called "type: name", with N/A for an empty name. The
// type stands alone for ownerhistory and ObjectPlacement, for the Units kind, and when the object
// is null or erased, even though "W-01" is there to be used.
TEST(PublishingNames, TypeAndNameOrTheTypeAlone)
{
  struct Case
  {
    const wchar_t *type, *name;
    kvnIBimRepresentationNode::DataType kind;
    bool nullObject;
    const char* expected;
  } cases[] = {
    {L"wall", L"W-01", kvnIBimRepresentationNode::Product, false, "wall: W-01"},
    {L"wall", L"", kvnIBimRepresentationNode::Product, false, "wall: N/A"},
    {L"ownerhistory", L"Ann", kvnIBimRepresentationNode::Product, false, "ownerhistory"},
    {L"ObjectPlacement", L"P", kvnIBimRepresentationNode::Product, false, "ObjectPlacement"},
    {L"units", L"SI", kvnIBimRepresentationNode::Units, false, "units"},
    {L"wall", L"W-01", kvnIBimRepresentationNode::Product, true, "wall"},
  };
  for (const Case& c : cases)
  {
    NodePtr n = kvn::ifc::model::RepresentationNode::create();
    n->setType(OdString(c.type));
    n->setName(OdString(c.name));
    n->setDataType(c.kind);
    FakeReaders fake;
    fake.nullObject = c.nullObject;
    EXPECT_EQ(publishingNodeName(*n, fake.readers()).toQString().toStdString(), c.expected) << c.expected;
  }
}

// Either the type text or the data kind can choose the reader: "pset" works on a Product, and a
// PropertySet works with type "whatever". "QSet" shows that case does not matter. A door or window
// gets the plain attributes first and its own rows after them. A null object gives nothing, though
// the fake readers would have answered.
TEST(PublishingAttributes, EachNodeKindReadsItsListAndAFailingReaderGivesNone)
{
  typedef kvnIBimRepresentationNode N;
  struct Case
  {
    const wchar_t* type;
    N::DataType kind;
    const char* ifcKind;
    bool fail, nullObject;
    const char* expected;
  } cases[] = {
    {L"pset", N::Product, "", false, false, "pset=value"},
    {L"whatever", N::PropertySet, "", false, false, "pset=value"},
    {L"QSet", N::Product, "", false, false, "qset=value"},
    {L"material", N::Product, "", false, false, "material=value"},
    {L"layers", N::Material, "", false, false, "material=value"},
    {L"wall", N::Product, "ifcwall", false, false, "Name=W-01"},
    {L"door", N::Product, "ifcdoor", false, false, "Name=W-01; door=hinged"},
    {L"window", N::Product, "ifcwindow", false, false, "Name=W-01; window=two panes"},
    {L"ownerhistory", N::Product, "", false, false, "owninguser=Ann"},
    {L"objectplacement", N::Product, "", false, false, "location=0,0,0"},
    {L"unitsincontext", N::Product, "", false, false, "units=metre"},
    {L"units", N::Units, "", false, false, "unit=value"},
    {L"wall", N::Product, "ifcwall", true, false, ""},
    {L"pset", N::Product, "", true, false, ""},
    {L"wall", N::Product, "ifcwall", false, true, ""},
    {L"units", N::Units, "", false, true, ""},
  };
  for (const Case& c : cases)
  {
    NodePtr n = kvn::ifc::model::RepresentationNode::create();
    n->setType(OdString(c.type));
    n->setDataType(c.kind);
    FakeReaders fake;
    fake.fail = c.fail;
    fake.nullObject = c.nullObject;
    fake.kind = c.ifcKind;
    EXPECT_EQ(flat(publishingNodeAttributes(*n, fake.readers())), c.expected)
      << OdString(c.type).toQString().toStdString() << " fail " << c.fail << " null " << c.nullObject;
  }
}

// One row is made for each relation record: the inverse name is the title, and type, name, tag and
// global id are joined by commas as the value.
TEST(PublishingAttributes, ARelationGivesTheRelatedElementsTypeNameTagAndGlobalId)
{
  NodePtr n = kvn::ifc::model::RepresentationNode::create();
  n->setType(OD_T("relations"));
  n->setDataType(kvnIBimRepresentationNode::Relations);
  FakeReaders fake;
  kvn::ifc::ElementInversesAttrData r;
  r.inverseName = OD_T("HasOpenings");
  r.typeName = OD_T("IfcDoor");
  r.name = OD_T("D1");
  r.tag = OD_T("12");
  r.globalId = OD_T("G");
  // The second record differs from the first in its inverse and type name alone. "IfcDoor" becomes
  // "Door" and "ifcslab" becomes "slab", so the prefix goes in either case and the rest of the
  // name keeps its own.
  fake.inverses = {r, r};
  fake.inverses[1].inverseName = OD_T("ConnectedTo");
  fake.inverses[1].typeName = OD_T("ifcslab");
  EXPECT_EQ(flat(publishingNodeAttributes(*n, fake.readers())), "HasOpenings=Door, D1, 12, G; ConnectedTo=slab, D1, 12, G");
}

TEST_F(PublishingPrcTest, VisibleNodesBecomeOccurrencesWithSonsInTreeOrderAndPartsOfTheirTriangles)
{
  NodePtr project = node(OD_T("project"), OD_T("Garden"));
  NodePtr wall = node(OD_T("wall"), OD_T("W-01"), drawnTriangle(0));
  NodePtr hidden = node(OD_T("slab"), OD_T("S"));
  hidden->setVisible(Qt::Unchecked);
  // This door is checked as visible itself and has a triangle. It must vanish because its parent
  // is hidden, and at x = 50 it would widen the total box to 51 if it did not.
  NodePtr belowHidden = node(OD_T("door"), OD_T("D"), drawnTriangle(50));
  NodePtr bare = node(OD_T("space"), OD_T(""));
  // Drawn by a line, which has no triangles: the node must still become an occurrence, but without
  // a part.
  NodePtr lines = node(OD_T("railing"), OD_T("R"), appendToModel(OdDbLine::createObject()));
  NodePtr pset = node(OD_T("pset"), OD_T("Pset_WallCommon"));
  // At x = 5 with size 2, the box runs from (5, 0, 0) to (7, 2, 1). That gives the upper corner of
  // the total box, while the first wall gives the lower one.
  NodePtr second = node(OD_T("wall"), OD_T("W-02"), drawnTriangle(5, 2));
  adopt(project, wall);
  adopt(project, hidden);
  adopt(hidden, belowHidden);
  adopt(project, bare);
  adopt(project, lines);
  adopt(wall, pset);
  adopt(project, second);
  // Enough sons to show an order other than the tree's.
  for (int i = 0; i < 40; ++i)
    adopt(bare, node(OD_T("member"), OdString(QString::number(i).toStdWString().c_str())));

  OdGeExtents3d box;
  OdPrcFilePtr file = writeAndRead(treeOver(project), &box);
  ASSERT_FALSE(file.isNull());
  // Each visible node has a structure of its own: project, W-01, space, railing, property set and
  // W-02 make 6, and the 40 members bring it to 46. The hidden slab and the door below it would
  // make 48.
  EXPECT_EQ(file->fileStructures().size(), 46u) << "every visible node, none of the hidden subtree";
  ASSERT_EQ(file->modelFileData().startRootOccurrences().size(), 1u);
  OdPrcProductOccurrence* top = occurrence(file->modelFileData().startRootOccurrences()[0]);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->name().name(), OdString(OD_T("project: Garden")));
  // The hidden slab stood between W-01 and the space; the sons close up around it and otherwise
  // keep their order.
  EXPECT_EQ(sonNames(*top), (std::vector<std::string>{"wall: W-01", "space: N/A", "railing: R", "wall: W-02"}));

  // Numbers as text sort differently from the order of insertion, "10" before "2", so a sorted
  // container in between would show here.
  std::vector<std::string> members;
  for (int i = 0; i < 40; ++i)
    members.push_back("member: " + std::to_string(i));
  int withPart = 0;
  for (const OdPrcFileStructurePtr& s : file->fileStructures())
  {
    // Starts from the root occurrence of each structure, which is the node that the structure was
    // written for, and checks it by its name.
    OdPrcProductOccurrence* own = occurrence(s->fileStructureTree().internalData().getRootProductOccurrence());
    ASSERT_NE(own, nullptr);
    const OdString name = own->name().name();
    const OdPrcObjectId partId = own->referencesOfProductOccurrence().getCorrespondingPartDefinition();
    if (name == OD_T("space: N/A"))
    {
      EXPECT_EQ(sonNames(*own), members);
    }
    if (name == OD_T("wall: W-01"))
    {
      EXPECT_EQ(sonNames(*own), (std::vector<std::string>{"pset: Pset_WallCommon"}));
      // One attribute and no more: the fake reader also fills history, placement and units rows
      // for this wall, and they must stay out of its list.
      ASSERT_EQ(own->attributeData().attributes().size(), 1u);
      EXPECT_EQ(own->attributeData().attributes()[0].title(), OdString(OD_T("Name")));
      EXPECT_EQ(own->attributeData().attributes()[0].values()[0].getData(), OdString(OD_T("W-01")));
    }
    // A node without triangles has no part definition. The two walls do have triangles, so a null
    // id for either is a failure.
    if (partId.isNull())
    {
      EXPECT_TRUE(name != OD_T("wall: W-01") && name != OD_T("wall: W-02")) << name.toQString().toStdString();
      continue;
    }
    ++withPart;
    OdPrcPartDefinition* part = OdPrcPartDefinition::cast(partId.openObject()).get();
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->representationItem().size(), 1u);
    OdPrcPolyBrepModel* body = OdPrcPolyBrepModel::cast(part->representationItem()[0].openObject()).get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->representationItemContent().name().name(), OdString(OD_T("representation")));
    EXPECT_FALSE(body->representationItemContent().tessellation().isNull());
    // Recovers the position and size that drawnTriangle was given: 0 and 1 for W-01, 5 and 2 for
    // W-02. Any other node with a part would fail the box check as well as the count below.
    const double x = name == OD_T("wall: W-01") ? 0.0 : 5.0, size = x == 0.0 ? 1.0 : 2.0;
    EXPECT_TRUE(part->boundingBox().box().minPoint().isEqualTo(OdGePoint3d(x, 0, 0)));
    EXPECT_TRUE(part->boundingBox().box().maxPoint().isEqualTo(OdGePoint3d(x + size, size, 1)));
  }
  EXPECT_EQ(withPart, 2) << "the hidden door, the space and the railing's line give no part";
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(7, 2, 1)));
}

TEST_F(PublishingPrcTest, AHiddenTopNodeGivesAFileWithoutRootOrContent)
{
  NodePtr project = node(OD_T("project"), OD_T("Garden"));
  // Hiding the top hides the wall below it too. The writer still makes a readable file, with no
  // structures, and hands back extents that were never set, so callers have to ask
  // isValidExtents().
  project->setVisible(Qt::Unchecked);
  adopt(project, node(OD_T("wall"), OD_T("W-01"), drawnTriangle(0)));
  OdGeExtents3d box;
  OdPrcFilePtr file = writeAndRead(treeOver(project), &box);
  ASSERT_FALSE(file.isNull());
  EXPECT_TRUE(file->modelFileData().startRootOccurrences().empty());
  EXPECT_TRUE(file->fileStructures().empty());
  EXPECT_FALSE(box.isValidExtents());
}

TEST_F(PublishingPrcTest, PanelTreesWithoutOneTopNodeOrWithoutProjectsAreRefused)
{
  // One module goes through all the steps below, and each step changes the tree the former one
  // left. Their order matters.
  TreeBimModule module;
  const auto expectCode = [&](OdResult code, const char* what) {
    try
    {
      buildPublishingTree(m_pDb, module);
      ADD_FAILURE() << what << ": no error";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), code) << what;
    }
  };
  expectCode(eNullPtr, "no tree");
  NodePtr root = kvn::ifc::model::RepresentationNode::create();
  module.tree = std::make_shared<kvn::ifc::model::RepresentationTree>(root);
  expectCode(eNullPtr, "a root without children");
  NodePtr top = node(OD_T("projects"), OD_T(""));
  adopt(root, top);
  adopt(root, node(OD_T("projects"), OD_T("")));
  expectCode(eNullPtr, "a root with two children");
  // Takes the second top node away again, so the next refusal comes from the missing project and
  // not from the number of children.
  root->getChildren().pop_back();
  adopt(top, node(OD_T("site"), OD_T("")));
  expectCode(eNullObjectId, "no project");
  NodePtr project = node(OD_T("project"), OD_T(""));
  project->setDataType(kvnIBimRepresentationNode::Project);
  // The id is valid but belongs to a line, so this passes the check for a missing project and
  // fails on the class of the object.
  project->setIfcProjectInstanceId(appendToModel(OdDbLine::createObject()));
  adopt(top, project);
  expectCode(eNotThatKindOfClass, "a project id of a line");
}

namespace {

// Two IFC projects linked to the drawing: a garden file and the default
// project, whose copy the module hands out.
class PublishingProjectsTest : public PublishingPrcTest
{
protected:
  void SetUp() override
  {
    PublishingPrcTest::SetUp();
    // The BIM module is not loaded: its drawing classes are registered here.
    m_ownClasses = !kvnDbIfcProjectInstance::desc();
    if (m_ownClasses)
    {
      kvnDbIfcRepresentationInstance::rxInit();
      kvnDbIfcProjectInstance::rxInit();
    }
    m_projects.m_root = m_dir.filePath(QStringLiteral("project"));
    QDir().mkpath(m_projects.m_root + QStringLiteral("/IFC"));
    // The service is registered by pointer to a member of this fixture, so it must be unregistered
    // before the fixture is destroyed.
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    // The drawing holds project instances, so it has to go before their classes are unregistered
    // below. The classes leave in the reverse order of their registration.
    m_pDb.release();
    if (m_ownClasses)
    {
      kvnDbIfcProjectInstance::rxUninit();
      kvnDbIfcRepresentationInstance::rxUninit();
    }
    PublishingPrcTest::TearDown();
  }
  // A project of one site holding one wall of the given global id and name.
  static std::string projectText(const std::string& wallGuid, const char* wallName)
  {
    ifcfix::Writer w("IFC4X3");
    // The writer returns the number of each record, and later records refer to it as "#" and that
    // number. So the site must exist before the wall's containment record can name it.
    const int project = w.project();
    const int place = w.local(0, w.axis3());
    const int site = w.spatial("IFCSITE", place, "$,.ELEMENT.,$,$,$,$,$");
    // The given id goes into the text in quotes, which lets a test give the wall the global id of
    // an object already placed in the drawing.
    const int wall = w.add("IFCWALL('" + wallGuid + "',$,'" + wallName + "',$,$,$,$,$,$)");
    w.aggregate(project, {site});
    w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + w.guid() + ",$,$,$,(#" + std::to_string(wall) + "),#" +
          std::to_string(site) + ")");
    return w.text();
  }
  // Writes the IFC text below the project root, files an instance for it in the drawing and loads
  // it. The file name is stored relative to that root, which the fake project manager supplies.
  kvnDbIfcProjectInstancePtr link(const std::string& text, const char* file, const OdString& uuid)
  {
    QFile f(m_projects.m_root + QStringLiteral("/IFC/") + QLatin1String(file));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), qint64(text.size()));
    // Closed before loading, so that buffered text is on the disk when loadIfcFile reads it.
    f.close();
    kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::createObject();
    instance->setFilepath(OdString::fromQString(QStringLiteral("/IFC/") + QLatin1String(file)));
    instance->setUuid(uuid);
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // The running number gives each instance a key of its own. With one fixed key, a second link
    // would take the place of the first in the dictionary.
    nod->setAt(OdString(OD_T("KVN_TEST_PROJECT_")) + OdString(QString::number(++m_linked).toStdWString().c_str()),
               instance);
    EXPECT_EQ(instance->loadIfcFile(m_pDb, false), eOk);
    EXPECT_TRUE(instance->updateModel(false, m_pDb));
    return instance;
  }
  static NodePtr projectNode(const OdDbObjectId& instance)
  {
    NodePtr n = node(OD_T("project"), OD_T(""));
    n->setDataType(kvnIBimRepresentationNode::Project);
    n->setIfcProjectInstanceId(instance);
    return n;
  }
  // A placed object in model space; its first global id.
  std::string placeInModel(OdDbObjectId& id)
  {
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::createObject();
    id = appendToModel(placed);
    // Turned into a std::string here, so the caller's copy does not depend on the placed object.
    return placed->getGUID(0).c_str();
  }
  // The drawing object of the node of that name.
  static OdDbObjectId drawnBy(const PublishingTree& published, const OdString& name)
  {
    OdDbObjectId id;
    published.tree->getRoot()->traverse([&](kvnIBimRepresentationNode* n) {
      if (n->getName() == name)
        id = n->getReprInstId();
    });
    return id;
  }
  // The panel's tree: one top node over the projects, in this order.
  static void panelOf(TreeBimModule& module, std::initializer_list<OdDbObjectId> projects)
  {
    NodePtr root = kvn::ifc::model::RepresentationNode::create();
    NodePtr top = node(OD_T("projects"), OD_T(""));
    adopt(root, top);
    for (const OdDbObjectId& id : projects)
      adopt(top, projectNode(id));
    module.tree = std::make_shared<kvn::ifc::model::RepresentationTree>(root);
  }
  // Every node's name, depth first in the tree's order.
  static std::vector<std::string> namesOf(const std::shared_ptr<kvnIBimRepresentationTree>& tree)
  {
    std::vector<std::string> out;
    // Uses a stack instead of recursion. Children are pushed from last to first, so the first is
    // popped next and its whole subtree is listed before its sibling. Nodes without a name are
    // skipped, but their children are still visited.
    std::vector<kvnIBimRepresentationNode::Ptr> stack{tree->getRoot()};
    while (!stack.empty())
    {
      const kvnIBimRepresentationNode::Ptr n = stack.back();
      stack.pop_back();
      if (!n->getName().isEmpty())
        out.push_back(n->getName().toQString().toStdString());
      for (auto it = n->getChildren().rbegin(); it != n->getChildren().rend(); ++it)
        stack.push_back(*it);
    }
    return out;
  }

  kvnFakeProjectManager m_projects;
  int m_linked = 0;
  bool m_ownClasses = false;
};

class CopyBimModule : public TreeBimModule
{
public:
  kvnDbIfcProjectInstancePtr copy;
  int copies = 0;
  OdSmartPtr<kvnDbIfcProjectInstance> getCopyOfDefaultIfcProjectWithIfcEntities() override
  {
    // Counted, so that a test can tell that the copy was asked for exactly once.
    ++copies;
    return copy;
  }
};

} // namespace

// A project whose file holds no project gives no tree to merge: the merge
// is refused and the whole tree with it.
TEST_F(PublishingProjectsTest, AProjectWithoutATopNodeIsARefusedMerge)
{
  ifcfix::Writer w("IFC4X3");
  // w.guid() comes with its quotes, as its use in projectText shows. substr(1, 22) takes the 22
  // characters between them, which are quoted again here. The wall belongs to no project or site.
  w.add("IFCWALL('" + w.guid().substr(1, 22) + "',$,'Loose wall',$,$,$,$,$,$)");
  const kvnDbIfcProjectInstancePtr garden = link(projectText("1111111111111111111111", "Garden wall"), "garden.ifc",
                                                 OD_T("garden-uuid"));
  const kvnDbIfcProjectInstancePtr loose = link(w.text(), "loose.ifc", OD_T("loose-uuid"));
  CopyBimModule module;
  // Collected from the last: the garden is the base, the loose one merged into it.
  panelOf(module, {loose->objectId(), garden->objectId()});
  try
  {
    buildPublishingTree(m_pDb, module);
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST_F(PublishingProjectsTest, TheDefaultProjectsCopyGivesTheBaseTreeLinkedToModelSpaceAndTheOtherIsMerged)
{
  // A placed object in model space carries the default project's wall.
  OdDbObjectId placedId;
  // The walls below get this global id, which is what ties a wall of the IFC model to the object
  // placed in model space.
  const std::string guid = placeInModel(placedId);
  ASSERT_EQ(guid.size(), 22u);

  const kvnDbIfcProjectInstancePtr garden = link(projectText("1111111111111111111111", "Garden wall"), "garden.ifc",
                                                 OD_T("garden-uuid"));
  // The drawing's own default project and the module's copy share the wall's id and differ in its
  // name, so the names in the result tell which of the two was published.
  const kvnDbIfcProjectInstancePtr own = link(projectText(guid, "Hedge wall"), "own.ifc", OD_T("Default"));
  CopyBimModule module;
  module.copy = link(projectText(guid, "Hedge wall copy"), "copy.ifc", OD_T("Default"));
  // Collected from the last: the default project first.
  panelOf(module, {garden->objectId(), own->objectId()});

  const PublishingTree published = buildPublishingTree(m_pDb, module);
  EXPECT_EQ(module.copies, 1);
  EXPECT_EQ(published.defaultProject.get(), module.copy.get());
  ASSERT_TRUE(published.tree && published.tree->getRoot());
  ASSERT_EQ(published.tree->getRoot()->getChildrenCount(), 1);
  const std::vector<std::string> names = namesOf(published.tree);
  // Gives the size of the list for a name that is not there. The two asserts rule that out first,
  // since a missing name would otherwise still count as coming last.
  const auto position = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  ASSERT_LT(size_t(position("Hedge wall copy")), names.size());
  ASSERT_LT(size_t(position("Garden wall")), names.size());
  EXPECT_LT(position("Hedge wall copy"), position("Garden wall")) << "the base tree first, the merged after it";
  EXPECT_EQ(std::find(names.begin(), names.end(), "Hedge wall"), names.end()) << "the copy, not the drawing's own";
  EXPECT_EQ(drawnBy(published, OD_T("Hedge wall copy")), placedId) << "found by its global id in model space";

  // Written with the IFC model's own readers: the wall's attributes, the
  // placed object's block as its part.
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Hedge"));
  const OdDbObjectId blockId = OdDbSymbolTablePtr(m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(block);
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)})
    points.append(p);
  OdArray<OdInt32> faces;
  // Faces are listed as a corner count followed by that many point indices: one triangle over
  // points 0, 1 and 2.
  for (OdInt32 v : {3, 0, 1, 2})
    faces.append(v);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, faces, 30.0));
  mesh->setupVisualization(1, false, true, false);
  append(blockId, mesh);
  // The qualified call runs OdDbBlockReference's own method directly and passes by any override in
  // the placed object's class. The block is set after the tree was built, which works because the
  // tree holds the object's id.
  kvnDbPlaceObjectOnSurfacePtr(placedId.safeOpenObject(OdDb::kForWrite))->OdDbBlockReference::setBlockTableRecord(blockId);
  const QString path = m_dir.filePath(QStringLiteral("projects.prc"));
  const OdGeExtents3d box = writePublishingPrc(published.tree, OdString::fromQString(path), m_pDb);
  EXPECT_TRUE(box.isValidExtents());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  OdString error;
  OdPrcFilePtr file = OdPrcFile::readFile(bytes.constData(), size_t(bytes.size()), error);
  ASSERT_FALSE(file.isNull()) << error.toQString().toStdString();
  // Gathered over all structures and checked after the loop, so a file in which the wall is
  // missing fails too.
  bool named = false, parted = false;
  for (const OdPrcFileStructurePtr& st : file->fileStructures())
  {
    OdPrcProductOccurrence* own = occurrence(st->fileStructureTree().internalData().getRootProductOccurrence());
    ASSERT_NE(own, nullptr);
    // Compares the end of the name, so the test does not depend on the type text that the IFC
    // readers put before the colon.
    if (!own->name().name().toQString().endsWith(QStringLiteral(": Hedge wall copy")))
      continue;
    for (const OdPrcAttribute& a : own->attributeData().attributes())
      named |= a.values()[0].getData() == OD_T("Hedge wall copy");
    parted |= !own->referencesOfProductOccurrence().getCorrespondingPartDefinition().isNull();
  }
  EXPECT_TRUE(named) << "the wall carries its IFC attributes";
  EXPECT_TRUE(parted) << "drawn by the placed object's mesh";
}

// The default project is known by its identifier in any case, as the BIM
// module knows it: its copy is published, linked to model space.
TEST_F(PublishingProjectsTest, TheDefaultProjectIsKnownInAnyCase)
{
  OdDbObjectId placedId;
  const std::string guid = placeInModel(placedId);
  // Own project and copy spell the identifier in two ways, and neither is the "Default" of the
  // test above. An exact comparison would publish the drawing's own wall and leave copies at 0.
  const kvnDbIfcProjectInstancePtr own = link(projectText(guid, "Hedge wall"), "own.ifc", OD_T("DEFAULT"));
  CopyBimModule module;
  module.copy = link(projectText(guid, "Hedge wall copy"), "copy.ifc", OD_T("default"));
  panelOf(module, {own->objectId()});

  const PublishingTree published = buildPublishingTree(m_pDb, module);
  EXPECT_EQ(module.copies, 1);
  EXPECT_EQ(published.defaultProject.get(), module.copy.get());
  ASSERT_TRUE(published.tree && published.tree->getRoot());
  EXPECT_EQ(drawnBy(published, OD_T("Hedge wall copy")), placedId) << "found by its global id in model space";
}

// The file says the unit of its coordinates, which are the drawing's: the
// millimetres of one drawing unit, 1000 in a metre drawing, 1 in a
// millimetre one.
TEST_F(PublishingPrcTest, TheFileSaysTheMillimetresOfTheDrawingsUnit)
{
  NodePtr project = node(OD_T("project"), OD_T("Garden"));
  adopt(project, node(OD_T("wall"), OD_T("W-01"), drawnTriangle(0)));
  for (const auto& drawing : {std::make_pair(OdDb::kUnitsMeters, 1000.0), std::make_pair(OdDb::kUnitsMillimeters, 1.0),
                              std::make_pair(OdDb::kUnitsCentimeters, 10.0)})
  {
    // Set before writing, as the writer takes the unit from the drawing. The triangle stays the
    // same in all three rounds: the unit is stated in the file, not applied to the coordinates.
    m_pDb->setINSUNITS(drawing.first);
    OdPrcFilePtr file = writeAndRead(treeOver(project));
    ASSERT_FALSE(file.isNull());
    EXPECT_TRUE(file->modelFileData().unit().unitFromCADFile());
    EXPECT_NEAR(file->modelFileData().unit().unit(), drawing.second, 1e-9) << int(drawing.first);
  }
}

// A node whose drawing object is of a material with a JPEG or a PNG diffuse
// picture carries that picture (its bytes, format and size) and each
// corner's texture coordinates into its structure, its box the object's; a
// node of a plain material keeps its IFC type's colour; without a texture
// finder every node gives colours only. In metres and in millimetres.
TEST_F(PublishingPrcTest, ANodeDrawnInATexturedMaterialCarriesItsPicture)
{
  QImage stone(6, 4, QImage::Format_RGB32);
  stone.fill(QColor(120, 110, 90));
  const QString jpeg = m_dir.filePath(QStringLiteral("stone.jpg")), png = m_dir.filePath(QStringLiteral("moss.png"));
  ASSERT_TRUE(stone.save(jpeg, "JPG"));
  // Scaled to 3 x 2 against the 6 x 4 of the JPEG, so that width and height show which picture a
  // node received.
  ASSERT_TRUE(stone.scaled(3, 2).save(png, "PNG"));
  const auto material = [&](const OdChar* name, const QString& map) {
    OdDbMaterialPtr m = OdDbMaterial::createObject();
    m->setName(name);
    OdDbMaterialMap diffuse;
    diffuse.setSourceFileName(OdString::fromQString(map));
    // An empty path gives a material with a default map, so the plain roof has a material like the
    // others but no picture to carry.
    m->setDiffuse(OdDbMaterialColor(), map.isEmpty() ? OdDbMaterialMap() : diffuse);
    OdDbDictionaryPtr dictionary = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(name, m);
  };
  const struct
  {
    const char* name;
    OdDb::UnitsValue units;
    double size;
  } drawings[] = {{"metres", OdDb::kUnitsMeters, 1.0}, {"millimetres", OdDb::kUnitsMillimeters, 1000.0}};
  for (const auto& drawing : drawings)
  {
    SCOPED_TRACE(drawing.name);
    m_pDb->setINSUNITS(drawing.units);
    // One metre in drawing units, 1 or 1000. Positions and the triangle's size grow with it, so
    // both drawings show the same arrangement.
    const double s = drawing.size;
    const struct
    {
      const OdChar* type;
      const OdChar* material;
      QString map;
      OdPrcPicture::Format format;
      OdUInt32 width, height;
    } objects[] = {{OD_T("wall"), OD_T("Stone"), jpeg, OdPrcPicture::kJpeg, 6, 4},
                   {OD_T("slab"), OD_T("Moss"), png, OdPrcPicture::kPng, 3, 2},
                   {OD_T("roof"), OD_T("Plain"), QString(), OdPrcPicture::kPng, 0, 0}};
    NodePtr project = node(OD_T("project"), OD_T("Garden"));
    for (size_t i = 0; i < 3; ++i)
    {
      // The objects stand 3 sizes apart, at 0, 3 and 6 in metres and at 0, 3000 and 6000 in
      // millimetres, so each has a box of its own.
      const double x = 3.0 * double(i) * s;
      OdDbEntityPtr drawn = drawnTriangle(x, s).safeOpenObject(OdDb::kForWrite);
      static_cast<kvnTestIfcEntity*>(drawn.get())->drawsItsData = true;
      drawn->setMaterial(material(objects[i].material, objects[i].map));
      adopt(project, node(objects[i].type, OD_T("A"), drawn->objectId()));
    }
    // The same tree is written twice. The second time a null finder goes in, and the textured wall
    // and slab must then come out in plain colours like the roof.
    for (bool textures : {true, false})
    {
      SCOPED_TRACE(textures ? "with a texture finder" : "without");
      const OdPrcTextureFinder findTexture = &diffuseTextureFile;
      OdPrcFilePtr file = writeAndRead(treeOver(project), nullptr, textures ? &findTexture : nullptr);
      ASSERT_FALSE(file.isNull());
      int seen = 0;
      for (const OdPrcFileStructurePtr& structure : file->fileStructures())
      {
        OdPrcProductOccurrence* own =
          occurrence(structure->fileStructureTree().internalData().getRootProductOccurrence());
        ASSERT_NE(own, nullptr);
        // Finds the expected values by the occurrence's name. The project's own structure matches
        // none of the three and is passed over.
        const auto object = std::find_if(std::begin(objects), std::end(objects), [&](const auto& o) {
          return own->name().name() == OdString(o.type) + OD_T(": A");
        });
        if (object == std::end(objects))
          continue;
        ++seen;
        const size_t i = size_t(object - std::begin(objects));
        SCOPED_TRACE(i);
        const OdPrcFileStructureGlobals& g = structure->fileStructureGlobals();
        OdPrcPartDefinition* part =
          OdPrcPartDefinition::cast(own->referencesOfProductOccurrence().getCorrespondingPartDefinition().openObject())
            .get();
        ASSERT_NE(part, nullptr);
        const double x = 3.0 * double(i) * s;
        // The tolerance grows with the drawing: 1e-6 in metres and 1e-3 in millimetres. The upper
        // corner keeps z = 1 in both, as drawnTriangle does not scale its height.
        EXPECT_TRUE(part->boundingBox().box().minPoint().isEqualTo(OdGePoint3d(x, 0, 0), OdGeTol(1e-6 * s)));
        EXPECT_TRUE(part->boundingBox().box().maxPoint().isEqualTo(OdGePoint3d(x + s, s, 1), OdGeTol(1e-6 * s)));
        const auto& tessellations = structure->fileStructureTessellation().tessellations();
        ASSERT_EQ(tessellations.size(), 1u);
        const OdPrc3dTess& tess = static_cast<const OdPrc3dTess&>(*tessellations[0]);
        ASSERT_EQ(tess.faceTessellation().size(), 1u);
        const OdPrcTessFace& face = tess.faceTessellation()[0];
        const auto* style = dynamic_cast<const OdPrcCategory1LineStyle*>(face.lineAttributes()[0].openObject());
        ASSERT_NE(style, nullptr);
        if (!textures || object->map.isEmpty())
        {
          EXPECT_TRUE(g.pictures().isEmpty());
          EXPECT_EQ(face.usedEntitiesFlag(), 2u);
          // style->color() is an index into one of two lists: colors() for a plain style and
          // materials() for a material one. So isMaterial() is asserted before the index is used,
          // here and in the textured case.
          ASSERT_FALSE(style->isMaterial());
          const TriangleColor c = ifcTypeTriangleColor(object->type);
          // The type's colour has channels up to 255 and the file stores fractions, so each
          // channel is divided by 255 before the comparison.
          EXPECT_EQ(g.colors()[style->color()], (OdPrcRgbColor{c.red / 255.0, c.green / 255.0, c.blue / 255.0}));
          continue;
        }
        ASSERT_EQ(g.pictures().size(), 1u);
        EXPECT_EQ(g.pictures()[0].format, object->format);
        EXPECT_EQ(g.pictures()[0].width, object->width);
        EXPECT_EQ(g.pictures()[0].height, object->height);
        QFile picture(object->map);
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
        // The picture names its data by an index into the structure's own embedded files. They
        // must equal the file on disk byte for byte, so a picture that was decoded and saved anew
        // would fail.
        const std::vector<OdUInt8>& stored = structure->uncompressedFiles()[g.pictures()[0].uncompressedFile];
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored.data()), int(stored.size())), picture.readAll());
        EXPECT_EQ(face.usedEntitiesFlag(), 0x0200u);
        EXPECT_EQ(face.textureCoordinateIndexes(), 1u);
        ASSERT_TRUE(style->isMaterial());
        ASSERT_TRUE(g.materials()[style->color()].isTextureApplication());
        EXPECT_EQ(face.sizesTriangulated()[0], 1u);
        // One triangle has three corners with two coordinates each, which makes 6 numbers.
        EXPECT_EQ(tess.textureCoordinate().size(), 6u) << "a pair for each corner";
      }
      // Structures of other names are skipped in the loop, so without this count a file that lacks
      // one of the objects would pass unnoticed.
      EXPECT_EQ(seen, 3);
    }
    {
      OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
      // Both drawings share one database. The triangles of this round are erased, so that the next
      // round's model space holds its own alone.
      for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
        it->objectId().safeOpenObject(OdDb::kForWrite)->erase();
    }
  }
}
