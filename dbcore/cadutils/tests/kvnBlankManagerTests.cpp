// The blank manager: its groups, the application variable and its broadcast,
// erased and foreign ids, the record that keeps the groups in the drawing,
// and the traversals it is used with.
#include "kvnBlankManager.h"
#include "kvnTraversals.h"

#include "kvnAppVarBroadcastTest.h"

#include "IkvnAppProps.h"
#include "kvnRecordingAppProps.h"
#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLine.h"
#include "OdDbXrecord.h"
#include "OdResBuf.h"

#include <QMap>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// Records each broadcast as topic, space, data. Q_OBJECT makes the slot known to Qt's meta-object
// system; for a class defined in a .cpp file that needs the .moc include at the end.
class Subscriber : public QObject
{
  Q_OBJECT

public:
  QStringList received;

public slots:
  void refresh(const QString& topic, const QString& data) { received << topic + QLatin1Char(' ') + data; }
};

class BlankManagerTest : public kvnAppVarBroadcastTest<Subscriber>
{
protected:
  void SetUp() override
  {
    kvnAppVarBroadcastTest::SetUp();
    for (int i = 0; i < 6; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setEndPoint(OdGePoint3d(i + 1, 0, 0));
      m_ids.append(modelSpace()->appendOdDbEntity(line));
    }
  }
  // Open for write until the returned pointer goes. Callers use it as a temporary, so model space
  // is closed again at the end of their statement.
  OdDbBlockTableRecordPtr modelSpace() { return m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite); }
  OdDbObjectIdArray ids(std::initializer_list<int> indexes)
  {
    OdDbObjectIdArray out;
    for (int i : indexes)
      out.append(m_ids[i]);
    return out;
  }
  // "v" visible, "-" hidden, per line.
  std::string visibility()
  {
    std::string out;
    for (const OdDbObjectId& id : m_ids)
    {
      // The second argument opens erased entities as well, so the text keeps one character per
      // line and positions match the indexes in m_ids. It also shows that an erased line keeps the
      // visibility it had.
      OdDbEntityPtr e = id.openObject(OdDb::kForRead, true);
      out += e->visibility() == OdDb::kVisible ? 'v' : '-';
    }
    return out;
  }
  bool blankedVar() const { return m_props.values.value(QStringLiteral("Vars/DidBlankEntities"), false); }

  OdDbObjectIdArray m_ids;
};

