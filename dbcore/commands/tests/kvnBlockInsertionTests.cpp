#include "kvnScriptedCommandFixture.h"
#include "../../cadutils/tests/kvnConsoleFixture.h"

#include "kvnActingInputSource.h"
#include "kvnBlockInsertion.h"
#include "kvnModelSpaceOf.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdPropSource.h"

#include <QCheckBox>
#include <QLayout>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <vector>

namespace {

// Notes whether the model space is still open for write when a command runs now.
class SpaceWatchingConsole : public kvnFakeConsole
{
public:
  // The space to watch; while this id is null, nothing is looked at.
  OdDbObjectId space;
  // Holds the state at the latest command and stays as it was when no command runs, so tests reset
  // it before each case.
  bool spaceOpenForWrite = false;
  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override
  {
    // Looked at before the base class handles the command, so it shows what a restarted command
    // would find on its start.
    if (space.isValid())
      spaceOpenForWrite = space.openObject()->isWriteEnabled();
    return kvnFakeConsole::runCommandNow(command, echo, db);
  }
};

class BlockInsertionTest : public kvnWithConsole<ScriptedCurvesTest, SpaceWatchingConsole>
{
protected:
  void SetUp() override
  {
    // The base goes first, since the steps below need its database.
    kvnWithConsole::SetUp();
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Tree"));
    // The record joins the table before the line is appended, so the line goes into a block that
    // already belongs to the drawing.
    m_block = blocks->add(block);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    block->appendOdDbEntity(line);
  }
  // Positions in the order of the model space, so the last one is the newest instance.
  std::vector<OdGePoint3d> placed()
  {
    std::vector<OdGePoint3d> at;
    for (const OdDbBlockReferencePtr& r : kvnModelSpaceOf<OdDbBlockReference>(m_pDb))
      at.push_back(r->position());
    return at;
  }
  OdDbObjectId m_block;
};

TEST_F(BlockInsertionTest, InstancesAreDraggedOneAfterAnotherUntilEscOrEmptyInput)
{
  struct Case
  {
    const char* name;
    std::vector<const OdChar*> script;
    bool repeat;
    QString restart;
    size_t instances;
    bool restarted;
  };
  // In the first case two points give two instances and Esc ends the loop. In the third, 7,7 stays
  // unread because the loop stops after one. In the last, the empty input comes first and there is
  // no restart command, so nothing is placed and nothing is run.
  const std::vector<Case> cases = {
    {"repeat ends at Esc without a restart", {OD_T("5,5"), OD_T("8,0"), OD_T("^C")}, true,
     QStringLiteral("insertxblockinstance"), 2, false},
    {"an empty input restarts the command", {OD_T("5,5"), OD_T("")}, true, QStringLiteral("insertxblockinstance"), 1,
     true},
    {"without repeat one instance and no restart", {OD_T("5,5"), OD_T("7,7")}, false,
     QStringLiteral("insertxblockinstance"), 1, false},
    {"an empty first input with no restart command inserts nothing", {OD_T("")}, true, QString(), 0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    scriptedContext(c.script);
    // The cases share one drawing and its instances pile up: the counts before them are 0, 2, 3
    // and 4. Only the difference belongs to a case.
    const size_t before = placed().size();
    m_console.calls = 0;
    m_console.space = m_pDb->getModelSpaceId();
    m_console.spaceOpenForWrite = false;
    OdGeMatrix3d transform;
    insertBlockInstances(m_pContext.get(), m_block, transform, c.restart, c.repeat);
    EXPECT_EQ(placed().size() - before, c.instances);
    EXPECT_EQ(m_console.calls > 0, c.restarted);
    if (c.restarted)
    {
      EXPECT_EQ(m_console.last.text, c.restart);
      EXPECT_FALSE(m_console.spaceOpenForWrite) << "the restarted command finds the space closed";
    }
    // The transform is passed back to the caller and its origin is where the last instance went;
    // with no instance there is nothing to compare.
    if (c.instances > 0)
    {
      EXPECT_TRUE(transform.getCsOrigin().isEqualTo(placed().back())) << c.name;
    }
  }
}

// Unlike insertBlockInstances, which writes the last placement into the transform, this call must
// leave its argument at a plain scale of 2 after placing one instance.
TEST_F(BlockInsertionTest, ContinueBlockInsertLeavesTheCallersTransformAlone)
{
  m_pSource = OdEdScriptedInputSource::createObject({OD_T("5,5"), OD_T("^C")});
  m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
  const OdGeMatrix3d transform = OdGeMatrix3d::scaling(2.0);
  kvn::utilities::commandEx::continueBlockInsert(m_pContext.get(), m_block, transform, QString(), true);
  EXPECT_EQ(transform, OdGeMatrix3d::scaling(2.0));
  EXPECT_EQ(placed().size(), 1u);
  EXPECT_EQ(insertionSpaceId(m_pDb), m_pDb->getModelSpaceId());
}

// The console as the panel loop meets it: a panel change ends the waiting
// prompt with its exception; the panel shown is kept.
class PanelConsole : public SpaceWatchingConsole
{
public:
  // Kept here for the input source, which is given a pointer to this field, so that the waiting
  // prompt can end with the exception.
  std::exception_ptr pending;
  OdPropSource* panel = nullptr;
  bool endWaitingPrompt(OdRxObject*, std::exception_ptr error) override
  {
    pending = error;
    return true;
  }
  void showToolPanel(OdRxObject*, OdPropSource* source, bool) override { panel = source; }
  void removeToolPanel(OdRxObject*, OdPropSource* source) override
  {
    // Only the panel now shown is cleared; removing another one leaves it in place.
    if (panel == source)
      panel = nullptr;
  }
  // The panel's multi-insert box, found through the layout it describes.
  QCheckBox* multiInsertBox() const
  {
    OdString xml;
    if (!panel || !panel->getPropertyValuesXml(xml))
      return nullptr;
    // The panel's description carries the address of its layout as a decimal number, which is
    // turned back into a pointer. That holds only while the panel and its layout exist, so the box
    // must be looked up during the loop.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("qlayoutaddr=\"(\\d+)\"")).match(xml.toQString());
    auto* layout = m.hasMatch() ? reinterpret_cast<QLayout*>(m.captured(1).toULongLong()) : nullptr;
    // Without a layout the loop does not run and the result is null. Items that hold no widget or
    // another kind of widget are passed over.
    for (int i = 0; layout && i < layout->count(); ++i)
      if (auto* box = qobject_cast<QCheckBox*>(layout->itemAt(i)->widget()))
        return box;
    return nullptr;
  }
};

TEST_F(BlockInsertionTest, ThePanelLoopPlacesUntilItsMultiInsertSwitchIsOff)
{
  PanelConsole console;
  // The panel console takes the place of the fixture's console, so the insertion code finds it
  // through the service.
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  struct Case
  {
    const char* name;
    std::vector<const OdChar*> script;
    bool multi;
    bool switchOffAtSecond;
    size_t instances;
    bool restarted;
  };
  // In the third case the switch goes off while the second point is awaited: 8,0 is still placed
  // and 9,9 is not, which makes two instances.
  const std::vector<Case> cases = {
    {"multi insert until Esc", {OD_T("5,5"), OD_T("8,0"), OD_T("^C")}, true, false, 2, false},
    {"single insert places one", {OD_T("5,5"), OD_T("8,0")}, false, false, 1, false},
    {"switched off during the second placement", {OD_T("5,5"), OD_T("8,0"), OD_T("9,9")}, true, true, 2, false},
    {"an empty input restarts the command", {OD_T("5,5"), OD_T("")}, true, false, 1, true},
  };
  const OdGeMatrix3d scale = OdGeMatrix3d::scaling(2.0);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<kvnActingInputSource> source = OdRxObjectImpl<kvnActingInputSource>::createObject();
    for (const OdChar* line : c.script)
      source->appendScript(OdString(line));
    // Links the source to the console, so an exception handed to endWaitingPrompt can reach the
    // prompt being read.
    source->pending = &console.pending;
    if (c.switchOffAtSecond)
      source->actions[2] = [&console]() {
        QCheckBox* box = console.multiInsertBox();
        // A failed ASSERT leaves only this lambda, not the test; it keeps the lines below from
        // using a null box.
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        // A click goes the way of a user's action and sends the clicked signal, which setChecked
        // would not.
        box->click();
      };
    m_pContext = ExDbCommandContext::createObject(source.get(), m_pDb.get());
    const size_t before = placed().size();
    console.calls = 0;
    console.space = m_pDb->getModelSpaceId();
    console.spaceOpenForWrite = false;
    insertBlockInstancesWithPanel(m_pContext.get(), m_block, scale, QStringLiteral("insertxblockinstance"), c.multi);
    EXPECT_EQ(placed().size() - before, c.instances);
    EXPECT_EQ(console.calls > 0, c.restarted);
    EXPECT_FALSE(console.spaceOpenForWrite) << "a restarted command finds the space closed";
    // However the loop ends, by Esc, by the switch or by a restart, no panel may remain.
    EXPECT_EQ(console.panel, nullptr) << "the panel goes with the loop";
    // Every instance starts from the caller's transform: the scale stays 2.
    for (const OdDbBlockReferencePtr& r : kvnModelSpaceOf<OdDbBlockReference>(m_pDb))
      EXPECT_NEAR(r->blockTransform().scale(), 2.0, 1e-9);
  }
  // The panel console is a local object, so it must leave the services before the test returns;
  // the fixture's own console is put back.
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
}

} // namespace
