// The drawing's own entities in the default IFC project: the copy found
// through the dock's tree, the fill in one body context, the export of a
// file, each write at the drawing's true size; probes stand in for the
// site entities.
#include "kvnBimModuleFixture.h"
#include "kvnBimRepresentationTree.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcReprProxy.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnIfcBuildingProxy.h"
#include "kvnIfcGeometryWriters.h"

#include "IkvnConsole.h"
#include "OdPropServicesImpl.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdDAI.h"
#include "OdDAIModel.h"
#include "OdDbBlockTableRecord.h"
#include "OdError.h"
#include "OdIfcFile.h"
#include "OdRxClass.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// An entity that writes one named proxy per call, noting the length factor
// in force; a set failure is answered instead.
class kvnBimExportProbe : public OdDbEntity, public kvnIBimIfcDefaultProjectRepresentation,
                          public kvn::ifc::IReprItemData
{
public:
  ODDB_DECLARE_MEMBERS(kvnBimExportProbe);
  // Shared by all probes, as the module calls entities the test holds no pointer to. The list
  // outlives a test, so SetUp clears it.
  static std::vector<double>& factors()
  {
    static std::vector<double> seen;
    return seen;
  }
  // Handed out by reference so that a test sets it by assignment. It holds for every probe until
  // SetUp puts eOk back.
  static OdResult& failure()
  {
    static OdResult result = eOk;
    return result;
  }
  OdResult appendToProject(OdDbStub* project) override
  {
    // The proxy is tied to the probe's object id, and removeFromProject finds it by the same id;
    // the probe must therefore be in a drawing first.
    return kvn::ifc::appendBuildingProxy(project, objectId(), OD_T("Probe"), OD_T("IfcBuildingElementProxy"), true);
  }
  OdResult removeFromProject(OdDbStub* project) override { return kvn::ifc::removeBuildingProxy(project, objectId()); }
  bool collectElementAttrs(const std::shared_ptr<kvn::ifc::AttribDataNode>&, unsigned long, kvn::ifc::Version) override
  {
    // This collector and the three after it leave the node untouched and answer false: these tests
    // look at the entities written, not at attributes shown.
    return false;
  }
  bool collectPSetsAndQSets(const std::shared_ptr<kvn::ifc::AttribDataNode>&, unsigned long, kvn::ifc::Version) override
  {
    return false;
  }
  bool collectMaterial(const std::shared_ptr<kvn::ifc::AttribDataNode>&, unsigned long, kvn::ifc::Version) override
  {
    return false;
  }
  bool collectInverses(const std::shared_ptr<kvn::ifc::AttribDataNode>&, unsigned long, kvn::ifc::Version) override
  {
    return false;
  }
  // One subentity per probe, so a fill writes one proxy for each: two probes give two factors and
  // two proxies.
  unsigned long getSubentCount() const override { return 1; }
  OdString getSubentVisName(unsigned long) const override { return OD_T("Probe"); }
  OdResult createIfcEntities(OdDAI::Model* model, kvn::ifc::Version, unsigned long, OdDAIObjectId& context) override
  {
    // Noted before the failure check, so that a refused call is counted as well; the failure test
    // relies on this to see how far the walk went.
    factors().push_back(kvn::ifc::LengthFactorScope::current());
    if (failure() != eOk)
      return failure();
    OdDAI::ApplicationInstancePtr proxy = model->createEntityInstance("ifcbuildingelementproxy");
    proxy->putAttr("name", OdRxValue(OdString(OD_T("Probe"))));
    // The context's id goes into the description as a decimal number, so proxies written in the
    // same context carry the same description.
    proxy->putAttr("description", OdRxValue(OdString::fromQString(QString::number(reinterpret_cast<quintptr>(
      static_cast<OdDbStub*>(context))))));
    // A null id means the model did not take the proxy, and that is passed on as a failure.
    return model->appendEntityInstance(proxy).isNull() ? eNullObjectId : eOk;
  }
  OdAnsiString getGUID(unsigned long) const override { return OdAnsiString(); }

protected:
  // Draws nothing; true says that no drawing per viewport is needed either.
  bool subWorldDraw(OdGiWorldDraw*) const override { return true; }
};

