// "spawner", "setautorecomputespawners" and the "xAssetsSpawner" commands at
// the console, with scripted input.
#include "kvnSpawnerFixture.h"

#include "kvnSpawnerCommandSet.h"

#include "OdDbObjectIterator.h"
#include "OdEdException.h"

namespace {

// Each command is a plain member run straight through execute(), so a test needs no command stack.
// A run leaves its scripted source in m_pSource, where prompts and output can be checked
// afterwards.
class SpawnerCommandsTest : public SpawnerTest
{
protected:
  // Returns the spawners in model space order; the cast gives null for other entities, which drops
  // them.
  std::vector<kvnDbAssetsSpawnerPtr> spawners()
  {
    std::vector<kvnDbAssetsSpawnerPtr> found;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (kvnDbAssetsSpawnerPtr s = kvnDbAssetsSpawner::cast(it->objectId().openObject()))
        found.push_back(s);
    return found;
  }
  void spawner(const OdDbObjectIdArray& picked)
  {
    // Built by hand rather than through context(), because the selection has to be queued before
    // the typed answer. A new source for each run also means that output() and prompts() tell of
    // the last run alone.
    m_pSource = OdEdScriptedInputSource::createObject({});
    // With nothing picked no selection is queued, and the command's first question meets the empty
    // answer.
    if (!picked.isEmpty())
      m_pSource->appendSelect(picked);
    m_pSource->appendScript({OD_T("")});
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    m_spawner.execute(m_pContext);
  }
  bool autoRecompute() { return kvnDbAssetsSpawner::autoRecomputeSpawners(); }

  OdStaticRxObject<_spawner_cmd> m_spawner;
  OdStaticRxObject<_setautorecomputespawners_cmd> m_setAuto;
  OdStaticRxObject<kvnCmdAssetsSpawnerRecomputeAll> m_recomputeAll;
  OdStaticRxObject<kvnCmdAssetsSpawnerAutoRecomputeDoEnable> m_enable;
  OdStaticRxObject<kvnCmdAssetsSpawnerAutoRecomputeDoDisable> m_disable;
};

} // namespace

TEST_F(SpawnerCommandsTest, SpawnerMakesOneSpawnerForThePickedBedsInTheirOrder)
{
  spawner({});
  EXPECT_TRUE(spawners().empty()) << "an empty selection changes nothing";
  EXPECT_TRUE(m_pSource->output().empty());
  // The beds are picked as b, a, against their order of creation, so the check below fails if the
  // command sorts them or takes database order.
  const OdDbObjectId a = addRectangle(0, 0, 10, 10), b = addRectangle(20, 0, 30, 10);
  spawner({b, a});
  ASSERT_EQ(spawners().size(), 1u);
  kvnDbAssetsSpawnerPtr made = spawners().front();
  EXPECT_EQ(made->associatedEntities(), QVector<OdDbObjectId>({b, a}));
  EXPECT_TRUE(made->spawnObjectsInfoForRead().isEmpty());
  EXPECT_TRUE(made->didEnableAutoRecompute());
  EXPECT_EQ(made->layerId(), m_pDb->getCLAYER()) << "the drawing's defaults";
  // The reactor is the link by which a change of the bed reaches the spawner.
  EXPECT_TRUE(OdDbEntityPtr(a.safeOpenObject())->hasPersistentReactor(made->objectId()));
  EXPECT_EQ(m_pSource->prompts().front().prompt, OdString(OD_T("Select Boundary Entity:")));
}

TEST_F(SpawnerCommandsTest, SetAutoRecomputeSpawnersTakesTrueOrOneAndEnterKeepsTheDefault)
{
  struct Case
  {
    const OdChar* answer;
    bool before, after;
  };
  // Where an answer decides the value, before is the opposite of after, so the row passes only if
  // the command writes the switch. The two empty answers run from both states, which tells keeping
  // the value from setting a fixed one.
  const Case cases[] = {
    {OD_T("TRUE"), false, true}, {OD_T("True"), false, true}, {OD_T("1"), false, true},
    {OD_T("yes"), true, false},  {OD_T("on"), true, false},   {OD_T("0"), true, false},
    {OD_T(""), true, true},      {OD_T(""), false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(OdString(c.answer).toQString().toStdString());
    setAutoRecompute(c.before);
    m_setAuto.execute(context({c.answer}));
    EXPECT_EQ(autoRecompute(), c.after);
    EXPECT_EQ(m_pSource->prompts().front().prompt,
              OdString(OD_T("Enable Spawners Auto-Recompute on source entity change [True/False]")));
  }
}

TEST_F(SpawnerCommandsTest, TheAssetsSpawnerCommandsSwitchAndRecomputeQuietly)
{
  // Enabling comes first, so that the disable check starts from a switch known to be on.
  m_enable.execute(context({}));
  EXPECT_TRUE(autoRecompute());
  m_disable.execute(context({}));
  EXPECT_FALSE(autoRecompute());

  m_recomputeAll.execute(context({}));
  EXPECT_TRUE(m_pSource->output().empty()) << "a drawing without spawners";
  const OdDbObjectId block = makeBlock("Oak");
  // The 10 x 10 bed at density 1.0 has a step of 1 and gives 10 x 10 = 100 instances; plainInfo
  // takes the randomness out, so the count is exact.
  const OdDbObjectId spawner = addSpawner({addRectangle(0, 0, 10, 10, false)}, plainInfo(block, 1.0));
  m_recomputeAll.execute(context({}));
  EXPECT_EQ(instancesOf(spawner).size(), 100);
  EXPECT_TRUE(m_pSource->output().empty());

  // A refused spawner keeps its instances and the reason is the only line.
  kvnDbAssetsSpawnerPtr(spawner.safeOpenObject(OdDb::kForWrite))->addAssociatedEntity(addRectangle(0, 0, 600, 600, false));
  // The second bed alone asks for 600 x 600 = 360000 places at the same step. The count must still
  // be the 100 of the earlier run, so a refusal may not clear the old instances first.
  m_recomputeAll.execute(context({}));
  EXPECT_EQ(instancesOf(spawner).size(), 100);
  ASSERT_EQ(m_pSource->output().size(), 1u);
  EXPECT_EQ(m_pSource->output().front(), OdString(OD_T("Too many instances!")));
}
