// ".geo" through the outside script: a stub "convOBJtoMD.py" in the tests'
// py_geo folder writes its arguments and, by its mode file, a target or
// not, or fails; the argument list, the textures copied beside the target,
// the causes of failure, and copyFolderContents.
#include "kvnExportTestSupport.h"

#include "kvnExportInterface.h"
#include "kvnFakeProjectManager.h"
#include "kvnObjScriptExport.h"
#include "kvnTestSupport.h"

#include "IkvnAppSettings.h"
#include "kvnServices.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const char* const kStub =
    "import os, sys\n"
    "with open('args.txt', 'w') as f:\n"
    "    f.write('\\n'.join(sys.argv))\n"
    "mode = open('mode.txt').read().strip() if os.path.exists('mode.txt') else 'ok'\n"
    "if mode == 'fail':\n"
    "    sys.exit(1)\n"
    "if mode == 'ok':\n"
    "    with open(os.path.join(sys.argv[8], sys.argv[9]), 'w') as f:\n"
    "        f.write('geo')\n";

class ObjScriptExportTest : public ExportDrawingTest
{
protected:
  void SetUp() override
  {
    ExportDrawingTest::SetUp();
    m_pDb->writeFile(OdString::fromQString(m_dir.filePath(QStringLiteral("site.dwg"))));
    m_pyGeo = m_dir.filePath(QStringLiteral("py_geo"));
    QDir().mkpath(m_pyGeo);
    kvn::testing::writeFile(m_pyGeo + "/convOBJtoMD.py", kStub);
    m_out = m_dir.filePath(QStringLiteral("out"));
    QDir().mkpath(m_out);
    QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
    settings.setValue(QLatin1String(kvnPyGeoFolderKey), m_pyGeo);
    settings.setValue(QLatin1String(kvnLegacyPersonalFolderKey), QStringLiteral("/legacy/me"));
    m_projects.m_root = m_dir.filePath(QStringLiteral("project"));
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    append(square());
  }
  void TearDown() override
  {
    IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
    settings.remove(QLatin1String(kvnPyGeoFolderKey));
    settings.remove(QLatin1String(kvnLegacyPersonalFolderKey));
    ExportDrawingTest::TearDown();
  }
  void mode(const char* m) { kvn::testing::writeFile(m_pyGeo + "/mode.txt", m); }
  bool exportTo(const QString& name)
  {
    return exportObjViaScript(m_pDb, m_pDb->activeViewportId(), OdString::fromQString(m_out + "/" + name), 4);
  }
  QStringList arguments() const
  {
    return QString::fromUtf8(kvn::testing::readFile(m_pyGeo + "/args.txt")).split('\n');
  }
  QString models() const { return m_projects.m_root + "/Models"; }

  QTemporaryDir m_dir;
  QString m_pyGeo, m_out;
  kvnFakeProjectManager m_projects;
};

} // namespace

TEST_F(ObjScriptExportTest, TheScriptGetsItsArgumentsInItsFolderAndTheTexturesFollowTheTarget)
{
  struct Case
  {
    const char* target;
    const char* base;
  };
  for (const Case& c : {Case{"plan.geo", "plan"}, Case{"plan.site.geo", "plan"}})
  {
    SCOPED_TRACE(c.target);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(exportTo(QString::fromLatin1(c.target)));
    EXPECT_EQ(QDir::currentPath(), before) << "the process keeps its working folder";
    const QString base = QString::fromLatin1(c.base);
    const QStringList expected = {"convOBJtoMD.py", "/legacy/me", models(), base + ".obj", models(),
                                  base + ".amt.json", models(), base + ".sanitize.obj", m_out,
                                  QString::fromLatin1(c.target)};
    EXPECT_EQ(arguments(), expected);
    EXPECT_TRUE(QFileInfo(models() + "/" + base + ".obj").isFile());
    EXPECT_TRUE(QFileInfo(m_out + "/" + c.target).isFile());
    EXPECT_TRUE(QFileInfo(m_out + "/" + base + "_Textures").isDir());
  }
  // A texture beside the OBJ is copied; one already beside the target is kept.
  kvn::testing::writeFile(models() + "/plan_Textures/sub/bark.png", "new bark");
  kvn::testing::writeFile(models() + "/plan_Textures/leaf.png", "new leaf");
  kvn::testing::writeFile(m_out + "/plan_Textures/leaf.png", "kept leaf");
  ASSERT_TRUE(exportTo(QStringLiteral("plan.geo")));
  EXPECT_EQ(kvn::testing::readFile(m_out + "/plan_Textures/leaf.png"), QByteArray("kept leaf"));
  EXPECT_EQ(kvn::testing::readFile(m_out + "/plan_Textures/sub/bark.png"), QByteArray("new bark"));
}

