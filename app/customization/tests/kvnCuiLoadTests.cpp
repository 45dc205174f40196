// Loading customisation files into a group store and into groups.
#include "kvnCuiPath.h"
#include "kvnCuiTestSupport.h"
#include "kvnXmlLimits.h"

#include <QDateTime>

namespace
{
class CuiLoad : public kvnCuiGroupTest
{
};

QStringList childUids(const kvnMenuItemPtr& item)
{
  QStringList out;
  if (auto* collection = qobject_cast<kvnMenuItemsCollection*>(item.get()))
    for (const kvnMenuItemPtr& child : collection->children())
      out << child->uid();
  return out;
}
} // namespace

TEST_F(CuiLoad, TheSameFileIsLoadedOnceAndAChangedOneReplacesTheGroupInPlace)
{
  kvnCustomGroups store;
  const QString first = write("first.cui", kvnCuiDocument(QString(), QString()).replace("TEST", "FIRST"));
  const QString path = write("Extra_24.1_16.cui", kvnCuiDocument(kvnCuiMacro("M", "Old", "_old"), QString()));
  EXPECT_EQ(store.loadFile(first), QStringLiteral("FIRST"));
  EXPECT_EQ(store.loadFile(path), QStringLiteral("TEST"));
  kvnCustomGroup* loaded = store.group("TEST");
  EXPECT_EQ(store.groupNameOfFile("/elsewhere/Extra_24.1_16.cui"), QStringLiteral("TEST"));
  EXPECT_EQ(store.groupNameOfFile("/elsewhere/Extra.cui"), QStringLiteral("TEST"));

  m_warnings.texts().clear();
  EXPECT_EQ(store.loadFile(path), QStringLiteral("TEST"));
  EXPECT_EQ(m_warnings.texts(), QStringList() << "Custom group \"TEST\" already loaded");
  EXPECT_EQ(store.group("TEST"), loaded);

  // A new size and time: the group is replaced and keeps its place.
  kvnCuiWriteFile(path, kvnCuiDocument(kvnCuiMacro("M", "Newer name", "_new"), QString()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  file.close();
  const QString later = write("later.cui", kvnCuiDocument(QString(), QString()).replace("TEST", "LATER"));
  store.loadFile(later);
  EXPECT_EQ(store.loadFile(path), QStringLiteral("TEST"));
  EXPECT_NE(store.group("TEST"), loaded);
  EXPECT_EQ(store.group("TEST")->macro("M")->nameText(false), QStringLiteral("Newer name"));
  EXPECT_EQ(store.groupNames(), QStringList({"FIRST", "TEST", "LATER"}));

  // Empty, missing and unnamed files give nothing and no message.
  m_warnings.texts().clear();
  EXPECT_TRUE(store.loadFile(QString()).isEmpty());
  EXPECT_TRUE(store.loadFile(m_dir.filePath("none.cui")).isEmpty());
  EXPECT_TRUE(store.loadFile(write("unnamed.cui", "<CustSection><MenuGroup Name=''/></CustSection>")).isEmpty());
  EXPECT_TRUE(m_warnings.texts().isEmpty());
  EXPECT_EQ(store.groupNames().size(), 3);
}

TEST_F(CuiLoad, DisabledGroupsAreKeptButAnswerEmpty)
{
  kvnCustomGroups store;
  const QString path = write("off.cui", kvnCuiDocument(QString(), QString(), " Disabled=\"TRUE\""));
  EXPECT_TRUE(store.loadFile(path).isEmpty());
  ASSERT_TRUE(store.group("TEST"));
  EXPECT_TRUE(store.enabledGroupNames().isEmpty());
  EXPECT_FALSE(store.unloadGroup("TEST"));
  EXPECT_TRUE(store.loadFile(path).isEmpty());  // already loaded, disabled

  const QString on = write("on.cui", kvnCuiDocument(QString(), QString(), " Disabled=\"false\"").replace("TEST", "ON"));
  EXPECT_EQ(store.loadFile(on), QStringLiteral("ON"));
  EXPECT_FALSE(store.removeGroup("ON", true));  // enabled groups stay
  EXPECT_TRUE(QFile::exists(on));
  EXPECT_TRUE(store.unloadGroup("ON"));
  EXPECT_EQ(store.group("ON")->groupElement().attribute("Disabled"), QStringLiteral("true"));
  EXPECT_TRUE(store.removeGroup("ON", true));
  EXPECT_FALSE(QFile::exists(on));
  EXPECT_FALSE(store.group("ON"));
  EXPECT_TRUE(store.groupNameOfFile(on).isEmpty());
}

TEST_F(CuiLoad, RepeatedUidsMacrosFirstTopLevelItemsLastChildrenFirst)
{
  const QByteArray bytes = kvnCuiDocument(
    kvnCuiMacro("M", "First", "_a") + kvnCuiMacro("M", "Second", "_b"),
    "<PopMenuRoot>"
    "<PopMenu UID='P'><Name>Menu one</Name><PopMenuItem UID='C'><NameRef>child one</NameRef></PopMenuItem></PopMenu>"
    "<PopMenu UID='P'><Name>Menu two</Name><PopMenuItem UID='C'><NameRef>child two</NameRef></PopMenuItem></PopMenu>"
    "</PopMenuRoot>"
    "<ToolbarRoot><Toolbar UID='T' MenuOrder='x'><Name>T</Name><ToolbarButton UID='B' MenuOrder='5'/>"
    "<ToolbarButton UID='A'/></Toolbar></ToolbarRoot>");
  const std::unique_ptr<kvnCustomGroup> group = load(bytes);
  EXPECT_EQ(group->macro("M")->nameText(false), QStringLiteral("First"));
  EXPECT_EQ(group->item("P")->displayText(false), QStringLiteral("Menu two"));
  EXPECT_EQ(group->item("C")->displayText(false), QStringLiteral("child one"));
  EXPECT_EQ(group->item("T")->menuOrder(), 0);  // not a number
  EXPECT_EQ(childUids(group->item("T")), QStringList({"A", "B"}));  // missing MenuOrder sorts first
  EXPECT_EQ(group->item("A")->menuOrder(), 0);
}

TEST_F(CuiLoad, TheStandardToolbarBecomesTheQuickAccessToolbarBoundToItsCopy)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("menus.cui")));
  const OdSharedPtr<kvnToolbar> quick = group->quickAccessToolbar();
  ASSERT_TRUE(quick);
  EXPECT_FALSE(group->item("ID_TbStandar"));
  EXPECT_EQ(group->toolbars(false).size(), 1);
  EXPECT_TRUE(selectElement(group->toolbarRoot(), "Toolbar[@UID='ID_TbStandar']").isNull());
  const QDomElement copy = selectElement(group->quickAccessToolbarRoot(), "QuickAccessToolbar[@UID='ID_TbStandar']");
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(quick->element(), copy);  // bound to the element the document keeps
  EXPECT_EQ(childUids(kvnMenuItemPtr(quick)), QStringList({"TBBU_0001", "TBBU_0002"}));
  EXPECT_EQ(group->item("TBBU_0001")->element().parentNode(), copy);
  // Edits through the toolbar reach the saved document.
  quick->setRows(3);
  group->addToolbarButton("ID_TbStandar", "TBBU_NEW", "ID_Line", {"", "Line"}, false, 9, {});
  const QString saved = m_dir.filePath("saved.cui");
  ASSERT_TRUE(group->writeDocument(saved));
  kvnCustomGroup back(saved, true);
  ASSERT_TRUE(back.quickAccessToolbar());
  EXPECT_EQ(back.quickAccessToolbar()->rows(), 3);
  EXPECT_TRUE(back.quickAccessToolbar()->containsUid("TBBU_NEW"));

  // From its own root: the first one only.
  const std::unique_ptr<kvnCustomGroup> ribbon = load(kvnCuiReadFile(kvnCuiFixture("ribbon.cui")), "ribbon.cui");
  ASSERT_TRUE(ribbon->quickAccessToolbar());
  EXPECT_EQ(ribbon->quickAccessToolbar()->uid(), QStringLiteral("QAT"));
  EXPECT_FALSE(ribbon->item("QAT"));
}

