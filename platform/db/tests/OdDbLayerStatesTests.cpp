// Layer states kept in the drawing, the layer filter manager's root, the
// layer table's notifications and the drawing formatter's point text.
#include "OdDbCoreTestUtils.h"
#include "OdDbLayerStateManager.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTestUtils.h"
#include "OdDbLinetypeTable.h"
#include "OdDbViewport.h"
#include "OdLyLayerFilter.h"
#include "OdUnitsFormatter.h"

#include <algorithm>

namespace
{
// Passes both flags as true and copies the names to UTF-8, then sorts them, so the tests can
// compare with literal lists whatever order the manager returns.
std::vector<std::string> names(OdDbDatabase* pDb)
{
  OdArray<OdString> list;
  EXPECT_EQ(pDb->getLayerStateManager()->getLayerStateNames(list, true, true), eOk);
  std::vector<std::string> result;
  for (const OdString& s : list)
    result.push_back(s.toUtf8());
  std::sort(result.begin(), result.end());
  return result;
}

// Counts modified notifications and drops the rest. The reference counting is emptied because the
// test keeps the reactor on the stack: no release may delete it, and it must be removed from its
// object before the test ends.
class CountingReactor : public OdDbObjectReactor
{
public:
  void modified(const OdDbObject*) override { ++count; }
  void addRef() override {}
  void release() override {}
  int count = 0;
};
} // namespace

TEST_F(DbTest, LayerStateRecordsRestoresAndLeavesUnknownLayers)
{
  const OdDbObjectId walls = addLayer(m_pDb, L"Walls");
  const OdDbObjectId trees = addLayer(m_pDb, L"Trees");
  {
    // The block ends the write open before the state is saved.
    OdDbLayerTableRecordPtr p = layer(walls, OdDb::kForWrite);
    p->setColorIndex(3);
    p->setIsLocked(true);
    p->setLineWeight(OdDb::kLnWt050);
    p->setTransparency(OdCmTransparency(OdUInt8(128)));
  }
  OdDbLayerStateManagerPtr pStates = m_pDb->getLayerStateManager();
  ASSERT_EQ(pStates->saveLayerState(L"Sheet 1", OdDbLayerStateManager::kAll), eOk);
  // Saving with kAll must report 0x7FF, the low eleven bits set; later saves pass that number
  // directly.
  EXPECT_EQ(pStates->layerStateMask(L"Sheet 1"), 0x7FF);
  // Added after the save, so "Sheet 1" has no entry for it and the restore has nothing to apply.
  const OdDbObjectId later = addLayer(m_pDb, L"Later");
  {
    // Moves the recorded properties away from their saved values, for example colour 3 to 5 and
    // lineweight 0.50 to 0.13, so a property the restore skipped would show below.
    OdDbLayerTableRecordPtr p = layer(walls, OdDb::kForWrite);
    p->setColorIndex(5);
    p->setIsLocked(false);
    p->setIsOff(true);
    p->setLineWeight(OdDb::kLnWt013);
    p->setTransparency(OdCmTransparency(OdUInt8(10)));
    layer(trees, OdDb::kForWrite)->setIsFrozen(true);
    layer(later, OdDb::kForWrite)->setIsOff(true);
  }
  ASSERT_EQ(pStates->restoreLayerState(L"Sheet 1"), eOk);
  EXPECT_EQ(layer(walls)->colorIndex(), 3);
  EXPECT_TRUE(layer(walls)->isLocked());
  EXPECT_FALSE(layer(walls)->isOff());
  EXPECT_EQ(layer(walls)->lineWeight(), OdDb::kLnWt050);
  EXPECT_EQ(layer(walls)->transparency().alpha(), 128);
  EXPECT_FALSE(layer(trees)->isFrozen());
  EXPECT_TRUE(layer(later)->isOff()) << "a layer the state does not know is left";
  // An unknown name and an empty name fail with different codes, and neither throws.
  EXPECT_EQ(pStates->restoreLayerState(L"Nothing"), eKeyNotFound);
  EXPECT_EQ(pStates->saveLayerState(L"", 0x7FF), eInvalidInput);

  // A mask of a few bits records and restores only those.
  ASSERT_EQ(pStates->saveLayerState(L"Colours", OdDbLayerStateManager::kColor | OdDbLayerStateManager::kOn), eOk);
  {
    // "Colours" was saved while the colour was 3, the layer on and locked. All three are changed
    // here; the restore brings back the first two and leaves the lock off.
    OdDbLayerTableRecordPtr p = layer(walls, OdDb::kForWrite);
    p->setColorIndex(1);
    p->setIsOff(true);
    p->setIsLocked(false);
  }
  ASSERT_EQ(pStates->restoreLayerState(L"Colours"), eOk);
  EXPECT_EQ(layer(walls)->colorIndex(), 3);
  EXPECT_FALSE(layer(walls)->isOff());
  EXPECT_FALSE(layer(walls)->isLocked()) << "the lock is not in the mask";

  EXPECT_EQ(names(m_pDb), (std::vector<std::string>{"Colours", "Sheet 1"}));
  EXPECT_EQ(pStates->deleteLayerState(L"Colours"), eOk);
  // The second delete finds nothing and says so, instead of passing as a success.
  EXPECT_EQ(pStates->deleteLayerState(L"Colours"), eKeyNotFound);
  EXPECT_EQ(names(m_pDb), (std::vector<std::string>{"Sheet 1"}));
}

