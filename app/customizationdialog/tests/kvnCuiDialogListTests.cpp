// What the pages share: the list kept in MenuOrder with its move buttons, the
// entries of macros and collections, the new identifiers and the ">>" rule.
#include "kvnCuiDialogTestSupport.h"

#include <QRegularExpression>

// Checks the helpers behind the dialog's lists on a loaded garden document: ordered insertion and
// moves in the list widget, captions and tool tips, row selection, new identifiers and the rule
// for adding a candidate. SetUp() loads the garden, item() finds an entry in it by UID, and uids()
// reads a list back through the UID each row keeps under Qt::UserRole. The list widget writes
// MenuOrder into the document's own elements, so a test compares both the rows and the attributes.
// Within a test the steps build on one another, and their order matters.
class CuiDialogList : public kvnCuiDialogTest
{
protected:
  void SetUp() override
  {
    kvnCuiDialogTest::SetUp();
    // googletest skips the test body after a fatal failure in SetUp(), so the tests use garden
    // without checking it first.
    ASSERT_NO_FATAL_FAILURE(loadGarden());
  }
  // The smart pointer from findByUid() is a temporary here, so the bare pointer handed out does
  // not keep the item alive. Do not hold it across a removal.
  kvnMenuItemBase* item(const char* uid) const { return garden->findByUid(QString::fromLatin1(uid)).get(); }
  static QStringList uids(const QListWidget& list)
  {
    QStringList out;
    for (int row = 0; row < list.count(); ++row)
      out << list.item(row)->data(Qt::UserRole).toString();
    return out;
  }
};

TEST_F(CuiDialogList, RowsGoWhereTheirMenuOrderSays)
{
  kvnMenuItemsListWidget list;
  struct Insert
  {
    const char* uid;
    QStringList rows;
  };
  // The rows are those expected after each insert, so the cases cannot be reordered. ID_TbDraw
  // gets 4 because three rows stand before it, and that is why PMI_2 with 3 then lands in front of
  // it.
  const Insert inserts[] = {
    {"PMR_1", {"PMR_1"}},                                   // 2
    {"PMI_1", {"PMI_1", "PMR_1"}},                          // 1
    {"T_Site", {"T_Site", "PMI_1", "PMR_1"}},               // 1 again: before the equal one
    {"ID_TbDraw", {"T_Site", "PMI_1", "PMR_1", "ID_TbDraw"}},  // none: row count + 1, written
    {"PMI_2", {"T_Site", "PMI_1", "PMR_1", "PMI_2", "ID_TbDraw"}},  // 3
  };
  for (const Insert& insert : inserts)
  {
    QListWidgetItem* row = list.insertByMenuOrder(QString::fromLatin1(insert.uid), item(insert.uid));
    EXPECT_EQ(row->data(kvnMenuItemRole).value<kvnMenuItemBase*>(), item(insert.uid));
    EXPECT_EQ(uids(list), insert.rows) << insert.uid;
  }
  // Inserting an entry that has no MenuOrder changes the document as well as the list.
  EXPECT_EQ(item("ID_TbDraw")->element().attribute("MenuOrder"), QStringLiteral("4"));
  // The cache runs parallel to the rows: T_Site 1, PMI_1 1, PMR_1 2, PMI_2 3, ID_TbDraw 4.
  EXPECT_EQ(list.orderCache(), (QList<int>{1, 1, 2, 3, 4}));
  // Rows taken behind its back: the cache is rebuilt from the rows.
  delete list.takeItem(0);
  // takeItem() hands the row to the caller, who must delete it. Orders 2, 3 and 4 are left, while
  // a cache that was not rebuilt would still count five rows.
  delete list.takeItem(0);
  list.insertByMenuOrder("P_Plants", item("P_Plants"));  // 1
  EXPECT_EQ(uids(list), (QStringList{"P_Plants", "PMR_1", "PMI_2", "ID_TbDraw"}));
  EXPECT_EQ(list.orderCache(), (QList<int>{1, 2, 3, 4}));
  // A row past the end gives null.
  EXPECT_EQ(list.menuItemAt(9), nullptr);
}