// A menu that names its submenu twice makes a tab that refers to the submenu's
// panel once; the reference made first goes. Items of the file under that
// reference's UID are not it: they stay in the document and in the table,
// and a save reads back with the same items.
TEST_F(CuiLoad, ATabsReplacedPanelReferenceTakesNoItemOfTheFileWithIt)
{
  const QByteArray bytes = kvnCuiDocument(
    kvnCuiMacro("M", "Line", "_line"),
    "<PopMenuRoot>"
    "<PopMenu UID='ID_MnDraw'><Alias>POP2</Alias><Name>Draw</Name>"
    "<PopMenuItem UID='PR_ID_GrpMnArcs'><NameRef>mine</NameRef></PopMenuItem>"
    "<PopMenuRef UID='R1' pUID='ID_MnArcs'/><PopMenuRef UID='R2' pUID='ID_MnArcs'/></PopMenu>"
    "<PopMenu UID='ID_MnArcs'><Name>Arcs</Name><Alias>Arcs</Alias>"
    "<PopMenuItem UID='PR_ID_GrpMnArcs'><NameRef>also mine</NameRef></PopMenuItem></PopMenu>"
    "</PopMenuRoot>");
  const std::unique_ptr<kvnCustomGroup> group = load(bytes);
  const kvnMenuItemPtr tab = group->item("ID_RpMnDraw");
  ASSERT_TRUE(tab);
  EXPECT_EQ(selectElements(tab->element(), "RibbonPanelRef[@pUID='ID_GrpMnArcs']", false).size(), 1);
  const kvnMenuItemPtr mine = group->item("PR_ID_GrpMnArcs");
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->displayText(false), QStringLiteral("mine"));
  EXPECT_EQ(selectElements(group->popMenuRoot(), "PopMenu/PopMenuItem[@UID='PR_ID_GrpMnArcs']", false).size(), 2);
  const QString saved = m_dir.filePath("saved.cui");
  ASSERT_TRUE(group->writeDocument(saved));
  kvnCustomGroup back(saved, true);
  ASSERT_TRUE(back.item("PR_ID_GrpMnArcs"));
  EXPECT_EQ(back.item("PR_ID_GrpMnArcs")->displayText(false), QStringLiteral("mine"));
}

