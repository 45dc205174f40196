/*
 * Matches the symbols of an incoming drawing with those of a template drawing and picks a status
 * and default action for each. The kvnDrawingUses constructor walks the incoming database and
 * gathers the objects that use each symbol, the reference counts and the protected ids. analyse()
 * reads both containers by name, takes a uses object that belongs to the same database or builds
 * its own, and then decides from use, namesake and filed bytes. The in-use and other-reference
 * tests read the references and m_uses it leaves behind, and symbolSummary() looks names up in
 * importSymbols, so analyse() has to run before them.
 */
#include "SymbolRemappingTable.h"

#include "kvnDwgFilerOnBuffer.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbEntity.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbMaterial.h"
#include "OdDbReferences.h"
#include "OdDbSymbolTable.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdError.h"

#include <QCoreApplication>

#include "OdRxClass.h"

#include <unordered_map>
#include <unordered_set>

namespace
{
QString tr(const char* text)
{
  return QCoreApplication::translate("SymbolRemappingTable", text);
}

// The ByBlock and ByLayer placeholders of one database. Pointing at one of these is no use of a
// particular linetype or material, so the use collectors filter them out. The ids belong to the
// database passed in and can't be compared with ids from another drawing.
struct SpecialIds
{
  OdDbObjectId ltByBlock, ltByLayer, matByBlock, matByLayer;
  explicit SpecialIds(OdDbDatabase* pDb)
    : ltByBlock(pDb->getLinetypeByBlockId()), ltByLayer(pDb->getLinetypeByLayerId()),
      matByBlock(pDb->byBlockMaterialId()), matByLayer(pDb->byLayerMaterialId())
  {
  }
  bool linetype(const OdDbObjectId& id) const { return id == ltByBlock || id == ltByLayer; }
  bool material(const OdDbObjectId& id) const { return id == matByBlock || id == matByLayer; }
};

typedef QHash<OdDbObjectId, QVector<OdDbObjectId>> UseMap;

// Appends without looking for duplicates, so the length of a list is the number of recorded uses.
// hasOtherReferences() subtracts that length from the reference count. Null ids are dropped, or
// all unset properties would gather under one null key.
void addUse(UseMap& uses, const OdDbObjectId& symbol, const OdDbObjectId& user)
{
  if (!symbol.isNull())
    uses[symbol].append(user);
}

// The uses an entity gives, of one kind or (kind -1) of all.
void entityUses(UseMap& uses, const OdDbEntity* pEnt, const SpecialIds& special, int kind)
{
  const OdDbObjectId id = pEnt->objectId();
  if (kind < 0 || kind == kvnLayers)
    addUse(uses, pEnt->layerId(), id);
  if (kind < 0 || kind == kvnTextStyles)
    if (const OdDbText* pText = dynamic_cast<const OdDbText*>(pEnt))
      addUse(uses, pText->textStyle(), id);
  if (kind < 0 || kind == kvnLinetypes)
  {
    const OdDbObjectId lt = pEnt->linetypeId();
    if (!special.linetype(lt))
      addUse(uses, lt, id);
  }
  if (kind < 0 || kind == kvnDimStyles)
    if (const OdDbDimension* pDim = dynamic_cast<const OdDbDimension*>(pEnt))
      addUse(uses, pDim->dimensionStyle(), id);
  if (kind < 0 || kind == kvnMaterials)
  {
    const OdDbObjectId mat = pEnt->materialId();
    if (!special.material(mat))
      addUse(uses, mat, id);
  }
}

void layerUses(UseMap& uses, const OdDbLayerTableRecord* pLayer, const SpecialIds& special)
{
  // One layer can be recorded under two keys, its linetype and its material. The map doesn't tell
  // which kind a key is, so collectKind() has to sort them out afterwards.
  const OdDbObjectId lt = pLayer->linetypeObjectId();
  if (!special.linetype(lt))
    addUse(uses, lt, pLayer->objectId());
  const OdDbObjectId mat = pLayer->materialId();
  if (!special.material(mat))
    addUse(uses, mat, pLayer->objectId());
}

QString colorText(const OdCmEntityColor& color)
{
  // An indexed color gives its number alone, such as "7"; a color matching none of the named
  // methods gives its components, such as "255,128,0".
  switch (color.colorMethod())
  {
  case OdCmEntityColor::kByLayer:
    return QStringLiteral("ByLayer");
  case OdCmEntityColor::kByBlock:
    return QStringLiteral("ByBlock");
  case OdCmEntityColor::kByACI:
    return QString::number(color.colorIndex());
  default:
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
  }
}

void addFont(QMap<QString, QString>& rows, const OdDbTextStyleTableRecord* pStyle)
{
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  // font() fills all five values together, but only the typeface is shown. The height row comes
  // from the style's textSize(), printed with up to six significant digits.
  pStyle->font(typeface, bold, italic, charset, pitch);
  rows.insert(tr("Font Name"), typeface.toQString());
  rows.insert(tr("Font Height"), QString::number(pStyle->textSize(), 'g', 6));
}
} // namespace

