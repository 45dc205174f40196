/*
 * Keeps recordings in flat tables: a compact entry per primitive refers by index to its points,
 * traits and kind-specific part, and is expanded to an OdGiRecord on request. A recording is a
 * range of records, drawables and clips. Copying one from another store enters its drawables,
 * clips and transforms, then interns the traits and counts sizes, then grows the tables, and last
 * places the records with their indices rewritten. Traits are shared between recordings and
 * outlive them.
 */
#include "OdGiRecorder.h"

#include <algorithm>
#include <cstring>
#include <functional>

// The store ----------------------------------------------------------------------

namespace
{
// Only narrows the search in intern(), where operator== decides. A field mixed in here must also
// take part in that comparison, or equal traits could fall into different buckets and be stored
// twice.
size_t traitsHash(const OdGiTraitsData& t)
{
  size_t h = std::hash<const void*>()(t.layer);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(std::hash<const void*>()(t.lineType));
  mix(std::hash<const void*>()(t.material));
  mix(std::hash<OdInt64>()(OdInt64(t.selectionMarker)));
  mix(size_t(t.lineWeight));
  mix(size_t(t.fillType));
  mix(size_t(t.drawFlags));
  mix(std::hash<double>()(t.lineTypeScale));
  mix(std::hash<double>()(t.thickness));
  return h;
}
}

OdUInt32 OdGiRecordStore::intern(const OdGiTraitsData& traits)
{
  // Tries the index returned last before any hashing; the size test covers an empty store.
  if (m_lastTraits < m_traits.size() && m_traits[m_lastTraits] == traits)
    return m_lastTraits;
  std::vector<OdUInt32>& same = m_traitsByHash[traitsHash(traits)];
  for (OdUInt32 i : same)
    if (m_traits[i] == traits)
      return m_lastTraits = i;
  m_traits.push_back(traits);
  same.push_back(OdUInt32(m_traits.size() - 1));
  return m_lastTraits = OdUInt32(m_traits.size() - 1);
}

// Gives -1 for the identity. Only the latest entry is checked for a match: adding A, A, B, A gives
// 0, 0, 1, 2, so equal transforms can have different indices.
OdInt32 OdGiRecordStore::addTransform(const OdGeMatrix3d& m)
{
  if (m == OdGeMatrix3d::kIdentity)
    return -1;
  if (!transforms.empty() && transforms.back() == m)
    return OdInt32(transforms.size() - 1);
  transforms.push_back(m);
  return OdInt32(transforms.size() - 1);
}

// The points span and the pointers in the result refer to this store's data, not to copies, so
// they must not be kept across a change to the tables, such as an append that grows points.
OdGiRecord OdGiRecordStore::record(OdUInt32 index) const
{
  const Stored& s = records[index];
  OdGiRecord r;
  r.kind = OdGiRecord::Kind(s.kind);
  r.traitsIndex = s.traits;
  r.drawableIndex = s.drawable;
  r.clipIndex = s.clip;
  r.marker = m_traits[s.traits].selectionMarker;
  r.points = OdGiPointSpan(s.pointCount ? &points[s.pointBegin] : nullptr, s.pointCount);
  r.filled = (s.flags & kFilled) != 0;
  r.deviceCoords = (s.flags & kDeviceCoords) != 0;
  if (s.flags & kNormalZ)
    r.normal = OdGeVector3d::kZAxis;
  // For kinds without a table of their own, part is an index into extras; a negative one leaves
  // normal and marker as they are.
  if (!hasPart(s.kind))
  {
    if (s.part >= 0)
    {
      r.normal = extras[size_t(s.part)].normal;
      r.baseSubEntMarker = extras[size_t(s.part)].baseSubEntMarker;
    }
  }
  else if (s.part >= 0)
    switch (r.kind)
    {
    case OdGiRecord::kCircle:
    case OdGiRecord::kCircularArc:
    case OdGiRecord::kEllipArc:
    {
      const Conic& c = conics[size_t(s.part)];
      r.normal = c.normal;
      r.center = c.center;
      r.majorAxis = c.majorAxis;
      r.minorAxis = c.minorAxis;
      r.startAngle = c.startAngle;
      r.endAngle = c.endAngle;
      r.arcType = c.arcType;
      break;
    }
    case OdGiRecord::kNurbs:
      r.nurbs = curves[size_t(s.part)].get();
      break;
    case OdGiRecord::kText:
    case OdGiRecord::kShape:
      r.text = texts[size_t(s.part)].get();
      r.normal = r.text->normal;
      break;
    case OdGiRecord::kShell:
    case OdGiRecord::kMesh:
      // Null once recycleMeshes has emptied the slot.
      r.mesh = meshes[size_t(s.part)].get();
      break;
    case OdGiRecord::kImage:
      r.image = images[size_t(s.part)].get();
      r.normal = r.image->normal;
      break;
    default:
      break;
    }
  return r;
}