TEST_F(DbTest, LayerStatesSurviveSaveOpenAndUndo)
{
  const OdDbObjectId walls = addLayer(m_pDb, L"Walls");
  layer(walls, OdDb::kForWrite)->setColorIndex(4);
  // The name ends in U+0436, a non-ASCII letter whose UTF-8 form is the bytes D0 B6 expected
  // below, so the trip through the file also tests the encoding of names.
  ASSERT_EQ(m_pDb->getLayerStateManager()->saveLayerState(L"Plan \u0436", 0x7FF), eOk);

  const OdString path = tempFile("states.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  EXPECT_EQ(names(pRead), (std::vector<std::string>{"Plan \xd0\xb6"}));
  // An id belongs to one drawing, so the layer is looked up again by name in the drawing that was
  // read.
  OdDbObjectId readWalls = OdDbSymbolTablePtr(pRead->getLayerTableId().safeOpenObject())->getAt(L"Walls");
  // Colour 1 replaces the 4 that came with the file; a 4 after the restore can then come from the
  // stored state alone.
  layer(readWalls, OdDb::kForWrite)->setColorIndex(1);
  ASSERT_EQ(pRead->getLayerStateManager()->restoreLayerState(L"Plan \u0436"), eOk);
  EXPECT_EQ(layer(readWalls)->colorIndex(), 4);

  // Started after the first state was saved, so the undo takes back "Second" and keeps "Plan".
  m_pDb->startUndoRecord();
  ASSERT_EQ(m_pDb->getLayerStateManager()->saveLayerState(L"Second", 0x7FF), eOk);
  EXPECT_EQ(names(m_pDb).size(), 2u);
  m_pDb->undo();
  EXPECT_EQ(names(m_pDb), (std::vector<std::string>{"Plan \xd0\xb6"}));
  m_pDb->redo();
  EXPECT_EQ(names(m_pDb).size(), 2u);
}

TEST_F(DbTest, LayerFilterManagerOffersTheRootAll)
{
  OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(m_pDb);
  ASSERT_FALSE(pManager.isNull());
  // No drawing gives a null manager, not an exception.
  EXPECT_TRUE(odlyGetLayerFilterManager(nullptr).isNull());
  OdLyLayerFilterPtr pRoot, pCurrent;
  ASSERT_EQ(pManager->getFilters(pRoot, pCurrent), eOk);
  ASSERT_FALSE(pRoot.isNull());
  EXPECT_EQ(pRoot->name(), OdString(L"All"));
  // With nothing chosen yet, the current filter is the root itself, the same object and not an
  // equal one.
  EXPECT_EQ(pCurrent.get(), pRoot.get());
  EXPECT_FALSE(pRoot->allowDelete());
  EXPECT_FALSE(pRoot->allowRename());
  EXPECT_FALSE(pRoot->isIdFilter());
  EXPECT_TRUE(pRoot->getNestedFilters().empty());
  EXPECT_TRUE(pRoot->filter(layer(m_pDb->getLayerZeroId()).get()));

  // A nested filter with an expression, made current, and its layer test.
  OdLyLayerFilterPtr pOff = OdLyLayerFilter::createObject();
  pOff->setName(L"Off");
  pOff->setFilterExpression(L"OFF==\"TRUE\"");
  ASSERT_EQ(pRoot->addNested(pOff), eOk);
  EXPECT_EQ(pOff->parent(), pRoot.get());
  // The root stays as it was and the nested filter becomes the current one.
  pManager->setFilters(pRoot, pOff);
  OdLyLayerFilterPtr pRoot2, pCurrent2;
  // Asks for the manager afresh instead of using pManager, so the current filter must have been
  // kept with the drawing.
  ASSERT_EQ(odlyGetLayerFilterManager(m_pDb)->getFilters(pRoot2, pCurrent2), eOk);
  EXPECT_EQ(pCurrent2.get(), pOff.get()) << "the manager is the drawing's own";
  const OdDbObjectId walls = addLayer(m_pDb, L"Walls");
  // The same layer is tested before and after it is switched off: the expression fails first and
  // then matches, so the answer follows the layer's present state.
  EXPECT_FALSE(pOff->filter(layer(walls).get()));
  layer(walls, OdDb::kForWrite)->setIsOff(true);
  EXPECT_TRUE(pOff->filter(layer(walls).get()));
  EXPECT_EQ(pRoot->removeNested(pOff), eOk);
  EXPECT_EQ(pRoot->removeNested(pOff), eKeyNotFound);
}

TEST_F(DbTest, TheLayerTableHearsOfAddEraseRenameAndUndo)
{
  CountingReactor reactor;
  const OdDbObjectId walls = addLayer(m_pDb, L"Walls");
  // The reactor sits on the table, not on a layer. Changes made to a record must therefore reach
  // it as a modification of the table.
  OdDbObjectPtr(m_pDb->getLayerTableId().safeOpenObject())->addReactor(&reactor);
  struct Step
  {
    const char* name;
    std::function<void()> run;
  };
  // The steps build on one another and must keep this order: unerase needs the erased layer, and
  // undo and redo need the record started before the erase.
  const Step steps[] = {
    {"add", [&] { addLayer(m_pDb, L"Trees"); }},
    {"rename", [&] { layer(walls, OdDb::kForWrite)->setName(L"Kerbs"); }},
    {"erase", [&] { ASSERT_EQ(layer(walls, OdDb::kForWrite)->erase(), eOk); }},
    {"unerase", [&] { ASSERT_EQ(walls.openObject(OdDb::kForWrite, true)->erase(false), eOk); }},
    {"undo", [&] { m_pDb->undo(); }},
    {"redo", [&] { m_pDb->redo(); }},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.name);
    // Begins the undo record just ahead of the erase, so the add and the rename stay outside it.
    if (std::string(step.name) == "erase")
      m_pDb->startUndoRecord();
    // Cleared right before the step, so notifications from earlier steps or from starting the undo
    // record do not count.
    reactor.count = 0;
    step.run();
    // At least one notification is required; how many a step sends is left open.
    EXPECT_GE(reactor.count, 1);
  }
  // The table outlives the reactor, which is a local, so it has to be detached here.
  OdDbObjectPtr(m_pDb->getLayerTableId().safeOpenObject())->removeReactor(&reactor);
}