QString sameSymbolName(const QMap<QString, OdDbObjectId>& symbols, const QString& name)
{
  // An exact match wins over one that differs in case. With "WALLS" and "Walls" both present,
  // "Walls" finds itself, while "walls" finds whichever comes first in key order. The returned
  // string is the map's own spelling, so it can be used directly as a key.
  if (symbols.contains(name))
    return name;
  for (auto it = symbols.constBegin(); it != symbols.constEnd(); ++it)
    if (it.key().compare(name, Qt::CaseInsensitive) == 0)
      return it.key();
  return QString();
}

// ---------------------------------------------------------------------------
// The uses of the incoming drawing.
kvnDrawingUses::kvnDrawingUses(OdDbDatabase* pDb) : m_pDb(pDb)
{
  const SpecialIds special(pDb);
  // Entities count where the walk of the blocks and of the named-objects dictionary finds them.
  std::unordered_set<OdDbStub*> owners;
  // The ids of the block records, plus the named-objects dictionary, are the owners whose entities
  // count. They must be complete before the walk below starts, because the visitor tests each
  // entity's owner against this set.
  OdDbBlockTablePtr pBlocks = OdDbBlockTable::cast(pDb->getBlockTableId().safeOpenObject());
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
    owners.insert(it->getRecordId().stub());
  pBlocks.release();
  owners.insert(pDb->getNamedObjectsDictionaryId().stub());
  UseMap layerOnes;
  // What an object of a class gives, found once per class: 0 nothing, 1 an
  // entity, 2 a single-line text, 3 a dimension, 4 a layer.
  std::unordered_map<const OdRxClass*, int> roles;
  // The class and owner last seen are remembered, so a run of similar objects under one owner
  // skips both hash lookups. The null starting owner goes with "does not count", which leaves out
  // an entity that has no owner.
  const OdRxClass* lastClass = nullptr;
  int lastRole = 0;
  const OdDbStub* lastOwner = nullptr;
  bool lastOwnerCounts = false;
  // The visitor captures local variables by reference, so it may run only while this constructor
  // does. The layer uses it collects are merged right after the walk.
  m_refs.reset(new OdDbReferenceCounts(pDb, [&](const OdDbObject* pObj) {
    const OdRxClass* pClass = pObj->isA();
    if (pClass != lastClass)
    {
      auto found = roles.find(pClass);
      if (found == roles.end())
      {
        int role = 0;
        // Texts and dimensions are entities too, so they are tested before the general entity
        // class. In the other order they would get role 1 and their text or dimension style would
        // not be recorded.
        if (pObj->isKindOf(OdDbText::desc()))
          role = 2;
        else if (pObj->isKindOf(OdDbDimension::desc()))
          role = 3;
        else if (pObj->isKindOf(OdDbEntity::desc()))
          role = 1;
        else if (pObj->isKindOf(OdDbLayerTableRecord::desc()))
          role = 4;
        // Role 0 is stored as well, so the kind tests run once for a class that gives nothing.
        found = roles.emplace(pClass, role).first;
      }
      lastClass = pClass;
      lastRole = found->second;
    }
    if (lastRole == 0)
      return;
    // Layers are handled before the owner test, since their owner is the layer table, which is not
    // in the owners set.
    if (lastRole == 4)
    {
      layerUses(layerOnes, static_cast<const OdDbLayerTableRecord*>(pObj), special);
      return;
    }
    const OdDbStub* owner = pObj->ownerId().stub();
    if (owner != lastOwner)
    {
      lastOwner = owner;
      lastOwnerCounts = owners.count(const_cast<OdDbStub*>(owner)) != 0;
    }
    if (!lastOwnerCounts)
      return;
    // The roles left here are 1, 2 and 3, each given only after a kind test for an entity class,
    // which is what makes the static casts below valid.
    const OdDbEntity* pEnt = static_cast<const OdDbEntity*>(pObj);
    const OdDbObjectId id = pEnt->objectId();
    addUse(m_uses, pEnt->layerId(), id);
    if (lastRole == 2)
      addUse(m_uses, static_cast<const OdDbText*>(pEnt)->textStyle(), id);
    const OdDbObjectId lt = pEnt->linetypeId();
    if (!special.linetype(lt))
      addUse(m_uses, lt, id);
    if (lastRole == 3)
      addUse(m_uses, static_cast<const OdDbDimension*>(pEnt)->dimensionStyle(), id);
    const OdDbObjectId mat = pEnt->materialId();
    if (!special.material(mat))
      addUse(m_uses, mat, id);
  }));
  // The layers' uses come after the entities', as a walk of the tables finds them.
  for (auto it = layerOnes.constBegin(); it != layerOnes.constEnd(); ++it)
    m_uses[it.key()] += it.value();
  // These are the drawing's defaults, current settings and ByLayer/ByBlock entries.
  // isSymbolInUse() reports them as used even with no reference to them, so analyse() doesn't give
  // them the ignore action. Null ids are left out so that a null id doesn't test as protected.
  for (const OdDbObjectId& id :
       {pDb->getLayerZeroId(), pDb->clayer(), pDb->getTextStyleStandardId(), pDb->textstyle(),
        pDb->getDimStyleStandardId(), pDb->dimstyle(), pDb->getLinetypeByLayerId(), pDb->getLinetypeByBlockId(),
        pDb->getLinetypeContinuousId(), pDb->celtype(), pDb->globalMaterialId(), pDb->byLayerMaterialId(),
        pDb->byBlockMaterialId(), pDb->getCMATERIAL()})
    if (!id.isNull())
      m_protected.insert(id);
}

