// The report tables of an IFC load: each builder's content, sizes, merges
// and alignments, the names and creator ids, and the tables resident in the
// current drawing through the tables module loaded by name.
#include "kvnIfcReportTables.h"

#include "kvnFakeConsole.h"
#include "kvnITablesModule.h"
#include "kvnModuleTest.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace
{
typedef kvnDbTable::Cell Cell;
typedef kvnDbTable::MergeItem Merge;

// The console the platform asks for the current drawing. It holds a bare pointer and owns nothing,
// so whoever sets it must clear it before the database is released.
class TestConsole : public kvnFakeConsole
{
public:
  OdRxObject* current = nullptr;
  OdRxObject* currentDatabase() const override { return current; }
};

// Gives each test a started platform, the tables module loaded by name and a fresh metric database
// that the console reports as current.
class ReportTablesTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    // A fatal check: if the module does not load, SetUp returns here, the test body is skipped and
    // TearDown still runs.
    ASSERT_FALSE(loadModule(OD_T("kvnTables")).isNull());
    m_pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    m_console.current = m_pDb.get();
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
  }
  void TearDown() override
  {
    // Undoes SetUp backwards. The console leaves the service list before its pointer is cleared,
    // and the database is released before stopPlatform, because it must not outlive the platform
    // that created it.
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    m_console.current = nullptr;
    m_pDb = nullptr;
    stopPlatform();
  }
  unsigned tableCount() const
  {
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
    // A drawing without any table has no KVN_TABLES entry. getAt then gives a null object, its
    // cast stays null and the count is 0 rather than an error.
    OdDbDictionaryPtr tables = OdDbDictionary::cast(pNod->getAt(OD_T("KVN_TABLES"), OdDb::kForRead));
    return tables.isNull() ? 0 : tables->numEntries();
  }

  OdStaticRxObject<ExHostAppServices> m_services;
  OdDbDatabasePtr m_pDb;
  TestConsole m_console;
};

QString textAt(const kvnDbTable* table, unsigned short row, unsigned short column)
{
  return table->cell(row, column).text().toQString();
}

// The cells that hold a text, by alignment.
std::map<int, int> alignmentsOfTexts(const kvnDbTable* table)
{
  // Cells without text are left out, so the default cells of a wide grid do not distort the
  // counts. An alignment that no text uses has no key here.
  std::map<int, int> counts;
  for (unsigned short r = 0; r < table->numRows(); ++r)
    for (unsigned short c = 0; c < table->numColumns(); ++c)
      if (!table->cell(r, c).text().isEmpty())
        ++counts[table->cell(r, c).textAlignment()];
  return counts;
}

// One row per builder. rowHeights and columnWidths list just the rows and columns with a size of
// their own; the others fall back to rowHeight and columnWidth. firstMerge and lastMerge pin the
// order in which the ranges are stored as well as their extent.
struct Expected
{
  kvnDbTablePtr (*build)();
  const char* name;
  unsigned short rows, columns;
  double rowHeight, columnWidth;
  std::map<unsigned short, double> rowHeights, columnWidths;
  std::size_t merges;
  Merge firstMerge, lastMerge;
  // Some texts at their places.
  std::vector<std::tuple<unsigned short, unsigned short, const char*>> texts;
  // Texts by alignment: captions (3) and figures (5); the stamps (4) share
  // the default's value and are looked at one by one.
  int captions, stamps, figures;
};

// The usual heights of a title row and two heading rows, copied into each expectation that needs
// them.
const std::map<unsigned short, double> kHeaderRows{{0, 0.5}, {1, 0.6}, {2, 0.6}};

