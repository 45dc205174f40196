/*
 * Holds the properties shared by drawing entities and files them to DWG, DXF and undo streams.
 * Layer, linetype and material are kept as database stubs. Seldom-used values (colour names,
 * colour id, plot style id) sit in an Extra block made on demand, and bits of m_entFlags tell
 * which of them count. Property setters check their argument first, then assert write access, then
 * store. Geometry, grip and subentity calls are shells that pass to the sub... virtuals, whose
 * defaults near the end mostly decline the request. The DWG writer and reader depend on one field
 * order, steered by the same flag bits.
 */
#include "OdDbEntity.h"
#include "OdDbEditScopes.h"
#include "OdDbAccessors.h"
#include "OdDbLineWeightUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbBuiltInModules.h"
#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbEntityIntersectionPE.h"
#include "OdDbFiler.h"
#include "OdDbGripPointsPE.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbObjectImpl.h"
#include "OdGePlane.h"
#include "OdGiDrawable.h"
#include "OdGiRecorder.h"
#include "OdGiSubEntityTraits.h"
#include "OdRxClass.h"

#include <algorithm>
#include <vector>

// EMPTY_CONSTR registers the class without a pseudo-constructor, so a bare OdDbEntity cannot be
// made through its class descriptor; concrete classes register their own.
ODRX_DEFINE_MEMBERS_EX(OdDbEntity, OdDbObject, EMPTY_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OdString(), ODDB_STANDARD_APP_NAME)

namespace
{
// dwgOutFields writes these bits as one raw byte and dwgInFields takes them back unchanged, so
// renumbering a bit would misread stored data. The two shadow bits also go straight into DXF group
// 284.
enum EntFlags : OdUInt8
{
  // Both shadow bits are negative: an entity whose flags are 0 casts and receives shadows.
  kNoCastShadows = 0x01,
  kNoReceiveShadows = 0x02,
  // Two bits hold the type, so it ranges from 0 to 3. A type of 3 is stored as 3 << 2 = 0x0C and
  // read back as (flags & 0x0C) >> 2.
  kPlotStyleMask = 0x0C,  // OdDb::PlotStyleNameType << 2
  kHasColorNames = 0x10,
  kHasColorId = 0x20,
  kHasKeptColorIndex = 0x40  // filed after the colour names
};

// The symbol-table record of that name in the table of tableId (null when missing).
OdDbObjectId findRecordIn(const OdDbObjectId& tableId, const OdString& name)
{
  // The cast is unchecked, so tableId must be that of a symbol table or have no object behind it;
  // callers here pass the layer or linetype table of a database.
  OdDbSymbolTable* pTable = static_cast<OdDbSymbolTable*>(odDbObjectOf(tableId));
  return pTable ? pTable->findRecord(name, false) : OdDbObjectId();
}

// The entry of that name in the dictionary of dictionaryId (null when missing).
OdDbObjectId findEntryIn(const OdDbObjectId& dictionaryId, const OdString& name)
{
  // The checked cast turns a missing object and one that is no dictionary into the same null
  // answer, so callers need not test whether the drawing has the dictionary.
  OdDbDictionary* pDict = dynamic_cast<OdDbDictionary*>(odDbObjectOf(dictionaryId));
  return pDict ? pDict->findEntry(name) : OdDbObjectId();
}

// The name under which the dictionary that owns the object keeps it (empty
// when no dictionary owns it).
OdString nameInOwnerDictionary(const OdDbObjectId& id)
{
  // Goes from the object to its owner and asks the owner for the key. The name is not stored in
  // the object, so renaming the dictionary entry changes the answer.
  OdDbObject* pObj = odDbObjectOf(id);
  OdDbDictionary* pDict = pObj ? dynamic_cast<OdDbDictionary*>(odDbObjectOf(pObj->ownerId())) : nullptr;
  return pDict ? pDict->nameAt(id) : OdString();
}

// A missing object or a null class counts as no match, so a null id can be passed in without a
// test.
bool isKind(const OdDbObjectId& id, const OdRxClass* pClass)
{
  OdDbObject* pObj = odDbObjectOf(id);
  return pObj && pClass && pObj->isKindOf(pClass);
}
}

// The layer, linetype and material stubs start null; setDatabaseDefaults() or the setters give
// them real records. Zero flags mean plot style by layer, shadows on, and no colour name, colour
// id or kept index.
OdDbEntity::OdDbEntity()
  : m_pLayer(nullptr), m_pLinetype(nullptr), m_pMaterial(nullptr), m_linetypeScale(1.0),
    m_lineWeight(OdDb::kLnWtByLayer), m_visibility(OdDb::kVisible), m_entFlags(0)
{
}

// An owner is not necessarily a block: a polyline vertex is owned by its polyline, and for such an
// entity the answer is null instead of the owner's id.
OdDbObjectId OdDbEntity::blockId() const
{
  OdDbObjectId owner = ownerId();
  return isKind(owner, OdDbBlockTableRecord::desc()) ? owner : OdDbObjectId();
}

// ---- colour ---------------------------------------------------------------
OdCmColor OdDbEntity::color() const
{
  assertReadEnabled();
  OdCmColor c(m_color);
  // The names are attached only when the flag says they count; the strings in Extra alone do not
  // decide it.
  if ((m_entFlags & kHasColorNames) && extra())
    c.setNames(extra()->colorName, extra()->bookName);
  c.setKeptIndex(m_keptColorIndex);
  return c;
}

namespace
{
// The changes an entity records itself (undoFiler).
enum EntityPartialUndo : OdUInt8
{
  // These codes are written right after the class address in an undo record and select the branch
  // in applyPartialUndo(). A new kind of change needs a code here, a writer and a reader case.
  kUndoColor = 1,
  kUndoVisibility = 2
};
}

// The base ignores the second argument, as it has no subentities to colour. The old colour is
// filed before the new one is stored, so that undo finds the previous state.
OdResult OdDbEntity::setColor(const OdCmColor& color, bool)
{
  // The first argument switches off the automatic undo record of the whole object, because the
  // short record below takes its place.
  assertWriteEnabled(false, true);
  if (OdDbDwgFiler* pFiler = undoFiler())
  {
    // Field order: class address, code, colour word, names flag, the two names if flagged, kept
    // index. applyPartialUndo() reads the same sequence, so both must change together.
    pFiler->wrAddress(OdDbEntity::desc());
    pFiler->wrUInt8(kUndoColor);
    pFiler->wrUInt32(m_color.color());
    pFiler->wrBool((m_entFlags & kHasColorNames) != 0);
    if (m_entFlags & kHasColorNames)
    {
      pFiler->wrString(extra() ? extra()->colorName : OdString());
      pFiler->wrString(extra() ? extra()->bookName : OdString());
    }
    // Written even when it is 0, unlike in dwgOutFields(), since the undo record carries no flag
    // for it.
    pFiler->wrUInt8(m_keptColorIndex);
  }
  setColorFields(color.entityColor(), color.hasColorName() || color.hasBookName(), color.colorName(), color.bookName(),
                 color.keptIndex());
  return eOk;
}

