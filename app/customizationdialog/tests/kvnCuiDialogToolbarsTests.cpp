// "Toolbars" and "QuickAccess Toolbar": the toolbar list, the fixed quick
// access bar, a toolbar's fields and its buttons, separators and controls.
#include "kvnCuiDialogTestSupport.h"

#include "kvnCustomizeToolbarsTab.h"

#include <QRegularExpression>

// The garden group is loaded here but the dialog is not opened: page() does that on its first
// call. A test can therefore change the group beforehand and have the page fill itself from the
// changed document.
class CuiDialogToolbars : public kvnCuiDialogTest
{
protected:
  void SetUp() override
  {
    kvnCuiDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadGarden());
  }
  // Both pages are of the same class, so the object name tells them apart. The two comparisons
  // must agree: for "quick" both are true on the quick access page, and for another name both are
  // false on the other page. With "toolbars" the quick access page gives true against false and is
  // passed over.
  kvnCustomizeToolbarsTab* page(const char* name)
  {
    if (!m_dialog)
      open();
    const QList<kvnCustomizeToolbarsTab*> tabs = m_dialog->findChildren<kvnCustomizeToolbarsTab*>();
    kvnCustomizeToolbarsTab* found = nullptr;
    for (kvnCustomizeToolbarsTab* tab : tabs)
      if ((tab->objectName() == QLatin1String("quickAccessPage")) == (QLatin1String(name) == QLatin1String("quick")))
        found = tab;
    find<QTabWidget>("pages")->setCurrentWidget(found);
    return found;
  }
  static z3uUi::IEditableWidget* editor(kvnCustomizeToolbarsTab* tab, const char* key) { return tab->editor(QString::fromLatin1(key)); }
  // The search starts at the tab, not at the dialog: both pages have a "newToolbar" button, and
  // find() could return the other page's.
  static QPushButton* button(kvnCustomizeToolbarsTab* tab, const char* name) { return tab->findChild<QPushButton*>(QString::fromLatin1(name)); }
  static QStringList uids(const QListWidget* list)
  {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
      out << list->item(row)->data(Qt::UserRole).toString();
    return out;
  }
  // Makes the candidate with this user data current. Empty data picks row 0, the separator,
  // whatever that row holds. The loop runs on after a hit, so a later match wins, and without a
  // match the current row stays as it was.
  static void choose(kvnCustomizeToolbarsTab* tab, const QString& data)
  {
    for (int row = 0; row < tab->availableList()->count(); ++row)
      if ((data.isEmpty() && row == 0) || tab->availableList()->item(row)->data(Qt::UserRole).toString() == data)
        tab->availableList()->setCurrentRow(row);
  }

};

TEST_F(CuiDialogToolbars, TheToolbarListAndTheFixedQuickAccessBar)
{
  garden->addToolbar("Tlb_second", {QString(), "Second"}, {QString(), QString()}, {}, 5, kvnDialogRevision());
  kvnCustomizeToolbarsTab* bars = page("toolbars");
  EXPECT_EQ(uids(bars->toolbarsList()), (QStringList{"ID_TbDraw", "Tlb_second"}));
  // isHidden() tells whether the widget itself was hidden. isVisible() would also be false for a
  // widget on a page that is not current.
  EXPECT_FALSE(bars->toolbarsList()->isHidden());
  EXPECT_EQ(bars->availableList()->item(0)->text(), QStringLiteral("<<Separator>>"));
  kvnCustomizeToolbarsTab* quick = page("quick");
  ASSERT_TRUE(quick->fixedToolbar());
  EXPECT_TRUE(quick->toolbarsList()->isHidden());
  EXPECT_TRUE(button(quick, "newToolbar")->isHidden());
  EXPECT_EQ(editor(quick, "UID")->getValue().toString(), QStringLiteral("QAT"));
  EXPECT_EQ(uids(quick->itemsList()), (QStringList{"Q1"}));
  // A group without a quick access bar: the page lists every toolbar.
  QByteArray bare = kvnCuiReadFile(kvnCuiFixture("spare.cui"));
  // The copy needs a group name of its own, since editGroup() below asks for it by name.
  bare.replace("Name=\"SPARE\"", "Name=\"BARE\"");
  const int from = bare.indexOf("<QuickAccessToolbarRoot>");
  // The end position lies behind the closing tag, so the whole element goes and the XML stays well
  // formed. Both tags have to be in the fixture, as indexOf() gives -1 for a missing one.
  const int to = bare.indexOf("</QuickAccessToolbarRoot>") + int(strlen("</QuickAccessToolbarRoot>"));
  bare.remove(from, to - from);
  manager->loadFile(write("bare.cui", bare));
  // The open dialog switches groups and the same page object is filled anew, so the pointer in
  // quick still holds.
  m_dialog->editGroup("BARE");
  EXPECT_FALSE(quick->fixedToolbar());
  EXPECT_FALSE(quick->toolbarsList()->isHidden());
  EXPECT_EQ(uids(quick->toolbarsList()), (QStringList{"ID_TbDraw"}));
}