const std::vector<Expected>& expectedTables()
{
  // Built on the first call and shared afterwards. A merge reads first row, first column, rows,
  // columns: {12, 2, 1, 5} covers columns 2 to 6 of row 12.
  static const std::vector<Expected> tables = {
    {makeAreaAndTenementTable, "Area and Tenement in a Building", 14, 7, 0.4, 2, kHeaderRows, {}, 8,
     {0, 0, 1, 7}, {12, 2, 1, 5},
     {{0, 0, "Building Name: P-9793"}, {1, 1, "Proposed Built-up Area (sq.m)"}, {2, 2, "Resi."},
      {4, 0, "2ST FLOOR"}, {11, 2, "1,330.60"}, {12, 1, "1"}, {13, 6, "16"}},
     1, 0, 0},
    {makeTankCalculationTable, "Tank Calculation (Table 8a) Fire Fighting Installation Requirement", 9, 9, 0.4, 2,
     kHeaderRows, {}, 18, {0, 0, 1, 8}, {6, 8, 2, 1},
     {{0, 0, "Water Requirment"}, {1, 5, "Consumtion per day (lit)"}, {3, 4, "106.45"}, {4, 8, "Compliant"},
      {5, 1, "Total"}, {7, 7, "23,580.00"}, {8, 7, "68,000.00"}},
     0, 0, 0},
    {makeMarginDetailsTable, "Margin (Table 5a) Regulation No. 41 : Margin Details", 3, 19, 0.4, 2, kHeaderRows, {}, 7,
     {0, 2, 1, 4}, {0, 18, 2, 1},
     {{0, 14, "Side2 Setback (m)"}, {1, 9, "Def%"}, {2, 5, "32.00%"}, {2, 13, "44.75%"}, {2, 18, "Non Compliant"}},
     0, 0, 0},
    {makeAncillaryStructureTable, "Subsidiary/Ancillary Structure Area Check (Table 9b)", 4, 10, 0.4, 2,
     {{0, 0.5}, {1, 0.6}, {2, 0.6}, {3, 0.6}}, {{0, 4}}, 6, {0, 0, 2, 1}, {0, 5, 1, 3},
     {{0, 8, "Area considered in FSI"}, {1, 7, "Side"}, {2, 4, "2.12 x 3.07"}, {3, 0, "FITNESS CENTER"}},
     0, 0, 0},
    {makeCompoundWallTable, "Compound Wall (Table 9c)", 3, 4, 0.4, 2, kHeaderRows, {{0, 6}}, 3, {0, 0, 2, 1},
     {0, 3, 2, 1}, {{1, 1, "Max. Permissible"}, {2, 1, "2.40"}, {2, 2, "1.50"}, {2, 3, "Compliant"}}, 0, 0, 0},
    {makeFirstFloorTenementTable, "Carpet / Tenement Details", 7, 2, 0.6, 2, {{0, 0.5}}, {}, 1, {0, 0, 1, 2},
     {0, 0, 1, 2}, {{1, 1, "1ST FLOOR"}, {2, 1, "101"}, {3, 0, "Total Number of Tenements"}, {4, 1, "42.73"}},
     1, 0, 0},
    {makeSecondFloorTenementTable, "Carpet / Tenement Details", 7, 2, 0.6, 2, {{0, 0.5}}, {}, 1, {0, 0, 1, 2},
     {0, 0, 1, 2}, {{1, 1, "2ST FLOOR"}, {2, 1, "201"}, {4, 1, "87.36 Sqm"}, {6, 0, "Total Area"}, {6, 1, "87.36 Sqm"}},
     1, 0, 0},
    {makePlotAreaTable, "Plot Area Calculation", 7, 8, 0.4, 1.5,
     {{0, 0.5}, {1, 0.6}, {2, 0.6}, {3, 0.6}, {4, 0.6}, {5, 0.6}}, {}, 3, {0, 0, 1, 8}, {6, 0, 1, 6},
     {{1, 0, "AS PER TRIANGULATION METHOD"}, {3, 7, "248.66"}, {5, 3, "3.14"}, {6, 6, "="}, {6, 7, "494.58"}},
     0, 0, 0},
    {makeProformaTable, "PROFORMA - A", 47, 7, 0.4, 1.5, {}, {{0, 0.1}, {6, 0.1}}, 47, {0, 0, 1, 7}, {46, 1, 1, 4},
     {{0, 0, "PROFORMA - A"}, {2, 5, "Area (sq.m)"}, {12, 3, "NA"}, {26, 1, "Additions :"}, {44, 5, "1,331.91"},
      {46, 5, "1.99"}},
     // (1, 1), column 1 of rows 5 to 46 but for none; figures of rows 6 to 46.
     1 + 42, 0, 35},
    {makeTitleBlockTable, "Plot Area Calculation", 15, 10, 0.4, 1.5, {{0, 0.1}, {14, 0.1}}, {{0, 0.1}, {9, 0.1}}, 32,
     {0, 0, 1, 10}, {13, 6, 1, 2},
     {{1, 7, "OWNERS SIGN:"}, {4, 5, "SURVEY NO : 292"}, {8, 3, "A.E.B.P."}, {10, 8, "CHECKED BY"},
      {13, 8, "101"}},
     11, 3, 0},
  };
  return tables;
}