TEST_F(DbTest, TheDrawingFormatterWritesAPoint)
{
  // With these settings trailing zeros stay: 1.2 is written as 1.20 and 0.0 as 0.00, joined by
  // commas without spaces.
  m_pDb->setLUNITS(2);
  m_pDb->setLUPREC(2);
  m_pDb->setDIMZIN(0);
  EXPECT_EQ(m_pDb->formatter().formatPoint(OdGePoint3d(1.2, 3.5, 0.0)), OdString(L"1.20,3.50,0.00"));
}

TEST_F(DbTest, ALayerRefusesWhatIsNoLinetypeLineweightOrNamedPlotStyle)
{
  const OdDbObjectId walls = addLayer(m_pDb, L"Walls");
  OdDbLayerTableRecordPtr p = layer(walls, OdDb::kForWrite);
  const OdDbObjectId linetype = p->linetypeObjectId();
  // The setter reports nothing; an id of the wrong class is ignored and the former linetype stays.
  p->setLinetypeObjectId(m_pDb->getLayerZeroId());
  EXPECT_EQ(p->linetypeObjectId(), linetype) << "a layer is no linetype";
  p->setLinetypeObjectId(m_pDb->getLinetypeByLayerId());
  EXPECT_EQ(p->linetypeObjectId(), m_pDb->getLinetypeByLayerId());
  // Sets a known value first, so that the refused 17 can be told from a reset to some default.
  p->setLineWeight(OdDb::kLnWt050);
  p->setLineWeight(OdDb::LineWeight(17));
  EXPECT_EQ(p->lineWeight(), OdDb::kLnWt050) << "17 is no standard lineweight";
  m_pDb->setPSTYLEMODE(true);
  EXPECT_EQ(p->setPlotStyleName(L"Normal"), eNotApplicable) << "colour-dependent plot styles";
}

