#include "kvnDbTable.h"

#include "OdDbAccessors.h"
#include "OdDbFiler.h"
#include "OdRxClass.h"

#include <vector>

ODRX_DEFINE_MEMBERS_EX(kvnDbTable, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVN_TABLE"), OD_T("kvnTables"))

namespace {

constexpr OdUInt32 kMaxIndexCount = 65535;

bool isValidAlignment(OdInt16 value)
{
  return value >= kvnDbTable::Cell::kTopLeft && value <= kvnDbTable::Cell::kBottomRight;
}

void writeSizes(OdDbDwgFiler* pFiler, const std::map<unsigned short, double>& sizes)
{
  pFiler->wrUInt32(static_cast<OdUInt32>(sizes.size()));
  for (const auto& entry : sizes)
  {
    pFiler->wrUInt16(entry.first);
    pFiler->wrDouble(entry.second);
  }
}

std::map<unsigned short, double> readSizes(OdDbDwgFiler* pFiler, const wchar_t* what)
{
  const OdUInt32 count = pFiler->rdUInt32();
  if (count > kMaxIndexCount + 1)
    throw OdError(eInvalidDrawing, OdString().format(L"kvnDbTable: %u %ls cannot be", count, what));
  std::map<unsigned short, double> sizes;
  for (OdUInt32 i = 0; i < count; ++i)
  {
    const OdUInt16 index = pFiler->rdUInt16();
    sizes[index] = pFiler->rdDouble();
  }
  return sizes;
}

} // namespace

bool kvnDbTable::Cell::operator==(const Cell& other) const
{
  return m_text == other.m_text && m_secondText == other.m_secondText && m_alignment == other.m_alignment &&
         m_marginTop == other.m_marginTop && m_marginLeft == other.m_marginLeft &&
         m_marginBottom == other.m_marginBottom && m_marginRight == other.m_marginRight &&
         m_textColor == other.m_textColor && m_fillColor == other.m_fillColor &&
         m_textHeight == other.m_textHeight && m_textRotation == other.m_textRotation && m_flags == other.m_flags;
}

kvnDbTable::kvnDbTable() = default;

ODDB_GET_SET_REF(kvnDbTable, OdString, displayName, setDisplayName, m_displayName)
ODDB_GET_SET_REF(kvnDbTable, OdString, uuid, setUUID, m_uuid)
ODDB_GET_SET(kvnDbTable, OdDbObjectId, creatorId, setCreatorId, m_creatorId)
ODDB_SET(kvnDbTable, double, setRowHeight, m_defaultRowHeight)
ODDB_SET(kvnDbTable, double, setColumnWidth, m_defaultColumnWidth)

void kvnDbTable::setRowHeight(unsigned short row, double height)
{
  assertWriteEnabled();
  m_rowHeights[row] = height;
}

void kvnDbTable::setColumnWidth(unsigned short column, double width)
{
  assertWriteEnabled();
  m_columnWidths[column] = width;
}

ODDB_GET(kvnDbTable, double, defaultRowHeight, m_defaultRowHeight)
ODDB_GET(kvnDbTable, double, defaultColumnWidth, m_defaultColumnWidth)

double kvnDbTable::rowHeight(unsigned short row) const
{
  assertReadEnabled();
  auto it = m_rowHeights.find(row);
  return it != m_rowHeights.end() ? it->second : m_defaultRowHeight;
}

double kvnDbTable::columnWidth(unsigned short column) const
{
  assertReadEnabled();
  auto it = m_columnWidths.find(column);
  return it != m_columnWidths.end() ? it->second : m_defaultColumnWidth;
}

std::map<unsigned short, double> kvnDbTable::rowHeights() const
{
  assertReadEnabled();
  return m_rowHeights;
}

std::map<unsigned short, double> kvnDbTable::columnWidths() const
{
  assertReadEnabled();
  return m_columnWidths;
}

OdString kvnDbTable::checkContent(const Grid& grid, const MergeList& merges)
{
  if (grid.size() > kMaxIndexCount)
    return OdString().format(L"the grid has %llu rows, more than %u", (unsigned long long)grid.size(), kMaxIndexCount);
  const size_t columns = grid.empty() ? 0 : grid.front().size();
  if (!grid.empty() && columns == 0)
    return OdString(L"the rows of the grid hold no cells");
  if (columns > kMaxIndexCount)
    return OdString().format(L"the grid has %llu columns, more than %u", (unsigned long long)columns, kMaxIndexCount);
  for (size_t r = 0; r < grid.size(); ++r)
    if (grid[r].size() != columns)
      return OdString().format(L"row %llu has %llu cells where row 0 has %llu", (unsigned long long)r,
                               (unsigned long long)grid[r].size(), (unsigned long long)columns);
  // Cells taken by the merges seen so far: a second merge on one of them overlaps.
  std::vector<bool> taken(grid.size() * columns, false);
  for (size_t m = 0; m < merges.size(); ++m)
  {
    const MergeItem& item = merges[m];
    if (item.rows == 0 || item.columns == 0)
      return OdString().format(L"merge %llu spans no cell", (unsigned long long)m);
    if (size_t(item.firstRow) + item.rows > grid.size() || size_t(item.firstColumn) + item.columns > columns)
      return OdString().format(L"merge %llu (%u, %u, %u, %u) reaches outside the grid of %llu x %llu",
                               (unsigned long long)m, item.firstRow, item.firstColumn, item.rows, item.columns,
                               (unsigned long long)grid.size(), (unsigned long long)columns);
    for (size_t r = item.firstRow; r < size_t(item.firstRow) + item.rows; ++r)
      for (size_t c = item.firstColumn; c < size_t(item.firstColumn) + item.columns; ++c)
      {
        if (taken[r * columns + c])
          return OdString().format(L"merge %llu (%u, %u, %u, %u) overlaps an earlier merge at (%llu, %llu)",
                                   (unsigned long long)m, item.firstRow, item.firstColumn, item.rows,
                                   item.columns, (unsigned long long)r, (unsigned long long)c);
        taken[r * columns + c] = true;
      }
  }
  return OdString();
}

bool kvnDbTable::set(Grid grid, MergeList merges)
{
  if (!checkContent(grid, merges).isEmpty())
    return false;
  assertWriteEnabled();
  m_grid = std::move(grid);
  m_merges = std::move(merges);
  return true;
}

bool kvnDbTable::set(std::unique_ptr<Grid> grid, std::unique_ptr<MergeList> merges)
{
  return set(grid ? std::move(*grid) : Grid(), merges ? std::move(*merges) : MergeList());
}

bool kvnDbTable::set(Grid* grid, MergeList* merges)
{
  return set(std::unique_ptr<Grid>(grid), std::unique_ptr<MergeList>(merges));
}

unsigned short kvnDbTable::numRows() const
{
  assertReadEnabled();
  return static_cast<unsigned short>(m_grid.size());
}

unsigned short kvnDbTable::numColumns() const
{
  assertReadEnabled();
  return static_cast<unsigned short>(m_grid.empty() ? 0 : m_grid.front().size());
}

const kvnDbTable::Cell& kvnDbTable::cell(unsigned short row, unsigned short column) const
{
  assertReadEnabled();
  if (row >= m_grid.size() || column >= m_grid[row].size())
    throw OdError(eInvalidIndex, OdString().format(L"kvnDbTable: no cell (%u, %u) in a grid of %u x %u", row,
                                                   column, numRows(), numColumns()));
  return m_grid[row][column];
}

kvnDbTable::Grid kvnDbTable::grid() const
{
  assertReadEnabled();
  return m_grid;
}

kvnDbTable::MergeList kvnDbTable::merges() const
{
  assertReadEnabled();
  return m_merges;
}

const kvnDbTable::MergeItem* kvnDbTable::mergeAt(unsigned short row, unsigned short column) const
{
  assertReadEnabled();
  for (const MergeItem& item : m_merges)
    if (row >= item.firstRow && row < item.firstRow + item.rows && column >= item.firstColumn &&
        column < item.firstColumn + item.columns)
      return &item;
  return nullptr;
}

void kvnDbTable::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kCurrentVersion);
  pFiler->wrString(m_displayName);
  pFiler->wrString(m_uuid);
  pFiler->wrSoftPointerId(m_creatorId);
  pFiler->wrDouble(m_defaultRowHeight);
  pFiler->wrDouble(m_defaultColumnWidth);
  writeSizes(pFiler, m_rowHeights);
  writeSizes(pFiler, m_columnWidths);

  const OdUInt32 columns = m_grid.empty() ? 0 : static_cast<OdUInt32>(m_grid.front().size());
  pFiler->wrUInt32(static_cast<OdUInt32>(m_grid.size()));
  pFiler->wrUInt32(columns);
  for (const Row& row : m_grid)
    for (const Cell& c : row)
    {
      pFiler->wrString(c.text());
      pFiler->wrString(c.secondText());
      pFiler->wrInt16(static_cast<OdInt16>(c.textAlignment()));
      pFiler->wrDouble(c.marginTop());
      pFiler->wrDouble(c.marginLeft());
      pFiler->wrDouble(c.marginBottom());
      pFiler->wrDouble(c.marginRight());
      c.textColor().dwgOut(pFiler);
      c.fillColor().dwgOut(pFiler);
      pFiler->wrDouble(c.textHeight());
      pFiler->wrDouble(c.textRotation());
      pFiler->wrUInt32(c.flags());
    }
  pFiler->wrUInt32(static_cast<OdUInt32>(m_merges.size()));
  for (const MergeItem& item : m_merges)
  {
    pFiler->wrUInt16(item.firstRow);
    pFiler->wrUInt16(item.firstColumn);
    pFiler->wrUInt16(item.rows);
    pFiler->wrUInt16(item.columns);
  }
}