// Shared by setColor() and applyPartialUndo(). It neither asserts write access nor files undo, so
// the caller must have done what is needed. It keeps the field, the flag bits and the Extra
// strings in agreement.
void OdDbEntity::setColorFields(const OdCmEntityColor& color, bool named, const OdString& colorName,
                                const OdString& bookName, OdUInt8 keptIndex)
{
  m_color = color;
  // A kept index has meaning only beside a true colour. With a true colour and index 5 the field
  // becomes 5 and bit 0x40 is set; with a ByLayer colour the 5 is dropped and the bit is cleared.
  m_keptColorIndex = color.isByColor() ? keptIndex : 0;
  m_entFlags = static_cast<OdUInt8>(m_keptColorIndex ? (m_entFlags | kHasKeptColorIndex) : (m_entFlags & ~kHasKeptColorIndex));
  if (named)
  {
    Extra& e = ensureExtra();
    e.colorName = colorName;
    e.bookName = bookName;
    m_entFlags |= kHasColorNames;
  }
  else if (m_entFlags & kHasColorNames)
  {
    // empty() clears the string. The Extra block itself stays, since it may still hold a colour id
    // or a plot style id.
    extra()->colorName.empty();
    extra()->bookName.empty();
    m_entFlags &= static_cast<OdUInt8>(~kHasColorNames);
  }
}

OdUInt16 OdDbEntity::colorIndex() const
{
  assertReadEnabled();
  // An index kept beside a true colour wins over the one derived from the colour, so a true colour
  // with kept index 30 answers 30.
  return static_cast<OdUInt16>(m_keptColorIndex ? m_keptColorIndex : m_color.colorIndex());
}

OdResult OdDbEntity::setColorIndex(OdUInt16 colorIndex, bool doSubents)
{
  // The parameter is unsigned, so one upper bound covers the range 0 to 257; 0 is ByBlock and 256
  // is ByLayer.
  if (colorIndex > 257)
    return eInvalidInput;
  OdCmColor c;
  c.setColorIndex(static_cast<OdInt16>(colorIndex));
  // The qualified call skips virtual dispatch, so an override of setColor() in a derived class
  // does not run from here.
  return OdDbEntity::setColor(c, doSubents);
}

ODDB_GET(OdDbEntity, OdCmEntityColor, entityColor, m_color)

OdResult OdDbEntity::setColorId(OdDbObjectId colorId, bool)
{
  assertWriteEnabled();
  // A null id takes the property away: the stored id and the flag go together, and no Extra is
  // created just to hold a null.
  if (colorId.isNull())
  {
    if (extra())
      extra()->colorId.setNull();
    m_entFlags &= static_cast<OdUInt8>(~kHasColorId);
    return eOk;
  }
  ensureExtra().colorId = colorId;
  m_entFlags |= kHasColorId;
  return eOk;
}

OdDbObjectId OdDbEntity::colorId() const
{
  assertReadEnabled();
  // Both the flag and the block are tested, so a set flag without an Extra block still yields a
  // null id instead of a null dereference.
  return (m_entFlags & kHasColorId) && extra() ? extra()->colorId : OdDbObjectId();
}

// ---- layer and linetype -----------------------------------------------------
OdString OdDbEntity::layer() const
{
  assertReadEnabled();
  return OdDbSymbolTable::recordName(OdDbObjectId(m_pLayer));
}

OdDbObjectId OdDbEntity::layerId() const
{
  assertReadEnabled();
  return OdDbObjectId(m_pLayer);
}

// Resolves the name in the entity's own database, so an entity that is not yet in a drawing gets
// eNoDatabase and must be given a layer by id.
OdResult OdDbEntity::setLayer(const OdString& layerName, bool doSubents, bool allowHiddenLayer)
{
  OdDbDatabase* pDb = database();
  if (!pDb)
    return eNoDatabase;
  OdDbObjectId id = findRecordIn(pDb->getLayerTableId(), layerName);
  if (id.isNull())
    return eKeyNotFound;
  return OdDbEntity::setLayer(id, doSubents, allowHiddenLayer);
}

// Every refusal comes before assertWriteEnabled(), so a rejected layer leaves the entity neither
// changed nor marked as modified.
OdResult OdDbEntity::setLayer(OdDbObjectId layerId, bool, bool allowHiddenLayer)
{
  if (layerId.isNull())
    return eNullObjectId;
  OdDbLayerTableRecord* pLayer = dynamic_cast<OdDbLayerTableRecord*>(odDbObjectOf(layerId));
  if (!pLayer)
    return eWrongObjectType;
  // Stubs belong to one database, so a layer of another drawing is refused. An entity that has no
  // database yet skips this test.
  if (database() && layerId.database() != database())
    return eWrongDatabase;
  if (!allowHiddenLayer)
  {
    // The hidden state is read from an opened layer record. A layer that cannot be opened is let
    // through, since its class was already checked above.
    OdDbObjectPtr pOpen = layerId.openObject();
    if (!pOpen.isNull() && OdDbLayerTableRecord::cast(pOpen)->isHidden())
      return eInvalidLayer;
  }
  assertWriteEnabled();
  m_pLayer = layerId.stub();
  return eOk;
}

OdString OdDbEntity::linetype() const
{
  assertReadEnabled();
  return OdDbSymbolTable::recordName(OdDbObjectId(m_pLinetype));
}

OdDbObjectId OdDbEntity::linetypeId() const
{
  assertReadEnabled();
  return OdDbObjectId(m_pLinetype);
}

// Like setLayer() by name, needs an entity that is in a drawing; the other overload works without
// one.
OdResult OdDbEntity::setLinetype(const OdString& linetypeName, bool doSubents)
{
  OdDbDatabase* pDb = database();
  if (!pDb)
    return eNoDatabase;
  OdDbObjectId id = findRecordIn(pDb->getLinetypeTableId(), linetypeName);
  if (id.isNull())
    return eKeyNotFound;
  return OdDbEntity::setLinetype(id, doSubents);
}

OdResult OdDbEntity::setLinetype(OdDbObjectId linetypeId, bool)
{
  if (linetypeId.isNull())
    return eNullObjectId;
  // isKind() is also false when the id has no object behind it, so a dangling id ends here as
  // eWrongObjectType.
  if (!isKind(linetypeId, OdDbLinetypeTableRecord::desc()))
    return eWrongObjectType;
  if (database() && linetypeId.database() != database())
    return eWrongDatabase;
  assertWriteEnabled();
  m_pLinetype = linetypeId.stub();
  return eOk;
}

ODDB_GET(OdDbEntity, double, linetypeScale, m_linetypeScale)

OdResult OdDbEntity::setLinetypeScale(double linetypeScale, bool)
{
  // Written as a negated comparison so that NaN is refused too: NaN > 0.0 is false, while a test
  // for <= 0.0 would let NaN pass.
  if (!(linetypeScale > 0.0))
    return eInvalidInput;
  assertWriteEnabled();
  m_linetypeScale = linetypeScale;
  return eOk;
}

OdDb::LineWeight OdDbEntity::lineWeight() const
{
  assertReadEnabled();
  return static_cast<OdDb::LineWeight>(m_lineWeight);
}

OdResult OdDbEntity::setLineWeight(OdDb::LineWeight lineWeight, bool)
{
  // The stored field is a plain 16-bit number, so this test is what keeps lineWeight() able to
  // cast it back to the enum. dwgInFields() and dxfInFields() make the same test on what they
  // read.
  if (!oddbIsValidLineWeight(lineWeight))
    return eInvalidInput;
  assertWriteEnabled();
  m_lineWeight = static_cast<OdInt16>(lineWeight);
  return eOk;
}

ODDB_GET(OdDbEntity, OdCmTransparency, transparency, m_transparency)

