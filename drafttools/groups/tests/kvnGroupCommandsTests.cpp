// The group names, the create panel and the group commands typed at the
// console, with their panel edited and their dialog answered.
#include "kvnSelectionCommandsFixture.h"

#include "kvnGroupNames.h"
#include "kvnGroupOptions.h"
#include "kvnGroupEditing.h"
#include "kvnGroupPanels.h"

#include "OdDbDictionary.h"
#include "OdDbGroup.h"
#include "OdDbXrecord.h"
#include "OdStaticRxObject.h"

#include <QSettings>
#include <QTimer>

namespace {

using namespace kvnSelectionTesting;
using namespace kvn::groups;

// Shared ground for the tests below. The stored options are removed before and after each test,
// because a group name saved by one run would otherwise become the starting name of the next.
class GroupCommandsTest : public SelectionCommandsTest
{
protected:
  void SetUp() override
  {
    SelectionCommandsTest::SetUp();
    settings().remove(groupCreateKeyRoot().toQString());
  }
  void TearDown() override
  {
    // The keys go before the base class tears down, as the settings are reached through an
    // application service.
    settings().remove(groupCreateKeyRoot().toQString());
    SelectionCommandsTest::TearDown();
  }
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }
  OdDbDictionaryPtr groups(OdDb::OpenMode mode = OdDb::kForRead) const
  {
    // The mode matters to callers: storing a new group needs the dictionary open for writing,
    // lookups only for reading.
    return db()->getGroupDictionaryId(true).safeOpenObject(mode);
  }
  // A named group of the entities, stored before they are appended.
  OdDbObjectId addGroup(const OdString& name, const std::vector<int>& members)
  {
    OdDbGroupPtr group = OdDbGroup::createObject();
    // Storing gives the group its object id, and that id is what its entities later carry among
    // their reactors.
    const OdDbObjectId id = groups(OdDb::kForWrite)->setAt(name, group);
    for (int i : members)
      group->append(m_ids[i]);
    return id;
  }
  // The key of each group in the dictionary with its members' indexes.
  std::map<QString, std::vector<int>> allGroups() const
  {
    std::map<QString, std::vector<int>> out;
    for (OdDbDictionaryIteratorPtr it = groups()->newIterator(); !it->done(); it->next())
    {
      OdDbGroupPtr group = OdDbGroup::cast(it->getObject());
      if (group.isNull())
        continue;
      OdDbObjectIdArray ids;
      group->allEntityIds(ids);
      // Asking for the entry creates it, so a group without members still appears, with an empty
      // list.
      std::vector<int>& members = out[it->name().toQString()];
      // An id outside m_ids gives the index m_ids.size(), so an unexpected member shows up as a
      // wrong number in the comparison instead of vanishing.
      for (const OdDbObjectId& id : ids)
        members.push_back(int(std::find(m_ids.begin(), m_ids.end(), id) - m_ids.begin()));
    }
    return out;
  }
  OdDbObjectIdArray idsOf(const std::vector<int>& indexes) const
  {
    OdDbObjectIdArray ids;
    for (int i : indexes)
      ids.append(m_ids[i]);
    return ids;
  }
  QString handleOf(int i) const { return handle(m_ids[i]); }
  // Once the drawing's prompt waits, runs the step (retrying until then).
  void whenAsked(const QString& prompt, std::function<void()> step, int tries = 200)
  {
    // A zero timer lets the event loop run between two looks at the prompt. After the last try the
    // step is dropped silently, so a test must check for itself that its step ran. The step is
    // copied, as it has to outlive this call.
    QTimer::singleShot(0, m_console, [this, prompt, step, tries]() {
      if (m_console->pendingPrompt(db()).prompt != prompt)
      {
        if (tries > 0)
          whenAsked(prompt, step, tries - 1);
        return;
      }
      step();
    });
  }
  OdPropSource* panel() const
  {
    const QList<OdPropSource*> panels = m_console->toolPanels(db());
    return panels.isEmpty() ? nullptr : panels.last();
  }
  bool groupSelectionVar() const { return m_props.values.value(QStringLiteral("Vars/DoGroupSelection"), false); }
};