TEST_F(CuiLoad, FilesWithoutRibbonGetOneFromTheirPullDownMenus)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("menus.cui")));
  // "File" and the menu without aliases make no tab; a tab per other menu with aliases.
  QStringList tabs;
  for (const kvnMenuItemPtr& tab : group->ribbonPages(false))
    tabs << tab->uid();
  tabs.sort();
  EXPECT_EQ(tabs, QStringList({"ID_RpMnArcs", "ID_RpMnDraw"}));
  const kvnMenuItemPtr draw = group->item("ID_RpMnDraw");
  EXPECT_EQ(childUids(draw), QStringList({"ID_GrpMnDrawMain", "ID_GrpMnArcs"}));
  EXPECT_EQ(draw->displayText(false), QStringLiteral("Draw"));
  EXPECT_EQ(draw->menuOrder(), -1);
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(draw.get())->aliases(), QStringList({"POP2", "Draw"}));
  // The button added last sorts first; separators are skipped.
  EXPECT_EQ(childUids(group->item("ID_GrpMnDrawMain")), QStringList({"ID_RC0146", "ID_RC0143"}));
  EXPECT_EQ(childUids(group->item("ID_GrpMnArcs")), QStringList({"ID_RC0201", "ID_RC0200"}));
  const kvnMenuItemPtr main = group->item("ID_GrpMnDrawMain");
  EXPECT_EQ(main->displayText(false), QStringLiteral("General"));
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(main.get())->aliases(), QStringList({"General"}));
  EXPECT_EQ(kvnCuiShape(main->modifiedRevElement()), QStringLiteral(R"(ModifiedRev(MajorVersion="17" MinorVersion="2" UserVersion="1"))"));
  const kvnMenuItemPtr button = group->item("ID_RC0143");
  EXPECT_EQ(button->macro(), group->macro("ID_Line"));
  EXPECT_EQ(button->displayText(false), QStringLiteral("Line"));
  EXPECT_EQ(button->nameElement().attribute("UID"), QStringLiteral("XLS_L"));
  EXPECT_EQ(button->element().attribute("MenuOrder"), QStringLiteral("1"));
  EXPECT_EQ(group->item("ID_RC0146")->element().attribute("MenuOrder"), QStringLiteral("0"));
  EXPECT_EQ(userVersion(button->modifiedRevElement()), 1);
  // The document holds what was made.
  const QDomElement tab = selectElement(group->ribbonRoot(), "RibbonTabSource[@UID='ID_RpMnDraw']");
  ASSERT_FALSE(tab.isNull());
  EXPECT_EQ(selectElements(tab, "RibbonPanelRef", false).size(), 2);
  EXPECT_EQ(majorVersion(tab.firstChildElement("ModifiedRev")), 7);
  EXPECT_EQ(selectElements(group->ribbonRoot(), "RibbonPanelSource", false).size(), 3);
  EXPECT_FALSE(selectElement(group->ribbonRoot(), "RibbonPanelSource[@UID='ID_GrpMnDrawMain']/RibbonButton[@UID='ID_RC0143']").isNull());
}

TEST_F(CuiLoad, AFailedReloadKeepsTheDocumentAndTablesAndMarksTheGroup)
{
  const QString path = write("garden.cui", kvnCuiReadFile(kvnCuiFixture("menus.cui")));
  kvnCustomGroup group(path, true);
  ASSERT_FALSE(group.lastLoadFailed());
  const QString before = group.document().toString();
  const int items = group.itemCount();
  // A truncated file: the parser read part of it before the error.
  const QByteArray whole = kvnCuiReadFile(path);
  kvnCuiWriteFile(path, whole.left(whole.indexOf("<ToolbarRoot>")));
  m_warnings.texts().clear();
  group.load();
  EXPECT_TRUE(group.lastLoadFailed());
  ASSERT_EQ(m_warnings.texts().size(), 1);
  EXPECT_TRUE(m_warnings.texts().first().contains(QStringLiteral("of XML file \"%1\" ").arg(group.filePath())));
  EXPECT_EQ(group.document().toString(), before);
  EXPECT_EQ(group.itemCount(), items);
  ASSERT_TRUE(group.macro("ID_Line"));
  EXPECT_EQ(group.item("PMIU_0143")->element().ownerDocument(), group.document());
  // A good file again clears the mark.
  kvnCuiWriteFile(path, whole);
  group.load();
  EXPECT_FALSE(group.lastLoadFailed());
}