OdResult OdDbEntity::setTransparency(const OdCmTransparency& transparency, bool)
{
  if (transparency.isInvalid())
    return eInvalidInput;
  assertWriteEnabled();
  m_transparency = transparency;
  return eOk;
}

// ---- plot style ------------------------------------------------------------
OdDb::PlotStyleNameType OdDbEntity::getPlotStyleNameId(OdDbObjectId& id) const
{
  assertReadEnabled();
  // The type is unpacked from bits 2 and 3 of the flags. The id is given out only for
  // kPlotStyleNameById; for the other types the caller's id is set to null, whatever it held
  // before.
  OdDb::PlotStyleNameType type = static_cast<OdDb::PlotStyleNameType>((m_entFlags & kPlotStyleMask) >> 2);
  id = (type == OdDb::kPlotStyleNameById && extra()) ? extra()->plotStyleId : OdDbObjectId();
  return type;
}

OdString OdDbEntity::plotStyleName() const
{
  OdDbObjectId id;
  switch (getPlotStyleNameId(id))
  {
  case OdDb::kPlotStyleNameByLayer:
    return L"ByLayer";
  case OdDb::kPlotStyleNameByBlock:
    return L"ByBlock";
  case OdDb::kPlotStyleNameIsDictDefault:
    return L"Normal";
  default:
    break;
  }
  // Reached for a style given by id. The result is empty when the style has no object or no
  // dictionary owns it.
  return nameInOwnerDictionary(id);
}

OdResult OdDbEntity::setPlotStyleName(const OdString& plotStyleName, bool doSubents)
{
  // The two words are tested, without regard to case, before the database is needed, so they also
  // work for an entity outside a drawing.
  if (plotStyleName.iCompare(L"ByLayer") == 0)
    return setPlotStyleName(OdDb::kPlotStyleNameByLayer, OdDbObjectId(), doSubents);
  if (plotStyleName.iCompare(L"ByBlock") == 0)
    return setPlotStyleName(OdDb::kPlotStyleNameByBlock, OdDbObjectId(), doSubents);
  OdDbDatabase* pDb = database();
  if (!pDb)
    return eNoDatabase;
  // The argument false asks for the dictionary without creating it. A drawing without one then
  // ends as eKeyNotFound, like an unknown name.
  const OdDbObjectId id = findEntryIn(pDb->getPlotStyleNameDictionaryId(false), plotStyleName);
  if (id.isNull())
    return eKeyNotFound;
  return setPlotStyleName(OdDb::kPlotStyleNameById, id, doSubents);
}

OdResult OdDbEntity::setPlotStyleName(OdDb::PlotStyleNameType nameType, OdDbObjectId newId, bool)
{
  if (nameType == OdDb::kPlotStyleNameById && newId.isNull())
    return eNullObjectId;
  assertWriteEnabled();
  // Replaces the two type bits and leaves the others. With flags 0x41 and type 3: 0x41 & ~0x0C =
  // 0x41, then | 0x0C gives 0x4D.
  m_entFlags = static_cast<OdUInt8>((m_entFlags & ~kPlotStyleMask) | ((static_cast<int>(nameType) & 3) << 2));
  // For other types an id left from before is set to null, so type and id do not contradict each
  // other; Extra is not created for that purpose.
  if (nameType == OdDb::kPlotStyleNameById)
    ensureExtra().plotStyleId = newId;
  else if (extra())
    extra()->plotStyleId.setNull();
  return eOk;
}

// ---- material --------------------------------------------------------------
OdDbObjectId OdDbEntity::materialId() const
{
  assertReadEnabled();
  return OdDbObjectId(m_pMaterial);
}

OdString OdDbEntity::material() const
{
  assertReadEnabled();
  OdDbObjectId id(m_pMaterial);
  // A null stub is the unset state and reads as ByLayer; so does an id without an object.
  if (!odDbObjectOf(id))
    return L"ByLayer";
  return nameInOwnerDictionary(id);
}

OdResult OdDbEntity::setMaterial(const OdString& materialName, bool doSubents)
{
  OdDbDatabase* pDb = database();
  if (!pDb)
    return eNoDatabase;
  // Asks for the dictionary without creating it, so looking up a name does not alter the drawing.
  const OdDbObjectId id = findEntryIn(pDb->getMaterialDictionaryId(false), materialName);
  if (id.isNull())
    return eKeyNotFound;
  return setMaterial(id, doSubents);
}

OdResult OdDbEntity::setMaterial(OdDbObjectId materialId, bool)
{
  // Null is accepted here, unlike for layer and linetype: it clears the material, which material()
  // then reports as ByLayer. The database test is therefore made for real ids only.
  if (!materialId.isNull() && database() && materialId.database() != database())
    return eWrongDatabase;
  assertWriteEnabled();
  m_pMaterial = materialId.stub();
  return eOk;
}

OdResult OdDbEntity::setMaterialMapper(const OdGiMapper*, bool)
{
  assertWriteEnabled();
  return eOk;
}

const OdGiMapper* OdDbEntity::materialMapper() const { return nullptr; }

// ---- visibility and shadows ---------------------------------------------------
OdDb::Visibility OdDbEntity::visibility() const
{
  assertReadEnabled();
  return static_cast<OdDb::Visibility>(m_visibility);
}

OdResult OdDbEntity::setVisibility(OdDb::Visibility visibility, bool)
{
  if (visibility != OdDb::kVisible && visibility != OdDb::kInvisible)
    return eInvalidInput;
  // As in setColor(), the automatic undo is switched off in favour of a short record: class
  // address, code and the old visibility byte, filed before the field changes.
  assertWriteEnabled(false, true);
  if (OdDbDwgFiler* pFiler = undoFiler())
  {
    pFiler->wrAddress(OdDbEntity::desc());
    pFiler->wrUInt8(kUndoVisibility);
    pFiler->wrUInt8(m_visibility);
  }
  m_visibility = static_cast<OdUInt8>(visibility);
  return eOk;
}

OdResult OdDbEntity::applyPartialUndo(OdDbDwgFiler* pFiler, OdRxClass* pClass)
{
  // The caller has already taken the class address from the record and passes it as pClass.
  // Records of other classes belong to the base; only the code and the fields after it are read
  // here.
  if (pClass != OdDbEntity::desc())
    return OdDbObject::applyPartialUndo(pFiler, pClass);
  switch (pFiler->rdUInt8())
  {
  case kUndoColor:
  {
    OdCmEntityColor color;
    color.setColor(pFiler->rdUInt32());
    // The names are in the record only when this flag is true; reading them regardless would shift
    // the fields that follow.
    const bool named = pFiler->rdBool();
    OdString colorName, bookName;
    if (named)
    {
      colorName = pFiler->rdString();
      bookName = pFiler->rdString();
    }
    const OdUInt8 keptIndex = pFiler->rdUInt8();
    // Stores through setColorFields() and not setColor(), so restoring a colour does not file
    // another record from here.
    setColorFields(color, named, colorName, bookName, keptIndex);
    return eOk;
  }
  case kUndoVisibility:
  {
    const OdUInt8 visibility = pFiler->rdUInt8();
    // Only 0 and 1 are valid; a larger value means that the record was not read as it was written,
    // and the field keeps its value.
    if (visibility > 1)
      return eInvalidDrawing;
    m_visibility = visibility;
    return eOk;
  }
  default: return eInvalidDrawing;
  }
}

OdDb::Visibility OdDbEntity::tempVisibility() const
{
  assertReadEnabled();
  return static_cast<OdDb::Visibility>(m_tempVisibility);
}

