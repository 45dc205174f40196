// The setters, the renumbering by menu order and the removals.
#include "kvnCuiPath.h"
#include "kvnCuiTestSupport.h"

#include <functional>

namespace
{
// Each test works on a copy that load() writes to the fixture's temporary folder, so changes never
// reach the shared menus.cui.
class CuiSetters : public kvnCuiGroupTest
{
};
} // namespace

TEST_F(CuiSetters, EachSetterWritesItsElementAndNothingWithoutOne)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("menus.cui")));
  kvnMenuMacroPtr line = group->macro("ID_Line");
  // These raw pointers are owned by the group and stay usable only while it keeps the items.
  kvnToolbar* toolbar = qobject_cast<kvnToolbar*>(group->item("ID_TbDraw").get());
  kvnPopMenu* menu = qobject_cast<kvnPopMenu*>(group->item("ID_MnNoAlias").get());
  ASSERT_TRUE(line && toolbar && menu);
  // Goes one level below macroElement(), where the inner element holds children such as Shortcut.
  // It looks the child up on each call, so it also finds elements that a setter has just created.
  const auto macroChild = [&](const char* tag) { return line->macroElement().firstChildElement().firstChildElement(tag); };
  // The order of the cases matters, since all of them change the same three objects. "has aliases
  // again" repeats the previous call to show that no further "Quiet" is added, and "no aliases"
  // clears what "aliases" wrote. In "uid" the trailing 1 of "ID_Pen1" means that the group still
  // finds the macro under its old UID, ID_Line. The revision cases read the third number of {9, 8,
  // 7} and the first of {6, 5, 4}.
  struct Case
  {
    const char* name;
    std::function<void()> set;
    std::function<QString()> read;
    const char* expected;
  } cases[] = {
    {"menu order", [&] { toolbar->setMenuOrder(4); }, [&] { return toolbar->element().attribute("MenuOrder"); }, "4"},
    {"aliases", [&] { toolbar->setAliases({"A", "B"}); }, [&] { return toolbar->aliases().join(','); }, "A,B"},
    {"no aliases", [&] { toolbar->setAliases({}); }, [&] { return toolbar->aliases().join(','); }, ""},
    {"buttons group", [&] { menu->setButtonsGroup(true); }, [&] { return menu->element().attribute("isButtonsGroup"); }, "true"},
    {"has aliases", [&] { menu->setHasAliases(true); }, [&] { return menu->aliases().join(','); }, "Quiet,Quiet"},
    {"has aliases again", [&] { menu->setHasAliases(true); }, [&] { return menu->aliases().join(','); }, "Quiet,Quiet"},
    {"orientation", [&] { toolbar->setOrientation(Qt::NoToolBarArea); },
     [&] { return toolbar->element().attribute("ToolbarOrient") + QString::number(toolbar->orientation()); }, "floating0"},
    {"orientation right", [&] { toolbar->setOrientation(Qt::RightToolBarArea); },
     [&] { return toolbar->element().attribute("ToolbarOrient"); }, "right"},
    {"position", [&] { toolbar->setPosition({3, -4}); },
     [&] { return QString("%1,%2").arg(toolbar->position().x()).arg(toolbar->position().y()); }, "3,-4"},
    {"rows", [&] { toolbar->setRows(2); }, [&] { return QString::number(toolbar->rows()); }, "2"},
    {"visible", [&] { toolbar->setToolbarVisible(true); }, [&] { return toolbar->element().attribute("ToolbarVisible"); }, "show"},
    {"name", [&] { line->setName({"XN", "Pen"}); }, [&] { return line->nameElement().attribute("UID") + line->nameText(false); }, "XNPen"},
    {"help", [&] { line->setHelpString({"XH", "Draws"}); }, [&] { return line->helpElement().attribute("UID") + line->helpElement().text(); }, "XHDraws"},
    {"help url", [&] { line->setHtmlHelpUrl("u.html"); }, [&] { return line->helpUrl(); }, "u.html"},
    {"large image", [&] { line->setLargeImage("l.png"); }, [&] { return line->largeImagePath(); }, "l.png"},
    {"small image", [&] { line->setSmallImage("s.png"); }, [&] { return line->smallImagePath(); }, "s.png"},
    {"shortcut", [&] { line->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_S)); },
     [&] { return macroChild("Shortcut").attribute("Name"); }, "Ctrl+Shift+S"},
    {"command", [&] { line->setCommand("_pline"); }, [&] { return line->command(false); }, "_pline"},
    {"type", [&] { line->setType("Modify"); }, [&] { return line->type(); }, "Modify"},
    {"uid", [&] { line->setUid("ID_Pen"); }, [&] { return line->uid() + QString::number(bool(group->macro("ID_Line"))); }, "ID_Pen1"},
    {"revision", [&] { line->setRevision({9, 8, 7}); }, [&] { return QString::number(userVersion(line->revisionElement())); }, "7"},
    {"modified", [&] { line->setModifiedRevision({6, 5, 4}); }, [&] { return QString::number(majorVersion(line->modifiedRevElement())); }, "6"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The setter has to run first, as each reader looks at the live element and not at a stored
    // result.
    c.set();
    EXPECT_EQ(c.read(), QString::fromUtf8(c.expected));
  }
  EXPECT_EQ(macroChild("Shortcut").nextSiblingElement().isNull(), true);  // created last

  // Without the elements nothing is written.
  const kvnMenuMacroPtr bare = group->macro("ID_ArcCen");  // no Revision, HelpString, Command stays
  // Wraps an element of the group's own document, so a Command element created by mistake would
  // show in the text comparison below.
  kvnMenuMacroPtr noCommand(new kvnMenuMacro(nullptr, selectElement(group->macroGroupElement(), "MenuMacro[@UID='ID_NoCommand']")));
  // The snapshot covers the whole document, so one comparison catches a stray element or attribute
  // from any of the setters that follow.
  const QString before = group->document().toString();
  bare->setRevision({1, 1, 1});
  bare->setHelpString({"X", "Y"});
  kvnMenuItemPtr detached(new kvnMenuItem(nullptr, QDomElement()));
  detached->setMenuOrder(3);
  // -1 is the answer when there is no order to read; the 3 passed just before is dropped because
  // there is no element to hold it.
  EXPECT_EQ(detached->menuOrder(), -1);
  noCommand->setCommand("_new");
  EXPECT_EQ(group->document().toString(), before);

  // Enabling an enabled group writes nothing.
  group->setEnabled(true);
  EXPECT_FALSE(group->groupElement().hasAttribute("Disabled"));
  // The attribute stores the opposite of the argument, so disabling the group writes "true".
  group->setEnabled(false);
  EXPECT_EQ(group->groupElement().attribute("Disabled"), QStringLiteral("true"));
  EXPECT_FALSE(group->isEnabled());
}