TEST_F(CuiDialogList, MovesExchangeMenuOrderAndStopAtTheEdges)
{
  kvnMenuItemsListWidget list;
  for (const char* uid : {"PMI_1", "PMR_1", "PMI_2"})
    list.insertByMenuOrder(QString::fromLatin1(uid), item(uid));
  // Reads the attributes in a fixed order of items, not of rows: {"2", "1", "3"} means that PMI_1
  // holds 2 and PMR_1 holds 1.
  const auto orders = [this] {
    return QStringList{item("PMI_1")->element().attribute("MenuOrder"), item("PMR_1")->element().attribute("MenuOrder"),
                       item("PMI_2")->element().attribute("MenuOrder")};
  };
  list.setCurrentRow(0);
  EXPECT_FALSE(list.moveUpButton()->isEnabled());
  EXPECT_TRUE(list.moveDownButton()->isEnabled());
  // click() does nothing on a disabled button, so the orders must stay as they were.
  list.moveUpButton()->click();
  EXPECT_EQ(orders(), (QStringList{"1", "2", "3"}));
  list.moveDownButton()->click();
  EXPECT_EQ(uids(list), (QStringList{"PMR_1", "PMI_1", "PMI_2"}));
  EXPECT_EQ(orders(), (QStringList{"2", "1", "3"}));
  // The selection follows the moved entry, so another click would move the same one.
  EXPECT_EQ(list.currentRow(), 1);
  list.setCurrentRow(2);
  EXPECT_TRUE(list.moveUpButton()->isEnabled());
  EXPECT_FALSE(list.moveDownButton()->isEnabled());
  list.moveDownButton()->click();
  EXPECT_EQ(orders(), (QStringList{"2", "1", "3"}));
  // PMI_2 gives its 3 to PMI_1 and takes the 2 that PMI_1 got from the first move.
  list.moveUpButton()->click();
  EXPECT_EQ(uids(list), (QStringList{"PMR_1", "PMI_2", "PMI_1"}));
  EXPECT_EQ(orders(), (QStringList{"3", "1", "2"}));
  EXPECT_EQ(list.orderCache(), (QList<int>{1, 2, 3}));
  // The sorted child list of the menu agrees with the rows.
  kvnMenuItemsCollection* menu = qobject_cast<kvnMenuItemsCollection*>(item("ID_MnDraw"));
  menu->rebuildChildren();
  EXPECT_EQ(itemUid(menu->childAt(0).get()), QStringLiteral("PMR_1"));
}

TEST_F(CuiDialogList, CaptionsAndToolTipsShowUpToTwoAliases)
{
  kvnMenuItemsCollection* draw = qobject_cast<kvnMenuItemsCollection*>(item("ID_MnDraw"));
  struct Case
  {
    QStringList aliases;
    const char* caption;
    const char* tip;
  };
  // The caption joins all the aliases, three in the last case, while the tool tip stops after the
  // second.
  const Case cases[] = {
    {{}, "Draw [] ID_MnDraw", "ID_MnDraw\nDraw (Draw)Draw"},
    {{"POP1"}, "Draw [POP1] ID_MnDraw", "ID_MnDraw\nDraw (Draw)\nPOP1Draw"},
    {{"POP1", "Drawing", "Third"}, "Draw [POP1, Drawing, Third] ID_MnDraw", "ID_MnDraw\nDraw (Draw)\nPOP1\nDrawingDraw"},
  };
  for (const Case& c : cases)
  {
    draw->setAliases(c.aliases);
    EXPECT_EQ(collectionCaption(draw), QString::fromLatin1(c.caption));
    EXPECT_EQ(collectionToolTip(draw), QString::fromLatin1(c.tip));
  }
  QListWidget plain;
  addCollectionEntry(draw, &plain);
  addMacroEntry(garden->findMacro("ID_Line").get(), &plain);
  EXPECT_EQ(uids(plain), (QStringList{"ID_MnDraw", "ID_Line"}));
  EXPECT_EQ(plain.item(1)->text(), QStringLiteral("Line"));
  EXPECT_EQ(plain.item(1)->toolTip(), QStringLiteral("Draws a line"));
}

TEST_F(CuiDialogList, SelectRowByDataFallsBackToTheFirstRow)
{
  QListWidget list;
  // The list has no rows yet; the call must cope with that.
  selectRowByData(&list, "A", Qt::UserRole);
  for (const char* uid : {"A", "B", "C"})
  {
    QListWidgetItem* row = new QListWidgetItem(QString::fromLatin1(uid), &list);
    row->setData(Qt::UserRole, QString::fromLatin1(uid));
  }
  // An empty key leaves the selection alone. Adding rows selects none, so the current row is still
  // -1.
  selectRowByData(&list, QString(), Qt::UserRole);
  EXPECT_EQ(list.currentRow(), -1);
  selectRowByData(&list, "C", Qt::UserRole);
  EXPECT_EQ(list.currentRow(), 2);
  // An unknown key goes to row 0 and does not stay on row 2.
  selectRowByData(&list, "missing", Qt::UserRole);
  EXPECT_EQ(list.currentRow(), 0);
}

