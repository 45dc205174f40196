// Free file names, unit names both ways, saving a drawing over an existing
// file with a write that fails, and the import's refusals that come before
// any file is made.
#include "kvnCommandHelpers.h"
#include "kvnMetricDrawingTest.h"
#include "kvnDrawingImport.h"
#include "kvnBorderReactorLocker.h"

#include "IkvnTerrainModellerModule.h"
#include "kvnFakeTerrainModeller.h"
#include "kvnTestApplication.h"
#include "OdStaticRxObject.h"

#include "OdDbServicesTestUtils.h"
#include "kvnTestSupport.h"

#include "ExDbUserIO.h"
#include "OdEdInputSource.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// Makes the missing parent folders too, so a nested path such as from/site.dwg works in one call.
// An existing file is overwritten. The file is closed when the local QFile goes out of scope, so
// the content is on disk when the path is returned.
QString touch(const QString& path, const QByteArray& content = "x")
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(content);
  return path;
}

struct NameCase
{
  const char* name;
  const char* expected;
};

TEST(CommandHelpers, UniqueFilePathAvoidsFilesAndFolders)
{
  QTemporaryDir dir;
  const QString f = dir.path();
  // Bench_2 is left free between Bench_1 and Bench_3, so the cases tell the first free counter
  // from one past the highest. Bench__3 is taken as well, or that name would come back unchanged
  // and its empty part would never be dropped.
  for (const char* taken : {"Bench", "Bench_1", "Bench_3", "Bench__3", "Tree.dwg", "Tree_1.dwg", "Oak.v2.dwg"})
    touch(f + "/" + taken);
  QDir(f).mkpath("Pond.dwg");
  QDir(f).mkpath("Pond_1.dwg");
  const NameCase cases[] = {
    {"Willow_3.dwg", "Willow_3.dwg"},  // free: unchanged, counter and dot kept
    {"a.b.c", "a.b.c"},
    {"Bench", "Bench_2"},
    {"Bench_3", "Bench_2"},            // the counter goes first: Bench, Bench_1 are taken
    {"Bench__3", "Bench_2"},           // empty parts dropped
    {"Tree.dwg", "Tree_2.dwg"},        // the dot before the suffix stays
    {"Pond.dwg", "Pond_2.dwg"},        // folders count as taken
    {"Oak.v2.dwg", "Oak.dwg"},         // base to the first dot, suffix from the last
  };
  // The loop only asks for names and creates no files, so the cases don't affect each other and
  // their order doesn't matter.
  for (const NameCase& c : cases)
    EXPECT_EQ(uniqueFilePath(c.name, f), QString(c.expected)) << c.name;

  // Full paths are looked for as they are; a Windows path is never glued to the folder.
  EXPECT_EQ(uniqueFilePath(f + "/Tree.dwg", "/nowhere"), QString("Tree_2.dwg"));
  // No such file exists, so the path comes back whole with its backslashes. The taken full path
  // above gives a bare name instead, counted in the file's own folder and not in the one passed
  // in.
  EXPECT_EQ(uniqueFilePath("C:\\models\\Tree.dwg", f), QString("C:\\models\\Tree.dwg"));
}

TEST(CommandHelpers, UnitNamesBothWays)
{
  // The round trip also shows that the names are distinct: two units sharing a name would map back
  // to one value, and the other would fail.
  for (int units = 0; units <= 24; ++units)
    EXPECT_EQ(unitsValueFromName(unitsValueName(OdDb::UnitsValue(units))), OdDb::UnitsValue(units)) << units;
  EXPECT_EQ(unitsValueName(OdDb::kUnitsMillimeters), QString("Millimeters"));
  EXPECT_EQ(unitsValueName(OdDb::UnitsValue(21)), QString("US Survey Feet"));
  // One past the last unit falls back to meters, as unknown names do below. A result of meters
  // therefore doesn't prove that the input was recognised.
  EXPECT_EQ(unitsValueName(OdDb::UnitsValue(25)), QString("Meters"));
  EXPECT_EQ(unitsValueFromName("Parsec"), OdDb::kUnitsMeters);
  EXPECT_EQ(unitsValueFromName("meters"), OdDb::kUnitsMeters);
  // This is the check that shows the letter case matters: "meters" gives meters through the
  // fallback in either case, while "inches" would give inches if case were ignored.
  EXPECT_EQ(unitsValueFromName("inches"), OdDb::kUnitsMeters) << "names compare with letter case";
}

