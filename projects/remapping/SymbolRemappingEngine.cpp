// The engine of a remapping (the three passes over one table, the material
// variant, repointing) and the copies of records between the two drawings.
#include "SymbolRemappingTable.h"

#include "kvnDwgFilerOnBuffer.h"

#include "OdDbBlockTable.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbEntity.h"
#include "OdDbIdMapping.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbMaterial.h"
#include "OdDbSymbolTable.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdDbUCSTable.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <QCoreApplication>

namespace
{
// Opens an id that has to be a symbol table. safeOpenObject throws when the id cannot be opened,
// so pObj is set by the time its class is reported, and callers can use the result without a null
// check.
OdDbSymbolTablePtr openTable(const OdDbObjectId& id, OdDb::OpenMode mode)
{
  OdDbObjectPtr pObj = id.safeOpenObject(mode);
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(pObj);
  if (pTable.isNull())
    throw OdError_NotThatKindOfClass(pObj->isA(), OdDbSymbolTable::desc());
  return pTable;
}

// Does for dictionaries what openTable does for symbol tables. Materials need it because they are
// kept in a dictionary and not in a table.
OdDbDictionaryPtr openDictionary(const OdDbObjectId& id, OdDb::OpenMode mode)
{
  OdDbObjectPtr pObj = id.safeOpenObject(mode);
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(pObj);
  if (pDict.isNull())
    throw OdError_NotThatKindOfClass(pObj->isA(), OdDbDictionary::desc());
  return pDict;
}

// Gives a raw pointer into an object the caller already holds open, so the caller's smart pointer
// has to outlive it. It throws on null or on another class, which is why the calls below can chain
// straight onto its result.
template <class T> T* viewAs(OdDbObject* pObj)
{
  T* p = dynamic_cast<T*>(pObj);
  if (!p)
    throw OdError_NotThatKindOfClass(pObj ? pObj->isA() : nullptr, T::desc());
  return p;
}

// The record of the same name in a table of another drawing (null when none).
OdDbObjectId namesakeIn(const OdDbObjectId& sourceRecord, const OdDbObjectId& targetTable)
{
  if (sourceRecord.isNull() || targetTable.isNull())
    return OdDbObjectId();
  // Within one drawing the record is its own namesake, so its id is returned without opening
  // anything.
  if (sourceRecord.database() == targetTable.database())
    return sourceRecord;
  OdDbObjectPtr pSource = sourceRecord.openObject();
  if (pSource.isNull())
    return OdDbObjectId();
  const OdString name = symbolName(pSource);
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(targetTable.openObject());
  // An empty name means the source was not a named symbol. Null then tells the caller to pick its
  // own fallback.
  return pTable.isNull() || name.isEmpty() ? OdDbObjectId() : pTable->getAt(name);
}

// The counterpart of namesakeIn for materials, which are looked up by dictionary key in the target
// drawing. The key searched for is the material's own name, so a material filed under a different
// key is not found. pTarget must not be null.
OdDbObjectId materialNamesakeIn(const OdDbObjectId& sourceMaterial, OdDbDatabase* pTarget)
{
  if (sourceMaterial.isNull())
    return OdDbObjectId();
  if (sourceMaterial.database() == pTarget)
    return sourceMaterial;
  OdDbObjectPtr pSource = sourceMaterial.openObject();
  if (pSource.isNull())
    return OdDbObjectId();
  const OdString name = symbolName(pSource);
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(pTarget->getMaterialDictionaryId().openObject());
  return pDict.isNull() ? OdDbObjectId() : pDict->getAt(name);
}

// The record classes that createRecordCopy can copy through the filer. Layers and materials give
// null here: layers are copied field by field before this is asked, and materials go through
// copyMaterial.
OdRxClass* recordClass(int kind)
{
  switch (kind)
  {
  case kvnTextStyles:
    return OdDbTextStyleTableRecord::desc();
  case kvnLinetypes:
    return OdDbLinetypeTableRecord::desc();
  case kvnUcss:
    return OdDbUCSTableRecord::desc();
  case kvnDimStyles:
    return OdDbDimStyleTableRecord::desc();
  default:
    return nullptr;
  }
}
} // namespace