TEST_F(BlankManagerTest, GroupsAreShownNewestFirstWithTheVariableAndItsBroadcast)
{
  kvnBlankManager manager;
  EXPECT_TRUE(manager.isEmpty());
  EXPECT_FALSE(manager.blank(m_pDb, OdDbObjectIdArray()));
  EXPECT_FALSE(manager.blank(nullptr, ids({0})));
  // Counts writes of the variable, so a refused call that stored the same value again would be
  // noticed too.
  EXPECT_EQ(m_props.sets, 0) << "an empty hide leaves the variable alone";

  EXPECT_TRUE(manager.blank(m_pDb, ids({0, 1})));
  EXPECT_TRUE(manager.blank(m_pDb, ids({2})));
  EXPECT_TRUE(manager.blank(m_pDb, ids({3, 4})));
  EXPECT_EQ(visibility(), "-----v");
  EXPECT_TRUE(blankedVar());
  // One broadcast for each successful hide, even though the variable was already true at the
  // second and third.
  EXPECT_EQ(m_subscriber.received.size(), 3);
  EXPECT_EQ(m_subscriber.received.value(0), kAppVarTopic + QStringLiteral(" didblankentities"));
  EXPECT_FALSE(manager.isEmpty());
  EXPECT_EQ(manager.blankedGroupCount(m_pDb), 3u);
  EXPECT_TRUE(manager.isBlanked(m_pDb, m_ids[2]));
  EXPECT_FALSE(manager.isBlanked(m_pDb, m_ids[5]));
  EXPECT_FALSE(manager.isBlanked(nullptr, m_ids[2]));

  // Groups form a stack: {3, 4} was hidden last and is shown first, which turns "-----v" into
  // "---vvv".
  EXPECT_TRUE(manager.unblankLast(m_pDb));
  EXPECT_EQ(visibility(), "---vvv");
  EXPECT_TRUE(blankedVar()) << "groups remain";

  // unblankTo: fewer groups than asked for changes nothing.
  EXPECT_FALSE(manager.unblankTo(m_pDb, 3));
  EXPECT_TRUE(manager.unblankTo(m_pDb, 2)) << "nothing needed";
  EXPECT_TRUE(manager.unblankTo(m_pDb, 1));
  EXPECT_EQ(visibility(), "--vvvv");
  EXPECT_TRUE(manager.unblankTo(m_pDb, 0));
  EXPECT_EQ(visibility(), "vvvvvv");
  EXPECT_FALSE(blankedVar());
  EXPECT_FALSE(manager.unblankLast(m_pDb)) << "an empty stack";
  // isEmpty asks about drawings with an entry, not about groups, so it stays false here although
  // the group count is 0.
  EXPECT_FALSE(manager.isEmpty()) << "the emptied entry stays";
  EXPECT_EQ(manager.blankedGroupCount(m_pDb), 0u);

  // The other names answer as the operations they stand for.
  EXPECT_FALSE(manager.hasHiddenLevels(m_pDb));
  // True means hide here, not show. The call changes the entities directly and adds no group:
  // after the next blank, levelCount is 1.
  EXPECT_TRUE(manager.setLevelVisibility(true, ids({5})));
  EXPECT_EQ(visibility(), "vvvvv-");
  EXPECT_TRUE(manager.setLevelVisibility(false, ids({5})));
  EXPECT_TRUE(manager.blank(m_pDb, ids({1})));
  EXPECT_EQ(manager.levelCount(m_pDb), 1u);
  EXPECT_TRUE(manager.hasHiddenLevels(m_pDb));
  EXPECT_FALSE(manager.hasHiddenLevels(nullptr));
  EXPECT_TRUE(manager.unblankTill(m_pDb, 0));
  EXPECT_TRUE(manager.blank(m_pDb, ids({1})));
  // Shows what is still hidden and then drops the drawing's entry, which unblankTill(0) alone does
  // not do.
  EXPECT_TRUE(manager.releaseDatabase(m_pDb));
  EXPECT_TRUE(manager.isEmpty());
  EXPECT_EQ(visibility(), "vvvvvv");
  EXPECT_TRUE(manager.removeDatabase(m_pDb)) << "no entry: true at once";
}

TEST_F(BlankManagerTest, DrawingsWithoutEntriesAndNullDrawings)
{
  kvnBlankManager manager;
  EXPECT_FALSE(manager.unblankTo(m_pDb, 0));
  EXPECT_FALSE(manager.unblankLast(m_pDb));
  EXPECT_FALSE(manager.unblankAll(nullptr));
  const int before = m_props.sets;
  EXPECT_FALSE(manager.unblankAll(m_pDb)) << "no entry";
  // Clearing writes the variable once even when there is nothing to show, so a value left over
  // from elsewhere does not stay true.
  EXPECT_EQ(m_props.sets, before + 1) << "the variable is still cleared";
  EXPECT_FALSE(manager.unblankAllAndForget(nullptr));
  EXPECT_TRUE(manager.unblankAllAndForget(m_pDb));
  EXPECT_EQ(manager.blankedGroupCount(nullptr), 0u);
  EXPECT_TRUE(manager.isEmpty());
}

