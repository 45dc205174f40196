/*
 * Turns a copy of a drawing into plain polylines and block references, so the entities of the open
 * drawing stay as they are. kvnWriteExchangeDrawing saves the drawing to a temporary file, reads
 * it back as the copy and changes that copy in a fixed order: main border, the walk over its
 * entities, block objects, materials, then the save to the target. Curve-like entities are sampled
 * through fillPolylineFromSpline, and placed objects become references to a 2D symbol record. One
 * kvnPlainExport serves the whole walk and shares its record cache between entities. The block
 * objects must outlive the walk, because placed objects read their symbol and scale from them.
 */
#include "kvnVozizazoExchange.h"

#include "kvnExchangeXData.h"

#include "CObjectsLegendManager.h"

#include "IkvnBlocks.h"
#include "kvnBlockWalk.h"
#include "IkvnDocuments.h"
#include "TMeshConversions.h"
#include "kvnDbAreaFill.h"
#include "kvnDbBorder.h"
#include "kvnDbLinearFill.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbSwimPool.h"
#include "kvnDbVersion.h"
#include "kvnDbXBlock.h"
#include "kvnObjectsLegend.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSiteExchangeRow.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdStreamBuf.h"

#include <Geom_BSplineCurve.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryFile>

#include <vector>

namespace {

// Five degrees: the deflection of the export's sampling.
constexpr double kExportDeflection = 0.08726646259971647;

// The defaults come from the database of the given entity, so call this while that entity still
// belongs to a drawing. The polyline itself is in no drawing yet: the caller appends it or hands
// an id over to it.
OdDbPolylinePtr newPolyline(OdDbEntity* like)
{
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  polyline->setDatabaseDefaults(like->database());
  return polyline;
}

// The entity hands its id and handle to the plain entity, which keeps its own
// extended data and takes the entity's extension dictionary. The parameters
// are written after: only an object in a drawing can register "KVN".
void handOver(OdDbEntity* entity, OdDbEntity* plain)
{
  entity->upgradeOpen();
  entity->handOverTo(plain, false, true);
}

// The order is fixed: the polyline is created while the entity still has its database, filled,
// given the id, and only then written with the parameters.
void replaceBySpline(OdDbEntity* entity, const OdDbSpline* spline)
{
  OdDbPolylinePtr polyline = newPolyline(entity);
  fillPolylineFromSpline(polyline, spline);
  handOver(entity, polyline);
  writeParametersToXData(entity, polyline);
}

// A kind without an exchange row counts as not plain. The caller casts to OdDbSpline without a
// runtime check, so plainAtExport may be set only for kinds derived from it.
bool isSplineSiteEntity(const OdDbEntity* entity)
{
  const kvnSiteExchangeRow* row = kvnSiteKinds::capabilityOf<kvnSiteExchangeRow>(entity);
  return row && row->plainAtExport;
}

// The host's temporary folder, the system's without a host.
QString temporaryFolder()
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* services = app ? app->hostAppServices() : nullptr;
  const QString folder = services ? services->getTempPath().toQString() : QString();
  return folder.isEmpty() ? QDir::tempPath() : folder;
}

// The commit is reached only when writeFile returns. Whatever it throws, the stream is discarded
// first and the same exception goes on to the caller.
void writeCopy(OdDbDatabase* pDb, const QString& path)
{
  OdSmartPtr<OdWrFileBuf> stream = OdWrFileBuf::open(OdString::fromQString(path));
  try
  {
    pDb->writeFile(stream, OdDb::kDwg, OdDb::kDHL_1032, false, 16);
    stream->commit();
  }
  catch (...)
  {
    stream->discard();
    throw;
  }
}

// Unlike the entities met in the walk, the border hands nothing over: its polyline is appended to
// model space under a new id and handle. The parameters are read before the border is erased. A
// copy without a usable main border is left unchanged.
void exportMainBorder(OdDbDatabase* copy)
{
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(copy);
  if (borderId.isNull() || borderId.isErased())
    return;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForWrite));
  if (border.isNull())
    return;
  OdDbPolylinePtr polyline = newPolyline(border);
  fillPolylineFromSpline(polyline, border);
  OdDbBlockTableRecordPtr space = copy->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(polyline);
  writeParametersToXData(border, polyline);
  border->erase();
}

