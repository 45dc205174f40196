/*
 * Holds a table as a grid of cells with row heights, column widths, column names, hidden grid
 * lines and merged blocks, and a table style with settings per row type and margins for cells that
 * have none. The cells lie in one array, row by row: the cell at (row, column) has the index row *
 * columns + column. A change of the grid must keep that array, the lengths, the names and the
 * merges in step; inserting and deleting use shiftMerges for the merges, resizing uses
 * recomputeTableBlock. In DWG, fields must be read in exactly the order they were written.
 */
#include "OdDbTable.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(OdDbTable, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("ACAD_TABLE"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbTableStyle, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("TABLESTYLE"), ODDB_ANNO_APP)

namespace
{
// 2: cell styles, auto-scale and margins; column names, grid lines, merges.
const OdInt16 kVersion = 2;
// Lengths for the rows and columns that setSize adds; the margin serves when a table's style
// cannot be had.
const double kDefaultRowHeight = 0.5;
const double kDefaultColumnWidth = 2.5;
const double kDefaultMargin = 0.06;

// The slot in m_hiddenGrid, whose order is also the order in DWG files, so renumbering would
// exchange settings in stored tables. -1 stands for anything but one single row type, combined
// flags included.
int gridSlot(OdDbTableTypes::RowType rowType)
{
  switch (rowType)
  {
  case OdDbTableTypes::kDataRow: return 0;
  case OdDbTableTypes::kTitleRow: return 1;
  case OdDbTableTypes::kHeaderRow: return 2;
  default: return -1;
  }
}

// Kept apart from writeCell because version 1 files lack these fields; dwgInFields calls the
// reader only from version 2 on.
void writeCellExtras(OdDbDwgFiler* pFiler, const OdDbTableCell& c)
{
  pFiler->wrString(c.cellStyle);
  pFiler->wrBool(c.autoScale);
  for (double m : c.margins)
    pFiler->wrDouble(m);
}
void readCellExtras(OdDbDwgFiler* pFiler, OdDbTableCell& c)
{
  c.cellStyle = pFiler->rdString();
  c.autoScale = pFiler->rdBool();
  for (double& m : c.margins)
  {
    // A negative margin means that the cell has none of its own, so a NaN or infinite value falls
    // back to the style's margin.
    m = pFiler->rdDouble();
    if (!std::isfinite(m))
      m = -1.0;
  }
}

// These fields open each cell in both versions, and readCell takes them in the same order. A field
// added here would shift all that follows it in stored files.
void writeCell(OdDbDwgFiler* pFiler, const OdDbTableCell& c)
{
  pFiler->wrString(c.text);
  pFiler->wrString(c.value);
  pFiler->wrInt16(c.type);
  pFiler->wrHardPointerId(c.textStyle);
  pFiler->wrDouble(c.textHeight);
  pFiler->wrInt16(c.alignment);
  c.contentColor.dwgOut(pFiler);
  c.backgroundColor.dwgOut(pFiler);
  pFiler->wrHardPointerId(c.blockId);
}
void readCell(OdDbDwgFiler* pFiler, OdDbTableCell& c)
{
  c.text = pFiler->rdString();
  c.value = pFiler->rdString();
  c.type = pFiler->rdInt16();
  c.textStyle = pFiler->rdHardPointerId();
  c.textHeight = pFiler->rdDouble();
  c.alignment = pFiler->rdInt16();
  c.contentColor.dwgIn(pFiler);
  c.backgroundColor.dwgIn(pFiler);
  c.blockId = pFiler->rdHardPointerId();
}
// The count comes first, then the lengths. False for a bad count or when the filer fails on the
// way; the values themselves are left to validLengths.
bool readLengths(OdDbDwgFiler* pFiler, OdGeDoubleArray& lengths)
{
  const OdInt32 n = OdDbAnnoFiling::readCount(pFiler);
  if (n < 0)
    return false;
  for (OdInt32 i = 0; i < n; ++i)
    lengths.append(pFiler->rdDouble());
  return pFiler->filerStatus() == eOk;
}
} // namespace

// ============================================================================
// OdDbTable

OdDbTable::OdDbTable() = default;

bool OdDbTable::validLengths(const OdGeDoubleArray& lengths)
{
  // Written as !(x > 0) so that NaN is refused along with zero and negative lengths; isfinite then
  // catches infinity. An empty list passes.
  for (OdUInt32 i = 0; i < lengths.size(); ++i)
    if (!(lengths[i] > 0.0) || !std::isfinite(lengths[i]))
      return false;
  return true;
}

