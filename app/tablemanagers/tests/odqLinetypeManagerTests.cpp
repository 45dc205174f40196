// The "Line Types" page: the text it writes, every handler row, the refused
// deletes and renames, and rows the page no longer has.
#include "odqLinetypeManager.h"
#include "kvnTableManagersTestSupport.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbPoint.h"

#include <QFile>

#include <memory>

namespace {

// Drives the page through its property interface: a test sends a path and a value to
// setPropertyValue() and then compares the message boxes, the page text and the database records.
// The page is built on the same LinetypeManagerState the test holds, so the selection, the row
// names and the current linetype can be read straight from the state. Writing the page text also
// selects the first row when none is selected, which is why the tests call page() before they pick
// or edit rows.
class LinetypeManagerTest : public kvnTableManagersTest
{
protected:
  void SetUp() override
  {
    kvnTableManagersTest::SetUp();
    m_hedge = addLinetype(L"Hedge", L"clipped hedge");
    m_fence = addLinetype(L"Fence", L"-x-x-");
    m_state = std::make_shared<LinetypeManagerState>();
    // The state is filled after Hedge and Fence are in the table, because their rows come from
    // this call. A test that adds linetypes later has to call it again.
    initLinetypeManagerState(*m_state, m_pDb);
    m_page = createLinetypeManagerPage(m_state);
    // The callback answers message boxes with Ok in place of a user. What a box said is read back
    // through lastBox().
    app()->setMessageBoxAnswer([](const QString&, const QString&) { return int(QMessageBox::Ok); });
  }
  void TearDown() override
  {
    // The state's selected is a smart pointer to a record of the drawing, so page and state are
    // let go before the base class does its own tear-down.
    m_page = nullptr;
    m_state.reset();
    kvnTableManagersTest::TearDown();
  }
  // Adds the record straight to the table, past the page and its checks. Both smart pointers are
  // released on return, so the page can open the same objects afterwards.
  OdDbObjectId addLinetype(const wchar_t* name, const wchar_t* comments)
  {
    OdDbLinetypeTablePtr pTable = m_pDb->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLinetypeTableRecordPtr pRecord = OdDbLinetypeTableRecord::createObject();
    pRecord->setName(name);
    pRecord->setComments(comments);
    return pTable->add(pRecord);
  }
  // More than a getter: writing the text also fills an empty selection. A failure is recorded by
  // EXPECT_TRUE and the test goes on with whatever text there is.
  QString page()
  {
    OdString xml;
    EXPECT_TRUE(m_page->getPropertyValuesXml(xml));
    return xml.toQString();
  }
  OdPropSource::Action_t m_action = 0;
  // The action is zeroed before the call, so a 12 left by an earlier edit can't pass for the
  // result of this one.
  bool set(const QString& path, const QString& value = QStringLiteral("true"))
  {
    m_action = 0;
    return m_page->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), m_action);
  }
  // The row of a linetype name.
  QString rowOf(const wchar_t* name)
  {
    // The index in names is the row number of the path: a name at index 2 gives DbLineTypes/Row.2.
    // The comparison is case-sensitive, so a renamed linetype is found only by its new spelling.
    for (int i = 0; i < int(m_state->names.size()); ++i)
      if (m_state->names[i] == OdString(name))
        return QStringLiteral("DbLineTypes/Row.%1").arg(i);
    // An empty path means the name has no row, which the tests use to see that a linetype has left
    // the list.
    return QString();
  }
  // The value <setCurrent> on the row itself only moves the selection. Making a linetype the
  // active one goes through the row's Active property or through DbLTypeOperations/Activate.
  bool select(const wchar_t* name) { return set(rowOf(name), QStringLiteral("<setCurrent>")); }
  OdDbObjectId layerLinetype()
  {
    OdDbLayerTableRecordPtr pLayer = m_pDb->getCLAYER().safeOpenObject();
    return pLayer->linetypeObjectId();
  }
  bool exists(const OdDbObjectId& id) { return !id.isErased(); }
  QString lastBox() { return app()->messageBoxes.isEmpty() ? QString() : app()->messageBoxes.last(); }

  // The ids keep pointing to their records through a rename, so the tests check by id where the
  // name has changed.
  OdDbObjectId m_hedge, m_fence;
  std::shared_ptr<LinetypeManagerState> m_state;
  ConfigurablePropBasePtr m_page;
};

