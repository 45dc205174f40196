// Reading a DXF file: the common block reference (INSERT) read directly from
// its record, as its own reader reads it from the record's chain.
#include "OdDbDxfReader.h"

#include "entities/OdDbGeometricEntities.h"

namespace OdDbDxfReading
{
// The fields of a common reference: a handle, an owner, a layer (perhaps a
// paper space flag before it, a material after it), perhaps its
// attributes' flag, its block's name, its point, perhaps its scales, its
// rotation and its normal, nothing else.
struct DxfReader::PlainInsert
{
  const Tag* layer = nullptr;
  const Tag* material = nullptr;
  const Tag* block = nullptr;
  OdGePoint3d position;  // in the reference's OCS
  const Tag* scale[3] = {nullptr, nullptr, nullptr};
  const Tag* rotation = nullptr;
  const Tag* normal = nullptr;  // its x (y and z follow)
};

namespace
{
// A coordinate the reference's reader takes.
bool usableCoordinate(double v) { return std::fabs(v) <= kOdDbMaxCoordinate; }
} // namespace

// Whether the record is of the common form, every value of it one the
// general way reads without a fault or a repair; its fields in f. Throws nothing.
bool DxfReader::plainInsert(const Record& r, PlainInsert& f)
{
  const Tag* t = r.begin + 1;
  // An integer of a 16-bit group as it is spelled plainly.
  auto plainInt16 = [](const Tag& g) {
    const std::string_view s = trimmed(g.value());
    OdInt64 v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && res.ec == std::errc() && res.ptr == s.data() + s.size() && v >= -32768 && v <= 65535;
  };
  auto take = [&](int code) { return takeGroup(t, r.end, code); };
  take(5);
  take(330);
  const Tag* entity = take(100);
  const Tag* paper = take(67);
  f.layer = take(8);
  f.material = take(347);
  const Tag* reference = take(100);
  const Tag* attributes = take(66);
  f.block = take(2);
  const Tag* x = take(10);
  const Tag* y = take(20);
  const Tag* z = take(30);
  for (int k = 0; k < 3; ++k)
    f.scale[k] = take(41 + k);
  f.rotation = take(50);
  f.normal = take(210);
  const Tag* normalY = take(220);
  const Tag* normalZ = take(230);
  // The markers as the reader wants them, nothing past the fields.
  if (t != r.end || !entity || entity->value() != "AcDbEntity" || !f.layer || !reference ||
      reference->value() != "AcDbBlockReference" || !f.block || !x || !y || !z ||
      (f.normal ? !normalY || !normalZ : normalY || normalZ))
    return false;
  for (const Tag* s = r.begin + 1; s < r.end; ++s)
    if (s->value().size() > kMaxValueBytes)
      return false;
  if ((paper && !plainInt16(*paper)) || (attributes && !plainInt16(*attributes)))
    return false;
  double v[3];
  if (!realOf(*x, v[0]) || !realOf(*y, v[1]) || !realOf(*z, v[2]) || !usableCoordinate(v[0]) ||
      !usableCoordinate(v[1]) || !usableCoordinate(v[2]))
    return false;
  f.position.set(v[0], v[1], v[2]);
  for (const Tag* s : f.scale)
    if (s && (!realOf(*s, v[0]) || v[0] == 0.0))
      return false;  // a scale 0 is made 1 the general way, which tells it
  if (f.rotation && !realOf(*f.rotation, v[0]))
    return false;
  if (f.normal)
    for (const Tag* s : {f.normal, normalY, normalZ})
      if (!realOf(*s, v[0]) || !usableCoordinate(v[0]))
        return false;
  return true;
}

// The block of that name, remembered by the name's text in the file.
OdDbObjectId DxfReader::blockNamed(const Tag& name)
{
  auto found = m_blockOfName.find(name.value());
  if (found != m_blockOfName.end() && !found->second.isErased())
    return found->second;
  OdDbSymbolTablePtr pBlocks = OdDbSymbolTable::cast(m_pDb->getBlockTableId().openObject());
  const OdDbObjectId block = pBlocks.isNull() ? OdDbObjectId() : pBlocks->getAt(blockNameOf(text(name.value())));
  if (!block.isNull())
    m_blockOfName[name.value()] = block;
  return block;
}

const OdGeMatrix3d& DxfReader::InsertPlane::of(const OdGeVector3d& n)
{
  if (!known || std::memcmp(&n, &normal, sizeof n) != 0)
  {
    normal = n;
    ocs = OdDbEntityGeom::ocsToWorld(n);
    known = true;
  }
  return ocs;
}

// The normal of a common reference (a new one's where it gives none); false
// for one the general way refuses.
bool DxfReader::insertNormal(const PlainInsert& f, OdGeVector3d& normal)
{
  if (!f.normal)
    return true;
  double v[3];
  realOf(f.normal[0], v[0]);
  realOf(f.normal[1], v[1]);
  realOf(f.normal[2], v[2]);
  normal.set(v[0], v[1], v[2]);
  return !normal.isZeroLength();
}

// Sets a common reference from its fields; false where its own reader would refuse them.
bool DxfReader::setPlainInsert(OdDbBlockReference* pRef, const PlainInsert& f, const OdGeVector3d& normal,
                               const OdDbObjectId& layer, const OdDbObjectId& block, InsertPlane& plane)
{
  if (pRef->setLayer(layer, false, true) != eOk ||
      (f.material && pRef->setMaterial(idOf(parseHex(f.material->value()))) != eOk))
    return false;
  OdGeScale3d scale = pRef->scaleFactors();
  double* const scales[3] = {&scale.sx, &scale.sy, &scale.sz};
  for (int k = 0; k < 3; ++k)
    if (f.scale[k])
      realOf(*f.scale[k], *scales[k]);
  double rotation = pRef->rotation();
  if (f.rotation)
  {
    realOf(*f.rotation, rotation);
    rotation *= 3.14159265358979323846 / 180.0;  // as the filer reads an angle in degrees
  }
  pRef->setBlockTableRecord(block);
  pRef->setNormal(normal);
  pRef->setPosition(plane.of(pRef->normal()) * f.position);  // as toWcs places it
  pRef->setScaleFactors(scale);
  pRef->setRotation(rotation);
  return true;
}

// The common reference read directly, as its own reader would read it,
// with the attributes after it; false for any other, which is then read
// the general way (what was set before it was told apart, the layers made,
// that way sets and finds the same).
bool DxfReader::readPlainInsert(const Pending& p, OdDbObject* pObj)
{
  if (!m_plainInserts || pObj->isA() != OdDbBlockReference::desc() || !isStandard(pObj->isA()))
    return false;
  const Record& r = p.record;
  PlainInsert f;
  if (!plainInsert(r, f))
    return false;
  OdDbBlockReference* pRef = static_cast<OdDbBlockReference*>(pObj);
  OdGeVector3d normal = pRef->normal();
  if (!insertNormal(f, normal))
    return false;  // refused the general way
  // Layers the file leaves out of its table are made, as the general way makes them.
  layerOf(r);
  for (const Record& follower : p.followers)
    layerOf(follower);
  const OdDbObjectId layer = layerNamed(*f.layer);
  const OdDbObjectId block = blockNamed(*f.block);
  if (layer.isNull() || block.isNull())
    return false;  // refused the general way, which names the fault
  if (!setPlainInsert(pRef, f, normal, layer, block, m_insertPlane))
    return false;
  reactors(r, pObj);
  if (!p.followers.empty())
    readAttributes(pRef, p.followers);
  return true;
}

bool DxfReader::isInsertCandidate(const Pending& p) const
{
  return m_plainInserts && p.phase == 2 && p.reserved && !p.owner.isNull() && p.followers.empty() &&
         trimmed(p.record.name()) == "INSERT";
}

// Makes the common references of m_pending[begin, end) on all threads, as
// the lines are: each made, set and attached to its id as it is alone, its
// block in blocks (to be recorded there in file order); marks them made.
// Those whose layer the file leaves out, or whose block it has not, are
// read the general way.
void DxfReader::makeInserts(size_t begin, size_t end, std::vector<OdUInt8>& made, std::vector<OdDbObjectId>& blocks)
{
  // The class of a common reference, as the general way makes it.
  OdRxClass* pClass = nullptr;
  for (size_t i = begin; i < end && !pClass; ++i)
  {
    PlainInsert f;
    if (plainInsert(m_pending[i].record, f))
    {
      bool proxyEntity = false;
      pClass = classOfRecord(m_pending[i].record, proxyEntity);
      if (pClass != OdDbBlockReference::desc() || proxyEntity || !isStandard(pClass))
        return;
    }
  }
  if (!pClass)
    return;
  const unsigned threads = OdDbDrawingFormat::workThreads();
  const OdUInt32 count = static_cast<OdUInt32>(end - begin);
  const OdUInt32 block = std::max<OdUInt32>(1, std::min<OdUInt32>(4096, count / (4 * threads)));
  std::mutex names;
  std::atomic<bool> any{false};
  // The drawing's defaults, the same for every reference of the run.
  const OdDbEntity::DatabaseDefaults defaults = OdDbEntity::databaseDefaults(m_pDb);
  auto makeBlock = [&](OdUInt32 from, OdUInt32 to) {
    InsertPlane plane;
    // The names of the one before, mostly those of the next.
    std::string_view layerName, blockName;
    OdDbObjectId layer, referenced;
    bool madeAny = false;
    for (OdUInt32 k = from; k < to; ++k)
    {
      const Pending& p = m_pending[begin + k];
      PlainInsert f;
      if (!plainInsert(p.record, f))
        continue;
      try
      {
        const bool layerKnown = !layer.isNull() && f.layer->value() == layerName;
        const bool blockKnown = !referenced.isNull() && f.block->value() == blockName;
        if (!layerKnown || !blockKnown)
        {
          const std::lock_guard<std::mutex> lock(names);
          if (!layerKnown)
          {
            layer = layerNamed(*f.layer);
            layerName = f.layer->value();
          }
          if (!blockKnown)
          {
            referenced = blockNamed(*f.block);
            blockName = f.block->value();
          }
        }
        if (layer.isNull() || referenced.isNull())
          continue;
        OdDbObjectPtr pObj = newObjectOf(pClass, OdDbBlockReference::desc());
        if (pObj.isNull())
          continue;
        OdDbBlockReference* pRef = static_cast<OdDbBlockReference*>(pObj.get());
        pRef->setDatabaseDefaults(defaults, m_pDb);
        OdGeVector3d normal = pRef->normal();
        if (!insertNormal(f, normal) || !setPlainInsert(pRef, f, normal, layer, referenced, plane))
          continue;
        m_pImpl->attach(p.id.stub(), pObj.detach(), p.owner.stub(), true);
        blocks[k] = referenced;
        made[k] = 1;
        madeAny = true;
      }
      catch (...)
      {
        // Read the general way, which names the fault.
      }
    }
    if (madeAny)
      any = true;
  };
  onArenaThreads(count, block, makeBlock);
  if (any)
    m_pImpl->setModified();
}
} // namespace OdDbDxfReading