OdUInt32 OdDbTable::numRows() const
{
  assertReadEnabled();
  // The number of heights is the row count. It is stored nowhere else, so the heights must not be
  // resized without the cells.
  return m_rowHeights.size();
}
OdUInt32 OdDbTable::numColumns() const
{
  assertReadEnabled();
  return m_columnWidths.size();
}
OdResult OdDbTable::setSize(OdUInt32 rows, OdUInt32 columns)
{
  if (rows == 0 || columns == 0)
    return eInvalidInput;
  assertWriteEnabled();
  const OdUInt32 oldRows = m_rowHeights.size(), oldColumns = m_columnWidths.size();
  // The cells move to a new array because their index depends on the number of columns: going from
  // 3 columns to 4, cell (1, 0) moves from index 3 to 4. Cells outside the new size are dropped,
  // and added ones are default cells.
  OdArray<OdDbTableCell> cells;
  cells.resize(rows * columns);
  for (OdUInt32 r = 0; r < rows && r < oldRows; ++r)
    for (OdUInt32 c = 0; c < columns && c < oldColumns; ++c)
      cells[r * columns + c] = m_cells[r * oldColumns + c];
  m_cells = cells;
  // Only added rows and columns get the default length; those that stay keep theirs.
  m_rowHeights.resize(rows, kDefaultRowHeight);
  m_columnWidths.resize(columns, kDefaultColumnWidth);
  if (m_columnNames.size() > columns)
    m_columnNames.resize(columns);
  // Must follow the resizing, as it measures the merged blocks against the new row and column
  // counts.
  recomputeTableBlock();
  return eOk;
}
OdResult OdDbTable::setNumRows(OdUInt32 rows)
{
  return setSize(rows, m_columnWidths.isEmpty() ? 1 : m_columnWidths.size());
}
OdResult OdDbTable::setNumColumns(OdUInt32 columns)
{
  return setSize(m_rowHeights.isEmpty() ? 1 : m_rowHeights.size(), columns);
}
OdResult OdDbTable::insertRows(OdUInt32 row, double height, OdUInt32 count)
{
  assertReadEnabled();
  // row may equal the row count, which appends. Without columns a new row would have no cells, so
  // that is refused.
  if (row > m_rowHeights.size() || !(height > 0.0) || m_columnWidths.isEmpty())
    return eInvalidInput;
  assertWriteEnabled();
  const OdUInt32 columns = m_columnWidths.size();
  for (OdUInt32 i = 0; i < count; ++i)
  {
    m_rowHeights.insertAt(row, height);
    // Adds one row of cells at the index where the row starts: with 3 columns, row 1 starts at 3,
    // and three default cells put in there push the old row 1 to index 6.
    for (OdUInt32 c = 0; c < columns; ++c)
      m_cells.insertAt(row * columns, OdDbTableCell());
  }
  shiftMerges(true, row, count, false);
  return eOk;
}
OdResult OdDbTable::deleteRows(OdUInt32 row, OdUInt32 count)
{
  assertReadEnabled();
  // Comparing count with size - row cannot wrap around as row + count could, and the test before
  // it keeps the subtraction from going below zero. Deleting all rows is refused, so one stays at
  // least.
  if (count == 0 || row >= m_rowHeights.size() || count > m_rowHeights.size() - row || count == m_rowHeights.size())
    return eInvalidInput;
  assertWriteEnabled();
  const OdUInt32 columns = m_columnWidths.size();
  // Both ends are inclusive: rows 1 and 2 of a table with 3 columns are the indices 3 to 8.
  m_cells.removeSubArray(row * columns, (row + count) * columns - 1);
  m_rowHeights.removeSubArray(row, row + count - 1);
  shiftMerges(true, row, count, true);
  return eOk;
}
OdResult OdDbTable::insertColumns(OdUInt32 column, double width, OdUInt32 count)
{
  assertReadEnabled();
  if (column > m_columnWidths.size() || !(width > 0.0) || m_rowHeights.isEmpty())
    return eInvalidInput;
  assertWriteEnabled();
  for (OdUInt32 i = 0; i < count; ++i)
  {
    // Read anew on each pass, as every pass ends with one column more and the row starts move with
    // it.
    const OdUInt32 columns = m_columnWidths.size();
    // From the last row up, so that an insertion does not shift the places still to come: in a
    // grid of 2 rows and 3 columns, column 1 goes in at index 4, then at 1.
    for (OdUInt32 r = m_rowHeights.size(); r-- > 0;)
      m_cells.insertAt(r * columns + column, OdDbTableCell());
    m_columnWidths.insertAt(column, width);
    // The list of names may be shorter than the columns. An empty name goes in only where the list
    // reaches this place, to keep later names on their columns.
    if (column <= m_columnNames.size())
      m_columnNames.insertAt(column, OdString());
  }
  shiftMerges(false, column, count, false);
  return eOk;
}
OdResult OdDbTable::deleteColumns(OdUInt32 column, OdUInt32 count)
{
  assertReadEnabled();
  const OdUInt32 columns = m_columnWidths.size();
  if (count == 0 || column >= columns || count > columns - column || count == columns)
    return eInvalidInput;
  assertWriteEnabled();
  // Last row first again, as removing cells moves those behind them: deleting column 1 of 2 rows
  // and 3 columns takes index 4, then 1.
  for (OdUInt32 r = m_rowHeights.size(); r-- > 0;)
    m_cells.removeSubArray(r * columns + column, r * columns + column + count - 1);
  m_columnWidths.removeSubArray(column, column + count - 1);
  // Backwards, so that the positions still to be visited stay valid. Columns past the end of the
  // list have no name to remove.
  for (OdUInt32 i = count; i-- > 0;)
    if (column + i < m_columnNames.size())
      m_columnNames.removeAt(column + i);
  shiftMerges(false, column, count, true);
  return eOk;
}
double OdDbTable::rowHeight(OdUInt32 row) const
{
  assertReadEnabled();
  // 0.0 tells of a row out of range, since setRowHeight accepts only heights above zero.
  return row < m_rowHeights.size() ? m_rowHeights[row] : 0.0;
}
OdResult OdDbTable::setRowHeight(OdUInt32 row, double height)
{
  // The checks come before assertWriteEnabled, so a refused call leaves the table unmodified.
  assertReadEnabled();
  if (row >= m_rowHeights.size())
    return eInvalidIndex;
  if (!(height > 0.0))
    return eInvalidInput;
  assertWriteEnabled();
  m_rowHeights[row] = height;
  return eOk;
}
double OdDbTable::columnWidth(OdUInt32 column) const
{
  assertReadEnabled();
  return column < m_columnWidths.size() ? m_columnWidths[column] : 0.0;
}
OdResult OdDbTable::setColumnWidth(OdUInt32 column, double width)
{
  assertReadEnabled();
  if (column >= m_columnWidths.size())
    return eInvalidIndex;
  if (!(width > 0.0))
    return eInvalidInput;
  assertWriteEnabled();
  m_columnWidths[column] = width;
  return eOk;
}
double OdDbTable::height() const
{
  assertReadEnabled();
  double h = 0.0;
  for (OdUInt32 i = 0; i < m_rowHeights.size(); ++i)
    h += m_rowHeights[i];
  return h;
}
double OdDbTable::width() const
{
  assertReadEnabled();
  double w = 0.0;
  for (OdUInt32 i = 0; i < m_columnWidths.size(); ++i)
    w += m_columnWidths[i];
  return w;
}

