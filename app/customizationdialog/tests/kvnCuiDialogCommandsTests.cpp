// "Command Macros": the list of the group's macros, adding and removing them,
// and every field of one macro edited through its editor.
#include "kvnCuiDialogTestSupport.h"

#include "kvnCustomizeCommandsTab.h"

#include <QCheckBox>
#include <QCompleter>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringListModel>

// Starts each test with the garden file loaded, the dialog open, and the page and its macro list
// at hand. The tests set values through the editors, then read the macro's element, the whole
// document or the list to see where a value went and what was left alone.
class CuiDialogCommands : public kvnCuiDialogTest
{
protected:
  void SetUp() override
  {
    kvnCuiDialogTest::SetUp();
    console.commands.insert("line", "Draw");
    console.commands.insert("tree_plant", "Site");
    // A fatal failure inside loadGarden() would only leave that function. The macro makes SetUp()
    // return as well, before a dialog is opened on a missing file.
    ASSERT_NO_FATAL_FAILURE(loadGarden());
    open();
    page = find<kvnCustomizeCommandsTab>("commandsPage");
    list = find<QListWidget>("macros");
  }
  z3uUi::IEditableWidget* editor(const char* key) const { return page->editor(QString::fromLatin1(key)); }
  // Selects by uid, so a test does not depend on where sorting has put the macro.
  void select(const char* uid) { selectRowByData(list, QString::fromLatin1(uid), Qt::UserRole); }
  QStringList rows() const
  {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
      out << list->item(row)->text();
    return out;
  }
  // Writes the element as tag(attributes)[children], so a single comparison covers tags,
  // attributes, texts and the order of the children. The uid must exist, because the result of
  // findMacro() is used directly.
  QString macroShape(const char* uid) const { return kvnCuiShape(garden->findMacro(QString::fromLatin1(uid))->macroElement()); }

  kvnCustomizeCommandsTab* page = nullptr;
  QListWidget* list = nullptr;
};

TEST_F(CuiDialogCommands, ShowingEveryMacroWritesNothing)
{
  const QString before = documentText("GARDEN");
  EXPECT_EQ(rows(), (QStringList{"Free", "Line", "Tree"}));
  // Forwards and back: each editor goes from a filled value to an empty one.
  for (const int row : {0, 1, 2, 1, 0})
  {
    list->setCurrentRow(row);
    // Proves that the row change reached the editors; without this an unchanged document would say
    // nothing about showing a macro.
    EXPECT_EQ(editor("UID")->getValue().toString(), list->item(row)->data(Qt::UserRole).toString());
  }
  // The whole text is compared, so even an attribute merely spelled differently would count as a
  // write.
  EXPECT_TRUE(documentText("GARDEN") == before);
}

TEST_F(CuiDialogCommands, TheEditorsShowTheMacroAndTheExpressionSwitch)
{
  select("ID_Tree");
  EXPECT_EQ(editor("Type")->getValue().toString(), QStringLiteral("Draw"));
  EXPECT_EQ(editor("Command")->getValue().toString(), QStringLiteral("^C^C_tree"));
  EXPECT_EQ(editor("Description")->getValue().toString(), QStringLiteral("Plants a tree"));
  EXPECT_EQ(editor("Shortcut")->getValue().toString(), QStringLiteral("Ctrl+Shift+T"));
  // An expression in the middle of the file name: the path editor instead of the picker.
  EXPECT_EQ(editor("UseSmallIconPathDiesel")->getValue().toBool(), true);
  // isHidden() tells whether the widget itself was hidden, while isVisible() would also depend on
  // the page and dialog around it.
  EXPECT_FALSE(editor("SmallIconPath")->getWidget()->isHidden());
  EXPECT_TRUE(editor("SmallIcon")->getWidget()->isHidden());
  EXPECT_EQ(editor("SmallIconPath")->getValue().toString(),
            QStringLiteral(":/data/images/CUI/tree-$(if,$(getvar,treemode),on,off).png"));
  // Toggling the switch alone writes nothing.
  const QString before = documentText("GARDEN");
  editor("UseSmallIconPathDiesel")->setValue(false);
  EXPECT_TRUE(editor("SmallIconPath")->getWidget()->isHidden());
  EXPECT_FALSE(editor("SmallIcon")->getWidget()->isHidden());
  // Only the choice between the two editors has changed so far; the path with its expression is
  // still in the document.
  EXPECT_EQ(documentText("GARDEN"), before);
  select("ID_Line");
  EXPECT_EQ(editor("UseSmallIconPathDiesel")->getValue().toBool(), false);
  // The uid is shown but cannot be edited: it is what other items refer to the macro by.
  EXPECT_FALSE(editor("UID")->getWidget()->isEnabled());
  // The picker offers the compiled-in icons by category.
  const QStringList icons = static_cast<z3uUi::QIconsSelectEditor*>(editor("SmallIcon"))->iconPaths();
  EXPECT_TRUE(icons.contains(":/data/images/CUI/site/tree.png")) << icons.join(',').toStdString();
  EXPECT_TRUE(icons.contains(":/data/images/CUI/draw/line.png"));
  // The command completes over the console's commands.
  QCompleter* completer = page->commandCompleter();
  ASSERT_TRUE(completer);
  // SetUp() put "tree_plant" among the console's commands, so finding it shows that the
  // completer's model is filled from there.
  EXPECT_TRUE(qobject_cast<QStringListModel*>(completer->model())->stringList().contains("tree_plant"));
}