// Covers both kinds of symbol, since a material is not a symbol table record. Null and objects of
// other classes give an empty string, which namesakeIn takes as no name.
OdString symbolName(const OdDbObject* pObject)
{
  if (const OdDbSymbolTableRecord* pRecord = dynamic_cast<const OdDbSymbolTableRecord*>(pObject))
    return pRecord->getName();
  if (const OdDbMaterial* pMaterial = dynamic_cast<const OdDbMaterial*>(pObject))
    return pMaterial->name();
  return OdString();
}

// Changes only the name stored in the object. A material also has a dictionary key, which stays as
// it was, so a caller that renames a material has to change the key as well, as applyMaterials
// does. Null and objects of other classes are ignored.
void renameSymbol(OdDbObject* pObject, const OdString& newName)
{
  if (!pObject)
    return;
  OdDbSymbolTableRecord* pRecord = dynamic_cast<OdDbSymbolTableRecord*>(pObject);
  OdDbMaterial* pMaterial = dynamic_cast<OdDbMaterial*>(pObject);
  if (!pRecord && !pMaterial)
    return;
  // Callers may pass an object that is open for read only, as copyRecordToTemplate does with a
  // fresh material clone.
  pObject->upgradeOpen();
  const OdResult res = pRecord ? pRecord->setName(newName) : pMaterial->setName(newName);
  if (res != eOk)
    throw OdError(res, OD_T("the symbol cannot be named ") + newName);
}

// Copies a record by writing it to a memory buffer and reading it back into the other object. Both
// must be of the same class, because the reader expects the fields in the order the writer put
// them.
void copyFieldsThroughFiler(const OdDbObject* pSource, OdDbObject* pDestination)
{
  kvnDwgFilerOnBufferPtr filer = kvnNewBufferFiler(false);
  pSource->dwgOut(filer);
  // After dwgOut the position is at the end of the data. Without the rewind dwgIn would find
  // nothing to read.
  filer->seek(0, OdDb::kSeekFromStart);
  const OdResult res = pDestination->dwgIn(filer);
  if (res != eOk)
    throw OdError(res, OD_T("the record could not be copied"));
}

// ---------------------------------------------------------------------------
// Copies.
OdDbObjectId SymbolRemappingTable::copyRecordToTemplate(OdDbObjectPtr pSource, QString name)
{
  if (name.isEmpty())
    name = symbolName(pSource).toQString();
  OdDbObjectId id;
  if (kind == kvnMaterials)
  {
    id = copyMaterial(pSource->objectId(), templateTableId, OdString::fromQString(name));
    OdDbObjectPtr pCopy = id.safeOpenObject();
    // copyMaterial settles the dictionary key only. The clone still carries the name of its
    // source, so its own name is brought in line here.
    if (symbolName(pCopy).toQString() != name)
      renameSymbol(pCopy, OdString::fromQString(name));
  }
  else
    id = createRecordCopy(pSource, templateTableId, name);
  // The template's new symbol: never an id the incoming drawing's symbols take.
  templateSymbols.insert(name, id);
  return id;
}

// Puts a copy of a template or incoming record into the incoming drawing. An empty name means the
// source's own name.
OdDbObjectId SymbolRemappingTable::copyRecordToImport(OdDbObjectPtr pSource, QString name)
{
  if (name.isEmpty())
    name = symbolName(pSource).toQString();
  OdDbObjectId id;
  if (kind == kvnMaterials)
    id = copyMaterial(pSource->objectId(), importTableId, symbolName(pSource));
  else
    id = createRecordCopy(pSource, importTableId, name);
  // Later steps look symbols up in this map and not in the drawing: without the entry remapOnto
  // would not find a target that was copied in just before.
  importSymbols.insert(name, id);
  ++importChanges;
  return id;
}