// Defined here because the header only forward-declares OdDbReferenceCounts, and the unique_ptr
// needs the complete type to delete it.
kvnDrawingUses::~kvnDrawingUses() = default;

OdUInt32 kvnDrawingUses::referenceCount(const OdDbObjectId& id) const
{
  return m_refs ? m_refs->count(id) : 0;
}

QHash<OdDbObjectId, QVector<OdDbObjectId>> kvnDrawingUses::collectKind(OdDbDatabase* pDb, int kind)
{
  // Opens the blocks and the dictionary itself instead of using the reference walk, but records by
  // the same rules as the constructor: block entities first, then dictionary entities, then
  // layers. A change to what counts as a use has to be made in both places.
  UseMap uses;
  const SpecialIds special(pDb);
  OdDbBlockTablePtr pBlocks = OdDbBlockTable::cast(pDb->getBlockTableId().safeOpenObject());
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(it->getRecord());
    for (OdDbObjectIteratorPtr e = pBlock->newIterator(); !e->done(); e->step())
      if (OdDbEntityPtr pEnt = e->entity())
        entityUses(uses, pEnt.get(), special, kind);
  }
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().safeOpenObject());
  // The dictionary mostly holds objects that are not entities; the cast gives null for those and
  // they are passed over.
  for (OdDbDictionaryIteratorPtr it = pNod->newIterator(); !it->done(); it->next())
    if (OdDbEntityPtr pEnt = OdDbEntity::cast(it->getObject()))
      entityUses(uses, pEnt.get(), special, kind);
  OdDbLayerTablePtr pLayers = OdDbLayerTable::cast(pDb->getLayerTableId().safeOpenObject());
  UseMap layerOnes;
  for (OdDbSymbolTableIteratorPtr it = pLayers->newIterator(); !it->done(); it->step())
    layerUses(layerOnes, OdDbLayerTableRecord::cast(it->getRecord()).get(), special);
  if (kind == kvnLinetypes || kind == kvnMaterials)
    for (auto it = layerOnes.constBegin(); it != layerOnes.constEnd(); ++it)
    {
      // layerOnes mixes linetypes and materials, so each key is opened to see which it is. A key
      // that is not a linetype record counts as a material.
      const bool isLinetype = !OdDbLinetypeTableRecord::cast(it.key().openObject()).isNull();
      if (isLinetype == (kind == kvnLinetypes))
        uses[it.key()] += it.value();
    }
  return uses;
}

// ---------------------------------------------------------------------------
// The table.
SymbolRemappingTable::SymbolRemappingTable(const OdDbObjectId& templateTable, const OdDbObjectId& importTable,
                                           const QString& tableTitle, int tableKind)
  : templateTableId(templateTable), importTableId(importTable), title(tableTitle),
    odTitle(OdString::fromQString(tableTitle)), kind(tableKind)
{
  // Without a database the four ids stay null, and isSpecialSymbol() then matches nothing.
  if (OdDbDatabase* pDb = importTable.database())
  {
    byBlockMaterialId = pDb->byBlockMaterialId();
    byLayerMaterialId = pDb->byLayerMaterialId();
    byBlockLinetypeId = pDb->getLinetypeByBlockId();
    byLayerLinetypeId = pDb->getLinetypeByLayerId();
  }
}

