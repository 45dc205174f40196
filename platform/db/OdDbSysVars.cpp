// Header and dimension variables: defaults, filing, typed accessors of the
// database and the access by name.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbDimVars.h"
#include "OdDbDwgFields.h"
#include "OdDbFiler.h"
#include "OdDbHeaderVars.h"
#include "OdDbHostAppServices.h"
#include "OdDbLineWeightUtils.h"
#include "OdDbSymbolTable.h"
#include "OdResBuf.h"

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Defaults.
OdDbDimVarValues::OdDbDimVarValues(OdDb::MeasurementValue measurement) { setDefaults(measurement); }

void OdDbDimVarValues::setDefaults(OdDb::MeasurementValue measurement)
{
  const bool metric = measurement == OdDb::kMetric;
#define ODDB_DIMVAR_DEFAULT(UPPER, lower, Cap, CType, Kind, code, defE, defM)                      \
  lower = metric ? static_cast<CType>(defM) : static_cast<CType>(defE);
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_DEFAULT)
#undef ODDB_DIMVAR_DEFAULT
}

OdDbHeaderVarValues::OdDbHeaderVarValues(OdDb::MeasurementValue measurement) { setDefaults(measurement); }

void OdDbHeaderVarValues::setDefaults(OdDb::MeasurementValue measurement)
{
  const bool metric = measurement == OdDb::kMetric;
#define ODDB_HEADERVAR_DEFAULT(NAME, CType, Kind, defE, defM)                                      \
  NAME = metric ? static_cast<CType>(defM) : static_cast<CType>(defE);
  ODDB_HEADERVAR_LIST(ODDB_HEADERVAR_DEFAULT)
#undef ODDB_HEADERVAR_DEFAULT
}

// ---------------------------------------------------------------------------
// Filing of one value by its type.
namespace
{
// Enumerations file as 16-bit numbers (the other types: OdDbDwgFields.h).
template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
void odDbDwgWrite(OdDbDwgFiler* f, E v)
{
  f->wrInt16(static_cast<OdInt16>(v));
}

// The values an enumeration of the header may take: a file holds anything.
void odDbDwgRead(OdDbDwgFiler* f, OdDb::LineWeight& v)
{
  const OdInt16 value = f->rdInt16();
  if (!oddbIsValidLineWeight(value))
    throw OdError(eInvalidDrawing, OdString().format(L"a header variable holds the lineweight %d", int(value)));
  v = static_cast<OdDb::LineWeight>(value);
}
void rangeOf(OdDb::UnitsValue, OdDb::UnitsValue& first, OdDb::UnitsValue& last)
{
  first = OdDb::kUnitsUndefined;
  last = OdDb::kUnitsMax;
}
void rangeOf(OdDb::MeasurementValue, OdDb::MeasurementValue& first, OdDb::MeasurementValue& last)
{
  first = OdDb::kEnglish;
  last = OdDb::kMetric;
}
template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
void odDbDwgRead(OdDbDwgFiler* f, E& v)
{
  E first, last;
  rangeOf(E(), first, last);
  v = odDbCheckedEnum(f->rdInt16(), first, last, L"a header variable");
}
}

void odDbDimVarsDwgOut(const OdDbDimVarValues& values, OdDbDwgFiler* pFiler)
{
#define ODDB_DIMVAR_OUT(UPPER, lower, Cap, CType, Kind, code, defE, defM) odDbDwgWrite(pFiler, values.lower);
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_OUT)
#undef ODDB_DIMVAR_OUT
}

void odDbDimVarsDwgIn(OdDbDimVarValues& values, OdDbDwgFiler* pFiler)
{
#define ODDB_DIMVAR_IN(UPPER, lower, Cap, CType, Kind, code, defE, defM) odDbDwgRead(pFiler, values.lower);
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_IN)
#undef ODDB_DIMVAR_IN
}

// ---------------------------------------------------------------------------
// The table of dimension variables.
namespace
{
const OdDbDimVars::Info kDimVarInfos[] = {
#define ODDB_DIMVAR_INFO(UPPER, lower, Cap, CType, Kind, code, defE, defM)                         \
  {L"DIM" #UPPER, L## #lower, OdDbDimVars::k##Kind, code},
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_INFO)
#undef ODDB_DIMVAR_INFO
};
}

