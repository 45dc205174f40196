// Items and macros bound to the elements of a document, and new items
// written into one.
#include "kvnCuiPath.h"
#include "kvnCuiTestSupport.h"

#include <QMenu>
#include <QRegularExpression>

#include <set>

namespace
{
class CuiItems : public kvnCuiGroupTest
{
};

// The number of subscribers a broadcast of the topic reaches.
int subscribers(const QString& topic)
{
  // The count comes from a real broadcast with empty data, so every live subscriber of the topic
  // is refreshed by it.
  return kvnTestApplication::instance()->registry().broadcastRefresh(topic, QString());
}
} // namespace

TEST_F(CuiItems, EntriesBindToTheirMacroAndShareItsAction)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("menus.cui")));
  const kvnMenuItemPtr line = group->item(QStringLiteral("PMIU_0143"));
  const kvnMenuItemPtr again = group->item(QStringLiteral("PMIU_0146"));
  ASSERT_TRUE(line && again);
  ASSERT_TRUE(line->macro());
  // Entry and table hold the same macro object and not two equal ones.
  EXPECT_EQ(line->macro(), group->macro(QStringLiteral("ID_Line")));
  EXPECT_EQ(line->action(), line->macro()->action());
  EXPECT_EQ(line->action(), again->action());  // one QAction for two entries
  // The action carries a plain pointer back to its macro, by which a triggered action can be
  // traced to its command.
  EXPECT_EQ(line->action()->property("Macro").value<kvnMenuMacro*>(), line->macro().get());
  // The first of two macros of one UID is the macro; one without command is not read.
  EXPECT_EQ(group->macro(QStringLiteral("ID_Line"))->nameText(false), QStringLiteral("Line"));
  EXPECT_FALSE(group->macro(QStringLiteral("ID_NoCommand")));
  EXPECT_FALSE(group->macro(QStringLiteral("ID_Hidden")));  // another macro group

  // An empty "MenuMacroID" refers to no macro; the entry has an action of its own without menu.
  const kvnMenuItemPtr separator = group->item(QStringLiteral("PMIU_0144"));
  EXPECT_FALSE(separator->macro());
  ASSERT_TRUE(separator->action());
  // The entry is the parent of its own action, so the action is destroyed with it. A shared action
  // belongs to the macro instead.
  EXPECT_EQ(separator->action()->parent(), separator.get());
  EXPECT_FALSE(separator->action()->menu());
  EXPECT_FALSE(separator->hasSubMenu());

  // Collections carry a menu.
  for (const char* uid : {"ID_MnDraw", "ID_TbDraw", "ID_RpMnDraw", "ID_GrpMnDrawMain"})
  {
    SCOPED_TRACE(uid);
    const kvnMenuItemPtr item = group->item(QLatin1String(uid));
    ASSERT_TRUE(item);
    // Sub menu, action and menu go together for a collection, whether it was read from a menu or
    // toolbar or made for the ribbon.
    EXPECT_TRUE(item->hasSubMenu());
    ASSERT_TRUE(item->action());
    EXPECT_TRUE(item->action()->menu());
  }
}

TEST_F(CuiItems, AMacroWithoutCommandGivesItsEntriesOwnActionsWithItsIcon)
{
  // The macro is given an empty command. Unlike ID_NoCommand in the test above it is read into the
  // table, but it has no action to share.
  const QByteArray bytes = kvnCuiDocument(
    kvnCuiMacro("M", "Plants", "", "<SmallImage Name=\":/data/images/plain.png\"/>"),
    "<PopMenuRoot><PopMenu UID=\"P\"><Name>P</Name><PopMenuItem UID=\"E\"><NameRef>Trees</NameRef>"
    "<MenuItem><MacroRef MenuMacroID=\"M\"/></MenuItem></PopMenuItem></PopMenu></PopMenuRoot>");
  const std::unique_ptr<kvnCustomGroup> group = load(bytes);
  const kvnMenuMacroPtr macro = group->macro(QStringLiteral("M"));
  ASSERT_TRUE(macro);
  EXPECT_FALSE(macro->action());
  const kvnMenuItemPtr entry = group->item(QStringLiteral("E"));
  ASSERT_TRUE(entry && entry->action());
  EXPECT_EQ(entry->macro(), macro);
  EXPECT_EQ(entry->action()->parent(), entry.get());
  // The text is that of the entry, "Trees", and not the macro's "Plants"; only the icon comes from
  // the macro.
  EXPECT_EQ(entry->action()->text(), QStringLiteral("Trees"));
  EXPECT_FALSE(entry->action()->icon().isNull());
  // Without this property nobody can mistake the entry's own action for one that runs a macro.
  EXPECT_FALSE(entry->action()->property("Macro").isValid());
}

