// The commands on ordinary blocks, driven with scripted answers and picks,
// and the drawing checked afterwards.
#include "kvnXBlockScriptedTest.h"
#include "../../cadutils/tests/kvnConsoleFixture.h"

#include "kvnBlockCommands.h"
#include "kvnSelectionConsole.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdDbText.h"
#include "OdDbXRefMan.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdError.h"
#include "kvnTestApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Fixture for the block commands. Its helpers build and read the drawing directly, without the
// commands under test, while the console holds the selection and the input source holds the
// scripted answers and picks.
class BlockCommandTest : public kvnWithConsole<XBlockScriptedTest, kvnSelectionConsole>
{
protected:
  QString output() const
  {
    QString all;
    for (const OdString& line : m_source->output())
      all += line.toQString() + QLatin1Char('\n');
    return all;
  }
  // Counts whole lines equal to the text, adding 0 or 1 for each; a line that merely contains the
  // text does not count.
  int countOf(const std::vector<OdString>& lines, const char* text) const
  {
    int n = 0;
    for (const OdString& line : lines)
      n += line.toQString() == QLatin1String(text);
    return n;
  }

  // Adds an empty block and returns its id. The table and the record are closed on return, so a
  // command run afterwards can open them itself.
  OdDbObjectId block(const char* name)
  {
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(OdString(name));
    return table->add(record);
  }
  // Places a reference in the model space unless another owner is given. Passing p lets a test
  // place a derived class, such as an OdDbMInsertBlock, through the same steps.
  OdDbObjectId reference(const OdDbObjectId& record, const OdGePoint3d& at, OdDbObjectId owner = OdDbObjectId(),
                         OdDbBlockReferencePtr p = OdDbBlockReferencePtr())
  {
    if (p.isNull())
      p = OdDbBlockReference::createObject();
    p->setDatabaseDefaults(m_pDb);
    p->setBlockTableRecord(record);
    p->setPosition(at);
    OdDbBlockTableRecordPtr space = (owner.isNull() ? m_pDb->getModelSpaceId() : owner).safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(p);
  }
  // The iterator skips erased entities by default, so the sizes compared in the tests count only
  // what is still in the block.
  OdDbObjectIdArray entitiesOf(const OdDbObjectId& owner)
  {
    OdDbObjectIdArray ids;
    OdDbBlockTableRecordPtr record = owner.safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      ids.append(it->objectId());
    return ids;
  }
  // A null id means that no such block exists, which the tests use to show that a copy was not
  // made or was taken back.
  OdDbObjectId blockNamed(const char* name)
  {
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject();
    return table->getAt(OdString(name));
  }
  // The point is in the coordinates of the block that owns the line, so it changes when a command
  // moves the line into a block with another origin.
  OdGePoint3d lineStart(const OdDbObjectId& id)
  {
    OdDbLinePtr p = id.safeOpenObject();
    return p->startPoint();
  }
};