// Returns the id of the material in the target drawing, filed under the given key where that key
// is free. Source and dictionary belong to different drawings, and the clone is requested from the
// source's database.
OdDbObjectId SymbolRemappingTable::copyMaterial(const OdDbObjectId& sourceId, const OdDbObjectId& dictionaryId,
                                                const OdString& key)
{
  // A clone made in the target drawing, never the other drawing's object.
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  OdDbObjectIdArray ids;
  ids.append(sourceId);
  // kDrcIgnore keeps an entry the target already has under the same key, so the id mapped below
  // can be that existing material instead of a new clone.
  sourceId.database()->wblockCloneObjects(ids, dictionaryId, *pMap, OdDb::kDrcIgnore);
  OdDbIdPair pair(sourceId);
  // The mapping is checked before its id is used. An id that is missing, null or still in the
  // source drawing would otherwise end up in the target's dictionary.
  if (!pMap->compute(pair) || pair.value().isNull() || pair.value().database() != dictionaryId.database())
    throw OdError(eInvalidInput, OD_T("the material ") + key + OD_T(" could not be copied"));
  const OdDbObjectId id = pair.value();
  OdDbDictionaryPtr pDict = openDictionary(dictionaryId, OdDb::kForWrite);
  const OdString placed = pDict->nameAt(id);
  // Three cases: a clone without a key is filed under the wanted one; a clone filed as "Glass"
  // while "Glass." is wanted gets its key changed if "Glass." is free; if another entry holds
  // "Glass.", the clone keeps the key it has.
  if (placed.isEmpty())
    pDict->setAt(key, id.safeOpenObject(OdDb::kForWrite));
  else if (placed != key && !pDict->has(key))
    pDict->setName(placed, key);
  return id;
}

// Builds a new record in memory, fills it and adds it to the target table last, which is when it
// gets its id. Layers are set property by property; the other table kinds go through the filer and
// then have their ids repointed.
OdDbObjectId SymbolRemappingTable::createRecordCopy(OdDbObjectPtr pSource, const OdDbObjectId& targetTableId,
                                                    const QString& name)
{
  OdDbSymbolTablePtr pTarget = openTable(targetTableId, OdDb::kForWrite);
  OdDbDatabase* pTargetDb = targetTableId.database();
  const OdString odName = OdString::fromQString(name);
  if (kind == kvnLayers)
  {
    OdDbLayerTableRecord* pFrom = viewAs<OdDbLayerTableRecord>(pSource.get());
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    // Null when the target drawing has no linetype of that name. The layer then keeps the linetype
    // a new record starts with, because the setter below is skipped.
    const OdDbObjectId linetype = namesakeIn(pFrom->linetypeObjectId(), pTargetDb->getLinetypeTableId());
    const OdResult named = pLayer->setName(name.isEmpty() ? pFrom->getName() : odName);
    if (named != eOk)
      throw OdError(named, OD_T("a layer cannot be named ") + odName);
    pLayer->setColor(pFrom->color());
    pLayer->setIsOff(pFrom->isOff());
    pLayer->setVPDFLT(pFrom->VPDFLT());
    pLayer->setIsFrozen(pFrom->isFrozen());
    pLayer->setIsHidden(pFrom->isHidden());
    pLayer->setIsLocked(pFrom->isLocked());
    pLayer->setColorIndex(pFrom->colorIndex());
    pLayer->setLineWeight(pFrom->lineWeight());
    // The material of the target drawing of the same name, else its global one.
    OdDbObjectId material = materialNamesakeIn(pFrom->materialId(), pTargetDb);
    // The fallback applies only when the source layer has a material. A layer without one gets
    // none assigned.
    if (material.isNull() && !pFrom->materialId().isNull())
      material = pTargetDb->globalMaterialId();
    if (!material.isNull())
      pLayer->setMaterialId(material);
    if (!pFrom->description().isEmpty())
      pLayer->setDescription(pFrom->description());
    pLayer->setIsPlottable(pFrom->isPlottable());
    pLayer->setTransparency(pFrom->transparency());
    if (!pFrom->plotStyleName().isEmpty())
      pLayer->setPlotStyleName(pFrom->plotStyleName());
    if (!linetype.isNull())
      pLayer->setLinetypeObjectId(linetype);
    return pTarget->add(pLayer);
  }
  OdRxClass* pClass = recordClass(kind);
  // A kind without a record class gives a null id and leaves the table unchanged.
  if (!pClass)
    return OdDbObjectId();
  // Checked before filing, since fields written by one class cannot be read back by another.
  if (!pSource->isKindOf(pClass))
    throw OdError_NotThatKindOfClass(pSource->isA(), pClass);
  OdDbSymbolTableRecordPtr pCopy = OdDbSymbolTableRecord::cast(pClass->create());
  if (pCopy.isNull())
    throw OdError(eNotInitializedYet, OD_T("the record class is not loaded"));
  copyFieldsThroughFiler(pSource, pCopy);
  // The filer brought the source's name along, so a rename is needed only when a different one was
  // asked for.
  if (!name.isEmpty() && pCopy->getName() != odName)
  {
    const OdResult named = pCopy->setName(odName);
    if (named != eOk)
      throw OdError(named, OD_T("a record cannot be named ") + odName);
  }
  // Has to follow the filer copy, which would overwrite the ids set here, and comes before the
  // record joins the target table.
  repointCopiedIds(pSource, pCopy, pTargetDb);
  return pTarget->add(pCopy);
}