TEST_F(CuiItems, MarkTranslatableAddsOnlyWhereMissingOrEmpty)
{
  QDomDocument document;
  // Three elements for the three cases: no attribute, an empty one and one with a value.
  document.setContent(QStringLiteral("<R><Name/><Name xlate=''/><Name xlate='no'/></R>"));
  QDomElement first = document.documentElement().firstChildElement();
  QDomElement second = first.nextSiblingElement();
  QDomElement third = second.nextSiblingElement();
  markTranslatable(first);
  markTranslatable(second);
  markTranslatable(third);
  // A null element must be accepted, as labels may be missing in a document.
  markTranslatable(QDomElement());
  EXPECT_EQ(first.attribute("xlate"), QStringLiteral("true"));
  EXPECT_EQ(second.attribute("xlate"), QStringLiteral("true"));
  EXPECT_EQ(third.attribute("xlate"), QStringLiteral("no"));

  // Loading marks the labels in the document.
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("menus.cui")));
  EXPECT_EQ(group->item("ID_MnDraw")->nameElement().attribute("xlate"), QStringLiteral("true"));
  // A value already in the file is kept on loading, even one that is neither yes nor no.
  EXPECT_EQ(group->macro("ID_Arc3P")->nameElement().attribute("xlate"), QStringLiteral("maybe"));
}

TEST_F(CuiItems, SpecialEntriesRegisterTheirRefreshKeysAndUnregisterOnDestruction)
{
  const QString topic = QStringLiteral("<event-refresh:window_added>");
  // Others may listen to this topic too, so the checks compare with the count taken before.
  const int before = subscribers(topic);
  QDomDocument document;
  document.setContent(QStringLiteral("<PopMenuItem UID='W'><NameRef>Windows</NameRef></PopMenuItem>"));
  {
    kvnMenuItemPtr windows(new kvnMenuControlWindows(nullptr, document.documentElement()));
    // The constructor does the subscribing; no group or manager is needed for it.
    EXPECT_EQ(subscribers(topic), before + 1);
    EXPECT_EQ(windows->refreshKeyPartCount(), 3);
    EXPECT_EQ(windows->refreshKeyPart(0), topic);
    // There are parts 0 to 2, and an index behind the last gives an empty string.
    EXPECT_EQ(windows->refreshKeyPart(3), QString());
    EXPECT_FALSE(windows->action()->menu());  // built as a plain entry
    // The same element read as a plain entry has no refresh keys, so it is the class and not the
    // document that subscribes.
    kvnMenuItemPtr plain(new kvnMenuItem(nullptr, document.documentElement()));
    EXPECT_EQ(plain->refreshKeyPartCount(), 0);
    EXPECT_EQ(subscribers(topic), before + 1);
  }
  // Leaving the block released the last pointer. A subscription left behind would still be counted
  // here.
  EXPECT_EQ(subscribers(topic), before);

  {
    kvnMenuItemPtr commands(new kvnMenuControlRegisteredCommands(nullptr, document.documentElement()));
    // The constructor also makes the item known as the one registered commands control, and its
    // destruction clears that again, as checked after the block.
    EXPECT_EQ(kvnMenuControlRegisteredCommands::registeredCommandsControl(), commands.get());
    // Start-up has not been released here, so the control is created in the waiting state.
    EXPECT_TRUE(static_cast<kvnMenuControlRegisteredCommands*>(commands.get())->deferredRefresh);
    EXPECT_TRUE(commands->action()->menu());
    // Nobody else listens to this topic, so the count is exactly one and falls back to zero.
    EXPECT_EQ(subscribers(QStringLiteral("<event-refresh:command_added>")), 1);
  }
  EXPECT_EQ(kvnMenuControlRegisteredCommands::registeredCommandsControl(), nullptr);
  EXPECT_EQ(subscribers(QStringLiteral("<event-refresh:command_added>")), 0);
}

