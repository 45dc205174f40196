/*
 * Keeps a block's state in step across three places: the entity's fields, its drawing record and
 * the descriptor in its content folder. A setter for a described field changes it under a write
 * lock and then rewrites the whole descriptor through writeInfoFile, whose folder follows from
 * m_name. Reading a drawing runs the other way: dwgInFields reads the record into locals, takes it
 * over, and for a file filer lets the descriptor replace the filed paths, scales, animations,
 * units and name. kvnOdDbXBlocksManager supplies the project folder, reads and writes the
 * descriptor, imports sources, and is told through nameChanged when its name lookups may be stale.
 */
#include "kvnDbXBlock.h"
#include "kvnSafeRemoval.h"

#include "kvnOdDbXBlocksManager.h"

#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbVersion.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdDbXRefMan.h"
#include "IkvnDrawingUnits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

ODRX_DEFINE_MEMBERS_EX(kvnDbXBlock, OdDbEntity, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbXBlock"),
                       OD_T("kvnDbXBlock"))

const bool kvnDbXBlock::kDrawOnViewportDraw = true;
bool kvnDbXBlock::s_resyncFromDatFileOnReload = true;

namespace {

// The leading slash is part of the constant, so it is appended straight to a folder path that has
// none at its end.
const char kInfoFileName[] = "/xBlockInfo.dat";

// The name a content folder may carry: symbol-safe, without trailing dots
// and blanks, and neither "", "." nor "..".
OdString folderSafeName(const OdString& name)
{
  // The trimming runs after validSymbolName, so whatever that returns is still cut: "Oak. ." loses
  // ".", " " and "." in turn and leaves "Oak". Windows drops trailing dots and blanks from folder
  // names, which would leave the folder on disk and m_name different.
  QString text = kvnFbx::validSymbolName(name).toQString();
  while (!text.isEmpty() && (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' '))))
    text.chop(1);
  // The loop above already turns "." and ".." into an empty text, so such names end here with an
  // error instead of pointing at the xBlocks folder or its parent.
  if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
    throw OdError(eInvalidInput, OdString::fromQString(
                                   QStringLiteral("\"%1\" cannot name an xBlock.").arg(name.toQString())));
  return OdString::fromQString(text);
}

// Copies the tree below from into to; files already there stay.
void copyTree(const QString& from, const QString& to)
{
  // Folders are listed as well as files so that empty ones are carried over, and hidden entries
  // are included.
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  const QDir source(from);
  while (it.hasNext())
  {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    // Links are passed over, so the copy holds only real files and folders from below the source.
    if (info.isSymLink())
      continue;
    // The path relative to the source is kept: with from "/x/Oak" and to "/x/Elm",
    // "/x/Oak/tex/a.png" goes to "/x/Elm/tex/a.png".
    const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
    if (info.isDir())
      QDir().mkpath(target);
    else if (!QFileInfo::exists(target))
    {
      // QFile::copy does not create folders, so the parent has to exist first.
      QDir().mkpath(QFileInfo(target).absolutePath());
      QFile::copy(path, target);
    }
  }
}

} // namespace

kvnDbXBlock::kvnDbXBlock()
  : m_footprint(0.0, 0.0, 0.0)
  , m_name(OD_T("xBlock"))
{
  // Each list gets one slot per representation. The accessors check only the index against
  // kRepresentations, not the length of the list, so code that replaces or clears a list must
  // leave it with five entries.
  m_instanceIds.resize(kRepresentations, OdDbObjectId());
  m_representationDbs.resize(kRepresentations);
  m_subObjectPaths.resize(kRepresentations, OdString());
  m_subObjectAnimationsList.resize(kRepresentations, OdString());
  m_scales.resize(kRepresentations, 1.0);
  m_units.resize(kRepresentations, OdDb::kUnitsInches);
}

kvnDbXBlock::~kvnDbXBlock() = default;

void kvnDbXBlock::checkIndex(RepresentationType r)
{
  // The enum's underlying type is OdInt32, so a cast can carry values outside the enumerators.
  // kAllRepresentations (5) is refused here too, as it is no list index.
  if (r < 0 || r >= kRepresentations)
    throw OdError(eInvalidIndex);
}

// ---- Identity

OdString kvnDbXBlock::getName() const
{
  assertReadEnabled();
  return m_name;
}