OdDbDatabase* SymbolRemappingTable::importDatabase() const
{
  return importTableId.database();
}

namespace
{
// The records of a container by name: a symbol table's records, or a dictionary's keys.
QMap<QString, OdDbObjectId> containerSymbols(const OdDbObjectId& containerId, int kind)
{
  // Materials live in a dictionary and the other kinds in symbol tables, hence the two branches. A
  // container of the wrong class throws instead of giving an empty map, which would look like a
  // drawing without symbols. If a name occurs twice, the later record replaces the earlier one.
  QMap<QString, OdDbObjectId> symbols;
  OdDbObjectPtr pContainer = containerId.safeOpenObject();
  if (kind == kvnMaterials)
  {
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(pContainer);
    if (pDict.isNull())
      throw OdError_NotThatKindOfClass(pContainer->isA(), OdDbDictionary::desc());
    for (OdDbDictionaryIteratorPtr it = pDict->newIterator(); !it->done(); it->next())
      if (!it->objectId().isErased())
        symbols.insert(it->name().toQString(), it->objectId());
    return symbols;
  }
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(pContainer);
  if (pTable.isNull())
    throw OdError_NotThatKindOfClass(pContainer->isA(), OdDbSymbolTable::desc());
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
    symbols.insert(OdDbSymbolTable::recordName(it->getRecordId()).toQString(), it->getRecordId());
  return symbols;
}
} // namespace

void SymbolRemappingTable::analyse(const std::shared_ptr<kvnDrawingUses>& uses)
{
  references.clear();
  templateSymbols.clear();
  importSymbols.clear();
  actions.clear();
  targetNames.clear();
  statuses.clear();
  notes.clear();
  // Both containers are read before any symbol is judged, because the namesake search needs the
  // complete template map.
  const QMap<QString, OdDbObjectId> imported = containerSymbols(importTableId, kind);
  templateSymbols = containerSymbols(templateTableId, kind);
  // Uses found in another database hold ids that mean nothing here, so they are replaced by a
  // fresh walk. m_uses must be set before the loops below, which read it directly and through
  // isSymbolInUse().
  m_uses = uses && uses->database() == importDatabase() ? uses : std::make_shared<kvnDrawingUses>(importDatabase());
  for (auto it = imported.constBegin(); it != imported.constEnd(); ++it)
  {
    const OdDbObjectId id = it.value();
    // UCSs and the ByBlock/ByLayer symbols get no entry in references, the list of objects that
    // repointing moves.
    if (kind == kvnUcss || isSpecialSymbol(id))
      continue;
    const auto found = m_uses->uses().constFind(id);
    if (found != m_uses->uses().constEnd())
      references.insert(id, found.value());
  }
  for (auto it = imported.constBegin(); it != imported.constEnd(); ++it)
  {
    const QString& name = it.key();
    const OdDbObjectId id = it.value();
    importSymbols.insert(name, id);
    targetNames.insert(name, name);
    // The namesake may differ in case. For an incoming "walls" and a template "Walls" it is
    // "Walls", which is the key needed to fetch the template id, while the default target name
    // stays "walls".
    const QString namesake = sameSymbolName(templateSymbols, name);
    int action;
    QString status;
    if (isSymbolInUse(id))
    {
      if (namesake.isEmpty())
      {
        status = tr("Missing on Project");
        action = kvnAddNew;
      }
      else if (equalsByFiling(templateSymbols.value(namesake), id))
      {
        status = tr("Project version is equal");
        action = kvnRemap;
      }
      else
      {
        status = tr("Project version is different");
        action = kvnAddNew;
      }
    }
    else if (!namesake.isEmpty())
    {
      // An unused symbol with a namesake is given Remap without comparing contents; the comparison
      // is made only for symbols in use.
      status = tr("Ignored but existant on Project");
      action = kvnRemap;
    }
    else
    {
      status = tr("Import not needed");
      action = kvnIgnore;
    }
    actions.insert(name, action);
    statuses.insert(name, status);
  }
}

bool SymbolRemappingTable::isSpecialSymbol(const OdDbObjectId& id) const
{
  // The null test comes first because the stored ids may be null themselves, and a null id would
  // then pass as special.
  return !id.isNull() &&
         (id == byBlockMaterialId || id == byLayerMaterialId || id == byBlockLinetypeId || id == byLayerLinetypeId);
}

