// The select-by and unselect-by commands typed at the console, with their
// dialogs answered.
#include "kvnSelectionCommandsFixture.h"

namespace {

using namespace kvnSelectionTesting;
using SelectByCommandsTest = SelectionCommandsTest;

const int kOkCancel = int(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

// The numbers given to select() and returned by selected() are positions in m_ids. The order
// counts too: object 5 was selected first and stays in front, and the two objects on Lawn follow
// it, which gives {5, 1, 2}.
TEST_F(SelectByCommandsTest, SelectByLayerAddsToTheSelection)
{
  newDrawing();
  select({5});
  // The answer has to be in place before the command is typed, because the dialog is shown and
  // answered while type() runs.
  m_work.answer = tick({QStringLiteral("Lawn")});
  type(QStringLiteral("select_by_layer"));
  ASSERT_EQ(m_work.shown.size(), 1);
  const Shown& seen = m_work.shown[0];
  EXPECT_EQ(seen.title, QStringLiteral("Select by layer"));
  EXPECT_EQ(seen.buttons, kOkCancel);
  EXPECT_EQ(seen.values.value(QStringLiteral("#selectbylayerpanel#layer[0]")), QStringLiteral("0"));
  EXPECT_EQ(seen.values.value(QStringLiteral("#selectbylayerpanel#count[0]")), QStringLiteral("1"))
      << "the invisible line is not counted";
  // The rows are sorted by layer name, so "0" is row 0 and Lawn is row 1 with its two objects.
  EXPECT_EQ(seen.values.value(QStringLiteral("#selectbylayerpanel#count[1]")), QStringLiteral("2"));
  EXPECT_EQ(selected(), (std::vector<int>{5, 1, 2}));
  EXPECT_TRUE(didSelect());
  EXPECT_FALSE(journalCalls(QStringLiteral("setSelectionDisplay")).isEmpty());
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(SelectByCommandsTest, EverySelectCommandSelectsByItsProperty)
{
  const struct
  {
    const char* command;
    const char* title;
    QStringList ticked;
    std::vector<int> result;
  } cases[] = {
      {"select_by_color", "Select by color", {QStringLiteral("id: 1")}, {2}},
      {"select_by_linetype", "Select by linetype", {QStringLiteral("ByLayer")}, {0, 1, 2, 4, 5}},
      {"select_by_lineweight", "Select by lineWeight", {QStringLiteral("0.25 mm")}, {4}},
      {"select_by_type", "Select by types", {QStringLiteral("Text")}, {5}},
      {"select_by_hyperlink", "Select by hyperlink", {QStringLiteral("https://example.org/oak")}, {0}},
  };
  newDrawing();
  // Gives object 0 the link that the last case ticks; it has to be set before that command
  // collects the hyperlinks.
  ASSERT_TRUE(kvn::db::props::setEntityHyperLink(m_ids[0], OD_T("https://example.org/oak")));
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.command);
    // Both resets are needed in each round: the commands add to what is already selected, and the
    // shown dialogs pile up, while each case expects exactly one dialog and only its own objects.
    m_console->clearSelection(db());
    m_work.shown.clear();
    m_work.answer = tick(c.ticked);
    type(QString::fromLatin1(c.command));
    ASSERT_EQ(m_work.shown.size(), 1);
    EXPECT_EQ(m_work.shown[0].title, QLatin1String(c.title));
    EXPECT_EQ(selected(), c.result);
  }
}

// The first dialog is answered with 0, the other two with no row ticked. Object 0 is selected
// beforehand so that unselect_by_layer has members to list; with an empty selection an unselect
// command shows a warning in place of its dialog.
TEST_F(SelectByCommandsTest, CancelOrNothingTickedLeavesTheSelection)
{
  newDrawing();
  select({0});
  m_work.answer = [](OdPropSource*, Shown&) { return 0; };
  type(QStringLiteral("select_by_layer"));
  m_work.answer = tick({});
  type(QStringLiteral("select_by_color"));
  type(QStringLiteral("unselect_by_layer"));
  EXPECT_EQ(m_work.shown.size(), 3);
  EXPECT_EQ(selected(), (std::vector<int>{0}));
  EXPECT_FALSE(didSelect());
}

// The rows of an unselect dialog are built from the selection alone. Of objects 1, 5 and 2, the
// first and last lie on Lawn and 5 on layer "0", which makes two rows; ticking Lawn leaves {5}.
TEST_F(SelectByCommandsTest, UnselectKeepsTheMembersNotTicked)
{
  newDrawing();
  select({1, 5, 2});
  m_work.answer = tick({QStringLiteral("Lawn")});
  type(QStringLiteral("unselect_by_layer"));
  ASSERT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Unselect by layer"));
  EXPECT_EQ(m_work.shown[0].values.value(QStringLiteral("#selectbylayerpanel#count[1]")), QStringLiteral("2"));
  EXPECT_FALSE(m_work.shown[0].values.contains(QStringLiteral("#selectbylayerpanel#row[2]")))
      << "only the values of the selection: 0 and Lawn";
  EXPECT_EQ(selected(), (std::vector<int>{5}));
  EXPECT_TRUE(didSelect());

  // Taking out everything empties the selection and leaves the variable alone.
  select({0, 5});
  m_props.values.clear();
  // The number of writes is kept from before the command, since the counter runs on through the
  // whole test and only a difference tells whether this command wrote a variable.
  const int sets = m_props.sets;
  // Object 5 lies on "0" and object 0 on Paving, so these two ticks cover the whole selection.
  m_work.answer = tick({QStringLiteral("0"), QStringLiteral("Paving")});
  type(QStringLiteral("unselect_by_layer"));
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(m_props.sets, sets);

  // Unselect by line weight and by type with their titles.
  select({0, 4, 5});
  m_work.shown.clear();
  m_work.answer = tick({QStringLiteral("0.25 mm")});
  type(QStringLiteral("unselect_by_lineweight"));
  // The second command works on what the first one left: 0.25 mm takes object 4 out of {0, 4, 5},
  // then Line takes out object 0, and the text, object 5, remains.
  m_work.answer = tick({QStringLiteral("Line")});
  type(QStringLiteral("unselect_by_type"));
  ASSERT_EQ(m_work.shown.size(), 2);
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Unselect by lineWeight"));
  EXPECT_EQ(m_work.shown[1].title, QStringLiteral("Unselect by types"));
  EXPECT_EQ(selected(), (std::vector<int>{5}));
}

TEST_F(SelectByCommandsTest, UnselectWithoutASelectionWarnsAndChangesNothing)
{
  newDrawing();
  // Every dialog is accepted, so a command that went on after its warning would show a further
  // dialog and break the count of two.
  m_work.answer = [](OdPropSource*, Shown&) { return 1; };
  type(QStringLiteral("unselect_by_lineweight"));
  type(QStringLiteral("unselect_by_text"));
  ASSERT_EQ(m_work.shown.size(), 2) << "the warnings only";
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Unselect by lineweight"));
  EXPECT_EQ(m_work.shown[0].buttons, int(QDialogButtonBox::Close));
  EXPECT_EQ(m_work.shown[0].values.value(QStringLiteral("message")), QStringLiteral("No selection available!"));
  EXPECT_EQ(m_work.shown[1].title, QStringLiteral("Unselect by text"));
  EXPECT_TRUE(selected().empty());
  EXPECT_FALSE(didSelect());
  EXPECT_TRUE(m_console->isIdle());
}

// Without match_case_flag "OAK" finds the text of object 5 in spite of its case, which adds 5 to
// {0}. The second search respects case, and "oak" still matches the same text and takes it out
// again.
TEST_F(SelectByCommandsTest, TextSearchSelectsAndUnselects)
{
  newDrawing();
  select({0});
  m_work.answer = search(QStringLiteral("OAK"), {QStringLiteral("whole_words_flag")});
  type(QStringLiteral("select_by_text"));
  ASSERT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Search Options"));
  EXPECT_EQ(selected(), (std::vector<int>{0, 5}));

  m_work.answer = search(QStringLiteral("oak"), {QStringLiteral("match_case_flag")});
  type(QStringLiteral("unselect_by_text"));
  EXPECT_EQ(selected(), (std::vector<int>{0}));

  // Taking out the last member commits the empty selection.
  select({5});
  // Cleared so that values left by the two commands above cannot satisfy the last check.
  m_props.values.clear();
  m_work.answer = search(QStringLiteral("Old"));
  type(QStringLiteral("unselect_by_text"));
  EXPECT_TRUE(selected().empty());
  // This differs from unselect_by_layer, which writes no variable when it empties the selection.
  EXPECT_TRUE(didSelect());
}

TEST_F(SelectByCommandsTest, AnEmptySearchSelectsNothingAndSaysSo)
{
  newDrawing();
  m_work.answer = search(QString());
  // The history is emptied first, so the message found below was printed by this command.
  m_console->clearHistory();
  type(QStringLiteral("select_by_text"));
  EXPECT_TRUE(selected().empty()) << "an empty search used to match every text";
  EXPECT_TRUE(m_console->history().join(QLatin1Char('|')).contains(QStringLiteral("nothing was searched for")))
      << m_console->history().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(didSelect());

  // The same empty search is still the answer here; unselecting by it must take nothing out.
  select({5});
  type(QStringLiteral("unselect_by_text"));
  EXPECT_EQ(selected(), (std::vector<int>{5}));
}

// Runs a command on a drawing that is not the current one. Its dialog has to list that drawing's
// layers and its result has to land in that drawing's selection.
TEST_F(SelectByCommandsTest, TheCommandsDrawingIsUsedWhenAnotherIsCurrent)
{
  newDrawing();
  // The smart pointer holds a reference to the first drawing, which is used again after "qnew" has
  // made another one current.
  OdDbDatabasePtr first = db();
  const OdDbObjectIdArray firstIds = m_ids;
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  ASSERT_NE(db(), first.get());
  m_work.answer = tick({QStringLiteral("Lawn")});
  type(QStringLiteral("select_by_layer"), first);
  ASSERT_EQ(m_work.shown.size(), 1);
  // selected() translates ids through m_ids, so the first drawing's ids must be back in place
  // before its selection is read.
  m_ids = firstIds;
  EXPECT_EQ(selected(first), (std::vector<int>{1, 2}));
  EXPECT_TRUE(selected().empty()) << "the current drawing's selection holds no ids of another drawing";
}

TEST_F(SelectByCommandsTest, MembersThatAreNoEntitiesAreSkipped)
{
  newDrawing();
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
  set->append(m_ids[0]);
  // The layer table is a database object but no entity. It stands between the two entities on
  // purpose: a command that gave up at it would never reach object 1, which is on Lawn and has to
  // go.
  set->append(db()->getLayerTableId());
  set->append(m_ids[1]);
  m_console->setWorkingSelectionSet(db(), set);
  m_work.answer = tick({QStringLiteral("Lawn")});
  type(QStringLiteral("unselect_by_layer"));
  ASSERT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(selected(), (std::vector<int>{0})) << "the command ends whole";
  EXPECT_TRUE(didSelect());
}

} // namespace