OdGiRecordingRange OdGiRecordStore::append(const OdGiRecordStore& source, const OdGiRecordingRange& range,
                                           bool elideTop)
{
  OdGiRecordingRange out = appendNested(source, range, elideTop);
  // m_remap holds, for one source at a time, where its traits went in this store. Further ranges
  // from the same source reuse it; a source with another serial starts it afresh.
  if (m_remapSource != source.m_serial)
  {
    m_remapSource = source.m_serial;
    m_remap.clear();
  }
  RecordSizes at = recordSizes(), end = at;
  end += enterTraits(source, range, m_remap);
  // Must come before placeRecords, which writes by index and grows nothing itself.
  growRecords(end);
  out.recordBegin = OdUInt32(at.records);
  placeRecords(source, range, at, m_remap);
  out.recordCount = range.recordCount;
  return out;
}

OdGiRecordStore::RecordSizes& OdGiRecordStore::RecordSizes::operator+=(const RecordSizes& o)
{
  records += o.records;
  points += o.points;
  extras += o.extras;
  conics += o.conics;
  curves += o.curves;
  texts += o.texts;
  meshes += o.meshes;
  images += o.images;
  return *this;
}

OdGiRecordStore::RecordSizes OdGiRecordStore::recordSizes() const
{
  RecordSizes s;
  s.records = records.size();
  s.points = points.size();
  s.extras = extras.size();
  s.conics = conics.size();
  s.curves = curves.size();
  s.texts = texts.size();
  s.meshes = meshes.size();
  s.images = images.size();
  return s;
}

OdGiRecordingRange OdGiRecordStore::appendNested(const OdGiRecordStore& source, const OdGiRecordingRange& range,
                                                 bool elideTop)
{
  OdGiRecordingRange out;
  out.viewDependent = range.viewDependent;
  out.truncated = range.truncated;
  out.implicitTop = range.implicitTop;
  out.recordBegin = OdUInt32(records.size());
  auto transformOf = [&](OdInt32 i) { return i < 0 ? -1 : addTransform(source.transforms[size_t(i)]); };

  OdUInt32 firstDrawable = range.drawableBegin;
  OdUInt32 drawableCount = range.drawableCount;
  // The top entry can be left out when it says nothing: no parent, transform or marker, while
  // every later drawable has a parent. Of 3 drawables the last 2 are then copied and implicitTop
  // is set.
  if (elideTop && !range.implicitTop && drawableCount >= 1)
  {
    const StoredDrawable& top = source.drawables[firstDrawable];
    bool single = top.parent < 0 && top.transform < 0 && top.markerInParent == kNullSubentIndex;
    for (OdUInt32 i = 1; i < drawableCount && single; ++i)
      single = source.drawables[firstDrawable + i].parent >= 0;
    if (single)
    {
      out.implicitTop = true;
      ++firstDrawable;
      --drawableCount;
    }
  }
  out.drawableBegin = OdUInt32(drawables.size());
  out.drawableCount = drawableCount;
  for (OdUInt32 i = 0; i < drawableCount; ++i)
  {
    // The parent number is copied as it stands, even after the top was dropped, so with
    // implicitTop set it still counts the missing entry.
    StoredDrawable d = source.drawables[firstDrawable + i];
    d.transform = transformOf(d.transform);
    drawables.push_back(d);
  }
  out.clipBegin = OdUInt32(clips.size());
  out.clipCount = range.clipCount;
  for (OdUInt32 i = 0; i < range.clipCount; ++i)
  {
    StoredClip c = source.clips[range.clipBegin + i];
    c.transform = transformOf(c.transform);
    clips.push_back(c);
  }
  return out;
}

// The count of the side table a record of the kind keeps its part in; null
// for a kind with none.
static size_t* partCount(OdGiRecordStore::RecordSizes& sizes, OdUInt8 kind)
{
  // The pointer leads into the caller's sizes, whatever they hold: enterTraits uses them as
  // counters, placeRecords as write positions, dropLast as lowest indices. A new kind with a part
  // must be added here, or placeRecords gives it part -1.
  if (!OdGiRecordStore::hasPart(kind))
    return &sizes.extras;
  switch (OdGiRecord::Kind(kind))
  {
  case OdGiRecord::kCircle:
  case OdGiRecord::kCircularArc:
  case OdGiRecord::kEllipArc:
    return &sizes.conics;
  case OdGiRecord::kNurbs:
    return &sizes.curves;
  case OdGiRecord::kText:
  case OdGiRecord::kShape:
    return &sizes.texts;
  case OdGiRecord::kShell:
  case OdGiRecord::kMesh:
    return &sizes.meshes;
  case OdGiRecord::kImage:
    return &sizes.images;
  default:
    return nullptr;
  }
}

