// The lawn's two tables (rolls and material report) and its drawing:
// labels, cut lines and the tables, none of them in the database.
#include "kvnDbLawn.h"
#include "kvnLawnPlacement.h"
#include "kvnLawnReport.h"

#include "OdDbPolyline.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdGiWorldDraw.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace
{
// Looks the text up under the context "kvnDbLawn"; with no translation loaded Qt hands the source
// text back, so a missing entry shows in English and not as a blank.
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnDbLawn", text));
}

// Gives a null id for no database, an empty name or a name the table lacks. styleCells tests the
// id before it uses it, so an unknown style leaves the cells' own style in place.
OdDbObjectId textStyleIdOf(OdDbDatabase* db, const OdString& name)
{
  if (!db)
    return OdDbObjectId();
  OdDbTextStyleTablePtr table = db->getTextStyleTableId().openObject(OdDb::kForRead);
  if (table.isNull() || name.isEmpty() || !table->has(name))
    return OdDbObjectId();
  return table->getAt(name);
}

// A table with the set-up both tables share: grid lines shown (the title
// row's outer borders, every line of the header and data rows), the
// drawing's "Standard" table style in the lawn's text style and size, rows
// of 4 text sizes, the title in cell (0, 0).
OdSmartPtr<OdDbTable> newTable(OdDbDatabase* db, const OdGePoint3d& at, const OdString& title, OdUInt32 rows,
                               OdUInt32 columns, double columnWidth, double ts, const OdDbObjectId& textStyle)
{
  OdSmartPtr<OdDbTable> table = OdDbTable::createObject();
  if (db)
    table->setDatabaseDefaults(db);
  table->setGridVisibility(OdDb::kOuterGridLineTypes, OdDbTableTypes::kTitleRow, OdDb::kVisible);
  table->setGridVisibility(OdDb::kAllGridLineTypes, OdDbTableTypes::kHeaderRow | OdDbTableTypes::kDataRow,
                           OdDb::kVisible);
  const OdDbObjectId standard = odDbStandardTableStyleId(db);
  if (OdDbTableStylePtr style = OdDbTableStyle::cast(standard.openObject().get()))
  {
    // The style belongs to the drawing and other tables may use it, so it is opened for write only
    // if the data row's style or height differs. A text size of zero or less leaves its height
    // alone.
    if (style->textStyle(OdDbTableTypes::kDataRow) != textStyle || style->textHeight(OdDbTableTypes::kDataRow) != ts)
    {
      style->upgradeOpen();
      style->setTextStyle(textStyle);
      if (ts > 0.0)
        style->setTextHeight(ts);
    }
    table->setTableStyle(standard);
  }
  // The size comes first because the loops below address rows and columns that must already exist.
  // With a text size of 0.3 each row is 1.2 high.
  table->setSize(rows, columns);
  table->setPosition(at);
  for (OdUInt32 r = 0; r < rows; ++r)
    table->setRowHeight(r, 4.0 * ts);
  for (OdUInt32 c = 0; c < columns; ++c)
    table->setColumnWidth(c, columnWidth);
  table->setTextString(0, 0, title);
  return table;
}
// The cells' look: the lawn's text style in every cell; text of half the
// title row's height, 0.3 of a header row's and a quarter of a data row's;
// the cell styles "_TITLE", "_HEADER" and "_DATA"; rows from the header on
// centred and auto-scaled; left and right margins of half a text size from
// the given row on; the title row merged across.
void styleCells(OdDbTable* table, const OdDbObjectId& style, double ts, OdUInt32 firstMarginRow)
{
  for (OdUInt32 r = 0; r < table->numRows(); ++r)
  {
    // With a text size of 0.3 and rows 1.2 high this gives 0.6 for the title, 0.36 for the header
    // and 0.3 for data, so data text comes out at the lawn's own size.
    const double share = r == 0 ? 0.5 : r == 1 ? 0.3 : 0.25;
    for (OdUInt32 c = 0; c < table->numColumns(); ++c)
    {
      OdDbTableCell cell;
      if (table->getCell(r, c, cell) != eOk)
        continue;
      if (style.isValid())
        cell.textStyle = style;
      cell.textHeight = share * table->rowHeight(r);
      cell.cellStyle = r == 0 ? OdString(OD_T("_TITLE")) : r == 1 ? OdString(OD_T("_HEADER")) : OdString(OD_T("_DATA"));
      if (r >= 1)
      {
        cell.alignment = OdDbTableTypes::kMiddleCenter;
        cell.autoScale = true;
      }
      // The changes sit in the local cell until this call writes them back. The margin is set on
      // the table itself, after it.
      table->setCell(r, c, cell);
      if (r >= firstMarginRow)
        table->setMargin(r, c, OdDb::kCellMarginLeft | OdDb::kCellMarginRight, 0.5 * ts);
    }
  }
  // Both callers make at least three columns, so the unsigned subtraction cannot wrap. Merging
  // waits until every title cell has been styled.
  table->mergeCells(0, 0, 0, table->numColumns() - 1);
  // updateTables asks for the extents right after building, so the table's block has to match the
  // texts and sizes by then.
  table->recomputeTableBlock(true);
}
} // namespace

