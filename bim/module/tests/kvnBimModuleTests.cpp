// kvnBimKit as the program loads it: by name, beside the console; drawings made
// current through the console's document commands.
#include "kvnBimModuleService.h"
#include "kvnDbBimSpatial.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeProjectManager.h"

#include "IkvnConsole.h"
#include "kvnModuleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdRxClass.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{
QString quoted(const QString& path)
{
  return QLatin1Char('"') + path + QLatin1Char('"');
}

class BimModuleTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    m_console = getConsole();
    ASSERT_NE(m_console, nullptr);
    ASSERT_FALSE(loadModule(OD_T("kvnBimKit.dll")).isNull());
    m_bim = dynamic_cast<kvnBimModuleService*>(service<kvnIBimModule>());
    ASSERT_NE(m_bim, nullptr);
  }
  void TearDown() override
  {
    m_bim = nullptr;
    m_console = nullptr;
    stopPlatform();
  }

  OdDbDatabase* current() const { return OdDbDatabase::cast(m_console->currentDatabase()).get(); }
  OdUInt32 bimEntries(OdDbDatabase* pDb)
  {
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(m_bim->getBimDictId(pDb, false).openObject());
    return pDict.isNull() ? 0 : pDict->numEntries();
  }
  OdString projectGuid(OdDbDatabase* pDb)
  {
    kvnDbBimProjectPtr pProject = kvnDbBimProject::cast(m_bim->getBimProjectId(pDb).openObject());
    return pProject.isNull() ? OdString() : kvn::bim::getGloballyUniqueIdAsOdString(pProject->getGlobalId());
  }

  IkvnConsole* m_console = nullptr;
  kvnBimModuleService* m_bim = nullptr;
};
} // namespace

TEST_F(BimModuleTest, RegistersItsClassesAndService)
{
  for (const OdChar* name : {OD_T("kvnDbBimActorRole"), OD_T("kvnDbBimPostalAddress"), OD_T("kvnDbBimOwnerHistory"),
                             OD_T("kvnDbBimSite"), OD_T("kvnDbBimBuilding"), OD_T("kvnDbBimBuildingStorey"),
                             OD_T("kvnDbBimProject"), OD_T("kvnDbIfcRepresentationInstance"),
                             OD_T("kvnDbIfcProjectInstance")})
    EXPECT_NE(odrxGetClass(name), nullptr) << OdString(name).toQString().toStdString();
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbBimPostalAddress"))->myParent(), odrxGetClass(OD_T("kvnDbBimAddress")));
  EXPECT_EQ(m_bim->getBimProjectKey(), OdString(OD_T("KVN_BIM_PROJECT_KEY")));
  EXPECT_TRUE(m_bim->getBimProjectId(nullptr).isNull());
}

// A new drawing gets its structure once and stays unmodified; saved and opened
// again it finds its own structure and adds nothing.
TEST_F(BimModuleTest, ADrawingGetsItsStructureOnceAndKeepsIt)
{
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr, false);
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  const OdDbObjectId projectId = m_bim->getBimProjectId(pDb);
  ASSERT_FALSE(projectId.isNull());
  // 19 actors and the owner history, project, site, building, storey and two
  // addresses; the project's entry is the project key (one entry per object).
  EXPECT_EQ(bimEntries(pDb), 25u);
  EXPECT_FALSE(m_console->isDatabaseModified(pDb));
  EXPECT_FALSE(pDb->hasUndo());
  const OdString guid = projectGuid(pDb);
  EXPECT_EQ(guid.getLength(), 22);

  app()->broadcastRefresh(QStringLiteral("database_changed"), QString());
  EXPECT_EQ(bimEntries(pDb), 25u);
  EXPECT_EQ(m_bim->getBimProjectId(pDb), projectId);

  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("garden.dwg"));
  m_console->runCommandNow(QStringLiteral("saveas ") + quoted(path), true, nullptr, false);
  ASSERT_TRUE(QFileInfo(path).isFile());
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr, false);
  m_console->runCommandNow(QStringLiteral("open ") + quoted(path), true, nullptr, false);
  OdDbDatabase* opened = current();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(bimEntries(opened), 25u);
  EXPECT_EQ(projectGuid(opened), guid);
  EXPECT_FALSE(m_console->isDatabaseModified(opened));

  // The project manager's rename reaches the current drawing's project.
  m_bim->updateProjectLongName(OD_T("Garden Keller"));
  kvnDbBimProjectPtr pProject = kvnDbBimProject::cast(m_bim->getBimProjectId(opened).openObject());
  ASSERT_FALSE(pProject.isNull());
  EXPECT_EQ(pProject->getLongName(), OdString(OD_T("Garden Keller")));
  EXPECT_EQ(pProject->getName(), OdString(OD_T("Garden Keller")));

  app()->broadcastRefresh(QStringLiteral("database_closed"), QString());
  EXPECT_EQ(m_bim->projectSource(), nullptr);
  EXPECT_TRUE(m_bim->dialogId().isEmpty());
}