OdResult OdDbEntity::setTempVisibility(OdDb::Visibility visibility)
{
  if (visibility != OdDb::kVisible && visibility != OdDb::kInvisible)
    return eInvalidInput;
  // False keeps the object from being marked as modified while its graphics are still flagged for
  // redrawing. The temporary state is not written by dwgOutFields() or dxfOutFields().
  recordGraphicsModified(false);
  m_tempVisibility = static_cast<OdUInt8>(visibility);
  return eOk;
}

bool OdDbEntity::castShadows() const
{
  assertReadEnabled();
  // The stored bit says "does not cast", hence the negation here and the reversed branches in the
  // setter.
  return !(m_entFlags & kNoCastShadows);
}

void OdDbEntity::setCastShadows(bool castShadows)
{
  assertWriteEnabled();
  if (castShadows)
    m_entFlags &= static_cast<OdUInt8>(~kNoCastShadows);
  else
    m_entFlags |= kNoCastShadows;
}

bool OdDbEntity::receiveShadows() const
{
  assertReadEnabled();
  return !(m_entFlags & kNoReceiveShadows);
}

void OdDbEntity::setReceiveShadows(bool receiveShadows)
{
  assertWriteEnabled();
  if (receiveShadows)
    m_entFlags &= static_cast<OdUInt8>(~kNoReceiveShadows);
  else
    m_entFlags |= kNoReceiveShadows;
}

OdDb::ShadowFlags OdDbEntity::shadowFlags() const
{
  assertReadEnabled();
  // Translated bit by bit, so the numbering of the private flags and that of OdDb::ShadowFlags may
  // differ.
  int flags = 0;
  if (m_entFlags & kNoCastShadows)
    flags |= OdDb::kShadowsDoesNotCast;
  if (m_entFlags & kNoReceiveShadows)
    flags |= OdDb::kShadowsDoesNotReceive;
  return static_cast<OdDb::ShadowFlags>(flags);
}

void OdDbEntity::setShadowFlags(OdDb::ShadowFlags flags)
{
  // The public flags are negative and the setters positive, so each one is inverted. Flags of 0
  // turn both kinds of shadow on.
  setCastShadows(!(flags & OdDb::kShadowsDoesNotCast));
  setReceiveShadows(!(flags & OdDb::kShadowsDoesNotReceive));
}

// ---- properties from others ----------------------------------------------------
void OdDbEntity::setPropertiesFrom(const OdDbEntity* pEntity, bool doSubents)
{
  // Throws, where the single setters return a code, because this method has no result to carry the
  // error.
  if (!pEntity)
    throw OdError(eNullEntityPointer);
  assertWriteEnabled();
  // Not qualified, so an override in a derived class runs and receives doSubents.
  setColor(pEntity->color(), doSubents);
  // Counts as the same drawing when either entity has no database yet; the stubs can then be
  // copied as they are. With two different databases, copied stubs would point into the wrong
  // drawing.
  const bool sameDb = !database() || !pEntity->database() || database() == pEntity->database();
  if (sameDb)
  {
    m_pLayer = pEntity->m_pLayer;
    m_pLinetype = pEntity->m_pLinetype;
    m_pMaterial = pEntity->m_pMaterial;
  }
  else
  {
    // Across drawings the records are matched by name; missing ones leave the value.
    OdDbObjectId id = findRecordIn(database()->getLayerTableId(), pEntity->layer());
    // Layer and linetype are looked up by name here; the material is not, so the entity keeps its
    // own.
    if (!id.isNull())
      m_pLayer = id.stub();
    id = findRecordIn(database()->getLinetypeTableId(), pEntity->linetype());
    if (!id.isNull())
      m_pLinetype = id.stub();
  }
  m_linetypeScale = pEntity->m_linetypeScale;
  m_lineWeight = pEntity->m_lineWeight;
  m_transparency = pEntity->m_transparency;
  m_visibility = pEntity->m_visibility;
  m_entFlags = static_cast<OdUInt8>((m_entFlags & (kHasColorNames | kHasColorId)) |
                                    (pEntity->m_entFlags & (kNoCastShadows | kNoReceiveShadows | kPlotStyleMask)));
  if (pEntity->extra() && !pEntity->extra()->plotStyleId.isNull() && sameDb)
    ensureExtra().plotStyleId = pEntity->extra()->plotStyleId;
}

void OdDbEntity::setDatabaseDefaults(OdDbDatabase* pDb, bool)
{
  // An explicit database wins, then the entity's own. With neither there is nothing to take
  // defaults from, and the entity stays as it is.
  if (!pDb)
    pDb = database();
  if (!pDb)
    return;
  assertWriteEnabled();
  takeDatabaseDefaults(databaseDefaults(pDb), pDb);
}

// Gathers the drawing's current settings into one value without touching an entity, so that a
// caller creating many entities can read them once and pass them to setDatabaseDefaults() each
// time.
OdDbEntity::DatabaseDefaults OdDbEntity::databaseDefaults(OdDbDatabase* pDb)
{
  DatabaseDefaults d;
  OdDbObjectId id = pDb->getCLAYER();
  // Unset settings get a usable fallback: layer zero, the ByLayer linetype and material, and scale
  // 1.0. A CELTSCALE of 0, for instance, becomes 1.0, in line with setLinetypeScale(), which
  // refuses 0.
  if (id.isNull())
    id = pDb->getLayerZeroId();
  d.layer = id;
  id = pDb->getCELTYPE();
  if (id.isNull())
    id = pDb->getLinetypeByLayerId();
  d.linetype = id;
  d.color = pDb->getCECOLOR();
  d.linetypeScale = pDb->getCELTSCALE() > 0.0 ? pDb->getCELTSCALE() : 1.0;
  d.lineWeight = static_cast<OdInt16>(pDb->getCELWEIGHT());
  id = pDb->getCMATERIAL();
  if (id.isNull())
    id = pDb->byLayerMaterialId();
  d.material = id;
  d.transparency = pDb->getCETRANSPARENCY();
  return d;
}

void OdDbEntity::setDatabaseDefaults(const DatabaseDefaults& defaults, OdDbDatabase* pDb)
{
  assertWriteEnabled();
  takeDatabaseDefaults(defaults, pDb);
}

// The caller must have asserted write access. Visibility, shadows and plot style are not among the
// defaults and keep their values.
void OdDbEntity::takeDatabaseDefaults(const DatabaseDefaults& d, OdDbDatabase* pDb)
{
  m_pLayer = d.layer.stub();
  m_pLinetype = d.linetype.stub();
  OdDbEntity::setColor(d.color, false);
  m_linetypeScale = d.linetypeScale;
  m_lineWeight = d.lineWeight;
  m_pMaterial = d.material.stub();
  m_transparency = d.transparency;
  // Runs last, so a derived class finds the common properties already set and can add to or
  // replace them. This base version does nothing.
  subSetDatabaseDefaults(pDb);
}

void OdDbEntity::subSetDatabaseDefaults(OdDbDatabase*) {}

// ---- geometry ----------------------------------------------------------------------
OdResult OdDbEntity::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // When the move object tests false, this entity is not to be moved now; the call reports success
  // without touching the geometry. It has to stay alive until the transform is done, hence the
  // named local.
  const OdDbTransformOnceScope::Move move(this);
  if (!move)
    return eOk;
  OdResult res = subTransformBy(xform);
  // A refused or failed transform does not flag the graphics for redrawing.
  if (res == eOk)
    recordGraphicsModified();
  return res;
}

