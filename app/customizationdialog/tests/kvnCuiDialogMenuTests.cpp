// The menu pages: "Menu Bar", "Grouped Buttons" and "View Context Menu" list
// their menus, add and delete them, and add commands, submenus, special
// controls and separators to one menu in order.
#include "kvnCuiDialogTestSupport.h"

#include "kvnCustomizeMenuTab.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// A special control registered for the pages' candidate lists.
class LayerControlFactory : public kvnICustomItemControlFactory
{
public:
  // Gives a null pointer for each request; the tests here need only what controls() lists.
  OdSharedPtr<kvnMenuItemBase> createControl(IkvnCustomization*, const QString&, const QDomElement&) override
  {
    return OdSharedPtr<kvnMenuItemBase>();
  }
  bool isToolbarControl(const QString& name) const override { return name == QLatin1String("LayerCombo"); }
  bool isMenuControl(const QString& id) const override { return id == QLatin1String("ID_LAYERS"); }
  QList<Control> controls() const override
  {
    // The second control has no menu identifier. A candidate row joins both identifiers with a
    // semicolon, so these two become "ID_LAYERS;LayerCombo" and ";BarOnly".
    return {{QStringLiteral("Layers"), QStringLiteral("ID_LAYERS"), QStringLiteral("LayerCombo")},
            {QStringLiteral("Bar only"), QString(), QStringLiteral("BarOnly")}};
  }
};

} // namespace

// Opens the dialog on the garden with one extra control factory registered, and drives the three
// menu pages through their shared base class. The helpers find widgets by object name and rows by
// the data under Qt::UserRole, so the tests do not depend on row positions when they choose a menu
// or a candidate.
class CuiDialogMenus : public kvnCuiDialogTest
{
protected:
  void SetUp() override
  {
    kvnCuiDialogTest::SetUp();
    // Comes before open(), so that the factory's controls are known when the pages fill their
    // candidate lists.
    manager->registerControlFactory(&factory);
    // On a fatal failure this returns from SetUp(), so the dialog is not opened without a
    // document.
    ASSERT_NO_FATAL_FAILURE(loadGarden());
    open();
  }
  void TearDown() override
  {
    // The manager was given the address of a fixture member and must drop it before the base class
    // tears down and the member is destroyed. googletest calls TearDown() even when SetUp()
    // failed, so this also runs after a failed load.
    manager->unregisterControlFactory(&factory);
    kvnCuiDialogTest::TearDown();
  }
  // Also makes the page the current tab, so a test that returns to an earlier page calls it again.
  kvnMenuPageBase* page(const char* name)
  {
    kvnMenuPageBase* found = find<kvnMenuPageBase>(name);
    find<QTabWidget>("pages")->setCurrentWidget(found);
    return found;
  }
  static QStringList uids(const QListWidget* list)
  {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
      out << list->item(row)->data(Qt::UserRole).toString();
    return out;
  }
  static QStringList texts(const QListWidget* list)
  {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
      out << list->item(row)->text();
    return out;
  }
  // An empty candidate stands for row 0, where the separator is listed. When nothing matches, the
  // selection stays where it was, so a misspelt candidate leaves the previous one chosen.
  static void choose(kvnMenuPageBase* p, const QString& candidate)
  {
    for (int row = 0; row < p->candidatesList()->count(); ++row)
      if (p->candidatesList()->item(row)->data(Qt::UserRole).toString() == candidate ||
          (candidate.isEmpty() && row == 0))
        p->candidatesList()->setCurrentRow(row);
  }
  // An unknown UID selects the first menu, because selectRowByData() falls back to row 0.
  static void selectMenu(kvnMenuPageBase* p, const char* uid) { selectRowByData(p->menusList(), QString::fromLatin1(uid), Qt::UserRole); }
  static QPushButton* button(kvnMenuPageBase* p, const char* name) { return p->findChild<QPushButton*>(QString::fromLatin1(name)); }
  static z3uUi::IEditableWidget* editor(kvnMenuPageBase* p, const char* key) { return p->editor(QString::fromLatin1(key)); }

  LayerControlFactory factory;
};

