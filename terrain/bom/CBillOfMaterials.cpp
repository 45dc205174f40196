/*
 * Holds a list of quantities, numbers it from a counter in the drawing's named objects dictionary
 * and files it inline in the caller's stream. Reading and numbering meet in m_ownId: dwgInFields
 * clears it when the record comes through a copying filer, and assignId or takeIdIfCopied then
 * draws a new number. The counter is kept as decimal text in the code of a field object. Rows pass
 * a finite check in addRow before they are stored; convertUnits changes them in place.
 */
#include "CBillOfMaterials.h"

#include <cmath>

#include "IkvnConsole.h"
#include "OdPropContext.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdVariant.h"

#include <QObject>

#include <set>

namespace {

// Stored in drawings: under another key the numbering of existing drawings would start again at 1.
const OdChar* const kCounterKey = OD_T("LAST_BOM_ID");

// The counter entry of the drawing, null when there is none; an entry of
// another class throws.
OdDbFieldPtr counterField(OdDbDictionary* pNod, OdDb::OpenMode mode)
{
  const OdDbObjectId id = pNod->getAt(kCounterKey);
  if (id.isNull())
    return OdDbFieldPtr();
  OdDbObjectPtr pObject = id.openObject(mode);
  OdDbFieldPtr pField = OdDbField::cast(pObject.get());
  // Only an object that opened and is no field throws; one that does not open gives null, as a
  // missing entry does.
  if (!pObject.isNull() && pField.isNull())
    throw OdError(eNotThatKindOfClass);
  return pField;
}

// Says once per drawing that its counter entry cannot be used.
void reportUnusableCounter(OdDbDatabase* pDb)
{
  static std::set<OdDbDatabase*> reported;
  if (!reported.insert(pDb).second)
    return;
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(QObject::tr("The bill of materials counter of this drawing cannot be used.")), 0);
}

} // namespace

// Counts and liquids fall to the default and have no suffix.
OdString BomRow::unitSuffix(OdDbDatabase* pDb) const
{
  switch (kind) {
  case kBomArea: return kvnFieldEntityUnitTransform::getAreaSuffix(pDb, false);
  case kBomLength: return kvnFieldEntityUnitTransform::getDistanceSuffix(pDb, 0);
  case kBomVolume: return kvnFieldEntityUnitTransform::getVolumSuffix(pDb, false);
  case kBomWeight: return kvnFieldEntityUnitTransform::getWeightSuffix(pDb);
  default: return OdString();
  }
}

OdString BomRow::kindName(int kind)
{
  switch (kind) {
  case kBomArea: return OdString::fromQString(QObject::tr("Area"));
  case kBomLength: return OdString::fromQString(QObject::tr("Length"));
  case kBomVolume: return OdString::fromQString(QObject::tr("Volume"));
  case kBomWeight: return OdString::fromQString(QObject::tr("Weight"));
  case kBomLiquid: return OdString::fromQString(QObject::tr("Liquid"));
  default: return OdString();
  }
}

// Reads the last number, adds one, builds the id and writes the number back. With the prefix
// "Terrain" and a stored "7" the id becomes "T.8" and the entry "8"; without a prefix the id is
// just "8".
void CBillOfMaterials::assignNewId(OdDbDatabase* pDb)
{
  int counter = 0;
  OdDbFieldPtr pField;
  if (pDb) {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForRead);
    try {
      // The counter is tried for read before any member changes, so that a refused entry can leave
      // the bill as it was.
      pField = counterField(pNod.get(), OdDb::kForRead);
    } catch (const OdError&) {
      // A counter entry of another class: the id and the entry stay, the owner's build goes on.
      reportUnusableCounter(pDb);
      return;
    }
    if (!pField.isNull()) {
      bool ok = false;
      const int read = pField->getFieldCode(OdDbField::kTextField).toQString().toInt(&ok, 10);
      // Text that is no whole decimal number, or one too large for an int, counts as 0, like a
      // missing entry: the next id ends in 1.
      counter = ok ? read : 0;
    }
  }
  ++counter;
  m_ownId = true;
  m_id = OdString();
  // Only the prefix's first character goes into the id.
  if (!m_prefix.isEmpty())
    m_id = OdString(m_prefix.c_str(), 1) + OD_T(".");
  m_id += OdString().format(OD_T("%d"), counter);
  // Without a drawing there is no counter to keep: the id always ends in 1 and nothing is stored.
  if (!pDb)
    return;
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  pField = counterField(pNod.get(), OdDb::kForWrite);
  const bool added = pField.isNull();
  if (added)
    pField = OdDbField::createObject();
  pField->setFieldCode(OdString().format(OD_T("%d"), counter), OdDbField::kTextField);
  // A field found in the dictionary was changed in place; only a new one has to be entered under
  // the key.
  if (added)
    pNod->setAt(kCounterKey, pField);
}

void CBillOfMaterials::assignId(OdDbDatabase* pDb)
{
  // Both tests are needed: a copied bill has an id that is not its own, and a record filed before
  // its first numbering gives an own but empty id.
  if (!m_ownId || m_id.isEmpty())
    assignNewId(pDb);
}

bool CBillOfMaterials::takeIdIfCopied(OdDbDatabase* pDb)
{
  // A new bill also has m_ownId false; its empty id tells it from a copy, and it waits for
  // assignId.
  if (m_ownId || m_id.isEmpty() || !pDb)
    return false;
  assignNewId(pDb);
  return true;
}

void CBillOfMaterials::addRow(const OdString& name, int kind, double value)
{
  addRow(name, OdString(), OdString(), kind, value);
}