TEST_F(LinetypeManagerTest, ThePageTextOfASmallDrawingIsTheGoldenOne)
{
  EXPECT_EQ(m_page->getDisplayName(), OdString(L"Line Types"));
  const QString text = page();
  QFile golden(QStringLiteral(KVN_LINETYPE_PAGE_GOLDEN));
  // Only the presence of the variable counts, so even KVN_WRITE_GOLDEN=0 overwrites the golden
  // file. Such a run returns before the comparison and says nothing about the text.
  if (qEnvironmentVariableIsSet("KVN_WRITE_GOLDEN"))
  {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
    golden.write(text.toUtf8());
    return;
  }
  // Both opens leave out QIODevice::Text, so line endings are compared as they are stored; a
  // golden file with converted line endings would not match.
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(text, QString::fromUtf8(golden.readAll()));
  // The first row is selected once the page is written.
  EXPECT_EQ(m_state->selected->getName(), m_state->names[0]);
  OdStringArray values, icons;
  EXPECT_FALSE(m_page->getPropertyPossibleValues(OD_T("DbLineTypes/Row.0/Name"), values, icons));
}

// The steps build on one another: Hedge stays the selected row from the first select() to the
// rename, and later checks reach it by id.
TEST_F(LinetypeManagerTest, EveryHandlerRowActsOnTheDrawing)
{
  page();
  ASSERT_TRUE(select(L"Hedge"));
  EXPECT_EQ(m_state->selected->objectId(), m_hedge);
  EXPECT_EQ(m_action, 0);
  EXPECT_TRUE(page().contains(QStringLiteral("Name=\"Name\" Value=\"Hedge\" Type=\"string\" VisibleName=\"Name\" />")))
    << "the properties follow the selected row";

  // Activate works on the selected row. It gives the current layer that linetype and notes it in
  // currentLinetypeId, and the next page text shows it as active.
  ASSERT_TRUE(set(QStringLiteral("DbLTypeOperations/Activate")));
  EXPECT_EQ(layerLinetype(), m_hedge) << "at once, before the dialog closes";
  EXPECT_EQ(m_state->currentLinetypeId, m_hedge);
  EXPECT_TRUE(page().contains(QStringLiteral("Value=\"true\" Type=\"boolpictured\" VisibleName=\"Active\" "
                                             "Image=\":/data/images/layer/layer_status_cur.png\"")));

  // Active acts on the row named in the path, here Fence, without moving the selection: the
  // comments and the scale set next still go to Hedge.
  ASSERT_TRUE(set(rowOf(L"Fence") + QStringLiteral("/Active"), QStringLiteral("true")));
  EXPECT_EQ(layerLinetype(), m_fence);

  ASSERT_TRUE(set(QStringLiteral("DbLTypeParams/Comments"), QStringLiteral("box hedge")));
  ASSERT_TRUE(set(QStringLiteral("DbLTypeParams/RelativeScale"), QStringLiteral("true")));
  OdDbLinetypeTableRecordPtr pHedge = m_hedge.safeOpenObject();
  EXPECT_EQ(pHedge->comments(), OdString(L"box hedge"));
  EXPECT_TRUE(pHedge->isScaledToFit());
  // Releases the record held open for reading, because the next set() has to open the same record
  // for writing.
  pHedge = nullptr;
  // The word yes counts as false, so the scaling switched on above goes off again.
  ASSERT_TRUE(set(QStringLiteral("DbLTypeParams/RelativeScale"), QStringLiteral("yes")));
  EXPECT_FALSE(OdDbLinetypeTableRecordPtr(m_hedge.safeOpenObject())->isScaledToFit());

  // A rename reports action 12 and rebuilds the names, so a row path taken earlier may be out of
  // date; rowOf() has to be asked again.
  ASSERT_TRUE(set(QStringLiteral("DbLTypeParams/Name"), QStringLiteral("Box hedge")));
  EXPECT_EQ(m_action, 12);
  EXPECT_EQ(OdDbLinetypeTableRecordPtr(m_hedge.safeOpenObject())->getName(), OdString(L"Box hedge"));
  EXPECT_FALSE(rowOf(L"Box hedge").isEmpty()) << "the names are rebuilt";

  // Import only sends a console command. The history is emptied first so that the comparison
  // proves exactly one command was run.
  m_console.history.clear();
  ASSERT_TRUE(set(QStringLiteral("DbLTypeOperations/Import")));
  EXPECT_EQ(m_action, 12);
  EXPECT_EQ(m_console.history, QStringList{QStringLiteral("linetypesload")});

  // False means the path is not one the page handles. A row can't be renamed through its own Name
  // property, only through DbLTypeParams/Name for the selected row.
  EXPECT_FALSE(set(rowOf(L"Fence") + QStringLiteral("/Name"), QStringLiteral("x")));
  EXPECT_FALSE(set(QStringLiteral("Elsewhere/Activate")));
}