OdDbTableCell* OdDbTable::cellAt(OdUInt32 row, OdUInt32 column)
{
  // Null for a place outside the grid, which callers must test for. The pointer leads into the
  // cell array and is good only until cells are inserted, removed or replaced.
  if (row >= m_rowHeights.size() || column >= m_columnWidths.size())
    return nullptr;
  return &m_cells[row * m_columnWidths.size() + column];
}
const OdDbTableCell* OdDbTable::cellAt(OdUInt32 row, OdUInt32 column) const
{
  if (row >= m_rowHeights.size() || column >= m_columnWidths.size())
    return nullptr;
  return &m_cells[row * m_columnWidths.size() + column];
}
OdString OdDbTable::textString(OdUInt32 row, OdUInt32 column) const
{
  return cellField(row, column, &OdDbTableCell::text, OdString());
}
OdResult OdDbTable::setTextString(OdUInt32 row, OdUInt32 column, const OdString& text)
{
  return setCellField(row, column, &OdDbTableCell::text, text);
}
OdString OdDbTable::value(OdUInt32 row, OdUInt32 column) const
{
  return cellField(row, column, &OdDbTableCell::value, OdString());
}
OdResult OdDbTable::setValue(OdUInt32 row, OdUInt32 column, const OdString& value)
{
  return setCellField(row, column, &OdDbTableCell::value, value);
}
OdResult OdDbTable::getCell(OdUInt32 row, OdUInt32 column, OdDbTableCell& cell) const
{
  assertReadEnabled();
  const OdDbTableCell* p = cellAt(row, column);
  if (!p)
    return eInvalidIndex;
  cell = *p;
  return eOk;
}
OdResult OdDbTable::setCell(OdUInt32 row, OdUInt32 column, const OdDbTableCell& cell)
{
  assertReadEnabled();
  if (!cellAt(row, column))
    return eInvalidIndex;
  assertWriteEnabled();
  *cellAt(row, column) = cell;
  return eOk;
}
OdDbTableTypes::RowType OdDbTable::rowType(OdUInt32 row) const
{
  assertReadEnabled();
  if (row >= m_rowHeights.size())
    return OdDbTableTypes::kUnknownRow;
  // r counts from the row after the title, if there is one. With both shown, row 0 is the title,
  // row 1 the header and the rest data; with the title suppressed, row 0 is the header.
  OdUInt32 r = row;
  if (!m_titleSuppressed)
  {
    if (r == 0)
      return OdDbTableTypes::kTitleRow;
    --r;
  }
  if (!m_headerSuppressed && r == 0)
    return OdDbTableTypes::kHeaderRow;
  return OdDbTableTypes::kDataRow;
}

OdString OdDbTable::getColumnName(OdUInt32 column) const
{
  assertReadEnabled();
  // Gives an empty name both for a column never named and for one outside the table.
  return column < m_columnNames.size() ? m_columnNames[column] : OdString();
}
OdResult OdDbTable::setColumnName(OdUInt32 column, const OdString& name)
{
  assertReadEnabled();
  if (column >= m_columnWidths.size())
    return eInvalidIndex;
  assertWriteEnabled();
  // The list grows just far enough: naming column 4 of a table without names makes 5 entries, the
  // first four empty.
  if (m_columnNames.size() <= column)
    m_columnNames.resize(column + 1);
  m_columnNames[column] = name;
  return eOk;
}
OdString OdDbTable::cellStyle(OdUInt32 row, OdUInt32 column) const
{
  return cellField(row, column, &OdDbTableCell::cellStyle, OdString());
}
OdResult OdDbTable::setCellStyle(OdUInt32 row, OdUInt32 column, const OdString& style)
{
  return setCellField(row, column, &OdDbTableCell::cellStyle, style);
}
OdDbTableTypes::RowType OdDbTable::cellRowType(OdUInt32 row, OdUInt32 column) const
{
  assertReadEnabled();
  const OdDbTableCell* p = cellAt(row, column);
  if (!p)
    return OdDbTableTypes::kUnknownRow;
  // The cell's own style wins over its row, whatever the case of its letters. Any other style
  // name, or none, leaves the type to the row's position.
  if (p->cellStyle.iCompare(OD_T("_TITLE")) == 0)
    return OdDbTableTypes::kTitleRow;
  if (p->cellStyle.iCompare(OD_T("_HEADER")) == 0)
    return OdDbTableTypes::kHeaderRow;
  if (p->cellStyle.iCompare(OD_T("_DATA")) == 0)
    return OdDbTableTypes::kDataRow;
  return rowType(row);
}
bool OdDbTable::isAutoScale(OdUInt32 row, OdUInt32 column) const
{
  return cellField(row, column, &OdDbTableCell::autoScale, false);
}
OdResult OdDbTable::setAutoScale(OdUInt32 row, OdUInt32 column, bool autoScale)
{
  return setCellField(row, column, &OdDbTableCell::autoScale, autoScale);
}
double OdDbTable::margin(OdUInt32 row, OdUInt32 column, OdDb::CellMargin which) const
{
  assertReadEnabled();
  // The slots run top, left, bottom, right, the same order as the bits in setMargin. A combination
  // of sides matches none of them and gives 0.0.
  const int slot = which == OdDb::kCellMarginTop ? 0 : which == OdDb::kCellMarginLeft ? 1
                   : which == OdDb::kCellMarginBottom ? 2 : which == OdDb::kCellMarginRight ? 3 : -1;
  const OdDbTableCell* p = cellAt(row, column);
  if (!p || slot < 0)
    return 0.0;
  // Zero is a margin of the cell's own; only a negative value goes on to the table style, and to
  // kDefaultMargin when m_style leads to no table style.
  if (p->margins[slot] >= 0.0)
    return p->margins[slot];
  OdDbTableStylePtr pStyle = OdDbTableStyle::cast(m_style.openObject().get());
  if (pStyle.isNull())
    return kDefaultMargin;
  return slot == 0 || slot == 2 ? pStyle->vertCellMargin() : pStyle->horzCellMargin();
}
OdResult OdDbTable::setMargin(OdUInt32 row, OdUInt32 column, int margins, double value)
{
  assertReadEnabled();
  if (!cellAt(row, column))
    return eInvalidIndex;
  if (!std::isfinite(value) || (margins & ~0x0F) != 0 || margins == 0)
    return eInvalidInput;
  assertWriteEnabled();
  const int bits[4] = {OdDb::kCellMarginTop, OdDb::kCellMarginLeft, OdDb::kCellMarginBottom, OdDb::kCellMarginRight};
  // One call may set several sides. Any negative value is stored as -1, the mark for taking the
  // style's margin, so passing -0.5 resets a side.
  for (int i = 0; i < 4; ++i)
    if (margins & bits[i])
      cellAt(row, column)->margins[i] = value < 0.0 ? -1.0 : value;
  return eOk;
}