// Edits one field after another on the same macro. Each expected shape contains the edits before
// it, so the entries of the table depend on their order.
TEST_F(CuiDialogCommands, EveryFieldIsWrittenWhereItBelongs)
{
  select("ID_Free");
  struct Edit
  {
    const char* key;
    const char* value;
    const char* shape;  // the macro element after the edit
  };
  // "Type" and "Command" change what the macro already has. The other three create an element,
  // which goes to the end: HtmlHelpUrl comes after Command, Shortcut after HtmlHelpUrl, and
  // SmallImage last.
  const Edit edits[] = {
    {"Type", "Site", "Macro(type=\"Site\")[Name(xlate=\"true\")[\"Free\"] Command()[\"_free\"]]"},
    {"Command", "_free2", "Macro(type=\"Site\")[Name(xlate=\"true\")[\"Free\"] Command()[\"_free2\"]]"},
    {"HelpUrl", "help/free.html",
     "Macro(type=\"Site\")[Name(xlate=\"true\")[\"Free\"] Command()[\"_free2\"] HtmlHelpUrl(Name=\"help/free.html\")]"},
    {"Shortcut", "Ctrl+Alt+F",
     "Macro(type=\"Site\")[Name(xlate=\"true\")[\"Free\"] Command()[\"_free2\"] HtmlHelpUrl(Name=\"help/free.html\") "
     "Shortcut(Name=\"Ctrl+Alt+F\")]"},
    {"SmallIconPath", "$(icon)<&>.png",
     "Macro(type=\"Site\")[Name(xlate=\"true\")[\"Free\"] Command()[\"_free2\"] HtmlHelpUrl(Name=\"help/free.html\") "
     "Shortcut(Name=\"Ctrl+Alt+F\") SmallImage(Name=\"$(icon)<&>.png\")]"},
  };
  for (const Edit& edit : edits)
  {
    // setValue() returns false for a refused value. This stops the test at once, since every later
    // shape builds on this edit.
    ASSERT_TRUE(editor(edit.key)->setValue(QString::fromLatin1(edit.value))) << edit.key;
    EXPECT_EQ(macroShape("ID_Free"), "MenuMacro(UID=\"ID_Free\")[" + QString::fromLatin1(edit.shape) + "]") << edit.key;
  }
  // The path editor and the picker mirror each other.
  EXPECT_EQ(editor("SmallIcon")->getValue().toString(), QStringLiteral("$(icon)<&>.png"));
  // The description of a macro without "HelpString" has nowhere to go; one with it is written.
  select("ID_Line");
  editor("Description")->setValue(QStringLiteral("Draws <a> line"));
  EXPECT_EQ(elementText(garden->findMacro("ID_Line")->helpElement()), QStringLiteral("Draws <a> line"));
  // The file written keeps the texts as texts.
  ASSERT_TRUE(garden->writeDocument(folder() + "/out.cui"));
  // Reading the written file into a second group checks escaping in both directions: "<", "&" and
  // ">" must come back as plain characters and must not turn into markup.
  kvnCustomGroup reread(folder() + "/out.cui", true);
  EXPECT_EQ(elementText(reread.findMacro("ID_Line")->helpElement()), QStringLiteral("Draws <a> line"));
  EXPECT_EQ(reread.findMacro("ID_Free")->smallImagePath(), QStringLiteral("$(icon)<&>.png"));
}

TEST_F(CuiDialogCommands, RenamingAMacroRenamesTheItemsThatCarriedItsName)
{
  select("ID_Line");
  const int row = list->currentRow();
  // Sets the name as an edit in the page does, which has to reach the macro, its row in the list,
  // and the items that carried the old name.
  editor("Name")->setValue(QStringLiteral("Polyline"));
  EXPECT_EQ(elementText(garden->findMacro("ID_Line")->nameElement()), QStringLiteral("Polyline"));
  EXPECT_EQ(list->item(row)->text(), QStringLiteral("Polyline"));
  EXPECT_EQ(list->currentRow(), row) << "renamed in place, not sorted again";
  for (const char* uid : {"PMI_1", "TB_1"})
    EXPECT_EQ(elementText(garden->findByUid(uid)->nameElement()), QStringLiteral("Polyline")) << uid;
  // This item is reached by its place in the quick access toolbar, so the renaming is checked
  // there as well as in the menu and the toolbar.
  EXPECT_EQ(elementText(garden->quickAccessToolbar()->child(0)->nameElement()), QStringLiteral("Polyline"));
  // Items with another name of their own stay as they are.
  for (const char* uid : {"PMI_2", "PMI_3", "ID_MnDraw", "RB_1"})
    EXPECT_NE(elementText(garden->findByUid(uid)->nameElement()), QStringLiteral("Polyline")) << uid;
}