TEST_F(GroupCommandsTest, UniqueAndSanitizedNames)
{
  newDrawing();
  // The taken names steer the candidates through each branch of the counter: no underscore, a
  // number after it, text after it, an underscore at the very start or end, and a number of ten
  // digits.
  for (const OdChar* taken : {OD_T("Group"), OD_T("Trees_7"), OD_T("Beds_x"), OD_T("_lead"), OD_T("trail_"),
                              OD_T("N_1234567890"), OD_T("a_b"), OD_T("Hedge"), OD_T("Hedge_0")})
    addGroup(taken, {});
  // "Hedge" takes two rounds: "Hedge_0" is taken too, so its 0 is raised to 1. "a:b" first becomes
  // "a_b", which is taken, and as "b" is no number it gets "_1". Ten digits count as text, hence
  // "N_1234567890_1" and not a raised number.
  const struct
  {
    const OdChar* candidate;
    const OdChar* unique;
  } cases[] = {
      {OD_T("Oak"), OD_T("Oak")},
      {OD_T("Group"), OD_T("Group_0")},
      {OD_T("Hedge"), OD_T("Hedge_1")},
      {OD_T("Trees_7"), OD_T("Trees_8")},
      {OD_T("Beds_x"), OD_T("Beds_x_1")},
      {OD_T("_lead"), OD_T("_lead_0")},
      {OD_T("trail_"), OD_T("trail__0")},
      {OD_T("N_1234567890"), OD_T("N_1234567890_1")},
      {OD_T("a:b"), OD_T("a_b_1")},
      {OD_T("<>\\/\":;?,*|=`x"), OD_T("_____________x")},
      {OD_T(""), OD_T("")},
  };
  OdDbDictionaryPtr dict = groups();
  for (const auto& c : cases)
  {
    EXPECT_EQ(makeUniqueGroupName(dict, c.candidate).toQString(), OdString(c.unique).toQString());
  }
  // The dictionary is checked before anything else, so even a name that would be free raises the
  // error.
  EXPECT_THROW(makeUniqueGroupName(nullptr, OD_T("Oak")), OdError);
}

TEST_F(GroupCommandsTest, StoredOptionsOutsideTheirRangeAreRepaired)
{
  GroupCreateOptions options;
  EXPECT_EQ(options.doCreateBy, 1);
  EXPECT_EQ(options.name, OdString(OD_T("Group")));
  EXPECT_EQ(options.description, OdString(OD_T("None")));
  const QString root = groupCreateKeyRoot().toQString();
  EXPECT_EQ(root, QStringLiteral("#_group_create_func_20221215_1048#"));
  settings().setValue(root + QStringLiteral("/doCreateBy"), 7);
  // The key exists with an empty value, so the default passed to the settings lookup does not
  // apply and the separate test for an empty name has to catch it.
  settings().setValue(root + QStringLiteral("/name"), QString());
  settings().setValue(root + QStringLiteral("/description"), QStringLiteral("Border"));
  ASSERT_TRUE(options.load(&settings()));
  EXPECT_EQ(options.doCreateBy, 1);
  EXPECT_EQ(options.name, OdString(OD_T("Group")));
  EXPECT_EQ(options.description, OdString(OD_T("Border")));
  EXPECT_FALSE(options.load(nullptr));
}