// Makes as many part columns as the fullest roll needs, framed by the roll number, the rest and
// the used share. Rolls with 2 and 4 pieces give 7 columns, with the rest in column 5 and the used
// share in column 6; the shorter roll leaves two part cells blank. Without rows the result is a
// null pointer, which the callers test.
OdSmartPtr<OdDbTable> buildRollsTable(OdDbDatabase* db, const OdGePoint3d& at, const OdString& title,
                                      const OdArray<LawnRollRow>& rows, const OdString& textStyle, double ts)
{
  if (rows.isEmpty())
    return OdSmartPtr<OdDbTable>();
  OdUInt32 p = 0;
  for (const LawnRollRow& row : rows)
    p = std::max(p, OdUInt32(row.partIds.size()));
  const OdDbObjectId style = textStyleIdOf(db, textStyle);
  OdSmartPtr<OdDbTable> table = newTable(db, at, title, rows.size() + 2, p + 3, 10.0 * ts, ts, style);
  // The column names stay untranslated, while the header texts below go through tr.
  table->setColumnName(0, OD_T("NrRoll"));
  for (OdUInt32 k = 0; k < p; ++k)
    table->setColumnName(1 + k, OD_T("PartID"));
  table->setColumnName(p + 1, OD_T("Rest"));
  table->setColumnName(p + 2, OD_T("Used"));
  table->setTextString(1, 0, tr("Nr Roll"));
  for (OdUInt32 k = 0; k < p; ++k)
    table->setTextString(1, 1 + k, tr("Part ID"));
  table->setTextString(1, p + 1, tr("Rest"));
  table->setTextString(1, p + 2, tr("Used %"));
  for (OdUInt32 i = 0; i < rows.size(); ++i)
  {
    const LawnRollRow& row = rows[i];
    OdString number;
    number.format(OD_T("%u"), unsigned(i + 1));
    table->setTextString(2 + i, 0, number);
    // The row's own piece count bounds the loop, so it cannot reach the rest column. partLengths
    // is read with the same index and must be at least as long as partIds.
    for (OdUInt32 k = 0; k < row.partIds.size(); ++k)
    {
      OdString cell;
      cell.format(OD_T("%ls (%ls)"), row.partIds[k].c_str(), formatDistance(db, row.partLengths[k]).c_str());
      table->setTextString(2 + i, 1 + k, cell);
    }
    table->setTextString(2 + i, p + 1, formatDistance(db, row.rest));
    char used[32];
    // %g drops trailing zeros and keeps six significant digits: 87.5 prints as "87.5%", 100 as
    // "100%" and 66.6666667 as "66.6667%".
    std::snprintf(used, sizeof used, "%g%%", row.usedPercent);
    table->setTextString(2 + i, p + 2, OdString(used));
  }
  styleCells(table, style, ts, 1);
  return table;
}