OdResult OdDbEntity::getTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const
{
  assertReadEnabled();
  return subGetTransformedCopy(xform, pCopy);
}

OdResult OdDbEntity::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  return subGetGeomExtents(extents);
}

OdResult OdDbEntity::explode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  return subExplode(entitySet);
}

OdResult OdDbEntity::explodeGeometry(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  return subExplodeGeometry(entitySet);
}

OdResult OdDbEntity::explodeToBlock(OdDbBlockTableRecord* pBlockRecord, OdDbObjectIdArray* pIds)
{
  if (!pBlockRecord)
    return eNullObjectPointer;
  OdRxObjectPtrArray pieces;
  // Exploding comes before the first append, so an entity that cannot be exploded leaves the block
  // unchanged.
  OdResult res = explode(pieces);
  if (res != eOk)
    return res;
  for (const OdRxObjectPtr& p : pieces)
  {
    OdDbEntityPtr pEnt = OdDbEntity::cast(p);
    // Pieces that are not entities cannot go into a block and are passed over, so pIds may get
    // fewer ids than there are pieces.
    if (pEnt.isNull())
      continue;
    OdDbObjectId id = pBlockRecord->appendOdDbEntity(pEnt);
    if (pIds)
      pIds->append(id);
  }
  // An entity in a drawing is replaced by its pieces: reopened for write, then erased. One outside
  // a database is left to its owner.
  if (database())
  {
    upgradeOpen();
    erase();
  }
  return eOk;
}

OdResult OdDbEntity::intersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, OdGePoint3dArray& points,
                                   OdGsMarker thisGsMarker, OdGsMarker otherGsMarker) const
{
  assertReadEnabled();
  return subIntersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker);
}

OdResult OdDbEntity::intersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, const OdGePlane& projPlane,
                                   OdGePoint3dArray& points, OdGsMarker thisGsMarker,
                                   OdGsMarker otherGsMarker) const
{
  assertReadEnabled();
  return subIntersectWith(pEnt, intType, projPlane, points, thisGsMarker, otherGsMarker);
}

bool OdDbEntity::isPlanar() const { return false; }

OdResult OdDbEntity::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  // Set before the refusal, so a caller that looks at planarity regardless of the result finds a
  // defined value. Planar classes override this together with isPlanar().
  planarity = OdDb::kNonPlanar;
  return eNotApplicable;
}

// An extension that answers eNotHandled leaves the entity its own behaviour.
OdResult OdDbEntity::getGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    const OdResult res = pPE->getGripPoints(this, gripPoints);
    if (res != eNotHandled)
      return res;
  }
  return subGetGripPoints(gripPoints);
}

OdResult OdDbEntity::getGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                                   const OdGeVector3d& curViewDir, const int bitFlags) const
{
  assertReadEnabled();
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    const OdResult res = pPE->getGripPoints(this, grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
    if (res != eNotHandled)
      return res;
  }
  return subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
}

OdResult OdDbEntity::moveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  // The test comes before the extension is asked, so one refusal covers both the extension and the
  // entity's own code; eOk then means that nothing was left to do.
  const OdDbTransformOnceScope::Move move(this);
  if (!move)
    return eOk;
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    const OdResult res = pPE->moveGripPointsAt(this, indices, offset);
    if (res != eNotHandled)
      return res;
  }
  return subMoveGripPointsAt(indices, offset);
}

OdResult OdDbEntity::moveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags)
{
  assertWriteEnabled();
  const OdDbTransformOnceScope::Move move(this);
  if (!move)
    return eOk;
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    const OdResult res = pPE->moveGripPointsAt(this, grips, offset, bitFlags);
    if (res != eNotHandled)
      return res;
  }
  return subMoveGripPointsAt(grips, offset, bitFlags);
}

OdResult OdDbEntity::getStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  assertReadEnabled();
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    const OdResult res = pPE->getStretchPoints(this, stretchPoints);
    if (res != eNotHandled)
      return res;
  }
  return subGetStretchPoints(stretchPoints);
}

OdResult OdDbEntity::moveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  const OdDbTransformOnceScope::Move move(this);
  if (!move)
    return eOk;
  // The indices refer to the points from getStretchPoints(). The extension is asked first in both
  // methods, so normally the same party numbers the points and moves them.
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    const OdResult res = pPE->moveStretchPointsAt(this, indices, offset);
    if (res != eNotHandled)
      return res;
  }
  return subMoveStretchPointsAt(indices, offset);
}

OdResult OdDbEntity::getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                    const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                    const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    const OdResult res = pPE->getOsnapPoints(this, osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints);
    if (res != eNotHandled)
      return res;
  }
  return subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints);
}

OdResult OdDbEntity::getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                    const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                    const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints,
                                    const OdGeMatrix3d& insertionMat) const
{
  assertReadEnabled();
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    // The insertion matrix is passed on to the extension here, whereas the default
    // subGetOsnapPoints() with a matrix drops it.
    const OdResult res = pPE->getOsnapPoints(this, osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints,
                               insertionMat);
    if (res != eNotHandled)
      return res;
  }
  return subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints, insertionMat);
}

bool OdDbEntity::isContentSnappable() const { return subIsContentSnappable(); }

OdResult OdDbEntity::getGripPointsAtSubentPath(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& grips,
                                               const double curViewUnitSize, const int gripSize,
                                               const OdGeVector3d& curViewDir, const OdUInt32 bitflags) const
{
  assertReadEnabled();
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    const OdResult res = pPE->getGripPointsAtSubentPath(this, path, grips, curViewUnitSize, gripSize, curViewDir, bitflags);
    if (res != eNotHandled)
      return res;
  }
  return subGetGripPointsAtSubentPath(path, grips, curViewUnitSize, gripSize, curViewDir, bitflags);
}

OdResult OdDbEntity::moveGripPointsAtSubentPaths(const OdDbFullSubentPathArray& paths,
                                                 const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                                                 const OdUInt32 bitflags)
{
  assertWriteEnabled();
  if (OdDbGripPointsPEPtr pPE = odDbOverridingGripPointsPE(this))
  {
    const OdResult res = pPE->moveGripPointsAtSubentPaths(this, paths, gripAppData, offset, bitflags);
    if (res != eNotHandled)
      return res;
  }
  return subMoveGripPointsAtSubentPaths(paths, gripAppData, offset, bitflags);
}

void OdDbEntity::gripStatus(const OdDb::GripStat status) { subGripStatus(status); }
void OdDbEntity::subentGripStatus(OdDb::GripStat status, const OdDbFullSubentPath& subentity)
{
  subSubentGripStatus(status, subentity);
}
void OdDbEntity::dragStatus(const OdDb::DragStat status) { subDragStatus(status); }
bool OdDbEntity::cloneMeForDragging() { return subCloneMeForDragging(); }
bool OdDbEntity::hideMeForDragging() const { return subHideMeForDragging(); }

OdResult OdDbEntity::getSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                              const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                              const OdDbObjectIdArray* pEntAndInsertStack) const
{
  assertReadEnabled();
  return subGetSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform, subentPaths, pEntAndInsertStack);
}

OdResult OdDbEntity::getGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const
{
  assertReadEnabled();
  return subGetGsMarkersAtSubentPath(subPath, gsMarkers);
}