// Handles the two record kinds whose ids are carried over by name: linetypes with their shape
// styles and dimension styles with their text style, arrow blocks and linetypes. Text styles and
// UCS records pass through unchanged.
void SymbolRemappingTable::repointCopiedIds(const OdDbObject* pSource, OdDbObject* pCopy, OdDbDatabase* pTargetDb)
{
  // The filer carries no ids between drawings: each is looked up by name in
  // the drawing that receives the copy, or that drawing's default is taken.
  if (const OdDbLinetypeTableRecord* pFrom = dynamic_cast<const OdDbLinetypeTableRecord*>(pSource))
  {
    OdDbLinetypeTableRecord* pTo = viewAs<OdDbLinetypeTableRecord>(pCopy);
    // The smaller of the two dash counts keeps the index valid in both records.
    const int n = pFrom->numDashes() < pTo->numDashes() ? pFrom->numDashes() : pTo->numDashes();
    for (int i = 0; i < n; ++i)
    {
      const OdDbObjectId style = pFrom->shapeStyleAt(i);
      // A dash without a shape has no style, and it must not be given the Standard one.
      if (style.isNull())
        continue;
      const OdDbObjectId found = namesakeIn(style, pTargetDb->getTextStyleTableId());
      pTo->setShapeStyleAt(i, found.isNull() ? pTargetDb->getTextStyleStandardId() : found);
    }
  }
  else if (const OdDbDimStyleTableRecord* pFrom = dynamic_cast<const OdDbDimStyleTableRecord*>(pSource))
  {
    OdDbDimStyleTableRecord* pTo = viewAs<OdDbDimStyleTableRecord>(pCopy);
    const OdDbObjectId style = namesakeIn(pFrom->dimtxsty(), pTargetDb->getTextStyleTableId());
    pTo->setDimtxsty(style.isNull() ? pTargetDb->getTextStyleStandardId() : style);
    const OdDbObjectId blocks = pTargetDb->getBlockTableId();
    // Unlike the text style, blocks and linetypes have no fallback: a name the target drawing
    // lacks is set to a null id, so no id of the source drawing stays in the copy.
    pTo->setDimblk(namesakeIn(pFrom->dimblk(), blocks));
    pTo->setDimblk1(namesakeIn(pFrom->dimblk1(), blocks));
    pTo->setDimblk2(namesakeIn(pFrom->dimblk2(), blocks));
    pTo->setDimldrblk(namesakeIn(pFrom->dimldrblk(), blocks));
    const OdDbObjectId linetypes = pTargetDb->getLinetypeTableId();
    pTo->setDimltype(namesakeIn(pFrom->dimltype(), linetypes));
    pTo->setDimltex1(namesakeIn(pFrom->dimltex1(), linetypes));
    pTo->setDimltex2(namesakeIn(pFrom->dimltex2(), linetypes));
  }
}