TEST_F(GroupCommandsTest, ThePanelShowsTheMethodAndTakesItsEdits)
{
  using kvn::drafttools::create::CreatePanel;
  newDrawing();
  // Takes the default name, so that typing "Group" below has to give "Group_0".
  addGroup(OD_T("Group"), {});
  GroupCreateOptions options;
  bool multi = false;
  CreatePanel panel(db(), &options, &multi, groups());
  EXPECT_THROW(CreatePanel(db(), &options, &multi, nullptr), OdError);
  const QString root = groupCreateKeyRoot().toQString();
  // Describes the page anew on each call, so a check sees the options as they are at that moment.
  auto page = [&]() { return describedPage(panel.source()); };
  panel.show();
  ASSERT_NE(panel.source(), nullptr);
  {
    const QDomDocument doc = page();
    EXPECT_EQ(findProperty(doc, root + QStringLiteral("unnamed")).attribute(QStringLiteral("Value")), QStringLiteral("true"));
    EXPECT_EQ(findProperty(doc, root + QStringLiteral("unnamed")).attribute(QStringLiteral("Type")), QStringLiteral("radio"));
    EXPECT_EQ(findProperty(doc, root + QStringLiteral("namefield")).attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
    EXPECT_EQ(findProperty(doc, root + QStringLiteral("descrfield")).attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
    EXPECT_FALSE(findProperty(doc, QStringLiteral("TB_SingleInsert")).isNull());
    EXPECT_FALSE(findProperty(doc, root + QStringLiteral("methodgroup")).isNull());
  }
  // The rows build on each other, since all edits go to the same options. Switching to "Named"
  // leaves the name "Group" alone although it is taken; only typing it makes it unique. The empty
  // name in the fourth row keeps "a_b", and going back to "Unnamed" keeps both texts.
  const struct
  {
    const char* item;
    const char* value;
    bool taken;
    int method;
    const char* name;
    const char* description;
  } edits[] = {
      {"Named", "true", true, 0, "Group", "None"},
      {"NameField", "Group", true, 0, "Group_0", "None"},
      {"NameField", "a/b", true, 0, "a_b", "None"},
      {"NameField", "", true, 0, "a_b", "None"},
      {"DescrField", "South border", true, 0, "a_b", "South border"},
      {"NoSuchItem", "x", false, 0, "a_b", "South border"},
      {"Unnamed", "true", true, 1, "a_b", "South border"},
  };
  for (const auto& e : edits)
  {
    SCOPED_TRACE(e.item);
    OdPropSource::Action_t action = 0;
    EXPECT_EQ(panel.setPropertyValue(OdString::fromQString(root + QString::fromLatin1(e.item).toLower()),
                                     OdString(e.value), action),
              e.taken);
    // An edit that is not taken must leave the action as it was passed in.
    EXPECT_EQ(action, e.taken ? 12 : 0);
    EXPECT_EQ(options.doCreateBy, e.method);
    EXPECT_EQ(options.name, OdString(e.name));
    EXPECT_EQ(options.description, OdString(e.description));
  }
  // Changed behind the panel's back: the page reads the options each time it is described, so the
  // name field becomes enabled without an edit.
  options.doCreateBy = 0;
  EXPECT_EQ(findProperty(page(), root + QStringLiteral("namefield")).attribute(QStringLiteral("Enabled")), QStringLiteral("true"));
  OdPropSource::Action_t action = 0;
  // The insertion switch has a path of its own outside the option root, and its result lands in
  // the caller's flag.
  EXPECT_TRUE(panel.setPropertyValue(OD_T("FindEntityOptions/FindEnityToolbar/TB_SingleInsert"), OD_T("true"), action));
  EXPECT_TRUE(multi);
}

TEST_F(GroupCommandsTest, CreateMakesUnnamedAndNamedGroups)
{
  newDrawing();
  // Starts as false so that the command has something to change and to restore; with true, the
  // checks on this variable below would prove nothing.
  m_props.values[QStringLiteral("Vars/DoGroupSelection")] = false;
  // The empty string at the end is the Enter that closes the selection.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("group_create"), handleOf(0), handleOf(1), QString()}));
  std::map<QString, std::vector<int>> made = allGroups();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made.begin()->first.startsWith(QLatin1Char('*')));
  EXPECT_EQ(made.begin()->second, (std::vector<int>{0, 1}));
  OdDbGroupPtr anonymous = groups()->getAt(OdString::fromQString(made.begin()->first), OdDb::kForRead);
  EXPECT_TRUE(anonymous->isAnonymous());
  EXPECT_TRUE(anonymous->isSelectable());
  // This link from the entity back to its group is what findEntityGroup relies on.
  EXPECT_TRUE(OdDbObjectPtr(m_ids[0].safeOpenObject())->hasPersistentReactor(anonymous->objectId()));
  EXPECT_FALSE(groupSelectionVar()) << "restored";
  EXPECT_FALSE(m_props.stored.filter(QStringLiteral("DoGroupSelection=true")).isEmpty()) << "set while asking";
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
  EXPECT_TRUE(m_console->isIdle());

  // Named, from the stored options; the next one counts on.
  const QString root = groupCreateKeyRoot().toQString();
  settings().setValue(root + QStringLiteral("/doCreateBy"), 0);
  settings().setValue(root + QStringLiteral("/name"), QStringLiteral("Beds"));
  settings().setValue(root + QStringLiteral("/description"), QStringLiteral("South border"));
  // Both runs start from the stored name. The first finds "Beds" free, the second finds it taken
  // and makes "Beds_0", which is then the stored name.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("group_create"), handleOf(2), QString()}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("group_create"), handleOf(4), QString()}));
  made = allGroups();
  EXPECT_EQ(made[QStringLiteral("Beds")], (std::vector<int>{2}));
  EXPECT_EQ(made[QStringLiteral("Beds_0")], (std::vector<int>{4}));
  OdDbGroupPtr beds = groups()->getAt(OD_T("Beds"), OdDb::kForRead);
  EXPECT_EQ(beds->description(), OdString(OD_T("South border")));
  EXPECT_EQ(settings().value(root + QStringLiteral("/name")).toString(), QStringLiteral("Beds_0"));

  // The selection is the default; Esc makes nothing.
  select({5});
  // With a selection made beforehand, Enter alone accepts it. The stored "Beds_0" is taken by now
  // and counts on to "Beds_1".
  ASSERT_TRUE(m_console->runScript({QStringLiteral("group_create"), QString()}));
  EXPECT_EQ(allGroups()[QStringLiteral("Beds_1")], (std::vector<int>{5}));
  EXPECT_TRUE(selected().empty()) << "cleared";
  m_console->runScript({QStringLiteral("group_create"), QStringLiteral("^C")});
  // One unnamed group and the three named ones; the cancelled run added none.
  EXPECT_EQ(allGroups().size(), 4u);
  EXPECT_FALSE(groupSelectionVar());
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(GroupCommandsTest, MultipleInsertionMakesAGroupPerPassUntilCancelled)
{
  newDrawing();
  // Must be stored before the command starts, as the script has no step that would switch it on.
  settings().setValue(groupCreateKeyRoot().toQString() + QStringLiteral("/DUD_MultiInsert"), true);
  settings().setValue(groupCreateKeyRoot().toQString() + QStringLiteral("/doCreateBy"), 0);
  // The first Enter closes the pass with entity 0, the second the pass with entities 1 and 2. The
  // default name "Group" is free only for the first, so the second gets "Group_0".
  m_console->runScript({QStringLiteral("group_create"), handleOf(0), QString(), handleOf(1), handleOf(2), QString()});
  const std::map<QString, std::vector<int>> made = allGroups();
  EXPECT_EQ(made.size(), 2u);
  // Reading with at fails on a missing group, where the index operator would add an empty entry.
  EXPECT_EQ(made.at(QStringLiteral("Group")), (std::vector<int>{0}));
  EXPECT_EQ(made.at(QStringLiteral("Group_0")), (std::vector<int>{1, 2}));
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(GroupCommandsTest, SwitchingTheMethodAsksForTheEntitiesAgain)
{
  newDrawing();
  int asked = 0;
  OdPropSource* first = nullptr;
  whenAsked(QStringLiteral("Select entities:"), [&]() {
    ++asked;
    first = panel();
    ASSERT_NE(first, nullptr);
    OdPropSource::Action_t action = 0;
    const QString root = groupCreateKeyRoot().toQString();
    // The name is set while the unnamed method is still on. The panel takes it although the field
    // is shown disabled, and it has to survive the restart.
    first->setPropertyValue(OdString::fromQString(root + QStringLiteral("namefield")), OD_T("Roses"), action);
    // This edit requests the restart, so the name must be in place before it.
    first->setPropertyValue(OdString::fromQString(root + QStringLiteral("named")), OD_T("true"), action);
    // Queued from within the first step, to answer the prompt that the restarted selection shows.
    whenAsked(QStringLiteral("Select entities:"), [&]() {
      ++asked;
      m_console->pushSelection(idsOf({3}), false);
      m_console->input()->deliverInput(QString());
    });
  });
  type(QStringLiteral("group_create"));
  // Guards against steps that never ran: a prompt that did not come would leave the count below 2.
  EXPECT_EQ(asked, 2);
  const std::map<QString, std::vector<int>> made = allGroups();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made.begin()->first, QStringLiteral("Roses")) << "named after the restart";
  EXPECT_EQ(made.begin()->second, (std::vector<int>{3}));
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(GroupCommandsTest, GroupsGoWithUndoAndOutliveSaveAndOpen)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan.dwg"));
  // This drawing gets a file path, because the test saves it and opens it again.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1\"").arg(path)}));
  OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // The indexes used by the helpers must now mean the entities of this drawing, so the old ids are
  // dropped.
  m_ids.clear();
  for (int i = 0; i < 3; ++i)
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(i + 1, 1, 0));
    m_ids.append(space->appendOdDbEntity(line));
  }
  // Lets go of the model space, open for writing until here, before commands work on the drawing.
  space.release();
  settings().setValue(groupCreateKeyRoot().toQString() + QStringLiteral("/doCreateBy"), 0);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("group_create"), handleOf(0), handleOf(1), QString()}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("group_create"), handleOf(2), QString()}));
  ASSERT_EQ(allGroups().size(), 2u);
  // Takes back one command, so the second group goes and the first stays.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  EXPECT_EQ(allGroups().size(), 1u);
  EXPECT_EQ(allGroups()[QStringLiteral("Group")], (std::vector<int>{0, 1}));

  // Object ids belong to the open database and end with it. Handles are saved in the file, so they
  // can find the same entities after reopening.
  std::vector<OdDbHandle> handles;
  for (const OdDbObjectId& id : m_ids)
    handles.push_back(id.getHandle());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qsave"), QStringLiteral("close")}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), path}));
  ASSERT_NE(db(), nullptr);
  m_ids.clear();
  for (const OdDbHandle& h : handles)
    m_ids.append(db()->getOdDbObjectId(h));
  EXPECT_EQ(allGroups()[QStringLiteral("Group")], (std::vector<int>{0, 1}));
  OdDbGroupPtr group = groups()->getAt(OD_T("Group"), OdDb::kForRead);
  // The link from entity to group has to come back from the file as well, or picking a group by
  // its entity would fail in a reopened drawing.
  EXPECT_TRUE(OdDbObjectPtr(m_ids[1].safeOpenObject())->hasPersistentReactor(group->objectId()));
}