int OdDbDimVars::count() { return static_cast<int>(sizeof(kDimVarInfos) / sizeof(kDimVarInfos[0])); }

const OdDbDimVars::Info& OdDbDimVars::info(int index)
{
  if (index < 0 || index >= count())
    throw OdError_InvalidIndex();
  return kDimVarInfos[index];
}

int OdDbDimVars::indexOfName(const OdString& name)
{
  for (int i = 0; i < count(); ++i)
    if (name.iCompare(kDimVarInfos[i].name) == 0)
      return i;
  return -1;
}

int OdDbDimVars::indexOfGroupCode(int groupCode)
{
  for (int i = 0; i < count(); ++i)
    if (kDimVarInfos[i].groupCode == groupCode)
      return i;
  return -1;
}

// ---------------------------------------------------------------------------
// Header filing (drawing header and undo).
void OdDbDatabaseImpl::writeHeader(OdDbDwgFiler* pFiler) const
{
#define ODDB_HEADERVAR_OUT(NAME, CType, Kind, defE, defM) odDbDwgWrite(pFiler, m_header.NAME);
  ODDB_HEADERVAR_LIST(ODDB_HEADERVAR_OUT)
#undef ODDB_HEADERVAR_OUT
  odDbDimVarsDwgOut(m_dimVars, pFiler);
  pFiler->wrBool(m_hasPaperLimits);
  pFiler->wrPoint2d(m_paperLimits[0]);
  pFiler->wrPoint2d(m_paperLimits[1]);
}

void OdDbDatabaseImpl::readHeader(OdDbDwgFiler* pFiler, bool withPaperLimits)
{
  OdDbHeaderVarValues header;
  OdDbDimVarValues dimVars;
#define ODDB_HEADERVAR_IN(NAME, CType, Kind, defE, defM) odDbDwgRead(pFiler, header.NAME);
  ODDB_HEADERVAR_LIST(ODDB_HEADERVAR_IN)
#undef ODDB_HEADERVAR_IN
  odDbDimVarsDwgIn(dimVars, pFiler);
  bool hasPaperLimits = false;
  OdGePoint2d paperLimits[2];
  if (withPaperLimits)
  {
    hasPaperLimits = pFiler->rdBool();
    paperLimits[0] = pFiler->rdPoint2d();
    paperLimits[1] = pFiler->rdPoint2d();
  }
  m_header = header;
  m_dimVars = dimVars;
  if (withPaperLimits)
  {
    m_hasPaperLimits = hasPaperLimits;
    m_paperLimits[0] = paperLimits[0];
    m_paperLimits[1] = paperLimits[1];
  }
  else
    setDefaultPaperLimits();
}

void OdDbDatabaseImpl::setDefaultPaperLimits()
{
  m_hasPaperLimits = false;
  m_paperLimits[0] = OdGePoint2d();
  m_paperLimits[1] = m_measurement == OdDb::kMetric ? OdGePoint2d(420.0, 297.0) : OdGePoint2d(12.0, 9.0);
}

void OdDbDatabaseImpl::setPaperLimit(int which, const OdGePoint2d& point)
{
  const OdString name(which ? L"PLIMMAX" : L"PLIMMIN");
  fireHeaderWillChange(name);
  recordHeader();
  m_paperLimits[which ? 1 : 0] = point;
  m_hasPaperLimits = true;
  setModified();
  fireHeaderChanged(name);
}

// ---------------------------------------------------------------------------
// Typed accessors of the database.
namespace {
template <class T> void checkHeaderValue(const OdString&, const T&) {}
// A frozen layer cannot become the current one.
void checkHeaderValue(const OdString& name, const OdDbObjectId& id)
{
  if (name != OD_T("CLAYER") || id.isNull())
    return;
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(id.openObject());
  if (!pLayer.isNull() && pLayer->isFrozen())
    throw OdError(eInvalidInput, L"A frozen layer cannot be made current: " + pLayer->getName());
}
} // namespace

