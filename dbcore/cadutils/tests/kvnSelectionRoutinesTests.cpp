// The whole-selection routines over a small drawing, with a console that
// empties its working set in place when asked to clear it, as the real one
// does: select all, invert and erase.
#include "kvnSelectionAlgos.h"
#include "kvnSelectionHandOver.h"
#include "kvnTraversals.h"

#include "kvnFakeConsole.h"
#include "kvnRecordingAppProps.h"
#include "kvnRecordingViewSystem.h"
#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"

#include "ExDbUserIO.h"
#include "OdRxObjectImpl.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

namespace {

// Runs the selection routines against five lines rebuilt for each test and reads the outcome back
// from the console's own set. Handing a set over replaces that set and clearing empties it, so
// selected() shows what a user of the console would find afterwards. The fixture registers
// recorders for properties and views as application services while a test runs, and translates
// object ids to the line indexes 0 to 4 in which the expectations are written.
class InPlaceConsole : public kvnFakeConsole
{
public:
  OdDbSelectionSetPtr working;
  int clears = 0;
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return working; }
  void setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet* set) override
  {
    working = set;
    kvnFakeConsole::setWorkingSelectionSet(db, set);
  }
  void clearSelection(OdRxObject*) override
  {
    ++clears;
    // The object itself is emptied, not the pointer dropped, so whoever else holds this set sees
    // its members go in the middle of their work; before the first select() there is no set.
    if (!working.isNull())
      working->clear();
  }
};

// Answers each request for input with a cancel, so a prompt ends at once instead of waiting for a
// user.
class NoInput : public OdEdInputSource
{
public:
  void beginPrompt(const OdEdPromptInfo&) override {}
  OdEdInputEvent nextEvent(const OdEdPromptInfo&) override { return OdEdInputEvent::makeCancel(); }
  void putString(const OdString&, bool) override {}
};

// Model space: 0 and 1 visible, 2 invisible, 3 on the locked layer "Old";
// 4 in the paper-space layout.
class SelectionRoutinesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    app()->registerService(QString::fromLatin1(IkvnViewSystem::serviceId()), &m_views);
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr old = OdDbLayerTableRecord::createObject();
    old->setName(OD_T("Old"));
    old->setIsLocked(true);
    layers->add(old);
    for (int i = 0; i < 5; ++i)
    {
      OdDbBlockTableRecordPtr space =
          (i == 4 ? m_pDb->getPaperSpaceId() : m_pDb->getModelSpaceId()).safeOpenObject(OdDb::kForWrite);
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(m_pDb);
      line->setEndPoint(OdGePoint3d(i + 1, 1, 0));
      if (i == 2)
        line->setVisibility(OdDb::kInvisible);
      // The position in m_ids equals the loop index; select() and selected() rely on it.
      m_ids.append(space->appendOdDbEntity(line));
      if (i == 3)
        line->setLayer(OD_T("Old"));
    }
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnViewSystem::serviceId()), &m_views);
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  void select(const std::vector<int>& indexes, bool withLayer = false)
  {
    m_console.working = OdDbSelectionSet::createObject(m_pDb);
    for (int i : indexes)
      m_console.working->append(m_ids[i]);
    if (withLayer)
      m_console.working->append(m_pDb->getLayerZeroId());
  }
  // Gives positions in m_ids in the selection's order. An id that is not among the five lines
  // comes out as 5, so a layer left in the selection fails the comparison instead of passing
  // unseen.
  std::vector<int> selected() const
  {
    std::vector<int> out;
    if (m_console.working.isNull())
      return out;
    for (const OdDbObjectId& id : m_console.working->objectIdArray())
      out.push_back(int(std::find(m_ids.begin(), m_ids.end(), id) - m_ids.begin()));
    return out;
  }
  bool didSelect() const { return m_props.values.value(QStringLiteral("Vars/DidSelectEntities"), false); }

  // Declared first and so destroyed last: the drawing and the sets that refer to it go before the
  // runtime they need.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  InPlaceConsole m_console;
  kvnRecordingAppProps m_props;
  kvnRecordingViewSystem m_views;
  OdDbObjectIdArray m_ids;
};

