/*
 * Sets up a drawing environment for each xBlock test and takes it down again, with helpers for
 * paths, files and filers. SetUp starts the run time, registers the block class, creates the
 * stamped drawing and then offers the fake project manager as a service; TearDown undoes this in
 * reverse. The project's paths all hang below the temporary folder. FileSizeLimit stands apart
 * from the fixture: it changes a limit of the whole process for as long as one object lives.
 */
#ifndef KVN_XBLOCK_TEST_FIXTURE_H
#define KVN_XBLOCK_TEST_FIXTURE_H
// A run time with the block class, a stamped drawing in metres and a project
// in a temporary folder.
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "kvnDbVersion.h"
#include "kvnFakeProjectManager.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <random>

class XBlockTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The run time comes first, because the class registration and the database creation below
    // both work inside it.
    m_runtime.reset(new OdDbRuntimeScope);
    kvnDbXBlock::rxInit();
    m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    stampKvnDbVersion(m_pDb);
    m_projects.m_root = m_dir.filePath(QStringLiteral("project"));
    // The service list gets the address of a member, so TearDown must take it out before the
    // fixture is destroyed.
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  }
  void TearDown() override
  {
    IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    // The drawing goes while the block class is still registered and the run time still exists;
    // m_pDb would otherwise outlive both.
    m_pDb.release();
    kvnDbXBlock::rxUninit();
    m_runtime.reset();
  }

  QString xBlocks() const { return m_projects.m_root + QStringLiteral("/Objects/xBlocks"); }
  QString infoFile(const QString& name) const { return xBlocks() + QLatin1Char('/') + name + QStringLiteral("/xBlockInfo.dat"); }

  OdSmartPtr<OdDbTaggedFiler> filer(OdDb::FilerType type) { return OdDbTaggedFiler::create(type, m_pDb); }

  OdDbObjectId addToModelSpace(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return ms->appendOdDbEntity(entity);
  }

  // The descriptor at the path, read with the block's reader.
  static kvnXBlockInfo readInfo(const QString& path)
  {
    kvnXBlockInfo info;
    // A failed read is reported but doesn't stop the test; the caller then gets the descriptor as
    // the reader left it.
    EXPECT_TRUE(kvnOdDbXBlocksManager::loadXBlockInfo(OdString::fromQString(path), info)) << path.toStdString();
    return info;
  }

  static QString write(const QString& path, const QByteArray& content)
  {
    // QFile doesn't create missing folders, so the path's folders are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  // Bytes that no compression makes smaller.
  static QByteArray noise(int bytes)
  {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 generator(7);
    QByteArray data(bytes, Qt::Uninitialized);
    for (char& byte : data)
      byte = char(generator());
    return data;
  }

  QTemporaryDir m_dir;
  kvnFakeProjectManager m_projects;
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
};

// Writes that would take a file past the size fail while it lives, as on a
// full disk.
class FileSizeLimit
{
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    getrlimit(RLIMIT_FSIZE, &m_old);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
    // crosses the limit returns an error instead.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    // A soft limit above the hard one would be refused by setrlimit, so the smaller of the two is
    // taken. The hard limit stays untouched, which lets the destructor raise the soft one again.
    limit.rlim_cur = std::min(bytes, m_old.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit()
  {
    // The limit is lifted before the signal gets its old handler back, so no write can meet the
    // limit with the default action in force.
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_handler);
  }
  // A copy would restore the old limit a second time, possibly in the middle of another object's
  // life.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit m_old;
  void (*m_handler)(int);
};

#endif