TEST_F(CuiItems, AnItemHoldsItsMacroAliveAfterTheTableLetsGo)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("menus.cui")));
  kvnMenuItemPtr entry = group->item(QStringLiteral("PMIU_0143"));
  // A QPointer turns null when its object is destroyed, so it watches the action without keeping
  // it alive.
  QPointer<QAction> action = entry->action();
  group->removeMacro(QStringLiteral("ID_Line"));
  // The macro can no longer be looked up, although the object still exists through its entries.
  EXPECT_FALSE(group->macro(QStringLiteral("ID_Line")));
  EXPECT_TRUE(action);  // the entry keeps the macro and so its action
  group->removeItem(QStringLiteral("PMIU_0143"));
  group->removeItem(QStringLiteral("PMIU_0146"));
  group->item(QStringLiteral("ID_GrpMnDrawMain"));
  // Both menu entries have left the table, and this was the last pointer the test itself held to
  // one of them.
  entry = kvnMenuItemPtr();
  // The generated ribbon button still holds it.
  const kvnMenuItemPtr button = group->item(QStringLiteral("ID_RC0143"));
  ASSERT_TRUE(button);
  // The button still leads to the very action the removed entries shared, so the macro has
  // outlived its table entry and both of them.
  EXPECT_EQ(button->action(), action.data());
}