TEST_F(CuiDialogMenus, ThePagesListTheirMenusAndCandidates)
{
  kvnMenuPageBase* bar = page("menuBarPage");
  EXPECT_EQ(uids(bar->menusList()), (QStringList{"ID_MnDraw", "ID_MnPlants"}));
  EXPECT_EQ(texts(bar->menusList()).first(), QStringLiteral("Draw [POP1] ID_MnDraw"));
  // The separator first, then menus, macros and controls by text.
  EXPECT_EQ(texts(bar->candidatesList()),
            (QStringList{"<<Separator>>", "Bar only", "Draw [POP1] ID_MnDraw", "Free", "Layers", "Line",
                         "Plants [] ID_MnPlants", "Redo Button", "Tree", "Undo Button"}));
  // Row 4 is "Layers". Its data carries the menu identifier and the toolbar name together, since a
  // control may have just one of them.
  EXPECT_EQ(bar->candidatesList()->item(4)->data(Qt::UserRole).toString(), QStringLiteral("ID_LAYERS;LayerCombo"));
  // The items of the shown menu, with the submenu by its caption.
  EXPECT_EQ(texts(bar->itemsList()), (QStringList{"Line", "Plants [] ID_MnPlants", "Tree"}));
  // Nothing has been selected by hand: the page starts on its first menu and that menu's first
  // item.
  EXPECT_EQ(editor(bar, "ItemName")->getValue().toString(), QStringLiteral("Line"));
  EXPECT_EQ(editor(bar, "Alias1")->getValue().toString(), QStringLiteral("POP1"));
  // A menu counts as top level when it has aliases, and ID_MnDraw has POP1.
  EXPECT_TRUE(editor(bar, "TopLevel")->getValue().toBool());
  // No group of buttons and no context menu yet: empty lists, nothing to edit.
  for (const char* name : {"groupedButtonsPage", "contextMenuPage"})
  {
    kvnMenuPageBase* other = page(name);
    EXPECT_EQ(other->menusList()->count(), 0) << name;
    // With no menu to add to, the button is disabled even though the candidates are listed.
    EXPECT_FALSE(button(other, "addItem")->isEnabled()) << name;
    EXPECT_FALSE(editor(other, "Name")->getWidget()->isEnabled()) << name;
    EXPECT_EQ(other->candidatesList()->item(0)->text(), QStringLiteral("<<Separator>>"));
  }
}

TEST_F(CuiDialogMenus, ShowingEveryEntryOfEveryMenuPageWritesNothing)
{
  garden->addMouseButtonMenu("Ms_1", {QString(), "Context"}, {}, false, 1, kvnDialogRevision());
  // One reference that resolves and, after it, one whose target ID_Missing does not exist.
  garden->addSubmenuRef("Ms_1", "PMR_ctx", "ID_MnPlants", 1, kvnDialogRevision());
  garden->addSubmenuRef("Ms_1", "PMR_gone", "ID_Missing", 2, kvnDialogRevision());
  for (const char* name : {"menuBarPage", "groupedButtonsPage", "contextMenuPage"})
  {
    kvnMenuPageBase* p = page(name);
    // Selecting a row fills the editors, so walking through all the rows would reveal a handler
    // that writes a value back while it is only being shown. The counts are read again in each
    // round because choosing a menu refills its items.
    const auto showAll = [p] {
      for (int menu = 0; menu < p->menusList()->count(); ++menu)
      {
        p->menusList()->setCurrentRow(menu);
        for (int row = 0; row < p->itemsList()->count(); ++row)
          p->itemsList()->setCurrentRow(row);
        for (int row = 0; row < p->candidatesList()->count(); ++row)
          p->candidatesList()->setCurrentRow(row);
      }
    };
    // The first listing numbers the entries that had no MenuOrder, and nothing else;
    // after it nothing changes.
    const QString initial = withoutMenuOrders(documentText("GARDEN"));
    showAll();
    // Compared inside EXPECT_TRUE, so a failure prints the page's name and not two whole
    // documents.
    EXPECT_TRUE(withoutMenuOrders(documentText("GARDEN")) == initial) << name;
    // From here the full text is compared, MenuOrder included: the numbers given by the first pass
    // must survive another pass, a refresh and a third one.
    const QString before = documentText("GARDEN");
    showAll();
    p->refresh();
    showAll();
    EXPECT_TRUE(documentText("GARDEN") == before) << name;
  }
  // The unresolved reference is not listed, and stays in the file.
  kvnMenuPageBase* context = page("contextMenuPage");
  EXPECT_EQ(texts(context->itemsList()), (QStringList{"Plants [] ID_MnPlants"}));
  EXPECT_TRUE(garden->findByUid("PMR_gone"));
}

