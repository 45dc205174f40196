// The tables module: loaded by name it registers the table class and the
// tables service; tables keep every field through the drawing file and undo,
// refuse unsound grids and merges, and addTable makes them resident in the
// right drawing's "KVN_TABLES" dictionary.
#include "kvnDbTable.h"

#include "IkvnConsole.h"
#include "kvnCallJournal.h"
#include "kvnFakeConsole.h"
#include "kvnITablesModule.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

const OdString kModuleName(OD_T("kvnTables"));

class TestConsole : public kvnFakeConsole
{
public:
  OdRxObject* current = nullptr;
  OdRxObject* currentDatabase() const override { return current; }
};

// One table with every field away from its default.
void fillTable(kvnDbTable* pTable, int seed)
{
  pTable->setDisplayName(OdString().format(L"Table %d \x00e4\x20ac", seed));
  pTable->setUUID(OdString().format(L"0f8fad5b-d9cb-469f-a165-70867728950%d", seed % 10));
  pTable->setColumnWidth(3, 6.5 + seed);
  pTable->setRowHeight(0.4 + seed);
  pTable->setColumnWidth(2.0);
  pTable->setRowHeight(1, 0.6);
  pTable->setRowHeight(2, 0.7);
  kvnDbTable::Grid grid(3, kvnDbTable::Row(4));
  grid[0][0] = kvnDbTable::Cell(OD_T("Building Name"), kvnDbTable::Cell::kMiddleLeft);
  grid[0][0].setMarginTop(0.01);
  grid[0][0].setMarginLeft(0.2);
  grid[0][0].setMarginBottom(0.03);
  grid[0][0].setMarginRight(0.4);
  grid[1][1] = kvnDbTable::Cell(OdString().format(L"%d.00", seed));
  grid[1][1].setSecondText(OD_T("sq.m"));
  OdCmColor red;
  red.setRGB(200, 10, 20);
  grid[1][1].setTextColor(red);
  OdCmColor fill;
  fill.setColorIndex(5);
  grid[1][1].setFillColor(fill);
  grid[1][1].setTextHeight(0.18);
  grid[1][1].setTextRotation(0.5);
  grid[1][1].setFlags(0x81);
  grid[2][3] = kvnDbTable::Cell(OD_T("Compliant"), kvnDbTable::Cell::kMiddleRight);
  ASSERT_TRUE(pTable->set(std::move(grid), {{0, 0, 1, 4}, {1, 0, 2, 1}}));
}

void expectSameTable(const kvnDbTable* a, const kvnDbTable* b)
{
  EXPECT_EQ(a->displayName(), b->displayName());
  EXPECT_EQ(a->uuid(), b->uuid());
  EXPECT_EQ(a->creatorId(), b->creatorId());
  EXPECT_EQ(a->defaultRowHeight(), b->defaultRowHeight());
  EXPECT_EQ(a->defaultColumnWidth(), b->defaultColumnWidth());
  EXPECT_EQ(a->rowHeights(), b->rowHeights());
  EXPECT_EQ(a->columnWidths(), b->columnWidths());
  EXPECT_EQ(a->numRows(), b->numRows());
  EXPECT_EQ(a->numColumns(), b->numColumns());
  EXPECT_TRUE(a->grid() == b->grid());
  EXPECT_TRUE(a->merges() == b->merges());
}

class TablesTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    m_pModule = loadModule(kModuleName);
    ASSERT_FALSE(m_pModule.isNull());
    m_pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
  }
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    m_pDb = nullptr;
    m_pModule = nullptr;
    stopPlatform();
  }

  kvnITablesModule* service() const
  {
    return app()->findServiceAs<kvnITablesModule>();
  }
  OdDbDictionaryPtr tablesOf(OdDbDatabase* pDb) const
  {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
    return OdDbDictionary::cast(pNod->getAt(OD_T("KVN_TABLES"), OdDb::kForRead));
  }
  OdString tempFile(const char* name) const
  {
    return OdString::fromQString(QDir(kvn::testing::currentHome()->path()).filePath(QString::fromUtf8(name)));
  }

  OdStaticRxObject<ExHostAppServices> m_services;
  OdRxModulePtr m_pModule;
  OdDbDatabasePtr m_pDb;
  TestConsole m_console;
};

} // namespace