OdResult OdDbTable::setGridVisibility(int gridLineTypes, int rowTypes, OdDb::Visibility visible)
{
  if ((gridLineTypes & ~OdDb::kAllGridLineTypes) != 0 || gridLineTypes == 0 ||
      (rowTypes & ~(OdDbTableTypes::kDataRow | OdDbTableTypes::kTitleRow | OdDbTableTypes::kHeaderRow)) != 0 ||
      rowTypes == 0)
    return eInvalidInput;
  assertWriteEnabled();
  for (OdDbTableTypes::RowType t : {OdDbTableTypes::kDataRow, OdDbTableTypes::kTitleRow, OdDbTableTypes::kHeaderRow})
    if (rowTypes & t)
    {
      // The stored bits are the hidden lines, so zero shows everything. With 2 hidden, hiding 4
      // gives 6, and showing 2 then leaves 4.
      OdUInt8& hidden = m_hiddenGrid[gridSlot(t)];
      hidden = visible == OdDb::kVisible ? OdUInt8(hidden & ~gridLineTypes) : OdUInt8(hidden | gridLineTypes);
    }
  return eOk;
}
OdDb::Visibility OdDbTable::gridVisibility(OdDb::GridLineType gridLineType, OdDbTableTypes::RowType rowType) const
{
  assertReadEnabled();
  const int slot = gridSlot(rowType);
  if (slot < 0)
    return OdDb::kVisible;
  // Invisible only if all the bits asked for are hidden; a mixed state reads as visible. With 2
  // hidden, asking for 6 gives kVisible.
  return (m_hiddenGrid[slot] & gridLineType) == gridLineType && gridLineType != 0 ? OdDb::kInvisible : OdDb::kVisible;
}

OdResult OdDbTable::mergeCells(OdUInt32 minRow, OdUInt32 maxRow, OdUInt32 minColumn, OdUInt32 maxColumn)
{
  assertReadEnabled();
  if (minRow > maxRow || minColumn > maxColumn || maxRow >= m_rowHeights.size() || maxColumn >= m_columnWidths.size())
    return eInvalidInput;
  // Ranges include both ends, so equal ends mean one cell. That is accepted, but no block is
  // recorded.
  if (minRow == maxRow && minColumn == maxColumn)
    return eOk;
  OdDbTableMergeRange range;
  range.minRow = minRow;
  range.maxRow = maxRow;
  range.minColumn = minColumn;
  range.maxColumn = maxColumn;
  // Blocks may not overlap, so a cell lies in one block at most; isMergedCell relies on this when
  // it stops at the first hit.
  for (const OdDbTableMergeRange& m : m_merges)
    if (m.overlaps(range))
      return eInvalidInput;
  assertWriteEnabled();
  m_merges.push_back(range);
  return eOk;
}
OdResult OdDbTable::unmergeCells(OdUInt32 minRow, OdUInt32 maxRow, OdUInt32 minColumn, OdUInt32 maxColumn)
{
  assertReadEnabled();
  for (size_t i = 0; i < m_merges.size(); ++i)
  {
    const OdDbTableMergeRange& m = m_merges[i];
    // The range must match a block exactly; a part of one, or a larger range around it, ends in
    // eInvalidInput.
    if (m.minRow == minRow && m.maxRow == maxRow && m.minColumn == minColumn && m.maxColumn == maxColumn)
    {
      assertWriteEnabled();
      // The reference m is no longer valid after the erase, so the search has to end here.
      m_merges.erase(m_merges.begin() + long(i));
      return eOk;
    }
  }
  return eInvalidInput;
}
bool OdDbTable::isMergedCell(OdUInt32 row, OdUInt32 column, OdDbTableMergeRange* range) const
{
  assertReadEnabled();
  for (const OdDbTableMergeRange& m : m_merges)
    if (m.contains(row, column))
    {
      // range may be null when only the answer matters. It stays untouched when the cell is in no
      // block.
      if (range)
        *range = m;
      return true;
    }
  return false;
}
ODDB_GET(OdDbTable, std::vector<OdDbTableMergeRange>, mergedRanges, m_merges)
void OdDbTable::recomputeTableBlock(bool)
{
  // Looks with read access first, so a table with nothing to drop need not be open for write.
  assertReadEnabled();
  const OdUInt32 rows = m_rowHeights.size(), columns = m_columnWidths.size();
  bool outside = false;
  for (const OdDbTableMergeRange& m : m_merges)
    outside = outside || m.maxRow >= rows || m.maxColumn >= columns;
  if (!outside)
    return;
  assertWriteEnabled();
  // A block that sticks out goes as a whole and is not cut to fit: one on rows 1 to 3 is lost when
  // the table shrinks to 3 rows, whose last index is 2.
  m_merges.erase(std::remove_if(m_merges.begin(), m_merges.end(),
                                [&](const OdDbTableMergeRange& m) { return m.maxRow >= rows || m.maxColumn >= columns; }),
                 m_merges.end());
}
// Adapts the merged blocks to rows or columns inserted or deleted at the given index. It works on
// the indices as they were before the change and does not look at the size of the grid.
void OdDbTable::shiftMerges(bool rows, OdUInt32 at, OdUInt32 count, bool removed)
{
  std::vector<OdDbTableMergeRange> kept;
  for (OdDbTableMergeRange m : m_merges)
  {
    // References into the copy m, so one piece of code serves rows and columns, and m_merges stays
    // unchanged until the swap at the end.
    OdUInt32& lo = rows ? m.minRow : m.minColumn;
    OdUInt32& hi = rows ? m.maxRow : m.maxColumn;
    if (!removed)
    {
      // Inserted inside a block widens it; before it moves it.
      if (at <= lo)
        lo += count;
      if (at <= hi)
        hi += count;
    }
    else
    {
      if (at + count <= lo)
      {
        lo -= count;
        hi -= count;
      }
      else if (at <= hi)
      {
        // The deleted lines leave the block; a block of one cell is no merge.
        const OdUInt32 from = std::max(lo, at), to = std::min(hi, at + count - 1);
        // Counts only deleted lines that belong to the block. For a block on 2 to 5 and 4 lines
        // deleted at 4, from is 4 and to is 5, so 2 are gone and 2 to 3 remains.
        const OdUInt32 gone = to - from + 1;
        if (hi - lo + 1 <= gone)
          continue;
        // Some lines survive here, so a deletion that starts before the block ends inside it, and
        // the survivors move by the full count: a block on 3 to 6 with 3 lines deleted at 2
        // becomes 2 to 3.
        if (at < lo)
        {
          lo = at;
          hi -= count;
        }
        else
          hi -= gone;
      }
    }
    // Looks at both directions, as the test above sees only the one being deleted: a block of 2
    // rows and 1 column that loses a row ends here.
    if (m.minRow == m.maxRow && m.minColumn == m.maxColumn)
      continue;
    kept.push_back(m);
  }
  m_merges.swap(kept);
}

