/*
 * Draws a legend of the drawing's objects as a table that the entity holds itself and files within
 * its own record. BuildLegend collects the counts and lays out the whole table anew; subWorldDraw
 * draws the finished table and queues a rebuild command when another 2D representation is shown.
 * One legend can be the main one, stored as a text reference in the named objects dictionary, and
 * updateMainLegendId queues its rebuild. A set shared by all legends holds the drawings with such
 * a rebuild pending, until a build or an erase takes them out.
 */
#include "kvnObjectsLegend.h"
#include "kvnTerrainParents.h"

#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnBlockWalk.h"
#include "kvnDbVersion.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbFiler.h"
#include "OdDbRasterImage.h"
#include "OdDbTextStyleTable.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "IkvnDrawingIdentity.h"

#include <QCoreApplication>

#include <set>

ODRX_DEFINE_MEMBERS_EX(kvnObjectsLegend, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

namespace
{
const OdChar* const kMainLegendKey = OD_T("DbMainLegendId");
const OdInt32 kLegendVersion = 0;

// Looks the text up in the "QObject" context, the one QObject::tr uses.
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

bool is2D(int representation)
{
  return representation == kvnDbXBlock::kCAD2D || representation == kvnDbXBlock::kArtistic2D;
}

// A drawing in this set turns away further requests from updateMainLegendId, so whatever ends a
// pending rebuild must also remove it.
std::set<const OdDbDatabase*>& queuedRebuilds()
{
  static std::set<const OdDbDatabase*> queued;
  return queued;
}

// Puts the rebuild off to a console command that names the legend by its reference text, so no
// open object is kept meanwhile. It leaves the set of pending rebuilds to its callers.
void queueRebuild(OdDbDatabase* pDb, const OdDbObjectId& legendId)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnConsole* console = getConsole();
  if (!app || !console || !pDb)
    return;
  console->queueCommand(QStringLiteral("InvalidateEntity ") + app->objectReference(legendId), false, pDb, 0);
}

// One cell's text, look and margins; margins below 0 are the style's.
void writeCell(OdDbTable* table, OdUInt32 row, OdUInt32 column, const OdChar* style, const OdString& text,
               double margins)
{
  table->setCellStyle(row, column, style);
  table->setTextString(row, column, text);
  if (margins >= 0.0)
    table->setMargin(row, column, OdDb::kCellMarginLeft | OdDb::kCellMarginRight, margins);
}
} // namespace

kvnObjectsLegend::kvnObjectsLegend() = default;

void kvnObjectsLegend::Build()
{
  // The members go in by reference and BuildLegend assigns them to themselves; the layout repeats
  // with the stored position, style and height.
  BuildLegend(m_position, m_textStyleName, m_textHeight);
}