TEST_F(CuiDialogMenus, EveryCandidateKindIsAddedInItsForm)
{
  kvnMenuPageBase* bar = page("menuBarPage");
  // This menu starts with a single child, "Tree", which the final count relies on.
  selectMenu(bar, "ID_MnPlants");
  struct Case
  {
    QString candidate;  // empty: the separator
    const char* uidForm;
    const char* shapeForm;  // the new child, attributes sorted
  };
  // The digits are left open because they depend on the numbers already used. A control with a
  // menu identifier has it built into its UID, as in XLS_ID_LAYERS followed by a number, while
  // ";BarOnly" has none and gets the plain form. Patterns without "^" may match anywhere in the
  // shape, so the second ID_Line case checks just the macro reference.
  const Case cases[] = {
    {"", "^XLS_\\d+$", "^PopMenuItem\\(IsSeparator=\"true\" MenuOrder=\"\\d+\" UID=\"XLS_\\d+\" hasDiesel=\"false\"\\)\\[NameRef\\(UID=\"XLS_\\d+\" xlate=\"true\"\\)\\[\"Separator\"\\]"},
    {"ID_Line", "^XLS_\\d+$", "^PopMenuItem\\(IsSeparator=\"false\" MenuOrder=\"\\d+\" UID=\"XLS_\\d+\" hasDiesel=\"false\"\\)\\[NameRef\\(UID=\"XLS_1\" xlate=\"true\"\\)\\[\"Line\"\\].*MacroRef\\(MenuMacroID=\"ID_Line\"\\)"},
    {"ID_Line", "^XLS_\\d+$", "MacroRef\\(MenuMacroID=\"ID_Line\"\\)"},  // the same command twice
    {"ID_LAYERS;LayerCombo", "^XLS_ID_LAYERS\\d+$", "NameRef\\(UID=\"\" xlate=\"true\"\\)\\[\"Layers\"\\].*MenuMacroID=\"ID_LAYERS\""},
    {";BarOnly", "^XLS_\\d+$", "\\[\"Bar only\"\\].*MenuMacroID=\"\""},
  };
  // The new child is recognised as the UID that was not listed before, so the listing has to be
  // taken ahead of each click.
  QStringList seen = uids(bar->itemsList());
  for (const Case& c : cases)
  {
    choose(bar, c.candidate);
    // Must be fatal: click() does nothing on a disabled button, and the checks below would look
    // for a child that was never made.
    ASSERT_TRUE(button(bar, "addItem")->isEnabled()) << c.candidate.toStdString();
    button(bar, "addItem")->click();
    QStringList now = uids(bar->itemsList());
    // Stays empty if the click added nothing, and then the UID pattern fails.
    QString made;
    for (const QString& uid : now)
      if (!seen.contains(uid))
        made = uid;
    seen = now;
    EXPECT_TRUE(QRegularExpression(c.uidForm).match(made).hasMatch()) << made.toStdString();
    ASSERT_TRUE(garden->findByUid(made)) << c.candidate.toStdString();
    const QString shape = kvnCuiShape(element(made));
    EXPECT_TRUE(QRegularExpression(c.shapeForm).match(shape).hasMatch()) << shape.toStdString();
  }
  // The one child from the start and the five added above.
  EXPECT_EQ(bar->itemsList()->count(), 6);
  // A menu is added as a submenu reference.
  selectMenu(bar, "ID_MnDraw");
  garden->addPopMenu("ID_MnNew", {QString(), "New"}, {}, false, 3, kvnDialogRevision());
  // The menu was added to the garden directly, so the page lists it as a candidate only after a
  // refresh.
  bar->refresh();
  choose(bar, "ID_MnNew");
  button(bar, "addItem")->click();
  EXPECT_TRUE(texts(bar->itemsList()).contains("New [] ID_MnNew"));
  // "<<" removes the child without a question.
  const int before = bar->itemsList()->count();
  button(bar, "removeItem")->click();
  EXPECT_EQ(bar->itemsList()->count(), before - 1);
}