#define ODDB_HEADERVAR_DEFINE(NAME, CType, Kind, defE, defM)                                       \
  CType OdDbDatabase::get##NAME() const { return m_pImpl->m_header.NAME; }                         \
  void OdDbDatabase::set##NAME(const CType& value)                                                 \
  {                                                                                                \
    static const OdString name(L## #NAME);                                                         \
    checkHeaderValue(name, value);                                                                 \
    m_pImpl->changeHeader(name, m_pImpl->m_header.NAME, value);                                    \
  }
ODDB_HEADERVAR_LIST(ODDB_HEADERVAR_DEFINE)
#undef ODDB_HEADERVAR_DEFINE

#define ODDB_DIMVAR_DB_DEFINE(UPPER, lower, Cap, CType, Kind, code, defE, defM)                    \
  CType OdDbDatabase::getDIM##UPPER() const { return m_pImpl->m_dimVars.lower; }                   \
  void OdDbDatabase::setDIM##UPPER(const CType& value)                                             \
  {                                                                                                \
    static const OdString name(L"DIM" #UPPER);                                                     \
    m_pImpl->changeHeader(name, m_pImpl->m_dimVars.lower, value);                                  \
  }
ODDB_DIMVAR_LIST(ODDB_DIMVAR_DB_DEFINE)
#undef ODDB_DIMVAR_DB_DEFINE

const OdDbDimVarValues& OdDbDatabase::dimVars() const { return m_pImpl->m_dimVars; }
const OdDbHeaderVarValues& OdDbDatabase::headerVars() const { return m_pImpl->m_header; }

// ---------------------------------------------------------------------------
// By name.
namespace
{
// Where the records of an id variable live.
enum class RecordSource
{
  kLayers,
  kLinetypes,
  kTextStyles,
  kDimStyles,
  kBlocks,
  kMaterials
};

RecordSource sourceOf(const OdString& name)
{
  if (name == L"CLAYER")
    return RecordSource::kLayers;
  if (name == L"CELTYPE" || name == L"DIMLTYPE" || name == L"DIMLTEX1" || name == L"DIMLTEX2")
    return RecordSource::kLinetypes;
  if (name == L"TEXTSTYLE" || name == L"DIMTXSTY")
    return RecordSource::kTextStyles;
  if (name == L"DIMSTYLE")
    return RecordSource::kDimStyles;
  if (name == L"CMATERIAL")
    return RecordSource::kMaterials;
  return RecordSource::kBlocks;
}

OdString recordNameOf(const OdDbDatabase* pDb, const OdDbObjectId& id)
{
  if (id.isNull())
    return OdString();
  OdDbObject* pObj = odDbObjectOf(id);
  if (!pObj)
    return OdString();
  if (dynamic_cast<OdDbSymbolTableRecord*>(pObj))
    return OdDbSymbolTable::recordName(id);
  OdDbDictionary* pDict = dynamic_cast<OdDbDictionary*>(odDbObjectOf(pObj->ownerId()));
  (void)pDb;
  return pDict ? pDict->nameAt(id) : OdString();
}

OdDbObjectId recordIdOf(OdDbDatabase* pDb, RecordSource source, const OdString& name)
{
  if (name.isEmpty() && source == RecordSource::kBlocks)
    return OdDbObjectId();
  if (source == RecordSource::kMaterials)
  {
    OdDbDictionary* pDict = dynamic_cast<OdDbDictionary*>(odDbObjectOf(pDb->getMaterialDictionaryId(false)));
    OdDbObjectId id = pDict ? pDict->findEntry(name) : OdDbObjectId();
    if (id.isNull())
      throw OdError(eKeyNotFound, L"No material named \"" + name + L"\"");
    return id;
  }
  // The symbol table of each other kind of record.
  static const std::pair<RecordSource, OdDbObjectId (OdDbDatabase::*)() const> kTables[] = {
    {RecordSource::kLayers, &OdDbDatabase::getLayerTableId},
    {RecordSource::kLinetypes, &OdDbDatabase::getLinetypeTableId},
    {RecordSource::kTextStyles, &OdDbDatabase::getTextStyleTableId},
    {RecordSource::kDimStyles, &OdDbDatabase::getDimStyleTableId},
    {RecordSource::kBlocks, &OdDbDatabase::getBlockTableId},
  };
  OdDbObjectId container;
  for (const auto& table : kTables)
    if (table.first == source)
      container = (pDb->*table.second)();
  OdDbSymbolTable* pTable = dynamic_cast<OdDbSymbolTable*>(odDbObjectOf(container));
  OdDbObjectId id = pTable ? pTable->findRecord(name, false) : OdDbObjectId();
  if (id.isNull())
    throw OdError(eKeyNotFound, L"No record named \"" + name + L"\"");
  return id;
}

OdString colorText(const OdCmColor& c)
{
  if (c.isByLayer())
    return L"BYLAYER";
  if (c.isByBlock())
    return L"BYBLOCK";
  if (c.isByColor())
    return OdString().format(L"RGB:%d,%d,%d", c.red(), c.green(), c.blue());
  return OdString().format(L"%d", c.colorIndex());
}

OdCmColor colorFromText(const OdString& text)
{
  OdCmColor c;
  OdString t = text;
  t.trim();
  if (t.iCompare(L"BYLAYER") == 0)
    return c;
  if (t.iCompare(L"BYBLOCK") == 0)
  {
    c.setColorIndex(0);
    return c;
  }
  if (t.left(4).iCompare(L"RGB:") == 0)
  {
    int r = 0, g = 0, b = 0;
    if (swscanf(t.c_str() + 4, L"%d,%d,%d", &r, &g, &b) == 3 && r >= 0 && r < 256 && g >= 0 && g < 256 && b >= 0 &&
        b < 256)
    {
      c.setRGB(static_cast<OdUInt8>(r), static_cast<OdUInt8>(g), static_cast<OdUInt8>(b));
      return c;
    }
  }
  else
  {
    OdChar* end = nullptr;
    long index = wcstol(t.c_str(), &end, 10);
    if (end && *end == 0 && !t.isEmpty() && index >= 0 && index <= 256)
    {
      c.setColorIndex(static_cast<OdInt16>(index));
      return c;
    }
  }
  throw OdError(eInvalidInput, L"Not a colour: \"" + text + L"\"");
}

struct Converter
{
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, double v) { return OdResBuf::newRb(OdResBuf::kRtDouble, v); }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, bool v) { return OdResBuf::newRb(OdResBuf::kRtBool, v); }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, OdInt16 v) { return OdResBuf::newRb(OdResBuf::kRtInt16, v); }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, OdUInt16 v)
  {
    return OdResBuf::newRb(OdResBuf::kRtInt16, static_cast<OdInt16>(v));
  }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, OdUInt8 v)
  {
    return OdResBuf::newRb(OdResBuf::kRtInt16, static_cast<OdInt16>(v));
  }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, const OdString& v)
  {
    return OdResBuf::newRb(OdResBuf::kRtString, v);
  }
  static OdResBufPtr toRb(const OdDbDatabase* pDb, const OdString&, const OdDbObjectId& v)
  {
    return OdResBuf::newRb(OdResBuf::kRtString, recordNameOf(pDb, v));
  }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString& name, const OdCmColor& v)
  {
    if (name == L"CECOLOR")
      return OdResBuf::newRb(OdResBuf::kRtString, colorText(v));
    return OdResBuf::newRb(OdResBuf::kRtInt16, static_cast<OdInt16>(v.colorIndex()));
  }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, const OdCmTransparency& v)
  {
    return OdResBuf::newRb(OdResBuf::kRtInt32, static_cast<OdInt32>(v.serializeOut()));
  }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, const OdGePoint3d& v)
  {
    return OdResBuf::newRb(OdResBuf::kRt3dPoint, v);
  }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, const OdGePoint2d& v)
  {
    return OdResBuf::newRb(OdResBuf::kRtPoint, v);
  }
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, const OdGeVector3d& v)
  {
    return OdResBuf::newRb(OdResBuf::kRt3dPoint, OdGePoint3d(v.x, v.y, v.z));
  }
  template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
  static OdResBufPtr toRb(const OdDbDatabase*, const OdString&, E v)
  {
    return OdResBuf::newRb(OdResBuf::kRtInt16, static_cast<OdInt16>(v));
  }

  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, double& v) { v = p->getDouble(); }
  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, bool& v) { v = p->getBool(); }
  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, OdInt16& v) { v = p->getInt16(); }
  static void fromRb(OdDbDatabase*, const OdString& name, const OdResBuf* p, OdUInt16& v)
  {
    OdInt32 i = p->getInt32();
    if (i < 0 || i > 0xFFFF)
      throw OdError(eInvalidInput, OdString().format(L"%ls: %d is out of range", name.c_str(), i));
    v = static_cast<OdUInt16>(i);
  }
  static void fromRb(OdDbDatabase*, const OdString& name, const OdResBuf* p, OdUInt8& v)
  {
    OdInt32 i = p->getInt32();
    if (i < 0 || i > 0xFF)
      throw OdError(eInvalidInput, OdString().format(L"%ls: %d is out of range", name.c_str(), i));
    v = static_cast<OdUInt8>(i);
  }
  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, OdString& v) { v = p->getString(); }
  static void fromRb(OdDbDatabase* pDb, const OdString& name, const OdResBuf* p, OdDbObjectId& v)
  {
    if (p->dataKind() == OdResBuf::kObjectIdValue)
      v = p->getObjectId(pDb);
    else
      v = recordIdOf(pDb, sourceOf(name), p->getString());
  }
  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, OdCmColor& v)
  {
    if (p->dataKind() == OdResBuf::kStringValue)
      v = colorFromText(p->getString());
    else
    {
      OdInt32 index = p->getInt32();
      if (index < 0 || index > 257)
        throw OdError(eInvalidInput, OdString().format(L"%d is no colour index", index));
      OdCmColor c;
      c.setColorIndex(static_cast<OdInt16>(index));
      v = c;
    }
  }
  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, OdCmTransparency& v)
  {
    OdCmTransparency t;
    t.serializeIn(static_cast<OdUInt32>(p->getInt32()));
    if (t.isInvalid())
      throw OdError(eInvalidInput, L"not a transparency");
    v = t;
  }
  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, OdGePoint3d& v) { v = p->getPoint3d(); }
  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, OdGePoint2d& v) { v = p->getPoint2d(); }
  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, OdGeVector3d& v)
  {
    OdGePoint3d pt = p->getPoint3d();
    v = OdGeVector3d(pt.x, pt.y, pt.z);
  }
  // A lineweight only of the values the kind has (any other is no value of it).
  static void fromRb(OdDbDatabase*, const OdString& name, const OdResBuf* p, OdDb::LineWeight& v)
  {
    const int w = p->getInt16();
    if (!oddbIsValidLineWeight(w))
      throw OdError(eInvalidInput, OdString().format(L"%ls: %d is no lineweight", name.c_str(), w));
    v = static_cast<OdDb::LineWeight>(w);
  }
  template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
  static void fromRb(OdDbDatabase*, const OdString&, const OdResBuf* p, E& v)
  {
    v = static_cast<E>(p->getInt16());
  }
};