ODDB_GET_SET_REF(OdDbTable, OdDbObjectId, tableStyle, setTableStyle, m_style)
ODDB_GET_SET_REF(OdDbTable, OdGePoint3d, position, setPosition, m_position)
ODDB_GET(OdDbTable, OdGeVector3d, direction, m_direction)
OdResult OdDbTable::setDirection(const OdGeVector3d& direction)
{
  // A zero vector cannot be normalised. The stored direction must have length 1, as
  // subGetGeomExtents multiplies it by the table's width.
  if (direction.isZeroLength())
    return eInvalidInput;
  assertWriteEnabled();
  m_direction = direction.normal();
  return eOk;
}
ODDB_GET(OdDbTable, OdGeVector3d, normal, m_normal)
OdResult OdDbTable::setNormal(const OdGeVector3d& normal)
{
  if (normal.isZeroLength())
    return eInvalidInput;
  assertWriteEnabled();
  m_normal = normal.normal();
  return eOk;
}
ODDB_GET_SET(OdDbTable, bool, isTitleSuppressed, suppressTitleRow, m_titleSuppressed)
ODDB_GET_SET(OdDbTable, bool, isHeaderSuppressed, suppressHeaderRow, m_headerSuppressed)

OdResult OdDbTable::subTransformBy(const OdGeMatrix3d& xform)
{
  // A non-uniform scale or a shear would need different factors for heights, widths and text,
  // while one factor is applied to them all below.
  if (!xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  const double s = xform.scale();
  m_position.transformBy(xform);
  m_direction.transformBy(xform);
  // The matrix scales the vector too. The scale goes into the lengths below, so leaving it in the
  // direction would count it twice in the extents.
  m_direction.normalize();
  m_normal.transformBy(xform);
  m_normal.normalize();
  for (OdUInt32 i = 0; i < m_rowHeights.size(); ++i)
    m_rowHeights[i] *= s;
  for (OdUInt32 i = 0; i < m_columnWidths.size(); ++i)
    m_columnWidths[i] *= s;
  for (OdUInt32 i = 0; i < m_cells.size(); ++i)
  {
    m_cells[i].textHeight *= s;
    // The -1 of a cell without its own margin is a mark, not a length, and stays as it is; 0.06
    // under a scale of 2 becomes 0.12.
    for (double& m : m_cells[i].margins)
      if (m > 0.0)
        m *= s;
  }
  return eOk;
}

OdResult OdDbTable::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  if (m_rowHeights.isEmpty() || m_columnWidths.isEmpty())
    return eInvalidExtents;
  // Rows run against normal x direction. With normal +Z and direction +X that product is +Y, so
  // down is -Y and the position is the top left corner: 5 wide and 1 high at the origin spans (0,
  // -1) to (5, 0).
  const OdGeVector3d down = -m_normal.crossProduct(m_direction).normal();
  const OdGeVector3d across = m_direction * width();
  const OdGeVector3d along = down * height();
  extents = OdGeExtents3d();
  // All four corners go in, since for a turned table two opposite ones need not reach the full
  // extents.
  extents.addPoint(m_position);
  extents.addPoint(m_position + across);
  extents.addPoint(m_position + along);
  extents.addPoint(m_position + across + along);
  return eOk;
}

// One list of fields for both directions keeps reading and writing in the same order; Self is
// const when writing.
template <class Self, class Io>
void OdDbTable::fileFields(Self& self, const Io& io)
{
  io(self.m_style, self.m_position, self.m_direction, self.m_normal, self.m_titleSuppressed, self.m_headerSuppressed);
}