TEST_F(CuiDialogToolbars, ShowingEveryToolbarAndItemWritesNothing)
{
  // Spellings the model reads but would write otherwise.
  element("ID_TbDraw").setAttribute("ToolbarOrient", "TOP");
  element("ID_TbDraw").setAttribute("ToolbarVisible", "Show");
  garden->addToolbar("Tlb_odd", {QString(), "Odd"}, {QString(), QString()}, {}, 5, kvnDialogRevision());
  element("Tlb_odd").setAttribute("ToolbarOrient", "sideways");
  element("Tlb_odd").setAttribute("xval", "far");
  for (const char* name : {"toolbars", "quick"})
  {
    kvnCustomizeToolbarsTab* tab = page(name);
    // Taken after page() has opened the dialog, so the comparison covers the walk through the
    // rows. The order numbers are left out because listing may write them.
    const QString initial = withoutMenuOrders(documentText("GARDEN"));
    // Setting a row that is already current signals nothing. In the second pass the first toolbar
    // is reached from the last one, so with several toolbars it is a real change there.
    for (int pass = 0; pass < 2; ++pass)
      for (int bar = 0; bar < tab->toolbarsList()->count(); ++bar)
      {
        tab->toolbarsList()->setCurrentRow(bar);
        for (int row = 0; row < tab->itemsList()->count(); ++row)
          tab->itemsList()->setCurrentRow(row);
        for (int row = 0; row < tab->availableList()->count(); ++row)
          tab->availableList()->setCurrentRow(row);
      }
    // Compared with == inside EXPECT_TRUE, so a failure prints the page's name and not two whole
    // documents.
    EXPECT_TRUE(withoutMenuOrders(documentText("GARDEN")) == initial) << name;
  }
  kvnCustomizeToolbarsTab* bars = page("toolbars");
  bars->toolbarsList()->setCurrentRow(0);
  EXPECT_EQ(editor(bars, "Orient")->getValue().toInt(), 0) << "\"TOP\" reads as Top";
  EXPECT_TRUE(editor(bars, "Visible")->getValue().toBool());
  bars->toolbarsList()->setCurrentRow(1);
  EXPECT_EQ(editor(bars, "Orient")->getValue().toInt(), 4) << "anything else reads as Floating";
  // Entry 1 of the position is the x value, and "far", which is no number, reads as 0.
  EXPECT_EQ(editor(bars, "Position")->getValue().toList().value(1).toInt(), 0);
}

TEST_F(CuiDialogToolbars, FieldsAreWrittenWhereTheyBelong)
{
  kvnCustomizeToolbarsTab* bars = page("toolbars");
  // One edit and one place to look: the value goes to the editor named by key, then the attribute
  // must hold the written text.
  struct Edit
  {
    const char* key;
    QVariant value;
    const char* attribute;
    const char* written;
  };
  // A position is one value that lands in three attributes: {2, 100, 350} gives rows "2", xval
  // "100" and yval "350". It is set three times so that each row checks one of them. An expression
  // in the name also sets "hasDiesel".
  const Edit edits[] = {
    {"Orient", 4, "ToolbarOrient", "floating"}, {"Orient", 2, "ToolbarOrient", "left"},
    {"Visible", false, "ToolbarVisible", "hide"}, {"Position", QVariantList{2, 100, 350}, "rows", "2"},
    {"Position", QVariantList{2, 100, 350}, "xval", "100"}, {"Position", QVariantList{2, 100, 350}, "yval", "350"},
    {"Name", QStringLiteral("$(getvar,bar)"), "hasDiesel", "true"},
  };
  for (const Edit& e : edits)
  {
    editor(bars, e.key)->setValue(e.value);
    EXPECT_EQ(element("ID_TbDraw").attribute(QString::fromLatin1(e.attribute)), QString::fromLatin1(e.written)) << e.key;
  }
  // The y value 20000 is out of range, and setValue() reports the refusal by returning false.
  EXPECT_FALSE(editor(bars, "Position")->setValue(QVariantList{2, 100, 20000})) << "0 to 10000 only";
  EXPECT_EQ(elementText(garden->findByUid("ID_TbDraw")->nameElement()), QStringLiteral("$(getvar,bar)"));
  EXPECT_TRUE(bars->toolbarsList()->item(0)->text().startsWith("Draw [")) << "the row keeps its caption";
  editor(bars, "Alias2")->setValue(QStringLiteral("TB9"));
  // The second alias is added behind the existing one, which stays.
  EXPECT_EQ(qobject_cast<kvnMenuItemsCollection*>(garden->findByUid("ID_TbDraw").get())->aliases(),
            (QStringList{"Toolbar Alias", "TB9"}));
  // No item is chosen before this, so the edit reaches TB_1 only because the page already shows
  // that item.
  editor(bars, "ItemName")->setValue(QStringLiteral("Straight line"));
  EXPECT_EQ(elementText(garden->findByUid("TB_1")->nameElement()), QStringLiteral("Straight line"));
}

