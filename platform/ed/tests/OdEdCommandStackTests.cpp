// The command stack: names and groups, execution with its reactors, and a
// command that runs on scripted answers.
#include "OdDbSelectionSet.h"
#include "OdEdException.h"
#include "OdEdTestSupport.h"
#include "OdEdUserIO.h"

namespace
{
// Turns each event into a line such as "start ok", so a test can compare a whole run, order
// included, with one expected list.
class LogReactor : public OdEdCommandStackReactor
{
public:
  std::vector<std::string> log;
  // The answer to an unknown name. Null means no answer, and the stack then throws eKeyNotFound.
  OdEdCommandPtr substitute;

  void commandAdded(OdEdCommand* c) override { note("added", c); }
  void commandWillBeRemoved(OdEdCommand* c) override { note("removed", c); }
  void commandWillStart(OdEdCommand* c, OdEdCommandContext*) override { note("start", c); }
  void commandEnded(OdEdCommand* c, OdEdCommandContext*) override { note("ended", c); }
  void commandCancelled(OdEdCommand* c, OdEdCommandContext*) override { note("cancelled", c); }
  void commandFailed(OdEdCommand* c, OdEdCommandContext*) override { note("failed", c); }
  OdEdCommandPtr unknownCommand(const OdString& name, OdEdCommandContext*) override
  {
    log.push_back("unknown " + name.toUtf8());
    return substitute;
  }

private:
  // Uses the global name, so the log reads the same whether a command was called by its global or
  // its local name.
  void note(const char* what, OdEdCommand* c) { log.push_back(std::string(what) + " " + c->globalName().toUtf8()); }
};

class OdEdCommandStackTest : public OdEdTest
{
protected:
  void SetUp() override
  {
    OdEdTest::SetUp();
    odedRegCmds()->addReactor(&m_reactor);
  }
  // Takes the reactor off before the base TearDown, which shuts the editor down. The reactor is a
  // member of the fixture and must not stay registered on the shared stack after the test.
  void TearDown() override
  {
    odedRegCmds()->removeReactor(&m_reactor);
    OdEdTest::TearDown();
  }
  OdStaticRxObject<LogReactor> m_reactor;
};

TEST_F(OdEdCommandStackTest, LookupByGlobalOrLocalNameIgnoringCase)
{
  OdStaticRxObject<TestCommand> line(OD_T("Draw"), OD_T("LINE"), OD_T("Linie"));
  OdStaticRxObject<TestCommand> circle(OD_T("Draw"), OD_T("circle"), OD_T("Kreis"));
  OdEdCommandStackPtr pStack = odedRegCmds();
  pStack->addCommand(&line);
  pStack->addCommand(&circle);
  // A leading "_" limits the lookup to global names, so "_linie" finds nothing although "Linie"
  // does. The "." may stand before or after it. A bare "_" leaves an empty name, which matches no
  // command.
  struct Case
  {
    const OdChar* name;
    OdEdCommand* found;
  } cases[] = {
    {OD_T("line"), &line},     {OD_T("Linie"), &line},    {OD_T("_LINE"), &line},   {OD_T("_linie"), nullptr},
    {OD_T(".kreis"), &circle}, {OD_T("_.circle"), &circle}, {OD_T("._Circle"), &circle}, {OD_T("arc"), nullptr},
    {OD_T(""), nullptr},       {OD_T("_"), nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pStack->lookupCmd(c.name).get(), c.found) << c.name;
  // "line" is the global name, and the local one is "Linie", so a search of local names alone
  // misses it.
  EXPECT_EQ(pStack->lookupCmd(OD_T("line"), OdEdCommandStack::kLocalNames).get(), nullptr);
  // The group name ignores case as well. A group that lacks the command gives null: the search
  // does not fall back to the other groups.
  EXPECT_EQ(pStack->lookupCmd(OD_T("line"), OdEdCommandStack::kGlobalNames, OD_T("draw")).get(), &line);
  EXPECT_EQ(pStack->lookupCmd(OD_T("line"), OdEdCommandStack::kGlobalNames, OD_T("Modify")).get(), nullptr);

  // An undefined command is found only with ".".
  line.undefine(true);
  // Undefining hides the command from a plain lookup but leaves it on the stack, so
  // undefine(false) brings it back without adding it again.
  EXPECT_EQ(pStack->lookupCmd(OD_T("line")).get(), nullptr);
  EXPECT_EQ(pStack->lookupCmd(OD_T(".line")).get(), &line);
  line.undefine(false);
  EXPECT_EQ(pStack->lookupCmd(OD_T("line")).get(), &line);
  // The commands are locals of this test, so they have to leave the shared stack before they are
  // destroyed.
  pStack->removeGroup(OD_T("Draw"));
}

TEST_F(OdEdCommandStackTest, DuplicatesGroupsAndRemoval)
{
  OdStaticRxObject<TestCommand> a(OD_T("ModA"), OD_T("run"), OD_T(""));
  // Differs from the first command in case alone, in both group and name, and so counts as the
  // same key.
  OdStaticRxObject<TestCommand> again(OD_T("moda"), OD_T("RUN"), OD_T(""));
  OdStaticRxObject<TestCommand> other(OD_T("ModB"), OD_T("run"), OD_T(""));
  OdStaticRxObject<TestCommand> b2(OD_T("ModB"), OD_T("stop"), OD_T(""));
  OdStaticRxObject<TestCommand> unnamed(OD_T("ModB"), OD_T(""), OD_T(""));
  OdEdCommandStackPtr pStack = odedRegCmds();
  pStack->addCommand(&a);
  // The catch block checks the error code, which EXPECT_THROW would not see.
  try
  {
    pStack->addCommand(&again);
    ADD_FAILURE() << "duplicate accepted";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eDuplicateKey);
  }
  EXPECT_THROW(pStack->addCommand(nullptr), OdError);
  EXPECT_THROW(pStack->addCommand(&unnamed), OdError);
  pStack->addCommand(&other);  // the same name in another group
  pStack->addCommand(&b2);

  // The newer group shadows the older one.
  EXPECT_EQ(pStack->lookupCmd(OD_T("run")).get(), &other);
  EXPECT_EQ(pStack->lookupCmd(OD_T("run"), OdEdCommandStack::kGlobalNames, OD_T("ModA")).get(), &a);

  // Raw pointers are collected to compare identity: two of the commands are called "run", so names
  // would not tell them apart.
  std::vector<OdEdCommand*> all;
  for (OdEdCommandIteratorPtr it = pStack->newIterator(); !it->done(); it->next())
    all.push_back(it->command().get());
  // Goes group by group, the older group first, even though lookup prefers the newer one. The
  // refused commands have left no trace.
  EXPECT_EQ(all, (std::vector<OdEdCommand*>{&a, &other, &b2}));
  std::vector<std::string> groups;
  for (OdRxDictionaryIteratorPtr it = pStack->newGroupIterator(); !it->done(); it->next())
  {
    // Each group is an entry whose object is itself a dictionary of commands, hence the cast and
    // the count: ModB holds "run" and "stop", so 2.
    OdRxDictionaryPtr pCommands = it->object();
    groups.push_back(it->getKey().toUtf8() + ":" + std::to_string(pCommands->numEntries()));
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"ModA:1", "ModB:2"}));

  // Returns the command it took off, and null the second time, when there is nothing left to
  // remove. With the newer "run" gone, the one in ModA is found again.
  EXPECT_EQ(pStack->removeCmd(OD_T("ModB"), OD_T("RUN")).get(), &other);
  EXPECT_EQ(pStack->removeCmd(OD_T("ModB"), OD_T("run")).get(), nullptr);
  EXPECT_EQ(pStack->lookupCmd(OD_T("run")).get(), &a);
  pStack->removeGroup(OD_T("modb"));
  // An unknown group is no error and tells the reactors nothing.
  pStack->removeGroup(OD_T("NoSuchGroup"));
  EXPECT_EQ(pStack->lookupCmd(OD_T("stop")).get(), nullptr);
  pStack->removeGroup(OD_T("ModA"));
  EXPECT_TRUE(pStack->newIterator()->done());
  // Three commands were added and three removed. The three refused additions and the failed
  // removal do not appear.
  EXPECT_EQ(m_reactor.log, (std::vector<std::string>{"added run", "added run", "added stop", "removed run",
                                                      "removed stop", "removed run"}));
}