TEST_F(BlockCommandTest, BlockMovesTheSelectionIntoANewBlockWithOneReferenceInItsPlace)
{
  source();
  EXPECT_THROW(_block_func(context()), OdError);  // nothing selected

  // The two lines span x from 2 to 6 and y from 1 to 8, so their lower corner is (2, 1). Neither
  // line starts there: the corner takes its x from one and its y from the other.
  const OdDbObjectId a = line(OdGePoint3d(2, 3, 0), OdGePoint3d(6, 3, 0));
  const OdDbObjectId b = line(OdGePoint3d(4, 1, 0), OdGePoint3d(4, 8, 0));
  // A reference to an empty block has no extents: it moves along but does
  // not count for the corner.
  const OdDbObjectId text = reference(block("Empty"), OdGePoint3d(-50, -50, 0));
  {
    // Checks the premise of the test: if the empty reference had extents, its position at (-50,
    // -50) would pull the corner away from (2, 1).
    OdDbEntityPtr p = text.safeOpenObject();
    OdGeExtents3d none;
    ASSERT_NE(p->getGeomExtents(none), eOk);
  }
  block("Taken");
  m_console.select(m_pDb, OdDbObjectIdArray({a, b, text}));
  // A taken name twice, an empty answer, then a free name; Enter at the point takes the corner.
  source().appendScript({OD_T("Taken"), OD_T("Taken"), OD_T(""), OD_T("Bench"), OD_T("")});
  _block_func(context());
  // Two errors for the two taken names; the empty answer between them and the free name adds no
  // third.
  EXPECT_EQ(countOf(m_source->errors(), "Block name already exists"), 2);

  const OdDbObjectId bench = blockNamed("Bench");
  ASSERT_FALSE(bench.isNull());
  // The two lines and the empty reference.
  EXPECT_EQ(entitiesOf(bench).size(), 3u);
  // The corner (2, 1) is the block's origin; the reference puts it back there.
  EXPECT_TRUE(lineStart(a).isEqualTo(OdGePoint3d(0, 2, 0)));
  // The three entities have left the model space, and the new reference is all that remains there.
  const OdDbObjectIdArray space = entitiesOf(m_pDb->getModelSpaceId());
  ASSERT_EQ(space.size(), 1u);
  OdDbBlockReferencePtr placed = space[0].safeOpenObject();
  EXPECT_EQ(placed->blockTableRecord(), bench);
  EXPECT_TRUE(placed->position().isEqualTo(OdGePoint3d(2, 1, 0)));
  // The command also replaces the selection: the moved entities are out and the new reference is
  // in.
  EXPECT_EQ(m_console.selected(m_pDb), OdDbObjectIdArray({space[0]}));
}

// The line lies in the paper space, but the reference to the new block is expected in the model
// space, leaving the layout empty.
TEST_F(BlockCommandTest, BlockFromALayoutPlacesTheReferenceInTheModelSpace)
{
  const OdDbObjectId a = line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0), m_pDb->getPaperSpaceId());
  m_console.select(m_pDb, OdDbObjectIdArray({a}));
  source().appendScript({OD_T("Sheet"), OD_T("10,10")});
  _block_func(context());
  EXPECT_TRUE(entitiesOf(m_pDb->getPaperSpaceId()).isEmpty());
  ASSERT_EQ(entitiesOf(m_pDb->getModelSpaceId()).size(), 1u);
  // The typed point becomes the block's origin: (1, 1) less (10, 10) gives (-9, -9).
  EXPECT_TRUE(lineStart(a).isEqualTo(OdGePoint3d(-9, -9, 0)));
}

TEST_F(BlockCommandTest, ACancelAtAnyPromptOrAnErrorOfBlockLeavesTheDrawingAsItWas)
{
  const OdDbObjectId a = line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0));
  // The first script cancels at the name, the second gives a name and cancels at the point. After
  // either one there must be no block, and the line must be in its place with its old coordinates.
  for (std::vector<const OdChar*> script :
       {std::vector<const OdChar*>{OD_T("^C")}, std::vector<const OdChar*>{OD_T("Bench"), OD_T("^C")}})
  {
    m_console.select(m_pDb, OdDbObjectIdArray({a}));
    OdEdScriptedInputSource& s = source();
    for (const OdChar* token : script)
      s.appendScript(OdString(token));
    EXPECT_THROW(_block_func(context()), OdEdCancel);
    EXPECT_TRUE(blockNamed("Bench").isNull());
    EXPECT_EQ(entitiesOf(m_pDb->getModelSpaceId()), OdDbObjectIdArray({a}));
    EXPECT_TRUE(lineStart(a).isEqualTo(OdGePoint3d(1, 1, 0)));
  }
  // A selected line erased since: the entities cannot move once the block is made.
  const OdDbObjectId gone = line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  // The temporary pointer closes the line at the end of the statement, so the command meets an
  // erased object and not one still open.
  gone.safeOpenObject(OdDb::kForWrite)->erase();
  m_console.select(m_pDb, OdDbObjectIdArray({a, gone}));
  source().appendScript({OD_T("Bench"), OD_T("0,0")});
  EXPECT_THROW(_block_func(context()), OdError);
  // The error comes after the block was made, so the block must be gone again and the line that
  // could be moved must be back at its old start.
  EXPECT_TRUE(blockNamed("Bench").isNull());
  EXPECT_EQ(entitiesOf(m_pDb->getModelSpaceId()), OdDbObjectIdArray({a}));
  EXPECT_TRUE(lineStart(a).isEqualTo(OdGePoint3d(1, 1, 0)));
}

