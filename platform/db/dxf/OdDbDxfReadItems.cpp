// Reading a DXF file: the items of any record, typed by their group codes into
// the chain its class' dxfInFields reads, or kept as the file spelled them.
#include "OdDbDxfReader.h"

#include "entities/OdDbHatch.h"

namespace OdDbDxfReading
{
namespace
{
// The object as a proxy, by its class tree: a cast across the libraries
// compares the types' names, on every record.
template <class Proxy, class Object> Proxy* asProxy(Object* pObj)
{
  return pObj && pObj->isKindOf(Proxy::desc()) ? static_cast<Proxy*>(pObj) : nullptr;
}
} // namespace

// The codes of an entity's common part in a record without subclass markers.
const std::vector<int>& DxfReader::commonEntityCodes()
{
  static const std::vector<int> codes = {8, 6, 62, 48, 60, 67, 370, 420, 430, 440, 347, 284};
  return codes;
}

// kindMarker: the marker of a dimension's or polyline's kind, which its
// record name does not tell.
std::vector<DxfReader::LegacySection> DxfReader::legacySections(std::string_view kind, bool poly3d, const char* kindMarker)
{
  const std::vector<int>& entity = commonEntityCodes();
  auto withEntity = [&](std::vector<LegacySection> own) {
    own.insert(own.begin(), LegacySection{"AcDbEntity", entity});
    return own;
  };
  auto record = [](const char* marker) {
    return std::vector<LegacySection>{{"AcDbSymbolTableRecord", {}}, {marker, {}}};
  };
  if (kind == "LINE") return withEntity({{"AcDbLine", {}}});
  if (kind == "POINT") return withEntity({{"AcDbPoint", {}}});
  if (kind == "CIRCLE") return withEntity({{"AcDbCircle", {}}});
  if (kind == "ARC") return withEntity({{"AcDbArc", {50, 51}}, {"AcDbCircle", {}}});
  if (kind == "TEXT") return withEntity({{"AcDbText", {73}}, {"AcDbText", {}}});
  if (kind == "ATTDEF")
    return withEntity({{"AcDbAttributeDefinition", {3, 2, 70, 73, 74, 280}}, {"AcDbText", {}}});
  if (kind == "ATTRIB") return withEntity({{"AcDbAttribute", {2, 70, 73, 74, 280}}, {"AcDbText", {}}});
  if (kind == "SOLID" || kind == "TRACE") return withEntity({{"AcDbTrace", {}}});
  if (kind == "3DFACE") return withEntity({{"AcDbFace", {}}});
  if (kind == "INSERT" && kindMarker && std::string(kindMarker) == "AcDbMInsertBlock")
    return withEntity({{"AcDbMInsertBlock", {70, 71, 44, 45}}, {"AcDbBlockReference", {}}});
  if (kind == "INSERT") return withEntity({{"AcDbBlockReference", {}}});
  // A dimension's points of its kind after the common data; a rotated
  // one's kind section is the aligned one.
  if (kind == "DIMENSION")
    return withEntity({{kindMarker, {13, 23, 33, 14, 24, 34, 15, 25, 35, 16, 26, 36, 40, 50}}, {"AcDbDimension", {}}});
  if (kind == "POLYLINE") return withEntity({{kindMarker, {}}});
  if (kind == "VERTEX")
    return withEntity({{"AcDbVertex", {-1}}, {poly3d ? "AcDb3dPolylineVertex" : "AcDb2dVertex", {}}});
  if (kind == "LAYER") return record("AcDbLayerTableRecord");
  if (kind == "LTYPE") return record("AcDbLinetypeTableRecord");
  if (kind == "STYLE") return record("AcDbTextStyleTableRecord");
  if (kind == "VIEW") return record("AcDbViewTableRecord");
  if (kind == "UCS") return record("AcDbUCSTableRecord");
  if (kind == "VPORT") return record("AcDbViewportTableRecord");
  if (kind == "APPID") return record("AcDbRegAppTableRecord");
  if (kind == "DIMSTYLE") return record("AcDbDimStyleTableRecord");
  return {};
}

// The record's items from its first subclass marker on, values typed by
// their codes, points joined, handles turned into ids.
OdResBufPtr DxfReader::chainOf(const Record& r, const OdDbObjectId& self, OdResBufPtr* pXData, bool poly3d)
{
  bool markers = false;
  for (const Tag* t = r.begin + 1; t < r.end && !markers; ++t)
    markers = t->code() == 100;
  if (!markers)
  {
    if (trimmed(r.name()) == "POLYLINE")
    {
      const Tag* flags = r.find(70, true);
      poly3d = flags && (integer(*flags) & 8);
    }
    std::string kindMarker;
    if (trimmed(r.name()) == "DIMENSION")
    {
      const OdString kind = dimensionClassOf(r);
      kindMarker = "AcDb" + (kind == L"OdDbRotatedDimension" ? std::string("AlignedDimension") : kind.mid(4).toUtf8());
    }
    else if (trimmed(r.name()) == "POLYLINE")
    {
      const Tag* flags = r.find(70, true);
      const OdInt64 f = flags ? integer(*flags) : 0;
      kindMarker = (f & 64) ? "AcDbPolyFaceMesh" : (f & 16) ? "AcDbPolygonMesh" : poly3d ? "AcDb3dPolyline" : "AcDb2dPolyline";
    }
    else if (trimmed(r.name()) == "INSERT" && isGridReference(r))
      kindMarker = "AcDbMInsertBlock";
    const std::vector<LegacySection> sections = legacySections(trimmed(r.name()), poly3d, kindMarker.c_str());
    if (!sections.empty())
      return legacyChain(r, sections, pXData);
  }
  const std::vector<Tag> moved = markers ? commonItemsMovedBack(r) : std::vector<Tag>();
  OdResBufPtr chain = moved.empty() ? typedChain(r, r.begin + 1, r.end, pXData, !markers)
                                    : typedChain(r, moved.data(), moved.data() + moved.size(), pXData, false);
  if (trimmed(r.name()) == "INSERT" && isGridReference(r))
    splitGridReference(chain);
  return chain;
}

// An entity's items with its common ones moved into its AcDbEntity section:
// those some writers give before that marker (among the handle and the
// owner), and those dxflib gives after the marker of its class, the
// AcDbEntity section left empty; empty when the record has none so.
std::vector<Tag> DxfReader::commonItemsMovedBack(const Record& r)
{
  const Tag* entity = r.begin + 1;
  while (entity < r.end && entity->code() != 100 && entity->code() != 1001)
    ++entity;
  if (entity >= r.end || entity->code() != 100 || trimmed(entity->value()) != "AcDbEntity")
    return {};
  const std::vector<int>& common = commonEntityCodes();
  auto isCommon = [&](const Tag& t) { return std::find(common.begin(), common.end(), t.code()) != common.end(); };
  // Before the marker: common items outside the 102 groups.
  auto walkBefore = [&](auto f) {
    int group = 0;
    for (const Tag* t = r.begin + 1; t < entity; ++t)
    {
      if (t->code() == 102)
        group = t->value().find('{') != std::string_view::npos ? group + 1 : std::max(group - 1, 0);
      f(*t, group == 0 && t->code() != 102 && isCommon(*t));
    }
  };
  bool anyBefore = false;
  walkBefore([&](const Tag&, bool isBefore) { anyBefore = anyBefore || isBefore; });
  // After the marker of the class, when the AcDbEntity section is empty.
  const Tag* own = entity + 1;
  const bool classNext = own < r.end && own->code() == 100;
  if (classNext)
    while (own + 1 < r.end && isCommon(own[1]))
      ++own;
  const bool after = classNext && own != entity + 1;
  if (!anyBefore && !after)
    return {};
  std::vector<Tag> moved, before;
  walkBefore([&](const Tag& t, bool isBefore) { (isBefore ? before : moved).push_back(t); });
  moved.push_back(*entity);
  moved.insert(moved.end(), before.begin(), before.end());
  if (after)
  {
    moved.insert(moved.end(), entity + 2, own + 1);
    moved.push_back(entity[1]);
  }
  else
    own = entity;
  moved.insert(moved.end(), own + 1, r.end);
  return moved;
}

DxfReader::DefaultsOf DxfReader::defaultsOf(const Record& r)
{
  const std::string_view kind = trimmed(r.name());
  return kind == "INSERT"      ? DefaultsOf::kInsert
         : kind == "MTEXT"     ? DefaultsOf::kMText
         : kind == "DIMENSION" ? DefaultsOf::kDimension
                               : DefaultsOf::kNone;
}

void DxfReader::defaultFor(DefaultsOf kind, const Record& r, OdResBuf* q, bool tell)
{
  const int code = q->restype();
  if (kind == DefaultsOf::kInsert && (code == 41 || code == 42 || code == 43) && q->getDouble() == 0.0)
  {
    q->setDouble(1.0);
    if (tell)
      repaired(r.line(), "values out of range given their defaults", L"the INSERT's scale factor 0 made 1");
  }
  else if (((kind == DefaultsOf::kMText && code == 73) || (kind == DefaultsOf::kDimension && code == 72)) &&
           q->getInt16() != 1 && q->getInt16() != 2)
    madeFirst(r, q, tell, kind == DefaultsOf::kMText ? L"MTEXT's line spacing style" : L"DIMENSION's line spacing style");
  else if (kind == DefaultsOf::kMText && code == 71 && (q->getInt16() < 1 || q->getInt16() > 9))
    madeFirst(r, q, tell, L"MTEXT's attachment");
  else if (kind == DefaultsOf::kMText && code == 72 && (q->getInt16() < 1 || q->getInt16() > 5))
    madeFirst(r, q, tell, L"MTEXT's drawing direction");
}

void DxfReader::defaultsForValuesOutOfRange(const Record& r, OdResBuf* pChain, bool tell)
{
  const DefaultsOf kind = defaultsOf(r);
  if (kind == DefaultsOf::kNone)
    return;
  // The record's own items: an embedded object's and extended data's are
  // of other meanings.
  for (OdResBuf* q = pChain; q && q->restype() != 101 && q->restype() != 1001 && q->restype() != -3; q = q->nextPtr())
    defaultFor(kind, r, q, tell);
}

// The value of a choice made its first choice, 1, and told.
void DxfReader::madeFirst(const Record& r, OdResBuf* q, bool tell, const wchar_t* what)
{
  const OdInt16 was = q->getInt16();
  q->setInt16(1);
  if (tell)
    repaired(r.line(), "values out of range given their defaults", OdString().format(L"the %ls %d made 1", what, int(was)));
}

// A reference in rows and columns as the DXF reference has it, all in its
// AcDbMInsertBlock section, or as other writers put it, all in an
// AcDbBlockReference section: read as the reference's section followed by
// its grid's, as this program writes it.
void DxfReader::splitGridReference(OdResBufPtr& chain)
{
  OdResBuf* pReference = nullptr;
  OdResBuf* pGrid = nullptr;
  for (OdResBuf* q = chain.get(); q && q->restype() != 1001; q = q->nextPtr())
    if (q->restype() == 100)
    {
      if (q->getString() == L"AcDbBlockReference")
        pReference = q;
      if (q->getString() == L"AcDbMInsertBlock")
        pGrid = q;
    }
  if (pReference && pGrid)
    return;
  OdResBuf* pMarker = pGrid ? pGrid : pReference;
  if (!pMarker)
    return;
  pMarker->setString(L"AcDbBlockReference");
  OdResBufPtr grid = OdResBuf::newRb(100, OdString(L"AcDbMInsertBlock"));
  OdResBuf* pTail = grid.get();
  OdResBuf* pLast = pMarker;
  for (OdResBuf* q = pMarker->nextPtr(); q && q->restype() != 100 && q->restype() != 1001 && q->restype() != -3;
       q = q->nextPtr())
  {
    pLast = q;
    const int code = q->restype();
    if (code == 70 || code == 71 || code == 44 || code == 45)
      pTail = pTail->setNext(q->copyRb());
  }
  const OdResBufPtr rest = pLast->next();
  pLast->setNext(grid);
  pTail->setNext(rest);
}

// The items of an older record put into the sections of its kind, in the
// order the kind's readers take them (sections are listed with their codes
// first, the one taking the rest last).
OdResBufPtr DxfReader::legacyChain(const Record& r, const std::vector<LegacySection>& sections, OdResBufPtr* pXData)
{
  std::vector<std::vector<Tag>> parts(sections.size());
  std::vector<Tag> xdata;
  for (const Tag* t = r.begin + 1; t < r.end; ++t)
  {
    if (t->code() == 1001 || !xdata.empty())
    {
      xdata.push_back(*t);
      continue;
    }
    if (t->code() == 5 || t->code() == 105 || t->code() == 330 || t->code() == 66 || t->code() == 999)
      continue;
    // A point's y and z go with its x.
    size_t target = sections.size() - 1;
    for (size_t k = 0; k + 1 < sections.size(); ++k)
      for (int c : sections[k].codes)
        if (c == t->code())
          target = k;
    parts[target].push_back(*t);
  }
  // The order of the sections in the chain: the entity part, the rest, then the listed ones.
  std::vector<Tag> ordered;
  auto emit = [&](size_t k) {
    const std::string marker = sections[k].marker;
    m_legacyMarkers.push_back(std::unique_ptr<std::string>(new std::string(marker)));
    ordered.push_back(Tag(100, r.line(), *m_legacyMarkers.back()));
    ordered.insert(ordered.end(), parts[k].begin(), parts[k].end());
  };
  const bool entity = std::string(sections.front().marker) == "AcDbEntity";
  if (entity)
    emit(0);
  // Bases without codes of their own (the symbol table record, the vertex)
  // before the section that takes the rest, those with codes after it.
  for (size_t k = entity ? 1 : 0; k + 1 < sections.size(); ++k)
    if (sections[k].codes.empty() || sections[k].codes[0] == -1)
      emit(k);
  emit(sections.size() - 1);
  for (size_t k = entity ? 1 : 0; k + 1 < sections.size(); ++k)
    if (!sections[k].codes.empty() && sections[k].codes[0] != -1)
      emit(k);
  ordered.insert(ordered.end(), xdata.begin(), xdata.end());
  return typedChain(r, ordered.data(), ordered.data() + ordered.size(), pXData, true);
}

// The y or z (code wanted) of the point whose x is at t when it does not
// follow the x: the first of that code not taken yet before the next x of
// the point's code, the next subclass or the extended data; marked taken.
const Tag* DxfReader::laterCoordinate(const Tag* t, const Tag* to, int wanted, int xCode, const Tag* from,
                                       std::vector<OdUInt8>& joined)
{
  for (const Tag* s = t + 1; s < to; ++s)
  {
    if (s->code() == xCode || s->code() == 100 || s->code() == 1001 || s->code() == 0)
      return nullptr;
    if (s->code() != wanted)
      continue;
    const size_t at = static_cast<size_t>(s - from);
    if (!joined.empty() && joined[at])
      continue;
    if (joined.empty())
      joined.assign(static_cast<size_t>(to - from), 0);
    joined[at] = 1;
    return s;
  }
  return nullptr;
}

OdString DxfReader::internedText(int code, std::string_view raw)
{
  const bool name = code == 100 || code == 8 || code == 6 || code == 7 || code == 2 || code == 3 || code == 1001;
  // ASCII alone: a text of other characters may count characters its code page lacks.
  if (!name || raw.size() > 64 || std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return text(raw);
  std::unordered_map<std::string_view, OdString>& interned = items().interned;
  const auto it = interned.find(raw);
  if (it != interned.end())
    return it->second;
  OdString made = text(raw);
  if (interned.size() < 4096)
    interned.emplace(raw, made);
  return made;
}

void DxfReader::typedValue(const Tag& t, bool inXData, OdResBuf& rb)
{
  const int code = t.code();
  switch (OdDxfCode::_getType(code))
  {
  case OdDxfCode::Point:
  case OdDxfCode::Double:
  case OdDxfCode::Angle:
    return rb.setDouble(real(t));
  case OdDxfCode::Integer8:
  {
    const OdInt64 v = itemInteger(t);
    if (v < -128 || v > 255)
      fail(t.line(), OdString().format(L"group %d holds %lld, which does not fit", code, (long long)v));
    return rb.setInt8(static_cast<OdInt8>(v));
  }
  case OdDxfCode::Integer16:
  {
    OdInt64 v = itemInteger(t);
    if (v < -32768 || v > 65535)
      fail(t.line(), OdString().format(L"group %d holds %lld, which does not fit", code, (long long)v));
    if (code == 370 && !inXData && !oddbIsValidLineWeight(static_cast<int>(v)))
    {
      // A lineweight of no standard width (other programs take any): the nearest one.
      const int nearest = oddbNearestLineWeight(static_cast<int>(v));
      repaired(t.line(), "lineweights made standard ones",
               OdString().format(L"the lineweight %lld made %d", (long long)v, nearest));
      v = nearest;
    }
    return rb.setInt16(static_cast<OdInt16>(v));
  }
  case OdDxfCode::Integer32:
  {
    const OdInt64 v = itemInteger(t);
    if (v < -2147483648LL || v > 4294967295LL)
      fail(t.line(), OdString().format(L"group %d holds %lld, which does not fit", code, (long long)v));
    return rb.setInt32(static_cast<OdInt32>(v));
  }
  case OdDxfCode::Integer64:
    return rb.setInt64(itemInteger(t));
  case OdDxfCode::Bool:
    return rb.setBool(itemInteger(t) != 0);
  case OdDxfCode::BinaryChunk:
  {
    OdBinaryData data;
    std::string_view hex = trimmed(t.value());
    if (hex.size() % 2)
      fail(t.line(), L"binary data of an odd number of digits");
    if (!appendHexBytes(hex, data))
      fail(t.line(), L"binary data with a character that is no hexadecimal digit");
    return rb.setBinaryChunk(data);
  }
  case OdDxfCode::ObjectId:
  case OdDxfCode::SoftPointerId:
  case OdDxfCode::HardPointerId:
  case OdDxfCode::SoftOwnershipId:
  case OdDxfCode::HardOwnershipId:
    return rb.setObjectId(idOf(parseHex(t.value())));
  case OdDxfCode::Handle:
    return rb.setHandle(OdDbHandle(parseHex(t.value())));
  default:
    if (inXData && code == 1005)
      return rb.setObjectId(idOf(parseHex(t.value())));
    return rb.setString(internedText(code, t.value()));
  }
}

OdResBufPtr DxfReader::typedChain(const Record& r, const Tag* from, const Tag* to, OdResBufPtr* pXData, bool unmarked)
{
  ItemWalk w(r, from, to, unmarked);
  OdResBufPtr head, xdata;
  collect(w, &head, &xdata);
  if (pXData)
    *pXData = xdata;
  return head;
}

void DxfReader::collect(ItemWalk& w, OdResBufPtr* pMain, OdResBufPtr* pXData)
{
  OdResBuf* tail = nullptr;
  OdResBuf* xtail = nullptr;
  const Tag* app = nullptr;       // the application whose items the extended data ends with
  OdResBuf* appBefore = nullptr;  // the extended data before them
  for (;;)
  {
    OdResBufPtr rb = nextItem(w);
    if (w.dropped)
    {
      if (w.dropped == app)
      {
        if (appBefore)
          appBefore->setNext(OdResBufPtr());
        else
          *pXData = OdResBufPtr();
        xtail = appBefore;
        app = nullptr;
      }
      w.dropped = nullptr;
    }
    if (rb.isNull())
      return;
    if (w.inXData)
    {
      if (w.app != app)
      {
        app = w.app;
        appBefore = xtail;
      }
      OdResBuf::appendToChain(*pXData, xtail, rb);
    }
    else if (pMain)
      OdResBuf::appendToChain(*pMain, tail, rb);
  }
}

// One item (a point with its coordinates); w.t passes the groups it takes.
void DxfReader::typedItem(ItemWalk& w, OdResBufPtr& rb)
{
  const Tag*& t = w.t;
  const Tag* const to = w.to;
  const int code = t->code();
  const bool xPoint = w.inXData ? (code >= 1010 && code <= 1013)
                                : ((code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210);
  if (xPoint)
  {
    const double x = real(*t);
    double y = 0.0, z = 0.0;
    if (t + 1 < to && t[1].code() == code + 10)
    {
      y = real(t[1]);
      ++t;
      if (t + 1 < to && t[1].code() == code + 20)
      {
        z = real(t[1]);
        ++t;
      }
      else if (const Tag* later = laterCoordinate(t, to, code + 20, code, w.from, w.joined))
        z = real(*later);
    }
    else if (const Tag* later = laterCoordinate(t, to, code + 10, code, w.from, w.joined))
    {
      // The coordinates by their codes, wherever they come in the point's section.
      y = real(*later);
      if (const Tag* zLater = laterCoordinate(t, to, code + 20, code, w.from, w.joined))
        z = real(*zLater);
    }
    rb = w.buffer(code);
    rb->setPoint3d(OdGePoint3d(x, y, z));
    return;
  }
  // An entity names records by the file's names, which the records may not have.
  if (const char* table = namedTableOf(code, w))
    if (anyRenamed(table))
    {
      rb = w.buffer(code);
      rb->setString(recordNameOf(table, text(t->value())));
      return;
    }
  rb = w.buffer(code);
  typedValue(*t, w.inXData, *rb);
}

const char* DxfReader::namedTableOf(int code, const ItemWalk& w)
{
  if (w.inXData)
    return nullptr;
  if ((code == 8 || code == 6) && w.inEntitySection)
    return code == 8 ? "LAYER" : "LTYPE";
  if (code != 2 && code != 3 && code != 7)
    return nullptr;
  const std::string_view kind = trimmed(w.record.name());
  const bool dimension = kind == "DIMENSION" || kind == "ARC_DIMENSION" || kind == "LARGE_RADIAL_DIMENSION";
  if (code == 2 && (kind == "INSERT" || dimension))
    return "BLOCK_RECORD";
  if (code == 7 && (kind == "TEXT" || kind == "MTEXT" || kind == "ATTRIB" || kind == "ATTDEF"))
    return "STYLE";
  if (code == 3 && (dimension || kind == "LEADER" || kind == "TOLERANCE"))
    return "DIMSTYLE";
  return nullptr;
}

// Whether the drawing has the record of the table that a name names.
static bool hasRecord(const OdDbObjectId& tableId, const OdString& name)
{
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(tableId.openObject());
  return !pTable.isNull() && !pTable->getAt(name).isNull();
}

OdResBufPtr DxfReader::nextItem(ItemWalk& w)
{
  // A dimension names its style and its block by name: the one the drawing lacks is dropped.
  const bool dimension = m_dropReferences && trimmed(w.record.name()) == "DIMENSION";
  auto unknownToDimension = [&](const Tag& t) {
    if (t.code() == 2)
      return !hasRecord(m_pDb->getBlockTableId(), blockNameOf(text(t.value())));
    return t.code() == 3 && !hasRecord(m_pDb->getDimStyleTableId(), recordNameOf("DIMSTYLE", text(t.value())));
  };
  for (; w.t < w.to; ++w.t)
  {
    const Tag* const t = w.t;
    const int code = t->code();
    if (t->value().size() > kMaxValueBytes)
      fail(t->line(), OdString().format(L"group %d holds %llu bytes, more than any value may", code,
                                      (unsigned long long)t->value().size()));
    if (code == 1001)
    {
      if (w.mainOnly)
        return OdResBufPtr();
      w.inXData = true;
      w.app = t;
    }
    if (m_dropReferences && !w.inXData &&
        (code == 6 || code == 7 || code == 347 || code == 390 || (dimension && unknownToDimension(*t))))
      continue;
    if (!w.started && !w.inXData)
    {
      if (code == 102)
      {
        w.group102 += trimmed(t->value()).substr(0, 1) == "{" ? 1 : -1;
        if (w.group102 < 0)
          fail(t->line(), L"a closing 102 group without its opening");
        continue;
      }
      if (w.group102 > 0)
        continue;
      // A record without markers: its items from the first that is not the handle or an owner's.
      if (code != 100 && (!w.unmarked || code == 5 || code == 105 || code == 330 || code == 360))
        continue;
      w.started = true;
    }
    else if (code == 5 && !w.inXData && (w.unmarked || w.inEntitySection))
      continue;  // the handle, read already, where other writers put it among the entity's items
    if (code == 100 && !w.inXData)
      w.inEntitySection = trimmed(t->value()) == "AcDbEntity";
    if (code == 999)
      continue;
    if (!w.joined.empty() && w.joined[static_cast<size_t>(t - w.from)])
      continue;  // the y or z of a point read with its x
    OdResBufPtr rb;
    if (!w.inXData)
    {
      typedItem(w, rb);
      ++w.t;
      return rb;
    }
    // A y or z of extended data without its x (the points' codes are
    // 1010-1013): the items go, the application's extended data stays.
    if (code >= 1020 && code <= 1033 && code % 10 <= 3)
    {
      repaired(t->line(), "extended data items without their point dropped",
               OdString().format(L"the extended data of %ls: a %d without its %d", text(w.app->value()).c_str(), code,
                                 1010 + code % 10));
      if (code < 1030 && w.t + 1 < w.to && w.t[1].code() == code + 10)
        ++w.t;  // its z, which goes with it
      continue;
    }
    // An item of extended data that holds no value of its kind: the
    // application's extended data goes, the record keeps the rest.
    try
    {
      typedItem(w, rb);
      ++w.t;
      return rb;
    }
    catch (const OdError& e)
    {
      repaired(w.t->line(), "applications' extended data dropped",
               L"the extended data of " + text(w.app->value()) + L": " + faultOf(e));
      w.dropped = w.app;
      while (w.t + 1 < w.to && w.t[1].code() != 1001)
        ++w.t;
    }
  }
  return OdResBufPtr();
}

// An object whose id was kept: made now and attached to it as the
// drawing's reader does (no notices of an append), an entity listed at the
// end of its block, its extension dictionary made for it.
OdDbObjectPtr DxfReader::makeReserved(Pending& p)
{
  const Record& r = p.record;
  const bool entity = p.phase == 2 && !p.owner.isNull();
  OdDbObjectPtr pObj = create(r, entity);
  if (entity)
  {
    OdDbEntity* pEnt = OdDbEntity::cast(pObj).get();
    if (!pEnt)
      fail(r.line(), L"an entity of no entity class");
    pEnt->setDatabaseDefaults(m_pDb);
  }
  OdDbStub* pOwner = p.owner.stub();
  if (!entity)
  {
    const Tag* ownerTag = r.owner();
    pOwner = ownerTag ? idOf(parseHex(ownerTag->value())).stub() : nullptr;
  }
  m_pImpl->attach(p.id.stub(), pObj, pOwner);
  if (entity)
  {
    OdDbBlockTableRecordPtr pBlock = p.owner.safeOpenObject(OdDb::kForWrite);
    OdDbObjectOpener::listNewEntity(pBlock, p.id);
  }
  extensionDictionary(r, pObj);
  return pObj;
}

void DxfReader::linkLayoutBlock(const Record& r, OdDbLayout* pLayout, const OdDbObjectId& hadBlock)
{
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(pLayout->getBlockTableRecordId().openObject());
  if (pBlock.isNull() && !hadBlock.isNull())
  {
    pLayout->setBlockTableRecordId(hadBlock);
    pBlock = OdDbBlockTableRecord::cast(hadBlock.openObject());
  }
  if (pBlock.isNull())
  {
    // A layout naming no block that a block names as its layout gets that block.
    const auto named = m_blockOfLayout.find(handleOf(r));
    if (named != m_blockOfLayout.end())
    {
      OdDbSymbolTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject();
      pBlock = OdDbBlockTableRecord::cast(pBlocks->getAt(blockNameOf(named->second)).openObject());
      // Not the model space, nor the block of another layout the drawing lists.
      const OdDbObjectId owner = pBlock.isNull() ? OdDbObjectId() : pBlock->getLayoutId();
      OdDbDictionaryPtr pLayouts = OdDbDictionary::cast(m_pDb->getLayoutDictionaryId(false).openObject());
      if (!pBlock.isNull() && (pBlock->objectId() == m_pDb->getModelSpaceId() ||
                               (!owner.isNull() && owner != pLayout->objectId() && !pLayouts.isNull() &&
                                pLayouts->has(owner))))
        pBlock.release();
    }
    if (!pBlock.isNull())
    {
      pLayout->setBlockTableRecordId(pBlock->objectId());
      pBlock->upgradeOpen();
      pBlock->setLayoutId(pLayout->objectId());
      repaired(r.line(), "layouts without their block given the block naming them",
               L"the layout " + pLayout->getLayoutName() + L" names no block, given " + pBlock->getName() +
                   L", which names it");
    }
  }
  if (pBlock.isNull())
  {
    // A layout naming no block (other writers leave the handles of block records out) gets a paper space of its own.
    OdDbSymbolTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdString name;
    for (int n = 0; name.isEmpty() || pBlocks->has(name); ++n)
      name.format(L"*Paper_Space%d", n);
    OdDbBlockTableRecordPtr pNew = OdDbBlockTableRecord::createObject();
    pNew->setName(name);
    pBlocks->add(pNew);
    pLayout->setBlockTableRecordId(pNew->objectId());
    pBlock = pNew;
    repaired(r.line(), "layouts without their block given one",
             L"the layout " + pLayout->getLayoutName() + L" names no block, given " + name);
  }
  if (!pBlock.isNull() && pBlock->getLayoutId().isNull())
  {
    pBlock->upgradeOpen();
    pBlock->setLayoutId(pLayout->objectId());
  }
}

// A hatch's pattern as read: one not known here, or a solid fill the file
// named otherwise, told.
void DxfReader::hatchPatternRepairs(const Record& r, const OdDbHatch* pHatch)
{
  if (!pHatch->isSolidFill() && pHatch->patternType() == OdDbHatch::kPreDefined &&
      pHatch->numPatternDefinitions() == 0)
    repaired(r.line(), "hatches of patterns not known here kept without their lines",
             L"the HATCH pattern \"" + pHatch->patternName() + L"\" is not known here");
  // A solid fill is the pattern SOLID here: another name the file gave it is told.
  const Tag* pName = r.find(2, true);
  const OdString fileName = pName ? OdString(std::string(trimmed(pName->value())).c_str()) : OdString(OD_T("SOLID"));
  if (pHatch->patternName() == OD_T("SOLID") && fileName.iCompare(OD_T("SOLID")) != 0)
    repaired(r.line(), "solid fills of another pattern name named SOLID",
             L"the HATCH pattern \"" + fileName + L"\" is filled solid as SOLID");
}

bool DxfReader::readItems(Pending& p)
{
  const Record& r = p.record;
  OdDbObjectPtr pObj = p.reserved ? makeReserved(p) : p.id.safeOpenObject(OdDb::kForWrite);
  if (!p.reserved)
    extensionDictionary(r, pObj);  // a table record's, a dictionary's the new drawing had
  // A layout the new drawing had keeps its block where the file names none.
  OdDbObjectId hadBlock;
  if (p.merged)
    if (OdDbLayout* pLayout = dynamic_cast<OdDbLayout*>(pObj.get()))
      hadBlock = pLayout->getBlockTableRecordId();
  if (p.phase == 2 && (readPlainLine(r, pObj) || readPlainInsert(p, pObj)))
    return true;
  if (p.phase == 2)
  {
    layerOf(r);
    for (const Record& follower : p.followers)
      layerOf(follower);
  }
  OdResBufPtr xdata, chain;
  const bool streamed = streams(p, pObj);
  if (!streamed)
  {
    chain = chainOf(r, p.id, &xdata);
    defaultsForValuesOutOfRange(r, chain.get(), true);
  }
  // A table record keeps the name it was given (a name the file left out or spelled as no record may have it).
  if (p.phase == 0)
    if (OdDbSymbolTableRecord* pRec = dynamic_cast<OdDbSymbolTableRecord*>(pObj.get()))
      for (OdResBuf* q = chain.get(); q; q = q->nextPtr())
        if (q->restype() == 2)
        {
          if (!p.merged && q->getString() != pRec->getName())
            q->setString(pRec->getName());
          break;
        }
  OdDbProxyObject* pProxyObj = asProxy<OdDbProxyObject>(pObj.get());
  OdDbProxyEntity* pProxyEnt = asProxy<OdDbProxyEntity>(pObj.get());
  OdResult res = eOk;
  OdString error;
  bool filed = false;
  if (pProxyEnt)
  {
    // The entity's common part is read; the rest is kept as it was.
    res = readDxf(pObj, chain, true);
    keepItems(r, pProxyEnt->proxyData(), true);
  }
  else if (pProxyObj)
    keepItems(r, pProxyObj->proxyData(), false);
  else
  {
    // The fields of a class this program filed itself, when they are there.
    const OdResBuf* pFiled = nullptr;
    if (!isStandard(pObj->isA()))
    {
      const OdString marker = pObj->isA()->name();
      for (const OdResBuf* q = chain.get(); q; q = q->nextPtr())
        if (q->restype() == 100 && q->getString() == marker)
          pFiled = q->nextPtr();
    }
    filed = pFiled != nullptr;
    bool partly = false;  // items are left that the class did not read
    if (streamed)
      res = readStreamed(p, pObj, xdata, partly);
    else if (filed)
      res = OdDbDxfFiledFields::read(pObj, pFiled, m_pDb, error);
    else
    {
      res = readDxf(pObj, chain, false);
      partly = res == eOk && !filer()->atEOF();
    }
    // An object, or an entity of another program's kind, with items its
    // class does not read (the platform's class holds less than other
    // programs write) is kept whole as the file has it.
    if (res == eOk && !filed && p.reserved && !p.merged && partly && keptWhenReadInPart(p))
      return false;
    if (res != eOk && !filed && p.phase == 2)
    {
      // Read again without the records it names (a linetype, a text style,
      // a material, a plot style, a dimension's style and block the file may not have).
      m_dropReferences = true;
      OdResBufPtr again;
      try
      {
        again = chainOf(r, p.id, nullptr);
      }
      catch (...)
      {
        m_dropReferences = false;
        throw;
      }
      m_dropReferences = false;
      defaultsForValuesOutOfRange(r, again.get(), false);
      if (readDxf(pObj, again, false) == eOk)
      {
        repaired(r.line(), "references to nothing dropped",
                 OdString().format(L"the %ls names what the file has not (%ls)",
                                   OdString(std::string(trimmed(r.name())).c_str()).c_str(),
                                   OdError(res).description().c_str()));
        res = eOk;
      }
    }
  }
  if (res == eOk && !pProxyEnt && p.phase == 2)
    keepProxyGraphics(r, p.id);
  if (res != eOk)
  {
    if (error.isEmpty())
      error = items().readError.isEmpty() ? OdError(res).description() : items().readError;
    fail(r.line(), OdString().format(L"the %ls could not be read (%ls)",
                                     OdString(std::string(trimmed(r.name())).c_str()).c_str(), error.c_str()));
  }
  if (p.phase == 2 && trimmed(r.name()) == "MTEXT")
    mtextColumns(r, xdata);
  if (const OdDbHatch* pHatch = dynamic_cast<const OdDbHatch*>(pObj.get()))
    hatchPatternRepairs(r, pHatch);
  // Extended data of registered applications (registered here when new).
  if (!xdata.isNull())
  {
    for (const OdResBuf* q = xdata.get(); q; q = q->nextPtr())
      if (q->restype() == 1001)
        registerApp(q->getString());
    pObj->setXData(xdata);
  }
  reactors(r, pObj);
  // A layout's block knows its layout (its record's 340 names an object
  // not made when the tables are read).
  if (OdDbLayout* pLayout = dynamic_cast<OdDbLayout*>(pObj.get()))
    linkLayoutBlock(r, pLayout, hadBlock);
  // Vertices and faces after a polyline, attributes after a reference.
  if (!p.followers.empty())
  {
    if (OdDbBlockReference* pRef = dynamic_cast<OdDbBlockReference*>(pObj.get()))
      readAttributes(pRef, p.followers);
    else
      readVertices(pObj, r, p.followers);
  }
  // Read from its own fields, the object is loaded as from the drawing
  // file, not edited: its close does not rebuild what it filed.
  if (filed)
    OdDbObjectOpener::setOpenFlags(pObj, 0, 0x0008 | 0x0010 | 0x0020);  // modified, xdata, graphics
  return true;
}

// The items of a record of an unknown class after its common part (an
// entity's from its first subclass after AcDbEntity, after the proxy
// graphics of its AcDbEntity section), kept as the file spelled them (a
// binary file's numbers as ASCII spells them); handles become those of this
// drawing. A record without subclass markers keeps its own items under the
// marker of its kind.
void DxfReader::keepItems(const Record& r, OdDbProxyData& d, bool entity)
{
  const Tag* from = nullptr;
  bool inEntity = false;
  for (const Tag* t = r.begin + 1; t < r.end && t->code() != 1001 && !from; ++t)
  {
    if (t->code() == 100)
    {
      inEntity = entity && trimmed(t->value()) == "AcDbEntity";
      if (!inEntity)
        from = t;
    }
    else if (inEntity && (t->code() == 92 || t->code() == 160 || t->code() == 310))
      d.dxfItems.emplace_back(t->code(), keptValue(*t));
  }
  if (!from && !inEntity)
    keepUnmarkedItems(r, d, entity);
  for (const Tag* t = from ? from : r.end; t < r.end && t->code() != 1001; ++t)
    if (t->code() != 999)
      d.dxfItems.emplace_back(t->code(), keptValue(*t));
  d.fromDxf = true;
}

// A record of a file before subclass markers: its items but the handles,
// its owner's and those of the common entity part, after the marker of its
// kind where the kind has one.
void DxfReader::keepUnmarkedItems(const Record& r, OdDbProxyData& d, bool entity)
{
  static const std::pair<const char*, const char*> markers[] = {{"TRACE", "AcDbTrace"}, {"SHAPE", "AcDbShape"}};
  const std::string_view kind = trimmed(r.name());
  if (entity)
    for (const auto& m : markers)
      if (kind == m.first)
        d.dxfItems.emplace_back(100, m.second);
  // The handles and the owner's; an entity's common part, read by the proxy itself.
  static const std::vector<int> own = {5, 105, 330, 360, 999, 66};
  auto among = [](int code, const std::vector<int>& codes) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
  int group102 = 0;
  for (const Tag* t = r.begin + 1; t < r.end && t->code() != 1001; ++t)
  {
    if (t->code() == 102)
    {
      group102 += trimmed(t->value()).substr(0, 1) == "{" ? 1 : -1;
      continue;
    }
    if (group102 <= 0 && !among(t->code(), own) && !(entity && among(t->code(), commonEntityCodes())))
      d.dxfItems.emplace_back(t->code(), keptValue(*t));
  }
}

// The value of an item kept as the file spelled it: a binary file's text
// with control characters as ASCII spells them (a caret itself as "^ "),
// its reals with their decimal point; a handle that of this drawing; text
// in UTF-8.
std::string DxfReader::keptValue(const Tag& t)
{
  if (t.value().size() > kMaxValueBytes)
    fail(t.line(), OdString().format(L"group %d holds %llu bytes, more than any value may", t.code(),
                                     (unsigned long long)t.value().size()));
  std::string value(t.value());
  if (!value.empty() && value.back() == '\r')
    value.pop_back();
  if (m_binary && std::any_of(value.begin(), value.end(), [](char c) { return c == '^' || (c >= 0 && c < 0x20); }))
  {
    std::string spelled;
    for (char c : value)
    {
      if (c == '^')
        spelled += "^ ";
      else if (c >= 0 && c < 0x20)
      {
        spelled.push_back('^');
        spelled.push_back(static_cast<char>(c + '@'));
      }
      else
        spelled.push_back(c);
    }
    value.swap(spelled);
  }
  // Text in UTF-8 whatever the file's encoding, for every save to write in its own.
  if ((!m_utf8 && std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) ||
      value.find("\\U+") != std::string::npos)
    value = decoded(value).toUtf8();
  const OdDxfCode::Type type = OdDxfCode::_getType(t.code());
  switch (type)
  {
  case OdDxfCode::Handle:
    if (t.code() < 320 || t.code() > 329)
      break;  // the record's own handle
    [[fallthrough]];
  case OdDxfCode::ObjectId:
  case OdDxfCode::SoftPointerId:
  case OdDxfCode::HardPointerId:
  case OdDxfCode::SoftOwnershipId:
  case OdDxfCode::HardOwnershipId:
  {
    // A handle naming nothing of the file would name one of this drawing's own records: none.
    const OdUInt64 handle = parseHex(t.value());
    const OdDbObjectId id = idOf(handle);
    if (!id.isNull())
      value = std::string(id.getHandle().ascii().toUtf8());
    else if (handle)
    {
      value = "0";
      repaired(t.line(), "references to objects the file does not have dropped",
               OdString().format(L"group %d names %llX, which the file does not have", t.code(),
                                 (unsigned long long)handle));
    }
    break;
  }
  case OdDxfCode::Point:
  case OdDxfCode::Double:
  case OdDxfCode::Angle:
    // A real always with its decimal point, as the writer spells them.
    if (m_binary && value.find_first_of(".eEn") == std::string::npos)
      value += ".0";
    break;
  default:
    break;
  }
  return value;
}

bool DxfReader::keptWhenReadInPart(const Pending& p) const
{
  if (p.phase != 2)
    return true;
  const std::string kind(trimmed(p.record.name()));
  return p.followers.empty() && (kind == "3DSOLID" || kind == "REGION" || kind == "BODY" ||
                                 !OdDbDxfFile::isBuiltInRecord(OdString(kind.c_str())));
}

// The platform's own classes file their DXF data themselves.
bool DxfReader::isStandard(const OdRxClass* pClass)
{
  auto it = m_standard.find(pClass);
  if (it == m_standard.end())
    it = m_standard.emplace(pClass, OdDbDxfFile::isPlatformClass(pClass)).first;
  return it->second;
}

// The library is linked, not loaded later: the static model reaches it without a call.
__attribute__((tls_model("initial-exec"))) thread_local DxfReader::ItemState* DxfReader::t_asideItems = nullptr;

DxfReader::ItemState& DxfReader::items()
{
  ItemState* pAside = t_asideItems;
  return pAside ? *pAside : m_items;
}

void DxfReader::giveUpAside()
{
  if (t_asideItems)
    throw GivenUp();
}

RecordFiler* DxfReader::filer()
{
  OdSmartPtr<RecordFiler>& pFiler = items().pFiler;
  if (pFiler.isNull())
  {
    pFiler = OdRxObjectImpl<RecordFiler>::createObject();
    pFiler->setDatabase(m_pDb);
    pFiler->setFilerType(OdDb::kFileFiler);
    pFiler->setAnglesInDegrees(true);
  }
  return pFiler.get();
}

OdResult DxfReader::fieldsIn(OdDbObject* pObj, bool entityOnly)
{
  RecordFiler* pFiler = filer();
  try
  {
    return entityOnly ? static_cast<OdDbEntity*>(pObj)->OdDbEntity::dxfInFields(pFiler) : pObj->dxfInFields(pFiler);
  }
  catch (const OdError& e)
  {
    items().readError = e.description();
    return e.code() == eOk ? eInvalidDrawing : e.code();
  }
}

OdResult DxfReader::readDxf(OdDbObject* pObj, OdResBufPtr& chain, bool entityOnly)
{
  RecordFiler* pFiler = filer();
  // Other writers leave subclass markers out or put their sections
  // elsewhere: a read that misses one has the chain mended and reads again.
  items().readError = OdString();
  for (int mends = 0;; ++mends)
  {
    pFiler->setReadChain(chain.get());
    const OdResult res = fieldsIn(pObj, entityOnly);
    OdString marker;
    const OdResBuf* pInstead = nullptr;
    if (res != eBadSubclassMarker || mends >= kMaxMends || !pFiler->lastMissedMarker(marker, pInstead))
      return res;
    pFiler->setReadChain(nullptr);
    if (!mendMarker(chain, marker, pInstead))
      return res;
  }
}

// A record's items typed as its class takes them: none is kept once taken,
// so a record of millions of groups holds no more than their tags. Values
// out of range get their defaults as they come; the items the class leaves
// are typed after it (a fault in any is the record's), then the extended data.
class DxfReader::ItemStream final : public RecordFiler::Source
{
public:
  ItemStream(DxfReader& reader, const Record& r)
    : m_reader(reader), m_walk(r, r.begin + 1, r.end, false), m_defaults(defaultsOf(r))
  {
    m_walk.mainOnly = true;
    m_walk.spares = reader.items().spares;
  }
  OdResBufPtr next() override
  {
    if (m_ended)
      return OdResBufPtr();
    OdResBufPtr rb = take();
    // A read of a chain ends at -3 the same way.
    if (rb.isNull() || rb->restype() == -3)
    {
      m_ended = true;
      return OdResBufPtr();
    }
    return rb;
  }
  // The fault of a value the read took, which its class may have caught.
  std::exception_ptr fault() const { return m_fault; }
  // The record's other items typed; its extended data.
  OdResBufPtr rest()
  {
    m_ended = true;
    while (!take().isNull())
    {
    }
    m_walk.mainOnly = false;
    m_walk.spares = nullptr;  // the extended data's items are kept in a chain
    OdResBufPtr xdata;
    m_reader.collect(m_walk, nullptr, &xdata);
    return xdata;
  }

private:
  OdResBufPtr take()
  {
    OdResBufPtr rb;
    try
    {
      rb = m_reader.nextItem(m_walk);
    }
    catch (...)
    {
      m_fault = std::current_exception();
      m_ended = true;
      throw;
    }
    if (!rb.isNull() && m_defaults != DefaultsOf::kNone && !m_embedded)
    {
      if (rb->restype() == 101 || rb->restype() == -3)
        m_embedded = true;  // an embedded object's items and what follows are of other meanings
      else
        m_reader.defaultFor(m_defaults, m_walk.record, rb.get(), true);
    }
    return rb;
  }

  DxfReader& m_reader;
  ItemWalk m_walk;
  const DefaultsOf m_defaults;
  bool m_embedded = false;
  bool m_ended = false;
  std::exception_ptr m_fault;
};

bool DxfReader::streams(const Pending& p, const OdDbObject* pObj)
{
  // Not a table record (its name is set in its chain), a proxy, a class
  // this program filed itself, a record without subclass markers or a
  // reference in rows and columns, an entity whose common items follow its
  // class' marker: their chains are changed before they are read.
  const Record& r = p.record;
  return p.phase != 0 && !asProxy<const OdDbProxyObject>(pObj) && !asProxy<const OdDbProxyEntity>(pObj) &&
         isStandard(pObj->isA()) && r.find(100, true) && !(trimmed(r.name()) == "INSERT" && isGridReference(r)) &&
         commonItemsMovedBack(r).empty();
}

OdResult DxfReader::readStream(OdDbObject* pObj, ItemStream& stream)
{
  filer()->setReadSource(&stream);
  items().readError = OdString();
  const OdResult res = fieldsIn(pObj, false);
  if (stream.fault())
    std::rethrow_exception(stream.fault());
  return res;
}

OdResult DxfReader::readStreamed(const Pending& p, OdDbObject* pObj, OdResBufPtr& xdata, bool& partly)
{
  OdResult res = eOk;
  {
    ItemStream stream(*this, p.record);
    res = readStream(pObj, stream);
    partly = res == eOk && !filer()->atEOF();
    xdata = stream.rest();
    filer()->setReadChain(nullptr);
  }
  if (res != eBadSubclassMarker)
    return res;
  giveUpAside();
  // A section where other writers put it: read from the chain, mended as a read of it finds.
  OdResBufPtr chain;
  m_quiet = true;  // told as they were typed first
  try
  {
    chain = chainOf(p.record, p.id, nullptr);
  }
  catch (...)
  {
    m_quiet = false;
    throw;
  }
  m_quiet = false;
  defaultsForValuesOutOfRange(p.record, chain.get(), false);
  res = readDxf(pObj, chain, false);
  partly = res == eOk && !filer()->atEOF();
  return res;
}

bool DxfReader::mendMarker(OdResBufPtr& chain, const OdString& marker, const OdResBuf* pInstead)
{
  auto boundary = [](const OdResBuf* q) { return q->restype() == 100 || q->restype() == 1001 || q->restype() == -3; };
  auto objectEnd = [](const OdResBuf* q) { return q->restype() == 1001 || q->restype() == -3; };
  // The item the marker goes before (the end of the object's own items when none came), and the one before it.
  OdResBuf* pBefore = nullptr;
  OdResBuf* pAt = chain.get();
  while (pAt && (pInstead ? pAt != pInstead : !objectEnd(pAt)))
  {
    pBefore = pAt;
    pAt = pAt->nextPtr();
  }
  if (pInstead && !pAt)
    return false;
  // That marker's section further on is moved here; else the marker comes
  // here with no items (its items follow as the file has them).
  OdResBuf* pPrevSection = nullptr;
  OdResBuf* pSection = nullptr;
  for (OdResBuf *q = pAt, *prev = pBefore; q && !objectEnd(q); prev = q, q = q->nextPtr())
    if (q->restype() == 100 && q != pAt && q->getString() == marker)
    {
      pSection = q;
      pPrevSection = prev;
      break;
    }
  OdResBufPtr at = pBefore ? pBefore->next() : chain;
  OdResBufPtr moved;
  OdResBuf* pLast = nullptr;
  if (pSection)
  {
    moved = pPrevSection->next();
    pLast = pSection;
    while (pLast->nextPtr() && !boundary(pLast->nextPtr()))
      pLast = pLast->nextPtr();
    const OdResBufPtr rest = pLast->next();
    pPrevSection->setNext(rest);
  }
  else
  {
    moved = OdResBuf::newRb(100, marker);
    pLast = moved.get();
  }
  pLast->setNext(at);
  if (pBefore)
    pBefore->setNext(moved);
  else
    chain = moved;
  return true;
}

void DxfReader::registerApp(const OdString& app)
{
  OdDbSymbolTablePtr pApps = m_pDb->getRegAppTableId().safeOpenObject(OdDb::kForWrite);
  if (pApps->has(app))
    return;
  OdDbRegAppTableRecordPtr pApp = OdDbRegAppTableRecord::createObject();
  if (pApp->setName(app) == eOk)
    pApps->add(pApp);
}
void DxfReader::keepAsProxy(Pending& p)
{
  // The object made goes from its id, a proxy takes its place (an entity's in its block's list).
  OdDbStub* pStub = p.id.stub();
  const bool listed = pStub->m_pObject != nullptr;  // an entity made is listed in its block
  if (OdDbObject* pOld = pStub->m_pObject)
  {
    OdDbObjectOpener::setStub(pOld, nullptr);
    OdDbObjectOpener::setOwnerStub(pOld, nullptr);
    pStub->setObject(nullptr);
    pOld->release();
  }
  const Record& r = p.record;
  const bool entity = p.phase == 2;
  OdDbObjectPtr pObj;
  OdDbProxyData& d = makeProxy(r, entity, pObj);
  if (entity)
    static_cast<OdDbEntity*>(pObj.get())->setDatabaseDefaults(m_pDb);
  const Tag* ownerTag = r.owner();
  m_pImpl->attach(pStub, pObj, entity ? p.owner.stub() : ownerTag ? idOf(parseHex(ownerTag->value())).stub() : nullptr);
  if (entity && !listed)
  {
    OdDbBlockTableRecordPtr pBlock = p.owner.safeOpenObject(OdDb::kForWrite);
    OdDbObjectOpener::listNewEntity(pBlock, p.id);
  }
  extensionDictionary(r, pObj);
  if (entity)
  {
    // Its layer, colour and the like as an entity of the drawing (it stays listed in its block).
    OdResBufPtr chain = chainOf(r, p.id, nullptr);
    readDxf(pObj, chain, true);
  }
  keepItems(r, d, entity);
  reactors(r, pObj);
  try
  {
    OdResBufPtr xdata;
    chainOf(r, p.id, &xdata);
    if (!xdata.isNull())
    {
      for (const OdResBuf* q = xdata.get(); q; q = q->nextPtr())
        if (q->restype() == 1001)
          registerApp(q->getString());
      pObj->setXData(xdata);
    }
  }
  catch (const OdError&)
  {
    // Extended data that cannot be read is left out with the rest of what failed.
  }
}

void DxfReader::keepProxyGraphics(const Record& r, const OdDbObjectId& id)
{
  std::vector<OdUInt8> bytes;
  if (proxyGraphicsOf(r, bytes))
    m_proxyGraphics.emplace_back(id.stub(), std::move(bytes));
}

// The bytes of the proxy graphics of the record's AcDbEntity section;
// false where it has none this program can give back as they were.
bool DxfReader::proxyGraphicsOf(const Record& r, std::vector<OdUInt8>& bytes)
{
  auto digit = [](char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  bool inEntity = false;
  for (const Tag* t = r.begin + 1; t < r.end && t->code() != 1001; ++t)
  {
    if (t->code() == 100)
    {
      if (inEntity)
        break;
      inEntity = trimmed(t->value()) == "AcDbEntity";
    }
    else if (inEntity && t->code() == 310)
    {
      const std::string_view hex = trimmed(t->value());
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
      {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0)
          return false;
        bytes.push_back(static_cast<OdUInt8>(hi * 16 + lo));
      }
    }
  }
  return !bytes.empty();
}

// The columns of a text that files of the 2018 generation give in an
// embedded object (101), which the text's class does not hold: kept as the
// extended data that earlier versions give them in, which other readers
// take too.
void DxfReader::mtextColumns(const Record& r, OdResBufPtr& xdata)
{
  const Tag* t = r.begin + 1;
  while (t < r.end && t->code() != 101 && t->code() != 1001)
    ++t;
  if (t >= r.end || t->code() != 101)
    return;
  for (const OdResBuf* q = xdata.get(); q; q = q->nextPtr())
    if (q->restype() == 1001 && q->getString() == L"ACAD")
      return;  // the file's own extended data of the kind
  double type = -1.0, count = 0.0, autoHeight = 0.0, reversed = 0.0, definedHeight = 0.0, totalWidth = 0.0,
         width = 0.0, gutter = 0.0, v = 0.0;
  std::vector<double> heights;
  for (++t; t < r.end && t->code() != 1001 && t->code() != 100; ++t)
  {
    if (!realOf(*t, v))
      continue;
    switch (t->code())
    {
    case 71: type = v; break;
    case 72: count = v; break;
    case 73: autoHeight = v; break;
    case 74: reversed = v; break;
    case 41: definedHeight = v; break;
    case 42: totalWidth = v; break;
    case 44: width = v; break;
    case 45: gutter = v; break;
    case 46:
      if (heights.size() < 32767)
        heights.push_back(v);
      break;
    default: break;
    }
  }
  if (type < 1.0 || type > 2.0)
    return;  // no columns
  if (count < 1.0)
    count = !heights.empty() ? double(heights.size())
            : std::fabs(width + gutter) > 1e-6 ? std::round((totalWidth + gutter) / std::fabs(width + gutter))
                                                : 1.0;
  count = std::min(count, 32767.0);
  OdResBufPtr head = OdResBuf::newRb(1001, OdString(L"ACAD"));
  OdResBuf* pTail = head.get();
  auto add = [&](const OdResBufPtr& rb) { pTail = pTail->setNext(rb); };
  auto marker = [&](int code, OdInt16 value) {
    add(OdResBuf::newRb(1070, OdInt16(code)));
    add(OdResBuf::newRb(1070, value));
  };
  add(OdResBuf::newRb(1000, OdString(L"ACAD_MTEXT_COLUMN_INFO_BEGIN")));
  marker(75, OdInt16(type));
  marker(79, OdInt16(autoHeight != 0.0));
  marker(76, OdInt16(count));
  marker(78, OdInt16(reversed != 0.0));
  add(OdResBuf::newRb(1070, OdInt16(48)));
  add(OdResBuf::newRb(1040, width));
  add(OdResBuf::newRb(1070, OdInt16(49)));
  add(OdResBuf::newRb(1040, gutter));
  if (type == 2.0 && autoHeight == 0.0)
  {
    marker(50, OdInt16(heights.size()));
    for (double h : heights)
      add(OdResBuf::newRb(1040, h));
  }
  add(OdResBuf::newRb(1000, OdString(L"ACAD_MTEXT_COLUMN_INFO_END")));
  add(OdResBuf::newRb(1000, OdString(L"ACAD_MTEXT_DEFINED_HEIGHT_BEGIN")));
  add(OdResBuf::newRb(1070, OdInt16(46)));
  add(OdResBuf::newRb(1040, definedHeight));
  add(OdResBuf::newRb(1000, OdString(L"ACAD_MTEXT_DEFINED_HEIGHT_END")));
  pTail->setNext(xdata);
  xdata = head;
}
} // namespace OdDbDxfReading