TEST_F(GroupCommandsTest, TheGroupTrackerTakesOnlyEntitiesOfGroups)
{
  newDrawing();
  const OdDbObjectId beds = addGroup(OD_T("Beds"), {0, 1});
  // An erased object among entity 2's reactors before its group.
  OdDbXrecordPtr note = OdDbXrecord::createObject();
  OdDbDictionaryPtr named = db()->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId noteId = named->setAt(OD_T("Note"), note);
  named.release();
  note.release();
  // The order counts: this reactor is added before the group "Trees" takes the entity, so the
  // search meets the erased object first and has to go past it.
  OdDbObjectPtr(m_ids[2].safeOpenObject(OdDb::kForWrite))->addPersistentReactor(noteId);
  OdDbObjectPtr(noteId.safeOpenObject(OdDb::kForWrite))->erase();
  const OdDbObjectId trees = addGroup(OD_T("Trees"), {2});

  GroupIds picked;
  OdStaticRxObject<GroupSelSetTracker> tracker(&picked);
  EXPECT_FALSE(tracker.append(m_ids[4], nullptr)) << "in no group";
  EXPECT_TRUE(tracker.append(m_ids[0], nullptr));
  EXPECT_TRUE(tracker.append(m_ids[1], nullptr));
  // Two picks in one group leave a single entry, since the tracker collects into a set.
  EXPECT_EQ(picked, GroupIds({beds}));
  EXPECT_TRUE(tracker.append(m_ids[2], nullptr)) << "the erased reactor before the group is passed over";
  EXPECT_EQ(picked, GroupIds({beds, trees}));
  EXPECT_TRUE(tracker.remove(m_ids[0], nullptr));
  EXPECT_EQ(picked, GroupIds({trees})) << "one deselected entity takes its group out";
  EXPECT_FALSE(tracker.remove(m_ids[4], nullptr));
  EXPECT_EQ(tracker.addDrawables(nullptr), 0);
  OdDbObjectId found;
  EXPECT_FALSE(findEntityGroup(OdDbObjectId(), found));
  // A layer opens but is no entity, which raises an error, whereas the null id above only gives
  // false.
  EXPECT_THROW(findEntityGroup(db()->getLayerZeroId(), found), OdError);
}