OdResult OdDbTable::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbTable"), version))
    return pFiler->filerStatus();
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  // From here on the data goes into locals and is assigned together at the end, so a file that
  // fails a check cannot leave cells that do not match the grid.
  OdGeDoubleArray rows, columns;
  if (!readLengths(pFiler, rows) || !readLengths(pFiler, columns))
    return pFiler->filerStatus();
  const OdInt32 n = OdDbAnnoFiling::readCount(pFiler);
  if (n < 0)
    return pFiler->filerStatus();
  // Finding a cell by row and column relies on this count, so it is checked before any cell is
  // read: 4 rows and 3 columns need 12 cells.
  if (static_cast<OdUInt32>(n) != rows.size() * columns.size() || !validLengths(rows) || !validLengths(columns))
  {
    pFiler->setError(eInvalidDrawing, OD_T("OdDbTable: cells do not fit the rows and columns"));
    return eInvalidDrawing;
  }
  OdArray<OdDbTableCell> cells;
  cells.resize(static_cast<OdUInt32>(n));
  for (OdInt32 i = 0; i < n && pFiler->filerStatus() == eOk; ++i)
  {
    readCell(pFiler, cells[i]);
    // A version 1 cell ends here and keeps the defaults for its style, auto-scale and margins.
    if (version >= 2)
      readCellExtras(pFiler, cells[i]);
  }
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  OdStringArray names;
  std::vector<OdDbTableMergeRange> merges;
  // For a version 1 file the names, hidden lines and merges stay empty, and any the table had
  // before are replaced by that.
  OdUInt8 hidden[3] = {0, 0, 0};
  if (version >= 2)
  {
    const OdInt32 nNames = OdDbAnnoFiling::readCount(pFiler);
    if (nNames < 0)
      return pFiler->filerStatus();
    for (OdInt32 i = 0; i < nNames && pFiler->filerStatus() == eOk; ++i)
      names.append(pFiler->rdString());
    // Bits that stand for no grid line are dropped, not refused; setGridVisibility lets none in
    // either.
    for (OdUInt8& h : hidden)
      h = OdUInt8(pFiler->rdInt16() & OdDb::kAllGridLineTypes);
    const OdInt32 nMerges = OdDbAnnoFiling::readCount(pFiler);
    if (nMerges < 0)
      return pFiler->filerStatus();
    for (OdInt32 i = 0; i < nMerges && pFiler->filerStatus() == eOk; ++i)
    {
      OdDbTableMergeRange m;
      m.minRow = OdUInt32(pFiler->rdInt32());
      m.maxRow = OdUInt32(pFiler->rdInt32());
      m.minColumn = OdUInt32(pFiler->rdInt32());
      m.maxColumn = OdUInt32(pFiler->rdInt32());
      merges.push_back(m);
    }
    if (pFiler->filerStatus() != eOk)
      return pFiler->filerStatus();
    bool bad = names.size() > columns.size();
    for (size_t i = 0; i < merges.size() && !bad; ++i)
    {
      const OdDbTableMergeRange& m = merges[i];
      // A negative number in the file has become a huge unsigned one, -1 for instance 4294967295,
      // and so fails these tests.
      bad = m.minRow > m.maxRow || m.minColumn > m.maxColumn || m.maxRow >= rows.size() || m.maxColumn >= columns.size();
      // Compares each block with those before it, which covers every pair once and keeps the rule
      // of mergeCells.
      for (size_t j = 0; j < i && !bad; ++j)
        bad = m.overlaps(merges[j]);
    }
    if (bad)
    {
      pFiler->setError(eInvalidDrawing, OD_T("OdDbTable: column names or merged cells do not fit the table"));
      return eInvalidDrawing;
    }
  }
  m_rowHeights = rows;
  m_columnWidths = columns;
  m_cells = cells;
  m_columnNames = names;
  m_merges = merges;
  for (int i = 0; i < 3; ++i)
    m_hiddenGrid[i] = hidden[i];
  return eOk;
}

void OdDbTable::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  pFiler->wrInt32(static_cast<OdInt32>(m_rowHeights.size()));
  for (OdUInt32 i = 0; i < m_rowHeights.size(); ++i)
    pFiler->wrDouble(m_rowHeights[i]);
  pFiler->wrInt32(static_cast<OdInt32>(m_columnWidths.size()));
  for (OdUInt32 i = 0; i < m_columnWidths.size(); ++i)
    pFiler->wrDouble(m_columnWidths[i]);
  pFiler->wrInt32(static_cast<OdInt32>(m_cells.size()));
  for (OdUInt32 i = 0; i < m_cells.size(); ++i)
  {
    writeCell(pFiler, m_cells[i]);
    writeCellExtras(pFiler, m_cells[i]);
  }
  // The count cannot be derived from the columns, as there may be fewer names than columns.
  pFiler->wrInt32(static_cast<OdInt32>(m_columnNames.size()));
  for (OdUInt32 i = 0; i < m_columnNames.size(); ++i)
    pFiler->wrString(m_columnNames[i]);
  for (OdUInt8 h : m_hiddenGrid)
    pFiler->wrInt16(h);
  pFiler->wrInt32(static_cast<OdInt32>(m_merges.size()));
  for (const OdDbTableMergeRange& m : m_merges)
  {
    pFiler->wrInt32(OdInt32(m.minRow));
    pFiler->wrInt32(OdInt32(m.maxRow));
    pFiler->wrInt32(OdInt32(m.minColumn));
    pFiler->wrInt32(OdInt32(m.maxColumn));
  }
}

void OdDbTable::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbTable"));
  pFiler->wrObjectId(342, m_style);
  pFiler->wrPoint3d(10, m_position);
  pFiler->wrVector3d(11, m_direction);
  pFiler->wrVector3d(210, m_normal);
  pFiler->wrInt32(91, static_cast<OdInt32>(m_rowHeights.size()));
  pFiler->wrInt32(92, static_cast<OdInt32>(m_columnWidths.size()));
  for (OdUInt32 i = 0; i < m_rowHeights.size(); ++i)
    pFiler->wrDouble(141, m_rowHeights[i]);
  for (OdUInt32 i = 0; i < m_columnWidths.size(); ++i)
    pFiler->wrDouble(142, m_columnWidths[i]);
  // Texts carry no indices; dxfInFields places them by their sequence alone, row by row, so empty
  // cells must be written too.
  for (OdUInt32 i = 0; i < m_cells.size(); ++i)
    pFiler->wrString(1, m_cells[i].text);
  pFiler->wrBool(280, m_titleSuppressed);
  pFiler->wrBool(281, m_headerSuppressed);
}