TEST_F(CuiDialogMenus, ASubmenuThatWouldMakeACycleIsRefused)
{
  kvnMenuPageBase* bar = page("menuBarPage");
  struct Case
  {
    const char* menu;
    const char* candidate;
  };
  // Plants into Plants, and Draw into Plants (Draw holds Plants); deeper: Draw into a
  // menu that Plants holds.
  garden->addPopMenu("ID_MnDeep", {QString(), "Deep"}, {}, false, 3, kvnDialogRevision());
  // The chain is now ID_MnDraw, ID_MnPlants, ID_MnDeep, so putting ID_MnDraw into ID_MnDeep would
  // close a ring of three.
  garden->addSubmenuRef("ID_MnPlants", "PMR_deep", "ID_MnDeep", 9, kvnDialogRevision());
  bar->refresh();
  for (const Case& c : {Case{"ID_MnPlants", "ID_MnPlants"}, Case{"ID_MnPlants", "ID_MnDraw"}, Case{"ID_MnDeep", "ID_MnDraw"}})
  {
    selectMenu(bar, c.menu);
    choose(bar, c.candidate);
    EXPECT_FALSE(button(bar, "addItem")->isEnabled()) << c.menu << " " << c.candidate;
    const QString before = documentText("GARDEN");
    // The answer has to be arranged first, because the call below does not return while its
    // message box is open.
    answerNextBox(QMessageBox::Ok);
    // Called directly because the disabled button would swallow a click. The function has to
    // refuse by itself, with a message.
    bar->addItemToMenu();
    // boxText holds the title and the text of the last box, joined by "|".
    EXPECT_EQ(boxText, QStringLiteral("Unable to add item|the submenu cause circular references and cannot be added."));
    EXPECT_TRUE(documentText("GARDEN") == before);
  }
  // A cycle already in the file: the walk ends and other menus can still be added.
  garden->addSubmenuRef("ID_MnDeep", "PMR_back", "ID_MnDraw", 9, kvnDialogRevision());
  // This menu is outside the ring, so adding ID_MnDraw to it closes nothing, although following
  // the submenus of ID_MnDraw leads back to ID_MnDraw.
  garden->addPopMenu("ID_MnFree", {QString(), "Free"}, {}, false, 4, kvnDialogRevision());
  bar->refresh();
  selectMenu(bar, "ID_MnFree");
  choose(bar, "ID_MnDraw");
  EXPECT_TRUE(button(bar, "addItem")->isEnabled());
}

TEST_F(CuiDialogMenus, NewMenusAndGroupsAndTheirDeletion)
{
  kvnMenuPageBase* bar = page("menuBarPage");
  button(bar, "newMenu")->click();
  // The page selects the menu it has just made, so the editors already show its UID.
  const QString menu = editor(bar, "UID")->getValue().toString();
  EXPECT_TRUE(QRegularExpression("^Mn_[0-9a-f]{32}$").match(menu).hasMatch());
  EXPECT_EQ(bar->menusList()->currentItem()->data(Qt::UserRole).toString(), menu);
  EXPECT_EQ(editor(bar, "Name")->getValue().toString(), QStringLiteral("New Menu"));
  EXPECT_EQ(element(menu).attribute("hasDiesel"), QStringLiteral("false"));
  // A plain menu gets no macro of its own; a group of buttons, below, does.
  EXPECT_FALSE(garden->findMacro(menu));

  kvnMenuPageBase* grouped = page("groupedButtonsPage");
  button(grouped, "newMenu")->click();
  const QString buttons = editor(grouped, "UID")->getValue().toString();
  EXPECT_EQ(element(buttons).attribute("isButtonsGroup"), QStringLiteral("true"));
  // Menus and macros are looked up separately, which lets the group and its macro share one UID.
  const kvnMenuMacroPtr companion = garden->findMacro(buttons);
  ASSERT_TRUE(companion);
  EXPECT_EQ(companion->type(), QStringLiteral("Menu"));
  EXPECT_EQ(elementText(companion->nameElement()), QStringLiteral("Open Sub Menu"));
  EXPECT_EQ(elementText(garden->findByUid(buttons)->nameElement()), QStringLiteral("Open Sub Menu"));
  EXPECT_TRUE(companion->helpElement().attribute("UID").startsWith("XLS_"));
  // Renaming the group renames its macro; a context menu keeps a macro of its UID apart.
  editor(grouped, "Name")->setValue(QStringLiteral("$(getvar,plants)"));
  EXPECT_EQ(elementText(companion->nameElement()), QStringLiteral("$(getvar,plants)"));
  // The flag follows the name: it was entered as a $(...) expression, so the attribute turns to
  // "true".
  EXPECT_EQ(element(buttons).attribute("hasDiesel"), QStringLiteral("true"));
  // A button that runs the companion macro keeps the group from going.
  garden->addRibbonButton("P_Plants", "RB_open", buttons, {QString(), "Open"}, 5, kvnDialogRevision());
  answerNextBox(QMessageBox::Ok);
  button(grouped, "deleteMenu")->click();
  EXPECT_EQ(boxText, QStringLiteral("Unable to remove macro|The Macro is referenced by a menu!"));
  // A refused deletion must leave both halves in place, the group as well as its macro.
  EXPECT_TRUE(garden->findByUid(buttons) && garden->findMacro(buttons));
  // With the button gone nothing uses the macro, so the next attempt gets as far as the question.
  garden->removeItem("RB_open");
  answerNextBox(QMessageBox::Yes);
  button(grouped, "deleteMenu")->click();
  EXPECT_FALSE(garden->findByUid(buttons));
  EXPECT_FALSE(garden->findMacro(buttons));

  // A menu another uses as a submenu stays until its reference goes.
  bar = page("menuBarPage");
  // ID_MnDraw refers to this menu through PMR_1. The refusal comes in place of the question, so
  // the box is answered with Ok.
  selectMenu(bar, "ID_MnPlants");
  answerNextBox(QMessageBox::Ok);
  button(bar, "deleteMenu")->click();
  EXPECT_EQ(boxText, QStringLiteral("Unable to remove Menu|Menu in use.\nThis menu is currently in use (referenced as "
                                    "submenu) and cannot be removed."));
  // Removes the reference directly from the garden; the page has to be refreshed and the menu
  // selected again before the next attempt.
  garden->removeItem("PMR_1");
  bar->refresh();
  selectMenu(bar, "ID_MnPlants");
  // "No" must leave the menu in the file; the same click with "Yes" then removes it.
  answerNextBox(QMessageBox::No);
  button(bar, "deleteMenu")->click();
  EXPECT_TRUE(garden->findByUid("ID_MnPlants"));
  EXPECT_EQ(boxText, QStringLiteral("Confirm Remove|Do you really want to remove this Menu?"));
  answerNextBox(QMessageBox::Yes);
  button(bar, "deleteMenu")->click();
  EXPECT_FALSE(garden->findByUid("ID_MnPlants"));

  kvnMenuPageBase* context = page("contextMenuPage");
  button(context, "newMenu")->click();
  const QString mouse = editor(context, "UID")->getValue().toString();
  // This page makes a different element from the other two, whose menus are pop menus.
  EXPECT_EQ(element(mouse).tagName(), QStringLiteral("MouseButtonMenu"));
  EXPECT_EQ(editor(context, "Name")->getValue().toString(), QStringLiteral("New Context Menu"));
  // Pop menus of either kind are its submenu candidates.
  EXPECT_TRUE(uids(context->candidatesList()).contains("ID_MnDraw"));
}