// ---------------------------------------------------------------------------
// The engine.
bool SymbolRemappingTable::repointReferences(const OdDbObjectId& oldId, const OdDbObjectId& newId)
{
  // Moves the recorded users of one symbol onto another of the same drawing. False means there was
  // nothing to do: UCS records have no users handled here, or the symbol has no entry. The
  // references map itself is not updated, so its users stay listed under the old id.
  const auto found = references.constFind(oldId);
  if (kind == kvnUcss || found == references.constEnd())
    return false;
  for (const OdDbObjectId& userId : found.value())
  {
    // Throws if a recorded user can no longer be opened. Users handled before that point have
    // already moved.
    OdDbObjectPtr pUser = userId.safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecord* pLayer = dynamic_cast<OdDbLayerTableRecord*>(pUser.get());
    OdResult res = eOk;
    switch (kind)
    {
    case kvnLayers:
      // The two flags extend the change to subentities and allow a hidden layer as the target.
      res = viewAs<OdDbEntity>(pUser.get())->setLayer(newId, true, true);
      break;
    case kvnTextStyles:
      // viewAs throws for a user of another class, so the references of a text style may list only
      // OdDbText objects. The dimension style case relies on the same rule.
      viewAs<OdDbText>(pUser.get())->setTextStyle(newId);
      break;
    case kvnLinetypes:
      // Linetypes and materials are used by layers as well as by entities, and the two have
      // different setters.
      if (pLayer)
        pLayer->setLinetypeObjectId(newId);
      else
        res = viewAs<OdDbEntity>(pUser.get())->setLinetype(newId, true);
      break;
    case kvnDimStyles:
      viewAs<OdDbDimension>(pUser.get())->setDimensionStyle(newId);
      break;
    case kvnMaterials:
      if (pLayer)
        res = pLayer->setMaterialId(newId);
      else
        res = viewAs<OdDbEntity>(pUser.get())->setMaterial(newId, true);
      break;
    default:
      break;
    }
    if (res != eOk)
      throw OdError(res, OD_T("a user of the symbol could not be repointed"));
    ++importChanges;
  }
  return true;
}

// Runs the whole remapping for this table's kind. templateChanged is only ever set to true on the
// way, so the caller has to initialise it and can pass one flag through several tables.
void SymbolRemappingTable::applyRemapping(bool& templateChanged)
{
  if (kind == kvnMaterials)
    applyMaterials(templateChanged);
  else
    applySymbolTables(templateChanged);
}

QString SymbolRemappingTable::settleTargetName(const QString& name, bool& changed)
{
  // A free name in the template, or the name of an identical template
  // symbol; never a name another symbol of the incoming drawing has.
  changed = false;
  // The symbol's own id, so that its own name does not count as taken further down.
  const OdDbObjectId source = importSymbols.value(name);
  for (int guard = 0; guard < 10000; ++guard)
  {
    const QString target = targetNames.value(name);
    const QString inTemplate = sameSymbolName(templateSymbols, target);
    const QString inImport = sameSymbolName(importSymbols, target);
    const bool takenHere = !inImport.isEmpty() && importSymbols.value(inImport) != source;
    // Example: "Walls" is to be added under its own name, but the template has a different
    // "Walls". The first round fails and tries "Walls."; if another incoming symbol is called
    // that, the next round tries "Walls..". If the template's "Walls" is identical, the name is
    // accepted at once and applyActions makes no second copy.
    if (!takenHere && (inTemplate.isEmpty() || equalsByFiling(templateSymbols.value(inTemplate), source)))
      return target;
    // The new name is written back to targetNames, which the next round reads and which keeps the
    // final name afterwards.
    targetNames[name] = target + QLatin1Char('.');
    changed = true;
  }
  throw OdError(eInvalidInput, OD_T("no free name was found for ") + OdString::fromQString(name));
}

// Erases a symbol from the incoming drawing and drops it from the map, in that order, so a refused
// erase leaves the map as it was. Callers must first make sure that nothing points at the symbol
// any more.
void SymbolRemappingTable::eraseImported(const QString& name)
{
  OdDbObjectPtr pObj = importSymbols.value(name).safeOpenObject(OdDb::kForWrite);
  const OdResult res = pObj->erase();
  if (res != eOk)
    throw OdError(res, OD_T("the symbol cannot be erased"));
  importSymbols.remove(name);
  ++importChanges;
}