TEST_F(CuiDialogList, NewIdentifiersNeverRepeatOneOfTheGroup)
{
  const QUuid taken = QUuid::createUuid();
  const QUuid free = QUuid::createUuid();
  garden->addPopMenu("Mn_" + taken.toString(QUuid::Id128), {QString(), "Taken"}, {}, false, 9, kvnDialogRevision());
  garden->addMacro("ID_" + taken.toString(QUuid::Id128), "_x", "Any", QString(), QString(), {QString(), "Taken"},
                   {QString(), QString()}, kvnDialogRevision(), kvnDialogRevision());
  int calls = 0;
  // Gives the taken identifier on the first call and the free one after it. Two calls therefore
  // prove one collision and one retry; resetting calls to 0 makes the next check collide again.
  const kvnUuidSource collideFirst = [&] { return calls++ == 0 ? taken : free; };
  EXPECT_EQ(newPrefixedUid(garden, "Mn", collideFirst), "Mn_" + free.toString(QUuid::Id128));
  EXPECT_EQ(calls, 2);
  calls = 0;
  EXPECT_EQ(newMacroUid(garden, collideFirst), "ID_" + free.toString(QUuid::Id128));
  EXPECT_EQ(calls, 2);
  const QRegularExpression form("^Tlb_[0-9a-f]{32}$");
  const QString a = newPrefixedUid(garden, "Tlb");
  EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
  // The first identifier was never added to the garden, so the two differ by their random part and
  // not by a lookup.
  EXPECT_NE(a, newPrefixedUid(garden, "Tlb"));
}

TEST_F(CuiDialogList, TheAddRuleAsksForTheRightCollectionAndNoCycle)
{
  // A menu that already refers back to the first one: a cycle in the file.
  garden->addSubmenuRef("ID_MnPlants", "PMR_back", "ID_MnDraw", 5, kvnDialogRevision());
  garden->addMouseButtonMenu("Ms_1", {QString(), "Context"}, {}, false, 1, kvnDialogRevision());
  garden->addPopMenu("ID_MnNew", {QString(), "New"}, {}, false, 3, kvnDialogRevision());
  QListWidget candidates;
  // The row numbers in the cases point into this list: 0 is ID_MnPlants, 1 ID_MnDraw, 2 ID_MnNew
  // and 3 the macro ID_Free.
  for (const char* uid : {"ID_MnPlants", "ID_MnDraw", "ID_MnNew", "ID_Free"})
    (new QListWidgetItem(QString::fromLatin1(uid), &candidates))->setData(Qt::UserRole, QString::fromLatin1(uid));
  struct Case
  {
    const char* current;
    kvnAddTarget kind;
    int row;
    bool allowed;
  };
  const Case cases[] = {
    {"ID_MnDraw", kvnAddTarget::PopMenu, -1, false},        // no candidate
    {"ID_MnDraw", kvnAddTarget::PopMenu, 0, false},         // already a child
    {"ID_MnDraw", kvnAddTarget::PopMenu, 1, false},         // itself
    {"ID_MnPlants", kvnAddTarget::PopMenu, 1, false},       // Draw holds Plants: a cycle
    {"ID_MnNew", kvnAddTarget::PopMenu, 1, true},           // Draw into a new menu
    {"ID_MnNew", kvnAddTarget::PopMenu, 0, true},           // the cycle in the file does not loop
    {"ID_MnNew", kvnAddTarget::MouseButtonMenu, 0, false},  // not the page's kind
    {"Ms_1", kvnAddTarget::MouseButtonMenu, 3, true},
    {"ID_TbDraw", kvnAddTarget::AnyCollection, 3, true},
    {"ID_TbDraw", kvnAddTarget::PopMenu, 3, false},
    {"PMI_1", kvnAddTarget::AnyCollection, 3, false},  // no collection
  };
  for (const Case& c : cases)
    EXPECT_EQ(canAddCandidate(garden, item(c.current), c.kind, &candidates, c.row), c.allowed)
      << c.current << " " << c.row;
}