// Three references show Tree: two in the model space and one inside Grove. The pick is on one of
// them, and all three must end up selected.
TEST_F(BlockCommandTest, SelectSameGathersEveryReferenceOfThePickedBlockNestedOnesToo)
{
  const OdDbObjectId tree = block("Tree");
  line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), tree);
  const OdDbObjectId first = reference(tree, OdGePoint3d(5, 5, 0));
  const OdDbObjectId second = reference(tree, OdGePoint3d(9, 5, 0));
  const OdDbObjectId grove = block("Grove");
  const OdDbObjectId nested = reference(tree, OdGePoint3d(1, 1, 0), grove);
  // This one shows Grove, not Tree, so it must stay out of the selection although it contains a
  // Tree.
  reference(grove, OdGePoint3d(20, 20, 0));
  OdDbTextPtr label = OdDbText::createObject();
  label->setTextString(OD_T("Oak"));
  OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(label);
  const OdDbObjectId text = label->objectId();
  // Closes the text before the command runs, so that the command can open it as a pick.
  label.release();

  // A text first: the error line, then the pick again.
  source().appendSelect(OdDbObjectIdArray({text})).appendSelect(OdDbObjectIdArray({second}));
  _block_selectsame_func(context());
  EXPECT_EQ(countOf(m_source->errors(), "Invalid Selection. Please select a block reference."), 1);
  OdDbObjectIdArray selected = m_console.selected(m_pDb);
  // Both lists are sorted because only the set of references matters, not the order in which they
  // were gathered.
  std::sort(selected.begin(), selected.end());
  OdDbObjectIdArray expected({first, second, nested});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(selected, expected);
}

TEST_F(BlockCommandTest, UniqueCopyNames)
{
  // These names exist from the start: a plain one, one with a copy number, one ending in 0 and one
  // whose ending is no number.
  for (const char* name : {"Tree", "Tree_2", "Tree_0", "Tree_x"})
    block(name);
  OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject();
  struct Case
  {
    const char* source;
    const char* copy;
  };
  // Tree gets the first free number, 1. Tree_2 counts as a copy of Tree, so it gives Tree_1 and
  // not Tree_2_1. The endings 0 and x are not copy numbers, so those names are kept whole and get
  // _1 added.
  for (const Case& c : {Case{"Tree", "Tree_1"}, Case{"Tree_2", "Tree_1"}, Case{"Tree_0", "Tree_0_1"},
                        Case{"Tree_x", "Tree_x_1"}})
    EXPECT_EQ(uniqueBlockCopyName(OdString(c.source), table).toQString(), QString::fromLatin1(c.copy)) << c.source;
  // The table is released first because block opens it for write; it is opened again afterwards to
  // see the new name.
  table.release();
  block("Tree_1");
  table = m_pDb->getBlockTableId().safeOpenObject();
  // With Tree_1 added, 1 and 2 are both taken, so the next free number is 3.
  EXPECT_EQ(uniqueBlockCopyName(OD_T("Tree"), table).toQString(), QStringLiteral("Tree_3"));
}

