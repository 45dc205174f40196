// The draw order commands and "dist" typed at the console: pre-selections
// and prompts, model space and a layout, references, locked layers, undo and
// a saved drawing; the distance dialog's cells and its clipboard button.
#include "kvnSelectionCommandsFixture.h"

#include "OdDbLayerTableRecord.h"
#include "OdDbSortentsTable.h"
#include "OdUnitsFormatter.h"
#include "kvnMeasureHelpers.h"
#include "OdDbDictionary.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace kvnSelectionTesting;

namespace {

class DrawOrderTest : public SelectionCommandsTest
{
protected:
  // Lines 0..n-1 in the block (model space when null).
  std::vector<OdDbObjectId> lines(int n, OdDbObjectId blockId = OdDbObjectId())
  {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr block = (blockId.isNull() ? db()->getModelSpaceId() : blockId).safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < n; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(db());
      // The lines share their start and differ in their ends, (1,1), (2,1) and so on.
      line->setEndPoint(OdGePoint3d(i + 1, 1, 0));
      ids.push_back(block->appendOdDbEntity(line));
    }
    return ids;
  }
  // The indexes into ids in the block's draw order.
  static std::vector<int> order(OdDbDatabase* pDb, const std::vector<OdDbObjectId>& ids, OdDbObjectId blockId)
  {
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject();
    std::vector<int> out;
    for (const OdDbObjectId& id : odDbBlockDrawOrder(block))
    {
      // Entities the test did not list are skipped, so the result holds only positions within ids.
      // An id absent from the block's order is absent from the result as well, which makes it
      // shorter than ids.
      const auto it = std::find(ids.begin(), ids.end(), id);
      if (it != ids.end())
        out.push_back(int(it - ids.begin()));
    }
    (void)pDb;
    return out;
  }
  std::vector<int> order(const std::vector<OdDbObjectId>& ids) const { return order(db(), ids, db()->getModelSpaceId()); }
  // A block without an extension dictionary gives a null dict here, which counts as having no
  // table.
  bool hasTable(OdDbObjectId blockId) const
  {
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject();
    OdDbDictionaryPtr dict = OdDbDictionary::cast(block->extensionDictionary().openObject());
    return !dict.isNull() && !dict->getAt(OD_T("ACAD_SORTENTS")).isNull();
  }
};

} // namespace