TEST_F(OdEdCommandStackTest, ExecutionTellsTheReactorsAndPassesExceptionsOn)
{
  int runs = 0;
  OdStaticRxObject<TestCommand> ok(OD_T("T"), OD_T("ok"), OD_T(""), [&](OdEdCommandContext*) { ++runs; });
  // The body asks for a point and lets the exception out: "^C" in the script becomes OdEdCancel
  // and leaves through executeCommand.
  OdStaticRxObject<TestCommand> cancel(OD_T("T"), OD_T("cancel"), OD_T(""), [](OdEdCommandContext* pCtx) {
    OdDbCommandContextPtr(pCtx)->dbUserIO()->getPoint(OD_T("P:"));
  });
  OdStaticRxObject<TestCommand> fail(OD_T("T"), OD_T("fail"), OD_T(""),
                                     [](OdEdCommandContext*) { throw OdError(eInvalidInput); });
  OdStaticRxObject<TestCommand> keyword(OD_T("T"), OD_T("keyword"), OD_T(""), [](OdEdCommandContext* pCtx) {
    OdDbCommandContextPtr(pCtx)->dbUserIO()->getPoint(OD_T("P:"), 0, nullptr, OD_T("Exit"));
  });
  OdEdCommandStackPtr pStack = odedRegCmds();
  for (OdEdCommand* c : {static_cast<OdEdCommand*>(&ok), static_cast<OdEdCommand*>(&cancel),
                         static_cast<OdEdCommand*>(&fail), static_cast<OdEdCommand*>(&keyword)})
    pStack->addCommand(c);
  // Drops the "added" lines, so the expected list below starts with the first run.
  m_reactor.log.clear();

  // One script serves all the commands. "ok" and "fail" ask for nothing, so "^C" reaches "cancel"
  // and "ex", short for Exit, reaches "keyword".
  ExDbCommandContextPtr pCtx = context({OD_T("^C"), OD_T("ex")});
  pStack->executeCommand(OD_T("OK"), pCtx.get());
  EXPECT_THROW(pStack->executeCommand(OD_T("cancel"), pCtx.get()), OdEdCancel);
  // The stack also runs a command passed directly, without a lookup by name.
  EXPECT_THROW(pStack->executeCommand(&fail, pCtx.get()), OdError);
  EXPECT_THROW(pStack->executeCommand(OD_T("keyword"), pCtx.get()), OdEdKeyword);
  EXPECT_EQ(runs, 1);

  // An unknown name asks the reactors; a command they answer runs.
  try
  {
    pStack->executeCommand(OD_T("nosuch"), pCtx.get());
    ADD_FAILURE();
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eKeyNotFound);
  }
  m_reactor.substitute = &ok;
  pStack->executeCommand(OD_T("nosuch"), pCtx.get());
  EXPECT_EQ(runs, 2);
  // OdEdCancel alone is reported as cancelled here. The other exceptions, an uncaught keyword
  // included, are reported as failed. The substitute runs with its own start and end lines, under
  // its own name.
  EXPECT_EQ(m_reactor.log,
            (std::vector<std::string>{"start ok", "ended ok", "start cancel", "cancelled cancel", "start fail",
                                      "failed fail", "start keyword", "failed keyword", "unknown nosuch",
                                      "unknown nosuch", "start ok", "ended ok"}));
  // The reactor belongs to the fixture and outlives the local command, so its smart pointer has to
  // let go of it first.
  m_reactor.substitute = nullptr;
  pStack->removeGroup(OD_T("T"));
}

