/*
 * Fills the property page of an assets spawner and carries edits made there back into it.
 * getPropertyValues puts each spawn entry's position into the encoded names; setPropertyValue
 * parses the same names to find the entry, checks the value and changes the entry through the
 * spawner opened for write. Nothing is held between the calls, so a name fits its entry while the
 * entries keep their positions. Choices are told apart by their translated texts, which must
 * therefore be the same where they are listed and where they are compared.
 */
#include "OdDbXmlPropAssetsSpawner.h"

#include "kvnDbAssetsSpawner.h"
#include "kvnDbXBlock.h"
#include "kvnEncodedPropertyNames.h"
#include "kvnPageNumbers.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnConsole.h"
#include "kvnLibraryItemPath.h"
#include "OdPropServices.h"

#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <cmath>

namespace {

const OdChar* const kSourceName = OD_T("SPAWNER");
const OdChar* const kCategory = OD_T("SpawnedObjects");

// trq serves comparisons in QString and tr the page's OdString; both use one translation context,
// so a text shown by tr equals the one trq yields when the choice comes back.
QString trq(const char* text) { return QCoreApplication::translate("OdDbXmlPropAssetsSpawner", text); }
OdString tr(const char* text) { return OdString::fromQString(trq(text)); }
OdString boolText(bool value) { return value ? OD_T("true") : OD_T("false"); }

// Prefers the object's own database and falls back to the source's, for an object not yet in a
// drawing. Null means neither has one; a database of another class throws eNotThatKindOfClass
// instead of passing as null.
OdDbDatabase* databaseOf(const OdPropBase* source, const OdDbObject* object)
{
  OdRxObject* db = object && object->database() ? static_cast<OdRxObject*>(object->database()) : source->database();
  if (!db)
    return nullptr;
  OdDbDatabase* pDb = OdDbDatabase::cast(db).get();
  if (!pDb)
    throw OdError(eNotThatKindOfClass);
  return pDb;
}

// A number typed on the page; false for one that is not finite.
bool parsedNumber(const OdString& value, double& number)
{
  // unformatL throws on text it cannot read; the exception ends here, so a typing error becomes a
  // refused value and not a failure of the whole page.
  try
  {
    number = OdUnitsFormatter::unformatL(value);
  }
  catch (const OdError&)
  {
    return false;
  }
  return std::isfinite(number);
}

// The drawing's block of the name, else the project's brought in; null when neither has it.
OdDbObjectId blockNamed(OdDbDatabase* pDb, const QString& name)
{
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getXBlockByName(pDb, name, true);
  return block.isNull() ? OdDbObjectId() : block->objectId();
}

// Sets the entry's block and computes placements only when there are none. An entry with 40
// instances that changes block keeps its 40 placements and shows the new block at them; an entry
// without instances gets its first ones here. The spawner must be open for write.
void useBlock(kvnDbAssetsSpawner* spawner, AssetSpawnInfo& info, const OdDbObjectId& block)
{
  info.spawnedXBlockId = block;
  if (info.instances.isEmpty())
    info.recomputeInstances(spawner);
}

// The package the user picks in the content library, as a path below it; empty when none.
QString pickedPackage()
{
  // The order matters: the stored result is emptied before the command runs, so a pick that stores
  // nothing reads as empty and not as the result of an earlier command.
  IkvnConsole* console = getConsole();
  if (!console)
    return QString();
  console->setCommandResult(OdString());
  console->runCommandNow(QStringLiteral("setob Objects"), true, nullptr);
  return console->storedCommandResult().toQString();
}

// A plain function, so that registering and unregistering can hand over the same address.
OdPropBasePtr createSpawnerSource() { return OdDbXmlPropAssetsSpawner::create(); }

} // namespace

OdPropBasePtr OdDbXmlPropAssetsSpawner::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropAssetsSpawner>::createObject().get());
}