// Runs every builder against one database, so that besides each table's content it also checks
// that the tables do not replace one another.
TEST_F(ReportTablesTest, EachBuilderMakesItsTableResidentWithItsOwnIdAsCreator)
{
  // The lower-case form of a random (version 4) UUID: the third group starts with 4, the fourth
  // with 8, 9, a or b.
  const QRegularExpression uuidForm(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  QSet<QString> uuids;
  unsigned made = 0;
  for (const Expected& e : expectedTables())
  {
    SCOPED_TRACE(e.name);
    kvnDbTablePtr table = e.build();
    ASSERT_FALSE(table.isNull());
    ++made;
    EXPECT_EQ(table->displayName().toQString(), QString::fromLatin1(e.name));
    // Fatal, because the cell lookups below use fixed rows and columns that would lie outside a
    // grid of another size.
    ASSERT_EQ(table->numRows(), e.rows) << "set refused the grid: " << kvnDbTable::checkContent(table->grid(), table->merges()).toQString();
    EXPECT_EQ(table->numColumns(), e.columns);
    EXPECT_EQ(table->defaultRowHeight(), e.rowHeight);
    EXPECT_EQ(table->defaultColumnWidth(), e.columnWidth);
    EXPECT_EQ(table->rowHeights(), e.rowHeights);
    EXPECT_EQ(table->columnWidths(), e.columnWidths);
    // The map comparison above checks what is stored; this loop checks that the lookup by row uses
    // it.
    for (const auto& row : e.rowHeights)
      EXPECT_EQ(table->rowHeight(row.first), row.second) << "row " << row.first << " wins over the default";
    const kvnDbTable::MergeList merges = table->merges();
    // Fatal, because front() and back() need a list that is not empty. The smallest expected count
    // is 1, so passing this line guarantees that.
    ASSERT_EQ(merges.size(), e.merges);
    EXPECT_TRUE(merges.front() == e.firstMerge);
    EXPECT_TRUE(merges.back() == e.lastMerge);
    // A range's text stands in its first cell only.
    for (const Merge& m : merges)
      for (unsigned short r = m.firstRow; r < m.firstRow + m.rows; ++r)
        for (unsigned short c = m.firstColumn; c < m.firstColumn + m.columns; ++c)
          if (r != m.firstRow || c != m.firstColumn)
          {
            EXPECT_TRUE(table->cell(r, c).text().isEmpty()) << r << "," << c;
          }
    for (const auto& t : e.texts)
      EXPECT_EQ(textAt(table, std::get<0>(t), std::get<1>(t)), QString::fromLatin1(std::get<2>(t)))
        << std::get<0>(t) << "," << std::get<1>(t);
    // A copy that can be changed, since operator[] adds a missing alignment with count 0. A table
    // without figures thus compares 0 with 0.
    std::map<int, int> alignments = alignmentsOfTexts(table);
    EXPECT_EQ(alignments[3], e.captions);
    EXPECT_EQ(alignments[5], e.figures);

    EXPECT_TRUE(uuidForm.match(table->uuid().toQString()).hasMatch()) << table->uuid().toQString();
    uuids.insert(table->uuid().toQString());
    EXPECT_FALSE(table->objectId().isNull()) << "resident after addTable";
    // The table must land in the database the console reports as current, not just in some
    // database.
    EXPECT_EQ(table->objectId().database(), m_pDb.get());
    EXPECT_EQ(table->creatorId(), table->objectId());
  }
  // The set drops duplicates, so equal sizes mean that no two tables share a uuid.
  EXPECT_EQ(unsigned(uuids.size()), made);
  // Ten entries for eight different display names: two tables are called "Carpet / Tenement
  // Details" and two "Plot Area Calculation". An equal name must therefore not overwrite an
  // earlier table.
  EXPECT_EQ(tableCount(), made);
}

// Checks cells and ranges that the table of expectations cannot express, mostly where one table
// departs from the pattern of its neighbours.
TEST_F(ReportTablesTest, TheCellsThePartsSingleOut)
{
  kvnDbTablePtr area = makeAreaAndTenementTable();
  const Cell& title = area->cell(0, 0);
  EXPECT_EQ(title.textAlignment(), Cell::Alignment(3));
  EXPECT_EQ(std::vector<double>({title.marginTop(), title.marginLeft(), title.marginBottom(), title.marginRight()}),
            std::vector<double>({0.01, 0.2, 0.01, 0.2}));
  const Cell& floor = area->cell(1, 0);
  EXPECT_EQ(std::vector<double>({floor.marginTop(), floor.marginLeft(), floor.marginBottom(), floor.marginRight()}),
            std::vector<double>({0.3, 0.2, 0.3, 0.2}));
  EXPECT_EQ(area->cell(1, 1).marginTop(), Cell::kDefaultMargin) << "(1, 1) keeps the default margins";
  // Cell (12, 6) is the last one of the range that starts at (12, 2) and is five columns wide: 2 +
  // 5 - 1 = 6. mergeAt must find a range from any of its cells, not only from the first.
  ASSERT_NE(area->mergeAt(12, 6), nullptr);
  EXPECT_TRUE(area->cell(12, 2).text().isEmpty()) << "a merged range without text";

  kvnDbTablePtr tank = makeTankCalculationTable();
  EXPECT_EQ(tank->mergeAt(0, 8), nullptr) << "the title spans eight of nine columns";
  ASSERT_NE(tank->mergeAt(5, 1), nullptr);
  EXPECT_TRUE(*tank->mergeAt(5, 1) == Merge(5, 1, 1, 5));
  EXPECT_EQ(tank->mergeAt(7, 1), nullptr) << "the underground total merges beside its caption";
  EXPECT_TRUE(*tank->mergeAt(7, 2) == Merge(7, 2, 1, 4));
  EXPECT_TRUE(tank->cell(3, 7) == Cell()) << "never filled: a default cell";
  EXPECT_TRUE(tank->cell(3, 8) == Cell());

  kvnDbTablePtr proforma = makeProformaTable();
  for (unsigned short r = 6; r <= 46; ++r)
  {
    const Merge* m = proforma->mergeAt(r, 1);
    ASSERT_NE(m, nullptr) << r;
    // Sub-items merge columns 1 and 2 and leave column 3 free for a text such as the "NA" of row
    // 12. Section headings take columns 1 to 5, so no figure fits beside them. Other rows take
    // columns 1 to 4, with the figure in column 5.
    const bool subItem = (r >= 12 && r <= 15) || (r >= 18 && r <= 21);
    const bool section = r == 26 || r == 33 || r == 36 || r == 43;
    EXPECT_EQ(m->columns, subItem ? 2 : section ? 5 : 4) << r;
    EXPECT_TRUE(proforma->cell(r, 0).text().isEmpty() && proforma->cell(r, 6).text().isEmpty()) << r;
  }
  for (unsigned short r = 2; r <= 4; ++r)
    for (unsigned short c = 1; c <= 5; ++c)
      EXPECT_EQ(proforma->cell(r, c).textAlignment(), Cell::kDefaultAlignment) << r << "," << c;

  kvnDbTablePtr block = makeTitleBlockTable();
  EXPECT_EQ(block->rowHeight(0), 0.1) << "set before the default, still narrow";
  EXPECT_EQ(block->rowHeight(14), 0.1);
  EXPECT_EQ(block->columnWidth(9), 0.1);
  EXPECT_EQ(block->rowHeight(5), 0.4);
  for (unsigned short c : {1, 3, 7})
    EXPECT_EQ(block->cell(8, c).textAlignment(), Cell::Alignment(4)) << c;
  EXPECT_EQ(block->cell(11, 2).textAlignment(), Cell::kDefaultAlignment);
  // Row 13 is the last of the four rows from row 10 on: 10 + 4 - 1 = 13.
  EXPECT_TRUE(*block->mergeAt(13, 1) == Merge(10, 1, 4, 1));
}

TEST_F(ReportTablesTest, WithoutTheTablesServiceNoTableIsAdded)
{
  const QList<QPointer<QObject>> services = app()->findServices(QStringLiteral("kvn.ITablesModule"));
  // Exactly one provider, so that first() is valid and no second one can answer after this one is
  // withdrawn.
  ASSERT_EQ(services.size(), 1);
  QObject* tables = services.first();
  app()->unregisterService(QStringLiteral("kvn.ITablesModule"), tables);
  // ADD_FAILURE does not leave the test, and the expected OdError is caught, so both outcomes
  // reach the line that registers the service again.
  try
  {
    makeCompoundWallTable();
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNullPtr);
  }
  // Put back so that TearDown meets the services as SetUp left them.
  app()->registerService(QStringLiteral("kvn.ITablesModule"), tables);
  // The error must come before anything is filed in the drawing.
  EXPECT_EQ(tableCount(), 0u);
}

// A plain TEST without the fixture: it starts no platform and loads no module, so the table class
// is not registered and creating the object already fails, before any service is looked up.
TEST(ReportTablesWithoutModule, TheFirstBuilderFailsWithTheClassError)
{
  try
  {
    makeAreaAndTenementTable();
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(int(e.code()), 255);
  }
}
} // namespace