TEST_F(BlockCommandTest, MakeUniqueGivesOneReferenceItsOwnCopyOfItsBlock)
{
  const OdDbObjectId tree = block("Tree");
  const OdDbObjectId trunk = line(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 4), tree);
  const OdDbObjectId grove = block("Grove");
  const OdDbObjectId other = reference(tree, OdGePoint3d(5, 5, 0));
  // An array insert, to show that the new reference keeps the class of the picked one and does not
  // become a plain block reference.
  OdDbMInsertBlockPtr array = OdDbMInsertBlock::createObject();
  const OdDbObjectId picked = reference(tree, OdGePoint3d(3, 4, 0), grove, array);
  {
    OdDbBlockReferencePtr p = picked.safeOpenObject(OdDb::kForWrite);
    // Values other than the defaults, so that a property not carried over to the new reference
    // shows up below.
    p->setColorIndex(3);
    p->setLinetypeScale(2.5);
    p->setLineWeight(OdDb::kLnWt050);
    p->setScaleFactors(OdGeScale3d(2.0));
  }
  source().appendSelect(OdDbObjectIdArray({picked}));
  _block_makeunique_func(context());

  // The picked reference is not redirected to the copy: it is erased, and a new one with its
  // properties takes its place in the same owner.
  EXPECT_TRUE(picked.isErased());
  const OdDbObjectId copy = blockNamed("Tree_1");
  ASSERT_FALSE(copy.isNull());
  const OdDbObjectIdArray copied = entitiesOf(copy);
  ASSERT_EQ(copied.size(), 1u);
  // The copy holds a line of its own; sharing the trunk would let a change in one block show in
  // the other.
  EXPECT_NE(copied[0], trunk);
  EXPECT_EQ(entitiesOf(tree), OdDbObjectIdArray({trunk}));
  const OdDbObjectIdArray inGrove = entitiesOf(grove);
  ASSERT_EQ(inGrove.size(), 1u);
  OdDbBlockReferencePtr made = inGrove[0].safeOpenObject();
  // isA compares the exact class, where isKindOf would also accept a derived one.
  EXPECT_TRUE(made->isA() == OdDbMInsertBlock::desc());
  EXPECT_EQ(made->blockTableRecord(), copy);
  EXPECT_TRUE(made->position().isEqualTo(OdGePoint3d(3, 4, 0)));
  EXPECT_EQ(made->scaleFactors().sx, 2.0);
  EXPECT_EQ(made->colorIndex(), 3);
  EXPECT_EQ(made->linetypeScale(), 2.5);
  EXPECT_EQ(made->lineWeight(), OdDb::kLnWt050);
  EXPECT_EQ(m_console.selected(m_pDb), OdDbObjectIdArray({inGrove[0]}));
  // The second reference still shows the original block, which is what makes the picked one
  // unique.
  OdDbBlockReferencePtr untouched = other.safeOpenObject();
  EXPECT_EQ(untouched->blockTableRecord(), tree);
  // One regeneration follows a quarter of a second later.
  const int before = m_console.history.count(QStringLiteral("regenall"));
  QElapsedTimer waited;
  waited.start();
  // The regeneration arrives through the event loop, so events have to be processed while waiting.
  // The wait ends at the first new entry in the history or after five seconds, so a missing
  // regeneration fails the check below and does not hang the test.
  while (m_console.history.count(QStringLiteral("regenall")) == before && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(m_console.history.count(QStringLiteral("regenall")), before + 1);
}

