// "Command Shortcuts": the macros with and without a shortcut, giving,
// changing and removing one, and the sequences the core system keeps.
#include "kvnCuiDialogTestSupport.h"

#include "kvnCustomizeShortcutsTab.h"

#include <QComboBox>

// Each test starts with the garden fixture loaded, the dialog open and the shortcuts page current.
// The three pointers are looked up again for each test and belong to the dialog, which TearDown
// deletes.
class CuiDialogShortcuts : public kvnCuiDialogTest
{
protected:
  void SetUp() override
  {
    kvnCuiDialogTest::SetUp();
    // loadGarden() asserts inside a helper, and a failed ASSERT only leaves that helper. The
    // wrapper ends SetUp() too, so the lines below don't run with garden still null.
    ASSERT_NO_FATAL_FAILURE(loadGarden());
    open();
    page = showTab<kvnCustomizeShortcutsTab>("shortcutsPage");
    list = find<QListWidget>("shortcuts");
    combo = find<QComboBox>("freeMacros");
  }
  z3uUi::IEditableWidget* editor(const char* key) const { return page->editor(QString::fromLatin1(key)); }
  QStringList listed() const
  {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
      out << list->item(row)->text();
    return out;
  }
  QStringList free() const
  {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
      out << combo->itemText(i);
    return out;
  }
  // findData() matches the uid against each entry's user data. An unknown uid gives -1, which
  // leaves the combo with no choice. Choosing alone is not enough: the click on "editShortcut"
  // puts the macro into the editors.
  void chooseFree(const char* uid)
  {
    combo->setCurrentIndex(combo->findData(QString::fromLatin1(uid)));
    find<QPushButton>("editShortcut")->click();
  }
  QString shown() const { return editor("UID")->getValue().toString(); }

  kvnCustomizeShortcutsTab* page = nullptr;
  QListWidget* list = nullptr;
  QComboBox* combo = nullptr;
};

TEST_F(CuiDialogShortcuts, MacrosWithAShortcutAreListedTheOthersOffered)
{
  const QString before = documentText("GARDEN");
  EXPECT_EQ(listed(), (QStringList{"Ctrl+Shift+T - Tree (^C^C_tree)"}));
  EXPECT_EQ(free(), (QStringList{"Free (_free)", "Line (^C^C_line)"}));
  // The combo stands on "Free" while the editors hold Tree, so at the start the listed macro is
  // shown, not the combo's choice.
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(shown(), QStringLiteral("ID_Tree"));
  EXPECT_EQ(list->item(0)->toolTip(), QStringLiteral("Plants a tree"));
  // An expression inside the file name is not one at its start: the picker shows.
  EXPECT_EQ(editor("UseSmallIconPathDiesel")->getValue().toBool(), false);
  chooseFree("ID_Line");
  EXPECT_EQ(shown(), QStringLiteral("ID_Line"));
  EXPECT_EQ(documentText("GARDEN"), before) << "showing writes nothing";
}

TEST_F(CuiDialogShortcuts, AFreeSequenceMovesTheMacroIntoTheList)
{
  chooseFree("ID_Line");
  ASSERT_TRUE(editor("Shortcut")->setValue(QStringLiteral("Ctrl+L")));
  EXPECT_EQ(garden->findMacro("ID_Line")->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
  // The new row stands ahead of the older one, so the list is not in order of assignment.
  EXPECT_EQ(listed(), (QStringList{"Ctrl+L - Line (^C^C_line)", "Ctrl+Shift+T - Tree (^C^C_tree)"}));
  EXPECT_EQ(free(), (QStringList{"Free (_free)"}));
  EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("ID_Line"));
  EXPECT_EQ(shown(), QStringLiteral("ID_Line"));
  // Another macro's sequence is taken as it is.
  chooseFree("ID_Free");
  ASSERT_TRUE(editor("Shortcut")->setValue(QStringLiteral("Ctrl+L")));
  EXPECT_EQ(garden->findMacro("ID_Free")->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
  // Two rows now carry Ctrl+L, for Line and Free, and Tree's is the third. Nothing is taken away
  // from Line.
  EXPECT_EQ(listed().size(), 3);
  EXPECT_TRUE(free().isEmpty());
}

TEST_F(CuiDialogShortcuts, TheCoreSequencesAreRefusedAndTheEditorRestored)
{
  EXPECT_EQ(kvnCustomizeShortcutsTab::coreShortcuts().size(), 9);
  for (const char* reserved : {"Ctrl+C", "F1", "Shift+C", "Ctrl+Z"})
  {
    const QString before = documentText("GARDEN");
    // The answer is queued before setValue(), because the box blocks inside that call and the zero
    // timer fires in the box's own event loop.
    answerNextBox(QMessageBox::Ok);
    editor("Shortcut")->setValue(QString::fromLatin1(reserved));
    EXPECT_EQ(boxText, QStringLiteral("Unable to set|This key sequence is in use by the core system and you cannot "
                                      "override it.\n ") + QString::fromLatin1(reserved));
    EXPECT_EQ(editor("Shortcut")->getValue().toString(), QStringLiteral("Ctrl+Shift+T")) << reserved;
    EXPECT_EQ(documentText("GARDEN"), before) << reserved;
  }
  // The macro's own sequence again changes nothing and asks nothing.
  boxText.clear();
  // No answer is queued here, so a box would hold the test up. The text of the last refusal is
  // cleared first, or the check below would read that.
  editor("Shortcut")->setValue(QStringLiteral("Ctrl+Shift+T"));
  EXPECT_TRUE(boxText.isEmpty());
}

TEST_F(CuiDialogShortcuts, RemoveShortcutAsksFirst)
{
  const QString before = documentText("GARDEN");
  answerNextBox(QMessageBox::No);
  find<QPushButton>("removeShortcut")->click();
  EXPECT_EQ(boxText, QStringLiteral("Confirm Remove|Do you really want to reset the shortcut for this command macro?"));
  EXPECT_EQ(documentText("GARDEN"), before);
  // Each queued answer serves one box, so the second click needs its own.
  answerNextBox(QMessageBox::Yes);
  find<QPushButton>("removeShortcut")->click();
  EXPECT_TRUE(garden->findMacro("ID_Tree")->shortcut().isEmpty());
  EXPECT_TRUE(listed().isEmpty());
  // Tree is offered again, after the two that never had a shortcut.
  EXPECT_EQ(free(), (QStringList{"Free (_free)", "Line (^C^C_line)", "Tree (^C^C_tree)"}));
  EXPECT_FALSE(find<QPushButton>("removeShortcut")->isEnabled());
}

TEST_F(CuiDialogShortcuts, RenamingHereRenamesOnlyTheMacro)
{
  editor("Name")->setValue(QStringLiteral("Oak"));
  EXPECT_EQ(elementText(garden->findMacro("ID_Tree")->nameElement()), QStringLiteral("Oak"));
  // The element PMI_2 has a name element of its own, which keeps the old text.
  EXPECT_EQ(elementText(garden->findByUid("PMI_2")->nameElement()), QStringLiteral("Tree"));
}