// The first entry of the rows is the header, so fewer than two mean there is nothing to report and
// the result is null. The title takes table row 0, which puts entry r into table row r + 1.
OdSmartPtr<OdDbTable> buildReportTable(OdDbDatabase* db, const OdGePoint3d& at, const LawnReport& report,
                                       const OdString& textStyle, double ts)
{
  std::vector<std::vector<OdString>> rows;
  buildReportRows(report, db, rows);
  if (rows.size() < 2)
    return OdSmartPtr<OdDbTable>();
  const OdDbObjectId style = textStyleIdOf(db, textStyle);
  OdSmartPtr<OdDbTable> table = newTable(db, at, report.name, OdUInt32(rows.size() + 1), 3, 12.0 * ts, ts, style);
  // Overrides the 12 text sizes newTable gave every column, to make the first one wider.
  table->setColumnWidth(0, 20.0 * ts);
  // The header entry serves twice, as column names here and as visible text in the loop below. The
  // second bound guards against entries with fewer than three cells.
  for (OdUInt32 c = 0; c < 3 && c < rows[0].size(); ++c)
    table->setColumnName(c, rows[0][c]);
  for (OdUInt32 r = 0; r < rows.size(); ++r)
    for (OdUInt32 c = 0; c < 3 && c < rows[r].size(); ++c)
      table->setTextString(r + 1, c, rows[r][c]);
  styleCells(table, style, ts, 2);
  return table;
}

// Rebuilds both tables from the present layout and, when a place is given, shifts them together to
// a free spot. The box of both grows as each table reports valid extents; if neither does, nothing
// is moved.
void kvnDbLawn::updateTables(const TablePlace* place)
{
  assertWriteEnabled();
  OdDbDatabase* db = database();
  OdArray<LawnRollRow> rows;
  buildRollRows(this, rows);
  LawnReport report;
  fillLawnReport(db, this, report);
  // The report goes below the rolls table.
  OdGeExtents3d both, box;
  m_rollsTable = buildRollsTable(db, m_reportPosition, m_name, rows, m_textStyle, m_textSize);
  if (!m_rollsTable.isNull() && m_rollsTable->getGeomExtents(box) == eOk && box.isValidExtents())
  {
    both.addExt(box);
    // A rolls table whose box ends at y = 10, with a distance of 2, puts the report at y = 8.
    // Without a rolls table the report takes the position unchanged.
    m_reportPosition = OdGePoint3d(box.minPoint().x, box.minPoint().y - m_distanceBetweenRoll, box.minPoint().z);
  }
  m_reportTable = buildReportTable(db, m_reportPosition, report, m_textStyle, m_textSize);
  if (!m_reportTable.isNull() && m_reportTable->getGeomExtents(box) == eOk && box.isValidExtents())
    both.addExt(box);
  // Under the roll sheet, else beside the lawn, else beside the sheet, where they meet nothing and lie
  // inside the ground: both tables moved there as built.
  if (!place || !place->surroundings || !both.isValidExtents())
    return;
  // The place as built heads the list, four around the surroundings follow and four around the
  // sheet's box are added if that is valid: nine candidates at most.
  std::vector<OdGeExtents3d> places{both};
  for (const kvnLawnPlacement::Side side :
       {kvnLawnPlacement::kBelow, kvnLawnPlacement::kRight, kvnLawnPlacement::kLeft, kvnLawnPlacement::kAbove})
    places.push_back(place->surroundings->beside(both, side, place->gap));
  if (place->sheetBox.isValidExtents())
    for (const kvnLawnPlacement::Side side :
         {kvnLawnPlacement::kAbove, kvnLawnPlacement::kRight, kvnLawnPlacement::kLeft, kvnLawnPlacement::kBelow})
      places.push_back(kvnLawnPlacement::beside(both, place->sheetBox, side, place->gap));
  const OdGeExtents3d chosen = place->surroundings->choose(places);
  // Only the minimum corners are compared, so the chosen box gives a shift and no new size. The
  // stored position and both tables take the same shift, which keeps the distance between them.
  const OdGeVector3d move = chosen.minPoint() - both.minPoint();
  if (move.isZeroLength())
    return;
  m_reportPosition += move;
  for (OdSmartPtr<OdDbTable>* table : {&m_rollsTable, &m_reportTable})
    if (!table->isNull())
      (*table)->setPosition((*table)->position() + move);
}

