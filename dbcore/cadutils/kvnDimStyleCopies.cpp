/*
 * Copies dimension variables between drawings, style records and dimensions, and converts the
 * linetype and lineweight texts that go with them. The whole-set copies check their pointers, open
 * the target where that is their job, and hand both holders with their drawings to copyBetween,
 * which has copyVars run a getter and a setter per listed variable. Each value passes through an
 * IdCarrier: plain values come out unchanged, while object ids are exchanged for ids of the target
 * drawing. copyDifferentDimVars uses the same carrier but compares before it writes.
 */
#include "kvnDimStyleCopies.h"

#include "kvnDimVarTables.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbIdMapping.h"
#include "OdDbSymbolTable.h"
#include "OdDmUtil.h"
#include "OdResBuf.h"

#include <QCoreApplication>

#include <cstring>

namespace kvn {
namespace utils {
namespace dim {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }

// Matches the English name as well as its translation, so a text picked from a translated list and
// a name stored in a drawing both work.
bool isNamed(const OdString& text, const char* name)
{
  const QString t = text.toQString();
  return !t.compare(QLatin1String(name), Qt::CaseInsensitive) || !t.compare(tr(name), Qt::CaseInsensitive);
}

// The id of a reference variable as the target drawing has it.
struct IdCarrier
{
  OdDbDatabase* pFrom;
  OdDbDatabase* pTo;