void kvnObjectsLegend::BuildLegend(const OdGePoint3d& position, const OdString& textStyleName, double textHeight)
{
  assertWriteEnabled();
  OdDbDatabase* pDb = database();
  // Taken out before collecting, so that a change reported from here on can queue the next
  // rebuild.
  queuedRebuilds().erase(pDb);
  int shown = pDb ? int(kvnOdDbXBlocksManager::currentRepresentationType(pDb, 0)) : int(kvnDbXBlock::kCAD2D);
  // The legend has symbols for the two flat representations only; under any other it is built with
  // those of CAD2D.
  if (!is2D(shown))
    shown = kvnDbXBlock::kCAD2D;
  m_representation = shown;
  m_position = position;
  m_textStyleName = textStyleName;
  m_textHeight = textHeight;
  m_legend.collect(pDb, shown);

  OdDbObjectId textStyle;
  if (pDb)
  {
    OdDbTextStyleTablePtr styles = pDb->getTextStyleTableId().safeOpenObject();
    // An unknown style name leaves the id null, and the cells below are set with that null id.
    if (styles->has(textStyleName))
      textStyle = styles->getAt(textStyleName);
  }
  // The title and header take two rows, and each category adds a name row and a total row to its
  // items. Two categories with 3 and 1 items need 4 + 4 + 2 = 10 rows.
  const OdUInt32 rows = OdUInt32(m_legend.totalItemCount() + 2 * m_legend.categoryCount() + 2);
  if (m_table.isNull())
  {
    m_table = OdDbTable::createObject();
    if (pDb)
      m_table->setDatabaseDefaults(pDb);
    // The title row shows its outer border only, the header and data rows show all their lines.
    // This is set once, when the table is made.
    m_table->setGridVisibility(OdDb::kHorzTop | OdDb::kHorzBottom | OdDb::kVertLeft | OdDb::kVertRight,
                               OdDbTableTypes::kTitleRow, OdDb::kVisible);
    m_table->setGridVisibility(OdDb::kAllGridLineTypes, OdDbTableTypes::kHeaderRow | OdDbTableTypes::kDataRow,
                               OdDb::kVisible);
  }
  OdDbTable* table = m_table.get();
  // Undoes the title's merge from the last build before the size changes. The test also keeps
  // numRows() - 1 from wrapping around on a new, empty table.
  if (table->numRows() && table->numColumns())
    table->unmergeCells(0, table->numRows() - 1, 0, table->numColumns() - 1);
  table->setSize(rows, 3);
  // The drawing's "Standard" style is taken as it is (made when missing):
  // the legend's texts are set on its own cells, other tables keep theirs.
  if (pDb)
    table->setTableStyle(odDbStandardTableStyleId(pDb, true));
  table->setPosition(position);
  const double h = textHeight;
  for (OdUInt32 r = 0; r < rows; ++r)
    table->setRowHeight(r, 8.0 * h);
  for (OdUInt32 c = 0; c < 3; ++c)
    table->setColumnWidth(c, 8.0 * h);
  // The name column is wider than the other two. At a height of 2.5 the rows are 20 high and the
  // columns 20, 50 and 20 wide.
  table->setColumnWidth(1, 20.0 * h);
  // Text heights by row kind, from the heights of rows 0, 1 and 2.
  const double titleText = 0.5 * 8.0 * h, headerText = 0.3 * 8.0 * h, dataText = 0.25 * 8.0 * h;
  // A rebuild clears what the last layout wrote: no stale count stays. Below
  // the title every cell is centred and scaled to fit.
  for (OdUInt32 r = 0; r < rows; ++r)
    for (OdUInt32 c = 0; c < 3; ++c)
    {
      OdDbTableCell cell;
      cell.textStyle = textStyle;
      // At h = 2.5 the title text is 10 high, the header texts 6 and the data texts 5.
      cell.textHeight = r == 0 ? titleText : r == 1 ? headerText : dataText;
      if (r > 0)
      {
        cell.alignment = OdDbTableTypes::kMiddleCenter;
        cell.autoScale = true;
      }
      table->setCell(r, c, cell);
    }
  writeCell(table, 0, 0, OD_T("_TITLE"), tr("Legend"), -1.0);
  const OdChar* const columns[3] = {OD_T("COL_SYMBOL"), OD_T("COL_NAME"), OD_T("COL_QTY")};
  const char* const headers[3] = {"Symbol", "Name", "Quantity"};
  for (OdUInt32 c = 0; c < 3; ++c)
  {
    table->setColumnName(c, columns[c]);
    writeCell(table, 1, c, OD_T("_HEADER"), tr(headers[c]), -1.0);
  }
  // Starts below the title and header. The loops must advance r by exactly the rows counted above:
  // one for the category name, one per item and one for the total.
  OdUInt32 r = 2;
  for (int ci = 0; ci < m_legend.categoryCount(); ++ci)
  {
    const LegendCategory* category = m_legend.categoryAt(ci);
    writeCell(table, r, 1, OD_T("_DATA"), OdString::fromQString(category->name), h / 2.0);
    ++r;
    int total = 0;
    for (const LegendItem& item : category->items)
    {
      // An item whose symbol record is invalid or erased keeps an empty symbol cell; its name and
      // count are still listed and enter the total.
      if (item.blockRecordId.isValid() && !item.blockRecordId.isErased())
      {
        // Pictures in a symbol show within their clipping.
        kvnForEachEntityInBlock(item.blockRecordId, [](OdDbEntity* entity, const OdGeMatrix3d&, bool&) {
          if (!entity->isKindOf(OdDbRasterImage::desc()))
            return;
          // Opened again through its id, because changing the display option needs write access.
          OdDbRasterImagePtr image = entity->objectId().safeOpenObject(OdDb::kForWrite);
          image->setDisplayOpt(OdDbRasterImage::kClip, true);
        }, false);
        OdDbTableCell cell;
        // Read back first, so that the text style, height, alignment and scaling set above survive
        // when the cell becomes a block cell.
        table->getCell(r, 0, cell);
        cell.type = OdDb::kBlockCell;
        cell.blockId = item.blockRecordId;
        cell.cellStyle = OD_T("_DATA");
        table->setCell(r, 0, cell);
        table->setAutoScale(r, 0, true);
        table->setMargin(r, 0, OdDb::kCellMarginLeft | OdDb::kCellMarginRight, h / 3.0);
      }
      writeCell(table, r, 1, OD_T("_DATA"), OdString::fromQString(item.name), h / 2.0);
      writeCell(table, r, 2, OD_T("_DATA"), OdString().format(OD_T("%d"), item.count), h / 2.0);
      total += item.count;
      ++r;
    }
    writeCell(table, r, 1, OD_T("_DATA"), OD_T("Total"), h / 2.0);
    // The sum of this category's counts: items of 3 and 2 give 5.
    writeCell(table, r, 2, OD_T("_DATA"), OdString().format(OD_T("%d"), total), h / 2.0);
    ++r;
  }
  // Merges the title across the three columns; the next build takes this apart before resizing.
  table->mergeCells(0, 0, 0, 2);
  // The table is displayed from its block, so this comes last, when every cell has its final
  // content.
  table->recomputeTableBlock(true);
}