OdResult kvnDbTable::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  const OdInt16 version = pFiler->rdInt16();
  if (version < 1 || version > kCurrentVersion)
    throw OdError(eInvalidFileVersion,
                  OdString().format(L"kvnDbTable data of version %d cannot be read: this tables module reads "
                                    L"versions 1 to %d",
                                    int(version), int(kCurrentVersion)));

  // Everything is read into locals first, so that a broken record changes nothing.
  const OdString displayName = pFiler->rdString();
  const OdString uuid = pFiler->rdString();
  const OdDbObjectId creatorId = pFiler->rdSoftPointerId();
  const double defaultRowHeight = pFiler->rdDouble();
  const double defaultColumnWidth = pFiler->rdDouble();
  std::map<unsigned short, double> rowHeights = readSizes(pFiler, L"row heights");
  std::map<unsigned short, double> columnWidths = readSizes(pFiler, L"column widths");

  const OdUInt32 rows = pFiler->rdUInt32();
  const OdUInt32 columns = pFiler->rdUInt32();
  if (rows > kMaxIndexCount || columns > kMaxIndexCount)
    throw OdError(eInvalidDrawing, OdString().format(L"kvnDbTable: a grid of %u x %u cannot be", rows, columns));
  Grid grid;
  for (OdUInt32 r = 0; r < rows; ++r)
  {
    Row row;
    for (OdUInt32 c = 0; c < columns; ++c)
    {
      Cell cell;
      cell.setText(pFiler->rdString());
      cell.setSecondText(pFiler->rdString());
      const OdInt16 alignment = pFiler->rdInt16();
      if (!isValidAlignment(alignment))
        throw OdError(eInvalidDrawing, OdString().format(L"kvnDbTable: cell (%u, %u) has the unknown alignment %d",
                                                         r, c, int(alignment)));
      cell.setTextAlignment(static_cast<Cell::Alignment>(alignment));
      cell.setMarginTop(pFiler->rdDouble());
      cell.setMarginLeft(pFiler->rdDouble());
      cell.setMarginBottom(pFiler->rdDouble());
      cell.setMarginRight(pFiler->rdDouble());
      OdCmColor color;
      color.dwgIn(pFiler);
      cell.setTextColor(color);
      color.dwgIn(pFiler);
      cell.setFillColor(color);
      cell.setTextHeight(pFiler->rdDouble());
      cell.setTextRotation(pFiler->rdDouble());
      cell.setFlags(pFiler->rdUInt32());
      row.push_back(cell);
    }
    grid.push_back(std::move(row));
  }
  const OdUInt32 mergeCount = pFiler->rdUInt32();
  MergeList merges;
  for (OdUInt32 m = 0; m < mergeCount; ++m)
  {
    MergeItem item;
    item.firstRow = pFiler->rdUInt16();
    item.firstColumn = pFiler->rdUInt16();
    item.rows = pFiler->rdUInt16();
    item.columns = pFiler->rdUInt16();
    merges.push_back(item);
  }
  res = pFiler->filerStatus();
  if (res != eOk)
    return res;
  const OdString problem = checkContent(grid, merges);
  if (!problem.isEmpty())
    throw OdError(eInvalidDrawing, OdString(L"kvnDbTable: ") + problem);

  m_displayName = displayName;
  m_uuid = uuid;
  m_creatorId = creatorId;
  m_defaultRowHeight = defaultRowHeight;
  m_defaultColumnWidth = defaultColumnWidth;
  m_rowHeights = std::move(rowHeights);
  m_columnWidths = std::move(columnWidths);
  m_grid = std::move(grid);
  m_merges = std::move(merges);
  return eOk;
}

void kvnDbTableInitClasses()
{
  if (!kvnDbTable::desc())
    kvnDbTable::rxInit();
}

void kvnDbTableUninitClasses()
{
  if (kvnDbTable::desc())
    kvnDbTable::rxUninit();
}