// Each linetype is put to a single kind of use, so the reason in the box shows which check caught
// it. Hedge sits on the current layer and OnLayer on another one, which tells "current layer" from
// "in use".
TEST_F(LinetypeManagerTest, DeleteRefusesWhatTheDrawingStillUses)
{
  const OdDbObjectId onLayer = addLinetype(L"OnLayer", L"");
  const OdDbObjectId onEntity = addLinetype(L"OnEntity", L"");
  const OdDbObjectId inBlock = addLinetype(L"InBlock", L"");
  const OdDbObjectId celtype = addLinetype(L"Celtype", L"");
  const OdDbObjectId unused = addLinetype(L"Unused", L"");
  OdDbLayerTableRecordPtr(addLayer(L"Edges").safeOpenObject(OdDb::kForWrite))->setLinetypeObjectId(onLayer);
  OdDbLayerTableRecordPtr(m_pDb->getCLAYER().safeOpenObject(OdDb::kForWrite))->setLinetypeObjectId(m_hedge);
  m_pDb->setCELTYPE(celtype);
  {
    // The inner scope releases these objects, opened for writing, before the page has to read the
    // drawing to look for uses.
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbPointPtr pPoint = OdDbPoint::createObject();
    pPoint->setDatabaseDefaults(m_pDb);
    pSpace->appendOdDbEntity(pPoint);
    // This has to follow setDatabaseDefaults(), which gives the point the drawing's current
    // linetype, here Celtype. In the other order OnEntity would have no use and could be deleted.
    pPoint->setLinetype(onEntity);
    OdDbBlockTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(L"Bench");
    pBlocks->add(pBlock);
    OdDbPointPtr pInside = OdDbPoint::createObject();
    pInside->setDatabaseDefaults(m_pDb);
    pBlock->appendOdDbEntity(pInside);
    // Bench is not inserted anywhere in this test; an entity inside a block definition is enough
    // to count as a use.
    pInside->setLinetype(inBlock);
  }
  // Five linetypes were added since SetUp(), so the state is read again; without it select() would
  // find no row for them.
  initLinetypeManagerState(*m_state, m_pDb);
  page();
  struct Case
  {
    const wchar_t* name;
    const char* reason;
  };
  const Case refused[] = {{L"ByLayer", "belongs to every drawing"}, {L"ByBlock", "belongs to every drawing"},
                          {L"Continuous", "belongs to every drawing"}, {L"Hedge", "current layer"},
                          {L"Celtype", "current linetype"},           {L"OnLayer", "in use"},
                          {L"OnEntity", "in use"},                    {L"InBlock", "in use"}};
  for (const Case& c : refused)
  {
    SCOPED_TRACE(OdString(c.name).toUtf8());
    // The id is looked up before the delete, so that afterwards the record itself can be asked
    // whether it was erased.
    const OdDbObjectId id = m_state->tableId.isNull() ? OdDbObjectId()
                                                      : OdDbSymbolTablePtr(m_state->tableId.safeOpenObject())->getAt(c.name);
    ASSERT_TRUE(select(c.name));
    app()->messageBoxes.clear();
    // A refused delete still returns true, because the path was handled; the refusal shows only in
    // the message box and in the record that stays.
    ASSERT_TRUE(set(QStringLiteral("DbLTypeOperations/Delete")));
    EXPECT_TRUE(exists(id));
    EXPECT_TRUE(lastBox().contains(QLatin1String(c.reason))) << lastBox().toStdString();
    EXPECT_EQ(m_state->selected->objectId(), id) << "a refusal keeps the selection";
  }
  ASSERT_TRUE(select(L"Unused"));
  ASSERT_TRUE(set(QStringLiteral("DbLTypeOperations/Delete")));
  EXPECT_FALSE(exists(unused));
  EXPECT_EQ(m_action, 12);
  // The selection is emptied along with the record, so that no later edit goes to an erased
  // linetype.
  EXPECT_TRUE(m_state->selected.isNull());
  EXPECT_TRUE(rowOf(L"Unused").isEmpty());
  page();
  EXPECT_EQ(m_state->selected->getName(), m_state->names[0]) << "the next page selects the first row";
}