// ---- the main legend

void kvnObjectsLegend::setMainLegendId(OdDbDatabase* pDb)
{
  assertWriteEnabled();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!pDb || !app)
    return;
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  // A missing entry, or one that is no field, gives null here; a new field is then put under the
  // key.
  OdDbFieldPtr field = OdDbField::cast(nod->getAt(kMainLegendKey).openObject(OdDb::kForWrite).get());
  const bool isNew = field.isNull();
  if (isNew)
    field = OdDbField::createObject();
  // Stores the reference text that getMainLegendId resolves again. The legend must already be in
  // the drawing, since the text is made from its object id.
  field->setFieldCode(OdString::fromQString(app->objectReference(objectId())), OdDbField::kTextField);
  if (isNew)
    nod->setAt(kMainLegendKey, field);
}

// Opens everything for read. Each missing link, from the service to the text, gives a null id; a
// returned id may still be that of an erased legend, which updateMainLegendId checks.
OdDbObjectId kvnObjectsLegend::getMainLegendId(OdDbDatabase* pDb)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!pDb || !app)
    return OdDbObjectId();
  OdDbDictionaryPtr nod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject().get());
  if (nod.isNull())
    return OdDbObjectId();
  OdDbFieldPtr field = OdDbField::cast(nod->getAt(kMainLegendKey).openObject().get());
  if (field.isNull())
    return OdDbObjectId();
  const QString reference = field->getFieldCode(OdDbField::kTextField).toQString();
  return reference.isEmpty() ? OdDbObjectId() : app->objectIdFromReference(reference, pDb);
}

void kvnObjectsLegend::resetMainLegendId(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  OdDbDictionaryPtr nod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject().get());
  if (nod.isNull())
    return;
  OdDbFieldPtr field = OdDbField::cast(nod->getAt(kMainLegendKey).openObject(OdDb::kForWrite).get());
  // The entry itself stays; its empty text is what getMainLegendId takes for no main legend.
  if (!field.isNull())
    field->setFieldCode(OdString(), OdDbField::kTextField);
}

void kvnObjectsLegend::updateMainLegendId(OdDbDatabase* pDb)
{
  if (!pDb || queuedRebuilds().count(pDb))
    return;
  const OdDbObjectId legendId = getMainLegendId(pDb);
  if (legendId.isNull() || legendId.isErased() || legendId.openObject().isNull())
    return;
  // Tested before the drawing is marked as pending: without a console no command is queued, and
  // the mark would then block later requests.
  if (!getConsole() || !IkvnServices::instance())
    return;
  queuedRebuilds().insert(pDb);
  queueRebuild(pDb, legendId);
}

bool kvnObjectsLegend::isMainLegendRebuildQueued(OdDbDatabase* pDb)
{
  return pDb && queuedRebuilds().count(pDb) != 0;
}

// ---- drawing, transforms, erasing