void eraseBlockObjects(OdDbDatabase* copy)
{
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(copy, ' ');
  for (const OdDbObjectId& record : blocks)
  {
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(record);
    if (block.isNull() || block->isErased())
      continue;
    block->upgradeOpen();
    block->erase();
  }
}

void removeOtherMaterials(OdDbDatabase* copy)
{
  OdDbDictionaryPtr materials = copy->getMaterialDictionaryId(true).safeOpenObject();
  const OdDbObjectId kept[] = {copy->globalMaterialId(), copy->byLayerMaterialId(), copy->byBlockMaterialId()};
  // The names are collected first so that the dictionary is not changed under its own iterator.
  // With the three kept materials and one called Brick, the list holds Brick alone; with only the
  // three it is empty and the dictionary is never opened for write.
  std::vector<OdString> names;
  for (OdDbDictionaryIteratorPtr it = materials->newIterator(); !it->done(); it->next())
    if (std::find(std::begin(kept), std::end(kept), it->objectId()) == std::end(kept))
      names.push_back(it->name());
  if (names.empty())
    return;
  materials->upgradeOpen();
  for (const OdString& name : names)
    materials->remove(name);
}

} // namespace

void kvnExchangeForEachEntity(OdDbDatabase* pDb, const std::function<void(OdDbEntity*, bool&)>& visit)
{
  if (IkvnBlocks* app = kvnFindService<IkvnBlocks>())
    app->forEachEntity(pDb, visit);
  else
    kvnForEachEntity(pDb, visit);
}

void fillPolylineFromSpline(OdDbPolyline* polyline, const OdDbSpline* spline)
{
  if (!polyline || !spline)
    return;
  const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(spline, false);
  if (curve.IsNull())
    return;
  TPolyline points;
  shapeEdgesToPolyline(kvnOCTools::ocApproximateWireFromCurve(opencascade::handle<Geom_Curve>(curve), kExportDeflection),
                       points, false);
  // New vertices go behind those already present: with three vertices in the polyline, the first
  // sampled point gets index 3. The negative widths leave the constant width in force.
  unsigned int index = polyline->numVerts();
  for (TVertex* v = points.firstVertex(); v; v = points.nextVertex(v))
    polyline->addVertexAt(index++, OdGePoint2d(v->x(), v->y()), 0.0, -1.0, -1.0);
  polyline->setClosed(points.isClosed());
}

// Looks in the cache first, so forty placed objects of one block bind its 2D representation once.
// A null result is not stored, and the next object of that block tries again.
OdDbObjectId kvnPlainExport::representationRecord(const OdDbObjectId& blockRecordId)
{
  const auto cached = m_representations.find(blockRecordId);
  if (cached != m_representations.end())
    return cached->second;
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(blockRecordId);
  if (block.isNull())
    return OdDbObjectId();
  block->bindXRef(kvnDbXBlock::kCAD2D);
  const OdDbObjectId record = kvnLegendSymbolRecord(block, kvnDbXBlock::kCAD2D);
  if (!record.isNull())
    m_representations[blockRecordId] = record;
  return record;
}

void kvnPlainExport::exportEntityAsPlain(OdDbEntity* entity, bool& stop)
{
  // Cleared before the first return, so no entity can end the walk. The cases below are tried in
  // order and the first match returns.
  stop = false;
  if (!entity)
    return;
  if (kvnDbSwimPool* pool = kvnDbSwimPool::cast(entity).get())
  {
    // A pool without an outline curve is taken as the curve itself. Either one is approximated by
    // a spline, the only input fillPolylineFromSpline accepts.
    OdDbCurvePtr outline = pool->getCurve();
    OdDbSplinePtr spline =
      kvnOCXSplineOps::ocApproximateSplineFromDbCurve(outline.isNull() ? OdDbCurvePtr(pool) : outline);
    OdDbPolylinePtr polyline = newPolyline(pool);
    fillPolylineFromSpline(polyline, spline);
    handOver(pool, polyline);
    writeParametersToXData(pool, polyline);
    return;
  }
  if (isSplineSiteEntity(entity))
  {
    replaceBySpline(entity, static_cast<OdDbSpline*>(entity));
    return;
  }
  if (kvnDbAreaFill* fill = kvnDbAreaFill::cast(entity).get())
  {
    fill->upgradeOpen();
    // The items are erased while the fill still stands in the drawing under its own id; after the
    // hand-over that id belongs to the polyline.
    fill->eraseItems();
    replaceBySpline(fill, fill);
    return;
  }
  if (kvnDbLinearFill* fill = kvnDbLinearFill::cast(entity).get())
  {
    fill->upgradeOpen();
    fill->eraseItems();
    replaceBySpline(fill, fill);
    return;
  }
  kvnDbPlaceObjectOnSurface* placed = kvnDbPlaceObjectOnSurface::cast(entity).get();
  if (!placed)
    return;
  // A missing block record, block object or 2D symbol leaves the placed object as it is. These
  // checks come before the reference is created, so nothing is half replaced.
  const OdDbObjectId blockRecordId = placed->getXBlockObjectId();
  if (blockRecordId.isNull() || blockRecordId.isErased())
    return;
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(blockRecordId);
  if (block.isNull())
    return;
  const OdDbObjectId record = representationRecord(blockRecordId);
  if (record.isNull())
    return;
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(placed->database());
  reference->setBlockTableRecord(record);
  // The rightmost factor acts first: the new reference's own transform, then the 2D scale, then
  // the placement. With a scale of 2 and a placement that only moves, a symbol point 3 units from
  // the origin ends 6 units from the insertion point.
  reference->setBlockTransform(placed->blockTransform() *
                               OdGeMatrix3d::scaling(block->getScaleForRepr(kvnDbXBlock::kCAD2D, true)) *
                               reference->blockTransform());
  handOver(placed, reference);
  writeParametersToXData(placed, reference);
}