TEST_F(CuiDialogToolbars, SeparatorsButtonsAndControlsAreAddedAndRemoved)
{
  kvnCustomizeToolbarsTab* quick = page("quick");
  struct Case
  {
    QString candidate;
    const char* tag;
    const char* uidForm;
  };
  // A separator is stored as a ToolbarButton too, marked by IsSeparator="true". The candidate of a
  // control starts with ";", which is not part of the Control attribute:
  // ";RedoSkinnyButtonControl" is written as "RedoSkinnyButtonControl".
  const Case cases[] = {
    {QString(), "ToolbarButton", "^XLS_\\d+$"},
    {"ID_Tree", "ToolbarButton", "^XLS_\\d+$"},
    {";RedoSkinnyButtonControl", "ToolbarControl", "^XLS_\\d+$"},
  };
  // The number in a new uid is not known beforehand, so the added item is found as the uid that
  // was not listed before the click.
  QStringList seen = uids(quick->itemsList());
  for (const Case& c : cases)
  {
    choose(quick, c.candidate);
    // click() does nothing on a disabled button, so this fails with the candidate's name before
    // the search for a new item does.
    ASSERT_TRUE(button(quick, "addItem")->isEnabled()) << c.candidate.toStdString();
    button(quick, "addItem")->click();
    QString made;
    for (const QString& uid : uids(quick->itemsList()))
      if (!seen.contains(uid))
        made = uid;
    seen = uids(quick->itemsList());
    ASSERT_FALSE(made.isEmpty()) << c.candidate.toStdString();
    QDomElement found;
    // Only direct children of the bar's element count. If the item were written elsewhere, found
    // would stay null and its empty tag name would fail the check.
    for (QDomElement child = quick->fixedToolbar()->element().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
      if (child.attribute("UID") == made)
        found = child;
    EXPECT_EQ(found.tagName(), QString::fromLatin1(c.tag)) << c.candidate.toStdString();
    EXPECT_TRUE(QRegularExpression(c.uidForm).match(made).hasMatch()) << made.toStdString();
  }
  // Q1 and the three added items.
  EXPECT_EQ(quick->itemsList()->count(), 4);
  EXPECT_TRUE(documentText("GARDEN").contains("Control=\"RedoSkinnyButtonControl\""));
  EXPECT_TRUE(documentText("GARDEN").contains("IsSeparator=\"true\""));
  // "<<" removes without a question.
  quick->itemsList()->setCurrentRow(0);
  button(quick, "removeItem")->click();
  EXPECT_EQ(quick->itemsList()->count(), 3);
}

TEST_F(CuiDialogToolbars, NewAndDeletedToolbars)
{
  kvnCustomizeToolbarsTab* bars = page("toolbars");
  button(bars, "newToolbar")->click();
  // The new toolbar is shown at once, so its generated uid can be read from the editor: "Tlb_" and
  // 32 lower-case hex digits.
  const QString made = editor(bars, "UID")->getValue().toString();
  EXPECT_TRUE(QRegularExpression("^Tlb_[0-9a-f]{32}$").match(made).hasMatch()) << made.toStdString();
  EXPECT_EQ(editor(bars, "Name")->getValue().toString(), QStringLiteral("New Toolbar"));
  EXPECT_EQ(element(made).attribute("ToolbarOrient"), QStringLiteral("top"));
  EXPECT_EQ(bars->toolbarsList()->currentItem()->data(Qt::UserRole).toString(), made);
  // Queued before the click, since the question blocks inside click(). "No" must leave the toolbar
  // in the group, "Yes" must take it out of both group and list.
  answerNextBox(QMessageBox::No);
  button(bars, "deleteToolbar")->click();
  EXPECT_EQ(boxText, QStringLiteral("Confirm Remove|Do you really want to remove this Toolbar?"));
  EXPECT_TRUE(garden->findByUid(made));
  answerNextBox(QMessageBox::Yes);
  button(bars, "deleteToolbar")->click();
  EXPECT_FALSE(garden->findByUid(made));
  EXPECT_FALSE(uids(bars->toolbarsList()).contains(made));
}