OdDbEntityPtr OdDbEntity::subentPtr(const OdDbFullSubentPath& path) const
{
  assertReadEnabled();
  return subSubentPtr(path);
}

OdResult OdDbEntity::transformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  return subTransformSubentPathsBy(paths, xform);
}

OdResult OdDbEntity::getSubentClassId(const OdDbFullSubentPath& path, void* clsId) const
{
  return subGetSubentClassId(path, clsId);
}

OdResult OdDbEntity::getSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const
{
  assertReadEnabled();
  return subGetSubentPathGeomExtents(path, extents);
}

void OdDbEntity::highlight(bool bDoIt, const OdDbFullSubentPath* pSubId, bool highlightAll) const
{
  subHighlight(bDoIt, pSubId, highlightAll);
}

// With false the object may change its graphics without counting as modified. Automatic undo is
// off in either case, so a caller that changes filed data must take care of undo itself.
void OdDbEntity::recordGraphicsModified(bool setModified)
{
  assertWriteEnabled(false, setModified);
  m_flags |= kModifiedGraphics;
}

// ---- defaults of the virtuals -------------------------------------------------------
// The entity's own colour, layer, linetype and scale, lineweight,
// transparency and material go to the traits the drawing starts with.
bool OdDbEntity::worldDraw(OdGiWorldDraw* pWd) const
{
  // Threads that read shared write nothing; they keep the database as it is.
  if (OdDbSharedReadScope::isActive())
    return OdDbObject::worldDraw(pWd);
  // The scope must surround the base call, which does the drawing, and its destructor ends it even
  // if drawing throws. It is not set up under shared reading, where several threads may be in here
  // at once.
  OdDbDrawingScope scope(database());
  return OdDbObject::worldDraw(pWd);
}

void OdDbEntity::viewportDraw(OdGiViewportDraw* pVd) const
{
  if (OdDbSharedReadScope::isActive())
    return OdDbObject::viewportDraw(pVd);
  OdDbDrawingScope scope(database());
  OdDbObject::viewportDraw(pVd);
}

// Runs without traits too, since a caller may want the flags alone; then no property is handed
// over.
OdUInt32 OdDbEntity::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  if (pTraits)
  {
    pTraits->setTrueColor(m_color);
    pTraits->setLayer(m_pLayer);
    pTraits->setLineType(m_pLinetype);
    pTraits->setLineTypeScale(m_linetypeScale);
    pTraits->setLineWeight(static_cast<OdDb::LineWeight>(m_lineWeight));
    pTraits->setTransparency(m_transparency);
    pTraits->setMaterial(m_pMaterial);
  }
  OdUInt32 flags = OdGiDrawable::kDrawableIsAnEntity;
  // Either state hides the entity: kVisible as temporary visibility does not bring back one whose
  // own visibility is off.
  if (m_visibility != OdDb::kVisible || m_tempVisibility != OdDb::kVisible)
    flags |= OdGiDrawable::kDrawableIsInvisible;
  return flags;
}
// True says the drawing is complete without a viewport-dependent part. A class that draws through
// subViewportDraw() must return false from its override.
bool OdDbEntity::subWorldDraw(OdGiWorldDraw*) const { return true; }
bool OdDbEntity::subIsSafeOffGuiThread() const { return odDbIsPlatformClass(isA()); }
void OdDbEntity::subViewportDraw(OdGiViewportDraw*) const {}
// A class without an override is refused by transformBy(), and by getTransformedCopy() too, whose
// default goes through transformBy() on a clone.
OdResult OdDbEntity::subTransformBy(const OdGeMatrix3d&) { return eNotApplicable; }

OdResult OdDbEntity::subGetTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const
{
  // Works on a clone so that this const entity stays untouched. pCopy is assigned only on success;
  // after a failure it keeps what the caller had in it.
  OdDbEntityPtr pClone = OdDbEntity::cast(clone());
  if (pClone.isNull())
    return eNotApplicable;
  OdResult res = pClone->transformBy(xform);
  if (res == eOk)
    pCopy = pClone;
  return res;
}

// Finds the box by drawing the entity into a recorder, so a class that draws itself gets extents
// without more code. The caller's extents are written only when the result is valid.
OdResult OdDbEntity::subGetGeomExtents(OdGeExtents3d& extents) const
{
  // A drawing that asks for the entity's own extents gets none.
  thread_local std::vector<const OdDbEntity*> measuring;
  // Ends the recursion: if drawing A asks for A's extents, the inner call finds A in the list and
  // returns eInvalidExtents. A may still measure a different entity B; the list is then [A, B].
  // Being thread_local, it does not mix up threads.
  if (std::find(measuring.begin(), measuring.end(), this) != measuring.end())
    return eInvalidExtents;
  measuring.push_back(this);
  OdGeExtents3d drawn;
  try
  {
    OdGiRecorder recorder(nullptr, kOdGiForExtents);
    recorder.record(this);
    drawn = recorder.currentExtents();
  }
  catch (...)
  {
    // The entry must go on this path too; a leftover pointer would make later requests for this
    // entity on this thread fail. Nested calls have removed their own entries, so the last one is
    // this entity's.
    measuring.pop_back();
    throw;
  }
  measuring.pop_back();
  if (!drawn.isValidExtents())
    return eInvalidExtents;
  extents = drawn;
  return eOk;
}
OdResult OdDbEntity::subExplode(OdRxObjectPtrArray&) const { return eNotApplicable; }
// Classes for which both kinds of explode give the same pieces need to override subExplode() only.
OdResult OdDbEntity::subExplodeGeometry(OdRxObjectPtrArray& entitySet) const { return subExplode(entitySet); }
// Intersections come from the intersection extension ("ExEntityIntersection").
OdResult OdDbEntity::subIntersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, OdGePoint3dArray& points,
                                      OdGsMarker thisGsMarker, OdGsMarker otherGsMarker) const
{
  OdDbEntityIntersectionPEPtr pX = OdDbEntityIntersectionPE::cast(this);
  // Without a registered extension the result is eNotImplementedYet and points is untouched, which
  // differs from eOk with no points found.
  if (pX.isNull())
    return eNotImplementedYet;
  return pX->intersectWith(this, pEnt, intType, points, thisGsMarker, otherGsMarker);
}
OdResult OdDbEntity::subIntersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, const OdGePlane& projPlane,
                                      OdGePoint3dArray& points, OdGsMarker thisGsMarker,
                                      OdGsMarker otherGsMarker) const
{
  OdDbEntityIntersectionPEPtr pX = OdDbEntityIntersectionPE::cast(this);
  if (pX.isNull())
    return eNotImplementedYet;
  return pX->intersectWith(this, pEnt, intType, projPlane, points, thisGsMarker, otherGsMarker);
}
OdResult OdDbEntity::subGetGripPoints(OdGePoint3dArray&) const { return eNotImplementedYet; }
OdResult OdDbEntity::subGetGripPoints(OdDbGripDataPtrArray&, const double, const int, const OdGeVector3d&,
                                      const int) const
{
  return eNotImplementedYet;
}
OdResult OdDbEntity::subMoveGripPointsAt(const OdIntArray&, const OdGeVector3d&) { return eNotImplementedYet; }
OdResult OdDbEntity::subMoveGripPointsAt(const OdDbVoidPtrArray&, const OdGeVector3d&, int)
{
  return eNotImplementedYet;
}
OdResult OdDbEntity::subGetStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  // Stretch points default to the grip points, and subMoveStretchPointsAt() hands its indices on
  // as grip indices. A class that overrides one of the two should override both, or an index would
  // name a different point.
  return subGetGripPoints(stretchPoints);
}
OdResult OdDbEntity::subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  return subMoveGripPointsAt(indices, offset);
}
OdResult OdDbEntity::subGetOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                       const OdGeMatrix3d&, OdGePoint3dArray&) const
{
  return eNotImplementedYet;
}
OdResult OdDbEntity::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                       const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                       const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints,
                                       const OdGeMatrix3d&) const
{
  // Falls back to the overload without the matrix, so a class that does not care about insertion
  // overrides just that one.
  return subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints);
}
bool OdDbEntity::subIsContentSnappable() const { return false; }
OdResult OdDbEntity::subGetGripPointsAtSubentPath(const OdDbFullSubentPath&, OdDbGripDataPtrArray&, const double,
                                                  const int, const OdGeVector3d&, const OdUInt32) const
{
  return eNotImplementedYet;
}
OdResult OdDbEntity::subMoveGripPointsAtSubentPaths(const OdDbFullSubentPathArray&, const OdDbVoidPtrArray&,
                                                    const OdGeVector3d&, const OdUInt32)
{
  return eNotImplementedYet;
}
void OdDbEntity::subGripStatus(const OdDb::GripStat) {}
void OdDbEntity::subDragStatus(const OdDb::DragStat) {}
bool OdDbEntity::subCloneMeForDragging() { return true; }
bool OdDbEntity::subHideMeForDragging() const { return true; }
OdResult OdDbEntity::subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker, const OdGePoint3d&,
                                                 const OdGeMatrix3d&, OdDbFullSubentPathArray&,
                                                 const OdDbObjectIdArray*) const
{
  return eNotApplicable;
}
OdResult OdDbEntity::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const
{
  return eNotApplicable;
}
// The default is a null pointer and not an error code, so callers have to test the result before
// using it.
OdDbEntityPtr OdDbEntity::subSubentPtr(const OdDbFullSubentPath&) const { return OdDbEntityPtr(); }
OdResult OdDbEntity::subTransformSubentPathsBy(const OdDbFullSubentPathArray&, const OdGeMatrix3d&)
{
  return eNotApplicable;
}
OdResult OdDbEntity::subGetSubentClassId(const OdDbFullSubentPath&, void*) const { return eNotApplicable; }
OdResult OdDbEntity::subGetSubentPathGeomExtents(const OdDbFullSubentPath&, OdGeExtents3d&) const
{
  return eNotApplicable;
}
namespace
{
// Null until odDbSetHighlightShower() is called; highlighting then does nothing. Setting null
// again turns it off.
OdDbHighlightShower g_highlightShower = nullptr;
}