// Builds the page anew from the spawner at each call. The letter in an encoded name tells its
// scope: '0' for the whole spawner, 'C' for an entry's category, 'S' for an item of an entry.
// setPropertyValue parses with the same letters, so a letter changed here has to change there too.
// False means there is no spawner or no drawing to show.
bool OdDbXmlPropAssetsSpawner::getPropertyValues(OdPropContext& context) const
{
  setCurrentPropertySourceName(kSourceName);
  kvnDbAssetsSpawnerPtr spawner = openObjectAs<kvnDbAssetsSpawner>();
  if (spawner.isNull() || !databaseOf(this, spawner.get()))
    return false;
  OdPropContext spawned = context.addCategory(kCategory);
  spawned.setVisibleName(tr("Spawned Objects"));
  spawned.addProperty(encodePropertyName(OD_T("AddObject"), '0'), OD_T("true"), OD_T("button"))
    .setVisibleName(tr("Add Object"))
    .setButtonText(tr("Add Object"));
  spawned.addProperty(encodePropertyName(OD_T("RecomputeInstances"), '0'), OD_T("true"), OD_T("button"))
    .setVisibleName(tr("Recompute Instances"))
    .setButtonText(tr("Recompute Instances"));
  // The spawner's own switch can be edited only while the application-wide one is on, because
  // modified() needs both before it recomputes.
  spawned.addProperty(encodePropertyName(OD_T("DoAutoRecompute"), '0'), boolText(spawner->didEnableAutoRecompute()),
                      OD_T("bool"))
    .setVisibleName(tr("Enable Auto Recompute"))
    .setEnabled(kvnDbAssetsSpawner::autoRecomputeSpawners());

  const QVector<AssetSpawnInfo>& infos = spawner->spawnObjectsInfoForRead();
  for (int i = 0; i < infos.size(); ++i)
  {
    const AssetSpawnInfo& info = infos[i];
    // The entry's place in the vector is its only identity on the page. With three entries the
    // names carry 0, 1 and 2; after entry 1 is removed, the former entry 2 answers to 1.
    const std::uint32_t index = std::uint32_t(i);
    const auto item = [index](const OdChar* name) { return encodeIndexedPropertyName(name, 'S', index); };
    QString blockName;
    // Reading the name can throw for an id that is no block. Caught per entry, it costs that entry
    // its name and leaves the rest of the page, its remove button included, in place.
    try
    {
      blockName = info.spawnedXBlockName();
    }
    catch (const OdError&)
    {
      // Not a block: shown as none.
    }
    // The normal and the 2D drawing switch are open to editing in terrain mode only; in other
    // modes their stored values are shown but disabled.
    const bool onTerrain = info.placeMode == PlaceOnTerrain;
    OdPropContext cat = spawned.addCategory(encodeIndexedPropertyName(OD_T("BlockCat"), 'C', index));
    cat.setVisibleName(blockName.isEmpty() ? OdString(OD_T("...")) : OdString::fromQString(blockName));
    cat.addProperty(item(OD_T("NRSpawned")), OdString::fromQString(QString::number(info.instances.size())),
                    OD_T("int"))
      .setVisibleName(tr("Spawn Objects"))
      .setEnabled(false);
    cat.addProperty(item(OD_T("Block")), OdString::fromQString(blockName), OD_T("combo"))
      .setVisibleName(tr("Spawned xBlock"));
    // A mode that is neither of the two shows as empty text rather than as a wrong choice.
    const OdString mode = info.placeMode == PlaceOnTerrain       ? tr("Place On Terrain (inside objects bounds)")
                          : info.placeMode == PlaceAroundObjects ? tr("Place Around Objects")
                                                                 : OdString();
    cat.addProperty(item(OD_T("PlaceMode")), mode, OD_T("combo")).setVisibleName(tr("Placement Mode"));
    cat.addProperty(item(OD_T("NormalX")), kvnPageNumberText(info.normal.x), OD_T("double"))
      .setVisibleName(tr("Normal X"))
      .setEnabled(onTerrain);
    cat.addProperty(item(OD_T("NormalY")), kvnPageNumberText(info.normal.y), OD_T("double"))
      .setVisibleName(tr("Normal Y"))
      .setEnabled(onTerrain);
    cat.addProperty(item(OD_T("NormalZ")), kvnPageNumberText(info.normal.z), OD_T("double"))
      .setVisibleName(tr("Normal Z"))
      .setEnabled(onTerrain);
    cat.addProperty(item(OD_T("Density")), kvnPageNumberText(info.density), OD_T("double"))
      .setVisibleName(tr("Density (units in sq.units)"));
    cat.addProperty(item(OD_T("RandomPos")), boolText(info.randomPos), OD_T("bool"))
      .setVisibleName(tr("Random Positioning"));
    cat.addProperty(item(OD_T("SpawnOnCollision")), boolText(info.spawnOnCollision), OD_T("bool"))
      .setVisibleName(tr("Spawn On Collision"))
      .attr(OD_T("Hidden"), OD_T("true"));
    cat.addProperty(item(OD_T("DrawIn2D")), boolText(info.drawnRepresentations.contains(0)), OD_T("bool"))
      .setVisibleName(tr("Draw In 2D CAD/Artistic"))
      .setEnabled(onTerrain);
    cat.addProperty(item(OD_T("NormalMaxAngle")), kvnPageNumberText(info.normalMaxAngle), OD_T("double"))
      .setVisibleName(tr("Normal Max Angle Diff"));
    cat.addProperty(item(OD_T("ScaleMaxDiff")), kvnPageNumberText(info.scaleMaxDiff), OD_T("double"))
      .setVisibleName(tr("Scaling Max Diff"));
    cat.addProperty(item(OD_T("AxisRotationMaxAngle")), kvnPageNumberText(info.axisRotationMaxAngle), OD_T("double"))
      .setVisibleName(tr("Max Axis Rot.Angle"));
    // The button's value is the text "true", which importedBlock takes as no path given and
    // answers by letting the user pick a package.
    cat.addProperty(item(OD_T("ImportBlock")), OD_T("true"), OD_T("button"))
      .setVisibleName(tr("Import Element"))
      .setButtonText(OdString())
      .attr(OD_T("Image"), OD_T(":/data/images/property/tool_pickadd1.png"));
    cat.addProperty(item(OD_T("RemoveObject")), OD_T("true"), OD_T("button")).setVisibleName(tr("Remove Object"));
  }
  return true;
}

