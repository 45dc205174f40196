// The linetype import page: the folder tree, the choice of a file or folder
// in it, the header rows and their selection, outside files copied into
// both folders, and loading with replacement.
#include "odqLinetypeImport.h"
#include "kvnImportPageTestSupport.h"
#include "kvnTestSupport.h"

#include "OdDbLinetypeTable.h"
#include "OdDbLinetypeTableRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Drives the linetype import page over real files in temporary project and system folders. A test
// sends a choice or click with set(), the page changes the shared m_state (current file, header
// lines, selection, current row), and the test reads that state, the page text and m_action. Here
// m_action is 12 after a newly chosen or imported file and 0 when a request changed nothing.
// loadSelectedLinetypes() then takes the file and the selection from the same state, so a file has
// to be chosen before rows are clicked, and rows clicked before loading.
class LinetypeImportTest : public kvnImportPageTest<LinetypeImportState>
{
protected:
  // The page asks m_state for the keys held down through a callback, which reads m_keys at the
  // moment of the click, so no real keyboard is involved. The installed answer closes message
  // boxes with OK.
  void SetUp() override
  {
    kvnImportPageTest::SetUp();
    m_state->modifiers = [this] { return m_keys; };
    m_page = createLinetypeImportPage(m_state);
    app()->setMessageBoxAnswer([](const QString&, const QString&) { return int(QMessageBox::Ok); });
  }
  // The rest is a file number, a folder name or both, as in "site/0". The result tells that the
  // path was understood, not that a file was chosen: stale numbers give true as well.
  bool chooseProject(const QString& rest) { return set(QStringLiteral("Dialog/Files/TreeView/ProjectFiles/") + rest); }
  // The keys are stored before the request because the page reads them while handling it. Rows
  // count the header lines of the file from 0.
  bool click(int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
  {
    m_keys = keys;
    return set(QStringLiteral("Dialog/LineStyles/FileLineTypes/Row.%1").arg(row));
  }
  // Copied into a vector so that it compares with the lists written out in the tests.
  std::vector<int> selection() const { return std::vector<int>(m_state->selection.begin(), m_state->selection.end()); }

  Qt::KeyboardModifiers m_keys = Qt::NoModifier;
};

TEST_F(LinetypeImportTest, TheTreeShowsFoldersAndFilesOfBothSuffixCases)
{
  // The two suffix cases are mixed on purpose, and notes.txt checks that other files are left out.
  write(project("garden.lin"), "*HEDGE,Hedge\nA,1,-1\n");
  write(project("ROADS.LIN"), "*KERB\nA,1\n");
  write(project("notes.txt"), "not a linetype file\n");
  write(project("site/fences.lin"), "*FENCE,Fence\nA,.5\n");
  write(system("base.lin"), "*BORDER,Border\nA,1\n");
  // A link back to the folder is not walked.
  ASSERT_TRUE(QFile::link(m_state->projectFolder, project("loop")));
  const QString text = page();
  const QString tree = QStringLiteral("Dialog/Files/TreeView");
  EXPECT_TRUE(text.contains(QStringLiteral("<Property Path=\"%1\" Name=\"ProjectFiles\" Type=\"category\" "
                                           "VisibleName=\"Project Linetypes\" IsCurrent=\"false\" expanded=\"false\" />")
                              .arg(tree)));
  EXPECT_TRUE(text.contains(QStringLiteral("Path=\"%1/ProjectFiles\" Name=\"site\" Type=\"category\"").arg(tree)));
  // Numbers start again in each folder: fences is 0 within site, while garden is 0 one level up.
  // The label drops the suffix and the comment keeps the full path.
  EXPECT_TRUE(text.contains(QStringLiteral("<Property Path=\"%1/ProjectFiles/site\" Name=\"0\" Value=\"fences\" "
                                           "Type=\"label\" Enabled=\"false\" VisibleName=\"fences\" Comment=\"%2\" "
                                           "IsCurrent=\"false\" />")
                              .arg(tree, QFileInfo(project("site/fences.lin")).absoluteFilePath())));
  EXPECT_TRUE(text.contains(QStringLiteral("Path=\"%1/ProjectFiles\" Name=\"0\" Value=\"garden\"").arg(tree)));
  // The sorting ignores case: by character code "ROADS" would come before "garden" and get number
  // 0.
  EXPECT_TRUE(text.contains(QStringLiteral("Path=\"%1/ProjectFiles\" Name=\"1\" Value=\"ROADS\"").arg(tree)));
  EXPECT_TRUE(text.contains(QStringLiteral("Path=\"%1/SystemFiles\" Name=\"0\" Value=\"base\"").arg(tree)));
  EXPECT_FALSE(text.contains(QStringLiteral("notes")));
  EXPECT_FALSE(text.contains(QStringLiteral("Name=\"loop\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("Name=\"Import\" Value=\"\" Type=\"button\" VisibleName=\"Import External "
                                           "File\" fixedheight=\"true\"")));

  // Choosing in the tree: files by number at any level, folders by name.
  ASSERT_TRUE(chooseProject(QStringLiteral("site/0")));
  EXPECT_EQ(m_action, 12);
  EXPECT_EQ(m_state->currentFile, QFileInfo(project("site/fences.lin")).absoluteFilePath());
  EXPECT_EQ(m_state->headerLines, QStringList{QStringLiteral("*FENCE,Fence")});
  // The branch holding the current file is drawn expanded; before the choice it was not.
  EXPECT_TRUE(page().contains(QStringLiteral("Name=\"ProjectFiles\" Type=\"category\" VisibleName=\"Project Linetypes\" "
                                             "IsCurrent=\"false\" expanded=\"true\"")));
  ASSERT_TRUE(chooseProject(QStringLiteral("1")));
  EXPECT_EQ(QFileInfo(m_state->currentFile).fileName(), QStringLiteral("ROADS.LIN"));
  // A folder can be current as well, which clears the header lines of the file before it.
  ASSERT_TRUE(chooseProject(QStringLiteral("site")));
  EXPECT_EQ(m_state->currentFile, QFileInfo(project("site")).absoluteFilePath());
  EXPECT_EQ(m_state->headerCount, 0) << "a folder lists nothing";
  EXPECT_TRUE(page().contains(QStringLiteral("Value=\"Current: %1\" Type=\"label\"").arg(m_state->currentFile)));
  const QString before = m_state->currentFile;
  // A number past the end, the same inside a folder, a path leading out of the project folder, an
  // unknown name, and a way back up through "..". Each is taken as handled and leaves the current
  // file alone.
  for (const char* stale : {"9", "site/4", "../system/0", "x", "site/../0"})
  {
    ASSERT_TRUE(chooseProject(QLatin1String(stale))) << stale;
    EXPECT_EQ(m_state->currentFile, before) << stale;
    EXPECT_EQ(m_action, 0) << stale;
  }
  ASSERT_TRUE(set(QStringLiteral("Dialog/Files/TreeView/SystemFiles/0")));
  EXPECT_EQ(QFileInfo(m_state->currentFile).fileName(), QStringLiteral("base.lin"));
  // The first call chooses a file and the second sends another value to the same node, so the 0
  // checked below belongs to the second.
  EXPECT_TRUE(chooseProject(QStringLiteral("0")) && set(QStringLiteral("Dialog/Files/TreeView/ProjectFiles/0"), QStringLiteral("x")));
  EXPECT_EQ(m_action, 0) << "only a choice changes the file";
  EXPECT_TRUE(set(QStringLiteral("Dialog/Files/TreeView/ProjectFiles")));
  // A path outside the page is answered with false, unlike the stale choices above.
  EXPECT_FALSE(set(QStringLiteral("Elsewhere")));
}

TEST_F(LinetypeImportTest, HeaderRowsAndTheirSelection)
{
  const QString sixty(60, QLatin1Char('d'));
  // Eight header lines, numbered 0 to 7: NOCOMMA, the nameless one, SIXTY, SHORT and R4 to R7. The
  // definition line "A,1" between them takes no number.
  write(project("many.lin"), (QStringLiteral("*NOCOMMA\n*,nameless\n*SIXTY,") + sixty + QStringLiteral("\n*SHORT,") +
                              sixty.left(59) + QStringLiteral("\nA,1\n*R4\n*R5\n*R6\n*R7\n"))
                               .toUtf8());
  ASSERT_TRUE(chooseProject(QStringLiteral("0")));
  const QString text = page();
  EXPECT_TRUE(text.contains(QStringLiteral("Path=\"Dialog/LineStyles/FileLineTypes/Row.0\" Name=\"Name\" Value=\"NOCOMMA\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("Path=\"Dialog/LineStyles/FileLineTypes/Row.0\" Name=\"Comments\" Value=\"\"")));
  EXPECT_FALSE(text.contains(QStringLiteral("Name=\"Row.1\""))) << "a header without a name gets no row";
  // A comment of 60 characters is followed by dots, while one of 59 is shown as it stands.
  EXPECT_TRUE(text.contains(QStringLiteral("Value=\"%1...\"").arg(sixty)));
  EXPECT_TRUE(text.contains(QStringLiteral("Value=\"%1\"").arg(sixty.left(59))));
  // SIXTY keeps number 2 although row 1 is not drawn, so row numbers still match the header lines.
  EXPECT_TRUE(text.contains(QStringLiteral("Name=\"Row.2\" Value=\"\" Type=\"row\" SubEntPath=\"0_0_2\" IsCurrent=\"false\"")));

  struct Step
  {
    int row;
    Qt::KeyboardModifiers keys;
    std::vector<int> selection;
  };
  // The current row is the anchor of a Shift click. After 2 and Ctrl 3, Shift 7 adds 3 to 7; Shift
  // 5 spans 5 to 7, already chosen; Shift 0 spans 0 to 5 and takes in the undrawn row 1. Ctrl 4
  // takes one row out. Once Ctrl 6 has emptied the selection, Shift 3 selects row 3 alone instead
  // of 3 to 6. With both keys held, Ctrl decides and row 3 is toggled off.
  const Step steps[] = {{2, Qt::NoModifier, {2}},
                        {3, Qt::ControlModifier, {2, 3}},
                        {7, Qt::ShiftModifier, {2, 3, 4, 5, 6, 7}},
                        {5, Qt::ShiftModifier, {2, 3, 4, 5, 6, 7}},
                        {0, Qt::ShiftModifier, {0, 1, 2, 3, 4, 5, 6, 7}},
                        {4, Qt::ControlModifier, {0, 1, 2, 3, 5, 6, 7}},
                        {6, Qt::NoModifier, {6}},
                        {6, Qt::ControlModifier, {}},
                        {3, Qt::ShiftModifier, {3}},
                        {3, Qt::ControlModifier | Qt::ShiftModifier, {}}};
  for (const Step& s : steps)
  {
    ASSERT_TRUE(click(s.row, s.keys));
    EXPECT_EQ(selection(), s.selection) << "row " << s.row;
    // The current row moves even when the click takes the row out of the selection.
    EXPECT_EQ(m_state->currentRow, s.row);
  }
  EXPECT_TRUE(click(99)) << "a row the file does not have is taken as no click";
  // The anchor stays on the last valid click, the one on row 3.
  EXPECT_EQ(m_state->currentRow, 3);
  ASSERT_TRUE(click(2));
  EXPECT_TRUE(page().contains(QStringLiteral("Path=\"Dialog/LineStyles/FileLineTypes/Row.2\" Name=\"Selected\" "
                                             "Value=\"true\"")));
  ASSERT_TRUE(chooseProject(QStringLiteral("0")));
  EXPECT_TRUE(m_state->selection.empty()) << "a file chosen again clears the selection";
}

TEST_F(LinetypeImportTest, AnOutsideFileIsCopiedWithoutReplacingAnother)
{
  // Lies in the temporary directory but in neither of the two linetype folders, so it counts as an
  // outside file.
  const QString outside = m_dir.filePath(QStringLiteral("elsewhere/garden.lin"));
  write(outside, "*HEDGE,Hedge\nA,1,-1\n");
  // The same name with other content makes the copy look for a free name in the project folder.
  write(project("garden.lin"), "*OTHER,Another file of that name\nA,1\n");
  // Replaces the file dialog. The path is captured by reference, which holds because the lambda is
  // called within this test.
  m_state->askFile = [&outside] { return outside; };
  ASSERT_TRUE(set(QStringLiteral("Dialog/Files/Import"), QStringLiteral("true")));
  EXPECT_EQ(m_action, 12);
  EXPECT_EQ(kvn::testing::readFile(project("garden.lin")), QByteArray("*OTHER,Another file of that name\nA,1\n")) << "kept";
  // Here "garden" is taken, so the copy gets "_2"; the system folder has no such file and keeps
  // the plain name.
  EXPECT_EQ(kvn::testing::readFile(project("garden_2.lin")), kvn::testing::readFile(outside));
  EXPECT_EQ(kvn::testing::readFile(system("garden.lin")), kvn::testing::readFile(outside));
  // Of the two copies the one in the project folder becomes current.
  EXPECT_EQ(m_state->currentFile, project("garden_2.lin"));
  EXPECT_EQ(m_state->headerLines, QStringList{QStringLiteral("*HEDGE,Hedge")});

  // The same file again: the copies holding its bytes are used.
  ASSERT_TRUE(set(QStringLiteral("Dialog/Files/Import"), QStringLiteral("true")));
  EXPECT_EQ(m_state->currentFile, project("garden_2.lin"));
  // Existing copies are recognised by content, so a repeated import adds no further number in
  // either folder.
  EXPECT_FALSE(QFileInfo::exists(project("garden_3.lin")));
  EXPECT_FALSE(QFileInfo::exists(system("garden_2.lin")));

  // A file inside a folder changes nothing.
  m_state->askFile = [this] { return system("garden.lin"); };
  ASSERT_TRUE(set(QStringLiteral("Dialog/Files/Import"), QStringLiteral("true")));
  EXPECT_EQ(m_action, 0);
  EXPECT_EQ(m_state->currentFile, project("garden_2.lin"));
  // An empty path stands for a cancelled dialog.
  m_state->askFile = [] { return QString(); };
  ASSERT_TRUE(set(QStringLiteral("Dialog/Files/Import"), QStringLiteral("true")));
  EXPECT_EQ(m_action, 0);

  // A copy that fails makes nothing current and says so.
  const QString kept = m_state->currentFile;
  // A plain file is written at this path below, so it cannot serve as a folder and the copy has to
  // fail.
  m_state->projectFolder = m_dir.filePath(QStringLiteral("blocked"));
  write(m_state->projectFolder, "a file where the folder should be");
  m_state->askFile = [&outside] { return outside; };
  app()->messageBoxes.clear();
  ASSERT_TRUE(set(QStringLiteral("Dialog/Files/Import"), QStringLiteral("true")));
  EXPECT_EQ(m_action, 0);
  // The file chosen before the failure stays current.
  EXPECT_EQ(m_state->currentFile, kept);
  // One message for the whole import; the boxes were cleared just before it.
  ASSERT_EQ(app()->messageBoxes.size(), 1);
  EXPECT_TRUE(app()->messageBoxes.first().contains(QStringLiteral("could not be copied")));
}

TEST_F(LinetypeImportTest, TheSelectedLinetypesReplaceThoseOfTheSameName)
{
  {
    // The block closes the table and the old record before the load has to replace it.
    OdDbLinetypeTablePtr pTable = m_pDb->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLinetypeTableRecordPtr pOld = OdDbLinetypeTableRecord::createObject();
    pOld->setName(L"FENCE");
    pOld->setComments(L"old fence");
    pTable->add(pOld);
  }
  // Two definitions: BORDER is row 0 and FENCE, which the drawing already has, is row 1.
  write(project("garden.lin"), "*BORDER,Border __ . __\nA,.5,-.25,0,-.25\n*FENCE,Fence -x-\nA,.25,-.1\n");
  ASSERT_TRUE(chooseProject(QStringLiteral("0")));
  // Loading without a selection is a success, not an error; the missing BORDER below shows that
  // the file was not taken as a whole.
  EXPECT_TRUE(loadSelectedLinetypes(*m_state, m_pDb)) << "an empty selection loads nothing";
  OdDbLinetypeTablePtr pTable = m_pDb->getLinetypeTableId().safeOpenObject();
  EXPECT_FALSE(pTable->has(L"BORDER"));
  ASSERT_TRUE(click(1));
  ASSERT_TRUE(loadSelectedLinetypes(*m_state, m_pDb));
  // Looked up by name after the load; had the old record been kept, its comment would still read
  // "old fence".
  OdDbLinetypeTableRecordPtr pFence = pTable->getAt(L"FENCE").safeOpenObject();
  EXPECT_EQ(pFence->comments(), OdString(L"Fence -x-"));
  // BORDER was not clicked, so it stays out although it stands in the same file.
  EXPECT_FALSE(pTable->has(L"BORDER"));
}

} // namespace