bool kvnDbLawn::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  if (!kvnDbPolyShapeBase::subWorldDraw(draw))
    return false;
  // A lawn outside any drawing has no database of its own; the one kept from the layout then
  // supplies the defaults for its texts and lines.
  OdDbDatabase* db = database() ? database() : m_layoutDatabase.get();
  for (const Label& label : m_labels)
  {
    OdGeVector3d direction;
    OdInt32 alignment = 0;
    if (!drawnLabel(label, direction, alignment))
      continue;
    OdDbTextPtr text = OdDbText::createObject();
    if (db)
      text->setDatabaseDefaults(db);
    text->setTextString(label.text);
    if (m_textStyleId.isValid())
      text->setTextStyle(m_textStyleId);
    text->setHeight(m_textSize);
    text->setNormal(label.normal);
    text->setRotation(std::atan2(direction.y, direction.x));
    // The low four bits hold the horizontal mode and the next four the vertical one: 17 is 0x11,
    // centred and in the middle; 33 is 0x21, centred at the top. Values beyond the named ones fall
    // to right and top.
    const OdInt32 h = alignment & 0x0F, v = alignment & 0xF0;
    text->setHorizontalMode(h == 0 ? OdDb::kTextLeft : h == 1 ? OdDb::kTextCenter : OdDb::kTextRight);
    text->setVerticalMode(v == 0 ? OdDb::kTextBottom : v == 0x10 ? OdDb::kTextVertMid : OdDb::kTextTop);
    // Bottom, middle and top are not the baseline default, so the alignment point and not the
    // position places the text. adjustAlignment derives the position from it and needs the string,
    // style, height and modes set before.
    text->setAlignmentPoint(label.position);
    text->adjustAlignment(db);
    draw->geometry().draw(text.get());
  }
  for (const Segment& segment : m_rollSegments)
  {
    OdDbPolylinePtr line = OdDbPolyline::createObject();
    if (db)
      line->setDatabaseDefaults(db);
    line->addVertexAt(0, OdGePoint2d(segment.start.x, segment.start.y));
    line->addVertexAt(1, OdGePoint2d(segment.end.x, segment.end.y));
    // The polyline is flat: its vertices carry x and y, and the start point alone gives the
    // height.
    line->setElevation(segment.start.z);
    line->setColor(segment.color);
    line->setLinetypeScale(0.01);
    // An index below zero or past the list falls back to entry 0, which is why an empty list must
    // be ruled out first. An invalid id leaves the line's default linetype.
    if (!m_segmentLinetypes.isEmpty())
    {
      const unsigned index = segment.linetype >= 0 && unsigned(segment.linetype) < m_segmentLinetypes.size()
                               ? unsigned(segment.linetype)
                               : 0u;
      if (m_segmentLinetypes[index].isValid())
        line->setLinetype(m_segmentLinetypes[index]);
    }
    draw->geometry().draw(line.get());
  }
  for (const OdSmartPtr<OdDbTable>* table : {&m_rollsTable, &m_reportTable})
    if (!table->isNull())
      draw->geometry().draw(table->get());
  return true;
}
