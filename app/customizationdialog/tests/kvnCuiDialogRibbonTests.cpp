// "Ribbon Bar": pages, the groups they show and the groups' buttons, with
// the button's type and style.
#include "kvnCuiDialogTestSupport.h"

#include "kvnCustomizeRibbonTab.h"

#include <QRegularExpression>

// Drives the ribbon page of the dialog and checks each change both in the widgets and in the
// garden document. SetUp() must load the garden before it opens the dialog, and the dialog must be
// open before the tab can be fetched. The three lists form a chain: the selected page decides
// which groups are listed, and the selected group decides which buttons are. Pages only refer to
// groups, so several pages can show the same one, and the deletion tests turn on that. Changes
// made directly in the garden reach the lists through refresh() or showPage().
class CuiDialogRibbon : public kvnCuiDialogTest
{
protected:
  void SetUp() override
  {
    kvnCuiDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadGarden());
    open();
    tab = showTab<kvnCustomizeRibbonTab>("ribbonPage");
  }
  z3uUi::IEditableWidget* editor(const char* key) const { return tab->editor(QString::fromLatin1(key)); }
  QPushButton* button(const char* name) const { return tab->findChild<QPushButton*>(QString::fromLatin1(name)); }
  static QStringList uids(const QListWidget* list)
  {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
      out << list->item(row)->data(Qt::UserRole).toString();
    return out;
  }
  // Without a match the current row stays as it was, so callers check the result before they
  // click.
  void chooseAvailable(const QString& data)
  {
    for (int row = 0; row < tab->availableList()->count(); ++row)
      if (tab->availableList()->item(row)->data(Qt::UserRole).toString() == data)
        tab->availableList()->setCurrentRow(row);
  }
  // A second page that shows the fixture's group too.
  void addSharingPage()
  {
    // The new page stores a reference to P_Plants and not a copy, which leaves the group with two
    // users.
    garden->addRibbonPage("T_Shared", {QString(), "Shared"}, {QString(), QString()}, {}, {"P_Plants"}, 2,
                          kvnDialogRevision());
    tab->refresh();
  }

  kvnCustomizeRibbonTab* tab = nullptr;
};

TEST_F(CuiDialogRibbon, ShowsPagesGroupsAndButtonsAndShowingWritesNothing)
{
  addSharingPage();
  garden->addRibbonPage("T_Broken", {QString(), "Broken"}, {QString(), QString()}, {}, {"P_Missing"}, 3,
                        kvnDialogRevision());
  tab->refresh();
  // The pages are listed by their order numbers; T_Broken was added with 3 and comes last.
  EXPECT_EQ(uids(tab->pagesList()), (QStringList{"T_Site", "T_Shared", "T_Broken"}));
  EXPECT_EQ(editor("Name")->getValue().toString(), QStringLiteral("Site"));
  EXPECT_EQ(uids(tab->groupsList()), (QStringList{"P_Plants"}));
  EXPECT_EQ(editor("GrpName")->getValue().toString(), QStringLiteral("Plants"));
  EXPECT_EQ(tab->buttonsList()->item(0)->text(), QStringLiteral("Tree"));
  EXPECT_EQ(tab->buttonsList()->item(0)->toolTip(), QStringLiteral("Plants a tree"));
  EXPECT_FALSE(editor("MenuButtonType")->getWidget()->isEnabled()) << "the macro is no menu";
  const QString before = documentText("GARDEN");
  // Selects each button of each group of each page. The walk ends on T_Broken, the last page, and
  // the group count below relies on that.
  for (int page = 0; page < tab->pagesList()->count(); ++page)
  {
    tab->pagesList()->setCurrentRow(page);
    for (int row = 0; row < tab->groupsList()->count(); ++row)
    {
      tab->groupsList()->setCurrentRow(row);
      for (int b = 0; b < tab->buttonsList()->count(); ++b)
        tab->buttonsList()->setCurrentRow(b);
    }
  }
  // A page that refers to a group missing from the file shows no row for it.
  EXPECT_EQ(tab->groupsList()->count(), 0);
  // Going back from the page without groups fills the lists again, and that must not write
  // anything either.
  tab->pagesList()->setCurrentRow(0);
  EXPECT_TRUE(documentText("GARDEN") == before);
}

