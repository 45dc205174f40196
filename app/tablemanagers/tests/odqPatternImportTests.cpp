// The hatch pattern import page: the tree of files and their patterns, the
// choice rules, and an outside file imported.
#include "odqPatternImport.h"
#include "kvnImportPageTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Writes small pattern files below the project folder and lets the page list them as a tree, then
// chooses entries by path and reads the outcome from the state it shares with the page. A choice
// sets the current file, the pattern name and its description together. The value <setCurrent>
// makes a choice, and action 12 tells that it was accepted.
class PatternImportTest : public kvnImportPageTest<PatternImportState>
{
protected:
  void SetUp() override
  {
    kvnImportPageTest::SetUp();
    write(project("one.pat"), "*GRAVEL,Gravel\n0, 0,0, .1,.1, .05,-.05\n");
    // A header is a star, the name, a comma and the description. Deck has no comma and is in mixed
    // case, to show that the name is put in capitals while the description keeps the spelling.
    write(project("three.pat"), "*BRICK,Brick\n0, 0,0, 0,.5\n*Deck\n0, 0,0, 0,.2\n*SAND,Sand\n0, 0,0, 0,.1\n");
    write(project("beds/lawn.PAT"), "*LAWN,Lawn\n90, 0,0, 0,.3\n");
    write(project("empty.pat"), "; nothing\n");
    m_page = createPatternImportPage(m_state);
  }
  // The rest is the path below the project node: a file without its suffix, a folder and a file,
  // or a file and one of its patterns, as in three/SAND.
  bool choose(const QString& rest, const QString& value = QStringLiteral("<setCurrent>"))
  {
    return set(QStringLiteral("Dialog/Files/TreeView/ProjectFiles/") + rest, value);
  }
  QString absolute(const char* name) const { return QFileInfo(project(name)).absoluteFilePath(); }
};

TEST_F(PatternImportTest, TheTreeListsFilesOfOneAndOfSeveralPatterns)
{
  const QString text = page();
  const QString root = QStringLiteral("Dialog/Files/TreeView/ProjectFiles");
  QString key = absolute("one.pat");
  // The value of an entry is the absolute file path with its slashes turned into bars, then one
  // more bar and the pattern name, so it ends in one.pat|GRAVEL.
  key.replace(QLatin1Char('/'), QLatin1Char('|'));
  EXPECT_TRUE(text.contains(QStringLiteral("<Property Path=\"%1\" Name=\"one\" Value=\"%2|GRAVEL\" Type=\"label\" "
                                           "VisibleName=\"GRAVEL\" Enabled=\"false\" Comment=\"Pattern GRAVEL from file: "
                                           "%3\" IsCurrent=\"false\" />")
                              .arg(root, key, absolute("one.pat"))))
    << text.toStdString();
  // A file of several patterns becomes a category with a child for each pattern, while a file with
  // one is a single label named after the file.
  EXPECT_TRUE(text.contains(QStringLiteral("Path=\"%1\" Name=\"three\" Type=\"category\" VisibleName=\"three\"").arg(root)));
  for (const char* name : {"BRICK", "DECK", "SAND"})
    EXPECT_TRUE(text.contains(QStringLiteral("Path=\"%1/three\" Name=\"%2\" Value=").arg(root, QLatin1String(name)))) << name;
  EXPECT_TRUE(text.contains(QStringLiteral("Path=\"%1/beds\" Name=\"lawn\"").arg(root))) << "either suffix case";
  EXPECT_FALSE(text.contains(QStringLiteral("Name=\"empty\""))) << "a file without patterns is left out";
  EXPECT_TRUE(text.contains(QStringLiteral("Name=\"SystemFiles\" Type=\"category\" VisibleName=\"System Patterns\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("Name=\"PatternImage\" Value=\"\" Type=\"image\"")));
}

TEST_F(PatternImportTest, ChoosingAFileAPatternOrAFolder)
{
  ASSERT_TRUE(choose(QStringLiteral("one")));
  EXPECT_EQ(m_action, 12);
  EXPECT_EQ(m_state->currentFile, absolute("one.pat"));
  EXPECT_EQ(m_state->selectedName, QStringLiteral("GRAVEL"));
  EXPECT_EQ(m_state->selectedDescription, QStringLiteral("Gravel"));
  // The clicked pattern of a file of several; the file category gives the first.
  ASSERT_TRUE(choose(QStringLiteral("three/SAND")));
  EXPECT_EQ(m_state->currentFile, absolute("three.pat"));
  EXPECT_EQ(m_state->selectedName, QStringLiteral("SAND"));
  // SAND was chosen just before, so getting BRICK shows that the category falls back to the first
  // pattern and not to the last one clicked.
  ASSERT_TRUE(choose(QStringLiteral("three")));
  EXPECT_EQ(m_state->selectedName, QStringLiteral("BRICK"));
  ASSERT_TRUE(choose(QStringLiteral("three/DECK")));
  EXPECT_EQ(m_state->selectedName, QStringLiteral("DECK"));
  EXPECT_EQ(m_state->selectedDescription, QStringLiteral("Deck")) << "no comma: the name as written describes it";
  EXPECT_TRUE(page().contains(QStringLiteral("Name=\"PatternName\" Value=\"DECK\" Type=\"string\" Enabled=\"false\"")));
  ASSERT_TRUE(choose(QStringLiteral("beds/lawn")));
  EXPECT_EQ(m_state->selectedName, QStringLiteral("LAWN"));
  // A folder empties the choice: nothing would be registered.
  ASSERT_TRUE(choose(QStringLiteral("beds")));
  EXPECT_EQ(m_state->currentFile, absolute("beds"));
  EXPECT_TRUE(m_state->selectedName.isEmpty());
  const QString before = m_state->currentFile;
  // The path three/../one would lead to one.pat if it were resolved like a file path. Paths that
  // are not in the tree still return true, but leave the action at 0 and the former choice in
  // place.
  for (const char* stale : {"nosuch", "../system", "three/../one", "beds/x/y"})
  {
    ASSERT_TRUE(choose(QLatin1String(stale))) << stale;
    EXPECT_EQ(m_action, 0) << stale;
    EXPECT_EQ(m_state->currentFile, before) << stale;
  }
  // A real entry with another value than <setCurrent> is taken without an error and changes
  // nothing.
  EXPECT_TRUE(choose(QStringLiteral("one"), QStringLiteral("x")));
  EXPECT_EQ(m_action, 0);
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(m_page->setPropertyValue(OD_T("Elsewhere"), OD_T("<setCurrent>"), action));
}

TEST_F(PatternImportTest, AnOutsideFileIsImportedWithItsFirstPatternChosen)
{
  const QString outside = m_dir.filePath(QStringLiteral("elsewhere/paving.pat"));
  write(outside, "*SETTS,Setts\n0, 0,0, 0,.2\n*FLAGS,Flags\n0, 0,0, 0,.6\n");
  // Stands in for the file dialog. The lambda holds outside by reference, so that string has to
  // live until the import is done.
  m_state->askFile = [&outside] { return outside; };
  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(m_page->setPropertyValue(OD_T("Dialog/Files/Import"), OD_T("true"), action));
  EXPECT_EQ(action, 12);
  // The choice moves to the project path of the same file name, not to the outside file, and a
  // copy lies in the system folder too.
  EXPECT_EQ(m_state->currentFile, project("paving.pat"));
  EXPECT_TRUE(QFileInfo::exists(QDir(m_state->systemFolder).filePath(QStringLiteral("paving.pat"))));
  EXPECT_EQ(m_state->selectedName, QStringLiteral("SETTS"));
}

} // namespace
