// The report tables of an IFC load, kept as the sample report set gives them.
#include "kvnIfcReportTables.h"

#include "kvnITablesModule.h"

#include "OdError.h"

#include <QUuid>

#include <initializer_list>
#include <memory>

namespace
{
typedef kvnDbTable::Cell Cell;
// The three alignments the tables use: captions and titles, the sign-off row of the title block,
// and the figures of the proforma.
const Cell::Alignment kCaption = Cell::Alignment(3);
const Cell::Alignment kStamp = Cell::Alignment(4);
const Cell::Alignment kFigure = Cell::Alignment(5);

// One table in the making: created with its name; sizes are set in the order
// the calls come, cells and merges are kept until finish hands them over.
class TableBuilder
{
public:
  // Fills the grid with empty cells at its final size. Nothing enlarges it afterwards, so every
  // row and column passed to the other methods must lie within the counts given here.
  TableBuilder(const char* name, unsigned short rows, unsigned short columns)
    : m_table(kvnDbTable::createObject()), m_grid(new kvnDbTable::Grid(rows, kvnDbTable::Row(columns))),
      m_merges(new kvnDbTable::MergeList)
  {
    m_table->setDisplayName(OdString(name));
  }

  // Height and width for the whole table; single rows and columns are set apart from these. Like
  // the other setters it returns the builder, so calls can be chained.
  TableBuilder& defaults(double rowHeight, double columnWidth)
  {
    m_table->setRowHeight(rowHeight);
    m_table->setColumnWidth(columnWidth);
    return *this;
  }
  TableBuilder& rowHeight(unsigned short row, double height)
  {
    m_table->setRowHeight(row, height);
    return *this;
  }
  TableBuilder& columnWidth(unsigned short column, double width)
  {
    m_table->setColumnWidth(column, width);
    return *this;
  }

  // The reference points into the grid and may be used only until finish, which gives the grid
  // away.
  Cell& cell(unsigned short row, unsigned short column) { return (*m_grid)[row][column]; }
  // Texts of one row from a column on; null leaves a position empty.
  TableBuilder& texts(unsigned short row, unsigned short column, std::initializer_list<const char*> values)
  {
    for (const char* value : values)
    {
      if (value)
        cell(row, column) = Cell(OdString(value));
      // The column moves on for a null as well. In the area table, for example, the null after
      // "Proposed Built-up Area (sq.m)" leaves column 2 empty and puts "Staircase Area (sq.m)" in
      // column 3.
      ++column;
    }
    return *this;
  }
  TableBuilder& text(unsigned short row, unsigned short column, const char* value)
  {
    return texts(row, column, {value});
  }
  // The alignment of every text of the rows and columns given.
  TableBuilder& align(unsigned short firstRow, unsigned short lastRow, std::initializer_list<unsigned short> columns,
                      Cell::Alignment alignment)
  {
    // The last row is included. Empty cells are passed over, so this has to be called after the
    // texts are in place; a text written later keeps its default alignment.
    for (unsigned short row = firstRow; row <= lastRow; ++row)
      for (unsigned short column : columns)
        if (!cell(row, column).text().isEmpty())
          cell(row, column).setTextAlignment(alignment);
    return *this;
  }
  // The first two numbers are the top left cell, the last two the size of the area. For example,
  // 1, 3, 2, 1 joins rows 1 and 2 of column 3.
  TableBuilder& merge(unsigned short row, unsigned short column, unsigned short rows, unsigned short columns)
  {
    m_merges->emplace_back(row, column, rows, columns);
    return *this;
  }