// No IFC project instance keeps a default project yet: the answer is null
// until one is recorded, and a closed drawing takes its project along.
TEST_F(BimModuleTest, TheDefaultIfcProjectIsNullUntilRecorded)
{
  kvnIBimModule* bim = m_bim;
  EXPECT_TRUE(bim->getCurrentDefaultIfcProjectId().isNull());
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr, false);
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  const OdDbObjectId project = m_bim->getBimProjectId(pDb);
  m_bim->setCurrentDefaultIfcProjectId(project);
  EXPECT_EQ(bim->getCurrentDefaultIfcProjectId(), project);
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr, false);
  EXPECT_TRUE(bim->getCurrentDefaultIfcProjectId().isNull());
}

// A drawing with the IFC objects of a linked file, through the console as a
// user works: the instances keep their meshes and visibility, the project
// instance every field, also after its IFC file has gone.
TEST_F(BimModuleTest, LinkedIfcObjectsSurviveSaveAndOpenAlsoWithoutTheirFile)
{
  ASSERT_FALSE(loadModule(OD_T("kvnDbCore.dll")).isNull());
  QTemporaryDir dir;
  kvnFakeProjectManager projects(QDir(dir.path()).filePath(QStringLiteral("project")));
  app()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr, false);
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  OdDbHandle shown, hidden;
  {
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 2; ++i)
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
      ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30.0));
      mesh->setupVisualization(1, false, true, false);
      kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
      entity->setDatabaseDefaults(pDb);
      entity->appendPolyMesh(mesh);
      entity->setTransformation(OdGeMatrix3d::translation(OdGeVector3d(5.0 * i, 0, 0)));
      if (i == 1)
        entity->setVisibility(OdDb::kInvisible);
      (i == 0 ? shown : hidden) = ms->appendOdDbEntity(entity).getHandle();
    }
    kvnDbIfcProjectInstancePtr project = kvnDbIfcProjectInstance::createObject();
    project->setUuid(OD_T("{7e57}"));
    project->setFilepath(OD_T("/IFC/gone.ifc"));
    project->setIfcVersion(kvn::ifc::kIfc4);
    kvnDbIfcProjectInstance::Configurations confs;
    confs[L"Only gone.ifc"] = {std::make_shared<kvnDbIfcProjectInstance::IdSet>(), true};
    confs[L"Only gone.ifc"].first->insert(pDb->getOdDbObjectId(shown, false));
    project->setVisibleConfIds(confs);
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    nod->setAt(OD_T("KVN_IFC_PROJECT_INSTANCE"), project);
  }
  const QString path = QDir(dir.path()).filePath(QStringLiteral("linked.dwg"));
  m_console->runCommandNow(QStringLiteral("saveas ") + quoted(path), true, nullptr, false);
  for (int round = 0; round < 2; ++round)
  {
    SCOPED_TRACE(round);
    m_console->runCommandNow(QStringLiteral("close"), true, nullptr, false);
    m_console->runCommandNow(QStringLiteral("open ") + quoted(path), true, nullptr, false);
    OdDbDatabase* opened = current();
    ASSERT_NE(opened, nullptr);
    kvnDbIfcRepresentationInstancePtr a =
      kvnDbIfcRepresentationInstance::cast(opened->getOdDbObjectId(shown, false).openObject());
    kvnDbIfcRepresentationInstancePtr b =
      kvnDbIfcRepresentationInstance::cast(opened->getOdDbObjectId(hidden, false).openObject());
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(a->polyMeshes().size(), 1u);
    EXPECT_EQ(a->visibility(), OdDb::kVisible);
    EXPECT_EQ(b->visibility(), OdDb::kInvisible);
    EXPECT_EQ(b->getTransformation(), OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
    OdDbDictionaryPtr nod = opened->getNamedObjectsDictionaryId().safeOpenObject();
    kvnDbIfcProjectInstancePtr project =
      kvnDbIfcProjectInstance::cast(nod->getAt(OD_T("KVN_IFC_PROJECT_INSTANCE")).openObject());
    ASSERT_FALSE(project.isNull());
    EXPECT_EQ(project->fileState(), kvnDbIfcProjectInstance::kFileMissing);
    EXPECT_EQ(project->getUuid(), OdString(OD_T("{7e57}")));
    EXPECT_EQ(project->getFilepath(), OdString(OD_T("/IFC/gone.ifc")));
    EXPECT_EQ(project->getIfcVersion(), kvn::ifc::kIfc4);
    ASSERT_EQ(project->getVisibleConfIds().size(), 1u);
    EXPECT_EQ(project->getVisibleConfIds().begin()->second.first->count(opened->getOdDbObjectId(shown, false)), 1u);
    a.release();
    b.release();
    project.release();
    m_console->runCommandNow(QStringLiteral("qsave"), true, nullptr, false);
  }
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr, false);
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
}