TEST_F(BlockCommandTest, MakeUniqueCopiesAnAttachedDrawingAndRemovesTheCopyWhenItCannotBeAttached)
{
  // house.dwg in a folder Models, attached to the drawing.
  const QString models = m_dir.filePath(QStringLiteral("Models"));
  QDir().mkpath(models);
  const QString house = models + QStringLiteral("/house.dwg");
  {
    OdDbDatabasePtr pHouse = m_runtime->services().createDatabase(true, OdDb::kMetric);
    line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
    pHouse->writeFile(OdString::fromQString(house), OdDb::kDwg, OdDb::kDHL_CURRENT);
  }
  const OdDbObjectId xref = OdDbXRefMan::attach(m_pDb, OdString::fromQString(house), OD_T("house"), false);
  ASSERT_FALSE(xref.isNull());
  const OdDbObjectId first = reference(xref, OdGePoint3d(0, 0, 0));
  const OdDbObjectId second = reference(xref, OdGePoint3d(10, 0, 0));

  // A block already named like the free copy: the reference cannot be made,
  // nothing changes and no copy stays behind.
  block("house_1.dwg");
  source().appendSelect(OdDbObjectIdArray({first}));
  EXPECT_THROW(_block_makeunique_func(context()), OdError);
  // The copied file must be gone after the failure, and the picked reference must still be there.
  EXPECT_FALSE(QFileInfo::exists(models + QStringLiteral("/house_1.dwg")));
  EXPECT_FALSE(first.isErased());
  {
    // Erasing the block frees its name, so the same pick can now succeed.
    OdDbBlockTableRecordPtr taken = blockNamed("house_1.dwg").safeOpenObject(OdDb::kForWrite);
    taken->erase();
  }

  source().appendSelect(OdDbObjectIdArray({first}));
  _block_makeunique_func(context());
  // The copy lies beside the original in Models, and its block bears the file name with its
  // extension.
  EXPECT_TRUE(QFileInfo(models + QStringLiteral("/house_1.dwg")).isFile());
  const OdDbObjectId copy = blockNamed("house_1.dwg");
  ASSERT_FALSE(copy.isNull());
  OdDbBlockTableRecordPtr record = copy.safeOpenObject();
  // The copy must itself be an attached and resolved drawing, not a plain block with the drawing's
  // contents.
  EXPECT_TRUE(record->isFromExternalReference());
  EXPECT_TRUE(OdDbXRefMan::isResolved(record));
  EXPECT_TRUE(first.isErased());
  OdDbBlockReferencePtr kept = second.safeOpenObject();
  EXPECT_EQ(kept->blockTableRecord(), xref);
}

// The attached path has no file behind it, so there is nothing to copy on disk. The result is an
// ordinary block named after the block "gone", with no link to a file.
TEST_F(BlockCommandTest, MakeUniqueOfAnUnloadedReferenceCopiesItAsABlock)
{
  const OdDbObjectId xref =
    OdDbXRefMan::attach(m_pDb, OdString::fromQString(m_dir.filePath(QStringLiteral("missing.dwg"))), OD_T("gone"), false);
  ASSERT_FALSE(xref.isNull());
  const OdDbObjectId picked = reference(xref, OdGePoint3d(0, 0, 0));
  source().appendSelect(OdDbObjectIdArray({picked}));
  _block_makeunique_func(context());
  const OdDbObjectId copy = blockNamed("gone_1");
  ASSERT_FALSE(copy.isNull());
  OdDbBlockTableRecordPtr record = copy.safeOpenObject();
  EXPECT_FALSE(record->isFromExternalReference());
}

TEST_F(BlockCommandTest, MakeUniqueCancelledOrWithoutAConsoleChangesNothing)
{
  const OdDbObjectId tree = block("Tree");
  const OdDbObjectId a = reference(tree, OdGePoint3d(0, 0, 0));
  // A cancel at the pick.
  source().appendCancel();
  EXPECT_THROW(_block_makeunique_func(context()), OdEdCancel);
  EXPECT_TRUE(blockNamed("Tree_1").isNull());

  // With the console taken out of the services, both commands must end in an error. It is
  // registered again at the end, so that code running after this point finds it.
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  source().appendSelect(OdDbObjectIdArray({a}));
  EXPECT_THROW(_block_makeunique_func(context()), OdError);
  EXPECT_THROW(_block_selectsame_func(context()), OdError);
  kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
}

} // namespace