TEST_F(DrawOrderTest, EachCommandWithAPreselectionOrAPrompt)
{
  struct Case
  {
    const char* name;
    bool preselect;
    QStringList script;  // %1.. the handles of lines 0..3
    std::vector<int> order;
  };
  // Lines keep their order among themselves when they move together: placing 0 and 1 above 2 gives
  // {2, 0, 1, 3}. Placing 3 under 0 gives {3, 0, 1, 2}. In the prompted cases the empty string
  // closes the selection, and the reference follows it.
  const Case cases[] = {
    {"front, preselected", true, {QStringLiteral("draworder_front")}, {0, 2, 3, 1}},
    {"back, preselected", true, {QStringLiteral("draworder_back")}, {1, 0, 2, 3}},
    {"front, prompted", false, {QStringLiteral("draworder_front"), QStringLiteral("%2"), QString()}, {0, 2, 3, 1}},
    {"above, prompted", false,
     {QStringLiteral("draworder_above"), QStringLiteral("%1"), QStringLiteral("%2"), QString(), QStringLiteral("%3")},
     {2, 0, 1, 3}},
    {"under, prompted", false,
     {QStringLiteral("draworder_under"), QStringLiteral("%4"), QString(), QStringLiteral("%1")}, {3, 0, 1, 2}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new drawing for each case, so that the check for a missing table holds and the order
    // starts as 0, 1, 2, 3.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    const std::vector<OdDbObjectId> ids = lines(4);
    EXPECT_FALSE(hasTable(db()->getModelSpaceId()));
    if (c.preselect)
      preselect({ids[1]});
    QStringList script;
    for (QString line : c.script)
    {
      for (int i = 0; i < 4; ++i)
        line.replace(QStringLiteral("%%1").arg(i + 1), handle(ids[i]));
      script << line;
    }
    m_console->runScript(script);
    EXPECT_EQ(order(ids), c.order);
    EXPECT_TRUE(hasTable(db()->getModelSpaceId()));
  }
}

TEST_F(DrawOrderTest, EachBlockOrdersOnlyItsOwnAndALockedMemberStays)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const std::vector<OdDbObjectId> model = lines(3);
  const std::vector<OdDbObjectId> paper = lines(3, db()->getPaperSpaceId());
  // One preselection spans both blocks. The command has to sort model and paper space separately,
  // each ending as {1, 2, 0}.
  preselect({model[0], paper[0]});
  m_console->runScript({QStringLiteral("draworder_front")});
  EXPECT_EQ(order(model), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(order(db(), paper, db()->getPaperSpaceId()), (std::vector<int>{1, 2, 0}));

  // A member on a locked layer keeps its place.
  OdDbLayerTablePtr layers = db()->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr locked = OdDbLayerTableRecord::createObject();
  locked->setName(OD_T("Locked"));
  locked->setIsLocked(true);
  layers->add(locked);
  // The layer table is let go before the command runs, and so is the line at the end of the block
  // below. The layer record is still needed for its id and is released after that.
  layers.release();
  {
    OdDbEntityPtr line = model[1].safeOpenObject(OdDb::kForWrite);
    line->setLayer(locked->objectId());
  }
  locked.release();
  preselect({model[1], model[2]});
  m_console->runScript({QStringLiteral("draworder_back")});
  EXPECT_EQ(order(model), (std::vector<int>{2, 1, 0}));
}

TEST_F(DrawOrderTest, AReferenceOfAnotherBlockOrNoReferenceChangesNothing)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const std::vector<OdDbObjectId> model = lines(3);
  const std::vector<OdDbObjectId> paper = lines(1, db()->getPaperSpaceId());
  preselect({model[0]});
  // The empty answer comes at the prompt for the reference, since the selection was made
  // beforehand.
  m_console->runScript({QStringLiteral("draworder_above"), QString()});
  EXPECT_EQ(order(model), (std::vector<int>{0, 1, 2})) << "no reference";
  preselect({model[0]});
  // The reference is a valid entity but lies in paper space, so it has no place in the order of
  // the model space line.
  m_console->runScript({QStringLiteral("draworder_above"), handle(paper[0])});
  EXPECT_EQ(order(model), (std::vector<int>{0, 1, 2})) << "a reference in the layout";
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(DrawOrderTest, UndoTakesItBackAndASavedDrawingKeepsIt)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const std::vector<OdDbObjectId> ids = lines(3);
  preselect({ids[2]});
  m_console->runScript({QStringLiteral("draworder_back")});
  EXPECT_EQ(order(ids), (std::vector<int>{2, 0, 1}));
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_EQ(order(ids), (std::vector<int>{0, 1, 2}));
  preselect({ids[0]});
  m_console->runScript({QStringLiteral("draworder_front")});
  const QString path = QDir(m_journalDir.path()).filePath(QStringLiteral("ordered.dwg"));
  db()->writeFile(OdString::fromQString(path));
  OdDbDatabasePtr read = odDbReadDrawing(OdString::fromQString(path), db()->appServices());
  std::vector<OdDbObjectId> readIds;
  for (const OdDbObjectId& id : ids)
    readIds.push_back(read->getOdDbObjectId(id.getHandle()));
  EXPECT_EQ(order(read, readIds, read->getModelSpaceId()), (std::vector<int>{1, 2, 0}));
}

TEST_F(DrawOrderTest, DistShowsItsCellsAndCopiesOneLine)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  // Sets decimal units with four places, so that the texts do not depend on the defaults of a new
  // drawing.
  db()->setLUNITS(2);
  db()->setLUPREC(4);
  // Emptied first, so that the text found later can only have come from the button.
  QGuiApplication::clipboard()->clear();
  QString clipboardAfterClick;
  // Runs in place of a user while the dialog is up: it sends the button's property, lets pending
  // events run and reads the clipboard before the dialog closes.
  m_work.answer = [&](OdPropSource* source, Shown& seen) {
    const QString prefix = QStringLiteral("#distshowdialog_20221114_1720#");
    send(source, QStringLiteral("Properties/") + prefix + QStringLiteral("kcopytoclipboardbutton"), QStringLiteral("true"));
    QCoreApplication::processEvents();
    clipboardAfterClick = QGuiApplication::clipboard()->text();
    (void)seen;
    return 0;
  };
  m_console->runScript({QStringLiteral("dist"), QStringLiteral("0,0"), QStringLiteral("3,4")});
  ASSERT_EQ(m_work.shown.size(), 1);
  const Shown& seen = m_work.shown[0];
  EXPECT_EQ(seen.title, QStringLiteral("Dist Results"));
  EXPECT_EQ(seen.buttons, int(QDialogButtonBox::Close));
  // The expected values come from the same helper and formatter as the command's, so this test
  // checks that each value reaches its cell, not the arithmetic.
  const kvn::drafttools::DistResults expected =
    kvn::drafttools::computeDistResults(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), db());
  const auto f = [&](double v) { return db()->formatter().formatLinear(v).toQString(); };
  const QString prefix = QStringLiteral("#distshowdialog_20221114_1720#");
  // The number in brackets is the table row: 0 holds the 3d values and 1 those in the UCS. The
  // cells below are taken from both rows, so swapped rows would be noticed.
  EXPECT_EQ(seen.values.value(prefix + QStringLiteral("klengthtablerowcolcsname[0]")), QStringLiteral("3d"));
  EXPECT_EQ(seen.values.value(prefix + QStringLiteral("klengthtablerowcolcsname[1]")), QStringLiteral("UCS"));
  EXPECT_EQ(seen.values.value(prefix + QStringLiteral("klengthtablerowcoldist[0]")), f(expected.length3d));
  EXPECT_EQ(seen.values.value(prefix + QStringLiteral("kdeltatablerowcolx[0]")), f(expected.delta3d.x));
  EXPECT_EQ(seen.values.value(prefix + QStringLiteral("kdeltatablerowcoly[1]")), f(expected.deltaUcs.y));
  EXPECT_EQ(clipboardAfterClick, kvn::drafttools::distanceText(expected, db()).toQString());
  EXPECT_TRUE(m_console->isIdle());
}

