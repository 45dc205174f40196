// The hide and show commands typed at the console: hiding the selection,
// the rest and the reverse, showing levels again through the "Unblank"
// dialog, sub-entity selections, undo, and levels that outlive the drawing's
// file being saved, closed and opened.
#include "kvnBlankCommands.h"
#include "kvnBlankManager.h"
#include "kvnDraftToolsModule.h"

#include "IkvnAppProps.h"
#include "kvnConsoleService.h"
#include "kvnIBaseCadModule.h"
#include "../../module/tests/kvnDraftPropsTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"

#include <QMap>
#include <QObject>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

namespace {

class BlankCommandsTest : public kvnDraftPropsTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startDraftTools(OD_T("kvnBlankCommandsTests")));
    // unblankDialogRunner() returns a reference to one shared function object. Tests that install
    // their own lambda overwrite it, so the present runner is copied here for TearDown to put
    // back.
    m_runner = kvn::blanking::unblankDialogRunner();
  }
  void TearDown() override
  {
    // A test's lambda may hold references to locals that are gone by now, so it must be replaced
    // before anything can call it again.
    kvn::blanking::unblankDialogRunner() = m_runner;
    kvnFindService<IkvnPicking>()->setSelectionHasSubentities(false);
    stopWithProps();
  }
  // A new drawing with six lines (saved at path when one is given).
  void newDrawing(const QString& path = QString())
  {
    ASSERT_TRUE(m_console->runScript({path.isEmpty() ? QStringLiteral("qnew") : QStringLiteral("qnew \"%1\"").arg(path)}));
    m_ids.clear();
    // The block stays open for write only until this function returns; the commands typed
    // afterwards open it for themselves.
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 6; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setEndPoint(OdGePoint3d(i + 1, 1, 0));
      m_ids.append(space->appendOdDbEntity(line));
    }
  }
  void select(std::initializer_list<int> indexes)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
    for (int i : indexes)
      set->append(m_ids[i]);
    m_console->setWorkingSelectionSet(db(), set);
  }
  int selected() const
  {
    OdDbSelectionSetPtr set = m_console->workingSelectionSet(db());
    return set.isNull() ? 0 : int(set->numEntities());
  }
  // "v" visible, "-" hidden, per line.
  std::string visibility() const
  {
    std::string out;
    for (const OdDbObjectId& id : m_ids)
    {
      // The second argument lets erased entities open too, so '?' marks only an id that cannot be
      // opened at all.
      OdDbEntityPtr e = id.openObject(OdDb::kForRead, true);
      out += e.isNull() ? '?' : e->visibility() == OdDb::kVisible ? 'v' : '-';
    }
    return out;
  }
  void type(const QString& command) { m_console->executeCommand(command); }
  kvnBlankManager& manager() { return getBaseCadModule()->getBlankManager(); }
  // A variable that was never written reads as false, the same as one that was cleared.
  bool blankedVar() const { return m_props.values.value(QStringLiteral("Vars/DidBlankEntities"), false); }
  QString lastLines(int n) const { return m_console->history().mid(m_console->history().size() - n).join(QLatin1Char('|')); }

  OdDbObjectIdArray m_ids;
  kvn::blanking::UnblankDialogRunner m_runner;
};

TEST_F(BlankCommandsTest, HideTheSelectionTheRestAndTheReverseAndShowAll)
{
  newDrawing();
  type(QStringLiteral("blank_selected"));
  EXPECT_EQ(visibility(), "vvvvvv") << "no selection: nothing, and no question";
  EXPECT_TRUE(m_console->isIdle());

  select({0, 1});
  type(QStringLiteral("blank_selected"));
  EXPECT_EQ(visibility(), "--vvvv");
  EXPECT_EQ(selected(), 0) << "the selection is cleared";
  EXPECT_TRUE(blankedVar());

  select({2});
  type(QStringLiteral("_blank_unselected"));
  EXPECT_EQ(visibility(), "--v---");
  EXPECT_EQ(selected(), 1) << "the selection stays";
  ASSERT_EQ(manager().levelCount(db()), 2u);
  EXPECT_EQ(manager().groups(db())[1].size(), 3u) << "hidden ones are not hidden again";

  // The only visible line, 2, becomes the new single level while the lines of both older levels
  // are shown. A second reverse swaps the two sets back, but the two former levels stay merged
  // into one.
  type(QStringLiteral("blank_reverse"));
  EXPECT_EQ(visibility(), "vv-vvv");
  EXPECT_EQ(manager().levelCount(db()), 1u);
  type(QStringLiteral("blank_reverse"));
  EXPECT_EQ(visibility(), "--v---");

  type(QStringLiteral("blank_unblank_all"));
  EXPECT_EQ(visibility(), "vvvvvv");
  EXPECT_FALSE(blankedVar());
  EXPECT_EQ(manager().levelCount(db()), 0u);

  // Without a selection everything visible goes as one level; undo takes it back.
  m_console->clearSelection(db());
  OdDbEntityPtr(m_ids[5].safeOpenObject(OdDb::kForWrite))->setVisibility(OdDb::kInvisible);
  type(QStringLiteral("blank_unselected"));
  EXPECT_EQ(visibility(), "------");
  EXPECT_EQ(manager().groups(db()).back().size(), 5u) << "hidden by other means: not collected";
  // Undo has to take back both the visibility of the five lines and the manager's record of the
  // level; a level left behind would name entities that are visible again.
  type(QStringLiteral("undo"));
  EXPECT_EQ(visibility(), "vvvvv-");
  EXPECT_EQ(manager().levelCount(db()), 0u) << "the level went with the undo";
  type(QStringLiteral("blank_unblank_all"));
  EXPECT_EQ(visibility(), "vvvvv-") << "never shows what others hid";
}

