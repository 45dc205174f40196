/*
 * Gives the PRC object model its class registration, its ids and lists, and the merging of
 * repeated vertices. Objects are held by a file structure and reached through an id made of the
 * structure's pointer and a place in its list, so an id must not outlive its structure.
 * odPrcInitialize enters the classes and odPrcUninitialize takes them out in reverse.
 * OdPrc3dTess::optimize first works out what each index stands for, then shrinks the point and
 * normal arrays and renumbers the indices through the maps that mergeTriples returns.
 */
#include "OdPrcFile.h"
#include "OdPrcFormat.h"

#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <QUuid>

#include <cstring>
#include <vector>

// The second argument is the parent class. A class added here also needs its calls in
// odPrcInitialize and odPrcUninitialize.
ODRX_CONS_DEFINE_MEMBERS(OdPrcBaseTessData, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrc3dTess, OdPrcBaseTessData, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcPolyBrepModel, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcWireCurve, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcPartDefinition, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcProductOccurrence, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcCategory1LineStyle, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcFileStructure, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcFile, OdRxObject, RXIMPL_CONSTR)

namespace {
// Packs the 16 big-endian bytes into four words, first byte highest: a UUID starting 5f0c1a3e
// gives id0 = 0x5f0c1a3e. The OdUInt8 cast keeps bytes above 0x7F from sign-extending over the
// word.
OdPrcUniqueId uniqueIdOf(const QUuid& uuid)
{
  const QByteArray bytes = uuid.toRfc4122();
  OdUInt32 w[4] = {0, 0, 0, 0};
  for (int i = 0; i < 16; ++i)
    w[i / 4] = (w[i / 4] << 8) | OdUInt8(bytes[i]);
  OdPrcUniqueId id;
  id.id0 = w[0];
  id.id1 = w[1];
  id.id2 = w[2];
  id.id3 = w[3];
  return id;
}
} // namespace

OdPrcUniqueId OdPrcUniqueId::generateUID() { return uniqueIdOf(QUuid::createUuid()); }

OdPrcUniqueId OdPrcUniqueId::fromName(const OdString& name)
{
  // Changing this namespace changes the id of every name.
  static const QUuid kNamespace(QStringLiteral("{5f0c1a3e-8d2b-4c6e-9a71-3b4d2e6f8c10}"));
  return uniqueIdOf(QUuid::createUuidV5(kNamespace, name.toQString()));
}

OdRxObject* OdPrcObjectId::openObject() const
{
  return m_pStructure ? m_pStructure->object(m_index) : nullptr;
}

OdPrcObjectId OdPrcFileStructure::addObject(OdRxObject* pObject)
{
  if (!pObject)
    throw OdError(eNullObjectPointer);
  // The id is the place in this list, so entries must not be removed or reordered. An object added
  // twice gets two ids.
  m_objects.push_back(OdRxObjectPtr(pObject));
  return OdPrcObjectId(this, OdUInt32(m_objects.size() - 1));
}

void OdPrcFile::addFileStructure(OdPrcFileStructure* pStructure)
{
  if (!pStructure)
    throw OdError(eNullObjectPointer);
  for (const OdPrcFileStructurePtr& p : m_structures)
    if (p.get() == pStructure)
      return;
  m_structures.push_back(OdPrcFileStructurePtr(pStructure));
}

namespace {

// The triples made unique by their bits (equal keys are the very same
// doubles), through an open-addressing table; remap[old offset / 3] = new
// offset.
void mergeTriples(OdPrcDoubleArray& values, std::vector<OdUInt32>& remap)
{
  const OdUInt32 n = values.size() / 3;
  remap.assign(n, 0);
  if (!n)
    return;
  // Smallest power of two, from 16 up, that keeps the table at most three quarters full: 12
  // triples fit 16 slots, 13 take 32. A free slot therefore remains and the probe below ends.
  size_t capacity = 16;
  while (3 * capacity < 4 * size_t(n))
    capacity <<= 1;
  const size_t mask = capacity - 1;
  std::vector<OdUInt32> slots(capacity, 0xFFFFFFFFu);  // offsets into merged
  const double* source = values.getPtr();
  std::vector<OdUInt64> merged;  // the unique triples' bits
  merged.reserve(3 * size_t(n));
  for (OdUInt32 i = 0; i < n; ++i)
  {
    // Comparing bits keeps 0.0 and -0.0 apart and lets identical NaNs merge. Triples A, B, A give
    // remap 0, 3, 0 and leave six doubles.
    OdUInt64 k[3];
    std::memcpy(k, source + 3 * size_t(i), 24);
    size_t h = ((k[0] ^ (k[0] >> 29)) * 0x9E3779B97F4A7C15ull ^ (k[1] ^ (k[1] >> 31)) * 0xC2B2AE3D27D4EB4Full ^
                (k[2] ^ (k[2] >> 27)) * 0x165667B19E3779F9ull) >> 20;
    for (;; h = (h + 1) & mask)
    {
      OdUInt32& slot = slots[h & mask];
      if (slot == 0xFFFFFFFFu)
      {
        slot = OdUInt32(merged.size());
        merged.insert(merged.end(), k, k + 3);
        remap[i] = slot;
        break;
      }
      const OdUInt64* m = &merged[slot];
      if (m[0] == k[0] && m[1] == k[1] && m[2] == k[2])
      {
        remap[i] = slot;
        break;
      }
    }
  }
  values.resize(OdUInt32(merged.size()));
  std::memcpy(values.asArrayPtr(), merged.data(), 8 * merged.size());
}

} // namespace