TEST_F(GroupCommandsTest, AddRemoveAndUngroupWorkOnThePickedGroups)
{
  newDrawing();
  addGroup(OD_T("Beds"), {0, 1});
  addGroup(OD_T("Trees"), {2});
  m_props.values[QStringLiteral("Vars/DoGroupSelection")] = false;

  // Two entities into Beds, one of them held already; the next pass is cancelled.
  m_console->runScript({QStringLiteral("group_add"), handleOf(4), handleOf(1), QString(), handleOf(5), handleOf(0),
                        QString(), QStringLiteral("^C")});
  EXPECT_EQ(allGroups()[QStringLiteral("Beds")], (std::vector<int>{0, 1, 4}));
  EXPECT_FALSE(groupSelectionVar());
  EXPECT_TRUE(m_console->isIdle());

  // A pick of no group is refused; the group prompt asks again.
  m_console->runScript({QStringLiteral("group_add"), handleOf(5), QString(), handleOf(3), QString(), handleOf(2),
                        QString(), QStringLiteral("^C")});
  EXPECT_EQ(allGroups()[QStringLiteral("Trees")], (std::vector<int>{2, 5}));
  EXPECT_EQ(allGroups()[QStringLiteral("Beds")], (std::vector<int>{0, 1, 4}));

  // Remove: one held, one not.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("group_remove"), handleOf(1), handleOf(2), QString(),
                                    handleOf(0), QString()}));
  EXPECT_EQ(allGroups()[QStringLiteral("Beds")], (std::vector<int>{0, 4}));
  EXPECT_EQ(allGroups()[QStringLiteral("Trees")], (std::vector<int>{2, 5}));
  // Leaving the group must also cut the link back, or the entity would still lead to "Beds" when
  // picked.
  EXPECT_FALSE(OdDbObjectPtr(m_ids[1].safeOpenObject())->hasPersistentReactor(groups()->getAt(OD_T("Beds"))));
  EXPECT_FALSE(groupSelectionVar());
  EXPECT_NE(m_props.stored.filter(QStringLiteral("DoGroupSelection=true")).size(), 0);

  // Undo takes the removal back.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  EXPECT_EQ(allGroups()[QStringLiteral("Beds")], (std::vector<int>{0, 1, 4}));

  // Ungroup: the group goes, its entities stay.
  m_console->runScript({QStringLiteral("group_ungroup"), handleOf(2), QString(), QStringLiteral("^C")});
  const std::map<QString, std::vector<int>> left = allGroups();
  EXPECT_EQ(left.count(QStringLiteral("Trees")), 0u);
  EXPECT_EQ(left.count(QStringLiteral("Beds")), 1u);
  EXPECT_FALSE(m_ids[2].isErased());
  OdDbObjectId group;
  // With its group gone, the entity must no longer lead to one, even though it still exists.
  EXPECT_FALSE(findEntityGroup(m_ids[2], group));
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(GroupCommandsTest, RenameProposesAFreeNameAndStoresItOnApply)
{
  newDrawing();
  addGroup(OD_T("Trees"), {0});
  addGroup(OD_T("Beds"), {1});
  // An empty group that only occupies the name, so that "Beds" has to count on to "Beds_1".
  addGroup(OD_T("Beds_0"), {});
  {
    OdDbGroupPtr anonymous = OdDbGroup::createObject();
    groups(OdDb::kForWrite)->setAt(OD_T("*"), anonymous);
    anonymous->setAnonymous();
    anonymous->append(m_ids[2]);
  }
  // The last part is in lower case, as the dialog publishes its key that way.
  const QString field = kvn::drafttools::ren::RenameDialog::keyPrefix().toQString() + QStringLiteral("kname");
  // A null text means that nothing is typed, while an empty one is sent to the field as an edit.
  // The inner function copies its values because it runs later, when the dialog is shown.
  auto answer = [&](const QString& typed, QDialogButtonBox::ButtonRole role) {
    m_work.answer = [=](OdPropSource* source, Shown&) {
      if (!typed.isNull())
        send(source, field, typed);
      m_work.click(role);
      return 0;
    };
  };
  // Each row starts from the names the rows before it left. The current name counts as taken, so
  // "Trees_0" proposes "Trees_1". "Beds_1" is free again in the last row because the fourth
  // renamed that group to "a_b". The tab in "Bad\tname" is not among the replaced characters, so
  // it reaches the store, which refuses it.
  const struct
  {
    const char* name;
    int entity;
    QString typed;
    QDialogButtonBox::ButtonRole role;
    const char* proposed;
    const char* renamedTo; // the group's name afterwards
  } cases[] = {
      {"named: the next free name", 0, QString(), QDialogButtonBox::ApplyRole, "Trees_0", "Trees_0"},
      {"Close keeps the name", 0, QString(), QDialogButtonBox::RejectRole, "Trees_1", "Trees_0"},
      {"another group's name", 0, QStringLiteral("Beds"), QDialogButtonBox::ApplyRole, "Trees_1", "Beds_1"},
      {"forbidden characters", 0, QStringLiteral("a:b"), QDialogButtonBox::ApplyRole, "Beds_2", "a_b"},
      {"an empty name keeps the proposal", 0, QString(""), QDialogButtonBox::ApplyRole, "a_b_1", "a_b_1"},
      {"anonymous", 2, QString(), QDialogButtonBox::ApplyRole, "Default", "Default"},
      {"a store refused keeps the old name", 1, QStringLiteral("Bad\tname"), QDialogButtonBox::ApplyRole, "Beds_1",
       "Beds"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Leaves only the dialog of this row, so index 0 below is the right one.
    m_work.shown.clear();
    answer(c.typed, c.role);
    m_console->runScript({QStringLiteral("group_rename"), handleOf(c.entity), QStringLiteral("^C")});
    ASSERT_EQ(m_work.shown.size(), 1);
    EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Group rename"));
    EXPECT_EQ(m_work.shown[0].buttons, int(QDialogButtonBox::Apply | QDialogButtonBox::Close));
    // The value recorded when the dialog opened, before the answer typed anything.
    EXPECT_EQ(m_work.shown[0].values.value(field), QString::fromLatin1(c.proposed));
    OdDbObjectId group;
    ASSERT_TRUE(findEntityGroup(m_ids[c.entity], group));
    // The name is kept in two places, as the dictionary key and in the group itself, and a rename
    // must leave both the same.
    const OdString key = groups()->nameAt(group);
    EXPECT_EQ(key.toQString(), QString::fromLatin1(c.renamedTo));
    EXPECT_EQ(OdDbGroupPtr(group.safeOpenObject())->name().toQString(), QString::fromLatin1(c.renamedTo));
    EXPECT_TRUE(m_console->isIdle());
  }
  // Giving the unnamed group a name must also end its anonymous state.
  EXPECT_FALSE(OdDbGroupPtr(groups()->getAt(OD_T("Default"), OdDb::kForRead))->isAnonymous());
}

} // namespace
