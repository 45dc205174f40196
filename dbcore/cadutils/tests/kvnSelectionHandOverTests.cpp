// The hand-over of a selection to the console: the order of the console's
// calls, the application variable and its broadcast, and what is left alone
// without a drawing, a set or a console.
#include "kvnSelectionHandOver.h"

#include "kvnAppVarBroadcastTest.h"

#include "kvnFakeConsole.h"
#include "kvnRecordingAppProps.h"
#include "kvnRecordingViewSystem.h"
#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Checks the hand-over functions by writing what the console is asked to do into a string list, so
// that an order of calls is compared as plain text. The subscriber and the view system can be
// pointed at the same list, which puts console calls, view bracket and broadcast into one
// sequence. What the application variable was given is read from the recording properties, and
// what was announced from the subscriber's own list.
class JournalConsole : public kvnFakeConsole
{
public:
  QStringList journal;
  OdDbSelectionSetPtr working;
  // Handing a set over does not change this answer; a test that needs a current selection assigns
  // working itself.
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return working; }
  void setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet* set) override
  {
    // A null set is written as "set 0", just like an empty one; "set 1" shows that the one member
    // came along.
    journal << QStringLiteral("set %1").arg(set ? set->numEntities() : 0);
    kvnFakeConsole::setWorkingSelectionSet(db, set);
  }
  void refreshSelection(OdRxObject*) override { journal << QStringLiteral("refresh"); }
  void clearSelection(OdRxObject*) override { journal << QStringLiteral("clear"); }
};

class Subscriber : public QObject
{
  Q_OBJECT

public:
  QStringList received;
  // When set, the broadcast is written there too, with what the variable held then.
  QStringList* journal = nullptr;
  // Left null, the journal entry ends in "stored 0"; it must be set before a test can see the
  // variable's state at the broadcast.
  kvnRecordingAppProps* props = nullptr;

public slots:
  void refresh(const QString& topic, const QString& data)
  {
    received << topic + QLatin1Char(' ') + data;
    if (journal)
      *journal << QStringLiteral("broadcast %1 stored %2")
                    .arg(data)
                    .arg(props && props->values.value(QStringLiteral("Vars/DidSelectEntities")));
  }
};

class SelectionHandOverTest : public kvnAppVarBroadcastTest<Subscriber>
{
protected:
  JournalConsole m_console;
};

TEST_F(SelectionHandOverTest, CommitHandsTheSetOverAndAnnouncesOnlyWhenAskedAndStored)
{
  using kvn::utils::db::commitSelection;
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(m_pDb);
  set->append(m_pDb->getModelSpaceId());

  commitSelection(set, &m_console, false, m_pDb);
  EXPECT_EQ(m_console.journal, (QStringList{QStringLiteral("set 1"), QStringLiteral("refresh")}));
  EXPECT_EQ(m_console.lastSelectionDb, m_pDb.get());
  EXPECT_TRUE(m_props.stored.isEmpty()) << "no notify: the variable is left alone";

  m_console.journal.clear();
  kvn::utils::db::publishWorkingSelection(set, &m_console, true, m_pDb);
  EXPECT_EQ(m_console.journal.size(), 2);
  EXPECT_EQ(m_props.stored, QStringList{QStringLiteral("Vars/DidSelectEntities=true bool")});
  // The broadcast carries the variable's name in lower case and without the "Vars/" prefix.
  EXPECT_EQ(m_subscriber.received, QStringList{kAppVarTopic + QStringLiteral(" didselectentities")});

  // Not stored: no broadcast.
  m_props.accept = false;
  kvn::utils::db::setWorkingSelectionSet(set, &m_console, true, m_pDb);
  // A refused store is still recorded, so stored grows from 1 to 2 while the broadcasts stay at 1.
  EXPECT_EQ(m_props.stored.size(), 2);
  EXPECT_EQ(m_subscriber.received.size(), 1);

  // Nothing without a drawing, a set or a console.
  m_console.journal.clear();
  m_props.accept = true;
  commitSelection(set, &m_console, true, nullptr);
  commitSelection(nullptr, &m_console, true, m_pDb);
  commitSelection(set, nullptr, true, m_pDb);
  EXPECT_TRUE(m_console.journal.isEmpty());
  EXPECT_EQ(m_props.stored.size(), 2);
}

// With a view system: hand back, close the bracket, announce, then the
// variable and, once it is stored, its broadcast.
TEST_F(SelectionHandOverTest, ApplyingAChangeClosesTheViewBracketBetweenHandOverAndAnnouncement)
{
  kvnRecordingViewSystem views;
  views.journal = &m_console.journal;
  m_subscriber.journal = &m_console.journal;
  m_subscriber.props = &m_props;
  app()->registerService(QString::fromLatin1(IkvnViewSystem::serviceId()), &views);
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(m_pDb);
  set->append(m_pDb->getModelSpaceId());
  kvn::utils::db::applySelectionChange(set, &m_console, true, m_pDb);
  // The "stored 1" at the end proves the variable already held true when the subscriber was
  // called.
  EXPECT_EQ(m_console.journal, (QStringList{QStringLiteral("set 1"), QStringLiteral("bracket 1 0"),
                                            QStringLiteral("refresh"),
                                            QStringLiteral("broadcast didselectentities stored 1")}));
  m_console.journal.clear();
  kvn::utils::db::applySelectionChange(set, &m_console, true, nullptr);
  EXPECT_TRUE(m_console.journal.isEmpty()) << "nothing without a drawing";
  // views is a local object, so the application must let go of it before the test returns.
  app()->unregisterService(QString::fromLatin1(IkvnViewSystem::serviceId()), &views);
  // The subscriber comes from the base fixture and is destroyed after m_console, so it must not
  // keep pointing at that console's list.
  m_subscriber.journal = nullptr;
}

TEST_F(SelectionHandOverTest, ClearingEmptiesOnlyASelectionThatHoldsMembers)
{
  using kvn::utils::db::clearWorkingSelection;
  EXPECT_FALSE(clearWorkingSelection(nullptr, m_pDb));
  EXPECT_FALSE(clearWorkingSelection(&m_console, nullptr));
  // True means that nothing remains selected, so a missing or empty set succeeds without a call to
  // the console; false is kept for a null console or drawing.
  EXPECT_TRUE(clearWorkingSelection(&m_console, m_pDb)) << "no set at all";
  m_console.working = OdDbSelectionSet::createObject(m_pDb);
  EXPECT_TRUE(clearWorkingSelection(&m_console, m_pDb));
  EXPECT_TRUE(m_console.journal.isEmpty());
  m_console.working->append(m_pDb->getModelSpaceId());
  EXPECT_TRUE(clearWorkingSelection(&m_console, m_pDb));
  EXPECT_EQ(m_console.journal, QStringList{QStringLiteral("clear")});
  EXPECT_TRUE(m_props.stored.isEmpty());
}

} // namespace

#include "kvnSelectionHandOverTests.moc"
