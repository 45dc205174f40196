// Removal of what the program made: paths that may name the current folder,
// the root or the user's home are refused and everything there stays; the
// private folders and the run's temporary folder.
#include "kvnSafeRemoval.h"
#include "kvnTempFolder.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kvn::testing::entriesBelow;
using kvn::testing::writeFile;

// The process runs in a folder of files for the test's life.
class InFolder
{
public:
  explicit InFolder(const QString& folder) : m_before(QDir::currentPath()) { QDir::setCurrent(folder); }
  ~InFolder() { QDir::setCurrent(m_before); }

private:
  QString m_before;
};

int modeOf(const QString& path)
{
  struct stat info;
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

// Every way to name the current folder, the root or the home: refused by each
// removal, and the files there all stay.
TEST(SafeRemoval, PathsThatMayNameTheUsersFilesAreRefusedAndEverythingStays)
{
  const QString home = QDir::homePath();
  const QString work = QDir(home).filePath("work");
  writeFile(work + "/a/precious.txt", "keep");
  writeFile(work + "/b.txt", "keep");
  writeFile(home + "/notes.txt", "keep");
  ASSERT_TRUE(QFile::link(home, work + "/home-link"));
  const QStringList before = entriesBelow(home);
  InFolder in(work);
  const struct
  {
    QString path;
    const char* reason;
  } refused[] = {
    {QString(), "the path is empty"},
    {"a", "not an absolute path"},
    {"./a", "not an absolute path"},
    {".", "not an absolute path"},
    {"b.txt", "not an absolute path"},
    {"../work", "not an absolute path"},
    {":/resource", "not an absolute path"},
    {"/", "the root folder"},
    {"//", "the root folder"},
    {"/./", "the root folder"},
    {home, "the home folder or holds it"},
    {home + "/", "the home folder or holds it"},
    {home + "/work/..", "the home folder or holds it"},
    {QFileInfo(home).absolutePath(), "the home folder or holds it"},
    {work + "/home-link/.", "the home folder or holds it"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.path.toStdString());
    QString error;
    EXPECT_FALSE(kvnRemoveFolderTree(r.path, &error));
    EXPECT_TRUE(error.contains(r.reason)) << error.toStdString();
    EXPECT_FALSE(kvnRemoveEmptyFolder(r.path, &error));
    EXPECT_TRUE(error.contains(r.reason)) << error.toStdString();
    EXPECT_FALSE(kvnRemoveFile(r.path, &error));
    EXPECT_TRUE(error.contains(r.reason)) << error.toStdString();
  }
  // As a tree the current folder is refused (its files are someone's), and so is a folder above it.
  QString error;
  EXPECT_FALSE(kvnRemoveFolderTree(work, &error));
  EXPECT_TRUE(error.contains("the current folder or holds it")) << error.toStdString();
  EXPECT_FALSE(kvnRemoveFolderTree(work + "/a/..", &error));
  {
    InFolder deeper(work + "/a");
    EXPECT_FALSE(kvnRemoveFolderTree(work, &error));
    EXPECT_TRUE(error.contains("the current folder or holds it")) << error.toStdString();
  }
  EXPECT_EQ(entriesBelow(home), before);
  EXPECT_TRUE(kvnRemovalRefusal(work, false).isEmpty()) << "a file or an empty folder there may go";
}

// What the program made goes: a tree whole, a link as a link (its target stays),
// a file, an empty folder; what is not there counts as removed.
TEST(SafeRemoval, WhatTheProgramMadeGoesAndALinkNeverLeadsFurther)
{
  QTemporaryDir dir;
  const QString made = dir.filePath("made");
  writeFile(made + "/deep/er/file.bin", "x");
  writeFile(dir.filePath("kept/file.txt"), "keep");
  ASSERT_TRUE(QFile::link(dir.filePath("kept"), made + "/deep/link-to-kept"));
  ASSERT_TRUE(QFile::link(dir.filePath("kept"), dir.filePath("link")));
  EXPECT_TRUE(kvnRemoveFolderTree(made));
  EXPECT_FALSE(QFileInfo::exists(made));
  EXPECT_TRUE(kvnRemoveFolderTree(dir.filePath("link")));
  EXPECT_FALSE(QFileInfo(dir.filePath("link")).isSymLink());
  EXPECT_EQ(entriesBelow(dir.filePath("kept")), QStringList{"file.txt"});
  EXPECT_TRUE(kvnRemoveFile(dir.filePath("kept/file.txt")));
  EXPECT_FALSE(kvnRemoveFile(dir.filePath("kept"))) << "a folder is no file";
  EXPECT_TRUE(kvnRemoveEmptyFolder(dir.filePath("kept")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("kept")));
  EXPECT_TRUE(kvnRemoveFolderTree(dir.filePath("never-made")));
  EXPECT_TRUE(kvnRemoveFile(dir.filePath("never-made.txt")));
}

TEST(SafeRemoval, APrivateFolderIsMadeFreshWithMode0700)
{
  QTemporaryDir dir;
  QString error;
  const QString first = kvnMakePrivateFolder(dir.path(), "kvnUnpack-", &error);
  ASSERT_FALSE(first.isEmpty()) << error.toStdString();
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith("kvnUnpack-"));
  EXPECT_EQ(modeOf(first), 0700);
  EXPECT_NE(kvnMakePrivateFolder(dir.path(), "kvnUnpack-"), first);
  const QString file = writeFile(dir.filePath("plain"), "x");
  EXPECT_TRUE(kvnMakePrivateFolder(file, "kvnUnpack-", &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(kvnMakePrivateFolder(QString(), "kvnUnpack-").isEmpty());
  EXPECT_TRUE(kvnMakePrivateFolder("relative", "kvnUnpack-").isEmpty());
}

// A TMPDIR in which nothing can be made: the run's temporary files go to a
// private folder of the user's, the runtime folder's first, else the cache's.
TEST(TempFolder, AnUnusableTemporaryFolderGivesWayToAPrivateFolderOfTheUsers)
{
  const QByteArray tmpBefore = qgetenv("TMPDIR");
  const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
  QTemporaryDir dir;
  const QString plain = writeFile(dir.filePath("plain"), "not a folder");
  const QString readOnly = dir.filePath("read-only");
  QDir().mkpath(readOnly);
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const QString runtime = dir.filePath("runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString cache = kvn::testing::currentHome()->cachePath();
  const struct
  {
    QString temp;
    bool runtime;
  } rows[] = {{plain, true}, {plain, false}, {dir.filePath("missing"), true}, {readOnly, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.temp.toStdString() + (row.runtime ? " with a runtime folder" : ""));
    if (::geteuid() == 0 && row.temp == readOnly)
      continue;  // root makes folders anywhere
    qputenv("TMPDIR", QFile::encodeName(row.temp));
    if (row.runtime)
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    else
      qunsetenv("XDG_RUNTIME_DIR");
    const kvnTempFolderChoice choice = kvnSettleTempFolder("Program");
    const QString expected = row.runtime ? runtime + "/Program" : cache + "/Program/tmp";
    EXPECT_EQ(choice.folder, expected);
    EXPECT_EQ(QDir::tempPath(), expected);
    EXPECT_EQ(modeOf(expected), 0700);
    EXPECT_TRUE(choice.message.contains(row.temp)) << choice.message.toStdString();
    EXPECT_TRUE(choice.message.contains(expected)) << choice.message.toStdString();
  }
  // A usable one stays, unsaid.
  qputenv("TMPDIR", QFile::encodeName(dir.path()));
  const kvnTempFolderChoice usable = kvnSettleTempFolder("Program");
  EXPECT_EQ(usable.folder, dir.path());
  EXPECT_TRUE(usable.message.isEmpty());
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("TMPDIR", tmpBefore);
  if (runtimeBefore.isEmpty())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", runtimeBefore);
}

// The empty temporary folders runs left when they were killed are removed at
// the next start: only those of this user's whose process is gone; one with
// something in it, one of a running process, a link, a folder of an older
// name and anything else stay.
TEST(TempFolder, StaleEmptyFoldersOfEndedRunsAreRemoved)
{
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  const QString savedName = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(QStringLiteral("kvnStaleTest"));
  // A process that has ended.
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const QString dead = QStringLiteral("kvnStaleTest-%1-").arg(child);
  const QString live = QStringLiteral("kvnStaleTest-%1-").arg(::getpid());
  const QDir dir(temp.path());
  for (const QString& folder : {dead + "a1B2c3", dead + "d4E5f6", live + "g7H8i9", QString("kvnStaleTest-j1K2l3"),
                                QString("other-%1-m4N5o6").arg(child)})
    ASSERT_TRUE(dir.mkpath(folder));
  kvn::testing::writeFile(dir.filePath(dead + "d4E5f6/arrow.png"), "x");
  ASSERT_TRUE(QFile::link(dir.filePath(live + "g7H8i9"), dir.filePath(dead + "p7Q8r9")));

  QTemporaryDir made(kvnRunTemporaryTemplate());
  ASSERT_TRUE(made.isValid());
  EXPECT_TRUE(QFileInfo(made.path()).fileName().startsWith(live)) << made.path().toStdString();
  EXPECT_EQ(kvnRemoveStaleRunFolders(), 1);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(dead + "a1B2c3")));
  for (const QString& kept : {dead + "d4E5f6", live + "g7H8i9", QString("kvnStaleTest-j1K2l3"),
                              QString("other-%1-m4N5o6").arg(child), dead + "p7Q8r9"})
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(kept)) || QFileInfo(dir.filePath(kept)).isSymLink()) << kept.toStdString();
  EXPECT_TRUE(QFileInfo(made.path()).isDir()) << "the folder of this run stays";

  QCoreApplication::setApplicationName(savedName);
  if (savedTmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", savedTmp);
}
