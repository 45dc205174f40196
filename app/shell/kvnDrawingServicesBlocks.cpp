// The drawing services' blocks, references and units: multi-representation
// blocks, databases from references and identities, unit conversions and the
// units check, the deferred refresh of block graphics, material use and
// waiting for files.
#include "kvnDrawingServices.h"
#include "IkvnMessages.h"
#include "kvnBlockWalk.h"
#include "kvnServices.h"

#include <QCoreApplication>

#include "IkvnConsole.h"
#include "IkvnTerrainModellerModule.h"
#include "kvnIBimModule.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbDimension.h"
#include "OdDbField.h"
#include "OdDbLayerTable.h"
#include "OdDbObjectIterator.h"
#include "OdDbSymbolTable.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdRxClass.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnObjectReferences.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QUuid>

#include <thread>

namespace {

// Stands between a drawing's identity and the last part of an xBlock record's name, the form that
// getDbGuid writes when it renames the records. It is looked for anywhere in a name, so records
// carrying another drawing's identity match too.
const char* const kXBlockInfix = "_kvnDbXBlock_";

// Drawing units in one metre; units outside the table count as metres.
double unitsPerMeter(int units, bool* known = nullptr)
{
  // The caller learns from this list whether the units are supported, since the returned number
  // alone cannot tell real metres from the fallback to metres.
  if (known) {
    switch (units) {
    case OdDb::kUnitsInches: case OdDb::kUnitsFeet: case OdDb::kUnitsMillimeters: case OdDb::kUnitsCentimeters:
    case OdDb::kUnitsMeters: case OdDb::kUnitsKilometers: case OdDb::kUnitsYards:
      *known = true;
      break;
    default:
      *known = false;
    }
  }
  return kvnFieldEntityUnitTransform::getAbsoluteValue(static_cast<OdDb::UnitsValue>(units));
}

// Merges the console's list with its current drawing. Without a console the list is empty, so
// lookups find nothing and a scheduled refresh does nothing.
QList<OdDbDatabase*> openDrawings()
{
  QList<OdDbDatabase*> drawings;
  IkvnConsole* console = getConsole();
  if (!console)
    return drawings;
  drawings = console->openDatabases();
  // A current drawing that the console does not list goes to the front, so databaseFromReference
  // searches it first.
  if (OdDbDatabase* current = OdDbDatabase::cast(console->currentDatabase()).get())
    if (!drawings.contains(current))
      drawings.prepend(current);
  return drawings;
}

// The warning of a drawing in units the program does not work in.
void unitsWarning()
{
  if (IkvnMessages* messages = kvnFindService<IkvnMessages>())
    messages->messageBox(QCoreApplication::translate("kvnApplication", "Warning"),
                         QCoreApplication::translate(
                           "kvnApplication", "Units out of target, please use \"ScaleUnits\" command to fix scale and Units!"),
                         QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
}

} // namespace

// Inches are accepted with whatever linear format the drawing has. The other supported units are
// brought to the decimal format, LUNITS 2, and everything else leads to the warning with the
// drawing left unchanged.
void kvnDrawingUnits::checkDrawingUnits(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  switch (kvnDrawingUnit(pDb)) {
  case OdDb::kUnitsInches:
    return;
  case OdDb::kUnitsFeet:
  case OdDb::kUnitsMillimeters:
  case OdDb::kUnitsCentimeters:
  case OdDb::kUnitsMeters:
  case OdDb::kUnitsKilometers:
  case OdDb::kUnitsYards:
    // Written just when the value differs, so a drawing already in decimal format is not modified
    // by the check.
    if (pDb->getLUNITS() != 2)
      pDb->setLUNITS(2);
    return;
  default:
    unitsWarning();
  }
}

// Works in two steps: the record's name must mention the class, then the name is resolved as an
// object reference and the object's class is compared. The early returns leave pXBlock as it was,
// and it is filled before the class test, so callers should use it only when the result is true.
bool kvnBlocks::isXBlockDefinition(const OdDbObjectId& recordId, OdDbEntityPtr* pXBlock)
{
  if (recordId.isNull())
    return false;
  OdDbBlockTableRecordPtr pRecord = recordId.safeOpenObject();  // another class raises
  const QString name = pRecord->getName().toQString();
  if (!name.contains(QLatin1String("kvnDbXBlock")))
    return false;
  IkvnDrawingIdentity* identity = kvnFindService<IkvnDrawingIdentity>();
  // Passing the record's own database makes the lookup stay in that drawing instead of searching
  // the open ones by the identity in the name.
  const OdDbObjectId resolved = identity ? identity->objectIdFromReference(name, recordId.database()) : OdDbObjectId();
  if (resolved.isNull())
    return false;
  OdDbObjectPtr pObject = resolved.openObject();
  if (pXBlock)
    *pXBlock = OdDbEntity::cast(pObject.get());
  // The class name must match exactly; an object of a derived class does not count.
  return !pObject.isNull() && pObject->isA()->name() == OdString(OD_T("kvnDbXBlock"));
}

// An id that cannot be opened gives false, whereas an object that is not a block reference raises
// the wrong-class error. Callers that pass arbitrary entities have to expect that error.
bool kvnBlocks::isXBlockReference(const OdDbObjectId& referenceId, OdDbEntityPtr* pXBlock)
{
  OdDbObjectPtr pObject = referenceId.openObject();
  if (pObject.isNull())
    return false;
  OdDbBlockReferencePtr pReference = OdDbBlockReference::cast(pObject.get());
  if (pReference.isNull())
    throw OdError(eNotThatKindOfClass);
  return isXBlockDefinition(pReference->blockTableRecord(), pXBlock);
}

bool kvnBlocks::activeViewportShows2D(OdDbDatabase* pDb)
{
  if (!pDb)
    return false;
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  // The setting is kept for each viewport under its handle: for a viewport with handle 2A the key
  // is "multiblocksrepresentation_2A". A viewport without an entry counts as not showing 2D.
  const QString key = QStringLiteral("multiblocksrepresentation_") + pDb->activeViewportId().getHandle().ascii().toQString();
  OdDbObjectPtr pEntry = pNod->getAt(OdString::fromQString(key), OdDb::kForRead);
  if (pEntry.isNull())
    return false;
  OdDbFieldPtr pField = OdDbField::cast(pEntry.get());
  if (pField.isNull())
    throw OdError(eNotThatKindOfClass);
  return pField->getFieldCode(OdDbField::kTextField).toQString().toLower().contains(QLatin1String("2d"));
}

OdDbDatabasePtr kvnDrawingIdentity::databaseFromReference(const QString& reference)
{
  if (reference.isEmpty() || reference == QLatin1String("Model"))
    return OdDbDatabasePtr();
  // The identity is the part before the first underscore: "ab12_kvnDbXBlock_1F" gives "ab12".
  // Dashes are dropped because newIdentity writes identities without them.
  QString sought = kvnReferenceWithoutPrefixes(reference).split(QLatin1Char('_')).first();
  sought.remove(QLatin1Char('-'));
  // A drawing without an identity reads as empty text, so an empty search text would match the
  // first such drawing.
  if (sought.isEmpty())
    return OdDbDatabasePtr();
  // Uses readDbGuid rather than getDbGuid, so searching gives no drawing a new identity. The first
  // match wins: each open drawing is tested before its own references, and those before the next
  // open drawing.
  for (OdDbDatabase* pDb : openDrawings()) {
    if (readDbGuid(pDb).toQString() == sought)
      return OdDbDatabasePtr(pDb);
    // Drawings open only as references of an open drawing.
    for (OdDbDatabase* pXref : OdDbXRefMan::referencedDatabases(pDb))
      if (pXref != pDb && readDbGuid(pXref).toQString() == sought)
        return OdDbDatabasePtr(pXref);
  }
  return OdDbDatabasePtr();
}

OdDbDatabasePtr kvnDrawingIdentity::databaseFromGuid(const QUuid& guid)
{
  // The text form has braces and dashes; without them it is the 32 hexadecimal digits in which
  // newIdentity writes an identity, so the reference search can compare it directly.
  QString text = guid.toString();
  text.remove(QLatin1Char('-')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  return databaseFromReference(text);
}

OdDbObjectId kvnDrawingIdentity::objectIdFromReference(const QString& reference, OdDbDatabase* pDb)
{
  if (reference.isEmpty() || reference == QLatin1String("Model"))
    return OdDbObjectId();
  // A usable reference has at least three parts; shorter text gives a null id.
  const QStringList parts = kvnReferenceParts(reference);
  if (parts.size() <= 2)
    return OdDbObjectId();
  // A given database takes precedence over the identity in the reference, which is consulted just
  // when pDb is null.
  OdDbDatabasePtr holder(pDb);
  if (holder.isNull())
    holder = databaseFromReference(parts.first());
  return kvnObjectIdOfReferenceParts(parts, holder.get());
}

double kvnDrawingUnits::unitConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to) const
{
  // Lengths in the old units are multiplied by this: from metres to millimetres it is 1000 / 1 =
  // 1000, and the other way 0.001. Unsupported units count as metres here without a warning,
  // unlike in convertModelSpaceUnits.
  return unitsPerMeter(to) / unitsPerMeter(from);
}

void kvnDrawingUnits::convertModelSpaceUnits(OdDbDatabase* pDb, OdDb::UnitsValue from, OdDb::UnitsValue to)
{
  if (!pDb)
    return;
  bool fromKnown = false, toKnown = false;
  const double factor = unitsPerMeter(to, &toKnown) / unitsPerMeter(from, &fromKnown);
  // Equal units pass even when they are not supported, because the factor is then 1.
  if (from != to && (!fromKnown || !toKnown)) {
    // Miles, mils and the like would be scaled as metres: nothing is changed.
    unitsWarning();
    return;
  }
  // Scaling about the origin changes positions as well as sizes: at factor 1000 an object at x = 2
  // moves to x = 2000, so distances between objects keep their proportion.
  const OdGeMatrix3d scaling = OdGeMatrix3d::scaling(factor, OdGePoint3d::kOrigin);
  // Captures the locals by reference, so it has to run before this method returns.
  const auto convert = [&]() {
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    OdDbObjectIdArray ids;
    // The ids are gathered first, so the walk through model space is finished before the first
    // object is opened for writing.
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    for (const OdDbObjectId& id : ids) {
      OdDbEntityPtr pEntity = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
      if (pEntity.isNull())
        continue;
      // References to xBlock records keep their present size and place; they are passed over
      // before any scaling.
      if (OdDbBlockReferencePtr pReference = OdDbBlockReference::cast(pEntity.get())) {
        OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(pReference->blockTableRecord().openObject().get());
        if (!pBlock.isNull() && pBlock->getName().toQString().contains(QLatin1String(kXBlockInfix)))
          continue;
      }
      if (from != to)
        if (OdDbAlignedDimensionPtr pDimension = OdDbAlignedDimension::cast(pEntity.get())) {
          // Arrow size and text height are dimension variables and get the factor explicitly: a
          // text height of 2.5 becomes 0.0025 from millimetres to metres. The number formats are
          // taken from the drawing. Dimensions of other kinds get the transformation alone.
          pDimension->setDimasz(pDimension->dimasz() * factor);
          pDimension->setDimtxt(pDimension->dimtxt() * factor);
          pDimension->setDimaunit(OdUInt16(pDb->getAUNITS()));
          pDimension->setDimlunit(OdUInt16(pDb->getLUNITS()));
        }
      pEntity->transformBy(scaling);
    }
    // The BIM records' elevations and placements are lengths of the drawing too.
    if (IkvnBimModule* bim = from != to ? getBimModule() : nullptr)
      bim->scaleLengths(pDb, factor);
  };
  // An object rebuilt while the others are converted would read a site half
  // converted: the site's builds wait for the whole model space, then each
  // object builds once, at its converted size on the converted terrain.
  IkvnTerrainModellerModule* terrain = getTerrainModeller();
  // With equal units no terrain rebuild is asked for and the conversion runs directly.
  if (terrain && from != to)
    terrain->rebuildSiteAfter(pDb, convert);
  else
    convert();
  if (IkvnViewSystem* views = getViewSystem())
    views->refreshViews(pDb);
}

void kvnBlocks::scheduleXBlockGraphicsRefresh(OdDbDatabase* pDb)
{
  // The timer is bound to this object, so the refresh is dropped if the service is destroyed
  // first. Calls are not merged: each one starts its own refresh after 200 ms. The pointer is
  // checked against the open drawings before it is used.
  QTimer::singleShot(200, this, [this, pDb]() { refreshXBlockGraphics(pDb); });
}

void kvnBlocks::refreshXBlockGraphics(OdDbDatabase* pDb)
{
  IkvnConsole* console = getConsole();
  // The drawing may have closed since the refresh was scheduled; another one
  // may even live at its address now, which the console then lists as open
  // and whose graphics are simply redrawn.
  if (!pDb || !console || !openDrawings().contains(pDb))
    return;
  IkvnViewSystem* views = getViewSystem();
  // Uses views without a test; the loop below skips every record when there is no view system, so
  // it is not reached then.
  auto redrawReferencesOf = [views](OdDbBlockTableRecord* pBlock) {
    OdDbObjectIdArray references;
    pBlock->getBlockReferenceIds(references);
    for (const OdDbObjectId& id : references)
      views->redrawObject(id, nullptr);
  };
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step()) {
    OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::cast(it->getRecord().get());
    if (pRecord.isNull() || !views)
      continue;
    const QString name = pRecord->getName().toQString();
    // The record's name is itself a reference to the xBlock entity. That entity is redrawn, and
    // then the references of the block that owns it, so that an xBlock nested in a block is
    // refreshed wherever the block is inserted.
    if (name.contains(QLatin1String(kXBlockInfix))) {
      IkvnDrawingIdentity* identity = kvnFindService<IkvnDrawingIdentity>();
      const OdDbObjectId xblock = identity ? identity->objectIdFromReference(name, pDb) : OdDbObjectId();
      // A name that resolves to nothing gives a null id and hence a null entity, and the record is
      // skipped.
      OdDbEntityPtr pEntity = OdDbEntity::cast(xblock.openObject().get());
      if (pEntity.isNull())
        continue;
      views->redrawObject(xblock, nullptr);
      OdDbBlockTableRecordPtr pOwner = OdDbBlockTableRecord::cast(pEntity->ownerId().openObject().get());
      if (!pOwner.isNull())
        redrawReferencesOf(pOwner);
    } else if (pRecord->isFromExternalReference() || pRecord->isFromOverlayReference()) {
      redrawReferencesOf(pRecord);
    }
  }
  if (views) {
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      if (it->entity()->isA()->name() == OdString(OD_T("kvnDbStarImagePolygonHost")))
        views->redrawObject(it->objectId(), nullptr);
    // Comes after all the redraw requests, so one update covers them together.
    views->updateViews(pDb);
  }
}