// Pass 1: carries out the ignore and add-new choices at once and returns the remaps, name to
// target, for later. A remap has to wait because its target may not exist in the incoming drawing
// until pass 2 has copied it. The two callbacks hold what differs between symbol tables and
// materials.
QMap<QString, QString> SymbolRemappingTable::applyActions(
  bool& templateChanged, const std::function<OdDbObjectId(const OdString&)>& templateSymbol,
  const std::function<void(const OdDbObjectId&, const QString&, const QString&)>& renameImported,
  bool templateCopyTakesTarget)
{
  QMap<QString, QString> remaps;
  const QStringList names = actions.keys();
  for (const QString& name : names)
  {
    const OdDbObjectId id = importSymbols.value(name);
    // Names with an action but no symbol in the incoming drawing are passed over.
    if (id.isNull())
      continue;
    // Set before any work on the symbol, so that it still names the one concerned if a call below
    // throws.
    currentSymbol = name;
    switch (actions.value(name))
    {
    case kvnIgnore:
      // A symbol still pointed at stays, whatever the table says.
      if (!isSymbolInUse(id) && !hasOtherReferences(id))
        eraseImported(name);
      break;
    case kvnAddNew:
    {
      if (isSpecialSymbol(id))
        break;
      bool changed = false;
      const QString target = settleTargetName(name, changed);
      // The second test covers a target name that was free from the start but differs from the
      // symbol's present name.
      if (changed || target != name)
        renameImported(id, name, target);
      // Still found here means settleTargetName accepted an identical template symbol, so the
      // template needs no copy.
      if (sameSymbolName(templateSymbols, target).isEmpty())
      {
        // For symbol tables the renaming step makes a copy under the new name and id still is the
        // record with the old one, so the target name has to be passed. A material was renamed in
        // place, and an empty name then picks up its new name.
        copyRecordToTemplate(id.safeOpenObject(), templateCopyTakesTarget ? target : QString());
        templateChanged = true;
      }
      break;
    }
    case kvnRemap:
    {
      const QString target = targetNames.value(name);
      const OdDbObjectId targetId = templateSymbol(OdString::fromQString(target));
      // Only a symbol that is in use, is not special and has a target in the template is worth
      // moving. Others are left as they are, without a note.
      if (!targetId.isNull() && targetId != id && !isSpecialSymbol(id) && isSymbolInUse(id))
        remaps.insert(name, target);
      break;
    }
    default:
      break;
    }
  }
  return remaps;
}

void SymbolRemappingTable::applySymbolTables(bool& templateChanged)
{
  // The result is not kept: the call makes a wrong or unreadable import table throw before
  // anything is changed.
  openTable(importTableId, OdDb::kForRead);
  OdDbSymbolTablePtr pTemplate = openTable(templateTableId, OdDb::kForRead);
  const QMap<QString, QString> remaps = applyActions(
    templateChanged, [&pTemplate](const OdString& target) { return pTemplate->getAt(target); },
    [this](const OdDbObjectId& id, const QString&, const QString& target) {
      // The renamed symbol is a new record that takes over the uses. The old record stays in the
      // drawing under its old name.
      const OdDbObjectId copy = copyRecordToImport(id.safeOpenObject(), target);
      repointReferences(id, copy);
    },
    true);
  // Pass 2: every template symbol gets a namesake in the incoming drawing.
  OdDbSymbolTablePtr pImport = openTable(importTableId, OdDb::kForRead);
  // Taken after pass 1, so it also holds the symbols that pass has just added to the template.
  const QMap<QString, OdDbObjectId> templates = templateSymbols;
  for (auto it = templates.constBegin(); it != templates.constEnd(); ++it)
  {
    if (!sameSymbolName(importSymbols, it.key()).isEmpty())
      continue;
    // The map may not list every record of the table, so the table itself is asked too before a
    // copy is added.
    if (pImport->has(OdString::fromQString(it.key())))
      continue;
    currentSymbol = it.key();
    copyRecordToImport(it.value().safeOpenObject(), it.key());
  }
  pImport.release();
  // Pass 3: the uses move onto the incoming drawing's symbol of the target name.
  for (auto it = remaps.constBegin(); it != remaps.constEnd(); ++it)
    remapOnto(it.key(), it.value());
}