TEST_F(CuiDialogRibbon, PageFieldsAreWrittenAsTyped)
{
  struct Edit
  {
    const char* key;
    const char* value;
    const char* hasDiesel;
  };
  // The second value has the $(...) form too, yet it is not counted as an expression, so the
  // marker alone does not set the flag. The third value shows that "&" and "<" come back
  // unchanged, and it is the name the row's text is checked for afterwards.
  for (const Edit& e : {Edit{"Name", "$(if,$(getvar,x),A,B)", "true"}, Edit{"Name", "$(a,b/c)", "false"},
                        Edit{"Name", "Site & <more>", "false"}})
  {
    editor(e.key)->setValue(QString::fromLatin1(e.value));
    EXPECT_EQ(elementText(garden->findByUid("T_Site")->nameElement()), QString::fromLatin1(e.value));
    EXPECT_EQ(element("T_Site").attribute("hasDiesel"), QString::fromLatin1(e.hasDiesel)) << e.value;
  }
  EXPECT_TRUE(tab->pagesList()->currentItem()->text().startsWith("Site & <more> ["));
  // T_Site had no alias, so the second one is filled with "Menu Alias".
  editor("Alias1")->setValue(QStringLiteral("RIB1"));
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("T_Site").get())->aliases(),
            (QStringList{"RIB1", "Menu Alias"}));
  // Empty values change nothing, except the button's own name.
  const QString before = documentText("GARDEN");
  // Each of these editors ignores an empty value, so clearing a field by accident cannot wipe a
  // name, an alias or a description.
  for (const char* key : {"Name", "Alias1", "GrpName", "GrpDesc"})
    editor(key)->setValue(QString());
  EXPECT_TRUE(documentText("GARDEN") == before);
  editor("GrpName")->setValue(QStringLiteral("Trees"));
  // The name is written to the group itself, so another page that shows the group would have it
  // too.
  EXPECT_EQ(elementText(garden->findByUid("P_Plants")->nameElement()), QStringLiteral("Trees"));
  EXPECT_TRUE(tab->groupsList()->currentItem()->text().startsWith("Trees ["));
  editor("ItemName")->setValue(QString());
  EXPECT_EQ(elementText(garden->findByUid("RB_1")->nameElement()), QString());
}

TEST_F(CuiDialogRibbon, NewPagesAndGroupsAreNumbered)
{
  button("newPage")->click();
  const QString page = editor("UID")->getValue().toString();
  EXPECT_TRUE(QRegularExpression("^Pg_[0-9a-f]{32}$").match(page).hasMatch()) << page.toStdString();
  EXPECT_EQ(editor("Name")->getValue().toString(), QStringLiteral("New Page"));
  // A new page comes with one group. The group's UID is the page's UID followed by "Grp_" and a
  // number that starts at 0.
  EXPECT_EQ(uids(tab->groupsList()), (QStringList{page + "Grp_0"}));
  EXPECT_EQ(elementText(garden->findByUid(page + "Grp_0")->nameElement()), QStringLiteral("General"));
  // The group number skips one the file already holds.
  garden->addRibbonGroup(page + "Grp_1", {QString(), "Taken"}, {QString(), QString()}, {}, 9, kvnDialogRevision());
  // The page lists just Grp_0, so counting its rows would give 1. That number is in use elsewhere
  // in the garden, and the new group becomes Grp_2.
  button("newGroup")->click();
  EXPECT_TRUE(garden->findByUid(page + "Grp_2"));
  EXPECT_EQ(tab->groupsList()->currentItem()->data(Qt::UserRole).toString(), page + "Grp_2");
  EXPECT_EQ(editor("GrpName")->getValue().toString(), QStringLiteral("New group"));
  // Grp_0 and Grp_2; Grp_1 is in the garden, but this page does not refer to it.
  EXPECT_EQ(tab->groupsList()->count(), 2);
}

TEST_F(CuiDialogRibbon, DeletingAPageKeepsTheGroupsAnotherPageShows)
{
  addSharingPage();
  button("newPage")->click();
  const QString page = editor("UID")->getValue().toString();
  // The new page also shows the shared group.
  qobject_cast<kvnRibbonPage*>(garden->findByUid(page).get())->addGroupRef("P_Plants", true);
  // The reference was added directly in the garden, so the page has to be shown again before its
  // second group is listed.
  tab->showPage(page);
  ASSERT_EQ(tab->groupsList()->count(), 2);
  // "No" first: the page must still be there for the second attempt.
  answerNextBox(QMessageBox::No);
  button("deletePage")->click();
  EXPECT_EQ(boxText, QStringLiteral("Confirm Remove|Do you really want to remove this Ribbon Page?"));
  EXPECT_TRUE(garden->findByUid(page));
  answerNextBox(QMessageBox::Yes);
  button("deletePage")->click();
  EXPECT_FALSE(garden->findByUid(page));
  EXPECT_FALSE(garden->findByUid(page + "Grp_0")) << "shown by no other page";
  EXPECT_TRUE(garden->findByUid("P_Plants"));
  // The shared group must survive, and the references to it from both other pages must be left
  // alone as well.
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("T_Shared").get())->childCount(), 1);
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("T_Site").get())->childCount(), 1);
}

