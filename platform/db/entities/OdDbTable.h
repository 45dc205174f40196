#ifndef OD_DB_TABLE_H
#define OD_DB_TABLE_H

// Tables as data: rows and columns with their heights and widths, cells
// with text, value text, type, text style, height, alignment and colours,
// the table style, and the table's placement (position at the top left
// corner, direction of the rows, normal). Rows run down from the position.
// Table styles live in ACAD_TABLESTYLE. Cells may carry a cell style
// ("_TITLE", "_HEADER", "_DATA" take the style's row look), margins, an
// auto-scale flag; cells can be merged, and grid lines shown or hidden per
// row type.
#include "OdDbEntity.h"
#include "OdGeDoubleArray.h"

#include <vector>

namespace OdDb
{
// Grid lines of a row: its top and bottom, the lines between rows of the
// same type, its outer and inner vertical lines. They combine as bits.
enum GridLineType
{
  kInvalidGridLine = 0,
  kHorzTop = 1,
  kHorzInside = 2,
  kHorzBottom = 4,
  kVertLeft = 8,
  kVertInside = 0x10,
  kVertRight = 0x20,
  kHorzGridLineTypes = 7,
  kVertGridLineTypes = 0x38,
  kOuterGridLineTypes = 0x2D,
  kInnerGridLineTypes = 0x12,
  kAllGridLineTypes = 0x3F
};
enum CellMargin
{
  kCellMarginTop = 1,
  kCellMarginLeft = 2,
  kCellMarginBottom = 4,
  kCellMarginRight = 8
};
}

namespace OdDbTableTypes
{
enum RowType { kUnknownRow = 0, kDataRow = 1, kTitleRow = 2, kHeaderRow = 4 };
enum CellAlignment
{
  kTopLeft = 1, kTopCenter = 2, kTopRight = 3, kMiddleLeft = 4, kMiddleCenter = 5, kMiddleRight = 6,
  kBottomLeft = 7, kBottomCenter = 8, kBottomRight = 9
};
}

struct OdDbTableCell
{
  OdString text;
  OdString value;
  OdInt16 type = OdDb::kTextCell;
  OdDbObjectId textStyle;
  double textHeight = 0.0;  // 0: the style's
  OdInt16 alignment = OdDbTableTypes::kTopLeft;
  OdCmColor contentColor = OdCmColor(OdCmEntityColor::kByBlock);
  OdCmColor backgroundColor = OdCmColor(OdCmEntityColor::kNone);
  OdDbObjectId blockId;
  OdString cellStyle;       // empty: the look of the cell's row type
  bool autoScale = false;   // text shrunk to fit between the margins
  // Top, left, bottom, right; below 0: the table style's margin.
  double margins[4] = {-1.0, -1.0, -1.0, -1.0};

  bool operator==(const OdDbTableCell& o) const
  {
    return text == o.text && value == o.value && type == o.type && textStyle == o.textStyle &&
           textHeight == o.textHeight && alignment == o.alignment && contentColor == o.contentColor &&
           backgroundColor == o.backgroundColor && blockId == o.blockId && cellStyle == o.cellStyle &&
           autoScale == o.autoScale && margins[0] == o.margins[0] && margins[1] == o.margins[1] &&
           margins[2] == o.margins[2] && margins[3] == o.margins[3];
  }
};

// A block of merged cells, inclusive.
struct OdDbTableMergeRange
{
  OdUInt32 minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;
  bool contains(OdUInt32 row, OdUInt32 column) const
  {
    return row >= minRow && row <= maxRow && column >= minColumn && column <= maxColumn;
  }
  bool overlaps(const OdDbTableMergeRange& o) const
  {
    return !(maxRow < o.minRow || minRow > o.maxRow || maxColumn < o.minColumn || minColumn > o.maxColumn);
  }
  bool operator==(const OdDbTableMergeRange& o) const
  {
    return minRow == o.minRow && maxRow == o.maxRow && minColumn == o.minColumn && maxColumn == o.maxColumn;
  }
};