// Lists the choices of the two combo items. False for other names means that this source has no
// list for them. The list needs no entry index, since it is the same for all entries.
bool OdDbXmlPropAssetsSpawner::getPropertyPossibleValues(const OdString& name, OdStringArray& values,
                                                         OdStringArray&) const
{
  setCurrentPropertySourceName(kSourceName);
  const OdString item = parsePropertyName(name, 'S');
  if (item == OD_T("Block"))
  {
    // "None" comes first and is not a block name to look up: setPropertyValue compares it before
    // searching for a block and clears the entry.
    values.append(tr("None"));
    for (const QString& block : kvnOdDbXBlocksManager::getXBlocksInProject(' '))
      values.append(OdString::fromQString(block));
    return true;
  }
  if (item == OD_T("PlaceMode"))
  {
    // The second text is the one setPropertyValue compares with; a wording changed here alone
    // would make that choice come back as PlaceOnTerrain.
    values.append(tr("Place On Terrain (inside objects bounds)"));
    values.append(tr("Place Around Objects"));
    return true;
  }
  return false;
}

namespace {

// The items whose text is parsed as a number. Each needs its own assignment in setPropertyValue: a
// name added here without one would reach the last branch there and set the placement mode.
bool isNumberItem(const OdString& item)
{
  return item == OD_T("Density") || item == OD_T("NormalX") || item == OD_T("NormalY") || item == OD_T("NormalZ") ||
         item == OD_T("NormalMaxAngle") || item == OD_T("ScaleMaxDiff") || item == OD_T("AxisRotationMaxAngle");
}

// The number typed for item of an object, when the page takes it: false
// keeps the old value.
bool acceptedNumber(const OdString& item, const OdString& value, const AssetSpawnInfo& info, double& number)
{
  if (!parsedNumber(value, number))
    return false;
  // Written as a negated comparison, so zero is refused along with negative densities; 0.001
  // passes.
  if (item == OD_T("Density") && !(number > 0.0))
    return false;
  // Both ends are included: 180 and -180 pass, 180.5 does not.
  if ((item == OD_T("NormalMaxAngle") || item == OD_T("AxisRotationMaxAngle")) && std::fabs(number) > 180.0)
    return false;
  if (item == OD_T("ScaleMaxDiff") && number < 0.0)
    return false;
  if (item == OD_T("NormalX") || item == OD_T("NormalY") || item == OD_T("NormalZ"))
  {
    // Tries the component on a copy, so a refusal leaves the entry alone. With the normal (0, 0,
    // 1), typing 0 for NormalZ would give (0, 0, 0), which has no direction, and is refused;
    // typing 1 for NormalX gives (1, 0, 1), which passes and is stored without being scaled to
    // unit length.
    OdGeVector3d n = info.normal;
    (item == OD_T("NormalX") ? n.x : (item == OD_T("NormalY") ? n.y : n.z)) = number;
    if (n.isZeroLength())
      return false;
  }
  return true;
}

// The block of the library package named (or picked when none is), imported
// into the drawing without its placed reference; null when there is none.
OdDbObjectId importedBlock(OdDbDatabase* pDb, const OdString& value)
{
  QString path = value.toQString();
  // A button press sends "true" or "false" where a caller with a package sends its path, so these
  // two words, like an empty value, open the picker.
  if (path.isEmpty() || path == QLatin1String("true") || path == QLatin1String("false"))
    path = pickedPackage();
  if (path.isEmpty())
    return OdDbObjectId();
  const QString full = kvnLibraryItemPath(path);
  if (full.isEmpty())
    return OdDbObjectId();
  // The import yields a placed reference, but the spawner needs the block alone. The name is
  // therefore read through the reference first, and the reference is then erased so that no stray
  // copy stays in the drawing.
  const OdDbObjectId reference = kvnDbXBlock::importFromFile(pDb, OdString::fromQString(full), OdGeMatrix3d(),
                                                             OdDbBlockReferencePtr(), true);
  QString blockName;
  if (!reference.isNull())
  {
    kvnDbXBlockPtr imported = kvnOdDbXBlocksManager::getxBlockFromReference(reference);
    if (!imported.isNull())
      blockName = imported->getName().toQString();
    OdDbObjectPtr placed = reference.openObject(OdDb::kForWrite);
    if (!placed.isNull())
      placed->erase(true);
  }
  if (blockName.isEmpty())
    return OdDbObjectId();
  // The block is looked up again by name among those now in the drawing, so the id returned does
  // not depend on the erased reference. A name that is not found gives a null id.
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ');
  const auto found = blocks.constFind(blockName);
  if (found == blocks.constEnd())
    return OdDbObjectId();
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(found.value());
  if (block.isNull())
    return OdDbObjectId();
  return block->objectId();
}

} // namespace