  // Ends the building and can be called only once, since the grid and the merges leave the builder
  // here.
  kvnDbTablePtr finish()
  {
    m_table->set(m_grid.release(), m_merges.release());
    // A new id is made on each call, so building the same report twice gives two tables with
    // different ids.
    m_table->setUUID(OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    kvnITablesModule* tables = getTablesModule();
    // Without the tables module the table cannot be stored, and the caller gets an exception
    // instead of a table.
    if (!tables)
      throw OdError(eNullPtr);
    tables->addTable(m_table.get());
    // The table is recorded as its own creator. Its object id is read only after addTable, because
    // a newly created object has none until it is stored.
    m_table->setCreatorId(m_table->objectId());
    return m_table;
  }

private:
  kvnDbTablePtr m_table;
  // Owned here until finish releases them, so a builder that is dropped early, for instance by an
  // exception, frees both.
  std::unique_ptr<kvnDbTable::Grid> m_grid;
  std::unique_ptr<kvnDbTable::MergeList> m_merges;
};

// The three header rows most tables share.
TableBuilder& headerRows(TableBuilder& table)
{
  // Rows from 3 on keep the general height of 0.4. The builder is handed back so that a table can
  // add its own sizes to the chain.
  return table.defaults(0.4, 2).rowHeight(0, 0.5).rowHeight(1, 0.6).rowHeight(2, 0.6);
}

// The order is top, left, bottom, right. The values 0.01, 0.2, 0.01, 0.2 therefore give narrow
// margins above and below and wide ones at the sides.
void setMargins(Cell& cell, double top, double left, double bottom, double right)
{
  cell.setMarginTop(top);
  cell.setMarginLeft(left);
  cell.setMarginBottom(bottom);
  cell.setMarginRight(right);
}

// Both tenement statements: the same captions, the floor's own figures.
kvnDbTablePtr makeTenementTable(std::initializer_list<const char*> figures)
{
  // One title row and six rows of caption and figure.
  TableBuilder table("Carpet / Tenement Details", 7, 2);
  table.defaults(0.6, 2).rowHeight(0, 0.5);
  table.cell(0, 0) = Cell(OD_T("Building Name: P-9793"));
  table.cell(0, 0).setTextAlignment(kCaption);
  // Paired with the figures by position, so the order here and in both callers must agree.
  const char* captions[] = {"Floor Name",          "Tenement Number", "Total Number of Tenements",
                            "Carpet Area",         "Balcony Area",    "Total Area"};
  unsigned short row = 1;
  for (const char* figure : figures)
  {
    // Row 0 is the title, so the caption index is one behind the row: the fourth figure, "42.73"
    // for the first floor, goes to row 4 beside "Carpet Area". More than six figures would run
    // past both the captions and the grid.
    table.texts(row, 0, {captions[row - 1], figure});
    ++row;
  }
  table.merge(0, 0, 1, 2);
  return table.finish();
}
} // namespace

// The one place where the module is looked up; finish treats a null result as an error.
kvnITablesModule* getTablesModule() { return kvnFindService<kvnITablesModule>(); }

// Of the 14 rows, row 0 is the title, 1 and 2 are headers, 3 to 10 hold the eight floors and 11 to
// 13 the totals.
kvnDbTablePtr makeAreaAndTenementTable()
{
  TableBuilder table("Area and Tenement in a Building", 14, 7);
  headerRows(table);
  table.cell(0, 0) = Cell(OD_T("Building Name: P-9793"), kCaption);
  setMargins(table.cell(0, 0), 0.01, 0.2, 0.01, 0.2);
  table.texts(1, 0, {"Floor Name", "Proposed Built-up Area (sq.m)", nullptr, "Staircase Area (sq.m)",
                     "Lift Area (sq.m)", "Passage Area (sq.m)", "Tenement Count"});
  setMargins(table.cell(1, 0), 0.3, 0.2, 0.3, 0.2);
  table.texts(2, 1, {"Comm.", "Resi."});
  const char* floors[] = {"1ST FLOOR", "2ST FLOOR", "3ST FLOOR", "4ST FLOOR",
                          "5ST FLOOR", "6ST FLOOR", "7ST FLOOR", "8ST FLOOR"};
  // The floors start below the three header rows, so i from 0 to 7 fills rows 3 to 10.
  for (unsigned short i = 0; i < 8; ++i)
    table.texts(3 + i, 0, {floors[i], "0.00", "94.64", "14.11", "7.19", "11.52", "2"});
  // Totals are fixed text and do not follow the floor rows. The staircase figure, for example, is
  // 8 times 14.11, or 112.88, and has to be retyped if a floor changes.
  table.texts(11, 0, {"Total :", "0.00", "1,330.60", "112.88", "57.52", "92.16", "16"});
  table.texts(12, 0, {"Total Number of Typical Building :", "1"});
  table.texts(13, 0, {"Grand Total :", "0.00", "1,330.60", "112.88", "57.52", "92.16", "16"});
  // Columns without a second header line join rows 1 and 2. The built-up area caption instead
  // spans columns 1 and 2, above "Comm." and "Resi.".
  table.merge(0, 0, 1, 7).merge(1, 0, 2, 1).merge(1, 1, 1, 2).merge(1, 3, 2, 1).merge(1, 4, 2, 1);
  table.merge(1, 5, 2, 1).merge(1, 6, 2, 1).merge(12, 2, 1, 5);
  return table.finish();
}

kvnDbTablePtr makeTankCalculationTable()
{
  TableBuilder table("Tank Calculation (Table 8a) Fire Fighting Installation Requirement", 9, 9);
  headerRows(table);
  table.text(0, 0, "Water Requirment");
  table.texts(1, 0, {"Water Tank", "Requirment", "OCCUPANT LOAD (nos)", nullptr, nullptr, "Consumtion per day (lit)",
                     "Required Capacity (lit)", "Proposed Capacity (lit)", "Status"});
  table.texts(2, 2, {"Tnmts / Area", "Factor"});
  // The figures follow from one another: 1,330.60 times 0.08 is 106.448, shown as 106.45, and the
  // unrounded value times 135 gives 14,370.48.
  table.texts(3, 0, {"OverHead", "Residential", "1,330.60", "0.08", "106.45", "135", "14,370.48"});
  // The second call starts at column 6, which leaves columns 2 to 5 empty for the merge below.
  table.texts(4, 0, {"OverHead", "Fire"}).texts(4, 6, {"15,000.00", "44,420.00", "Compliant"});
  // The sum of the two overhead rows: 14,370.48 and 15,000.00 make 29,370.48.
  table.text(5, 1, "Total").text(5, 6, "29,370.48");
  table.texts(6, 0, {"Underground", "Fire"}).texts(6, 6, {"0.00", "0.00", "Compliant"});
  table.text(7, 1, "Total").texts(7, 6, {"0.00", "23,580.00"});
  // The proposed capacities add up the same way: 44,420.00 and 23,580.00 make 68,000.00.
  table.text(8, 0, "Total").texts(8, 6, {"29,370.48", "68,000.00", "Compliant"});
  table.merge(0, 0, 1, 8).merge(1, 0, 2, 1).merge(1, 1, 2, 1).merge(1, 2, 1, 3).merge(1, 5, 2, 1);
  table.merge(1, 6, 2, 1).merge(1, 7, 2, 1).merge(1, 8, 2, 1).merge(4, 2, 1, 4).merge(4, 0, 2, 1);
  table.merge(4, 7, 2, 1).merge(5, 1, 1, 5).merge(6, 0, 2, 1).merge(6, 2, 1, 4).merge(7, 2, 1, 4);
  table.merge(8, 1, 1, 5).merge(4, 8, 2, 1).merge(6, 8, 2, 1);
  return table.finish();
}

kvnDbTablePtr makeMarginDetailsTable()
{
  // Nineteen columns: name and height, four groups of four for the setbacks, and the status.
  TableBuilder table("Margin (Table 5a) Regulation No. 41 : Margin Details", 3, 19);
  headerRows(table);
  table.texts(0, 0, {"Building Name", "Building Height", "Front Setback (m)"});
  table.texts(0, 6, {"Rear Setback (m)"}).texts(0, 10, {"Side1 Setback (m)"}).texts(0, 14, {"Side2 Setback (m)"});
  table.text(0, 18, "Status");
  // Writes the same four captions under each setback, at columns 2, 6, 10 and 14; the loop stops
  // before the status in column 18.
  for (unsigned short column = 2; column < 18; column += 4)
    table.texts(1, column, {"Req", "Prop", "Def", "Def%"});
  // In each group the third figure is the first less the second, and the fourth is its share of
  // the first. For the rear, 5.81 less 3.00 is 2.81, which is 48.36% of 5.81.
  table.texts(2, 0, {"P-9793", "29.05", "4.50", "3.06", "1.44", "32.00%", "5.81", "3.00", "2.81", "48.36%", "5.81",
                     "3.21", "2.60", "44.75%", "5.81", "3.00", "2.81", "48.36%", "Non Compliant"});
  table.merge(0, 2, 1, 4).merge(0, 6, 1, 4).merge(0, 10, 1, 4).merge(0, 14, 1, 4).merge(0, 0, 2, 1);
  table.merge(0, 1, 2, 1).merge(0, 18, 2, 1);
  return table.finish();
}

kvnDbTablePtr makeAncillaryStructureTable()
{
  TableBuilder table("Subsidiary/Ancillary Structure Area Check (Table 9b)", 4, 10);
  // The shared sizes cover rows 0 to 2 only, so the second data row gets its height here to match
  // the first. The wide first column makes room for the names.
  headerRows(table).rowHeight(3, 0.6).columnWidth(0, 4);
  // The nulls keep places under the captions that span several columns: two for the area, two for
  // the size and three for the margins.
  table.texts(0, 0, {"Name", "Area (sq.m)", nullptr, "Size (m)", nullptr, "Allowed in Margin", nullptr, nullptr,
                     "Area considered in FSI", "Status"});
  table.texts(1, 1, {"Max. Perm", "Prop", "Min. Reqd", "Prop", "Front", "Rear", "Side"});
  table.texts(2, 0, {"SOCIETY OFFICE", "20.00", "7.08", "-", "2.12 x 3.07", "Not Prescribed", "Not Prescribed",
                     "Not Prescribed", "No", "Compliant"});
  table.texts(3, 0, {"FITNESS CENTER", "27.96", "22.61", "-", "3.45 x 7.54", "Not Prescribed", "Not Prescribed",
                     "Not Prescribed", "No", "Compliant"});
  table.merge(0, 0, 2, 1).merge(0, 8, 2, 1).merge(0, 9, 2, 1).merge(0, 1, 1, 2).merge(0, 3, 1, 2).merge(0, 5, 1, 3);
  return table.finish();
}

kvnDbTablePtr makeCompoundWallTable()
{
  TableBuilder table("Compound Wall (Table 9c)", 3, 4);
  // The wall names are long, so their column gets three times the general width.
  headerRows(table).columnWidth(0, 6);
  table.texts(0, 0, {"Compound Wall Name", "Height (m)", nullptr, "Status"});
  table.texts(1, 1, {"Max. Permissible", "Proposed"});
  table.texts(2, 0, {"Walls : Basic Wall : Compound Wall - 230mm", "2.40", "1.50", "Compliant"});
  table.merge(0, 0, 2, 1).merge(0, 1, 1, 2).merge(0, 3, 2, 1);
  return table.finish();
}

kvnDbTablePtr makeFirstFloorTenementTable()
{
  // Six values in the order of the shared captions, from the floor name to the total area.
  return makeTenementTable({"1ST FLOOR", "101", "01", "42.73", "0.00", "42.73"});
}

kvnDbTablePtr makeSecondFloorTenementTable()
{
  // The unit is part of the text here; figures are shown exactly as written.
  return makeTenementTable({"2ST FLOOR", "201", "01", "87.36 Sqm", "0.00", "87.36 Sqm"});
}

kvnDbTablePtr makePlotAreaTable()
{
  TableBuilder table("Plot Area Calculation", 7, 8);
  table.defaults(0.4, 1.5).rowHeight(0, 0.5);
  // Covers the method line and the four triangles; the total in row 6 stays at the general 0.4.
  for (unsigned short row = 1; row <= 5; ++row)
    table.rowHeight(row, 0.6);
  table.text(0, 0, "PLOT AREA CALCULATION").text(1, 0, "AS PER TRIANGULATION METHOD");
  // Each triangle is base times height times one half, so 27.94 times 12.54 times 0.50 gives
  // 175.18.
  table.texts(2, 0, {"1", "27.94", "X", "12.54", "X", "0.50", "=", "175.18"});
  table.texts(3, 0, {"2", "34.44", "X", "14.44", "X", "0.50", "=", "248.66"});
  table.texts(4, 0, {"3", "17.87", "X", "5.28", "X", "0.50", "=", "47.18"});
  table.texts(5, 0, {"4", "15.01", "X", "3.14", "X", "0.50", "=", "23.57"});
  // The total comes from the unrounded products, about 494.583. Adding the four rounded areas
  // would give 494.59.
  table.text(6, 0, "TOTAL AREA IN SQM").texts(6, 6, {"=", "494.58"});
  // The total's caption covers columns 0 to 5, which is why its figures start at column 6.
  table.merge(0, 0, 1, 8).merge(1, 0, 1, 8).merge(6, 0, 1, 6);
  return table.finish();
}

kvnDbTablePtr makeProformaTable()
{
  // The 47 rows are six fixed ones and the 41 lines listed below. A line added to the list needs a
  // larger row count here and a larger last row in the align calls.
  TableBuilder table("PROFORMA - A", 47, 7);
  // The narrow first and last columns act as a border, so the content stays in columns 1 to 5.
  table.defaults(0.4, 1.5).columnWidth(0, 0.1).columnWidth(6, 0.1);
  table.text(0, 0, "PROFORMA - A");
  table.text(1, 1, "Area From Document");
  table.texts(2, 1, {"No.", "Form", nullptr, nullptr, "Area (sq.m)"});
  table.texts(3, 1, {"1", "Plot area on ownership document", nullptr, nullptr, "493.30"});
  table.texts(4, 1, {"2", "Plot area as measured in the building model", nullptr, nullptr, "504.26"});
  table.text(5, 1, "Minimum area of plot considered for scrutiny : 493.30 sq.m");
  // Rows 6 on: a caption in column 1, its figure in column 3 (sub-items) or 5.
  struct Line
  {
    const char* caption;
    const char* figure;
    // Places the figure and also decides how far the caption spreads. Zero goes with a null figure
    // and marks a section row.
    unsigned short column;
  };
  // The figures depend on each other but are fixed text, so they have to be changed together. For
  // example, 493.30, 246.65 and 246.65 make the permissible 986.60, and 345.31 on top makes
  // 1,331.91.
  const Line lines[] = {
    {"Plot Details", "All values in sq.m", 5},
    {"Gross Plot Area (Minimum)", "493.30", 5},
    {"Area for Reservation in Plot", "0.00", 5},
    {"Area of Road Widening", "0.00", 5},
    {"Area of D.P Road", "0.00", 5},
    {"Deductions (from Gross Plot Area)", nullptr, 5},
    {"- Road widening area to be handed over (100%)", "NA", 3},
    {"- Proposed D.P. Road to be handed over (100%)", "NA", 3},
    {"- NDZ Area", "NA", 3},
    {"- Area not in Possession", "NA", 3},
    {"Balance Plot Area", "493.30", 5},
    {"Deductions for", nullptr, 5},
    {"- Recreational Ground", "0.00", 3},
    {"- Amenity (As per 14(A), As per 14(B), As per DCR 35)", "NA", 3},
    {"- Reserved area (road, road widening, reservations) as marked on the pre-scrutiny drawing", "0.00", 3},
    {"- Existing BUA to be retained if any/Land component of Existing BUA", "0.00", 3},
    {"Total Net Plot Area", "493.30", 5},
    {"Built-Up Area Details", "All values in sq.m", 5},
    {"Permissible FSI Factor /(Zonal (basic) FSI)", "1.00", 5},
    {"Permissible Built-Up Area / Built up Area as per Zonal (basic) FSI", "493.30", 5},
    {"Additions :", nullptr, 0},
    {"Built up area in Lieu of setback area / DP road handed over", "0.00", 5},
    {"Admissible TDR", "246.65", 5},
    {"Built up area due to 'Additional FSI on Payment of Premium'", "246.65", 5},
    {"33(7) Existing tenement area", "NA", 5},
    {"Incentive FSI Area", "NA", 5},
    {"Permissible Built-Up Area", "986.60", 5},
    {"Proposed Built-Up Area:", nullptr, 0},
    {"Proposed Floor (Built-Up) Area", "986.43", 5},
    {"Existing Built-Up Area", "0.00", 5},
    {"Details of Fungible Compensatory Area:", nullptr, 0},
    {"Permissible Resi Fungible Compensatory Area", "345.31", 5},
    {"Permissible Non Resi Fungible Compensatory Area", "0.00", 5},
    {"Total Permissible Fungible Compensatory Area", "345.31", 5},
    {"Proposed Resi Fungible Compensatory Area", "344.17", 5},
    {"Proposed Non Resi Fungible Compensatory Area", "0.00", 5},
    {"Total Proposed Fungible Compensatory Area", "344.17", 5},
    {"Total Built-Up Area:", nullptr, 0},
    {"Total Permissible Built-Up Area", "1,331.91", 5},
    {"Total Built up Area proposed including Fungible Compensatory Area", "1,330.60", 5},
    {"Consumed FSI (Factor)", "1.99", 5},
  };
  table.merge(0, 0, 1, 7).merge(1, 1, 1, 5).merge(2, 2, 1, 3).merge(3, 2, 1, 3).merge(4, 2, 1, 3).merge(5, 1, 1, 5);
  unsigned short row = 6;
  // The row follows from the position in the list. "- NDZ Area", the ninth line, lands in row 14
  // with its caption over columns 1 and 2 and "NA" in column 3. "Balance Plot Area" lands in row
  // 16 with its caption over columns 1 to 4 and its figure in column 5.
  for (const Line& line : lines)
  {
    table.text(row, 1, line.caption);
    if (line.figure)
      table.text(row, line.column, line.figure);
    // Section rows span all five columns, sub-items leave their figure's two.
    table.merge(row, 1, 1, line.column == 0 ? 5 : line.column == 3 ? 2 : 4);
    ++row;
  }
  // Comes after the loop because empty cells are skipped. Columns 3 and 5 can both be named for
  // all rows, since a line fills at most one of them.
  table.align(1, 1, {1}, kCaption).align(5, 46, {1}, kCaption).align(6, 46, {3, 5}, kFigure);
  return table.finish();
}

kvnDbTablePtr makeTitleBlockTable()
{
  // Rows 0 and 14 and columns 0 and 9 form the border; the texts lie in rows 1 to 13 and columns 1
  // to 8.
  TableBuilder table("Plot Area Calculation", 15, 10);
  // The narrow border first: the defaults set after it leave it narrow.
  table.columnWidth(0, 0.1).columnWidth(9, 0.1).rowHeight(0, 0.1).rowHeight(14, 0.1);
  table.defaults(0.4, 1.5);
  table.text(1, 1, "OWNERS NAME:").text(1, 7, "OWNERS SIGN:");
  table.text(2, 1, "MR. A. K. SAMPLE (OWNER)");
  table.text(3, 1, "PROPOSED RESIDENTIAL BUILDING ON PLOT NO. 292, SURVEY NO. 292, 12 STATION ROAD, SAMPLEPUR 400001");
  table.text(4, 1, "PLOT NO : 292").text(4, 5, "SURVEY NO : 292");
  table.text(5, 1, "WARD : NORTH WARD").text(5, 5, "VILLAGE : SAMPLEPUR");
  table.text(6, 1, "ARCHITECT:").text(6, 7, "ARCHITECT SIGN:");
  table.text(7, 1, "AR. B. R. EXAMPLE");
  // The three stamp captions sit above row 9, which is merged into the same three areas and left
  // empty.
  table.text(8, 1, "S.E.B.P.").text(8, 3, "A.E.B.P.").text(8, 7, "E.E.B.P.");
  // The nulls fall on columns 3 and 7, the second halves of the merged pairs 2 to 3 and 6 to 7.
  table.texts(10, 2, {"JOB NO.", nullptr, "DRG. NO.", "SCALE", "DRAWN BY", nullptr, "CHECKED BY"});
  table.text(11, 2, "P-9793").text(11, 6, "Author");
  table.text(12, 2, "INWARD NO.").text(12, 6, "Date");
  table.text(13, 2, "KEY NO.").texts(13, 6, {"SHEET NO.", nullptr, "101"});
  // All eight columns can be named for rows 1 to 7 because only cells with text are touched. Rows
  // 10 to 13 keep the default alignment.
  table.align(1, 7, {1, 2, 3, 4, 5, 6, 7, 8}, kCaption).align(8, 8, {1, 3, 7}, kStamp);
  // The top and bottom borders take the corners, and the side borders run only from row 1 to row
  // 13, so the four areas do not overlap.
  table.merge(0, 0, 1, 10).merge(14, 0, 1, 10).merge(1, 0, 13, 1).merge(1, 9, 13, 1).merge(1, 1, 1, 6);
  table.merge(1, 7, 1, 2).merge(2, 1, 1, 6).merge(2, 7, 1, 2).merge(3, 1, 1, 8).merge(4, 1, 1, 4).merge(4, 5, 1, 4);
  table.merge(5, 1, 1, 4).merge(5, 5, 1, 4).merge(6, 1, 1, 6).merge(6, 7, 1, 2).merge(7, 1, 1, 6).merge(7, 7, 1, 2);
  table.merge(8, 1, 1, 2).merge(8, 3, 1, 4).merge(8, 7, 1, 2).merge(9, 1, 1, 2).merge(9, 3, 1, 4).merge(9, 7, 1, 2);
  table.merge(10, 1, 4, 1).merge(10, 2, 1, 2).merge(11, 2, 1, 2).merge(12, 2, 1, 2).merge(13, 2, 1, 2);
  table.merge(10, 6, 1, 2).merge(11, 6, 1, 2).merge(12, 6, 1, 2).merge(13, 6, 1, 2);
  return table.finish();
}

// Each call adds a complete new set of tables; it does not look for ones made earlier. If the
// tables module is not there, the first builder throws and the rest do not run.
void makeIfcLoadReportTables()
{
  // The tables are added in this order, and a new report has to be listed here to be made.
  kvnDbTablePtr (*const builders[])() = {
    makeAreaAndTenementTable,    makeTankCalculationTable,     makeMarginDetailsTable, makeAncillaryStructureTable,
    makeCompoundWallTable,       makeFirstFloorTenementTable,  makeSecondFloorTenementTable,
    makePlotAreaTable,           makeProformaTable,            makeTitleBlockTable};
  // The returned pointers are dropped because finish has already added each table to the module.
  for (auto build : builders)
    build();
}