// Draws a polyline-like list of points until Enter; "Undo" drops the last
// point, "Exit" ends; a selection names the objects to keep.
TEST_F(OdEdCommandStackTest, CommandRunsOnScriptedAnswers)
{
  std::vector<OdGePoint3d> points;
  OdDbSelectionSetPtr pKept;
  OdStaticRxObject<TestCommand> draw(OD_T("Test"), OD_T("drawpoints"), OD_T("punkte"), [&](OdEdCommandContext* pCtx) {
    OdDbCommandContextPtr pDbCtx(pCtx);
    OdDbUserIO* pIO = pDbCtx->dbUserIO();
    EXPECT_EQ(pDbCtx->database(), m_pDb.get());
    pKept = pIO->select(OD_T("Select objects:"));
    for (;;)
    {
      // The try block is inside the loop, so a keyword ends one prompt and not the command.
      // getPoint throws before push_back runs, which leaves the list as it was.
      try
      {
        points.push_back(pIO->getPoint(points.empty() ? OD_T("First point:") : OD_T("Next point [Undo/Exit]:"),
                                       OdEd::kGptRubberBand, nullptr, OD_T("Zurück Ende _ Undo Exit")));
      }
      catch (const OdEdKeyword& kw)
      {
        // The keyword arrives under its global name, so "Ende" and "_exit" both compare equal to
        // "Exit".
        if (kw.keyword() == OD_T("Exit"))
          return;
        // Undo at the first prompt has nothing to drop, and pop_back on an empty vector is
        // undefined.
        if (!points.empty())
          points.pop_back();
      }
      catch (const OdEdEmptyInput&)
      {
        return;
      }
    }
  });
  odedRegCmds()->addCommand(&draw);

  OdDbObjectIdArray ids;
  ids.append(m_pDb->getLayerTableId());
  // context() replaces m_pSource, so it has to run before the answers are appended.
  ExDbCommandContextPtr pCtx = context({});
  // The first empty answer ends the selection. Then come (0, 0) and (10, 0), "zur" is short for
  // Zurück and drops the latter, "@0,5" gives (10, 5), "1,1" follows and "_exit" ends the command.
  // Three points are left.
  m_pSource->appendSelect(ids).appendScript(
    {OD_T(""), OD_T("0,0"), OD_T("@10,0"), OD_T("zur"), OD_T("@0,5"), OD_T("1,1"), OD_T("_exit")});
  odedRegCmds()->executeCommand(OD_T("Punkte"), pCtx.get());
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1], OdGePoint3d(10, 5, 0));  // from the last point entered, which the undo does not change
  EXPECT_EQ(points[2], OdGePoint3d(1, 1, 0));
  ASSERT_FALSE(pKept.isNull());
  EXPECT_TRUE(pKept->isMember(ids[0]));
  // Nothing left over shows that each answer went to the prompt it was meant for.
  EXPECT_EQ(m_pSource->remaining(), 0u);

  // Enter at the point prompt ends it too.
  points.clear();
  pCtx = context({});
  m_pSource->appendSelect(ids).appendScript({OD_T(""), OD_T("2,2"), OD_T("")});
  odedRegCmds()->executeCommand(OD_T("_drawpoints"), pCtx.get());
  EXPECT_EQ(points.size(), 1u);
  EXPECT_EQ(m_reactor.log.back(), "ended drawpoints");
  odedRegCmds()->removeGroup(OD_T("Test"));
}

