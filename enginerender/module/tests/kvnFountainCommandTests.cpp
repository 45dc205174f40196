// "fountain_create" typed as a user types it: the fountain with the drawing's
// defaults shown as the tool panel while it follows the cursor, placed at the
// tracker's last point in the active space; cancelled or failing, the panel
// goes and the drawing stays as it was.
#include "OdDbXmlPropWaterFountain.h"
#include "kvnDbWaterFountain.h"
#include "kvnEngineRenderCommands.h"
#include "kvnEngineTestSupport.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdEdException.h"
#include "OdEdInputSource.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// A console that keeps its tool panels; a test may edit a panel as it is shown.
class PanelConsole : public kvnFakeConsole
{
  Q_OBJECT
public:
  // Raw pointers, kept so a removal can be compared with the last panel shown. The console does
  // not own the panels, so nothing here should follow a pointer once the command has ended.
  std::vector<OdPropSource*> shown;
  QStringList calls;
  std::function<void(OdPropSource*)> onShow;
  void showToolPanel(OdRxObject* db, OdPropSource* source, bool flag) override
  {
    // The flag becomes part of the recorded text, so a call with false reads "show 0". The tests
    // compare the whole list and so check the order of show and remove as well as their number.
    calls << QStringLiteral("show %1").arg(flag ? 1 : 0);
    EXPECT_NE(db, nullptr);
    shown.push_back(source);
    if (onShow)
      onShow(source);
  }
  void removeToolPanel(OdRxObject*, OdPropSource* source) override
  {
    calls << QStringLiteral("remove");
    EXPECT_FALSE(shown.empty());
    if (!shown.empty())
    {
      // The panel taken down must be the one put up last. The emptiness test above keeps back()
      // from being called on an empty vector, which would be undefined.
      EXPECT_EQ(shown.back(), source);
    }
  }
};

// Views that fail while the cursor moves, when asked to.
class FailingViews : public kvnEngineViewSystem
{
  Q_OBJECT
public:
  bool fail = false;
  // With fail left false this is the ordinary view system. Once it is set, any lookup of a view
  // raises a standard exception, which is not derived from the drawing library's own error type.
  IkvnView* viewOfDatabase(OdRxObject* db, int flags, int index, bool create) override
  {
    if (fail)
      throw std::runtime_error("the view went away");
    return kvnEngineViewSystem::viewOfDatabase(db, flags, index, create);
  }
};

class FountainCommandTest : public EngineSessionTest
{
protected:
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    if (!kvnDbWaterFountain::desc())
      kvnDbWaterFountain::rxInit();
    // The fixture's own console and view system are withdrawn before the replacements are
    // registered under the same names. TearDown puts them back, so the base fixture ends with the
    // services it started with.
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
    app()->unregisterService(QStringLiteral("kvn.IViewSystem"), &views);
    app()->registerService(QStringLiteral("kvn.IConsole"), &panels);
    app()->registerService(QStringLiteral("kvn.IViewSystem"), &failing);
    // The replacement console starts without a current drawing, so it has to be given the
    // fixture's.
    panels.current = m_pDb.get();
  }
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("kvn.IViewSystem"), &failing);
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &panels);
    app()->registerService(QStringLiteral("kvn.IConsole"), &console);
    app()->registerService(QStringLiteral("kvn.IViewSystem"), &views);
    // The session and then the drawing are released before the fountain class is unregistered,
    // because fountains placed by a test live in that drawing and still need their class
    // description.
    session.release();
    m_pDb.release();
    kvnDbWaterFountain::rxUninit();
    EngineSessionTest::TearDown();
  }
  // Types the command with the answers; the prompts asked.
  std::vector<OdEdPromptInfo> type(std::initializer_list<const OdChar*> script)
  {
    OdSmartPtr<OdEdScriptedInputSource> source = OdEdScriptedInputSource::createObject(script);
    OdSmartPtr<ExDbCommandContext> context = ExDbCommandContext::createObject(source.get(), m_pDb);
    // The command lives on the stack, so reference counting does not delete it. If execute raises,
    // the exception passes through and no prompts are returned, which the cancel and failure tests
    // rely on.
    OdStaticRxObject<_fountain_create_cmd> command;
    command.execute(context.get());
    return source->prompts();
  }
  std::vector<kvnDbWaterFountainPtr> fountainsIn(const OdDbObjectId& space)
  {
    std::vector<kvnDbWaterFountainPtr> found;
    OdDbBlockTableRecordPtr block = space.safeOpenObject();
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    {
      // The cast gives null for entities of other classes, so only fountains are collected. The
      // smart pointers returned keep the objects open while a test looks at them.
      kvnDbWaterFountainPtr f = kvnDbWaterFountain::cast(it->objectId().safeOpenObject().get());
      if (!f.isNull())
        found.push_back(f);
    }
    return found;
  }

  PanelConsole panels;
  FailingViews failing;
};

} // namespace