bool kvnDrawingMaterials::isMaterialInUse(const OdDbObjectId& materialId)
{
  OdDbDatabase* pDb = materialId.isNull() ? nullptr : materialId.database();
  if (!pDb)
    return false;
  // Layers are tested first, as there are few of them compared with entities. This pass also finds
  // a material that entities take from their layer, which the comparison of their own material ids
  // would miss.
  OdDbSymbolTablePtr pLayers = pDb->getLayerTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = pLayers->newIterator(); !it->done(); it->step())
    if (OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(it->getRecord().get()))
      if (pLayer->materialId() == materialId)
        return true;
  bool used = false;
  kvnForEachEntity(pDb, [&](OdDbEntity* pEntity, bool& stop) {
    if (pEntity->isErased())
      return;
    bool uses = pEntity->materialId() == materialId;
    // Slots are tried from 0 upwards until the entity reports that one does not exist, so slot
    // numbers must be without gaps: with slots 0, 1 and 3, the last would not be looked at.
    if (const kvnIMultiMaterialEntity* pSlots = dynamic_cast<const kvnIMultiMaterialEntity*>(pEntity))
      for (int slot = 0; !uses && pSlots->hasMaterialSlot(slot); ++slot)
        uses = pSlots->materialSlotId(slot) == materialId;
    if (uses) {
      used = true;
      // One use settles the answer, so the walk over the drawing's entities ends here.
      stop = true;
    }
  });
  return used;
}