// Gives the class its run-time description. It is usable between rxInit and rxUninit, which the
// fixture calls around each test.
ODRX_DEFINE_MEMBERS_EX(kvnBimExportProbe, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMRelease0, 0,
                       OD_T("KVNBIMEXPORTPROBE"), OD_T("kvnBimIfcEntitiesTests"))

namespace
{
typedef std::shared_ptr<kvnIBimRepresentationNode> NodePtr;

// The dock's merged tree: a root, the "Projects" group, the project nodes.
class TreeDock : public kvnBimVisDockSeam
{
public:
  // There from the start but without a root, a state the refusal test uses. Tests hang their nodes
  // in it through setRoot.
  std::shared_ptr<kvn::ifc::model::RepresentationTree> tree = std::make_shared<kvn::ifc::model::RepresentationTree>();
  // Claims success without merging anything: the tree holds just what a test puts there, whatever
  // the module asks to show.
  bool showProjectInstance(kvnDbIfcProjectInstance*) override { return true; }
  void dropModels() override {}
  std::shared_ptr<kvnIBimRepresentationTree> representationTree() override { return tree; }
  bool hasRepresentationModel() const override { return false; }
  bool nodeSelectionChanged(kvnIBimRepresentationNode*, bool) override { return true; }
  void repaintRepresentation() override {}
};

class BimIfcEntitiesTest : public kvnBimModuleFixture
{
protected:
  // The base is constructed before m_dock, so its constructor may keep the reference but must not
  // call the dock yet.
  BimIfcEntitiesTest() : kvnBimModuleFixture(m_dock) {}
  void SetUp() override
  {
    kvnBimModuleFixture::SetUp();
    kvnBimExportProbe::rxInit();
    kvnBimExportProbe::factors().clear();
    kvnBimExportProbe::failure() = eOk;
  }
  void TearDown() override
  {
    kvnBimModuleFixture::TearDown();
    // desc() is null while the class is not registered, and then there is nothing to take back.
    if (kvnBimExportProbe::desc())
      kvnBimExportProbe::rxUninit();
  }

  // A new drawing in the units with n probes in model space, shown again
  // so that they stand in the default project; the dock's tree made of the
  // given instances' project nodes.
  OdDbDatabase* drawingWithProbes(int n, OdDb::UnitsValue units)
  {
    m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
    OdDbDatabase* pDb = current();
    // Set before the probes are added and the drawing is shown again. The unit decides the length
    // factor the probes note: 1000 for metres, 1 for millimetres.
    pDb->setINSUNITS(units);
    {
      // The inner block closes model space before the drawing is activated again, so the record is
      // not still open for write when the module walks it.
      OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (int i = 0; i < n; ++i)
        ms->appendOdDbEntity(kvnBimExportProbe::createObject());
    }
    activateAgain();
    return pDb;
  }
  // Builds root, group and one project node per instance in the order given, so a test can place
  // the default project behind a linked one.
  void showInTree(const std::vector<OdDbObjectId>& instances)
  {
    const NodePtr root = kvn::ifc::model::RepresentationNode::create();
    const NodePtr group = kvn::ifc::model::RepresentationNode::create();
    // The data type marks this node as the group, so that its children are taken for the projects.
    group->setDataType(kvnIBimRepresentationNode::Projects);
    root->appendChild(group, false);
    for (const OdDbObjectId& id : instances)
    {
      kvnDbIfcProjectInstancePtr pInstance = id.openObject();
      group->appendChild(kvnProjectNodeOf(pInstance), false);
    }
    // Replaces the whole earlier tree. The tree shares ownership of the root, so the local
    // pointers may go.
    m_dock.tree->setRoot(root);
  }
  // Reads a written file back from disk. The file is handed out along with its model because the
  // model belongs to it: the caller keeps both for as long as it looks at entities. A failed read
  // gives a null model, which callers assert on.
  static OdDAI::ModelPtr read(OdIfcFilePtr& file, const QString& path)
  {
    kvn::ifc::ServicesManager services;
    file = services->createDatabase(OdIfcHostAppServices::kNoSchema);
    if (file->readFile(OdString::fromQString(path)) != eOk)
      return OdDAI::ModelPtr();
    return file->getModel(OdDAI::Model::kReadOnly);
  }