// The names the dimension property tools know the operations by, each
// answering as its operation; the newest group as a copy.
TEST_F(BlankManagerTest, TheOtherSpellingsAndTheNewestGroup)
{
  kvnBlankManager manager;
  EXPECT_FALSE(manager.lastLevel(m_pDb).has_value()) << "no entry";
  EXPECT_FALSE(manager.lastLevel(nullptr).has_value());
  // Without any entry even a target of 0 fails, unlike a stack that already stands at the number
  // asked for.
  EXPECT_FALSE(manager.unblankToLevel(m_pDb, 0)) << "no groups: false, no error";
  EXPECT_FALSE(manager.hasBlankedEntities(m_pDb));

  EXPECT_TRUE(manager.blankEntities(m_pDb, ids({0, 1})));
  EXPECT_TRUE(manager.blankEntities(m_pDb, ids({2})));
  EXPECT_FALSE(manager.blankEntities(nullptr, ids({3})));
  ASSERT_TRUE(manager.lastLevel(m_pDb).has_value());
  EXPECT_EQ(*manager.lastLevel(m_pDb), ids({2}));
  OdDbObjectIdArray copy = *manager.lastLevel(m_pDb);
  copy.append(m_ids[5]);
  EXPECT_EQ(manager.lastLevel(m_pDb)->size(), 1u) << "a copy";
  EXPECT_TRUE(manager.hasBlankedEntities(m_pDb));
  EXPECT_EQ(visibility(), "---vvv");

  EXPECT_TRUE(manager.unblankLastLevel(m_pDb));
  EXPECT_EQ(*manager.lastLevel(m_pDb), ids({0, 1}));
  EXPECT_FALSE(manager.unblankToLevel(m_pDb, 2));
  EXPECT_TRUE(manager.unblankToLevel(m_pDb, 0));
  EXPECT_FALSE(manager.lastLevel(m_pDb).has_value()) << "an emptied stack";
  EXPECT_FALSE(manager.hasBlankedEntities(m_pDb));
  EXPECT_FALSE(manager.unblankLastLevel(m_pDb));

  // As with setLevelVisibility, 1 hides and 0 shows. An invalid id makes the call answer false.
  EXPECT_TRUE(manager.setEntitiesVisibility(1, ids({4})));
  EXPECT_EQ(visibility(), "vvvv-v");
  EXPECT_TRUE(manager.setEntitiesVisibility(0, ids({4})));
  OdDbObjectIdArray invalid;
  invalid.append(OdDbObjectId());
  EXPECT_FALSE(manager.setEntitiesVisibility(1, invalid));

  EXPECT_TRUE(manager.blankEntities(m_pDb, ids({5})));
  EXPECT_TRUE(manager.forgetDatabase(m_pDb));
  EXPECT_TRUE(manager.isEmpty());
  EXPECT_EQ(visibility(), "vvvvvv");
  EXPECT_FALSE(manager.forgetDatabase(nullptr));
}

TEST_F(BlankManagerTest, ErasedInvalidAndNonEntityIdsAreSkipped)
{
  kvnBlankManager manager;
  ASSERT_TRUE(manager.blank(m_pDb, ids({0, 1})));
  m_ids[0].safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_FALSE(manager.isBlanked(m_pDb, m_ids[0])) << "erased";
  EXPECT_TRUE(manager.isBlanked(m_pDb, m_ids[1]));

  // A non-entity (the layer table) in a group: skipped, the rest shown, the group gone.
  OdDbObjectIdArray mixed = ids({2});
  mixed.append(m_pDb->getLayerTableId());
  mixed.append(OdDbObjectId());
  mixed.append(ids({3}).first());
  EXPECT_FALSE(manager.blank(m_pDb, mixed));
  EXPECT_EQ(visibility().substr(1), "---vv");
  EXPECT_FALSE(manager.unblankLast(m_pDb));
  EXPECT_EQ(manager.blankedGroupCount(m_pDb), 1u) << "the group left the stack";
  EXPECT_EQ(visibility().substr(1), "-vvvv");
  EXPECT_FALSE(manager.unblankLast(m_pDb)) << "the erased id";
  EXPECT_EQ(visibility().substr(1), "vvvvv");
  EXPECT_EQ(manager.blankedGroupCount(m_pDb), 0u);
}

TEST_F(BlankManagerTest, TheRecordKeepsTheGroupsForAManagerThatMeetsTheDrawingAgain)
{
  {
    // The scope ends the first manager without showing anything, so the groups survive just in the
    // drawing's record.
    kvnBlankManager first;
    ASSERT_TRUE(first.blank(m_pDb, ids({0, 1})));
    ASSERT_TRUE(first.blank(m_pDb, ids({4})));
  }
  m_ids[1].safeOpenObject(OdDb::kForWrite)->erase(true);
  kvnBlankManager second;
  EXPECT_TRUE(second.isEmpty());
  // The record is read when the manager is first asked about the drawing, which is why isEmpty was
  // still true a line earlier.
  EXPECT_EQ(second.blankedGroupCount(m_pDb), 2u);
  EXPECT_TRUE(second.unblankLast(m_pDb));
  EXPECT_EQ(visibility(), "--vvvv");
  EXPECT_FALSE(second.unblankLast(m_pDb)) << "the erased entity is passed over";
  EXPECT_EQ(visibility(), "v-vvvv");
  OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_TRUE(nod->getAt(OdString(kvnBlankManager::kRecordName)).isNull()) << "no groups, no record";
}