bool kvnObjectsLegend::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // True tells the caller that no drawing per viewport is to follow, also when there is nothing to
  // show.
  if (m_table.isNull())
    return true;
  OdDbDatabase* pDb = database();
  const int shown = pDb ? int(kvnOdDbXBlocksManager::currentRepresentationType(pDb, 0)) : int(kvnDbXBlock::kCAD2D);
  bool threeD = false;
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* view = pDb ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr)
      threeD = view->is3D();
  // A 3D view shows no legend and queues no rebuild. A drawing without a view counts as flat.
  if (threeD)
    return true;
  pWd->geometry().draw(m_table);
  // The symbols are those of the 2D representation shown, CAD2D under any other.
  if ((is2D(shown) ? shown : int(kvnDbXBlock::kCAD2D)) != m_representation)
  {
    // The symbols of the other representation come with a rebuild.
    m_representation = shown;
    // A legend outside the drawing has no valid id for the command to name.
    if (objectId().isValid())
      queueRebuild(pDb, objectId());
  }
  return true;
}

OdResult kvnObjectsLegend::subTransformBy(const OdGeMatrix3d& xform)
{
  if (m_table.isNull())
    return eOk;
  // The stored position moves along with the table, because the next Build places the table by it.
  m_position.transformBy(xform);
  const OdResult res = m_table->transformBy(xform);
  // Only an object in the drawing can be redrawn by its id. The result returned is that of the
  // table's transform.
  if (objectId().isValid())
    if (IkvnViewSystem* views = getViewSystem())
      views->redrawObject(objectId(), database());
  return res;
}

OdResult kvnObjectsLegend::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  return m_table.isNull() ? eInvalidExtents : m_table->getGeomExtents(extents);
}

OdResult kvnObjectsLegend::subErase(bool erasing)
{
  if (erasing)
  {
    // Erasing any legend leaves the drawing without a main legend.
    resetMainLegendId(database());
    // With the legend gone no build may come to clear the mark, which would hold up a later main
    // legend. Reviving an erased legend skips this block and does not make it the main one again.
    queuedRebuilds().erase(database());
  }
  return OdDbEntity::subErase(erasing);
}

// ---- filing

void kvnObjectsLegend::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt32(kLegendVersion);
  // Tells the reader whether a table's fields follow inline. The order from here on has to match
  // readLegendFields.
  pFiler->wrBool(!m_table.isNull());
  if (!m_table.isNull())
    m_table->dwgOutFields(pFiler);
  pFiler->wrInt16(OdInt16(m_representation));
  pFiler->wrPoint3d(m_position);
  pFiler->wrString(m_textStyleName);
  pFiler->wrDouble(m_textHeight);
  m_unitTransform.dwgOutFields(pFiler);
}

OdResult kvnObjectsLegend::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  return kvnReadStampedFields<OdDbEntity>(*this, pFiler, &kvnObjectsLegend::readLegendFields,
                                          [&] { return readLegendFields(pFiler); });
}

OdResult kvnObjectsLegend::readLegendFields(OdDbDwgFiler* pFiler)
{
  // Read into locals: a refused record leaves the legend as it was. The
  // version word is not looked at: every version has this layout.
  pFiler->rdInt32();
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  const bool hasTable = pFiler->rdBool();
  OdDbTablePtr table;
  if (hasTable)
  {
    table = OdDbTable::createObject();
    // While it is being read the legend may not belong to a drawing yet; the filer's drawing then
    // supplies the defaults.
    OdDbDatabase* pDb = database() ? database() : pFiler->database();
    if (pDb)
      table->setDatabaseDefaults(pDb);
    const OdResult read = table->dwgInFields(pFiler);
    if (read != eOk)
      return read;
  }
  const OdInt32 representation = pFiler->rdInt16();
  const OdGePoint3d position = pFiler->rdPoint3d();
  const OdString styleName = pFiler->rdString();
  const double height = pFiler->rdDouble();
  // Reads into a copy of the present transform, so that a failure leaves the member untouched.
  kvnFieldEntityUnitTransform units = m_unitTransform;
  // The filer's own error goes first; eInvalidInput is returned when the transform refuses its
  // fields though the filer is still fine.
  if (!units.dwgInFields(pFiler) || pFiler->filerStatus() != eOk)
    return pFiler->filerStatus() != eOk ? pFiler->filerStatus() : eInvalidInput;
  if (hasTable)
    m_table = table;
  m_representation = representation;
  m_position = position;
  m_textStyleName = styleName;
  m_textHeight = height;
  m_unitTransform = units;
  return eOk;
}