TEST_F(SelectionRoutinesTest, SelectAllAndInvertEndWithTheVisibleModelSpaceEntities)
{
  using namespace kvn::utils::db;
  const struct
  {
    const char* name;
    bool invert;
    std::vector<int> before;
    bool withLayer;
    std::vector<int> after;
  } cases[] = {
      {"select all, nothing selected", false, {}, false, {0, 1, 3}},
      {"select all, some selected", false, {1}, false, {0, 1, 3}},
      {"invert one", true, {1}, false, {0, 3}},
      {"invert with a layer in the selection", true, {0, 3}, true, {1}},
      {"invert all", true, {0, 1, 3}, false, {}},
      {"invert nothing", true, {}, false, {0, 1, 3}},
      {"invert only a layer", true, {}, true, {0, 1, 3}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    select(c.before, c.withLayer);
    // Without this, the true left by the previous case would satisfy didSelect() for the next one.
    m_props.values.clear();
    const bool done = c.invert ? invertSelection(&m_console, m_pDb) : selectAllEntities(&m_console, m_pDb);
    EXPECT_TRUE(done);
    EXPECT_EQ(selected(), c.after);
    EXPECT_TRUE(didSelect()) << "committed, also when empty";
  }
  EXPECT_FALSE(selectAllEntities(nullptr, m_pDb));
  EXPECT_FALSE(invertSelection(&m_console, nullptr));
}

// Entities of a layer that is off or frozen are not shown: select all, the
// inverse and the counts of the select-by dialogs leave them out.
TEST_F(SelectionRoutinesTest, EntitiesOfOffAndFrozenLayersAreNeitherSelectedNorCounted)
{
  using namespace kvn::utils::db;
  {
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    for (const OdChar* name : {OD_T("Off"), OD_T("Frozen")})
    {
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
      layer->setName(name);
      // The first letter picks the flag, so each layer has just one reason to hide its line.
      layer->setIsOff(name[0] == L'O');
      layer->setIsFrozen(name[0] == L'F');
      layers->add(layer);
    }
  }
  OdDbEntityPtr(m_ids[0].safeOpenObject(OdDb::kForWrite))->setLayer(OD_T("Off"));
  OdDbEntityPtr(m_ids[1].safeOpenObject(OdDb::kForWrite))->setLayer(OD_T("Frozen"));
  select({});
  ASSERT_TRUE(selectAllEntities(&m_console, m_pDb));
  EXPECT_EQ(selected(), (std::vector<int>{3}));
  select({3});
  ASSERT_TRUE(invertSelection(&m_console, m_pDb));
  EXPECT_TRUE(selected().empty());
  CreateLayerInfoForSelectionAlgo counts;
  ASSERT_TRUE(traverseModelSpace(m_pDb, &counts, OdDb::kForRead));
  EXPECT_EQ(*counts.result(), (NameInfo{{OD_T("Old"), 1}}));
}

TEST_F(SelectionRoutinesTest, EraseSkipsLockedAndNonEntityMembersAndEmptiesTheSelection)
{
  using namespace kvn::utils::db;
  OdSmartPtr<NoInput> source = OdRxObjectImpl<NoInput>::createObject();
  ExDbUserIOPtr io = ExDbUserIO::createObject(source, m_pDb);
  // A layer between the entities: it used to stop the erasing half-way.
  m_console.working = OdDbSelectionSet::createObject(m_pDb);
  m_console.working->append(m_ids[0]);
  m_console.working->append(m_pDb->getLayerZeroId());
  m_console.working->append(m_ids[3]);
  m_console.working->append(m_ids[1]);
  EXPECT_TRUE(eraseSelectedEntities(&m_console, m_pDb, io));
  EXPECT_TRUE(m_ids[0].isErased());
  EXPECT_TRUE(m_ids[1].isErased()) << "the member after the layer is erased too";
  EXPECT_FALSE(m_ids[3].isErased()) << "on a locked layer";
  EXPECT_FALSE(m_pDb->getLayerZeroId().isErased());
  EXPECT_TRUE(selected().empty());
  // value(0) gives an empty string for an empty journal, so a missing bracket fails the check
  // without an index error.
  EXPECT_EQ(m_views.journal->value(0), QStringLiteral("bracket 0 0"));

  // Nothing to do: an empty selection, no input object, no view system.
  EXPECT_FALSE(eraseSelectedEntities(&m_console, m_pDb, io));
  select({2});
  EXPECT_FALSE(eraseSelectedEntities(&m_console, m_pDb, nullptr));
  app()->unregisterService(QString::fromLatin1(IkvnViewSystem::serviceId()), &m_views);
  EXPECT_FALSE(eraseSelectedEntities(&m_console, m_pDb, io));
  app()->registerService(QString::fromLatin1(IkvnViewSystem::serviceId()), &m_views);
  EXPECT_FALSE(m_ids[2].isErased());
}

// The console's selected entities added to what a caller already holds:
// members that are erased or no entity are left out.
TEST_F(SelectionRoutinesTest, SelectedEntitiesAreAddedToTheCallersListOrSet)
{
  using namespace kvn::utils::db;
  std::unordered_set<OdDbObjectId> set{m_ids[4]};
  OdDbObjectIdArray list;
  list.append(m_ids[4]);
  // These functions take no console and find it as a registered service, which is not there yet.
  collectSelectedEntityIds(set);
  appendSelectedEntityIds(list);
  EXPECT_EQ(set.size(), 1u) << "no console: nothing added";
  EXPECT_EQ(list.size(), 1u);

  app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  select({0, 3, 1}, true);
  // Erased only after it was selected, so the set still holds the id of an erased line.
  m_ids[1].safeOpenObject(OdDb::kForWrite)->erase();
  collectSelectedEntityIds(set);
  appendSelectedEntityIds(list);
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  EXPECT_EQ(set, (std::unordered_set<OdDbObjectId>{m_ids[0], m_ids[3], m_ids[4]}));
  OdDbObjectIdArray expected;
  for (int i : {4, 0, 3})
    expected.append(m_ids[i]);
  EXPECT_EQ(list, expected) << "in the selection's order after what was there";
}

} // namespace
