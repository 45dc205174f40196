// Reading a DXF file: the entities of the ENTITIES section and of blocks, the
// common lines made on all threads, vertices and attributes.
#include "OdDbDxfReader.h"

namespace OdDbDxfReading
{
void DxfReader::makeEntities(const Section& s, const OdDbObjectId& block)
{
  entities(s.records, 0, s.records.size(), block);
}

DxfReader::EntityKeys DxfReader::keysOf(const Record& r) const
{
  EntityKeys k;
  const Tag* ownerTag = r.owner();
  const OdUInt64 owner = ownerTag ? parseHex(ownerTag->value()) : 0;
  k.handle = handleOf(r);
  k.named = owner ? idOf(owner).stub() : nullptr;
  k.ownerNamed = owner != 0;
  // The paper space flag matters where the owner is no block: a walk over all the items.
  k.paperFound = !k.named;
  k.paper = k.paperFound ? r.find(67, true) : nullptr;
  k.stubFree = k.handle && !m_pImpl->findStub(k.handle);
  const std::string_view kind = trimmed(r.name());
  k.kind = EntityKeys::kOther;
  switch (kind.size())
  {
  case 4:
    if (kind == "LINE")
      k.kind = EntityKeys::kLine;
    break;
  case 6:
    k.kind = kind == "INSERT"   ? EntityKeys::kInsert
             : kind == "VERTEX" ? EntityKeys::kVertex
             : kind == "ATTRIB" ? EntityKeys::kAttrib
             : kind == "SEQEND" ? EntityKeys::kSeqEnd
                                : EntityKeys::kOther;
    break;
  case 8:
    if (kind == "POLYLINE")
      k.kind = EntityKeys::kPolyline;
    break;
  default:
    break;
  }
  return k;
}

// Whether the id is of a layout's block (model space, a paper space), which
// an entity of the ENTITIES section may name as its owner.
bool DxfReader::isSpaceBlock(const OdDbObjectId& id, const OdDbObjectId& modelSpace, const OdDbObjectId& paperSpace)
{
  if (id == modelSpace || id == paperSpace)
    return true;
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(id.openObject());
  return !pBlock.isNull() && pBlock->getName().left(12).iCompare(L"*Paper_Space") == 0;
}

// The entities of records [from, to): each an id kept for it (under its
// handle where the drawing has none of it, else a new one) and its owner.
// Their keys are found first (on all threads for many), when no id or
// handle has been added yet: an owner named by an entity of the run is no
// block either way. For many, the handles their ids take one by one are
// worked out first, so that the ids can be made on all threads as the
// drawing reader makes them.
void DxfReader::entities(const OdLargeArray<Record>& records, size_t from, size_t to, const OdDbObjectId& block)
{
  const size_t n = to - from;
  // Large room (few pages to fault) for the keys and heads of many; the
  // keys are not written before they are found.
  struct KeysRoom
  {
    size_t bytes;
    EntityKeys* p;
    explicit KeysRoom(size_t n)
      : bytes(std::max<size_t>(1, n) * sizeof(EntityKeys)), p(static_cast<EntityKeys*>(odrxAllocLarge(bytes)))
    {
    }
    ~KeysRoom() { odrxFreeLarge(p, bytes); }
  } keysRoom(n);
  EntityKeys* const keys = keysRoom.p;
  const bool many = n >= m_entityRun;
  OdDbDrawingFormat::forBlocks(static_cast<OdUInt32>(n), 16384, many ? OdDbDrawingFormat::workThreads() : 1,
                               [&](OdUInt32 begin, OdUInt32 end) {
                                 for (OdUInt32 k = begin; k < end; ++k)
                                   new (keys + k) EntityKeys(keysOf(records[from + k]));
                               });
  EntityRun run{records, from, n, keys, block, many, OdLargeArray<EntityHead>()};
  std::vector<OdUInt32> deferred;
  OdUInt64 seed = m_pImpl->m_handseed;
  const bool atOnce = entityHeads(run, deferred, seed);
  entityIds(run, deferred, seed, atOnce);
  entityOwners(run);
}

// The entities of the run with what follows each, and the handles their
// ids take as reserve gives them: the file's where the drawing has no stub
// of it (before the run or made in it), else the next new one (from seed
// on). Those of the run are marked in room past all the drawing's handles;
// false where a handle beyond the room leaves the ids to be made one by
// one. deferred: the entities whose handle an entity before them in the run
// may have named (few, in order): where the handle is not the id's, or goes
// to no array. The others' handles are the first of their kind in the run:
// those are mapped on any thread, these after them in order.
bool DxfReader::entityHeads(EntityRun& run, std::vector<OdUInt32>& deferred, OdUInt64& seed)
{
  const size_t n = run.n;
  const EntityKeys* const keys = run.keys;
  OdLargeArray<EntityHead>& heads = run.heads;
  heads.reserve(n);
  bool atOnce = run.many;
  const OdUInt64 room = atOnce ? seed + 4 * static_cast<OdUInt64>(n) + 65536 : 0;
  std::vector<bool> taken(static_cast<size_t>(room));
  for (size_t i = 0; i < n; ++i)
  {
    const EntityKeys& k = keys[i];
    EntityHead h{static_cast<OdUInt32>(i), 0, 0, {0}};
    if (k.kind == EntityKeys::kPolyline || k.kind == EntityKeys::kInsert)
    {
      const EntityKeys::Kind follower = k.kind == EntityKeys::kPolyline ? EntityKeys::kVertex : EntityKeys::kAttrib;
      while (i + 1 < n && keys[i + 1].kind == follower)
        ++i, ++h.followers;
      if (i + 1 < n && keys[i + 1].kind == EntityKeys::kSeqEnd)
      {
        ++i;
        h.ended = 1;
      }
    }
    if (atOnce)
    {
      h.handle = !k.stubFree ? seed : k.handle < room && taken[static_cast<size_t>(k.handle)] ? seed : k.handle;
      if (h.handle >= room)
        atOnce = false;
      else
      {
        taken[static_cast<size_t>(h.handle)] = true;
        seed = std::max(seed, h.handle + 1);
      }
      if (k.handle && (!k.stubFree || h.handle != k.handle || !m_ids.isDense(k.handle)))
        deferred.push_back(static_cast<OdUInt32>(heads.size()));
    }
    heads.push_back(h);
  }
  return atOnce && !heads.empty();
}

// Each entity's id kept for it, its handle named by it: made at once (the
// handles worked out up to seed) or one by one; in file order a handle
// named before and a sequence without its end told. The record (far in
// memory) is read only where something is told of it.
void DxfReader::entityIds(EntityRun& run, const std::vector<OdUInt32>& deferred, OdUInt64 seed, bool atOnce)
{
  OdLargeArray<EntityHead>& heads = run.heads;
  const EntityKeys* const keys = run.keys;
  auto tell = [&](const EntityHead& h, bool named) {
    if (!named)
      map(keys[h.at].handle, OdDbObjectId(h.stub), run.record(h).line());
    if (h.followers && !h.ended)
      repaired(run.record(h).line(), "sequences without their end read", L"the sequence after the entity does not end");
  };
  if (!atOnce)
  {
    for (size_t j = 0; j < heads.size(); ++j)
    {
      EntityHead& h = heads[j];
      const EntityKeys& k = keys[h.at];
      h.stub = reserve(k.handle).stub();
      const bool named = !k.handle || m_ids.insert(k.handle, OdDbObjectId(h.stub));
      if (!named || (h.followers && !h.ended))
        tell(h, named);
    }
    return;
  }
  const OdUInt32 count = static_cast<OdUInt32>(heads.size());
  bool held = false;  // none is: the handles were worked out so
  const OdUInt32 firstStub = m_pImpl->makeStubs(count, seed - 1, [&](OdUInt32 j) { return heads[j].handle; }, held);
  // The handles mapped on threads are ids' handles, below the seed.
  m_ids.roomFor(seed - 1);
  constexpr OdUInt32 kBlock = 16384;
  std::vector<std::vector<OdUInt32>> told((count + kBlock - 1) / kBlock);
  OdParallelError fault;
  OdDbDrawingFormat::forBlocks(count, kBlock, OdDbDrawingFormat::workThreads(), [&](OdUInt32 begin, OdUInt32 end) {
    std::vector<OdUInt32>& t = told[begin / kBlock];
    auto later = std::lower_bound(deferred.begin(), deferred.end(), begin);
    fault.run([&] {
      for (OdUInt32 j = begin; j < end; ++j)
      {
        EntityHead& h = heads[j];
        const EntityKeys& k = keys[h.at];
        h.stub = m_pImpl->stubAt(firstStub + j);
        const bool isLater = later != deferred.end() && *later == j;
        if (isLater)
          ++later;
        if (isLater || (k.handle && !m_ids.insert(k.handle, OdDbObjectId(h.stub))) || (h.followers && !h.ended))
          t.push_back(j);
      }
    });
  });
  fault.rethrow();
  auto later = deferred.begin();
  for (const std::vector<OdUInt32>& t : told)
    for (const OdUInt32 j : t)
    {
      const EntityHead& h = heads[j];
      const OdUInt64 handle = keys[h.at].handle;
      bool named = !handle;
      if (later != deferred.end() && *later == j)
      {
        ++later;
        named = m_ids.insert(handle, OdDbObjectId(h.stub));
      }
      else if (handle)
        named = m_ids.find(handle).stub() == h.stub;
      if (!named || (h.followers && !h.ended))
        tell(h, named);
    }
}

// The run's entities' owners and what is pending of each, on all threads
// for many: the blocks named looked at one at a time. The entities whose
// owner is not where they go are told once with their count.
void DxfReader::entityOwners(const EntityRun& run)
{
  const OdLargeArray<EntityHead>& heads = run.heads;
  const EntityKeys* const keys = run.keys;
  const OdDbObjectId& block = run.block;
  const size_t runAt = m_pending.size();
  Pending* const pending = m_pending.appendRoom(heads.size());
  if (!m_entityRuns.empty() && m_entityRuns.back().second == runAt)
    m_entityRuns.back().second = m_pending.size();
  else if (!heads.empty())
    m_entityRuns.emplace_back(runAt, m_pending.size());
  const OdDbObjectId modelSpace = m_pDb->getModelSpaceId(), paperSpace = m_pDb->getPaperSpaceId();
  std::mutex opening;
  OdParallelError fault;
  // The entities whose owner is not where they are, counted in each block of the run.
  constexpr OdUInt32 kPlaceBlock = 16384;
  std::vector<PlacedCount> placedOf((heads.size() + kPlaceBlock - 1) / kPlaceBlock);
  OdDbDrawingFormat::forBlocks(
      static_cast<OdUInt32>(heads.size()), kPlaceBlock, run.many ? OdDbDrawingFormat::workThreads() : 1,
      [&](OdUInt32 begin, OdUInt32 end) {
        // Entities mostly name the space of the one before.
        OdDbObjectId lastBlock = m_lastBlock;
        OdDbStub* lastOther = nullptr;  // the last owner named that is no space
        PlacedCount& placed = placedOf[begin / kPlaceBlock];
        for (OdUInt32 j = begin; j < end; ++j)
        {
          const EntityHead& h = heads[j];
          const Record& r = run.record(h);
          const EntityKeys& k = keys[h.at];
          OdDbObjectId owner = block;
          if (owner.isNull())
          {
            const OdDbObjectId named(k.named);
            bool isSpace = !named.isNull() && named == lastBlock;
            if (!named.isNull() && !isSpace && named.stub() != lastOther)
            {
              const std::lock_guard<std::mutex> lock(opening);
              try
              {
                isSpace = isSpaceBlock(named, modelSpace, paperSpace);
              }
              catch (...)
              {
                fault.keep();
              }
              if (!isSpace)
                lastOther = named.stub();
            }
            if (isSpace)
              owner = lastBlock = named;
            else
            {
              // The section holds the spaces' entities: one naming anything
              // else (a block, a table record, nothing) goes by its flag.
              if (k.ownerNamed)
                placed.note(j);
              const Tag* paperTag = k.paperFound ? k.paper : r.find(67, true);
              double paper = 0.0;
              owner = paperTag && realOf(*paperTag, paper) && paper == 1.0 ? paperSpace : modelSpace;
            }
          }
          else if (k.named && k.named != block.stub())
            placed.note(j);  // a block's entity naming another record: it stays in its block
          // The entity is made when it is read; its id is kept for it now.
          Pending* p = new (pending + j) Pending(r, OdDbObjectId(h.stub), 2);
          p->owner = owner;
          p->reserved = true;
          p->followers = RecordRange{&r + 1, h.followers};
          p->line = k.kind == EntityKeys::kLine;
        }
      });
  fault.rethrow();
  tellPlaced(run, placedOf);
  // A block the last entity named, for the next run.
  if (block.isNull() && !heads.empty())
  {
    const Pending& last = m_pending.back();
    if (last.owner == OdDbObjectId(keys[heads.back().at].named))
      m_lastBlock = last.owner;
  }
}

// The entities of the run whose owner is not where they went, told once
// with their count and the first of them.
void DxfReader::tellPlaced(const EntityRun& run, const std::vector<PlacedCount>& placedOf)
{
  size_t placed = 0;
  const PlacedCount* firstPlaced = nullptr;
  for (const PlacedCount& c : placedOf)
  {
    if (c.count && !firstPlaced)
      firstPlaced = &c;
    placed += c.count;
  }
  if (!firstPlaced)
    return;
  const Record& r = run.record(run.heads[firstPlaced->first]);
  const Tag* ownerTag = r.owner();
  const OdString what = L"the " + OdString(std::string(trimmed(r.name())).c_str()) + L" names " +
                        OdString(std::string(trimmed(ownerTag ? ownerTag->value() : std::string_view())).c_str()) +
                        L" as its owner";
  if (run.block.isNull())
    repaired(r.line(), "entities whose owner is no space placed by their paper flag",
             what + L", which is no model or paper space", placed);
  else
    repaired(r.line(), "entities of blocks naming another owner kept in their block", what + L", not its block",
             placed);
}

// An id for an object made later: under its handle in the file where the
// new drawing has none of that handle, so that what names objects by their
// handles keeps its names; else under a new one.
OdDbObjectId DxfReader::reserve(OdUInt64 handle)
{
  OdDbStub* pStub = handle ? m_pImpl->newUniqueStub(handle) : nullptr;
  return OdDbObjectId(pStub ? pStub : m_pImpl->newStub(m_pImpl->m_handseed));
}

// Whether the record is a common line; its fields in f (with f.fault, a
// common line with a value that is no number). Throws nothing.
bool DxfReader::plainLine(const Record& r, PlainLine& f)
{
  const Tag* t = r.begin + 1;
  auto take = [&](int code) { return takeGroup(t, r.end, code); };
  take(5);
  take(330);
  const Tag* entity = take(100);
  f.layer = take(8);
  f.material = take(347);
  const Tag* line = take(100);
  const Tag* thickness = take(39);
  const int points = static_cast<int>(r.end - t);
  if (!entity || !f.layer || !line || (points != 6 && points != 9) || trimmed(entity->value()) != "AcDbEntity" ||
      trimmed(line->value()) != "AcDbLine")
    return false;
  static const int kCodes[] = {10, 20, 30, 11, 21, 31, 210, 220, 230};
  for (int k = 0; k < points; ++k)
    if (t[k].code() != kCodes[k])
      return false;
  // The values in the order they are read, the first fault named.
  double v[10];
  const Tag* tags[10];
  int n = 0;
  if (thickness)
    tags[n++] = thickness;
  for (int k = 0; k < points; ++k)
    tags[n++] = t + k;
  for (int k = 0; k < n; ++k)
    if (!realOf(*tags[k], v[k]))
    {
      f.fault = tags[k];
      return true;
    }
  const double* p = v;
  f.hasThickness = thickness != nullptr;
  if (thickness)
    f.thickness = *p++;
  f.start.set(p[0], p[1], p[2]);
  f.end.set(p[3], p[4], p[5]);
  f.hasNormal = points == 9;
  if (f.hasNormal)
    f.normal.set(p[6], p[7], p[8]);
  return true;
}

// The layer of that name, remembered by the name's text in the file.
OdDbObjectId DxfReader::layerNamed(const Tag& name)
{
  auto found = m_layerOfName.find(name.value());
  if (found == m_layerOfName.end())
  {
    OdDbSymbolTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject();
    found = m_layerOfName.emplace(name.value(), pLayers->findRecord(recordNameOf("LAYER", text(name.value())), false))
              .first;
  }
  return found->second;
}

namespace
{
// Bit for bit: a normal of -0 is kept as the general way keeps it.
bool isZAxis(const OdGeVector3d& v)
{
  const double z[] = {0.0, 0.0, 1.0}, w[] = {v.x, v.y, v.z};
  return std::memcmp(w, z, sizeof z) == 0;
}
} // namespace

// Sets a line from its fields (layer null: the line is on its layer
// already); false where the line's own reader would refuse them.
bool DxfReader::setPlainLine(OdDbLine* pLine, const PlainLine& f, const OdDbObjectId& layer, const OdDbObjectId& material)
{
  if ((!layer.isNull() && pLine->setLayer(layer, false, true) != eOk) ||
      (f.material && pLine->setMaterial(material) != eOk))
    return false;
  if (f.hasThickness)
    pLine->setThickness(f.thickness);
  pLine->setStartPoint(f.start);
  pLine->setEndPoint(f.end);
  // A normal the line has already (a new line's) is not set again: setting normalises it.
  if (f.hasNormal && !(isZAxis(f.normal) && isZAxis(pLine->normal())))
    pLine->setNormal(f.normal);
  return true;
}

// The layer an entity names: the file's, else (files may leave layers out
// of their table, as other programs read them) a new one of that name.
void DxfReader::layerOf(const Record& r)
{
  const Tag* layer = r.find(8, true);
  if (!layer || !layerNamed(*layer).isNull())
    return;
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  if (pLayer->setName(text(layer->value())) != eOk)
    return;  // refused by the entity's reading
  OdDbSymbolTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  m_layerOfName[layer->value()] = pLayers->add(pLayer);
}

// The common line read directly, as its own reader would read it; false
// for any other, which is read the general way.
bool DxfReader::readPlainLine(const Record& r, OdDbObject* pObj)
{
  if (pObj->isA() != OdDbLine::desc())
    return false;
  PlainLine f;
  if (!plainLine(r, f))
    return false;
  if (f.fault)
    real(*f.fault);
  if (f.hasNormal && f.normal.isZeroLength())
    return false;  // refused the general way
  const OdDbObjectId layer = layerNamed(*f.layer);
  if (layer.isNull())
    return false;  // refused the general way
  return setPlainLine(static_cast<OdDbLine*>(pObj), f, layer,
                      f.material ? idOf(parseHex(f.material->value())) : OdDbObjectId());
}

// The entities in file order. A long run of lines and the other entities
// read aside, or of block references, is made on all threads: the common
// ones there (each made, set or read and attached to its id as it is
// alone), then in order each listed in its block (and a reference recorded
// in the block it names), or read the general way.
void DxfReader::readEntities()
{
  const size_t count = m_pending.size();
  // The entities read aside (1) and references (2) that may be made on all threads, found
  // there, each marked where its owner is the one before's (so that the
  // listing reads the pending records once).
  const OdUInt8 kKind = 3, kOwnerAsBefore = 0x80;
  std::vector<OdUInt8> candidate(count);
  OdDbDrawingFormat::forBlocks(static_cast<OdUInt32>(count), 65536,
                               count >= m_entityRun ? OdDbDrawingFormat::workThreads() : 1,
                               [&](OdUInt32 begin, OdUInt32 end) {
                                 for (OdUInt32 k = begin; k < end; ++k)
                                 {
                                   const Pending& p = m_pending[k];
                                   OdUInt8 c = isAsideCandidate(p) ? 1 : isInsertCandidate(p) ? 2 : 0;
                                   if (c && k && p.owner == m_pending[k - 1].owner)
                                     c |= kOwnerAsBefore;
                                   candidate[k] = c;
                                 }
                               });
  std::vector<OdUInt8> made;
  std::vector<OdDbObjectId> blocks;  // of the references made
  for (size_t i = 0; i < count;)
  {
    if (m_pending[i].phase != 2)
    {
      ++i;
      continue;
    }
    size_t end = i;
    const OdUInt8 kind = candidate[i] & kKind;
    while (end < count && kind && (candidate[end] & kKind) == kind)
      ++end;
    if (end == i)
      ++end;
    made.assign(end - i, 0);
    // A run of lines or references; any other record is read the general
    // way, which skips what it cannot read (its kind may not even be told).
    const bool inserts = kind == 2;
    if (kind && end - i >= m_entityRun)
    {
      if (inserts)
      {
        blocks.assign(end - i, OdDbObjectId());
        makeInserts(i, end, made, blocks);
      }
      else
        makeLines(i, end, made);
    }
    for (size_t k = 0; i < end;)
    {
      if (!made[k])
      {
        readOrSkip(m_pending[i]);
        ++i, ++k;
        continue;
      }
      // The entities made in a row in one block are listed at once, their
      // ids taken from where they are pending.
      const OdDbObjectId owner = m_pending[i].owner;
      const size_t first = i, firstK = k;
      ++i, ++k;
      while (i < end && made[k] && (candidate[i] & kOwnerAsBefore))
        ++i, ++k;
      {
        OdDbBlockTableRecordPtr pBlock = owner.safeOpenObject(OdDb::kForWrite);
        OdDbObjectOpener::listNewEntities(pBlock, &m_pending[first].id, i - first, sizeof(Pending));
      }
      // References recorded in the blocks they name, as each one's close
      // records it: at once for those in a row naming one block.
      for (size_t j = firstK; inserts && j < k;)
      {
        const OdDbObjectId named = blocks[j];
        size_t to = j;
        while (to < k && blocks[to] == named)
          ++to;
        OdDbBlockTableRecordPtr pNamed = OdDbBlockTableRecord::cast(named.openObject(OdDb::kForWrite));
        if (!pNamed.isNull())
          pNamed->addNewBlockReferences(&m_pending[first + (j - firstK)].id, to - j, sizeof(Pending));
        j = to;
      }
    }
  }
}

namespace
{
// The kinds whose platform classes read their records on any thread: the
// read changes the entity alone, the records it names are looked up in
// tables that guard their index.
bool readsAside(std::string_view kind)
{
  switch (kind.size())
  {
  case 3:
    return kind == "ARC" || kind == "RAY";
  case 4:
    return kind == "LINE" || kind == "TEXT";
  case 5:
    return kind == "POINT" || kind == "SOLID" || kind == "TRACE" || kind == "XLINE";
  case 6:
    return kind == "CIRCLE" || kind == "3DFACE" || kind == "SPLINE";
  case 7:
    return kind == "ELLIPSE";
  case 10:
    return kind == "LWPOLYLINE";
  default:
    return false;
  }
}
} // namespace

bool DxfReader::isAsideCandidate(const Pending& p) const
{
  return p.phase == 2 && p.reserved && !p.owner.isNull() && p.followers.empty() &&
         (p.line || readsAside(trimmed(p.record.name())));
}

// As makeReserved and readItems read an entity of those kinds; nothing is
// made and the record is read in order where anything is to be told, made
// or named (a repair, a layer or an application the drawing lacks, a
// fault), or the general way reads it otherwise (a plain line's own
// reading, a chain changed before it is read).
bool DxfReader::readAside(const Pending& p, const OdDbEntity::DatabaseDefaults& defaults, std::mutex& names,
                          AsideNames& last, std::vector<std::pair<const OdDbStub*, std::vector<OdUInt8>>>& graphics)
{
  const Record& r = p.record;
  const std::string_view name = trimmed(r.name());
  AsideNames::Kind* pKind = std::find_if(std::begin(last.kinds), std::end(last.kinds),
                                         [&](const AsideNames::Kind& k) { return k.pClass && k.name == name; });
  if (pKind == std::end(last.kinds))
  {
    pKind = &last.kinds[last.next++ % std::size(last.kinds)];
    const std::lock_guard<std::mutex> lock(names);
    bool proxyEntity = false;
    pKind->name = name;
    pKind->pClass = classOfRecord(r, proxyEntity);
    pKind->usable = pKind->pClass && isStandard(pKind->pClass) && pKind->pClass->isDerivedFrom(OdDbEntity::desc());
  }
  if (!pKind->usable || !r.find(100, true))
    return false;
  // An entity of the class, taken as one without asking it for its interface.
  OdRxObjectPtr pMade = pKind->pClass->create();
  if (pMade.isNull() || !pMade->isKindOf(OdDbEntity::desc()))
    return false;
  OdDbObjectPtr pObj;
  pObj.attach(static_cast<OdDbObject*>(pMade.detach()));
  static_cast<OdDbEntity*>(pObj.get())->setDatabaseDefaults(defaults, m_pDb);
  // Read before it is attached (what it reads of the drawing comes through
  // the filer), so that its changes record nothing.
  bool plain = false;  // read directly: it has no proxy graphics
  try
  {
    if (!readAsideFields(p, pObj, names, last, plain))
      return false;
  }
  catch (...)
  {
    return false;  // read in order, which tells or names it
  }
  m_pImpl->attach(p.id.stub(), pObj, p.owner.stub());
  std::vector<OdUInt8> bytes;
  if (!plain && proxyGraphicsOf(r, bytes))
    graphics.emplace_back(p.id.stub(), std::move(bytes));
  return true;  // closed as it goes, as a read in order closes it
}

bool DxfReader::readAsideFields(const Pending& p, OdDbObject* pObj, std::mutex& names, AsideNames& last, bool& plain)
{
  const Record& r = p.record;
  PlainLine f;
  if (pObj->isA() == OdDbLine::desc() && plainLine(r, f))
    return false;
  // A layer the file leaves out of its table is made in order.
  if (const Tag* layer = r.find(8, true))
    if (!last.layerKnown || layer->value() != last.layerName)
    {
      const std::lock_guard<std::mutex> lock(names);
      last.layer = layerNamed(*layer);
      last.layerKnown = !last.layer.isNull();
      last.layerName = layer->value();
      if (!last.layerKnown)
        return false;
    }
  // A common one has nothing else (an extension dictionary, items out of
  // place, extended data, reactors) to read.
  if (last.layerKnown && readPlainEntity(r, static_cast<OdDbEntity*>(pObj), last.layer))
    return plain = true;
  if (!commonItemsMovedBack(r).empty())
    return false;
  extensionDictionary(r, pObj);
  OdResBufPtr xdata;
  bool partly = false;
  if (readStreamed(p, pObj, xdata, partly) != eOk || (partly && keptWhenReadInPart(p)))
    return false;
  if (!xdata.isNull())
  {
    // Applications the drawing lacks are registered in order.
    const OdDbSymbolTable* pApps = static_cast<const OdDbSymbolTable*>(odDbObjectOf(m_pDb->getRegAppTableId()));
    for (const OdResBuf* q = xdata.get(); q; q = q->nextPtr())
      if (q->restype() == 1001 && (!pApps || pApps->findRecord(q->getString(), false).isNull()))
        return false;
    pObj->setXData(xdata);
  }
  reactors(r, pObj);
  return true;
}

// A new object of the file's class for a kind, null where it makes another.
OdDbObjectPtr DxfReader::newObjectOf(OdRxClass* pClass, const OdRxClass* kind)
{
  OdDbObjectPtr pObj;
  pObj.attach(static_cast<OdDbObject*>(pClass->create().detach()));
  if (!pObj.isNull() && pObj->isA() != kind)
    pObj.release();
  return pObj;
}

// Makes the common lines of m_pending[begin, end) (unless the file's lines
// are of another class) and reads the other entities read aside on all
// threads, each attached to its id, and marks them made.
void DxfReader::makeLines(size_t begin, size_t end, std::vector<OdUInt8>& made)
{
  OdRxClass* pLineClass = nullptr;
  for (size_t i = begin; i < end && !pLineClass; ++i)
    if (m_pending[i].line)
    {
      bool proxyEntity = false;
      pLineClass = classOfRecord(m_pending[i].record, proxyEntity);
    }
  const bool plainLines = pLineClass == OdDbLine::desc();
  const unsigned threads = OdDbDrawingFormat::workThreads();
  const OdUInt32 count = static_cast<OdUInt32>(end - begin);
  // Blocks handed out as threads come free: long, still several for each thread.
  const OdUInt32 block = std::max<OdUInt32>(1, std::min<OdUInt32>(32768, count / (4 * threads)));
  std::mutex names;
  std::atomic<bool> any{false};
  // The proxy graphics of the entities read aside, by block.
  std::vector<std::vector<std::pair<const OdDbStub*, std::vector<OdUInt8>>>> graphicsOf((count + block - 1) / block);
  // The drawing's defaults, the same for every entity of the run.
  const OdDbEntity::DatabaseDefaults defaults = OdDbEntity::databaseDefaults(m_pDb);
  // The arena's slabs are made for many objects while the run is made,
  // their pages brought in ahead of the entities.
  const OdDbObjectArena::ManyScope many(m_pImpl->m_arena);
  auto makeBlock = [&](OdUInt32 from, OdUInt32 to) {
    ItemState state;
    const AsideScope aside(state);
    AsideNames last;
    std::string_view lastName, lastMaterialName;
    OdDbObjectId lastLayer, lastMaterial;
    // Once a new line took the last layer (a new line takes a layer or
    // not by the layer alone), the next lines get it with the defaults.
    OdDbEntity::DatabaseDefaults onLayer = defaults;
    bool layerTaken = false;
    bool madeAny = false;
    // The common line of p made; false where it is none (or is read in order).
    auto madeLine = [&](const Pending& p, const PlainLine& f) {
      if (f.fault || (f.hasNormal && !isZAxis(f.normal) && f.normal.isZeroLength()))
        return false;
      try
      {
        if (lastLayer.isNull() || f.layer->value() != lastName)
        {
          const std::lock_guard<std::mutex> lock(names);
          lastLayer = layerNamed(*f.layer);
          lastName = f.layer->value();
          layerTaken = false;
        }
        if (lastLayer.isNull())
          return false;
        OdDbObjectPtr pObj = newObjectOf(pLineClass, OdDbLine::desc());
        if (pObj.isNull())
          return false;
        OdDbLine* pLine = static_cast<OdDbLine*>(pObj.get());
        pLine->setDatabaseDefaults(layerTaken ? onLayer : defaults, m_pDb);
        if (f.material && f.material->value() != lastMaterialName)
        {
          lastMaterial = idOf(parseHex(f.material->value()));
          lastMaterialName = f.material->value();
        }
        if (!setPlainLine(pLine, f, layerTaken ? OdDbObjectId() : lastLayer, lastMaterial))
          return false;
        onLayer.layer = lastLayer;
        layerTaken = true;
        m_pImpl->attach(p.id.stub(), pObj.detach(), p.owner.stub(), true);
        return true;
      }
      catch (...)
      {
        return false;  // read the general way, which names the fault
      }
    };
    for (OdUInt32 k = from; k < to; ++k)
    {
      const Pending& p = m_pending[begin + k];
      PlainLine f;
      const bool plain = p.line && plainLine(p.record, f);
      if (plain ? plainLines && madeLine(p, f) : readAside(p, defaults, names, last, graphicsOf[from / block]))
      {
        made[k] = 1;
        madeAny = true;
      }
    }
    if (madeAny)
      any = true;
  };
  onArenaThreads(count, block, makeBlock);
  for (auto& graphics : graphicsOf)
    for (auto& g : graphics)
      m_proxyGraphics.emplace_back(g.first, std::move(g.second));
  if (any)
    m_pImpl->setModified();
}

void DxfReader::readAttributes(OdDbBlockReference* pRef, const RecordRange& attributes)
{
  for (const Record& a : attributes)
  {
    OdDbEntityPtr pAttr = OdDbEntity::cast(create(a, true));
    OdDbAttribute* pAttribute = dynamic_cast<OdDbAttribute*>(pAttr.get());
    if (!pAttribute)
      fail(a.line(), L"an attribute of no attribute class");
    pAttr->setDatabaseDefaults(m_pDb);
    OdResBufPtr chain = chainOf(a, OdDbObjectId(), nullptr);
    const OdResult res = readDxf(pAttr, chain, false);
    if (res != eOk)
    {
      // Read again without the records it names (a text style the file may
      // not have), as an entity is.
      m_dropReferences = true;
      OdResBufPtr again;
      try
      {
        again = chainOf(a, OdDbObjectId(), nullptr);
      }
      catch (...)
      {
        m_dropReferences = false;
        throw;
      }
      m_dropReferences = false;
      if (readDxf(pAttr, again, false) != eOk)
        fail(a.line(), L"the attribute could not be read");
      repaired(a.line(), "references to nothing dropped",
               OdString().format(L"the ATTRIB names what the file has not (%ls)", OdError(res).description().c_str()));
    }
    pRef->appendAttribute(pAttribute);
  }
}

void DxfReader::readVertices(OdDbObject* pObj, const Record& r, const RecordRange& vertices)
{
  if (OdDbPolyFaceMesh* pMesh = dynamic_cast<OdDbPolyFaceMesh*>(pObj))
  {
    for (const Record& v : vertices)
    {
      const Tag* flags = v.find(70, true);
      const OdInt64 f = flags ? integer(*flags) : 0;
      if (f & 64 || !(f & 128))
      {
        pMesh->appendVertex(vertexPoint(v));
        continue;
      }
      // A face of fewer than three corners or of a vertex the mesh does not
      // have goes, the mesh keeps the others.
      OdInt64 index[4] = {0, 0, 0, 0};
      bool sound = true;
      for (int k = 0; k < 4 && sound; ++k)
        if (const Tag* t = v.find(71 + k, true))
          sound = integerOf(*t, index[k]) && index[k] >= -32768 && index[k] <= 32767;
      if (!sound || pMesh->appendFace(static_cast<OdInt16>(index[0]), static_cast<OdInt16>(index[1]),
                                      static_cast<OdInt16>(index[2]), static_cast<OdInt16>(index[3])) != eOk)
        repaired(v.line(), "polyface mesh faces of no three vertices dropped",
                 OdString().format(L"the face %lld, %lld, %lld, %lld of a mesh of %d vertices", (long long)index[0],
                                   (long long)index[1], (long long)index[2], (long long)index[3],
                                   pMesh->numVertices()));
      else if (const Tag* color = v.find(62, true))
      {
        OdInt64 c = 256;
        if (integerOf(*color, c) && c >= 0 && c <= 256)
          pMesh->setFaceColorIndex(pMesh->numFaces() - 1, static_cast<OdInt16>(c));
      }
    }
    return;
  }
  if (OdDbPolygonMesh* pGrid = dynamic_cast<OdDbPolygonMesh*>(pObj))
  {
    // The grid's size is the polyline's (71, 72); its vertices row by row.
    // A smoothed mesh also lists the vertices its surface was fitted through
    // (flag 8), which the grid does not hold: its frame is read.
    const Tag* m = r.find(71, true);
    const Tag* n = r.find(72, true);
    OdGePoint3dArray points;
    points.reserve(static_cast<OdUInt32>(vertices.size()));
    size_t fitted = 0;
    for (const Record& v : vertices)
    {
      const Tag* flags = v.find(70, true);
      if (flags && (integer(*flags) & 8))
        ++fitted;
      else
        points.append(vertexPoint(v));
    }
    if (fitted)
      repaired(r.line(), "smoothed polygon meshes read as their frame",
               OdString().format(L"the %llu vertices of a smoothed surface left out", (unsigned long long)fitted));
    const OdInt64 rows = m ? integer(*m) : 0, columns = n ? integer(*n) : 0;
    if (rows < 2 || columns < 2 || rows > 32767 || columns > 32767 ||
        pGrid->setMesh(static_cast<OdInt16>(rows), static_cast<OdInt16>(columns), points) != eOk)
      fail(r.line(), L"a polygon mesh whose vertices do not make its grid");
    return;
  }
  OdDb2dPolyline* p2d = dynamic_cast<OdDb2dPolyline*>(pObj);
  OdDb3dPolyline* p3d = dynamic_cast<OdDb3dPolyline*>(pObj);
  if (!p2d && !p3d)
    return;
  for (const Record& v : vertices)
  {
    OdDbObjectPtr pVertex = p2d ? OdDbObjectPtr(OdDb2dVertex::createObject()) : OdDbObjectPtr(OdDb3dPolylineVertex::createObject());
    OdResBufPtr chain = chainOf(v, OdDbObjectId(), nullptr, p3d != nullptr);
    const OdResult res = readDxf(pVertex, chain, false);
    if (res != eOk)
      fail(v.line(), L"the vertex could not be read");
    if (p2d)
      p2d->appendVertex(static_cast<OdDb2dVertex*>(pVertex.get()));
    else
      p3d->appendVertex(static_cast<OdDb3dPolylineVertex*>(pVertex.get()));
  }
}

OdGePoint3d DxfReader::vertexPoint(const Record& v) const
{
  const Tag* x = v.find(10, true);
  OdGePoint3d p;
  if (!x || !pointAt(x, v.end, p))
    fail(v.line(), L"a vertex without its point");
  return p;
}
} // namespace OdDbDxfReading