TEST_F(CuiItems, NewItemsWriteTheirElementsWhereTheTableSays)
{
  const std::unique_ptr<kvnCustomGroup> group(new kvnCustomGroup(QString(), false));
  group->createEmptyDocument();
  group->groupElement().setAttribute("Name", "NEW");  // a group made for no file has no name
  // Large image before small, as in the macro's constructor. A command also gives a CLICommand
  // element, with the text in upper case and a UID made from the macro's: "_line" becomes "_LINE"
  // under XLS_CLICMD_M1.
  group->createMacro("M1", "_line", "Draw", "big.png", "small.png", {"XN", "Line"}, {"XH", "Help"}, {1, 2, 3}, {4, 5, 6});
  const kvnLocalizedText name{"XLS_N", "Name"};
  const kvnLocalizedText description{"XLS_D", "Desc"};
  // Three different numbers, so that parts written in the wrong order would show.
  const kvnRevision rev{7, 8, 9};
  // Parents are added before their entries, since an entry looks for its parent when it is added.
  // The order numbers differ so that each MenuOrder below can be traced to its call.
  group->addPopMenu("PM", name, {"A1"}, true, 3, rev);
  // Without aliases no Alias element is written; compare the shapes of MB and PM.
  group->addMouseButtonMenu("MB", name, {}, false, 0, rev);
  group->addMenuEntry("PM", "PE", "M1", name, false, false, 1, rev);
  // An empty macro identifier still writes a MacroRef, with an empty MenuMacroID.
  group->addMenuEntry("MB", "ME", "", name, true, true, 2, rev);
  group->addSubMenuReference("PM", "PR", "MB", 4, rev);
  group->addToolbar("TB", name, description, {"T"}, 5, rev);
  group->addToolbarButton("TB", "TBB", "M1", name, false, 6, rev);
  group->addToolbarControl("TB", "TBC", "LayerControl", 7, rev);
  group->addRibbonPanel("RP", name, description, {}, 8, rev);
  group->addRibbonButton("RP", "RB", "M1", name, 9, rev);
  group->addRibbonControl("RP", "RC", "LayerControl", 10, rev);
  // Both panels get a reference in the document, but NOPE does not exist and so does not become a
  // child of the tab.
  group->addRibbonTab("RT", name, description, {"Tab"}, {"RP", "NOPE"}, 11, rev);

  // A shape reads tag(attributes)[children], with the attributes in alphabetical order and text in
  // quotes. These parts are shared by the expected shapes below.
  const QString n = R"(Name(UID="XLS_N" xlate="true")["Name"])";
  // Menu entries write their label as NameRef, toolbar and ribbon buttons as Name.
  const QString nr = R"(NameRef(UID="XLS_N" xlate="true")["Name"])";
  const QString d = R"(Description(UID="XLS_D" xlate="true")["Desc"])";
  const QString r = R"(ModifiedRev(MajorVersion="7" MinorVersion="8" UserVersion="9"))";
  const QString m1 = R"(MenuItem()[MacroRef(MenuMacroID="M1")])";
  const QString root = QStringLiteral("CustSection/MenuGroup/MenuRoot/");
  // The path starts at the group element, and the shape covers everything below the element found
  // there.
  struct Case
  {
    const char* path;
    QString shape;
  } cases[] = {
    {"MacroGroup/MenuMacro", R"(MenuMacro(UID="M1")[Macro(type="Draw")[Revision(MajorVersion="1" MinorVersion="2" UserVersion="3") )"
                             R"(ModifiedRev(MajorVersion="4" MinorVersion="5" UserVersion="6") Name(UID="XN" xlate="true")["Line"] )"
                             R"(Command()["_line"] HelpString(UID="XH" xlate="true")["Help"] SmallImage(Name="small.png") )"
                             R"(LargeImage(Name="big.png") CLICommand(UID="XLS_CLICMD_M1" xlate="1")["_LINE"]]])"},
    {"MenuRoot/PopMenuRoot/PopMenu",
     R"(PopMenu(MenuOrder="3" UID="PM" hasDiesel="true")[)" + n + " " + r + R"( Alias()["A1"] )" +
       R"(PopMenuItem(IsSeparator="false" MenuOrder="1" UID="PE" hasDiesel="false")[)" + nr + " " + r + " " + m1 +
       R"(] PopMenuRef(MenuOrder="4" UID="PR" pUID="MB")[)" + r + "]]"},
    {"MenuRoot/MouseButtonRoot/MouseButtonMenu",
     R"(MouseButtonMenu(MenuOrder="0" UID="MB" hasDiesel="false")[)" + n + " " + r +
       R"( PopMenuItem(IsSeparator="true" MenuOrder="2" UID="ME" hasDiesel="true")[)" + nr + " " + r +
       R"( MenuItem()[MacroRef(MenuMacroID="")]]])"},
    {"MenuRoot/ToolbarRoot/Toolbar",
     R"(Toolbar(MenuOrder="5" ToolbarOrient="top" ToolbarVisible="show" UID="TB" rows="0" xval="0" yval="0")[)" + n +
       " " + r + " " + d + R"( Alias()["T"] ToolbarButton(IsSeparator="false" MenuOrder="6" UID="TBB")[)" + n + " " + r +
       " " + m1 + R"(] ToolbarControl(Control="LayerControl" MenuOrder="7" UID="TBC")[)" + r + "]]"},
    {"MenuRoot/RibbonRoot/RibbonPanelSource",
     R"(RibbonPanelSource(MenuOrder="8" UID="RP")[)" + n + " " + r + " " + d + R"( RibbonButton(MenuOrder="9" UID="RB")[)" +
       n + " " + r + " " + m1 + R"(] RibbonControl(Control="LayerControl" MenuOrder="10" UID="RC")[)" + r + "]]"},
    {"MenuRoot/RibbonRoot/RibbonTabSource",
     R"(RibbonTabSource(MenuOrder="11" UID="RT")[)" + n + " " + r + " " + d + R"( Alias()["Tab"] )" +
       R"(RibbonPanelRef(UID="PR_RP" pUID="RP")[)" + r + R"(] RibbonPanelRef(UID="PR_NOPE" pUID="NOPE")[)" + r + "]]"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    // Each path names the first element of its kind, which is the only one in this document.
    const QDomElement element = selectElement(group->groupElement(), QLatin1String(c.path));
    ASSERT_FALSE(element.isNull());
    EXPECT_EQ(kvnCuiShape(element), c.shape);
  }
  (void)root;
  // Entries are in their parents' child lists; the tab lists its known panel.
  const auto collection = [&](const char* uid) { return qobject_cast<kvnMenuItemsCollection*>(group->item(uid).get()); };
  EXPECT_TRUE(collection("PM")->containsUid("PE"));
  EXPECT_TRUE(collection("PM")->containsUid("PR"));
  EXPECT_TRUE(collection("MB")->containsUid("ME"));
  EXPECT_EQ(collection("TB")->childCount(), 2);
  EXPECT_EQ(collection("RP")->childCount(), 2);
  // The tab has two references but one child, and that child is the panel object of the table
  // itself.
  ASSERT_EQ(collection("RT")->childCount(), 1);
  EXPECT_EQ(collection("RT")->child(0), group->item("RP"));
  EXPECT_EQ(group->item("PE")->macro(), group->macro("M1"));
  // A new button is bound like one that was read: it shares the action of its macro.
  EXPECT_EQ(group->item("TBB")->action(), group->macro("M1")->action());
}

TEST_F(CuiItems, EntriesFindTheirParentsOrStayOutsideTheDocument)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("ribbon.cui")));
  const kvnRevision rev{1, 1, 1};
  // The quick access toolbar is a parent by its UID.
  group->addToolbarButton("QAT", "Q2", "ID_Wall", {"", "More"}, false, 1, rev);
  // The parent element is checked by tag, because the entry must land in the toolbar and not
  // merely in the table.
  EXPECT_EQ(group->item("Q2")->element().parentNode().toElement().tagName(), QStringLiteral("QuickAccessToolbar"));
  EXPECT_TRUE(group->quickAccessToolbar()->containsUid("Q2"));
  // A menu entry whose parent UID names a mouse-button menu only.
  group->addMenuEntry("MB1", "MBI2", "", {"", "x"}, false, false, 3, rev);
  EXPECT_EQ(group->item("MBI2")->element().parentNode().toElement().tagName(), QStringLiteral("MouseButtonMenu"));
  // A missing parent: in the table, not in the document.
  group->addToolbarButton("NOPE", "LOST", "ID_Wall", {"", "Lost"}, false, 1, rev);
  // The item can be used and looked up, but its element hangs nowhere and would not be written to
  // a file.
  ASSERT_TRUE(group->item("LOST"));
  EXPECT_TRUE(group->item("LOST")->element().parentNode().isNull());
  EXPECT_FALSE(group->document().toString().contains(QStringLiteral("LOST")));
}