// All refusals come before m_name changes, so a rejected name or a folder that cannot be made
// leaves the block under its old name. After that the order matters: the new name is set first
// because writeInfoFile derives its folder from it, and the tree is copied before the descriptor
// is written.
void kvnDbXBlock::setName(const OdString& name)
{
  assertWriteEnabled();
  if (name == m_name)
    return;
  const OdString newName = folderSafeName(name);
  const QString xBlocks = kvnOdDbXBlocksManager::xBlocksFolder();
  QString oldFolder;
  if (!m_name.isEmpty())
  {
    const QString current = xBlocks + QLatin1Char('/') + m_name.toQString();
    // A block whose folder does not exist yet has nothing to copy, and oldFolder stays empty to
    // say so.
    if (QFileInfo(current).isDir())
      oldFolder = current;
  }
  const QString newFolder = xBlocks + QLatin1Char('/') + newName.toQString();
  // Another block's folder is never merged into.
  if (!oldFolder.isEmpty() && QFileInfo(oldFolder).canonicalFilePath() != QFileInfo(newFolder).canonicalFilePath() &&
      QFileInfo::exists(newFolder + QLatin1String(kInfoFileName)))
    throw OdError(eDuplicateKey,
                  OdString::fromQString(QStringLiteral("The content folder \"%1\" belongs to another xBlock.")
                                          .arg(QDir::toNativeSeparators(newFolder))));
  // mkpath also succeeds when the folder is already there, so an existing folder without a
  // descriptor is accepted and filled.
  if (!QDir().mkpath(newFolder))
    throw OdError(eCreateFailed, OdString::fromQString(QStringLiteral("The content folder \"%1\" cannot be made.")
                                                         .arg(QDir::toNativeSeparators(newFolder))));
  m_name = newName;
  kvnOdDbXBlocksManager::nameChanged();
  // Two different names can reduce to the same folder: renaming "Oak" to "Oak." gives "Oak" again,
  // and there is nothing to copy.
  if (!oldFolder.isEmpty() && oldFolder != newFolder)
    copyTree(oldFolder, newFolder);
  // The copied tree may bring along the descriptor with the old name; this rewrite puts the
  // current name and fields in its place.
  writeInfoFile();
}

OdGUID kvnDbXBlock::creatorID() const
{
  return describedField(m_creatorId);
}

void kvnDbXBlock::setCreatorID(const OdGUID& id)
{
  setDescribedField(m_creatorId, id);
}

OdGUID kvnDbXBlock::collectionID() const
{
  return describedField(m_collectionId);
}

void kvnDbXBlock::setCollectionID(const OdGUID& id)
{
  setDescribedField(m_collectionId, id);
}

// Returns a reference to the member itself, so a later setFootPrint changes what the caller sees;
// copy the vector to keep it beyond the time the block is open.
const OdGeVector3d& kvnDbXBlock::footPrint() const
{
  return describedField(m_footprint);
}

void kvnDbXBlock::setFootPrint(const OdGeVector3d& footprint)
{
  setDescribedField(m_footprint, footprint);
}

OdString kvnDbXBlock::getAnimationAssetsSelection() const
{
  return describedField(m_animationAssetsSelection);
}

void kvnDbXBlock::setAnimationAssetsSelection(const OdString& selection)
{
  setDescribedField(m_animationAssetsSelection, selection);
}