bool kvnExchangeTargetWritable(const QString& target)
{
  if (target.isEmpty())
    return false;
  // A name that does not exist yet passes without a look at its folder; trouble there shows up
  // when the file is written. An existing folder is refused by isFile().
  const QFileInfo info(target);
  if (!info.exists())
    return true;
  // A file marked read-only is refused even for a user who could write it.
  return info.isFile() && info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
}

void kvnWriteExchangeDrawing(OdDbDatabase* pDb, const QString& target)
{
  if (!pDb)
    throw OdError(eNoDatabase);
  // The stamp goes into the source drawing before it is saved, so the copy carries it too. The
  // second check turns a stamp that did not take into an error before any file is made.
  if (!databaseHasKvnDbVersion(pDb))
  {
    stampKvnDbVersion(pDb);
    if (!databaseHasKvnDbVersion(pDb))
      throw OdError(OdResult(399));
  }
  // A name of its own, removed when this scope ends whatever the way out.
  QTemporaryFile temporary(QDir(temporaryFolder()).filePath(QStringLiteral("tempDb-XXXXXX.dwg")));
  if (!temporary.open())
    throw OdError_CantOpenFile(OdString::fromQString(temporary.fileTemplate()));
  // Closing lets the writer open the file by name; the object still owns the file and deletes it
  // at the end of the scope.
  temporary.close();
  const QString temporaryPath = temporary.fileName();
  writeCopy(pDb, temporaryPath);
  OdDbHostAppServices* services = pDb->appServices();
  OdDbDatabasePtr copy = services ? services->readFile(OdString::fromQString(temporaryPath), false, false,
                                                       Oda::kShareDenyNo, OdPassword())
                                  : OdDbDatabasePtr();
  if (copy.isNull())
    throw OdError(eNoDatabase);
  temporary.remove();

  // The copy's main legend is named again only for the file: the objects
  // made plain must not queue its rebuild.
  const OdDbObjectId mainLegend = kvnObjectsLegend::getMainLegendId(copy);
  if (!mainLegend.isNull())
    kvnObjectsLegend::resetMainLegendId(copy);
  exportMainBorder(copy);
  kvnPlainExport run;
  kvnExchangeForEachEntity(copy, [&run](OdDbEntity* entity, bool& stop) { run.exportEntityAsPlain(entity, stop); });
  // Without a main legend the id is null, the cast gives null and nothing is named.
  if (kvnObjectsLegendPtr legend = kvnObjectsLegend::cast(mainLegend.openObject(OdDb::kForWrite)))
    legend->setMainLegendId(copy);
  eraseBlockObjects(copy);
  removeOtherMaterials(copy);
  copy->closeInput();
  // Only an OdError is reworded here: it keeps its code and gains the target's name. Other
  // exceptions pass through unchanged.
  try
  {
    writeCopy(copy, target);
  }
  catch (const OdError& error)
  {
    throw OdError(error.code(), OdString::fromQString(QObject::tr("Saving of file \"%1\" was failed (%2).")
                                                          .arg(target, error.description().toQString())));
  }
}