void odDbSetHighlightShower(OdDbHighlightShower shower) { g_highlightShower = shower; }

// The models keep one highlight per top object: a path lights its top, an
// entity without one lights itself.
void OdDbEntity::subHighlight(bool bDoIt, const OdDbFullSubentPath* pSubId, bool) const
{
  if (!g_highlightShower)
    return;
  OdDbObjectId top = objectId();
  // The first id of a path is the outermost object. For a path [insert, line] the insert is lit,
  // even if the call was made on the line.
  if (pSubId && !pSubId->objectIds().isEmpty())
    top = pSubId->objectIds().first();
  if (top.isNull())
    return;
  OdGsCache* pCache = nullptr;
  // This entity's own graphics node is at hand; for another top object the lookup supplies it.
  // Without a node there is nothing on display to light, so the call ends quietly.
  if (top == objectId())
    pCache = gsNode();
  else if (odDbReadableEntity(top, pCache) != OdDbReadable::kEntity)
    return;
  if (pCache)
    g_highlightShower(top, pCache, bDoIt);
}

// ---- filing ------------------------------------------------------------------------
void OdDbEntity::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  // The base part goes first, as dwgInFields() reads it first. The fields below must keep their
  // order, and each optional one is written under the same flag test that guards its reading.
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrUInt32(m_color.color());
  pFiler->wrUInt8(m_entFlags);
  if (m_entFlags & kHasColorNames)
  {
    // Writes empty strings if the block is missing: the flag byte already promises two strings,
    // and leaving them out would shift what follows.
    pFiler->wrString(extra() ? extra()->colorName : OdString());
    pFiler->wrString(extra() ? extra()->bookName : OdString());
  }
  if (m_entFlags & kHasKeptColorIndex)
    pFiler->wrUInt8(m_keptColorIndex);
  pFiler->wrHardPointerId(OdDbObjectId(m_pLayer));
  pFiler->wrHardPointerId(OdDbObjectId(m_pLinetype));
  pFiler->wrHardPointerId(OdDbObjectId(m_pMaterial));
  pFiler->wrDouble(m_linetypeScale);
  pFiler->wrInt16(m_lineWeight);
  pFiler->wrUInt32(m_transparency.serializeOut());
  pFiler->wrUInt8(m_visibility);
  // The type itself travels in the flag byte; the id follows only for a style given by id.
  if (((m_entFlags & kPlotStyleMask) >> 2) == OdDb::kPlotStyleNameById)
    pFiler->wrHardPointerId(extra() ? extra()->plotStyleId : OdDbObjectId());
  if (m_entFlags & kHasColorId)
    pFiler->wrHardPointerId(extra() ? extra()->colorId : OdDbObjectId());
}

OdResult OdDbEntity::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The fixed fields in two lists, each read in one step by the file's filer.
  const OdDbDwgFieldsIn in{pFiler};
  OdUInt32 colorWord = 0;
  OdUInt8 flags = 0;
  // The flags have to be known before the rest, as they decide what comes next. Flags of 0x50, for
  // example, mean two names and then one index byte, with no plot style id or colour id at the
  // end.
  in(colorWord, flags);
  OdCmEntityColor color;
  color.setColor(colorWord);
  OdString colorName, bookName;
  if (flags & kHasColorNames)
    in(colorName, bookName);
  OdUInt8 keptIndex = 0;
  if (flags & kHasKeptColorIndex)
    in(keptIndex);
  OdDbObjectId layer, linetype, material;
  double ltScale = 0.0;
  OdInt16 lineWeight = 0;
  OdUInt32 transparencyWord = 0;
  OdUInt8 visibility = 0;
  in(layer, linetype, material, ltScale, lineWeight, transparencyWord, visibility);
  OdCmTransparency transparency;
  transparency.serializeIn(transparencyWord);
  OdDbObjectId plotStyle, colorId;
  if (((flags & kPlotStyleMask) >> 2) == OdDb::kPlotStyleNameById)
    plotStyle = pFiler->rdHardPointerId();
  if (flags & kHasColorId)
    colorId = pFiler->rdHardPointerId();
  // The values are in locals up to here, so a read error or a bad value returns with the members
  // of this class unchanged; the base part has been read by then.
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  if (visibility > 1 || !oddbIsValidLineWeight(lineWeight))
    return eInvalidDrawing;

  m_color = color;
  m_entFlags = flags;
  OdCmColor kept(color);
  // The index goes through OdCmColor, whose answer is stored. If that is 0 the flag is cleared as
  // well, which keeps flag and field in step.
  kept.setKeptIndex(keptIndex);
  m_keptColorIndex = kept.keptIndex();
  if (!m_keptColorIndex)
    m_entFlags &= static_cast<OdUInt8>(~kHasKeptColorIndex);
  m_pLayer = layer.stub();
  m_pLinetype = linetype.stub();
  m_pMaterial = material.stub();
  m_linetypeScale = ltScale;
  m_lineWeight = lineWeight;
  m_transparency = transparency;
  m_visibility = visibility;
  // An existing Extra is refilled even when the stream has nothing for it, so that old names and
  // ids do not survive the read.
  if ((flags & (kHasColorNames | kHasColorId)) || !plotStyle.isNull() || extra())
  {
    Extra& e = ensureExtra();
    e.colorName = colorName;
    e.bookName = bookName;
    e.plotStyleId = plotStyle;
    e.colorId = colorId;
  }
  return eOk;
}