// Without watch the calling thread sleeps between checks and mere existence is enough, even for an
// empty file. With watch events keep being processed and the file must also have content. The
// timeout is in milliseconds.
bool kvnDocuments::waitForFile(const QString& path, int timeout, bool watch)
{
  QElapsedTimer started;
  started.start();
  if (!watch) {
    while (!QFileInfo::exists(path) && started.elapsed() <= timeout)
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    return QFileInfo::exists(path);
  }
  // These two are declared before the watcher because its handlers write to them; they thus
  // outlive it.
  qint64 lastChange = 0;
  bool exists = false;
  QFileSystemWatcher watcher;
  watcher.addPath(path);
  // A path that does not exist yet cannot be watched, so the folder is watched as well and reports
  // the file's creation.
  watcher.addPath(QFileInfo(path).absolutePath());
  auto changed = [&]() {
    lastChange = started.elapsed();
    exists = QFileInfo::exists(path) && QFileInfo(path).size() > 0;
  };
  connect(&watcher, &QFileSystemWatcher::fileChanged, changed);
  connect(&watcher, &QFileSystemWatcher::directoryChanged, changed);
  while (!exists && started.elapsed() < timeout) {
    // Delivers the watcher's signals for up to 20 ms while holding back user input. Timers and
    // other events still run, so other code may change state during the wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // Covers a file for which no signal comes. One that was there from the start leaves lastChange
    // at 0 and is accepted once just over 100 ms have passed.
    if (started.elapsed() - lastChange > 100 && QFileInfo(path).size() > 0)
      exists = QFileInfo::exists(path);
  }
  return exists;
}