TEST_F(FountainCommandTest, TheFountainFollowsTheCursorWithItsPanelAndIsPlacedWhereTheTrackerLastWas)
{
  OdDbObjectId water;
  {
    OdDbLayerTablePtr table = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::createObject();
    record->setName(OD_T("Water"));
    water = table->add(record);
  }
  // Made current before the command runs, so that the new fountain can be seen to take its layer
  // from the drawing.
  m_pDb->setCLAYER(water);
  // The palette changes the jet power while the fountain is being placed.
  OdDbObject* shownFountain = nullptr;
  panels.onShow = [&](OdPropSource* source) {
    OdPropBase* base = dynamic_cast<OdPropBase*>(source);
    ASSERT_NE(dynamic_cast<OdDbXmlPropWaterFountain*>(source), nullptr);
    shownFountain = base->openObject().get();
    ASSERT_NE(shownFountain, nullptr);
    EXPECT_TRUE(shownFountain->objectId().isNull()) << "not in the drawing yet";
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(source->setPropertyValue(OD_T("FountainProperties/JetPower"), OD_T("3"), action));
    OdString xml;
    EXPECT_TRUE(source->getPropertyValuesXml(xml));
  };
  // An answer starting with "~" moves the cursor without ending the prompt, so two answers belong
  // to the one prompt asked. The fountain passes 1,1,0 and ends at 4,5,2.5.
  const std::vector<OdEdPromptInfo> prompts = type({OD_T("~1,1,0"), OD_T("4,5,2.5")});
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].prompt, OdString(OD_T("Set Fountain Position")));
  EXPECT_EQ(panels.calls, (QStringList{"show 0", "remove"}));
  const std::vector<kvnDbWaterFountainPtr> placed = fountainsIn(m_pDb->getModelSpaceId());
  ASSERT_EQ(placed.size(), 1u);
  const kvnDbWaterFountain* f = placed[0].get();
  // The object shown in the panel is itself added, not a copy, which is why the edited jet power
  // of 3 survives.
  EXPECT_EQ(f, shownFountain);
  EXPECT_TRUE(f->active());
  EXPECT_EQ(f->jetPower(), 3.0);
  EXPECT_EQ(f->layerId(), water) << "the drawing's defaults";
  EXPECT_TRUE(f->transform().isEqualTo(OdGeMatrix3d::translation(OdGeVector3d(4, 5, 2.5))))
    << "z from the tracker's last point";
  EXPECT_EQ(f->getCommand(), QStringLiteral("SetFountainParams True (R=0.862745,G=0.862745,B=1,A=5.0) 1 7500 1 0.5 3"));
}

TEST_F(FountainCommandTest, TheFountainGoesIntoTheActiveSpace)
{
  struct Case
  {
    bool paper;
    OdInt16 viewport;
    bool inModel;
    const char* what;
  } cases[] = {
    {false, 2, true, "model space"},
    {true, 1, false, "a layout's paper"},
    {true, 2, true, "a layout with a model viewport active"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_pDb->setCurrentLayout(c.paper ? m_pDb->getPaperSpaceId() : m_pDb->getModelSpaceId());
    m_pDb->setCVPORT(c.viewport);
    // The drawing is kept from case to case, so counts are taken afresh. Model space goes from 0
    // to 1, then paper space from 0 to 1, then model space from 1 to 2.
    const size_t model = fountainsIn(m_pDb->getModelSpaceId()).size();
    const size_t paper = fountainsIn(m_pDb->getPaperSpaceId()).size();
    type({OD_T("1,2,0")});
    EXPECT_EQ(fountainsIn(m_pDb->getModelSpaceId()).size(), model + (c.inModel ? 1 : 0));
    EXPECT_EQ(fountainsIn(m_pDb->getPaperSpaceId()).size(), paper + (c.inModel ? 0 : 1));
  }
}

TEST_F(FountainCommandTest, CancelledOrFailingThePanelGoesAndNothingIsAdded)
{
  // The cursor moves first, so the panel is already up when the cancel arrives and has to be taken
  // down on the way out.
  EXPECT_THROW(type({OD_T("~3,3,0"), OD_T("^C")}), OdEdCancel);
  EXPECT_EQ(panels.calls, (QStringList{"show 0", "remove"}));
  EXPECT_TRUE(fountainsIn(m_pDb->getModelSpaceId()).empty());
  // An error that is no ODA error, raised while the cursor moves.
  panels.calls.clear();
  // Set only now, since the cancelled run above needs working views. The error must leave the
  // command unchanged in type and still find the panel removed.
  failing.fail = true;
  EXPECT_THROW(type({OD_T("~3,3,0"), OD_T("3,3,0")}), std::runtime_error);
  EXPECT_EQ(panels.calls, (QStringList{"show 0", "remove"}));
  EXPECT_TRUE(fountainsIn(m_pDb->getModelSpaceId()).empty());
  EXPECT_TRUE(fountainsIn(m_pDb->getPaperSpaceId()).empty());
}

#include "kvnFountainCommandTests.moc"