void OdDbEntity::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbEntity");
  // Without this option, properties at their defaults are left out. The layer has no default and
  // is written regardless.
  const bool all = pFiler->includesDefaultValues();
  pFiler->wrName(8, layer());
  // Compares stubs, not names, to recognise the drawing's ByLayer linetype; the filer must
  // therefore have a database when defaults are left out.
  if (all || m_pLinetype != pFiler->database()->getLinetypeByLayerId().stub())
    pFiler->wrName(6, linetype());
  if (all || !m_color.isByLayer())
    color().dxfOut(pFiler);
  if (all || m_lineWeight != OdDb::kLnWtByLayer)
    pFiler->wrInt16(370, m_lineWeight);
  if (all || !m_transparency.isByLayer())
    pFiler->wrInt32(440, static_cast<OdInt32>(m_transparency.serializeOut()));
  if (all || m_linetypeScale != 1.0)
    pFiler->wrDouble(48, m_linetypeScale);
  if (all || m_visibility)
    pFiler->wrInt16(60, m_visibility);
  // A null material has no id to write, so it is left out even when defaults are asked for.
  if (m_pMaterial)
    pFiler->wrObjectId(347, OdDbObjectId(m_pMaterial));
  OdDbObjectId psId;
  OdDb::PlotStyleNameType psType = getPlotStyleNameId(psId);
  if (all || psType != OdDb::kPlotStyleNameByLayer)
    pFiler->wrInt8(380, static_cast<OdInt8>(psType));
  if (psType == OdDb::kPlotStyleNameById)
    pFiler->wrObjectId(390, psId);
  // The private bits 0x01 and 0x02 are the file's values as they stand; an entity that neither
  // casts nor receives shadows writes 3.
  OdUInt8 shadows = m_entFlags & (kNoCastShadows | kNoReceiveShadows);
  if (all || shadows)
    pFiler->wrInt8(284, static_cast<OdInt8>(shadows));
}

OdResult OdDbEntity::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = oddbStartDxfSection(OdDbObject::dxfInFields(pFiler), pFiler, L"AcDbEntity");
  if (res != eOk)
    return res;
  // Everything is checked first and applied at the end: a bad item changes nothing.
  OdDbObjectId layer(m_pLayer), linetype(m_pLinetype), material(m_pMaterial), psId;
  OdCmColor color = this->color();
  OdInt16 givenIndex = 0;
  double ltScale = m_linetypeScale;
  int lineWeight = m_lineWeight, visibility = m_visibility, psType = (m_entFlags & kPlotStyleMask) >> 2,
      shadows = m_entFlags & (kNoCastShadows | kNoReceiveShadows);
  OdCmTransparency transparency = m_transparency;
  // An entity being read may not be in a drawing yet, so the filer's database helps out. With
  // neither, a layer or linetype name cannot be resolved and the read ends with eKeyNotFound.
  OdDbDatabase* pDb = database() ? database() : pFiler->database();
  bool done = false;
  while (!done && !pFiler->atEOF())
  {
    int gc = pFiler->nextItem();
    switch (gc)
    {
    case 8:
    {
      OdString name = pFiler->rdString();
      layer = pDb ? findRecordIn(pDb->getLayerTableId(), name) : OdDbObjectId();
      if (layer.isNull())
        return eKeyNotFound;
      break;
    }
    case 6:
    {
      OdString name = pFiler->rdString();
      linetype = pDb ? findRecordIn(pDb->getLinetypeTableId(), name) : OdDbObjectId();
      if (linetype.isNull())
        return eKeyNotFound;
      break;
    }
    case 62:
    case 420:
    case 430:
      // Traced: group 62 with 5 sets givenIndex to 5; if a true colour from 420 then comes out
      // without a kept index, it gets the 5, and colorIndex() goes on answering 5.
      color.dxfIn(pFiler);
      // An index and a true colour given apart in the record.
      if (color.isByACI())
        givenIndex = color.colorIndex();
      else if (color.isByColor() && !color.keptIndex())
        color.setKeptIndex(givenIndex);
      break;
    case 370:
      lineWeight = pFiler->rdInt16();
      // Kept in an int and tested before it is narrowed for the 16-bit member further down.
      if (!oddbIsValidLineWeight(lineWeight))
        return eInvalidInput;
      break;
    case 440:
      transparency.serializeIn(static_cast<OdUInt32>(pFiler->rdInt32()));
      if (transparency.isInvalid())
        return eInvalidInput;
      break;
    case 48:
      ltScale = pFiler->rdDouble();
      if (!(ltScale > 0.0))
        return eInvalidInput;
      break;
    case 60:
      visibility = pFiler->rdInt16();
      if (visibility != 0 && visibility != 1)
        return eInvalidInput;
      break;
    case 347:
      material = pFiler->rdObjectId();
      break;
    case 380:
      psType = pFiler->rdInt8();
      if (psType < 0 || psType > 3)
        return eInvalidInput;
      break;
    case 390:
      psId = pFiler->rdObjectId();
      break;
    case 284:
      // The mask keeps the two shadow bits, so a stray higher bit cannot spill into the plot style
      // bits when the flags are put together.
      shadows = pFiler->rdInt8() & 3;
      break;
    // These groups may stand in the entity section but set nothing here. They are listed so that
    // they do not end the loop through the default branch.
    case 67:
    case 410:
    case 92:
    case 160:
    case 310:
      break;
    default:
      // The item belongs to the next reader, for instance the 100 marker of a derived class's
      // section. Without pushing it back, that reader would miss its first item.
      pFiler->pushBackItem();
      done = true;
      break;
    }
  }
  // A record with 380 set to by-id but without a 390 keeps the style id the entity already had.
  if (psType == OdDb::kPlotStyleNameById && psId.isNull() && extra())
    psId = extra()->plotStyleId;
  // The first point at which the object is touched; each refusal above returns before it.
  assertWriteEnabled();
  m_pLayer = layer.stub();
  m_pLinetype = linetype.stub();
  m_pMaterial = material.stub();
  OdDbEntity::setColor(color, false);
  m_linetypeScale = ltScale;
  m_lineWeight = static_cast<OdInt16>(lineWeight);
  m_transparency = transparency;
  m_visibility = static_cast<OdUInt8>(visibility);
  // setColor() has just updated the name and index bits, so only the plot style and shadow bits
  // are replaced. With flags 0x51, psType 3 and shadows 1: 0x51 & ~0x0F = 0x50, | 0x0C | 0x01 =
  // 0x5D.
  m_entFlags = static_cast<OdUInt8>((m_entFlags & ~(kPlotStyleMask | kNoCastShadows | kNoReceiveShadows)) |
                                    (psType << 2) | shadows);
  if (psType == OdDb::kPlotStyleNameById)
    ensureExtra().plotStyleId = psId;
  return eOk;
}