// Pass 3 for one symbol. With "A" remapped to "B", the users of "A" move to the incoming drawing's
// own "B", never to the template's record, and "A" is erased if nothing else points at it.
void SymbolRemappingTable::remapOnto(const QString& name, const QString& target)
{
  currentSymbol = name;
  if (target == name)
    return;
  const QString key = sameSymbolName(importSymbols, target);
  const OdDbObjectId from = importSymbols.value(name);
  const OdDbObjectId onto = key.isEmpty() ? OdDbObjectId() : importSymbols.value(key);
  // References must stay within one drawing, so a missing target or one in another database leaves
  // the symbol alone. This gives a note instead of an exception, and the remaining remaps still
  // run.
  if (onto.isNull() || onto == from || onto.database() != from.database())
  {
    notes << QCoreApplication::translate("SymbolRemappingTable", "%1 \"%2\" keeps its uses: the drawing has no \"%3\".")
               .arg(title, name, target);
    return;
  }
  // The uses have to move before the erase, or they would be left pointing at an erased symbol.
  repointReferences(from, onto);
  // Objects that point at it otherwise (the uses aside) keep it.
  if (!hasOtherReferences(from))
    eraseImported(name);
}

// The same three passes as applySymbolTables, on dictionaries. The main difference is that an
// incoming material is renamed in place, so no uses have to be repointed for a new name.
void SymbolRemappingTable::applyMaterials(bool& templateChanged)
{
  OdDbDictionaryPtr pImportDict = openDictionary(importTableId, OdDb::kForRead);
  OdDbDictionaryPtr pTemplateDict = openDictionary(templateTableId, OdDb::kForRead);
  // Opened only to check that it is a dictionary. It is closed again because the renaming step
  // opens it for write.
  pImportDict.release();
  const QMap<QString, QString> remaps = applyActions(
    templateChanged, [&pTemplateDict](const OdString& target) { return pTemplateDict->getAt(target); },
    [this](const OdDbObjectId& id, const QString& name, const QString& target) {
      // Renamed in place, under its new key too: its uses stay with it.
      OdDbObjectPtr pMaterial = id.safeOpenObject(OdDb::kForWrite);
      renameSymbol(pMaterial, OdString::fromQString(target));
      ++importChanges;
      OdDbDictionaryPtr pDict = openDictionary(importTableId, OdDb::kForWrite);
      // The map follows only when the key really changed, so that its names keep matching the
      // dictionary's keys.
      if (pDict->setName(OdString::fromQString(name), OdString::fromQString(target)))
      {
        importSymbols.remove(name);
        importSymbols.insert(target, id);
      }
    },
    false);
  pTemplateDict.release();
  OdDbDictionaryPtr pImport = openDictionary(importTableId, OdDb::kForRead);
  const QMap<QString, OdDbObjectId> templates = templateSymbols;
  pImport.release();
  for (auto it = templates.constBegin(); it != templates.constEnd(); ++it)
  {
    if (!sameSymbolName(importSymbols, it.key()).isEmpty())
      continue;
    // Opened and released in each round, since copyRecordToImport needs the same dictionary for
    // write.
    OdDbDictionaryPtr pDict = openDictionary(importTableId, OdDb::kForRead);
    const bool has = pDict->has(OdString::fromQString(it.key()));
    pDict.release();
    currentSymbol = it.key();
    if (!has)
      copyRecordToImport(it.value().safeOpenObject(), it.key());
  }
  // Runs last, when the targets missing from the incoming drawing have been copied in.
  for (auto it = remaps.constBegin(); it != remaps.constEnd(); ++it)
    remapOnto(it.key(), it.value());
}