TEST_F(TablesTest, ModuleRegistersClassAndServiceUntilUnloaded)
{
  EXPECT_EQ(odrxDynamicLinker()->loadModule(OD_T("kvnTables.tx"), true).get(), m_pModule.get());
  ASSERT_NE(service(), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbTable")), nullptr);
  EXPECT_FALSE(kvnDbTable::createObject().isNull());

  m_pModule = nullptr;
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  EXPECT_EQ(service(), nullptr);
  // Without the module the builders get error 255 and stop.
  try
  {
    kvnDbTable::createObject();
    FAIL() << "a table was made without its class";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), 255);
  }
  m_pModule = odrxDynamicLinker()->loadModule(kModuleName, false);
  EXPECT_NE(service(), nullptr);
}

TEST_F(TablesTest, IndividualSizesWinOverDefaultsInEitherOrder)
{
  struct Case
  {
    const char* name;
    std::function<void(kvnDbTable*)> set;
  };
  const Case cases[] = {
    {"default first", [](kvnDbTable* t) { t->setRowHeight(0.4); t->setRowHeight(2, 0.6); t->setColumnWidth(2.0); t->setColumnWidth(0, 6.0); }},
    {"individual first", [](kvnDbTable* t) { t->setRowHeight(2, 0.6); t->setRowHeight(0.4); t->setColumnWidth(0, 6.0); t->setColumnWidth(2.0); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbTablePtr pTable = kvnDbTable::createObject();
    c.set(pTable);
    EXPECT_EQ(pTable->rowHeight(2), 0.6);
    EXPECT_EQ(pTable->rowHeight(1), 0.4);
    EXPECT_EQ(pTable->columnWidth(0), 6.0);
    EXPECT_EQ(pTable->columnWidth(7), 2.0);
  }
}

TEST_F(TablesTest, UnsoundGridsAndMergesAreRefusedAndChangeNothing)
{
  typedef kvnDbTable::Grid Grid;
  typedef kvnDbTable::Row Row;
  struct Case
  {
    const char* name;
    Grid grid;
    kvnDbTable::MergeList merges;
  };
  Grid ragged(3, Row(4));
  ragged[1].pop_back();
  const Case cases[] = {
    {"rows of different lengths", ragged, {}},
    {"rows without cells", Grid(2, Row()), {}},
    {"merge past the last row", Grid(3, Row(4)), {{2, 0, 2, 1}}},
    {"merge past the last column", Grid(3, Row(4)), {{0, 1, 1, 4}}},
    {"merge spanning no cell", Grid(3, Row(4)), {{0, 0, 0, 2}}},
    {"overlapping merges", Grid(3, Row(4)), {{0, 0, 2, 2}, {1, 1, 1, 3}}},
    {"the same merge twice", Grid(3, Row(4)), {{0, 0, 1, 2}, {0, 0, 1, 2}}},
    {"merge into an empty grid", Grid(), {{0, 0, 1, 1}}},
  };
  kvnDbTablePtr pTable = kvnDbTable::createObject();
  fillTable(pTable, 1);
  const kvnDbTable::Grid before = pTable->grid();
  const kvnDbTable::MergeList mergesBefore = pTable->merges();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(kvnDbTable::checkContent(c.grid, c.merges).isEmpty());
    EXPECT_FALSE(pTable->set(c.grid, c.merges));
    EXPECT_TRUE(pTable->grid() == before);
    EXPECT_TRUE(pTable->merges() == mergesBefore);
  }
  // Adjacent merges are fine, and the pointer form takes null as empty lists.
  EXPECT_TRUE(pTable->set(Grid(3, Row(4)), {{0, 0, 1, 4}, {1, 0, 2, 4}}));
  EXPECT_EQ(pTable->mergeAt(2, 3)->firstRow, 1);
  EXPECT_TRUE(pTable->set(static_cast<Grid*>(nullptr), nullptr));
  EXPECT_EQ(pTable->numRows(), 0);
  EXPECT_TRUE(pTable->set(std::unique_ptr<Grid>(new Grid(2, Row(2))), nullptr));
  EXPECT_EQ(pTable->numColumns(), 2);
  EXPECT_THROW(pTable->cell(2, 0), OdError);
}

TEST_F(TablesTest, EveryFieldSurvivesTheDrawingFileAndUndo)
{
  m_console.current = m_pDb.get();
  kvnDbTablePtr pTable = kvnDbTable::createObject();
  fillTable(pTable, 3);
  ASSERT_TRUE(service()->addTable(pTable));
  pTable->setCreatorId(pTable->objectId());
  const OdDbObjectId id = pTable->objectId();
  const OdDbHandle handle = id.getHandle();
  kvnDbTablePtr pExpected = kvnDbTable::cast(pTable->clone());
  pTable = nullptr;

  const OdString path = tempFile("tables.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_services);
  OdDbDictionaryPtr pTables = tablesOf(pRead);
  ASSERT_FALSE(pTables.isNull());
  ASSERT_EQ(pTables->numEntries(), 1u);
  kvnDbTablePtr pReadTable = kvnDbTable::cast(pTables->getAt(pExpected->uuid(), OdDb::kForRead));
  ASSERT_FALSE(pReadTable.isNull());
  EXPECT_EQ(pReadTable->objectId().getHandle(), handle);
  EXPECT_EQ(pReadTable->creatorId(), pReadTable->objectId());
  pExpected->setCreatorId(pReadTable->objectId());
  expectSameTable(pReadTable, pExpected);
  pReadTable = nullptr;
  pExpected->setCreatorId(id);

  // Undo brings back every field after an edit of all of them.
  m_pDb->startUndoRecord();
  {
    kvnDbTablePtr pEdit = id.safeOpenObject(OdDb::kForWrite);
    fillTable(pEdit, 7);
    pEdit->setCreatorId(OdDbObjectId());
  }
  kvnDbTablePtr pChanged = kvnDbTable::cast(kvnDbTablePtr(id.safeOpenObject())->clone());
  m_pDb->undo();
  expectSameTable(kvnDbTablePtr(id.safeOpenObject()), pExpected);
  m_pDb->redo();
  expectSameTable(kvnDbTablePtr(id.safeOpenObject()), pChanged);
}

TEST_F(TablesTest, NewerOrBrokenRecordsAreRefusedAndChangeNothing)
{
  kvnDbTablePtr pTable = kvnDbTable::createObject();
  fillTable(pTable, 2);
  OdSmartPtr<OdDbTaggedFiler> pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  pTable->OdDbObject::dwgOutFields(pFiler);
  const OdUInt64 versionAt = pFiler->length();
  pTable->dwgOutFields(pFiler);
  const std::vector<OdUInt8> good(pFiler->data(), pFiler->data() + pFiler->length());

  kvnDbTablePtr pOther = kvnDbTable::createObject();
  fillTable(pOther, 5);
  kvnDbTablePtr pBefore = kvnDbTable::cast(pOther->clone());

  // The version follows its one-byte kind tag.
  const OdInt16 newer = kvnDbTable::kCurrentVersion + 1;
  pFiler->patchRaw(versionAt + 1, &newer, sizeof(newer));
  pFiler->rewind();
  try
  {
    pOther->dwgInFields(pFiler);
    FAIL() << "a newer record was read";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidFileVersion);
    EXPECT_NE(e.description().toQString().indexOf(QStringLiteral("version 2")), -1) << e.description().toUtf8();
  }
  expectSameTable(pOther, pBefore);

  // A record cut short throws at its end and leaves the table as it was.
  pFiler->setData(good.data(), good.size() - 20);
  EXPECT_THROW(pOther->dwgInFields(pFiler), OdError);
  expectSameTable(pOther, pBefore);

  // The intact record reads back.
  pFiler->setData(good.data(), good.size());
  EXPECT_EQ(pOther->dwgInFields(pFiler), eOk);
  expectSameTable(pOther, pTable);
}

TEST_F(TablesTest, AddTableUsesTheCreatorsDrawingElseTheCurrentOne)
{
  OdDbDatabasePtr pOther = odDbCreateDatabase(&m_services, OdDb::kMetric);
  m_console.current = m_pDb.get();

  // The creator id names the other drawing: the table goes there.
  kvnDbTablePtr pFirst = kvnDbTable::createObject();
  pFirst->setUUID(OD_T("11111111-2222-4333-8444-555555555555"));
  pFirst->setCreatorId(pOther->getLayerZeroId());
  ASSERT_TRUE(service()->addTable(pFirst));
  EXPECT_EQ(pFirst->database(), pOther.get());
  EXPECT_TRUE(tablesOf(pOther)->has(OD_T("11111111-2222-4333-8444-555555555555")));

  // No creator: the current drawing; a second table with the same UUID gets its own key.
  kvnDbTablePtr pSecond = kvnDbTable::createObject();
  pSecond->setUUID(OD_T("11111111-2222-4333-8444-555555555555"));
  ASSERT_TRUE(service()->addTable(pSecond));
  kvnDbTablePtr pThird = kvnDbTable::createObject();
  pThird->setUUID(OD_T("11111111-2222-4333-8444-555555555555"));
  ASSERT_TRUE(service()->addTable(pThird));
  EXPECT_EQ(pSecond->database(), m_pDb.get());
  EXPECT_EQ(tablesOf(m_pDb)->numEntries(), 2u);
  EXPECT_TRUE(tablesOf(m_pDb)->has(pThird->objectId()));
  // Adding a resident table again changes nothing.
  EXPECT_TRUE(service()->addTable(pThird));
  EXPECT_EQ(tablesOf(m_pDb)->numEntries(), 2u);

  // No drawing at all: refused with a message, the table stays the caller's.
  m_console.current = nullptr;
  kvnDbTablePtr pLost = kvnDbTable::createObject();
  pLost->setDisplayName(OD_T("Plot Area Calculation"));
  EXPECT_FALSE(service()->addTable(pLost));
  EXPECT_FALSE(pLost->isDBRO());
  EXPECT_EQ(pLost->numRefs(), 1);
  EXPECT_NE(m_console.printed.indexOf(QStringLiteral("Plot Area Calculation")), -1) << qPrintable(m_console.printed);
  EXPECT_FALSE(service()->addTable(nullptr));
}

TEST_F(TablesTest, AddTableIsJournalledWhenAsked)
{
  const QString journal = QDir(kvn::testing::currentHome()->path()).filePath(QStringLiteral("calls.jsonl"));
  {
    const kvnCallJournal::ScopedFile journalOn(journal);
    m_console.current = m_pDb.get();
    kvnDbTablePtr pTable = kvnDbTable::createObject();
    pTable->setDisplayName(OD_T("Compound Wall (Table 9c)"));
    service()->addTable(pTable);
  }

  const QJsonObject entry = QJsonDocument::fromJson(kvn::testing::readFile(journal).trimmed()).object();
  EXPECT_EQ(entry.value(QStringLiteral("module")).toString(), QStringLiteral("kvnTables"));
  EXPECT_EQ(entry.value(QStringLiteral("call")).toString(), QStringLiteral("addTable"));
  EXPECT_EQ(entry.value(QStringLiteral("args")).toObject().value(QStringLiteral("displayName")).toString(),
            QStringLiteral("Compound Wall (Table 9c)"));
  EXPECT_TRUE(entry.value(QStringLiteral("result")).toBool());
}