  TreeDock m_dock;
};

TEST_F(BimIfcEntitiesTest, TheCopyIsOfTheDefaultProjectFoundInAnyCase)
{
  OdDbDatabase* pDb = drawingWithProbes(2, OdDb::kUnitsMeters);
  ASSERT_NE(pDb, nullptr);
  const OdDbObjectId def = m_bim->getCurrentDefaultIfcProjectId();
  ASSERT_FALSE(def.isNull());
  // A linked project first, the default one second under "DEFAULT".
  OdString uuid;
  // Made from the same template as the default project, yet its entities must stay out of the
  // result: being first in the tree is not enough to be chosen.
  kvnDbIfcProjectInstancePtr linked = m_bim->addIfcProjectInstance(
    pDb, OdString::fromQString(QString::fromLatin1(kvnBimKit::defaultTemplatePath())), uuid);
  ASSERT_FALSE(linked.isNull());
  const OdDbObjectId linkedId = linked->objectId();
  // Closed here, since showInTree opens the instance again by its id.
  linked.release();
  {
    // The block ends the write access before showInTree opens the same object for reading.
    kvnDbIfcProjectInstancePtr pDefault = def.openObject(OdDb::kForWrite);
    pDefault->setUuid(OD_T("DEFAULT"));
  }
  showInTree({linkedId, def});
  // Called through the interface, the way a user of the module service reaches it.
  IkvnBimModule* bim = m_bim;
  kvnDbIfcProjectInstancePtr copy = bim->getCopyOfDefaultIfcProjectWithIfcEntities();
  ASSERT_FALSE(copy.isNull());
  EXPECT_TRUE(copy->objectId().isNull()) << "in no drawing";
  // The drawing's instance now says "DEFAULT", the copy "Default": the lookup ignores case, and
  // the copy gets its own uuid instead of the changed one.
  EXPECT_EQ(copy->getUuid(), OdString(OD_T("Default")));
  kvnDbIfcProjectInstancePtr pDefault = def.openObject();
  EXPECT_EQ(copy->getFilepath(), pDefault->getFilepath());
  EXPECT_EQ(copy->countOf("ifcbuildingelementproxy"), 2u);
  // The template's "Body" context serves: no new context set.
  EXPECT_EQ(copy->countOf("ifcgeometricrepresentationcontext"), 7u);
  EXPECT_EQ(kvnBimExportProbe::factors(), (std::vector<double>{1000.0, 1000.0})) << "metres into millimetres";
}

TEST_F(BimIfcEntitiesTest, AWrongTreeIsRefused)
{
  drawingWithProbes(0, OdDb::kUnitsMeters);
  IkvnBimModule* bim = m_bim;
  // Turns a thrown error into its number so that the cases can be compared. 0 means that nothing
  // was thrown, whether the result was null or not.
  auto codeOf = [bim]() {
    try
    {
      bim->getCopyOfDefaultIfcProjectWithIfcEntities();
    }
    catch (const OdError& e)
    {
      return int(e.code());
    }
    return 0;
  };
  // No root, a root of two children, no project node.
  EXPECT_EQ(codeOf(), 418);
  // Two plain children: the tree now has a root, but not the single group expected under it, so
  // the code stays 418.
  const NodePtr root = kvn::ifc::model::RepresentationNode::create();
  root->appendChild(kvn::ifc::model::RepresentationNode::create(), false);
  root->appendChild(kvn::ifc::model::RepresentationNode::create(), false);
  m_dock.tree->setRoot(root);
  EXPECT_EQ(codeOf(), 418);
  // Changes the root the tree already holds, so no new setRoot is needed. One child is left, which
  // passes the shape check but leads to no project node, hence a different code.
  root->getChildren().pop_back();
  EXPECT_EQ(codeOf(), 21);
  // This one reports by its result and does not throw.
  EXPECT_EQ(bim->saveCurrentIfcProjectAs(OD_T("/nowhere.ifc")), eNotImplementedYet);
}

// A failing entity's result ends the fill; the copy is not handed out.
TEST_F(BimIfcEntitiesTest, AFailingEntityFailsTheCopy)
{
  // Two probes, so that a walk going on after the first failure would show up as a second factor.
  drawingWithProbes(2, OdDb::kUnitsMeters);
  showInTree({m_bim->getCurrentDefaultIfcProjectId()});
  // Set last, so that making the drawing and its tree runs with working probes.
  kvnBimExportProbe::failure() = eInvalidInput;
  EXPECT_TRUE(m_bim->getCopyOfDefaultIfcProjectWithIfcEntities().isNull());
  EXPECT_EQ(kvnBimExportProbe::factors().size(), 1u) << "the first failure ends the walk";
}

// "Save project as..." of the default project: the file holds the site and
// one proxy per probe; a model without "Body" gets one context set, in the
// project's contexts.
TEST_F(BimIfcEntitiesTest, TheDefaultProjectIsSavedWithTheDrawingsEntities)
{
  OdDbDatabase* pDb = drawingWithProbes(3, OdDb::kUnitsMillimeters);
  ASSERT_NE(pDb, nullptr);
  const OdDbObjectId def = m_bim->getCurrentDefaultIfcProjectId();
  kvnDbIfcProjectInstancePtr pDefault = def.openObject(OdDb::kForWrite);
  const QString target = QDir(m_dir.path()).filePath(QStringLiteral("site.ifc"));
  // The node is passed in directly, so this path works without showInTree; the dock's tree has no
  // root here.
  ASSERT_EQ(m_bim->saveDefaultIfcProjectAs(pDefault, kvnProjectNodeOf(pDefault), target), eOk);
  // The drawing is in millimetres like the file's entities, so each of the three probes is written
  // with factor 1.
  EXPECT_EQ(kvnBimExportProbe::factors(), (std::vector<double>{1.0, 1.0, 1.0}));
  OdIfcFilePtr file;
  OdDAI::ModelPtr model = read(file, target);
  ASSERT_FALSE(model.isNull());
  EXPECT_EQ(model->getEntityExtent("ifcbuildingelementproxy").size(), 3u);
  EXPECT_EQ(model->getEntityExtent("ifcsite").size(), 1u);
  EXPECT_EQ(model->getEntityExtent("ifcgeometricrepresentationcontext").size(), 7u);

  // Without the template's "Body" context: one set for all three.
  QByteArray text = kvn::testing::readFile(m_projects->m_root + QStringLiteral("/IFC/Default_4.3_m.ifc"));
  // Renames the identifier but keeps entity #88, so references to it still hold while a search for
  // "Body" finds nothing. Should the template number this entity differently, the replacement does
  // nothing and the count of 9 below fails.
  text.replace("#88= IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body'", "#88= IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Other'");
  const QString bodiless = QDir(m_dir.path()).filePath(QStringLiteral("bodiless.ifc"));
  QFile out(bodiless);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text);
  // Closing flushes the text; the module reads the file by its path next.
  out.close();
  const QString second = QDir(m_dir.path()).filePath(QStringLiteral("second.ifc"));
  // Takes the source path as an argument, unlike the save above, so the edited template can be
  // filled from the same drawing.
  ASSERT_EQ(m_bim->writeIfcProjectWithIfcEntities(OdString::fromQString(bodiless), OdString::fromQString(second),
                                                  pDefault->getServices(), kvnProjectNodeOf(pDefault),
                                                  kvn::ifc::kIfc4x3, true),
            eOk);
  OdIfcFilePtr file2;
  OdDAI::ModelPtr model2 = read(file2, second);
  ASSERT_FALSE(model2.isNull());
  // The extent includes subtypes, so subcontexts count too: the template's 7 plus a context and
  // its "Body" make 9. A set for each of the three probes would have made 13.
  EXPECT_EQ(model2->getEntityExtent("ifcgeometricrepresentationcontext").size(), 9u) << "one context and its Body";
  const OdDAIObjectIds projects = model2->getEntityExtent("ifcproject");
  ASSERT_EQ(projects.size(), 1u);
  // Kept in a named variable because the aggregate pointer below points into it.
  const OdRxValue value = projects[0].openObject()->getAttr("representationcontexts");
  const OdDAI::Aggregate* contexts = value.get<OdDAI::Aggregate>();
  ASSERT_NE(contexts, nullptr);
  // Fewer than the 9 in the model, as a subcontext is reached through its parent and need not be
  // listed by the project. The new parent context has to be among these.
  EXPECT_EQ(contexts->getMemberCount(), 3);