TEST_F(CuiSetters, SortByMenuOrderRenumbersSoThatTheValuesIncrease)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiDocument(
    QString(), "<PopMenuRoot><PopMenu UID='A' MenuOrder='3'/><PopMenu UID='B' MenuOrder='3'/><PopMenu UID='C' MenuOrder='7'/>"
               "<PopMenu UID='D'/></PopMenuRoot>"));
  kvnMenuItemList menus = group->popMenus(false);
  // Sorts the list in place and writes new numbers only where needed. D has no order, comes first
  // and gets 0. One of the tied menus keeps 3 and the other moves up to 4, and C keeps 7 because
  // that is already larger.
  sortByMenuOrder(menus);
  QStringList orders;
  // Reads the attribute itself to show that the numbers reached the document and not just the
  // order of the list.
  for (const kvnMenuItemPtr& m : menus)
    orders << m->element().attribute("MenuOrder");
  EXPECT_EQ(orders, QStringList({"0", "3", "4", "7"}));
  EXPECT_EQ(menus.first()->uid(), QStringLiteral("D"));
  const kvnMenuItemList sorted = group->popMenus(true);
  EXPECT_EQ(sorted.last()->uid(), QStringLiteral("C"));

  // The largest order repeated stays the largest: no overflow.
  const std::unique_ptr<kvnCustomGroup> top = load(kvnCuiDocument(
    QString(), "<PopMenuRoot><PopMenu UID='A' MenuOrder='2147483647'/><PopMenu UID='B' MenuOrder='2147483647'/>"
               "</PopMenuRoot>"), "top.cui");
  // 2147483647 is the largest int, so the second menu cannot take the previous value plus one.
  // Here the values may tie instead of increasing.
  for (const kvnMenuItemPtr& m : top->popMenus(true))
    EXPECT_EQ(m->menuOrder(), 2147483647);
}

TEST_F(CuiSetters, RemovalsTakeElementsAndReloadTheParent)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("menus.cui")));
  // The same pointer is used again after the removal, so the parent has to reload its children in
  // place and not be replaced by a new object.
  kvnMenuItemsCollection* draw = qobject_cast<kvnMenuItemsCollection*>(group->item("ID_MnDraw").get());
  // Without this check the later expectation would also pass if the entry had never been loaded.
  ASSERT_TRUE(draw->containsUid("PMIU_0146"));
  group->removeItem("PMIU_0146");
  EXPECT_FALSE(draw->containsUid("PMIU_0146"));
  // The entry must be gone from the document as well as from the loaded children, or the next
  // reload would bring it back.
  EXPECT_TRUE(selectElement(draw->element(), "PopMenuItem[@UID='PMIU_0146']").isNull());
  // A child of the quick access toolbar: it reloads.
  group->removeItem("TBBU_0001");
  EXPECT_FALSE(group->quickAccessToolbar()->containsUid("TBBU_0001"));
  // Top-level: the element under its root and its twins directly under "MenuRoot".
  group->removeItem("ID_TbDraw");
  EXPECT_FALSE(group->item("ID_TbDraw"));
  // Selects by tag and not by UID, so no toolbar at all may remain under the root.
  EXPECT_TRUE(selectElement(group->toolbarRoot(), "Toolbar").isNull());
  // Removing an unknown UID, whether of an item or a macro, must leave the document text exactly
  // as it was.
  const QString before = group->document().toString();
  group->removeItem("NOPE");
  group->removeMacro("NOPE");
  EXPECT_EQ(group->document().toString(), before);
  group->removeMacro("ID_Arc3P");
  // The macro has to disappear both from the group's lookup and, as checked next, from the macro
  // group's element.
  EXPECT_FALSE(group->macro("ID_Arc3P"));
  EXPECT_TRUE(selectElement(group->macroGroupElement(), "MenuMacro[@UID='ID_Arc3P']").isNull());
  EXPECT_TRUE(group->item("PMIU_0200")->macro());  // entries keep what they hold
}