TEST_F(DbTest, ALayerIsInUseWhileAnEntityIsOnIt)
{
  const OdDbObjectId walls = addLayer(m_pDb, L"Walls");
  EXPECT_FALSE(layer(walls)->isInUse());
  // Layer zero counts as used although the test has put nothing on it.
  EXPECT_TRUE(layer(m_pDb->getLayerZeroId())->isInUse());
  const OdDbObjectId entity = addTestEntity(OdGePoint3d());
  OdDbEntityPtr(entity.safeOpenObject(OdDb::kForWrite))->setLayer(walls);
  EXPECT_TRUE(layer(walls)->isInUse());
  // An erased entity still exists but no longer holds its layer.
  OdDbEntityPtr(entity.safeOpenObject(OdDb::kForWrite))->erase();
  EXPECT_FALSE(layer(walls)->isInUse());

  // A paper-space viewport that freezes the layer refers to it as well.
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  OdDbObjectIdArray frozen;
  frozen.append(walls);
  viewport->freezeLayersInViewport(frozen);
  OdDbBlockTableRecordPtr paper = m_pDb->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId viewportId = paper->appendOdDbEntity(viewport);
  // Lets go of the new viewport, which ends its open before it is opened for write again by id
  // below.
  viewport.release();
  EXPECT_TRUE(layer(walls)->isInUse());
  OdDbEntityPtr(viewportId.safeOpenObject(OdDb::kForWrite))->erase();
  EXPECT_FALSE(layer(walls)->isInUse());
}

TEST_F(DbTest, AFrozenLayerCannotBecomeCurrent)
{
  const OdDbObjectId walls = addLayer(m_pDb, L"Walls");
  layer(walls, OdDb::kForWrite)->setIsFrozen(true);
  EXPECT_THROW(m_pDb->setCLAYER(walls), OdError);
  // The refused call leaves the current layer as it was.
  EXPECT_EQ(m_pDb->getCLAYER(), m_pDb->getLayerZeroId());
  // Once thawed, the same layer is accepted, so the freeze alone stood in the way.
  layer(walls, OdDb::kForWrite)->setIsFrozen(false);
  m_pDb->setCLAYER(walls);
  EXPECT_EQ(m_pDb->getCLAYER(), walls);
}
