// "purge_temp" removes only the program's own leftover working folders.
#include "kvnCommandsTestSupport.h"

#include "OdqPurgeTemp.h"

#include <QDateTime>
#include <QProcess>
#include <QSysInfo>

namespace {

TEST(OdqPurgeTemp, onlyOwnUnlockedWorkingFoldersGo)
{
  QTemporaryDir temp;
  const QString root = QDir(temp.path()).filePath("QuillonOrbis");
  const QString leftover = "0123456789abcdef0123456789abcdef";
  const QString current = "11111111111111111111111111111111";
  const QString locked = "22222222222222222222222222222222";
  // Work an ended run could not pack back into its project: kept for the next start.
  const QString kept = "55555555555555555555555555555555";
  const QString outsider = QDir(temp.path()).filePath("precious");
  for (const QString& name : {leftover, current, locked, kept, QString("MyProject"), QString("0123")})
    kvn::testing::writeFile(QDir(root).filePath(name + "/file.txt"), "x");
  kvn::testing::writeFile(QDir(root).filePath(kept + ".kept"), "{\"projectFile\": \"/home/a/Garden.kvnPrj\"}");
  kvn::testing::writeFile(QDir(outsider).filePath("keep.txt"), "x");
  // A link named like a working folder, pointing outside.
  ASSERT_TRUE(QFile::link(outsider, QDir(root).filePath("33333333333333333333333333333333")));
  // Inside the leftover, a link to the outside: removed as a link, not followed.
  ASSERT_TRUE(QFile::link(outsider, QDir(root).filePath(leftover + "/link")));

  // Another running instance holds its lock (a child process keeps it), and
  // has held it for an hour; the lock of a process that ended is stale.
  auto writeLock = [&](const QString& name, qint64 pid, const QByteArray& program) {
    const QString path = QDir(root).filePath(name + ".lock");
    kvn::testing::writeFile(path, QByteArray::number(pid) + "\n" + program + "\n" +
                                    QSysInfo::machineHostName().toUtf8() + "\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  };
  const QString dead = "44444444444444444444444444444444";
  kvn::testing::writeFile(QDir(root).filePath(dead + "/file.txt"), "x");
  // A run that died with its run record: the project module judges its work.
  const QString died = "66666666666666666666666666666666";
  kvn::testing::writeFile(QDir(root).filePath(died + "/Models/plan.dwg"), "x");
  kvn::testing::writeFile(QDir(root).filePath(died + ".run"), "{\"projectFile\": \"\", \"listing\": {}}");
  QProcess ended;
  ended.start("true", QStringList());
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 endedPid = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  writeLock(dead, endedPid, "true");
  writeLock(died, endedPid, "true");
  QProcess holder;
  holder.start("sleep", {"30"});
  ASSERT_TRUE(holder.waitForStarted());
  writeLock(locked, holder.processId(), "sleep");

  const QStringList removed = odqPurgeWorkingFolders(root, QDir(root).filePath(current));
  holder.kill();
  holder.waitForFinished();
  EXPECT_EQ(removed, QStringList({leftover, dead}));
  EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(leftover)));
  EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(dead + ".lock")));
  EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath(current + "/file.txt")));
  EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath(locked + "/file.txt")));
  EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath(kept + "/file.txt")));
  EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath(died + "/Models/plan.dwg")));
  EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath("MyProject/file.txt")));
  EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath("0123/file.txt")));
  EXPECT_TRUE(QFileInfo::exists(QDir(outsider).filePath("keep.txt")));
  EXPECT_TRUE(QFileInfo(QDir(root).filePath("33333333333333333333333333333333")).isSymLink());
}

TEST_F(CommandsTest, purgeTempWorksInTheUsersOwnWorkingFolders)
{
  const QString root = odqWorkingFoldersRoot();
  EXPECT_EQ(root, kvnWorkingFoldersFolder(kvnFindService<IkvnAppSettings>()->applicationName()));
  const QString leftover = QDir(root).filePath("abcdefabcdefabcdefabcdefabcdefab");
  kvn::testing::writeFile(QDir(leftover).filePath("a.txt"), "x");
  run("purge_temp");
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_TRUE(printed("Removed 1 leftover working folder"));
}

} // namespace