OdResult OdDbTable::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = oddbStartDxfSection(OdDbEntity::dxfInFields(pFiler), pFiler, OD_T("AcDbTable"));
  if (res != eOk)
    return res;
  OdGeDoubleArray rows, columns;
  OdStringArray texts;
  // Held back until checked, so that a zero vector in the file does not replace the unit vectors.
  OdGeVector3d direction = m_direction, normal = m_normal;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 342: m_style = pFiler->rdObjectId(); break;
    case 10: pFiler->rdPoint3d(m_position); break;
    case 11: pFiler->rdVector3d(direction); break;
    case 210: pFiler->rdVector3d(normal); break;
    // The counts are taken off the filer but not kept: the number of heights and widths read gives
    // the size.
    case 91: case 92: pFiler->rdInt32(); break;
    case 141: rows.append(pFiler->rdDouble()); break;
    case 142: columns.append(pFiler->rdDouble()); break;
    case 1: texts.append(pFiler->rdString()); break;
    case 280: m_titleSuppressed = pFiler->rdBool(); break;
    case 281: m_headerSuppressed = pFiler->rdBool(); break;
    // A foreign item goes back for the next reader. A break would leave only the switch, hence the
    // goto.
    default: pFiler->pushBackItem(); goto done;
    }
  }
done:
  if (rows.isEmpty() || columns.isEmpty() || !validLengths(rows) || !validLengths(columns) ||
      texts.size() != rows.size() * columns.size() || direction.isZeroLength() || normal.isZeroLength())
    return eInvalidInput;
  // Cells keep their other settings where the grid did not change.
  if (rows.size() != m_rowHeights.size() || columns.size() != m_columnWidths.size())
  {
    // Cleared first so that no old cell lands in a wrong place: 2 by 3 and 3 by 2 both have six
    // cells, but index 3 is (1, 0) in one and (1, 1) in the other.
    m_cells.clear();
    m_cells.resize(texts.size());
  }
  for (OdUInt32 i = 0; i < texts.size(); ++i)
    m_cells[i].text = texts[i];
  m_rowHeights = rows;
  m_columnWidths = columns;
  m_direction = direction.normal();
  m_normal = normal.normal();
  // Names and merged blocks past a smaller grid go.
  if (m_columnNames.size() > m_columnWidths.size())
    m_columnNames.resize(m_columnWidths.size());
  recomputeTableBlock();
  return eOk;
}

// ============================================================================
// OdDbTableStyle

OdDbTableStyle::OdDbTableStyle()
{
  // Slot 1 is the title and slot 2 the header, as in rowSlot; the data rows in slot 0 keep the
  // defaults of OdDbTableStyleRow.
  m_rows[1].textHeight = 0.25;
  m_rows[1].alignment = OdDbTableTypes::kMiddleCenter;
  m_rows[2].alignment = OdDbTableTypes::kMiddleCenter;
}

namespace
{
// m_rows is written and read in slot order in DWG and DXF, so other numbers here would exchange
// the row types of stored styles.
int rowSlot(OdDbTableTypes::RowType rowType)
{
  switch (rowType)
  {
  case OdDbTableTypes::kDataRow: return 0;
  case OdDbTableTypes::kTitleRow: return 1;
  case OdDbTableTypes::kHeaderRow: return 2;
  default: return -1;
  }
}
void writeRowStyle(OdDbDwgFiler* pFiler, const OdDbTableStyleRow& r)
{
  pFiler->wrHardPointerId(r.textStyle);
  pFiler->wrDouble(r.textHeight);
  pFiler->wrInt16(r.alignment);
  r.color.dwgOut(pFiler);
  r.backgroundColor.dwgOut(pFiler);
}
void readRowStyle(OdDbDwgFiler* pFiler, OdDbTableStyleRow& r)
{
  r.textStyle = pFiler->rdHardPointerId();
  r.textHeight = pFiler->rdDouble();
  r.alignment = pFiler->rdInt16();
  r.color.dwgIn(pFiler);
  r.backgroundColor.dwgIn(pFiler);
}
} // namespace

ODDB_GET(OdDbTableStyle, OdString, getName, m_name)
OdResult OdDbTableStyle::setName(const OdString& name)
{
  if (name.isEmpty())
    return eInvalidInput;
  assertWriteEnabled();
  m_name = name;
  return eOk;
}
ODDB_GET_SET_REF(OdDbTableStyle, OdString, description, setDescription, m_description)
OdDb::FlowDirection OdDbTableStyle::flowDirection() const
{
  assertReadEnabled();
  return static_cast<OdDb::FlowDirection>(m_flow);
}
void OdDbTableStyle::setFlowDirection(OdDb::FlowDirection direction)
{
  assertWriteEnabled();
  m_flow = static_cast<OdInt16>(direction);
}
ODDB_GET_SET(OdDbTableStyle, double, horzCellMargin, setHorzCellMargin, m_horzMargin)
ODDB_GET_SET(OdDbTableStyle, double, vertCellMargin, setVertCellMargin, m_vertMargin)
ODDB_GET_SET(OdDbTableStyle, bool, isTitleSuppressed, suppressTitleRow, m_titleSuppressed)
ODDB_GET_SET(OdDbTableStyle, bool, isHeaderSuppressed, suppressHeaderRow, m_headerSuppressed)
OdResult OdDbTableStyle::getRowStyle(OdDbTableTypes::RowType rowType, OdDbTableStyleRow& style) const
{
  assertReadEnabled();
  const int slot = rowSlot(rowType);
  if (slot < 0)
    return eInvalidInput;
  style = m_rows[slot];
  return eOk;
}
OdResult OdDbTableStyle::setRowStyle(OdDbTableTypes::RowType rowType, const OdDbTableStyleRow& style)
{
  const int slot = rowSlot(rowType);
  if (slot < 0)
    return eInvalidInput;
  assertWriteEnabled();
  m_rows[slot] = style;
  return eOk;
}
void OdDbTableStyle::setTextStyle(const OdDbObjectId& styleId, int rowTypes)
{
  assertWriteEnabled();
  // The row types serve as bit flags, so one call can set several. Bits that match no row type are
  // ignored here, while setGridVisibility of the table refuses them.
  for (OdDbTableTypes::RowType t : {OdDbTableTypes::kDataRow, OdDbTableTypes::kTitleRow, OdDbTableTypes::kHeaderRow})
    if (rowTypes & t)
      m_rows[rowSlot(t)].textStyle = styleId;
}
OdResult OdDbTableStyle::setTextHeight(double height, int rowTypes)
{
  if (!(height > 0.0) || !std::isfinite(height))
    return eInvalidInput;
  assertWriteEnabled();
  for (OdDbTableTypes::RowType t : {OdDbTableTypes::kDataRow, OdDbTableTypes::kTitleRow, OdDbTableTypes::kHeaderRow})
    if (rowTypes & t)
      m_rows[rowSlot(t)].textHeight = height;
  return eOk;
}
OdDbObjectId OdDbTableStyle::textStyle(OdDbTableTypes::RowType rowType) const
{
  OdDbTableStyleRow r;
  return getRowStyle(rowType, r) == eOk ? r.textStyle : OdDbObjectId();
}
double OdDbTableStyle::textHeight(OdDbTableTypes::RowType rowType) const
{
  OdDbTableStyleRow r;
  // A type without a slot gives 0.0, a height that setTextHeight would refuse.
  return getRowStyle(rowType, r) == eOk ? r.textHeight : 0.0;
}