TEST_F(BlankCommandsTest, ReverseWithoutAnyLevelDoesNothing)
{
  newDrawing();
  // The drawing has no entry in the manager yet, which is a different case from the entry emptied
  // further down: here the visible lines are left alone.
  type(QStringLiteral("blank_reverse"));
  EXPECT_EQ(visibility(), "vvvvvv");
  select({0});
  type(QStringLiteral("blank_selected"));
  // Showing everything removes the levels but leaves the drawing's entry in place, so the next
  // reverse has nothing to show and still hides all six lines.
  type(QStringLiteral("blank_unblank_all"));
  type(QStringLiteral("blank_reverse"));
  EXPECT_EQ(visibility(), "------") << "an emptied entry: every visible entity is hidden";
}

TEST_F(BlankCommandsTest, ASubEntitySelectionIsRefusedByUnselectedAndReverse)
{
  newDrawing();
  select({0});
  type(QStringLiteral("blank_selected"));
  select({1});
  kvnFindService<IkvnPicking>()->setSelectionHasSubentities(true);
  for (const char* command : {"blank_unselected", "blank_reverse"})
  {
    type(QString::fromLatin1(command));
    // Three lines are joined and searched, so the message need not be the very last output of the
    // command.
    EXPECT_TRUE(lastLines(3).contains(QStringLiteral("Canceled: Selection has subents!"))) << command << lastLines(3);
    EXPECT_EQ(visibility(), "-vvvvv") << command;
  }
  type(QStringLiteral("blank_selected"));
  EXPECT_EQ(visibility(), "--vvvv") << "hiding the selection has no such check";
}

TEST_F(BlankCommandsTest, TheUnblankDialogShowsLevelsDownToTheChosenOne)
{
  newDrawing();
  struct Seen
  {
    QString title;
    QDialogButtonBox::StandardButtons buttons;
    QString xml;
    QStringList choices;
  } seen;
  // The dialog answers: a level typed in (empty for none), then Ok or Cancel.
  QString answer;
  bool accept = true;
  // The lambda stands in for the dialog and captures the test's locals by reference, so changing
  // answer or accept between commands changes what the next "dialog" does.
  kvn::blanking::unblankDialogRunner() = [&](ConfigurablePropBase* source, const OdString& title,
                                             QDialogButtonBox::StandardButtons buttons) {
    seen.title = title.toQString();
    seen.buttons = buttons;
    OdString xml;
    // The values are read before any answer is set, so seen.xml holds the level as offered, not
    // the one typed in.
    source->getPropertyValuesXml(xml);
    seen.xml = xml.toQString();
    OdStringArray values, icons;
    EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("level"), values, icons));
    seen.choices.clear();
    for (const OdString& v : values)
      seen.choices << v.toQString();
    OdPropSource::Action_t action = 0;
    if (!answer.isEmpty())
    {
      EXPECT_TRUE(source->setPropertyValue(OD_T("level"), OdString::fromQString(answer), action));
    }
    return accept;
  };

  // No level: a message and Ok alone; nothing changes.
  type(QStringLiteral("blank_unblank"));
  EXPECT_EQ(seen.title, QStringLiteral("Unblank"));
  EXPECT_EQ(seen.buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
  EXPECT_TRUE(seen.xml.contains(QStringLiteral("No blanked entities available"))) << seen.xml;
  EXPECT_TRUE(seen.xml.contains(QStringLiteral("Enabled=\"false\""))) << seen.xml;
  EXPECT_TRUE(seen.choices.isEmpty());

  // This builds three levels of two lines each: level 0 is {0, 1}, level 1 is {2, 3} and level 2
  // is {4, 5}.
  for (int i : {0, 1, 2})
  {
    select({i * 2, i * 2 + 1});
    type(QStringLiteral("blank_selected"));
  }
  ASSERT_EQ(visibility(), "------");

  // Cancel changes nothing; the newest level is offered first.
  accept = false;
  type(QStringLiteral("blank_unblank"));
  EXPECT_EQ(seen.buttons, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(seen.choices, QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
  EXPECT_TRUE(seen.xml.contains(QStringLiteral("Value=\"2\""))) << seen.xml;
  EXPECT_TRUE(seen.xml.contains(QStringLiteral("Till level"))) << seen.xml;
  EXPECT_FALSE(seen.xml.contains(QStringLiteral("No blanked entities")));
  EXPECT_EQ(visibility(), "------");

  // Ok as offered shows the newest level only.
  accept = true;
  type(QStringLiteral("blank_unblank"));
  EXPECT_EQ(visibility(), "----vv");
  EXPECT_TRUE(blankedVar());
  // A text that is no number reads as 0: all the rest.
  answer = QStringLiteral("x");
  type(QStringLiteral("blank_unblank"));
  EXPECT_EQ(visibility(), "vvvvvv");
  EXPECT_FALSE(blankedVar());
  EXPECT_EQ(manager().levelCount(db()), 0u);
}

TEST_F(BlankCommandsTest, HiddenLevelsOutliveSaveCloseAndOpen)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan.dwg"));
  newDrawing(path);
  select({1, 2});
  type(QStringLiteral("blank_selected"));
  select({4});
  type(QStringLiteral("blank_selected"));
  ASSERT_EQ(visibility(), "v--v-v");
  // Object ids belong to the open database and are of no use once it is closed. Handles are stored
  // in the file, so they find the same lines after it is opened again.
  std::vector<OdDbHandle> handles;
  for (const OdDbObjectId& id : m_ids)
    handles.push_back(id.getHandle());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qsave"), QStringLiteral("close")}));
  ASSERT_EQ(m_console->documentCount(), 0);
  EXPECT_EQ(manager().levelCount(nullptr), 0u);

  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), path}));
  ASSERT_NE(db(), nullptr);
  m_ids.clear();
  for (const OdDbHandle& h : handles)
    m_ids.append(db()->getOdDbObjectId(h));
  EXPECT_EQ(visibility(), "v--v-v");
  EXPECT_EQ(manager().levelCount(db()), 2u);
  type(QStringLiteral("blank_unblank"));  // the default runner: no property services here, nothing
  EXPECT_EQ(visibility(), "v--v-v");
  kvn::blanking::unblankDialogRunner() = [](ConfigurablePropBase*, const OdString&, QDialogButtonBox::StandardButtons) {
    return true;
  };
  type(QStringLiteral("blank_unblank"));
  EXPECT_EQ(visibility(), "v--vvv");
  type(QStringLiteral("blank_unblank_all"));
  EXPECT_EQ(visibility(), "vvvvvv");
}