class OdDbTable : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbTable);

  OdUInt32 numRows() const;
  OdUInt32 numColumns() const;
  // New rows and columns take the default height and width; at least one each.
  OdResult setSize(OdUInt32 rows, OdUInt32 columns);
  OdResult setNumRows(OdUInt32 rows);
  OdResult setNumColumns(OdUInt32 columns);
  OdResult insertRows(OdUInt32 row, double height, OdUInt32 count = 1);
  OdResult deleteRows(OdUInt32 row, OdUInt32 count = 1);
  OdResult insertColumns(OdUInt32 column, double width, OdUInt32 count = 1);
  OdResult deleteColumns(OdUInt32 column, OdUInt32 count = 1);
  double rowHeight(OdUInt32 row) const;
  OdResult setRowHeight(OdUInt32 row, double height);
  double columnWidth(OdUInt32 column) const;
  OdResult setColumnWidth(OdUInt32 column, double width);
  // Sums of the heights and widths.
  double height() const;
  double width() const;

  OdString textString(OdUInt32 row, OdUInt32 column) const;
  OdResult setTextString(OdUInt32 row, OdUInt32 column, const OdString& text);
  OdString value(OdUInt32 row, OdUInt32 column) const;
  OdResult setValue(OdUInt32 row, OdUInt32 column, const OdString& value);
  // The whole cell record (eInvalidIndex out of range).
  OdResult getCell(OdUInt32 row, OdUInt32 column, OdDbTableCell& cell) const;
  OdResult setCell(OdUInt32 row, OdUInt32 column, const OdDbTableCell& cell);
  OdDbTableTypes::RowType rowType(OdUInt32 row) const;

  // Column names (empty by default).
  OdString getColumnName(OdUInt32 column) const;
  OdResult setColumnName(OdUInt32 column, const OdString& name);
  OdString cellStyle(OdUInt32 row, OdUInt32 column) const;
  OdResult setCellStyle(OdUInt32 row, OdUInt32 column, const OdString& style);
  // The row type whose look a cell takes: its cell style's, else its row's.
  OdDbTableTypes::RowType cellRowType(OdUInt32 row, OdUInt32 column) const;
  bool isAutoScale(OdUInt32 row, OdUInt32 column) const;
  OdResult setAutoScale(OdUInt32 row, OdUInt32 column, bool autoScale);
  // One margin of a cell: its own, else the table style's (0.06 without one).
  double margin(OdUInt32 row, OdUInt32 column, OdDb::CellMargin which) const;
  // Margins as bits of OdDb::CellMargin; a negative value resets to the style's.
  OdResult setMargin(OdUInt32 row, OdUInt32 column, int margins, double value);

  // Grid lines: types and row types combine as bits (OdDb::GridLineType,
  // OdDbTableTypes::RowType). All are visible by default.
  OdResult setGridVisibility(int gridLineTypes, int rowTypes, OdDb::Visibility visible);
  OdDb::Visibility gridVisibility(OdDb::GridLineType gridLineType, OdDbTableTypes::RowType rowType) const;

  // Merging: the range must lie in the table and meet no other range.
  OdResult mergeCells(OdUInt32 minRow, OdUInt32 maxRow, OdUInt32 minColumn, OdUInt32 maxColumn);
  OdResult unmergeCells(OdUInt32 minRow, OdUInt32 maxRow, OdUInt32 minColumn, OdUInt32 maxColumn);
  // Whether the cell is in a merged block, and that block.
  bool isMergedCell(OdUInt32 row, OdUInt32 column, OdDbTableMergeRange* range = nullptr) const;
  std::vector<OdDbTableMergeRange> mergedRanges() const;
  // Brings the derived layout up to date: merged blocks that no longer fit
  // the grid are dissolved. The drawing is made from the data each time.
  void recomputeTableBlock(bool forceUpdate = true);

  OdDbObjectId tableStyle() const;
  void setTableStyle(const OdDbObjectId& styleId);
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  OdGeVector3d direction() const;
  OdResult setDirection(const OdGeVector3d& direction);
  OdGeVector3d normal() const;
  OdResult setNormal(const OdGeVector3d& normal);
  bool isTitleSuppressed() const;
  void suppressTitleRow(bool suppress);
  bool isHeaderSuppressed() const;
  void suppressHeaderRow(bool suppress);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbTable();
  ODDB_ENTITY_GEOMETRY_OVERRIDES;

