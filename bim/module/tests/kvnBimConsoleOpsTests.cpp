// The console and view operations of the BIM panels, with a recording
// console and without any service.
#include "kvnBimConsoleOps.h"

#include "kvnFakeConsole.h"
#include "kvnRecordingViewSystem.h"
#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"

#include <gtest/gtest.h>

namespace
{
// Journals the selection calls that reach the console, one short line per call in order of
// arrival, so that a test compares a whole sequence with one string list. Commands are not
// journaled here; they are read from the base class's last.
class JournalConsole : public kvnFakeConsole
{
public:
  QStringList journal;
  OdDbSelectionSetPtr working;
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject* db) override
  {
    // A null database is journaled apart from a given one, so "working current" proves that
    // workingSelectionSet(nullptr) hands the null on and does not put the current drawing in its
    // place.
    journal << QStringLiteral("working %1").arg(db ? QStringLiteral("db") : QStringLiteral("current"));
    return working;
  }
  void setWorkingSelectionSet(OdRxObject*, OdDbSelectionSet* set) override
  {
    // A null set is journaled as "set 0", just like an empty one.
    journal << QStringLiteral("set %1").arg(set ? set->numEntities() : 0);
  }
  void refreshSelection(OdRxObject*) override { journal << QStringLiteral("refresh"); }
  void clearSelection(OdRxObject*) override { journal << QStringLiteral("clear"); }
};

class BimConsoleOpsTest : public ::testing::Test
{
protected:
  void SetUp() override { m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric); }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }

  // Declared before the database pointer: members go in reverse order, so the drawing is released
  // while the run time still stands.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  // Known to the application only while a test has it registered. The registration is by address,
  // so it must end before the fixture does.
  JournalConsole m_console;
};

TEST_F(BimConsoleOpsTest, WithoutServicesNothingHappens)
{
  using namespace kvn::bim::ops;
  // With no service registered, the two queries answer null and the other calls must simply
  // return; getting to the end without an exception is most of the check.
  EXPECT_TRUE(currentDatabase().isNull());
  EXPECT_TRUE(workingSelectionSet(m_pDb).isNull());
  setWorkingSelectionSet(m_pDb, OdDbSelectionSet::createObject(m_pDb));
  clearSelection(m_pDb);
  refreshSelection(m_pDb);
  runCommandNow(m_pDb, QStringLiteral("dist"));
  selectionChangeBracket(false);
  selectionChangeBracket(true);
  updateViews(m_pDb);
  EXPECT_TRUE(m_console.journal.isEmpty());
}

TEST_F(BimConsoleOpsTest, EachReachesTheConsole)
{
  using namespace kvn::bim::ops;
  app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  // A raw pointer; m_pDb is what keeps the drawing alive.
  m_console.current = m_pDb.get();
  EXPECT_EQ(currentDatabase().get(), m_pDb.get());
  m_console.working = OdDbSelectionSet::createObject(m_pDb);
  // One member makes the later entry read "set 1", which neither a null nor an empty set could
  // give.
  m_console.working->append(m_pDb->getModelSpaceId());
  EXPECT_EQ(workingSelectionSet(nullptr).get(), m_console.working.get());
  setWorkingSelectionSet(m_pDb, m_console.working);
  refreshSelection(m_pDb);
  clearSelection(m_pDb);
  // currentDatabase() was called too but leaves no entry, as the journal covers the four selection
  // calls alone.
  EXPECT_EQ(m_console.journal, (QStringList{QStringLiteral("working current"), QStringLiteral("set 1"),
                                            QStringLiteral("refresh"), QStringLiteral("clear")}));
  runCommandNow(m_pDb, QStringLiteral("dist"));
  EXPECT_EQ(m_console.last.kind, kvnFakeConsole::Now);
  EXPECT_EQ(m_console.last.text, QStringLiteral("dist"));
  EXPECT_FALSE(m_console.last.echo) << "without echo";
  EXPECT_EQ(m_console.last.db, m_pDb.get());

  // A current object that is no drawing raises.
  OdDbSelectionSetPtr other = OdDbSelectionSet::createObject(m_pDb);
  // A selection set is a run-time object like a drawing but of another class, so the cast to a
  // database has to fail with an exception and not with a quiet null.
  m_console.current = other.get();
  EXPECT_THROW(currentDatabase(), OdError_NotThatKindOfClass);
  // Taken back before "other" goes out of scope, or the console would keep a pointer to a released
  // object.
  m_console.current = nullptr;
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
}
TEST_F(BimConsoleOpsTest, TheBracketAndTheUpdateReachTheViewSystem)
{
  using namespace kvn::bim::ops;
  kvnRecordingViewSystem views;
  app()->registerService(QString::fromLatin1(IkvnViewSystem::serviceId()), &views);
  // The flag must arrive unchanged: false is recorded as "bracket 0 0", true as "bracket 1 0".
  selectionChangeBracket(false);
  selectionChangeBracket(true);
  updateViews(m_pDb);
  EXPECT_EQ(views.own, (QStringList{QStringLiteral("bracket 0 0"), QStringLiteral("bracket 1 0"),
                                    QStringLiteral("update")}));
  EXPECT_EQ(views.updatedDb, m_pDb.get());
  // The view system is a local of this test, so its address is taken out of the application before
  // it goes.
  app()->unregisterService(QString::fromLatin1(IkvnViewSystem::serviceId()), &views);
}
} // namespace