OdGiRecordStore::RecordSizes OdGiRecordStore::enterTraits(const OdGiRecordStore& source,
                                                          const OdGiRecordingRange& range,
                                                          std::vector<OdUInt32>& map)
{
  if (map.size() < source.m_traits.size())
    map.resize(source.m_traits.size(), ~0u);
  RecordSizes n;
  n.records = range.recordCount;
  const Stored* pRecords = source.records.data() + range.recordBegin;
  for (OdUInt32 i = 0; i < range.recordCount; ++i)
  {
    const Stored& s = pRecords[i];
    // ~0u marks a trait not carried over yet, so each one used is interned once: with a fresh map,
    // records using source traits 5, 5 and 2 lead to two intern() calls.
    if (map[s.traits] == ~0u)
      map[s.traits] = intern(source.m_traits[s.traits]);
    n.points += s.pointCount;
    if (s.part >= 0)
      if (size_t* pCount = partCount(n, s.kind))
        ++*pCount;
  }
  return n;
}

// The sizes are totals for the whole store, not increments.
void OdGiRecordStore::growRecords(const RecordSizes& sizes, int tables)
{
  if (tables & kPointTable)
    points.resize(sizes.points);
  if (!(tables & kOtherTables))
    return;
  records.resize(sizes.records);
  extras.resize(sizes.extras);
  conics.resize(sizes.conics);
  curves.resize(sizes.curves);
  texts.resize(sizes.texts);
  meshes.resize(sizes.meshes);
  images.resize(sizes.images);
}

namespace
{
template <class T>
void reserveFor(std::vector<T>& table, size_t size)
{
  // Grows by at least half, so that many small requests do not each reallocate: at capacity 1000,
  // a request for 1001 reserves 1500 and one for 4000 reserves 4000.
  if (size > table.capacity())
    table.reserve(std::max(size, table.capacity() + table.capacity() / 2));
}
}  // namespace

void OdGiRecordStore::reserveRecords(const RecordSizes& sizes)
{
  reserveFor(points, sizes.points);
  reserveFor(records, sizes.records);
  reserveFor(extras, sizes.extras);
  reserveFor(conics, sizes.conics);
  reserveFor(curves, sizes.curves);
  reserveFor(texts, sizes.texts);
  reserveFor(meshes, sizes.meshes);
  reserveFor(images, sizes.images);
}

// Expects the tables already grown and map filled by enterTraits for this range. The positions in
// to move past what was written, so several ranges can be placed one after another. Returns true
// when the range holds an xline or a ray, which have no finite extent.
bool OdGiRecordStore::placeRecords(const OdGiRecordStore& source, const OdGiRecordingRange& range,
                                   RecordSizes& to, const std::vector<OdUInt32>& map)
{
  bool unbounded = false;
  for (OdUInt32 i = 0; i < range.recordCount; ++i)
  {
    Stored s = source.records[range.recordBegin + i];
    s.traits = map[s.traits];
    std::copy(source.points.begin() + s.pointBegin, source.points.begin() + s.pointBegin + s.pointCount,
              points.begin() + to.points);
    s.pointBegin = OdUInt32(to.points);
    to.points += s.pointCount;
    if (s.kind == OdGiRecord::kXline || s.kind == OdGiRecord::kRay)
      unbounded = true;
    if (s.part >= 0)
    {
      const size_t from = size_t(s.part);
      // The write position becomes the record's new part index, then the matching branch fills
      // that slot and steps on: with to.conics at 3 this conic gets part 3 and the next one 4.
      size_t* pAt = partCount(to, s.kind);
      s.part = pAt ? OdInt32(*pAt) : -1;
      if (pAt == &to.extras)
        extras[to.extras++] = source.extras[from];
      else if (pAt == &to.conics)
        conics[to.conics++] = source.conics[from];
      else if (pAt == &to.curves)
        curves[to.curves++] = source.curves[from];
      else if (pAt == &to.texts)
        texts[to.texts++] = source.texts[from];
      else if (pAt == &to.meshes)
        meshes[to.meshes++] = source.meshes[from];
      else if (pAt == &to.images)
        images[to.images++] = source.images[from];
    }
    records[to.records++] = s;
  }
  return unbounded;
}

// Interned traits and spare meshes stay, so trait indices remain valid, and the vectors keep their
// capacity for the next recordings.
void OdGiRecordStore::clearRecordings()
{
  records.clear();
  points.clear();
  extras.clear();
  conics.clear();
  curves.clear();
  texts.clear();
  meshes.clear();
  images.clear();
  drawables.clear();
  transforms.clear();
  clips.clear();
}