// Where no dialog is seen (a script, no display) the console says it all.
TEST_F(DrawOrderTest, DistPrintsItsResultOnTheConsole)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  // Remembers the length of the history, so that only lines printed by this dist are searched.
  const int before = m_console->history().size();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("dist"), QStringLiteral("0,0"), QStringLiteral("3,4")}));
  const QString said = m_console->history().mid(before).join(QLatin1Char('|'));
  const auto f = [&](double v) { return db()->formatter().formatLinear(v).toQString(); };
  const kvn::drafttools::DistResults expected =
    kvn::drafttools::computeDistResults(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), db());
  EXPECT_TRUE(said.contains(kvn::drafttools::distanceText(expected, db()).toQString().trimmed())) << said.toStdString();
  // The length is written out here as a check that does not rest on the helper: the sides 3 and 4
  // give 5.
  EXPECT_TRUE(said.contains(QStringLiteral("Length 3d: ") + f(5))) << said.toStdString();
}

TEST_F(DrawOrderTest, AnErasedMemberIsPassedOver)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const std::vector<OdDbObjectId> ids = lines(3);
  preselect({ids[0], ids[1]});
  {
    OdDbEntityPtr gone = ids[0].safeOpenObject(OdDb::kForWrite);
    gone->erase();
  }
  m_console->runScript({QStringLiteral("draworder_front")});
  EXPECT_EQ(order(ids), (std::vector<int>{2, 1}));
  EXPECT_TRUE(m_console->isIdle());
}

// Orders typed one after another on the last entity, taken back with "u"
// and brought again with "redo": the second order changes a table the first
// made.
TEST_F(DrawOrderTest, OrdersOneAfterAnotherUndoAndRedoStepByStep)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  // The circles are typed and not added directly, so that creating them is part of the undo
  // history too.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("circle"), QStringLiteral("0,0"), QStringLiteral("5"),
                                    QStringLiteral("circle"), QStringLiteral("3,0"), QStringLiteral("5")}));
  std::vector<OdDbObjectId> ids;
  {
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
  }
  ASSERT_EQ(ids.size(), 2u);
  // Returns an empty string when the script ran and the console's history when it did not, so that
  // a failed comparison shows what the console said.
  const auto typed = [this](const QStringList& script) {
    m_console->clearHistory();
    const bool ran = m_console->runScript(script);
    return ran ? QString() : m_console->history().join(QLatin1Char('|'));
  };
  // "L" picks the last entity, which is already in front. The order stays {0, 1}, but the command
  // still counts as a step of its own, as the undos below show.
  EXPECT_EQ(typed({QStringLiteral("draworder_front"), QStringLiteral("L"), QString()}), QString());
  EXPECT_EQ(typed({QStringLiteral("draworder_back"), QStringLiteral("L"), QString()}), QString());
  EXPECT_EQ(order(ids), (std::vector<int>{1, 0}));
  EXPECT_EQ(typed({QStringLiteral("u")}), QString());
  // One "u" takes back only the second order and leaves the state after the first, {0, 1}.
  EXPECT_EQ(order(ids), (std::vector<int>{0, 1}));
  EXPECT_EQ(typed({QStringLiteral("u")}), QString());
  EXPECT_EQ(typed({QStringLiteral("u")}), QString());  // the circles
  // Three redos answer the three undos: the circles, the front order and the back order, which
  // brings {1, 0} again.
  EXPECT_EQ(typed({QStringLiteral("redo")}), QString());
  EXPECT_EQ(typed({QStringLiteral("redo")}), QString());
  EXPECT_EQ(typed({QStringLiteral("redo")}), QString());
  EXPECT_EQ(order(ids), (std::vector<int>{1, 0}));
  EXPECT_TRUE(m_console->isIdle());
}