struct SysVarEntry
{
  OdString name;
  std::function<OdResBufPtr(const OdDbDatabase*)> get;
  std::function<void(OdDbDatabase*, const OdResBuf*)> set;
};

const std::vector<SysVarEntry>& sysVarTable()
{
  static const std::vector<SysVarEntry> table = [] {
    std::vector<SysVarEntry> t;
#define ODDB_HEADERVAR_ENTRY(NAME, CType, Kind, defE, defM)                                        \
  t.push_back({OdString(L## #NAME),                                                                \
               [](const OdDbDatabase* pDb) { return Converter::toRb(pDb, OdString(L## #NAME), pDb->get##NAME()); }, \
               [](OdDbDatabase* pDb, const OdResBuf* p) {                                          \
                 CType v = pDb->get##NAME();                                                       \
                 Converter::fromRb(pDb, OdString(L## #NAME), p, v);                                \
                 pDb->set##NAME(v);                                                                \
               }});
    ODDB_HEADERVAR_LIST(ODDB_HEADERVAR_ENTRY)
#undef ODDB_HEADERVAR_ENTRY
#define ODDB_DIMVAR_ENTRY(UPPER, lower, Cap, CType, Kind, code, defE, defM)                        \
  t.push_back({OdString(L"DIM" #UPPER),                                                            \
               [](const OdDbDatabase* pDb) {                                                       \
                 return Converter::toRb(pDb, OdString(L"DIM" #UPPER), pDb->getDIM##UPPER());       \
               },                                                                                  \
               [](OdDbDatabase* pDb, const OdResBuf* p) {                                          \
                 CType v = pDb->getDIM##UPPER();                                                   \
                 Converter::fromRb(pDb, OdString(L"DIM" #UPPER), p, v);                            \
                 pDb->setDIM##UPPER(v);                                                            \
               }});
    ODDB_DIMVAR_LIST(ODDB_DIMVAR_ENTRY)
#undef ODDB_DIMVAR_ENTRY
    // The paper limits, which the drawing keeps for its files alone.
    for (int which = 0; which < 2; ++which)
      t.push_back({OdString(which ? L"PLIMMAX" : L"PLIMMIN"),
                   [which](const OdDbDatabase* pDb) {
                     return Converter::toRb(pDb, OdString(), pDb->impl()->m_paperLimits[which]);
                   },
                   [which](OdDbDatabase* pDb, const OdResBuf* p) {
                     OdGePoint2d v = pDb->impl()->m_paperLimits[which];
                     Converter::fromRb(pDb, OdString(), p, v);
                     pDb->impl()->setPaperLimit(which, v);
                   }});
    t.push_back({OdString(L"CVPORT"),
                 [](const OdDbDatabase* pDb) { return Converter::toRb(pDb, OdString(L"CVPORT"), pDb->getCVPORT()); },
                 [](OdDbDatabase* pDb, const OdResBuf* p) {
                   OdInt16 v = pDb->getCVPORT();
                   Converter::fromRb(pDb, OdString(L"CVPORT"), p, v);
                   pDb->setCVPORT(v);
                 }});
    // The name of the current layout ("Model" while TILEMODE is 1); setting
    // it makes that layout current.
    t.push_back({OdString(L"CTAB"),
                 [](const OdDbDatabase* pDb) {
                   OdString name = L"Model";
                   const OdDbObjectId current = pDb->getTILEMODE() ? OdDbObjectId() : pDb->currentLayoutId();
                   OdDbDictionary* pDict =
                     dynamic_cast<OdDbDictionary*>(odDbObjectOf(pDb->getLayoutDictionaryId(false)));
                   if (pDict && !current.isNull())
                     for (const OdDbDictionary::Entry& e : pDict->entries())
                       if (e.id == current)
                         name = e.key;
                   return OdResBuf::newRb(OdResBuf::kRtString, name);
                 },
                 [](OdDbDatabase* pDb, const OdResBuf* p) {
                   OdString name = p->getString();
                   pDb->setCurrentLayout(name.trimLeft().trimRight());
                 }});
    return t;
  }();
  return table;
}

const SysVarEntry* findSysVar(const OdString& name)
{
  for (const SysVarEntry& e : sysVarTable())
    if (e.name.iCompare(name) == 0)
      return &e;
  return nullptr;
}
}

bool OdDbDatabase::isHeaderVariable(const OdString& name) { return findSysVar(name) != nullptr; }

OdResBufPtr OdDbDatabase::getSysVar(const OdString& name) const
{
  if (const SysVarEntry* e = findSysVar(name))
    return e->get(this);
  if (m_pImpl->m_pServices)
  {
    OdResBufPtr p = m_pImpl->m_pServices->getRegistryVariable(name);
    if (!p.isNull())
      return p;
  }
  throw OdError(eInvalidInput, L"Unknown system variable: " + name);
}

void OdDbDatabase::setSysVar(const OdString& name, const OdResBuf* pValue)
{
  if (!pValue)
    throw OdError(eNullPtr);
  if (const SysVarEntry* e = findSysVar(name))
  {
    e->set(this, pValue);
    return;
  }
  if (m_pImpl->m_pServices && OdDbBaseHostAppServices::registryVariableIndex(name) >= 0)
  {
    m_pImpl->m_pServices->setRegistryVariable(name, pValue);
    return;
  }
  throw OdError(eInvalidInput, L"Unknown system variable: " + name);
}