  // A missing source file is said so, nothing written.
  QFile::remove(m_projects->m_root + QStringLiteral("/IFC/Default_4.3_m.ifc"));
  const QString third = QDir(m_dir.path()).filePath(QStringLiteral("third.ifc"));
  // The project instance is still open in the drawing, yet saving goes back to its source file on
  // disk, so removing that file is enough to fail it.
  EXPECT_EQ(m_bim->saveDefaultIfcProjectAs(pDefault, kvnProjectNodeOf(pDefault), third), eFileNotFound);
  EXPECT_FALSE(QFile::exists(third));
}

// A product an IFC import made is saved with the default project: a proxy of
// its meshes keeping its GlobalId, name and class, in either drawing unit.
TEST_F(BimIfcEntitiesTest, AnImportedProductIsSavedWithTheDefaultProject)
{
  // Each unit gets a drawing of its own, closed at the end of the pass, so nothing carries over to
  // the next.
  for (const OdDb::UnitsValue units : {OdDb::kUnitsMeters, OdDb::kUnitsMillimeters})
  {
    SCOPED_TRACE(units);
    OdDbDatabase* pDb = drawingWithProbes(0, units);
    ASSERT_NE(pDb, nullptr);
    // Drawing units per metre. The triangle keeps its true size: its first corner lies at x = 2 in
    // metres and at x = 2000 in millimetres.
    const double k = units == OdDb::kUnitsMillimeters ? 1000.0 : 1.0;
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      const OdGePoint3dArray points{OdGePoint3d(2 * k, 0, 0), OdGePoint3d(3 * k, 0, 0), OdGePoint3d(2 * k, k, 0)};
      // The face list starts with the number of corners, then their indices: one triangle over
      // points 0, 1 and 2.
      ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30.0));
      kvnDbIfcReprProxyPtr proxy = kvnDbIfcReprProxy::createObject();
      proxy->setDatabaseDefaults(pDb);
      proxy->setIfcClassInstance(OD_T("IfcWall"));
      proxy->setIfcGlobalId(OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
      proxy->setIfcName(OD_T("Wall A"));
      proxy->appendDbEntity(mesh);
      OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      // Added after drawingWithProbes has shown the drawing again, and not shown once more: the
      // product must reach the saved file without another activation.
      ms->appendOdDbEntity(proxy);
    }
    kvnDbIfcProjectInstancePtr pDefault = m_bim->getCurrentDefaultIfcProjectId().openObject(OdDb::kForWrite);
    const QString target = QDir(m_dir.path()).filePath(QStringLiteral("imported.ifc"));
    ASSERT_EQ(m_bim->saveDefaultIfcProjectAs(pDefault, kvnProjectNodeOf(pDefault), target), eOk);
    OdIfcFilePtr file;
    OdDAI::ModelPtr model = read(file, target);
    ASSERT_FALSE(model.isNull());
    const OdDAIObjectIds proxies = model->getEntityExtent("ifcbuildingelementproxy");
    // Exactly one: the wall is written as a building element proxy, and its own class survives in
    // the object type checked below.
    ASSERT_EQ(proxies.size(), 1u);
    OdDAI::ApplicationInstancePtr written = proxies[0].openObject();
    OdAnsiString guid;
    OdString name, type;
    written->getAttr("globalid") >> guid;
    written->getAttr("name") >> name;
    written->getAttr("objecttype") >> type;
    EXPECT_EQ(guid, OdAnsiString("2O2Fr$t4X7Zf8NOew3FLOH"));
    EXPECT_EQ(name, OdString(OD_T("Wall A")));
    EXPECT_EQ(type, OdString(OD_T("IfcWall")));
    // Checks that a shape was written at all; its coordinates are not compared here.
    EXPECT_FALSE(written->getAttr("representation").isEmpty());
    // Lets go of the instance, open for write, before the command closes the drawing that owns it.
    pDefault.release();
    m_console->runCommandNow(QStringLiteral("close"), false, nullptr);
  }
}
} // namespace