namespace {

TEST_F(BlockCommandTest, UndoTakesBackWhatTheCommandsChanged)
{
  const OdDbObjectId a = line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0));
  m_console.select(m_pDb, OdDbObjectIdArray({a}));
  // The record starts after the line is drawn and selected, so undo takes back the command alone
  // and the line itself stays.
  m_pDb->startUndoRecord();
  source().appendScript({OD_T("Bench"), OD_T("0,0")});
  _block_func(context());
  ASSERT_FALSE(blockNamed("Bench").isNull());
  m_pDb->undo();
  EXPECT_TRUE(blockNamed("Bench").isNull());
  EXPECT_EQ(entitiesOf(m_pDb->getModelSpaceId()), OdDbObjectIdArray({a}));
  EXPECT_TRUE(lineStart(a).isEqualTo(OdGePoint3d(1, 1, 0)));

  const OdDbObjectId tree = block("Tree");
  line(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 4), tree);
  const OdDbObjectId picked = reference(tree, OdGePoint3d(3, 4, 0));
  // A second record, started after the block and its reference exist; undoing it brings the erased
  // reference back and removes the copy.
  m_pDb->startUndoRecord();
  source().appendSelect(OdDbObjectIdArray({picked}));
  _block_makeunique_func(context());
  ASSERT_TRUE(picked.isErased());
  m_pDb->undo();
  EXPECT_FALSE(picked.isErased());
  EXPECT_TRUE(blockNamed("Tree_1").isNull());
}

// An xBlock cannot be checked like a plain block: the copy must be an xBlock of its own, and the
// package file used on the way must not stay in the folder.
TEST_F(BlockCommandTest, MakeUniqueOfAnXBlockMakesANewXBlockFromItsPackage)
{
  m_console.current = m_pDb.get();
  const QString folder = xBlocks() + QStringLiteral("/Oak");
  OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
  QDir().mkpath(folder);
  // The xBlock's drawing file is put in place before createXBlock is called with its name.
  drawing->writeFile(OdString::fromQString(folder + QStringLiteral("/Oak.dwg")), OdDb::kDwg, OdDb::kDHL_CURRENT);
  OdDbObjectId blockId, containerId;
  kvnOdDbXBlocksManager::createXBlock(m_pDb, OD_T("Oak.dwg"), OD_T("Oak"), false, blockId, containerId);
  // References point to the container record and not to blockId, so containerId is also what the
  // checks below compare with.
  const OdDbObjectId picked = reference(containerId, OdGePoint3d(2, 2, 0));
  const OdDbObjectId other = reference(containerId, OdGePoint3d(8, 2, 0));
  source().appendSelect(OdDbObjectIdArray({picked}));
  _block_makeunique_func(context());
  EXPECT_TRUE(picked.isErased());
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ');
  // Oak and its copy. The names found are printed on failure because the name of the copy is not
  // fixed here.
  ASSERT_EQ(blocks.size(), 2) << blocks.keys().join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(blocks.contains(QStringLiteral("Oak")));
  const OdDbObjectIdArray space = entitiesOf(m_pDb->getModelSpaceId());
  // Counts the references that show something other than the original container. There must be
  // just one, at the picked position (2, 2), and its record must lead back to an xBlock.
  int onCopy = 0;
  for (const OdDbObjectId& id : space)
  {
    OdDbBlockReferencePtr r = OdDbBlockReference::cast(id.openObject().get());
    if (!r.isNull() && r->blockTableRecord() != containerId)
    {
      ++onCopy;
      EXPECT_TRUE(r->position().isEqualTo(OdGePoint3d(2, 2, 0)));
      EXPECT_FALSE(kvnOdDbXBlocksManager::getxBlockFromTableRecord(r->blockTableRecord()).isNull());
    }
  }
  EXPECT_EQ(onCopy, 1);
  OdDbBlockReferencePtr kept = other.safeOpenObject();
  EXPECT_EQ(kept->blockTableRecord(), containerId);
  // The package it went through is gone.
  EXPECT_TRUE(QDir(xBlocks()).entryList({QStringLiteral("*.kvnObj")}, QDir::Files).isEmpty());
}

} // namespace
