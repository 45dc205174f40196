// The whole-selection, window and polygon commands typed at the console.
#include "kvnSelectionCommandsFixture.h"

#include "OdDbCircle.h"

namespace {

using namespace kvnSelectionTesting;

class WholeSelectionTest : public SelectionCommandsTest
{
protected:
  // newDrawing's six, then 6 a line in the paper-space layout.
  void drawing()
  {
    newDrawing();
    OdDbBlockTableRecordPtr paper = db()->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db());
    line->setEndPoint(OdGePoint3d(1, 9, 0));
    m_ids.append(paper->appendOdDbEntity(line));
  }
  void lock(const OdChar* layerName)
  {
    OdDbLayerTablePtr layers = db()->getLayerTableId().safeOpenObject();
    OdDbLayerTableRecordPtr layer = layers->getAt(layerName).safeOpenObject(OdDb::kForWrite);
    layer->setIsLocked(true);
  }
  static QString handle(const OdDbObjectId& id) { return id.getHandle().ascii().toQString(); }
  QString handleOf(int i) const { return handle(m_ids[i]); }
};

TEST_F(WholeSelectionTest, EachCommandWithAndWithoutASelection)
{
  const struct
  {
    const char* command;
    std::vector<int> before;
    std::vector<int> after;
    bool committed;
    bool warned;
  } cases[] = {
      {"select_all", {}, {0, 1, 2, 4, 5}, true, false},
      {"select_all", {5, 1}, {0, 1, 2, 4, 5}, true, false},
      {"unselect_all", {5, 1}, {}, false, false},
      {"unselect_all", {}, {}, false, false},
      {"select_inverse", {1, 2}, {0, 4, 5}, true, false},
      {"select_inverse", {0, 1, 2, 4, 5}, {}, true, false},
      {"select_inverse", {}, {}, false, true},
      {"select_delete", {}, {}, false, true},
  };
  drawing();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.command) + " with " + std::to_string(c.before.size()));
    select(std::vector<int>(c.before));
    m_props.values.clear();
    m_work.shown.clear();
    m_work.answer = [](OdPropSource*, Shown&) { return 1; };
    type(QString::fromLatin1(c.command));
    EXPECT_EQ(selected(), c.after);
    EXPECT_EQ(didSelect(), c.committed);
    ASSERT_EQ(m_work.shown.size(), c.warned ? 1 : 0);
    if (c.warned)
    {
      EXPECT_EQ(m_work.shown[0].values.value(QStringLiteral("message")), QStringLiteral("No selection available!"));
      EXPECT_EQ(m_work.shown[0].title, QLatin1String(c.command) == QLatin1String("select_inverse")
                                           ? QStringLiteral("Select inverse")
                                           : QStringLiteral("Select delete"));
    }
    EXPECT_TRUE(m_console->isIdle());
  }
}

TEST_F(WholeSelectionTest, DeleteErasesTheSelectionButNotOnLockedLayersNorOtherObjects)
{
  drawing();
  lock(OD_T("Paving"));
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
  for (int i : {1, 0})
    set->append(m_ids[i]);
  set->append(db()->getLayerZeroId());
  set->append(m_ids[5]);
  m_console->setWorkingSelectionSet(db(), set);
  type(QStringLiteral("select_delete"));
  EXPECT_TRUE(m_ids[1].isErased());
  EXPECT_FALSE(m_ids[0].isErased()) << "on the locked layer";
  EXPECT_TRUE(m_ids[5].isErased()) << "after a member that is no entity";
  EXPECT_FALSE(db()->getLayerZeroId().isErased());
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(m_console->isIdle());

  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  EXPECT_FALSE(m_ids[1].isErased());
  EXPECT_FALSE(m_ids[5].isErased());
}

TEST_F(WholeSelectionTest, SampleTypeSelectsAndUnselectsExactlyThatClass)
{
  drawing();
  OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setDatabaseDefaults(db());
  circle->setRadius(2);
  m_ids.append(space->appendOdDbEntity(circle)); // 7
  space.release();

  select({5});
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_by_sample_type"), handleOf(1)}));
  EXPECT_EQ(selected(), (std::vector<int>{5, 0, 1, 2, 4})) << "lines only; not the hidden one or the paper one";
  EXPECT_TRUE(didSelect());

  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_sample_type"), handleOf(0)}));
  EXPECT_EQ(selected(), (std::vector<int>{5}));

  // Nothing picked: no change.
  m_props.values.clear();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_by_sample_type"), QString()}));
  EXPECT_EQ(selected(), (std::vector<int>{5}));
  EXPECT_FALSE(didSelect());

  // Taking out the last member commits the empty selection.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_sample_type"), handleOf(5)}));
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(didSelect());

  // Without a selection: the warning.
  m_work.answer = [](OdPropSource*, Shown&) { return 1; };
  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_sample_type")}));
  ASSERT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Unselect by sample type"));
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(WholeSelectionTest, NonEntityMembersAreSkipped)
{
  drawing();
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
  set->append(db()->getLayerZeroId());
  set->append(m_ids[1]);
  m_console->setWorkingSelectionSet(db(), set);
  type(QStringLiteral("select_inverse"));
  EXPECT_EQ(selected(), (std::vector<int>{0, 2, 4, 5}));

  set = OdDbSelectionSet::createObject(db());
  set->append(db()->getLayerZeroId());
  set->append(m_ids[1]);
  set->append(m_ids[5]);
  m_console->setWorkingSelectionSet(db(), set);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_sample_type"), handleOf(1)}));
  EXPECT_EQ(selected(), (std::vector<int>{5}));
}

} // namespace