void OdPrc3dTess::optimize(double tolerance)
{
  // Only exact merging is done: a positive tolerance merges nothing more.
  (void)tolerance;
  // Each corner's offsets: a normal and a point; on a textured face, as
  // that face lays them out, a normal, a texture coordinate and a point.
  // With textured faces, offsets no face covers, or two faces cover, leave
  // the arrays as they are.
  enum Role : OdUInt8
  {
    kNone,
    kNormal,
    kTexture,
    kPoint
  };
  const OdUInt32 n = m_indices.size();
  bool textures = false;
  for (const OdPrcTessFace& face : m_faces)
    textures = textures || face.usedEntitiesFlag() == OdPrcFormat::kFaceTexturedTriangles;
  std::vector<OdUInt8> roles(n, kNone);
  if (!textures)
  {
    if (n % 2 || !m_textureCoordinates.isEmpty())
      return;
    for (OdUInt32 i = 0; i < n; ++i)
      roles[i] = i % 2 ? kPoint : kNormal;
  }
  else
  {
    // Indices per corner before any texture coordinate: the point, and a normal if there are
    // normals.
    const OdUInt64 plain = m_normals.isEmpty() ? 1 : 2;
    for (const OdPrcTessFace& face : m_faces)
    {
      const bool textured = face.usedEntitiesFlag() == OdPrcFormat::kFaceTexturedTriangles;
      const OdUInt64 stride = plain + (textured ? 1 : 0);
      OdUInt64 triangles = 0;
      for (OdUInt32 s : face.sizesTriangulated())
        triangles += s;
      // Summed in 64 bits, so large face sizes cannot wrap past the bounds check.
      const OdUInt64 start = face.startTriangulated(), end = start + 3 * stride * triangles;
      if (end > n)
        return;
      for (OdUInt64 k = start; k < end; ++k)
      {
        if (roles[k] != kNone)
          return;
        const OdUInt64 at = (k - start) % stride;
        // The point comes last in a corner and the texture coordinate just before it: with
        // normals, a textured triangle's nine indices read normal, texture, point three times.
        roles[k] = at + 1 == stride ? kPoint : textured && at + 2 == stride ? kTexture : kNormal;
      }
    }
    for (OdUInt8 role : roles)
      if (role == kNone)
        return;
  }
  // Every early return lies above this point, because once the arrays shrink the indices must be
  // renumbered too.
  std::vector<OdUInt32> pointMap, normalMap;
  mergeTriples(coordinates(), pointMap);
  mergeTriples(m_normals, normalMap);
  OdUInt32* idx = m_indices.asArrayPtr();
  for (OdUInt32 i = 0; i < n; ++i)
  {
    std::vector<OdUInt32>& map = roles[i] == kPoint ? pointMap : normalMap;
    // Texture offsets count pairs and have no map. Offsets beyond the merged array stay as they
    // are.
    if (roles[i] != kTexture && idx[i] / 3 < map.size())
      idx[i] = map[idx[i] / 3];
  }
}

void odPrcInitialize()
{
  // OdPrcFile is registered last and removed first, so its descriptor stands for the whole set.
  if (OdPrcFile::desc())
    return;
  // A parent goes in before its child: OdPrcBaseTessData before OdPrc3dTess.
  OdPrcBaseTessData::rxInit();
  OdPrc3dTess::rxInit();
  OdPrcPolyBrepModel::rxInit();
  OdPrcWireCurve::rxInit();
  OdPrcPartDefinition::rxInit();
  OdPrcProductOccurrence::rxInit();
  OdPrcCategory1LineStyle::rxInit();
  OdPrcFileStructure::rxInit();
  OdPrcFile::rxInit();
}

void odPrcUninitialize()
{
  if (!OdPrcFile::desc())
    return;
  OdPrcFile::rxUninit();
  OdPrcFileStructure::rxUninit();
  OdPrcCategory1LineStyle::rxUninit();
  OdPrcProductOccurrence::rxUninit();
  OdPrcPartDefinition::rxUninit();
  OdPrcWireCurve::rxUninit();
  OdPrcPolyBrepModel::rxUninit();
  OdPrc3dTess::rxUninit();
  OdPrcBaseTessData::rxUninit();
}