class SaveTest : public kvnMetricDrawingTest
{
protected:
  QTemporaryDir m_dir;
};

TEST_F(SaveTest, SaveDatabaseAsReplacesTheFileOnlyWhenComplete)
{
  const QString path = m_dir.filePath("site.dwg");
  saveDatabaseAs(m_pDb, OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT, false, 16);
  OdDbDatabasePtr pRead = m_runtime->services().readFile(OdString::fromQString(path));
  ASSERT_FALSE(pRead.isNull());
  // Lets go of the drawing read back before the same path is written again.
  pRead.release();

  const QByteArray before = kvn::testing::readFile(path);
  ASSERT_GT(before.size(), 0);
  // With a drawing of 512 bytes or less no write would reach the limit, and the failure tested
  // below would not happen.
  ASSERT_GT(before.size(), 1024) << "a drawing larger than the limit below";

  // The file size limit makes the write past 512 bytes fail.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process. Ignored, it lets the write return an error
  // instead, so this must come before the limit is lowered.
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process can raise the
  // soft one again afterwards without extra rights.
  tiny.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  // The limit holds for the whole process, including test output sent to a file, so the results
  // are kept in flags and checked once the limit is restored.
  bool failed = false, failedByName = false;
  try
  {
    saveDatabaseAs(m_pDb, OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT, false, 16);
  }
  catch (const OdError&)
  {
    failed = true;
  }
  // The same through the drawing's own write by file name.
  try
  {
    m_pDb->writeFile(OdString::fromQString(path));
  }
  catch (const OdError&)
  {
    failedByName = true;
  }
  // The limit goes back before the signal handler; the other way round, a write in between could
  // still end the process.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_TRUE(failed) << "the failed write reaches the caller";
  EXPECT_TRUE(failedByName);
  EXPECT_EQ(kvn::testing::readFile(path), before) << "the old file is as it was";
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"site.dwg"}) << "no half-written file";
}

// A message sink as the console gives it.
struct Reporter
{
  OdSmartPtr<OdEdScriptedInputSource> source = OdEdScriptedInputSource::createObject();
  // Built from source, so it must stay declared after it: members are initialised in the order of
  // declaration.
  OdSmartPtr<ExDbUserIO> io = ExDbUserIO::createObject(source);
  // Joins output and then errors without separators, so comparing with one message also fails if
  // it is printed twice or anything else is printed.
  QString printed() const
  {
    QString all;
    for (const OdString& line : source->output())
      all += line.toQString();
    for (const OdString& line : source->errors())
      all += line.toQString();
    return all;
  }
};

TEST_F(SaveTest, ImportRefusalsBeforeAnyCopyLeaveNothingBehind)
{
  const QString source = touch(m_dir.filePath("from/site.dwg"));
  const QString picture = touch(m_dir.filePath("missing.png"));
  const QString copy = m_dir.filePath("project/site.dwg");
  // The target folder exists beforehand, so a missing copy comes from the refusal and not from a
  // folder that couldn't be written to.
  QDir().mkpath(m_dir.filePath("project"));
  struct Refusal
  {
    QString source, picture, message;
  };
  // Each row passes the checks of the rows before it and fails at the next: source, then picture,
  // then host services. A picture with a full path but no file gets the same message as a relative
  // one.
  const Refusal refusals[] = {
    {"C:/a.dwg", picture, "The file to import doesn't exist[C:/a.dwg]!"},
    {source, "missing.png", "The path provided to the default image for missing image files is not absolute!"},
    {source, m_dir.filePath("none.png"),
     "The path provided to the default image for missing image files is not absolute!"},
    // The test application has no host services.
    {source, picture, "Host application services not available!"},
  };
  for (const Refusal& r : refusals)
  {
    SCOPED_TRACE(r.message.toStdString());
    Reporter reporter;
    QByteArray logged;
    QDataStream log(&logged, QIODevice::WriteOnly);
    EXPECT_THROW(importDrawingCopy(reporter.io, r.source, copy, r.picture, QString(), QString(), &log),
                 kvn::utilities::import::kvnExImportDwg);
    EXPECT_EQ(reporter.printed(), r.message);
    // The log holds a QByteArray in QDataStream form, with its length in front, so it is read back
    // through a stream before the UTF-8 text is compared.
    QDataStream read(logged);
    QByteArray text;
    read >> text;
    EXPECT_EQ(QString::fromUtf8(text), r.message);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(kvn::testing::readFile(source), QByteArray("x"));
  }
}