bool SymbolRemappingTable::isSymbolInUse(const OdDbObjectId& id) const
{
  // Special symbols are accepted here because analyse() keeps them out of references. The wider
  // tests below catch symbols that are referenced or protected without a recorded use.
  if (references.contains(id) || isSpecialSymbol(id))
    return true;
  // UCSs count as unused whatever points at them; they are never repointed.
  if (kind == kvnUcss || !m_uses)
    return false;
  return m_uses->isProtected(id) || m_uses->referenceCount(id) > 0;
}

bool SymbolRemappingTable::hasOtherReferences(const OdDbObjectId& id) const
{
  if (!m_uses)
    return false;
  if (m_uses->isProtected(id))
    return true;
  const auto it = references.constFind(id);
  // The recorded uses are those repointing can move, so any surplus in the count stays behind.
  // With 5 references and 3 recorded uses, 5 > 3 means others remain; with 3 and 3, none do.
  // Protected symbols are answered above, whatever their count.
  const OdUInt32 moved = it == references.constEnd() ? 0 : static_cast<OdUInt32>(it.value().size());
  return m_uses->referenceCount(id) > moved;
}

QMap<QString, QString> SymbolRemappingTable::symbolSummary(const QString& name) const
{
  QMap<QString, QString> rows;
  // The leading space sorts before letters, which puts the name first in a map ordered by key.
  rows.insert(QStringLiteral(" ") + tr("Name"), name);
  // An unknown name looks up a default id. When no object opens, the summary holds the name row
  // alone.
  OdDbObjectPtr pObj = importSymbols.value(name).openObject();
  if (pObj.isNull())
    return rows;
  switch (kind)
  {
  case kvnLayers:
    if (const OdDbLayerTableRecord* pLayer = dynamic_cast<const OdDbLayerTableRecord*>(pObj.get()))
    {
      OdDbObjectPtr pLinetype = pLayer->linetypeObjectId().openObject();
      rows.insert(tr("LineType"), pLinetype.isNull() ? QStringLiteral("default") : symbolName(pLinetype).toQString());
      rows.insert(tr("Color"), pLayer->color().colorNameForDisplay().toQString());
      rows.insert(tr("LineWeight"), QString::number(static_cast<int>(pLayer->lineWeight())));
    }
    break;
  case kvnTextStyles:
    if (const OdDbTextStyleTableRecord* pStyle = dynamic_cast<const OdDbTextStyleTableRecord*>(pObj.get()))
      addFont(rows, pStyle);
    break;
  case kvnLinetypes:
    if (const OdDbLinetypeTableRecord* pLinetype = dynamic_cast<const OdDbLinetypeTableRecord*>(pObj.get()))
      rows.insert(tr("Comments"), pLinetype->comments().toQString());
    break;
  case kvnDimStyles:
    if (const OdDbDimStyleTableRecord* pDim = dynamic_cast<const OdDbDimStyleTableRecord*>(pObj.get()))
    {
      OdDbTextStyleTableRecordPtr pStyle = OdDbTextStyleTableRecord::cast(pDim->dimtxsty().openObject());
      if (!pStyle.isNull())
        addFont(rows, pStyle.get());
      // The general arrow block and the two separate ones become "Tick 1" to "Tick 3". An unset
      // block is skipped without renumbering, so a style with only dimblk2 shows just "Tick 3".
      const OdDbObjectId ticks[] = {pDim->dimblk(), pDim->dimblk1(), pDim->dimblk2()};
      for (int i = 0; i < 3; ++i)
      {
        OdDbObjectPtr pBlock = ticks[i].openObject();
        if (!pBlock.isNull())
          rows.insert(tr("Tick %1").arg(i + 1), symbolName(pBlock).toQString());
      }
    }
    break;
  case kvnMaterials:
    if (const OdDbMaterial* pMaterial = dynamic_cast<const OdDbMaterial*>(pObj.get()))
    {
      OdDbMaterialColor color;
      OdDbMaterialMap map;
      pMaterial->diffuse(color, map);
      rows.insert(tr("Description"), pMaterial->description().toQString());
      rows.insert(tr("Diffuse Color"), QStringLiteral("%1 (%2)")
                                         .arg(colorText(color.color()))
                                         .arg(color.method() == OdDbMaterialColor::kOverride ? QStringLiteral("override")
                                                                                             : QStringLiteral("inherit")));
      rows.insert(tr("Diffuse Map"), map.sourceFileName().toQString());
    }
    break;
  // UCSs have no case of their own and show only their name.
  default:
    break;
  }
  return rows;
}