// The records stay in the table with an emptied mesh slot, so the range must not be replayed
// afterwards.
void OdGiRecordStore::recycleMeshes(const OdGiRecordingRange& range)
{
  // A few large meshes are worth keeping; the store holds them anyway until it is compacted.
  const size_t kMaxSpares = 8;
  for (OdUInt32 i = range.recordBegin; i < range.recordBegin + range.recordCount && i < records.size(); ++i)
  {
    const Stored& r = records[i];
    if ((r.kind != OdGiRecord::kShell && r.kind != OdGiRecord::kMesh) || r.part < 0 || size_t(r.part) >= meshes.size())
      continue;
    std::shared_ptr<const OdGiRecordedMesh>& pMesh = meshes[size_t(r.part)];
    // A use count above 1 means another holder, for instance a store the recording was appended
    // to, so the mesh must stay unchanged. With a count of 1, casting const away below affects no
    // one else.
    if (!pMesh || pMesh.use_count() != 1 || pMesh->vertices.size() < 4096)
      continue;
    if (m_spareMeshes.size() < kMaxSpares)
      m_spareMeshes.push_back(std::const_pointer_cast<OdGiRecordedMesh>(pMesh));
    // Also reached when the spare list is full; the mesh is then freed.
    pMesh.reset();
  }
}

// Takes back the latest recording by cutting the tables. Its records, and its drawables and clips
// if it has any, must lie at the very end; otherwise, or with no records, it returns false and
// changes nothing.
bool OdGiRecordStore::dropLast(const OdGiRecordingRange& range)
{
  if (range.recordCount == 0 || size_t(range.recordBegin) + range.recordCount != records.size() ||
      (range.drawableCount && size_t(range.drawableBegin) + range.drawableCount != drawables.size()) ||
      (range.clipCount && size_t(range.clipBegin) + range.clipCount != clips.size()))
    return false;
  // Each table from the first of its items the recording holds.
  RecordSizes first = recordSizes();
  size_t transform = transforms.size();
  const auto least = [](size_t& at, OdInt32 index) {
    if (index >= 0)
      at = std::min(at, size_t(index));
  };
  for (size_t i = range.recordBegin; i < records.size(); ++i)
  {
    const Stored& r = records[i];
    // A record without points says nothing about where they begin. Records starting at points 40
    // and 44 cut the table to 40.
    if (r.pointCount)
      first.points = std::min(first.points, size_t(r.pointBegin));
    if (size_t* pFirst = partCount(first, r.kind))
      least(*pFirst, r.part);
  }
  for (OdUInt32 i = 0; i < range.drawableCount; ++i)
    least(transform, drawables[range.drawableBegin + i].transform);
  for (OdUInt32 i = 0; i < range.clipCount; ++i)
    least(transform, clips[range.clipBegin + i].transform);
  records.resize(range.recordBegin);
  points.resize(first.points);
  extras.resize(first.extras);
  conics.resize(first.conics);
  curves.resize(first.curves);
  texts.resize(first.texts);
  meshes.resize(first.meshes);
  images.resize(first.images);
  transforms.resize(transform);
  if (range.drawableCount)
    drawables.resize(range.drawableBegin);
  if (range.clipCount)
    clips.resize(range.clipBegin);
  return true;
}

// Null when there is no spare. The mesh is moved out of the list, so the caller becomes its only
// owner.
std::shared_ptr<OdGiRecordedMesh> OdGiRecordStore::takeSpareMesh()
{
  if (m_spareMeshes.empty())
    return nullptr;
  std::shared_ptr<OdGiRecordedMesh> pMesh = std::move(m_spareMeshes.back());
  m_spareMeshes.pop_back();
  pMesh->reset();
  return pMesh;
}

// Goes further than clearRecordings: traits and spare meshes go too, so earlier trait indices no
// longer hold.
void OdGiRecordStore::clear()
{
  *this = OdGiRecordStore();
}

OdUInt64 OdGiRecordStore::nextSerial()
{
  // Atomic, so stores made on different threads get different numbers; the first is 1.
  static std::atomic<OdUInt64> serial{0};
  return ++serial;
}

size_t OdGiRecordStore::bytes() const
{
  // Counts capacity rather than size, as that is what the vectors occupy. Tables of pointers enter
  // with 16 bytes a slot, without the objects they point to.
  return records.capacity() * sizeof(Stored) + points.capacity() * sizeof(OdGePoint3d) +
         extras.capacity() * sizeof(Extra) + conics.capacity() * sizeof(Conic) +
         drawables.capacity() * sizeof(StoredDrawable) + transforms.capacity() * sizeof(OdGeMatrix3d) +
         clips.capacity() * sizeof(StoredClip) + m_traits.capacity() * sizeof(OdGiTraitsData) +
         (curves.capacity() + texts.capacity() + meshes.capacity() + images.capacity()) * 16;
}