  // An object id belongs to one drawing, so it can be kept only when source and target are the
  // same. With a source drawing but no target, the result is null.
  OdDbObjectId carry(const char* key, const OdDbObjectId& id) const
  {
    if (id.isNull() || pFrom == pTo)
      return id;
    if (isArrowVariable(key))
      return pTo ? OdDmUtil::getArrowId(OdDmUtil::arrowName(id), pTo) : OdDbObjectId();
    if (!strcmp(key, "txsty"))
      return copyTextStyleToDatabase(id, pTo);
    // What is neither an arrow nor the text style is taken for a linetype, so an id variable of
    // another kind would need a branch of its own above.
    return copyLinetypeToDatabase(id, pTo);
  }
  template <class T> T operator()(const char*, const T& value) const { return value; }
  OdDbObjectId operator()(const char* key, const OdDbObjectId& id) const { return carry(key, id); }
};

// get and set each receive a generic lambda and call it with their holder. The CType conversion
// fixes the type that selects the IdCarrier overload, so only ids are carried. The taln test is
// made at run time, so the skipped variable's getter and setter still have to compile for each
// holder.
template <class Get, class Set> void copyVars(const IdCarrier& carrier, const Get& get, const Set& set)
{
#define KVN_DIMVAR_COPY(UPPER, lower, Cap, CType, Kind, code, defE, defM)                                          \
  if (strcmp(#lower, "taln"))                                                                                       \
    set([&](auto* p) { p->setDIM##UPPER(carrier(#lower, CType(get([](const auto* q) { return q->getDIM##UPPER(); })))); });
  ODDB_DIMVAR_LIST(KVN_DIMVAR_COPY)
#undef KVN_DIMVAR_COPY
}

template <class From, class To> void copyBetween(const From* pFrom, To* pTo, OdDbDatabase* pFromDb, OdDbDatabase* pToDb)
{
  copyVars(
      IdCarrier{pFromDb, pToDb}, [&](const auto& read) { return read(pFrom); }, [&](const auto& write) { write(pTo); });
}

// Matching goes by name alone: a record that pTo already has under that name keeps its own
// settings, even if they differ from the source's.
OdDbObjectId copyRecordToDatabase(const OdDbObjectId& id, OdDbDatabase* pTo, OdDbObjectId (OdDbDatabase::*table)() const)
{
  if (id.isNull() || !pTo)
    return OdDbObjectId();
  if (id.database() == pTo)
    return id;
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(id.openObject());
  if (record.isNull())
    return OdDbObjectId();
  const OdDbObjectId tableId = (pTo->*table)();
  {
    // The inner scope closes the table before the clone below has to add a record to it.
    OdDbSymbolTablePtr target = tableId.safeOpenObject();
    const OdDbObjectId existing = target->getAt(record->getName());
    if (!existing.isNull())
      return existing;
  }
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  OdDbObjectIdArray ids;
  ids.append(id);
  id.database()->wblockCloneObjects(ids, tableId, *map, OdDb::kDrcIgnore);
  OdDbSymbolTablePtr target = tableId.safeOpenObject();
  return target->getAt(record->getName());
}

OdDbAnnotativeObjectPEPtr annotativePE(const OdDbObject* pObject)
{
  return pObject ? OdDbAnnotativeObjectPE::cast(pObject) : OdDbAnnotativeObjectPEPtr();
}

} // namespace

bool copyDatabaseDimVars(OdDbDatabase* pFrom, OdDbDatabase* pTo)
{
  if (!pFrom || !pTo)
    return false;
  copyBetween(pFrom, pTo, pFrom, pTo);
  return true;
}

bool copyDatabaseDimVarsToStyle(OdDbDatabase* pFrom, OdDbDimStyleTableRecord* pTo)
{
  if (!pFrom || !pTo)
    return false;
  pTo->upgradeOpen();
  copyBetween(pFrom, pTo, pFrom, pTo->database());
  return true;
}

bool copyDimStyle(const OdDbDimStyleTableRecord* pFrom, OdDbDimStyleTableRecord* pTo)
{
  if (!pFrom || !pTo || pFrom == pTo)
    return false;
  pTo->upgradeOpen();
  copyBetween(pFrom, pTo, pFrom->database(), pTo->database());
  // The annotative flag is reached through a protocol extension, not as a dimension variable, so
  // copyBetween misses it and it is copied separately.
  setAnnotative(pTo, isAnnotative(pFrom));
  return true;
}

bool applyDimStyleToDatabase(const OdDbDimStyleTableRecord* pFrom, OdDbDatabase* pTo)
{
  if (!pFrom || !pTo)
    return false;
  copyBetween(pFrom, pTo, pFrom->database(), pTo);
  return true;
}

OdDbObjectId copyLinetypeToDatabase(const OdDbObjectId& linetypeId, OdDbDatabase* pTo)
{
  return copyRecordToDatabase(linetypeId, pTo, &OdDbDatabase::getLinetypeTableId);
}

OdDbObjectId copyTextStyleToDatabase(const OdDbObjectId& textStyleId, OdDbDatabase* pTo)
{
  return copyRecordToDatabase(textStyleId, pTo, &OdDbDatabase::getTextStyleTableId);
}

bool copyTextStyles(OdDbDatabase* pFrom, OdDbDatabase* pTo)
{
  if (!pFrom || !pTo)
    return false;
  OdDbSymbolTablePtr styles = OdDbSymbolTable::cast(pFrom->getTextStyleTableId().openObject());
  if (styles.isNull() || styles->isErased())
    return false;
  // Styles copied before a failure stay in pTo. With pFrom equal to pTo each id comes back as it
  // is and nothing is cloned.
  for (OdDbSymbolTableIteratorPtr it = styles->newIterator(); !it->done(); it->step())
  {
    const OdDbObjectId id = it->getRecordId();
    if (!id.isValid() || id.isErased())
      return false;
    const OdDbObjectId copied = copyTextStyleToDatabase(id, pTo);
    if (!copied.isValid() || copied.isErased())
      return false;
  }
  return true;
}

bool clearDimensionOverrides(OdDbDimension* pDim)
{
  if (!pDim || !pDim->isWriteEnabled())
    return false;
  // Without either kind of data there is nothing to rewrite (the names are
  // made once: a dimension of a selection is cleared at a time).
  static const OdString kOverrides(OD_T("ACAD")), kTextAlign(OD_T("ACAD_DSTYLE_DIMTALN"));
  if (!pDim->xData(kOverrides).isNull() || !pDim->xData(kTextAlign).isNull())
    pDim->removeAllOverrides();
  return true;
}

bool copyDimVars(OdDbDatabase* pFrom, OdDbDimension* pTo)
{
  if (!pFrom || !pTo)
    return false;
  copyBetween(pFrom, pTo, pFrom, pTo->database());
  return true;
}

bool copyDimVars(const OdDbDimStyleTableRecord* pFrom, OdDbDimension* pTo)
{
  if (!pFrom || !pTo)
    return false;
  if (!pTo->isWriteEnabled())
    pTo->upgradeOpen();
  copyBetween(pFrom, pTo, pFrom->database(), pTo->database());
  return true;
}

bool copyDifferentDimVars(OdDbDatabase* pFrom, OdDbDimension* pTo)
{
  if (!pFrom || !pTo)
    return false;
  // Ids are carried before they are compared, since an id of another drawing could never equal the
  // dimension's. As a result a text style or linetype missing from the dimension's drawing is
  // cloned while the comparison is prepared.
  const IdCarrier carrier{pFrom, pTo->database()};
  // Exact comparisons: reals without tolerance (an unordered pair differs),
  // texts code unit for code unit, colours by the colour class.
#define KVN_DIMVAR_DIFFERENT(UPPER, lower, Cap, CType, Kind, code, defE, defM)                                      \
  if (strcmp(#lower, "taln"))                                                                                       \
  {                                                                                                                 \
    const CType value = carrier(#lower, CType(pFrom->getDIM##UPPER()));                                             \
    if (!(pTo->getDIM##UPPER() == value))                                                                           \
      pTo->setDIM##UPPER(value);                                                                                    \
  }
  ODDB_DIMVAR_LIST(KVN_DIMVAR_DIFFERENT)
#undef KVN_DIMVAR_DIFFERENT
  return true;
}

bool copyXDataIfNone(const OdDbObject* pFrom, OdDbObject* pTo)
{
  // Two objects that are both outside a drawing would compare equal here, so a missing drawing is
  // refused first.
  if (!pFrom || !pTo || !pFrom->database() || pFrom->database() != pTo->database())
    return false;
  if (!pTo->xData().isNull())
    return false;
  OdResBufPtr chain = pFrom->xData();
  if (!chain.isNull())
    pTo->setXData(OdResBuf::copyChain(chain.get()));
  return true;
}

bool isAnnotative(const OdDbDimStyleTableRecord* pStyle)
{
  OdDbAnnotativeObjectPEPtr pe = annotativePE(pStyle);
  return !pe.isNull() && pe->annotative(pStyle);
}

bool setAnnotative(OdDbDimStyleTableRecord* pStyle, bool annotative)
{
  OdDbAnnotativeObjectPEPtr pe = annotativePE(pStyle);
  return !pe.isNull() && pe->setAnnotative(pStyle, annotative) == eOk;
}

OdDbObjectId linetypeIdFromName(const OdString& name, OdDbDatabase* pDb)
{
  if (!pDb)
    return OdDbObjectId();
  // The three standard linetypes are asked of the drawing by kind, because their translated names
  // would not be found among the record names searched below.
  if (isNamed(name, "ByBlock"))
    return pDb->getLinetypeByBlockId();
  if (isNamed(name, "ByLayer"))
    return pDb->getLinetypeByLayerId();
  if (isNamed(name, "Continuous"))
    return pDb->getLinetypeContinuousId();
  OdDbSymbolTablePtr linetypes = pDb->getLinetypeTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = linetypes->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(it->getRecordId().openObject());
    if (!record.isNull() && !record->getName().toQString().compare(name.toQString(), Qt::CaseInsensitive))
      return record->objectId();
  }
  return OdDbObjectId();
}

OdString linetypeDisplayName(const OdDbObjectId& linetypeId)
{
  // Not reversible for the null id: the text "ByBlock" goes back through linetypeIdFromName to the
  // id of the ByBlock linetype, not to null.
  if (linetypeId.isNull())
    return OdString::fromQString(tr("ByBlock"));
  // Erased records are opened too, so an erased linetype still shows its name.
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(linetypeId.openObject(OdDb::kForRead, true));
  return record.isNull() ? OdString() : record->getName();
}

OdDb::LineWeight lineweightFromText(const OdString& text)
{
  // Every standard lineweight the palette offers, 2.11 mm included.
  static const int kWeights[] = {0,  5,  9,  13, 15,  18,  20,  25,  30,  35,  40, 50,
                                 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  const QString t = text.toQString();
  // The weights are hundredths of a millimetre and the whole text must match: 25 gives "0.25 mm",
  // 106 gives "1.06 mm", while "0.3 mm" matches nothing and ends as the default.
  for (int w : kWeights)
    if (!t.compare(QString::asprintf("%d.%02d mm", w / 100, w % 100), Qt::CaseInsensitive))
      return OdDb::LineWeight(w);
  if (isNamed(text, "ByLayer"))
    return OdDb::kLnWtByLayer;
  if (isNamed(text, "ByBlock"))
    return OdDb::kLnWtByBlock;
  return OdDb::kLnWtByLwDefault;
}

} // namespace dim
} // namespace utils
} // namespace kvn