TEST_F(CuiDialogMenus, AliasesTopLevelAndItemNames)
{
  kvnMenuPageBase* bar = page("menuBarPage");
  selectMenu(bar, "ID_MnPlants");
  EXPECT_FALSE(editor(bar, "TopLevel")->getValue().toBool());
  // isHidden() tells whether the widget itself was hidden, whatever the state of its parents, so
  // the check does not depend on the page being on screen.
  EXPECT_TRUE(editor(bar, "Alias1")->getWidget()->isHidden());
  // The menu had no aliases. Writing the first one also fills the second with "Menu Alias", so
  // there are two.
  editor(bar, "Alias1")->setValue(QStringLiteral("POP9"));
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("ID_MnPlants").get())->aliases(),
            (QStringList{"POP9", "Menu Alias"}));
  // An empty alias is ignored, and POP9 stays.
  editor(bar, "Alias1")->setValue(QString());
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("ID_MnPlants").get())->aliases().first(),
            QStringLiteral("POP9"));
  // Checked on a menu with aliases changes nothing; cleared removes them; checked again makes two.
  editor(bar, "TopLevel")->setValue(true);
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("ID_MnPlants").get())->aliases().size(), 2);
  editor(bar, "TopLevel")->setValue(false);
  EXPECT_TRUE(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("ID_MnPlants").get())->aliases().isEmpty());
  // With no aliases left, both new ones are taken from the menu's name, "Plants".
  editor(bar, "TopLevel")->setValue(true);
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("ID_MnPlants").get())->aliases(),
            (QStringList{"Plants", "Plants"}));
  EXPECT_FALSE(editor(bar, "Alias1")->getWidget()->isHidden());
  // The child's own name changes; the list still shows the macro's.
  bar->itemsList()->setCurrentRow(0);
  editor(bar, "ItemName")->setValue(QStringLiteral("All trees"));
  EXPECT_EQ(elementText(garden->findByUid("PMI_3")->nameElement()), QStringLiteral("All trees"));
  EXPECT_EQ(bar->itemsList()->item(0)->text(), QStringLiteral("Tree"));
  // Moving a child exchanges MenuOrder with its neighbour.
  selectMenu(bar, "ID_MnDraw");
  bar->itemsList()->setCurrentRow(0);
  // PMI_1 starts with 1 and PMR_1 with 2; the move swaps the two numbers.
  bar->itemsList()->moveDown();
  EXPECT_EQ(element("PMI_1").attribute("MenuOrder"), QStringLiteral("2"));
  EXPECT_EQ(element("PMR_1").attribute("MenuOrder"), QStringLiteral("1"));
}