void kvnDbXBlock::setThumbnail(const OdString& imagePath) const
{
  assertReadEnabled();
  const QString image = imagePath.toQString();
  if (!QFileInfo(image).isFile())
    return;
  const QString target = localArchivePath().toQString() + QStringLiteral("/thumbnail.jpg");
  QDir().mkpath(QFileInfo(target).absolutePath());
  // When the image already is the thumbnail, removing the target below would delete the only
  // source before it is copied.
  if (QFileInfo(image).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
    return;
  // QFile::copy refuses to overwrite, so the old thumbnail has to go first.
  kvnRemoveFile(target);
  QFile::copy(image, target);
}

OdString kvnDbXBlock::localArchivePath() const
{
  assertReadEnabled();
  return OdString::fromQString(kvnOdDbXBlocksManager::xBlocksFolder() + QLatin1Char('/') + m_name.toQString());
}

OdString kvnDbXBlock::infoFilePath() const
{
  OdString path = localArchivePath();
  path += OdString::fromQString(QString::fromLatin1(kInfoFileName));
  return path;
}

// ---- Per representation

OdString kvnDbXBlock::subObjectPath(RepresentationType r) const
{
  return reprField(m_subObjectPaths, r);
}

OdString kvnDbXBlock::subObjectAnimations(RepresentationType r) const
{
  return reprField(m_subObjectAnimationsList, r);
}

void kvnDbXBlock::setSubObjectAnimations(RepresentationType r, const OdString& animations)
{
  setReprField(m_subObjectAnimationsList, r, animations);
}

// Works from the stored scale and converts only on request. With a stored scale of 2.0 and a
// factor of 1000 the result is 2000 with units and 2.0 without. An undefined unit or a factor of 0
// means no conversion, so the plain scale is returned.
double kvnDbXBlock::getScaleForRepr(RepresentationType r, bool withUnits) const
{
  assertReadEnabled();
  checkIndex(r);
  const double scale = m_scales[r];
  if (scale == 0.0)
    return 1.0;
  if (!withUnits || m_units[r] == OdDb::kUnitsUndefined)
    return scale;
  OdDbDatabase* pDb = database();
  const OdDb::UnitsValue target = kvnDrawingUnit(pDb);
  const double factor = kvnOdDbXBlocksManager::unitConversionFactor(m_units[r], target);
  return factor == 0.0 ? scale : scale * factor;
}

void kvnDbXBlock::setScaleForRepr(RepresentationType r, double scale)
{
  setReprField(m_scales, r, scale);
}

OdDb::UnitsValue kvnDbXBlock::getUnitForRepr(RepresentationType r) const
{
  return reprField(m_units, r);
}

void kvnDbXBlock::setUnitForRepr(RepresentationType r, OdDb::UnitsValue units)
{
  setReprField(m_units, r, units);
}

// The import runs before any field is touched, which is why an error from it leaves the
// representation as it was. The animations and the opened drawing come back through the out
// parameters, and the drawing is used here only for its unit.
void kvnDbXBlock::setSubObjectPath(RepresentationType r, const OdString& path)
{
  assertWriteEnabled();
  checkIndex(r);
  kvnOdDbXBlocksManager::writeLogLine(
    QStringLiteral("setSubObjectPath repr: %1 - path: %2").arg(int(r)).arg(path.toQString()));
  // The paths of the other four representations go along with the import, which gets them apart
  // from the path being replaced.
  OdArray<OdString> others;
  for (int i = 0; i < kRepresentations; ++i)
    if (i != r)
      others.append(m_subObjectPaths[i]);
  OdString animations;
  OdDbDatabasePtr drawing;
  const OdString stored =
    kvnOdDbXBlocksManager::assurexBlockInCorrectFolder(path, m_name, animations, database(), others, &drawing);
  // The unit stays undefined when the import returns neither a drawing nor a "Pak:" path.
  OdDb::UnitsValue units = OdDb::kUnitsUndefined;
  if (!drawing.isNull())
    units = kvnDrawingUnit(drawing);
  else if (stored.toQString().startsWith(QLatin1String("Pak:")))
    units = OdDb::kUnitsMeters;
  // Set before the path is stored, because setStoredSubObjectPath writes the descriptor and the
  // new unit has to be in it.
  m_units[r] = units;
  setStoredSubObjectPath(r, stored, animations);
}

void kvnDbXBlock::setStoredSubObjectPath(RepresentationType r, const OdString& path, const OdString& animations)
{
  assertWriteEnabled();
  checkIndex(r);
  m_subObjectPaths[r] = path;
  m_subObjectAnimationsList[r] = animations;
  // The old instance shows the previous drawing. Dropping its id, the request flag and the cached
  // drawings makes later requests start from the new path.
  m_instanceIds[r] = OdDbObjectId();
  m_instancesRequested = false;
  m_representationDbs.clear();
  m_representationDbs.resize(kRepresentations);
  // Only empty slots are filled: on a fresh block the first path goes to all five representations,
  // while a later one changes just its own.
  for (int i = 0; i < kRepresentations; ++i)
    if (m_subObjectPaths[i].isEmpty())
    {
      m_subObjectPaths[i] = path;
      m_subObjectAnimationsList[i] = animations;
    }
  writeInfoFile();
}

OdInt32 kvnDbXBlock::lastRepresentation() const
{
  assertReadEnabled();
  return m_lastRepresentation;
}

// The value is filed in the drawing record but is no part of the descriptor, so nothing is
// rewritten here.
void kvnDbXBlock::setLastRepresentation(RepresentationType r)
{
  assertWriteEnabled();
  checkIndex(r);
  m_lastRepresentation = r;
}

OdInt32 kvnDbXBlock::animationsTime() const
{
  assertReadEnabled();
  return m_animationsTime;
}

// The time lives in the object only: neither exportInfoFile nor dwgOutFields writes it, and a
// newly made block starts at -1.
void kvnDbXBlock::setAnimationsTime(OdInt32 time)
{
  assertWriteEnabled();
  m_animationsTime = time;
}

// ---- The descriptor

bool kvnDbXBlock::exportInfoFile(const OdString& path) const
{
  assertReadEnabled();
  return kvnOdDbXBlocksManager::saveXBlockInfo(path, m_subObjectPaths, m_scales, m_name, m_subObjectAnimationsList,
                                               m_units, m_footprint, m_creatorId, m_collectionId,
                                               m_animationAssetsSelection);
}

bool kvnDbXBlock::loadInfoFile(const OdString& path, const OdString& name)
{
  const bool read = readInfoFile(path, name);
  // The conditions run in order: units are completed only after a successful read, and the file is
  // written back only when a unit was really completed.
  if (read && completeUndefinedUnits() && !exportInfoFile(path))
    throw OdError(eCreateFailed, OdString::fromQString(QStringLiteral("The xBlock descriptor \"%1\" cannot be written.")
                                                         .arg(QDir::toNativeSeparators(path.toQString()))));
  return read;
}

// Goes through the instances, which may attach drawings, so it needs a block that is in a
// database. That is also why loadInfoFileForReading calls readInfoFile directly and not
// loadInfoFile.
bool kvnDbXBlock::completeUndefinedUnits()
{
  if (!database())
    return false;
  bool completed = false;
  for (int r = 0; r < kRepresentations; ++r)
  {
    if (m_units[r] != OdDb::kUnitsUndefined || m_subObjectPaths[r].isEmpty())
      continue;
    // Asks with the fallback to representation 0 and without the visibility sync, so completing
    // units does not change which instance is shown or the last representation.
    OdDbBlockReferencePtr instance = getInstanceForRepresentation(RepresentationType(r), true, false);
    OdDbBlockTableRecordPtr record = instance.isNull()
                                       ? OdDbBlockTableRecordPtr()
                                       : OdDbBlockTableRecord::cast(instance->blockTableRecord().openObject().get());
    if (record.isNull())
      continue;
    // A drawing that does not read gives no unit; an engine asset is in metres.
    OdDbDatabase* drawing = record->isFromExternalReference() ? OdDbXRefMan::xrefDatabase(record) : nullptr;
    if (record->isFromExternalReference() && !drawing)
      continue;
    m_units[r] = drawing ? kvnDrawingUnit(drawing) : OdDb::kUnitsMeters;
    // A drawing whose own unit is undefined does not count as completed, so it causes no rewrite
    // of the descriptor.
    completed = completed || m_units[r] != OdDb::kUnitsUndefined;
  }
  return completed;
}

bool kvnDbXBlock::readInfoFile(const OdString& path, const OdString& name)
{
  assertWriteEnabled();
  // The braces fill kvnXBlockInfo by position, so this order has to follow its declaration; it
  // differs from the argument order of saveXBlockInfo. Starting from the current fields means an
  // entry the loader does not touch keeps its value.
  kvnXBlockInfo info{m_subObjectPaths, m_scales, m_subObjectAnimationsList, m_units, m_name,
                     m_footprint, m_creatorId, m_collectionId, m_animationAssetsSelection};
  const bool read = kvnOdDbXBlocksManager::loadXBlockInfo(path, info);
  if (read)
  {
    m_subObjectPaths = info.subObjectPaths;
    m_scales = info.scales;
    m_subObjectAnimationsList = info.subObjectAnimations;
    m_units = info.units;
    m_name = info.name;
    m_footprint = info.footprint;
    m_creatorId = info.creatorID;
    m_collectionId = info.collectionID;
    m_animationAssetsSelection = info.animationAssetsSelection;
  }
  if (!name.isEmpty())
    m_name = kvnFbx::validSymbolName(name);
  kvnOdDbXBlocksManager::nameChanged();
  return read;
}

// Makes the content folder first, as exportInfoFile only writes to the path it is given. The error
// from localArchivePath or from a failed write reaches the caller of the setter.
void kvnDbXBlock::writeInfoFile() const
{
  const OdString folder = localArchivePath();
  QDir().mkpath(folder.toQString());
  OdString path = folder;
  path += OdString::fromQString(QString::fromLatin1(kInfoFileName));
  if (!exportInfoFile(path))
    throw OdError(eCreateFailed, OdString::fromQString(QStringLiteral("The xBlock descriptor \"%1\" cannot be written.")
                                                         .arg(QDir::toNativeSeparators(path.toQString()))));
}

void kvnDbXBlock::loadInfoFileForReading()
{
  // Without a project there is no descriptor to read: the drawing's values stay.
  OdString path;
  try
  {
    // Only finding the path is guarded; errors raised later, while the descriptor is read, are
    // passed on.
    path = infoFilePath();
  }
  catch (const OdError&)
  {
    return;
  }
  // A unit the descriptor leaves undefined (a descriptor older than units)
  // keeps the unit the drawing filed: no drawing is attached while reading.
  const OdArray<OdDb::UnitsValue> filed = m_units;
  // The empty name means no rename: the name comes from the descriptor or stays as filed.
  if (!readInfoFile(path, OdString()))
    return;
  for (int r = 0; r < kRepresentations; ++r)
    if (m_units[r] == OdDb::kUnitsUndefined)
      m_units[r] = filed[r];
}

// ---- Filing

OdResult kvnDbXBlock::subErase(bool erasing)
{
  kvnOdDbXBlocksManager::nameChanged();
  return OdDbEntity::subErase(erasing);
}

OdResult kvnDbXBlock::readGroups(OdDbDwgFiler* filer, OdInt32 version, FiledGroups& groups) const
{
  kvnOdDbXBlocksManager::nameChanged();
  const OdInt32 count = filer->rdInt32();
  // The groups start as copies of the current lists, so a record with fewer than five entries, say
  // 3, leaves representations 3 and 4 as they are.
  groups.paths = m_subObjectPaths;
  groups.animations = m_subObjectAnimationsList;
  groups.scales = m_scales;
  groups.units = m_units;
  if (count < 0)
    return eInvalidIndex;
  for (OdInt32 i = 0; i < count; ++i)
  {
    const OdString path = filer->rdString();
    // A count above five is refused when the sixth entry is reached, before it can index past the
    // lists.
    if (i >= kRepresentations)
      return eInvalidIndex;
    groups.paths[i] = path;
    groups.scales[i] = filer->rdDouble();
    groups.animations[i] = filer->rdString();
    // Records before version 105 hold no unit, so nothing is read for it and metres are assumed;
    // reading here would shift every later field.
    groups.units[i] = version >= 105 ? OdDb::UnitsValue(odDbCheckedEnum(filer->rdInt32(), OdDb::kUnitsUndefined,
                                                                        OdDb::kUnitsMax, L"the units of a representation"))
                                     : OdDb::kUnitsMeters;
  }
  return eOk;
}

void kvnDbXBlock::takeGroups(const FiledGroups& groups)
{
  m_subObjectPaths = groups.paths;
  m_scales = groups.scales;
  m_subObjectAnimationsList = groups.animations;
  m_units = groups.units;
}

OdResult kvnDbXBlock::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  if (kvnUseFrozenReader(filer))
    return dwgInFields_20211018_1111(filer);
  kvnOdDbXBlocksManager::writeLogLine(QStringLiteral("dwgInFields xBlockName: ") + m_name.toQString());
  const OdResult base = OdDbEntity::dwgInFields(filer);
  if (base != eOk)
    return base;
  const OdInt32 version = filer->rdInt32();
  // Everything is read before anything is taken over: a refused record
  // leaves the block as it was.
  FiledGroups groups;
  const OdResult groupsRead = readGroups(filer, version, groups);
  if (groupsRead != eOk)
    return groupsRead;
  // Each field is read only from the version that added it. A record of version 105 has a name and
  // a selection, but no last representation and no instance ids, so the current last
  // representation is kept.
  const OdString name = version > 100 ? filer->rdString() : OdString();
  const OdString selection = version >= 103 ? filer->rdString() : OdString();
  OdInt32 lastRepresentation = m_lastRepresentation;
  if (version >= 106)
    lastRepresentation = odDbCheckedEnum(filer->rdInt32(), OdInt32(kCAD2D), OdInt32(kNavigation3D),
                                         L"the last representation");
  OdDbObjectIdArray instances;
  instances.resize(kRepresentations, OdDbObjectId());
  if (version >= 107)
  {
    const OdInt32 count = filer->rdInt32();
    if (count < 0 || count > kRepresentations)
      return eInvalidIndex;
    for (OdInt32 i = 0; i < count; ++i)
      instances[i] = filer->rdSoftPointerId();
  }
  // A filer that ran into trouble may have returned filler values, so its status is checked before
  // the first field changes.
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  takeGroups(groups);
  m_name = name;
  m_instanceIds.clear();
  m_instanceIds.resize(kRepresentations, OdDbObjectId());
  m_instancesRequested = false;
  // The descriptor wins over a drawing read from a file only; copies and
  // undo keep the record they carry.
  const OdDb::FilerType type = filer->filerType();
  if (type == OdDb::kFileFiler)
    loadInfoFileForReading();
  // Assigned after the descriptor was loaded, so for the animation selection the drawing's value
  // wins over the descriptor's.
  m_animationAssetsSelection = selection;
  m_lastRepresentation = lastRepresentation;
  if (version >= 107)
  {
    for (int i = 0; i < kRepresentations; ++i)
      m_instanceIds[i] = instances[i];
    // The ids are taken as filed; clearing the flag leaves it to checkFiledInstances to drop those
    // that no longer open as this block's references.
    m_instancesChecked = false;
  }
  // Undo and redo bring the record back: the descriptor follows it.
  if (type == OdDb::kUndoFiler)
  {
    // Failing to write the descriptor, for instance without a project, must not fail the undo
    // itself, so the error is dropped.
    try
    {
      writeInfoFile();
    }
    catch (const OdError&)
    {
    }
  }
  return eOk;
}