TEST_F(CuiLoad, FilesBeyondTheXmlLimitsAreRefusedBeforeParsing)
{
  QByteArray deep = "<CustSection><MenuGroup Name='DEEP'>";
  for (int i = 0; i < kKvnXmlMaxDepth + 10; ++i)
    deep += "<a>";
  for (int i = 0; i < kKvnXmlMaxDepth + 10; ++i)
    deep += "</a>";
  deep += "</MenuGroup></CustSection>";
  kvnCustomGroups store;
  EXPECT_TRUE(store.loadFile(write("deep.cui", deep)).isEmpty());
  ASSERT_EQ(m_warnings.texts().size(), 1);
  EXPECT_TRUE(m_warnings.texts().first().contains(QStringLiteral("nested deeper than %1 levels").arg(kKvnXmlMaxDepth)));
  EXPECT_TRUE(store.groupNames().isEmpty());

  m_warnings.texts().clear();
  EXPECT_TRUE(store.loadFile(kvnCuiFixture("broken.cui")).isEmpty());
  ASSERT_EQ(m_warnings.texts().size(), 1);
  EXPECT_TRUE(m_warnings.texts().first().endsWith(QStringLiteral("of XML file \"%1\" ").arg(kvnCuiFixture("broken.cui"))));
  EXPECT_TRUE(store.groupNames().isEmpty());
}

TEST_F(CuiLoad, CircularMenusEndTheContainmentWalk)
{
  const QByteArray bytes = kvnCuiDocument(
    QString(),
    "<PopMenuRoot>"
    "<PopMenu UID='SELF'><Name>S</Name><PopMenuRef UID='R0' pUID='SELF'/></PopMenu>"
    "<PopMenu UID='A'><Name>A</Name><PopMenuRef UID='R1' pUID='B'/></PopMenu>"
    "<PopMenu UID='B'><Name>B</Name><PopMenuRef UID='R2' pUID='A'/></PopMenu>"
    "<PopMenu UID='C'><Name>C</Name></PopMenu>"
    "<PopMenu UID='D'><Name>D</Name><PopMenuRef UID='R3' pUID='MISSING'/></PopMenu>"
    "</PopMenuRoot>");
  const std::unique_ptr<kvnCustomGroup> group = load(bytes);
  EXPECT_TRUE(group->isSameOrContains("SELF", "SELF"));
  EXPECT_TRUE(group->isSameOrContains("NONE", "NONE"));
  EXPECT_TRUE(group->isSameOrContains("A", "B"));
  EXPECT_TRUE(group->isSameOrContains("B", "A"));
  EXPECT_FALSE(group->isSameOrContains("A", "C"));
  EXPECT_FALSE(group->isSameOrContains("SELF", "C"));
  EXPECT_FALSE(group->isSameOrContains("D", "C"));
  EXPECT_FALSE(group->isSameOrContains("R1", "C"));  // a reference is no collection
  EXPECT_TRUE(group->isMenuReferenced(group->item("A").get()));
  EXPECT_FALSE(group->isMenuReferenced(group->item("C").get()));
}

// A file of a garden office's menus, cut short in places (no ribbon, no quick
// access root, broken attributes): saved and loaded again it holds the same
// macros and items as its first load.
TEST_F(CuiLoad, ASavedFileLoadsAgainWithTheItemsOfItsFirstLoad)
{
  const auto attached = [](const kvnCustomGroup& group) {
    QStringList out;
    for (const kvnMenuItemPtr& item : group.items())
    {
      QDomNode node = item->element();
      while (!node.isNull() && !node.isDocument())
        node = node.parentNode();
      if (!node.isNull())
        out << item->uid();
    }
    out.sort();
    return out;
  };
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("second-load-differs.cui")));
  group->ensureStructure();
  ASSERT_FALSE(group->lastLoadFailed());
  const QString saved = m_dir.filePath("saved.cui");
  ASSERT_TRUE(group->writeDocument(saved));
  kvnCustomGroup again(saved, true);
  ASSERT_FALSE(again.lastLoadFailed());
  EXPECT_EQ(attached(again), attached(*group));
}