TEST_F(CuiItems, NewItemUidsAreRandomDecimalNumbers)
{
  // The anchors cover the whole string, so nothing may stand before the prefix or after the
  // digits, not even a line feed.
  const QRegularExpression form(QStringLiteral("\\AXLS_[0-9]{1,20}\\z"));
  std::set<QString> seen;
  for (int i = 0; i < 2000; ++i)
  {
    const kvnLocalizedText uid = newItemUid();
    ASSERT_TRUE(form.match(uid.uid).hasMatch()) << uid.uid.toStdString();
    // Only the UID is filled in; the text is left to the caller.
    EXPECT_TRUE(uid.text.isEmpty());
    seen.insert(uid.uid);
  }
  // A set drops repeats, so 2000 entries mean that no UID was drawn twice.
  EXPECT_EQ(seen.size(), 2000u);
}

TEST_F(CuiItems, UndoAndRedoControlsRunPrivateMacrosAndLeaveTheDocumentAlone)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("menus.cui")));
  // Taken before the controls exist, so that anything they write into the document would show.
  const QString before = group->document().toString();
  const QDomElement element = selectElement(group->document(),
                                            "CustSection/MenuGroup/MenuRoot/QuickAccessToolbarRoot/QuickAccessToolbar/ToolbarControl");
  ASSERT_FALSE(element.isNull());
  // Both controls are built on the same element; the class and not the element decides between
  // undo and redo.
  kvnMenuItemPtr undo(new kvnToolbarControlUndo(group.get(), element));
  kvnMenuItemPtr redo(new kvnToolbarControlRedo(group.get(), element));
  ASSERT_TRUE(undo->macro() && undo->action());
  EXPECT_EQ(undo->action()->text(), QStringLiteral("Undo (Ctrl+Z)"));
  // The macro takes its UID from the control's element, yet the group's table does not know it, as
  // checked below. It belongs to the control alone and is not written with the document.
  EXPECT_EQ(undo->macro()->uid(), QStringLiteral("TBBU_0002"));
  EXPECT_EQ(undo->macro()->command(false), QStringLiteral("_u"));
  EXPECT_EQ(redo->macro()->command(false), QStringLiteral("_mredo 1"));
  EXPECT_EQ(undo->refreshKeyPart(2), QStringLiteral("<event-refresh:undo_state_changed>"));
  EXPECT_FALSE(group->macro("TBBU_0002"));
  EXPECT_EQ(group->document().toString(), before);
}