TEST_F(BlankCommandsTest, ClosingABackgroundDrawingLeavesTheCurrentOneHidden)
{
  newDrawing();
  // This pointer keeps the database alive after its document is closed, so that its entity can
  // still be opened and checked below.
  OdDbDatabasePtr background = db();
  select({0});
  type(QStringLiteral("blank_selected"));
  // newDrawing() clears m_ids, so the first drawing's ids have to be copied before it is called
  // again.
  const OdDbObjectIdArray first = m_ids;
  newDrawing();
  select({1});
  type(QStringLiteral("blank_selected"));
  ASSERT_EQ(visibility(), "v-vvvv");
  // The address is kept only to be compared later; it is not dereferenced once the pointer has
  // been released.
  const OdDbDatabase* backgroundAddress = background.get();
  ASSERT_TRUE(m_console->closeDocument(background, false));
  EXPECT_EQ(OdDbEntityPtr(first[0].openObject())->visibility(), OdDb::kInvisible) << "the closed drawing is not touched";
  background.release();
  EXPECT_EQ(visibility(), "v-vvvv") << "the current drawing keeps its hidden entities";
  EXPECT_EQ(manager().levelCount(db()), 1u);
  EXPECT_FALSE(blankedVar()) << "cleared as a drawing is let go";
  EXPECT_NE(db(), backgroundAddress);
  kvnDraftToolsModule* module = dynamic_cast<kvnDraftToolsModule*>(getBaseCadModule());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->currentDatabase(), db());
}

TEST_F(BlankCommandsTest, TheUnselectedTraversalAnswersAsAPlainSearchInAnyOrder)
{
  newDrawing();
  OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < 300; ++i)
    m_ids.append(space->appendOdDbEntity(OdDbLine::createObject()));
  space.release();
  // A fixed seed gives the same selections and orders on every run, so a failing round can be
  // repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round)
  {
    OdDbObjectIdArray selected;
    for (const OdDbObjectId& id : m_ids)
      if (random() % 3 == 0)
        selected.append(id);
    std::vector<OdDbObjectId> order(m_ids.begin(), m_ids.end());
    // Even rounds visit the lines in the order they were added, odd ones in a shuffled order.
    // Shuffling makes ids arrive behind the traversal's cursor as well as ahead of it, where
    // walking in step alone would miss selected lines.
    if (round % 2)
      std::shuffle(order.begin(), order.end(), random);
    kvn::blanking::TraverseBlockTableForBlankUnselectedAlgo algo(&selected);
    OdDbObjectIdArray expected;
    for (const OdDbObjectId& id : order)
    {
      OdDbEntityPtr entity = id.safeOpenObject();
      algo.process(entity);
      if (!selected.contains(id))
        expected.append(id);
    }
    // The arrays are compared element by element, so the result must also keep the order in which
    // entities were processed.
    EXPECT_EQ(algo.result, expected) << round;
  }
}

} // namespace