TEST_F(LinetypeManagerTest, RenamesAreCheckedBeforeTheyReachTheDrawing)
{
  page();
  struct Case
  {
    const wchar_t* row;
    const char* name;
    const char* reason;
  };
  // Names are compared without regard to case, so fence collides with Fence, and two blanks count
  // as an empty name. For continuous the fixed-linetype reason is given, although a linetype of
  // that name exists as well.
  const Case refused[] = {{L"Hedge", "", "empty"},
                          {L"Hedge", "  ", "empty"},
                          {L"Hedge", "fence", "exists already"},
                          {L"Hedge", "a<b", "cannot hold"},
                          {L"Hedge", "continuous", "fixed linetype"},
                          {L"Continuous", "Solid", "cannot be renamed"},
                          {L"ByLayer", "Layered", "cannot be renamed"}};
  for (const Case& c : refused)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(select(c.row));
    const OdString before = m_state->selected->getName();
    app()->messageBoxes.clear();
    ASSERT_TRUE(set(QStringLiteral("DbLTypeParams/Name"), QString::fromUtf8(c.name)));
    EXPECT_EQ(OdDbLinetypeTableRecordPtr(m_state->selected->objectId().safeOpenObject())->getName(), before);
    EXPECT_TRUE(lastBox().contains(QLatin1String(c.reason))) << lastBox().toStdString();
  }
  ASSERT_TRUE(select(L"Hedge"));
  app()->messageBoxes.clear();
  ASSERT_TRUE(set(QStringLiteral("DbLTypeParams/Name"), QStringLiteral("Hedge")));
  EXPECT_TRUE(app()->messageBoxes.isEmpty()) << "its own name changes nothing";
  // HEDGE matches an existing name when case is ignored, but that name is the record's own, so the
  // duplicate check must let it through.
  ASSERT_TRUE(set(QStringLiteral("DbLTypeParams/Name"), QStringLiteral("HEDGE")));
  EXPECT_EQ(OdDbLinetypeTableRecordPtr(m_hedge.safeOpenObject())->getName(), OdString(L"HEDGE")) << "its own, in capitals";
}

TEST_F(LinetypeManagerTest, AStaleRowOrNoDrawingIsRefusedWithoutThrowing)
{
  page();
  app()->messageBoxes.clear();
  // Past the end, negative and not a number: each returns false and adds one message box, which
  // makes the three counted below.
  EXPECT_FALSE(set(QStringLiteral("DbLineTypes/Row.99"), QStringLiteral("<setCurrent>")));
  EXPECT_FALSE(set(QStringLiteral("DbLineTypes/Row.-1/Active"), QStringLiteral("true")));
  EXPECT_FALSE(set(QStringLiteral("DbLineTypes/Row.x"), QStringLiteral("<setCurrent>")));
  EXPECT_EQ(app()->messageBoxes.size(), 3);
  EXPECT_EQ(layerLinetype(), m_state->currentLinetypeId);

  // Nothing selected: the operations that need a row answer true and do nothing.
  m_state->selected = nullptr;
  const OdDbObjectId before = layerLinetype();
  for (const char* path : {"DbLTypeOperations/Activate", "DbLTypeOperations/Delete", "DbLTypeParams/Name",
                           "DbLTypeParams/Comments", "DbLTypeParams/RelativeScale"})
    EXPECT_TRUE(set(QLatin1String(path), QStringLiteral("x"))) << path;
  EXPECT_EQ(layerLinetype(), before);

  // A second state keeps m_state out of this. Without a drawing Activate answers false, while with
  // a drawing and no selection it answered true above.
  auto empty = std::make_shared<LinetypeManagerState>();
  initLinetypeManagerState(*empty, nullptr);
  ConfigurablePropBasePtr none = createLinetypeManagerPage(empty);
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(none->setPropertyValue(OD_T("DbLTypeOperations/Activate"), OD_T("true"), action));
  EXPECT_EQ(empty->count, 0);
}

} // namespace