TEST_F(CuiDialogRibbon, DeletingAGroupKeepsItsSource)
{
  addSharingPage();
  // The first page, T_Site, is current, so it is the one that loses the group.
  answerNextBox(QMessageBox::Yes);
  button("deleteGroup")->click();
  EXPECT_EQ(boxText, QStringLiteral("Confirm Remove|Do you really want to remove this Ribbon Group?"));
  EXPECT_EQ(tab->groupsList()->count(), 0);
  EXPECT_TRUE(garden->findByUid("P_Plants"));
  EXPECT_FALSE(documentText("GARDEN").contains("UID=\"PR_P_Plants\"") &&
               qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("T_Site").get())->childCount() > 0);
  // Only the reference on T_Site goes; the other page still shows the group.
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("T_Shared").get())->childCount(), 1);
}

TEST_F(CuiDialogRibbon, ButtonsForMacrosAndControlsWithTypeAndStyleForMenus)
{
  // The type "Menu" is what enables the button type editor further down; the macro of RB_1 is of
  // another type.
  garden->addMacro("ID_Pick", QString(), "Menu", QString(), QString(), {QString(), "Pick"}, {QString(), QString()},
                   kvnDialogRevision(), kvnDialogRevision());
  tab->refresh();
  chooseAvailable("ID_Pick");
  ASSERT_TRUE(button("addItem")->isEnabled());
  button("addItem")->click();
  const QStringList rows = uids(tab->buttonsList());
  // Must be fatal: the loop below takes whichever row is not RB_1 as the new button, and that
  // holds only with exactly two rows.
  ASSERT_EQ(rows.size(), 2);
  QString made;
  for (const QString& uid : rows)
    if (uid != "RB_1")
      made = uid;
  EXPECT_TRUE(QRegularExpression("^XLS_\\d+$").match(made).hasMatch());
  EXPECT_EQ(element(made).tagName(), QStringLiteral("RibbonButton"));
  selectRowByData(tab->buttonsList(), made, Qt::UserRole);
  EXPECT_TRUE(editor("MenuButtonType")->getWidget()->isEnabled());
  // The editors take the index of a choice while the document stores its name: type 1 becomes
  // "SplitButton" and style 2 "SmallImageAndText".
  editor("MenuButtonType")->setValue(1);
  editor("LargeIconsSubMenu")->setValue(true);
  editor("ButtonStyle")->setValue(2);
  EXPECT_EQ(element(made).attribute("MenuControl"), QStringLiteral("SplitButton"));
  EXPECT_EQ(element(made).attribute("BigIcons"), QStringLiteral("true"));
  EXPECT_EQ(element(made).attribute("ButtonStyle"), QStringLiteral("SmallImageAndText"));
  // A button of a macro that is no menu takes a style but no type.
  selectRowByData(tab->buttonsList(), "RB_1", Qt::UserRole);
  EXPECT_FALSE(editor("MenuButtonType")->getWidget()->isEnabled());
  editor("ButtonStyle")->setValue(1);
  EXPECT_EQ(element("RB_1").attribute("ButtonStyle"), QStringLiteral("SmallImage"));
  // The type that does not apply is not written at all, not even as a default.
  EXPECT_FALSE(element("RB_1").hasAttribute("MenuControl"));
  // A special control: a "RibbonControl" with the toolbar-control identifier.
  chooseAvailable(";UndoSkinnyButtonControl");
  // The data starts with a semicolon because this control has no menu identifier, only a toolbar
  // one.
  ASSERT_GE(tab->availableList()->currentRow(), 0);
  button("addItem")->click();
  ASSERT_EQ(tab->buttonsList()->count(), 3);
  bool control = false;
  // Searches all the rows, because the place of the new control in the list is not fixed.
  for (const QString& uid : uids(tab->buttonsList()))
    control |= element(uid).tagName() == "RibbonControl" && element(uid).attribute("Control") == "UndoSkinnyButtonControl";
  EXPECT_TRUE(control);
  // "<<" removes without a question.
  selectRowByData(tab->buttonsList(), made, Qt::UserRole);
  button("removeItem")->click();
  EXPECT_FALSE(garden->findByUid(made));
  // RB_1 and the special control are left of the three.
  EXPECT_EQ(tab->buttonsList()->count(), 2);
}