template <class Self, class Io>
void OdDbTableStyle::fileFields(Self& self, const Io& io)
{
  // m_flow is held as a number, so it is passed together with the range it must lie in, kLtoR to
  // kByStyle.
  io(self.m_name, self.m_description, self.m_horzMargin, self.m_vertMargin,
     odDbDwgCheckedEnum(self.m_flow, OdDb::kLtoR, OdDb::kByStyle, L"the flow direction"), self.m_titleSuppressed,
     self.m_headerSuppressed);
}

OdResult OdDbTableStyle::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The version number is shared with the table, so it rises for styles too, though the fields
  // read below are the same for each version.
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbTableStyle")))
    return pFiler->filerStatus();
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  for (auto& r : m_rows)
    readRowStyle(pFiler, r);
  // The fields are not tested one by one; the filer's status tells at the end whether a read
  // failed.
  return pFiler->filerStatus();
}

void OdDbTableStyle::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  for (const auto& r : m_rows)
    writeRowStyle(pFiler, r);
}

void OdDbTableStyle::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbTableStyle"));
  pFiler->wrString(3, m_description);
  pFiler->wrInt16(70, m_flow);
  pFiler->wrDouble(40, m_horzMargin);
  pFiler->wrDouble(41, m_vertMargin);
  pFiler->wrBool(280, m_titleSuppressed);
  pFiler->wrBool(281, m_headerSuppressed);
  // The rows go out as data, title, header without naming their type; the reader tells them apart
  // by counting.
  for (const auto& r : m_rows)
  {
    pFiler->wrObjectId(340, r.textStyle);
    pFiler->wrDouble(140, r.textHeight);
    pFiler->wrInt16(170, r.alignment);
  }
}

OdResult OdDbTableStyle::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = oddbStartDxfSection(OdDbObject::dxfInFields(pFiler), pFiler, OD_T("AcDbTableStyle"));
  if (res != eOk)
    return res;
  // One counter per code, since 340, 140 and 170 each come once per row: the second 140 is the
  // title's height whatever stands between. Starting at -1, the first ++ gives slot 0, and a
  // fourth item of one kind is refused.
  int styleRow = -1, heightRow = -1, alignRow = -1;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 3: m_description = pFiler->rdString(); break;
    case 70:
    {
      // Other programs write 0 (down) and 1 (up), this one wrote the direction itself.
      const OdInt16 flow = pFiler->rdInt16();
      // 0 and 1 are thus taken as down and up whoever wrote them; only other values are read as
      // the direction itself.
      m_flow = flow == 0 ? OdInt16(OdDb::kTtoB)
               : flow == 1 ? OdInt16(OdDb::kBtoT)
                           : OdInt16(odDbCheckedEnum(flow, OdDb::kLtoR, OdDb::kByStyle, L"the flow direction"));
      break;
    }
    case 40: m_horzMargin = pFiler->rdDouble(); break;
    case 41: m_vertMargin = pFiler->rdDouble(); break;
    case 280: m_titleSuppressed = pFiler->rdBool(); break;
    case 281: m_headerSuppressed = pFiler->rdBool(); break;
    case 340:
      if (++styleRow > 2)
        return eInvalidInput;
      m_rows[styleRow].textStyle = pFiler->rdObjectId();
      break;
    case 140:
      if (++heightRow > 2)
        return eInvalidInput;
      m_rows[heightRow].textHeight = pFiler->rdDouble();
      break;
    case 170:
      if (++alignRow > 2)
        return eInvalidInput;
      m_rows[alignRow].alignment = pFiler->rdInt16();
      break;
    // The first foreign code ends the style's data and goes back to the filer; running out of
    // items ends it just as well.
    default: pFiler->pushBackItem(); return eOk;
    }
  }
  return eOk;
}

OdDbObjectId odDbStandardTableStyleId(OdDbDatabase* pDb, bool createIfNotFound)
{
  if (!pDb)
    return OdDbObjectId();
  const OdDbObjectId dictId = pDb->getTableStyleDictionaryId(createIfNotFound);
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(dictId.openObject().get());
  if (pDict.isNull())
    return OdDbObjectId();
  const OdString name(OD_T("Standard"));
  if (pDict->has(name))
    return pDict->getAt(name);
  if (!createIfNotFound)
    return OdDbObjectId();
  // The dictionary is open for read until a style really has to be added, so finding an existing
  // one takes no write access.
  pDict->upgradeOpen();
  OdDbTableStylePtr pStyle = OdDbTableStyle::createObject();
  pStyle->setName(name);
  const OdDbObjectId textStyle = pDb->getTEXTSTYLE();
  // Without a valid text style in the database, the rows keep the id they were created with.
  if (textStyle.isValid())
    pStyle->setTextStyle(textStyle);
  return pDict->setAt(name, pStyle);
}