void CBillOfMaterials::addRow(const OdString& name, const OdString& extra1, const OdString& extra2, int kind,
                              double value)
{
  // A quantity that is not a finite number is no quantity: no row shows it.
  if (!std::isfinite(value))
    return;
  m_rows.push_back(BomRow{name, extra1, extra2, kind, value});
}

const BomRow* CBillOfMaterials::rowAt(int index) const
{
  // The range is checked while the index is still signed; a negative one cast to unsigned would
  // become a huge index. The pointer holds only until the rows change.
  return index < 0 || index >= rowCount() ? nullptr : &m_rows[static_cast<unsigned int>(index)];
}

BomRow* CBillOfMaterials::rowAt(int index)
{
  return index < 0 || index >= rowCount() ? nullptr : &m_rows[static_cast<unsigned int>(index)];
}

void CBillOfMaterials::copyRowsFrom(const CBillOfMaterials* other)
{
  // Null or the bill itself leaves the rows alone. Otherwise they are replaced, not appended,
  // while id, prefix and show flag stay.
  if (!other || other == this)
    return;
  m_rows = other->m_rows;
}

void CBillOfMaterials::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  for (unsigned int i = 0; i < m_rows.size(); ++i) {
    BomRow& row = m_rows[i];
    switch (row.kind) {
    // The transform's area factor is the display factor into square metres
    // or feet; an area in drawing units follows the length factor squared.
    case kBomArea: row.value = units.convertDistance(units.convertDistance(row.value)); break;
    case kBomLength: row.value = units.convertDistance(row.value); break;
    case kBomVolume: row.value = units.convertVolume(row.value); break;
    case kBomWeight: row.value = units.convertWeight(row.value); break;
    default: break;
    }
  }
}

void CBillOfMaterials::fillProperties(OdDbDatabase* pDb, const OdString& pageName, OdPropContext& context) const
{
  for (unsigned int i = 0; i < m_rows.size(); ++i) {
    const BomRow& row = m_rows[i];
    const OdString value = OdPropContext::valueToString(nullptr, OdVariant(row.value), OD_T("double"));
    OdPropContext property = context.addProperty(pageName + OD_T("_") + row.name, value, OD_T("double"));
    property.attr(OD_T("decimals"), OD_T("2"));
    property.attr(OD_T("VisibleName"), row.name);
    property.attr(OD_T("Enabled"), OD_T("false"));
    property.attr(OD_T("suffix"), row.unitSuffix(pDb));
  }
}

// The order and widths of these fields are the record's layout: dwgInFields has to read them in
// the same sequence, and a change needs a new version number that the reader tells apart.
void CBillOfMaterials::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  pFiler->wrInt32(kVersion);
  pFiler->wrBool(m_shown);
  pFiler->wrString(m_prefix);
  pFiler->wrString(m_id);
  pFiler->wrInt16(static_cast<OdInt16>(m_rows.size() & 0xFFFF));
  const unsigned int count = static_cast<unsigned int>(static_cast<OdUInt16>(m_rows.size() & 0xFFFF));
  for (unsigned int i = 0; i < count && i < m_rows.size(); ++i) {
    const BomRow& row = m_rows[i];
    pFiler->wrString(row.name);
    pFiler->wrString(row.extra1);
    pFiler->wrString(row.extra2);
    pFiler->wrInt32(row.kind);
    pFiler->wrDouble(row.value);
  }
}

OdResult CBillOfMaterials::dwgInFields(OdDbDwgFiler* pFiler)
{
  const OdInt32 version = pFiler->rdInt32();
  if (version < 0)
    throw OdError(eInvalidDrawing, OdString().format(OD_T("bill of materials version %d is out of range"), version));
  const bool shown = pFiler->rdBool();
  const OdString prefix = pFiler->rdString();
  const OdString id = pFiler->rdString();
  const OdInt16 count = pFiler->rdInt16();
  OdArray<BomRow> rows;
  rows.reserve(odDbReserveForCount(count));
  for (OdInt16 i = 0; i < count; ++i) {
    BomRow row;
    row.name = pFiler->rdString();
    // Version 0 rows have no extra texts; reading them there would take the kind and value bytes
    // for strings.
    if (version >= 1) {
      row.extra1 = pFiler->rdString();
      row.extra2 = pFiler->rdString();
    }
    row.kind = pFiler->rdInt32();
    row.value = pFiler->rdDouble();
    rows.push_back(row);
  }
  // The status is asked before the first member is assigned, so a failed read changes nothing
  // here.
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  m_shown = shown;
  m_prefix = prefix;
  m_id = id;
  // A copy's record names the original's id: the copy takes its own at its first build.
  const OdDb::FilerType type = pFiler->filerType();
  m_ownId = type != OdDb::kCopyFiler && type != OdDb::kDeepCloneFiler && type != OdDb::kWblockCloneFiler;
  m_rows = rows;
  return eOk;
}

// Rows must match in order and their values exactly, without a tolerance. m_ownId is left out, so
// a fresh copy equals its original until it gets its own id.
bool CBillOfMaterials::operator==(const CBillOfMaterials& other) const
{
  if (m_shown != other.m_shown || m_prefix != other.m_prefix || m_id != other.m_id || m_rows.size() != other.m_rows.size())
    return false;
  for (unsigned int i = 0; i < m_rows.size(); ++i) {
    const BomRow& a = m_rows[i];
    const BomRow& b = other.m_rows[i];
    if (a.name != b.name || a.extra1 != b.extra1 || a.extra2 != b.extra2 || a.kind != b.kind || a.value != b.value)
      return false;
  }
  return true;
}