// Adds two macros in a row, which shows that a name may occur twice while the uids differ.
TEST_F(CuiDialogCommands, AddingAMacroShowsItWithItsNameReadyToType)
{
  QStringList made;
  for (int i = 0; i < 2; ++i)
  {
    find<QPushButton>("addMacro")->click();
    const QString uid = editor("UID")->getValue().toString();
    // The uid is "ID_" followed by exactly 32 lowercase hexadecimal digits.
    EXPECT_TRUE(QRegularExpression("^ID_[0-9a-f]{32}$").match(uid).hasMatch()) << uid.toStdString();
    EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toString(), uid);
    EXPECT_EQ(editor("Name")->getValue().toString(), QStringLiteral("New Macro"));
    made << uid;
  }
  EXPECT_NE(made.at(0), made.at(1));
  // The new rows stand between "Line" and "Tree", so added macros are placed by name and not at
  // the end.
  EXPECT_EQ(rows(), (QStringList{"Free", "Line", "New Macro", "New Macro", "Tree"}));
  QLineEdit* name = static_cast<z3uUi::QLabeledTextEdit*>(editor("Name"))->lineEdit();
  // The whole name is selected, so the first key typed replaces it.
  EXPECT_EQ(name->selectedText(), QStringLiteral("New Macro"));
  const kvnMenuMacroPtr macro = garden->findMacro(made.at(1));
  ASSERT_TRUE(macro);
  EXPECT_EQ(macro->type(), QStringLiteral("Any"));
  // A new macro carries the same version in both elements, the one for its creation and the one
  // for its last change.
  EXPECT_EQ(kvnCuiShape(macro->revisionElement()), QStringLiteral("Revision(MajorVersion=\"17\" MinorVersion=\"2\" UserVersion=\"1\")"));
  EXPECT_EQ(kvnCuiShape(macro->modifiedRevElement()),
            QStringLiteral("ModifiedRev(MajorVersion=\"17\" MinorVersion=\"2\" UserVersion=\"1\")"));
}

TEST_F(CuiDialogCommands, AReferencedMacroCannotBeRemoved)
{
  QPushButton* remove = find<QPushButton>("removeMacro");
  select("ID_Line");
  EXPECT_FALSE(remove->isEnabled());
  answerNextBox(QMessageBox::Ok);
  // Called directly because click() does nothing on a disabled button. The slot has to refuse by
  // itself and say why.
  page->removeCommandMacro();
  // boxText holds the title and the message of the box, joined by "|".
  EXPECT_EQ(boxText, QStringLiteral("Unable to remove macro|The Macro is referenced by a menu!"));
  EXPECT_TRUE(garden->findMacro("ID_Line"));

  select("ID_Free");
  ASSERT_TRUE(remove->isEnabled());
  // The answer is prepared before the click, because the box holds up the call until it is closed.
  answerNextBox(QMessageBox::No);
  remove->click();
  EXPECT_EQ(boxText, QStringLiteral("Confirm Remove|Do you really want to remove this Command Macro?"));
  EXPECT_TRUE(garden->findMacro("ID_Free"));
  answerNextBox(QMessageBox::Yes);
  remove->click();
  EXPECT_FALSE(garden->findMacro("ID_Free"));
  // Searching the whole document shows that the uid is left neither in the macro nor in a
  // reference to it.
  EXPECT_FALSE(documentText("GARDEN").contains("ID_Free"));
  EXPECT_EQ(rows(), (QStringList{"Line", "Tree"}));
  // The removed macro was in row 0, so its successor "Line" moves up and becomes the current one.
  EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(CuiDialogCommands, RefreshKeepsTheShownMacro)
{
  select("ID_Tree");
  // Refreshing refills the list, so the macro has to be found again by its uid.
  page->refresh();
  EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("ID_Tree"));
  EXPECT_EQ(editor("UID")->getValue().toString(), QStringLiteral("ID_Tree"));
  // A key sequence that does not parse is an empty one.
  select("ID_Tree");
  // The refused text leaves the macro's shortcut as it was, while the empty text set below is
  // accepted and removes it.
  EXPECT_FALSE(editor("Shortcut")->setValue(QStringLiteral("Ctrl+Nonsense")));
  EXPECT_EQ(garden->findMacro("ID_Tree")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));
  editor("Shortcut")->setValue(QString());
  EXPECT_TRUE(garden->findMacro("ID_Tree")->shortcut().isEmpty());
}
