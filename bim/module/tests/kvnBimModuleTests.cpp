// kvnBimKit as the program loads it: by name, beside the console; drawings made
// current through the console's document commands.
#include "kvnBimModuleService.h"
#include "kvnDbBimSpatial.h"

#include "IkvnConsole.h"
#include "kvnModuleTest.h"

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
                             OD_T("kvnDbBimProject")})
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