private:
  OdDbTableCell* cellAt(OdUInt32 row, OdUInt32 column);
  const OdDbTableCell* cellAt(OdUInt32 row, OdUInt32 column) const;
  static bool validLengths(const OdGeDoubleArray& lengths);

  void shiftMerges(bool rows, OdUInt32 at, OdUInt32 count, bool removed);
  // One field of a cell, read (the fallback out of range) and set.
  template <class T>
  T cellField(OdUInt32 row, OdUInt32 column, T OdDbTableCell::*field, const T& fallback) const
  {
    assertReadEnabled();
    const OdDbTableCell* p = cellAt(row, column);
    return p ? p->*field : fallback;
  }
  template <class T>
  OdResult setCellField(OdUInt32 row, OdUInt32 column, T OdDbTableCell::*field, const T& value)
  {
    assertReadEnabled();
    if (!cellAt(row, column))
      return eInvalidIndex;
    assertWriteEnabled();
    cellAt(row, column)->*field = value;
    return eOk;
  }

  OdGeDoubleArray m_rowHeights;
  OdGeDoubleArray m_columnWidths;
  OdArray<OdDbTableCell> m_cells;  // row by row
  OdStringArray m_columnNames;
  std::vector<OdDbTableMergeRange> m_merges;
  OdUInt8 m_hiddenGrid[3] = {0, 0, 0};  // data, title, header: hidden line bits
  OdDbObjectId m_style;
  OdGePoint3d m_position;
  OdGeVector3d m_direction = OdGeVector3d::kXAxis;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  bool m_titleSuppressed = false;
  bool m_headerSuppressed = false;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbTable> OdDbTablePtr;

// The look of each kind of row (data, title, header).
struct OdDbTableStyleRow
{
  OdDbObjectId textStyle;
  double textHeight = 0.18;
  OdInt16 alignment = OdDbTableTypes::kTopLeft;
  OdCmColor color = OdCmColor(OdCmEntityColor::kByBlock);
  OdCmColor backgroundColor = OdCmColor(OdCmEntityColor::kNone);

  bool operator==(const OdDbTableStyleRow& o) const
  {
    return textStyle == o.textStyle && textHeight == o.textHeight && alignment == o.alignment && color == o.color &&
           backgroundColor == o.backgroundColor;
  }
};

class OdDbTableStyle : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbTableStyle);

  OdString getName() const;
  OdResult setName(const OdString& name);
  OdString description() const;
  void setDescription(const OdString& description);
  OdDb::FlowDirection flowDirection() const;
  void setFlowDirection(OdDb::FlowDirection direction);
  double horzCellMargin() const;
  void setHorzCellMargin(double margin);
  double vertCellMargin() const;
  void setVertCellMargin(double margin);
  bool isTitleSuppressed() const;
  void suppressTitleRow(bool suppress);
  bool isHeaderSuppressed() const;
  void suppressHeaderRow(bool suppress);
  // One row kind (kDataRow, kTitleRow, kHeaderRow); eInvalidInput for others.
  OdResult getRowStyle(OdDbTableTypes::RowType rowType, OdDbTableStyleRow& style) const;
  OdResult setRowStyle(OdDbTableTypes::RowType rowType, const OdDbTableStyleRow& style);
  OdDbObjectId textStyle(OdDbTableTypes::RowType rowType = OdDbTableTypes::kDataRow) const;
  double textHeight(OdDbTableTypes::RowType rowType = OdDbTableTypes::kDataRow) const;
  // Text style and height of the row types given as bits.
  void setTextStyle(const OdDbObjectId& styleId, int rowTypes = OdDbTableTypes::kDataRow | OdDbTableTypes::kTitleRow | OdDbTableTypes::kHeaderRow);
  OdResult setTextHeight(double height, int rowTypes = OdDbTableTypes::kDataRow | OdDbTableTypes::kTitleRow | OdDbTableTypes::kHeaderRow);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbTableStyle();

private:
  OdString m_name;
  OdString m_description;
  OdDbTableStyleRow m_rows[3];  // data, title, header
  double m_horzMargin = 0.06;
  double m_vertMargin = 0.06;
  OdInt16 m_flow = OdDb::kTtoB;
  bool m_titleSuppressed = false;
  bool m_headerSuppressed = false;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbTableStyle> OdDbTableStylePtr;

// The drawing's "Standard" table style, made in its table-style dictionary
// when missing and createIfNotFound (null id otherwise, or without a drawing).
OdDbObjectId odDbStandardTableStyleId(OdDbDatabase* pDb, bool createIfNotFound = true);

#endif