TEST_F(ObjScriptExportTest, EveryFailureAnswersFalse)
{
  ASSERT_TRUE(exportTo(QStringLiteral("first.geo")));
  struct Case
  {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
    {"the script exits 1", [&] { mode("fail"); }},
    {"the script writes no target", [&] { mode("none"); }},
    {"the script is missing", [&] { QFile::remove(m_pyGeo + "/convOBJtoMD.py"); }},
    {"the interpreter does not start",
     [&] {
       // A bundled interpreter that cannot run.
       kvn::testing::writeFile(m_pyGeo + "/python3", "not a program");
       QFile::setPermissions(m_pyGeo + "/python3", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
     }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvn::testing::writeFile(m_pyGeo + "/convOBJtoMD.py", kStub);
    QFile::remove(m_pyGeo + "/python3");
    mode("ok");
    c.arrange();
    EXPECT_FALSE(exportTo(QStringLiteral("target.geo")));
    EXPECT_FALSE(QFileInfo::exists(m_out + "/target.geo"));
  }
  // An earlier run's target is not this run's.
  QFile::remove(m_pyGeo + "/python3");
  kvn::testing::writeFile(m_pyGeo + "/convOBJtoMD.py", kStub);
  mode("none");
  EXPECT_FALSE(exportTo(QStringLiteral("first.geo")));
}

TEST_F(ObjScriptExportTest, AStaleObjOfAnEarlierRunIsNotTaken)
{
  // A model space the general export cannot write: the OBJ of the earlier
  // run must not pass for this one's.
  kvn::testing::writeFile(models() + "/plan.obj", "stale");
  kvn::testing::writeFile(models() + "/plan.mtl", "stale");
  kvn::testing::withFileSizeLimit(1, [&] { EXPECT_FALSE(exportTo(QStringLiteral("plan.geo"))); });
  EXPECT_FALSE(QFileInfo::exists(models() + "/plan.obj"));
  EXPECT_FALSE(QFileInfo::exists(m_pyGeo + "/args.txt")) << "the script was not run";
  // No project: nothing.
  IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  EXPECT_FALSE(exportTo(QStringLiteral("plan.geo")));
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  // Through the service.
  kvnExportInterface service;
  EXPECT_TRUE(service.exportModel(m_pDb, OdString::fromQString(m_out + "/via.geo"), 4));
  EXPECT_TRUE(QFileInfo(m_out + "/via.geo").isFile());
}

TEST(CopyFolderContents, RecursesKeepsExistingFilesAndStopsAtItself)
{
  QTemporaryDir dir;
  const QString from = dir.filePath("from"), to = dir.filePath("to/deep");
  kvn::testing::writeFile(from + "/a.txt", "a");
  kvn::testing::writeFile(from + "/sub/b.txt", "b");
  kvn::testing::writeFile(from + "/sub/sub2/c.txt", "c");
  EXPECT_TRUE(copyFolderContents(from, to, true, QDir::NoDotAndDotDot));
  EXPECT_EQ(filesBelow(to), (QStringList{"a.txt", "sub/b.txt", "sub/sub2/c.txt"}));
  // Not recursive: files only.
  EXPECT_TRUE(copyFolderContents(from, dir.filePath("flat"), false, QDir::NoDotAndDotDot));
  EXPECT_EQ(filesBelow(dir.filePath("flat")), QStringList{"a.txt"});
  // An existing file is kept and counts as failed.
  kvn::testing::writeFile(from + "/sub/b.txt", "changed");
  EXPECT_FALSE(copyFolderContents(from, to, true, QDir::NoDotAndDotDot));
  EXPECT_EQ(kvn::testing::readFile(to + "/sub/b.txt"), QByteArray("b"));
  // Destination equal to source: nothing copied, true.
  EXPECT_TRUE(copyFolderContents(from, from, true, QDir::NoDotAndDotDot));
  EXPECT_EQ(filesBelow(from), (QStringList{"a.txt", "sub/b.txt", "sub/sub2/c.txt"}));
  // A destination that cannot be made.
  kvn::testing::writeFile(dir.filePath("file"), "x");
  EXPECT_FALSE(copyFolderContents(from, dir.filePath("file/inside"), true, QDir::NoDotAndDotDot));
}