TEST_F(OdEdCommandStackTest, ContextDataAndKinds)
{
  ExDbCommandContextPtr pCtx = context({});
  // Stands in for any OdRxObject, since the context stores data by that base class.
  OdDbSelectionSetPtr pData = OdDbSelectionSet::createObject();
  pCtx->setArbitraryData(OD_T("SplineObject"), pData.get());
  EXPECT_EQ(pCtx->arbitraryData(OD_T("SplineObject")).get(), static_cast<OdRxObject*>(pData.get()));
  // The keys of this data are case-sensitive, unlike command names.
  EXPECT_TRUE(pCtx->arbitraryData(OD_T("splineobject")).isNull());
  pCtx->setArbitraryData(OD_T("SplineObject"), nullptr);
  EXPECT_TRUE(pCtx->arbitraryData(OD_T("SplineObject")).isNull());

  // The context is a drawing context; its database must be a drawing.
  OdEdCommandContextPtr pEd = pCtx;
  EXPECT_FALSE(OdDbCommandContext::cast(pEd).isNull());
  EXPECT_EQ(pCtx->database(), m_pDb.get());
  // The context takes any object as its database when it is created. The kind is checked when
  // database() is called, and null passes through as null.
  ExDbCommandContextPtr pOdd = ExDbCommandContext::createObject(pCtx->userIO(), pData.get());
  EXPECT_THROW(pOdd->database(), OdError_NotThatKindOfClass);
  ExDbCommandContextPtr pNone = ExDbCommandContext::createObject(pCtx->userIO(), nullptr);
  EXPECT_EQ(pNone->database(), nullptr);
}
} // namespace
