#ifndef OD_DB_TABLE_H
#define OD_DB_TABLE_H

// Tables as data: rows and columns with their heights and widths, cells
// with text, value text, type, text style, height, alignment and colours,
// the table style, and the table's placement (position at the top left
// corner, direction of the rows, normal). Rows run down from the position.
// Table styles live in ACAD_TABLESTYLE.
#include "OdDbEntity.h"
#include "OdGeDoubleArray.h"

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

  bool operator==(const OdDbTableCell& o) const
  {
    return text == o.text && value == o.value && type == o.type && textStyle == o.textStyle &&
           textHeight == o.textHeight && alignment == o.alignment && contentColor == o.contentColor &&
           backgroundColor == o.backgroundColor && blockId == o.blockId;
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

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  OdResult dxfInFields(OdDbDxfFiler* pFiler) override;
  void dxfOutFields(OdDbDxfFiler* pFiler) const override;

protected:
  OdDbTable();
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  OdDbTableCell* cellAt(OdUInt32 row, OdUInt32 column);
  const OdDbTableCell* cellAt(OdUInt32 row, OdUInt32 column) const;
  static bool validLengths(const OdGeDoubleArray& lengths);

  OdGeDoubleArray m_rowHeights;
  OdGeDoubleArray m_columnWidths;
  OdArray<OdDbTableCell> m_cells;  // row by row
  OdDbObjectId m_style;
  OdGePoint3d m_position;
  OdGeVector3d m_direction = OdGeVector3d::kXAxis;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  bool m_titleSuppressed = false;
  bool m_headerSuppressed = false;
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

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  OdResult dxfInFields(OdDbDxfFiler* pFiler) override;
  void dxfOutFields(OdDbDxfFiler* pFiler) const override;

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
};
typedef OdSmartPtr<OdDbTableStyle> OdDbTableStylePtr;

#endif