// Whole-spawner items are handled first, since they have no entry index; the index is then checked
// once for all the entry items below. The spawner is opened for write in the branches that change
// it, because spawnObjectsInfoForWrite, recomputeAll and enableAutoRecompute assert write access.
bool OdDbXmlPropAssetsSpawner::setPropertyValue(const OdString& name, const OdString& value, Action_t&)
{
  setCurrentPropertySourceName(kSourceName);
  kvnDbAssetsSpawnerPtr spawner = openObjectAs<kvnDbAssetsSpawner>();
  if (spawner.isNull())
    return false;
  OdDbDatabase* pDb = databaseOf(this, spawner.get());
  if (!pDb)
    return false;
  int index = 0;
  const OdString whole = parsePropertyName(name, '0');
  const OdString category = parsePropertyName(name, 'C', index);
  const OdString item = parsePropertyName(name, 'S', index);

  if (whole == OD_T("AddObject"))
  {
    spawner->upgradeOpen();
    spawner->spawnObjectsInfoForWrite().append(AssetSpawnInfo());
    return true;
  }
  if (whole == OD_T("RecomputeInstances"))
  {
    spawner->upgradeOpen();
    spawner->recomputeAll();
    return true;
  }
  if (whole == OD_T("DoAutoRecompute"))
  {
    const bool enable = value.toQString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // An unchanged switch does not open the spawner for write, so setting the same value again
    // leaves it unmodified.
    if (enable != spawner->didEnableAutoRecompute())
    {
      spawner->upgradeOpen();
      spawner->enableAutoRecompute(enable);
    }
    return false;
  }
  // With three entries 0 to 2 pass. A page that still shows a removed entry may send an index past
  // the end, and the vector accesses below rely on this check.
  if (index < 0 || index >= spawner->spawnObjectsInfoForRead().size())
    return false;

  // Checked before the spawner changes: a value the page refuses keeps the old one.
  double number = 0.0;
  const bool isNumber = isNumberItem(item);
  if (isNumber && !acceptedNumber(item, value, spawner->spawnObjectsInfoForRead()[index], number))
    return false;

  if (item == OD_T("Block"))
  {
    const QString text = value.toQString();
    spawner->upgradeOpen();
    AssetSpawnInfo& info = spawner->spawnObjectsInfoForWrite()[index];
    if (text == trq("None"))
    {
      // The instances go together with the block. Left in place, they would make useBlock skip the
      // computation when a block is chosen next.
      info.spawnedXBlockId = OdDbObjectId();
      info.instances.clear();
      spawner->recordGraphicsModified(true);
      return true;
    }
    const OdDbObjectId block = blockNamed(pDb, text);
    if (block.isNull())
      return false;
    useBlock(spawner.get(), info, block);
    return true;
  }
  if (item == OD_T("ImportBlock"))
  {
    // The import comes before upgradeOpen, so a cancelled pick or a failed import leaves the
    // spawner unmodified.
    const OdDbObjectId block = importedBlock(pDb, value);
    if (block.isNull())
      return false;
    spawner->upgradeOpen();
    useBlock(spawner.get(), spawner->spawnObjectsInfoForWrite()[index], block);
    return true;
  }
  if (isNumber || item == OD_T("RandomPos") || item == OD_T("SpawnOnCollision") || item == OD_T("PlaceMode"))
  {
    spawner->upgradeOpen();
    // A reference into the live vector, good as long as no entry is added or removed while it is
    // in use.
    AssetSpawnInfo& info = spawner->spawnObjectsInfoForWrite()[index];
    if (item == OD_T("Density"))
      info.density = number;
    else if (item == OD_T("NormalX"))
      info.normal.x = number;
    else if (item == OD_T("NormalY"))
      info.normal.y = number;
    else if (item == OD_T("NormalZ"))
      info.normal.z = number;
    else if (item == OD_T("NormalMaxAngle"))
      info.normalMaxAngle = number;
    else if (item == OD_T("ScaleMaxDiff"))
      info.scaleMaxDiff = number;
    else if (item == OD_T("AxisRotationMaxAngle"))
      info.axisRotationMaxAngle = number;
    else if (item == OD_T("RandomPos"))
      info.randomPos = value == OD_T("true");
    else if (item == OD_T("SpawnOnCollision"))
      info.spawnOnCollision = value == OD_T("true");
    else
      info.placeMode = value.toQString() == trq("Place Around Objects") ? PlaceAroundObjects : PlaceOnTerrain;
    // These values decide where the instances go, so they are computed again at once. An entry
    // without a block only stores the value.
    if (!info.spawnedXBlockId.isNull())
      info.recomputeInstances(spawner.get());
    return true;
  }
  if (item == OD_T("DrawIn2D"))
  {
    spawner->upgradeOpen();
    AssetSpawnInfo& info = spawner->spawnObjectsInfoForWrite()[index];
    // The two 2D representations are set or dropped together; clearing first keeps repeated ticks
    // from adding them twice. Placements do not depend on this, so a redraw is enough.
    info.drawnRepresentations.clear();
    if (value == OD_T("true"))
      info.drawnRepresentations << int(kvnDbXBlock::kCAD2D) << int(kvnDbXBlock::kArtistic2D);
    spawner->recordGraphicsModified(true);
    return true;
  }
  if (item == OD_T("RemoveObject"))
  {
    spawner->upgradeOpen();
    // Later entries move down by one, so names encoded before this call no longer fit them.
    spawner->spawnObjectsInfoForWrite().remove(index);
    spawner->recordGraphicsModified(true);
    return true;
  }
  // A category name carries no value to store and is accepted as it is; other names are not this
  // source's.
  return category == OD_T("BlockCat");
}

void kvnOdDbSpawnerEx::registerEntityPropertiesSource()
{
  if (OdPropServices* services = getPropServices())
    services->registerSourceFactory(OD_T("kvnDbAssetsSpawner"), &createSpawnerSource, -1);
}

// Takes the same class name and factory as the registration, so that exactly this pair is
// withdrawn. Both calls do nothing when there are no property services.
void kvnOdDbSpawnerEx::unregisterEntityPropertiesSource()
{
  if (OdPropServices* services = getPropServices())
    services->unregisterSourceFactory(OD_T("kvnDbAssetsSpawner"), &createSpawnerSource);
}