// Differs from dwgInFields in more than the place of the version: it stops after the selection,
// leaves the last representation alone, and loads the descriptor whatever the type of the filer.
OdResult kvnDbXBlock::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  kvnOdDbXBlocksManager::writeLogLine(QStringLiteral("dwgInFields xBlockName: ") + m_name.toQString());
  const OdInt32 version = filer->rdInt32();
  const OdResult base = OdDbEntity::dwgInFields(filer);
  if (base != eOk)
    return base;
  FiledGroups groups;
  const OdResult groupsRead = readGroups(filer, version, groups);
  if (groupsRead != eOk)
    return groupsRead;
  const OdString name = version > 100 ? filer->rdString() : OdString();
  const OdString selection = version >= 103 ? filer->rdString() : OdString();
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  takeGroups(groups);
  m_name = name;
  m_instanceIds.clear();
  m_instanceIds.resize(kRepresentations, OdDbObjectId());
  m_instancesRequested = false;
  loadInfoFileForReading();
  m_animationAssetsSelection = selection;
  return eOk;
}

// The order has to match readGroups and dwgInFields exactly. A new field goes at the end with a
// higher kFormatVersion and a version test in the reader. Footprint, creator id and collection id
// are not filed here; they are kept in the descriptor.
void kvnDbXBlock::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnOdDbXBlocksManager::writeLogLine(QStringLiteral("dwgOutFields xBlockName: ") + m_name.toQString());
  OdDbEntity::dwgOutFields(filer);
  filer->wrInt32(kFormatVersion);
  filer->wrInt32(kRepresentations);
  for (int i = 0; i < kRepresentations; ++i)
  {
    filer->wrString(m_subObjectPaths[i]);
    filer->wrDouble(m_scales[i]);
    filer->wrString(m_subObjectAnimationsList[i]);
    filer->wrInt32(OdInt32(m_units[i]));
  }
  filer->wrString(m_name);
  filer->wrString(m_animationAssetsSelection);
  filer->wrInt32(m_lastRepresentation);
  filer->wrInt32(kRepresentations);
  for (int i = 0; i < kRepresentations; ++i)
  {
    const OdDbObjectId& id = m_instanceIds[i];
    // An erased instance is written as a null id, and the slot is still written so that the ids
    // keep their positions.
    filer->wrSoftPointerId(id.isValid() && !id.isErased() ? id : OdDbObjectId());
  }
}