// A terrain modeller that only counts the border locks.
class CountingTerrain : public kvnFakeTerrainModeller
{
public:
  // Mutable because the overridden lock methods are const.
  mutable int locks = 0, unlocks = 0;
  mutable OdDbDatabase* lastDb = nullptr;
  void lockMainBorderReactor(OdDbDatabase* pDb) const override { ++locks; lastDb = pDb; }
  void unlockMainBorderReactor(OdDbDatabase* pDb) const override { ++unlocks; lastDb = pDb; }
};

TEST(CommandHelpers, TheBorderLockIsBalancedAndNothingWithoutTheTerrainModeller)
{
  // Not a real drawing: the address is only passed on and compared, and must not be dereferenced
  // anywhere in this test.
  OdDbDatabase* pDb = reinterpret_cast<OdDbDatabase*>(0x10);
  {
    borderReactorLocker idle(pDb);  // no terrain modeller: nothing to do
  }
  // Lives on the stack and isn't deleted when its reference count drops, so the test can still
  // read the counters after the locker is gone.
  OdStaticRxObject<CountingTerrain> terrain;
  kvnUniversalRegistrationQObject carrier;
  carrier.setObject(OdRxObjectPtr(&terrain), {});
  kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()), &carrier);
  try
  {
    borderReactorLocker locker(pDb);
    EXPECT_EQ(terrain.locks, 1);
    EXPECT_EQ(terrain.unlocks, 0);
    // Unwinding destroys the locker before the handler is entered, so the unlock is already
    // counted when the checks below run.
    throw OdError(eInvalidInput);
  }
  catch (const OdError&)
  {
  }
  EXPECT_EQ(terrain.unlocks, 1) << "unlocked also when the work throws";
  EXPECT_EQ(terrain.lastDb, pDb);
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()),
                                                    &carrier);
  // Drops the carrier's reference while terrain is still alive, and after unregistering, so the
  // service is never found with an empty carrier.
  carrier.setObject(OdRxObjectPtr(), {});
}

} // namespace

// A counter of zero or less adds nothing, so -3 gives Tree.dwg just as 0 does, and an empty suffix
// leaves no trailing dot.
TEST(CandidateFileNameTest, TheCounterFollowsTheBaseBeforeTheSuffix)
{
  EXPECT_EQ(candidateFileName(QStringLiteral("Tree"), QStringLiteral("dwg"), 0), QStringLiteral("Tree.dwg"));
  EXPECT_EQ(candidateFileName(QStringLiteral("Tree"), QStringLiteral("dwg"), 1), QStringLiteral("Tree_1.dwg"));
  EXPECT_EQ(candidateFileName(QStringLiteral("Tree"), QStringLiteral("dwg"), 12), QStringLiteral("Tree_12.dwg"));
  EXPECT_EQ(candidateFileName(QStringLiteral("Tree"), QString(), 0), QStringLiteral("Tree"));
  EXPECT_EQ(candidateFileName(QStringLiteral("Tree"), QString(), 1), QStringLiteral("Tree_1"));
  EXPECT_EQ(candidateFileName(QStringLiteral("Tree"), QStringLiteral("dwg"), -3), QStringLiteral("Tree.dwg"));
}
