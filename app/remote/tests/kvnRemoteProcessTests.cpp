// Two processes: the demo host starts the main program in remote mode,
// streams its garden, has it saved and ends it; the saved project is read
// back. Ending the host ends the program through its parent watch.
#include "kvnRemoteTestFixture.h"

#include "kvnSafeArchive.h"

#include "OdRxClass.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <signal.h>

namespace
{
// A home of its own for the program, its settings and its projects.
class HostRun
{
public:
  QProcessEnvironment environment() const
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.path());
    env.insert("XDG_CONFIG_HOME", m_dir.path() + "/config");
    env.insert("XDG_DATA_HOME", m_dir.path() + "/data");
    env.insert("XDG_CACHE_HOME", m_dir.path() + "/cache");
    env.insert("XDG_DOCUMENTS_DIR", m_dir.path() + "/Documents");
    QDir().mkpath(m_dir.path() + "/tmp");
    env.insert("TMPDIR", m_dir.path() + "/tmp");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("KVN_PARENT_PID");
    return env;
  }
  // Runs the host to its end; its output and exit code.
  int run(const QStringList& arguments, QString& output)
  {
    QProcess host;
    host.setProcessEnvironment(environment());
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(KVN_HOST_DEMO_PATH),
               QStringList(arguments) << "--program" << QStringLiteral(KVN_PROGRAM_PATH));
    if (!host.waitForStarted(10000))
      return -2;
    const bool finished = host.waitForFinished(400000);
    output = QString::fromLocal8Bit(host.readAll());
    if (!finished)
    {
      host.kill();
      host.waitForFinished(5000);
      return -3;
    }
    return host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
  }
  QString projects() const { return m_dir.path() + "/MirrelOrbis/Projects"; }

private:
  QTemporaryDir m_dir;
};

class RemoteProcess : public RemoteTest
{
protected:
  // The model drawing of a project file, read here.
  OdDbDatabasePtr readModel(const QString& project)
  {
    QByteArray bytes;
    if (!kvnReadArchiveMember(project, "Models/model.dwg", bytes))
      return OdDbDatabasePtr();
    const QString path = m_dir.filePath("model.dwg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
      return OdDbDatabasePtr();
    file.write(bytes);
    file.close();
    return m_runtime->services().readFile(OdString::fromQString(path));
  }
  QTemporaryDir m_dir;
};

TEST_F(RemoteProcess, TheHostsGardenIsSavedAndTheProgramEndsOnExit)
{
  HostRun run;
  QString output;
  const int code = run.run({"Garden.kvnPrj"}, output);
  ASSERT_EQ(code, 0) << output.toStdString();
  for (const char* step : {"viewer started", "scene sent", "saved", "viewer ended 0"})
    EXPECT_TRUE(output.contains(step)) << step << "\n" << output.toStdString();
  const QString saved = run.projects() + "/Garden.modified.kvnPrj";
  ASSERT_TRUE(QFileInfo::exists(saved)) << output.toStdString();

  OdDbDatabasePtr model = readModel(saved);
  ASSERT_FALSE(model.isNull());
  QMap<QString, int> kinds;
  OdDbBlockTableRecordPtr space = model->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    ++kinds[it->entity()->isA()->name().toQString()];
  const QString found = QStringList(kinds.keys()).join(' ');
  // Three benches, the bed's group and the terrain's placement.
  EXPECT_EQ(kinds.value("OdDbBlockReference"), 5) << found.toStdString();
  EXPECT_EQ(kinds.value("kvnDbAssetsSpawner"), 1) << found.toStdString();
  EXPECT_EQ(kinds.value("OdDbLight"), 2) << found.toStdString();

  // The project as it was opened holds none of it.
  OdDbDatabasePtr before = readModel(run.projects() + "/Garden.kvnPrj");
  ASSERT_FALSE(before.isNull());
  OdDbBlockTableRecordPtr beforeSpace = before->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = beforeSpace->newIterator(); !it->done(); it->step())
    EXPECT_TRUE(OdDbBlockReference::cast(it->entity()).isNull() && OdDbLight::cast(it->entity()).isNull());
  // The components' meshes lie in their block definitions, with their materials.
  int meshes = 0, withMaterial = 0;
  OdDbBlockTablePtr blocks = model->getBlockTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr block = it->getRecordId().safeOpenObject();
    for (OdDbObjectIteratorPtr e = block->newIterator(); !e->done(); e->step())
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(e->entity());
      // The components' blocks are named by UUIDs; the template's own objects are not counted.
      if (!mesh.isNull() && !QUuid(block->getName().toQString()).isNull())
      {
        ++meshes;
        const OdDbObjectId material = mesh->getCurrentMaterial();
        withMaterial += !material.isNull() && OdDbMaterialPtr(material.safeOpenObject())->name() != OD_T("Global");
      }
    }
  }
  EXPECT_EQ(meshes, 4);  // terrain, bench, tree, bed
  EXPECT_EQ(withMaterial, 4);
  OdDbViewportTableRecordPtr vport = model->activeViewportId().safeOpenObject();
  OdDbSunPtr sun = OdDbSun::cast(vport->sunId().openObject());
  ASSERT_FALSE(sun.isNull());
  EXPECT_NEAR(sun->altitude(), 45.0, 1e-6);
}

TEST_F(RemoteProcess, EndingTheHostEndsTheProgram)
{
  HostRun run;
  QString output;
  const int code = run.run({"Left.kvnPrj", "--leave"}, output);
  ASSERT_EQ(code, 0) << output.toStdString();
  const int at = output.indexOf("viewer pid ");
  ASSERT_GE(at, 0) << output.toStdString();
  const qint64 pid = output.mid(at + 11).section('\n', 0, 0).trimmed().toLongLong();
  ASSERT_GT(pid, 0);
  QElapsedTimer clock;
  clock.start();
  while (::kill(pid_t(pid), 0) == 0 && clock.elapsed() < 60000)
    QThread::msleep(100);
  EXPECT_NE(::kill(pid_t(pid), 0), 0) << "the program still runs without its host";
  if (::kill(pid_t(pid), 0) == 0)
    ::kill(pid_t(pid), SIGKILL);
}

} // namespace

namespace
{
// A queue nobody can open would keep a host waiting: the program refuses it at once.
TEST(kvnRemoteProgram, AQueueIdThatIsNoNumberEndsTheProgram)
{
  HostRun run;
  for (const char* queue : {"/remote:abc", "/remote:0", "/remote:-4"})
  {
    QProcess program;
    program.setProcessEnvironment(run.environment());
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(KVN_PROGRAM_PATH), {QString::fromLatin1(queue)});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(120000)) << queue;
    EXPECT_EQ(program.exitCode(), 2) << queue;
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(error.count("is not a positive number"), 1) << error.toStdString();
  }
}
} // namespace