TEST_F(BlankManagerTest, ADamagedRecordIsRefusedWhole)
{
  // Each: the record's chain after the header codes 90 (version) and 91 (stamp).
  struct Case
  {
    const char* name;
    std::function<void(OdResBuf*)> tail;
  };
  const OdDbObjectId line = m_ids[2];
  // Packs a handle as 8 bytes, lowest first: 0x1A2 becomes A2 01 and six zero bytes. The handle
  // belongs to a real line, so a refusal must come from the shape of the record and not from an
  // unknown entity.
  const auto handles = [line](int count) {
    OdBinaryData bytes;
    for (int i = 0; i < count; ++i)
    {
      OdUInt64 h = line.getHandle();
      for (int b = 0; b < 8; ++b, h >>= 8)
        bytes.append(static_cast<OdUInt8>(h & 0xff));
    }
    return bytes;
  };
  const std::vector<Case> cases = {
      {"more groups than follow",
       [&](OdResBuf* rb) {
         rb = rb->setNext(OdResBuf::newRb(92, OdInt32(5)));
         rb = rb->setNext(OdResBuf::newRb(93, OdInt32(1)));
         rb->setNext(OdResBuf::newRb(310, handles(1)));
       }},
      {"a count larger than the handles",
       [&](OdResBuf* rb) {
         rb = rb->setNext(OdResBuf::newRb(92, OdInt32(1)));
         // A count this far beyond the 8 bytes that follow has to be checked against the data
         // before it is used to size or read anything.
         rb = rb->setNext(OdResBuf::newRb(93, OdInt32(1000000)));
         rb->setNext(OdResBuf::newRb(310, handles(1)));
       }},
      {"a negative count",
       [&](OdResBuf* rb) {
         rb = rb->setNext(OdResBuf::newRb(92, OdInt32(-1)));
       }},
      {"a group without handles",
       [&](OdResBuf* rb) {
         rb = rb->setNext(OdResBuf::newRb(92, OdInt32(1)));
         rb->setNext(OdResBuf::newRb(93, OdInt32(1)));
       }},
      {"trailing data",
       [&](OdResBuf* rb) {
         rb = rb->setNext(OdResBuf::newRb(92, OdInt32(0)));
         rb->setNext(OdResBuf::newRb(1, OD_T("x")));
       }},
  };
  for (const Case& c : cases)
  {
    OdResBufPtr chain = OdResBuf::newRb(90, OdInt32(kvnBlankManager::kRecordVersion));
    // setNext hands back the node just linked, so each tail goes on from code 91 and not from the
    // head of the chain.
    c.tail(chain->setNext(OdResBuf::newRb(91, OdInt32(7))));
    OdDbXrecordPtr record = OdDbXrecord::createObject();
    ASSERT_EQ(record->setFromRbChain(chain), eOk) << c.name;
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    nod->setAt(OdString(kvnBlankManager::kRecordName), record);
    // The dictionary and the record are closed before a manager looks at them, since it opens both
    // itself.
    nod.release();
    record.release();
    kvnBlankManager manager;
    EXPECT_EQ(manager.blankedGroupCount(m_pDb), 0u) << c.name;
    EXPECT_TRUE(manager.isEmpty()) << c.name;
    // A new hide writes a sound record over it.
    EXPECT_TRUE(manager.blank(m_pDb, ids({5}))) << c.name;
    // A second manager has no groups in memory, so a count of 1 proves that the record was
    // rewritten and can be read.
    kvnBlankManager reader;
    EXPECT_EQ(reader.blankedGroupCount(m_pDb), 1u) << c.name;
    EXPECT_TRUE(manager.unblankAllAndForget(m_pDb));
  }
}

