#ifndef KVN_DB_TABLE_H
#define KVN_DB_TABLE_H

// A table stored in a drawing: a grid of cells with merged ranges, row
// heights and column widths, a display name, a UUID and the id of the object
// that made it. It is a database object (not an entity); the tables module
// registers its class, and kvnITablesModule::addTable puts it into the
// drawing's "KVN_TABLES" dictionary.
//
//   kvnDbTablePtr pTable = kvnDbTable::createObject();   // OdError 255 without the module
//   pTable->setRowHeight(0.4);                            // the default of every row
//   pTable->setRowHeight(0, 0.5);                         // row 0; wins over the default
//   kvnDbTable::Grid grid(3, kvnDbTable::Row(4));
//   grid[0][0] = kvnDbTable::Cell(OD_T("Name"), kvnDbTable::Cell::kMiddleLeft);
//   pTable->set(std::move(grid), kvnDbTable::MergeList{{0, 0, 1, 4}});
//
// Every field is filed through dwgOutFields/dwgInFields, led by a version
// number; a record of a newer version than this module knows is refused.
#include "OdCmColor.h"
#include "OdDbObject.h"
#include "OdString.h"

#include <map>
#include <memory>
#include <vector>

class kvnDbTable : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbTable);

  // The version dwgOutFields writes and the newest dwgInFields reads.
  static constexpr OdInt16 kCurrentVersion = 1;

  class Cell
  {
  public:
    // Where the text stands in the cell: rows of three from the top. Callers
    // use kMiddleLeft (3) for captions, kMiddleCenter (4) and kMiddleRight (5)
    // for figures.
    enum Alignment
    {
      kTopLeft = 0,
      kTopCenter = 1,
      kTopRight = 2,
      kMiddleLeft = 3,
      kMiddleCenter = 4,
      kMiddleRight = 5,
      kBottomLeft = 6,
      kBottomCenter = 7,
      kBottomRight = 8
    };
    static constexpr Alignment kDefaultAlignment = kMiddleCenter;
    static constexpr double kDefaultMargin = 0.06;

    Cell() = default;
    explicit Cell(const OdString& text) : m_text(text) {}
    Cell(const OdString& text, Alignment alignment) : m_text(text), m_alignment(alignment) {}

    const OdString& text() const { return m_text; }
    void setText(const OdString& text) { m_text = text; }
    // A second line of text (a unit or a note under the value).
    const OdString& secondText() const { return m_secondText; }
    void setSecondText(const OdString& text) { m_secondText = text; }

    Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Alignment alignment) { m_alignment = alignment; }

    double marginTop() const { return m_marginTop; }
    double marginLeft() const { return m_marginLeft; }
    double marginBottom() const { return m_marginBottom; }
    double marginRight() const { return m_marginRight; }
    void setMarginTop(double value) { m_marginTop = value; }
    void setMarginLeft(double value) { m_marginLeft = value; }
    void setMarginBottom(double value) { m_marginBottom = value; }
    void setMarginRight(double value) { m_marginRight = value; }

    // Text colour (ByLayer by default) and fill colour (none by default).
    const OdCmColor& textColor() const { return m_textColor; }
    void setTextColor(const OdCmColor& color) { m_textColor = color; }
    const OdCmColor& fillColor() const { return m_fillColor; }
    void setFillColor(const OdCmColor& color) { m_fillColor = color; }

    // Text height in drawing units; 0 takes the table's default.
    double textHeight() const { return m_textHeight; }
    void setTextHeight(double height) { m_textHeight = height; }
    // Text rotation in radians.
    double textRotation() const { return m_textRotation; }
    void setTextRotation(double angle) { m_textRotation = angle; }
    // Free bits for the table's users; filed unchanged.
    OdUInt32 flags() const { return m_flags; }
    void setFlags(OdUInt32 flags) { m_flags = flags; }

    bool operator==(const Cell& other) const;
    bool operator!=(const Cell& other) const { return !(*this == other); }

  private:
    OdString m_text;
    OdString m_secondText;
    Alignment m_alignment = kDefaultAlignment;
    double m_marginTop = kDefaultMargin;
    double m_marginLeft = kDefaultMargin;
    double m_marginBottom = kDefaultMargin;
    double m_marginRight = kDefaultMargin;
    OdCmColor m_textColor;
    OdCmColor m_fillColor = OdCmColor(OdCmEntityColor::kNone);
    double m_textHeight = 0.0;
    double m_textRotation = 0.0;
    OdUInt32 m_flags = 0;
  };

  // A merged range: its text stands in the first (top-left) cell.
  struct MergeItem
  {
    MergeItem() = default;
    MergeItem(unsigned short firstRow_, unsigned short firstColumn_, unsigned short rows_,
              unsigned short columns_)
      : firstRow(firstRow_), firstColumn(firstColumn_), rows(rows_), columns(columns_)
    {
    }
    bool operator==(const MergeItem& other) const
    {
      return firstRow == other.firstRow && firstColumn == other.firstColumn && rows == other.rows &&
             columns == other.columns;
    }
    bool operator!=(const MergeItem& other) const { return !(*this == other); }

    unsigned short firstRow = 0;
    unsigned short firstColumn = 0;
    unsigned short rows = 1;
    unsigned short columns = 1;
  };

  typedef std::vector<Cell> Row;
  typedef std::vector<Row> Grid;
  typedef std::vector<MergeItem> MergeList;

  // ---- Names
  OdString displayName() const;
  void setDisplayName(const OdString& name);
  // A lower-case RFC 4122 text; kept as given.
  OdString uuid() const;
  void setUUID(const OdString& uuid);
  // The object that made the table (the table's own id, as builders set it).
  OdDbObjectId creatorId() const;
  void setCreatorId(OdDbObjectId id);

  // ---- Sizes. A value set for one row or column wins over the default,
  // whichever of the two was set first.
  void setRowHeight(double height);
  void setColumnWidth(double width);
  void setRowHeight(unsigned short row, double height);
  void setColumnWidth(unsigned short column, double width);
  double defaultRowHeight() const;
  double defaultColumnWidth() const;
  double rowHeight(unsigned short row) const;
  double columnWidth(unsigned short column) const;
  // The values set for single rows and columns, by index.
  std::map<unsigned short, double> rowHeights() const;
  std::map<unsigned short, double> columnWidths() const;

  // ---- Content. The grid is a list of rows of one common length (at most
  // 65535 rows and columns); every merge lies inside the grid, spans at least
  // one cell and overlaps no other merge. Anything else is refused with false
  // and the table keeps what it held. The pointer form takes ownership of
  // both lists, also when it refuses them; null stands for an empty list.
  bool set(Grid grid, MergeList merges);
  bool set(std::unique_ptr<Grid> grid, std::unique_ptr<MergeList> merges);
  bool set(Grid* grid, MergeList* merges);

  unsigned short numRows() const;
  unsigned short numColumns() const;
  // Throws OdError(eInvalidIndex) outside the grid.
  const Cell& cell(unsigned short row, unsigned short column) const;
  Grid grid() const;
  MergeList merges() const;
  // The merge that covers a cell, or null.
  const MergeItem* mergeAt(unsigned short row, unsigned short column) const;

  // The reason why a grid and merge list would be refused; empty when they
  // are sound.
  static OdString checkContent(const Grid& grid, const MergeList& merges);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  kvnDbTable();

private:
  OdString m_displayName;
  OdString m_uuid;
  OdDbObjectId m_creatorId;
  double m_defaultRowHeight = 1.0;
  double m_defaultColumnWidth = 1.0;
  std::map<unsigned short, double> m_rowHeights;
  std::map<unsigned short, double> m_columnWidths;
  Grid m_grid;
  MergeList m_merges;
};
typedef OdSmartPtr<kvnDbTable> kvnDbTablePtr;

// Register and remove the class (the tables module's initApp and uninitApp).
void kvnDbTableInitClasses();
void kvnDbTableUninitClasses();

#endif