TEST_F(BlankManagerTest, ForgettingClosedDrawingsLeavesTheOthersAndTheirEntities)
{
  kvnBlankManager manager;
  OdDbDatabasePtr other = m_runtime.services().createDatabase(true, OdDb::kMetric);
  OdDbLinePtr line = OdDbLine::createObject();
  OdDbBlockTableRecordPtr otherSpace = other->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId otherId = otherSpace->appendOdDbEntity(line);
  // Closes the second drawing's model space and line before the manager has to open the line for
  // write.
  otherSpace.release();
  line.release();
  OdDbObjectIdArray otherIds;
  otherIds.append(otherId);
  ASSERT_TRUE(manager.blank(m_pDb, ids({0})));
  ASSERT_TRUE(manager.blank(other, otherIds));
  // False when nothing was forgotten. The next call drops the other drawing's entry and clears the
  // variable, although m_pDb keeps its group. The other drawing stays open in this test so that
  // its line can be checked afterwards.
  EXPECT_FALSE(manager.forgetDrawingsExcept({m_pDb.get(), other.get()}));
  EXPECT_TRUE(manager.forgetDrawingsExcept({m_pDb.get()}));
  EXPECT_FALSE(blankedVar());
  EXPECT_EQ(OdDbEntityPtr(otherId.safeOpenObject())->visibility(), OdDb::kInvisible) << "not touched";
  EXPECT_EQ(visibility(), "-vvvvv");
  EXPECT_EQ(manager.blankedGroupCount(m_pDb), 1u);
}

// Visible entities of model space, as the hiding commands collect them.
class CollectVisible : public kvn::utils::db::ITraverseAlgoWithResult<std::vector<OdDbObjectId>>
{
public:
  // A negative limit means no limit. With 2, process answers false as soon as the second visible
  // entity is stored, which ends the traversal and makes it return false as well.
  explicit CollectVisible(int stopAfter = -1) : m_stopAfter(stopAfter) {}
  bool process(OdDbEntity* entity) override
  {
    if (entity->visibility() == OdDb::kVisible)
      m_result->push_back(entity->objectId());
    return m_stopAfter < 0 || static_cast<int>(m_result->size()) < m_stopAfter;
  }

private:
  int m_stopAfter;
};

TEST_F(BlankManagerTest, TraversalsOfModelSpaceAndOfSelectionSets)
{
  using namespace kvn::utils::db;
  kvnBlankManager manager;
  manager.blank(m_pDb, ids({1}));
  m_ids[3].safeOpenObject(OdDb::kForWrite)->erase(true);
  CollectVisible all;
  EXPECT_TRUE(traverseModelSpace(m_pDb, &all, OdDb::kForRead));
  EXPECT_EQ(*all.result(), std::vector<OdDbObjectId>({m_ids[0], m_ids[2], m_ids[4], m_ids[5]}));
  CollectVisible two(2);
  EXPECT_FALSE(traverseModelSpace(m_pDb, &two, OdDb::kForRead)) << "stopped";
  EXPECT_EQ(two.result()->size(), 2u);
  EXPECT_FALSE(traverseModelSpace(nullptr, &all, OdDb::kForRead));
  EXPECT_FALSE(traverseModelSpace(m_pDb, nullptr, OdDb::kForRead));
  EXPECT_FALSE(traverseBlock(nullptr, &all, OdDb::kForRead));

  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(m_pDb);
  set->append(m_ids[0]);
  set->append(m_ids[3]);  // erased: does not open, skipped
  set->append(m_ids[5]);
  CollectVisible selected;
  EXPECT_TRUE(traverseSelectionSet(set, &selected, OdDb::kForRead));
  EXPECT_EQ(*selected.result(), std::vector<OdDbObjectId>({m_ids[0], m_ids[5]}));
  EXPECT_EQ(entityIdsOf(set), ids({0, 5}));
  set->append(m_pDb->getLayerTableId());
  EXPECT_THROW(traverseSelectionSet(set, &selected, OdDb::kForRead), OdError_NotThatKindOfClass);
  EXPECT_EQ(entityIdsOf(set), ids({0, 5})) << "no entity: left out";
  EXPECT_FALSE(traverseSelectionSet(nullptr, &selected, OdDb::kForRead));
  EXPECT_TRUE(selectedEntityIds().isEmpty()) << "no console";
}

} // namespace

#include "kvnBlankManagerTests.moc"
